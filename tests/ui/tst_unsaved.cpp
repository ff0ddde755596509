#include "tvehedform.h"
#include "uitest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

namespace {

QByteArray Fixture()
{
    QFile file(TEST_DATA_DIR "/extra.cfg");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kVehiclesQuestion = "В файле «vehicles.ide» есть несохранённые изменения. Сохранить их?";
const QString kHandlingQuestion = "В файле «handling.cfg» есть несохранённые изменения. Сохранить их?";
const QString kTitle = "Tarrowby :: Русская версия";

} // namespace

// The user's edits through the real window: Save writes what is on screen from any page, every way of leaving an
// entry keeps the edit, nothing unsaved is dropped without a question, and the title tells what is unsaved.
class TestUnsaved : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveWritesTheEntryOnScreen_data();
    void saveWritesTheEntryOnScreen();
    void leavingKeepsTheEdit_data();
    void leavingKeepsTheEdit();
    void refusedLeavingStaysOnTheEntry_data();
    void refusedLeavingStaysOnTheEntry();
    void questionBeforeAPageDropsTheFile_data();
    void questionBeforeAPageDropsTheFile();
    void failedSaveInTheQuestionKeepsTheProgram();
    void refusedSaveThenCancelKeepsThePage();
    void noQuestionWithoutChanges();
    void titleMarksUnsavedWork();
    void fileChangedOnDisk_data();
    void fileChangedOnDisk();
    void walkingEntriesKeepsSpecialLines();

private:
    void Open();
    void ToPage(const QString &page);
    int PageIndex(const QString &page) const;
    QString CurrentPage() const { return W<QTabWidget>("PageControl1")->currentWidget()->objectName(); }
    // An edit as a user makes it: typing over a field, a click on a check box, or typing over a special value.
    void Edit(const QString &control, const QString &text);
    void Click(const char *button) { QTest::mouseClick(W<QPushButton>(button), Qt::LeftButton); }
    template <typename T> T *W(const QString &name) const { return Child<T>(m_window, qPrintable(name)); }
    QString HandlingPath() const { return QDir::toNativeSeparators(m_game->Path() + "/data/handling.cfg"); }

    std::unique_ptr<TGameFolder> m_game;
    std::unique_ptr<TErrorBoxes> m_boxes;
    TVehEdForm *m_window = nullptr;
};

void TestUnsaved::init()
{
    m_game = std::make_unique<TGameFolder>();
    // Records for 402 and 611 too, so that every step through the list shows a whole vehicle.
    QByteArray vehicles = VehicleFile();
    vehicles.replace(
        "\r\n403, cobble,",
        "\r\n402, dinghy, dinghy, car, DINGHY, DINGHY, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n403, cobble,");
    vehicles.replace("\r\nend\r\n",
                     "\r\n611, rapier, rapier, car, RAPIER, RAPIER, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0"
                     "\r\nend\r\n");
    m_game->Write(m_game->VehiclesPath(), vehicles);
    m_game->Write(HandlingPath(), Fixture());
    m_boxes = std::make_unique<TErrorBoxes>();
}

void TestUnsaved::cleanup()
{
    m_boxes.reset();
    m_game.reset();
}

void TestUnsaved::Open()
{
    StartAndOpen(m_game->Path());
    m_window = VehEdForm();
    QVERIFY(m_window);
    QVERIFY(Activate(m_window));
}

int TestUnsaved::PageIndex(const QString &page) const
{
    return W<QTabWidget>("PageControl1")->indexOf(W<QWidget>(page));
}

void TestUnsaved::ToPage(const QString &page)
{
    ClickTab(m_window, PageIndex(page));
    QCOMPARE(CurrentPage(), page);
}

void TestUnsaved::Edit(const QString &control, const QString &text)
{
    if (control.startsWith("special ")) {
        // Down to the value from the page's first one, then typing over it; the edit is left open.
        auto *table = W<QTableWidget>("SpecialTable");
        table->setFocus();
        for (int i = 0; i < control.mid(8).toInt(); ++i)
            QTest::keyClick(table, Qt::Key_Down);
        TypeText(table, text.left(1));
        TypeText(QApplication::focusWidget(), text.mid(1));
    } else if (auto *box = W<QCheckBox>(control)) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    } else {
        auto *edit = W<QLineEdit>(control);
        QTest::mouseClick(edit, Qt::LeftButton);
        TypeOver(edit, text);
    }
}

