#include "commandline.h"
#include "console.h"
#include "errorbox.h"
#include "startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

// Where an answer or a refusal goes: stdout or stderr, or on Windows, when the program was started without a
// console or redirected handles (a double click, a folder dragged onto it), a message box.
[[noreturn]] void Tell(std::FILE *stream, const QString &text, int exitCode)
{
#ifdef Q_OS_WIN
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (!GetConsoleWindow() && !(startup.dwFlags & STARTF_USESTDHANDLES)) {
        const QString shown = text.trimmed();
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(shown.utf16()),
                    reinterpret_cast<const wchar_t *>(QCoreApplication::applicationName().utf16()),
                    MB_OK | (stream == stderr ? MB_ICONERROR : MB_ICONINFORMATION) | MB_TOPMOST | MB_SETFOREGROUND);
        std::exit(exitCode);
    }
#endif
    WriteText(stream, text);
    std::exit(exitCode);
}

[[noreturn]] void Refuse(const QString &message)
{
    Tell(stderr,
         QString::fromUtf8("%1: %2\nСправка: tarrowby --help\n").arg(QCoreApplication::applicationName(), message),
         EXIT_FAILURE);
}

// Answers --help and --version and ends the program; gives the game folder the command line names, and refuses
// anything else. Read with a bare core application, before the window system is opened, so that the answers need
// no display.
QString ReadCommandLine(int &argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TCommandLineWords words;
    QCoreApplication::installTranslator(&words);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(
        "Редактирует описания машин (data/vehicles.ide) и handling (data/handling.cfg) установленной игры "
        "San Andreas.\nПапка игры, переданная программе (или перетащенная на её значок), подставляется в первое "
        "окно: программа всё равно спросит, та ли это папка, и проверит её."));
    parser.addPositionalArgument(QString::fromUtf8("папка_игры"),
                                 QString::fromUtf8("Папка игры: та, в которой лежит папка data."),
                                 QString::fromUtf8("[папка_игры]"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QString::fromUtf8("Показать эту справку."));
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                           QString::fromUtf8("Показать версию."));
    parser.addOptions({helpOption, versionOption});
    // "-platform" is one unknown word, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (!parser.parse(app.arguments()))
        Refuse(CommandLineError(parser, app.arguments()));
    if (parser.isSet(helpOption))
        Tell(stdout, parser.helpText(), EXIT_SUCCESS);
    if (parser.isSet(versionOption)) {
        Tell(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), app.applicationVersion()),
             EXIT_SUCCESS);
    }

    const QStringList given = parser.positionalArguments();
    if (given.isEmpty())
        return QString();
    if (given.size() > 1)
        Refuse(QString::fromUtf8("укажите одну папку игры"));
    const QString folder = given.constFirst();
    const QFileInfo info(folder);
    if (folder.isEmpty())
        Refuse(QString::fromUtf8("пустой аргумент вместо папки игры"));
    if (!info.exists())
        Refuse(QString::fromUtf8("папка «%1» не найдена").arg(folder));
    if (!info.isDir())
        Refuse(QString::fromUtf8("«%1» — не папка: программе можно передать только папку игры").arg(folder));
    return folder;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARROWBY_VERSION));
    QString gameFolder;
    if (argc > 1)
        gameFolder = ReadCommandLine(argc, argv);

    QApplication app(argc, argv);
    StartUp(gameFolder);
    return app.exec();
}
