#include "game/checker.h"
#include "game/checkreport.h"
#include "game/gamereading.h"
#include "game/plural.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <functional>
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

// A vehicle record with the fields after the handling ID filled in soundly, its model named after its ID.
std::string Vehicle(const std::string &id, const std::string &type, const std::string &handling,
                    const std::string &rest = "NAME, null, richfamily, 10, 0, 0, -1, 0.7, 0.7, 0")
{
    return id + ", m" + id + ", txd, " + type + ", " + handling + ", " + rest + "\r\n";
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

// The findings of both files, collected, as "v:LINE:code" per finding.
QStringList FoundIn(const std::string &v, const std::string &h, bool adjusted = false)
{
    TCheckOptions options;
    options.AdjustedLimits = adjusted;
    const auto given = [](const std::string &text) -> std::optional<std::string_view> {
        return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
    };
    return Found(CheckGameFiles(given(v), given(h), options));
}

// The message of the first finding with this code.
QString MessageOf(const std::vector<TFinding> &findings, const QString &code)
{
    for (const TFinding &f : findings) {
        if (Path(std::string(CatalogueEntry(f.Check).Code)) == code)
            return QString::fromStdString(FindingMessage(f));
    }
    return QString();
}

} // namespace

class TestChecker : public QObject
{
    Q_OBJECT

private slots:
    void gameLines();
    void handlingEnd_data();
    void handlingEnd();
    void scan_data();
    void scan();
    void scanLongWords();
    void numberForms_data();
    void numberForms();
    void numberFormsFollowTheGrammar();
    void numberPrefixes();
    void handlingNames();
    void plural_data();
    void plural();
    void catalogue();
    void findings_data();
    void findings();
    void messages_data();
    void messages();
    void entries();
    void fixtureFolder();
    void demoIsClean();
    void beyondUnmodifiedTables_data();
    void beyondUnmodifiedTables();
    void entryFindings();
    void newErrors_data();
    void newErrors();
    void summaryRemarks_data();
    void summaryRemarks();
    void plainReport();
    void jsonReport();
    void githubReport();
};

void TestChecker::gameLines()
{
    using namespace std::string_literals;
    const std::string file = "one\r\n"s + std::string(600, 'a') + "\nx\0y\n\n"s + std::string(511, 'b') + "\n" +
                             std::string(1022, 'c') + "\n" + std::string(511, 'd') + " e\nlast"s;
    TGameLineReader reader{std::string_view(file.data(), file.size())};
    QStringList got;
    TGameLine line;
    while (reader.Next(line)) {
        got << QStringLiteral("%1%2:%3%4%5%6")
                   .arg(line.Number)
                   .arg(line.Continued ? "+" : "")
                   .arg(line.Text.size())
                   .arg(line.FeedOnly ? " feed" : "")
                   .arg(line.FeedFollows ? " \\n" : "")
                   .arg(BlankAfterText(line) ? " blank" : "");
    }
    // A long line is read 511 bytes at a time; a NUL ends what the game reads; the carriage return is part of the
    // line. A line of exactly 511 bytes (or 1022) fills the buffer without its feed, which is read as a further,
    // empty line. A blank follows a read in memory after its feed, its NUL, or a piece cut before a blank; never
    // after the file's last byte, nor where the piece cuts a word.
    QCOMPARE(got, QStringList({"1:4 \\n blank", "2:511", "2+:89 \\n blank", "3:1 blank", "4:0 \\n blank", "5:511",
                               "5+:0 feed \\n blank", "6:511", "6+:511", "6+:0 feed \\n blank", "7:511 blank",
                               "7+:2 \\n blank", "8:4"}));
}

void TestChecker::handlingEnd_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("looksLike");

    // The game compares the read, its line feed made a blank, with ";the end": the feed read with it stops the
    // match, in LF files and CR LF files alike.
    QTest::newRow("LF") << QByteArray(";the end\nLANDSTAL\n") << false << true;
    QTest::newRow("CR LF") << QByteArray(";the end\r\nLANDSTAL\r\n") << false << true;
    QTest::newRow("the last line, no feed") << QByteArray(";the end") << true << true;
    QTest::newRow("a NUL before the feed") << QByteArray(";the end\0x\r\n", 12) << true << true;
    QTest::newRow("blanks before, tab inside") << QByteArray("  ;the\tend") << true << true;
    QTest::newRow("read cut at 511 bytes") << QByteArray(std::string(503, ' ').c_str()) + ";the end" + "rest\n"
                                           << true << true;
    QTest::newRow("another word") << QByteArray(";the ending") << false << false;
}

void TestChecker::handlingEnd()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, ends);
    QFETCH(bool, looksLike);
    TGameLineReader reader(View(file));
    TGameLine line;
    QVERIFY(reader.Next(line));
    QCOMPARE(EndsHandlingReading(line), ends);
    QCOMPARE(LooksLikeHandlingEnd(line.Text), looksLike);
}

void TestChecker::scan_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("blankInField");

    QTest::newRow("sound") << "400, a, b, car, H, N, null, c, 10, 0, 0, -1, 0.7, 0.7, 0" << 15
                           << "400|a|b|car|H|N|null|c|10|0|0|-1|0.7|0.7|0" << false;
    // The game reads 35 of "35.5" and the rest as the next field: every later field shifts.
    QTest::newRow("number ends inside a word") << "405, a, b, bike, H, N, null, c, 10, 0, 0, 35.5, 0.7, 0.7, 0" << 15
                                               << "405|a|b|bike|H|N|null|c|10|0|0|35*|.5|0.7|0*" << false;
    QTest::newRow("a number that cannot be read stops the reading")
        << "400, a, b, car, H, N, null, c, x, 0" << 8 << "400|a|b|car|H|N|null|c" << false;
    QTest::newRow("comprules are hexadecimal") << "400 a b car H N null c 10 0 0x1F -1 1e2 .5 +3" << 15
                                               << "400|a|b|car|H|N|null|c|10|0|0x1F|-1|1e2|.5|+3" << false;
    // Runs of two commas, and a comma and a blank that end the line.
    QTest::newRow("empty comma fields") << "400, a, , b,, car, H, N, null, c, 10, 0, 0, -1, 1, 1, 0, " << 15
                                        << "400|a|b|car|H|N|null|c|10|0|0|-1|1|1|0" << false;
    QTest::newRow("blank in a field after an empty one") << "400, a, , b c, car, H" << 6 << "400|a|b|c|car|H" << true;
    QTest::newRow("tabs and commas alike")
        << "417,\tm,\tm,\tboat,\tH,\tN,\tnull,\tc,\t12,\t0,\t0" << 11 << "417|m|m|boat|H|N|null|c|12|0|0" << false;
    // A blank inside a comma field: found on the way, or past where the reading stopped.
    QTest::newRow("blank inside a field") << "400, a, b, car, LAND STAL, N, null, c, 10, 0, 0, -1, 1, 1, 0" << 8
                                          << "400|a|b|car|LAND|STAL|N|null" << true;
    QTest::newRow("blank where a comma belongs") << "400, a\tb, car, H, N, null, c, 10, 0, 0, -1, 1, 1, 0" << 15
                                                 << "400|a|b|car|H|N|null|c|10|0|0|-1|1|1|0" << true;
    QTest::newRow("blank in field 1 is no split") << "400 1, a, b, car" << 5 << "400|1|a|b|car" << false;
    QTest::newRow("blank after the reading stopped")
        << "400, a, b, car, H, N, null, c, x, 0 1" << 8 << "400|a|b|car|H|N|null|c" << true;
    QTest::newRow("blank past field 15") << "1,a,b,c,d,e,f,g,1,1,1,1,1,1,1,x y" << 15 << "1|a|b|c|d|e|f|g|1|1|1|1|1|1|1"
                                         << false;
    QTest::newRow("blank in field 15 after its word")
        << "1,a,b,c,d,e,f,g,1,1,1,1,1,1,1 2" << 15 << "1|a|b|c|d|e|f|g|1|1|1|1|1|1|1" << true;
}

