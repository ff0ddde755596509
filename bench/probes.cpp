// Small programs the benchmark starts: the editor's start-up, a bare Qt Widgets program, and the editor with a
// game folder's handling table loaded. Each quits as soon as its window is shown.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#ifdef PROBE_EDITOR
#include "startup.h"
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
#if defined(PROBE_BARE)
    QWidget window;
    window.resize(275, 46);
    window.show();
    if (argc > 1) {
        QTimer::singleShot(0, [] { std::printf("%ld\n", PeakKb()); QCoreApplication::quit(); });
        return app.exec();
    }
#elif defined(PROBE_EDITOR)
    StartUp();
    if (argc > 1) {
        QWidget *dialog = TopLevel("TSADirForm");
        dialog->findChild<QLineEdit *>("DirectoryEdit")->setText(QString::fromLocal8Bit(argv[1]));
        dialog->findChild<QPushButton *>("OKButton")->click();
        TopLevel("TVehEdForm")->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
        QTimer::singleShot(0, [] { std::printf("%ld\n", PeakKb()); QCoreApplication::quit(); });
        return app.exec();
    }
#endif
    QTimer::singleShot(0, &QCoreApplication::quit);
    return app.exec();
}