void TestUnsaved::saveWritesTheEntryOnScreen_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("savedOn");
    QTest::addColumn<QByteArray>("written");
    const QByteArray vehicle = "\r\n400,brill,arrow,car,ARROW,ARROW,null,normal,10,0,0,-1,0.7,0.7,0\r\n";
    QTest::newRow("General") << "TabSheet1"
                             << "Edit1"
                             << "brill"
                             << "TabSheet1" << vehicle;
    QTest::newRow("About, after a vehicle edit") << "TabSheet1"
                                                 << "Edit1"
                                                 << "brill"
                                                 << "TabSheet7" << vehicle;
    QTest::newRow("Mass and size") << "TabSheet2"
                                   << "Edit12"
                                   << "1600.0"
                                   << "TabSheet2" << QByteArray("\r\nLEANER 1600.0 4000.0 2.0 ");
    QTest::newRow("Transmission") << "TabSheet3"
                                  << "Edit26"
                                  << "210.0"
                                  << "TabSheet3" << QByteArray(" 0.5 5 210.0 28.0 20.0 R P ");
    QTest::newRow("Suspension") << "TabSheet4"
                                << "Edit32"
                                << "1.7"
                                << "TabSheet4" << QByteArray(" 0 35.0 1.7 0.1 0.0 ");
    QTest::newRow("Model flags") << "TabSheet5"
                                 << "CheckBox2"
                                 << ""
                                 << "TabSheet5" << QByteArray(" 25000 40002005 10400000 ");
    QTest::newRow("Handling flags") << "TabSheet6"
                                    << "CheckBox34"
                                    << ""
                                    << "TabSheet6" << QByteArray(" 40002004 10400001 1 1 0\r\n");
    QTest::newRow("Special data, the edit still open")
        << "TabSheet8"
        << "special 4"
        << "47.5"
        << "TabSheet8"
        << QByteArray("\r\n! LEANER 0.20 0.10 0.05 1.2 47.5 38.0 0.5 0.2 0.6 -0.4 35.0 -20.0 0.3 0.9 0.8\r\n");
    QTest::newRow("About, after a handling edit") << "TabSheet3"
                                                  << "Edit26"
                                                  << "210.0"
                                                  << "TabSheet7" << QByteArray(" 0.5 5 210.0 28.0 20.0 R P ");
}

void TestUnsaved::saveWritesTheEntryOnScreen()
{
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, savedOn);
    QFETCH(QByteArray, written);
    Open();
    const bool handling = page != "TabSheet1";
    const QString path = handling ? HandlingPath() : m_game->VehiclesPath();
    if (handling)
        ToPage("TabSheet2");
    ToPage(page);
    Edit(control, typed);
    QVERIFY(m_window->isWindowModified());
    if (savedOn != page)
        ToPage(savedOn);
    Click("SaveButton");

    QCOMPARE(m_boxes->Texts, QStringList());
    QCOMPARE(m_boxes->Questions, QStringList());
    const QByteArray saved = m_game->Read(path);
    QVERIFY2(saved.contains(written), saved.constData());
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(W<QLabel>("StatusText")->text(), "Файл сохранён: " + path);
}

void TestUnsaved::leavingKeepsTheEdit_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("arrives");
    // Vehicles: the edit is on 401, between 400 and 403.
    for (const auto &[route, arrives] : {std::pair{"Down", "402 dinghy"},
                                         {"Up", "400 arrow"},
                                         {"Page Down", "402 dinghy"},
                                         {"Page Up", "400 arrow"},
                                         {"Home", "400 arrow"},
                                         {"End", "611 rapier"},
                                         {"wheel", "402 dinghy"},
                                         {"typing", "403 cobble"},
                                         {"the open list", "402 dinghy"}})
        QTest::addRow("vehicles, %s", route) << "VehicleBox" << route << arrives;
    // Handling: the edit is on SKIFF, the second entry.
    for (const auto &[route, arrives] : {std::pair{"Down", "GLIDER"},
                                         {"Up", "LEANER"},
                                         {"Page Down", "GLIDER"},
                                         {"Page Up", "LEANER"},
                                         {"Home", "LEANER"},
                                         {"End", "TWICE"},
                                         {"wheel", "GLIDER"},
                                         {"typing", "DUCKLING"},
                                         {"the open list", "GLIDER"}})
        QTest::addRow("handling, %s", route) << "HandlingBox" << route << arrives;
}

