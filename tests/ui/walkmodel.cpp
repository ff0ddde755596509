/*
 * Predicts, without a window, what the vehicle and handling editor shows and writes after each
 * user action. Load cuts the bytes standing for a file on disk into numbered lines, and Show
 * decodes the chosen entry's lines into the screen values. User actions change those values, and
 * StoreShown checks them, encodes them back into the lines and lets Push record the whole document
 * as an undo step. Most commands first pass through WriteBackStaying, so that edits on screen
 * become a step of their own before the command changes anything. Refusals and questions are
 * counted or listed until a Take call collects them.
 */
#include "walkmodel.h"

#include "game/gamereading.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

// The vehicle list shows these 212 IDs whether or not the file has a record of them; other IDs
// appear only through a record.
constexpr int kFirstId = 400;
constexpr int kLastId = 611;

// The vehicle record's fields 2 to 8 and 10 to 15; field 9 is the frequency's scroll bar.
const std::vector<QString> kVehicleBefore = {"Edit1", "Edit2", "TypeBox", "Edit3", "Edit4", "Edit5", "ClassBox"};
const std::vector<QString> kVehicleAfter = {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11"};

enum class TKind { Text, Drive, Engine, Lights, Abs, ModelFlags, HandlingFlags };

// Field counts the words of the car line from 1, the name being word 1, so code that indexes a
// vector of words subtracts 1. The flag fields have no control name because they spread over
// numbered check boxes, and the Abs field is kept as box 1 rather than as a text.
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
// Entry [k][b] is the box of bit 4 * k + b. Box 10 stands at [2][0], so it is bit 8 and adds 100
// to the hexadecimal word.
const TGroups kModelFlags = {{{2, 3, 4, 5},
                              {6, 7, 8, 9},
                              {10, 11, 12, 13},
                              {14, 15, 16, 17},
                              {18, 19, 20, 21},
                              {22, 23, 24, 25},
                              {26, 27, 28, 29},
                              {30, 31, 32, 33}}};
// Not in plain order: box 41 is bit 4 and box 38 is bit 5. The zeros leave bits 27, 29, 30 and 31
// without a box, and StoreHandling carries those over from the stored word.
const TGroups kHandlingFlags = {{{34, 35, 36, 37},
                                 {41, 38, 39, 40},
                                 {42, 43, 44, 45},
                                 {46, 47, 48, 49},
                                 {50, 51, 52, 53},
                                 {54, 55, 56, 57},
                                 {58, 59, 60, 0},
                                 {61, 0, 0, 0}}};

using TTable = std::vector<std::pair<std::string, QString>>;
// In these tables the first half of a pair is the code in the file and the second the text on
// screen; decoding searches by the first, storing by the second.
const TTable kDrive = {{"F", "Front"}, {"R", "Rear"}, {"4", "4 Wheel Drive"}};
const TTable kEngine = {{"P", "Petrol"}, {"D", "Diesel"}, {"E", "Electric"}};
const TTable kLights = {{"0", "Long"}, {"1", "Small"}, {"2", "Big"}, {"3", "Tall"}};

// Any kind other than Drive and Engine gets the lights table, so callers ask only for the three
// kinds that have a list.
const TTable &TableOf(TKind kind) { return kind == TKind::Drive ? kDrive : kind == TKind::Engine ? kEngine : kLights; }

// Just space and tab, the separators the editor's own reading uses. The game's wider notion of a
// blank is IsGameBlank, and the two give different words for a line with commas.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Without the bytes up to 32 at both ends, as every reader of a field takes it.
std::string Trim(const std::string &text)
{
    size_t first = 0;
    size_t last = text.size();
    // The cast matters: Cyrillic bytes are 0xC0 and up, which a signed char holds as negative
    // numbers, and those would pass as blanks.
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    return text.substr(first, last - first);
}

// Equal but for the case of ASCII letters.
bool SameText(const std::string &a, const std::string &b)
{
    // The sizes are compared first because std::equal trusts the second text to be as long as the
    // first. Lowering by hand leaves Cyrillic bytes alone whatever the locale is.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The words of a text, between the bytes the predicate calls blanks.
std::vector<std::string> WordsBetween(const std::string &text, bool (*blank)(char))
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && blank(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !blank(text[i]))
            ++i;
        // Runs of blanks count as one separator and blanks at the end add nothing, so no word is
        // ever empty.
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::vector<std::string> Words(const std::string &text) { return WordsBetween(text, IsBlank); }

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
    // Starts with one empty field, so callers may read fields[0] even of an empty line. Unlike the
    // splitting into words it keeps empty fields: "a,,b" gives three, and Join with a comma
    // restores the line exactly.
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Without a comma find gives npos and the whole line comes back, so "end" is its own first field.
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
    // A sign alone is no number, and neither is a text with anything but digits after the sign,
    // blanks included; callers trim first where blanks are allowed.
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    long value = 0;
    for (; i < text.size(); ++i) {
        // The bound is tested before each further digit, so the largest result is 1000000009,
        // which still fits an int. For 1000000010 the value stands at 100000001 when the last
        // digit comes, and the text is refused.
        if (text[i] < '0' || text[i] > '9' || value > 100000000)
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return int(text[0] == '-' ? -value : value);
}

// A vehicle record's ID as a number a new record goes after: plain decimal digits, no leading zero.
std::optional<int> PlainDecimal(const std::string &text)
{
    // At most nine digits, so stoi cannot overflow. "0" passes, "0400" does not.
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return std::stoi(text);
}

// An ID as the vehicle list reads it: the plain decimal text of a number, a minus sign allowed.
std::optional<int64_t> ListedId(const std::string &text)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = text.substr(negative ? 1 : 0);
    // Accepts one spelling for each number: "007" and "-0" are refused, "0" and "-5" pass. Eleven
    // digits stay far inside 64 bits.
    if (digits.empty() || digits.size() > 11 || (digits[0] == '0' && (digits.size() > 1 || negative)) ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int64_t value = std::stoll(digits);
    return negative ? -value : value;
}

std::optional<uint32_t> FlagValue(const std::string &word)
{
    // Eight hexadecimal digits fill 32 bits exactly, so the shift below never loses one. Letters
    // of either case count, but a "0x" in front is refused because x is no digit.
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

// How many values a special line of this marker carries. The 0 for any other byte doubles as the
// test whether a line is special at all.
int KindCount(char marker) { return marker == '!' ? 15 : marker == '$' ? 21 : marker == '%' ? 14 : 0; }

// The name a special line stands under: the word after the marker and any blanks.
std::string SpecialName(const std::string &line)
{
    // Starts behind the marker, so "! ARROW" and "!ARROW" both give ARROW. The line must not be
    // empty, since substr throws for a start beyond the end.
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
    // The first word behind the marker is the name and is dropped: "! ARROW 1 2" gives 1 and 2.
    // Words beyond the kind's count are ignored, so a longer line still counts as complete.
    std::vector<std::string> words = Words(line.substr(1));
    if (words.empty())
        return {};
    words.erase(words.begin());
    if (int(words.size()) > KindCount(line[0]))
        words.resize(size_t(KindCount(line[0])));
    return words;
}

// How the game reads a line: every byte up to the blank and every comma is a blank between words.
bool IsGameBlank(char c) { return static_cast<unsigned char>(c) <= ' ' || c == ','; }

std::string SkipGameBlanks(const std::string &line)
{
    size_t i = 0;
    while (i < line.size() && IsGameBlank(line[i]))
        ++i;
    return line.substr(i);
}

std::vector<std::string> GameWords(const std::string &line) { return WordsBetween(line, IsGameBlank); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The length of the sign, 0 or 1, which callers use directly as the index of the first digit.
size_t SignOf(const std::string &w) { return !w.empty() && (w[0] == '+' || w[0] == '-') ? 1 : 0; }

// How many bytes at the start of a word C's conversions take: %d, %x and %f (atof).
size_t IntPrefix(const std::string &w)
{
    size_t i = SignOf(w);
    const size_t first = i;
    while (i < w.size() && IsDigit(w[i]))
        ++i;
    // A sign without digits takes nothing, not one byte. "12abc" gives 2, and "0.7" gives 1, for
    // the point ends an integer.
    return i > first ? i : 0;
}

size_t HexPrefix(const std::string &w)
{
    size_t i = SignOf(w);
    // The "0x" counts only when a hexadecimal digit follows it: "0x1F" takes 4 bytes, while "0x"
    // alone takes 1, its zero.
    if (i + 2 < w.size() && w[i] == '0' && (w[i + 1] == 'x' || w[i + 1] == 'X') && IsHex(w[i + 2]))
        i += 2;
    const size_t first = i;
    while (i < w.size() && IsHex(w[i]))
        ++i;
    return i > first ? i : 0;
}

size_t FloatPrefix(const std::string &w)
{
    size_t i = SignOf(w);
    // Digits before and after the point are counted together, so ".5" and "5." are numbers while
    // "." alone is none.
    size_t digits = 0;
    for (; i < w.size() && IsDigit(w[i]); ++i)
        ++digits;
    if (i < w.size() && w[i] == '.') {
        for (++i; i < w.size() && IsDigit(w[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        // The exponent is looked at with a second index and taken only once a digit is found:
        // "1e-5" takes 4 bytes, "1e" just 1.
        size_t k = i + 1;
        if (k < w.size() && (w[k] == '+' || w[k] == '-'))
            ++k;
        if (k < w.size() && IsDigit(w[k])) {
            while (k < w.size() && IsDigit(w[k]))
                ++k;
            i = k;
        }
    }
    return i;
}

// What atoi gives, when it fits in 32 bits.
std::optional<int64_t> AtoI(const std::string &w)
{
    const std::string digits = w.substr(0, IntPrefix(w));
    int64_t value = 0;
    for (size_t i = SignOf(digits); i < digits.size(); ++i) {
        value = value * 10 + (digits[i] - '0');
        // Lets 2147483648 through, because with a minus sign it is the smallest 32-bit value; the
        // range test after the loop turns away the positive one. Stopping here also keeps a long
        // run of digits from overflowing the 64 bits. A word without digits gives 0, as atoi does.
        if (value > (int64_t(1) << 31))
            return std::nullopt;
    }
    value = !digits.empty() && digits[0] == '-' ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return value;
}

// Cut to the prefix first, since strtod by itself would also take "inf", "nan" and hexadecimal
// numbers: "0x10" gives 0 here, not 16.
double AtoF(const std::string &w) { return std::strtod(w.substr(0, FloatPrefix(w)).c_str(), nullptr); }

bool WholeWord(const std::string &w, size_t taken) { return !w.empty() && taken == w.size(); }

// Whether the game misreads a vehicle record: it reads it as "%d %s %s %s %s %s %s %s %d %d %x %d %f %f %d", a
// number stopping inside a word leaving the rest to the next field; the game needs 14 fields (boats and trains
// 11), and copies the names into buffers of fixed sizes.
bool VehicleMisread(const std::string &line)
{
    std::string text = line;
    for (char &c : text) {
        if (IsGameBlank(c))
            c = ' ';
    }
    static const std::string kFormat = "dsssssssddxdffd";
    // The buffer sizes of fields 1 to 7, counted from 0 behind the ID; the entry for field n is n
    // - 1.
    static const std::array<size_t, 7> kBuffers = {24, 24, 8, 16, 32, 16, 16};
    std::vector<std::string> fields;
    std::vector<bool> cut;
    size_t p = 0;
    for (char kind : kFormat) {
        while (p < text.size() && text[p] == ' ')
            ++p;
        if (p == text.size())
            break;
        const std::string word =
            text.substr(p, text.find(' ', p) == std::string::npos ? std::string::npos : text.find(' ', p) - p);
        const size_t taken = kind == 's'   ? word.size()
                             : kind == 'x' ? HexPrefix(word)
                             : kind == 'f' ? FloatPrefix(word)
                                           : IntPrefix(word);
        if (taken == 0)
            break;
        // Only the taken bytes are consumed. Where an integer is due, "0.7" yields "0", and ".7"
        // is left for the field after it; cut remembers that this happened, although both halves
        // may convert without trouble.
        fields.push_back(word.substr(0, taken));
        cut.push_back(taken < word.size());
        p += taken;
    }
    const std::string type = fields.size() >= 4 ? fields[3] : std::string();
    // The fifteenth field may be missing. The type is known only if four fields were read; a
    // shorter record fails the count below in any case.
    const size_t enough = type == "boat" || type == "train" ? 11 : 14;
    if (fields.size() < enough)
        return true;
    for (size_t n = 0; n < fields.size(); ++n) {
        // A bike's steering angle read short is told otherwise: not as a misreading.
        if (cut[n] && !(n == 11 && (type == "bike" || type == "bmx")))
            return true;
    }
    for (size_t n = 1; n <= 7 && n < fields.size(); ++n) {
        // The closing zero byte needs room too, hence >=: a buffer of 24 holds 23 characters, the
        // same limit that NameRefused is given for new names. Field 5 has a tighter bound of its
        // own, nine characters, well below its buffer.
        if (fields[n].size() >= kBuffers[n - 1] || (n == 5 && fields[n].size() >= 10))
            return true;
    }
    return false;
}

// Whether the game misreads a handling line: a decimal comma, a marker run into the name, too few values, or a
// value the game reads otherwise than written (by the field's conversion).
bool HandlingMisread(const std::string &line)
{
    const std::string text = SkipGameBlanks(line);
    // Looked for in the raw text, because splitting into words treats the comma as a blank and
    // would quietly turn "1,5" into two values.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == ',' && IsDigit(text[i - 1]) && IsDigit(text[i + 1]))
            return true;
    }
    const std::vector<std::string> words = GameWords(text);
    const char marker = text.empty() ? 0 : text[0];
    const bool special = marker == '!' || marker == '$' || marker == '%';
    // The marker has to be a word by itself; in "!ARROW" the first word is longer than one byte.
    if (special && !words.empty() && words[0].size() > 1)
        return true;
    const size_t first = special ? 2 : 1;
    const size_t expected = special ? size_t(KindCount(marker)) : 35;
    if (words.size() < first + expected)
        return true;
    for (size_t i = 0; i < expected; ++i) {
        const std::string &v = words[first + i];
        // The same numbering as in kHandlingFields, where the first value is field 2. For a
        // special line the number means nothing, and the test of special comes first so that all
        // its values are checked as floats.
        const int field = int(i) + 2;
        const bool integer = field == 8 || field == 12 || field == 20 || field == 31 || field >= 34;
        if (special || (!integer && field != 16 && field != 17 && field != 32 && field != 33)) {
            if (!WholeWord(v, FloatPrefix(v)))
                return true;
            continue;
        }
        if (field == 16 || field == 17) {
            // Only the first letter is compared, so a longer word that begins with a known letter
            // passes.
            if (std::string(field == 16 ? "FR4" : "PDE").find(v[0]) == std::string::npos)
                return true;
        } else if (field == 32 || field == 33) {
            if (!WholeWord(v, HexPrefix(v)))
                return true;
            size_t digits = SignOf(v);
            if (v.size() > digits + 1 && v[digits] == '0' && (v[digits + 1] == 'x' || v[digits + 1] == 'X'))
                digits += 2;
            const std::string hex = v.substr(digits);
            // More than eight digits are fine as long as the extra ones in front are zeros:
            // "000000001" passes, "100000000" does not fit 32 bits.
            if (hex.size() > 8 && hex.substr(0, hex.size() - 8).find_first_not_of('0') != std::string::npos)
                return true;
        } else {
            // The integer fields, read by atoi: a percent submerged read as 0 is an error of its own, not this one.
            const std::optional<int64_t> read = AtoI(v);
            if (field == 8 && read.value_or(0) == 0)
                continue;
            // Compares what atoi makes of the word with its value as a float. "5.0" passes because
            // both are 5; "5.5" gives 5 against 5.5, and "1e2" gives 1 against 100.
            if (!WholeWord(v, FloatPrefix(v)) || !read || double(*read) != AtoF(v))
                return true;
        }
    }
    return false;
}

// A handling line under another name: the word after the blanks (and a special line's marker and blanks) replaced.
std::string Renamed(const std::string &line, const std::string &name)
{
    // Everything but the name stays byte for byte, leading blanks and spacing included: "!  ARROW
    // 1" becomes "!  BREAM 1".
    size_t at = 0;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at < line.size() && KindCount(line[at])) {
        ++at;
        while (at < line.size() && IsBlank(line[at]))
            ++at;
    }
    size_t end = at;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    return line.substr(0, at) + name + line.substr(end);
}

// The kind of a handling line as the game tells it, by its first byte after the blanks: a marker, ";" or "^", or
// 0 for a car line.
char HandlingKind(const std::string &line)
{
    // Commas in front are skipped along with the blanks. An empty line also gives 0, the same as a
    // car line, so callers that count car lines have to rule it out first.
    const std::string text = SkipGameBlanks(line);
    const char c = text.empty() ? 0 : text[0];
    return c == '!' || c == '$' || c == '%' || c == ';' || c == '^' ? c : 0;
}

bool LooksLikeEnd(const std::string &line)
{
    std::string text = SkipGameBlanks(line);
    while (!text.empty() && IsGameBlank(text.back()))
        text.pop_back();
    // Blanks and commas around the text are tolerated, but the text itself must match exactly, its
    // single space and lower case included.
    return text == ";the end";
}

// The unmodified game's 210 handling names, which a new name outside needs a limit adjuster for.
bool GameHandlingName(const std::string &name)
{
    const auto &names = HandlingNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A character without a byte and an empty text both return an empty string; ok tells them apart,
// true for the empty text.
std::string TrimmedBytes(const QString &text, bool &ok)
{
    const std::optional<std::string> bytes = WalkBytes(text.trimmed());
    ok = bytes.has_value();
    return bytes.value_or(std::string());
}

// The limit is in bytes, and the text must come trimmed, since a blank at either end refuses it
// like one in the middle.
bool NameRefused(const std::string &name, size_t limit)
{
    return name.empty() || name.find(',') != std::string::npos ||
           std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }) ||
           name.size() > limit;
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

// Built on the first call and kept, so the returned reference stays valid. The frequency is
// missing because the screen holds it as a number, and code that walks these texts has to treat it
// separately.
const std::vector<QString> &WalkVehicleTexts()
{
    static const std::vector<QString> controls = [] {
        std::vector<QString> all = kVehicleBefore;
        all.insert(all.end(), kVehicleAfter.begin(), kVehicleAfter.end());
        return all;
    }();
    return controls;
}

// Leaves out the fields that are shown as check boxes; Edited compares those through Boxes.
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
    // A control without a list of its own gets this shared empty vector, so the function can
    // return a reference in every case.
    static const std::vector<QString> none;
    const auto found = items.find(control);
    return found == items.end() ? none : found->second;
}

// The first name in each list matters: ReachEntryPage turns to it when the current page is not in
// the list.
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
        // Only CR LF ends a line; a single CR or LF stays inside it. A line end at the very end of
        // the file adds no empty line: "a" with one CR LF gives one line, with two it gives "a"
        // and an empty one.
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
        // The last line gets its line end as well, so a file that lacked the final CR LF gains it
        // when saved.
        bytes.append("\r\n");
    }
    return bytes;
}

TWalkModel::TWalkModel(const QByteArray &vehicles, const QByteArray &handling, const QByteArray &comparedVehicles,
                       const QByteArray &comparedHandling)
    : m_vehicles(vehicles)
    , m_handling(handling)
    , m_comparedVehicles(WalkLines(comparedVehicles))
    , m_comparedHandling(WalkLines(comparedHandling))
{
    // Indexing creates the keys. The comparisons later read with at(), which throws for a control
    // that was never entered, including those of the list that is not loaded yet.
    for (const QString &control : WalkVehicleTexts())
        m_screen.Texts[control];
    for (const QString &control : WalkHandlingTexts())
        m_screen.Texts[control];
    for (int box = 1; box <= 61; ++box)
        m_screen.Boxes[box] = false;
    // Set to the other list so that Load cannot mistake this first reading for one of a list
    // already in memory.
    m_loaded = TWalkList::Handling;
    Load(TWalkList::Vehicles);
}

std::vector<QString> TWalkModel::Entries() const
{
    std::vector<QString> entries;
    for (const TListEntry &entry : List())
        entries.push_back(entry.Text);
    return entries;
}

std::vector<TWalkModel::TListEntry> TWalkModel::List() const
{
    std::vector<TListEntry> list;
    if (m_loaded == TWalkList::Handling) {
        // Every line that holds none of the comment and special markers is an entry, by its first word.
        for (const TLine &line : m_doc) {
            // Cut at the first blank, so a line that begins with a blank has an empty name and is
            // no entry.
            const std::string name = line.Text.substr(0, line.Text.find_first_of(" \t"));
            if (line.Text.find_first_of("^%$;!") == std::string::npos && !name.empty())
                list.push_back({WalkText(name), name, true});
        }
        return list;
    }
    // One entry per ID of 400-611, then one per other ID the cars section has a record of, ascending; the first
    // record of an ID inside the section names it. A section without its end line names none.
    std::vector<std::string> names(size_t(kLastId - kFirstId + 1));
    // Kept apart from names because a record may have an empty name and still exist.
    std::vector<bool> named(names.size(), false);
    std::vector<std::pair<int64_t, std::string>> others;
    const auto [start, end] = CarsSection();
    for (int i = start; i < end; ++i) {
        const std::string &text = m_doc[size_t(i)].Text;
        // A # anywhere in the line rules the record out, not just one at its start.
        if (text.find('#') != std::string::npos)
            continue;
        const std::vector<std::string> fields = CommaFields(text);
        // Blanks are taken out before reading, so " 4 01" counts as 401. Whatever is then no plain
        // number is passed over without an error.
        const std::optional<int64_t> id = ListedId(WithoutBlanks(fields[0]));
        if (!id)
            continue;
        const std::string name = Trim(fields.size() > 1 ? WithoutBlanks(fields[1]) : std::string());
        if (*id < kFirstId || *id > kLastId)
            others.emplace_back(*id, name);
        else if (!named[size_t(*id - kFirstId)]) {
            named[size_t(*id - kFirstId)] = true;
            names[size_t(*id - kFirstId)] = name;
        }
    }
    for (int id = kFirstId; id <= kLastId; ++id) {
        const size_t k = size_t(id - kFirstId);
        // An ID with a record reads like "401 bream", one without is the bare number. The key is
        // the number alone, so an entry is found again after its name changes.
        list.push_back(
            {QString::number(id) + (named[k] ? " " + WalkText(names[k]) : QString()), std::to_string(id), named[k]});
    }
    // Stable, so that records of one ID keep their file order and the loop below, which takes the
    // first of equals, names the entry by the earliest record.
    std::stable_sort(others.begin(), others.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t k = 0; k < others.size(); ++k) {
        if (k == 0 || others[k].first != others[k - 1].first)
            list.push_back({QString::number(others[k].first) + " " + WalkText(others[k].second),
                            std::to_string(others[k].first), true});
    }
    return list;
}

// Gives the lines between "cars" and the next "end" as a half-open range. The end is -1 when no
// end line follows, and loops from start to end then do nothing. Without a "cars" line start lies
// beyond the last line, so it must not be used as an index unchecked.
std::pair<int, int> TWalkModel::CarsSection() const
{
    int start = 0;
    while (start < int(m_doc.size()) && !SameText(m_doc[size_t(start)].Text, "cars"))
        ++start;
    ++start;
    for (int i = start; i < int(m_doc.size()); ++i) {
        if (WithoutBlanks(m_doc[size_t(i)].Text) == "end")
            return {start, i};
    }
    return {start, -1};
}

int TWalkModel::ListIndex(const std::string &key) const
{
    const std::vector<TListEntry> list = List();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Key == key)
            return int(i);
    }
    return -1;
}

