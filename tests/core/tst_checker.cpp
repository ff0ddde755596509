#include "game/checker.h"
#include "game/checkreport.h"
#include "game/gamereading.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <optional>
#include <set>
#include <string>

namespace {

// A car line of handling.cfg with 35 sound values; field n (2 to 36) can be given another text.
std::string Car(const std::string &name, int field = 0, const std::string &text = {})
{
    QStringList values = QStringLiteral("1700.0 4000.0 2.0 0.0 0.1 -0.1 75 0.80 0.85 0.50 5 165.0 28.0 10.0 R P 8.0 "
                                        "0.50 1 30.0 1.20 0.15 0.0 0.28 -0.15 0.50 0.0 0.25 0.60 19000 4000c001 "
                                        "10400001 1 2 1")
                             .split(' ');
    if (field >= 2)
        values[field - 2] = QString::fromStdString(text);
    return name + "\t" + values.join(' ').toStdString() + "\r\n";
}

const std::string kBike = "0.26 0.14 0.06 1.36 0.22 0.50 -0.79 -0.52 0.88 31.2 38.1 0.91 0.36 0.66 0.56";
const std::string kBoat = "0.58 3.7 0.47 0.81 0.07 0.63 -0.38 0.66 0.52 5.4 0.93 0.95 0.25 0.72";
const std::string kFlying = "0.95 3.7 -0.0026 0.0007 0.40 1.55 -0.0026 0.018 1.74 0.0167 -0.00089 0.0051 0.66 1.1 "
                            "0.966 0.968 0.985 0.993 48.7 0.46 1.0";

// A vehicle record with the fields after the handling ID filled in soundly.
std::string Vehicle(const std::string &id, const std::string &type, const std::string &handling,
                    const std::string &rest = "NAME, null, richfamily, 10, 0, 0, -1, 0.7, 0.7, 0")
{
    return id + ", model, txd, " + type + ", " + handling + ", " + rest + "\r\n";
}

std::string Cars(const std::string &records) { return "cars\r\n" + records + "end\r\n"; }

QString Path(const std::string &s) { return QString::fromStdString(s); }

// "v:LINE:code" or "h:LINE:code" per finding.
QStringList Found(const std::vector<TFinding> &findings)
{
    QStringList out;
    for (const TFinding &f : findings)
        out << QStringLiteral("%1:%2:%3")
                   .arg(f.File == TCheckedFile::Vehicles ? 'v' : 'h')
                   .arg(f.Line)
                   .arg(Path(std::string(CatalogueEntry(f.Check).Code)));
    return out;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

std::string_view View(const QByteArray &bytes) { return {bytes.constData(), size_t(bytes.size())}; }

} // namespace

class TestChecker : public QObject
{
    Q_OBJECT

private slots:
    void gameLines();
    void scan_data();
    void scan();
    void numberPrefixes();
    void handlingNames();
    void catalogue();
    void findings_data();
    void findings();
    void fixtureFolder();
    void demoIsClean();
    void plainReport();
    void jsonReport();
};

void TestChecker::gameLines()
{
    const std::string longLine = std::string(600, 'a');
    using namespace std::string_literals;
    const std::string file = "one\r\n" + longLine + "\nx\0y\n\nlast"s;
    TGameLineReader reader{std::string_view(file.data(), file.size())};
    QStringList got;
    TGameLine line;
    while (reader.Next(line))
        got << QStringLiteral("%1%2:%3").arg(line.Number).arg(line.Continued ? "+" : "").arg(line.Text.size());
    // The long line is read as 511 bytes and then the rest; a NUL ends what the game reads; the carriage return
    // is part of the line, as the game reads it.
    QCOMPARE(got, QStringList({"1:4", "2:511", "2+:89", "3:1", "4:0", "5:4"}));
}

void TestChecker::scan_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("fields");

    QTest::newRow("sound") << "400, a, b, car, H, N, null, c, 10, 0, 0, -1, 0.7, 0.7, 0" << 15
                           << "400|a|b|car|H|N|null|c|10|0|0|-1|0.7|0.7|0";
    // The game reads 35 of "35.5" and the rest as the next field: every later field shifts.
    QTest::newRow("number ends inside a word") << "405, a, b, bike, H, N, null, c, 10, 0, 0, 35.5, 0.7, 0.7, 0" << 15
                                               << "405|a|b|bike|H|N|null|c|10|0|0|35*|.5|0.7|0*";
    QTest::newRow("a number that cannot be read stops the reading")
        << "400, a, b, car, H, N, null, c, x, 0" << 8 << "400|a|b|car|H|N|null|c";
    QTest::newRow("comprules are hexadecimal")
        << "400 a b car H N null c 10 0 0x1F -1 1e2 .5 +3" << 15 << "400|a|b|car|H|N|null|c|10|0|0x1F|-1|1e2|.5|+3";
    QTest::newRow("tabs and commas alike")
        << "417,\tm,\tm,\tboat,\tH,\tN,\tnull,\tc,\t12,\t0,\t0" << 11 << "417|m|m|boat|H|N|null|c|12|0|0";
}

