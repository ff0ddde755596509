#include "editsession.h"

#include "editor/controls.h"
#include "editor/entries.h"
#include "editor/handling.h"
#include "editor/vehicles.h"
#include "game/plural.h"
#include "text/codepage.h"
#include "text/errors.h"
#include "text/records.h"
#include "text/strtools.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <set>

namespace {

const char *ListBox(TDataFile list) { return list == TDataFile::Vehicles ? "VehicleBox" : "HandlingBox"; }

// The changes of Document made while it lives, for the history.
class TJournalScope
{
public:
    TJournalScope(TStringList &doc, TLineJournal &journal)
        : m_doc(doc)
    {
        m_doc.SetJournal(&journal);
    }
    ~TJournalScope() { m_doc.SetJournal(nullptr); }
    TJournalScope(const TJournalScope &) = delete;
    TJournalScope &operator=(const TJournalScope &) = delete;

private:
    TStringList &m_doc;
};

// A line replaced by the same text is no change.
void DropNoChange(TLineJournal &journal)
{
    std::erase_if(journal, [](const TLineEdit &change) {
        return change.What == TLineEdit::Kind::Replace && change.Before == change.After;
    });
}

std::string StepLabel(const std::string &entry, int values)
{
    return Cp1251ToUtf8(entry) + ", " + CountOf(values, "значение", "значения", "значений");
}

} // namespace

TFileStamp StampOf(const QString &path)
{
    QFileInfo info(path);
    info.setCaching(false);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch()};
}

void TEditSession::Start()
{
    if (!m_state.Document)
        m_state.Document = std::make_unique<TStringList>();
}

QString TEditSession::LoadedName() const
{
    return m_state.Loaded == TDataFile::None ? QString() : FileNamePart(m_state.LoadedPath);
}

bool TEditSession::ShowingLoads(TDataFile page) const
{
    if (!m_state.Document)
        return false;
    return page == TDataFile::Vehicles || FileNamePart(m_state.CurrentFile) != "handling.cfg";
}

void TEditSession::ShowPage(TDataFile page, TControls &ui)
{
    // Taken before the file is read: a write by another program after the reading then shows as a change on disk.
    const TFileStamp disk = m_state.Document ? StampOf(DataFilePath(m_state.GameDir, page)) : TFileStamp{};
    const uint64_t before = m_state.Document ? m_state.Document->Stamp() : 0;
    // The same file read again with the very lines it had in memory keeps its history: the steps still fit it.
    std::optional<TStringList> previous;
    if (m_state.Document && m_state.Loaded == page && m_history.Steps() > 0 && ShowingLoads(page))
        previous = *m_state.Document;
    bool whole = false;
    // A file that loaded is the loaded file from now on, also when showing its first entry fails.
    const auto record = qScopeGuard([&] {
        if (!m_state.Document || m_state.Loaded != page || m_state.Document->Stamp() == before)
            return;
        m_diskStamp = disk;
        const auto same = [&] {
            const auto was = previous->Texts();
            const auto now = m_state.Document->Texts();
            return std::equal(was.begin(), was.end(), now.begin(), now.end());
        };
        if (previous && same())
            m_history.SetClean();
        else
            m_history.Clear();
        FileLoaded();
        RememberShown(page, ui, whole);
    });
    if (page == TDataFile::Vehicles)
        TabSheet1Show(m_state, ui);
    else
        TabSheet2Show(m_state, ui);
    whole = true;
}

void TEditSession::RememberShown(TDataFile list, TControls &ui, bool whole)
{
    m_shownList = list;
    m_shownIndex = ui.ItemIndex(ListBox(list));
    m_shownWhole = whole;
    m_shownKey = m_shownIndex < 0              ? std::string()
                 : list == TDataFile::Vehicles ? ExtractField(ui.Text("VehicleBox"), " ", 1, 1)
                                               : ui.Text("HandlingBox");
    m_shownValues = ShownEntryValues(list, m_state, ui);
    m_shownChanges = ui.ChangeCount();
    ReadShownValues();
}

void TEditSession::ReadShownValues()
{
    ReadSaved();
    m_comparedValues = m_comparison && HasShownEntry() ? m_comparison->Values(m_shownList, m_shownKey) : TEntryValues{};
}

void TEditSession::SetComparison(std::shared_ptr<const TComparison> comparison)
{
    m_comparison = std::move(comparison);
    m_comparedValues = m_comparison && HasShownEntry() ? m_comparison->Values(m_shownList, m_shownKey) : TEntryValues{};
}

