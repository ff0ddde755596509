#include "tvehedform.h"
#include "uitest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QByteArray Fixture()
{
    QFile file(TEST_DATA_DIR "/extra.cfg");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The history of the loaded file through the real window: the keys and the buttons, a box's own typing taken back
// first, the entry reached on its page, the marks of values that differ from the file, and the entry put back as
// the file has it.
class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keysAndButtonsWalkTheHistory();
    void boxTakesBackItsOwnTypingFirst();
    void specialValueEditTakesTheKeysToo();
    void undoShowsTheEntryOnItsPage_data();
    void undoShowsTheEntryOnItsPage();
    void undoOfANewRecordReachesItsPage();
    void changedValuesAreMarked_data();
    void changedValuesAreMarked();
    void revertFromTheMenu();
    void comparisonWithAnotherFolder();
    void comparisonRefused_data();
    void comparisonRefused();
    void takenLinesThatStopTheShowingAreAStep();

private:
    void Open();
    void ToPage(const QString &page);
    QString CurrentPage() const { return W<QTabWidget>("PageControl1")->currentWidget()->objectName(); }
    void TypeInto(const char *edit, const QString &text);
    // Ctrl with a key, as the keyboard sends it to the focused widget.
    void Ctrl(Qt::Key key, Qt::KeyboardModifiers more = {});
    bool Marked(const char *control, const char *kind = "SavedMark") const;
    // Asks for the comparison with a folder by its key, and answers the folder dialog with it.
    void CompareWith(const QString &folder);
    // Runs a command of the page's menu, opened by the right mouse button over the page.
    void FromMenu(const char *page, const QString &command);
    template <typename T> T *W(const QString &name) const { return Child<T>(m_window, qPrintable(name)); }
    QString HandlingPath() const { return m_game->Path() + "/data/handling.cfg"; }

    std::unique_ptr<TGameFolder> m_game;
    std::unique_ptr<TErrorBoxes> m_boxes;
    TVehEdForm *m_window = nullptr;
};

void TestUndo::init()
{
    m_game = std::make_unique<TGameFolder>();
    m_game->Write(HandlingPath(), Fixture());
    m_boxes = std::make_unique<TErrorBoxes>();
}

void TestUndo::cleanup()
{
    m_boxes.reset();
    m_game.reset();
}

void TestUndo::Open()
{
    StartAndOpen(m_game->Path());
    m_window = VehEdForm();
    QVERIFY(m_window);
    QVERIFY(Activate(m_window));
}

void TestUndo::ToPage(const QString &page)
{
    auto *pages = W<QTabWidget>("PageControl1");
    ClickTab(m_window, pages->indexOf(W<QWidget>(page)));
    QCOMPARE(CurrentPage(), page);
}

void TestUndo::TypeInto(const char *edit, const QString &text)
{
    auto *box = W<QLineEdit>(edit);
    QTest::mouseClick(box, Qt::LeftButton);
    TypeOver(box, text);
}

void TestUndo::Ctrl(Qt::Key key, Qt::KeyboardModifiers more)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, Qt::ControlModifier | more);
    // The marks follow once the keys of one event are in.
    QTest::qWait(1);
}

bool TestUndo::Marked(const char *control, const char *kind) const
{
    const auto *bar = W<QWidget>(QString::fromLatin1(control) + kind);
    return bar && bar->isVisible();
}

void TestUndo::CompareWith(const QString &folder)
{
    bool answered = false;
    AnswerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), "CompareDialog");
        answered = true;
        // Set rather than typed: typing races the completer of the dialog's file system model.
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(folder);
        auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    Ctrl(Qt::Key_D);
    QVERIFY(answered);
    QVERIFY(Activate(m_window));
}

