#include "errorbox.h"
#include "extratable.h"
#include "game/gamereading.h"
#include "tvehedform.h"
#include "uitest.h"
#include "walkmodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <memory>
#include <optional>

namespace {

// The walk's game folder: made-up records in the real formats, windows-1251 with CR LF breaks. Vehicle 401's game
// name is Cyrillic; 402's record has blanks around its ID; 403's frequency is past the scroll bar's end. The
// handling entries mix blanks and tabs, short and unreadable flag words, codes outside the combo boxes' lists, and
// special lines of each kind: one with an extra value, one too short to edit, one glued to its name, a name with
// two lines of a kind (the last counts); the file ends the game's reading with ";the end".
const QByteArray kVehicles =
    "# made-up vehicles for the walk\r\n"
    "objs\r\n"
    "200, crate, crates, 100, 0\r\n"
    "end\r\n"
    "cars\r\n"
    "400, arrow, arrow, car, ARROW, ARROW, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n"
    "401,bream,bream,car,BREAM,\xcc\xe0\xf8\xe8\xed\xe0,null,richfamily,40,0,0,-1,0.7,0.7,0\r\n"
    " 402 , dinghy, dinghy, boat, DINGHY, DINGHY, null, leisureboat, 7, 0, 0, -1, 0.9, 0.9, -1\r\n"
    "403, cobble, cobble, mtruck, COBBLE, COBBLE, truck, worker, 120, 0, 0, -1, 1.1, 1.1, -1\r\n"
    "405, lancer, lancer, bike, LANCER, LANCER, bikes, motorbike, 25, 0, 0, 30, 0.6, 0.6, 16\r\n"
    "500, pebble, pebble, car, PEBBLE, PEBBLE, null, poorfamily, 33, 0, 0, -1, 0.7, 0.7, 0\r\n"
    "610, gull, gull, plane, GULL, GULL, null, ignore, 0, 0, 0, -1, 1.0, 1.0, -1\r\n"
    "611, rapier, rapier, car, RAPIER, RAPIER, null, normal, 100, 0, 0, -1, 0.7, 0.7, 0\r\n"
    "end\r\n"
    "# the end\r\n";

const QByteArray kHandling =
    "; made-up handling for the walk: the real layout, values of our own\r\n"
    "ROVER 1400.0 3000.0 2.2 0.0 0.1 -0.1 70 0.80 0.75 0.50 5 180.0 25.0 15.0 R P 7.0 0.55 0 32.0 1.0 0.1 0.0 0.30 "
    "-0.12 0.5 0.0 0.20 0.50 20000 10000001 00400000 0 1 1\r\n"
    "HAULER\t9000.0  24000.0\t4.0 0.0 0.0 -0.3 90 0.70 0.80 0.45 4 110.0 12.0 30.0 4 D 4.5 0.45 1 30.0 1.4 0.08 0.0 "
    "0.25 -0.20 0.4 0.0 0.30 0.35 40000 4000 C00010 2 3 0\r\n"
    "SKIPPER 2200.0 16000.0 0.8 0.0 0.0 0.0 14 -2.5 0.9 0.5 1 190.0 6.0 10.0 R P 0.02 0.5 0 25.0 0.6 1.0 0.5 5.0 0.0 "
    "-0.5 0.0 0.0 0.4 18000 08000000 00000400 0 1 2\r\n"
    "TWOWHEEL 500.0 200.0 5.0 0.0 0.05 -0.1 103 1.6 0.9 0.48 5 190.0 50.0 10.0 R P 15.0 0.5 0 35.0 0.85 0.15 0.0 0.15 "
    "-0.2 0.5 0.0 0.0 0.15 10000 41002000 1 1 0 4\r\n"
    "GYRO 1800.0 3000.0 0.3 0.0 0.0 0.0 70 1.0 0.8 0.5 1 200.0 5.0 1.0 4 P 5.0 0.5 0 35.0 1.0 0.1 0.0 0.25 0.0 0.5 0.0 "
    "0.1 0.05 90000 00004008 E8000000 0 0 0\r\n"
    "STUBBY 400.0 180.0 4.0 0.0 0.0 -0.1 103 1.5 0.9 0.5 4 160.0 40.0 8.0 R E 14.0 0.5 0 30.0 0.9 0.1 0.0 0.2 -0.2 0.5 "
    "0.0 0.0 0.2 8000 40000000 00000002 3 3 1\r\n"
    "GLUE 450.0 190.0 4.5 0.0 0.0 -0.1 103 1.5 0.9 0.5 5 170.0 45.0 9.0 F P 14.0 0.5 1 32.0 0.9 0.1 0.0 0.2 -0.2 0.5 "
    "0.0 0.0 0.2 9000 40000000 00000000 1 2 1\r\n"
    "ODDBALL 1000.0 2000.0 2.0 0.0 0.0 0.0 75 0.8 0.8 0.5 3 150.0 20.0 10.0 X E 6.0 0.5 0 30.0 1.0 0.1 0.0 0.3 -0.1 "
    "0.5 "
    "0.0 0.2 0.5 15000 zz 123456789 5 3 1\r\n"
    "; boats\r\n"
    "%\tSKIPPER  0.60 3.0\t0.20 0.0 0.05 0.0 0.40 -0.95 0.50 0.70 5.0 0.80 0.9 0.3\r\n"
    "% TWOWHEEL 0.5 1.0 0.1 0.2 0.3 0.1 0.4 -0.9 0.5 0.7 4.0 0.8 0.8 0.4 9.9\r\n"
    "; bikes\r\n"
    "!  TWOWHEEL 0.20 0.10 0.05 1.2 45.0 38.0 0.5 0.2 0.6 -0.4 35.0 -20.0 0.3 0.9 0.8\r\n"
    "! STUBBY 0.20 0.10 0.05 1.2 45.0 38.0\r\n"
    "!GLUE 0.20 0.10 0.05 1.2 45.0 38.0 0.5 0.2 0.6 -0.4 35.0 -20.0 0.3 0.9 0.8\r\n"
    "; flying\r\n"
    "$ GYRO 0.50 1.0 -0.002 0.1 0.3 0.1 -2.0 0.0 0.5 2.5 -0.0002 0.1 -0.0005 0.0 0.003 0.0 0.9 0.98 0.99 0.998 "
    "0.999\r\n"
    "$ GYRO 0.45 1.1 -0.003 0.2 0.4 0.2 -2.1 0.1 0.6 2.6 -0.0003 0.2 0.2 0.1 0.004 0.1 0.8 0.97 0.98 0.997 0.998\r\n"
    "$\tHAULER 0.60 2.0 -0.003 0.2 0.2 0.2 -1.0 0.1 0.4 1.5 -0.0003 0.2 0.2 0.1 0.004 0.1 0.8 0.97 0.98 0.997 0.998\r\n"
    "; \xf1\xe4\xe5\xeb\xe0\xed\xee \xe4\xeb\xff \xef\xf0\xee\xe2\xe5\xf0\xea\xe8\r\n"
    "^ ROVER 18 0.40 0.70 1.20 0.50 0.30 0.20\r\n"
    ";the end\r\n";

// The comparison folder: the game folder as a backup of it would be, a few values apart. Vehicle 400's class and
// frequency differ, and 402's wheel size; 403 is missing; 404, which the game folder lists without a record, has
// one, and so has 612, an ID a new vehicle may get. ROVER is heavier and has a boat line the game folder lacks;
// HAULER is missing; SKIPPER's boat line and GYRO's later flying line differ; STUBBY's bike line is whole and
// GLUE's has its blank.
bool g_comparedWhole = true;

QByteArray Replaced(QByteArray bytes, const std::vector<std::pair<QByteArray, QByteArray>> &changes)
{
    for (const auto &[from, to] : changes) {
        g_comparedWhole = g_comparedWhole && bytes.count(from) == 1;
        bytes.replace(from, to);
    }
    return bytes;
}

const QByteArray kComparedVehicles =
    Replaced(kVehicles, {{"null, normal, 10, 0", "null, executive, 12, 0"},
                         {"leisureboat, 7, 0, 0, -1, 0.9, 0.9", "leisureboat, 7, 0, 0, -1, 1.2, 1.2"},
                         {"403, cobble, cobble, mtruck, COBBLE, COBBLE, truck, worker, 120, 0, 0, -1, 1.1, 1.1, -1\r\n",
                          "404, quarry, quarry, car, QUARRY, QUARRY, null, worker, 20, 0, 0, -1, 0.8, 0.8, 0\r\n"},
                         {"0.7, 0.7, 0\r\nend\r\n", "0.7, 0.7, 0\r\n612, kestrel, kestrel, car, KESTREL, KESTREL, "
                                                    "null, normal, 30, 0, 0, -1, 0.7, 0.7, 0\r\nend\r\n"}});

const QByteArray kComparedHandling = Replaced(
    kHandling, {{"ROVER 1400.0", "ROVER 1550.0"},
                {"HAULER\t9000.0", "; HAULER\t9000.0"},
                {"%\tSKIPPER  0.60", "% SKIPPER 0.65"},
                {"4.0 0.8 0.8 0.4 9.9\r\n",
                 "4.0 0.8 0.8 0.4 9.9\r\n% ROVER 0.5 1.2 0.1 0.2 0.3 0.1 0.4 -0.9 0.5 0.7 4.0 0.8 0.8 0.4\r\n"},
                {"! STUBBY 0.20 0.10 0.05 1.2 45.0 38.0\r\n",
                 "! STUBBY 0.20 0.10 0.05 1.2 45.0 38.0 0.5 0.2 0.6 -0.4 35.0 -20.0 0.3 0.9 0.8\r\n"},
                {"!GLUE", "! GLUE"},
                {"$ GYRO 0.45 1.1", "$ GYRO 0.40 1.1"}});

// A name of the unmodified game's handling table, which a new entry may take without a limit adjuster.
QString GameName(int index)
{
    const std::string_view name = HandlingNames()[size_t(index)];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// The walk's own generator, the same on every platform and compiler.
class TRng
{
public:
    explicit TRng(uint64_t seed)
        : m_state(seed)
    {
    }
    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return n <= 0 ? 0 : int(Next() % uint64_t(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <typename T> const T &Pick(const std::vector<T> &items) { return items[size_t(Below(int(items.size())))]; }

private:
    uint64_t m_state;
};

// One user action, as the walk prints it and reads it back: a word for what, then what it needs.
struct TAction
{
    enum class TKind {
        Type,
        Toggle,
        Freq,
        Special,
        BoxUndo,
        Key,
        Wheel,
        Search,
        Open,
        Page,
        Save,
        Undo,
        Redo,
        Revert,
        New,
        Delete,
        Copy,
        Paste,
        Compare,
        Take,
        EndCompare
    };
    TKind Kind = TKind::Save;
    // The control, key, page or way the action names.
    QString Name;
    // What is typed; for Open, how the entry is picked; for Page and the whole-entry commands, the answer.
    QString Text;
    int A = 0;
    int B = 0;
    // What the whole-entry commands type: the new entry's dialog's boxes; the clipboard's text and the answer to the
    // limit adjuster's question of a paste.
    QStringList More;
};

const std::vector<std::pair<TAction::TKind, QString>> kKindWords = {
    {TAction::TKind::Type, "type"},
    {TAction::TKind::Toggle, "toggle"},
    {TAction::TKind::Freq, "freq"},
    {TAction::TKind::Special, "special"},
    {TAction::TKind::BoxUndo, "box-undo"},
    {TAction::TKind::Key, "key"},
    {TAction::TKind::Wheel, "wheel"},
    {TAction::TKind::Search, "search"},
    {TAction::TKind::Open, "open"},
    {TAction::TKind::Page, "page"},
    {TAction::TKind::Save, "save"},
    {TAction::TKind::Undo, "undo"},
    {TAction::TKind::Redo, "redo"},
    {TAction::TKind::Revert, "revert"},
    {TAction::TKind::New, "new"},
    {TAction::TKind::Delete, "delete"},
    {TAction::TKind::Copy, "copy"},
    {TAction::TKind::Paste, "paste"},
    {TAction::TKind::Compare, "compare"},
    {TAction::TKind::Take, "take"},
    {TAction::TKind::EndCompare, "end-compare"},
};

bool WholeEntryCommand(TAction::TKind kind) { return kind >= TAction::TKind::New; }

// A quoted text on one line: quotes and backslashes escaped, line breaks and tabs as \n, \r and \t.
QString Quoted(const QString &text)
{
    QString quoted = "\"";
    for (QChar c : text) {
        if (c == '\n' || c == '\r' || c == '\t') {
            quoted += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
            continue;
        }
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// type Edit12 "1600.0" | toggle CheckBox5 | freq Right 3 | special 0 4 "47.5" open|enter | box-undo Edit12 |
// key Down | wheel up|down | search "4" | open F4|Alt+Down escape|keys|mouse N | page TabSheet2 ANSWER | save |
// undo button|Ctrl+Z FOCUS | redo button|Ctrl+Y|Ctrl+Shift+Z | revert Ctrl+R|menu |
// new keys|menu add|cancel "ID" "MODEL" "TXD" ("=": as the dialog proposes) | delete keys|menu yes|no |
// copy keys|menu | paste keys|menu onto|other|cancel "add|cancel" "CLIPBOARD" ("=": as it is) |
// compare keys|menu open|cancel | take keys|menu | end-compare menu; the keys pressed on the tab row, or in a box
// of the page as keys:Edit12
QString Format(const TAction &a)
{
    QString word;
    for (const auto &[kind, w] : kKindWords) {
        if (kind == a.Kind)
            word = w;
    }
    if (WholeEntryCommand(a.Kind)) {
        QString line = word + ' ' + a.Name + (a.Text.isEmpty() ? QString() : ' ' + a.Text);
        for (const QString &more : a.More)
            line += ' ' + Quoted(more);
        return line;
    }
    switch (a.Kind) {
    case TAction::TKind::Type:
        return word + ' ' + a.Name + ' ' + Quoted(a.Text);
    case TAction::TKind::Freq:
        return word + ' ' + a.Name + ' ' + QString::number(a.A);
    case TAction::TKind::Special:
        return QString("%1 %2 %3 %4 %5").arg(word).arg(a.A).arg(a.B).arg(Quoted(a.Text), a.Name);
    case TAction::TKind::Search:
        return word + ' ' + Quoted(a.Text);
    case TAction::TKind::Open:
        return word + ' ' + a.Name + ' ' + a.Text + (a.Text == "escape" ? QString() : ' ' + QString::number(a.A));
    case TAction::TKind::Page:
        return word + ' ' + a.Name + ' ' + Quoted(a.Text);
    case TAction::TKind::Save:
        return word;
    case TAction::TKind::Undo:
        return word + ' ' + a.Name + (a.Text.isEmpty() ? QString() : ' ' + a.Text);
    default:
        return word + ' ' + a.Name;
    }
}

// The words of a line, a quoted word taken whole.
QStringList Tokens(const QString &line)
{
    QStringList tokens;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i == line.size())
            break;
        QString token;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                    token += line[i] == 'n'   ? QChar('\n')
                             : line[i] == 'r' ? QChar('\r')
                             : line[i] == 't' ? QChar('\t')
                                              : line[i];
                    continue;
                }
                token += line[i];
            }
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ')
                token += line[i++];
        }
        tokens << token;
    }
    return tokens;
}

std::optional<TAction> Parse(const QString &line)
{
    const QStringList t = Tokens(line);
    if (t.isEmpty())
        return std::nullopt;
    TAction a;
    bool known = false;
    for (const auto &[kind, word] : kKindWords) {
        if (word == t[0]) {
            a.Kind = kind;
            known = true;
        }
    }
    if (!known)
        return std::nullopt;
    const auto at = [&](qsizetype i) { return t.value(i); };
    if (WholeEntryCommand(a.Kind)) {
        a.Name = at(1);
        // The answer is a word; what follows is quoted.
        qsizetype next = 2;
        if (a.Kind != TAction::TKind::Copy && a.Kind != TAction::TKind::Take && a.Kind != TAction::TKind::EndCompare)
            a.Text = at(next++);
        a.More = t.mid(next);
        return a;
    }
    switch (a.Kind) {
    case TAction::TKind::Type:
        a.Name = at(1);
        a.Text = at(2);
        break;
    case TAction::TKind::Freq:
        a.Name = at(1);
        a.A = at(2).toInt();
        break;
    case TAction::TKind::Special:
        a.A = at(1).toInt();
        a.B = at(2).toInt();
        a.Text = at(3);
        a.Name = at(4);
        break;
    case TAction::TKind::Search:
        a.Text = at(1);
        break;
    case TAction::TKind::Open:
        a.Name = at(1);
        a.Text = at(2);
        a.A = at(3).toInt();
        break;
    case TAction::TKind::Page:
        a.Name = at(1);
        a.Text = at(2);
        break;
    case TAction::TKind::Undo:
        a.Name = at(1);
        a.Text = at(2);
        break;
    default:
        a.Name = at(1);
        break;
    }
    return a;
}

const QStringList kListKeys = {"Down", "Up", "PageDown", "PageUp", "Home", "End"};

Qt::Key KeyOf(const QString &name)
{
    static const QHash<QString, Qt::Key> keys = {
        {"Down", Qt::Key_Down}, {"Up", Qt::Key_Up},   {"PageDown", Qt::Key_PageDown}, {"PageUp", Qt::Key_PageUp},
        {"Home", Qt::Key_Home}, {"End", Qt::Key_End}, {"Left", Qt::Key_Left},         {"Right", Qt::Key_Right},
    };
    return keys.value(name, Qt::Key_unknown);
}

// Where a key, the wheel or one typed letter takes a closed list of these entries from the current one; the
// current one when it goes nowhere.
int ListTarget(const TAction &a, const std::vector<QString> &entries, int current)
{
    const int last = int(entries.size()) - 1;
    if (a.Kind == TAction::TKind::Wheel)
        return std::clamp(current + (a.Name == "down" ? 1 : -1), 0, last);
    if (a.Kind == TAction::TKind::Key) {
        if (a.Name == "Home")
            return 0;
        if (a.Name == "End")
            return last;
        return std::clamp(current + (a.Name == "Down" || a.Name == "PageDown" ? 1 : -1), 0, last);
    }
    // A letter searches from the entry after the current one, round to the current one, ignoring case.
    for (int k = 1; k <= last + 1; ++k) {
        const int row = (current + k) % (last + 1);
        if (entries[size_t(row)].startsWith(a.Text, Qt::CaseInsensitive))
            return row;
    }
    return current;
}

struct TOutcome
{
    bool Failed = false;
    // The action it failed at; the actions' count when it failed in the end checks.
    int At = 0;
    QString Message;
};

// One walk: a fresh game folder and window, the actions each checked against the model, then every step undone and
// made again.
class TWalkRun
{
public:
    TWalkRun();
    ~TWalkRun();
    TWalkRun(const TWalkRun &) = delete;
    TWalkRun &operator=(const TWalkRun &) = delete;

