/*
 * Checks a second game folder against the one being edited, and the copying of its entries into
 * the edited document. Before each test, two folders are built from the same data files: "game",
 * which the session edits, and "other", which carries a few known changes. The counts and values
 * the tests expect rest on those changes, so the two must be altered together. Tests that need a
 * page open it first, then select a list item and report the choice to the session, and only then
 * read the controls. The placing of special lines is tested on plain lists.
 */
#include "editor/comparison.h"
#include "editor/editsession.h"
#include "editor/vehicles.h"
#include "fakecontrols.h"
#include "testutil.h"
#include "text/strtools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that can't be opened gives the same empty result as an empty file, so a wrong data path
// shows up only in later checks.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY returns from this helper only: the test is marked as failed, but its caller
// goes on.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A game folder with the tests' data files, each changed by the replacements given (old, new, old, new...).
void MakeFolder(const QString &root, const QList<QByteArray> &vehicles, const QList<QByteArray> &handling)
{
    QVERIFY(QDir().mkpath(root + "/data"));
    QByteArray v = ReadAll(TEST_DATA_DIR "/vehicles.ide");
    // The pairs apply in order, each to the result of the one before, and to every occurrence. A
    // text that isn't found changes nothing and raises no error, and a last item without a partner
    // is ignored.
    for (qsizetype i = 0; i + 1 < vehicles.size(); i += 2)
        v.replace(vehicles[i], vehicles[i + 1]);
    WriteAll(root + "/data/vehicles.ide", v);
    if (handling.isEmpty() || handling.front() != "<none>") {
        QByteArray h = ReadAll(TEST_DATA_DIR "/extra.cfg");
        for (qsizetype i = 0; i + 1 < handling.size(); i += 2)
            h.replace(handling[i], handling[i + 1]);
        WriteAll(root + "/data/handling.cfg", h);
    }
}

} // namespace

// The comparison folder: its entries found as the pages find them, the entries that differ counted, and an
// entry's lines taken from it as one step.
class TestComparison : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void entriesFoundAsThePagesFindThem();
    void differencesCounted();
    void missingFilesAreSaid();
    void takingIsOneStep();
    void specialLineHome_data();
    void specialLineHome();

private:
    void Open(TDataFile file);
    QString Game() const { return m_dir->filePath("game"); }
    QString Other() const { return m_dir->filePath("other"); }

    // Owns the folder on disk, which is removed when the pointer is replaced or destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TEditSession> m_session;
    FakeControls m_ui;
};

void TestComparison::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    MakeFolder(Game(), {}, {});
    // The other folder: vehicle 401 with another frequency and no vehicle 405; LEANER's mass and a value of its
    // «!» line changed, and a «%» line for SKIFF's neighbour GLIDER added.
    MakeFolder(Other(),
               {"401, plum, plum, car, PLUMCAR, PLUM, null, normal, 150,",
                "401, plum, plum, car, PLUMCAR, PLUM, null, "
                "normal, 90,",
                "405, gull,", "# 405, gull,"},
               {"LEANER\t1500.0", "LEANER\t1650.0", "!  LEANER 0.20 0.10 0.05 1.2 45.0",
                "!  LEANER 0.20 0.10 0.05 1.2 44.0", "% DUCKLING",
                "% GLIDER 0.5 2.0 0.2 0.1 0.04 0.1 0.41 -0.90 0.55 0.75 4.0 0.85 0.8 0.4\r\n% DUCKLING"});
    m_session = std::make_unique<TEditSession>();
    m_session->State().GameDir = Game();
    // Replacing the controls also drops their callback, so it is set again afterwards.
    m_ui = FakeControls{};
    m_ui.onPositionChanged = [this](std::string_view) { FreqBarChange(m_session->State(), m_ui); };
}

// Start comes before ShowPage, as the session loads no page until it has started. The closing
// check makes a load that failed visible here.
void TestComparison::Open(TDataFile file)
{
    m_session->Start();
    m_session->ShowPage(file, m_ui);
    QCOMPARE(m_session->Loaded(), file);
}

