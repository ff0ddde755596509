#include "editor/editsession.h"
#include "editor/vehicles.h"
#include "fakecontrols.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The entry lists' items of the test files.
constexpr int k400 = 0;
constexpr int k401 = 1;
constexpr int k402 = 2;
constexpr int k404 = 4;
constexpr int k405 = 5;

} // namespace

// The edit session without a window: what counts as unsaved, when leaving an entry writes it back, what Save writes
// and when it has to ask.
class TestEditSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loadedFileHasNothingUnsaved();
    void editOnScreenIsUnsavedUntilSaved_data();
    void editOnScreenIsUnsavedUntilSaved();
    void leavingWritesBackOnlyAnEditedEntry();
    void leavingRefusedKeepsTheEntry_data();
    void leavingRefusedKeepsTheEntry();
    void entryNotShownWholeNeverHoldsTheUser();
    void openingTheListIsNoChangeOfTheUsers();
    void showingWhichPageLoads();
    void saveAsElsewhereLeavesTheFileUnsaved();
    void changedOnDisk();
    void untouchedSpecialLinesStayAsTheyAre();
    void guardRightAfterASave();
    void undoAndRedoAcrossEntries();
    void typingNotWrittenBackIsTheLatestChange();
    void stepSpansAnEntrysPages();
    void historyEndsWithTheFile();
    void savedValuesFollowTheHistory();
    void revertPutsTheFileLinesBack();

private:
    void Open(TDataFile file);
    void Choose(TDataFile list, int index);
    QString FilePath(TDataFile file) const { return DataFilePath(m_dir->path(), file); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TEditSession> m_session;
    FakeControls m_ui;
};

void TestEditSession::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath("data")));
    QVERIFY(QFile::copy(TEST_DATA_DIR "/vehicles.ide", FilePath(TDataFile::Vehicles)));
    QVERIFY(QFile::copy(TEST_DATA_DIR "/extra.cfg", FilePath(TDataFile::Handling)));
    QFile::setPermissions(FilePath(TDataFile::Handling), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(FilePath(TDataFile::Vehicles), QFile::ReadOwner | QFile::WriteOwner);
    m_session = std::make_unique<TEditSession>();
    m_session->State().GameDir = m_dir->path();
    m_ui = FakeControls{};
    m_ui.onPositionChanged = [this](std::string_view) { FreqBarChange(m_session->State(), m_ui); };
}

void TestEditSession::Open(TDataFile file)
{
    m_session->Start();
    m_session->ShowPage(file, m_ui);
    QCOMPARE(m_session->Loaded(), file);
}

void TestEditSession::Choose(TDataFile list, int index)
{
    m_ui.Select(list == TDataFile::Vehicles ? "VehicleBox" : "HandlingBox", index);
    m_session->EntryChosen(list, m_ui);
}

void TestEditSession::loadedFileHasNothingUnsaved()
{
    // Before the first load there is nothing to lose.
    QVERIFY(!m_session->HasUnsavedChanges(m_ui));
    QCOMPARE(m_session->LoadedName(), QString());
    Open(TDataFile::Vehicles);
    QCOMPARE(m_session->LoadedName(), "vehicles.ide");
    QVERIFY(!m_session->HasUnsavedChanges(m_ui));
    // Walking the entries without an edit changes nothing.
    for (int i = 1; i < 8; ++i)
        ErrorOf([&] { Choose(TDataFile::Vehicles, i); });
    QVERIFY(!m_session->HasUnsavedChanges(m_ui));
    QVERIFY(!m_session->ChangedOnDisk());
}

