#pragma once

// How the game itself reads vehicles.ide and handling.cfg: its lines, its words, its number conversions, the
// vehicle record's format and the kinds of handling lines. The General page reads a shifted record with it and the
// checker reads both files with it, so that the two agree with the game and with each other.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The game reads a line with fgets into a buffer of 512 bytes: at most this many bytes at a time, the line feed
// included. The rest of a longer line is read as a line of its own, and after a line of exactly this many bytes the
// feed alone is read as one more, empty line.
constexpr size_t kGameLineLimit = 511;

// One read of the game's: a line, or a piece of a longer one.
struct TGameLine
{
    // 1-based, counting line feeds, as editors count lines.
    int Number = 0;
    // The whole line of the file, without its line feed (a carriage return before it is part of the line).
    std::string_view Whole;
    // What the game reads: a piece of at most kGameLineLimit bytes of Whole, ending at an embedded NUL.
    std::string_view Text;
    // Text is the second or a later piece of a line longer than the limit.
    bool Continued = false;
    // The piece is only the line feed after a line of exactly a multiple of the limit: an empty line to the game.
    bool FeedOnly = false;
    // The read holds the line feed right after Text: the game turns it into a trailing blank.
    bool FeedFollows = false;
};

// Cuts a file's bytes into the lines the game reads, one piece at a time.
class TGameLineReader
{
public:
    // firstNumber: the number of the first line of `file`, for a part of a file.
    explicit TGameLineReader(std::string_view file, int firstNumber = 1);
    // The next piece; false at the end of the file.
    bool Next(TGameLine &line);
    // Where the next line starts in `file`.
    size_t Position() const { return m_pos; }

private:
    std::string_view m_file;
    size_t m_pos = 0;
    int m_number = 0;
    std::string_view m_whole;
    size_t m_piece = 0;
    bool m_inLine = false;
    bool m_hasFeed = false;
};

// Whether the game's handling loader stops at this read: it compares what it read, its bytes below the blank made
// blanks and its leading blanks skipped, with ";the end". A line feed read with it is such a blank, so a line that
// reads ";the end" matches only where no feed follows in the same read: at the end of the file, before a NUL, or
// where the read stops at the limit.
bool EndsHandlingReading(const TGameLine &line);
// The line reads ";the end", blanks and a carriage return around it left aside: a line meant to end the reading,
// whether or not the game's comparison matches it.
bool LooksLikeHandlingEnd(std::string_view text);

// Every byte below the blank and every comma become blanks before the game cuts a line into words.
constexpr bool IsGameBlank(char c) { return static_cast<unsigned char>(c) <= ' ' || c == ','; }

// The line without the blanks the game skips at its start.
std::string_view SkipGameBlanks(std::string_view line);

// The words the game cuts a line into: the runs of bytes between blanks, commas and bytes below the blank.
void GameWords(std::string_view line, std::vector<std::string_view> &words);
std::vector<std::string_view> GameWords(std::string_view line);

