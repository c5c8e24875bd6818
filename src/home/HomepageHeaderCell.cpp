/*
 * Lays out the home list's strip row with fixed frames and gives its labels and buttons numeric
 * tags, through which other code finds them and sets their texts. The constructor makes the
 * widgets once, with "--" as the names and the add-stock labels hidden. After a price or rate text
 * changes in one of the upper three slots, fitPriceAndRate has to run again, because it measures
 * the current texts to share out the slot's width.
 */
#include "home/HomepageHeaderCell.h"

#include "core/CommonUtil.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// The slots start 4 below the chart, whose frame ends at 5 + 116 = 121. They end at 125 + 48 =
// 173, which leaves 4 before the bottom row at 177.
constexpr int kStripSlotTop = 125;
constexpr int kStripSlotWidth = 102;
constexpr int kStripSlotHeight = 48;
constexpr int kStripBottomRowTop = 177;
constexpr int kStripPriceSize = 14;
constexpr int kStripPriceMinSize = 9;
constexpr int kStripValueGap = 3;
const QColor kStripHighlight(100, 100, 100);
const QColor kStripAddStockBackground(60, 60, 60);

} // namespace

HomepageHeaderCell::HomepageHeaderCell(QWidget *parent) : ui::TableViewCell(Identifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    resize(ui::metrics::screenWidth, Height);
    QWidget *content = contentView();
    // Dark like the chart above the slots.
    setBackgroundColor(ui::colors::gridTitleBackground);

    // Slots 1 to 3: name and code on top, price and rate below, a button over the whole slot.
    for (int i = 0; i < 3; ++i) {
        // Slots are 104 apart: x is 5, 109 and 213, and the last ends at 213 + 102 = 315, level
        // with the chart's right edge.
        const int x = 5 + i * (kStripSlotWidth + 2);
        // The tens digit is the slot: for i = 1 the code is 20, the rate 21, the price 22, the
        // add-stock label 23 and the button 101.
        const int base = 10 * (i + 1);
        auto *button = new QPushButton(content);
        ui::setTag(button, 100 + i);
        button->setGeometry(x, kStripSlotTop, kStripSlotWidth, kStripSlotHeight);
        makeLabel(i + 1, QRect(x + 4, kStripSlotTop + 3, 58, 18), 14, ui::colors::gridNameText, Qt::AlignLeft | Qt::AlignVCenter)
            ->setText(QStringLiteral("--"));
        makeLabel(base, QRect(x + 60, kStripSlotTop + 4, 40, 16), 10, ui::colors::gridCodeText, Qt::AlignRight | Qt::AlignVCenter);
        makeLabel(base + 2, QRect(x + 4, kStripSlotTop + 24, 50, 20), kStripPriceSize, ui::colors::gridValueText, Qt::AlignLeft | Qt::AlignVCenter);
        makeLabel(base + 1, QRect(x + 54, kStripSlotTop + 24, 46, 20), 13, ui::colors::quoteFlat, Qt::AlignRight | Qt::AlignVCenter);
        // Overlaps the name and price labels and is made after them, so it covers them while it
        // shows.
        QLabel *add = makeLabel(base + 3, QRect(x + 14, kStripSlotTop + 12, 74, 24), 12, ui::colors::gridTitleText, Qt::AlignCenter);
        add->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:2px;}").arg(ui::colors::css(kStripAddStockBackground)));
        setAddStockText(add, QString());
        // The button was made first and so lies under the labels; raised, it takes the taps, and
        // its transparent style lets the labels show through.
        button->raise();
    }
    // Slots 4 and 5: name and rate on one line.
    makeLabel(4, QRect(8, kStripBottomRowTop, 70, 20), 13, ui::colors::gridNameText, Qt::AlignLeft | Qt::AlignVCenter)
        ->setText(QStringLiteral("--"));
    makeLabel(40, QRect(78, kStripBottomRowTop, 58, 20), 13, ui::colors::quoteFlat, Qt::AlignRight | Qt::AlignVCenter);
    QLabel *add4 = makeLabel(43, QRect(8, kStripBottomRowTop, 80, 20), 12, ui::colors::gridTitleText, Qt::AlignCenter);
    add4->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:2px;}").arg(ui::colors::css(kStripAddStockBackground)));
    setAddStockText(add4, QString());
    // Tags 41 and 42 belong to slot 5, so the 10 * slot arithmetic of the upper slots does not
    // hold for the bottom row.
    makeLabel(41, QRect(142, kStripBottomRowTop, 68, 20), 13, ui::colors::gridNameText, Qt::AlignLeft | Qt::AlignVCenter)
        ->setText(QStringLiteral("--"));
    makeLabel(42, QRect(208, kStripBottomRowTop, 56, 20), 13, ui::colors::quoteFlat, Qt::AlignRight | Qt::AlignVCenter);

    auto *more = new QPushButton(QStringLiteral("自选股 ›"), content);
    ui::setTag(more, WatchListButtonTag);
    more->setGeometry(272, kStripBottomRowTop - 2, 46, 24);

    // Every button: transparent, (100,100,100) while pressed.
    for (int tag = 100; tag <= WatchListButtonTag; ++tag) {
        QPushButton *b = buttonWithTag(tag);
        b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:%1;font-size:12px;}"
                                        "QPushButton:pressed{background:%2;}")
                             .arg(ui::colors::css(ui::colors::accent), ui::colors::css(kStripHighlight)));
    }
}