    bool Started() const { return m_window != nullptr; }
    const TWalkModel &Model() const { return *m_model; }
    // The value controls of a page, by name: line edits, combo boxes, check boxes, the frequency bar.
    QStringList ControlsOn(const QString &page) const;
    bool IsLineEdit(const QString &control) const { return qobject_cast<QLineEdit *>(W(control)) != nullptr; }
    bool Applicable(const TAction &a) const;
    // Empty when the program did what the model says.
    QString Do(const TAction &a);
    QString Finish();
    // What the walk did: the actions that applied, and what came of them.
    QString Report() const;

private:
    QWidget *W(const QString &name) const
    {
        const auto found = m_widgets.find(name);
        return found == m_widgets.end() ? nullptr : found->second;
    }
    bool OnPage(const QString &control) const;
    QString ListBox() const { return m_model->Loaded() == TWalkList::Vehicles ? "VehicleBox" : "HandlingBox"; }
    bool ListOnPage() const;
    void Act(const TAction &a);
    void FocusFor(const QString &focus);
    void Settle();
    // A whole-entry command by its keys, or from the entry page's menu; false when the menu had it disabled.
    bool Command(const QString &way, const QString &menuText, const QKeySequence &keys);
    // Answers the next dialog the command opens.
    void AnswerDialog(std::function<void(QWidget *)> answer);
    void ActWhole(const TAction &a);
    QString Verify(const TAction &a);
    QString SaveAsAndCompare(const QByteArray &expected, const char *what);

