#include "editorstate.h"

#include "text/errors.h"

#include <QDir>
#include <QFileInfo>

namespace {

#ifdef Q_OS_WIN
constexpr char16_t kSeparator = u'\\';
#else
constexpr char16_t kSeparator = u'/';
#endif

} // namespace

QString DataFilePath(const QString &gameDir, TDataFile file)
{
    const QString sep(QChar{kSeparator});
    switch (file) {
    case TDataFile::Vehicles:
        return gameDir + sep + "data" + sep + "vehicles.ide";
    case TDataFile::Handling:
        return gameDir + sep + "data" + sep + "handling.cfg";
    case TDataFile::None:
        break;
    }
    return gameDir;
}

QString FileNamePart(const QString &path)
{
    qsizetype cut = path.lastIndexOf(QChar{kSeparator});
#ifdef Q_OS_WIN
    cut = std::max(cut, path.lastIndexOf(u':'));
#endif
    return path.mid(cut + 1);
}

TGameFolderCheck CheckGameFolder(const QString &typed)
{
    if (typed.isEmpty())
        return {};
    if (QFileInfo(DataFilePath(typed, TDataFile::Vehicles)).isFile())
        return {true, typed};
    const QString sep(QChar{kSeparator});
    if (QFileInfo(typed + sep + "vehicles.ide").isFile()) {
        const QString data = QDir(typed).absolutePath();
        return {true, QDir::toNativeSeparators(QFileInfo(data).absolutePath())};
    }
    return {};
}

QString GameFolderMissing(const QString &typed)
{
    const QString sep(QChar{kSeparator});
    return QString::fromUtf8("В папке «%1» нет файла data%2vehicles.ide. Укажите папку игры: ту, в которой лежит "
                             "папка data.")
        .arg(typed, sep);
}

void SaveDocument(const TEditorState &state, const QString &path)
{
    if (!state.Document || state.Loaded == TDataFile::None || state.LoadedPath != state.CurrentFile)
        throw TarrowbyError("Файл \"" + state.CurrentFile.toStdString() +
                            "\" не загружен, поэтому сохранять нечего. Сохранение отменено");
    state.Document->SaveToFile(path);
}
