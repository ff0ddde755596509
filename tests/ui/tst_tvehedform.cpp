#include "text/records.h"
#include "tvehedform.h"
#include "uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

// Two made-up handling entries in the written form.
const QByteArray kArrowHandling =
    "ARROW 1500.0 4000.0 2.0 0.0 0.0 -0.2 75 0.85 0.8 0.5 5 200.0 28.0 20.0 R P 8.0 0.5 0 "
    "35.0 1.0 0.1 0.0 0.3 -0.15 0.5 0.0 0.2 0.5 25000 40002004 10400000 1 1 0";
const QByteArray kBreamHandling = "BREAM 1700.0 4500.0 2.2 0.0 0.1 -0.1 70 0.8 0.8 0.5 4 170.0 22.0 10.0 4 D 6.0 0.5 1 "
                                  "30.0 1.2 0.1 0.0 0.3 -0.2 0.5 0.3 0.2 0.6 30000 00000020 00000001 0 3 1";

// What a refused save of a read-only file advises.
#ifdef Q_OS_WIN
const QString kReadOnlyAdvice =
    "\nСнимите с файла атрибут «Только чтение» (Свойства файла) или скопируйте игру в другую папку.";
#else
const QString kReadOnlyAdvice = "\nРазрешите запись в файл (chmod u+w) или скопируйте игру в другую папку.";
#endif

// Vehicle 401 as the page writes it back: no blanks, the frequency as the scroll bar holds it.
QByteArray Written401(const QByteArray &model, int frequency)
{
    return "401," + model + ",bream,car,BREAM,\xcc\xe0\xf8\xe8\xed\xe0,null,richfamily," +
           QByteArray::number(frequency) + ",0,0,-1,0.7,0.7,0";
}

// Counts the Show events a widget gets from the window system (restoring a minimised window sends them).
class TSpontaneousShows : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && event->spontaneous())
            ++count;
        return false;
    }
};

} // namespace

// The editor window driven as a user drives it: the General page's events, Save, Save as, Exit, page switches,
// accelerators, keyboard order, and the controls as the page logic sees them.
class TestTVehEdForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roadOfOneEdit();
    void failedSaveKeepsTheFile_data();
    void failedSaveKeepsTheFile();
    void saveAs_data();
    void saveAs();
    void returningToTheGeneralPageAsks();
    void restoringFromMinimisedReloadsNothing();
    void recordWithTabForCommaShownAsTheGameReadsIt();
    void refusedWriteBackStillOpensTheList_data();
    void refusedWriteBackStillOpensTheList();
    void programEnds_data();
    void programEnds();
    void accelerators();
    void keyboardOrder_data();
    void keyboardOrder();
    void handlingPageEvents();
    void lightsBoxesNameTheirFieldsAndListTheChoices_data();
    void lightsBoxesNameTheirFieldsAndListTheChoices();
    void controlsKeepEveryByte_data();
    void controlsKeepEveryByte();
    void listsAndScrollBarAsThePageLogicNeeds();
    void comboBoxCompletesFromItsItems();

private:
    void Open();
    template <typename T> T *W(const char *name) const { return Child<T>(m_window, name); }
    void OpenListAndClose(const char *list);
    void Click(const char *button);

    std::unique_ptr<TGameFolder> m_game;
    std::unique_ptr<TErrorBoxes> m_boxes;
    TVehEdForm *m_window = nullptr;
};

void TestTVehEdForm::init()
{
    m_game = std::make_unique<TGameFolder>();
    m_boxes = std::make_unique<TErrorBoxes>();
}

void TestTVehEdForm::cleanup()
{
    m_boxes.reset();
    m_game.reset();
}

void TestTVehEdForm::Open()
{
    StartAndOpen(m_game->Path());
    m_window = VehEdForm();
    QVERIFY(m_window);
    QVERIFY(Activate(m_window));
}

