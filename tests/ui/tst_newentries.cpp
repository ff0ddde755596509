#include "extratable.h"
#include "tvehedform.h"
#include "uitest.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QByteArray Fixture()
{
    QFile file(TEST_DATA_DIR "/extra.cfg");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A multiplayer server's kind of file: add-on vehicles with IDs far above 611, gaps between them, one ID twice, and
// a few below 400.
QByteArray AddOnVehicles()
{
    QByteArray file = VehicleFile();
    // Before the end of the cars section, the file's last line.
    file.insert(file.lastIndexOf("end\r\n"),
                "15357, zz9, zz9, car, ZZ9, ZZ9, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n"
                "15066, aa1, aa1, car, AA1, AA1, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n"
                "15100, mm5, mm5, car, MM5, MM5, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n"
                "15100, mm6, mm6, car, MM6, MM6, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n"
                "150, low, low, car, LOW, LOW, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n");
    return file;
}

} // namespace

// Whole entries through the real window: the add-on vehicles listed, a new vehicle and a new handling entry from
// the one on screen, a deletion asked first, a line copied and pasted; each undone.
class TestNewEntries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addOnVehiclesAreListed();
    void newVehicleFromTheOneOnScreen();
    void newHandlingEntryFromTheMenu();
    void deletionAsksFirst();
    void copyAndPasteALine();
    void pasteRefusesAMisreadLine();
    void specialLinesPastedAloneLeaveTheCarValues();
    void pasteKeepsTheTypingItBringsNothingFor();

private:
    void Open();
    void ToPage(const QString &page);
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers);
    // Answers the next new-entry dialog: each text typed into its box (by name), then its OK.
    void AnswerNewEntry(const QList<std::pair<QString, QString>> &typed, bool *seen, QString *proposed = nullptr);
    template <typename T> T *W(const QString &name) const { return Child<T>(m_window, qPrintable(name)); }
    QString HandlingPath() const { return m_game->Path() + "/data/handling.cfg"; }

    std::unique_ptr<TGameFolder> m_game;
    std::unique_ptr<TErrorBoxes> m_boxes;
    TVehEdForm *m_window = nullptr;
};

void TestNewEntries::init()
{
    m_game = std::make_unique<TGameFolder>();
    m_game->Write(HandlingPath(), Fixture());
    m_boxes = std::make_unique<TErrorBoxes>();
}

void TestNewEntries::cleanup()
{
    m_boxes.reset();
    m_game.reset();
}

void TestNewEntries::Open()
{
    StartAndOpen(m_game->Path());
    m_window = VehEdForm();
    QVERIFY(m_window);
    QVERIFY(Activate(m_window));
}

void TestNewEntries::ToPage(const QString &page)
{
    auto *pages = W<QTabWidget>("PageControl1");
    ClickTab(m_window, pages->indexOf(W<QWidget>(page)));
    QCOMPARE(pages->currentWidget()->objectName(), page);
}

void TestNewEntries::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!QApplication::focusWidget())
        QVERIFY(Activate(m_window));
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QTest::qWait(1);
}

void TestNewEntries::AnswerNewEntry(const QList<std::pair<QString, QString>> &typed, bool *seen, QString *proposed)
{
    AnswerNextModal([=](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), "TNewEntryForm");
        *seen = true;
        if (proposed)
            *proposed = dialog->findChild<QLineEdit *>("IdEdit")->text();
        for (const auto &[box, text] : typed)
            TypeOver(dialog->findChild<QLineEdit *>(box), text);
        auto *buttons = dialog->findChild<QDialogButtonBox *>("Buttons");
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // Still open after a refusal: cancelled then.
        if (dialog->isVisible())
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
}

void TestNewEntries::addOnVehiclesAreListed()
{
    m_game->Write(m_game->VehiclesPath(), AddOnVehicles());
    Open();
    auto *list = W<QComboBox>("VehicleBox");
    QCOMPARE(list->count(), 212 + 4);
    QCOMPARE(list->itemText(211), "611");
    QStringList extras;
    for (int i = 212; i < list->count(); ++i)
        extras << list->itemText(i);
    // In ascending order, one entry per ID: the first record of an ID names it.
    QCOMPARE(extras, QStringList({"150 low", "15066 aa1", "15100 mm5", "15357 zz9"}));

    // Shown and edited like any other, and written back in place.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(list->currentText(), "15357 zz9");
    QCOMPARE(W<QLineEdit>("Edit1")->text(), "zz9");
    auto *model = W<QLineEdit>("Edit1");
    QTest::mouseClick(model, Qt::LeftButton);
    TypeOver(model, "zz10");
    QTest::mouseClick(W<QPushButton>("SaveButton"), Qt::LeftButton);
    QVERIFY(m_game->Read(m_game->VehiclesPath())
                .contains("\r\n15357,zz10,zz9,car,ZZ9,ZZ9,null,normal,10,0,0,-1,0.7,0.7,0\r\n15066, aa1,"));
    QCOMPARE(list->itemText(list->count() - 1), "15357 zz10");
    QCOMPARE(m_boxes->Texts, QStringList());
}

