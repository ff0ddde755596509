#include "standinfont.h"

#include <QCheckBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <array>

namespace {

const QString kDesignFamily = QStringLiteral("MS Sans Serif");

struct TStandIn
{
    const char *family;
    // QFont's stretch: the letters of some faces run wider than the design font's, and Qt narrows them to this
    // width (picking a condensed face of the family where there is one).
    int stretch;
};

// In order of preference.
constexpr std::array kStandIns = {
    TStandIn{"Microsoft Sans Serif", QFont::Unstretched},
    TStandIn{"Tahoma", QFont::Unstretched},
    TStandIn{"DejaVu Sans", 77},
};

// The narrowest a caption gets to fit its room.
constexpr int kMinStretch = 55;
// The smallest letters a caption gets where narrowing does not help.
constexpr int kMinPixelSize = 8;

// The captions are Russian: a face without Cyrillic letters would have them drawn in some other face. Wine's
// "MS Sans Serif", for one, is the Western raster font alone.
bool WritesCyrillic(const QString &family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic);
}

const TStandIn *ChooseStandIn()
{
    if (WritesCyrillic(kDesignFamily))
        return nullptr;
    for (const TStandIn &standIn : kStandIns) {
        if (WritesCyrillic(QString::fromLatin1(standIn.family)))
            return &standIn;
    }
    return nullptr;
}

// Where the check box's caption ends, from the box's left edge.
int CaptionEnd(const QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    return contents.left() + box->fontMetrics().horizontalAdvance(box->text()) + 1;
}

// The room from the box's left edge to the next check box on its row, or to its parent's frame.
int Room(const QCheckBox *box)
{
    const QWidget *parent = box->parentWidget();
    int right = parent->width() - 2;
    for (const QCheckBox *other : parent->findChildren<QCheckBox *>(Qt::FindDirectChildrenOnly)) {
        if (other->y() == box->y() && other->x() > box->x())
            right = std::min(right, other->x());
    }
    return right - box->x();
}

void FitCaption(QCheckBox *box, const TStandIn &standIn)
{
    const int room = Room(box);
    if (CaptionEnd(box) <= std::min(box->width(), room))
        return;
    if (box->width() < room)
        box->resize(std::min(room, CaptionEnd(box)), box->height());
    QFont font = box->font();
    if (standIn.stretch == QFont::Unstretched) {
        // A face with no condensed cut is narrowed by scaling its letters, which some engines (Windows' GDI)
        // draw wider than they measure: smaller letters instead.
        int pixels = QFontInfo(font).pixelSize();
        font.setPixelSize(pixels);
        box->setFont(font);
        while (CaptionEnd(box) > room && pixels > kMinPixelSize) {
            font.setPixelSize(--pixels);
            box->setFont(font);
        }
        return;
    }
    // Narrow in proportion first (each width tried loads a font), then step down to what really fits.
    const int stretch = font.stretch() == QFont::AnyStretch ? QFont::Unstretched : font.stretch();
    const int textLeft = CaptionEnd(box) - box->fontMetrics().horizontalAdvance(box->text());
    const int textWidth = std::max(1, CaptionEnd(box) - textLeft);
    font.setStretch(std::max(kMinStretch, stretch * (room - textLeft) / textWidth));
    box->setFont(font);
    while (CaptionEnd(box) > room && font.stretch() > kMinStretch) {
        font.setStretch(font.stretch() - 1);
        box->setFont(font);
    }
}

const TStandIn *StandIn()
{
    static const TStandIn *const standIn = ChooseStandIn();
    return standIn;
}

} // namespace

void UseStandInFont(QWidget *window)
{
    UseStandInFontOnly(window);
    FitCaptions(window);
}

void FitCaptions(QWidget *area)
{
    const TStandIn *const standIn = StandIn();
    if (!standIn)
        return;
    for (QCheckBox *box : area->findChildren<QCheckBox *>())
        FitCaption(box, *standIn);
}

void UseStandInFontOnly(QWidget *window)
{
    const TStandIn *const standIn = StandIn();
    if (!standIn)
        return;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : widgets) {
        if (!widget->testAttribute(Qt::WA_SetFont) || widget->font().family() != kDesignFamily)
            continue;
        QFont font = widget->font();
        font.setFamilies({QString::fromLatin1(standIn->family)});
        font.setStretch(standIn->stretch);
        widget->setFont(font);
    }
}