void TestChecker::scan()
{
    QFETCH(QString, record);
    QFETCH(int, count);
    QFETCH(QString, fields);
    const std::string line = record.toStdString();
    const TVehicleScan scan = ScanVehicleRecord(line);
    QCOMPARE(scan.Count, count);
    QStringList got;
    for (int i = 0; i < scan.Count; ++i)
        got << Path(std::string(scan.Fields[size_t(i)].Text)) + (scan.Fields[size_t(i)].Cut ? "*" : "");
    QCOMPARE(got.join('|'), fields);
}

void TestChecker::numberPrefixes()
{
    // What C's conversions read of a word.
    QCOMPARE(FloatPrefix("0.1s"), size_t(3));
    QCOMPARE(FloatPrefix("-1.5e3x"), size_t(6));
    QCOMPARE(FloatPrefix("1e"), size_t(1));
    QCOMPARE(FloatPrefix("."), size_t(0));
    QCOMPARE(FloatPrefix("abc"), size_t(0));
    QCOMPARE(IntPrefix("12.5"), size_t(2));
    QCOMPARE(IntPrefix("-"), size_t(0));
    QCOMPARE(HexPrefix("0x1fG"), size_t(4));
    QCOMPARE(HexPrefix("0xG"), size_t(1));
    QCOMPARE(FloatValue("+2.5kg"), 2.5);
    int64_t value = 0;
    QVERIFY(IntValue("-7x", value));
    QCOMPARE(value, int64_t(-7));
    QVERIFY(!IntValue("99999999999", value));
}

void TestChecker::handlingNames()
{
    const auto &names = HandlingNames();
    QCOMPARE(names[0], std::string_view("LANDSTAL"));
    QCOMPARE(names[kFirstBike], std::string_view("BIKE"));
    QCOMPARE(names[kLastBike], std::string_view("FREEWAY"));
    QCOMPARE(names[kFirstBoat], std::string_view("PREDATOR"));
    QCOMPARE(names[kLastBoat], std::string_view("SEAPLANE"));
    QCOMPARE(names[kLastFlying], std::string_view("RCRAIDER"));
    QCOMPARE(std::set<std::string_view>(names.begin(), names.end()).size(), size_t(kHandlingNameCount));
    // handling.cfg names match by prefix, vehicles.ide handling IDs exactly.
    QCOMPARE(HandlingIndexByPrefix("LANDSTAL2"), 0);
    QCOMPARE(HandlingIndexExact("LANDSTAL2"), kHandlingNameCount);
    QCOMPARE(HandlingIndexByPrefix("POLICE_SF"), HandlingIndexExact("POLICE_SF"));
    QCOMPARE(HandlingIndexByPrefix("landstal"), kHandlingNameCount);
    QCOMPARE(HandlingIndexByPrefix(""), kHandlingNameCount);
}

void TestChecker::catalogue()
{
    // One row per finding: a stable kebab-case code, and an explanation that says what the game does and how to
    // fix it, in sentences the report finishes.
    const QRegularExpression kebab(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    QSet<QString> codes;
    for (const TCatalogueEntry &entry : Catalogue()) {
        const QString code = QString::fromUtf8(entry.Code.data(), qsizetype(entry.Code.size()));
        const QString text = QString::fromUtf8(entry.Explanation.data(), qsizetype(entry.Explanation.size()));
        QVERIFY2(kebab.match(code).hasMatch(), qPrintable(code));
        QVERIFY2(!codes.contains(code), qPrintable(code));
        codes.insert(code);
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]"))), qPrintable(code));
        QVERIFY2(!text.endsWith('.'), qPrintable(code));
        QCOMPARE(&CatalogueEntry(entry.Check), &entry);
    }
    QCOMPARE(codes.size(), kCheckCount);
}