TEditSession::TTake TEditSession::TakeFromComparison(TControls &ui, int &kept)
{
    kept = 0;
    if (!m_comparison || m_state.Loaded == TDataFile::None || !m_comparison->File(m_state.Loaded).Read)
        return TTake::NoFile;
    if (!HasShownEntry())
        return TTake::NoEntry;
    StorePending(ui);
    const std::vector<std::string> there = m_comparison->Lines(m_shownList, m_shownKey);
    if (there.empty())
        return TTake::Missing;
    const std::vector<int> here = ShownLines();
    TStringList &doc = *m_state.Document;
    TEditStep step;
    step.Entry = {m_shownList, m_shownKey, m_shownIndex};
    const uint64_t before = doc.Stamp();
    {
        TJournalScope journal(doc, step.Changes);
        if (here.empty()) {
            // A listed ID without a record gets the folder's, where the page would put a new one.
            StoreCommaRecord(doc, ",", m_shownKey, there.front());
        } else {
            if (doc[here.front()] != there.front())
                doc.Replace(here.front(), there.front());
            std::vector<std::string> gained;
            for (size_t k = 1; k < there.size(); ++k) {
                const char marker = there[k].front();
                const auto block = std::find_if(m_state.Special.Blocks.begin(), m_state.Special.Blocks.end(),
                                                [&](const TSpecialBlock &b) { return b.Marker == marker; });
                if (block == m_state.Special.Blocks.end())
                    gained.push_back(there[k]);
                else if (doc[block->Line] != there[k])
                    doc.Replace(block->Line, there[k]);
            }
            for (const TSpecialBlock &block : m_state.Special.Blocks) {
                kept += std::none_of(there.begin() + 1, there.end(),
                                     [&](const std::string &line) { return line.front() == block.Marker; });
            }
            // Added after the replacements: an insert moves the lines after it.
            for (const std::string &line : gained)
                doc.Insert(SpecialLineHome(doc, line.front()), line);
        }
    }
    DropNoChange(step.Changes);
    if (step.Changes.empty())
        return TTake::Same;
    ShowAndRecord(std::move(step), before, ", из папки сравнения", ui);
    return TTake::Done;
}

bool TEditSession::HasShownEntry() const
{
    return m_state.Document && m_state.Loaded != TDataFile::None && m_shownList == m_state.Loaded && m_shownIndex >= 0;
}

std::vector<int> TEditSession::ShownLines() const
{
    std::vector<int> lines;
    if (!HasShownEntry())
        return lines;
    const TStringList &doc = *m_state.Document;
    const int main =
        m_shownList == TDataFile::Vehicles ? VehicleRecordLine(doc, m_shownKey) : FindBlankRecord(doc, m_shownKey, " ");
    if (main < 0)
        return lines;
    lines.push_back(main);
    if (m_shownList == TDataFile::Handling) {
        for (const TSpecialBlock &block : m_state.Special.Blocks)
            lines.push_back(block.Line);
    }
    return lines;
}

void TEditSession::ReadSaved()
{
    m_savedValues = {};
    m_shownNew = false;
    const std::vector<int> lines = ShownLines();
    if (lines.empty())
        return;
    std::vector<std::string> saved;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::optional<std::string> text = m_history.CleanText(*m_state.Document, lines[i]);
        // Without its own line the entry was not in the file; a special line added since is left out.
        if (!text && i == 0) {
            m_shownNew = true;
            return;
        }
        if (text)
            saved.push_back(std::move(*text));
    }
    m_savedValues = RenderEntry(m_shownList, m_shownKey, saved);
}

void TEditSession::ShowEntry(TDataFile list, TControls &ui)
{
    bool whole = false;
    const auto remember = qScopeGuard([&] {
        if (m_state.Loaded == list)
            RememberShown(list, ui, whole);
    });
    if (list == TDataFile::Vehicles)
        VehicleBoxChange(m_state, ui);
    else
        HandlingBoxChange(m_state, ui);
    whole = true;
}

bool TEditSession::ScreenEdited(const TControls &ui) const
{
    if (m_state.Loaded == TDataFile::None || m_shownList != m_state.Loaded || m_shownIndex < 0)
        return false;
    // No field changed since the entry was shown: nothing to compare.
    if (ui.ChangeCount() == m_shownChanges)
        return false;
    return ShownEntryValues(m_shownList, m_state, ui) != m_shownValues;
}