void TestEditSession::editOnScreenIsUnsavedUntilSaved_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("vehicle") << int(TDataFile::Vehicles) << "Edit1"
                             << "brill"
                             << QByteArray(
                                    "\n400,brill,tarrow,car,TARROW,TARROW,null,richfamily,10,0,0,-1,0.768,0.768,0\r");
    QTest::newRow("handling, a text field") << int(TDataFile::Handling) << "Edit26"
                                            << "210.0" << QByteArray(" 5 210.0 28.0 20.0 R P ");
    QTest::newRow("handling, a flag box") << int(TDataFile::Handling) << "CheckBox2"
                                          << "1" << QByteArray(" 25000 40002005 10400000 ");
    QTest::newRow("handling, a special value") << int(TDataFile::Handling) << "special 0 4"
                                               << "47.5"
                                               << QByteArray("\n! LEANER 0.20 0.10 0.05 1.2 47.5 38.0 0.5 0.2 0.6 -0.4 "
                                                             "35.0 -20.0 0.3 0.9 0.8\r");
}

void TestEditSession::editOnScreenIsUnsavedUntilSaved()
{
    QFETCH(int, file);
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QByteArray, written);
    const auto loaded = TDataFile(file);
    Open(loaded);
    const QByteArray before = ReadAll(FilePath(loaded));

    if (control.startsWith("special"))
        m_ui.specialEdits[{control.split(' ')[1].toInt(), control.split(' ')[2].toInt()}] = value.toStdString();
    else if (control.startsWith("CheckBox"))
        m_ui.SetChecked(control.toStdString(), true);
    else
        m_ui.SetText(control.toStdString(), value.toStdString());
    QVERIFY(m_session->HasUnsavedChanges(m_ui));

    // Typing the shown value back is no change.
    if (control.startsWith("Edit")) {
        m_ui.SetText(control.toStdString(), control == "Edit1" ? "tarrow" : "200.0");
        QVERIFY(!m_session->HasUnsavedChanges(m_ui));
        m_ui.SetText(control.toStdString(), value.toStdString());
    }

    m_session->Save(m_ui);
    QVERIFY(!m_session->HasUnsavedChanges(m_ui));
    QVERIFY(!m_session->ChangedOnDisk());
    QCOMPARE(m_ui.status, "Файл сохранён: " + FilePath(loaded));
    const QByteArray after = ReadAll(FilePath(loaded));
    QVERIFY2(after.contains(written), after.constData());
    QVERIFY(!before.contains(written));
}

void TestEditSession::leavingWritesBackOnlyAnEditedEntry()
{
    Open(TDataFile::Vehicles);
    const QString document = Texts(*m_session->State().Document).join('\n');
    // Leaving an entry the user left alone writes nothing, not even the written form.
    Choose(TDataFile::Vehicles, k401);
    QCOMPARE(Texts(*m_session->State().Document).join('\n'), document);

    m_ui.SetText("Edit2", "plum2");
    Choose(TDataFile::Vehicles, k400);
    QCOMPARE(Q(m_ui.Text("VehicleBox")), "400 tarrow");
    QCOMPARE(Q(m_ui.Text("Edit1")), "tarrow");
    QVERIFY(m_session->HasUnsavedChanges(m_ui));
    QVERIFY(Texts(*m_session->State().Document)
                .contains("401,plum,plum2,car,PLUMCAR,PLUM,null,normal,100,0,0,-1,0.7,0.7,0"));

    // The handling list the same way.
    m_session->ShowPage(TDataFile::Handling, m_ui);
    QVERIFY(!m_session->HasUnsavedChanges(m_ui));
    m_ui.SetText("Edit12", "1600.0");
    Choose(TDataFile::Handling, 1);
    QCOMPARE(Q(m_ui.Text("HandlingBox")), "SKIFF");
    QVERIFY(Texts(*m_session->State().Document)[1].startsWith("LEANER 1600.0 4000.0 "));
    QVERIFY(m_session->HasUnsavedChanges(m_ui));
}

void TestEditSession::leavingRefusedKeepsTheEntry_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a comma in a vehicle field") << int(TDataFile::Vehicles) << "Edit1"
                                                << "tar,row"
                                                << "запят";
    QTest::newRow("a blank in a handling field") << int(TDataFile::Handling) << "Edit12"
                                                 << "1500 0"
                                                 << "пробел";
    QTest::newRow("an empty handling field") << int(TDataFile::Handling) << "Edit26"
                                             << ""
                                             << "пусто";
    QTest::newRow("a code outside its table") << int(TDataFile::Handling) << "ComboBox2"
                                              << "Sideways"
                                              << "нет в его списке";
}

