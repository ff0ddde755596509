#include "checkreport.h"

#include "game/plural.h"
#include "text/codepage.h"

#include <array>
#include <charconv>

namespace {

// The report is handed on once this much of it is held back.
constexpr size_t kChunk = 64 * 1024;

std::string_view SeverityWordUtf8(TSeverity severity)
{
    switch (severity) {
    case TSeverity::Error:
        return "ошибка";
    case TSeverity::Warning:
        return "предупреждение";
    case TSeverity::Note:
        break;
    }
    return "замечание";
}

std::string_view SeverityKeyUtf8(TSeverity severity)
{
    switch (severity) {
    case TSeverity::Error:
        return "error";
    case TSeverity::Warning:
        return "warning";
    case TSeverity::Note:
        break;
    }
    return "note";
}

template <class Out> void AppendNumber(Out &out, int64_t n)
{
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), n);
    out += std::string_view(digits, size_t(result.ptr - digits));
}

// The line as the file holds it, without the carriage return of a CR LF break, in UTF-8.
void AppendLineUtf8(std::string &out, const TFinding &finding)
{
    std::string_view text = finding.LineText;
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    AppendCp1251ToUtf8(out, text);
}

// The bytes that need an escape: in JSON strings (1), in GitHub workflow commands' messages (2) and properties (4).
constexpr std::array<uint8_t, 256> kEscapes = [] {
    std::array<uint8_t, 256> escapes{};
    for (int c = 0; c < 0x20; ++c)
        escapes[size_t(c)] |= 1;
    escapes['"'] |= 1;
    escapes['\\'] |= 1;
    for (const char c : {'%', '\r', '\n'})
        escapes[static_cast<unsigned char>(c)] |= 2 | 4;
    for (const char c : {':', ','})
        escapes[static_cast<unsigned char>(c)] |= 4;
    return escapes;
}();

// Copies the runs between the bytes that need an escape whole, and escapes those.
template <class Out, class Escape> void AppendEscaped(Out &out, std::string_view text, uint8_t kind, Escape escape)
{
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!(kEscapes[static_cast<unsigned char>(text[i])] & kind))
            continue;
        out += text.substr(from, i - from);
        escape(out, text[i]);
        from = i + 1;
    }
    out += text.substr(from);
}

template <class Out> void AppendJsonString(Out &out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    AppendEscaped(out, text, 1, [](Out &o, char c) {
        switch (c) {
        case '"':
            o += "\\\"";
            break;
        case '\\':
            o += "\\\\";
            break;
        case '\n':
            o += "\\n";
            break;
        case '\r':
            o += "\\r";
            break;
        case '\t':
            o += "\\t";
            break;
        default:
            o += "\\u00";
            o += kHex[(c >> 4) & 0xF];
            o += kHex[c & 0xF];
        }
    });
    out += '"';
}

// The escapes of GitHub Actions workflow commands: in the message %, CR and LF; in a property also : and ,.
template <class Out> void AppendGithub(Out &out, std::string_view text, bool property)
{
    AppendEscaped(out, text, property ? 4 : 2, [](Out &o, char c) {
        o += '%';
        o += "0123456789ABCDEF"[(c >> 4) & 0xF];
        o += "0123456789ABCDEF"[c & 0xF];
    });
}

template <class Out> void AppendSummary(Out &out, const TFindingCounts &counts)
{
    out += "Ошибок: ";
    AppendNumber(out, counts.Errors);
    out += ", предупреждений: ";
    AppendNumber(out, counts.Warnings);
    out += ", замечаний: ";
    AppendNumber(out, counts.Notes);
    out += '\n';
}

} // namespace