bool TEditSession::Mixed() const
{
    return m_shownList == TDataFile::Vehicles ? m_state.VehicleMixed : m_state.HandlingMixed;
}

bool TEditSession::StoreShown(TControls &ui)
{
    const TDataFile list = m_shownList;
    const int changed = ChangedValues(m_shownValues, ShownEntryValues(list, m_state, ui));
    TStringList &doc = *m_state.Document;
    TEditStep step;
    step.Entry = {list, m_shownKey, m_shownIndex};
    // Whatever reached Document is a step, also when the write-back stops part way: the history must know every
    // line that changed.
    const auto push = [&] {
        DropNoChange(step.Changes);
        if (step.Changes.empty())
            return false;
        step.Label = StepLabel(ui.Text(ListBox(list)), changed);
        m_history.Push(std::move(step));
        return true;
    };
    try {
        TJournalScope journal(doc, step.Changes);
        if (list == TDataFile::Vehicles)
            StoreVehicle(m_state, ui);
        else
            HandlingBoxDropDown(m_state, ui);
    } catch (...) {
        push();
        throw;
    }
    return push();
}

void TEditSession::StorePending(TControls &ui)
{
    if (!HasShownEntry() || Mixed() || !ScreenEdited(ui))
        return;
    ui.SetItemIndex(ListBox(m_shownList), m_shownIndex);
    ListOpening(m_shownList, ui);
}

void TEditSession::ShowAfterChange(const TStepEntry &entry, const TLineJournal &applied, uint64_t before, TControls &ui,
                                   bool aRecord)
{
    if (entry.List == TDataFile::Vehicles)
        FollowVehicleChanges(m_state, ui, applied, before);
    else
        FollowHandlingChanges(m_state, ui, applied, before);
    int index = entry.List == TDataFile::Vehicles ? VehicleListIndex(m_state, entry.Key)
                                                  : HandlingListIndex(m_state, entry.Key);
    // An entry the step took away: the list stands where it was, on an entry that has a line to show. The list
    // knows which IDs have a record without a search of the file.
    const bool gone = entry.List == TDataFile::Vehicles
                          ? index < 0 || (aRecord && m_state.VehicleIds.NamedBy[size_t(index)] < 0)
                          : index < 0;
    if (gone && entry.List == TDataFile::Vehicles) {
        const TSectionIds &ids = m_state.VehicleIds;
        const int from = std::clamp(index >= 0 ? index : entry.Index, 0, std::max(0, ids.Entries.Count() - 1));
        index = -1;
        for (int step = 0; step < ids.Entries.Count() && index < 0; ++step) {
            for (const int at : {from + step, from - step}) {
                if (at >= 0 && at < ids.Entries.Count() && ids.NamedBy[size_t(at)] >= 0) {
                    index = at;
                    break;
                }
            }
        }
    } else if (gone) {
        index = std::min(entry.Index, int(m_state.HandlingSources.size()) - 1);
    }
    ui.SetItemIndex(ListBox(entry.List), index);
    if (index >= 0)
        ShowEntry(entry.List, ui);
    else
        RememberShown(entry.List, ui, true);
}

void TEditSession::InsertAsStep(TControls &ui, TStepEntry entry, const std::string &label,
                                const std::vector<std::string> &lines,
                                const std::function<int(const TStringList &, const std::string &)> &home)
{
    TStringList &doc = *m_state.Document;
    TEditStep step;
    step.Entry = std::move(entry);
    step.Label = label;
    const uint64_t before = doc.Stamp();
    {
        TJournalScope journal(doc, step.Changes);
        for (const std::string &line : lines)
            doc.Insert(home(doc, line), line);
    }
    const TLineJournal applied = step.Changes;
    const TStepEntry shown = step.Entry;
    m_history.Push(std::move(step));
    ShowAfterChange(shown, applied, before, ui);
}

std::vector<int64_t> TEditSession::UsedIds() const
{
    if (!m_state.Document || m_state.Loaded != TDataFile::Vehicles)
        return {};
    return UsedVehicleIds(*m_state.Document, m_state.VehicleIds);
}