// How a word reads as a number, told while the line is cut into words so that the values of a handling line need
// no second pass: the forms whose reading is plain, and Other for everything else (only there are C's conversions
// needed to tell what the game reads).
enum class TNumberForm : uint8_t {
    Other,
    // [sign] digits: atoi and atof read the whole word.
    WholeInteger,
    // [sign] [digits] . zeros, with at least one digit (5., 5.00, .0): atof reads it whole; atoi reads the same
    // value.
    ZeroFraction,
    // [sign] [digits] . digits with a digit other than 0 after the point (5.5, .25): atof reads it whole.
    Fraction,
    // a decimal with an exponent (5e2, 1.5E-3): atof reads it whole.
    Exponent,
};
// The automaton that tells the forms: the grammar of atof, [sign] digits [. digits] [e [sign] digits], over the
// bytes as the game cuts them.
namespace GameNumberDetail {

// A small automaton over the grammar of atof: [sign] digits [. digits] [e [sign] digits].
enum ByteClass : uint8_t { kBlankByte, kZero, kDigit, kPoint, kSign, kExponentMark, kOtherByte, kByteClasses };
inline constexpr std::array<uint8_t, 256> kByteClass = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        uint8_t k = kOtherByte;
        if (IsGameBlank(char(c)))
            k = kBlankByte;
        else if (c == '0')
            k = kZero;
        else if (c >= '1' && c <= '9')
            k = kDigit;
        else if (c == '.')
            k = kPoint;
        else if (c == '+' || c == '-')
            k = kSign;
        else if (c == 'e' || c == 'E')
            k = kExponentMark;
        classes[size_t(c)] = k;
    }
    return classes;
}();
enum NumberState : uint8_t {
    kStart,
    kSigned,
    kIntegerDigits,
    kPointAfterDigits,
    kPointAlone,
    kZeroDigits,
    kFractionDigits,
    kExponentStart,
    kExponentSign,
    kExponentDigits,
    kNotANumber,
    kNumberStates
};
inline constexpr std::array<std::array<uint8_t, kByteClasses>, kNumberStates> kNextState = [] {
    std::array<std::array<uint8_t, kByteClasses>, kNumberStates> next{};
    for (auto &row : next)
        row.fill(kNotANumber);
    const auto set = [&](NumberState from, ByteClass byte, NumberState to) { next[from][byte] = to; };
    for (const ByteClass digit : {kZero, kDigit}) {
        set(kStart, digit, kIntegerDigits);
        set(kSigned, digit, kIntegerDigits);
        set(kIntegerDigits, digit, kIntegerDigits);
        set(kFractionDigits, digit, kFractionDigits);
        set(kExponentStart, digit, kExponentDigits);
        set(kExponentSign, digit, kExponentDigits);
        set(kExponentDigits, digit, kExponentDigits);
    }
    for (const NumberState from : {kPointAfterDigits, kPointAlone, kZeroDigits}) {
        set(from, kZero, kZeroDigits);
        set(from, kDigit, kFractionDigits);
    }
    set(kStart, kSign, kSigned);
    set(kStart, kPoint, kPointAlone);
    set(kSigned, kPoint, kPointAlone);
    set(kIntegerDigits, kPoint, kPointAfterDigits);
    for (const NumberState from : {kIntegerDigits, kPointAfterDigits, kZeroDigits, kFractionDigits})
        set(from, kExponentMark, kExponentStart);
    set(kExponentStart, kSign, kExponentSign);
    return next;
}();
// The automaton with the byte classes folded in, one look-up a byte: the next state, or kBlankState where a blank
// ends the word.
inline constexpr uint8_t kBlankState = 0xFF;
inline constexpr std::array<std::array<uint8_t, 256>, kNumberStates> kNextByByte = [] {
    std::array<std::array<uint8_t, 256>, kNumberStates> next{};
    for (size_t state = 0; state < kNumberStates; ++state) {
        for (size_t byte = 0; byte < 256; ++byte) {
            const uint8_t k = kByteClass[byte];
            next[state][byte] = k == kBlankByte ? kBlankState : kNextState[state][k];
        }
    }
    return next;
}();

inline constexpr std::array<TNumberForm, kNumberStates> kFormOfState = [] {
    std::array<TNumberForm, kNumberStates> forms{};
    forms.fill(TNumberForm::Other);
    forms[kIntegerDigits] = TNumberForm::WholeInteger;
    forms[kPointAfterDigits] = TNumberForm::ZeroFraction;
    forms[kZeroDigits] = TNumberForm::ZeroFraction;
    forms[kFractionDigits] = TNumberForm::Fraction;
    forms[kExponentDigits] = TNumberForm::Exponent;
    return forms;
}();

