#include "tvehedform.h"
#include "uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

QByteArray Fixture()
{
    QFile file(TEST_DATA_DIR "/extra.cfg");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The special data page driven from the keyboard alone, as a user without a mouse does: reaching it, moving
// between values, editing one, and saving from the Mass and size page.
class TestExtraPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pageStandsBeforeAbout();
    void keyboardEditIsSaved();
    void entriesWithoutEditableLines();

private:
    void Open();
    // Selects an entry with the arrow keys on the closed list, as the keyboard does.
    void PickWithKeys(const QString &entry);
    // Ctrl+Tab (or Ctrl+Shift+Tab) from the focused control until the page is the active one.
    void SwitchToPage(const char *page, bool back);
    // Tab until the control has the focus; false when it is not reached within the window's controls.
    bool TabTo(QWidget *control);
    template <typename T> T *W(const char *name) const { return Child<T>(m_window, name); }

    std::unique_ptr<TGameFolder> m_game;
    std::unique_ptr<TErrorBoxes> m_boxes;
    TVehEdForm *m_window = nullptr;
    QString m_handling;
};

void TestExtraPage::init()
{
    m_game = std::make_unique<TGameFolder>();
    m_boxes = std::make_unique<TErrorBoxes>();
    m_handling = m_game->Path() + "/data/handling.cfg";
    m_game->Write(m_handling, Fixture());
}

void TestExtraPage::cleanup()
{
    m_boxes.reset();
    m_game.reset();
}

void TestExtraPage::Open()
{
    StartAndOpen(m_game->Path());
    m_window = VehEdForm();
    QVERIFY(m_window);
    QVERIFY(Activate(m_window));
    ClickTab(m_window, 1);
}

