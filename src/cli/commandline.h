#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

class QCommandLineParser;

// Qt's command-line parser in the programs' own Russian: the usage line, the headings of its help and its errors,
// worded as the programs word their messages (lower case, the option in «», no full stop). Installed before
// parsing; it answers only for the parser, so that any other translation installed beside it keeps its texts.
class TCommandLineWords : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;
};

// Why parse() refused the arguments, in those words. An unknown option is named as it was typed, with its dashes
// (the parser's own text drops them).
QString CommandLineError(const QCommandLineParser &parser, const QStringList &arguments);
