#pragma once

#include <optional>
#include <string>
#include <string_view>

// The data files are 8-bit text in the Cyrillic Windows code page (windows-1251). These map single bytes to
// Unicode and back; every byte 0x00..0xFF has a character, so a byte shown in a control comes back unchanged.
char16_t Cp1251ToUnicode(unsigned char byte);
// The byte of a character, or -1 when windows-1251 cannot hold it.
int UnicodeToCp1251(char16_t ch);
// For messages: file text (bytes) as UTF-8.
std::string Cp1251ToUtf8(std::string_view text);
// The same, appended to out.
void AppendCp1251ToUtf8(std::string &out, std::string_view text);
// UTF-8 text as windows-1251 bytes; nothing when a character has no byte there.
std::optional<std::string> Utf8ToCp1251(std::string_view text);
