/*
 * Tests the code that adds, renames, pastes and deletes whole entries of the vehicles and handling
 * files. The first tests are table-driven and call free functions on small in-memory line lists: a
 * _data function fills the rows, and its partner fetches one row and compares. The last three
 * drive a TEditSession through fake controls, on copies of the test data in a temporary game
 * directory that init() makes anew each time. They follow a change through the document, the entry
 * box and the undo history, and check that undoing restores the loaded lines.
 */
#include "editor/editsession.h"
#include "editor/entries.h"
#include "editor/vehicles.h"
#include "fakecontrols.h"
#include "testutil.h"
#include "text/strtools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes one document line from each string, converted to UTF-8, so a row can spell out a small
// file and count line indexes from 0.
TStringList ListOf(const QStringList &lines)
{
    TStringList list;
    for (const QString &line : lines)
        list.Add(line.toStdString());
    return list;
}

// A file that can't be opened gives empty bytes, the same as an empty file.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Turns "no refusal" into an empty string, so that rows can write "" for input that is accepted.
QString Refusal(const std::optional<std::string> &refusal) { return refusal ? QString::fromStdString(*refusal) : ""; }

} // namespace

// Whole entries: the IDs and names the game reads, where new lines go, a line pasted as modders share them, and the
// session's new entries and deletions, each one step.
class TestEntries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void proposedId_data();
    void proposedId();
    void listedExtras_data();
    void listedExtras();
    void idRefusals_data();
    void idRefusals();
    void nameRefusals_data();
    void nameRefusals();
    void newLinesGoWithTheirKind_data();
    void newLinesGoWithTheirKind();
    void pastedText_data();
    void pastedText();
    void newVehicleAndUndo();
    void newHandlingEntryAndUndo();
    void deletionTakesTheSpecialLines();

private:
    void Open(TDataFile file);
    QString FilePath(TDataFile file) const { return DataFilePath(m_dir->path(), file); }

    // Declared before the session, so on destruction the session goes first and the directory,
    // which QTemporaryDir deletes from disk, after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TEditSession> m_session;
    FakeControls m_ui;
};

// Qt Test runs this before each test function and again before each data row, so no test sees
// files, history or control texts left by another.
void TestEntries::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath("data")));
    QVERIFY(QFile::copy(TEST_DATA_DIR "/vehicles.ide", FilePath(TDataFile::Vehicles)));
    QVERIFY(QFile::copy(TEST_DATA_DIR "/extra.cfg", FilePath(TDataFile::Handling)));
    // QFile::copy gives the copy the permissions of its source. With a read-only source tree,
    // saving the handling file or rewriting the vehicles file would fail without these two calls.
    QFile::setPermissions(FilePath(TDataFile::Handling), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(FilePath(TDataFile::Vehicles), QFile::ReadOwner | QFile::WriteOwner);
    m_session = std::make_unique<TEditSession>();
    m_session->State().GameDir = m_dir->path();
    // Replaces the whole fake, handlers included, so the position handler has to be set after this
    // line. The handler captures this and uses the session at the time it is called.
    m_ui = FakeControls{};
    m_ui.onPositionChanged = [this](std::string_view) { FreqBarChange(m_session->State(), m_ui); };
}

// Starts the session and shows the page of one file, which loads it. GameDir must already be set,
// as init() does. A failed comparison here returns from this helper and not from the test that
// called it.
void TestEntries::Open(TDataFile file)
{
    m_session->Start();
    m_session->ShowPage(file, m_ui);
    QCOMPARE(m_session->Loaded(), file);
}

