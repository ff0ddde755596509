#include "handling.h"

#include "editor/controls.h"
#include "editor/editorstate.h"
#include "editor/extradata.h"
#include "editor/fieldinfo.h"
#include "text/codepage.h"
#include "text/errors.h"
#include "text/records.h"
#include "text/strtools.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace {

constexpr int kFieldCount = 36;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

using CodeRow = std::pair<std::string_view, std::string_view>;

constexpr std::array kDriveTable = {CodeRow{"F", "Front"}, CodeRow{"R", "Rear"}, CodeRow{"4", "4 Wheel Drive"}};
constexpr std::array kEngineTable = {CodeRow{"P", "Petrol"}, CodeRow{"D", "Diesel"}, CodeRow{"E", "Electric"}};
constexpr std::array kLightsTable = {CodeRow{"0", "Long"}, CodeRow{"1", "Small"}, CodeRow{"2", "Big"},
                                     CodeRow{"3", "Tall"}};

template <size_t N> std::string CodeToText(const std::array<CodeRow, N> &table, std::string_view code)
{
    for (const auto &[c, text] : table) {
        if (c == code)
            return std::string(text);
    }
    return {};
}

template <size_t N> std::string TextToCode(const std::array<CodeRow, N> &table, std::string_view text)
{
    for (const auto &[code, t] : table) {
        if (t == text)
            return std::string(code);
    }
    return {};
}

// A flag word: eight groups of up to four boxes, group 1 being the word's last hexadecimal digit. A group lists its
// boxes by weight 1, 2, 4, 8; an empty name is a weight without a box.
using FlagGroup = std::array<std::string_view, 4>;

struct FlagWord
{
    int Field;
    std::string_view Caption;
    std::array<FlagGroup, 8> Groups;
};

constexpr FlagWord kModelFlags{32,
                               "Флаги модели",
                               {{{"CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"},
                                 {"CheckBox6", "CheckBox7", "CheckBox8", "CheckBox9"},
                                 {"CheckBox10", "CheckBox11", "CheckBox12", "CheckBox13"},
                                 {"CheckBox14", "CheckBox15", "CheckBox16", "CheckBox17"},
                                 {"CheckBox18", "CheckBox19", "CheckBox20", "CheckBox21"},
                                 {"CheckBox22", "CheckBox23", "CheckBox24", "CheckBox25"},
                                 {"CheckBox26", "CheckBox27", "CheckBox28", "CheckBox29"},
                                 {"CheckBox30", "CheckBox31", "CheckBox32", "CheckBox33"}}}};

// Group 2's weights are the game's, which the page shows from top to bottom (CheckBox41 stands first).
constexpr FlagWord kHandlingFlags{33,
                                  "Handling флаги",
                                  {{{"CheckBox34", "CheckBox35", "CheckBox36", "CheckBox37"},
                                    {"CheckBox41", "CheckBox38", "CheckBox39", "CheckBox40"},
                                    {"CheckBox42", "CheckBox43", "CheckBox44", "CheckBox45"},
                                    {"CheckBox46", "CheckBox47", "CheckBox48", "CheckBox49"},
                                    {"CheckBox50", "CheckBox51", "CheckBox52", "CheckBox53"},
                                    {"CheckBox54", "CheckBox55", "CheckBox56", "CheckBox57"},
                                    {"CheckBox58", "CheckBox59", "CheckBox60", ""},
                                    {"CheckBox61", "", "", ""}}}};

enum class Conversion { Text, Drive, Engine, Abs, Lights, ModelFlags, HandlingFlags };

struct HandlingField
{
    int Field;
    std::string_view Control;
    Conversion Kind;
};

