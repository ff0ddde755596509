#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int Status = -1;
    QString Out;
    QString Err;
};

// Runs the program and reads what it writes as UTF-8, the bytes it writes wherever its output is redirected.
Run Check(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(CHECK_PROGRAM), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Windows writes its text-mode line breaks; the lines are the same.
    const auto text = [](const QByteArray &bytes) { return QString::fromUtf8(bytes).replace("\r\n", "\n"); };
    return {process.exitCode(), text(process.readAllStandardOutput()), text(process.readAllStandardError())};
}

const QString kFixtures = QStringLiteral(TEST_DATA_DIR "/check");

} // namespace

class TestCheckCli : public QObject
{
    Q_OBJECT

private slots:
    void demoIsClean();
    void fixtureFolder();
    void json();
    void github();
    void formats_data();
    void formats();
    void output();
    void filesAlone();
    void cannotCheck_data();
    void cannotCheck();
    void helpAndVersion();
};

void TestCheckCli::demoIsClean()
{
    const Run run = Check({QStringLiteral(TARROWBY_DEMO_DIR)});
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Out, QStringLiteral("Ошибок: 0, предупреждений: 0, замечаний: 0\n"));
    QCOMPARE(run.Err, QString());
}

void TestCheckCli::fixtureFolder()
{
    const Run run = Check({kFixtures});
    QCOMPARE(run.Status, 1);
    QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    const QString summary = lines.takeLast();
    QVERIFY2(summary.startsWith(QStringLiteral("Ошибок: ")), qPrintable(summary));
    // The option for a limit adjuster is named once, in the summary, not in each of the findings it concerns.
    const QString hint = lines.takeLast();
    QVERIFY2(hint.startsWith(QStringLiteral("6 находок зависят от таблиц оригинальной игры")), qPrintable(hint));
    QCOMPARE(run.Out.count(QStringLiteral("--adjusted-limits")), 1);

    // PATH:LINE: SEVERITY: TEXT [code], one per line of expected.txt and in its order.
    QFile expectedFile(kFixtures + "/expected.txt");
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(expectedFile.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), expected.size());
    const QHash<QString, QString> words{{"error", "ошибка"}, {"warning", "предупреждение"}, {"note", "замечание"}};
    const QRegularExpression shape(QStringLiteral("^(.+)[/\\\\]data[/\\\\](vehicles\\.ide|handling\\.cfg):(\\d+): "
                                                  "(ошибка|предупреждение|замечание): (.+) \\[([a-z0-9-]+)\\]$"));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = shape.match(lines[i]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
        // expected.txt: "FILE:LINE: SEVERITY [code]".
        const QStringList want = expected[i].split(' ');
        QCOMPARE(m.captured(2) + ":" + m.captured(3) + ":", want[0]);
        QCOMPARE(m.captured(4), words.value(want[1]));
        QCOMPARE("[" + m.captured(6) + "]", want[2]);
    }
}

void TestCheckCli::json()
{
    const Run run = Check({QStringLiteral("--json"), kFixtures});
    QCOMPARE(run.Status, 1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.Out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray findings = document.object()["findings"].toArray();
    QVERIFY(!findings.isEmpty());
    QCOMPARE(document.object()["errors"].toInt() + document.object()["warnings"].toInt() +
                 document.object()["notes"].toInt(),
             findings.size());
    const QJsonObject first = findings[0].toObject();
    QVERIFY(first["file"].toString().endsWith(QStringLiteral("vehicles.ide")));
    QCOMPARE(first["line"].toInt(), 4);
    QCOMPARE(first["code"].toString(), QStringLiteral("duplicate-id"));
    QCOMPARE(first["severity"].toString(), QStringLiteral("error"));
    QVERIFY(first["message"].toString().contains(QStringLiteral("игра падает при загрузке")));
    QVERIFY(first["text"].toString().startsWith(QStringLiteral("400, bravura,")));
}

void TestCheckCli::github()
{
    // One workflow command per finding, in the order of the plain report, then the summary.
    const Run plain = Check({kFixtures});
    const Run run = Check({QStringLiteral("--format"), QStringLiteral("github"), kFixtures});
    QCOMPARE(run.Status, 1);
    QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
    QStringList plainLines = plain.Out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), plainLines.size());
    // The summary (a remark, the counts) as in the plain report.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(lines.takeLast(), plainLines.takeLast());
    const QRegularExpression shape(
        QStringLiteral("^::(error|warning|notice) file=([^,]+),line=(\\d+),title=([a-z0-9-]+)::(.+)$"));
    const QHash<QString, QString> severities{
        {"error", "ошибка"}, {"warning", "предупреждение"}, {"notice", "замечание"}};
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = shape.match(lines[i]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
        // The same finding as the plain line: path, line, severity, code and text (unescaped: no % here).
        QCOMPARE(QStringLiteral("%1:%2: %3: %4 [%5]")
                     .arg(m.captured(2).replace("%3A", ":").replace("%2C", ","), m.captured(3),
                          severities.value(m.captured(1)), m.captured(5).replace("%25", "%"), m.captured(4)),
                 plainLines[i]);
    }
}

