#include "editor/fieldinfo.h"
#include "tvehedform.h"
#include "uitest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>

#include <memory>

namespace {

QString U(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QStringList Items(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

// What the pages say about each field: captions that name the field under them, the lists of what the game knows,
// and a tooltip on every field and caption.
class TestFields : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void captionsNameTheirFields_data();
    void captionsNameTheirFields();
    void captionsStandClearOfEachOther();
    void field12CaptionFollowsTheType();
    void listsOfferWhatTheGameKnows();
    void everyFieldExplainsItselfOnHover();
    void aboutPageShowsTheVersionAndTheHomePage();

private:
    void Open();
    template <typename T> T *W(const QString &name) const { return Child<T>(m_window, qPrintable(name)); }

    std::unique_ptr<TGameFolder> m_game;
    std::unique_ptr<TErrorBoxes> m_boxes;
    TVehEdForm *m_window = nullptr;
};

void TestFields::init()
{
    m_game = std::make_unique<TGameFolder>();
    QFile::copy(TEST_DATA_DIR "/extra.cfg", m_game->Path() + "/data/handling.cfg");
    m_boxes = std::make_unique<TErrorBoxes>();
}

void TestFields::cleanup()
{
    m_boxes.reset();
    m_game.reset();
}

void TestFields::Open()
{
    StartAndOpen(m_game->Path());
    m_window = VehEdForm();
    QVERIFY(m_window);
    QVERIFY(Activate(m_window));
}

void TestFields::captionsNameTheirFields_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // The captions that named another value, and the typos.
    QTest::newRow("turn mass") << "Label17"
                               << "Масса вращения:";
    QTest::newRow("drag") << "Label18"
                          << "Сопротивл. воздуха:";
    QTest::newRow("seat offset") << "Label27"
                                 << "Смещение сиденья:";
    QTest::newRow("wheel model") << "Label13"
                                 << "Модель колёс:";
    QTest::newRow("wheel upgrade class") << "Label11"
                                         << "Класс тюнинга колёс:";
    QTest::newRow("grip balance") << "Label25"
                                  << "Баланс сцепления:";
    QTest::newRow("braking") << "Label36"
                             << "Сила торможения:";
    QTest::newRow("spring stiffness") << "GroupBox4"
                                      << "Жёсткость подвески:";
    QTest::newRow("damping") << "Label39"
                             << "Демпфирование:";
    QTest::newRow("damping at speed") << "Label40"
                                      << "Демпфирование на скорости:";
    QTest::newRow("suspension balance") << "Label43"
                                        << "Баланс подвески перед/зад:";
    QTest::newRow("anti-dive") << "Label44"
                               << "Множитель антиклевка:";
}

void TestFields::captionsNameTheirFields()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    Open();
    if (auto *box = W<QGroupBox>(caption))
        QCOMPARE(box->title(), text);
    else
        QCOMPARE(W<QLabel>(caption)->text(), text);
    // Every caption is the one the field table gives, which error messages use too.
    for (const TFieldInfo &info : FieldInfos()) {
        if (!info.Label.empty() && info.Control != "FreqBar")
            QCOMPARE(W<QLabel>(U(info.Label))->text(), U(info.Caption));
    }
}

void TestFields::captionsStandClearOfEachOther()
{
    Open();
    auto *pages = W<QTabWidget>("PageControl1");
    // Each field page shown, so that its captions have their final size; then no caption runs into another caption
    // or a field's box, and none runs past its group box.
    for (int page = 0; page < 6; ++page) {
        ClickTab(m_window, page);
        const QWidget *group = pages->widget(page)->findChild<QGroupBox *>();
        QVERIFY(group);
        QList<QWidget *> parts;
        for (QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                parts << child;
        }
        for (QWidget *part : parts) {
            auto *label = qobject_cast<QLabel *>(part);
            if (!label)
                continue;
            // Where its letters stand: a label placed partly above its group box starts its text at the edge. A
            // link's letters are its text without the markup.
            const QString letters = label->textFormat() == Qt::RichText
                                        ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                        : label->text();
            const QRect text(label->mapTo(group, label->contentsRect().topLeft()),
                             QSize(label->fontMetrics().horizontalAdvance(letters) + 2, label->fontMetrics().height()));
            QVERIFY2(group->rect().contains(text), qPrintable(label->objectName() + " runs past its group box"));
            for (QWidget *other : parts) {
                if (other != part && other->geometry().intersects(text))
                    QFAIL(qPrintable(label->objectName() + " \"" + label->text() + "\" runs into " +
                                     other->objectName()));
            }
        }
    }
}