void TestUnsaved::leavingKeepsTheEdit()
{
    QFETCH(QString, list);
    QFETCH(QString, route);
    QFETCH(QString, arrives);
    Open();
    const bool handling = list == "HandlingBox";
    if (handling)
        ToPage("TabSheet2");
    auto *box = W<QComboBox>(list);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    const QString left = box->currentText();
    QCOMPARE(left, handling ? "SKIFF" : "401 bream");
    Edit(handling ? "Edit12" : "Edit2", handling ? "1600.0" : "breamtx");
    box->setFocus();

    if (route == "Down" || route == "Up" || route == "Page Down" || route == "Page Up" || route == "Home" ||
        route == "End") {
        const QHash<QString, Qt::Key> keys = {{"Down", Qt::Key_Down},          {"Up", Qt::Key_Up},
                                              {"Page Down", Qt::Key_PageDown}, {"Page Up", Qt::Key_PageUp},
                                              {"Home", Qt::Key_Home},          {"End", Qt::Key_End}};
        QTest::keyClick(box, keys.value(route));
    } else if (route == "wheel") {
        const QPointF at(box->width() / 2.0, box->height() / 2.0);
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    } else if (route == "typing") {
        TypeText(box, handling ? "D" : "403");
    } else {
        QTest::keyClick(box, Qt::Key_F4);
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        QTest::keyClick(popup->focusWidget(), Qt::Key_Down);
        QTest::keyClick(popup->focusWidget(), Qt::Key_Return);
        QVERIFY(!QApplication::activePopupWidget());
    }
    QCOMPARE(m_boxes->Texts, QStringList());
    QCOMPARE(box->currentText(), arrives);

    // The edit of the entry left is kept: coming back shows it, and Save writes it.
    QVERIFY(m_window->isWindowModified());
    box->setCurrentIndex(box->findText(handling ? left : "401 bream"));
    emit box->activated(box->currentIndex());
    QCOMPARE(W<QLineEdit>(handling ? "Edit12" : "Edit2")->text(), handling ? "1600.0" : "breamtx");
    Click("SaveButton");
    const QByteArray saved = m_game->Read(handling ? HandlingPath() : m_game->VehiclesPath());
    QVERIFY2(saved.contains(handling ? "\r\nSKIFF 1600.0 4000.0 " : "\r\n401,bream,breamtx,car,BREAM,"),
             saved.constData());
}

void TestUnsaved::refusedLeavingStaysOnTheEntry_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a comma, Down") << "VehicleBox"
                                   << "Edit2"
                                   << "br,eam"
                                   << "Down"
                                   << "запят";
    QTest::newRow("a comma, typing") << "VehicleBox"
                                     << "Edit5"
                                     << "nu,ll"
                                     << "typing"
                                     << "запят";
    QTest::newRow("a blank, Down") << "HandlingBox"
                                   << "Edit13"
                                   << "4000 0"
                                   << "Down"
                                   << "пробел";
    QTest::newRow("an empty value, End") << "HandlingBox"
                                         << "Edit20"
                                         << ""
                                         << "End"
                                         << "пусто";
    QTest::newRow("a value outside its list, the open list") << "HandlingBox"
                                                             << "ComboBox2"
                                                             << "Sideways"
                                                             << "the open list"
                                                             << "нет в его списке";
}