void TestTVehEdForm::OpenListAndClose(const char *list)
{
    QTest::keyClick(W<QComboBox>(list), Qt::Key_F4);
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QTest::keyClick(popup, Qt::Key_Escape);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestTVehEdForm::Click(const char *button) { QTest::mouseClick(W<QPushButton>(button), Qt::LeftButton); }

void TestTVehEdForm::roadOfOneEdit()
{
    Open();
    auto *tabBar = W<QTabWidget>("PageControl1")->tabBar();
    auto *list = W<QComboBox>("VehicleBox");
    QCOMPARE(QApplication::focusWidget(), tabBar);

    // Keys on the closed list pick vehicle 401; its frequency of 150 stands at the bar's end.
    QTest::keyClick(tabBar, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), "401 bream");
    QCOMPARE(W<QLineEdit>("Edit4")->text(), "Машина");
    QCOMPARE(W<QScrollBar>("FreqBar")->value(), 100);
    QCOMPARE(W<QLabel>("Label8")->text(), "Frequency: 100");

    TypeOver(W<QLineEdit>("Edit1"), "brill");
    QTest::keyClick(W<QScrollBar>("FreqBar"), Qt::Key_Left);
    QCOMPARE(W<QLabel>("Label8")->text(), "Frequency: 99");

    // Opening the list writes the vehicle back first; the list shows the new name.
    QTest::keyClick(list, Qt::Key_F4);
    QVERIFY(QApplication::activePopupWidget());
    QCOMPARE(list->currentIndex(), 1);
    QCOMPARE(list->itemText(1), "401 brill");
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QCOMPARE(m_game->Read(m_game->VehiclesPath()), VehicleFile());

    Click("SaveButton");
    QCOMPARE(m_boxes->Texts, QStringList());
    QCOMPARE(m_game->Read(m_game->VehiclesPath()), VehicleFileWith401(Written401("brill", 99)));
}

void TestTVehEdForm::failedSaveKeepsTheFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only file") << "readonly";
    QTest::newRow("folder gone") << "folder";
#ifdef Q_OS_WIN
    QTest::newRow("held open by another program") << "held";
#endif
}

void TestTVehEdForm::failedSaveKeepsTheFile()
{
    QFETCH(QString, fault);
    Open();
    const QString path = m_game->VehiclesPath();
    if (fault == "folder")
        QVERIFY(QDir(m_game->Path() + "/data").removeRecursively());
    else if (fault == "readonly")
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = m_game->Read(path);
#ifdef Q_OS_WIN
    // The game or another editor has the file open and lets others only read it.
    HANDLE held = INVALID_HANDLE_VALUE;
    if (fault == "held") {
        held = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
    }
    const auto release = qScopeGuard([held] {
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
    });
#endif

    TypeOver(W<QLineEdit>("Edit1"), "brill");
    Click("SaveButton");

    QCOMPARE(m_boxes->Texts.size(), 1);
    QVERIFY2(m_boxes->Texts[0].startsWith("Невозможно создать файл \"" + path + "\". "), qPrintable(m_boxes->Texts[0]));
    // A file the user may not write says what to do, on a line of its own; a folder that is gone needs no advice.
    if (fault == "readonly")
        QVERIFY2(m_boxes->Texts[0].endsWith(kReadOnlyAdvice), qPrintable(m_boxes->Texts[0]));
    else
        QVERIFY2(!m_boxes->Texts[0].contains('\n'), qPrintable(m_boxes->Texts[0]));
    QCOMPARE(m_game->Read(path), before);
    // The write-back ran before the save failed and stays.
    QCOMPARE(W<QComboBox>("VehicleBox")->currentText(), "400 brill");
}

void TestTVehEdForm::saveAs_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("answer");
    QTest::newRow("new file") << false << "save";
    QTest::newRow("existing file, replaced") << true << "replace";
    QTest::newRow("existing file, kept") << true << "keep";
    QTest::newRow("cancelled") << false << "cancel";
}