void TestCheckCli::formats_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("start");

    QTest::newRow("plain") << QStringList{"--format", "plain"} << 1 << QDir::toNativeSeparators(kFixtures);
    QTest::newRow("json") << QStringList{"--format", "json"} << 1 << QStringLiteral("{");
    QTest::newRow("--json is --format json") << QStringList{"--json", "--format", "json"} << 1 << QStringLiteral("{");
    QTest::newRow("github") << QStringList{"--format", "github"} << 1 << QStringLiteral("::error file=");
    QTest::newRow("unknown format") << QStringList{"--format", "xml"} << 2 << QString();
    QTest::newRow("--json with another format") << QStringList{"--json", "--format", "github"} << 2 << QString();
}

void TestCheckCli::formats()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, start);
    const Run run = Check(arguments << kFixtures);
    QCOMPARE(run.Status, status);
    if (status == 2) {
        QCOMPARE(run.Out, QString());
        QVERIFY2(run.Err.contains(QStringLiteral("--help")), qPrintable(run.Err));
        return;
    }
    QVERIFY2(run.Out.startsWith(start), qPrintable(run.Out.left(80)));
}

void TestCheckCli::output()
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.txt"));
    // Replaced whole, in UTF-8, whatever it held; nothing on the console; the usual status.
    QFile old(report);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    const Run run = Check({QStringLiteral("--output"), report, kFixtures});
    QCOMPARE(run.Status, 1);
    QCOMPARE(run.Out, QString());
    QCOMPARE(run.Err, QString());
    QFile written(report);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QCOMPARE(QString::fromUtf8(bytes), Check({kFixtures}).Out);
    QVERIFY(bytes.contains("ошибка"));
    written.close();
    const QString json = dir.filePath(QStringLiteral("report.json"));
    QCOMPARE(Check({QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--output"), json,
                    QStringLiteral(TARROWBY_DEMO_DIR)})
                 .Status,
             0);
    QFile jsonFile(json);
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(jsonFile.readAll()).object()["errors"].toInt(), 0);

    // A report that cannot be written: status 2 and a message; a checked file is never overwritten.
    const Run nowhere =
        Check({QStringLiteral("--output"), dir.filePath(QStringLiteral("no/such/folder/r.txt")), kFixtures});
    QCOMPARE(nowhere.Status, 2);
    QVERIFY2(nowhere.Err.contains(QStringLiteral("не удаётся записать отчёт")), qPrintable(nowhere.Err));
    const QString copy = dir.filePath(QStringLiteral("vehicles.ide"));
    QVERIFY(QFile::copy(kFixtures + "/data/vehicles.ide", copy));
    const Run overGame = Check({QStringLiteral("--vehicles"), copy, QStringLiteral("--output"), copy});
    QCOMPARE(overGame.Status, 2);
    QVERIFY2(overGame.Err.contains(QStringLiteral("это проверяемый файл")), qPrintable(overGame.Err));
    QFile kept(copy);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QFile original(kFixtures + "/data/vehicles.ide");
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), original.readAll());
    const Run intoFolder = Check({QStringLiteral("--output"), dir.path(), kFixtures});
    QCOMPARE(intoFolder.Status, 2);
    QVERIFY2(intoFolder.Err.contains(QStringLiteral("это папка")), qPrintable(intoFolder.Err));
}