void TestUndo::FromMenu(const char *page, const QString &command)
{
    bool found = false;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == command && action->isEnabled()) {
                found = true;
                action->trigger();
            }
        }
        menu->close();
    });
    auto *over = W<QWidget>(page);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(200, 190), over->mapToGlobal(QPoint(200, 190)));
    QApplication::sendEvent(over, &event);
    QVERIFY(found);
    QTest::qWait(1);
    QVERIFY(Activate(m_window));
}

void TestUndo::keysAndButtonsWalkTheHistory()
{
    Open();
    const QByteArray before = m_game->Read(m_game->VehiclesPath());
    auto *undo = W<QPushButton>("UndoButton");
    auto *redo = W<QPushButton>("RedoButton");
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QCOMPARE(undo->toolTip(), "Отменять нечего");

    TypeInto("Edit1", "brill");
    QTest::qWait(1);
    // Typing not written back yet is the latest change.
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->toolTip(), "Отменить: 400 arrow, 1 значение");
    // Leaving the entry by a key writes it back: one step.
    auto *list = W<QComboBox>("VehicleBox");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), "401 bream");
    TypeInto("Edit7", "5");
    TypeInto("Edit11", "1");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentText(), "400 brill");
    QVERIFY(m_window->isWindowModified());

    Ctrl(Qt::Key_Z);
    QCOMPARE(list->currentText(), "401 bream");
    QCOMPARE(W<QLineEdit>("Edit7")->text(), "0");
    QCOMPARE(W<QLineEdit>("Edit11")->text(), "0");
    QVERIFY(redo->isEnabled());
    QCOMPARE(redo->toolTip(), "Повторить: 401 bream, 2 значения");
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(list->currentText(), "400 arrow");
    QCOMPARE(W<QLineEdit>("Edit1")->text(), "arrow");
    // Back at the file as loaded: nothing unsaved.
    QVERIFY(!m_window->isWindowModified());
    QVERIFY(!undo->isEnabled());

    // Both keys of Redo, and its button.
    Ctrl(Qt::Key_Y);
    QCOMPARE(list->currentText(), "400 brill");
    Ctrl(Qt::Key_Z, Qt::ShiftModifier);
    QCOMPARE(list->currentText(), "401 bream");
    QCOMPARE(W<QLineEdit>("Edit11")->text(), "1");
    QVERIFY(!redo->isEnabled());
    QTest::mouseClick(W<QPushButton>("SaveButton"), Qt::LeftButton);
    QVERIFY(!m_window->isWindowModified());
    QVERIFY(m_game->Read(m_game->VehiclesPath()) != before);

    // The history lasts across the save, and undoing all of it gives the file as loaded.
    Ctrl(Qt::Key_Z);
    QVERIFY(m_window->isWindowModified());
    Ctrl(Qt::Key_Z);
    QTest::mouseClick(W<QPushButton>("SaveButton"), Qt::LeftButton);
    QCOMPARE(m_game->Read(m_game->VehiclesPath()), before);
    QCOMPARE(m_boxes->Texts, QStringList());
}

void TestUndo::specialValueEditTakesTheKeysToo()
{
    Open();
    ToPage("TabSheet2");
    TypeInto("Edit12", "1600.0");
    auto *list = W<QComboBox>("HandlingBox");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    ToPage("TabSheet8");
    // An edit of a special value, opened and left with nothing of its own to take back: Ctrl+Z is the file's.
    auto *table = W<QTableWidget>("SpecialTable");
    table->setFocus();
    QTest::keyClick(table, Qt::Key_F2);
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    Ctrl(Qt::Key_Z);
    QCOMPARE(list->currentText(), "LEANER");
    QCOMPARE(W<QLineEdit>("Edit12")->text(), "1500.0");
}

