// Small programs the benchmark starts: the editor's start-up, a bare Qt Widgets program (and the same with Qt's
// Russian translation loaded as the editor loads it, to measure what the translation adds), and the editor with a
// game folder's handling table loaded. Each quits as soon as its window is shown.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#ifdef PROBE_TRANSLATED
#include "qttranslation.h"
#endif

#ifdef PROBE_EDITOR
#include "errorbox.h"
#include "startup.h"

#include <QMessageBox>
#endif

namespace {

// Peak resident set size in kB (Linux).
long PeakKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

QWidget *TopLevel(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name))
            return w;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
#if defined(PROBE_TRANSLATED)
    if (LoadQtTranslation().isEmpty())
        return 1;
#endif
#if defined(PROBE_BARE)
    // A window with the dialog's three widgets and no program behind them: what any Qt Widgets program pays to show
    // a small dialog with text (fonts included).
    QWidget window;
    window.resize(275, 46);
    if (qEnvironmentVariableIsEmpty("BARE_EMPTY_WINDOW")) {
        auto *label = new QLabel(QString::fromUtf8("Директория San Andreas:"), &window);
        label->move(8, 0);
        (new QLineEdit(&window))->setGeometry(8, 16, 177, 21);
        (new QPushButton(QString::fromUtf8("&ОК"), &window))->setGeometry(192, 16, 75, 25);
    }
    window.show();
    if (argc > 1) {
        QTimer::singleShot(0, [] {
            std::printf("%ld\n", PeakKb());
            QCoreApplication::quit();
        });
        return app.exec();
    }
#elif defined(PROBE_EDITOR)
    SetErrorBoxAnswerer([](QMessageBox &box) { qFatal("error box: %s", qPrintable(box.text())); });
    StartUp();
    if (argc > 1) {
        QWidget *dialog = TopLevel("TSADirForm");
        dialog->findChild<QLineEdit *>("DirectoryEdit")->setText(QString::fromLocal8Bit(argv[1]));
        dialog->findChild<QPushButton *>("OKButton")->click();
        TopLevel("TVehEdForm")->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
        QTimer::singleShot(0, [] {
            std::printf("%ld\n", PeakKb());
            QCoreApplication::quit();
        });
        return app.exec();
    }
#endif
    QTimer::singleShot(0, &QCoreApplication::quit);
    return app.exec();
}
