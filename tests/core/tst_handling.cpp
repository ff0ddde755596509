#include "editor/editorstate.h"
#include "editor/handling.h"
#include "editor/vehicles.h"
#include "fakecontrols.h"
#include "testutil.h"
#include "text/errors.h"
#include "text/records.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

std::string S(const QString &s) { return s.toStdString(); }

// A plain entry of 36 fields; the codec tests vary one field at a time.
const QStringList kBaseFields = {"BASE", "1000.0", "2000.0", "2.0",   "0.0",      "0.1",      "-0.1", "70",    "0.75",
                                 "0.80", "0.50",   "4",      "150.0", "20.0",     "10.0",     "R",    "P",     "7.0",
                                 "0.50", "1",      "30.0",   "1.00",  "0.10",     "0.0",      "0.30", "-0.15", "0.50",
                                 "0.0",  "0.20",   "0.60",   "9000",  "00000000", "00000000", "1",    "2",     "3"};

std::string LineWith(int field, const QString &value)
{
    QStringList fields = kBaseFields;
    fields[field - 1] = value;
    return S(fields.join(' '));
}

QStringList CheckedFlagBoxes(const FakeControls &ui)
{
    QStringList checked;
    for (int box = 2; box <= 61; ++box) {
        const std::string name = "CheckBox" + std::to_string(box);
        if (ui.Checked(name))
            checked << Q(name);
    }
    return checked;
}

QString FieldOf(const std::string &line, int field) { return Q(line).split(' ').value(field - 1); }

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestHandling : public QObject
{
    Q_OBJECT

private slots:
    // The codec.
    void converters_data();
    void converters();
    void lightsThatAreNoInteger();
    void hexDigitGroups();
    void absRule_data();
    void absRule();
    void flagWords_data();
    void flagWords();
    void showingStopsAtConversionError_data();
    void showingStopsAtConversionError();
    void encodeRebuildsLine();
    void codesOutsideTablesKept();

    // The pages, as a user runs them.
    void init();
    void loadListsAndShowsFirst();
    void showSelectedEntry();
    void dropDownRebuildsLine_data();
    void dropDownRebuildsLine();
    void saveKeepsOtherLinesByteForByte();
    void refusals_data();
    void refusals();
    void cutShortShowingIsNotWrittenBack();
    void caseTwinLineUntouched();
    void failedLoadIsTriedAgain();
    void reloadRules();
    void nothingSelected();

private:
    void ShowGeneral();
    void Pick(int index);
    QStringList Document() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    TEditorState m_state;
    FakeControls m_ui;
    QString m_handling;
};

void TestHandling::converters_data()
{
    QTest::addColumn<QString>("converter");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    const auto both = [](const char *table, const char *code, const char *text) {
        QTest::addRow("%s %s", table, code) << QString("%1ToText").arg(table) << code << text;
        QTest::addRow("%s %s back", table, code) << QString("TextTo%1").arg(table) << text << code;
    };
    both("Drive", "F", "Front");
    both("Drive", "R", "Rear");
    both("Drive", "4", "4 Wheel Drive");
    both("Engine", "P", "Petrol");
    both("Engine", "D", "Diesel");
    both("Engine", "E", "Electric");
    both("Lights", "0", "Long");
    both("Lights", "1", "Small");
    both("Lights", "2", "Big");
    both("Lights", "3", "Tall");
    // Outside the tables: exact and case-sensitive, no result.
    const auto row = [](const char *name, const char *converter, const char *input, const char *output) {
        QTest::newRow(name) << QString(converter) << QString(input) << QString(output);
    };
    row("drive f", "DriveToText", "f", "");
    row("drive front", "TextToDrive", "front", "");
    row("engine blank after", "TextToEngine", "Petrol ", "");
    row("engine G", "EngineToText", "G", "");
    row("lights 02 is 2", "LightsToText", "02", "Big");
    row("lights 4", "LightsToText", "4", "");
    row("lights -1", "LightsToText", "-1", "");
    row("lights big", "TextToLights", "big", "");
}

void TestHandling::converters()
{
    QFETCH(QString, converter);
    QFETCH(QString, input);
    const std::string in = S(input);
    std::string out;
    if (converter == "DriveToText")
        out = DriveToText(in);
    else if (converter == "TextToDrive")
        out = TextToDrive(in);
    else if (converter == "EngineToText")
        out = EngineToText(in);
    else if (converter == "TextToEngine")
        out = TextToEngine(in);
    else if (converter == "LightsToText")
        out = LightsToText(in);
    else
        out = TextToLights(in);
    QTEST(Q(out), "output");
}

