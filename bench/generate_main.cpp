// Writes a generated game folder for measuring whole programs from outside (`/usr/bin/time -v tarrowby-check ...`):
//   tarrowby_generate editor|checked|dense LINES FOLDER
#include "generate.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int lines = args.size() == 4 ? args[2].toInt(&ok) : 0;
    if (!ok || lines <= 0) {
        std::fprintf(stderr, "usage: tarrowby_generate editor|checked|dense LINES FOLDER\n");
        return 2;
    }
    if (args[1] == QLatin1String("editor"))
        GenerateGameFolder(args[3], lines);
    else if (args[1] == QLatin1String("checked"))
        GenerateCheckedGameFolder(args[3], lines);
    else if (args[1] == QLatin1String("dense"))
        GenerateFindingDenseGameFolder(args[3], lines);
    else {
        std::fprintf(stderr, "unknown kind %s\n", qPrintable(args[1]));
        return 2;
    }
    return 0;
}
