#include "editor/editorstate.h"
#include "editor/vehicles.h"
#include "fakecontrols.h"
#include "testutil.h"
#include "text/errors.h"
#include "text/records.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The General page's logic on a game folder holding a copy of the test vehicle file.
class TestVehicles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstShowOnlySetsCurrentFile();
    void showLoadsListsAndShowsFirst();
    void dropDownRewritesRecord_data();
    void dropDownRewritesRecord();
    void labelWhenBarAlreadyAtEnd();
    void missingRecordIsCreatedOnDropDown();
    void mixedShowingIsNotWrittenBack();
    void fieldsThatWouldShiftAreRefused_data();
    void fieldsThatWouldShiftAreRefused();
    void recordWithBlanksAroundIdIsReplaced();
    void recordReadAsTheGameReadsIt_data();
    void recordReadAsTheGameReadsIt();
    void nothingWrittenWithoutVehicleFile();
    void loadFailureKeepsEverything();
    void reloadDropsWriteBacks();
    void saveRefusedWhenFileNotLoaded();
    void dataFilePaths_data();
    void dataFilePaths();
    void fileNamePart_data();
    void fileNamePart();
    void gameFolderAsTyped_data();
    void gameFolderAsTyped();

private:
    void Show();
    // The user picks a list entry: the change handler runs.
    void Pick(int index);
    QStringList Document() const;
    // The texts of the controls of fields 2 to 8 and 10 to 15, then Label8.
    QStringList Shown();

    std::unique_ptr<QTemporaryDir> m_dir;
    TEditorState m_state;
    FakeControls m_ui;
    QString m_file;
};

void TestVehicles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath("data")));
    m_file = DataFilePath(m_dir->path(), TDataFile::Vehicles);
    QVERIFY(QFile::copy(TEST_DATA_DIR "/vehicles.ide", m_file));
    m_state = TEditorState{};
    m_state.GameDir = m_dir->path();
    m_ui = FakeControls{};
    m_ui.onPositionChanged = [this](std::string_view) { FreqBarChange(m_state, m_ui); };
}

void TestVehicles::Show()
{
    TabSheet1Show(m_state, m_ui);
    m_state.Document = std::make_unique<TStringList>();
    TabSheet1Show(m_state, m_ui);
}

void TestVehicles::Pick(int index)
{
    m_ui.Select("VehicleBox", index);
    VehicleBoxChange(m_state, m_ui);
}

QStringList TestVehicles::Document() const { return Texts(*m_state.Document); }

QStringList TestVehicles::Shown()
{
    QStringList texts;
    for (const char *name : {"Edit1", "Edit2", "TypeBox", "Edit3", "Edit4", "Edit5", "ClassBox", "Edit6", "Edit7",
                             "Edit8", "Edit9", "Edit10", "Edit11", "Label8"})
        texts << Q(m_ui.Text(name));
    return texts;
}

void TestVehicles::firstShowOnlySetsCurrentFile()
{
    TabSheet1Show(m_state, m_ui);
    QCOMPARE(m_state.CurrentFile, m_file);
    QVERIFY(!m_state.Document);
    QVERIFY(m_ui.items["VehicleBox"].empty());
}

void TestVehicles::showLoadsListsAndShowsFirst()
{
    Show();
    const auto &items = m_ui.items["VehicleBox"];
    // 400 to 611, then the record of the section outside them.
    QCOMPARE(int(items.size()), 213);
    QCOMPARE(Q(items[212]), "150 lowcar");
    QCOMPARE(Q(items[0]), "400 tarrow");
    QCOMPARE(Q(items[2]), "402");
    QCOMPARE(Q(items[12]), "412 spaced");
    QCOMPARE(m_ui.ItemIndex("VehicleBox"), 0);
    const QStringList shown = {"Edit1", "Edit2", "TypeBox", "Edit3", "Edit4",  "Edit5", "ClassBox",
                               "Edit6", "Edit7", "Edit8",   "Edit9", "Edit10", "Edit11"};
    QStringList texts;
    for (const QString &name : shown)
        texts << Q(m_ui.Text(name.toStdString()));
    QCOMPARE(texts, (QStringList{"tarrow", "tarrow", "car", "TARROW", "TARROW", "null", "richfamily", "0", "0", "-1",
                                 "0.768", "0.768", "0"}));
    QCOMPARE(m_ui.Position("FreqBar"), 10);
    QCOMPARE(Q(m_ui.Text("Label8")), "Frequency: 10");
    QCOMPARE(m_ui.status, "Файл открыт: " + m_file);
    QCOMPARE(m_state.Loaded, TDataFile::Vehicles);
}

