#pragma once

// The check of vehicles.ide and handling.cfg as the game reads them.
//
// Design. The catalogue holds every finding's code, severity and explanation; the checks name only the finding,
// its line and the words that fill the explanation. A check works in two passes over the bytes of both files:
//  1. reading (TCheckContext's constructor): every line is read as the game reads it and checked once without
//     making any text, while the look-up tables are built (vehicle IDs, handling IDs and their users, car lines and
//     special lines by name and by the game's table, where the game stops reading handling.cfg). The lines that
//     hold a finding are remembered.
//  2. telling (TCheckContext::Check): only the remembered lines are checked again, now against the whole tables,
//     and each finding is handed to a sink as it is made, in file order. Nothing is kept between two findings, so
//     a folder with a finding on every line costs no more memory than a sound one.
// Every other question (the findings of one line or one entry, the errors a changed line would bring) runs the
// same line checks against the same tables, so that the console's report, the editor's page, the entry's own
// findings and the Save guard always agree.
//
// Where things are. This header and checker.cpp (the questions) are the checker's face; catalogue.cpp holds the
// findings' texts. Behind them, in game/check/: where a vehicle record's findings are decided (vehiclechecks.cpp)
// and a handling line's (handlingchecks.cpp); the captions the findings name fields with (captions.h) and how their
// words are made and handed on (words.h); pass 1 (firstpass.cpp) and pass 2 (passes.h); the look-up tables and
// their hashing (tables.h), as the checks ask them (lookups.h); and the Save guard (saveguard.cpp).
//
// Who owns what. A TCheckContext keeps views into the bytes it was built from: they must stay alive and unchanged
// as long as the context and the findings it gives. A TFinding owns its words and its entry's name; its LineText
// is a view into the checked bytes (or into the text of a TLineChange, for NewErrors). A context is never changed
// after it is built: any number of threads may use one at once.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class TSeverity { Error, Warning, Note };

// Every finding the checker can give, in catalogue order.
enum class TCheck {
    // vehicles.ide
    DuplicateId,
    DuplicateModel,
    IdOutOfRange,
    UnknownType,
    FieldTooLong,
    GameNameInPadding,
    GameNameTooLong,
    MissingFields,
    BikeSteeringAngle,
    NumberMisread,
    WheelScaleComma,
    ShiftedFields,
    MissingComma,
    UnknownHandlingId,
    NoHandlingLine,
    MissingSpecialData,
    SharedHandling,
    // both files
    LineTooLong,
    // handling.cfg
    EmptyLine,
    LineOf511Bytes,
    HashComment,
    EndOfReading,
    EndMarkerIgnored,
    UnknownHandlingName,
    HandlingNamePrefix,
    DuplicateHandlingName,
    MissingValues,
    ExtraValues,
    ValueMisread,
    GluedComment,
    DecimalComma,
    DriveEngineLetter,
    BadFlagWord,
    ZeroPercentSubmerged,
    ZeroGearCount,
    LightTypeRange,
    MarkerNotSeparated,
    SpecialDataSlot,
    AnimGroupRange,
};

struct TCatalogueEntry
{
    TCheck Check;
    // Stable, for scripts to filter on; never changes meaning.
    std::string_view Code;
    TSeverity Severity;
    // Russian, UTF-8: what the game does with the line and what fixes it. %1, %2, ... are the finding's words.
    std::string_view Explanation;
};

constexpr int kCheckCount = int(TCheck::AnimGroupRange) + 1;
const std::array<TCatalogueEntry, kCheckCount> &Catalogue();
const TCatalogueEntry &CatalogueEntry(TCheck check);
// Whether a finding comes from the unmodified game's fixed tables (the ID range, the 210 handling names, the
// special-data slots): a game with a limit adjuster has none of it, and TCheckOptions::AdjustedLimits leaves it out.
bool FromFixedTables(TCheck check);

enum class TCheckedFile { Vehicles, Handling };

// How the game reads the line a finding is about: what the editor shows it on.
enum class TLineKind {
    // a record of the cars section of vehicles.ide
    Vehicle,
    // handling.cfg: a car line, a bike (!), flying ($) or boat (%) line, an animation group (^)
    Car,
    Bike,
    Flying,
    Boat,
    AnimGroup,
    // no entry: a comment, an empty line, a line outside the cars section, the line that ends the reading
    Other,
};

struct TFinding
{
    TCheckedFile File = TCheckedFile::Vehicles;
    // 1-based, counting line feeds, as editors count lines.
    int Line = 0;
    TCheck Check = TCheck::DuplicateId;
    TLineKind Kind = TLineKind::Other;
    // The entry the line belongs to. A vehicle record: its ID (when the game reads one: HasId) and its model name;
    // a handling line: its handling name (none on animation groups). UTF-8.
    bool HasId = false;
    int64_t Id = 0;
    std::string Name;
    // The words that fill the explanation, in UTF-8 (text from the files converted from windows-1251).
    std::vector<std::string> Words;
    // The whole line the finding is about, as bytes of the file (a carriage return before the feed included).
    std::string_view LineText;
};

