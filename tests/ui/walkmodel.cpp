#include "walkmodel.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr int kFirstId = 400;
constexpr int kLastId = 611;

// The vehicle record's fields 2 to 8 and 10 to 15; field 9 is the frequency's scroll bar.
const std::vector<QString> kVehicleBefore = {"Edit1", "Edit2", "TypeBox", "Edit3", "Edit4", "Edit5", "ClassBox"};
const std::vector<QString> kVehicleAfter = {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11"};

enum class TKind { Text, Drive, Engine, Lights, Abs, ModelFlags, HandlingFlags };

struct TField
{
    int Field;
    const char *Control;
    TKind Kind;
};

// Which control of the handling pages shows which field of the car line.
const std::vector<TField> kHandlingFields = {
    {2, "Edit12", TKind::Text},       {3, "Edit13", TKind::Text},     {4, "Edit14", TKind::Text},
    {5, "Edit15", TKind::Text},       {6, "Edit16", TKind::Text},     {7, "Edit17", TKind::Text},
    {8, "Edit18", TKind::Text},       {9, "Edit19", TKind::Text},     {10, "Edit20", TKind::Text},
    {11, "Edit21", TKind::Text},      {12, "ComboBox1", TKind::Text}, {13, "Edit26", TKind::Text},
    {14, "Edit27", TKind::Text},      {15, "Edit28", TKind::Text},    {16, "ComboBox2", TKind::Drive},
    {17, "ComboBox3", TKind::Engine}, {18, "Edit29", TKind::Text},    {19, "Edit30", TKind::Text},
    {20, "CheckBox1", TKind::Abs},    {21, "Edit22", TKind::Text},    {22, "Edit32", TKind::Text},
    {23, "Edit33", TKind::Text},      {24, "Edit34", TKind::Text},    {25, "Edit35", TKind::Text},
    {26, "Edit36", TKind::Text},      {27, "Edit37", TKind::Text},    {28, "Edit38", TKind::Text},
    {29, "Edit23", TKind::Text},      {30, "Edit24", TKind::Text},    {31, "Edit25", TKind::Text},
    {32, "", TKind::ModelFlags},      {33, "", TKind::HandlingFlags}, {34, "ComboBox4", TKind::Lights},
    {35, "ComboBox5", TKind::Lights}, {36, "Edit31", TKind::Text},
};

// The check boxes of a flag word: group k (the word's k-th hexadecimal digit from the right), weights 1, 2, 4 and
// 8; 0 for a weight without a box.
using TGroups = std::array<std::array<int, 4>, 8>;
const TGroups kModelFlags = {{{2, 3, 4, 5},
                              {6, 7, 8, 9},
                              {10, 11, 12, 13},
                              {14, 15, 16, 17},
                              {18, 19, 20, 21},
                              {22, 23, 24, 25},
                              {26, 27, 28, 29},
                              {30, 31, 32, 33}}};
const TGroups kHandlingFlags = {{{34, 35, 36, 37},
                                 {41, 38, 39, 40},
                                 {42, 43, 44, 45},
                                 {46, 47, 48, 49},
                                 {50, 51, 52, 53},
                                 {54, 55, 56, 57},
                                 {58, 59, 60, 0},
                                 {61, 0, 0, 0}}};

using TTable = std::vector<std::pair<std::string, QString>>;
const TTable kDrive = {{"F", "Front"}, {"R", "Rear"}, {"4", "4 Wheel Drive"}};
const TTable kEngine = {{"P", "Petrol"}, {"D", "Diesel"}, {"E", "Electric"}};
const TTable kLights = {{"0", "Long"}, {"1", "Small"}, {"2", "Big"}, {"3", "Tall"}};

const TTable &TableOf(TKind kind) { return kind == TKind::Drive ? kDrive : kind == TKind::Engine ? kEngine : kLights; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Without the bytes up to 32 at both ends, as every reader of a field takes it.
std::string Trim(const std::string &text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    return text.substr(first, last - first);
}

// Equal but for the case of ASCII letters.
bool SameText(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::vector<std::string> Words(const std::string &text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::string Join(const std::vector<std::string> &parts, char separator)
{
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            joined += separator;
        joined += parts[i];
    }
    return joined;
}

// A vehicle record's fields, cut at every comma.
std::vector<std::string> CommaFields(const std::string &line)
{
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

std::string FirstCommaField(const std::string &line) { return line.substr(0, line.find(',')); }

std::string WithoutBlanks(const std::string &text)
{
    std::string packed;
    for (char c : text) {
        if (!IsBlank(c))
            packed += c;
    }
    return packed;
}

std::optional<int> Integer(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9' || value > 100000000)
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return int(text[0] == '-' ? -value : value);
}

// A vehicle record's ID as a number a new record goes after: plain decimal digits, no leading zero.
std::optional<int> PlainDecimal(const std::string &text)
{
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return std::stoi(text);
}

std::optional<uint32_t> FlagValue(const std::string &word)
{
    if (word.empty() || word.size() > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : word) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | uint32_t(digit);
    }
    return value;
}

int KindCount(char marker) { return marker == '!' ? 15 : marker == '$' ? 21 : marker == '%' ? 14 : 0; }

// The name a special line stands under: the word after the marker and any blanks.
std::string SpecialName(const std::string &line)
{
    size_t i = 1;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    size_t end = i;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    return line.substr(i, end - i);
}

// The values after the name of a special line, at most as many as its kind has.
std::vector<std::string> SpecialValues(const std::string &line)
{
    std::vector<std::string> words = Words(line.substr(1));
    if (words.empty())
        return {};
    words.erase(words.begin());
    if (int(words.size()) > KindCount(line[0]))
        words.resize(size_t(KindCount(line[0])));
    return words;
}

} // namespace

QString WalkAnswerText(TWalkAnswer answer)
{
    switch (answer) {
    case TWalkAnswer::Save:
        return QString::fromUtf8("Сохранить");
    case TWalkAnswer::Discard:
        return QString::fromUtf8("Не сохранять");
    case TWalkAnswer::Cancel:
        break;
    }
    return QString::fromUtf8("Отмена");
}

const std::vector<QString> &WalkVehicleTexts()
{
    static const std::vector<QString> controls = [] {
        std::vector<QString> all = kVehicleBefore;
        all.insert(all.end(), kVehicleAfter.begin(), kVehicleAfter.end());
        return all;
    }();
    return controls;
}

const std::vector<QString> &WalkHandlingTexts()
{
    static const std::vector<QString> controls = [] {
        std::vector<QString> all;
        for (const TField &field : kHandlingFields) {
            if (field.Kind != TKind::Abs && field.Kind != TKind::ModelFlags && field.Kind != TKind::HandlingFlags)
                all.emplace_back(QString::fromLatin1(field.Control));
        }
        return all;
    }();
    return controls;
}

const std::vector<QString> &WalkComboItems(const QString &control)
{
    static const std::map<QString, std::vector<QString>> items = {
        {"TypeBox",
         {"car", "mtruck", "heli", "boat", "trailer", "bike", "train", "plane", "quad", "bmx", "f_heli", "f_plane"}},
        {"ClassBox",
         {"normal", "poorfamily", "richfamily", "executive", "worker", "big", "taxi", "moped", "motorbike",
          "leisureboat", "workerboat", "bicycle", "ignore"}},
        {"ComboBox1", {"1", "2", "3", "4", "5"}},
        {"ComboBox2", {"Front", "Rear", "4 Wheel Drive"}},
        {"ComboBox3", {"Petrol", "Diesel", "Electric"}},
        {"ComboBox4", {"Long", "Small", "Big", "Tall"}},
        {"ComboBox5", {"Long", "Small", "Big", "Tall"}},
    };
    static const std::vector<QString> none;
    const auto found = items.find(control);
    return found == items.end() ? none : found->second;
}

const std::vector<QString> &WalkEntryPages(TWalkList list)
{
    static const std::vector<QString> vehicles = {"TabSheet1"};
    static const std::vector<QString> handling = {"TabSheet2", "TabSheet3", "TabSheet4",
                                                  "TabSheet5", "TabSheet6", "TabSheet8"};
    return list == TWalkList::Vehicles ? vehicles : handling;
}

std::optional<std::string> WalkBytes(const QString &text)
{
    std::string bytes;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            bytes += char(u);
        else if (u >= 0x410 && u <= 0x44F)
            bytes += char(0xC0 + (u - 0x410));
        else
            return std::nullopt;
    }
    return bytes;
}

QString WalkText(const std::string &bytes)
{
    QString text;
    for (unsigned char b : bytes)
        text += b >= 0xC0 ? QChar(char16_t(0x410 + (b - 0xC0))) : QChar(char16_t(b));
    return text;
}

std::vector<std::string> WalkLines(const QByteArray &bytes)
{
    std::vector<std::string> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf("\r\n", start);
        if (end < 0)
            end = bytes.size();
        lines.emplace_back(bytes.constData() + start, size_t(end - start));
        start = end + 2;
    }
    return lines;
}

