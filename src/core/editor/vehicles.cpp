#include "vehicles.h"

#include "editor/controls.h"
#include "editor/editorstate.h"
#include "editor/fieldinfo.h"
#include "game/gamereading.h"
#include "text/errors.h"
#include "text/records.h"
#include "text/strtools.h"

#include <array>
#include <string_view>
#include <vector>

namespace {

constexpr int kFirstId = 400;
constexpr int kLastId = 611;
constexpr int kFreqField = 9;

// The controls of fields 2 to 8 and 10 to 15 of a record; field 9 is FreqBar.
constexpr std::array<std::string_view, 7> kFieldsBeforeFreq = {"Edit1", "Edit2", "TypeBox", "Edit3",
                                                               "Edit4", "Edit5", "ClassBox"};
constexpr std::array<std::string_view, 6> kFieldsAfterFreq = {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11"};

std::string SelectedId(const TControls &ui) { return ExtractField(ui.Text("VehicleBox"), " ", 1, 1); }

// The key of the ID's record: the ID itself, or, for a record written with blanks around its ID (which the list
// names but the exact look-up misses), that record's own first field, so that it is shown and replaced rather
// than duplicated.
std::string RecordKey(const TStringList &doc, const std::string &id)
{
    if (FindCommaRecord(doc, id) >= 0)
        return id;
    for (int i = 0; i < doc.Count(); ++i) {
        const std::string_view line = doc[i];
        const std::string field1 = ExtractField(line, ",", 1, 1);
        if (field1 != id && CollapseBlanks(field1, "") == id && line.find('#') == std::string::npos)
            return field1;
    }
    return id;
}

// The fields of one record as the page shows them: by commas and trimmed, or as the game's words when the record
// needs that.
class TRecordReader
{
public:
    TRecordReader(const TStringList &doc, const std::string &key)
        : m_doc(doc)
        , m_key(key)
        , m_index(FindCommaRecord(doc, key))
    {
        // Stock files have records with a tab where a comma belongs, which only the game's reading puts in their
        // places.
        if (m_index >= 0 && CommaFieldsSplit(doc[m_index])) {
            for (std::string_view word : GameWords(doc[m_index]))
                m_words.emplace_back(word);
        }
    }
    bool Found() const { return m_index >= 0; }
    std::string Field(int n) const
    {
        if (m_words.empty())
            return LookupCommaField(m_doc, m_key, n);
        return n <= int(m_words.size()) ? m_words[size_t(n - 1)] : std::string();
    }

private:
    const TStringList &m_doc;
    const std::string m_key;
    const int m_index;
    // The game's words of a record the comma reading would shift; empty for the others.
    std::vector<std::string> m_words;
};

void FillList(TEditorState &state, TControls &ui)
{
    state.VehicleIds = TrackSectionIds(*state.Document, "cars", kFirstId, kLastId, true);
    state.VehicleIdsStamp = state.Document->Stamp();
    ui.SetItems("VehicleBox", state.VehicleIds.Entries);
}

// The list after a store that replaced line at (at < 0: inserted a line). A list made from the Document just
// before follows that one line instead of reading the section again.
void Relist(TEditorState &state, TControls &ui, int at, std::string_view oldLine, uint64_t before)
{
    if (at < 0 || state.VehicleIdsStamp != before) {
        FillList(state, ui);
        return;
    }
    const TFollowedLine followed = FollowReplacedLine(state.VehicleIds, *state.Document, at, oldLine);
    state.VehicleIdsStamp = state.Document->Stamp();
    if (followed.What == TFollowedLine::Kind::ReadAgain) {
        ui.SetItems("VehicleBox", state.VehicleIds.Entries);
        return;
    }
    // The one entry that changed, if any, goes to the list alone: with add-on vehicles it holds 100,000 entries.
    TListSplice splice;
    if (followed.What == TFollowedLine::Kind::OneEntry)
        splice = {followed.Entry, 1, {std::string(state.VehicleIds.Entries[followed.Entry])}};
    ui.SpliceItems("VehicleBox", splice);
}

// The caption a field has on the page now: field 12's follows the type.
std::string CaptionOnPage(const TControls &ui, std::string_view name)
{
    return name == "Edit8" ? std::string(Field12Caption(ui.ShownText("TypeBox"))) : FieldCaption(name);
}

// A field's text as the record holds it: without the blanks at its edges, which no reader takes as part of it.
std::string FieldText(const TControls &ui, std::string_view name)
{
    std::string text = Trim(ui.Text(name));
    // The format has no escape: a comma would shift every later field of the record, and so would a blank or a tab
    // inside a field, where the game's reading splits it in two.
    if (text.find(',') != std::string::npos)
        throw TarrowbyError("Поле \"" + CaptionOnPage(ui, name) +
                            "\" содержит запятую, а запятая разделяет поля записи. Запись не изменена");
    if (text.find_first_of(" \t") != std::string::npos)
        throw TarrowbyError("Поле \"" + CaptionOnPage(ui, name) +
                            "\" содержит пробел или табуляцию: игра прочтёт его как два поля, и все следующие поля "
                            "записи сдвинутся. Запись не изменена");
    return text;
}

} // namespace

void TabSheet1Show(TEditorState &state, TControls &ui)
{
    state.CurrentFile = DataFilePath(state.GameDir, TDataFile::Vehicles);
    if (!state.Document)
        return;
    state.Document->LoadFromFile(state.CurrentFile);
    state.Loaded = TDataFile::Vehicles;
    state.LoadedPath = state.CurrentFile;
    state.VehicleMixed = false;
    FillList(state, ui);
    ui.SetItemIndex("VehicleBox", 0);
    VehicleBoxChange(state, ui);
    ui.SetStatusText("Файл открыт: " + state.CurrentFile);
}

void VehicleBoxChange(TEditorState &state, TControls &ui)
{
    if (!state.Document)
        return;
    const TStringList &doc = *state.Document;
    const std::string key = RecordKey(doc, SelectedId(ui));
    const TRecordReader record(doc, key);

    int field = 2;
    for (std::string_view name : kFieldsBeforeFreq)
        ui.SetText(name, record.Field(field++));
    const std::string freq = record.Field(kFreqField);
    ui.SetText("Label8", "Frequency: " + freq);
    // A missing record keeps the old behaviour: opening the list then creates it from what the page shows.
    state.VehicleMixed = record.Found();
    ui.SetPosition("FreqBar", StrToInt(freq));
    field = kFreqField + 1;
    for (std::string_view name : kFieldsAfterFreq)
        ui.SetText(name, record.Field(field++));
    state.VehicleMixed = false;
}

bool StoreVehicle(TEditorState &state, TControls &ui)
{
    // Nothing to write while no vehicle is listed, or while Document holds another file after a failed reload.
    if (!state.Document || state.Loaded != TDataFile::Vehicles || ui.ItemIndex("VehicleBox") < 0)
        return false;
    const int index = ui.ItemIndex("VehicleBox");
    const std::string id = SelectedId(ui);
    if (state.VehicleMixed)
        throw TarrowbyError("Запись автомобиля " + id +
                            " показана не полностью: её частота не целое число. Чтобы не смешать её с полями "
                            "другого автомобиля, запись не изменена");

    const std::string line = VehicleLine(ui, id);
    TStringList &doc = *state.Document;
    const std::string key = RecordKey(doc, id);
    const int at = FindCommaRecord(doc, key);
    const std::string oldLine = at >= 0 ? std::string(doc[at]) : std::string();
    const uint64_t before = doc.Stamp();
    StoreCommaRecord(doc, ",", key, line);
    Relist(state, ui, at, oldLine, before);
    ui.SetItemIndex("VehicleBox", index);
    return at < 0 || line != oldLine;
}

std::string VehicleLine(const TControls &ui, const std::string &id)
{
    std::string line = id;
    for (std::string_view name : kFieldsBeforeFreq)
        line += "," + FieldText(ui, name);
    line += "," + std::to_string(ui.Position("FreqBar"));
    for (std::string_view name : kFieldsAfterFreq)
        line += "," + FieldText(ui, name);
    return line;
}

bool VehicleBoxDropDown(TEditorState &state, TControls &ui)
{
    const bool changed = StoreVehicle(state, ui);
    if (ui.ItemIndex("VehicleBox") >= 0 && state.Loaded == TDataFile::Vehicles)
        VehicleBoxChange(state, ui);
    return changed;
}

std::span<const std::string_view> VehicleValueControls()
{
    static constexpr std::array<std::string_view, 14> kControls = {"Edit1", "Edit2",    "TypeBox", "Edit3", "Edit4",
                                                                   "Edit5", "ClassBox", "FreqBar", "Edit6", "Edit7",
                                                                   "Edit8", "Edit9",    "Edit10",  "Edit11"};
    return kControls;
}

int VehicleRecordLine(const TStringList &doc, const std::string &id)
{
    return FindCommaRecord(doc, RecordKey(doc, id));
}

int VehicleListIndex(const TEditorState &state, std::string_view id)
{
    const TStringList &entries = state.VehicleIds.Entries;
    for (int i = 0; i < entries.Count(); ++i) {
        const std::string_view entry = entries[i];
        if (entry.substr(0, entry.find(' ')) == id)
            return i;
    }
    return -1;
}

void FollowVehicleChanges(TEditorState &state, TControls &ui, const TLineJournal &applied, uint64_t before)
{
    const bool one = applied.size() == 1 && applied.front().What == TLineEdit::Kind::Replace;
    Relist(state, ui, one ? applied.front().Index : -1, one ? applied.front().Before : std::string_view(), before);
}

void FreqBarChange(TEditorState &, TControls &ui)
{
    ui.SetText("Label8", "Frequency: " + std::to_string(ui.Position("FreqBar")));
}
