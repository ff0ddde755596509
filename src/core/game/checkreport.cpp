#include "checkreport.h"

#include "text/codepage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString &PathOf(const TFinding &finding, const TCheckedPaths &paths)
{
    return finding.File == TCheckedFile::Vehicles ? paths.Vehicles : paths.Handling;
}

// The line as the file holds it, without the carriage return of a CR LF break.
QString LineText(const TFinding &finding)
{
    std::string_view text = finding.LineText;
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return QString::fromStdString(Cp1251ToUtf8(text));
}

} // namespace

TFindingCounts CountFindings(const std::vector<TFinding> &findings)
{
    TFindingCounts counts;
    for (const TFinding &finding : findings) {
        switch (CatalogueEntry(finding.Check).Severity) {
        case TSeverity::Error:
            ++counts.Errors;
            break;
        case TSeverity::Warning:
            ++counts.Warnings;
            break;
        case TSeverity::Note:
            ++counts.Notes;
            break;
        }
    }
    return counts;
}

QString SeverityWord(TSeverity severity)
{
    switch (severity) {
    case TSeverity::Error:
        return QStringLiteral("ошибка");
    case TSeverity::Warning:
        return QStringLiteral("предупреждение");
    case TSeverity::Note:
        break;
    }
    return QStringLiteral("замечание");
}

QString SeverityKey(TSeverity severity)
{
    switch (severity) {
    case TSeverity::Error:
        return QStringLiteral("error");
    case TSeverity::Warning:
        return QStringLiteral("warning");
    case TSeverity::Note:
        break;
    }
    return QStringLiteral("note");
}

QString PlainReport(const std::vector<TFinding> &findings, const TCheckedPaths &paths)
{
    QString text;
    for (const TFinding &finding : findings) {
        const TCatalogueEntry &entry = CatalogueEntry(finding.Check);
        text += QStringLiteral("%1:%2: %3: %4 [%5]\n")
                    .arg(PathOf(finding, paths))
                    .arg(finding.Line)
                    .arg(SeverityWord(entry.Severity), QString::fromStdString(FindingMessage(finding)),
                         QString::fromUtf8(entry.Code.data(), qsizetype(entry.Code.size())));
    }
    const TFindingCounts counts = CountFindings(findings);
    text += QStringLiteral("Ошибок: %1, предупреждений: %2, замечаний: %3\n")
                .arg(counts.Errors)
                .arg(counts.Warnings)
                .arg(counts.Notes);
    return text;
}

QByteArray JsonReport(const std::vector<TFinding> &findings, const TCheckedPaths &paths)
{
    QJsonArray list;
    for (const TFinding &finding : findings) {
        const TCatalogueEntry &entry = CatalogueEntry(finding.Check);
        list.append(QJsonObject{
            {"file", PathOf(finding, paths)},
            {"line", finding.Line},
            {"severity", SeverityKey(entry.Severity)},
            {"code", QString::fromUtf8(entry.Code.data(), qsizetype(entry.Code.size()))},
            {"message", QString::fromStdString(FindingMessage(finding))},
            {"text", LineText(finding)},
        });
    }
    const TFindingCounts counts = CountFindings(findings);
    const QJsonObject report{
        {"findings", list},
        {"errors", counts.Errors},
        {"warnings", counts.Warnings},
        {"notes", counts.Notes},
    };
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}