void TestFields::field12CaptionFollowsTheType()
{
    // Vehicle 401 becomes a bike: its field 12 is the handlebar angle.
    m_game->Write(m_game->VehiclesPath(), VehicleFile().replace("401, bream, bream, car,", "401, bream, bream, bike,"));
    Open();
    auto *caption = W<QLabel>("Label13");
    QCOMPARE(caption->text(), "Модель колёс:");
    auto *list = W<QComboBox>("VehicleBox");
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(W<QComboBox>("TypeBox")->currentText(), "bike");
    QCOMPARE(caption->text(), "Угол руля:");

    // Typing another type changes it at once; a refusal names the field as the page does.
    auto *type = W<QComboBox>("TypeBox")->lineEdit();
    QTest::mouseClick(type, Qt::LeftButton);
    TypeOver(type, "car");
    QCOMPARE(caption->text(), "Модель колёс:");
    TypeOver(type, "bmx");
    QCOMPARE(caption->text(), "Угол руля:");
    TypeOver(W<QLineEdit>("Edit8"), "1,5");
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(m_boxes->Texts.size(), 1);
    QVERIFY2(m_boxes->Texts[0].startsWith("Поле \"Угол руля:\" содержит запятую"), qPrintable(m_boxes->Texts[0]));
}

void TestFields::listsOfferWhatTheGameKnows()
{
    Open();
    QCOMPARE(Items(W<QComboBox>("ClassBox")),
             (QStringList{"normal", "poorfamily", "richfamily", "executive", "worker", "big", "taxi", "moped",
                          "motorbike", "leisureboat", "workerboat", "bicycle", "ignore"}));
    QCOMPARE(Items(W<QComboBox>("TypeBox")), (QStringList{"car", "mtruck", "heli", "boat", "trailer", "bike", "train",
                                                          "plane", "quad", "bmx", "f_heli", "f_plane"}));
    // Both stay free text: a class the list lacks is written as typed.
    auto *classes = W<QComboBox>("ClassBox")->lineEdit();
    QTest::mouseClick(classes, Qt::LeftButton);
    TypeOver(classes, "lowrider");
    QTest::keyClick(W<QComboBox>("VehicleBox"), Qt::Key_Down);
    QTest::keyClick(W<QComboBox>("VehicleBox"), Qt::Key_Up);
    QCOMPARE(W<QComboBox>("ClassBox")->currentText(), "lowrider");
}

void TestFields::everyFieldExplainsItselfOnHover()
{
    Open();
    ClickTab(m_window, 1);
    auto *pages = W<QTabWidget>("PageControl1");
    // Every control a value is typed, picked or checked in, on the six entry pages, and its caption.
    for (int page = 0; page < 6; ++page) {
        const QList<QWidget *> controls = pages->widget(page)->findChildren<QWidget *>();
        for (QWidget *control : controls) {
            const bool field = qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control) ||
                               qobject_cast<QAbstractButton *>(control) || qobject_cast<QScrollBar *>(control);
            if (!field || control->objectName().isEmpty() || control->objectName().startsWith("qt_"))
                continue;
            const TFieldInfo *info = FieldInfoOf(control->objectName().toStdString());
            QVERIFY2(info, qPrintable(control->objectName() + " is in no row of the field table"));
            const QString tip = control->toolTip();
            QVERIFY2(tip.startsWith(U(info->Column) + "\n"), qPrintable(control->objectName() + ": " + tip));
            if (!info->Label.empty())
                QCOMPARE(W<QLabel>(U(info->Label))->toolTip(), tip);
        }
    }
    // The special data page: each value's row, caption and column included.
    auto *table = W<QTableWidget>("SpecialTable");
    int values = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *value = table->item(row, 2);
        if (!value)
            continue;
        ++values;
        QVERIFY(value->toolTip().startsWith(table->item(row, 1)->text() + ": строка «"));
        QCOMPARE(table->item(row, 0)->toolTip(), value->toolTip());
    }
    // LEANER, the first entry, has its bike line.
    QCOMPARE(values, 15);
}

void TestFields::aboutPageShowsTheVersionAndTheHomePage()
{
    Open();
    ClickTab(m_window, 8);
    QCOMPARE(W<QLabel>("Label15")->text(), QString("Версия %1 · %2").arg(TARROWBY_VERSION, TARROWBY_HOMEPAGE));
    QVERIFY(W<QLabel>("Label15")->isVisible());
}

QTEST_MAIN(TestFields)
#include "tst_fields.moc"