void TestComparison::entriesFoundAsThePagesFindThem()
{
    const TComparison same(Game());
    Open(TDataFile::Vehicles);
    // Each vehicle as the page shows it, the record with blanks around its ID included.
    for (int index : {0, 1, 5, 12, 15, 18}) {
        // Items 2 and 4 are left out above: one is an ID without a record, the other a vehicle
        // whose showing stops half way, so neither has a full set of shown values to compare.
        ErrorOf([&] {
            m_ui.Select("VehicleBox", index);
            m_session->EntryChosen(TDataFile::Vehicles, m_ui);
        });
        // The list shows the ID and a name, as in "401 plum"; the comparison is asked by the ID
        // alone, "401".
        const std::string id = ExtractField(m_ui.Text("VehicleBox"), " ", 1, 1);
        QVERIFY2(same.Values(TDataFile::Vehicles, id) ==
                     ShownEntryValues(TDataFile::Vehicles, m_session->State(), m_ui),
                 id.c_str());
    }
    Open(TDataFile::Handling);
    // A handling item's text is the entry's name itself, so it serves as the key without being
    // split.
    for (int index = 0; index < int(m_ui.items["HandlingBox"].size()); ++index) {
        m_ui.Select("HandlingBox", index);
        m_session->EntryChosen(TDataFile::Handling, m_ui);
        QCOMPARE(same.Values(TDataFile::Handling, m_ui.Text("HandlingBox")),
                 ShownEntryValues(TDataFile::Handling, m_session->State(), m_ui));
    }
    QVERIFY(!same.Values(TDataFile::Handling, "NOSUCH").Exists);
}

// Differences counts entries, not lines: LEANER's two changed lines make one, and GLIDER's added
// line makes the second. An entry found on one side only counts too, as 405 does.
void TestComparison::differencesCounted()
{
    const TComparison other(Other());
    const TComparison same(Game());
    TStringList vehicles;
    vehicles.LoadFromFile(DataFilePath(Game(), TDataFile::Vehicles));
    TStringList handling;
    handling.LoadFromFile(DataFilePath(Game(), TDataFile::Handling));
    QCOMPARE(same.Differences(TDataFile::Vehicles, vehicles), 0);
    QCOMPARE(same.Differences(TDataFile::Handling, handling), 0);
    // 401's frequency, and 405 not there.
    QCOMPARE(other.Differences(TDataFile::Vehicles, vehicles), 2);
    // LEANER's two lines, and GLIDER's «%» line that this file lacks.
    QCOMPARE(other.Differences(TDataFile::Handling, handling), 2);
    // Lines that differ only in their blanks show the same values.
    handling.Replace(1, Q(std::string(handling[1])).replace('\t', "   ").toStdString());
    QCOMPARE(same.Differences(TDataFile::Handling, handling), 0);
}

void TestComparison::missingFilesAreSaid()
{
    MakeFolder(m_dir->filePath("half"), {}, {"<none>"});
    const TComparison half(m_dir->filePath("half"));
    QVERIFY(half.File(TDataFile::Vehicles).Read);
    QVERIFY(!half.File(TDataFile::Handling).Read);
    QVERIFY(QString::fromStdString(half.File(TDataFile::Handling).Problem).contains("нет файла"));
    QVERIFY(!half.Values(TDataFile::Handling, "LEANER").Exists);
    TStringList handling;
    handling.LoadFromFile(DataFilePath(Game(), TDataFile::Handling));
    // Without a file the count is 0, the same as for equal files, although every entry is absent.
    // Only the Read flag tells the two cases apart.
    QCOMPARE(half.Differences(TDataFile::Handling, handling), 0);
}