QByteArray WalkFile(const std::vector<std::string> &lines)
{
    QByteArray bytes;
    for (const std::string &line : lines) {
        bytes.append(line.data(), qsizetype(line.size()));
        bytes.append("\r\n");
    }
    return bytes;
}

TWalkModel::TWalkModel(const QByteArray &vehicles, const QByteArray &handling)
    : m_vehicles(vehicles)
    , m_handling(handling)
{
    for (const QString &control : WalkVehicleTexts())
        m_screen.Texts[control];
    for (const QString &control : WalkHandlingTexts())
        m_screen.Texts[control];
    for (int box = 1; box <= 61; ++box)
        m_screen.Boxes[box] = false;
    m_loaded = TWalkList::Handling;
    Load(TWalkList::Vehicles);
}

std::vector<QString> TWalkModel::Entries() const
{
    std::vector<QString> entries;
    if (m_loaded == TWalkList::Handling) {
        // Every line that holds none of the comment and special markers is an entry, by its first word.
        for (const TLine &line : m_doc) {
            const std::string name = line.Text.substr(0, line.Text.find_first_of(" \t"));
            if (line.Text.find_first_of("^%$;!") == std::string::npos && !name.empty())
                entries.push_back(WalkText(name));
        }
        return entries;
    }
    // One entry per ID, named by the first record of the ID inside the cars section.
    std::vector<std::string> names(size_t(kLastId - kFirstId + 1));
    std::vector<bool> named(names.size(), false);
    size_t start = 0;
    while (start < m_doc.size() && !SameText(m_doc[start].Text, "cars"))
        ++start;
    for (size_t i = start + 1; i < m_doc.size(); ++i) {
        const std::string &text = m_doc[i].Text;
        if (WithoutBlanks(text) == "end")
            break;
        if (text.find('#') != std::string::npos)
            continue;
        const std::vector<std::string> fields = CommaFields(text);
        const std::optional<int> id = PlainDecimal(WithoutBlanks(fields[0]));
        if (!id || *id < kFirstId || *id > kLastId || named[size_t(*id - kFirstId)])
            continue;
        named[size_t(*id - kFirstId)] = true;
        names[size_t(*id - kFirstId)] = Trim(fields.size() > 1 ? WithoutBlanks(fields[1]) : std::string());
    }
    for (int id = kFirstId; id <= kLastId; ++id) {
        const size_t k = size_t(id - kFirstId);
        entries.push_back(QString::number(id) + (named[k] ? " " + WalkText(names[k]) : QString()));
    }
    return entries;
}