void TestEditSession::leavingRefusedKeepsTheEntry()
{
    QFETCH(int, list);
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    const auto file = TDataFile(list);
    Open(file);
    const char *box = file == TDataFile::Vehicles ? "VehicleBox" : "HandlingBox";
    const std::string shown = m_ui.Text(box);
    const QStringList document = Texts(*m_session->State().Document);
    m_ui.SetText(control.toStdString(), typed.toStdString());

    const QString error = ErrorOf([&] { Choose(file, 2); });
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Back on the entry being left, the typed text still there, Document as it was.
    QCOMPARE(m_ui.Text(box), shown);
    QCOMPARE(Q(m_ui.Text(control.toStdString())), typed);
    QCOMPARE(Texts(*m_session->State().Document), document);
    QVERIFY(m_session->HasUnsavedChanges(m_ui));
    // Save refuses it alike and writes nothing.
    const QByteArray before = ReadAll(FilePath(file));
    QVERIFY(ErrorOf([&] { m_session->Save(m_ui); }).contains(reason));
    QCOMPARE(ReadAll(FilePath(file)), before);
}

void TestEditSession::entryNotShownWholeNeverHoldsTheUser()
{
    Open(TDataFile::Vehicles);
    // Vehicle 404's frequency is no integer: its showing stops there, with fields of two vehicles on screen.
    QVERIFY(!ErrorOf([&] { Choose(TDataFile::Vehicles, k404); }).isEmpty());
    m_ui.SetText("Edit1", "edited");
    QVERIFY(m_session->HasUnsavedChanges(m_ui));
    // Leaving it goes on without a write-back.
    Choose(TDataFile::Vehicles, k400);
    QCOMPARE(Q(m_ui.Text("VehicleBox")), "400 tarrow");
    QVERIFY(!m_session->HasUnsavedChanges(m_ui));

    // A listed ID without a record, left alone, is not made into a record by Save.
    QVERIFY(!ErrorOf([&] { Choose(TDataFile::Vehicles, k402); }).isEmpty());
    const QByteArray before = ReadAll(FilePath(TDataFile::Vehicles));
    m_session->Save(m_ui);
    QCOMPARE(ReadAll(FilePath(TDataFile::Vehicles)), before);
}

void TestEditSession::openingTheListIsNoChangeOfTheUsers()
{
    Open(TDataFile::Vehicles);
    // The user changed nothing: the record stays as the file has it, and there is nothing to ask about or undo.
    const QStringList before = Texts(*m_session->State().Document);
    m_session->ListOpening(TDataFile::Vehicles, m_ui);
    QCOMPARE(Texts(*m_session->State().Document), before);
    QVERIFY(!m_session->HasUnsavedChanges(m_ui));
    QVERIFY(!m_session->CanUndo(m_ui));

    // An edit written back by it is.
    m_ui.SetText("Edit1", "brill");
    m_session->ListOpening(TDataFile::Vehicles, m_ui);
    QCOMPARE(Q(m_ui.Text("Edit1")), "brill");
    QVERIFY(m_session->HasUnsavedChanges(m_ui));
}

void TestEditSession::showingWhichPageLoads()
{
    // Nothing loads before the editor window first shows.
    QVERIFY(!m_session->ShowingLoads(TDataFile::Vehicles));
    Open(TDataFile::Vehicles);
    QVERIFY(m_session->ShowingLoads(TDataFile::Vehicles));
    QVERIFY(m_session->ShowingLoads(TDataFile::Handling));
    m_session->ShowPage(TDataFile::Handling, m_ui);
    QVERIFY(m_session->ShowingLoads(TDataFile::Vehicles));
    QVERIFY(!m_session->ShowingLoads(TDataFile::Handling));

    // Showing the Mass and size page again keeps the edit on screen and what was written back.
    m_ui.SetText("Edit12", "1600.0");
    m_session->ShowPage(TDataFile::Handling, m_ui);
    QCOMPARE(Q(m_ui.Text("Edit12")), "1600.0");
    QVERIFY(m_session->HasUnsavedChanges(m_ui));
    // The General page loads its file in place of the handling file: a new file, nothing unsaved.
    m_session->ShowPage(TDataFile::Vehicles, m_ui);
    QCOMPARE(m_session->LoadedName(), "vehicles.ide");
    QVERIFY(!m_session->HasUnsavedChanges(m_ui));
    QCOMPARE(m_ui.status, "Файл открыт: " + FilePath(TDataFile::Vehicles));
}