void TestUnsaved::refusedLeavingStaysOnTheEntry()
{
    QFETCH(QString, list);
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, route);
    QFETCH(QString, reason);
    Open();
    const bool handling = list == "HandlingBox";
    if (handling)
        ToPage("TabSheet2");
    auto *box = W<QComboBox>(list);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    const QString left = box->currentText();
    const QByteArray before = m_game->Read(handling ? HandlingPath() : m_game->VehiclesPath());

    QLineEdit *edit = W<QLineEdit>(control);
    if (!edit) {
        ToPage("TabSheet3");
        edit = W<QComboBox>(control)->lineEdit();
    }
    QTest::mouseClick(edit, Qt::LeftButton);
    TypeOver(edit, typed);
    if (typed.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    if (handling)
        ToPage("TabSheet2");
    box->setFocus();

    if (route == "Down")
        QTest::keyClick(box, Qt::Key_Down);
    else if (route == "End")
        QTest::keyClick(box, Qt::Key_End);
    else if (route == "typing")
        TypeText(box, "403");
    else {
        // The list opens after its write-back's refusal; choosing another entry is refused again.
        QTest::keyClick(box, Qt::Key_F4);
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        QTest::keyClick(popup->focusWidget(), Qt::Key_Down);
        QTest::keyClick(popup->focusWidget(), Qt::Key_Return);
    }

    QVERIFY(!m_boxes->Texts.isEmpty());
    for (const QString &text : m_boxes->Texts)
        QVERIFY2(text.contains(reason), qPrintable(text));
    QCOMPARE(box->currentText(), left);
    QCOMPARE(edit->text(), typed);
    QVERIFY(m_window->isWindowModified());
    QCOMPARE(m_game->Read(handling ? HandlingPath() : m_game->VehiclesPath()), before);
}

void TestUnsaved::questionBeforeAPageDropsTheFile_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("answer");
    for (const char *answer : {"Сохранить", "Не сохранять", "Отмена"}) {
        QTest::addRow("Mass and size to General, %s", answer) << "TabSheet2"
                                                              << "TabSheet1" << answer;
        QTest::addRow("General to Mass and size, %s", answer) << "TabSheet1"
                                                              << "TabSheet2" << answer;
        QTest::addRow("back to General from About, %s", answer) << "TabSheet7"
                                                                << "TabSheet1" << answer;
    }
}

void TestUnsaved::questionBeforeAPageDropsTheFile()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, answer);
    Open();
    const bool handling = from == "TabSheet2";
    if (handling)
        ToPage("TabSheet2");
    const QString field = handling ? "Edit12" : "Edit1";
    Edit(field, handling ? "1600.0" : "brill");
    if (from != CurrentPage())
        ToPage(from);
    const QString path = handling ? HandlingPath() : m_game->VehiclesPath();
    const QByteArray before = m_game->Read(path);

    m_boxes->Answers << answer;
    ClickTab(m_window, PageIndex(to));
    QCOMPARE(m_boxes->Questions, QStringList{handling ? kHandlingQuestion : kVehiclesQuestion});
    QCOMPARE(m_boxes->QuestionButtons.value(0), (QStringList{"Сохранить", "Не сохранять", "Отмена"}));
    QCOMPARE(m_boxes->Texts, QStringList());

    if (answer == "Отмена") {
        // The page the user was on comes back, the edit still on screen and unsaved.
        QTRY_COMPARE(CurrentPage(), from);
        QCOMPARE(W<QLineEdit>(field)->text(), handling ? "1600.0" : "brill");
        QVERIFY(m_window->isWindowModified());
        QCOMPARE(m_game->Read(path), before);
        QCOMPARE(m_window->windowTitle(), (handling ? "handling.cfg" : "vehicles.ide") + QString("[*] — ") + kTitle);
        return;
    }
    QCOMPARE(CurrentPage(), to);
    QTest::qWait(0);
    QCOMPARE(CurrentPage(), to);
    if (answer == "Сохранить")
        QVERIFY(m_game->Read(path).contains(handling ? "\r\nLEANER 1600.0 " : "\r\n400,brill,"));
    else
        QCOMPARE(m_game->Read(path), before);
    // The page shows its file as read from disk now, with nothing unsaved.
    QVERIFY(!m_window->isWindowModified());
    if (to == "TabSheet1")
        QCOMPARE(W<QLineEdit>("Edit1")->text(), answer == "Сохранить" && !handling ? "brill" : "arrow");
    else
        QCOMPARE(W<QLineEdit>("Edit12")->text(), "1500.0");
}

