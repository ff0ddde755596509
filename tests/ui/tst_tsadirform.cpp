#include "directoryedit.h"
#include "startup.h"
#include "tsadirform.h"
#include "tvehedform.h"
#include "uitest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {

QString Status(TVehEdForm *window) { return Child<QLabel>(window, "StatusText")->text(); }

QString DriveRoot()
{
#ifdef Q_OS_WIN
    return QDir::currentPath().left(3);
#else
    return QDir::rootPath();
#endif
}

} // namespace

// Start-up and the game-directory dialog: OK, the folder browser and what a wrong folder does.
class TestTSADirForm : public QObject
{
    Q_OBJECT

private slots:
    void startUpShowsTheDialogAlone();
    void okOpensTheEditorOnTheVehicleFile_data();
    void okOpensTheEditorOnTheVehicleFile();
    void dialogChecksTheFolder_data();
    void dialogChecksTheFolder();
    void folderGivenToTheProgramFillsTheBox_data();
    void folderGivenToTheProgramFillsTheBox();
    void enterAndAltOPressOk_data();
    void enterAndAltOPressOk();
    void closingTheDialogEndsTheProgram();
    void browserStartsAtTheTypedFolderOrTheRoot_data();
    void browserStartsAtTheTypedFolderOrTheRoot();
    void browserResultReplacesTheText_data();
    void browserResultReplacesTheText();
    void folderText_data();
    void folderText();
};

void TestTSADirForm::startUpShowsTheDialogAlone()
{
    StartUp();
    QPointer<TSADirForm> firstDialog = DirForm();
    StartUp();
    QVERIFY(!firstDialog);

    TSADirForm *dialog = DirForm();
    TVehEdForm *editor = VehEdForm();
    QVERIFY(dialog && editor);
    QCOMPARE(QCoreApplication::applicationName(), "Tarrowby");
    QVERIFY(dialog->isVisible());
    QVERIFY(!editor->isVisible());
    QCOMPARE(dialog->windowTitle(), "Директория San Andreas");
    QCOMPARE(editor->windowTitle(), "Tarrowby :: Русская версия");
    QCOMPARE(Child<QLineEdit>(dialog, "DirectoryEdit")->text(), QString());
    QCOMPARE(dialog->focusWidget(), Child<QLineEdit>(dialog, "DirectoryEdit"));

    // Fixed sizes; the editor can be minimised but not maximised.
    QCOMPARE(dialog->minimumSize(), QSize(275, 46));
    QCOMPARE(dialog->maximumSize(), QSize(275, 46));
    QCOMPARE(editor->minimumSize(), QSize(406, 280));
    QCOMPARE(editor->maximumSize(), QSize(406, 280));
    QVERIFY(editor->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!editor->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

void TestTSADirForm::okOpensTheEditorOnTheVehicleFile_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("as typed") << QString();
    // Taken as typed: the separator doubles in the file's path.
    QTest::newRow("trailing separator") << QString(QDir::separator());
}

void TestTSADirForm::okOpensTheEditorOnTheVehicleFile()
{
    QFETCH(QString, suffix);
    TGameFolder game;
    TErrorBoxes boxes;
    StartAndOpen(game.Path() + suffix);
    QCOMPARE(boxes.Texts, QStringList());

    TVehEdForm *editor = VehEdForm();
    QVERIFY(editor->isVisible());
    QVERIFY(!DirForm()->isVisible());
    const QString sep = QDir::separator();
    const QString file = game.Path() + suffix + sep + "data" + sep + "vehicles.ide";
    QCOMPARE(editor->State().GameDir, game.Path() + suffix);
    QCOMPARE(Status(editor), "Файл открыт: " + file);

    auto *list = Child<QComboBox>(editor, "VehicleBox");
    QCOMPARE(list->count(), 212);
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(list->currentText(), "400 arrow");
    QCOMPARE(list->itemText(1), "401 bream");
    QCOMPARE(list->itemText(2), "402");
    QCOMPARE(Child<QLineEdit>(editor, "Edit1")->text(), "arrow");
    QCOMPARE(Child<QComboBox>(editor, "ClassBox")->currentText(), "normal");
    QCOMPARE(Child<QLabel>(editor, "Label8")->text(), "Frequency: 10");
}

void TestTSADirForm::dialogChecksTheFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<bool>("withHandling");
    const QString sep = QDir::separator();
    QTest::newRow("the game folder") << "<game>"
                                     << "<game>" << true;
    QTest::newRow("the data folder itself") << "<game>" + sep + "data"
                                            << "<game>" << true;
    QTest::newRow("the data folder, trailing separator") << "<game>" + sep + "data" + sep << "<game>" << true;
    QTest::newRow("a typo") << "<game>" + sep + "dta"
                            << "" << true;
    QTest::newRow("a folder that is not there") << "<game>" + sep + "nowhere"
                                                << "" << true;
    QTest::newRow("empty") << ""
                           << "" << true;
    // The General page works without the handling file.
    QTest::newRow("no handling.cfg") << "<game>"
                                     << "<game>" << false;
}