void TestChecker::scan()
{
    QFETCH(QString, record);
    QFETCH(int, count);
    QFETCH(QString, fields);
    QFETCH(bool, blankInField);
    const std::string line = record.toStdString();
    const TVehicleScan scan = ScanVehicleRecord(line);
    QCOMPARE(scan.Count, count);
    QStringList got;
    for (int i = 0; i < scan.Count; ++i)
        got << Path(std::string(scan.Fields[size_t(i)].Text)) + (scan.Fields[size_t(i)].Cut ? "*" : "");
    QCOMPARE(got.join('|'), fields);
    QCOMPARE(scan.BlankInField, blankInField);
    QCOMPARE(CommaFieldsSplit(line), blankInField);
}

// A text field's word, and any word GameWords cuts, ends at the first blank to the game, whatever byte it is,
// wherever in the word it stands (the words are read eight bytes at a time).
void TestChecker::scanLongWords()
{
    QStringList wrong;
    for (int byte = 0; byte < 256; ++byte) {
        for (int at = 0; at < 17; ++at) {
            std::string model(17, 'm');
            model[size_t(at)] = char(byte);
            const std::string line = "400, x" + model + "nnnnnnnn, b, car, H, N, null, c, 10, 0, 0, -1, 1, 1, 0";
            const TVehicleScan scan = ScanVehicleRecord(line);
            const std::string word = "x" + model + "nnnnnnnn";
            const std::string_view expected =
                IsGameBlank(char(byte)) ? std::string_view(word).substr(0, size_t(at) + 1) : std::string_view(word);
            const std::vector<std::string_view> words = GameWords(line);
            if (scan.Count < 2 || scan.Fields[1].Text != expected || words.size() < 2 || words[1] != expected)
                wrong << QString("byte %1 at %2").arg(byte).arg(at);
        }
    }
    QCOMPARE(wrong, QStringList());
}

void TestChecker::numberForms_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("forms");

    // i whole integer, z no fraction, f fraction, e exponent, o other.
    QTest::newRow("numbers") << "5 -5 +05 5. 5.00 .0 5.5 .25 -0.01 5e2 1.5E-3"
                             << "i i i z z z f f f e e";
    QTest::newRow("not whole numbers") << "x 5x . +. - 1e 1e+ 5.5.5 0x1F 1,5"
                                       << "o o o o o o o o o i i";
    QTest::newRow("blanks and controls part words") << "\tA\x01 2 \r"
                                                    << "o i";
    QTest::newRow("words longer than a line")
        << QString(1100, '5') + " -" + QString(1100, '0') + ". 1." + QString(1100, '0') + "1 ." + QString(1100, '0')
        << "i z f z";
}

void TestChecker::numberForms()
{
    QFETCH(QString, line);
    QFETCH(QString, forms);
    const std::string text = line.toStdString();
    std::vector<std::string_view> words;
    std::vector<TNumberForm> got;
    GameWordsWithForms(text, words, got);
    QCOMPARE(words, GameWords(text));
    QStringList letters;
    for (const TNumberForm form : got)
        letters << QString("oizfe"[int(form)]);
    QCOMPARE(letters.join(' '), forms);
    // A form other than Other is a word that atof reads whole.
    for (size_t i = 0; i < words.size(); ++i) {
        if (got[i] != TNumberForm::Other)
            QCOMPARE(FloatPrefix(words[i]), words[i].size());
    }
}

// Every word of up to five bytes made of digits, points, signs, exponent marks and a letter gets the form the
// grammar of atof gives it.
void TestChecker::numberFormsFollowTheGrammar()
{
    const QString sign = "[+-]?";
    const std::pair<TNumberForm, QRegularExpression> grammar[] = {
        {TNumberForm::WholeInteger, QRegularExpression("^" + sign + "[0-9]+$")},
        {TNumberForm::ZeroFraction, QRegularExpression("^" + sign + "([0-9]+\\.0*|[0-9]*\\.0+)$")},
        {TNumberForm::Fraction, QRegularExpression("^" + sign + "[0-9]*\\.0*[1-9][0-9]*$")},
        {TNumberForm::Exponent, QRegularExpression("^" + sign + "([0-9]+\\.?[0-9]*|\\.[0-9]+)[eE][+-]?[0-9]+$")},
    };
    const std::string alphabet = "05.+-ex";
    std::vector<std::string_view> words;
    std::vector<TNumberForm> forms;
    std::string word;
    int checked = 0;
    QStringList wrong;
    const std::function<void()> each = [&] {
        if (!word.empty()) {
            GameWordsWithForms(word, words, forms);
            TNumberForm expected = TNumberForm::Other;
            for (const auto &[form, pattern] : grammar) {
                if (pattern.match(QString::fromStdString(word)).hasMatch())
                    expected = form;
            }
            if (words.size() != 1 || forms[0] != expected)
                wrong << QString::fromStdString(word);
            ++checked;
        }
        if (word.size() == 5)
            return;
        for (const char c : alphabet) {
            word.push_back(c);
            each();
            word.pop_back();
        }
    };
    each();
    QCOMPARE(checked, 19607);
    QCOMPARE(wrong, QStringList());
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
    QCOMPARE(HexPrefix("0x40002004"), size_t(10));
    QCOMPARE(HexPrefix("0xG"), size_t(1));
    QCOMPARE(FloatValue("+2.5kg"), 2.5);
    int64_t value = 0;
    QVERIFY(IntValue("-7x", value));
    QCOMPARE(value, int64_t(-7));
    QVERIFY(!IntValue("99999999999", value));
}

void TestChecker::plural_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("values");

    QTest::newRow("1") << 1 << "1 значение";
    QTest::newRow("2") << 2 << "2 значения";
    QTest::newRow("4") << 4 << "4 значения";
    QTest::newRow("5") << 5 << "5 значений";
    QTest::newRow("0") << 0 << "0 значений";
    QTest::newRow("11") << 11 << "11 значений";
    QTest::newRow("12") << 12 << "12 значений";
    QTest::newRow("21") << 21 << "21 значение";
    QTest::newRow("22") << 22 << "22 значения";
    QTest::newRow("111") << 111 << "111 значений";
    QTest::newRow("112") << 112 << "112 значений";
    QTest::newRow("1001") << 1001 << "1001 значение";
}

