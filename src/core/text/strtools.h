#pragma once

// Cutting lines into fields. Texts are std::string of raw 8-bit bytes; positions count from 1; fields count from 1
// and field 0 asks for the last field.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One field of a split text: its first character's 1-based position (for an empty field, the position of the
// delimiter that made it) and its length (0 for an empty field).
struct TFieldSpan
{
    int32_t FieldStart = 0;
    int32_t FieldLength = 0;
};

// Splits a text at a set of delimiter characters once, in its constructor, and then answers field queries.
// RunLimit is how many delimiters in a row still count as one separator; 0 or less: runs never make empty fields.
class TTextInfo
{
public:
    TTextInfo(std::string text, std::string delimiters, int32_t runLimit);
    virtual ~TTextInfo() = default;

    // index must lie in 1..FieldCount; the caller checks.
    TFieldSpan GetFieldBounds(int32_t index) const;
    std::string GetFieldText(int32_t index) const;

    const std::string SplitText;
    const std::string Delimiters;
    int32_t FieldCount = 0;
    const int32_t RunLimit;
    std::vector<TFieldSpan> Fields;

private:
    void Parse();
};

// Field n of text split at the delimiter set; n = 0 gives the last field. Empty text for a field that does not
// exist and for a negative n. The field comes back untrimmed.
std::string ExtractField(std::string_view text, std::string_view delimiters, int n, int runLimit);

// Every run of blanks and tabs inside the text becomes the separator, a leading run becomes one separator and a
// trailing run vanishes.
std::string CollapseBlanks(std::string_view text, std::string_view separator);

// Field 1 of CollapseBlanks(line, delimiter) split at delimiter, made without collapsing the whole line: the key of
// a blank record.
std::string BlankKey(std::string_view line, std::string_view delimiter);

// Position of the first character not in skipSet; failing that, of the first character in findSet; failing that 0.
int FindCharPos(std::string_view text, std::string_view skipSet, std::string_view findSet);

// Removes every character with a code of 32 or less from both ends.
std::string Trim(std::string_view text);

// The program's one text-to-integer conversion: spaces, an optional sign, then decimal digits or hexadecimal digits
// after "$", "x", "X", "0x" or "0X", nothing after them, and a value that fits in 32 bits. Anything else raises the
// conversion error; StrToIntDef gives the default instead.
int32_t StrToInt(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t defaultValue);