bool TWalkModel::Edited() const
{
    if (m_loaded == TWalkList::Vehicles) {
        for (const QString &control : WalkVehicleTexts()) {
            if (m_screen.Texts.at(control) != m_shownValues.Texts.at(control))
                return true;
        }
        return m_screen.Freq != m_shownValues.Freq;
    }
    for (const QString &control : WalkHandlingTexts()) {
        if (m_screen.Texts.at(control) != m_shownValues.Texts.at(control))
            return true;
    }
    if (m_screen.Boxes != m_shownValues.Boxes)
        return true;
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        if (m_blocks[b].Editable && m_screen.Special[b] != m_shownValues.Special[b])
            return true;
    }
    return false;
}

std::vector<std::string> TWalkModel::Lines() const
{
    std::vector<std::string> lines;
    for (const TLine &line : m_doc)
        lines.push_back(line.Text);
    return lines;
}

QByteArray TWalkModel::Last() const
{
    std::vector<std::string> lines;
    for (const TLine &line : m_states.back())
        lines.push_back(line.Text);
    return WalkFile(lines);
}

bool TWalkModel::OneOwnTyping(const QString &control) const
{
    const auto found = m_typed.find(control);
    return found != m_typed.end() && found->second.size() == 2 && found->second[0] != found->second[1];
}