void TestEntries::proposedId_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<qint64>("proposed");
    QTest::newRow("a gap in 400-611") << QStringList{"400, a", "402, b"} << qint64(401);
    // The range takes 611 - 400 + 1 = 212 records, so there is no gap to offer. The two records
    // beyond it stand in descending order to show that the answer comes from the highest ID, 15357
    // + 1, and not from the last one read, which would give 15067.
    QTest::newRow("400-611 full: above the highest") << [] {
        QStringList all;
        for (int id = 400; id <= 611; ++id)
            all << QString::number(id) + ", m";
        return all << "15357, addon"
                   << "15066, addon";
    }() << qint64(15358);
    // The game reads "0401" as 401.
    QTest::newRow("an ID written with a zero before it") << QStringList{"400, a", "0401, b"} << qint64(402);
    QTest::newRow("a commented record uses none") << QStringList{"400, a", "# 401, b"} << qint64(401);
}

void TestEntries::proposedId()
{
    QFETCH(QStringList, records);
    QFETCH(qint64, proposed);
    TStringList doc = ListOf(QStringList{"cars"} + records + QStringList{"end"});
    // The final true asks for the IDs outside 400-611 as well. Without them the row with a full
    // range could not know of 15357.
    const TSectionIds ids = TrackSectionIds(doc, "cars", 400, 611, true);
    QCOMPARE(ProposedVehicleId(UsedVehicleIds(doc, ids)), proposed);
}

// Each expected text is the ID, a blank and the name. In the first row 400 is missing from the
// result because it lies inside the range, and 15357 occurs twice but is listed once, as "b".
void TestEntries::listedExtras_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("extras");
    QTest::newRow("ascending, the first record of an ID naming it")
        << QStringList{"15357, b", "400, a", "15066, c", "15357, d"} << QStringList{"15066 c", "15357 b"};
    // Neither is a number the list reads; a first field longer than any number's text once came out as ID -1.
    QTest::newRow("a commented record and a long first field list nothing")
        << QStringList{"# 15066, c", "abcdefghijklmnop, x", "1234567890123, y", "-1, z"} << QStringList{"-1 z"};
}

void TestEntries::listedExtras()
{
    QFETCH(QStringList, records);
    QFETCH(QStringList, extras);
    const TSectionIds ids =
        TrackSectionIds(ListOf(QStringList{"cars"} + records + QStringList{"end"}), "cars", 400, 611, true);
    QStringList listed;
    // The entries of the range come first and the extras follow, so RangeEntries() is the index of
    // the first extra.
    for (int i = ids.RangeEntries(); i < ids.Entries.Count(); ++i)
        listed << QString::fromStdString(std::string(ids.Entries[i]));
    QCOMPARE(listed, extras);
    // ExtraIds runs parallel to the extras listed, one ID for each, so the two counts must agree.
    QCOMPARE(int(ids.ExtraIds.size()), extras.size());
}

// The refusal column holds a fragment of the Russian message, not its full text, so the wording
// around it can change without breaking a row.
void TestEntries::idRefusals_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("free") << "612"
                          << "";
    QTest::newRow("taken") << "401"
                           << "уже занят";
    // The comparison is by number, not by text: "0400" is read as 400, which is in the used list.
    QTest::newRow("taken as written with a zero") << "0400"
                                                  << "уже занят";
    QTest::newRow("not a number") << "4o1"
                                  << "не целое число";
    QTest::newRow("negative") << "-5"
                              << "не целое число";
    // 3000000000 fits the 64-bit result but not a signed 32-bit number, whose highest value is
    // 2147483647, so a check on parsing alone would let it through.
    QTest::newRow("beyond what the game reads") << "3000000000"
                                                << "больше 2147483647";
    QTest::newRow("empty") << ""
                           << "не целое число";
}

void TestEntries::idRefusals()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    int64_t id = 0;
    const std::vector<int64_t> used = {400, 401};
    QVERIFY(Refusal(VehicleIdRefusal(typed.toStdString(), used, id)).contains(refusal));
    // Needed beside the check above: every string contains the empty string, so for a "free" row
    // only this line proves that nothing was refused.
    QCOMPARE(refusal.isEmpty(), !VehicleIdRefusal(typed.toStdString(), used, id).has_value());
}

