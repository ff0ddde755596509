#pragma once

// The walk's model of the editor: what each data file must hold after a user's actions, what the pages must show
// of the entry on screen, and which actions must be refused or asked about. It is written from the files' formats
// and the editor's stated behaviour, not from the editor's code, and knows only the fixture's kind of lines: it
// keeps to the values the walk types. A pasted text it reads as the game reads a line, with C's conversions, to
// tell the lines the game would misread.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

enum class TWalkList { Vehicles, Handling };

// The three answers to the question before unsaved changes would be dropped, by their buttons' texts.
enum class TWalkAnswer { Save, Discard, Cancel };
QString WalkAnswerText(TWalkAnswer answer);

// The questions of the whole-entry commands, as the walk tells them apart by their texts: whether a limit adjuster
// may be needed, whether to delete, and which way a pasted line of another entry goes.
enum class TWalkAsked { Limit, Delete, Way };
// The ways of that last question: onto the entry on screen, the other one (open that entry, or add it), or none.
enum class TWalkWay { Onto, Other, Cancel };

// What the controls of both lists' pages show, by the controls' object names.
struct TWalkScreen
{
    std::map<QString, QString> Texts;
    // CheckBoxN by N.
    std::map<int, bool> Boxes;
    int Freq = 0;
    // The special data page: per block of the entry shown, its values as the table shows them.
    std::vector<std::vector<QString>> Special;
};

// One special line of the handling entry on screen.
struct TWalkBlock
{
    char Marker = 0;
    int LineId = -1;
    bool Editable = false;
    // How many values the kind has, and how many rows of values the table gives the block.
    int Count = 0;
    int Rows = 0;
};

// The controls of the vehicle pages and of the handling pages that hold an entry's texts, in field order.
const std::vector<QString> &WalkVehicleTexts();
const std::vector<QString> &WalkHandlingTexts();
// The items of an editable combo box (empty for any other control).
const std::vector<QString> &WalkComboItems(const QString &control);
// The pages that show a list's entry; the first is the one an undo goes to from any other page.
const std::vector<QString> &WalkEntryPages(TWalkList list);

// The bytes of windows-1251 for the characters the walk types (ASCII and the Cyrillic letters А to я); none for
// any other character.
std::optional<std::string> WalkBytes(const QString &text);
QString WalkText(const std::string &bytes);

// The lines of a file of CR LF breaks, and a file of lines each followed by CR LF.
std::vector<std::string> WalkLines(const QByteArray &bytes);
QByteArray WalkFile(const std::vector<std::string> &lines);

class TWalkModel
{
public:
    // Both files as on disk, and those of the folder a comparison is made with; the editor shows the General page,
    // which loads the vehicle file.
    TWalkModel(const QByteArray &vehicles, const QByteArray &handling, const QByteArray &comparedVehicles,
               const QByteArray &comparedHandling);

    TWalkList Loaded() const { return m_loaded; }
    const QString &Page() const { return m_page; }
    int Shown() const { return m_shown; }
    // The loaded list's entries, as the list shows them.
    std::vector<QString> Entries() const;
    const TWalkScreen &Screen() const { return m_screen; }
    const std::vector<TWalkBlock> &Blocks() const { return m_blocks; }

    // Whether the values on screen differ from those the entry showed (or was last written back with).
    bool Edited() const;
    bool Unsaved() const { return m_saved != long(m_index) || Edited(); }
    bool CanUndo() const { return m_index > 0 || Edited(); }
    bool CanRedo() const { return m_index < m_keys.size() && !Edited(); }
    size_t Index() const { return m_index; }
    size_t Steps() const { return m_keys.size(); }

    std::vector<std::string> Lines() const;
    QByteArray Disk(TWalkList list) const { return list == TWalkList::Vehicles ? m_vehicles : m_handling; }
    // The loaded file as loaded when its history began, and as the last step of the history leaves it.
    const QByteArray &Base() const { return m_base; }
    QByteArray Last() const;