void TestChecker::plural()
{
    QFETCH(int, count);
    QFETCH(QString, values);
    QCOMPARE(Path(CountOf(count, "значение", "значения", "значений")), values);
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
        // The option a limit adjuster needs is named once, in the summary (SummaryRemarks).
        QVERIFY2(!text.contains(QStringLiteral("--adjusted-limits")), qPrintable(code));
        QCOMPARE(&CatalogueEntry(entry.Check), &entry);
    }
    QCOMPARE(codes.size(), kCheckCount);

    // The findings counted as the fixed tables' are the ones a limit adjuster's check leaves out, and only they:
    // every other code of the fixture is found both ways (its folder is beyond the fixed tables, which that check
    // reads differently, so only codes are compared).
    const QByteArray vehicles = ReadAll(QStringLiteral(TEST_DATA_DIR "/check/data/vehicles.ide"));
    const QByteArray handling = ReadAll(QStringLiteral(TEST_DATA_DIR "/check/data/handling.cfg"));
    TCheckOptions adjusted;
    adjusted.AdjustedLimits = true;
    std::set<TCheck> unmodified, withAdjuster;
    for (const TFinding &f : CheckGameFiles(View(vehicles), View(handling)))
        unmodified.insert(f.Check);
    for (const TFinding &f : CheckGameFiles(View(vehicles), View(handling), adjusted))
        withAdjuster.insert(f.Check);
    for (const TCatalogueEntry &entry : Catalogue()) {
        QVERIFY2(unmodified.count(entry.Check), entry.Code.data());
        QVERIFY2(bool(withAdjuster.count(entry.Check)) != FromFixedTables(entry.Check), entry.Code.data());
    }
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
    const auto lf = [](std::string text) {
        for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
            text.erase(at, 1);
        return text;
    };
    using namespace std::string_literals;

    row("sound files", Cars(Vehicle("400", "car", "LANDSTAL")), landstal, {});
    // vehicles.ide
    row("duplicate-id", Cars(Vehicle("400", "car", "LANDSTAL") + Vehicle("400", "car", "BRAVURA")),
        landstal + Car("BRAVURA"), {"v:3:duplicate-id"});
    // The game finds a model by its name in capitals, so a second record of one model leaves an ID without it; a
    // record repeated whole is told as its duplicate ID (above: both records have the model m400).
    row("duplicate-model",
        Cars(Vehicle("400", "car", "LANDSTAL") + "401, M400, txd, car, BRAVURA, N, null, c, 10, 0, 0, -1, 1, 1, 0\n"),
        landstal + Car("BRAVURA"), {"v:3:duplicate-model"});
    row("id-out-of-range", Cars(Vehicle("612", "car", "LANDSTAL")), landstal, {"v:2:id-out-of-range"});
    row("unknown-type", Cars(Vehicle("400", "Car", "LANDSTAL")), landstal, {"v:2:unknown-type"});
    row("field-too-long", Cars("400, m, txd, car, LANDSTAL, NAME, null, a_class_name_of_16, 10, 0, 0, -1, 1, 1, 0\n"),
        landstal, {"v:2:field-too-long"});
    // The game name's 8 bytes are followed by 2 bytes of padding; from 10 characters on the name runs over the
    // vehicle's type, and from 32 over the buffer it is read into.
    row("game name of 7", Cars(Vehicle("400", "car", "LANDSTAL", "LANDSTA, null, c, 10, 0, 0, -1, 1, 1, 0")), landstal,
        {});
    row("game name of 8", Cars(Vehicle("400", "car", "LANDSTAL", "LANDSTAL, null, c, 10, 0, 0, -1, 1, 1, 0")), landstal,
        {"v:2:game-name-in-padding"});
    row("game name of 9", Cars(Vehicle("400", "car", "LANDSTAL", "LANDSTALX, null, c, 10, 0, 0, -1, 1, 1, 0")),
        landstal, {"v:2:game-name-in-padding"});
    row("game-name-too-long", Cars(Vehicle("400", "car", "LANDSTAL", "LANDSTALXY, null, c, 10, 0, 0, -1, 1, 1, 0")),
        landstal, {"v:2:game-name-too-long"});
    row("game name of 32",
        Cars(Vehicle("400", "car", "LANDSTAL", std::string(32, 'N') + ", null, c, 10, 0, 0, -1, 1, 1, 0")), landstal,
        {"v:2:field-too-long"});
    row("missing-fields", Cars(Vehicle("400", "plane", "RUSTLER", "NAME, null, c, 10, 0, 0")),
        Car("RUSTLER") + "$ RUSTLER " + kFlying + "\n", {"v:2:missing-fields"});
    // The loader sets the upgrade class to -1 before it reads: a record may stop after field 14.
    row("field 15 left out", Cars(Vehicle("400", "car", "LANDSTAL", "NAME, null, c, 10, 0, 0, -1, 0.7, 0.7")), landstal,
        {});
    row("field 14 left out", Cars(Vehicle("400", "car", "LANDSTAL", "NAME, null, c, 10, 0, 0, -1, 0.7")), landstal,
        {"v:2:missing-fields"});
    // Boats and trains read no fields after the eleventh that matter.
    row("boats stop at field 11", Cars(Vehicle("400", "boat", "PREDATOR", "NAME, null, c, 10, 0, 0")),
        Car("PREDATOR") + "% PREDATOR " + kBoat + "\n", {});
    row("whole steering angle", Cars(Vehicle("400", "bmx", "BMX", "NAME, bmx, c, 10, 0, 0, 35, 0.7, 0.7, 0")),
        Car("BMX") + "! BMX " + kBike + "\n", {});
    row("bike-steering-angle", Cars(Vehicle("400", "bmx", "BMX", "NAME, bmx, c, 10, 0, 0, 35.5, 0.7, 0")),
        Car("BMX") + "! BMX " + kBike + "\n", {"v:2:bike-steering-angle"});
    row("number-misread", Cars(Vehicle("400", "car", "LANDSTAL", "NAME, null, c, 10, 0, 0, -1, 0.7, 0.7, 1.5")),
        landstal, {"v:2:number-misread"});
    // A decimal comma in a wheel scale parts it into two fields where the record puts blanks between its fields (the
    // fields it shifts are not told again); in a record without them the comma is a separator like the others.
    row("wheel-scale-comma", Cars(Vehicle("400", "car", "LANDSTAL", "NAME, null, c, 10, 0, 0, -1, 0.7, 1,0, 0")),
        landstal, {"v:2:wheel-scale-comma"});
    row("front wheel scale", Cars(Vehicle("400", "car", "LANDSTAL", "NAME, null, c, 10, 0, 0, -1, 1,0, 0.7, 0")),
        landstal, {"v:2:wheel-scale-comma"});
    row("commas without blanks", Cars("400,m,t,car,LANDSTAL,N,null,c,10,0,0,-1,1,0,0\n"), landstal, {});
    row("boats use no wheel scale",
        Cars(Vehicle("400", "boat", "PREDATOR", "NAME, null, c, 10, 0, 0, -1, 0.7, 1,0, 0")),
        Car("PREDATOR") + "% PREDATOR " + kBoat + "\n", {});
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
    // The feed after a line of exactly 511 bytes is an empty line, which vehicles.ide skips.
    row("a line of 511 bytes in vehicles.ide", Cars(Vehicle("400", "car", "LANDSTAL") + std::string(511, '#') + "\n"),
        landstal, {});
    // ";" is not a comment in vehicles.ide; "#" and empty lines are, and lines outside the section are not read.
    row("comments and sections", "objs\n1, x\nend\n# c\n\ncars\n; no\n" + Vehicle("400", "car", "LANDSTAL") + "end\n",
        landstal, {"v:7:missing-fields"});
    // handling.cfg
    row("empty-line", {}, landstal + " \t\r\n" + Car("BRAVURA"), {"h:2:empty-line"});
    row("line-of-511-bytes", {}, landstal + std::string(510, ';') + "\r\n" + Car("BRAVURA"), {"h:2:line-of-511-bytes"});
    row("line of 1022 bytes", {}, std::string(1022, ';') + "\n", {"h:1:line-too-long", "h:1:line-of-511-bytes"});
    row("a line of 511 bytes at the end of the file", {}, landstal + std::string(511, ';'), {});
    row("hash-comment", {}, landstal + "# LANDSTAL, made up 1 2 3\r\n", {"h:2:hash-comment"});
    // ";the end" ends the reading only where no line feed is read with it; a line that reads it with its feed is
    // told, and the lines after it are checked as the game reads them.
    row("end-marker-ignored in LF", {}, lf(landstal + ";the end\r\nNEWCAR 1 2\r\n"),
        {"h:2:end-marker-ignored", "h:3:missing-values", "h:3:unknown-handling-name"});
    row("end-marker-ignored in CR LF", {}, landstal + ";the end\r\n" + Car("NEWCAR"),
        {"h:2:end-marker-ignored", "h:3:unknown-handling-name"});
    row("end marker with nothing after it", {}, landstal + ";the end\r\n; the rest\r\n", {});
    row("end-of-reading before a NUL", {}, landstal + ";the end\0\r\nNEWCAR 1 2\r\n\r\n"s, {"h:2:end-of-reading"});
    row("end-of-reading at the last line", {}, landstal + ";the end", {});
    row("lines after the end are not read", Cars(Vehicle("400", "car", "BRAVURA")),
        landstal + ";the end\0\r\n"s + Car("BRAVURA"), {"v:2:no-handling-line", "h:2:end-of-reading"});
    row("unknown-handling-name", {}, Car("NEWCAR"), {"h:1:unknown-handling-name"});
    row("handling-name-prefix", {}, Car("BFINJECTION"), {"h:1:handling-name-prefix"});
    // A special line's name is matched by its beginning too.
    row("prefixed bike line", Cars(Vehicle("400", "bike", "MOPED")), Car("MOPED") + "! MOPEDPIZ " + kBike + "\n",
        {"h:2:handling-name-prefix"});
    row("prefixed flying line", {}, "$ HYDRAB " + kFlying + "\n", {"h:1:handling-name-prefix"});
    row("prefixed lines with a limit adjuster", {}, "$ HYDRAB " + kFlying + "\n", {}, true);
    row("duplicate-handling-name", {}, landstal + "; between\n" + landstal, {"h:3:duplicate-handling-name"});
    row("missing-values", {}, "LANDSTAL 1 2 3\n", {"h:1:missing-values"});
    row("extra-values", {}, "% PREDATOR " + kBoat + " 1\n", {"h:1:extra-values"});
    row("value-misread", {}, Car("LANDSTAL", 4, "0.1s"), {"h:1:value-misread"});
    row("integer read from a decimal", {}, Car("LANDSTAL", 12, "5.5"), {"h:1:value-misread"});
    // atoi reads 1.0 and 0.0 as written.
    row("ABS 1.0", {}, Car("LANDSTAL", 20, "1.0"), {});
    row("ABS 0.0", {}, Car("LANDSTAL", 20, "0.0"), {});
    row("price 19000.0", {}, Car("LANDSTAL", 31, "19000.0"), {});
    row("price 19000.5", {}, Car("LANDSTAL", 31, "19000.5"), {"h:1:value-misread"});
    row("price with an exponent", {}, Car("LANDSTAL", 31, "1e3"), {"h:1:value-misread"});
    row("price too large for 32 bits", {}, Car("LANDSTAL", 31, "99999999999"), {"h:1:value-misread"});
    row("decimal-comma", {}, Car("LANDSTAL", 4, "2,5"), {"h:1:decimal-comma"});
    row("drive-engine-letter", {}, Car("LANDSTAL", 17, "p"), {"h:1:drive-engine-letter"});
    // A number where the drive letter belongs is a value shifted here, even one the game reads as 4.
    row("four-wheel drive", {}, Car("LANDSTAL", 16, "4"), {});
    row("a number for the drive", {}, Car("LANDSTAL", 16, "165.0"), {"h:1:drive-engine-letter"});
    row("a number read as four-wheel drive", {}, Car("LANDSTAL", 16, "45.0"), {"h:1:drive-engine-letter"});
    row("bad-flag-word", {}, Car("LANDSTAL", 33, "104000010"), {"h:1:bad-flag-word"});
    row("flag word with a letter", {}, Car("LANDSTAL", 32, "4000z001"), {"h:1:bad-flag-word"});
    row("flag word with 0x", {}, Car("LANDSTAL", 32, "0x40002004"), {});
    row("nine digits, the first 0", {}, Car("LANDSTAL", 32, "040002004"), {});
    // Percent submerged is read with atoi: 75.0 is 75, 0.5 is 0.
    row("zero-percent-submerged", {}, Car("LANDSTAL", 8, "0.0"), {"h:1:zero-percent-submerged"});
    row("percent submerged 0.5", {}, Car("LANDSTAL", 8, "0.5"), {"h:1:zero-percent-submerged"});
    row("percent submerged 75.0", {}, Car("LANDSTAL", 8, "75.0"), {});
    row("percent submerged 75.5", {}, Car("LANDSTAL", 8, "75.5"), {"h:1:value-misread"});
    // The gears are read with atoi too, and divided by.
    row("zero-gear-count", {}, Car("LANDSTAL", 12, "0"), {"h:1:zero-gear-count"});
    row("gear count 0.5", {}, Car("LANDSTAL", 12, "0.5"), {"h:1:zero-gear-count"});
    row("light-type-range", {}, Car("LANDSTAL", 34, "40"), {"h:1:light-type-range"});
    row("rear lights 4", {}, Car("LANDSTAL", 35, "4"), {"h:1:light-type-range"});
    row("rear lights 3", {}, Car("LANDSTAL", 35, "3"), {});
    row("front lights 40.5", {}, Car("LANDSTAL", 34, "40.5"), {"h:1:value-misread", "h:1:light-type-range"});
    // A comment glued to a value the game reads as written is harmless; to one it misreads, it changes nothing.
    row("glued-comment", {}, Car("LANDSTAL", 36, "7;dis"), {"h:1:glued-comment"});
    row("a flag word with a glued comment", {}, Car("LANDSTAL", 32, "0;-------"), {"h:1:glued-comment"});
    row("a special value with a glued comment", {}, "! BIKE 0.26;x" + kBike.substr(4) + "\n", {"h:1:glued-comment"});
    row("a glued comment on a misread value", {}, Car("LANDSTAL", 4, "0.1s;x"), {"h:1:value-misread"});
    row("a glued comment on percent submerged 0", {}, Car("LANDSTAL", 8, "0;x"), {"h:1:zero-percent-submerged"});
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
    QCOMPARE(FoundIn(v, h, adjusted), expected);
    // A context prepared for both ways of checking tells the same as one prepared for this one.
    TCheckOptions options;
    options.AdjustedLimits = adjusted;
    const auto given = [](const std::string &text) -> std::optional<std::string_view> {
        return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
    };
    std::vector<TFinding> both;
    TCheckContext(given(v), given(h)).Check(options, [&](const TFinding &f) { both.push_back(f); });
    QCOMPARE(Found(both), expected);
}