void TestChecker::findings_data()
{
    QTest::addColumn<QString>("vehicles");
    QTest::addColumn<QString>("handling");
    QTest::addColumn<bool>("adjusted");
    QTest::addColumn<QStringList>("expected");

    const std::string landstal = Car("LANDSTAL");
    const auto row = [](const char *name, const std::string &v, const std::string &h, QStringList expected,
                        bool adjusted = false) { QTest::newRow(name) << Path(v) << Path(h) << adjusted << expected; };

    row("sound files", Cars(Vehicle("400", "car", "LANDSTAL")), landstal, {});
    // vehicles.ide
    row("duplicate-id", Cars(Vehicle("400", "car", "LANDSTAL") + Vehicle("400", "car", "BRAVURA")),
        landstal + Car("BRAVURA"), {"v:3:duplicate-id"});
    row("id-out-of-range", Cars(Vehicle("612", "car", "LANDSTAL")), landstal, {"v:2:id-out-of-range"});
    row("unknown-type", Cars(Vehicle("400", "Car", "LANDSTAL")), landstal, {"v:2:unknown-type"});
    row("field-too-long", Cars("400, m, txd, car, LANDSTAL, NAME, null, a_class_name_of_16, 10, 0, 0, -1, 1, 1, 0\n"),
        landstal, {"v:2:field-too-long"});
    row("game-name-too-long", Cars(Vehicle("400", "car", "LANDSTAL", "LANDSTAL, null, c, 10, 0, 0, -1, 1, 1, 0")),
        landstal, {"v:2:game-name-too-long"});
    row("missing-fields", Cars(Vehicle("400", "plane", "RUSTLER", "NAME, null, c, 10, 0, 0")),
        Car("RUSTLER") + "$ RUSTLER " + kFlying + "\n", {"v:2:missing-fields"});
    // Boats and trains read no fields after the eleventh that matter.
    row("boats stop at field 11", Cars(Vehicle("400", "boat", "PREDATOR", "NAME, null, c, 10, 0, 0")),
        Car("PREDATOR") + "% PREDATOR " + kBoat + "\n", {});
    row("whole steering angle", Cars(Vehicle("400", "bmx", "BMX", "NAME, bmx, c, 10, 0, 0, 35, 0.7, 0.7, 0")),
        Car("BMX") + "! BMX " + kBike + "\n", {});
    row("bike-steering-angle", Cars(Vehicle("400", "bmx", "BMX", "NAME, bmx, c, 10, 0, 0, 35.5, 0.7, 0")),
        Car("BMX") + "! BMX " + kBike + "\n", {"v:2:bike-steering-angle"});
    row("number-misread", Cars(Vehicle("400", "car", "LANDSTAL", "NAME, null, c, 10, 0, 0, -1, 0.7, 0.7, 1.5")),
        landstal, {"v:2:number-misread"});
    row("shifted-fields", Cars(Vehicle("400", "car", "LANDSTAL", "NAME, null, c, 10, 0, 0, -1, 0.7, 0.7, 0 1")),
        landstal, {"v:2:shifted-fields"});
    row("missing-comma", Cars("400, model\tmodel, car, LANDSTAL, NAME, null, c, 10, 0, 0, -1, 0.7, 0.7, 0\n"), landstal,
        {"v:2:missing-comma"});
    row("unknown-handling-id", Cars(Vehicle("400", "car", "LANDSTAL2")), landstal, {"v:2:unknown-handling-id"});
    row("no-handling-line", Cars(Vehicle("400", "car", "BRAVURA")), landstal, {"v:2:no-handling-line"});
    // A car line applies to the entry its name begins with, so LANDSTAL2's line serves LANDSTAL (and is told).
    row("a prefixed car line serves its entry", Cars(Vehicle("400", "car", "LANDSTAL")), Car("LANDSTAL2"),
        {"h:1:handling-name-prefix"});
    row("missing-special-data", Cars(Vehicle("400", "bike", "BIKE")), Car("BIKE"), {"v:2:missing-special-data"});
    row("boat without % line", Cars(Vehicle("400", "boat", "PREDATOR")), Car("PREDATOR"), {"v:2:missing-special-data"});
    row("heli without $ line", Cars(Vehicle("400", "heli", "SPARROW")), Car("SPARROW") + "% SPARROW " + kBoat,
        {"v:2:missing-special-data", "h:2:special-data-slot"});
    row("shared-handling", Cars(Vehicle("400", "car", "LANDSTAL") + Vehicle("401", "car", "LANDSTAL")), landstal,
        {"v:3:shared-handling"});
    row("line-too-long", Cars(Vehicle("400", "car", "LANDSTAL") + "# " + std::string(520, '#') + "\n"), landstal,
        {"v:3:line-too-long"});
    // The rest of a long comment line is read as a line of its own: here a record.
    row("the rest of a long line is a line",
        Cars(Vehicle("400", "car", "LANDSTAL") + "#" + std::string(510, ' ') + "401\n"), landstal,
        {"v:3:line-too-long", "v:3:missing-fields"});
    // ";" is not a comment in vehicles.ide; "#" and empty lines are, and lines outside the section are not read.
    row("comments and sections", "objs\n1, x\nend\n# c\n\ncars\n; no\n" + Vehicle("400", "car", "LANDSTAL") + "end\n",
        landstal, {"v:7:missing-fields"});
    // handling.cfg
    row("empty-line", {}, landstal + " \t\r\n" + Car("BRAVURA"), {"h:2:empty-line"});
    row("unknown-handling-name", {}, Car("NEWCAR"), {"h:1:unknown-handling-name"});
    row("handling-name-prefix", {}, Car("BFINJECTION"), {"h:1:handling-name-prefix"});
    row("duplicate-handling-name", {}, landstal + "; between\n" + landstal, {"h:3:duplicate-handling-name"});
    row("missing-values", {}, "LANDSTAL 1 2 3\n", {"h:1:missing-values"});
    row("extra-values", {}, "% PREDATOR " + kBoat + " 1\n", {"h:1:extra-values"});
    row("value-misread", {}, Car("LANDSTAL", 4, "0.1s"), {"h:1:value-misread"});
    row("integer read from a decimal", {}, Car("LANDSTAL", 12, "5.5"), {"h:1:value-misread"});
    // What the comma shifts is not told again value by value.
    row("decimal-comma", {}, Car("LANDSTAL", 4, "2,5"), {"h:1:decimal-comma"});
    row("drive-engine-letter", {}, Car("LANDSTAL", 17, "p"), {"h:1:drive-engine-letter"});
    row("bad-flag-word", {}, Car("LANDSTAL", 33, "104000010"), {"h:1:bad-flag-word"});
    row("flag word with a letter", {}, Car("LANDSTAL", 32, "4000z001"), {"h:1:bad-flag-word"});
    row("zero-percent-submerged", {}, Car("LANDSTAL", 8, "0.0"), {"h:1:zero-percent-submerged"});
    row("marker-not-separated", {}, "%PREDATOR " + kBoat + " 0.1\n",
        {"h:1:marker-not-separated", "h:1:special-data-slot"});
    row("special-data-slot", {}, "! LANDSTAL " + kBike + "\n", {"h:1:special-data-slot"});
    std::string group = "^ 30";
    for (int i = 0; i < 34; ++i)
        group += " 0.5";
    row("anim-group-range", {}, group + "\n", {"h:1:anim-group-range"});
    row("anim group of a car", {}, Car("LANDSTAL", 36, "-1"), {"h:1:anim-group-range"});
    // A limit adjuster: IDs and names are the file's own; what the game reads stays as it was.
    row("adjusted limits", Cars(Vehicle("9000", "bike", "NEWBIKE") + Vehicle("9001", "car", "NEWCAR")),
        Car("NEWBIKE") + "! NEWBIKE " + kBike + "\n", {"v:3:no-handling-line"}, true);
    row("adjusted limits keep what the game reads",
        Cars(Vehicle("9000", "car", "NEWCAR") + Vehicle("9000", "car", "NEWCAR")), Car("NEWCAR", 16, "f"),
        {"v:3:duplicate-id", "v:3:shared-handling", "h:1:drive-engine-letter"}, true);
    // One file alone checks what it can.
    row("vehicles alone", Cars(Vehicle("400", "bike", "BIKE")), {}, {});
}