// The vehicle column chooses the function under test: true for a model name, false for a handling
// name, which is also compared with those already in the document.
void TestEntries::nameRefusals_data()
{
    QTest::addColumn<bool>("vehicle");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a model name") << true << "rapier"
                                  << "";
    // The limits are tested on both sides: 23 characters pass and 24 don't for a model name, 15
    // and 16 likewise for a handling name further down.
    QTest::newRow("23 characters") << true << QString(23, 'm') << "";
    QTest::newRow("24 characters") << true << QString(24, 'm') << "длиннее 23";
    QTest::newRow("a comma") << true << "ra,pier"
                             << "запятую";
    QTest::newRow("a blank") << true << "ra pier"
                             << "пробел";
    QTest::newRow("empty") << true << ""
                           << "пусто";
    QTest::newRow("a handling name") << false << "RAPIER"
                                     << "";
    QTest::newRow("15 characters") << false << QString(15, 'H') << "";
    QTest::newRow("16 characters") << false << QString(16, 'H') << "длиннее 15";
    // Relies on extra.cfg having an entry SKIFF. Renaming it in the test data would make this row
    // fail.
    QTest::newRow("already in the file") << false << "SKIFF"
                                         << "уже есть";
    QTest::newRow("a marker first") << false << "!BIKE"
                                    << "начинается с";
    QTest::newRow("a tab") << false << "A\tB"
                           << "пробел";
    QTest::newRow("no name") << false << ""
                             << "пусто";
}

void TestEntries::nameRefusals()
{
    QFETCH(bool, vehicle);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    TStringList doc;
    doc.LoadFromFile(TEST_DATA_DIR "/extra.cfg");
    const std::string bytes = name.toStdString();
    const QString got =
        Refusal(vehicle ? VehicleNameRefusal("Имя модели", bytes, kMaxModelName) : HandlingNameRefusal(doc, bytes));
    // An expected "" must be compared as empty, since contains("") is true of any message. The
    // message received is printed when the check fails.
    QVERIFY2(refusal.isEmpty() ? got.isEmpty() : got.contains(refusal), qPrintable(got));
}

// The home column is the index at which the new line is to be inserted, so the line now at that
// index moves down by one.
void TestEntries::newLinesGoWithTheirKind_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("home");
    // Counted from 0, the last car line before ";the end" is "B 1" at 2, so a car line goes to 3;
    // "C 1" at 8 comes after the end and doesn't count. The only "!" line is at 4, giving 5. No
    // "%" line exists, so that one goes to 7, the index of ";the end" itself.
    const QStringList file = {"; cars", "A 1", "B 1", "; bikes", "! A 1", "$ B 1", "^ 0 1", ";the end", "C 1"};
    QTest::newRow("a car line after the last before the end") << file << "N 1" << 3;
    QTest::newRow("a bike line after the last bike line") << file << "! N 1" << 5;
    QTest::newRow("a boat line, none yet: before the end") << file << "% N 1" << 7;
    QTest::newRow("no end: at the end") << QStringList{"A 1", "! A 1"} << "% N 1" << 2;
}

void TestEntries::newLinesGoWithTheirKind()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, line);
    QFETCH(int, home);
    const TStringList doc = ListOf(lines);
    QCOMPARE(NewHandlingLineHome(doc, HandlingLineKind(line.toStdString())), home);
    // A record goes before the section's end line, or after the file's last line without one.
    const TStringList vehicles = ListOf({"objs", "end", "cars", "400, a", "end", "peds"});
    // The "end" at index 1 closes objs and must be passed over; the one that closes cars is at 4.
    QCOMPARE(NewRecordHome(TrackSectionIds(vehicles, "cars", 400, 611, true), vehicles), 4);
    const TStringList open = ListOf({"cars", "400, a"});
    QCOMPARE(NewRecordHome(TrackSectionIds(open, "cars", 400, 611, true), open), 2);
    // Without a cars section there is nowhere to put a record, which is reported as -1, so a
    // caller has to test for it before inserting.
    QCOMPARE(NewRecordHome(TrackSectionIds(ListOf({"objs"}), "cars", 400, 611, true), ListOf({"objs"})), -1);
    // A section without a record yet: before its end line all the same, not after the file's last line.
    const TStringList empty = ListOf({"# mine", "cars", "end", "# the end"});
    QCOMPARE(NewRecordHome(TrackSectionIds(empty, "cars", 400, 611, true), empty), 2);
    // An end line written with blanks between its letters still closes the section, so the first
    // record goes to its index, 1.
    const TStringList first = ListOf({"cars", " e n d", "peds"});
    QCOMPARE(NewRecordHome(TrackSectionIds(first, "cars", 400, 611, true), first), 1);
    // Only the name is exchanged. The marker, the tab and the double blank stay as they were, so a
    // renamed copy keeps the layout of its source line.
    QCOMPARE(Q(RenamedHandlingLine("!\tLEANER 0.2  0.1", "SLIM")), "!\tSLIM 0.2  0.1");
    QCOMPARE(Q(RenamedHandlingLine("LEANER\t1500.0 4000.0", "SLIM")), "SLIM\t1500.0 4000.0");
}

