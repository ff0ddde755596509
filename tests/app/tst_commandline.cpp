#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

namespace {

struct TRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program as a shell does, with its output caught, and waits for it to end; a program that shows its
// dialog instead of ending is stopped and fails the test.
TRun Run(const QStringList &arguments,
         const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TARROWBY_EXE), arguments);
    TRun run;
    if (!program.waitForStarted(30000))
        return run;
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    if (program.exitStatus() == QProcess::NormalExit)
        run.exitCode = program.exitCode();
    // UTF-8 wherever it goes but a console; line ends as the platform's C library writes them.
    run.out = QString::fromUtf8(program.readAllStandardOutput()).replace("\r\n", "\n");
    run.err = QString::fromUtf8(program.readAllStandardError()).replace("\r\n", "\n");
    return run;
}

QString Refusal(const QString &why) { return "Tarrowby: " + why + "\nСправка: tarrowby --help\n"; }

} // namespace

// The command line: --help and --version answer and end the program, a game folder goes into the dialog's box, and
// anything else is refused before a window shows; all in Russian.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void versionAndHelp_data();
    void versionAndHelp();
    void otherArgumentsAreRefused_data();
    void otherArgumentsAreRefused();
    void answersWithoutADisplay();
    void gameFolderGoesIntoTheDialog();
};

void TestCommandLine::versionAndHelp_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    const QString version = QStringLiteral("Tarrowby " TARROWBY_VERSION "\n");
    QTest::newRow("--version") << "--version" << version;
    QTest::newRow("-v") << "-v" << version;
    QTest::newRow("--help") << "--help" << QString();
    QTest::newRow("-h") << "-h" << QString();
}

void TestCommandLine::versionAndHelp()
{
    QFETCH(QString, option);
    QFETCH(QString, expected);
    const TRun run = Run({option});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    if (!expected.isEmpty()) {
        QCOMPARE(run.out, expected);
        return;
    }
    QVERIFY2(run.out.startsWith(QString::fromUtf8("Запуск: ")), qPrintable(run.out));
    for (const char *part : {"-h, --help", "-v, --version", "data/vehicles.ide", "data/handling.cfg", "[папка_игры]"})
        QVERIFY2(run.out.contains(QString::fromUtf8(part)), part);
    // No English past the usage line's program path: only the option names, the files and the game's name.
    const QStringList allowed{"help", "version", "data", "vehicles", "ide", "handling", "cfg", "San", "Andreas"};
    const QString rest = run.out.section(u'\n', 1);
    for (const QRegularExpressionMatch &word : QRegularExpression("[A-Za-z]{2,}").globalMatch(rest))
        QVERIFY2(allowed.contains(word.captured()), qPrintable(word.captured()));
}

void TestCommandLine::otherArgumentsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Options named as typed.
    QTest::newRow("unknown option") << QStringList{"--bogus"} << Refusal("неизвестный параметр «--bogus»");
    QTest::newRow("unknown letter") << QStringList{"-x"} << Refusal("неизвестный параметр «-x»");
    // The window system's own options are not taken either.
    QTest::newRow("window system option")
        << QStringList{"-platform", "offscreen"} << Refusal("неизвестный параметр «-platform»");
    QTest::newRow("a value for --help") << QStringList{"--help=all"}
                                        << Refusal("параметр «--help» пишется без значения");
    // Only a folder that is there.
    const QString file = QDir::toNativeSeparators(TEST_DATA_DIR "/vehicles.ide");
    QTest::newRow("a file") << QStringList{file}
                            << Refusal("«" + file + "» — не папка: программе можно передать только папку игры");
    QTest::newRow("a folder that is not there")
        << QStringList{"C:/Games/San Andreas 2"} << Refusal("папка «C:/Games/San Andreas 2» не найдена");
    QTest::newRow("empty argument") << QStringList{""} << Refusal("пустой аргумент вместо папки игры");
    QTest::newRow("two folders") << QStringList{TEST_DATA_DIR, TEST_DATA_DIR} << Refusal("укажите одну папку игры");
    QTest::newRow("after --") << QStringList{"--", "--version"} << Refusal("папка «--version» не найдена");
}

void TestCommandLine::otherArgumentsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const TRun run = Run(arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, message);
    QCOMPARE(run.out, QString());
}

void TestCommandLine::answersWithoutADisplay()
{
#ifdef Q_OS_LINUX
    // A terminal with no display: the X11 platform would abort the program before it could answer.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    const TRun run = Run({"--version"}, environment);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Tarrowby " TARROWBY_VERSION "\n"));
#else
    QSKIP("The display is the X11 platform's");
#endif
}

void TestCommandLine::gameFolderGoesIntoTheDialog()
{
    // The plugin prints what the program shows once its window is up, and ends it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_PLUGIN_PATH", STARTCHECK_PLUGIN_DIR);
    environment.insert("QT_QPA_GENERIC_PLUGINS", "tarrowbystartcheck");
    const QString folder = TEST_DATA_DIR "/";
    const TRun run = Run({folder}, environment);
    // (Its errors stream holds whatever Qt says about the machine.)
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Absolute, native separators, no trailing one; Qt's own texts in Russian.
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    QCOMPARE(run.out, QString::fromUtf8("shown: Директория San Andreas\nbox: %1\nCancel: Отмена\n").arg(shown));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