void TestHandling::lightsThatAreNoInteger()
{
    QCOMPARE(ErrorOf([] { LightsToText("L"); }), "'L' неверное целочисленное значение");
    QCOMPARE(ErrorOf([] { LightsToText(""); }), "'' неверное целочисленное значение");
}

void TestHandling::hexDigitGroups()
{
    FakeControls ui;
    for (int v = 0; v < 16; ++v) {
        const std::string upper = QString::number(v, 16).toUpper().toStdString();
        for (const std::string &digit : {upper, QString::number(v, 16).toStdString()}) {
            HexDigitToFlags(ui, digit, "a", "b", "c", "d");
            QCOMPARE(QList<bool>({ui.Checked("a"), ui.Checked("b"), ui.Checked("c"), ui.Checked("d")}),
                     QList<bool>({(v & 1) != 0, (v & 2) != 0, (v & 4) != 0, (v & 8) != 0}));
            QCOMPARE(Q(FlagsToHexDigit(ui.Checked("a"), ui.Checked("b"), ui.Checked("c"), ui.Checked("d"))), Q(upper));
        }
    }
    // A weight without a box is passed over; a character that is no hex digit clears the group.
    HexDigitToFlags(ui, "F", "a", "", "", "");
    QCOMPARE(ui.checks.count(""), size_t(0));
    HexDigitToFlags(ui, "G", "a", "b", "c", "d");
    QVERIFY(!ui.Checked("a") && !ui.Checked("b") && !ui.Checked("c") && !ui.Checked("d"));
}

void TestHandling::absRule_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    QTest::addColumn<QString>("written");
    QTest::newRow("0 clears") << "0" << true << false << "0";
    QTest::newRow("1 checks") << "1" << false << true << "1";
    QTest::newRow("2 keeps checked") << "2" << true << true << "1";
    QTest::newRow("2 keeps clear") << "2" << false << false << "0";
    QTest::newRow("$1 is 1") << "$1" << false << true << "1";
}

void TestHandling::absRule()
{
    QFETCH(QString, field);
    QFETCH(bool, before);
    FakeControls ui;
    ui.SetChecked("CheckBox1", before);
    const std::string line = LineWith(20, field);
    DecodeHandlingLine(line, ui);
    QTEST(ui.Checked("CheckBox1"), "after");
    ui.SetText("HandlingBox", "BASE");
    QTEST(FieldOf(EncodeHandlingLine(ui, line), 20), "written");
}

void TestHandling::flagWords_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("toggled");
    QTest::addColumn<QString>("written");

    const QStringList none;
    QTest::newRow("model 4000C001") << 32 << "4000C001"
                                    << QStringList{"CheckBox2", "CheckBox16", "CheckBox17", "CheckBox32"} << none
                                    << "4000C001";
    QTest::newRow("model lower case") << 32 << "4000c001"
                                      << QStringList{"CheckBox2", "CheckBox16", "CheckBox17", "CheckBox32"} << none
                                      << "4000C001";
    QTest::newRow("model short 20") << 32 << "20" << QStringList{"CheckBox7"} << none << "00000020";
    QTest::newRow("model 0") << 32 << "0" << none << none << "00000000";
    QTest::newRow("model edited") << 32 << "20" << QStringList{"CheckBox7"}
                                  << QStringList{"CheckBox7", "CheckBox33", "CheckBox26"} << "81000000";
    QTest::newRow("nine digits untouched") << 32 << "400220000" << none << none << "400220000";
    QTest::newRow("nine digits checked") << 32 << "400220000" << none << QStringList{"CheckBox3"} << "00000002";
    QTest::newRow("not hex untouched") << 33 << "40G0" << none << none << "40G0";
    QTest::newRow("not hex checked") << 33 << "40G0" << none << QStringList{"CheckBox34"} << "00000001";
    QTest::newRow("not hex checked and cleared")
        << 33 << "40G0" << none << QStringList{"CheckBox34", "CheckBox34"} << "40G0";
    QTest::newRow("handling group 2 weight 1") << 33 << "10" << QStringList{"CheckBox41"} << none << "00000010";
    QTest::newRow("handling group 2 weight 2") << 33 << "20" << QStringList{"CheckBox38"} << none << "00000020";
    QTest::newRow("handling group 2 weight 4") << 33 << "40" << QStringList{"CheckBox39"} << none << "00000040";
    QTest::newRow("handling group 2 weight 8") << 33 << "80" << QStringList{"CheckBox40"} << none << "00000080";
    QTest::newRow("handling every group")
        << 33 << "12481248" << QStringList{"CheckBox37", "CheckBox39", "CheckBox43", "CheckBox46",
                                           "CheckBox53", "CheckBox56", "CheckBox59", "CheckBox61"}
        << none << "12481248";
    QTest::newRow("boxless bits kept") << 33 << "E8000000" << none << none << "E8000000";
    QTest::newRow("boxless bits kept while edited")
        << 33 << "f8000001" << QStringList{"CheckBox34", "CheckBox61"}
        << QStringList{"CheckBox61", "CheckBox34", "CheckBox60"} << "EC000000";
}