void TestChecker::messages_data()
{
    QTest::addColumn<QString>("vehicles");
    QTest::addColumn<QString>("handling");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");

    const std::string landstal = Car("LANDSTAL");
    const auto row = [](const char *name, const std::string &v, const std::string &h, const char *code,
                        const char *text) { QTest::newRow(name) << Path(v) << Path(h) << code << text; };
    using namespace std::string_literals;

    row("1 значение", {}, "LANDSTAL 1\n", "missing-values", "В строке машины 1 значение вместо 35");
    row("2 значения", {}, "LANDSTAL 1 2\n", "missing-values", "В строке машины 2 значения вместо 35");
    row("5 значений", {}, "LANDSTAL 1 2 3 4 5\n", "missing-values", "В строке машины 5 значений вместо 35");
    row("в строке данных лодки", {}, "% PREDATOR 1\n", "missing-values",
        "В строке данных лодки («%») 1 значение вместо 14");
    row("лишние значения", {}, "% PREDATOR " + kBoat + " 1\n", "extra-values",
        "В строке данных лодки («%») 15 значений вместо 14: лишние значения в конце строки игра не читает");
    row("24 байта", Cars("400, m, a_txd_name_of_24_bytes__, car, LANDSTAL, N, null, c, 10, 0, 0, -1, 1, 1, 0\n"),
        landstal, "field-too-long", "длиной 24 байта не помещается в буфер игры на 24 байта");
    row("31 символа",
        Cars(Vehicle("400", "car", "LANDSTAL", std::string(32, 'N') + ", null, c, 10, 0, 0, -1, 1, 1, 0")), landstal,
        "field-too-long", "длиной 32 байта не помещается в буфер игры на 32 байта");
    row("до 31 символа",
        Cars(Vehicle("400", "car", "LANDSTAL", std::string(32, 'N') + ", null, c, 10, 0, 0, -1, 1, 1, 0")), landstal,
        "field-too-long", "Сократите поле до 31 символа");
    row("до 23 символов",
        Cars("400, model_name_of_26_bytes____, t, car, LANDSTAL, N, null, c, 10, 0, 0, -1, 1, 1, 0\n"), landstal,
        "field-too-long",
        "длиной 26 байт не помещается в буфер игры на 24 байта: игра пишет его за конец буфера и портит соседнюю "
        "память. Сократите поле до 23 символов");
    row("обе машины", Cars(Vehicle("400", "car", "LANDSTAL") + Vehicle("401", "car", "LANDSTAL")), landstal,
        "shared-handling", "её правка меняет обе машины");
    row("все 3 машины",
        Cars(Vehicle("400", "car", "LANDSTAL") + Vehicle("401", "car", "LANDSTAL") + Vehicle("402", "car", "LANDSTAL")),
        landstal, "shared-handling", "её правка меняет все 3 машины");
    std::string five;
    for (int id = 400; id < 405; ++id)
        five += Vehicle(std::to_string(id), "car", "LANDSTAL");
    row("все 5 машин", Cars(five), landstal, "shared-handling", "её правка меняет все 5 машин");
    row("слоты для машин", Cars(Vehicle("612", "car", "LANDSTAL")), landstal, "id-out-of-range", "212 слотов");
    row("слоты особых данных", {}, "! LANDSTAL " + kBike + "\n", "special-data-slot",
        "не входит в слоты игры для мотоциклов (BIKE–FREEWAY)");
    // Fields are numbered alike on every line: field 1 is the name.
    row("field of a car line", {}, Car("LANDSTAL", 4, "0.1s"), "value-misread",
        "Значение поля 4 (сопротивление воздуха) «0.1s» игра читает как 0.1");
    row("field of a bike line", {}, "! BIKE 0.26 0.1x" + kBike.substr(9) + "\n", "value-misread",
        "Значение поля 3 (сила наклона вперёд) «0.1x» игра читает как 0.1");
    row("integer field", {}, Car("LANDSTAL", 12, "5.5"), "value-misread",
        "Значение поля 12 (число передач) «5.5» игра читает как 5: это поле она читает как целое число");
    row("nine-digit flag word", {}, Car("LANDSTAL", 33, "104000010"), "bad-flag-word",
        "шестнадцатеричное число в 32 бита: в него помещаются только 8 цифр, поэтому игра оставляет последние 8 "
        "(«04000010») и теряет 1 старшую цифру («1»)");
    row("ten-digit flag word", {}, Car("LANDSTAL", 33, "1204000010"), "bad-flag-word",
        "и теряет 2 старшие цифры («12»)");
    row("a flag word with a glued comment", {}, Car("LANDSTAL", 32, "0;-------"), "glued-comment",
        "Значение поля 32 (флаги модели) «0;-------» склеено с комментарием «;-------»: игра читает значение как 0, а "
        "комментарий отбрасывает");
    row("a number for the drive", {}, Car("LANDSTAL", 16, "165.0"), "drive-engine-letter",
        "Здесь стоит число, а не буква: похоже, значения строки сдвинуты");
    row("a lower-case drive letter", {}, Car("LANDSTAL", 16, "f"), "drive-engine-letter",
        "поэтому читает здесь не то, что написано. Запишите «F»");
    row("light-type-range", {}, Car("LANDSTAL", 34, "40"), "light-type-range",
        "Передние фары «40»: игра знает только виды фар от 0 до 3 (Long, Small, Big, Tall), а 40 не означает ни "
        "одного");
    row("zero-gear-count", {}, Car("LANDSTAL", 12, "0.5"), "zero-gear-count",
        "Число передач «0.5» игра читает как целое число");
    row("duplicate-model",
        Cars(Vehicle("400", "car", "LANDSTAL") + "401, M400, txd, car, BRAVURA, N, null, c, 10, 0, 0, -1, 1, 1, 0\n"),
        landstal + Car("BRAVURA"), "duplicate-model", "Модель «M400» уже есть у машины с ID 400 в строке 2");
    row("wheel-scale-comma", Cars(Vehicle("400", "car", "LANDSTAL", "NAME, null, c, 10, 0, 0, -1, 0.7, 1,05, 0")),
        landstal, "wheel-scale-comma",
        "В поле «масштаб задних колёс» («1,05») стоит десятичная запятая: запятая для игры — разделитель, поэтому в "
        "это поле она берёт 1, а «05» читает как следующее поле, и все дальнейшие поля записи сдвигаются. Пишите "
        "дробную часть через точку: «1.05»");
    row("не входит в 210 имён", Cars(Vehicle("400", "car", "LANDSTAL2")), landstal, "unknown-handling-id",
        "Handling ID «LANDSTAL2» не входит в 210 имён, которые знает игра");
    row("записывает за пределы своей таблицы", {}, "! LANDSTAL " + kBike + "\n", "special-data-slot",
        "игра записывает эти данные за пределы своей таблицы и портит память");
    row("end-marker-ignored", {}, landstal + ";the end\n" + Car("BRAVURA"), "end-marker-ignored",
        "На этой строке «;the end» игра чтение не заканчивает");
    // The CR is named only where the line has one.
    row("511 bytes with a CR", {}, landstal + std::string(510, ';') + "\r\n" + Car("BRAVURA"), "line-of-511-bytes",
        "Строка длиной ровно 511 байт (считая CR перед переводом строки): игра");
    row("511 bytes without a CR", {}, landstal + std::string(511, ';') + "\n" + Car("BRAVURA"), "line-of-511-bytes",
        "Строка длиной ровно 511 байт: игра");
    row("первый знак", {}, Car("LANDSTAL", 16, "5"), "drive-engine-letter", "смотрит только на первый знак");
    row("only ; starts a comment", {}, "# note\n", "hash-comment", "в handling.cfg комментарий начинает только «;»");
    row("percent submerged 0.5", {}, Car("LANDSTAL", 8, "0.5"), "zero-percent-submerged",
        "Процент погружения «0.5» игра читает как целое число");
    row("строку после", {}, landstal + ";the end\0\r\n\r\n"s, "end-of-reading", "не читает 1 строку после неё");
    row("строки после", {}, landstal + ";the end\0\r\n\r\n\r\n"s, "end-of-reading", "не читает 2 строки после неё");
    row("строк после", {}, landstal + ";the end\0\r\n\r\n\r\n\r\n\r\n\r\n"s, "end-of-reading",
        "не читает 5 строк после неё");
    row("длиной 600 байт", {}, std::string(600, ';') + "\n", "line-too-long", "Строка длиной 600 байт");
    // 8 bytes of name, the zero after it, then the padding: one byte of it for 8 characters, both for 9.
    row("игровое имя длиной 8 символов",
        Cars(Vehicle("400", "car", "LANDSTAL", "LANDSTAL, null, c, 10, 0, 0, -1, 1, 1, 0")), landstal,
        "game-name-in-padding",
        "Игровое имя «LANDSTAL» длиной 8 символов: под имя у игры 8 байт вместе с завершающим нулём, и это имя с нулём "
        "занимает ещё 1 байт выравнивания за ними");
    row("игровое имя длиной 9 символов",
        Cars(Vehicle("400", "car", "LANDSTAL", "LANDSTALX, null, c, 10, 0, 0, -1, 1, 1, 0")), landstal,
        "game-name-in-padding",
        "Игровое имя «LANDSTALX» длиной 9 символов: под имя у игры 8 байт вместе с "
        "завершающим нулём, и это имя с нулём занимает ещё 2 байта выравнивания");
}