    std::unique_ptr<TGameFolder> m_game;
    std::unique_ptr<TGameFolder> m_compared;
    std::unique_ptr<TWalkModel> m_model;
    TVehEdForm *m_window = nullptr;
    QTabWidget *m_pages = nullptr;
    QStringList m_errors;
    int m_asked = 0;
    QStringList m_otherQuestions;
    TWalkAnswer m_answer = TWalkAnswer::Cancel;
    // The commands' questions asked, and the answers the action gives them.
    std::vector<TWalkAsked> m_commandAsked;
    bool m_add = false;
    bool m_delete = false;
    TWalkWay m_way = TWalkWay::Cancel;
    int m_saveAs = 0;
    QString m_failure;
    std::map<QString, int> m_applied;
    int m_skipped = 0;
    // The answer to the dialog a command is to open, until it opens.
    std::function<void(QWidget *)> m_dialogAnswer;
    QPointer<QTimer> m_dialogTimer;
    // The window's widgets by name, and each page's value controls: found once, asked for at every action.
    std::map<QString, QWidget *> m_widgets;
    mutable std::map<QString, QStringList> m_controlsOn;
};

TWalkRun::TWalkRun()
    : m_game(std::make_unique<TGameFolder>())
    , m_compared(std::make_unique<TGameFolder>())
{
    m_game->Write(m_game->VehiclesPath(), kVehicles);
    m_game->Write(m_game->Path() + "/data/handling.cfg", kHandling);
    m_compared->Write(m_compared->VehiclesPath(), kComparedVehicles);
    m_compared->Write(m_compared->Path() + "/data/handling.cfg", kComparedHandling);
    m_model = std::make_unique<TWalkModel>(kVehicles, kHandling, kComparedVehicles, kComparedHandling);
    // The model's clipboard starts empty, whatever another program left there.
    QGuiApplication::clipboard()->clear();
    SetErrorBoxAnswerer([this](QMessageBox &box) {
        m_errors << box.text();
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
    SetQuestionAnswerer([this](QMessageBox &box) {
        QString answer;
        if (box.text().contains(QString::fromUtf8("несохранённые изменения"))) {
            ++m_asked;
            answer = WalkAnswerText(m_answer);
        } else if (box.text().startsWith(QString::fromUtf8("После сохранения игра прочтёт"))) {
            // The checker's question before a save that brings new errors: saved all the same, as the model has it.
            answer = QString::fromUtf8("Сохранить");
        } else if (box.text().contains(QString::fromUtf8("нужен расширитель лимитов"))) {
            m_commandAsked.push_back(TWalkAsked::Limit);
            answer = QString::fromUtf8(m_add ? "Добавить" : "Отмена");
        } else if (box.text().startsWith(QString::fromUtf8("Удалить "))) {
            m_commandAsked.push_back(TWalkAsked::Delete);
            answer = QString::fromUtf8(m_delete ? "Удалить" : "Отмена");
        } else if (box.text().startsWith(QString::fromUtf8("Строка из буфера обмена — запись")) ||
                   (box.text().startsWith(QString::fromUtf8("Записи «")) &&
                    box.text().endsWith(QString::fromUtf8("в файле нет.")))) {
            m_commandAsked.push_back(TWalkAsked::Way);
            // The ways by their buttons: «Вставить на …», «Открыть …» or «Добавить новой записью», «Отмена».
            for (QAbstractButton *button : box.buttons()) {
                const QString text = button->text();
                const bool onto = text.startsWith(QString::fromUtf8("Вставить на"));
                const bool other = text.startsWith(QString::fromUtf8("Открыть")) ||
                                   text == QString::fromUtf8("Добавить новой записью");
                if ((m_way == TWalkWay::Onto && onto) || (m_way == TWalkWay::Other && other))
                    answer = text;
            }
            if (answer.isEmpty())
                answer = QString::fromUtf8("Отмена");
        } else {
            m_otherQuestions << box.text();
        }
        for (QAbstractButton *button : box.buttons()) {
            if (!answer.isEmpty() && button->text() == answer) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    StartAndOpen(m_game->Path());
    m_window = VehEdForm();
    if (!m_window || !Activate(m_window)) {
        m_window = nullptr;
        return;
    }
    m_pages = Child<QTabWidget>(m_window, "PageControl1");
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        if (!widget->objectName().isEmpty())
            m_widgets.emplace(widget->objectName(), widget);
    }
}

TWalkRun::~TWalkRun()
{
    SetErrorBoxAnswerer({});
    SetQuestionAnswerer({});
}

QStringList TWalkRun::ControlsOn(const QString &page) const
{
    if (const auto known = m_controlsOn.find(page); known != m_controlsOn.end())
        return known->second;
    QStringList &controls = m_controlsOn[page];
    QWidget *sheet = W(page);
    for (const std::vector<QString> *names : {&WalkVehicleTexts(), &WalkHandlingTexts()}) {
        for (const QString &name : *names) {
            if (sheet->isAncestorOf(W(name)))
                controls << name;
        }
    }
    for (int box = 1; box <= 61; ++box) {
        if (sheet->isAncestorOf(W(QString("CheckBox%1").arg(box))))
            controls << QString("CheckBox%1").arg(box);
    }
    if (sheet->isAncestorOf(W("FreqBar")))
        controls << "FreqBar";
    return controls;
}

bool EntryPage(const QString &page)
{
    const std::vector<QString> &v = WalkEntryPages(TWalkList::Vehicles);
    const std::vector<QString> &h = WalkEntryPages(TWalkList::Handling);
    return std::find(v.begin(), v.end(), page) != v.end() || std::find(h.begin(), h.end(), page) != h.end();
}

bool TWalkRun::OnPage(const QString &control) const
{
    QWidget *widget = W(control);
    return widget && m_pages->currentWidget()->isAncestorOf(widget);
}

bool TWalkRun::ListOnPage() const { return OnPage(ListBox()); }

bool TWalkRun::Applicable(const TAction &a) const
{
    const TWalkModel &m = *m_model;
    // A command's keys pressed in a box of the page.
    if (WholeEntryCommand(a.Kind) && a.Name.startsWith("keys:") &&
        !(OnPage(a.Name.mid(5)) && IsLineEdit(a.Name.mid(5))))
        return false;
    switch (a.Kind) {
    case TAction::TKind::Type:
        return OnPage(a.Name) && (qobject_cast<QLineEdit *>(W(a.Name)) || qobject_cast<QComboBox *>(W(a.Name)));
    case TAction::TKind::Toggle:
        return OnPage(a.Name) && qobject_cast<QCheckBox *>(W(a.Name));
    case TAction::TKind::Freq:
        return OnPage("FreqBar") && KeyOf(a.Name) != Qt::Key_unknown;
    case TAction::TKind::Special:
        return m.Page() == "TabSheet8" && m.Loaded() == TWalkList::Handling && a.A >= 0 &&
               size_t(a.A) < m.Blocks().size() && m.Blocks()[size_t(a.A)].Editable && a.B >= 0 &&
               a.B < m.Blocks()[size_t(a.A)].Count;
    case TAction::TKind::BoxUndo: {
        const std::vector<QString> &texts =
            m.Loaded() == TWalkList::Vehicles ? WalkVehicleTexts() : WalkHandlingTexts();
        return OnPage(a.Name) && IsLineEdit(a.Name) && m.OneOwnTyping(a.Name) &&
               std::find(texts.begin(), texts.end(), a.Name) != texts.end();
    }
    case TAction::TKind::Key:
    case TAction::TKind::Wheel:
    case TAction::TKind::Search:
        return ListOnPage();
    case TAction::TKind::Open:
        return ListOnPage() && (a.Text == "escape" || (a.A >= 0 && size_t(a.A) < m.Entries().size()));
    case TAction::TKind::Page:
        return W(a.Name) && m_pages->indexOf(W(a.Name)) >= 0;
    case TAction::TKind::Undo:
        // A box with typing of its own would take the key for itself.
        return a.Text.isEmpty() || a.Text == "TabBar" || (OnPage(a.Text) && IsLineEdit(a.Text) && !m.OwnTyping(a.Text));
    case TAction::TKind::Revert:
    case TAction::TKind::Copy:
    case TAction::TKind::Paste:
    case TAction::TKind::Compare:
    case TAction::TKind::Take:
    case TAction::TKind::EndCompare:
        // The menu is the entry pages' own; closing the comparison is only there.
        return (a.Name != "menu" && a.Kind != TAction::TKind::EndCompare) || EntryPage(m.Page());
    case TAction::TKind::New:
        // Where the command makes no entry, it opens no dialog either.
        return (a.Name != "menu" || EntryPage(m.Page())) && m.NewEntryList();
    case TAction::TKind::Delete:
        // The model keeps a few entries in either list.
        return (a.Name != "menu" || EntryPage(m.Page())) &&
               (m.Loaded() == TWalkList::Vehicles ? m.VehicleRecords() : m.HandlingEntries()) > 2;
    default:
        return true;
    }
}

void TWalkRun::FocusFor(const QString &focus)
{
    if (focus.isEmpty() || focus == "TabBar")
        m_pages->tabBar()->setFocus();
    else
        W(focus)->setFocus();
}

void TWalkRun::Settle()
{
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != m_window)
        Activate(m_window);
}

void TWalkRun::Act(const TAction &a)
{
    TWalkModel &m = *m_model;
    switch (a.Kind) {
    case TAction::TKind::Type: {
        m.Type(a.Name, a.Text);
        QWidget *widget = W(a.Name);
        auto *edit = qobject_cast<QLineEdit *>(widget);
        if (!edit)
            edit = qobject_cast<QComboBox *>(widget)->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        TypeOver(edit, a.Text);
        if (a.Text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        break;
    }
    case TAction::TKind::Toggle: {
        m.Toggle(a.Name.mid(8).toInt());
        auto *box = qobject_cast<QCheckBox *>(W(a.Name));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        break;
    }
    case TAction::TKind::Freq: {
        auto *bar = qobject_cast<QScrollBar *>(W("FreqBar"));
        int position = m.Screen().Freq;
        bar->setFocus();
        for (int i = 0; i < a.A; ++i) {
            position = a.Name == "Home" ? 0 : a.Name == "End" ? 100 : position + (a.Name == "Right" ? 1 : -1);
            QTest::keyClick(bar, KeyOf(a.Name));
        }
        m.SetFreq(position);
        break;
    }
    case TAction::TKind::Special: {
        m.TypeSpecial(a.A, a.B, a.Text);
        auto *table = qobject_cast<TSpecialTable *>(W("SpecialTable"));
        int row = a.B;
        for (int b = 0; b < a.A; ++b)
            row += m.Blocks()[size_t(b)].Rows;
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(table, Qt::Key_Down);
        TypeText(table, a.Text.isEmpty() ? QString("x") : a.Text.left(1));
        if (a.Text.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        else
            TypeText(QApplication::focusWidget(), a.Text.mid(1));
        if (a.Name == "enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
    }
    case TAction::TKind::BoxUndo: {
        m.BoxUndo(a.Name);
        QWidget *edit = W(a.Name);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        break;
    }
    case TAction::TKind::Key:
    case TAction::TKind::Wheel:
    case TAction::TKind::Search: {
        const int target = ListTarget(a, m.Entries(), m.Shown());
        if (target != m.Shown())
            m.Choose(target);
        auto *list = qobject_cast<QComboBox *>(W(ListBox()));
        list->setFocus();
        if (a.Kind == TAction::TKind::Key) {
            QTest::keyClick(list, KeyOf(a.Name));
        } else if (a.Kind == TAction::TKind::Wheel) {
            const QPointF at(list->width() / 2.0, list->height() / 2.0);
            QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, a.Name == "down" ? -120 : 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list, &wheel);
        } else {
            // Each letter a search of its own: the list's search interval is set to nothing and has passed.
            QThread::msleep(2);
            TypeText(list, a.Text);
        }
        break;
    }
    case TAction::TKind::Open: {
        m.Open();
        auto *list = qobject_cast<QComboBox *>(W(ListBox()));
        list->setFocus();
        if (a.Name == "F4")
            QTest::keyClick(list, Qt::Key_F4);
        else
            QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup) {
            m_failure = "the list did not open";
            break;
        }
        if (a.Text == "escape") {
            QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
        } else {
            m.Choose(a.A);
            QAbstractItemView *view = list->view();
            if (a.Text == "mouse") {
                const QModelIndex index = view->model()->index(a.A, 0);
                view->scrollTo(index);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            } else {
                const int from = view->currentIndex().row();
                for (int i = from; i < a.A; ++i)
                    QTest::keyClick(view, Qt::Key_Down);
                for (int i = from; i > a.A; --i)
                    QTest::keyClick(view, Qt::Key_Up);
                QTest::keyClick(view, Qt::Key_Return);
            }
        }
        if (QApplication::activePopupWidget()) {
            m_failure = "the list stayed open";
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        }
        break;
    }
    case TAction::TKind::Page: {
        m_answer = a.Text == WalkAnswerText(TWalkAnswer::Save)      ? TWalkAnswer::Save
                   : a.Text == WalkAnswerText(TWalkAnswer::Discard) ? TWalkAnswer::Discard
                                                                    : TWalkAnswer::Cancel;
        m.SwitchPage(a.Name, m_answer);
        ClickTab(m_window, m_pages->indexOf(W(a.Name)));
        break;
    }
    case TAction::TKind::Save:
        m.Save();
        QTest::mouseClick(W("SaveButton"), Qt::LeftButton);
        break;
    case TAction::TKind::Undo:
    case TAction::TKind::Redo: {
        const bool undo = a.Kind == TAction::TKind::Undo;
        const bool can = undo ? m.CanUndo() : m.CanRedo();
        auto *button = qobject_cast<QPushButton *>(W(undo ? "UndoButton" : "RedoButton"));
        if (button->isEnabled() != can) {
            m_failure = QString("%1 is %2, the model says it can%3 go")
                            .arg(button->objectName(), button->isEnabled() ? "enabled" : "disabled", can ? "" : "not");
            break;
        }
        undo ? m.Undo() : m.Redo();
        if (a.Name == "button") {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            FocusFor(a.Text);
            const QKeySequence keys(a.Name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(keys[0].key()), keys[0].keyboardModifiers());
        }
        break;
    }
    case TAction::TKind::Revert:
        m.Revert();
        // Always enabled while an entry is on screen, as one always is.
        if (!Command(a.Name, QString::fromUtf8("Вернуть как в файле"), QKeySequence(Qt::CTRL | Qt::Key_R)) &&
            m_failure.isEmpty())
            m_failure = "the entry page's menu had «Вернуть как в файле» disabled";
        break;
    default:
        ActWhole(a);
        break;
    }
}

bool TWalkRun::Command(const QString &way, const QString &menuText, const QKeySequence &keys)
{
    if (way != "menu") {
        // On the tab row, or in a box of the page ("keys:Edit12").
        FocusFor(way.section(':', 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(keys[0].key()), keys[0].keyboardModifiers());
        return true;
    }
    // The menu closes before its command runs, as a click on the command closes it.
    QAction *chosen = nullptr;
    bool enabled = false;
    QTimer::singleShot(0, m_window, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == menuText) {
                chosen = action;
                enabled = action->isEnabled();
            }
        }
        menu->close();
    });
    QWidget *page = m_pages->currentWidget();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(200, 190), page->mapToGlobal(QPoint(200, 190)));
    QApplication::sendEvent(page, &event);
    if (!chosen) {
        m_failure = QString("the entry page's menu had no «%1»").arg(menuText);
        return false;
    }
    if (enabled)
        chosen->trigger();
    return enabled;
}

void TWalkRun::AnswerDialog(std::function<void(QWidget *)> answer)
{
    // Asked at once whenever events run, for the dialog the command opens: the command runs inside its dialog.
    m_dialogAnswer = std::move(answer);
    m_dialogTimer = new QTimer(m_window);
    m_dialogTimer->setInterval(0);
    QObject::connect(m_dialogTimer, &QTimer::timeout, m_dialogTimer, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !m_dialogAnswer)
            return;
        m_dialogTimer->stop();
        m_dialogTimer->deleteLater();
        std::exchange(m_dialogAnswer, {})(modal);
    });
    m_dialogTimer->start();
}