void TestEditSession::saveAsElsewhereLeavesTheFileUnsaved()
{
    Open(TDataFile::Handling);
    const QByteArray before = ReadAll(FilePath(TDataFile::Handling));
    m_ui.SetText("Edit12", "1600.0");
    const QString copy = m_dir->filePath("copy.cfg");
    m_session->SaveAs(copy, m_ui);
    QVERIFY(ReadAll(copy).startsWith(";"));
    QVERIFY(ReadAll(copy).contains("\nLEANER 1600.0 "));
    QCOMPARE(ReadAll(FilePath(TDataFile::Handling)), before);
    QVERIFY(m_session->HasUnsavedChanges(m_ui));
    QCOMPARE(m_ui.status, "Файл сохранён: " + copy);

    // Save as onto the loaded file itself is a Save.
    m_session->SaveAs(FilePath(TDataFile::Handling), m_ui);
    QVERIFY(!m_session->HasUnsavedChanges(m_ui));
    QVERIFY(!m_session->ChangedOnDisk());
}

void TestEditSession::changedOnDisk()
{
    Open(TDataFile::Vehicles);
    const QString path = FilePath(TDataFile::Vehicles);
    QVERIFY(!m_session->ChangedOnDisk());
    // Another program writes the file: another size.
    WriteAll(path, ReadAll(path) + "# a mod installer was here\r\n");
    QVERIFY(m_session->ChangedOnDisk());
    m_session->Save(m_ui);
    QVERIFY(!m_session->ChangedOnDisk());

    // The same size, written later.
    const QByteArray saved = ReadAll(path);
    QByteArray other = saved;
    other.replace("tarrow", "tarrew");
    QThread::msleep(20);
    WriteAll(path, other);
    QVERIFY(m_session->ChangedOnDisk());

    // A file that is gone holds nobody's work.
    QVERIFY(QFile::remove(path));
    QVERIFY(!m_session->ChangedOnDisk());
}

void TestEditSession::untouchedSpecialLinesStayAsTheyAre()
{
    Open(TDataFile::Handling);
    const QByteArray before = ReadAll(FilePath(TDataFile::Handling));
    // Every entry opened with the list and left without an edit: no line changes, the special lines with their
    // own blanks and tabs included.
    for (int i = 0; i < int(m_ui.items["HandlingBox"].size()); ++i) {
        Choose(TDataFile::Handling, i);
        m_session->ListOpening(TDataFile::Handling, m_ui);
    }
    m_session->SaveAs(m_dir->filePath("walked.cfg"), m_ui);
    QCOMPARE(ReadAll(m_dir->filePath("walked.cfg")), before);
    QVERIFY(!m_session->CanUndo(m_ui));
}

