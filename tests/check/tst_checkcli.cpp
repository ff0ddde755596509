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

void TestCheckCli::filesAlone()
{
    // One file alone is checked for what it can show; a clean file exits 0 whatever the other holds.
    const Run handling = Check({QStringLiteral("--handling"), kFixtures + "/data/handling.cfg"});
    QCOMPARE(handling.Status, 1);
    QVERIFY(!handling.Out.contains(QStringLiteral("vehicles.ide")));
    QVERIFY(handling.Out.contains(QStringLiteral("[empty-line]")));
    const Run vehicles = Check({QStringLiteral("--vehicles"), QStringLiteral(TARROWBY_DEMO_DIR "/data/vehicles.ide")});
    QCOMPARE(vehicles.Status, 0);
    // Warnings and notes alone leave the status at 0; --adjusted-limits leaves out the fixed tables.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("vehicles.ide")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("cars\n9000, m, t, car, NEWCAR, N, null, c, 10, 0, 0, -1, 1, 1, 0\n"
               "9001, m, t, car, NEWCAR, N, null, c, 10, 0, 0, -1, 1, 1, 0\nend\n");
    file.close();
    QCOMPARE(Check({QStringLiteral("--vehicles"), file.fileName()}).Status, 1);
    const Run adjusted = Check({QStringLiteral("--adjusted-limits"), QStringLiteral("--vehicles"), file.fileName()});
    QCOMPARE(adjusted.Status, 0);
    QVERIFY(adjusted.Out.contains(QStringLiteral(": замечание: ")));
    QVERIFY(adjusted.Out.contains(QStringLiteral("[shared-handling]")));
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
    QTest::newRow("unknown option") << QStringList{"--colour"} << QStringLiteral("colour");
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
    for (const char *option : {"--vehicles", "--handling", "--adjusted-limits", "--json", "--version"})
        QVERIFY2(help.Out.contains(QLatin1String(option)), option);
    QVERIFY(help.Out.contains(QStringLiteral("Код выхода")));
    const Run version = Check({QStringLiteral("--version")});
    QCOMPARE(version.Status, 0);
    QCOMPARE(version.Out, QStringLiteral("tarrowby-check " TARROWBY_VERSION "\n"));
}

QTEST_GUILESS_MAIN(TestCheckCli)
#include "tst_checkcli.moc"