void TestTSADirForm::dialogChecksTheFolder()
{
    QFETCH(QString, typed);
    QFETCH(QString, opens);
    QFETCH(bool, withHandling);
    TGameFolder game;
    if (withHandling)
        QVERIFY(QFile::copy(TEST_DATA_DIR "/extra.cfg", game.Path() + "/data/handling.cfg"));
    typed.replace("<game>", game.Path());
    opens.replace("<game>", game.Path());
    TErrorBoxes boxes;
    StartUp();
    TSADirForm *dialog = DirForm();
    QVERIFY(Activate(dialog));
    auto *edit = Child<QLineEdit>(dialog, "DirectoryEdit");
    TypeText(edit, typed);
    QTest::mouseClick(Child<QPushButton>(dialog, "OKButton"), Qt::LeftButton);

    if (opens.isEmpty()) {
        // The dialog says what is missing and stays, the text and the focus in the box.
        const QString sep = QDir::separator();
        QCOMPARE(boxes.Texts, QStringList{"В папке «" + typed + "» нет файла data" + sep +
                                          "vehicles.ide. Укажите папку игры: ту, в которой лежит папка data."});
        QVERIFY(dialog->isVisible());
        QVERIFY(!VehEdForm()->isVisible());
        QCOMPARE(edit->text(), typed);
        QCOMPARE(dialog->focusWidget(), edit);
        // Mended, the folder opens.
        edit->setText(game.Path());
        QTest::mouseClick(Child<QPushButton>(dialog, "OKButton"), Qt::LeftButton);
        QVERIFY(VehEdForm()->isVisible());
        return;
    }
    QCOMPARE(boxes.Texts, QStringList());
    QVERIFY(!dialog->isVisible());
    TVehEdForm *editor = VehEdForm();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->State().GameDir, opens);
    // The corrected folder is shown where the user typed.
    QCOMPARE(edit->text(), opens);
    QCOMPARE(Child<QComboBox>(editor, "VehicleBox")->currentText(), "400 arrow");

    // Without a handling file, only its page says so.
    ClickTab(editor, 1);
    QCOMPARE(boxes.Texts.size(), withHandling ? 0 : 1);
    if (!withHandling)
        QVERIFY2(boxes.Texts[0].startsWith("Невозможно открыть файл"), qPrintable(boxes.Texts[0]));
}

void TestTSADirForm::folderGivenToTheProgramFillsTheBox_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("opens");
    const QString sep = QDir::separator();
    QTest::newRow("the game folder") << "<game>"
                                     << "<game>"
                                     << "<game>";
    // As a file manager or a shell may give it.
    QTest::newRow("the data folder, trailing slash") << "<game>/data/"
                                                     << "<game>" + sep + "data"
                                                     << "<game>";
    QTest::newRow("relative to the current folder") << "data"
                                                    << "<game>" + sep + "data"
                                                    << "<game>";
    QTest::newRow("a folder without the game's files") << "<game>/data/empty"
                                                       << "<game>" + sep + "data" + sep + "empty"
                                                       << "";
}

void TestTSADirForm::folderGivenToTheProgramFillsTheBox()
{
    QFETCH(QString, given);
    QFETCH(QString, shown);
    QFETCH(QString, opens);
    TGameFolder game;
    QVERIFY(QDir(game.Path()).mkpath("data/empty"));
    const QString was = QDir::currentPath();
    QVERIFY(QDir::setCurrent(game.Path()));
    given.replace("<game>", QDir::fromNativeSeparators(game.Path()));
    shown.replace("<game>", game.Path());
    opens.replace("<game>", game.Path());
    TErrorBoxes boxes;
    StartUp(given);
    QVERIFY(QDir::setCurrent(was));

    // Nothing runs unasked: the dialog waits with the folder in its box, ready for OK or a change.
    TSADirForm *dialog = DirForm();
    auto *edit = Child<QLineEdit>(dialog, "DirectoryEdit");
    QVERIFY(dialog->isVisible());
    QVERIFY(!VehEdForm()->isVisible());
    QCOMPARE(edit->text(), shown);
    QCOMPARE(dialog->focusWidget(), edit);

    QVERIFY(Activate(dialog));
    QTest::keyClick(edit, Qt::Key_Return);
    if (opens.isEmpty()) {
        QCOMPARE(boxes.Texts.size(), 1);
        QVERIFY2(boxes.Texts[0].startsWith("В папке «" + shown + "» нет файла"), qPrintable(boxes.Texts[0]));
        QVERIFY(dialog->isVisible());
        QVERIFY(!VehEdForm()->isVisible());
        return;
    }
    QCOMPARE(boxes.Texts, QStringList());
    QVERIFY(VehEdForm()->isVisible());
    QCOMPARE(VehEdForm()->State().GameDir, opens);
}