void TestUndo::boxTakesBackItsOwnTypingFirst()
{
    Open();
    ToPage("TabSheet2");
    auto *list = W<QComboBox>("HandlingBox");
    TypeInto("Edit12", "1600.0");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), "SKIFF");
    TypeInto("Edit13", "4100.0");
    // In the box, Ctrl+Z takes back the box's own typing; the step written back stays.
    Ctrl(Qt::Key_Z);
    QCOMPARE(W<QLineEdit>("Edit13")->text(), "4000.0");
    QCOMPARE(list->currentText(), "SKIFF");
    QVERIFY(W<QPushButton>("UndoButton")->isEnabled());
    // With nothing of its own left, the file's step.
    Ctrl(Qt::Key_Z);
    QCOMPARE(list->currentText(), "LEANER");
    QCOMPARE(W<QLineEdit>("Edit12")->text(), "1500.0");
    QVERIFY(!m_window->isWindowModified());
}

void TestUndo::undoShowsTheEntryOnItsPage_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("lands");
    QTest::newRow("a page of the file stays") << "TabSheet4"
                                              << "TabSheet4";
    QTest::newRow("the special data page stays") << "TabSheet8"
                                                 << "TabSheet8";
    QTest::newRow("About goes to the file's first page") << "TabSheet7"
                                                         << "TabSheet2";
    QTest::newRow("the check page too") << "TabSheet9"
                                        << "TabSheet2";
}

void TestUndo::undoShowsTheEntryOnItsPage()
{
    QFETCH(QString, from);
    QFETCH(QString, lands);
    Open();
    ToPage("TabSheet2");
    TypeInto("Edit12", "1600.0");
    auto *list = W<QComboBox>("HandlingBox");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    ToPage(from);
    QTest::mouseClick(W<QPushButton>("UndoButton"), Qt::LeftButton);
    QCOMPARE(CurrentPage(), lands);
    QCOMPARE(list->currentText(), "LEANER");
    QCOMPARE(W<QLineEdit>("Edit12")->text(), "1500.0");
    // Reaching the page read nothing and asked nothing: the step can be made again.
    QCOMPARE(m_boxes->Questions, QStringList());
    QVERIFY(W<QPushButton>("RedoButton")->isEnabled());
}

void TestUndo::undoOfANewRecordReachesItsPage()
{
    Open();
    // 402 is listed without a record: its showing stops at the frequency, with its error.
    auto *list = W<QComboBox>("VehicleBox");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), "402");
    QCOMPARE(m_boxes->Texts.size(), 1);
    TypeInto("Edit1", "dinghy");
    ToPage("TabSheet7");
    QTest::qWait(1);
    // The typing becomes the new record, which Undo takes away again: 402 is shown as before, error and all, on
    // its page.
    QTest::mouseClick(W<QPushButton>("UndoButton"), Qt::LeftButton);
    QCOMPARE(m_boxes->Texts.size(), 2);
    QVERIFY2(m_boxes->Texts[1].contains("неверное целочисленное значение"), qPrintable(m_boxes->Texts[1]));
    QCOMPARE(CurrentPage(), "TabSheet1");
    QCOMPARE(list->currentText(), "402");
    QCOMPARE(W<QLineEdit>("Edit1")->text(), "");
    QVERIFY(!m_window->isWindowModified());
}

void TestUndo::changedValuesAreMarked_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tip");
    QTest::newRow("an edit box") << "TabSheet2"
                                 << "Edit12"
                                 << "В файле: 1500.0";
    QTest::newRow("a flag box") << "TabSheet5"
                                << "CheckBox2"
                                << "В файле: не отмечено";
    QTest::newRow("a special value") << "TabSheet8"
                                     << "special"
                                     << "В файле: 0.20";
}

