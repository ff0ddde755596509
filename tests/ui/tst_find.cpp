#include "tvehedform.h"
#include "uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

QByteArray Record(const QByteArray &id, const QByteArray &model, const QByteArray &handling, const QByteArray &name)
{
    return id + ", " + model + ", " + model + ", car, " + handling + ", " + name +
           ", null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n";
}

// Two vehicles share ARROW; DINGHY's handling ID has no car line; LONER is nobody's.
QByteArray Vehicles()
{
    return "# made-up vehicles for the find tests\r\ncars\r\n" + Record("400", "arrow", "ARROW", "ARROW") +
           Record("401", "bream", "ARROW", "\xcc\xe0\xf8\xe8\xed\xe0") + Record("403", "cobble", "COBBLE", "COBBLE") +
           Record("404", "dinghy", "NOWHERE", "DINGHY") + "end\r\n";
}

QByteArray CarLine(const QByteArray &name)
{
    return name +
           " 1500.0 4000.0 2.0 0.0 0.0 -0.2 75 0.85 0.8 0.5 5 200.0 28.0 20.0 R P 8.0 0.5 0 35.0 1.0 0.1 0.0 0.3 "
           "-0.15 0.5 0.0 0.2 0.5 25000 40002004 10400000 1 1 0\r\n";
}

QByteArray Handling()
{
    return "; made-up handling for the find tests\r\n" + CarLine("ARROW") + CarLine("COBBLE") + CarLine("LONER");
}

QString PlainText(const QLabel *label) { return QTextDocumentFragment::fromHtml(label->text()).toPlainText(); }

} // namespace

// Ctrl+F and the ways from one entry to another through the real window: results as the user types, Enter reaching
// an entry of either file through the page-switch rules, a handling entry's vehicles and a vehicle's «Handling ID:».
class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void resultsAsTheUserTypes();
    void keysMoveThroughTheResults();
    void enterReachesAnEntryOfTheOtherFile_data();
    void enterReachesAnEntryOfTheOtherFile();
    void enterInTheLoadedFileWritesBackFirst();
    void entryOutsideTheList();
    void usersLeadToTheirVehicles();
    void manyUsersInAMenu();
    void handlingIdLeadsToItsEntry();

private:
    void Open();
    void ToPage(const char *page);
    QString CurrentPage() const { return W<QTabWidget>("PageControl1")->currentWidget()->objectName(); }
    // Ctrl+F from wherever the focus is, then the dialog's text box.
    QLineEdit *Find();
    QStringList Results() const;
    // Waits for the check of the file as loaded: the search and the follow controls read its tables.
    void Checked();
    // Clicks a link of a label by its text, as a user does.
    void ClickLink(QLabel *label, const QString &text);
    template <typename T> T *W(const QString &name) const { return Child<T>(m_window, qPrintable(name)); }

    std::unique_ptr<TGameFolder> m_game;
    std::unique_ptr<TErrorBoxes> m_boxes;
    TVehEdForm *m_window = nullptr;
    QWidget *m_dialog = nullptr;
};

void TestFind::init()
{
    m_game = std::make_unique<TGameFolder>();
    m_game->Write(m_game->VehiclesPath(), Vehicles());
    m_game->Write(m_game->Path() + "/data/handling.cfg", Handling());
    m_boxes = std::make_unique<TErrorBoxes>();
}

void TestFind::cleanup()
{
    m_boxes.reset();
    m_game.reset();
}

void TestFind::Open()
{
    StartAndOpen(m_game->Path());
    m_window = VehEdForm();
    QVERIFY(m_window);
    QVERIFY(Activate(m_window));
}

void TestFind::ToPage(const char *page)
{
    auto *pages = W<QTabWidget>("PageControl1");
    ClickTab(m_window, pages->indexOf(W<QWidget>(page)));
    QCOMPARE(CurrentPage(), page);
}

QLineEdit *TestFind::Find()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
    m_dialog = QApplication::activeModalWidget();
    if (!m_dialog || m_dialog->objectName() != "FindDialog" ||
        !QTest::qWaitFor([this] { return QApplication::activeWindow() == m_dialog; }))
        return nullptr;
    return Child<QLineEdit>(m_dialog, "FindEdit");
}

