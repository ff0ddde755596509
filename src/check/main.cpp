// tarrowby-check: checks vehicles.ide and handling.cfg as the game reads them. The command line only picks the
// files, the format and where the report goes; the reading, the findings and the report's text are the core's.

#include "commandline.h"
#include "console.h"
#include "game/checker.h"
#include "game/checkreport.h"
#include "text/errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    // One read of the size the file has, then whatever it grew by meanwhile: readAll grows its buffer piece by
    // piece, which costs a large file a copy and twice the memory.
    QByteArray bytes(file.size(), Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            throw fail(file.errorString());
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    bytes += file.readAll();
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
        QStringLiteral("Игра с расширителем лимитов: не проверять диапазон ID, 210 имён handling и слоты особых "
                       "данных; имена handling сверять со строками машин самого handling.cfg."));
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        QStringLiteral("Формат отчёта: plain — строка на находку и итог (по умолчанию), json — JSON для программ, "
                       "github — аннотации GitHub Actions (::error, ::warning, ::notice), строка на находку."),
        QStringLiteral("формат"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("То же, что --format json."));
    const QCommandLineOption outputOption(
        QStringLiteral("output"),
        QStringLiteral("Записать отчёт в этот файл в UTF-8 (в PowerShell вместо «>», который перекодирует вывод). "
                       "Файл заменяется целиком, только когда отчёт записан полностью."),
        QStringLiteral("файл"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Показать эту справку."));
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Показать версию."));
    parser.addOptions({vehiclesOption, handlingOption, adjustedOption, formatOption, jsonOption, outputOption,
                       helpOption, versionOption});

    const auto usageError = [&](const QString &message) {
        WriteText(stderr, QStringLiteral("tarrowby-check: %1\nСправка: tarrowby-check --help\n").arg(message));
        return kCannotCheck;
    };
    if (!parser.parse(app.arguments()))
        return usageError(CommandLineError(parser, app.arguments()));
    if (parser.isSet(helpOption)) {
        WriteText(stdout, parser.helpText());
        return kClean;
    }
    if (parser.isSet(versionOption)) {
        WriteText(stdout, QStringLiteral("tarrowby-check %1\n").arg(QStringLiteral(TARROWBY_VERSION)));
        return kClean;
    }

    TReportFormat format = TReportFormat::Plain;
    if (parser.isSet(formatOption)) {
        const QString name = parser.value(formatOption);
        if (name == QLatin1String("json"))
            format = TReportFormat::Json;
        else if (name == QLatin1String("github"))
            format = TReportFormat::Github;
        else if (name != QLatin1String("plain"))
            return usageError(QStringLiteral("неизвестный формат «%1»: есть plain, json и github").arg(name));
        if (parser.isSet(jsonOption) && format != TReportFormat::Json)
            return usageError(QStringLiteral("--json и --format %1 вместе не бывают").arg(name));
    } else if (parser.isSet(jsonOption)) {
        format = TReportFormat::Json;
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

    // The report file is opened before the check, so that a path it cannot take stops the run at once, and it
    // replaces the old file only once the report is whole.
    std::optional<QSaveFile> output;
    const auto cannotWrite = [&](const QString &reason) {
        WriteText(stderr, QStringLiteral("tarrowby-check: не удаётся записать отчёт в «%1»: %2\n")
                              .arg(QDir::toNativeSeparators(parser.value(outputOption)), reason));
        return kCannotCheck;
    };
    if (parser.isSet(outputOption)) {
        const QString target = parser.value(outputOption);
        const QFileInfo info(target);
        for (const QString &checked : {paths.Vehicles, paths.Handling}) {
            if (!checked.isEmpty() && info.exists() &&
                info.canonicalFilePath() == QFileInfo(checked).canonicalFilePath())
                return cannotWrite(QStringLiteral("это проверяемый файл"));
        }
        if (info.isDir())
            return cannotWrite(QStringLiteral("это папка, а не файл"));
        output.emplace(target);
        if (!output->open(QIODevice::WriteOnly))
            return cannotWrite(output->errorString());
    }

    TCheckOptions options;
    options.AdjustedLimits = parser.isSet(adjustedOption);
    bool written = true;
    TReportWriter writer(
        format, paths,
        [&](std::string_view piece) {
            if (!written)
                return;
            if (output)
                written = output->write(piece.data(), qint64(piece.size())) == qint64(piece.size());
            else
                written = WriteUtf8(stdout, piece);
        },
        options);

    const auto given = [](const QString &path, const QByteArray &bytes) -> std::optional<std::string_view> {
        if (path.isEmpty())
            return std::nullopt;
        return std::string_view(bytes.constData(), size_t(bytes.size()));
    };
    CheckGameFiles(given(paths.Vehicles, vehicles), given(paths.Handling, handling), options,
                   [&](const TFinding &finding) { writer.Add(finding); });
    writer.Finish();

    if (output) {
        if (!written)
            return cannotWrite(output->errorString());
        if (!output->commit())
            return cannotWrite(output->errorString());
    } else if (!written) {
        WriteText(stderr, QStringLiteral("tarrowby-check: отчёт не удалось вывести целиком\n"));
        return kCannotCheck;
    }
    return writer.Counts().Errors > 0 ? kErrorsFound : kClean;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarrowby-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARROWBY_VERSION));
    TCommandLineWords words;
    QCoreApplication::installTranslator(&words);
    return Run(app);
}