// What a byte is to a number, as counts in fields of 10 bits (a line holds at most 511 bytes) that a word's bytes
// add up to: one independent look-up and one addition a byte, so that cutting a line into words and telling their
// forms costs little more than cutting it into words. A blank has only the top bit, which ends the word. (The
// automaton above, one look-up depending on the last, is kept for the rare words with an exponent.)
enum WordCount : unsigned { kZeros, kNonZeros, kPoints, kExponentMarks, kOthers, kSigns };
constexpr uint64_t CountOf(WordCount count) { return uint64_t(1) << (10 * count); }
constexpr uint64_t FieldOf(WordCount count) { return uint64_t(0x3FF) * CountOf(count); }
inline constexpr uint64_t kBlankCount = uint64_t(1) << 63;
inline constexpr std::array<uint64_t, 256> kWordCounts = [] {
    std::array<uint64_t, 256> counts{};
    constexpr uint64_t kCountOfClass[kByteClasses] = {kBlankCount,      CountOf(kZeros), CountOf(kNonZeros),
                                                      CountOf(kPoints), CountOf(kSigns), CountOf(kExponentMarks),
                                                      CountOf(kOthers)};
    for (size_t c = 0; c < 256; ++c)
        counts[c] = kCountOfClass[kByteClass[c]];
    return counts;
}();

} // namespace GameNumberDetail

// A word as ForEachGameWord cuts it: its bytes, and how many of each kind of byte it holds past a leading sign,
// from which its number form is told when it is asked for (most callers only need to know that it is a number).
struct TGameWord
{
    std::string_view Text;
    uint64_t Counts = 0;
    // Longer words (never in what the game reads, cut at kGameLineLimit) may overflow the counts: the automaton
    // tells their form.
    static constexpr size_t kMaxCounted = 0x3FF;

    // Form() != TNumberForm::Other, without looking at the digits after the point.
    bool IsNumber() const
    {
        if (Text.size() > kMaxCounted)
            return Automaton() != TNumberForm::Other;
        if ((Counts & kDigitCounts) == 0)
            return false;
        if ((Counts & kNotDecimalCounts) == 0)
            return (Counts & kPointCount) <= GameNumberDetail::CountOf(GameNumberDetail::kPoints);
        return (Counts & kOtherCount) == 0 && (Counts & kExponentCount) != 0 && Automaton() == TNumberForm::Exponent;
    }

    TNumberForm Form() const
    {
        using namespace GameNumberDetail;
        if (Text.size() > kMaxCounted)
            return Automaton();
        if ((Counts & kDigitCounts) == 0)
            return TNumberForm::Other;
        if ((Counts & kNotDecimalCounts) == 0) {
            if ((Counts & kPointCount) == 0)
                return TNumberForm::WholeInteger;
            if ((Counts & kPointCount) > CountOf(kPoints))
                return TNumberForm::Other;
            // The digits after the point are few: looked at again from the end.
            bool nonZero = false;
            for (const char *p = Text.data() + Text.size() - 1; *p != '.'; --p)
                nonZero = nonZero || *p != '0';
            return nonZero ? TNumberForm::Fraction : TNumberForm::ZeroFraction;
        }
        if ((Counts & kOtherCount) != 0 || (Counts & kExponentCount) == 0)
            return TNumberForm::Other;
        return Automaton();
    }

private:
    static constexpr uint64_t kDigitCounts =
        GameNumberDetail::FieldOf(GameNumberDetail::kZeros) | GameNumberDetail::FieldOf(GameNumberDetail::kNonZeros);
    static constexpr uint64_t kPointCount = GameNumberDetail::FieldOf(GameNumberDetail::kPoints);
    static constexpr uint64_t kOtherCount = GameNumberDetail::FieldOf(GameNumberDetail::kOthers);
    static constexpr uint64_t kExponentCount = GameNumberDetail::FieldOf(GameNumberDetail::kExponentMarks);
    static constexpr uint64_t kNotDecimalCounts =
        kOtherCount | kExponentCount | GameNumberDetail::FieldOf(GameNumberDetail::kSigns);

    TNumberForm Automaton() const
    {
        using namespace GameNumberDetail;
        uint8_t state = kStart;
        for (size_t i = 0; i < Text.size() && state != kNotANumber; ++i)
            state = kNextByByte[state][static_cast<unsigned char>(Text[i])];
        return kFormOfState[state];
    }
};