void TEditSession::AddVehicle(TControls &ui, int64_t id, const std::string &model, const std::string &txd)
{
    if (m_state.Loaded != TDataFile::Vehicles || !m_state.Document)
        return;
    StorePending(ui);
    // The fields of the vehicle on screen, in the form the page writes them, under the new names.
    const std::string line = VehicleLine(ui, std::to_string(id));
    const size_t model1 = line.find(',');
    const size_t model2 = line.find(',', model1 + 1);
    const size_t txd2 = line.find(',', model2 + 1);
    AddVehicleRecord(ui, line.substr(0, model1 + 1) + model + "," + txd + line.substr(txd2), id);
}

void TEditSession::AddVehicleRecord(TControls &ui, const std::string &line, int64_t id)
{
    if (m_state.Loaded != TDataFile::Vehicles || !m_state.Document)
        return;
    StorePending(ui);
    const int home = NewRecordHome(m_state.VehicleIds, *m_state.Document);
    if (home < 0)
        throw TarrowbyError("В файле нет раздела cars: новой машине некуда встать. Машина не добавлена");
    const std::string key = std::to_string(id);
    const std::string model = ExtractField(line, ",", 2, 1);
    InsertAsStep(ui, {TDataFile::Vehicles, key, m_shownIndex}, "новая машина " + key + " " + Cp1251ToUtf8(Trim(model)),
                 {line}, [home](const TStringList &, const std::string &) { return home; });
}

void TEditSession::AddHandlingCopy(TControls &ui, const std::string &name)
{
    if (m_state.Loaded != TDataFile::Handling || !HasShownEntry())
        return;
    StorePending(ui);
    std::vector<std::string> lines;
    for (const std::string &line : LinesToCopy())
        lines.push_back(RenamedHandlingLine(line, name));
    AddHandlingLines(ui, name, lines);
}

void TEditSession::AddHandlingLines(TControls &ui, const std::string &name, const std::vector<std::string> &lines)
{
    if (m_state.Loaded != TDataFile::Handling || !m_state.Document)
        return;
    StorePending(ui);
    InsertAsStep(ui, {TDataFile::Handling, name, m_shownIndex}, "новая запись " + Cp1251ToUtf8(name), lines,
                 [](const TStringList &doc, const std::string &line) {
                     return NewHandlingLineHome(doc, HandlingLineKind(line));
                 });
}

std::vector<std::string> TEditSession::LinesToCopy() const
{
    std::vector<std::string> lines = ShownEntryLines();
    if (lines.empty())
        throw TarrowbyError("У записи на экране нет строки в файле: копировать нечего");
    return lines;
}

std::vector<std::string> TEditSession::ShownEntryLines() const
{
    std::vector<std::string> lines;
    for (int line : ShownLines())
        lines.emplace_back((*m_state.Document)[line]);
    return lines;
}

TEditSession::TDeletion TEditSession::PlanDeletion() const
{
    TDeletion deletion;
    if (!HasShownEntry())
        return deletion;
    const TStringList &doc = *m_state.Document;
    const std::vector<int> shown = ShownLines();
    if (shown.empty())
        return deletion;
    deletion.Lines.push_back(shown.front());
    // A handling entry's every special line goes with it, also those the page does not show (an earlier line of a
    // marker, which the game reads and then replaces).
    if (m_shownList == TDataFile::Handling) {
        TSpecialIndex index;
        FindSpecialData(doc, index, {});
        if (const auto found = index.ByName.find(Trim(m_shownKey)); found != index.ByName.end()) {
            for (int line : found->second) {
                if (ReadSpecialLine(doc[line]).Shape == TSpecialLine::Form::Separate)
                    deletion.Lines.push_back(line);
            }
        }
    }
    std::sort(deletion.Lines.begin(), deletion.Lines.end());
    deletion.Lines.erase(std::unique(deletion.Lines.begin(), deletion.Lines.end()), deletion.Lines.end());

    // The lines as comments in their places: the game skips them as it would skip lines that are not there, and
    // the guard's look-ups of lines changed in place answer without checking the whole folder again. The errors'
    // lines are those of the file as it stands.
    TStringList after = doc;
    const std::string comment = m_shownList == TDataFile::Vehicles ? "#" : ";";
    for (int line : deletion.Lines)
        after.Replace(line, comment);
    if (CurrentCheckUpToDate()) {
        deletion.Errors = m_current->NewErrors(after);
    } else {
        TFolderCheckInput input = CheckInput();
        input.Rows = false;
        input.Comparison = nullptr;
        deletion.Errors = TFolderCheck(std::move(input)).NewErrors(after);
    }
    return deletion;
}

