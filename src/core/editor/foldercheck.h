#pragma once

// The check of the game folder as Save would leave it: the loaded file as its lines stand in memory, written with
// CR LF as Save writes them, and the other file as it is on disk, both read as the game reads them. A check is made
// in one piece, off the window's thread (making one touches nothing but its input), and never changes after: the
// window keeps one of the file as loaded or last saved, for the Save guard, and one of the file as it stands now,
// for the check page and the findings of the entry on screen.

#include "editor/comparison.h"
#include "editor/editorstate.h"
#include "game/checker.h"
#include "text/stringlist.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One finding as the check page lists it.
struct TCheckRow
{
    TSeverity Severity = TSeverity::Error;
    TCheckedFile File = TCheckedFile::Vehicles;
    int Line = 0;
    TLineKind Kind = TLineKind::Other;
    bool HasId = false;
    int64_t Id = 0;
    // The entry's name and the finding's text, UTF-8.
    std::string Name;
    std::string Text;
    std::string_view Code;
};

struct TFolderCheckInput
{
    // The file in memory, and its lines: a copy of Document. None: both files are read from disk.
    TDataFile Loaded = TDataFile::None;
    TStringList Lines;
    QString VehiclesPath;
    QString HandlingPath;
    // Make the page's rows too (a check for the Save guard alone needs none).
    bool Rows = true;
    // The comparison folder, when one is on: how many entries of the lines in memory differ from it is counted
    // with the check.
    std::shared_ptr<const TComparison> Comparison;
};

class TFolderCheck
{
public:
    // Reads the file from disk that is not in memory (a file that cannot be read is not checked, and Problem says
    // why), builds the look-up tables of both and, when asked, lists every finding.
    explicit TFolderCheck(TFolderCheckInput input);
    TFolderCheck(const TFolderCheck &) = delete;
    TFolderCheck &operator=(const TFolderCheck &) = delete;

    TDataFile Loaded() const { return m_loaded; }
    // The lines it was made from, and their content's stamp (TStringList::Stamp of the Document copied).
    const TStringList &Lines() const { return m_lines; }
    uint64_t Stamp() const { return m_stamp; }
    // Checked as for a game with a limit adjuster: its files already go beyond the unmodified game's tables.
    bool Adjusted() const { return m_options.AdjustedLimits; }
    const TCheckOptions &Options() const { return m_options; }
    const TCheckContext &Context() const { return *m_context; }
    // The findings in file order, at most kMaxRowsPerSeverity of each severity (RowsCut says some were left out),
    // and how many of each severity there are.
    static constexpr int kMaxRowsPerSeverity = 10000;
    const std::vector<TCheckRow> &Rows() const { return m_rows; }
    bool RowsCut() const { return m_rowsCut; }
    int Errors() const { return m_errors; }
    int Warnings() const { return m_warnings; }
    int Notes() const { return m_notes; }
    // How many entries of the file in memory differ from the comparison folder's, and of which comparison; -1
    // without one.
    int Differences() const { return m_differences; }
    const TComparison *ComparedWith() const { return m_comparison.get(); }
    // Why a file was not checked, UTF-8 (empty when both were).
    const std::string &Problem() const { return m_problem; }
    // Whether the file was read and checked.
    bool Has(TDataFile file) const { return file == TDataFile::Vehicles ? m_hasVehicles : m_hasHandling; }

    // The findings of one entry: a vehicle by its ID, a handling entry by its name (its car line and its !, $, %
    // lines; windows-1251 bytes).
    std::vector<TFinding> VehicleFindings(int64_t id) const { return m_context->VehicleFindings(id, m_options); }
    std::vector<TFinding> HandlingFindings(std::string_view name) const
    {
        return m_context->HandlingFindings(name, m_options);
    }

    // The Save guard: the errors the loaded file's lines would bring that this check (made from the file as loaded
    // or last saved) did not have. Lines changed in place are checked with the look-ups they involve; a file that
    // gained or lost lines is checked whole.
    std::vector<TFinding> NewErrors(const TStringList &now) const;

private:
    TDataFile m_loaded;
    TStringList m_lines;
    uint64_t m_stamp;
    QString m_vehiclesPath;
    QString m_handlingPath;
    QByteArray m_vehicles;
    QByteArray m_handling;
    bool m_hasVehicles = false;
    bool m_hasHandling = false;
    std::string m_problem;
    // Made once the bytes it looks into are in place.
    std::optional<TCheckContext> m_context;
    TCheckOptions m_options;
    std::vector<TCheckRow> m_rows;
    int m_errors = 0;
    int m_warnings = 0;
    int m_notes = 0;
    bool m_rowsCut = false;
    std::shared_ptr<const TComparison> m_comparison;
    int m_differences = -1;
};

// The errors among errors that are not among known, told apart by what they are and the entry they are about, not
// by their line; each of known accounts for one.
std::vector<TFinding> ErrorsBeyond(std::vector<TFinding> errors, const std::vector<TFinding> &known);

// The check page's summary line (UTF-8): the counts, a check made as for a limit adjuster, a file not checked, and
// whether it is of older lines than those in memory now.
std::string CheckSummary(const TFolderCheck &check, bool upToDate);
// What the summary means, for its tooltip (UTF-8).
std::string CheckSummaryTip(const TFolderCheck &check);
