#pragma once

// The checker's findings as a report: text for people (one line each, in the compilers' shape that editors and CI
// logs make clickable, then a summary), JSON for tools, or GitHub Actions workflow commands (one annotation each).
// The writer takes the findings one at a time as the check makes them and hands its text on in whole lines, so a
// report of any length needs no more memory than one finding.

#include "game/checker.h"
#include "text/textbuffer.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TFindingCounts
{
    int Errors = 0;
    int Warnings = 0;
    int Notes = 0;
    void Add(const TFinding &finding);
};
TFindingCounts CountFindings(const std::vector<TFinding> &findings);

// "ошибка", "предупреждение", "замечание"; and the stable English words of JSON: "error", "warning", "note".
QString SeverityWord(TSeverity severity);
QString SeverityKey(TSeverity severity);
// The stable English word of a line's kind in JSON: "vehicle", "car", "bike", "flying", "boat", "anim-group",
// "other".
std::string_view KindKey(TLineKind kind);

// The paths the findings are reported against; an empty path: that file was not given and not checked.
struct TCheckedPaths
{
    QString Vehicles;
    QString Handling;
};

// The summary's remarks, in UTF-8, each a sentence: a check made as for a limit adjuster; how many findings come
// from the unmodified game's fixed tables, with the option that leaves them out; a file checked without the other.
std::vector<std::string> SummaryRemarks(int fromFixedTables, const TCheckedPaths &paths, const TCheckOptions &options);

enum class TReportFormat {
    // "PATH:LINE: ошибка: TEXT [code]" per finding, then the summary: its remarks, a line each, and one line with
    // the counts.
    Plain,
    // {"findings": [{"file", "line", "severity", "code", "message", "text", "kind", "id", "name"}, ...],
    //  "errors", "warnings", "notes", "remarks": [...]}; "id" only for a vehicle record whose ID the game reads,
    // "name" only where the line has an entry.
    Json,
    // "::error file=PATH,line=LINE,title=CODE::TEXT" per finding (::warning, ::notice), then the summary as in
    // Plain.
    Github,
};

class TReportWriter
{
public:
    // Receives the report in pieces of whole lines, UTF-8; every line ends with "\n".
    using TWrite = std::function<void(std::string_view)>;

    // options: how the files were checked, for the summary's remarks.
    TReportWriter(TReportFormat format, const TCheckedPaths &paths, TWrite write, const TCheckOptions &options = {});
    void Add(const TFinding &finding);
    // Writes the summary and whatever is still held back; call once, after the last finding.
    void Finish();
    const TFindingCounts &Counts() const { return m_counts; }

private:
    void Flush(bool always);

    TReportFormat m_format;
    TCheckedPaths m_paths;
    TCheckOptions m_options;
    int m_fromFixedTables = 0;
    std::string m_vehiclesPath;
    std::string m_handlingPath;
    // A plain line in pieces made once: for each check its explanation's pieces, the first with the severity
    // before it and the last with the code after it; and the line's head ("path:line") until the line changes.
    struct PlainPiece
    {
        std::string Text;
        int Word = -1;
    };
    std::array<std::vector<PlainPiece>, kCheckCount> m_plain;
    std::string m_head;
    TCheckedFile m_headFile = TCheckedFile::Vehicles;
    int m_headLine = -1;
    TWrite m_write;
    TTextBuffer m_buffer;
    std::string m_scratch;
    TFindingCounts m_counts;
    bool m_any = false;
};

// A whole report of collected findings at once.
std::string Report(TReportFormat format, const std::vector<TFinding> &findings, const TCheckedPaths &paths,
                   const TCheckOptions &options = {});
QString PlainReport(const std::vector<TFinding> &findings, const TCheckedPaths &paths);
QByteArray JsonReport(const std::vector<TFinding> &findings, const TCheckedPaths &paths);