void TestHandling::flagWords()
{
    QFETCH(int, field);
    QFETCH(QString, word);
    QFETCH(QStringList, toggled);
    FakeControls ui;
    // Boxes left checked by an earlier entry must not leak into this one.
    for (int box = 2; box <= 61; ++box)
        ui.SetChecked("CheckBox" + std::to_string(box), true);
    const std::string line = LineWith(field, word);
    DecodeHandlingLine(line, ui);
    QTEST(CheckedFlagBoxes(ui), "shown");

    for (const QString &box : toggled)
        ui.SetChecked(S(box), !ui.Checked(S(box)));
    ui.SetText("HandlingBox", "BASE");
    const std::string written = EncodeHandlingLine(ui, line);
    QTEST(FieldOf(written, field), "written");
    const int other = field == 32 ? 33 : 32;
    QCOMPARE(FieldOf(written, other), "00000000");
}

void TestHandling::showingStopsAtConversionError_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("fresh");
    QTest::addColumn<QStringList>("stale");

    const QStringList beforeLights = {"Edit12", "Edit21",    "Edit22",    "Edit25", "ComboBox1",
                                      "Edit28", "ComboBox2", "ComboBox3", "Edit30"};
    QTest::newRow("33 fields stop at the rear lights")
        << kBaseFields.mid(0, 33).join(' ') << "'' неверное целочисленное значение" << beforeLights
        << QStringList{"ComboBox4", "ComboBox5", "Edit31", "Edit32", "Edit38"};
    QTest::newRow("front lights L") << Q(LineWith(35, "L")) << "'L' неверное целочисленное значение"
                                    << beforeLights + QStringList{"ComboBox4"}
                                    << QStringList{"ComboBox5", "Edit31", "Edit32", "Edit38"};
    QTest::newRow("ABS empty") << "BASE 1000.0 2000.0 2.0 0.0 0.1 -0.1 70 0.75 0.80 0.50 4 150.0 20.0 10.0 R P 7.0 0.50"
                               << "'' неверное целочисленное значение" << QStringList{"Edit12", "Edit21"}
                               << QStringList{"Edit22", "Edit25", "ComboBox1", "ComboBox2", "Edit31", "Edit38"};
}

void TestHandling::showingStopsAtConversionError()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fresh);
    QFETCH(QStringList, stale);
    FakeControls ui;
    for (const QString &name : fresh + stale)
        ui.SetText(S(name), "old");
    ui.SetChecked("CheckBox2", true);
    ui.SetChecked("CheckBox61", true);
    QTEST(ErrorOf([&] { DecodeHandlingLine(S(line), ui); }), "error");
    for (const QString &name : fresh)
        QVERIFY2(ui.Text(S(name)) != "old", qPrintable(name));
    for (const QString &name : stale)
        QVERIFY2(ui.Text(S(name)) == "old", qPrintable(name));
    QCOMPARE(CheckedFlagBoxes(ui), QStringList());
}