// Fields 2 to 36 in the order the page shows them; a conversion error stops the showing at its field, so this
// order decides which controls still hold the previous entry.
constexpr std::array<HandlingField, 35> kFields = {{
    {2, "Edit12", Conversion::Text},       {3, "Edit13", Conversion::Text},      {4, "Edit14", Conversion::Text},
    {5, "Edit15", Conversion::Text},       {6, "Edit16", Conversion::Text},      {7, "Edit17", Conversion::Text},
    {8, "Edit18", Conversion::Text},       {9, "Edit19", Conversion::Text},      {10, "Edit20", Conversion::Text},
    {11, "Edit21", Conversion::Text},      {20, "CheckBox1", Conversion::Abs},   {21, "Edit22", Conversion::Text},
    {29, "Edit23", Conversion::Text},      {30, "Edit24", Conversion::Text},     {31, "Edit25", Conversion::Text},
    {12, "ComboBox1", Conversion::Text},   {13, "Edit26", Conversion::Text},     {14, "Edit27", Conversion::Text},
    {15, "Edit28", Conversion::Text},      {16, "ComboBox2", Conversion::Drive}, {17, "ComboBox3", Conversion::Engine},
    {18, "Edit29", Conversion::Text},      {19, "Edit30", Conversion::Text},     {34, "ComboBox4", Conversion::Lights},
    {35, "ComboBox5", Conversion::Lights}, {36, "Edit31", Conversion::Text},     {22, "Edit32", Conversion::Text},
    {23, "Edit33", Conversion::Text},      {24, "Edit34", Conversion::Text},     {25, "Edit35", Conversion::Text},
    {26, "Edit36", Conversion::Text},      {27, "Edit37", Conversion::Text},     {28, "Edit38", Conversion::Text},
    {32, "", Conversion::ModelFlags},      {33, "", Conversion::HandlingFlags},
}};

const FlagWord &WordOf(Conversion kind) { return kind == Conversion::ModelFlags ? kModelFlags : kHandlingFlags; }

// The fields of a line as the reader sees them: runs of blanks and tabs are one separator. Index 0 is unused;
// a field past the end of the line is empty.
std::array<std::string, kFieldCount + 1> SplitLine(const std::string &line)
{
    std::array<std::string, kFieldCount + 1> fields;
    const std::string collapsed = CollapseBlanks(line, " ");
    for (int n = 1; n <= kFieldCount; ++n)
        fields[size_t(n)] = ExtractField(collapsed, " ", n, 1);
    return fields;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The game reads a flag word as one hexadecimal number; a word that is not 1 to 8 hex digits has no faithful value.
std::optional<uint32_t> ReadFlagWord(std::string_view word)
{
    if (word.empty() || word.size() > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : word) {
        const int digit = HexValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | uint32_t(digit);
    }
    return value;
}

void DecodeFlagWord(const FlagWord &word, const std::string &text, TControls &ui)
{
    // The boxes were cleared before the showing; an unreadable word leaves them so.
    const std::optional<uint32_t> value = ReadFlagWord(text);
    if (!value)
        return;
    for (size_t k = 0; k < word.Groups.size(); ++k) {
        const FlagGroup &g = word.Groups[k];
        const char digit = kHexDigits[(*value >> (4 * k)) & 0xF];
        HexDigitToFlags(ui, std::string_view(&digit, 1), g[0], g[1], g[2], g[3]);
    }
}

bool AnyBoxChecked(const FlagWord &word, const TControls &ui)
{
    for (const FlagGroup &g : word.Groups) {
        for (std::string_view box : g) {
            if (!box.empty() && ui.Checked(box))
                return true;
        }
    }
    return false;
}

std::string EncodeFlagWord(const FlagWord &word, const std::string &stored, const TControls &ui)
{
    const std::optional<uint32_t> value = ReadFlagWord(stored);
    // An unreadable word showed no boxes; while the user checks none, it goes back as it came.
    if (!value && !AnyBoxChecked(word, ui))
        return stored;
    const uint32_t kept = value.value_or(0);
    std::string text;
    for (size_t k = word.Groups.size(); k-- > 0;) {
        const FlagGroup &g = word.Groups[k];
        std::array<bool, 4> states{};
        for (size_t b = 0; b < 4; ++b)
            states[b] = g[b].empty() ? (kept >> (4 * k + b) & 1) != 0 : ui.Checked(g[b]);
        text += FlagsToHexDigit(states[0], states[1], states[2], states[3]);
    }
    return text;
}

[[noreturn]] void RefuseField(std::string_view caption, const std::string &reason)
{
    throw TarrowbyError("Поле \"" + std::string(caption) + "\" " + reason + ". Запись не изменена");
}

constexpr const char *kEmptyReason = "пусто, а в строке handling каждое поле должно быть заполнено";

// The line has no quoting: a field stays a field only while it is non-empty and holds no blank or tab.
const std::string &Carryable(const std::string &value, std::string_view caption)
{
    if (value.empty())
        RefuseField(caption, kEmptyReason);
    if (value.find_first_of(" \t") != std::string::npos)
        RefuseField(caption, "содержит пробел или табуляцию, а они разделяют поля строки handling");
    return value;
}

// A table combo box's code. An empty box whose stored code is outside the table showed that code as empty text:
// the stored code goes back untouched.
std::string EncodeTableField(const TControls &ui, const HandlingField &def, const std::string &stored)
{
    const std::string text = ui.Text(def.Control);
    const std::string caption = FieldCaption(def.Control);
    std::string code;
    bool storedInTable = false;
    switch (def.Kind) {
    case Conversion::Drive:
        code = TextToDrive(text);
        storedInTable = !DriveToText(stored).empty();
        break;
    case Conversion::Engine:
        code = TextToEngine(text);
        storedInTable = !EngineToText(stored).empty();
        break;
    default: {
        code = TextToLights(text);
        const int32_t lights = StrToIntDef(stored, -1);
        storedInTable = lights >= 0 && lights <= 3;
        break;
    }
    }
    if (!code.empty())
        return code;
    if (text.empty() && !storedInTable)
        return Carryable(stored, caption);
    if (text.empty())
        RefuseField(caption, kEmptyReason);
    RefuseField(caption, "содержит \"" + Cp1251ToUtf8(text) + "\", а такого значения нет в его списке");
}

std::string EncodeField(const TControls &ui, const HandlingField &def, const std::string &stored)
{
    switch (def.Kind) {
    case Conversion::Text:
        return Carryable(ui.Text(def.Control), FieldCaption(def.Control));
    case Conversion::Abs:
        return ui.Checked(def.Control) ? "1" : "0";
    case Conversion::Drive:
    case Conversion::Engine:
    case Conversion::Lights:
        return EncodeTableField(ui, def, stored);
    case Conversion::ModelFlags:
    case Conversion::HandlingFlags:
        return Carryable(EncodeFlagWord(WordOf(def.Kind), stored, ui), WordOf(def.Kind).Caption);
    }
    return {};
}

constexpr const char *kCommentChars = "^%$;!";

void FillList(TEditorState &state, TControls &ui)
{
    TStringList ids;
    state.HandlingSources.clear();
    CollectFields(*state.Document, " ", "", kCommentChars, ids, true, 1, &state.HandlingSources);
    state.HandlingSourcesStamp = state.Document->Stamp();
    ui.SetItems("HandlingBox", std::move(ids));
}

} // namespace

