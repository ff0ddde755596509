#pragma once

// The checker's findings as text for people (one line each, in the compilers' shape that editors and CI logs make
// clickable, then a summary) and as JSON for tools. One set of findings, two formats chosen by the caller.

#include "game/checker.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct TFindingCounts
{
    int Errors = 0;
    int Warnings = 0;
    int Notes = 0;
};
TFindingCounts CountFindings(const std::vector<TFinding> &findings);

// "ошибка", "предупреждение", "замечание"; and the stable English words of JSON: "error", "warning", "note".
QString SeverityWord(TSeverity severity);
QString SeverityKey(TSeverity severity);

// The paths the findings are reported against.
struct TCheckedPaths
{
    QString Vehicles;
    QString Handling;
};

// "PATH:LINE: ошибка: TEXT [code]" per finding, then one summary line with the counts; every line ends with "\n".
QString PlainReport(const std::vector<TFinding> &findings, const TCheckedPaths &paths);
// {"findings": [{"file", "line", "severity", "code", "message", "text"}, ...], "errors", "warnings", "notes"}.
QByteArray JsonReport(const std::vector<TFinding> &findings, const TCheckedPaths &paths);
