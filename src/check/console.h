#pragma once

#include <QString>

#include <cstdio>

// Writes text to stdout or stderr so that it reads right wherever it goes: on a Windows console as UTF-16 through
// the console itself (whatever its code page), everywhere else, a file or a pipe included, as UTF-8 bytes.
void WriteText(std::FILE *stream, const QString &text);