void TWalkRun::ActWhole(const TAction &a)
{
    TWalkModel &m = *m_model;
    const auto command = [&](const char *menuText, const QKeySequence &keys, bool enabled) {
        const bool found = Command(a.Name, QString::fromUtf8(menuText), keys);
        if (m_failure.isEmpty() && a.Name == "menu" && found != enabled)
            m_failure = QString("the menu's «%1» is %2, the model says it can%3 go")
                            .arg(QString::fromUtf8(menuText), found ? "enabled" : "disabled", enabled ? "" : "not");
    };
    switch (a.Kind) {
    case TAction::TKind::New: {
        const bool vehicles = m.NewEntryList() == TWalkList::Vehicles;
        // The dialog proposes the first free ID and the names of the vehicle on screen; a handling entry's name is
        // the user's to give.
        const QStringList boxes = vehicles ? QStringList{"IdEdit", "ModelEdit", "TxdEdit"} : QStringList{"NameEdit"};
        const QStringList proposed = vehicles ? QStringList{QString::number(m.ProposedId()),
                                                            m.Screen().Texts.at("Edit1"), m.Screen().Texts.at("Edit2")}
                                              : QStringList{QString()};
        QStringList typed;
        for (qsizetype k = 0; k < boxes.size(); ++k)
            typed << (a.More.value(k) == "=" ? proposed[k] : a.More.value(k));
        m_add = a.Text == "add";
        const bool dialog = !vehicles || m.NewVehicleDialog();
        if (vehicles)
            m.NewVehicle(typed[0], typed[1], typed[2], m_add);
        else
            m.NewHandling(typed[0], m_add);
        if (!dialog) {
            command("Новая машина…", QKeySequence(Qt::CTRL | Qt::Key_N), true);
            break;
        }
        AnswerDialog([this, a, boxes, proposed](QWidget *modal) {
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (!dialog || dialog->objectName() != "TNewEntryForm") {
                m_failure = "the new entry command opened " + modal->objectName();
                modal->close();
                return;
            }
            for (qsizetype k = 0; k < boxes.size(); ++k) {
                auto *edit = dialog->findChild<QLineEdit *>(boxes[k]);
                if (edit->text() != proposed[k] && m_failure.isEmpty())
                    m_failure = QString("the dialog proposes %1 in %2, the model %3")
                                    .arg(Quoted(edit->text()), boxes[k], Quoted(proposed[k]));
                if (a.More.value(k) == "=")
                    continue;
                QTest::mouseClick(edit, Qt::LeftButton);
                TypeOver(edit, a.More.value(k));
                if (a.More.value(k).isEmpty())
                    QTest::keyClick(edit, Qt::Key_Backspace);
            }
            auto *buttons = dialog->findChild<QDialogButtonBox *>("Buttons");
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            // Still open after a refusal: given up then.
            if (dialog->isVisible())
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        command(vehicles ? "Новая машина…" : "Новая запись handling…", QKeySequence(Qt::CTRL | Qt::Key_N), true);
        break;
    }
    case TAction::TKind::Delete: {
        const bool enabled = m.HasLine();
        m_delete = a.Text == "yes";
        m.Delete(m_delete);
        command("Удалить…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), enabled);
        break;
    }
    case TAction::TKind::Copy: {
        const bool enabled = m.HasLine();
        m.Copy();
        command("Копировать строку", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), enabled);
        if (m_failure.isEmpty() && QGuiApplication::clipboard()->text() != m.Clipboard())
            m_failure = QString("the clipboard holds %1, the model %2")
                            .arg(Quoted(QGuiApplication::clipboard()->text()), Quoted(m.Clipboard()));
        break;
    }
    case TAction::TKind::Paste: {
        if (a.More.value(1) != "=") {
            m.SetClipboard(a.More.value(1));
            QGuiApplication::clipboard()->setText(a.More.value(1));
        }
        m_way = a.Text == "onto" ? TWalkWay::Onto : a.Text == "other" ? TWalkWay::Other : TWalkWay::Cancel;
        m_add = a.More.value(0) == "add";
        m.Paste(m_way, m_add);
        command("Вставить строку", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), true);
        break;
    }
    case TAction::TKind::Compare: {
        const bool open = a.Text == "open";
        if (open)
            m.Compare();
        AnswerDialog([this, open](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog || dialog->objectName() != "CompareDialog") {
                m_failure = "the comparison command opened " + modal->objectName();
                modal->close();
                return;
            }
            auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
            if (!open) {
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                return;
            }
            // Set rather than typed: typing races the completer of the dialog's file system model.
            dialog->findChild<QLineEdit *>("fileNameEdit")->setText(QDir::toNativeSeparators(m_compared->Path()));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        });
        command("Сравнить с папкой…", QKeySequence(Qt::CTRL | Qt::Key_D), true);
        break;
    }
    case TAction::TKind::Take: {
        const bool enabled = m.Comparing();
        m.Take();
        command("Взять из папки сравнения", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), enabled);
        break;
    }
    case TAction::TKind::EndCompare: {
        const bool enabled = m.Comparing();
        m.EndCompare();
        command("Закончить сравнение", QKeySequence(), enabled);
        break;
    }
    default:
        break;
    }
    // A command that was to open a dialog and did not.
    if (m_dialogAnswer) {
        m_dialogAnswer = {};
        delete m_dialogTimer;
        if (m_failure.isEmpty())
            m_failure = "the command opened no dialog";
    }
}

QString TWalkRun::Do(const TAction &a)
{
    if (!Applicable(a)) {
        ++m_skipped;
        return {};
    }
    ++m_applied[Format(a).section(' ', 0, 0)];
    m_errors.clear();
    m_asked = 0;
    m_otherQuestions.clear();
    m_commandAsked.clear();
    m_failure.clear();
    Act(a);
    Settle();
    if (qEnvironmentVariableIsSet("TARROWBY_WALK_TRACE"))
        qInfo("%s -> %s, %s", qPrintable(Format(a)), qPrintable(m_pages->currentWidget()->objectName()),
              qPrintable(m_errors.join(" | ")));
    return m_failure.isEmpty() ? Verify(a) : m_failure;
}

QString TWalkRun::Report() const
{
    const TWalkModel::TCounts &c = m_model->Counts();
    QStringList kinds;
    for (const auto &[kind, n] : m_applied)
        kinds << QString("%1 %2").arg(n).arg(kind);
    return QString(
               "%1 (%2 skipped); %3 steps made, %4 undone, %5 redone, %6 reverted, %7 deepest; %8 entries added, "
               "%9 deleted, %10 pastes on screen, %11 taken from the comparison; %12 saves, %13 loads, %14 questions, "
               "%15 error boxes, %16 write-backs refused")
        .arg(kinds.join(", "))
        .arg(m_skipped)
        .arg(c.Steps)
        .arg(c.Undone)
        .arg(c.Redone)
        .arg(c.Reverted)
        .arg(c.Deepest)
        .arg(c.Added)
        .arg(c.Deleted)
        .arg(c.Pasted)
        .arg(c.Taken)
        .arg(c.Saved)
        .arg(c.Loaded)
        .arg(c.Questions)
        .arg(c.Errors)
        .arg(c.Refused);
}