void TestUndo::changedValuesAreMarked()
{
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(QString, tip);
    Open();
    ToPage("TabSheet2");
    ToPage(page);
    const auto marked = [&] {
        if (control != "special")
            return Marked(qPrintable(control)) && W<QWidget>(control)->toolTip().endsWith(tip);
        auto *table = W<QTableWidget>("SpecialTable");
        const QTableWidgetItem *cell = table->item(1, 2);
        return cell && cell->font().bold() && cell->toolTip().endsWith(tip);
    };
    QVERIFY(!marked());
    if (control == "special") {
        auto *table = W<QTableWidget>("SpecialTable");
        table->setFocus();
        TypeText(table, "0");
        // The mark comes with the first keystroke, the edit still open: the typing goes on where it was.
        QTest::qWait(1);
        TypeText(QApplication::focusWidget(), ".25");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else if (auto *box = W<QCheckBox>(control)) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    } else {
        TypeInto(qPrintable(control), "1600.0");
    }
    QTest::qWait(1);
    if (control == "special")
        QCOMPARE(W<QTableWidget>("SpecialTable")->item(1, 2)->text(), "0.25");
    // Marked from the first keystroke, through the write-back, until the file has it.
    QVERIFY(marked());
    auto *list = W<QComboBox>("HandlingBox");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::qWait(1);
    QVERIFY(marked());
    QTest::mouseClick(W<QPushButton>("SaveButton"), Qt::LeftButton);
    QTest::qWait(1);
    QVERIFY(!marked());
    // Undone past the save, the file has the value undone.
    QTest::mouseClick(W<QPushButton>("UndoButton"), Qt::LeftButton);
    QTest::qWait(1);
    if (control != "special")
        QVERIFY(Marked(qPrintable(control)));
}

void TestUndo::revertFromTheMenu()
{
    Open();
    ToPage("TabSheet2");
    TypeInto("Edit12", "1600.0");
    TypeInto("Edit13", "4100.0");
    // The page's menu, by the right mouse button over the page.
    QMenu *menu = nullptr;
    QTimer::singleShot(0, [&] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == "Вернуть как в файле")
                action->trigger();
        }
        menu->close();
    });
    auto *page = W<QWidget>("TabSheet2");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(200, 190), page->mapToGlobal(QPoint(200, 190)));
    QApplication::sendEvent(page, &event);
    QVERIFY(menu);
    QTest::qWait(1);
    QCOMPARE(W<QLineEdit>("Edit12")->text(), "1500.0");
    QCOMPARE(W<QLineEdit>("Edit13")->text(), "4000.0");
    QVERIFY(!Marked("Edit12"));
    QCOMPARE(Child<QLabel>(m_window, "StatusText")->text(), "«LEANER»: значения возвращены как в файле на диске");
    // Nothing more to put back; the key says so too.
    QVERIFY(Activate(m_window));
    W<QLineEdit>("Edit12")->setFocus();
    Ctrl(Qt::Key_R);
    QCOMPARE(Child<QLabel>(m_window, "StatusText")->text(),
             "«LEANER» не отличается от файла на диске: возвращать нечего");
    // The revert is a step: Undo gives the typing back.
    QTest::mouseClick(W<QPushButton>("UndoButton"), Qt::LeftButton);
    QCOMPARE(W<QLineEdit>("Edit12")->text(), "1600.0");
    QCOMPARE(W<QLineEdit>("Edit13")->text(), "4100.0");
    QTest::qWait(1);
    QVERIFY(Marked("Edit12"));
}