std::string DriveToText(std::string_view code) { return CodeToText(kDriveTable, code); }

std::string EngineToText(std::string_view code) { return CodeToText(kEngineTable, code); }

std::string TextToDrive(std::string_view text) { return TextToCode(kDriveTable, text); }

std::string TextToEngine(std::string_view text) { return TextToCode(kEngineTable, text); }

std::string LightsToText(std::string_view field)
{
    const int32_t code = StrToInt(field);
    return code >= 0 && code <= 3 ? std::string(kLightsTable[size_t(code)].second) : std::string();
}

std::string TextToLights(std::string_view text) { return TextToCode(kLightsTable, text); }

std::string FlagsToHexDigit(bool weight1, bool weight2, bool weight4, bool weight8)
{
    const int value = (weight1 ? 1 : 0) + (weight2 ? 2 : 0) + (weight4 ? 4 : 0) + (weight8 ? 8 : 0);
    return std::string(1, kHexDigits[size_t(value)]);
}

void HexDigitToFlags(TControls &ui, std::string_view digit, std::string_view box1, std::string_view box2,
                     std::string_view box4, std::string_view box8)
{
    const int value = digit.size() == 1 ? std::max(HexValue(digit[0]), 0) : 0;
    const std::array<std::string_view, 4> boxes = {box1, box2, box4, box8};
    for (size_t b = 0; b < boxes.size(); ++b) {
        if (!boxes[b].empty())
            ui.SetChecked(boxes[b], (value >> b & 1) != 0);
    }
}