void TestHandling::encodeRebuildsLine()
{
    const std::string stored = "TARROW\t1700.0 \t4000.0  2.0 0.0 0.1\t-0.1   75 0.80 0.85 0.50 5 165.0 28.0 10.0 R P "
                               "8.0 0.50 1 30.0 1.20 0.15 0.0 0.28 -0.15 0.50 0.0 0.25 0.60 19000 4000c001 10400001 "
                               "1 2 1 spare  more ";
    FakeControls ui;
    DecodeHandlingLine(stored, ui);
    QCOMPARE(Q(ui.Text("Edit12")), "1700.0");
    QCOMPARE(Q(ui.Text("Edit22")), "30.0");     // field 21
    QCOMPARE(Q(ui.Text("Edit23")), "0.25");     // field 29
    QCOMPARE(Q(ui.Text("ComboBox1")), "5");     // field 12
    QCOMPARE(Q(ui.Text("ComboBox4")), "Small"); // field 34
    QCOMPARE(Q(ui.Text("ComboBox5")), "Big");   // field 35
    QCOMPARE(Q(ui.Text("Edit31")), "1");        // field 36
    QCOMPARE(Q(ui.Text("Edit32")), "1.20");     // field 22
    QCOMPARE(Q(ui.Text("Edit38")), "0.0");      // field 28
    ui.SetText("HandlingBox", "TARROW");
    QCOMPARE(Q(EncodeHandlingLine(ui, stored)),
             "TARROW 1700.0 4000.0 2.0 0.0 0.1 -0.1 75 0.80 0.85 0.50 5 165.0 28.0 10.0 R P 8.0 0.50 1 30.0 1.20 0.15 "
             "0.0 0.28 -0.15 0.50 0.0 0.25 0.60 19000 4000C001 10400001 1 2 1");
}

void TestHandling::codesOutsideTablesKept()
{
    QStringList fields = kBaseFields;
    fields[15] = "f";
    fields[16] = "p";
    fields[33] = "4";
    fields[34] = "07";
    const std::string stored = S(fields.join(' '));
    FakeControls ui;
    DecodeHandlingLine(stored, ui);
    for (const char *combo : {"ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5"})
        QCOMPARE(Q(ui.Text(combo)), "");
    ui.SetText("HandlingBox", "BASE");
    QCOMPARE(Q(EncodeHandlingLine(ui, stored)), Q(stored));
    // A code the user picks replaces the stored one.
    ui.SetText("ComboBox2", "4 Wheel Drive");
    ui.SetText("ComboBox5", "Long");
    const std::string edited = EncodeHandlingLine(ui, stored);
    QCOMPARE(FieldOf(edited, 16), "4");
    QCOMPARE(FieldOf(edited, 35), "0");
}

void TestHandling::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath("data")));
    m_handling = DataFilePath(m_dir->path(), TDataFile::Handling);
    QVERIFY(QFile::copy(TEST_DATA_DIR "/handling.cfg", m_handling));
    QVERIFY(QFile::copy(TEST_DATA_DIR "/vehicles.ide", DataFilePath(m_dir->path(), TDataFile::Vehicles)));
    m_state = TEditorState{};
    m_state.GameDir = m_dir->path();
    m_state.Document = std::make_unique<TStringList>();
    m_ui = FakeControls{};
}

void TestHandling::ShowGeneral()
{
    TabSheet1Show(m_state, m_ui);
    QCOMPARE(m_state.Loaded, TDataFile::Vehicles);
}

void TestHandling::Pick(int index)
{
    m_ui.Select("HandlingBox", index);
    HandlingBoxChange(m_state, m_ui);
}

QStringList TestHandling::Document() const { return Texts(*m_state.Document); }

const QStringList kListed = {"TARROW", "PLUMCAR", "HAULER", "SHORTY", "PLUMCAR", "WIDE"};

void TestHandling::loadListsAndShowsFirst()
{
    ShowGeneral();
    TabSheet2Show(m_state, m_ui);
    QStringList items;
    for (const std::string &item : m_ui.items["HandlingBox"])
        items << Q(item);
    QCOMPARE(items, kListed);
    QCOMPARE(m_ui.ItemIndex("HandlingBox"), 0);
    QCOMPARE(m_state.Loaded, TDataFile::Handling);
    QCOMPARE(m_state.CurrentFile, m_handling);
    QCOMPARE(m_state.LoadedPath, m_handling);
    QCOMPARE(m_ui.status, "Файл открыт: " + m_handling);
    QCOMPARE(Q(m_ui.Text("Edit12")), "1700.0");
    QCOMPARE(Q(m_ui.Text("ComboBox2")), "Rear");
    QCOMPARE(Q(m_ui.Text("ComboBox3")), "Petrol");
    QVERIFY(m_ui.Checked("CheckBox1"));
    QCOMPARE(CheckedFlagBoxes(m_ui), (QStringList{"CheckBox2", "CheckBox16", "CheckBox17", "CheckBox32", "CheckBox34",
                                                  "CheckBox56", "CheckBox61"}));
}