void TestTVehEdForm::saveAs()
{
    QFETCH(bool, exists);
    QFETCH(QString, answer);
    Open();
    const QString other = QDir::toNativeSeparators(m_game->Path() + "/copy.ide");
    if (exists)
        m_game->Write(other, "old copy\r\n");

    QTest::keyClick(W<QComboBox>("VehicleBox"), Qt::Key_Down);
    TypeOver(W<QLineEdit>("Edit1"), "brill");

    bool answered = false;
    bool confirmed = false;
    AnswerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), "SD");
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->nameFilters(), QStringList({"*.ide (*.ide)"}));
        // Replacing a file that exists is confirmed first.
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        QCOMPARE(name->text(), "vehicles.ide");
        answered = true;
        if (answer == "cancel") {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        if (exists) {
            // Qt's own question over the dialog: Yes replaces the file; No goes back to the dialog, which the user
            // then leaves.
            AnswerNextModal([&, dialog](QWidget *question) {
                auto *box = qobject_cast<QMessageBox *>(question);
                QVERIFY(box);
                // In Russian, as the rest of the program.
                QCOMPARE(box->text(), "copy.ide уже существует.\nЗаменить его?");
                QCOMPARE(box->button(QMessageBox::Yes)->text(), "&Да");
                QCOMPARE(box->button(QMessageBox::No)->text(), "&Нет");
                confirmed = true;
                QTest::mouseClick(box->button(answer == "replace" ? QMessageBox::Yes : QMessageBox::No),
                                  Qt::LeftButton);
                if (answer == "keep")
                    QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });
            });
        }
        // Set rather than typed: typing races the completer of the dialog's file system model.
        name->setText(other);
        auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
        QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
    Click("SaveAsButton");
    QVERIFY(answered);
    QCOMPARE(confirmed, exists);
    QCOMPARE(m_boxes->Texts, QStringList());
    QCOMPARE(m_game->Read(m_game->VehiclesPath()), VehicleFile());

    if (answer == "save" || answer == "replace") {
        QCOMPARE(m_game->Read(other), VehicleFileWith401(Written401("brill", 100)));
        QCOMPARE(W<QLabel>("StatusText")->text(), "Файл сохранён: " + other);
        // The game's own file still lacks the change: the window says so, and Save writes it there.
        QVERIFY(m_window->isWindowModified());
        Click("SaveButton");
        QCOMPARE(m_game->Read(m_game->VehiclesPath()), VehicleFileWith401(Written401("brill", 100)));
        QVERIFY(!m_window->isWindowModified());
    } else {
        QCOMPARE(m_game->Read(other), exists ? QByteArray("old copy\r\n") : QByteArray("<missing>"));
        // Nothing was written back or saved: the edit is still on screen, unsaved.
        QCOMPARE(W<QLineEdit>("Edit1")->text(), "brill");
        QVERIFY(m_window->isWindowModified());
    }
}

void TestTVehEdForm::returningToTheGeneralPageAsks()
{
    Open();
    TypeOver(W<QLineEdit>("Edit1"), "brill");
    OpenListAndClose("VehicleBox");
    QCOMPARE(W<QComboBox>("VehicleBox")->currentText(), "400 brill");

    // The General page reads its file anew at every showing: coming back to it asks first.
    ClickTab(m_window, 6);
    QCOMPARE(W<QTabWidget>("PageControl1")->currentIndex(), 6);
    QCOMPARE(W<QLineEdit>("Edit1")->text(), "brill");
    m_boxes->Answers << "Не сохранять";
    ClickTab(m_window, 0);
    QCOMPARE(m_boxes->Questions, QStringList{"В файле «vehicles.ide» есть несохранённые изменения. Сохранить их?"});
    QCOMPARE(W<QLineEdit>("Edit1")->text(), "arrow");
    QCOMPARE(W<QComboBox>("VehicleBox")->currentText(), "400 arrow");

    ClickTab(m_window, 6);
    Click("SaveButton");
    QCOMPARE(m_game->Read(m_game->VehiclesPath()), VehicleFile());
    QCOMPARE(m_boxes->Questions.size(), 1);
}