void TestNewEntries::newVehicleFromTheOneOnScreen()
{
    Open();
    auto *list = W<QComboBox>("VehicleBox");
    const QByteArray before = m_game->Read(m_game->VehiclesPath());
    // An ID already taken is refused, and nothing is added.
    bool seen = false;
    QString proposed;
    AnswerNewEntry({{"IdEdit", "401"}}, &seen, &proposed);
    W<QLineEdit>("Edit1")->setFocus();
    Key(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(seen);
    // The first free ID of 400-611.
    QCOMPARE(proposed, "402");
    QCOMPARE(m_boxes->Texts.size(), 1);
    QVERIFY(m_boxes->Texts[0].contains("уже занят"));
    QCOMPARE(list->count(), 212);

    // Beyond 611: the question says a limit adjuster is needed. The Save guard then asks about the ID the unmodified
    // game has no slot for.
    m_boxes->Answers = {"Добавить", "Сохранить"};
    seen = false;
    AnswerNewEntry({{"IdEdit", "15066"}, {"ModelEdit", "rapier"}, {"TxdEdit", "rapier"}}, &seen);
    QVERIFY(Activate(m_window));
    Key(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(seen);
    QCOMPARE(m_boxes->Questions.size(), 1);
    QVERIFY(m_boxes->Questions[0].contains("расширитель лимитов"));
    QCOMPARE(list->count(), 213);
    QCOMPARE(list->currentText(), "15066 rapier");
    // Every other field the vehicle on screen, 400, had.
    QCOMPARE(W<QLineEdit>("Edit3")->text(), "ARROW");
    QVERIFY(m_window->isWindowModified());
    QTest::mouseClick(W<QPushButton>("SaveButton"), Qt::LeftButton);
    QCOMPARE(m_boxes->Questions.size(), 2);
    QVERIFY(m_boxes->Questions[1].contains("15066"));
    QVERIFY(m_game->Read(m_game->VehiclesPath())
                .endsWith("\r\n15066,rapier,rapier,car,ARROW,ARROW,null,normal,10,0,0,-1,0.7,0.7,0\r\nend\r\n"));
    // Undone, the file is as it was.
    QTest::mouseClick(W<QPushButton>("UndoButton"), Qt::LeftButton);
    QTest::mouseClick(W<QPushButton>("SaveButton"), Qt::LeftButton);
    QCOMPARE(m_game->Read(m_game->VehiclesPath()), before);
    QCOMPARE(list->count(), 212);

    // A listed ID without a record has no fields to copy: said so, and no dialog. (Showing it says its frequency is
    // no number, as ever.)
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), "402");
    // Should a dialog open all the same, it is closed, and the test fails.
    const auto opened = std::make_shared<bool>(false);
    AnswerNextModal(
        [opened](QWidget *modal) {
            *opened = true;
            modal->close();
        },
        10);
    Key(Qt::Key_N, Qt::ControlModifier);
    // The guard gives up before the next test opens a dialog of its own.
    QTest::qWait(150);
    QVERIFY(!*opened);
    QCOMPARE(m_boxes->Texts.mid(1), QStringList({"'' неверное целочисленное значение.",
                                                 "У записи на экране нет строки в файле: копировать нечего."}));
    QCOMPARE(list->count(), 212);
}