void TestHandling::showSelectedEntry()
{
    TabSheet2Show(m_state, m_ui);
    Pick(2); // HAULER: codes outside their tables, ABS 2, two unreadable flag words
    QCOMPARE(Q(m_ui.Text("Edit12")), "5000.0");
    QCOMPARE(Q(m_ui.Text("ComboBox2")), "");
    QCOMPARE(Q(m_ui.Text("ComboBox3")), "Electric");
    QCOMPARE(Q(m_ui.Text("ComboBox4")), "");
    QCOMPARE(Q(m_ui.Text("ComboBox5")), "Tall");
    QVERIFY(m_ui.Checked("CheckBox1")); // TARROW's state
    QCOMPARE(CheckedFlagBoxes(m_ui), QStringList());
    // The second PLUMCAR item has the same key, so it shows the first PLUMCAR line.
    Pick(4);
    QCOMPARE(Q(m_ui.Text("Edit12")), "1400.0");
    QCOMPARE(m_ui.ItemIndex("HandlingBox"), 4);
}

void TestHandling::dropDownRebuildsLine_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("rebuilt");
    QTest::newRow("tabs, runs, lower-case word")
        << 0
        << "TARROW\t1700.0\t4000.0  2.0 0.0 0.1\t-0.1   75 0.80 0.85 0.50 5 165.0 28.0 10.0 R P 8.0 0.50 1 30.0 1.20 "
           "0.15 0.0 0.28 -0.15 0.50 0.0 0.25 0.60 19000 4000c001 10400001 1 2 1"
        << "TARROW 1700.0 4000.0 2.0 0.0 0.1 -0.1 75 0.80 0.85 0.50 5 165.0 28.0 10.0 R P 8.0 0.50 1 30.0 1.20 0.15 "
           "0.0 0.28 -0.15 0.50 0.0 0.25 0.60 19000 4000C001 10400001 1 2 1";
    QTest::newRow("duplicate ID writes its first line")
        << 4
        << "PLUMCAR 1400.0 3000.0 2.2 0.0 0.0 0.0 70 0.75 0.80 0.52 4 150.0 22.0 12.0 F D 6.5 0.55 0 32.0 1.00 0.10 "
           "0.0 0.30 -0.20 0.45 0.2 0.20 0.50 12000 20 E8000000 0 0 0"
        << "PLUMCAR 1400.0 3000.0 2.2 0.0 0.0 0.0 70 0.75 0.80 0.52 4 150.0 22.0 12.0 F D 6.5 0.55 0 32.0 1.00 0.10 "
           "0.0 0.30 -0.20 0.45 0.2 0.20 0.50 12000 00000020 E8000000 0 0 0";
    // ABS 2 goes back as the box shows it (TARROW, shown first, left it checked).
    QTest::newRow("untouched unreadable values")
        << 2
        << "HAULER  5000.0 20000.0 5.0 0.0 0.0 -0.5 90 0.65 0.85 0.45 5 110.0 12.0 25.0 f E 4.0 0.40 2 28.0 1.40 0.08 "
           "0.0 0.35 -0.25 0.50 0.0 0.40 0.30 26000 400220000 40G0 4 3 2"
        << "HAULER 5000.0 20000.0 5.0 0.0 0.0 -0.5 90 0.65 0.85 0.45 5 110.0 12.0 25.0 f E 4.0 0.40 1 28.0 1.40 0.08 "
           "0.0 0.35 -0.25 0.50 0.0 0.40 0.30 26000 400220000 40G0 4 3 2";
    QTest::newRow("fields after the 36th dropped")
        << 5
        << "WIDE 2500.0 6000.0\t2.5 0.0 0.0 -0.2 80 0.70 0.85 0.50 5 140.0 18.0 20.0 4 D 6.0 0.50 0 30.0 1.10 0.12 "
           "0.0 0.30 -0.20 0.50 0.0 0.30 0.50 30000 F00 7F000000 3 0 4 spare more"
        << "WIDE 2500.0 6000.0 2.5 0.0 0.0 -0.2 80 0.70 0.85 0.50 5 140.0 18.0 20.0 4 D 6.0 0.50 0 30.0 1.10 0.12 0.0 "
           "0.30 -0.20 0.50 0.0 0.30 0.50 30000 00000F00 7F000000 3 0 4";
}

