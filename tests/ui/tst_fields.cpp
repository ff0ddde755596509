#include "artwork.h"
#include "editor/fieldinfo.h"
#include "tvehedform.h"
#include "uitest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>

#include <memory>

namespace {

QString U(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

struct TCaption
{
    QString Text;
    // Where its letters stand and the room its widget gives them, in the widget's own coordinates.
    QRect Letters;
    QRect Room;
};

// A label's or a check box's caption; no text for other widgets and pictures.
TCaption CaptionOf(QWidget *widget)
{
    const QFontMetrics metrics = widget->fontMetrics();
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        const QRect room = label->contentsRect();
        // A link's letters are its text without the markup.
        const QString text = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())
                                 ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                 : label->text();
        QSize size = metrics.size(0, text);
        if (label->wordWrap())
            size = QSize(room.width(), label->heightForWidth(label->width()) - (label->height() - room.height()));
        // A label placed partly above its group box starts its text at the edge: its contents rectangle.
        const QRect letters = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, room);
        return {text, letters, room};
    }
    if (auto *box = qobject_cast<QCheckBox *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        const QRect letters(contents.left(), (box->height() - metrics.height()) / 2,
                            metrics.horizontalAdvance(box->text()), metrics.height());
        return {box->text(), letters, box->rect()};
    }
    return {};
}

// Where a widget draws, in its parent's coordinates: a check box from its box to the end of its caption (its widget
// may reach further, drawing nothing there), a label its letters, any other widget all of itself.
QRect Drawn(QWidget *widget)
{
    const TCaption caption = CaptionOf(widget);
    if (caption.Text.isEmpty())
        return widget->geometry();
    if (qobject_cast<QCheckBox *>(widget))
        return QRect(widget->pos(), QSize(caption.Letters.right() + 1, widget->height()));
    return caption.Letters.translated(widget->pos());
}

QString Where(const QRect &rect)
{
    return QString("%1x%2 at %3,%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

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

public:
    static void initMain();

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
    void picturesAreDrawnForTheScreensScale();

private:
    void Open();
    template <typename T> T *W(const QString &name) const { return Child<T>(m_window, qPrintable(name)); }

    std::unique_ptr<TGameFolder> m_game;
    std::unique_ptr<TErrorBoxes> m_boxes;
    TVehEdForm *m_window = nullptr;
};

void TestFields::initMain()
{
    // The display scale of a run, as TARROWBY_TEST_SCALE (see CMakeLists.txt): Wine hands no QT_ variable to a
    // Windows program, so the suite sets Qt's own before the application starts.
    if (qEnvironmentVariableIsSet("TARROWBY_TEST_SCALE"))
        qputenv("QT_SCALE_FACTOR", qgetenv("TARROWBY_TEST_SCALE"));
}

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
    // Every page shown, so that its captions have their final size; then, among the widgets side by side in a page
    // or a group box, no caption is cut by its own widget, runs into another widget or past the one around it. Run
    // at 150 % and 200 % too (see CMakeLists.txt), where the letters are drawn at other sizes.
    for (int page = 0; page < pages->count(); ++page) {
        ClickTab(m_window, page);
        QList<QWidget *> areas{pages->widget(page)};
        for (QGroupBox *group : pages->widget(page)->findChildren<QGroupBox *>())
            areas << group;
        for (QWidget *area : areas) {
            QList<QWidget *> parts;
            for (QWidget *child : area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (child->isVisible())
                    parts << child;
            }
            for (QWidget *part : parts) {
                const TCaption caption = CaptionOf(part);
                if (caption.Text.isEmpty())
                    continue;
                const QString name = part->objectName() + " \"" + caption.Text + "\"";
                QVERIFY2(caption.Room.contains(caption.Letters), qPrintable(name + " is cut"));
                // With a pixel or two to spare beside it (a check box's caption is fitted to end a pixel short of
                // the next box on its row).
                const QSize spare(qobject_cast<QLabel *>(part) ? 2 : 1, 0);
                const QRect letters(part->mapTo(area, caption.Letters.topLeft()), caption.Letters.size() + spare);
                QVERIFY2(area->rect().contains(letters), qPrintable(name + " runs past " + area->objectName()));
                // A picture is a backdrop: the About page's credit line stands on its sky.
                for (QWidget *other : parts) {
                    auto *picture = qobject_cast<QLabel *>(other);
                    if (picture && !picture->pixmap().isNull())
                        continue;
                    if (other != part && Drawn(other).intersects(letters))
                        QFAIL(qPrintable(name + " runs into " + other->objectName() + ": " + Where(letters) + ", " +
                                         Where(Drawn(other))));
                }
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
            // The entry's findings beside its list hold no value.
            if (control->objectName().endsWith("Findings"))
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

void TestFields::picturesAreDrawnForTheScreensScale()
{
    // Run at 100 %, 150 % and 200 % (see CMakeLists.txt): a picture made for 100 % and enlarged
    // would look blurred next to the text.
    Open();
    const qreal ratio = m_window->devicePixelRatioF();
    // The scale the run was started at, where it says (CMakeLists.txt; scripts/windows.sh sets Windows' own): so
    // that a scale that did not take is not taken for 100 %.
    for (const char *given : {"TARROWBY_TEST_SCALE", "TARROWBY_EXPECTED_SCALE"}) {
        if (qEnvironmentVariableIsSet(given))
            QCOMPARE(ratio, qEnvironmentVariable(given).toDouble());
    }
    const QPixmap icon = m_window->windowIcon().pixmap(QSize(32, 32), ratio);
    QCOMPARE(icon.size(), QSize(32, 32) * ratio);
    QImage drawn = AppIconImage(qRound(32 * ratio));
    drawn.setDevicePixelRatio(ratio);
    QCOMPARE(icon.toImage().convertToFormat(QImage::Format_RGB888), drawn);

    ClickTab(m_window, 8);
    auto *about = W<QLabel>("AboutImage");
    const QPixmap picture = about->pixmap();
    QCOMPARE(picture.devicePixelRatio(), ratio);
    // Fitted into its place whole, at the screen's pixels.
    const QSizeF shown = picture.deviceIndependentSize();
    QVERIFY2(shown.width() <= about->width() + 0.5 && shown.height() <= about->height() + 0.5,
             qPrintable(QString("%1x%2").arg(shown.width()).arg(shown.height())));
    QVERIFY(qAbs(shown.width() / shown.height() - 377.0 / 225.0) < 0.01);
}

QTEST_MAIN(TestFields)
#include "tst_fields.moc"
