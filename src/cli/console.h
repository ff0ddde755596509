#pragma once

#include <QString>

#include <cstdio>
#include <string_view>

// Writes text to stdout or stderr so that it reads right wherever it goes: on a Windows console as UTF-16 through
// the console itself (whatever its code page), everywhere else, a file or a pipe included, as UTF-8 bytes.
void WriteText(std::FILE *stream, const QString &text);
// The same for UTF-8 text made elsewhere; returns false when the bytes could not all be written.
bool WriteUtf8(std::FILE *stream, std::string_view text);