void TestHandling::dropDownRebuildsLine()
{
    QFETCH(int, index);
    QFETCH(QString, stored);
    QFETCH(QString, rebuilt);
    TabSheet2Show(m_state, m_ui);
    Pick(index);
    const QStringList before = Document();
    const auto items = m_ui.items["HandlingBox"];
    const qsizetype at = before.indexOf(stored);
    QVERIFY(at >= 0);

    HandlingBoxDropDown(m_state, m_ui);
    QStringList expected = before;
    expected[at] = rebuilt;
    QCOMPARE(Document(), expected);
    QCOMPARE(m_ui.items["HandlingBox"], items);
    QCOMPARE(m_ui.ItemIndex("HandlingBox"), index);
}

void TestHandling::saveKeepsOtherLinesByteForByte()
{
    TabSheet2Show(m_state, m_ui);
    HandlingBoxDropDown(m_state, m_ui);
    SaveDocument(m_state, m_state.CurrentFile);

    QByteArray expected = ReadAll(TEST_DATA_DIR "/handling.cfg");
    const qsizetype start = expected.indexOf("TARROW\t");
    const qsizetype end = expected.indexOf("\r\n", start);
    expected.replace(start, end - start,
                     "TARROW 1700.0 4000.0 2.0 0.0 0.1 -0.1 75 0.80 0.85 0.50 5 165.0 28.0 10.0 R P 8.0 0.50 1 30.0 "
                     "1.20 0.15 0.0 0.28 -0.15 0.50 0.0 0.25 0.60 19000 4000C001 10400001 1 2 1");
    QCOMPARE(ReadAll(m_handling), expected);
}

void TestHandling::refusals_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("caption");
    QTest::newRow("empty edit") << "Edit12"
                                << ""
                                << "Масса:";
    QTest::newRow("blank inside") << "Edit26"
                                  << "160 .0"
                                  << "Макс. скорость:";
    QTest::newRow("tab inside") << "Edit31"
                                << "1\t2"
                                << "Группа анимации:";
    QTest::newRow("blank around") << "Edit38"
                                  << "0.0 "
                                  << "Множитель антиклевка:";
    QTest::newRow("empty gears") << "ComboBox1"
                                 << ""
                                 << "Число передач:";
    QTest::newRow("drive outside table") << "ComboBox2"
                                         << "Sideways"
                                         << "Ведущие колёса:";
    QTest::newRow("engine in lower case") << "ComboBox3"
                                          << "petrol"
                                          << "Тип двигателя:";
    // Field 34, over which the label says front lights, and field 35, the rear lights.
    QTest::newRow("front lights emptied") << "ComboBox4"
                                          << ""
                                          << "Передний свет:";
    QTest::newRow("rear lights outside table") << "ComboBox5"
                                               << "Huge"
                                               << "Задний свет:";
}

void TestHandling::refusals()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, caption);
    TabSheet2Show(m_state, m_ui);
    m_ui.SetText(S(control), S(value));
    const QStringList before = Document();
    const QString refusal = ErrorOf([&] { HandlingBoxDropDown(m_state, m_ui); });
    QVERIFY2(refusal.contains("\"" + caption + "\""), qPrintable(refusal));
    QCOMPARE(Document(), before);
}

void TestHandling::cutShortShowingIsNotWrittenBack()
{
    TabSheet2Show(m_state, m_ui);
    m_ui.Select("HandlingBox", 3);
    QCOMPARE(ErrorOf([&] { HandlingBoxChange(m_state, m_ui); }), "'' неверное целочисленное значение");
    QCOMPARE(Q(m_ui.Text("Edit12")), "900.0");
    QCOMPARE(Q(m_ui.Text("Edit31")), "1"); // still TARROW's
    const QStringList before = Document();
    const QString refusal = ErrorOf([&] { HandlingBoxDropDown(m_state, m_ui); });
    QVERIFY2(refusal.contains("SHORTY"), qPrintable(refusal));
    QCOMPARE(Document(), before);
    // Once an entry is shown whole, write-backs work again.
    Pick(1);
    HandlingBoxDropDown(m_state, m_ui);
    QVERIFY(Document().contains("PLUMCAR 1400.0 3000.0 2.2 0.0 0.0 0.0 70 0.75 0.80 0.52 4 150.0 22.0 12.0 F D 6.5 "
                                "0.55 0 32.0 1.00 0.10 0.0 0.30 -0.20 0.45 0.2 0.20 0.50 12000 00000020 E8000000 0 0 "
                                "0"));
}