void TestTVehEdForm::restoringFromMinimisedReloadsNothing()
{
    Open();
    QTest::keyClick(W<QComboBox>("VehicleBox"), Qt::Key_Down);
    TypeOver(W<QLineEdit>("Edit1"), "brill");
    OpenListAndClose("VehicleBox");

    TSpontaneousShows shows;
    W<QWidget>("TabSheet1")->installEventFilter(&shows);
    m_window->showMinimized();
    m_window->showNormal();
    // The window system did show the page again; the page's handler ignored it.
    QVERIFY(shows.count > 0);
    QCOMPARE(W<QLineEdit>("Edit1")->text(), "brill");
    QCOMPARE(W<QComboBox>("VehicleBox")->currentIndex(), 1);

    ClickTab(m_window, 6);
    Click("SaveButton");
    QCOMPARE(m_game->Read(m_game->VehiclesPath()), VehicleFileWith401(Written401("brill", 100)));
}

void TestTVehEdForm::recordWithTabForCommaShownAsTheGameReadsIt()
{
    // Vehicle 401 with a tab where the comma after its model name belongs, as some stock records have it, between
    // ordinary records, one of them with an empty field.
    const QByteArray head = "cars\r\n400, arrow, arrow, car, ARROW, ARROW, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n";
    const QByteArray tabbed =
        "401,\tbream\t\tbream, \tcar, \tBREAM, \tBREAM, \tnull, \trichfamily, \t15, \t0, \t0, \t-1, \t0.7, \t0.7, \t0";
    const QByteArray tail =
        "\r\n403, cobble, , mtruck, COBBLE, COBBLE, truck, worker, 25, 0, 0, -1, 1.1, 1.1, -1\r\nend\r\n";
    m_game->Write(m_game->VehiclesPath(), head + tabbed + tail);
    Open();

    auto *list = W<QComboBox>("VehicleBox");
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(m_boxes->Texts, QStringList());
    QCOMPARE(list->currentText(), "401 breambream");
    QCOMPARE(W<QLineEdit>("Edit1")->text(), "bream");
    QCOMPARE(W<QLineEdit>("Edit2")->text(), "bream");
    QCOMPARE(W<QComboBox>("TypeBox")->currentText(), "car");
    QCOMPARE(W<QLineEdit>("Edit3")->text(), "BREAM");
    QCOMPARE(W<QComboBox>("ClassBox")->currentText(), "richfamily");
    QCOMPARE(W<QScrollBar>("FreqBar")->value(), 15);
    QCOMPARE(W<QLabel>("Label8")->text(), "Frequency: 15");
    QCOMPARE(W<QLineEdit>("Edit6")->text(), "0");
    QCOMPARE(W<QLineEdit>("Edit8")->text(), "-1");
    QCOMPARE(W<QLineEdit>("Edit11")->text(), "0");

    // Moving the bar edits the frequency, not the flags.
    QTest::keyClick(W<QScrollBar>("FreqBar"), Qt::Key_Right);
    OpenListAndClose("VehicleBox");
    QCOMPARE(list->currentText(), "401 bream");
    QCOMPARE(W<QLineEdit>("Edit6")->text(), "0");
    Click("SaveButton");
    QCOMPARE(m_boxes->Texts, QStringList());
    QCOMPARE(m_game->Read(m_game->VehiclesPath()),
             head + "401,bream,bream,car,BREAM,BREAM,null,richfamily,16,0,0,-1,0.7,0.7,0" + tail);
}

void TestTVehEdForm::refusedWriteBackStillOpensTheList_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    QTest::newRow("comma") << "Edit1"
                           << "bre,am"
                           << "Имя модели:";
    QTest::newRow("character windows-1251 lacks") << "Edit4"
                                                  << "Маш☃на"
                                                  << "Игровое имя:";
    QTest::newRow("in a combo box") << "TypeBox"
                                    << "car€☃"
                                    << "Тип:";
}