void TestChecker::messages()
{
    QFETCH(QString, vehicles);
    QFETCH(QString, handling);
    QFETCH(QString, code);
    QFETCH(QString, text);
    const std::string v = vehicles.toStdString();
    const std::string h = handling.toStdString();
    const auto given = [](const std::string &bytes) -> std::optional<std::string_view> {
        return bytes.empty() ? std::nullopt : std::optional<std::string_view>(bytes);
    };
    const QString message = MessageOf(CheckGameFiles(given(v), given(h)), code);
    QVERIFY2(message.contains(text), qPrintable(message));
}

void TestChecker::entries()
{
    // Each finding names the line's kind and the entry it belongs to, for the editor to show and to jump to.
    const std::string v = Cars(Vehicle("612", "car", "LANDSTAL") + "x 2\n") + std::string(520, '#') + "\n";
    const std::string h = Car("NEWCAR") + "! LANDSTAL " + kBike + "\n$ LANDSTAL\n%\tLANDSTAL 1\n^ 30\n\r\n";
    QStringList got;
    for (const TFinding &f : CheckGameFiles(v, h)) {
        got << QStringLiteral("%1 %2 %3%4 %5")
                   .arg(f.Line)
                   .arg(QString::fromStdString(std::string(KindKey(f.Kind))))
                   .arg(f.HasId ? QString::number(f.Id) + " " : QString())
                   .arg(QString::fromStdString(f.Name))
                   .arg(Path(std::string(CatalogueEntry(f.Check).Code)));
    }
    QCOMPARE(got,
             QStringList({"2 vehicle 612 m612 id-out-of-range", "2 vehicle 612 m612 no-handling-line",
                          "3 vehicle  missing-fields", "5 other  line-too-long", "1 car NEWCAR unknown-handling-name",
                          "2 bike LANDSTAL special-data-slot", "3 flying LANDSTAL missing-values",
                          "3 flying LANDSTAL special-data-slot", "4 boat LANDSTAL missing-values",
                          "4 boat LANDSTAL special-data-slot", "5 anim-group  missing-values",
                          "5 anim-group  anim-group-range", "6 other  empty-line"}));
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

    // The editor asks line by line (an entry's findings, the page's jump): the same findings, messages and entries.
    const TCheckContext context(View(vehicles), View(handling));
    std::vector<TFinding> byLine;
    for (const TCheckedFile file : {TCheckedFile::Vehicles, TCheckedFile::Handling}) {
        const int lines = int(QByteArray(file == TCheckedFile::Vehicles ? vehicles : handling).count('\n')) + 1;
        for (int line = 1; line <= lines + 1; ++line) {
            for (TFinding &f : context.LineFindings(file, line, {}))
                byLine.push_back(std::move(f));
        }
    }
    QCOMPARE(byLine.size(), findings.size());
    for (size_t i = 0; i < findings.size(); ++i) {
        QCOMPARE(Found({byLine[i]}), Found({findings[i]}));
        QCOMPARE(FindingMessage(byLine[i]), FindingMessage(findings[i]));
        QCOMPARE(byLine[i].Kind, findings[i].Kind);
        QCOMPARE(byLine[i].Name, findings[i].Name);
        QCOMPARE(byLine[i].LineText, findings[i].LineText);
    }
}