bool TWalkModel::OwnTyping(const QString &control) const
{
    const auto found = m_typed.find(control);
    return found != m_typed.end() && found->second.size() > 1;
}

std::vector<QString> TWalkModel::Refused() const
{
    std::vector<QString> refused;
    if (m_loaded == TWalkList::Vehicles) {
        for (const QString &control : WalkVehicleTexts()) {
            const std::optional<std::string> bytes = WalkBytes(m_screen.Texts.at(control));
            if (!bytes || Trim(*bytes).find_first_of(", \t") != std::string::npos)
                refused.push_back(control);
        }
        return refused;
    }
    const std::vector<std::string> stored = Words(m_doc[size_t(HandlingLine(ShownKey()))].Text);
    for (const TField &field : kHandlingFields) {
        if (field.Kind != TKind::Text && field.Kind != TKind::Drive && field.Kind != TKind::Engine &&
            field.Kind != TKind::Lights)
            continue;
        const QString control = QString::fromLatin1(field.Control);
        const std::optional<std::string> bytes = WalkBytes(m_screen.Texts.at(control));
        bool bad = !bytes;
        if (!bad && field.Kind == TKind::Text)
            bad = bytes->empty() || bytes->find_first_of(" \t") != std::string::npos;
        if (!bad && field.Kind != TKind::Text) {
            const TTable &table = TableOf(field.Kind);
            const bool known = std::any_of(table.begin(), table.end(),
                                           [&](const auto &row) { return row.second == m_screen.Texts.at(control); });
            const std::string &code = stored[size_t(field.Field - 1)];
            const bool storedKnown =
                field.Kind == TKind::Lights
                    ? Integer(code).value_or(-1) >= 0 && Integer(code).value_or(-1) <= 3
                    : std::any_of(table.begin(), table.end(), [&](const auto &row) { return row.first == code; });
            bad = !known && !(bytes->empty() && !storedKnown);
        }
        if (bad)
            refused.push_back(control);
    }
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        if (!m_blocks[b].Editable)
            continue;
        for (size_t v = 0; v < m_screen.Special[b].size(); ++v) {
            const std::optional<std::string> bytes = WalkBytes(m_screen.Special[b][v]);
            if (!bytes || bytes->empty() || bytes->find_first_of(" \t") != std::string::npos)
                refused.push_back(QString("special %1 %2").arg(b).arg(v));
        }
    }
    return refused;
}

namespace {

QString ValueOf(const TWalkScreen &screen, const QString &control)
{
    if (control.startsWith("special ")) {
        const QStringList parts = control.split(' ');
        const size_t block = size_t(parts[1].toInt());
        const size_t value = size_t(parts[2].toInt());
        return block < screen.Special.size() && value < screen.Special[block].size() ? screen.Special[block][value]
                                                                                     : QString();
    }
    return screen.Texts.at(control);
}

} // namespace

QString TWalkModel::ShownValue(const QString &control) const { return ValueOf(m_shownValues, control); }

QString TWalkModel::ShownFromLine(const QString &control) const { return ValueOf(m_fromLine, control); }

