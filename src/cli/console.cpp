#include "console.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
// The console's code page is the OEM one (866 for Russian), not UTF-8: bytes would come out garbled there.
bool WriteToConsole(std::FILE *stream, const QString &text, bool &written)
{
    const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return false;
    std::fflush(stream);
    const auto *data = reinterpret_cast<const wchar_t *>(text.utf16());
    DWORD left = DWORD(text.size());
    written = true;
    while (left > 0) {
        DWORD done = 0;
        if (!WriteConsoleW(handle, data, left, &done, nullptr) || done == 0) {
            written = false;
            break;
        }
        data += done;
        left -= done;
    }
    return true;
}
#endif

bool WriteBytes(std::FILE *stream, std::string_view bytes)
{
    const bool all = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    return std::fflush(stream) == 0 && all;
}

} // namespace

void WriteText(std::FILE *stream, const QString &text)
{
#ifdef Q_OS_WIN
    bool written = false;
    if (WriteToConsole(stream, text, written))
        return;
#endif
    WriteBytes(stream, text.toUtf8().toStdString());
}

bool WriteUtf8(std::FILE *stream, std::string_view text)
{
#ifdef Q_OS_WIN
    bool written = false;
    if (WriteToConsole(stream, QString::fromUtf8(text.data(), qsizetype(text.size())), written))
        return written;
#endif
    return WriteBytes(stream, text);
}