void TestTVehEdForm::refusedWriteBackStillOpensTheList()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    Open();
    QTest::keyClick(W<QComboBox>("VehicleBox"), Qt::Key_Down);
    QWidget *control = W<QWidget>(qPrintable(field));
    if (auto *box = qobject_cast<QComboBox *>(control))
        control = box->lineEdit();
    TypeOver(control, typed);

    QTest::keyClick(W<QComboBox>("VehicleBox"), Qt::Key_F4);
    QCOMPARE(m_boxes->Texts.size(), 1);
    QVERIFY2(m_boxes->Texts[0].contains("\"" + caption + "\""), qPrintable(m_boxes->Texts[0]));
    // The list opens after the error box.
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QTest::keyClick(popup, Qt::Key_Escape);

    // The user's text stays to be mended. Save, from any page, refuses it the same way and writes nothing.
    QCOMPARE(W<QComboBox>("VehicleBox")->currentText(), "401 bream");
    QCOMPARE(qobject_cast<QLineEdit *>(control)->text(), typed);
    ClickTab(m_window, 6);
    Click("SaveButton");
    QCOMPARE(m_boxes->Texts.size(), 2);
    QVERIFY2(m_boxes->Texts[1].contains("\"" + caption + "\""), qPrintable(m_boxes->Texts[1]));
    QCOMPARE(m_game->Read(m_game->VehiclesPath()), VehicleFile());
    QCOMPARE(qobject_cast<QLineEdit *>(control)->text(), typed);
}

void TestTVehEdForm::programEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("answer");
    for (const auto &[how, row] :
         {std::pair{"click", "Exit"}, {"accelerator", "Alt+В"}, {"close", "closing the window"}}) {
        QTest::addRow("%s, nothing changed", row) << how << "";
        QTest::addRow("%s, Сохранить", row) << how << "Сохранить";
        QTest::addRow("%s, Не сохранять", row) << how << "Не сохранять";
        QTest::addRow("%s, Отмена", row) << how << "Отмена";
    }
}

void TestTVehEdForm::programEnds()
{
    QFETCH(QString, how);
    QFETCH(QString, answer);
    Open();
    if (!answer.isEmpty()) {
        TypeOver(W<QLineEdit>("Edit1"), "brill");
        OpenListAndClose("VehicleBox");
        m_boxes->Answers << answer;
    }

    QTimer::singleShot(0, m_window, [&] {
        if (how == "click")
            Click("ExitButton");
        else if (how == "accelerator")
            PressAlt(QApplication::focusWidget(), u'В');
        else
            m_window->close();
    });
    // Cancel keeps the program running: it is given a moment to end, and must not.
    QCOMPARE(ProgramEnds(answer == "Отмена" ? 300 : 5000), answer != "Отмена");
    QCOMPARE(m_boxes->Texts, QStringList());
    if (answer.isEmpty()) {
        QCOMPARE(m_boxes->Questions, QStringList());
    } else {
        QCOMPARE(m_boxes->Questions, QStringList{"В файле «vehicles.ide» есть несохранённые изменения. Сохранить их?"});
        QCOMPARE(m_boxes->QuestionButtons.value(0), (QStringList{"Сохранить", "Не сохранять", "Отмена"}));
    }
    const QByteArray saved =
        VehicleFile().replace("\r\n400, arrow, arrow, car, ARROW, ARROW, null, normal, 10, 0, 0, "
                              "-1, 0.7, 0.7, 0\r\n",
                              "\r\n400,brill,arrow,car,ARROW,ARROW,null,normal,10,0,0,-1,0.7,0.7,0\r\n");
    QCOMPARE(m_game->Read(m_game->VehiclesPath()), answer == "Сохранить" ? saved : VehicleFile());
    if (answer == "Отмена") {
        QVERIFY(m_window->isVisible());
        QCOMPARE(W<QLineEdit>("Edit1")->text(), "brill");
        QVERIFY(m_window->isWindowModified());
    }
}