void TestEditSession::guardRightAfterASave()
{
    Open(TDataFile::Vehicles);
    m_session->CheckMade(std::make_shared<const TFolderCheck>(m_session->CheckInput()));
    QVERIFY(!m_session->SavedCheckMissing());
    const auto saveAsked = [this] {
        m_session->WriteBackForSave(m_ui);
        const size_t asked = m_session->NewErrorsOnSave().size();
        m_session->SaveWrittenBack(FilePath(TDataFile::Vehicles), m_ui);
        return asked;
    };
    // A game name of 12 characters overwrites the type: an error Save asks about once.
    m_ui.SetText("Edit4", "ELEVENCHARS1");
    QCOMPARE(saveAsked(), size_t(1));

    // Saves follow before the saved file's own check is made (it runs on a thread of its own in the window): the
    // error saved is not asked about again, another vehicle's new one is.
    QVERIFY(!m_session->SavedCheckMissing());
    Choose(TDataFile::Vehicles, k401);
    m_ui.SetText("Edit1", "other");
    QCOMPARE(saveAsked(), size_t(0));
    m_ui.SetText("Edit4", "ELEVENCHARS2");
    QCOMPARE(saveAsked(), size_t(1));

    // With the saved file's check made, the same holds.
    m_session->CheckMade(std::make_shared<const TFolderCheck>(m_session->CheckInput()));
    Choose(TDataFile::Vehicles, k405);
    m_ui.SetText("Edit1", "another");
    QCOMPARE(saveAsked(), size_t(0));
    m_ui.SetText("Edit4", "ELEVENCHARS3");
    QCOMPARE(saveAsked(), size_t(1));
}

void TestEditSession::undoAndRedoAcrossEntries()
{
    Open(TDataFile::Vehicles);
    const QStringList loaded = Texts(*m_session->State().Document);
    QVERIFY(!m_session->CanUndo(m_ui));
    m_ui.SetText("Edit1", "brill");
    Choose(TDataFile::Vehicles, k401);
    const QStringList first = Texts(*m_session->State().Document);
    m_ui.SetText("Edit2", "plum2");
    m_ui.SetText("Edit6", "1");
    Choose(TDataFile::Vehicles, k405);
    const QStringList second = Texts(*m_session->State().Document);
    QCOMPARE(m_session->History().Steps(), size_t(2));
    QCOMPARE(m_session->UndoLabel(m_ui), "401 plum, 2 значения");

    // Each undo shows the entry it changed, as Document now holds it.
    QCOMPARE(m_session->Undo(m_ui), TDataFile::Vehicles);
    QCOMPARE(Texts(*m_session->State().Document), first);
    QCOMPARE(Q(m_ui.Text("VehicleBox")), "401 plum");
    QCOMPARE(Q(m_ui.Text("Edit2")), "plum");
    QCOMPARE(m_session->Undo(m_ui), TDataFile::Vehicles);
    QCOMPARE(Texts(*m_session->State().Document), loaded);
    QCOMPARE(Q(m_ui.Text("VehicleBox")), "400 tarrow");
    QCOMPARE(Q(m_ui.Text("Edit1")), "tarrow");
    QVERIFY(!m_session->HasUnsavedChanges(m_ui));
    QCOMPARE(m_session->Undo(m_ui), TDataFile::None);

    QCOMPARE(m_session->RedoLabel(m_ui), "400 brill, 1 значение");
    m_session->Redo(m_ui);
    QCOMPARE(Q(m_ui.Text("VehicleBox")), "400 brill");
    m_session->Redo(m_ui);
    QCOMPARE(Texts(*m_session->State().Document), second);
    QCOMPARE(Q(m_ui.Text("Edit6")), "1");
    QVERIFY(!m_session->CanRedo(m_ui));

    // Saved, the unsaved mark follows the history: off at the saved state, on either side of it.
    m_session->Save(m_ui);
    QVERIFY(!m_session->HasUnsavedChanges(m_ui));
    m_session->Undo(m_ui);
    QVERIFY(m_session->HasUnsavedChanges(m_ui));
    m_session->Redo(m_ui);
    QVERIFY(!m_session->HasUnsavedChanges(m_ui));
    // The history lasts across the save.
    m_session->Undo(m_ui);
    m_session->Undo(m_ui);
    QCOMPARE(Texts(*m_session->State().Document), loaded);
}