std::vector<std::string> SummaryRemarks(int fromFixedTables, const TCheckedPaths &paths, const TCheckOptions &options)
{
    std::vector<std::string> remarks;
    if (options.AdjustedLimits) {
        remarks.emplace_back("Проверено как для игры с расширителем лимитов.");
    } else if (fromFixedTables > 0) {
        // Said once here rather than in every such finding: a file made for a limit adjuster has hundreds.
        remarks.push_back(CountOf(fromFixedTables, "находка", "находки", "находок") + " " +
                          std::string(PluralForm(fromFixedTables, "зависит", "зависят", "зависят")) +
                          " от таблиц оригинальной игры (ID 400–611, 210 имён handling, слоты особых данных); если в "
                          "игре стоит расширитель лимитов, запустите проверку с --adjusted-limits.");
    }
    if (paths.Vehicles.isEmpty() != paths.Handling.isEmpty()) {
        const bool vehicles = !paths.Vehicles.isEmpty();
        remarks.push_back(std::string("Проверен только ") + (vehicles ? "vehicles.ide" : "handling.cfg") + ": без " +
                          (vehicles ? "handling.cfg" : "vehicles.ide") +
                          " не проверено, есть ли у каждой машины её строка машины и особые данные.");
    }
    return remarks;
}

void TFindingCounts::Add(const TFinding &finding)
{
    switch (CatalogueEntry(finding.Check).Severity) {
    case TSeverity::Error:
        ++Errors;
        break;
    case TSeverity::Warning:
        ++Warnings;
        break;
    case TSeverity::Note:
        ++Notes;
        break;
    }
}

TFindingCounts CountFindings(const std::vector<TFinding> &findings)
{
    TFindingCounts counts;
    for (const TFinding &finding : findings)
        counts.Add(finding);
    return counts;
}

QString SeverityWord(TSeverity severity)
{
    const std::string_view word = SeverityWordUtf8(severity);
    return QString::fromUtf8(word.data(), qsizetype(word.size()));
}