void TestExtraPage::PickWithKeys(const QString &entry)
{
    auto *list = W<QComboBox>("HandlingBox");
    const int target = list->findText(entry);
    QVERIFY(target >= 0);
    while (list->currentIndex() != target)
        QTest::keyClick(list, list->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

void TestExtraPage::SwitchToPage(const char *page, bool back)
{
    auto *pages = W<QTabWidget>("PageControl1");
    // The keys switch pages while the focus is inside the page control; from the buttons, the tab row is first.
    if (!pages->isAncestorOf(QApplication::focusWidget()))
        pages->tabBar()->setFocus();
    for (int step = 0; step < pages->count() && pages->currentWidget()->objectName() != page; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    QCOMPARE(pages->currentWidget()->objectName(), QString(page));
}

bool TestExtraPage::TabTo(QWidget *control)
{
    for (int step = 0; step < 200 && QApplication::focusWidget() != control; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == control;
}

void TestExtraPage::pageStandsBeforeAbout()
{
    Open();
    auto *pages = W<QTabWidget>("PageControl1");
    QCOMPARE(pages->count(), 9);
    QCOMPARE(pages->widget(6)->objectName(), "TabSheet8");
    QCOMPARE(pages->tabText(6), "Особые данные");
    QCOMPARE(pages->widget(7)->objectName(), "TabSheet9");
    QCOMPARE(pages->tabText(7), "Проверка");
    QCOMPARE(pages->widget(8)->objectName(), "TabSheet7");
}

void TestExtraPage::keyboardEditIsSaved()
{
    Open();
    auto *list = W<QComboBox>("HandlingBox");
    list->setFocus();
    PickWithKeys("DUCKLING");
    // The closed list takes Ctrl+Tab's tab character as typing; an edit box passes it on to the pages.
    W<QWidget>("Edit12")->setFocus();

    SwitchToPage("TabSheet8", false);
    auto *table = W<QTableWidget>("SpecialTable");
    QCOMPARE(W<QLabel>("Label64")->text(), "DUCKLING: Лодка «%», Самолёт или вертолёт «$».");
    QVERIFY(TabTo(table));

    // The keys move between values only, over the headings; typing replaces a value, Enter keeps it.
    QCOMPARE(table->currentItem()->text(), "0.55");
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->item(table->currentRow(), 1)->text(), "fAqPlaneForce");
    // The first key opens the value's editor, which takes the rest.
    for (QChar ch : QString("0.15"))
        TypeText(QApplication::focusWidget(), ch);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The editor keeps the value once the event loop has run, as it does between a user's keys.
    QTRY_COMPARE(table->item(table->currentRow(), 2)->text(), "0.15");

    // Down from the boat's last value lands on the aircraft's first, past its heading; End on the last value.
    for (int i = 0; i < 11; ++i)
        QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->item(table->currentRow(), 1)->text(), "fThrust");
    QTest::keyClick(table, Qt::Key_End);
    QCOMPARE(table->item(table->currentRow(), 1)->text(), "vecSpeedRes.z");
    // F2 edits the value as it stands, all of it selected at first.
    QTest::keyClick(table, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(table->currentItem()->text(), "0.9");

    // Tab leaves the table for the buttons.
    QTest::keyClick(table, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), "SaveButton");

    // Save on the Mass and size page writes the entry back, special lines with it.
    SwitchToPage("TabSheet2", true);
    QVERIFY(TabTo(W<QWidget>("Edit12")));
    PressAlt(QApplication::focusWidget(), u'С');
    QByteArray expected = Fixture();
    expected.replace("% DUCKLING 0.55 2.9 0.21 0.1 0.04", "% DUCKLING 0.55 2.9 0.21 0.15 0.04");
    expected.replace("$\tDUCKLING\t0.60 2.0 -0.003 0.2 0.2 0.2 -1.0 0.1 0.4 1.5 -0.0003 0.2 0.2 0.1 0.004 0.1 0.8 0.97 "
                     "0.98 0.997 0.998",
                     "$ DUCKLING 0.60 2.0 -0.003 0.2 0.2 0.2 -1.0 0.1 0.4 1.5 -0.0003 0.2 0.2 0.1 0.004 0.1 0.8 0.97 "
                     "0.98 0.997 0.9");
    QTRY_COMPARE(m_game->Read(m_handling), expected);
    QCOMPARE(m_boxes->Texts, QStringList());
}

void TestExtraPage::entriesWithoutEditableLines()
{
    Open();
    auto *list = W<QComboBox>("HandlingBox");
    auto *table = W<QTableWidget>("SpecialTable");
    list->setFocus();
    PickWithKeys("PLAIN");
    W<QWidget>("Edit12")->setFocus();
    SwitchToPage("TabSheet8", false);
    QCOMPARE(W<QLabel>("Label64")->text(), "У PLAIN нет строки «!», «$» или «%»: особых данных нет.");
    QCOMPARE(table->rowCount(), 0);
    // Nothing to edit, so the keyboard passes the table by.
    W<QTabWidget>("PageControl1")->tabBar()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), "SaveButton");

    // Too few values: they show, with why the line stays as it is, and take no typing.
    SwitchToPage("TabSheet2", true);
    list->setFocus();
    PickWithKeys("STUBBY");
    W<QWidget>("Edit12")->setFocus();
    SwitchToPage("TabSheet8", false);
    QCOMPARE(W<QLabel>("Label64")->text(), "STUBBY: Мотоцикл «!» (не меняется).");
    QVERIFY(table->item(1, 0)->text().startsWith("В строке 6 знач. из 15"));
    QVERIFY(TabTo(table));
    QCOMPARE(table->currentItem()->text(), "0.20");
    QTest::keyClicks(table, "9");
    QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(table->currentItem()->text(), "0.20");
    QVERIFY(!table->findChild<QLineEdit *>());

    // A marker glued to its name: the heading and why, no values.
    SwitchToPage("TabSheet2", true);
    list->setFocus();
    PickWithKeys("STICKY");
    W<QWidget>("Edit12")->setFocus();
    SwitchToPage("TabSheet8", false);
    QCOMPARE(W<QLabel>("Label64")->text(), "STICKY: Мотоцикл «!» (не меняется).");
    QCOMPARE(table->rowCount(), 2);
    QVERIFY(table->item(1, 0)->text().contains("слит с именем"));

    SwitchToPage("TabSheet2", true);
    QVERIFY(TabTo(W<QWidget>("Edit12")));
    const QDateTime written = QFileInfo(m_handling).lastModified();
    PressAlt(QApplication::focusWidget(), u'С');
    // The file is written anew, every byte as it was: the car line stood in its rebuilt form already.
    QTRY_VERIFY(QFileInfo(m_handling).lastModified() != written);
    QCOMPARE(m_boxes->Texts, QStringList());
    QCOMPARE(m_game->Read(m_handling), Fixture());
}

QTEST_MAIN(TestExtraPage)
#include "tst_extrapage.moc"