    // Whether a line edit holds exactly one typing of the user's since the page last set it, which its own
    // Ctrl+Z takes back; and whether it holds any.
    bool OneOwnTyping(const QString &control) const;
    bool OwnTyping(const QString &control) const;
    // The controls (and special values, as "special B V") on screen whose value a write-back would refuse.
    std::vector<QString> Refused() const;
    // The value a control or special value showed when the entry was shown (or last written back), and when the
    // entry was last shown from its line.
    QString ShownValue(const QString &control) const;
    QString ShownFromLine(const QString &control) const;

    // Whether the entry on screen has a line in the file in memory (a listed vehicle ID may have none), and its lines
    // as the copy takes them.
    bool HasLine() const;
    std::vector<std::string> ShownLines() const;
    // The ID the new vehicle's dialog proposes.
    int64_t ProposedId() const;
    // Which file's entry the new entry command makes on the page on screen; none when that file is not loaded.
    std::optional<TWalkList> NewEntryList() const;
    // Whether the new vehicle's dialog opens: a listed ID without a record has nothing to copy, unless the user has
    // typed its values.
    bool NewVehicleDialog() const { return HasLine() || Edited(); }
    const QString &Clipboard() const { return m_clipboard; }
    bool Comparing() const { return m_comparing; }
    // The handling entries of the file in memory.
    size_t HandlingEntries() const;
    // The cars section's records.
    size_t VehicleRecords() const;

    // The user's edits: the screen changes, the files do not.
    void Type(const QString &control, const QString &text);
    void Toggle(int box);
    void SetFreq(int position);
    void TypeSpecial(int block, int value, const QString &text);
    void BoxUndo(const QString &control);

    // An entry chosen in the loaded list by any way of leaving the entry on screen; false when the write-back of
    // the entry left was refused.
    bool Choose(int index);
    // The loaded list opened (F4, Alt+Down).
    void Open();
    // A click on a page's tab; the answer is given when the question is asked.
    void SwitchPage(const QString &page, TWalkAnswer answer);
    void Save();
    // Save as: the write-back alone; the loaded file on disk stays as it is.
    void SaveAs();
    void Undo();
    void Redo();
    void Revert();

    // The whole-entry commands. The texts are what the new entry's dialog holds when its OK is pressed (a refusal
    // cancels it); add answers the limit adjuster's question, confirm the deletion's, way the paste's question of
    // which way. Typing on screen not written back yet is written back first, as its own step.
    void NewVehicle(const QString &id, const QString &model, const QString &txd, bool add);
    void NewHandling(const QString &name, bool add);
    void Delete(bool confirm);
    void Copy();
    void SetClipboard(const QString &text) { m_clipboard = text; }
    void Paste(TWalkWay way, bool add);
    void Compare() { m_comparing = true; }
    void EndCompare() { m_comparing = false; }
    void Take();

    // The error boxes, unsaved-changes questions and the commands' questions the actions since the last call must
    // have raised.
    int TakeErrors();
    int TakeQuestions();
    std::vector<TWalkAsked> TakeAsked();

    // What the walk did, for its report.
    struct TCounts
    {
        int Steps = 0;
        int Undone = 0;
        int Redone = 0;
        int Reverted = 0;
        int Added = 0;
        int Deleted = 0;
        int Pasted = 0;
        int Taken = 0;
        int Saved = 0;
        int Loaded = 0;
        int Questions = 0;
        int Errors = 0;
        int Refused = 0;
        size_t Deepest = 0;
    };
    const TCounts &Counts() const { return m_counts; }

private:
    struct TLine
    {
        int Id;
        std::string Text;
        friend bool operator==(const TLine &, const TLine &) = default;
    };
    using TLines = std::vector<TLine>;
    // A step of the history: its entry, and the place in the list of the entry on screen when it was made, where
    // the list stands when the entry is gone.
    struct TStep
    {
        std::string Key;
        int Index;
    };
    // An entry of the list: its text, its key and whether it has a record (every handling entry has its line).
    struct TListEntry
    {
        QString Text;
        std::string Key;
        bool Named;
    };
    // Text from the clipboard as a line of the loaded file: refused, or an entry's key and its lines in the written
    // form.
    struct TPasted
    {
        bool Refused = true;
        std::string Key;
        std::vector<std::string> Lines;
        bool HasCarLine = false;
    };