QString TWalkRun::Verify(const TAction &a)
{
    TWalkModel &m = *m_model;
    const auto differs = [](const QString &what, const QString &program, const QString &model) {
        return QString("%1: the program has %2, the model %3").arg(what, Quoted(program), Quoted(model));
    };
    const int errors = m.TakeErrors();
    if (m_errors.size() != errors)
        return QString("%1 error boxes where the model has %2: %3")
            .arg(m_errors.size())
            .arg(errors)
            .arg(m_errors.join(" | "));
    const int questions = m.TakeQuestions();
    if (m_asked != questions)
        return QString("%1 questions about unsaved changes where the model has %2").arg(m_asked).arg(questions);
    if (!m_otherQuestions.isEmpty())
        return "a question the walk did not expect: " + m_otherQuestions.join(" | ");
    if (const std::vector<TWalkAsked> asked = m.TakeAsked(); asked != m_commandAsked) {
        const auto names = [](const std::vector<TWalkAsked> &kinds) {
            QStringList words;
            for (TWalkAsked kind : kinds)
                words << (kind == TWalkAsked::Limit    ? "limit adjuster"
                          : kind == TWalkAsked::Delete ? "delete"
                                                       : "which way");
            return words.isEmpty() ? QString("none") : words.join(", ");
        };
        return QString("the commands asked %1 where the model has %2").arg(names(m_commandAsked), names(asked));
    }
    if (W("CompareStatus")->isHidden() == m.Comparing())
        return QString("the comparison's status is %1, the model's comparison %2")
            .arg(W("CompareStatus")->isHidden() ? "hidden" : "shown", m.Comparing() ? "on" : "off");

    const TEditorState &state = m_window->State();
    const TDataFile loaded = m.Loaded() == TWalkList::Vehicles ? TDataFile::Vehicles : TDataFile::Handling;
    if (state.Loaded != loaded)
        return "the program has the other file loaded";
    if (m_pages->currentWidget()->objectName() != m.Page())
        return differs("the page", m_pages->currentWidget()->objectName(), m.Page());
    if (m_pages->tabBar()->currentIndex() != m_pages->currentIndex())
        return differs("the tab row", m_pages->tabBar()->tabText(m_pages->tabBar()->currentIndex()),
                       m_pages->tabText(m_pages->currentIndex()));

    const std::vector<std::string> lines = m.Lines();
    const TStringList &doc = *state.Document;
    for (size_t i = 0; i < std::max(lines.size(), size_t(doc.Count())); ++i) {
        const QString program = int(i) < doc.Count() ? WalkText(std::string(doc[int(i)])) : "<none>";
        const QString model = i < lines.size() ? WalkText(lines[i]) : "<none>";
        if (program != model)
            return differs(QString("line %1 of the file in memory").arg(i + 1), program, model);
    }
    const TEditHistory &history = m_window->Session().History();
    if (history.Index() != m.Index() || history.Steps() != m.Steps())
        return QString("the history stands at step %1 of %2, the model's at %3 of %4")
            .arg(history.Index())
            .arg(history.Steps())
            .arg(m.Index())
            .arg(m.Steps());

    auto *list = qobject_cast<QComboBox *>(W(ListBox()));
    const std::vector<QString> entries = m.Entries();
    if (list->count() != int(entries.size()))
        return QString("the list has %1 entries, the model %2").arg(list->count()).arg(entries.size());
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) != entries[size_t(i)])
            return differs(QString("entry %1 of the list").arg(i + 1), list->itemText(i), entries[size_t(i)]);
    }
    if (list->currentIndex() != m.Shown())
        return differs("the entry on screen", list->currentText(), entries[size_t(m.Shown())]);

    // What the pages show of the entry on screen.
    const TWalkScreen &screen = m.Screen();
    const bool vehicles = m.Loaded() == TWalkList::Vehicles;
    for (const QString &control : vehicles ? WalkVehicleTexts() : WalkHandlingTexts()) {
        QWidget *widget = W(control);
        const QString shown = qobject_cast<QLineEdit *>(widget) ? qobject_cast<QLineEdit *>(widget)->text()
                                                                : qobject_cast<QComboBox *>(widget)->currentText();
        if (shown != screen.Texts.at(control))
            return differs(control, shown, screen.Texts.at(control));
    }
    if (vehicles) {
        const int freq = qobject_cast<QScrollBar *>(W("FreqBar"))->value();
        if (freq != screen.Freq)
            return differs("FreqBar", QString::number(freq), QString::number(screen.Freq));
    } else {
        for (int box = 1; box <= 61; ++box) {
            const bool checked = qobject_cast<QCheckBox *>(W(QString("CheckBox%1").arg(box)))->isChecked();
            if (checked != screen.Boxes.at(box))
                return differs(QString("CheckBox%1").arg(box), checked ? "checked" : "clear",
                               screen.Boxes.at(box) ? "checked" : "clear");
        }
        auto *table = qobject_cast<TSpecialTable *>(W("SpecialTable"));
        for (size_t b = 0; b < m.Blocks().size(); ++b) {
            if (!m.Blocks()[b].Editable)
                continue;
            for (size_t v = 0; v < screen.Special[b].size(); ++v) {
                const QString shown = table->ShownValue(int(b), int(v));
                if (shown != screen.Special[b][v])
                    return differs(QString("special value %1 %2").arg(b).arg(v), shown, screen.Special[b][v]);
            }
        }
    }

    if (m_window->isWindowModified() != m.Unsaved())
        return QString("the title says %1, the model %2")
            .arg(m_window->isWindowModified() ? "unsaved" : "saved", m.Unsaved() ? "unsaved" : "saved");
    for (const auto &[name, can] : {std::pair{"UndoButton", m.CanUndo()}, std::pair{"RedoButton", m.CanRedo()}}) {
        if (W(name)->isEnabled() != can)
            return QString("%1 is %2, the model says it can%3 go")
                .arg(name, W(name)->isEnabled() ? "enabled" : "disabled", can ? "" : "not");
    }

    // After a save, and a page switch that may have saved, the files on disk are the model's, byte for byte.
    if (a.Kind == TAction::TKind::Save || a.Kind == TAction::TKind::Page) {
        for (const auto &[list, path] : {std::pair{TWalkList::Vehicles, m_game->VehiclesPath()},
                                         std::pair{TWalkList::Handling, m_game->Path() + "/data/handling.cfg"}}) {
            const QByteArray disk = m_game->Read(path);
            if (disk != m.Disk(list)) {
                const std::vector<std::string> a1 = WalkLines(disk);
                const std::vector<std::string> b1 = WalkLines(m.Disk(list));
                for (size_t i = 0; i < std::max(a1.size(), b1.size()); ++i) {
                    const QString p = i < a1.size() ? WalkText(a1[i]) : "<none>";
                    const QString q = i < b1.size() ? WalkText(b1[i]) : "<none>";
                    if (p != q)
                        return differs(QString("line %1 of %2 on disk").arg(i + 1).arg(QFileInfo(path).fileName()), p,
                                       q);
                }
                return QString("%1 on disk differs from the model's in its line breaks")
                    .arg(QFileInfo(path).fileName());
            }
        }
    }
    return {};
}

QString TWalkRun::SaveAsAndCompare(const QByteArray &expected, const char *what)
{
    m_model->SaveAs();
    const QString path =
        QDir(m_game->Path())
            .filePath(
                QString("walk-%1.%2").arg(++m_saveAs).arg(m_model->Loaded() == TWalkList::Vehicles ? "ide" : "cfg"));
    bool answered = false;
    AnswerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        answered = true;
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(path);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Save),
                          Qt::LeftButton);
    });
    m_errors.clear();
    QTest::mouseClick(W("SaveAsButton"), Qt::LeftButton);
    Settle();
    if (!answered)
        return QString("no Save as dialog for the file %1").arg(what);
    if (m_errors.size() != m_model->TakeErrors())
        return "Save as: " + m_errors.join(" | ");
    const QByteArray saved = m_game->Read(path);
    if (saved == expected)
        return {};
    const std::vector<std::string> a = WalkLines(saved);
    const std::vector<std::string> b = WalkLines(expected);
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString p = i < a.size() ? WalkText(a[i]) : "<none>";
        const QString q = i < b.size() ? WalkText(b[i]) : "<none>";
        if (p != q)
            return QString("the file %1, line %2: saved as %3, expected %4")
                .arg(what)
                .arg(i + 1)
                .arg(Quoted(p), Quoted(q));
    }
    return QString("the file %1 differs in its line breaks").arg(what);
}

QString TWalkRun::Finish()
{
    TWalkModel &m = *m_model;
    // A value the write-back refuses would stop every undo: typed back as it was shown, as a user mends a typo.
    for (int guard = 0; guard < 100 && !m.Refused().empty(); ++guard) {
        const QString control = m.Refused().front();
        TAction fix;
        if (control.startsWith("special ")) {
            fix.Kind = TAction::TKind::Special;
            fix.A = control.section(' ', 1, 1).toInt();
            fix.B = control.section(' ', 2, 2).toInt();
            fix.Name = "enter";
            if (m.Page() != "TabSheet8") {
                TAction page{TAction::TKind::Page, "TabSheet8", WalkAnswerText(TWalkAnswer::Cancel)};
                if (QString failure = Do(page); !failure.isEmpty())
                    return failure;
            }
        } else {
            fix.Kind = TAction::TKind::Type;
            fix.Name = control;
            if (!OnPage(control)) {
                // The vehicle pages are reached only by a reload, which drops what is on screen.
                const QString page = m.Loaded() == TWalkList::Vehicles           ? "TabSheet1"
                                     : ControlsOn("TabSheet2").contains(control) ? "TabSheet2"
                                     : ControlsOn("TabSheet3").contains(control) ? "TabSheet3"
                                                                                 : "TabSheet4";
                TAction to{TAction::TKind::Page, page, WalkAnswerText(TWalkAnswer::Discard)};
                if (QString failure = Do(to); !failure.isEmpty())
                    return failure;
                continue;
            }
        }
        fix.Text = m.ShownValue(control);
        if (QString failure = Do(fix); !failure.isEmpty())
            return failure;
    }
    // Every step undone gives the file as loaded; every step made again, the last state.
    for (int k = 0; m.CanUndo(); ++k) {
        if (k > int(m.Steps()) + 2)
            return "the undo does not end";
        TAction undo{TAction::TKind::Undo, k % 2 ? "Ctrl+Z" : "button", k % 2 ? "TabBar" : ""};
        if (QString failure = Do(undo); !failure.isEmpty())
            return "undoing every step: " + failure;
    }
    if (QString failure = SaveAsAndCompare(m.Base(), "as loaded"); !failure.isEmpty())
        return failure;
    for (int k = 0; m.CanRedo(); ++k) {
        if (k > int(m.Steps()) + 2)
            return "the redo does not end";
        TAction redo{TAction::TKind::Redo, k % 3 == 0 ? "button" : k % 3 == 1 ? "Ctrl+Y" : "Ctrl+Shift+Z"};
        if (QString failure = Do(redo); !failure.isEmpty())
            return "redoing every step: " + failure;
    }
    return SaveAsAndCompare(m.Last(), "with every step made again");
}

// The next action of a seed's walk: most often an edit or a way of leaving the entry, now and then a value the
// page refuses.
class TGenerator
{
public:
    explicit TGenerator(uint64_t seed)
        : m_rng(seed)
    {
    }
    TAction Next(const TWalkRun &run);

private:
    TAction Choose(const TWalkRun &run);
    QString Token(int length);
    QString Number();
    QString Value(const TWalkModel &m, const QString &control);
    QString SpecialValue(const TWalkModel &m, const QString &key);
    TAction Edit(const TWalkRun &run, const QStringList &controls);
    TAction Leave(const TWalkRun &run);
    TAction SwitchPage(const TWalkModel &m);
    // The whole-entry commands, and what they type: a new entry's ID and names, a text to paste.
    TAction Whole(const TWalkRun &run);
    QString NewId(const TWalkModel &m);
    QString NewName();
    QString NewHandlingName(const TWalkModel &m);
    QString PasteText(const TWalkModel &m);
    QString Blanks(const QString &line, bool commas);

    TRng m_rng;
    // The last edit, which users often make again: mended, or typed back as it was.
    std::optional<TAction> m_lastEdit;
    // A whole-entry command's next is to take the entry just reached from the comparison folder.
    bool m_takeNext = false;
};

