#include "qttranslation.h"
#include "startup.h"
#include "tsadirform.h"
#include "tvehedform.h"
#include "uitest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

// The texts of the menu a right click on the widget opens, which is then closed. Edit boxes pop theirs up and
// return; a scroll bar runs its menu until it closes.
QStringList ContextMenu(QWidget *widget)
{
    QStringList texts;
    const auto read = [&texts] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction *action : menu->actions()) {
            // Without the shortcut the text shows after a tab.
            if (!action->isSeparator())
                texts << action->text().section(u'\t', 0, 0);
        }
        menu->close();
        return true;
    };
    bool opened = false;
    QTimer::singleShot(0, widget, [&] { opened = opened || read(); });
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    opened = opened || read();
    if (!opened)
        return {QStringLiteral("<no menu>")};
    return texts;
}

// Latin words, two letters or more: what an untranslated Qt text leaves.
const QRegularExpression kLatinWord(QStringLiteral("[A-Za-z]{2,}"));

// Every caption, button text, tooltip and column title a dialog shows that holds a Latin word.
QStringList EnglishIn(QWidget *dialog)
{
    QStringList english;
    const auto look = [&](const QString &where, const QString &text) {
        if (text.contains(kLatinWord))
            english << where + ": " + text;
    };
    for (auto *label : dialog->findChildren<QLabel *>())
        look(label->objectName(), label->text());
    for (auto *button : dialog->findChildren<QAbstractButton *>()) {
        look(button->objectName(), button->text());
        look(button->objectName() + " tooltip", button->toolTip());
    }
    for (auto *header : dialog->findChildren<QHeaderView *>()) {
        for (int i = 0; header->model() && i < header->model()->columnCount(); ++i)
            look(header->objectName(), header->model()->headerData(i, Qt::Horizontal).toString());
    }
    return english;
}

} // namespace

// Qt's own texts, which the program shows in its boxes' menus and Qt's dialogs, are Russian like the rest.
class TestQtTexts : public QObject
{
    Q_OBJECT

private slots:
    void translationIsFound();
    void editBoxMenusAreRussian();
    void fileDialogsAreRussian_data();
    void fileDialogsAreRussian();
};

void TestQtTexts::translationIsFound()
{
    StartUp();
    const QString file = LoadQtTranslation();
    QVERIFY2(file.endsWith("qtbase_ru.qm"), qPrintable(file));
    // Once for the application, however often the windows start.
    StartUp();
    QCOMPARE(LoadQtTranslation(), file);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Отмена");
}

void TestQtTexts::editBoxMenusAreRussian()
{
    TGameFolder game;
    TErrorBoxes boxes;
    StartUp();
    const QStringList expected{"&Отменить действие", "&Повторить действие", "&Вырезать",
                               "&Копировать",        "В&ставить",           "Удалить",
                               "Выделить всё"};
    QCOMPARE(ContextMenu(Child<QLineEdit>(DirForm(), "DirectoryEdit")), expected);

    StartAndOpen(game.Path());
    TVehEdForm *editor = VehEdForm();
    QVERIFY(editor->isVisible());
    QCOMPARE(ContextMenu(Child<QLineEdit>(editor, "Edit1")), expected);
    QCOMPARE(ContextMenu(Child<QComboBox>(editor, "ClassBox")->lineEdit()), expected);
    const QStringList scrolling = ContextMenu(Child<QScrollBar>(editor, "FreqBar"));
    QVERIFY2(!scrolling.filter(kLatinWord).size() && scrolling.size() > 1, qPrintable(scrolling.join(", ")));
    QCOMPARE(boxes.Texts, QStringList());
}

void TestQtTexts::fileDialogsAreRussian_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("folder browser") << "FolderBrowser";
    QTest::newRow("Save as") << "SD";
}

void TestQtTexts::fileDialogsAreRussian()
{
    QFETCH(QString, dialog);
    TGameFolder game;
    TErrorBoxes boxes;
    QStringList english{"<no dialog>"};
    QStringList buttons;
    AnswerNextModal([&](QWidget *modal) {
        auto *shown = qobject_cast<QFileDialog *>(modal);
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), dialog);
        english = EnglishIn(shown);
        for (QAbstractButton *button : shown->findChild<QDialogButtonBox *>("buttonBox")->buttons())
            buttons << button->text();
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    if (dialog == "FolderBrowser") {
        StartUp();
        QTest::keyClick(Child<QLineEdit>(DirForm(), "DirectoryEdit"), Qt::Key_Down, Qt::AltModifier);
    } else {
        StartAndOpen(game.Path());
        QTest::mouseClick(Child<QPushButton>(VehEdForm(), "SaveAsButton"), Qt::LeftButton);
    }
    QCOMPARE(english, QStringList());
    buttons.sort();
    QCOMPARE(buttons, dialog == "SD" ? QStringList({"&Сохранить", "Отмена"}) : QStringList({"&Выбрать", "Отмена"}));
    QCOMPARE(boxes.Texts, QStringList());
}

QTEST_MAIN(TestQtTexts)
#include "tst_qttexts.moc"