void TestVehicles::dropDownRewritesRecord_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("label");
    QTest::newRow("blanks go") << 0 << "400,tarrow,tarrow,car,TARROW,TARROW,null,richfamily,10,0,0,-1,0.768,0.768,0"
                               << "Frequency: 10";
    QTest::newRow("150 clamps to 100") << 1 << "401,plum,plum,car,PLUMCAR,PLUM,null,normal,100,0,0,-1,0.7,0.7,0"
                                       << "Frequency: 100";
    QTest::newRow("-3 clamps to 0") << 3 << "403,hauler,hauler,mtruck,HAULER,HAULER,truck,worker,0,0,0,-1,1.1,1.1,-1"
                                    << "Frequency: 0";
    QTest::newRow("11 fields become 15") << 10 << "410,wherry,wherry,boat,WHERRY,WHERRY,null,ignore,5,0,0,,,,"
                                         << "Frequency: 5";
}

void TestVehicles::dropDownRewritesRecord()
{
    QFETCH(int, index);
    QFETCH(QString, line);
    Show();
    Pick(index);
    QTEST(Q(m_ui.Text("Label8")), "label");
    const QStringList before = Document();
    VehicleBoxDropDown(m_state, m_ui);
    const QStringList after = Document();
    QCOMPARE(after.size(), before.size());
    const qsizetype at = after.indexOf(line);
    QVERIFY2(at >= 0, qPrintable(after.join('\n')));
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (i != at)
            QCOMPARE(after[i], before[i]);
    }
    QCOMPARE(m_ui.ItemIndex("VehicleBox"), index);
    QTEST(Q(m_ui.Text("Label8")), "label");
}

void TestVehicles::labelWhenBarAlreadyAtEnd()
{
    Show();
    Pick(1); // 150: the bar moves to 100
    Pick(5); // 200: the bar stays at 100, so the label keeps the file's text
    QCOMPARE(m_ui.Position("FreqBar"), 100);
    QCOMPARE(Q(m_ui.Text("Label8")), "Frequency: 200");
}

void TestVehicles::missingRecordIsCreatedOnDropDown()
{
    Show();
    Pick(1);
    m_ui.Select("VehicleBox", 2);
    QCOMPARE(ErrorOf([&] { VehicleBoxChange(m_state, m_ui); }), "'' неверное целочисленное значение");
    QCOMPARE(Q(m_ui.Text("Edit1")), "");
    QCOMPARE(Q(m_ui.Text("Label8")), "Frequency: ");
    QCOMPARE(Q(m_ui.Text("Edit9")), "0.7"); // still the previous vehicle's
    m_ui.SetText("Edit1", "newcar");
    VehicleBoxDropDown(m_state, m_ui);
    const QStringList doc = Document();
    const qsizetype at = doc.indexOf("402,newcar,,,,,,,100,0,0,-1,0.7,0.7,0");
    QVERIFY2(at > 0, qPrintable(doc.join('\n')));
    QVERIFY(doc[at - 1].startsWith("401,"));
    QCOMPARE(Q(m_ui.Text("VehicleBox")), "402 newcar");
}

