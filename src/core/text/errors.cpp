#include "errors.h"

#include "text/codepage.h"

TarrowbyError::TarrowbyError(const std::string &message)
    : std::runtime_error(message)
{
}

TarrowbyError ListIndexError(long long index)
{
    return TarrowbyError("Индекс списка вне границ (" + std::to_string(index) + ")");
}

TarrowbyError ConvertError(const std::string &text)
{
    return TarrowbyError("'" + Cp1251ToUtf8(text) + "' неверное целочисленное значение");
}

TarrowbyError OpenError(const std::string &path, const std::string &reason)
{
    return TarrowbyError("Невозможно открыть файл \"" + path + "\". " + reason);
}

TarrowbyError CreateError(const std::string &path, const std::string &reason)
{
    return TarrowbyError("Невозможно создать файл \"" + path + "\". " + reason);
}

TarrowbyError WriteError() { return TarrowbyError("Ошибка при записи потока"); }