// Receives the findings one by one, in file order: vehicles.ide first, then handling.cfg, each by line. The finding
// is valid during the call only; copy it to keep it.
using TFindingSink = std::function<void(const TFinding &)>;

struct TCheckOptions
{
    // A game with a limit adjuster: the checks that depend on the unmodified game's fixed tables (the ID range,
    // the 210 handling names, the special-data slots) are left out, and handling names are matched against the
    // handling file's own car lines.
    bool AdjustedLimits = false;
};

// One line changed in place, for NewErrors. The texts are the line without its line break; the line keeps the
// break it has in the context (a CR LF line stays CR LF). OldText is the line as the context holds it; NewText
// must hold no line feed.
struct TLineChange
{
    TCheckedFile File = TCheckedFile::Vehicles;
    int Line = 0;
    std::string_view OldText;
    std::string_view NewText;
};

// Both files read and their look-up tables built, once; then any number of questions. Building costs about one
// check of the files; every question after it costs only the lines it is about.
class TCheckContext
{
public:
    // Either file or both (a file not given is not checked, and the checks that need both are left out).
    TCheckContext(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling);
    // The same, prepared for one way of checking only: Check with other options then checks every line.
    TCheckContext(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling,
                  const TCheckOptions &only);
    ~TCheckContext();
    TCheckContext(TCheckContext &&) noexcept;
    TCheckContext &operator=(TCheckContext &&) noexcept;

    // Every finding of both files, handed to the sink in file order.
    void Check(const TCheckOptions &options, const TFindingSink &sink) const;

    // Whether the files already go beyond the unmodified game's tables, as a game with a limit adjuster does: a
    // vehicle ID above 611, or a vehicles.ide handling ID outside the game's 210 names that has a car line of its
    // own in handling.cfg (with handling.cfg alone: a car line whose name the game does not know at all). Such a
    // game is best checked with AdjustedLimits.
    bool BeyondUnmodifiedTables() const;

    // The findings of one line (0 findings for a line the file does not have).
    std::vector<TFinding> LineFindings(TCheckedFile file, int line, const TCheckOptions &options) const;
    // The findings of one entry, in line order: every record of vehicles.ide with this ID; or every handling.cfg
    // line with this exact name (its car line and its !, $ and % lines; windows-1251 bytes, as in the file).
    std::vector<TFinding> VehicleFindings(int64_t id, const TCheckOptions &options) const;
    std::vector<TFinding> HandlingFindings(std::string_view name, const TCheckOptions &options) const;

    // The Save guard: the error-severity findings that the files would have with these lines changed and did not
    // have as the context holds them, in file order. On a changed line a finding is new when its code and words
    // were not among that line's findings before; on the other lines its look-ups reach (the records that share a
    // new ID, the vehicles whose car line or special line a handling change takes away) when its code was not
    // among that line's errors before. Each changed line is checked with the look-ups it involves, not the whole
    // file; a change that moves where the game's reading starts or stops (a cars or end line in vehicles.ide, a
    // ";the end" in handling.cfg, a line longer than the game reads at once) checks both files again instead.
    // The changes name distinct lines.
    std::vector<TFinding> NewErrors(std::span<const TLineChange> changes, const TCheckOptions &options) const;

    // The entries as the tables hold them, for finding one by a name and for following a handling ID. Views into
    // the checked bytes (windows-1251, as in the files).
    struct TRecordNames
    {
        int Line = 0;
        bool HasId = false;
        int64_t Id = 0;
        std::string_view Model;
        std::string_view Handling;
        std::string_view GameName;
    };
    // Every record of the cars section the game reads, in line order.
    void ForEachRecord(const std::function<void(const TRecordNames &)> &visit) const;
    // Every name that has a car line the game reads, once, in the order of its first car line.
    void ForEachCarLineName(const std::function<void(int firstLine, std::string_view name)> &visit) const;
    // The records whose handling ID is exactly this name, in line order: the first max of them, and how many there
    // are. Costs the users' count and the max records read again, not the file.
    std::vector<TRecordNames> HandlingUsers(std::string_view name, size_t max, size_t &count) const;
    // The first car line the game reads of exactly this name; 0 when none.
    int FirstCarLine(std::string_view name) const;

    struct Tables;

private:
    std::vector<TFinding> FindingsOfLines(TCheckedFile file, std::vector<int> &lines,
                                          const TCheckOptions &options) const;

    std::unique_ptr<Tables> m_tables;
};

// Builds a context and checks it: the findings handed to the sink as they are made.
void CheckGameFiles(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling,
                    const TCheckOptions &options, const TFindingSink &sink);
// The same, collected.
std::vector<TFinding> CheckGameFiles(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling,
                                     const TCheckOptions &options = {});

// The finding's explanation with its words filled in, in UTF-8.
std::string FindingMessage(const TFinding &finding);
void AppendFindingMessage(std::string &out, const TFinding &finding);

// An explanation cut into its pieces of text, each followed by the finding's word Word (-1: none), for a caller
// that fills in many.
struct TMessagePiece
{
    std::string_view Text;
    int Word = -1;
};
const std::vector<TMessagePiece> &MessagePieces(TCheck check);
