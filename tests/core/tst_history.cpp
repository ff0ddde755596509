#include "editor/history.h"
#include "testutil.h"

#include <QTest>

namespace {

using Kind = TLineEdit::Kind;

TStringList ListOf(const QStringList &lines)
{
    TStringList list;
    for (const QString &line : lines)
        list.Add(line.toStdString());
    return list;
}

// A step made on the list as the editor makes one: its changes recorded while they happen.
template <typename F> void Make(TEditHistory &history, TStringList &list, const char *key, F &&change)
{
    TEditStep step;
    step.Entry = {TDataFile::Vehicles, key};
    step.Label = key;
    list.SetJournal(&step.Changes);
    change(list);
    list.SetJournal(nullptr);
    history.Push(std::move(step));
}

// Every line's text on disk, as the history tells it ("-" for a line that was not there).
QStringList OnDisk(const TEditHistory &history, const TStringList &list)
{
    QStringList texts;
    for (int i = 0; i < list.Count(); ++i) {
        const auto text = history.CleanText(list, i);
        texts << (text ? Q(*text) : QString("-"));
    }
    return texts;
}

} // namespace

// The edit history on its own: steps taken back and made again, the state on disk, and a list that went its own
// way.
class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedoGiveEachStateBack();
    void cleanStateFollowsTheSteps();
    void diskTextThroughInsertsAndDeletes();
    void savedStateAmongDroppedStepsStaysKnown();
    void listThatWentItsOwnWayIsLeftAlone();
    void journalRecordsEveryChange();
};

void TestHistory::undoAndRedoGiveEachStateBack()
{
    TEditHistory history;
    TStringList list = ListOf({"a", "b", "c"});
    std::vector<QStringList> states{Texts(list)};
    Make(history, list, "1", [](TStringList &l) { l.Replace(1, "B"); });
    states.push_back(Texts(list));
    // One step of several changes, an entry over two lines: taken back as one.
    Make(history, list, "2", [](TStringList &l) {
        l.Replace(0, "A");
        l.Insert(3, "d");
        l.Delete(2);
    });
    states.push_back(Texts(list));
    QCOMPARE(Texts(list), QStringList({"A", "B", "d"}));

    for (int k = 2; k > 0; --k) {
        QVERIFY(history.CanUndo());
        history.Undo(list);
        QCOMPARE(Texts(list), states[size_t(k - 1)]);
    }
    QVERIFY(!history.CanUndo());
    for (int k = 1; k <= 2; ++k) {
        QCOMPARE(history.RedoStep().Label, std::to_string(k));
        history.Redo(list);
        QCOMPARE(Texts(list), states[size_t(k)]);
    }
    QVERIFY(!history.CanRedo());
    QVERIFY(!ErrorOf([&] { history.Redo(list); }).isEmpty());

    // A new step after an undo drops the step undone.
    history.Undo(list);
    Make(history, list, "3", [](TStringList &l) { l.Replace(2, "C"); });
    QVERIFY(!history.CanRedo());
    QCOMPARE(history.Steps(), size_t(2));
    history.Undo(list);
    history.Undo(list);
    QCOMPARE(Texts(list), states[0]);
}

void TestHistory::cleanStateFollowsTheSteps()
{
    TEditHistory history;
    TStringList list = ListOf({"a", "b"});
    QVERIFY(history.IsClean());
    Make(history, list, "1", [](TStringList &l) { l.Replace(0, "x"); });
    QVERIFY(!history.IsClean());
    history.Undo(list);
    QVERIFY(history.IsClean());
    history.Redo(list);
    history.SetClean();
    QVERIFY(history.IsClean());
    // Undone past the save, and made again.
    history.Undo(list);
    QVERIFY(!history.IsClean());
    history.Redo(list);
    QVERIFY(history.IsClean());
    history.Clear();
    QVERIFY(history.IsClean());
    QVERIFY(!history.CanUndo());
}

void TestHistory::diskTextThroughInsertsAndDeletes()
{
    TEditHistory history;
    TStringList list = ListOf({"a", "b", "c"});
    Make(history, list, "1", [](TStringList &l) { l.Insert(1, "new"); });
    Make(history, list, "2", [](TStringList &l) { l.Replace(3, "C"); });
    Make(history, list, "3", [](TStringList &l) { l.Delete(0); });
    QCOMPARE(Texts(list), QStringList({"new", "b", "C"}));
    QCOMPARE(OnDisk(history, list), QStringList({"-", "b", "c"}));

    // Saved here, then taken back: the disk has what the undone steps made.
    history.SetClean();
    history.Undo(list);
    history.Undo(list);
    QCOMPARE(Texts(list), QStringList({"a", "new", "b", "c"}));
    QCOMPARE(OnDisk(history, list), QStringList({"-", "new", "b", "C"}));
}

void TestHistory::savedStateAmongDroppedStepsStaysKnown()
{
    TEditHistory history;
    TStringList list = ListOf({"a", "b", "c"});
    Make(history, list, "1", [](TStringList &l) { l.Replace(0, "A"); });
    Make(history, list, "2", [](TStringList &l) { l.Replace(1, "B"); });
    history.SetClean();
    history.Undo(list);
    history.Undo(list);
    // The steps that led to the saved state are dropped by a new one; the disk still has what they made.
    Make(history, list, "3", [](TStringList &l) { l.Replace(2, "C"); });
    QCOMPARE(Texts(list), QStringList({"a", "b", "C"}));
    QVERIFY(!history.IsClean());
    QCOMPARE(OnDisk(history, list), QStringList({"A", "B", "c"}));
    // Taking the new step back does not reach the saved state either.
    history.Undo(list);
    QVERIFY(!history.IsClean());
    QCOMPARE(OnDisk(history, list), QStringList({"A", "B", "c"}));
    QVERIFY(history.Bytes() > 0);
}

void TestHistory::listThatWentItsOwnWayIsLeftAlone()
{
    TEditHistory history;
    TStringList list = ListOf({"a", "b"});
    Make(history, list, "1", [](TStringList &l) {
        l.Replace(0, "A");
        l.Replace(1, "B");
    });
    // Another hand changed the second line: the step no longer fits, and the first line is not half taken back.
    list.Replace(1, "other");
    QVERIFY(!ErrorOf([&] { history.Undo(list); }).isEmpty());
    QCOMPARE(Texts(list), QStringList({"A", "other"}));
    QVERIFY(history.CanUndo());
}

void TestHistory::journalRecordsEveryChange()
{
    TStringList list = ListOf({"a"});
    TLineJournal journal;
    list.SetJournal(&journal);
    list.Add("b");
    list.Insert(0, "z");
    list.Replace(1, "A");
    list.Delete(2);
    list.SetJournal(nullptr);
    list.Add("not recorded");
    QCOMPARE(journal.size(), size_t(4));
    QVERIFY(journal[0].What == Kind::Insert && journal[0].Index == 1 && journal[0].After == "b");
    QVERIFY(journal[1].What == Kind::Insert && journal[1].Index == 0 && journal[1].After == "z");
    QVERIFY(journal[2].What == Kind::Replace && journal[2].Before == "a" && journal[2].After == "A");
    QVERIFY(journal[3].What == Kind::Delete && journal[3].Index == 2 && journal[3].Before == "b");
    // A copy of the list records nothing into its original's journal.
    list.SetJournal(&journal);
    TStringList copy = list;
    copy.Add("copy");
    list.SetJournal(nullptr);
    QCOMPARE(journal.size(), size_t(4));
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