void TestTSADirForm::enterAndAltOPressOk_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::newRow("Enter") << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false;
    QTest::newRow("Alt+О") << 0 << true;
}

void TestTSADirForm::enterAndAltOPressOk()
{
    QFETCH(int, key);
    QFETCH(bool, alt);
    TGameFolder game;
    TErrorBoxes boxes;
    StartUp();
    TSADirForm *dialog = DirForm();
    QVERIFY(Activate(dialog));
    auto *edit = Child<QLineEdit>(dialog, "DirectoryEdit");
    TypeText(edit, game.Path());

    if (alt)
        PressAlt(edit, u'О');
    else
        QTest::keyClick(edit, Qt::Key(key));
    // A button's accelerator clicks it the way animateClick() does, a moment later.
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(VehEdForm()->isVisible());
    QCOMPARE(VehEdForm()->State().GameDir, game.Path());
    QCOMPARE(Child<QComboBox>(VehEdForm(), "VehicleBox")->currentText(), "400 arrow");
    QCOMPARE(boxes.Texts, QStringList());
}

void TestTSADirForm::closingTheDialogEndsTheProgram()
{
    StartUp();
    QTimer::singleShot(0, DirForm(), [] { DirForm()->close(); });
    QVERIFY(ProgramEnds());
}

void TestTSADirForm::browserStartsAtTheTypedFolderOrTheRoot_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("atTyped");
    QTest::newRow("existing folder") << "<game>" << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("missing folder") << "<game>/nowhere" << false;
}

void TestTSADirForm::browserStartsAtTheTypedFolderOrTheRoot()
{
    QFETCH(QString, typed);
    QFETCH(bool, atTyped);
    TGameFolder game;
    typed.replace("<game>", game.Path());
    StartUp();
    auto *edit = Child<QLineEdit>(DirForm(), "DirectoryEdit");
    TypeText(edit, typed);

    QString startedAt;
    AnswerNextModal([&](QWidget *modal) {
        auto *browser = qobject_cast<QFileDialog *>(modal);
        QVERIFY(browser);
        QCOMPARE(browser->fileMode(), QFileDialog::Directory);
        startedAt = browser->directory().absolutePath();
        QTest::keyClick(browser, Qt::Key_Escape);
    });
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);

    QCOMPARE(QDir(startedAt), QDir(atTyped ? typed : DriveRoot()));
    QCOMPARE(edit->text(), typed);
}

void TestTSADirForm::browserResultReplacesTheText_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("folder chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestTSADirForm::browserResultReplacesTheText()
{
    QFETCH(bool, confirm);
    TGameFolder game;
    const QString chosen = game.Path() + QDir::separator() + "data";
    StartUp();
    auto *edit = Child<QLineEdit>(DirForm(), "DirectoryEdit");
    TypeText(edit, "typed before");

    bool answered = false;
    AnswerNextModal([&](QWidget *modal) {
        answered = true;
        if (!confirm) {
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        // The user goes to the folder and chooses it. (Typing a path into the dialog races its file system
        // model, which loads in a thread.)
        auto *browser = qobject_cast<QFileDialog *>(modal);
        QVERIFY(browser);
        browser->setDirectory(chosen);
        browser->findChild<QLineEdit *>("fileNameEdit")->clear();
        auto *buttons = browser->findChild<QDialogButtonBox *>("buttonBox");
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    // The browse button inside the edit's right end.
    edit->findChild<QAction *>("BrowseAction")->trigger();

    QVERIFY(answered);
    QCOMPARE(edit->text(), confirm ? chosen : QString("typed before"));
}

void TestTSADirForm::folderText_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("text");
    QTest::newRow("folder") << "/games/sa" << QDir::toNativeSeparators("/games/sa");
    QTest::newRow("trailing separator dropped") << "/games/sa/" << QDir::toNativeSeparators("/games/sa");
    QTest::newRow("root keeps its separator") << "/" << QDir::toNativeSeparators("/");
#ifdef Q_OS_WIN
    QTest::newRow("drive root keeps its backslash") << "C:/"
                                                    << "C:\\";
    QTest::newRow("drive folder") << "C:/Games/SA/"
                                  << "C:\\Games\\SA";
#endif
}

void TestTSADirForm::folderText()
{
    QFETCH(QString, chosen);
    QFETCH(QString, text);
    QCOMPARE(TDirectoryEdit::FolderText(chosen), text);
}

QTEST_MAIN(TestTSADirForm)
#include "tst_tsadirform.moc"