void TWalkModel::Type(const QString &control, const QString &text)
{
    std::vector<QString> &typed = m_typed[control];
    // A box the page never set (a handling page while the vehicle file is loaded) starts from what it shows.
    if (typed.empty())
        typed.push_back(m_screen.Texts[control]);
    m_screen.Texts[control] = text;
    typed.push_back(text);
}

void TWalkModel::Toggle(int box) { m_screen.Boxes[box] = !m_screen.Boxes[box]; }

void TWalkModel::SetFreq(int position) { m_screen.Freq = std::clamp(position, 0, 100); }

void TWalkModel::TypeSpecial(int block, int value, const QString &text)
{
    m_screen.Special[size_t(block)][size_t(value)] = text;
}

void TWalkModel::BoxUndo(const QString &control)
{
    std::vector<QString> &typed = m_typed[control];
    m_screen.Texts[control] = typed.front();
    typed.resize(1);
}

void TWalkModel::Choose(int index)
{
    if (Edited() && !StoreShown())
        return;
    m_shown = index;
    Show();
}

void TWalkModel::Open() { WriteBackStaying(); }

void TWalkModel::SwitchPage(const QString &page, TWalkAnswer answer)
{
    if (page == m_page)
        return;
    const bool loads = page == "TabSheet1" || (page == "TabSheet2" && m_loaded != TWalkList::Handling);
    if (!loads) {
        m_page = page;
        return;
    }
    if (Unsaved()) {
        ++m_questions;
        if (answer == TWalkAnswer::Cancel)
            return;
        if (answer == TWalkAnswer::Save && !SaveLoaded())
            return;
    }
    Load(page == "TabSheet1" ? TWalkList::Vehicles : TWalkList::Handling);
    m_page = page;
}

void TWalkModel::Save() { SaveLoaded(); }

void TWalkModel::SaveAs() { WriteBackStaying(); }

void TWalkModel::Undo()
{
    if (!CanUndo() || !WriteBackStaying() || m_index == 0)
        return;
    ++m_counts.Undone;
    --m_index;
    ShowStep(m_keys[m_index]);
}

void TWalkModel::Redo()
{
    if (!CanRedo())
        return;
    ++m_counts.Redone;
    ++m_index;
    ShowStep(m_keys[m_index - 1]);
}

void TWalkModel::ShowStep(const std::string &key)
{
    m_doc = m_states[m_index];
    const std::vector<QString> entries = Entries();
    m_shown = int(std::find_if(entries.begin(), entries.end(),
                               [&](const QString &e) { return e.section(' ', 0, 0) == WalkText(key); }) -
                  entries.begin());
    Show();
    ReachEntryPage();
}

void TWalkModel::Revert()
{
    if (!WriteBackStaying())
        return;
    const std::string key = ShownKey();
    const int main = m_loaded == TWalkList::Vehicles ? VehicleLine(key) : HandlingLine(key);
    if (main < 0 || !m_diskText.count(m_doc[size_t(main)].Id))
        return;
    std::vector<int> lines = {main};
    if (m_loaded == TWalkList::Handling) {
        for (const TWalkBlock &block : m_blocks)
            lines.push_back(LineOf(block.LineId));
    }
    bool changed = false;
    for (int line : lines) {
        const auto disk = m_diskText.find(m_doc[size_t(line)].Id);
        if (disk != m_diskText.end() && disk->second != m_doc[size_t(line)].Text) {
            m_doc[size_t(line)].Text = disk->second;
            changed = true;
        }
    }
    if (!changed)
        return;
    ++m_counts.Reverted;
    Push(key);
    Show();
    ReachEntryPage();
}

int TWalkModel::TakeErrors()
{
    m_counts.Errors += m_errors;
    return std::exchange(m_errors, 0);
}

int TWalkModel::TakeQuestions()
{
    m_counts.Questions += m_questions;
    return std::exchange(m_questions, 0);
}