void TestVehicles::mixedShowingIsNotWrittenBack()
{
    Show();
    m_ui.Select("VehicleBox", 4);
    QCOMPARE(ErrorOf([&] { VehicleBoxChange(m_state, m_ui); }), "'1.5' неверное целочисленное значение");
    QCOMPARE(Q(m_ui.Text("Edit1")), "ditchr");
    QCOMPARE(Q(m_ui.Text("Edit9")), "0.768"); // vehicle 400's field
    const QStringList before = Document();
    const QString refusal = ErrorOf([&] { VehicleBoxDropDown(m_state, m_ui); });
    QVERIFY2(refusal.contains("404"), qPrintable(refusal));
    QCOMPARE(Document(), before);
    // Once a vehicle is shown whole, write-backs work again.
    Pick(0);
    VehicleBoxDropDown(m_state, m_ui);
    QVERIFY(Document().contains("400,tarrow,tarrow,car,TARROW,TARROW,null,richfamily,10,0,0,-1,0.768,0.768,0"));
}

void TestVehicles::fieldsThatWouldShiftAreRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("a comma") << "TAR,ROW"
                             << "";
    QTest::newRow("a blank inside") << "TAR ROW"
                                    << "";
    QTest::newRow("a tab inside") << "TAR\tROW"
                                  << "";
    // Blanks at the edges are no part of the field: written without them.
    QTest::newRow("blanks at the edges") << " \tTARROW2 "
                                         << "400,tarrow,tarrow,car,TARROW,TARROW2,null,richfamily,10,0,0,-1,0.768,"
                                            "0.768,0";
}

void TestVehicles::fieldsThatWouldShiftAreRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Show();
    m_ui.SetText("Edit4", typed.toStdString());
    const QStringList before = Document();
    const QString refusal = ErrorOf([&] { VehicleBoxDropDown(m_state, m_ui); });
    if (written.isEmpty()) {
        QVERIFY2(refusal.startsWith("Поле \"Игровое имя:\" содержит "), qPrintable(refusal));
        QCOMPARE(Document(), before);
    } else {
        QCOMPARE(refusal, QString());
        QVERIFY(Document().contains(written));
    }
}

void TestVehicles::recordWithBlanksAroundIdIsReplaced()
{
    Show();
    Pick(12);
    QCOMPARE(Q(m_ui.Text("Edit1")), "spaced");
    QCOMPARE(m_ui.Position("FreqBar"), 7);
    const qsizetype count = Document().size();
    VehicleBoxDropDown(m_state, m_ui);
    QCOMPARE(Document().size(), count);
    QVERIFY(Document().contains("412,spaced,spaced,car,SPACED,SPACED,null,normal,7,0,0,-1,0.6,0.6,0"));
    QVERIFY(!Document().contains("  412 ,spaced,spaced,car,SPACED,SPACED,null,normal,7,0,0,-1,0.6,0.6,0"));
}

void TestVehicles::recordReadAsTheGameReadsIt_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("shown");
    // The record's line after opening the list; empty when the write-back is refused.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("entry");
    QTest::newRow("tab in place of a comma")
        << 15 << "" << QStringList{"bolter", "bolter", "car", "BOLTER", "BOLTER", "null", "executive",
                                   "0",      "0",      "-1",  "0.7",    "0.7",    "0",    "Frequency: 10"}
        << "415,bolter,bolter,car,BOLTER,BOLTER,null,executive,10,0,0,-1,0.7,0.7,0"
        << "415 bolter";
    QTest::newRow("missing pieces leave their boxes empty")
        << 16 << "" << QStringList{"rowan", "rowan", "boat", "ROWAN", "ROWAN", "null", "ignore",
                                   "0",     "0",     "",     "",      "",      "",     "Frequency: 4"}
        << "416,rowan,rowan,boat,ROWAN,ROWAN,null,ignore,4,0,0,,,,"
        << "416 rowan";
    // A word too many puts the class where the frequency belongs: the showing stops there and is not written.
    QTest::newRow("piece 9 no integer")
        << 17 << "'normal' неверное целочисленное значение"
        << QStringList{"kite", "kite", "kite", "car",   "KITE",  "KITE", "null",
                       "0",    "0",    "-1",   "0.768", "0.768", "0",    "Frequency: normal"}
        << ""
        << "417 kitekite";
    // Empty and blank-only fields keep their places, and a field past the fifteenth is not looked at.
    QTest::newRow("empty fields read at commas")
        << 18 << "" << QStringList{"vale", "", "car", "VALE", "VALE", "null", "normal",
                                   "0",    "", "-1",  "0.7",  "0.7",  "0",    "Frequency: 12"}
        << "418,vale,,car,VALE,VALE,null,normal,12,0,,-1,0.7,0.7,0"
        << "418 vale";
}