QStringList TestFind::Results() const
{
    QStringList rows;
    auto *list = Child<QTreeWidget>(m_dialog, "FindResults");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        rows << item->text(0) + " | " + item->text(1) + " | " + item->text(2);
    }
    return rows;
}

void TestFind::Checked()
{
    QTRY_VERIFY(m_window->Session().CurrentCheck() && m_window->Session().CurrentCheckUpToDate());
    QApplication::processEvents();
}

void TestFind::ClickLink(QLabel *label, const QString &text)
{
    QVERIFY(label->isVisible());
    const QString plain = PlainText(label);
    const qsizetype at = plain.indexOf(text);
    QVERIFY2(at >= 0, qPrintable(plain));
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    const int x = room.left() + metrics.horizontalAdvance(plain.left(at)) + metrics.horizontalAdvance(text) / 2;
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(x, room.center().y()));
    QTest::qWait(1);
}

void TestFind::resultsAsTheUserTypes()
{
    Open();
    Checked();
    QLineEdit *edit = Find();
    QVERIFY(edit);
    QCOMPARE(QApplication::focusWidget(), edit);
    // Each key shows the results at once: the vehicle file in memory and the handling file on disk.
    TypeText(edit, "c");
    QCOMPARE(Results(), (QStringList{"403 cobble | vehicles.ide | Имя модели: cobble",
                                     "COBBLE | handling.cfg | Handling ID: COBBLE"}));
    TypeText(edit, "ob");
    QCOMPARE(Results(), (QStringList{"403 cobble | vehicles.ide | Имя модели: cobble",
                                     "COBBLE | handling.cfg | Handling ID: COBBLE"}));
    // Whole names before beginnings before the rest; letter case aside, Cyrillic too.
    TypeOver(edit, "arrow");
    QCOMPARE(Results(),
             (QStringList{"400 arrow | vehicles.ide | Имя модели: arrow", "ARROW | handling.cfg | Handling ID: ARROW",
                          "401 bream | vehicles.ide | Handling ID: ARROW"}));
    TypeOver(edit, "МАШ");
    QCOMPARE(Results(), QStringList{"401 bream | vehicles.ide | Игровое имя: Машина"});
    TypeOver(edit, "40");
    QCOMPARE(Results().size(), 4);
    QCOMPARE(Results().front(), "400 arrow | vehicles.ide | ID: 400");
    TypeOver(edit, "zzz");
    QCOMPARE(Results(), QStringList());
    QCOMPARE(Child<QLabel>(m_dialog, "FindStatus")->text(), "Ничего не найдено");
    // Esc closes it, and nothing else happens.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(CurrentPage(), "TabSheet1");
    QCOMPARE(W<QComboBox>("VehicleBox")->currentText(), "400 arrow");
    QCOMPARE(m_boxes->Questions, QStringList());
}

void TestFind::keysMoveThroughTheResults()
{
    Open();
    Checked();
    QLineEdit *edit = Find();
    QVERIFY(edit);
    TypeText(edit, "o");
    auto *list = Child<QTreeWidget>(m_dialog, "FindResults");
    QVERIFY(list->topLevelItemCount() >= 3);
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(list->currentItem(), list->topLevelItem(2));
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(list->currentItem(), list->topLevelItem(1));
    // The text keeps the cursor and what was typed.
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->text(), "o");
    QTest::keyClick(edit, Qt::Key_PageDown);
    QCOMPARE(list->currentItem(), list->topLevelItem(list->topLevelItemCount() - 1));
    QTest::keyClick(edit, Qt::Key_PageUp);
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    // A double click on a result asks for it too.
    const QRect second = list->visualItemRect(list->topLevelItem(1));
    const QString wanted = list->topLevelItem(1)->text(0);
    // The first click selects the row, as a real double click's does.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(list->currentItem(), list->topLevelItem(1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QVERIFY(!m_dialog->isVisible());
    const QString shown =
        wanted.contains(' ') ? W<QComboBox>("VehicleBox")->currentText() : W<QComboBox>("HandlingBox")->currentText();
    QCOMPARE(shown, wanted);
}

void TestFind::enterReachesAnEntryOfTheOtherFile_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("reached");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("save") << "Сохранить" << true << QByteArray("400,bow,");
    QTest::newRow("discard") << "Не сохранять" << true << QByteArray("400, arrow,");
    QTest::newRow("cancel") << "Отмена" << false << QByteArray("400, arrow,");
}