void TWalkModel::Load(TWalkList list)
{
    const std::vector<std::string> lines = WalkLines(Disk(list));
    if (list == m_loaded && !m_keys.empty() && Lines() == lines) {
        // The very lines already in memory: the history goes on, at the state now on disk.
        m_saved = long(m_index);
    } else {
        m_doc.clear();
        for (const std::string &line : lines)
            m_doc.push_back({m_nextId++, line});
        m_states = {m_doc};
        m_keys.clear();
        m_index = 0;
        m_saved = 0;
        m_base = Disk(list);
    }
    m_diskText.clear();
    for (const TLine &line : m_doc)
        m_diskText[line.Id] = line.Text;
    ++m_counts.Loaded;
    m_loaded = list;
    m_shown = 0;
    Show();
}

void TWalkModel::Show()
{
    if (m_loaded == TWalkList::Vehicles)
        ShowVehicle();
    else
        ShowHandling();
    m_shownValues = m_screen;
    m_fromLine = m_screen;
}

void TWalkModel::SetText(const QString &control, const QString &text)
{
    m_screen.Texts[control] = text;
    m_typed[control] = {text};
}

void TWalkModel::ShowVehicle()
{
    const int at = VehicleLine(ShownKey());
    const std::vector<std::string> fields = at >= 0 ? CommaFields(m_doc[size_t(at)].Text) : std::vector<std::string>();
    const auto field = [&](size_t n) { return n <= fields.size() ? WalkText(Trim(fields[n - 1])) : QString(); };
    for (size_t k = 0; k < kVehicleBefore.size(); ++k)
        SetText(kVehicleBefore[k], field(k + 2));
    // An ID without a record has no frequency: the showing stops with its error, the rest as it was.
    const std::optional<int> freq =
        at >= 0 ? Integer(Trim(fields.size() >= 9 ? fields[8] : std::string())) : std::nullopt;
    if (!freq) {
        ++m_errors;
        return;
    }
    m_screen.Freq = std::clamp(*freq, 0, 100);
    for (size_t k = 0; k < kVehicleAfter.size(); ++k)
        SetText(kVehicleAfter[k], field(k + 10));
}

void TWalkModel::ShowHandling()
{
    const std::string key = ShownKey();
    m_blocks = FindBlocks(key);
    m_screen.Special.clear();
    for (const TWalkBlock &block : m_blocks) {
        const std::vector<std::string> values = SpecialValues(m_doc[size_t(LineOf(block.LineId))].Text);
        std::vector<QString> shown;
        for (const std::string &value : values)
            shown.push_back(WalkText(value));
        m_screen.Special.push_back(block.Editable ? shown : std::vector<QString>());
    }
    const std::vector<std::string> words = Words(m_doc[size_t(HandlingLine(key))].Text);
    const auto word = [&](int n) { return n <= int(words.size()) ? words[size_t(n - 1)] : std::string(); };
    for (int box = 2; box <= 61; ++box)
        m_screen.Boxes[box] = false;
    for (const TField &field : kHandlingFields) {
        const std::string text = word(field.Field);
        switch (field.Kind) {
        case TKind::Text:
            SetText(field.Control, WalkText(text));
            break;
        case TKind::Drive:
        case TKind::Engine:
        case TKind::Lights: {
            std::string code = text;
            if (field.Kind == TKind::Lights)
                code = std::to_string(Integer(text).value_or(-1));
            QString shown;
            for (const auto &[c, name] : TableOf(field.Kind)) {
                if (c == code)
                    shown = name;
            }
            SetText(field.Control, shown);
            break;
        }
        case TKind::Abs:
            if (text == "0" || text == "1")
                m_screen.Boxes[1] = text == "1";
            break;
        case TKind::ModelFlags:
        case TKind::HandlingFlags: {
            const std::optional<uint32_t> value = FlagValue(text);
            if (!value)
                break;
            const TGroups &groups = field.Kind == TKind::ModelFlags ? kModelFlags : kHandlingFlags;
            for (size_t k = 0; k < 8; ++k) {
                for (size_t b = 0; b < 4; ++b) {
                    if (groups[k][b])
                        m_screen.Boxes[groups[k][b]] = (*value >> (4 * k + b) & 1) != 0;
                }
            }
            break;
        }
        }
    }
}