void TestHandling::caseTwinLineUntouched()
{
    // Two entries whose lines differ only in letter case: the write-back replaces the line it showed.
    m_state.Document->Add(S(kBaseFields.join(' ').toLower()));
    m_state.Document->Add(S(kBaseFields.join(' ')));
    m_state.Loaded = TDataFile::Handling;
    TStringList ids;
    ids.Add("base");
    ids.Add("BASE");
    m_ui.SetItems("HandlingBox", ids);
    Pick(1);
    m_ui.SetText("Edit12", "1234.5");
    HandlingBoxDropDown(m_state, m_ui);
    QCOMPARE(Document()[0], kBaseFields.join(' ').toLower());
    QVERIFY(Document()[1].startsWith("BASE 1234.5 "));
}

void TestHandling::failedLoadIsTriedAgain()
{
    const QString vehicles = DataFilePath(m_dir->path(), TDataFile::Vehicles);
    QVERIFY(QFile::rename(m_handling, m_handling + ".away"));
    ShowGeneral();
    const QStringList lines = Document();
    const QString message = ErrorOf([&] { TabSheet2Show(m_state, m_ui); });
    QVERIFY2(message.startsWith("Невозможно открыть файл \"" + m_handling + "\". "), qPrintable(message));
    QCOMPARE(m_state.CurrentFile, vehicles);
    QCOMPARE(m_state.Loaded, TDataFile::Vehicles);
    QCOMPARE(Document(), lines);
    QVERIFY(m_ui.items["HandlingBox"].empty());
    // Save writes the vehicle lines where they came from, never under the handling file's name.
    SaveDocument(m_state, m_state.CurrentFile);
    QVERIFY(!QFile::exists(m_handling));

    QVERIFY(QFile::rename(m_handling + ".away", m_handling));
    TabSheet2Show(m_state, m_ui);
    QCOMPARE(m_state.CurrentFile, m_handling);
    QCOMPARE(m_ui.items["HandlingBox"].size(), size_t(kListed.size()));
}

void TestHandling::reloadRules()
{
    TabSheet2Show(m_state, m_ui);
    Pick(2);
    m_ui.SetText("Edit12", "5100.0");
    HandlingBoxDropDown(m_state, m_ui);
    const QStringList edited = Document();
    QVERIFY(edited.join('\n').contains("HAULER 5100.0 "));

    // Shown again while loaded: nothing changes.
    TabSheet2Show(m_state, m_ui);
    QCOMPARE(Document(), edited);
    QCOMPARE(m_ui.ItemIndex("HandlingBox"), 2);
    QCOMPARE(Q(m_ui.Text("Edit12")), "5100.0");

    // The General page loads the vehicle file: the write-back has no handling line to go to.
    ShowGeneral();
    const QStringList vehicles = Document();
    HandlingBoxDropDown(m_state, m_ui);
    QCOMPARE(Document(), vehicles);

    // Back on the Mass and size page: the file comes from disk again and the first entry is shown.
    TabSheet2Show(m_state, m_ui);
    QVERIFY(!Document().join('\n').contains("HAULER 5100.0 "));
    QCOMPARE(m_ui.items["HandlingBox"].size(), size_t(kListed.size()));
    QCOMPARE(m_ui.ItemIndex("HandlingBox"), 0);
    QCOMPARE(Q(m_ui.Text("Edit12")), "1700.0");
}

void TestHandling::nothingSelected()
{
    QFile file(m_handling);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("; no entries here\r\n% WHERRY 0.60 3.0\r\n  HIDDEN 1000.0\r\n");
    file.close();
    // The empty key matches the blank-prefixed line, whose fields stop short of the ABS field.
    QCOMPARE(ErrorOf([&] { TabSheet2Show(m_state, m_ui); }), "'' неверное целочисленное значение");
    QVERIFY(m_ui.items["HandlingBox"].empty());
    QCOMPARE(Q(m_ui.Text("Edit12")), "HIDDEN");
    const QStringList before = Document();
    HandlingBoxDropDown(m_state, m_ui);
    QCOMPARE(Document(), before);
}

QTEST_GUILESS_MAIN(TestHandling)
#include "tst_handling.moc"