void TestUnsaved::failedSaveInTheQuestionKeepsTheProgram()
{
    Open();
    Edit("Edit1", "brill");
    QVERIFY(QFile::setPermissions(m_game->VehiclesPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = m_game->Read(m_game->VehiclesPath());

    // On a page switch: the error box, and the user stays on the page with the edit.
    m_boxes->Answers << "Сохранить";
    ClickTab(m_window, PageIndex("TabSheet2"));
    QCOMPARE(m_boxes->Texts.size(), 1);
    QVERIFY2(m_boxes->Texts[0].startsWith("Невозможно создать файл"), qPrintable(m_boxes->Texts[0]));
    QTRY_COMPARE(CurrentPage(), "TabSheet1");
    QCOMPARE(W<QLineEdit>("Edit1")->text(), "brill");

    // On Exit: the error box, and the program goes on.
    m_boxes->Answers << "Сохранить";
    QTimer::singleShot(0, m_window, [this] { Click("ExitButton"); });
    QVERIFY(!ProgramEnds(300));
    QCOMPARE(m_boxes->Texts.size(), 2);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_game->Read(m_game->VehiclesPath()), before);
    QVERIFY(m_window->isWindowModified());
}

void TestUnsaved::refusedSaveThenCancelKeepsThePage()
{
    Open();
    Edit("Edit2", "br,eam");
    // Save in the question is refused (its error box shows while the switch is still being made), and the General
    // page stays; so it does when the next switch is cancelled.
    m_boxes->Answers << "Сохранить"
                     << "Отмена";
    ClickTab(m_window, PageIndex("TabSheet2"));
    QTRY_COMPARE(CurrentPage(), "TabSheet1");
    QCOMPARE(m_boxes->Texts.size(), 1);
    ClickTab(m_window, PageIndex("TabSheet2"));
    QCOMPARE(m_boxes->Questions.size(), 2);
    QTest::qWait(0);
    QCOMPARE(CurrentPage(), "TabSheet1");
    QCOMPARE(m_window->State().Loaded, TDataFile::Vehicles);
    QCOMPARE(W<QLineEdit>("Edit2")->text(), "br,eam");
}

void TestUnsaved::noQuestionWithoutChanges()
{
    Open();
    auto *pages = W<QTabWidget>("PageControl1");
    // Every page, both lists opened and walked, and back to the General page: nothing the user changed.
    for (int page = 1; page < pages->count(); ++page)
        ClickTab(m_window, page);
    ToPage("TabSheet2");
    for (const char *name : {"HandlingBox"}) {
        auto *box = W<QComboBox>(name);
        QTest::keyClick(box, Qt::Key_F4);
        QTest::keyClick(QApplication::activePopupWidget()->focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::activePopupWidget()->focusWidget(), Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_End);
    }
    ToPage("TabSheet1");
    QTest::keyClick(W<QComboBox>("VehicleBox"), Qt::Key_F4);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(W<QComboBox>("VehicleBox"), Qt::Key_Down);
    QVERIFY(!m_window->isWindowModified());

    // A change already saved asks nothing either.
    Edit("Edit1", "brill");
    Click("SaveButton");
    ToPage("TabSheet7");
    ToPage("TabSheet1");
    QTimer::singleShot(0, m_window, [this] { Click("ExitButton"); });
    QVERIFY(ProgramEnds());
    QCOMPARE(m_boxes->Questions, QStringList());
    QCOMPARE(m_boxes->Texts, QStringList());
}

void TestUnsaved::titleMarksUnsavedWork()
{
    Open();
    QCOMPARE(m_window->windowTitle(), "vehicles.ide[*] — " + kTitle);
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(W<QLabel>("StatusText")->text(), "Файл открыт: " + m_game->VehiclesPath());

    // The frequency bar's key marks the window, and the key back takes the mark away.
    auto *bar = W<QScrollBar>("FreqBar");
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    QVERIFY(m_window->isWindowModified());
    QTest::keyClick(bar, Qt::Key_Left);
    QVERIFY(!m_window->isWindowModified());

    // The first keystroke marks the window; typing the shown text back takes the mark away.
    auto *edit = W<QLineEdit>("Edit1");
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_End);
    TypeText(edit, "x");
    QVERIFY(m_window->isWindowModified());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!m_window->isWindowModified());
    TypeText(edit, "y");
    QVERIFY(m_window->isWindowModified());
    Click("SaveButton");
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(W<QLabel>("StatusText")->text(), "Файл сохранён: " + m_game->VehiclesPath());

    // The handling file: its name in the title, and the mark from a check box and from the first key of a value.
    ToPage("TabSheet2");
    QCOMPARE(m_window->windowTitle(), "handling.cfg[*] — " + kTitle);
    QCOMPARE(W<QLabel>("StatusText")->text(), "Файл открыт: " + HandlingPath());
    ToPage("TabSheet5");
    Edit("CheckBox3", "");
    QVERIFY(m_window->isWindowModified());
    Edit("CheckBox3", "");
    QVERIFY(!m_window->isWindowModified());
    ToPage("TabSheet8");
    auto *table = W<QTableWidget>("SpecialTable");
    table->setFocus();
    TypeText(table, "9");
    QVERIFY(m_window->isWindowModified());
}