void DecodeHandlingLine(const std::string &line, TControls &ui)
{
    for (int box = 2; box <= 61; ++box)
        ui.SetChecked("CheckBox" + std::to_string(box), false);

    const auto fields = SplitLine(line);
    for (const HandlingField &def : kFields) {
        const std::string &field = fields[size_t(def.Field)];
        switch (def.Kind) {
        case Conversion::Text:
            ui.SetText(def.Control, field);
            break;
        case Conversion::Drive:
            ui.SetText(def.Control, DriveToText(field));
            break;
        case Conversion::Engine:
            ui.SetText(def.Control, EngineToText(field));
            break;
        case Conversion::Lights:
            ui.SetText(def.Control, LightsToText(field));
            break;
        case Conversion::Abs: {
            // Any other integer leaves the box as the previous entry left it.
            const int32_t abs = StrToInt(field);
            if (abs == 0 || abs == 1)
                ui.SetChecked(def.Control, abs == 1);
            break;
        }
        case Conversion::ModelFlags:
        case Conversion::HandlingFlags:
            DecodeFlagWord(WordOf(def.Kind), field, ui);
            break;
        }
    }
}

std::string EncodeHandlingLine(const TControls &ui, const std::string &storedLine)
{
    const auto stored = SplitLine(storedLine);
    std::array<std::string, kFieldCount + 1> values;
    values[1] = Carryable(ui.Text("HandlingBox"), FieldCaption("HandlingBox"));
    for (const HandlingField &def : kFields)
        values[size_t(def.Field)] = EncodeField(ui, def, stored[size_t(def.Field)]);

    std::string line = values[1];
    for (int n = 2; n <= kFieldCount; ++n)
        line += " " + values[size_t(n)];
    return line;
}

void TabSheet2Show(TEditorState &state, TControls &ui)
{
    if (FileNamePart(state.CurrentFile) == "handling.cfg" || !state.Document)
        return;
    const QString path = DataFilePath(state.GameDir, TDataFile::Handling);
    state.Document->LoadFromFile(path);
    // Only a loaded file becomes CurrentFile: a failed load is tried again at the next showing, and Save never
    // writes the previous file's lines under this name.
    state.CurrentFile = path;
    state.Loaded = TDataFile::Handling;
    state.LoadedPath = path;
    FillList(state, ui);
    ui.SetItemIndex("HandlingBox", 0);
    HandlingBoxChange(state, ui);
    ui.SetStatusText("Файл открыт: " + state.CurrentFile);
}

void HandlingBoxChange(TEditorState &state, TControls &ui)
{
    if (!state.Document)
        return;
    const TStringList &doc = *state.Document;
    const int index = FindBlankRecord(doc, ui.Text("HandlingBox"), " ");
    // Stays set when a conversion error cuts the showing short.
    state.HandlingMixed = true;
    // The special data comes first: a conversion error in the car line leaves that page whole.
    ShowSpecialData(state, ui, ui.ItemIndex("HandlingBox") >= 0);
    DecodeHandlingLine(index >= 0 ? std::string(doc[index]) : std::string(), ui);
    state.HandlingMixed = false;
}