QLabel *HomepageHeaderCell::makeLabel(int tag, const QRect &frame, double size, const QColor &color, Qt::Alignment align)
{
    auto *label = new QLabel(contentView());
    ui::setTag(label, tag);
    label->setGeometry(frame);
    label->setFont(ui::systemFont(size));
    ui::setTextColor(label, color);
    label->setAlignment(align);
    return label;
}

QLabel *HomepageHeaderCell::labelWithTag(int tag) const
{
    // The cast gives null for a tag that belongs to another kind of widget, such as 100, which is
    // a button.
    return qobject_cast<QLabel *>(ui::viewWithTag(contentView(), tag));
}

QPushButton *HomepageHeaderCell::buttonWithTag(int tag) const
{
    return qobject_cast<QPushButton *>(ui::viewWithTag(contentView(), tag));
}

void HomepageHeaderCell::fitPriceAndRate(int slot)
{
    // Slot 4 must not get through: 10 * 4 + 2 and 10 * 4 + 1 would pick slot 5's rate and name.
    if (slot < 1 || slot > 3)
        return;
    QLabel *price = labelWithTag(10 * slot + 2);
    QLabel *rate = labelWithTag(10 * slot + 1);
    if (!price || !rate)
        return;
    // Same x as in the constructor plus the 4 inset. For slot 2, left is 5 + 104 + 4 = 113 and
    // right is 113 - 4 + 102 - 2 = 209, 2 inside the slot's edge.
    const int left = 5 + (slot - 1) * (kStripSlotWidth + 2) + 4;
    const int right = left - 4 + kStripSlotWidth - 2;
    // The rate is served first, up to the full 96 between left and right. A text 45 wide gets 46,
    // so in slot 2 it starts at 209 - 46 = 163.
    const int rateWidth = std::min(right - left, rate->fontMetrics().horizontalAdvance(rate->text()) + 1);
    rate->setGeometry(right - rateWidth, rate->y(), rateWidth, rate->height());
    // Continuing that example, the price gets 163 - 3 - 113 = 47. A rate that fills the slot would
    // make this negative, so it stops at 0.
    const int priceWidth = std::max(0, rate->x() - kStripValueGap - left);
    QFont font = price->font();
    // Starts from the full size on each call, so a price that was shrunk grows back when its text
    // gets shorter. If even size 9 is too wide, the loop runs out and the font stays at 9.
    for (int size = kStripPriceSize; size >= kStripPriceMinSize; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(price->text()) <= priceWidth)
            break;
    }
    price->setFont(font);
    price->setGeometry(left, price->y(), priceWidth, price->height());
}

void HomepageHeaderCell::setAddStockText(QLabel *label, const QString &text)
{
    // Lets a caller pass the result of labelWithTag directly, even when it found no label.
    if (!label)
        return;
    label->setText(text);
    label->setVisible(!text.isEmpty());
}