void TestChecker::demoIsClean()
{
    const QByteArray vehicles = ReadAll(QStringLiteral(TARROWBY_DEMO_DIR "/data/vehicles.ide"));
    const QByteArray handling = ReadAll(QStringLiteral(TARROWBY_DEMO_DIR "/data/handling.cfg"));
    QCOMPARE(Found(CheckGameFiles(View(vehicles), View(handling))), QStringList());
    QVERIFY(!TCheckContext(View(vehicles), View(handling)).BeyondUnmodifiedTables());
}

void TestChecker::beyondUnmodifiedTables_data()
{
    QTest::addColumn<QString>("vehicles");
    QTest::addColumn<QString>("handling");
    QTest::addColumn<bool>("beyond");

    const std::string landstal = Car("LANDSTAL");
    QTest::newRow("the game's own tables") << Path(Cars(Vehicle("611", "car", "LANDSTAL"))) << Path(landstal) << false;
    QTest::newRow("an ID above 611") << Path(Cars(Vehicle("612", "car", "LANDSTAL"))) << Path(landstal) << true;
    QTest::newRow("a new handling ID with its own car line")
        << Path(Cars(Vehicle("400", "car", "NEWCAR"))) << Path(landstal + Car("NEWCAR")) << true;
    // A new name with no car line is a mistake rather than a table made larger; so is a car line nobody uses.
    QTest::newRow("a new handling ID without a car line")
        << Path(Cars(Vehicle("400", "car", "NEWCAR"))) << Path(landstal) << false;
    QTest::newRow("a car line nobody uses")
        << Path(Cars(Vehicle("400", "car", "LANDSTAL"))) << Path(landstal + Car("NEWCAR")) << false;
    QTest::newRow("handling.cfg alone, a new name") << QString() << Path(Car("NEWCAR")) << true;
    QTest::newRow("handling.cfg alone, a prefixed name") << QString() << Path(Car("LANDSTAL2")) << false;
    QTest::newRow("vehicles.ide alone") << Path(Cars(Vehicle("400", "car", "NEWCAR"))) << QString() << false;
}

void TestChecker::beyondUnmodifiedTables()
{
    QFETCH(QString, vehicles);
    QFETCH(QString, handling);
    QFETCH(bool, beyond);
    const std::string v = vehicles.toStdString();
    const std::string h = handling.toStdString();
    const auto given = [](const std::string &text) -> std::optional<std::string_view> {
        return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
    };
    QCOMPARE(TCheckContext(given(v), given(h)).BeyondUnmodifiedTables(), beyond);
}

void TestChecker::entryFindings()
{
    const std::string v = Cars(Vehicle("400", "bike", "BIKE") + Vehicle("401", "car", "LANDSTAL") +
                               Vehicle("400", "car", "LANDSTAL", "LANDSTALXY, null, c, 10, 0, 0, -1, 1, 1, 0"));
    const std::string h = Car("BIKE", 4, "0.1s") + Car("LANDSTAL") + "; a comment\r\n! BIKE 1 2\r\n" + Car("BIKE");
    const TCheckContext context(v, h);
    // A vehicle: every record with its ID, in line order.
    QCOMPARE(Found(context.VehicleFindings(400, {})),
             QStringList({"v:4:duplicate-id", "v:4:game-name-too-long", "v:4:shared-handling"}));
    QCOMPARE(Found(context.VehicleFindings(401, {})), QStringList());
    QCOMPARE(Found(context.VehicleFindings(999, {})), QStringList());
    // A handling entry: its car lines and its special lines.
    QCOMPARE(Found(context.HandlingFindings("BIKE", {})),
             QStringList({"h:1:value-misread", "h:4:missing-values", "h:5:duplicate-handling-name"}));
    QCOMPARE(Found(context.HandlingFindings("NONE", {})), QStringList());
    // One line; a line the file does not have.
    QCOMPARE(Found(context.LineFindings(TCheckedFile::Handling, 3, {})), QStringList());
    QCOMPARE(Found(context.LineFindings(TCheckedFile::Handling, 4, {})), QStringList({"h:4:missing-values"}));
    QCOMPARE(Found(context.LineFindings(TCheckedFile::Vehicles, 99, {})), QStringList());
    QCOMPARE(Found(context.LineFindings(TCheckedFile::Vehicles, 0, {})), QStringList());
    // A vehicle file alone has no handling look-ups; findings point into the bytes given.
    const TCheckContext alone(v, std::nullopt);
    QCOMPARE(Found(alone.HandlingFindings("BIKE", {})), QStringList());
    const std::vector<TFinding> own = alone.VehicleFindings(400, {});
    QVERIFY(!own.empty());
    QVERIFY(own.front().LineText.data() >= v.data() && own.front().LineText.data() < v.data() + v.size());
}

