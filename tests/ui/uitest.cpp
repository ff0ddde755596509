#include "uitest.h"

#include "errorbox.h"
#include "startup.h"
#include "tsadirform.h"
#include "tvehedform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

const QByteArray kHead = "# made-up vehicles for the window tests\r\n"
                         "objs\r\n"
                         "200, crate, crates, 100, 0\r\n"
                         "end\r\n"
                         "cars\r\n"
                         "400, arrow, arrow, car, ARROW, ARROW, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n";
// The game name is "Машина" in windows-1251.
const QByteArray k401 =
    "401, bream, bream, car, BREAM, \xcc\xe0\xf8\xe8\xed\xe0, null, richfamily, 150, 0, 0, -1, 0.7, "
    "0.7, 0";
const QByteArray kTail = "\r\n"
                         "403, cobble, cobble, mtruck, COBBLE, COBBLE, truck, worker, 25, 0, 0, -1, 1.1, 1.1, -1\r\n"
                         "end\r\n";

// The program keeps the system's own file and folder dialogs; the tests answer Qt's, which they can reach.
void UseQtDialogs() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }
Q_COREAPP_STARTUP_FUNCTION(UseQtDialogs)

template <typename T> T *TopLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(widget); window && window->objectName() == QLatin1String(name))
            return window;
    }
    return nullptr;
}

} // namespace

QByteArray VehicleFile() { return kHead + k401 + kTail; }

QByteArray VehicleFileWith401(const QByteArray &line) { return kHead + line + kTail; }

TGameFolder::TGameFolder()
{
    QDir(m_dir.path()).mkdir("data");
    Write(VehiclesPath(), VehicleFile());
}

QString TGameFolder::Path() const { return QDir::toNativeSeparators(m_dir.path()); }

QString TGameFolder::VehiclesPath() const { return QDir::toNativeSeparators(m_dir.path() + "/data/vehicles.ide"); }

QByteArray TGameFolder::Read(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

void TGameFolder::Write(const QString &path, const QByteArray &bytes) const
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

TSADirForm *DirForm() { return TopLevel<TSADirForm>("TSADirForm"); }

TVehEdForm *VehEdForm() { return TopLevel<TVehEdForm>("TVehEdForm"); }

bool Activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

void TypeText(QWidget *widget, const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
}

void TypeOver(QWidget *widget, const QString &text)
{
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    TypeText(widget, text);
}

void PressAlt(QWidget *widget, QChar letter)
{
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(letter.toUpper().unicode()), QString(), Qt::AltModifier);
}

void StartAndOpen(const QString &gameDir)
{
    StartUp();
    auto *edit = Child<QLineEdit>(DirForm(), "DirectoryEdit");
    TypeText(edit, gameDir);
    QTest::mouseClick(Child<QPushButton>(DirForm(), "OKButton"), Qt::LeftButton);
}

void AnswerNextModal(std::function<void(QWidget *)> answer, int patience)
{
    auto *timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, answer, patience] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && ++*waited < patience)
            return;
        timer->stop();
        timer->deleteLater();
        if (modal)
            answer(modal);
    });
    timer->start();
}

TErrorBoxes::TErrorBoxes()
{
    SetErrorBoxAnswerer([this](QMessageBox &box) {
        Texts << box.text();
        Titles << box.windowTitle();
        AllCritical = AllCritical && box.icon() == QMessageBox::Critical;
        AllOnlyOk = AllOnlyOk && box.buttons().size() == 1 && box.button(QMessageBox::Ok);
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
    SetQuestionAnswerer([this](QMessageBox &box) {
        Questions << box.text();
        QStringList others;
        for (QAbstractButton *button : box.buttons()) {
            if (button != box.defaultButton())
                others << button->text();
        }
        others.sort();
        QuestionButtons << (box.defaultButton() ? QStringList{box.defaultButton()->text()} : QStringList()) + others;
        const QString answer = Answers.isEmpty() ? QString::fromUtf8("Отмена") : Answers.takeFirst();
        for (QAbstractButton *button : box.buttons()) {
            if (button->text() == answer) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        // An answer the box does not offer: Esc, as a user who does not know either.
        QTest::keyClick(&box, Qt::Key_Escape);
    });
}

TErrorBoxes::~TErrorBoxes()
{
    SetErrorBoxAnswerer({});
    SetQuestionAnswerer({});
}

bool ProgramEnds(int milliseconds)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(milliseconds);
    return QCoreApplication::exec() == 0;
}

void ClickTab(TVehEdForm *window, int index)
{
    QTabBar *bar = Child<QTabWidget>(window, "PageControl1")->tabBar();
    auto *left = bar->findChild<QToolButton *>("ScrollLeftButton");
    auto *right = bar->findChild<QToolButton *>("ScrollRightButton");
    // The tabs do not all fit: scroll the row with its arrows until the tab stands clear of them.
    const auto clear = [&] {
        QRect row = bar->rect();
        if (left && left->isVisible())
            row.setRight(std::min(left->x(), right->x()) - 1);
        return row.contains(bar->tabRect(index));
    };
    for (int step = 0; step < bar->count() && !clear(); ++step)
        QTest::mouseClick(bar->tabRect(index).left() < 0 ? left : right, Qt::LeftButton);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}
