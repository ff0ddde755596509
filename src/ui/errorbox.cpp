#include "errorbox.h"

#include <QMessageBox>
#include <QTimer>

#include <exception>

namespace {

std::function<void(QMessageBox &)> &Answerer()
{
    static std::function<void(QMessageBox &)> answerer;
    return answerer;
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
