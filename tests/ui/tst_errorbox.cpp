#include "errorbox.h"
#include "text/errors.h"
#include "uitest.h"

#include <QTest>

#include <stdexcept>

// The error box: the "." rule, the box itself, and the wrapper that every bound handler runs in.
class TestErrorBox : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void handlerErrorShowsBoxAndKeepsEarlierChanges();
};

void TestErrorBox::text_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Ошибка при записи потока"
                            << "Ошибка при записи потока.";
    QTest::newRow("digit") << "abc1"
                           << "abc1.";
    QTest::newRow("slash, just above the dot") << "a/"
                                               << "a/.";
    QTest::newRow("dot") << "Done."
                         << "Done.";
    QTest::newRow("closing bracket") << "Индекс списка вне границ (3)"
                                     << "Индекс списка вне границ (3)";
    QTest::newRow("quote") << "'' неверное целочисленное значение '"
                           << "'' неверное целочисленное значение '";
    QTest::newRow("blank") << "message "
                           << "message ";
    QTest::newRow("empty") << ""
                           << "";
}

void TestErrorBox::text()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

void TestErrorBox::handlerErrorShowsBoxAndKeepsEarlierChanges()
{
    TErrorBoxes boxes;
    int steps = 0;
    RunHandler(nullptr, [&] {
        ++steps;
        throw TarrowbyError("Невозможно открыть файл \"x\". Нет такого файла");
        ++steps;
    });
    RunHandler(nullptr, [] { throw std::runtime_error("plain"); });
    RunHandler(nullptr, [&] { ++steps; });

    QCOMPARE(steps, 2);
    QCOMPARE(boxes.Texts, QStringList({"Невозможно открыть файл \"x\". Нет такого файла.", "plain."}));
    QCOMPARE(boxes.Titles, QStringList({"Tarrowby", "Tarrowby"}));
    QVERIFY(boxes.AllCritical);
    QVERIFY(boxes.AllOnlyOk);
}

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