// Compares the screen with the values last shown or stored, not with the file. A text typed and
// then typed back therefore counts as unedited, and a value that the page shows differently from
// its line is no edit by itself.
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
        // Special runs parallel to m_blocks, with an empty vector for a block that cannot be
        // edited.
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

// The newest state in the history, which after an undo is not the one on screen; redoing every
// step would lead to it.
QByteArray TWalkModel::Last() const
{
    std::vector<std::string> lines;
    for (const TLine &line : m_states.back())
        lines.push_back(line.Text);
    return WalkFile(lines);
}

// The control's record begins with the text the page put there, followed by each text typed since.
// Two elements mean exactly one typing, and the comparison leaves out a typing that changed
// nothing.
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
            // Trimmed first, so blanks around a value are accepted here and dropped by
            // ScreenRecord. An empty value passes, as it still keeps its place between the commas.
            if (!bytes || Trim(*bytes).find_first_of(", \t") != std::string::npos)
                refused.push_back(control);
        }
        return refused;
    }
    // The indexing below relies on the car line having its 36 words.
    const std::vector<std::string> stored = Words(m_doc[size_t(HandlingLine(ShownKey()))].Text);
    for (const TField &field : kHandlingFields) {
        if (field.Kind != TKind::Text && field.Kind != TKind::Drive && field.Kind != TKind::Engine &&
            field.Kind != TKind::Lights)
            continue;
        const QString control = QString::fromLatin1(field.Control);
        const std::optional<std::string> bytes = WalkBytes(m_screen.Texts.at(control));
        bool bad = !bytes;
        // An empty value or a blank inside would shift every later word of the line, so both are
        // refused. Blanks at the ends are not trimmed off here as they are for a vehicle.
        if (!bad && field.Kind == TKind::Text)
            bad = bytes->empty() || bytes->find_first_of(" \t") != std::string::npos;
        if (!bad && field.Kind != TKind::Text) {
            const TTable &table = TableOf(field.Kind);
            const bool known = std::any_of(table.begin(), table.end(),
                                           [&](const auto &row) { return row.second == m_screen.Texts.at(control); });
            const std::string &code = stored[size_t(field.Field - 1)];
            // An unknown code shows as an empty box, and leaving the box empty is then accepted,
            // because StoreHandling keeps the code. Over a known code an empty box is refused.
            // Lights go by their number, so "01" is as known as "1".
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
    // A special value out of range gives an empty text, while an unknown control name makes at()
    // throw.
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

// Differs from ShownValue after handling edits were written back without a new showing:
// WriteBackStaying then moves m_shownValues on, and this copy still holds what was decoded from
// the line.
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
    // The first element is the text the page set, or the one found at the first typing, and it
    // stays as the base for the next typing. The control must have such a record, since front()
    // needs an element.
    std::vector<QString> &typed = m_typed[control];
    m_screen.Texts[control] = typed.front();
    typed.resize(1);
}

bool TWalkModel::Choose(int index)
{
    // A refused value keeps the user on the entry with the edits still on screen. Nothing is shown
    // again after the store, because Show follows for the new entry anyway.
    if (Edited() && !StoreShown())
        return false;
    m_shown = index;
    Show();
    return true;
}

// Does no more than write the edits back; a refused value counts as an error and everything stays
// as it was.
void TWalkModel::Open() { WriteBackStaying(); }

void TWalkModel::SwitchPage(const QString &page, TWalkAnswer answer)
{
    if (page == m_page)
        return;
    // Going to TabSheet1 reads the vehicle file anew even when it is the one loaded, but TabSheet2
    // reads only when the handling file is not in memory. The other pages never load, so a
    // handling page can be open over the vehicle file; NewEntryList deals with that case.
    const bool loads = page == "TabSheet1" || (page == "TabSheet2" && m_loaded != TWalkList::Handling);
    if (!loads) {
        m_page = page;
        return;
    }
    if (Unsaved()) {
        ++m_questions;
        if (answer == TWalkAnswer::Cancel)
            return;
        // Saving can fail on a refused value, and the page then stays, just as for Cancel. Discard
        // passes both tests, and Load replaces the lines in memory.
        if (answer == TWalkAnswer::Save && !SaveLoaded())
            return;
    }
    Load(page == "TabSheet1" ? TWalkList::Vehicles : TWalkList::Handling);
    // Set last, so that each return above leaves the user on the old page.
    m_page = page;
}

void TWalkModel::Save() { SaveLoaded(); }

void TWalkModel::SaveAs() { WriteBackStaying(); }

void TWalkModel::Undo()
{
    // Screen edits become a step first, and that step is the one undone, so Redo can bring them
    // back. The index is tested again after the write-back because edits that encode to the same
    // lines add no step.
    if (!CanUndo() || !WriteBackStaying() || m_index == 0)
        return;
    ++m_counts.Undone;
    --m_index;
    // Step i leads from state i to state i + 1. With the index already lowered, m_keys[m_index] is
    // the step just taken back.
    ShowStep(m_keys[m_index]);
}

void TWalkModel::Redo()
{
    if (!CanRedo())
        return;
    ++m_counts.Redone;
    ++m_index;
    // The same step that Undo would show for this pair of states, so undoing and redoing both lead
    // to the entry that was changed.
    ShowStep(m_keys[m_index - 1]);
}

void TWalkModel::ShowStep(const TStep &step)
{
    // States are whole copies of the document, line ids included, so lookups by id still work
    // after going back.
    m_doc = m_states[m_index];
    ShowAfterChange(step.Key, step.Index, false);
    ReachEntryPage();
}

void TWalkModel::ShowAfterChange(const std::string &key, int index, bool aRecord)
{
    const std::vector<TListEntry> list = List();
    const int count = int(list.size());
    int at = ListIndex(key);
    // An ID from 400 to 611 stays in the list after its record is deleted. The key alone would
    // still be found, so a deletion passes aRecord to ask for an entry that has a record.
    const bool gone = at < 0 || (m_loaded == TWalkList::Vehicles && aRecord && !list[size_t(at)].Named);
    if (gone && m_loaded == TWalkList::Vehicles) {
        // The nearest entry with a record, the one after before the one before.
        const int from = std::clamp(at >= 0 ? at : index, 0, std::max(0, count - 1));
        at = -1;
        for (int step = 0; step < count && at < 0; ++step) {
            // With records for 400, 401 and 403, deleting 401 starts at place 1. At distance 1 it
            // meets 402, which has no record, then 400, and shows 400, although 403 is only one
            // place further on.
            for (const int k : {from + step, from - step}) {
                if (k >= 0 && k < count && list[size_t(k)].Named) {
                    at = k;
                    break;
                }
            }
        }
    } else if (gone) {
        // The entries behind the lost one move up, so the same place now holds its successor, or
        // the last entry if there is none.
        at = std::min(index, count - 1);
    }
    m_shown = at;
    Show();
}

void TWalkModel::Revert()
{
    // Writing back first makes the edits a step of their own, so undoing the revert returns to
    // them.
    if (!WriteBackStaying())
        return;
    const std::string key = ShownKey();
    const int main = m_loaded == TWalkList::Vehicles ? VehicleLine(key) : HandlingLine(key);
    // m_diskText is keyed by line id and holds the lines as last loaded or saved. A line added
    // since then is not in it, and neither is one whose id a new load replaced, so an unsaved new
    // entry has nothing to go back to.
    if (main < 0 || !m_diskText.count(m_doc[size_t(main)].Id))
        return;
    std::vector<int> lines = {main};
    if (m_loaded == TWalkList::Handling) {
        for (const TWalkBlock &block : m_blocks)
            lines.push_back(LineOf(block.LineId));
    }
    bool changed = false;
    for (int line : lines) {
        // Each line is compared by itself; a special line added since the last save has no disk
        // text and is kept.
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
    // The count moves into the running total as it is handed out, so each error reaches the total
    // once, and a second call right after gives 0.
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
    // Needs at least one step in the history, the same list and identical lines. Discarding
    // changes usually fails the last test and starts a fresh history.
    if (list == m_loaded && !m_keys.empty() && Lines() == lines) {
        // The very lines already in memory: the history goes on, at the state now on disk.
        m_saved = long(m_index);
    } else {
        m_doc.clear();
        // m_nextId goes on across loads, so ids from an earlier document never match a new line.
        for (const std::string &line : lines)
            m_doc.push_back({m_nextId++, line});
        m_states = {m_doc};
        m_keys.clear();
        m_index = 0;
        m_saved = 0;
        m_base = Disk(list);
    }
    // Filled again in both branches, since the disk state may have moved even where the lines stay
    // in memory.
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
    // Both copies are taken after the decoding, so an entry is never edited right after being
    // shown, even where the frequency was clamped or the showing stopped early.
    m_shownValues = m_screen;
    m_fromLine = m_screen;
}

void TWalkModel::SetText(const QString &control, const QString &text)
{
    m_screen.Texts[control] = text;
    // Starts the typing record anew with this text, which is what BoxUndo returns to.
    m_typed[control] = {text};
}

void TWalkModel::ShowVehicle()
{
    const int at = VehicleLine(ShownKey());
    const std::vector<std::string> fields = at >= 0 ? CommaFields(m_doc[size_t(at)].Text) : std::vector<std::string>();
    // Counts fields from 1 as the record does, and a field the record lacks reads as empty instead
    // of failing.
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
    // A record with frequency 150 shows as 100. That alone is no edit, but the next store of any
    // other change writes 100.
    m_screen.Freq = std::clamp(*freq, 0, 100);
    for (size_t k = 0; k < kVehicleAfter.size(); ++k)
        SetText(kVehicleAfter[k], field(k + 10));
}

void TWalkModel::ShowHandling()
{
    const std::string key = ShownKey();
    // Found before anything is decoded, because the special values and Edited both rely on the
    // order of these blocks. They are not looked up again until the next showing.
    m_blocks = FindBlocks(key);
    m_screen.Special.clear();
    for (const TWalkBlock &block : m_blocks) {
        const std::vector<std::string> values = SpecialValues(m_doc[size_t(LineOf(block.LineId))].Text);
        std::vector<QString> shown;
        for (const std::string &value : values)
            shown.push_back(WalkText(value));
        // The empty vector for a block that cannot be edited keeps the indexes of Special and
        // m_blocks in step.
        m_screen.Special.push_back(block.Editable ? shown : std::vector<QString>());
    }
    DecodeCar(m_doc[size_t(HandlingLine(key))].Text);
}

void TWalkModel::DecodeCar(const std::string &line)
{
    const std::vector<std::string> words = Words(line);
    const auto word = [&](int n) { return n <= int(words.size()) ? words[size_t(n - 1)] : std::string(); };
    // Cleared first, so a flag word that cannot be read leaves its boxes unchecked. Box 1 is not
    // touched here: it keeps its state when its field is neither 0 nor 1.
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
            // Passing through the number makes "01" match the code "1". A text that is no integer
            // becomes "-1", which no row has, and the box stays empty.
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
                    // The word 00000100 has bit 8 set, which is k = 2 and b = 0, so among the
                    // model flags it checks box 10 alone.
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
    // Everything is checked before a line is touched, so a refusal leaves the document whole. The
    // encoders below rely on it: they take the bytes of each text without asking again whether it
    // has any.
    if (!Refused().empty()) {
        ++m_errors;
        ++m_counts.Refused;
        return false;
    }
    if (m_loaded == TWalkList::Vehicles)
        return StoreVehicle();
    return StoreHandling();
}

std::string TWalkModel::ScreenRecord(const std::string &id) const
{
    // Fifteen fields with bare commas: the ID, seven texts, the frequency, six texts. A record
    // written with blanks behind its commas therefore loses them with the first change of any
    // value.
    std::string line = id;
    for (const QString &control : kVehicleBefore)
        line += "," + Trim(*WalkBytes(m_screen.Texts.at(control)));
    line += "," + std::to_string(m_screen.Freq);
    for (const QString &control : kVehicleAfter)
        line += "," + Trim(*WalkBytes(m_screen.Texts.at(control)));
    return line;
}

void TWalkModel::InsertByNearestId(const std::string &id, const std::string &line)
{
    // A record written for a listed ID without one goes after the last line with the greatest plain ID up to its
    // own, in the whole file.
    const int k = std::stoi(id);
    int best = -1;
    int bestLine = -1;
    for (size_t i = 0; i < m_doc.size(); ++i) {
        const std::optional<int> n = PlainDecimal(FirstCommaField(m_doc[i].Text));
        // The >= takes the later of two equal IDs. For 402 in a file with 400, 401 and 403 the
        // best is 401, and the record goes right behind it; lines of other sections whose first
        // field is a plain number compete as well.
        if (n && *n <= k && *n >= best) {
            best = *n;
            bestLine = int(i);
        }
    }
    // The place is found again by text, so of several lines alike but for letter case the first is
    // used. With no smaller ID at all the record goes behind the first line of the file.
    int after = 0;
    if (bestLine >= 0) {
        while (!SameText(m_doc[size_t(after)].Text, m_doc[size_t(bestLine)].Text))
            ++after;
    }
    m_doc.insert(m_doc.begin() + (after + 1), TLine{m_nextId++, line});
}

bool TWalkModel::StoreVehicle()
{
    const std::string id = ShownKey();
    const std::string line = ScreenRecord(id);
    const int at = VehicleLine(id);
    if (at >= 0) {
        // A screen that encodes to the same text adds no step, and this still counts as success.
        if (m_doc[size_t(at)].Text == line)
            return true;
        m_doc[size_t(at)].Text = line;
    } else {
        InsertByNearestId(id, line);
    }
    Push(id);
    return true;
}

bool TWalkModel::StoreHandling()
{
    const std::string name = ShownKey();
    const int at = HandlingLine(name);
    // The words as they were are needed for what the screen cannot show: unknown list codes and
    // flag bits without a box. The line must have its 36 words.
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
            // The old code stands unless the shown text names another. An empty box over an
            // unknown code matches no row, so that code survives.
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
                    // Bits without a box come from the old word. With 80000000 in the handling
                    // flags, checking box 34 gives 80000001.
                    const bool set = box ? m_screen.Boxes.at(box) : (kept.value_or(0) >> (4 * k + b) & 1) != 0;
                    word |= uint32_t(set) << (4 * k + b);
                }
            }
            // A word that was no number stays as it was while no box of it is checked.
            if (!kept && !any) {
                value = was;
            } else {
                static const char kHex[] = "0123456789ABCDEF";
                // Writes eight upper-case digits from the highest down, so a word stored as "100"
                // comes back as "00000100", even when none of its boxes changed.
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
        // Compared by values, so a special line with odd spacing or surplus words stays as written
        // while its values are unchanged. The car line has no such test: it is rebuilt with single
        // spaces at each store.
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
    // One step covers the car line and its special lines together, so a single undo takes back the
    // whole entry.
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
    // A vehicle is decoded again from its new record, which shows the trimmed texts and restarts
    // the typing records. For handling only the base for Edited moves; the typing records and the
    // values decoded from the line stay, so BoxUndo still reaches back before the store.
    if (m_loaded == TWalkList::Vehicles)
        Show();
    else
        m_shownValues = m_screen;
    return true;
}

bool TWalkModel::SaveLoaded()
{
    // A refused value stops the save, and the bytes on disk stay as they were.
    if (!WriteBackStaying())
        return false;
    const QByteArray bytes = WalkFile(Lines());
    (m_loaded == TWalkList::Vehicles ? m_vehicles : m_handling) = bytes;
    // The position in the history that equals the disk. It is signed because Push sets it to -1
    // when that state is dropped.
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
    // There is one state more than there are steps. At index 2 this keeps three states and two
    // steps; after the pushes there are four and three, and the index is 3. The caller must
    // already have changed m_doc, since the copy is taken here.
    m_states.resize(m_index + 1);
    m_keys.resize(m_index);
    m_states.push_back(m_doc);
    // Keeps the place shown before the change, so callers push first and choose the entry to show
    // afterwards. ShowAfterChange falls back on that place when the key is no longer listed.
    m_keys.push_back({key, m_shown});
    ++m_index;
    ++m_counts.Steps;
    m_counts.Deepest = std::max(m_counts.Deepest, m_index);
}

void TWalkModel::ReachEntryPage()
{
    // A page that already belongs to the loaded list is left alone, so an undo on TabSheet4 does
    // not jump to TabSheet2.
    const std::vector<QString> &pages = WalkEntryPages(m_loaded);
    if (std::find(pages.begin(), pages.end(), m_page) == pages.end())
        m_page = pages.front();
}

// The list is built anew at each call, so m_shown has to be a valid place in the list as the
// document stands now.
std::string TWalkModel::ShownKey() const { return List()[size_t(m_shown)].Key; }

int TWalkModel::VehicleLine(const std::string &id) const
{
    // Searches the whole file for an exact first field before it tries the looser match, so a
    // record written without blanks wins over an earlier one that has them.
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
        // A special line does not match, since its first word is the marker or begins with it.
        if (!words.empty() && words[0] == name)
            return int(i);
    }
    return -1;
}