// An empty key marks a row that must be refused, and then only the refusal fragment counts.
// Otherwise key and lines give the expected entry. The file kind travels as an int and is cast
// back in the test.
void TestEntries::pastedText_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("refusal");
    // The 35 values that follow the name of a car line, which makes 36 fields with it.
    const QString car36 = "1500.0 4000.0 2.0 0.0 0.0 -0.2 75 0.85 0.8 0.5 5 200.0 28.0 20.0 R P 8.0 0.5 0 35.0 1.0 "
                          "0.1 0.0 0.3 -0.15 0.5 0.0 0.2 0.5 25000 40002004 10400000 1 1 0";
    // Tabs become single blanks, and the leading blanks, the trailing comment and the line break
    // are dropped.
    QTest::newRow("a car line from a forum post")
        << int(TDataFile::Handling) << "  RAPIER\t" + QString(car36).replace(' ', '\t') + "   ; tuned by me\r\n"
        << "RAPIER" << QStringList{"RAPIER " + car36} << "";
    // The bike line is pasted first but comes out second: the result has the car line at its head
    // whatever the order of the text.
    QTest::newRow("with its bike line, in any order")
        << int(TDataFile::Handling)
        << "! RAPIER 0.2 0.1 0.05 1.2 45.0 38.0 0.5 0.2 0.6 -0.4 35.0 -20.0 0.3 0.9 0.8\r\nRAPIER " + car36 << "RAPIER"
        << QStringList{"RAPIER " + car36, "! RAPIER 0.2 0.1 0.05 1.2 45.0 38.0 0.5 0.2 0.6 -0.4 35.0 -20.0 0.3 0.9 0.8"}
        << "";
    QTest::newRow("a decimal comma") << int(TDataFile::Handling)
                                     << "RAPIER " + QString(car36).replace("1500.0", "1500,0") << "" << QStringList{}
                                     << "запят";
    QTest::newRow("too few values") << int(TDataFile::Handling) << "RAPIER 1500.0 4000.0"
                                    << "" << QStringList{} << "2 значения вместо 35";
    QTest::newRow("two entries") << int(TDataFile::Handling) << "RAPIER " + car36 + "\nSABRE " + car36 << ""
                                 << QStringList{} << "разных записей";
    QTest::newRow("a record where handling goes")
        << int(TDataFile::Handling)
        << "612, rapier, rapier, car, RAPIER, RAPIER, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0"
        << "" << QStringList{} << "vehicles.ide";
    QTest::newRow("a handling line where records go")
        << int(TDataFile::Vehicles) << "RAPIER " + car36 << "" << QStringList{} << "не с ID";
    // The pasted text is Unicode and the result holds windows-1251 bytes. The expected string
    // spells those out one character per byte, \xd0 being the capital Р and \xe0 the а.
    QTest::newRow("a record with blanks and a Cyrillic game name")
        << int(TDataFile::Vehicles)
        << "  612 ,  rapier, rapier, car, RAPIER, Рапира, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n"
        << "612"
        << QStringList{QString::fromLatin1(
               "612,rapier,rapier,car,RAPIER,\xd0\xe0\xef\xe8\xf0\xe0,null,normal,10,0,0,-1,"
               "0.7,0.7,0")}
        << "";
    // The 11 fields are filled up with four empty ones to 15, the number the car record above has,
    // hence the four commas at the end.
    QTest::newRow("a boat record of 11 fields")
        << int(TDataFile::Vehicles) << "613, punt, punt, boat, PUNT, PUNT, null, ignore, 5, 0, 0"
        << "613" << QStringList{"613,punt,punt,boat,PUNT,PUNT,null,ignore,5,0,0,,,,"} << "";
    // The record is also short, with 9 fields, yet the refusal has to be about the character.
    QTest::newRow("a character windows-1251 lacks")
        << int(TDataFile::Vehicles) << "612, rapier, rapier, car, RAPIER, 中, null, normal, 10"
        << "" << QStringList{} << "windows-1251";
    QTest::newRow("nothing but comments") << int(TDataFile::Vehicles) << "# a comment\n\n"
                                          << "" << QStringList{} << "нет записи";
    QTest::newRow("two records") << int(TDataFile::Vehicles)
                                 << "612, a, a, car, A, A, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\n"
                                    "613, b, b, car, B, B, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0"
                                 << "" << QStringList{} << "2 строк";
}