QString TGenerator::Token(int length)
{
    static const QString ascii = "abcdefghijklmnopqrstuvwxyz0123456789_.-";
    const bool cyrillic = m_rng.Chance(10);
    QString token;
    for (int i = 0; i < length; ++i)
        token += cyrillic ? QChar(char16_t(0x410 + m_rng.Below(64))) : ascii[m_rng.Below(int(ascii.size()))];
    return token;
}

QString TGenerator::Number()
{
    switch (m_rng.Below(4)) {
    case 0:
        return QString::number(m_rng.Below(5000));
    case 1:
        return QString("%1.%2").arg(m_rng.Below(300)).arg(m_rng.Below(100));
    case 2:
        return QString("-%1.%2").arg(m_rng.Below(3)).arg(m_rng.Below(1000));
    default:
        return QString("0.%1").arg(m_rng.Below(100));
    }
}

QString TGenerator::Value(const TWalkModel &m, const QString &control)
{
    // As users do, now and then the value as the entry was shown, which its line may no longer hold.
    if (m_rng.Chance(8))
        return m.ShownFromLine(control);
    const bool handling =
        std::find(WalkHandlingTexts().begin(), WalkHandlingTexts().end(), control) != WalkHandlingTexts().end();
    const std::vector<QString> &items = WalkComboItems(control);
    // Now and then a value the page refuses: a separator inside it, or a character the file's code page lacks.
    if (m_rng.Chance(5)) {
        if (!items.empty() && control != "TypeBox" && control != "ClassBox" && control != "ComboBox1")
            return m_rng.Chance(50) ? QString() : QString("Sideways");
        switch (m_rng.Below(3)) {
        case 0:
            return handling ? QString() : Token(2) + ',' + Token(2);
        case 1:
            return Token(2) + ' ' + Token(2);
        default:
            return Token(2) + QChar(char16_t(0x4E2D));
        }
    }
    if (!items.empty() && (control != "TypeBox" && control != "ClassBox" ? m_rng.Chance(95) : m_rng.Chance(50)))
        return m_rng.Pick(items);
    for (;;) {
        QString value = handling ? (m_rng.Chance(85) ? Number() : Token(1 + m_rng.Below(6)))
                                 : (m_rng.Chance(10)   ? QString()
                                    : m_rng.Chance(30) ? Number()
                                                       : Token(1 + m_rng.Below(8)));
        if (!handling && m_rng.Chance(10))
            value = (m_rng.Chance(50) ? " " : "") + value + " ";
        // A combo box completes a text that begins one of its items: such texts are left to the items themselves.
        const bool completes = std::any_of(items.begin(), items.end(), [&](const QString &item) {
            return item.startsWith(value.trimmed(), Qt::CaseInsensitive) && item != value && !value.trimmed().isEmpty();
        });
        if (!completes)
            return value;
    }
}

QString TGenerator::SpecialValue(const TWalkModel &m, const QString &key)
{
    if (m_rng.Chance(8))
        return m.ShownFromLine(key);
    if (m_rng.Chance(5)) {
        switch (m_rng.Below(3)) {
        case 0:
            return {};
        case 1:
            return Number() + ' ' + Number();
        default:
            return Number() + QChar(char16_t(0x4E2D));
        }
    }
    return m_rng.Chance(90) ? Number() : Token(1 + m_rng.Below(5));
}

TAction TGenerator::Edit(const TWalkRun &run, const QStringList &controls)
{
    const TWalkModel &m = run.Model();
    // The special data page: a value of an editable block, typed with the edit left open or closed by Enter.
    if (m.Page() == "TabSheet8" && m.Loaded() == TWalkList::Handling) {
        std::vector<int> editable;
        for (size_t b = 0; b < m.Blocks().size(); ++b) {
            if (m.Blocks()[b].Editable)
                editable.push_back(int(b));
        }
        // An entry without editable special lines: another one is chosen on Mass and size.
        if (editable.empty())
            return {TAction::TKind::Page, "TabSheet2", WalkAnswerText(TWalkAnswer::Cancel)};
        TAction a{TAction::TKind::Special, m_rng.Chance(50) ? "enter" : "open"};
        a.A = m_rng.Pick(editable);
        a.B = m_rng.Below(m.Blocks()[size_t(a.A)].Count);
        a.Text = SpecialValue(m, QString("special %1 %2").arg(a.A).arg(a.B));
        return a;
    }
    if (controls.isEmpty())
        return SwitchPage(m);
    const QString control = controls[m_rng.Below(int(controls.size()))];
    if (control.startsWith("CheckBox"))
        return {TAction::TKind::Toggle, control};
    if (control == "FreqBar") {
        static const std::vector<QString> keys = {"Right", "Left", "Right", "Left", "Home", "End"};
        TAction a{TAction::TKind::Freq, m_rng.Pick(keys)};
        a.A = a.Name == "Home" || a.Name == "End" ? 1 : 1 + m_rng.Below(5);
        return a;
    }
    return {TAction::TKind::Type, control, Value(m, control)};
}

TAction TGenerator::Leave(const TWalkRun &run)
{
    const TWalkModel &m = run.Model();
    const std::vector<QString> entries = m.Entries();
    const bool vehicles = m.Loaded() == TWalkList::Vehicles;
    // Mostly to a vehicle with a record: an ID without one shows only part of a vehicle, with an error.
    const auto good = [&](int row) { return !vehicles || entries[size_t(row)].contains(' ') || m_rng.Chance(15); };
    std::vector<TAction> ways;
    for (const QString &key : kListKeys)
        ways.push_back({TAction::TKind::Key, key});
    ways.push_back({TAction::TKind::Wheel, "down"});
    ways.push_back({TAction::TKind::Wheel, "up"});
    for (const QString letter :
         vehicles ? QStringList{"4", "5", "6", "x"} : QStringList{"r", "H", "s", "t", "G", "O", "q"})
        ways.push_back({TAction::TKind::Search, "", letter});
    for (int tries = 0; tries < 8; ++tries) {
        if (m_rng.Chance(30)) {
            static const std::vector<QString> picks = {"escape", "keys", "mouse", "keys", "mouse"};
            TAction a{TAction::TKind::Open, m_rng.Chance(50) ? "F4" : "Alt+Down", m_rng.Pick(picks)};
            a.A = m_rng.Chance(15) ? m.Shown() : m_rng.Below(int(entries.size()));
            if (a.Text == "escape" || good(a.A))
                return a;
            continue;
        }
        const TAction &a = m_rng.Pick(ways);
        const int target = ListTarget(a, entries, m.Shown());
        if (target != m.Shown() && good(target))
            return a;
    }
    return {TAction::TKind::Open, "F4", "escape"};
}

TAction TGenerator::SwitchPage(const TWalkModel &m)
{
    // Mostly to the pages of the loaded file, the special data page most of all, where the fewest values are.
    static const std::vector<QString> vehicles = {"TabSheet1", "TabSheet1", "TabSheet2", "TabSheet2", "TabSheet2",
                                                  "TabSheet3", "TabSheet5", "TabSheet8", "TabSheet9", "TabSheet7"};
    static const std::vector<QString> handling = {"TabSheet1", "TabSheet2", "TabSheet2", "TabSheet3", "TabSheet4",
                                                  "TabSheet5", "TabSheet6", "TabSheet8", "TabSheet8", "TabSheet8",
                                                  "TabSheet8", "TabSheet9", "TabSheet7"};
    const std::vector<QString> &pages = m.Loaded() == TWalkList::Vehicles ? vehicles : handling;
    static const std::vector<TWalkAnswer> answers = {TWalkAnswer::Save, TWalkAnswer::Save, TWalkAnswer::Discard,
                                                     TWalkAnswer::Discard, TWalkAnswer::Cancel};
    return {TAction::TKind::Page, m_rng.Pick(pages), WalkAnswerText(m_rng.Pick(answers))};
}

TAction TGenerator::Next(const TWalkRun &run)
{
    TAction next = Choose(run);
    if (next.Kind == TAction::TKind::Type || next.Kind == TAction::TKind::Special)
        m_lastEdit = next;
    return next;
}

TAction TGenerator::Choose(const TWalkRun &run)
{
    const TWalkModel &m = run.Model();
    const QStringList controls = run.ControlsOn(m.Page());
    if (m_lastEdit && run.Applicable(*m_lastEdit) && m_rng.Chance(12)) {
        TAction again = *m_lastEdit;
        const QString key =
            again.Kind == TAction::TKind::Special ? QString("special %1 %2").arg(again.A).arg(again.B) : again.Name;
        again.Text = m_rng.Chance(50)                        ? m.ShownFromLine(key)
                     : again.Kind == TAction::TKind::Special ? SpecialValue(m, key)
                                                             : Value(m, key);
        return again;
    }
    // A refused value is soon mended: typed again as shown, or taken back by its box.
    const std::vector<QString> refused = m.Refused();
    if (!refused.empty() && m_rng.Chance(40)) {
        const QString control = m_rng.Pick(refused);
        if (control.startsWith("special ")) {
            if (m.Page() == "TabSheet8") {
                TAction a{TAction::TKind::Special, "enter", m.ShownValue(control)};
                a.A = control.section(' ', 1, 1).toInt();
                a.B = control.section(' ', 2, 2).toInt();
                return a;
            }
        } else if (controls.contains(control)) {
            if (m.OneOwnTyping(control) && run.IsLineEdit(control))
                return {TAction::TKind::BoxUndo, control};
            return {TAction::TKind::Type, control, m.ShownValue(control)};
        }
    }
    if (m_takeNext || m_rng.Chance(12))
        return Whole(run);
    // Edits on a page of the file that is not loaded change nothing but the page: now and then, as users do.
    const std::vector<QString> &pages = WalkEntryPages(m.Loaded());
    const bool ownPage = std::find(pages.begin(), pages.end(), m.Page()) != pages.end();
    const int roll = m_rng.Below(100);
    if (roll < 40)
        return ownPage || m_rng.Chance(20) ? Edit(run, controls) : SwitchPage(m);
    if (roll < 58) {
        if (controls.contains(m.Loaded() == TWalkList::Vehicles ? "Edit1" : "Edit12"))
            return Leave(run);
        if (m_rng.Chance(30))
            return {TAction::TKind::Page, pages.front(), WalkAnswerText(TWalkAnswer::Discard)};
        return ownPage ? Edit(run, controls) : SwitchPage(m);
    }
    if (roll < 64)
        return SwitchPage(m);
    if (roll < 69)
        return {TAction::TKind::Save};
    if (roll < 80) {
        static const std::vector<QString> ways = {"button", "button", "Ctrl+Z", "Ctrl+Z", "Ctrl+Z"};
        TAction a{TAction::TKind::Undo, m_rng.Pick(ways)};
        if (a.Name == "Ctrl+Z") {
            // Pressed in a box with nothing of its own to take back, or on the tab row.
            QStringList boxes;
            for (const QString &control : controls) {
                if (run.IsLineEdit(control) && !m.OwnTyping(control))
                    boxes << control;
            }
            a.Text = !boxes.isEmpty() && m_rng.Chance(50) ? boxes[m_rng.Below(int(boxes.size()))] : QString("TabBar");
        }
        return a;
    }
    if (roll < 88) {
        static const std::vector<QString> ways = {"button", "Ctrl+Y", "Ctrl+Shift+Z"};
        return {TAction::TKind::Redo, m_rng.Pick(ways)};
    }
    if (roll < 93)
        return {TAction::TKind::Revert, m_rng.Chance(60) ? "Ctrl+R" : "menu"};
    QStringList typed;
    for (const QString &control : controls) {
        if (run.IsLineEdit(control) && m.OneOwnTyping(control))
            typed << control;
    }
    if (!typed.isEmpty())
        return {TAction::TKind::BoxUndo, typed[m_rng.Below(int(typed.size()))]};
    return Edit(run, controls);
}

