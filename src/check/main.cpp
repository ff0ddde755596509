// tarrowby-check: checks vehicles.ide and handling.cfg as the game reads them. The command line only picks the
// files and the format; the reading and the findings are the core's.

#include "console.h"
#include "game/checker.h"
#include "game/checkreport.h"
#include "text/errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// Exit status: 0 with no error (warnings and notes allowed), 1 with an error, 2 when the check could not run.
constexpr int kClean = 0;
constexpr int kErrorsFound = 1;
constexpr int kCannotCheck = 2;

struct Failure
{
    QString Message;
};

QByteArray ReadFile(const QString &path)
{
    const auto fail = [&](const QString &reason) {
        return Failure{QString::fromStdString(
            OpenError(QDir::toNativeSeparators(path).toStdString(), reason.toStdString()).what())};
    };
    if (QFileInfo(path).isDir())
        throw fail(QStringLiteral("Это папка, а не файл"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fail(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw fail(file.errorString());
    return bytes;
}

int Run(QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Проверяет vehicles.ide и handling.cfg так, как их читает игра, и сообщает, что игра прочтёт "
                       "не так или на чём упадёт.\n"
                       "Код выхода: 0 — ошибок нет (предупреждения и замечания возможны), 1 — есть ошибки, 2 — "
                       "файл не прочитать или неверная командная строка."));
    parser.addPositionalArgument(QStringLiteral("папка_игры"),
                                 QStringLiteral("Папка игры: проверяются data/vehicles.ide и data/handling.cfg."),
                                 QStringLiteral("[папка_игры]"));
    const QCommandLineOption vehiclesOption(
        QStringLiteral("vehicles"), QStringLiteral("Проверить этот файл vehicles.ide."), QStringLiteral("файл"));
    const QCommandLineOption handlingOption(
        QStringLiteral("handling"), QStringLiteral("Проверить этот файл handling.cfg."), QStringLiteral("файл"));
    const QCommandLineOption adjustedOption(
        QStringLiteral("adjusted-limits"),
        QStringLiteral("Игра с расширителем лимитов: не проверять диапазон ID, 210 имён handling и места особых "
                       "данных; имена handling сверять со строками машин самого handling.cfg."));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Вывести находки в JSON."));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Показать эту справку."));
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Показать версию."));
    parser.addOptions({vehiclesOption, handlingOption, adjustedOption, jsonOption, helpOption, versionOption});

    const auto usageError = [&](const QString &message) {
        WriteText(stderr, QStringLiteral("tarrowby-check: %1\nСправка: tarrowby-check --help\n").arg(message));
        return kCannotCheck;
    };
    if (!parser.parse(app.arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        WriteText(stdout, parser.helpText());
        return kClean;
    }
    if (parser.isSet(versionOption)) {
        WriteText(stdout, QStringLiteral("tarrowby-check %1\n").arg(QStringLiteral(TARROWBY_VERSION)));
        return kClean;
    }

    const QStringList folders = parser.positionalArguments();
    const bool filesGiven = parser.isSet(vehiclesOption) || parser.isSet(handlingOption);
    if (folders.size() > 1)
        return usageError(QStringLiteral("укажите одну папку игры"));
    if (folders.isEmpty() && !filesGiven)
        return usageError(QStringLiteral("укажите папку игры или файлы (--vehicles, --handling)"));
    if (!folders.isEmpty() && filesGiven)
        return usageError(QStringLiteral("укажите либо папку игры, либо файлы (--vehicles, --handling)"));

    TCheckedPaths paths;
    if (!folders.isEmpty()) {
        const QString folder = folders.front();
        if (!QFileInfo(folder).isDir()) {
            WriteText(
                stderr,
                QStringLiteral("tarrowby-check: папка игры «%1» не найдена\n").arg(QDir::toNativeSeparators(folder)));
            return kCannotCheck;
        }
        paths.Vehicles = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("data/vehicles.ide")));
        paths.Handling = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("data/handling.cfg")));
    } else {
        paths.Vehicles = parser.value(vehiclesOption);
        paths.Handling = parser.value(handlingOption);
    }

    QByteArray vehicles;
    QByteArray handling;
    try {
        if (!paths.Vehicles.isEmpty())
            vehicles = ReadFile(paths.Vehicles);
        if (!paths.Handling.isEmpty())
            handling = ReadFile(paths.Handling);
    } catch (const Failure &failure) {
        WriteText(stderr, QStringLiteral("tarrowby-check: %1\n").arg(failure.Message));
        return kCannotCheck;
    }

    TCheckOptions options;
    options.AdjustedLimits = parser.isSet(adjustedOption);
    const auto given = [](const QString &path, const QByteArray &bytes) -> std::optional<std::string_view> {
        if (path.isEmpty())
            return std::nullopt;
        return std::string_view(bytes.constData(), size_t(bytes.size()));
    };
    const std::vector<TFinding> findings =
        CheckGameFiles(given(paths.Vehicles, vehicles), given(paths.Handling, handling), options);

    if (parser.isSet(jsonOption))
        WriteText(stdout, QString::fromUtf8(JsonReport(findings, paths)));
    else
        WriteText(stdout, PlainReport(findings, paths));
    return CountFindings(findings).Errors > 0 ? kErrorsFound : kClean;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarrowby-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARROWBY_VERSION));
    return Run(app);
}