// Whether the byte right after a read's Text is in memory and a blank to the game (its line feed, say): a loop over
// Text's words can then stop at a blank without also watching for Text's end.
inline bool BlankAfterText(const TGameLine &line)
{
    const char *const after = line.Text.data() + line.Text.size();
    if (after < line.Whole.data() + line.Whole.size())
        return IsGameBlank(*after);
    return line.FeedFollows;
}

// Calls onWord(word) with each TGameWord of the line, as GameWords cuts them, until it returns false: one look-up
// a byte, and no word kept, for a caller that needs only to look at each. BlankAfter: the byte after the line may
// be read and is a blank (BlankAfterText).
template <bool BlankAfter = false, class F> void ForEachGameWord(std::string_view line, F &&onWord)
{
    using namespace GameNumberDetail;
    const char *p = line.data();
    const char *const end = p + line.size();
    while (true) {
        while (p < end && (kWordCounts[static_cast<unsigned char>(*p)] & kBlankCount))
            ++p;
        if (p == end)
            return;
        const char *const start = p;
        if (kByteClass[static_cast<unsigned char>(*p)] == kSign)
            ++p;
        TGameWord word;
        for (uint64_t count;
             (BlankAfter || p < end) && !((count = kWordCounts[static_cast<unsigned char>(*p)]) & kBlankCount); ++p)
            word.Counts += count;
        word.Text = std::string_view(start, size_t(p - start));
        if (!onWord(word))
            return;
    }
}

// GameWords, with the form of each word; blankAfter as ForEachGameWord's BlankAfter.
void GameWordsWithForms(std::string_view line, std::vector<std::string_view> &words, std::vector<TNumberForm> &forms,
                        bool blankAfter = false);

// Whether one of the comma fields 2 to 15 of a vehicle record, trimmed, holds a blank or a byte below it: there the
// game's words and the comma fields part ways, and only the game's words put the record's fields in their places.
bool CommaFieldsSplit(std::string_view record);

// How many bytes at the start of a word C's conversions read (0: none, the value is then 0): atof and %f (sign,
// digits with at most one point, an exponent), atoi and %d (sign, decimal digits), %x (sign, an optional 0x,
// hexadecimal digits).
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

inline size_t FloatPrefix(std::string_view word)
{
    const size_t n = word.size();
    size_t i = n > 0 && (word[0] == '+' || word[0] == '-') ? 1 : 0;
    size_t digits = 0;
    for (; i < n && IsDigit(word[i]); ++i)
        ++digits;
    if (i < n && word[i] == '.') {
        ++i;
        for (; i < n && IsDigit(word[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0;
    // An exponent counts only with its digits: "1e" is read as 1.
    if (i < n && (word[i] == 'e' || word[i] == 'E')) {
        size_t k = i + 1;
        if (k < n && (word[k] == '+' || word[k] == '-'))
            ++k;
        if (k < n && IsDigit(word[k])) {
            while (k < n && IsDigit(word[k]))
                ++k;
            i = k;
        }
    }
    return i;
}

inline size_t IntPrefix(std::string_view word)
{
    const size_t n = word.size();
    size_t i = n > 0 && (word[0] == '+' || word[0] == '-') ? 1 : 0;
    const size_t first = i;
    while (i < n && IsDigit(word[i]))
        ++i;
    return i > first ? i : 0;
}

inline size_t HexPrefix(std::string_view word)
{
    const size_t n = word.size();
    size_t i = n > 0 && (word[0] == '+' || word[0] == '-') ? 1 : 0;
    if (i + 2 < n && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X') && IsHexDigit(word[i + 2]))
        i += 2;
    const size_t first = i;
    while (i < n && IsHexDigit(word[i]))
        ++i;
    return i > first ? i : 0;
}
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
    // CommaFieldsSplit of the line, found on the way.
    bool BlankInField = false;
};
TVehicleScan ScanVehicleRecord(std::string_view line);
// The same into a scan kept from one record to the next, reading at most `fields` fields (fewer leave
// BlankInField unknown).
void ScanVehicleRecord(std::string_view line, TVehicleScan &scan, int fields = kVehicleFieldCount);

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