void TestVehicles::recordReadAsTheGameReadsIt()
{
    QFETCH(int, index);
    QFETCH(QStringList, shown);
    QFETCH(QString, written);
    Show();
    m_ui.Select("VehicleBox", index);
    QTEST(ErrorOf([&] { VehicleBoxChange(m_state, m_ui); }), "error");
    QCOMPARE(Shown(), shown);

    const QStringList before = Document();
    const QString refusal = ErrorOf([&] { VehicleBoxDropDown(m_state, m_ui); });
    const QStringList after = Document();
    if (written.isEmpty()) {
        QVERIFY(!refusal.isEmpty());
        QCOMPARE(after, before);
    } else {
        QCOMPARE(refusal, QString());
        // Only the record's own line changes; the others stay byte for byte.
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (!before[i].startsWith(QString::number(400 + index) + ","))
                QCOMPARE(after[i], before[i]);
            else
                QCOMPARE(after[i], written);
        }
        // Read back from the written line, the record shows the same.
        QCOMPARE(Shown(), shown);
    }
    QTEST(Q(m_ui.Text("VehicleBox")), "entry");
}

void TestVehicles::nothingWrittenWithoutVehicleFile()
{
    // Document exists but nothing was ever loaded: the list is empty and the write-back does nothing.
    m_state.GameDir = m_dir->filePath("missing");
    m_state.Document = std::make_unique<TStringList>();
    QVERIFY(ErrorOf([&] { TabSheet1Show(m_state, m_ui); }).startsWith("Невозможно открыть файл"));
    VehicleBoxDropDown(m_state, m_ui);
    QCOMPARE(m_state.Document->Count(), 0);

    // The handling file is in Document and the list still holds the vehicles of an earlier load.
    m_state.GameDir = m_dir->path();
    TabSheet1Show(m_state, m_ui);
    m_state.Document->Clear();
    m_state.Document->Add("TARROW 1500.0 4.0");
    m_state.Loaded = TDataFile::Handling;
    VehicleBoxDropDown(m_state, m_ui);
    QCOMPARE(Document(), QStringList{"TARROW 1500.0 4.0"});
}

void TestVehicles::loadFailureKeepsEverything()
{
    Show();
    Pick(1);
    m_ui.SetStatusText("before");
    QVERIFY(QFile::remove(m_file));
    const QStringList before = Document();
    const QString message = ErrorOf([&] { TabSheet1Show(m_state, m_ui); });
    QVERIFY(message.startsWith("Невозможно открыть файл \"" + m_file + "\". "));
    QCOMPARE(Document(), before);
    QCOMPARE(m_ui.ItemIndex("VehicleBox"), 1);
    QCOMPARE(m_ui.status, "before");
    QCOMPARE(m_state.CurrentFile, m_file);
}

void TestVehicles::reloadDropsWriteBacks()
{
    Show();
    m_ui.SetText("Edit1", "edited");
    VehicleBoxDropDown(m_state, m_ui);
    QVERIFY(Document().join('\n').contains("400,edited"));
    TabSheet1Show(m_state, m_ui);
    QVERIFY(!Document().join('\n').contains("400,edited"));
    QCOMPARE(Q(m_ui.Text("Edit1")), "tarrow");
}

void TestVehicles::saveRefusedWhenFileNotLoaded()
{
    m_state.GameDir = m_dir->filePath("missing");
    m_state.Document = std::make_unique<TStringList>();
    QVERIFY(!ErrorOf([&] { TabSheet1Show(m_state, m_ui); }).isEmpty());
    const QString target = m_state.CurrentFile;
    const QString refusal = ErrorOf([&] { SaveDocument(m_state, target); });
    QVERIFY2(refusal.contains(target), qPrintable(refusal));
    QVERIFY(!QFile::exists(target));

    m_state.GameDir = m_dir->path();
    TabSheet1Show(m_state, m_ui);
    const QString copy = m_dir->filePath("copy.ide");
    SaveDocument(m_state, copy);
    QFile saved(copy);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QFile original(m_file);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), original.readAll());
}