bool TWalkModel::StoreShown()
{
    if (!Refused().empty()) {
        ++m_errors;
        ++m_counts.Refused;
        return false;
    }
    if (m_loaded == TWalkList::Vehicles)
        return StoreVehicle();
    return StoreHandling();
}

bool TWalkModel::StoreVehicle()
{
    const std::string id = ShownKey();
    std::string line = id;
    for (const QString &control : kVehicleBefore)
        line += "," + Trim(*WalkBytes(m_screen.Texts.at(control)));
    line += "," + std::to_string(m_screen.Freq);
    for (const QString &control : kVehicleAfter)
        line += "," + Trim(*WalkBytes(m_screen.Texts.at(control)));
    const int at = VehicleLine(id);
    if (at >= 0) {
        if (m_doc[size_t(at)].Text == line)
            return true;
        m_doc[size_t(at)].Text = line;
    } else {
        // A new record goes after the last line with the greatest plain ID up to its own, in the whole file.
        const int k = std::stoi(id);
        int best = -1;
        int bestLine = -1;
        for (size_t i = 0; i < m_doc.size(); ++i) {
            const std::optional<int> n = PlainDecimal(FirstCommaField(m_doc[i].Text));
            if (n && *n <= k && *n >= best) {
                best = *n;
                bestLine = int(i);
            }
        }
        int after = 0;
        if (bestLine >= 0) {
            while (!SameText(m_doc[size_t(after)].Text, m_doc[size_t(bestLine)].Text))
                ++after;
        }
        m_doc.insert(m_doc.begin() + (after + 1), TLine{m_nextId++, line});
    }
    Push(id);
    return true;
}

bool TWalkModel::StoreHandling()
{
    const std::string name = ShownKey();
    const int at = HandlingLine(name);
    const std::vector<std::string> stored = Words(m_doc[size_t(at)].Text);
    std::vector<std::string> values(36);
    values[0] = name;
    for (const TField &field : kHandlingFields) {
        const std::string &was = stored[size_t(field.Field - 1)];
        std::string &value = values[size_t(field.Field - 1)];
        switch (field.Kind) {
        case TKind::Text:
            value = *WalkBytes(m_screen.Texts.at(field.Control));
            break;
        case TKind::Drive:
        case TKind::Engine:
        case TKind::Lights:
            value = was;
            for (const auto &[code, text] : TableOf(field.Kind)) {
                if (text == m_screen.Texts.at(field.Control))
                    value = code;
            }
            break;
        case TKind::Abs:
            value = m_screen.Boxes.at(1) ? "1" : "0";
            break;
        case TKind::ModelFlags:
        case TKind::HandlingFlags: {
            const TGroups &groups = field.Kind == TKind::ModelFlags ? kModelFlags : kHandlingFlags;
            const std::optional<uint32_t> kept = FlagValue(was);
            bool any = false;
            uint32_t word = 0;
            for (size_t k = 0; k < 8; ++k) {
                for (size_t b = 0; b < 4; ++b) {
                    const int box = groups[k][b];
                    any = any || (box && m_screen.Boxes.at(box));
                    const bool set = box ? m_screen.Boxes.at(box) : (kept.value_or(0) >> (4 * k + b) & 1) != 0;
                    word |= uint32_t(set) << (4 * k + b);
                }
            }
            // A word that was no number stays as it was while no box of it is checked.
            if (!kept && !any) {
                value = was;
            } else {
                static const char kHex[] = "0123456789ABCDEF";
                for (int k = 7; k >= 0; --k)
                    value += kHex[(word >> (4 * k)) & 0xF];
            }
            break;
        }
        }
    }
    bool changed = false;
    // A special line is written again only when a value of it differs from the line.
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        if (!m_blocks[b].Editable)
            continue;
        TLine &line = m_doc[size_t(LineOf(m_blocks[b].LineId))];
        std::vector<std::string> now;
        for (const QString &value : m_screen.Special[b])
            now.push_back(*WalkBytes(value));
        if (now == SpecialValues(line.Text))
            continue;
        const std::string rebuilt = std::string(1, m_blocks[b].Marker) + " " + name + " " + Join(now, ' ');
        if (rebuilt != line.Text) {
            line.Text = rebuilt;
            changed = true;
        }
    }
    const std::string car = Join(values, ' ');
    if (car != m_doc[size_t(at)].Text) {
        m_doc[size_t(at)].Text = car;
        changed = true;
    }
    if (changed)
        Push(name);
    return true;
}