void TestTVehEdForm::accelerators()
{
    Open();
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);

    TypeOver(W<QLineEdit>("Edit1"), "brill");
    PressAlt(W<QLineEdit>("Edit1"), u'С');
    QTRY_COMPARE(W<QComboBox>("VehicleBox")->currentText(), "400 brill");
    QVERIFY(m_game->Read(m_game->VehiclesPath()).contains("\r\n400,brill,arrow,car,"));

    bool saveAsOpened = false;
    AnswerNextModal([&](QWidget *modal) {
        saveAsOpened = modal->objectName() == "SD";
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    PressAlt(QApplication::focusWidget(), u'Х');
    QTRY_VERIFY(saveAsOpened);
    // The offscreen platform leaves the closed dialog active; a user's click would activate the window.
    QVERIFY(Activate(m_window));

    PressAlt(QApplication::focusWidget(), u'О');
    QCOMPARE(W<QTabWidget>("PageControl1")->currentWidget()->objectName(), "TabSheet7");
}

void TestTVehEdForm::keyboardOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("General") << 0 << QStringList{"VehicleBox", "Edit1",        "Edit2",     "Edit3",  "Edit4",
                                                 "Edit5",      "Edit6",        "Edit7",     "Edit8",  "TypeBox",
                                                 "FreqBar",    "Edit9",        "Edit10",    "Edit11", "ClassBox",
                                                 "SaveButton", "SaveAsButton", "ExitButton"};
    QTest::newRow("Mass and size") << 1
                                   << QStringList{"Edit12", "Edit13", "Edit14",      "Edit15",    "Edit16", "Edit17",
                                                  "Edit18", "Edit19", "Edit20",      "Edit21",    "Edit22", "Edit23",
                                                  "Edit24", "Edit25", "HandlingBox", "SaveButton"};
}

void TestTVehEdForm::keyboardOrder()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    m_game->Write(m_game->Path() + "/data/handling.cfg", kArrowHandling + "\r\n");
    Open();
    ClickTab(m_window, page);
    QWidget *tabBar = W<QTabWidget>("PageControl1")->tabBar();
    tabBar->setFocus();

    QStringList visited;
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, order);
}

void TestTVehEdForm::handlingPageEvents()
{
    const QString handling = QDir::toNativeSeparators(m_game->Path() + "/data/handling.cfg");
    const QByteArray first = kArrowHandling;
    const QByteArray second = kBreamHandling;
    QByteArray spaced = second;
    spaced.replace(' ', "  ");
    m_game->Write(handling, "; made-up handling entries\r\n" + first + "\r\n" + spaced + "\r\n");
    Open();

    // Showing the Mass and size page loads the handling file and shows its first entry.
    ClickTab(m_window, 1);
    QCOMPARE(W<QLabel>("StatusText")->text(), "Файл открыт: " + handling);
    auto *list = W<QComboBox>("HandlingBox");
    QCOMPARE(list->count(), 2);
    QCOMPARE(W<QLineEdit>("Edit12")->text(), "1500.0");

    // Keys on the closed list show the next entry; opening the list writes it back.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(W<QLineEdit>("Edit12")->text(), "1700.0");
    TypeOver(W<QLineEdit>("Edit12"), "1750.0");
    OpenListAndClose("HandlingBox");
    QCOMPARE(list->currentText(), "BREAM");

    // Save on the Mass and size page writes the handling file.
    TypeOver(W<QLineEdit>("Edit13"), "4600.0");
    Click("SaveButton");
    QCOMPARE(m_boxes->Texts, QStringList());
    QByteArray expected = second;
    expected.replace("1700.0 4500.0", "1750.0 4600.0");
    QCOMPARE(m_game->Read(handling), "; made-up handling entries\r\n" + first + "\r\n" + expected + "\r\n");
}

void TestTVehEdForm::lightsBoxesNameTheirFieldsAndListTheChoices_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("field");
    QTest::newRow("front lights") << "ComboBox4"
                                  << "Label46"
                                  << "Передний свет:" << 34;
    QTest::newRow("rear lights") << "ComboBox5"
                                 << "Label45"
                                 << "Задний свет:" << 35;
}