void TestNewEntries::newHandlingEntryFromTheMenu()
{
    Open();
    ToPage("TabSheet2");
    bool seen = false;
    AnswerNewEntry({{"NameEdit", "SLIM"}}, &seen);
    m_boxes->Answers = {"Добавить", "Сохранить"};
    bool found = false;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == "Новая запись handling…") {
                found = true;
                QVERIFY(!action->toolTip().isEmpty());
                QTimer::singleShot(0, action, &QAction::trigger);
            }
        }
        menu->close();
    });
    auto *page = W<QWidget>("TabSheet2");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(200, 190), page->mapToGlobal(QPoint(200, 190)));
    QApplication::sendEvent(page, &event);
    QTRY_VERIFY(seen);
    QVERIFY(found);
    // A name the unmodified game does not know needs a limit adjuster.
    QCOMPARE(m_boxes->Questions.size(), 1);
    QVERIFY(m_boxes->Questions[0].contains("210 имён"));
    QCOMPARE(W<QComboBox>("HandlingBox")->currentText(), "SLIM");
    QCOMPARE(W<QLineEdit>("Edit12")->text(), "1500.0");
    QVERIFY(Activate(m_window));
    QTest::mouseClick(W<QPushButton>("SaveButton"), Qt::LeftButton);
    const QByteArray saved = m_game->Read(HandlingPath());
    QVERIFY(saved.contains("\r\nSLIM\t1500.0 4000.0"));
    QVERIFY(saved.contains("\r\n!  SLIM 0.20 0.10"));
}

void TestNewEntries::deletionAsksFirst()
{
    Open();
    auto *list = W<QComboBox>("VehicleBox");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), "401 bream");
    const QByteArray before = m_game->Read(m_game->VehiclesPath());
    // Cancelled: nothing goes.
    m_boxes->Answers = {"Отмена"};
    Key(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_boxes->Questions.size(), 1);
    QVERIFY(m_boxes->Questions[0].startsWith("Удалить машину «401 bream»"));
    QVERIFY(m_boxes->Questions[0].contains("Игра не загрузит машину 401"));
    QCOMPARE(list->currentText(), "401 bream");
    // Deleted: the ID stays in the list without a record, and the next vehicle with one is shown.
    m_boxes->Answers = {"Удалить"};
    QVERIFY(Activate(m_window));
    Key(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(list->itemText(1), "401");
    QCOMPARE(list->currentText(), "400 arrow");
    QTest::mouseClick(W<QPushButton>("SaveButton"), Qt::LeftButton);
    QVERIFY(!m_game->Read(m_game->VehiclesPath()).contains("bream"));
    QTest::mouseClick(W<QPushButton>("UndoButton"), Qt::LeftButton);
    QCOMPARE(list->currentText(), "401 bream");
    QTest::mouseClick(W<QPushButton>("SaveButton"), Qt::LeftButton);
    QCOMPARE(m_game->Read(m_game->VehiclesPath()), before);
    QCOMPARE(m_boxes->Texts, QStringList());
}

void TestNewEntries::copyAndPasteALine()
{
    Open();
    W<QLineEdit>("Edit1")->setFocus();
    Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             "400, arrow, arrow, car, ARROW, ARROW, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0");

    // A tuning of vehicle 401 from a read-me, tabs, a comment line and all, pasted onto 400: its values on screen,
    // the ID kept.
    QGuiApplication::clipboard()->setText("# my tune\r\n  401,\tbream, bream, car, BREAM, BREAM2, null, richfamily, "
                                          "77, 0, 0, -1, 0.9, 0.9, 0  \r\n");
    m_boxes->Answers = {"Вставить на «400 arrow»"};
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_boxes->Questions.size(), 1);
    QCOMPARE(m_boxes->Questions[0], "Строка из буфера обмена — запись «401», а на экране «400 arrow».");
    QCOMPARE(W<QComboBox>("VehicleBox")->currentText(), "400 arrow");
    QCOMPARE(W<QLineEdit>("Edit1")->text(), "bream");
    QCOMPARE(W<QLineEdit>("Edit4")->text(), "BREAM2");
    QCOMPARE(Child<QLabel>(m_window, "Label8")->text(), "Frequency: 77");
    QVERIFY(m_window->isWindowModified());

    // A vehicle the file lacks, added as a new one.
    QGuiApplication::clipboard()->setText("612, newcar, newcar, car, NEWCAR, NEWCAR, null, normal, 5, 0, 0, -1, 0.7, "
                                          "0.7, 0");
    m_boxes->Answers = {"Добавить новой записью", "Добавить"};
    QVERIFY(Activate(m_window));
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_boxes->Questions.size(), 3);
    QCOMPARE(W<QComboBox>("VehicleBox")->currentText(), "612 newcar");
    // Both are steps: the edit of 400 written back first, then the new vehicle.
    QTest::mouseClick(W<QPushButton>("UndoButton"), Qt::LeftButton);
    QCOMPARE(W<QComboBox>("VehicleBox")->currentText(), "400 bream");
    QCOMPARE(m_boxes->Texts, QStringList());
}