void TEditSession::Delete(TControls &ui, const TDeletion &deletion)
{
    if (!HasShownEntry() || deletion.Lines.empty())
        return;
    StorePending(ui);
    TStringList &doc = *m_state.Document;
    TEditStep step;
    step.Entry = {m_shownList, m_shownKey, m_shownIndex};
    step.Label = (m_shownList == TDataFile::Vehicles ? "удалена машина " : "удалена запись ") +
                 Cp1251ToUtf8(ui.Text(ListBox(m_shownList)));
    const uint64_t before = doc.Stamp();
    {
        TJournalScope journal(doc, step.Changes);
        for (auto line = deletion.Lines.rbegin(); line != deletion.Lines.rend(); ++line)
            doc.Delete(*line);
    }
    const TLineJournal applied = step.Changes;
    const TStepEntry shown = step.Entry;
    m_history.Push(std::move(step));
    ShowAfterChange(shown, applied, before, ui, true);
}

int TEditSession::PutOnScreen(TControls &ui, const TEntryValues &values)
{
    int left = 0;
    if (!HasShownEntry())
        return left;
    for (const auto &[control, value] : values.Values) {
        char marker = 0;
        int place = 0;
        if (ParseSpecialValueKey(control, marker, place))
            continue;
        if (control == "FreqBar")
            ui.SetPosition(control, std::stoi(value));
        else if (control.starts_with("CheckBox"))
            ui.SetChecked(control, value == "1");
        else
            ui.SetText(control, Utf8ToCp1251(value).value_or(std::string()));
    }
    if (m_shownList != TDataFile::Handling)
        return left;
    // The special lines shown get the values of the lines of their marker, each as if typed; the page's other values
    // stay as the user left them. A special line the entry lacks cannot be shown on its page.
    const TSpecialData &shown = m_state.Special;
    std::set<char> markers;
    for (const auto &[control, value] : values.Values) {
        char marker = 0;
        int place = 0;
        if (!ParseSpecialValueKey(control, marker, place))
            continue;
        markers.insert(marker);
        for (size_t b = 0; b < shown.Blocks.size(); ++b) {
            const TSpecialBlock &block = shown.Blocks[b];
            if (block.Marker == marker && block.Editable && size_t(place) < block.Values.size())
                ui.SetSpecialValue(int(b), place, Utf8ToCp1251(value).value_or(std::string()));
        }
    }
    for (char marker : markers) {
        left += std::none_of(shown.Blocks.begin(), shown.Blocks.end(),
                             [&](const TSpecialBlock &block) { return block.Marker == marker && block.Editable; });
    }
    return left;
}

bool TEditSession::ChooseByKey(TControls &ui, const std::string &key)
{
    const TDataFile list = m_state.Loaded;
    const int index = list == TDataFile::Vehicles ? VehicleListIndex(m_state, key) : HandlingListIndex(m_state, key);
    if (index < 0)
        return false;
    ui.SetItemIndex(ListBox(list), index);
    EntryChosen(list, ui);
    return true;
}

void TEditSession::ShowAndRecord(TEditStep step, uint64_t before, const char *what, TControls &ui)
{
    const TLineJournal applied = step.Changes;
    const TEntryValues was = m_shownValues;
    const auto record = [&] {
        step.Label = StepLabel(ui.Text(ListBox(m_shownList)), ChangedValues(was, m_shownValues)) + what;
        m_history.Push(std::move(step));
        ReadSaved();
    };
    try {
        ShowAfterChange(step.Entry, applied, before, ui);
    } catch (...) {
        record();
        throw;
    }
    record();
}

bool TEditSession::CanUndo(const TControls &ui) const
{
    return m_state.Loaded != TDataFile::None &&
           (m_history.CanUndo() || (HasShownEntry() && !Mixed() && ScreenEdited(ui)));
}

bool TEditSession::CanRedo(const TControls &ui) const
{
    // Typing not written back would become a step, and a new step drops the ones undone.
    return m_state.Loaded != TDataFile::None && m_history.CanRedo() && !(HasShownEntry() && ScreenEdited(ui));
}

std::string TEditSession::UndoLabel(const TControls &ui) const
{
    if (m_state.Loaded == TDataFile::None)
        return {};
    if (HasShownEntry() && !Mixed() && ScreenEdited(ui))
        return StepLabel(ui.Text(ListBox(m_shownList)),
                         ChangedValues(m_shownValues, ShownEntryValues(m_shownList, m_state, ui)));
    return m_history.CanUndo() ? m_history.UndoStep().Label : std::string();
}

