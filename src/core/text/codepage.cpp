#include "codepage.h"

#include <array>

namespace {

// Bytes 0x80..0xBF; 0xC0..0xFF are the contiguous Cyrillic block U+0410..U+044F and below 0x80 is ASCII.
// 0x98 is undefined in windows-1251; it maps to U+0098 so that every byte survives the trip through a control.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

} // namespace

char16_t Cp1251ToUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return char16_t(0x0410 + (byte - 0xC0));
    return kHigh[byte - 0x80];
}

int UnicodeToCp1251(char16_t ch)
{
    if (ch < 0x80)
        return ch;
    if (ch >= 0x0410 && ch <= 0x044F)
        return 0xC0 + (ch - 0x0410);
    for (int i = 0; i < int(kHigh.size()); ++i) {
        if (kHigh[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

std::string Cp1251ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendCp1251ToUtf8(out, text);
    return out;
}

void AppendCp1251ToUtf8(std::string &out, std::string_view text)
{
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80)
            continue;
        // ASCII runs are copied whole.
        out.append(text.substr(from, i - from));
        from = i + 1;
        const char16_t u = Cp1251ToUnicode(byte);
        if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    out.append(text.substr(from));
}

std::optional<std::string> Utf8ToCp1251(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t u = lead;
        size_t length = 1;
        if (lead >= 0xF0)
            length = 4, u = lead & 0x07;
        else if (lead >= 0xE0)
            length = 3, u = lead & 0x0F;
        else if (lead >= 0xC0)
            length = 2, u = lead & 0x1F;
        if (i + length > text.size())
            return std::nullopt;
        for (size_t k = 1; k < length; ++k)
            u = (u << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        const int byte = u > 0xFFFF ? -1 : UnicodeToCp1251(char16_t(u));
        if (byte < 0)
            return std::nullopt;
        out += char(byte);
    }
    return out;
}