void TestFind::enterReachesAnEntryOfTheOtherFile()
{
    QFETCH(QString, answer);
    QFETCH(bool, reached);
    QFETCH(QByteArray, saved);
    Open();
    Checked();
    auto *model = W<QLineEdit>("Edit1");
    QTest::mouseClick(model, Qt::LeftButton);
    TypeOver(model, "bow");
    QLineEdit *edit = Find();
    QVERIFY(edit);
    TypeText(edit, "cobble");
    QTest::keyClick(edit, Qt::Key_Down);
    m_boxes->Answers << answer;
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!m_dialog->isVisible());
    // The handling entry lies in the other file: reaching it drops the vehicle file, and asks first.
    QCOMPARE(m_boxes->Questions, QStringList{"В файле «vehicles.ide» есть несохранённые изменения. Сохранить их?"});
    QVERIFY(m_game->Read(m_game->VehiclesPath()).contains(saved));
    if (reached) {
        QCOMPARE(CurrentPage(), "TabSheet2");
        QCOMPARE(W<QComboBox>("HandlingBox")->currentText(), "COBBLE");
        QCOMPARE(m_window->Session().Loaded(), TDataFile::Handling);
    } else {
        QTRY_COMPARE(CurrentPage(), "TabSheet1");
        QCOMPARE(W<QComboBox>("VehicleBox")->currentText(), "400 arrow");
        QCOMPARE(model->text(), "bow");
        QCOMPARE(m_window->Session().Loaded(), TDataFile::Vehicles);
    }
}

void TestFind::enterInTheLoadedFileWritesBackFirst()
{
    Open();
    ToPage("TabSheet2");
    Checked();
    QCOMPARE(W<QComboBox>("HandlingBox")->currentText(), "ARROW");
    auto *mass = W<QLineEdit>("Edit12");
    QTest::mouseClick(mass, Qt::LeftButton);
    TypeOver(mass, "1234.5");
    ToPage("TabSheet3");
    QLineEdit *edit = Find();
    QVERIFY(edit);
    TypeText(edit, "loner");
    QTest::keyClick(edit, Qt::Key_Enter);
    // The same file: no question, the page the user is on stays, and the edited entry was written back.
    QCOMPARE(m_boxes->Questions, QStringList());
    QCOMPARE(CurrentPage(), "TabSheet3");
    QCOMPARE(W<QComboBox>("HandlingBox")->currentText(), "LONER");
    QVERIFY(m_window->isWindowModified());
    QVERIFY(m_window->Session().State().Document->Joined().startsWith("; made-up handling for the find tests\r\n"
                                                                      "ARROW 1234.5 "));
}

void TestFind::entryOutsideTheList()
{
    // A vehicle past 611 is an entry of the list too; a car line written with a blank before its name is read by the
    // game but not listed: the status bar says so.
    m_game->Write(m_game->VehiclesPath(),
                  Vehicles().replace("end\r\n", Record("700", "zeppelin", "ARROW", "ZEP") + "end\r\n"));
    m_game->Write(m_game->Path() + "/data/handling.cfg", Handling() + " " + CarLine("HIDDEN"));
    Open();
    Checked();
    QLineEdit *edit = Find();
    QVERIFY(edit);
    TypeText(edit, "zeppelin");
    QCOMPARE(Results(), QStringList{"700 zeppelin | vehicles.ide | Имя модели: zeppelin"});
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(W<QComboBox>("VehicleBox")->currentText(), "700 zeppelin");
    QVERIFY(Activate(m_window));
    QVERIFY(Find());
    TypeText(QApplication::focusWidget(), "hidden");
    QCOMPARE(Results(), QStringList{"HIDDEN | handling.cfg | Handling ID: HIDDEN"});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(CurrentPage(), "TabSheet2");
    QCOMPARE(W<QLabel>("StatusText")->text(), "Записи «HIDDEN» нет в списке Handling ID");
}