void TestNewEntries::pasteRefusesAMisreadLine()
{
    Open();
    ToPage("TabSheet2");
    const QString before = W<QLineEdit>("Edit12")->text();
    QGuiApplication::clipboard()->setText("LEANER 1500,0 4000.0 2.0");
    W<QLineEdit>("Edit12")->setFocus();
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_boxes->Texts.size(), 1);
    QVERIFY2(m_boxes->Texts[0].contains("Ничего не вставлено"), qPrintable(m_boxes->Texts[0]));
    QCOMPARE(W<QLineEdit>("Edit12")->text(), before);
    QVERIFY(!m_window->isWindowModified());
    // A read-me's "#" comment: the game reads it as a car line of that name, not as a comment.
    QGuiApplication::clipboard()->setText("# my tuning of LEANER\r\n");
    QVERIFY(Activate(m_window));
    W<QLineEdit>("Edit12")->setFocus();
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_boxes->Questions, QStringList());
    QCOMPARE(m_boxes->Texts.size(), 2);
    QVERIFY2(m_boxes->Texts[1].contains("комментарий начинает только «;»"), qPrintable(m_boxes->Texts[1]));
    QCOMPARE(W<QLineEdit>("Edit12")->text(), before);
    QVERIFY(!m_window->isWindowModified());
    // An empty clipboard says so.
    QGuiApplication::clipboard()->clear();
    QVERIFY(Activate(m_window));
    W<QLineEdit>("Edit12")->setFocus();
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_boxes->Texts.size(), 3);
    QVERIFY(m_boxes->Texts[2].startsWith("В буфере обмена нет текста"));
}

void TestNewEntries::specialLinesPastedAloneLeaveTheCarValues()
{
    // A bike line from a read-me, pasted onto its entry without the car line: its values go onto the special data
    // page, and the car line's values on screen stay as they are.
    Open();
    ToPage("TabSheet2");
    QCOMPARE(W<QComboBox>("HandlingBox")->currentText(), "LEANER");
    QGuiApplication::clipboard()->setText(
        "!\tLEANER 0.30 0.10 0.05 1.2 45.0 38.0 0.5 0.2 0.6 -0.4 35.0 -20.0 0.3 0.9 0.8\r\n");
    W<QLineEdit>("Edit12")->setFocus();
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_boxes->Texts, QStringList());
    QCOMPARE(W<QLineEdit>("Edit12")->text(), "1500.0");
    QCOMPARE(W<QComboBox>("ComboBox2")->currentText(), "Rear");
    // Model flags 40002004: weight 4 of the first digit.
    QVERIFY(W<QCheckBox>("CheckBox4")->isChecked());
    QCOMPARE(W<TSpecialTable>("SpecialTable")->ShownValue(0, 0), "0.30");
    QVERIFY(m_window->isWindowModified());
}

void TestNewEntries::pasteKeepsTheTypingItBringsNothingFor()
{
    // A car line alone pasted onto the entry: the special values the user typed stay as typed, the one kept by
    // Enter and the one still open alike.
    Open();
    ToPage("TabSheet2");
    ToPage("TabSheet8");
    auto *table = W<TSpecialTable>("SpecialTable");
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Home);
    // The first key opens the value's edit, which takes the rest.
    TypeText(table, "0");
    TypeText(QApplication::focusWidget(), ".99");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(table, Qt::Key_Down);
    TypeText(table, "0");
    TypeText(QApplication::focusWidget(), ".77");
    QGuiApplication::clipboard()->setText(
        "LEANER 1600.0 4000.0 2.0 0.0 0.0 -0.2 75 0.85 0.8 0.5 5 200.0 28.0 20.0 R P 8.0 "
        "0.5 0 35.0 1.0 0.1 0.0 0.3 -0.15 0.5 0.0 0.2 0.5 25000 40002004 10400000 1 1 0");
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_boxes->Texts, QStringList());
    QCOMPARE(W<QLineEdit>("Edit12")->text(), "1600.0");
    QCOMPARE(table->ShownValue(0, 0), "0.99");
    QCOMPARE(table->ShownValue(0, 1), "0.77");
    // And both are written with the pasted mass.
    QTest::mouseClick(W<QPushButton>("SaveButton"), Qt::LeftButton);
    const QByteArray saved = m_game->Read(HandlingPath());
    QVERIFY(saved.contains("\r\nLEANER 1600.0 4000.0"));
    QVERIFY(saved.contains("\r\n! LEANER 0.99 0.77 0.05"));
}

QTEST_MAIN(TestNewEntries)
#include "tst_newentries.moc"
