#pragma once

// The check of vehicles.ide and handling.cfg as the game reads them: the catalogue of what it can find, and the
// one pass over each file that finds it. The catalogue holds every finding's code, severity and explanation; the
// checks name only the finding, the line and the words that fill the explanation.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TSeverity { Error, Warning, Note };

// Every finding the checker can give, in catalogue order.
enum class TCheck {
    // vehicles.ide
    DuplicateId,
    IdOutOfRange,
    UnknownType,
    FieldTooLong,
    GameNameTooLong,
    MissingFields,
    BikeSteeringAngle,
    NumberMisread,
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
    UnknownHandlingName,
    HandlingNamePrefix,
    DuplicateHandlingName,
    MissingValues,
    ExtraValues,
    ValueMisread,
    DecimalComma,
    DriveEngineLetter,
    BadFlagWord,
    ZeroPercentSubmerged,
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

enum class TCheckedFile { Vehicles, Handling };

struct TFinding
{
    TCheckedFile File = TCheckedFile::Vehicles;
    int Line = 0;
    TCheck Check = TCheck::DuplicateId;
    // The words that fill the explanation, in UTF-8 (text from the files converted from windows-1251).
    std::vector<std::string> Words;
    // The whole line the finding is about, as bytes of the file: a view into the bytes given to CheckGameFiles.
    std::string_view LineText;
};

struct TCheckOptions
{
    // A game with a limit adjuster: the checks that depend on the unmodified game's fixed tables (the ID range,
    // the 210 handling names, the special-data slots) are left out, and handling names are matched against the
    // handling file's own car lines.
    bool AdjustedLimits = false;
};

// Checks the bytes of either file or both (a file not given is not checked, and the checks that need both are
// left out). Findings come in file order: vehicles.ide first, then handling.cfg, each by line; they point into the
// bytes, which must outlive them.
std::vector<TFinding> CheckGameFiles(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling,
                                     const TCheckOptions &options = {});

// The finding's explanation with its words filled in, in UTF-8.
std::string FindingMessage(const TFinding &finding);