void TestEntries::pastedText()
{
    QFETCH(int, file);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QStringList, lines);
    QFETCH(QString, refusal);
    const TPastedEntry pasted = ReadPastedEntry(TDataFile(file), text.toStdU16String());
    // A refused row ends here, since there is no entry whose key and lines could be compared.
    if (key.isEmpty()) {
        QVERIFY2(!pasted.Refusal.empty(), "not refused");
        QVERIFY2(QString::fromStdString(pasted.Refusal).contains(refusal), pasted.Refusal.c_str());
        return;
    }
    QVERIFY2(pasted.Refusal.empty(), pasted.Refusal.c_str());
    QCOMPARE(Q(pasted.Key), key);
    QStringList got;
    for (const std::string &line : pasted.Lines)
        got << Q(line);
    QCOMPARE(got, lines);
}

void TestEntries::newVehicleAndUndo()
{
    Open(TDataFile::Vehicles);
    const QStringList loaded = Texts(*m_session->State().Document);
    // Vehicle 400 on screen, with an edit not written back yet: a step of its own, then the new vehicle's.
    m_ui.SetText("Edit6", "1");
    m_session->AddVehicle(m_ui, 15066, "rapier", "rapiertx");
    const QStringList now = Texts(*m_session->State().Document);
    QCOMPARE(now.size(), loaded.size() + 1);
    // The line before "peds" is the "end" of the cars section, so two before it is the last record
    // of cars: the new one went in ahead of the end line.
    QCOMPARE(now[now.indexOf("peds") - 2], "15066,rapier,rapiertx,car,TARROW,TARROW,null,richfamily,10,1,0,-1,0.768,"
                                           "0.768,0");
    QCOMPARE(Q(m_ui.Text("VehicleBox")), "15066 rapier");
    QCOMPARE(m_session->History().Steps(), size_t(2));
    QCOMPARE(m_session->UndoLabel(m_ui), "новая машина 15066 rapier");
    m_session->Undo(m_ui);
    QVERIFY(!Texts(*m_session->State().Document).contains("15066,rapier"));
    QCOMPARE(m_ui.items["VehicleBox"].size(), size_t(213));
    // Steps are undone in reverse order: the first undo took the new record out, this one takes
    // back the edit of Edit6, and only then do the lines equal those loaded.
    m_session->Undo(m_ui);
    QCOMPARE(Texts(*m_session->State().Document), loaded);
    // Two redos for the two steps, the edit first and then the vehicle, which must be the one
    // shown again.
    m_session->Redo(m_ui);
    m_session->Redo(m_ui);
    QCOMPARE(Q(m_ui.Text("VehicleBox")), "15066 rapier");
}