void TestChecker::newErrors_data()
{
    QTest::addColumn<QString>("vehicles");
    QTest::addColumn<QString>("handling");
    // "v:LINE:TEXT" or "h:LINE:TEXT", each a changed line.
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<bool>("adjusted");
    QTest::addColumn<QStringList>("expected");

    const std::string v =
        Cars(Vehicle("400", "car", "LANDSTAL") + Vehicle("401", "car", "BRAVURA") + Vehicle("402", "bike", "BIKE"));
    const std::string h =
        Car("LANDSTAL") + Car("BRAVURA") + "; a comment\r\n" + Car("BIKE") + "! BIKE " + kBike + "\r\n";
    const auto record = [](const std::string &id, const std::string &type, const std::string &handling,
                           const std::string &rest = "NAME, null, richfamily, 10, 0, 0, -1, 0.7, 0.7, 0") {
        std::string line = Vehicle(id, type, handling, rest);
        return line.substr(0, line.size() - 2);
    };
    const auto row = [&](const char *name, QStringList changes, QStringList expected, bool adjusted = false,
                         const std::string &vehicles = {}, const std::string &handling = {}) {
        QTest::newRow(name) << Path(vehicles.empty() ? v : vehicles) << Path(handling.empty() ? h : handling) << changes
                            << adjusted << expected;
    };

    row("nothing changed", {"v:3:" + Path(record("401", "car", "BRAVURA"))}, {});
    row("a new duplicate ID", {"v:3:" + Path(record("400", "car", "BRAVURA"))}, {"v:3:duplicate-id"});
    // The change makes line 2 the first record of 401: the error is the later line's.
    row("a duplicate on another line", {"v:2:" + Path(record("401", "car", "LANDSTAL"))}, {"v:3:duplicate-id"});
    row("two changes meet",
        {"v:2:" + Path(record("450", "car", "LANDSTAL")), "v:3:" + Path(record("450", "car", "BRAVURA"))},
        {"v:3:duplicate-id"});
    const std::string twice = Cars(Vehicle("400", "car", "LANDSTAL") + Vehicle("400", "car", "BRAVURA"));
    // A model another record has, ASCII case aside, on the changed line; or taken by the changed line from a later
    // record, which then has the error.
    row("a new duplicate model",
        {"v:3:401, M400, txd, car, BRAVURA, NAME, null, richfamily, 10, 0, 0, -1, 0.7, 0.7, 0"},
        {"v:3:duplicate-model"});
    row("a model taken from a later line",
        {"v:2:400, m402, txd, car, LANDSTAL, NAME, null, richfamily, 10, 0, 0, -1, 0.7, 0.7, 0"},
        {"v:4:duplicate-model"});
    row("a model given up", {"v:2:400, other, txd, car, LANDSTAL, NAME, null, richfamily, 10, 0, 0, -1, 0.7, 0.7, 0"},
        {}, false,
        Cars(Vehicle("400", "car", "LANDSTAL") + "401, m400, txd, car, BRAVURA, N, null, c, 10, 0, 0, -1, 1, 1, 0\n" +
             Vehicle("402", "bike", "BIKE")));
    // A record with the first's ID draws no duplicate model; once the first gives the model up, the next one with
    // the model is the first, and that record's ID is another.
    row("a model given up by the first record",
        {"v:2:400, other, txd, car, LANDSTAL, NAME, null, richfamily, 10, 0, 0, -1, 0.7, 0.7, 0"},
        {"v:4:duplicate-model"}, false,
        Cars(Vehicle("400", "car", "LANDSTAL") + "401, m400, txd, car, BRAVURA, N, null, c, 10, 0, 0, -1, 1, 1, 0\n" +
             Vehicle("400", "bike", "BIKE")));
    row("an error the line had",
        {"v:3:" + Path(record("400", "car", "BRAVURA", "OTHER, null, c, 10, 0, 0, -1, 1, 1, 0"))}, {}, false, twice);
    row("the duplicate it leaves", {"v:2:" + Path(record("401", "car", "LANDSTAL"))}, {}, false,
        Cars(Vehicle("400", "car", "LANDSTAL") + Vehicle("400", "car", "BRAVURA") + Vehicle("400", "car", "BIKE")));
    row("a warning never asks",
        {"v:2:" + Path(record("400", "car", "LANDSTAL", "LANDSTAL, null, c, 10, 0, 0, -1, 1, 1, 0"))}, {});
    row("a note never asks", {"v:3:" + Path(record("401", "car", "LANDSTAL"))}, {});
    row("an unknown handling ID", {"v:2:" + Path(record("400", "car", "LANDSTAL2"))}, {"v:2:unknown-handling-id"});
    row("no car line for the new handling ID", {"v:2:" + Path(record("400", "car", "BUFFALO"))},
        {"v:2:no-handling-line"});
    row("a blank inside a field",
        {"v:2:" + Path(record("400", "car", "LANDSTAL", "LAND STAL, null, c, 10, 0, 0, -1, 1, 1, 0"))},
        {"v:2:missing-fields"});
    row("an ID out of range", {"v:2:" + Path(record("612", "car", "LANDSTAL"))}, {"v:2:id-out-of-range"});
    row("an ID out of range with a limit adjuster", {"v:2:" + Path(record("612", "car", "LANDSTAL"))}, {}, true);
    // handling.cfg: the line itself, and the vehicles that lose what it gave them.
    row("a car line renamed", {"h:1:" + Path(Car("NEWCAR").substr(0, Car("NEWCAR").size() - 2))},
        {"v:2:no-handling-line", "h:1:unknown-handling-name"});
    row("a car line renamed with a limit adjuster", {"h:1:" + Path(Car("NEWCAR").substr(0, Car("NEWCAR").size() - 2))},
        {"v:2:no-handling-line"}, true);
    row("a special line made a comment", {"h:5:; gone"}, {"v:4:missing-special-data"});
    row("a comment made empty", {"h:3:"}, {"h:3:empty-line"});
    row("a comment made a # line", {"h:3:# note"}, {"h:3:hash-comment"});
    const std::string warned = Car("LANDSTAL", 4, "0.1s");
    row("a value made a warning", {"h:1:" + Path(warned.substr(0, warned.size() - 2))}, {});
    // Where the reading starts or stops moves: both files are checked again.
    row("the reading ends early", {"h:3:" + QString::fromLatin1(";the end\0", 9)},
        {"v:4:no-handling-line", "v:4:missing-special-data"});
    row("the section ends early", {"v:2:end"}, {});
    row("a line longer than the game reads", {"h:3:" + QString(600, ';')}, {"h:3:line-too-long"});
}

void TestChecker::newErrors()
{
    QFETCH(QString, vehicles);
    QFETCH(QString, handling);
    QFETCH(QStringList, changes);
    QFETCH(bool, adjusted);
    QFETCH(QStringList, expected);
    const std::string v = vehicles.toStdString();
    const std::string h = handling.toStdString();
    const TCheckContext context(v, h);
    std::vector<std::string> texts;
    texts.reserve(size_t(changes.size()));
    std::vector<TLineChange> list;
    for (const QString &change : changes) {
        const QStringList parts = change.split(':');
        TLineChange c;
        c.File = parts[0] == "v" ? TCheckedFile::Vehicles : TCheckedFile::Handling;
        c.Line = parts[1].toInt();
        const std::string &bytes = c.File == TCheckedFile::Vehicles ? v : h;
        size_t start = 0;
        for (int n = 1; n < c.Line; ++n)
            start = bytes.find('\n', start) + 1;
        std::string_view old(bytes.data() + start, bytes.find('\n', start) - start);
        if (old.ends_with('\r'))
            old.remove_suffix(1);
        c.OldText = old;
        texts.push_back(change.section(':', 2).toStdString());
        c.NewText = texts.back();
        list.push_back(c);
    }
    TCheckOptions options;
    options.AdjustedLimits = adjusted;
    const std::vector<TFinding> found = context.NewErrors(list, options);
    QCOMPARE(Found(found), expected);
    // Errors only; a changed line's findings show its new text.
    for (const TFinding &f : found) {
        QCOMPARE(CatalogueEntry(f.Check).Severity, TSeverity::Error);
        for (const TLineChange &c : list) {
            if (c.File == f.File && c.Line == f.Line)
                QCOMPARE(f.LineText, c.NewText);
        }
    }
}