void TestEditSession::typingNotWrittenBackIsTheLatestChange()
{
    Open(TDataFile::Vehicles);
    m_ui.SetText("Edit1", "brill");
    Choose(TDataFile::Vehicles, k401);
    m_session->Undo(m_ui);
    QVERIFY(m_session->CanRedo(m_ui));
    // Typing on screen: Redo would drop it, Undo takes it back first.
    m_ui.SetText("Edit11", "1");
    QVERIFY(!m_session->CanRedo(m_ui));
    QVERIFY(m_session->CanUndo(m_ui));
    QCOMPARE(m_session->UndoLabel(m_ui), "400 tarrow, 1 значение");
    m_session->Undo(m_ui);
    QCOMPARE(Q(m_ui.Text("Edit11")), "0");
    QCOMPARE(Q(m_ui.Text("Edit1")), "tarrow");
    // It became a step: Redo gives it back, and the step undone before it is gone.
    QVERIFY(m_session->CanRedo(m_ui));
    m_session->Redo(m_ui);
    QCOMPARE(Q(m_ui.Text("Edit11")), "1");
    QCOMPARE(Q(m_ui.Text("Edit1")), "tarrow");
    QVERIFY(!m_session->CanRedo(m_ui));
}

void TestEditSession::stepSpansAnEntrysPages()
{
    Open(TDataFile::Handling);
    const QByteArray before = ReadAll(FilePath(TDataFile::Handling));
    const QStringList loaded = Texts(*m_session->State().Document);
    // LEANER's mass and a value of its «!» line: two lines of one entry, one step.
    m_ui.SetText("Edit12", "1600.0");
    m_ui.SetChecked("CheckBox2", true);
    m_ui.specialEdits[{0, 4}] = "47.5";
    Choose(TDataFile::Handling, 1);
    QCOMPARE(m_session->History().Steps(), size_t(1));
    QCOMPARE(m_session->UndoLabel(m_ui), "LEANER, 3 значения");
    m_session->Undo(m_ui);
    QCOMPARE(Q(m_ui.Text("HandlingBox")), "LEANER");
    QCOMPARE(Q(m_ui.Text("Edit12")), "1500.0");
    QVERIFY(!m_ui.Checked("CheckBox2"));
    QCOMPARE(m_ui.special.Blocks.at(0).Values.at(4), "45.0");
    QCOMPARE(Texts(*m_session->State().Document), loaded);
    m_session->Save(m_ui);
    QCOMPARE(ReadAll(FilePath(TDataFile::Handling)), before);
    // And again, with the list and its entry following.
    m_session->Redo(m_ui);
    QCOMPARE(m_ui.special.Blocks.at(0).Values.at(4), "47.5");
    QCOMPARE(Q(m_ui.Text("Edit12")), "1600.0");
}

void TestEditSession::historyEndsWithTheFile()
{
    Open(TDataFile::Vehicles);
    m_ui.SetText("Edit1", "brill");
    Choose(TDataFile::Vehicles, k401);
    m_session->Save(m_ui);
    QVERIFY(m_session->CanUndo(m_ui));
    // The same file read again, with the lines it had: the history goes on.
    m_session->ShowPage(TDataFile::Vehicles, m_ui);
    QVERIFY(m_session->CanUndo(m_ui));
    // Another file in its place ends it, and so does the file read again with other lines.
    m_session->ShowPage(TDataFile::Handling, m_ui);
    QVERIFY(!m_session->CanUndo(m_ui));
    m_ui.SetText("Edit12", "1600.0");
    Choose(TDataFile::Handling, 1);
    QVERIFY(m_session->CanUndo(m_ui));
    m_session->ShowPage(TDataFile::Vehicles, m_ui);
    QVERIFY(!m_session->CanUndo(m_ui));
    QVERIFY(!m_session->HasUnsavedChanges(m_ui));
    m_ui.SetText("Edit1", "other");
    Choose(TDataFile::Vehicles, k401);
    m_session->Save(m_ui);
    WriteAll(FilePath(TDataFile::Vehicles), ReadAll(FilePath(TDataFile::Vehicles)) + "# another program\r\n");
    m_session->ShowPage(TDataFile::Vehicles, m_ui);
    QVERIFY(!m_session->CanUndo(m_ui));
}

