// Renders the game-directory dialog and every page of the editor window to PNG files in the folder given as the
// first argument, over a scratch copy of the demo game folder, then the boxes a user meets on the way: the folder
// check's message, the entry's own findings, the Save guard, the check page with findings, the unsaved-changes
// question, a refused save and the find dialog. A second argument enlarges them by that factor. The copy always lies at
// the same path, which the pictures show, so that the same sources give the same pictures.

#include "editor/comparison.h"
#include "errorbox.h"
#include "startup.h"
#include "tsadirform.h"
#include "tvehedform.h"
#include "uitest.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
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

bool Save(QWidget *widget, const QString &path)
{
    // At the display scale the windows were drawn for, pixel for pixel.
    const QPixmap shot = widget->grab();
    const bool saved = shot.save(path);
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << '\n';
    return saved;
}

// Replaces the first occurrence of a text in a file of the scratch copy; false when it is not there.
bool ReplaceInFile(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    const qsizetype at = bytes.indexOf(from);
    if (at < 0)
        return false;
    bytes.replace(at, from.size(), to);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every message box the scenes meet: the one a scene waits for is pictured and closed with the button it names;
// any other is an error of the run, written out and closed.
struct TBoxShots
{
    QString Path;
    QString Button;
    QStringList Unexpected;
    bool Ok = true;

    TBoxShots()
    {
        const auto answer = [this](QMessageBox &box) {
            if (Path.isEmpty()) {
                Unexpected << box.text();
                box.close();
                return;
            }
            Ok = Save(&box, Path) && Ok;
            Path.clear();
            for (QAbstractButton *button : box.buttons()) {
                if (button->text() == Button)
                    QTest::mouseClick(button, Qt::LeftButton);
            }
            if (box.isVisible()) {
                Unexpected << "no button " + Button + " in: " + box.text();
                box.close();
            }
        };
        SetErrorBoxAnswerer(answer);
        SetQuestionAnswerer(answer);
    }
    ~TBoxShots()
    {
        SetErrorBoxAnswerer({});
        SetQuestionAnswerer({});
    }
    // The next box is pictured to path and answered with the button of that text.
    void Next(const QString &path, const QString &button)
    {
        Path = path;
        Button = button;
    }
    // True when the box named by the last Next came.
    bool Came()
    {
        const bool came = Path.isEmpty();
        if (!came)
            Unexpected << "no box for " + Path;
        Path.clear();
        return came;
    }
};

// Waits until the check page's summary tells a finished check of the file as it is now.
bool CheckFinished(TVehEdForm *editor)
{
    auto *summary = Child<QLabel>(editor, "CheckSummary");
    for (int i = 0; i < 200; ++i) {
        const QString text = summary->text();
        if (text.startsWith(QString::fromUtf8("Ошибок")) && !text.contains(QString::fromUtf8("новая уже идёт")))
            return true;
        QTest::qWait(50);
    }
    return false;
}

// Picks the entry at an index of a list as a user's pick in the open list does.
void Pick(QComboBox *list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    // An optional second argument is the display scale to draw the windows at (1.5 for 150 %), as a scaled
    // screen of Windows or Linux draws them.
    if (argc > 2)
        qputenv("QT_SCALE_FACTOR", argv[2]);
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);

    const QString game = CopyDemo();
    if (game.isEmpty()) {
        QTextStream(stderr) << "cannot copy the demo folder\n";
        return 1;
    }
    TBoxShots boxes;
    const auto u = [](const char *text) { return QString::fromUtf8(text); };

    bool ok = true;
    // A folder without data\vehicles.ide: the dialog's message. Then the dialog with the game folder typed in.
    StartUp();
    auto *folderBox = Child<QWidget>(DirForm(), "DirectoryEdit");
    TypeText(folderBox, QDir::toNativeSeparators(QDir::tempPath() + "/Games"));
    boxes.Next(out + "/dialog-no-data.png", "OK");
    QTest::mouseClick(Child<QWidget>(DirForm(), "OKButton"), Qt::LeftButton);
    ok = boxes.Came() && ok;
    TypeOver(folderBox, game);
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
        // Every page once the check has run: the check page shows the demo folder's check (no findings), the
        // handling pages the vehicles of the entry, and the status bar no «Проверяется…» that a slower machine
        // would catch.
        ok = CheckFinished(editor) && ok;
        QApplication::processEvents();
        ok = Save(editor, out + QStringLiteral("/editor-%1-%2.png").arg(i + 1).arg(pages->widget(i)->objectName())) &&
             ok;
    }

    // Ctrl+F with a few letters typed: entries of both files whose names hold them.
    QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
    if (auto *find = qobject_cast<QWidget *>(QApplication::activeModalWidget())) {
        TypeText(Child<QWidget>(find, "FindEdit"), "ma");
        ok = Save(find, out + "/find.png") && ok;
        QTest::keyClick(Child<QWidget>(find, "FindEdit"), Qt::Key_Escape);
    } else {
        ok = false;
        QTextStream(stderr) << "no find dialog\n";
    }

    // Faults of a modder's kind in the files on disk: a game name of 8 characters for vehicle 409, and in
    // handling.cfg a comment started with # and an empty line.
    const QString vehicles = game + "/data/vehicles.ide";
    ok = ReplaceInFile(vehicles, ", TARROW,", ", TARROWGT,") && ok;
    ok = ReplaceInFile(game + "/data/handling.cfg", "\nBRAVURA", "\n# tuned by hand\r\n\r\nBRAVURA") && ok;
    const int general = pages->indexOf(Child<QWidget>(editor, "TabSheet1"));
    const int checkPage = pages->indexOf(Child<QWidget>(editor, "TabSheet9"));
    ClickTab(editor, general);
    auto *vehicleList = Child<QComboBox>(editor, "VehicleBox");
    auto *gameName = Child<QWidget>(editor, "Edit4");

    // Vehicle 409's own finding: the icon beside the list.
    Pick(vehicleList, 409 - 400);
    ok = CheckFinished(editor) && ok;
    QApplication::processEvents();
    ok = Save(editor, out + "/entry-findings.png") && ok;

    // An edit that brings a new error, then Save: the guard asks; cancelled.
    Pick(vehicleList, 0);
    TypeOver(gameName, "LANDORSPORT");
    boxes.Next(out + "/save-guard.png", u("Отмена"));
    QTest::mouseClick(Child<QWidget>(editor, "SaveButton"), Qt::LeftButton);
    ok = boxes.Came() && ok;

    // The check page over the folder as Save would leave it, the unsaved edit included; its first finding picked,
    // whole under the list.
    ClickTab(editor, checkPage);
    ok = CheckFinished(editor) && ok;
    auto *findings = Child<QAbstractItemView>(editor, "CheckList");
    findings->setCurrentIndex(findings->model()->index(0, 1));
    QApplication::processEvents();
    ok = Save(editor, out + "/check-findings.png") && ok;

    // Back to the General page, which reads the vehicle file anew: the question; the edit dropped.
    boxes.Next(out + "/unsaved-question.png", u("Не сохранять"));
    ClickTab(editor, general);
    ok = boxes.Came() && ok;

    // Trying values: vehicle 400's wheel sizes changed and written back, compared with a backup whose frequency is
    // another: the marks of both, and the comparison's count in the status bar.
    const QString backup = game + "-backup";
    QDir().mkpath(backup + "/data");
    for (const char *file : {"/data/vehicles.ide", "/data/handling.cfg"})
        ok = QFile::copy(game + file, backup + file) && ok;
    ok = ReplaceInFile(backup + "/data/vehicles.ide", "richfamily, 10, 0, 0, -1, 0.768,",
                       "richfamily, 25, 0, 0, -1, 0.768,") &&
         ok;
    Pick(vehicleList, 0);
    TypeOver(Child<QWidget>(editor, "Edit9"), "0.8");
    TypeOver(Child<QWidget>(editor, "Edit10"), "0.8");
    Pick(vehicleList, 409 - 400);
    Pick(vehicleList, 0);
    // As «Сравнить с папкой…» leaves it, without its folder dialog: the count comes with the next check.
    editor->Session().SetComparison(std::make_shared<const TComparison>(backup));
    editor->ShowMarks();
    editor->RecheckButtonClick();
    ok = CheckFinished(editor) && ok;
    QApplication::processEvents();
    ok = Save(editor, out + "/compare.png") && ok;
    editor->Session().SetComparison(nullptr);
    QDir(backup).removeRecursively();
    // Back to the file as loaded.
    while (Child<QWidget>(editor, "UndoButton")->isEnabled())
        QTest::mouseClick(Child<QWidget>(editor, "UndoButton"), Qt::LeftButton);

    // A save onto a read-only file: the error box with what to do.
    QFile::setPermissions(vehicles, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Pick(vehicleList, 0);
    TypeOver(gameName, "LANDOR2");
    boxes.Next(out + "/error-readonly.png", "OK");
    QTest::mouseClick(Child<QWidget>(editor, "SaveButton"), Qt::LeftButton);
    ok = boxes.Came() && ok;
    QFile::setPermissions(vehicles, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    for (const QString &text : boxes.Unexpected)
        QTextStream(stderr) << "unexpected: " << text << '\n';
    ok = ok && boxes.Ok && boxes.Unexpected.isEmpty();
    QDir(game).removeRecursively();
    return ok ? 0 : 1;
}
