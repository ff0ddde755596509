#include "strtools.h"

#include "text/byteset.h"
#include "text/errors.h"

#include <optional>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::optional<int32_t> ParseInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    // Hexadecimal digits give the 32-bit pattern (so $FFFFFFFF is -1); decimal must fit the signed range.
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 10) {
        if (value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
            return std::nullopt;
        return negative ? int32_t(-int64_t(value)) : int32_t(value);
    }
    const auto bits = uint32_t(value);
    return negative ? int32_t(0u - bits) : int32_t(bits);
}

} // namespace

TTextInfo::TTextInfo(std::string text, std::string delimiters, int32_t runLimit)
    : SplitText(std::move(text))
    , Delimiters(std::move(delimiters))
    , RunLimit(runLimit)
{
    Parse();
}

void TTextInfo::Parse()
{
    Fields.clear();
    int32_t length = 0;
    int32_t run = 0;
    const auto size = int32_t(SplitText.size());
    const TByteSet delimiters(Delimiters);
    for (int32_t k = 1; k <= size; ++k) {
        if (delimiters.Contains(SplitText[k - 1])) {
            length = 0;
            if (RunLimit <= 0)
                continue;
            ++run;
            if (run > RunLimit || (Fields.empty() && run == RunLimit))
                Fields.push_back({k, 0});
        } else {
            run = 0;
            ++length;
            if (length == 1)
                Fields.push_back({k, 0});
            Fields.back().FieldLength = length;
        }
    }
    FieldCount = int32_t(Fields.size());
}

TFieldSpan TTextInfo::GetFieldBounds(int32_t index) const { return Fields[size_t(index - 1)]; }

std::string TTextInfo::GetFieldText(int32_t index) const
{
    const TFieldSpan span = GetFieldBounds(index);
    if (span.FieldLength <= 0)
        return {};
    return SplitText.substr(size_t(span.FieldStart - 1), size_t(span.FieldLength));
}

std::string ExtractField(std::string_view text, std::string_view delimiters, int n, int runLimit)
{
    if (n < 0)
        return {};
    const TTextInfo info{std::string(text), std::string(delimiters), runLimit};
    if (info.FieldCount == 0)
        return {};
    if (n == 0)
        return info.GetFieldText(info.FieldCount);
    if (n > info.FieldCount)
        return {};
    return info.GetFieldText(n);
}

std::string CollapseBlanks(std::string_view text, std::string_view separator)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsBlank(text[i]))
            result += text[i];
        else if (i + 1 < text.size() && !IsBlank(text[i + 1]))
            result += separator;
    }
    return result;
}

int FindCharPos(std::string_view text, std::string_view skipSet, std::string_view findSet)
{
    const TByteSet skip(skipSet);
    for (size_t i = 0; i < text.size(); ++i) {
        if (!skip.Contains(text[i]))
            return int(i + 1);
    }
    const TByteSet find(findSet);
    for (size_t i = 0; i < text.size(); ++i) {
        if (find.Contains(text[i]))
            return int(i + 1);
    }
    return 0;
}

std::string Trim(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    return std::string(text.substr(first, last - first));
}

int32_t StrToInt(std::string_view text)
{
    if (const auto value = ParseInt(text))
        return *value;
    throw ConvertError(std::string(text));
}

int32_t StrToIntDef(std::string_view text, int32_t defaultValue) { return ParseInt(text).value_or(defaultValue); }

std::string BlankKey(std::string_view line, std::string_view delimiter)
{
    std::string key;
    auto push = [&](char c) {
        if (delimiter.find(c) != std::string_view::npos)
            return false;
        key += c;
        return true;
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c != ' ' && c != '\t') {
            if (!push(c))
                return key;
        } else if (i + 1 < line.size() && line[i + 1] != ' ' && line[i + 1] != '\t') {
            for (char s : delimiter) {
                if (!push(s))
                    return key;
            }
        }
    }
    return key;
}