QString SeverityKey(TSeverity severity)
{
    const std::string_view key = SeverityKeyUtf8(severity);
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

std::string_view KindKey(TLineKind kind)
{
    switch (kind) {
    case TLineKind::Vehicle:
        return "vehicle";
    case TLineKind::Car:
        return "car";
    case TLineKind::Bike:
        return "bike";
    case TLineKind::Flying:
        return "flying";
    case TLineKind::Boat:
        return "boat";
    case TLineKind::AnimGroup:
        return "anim-group";
    case TLineKind::Other:
        break;
    }
    return "other";
}

TReportWriter::TReportWriter(TReportFormat format, const TCheckedPaths &paths, TWrite write,
                             const TCheckOptions &options)
    : m_format(format)
    , m_paths(paths)
    , m_options(options)
    , m_vehiclesPath(paths.Vehicles.toStdString())
    , m_handlingPath(paths.Handling.toStdString())
    , m_write(std::move(write))
{
    m_buffer.reserve(kChunk + 4096);
    for (const TCatalogueEntry &entry : Catalogue()) {
        std::vector<PlainPiece> &plain = m_plain[size_t(entry.Check)];
        for (const TMessagePiece &piece : MessagePieces(entry.Check))
            plain.push_back({std::string(piece.Text), piece.Word});
        plain.front().Text.insert(0, std::string(": ").append(SeverityWordUtf8(entry.Severity)).append(": "));
        plain.back().Text.append(" [").append(entry.Code).append("]\n");
    }
    if (m_format == TReportFormat::Json)
        m_buffer += "{\n    \"findings\": [";
}

void TReportWriter::Add(const TFinding &finding)
{
    m_counts.Add(finding);
    m_fromFixedTables += FromFixedTables(finding.Check);
    const TCatalogueEntry &entry = CatalogueEntry(finding.Check);
    const std::string &path = finding.File == TCheckedFile::Vehicles ? m_vehiclesPath : m_handlingPath;
    TTextBuffer &out = m_buffer;
    switch (m_format) {
    case TReportFormat::Plain:
        // A line's findings come together.
        if (finding.Line != m_headLine || finding.File != m_headFile) {
            m_head = path;
            m_head += ':';
            AppendNumber(m_head, finding.Line);
            m_headFile = finding.File;
            m_headLine = finding.Line;
        }
        out += m_head;
        for (const PlainPiece &piece : m_plain[size_t(finding.Check)]) {
            out += piece.Text;
            if (piece.Word >= 0 && size_t(piece.Word) < finding.Words.size())
                out += finding.Words[size_t(piece.Word)];
        }
        break;
    case TReportFormat::Json: {
        out += m_any ? ",\n        {\n" : "\n        {\n";
        const auto key = [&](std::string_view name) {
            out += "            \"";
            out += name;
            out += "\": ";
        };
        key("file");
        AppendJsonString(out, path);
        out += ",\n";
        key("line");
        AppendNumber(out, finding.Line);
        out += ",\n";
        key("severity");
        AppendJsonString(out, SeverityKeyUtf8(entry.Severity));
        out += ",\n";
        key("code");
        AppendJsonString(out, entry.Code);
        out += ",\n";
        key("message");
        m_scratch.clear();
        AppendFindingMessage(m_scratch, finding);
        AppendJsonString(out, m_scratch);
        out += ",\n";
        key("text");
        m_scratch.clear();
        AppendLineUtf8(m_scratch, finding);
        AppendJsonString(out, m_scratch);
        out += ",\n";
        key("kind");
        AppendJsonString(out, KindKey(finding.Kind));
        if (finding.HasId) {
            out += ",\n";
            key("id");
            AppendNumber(out, finding.Id);
        }
        if (!finding.Name.empty()) {
            out += ",\n";
            key("name");
            AppendJsonString(out, finding.Name);
        }
        out += "\n        }";
        break;
    }
    case TReportFormat::Github: {
        out += "::";
        out += entry.Severity == TSeverity::Error     ? "error"
               : entry.Severity == TSeverity::Warning ? "warning"
                                                      : "notice";
        out += " file=";
        AppendGithub(out, path, true);
        out += ",line=";
        AppendNumber(out, finding.Line);
        out += ",title=";
        AppendGithub(out, entry.Code, true);
        out += "::";
        m_scratch.clear();
        AppendFindingMessage(m_scratch, finding);
        AppendGithub(out, m_scratch, false);
        out += '\n';
        break;
    }
    }
    m_any = true;
    Flush(false);
}

void TReportWriter::Finish()
{
    const std::vector<std::string> remarks = SummaryRemarks(m_fromFixedTables, m_paths, m_options);
    if (m_format == TReportFormat::Json) {
        m_buffer += m_any ? "\n    ],\n" : "],\n";
        m_buffer += "    \"errors\": ";
        AppendNumber(m_buffer, m_counts.Errors);
        m_buffer += ",\n    \"warnings\": ";
        AppendNumber(m_buffer, m_counts.Warnings);
        m_buffer += ",\n    \"notes\": ";
        AppendNumber(m_buffer, m_counts.Notes);
        m_buffer += ",\n    \"remarks\": [";
        for (size_t i = 0; i < remarks.size(); ++i) {
            m_buffer += i == 0 ? "\n        " : ",\n        ";
            AppendJsonString(m_buffer, remarks[i]);
        }
        m_buffer += remarks.empty() ? "]\n}\n" : "\n    ]\n}\n";
    } else {
        for (const std::string &remark : remarks) {
            m_buffer += remark;
            m_buffer += '\n';
        }
        AppendSummary(m_buffer, m_counts);
    }
    Flush(true);
}

void TReportWriter::Flush(bool always)
{
    if (m_buffer.empty() || (!always && m_buffer.size() < kChunk))
        return;
    // JSON holds its open line back until the next finding or the end, so that every piece ends a line.
    if (m_format == TReportFormat::Json && !always) {
        const size_t cut = m_buffer.View().rfind('\n') + 1;
        m_write(m_buffer.View().substr(0, cut));
        m_buffer.EraseFront(cut);
        return;
    }
    m_write(m_buffer.View());
    m_buffer.clear();
}

std::string Report(TReportFormat format, const std::vector<TFinding> &findings, const TCheckedPaths &paths,
                   const TCheckOptions &options)
{
    std::string text;
    TReportWriter writer(
        format, paths, [&](std::string_view piece) { text += piece; }, options);
    for (const TFinding &finding : findings)
        writer.Add(finding);
    writer.Finish();
    return text;
}

QString PlainReport(const std::vector<TFinding> &findings, const TCheckedPaths &paths)
{
    return QString::fromStdString(Report(TReportFormat::Plain, findings, paths));
}

QByteArray JsonReport(const std::vector<TFinding> &findings, const TCheckedPaths &paths)
{
    return QByteArray::fromStdString(Report(TReportFormat::Json, findings, paths));
}
