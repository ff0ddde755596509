#include "errorbox.h"

#include "game/plural.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <exception>

namespace {

std::function<void(QMessageBox &)> &Answerer()
{
    static std::function<void(QMessageBox &)> answerer;
    return answerer;
}

std::function<void(QMessageBox &)> &QuestionAnswerer()
{
    static std::function<void(QMessageBox &)> answerer;
    return answerer;
}

// Runs a question box and gives the standard button that closed it.
QMessageBox::StandardButton Ask(QMessageBox &box)
{
    box.setObjectName("QuestionBox");
    if (QuestionAnswerer())
        QTimer::singleShot(0, &box, [&box] { QuestionAnswerer()(box); });
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    return clicked ? box.standardButton(clicked) : QMessageBox::Cancel;
}

} // namespace

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

void ShowErrorBox(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), ErrorBoxText(message), QMessageBox::Ok,
                    parent);
    box.setObjectName("ErrorBox");
    if (Answerer()) {
        // Runs inside the box's own event loop, once the box is open.
        QTimer::singleShot(0, &box, [&box] { Answerer()(box); });
    }
    box.exec();
}

void RunHandler(QWidget *window, const std::function<void()> &handler)
{
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    }
    // Shown after the catch block: the box runs an event loop, and no exception should stay alive across it.
    ShowErrorBox(window, message);
}

void SetErrorBoxAnswerer(std::function<void(QMessageBox &)> answerer) { Answerer() = std::move(answerer); }

TSaveAnswer AskToSaveChanges(QWidget *parent, const QString &fileName)
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle),
                    QString::fromUtf8("В файле «%1» есть несохранённые изменения. Сохранить их?").arg(fileName),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Save)->setText(QString::fromUtf8("Сохранить"));
    box.button(QMessageBox::Discard)->setText(QString::fromUtf8("Не сохранять"));
    box.button(QMessageBox::Cancel)->setText(QString::fromUtf8("Отмена"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (Ask(box)) {
    case QMessageBox::Save:
        return TSaveAnswer::Save;
    case QMessageBox::Discard:
        return TSaveAnswer::Discard;
    default:
        return TSaveAnswer::Cancel;
    }
}

bool AskToOverwriteChanged(QWidget *parent, const QString &path)
{
    QMessageBox box(
        QMessageBox::Warning, QString::fromUtf8(kApplicationTitle),
        QString::fromUtf8("Файл «%1» изменён другой программой после загрузки. Перезаписать его?").arg(path),
        QMessageBox::Save | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Save)->setText(QString::fromUtf8("Перезаписать"));
    box.button(QMessageBox::Cancel)->setText(QString::fromUtf8("Отмена"));
    // Keeping the other program's file is the safe side of a slip of the Enter key.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return Ask(box) == QMessageBox::Save;
}

bool AskToSaveNewErrors(QWidget *parent, const QStringList &errors, int total)
{
    QString text;
    if (total == 1) {
        text = QString::fromUtf8("После сохранения игра прочтёт в файле ошибку, которой в нём не было: %1. Сохранить "
                                 "всё равно?")
                   .arg(errors.value(0));
    } else {
        text =
            QString::fromUtf8("После сохранения игра прочтёт в файле %1, которых в нём не было:\n%2%3\nСохранить "
                              "всё равно?")
                .arg(QString::fromUtf8(CountOf(total, "новую ошибку", "новые ошибки", "новых ошибок").c_str()),
                     errors.join("\n"),
                     total > errors.size() ? QString::fromUtf8("\nи ещё %1.").arg(total - errors.size()) : QString());
    }
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle), text,
                    QMessageBox::Save | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Save)->setText(QString::fromUtf8("Сохранить"));
    box.button(QMessageBox::Cancel)->setText(QString::fromUtf8("Отмена"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return Ask(box) == QMessageBox::Save;
}

bool AskToGoOn(QWidget *parent, const QString &text, const QString &action)
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle), text,
                    QMessageBox::Yes | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Yes)->setText(action);
    box.button(QMessageBox::Cancel)->setText(QString::fromUtf8("Отмена"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return Ask(box) == QMessageBox::Yes;
}

int AskWhichWay(QWidget *parent, const QString &text, const QString &first, const QString &second)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationTitle), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Yes)->setText(first);
    box.button(QMessageBox::No)->setText(second);
    box.button(QMessageBox::Cancel)->setText(QString::fromUtf8("Отмена"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (Ask(box)) {
    case QMessageBox::Yes:
        return 0;
    case QMessageBox::No:
        return 1;
    default:
        return -1;
    }
}

void SetQuestionAnswerer(std::function<void(QMessageBox &)> answerer) { QuestionAnswerer() = std::move(answerer); }
