// Renders the game-directory dialog and every page of the editor window to PNG files in the folder given as the
// first argument, over a scratch game folder of made-up data. A second argument enlarges them by that factor.

#include "startup.h"
#include "tsadirform.h"
#include "tvehedform.h"
#include "uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>

namespace {

const QByteArray kHandling = "; made-up handling entries for the screenshots\r\n"
                             "ARROW 1500.0 4000.0 2.0 0.0 0.0 -0.2 75 0.85 0.8 0.5 5 200.0 28.0 20.0 R P 8.0 0.5 0 "
                             "35.0 1.0 0.1 0.0 0.3 -0.15 0.5 0.0 0.2 0.5 25000 40002004 10400000 1 1 0\r\n"
                             "BREAM 1700.0 4500.0 2.2 0.0 0.1 -0.1 70 0.8 0.8 0.5 4 170.0 22.0 10.0 4 D 6.0 0.5 1 "
                             "30.0 1.2 0.1 0.0 0.3 -0.2 0.5 0.3 0.2 0.6 30000 20 1 0 3 1\r\n";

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

    TGameFolder game;
    game.Write(game.Path() + "/data/handling.cfg", kHandling);

    bool ok = true;
    // The dialog as it first shows, with a folder typed in.
    StartUp();
    TypeText(Child<QWidget>(DirForm(), "DirectoryEdit"), game.Path());
    ok = Save(DirForm(), out + "/dialog.png") && ok;
    QTest::mouseClick(Child<QWidget>(DirForm(), "OKButton"), Qt::LeftButton);

    TVehEdForm *editor = VehEdForm();
    QTextStream(stdout) << "font standing in: " << QFontInfo(editor->font()).family() << '\n';
    auto *vehicles = Child<QComboBox>(editor, "VehicleBox");
    QTest::keyClick(vehicles, Qt::Key_Down);
    auto *pages = Child<QTabWidget>(editor, "PageControl1");
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        ok = Save(editor, out + QStringLiteral("/editor-%1-%2.png").arg(i + 1).arg(pages->widget(i)->objectName())) &&
             ok;
    }
    return ok ? 0 : 1;
}