// Ids stay with a line while inserted and deleted lines shift its place, so code holding an id
// across a change comes here for the current index.
int TWalkModel::LineOf(int id) const
{
    for (size_t i = 0; i < m_doc.size(); ++i) {
        if (m_doc[i].Id == id)
            return int(i);
    }
    return -1;
}

namespace {

// The special lines the page shows for an entry: of several lines of one marker and name, the last; in file order.
std::vector<size_t> SpecialLinesOf(const std::vector<std::string> &texts, const std::string &name)
{
    std::map<char, size_t> last;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string &text = texts[i];
        if (!text.empty() && KindCount(text[0]) && SpecialName(text) == name)
            last[text[0]] = i;
    }
    std::vector<size_t> lines;
    for (const auto &[marker, line] : last)
        lines.push_back(line);
    // The map is ordered by marker, so the lines are sorted back into file order.
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

std::vector<TWalkBlock> TWalkModel::FindBlocks(const std::string &name) const
{
    const std::vector<size_t> lines = SpecialLinesOf(Lines(), name);
    std::vector<TWalkBlock> blocks;
    for (size_t line : lines) {
        const std::string &text = m_doc[line].Text;
        TWalkBlock block;
        block.Marker = text[0];
        block.LineId = m_doc[line].Id;
        block.Count = KindCount(text[0]);
        // A marker run into the name makes the block show no rows. A line with a separate marker
        // but too few values keeps its full number of rows and cannot be edited, so a store never
        // rewrites either kind.
        const bool glued = text.size() > 1 && !IsBlank(text[1]);
        block.Editable = !glued && int(SpecialValues(text).size()) == block.Count;
        block.Rows = glued ? 0 : block.Count;
        blocks.push_back(block);
    }
    return blocks;
}

// --- Whole entries ---------------------------------------------------------------------------------------------------

bool TWalkModel::HasLine() const
{
    // False for a listed ID without a record, the case in which Delete and Copy do nothing.
    const std::string key = ShownKey();
    return (m_loaded == TWalkList::Vehicles ? VehicleLine(key) : HandlingLine(key)) >= 0;
}

std::vector<std::string> TWalkModel::ShownLines() const
{
    std::vector<std::string> lines;
    const std::string key = ShownKey();
    const int main = m_loaded == TWalkList::Vehicles ? VehicleLine(key) : HandlingLine(key);
    if (main < 0)
        return lines;
    // The main line comes first and the special lines follow in file order. They are the
    // document's lines, so edits on screen appear only after a write-back.
    lines.push_back(m_doc[size_t(main)].Text);
    if (m_loaded == TWalkList::Handling) {
        for (const TWalkBlock &block : m_blocks)
            lines.push_back(m_doc[size_t(LineOf(block.LineId))].Text);
    }
    return lines;
}

std::vector<int64_t> TWalkModel::UsedIds() const
{
    // Every record of the cars section, by the number its first word begins with.
    std::vector<int64_t> used;
    const auto [start, end] = CarsSection();
    for (int i = start; i < end; ++i) {
        const std::string text = SkipGameBlanks(m_doc[size_t(i)].Text);
        const std::vector<std::string> words = GameWords(text);
        // Wider than the list's reading: "0412" and "412abc" both occupy 412 here although the
        // list names neither. A new record must not take a number the game would already read.
        if (text.empty() || text[0] == '#' || words.empty() || IntPrefix(words[0]) == 0)
            continue;
        if (const std::optional<int64_t> id = AtoI(words[0]))
            used.push_back(*id);
    }
    // Sorted because the callers use binary_search and back(); duplicates stay and do no harm to
    // either.
    std::sort(used.begin(), used.end());
    return used;
}

// With 400, 401 and 403 in use it gives 402. If the whole range is taken the result is one above
// the greatest ID used, and at least 612.
int64_t TWalkModel::ProposedId() const
{
    const std::vector<int64_t> used = UsedIds();
    for (int64_t id = kFirstId; id <= kLastId; ++id) {
        if (!std::binary_search(used.begin(), used.end(), id))
            return id;
    }
    return std::max<int64_t>(kLastId, used.empty() ? kLastId : used.back()) + 1;
}

std::optional<TWalkList> TWalkModel::NewEntryList() const
{
    const std::vector<QString> &handling = WalkEntryPages(TWalkList::Handling);
    const TWalkList list = m_page == "TabSheet1"                                                   ? TWalkList::Vehicles
                           : std::find(handling.begin(), handling.end(), m_page) != handling.end() ? TWalkList::Handling
                                                                                                   : m_loaded;
    // Nothing when the page belongs to one list and the other is loaded, for instance a handling
    // page opened over the vehicle file. Pages of neither list go with whatever is loaded.
    return list == m_loaded ? std::optional<TWalkList>(list) : std::nullopt;
}

size_t TWalkModel::HandlingEntries() const { return m_loaded == TWalkList::Handling ? List().size() : 0; }

size_t TWalkModel::VehicleRecords() const
{
    if (m_loaded != TWalkList::Vehicles)
        return 0;
    const std::vector<TListEntry> list = List();
    return size_t(std::count_if(list.begin(), list.end(), [](const TListEntry &e) { return e.Named; }));
}

int TWalkModel::CarsEnd() const
{
    // Before the section's end line; a section without one runs to the end of the file.
    const auto [start, end] = CarsSection();
    return end >= 0 ? end : int(m_doc.size());
}

int TWalkModel::NewHandlingHome(char kind) const
{
    // After the last line of the kind before the line that ends the game's reading; else before that line.
    int last = -1;
    int end = int(m_doc.size());
    for (size_t i = 0; i < m_doc.size(); ++i) {
        const std::string &text = m_doc[i].Text;
        const size_t at = text.find_first_not_of(" \t");
        // Skipped explicitly, because HandlingKind gives 0 for a blank line and it would pass for
        // the last car line.
        if (at == std::string::npos)
            continue;
        if (text[at] == ';' && LooksLikeEnd(text)) {
            end = int(i);
            break;
        }
        if (HandlingKind(text) == kind)
            last = int(i);
    }
    return last >= 0 ? last + 1 : end;
}

int TWalkModel::SpecialLineHome(char marker) const
{
    int last = -1;
    int end = -1;
    // Stricter about the line than NewHandlingHome: the marker must be the first byte and the end
    // line exactly ";the end". It does not stop there, though, so a line of the marker further
    // down still decides the place.
    for (size_t i = 0; i < m_doc.size(); ++i) {
        const std::string &text = m_doc[i].Text;
        if (!text.empty() && text[0] == marker)
            last = int(i);
        else if (end < 0 && text == ";the end")
            end = int(i);
    }
    return last >= 0 ? last + 1 : end >= 0 ? end : int(m_doc.size());
}

void TWalkModel::InsertRecord(const std::string &key, const std::string &line)
{
    // The new line's id is unknown to m_diskText, so Revert has nothing for it until the next
    // save.
    m_doc.insert(m_doc.begin() + CarsEnd(), TLine{m_nextId++, line});
    ++m_counts.Added;
    Push(key);
    ShowAfterChange(key, m_shown, false);
}

void TWalkModel::InsertHandling(const std::string &key, const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        m_doc.insert(m_doc.begin() + NewHandlingHome(HandlingKind(line)), TLine{m_nextId++, line});
    ++m_counts.Added;
    Push(key);
    ShowAfterChange(key, m_shown, false);
}

void TWalkModel::NewVehicle(const QString &id, const QString &model, const QString &txd, bool add)
{
    if (!NewVehicleDialog()) {
        ++m_errors;
        return;
    }
    const std::optional<std::string> idBytes = WalkBytes(id);
    const std::string idText = idBytes ? Trim(*idBytes) : std::string();
    // At most ten digits, which stoll can hold; the 32-bit limit is tested below on the number
    // itself.
    const bool digits = !idText.empty() && idText.size() <= 10 &&
                        std::all_of(idText.begin(), idText.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int64_t value = digits ? std::stoll(idText) : -1;
    const std::vector<int64_t> used = UsedIds();
    bool modelOk = false;
    bool txdOk = false;
    const std::string modelBytes = TrimmedBytes(model, modelOk);
    const std::string txdBytes = TrimmedBytes(txd, txdOk);
    // However many of the three inputs are wrong, one error is counted. The IDs are those of
    // UsedIds, so a number hidden in an odd spelling is refused too.
    if (!digits || value > 2147483647 || std::binary_search(used.begin(), used.end(), value) || !modelOk || !txdOk ||
        NameRefused(modelBytes, 23) || NameRefused(txdBytes, 23)) {
        ++m_errors;
        return;
    }
    if (value < kFirstId || value > kLastId) {
        // The question is recorded even if it is then declined. Declining leaves before the
        // write-back, so the edits on screen stay unwritten.
        m_asked.push_back(TWalkAsked::Limit);
        if (!add)
            return;
    }
    if (!WriteBackStaying())
        return;
    // The vehicle on screen under the new ID and names.
    std::vector<std::string> fields = CommaFields(ScreenRecord(std::to_string(value)));
    fields[1] = modelBytes;
    fields[2] = txdBytes;
    // The number is printed anew, so "0612" becomes the record and key 612.
    InsertRecord(std::to_string(value), Join(fields, ','));
}

namespace {

// Why the handling file refuses a new entry's name: empty, a blank, a marker or comment first, longer than a
// vehicle's "Handling ID" holds, or the name of a car line the file has.
bool HandlingNameRefused(const std::vector<std::string> &lines, const std::string &name)
{
    if (name.empty() || name.size() > 15 || std::string("!$%;^#").find(name[0]) != std::string::npos ||
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
        return true;
    // Only car lines count, so a name that stands just in special lines is still free. The words
    // are cut as the game cuts them, commas included.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string &line) {
        const std::vector<std::string> words = GameWords(line);
        return HandlingKind(line) == 0 && !words.empty() && words[0] == name;
    });
}

} // namespace

void TWalkModel::NewHandling(const QString &name, bool add)
{
    bool ok = false;
    const std::string bytes = TrimmedBytes(name, ok);
    if (!ok || HandlingNameRefused(Lines(), bytes)) {
        ++m_errors;
        return;
    }
    // Asked after the name is accepted and before anything is written, in the same order as for a
    // new vehicle.
    if (!GameHandlingName(bytes)) {
        m_asked.push_back(TWalkAsked::Limit);
        if (!add)
            return;
    }
    if (!WriteBackStaying())
        return;
    std::vector<std::string> lines;
    // Read after the write-back, so the copy carries the values just typed. The special lines the
    // page shows come along under the new name.
    for (const std::string &line : ShownLines())
        lines.push_back(Renamed(line, bytes));
    InsertHandling(bytes, lines);
}

void TWalkModel::Delete(bool confirm)
{
    if (!HasLine())
        return;
    m_asked.push_back(TWalkAsked::Delete);
    if (!confirm)
        return;
    // The entry's own line; a handling entry's every special line of its name with it, those the page does not
    // show included, but not a line whose marker is run into the name, which the game does not read as the entry's.
    const std::string key = ShownKey();
    // Ids are collected instead of places. The write-back below may change the text of the lines,
    // and erasing moves the rest.
    std::vector<int> gone;
    if (m_loaded == TWalkList::Vehicles) {
        gone.push_back(m_doc[size_t(VehicleLine(key))].Id);
    } else {
        gone.push_back(m_doc[size_t(HandlingLine(key))].Id);
        for (const TLine &line : m_doc) {
            if (line.Text.size() > 1 && KindCount(line.Text[0]) && IsBlank(line.Text[1]) &&
                SpecialName(line.Text) == key)
                gone.push_back(line.Id);
        }
    }
    // The edits become a step before the deletion, so one undo brings the entry back as it was on
    // screen. A refused value cancels the deletion even though it was confirmed.
    if (!WriteBackStaying())
        return;
    std::erase_if(m_doc, [&](const TLine &line) { return std::find(gone.begin(), gone.end(), line.Id) != gone.end(); });
    ++m_counts.Deleted;
    Push(key);
    // Asks for an entry with a record, since the bare ID of a deleted vehicle is still listed.
    ShowAfterChange(key, m_shown, true);
}

void TWalkModel::Copy()
{
    if (!HasLine())
        return;
    QStringList texts;
    // Takes the lines of the document, so edits not yet written back are missing from the copy.
    for (const std::string &line : ShownLines())
        texts << WalkText(line);
    m_clipboard = texts.join('\n');
}

TWalkModel::TPasted TWalkModel::ReadPaste(const QString &text) const
{
    // The early returns hand this back with Refused untouched; it is cleared at the two places
    // where the whole text has been read.
    TPasted pasted;
    const std::optional<std::string> bytes = WalkBytes(text);
    if (!bytes)
        return pasted;
    const bool vehicles = m_loaded == TWalkList::Vehicles;
    // Its lines, at breaks of any kind; empty lines and comments left aside.
    std::vector<std::string> lines;
    size_t start = 0;
    // Runs one place past the end so that a last line without a break is taken too. CR LF yields
    // an empty piece between its two bytes, which is dropped with the other empty lines.
    for (size_t i = 0; i <= bytes->size(); ++i) {
        if (i < bytes->size() && (*bytes)[i] != '\r' && (*bytes)[i] != '\n')
            continue;
        const std::string line = bytes->substr(start, i - start);
        start = i + 1;
        const std::string read = SkipGameBlanks(line);
        if (!read.empty() && read[0] != (vehicles ? '#' : ';'))
            lines.push_back(line);
    }
    if (lines.empty())
        return pasted;
    const std::vector<std::string> first = GameWords(lines[0]);
    const bool record = !first.empty() && WholeWord(first[0], IntPrefix(first[0])) && AtoI(first[0]);
    // Over the vehicle list the first line must begin with a whole integer. Over the handling list
    // a car line must not, while a special line is let through whatever its first word is.
    if (vehicles != record && (vehicles || HandlingKind(lines[0]) == 0))
        return pasted;
    for (const std::string &line : lines) {
        if (vehicles ? VehicleMisread(line) : HandlingKind(line) != '^' && HandlingMisread(line))
            return pasted;
    }
    if (vehicles) {
        if (lines.size() > 1)
            return pasted;
        std::vector<std::string> fields = first;
        // A boat's record may have 11 fields; it is filled up with empty ones to 15, and anything
        // beyond is cut. The ID is printed from its number, so "0400" becomes 400.
        fields.resize(15);
        fields[0] = std::to_string(*AtoI(first[0]));
        pasted.Key = fields[0];
        pasted.Lines = {Join(fields, ',')};
        pasted.Refused = false;
        return pasted;
    }
    // One entry: a later line of a kind replaces an earlier; the car line first.
    std::vector<std::pair<char, std::string>> read;
    std::string name;
    for (const std::string &line : lines) {
        const char kind = HandlingKind(line);
        if (kind == '^')
            return pasted;
        std::vector<std::string> words = GameWords(SkipGameBlanks(line));
        if (kind)
            words.erase(words.begin());
        const std::string lineName = words.empty() ? std::string() : words[0];
        // All lines have to carry one name; a second name refuses the whole text instead of
        // splitting it.
        if (!name.empty() && lineName != name)
            return pasted;
        name = lineName;
        // The name and as many values as the kind has, so trailing words are dropped.
        // HandlingMisread has already refused lines with too few.
        words.resize(size_t((kind ? KindCount(kind) : 35) + 1));
        const std::string built = (kind ? std::string(1, kind) + " " : std::string()) + Join(words, ' ');
        const auto same = std::find_if(read.begin(), read.end(), [&](const auto &r) { return r.first == kind; });
        if (same != read.end())
            same->second = built;
        else
            read.emplace_back(kind, built);
    }
    // Only the car line is moved to the front; the special lines keep the order in which their
    // kinds first appeared. AddPasted and HasCarLine both count on this.
    std::stable_sort(read.begin(), read.end(), [](const auto &a, const auto &b) { return !a.first && b.first; });
    pasted.Key = name;
    pasted.HasCarLine = read.front().first == 0;
    for (const auto &[kind, line] : read)
        pasted.Lines.push_back(line);
    pasted.Refused = false;
    return pasted;
}

void TWalkModel::PutOnScreen(const std::vector<std::string> &lines)
{
    // Changes the screen alone. The values differ from m_shownValues where they are new, so they
    // count as edits and reach the document with the next write-back.
    ++m_counts.Pasted;
    ReachEntryPage();
    if (m_loaded == TWalkList::Vehicles) {
        const std::vector<std::string> fields = CommaFields(lines.front());
        const auto field = [&](size_t n) { return n <= fields.size() ? WalkText(Trim(fields[n - 1])) : QString(); };
        for (size_t k = 0; k < kVehicleBefore.size(); ++k)
            SetText(kVehicleBefore[k], field(k + 2));
        // A frequency that is no integer stops the values there, as it stops a showing.
        const std::optional<int> freq = Integer(Trim(fields.size() >= 9 ? fields[8] : std::string()));
        if (!freq)
            return;
        m_screen.Freq = std::clamp(*freq, 0, 100);
        for (size_t k = 0; k < kVehicleAfter.size(); ++k)
            SetText(kVehicleAfter[k], field(k + 10));
        return;
    }
    // The car line's values, and each special line's onto the entry's editable line of its marker; the entry's
    // other values stay as they are on screen.
    for (const std::string &line : lines) {
        if (HandlingKind(line) == 0) {
            DecodeCar(line);
            continue;
        }
        for (size_t b = 0; b < m_blocks.size(); ++b) {
            // A marker the entry lacks is passed over: pasting onto an entry adds no special line
            // to it.
            if (m_blocks[b].Marker != line[0] || !m_blocks[b].Editable)
                continue;
            std::vector<QString> values;
            for (const std::string &value : SpecialValues(line))
                values.push_back(WalkText(value));
            m_screen.Special[b] = values;
        }
    }
}

void TWalkModel::Paste(TWalkWay way, bool add)
{
    if (m_clipboard.trimmed().isEmpty()) {
        ++m_errors;
        return;
    }
    const TPasted pasted = ReadPaste(m_clipboard);
    if (pasted.Refused) {
        ++m_errors;
        return;
    }
    const bool vehicles = m_loaded == TWalkList::Vehicles;
    // The lines under the key of the entry they go onto.
    const auto onto = [&](const std::string &key) {
        std::vector<std::string> lines;
        for (const std::string &line : pasted.Lines)
            lines.push_back(vehicles ? key + line.substr(line.find(',')) : Renamed(line, key));
        return lines;
    };
    const std::string shown = ShownKey();
    // The entry's own lines go straight onto the screen, without the question that another key
    // brings.
    if (pasted.Key == shown) {
        PutOnScreen(onto(shown));
        return;
    }
    const int index = ListIndex(pasted.Key);
    // A listed ID without a record counts as not in the file, so its pasted record is added rather
    // than put on an empty entry.
    const bool inFile = index >= 0 && (!vehicles || VehicleLine(pasted.Key) >= 0);
    m_asked.push_back(TWalkAsked::Way);
    if (way == TWalkWay::Onto)
        PutOnScreen(onto(shown));
    else if (way == TWalkWay::Other && inFile && Choose(index))
        PutOnScreen(onto(pasted.Key));
    else if (way == TWalkWay::Other && !inFile)
        AddPasted(pasted, add);
}

void TWalkModel::AddPasted(const TPasted &pasted, bool add)
{
    if (m_loaded == TWalkList::Vehicles) {
        const std::vector<int64_t> used = UsedIds();
        const std::vector<std::string> fields = CommaFields(pasted.Lines.front());
        // A negative ID can come through ReadPaste, and its minus sign fails here. The remaining
        // tests are those for a new vehicle, with the names taken from fields 1 and 2, which exist
        // because the record was filled up to 15.
        const bool digits = pasted.Key.size() <= 10 && std::all_of(pasted.Key.begin(), pasted.Key.end(),
                                                                   [](char c) { return c >= '0' && c <= '9'; });
        const int64_t id = digits ? std::stoll(pasted.Key) : -1;
        if (!digits || id > 2147483647 || std::binary_search(used.begin(), used.end(), id) ||
            NameRefused(fields[1], 23) || NameRefused(fields[2], 23)) {
            ++m_errors;
            return;
        }
        if (id < kFirstId || id > kLastId) {
            m_asked.push_back(TWalkAsked::Limit);
            if (!add)
                return;
        }
        if (WriteBackStaying())
            InsertRecord(pasted.Key, pasted.Lines.front());
        return;
    }
    // Special lines alone cannot found a new entry; they can only be put onto one that has a car
    // line.
    if (!pasted.HasCarLine || HandlingNameRefused(Lines(), pasted.Key)) {
        ++m_errors;
        return;
    }
    if (!GameHandlingName(pasted.Key)) {
        m_asked.push_back(TWalkAsked::Limit);
        if (!add)
            return;
    }
    if (WriteBackStaying())
        InsertHandling(pasted.Key, pasted.Lines);
}

std::vector<std::string> TWalkModel::ComparedLines(const std::string &key) const
{
    std::vector<std::string> lines;
    if (m_loaded == TWalkList::Vehicles) {
        // Found as the page finds a record: by its first field, else by that field without its blanks.
        const std::vector<std::string> &texts = m_comparedVehicles;
        auto at = std::find_if(texts.begin(), texts.end(),
                               [&](const std::string &text) { return FirstCommaField(text) == key; });
        if (at == texts.end())
            at = std::find_if(texts.begin(), texts.end(), [&](const std::string &text) {
                return WithoutBlanks(FirstCommaField(text)) == key && text.find('#') == std::string::npos;
            });
        if (at != texts.end())
            lines.push_back(*at);
        return lines;
    }
    const std::vector<std::string> &texts = m_comparedHandling;
    const auto at = std::find_if(texts.begin(), texts.end(), [&](const std::string &text) {
        return Trim(text.substr(0, text.find_first_of(" \t"))) == key;
    });
    if (at == texts.end())
        return lines;
    lines.push_back(*at);
    // Chosen by the same rule as the page's own blocks, so both sides of the comparison speak of
    // the same lines. The car line stands first, which Take relies on.
    for (size_t line : SpecialLinesOf(texts, key))
        lines.push_back(texts[line]);
    return lines;
}

void TWalkModel::Take()
{
    // Edits are written back first, so undoing the taking returns to them and not to the values
    // before they were typed.
    if (!m_comparing || !WriteBackStaying())
        return;
    const std::string key = ShownKey();
    const std::vector<std::string> there = ComparedLines(key);
    if (there.empty())
        return;
    bool changed = false;
    const auto replace = [&](int line, const std::string &text) {
        // Equal lines are left alone, and if none differs no step is recorded.
        if (m_doc[size_t(line)].Text != text) {
            m_doc[size_t(line)].Text = text;
            changed = true;
        }
    };
    if (m_loaded == TWalkList::Vehicles) {
        const int at = VehicleLine(key);
        if (at >= 0) {
            replace(at, there.front());
        } else {
            // A listed ID without a record gets the folder's, where a record written for it would go.
            InsertByNearestId(key, there.front());
            changed = true;
        }
    } else {
        replace(HandlingLine(key), there.front());
        // The special lines of a marker the entry has are replaced; those it lacks are added with their kind.
        std::vector<std::string> gained;
        // Starts at 1 because element 0 is the car line. A special line that the entry has and the
        // other file lacks is kept.
        for (size_t k = 1; k < there.size(); ++k) {
            const auto block = std::find_if(m_blocks.begin(), m_blocks.end(),
                                            [&](const TWalkBlock &b) { return b.Marker == there[k][0]; });
            if (block == m_blocks.end())
                gained.push_back(there[k]);
            else
                replace(LineOf(block->LineId), there[k]);
        }
        for (const std::string &line : gained) {
            // The place is found anew for each line, since the insertion before it may have moved
            // the end of its kind.
            m_doc.insert(m_doc.begin() + SpecialLineHome(line[0]), TLine{m_nextId++, line});
            changed = true;
        }
    }
    if (!changed)
        return;
    ++m_counts.Taken;
    Push(key);
    ShowAfterChange(key, m_shown, false);
    ReachEntryPage();
}

// Hands out the questions in the order they were asked and leaves the list empty, so each call
// covers the actions since the last one.
std::vector<TWalkAsked> TWalkModel::TakeAsked() { return std::exchange(m_asked, {}); }