void TestUnsaved::fileChangedOnDisk_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("overwrite") << "Перезаписать";
    QTest::newRow("cancel") << "Отмена";
}

void TestUnsaved::fileChangedOnDisk()
{
    QFETCH(QString, answer);
    Open();
    ToPage("TabSheet2");
    Edit("Edit12", "1600.0");
    // A mod installer writes the file meanwhile.
    const QByteArray theirs = Fixture() + "; added by another program\r\n";
    QThread::msleep(20);
    m_game->Write(HandlingPath(), theirs);

    m_boxes->Answers << answer;
    Click("SaveButton");
    QCOMPARE(m_boxes->Questions,
             QStringList{"Файл «" + HandlingPath() + "» изменён другой программой после загрузки. Перезаписать его?"});
    QCOMPARE(m_boxes->QuestionButtons.value(0), (QStringList{"Отмена", "Перезаписать"}));
    if (answer == "Отмена") {
        QCOMPARE(m_game->Read(HandlingPath()), theirs);
        QCOMPARE(W<QLineEdit>("Edit12")->text(), "1600.0");
        QVERIFY(m_window->isWindowModified());
        return;
    }
    const QByteArray saved = m_game->Read(HandlingPath());
    QVERIFY(saved.contains("\r\nLEANER 1600.0 "));
    QVERIFY(!saved.contains("another program"));
    QVERIFY(!m_window->isWindowModified());
    // Saved once more, the file is ours again: no question.
    Edit("Edit12", "1700.0");
    Click("SaveButton");
    QCOMPARE(m_boxes->Questions.size(), 1);
}

void TestUnsaved::walkingEntriesKeepsSpecialLines()
{
    Open();
    ToPage("TabSheet2");
    auto *box = W<QComboBox>("HandlingBox");
    // Each entry opened with the list and the next one chosen there, without an edit, then saved.
    for (int i = 1; i < box->count(); ++i) {
        QTest::keyClick(box, Qt::Key_F4);
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        QTest::keyClick(popup->focusWidget(), Qt::Key_Down);
        QTest::keyClick(popup->focusWidget(), Qt::Key_Return);
        QCOMPARE(box->currentIndex(), i);
    }
    // Written back in the written form, but no edit of the user's: nothing to ask about, and Save writes it.
    QVERIFY(!m_window->isWindowModified());
    Edit("Edit12", "1600.0");
    Click("SaveButton");
    QCOMPARE(m_boxes->Texts, QStringList());
    const QList<QByteArray> was = Fixture().split('\n');
    const QList<QByteArray> now = m_game->Read(HandlingPath()).split('\n');
    QCOMPARE(now.size(), was.size());
    int specials = 0;
    for (qsizetype i = 0; i < was.size(); ++i) {
        if (was[i].startsWith('!') || was[i].startsWith('$') || was[i].startsWith('%')) {
            QCOMPARE(now[i], was[i]);
            ++specials;
        }
    }
    QCOMPARE(specials, 9);
}

QTEST_MAIN(TestUnsaved)
#include "tst_unsaved.moc"