void TestChecker::findings()
{
    QFETCH(QString, vehicles);
    QFETCH(QString, handling);
    QFETCH(bool, adjusted);
    QFETCH(QStringList, expected);
    const std::string v = vehicles.toStdString();
    const std::string h = handling.toStdString();
    TCheckOptions options;
    options.AdjustedLimits = adjusted;
    const auto given = [](const std::string &text) -> std::optional<std::string_view> {
        return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
    };
    QCOMPARE(Found(CheckGameFiles(given(v), given(h), options)), expected);
}

void TestChecker::fixtureFolder()
{
    // One instance of every finding, each listed with its line, severity and code in expected.txt.
    const QString folder = QStringLiteral(TEST_DATA_DIR "/check");
    const QByteArray vehicles = ReadAll(folder + "/data/vehicles.ide");
    const QByteArray handling = ReadAll(folder + "/data/handling.cfg");
    const std::vector<TFinding> findings = CheckGameFiles(View(vehicles), View(handling));
    QStringList got;
    QSet<QString> codes;
    for (const TFinding &f : findings) {
        const TCatalogueEntry &entry = CatalogueEntry(f.Check);
        const QString code = QString::fromUtf8(entry.Code.data(), qsizetype(entry.Code.size()));
        got << QStringLiteral("%1:%2: %3 [%4]")
                   .arg(f.File == TCheckedFile::Vehicles ? "vehicles.ide" : "handling.cfg")
                   .arg(f.Line)
                   .arg(SeverityKey(entry.Severity), code);
        codes.insert(code);
    }
    const QStringList expected = QString::fromUtf8(ReadAll(folder + "/expected.txt")).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(got, expected);
    QCOMPARE(codes.size(), kCheckCount);
}