void TestChecker::summaryRemarks_data()
{
    QTest::addColumn<bool>("adjusted");
    QTest::addColumn<int>("fromFixedTables");
    QTest::addColumn<QString>("vehicles");
    QTest::addColumn<QString>("handling");
    QTest::addColumn<QStringList>("remarks");

    const QString hint =
        QStringLiteral(" от таблиц оригинальной игры (ID 400–611, 210 имён handling, слоты особых данных); "
                       "если в игре стоит расширитель лимитов, запустите проверку с "
                       "--adjusted-limits.");
    const QString adjusted = QStringLiteral("Проверено как для игры с расширителем лимитов.");
    QTest::newRow("nothing to say") << false << 0 << "v.ide"
                                    << "h.cfg" << QStringList();
    QTest::newRow("1 находка") << false << 1 << "v.ide"
                               << "h.cfg" << QStringList{"1 находка зависит" + hint};
    QTest::newRow("2 находки") << false << 2 << "v.ide"
                               << "h.cfg" << QStringList{"2 находки зависят" + hint};
    QTest::newRow("189 находок") << false << 189 << "v.ide"
                                 << "h.cfg" << QStringList{"189 находок зависят" + hint};
    // Checked as for a limit adjuster, the fixed tables gave nothing: the way of checking is said instead.
    QTest::newRow("adjusted") << true << 0 << "v.ide"
                              << "h.cfg" << QStringList{adjusted};
    QTest::newRow("handling.cfg alone")
        << false << 0 << QString() << "h.cfg"
        << QStringList{"Проверен только handling.cfg: без vehicles.ide не проверено, есть ли у каждой машины её "
                       "строка машины и особые данные."};
    QTest::newRow("vehicles.ide alone, adjusted")
        << true << 0 << "v.ide" << QString()
        << QStringList{adjusted, "Проверен только vehicles.ide: без handling.cfg не проверено, есть ли у каждой "
                                 "машины её строка машины и особые данные."};
}

void TestChecker::summaryRemarks()
{
    QFETCH(bool, adjusted);
    QFETCH(int, fromFixedTables);
    QFETCH(QString, vehicles);
    QFETCH(QString, handling);
    QFETCH(QStringList, remarks);
    TCheckOptions options;
    options.AdjustedLimits = adjusted;
    QStringList got;
    for (const std::string &remark : SummaryRemarks(fromFixedTables, {vehicles, handling}, options))
        got << QString::fromStdString(remark);
    QCOMPARE(got, remarks);
}

void TestChecker::plainReport()
{
    const std::string v = Cars(Vehicle("400", "car", "LANDSTAL") + Vehicle("400", "car", "LANDSTAL"));
    // The handling finding is on line 3 too: each line names its own file.
    const std::string h = Car("LANDSTAL") + "; comment\n\xcc\xc0\xd8\xc8\xcd\xc0 1 2\n";
    const QString report = PlainReport(CheckGameFiles(v, h), {"game/data/vehicles.ide", "game/data/handling.cfg"});
    const QStringList lines = report.split('\n');
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], QStringLiteral("game/data/vehicles.ide:3: ошибка: ID 400 уже занят записью в строке 2. "
                                      "Встретив один ID дважды, игра падает при загрузке. Дайте одной из машин "
                                      "свободный ID или удалите лишнюю запись [duplicate-id]"));
    QVERIFY(lines[1].startsWith("game/data/vehicles.ide:3: замечание: "));
    QVERIFY(lines[1].endsWith(" [shared-handling]"));
    // Text from the files is windows-1251.
    QVERIFY(lines[2].startsWith("game/data/handling.cfg:3: ошибка: В строке машины 2 значения вместо 35"));
    QVERIFY2(lines[3].contains("«МАШИНА»"), qPrintable(lines[3]));
    // The summary: its remark (the unknown name), then the counts.
    QVERIFY2(lines[4].startsWith("1 находка зависит от таблиц оригинальной игры"), qPrintable(lines[4]));
    QCOMPARE(lines[5], QStringLiteral("Ошибок: 3, предупреждений: 0, замечаний: 1"));
    QCOMPARE(lines[6], QString());
}

void TestChecker::jsonReport()
{
    const std::string v = Cars(Vehicle("612", "car", "LANDSTAL"));
    const std::string h = Car("LANDSTAL", 16, "f") + "\"q\\\t\x01\r\n";
    const QByteArray json = JsonReport(CheckGameFiles(v, h), {"v.ide", "h.cfg"});
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject report = document.object();
    QCOMPARE(report["errors"].toInt(), 3);
    QCOMPARE(report["warnings"].toInt(), 1);
    QCOMPARE(report["notes"].toInt(), 0);
    const QJsonArray findings = report["findings"].toArray();
    QCOMPARE(findings.size(), 4);
    const QJsonObject first = findings[0].toObject();
    QCOMPARE(first["file"].toString(), QStringLiteral("v.ide"));
    QCOMPARE(first["line"].toInt(), 2);
    QCOMPARE(first["severity"].toString(), QStringLiteral("error"));
    QCOMPARE(first["code"].toString(), QStringLiteral("id-out-of-range"));
    QVERIFY(first["message"].toString().startsWith(QStringLiteral("ID 612 вне диапазона 400–611")));
    QCOMPARE(first["text"].toString(), QStringLiteral("612, m612, txd, car, LANDSTAL, NAME, null, richfamily, 10, "
                                                      "0, 0, -1, 0.7, 0.7, 0"));
    QCOMPARE(first["kind"].toString(), QStringLiteral("vehicle"));
    QCOMPARE(first["id"].toInt(), 612);
    QCOMPARE(first["name"].toString(), QStringLiteral("m612"));
    const QJsonObject second = findings[1].toObject();
    QCOMPARE(second["file"].toString(), QStringLiteral("h.cfg"));
    QCOMPARE(second["severity"].toString(), QStringLiteral("warning"));
    QCOMPARE(second["code"].toString(), QStringLiteral("drive-engine-letter"));
    QCOMPARE(second["kind"].toString(), QStringLiteral("car"));
    QVERIFY(!second.contains("id"));
    // Quotes, backslashes and control bytes of a line survive the trip.
    const QJsonObject last = findings[3].toObject();
    QCOMPARE(last["text"].toString(), QStringLiteral("\"q\\\t\x01"));
    // The summary's remarks: here the findings of the unmodified game's tables (the ID, the name of the last line).
    QCOMPARE(report["remarks"].toArray().size(), 1);
    QVERIFY2(report["remarks"].toArray()[0].toString().startsWith(QStringLiteral("2 находки зависят")),
             qPrintable(report["remarks"].toArray()[0].toString()));
    // No findings: empty lists.
    const QJsonDocument empty = QJsonDocument::fromJson(JsonReport({}, {"v.ide", "h.cfg"}), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(empty.object()["findings"].toArray().size(), 0);
    QCOMPARE(empty.object()["remarks"].toArray().size(), 0);
}

void TestChecker::githubReport()
{
    const std::string v = Cars(Vehicle("400", "boat", "PREDATOR") + Vehicle("401", "car", "LANDSTAL") +
                               Vehicle("402", "car", "LANDSTAL"));
    const std::string h = Car("PREDATOR") + Car("LANDSTAL", 17, "p");
    const std::string report = Report(TReportFormat::Github, CheckGameFiles(v, h),
                                      {"C:\\mods,1\\data\\vehicles.ide", "mods/data/handling.cfg"});
    const QStringList lines = QString::fromStdString(report).split('\n');
    QCOMPARE(lines.size(), 5);
    // % in the message; : and , in a property; the severities error, notice and warning.
    QVERIFY2(lines[0].startsWith("::error file=C%3A\\mods%2C1\\data\\vehicles.ide,line=2,title=missing-special-data::"
                                 "Машине типа boat нужна ещё строка «%25 PREDATOR» в handling.cfg"),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith("::notice file=C%3A\\mods%2C1\\data\\vehicles.ide,line=4,title=shared-handling::"),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith("::warning file=mods/data/handling.cfg,line=2,title=drive-engine-letter::Тип "
                                 "двигателя «p»: игра смотрит"),
             qPrintable(lines[2]));
    QVERIFY(!lines[2].contains(QRegularExpression("%(?!25)")));
    QCOMPARE(lines[3], QStringLiteral("Ошибок: 1, предупреждений: 1, замечаний: 1"));
}

QTEST_GUILESS_MAIN(TestChecker)
#include "tst_checker.moc"
