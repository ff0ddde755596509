#include <QProcess>
#include <QProcessEnvironment>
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
    // Line ends as the platform's C library writes them.
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput()).replace("\r\n", "\n");
    run.err = QString::fromLocal8Bit(program.readAllStandardError()).replace("\r\n", "\n");
    return run;
}

} // namespace

// The command line: --help and --version answer and end the program, anything else is refused before a window
// shows.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void versionAndHelp_data();
    void versionAndHelp();
    void otherArgumentsAreRefused_data();
    void otherArgumentsAreRefused();
    void answersWithoutADisplay();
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
    QVERIFY2(run.out.startsWith("Usage: "), qPrintable(run.out));
    for (const char *part : {"--help", "--version", "data/vehicles.ide", "data/handling.cfg", "Takes no arguments"})
        QVERIFY2(run.out.contains(QLatin1String(part)), part);
}

void TestCommandLine::otherArgumentsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "Tarrowby: Unknown option 'bogus'.\n";
    QTest::newRow("a game folder") << QStringList{"C:/Games/San Andreas"}
                                   << "Tarrowby: unexpected argument 'C:/Games/San Andreas': the program takes no "
                                      "arguments; the game folder is asked for in its first window. See --help.\n";
    QTest::newRow("empty argument") << QStringList{""}
                                    << "Tarrowby: unexpected argument '': the program takes no arguments; the game "
                                       "folder is asked for in its first window. See --help.\n";
    // The window system's own options are not taken either: the program reads no command line of its own.
    QTest::newRow("window system option")
        << QStringList{"-platform", "offscreen"} << "Tarrowby: Unknown option 'platform'.\n";
    QTest::newRow("after --") << QStringList{"--", "--version"}
                              << "Tarrowby: unexpected argument '--version': the program takes no arguments; the "
                                 "game folder is asked for in its first window. See --help.\n";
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

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