void TestChecker::demoIsClean()
{
    const QByteArray vehicles = ReadAll(QStringLiteral(TARROWBY_DEMO_DIR "/data/vehicles.ide"));
    const QByteArray handling = ReadAll(QStringLiteral(TARROWBY_DEMO_DIR "/data/handling.cfg"));
    QCOMPARE(Found(CheckGameFiles(View(vehicles), View(handling))), QStringList());
}

void TestChecker::plainReport()
{
    const std::string v = Cars(Vehicle("400", "car", "LANDSTAL") + Vehicle("400", "car", "LANDSTAL"));
    const std::string h = Car("LANDSTAL") + "\xcc\xc0\xd8\xc8\xcd\xc0 1 2\n";
    const QString report = PlainReport(CheckGameFiles(v, h), {"game/data/vehicles.ide", "game/data/handling.cfg"});
    const QStringList lines = report.split('\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QStringLiteral("game/data/vehicles.ide:3: ошибка: ID 400 уже занят записью в строке 2. "
                                      "Встретив один ID дважды, игра падает при загрузке. Дайте одной из машин "
                                      "свободный ID или удалите лишнюю запись [duplicate-id]"));
    QVERIFY(lines[1].startsWith("game/data/vehicles.ide:3: замечание: "));
    QVERIFY(lines[1].endsWith(" [shared-handling]"));
    // Text from the files is windows-1251.
    QVERIFY(lines[2].startsWith("game/data/handling.cfg:2: ошибка: В строке (машина) 2 значений вместо 35"));
    QVERIFY2(lines[3].contains("«МАШИНА»"), qPrintable(lines[3]));
    QCOMPARE(lines[4], QStringLiteral("Ошибок: 3, предупреждений: 0, замечаний: 1"));
    QCOMPARE(lines[5], QString());
}

void TestChecker::jsonReport()
{
    const std::string v = Cars(Vehicle("612", "car", "LANDSTAL"));
    const std::string h = Car("LANDSTAL", 16, "f");
    const QByteArray json = JsonReport(CheckGameFiles(v, h), {"v.ide", "h.cfg"});
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject report = document.object();
    QCOMPARE(report["errors"].toInt(), 1);
    QCOMPARE(report["warnings"].toInt(), 1);
    QCOMPARE(report["notes"].toInt(), 0);
    const QJsonArray findings = report["findings"].toArray();
    QCOMPARE(findings.size(), 2);
    const QJsonObject first = findings[0].toObject();
    QCOMPARE(first["file"].toString(), QStringLiteral("v.ide"));
    QCOMPARE(first["line"].toInt(), 2);
    QCOMPARE(first["severity"].toString(), QStringLiteral("error"));
    QCOMPARE(first["code"].toString(), QStringLiteral("id-out-of-range"));
    QVERIFY(first["message"].toString().startsWith(QStringLiteral("ID 612 вне диапазона 400–611")));
    QCOMPARE(first["text"].toString(), QStringLiteral("612, model, txd, car, LANDSTAL, NAME, null, richfamily, 10, "
                                                      "0, 0, -1, 0.7, 0.7, 0"));
    const QJsonObject second = findings[1].toObject();
    QCOMPARE(second["file"].toString(), QStringLiteral("h.cfg"));
    QCOMPARE(second["severity"].toString(), QStringLiteral("warning"));
    QCOMPARE(second["code"].toString(), QStringLiteral("drive-engine-letter"));
}

QTEST_GUILESS_MAIN(TestChecker)
#include "tst_checker.moc"
