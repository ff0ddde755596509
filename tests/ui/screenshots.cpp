// Renders the game-directory dialog and every page of the editor window to PNG files in the folder given as the
// first argument, over a scratch copy of the demo game folder. A second argument enlarges them by that factor.
// The copy always lies at the same path, which the pictures show, so that the same sources give the same pictures.

#include "startup.h"
#include "tsadirform.h"
#include "tvehedform.h"
#include "uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>

namespace {

// The demo folder copied to a fixed scratch path; empty when the copy failed.
QString CopyDemo()
{
    const QString game = QDir::tempPath() + "/tarrowby-screenshots";
    QDir(game).removeRecursively();
    if (!QDir().mkpath(game + "/data"))
        return {};
    for (const char *name : {"/data/vehicles.ide", "/data/handling.cfg"}) {
        if (!QFile::copy(QStringLiteral(TARROWBY_DEMO_DIR) + name, game + name))
            return {};
    }
    return QDir::toNativeSeparators(game);
}

// The name on the first line of the game folder's handling table that starts with the marker.
QString FirstSpecialName(const QString &game, char marker)
{
    QFile file(game + "/data/handling.cfg");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith(marker))
            return QString::fromLatin1(line.mid(1).simplified().split(' ').value(0));
    }
    return {};
}

int g_scale = 1;

bool Save(QWidget *widget, const QString &path)
{
    QPixmap shot = widget->grab();
    if (g_scale > 1)
        shot = shot.scaled(shot.size() * g_scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const bool saved = shot.save(path);
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << '\n';
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    // An optional second argument enlarges the pictures, pixel for pixel, for a close look.
    if (argc > 2)
        g_scale = std::max(1, QString::fromLocal8Bit(argv[2]).toInt());

    const QString game = CopyDemo();
    if (game.isEmpty()) {
        QTextStream(stderr) << "cannot copy the demo folder\n";
        return 1;
    }
    TErrorBoxes boxes;

    bool ok = true;
    // The dialog as it first shows, with the folder typed in.
    StartUp();
    TypeText(Child<QWidget>(DirForm(), "DirectoryEdit"), game);
    ok = Save(DirForm(), out + "/dialog.png") && ok;
    QTest::mouseClick(Child<QWidget>(DirForm(), "OKButton"), Qt::LeftButton);

    // Vehicle 400 on the General page, and its handling entry, the first of the demo table, on the others.
    TVehEdForm *editor = VehEdForm();
    QTextStream(stdout) << "font standing in: " << QFontInfo(editor->font()).family() << '\n';
    auto *pages = Child<QTabWidget>(editor, "PageControl1");
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        // The special data page shows the demo table's first bike: its first entry has no special line.
        if (pages->widget(i)->objectName() == "TabSheet8") {
            auto *list = Child<QComboBox>(editor, "HandlingBox");
            const int bike = list->findText(FirstSpecialName(game, '!'));
            list->setCurrentIndex(bike);
            emit list->activated(bike);
        }
        QApplication::processEvents();
        ok = Save(editor, out + QStringLiteral("/editor-%1-%2.png").arg(i + 1).arg(pages->widget(i)->objectName())) &&
             ok;
    }
    for (const QString &text : boxes.Texts)
        QTextStream(stderr) << "error box: " << text << '\n';
    QDir(game).removeRecursively();
    return ok && boxes.Texts.isEmpty() ? 0 : 1;
}
