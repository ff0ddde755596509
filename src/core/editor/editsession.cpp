#include "editsession.h"

#include "editor/controls.h"
#include "editor/handling.h"
#include "editor/vehicles.h"
#include "text/records.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

const char *ListBox(TDataFile list) { return list == TDataFile::Vehicles ? "VehicleBox" : "HandlingBox"; }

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
    bool whole = false;
    // A file that loaded is the loaded file from now on, also when showing its first entry fails.
    const auto record = qScopeGuard([&] {
        if (!m_state.Document || m_state.Loaded != page || m_state.Document->Stamp() == before)
            return;
        m_changed = false;
        m_diskStamp = disk;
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
    m_shownValues = list == TDataFile::Vehicles ? ShownVehicle(ui) : ShownHandlingEntry(m_state, ui);
    m_shownChanges = ui.ChangeCount();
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
    return (m_shownList == TDataFile::Vehicles ? ShownVehicle(ui) : ShownHandlingEntry(m_state, ui)) != m_shownValues;
}

void TEditSession::EntryChosen(TDataFile list, TControls &ui)
{
    const char *box = ListBox(list);
    const int chosen = ui.ItemIndex(box);
    const bool mixed = list == TDataFile::Vehicles ? m_state.VehicleMixed : m_state.HandlingMixed;
    if (m_state.Loaded == list && m_shownList == list && m_shownIndex >= 0 && !mixed && ScreenEdited(ui)) {
        // The write-back reads its key from the list: the entry being left is selected again while it runs, and
        // stays selected when the write-back refuses what the user typed.
        ui.SetItemIndex(box, m_shownIndex);
        const bool changed = list == TDataFile::Vehicles ? StoreVehicle(m_state, ui) : HandlingBoxDropDown(m_state, ui);
        m_changed = m_changed || changed;
        ui.SetItemIndex(box, chosen);
    }
    ShowEntry(list, ui);
}

void TEditSession::ListOpening(TDataFile list, TControls &ui)
{
    // Opening the list rewrites an entry the user left alone in the written form too; that is no change of theirs
    // to ask about.
    const bool edited = ScreenEdited(ui);
    if (list == TDataFile::Vehicles) {
        const bool changed = StoreVehicle(m_state, ui);
        m_changed = m_changed || (changed && edited);
        if (m_state.Loaded == list && ui.ItemIndex(ListBox(list)) >= 0)
            ShowEntry(list, ui);
        return;
    }
    const bool changed = HandlingBoxDropDown(m_state, ui);
    m_changed = m_changed || (changed && edited);
    // The pages keep what was written back: that is now what the entry shows.
    if (m_state.Loaded == list && ui.ItemIndex(ListBox(list)) >= 0)
        RememberShown(list, ui, m_shownWhole);
}

bool TEditSession::HasUnsavedChanges(const TControls &ui) const
{
    return m_state.Loaded != TDataFile::None && (m_changed || ScreenEdited(ui));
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
        m_changed = false;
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