void TestCheckCli::filesAlone()
{
    // One file alone is checked for what it can show; a clean file exits 0 whatever the other holds.
    const Run handling = Check({QStringLiteral("--handling"), kFixtures + "/data/handling.cfg"});
    QCOMPARE(handling.Status, 1);
    QVERIFY(handling.Out.contains(QStringLiteral("[empty-line]")));
    // The checks of the pair were not made, and the summary says so.
    QVERIFY(!handling.Out.contains(QStringLiteral("[no-handling-line]")));
    QVERIFY2(handling.Out.contains(QStringLiteral("\nПроверен только handling.cfg: без vehicles.ide не проверено")),
             qPrintable(handling.Out.right(400)));
    const Run vehicles = Check({QStringLiteral("--vehicles"), QStringLiteral(TARROWBY_DEMO_DIR "/data/vehicles.ide")});
    QCOMPARE(vehicles.Status, 0);
    // Warnings and notes alone leave the status at 0; --adjusted-limits leaves out the fixed tables.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("vehicles.ide")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("cars\n9000, m1, t, car, NEWCAR, N, null, c, 10, 0, 0, -1, 1, 1, 0\n"
               "9001, m2, t, car, NEWCAR, N, null, c, 10, 0, 0, -1, 1, 1, 0\nend\n");
    file.close();
    QCOMPARE(Check({QStringLiteral("--vehicles"), file.fileName()}).Status, 1);
    const Run adjusted = Check({QStringLiteral("--adjusted-limits"), QStringLiteral("--vehicles"), file.fileName()});
    QCOMPARE(adjusted.Status, 0);
    QVERIFY(adjusted.Out.contains(QStringLiteral(": замечание: ")));
    QVERIFY(adjusted.Out.contains(QStringLiteral("[shared-handling]")));
    QVERIFY(adjusted.Out.endsWith(QStringLiteral("\nПроверено как для игры с расширителем лимитов.\nПроверен только "
                                                 "vehicles.ide: без handling.cfg не проверено, есть ли у каждой "
                                                 "машины её строка машины и особые данные.\nОшибок: 0, "
                                                 "предупреждений: 0, замечаний: 1\n")));
}

void TestCheckCli::cannotCheck_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing folder") << QStringList{kFixtures + "/no-such-game"} << QStringLiteral("папка игры «");
    QTest::newRow("folder without the files")
        << QStringList{QStringLiteral(TEST_DATA_DIR)} << QStringLiteral("Невозможно открыть файл");
    QTest::newRow("missing file") << QStringList{"--handling", kFixtures + "/data/none.cfg"}
                                  << QStringLiteral("Невозможно открыть файл");
    QTest::newRow("a folder for a file") << QStringList{"--vehicles", kFixtures} << QStringLiteral("Это папка");
    QTest::newRow("nothing to check") << QStringList{} << QStringLiteral("укажите папку игры или файлы");
    // The parser's refusals in the program's own words, the option as typed.
    QTest::newRow("unknown option") << QStringList{"--colour"}
                                    << QString::fromUtf8("tarrowby-check: неизвестный параметр «--colour»\n"
                                                         "Справка: tarrowby-check --help\n");
    QTest::newRow("unknown letter") << QStringList{"-jx", kFixtures}
                                    << QString::fromUtf8("tarrowby-check: неизвестный параметр «-j»\n");
    QTest::newRow("missing value") << QStringList{kFixtures, "--format"}
                                   << QString::fromUtf8("tarrowby-check: у параметра «--format» нет значения\n");
    QTest::newRow("value for a switch") << QStringList{"--json=yes", kFixtures}
                                        << QString::fromUtf8(
                                               "tarrowby-check: параметр «--json» пишется без значения\n");
    QTest::newRow("folder and files") << QStringList{kFixtures, "--vehicles", "x"}
                                      << QStringLiteral("либо папку игры, либо файлы");
}

void TestCheckCli::cannotCheck()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = Check(arguments);
    QCOMPARE(run.Status, 2);
    QCOMPARE(run.Out, QString());
    QVERIFY2(run.Err.contains(message), qPrintable(run.Err));
}

void TestCheckCli::helpAndVersion()
{
    const Run help = Check({QStringLiteral("--help")});
    QCOMPARE(help.Status, 0);
    for (const char *option :
         {"--vehicles", "--handling", "--adjusted-limits", "--format", "github", "--json", "--output", "--version"})
        QVERIFY2(help.Out.contains(QLatin1String(option)), option);
    QVERIFY(help.Out.contains(QStringLiteral("Код выхода")));
    // Qt's headings too, in the program's words.
    QVERIFY2(help.Out.startsWith(QString::fromUtf8("Запуск: ")), qPrintable(help.Out));
    for (const char *heading : {"[параметры] [папка_игры]", "\nПараметры:\n", "\nАргументы:\n"})
        QVERIFY2(help.Out.contains(QString::fromUtf8(heading)), heading);
    const Run version = Check({QStringLiteral("--version")});
    QCOMPARE(version.Status, 0);
    QCOMPARE(version.Out, QStringLiteral("tarrowby-check " TARROWBY_VERSION "\n"));
}

QTEST_GUILESS_MAIN(TestCheckCli)
#include "tst_checkcli.moc"