TAction TGenerator::Whole(const TWalkRun &run)
{
    const TWalkModel &m = run.Model();
    if (std::exchange(m_takeNext, false) && m.Comparing())
        return {TAction::TKind::Take, "keys"};
    // The menu, or the keys on the tab row or in a box of the page.
    QStringList boxes;
    for (const QString &control : run.ControlsOn(m.Page())) {
        if (run.IsLineEdit(control))
            boxes << control;
    }
    QString way = EntryPage(m.Page()) && m_rng.Chance(30) ? "menu" : "keys";
    if (way == "keys" && !boxes.isEmpty() && m_rng.Chance(30))
        way += ':' + boxes[m_rng.Below(int(boxes.size()))];
    const int roll = m_rng.Below(100);
    if (roll < 22) {
        TAction a{TAction::TKind::New, way, m_rng.Chance(80) ? "add" : "cancel"};
        if (m.NewEntryList() == TWalkList::Handling)
            a.More = {NewHandlingName(m)};
        else
            a.More = {NewId(m), NewName(), NewName()};
        return a;
    }
    if (roll < 36)
        return {TAction::TKind::Delete, way, m_rng.Chance(75) ? "yes" : "no"};
    if (roll < 50)
        return {TAction::TKind::Copy, way};
    if (roll < 76) {
        static const std::vector<QString> ways = {"onto", "onto", "other", "other", "other", "cancel"};
        TAction a{TAction::TKind::Paste, way, m_rng.Pick(ways)};
        a.More = {m_rng.Chance(80) ? "add" : "cancel", PasteText(m)};
        return a;
    }
    if (roll < 80 || !m.Comparing())
        return {TAction::TKind::Compare, way, m_rng.Chance(85) ? "open" : "cancel"};
    if (roll < 83)
        return {TAction::TKind::EndCompare, "menu"};
    // Now and then to the vehicle the comparison folder has and the game folder lists without a record, whose
    // record is then taken.
    const std::vector<QString> entries = m.Entries();
    const auto only = std::find(entries.begin(), entries.end(), "404");
    if (only != entries.end() && m.Shown() != int(only - entries.begin()) && m_rng.Chance(25)) {
        m_takeNext = true;
        TAction a{TAction::TKind::Open, "F4", "mouse"};
        a.A = int(only - entries.begin());
        return a;
    }
    return {TAction::TKind::Take, way};
}

QString TGenerator::NewId(const TWalkModel &m)
{
    const std::vector<QString> entries = m.Entries();
    std::vector<QString> named;
    std::vector<QString> bare;
    for (const QString &entry : entries)
        (entry.contains(' ') ? named : bare).push_back(entry.section(' ', 0, 0));
    const int roll = m_rng.Below(100);
    if (roll < 55)
        return "=";
    if (roll < 65)
        return m_rng.Pick(named);
    if (roll < 80) {
        // Beyond 611 or below 400: a limit adjuster's IDs. (Not 200, which the objects section uses: the page finds
        // a record by its ID in the whole file, as the file's format has it, and would show that line.)
        static const std::vector<QString> outside = {"612", "613", "620", "150", "15066", "2147483647"};
        return m_rng.Pick(outside);
    }
    if (roll < 88 && !bare.empty())
        return m_rng.Pick(bare);
    if (roll < 94) {
        static const std::vector<QString> refused = {"", "4x0", "99999999999", "-5", "2147483648", "6 12"};
        return m_rng.Pick(refused);
    }
    return " 615 ";
}

QString TGenerator::NewName()
{
    const int roll = m_rng.Below(100);
    if (roll < 65)
        return "=";
    if (roll < 90)
        return Token(1 + m_rng.Below(8));
    static const std::vector<QString> refused = {"", "a b", "a,b", "abcdefghijklmnopqrstuvwx", QString(QChar(0x4E2D))};
    return m_rng.Pick(refused);
}

QString TGenerator::NewHandlingName(const TWalkModel &m)
{
    const int roll = m_rng.Below(100);
    if (roll < 35)
        return QString("NEW%1").arg(m_rng.Below(1000));
    if (roll < 50)
        return GameName(m_rng.Below(int(HandlingNames().size())));
    if (roll < 65 && m.Loaded() == TWalkList::Handling)
        return m_rng.Pick(m.Entries());
    if (roll < 85) {
        static const std::vector<QString> refused = {
            "", "A B", "!BIKE", ";X", "ABCDEFGHIJKLMNOP", QString("X") + QChar(0x4E2D), "="};
        return m_rng.Pick(refused);
    }
    return Token(1 + m_rng.Below(6)).toUpper();
}

QString TGenerator::Blanks(const QString &line, bool commas)
{
    // As lines come from a read-me or a forum post: tabs, runs of blanks, blanks before and after.
    static const std::vector<QString> separators = {" ", " ", "  ", "\t", " \t"};
    QString out = m_rng.Chance(20) ? "  " : "";
    const QStringList parts = line.split(commas ? ',' : ' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += commas ? (m_rng.Chance(70) ? ", " : m_rng.Chance(50) ? ",\t" : ",") : m_rng.Pick(separators);
        out += parts[i].trimmed();
    }
    return out + (m_rng.Chance(20) ? " " : "");
}

QString TGenerator::PasteText(const TWalkModel &m)
{
    const bool vehicles = m.Loaded() == TWalkList::Vehicles;
    const int roll = m_rng.Below(100);
    if (roll < 35 && !m.Clipboard().isEmpty())
        return "=";
    const std::vector<QString> entries = m.Entries();
    const QString shown = entries[size_t(m.Shown())].section(' ', 0, 0);
    const QString breakAfter = m_rng.Pick(std::vector<QString>{"\r\n", "\n", ""});
    if (roll < 82 && vehicles) {
        std::vector<QString> named;
        std::vector<QString> bare;
        for (const QString &entry : entries)
            (entry.contains(' ') ? named : bare).push_back(entry.section(' ', 0, 0));
        const int pick = m_rng.Below(100);
        static const std::vector<QString> outside = {"612", "614", "150", "15066"};
        const QString id = pick < 30   ? shown
                           : pick < 60 ? m_rng.Pick(named)
                           : pick < 75 ? m_rng.Pick(bare)
                                       : m_rng.Pick(outside);
        static const std::vector<QString> models = {"pebble", "kestrel", "sable", "tern", "quarry"};
        static const std::vector<QString> types = {"car", "car", "bike", "boat", "mtruck", "plane"};
        static const std::vector<QString> handling = {"ROVER", "GYRO", "SKIPPER", "TWOWHEEL"};
        static const std::vector<QString> classes = {"normal", "poorfamily", "executive", "worker", "ignore"};
        const QString model = m_rng.Chance(80) ? m_rng.Pick(models) : Token(1 + m_rng.Below(6));
        const QString record = QString("%1,%2,%3,%4,%5,%6,null,%7,%8,0,0,-1,0.%9,0.%9,0")
                                   .arg(id, model, model, m_rng.Pick(types), m_rng.Pick(handling),
                                        model.left(7).toUpper(), m_rng.Pick(classes))
                                   .arg(m_rng.Below(120))
                                   .arg(1 + m_rng.Below(9));
        return (m_rng.Chance(25) ? "# from a read-me\r\n" : "") + Blanks(record, true) + breakAfter;
    }
    if (roll < 82) {
        // A car line of the fixture's own under a name: the entry on screen's, another's, a new one or one of the
        // game's; now and then with a special line of each kind, or special lines alone.
        const int pick = m_rng.Below(100);
        const QString name = pick < 30   ? shown
                             : pick < 60 ? m_rng.Pick(entries)
                             : pick < 85 ? QString("NEW%1").arg(m_rng.Below(1000))
                                         : GameName(m_rng.Below(int(HandlingNames().size())));
        static const std::vector<QString> cars = {"ROVER", "HAULER", "SKIPPER", "TWOWHEEL", "GYRO", "GLUE"};
        const QString source = m_rng.Pick(cars);
        QStringList words;
        for (const std::string &line : WalkLines(kHandling)) {
            const QStringList read = WalkText(line).split(QRegularExpression("[ \t]+"), Qt::SkipEmptyParts);
            if (read.value(0) == source)
                words = read;
        }
        // Under its name, with the mass as the user tuned it.
        words[0] = name;
        words[1] = Number().remove('-');
        const QString car = words.join(' ');
        static const std::vector<QString> specials = {
            "! %1 0.20 0.10 0.05 1.2 45.0 38.0 0.5 0.2 0.6 -0.4 35.0 -20.0 0.3 0.9 0.8",
            "$ %1 0.50 1.0 -0.002 0.1 0.3 0.1 -2.0 0.0 0.5 2.5 -0.0002 0.1 -0.0005 0.0 0.003 0.0 0.9 0.98 0.99 0.998 "
            "0.999",
            "% %1 0.60 3.0 0.20 0.0 0.05 0.0 0.40 -0.95 0.50 0.70 5.0 0.80 0.9 0.3"};
        QStringList lines;
        const bool alone = m_rng.Chance(15);
        if (!alone)
            lines << Blanks(car, false);
        if (alone || m_rng.Chance(40))
            lines.insert(m_rng.Below(int(lines.size()) + 1), Blanks(m_rng.Pick(specials).arg(name), false));
        if (m_rng.Chance(25))
            lines.prepend("; from a forum post");
        return lines.join(m_rng.Chance(70) ? "\r\n" : "\n") + breakAfter;
    }
    static const std::vector<QString> badVehicles = {
        "",
        "  \t ",
        QString("612, a, a, car, A, A, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0") + QChar(0x4E2D),
        "ROVER 1400.0 3000.0 2.2",
        "612, short, short, car",
        "612, a, a, car, A, A, null, normal, ten, 0, 0, -1, 0.7, 0.7, 0",
        "612, a, a, car, A, A, null, normal, 10.5, 0, 0, -1, 0.7, 0.7, 0",
        "612, a, a, car, A, A, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n613, b, b, car, B, B, null, normal, 10, 0, "
        "0, "
        "-1, 0.7, 0.7, 0",
        "# only a comment",
    };
    static const std::vector<QString> badHandling = {
        "",
        "400, arrow, arrow, car, ARROW, ARROW, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0",
        "LEANER 1500,0 4000.0 2.0",
        "ROVER 1400.0 3000.0 2.2 0.0 0.1 -0.1 70 0.80 0.75 0.50 5 180.0 25.0 15.0 X P 7.0 0.55 0 32.0 1.0 0.1 0.0 0.30 "
        "-0.12 0.5 0.0 0.20 0.50 20000 10000001 00400000 0 1 1",
        "ROVER 1400.0 3000.0 2.2 0.0 0.1 -0.1 70 0.80 0.75 0.50 5 180.0 25.0 15.0 R P 7.0 0.55 0 32.0",
        "! ROVER 0.20 0.10 0.05 1.2 45.0 38.0 0.5 0.2 0.6 -0.4 35.0 -20.0 0.3 0.9 0.8\r\n% GYRO 0.60 3.0 0.20 0.0 0.05 "
        "0.0 0.40 -0.95 0.50 0.70 5.0 0.80 0.9 0.3",
        "!GLUE 0.20 0.10 0.05 1.2 45.0 38.0 0.5 0.2 0.6 -0.4 35.0 -20.0 0.3 0.9 0.8",
        "^ ROVER 18 0.40 0.70 1.20 0.50 0.30 0.20",
        "; only a comment",
    };
    return m_rng.Pick(vehicles ? badVehicles : badHandling);
}

