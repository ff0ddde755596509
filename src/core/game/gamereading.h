#pragma once

// How the game itself reads vehicles.ide and handling.cfg: its lines, its words, its number conversions, the
// vehicle record's format and the kinds of handling lines. The General page reads a shifted record with it and the
// checker reads both files with it, so that the two agree with the game and with each other.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The game reads at most this many bytes of a line at a time; the rest of a longer line is read as a line of its own.
constexpr size_t kGameLineLimit = 511;

// One line as the game's reader gives it.
struct TGameLine
{
    // 1-based, counting line feeds, as editors count lines.
    int Number = 0;
    // The whole line of the file, without its line feed.
    std::string_view Whole;
    // What the game reads: a piece of at most kGameLineLimit bytes of Whole, ending at an embedded NUL.
    std::string_view Text;
    // Text is the second or a later piece of a line longer than the limit.
    bool Continued = false;
};

// Cuts a file's bytes into the lines the game reads, one piece at a time.
class TGameLineReader
{
public:
    explicit TGameLineReader(std::string_view file);
    // The next piece; false at the end of the file.
    bool Next(TGameLine &line);

private:
    std::string_view m_file;
    size_t m_pos = 0;
    int m_number = 0;
    std::string_view m_whole;
    size_t m_piece = 0;
    bool m_inLine = false;
};

// Every byte below the blank and every comma become blanks before the game cuts a line into words.
constexpr bool IsGameBlank(char c) { return static_cast<unsigned char>(c) <= ' ' || c == ','; }

// The line without the blanks the game skips at its start.
std::string_view SkipGameBlanks(std::string_view line);

// The words the game cuts a line into: the runs of bytes between blanks, commas and bytes below the blank.
void GameWords(std::string_view line, std::vector<std::string_view> &words);
std::vector<std::string_view> GameWords(std::string_view line);

// Whether one of the comma fields 2 to 15 of a vehicle record, trimmed, holds a blank or a byte below it: there the
// game's words and the comma fields part ways, and only the game's words put the record's fields in their places.
bool CommaFieldsSplit(std::string_view record);

// How many bytes at the start of a word C's conversions read (0: none, the value is then 0): atof and %f (sign,
// digits with at most one point, an exponent), atoi and %d (sign, decimal digits), %x (sign, an optional 0x,
// hexadecimal digits).
size_t FloatPrefix(std::string_view word);
size_t IntPrefix(std::string_view word);
size_t HexPrefix(std::string_view word);
// The value atof gives for a word whose FloatPrefix is not 0.
double FloatValue(std::string_view word);
// The value atoi gives, or no value when the decimal number does not fit in 32 bits.
bool IntValue(std::string_view word, int64_t &value);

// The vehicle record's format, field by field: %d %s %s %s %s %s %s %s %d %d %x %d %f %f %d.
enum class TScanKind { Int, Text, Hex, Float };
constexpr int kVehicleFieldCount = 15;
constexpr std::array<TScanKind, kVehicleFieldCount> kVehicleFormat = {
    TScanKind::Int,  TScanKind::Text, TScanKind::Text,  TScanKind::Text,  TScanKind::Text,
    TScanKind::Text, TScanKind::Text, TScanKind::Text,  TScanKind::Int,   TScanKind::Int,
    TScanKind::Hex,  TScanKind::Int,  TScanKind::Float, TScanKind::Float, TScanKind::Int};
// The string fields 2 to 8 go into buffers of these sizes, the terminating zero included, unchecked.
constexpr std::array<size_t, 7> kVehicleTextBuffers = {24, 24, 8, 16, 32, 16, 16};
// The game name is then copied into 8 bytes.
constexpr size_t kGameNameBuffer = 8;

struct TScannedField
{
    // The bytes the conversion took.
    std::string_view Text;
    // A number whose conversion stopped inside a word: the rest of the word is read as the next field.
    bool Cut = false;
};

// A vehicle record read as the game's sscanf reads it: field by field, each number from where the last field
// stopped. Count is how many fields were converted before the line ended or a number could not be read; the
// fields after Count keep what the memory held.
struct TVehicleScan
{
    std::array<TScannedField, kVehicleFieldCount> Fields;
    int Count = 0;
    // The word at which a number could not be read; empty when the reading ran to the end of the line.
    std::string_view StoppedAt;
};
TVehicleScan ScanVehicleRecord(std::string_view line);

// The kind of a handling.cfg line, by its first character after the leading blanks.
enum class THandlingKind { Comment, Car, Bike, Flying, Boat, AnimGroup };
THandlingKind HandlingLineKind(std::string_view line);
// The marker of a kind (0 for car lines and comments), and how many values after the name (after the marker for
// animation groups) its lines hold.
char HandlingMarker(THandlingKind kind);
int HandlingValueCount(THandlingKind kind);

// The unmodified game's fixed table of handling names, index 0 first.
constexpr int kHandlingNameCount = 210;
const std::array<std::string_view, kHandlingNameCount> &HandlingNames();
// A handling.cfg name: the index of the first table entry the name begins with; kHandlingNameCount when none.
int HandlingIndexByPrefix(std::string_view name);
// A vehicles.ide handling ID: the index of the entry equal to it; kHandlingNameCount when none.
int HandlingIndexExact(std::string_view name);
// The slots of the special data: bike data (!) goes to index - kFirstBike with no range check; boat data (%) and
// flying data ($) outside their ranges go to their slot 0.
constexpr int kFirstBike = 162;
constexpr int kLastBike = 174;
constexpr int kFirstBoat = 175;
constexpr int kLastBoat = 186;
constexpr int kFirstFlying = 186;
constexpr int kLastFlying = 209;
