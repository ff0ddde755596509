#pragma once

#include <stdexcept>
#include <string>

// The one error type of the program. what() is the message the user sees, in UTF-8; the error box adds the
// final "." where one is due.
class TarrowbyError : public std::runtime_error
{
public:
    explicit TarrowbyError(const std::string &message);
};

// The messages of the program's own failure paths, placeholders filled.
TarrowbyError ListIndexError(long long index);       // "Индекс списка вне границ (%d)"
TarrowbyError ConvertError(const std::string &text); // "'%s' неверное целочисленное значение"
TarrowbyError OpenError(const std::string &path, const std::string &reason); // "Невозможно открыть файл ..."
TarrowbyError CreateError(const std::string &path, const std::string &reason); // "Невозможно создать файл ..."
TarrowbyError WriteError(); // "Ошибка при записи потока"
