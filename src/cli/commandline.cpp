#include "commandline.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstring>

namespace {

struct TWords
{
    const char *Source;
    const char *Russian;
};

// Qt's texts, as its parser passes them to tr(), and ours.
constexpr TWords kParserWords[] = {
    {"Usage: %1", "Запуск: %1"},
    {"[options]", "[параметры]"},
    {"Options:", "Параметры:"},
    {"Arguments:", "Аргументы:"},
    {"Unknown option '%1'.", "неизвестный параметр «%1»"},
    {"Unknown options: %1.", "неизвестные параметры: %1"},
    {"Missing value after '%1'.", "у параметра «%1» нет значения"},
    {"Unexpected value after '%1'.", "параметр «%1» пишется без значения"},
};

} // namespace

QString TCommandLineWords::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText || std::strcmp(context, "QCommandLineParser") != 0)
        return QString();
    for (const TWords &words : kParserWords) {
        if (std::strcmp(words.Source, sourceText) == 0)
            return QString::fromUtf8(words.Russian);
    }
    return QString();
}

bool TCommandLineWords::isEmpty() const { return false; }

QString CommandLineError(const QCommandLineParser &parser, const QStringList &arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return parser.errorText();
    // A letter came with one dash ("-x", or one of "-xyz"); a word with two, unless it was typed with one.
    const QString name = unknown.constFirst();
    const QString single = QLatin1Char('-') + name;
    const bool oneDash = name.size() == 1 || std::any_of(arguments.begin(), arguments.end(), [&](const QString &arg) {
                             return arg == single || arg.startsWith(single + QLatin1Char('='));
                         });
    return QString::fromUtf8("неизвестный параметр «%1»").arg(oneDash ? single : QLatin1Char('-') + single);
}