bool TWalkModel::WriteBackStaying()
{
    if (!Edited())
        return true;
    if (!StoreShown())
        return false;
    if (m_loaded == TWalkList::Vehicles)
        Show();
    else
        m_shownValues = m_screen;
    return true;
}

bool TWalkModel::SaveLoaded()
{
    if (!WriteBackStaying())
        return false;
    const QByteArray bytes = WalkFile(Lines());
    (m_loaded == TWalkList::Vehicles ? m_vehicles : m_handling) = bytes;
    m_saved = long(m_index);
    m_diskText.clear();
    for (const TLine &line : m_doc)
        m_diskText[line.Id] = line.Text;
    ++m_counts.Saved;
    return true;
}

void TWalkModel::Push(const std::string &key)
{
    // Steps undone are dropped, and with them the state on disk when it lay among them.
    if (m_saved > long(m_index))
        m_saved = -1;
    m_states.resize(m_index + 1);
    m_keys.resize(m_index);
    m_states.push_back(m_doc);
    m_keys.push_back(key);
    ++m_index;
    ++m_counts.Steps;
    m_counts.Deepest = std::max(m_counts.Deepest, m_index);
}

void TWalkModel::ReachEntryPage()
{
    const std::vector<QString> &pages = WalkEntryPages(m_loaded);
    if (std::find(pages.begin(), pages.end(), m_page) == pages.end())
        m_page = pages.front();
}

std::string TWalkModel::ShownKey() const
{
    if (m_loaded == TWalkList::Vehicles)
        return std::to_string(kFirstId + m_shown);
    return *WalkBytes(Entries()[size_t(m_shown)]);
}

int TWalkModel::VehicleLine(const std::string &id) const
{
    for (size_t i = 0; i < m_doc.size(); ++i) {
        if (FirstCommaField(m_doc[i].Text) == id)
            return int(i);
    }
    // A record written with blanks around its ID is the ID's record too.
    for (size_t i = 0; i < m_doc.size(); ++i) {
        const std::string &text = m_doc[i].Text;
        if (WithoutBlanks(FirstCommaField(text)) == id && text.find('#') == std::string::npos)
            return int(i);
    }
    return -1;
}

int TWalkModel::HandlingLine(const std::string &name) const
{
    for (size_t i = 0; i < m_doc.size(); ++i) {
        const std::vector<std::string> words = Words(m_doc[i].Text);
        if (!words.empty() && words[0] == name)
            return int(i);
    }
    return -1;
}

int TWalkModel::LineOf(int id) const
{
    for (size_t i = 0; i < m_doc.size(); ++i) {
        if (m_doc[i].Id == id)
            return int(i);
    }
    return -1;
}

std::vector<TWalkBlock> TWalkModel::FindBlocks(const std::string &name) const
{
    // Of several lines of one marker and name, the last; the blocks in file order.
    std::map<char, size_t> last;
    for (size_t i = 0; i < m_doc.size(); ++i) {
        const std::string &text = m_doc[i].Text;
        if (!text.empty() && KindCount(text[0]) && SpecialName(text) == name)
            last[text[0]] = i;
    }
    std::vector<size_t> lines;
    for (const auto &[marker, line] : last)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::vector<TWalkBlock> blocks;
    for (size_t line : lines) {
        const std::string &text = m_doc[line].Text;
        TWalkBlock block;
        block.Marker = text[0];
        block.LineId = m_doc[line].Id;
        block.Count = KindCount(text[0]);
        const bool glued = text.size() > 1 && !IsBlank(text[1]);
        block.Editable = !glued && int(SpecialValues(text).size()) == block.Count;
        block.Rows = glued ? 0 : block.Count;
        blocks.push_back(block);
    }
    return blocks;
}