void TestComparison::takingIsOneStep()
{
    Open(TDataFile::Handling);
    int kept = 0;
    // No comparison has been set yet, which is told apart from a folder that lacks the entry
    // (Missing, at the end of this test).
    QCOMPARE(m_session->TakeFromComparison(m_ui, kept), TEditSession::TTake::NoFile);
    m_session->SetComparison(std::make_shared<const TComparison>(Other()));
    // The compared values are those of the entry on screen, here LEANER, the first in the list.
    // Find may give null, so it is tested before the value is read.
    QCOMPARE(m_session->ComparedValues().Find("Edit12") ? *m_session->ComparedValues().Find("Edit12") : "", "1650.0");
    const QStringList loaded = Texts(*m_session->State().Document);
    QCOMPARE(m_session->TakeFromComparison(m_ui, kept), TEditSession::TTake::Done);
    QCOMPARE(Q(m_ui.Text("Edit12")), "1650.0");
    // Values are counted from 0 after the name: 0.20, 0.10, 0.05, 1.2, then 44.0 at index 4. With
    // the mass above, this shows that both of LEANER's lines were taken.
    QCOMPARE(m_ui.special.Blocks.at(0).Values.at(4), "44.0");
    QCOMPARE(kept, 0);
    // The folder's lines themselves, its blanks and tabs included.
    const QStringList now = Texts(*m_session->State().Document);
    QVERIFY(now.contains("!  LEANER 0.20 0.10 0.05 1.2 44.0 38.0 0.5 0.2 0.6 -0.4 35.0 -20.0 0.3 0.9 0.8"));
    QVERIFY(now[1].startsWith("LEANER\t1650.0 4000.0"));
    // A second taking finds nothing to change and must add no step, or the single Undo below would
    // not bring back the loaded lines.
    QCOMPARE(m_session->TakeFromComparison(m_ui, kept), TEditSession::TTake::Same);
    m_session->Undo(m_ui);
    QCOMPARE(Texts(*m_session->State().Document), loaded);

    // GLIDER gains the folder's «%» line, with the other «%» lines.
    m_ui.Select("HandlingBox", 2);
    // Select only moves the list; EntryChosen makes the session show the entry, and the taking
    // works on that one.
    m_session->EntryChosen(TDataFile::Handling, m_ui);
    QCOMPARE(Q(m_ui.Text("HandlingBox")), "GLIDER");
    QCOMPARE(m_session->TakeFromComparison(m_ui, kept), TEditSession::TTake::Done);
    const QStringList gained = Texts(*m_session->State().Document);
    QCOMPARE(gained.size(), loaded.size() + 1);
    // The place comes from the edited file, not from the other folder: there the line stands just
    // before a DUCKLING line, here it goes last in its group, right above "; bikes".
    QVERIFY(gained[gained.indexOf("; bikes") - 1].startsWith("% GLIDER"));
    QCOMPARE(m_ui.special.Blocks.size(), size_t(2));
    m_session->Undo(m_ui);
    QCOMPARE(Texts(*m_session->State().Document), loaded);

    // An entry the folder lacks.
    Open(TDataFile::Vehicles);
    m_session->SetComparison(std::make_shared<const TComparison>(Other()));
    // Item 5 is vehicle 405, whose record in the other folder starts with "#" and so is not found
    // as an entry.
    m_ui.Select("VehicleBox", 5);
    m_session->EntryChosen(TDataFile::Vehicles, m_ui);
    QVERIFY(!m_session->ComparedValues().Exists);
    QCOMPARE(m_session->TakeFromComparison(m_ui, kept), TEditSession::TTake::Missing);
}

// "home" is the index, counted from 0, at which a new line with the marker is to be inserted; the
// line now there moves down.
void TestComparison::specialLineHome_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("home");
    // The "!" lines are at 1 and 2, so the next goes to 3. The "$" line is at 3, giving 4. With no
    // "%" line the place is that of ";the end", also 4, and in the last row, which has no such
    // line, it is the list's size, 2.
    const QStringList file = {"A 1", "! A 1", "! B 1", "$ A 1", ";the end"};
    QTest::newRow("after the last of its kind") << file << "!" << 3;
    QTest::newRow("the only one of its kind") << file << "$" << 4;
    QTest::newRow("none of its kind: before the end") << file << "%" << 4;
    QTest::newRow("none, and no end") << QStringList{"A 1", "! A 1"} << "%" << 2;
}

void TestComparison::specialLineHome()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, marker);
    QFETCH(int, home);
    TStringList list;
    for (const QString &line : lines)
        list.Add(line.toStdString());
    // The marker column holds a one-character string, and its first character is passed on as a
    // plain char.
    QCOMPARE(SpecialLineHome(list, marker.at(0).toLatin1()), home);
}

// No GUI application is needed, as FakeControls takes the place of the window. The moc include
// below is required because a class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestComparison)
#include "tst_comparison.moc"