void TestUndo::comparisonWithAnotherFolder()
{
    // The other folder: LEANER heavier, SKIFF not there at all.
    TGameFolder other;
    QByteArray handling = Fixture();
    handling.replace("LEANER\t1500.0", "LEANER\t1650.0");
    handling.replace("SKIFF 1500.0", "; SKIFF 1500.0");
    other.Write(other.Path() + "/data/handling.cfg", handling);
    Open();
    ToPage("TabSheet2");
    W<QLineEdit>("Edit12")->setFocus();
    CompareWith(other.Path());
    auto *status = Child<QLabel>(m_window, "CompareStatus");
    QTRY_COMPARE(status->text(), "Отличается от папки сравнения: 2 записи");
    QVERIFY(Marked("Edit12", "ComparedMark"));
    QVERIFY(W<QWidget>("Edit12")->toolTip().endsWith("В папке сравнения: 1650.0"));
    QVERIFY(!Marked("Edit13", "ComparedMark"));

    // The folder's values taken, as a step: the file's mark now, and no difference from the folder.
    W<QLineEdit>("Edit12")->setFocus();
    Ctrl(Qt::Key_D, Qt::ShiftModifier);
    QCOMPARE(W<QLineEdit>("Edit12")->text(), "1650.0");
    QVERIFY(!Marked("Edit12", "ComparedMark"));
    QVERIFY(Marked("Edit12"));
    QTRY_COMPARE(status->text(), "Отличается от папки сравнения: 1 запись");
    Ctrl(Qt::Key_Z);
    QCOMPARE(W<QLineEdit>("Edit12")->text(), "1500.0");

    // An entry the folder lacks: every value says so.
    auto *list = W<QComboBox>("HandlingBox");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), "SKIFF");
    QTest::qWait(1);
    QVERIFY(Marked("Edit13", "ComparedMark"));
    QVERIFY(W<QWidget>("Edit13")->toolTip().endsWith("В папке сравнения: записи нет"));
    // The check page knows nothing of it.
    ToPage("TabSheet9");
    QVERIFY(!Child<QLabel>(m_window, "CheckSummary")->text().contains("сравнения"));

    ToPage("TabSheet2");
    FromMenu("TabSheet2", "Закончить сравнение");
    QVERIFY(!status->isVisible());
    QVERIFY(!Marked("Edit13", "ComparedMark"));
    QCOMPARE(m_boxes->Texts, QStringList());
}

void TestUndo::comparisonRefused_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("says");
    QTest::newRow("no data files") << ""
                                   << "нет файла data";
    QTest::newRow("no handling file") << "vehicles"
                                      << "В папке сравнения нет файла";
}

void TestUndo::comparisonRefused()
{
    QFETCH(QString, files);
    QFETCH(QString, says);
    QTemporaryDir other;
    if (!files.isEmpty()) {
        QDir(other.path()).mkdir("data");
        QFile::copy(m_game->VehiclesPath(), other.filePath("data/vehicles.ide"));
    }
    Open();
    ToPage("TabSheet2");
    W<QLineEdit>("Edit12")->setFocus();
    CompareWith(QDir::toNativeSeparators(other.path()));
    QCOMPARE(m_boxes->Texts.size(), 1);
    QVERIFY2(m_boxes->Texts[0].contains(says), qPrintable(m_boxes->Texts[0]));
    QVERIFY(!Child<QLabel>(m_window, "CompareStatus")->isVisible());
}

void TestUndo::takenLinesThatStopTheShowingAreAStep()
{
    // The folder's 400 has a frequency that is no integer: the page stops showing it with an error, and the line
    // taken is a step all the same, unsaved until saved and taken back by Undo.
    TGameFolder other;
    QByteArray vehicles = VehicleFile();
    vehicles.replace("normal, 10, 0, 0", "normal, 1.5, 0, 0");
    other.Write(other.VehiclesPath(), vehicles);
    Open();
    const QByteArray before = m_game->Read(m_game->VehiclesPath());
    W<QLineEdit>("Edit1")->setFocus();
    CompareWith(other.Path());
    W<QLineEdit>("Edit1")->setFocus();
    Ctrl(Qt::Key_D, Qt::ShiftModifier);
    QCOMPARE(m_boxes->Texts.size(), 1);
    QVERIFY2(m_boxes->Texts[0].contains("1.5"), qPrintable(m_boxes->Texts[0]));
    QVERIFY(m_window->isWindowModified());
    QVERIFY(W<QPushButton>("UndoButton")->isEnabled());
    QTest::mouseClick(W<QPushButton>("UndoButton"), Qt::LeftButton);
    QVERIFY(!m_window->isWindowModified());
    QTest::mouseClick(W<QPushButton>("SaveButton"), Qt::LeftButton);
    QCOMPARE(m_game->Read(m_game->VehiclesPath()), before);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