void TestEditSession::savedValuesFollowTheHistory()
{
    Open(TDataFile::Vehicles);
    const auto saved = [this](const char *control) {
        const std::string *value = m_session->SavedValues().Find(control);
        return value ? QString::fromStdString(*value) : QString("<none>");
    };
    QVERIFY(m_session->SavedValues().Exists);
    QCOMPARE(saved("Edit1"), "tarrow");
    QCOMPARE(saved("FreqBar"), "10");
    m_ui.SetText("Edit1", "brill");
    m_session->ListOpening(TDataFile::Vehicles, m_ui);
    // Written back: the file on disk still says tarrow.
    QCOMPARE(Q(m_ui.Text("Edit1")), "brill");
    QCOMPARE(saved("Edit1"), "tarrow");
    m_session->Save(m_ui);
    QCOMPARE(saved("Edit1"), "brill");
    m_session->Undo(m_ui);
    QCOMPARE(Q(m_ui.Text("Edit1")), "tarrow");
    QCOMPARE(saved("Edit1"), "brill");

    // A record the file did not have.
    QVERIFY(!ErrorOf([&] { Choose(TDataFile::Vehicles, k402); }).isEmpty());
    QVERIFY(!m_session->SavedValues().Exists);
    m_ui.SetText("Edit1", "fresh");
    m_ui.SetText("Label8", "Frequency: 0");
    m_session->ListOpening(TDataFile::Vehicles, m_ui);
    QVERIFY(!m_session->SavedValues().Exists);

    // A handling entry: its special values too.
    m_session->ShowPage(TDataFile::Handling, m_ui);
    QCOMPARE(saved("Edit12"), "1500.0");
    QCOMPARE(saved("CheckBox1"), "0");
    QCOMPARE(saved("CheckBox4"), "1");
    QCOMPARE(saved("!4"), "45.0");
}

void TestEditSession::revertPutsTheFileLinesBack()
{
    Open(TDataFile::Handling);
    const QStringList loaded = Texts(*m_session->State().Document);
    QCOMPARE(m_session->RevertShown(m_ui), TEditSession::TRevert::Same);
    m_ui.SetText("Edit12", "1600.0");
    m_ui.specialEdits[{0, 4}] = "47.5";
    Choose(TDataFile::Handling, 1);
    Choose(TDataFile::Handling, 0);
    // Typed on screen and not written back yet: a step of its own, then the revert's.
    m_ui.SetText("Edit13", "4100.0");
    QCOMPARE(m_session->RevertShown(m_ui), TEditSession::TRevert::Done);
    QCOMPARE(Texts(*m_session->State().Document), loaded);
    QCOMPARE(Q(m_ui.Text("Edit12")), "1500.0");
    QCOMPARE(Q(m_ui.Text("Edit13")), "4000.0");
    // Values as on disk, yet steps stand between: the history's saved state is where Save left it.
    QVERIFY(m_session->SavedValues() == ShownEntryValues(TDataFile::Handling, m_session->State(), m_ui));
    QCOMPARE(m_session->UndoLabel(m_ui), "LEANER, 3 значения, как в файле");
    m_session->Undo(m_ui);
    QCOMPARE(Q(m_ui.Text("Edit13")), "4100.0");
    QCOMPARE(Q(m_ui.Text("Edit12")), "1600.0");
    m_session->Undo(m_ui);
    QCOMPARE(Q(m_ui.Text("Edit13")), "4000.0");
    QCOMPARE(Q(m_ui.Text("Edit12")), "1600.0");

    // An entry the file did not have is said so.
    m_session->ShowPage(TDataFile::Vehicles, m_ui);
    QVERIFY(!ErrorOf([&] { Choose(TDataFile::Vehicles, k402); }).isEmpty());
    m_ui.SetText("Edit1", "fresh");
    m_session->ListOpening(TDataFile::Vehicles, m_ui);
    QCOMPARE(m_session->RevertShown(m_ui), TEditSession::TRevert::NotInFile);
}

QTEST_GUILESS_MAIN(TestEditSession)
#include "tst_editsession.moc"