void TestEntries::newHandlingEntryAndUndo()
{
    Open(TDataFile::Handling);
    const QByteArray before = ReadAll(FilePath(TDataFile::Handling));
    // LEANER, the first entry, has a bike line and an animation group.
    m_session->AddHandlingCopy(m_ui, "SLIM");
    QCOMPARE(Q(m_ui.Text("HandlingBox")), "SLIM");
    const QStringList now = Texts(*m_session->State().Document);
    // The copy comes with the values of LEANER and the tab after its name, as a renamed line and
    // not one written anew.
    QCOMPARE(now[9], "SLIM\t1500.0 4000.0 2.0 0.0 0.0 -0.2 75 0.85 0.8 0.5 5 200.0 28.0 20.0 R P 8.0 0.5 0 35.0 1.0 "
                     "0.1 0.0 0.3 -0.15 0.5 0.0 0.2 0.5 25000 40002004 10400000 1 1 0");
    // The copied bike line is the last one before the "; flying" comment, after the other lines of
    // its kind, and keeps the two blanks behind its marker.
    QVERIFY(now[now.indexOf("; flying") - 1].startsWith("!  SLIM 0.20"));
    QCOMPARE(m_ui.special.Blocks.size(), size_t(1));
    m_session->Undo(m_ui);
    // Back on the entry it was copied from.
    QCOMPARE(Q(m_ui.Text("HandlingBox")), "LEANER");
    QVERIFY(m_session->HasShownEntry());
    // Saving after the undo must give back the file byte for byte, line ends included, which a
    // comparison of the document's lines would not show.
    m_session->Save(m_ui);
    QCOMPARE(ReadAll(FilePath(TDataFile::Handling)), before);
}

void TestEntries::deletionTakesTheSpecialLines()
{
    Open(TDataFile::Handling);
    const QStringList loaded = Texts(*m_session->State().Document);
    // TWICE: a car line and two «$» lines, of which the page shows the later.
    m_ui.Select("HandlingBox", 7);
    // The choice is reported by hand after the box is set, so that the session moves to the entry
    // selected.
    m_session->EntryChosen(TDataFile::Handling, m_ui);
    QCOMPARE(Q(m_ui.Text("HandlingBox")), "TWICE");
    // Planning comes before deleting: the plan names the lines and any errors, and Delete then
    // carries out the plan it is handed.
    const TEditSession::TDeletion deletion = m_session->PlanDeletion();
    QCOMPARE(deletion.Lines.size(), size_t(3));
    m_session->Delete(m_ui, deletion);
    // filter() matches parts of lines, so this also rules out a leftover line that has TWICE
    // behind a marker.
    QCOMPARE(Texts(*m_session->State().Document).filter("TWICE").size(), 0);
    QCOMPARE(Q(m_ui.Text("HandlingBox")), "STICKY");
    m_session->Undo(m_ui);
    QCOMPARE(Texts(*m_session->State().Document), loaded);
    QCOMPARE(Q(m_ui.Text("HandlingBox")), "TWICE");

    // A vehicle named by a handling entry that goes: the error the game would meet, in the Save guard's words.
    QVERIFY(QFile::remove(FilePath(TDataFile::Vehicles)));
    QFile out(FilePath(TDataFile::Vehicles));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(
        "cars\r\n400, leaner, leaner, bike, TWICE, LEANER, null, motorbike, 10, 0, 0, 30, 0.7, 0.7, 0\r\nend\r\n");
    // Closing writes out what QFile still buffers. The plan made next could otherwise meet an
    // incomplete file.
    out.close();
    // The undo above put TWICE back on screen, so this second plan is again about that entry.
    const TEditSession::TDeletion named = m_session->PlanDeletion();
    QVERIFY(!named.Errors.empty());
    QCOMPARE(named.Errors.front().File, TCheckedFile::Vehicles);
}

// Supplies a main() without a GUI application, which the fake controls make possible. The moc
// include after it is needed because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestEntries)
#include "tst_entries.moc"