void TestFind::usersLeadToTheirVehicles()
{
    Open();
    ToPage("TabSheet2");
    auto *users = W<QLabel>("HandlingUsers");
    QVERIFY(users->isVisible());
    Checked();
    QCOMPARE(PlainText(users), "Используют: 400 arrow, 401 bream");
    // On every page of the entry, and not on the others.
    ToPage("TabSheet4");
    QVERIFY(users->isVisible());
    ToPage("TabSheet9");
    QVERIFY(!users->isVisible());
    ToPage("TabSheet2");
    QCOMPARE(PlainText(users), "Используют: 400 arrow, 401 bream");
    // An entry no vehicle uses says so.
    auto *list = W<QComboBox>("HandlingBox");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(list->currentText(), "LONER");
    QCOMPARE(PlainText(users), "Не используется");
    QTest::keyClick(list, Qt::Key_Home);

    // A vehicle's link: its page, through the question about the handling file's unsaved changes.
    auto *mass = W<QLineEdit>("Edit12");
    QTest::mouseClick(mass, Qt::LeftButton);
    TypeOver(mass, "1600.0");
    m_boxes->Answers << "Не сохранять";
    ClickLink(users, "401 bream");
    QCOMPARE(m_boxes->Questions, QStringList{"В файле «handling.cfg» есть несохранённые изменения. Сохранить их?"});
    QCOMPARE(CurrentPage(), "TabSheet1");
    QCOMPARE(W<QComboBox>("VehicleBox")->currentText(), "401 bream");
    QVERIFY(!users->isVisible());
}

void TestFind::manyUsersInAMenu()
{
    QByteArray vehicles = "cars\r\n";
    for (int id = 400; id < 420; ++id)
        vehicles += Record(QByteArray::number(id), "car" + QByteArray::number(id), "ARROW", "CAR");
    m_game->Write(m_game->VehiclesPath(), vehicles + "end\r\n");
    Open();
    ToPage("TabSheet2");
    Checked();
    // As many as the status bar has room for beside its message, then how many more.
    auto *users = W<QLabel>("HandlingUsers");
    const QString plain = PlainText(users);
    QVERIFY2(plain.startsWith("Используют: 400 car400, 401 car401") && plain.contains(" и ещё "), qPrintable(plain));
    QVERIFY(users->width() <= W<QStatusBar>("StatusBar")->width() * 3 / 5 + 8);
    // The menu of the rest lists them all, and leads to the one chosen.
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            listed << action->text();
        for (QAction *action : menu->actions()) {
            if (action->text() == "417 car417")
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    ClickLink(users, plain.mid(plain.indexOf(" и ещё ") + 1));
    QCOMPARE(listed.size(), 20);
    QCOMPARE(listed.front(), "400 car400");
    QCOMPARE(listed.back(), "419 car419");
    QCOMPARE(CurrentPage(), "TabSheet1");
    QCOMPARE(W<QComboBox>("VehicleBox")->currentText(), "417 car417");
}

void TestFind::handlingIdLeadsToItsEntry()
{
    Open();
    Checked();
    auto *link = W<QLabel>("HandlingLink");
    auto *handling = W<QLineEdit>("Edit3");
    // The link stands on the caption's row, clear of the caption and within the box's width.
    QCOMPARE(link->y(), W<QLabel>("Label4")->y());
    QVERIFY(link->x() > W<QLabel>("Label4")->geometry().right());
    QCOMPARE(link->geometry().right(), handling->geometry().right());
    QVERIFY(link->isEnabled());
    QCOMPARE(link->toolTip(), "Показать запись «ARROW» (handling.cfg, строка 2)");
    // A name without a car line leaves nowhere to go; the name as typed is followed.
    auto *list = W<QComboBox>("VehicleBox");
    list->setFocus();
    for (int step = 0; step < 4; ++step)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), "404 dinghy");
    QVERIFY(!link->isEnabled());
    QCOMPARE(link->toolTip(), "В handling.cfg нет записи «NOWHERE»");
    QTest::mouseClick(handling, Qt::LeftButton);
    TypeOver(handling, "COBBLE");
    QVERIFY(link->isEnabled());
    m_boxes->Answers << "Сохранить";
    ClickLink(link, "перейти");
    QCOMPARE(m_boxes->Questions, QStringList{"В файле «vehicles.ide» есть несохранённые изменения. Сохранить их?"});
    QVERIFY(m_game->Read(m_game->VehiclesPath()).contains("404,dinghy,dinghy,car,COBBLE,"));
    QCOMPARE(CurrentPage(), "TabSheet2");
    QCOMPARE(W<QComboBox>("HandlingBox")->currentText(), "COBBLE");
}

QTEST_MAIN(TestFind)
#include "tst_find.moc"
