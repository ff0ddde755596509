#include "errorbox.h"
#include "startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

// Where a refusal goes: stderr, or on Windows, when the program was started without a console or redirected
// handles (a double click), a message box, as Qt's parser does with its own messages.
[[noreturn]] void Refuse(const QString &message)
{
#ifdef Q_OS_WIN
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (!GetConsoleWindow() && !(startup.dwFlags & STARTF_USESTDHANDLES)) {
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(message.utf16()),
                    reinterpret_cast<const wchar_t *>(QCoreApplication::applicationName().utf16()),
                    MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
        std::exit(EXIT_FAILURE);
    }
#endif
    std::fputs(qPrintable(message + QLatin1Char('\n')), stderr);
    std::exit(EXIT_FAILURE);
}

// Answers --help and --version and ends the program; refuses any other argument. Read with a bare core
// application, before the window system is opened, so that the answers need no display.
void ReadCommandLine(int &argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Edits the vehicle definitions (data/vehicles.ide) and the handling table (data/handling.cfg) of an "
        "installed San Andreas game.\nTakes no arguments: the game folder is asked for in the first window."));
    // "-platform" is one unknown word, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
    const QStringList extra = parser.positionalArguments();
    if (!extra.isEmpty()) {
        Refuse(QStringLiteral("%1: unexpected argument '%2': the program takes no arguments; the game folder is "
                              "asked for in its first window. See --help.")
                   .arg(QCoreApplication::applicationName(), extra.constFirst()));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARROWBY_VERSION));
    if (argc > 1)
        ReadCommandLine(argc, argv);

    QApplication app(argc, argv);
    StartUp();
    return app.exec();
}
