#include "foldercheck.h"

#include "text/errors.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <span>
#include <tuple>

namespace {

std::optional<std::string_view> View(const QByteArray &bytes, bool present)
{
    if (!present)
        return std::nullopt;
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// An error as the guard tells one from another when a file gained or lost lines: what it is and what it is about,
// not where it stands.
using TErrorKey = std::tuple<int, int, std::vector<std::string>, std::string, bool, int64_t>;

TErrorKey KeyOf(const TFinding &finding)
{
    return {int(finding.File), int(finding.Check), finding.Words, finding.Name, finding.HasId, finding.Id};
}

bool IsError(const TFinding &finding) { return CatalogueEntry(finding.Check).Severity == TSeverity::Error; }

// Sorted keys, each of which accounts for one finding like it: taking one marks it, rather than erasing it, which
// over the findings of a big file would move the rest of the array at each of them.
class TKnownErrors
{
public:
    explicit TKnownErrors(std::vector<TErrorKey> keys)
        : m_keys(std::move(keys))
        , m_taken(m_keys.size(), 0)
    {
        std::sort(m_keys.begin(), m_keys.end());
    }
    // Whether a key like this one is left, which is then taken.
    bool Take(const TErrorKey &key)
    {
        const auto [first, last] = std::equal_range(m_keys.begin(), m_keys.end(), key);
        if (first == last)
            return false;
        uint32_t &taken = m_taken[size_t(first - m_keys.begin())];
        if (taken == uint32_t(last - first))
            return false;
        ++taken;
        return true;
    }

private:
    std::vector<TErrorKey> m_keys;
    // Per key that starts a run of equal ones, how many of the run are taken.
    std::vector<uint32_t> m_taken;
};

} // namespace

std::vector<TFinding> ErrorsBeyond(std::vector<TFinding> errors, const std::vector<TFinding> &known)
{
    std::vector<TErrorKey> keys;
    keys.reserve(known.size());
    for (const TFinding &finding : known)
        keys.push_back(KeyOf(finding));
    TKnownErrors taken(std::move(keys));
    std::erase_if(errors, [&](const TFinding &finding) { return taken.Take(KeyOf(finding)); });
    return errors;
}

std::string CheckSummary(const TFolderCheck &check, bool upToDate)
{
    // Short enough for the page's two lines; CheckSummaryTip says why.
    std::string summary = "Ошибок: " + std::to_string(check.Errors()) +
                          ", предупреждений: " + std::to_string(check.Warnings()) +
                          ", замечаний: " + std::to_string(check.Notes()) + ".";
    if (check.Adjusted())
        summary += " Проверено как для игры с расширителем лимитов.";
    if (check.RowsCut())
        summary += " В списке не все строки.";
    if (!check.Problem().empty())
        summary += " " + check.Problem();
    if (!upToDate)
        summary += " Это проверка до последних правок, новая уже идёт.";
    return summary;
}

std::string CheckSummaryTip(const TFolderCheck &check)
{
    std::string tip = "Проверены файлы такими, какими их оставит «Сохранить»: загруженный — с несохранёнными правками, "
                      "другой — как он лежит на диске.";
    if (check.Adjusted())
        tip += "\nФайлы уже выходят за таблицы оригинальной игры (ID больше 611 или свои имена handling со строками "
               "машин), значит, в игре стоит расширитель лимитов: диапазон ID, 210 имён handling и слоты особых "
               "данных не проверяются, как с ключом --adjusted-limits.";
    if (check.RowsCut())
        tip += "\nВ списке только первые " + std::to_string(TFolderCheck::kMaxRowsPerSeverity) +
               " ошибок, предупреждений и замечаний каждого рода; полный список выдаёт tarrowby-check.";
    return tip;
}

TFolderCheck::TFolderCheck(TFolderCheckInput input)
    : m_loaded(input.Loaded)
    , m_lines(std::move(input.Lines))
    , m_stamp(m_lines.Stamp())
    , m_vehiclesPath(input.VehiclesPath)
    , m_handlingPath(input.HandlingPath)
{
    const auto read = [this](const QString &path, QByteArray &bytes, bool &present) {
        if (!QFileInfo(path).isFile()) {
            m_problem += "Файла «" + path.toStdString() + "» нет, он не проверен. ";
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_problem += std::string(OpenError(path.toStdString(), file.errorString().toStdString()).what()) + ". ";
            return;
        }
        // Read at its exact size: readAll's growing buffer would hold up to twice a big file.
        bytes.resize(file.size());
        bytes.resize(qsizetype(std::max<qint64>(0, file.read(bytes.data(), bytes.size()))));
        present = true;
    };
    if (m_loaded == TDataFile::Vehicles) {
        m_vehicles = m_lines.Joined();
        m_hasVehicles = true;
    } else {
        read(m_vehiclesPath, m_vehicles, m_hasVehicles);
    }
    if (m_loaded == TDataFile::Handling) {
        m_handling = m_lines.Joined();
        m_hasHandling = true;
    } else {
        read(m_handlingPath, m_handling, m_hasHandling);
    }
    if (!m_problem.empty())
        m_problem.pop_back();

    m_comparison = std::move(input.Comparison);
    if (m_comparison && m_loaded != TDataFile::None)
        m_differences = m_comparison->Differences(m_loaded, m_lines);

    m_context.emplace(View(m_vehicles, m_hasVehicles), View(m_handling, m_hasHandling));
    // A game whose files already go beyond the unmodified game's tables has a limit adjuster: checked as one.
    m_options.AdjustedLimits = m_context->BeyondUnmodifiedTables();
    if (!input.Rows)
        return;
    m_context->Check(m_options, [this](const TFinding &finding) {
        const TCatalogueEntry &entry = CatalogueEntry(finding.Check);
        int &count = entry.Severity == TSeverity::Error     ? m_errors
                     : entry.Severity == TSeverity::Warning ? m_warnings
                                                            : m_notes;
        // A file of a million faulty lines would cost the window gigabytes of rows no one scrolls through.
        if (++count > kMaxRowsPerSeverity) {
            m_rowsCut = true;
            return;
        }
        m_rows.push_back({entry.Severity, finding.File, finding.Line, finding.Kind, finding.HasId, finding.Id,
                          finding.Name, FindingMessage(finding), entry.Code});
    });
}

std::vector<TFinding> TFolderCheck::NewErrors(const TStringList &now) const
{
    if (m_loaded == TDataFile::None)
        return {};
    const TCheckedFile file = m_loaded == TDataFile::Vehicles ? TCheckedFile::Vehicles : TCheckedFile::Handling;
    if (now.Count() == m_lines.Count()) {
        // A line still where the file was read from is the same line; any other is compared by its text. The
        // lines are walked as the views they are: this runs at every Save, over every line of a big file.
        std::vector<TLineChange> changes;
        const std::span<const std::string_view> wasLines = m_lines.Texts();
        const std::span<const std::string_view> isLines = now.Texts();
        for (size_t i = 0; i < isLines.size(); ++i) {
            const std::string_view was = wasLines[i];
            const std::string_view is = isLines[i];
            if ((was.data() == is.data() && was.size() == is.size()) || was == is)
                continue;
            changes.push_back({file, int(i) + 1, was, is});
        }
        return changes.empty() ? std::vector<TFinding>() : m_context->NewErrors(changes, m_options);
    }

    // Lines were added or removed: the whole file is checked again, and an error is new unless one like it, about
    // the same entry, was there before.
    std::vector<TErrorKey> before;
    m_context->Check(m_options, [&](const TFinding &finding) {
        if (IsError(finding))
            before.push_back(KeyOf(finding));
    });
    TKnownErrors known(std::move(before));
    const QByteArray bytes = now.Joined();
    const std::optional<std::string_view> changed(std::string_view(bytes.constData(), size_t(bytes.size())));
    const TCheckContext after(m_loaded == TDataFile::Vehicles ? changed : View(m_vehicles, m_hasVehicles),
                              m_loaded == TDataFile::Handling ? changed : View(m_handling, m_hasHandling));
    std::vector<TFinding> fresh;
    after.Check(m_options, [&](const TFinding &finding) {
        if (!IsError(finding))
            return;
        if (known.Take(KeyOf(finding)))
            return;
        TFinding copy = finding;
        // The line's text lives in the bytes of this call: the finding keeps no view into them.
        copy.LineText = {};
        fresh.push_back(std::move(copy));
    });
    return fresh;
}