    void Load(TWalkList list);
    std::vector<TListEntry> List() const;
    int ListIndex(const std::string &key) const;
    // Shows the entry of the key after a step changed the lines; one the step took away gives way to the entry at
    // index, and, with aRecord, so does a vehicle left without a record: to the nearest that has one.
    void ShowAfterChange(const std::string &key, int index, bool aRecord);
    void Show();
    void ShowVehicle();
    void ShowHandling();
    // The values of a car line on the handling pages.
    void DecodeCar(const std::string &line);
    // Where the cars section's records stand: from its first line to its end line (-1 when it has none).
    std::pair<int, int> CarsSection() const;
    // The record the General page writes of the screen under an ID.
    std::string ScreenRecord(const std::string &id) const;
    void InsertByNearestId(const std::string &id, const std::string &line);
    // The lines the comparison folder has of the entry on screen: its own line, then its special lines.
    std::vector<std::string> ComparedLines(const std::string &key) const;
    // Where a new handling line of a kind goes (0 for a car line), and a special line taken from the comparison.
    int NewHandlingHome(char kind) const;
    int SpecialLineHome(char marker) const;
    void SetText(const QString &control, const QString &text);
    // The write-back of the entry on screen, as one step; false when a value is refused.
    bool StoreShown();
    bool StoreVehicle();
    bool StoreHandling();
    // The list opening's write-back: the entry stays on screen, a vehicle shown again from its line.
    bool WriteBackStaying();
    bool SaveLoaded();
    void Push(const std::string &key);
    // Lines inserted as one step, then the entry of the key shown.
    void InsertRecord(const std::string &key, const std::string &line);
    void InsertHandling(const std::string &key, const std::vector<std::string> &lines);
    TPasted ReadPaste(const QString &text) const;
    // The entry on screen gets the values of the lines, as typed.
    void PutOnScreen(const std::vector<std::string> &lines);
    void AddPasted(const TPasted &pasted, bool add);
    std::vector<int64_t> UsedIds() const;
    int CarsEnd() const;
    // The lines the history stands at now, and the entry of the step just taken back or made again on its page.
    void ShowStep(const TStep &step);
    void ReachEntryPage();
    std::string ShownKey() const;
    int VehicleLine(const std::string &id) const;
    int HandlingLine(const std::string &name) const;
    int LineOf(int id) const;
    // The special lines the page shows for an entry.
    std::vector<TWalkBlock> FindBlocks(const std::string &name) const;

    QByteArray m_vehicles;
    QByteArray m_handling;
    TWalkList m_loaded = TWalkList::Vehicles;
    TLines m_doc;
    int m_nextId = 0;
    // The text each line had in the file on disk when it was loaded or last saved, by the line's identity.
    std::map<int, std::string> m_diskText;
    // The history: the lines after each step (the first as loaded), each step's entry, where it stands and the step
    // the file on disk matches (-1 when that state was dropped).
    std::vector<TLines> m_states;
    std::vector<TStep> m_keys;
    size_t m_index = 0;
    long m_saved = 0;
    QByteArray m_base;

    QString m_page = "TabSheet1";
    int m_shown = 0;
    TWalkScreen m_screen;
    TWalkScreen m_shownValues;
    TWalkScreen m_fromLine;
    std::vector<TWalkBlock> m_blocks;
    // A line edit's texts since the page last set it: the set text, then each typing.
    std::map<QString, std::vector<QString>> m_typed;

    // The comparison folder's files, and whether a comparison with it is on.
    std::vector<std::string> m_comparedVehicles;
    std::vector<std::string> m_comparedHandling;
    bool m_comparing = false;
    QString m_clipboard;

    int m_errors = 0;
    int m_questions = 0;
    std::vector<TWalkAsked> m_asked;
    TCounts m_counts;
};
