#pragma once

// Small helpers the core tests share.

#include "text/errors.h"
#include "text/records.h"

#include <QString>
#include <QStringList>

#include <string>

// The message of the error f raises; empty when it raises none.
template <typename F> QString ErrorOf(F &&f)
{
    try {
        f();
    } catch (const TarrowbyError &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Bytes shown one character per byte, so that comparisons print readably.
inline QString Q(const std::string &s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

inline QStringList Texts(const TStringList &list)
{
    QStringList out;
    for (const std::string &line : list.Lines())
        out << Q(line);
    return out;
}