// Runs a list of actions, or a seed's walk of count actions (the list then receives them), in a fresh window and
// folder.
TOutcome Walk(std::vector<TAction> &actions, std::optional<uint64_t> seed, int count, QString *report = nullptr)
{
    TWalkRun run;
    if (!run.Started())
        return {true, 0, "the editor window did not open"};
    std::optional<TGenerator> generator;
    if (seed)
        generator.emplace(*seed);
    const int total = seed ? count : int(actions.size());
    for (int i = 0; i < total; ++i) {
        if (generator)
            actions.push_back(generator->Next(run));
        if (QString failure = run.Do(actions[size_t(i)]); !failure.isEmpty())
            return {true, i, failure};
    }
    if (QString failure = run.Finish(); !failure.isEmpty())
        return {true, total, failure};
    if (report)
        *report = run.Report();
    return {};
}

// What kind of fault a failure is: its message up to the first colon.
QString FaultKind(const QString &message) { return message.section(':', 0, 0).remove(QRegularExpression("\\d+")); }

// Shortens a failing list while it fails the same way: chunks left out, halving their size down to single actions,
// each candidate run in a fresh window and folder. Stops when the time is up.
std::vector<TAction> Shrink(std::vector<TAction> actions, TOutcome &outcome, qint64 milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    const QString kind = FaultKind(outcome.Message);
    actions.resize(std::min(actions.size(), size_t(outcome.At) + 1));
    const auto fails = [&](std::vector<TAction> &candidate) {
        TOutcome tried = Walk(candidate, std::nullopt, 0);
        if (!tried.Failed || FaultKind(tried.Message) != kind)
            return false;
        candidate.resize(std::min(candidate.size(), size_t(tried.At) + 1));
        outcome = tried;
        return true;
    };
    size_t chunk = std::max<size_t>(1, actions.size() / 2);
    while (clock.elapsed() < milliseconds) {
        bool shorter = false;
        for (size_t start = 0; start < actions.size() && clock.elapsed() < milliseconds;) {
            std::vector<TAction> candidate = actions;
            candidate.erase(candidate.begin() + qsizetype(start),
                            candidate.begin() + qsizetype(std::min(actions.size(), start + chunk)));
            if (!candidate.empty() && fails(candidate)) {
                actions = candidate;
                shorter = true;
            } else {
                start += chunk;
            }
        }
        if (!shorter) {
            if (chunk == 1)
                break;
            chunk = std::max<size_t>(1, chunk / 2);
        }
    }
    return actions;
}

QString Listing(const std::vector<TAction> &actions)
{
    QString text;
    for (const TAction &a : actions)
        text += Format(a) + '\n';
    return text;
}

#ifdef Q_OS_WIN
constexpr int kDefaultActions = 200;
#else
constexpr int kDefaultActions = 1000;
#endif

int EnvInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

// A seeded walk of random user actions through the real window, checked after every action against a model of
// what each file must hold and what the pages must show: edits, whole entries added, deleted, copied and pasted,
// and entries taken from a comparison folder. Save writes the model's bytes, and undoing every step gives the file
// as loaded.
//
//   TARROWBY_WALK_SECONDS=60   walks new seeds until the time is up (moreSeeds)
//   TARROWBY_WALK_SEED=N       walks seed N (replay)
//   TARROWBY_WALK_REPLAY=FILE  runs the actions listed in FILE, one a line, as a failure prints them (replay)
//   TARROWBY_WALK_ACTIONS=N    actions per seed (1000; 200 on Windows)
//   TARROWBY_WALK_TRACE=1      prints every action with the page it leaves and the error boxes it raised
//   TARROWBY_WALK_REPORT=1     prints what each seed did: its actions by kind, steps made and undone, saves, questions
class TestWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fixture();
    void format();
    void fixedSeeds_data();
    void fixedSeeds();
    void moreSeeds();
    void replay();

private:
    // Walks a seed; on a failure shrinks it, prints the seed and the shortest list found, and fails.
    void WalkSeed(uint64_t seed);
};

void TestWalk::initTestCase()
{
    // The headless platform says at each window and popup what it cannot do; thousands of times in a walk, that
    // would bury what the walk reports.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (type == QtWarningMsg && text.startsWith("This plugin does not support"))
            return;
        previous(type, context, text);
    });
    // A letter typed on a closed list starts a search of its own once a millisecond has passed, so that what
    // one letter chooses does not hang on how fast the walk runs.
    QApplication::setKeyboardInputInterval(0);
}

void TestWalk::fixture()
{
    // The model knows car lines of 36 fields, special lines by their kind's count, and CR LF files.
    for (const std::string &line : WalkLines(kHandling)) {
        if (line.empty() || QByteArray("^%$;!").contains(line[0]))
            continue;
        int words = 0;
        for (size_t i = 0; i < line.size(); ++i)
            words += (line[i] != ' ' && line[i] != '\t') && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t');
        QCOMPARE(words, 36);
    }
    QCOMPARE(WalkFile(WalkLines(kHandling)), kHandling);
    QCOMPARE(WalkFile(WalkLines(kVehicles)), kVehicles);
    // The comparison folder's every change found its line.
    QVERIFY(g_comparedWhole);
    QCOMPARE(WalkFile(WalkLines(kComparedHandling)), kComparedHandling);
    QCOMPARE(WalkFile(WalkLines(kComparedVehicles)), kComparedVehicles);
}

void TestWalk::format()
{
    // A printed action reads back as itself, quotes, blanks and Cyrillic included.
    const std::vector<TAction> actions = {
        {TAction::TKind::Type, "Edit1", QString::fromUtf8(" a \"b\" \\ Машина")},
        {TAction::TKind::Special, "open", "", 1, 4},
        {TAction::TKind::Open, "Alt+Down", "mouse", 17},
        {TAction::TKind::Page, "TabSheet2", WalkAnswerText(TWalkAnswer::Discard)},
        {TAction::TKind::Undo, "Ctrl+Z", "Edit13"},
        {TAction::TKind::Search, "", "x"},
        {TAction::TKind::Save},
        {TAction::TKind::New, "keys:Edit1", "add", 0, 0, {"=", "", QString::fromUtf8("Ц \"x\"")}},
        {TAction::TKind::Paste, "menu", "other", 0, 0, {"cancel", "; a\r\nB\t1.0\n"}},
        {TAction::TKind::Copy, "keys"},
        {TAction::TKind::EndCompare, "menu"},
    };
    for (const TAction &a : actions) {
        const std::optional<TAction> back = Parse(Format(a));
        QVERIFY(back);
        QVERIFY(!Format(a).contains('\n'));
        QCOMPARE(Format(*back), Format(a));
        QCOMPARE(back->Text, a.Text);
        QCOMPARE(back->More, a.More);
    }
}

void TestWalk::fixedSeeds_data()
{
    QTest::addColumn<quint64>("seed");
#ifdef Q_OS_WIN
    // Under Wine every message box and dialog takes seconds: one seed there, of fewer actions (kDefaultActions).
    QTest::newRow("seed 1") << quint64(1);
#else
    for (quint64 seed : {1, 2, 3})
        QTest::addRow("seed %llu", seed) << seed;
#endif
}

void TestWalk::fixedSeeds()
{
    QFETCH(quint64, seed);
    WalkSeed(seed);
}

void TestWalk::moreSeeds()
{
    const int seconds = EnvInt("TARROWBY_WALK_SECONDS", 0);
    if (seconds <= 0)
        QSKIP("TARROWBY_WALK_SECONDS is not set");
    QElapsedTimer clock;
    clock.start();
    int walks = 0;
    while (clock.elapsed() < qint64(seconds) * 1000) {
        WalkSeed(QRandomGenerator::system()->generate64() >> 1);
        if (QTest::currentTestFailed())
            return;
        ++walks;
    }
    qInfo("%d seeds walked in %lld s", walks, clock.elapsed() / 1000);
}

void TestWalk::replay()
{
    const QString file = qEnvironmentVariable("TARROWBY_WALK_REPLAY");
    if (qEnvironmentVariableIsSet("TARROWBY_WALK_SEED")) {
        WalkSeed(qEnvironmentVariable("TARROWBY_WALK_SEED").toULongLong());
        return;
    }
    if (file.isEmpty())
        QSKIP("neither TARROWBY_WALK_SEED nor TARROWBY_WALK_REPLAY is set");
    QFile listing(file);
    QVERIFY2(listing.open(QIODevice::ReadOnly), qPrintable(file));
    std::vector<TAction> actions;
    for (const QString &line : QString::fromUtf8(listing.readAll()).split('\n')) {
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        const std::optional<TAction> a = Parse(line.trimmed());
        QVERIFY2(a, qPrintable("not an action: " + line));
        actions.push_back(*a);
    }
    const TOutcome outcome = Walk(actions, std::nullopt, 0);
    QVERIFY2(!outcome.Failed,
             qPrintable(QString("action %1 (%2): %3")
                            .arg(outcome.At + 1)
                            .arg(size_t(outcome.At) < actions.size() ? Format(actions[size_t(outcome.At)]) : "the end")
                            .arg(outcome.Message)));
}

void TestWalk::WalkSeed(uint64_t seed)
{
    const int count = EnvInt("TARROWBY_WALK_ACTIONS", kDefaultActions);
    QElapsedTimer clock;
    clock.start();
    std::vector<TAction> actions;
    QString report;
    TOutcome outcome = Walk(actions, seed, count, &report);
    const qint64 took = clock.elapsed();
    if (!outcome.Failed) {
        qInfo("seed %llu: %d actions in %lld ms, %.0f a second", qulonglong(seed), count, took,
              count * 1000.0 / double(std::max<qint64>(took, 1)));
        if (qEnvironmentVariableIsSet("TARROWBY_WALK_REPORT"))
            qInfo("%s", qPrintable(report));
        return;
    }
    const QString first =
        QString("seed %1 failed at action %2 of %3 (%4): %5")
            .arg(seed)
            .arg(outcome.At + 1)
            .arg(count)
            .arg(size_t(outcome.At) < actions.size() ? Format(actions[size_t(outcome.At)]) : "the end")
            .arg(outcome.Message);
    const std::vector<TAction> shortest = Shrink(actions, outcome, 120000);
    const QString path = QDir(QDir::tempPath()).filePath(QString("tarrowby-walk-%1.txt").arg(seed));
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(Listing(shortest).toUtf8());
    QFAIL(qPrintable(QString("%1\nThe shortest list found, %2 actions (then every step undone and made again), "
                             "fails with: %3\nReplay: TARROWBY_WALK_REPLAY=%4 tst_walk replay\n%5")
                         .arg(first)
                         .arg(shortest.size())
                         .arg(outcome.Message, path, Listing(shortest))));
}

QTEST_MAIN(TestWalk)
#include "tst_walk.moc"