std::string TEditSession::RedoLabel(const TControls &ui) const
{
    return CanRedo(ui) ? m_history.RedoStep().Label : std::string();
}

TDataFile TEditSession::Undo(TControls &ui)
{
    if (m_state.Loaded == TDataFile::None || !m_state.Document)
        return TDataFile::None;
    StorePending(ui);
    if (!m_history.CanUndo())
        return TDataFile::None;
    TStringList &doc = *m_state.Document;
    const uint64_t before = doc.Stamp();
    TLineJournal applied;
    {
        TJournalScope journal(doc, applied);
        m_history.Undo(doc);
    }
    const TStepEntry entry = m_history.RedoStep().Entry;
    ShowAfterChange(entry, applied, before, ui);
    return entry.List;
}

TDataFile TEditSession::Redo(TControls &ui)
{
    if (!CanRedo(ui) || !m_state.Document)
        return TDataFile::None;
    TStringList &doc = *m_state.Document;
    const uint64_t before = doc.Stamp();
    TLineJournal applied;
    {
        TJournalScope journal(doc, applied);
        m_history.Redo(doc);
    }
    const TStepEntry entry = m_history.UndoStep().Entry;
    ShowAfterChange(entry, applied, before, ui);
    return entry.List;
}

TEditSession::TRevert TEditSession::RevertShown(TControls &ui)
{
    if (!HasShownEntry())
        return TRevert::NoEntry;
    StorePending(ui);
    const std::vector<int> lines = ShownLines();
    if (lines.empty())
        return TRevert::NotInFile;
    TStringList &doc = *m_state.Document;
    std::vector<std::pair<int, std::string>> back;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::optional<std::string> text = m_history.CleanText(doc, lines[i]);
        if (!text) {
            if (i == 0)
                return TRevert::NotInFile;
            continue;
        }
        if (*text != doc[lines[i]])
            back.emplace_back(lines[i], std::move(*text));
    }
    if (back.empty()) {
        // Typing written back just now and matching the file leaves nothing to put back.
        return TRevert::Same;
    }
    TEditStep step;
    step.Entry = {m_shownList, m_shownKey, m_shownIndex};
    const uint64_t before = doc.Stamp();
    {
        TJournalScope journal(doc, step.Changes);
        for (const auto &[line, text] : back)
            doc.Replace(line, text);
    }
    ShowAndRecord(std::move(step), before, ", как в файле", ui);
    return TRevert::Done;
}

void TEditSession::EntryChosen(TDataFile list, TControls &ui)
{
    const char *box = ListBox(list);
    const int chosen = ui.ItemIndex(box);
    if (m_state.Loaded == list && m_shownList == list && m_shownIndex >= 0 && !Mixed() && ScreenEdited(ui)) {
        // The write-back reads its key from the list: the entry being left is selected again while it runs, and
        // stays selected when the write-back refuses what the user typed.
        ui.SetItemIndex(box, m_shownIndex);
        StoreShown(ui);
        ui.SetItemIndex(box, chosen);
    }
    ShowEntry(list, ui);
}

void TEditSession::ListOpening(TDataFile list, TControls &ui)
{
    if (m_state.Loaded != list || m_shownList != list || ui.ItemIndex(ListBox(list)) < 0 || !ScreenEdited(ui))
        return;
    StoreShown(ui);
    if (list == TDataFile::Vehicles) {
        // The vehicle is shown as Document now holds it.
        if (ui.ItemIndex(ListBox(list)) >= 0)
            ShowEntry(list, ui);
        return;
    }
    // The pages keep what was written back: that is now what the entry shows.
    if (ui.ItemIndex(ListBox(list)) >= 0)
        RememberShown(list, ui, m_shownWhole);
}

bool TEditSession::HasUnsavedChanges(const TControls &ui) const
{
    return m_state.Loaded != TDataFile::None && (!m_history.IsClean() || ScreenEdited(ui));
}

bool TEditSession::ChangedOnDisk() const
{
    if (m_state.Loaded == TDataFile::None || m_state.LoadedPath != m_state.CurrentFile)
        return false;
    // A file that is gone holds nobody's work: saving makes it anew.
    const TFileStamp now = StampOf(m_state.CurrentFile);
    return now.Exists && now != m_diskStamp;
}