void TestVehicles::dataFilePaths_data()
{
    QTest::addColumn<QString>("gameDir");
    QTest::addColumn<QString>("vehicles");
    QTest::addColumn<QString>("handling");
#ifdef Q_OS_WIN
    QTest::newRow("drive and folders") << R"(C:\Games\SA)"
                                       << R"(C:\Games\SA\data\vehicles.ide)"
                                       << R"(C:\Games\SA\data\handling.cfg)";
    QTest::newRow("trailing backslash kept") << R"(C:\Games\SA\)"
                                             << R"(C:\Games\SA\\data\vehicles.ide)"
                                             << R"(C:\Games\SA\\data\handling.cfg)";
    QTest::newRow("empty: root of the current drive") << ""
                                                      << R"(\data\vehicles.ide)"
                                                      << R"(\data\handling.cfg)";
#else
    QTest::newRow("folders") << "/games/sa"
                             << "/games/sa/data/vehicles.ide"
                             << "/games/sa/data/handling.cfg";
    QTest::newRow("trailing separator kept") << "/games/sa/"
                                             << "/games/sa//data/vehicles.ide"
                                             << "/games/sa//data/handling.cfg";
    QTest::newRow("empty: the root") << ""
                                     << "/data/vehicles.ide"
                                     << "/data/handling.cfg";
#endif
}

void TestVehicles::dataFilePaths()
{
    QFETCH(QString, gameDir);
    QFETCH(QString, vehicles);
    QFETCH(QString, handling);
    QCOMPARE(DataFilePath(gameDir, TDataFile::Vehicles), vehicles);
    QCOMPARE(DataFilePath(gameDir, TDataFile::Handling), handling);
}

void TestVehicles::fileNamePart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
#ifdef Q_OS_WIN
    QTest::newRow("full path") << R"(C:\Games\SA\data\handling.cfg)"
                               << "handling.cfg";
    QTest::newRow("drive-relative") << "C:vehicles.ide"
                                    << "vehicles.ide";
    QTest::newRow("colon after the last backslash") << R"(C:\data\x:handling.cfg)"
                                                    << "handling.cfg";
#else
    QTest::newRow("full path") << "/games/sa/data/handling.cfg"
                               << "handling.cfg";
    QTest::newRow("a colon is part of a name") << "/games/C:vehicles.ide"
                                               << "C:vehicles.ide";
#endif
    QTest::newRow("no folder") << "vehicles.ide"
                               << "vehicles.ide";
    QTest::newRow("ends in a separator") << QDir::toNativeSeparators("/games/") << "";
}

void TestVehicles::fileNamePart()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(FileNamePart(path), name);
}

void TestVehicles::gameFolderAsTyped_data()
{
    // The folder as the system's own dialogs and users write it; with a trailing separator the path holds two.
    QTest::addColumn<QString>("suffix");
    QTest::newRow("plain") << "";
    QTest::newRow("trailing separator") << QString(QDir::separator());
}

void TestVehicles::gameFolderAsTyped()
{
    QFETCH(QString, suffix);
    m_state.GameDir = QDir::toNativeSeparators(m_dir->path()) + suffix;
    Show();
    QCOMPARE(m_state.CurrentFile, DataFilePath(m_state.GameDir, TDataFile::Vehicles));
    QVERIFY(
        m_state.CurrentFile.contains(QDir::toNativeSeparators(m_dir->path()) + suffix + QDir::separator() + "data"));
    QCOMPARE(Q(m_ui.items["VehicleBox"][0]), "400 tarrow");
    QCOMPARE(Q(m_ui.Text("Edit1")), "tarrow");

    // Saved back in place with CR LF after every line, the file is what it was.
    QFile original(m_file);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    SaveDocument(m_state, m_state.CurrentFile);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
}

QTEST_GUILESS_MAIN(TestVehicles)
#include "tst_vehicles.moc"