void TestTVehEdForm::lightsBoxesNameTheirFieldsAndListTheChoices()
{
    QFETCH(QString, box);
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QFETCH(int, field);
    const QString handling = m_game->Path() + "/data/handling.cfg";
    m_game->Write(handling, kArrowHandling + "\r\n"); // both lights "1", Small
    Open();
    ClickTab(m_window, 1);
    ClickTab(m_window, 2);
    auto *combo = W<QComboBox>(qPrintable(box));
    auto *over = W<QLabel>(qPrintable(label));
    QCOMPARE(over->text(), caption);
    QCOMPARE(over->pos(), combo->pos() - QPoint(0, 16));

    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, QStringList({"Long", "Small", "Big", "Tall"}));
    QCOMPARE(combo->currentText(), "Small");

    // The user opens the list and picks the last choice; Save on the Mass and size page writes it to its field.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_F4);
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QTest::keyClick(popup->focusWidget(), Qt::Key_End);
    QTest::keyClick(popup->focusWidget(), Qt::Key_Return);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(combo->currentText(), "Tall");
    ClickTab(m_window, 1);
    Click("SaveButton");
    QCOMPARE(m_boxes->Texts, QStringList());
    const QList<QByteArray> fields = m_game->Read(handling).trimmed().split(' ');
    QCOMPARE(fields.size(), 36);
    QCOMPARE(fields[field - 1], "3");
    QCOMPARE(fields[(field == 34 ? 35 : 34) - 1], "1");
}

void TestTVehEdForm::controlsKeepEveryByte_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("edit box") << "Edit1";
    QTest::newRow("combo box") << "TypeBox";
    QTest::newRow("label") << "Label8";
}

void TestTVehEdForm::controlsKeepEveryByte()
{
    QFETCH(QString, name);
    Open();
    // Every byte, and more of them than QLineEdit takes by default.
    std::string bytes;
    for (int round = 0; round < 130; ++round) {
        for (int byte = 0; byte < 256; ++byte)
            bytes += char(byte);
    }
    TControls &controls = *m_window;
    const std::string control = name.toStdString();
    controls.SetText(control, bytes);
    QCOMPARE(controls.Text(control), bytes);

    TStringList items;
    items.Add(bytes);
    controls.SetItems("VehicleBox", items);
    controls.SetItemIndex("VehicleBox", 0);
    QCOMPARE(controls.Text("VehicleBox"), bytes);
}

void TestTVehEdForm::listsAndScrollBarAsThePageLogicNeeds()
{
    Open();
    TControls &controls = *m_window;
    TStringList items;
    for (const char *item : {"a", "b", "c"})
        items.Add(item);

    // A filled list keeps no selection until one is set; an index outside the list selects nothing.
    controls.SetItems("HandlingBox", items);
    QCOMPARE(controls.ItemIndex("HandlingBox"), -1);
    QCOMPARE(controls.Text("HandlingBox"), std::string());
    controls.SetItemIndex("HandlingBox", 1);
    QCOMPARE(controls.Text("HandlingBox"), std::string("b"));
    controls.SetItemIndex("HandlingBox", 3);
    QCOMPARE(controls.ItemIndex("HandlingBox"), -1);
    QCOMPARE(controls.Text("HandlingBox"), std::string());

    // The bar clamps, and only a changed position runs FreqBarChange.
    QCOMPARE(controls.Position("FreqBar"), 10);
    controls.SetPosition("FreqBar", 150);
    QCOMPARE(controls.Position("FreqBar"), 100);
    QCOMPARE(W<QLabel>("Label8")->text(), "Frequency: 100");
    controls.SetText("Label8", "unchanged");
    controls.SetPosition("FreqBar", 100);
    QCOMPARE(W<QLabel>("Label8")->text(), "unchanged");
    controls.SetPosition("FreqBar", -3);
    QCOMPARE(controls.Position("FreqBar"), 0);
}

void TestTVehEdForm::comboBoxCompletesFromItsItems()
{
    Open();
    auto *types = W<QComboBox>("TypeBox");
    QTest::mouseClick(types->lineEdit(), Qt::LeftButton);
    // The first item that begins with the typed text, whatever its case, completes it.
    TypeOver(types->lineEdit(), "TRAI");
    QCOMPARE(types->currentText(), "TRAIler");
    TypeOver(types->lineEdit(), "hovercraft");
    QTest::keyClick(types->lineEdit(), Qt::Key_Return);
    // Typed text never joins the list.
    QCOMPARE(types->currentText(), "hovercraft");
    QCOMPARE(types->count(), 12);
}

QTEST_MAIN(TestTVehEdForm)
#include "tst_tvehedform.moc"