void TEditSession::WriteBackShown(TControls &ui)
{
    const TDataFile list = m_state.Loaded;
    // An entry the user left alone stays as it stands.
    if (list == TDataFile::None || !ScreenEdited(ui))
        return;
    ListOpening(list, ui);
}

void TEditSession::Save(TControls &ui)
{
    WriteBackShown(ui);
    SaveWrittenBack(m_state.CurrentFile, ui);
}

void TEditSession::SaveAs(const QString &path, TControls &ui)
{
    WriteBackShown(ui);
    SaveWrittenBack(path, ui);
}

void TEditSession::WriteBackForSave(TControls &ui) { WriteBackShown(ui); }

void TEditSession::SaveWrittenBack(const QString &path, TControls &ui)
{
    SaveDocument(m_state, path);
    Saved(path, ui);
}

void TEditSession::Saved(const QString &path, TControls &ui)
{
    if (QFileInfo(path) == QFileInfo(m_state.LoadedPath)) {
        m_history.SetClean();
        ReadSaved();
        m_diskStamp = StampOf(m_state.LoadedPath);
        // The file on disk is Document now: its check is the one the guard compares with from here on.
        m_savedStamp = m_state.Document->Stamp();
        // A check of older lines is of no use now; the next one replaces it, and two held at once would double
        // what a big file's check costs.
        if (!m_current || m_current->Stamp() != m_savedStamp)
            m_current = nullptr;
        if (m_current) {
            m_saved = m_current;
            m_accepted.clear();
        } else if (m_saved) {
            // Until the saved file's own check is made, the guard goes on comparing with the check it had, and the
            // errors this save wrote were agreed to: a Save right after a Save then need not wait for a whole check.
            m_accepted = ErrorsAgainstSaved();
        }
    }
    ui.SetStatusText("Файл сохранён: " + path);
}

void TEditSession::FileLoaded()
{
    m_savedStamp = m_state.Document->Stamp();
    m_saved = nullptr;
    m_accepted.clear();
    m_current = nullptr;
}

bool TEditSession::NeedsCheck() const { return m_state.Loaded != TDataFile::None && !CurrentCheckUpToDate(); }

TFolderCheckInput TEditSession::CheckInput() const
{
    TFolderCheckInput input;
    input.Loaded = m_state.Loaded;
    // The stamp is drawn before the copy, which then carries it.
    if (m_state.Document) {
        m_state.Document->Stamp();
        input.Lines = *m_state.Document;
    }
    input.Comparison = m_comparison;
    input.VehiclesPath = DataFilePath(m_state.GameDir, TDataFile::Vehicles);
    input.HandlingPath = DataFilePath(m_state.GameDir, TDataFile::Handling);
    return input;
}

void TEditSession::CheckMade(std::shared_ptr<const TFolderCheck> check)
{
    // A check of a file no longer loaded, or of lines since changed, is of no use.
    if (!check || check->Loaded() != m_state.Loaded || !m_state.Document)
        return;
    if (check->Stamp() == m_savedStamp) {
        m_saved = check;
        m_accepted.clear();
    }
    if (check->Stamp() == m_state.Document->Stamp() || !m_current)
        m_current = std::move(check);
}

bool TEditSession::CurrentCheckUpToDate() const
{
    return m_current && m_state.Document && m_current->Stamp() == m_state.Document->Stamp();
}

uint64_t TEditSession::DocumentStamp() const { return m_state.Document ? m_state.Document->Stamp() : 0; }

bool TEditSession::SavedCheckMissing() const { return m_state.Loaded != TDataFile::None && !m_saved; }

std::vector<TFinding> TEditSession::NewErrorsOnSave() const
{
    if (!m_saved || !m_state.Document)
        return {};
    std::vector<TFinding> errors = ErrorsAgainstSaved();
    return m_accepted.empty() ? errors : ErrorsBeyond(std::move(errors), m_accepted);
}

std::vector<TFinding> TEditSession::ErrorsAgainstSaved() const
{
    const uint64_t stamp = m_state.Document->Stamp();
    if (m_guardCheck.lock() != m_saved || m_guardStamp != stamp) {
        m_guardErrors = m_saved->NewErrors(*m_state.Document);
        m_guardCheck = m_saved;
        m_guardStamp = stamp;
    }
    return m_guardErrors;
}