bool HandlingBoxDropDown(TEditorState &state, TControls &ui)
{
    if (!state.Document || state.Loaded != TDataFile::Handling || ui.ItemIndex("HandlingBox") < 0)
        return false;
    const int selected = ui.ItemIndex("HandlingBox");
    const std::string key = ui.Text("HandlingBox");
    if (state.HandlingMixed)
        throw TarrowbyError("Запись \"" + Cp1251ToUtf8(key) +
                            "\" показана не полностью: в ней есть поле, которое не является целым числом. Чтобы не "
                            "смешать её с полями другой записи, запись не изменена");

    TStringList &doc = *state.Document;
    const int index = FindBlankRecord(doc, key, " ");
    const std::string oldLine = index >= 0 ? std::string(doc[index]) : std::string();
    const std::string line = EncodeHandlingLine(ui, oldLine);
    const std::vector<TSpecialWrite> specials = EncodeSpecialData(state, ui);
    // A special line is no list entry, before or after its rebuilding: the list's sources stay right.
    const bool sourcesCurrent = state.HandlingSourcesStamp == doc.Stamp();
    StoreSpecialData(state, specials);
    if (sourcesCurrent)
        state.HandlingSourcesStamp = doc.Stamp();
    // Nor is the entry's line a special line, before or after: the special lines' index stays right.
    const bool specialsCurrent = state.SpecialIndex.Made && state.SpecialIndex.Stamp == doc.Stamp();
    const uint64_t before = doc.Stamp();
    StoreBlankRecord(doc, " ", key, line);
    if (specialsCurrent)
        state.SpecialIndex.Stamp = doc.Stamp();

    // The store replaced the one line: a list made from the Document just before changes by that line's entry at
    // most, and is left alone when the entry stays as it was.
    if (state.HandlingSourcesStamp == before) {
        if (const auto splice = RecollectLine(doc, index, oldLine, " ", kCommentChars, true, 1, state.HandlingSources))
            ui.SpliceItems("HandlingBox", *splice);
        state.HandlingSourcesStamp = doc.Stamp();
    } else {
        FillList(state, ui);
    }
    ui.SetItemIndex("HandlingBox", selected);
    return !specials.empty() || index < 0 || line != oldLine;
}

int HandlingListIndex(const TEditorState &state, std::string_view name)
{
    if (!state.Document || state.HandlingSourcesStamp != state.Document->Stamp())
        return -1;
    const int line = FindBlankRecord(*state.Document, name, " ");
    const auto &sources = state.HandlingSources;
    const auto found = std::find(sources.begin(), sources.end(), line);
    return line < 0 || found == sources.end() ? -1 : int(found - sources.begin());
}

void FollowHandlingChanges(TEditorState &state, TControls &ui, const TLineJournal &applied, uint64_t before)
{
    TStringList &doc = *state.Document;
    // Lines replaced in place, each by a line of its own kind (an entry's line, or a special line of the same marker
    // and name), leave the special lines' index right and change the list by their own entries at most.
    bool inPlace = true;
    std::map<int, std::string> replaced;
    for (const TLineEdit &change : applied) {
        if (change.What != TLineEdit::Kind::Replace) {
            inPlace = false;
            break;
        }
        replaced.try_emplace(change.Index, change.Before);
    }
    bool sameSpecials = inPlace;
    for (const auto &[index, old] : inPlace ? replaced : std::map<int, std::string>{}) {
        const TSpecialLine was = ReadSpecialLine(old);
        const TSpecialLine now = ReadSpecialLine(doc[index]);
        if (was.Shape != now.Shape || was.Marker != now.Marker || was.Name != now.Name)
            sameSpecials = false;
    }
    if (state.SpecialIndex.Made && state.SpecialIndex.Stamp == before) {
        if (sameSpecials) {
            state.SpecialIndex.Stamp = doc.Stamp();
        } else if (!inPlace) {
            // Lines added or taken away, as new entries and deletions make them: the index follows each.
            bool followed = true;
            for (const TLineEdit &change : applied) {
                if (change.What == TLineEdit::Kind::Replace) {
                    followed = false;
                    break;
                }
                const bool inserted = change.What == TLineEdit::Kind::Insert;
                FollowSpecialIndex(state.SpecialIndex, change.Index, inserted ? change.After : change.Before, inserted);
            }
            if (followed)
                state.SpecialIndex.Stamp = doc.Stamp();
            else
                state.SpecialIndex.Made = false;
        }
    }
    if (inPlace && state.HandlingSourcesStamp == before) {
        for (const auto &[index, old] : replaced) {
            if (const auto splice = RecollectLine(doc, index, old, " ", kCommentChars, true, 1, state.HandlingSources))
                ui.SpliceItems("HandlingBox", *splice);
        }
        state.HandlingSourcesStamp = doc.Stamp();
    } else {
        FillList(state, ui);
    }
}

std::span<const std::string_view> HandlingTextControls()
{
    static const std::vector<std::string_view> kControls = [] {
        std::vector<std::string_view> controls;
        for (const HandlingField &def : kFields) {
            if (!def.Control.empty() && def.Kind != Conversion::Abs)
                controls.push_back(def.Control);
        }
        return controls;
    }();
    return kControls;
}
