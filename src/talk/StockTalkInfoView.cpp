/*
 * Shows a column's introduction, logo, description and subscriber count above its issues, and
 * grows with the description. loadData fills the widgets, measures the text and records the result
 * in m_thisFrame; the table takes the row's height from there, and layoutSubviews uses it to place
 * the foot. The height is therefore right only after loadData has run for the current record. A
 * press on the button goes straight to the delegate and changes nothing here.
 */
#include "talk/StockTalkInfoView.h"

#include "core/CommonUtil.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "talk/TalkLabel.h"
#include "talk/TalkPalette.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPainter>
#include <QTextOption>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int kDescriptionTop = 36;
// Leaves a gap of 8 beside the logo, which runs from 10 to 70.
constexpr int kDescriptionLeft = 78;

// The description breaks at any character, as it was measured, so a long run of letters without
// a space wraps too.
class CharWrapLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own drawing, so the label's alignment and word-wrap settings have no
    // effect. Wrapping at word ends instead could need more lines than were measured, and the last
    // ones would be cut off.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::WrapAnywhere);
        p.drawText(QRectF(rect()), text(), option);
    }
};

} // namespace

StockTalkInfoView::StockTalkInfoView()
    : ui::TableViewCell(QStringLiteral("StockTalkInfoView"))
{
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    setSeparatorVisible(false);
    resize(320, int(BaseHeight));
    QWidget *content = contentView();
    m_title = makeTalkRuledLabel(content, QRect(10, 8, 300, 22), 15, talk::colors::caption);
    m_title->setTextFormat(Qt::PlainText);
    ui::setTag(m_title, TitleTag);
    m_logo = new QMXImageAndDownFile(QRect(10, kDescriptionTop + 2, 60, 60), content);
    ui::setTag(m_logo, LogoTag);
    m_desc = new CharWrapLabel(content);
    m_desc->setGeometry(kDescriptionLeft, kDescriptionTop, int(DescriptionWidth), int(LeastDescription));
    m_desc->setFont(ui::systemFont(DescriptionFont));
    ui::setTextColor(m_desc, talk::colors::rowText);
    m_desc->setTextFormat(Qt::PlainText);
    ui::setTag(m_desc, DescTag);
    // The offsets 23 here and 27 for the button are repeated in layoutSubviews and must be changed
    // together.
    m_count = makeTalkRuledLabel(content, QRect(10, int(BaseHeight) - 23, 180, 20), 13, talk::colors::count);
    m_count->setTextFormat(Qt::PlainText);
    ui::setTag(m_count, CountTag);
    m_orderButton = new QPushButton(OrderButtonText, content);
    m_orderButton->setObjectName(QStringLiteral("orderButton"));
    m_orderButton->setGeometry(220, int(BaseHeight) - 27, 90, 24);
    m_orderButton->setFont(ui::systemFont(13));
    m_orderButton->setCursor(Qt::PointingHandCursor);
    m_orderButton->setStyleSheet(QStringLiteral("QPushButton { color: rgb(230, 230, 230); background: rgb(70, 70, 70);"
                                                " border: 1px solid rgb(110, 110, 110); border-radius: 4px; }"
                                                " QPushButton:pressed { background: rgb(95, 95, 95); }"));
    ui::setTag(m_orderButton, OrderButtonTag);
    connect(m_orderButton, &QPushButton::clicked, this, [this] { buttonClicked(); });
}

qreal StockTalkInfoView::heightForDescription(qreal descriptionHeight)
{
    // A description shorter than the least height counts as that height, so the head is never
    // lower than BaseHeight; one 40 taller than the least makes the head 40 taller.
    const float h = descriptionHeight < LeastDescription ? float(LeastDescription) : float(descriptionHeight);
    return qreal(h) + BaseHeight - LeastDescription;
}

void StockTalkInfoView::loadData(const StockTalkSubscribedItem *item)
{
    // Without a record the head keeps what it last showed, including its measured frame.
    if (!item)
        return;
    m_title->setText(QStringLiteral("%1的栏目介绍:").arg(m_bMyself ? QStringLiteral("我") : item->userName));
    m_logo->showImageViewWithURL(item->talkLogo);
    m_desc->setText(item->talkDesc);
    const QSizeF measured = CommonUtil::getPerfectSizeByText(item->talkDesc, DescriptionFont, DescriptionWidth);
    // Rounded up so the last line is not clipped: a measured 80.2 becomes 81.
    const int fitted = int(std::ceil(measured.height()));
    m_desc->setGeometry(m_desc->x(), m_desc->y(), int(DescriptionWidth), fitted);
    const qreal height = heightForDescription(fitted);
    resize(width(), int(std::ceil(height)));
    // Stored after the resize, so a layout set off by the resize itself would still see the
    // previous height.
    m_thisFrame = QRectF(x(), y(), width(), height);
    m_count->setText(QStringLiteral("订阅量:%1").arg(CommonUtil::formatDateForLong(item->orderNum)));
    // Called directly, because the new frame must be applied even when the size did not change and
    // no resize takes place.
    layoutSubviews();
}

void StockTalkInfoView::buttonClicked()
{
    if (m_delegate)
        m_delegate->stockTalkInfoViewOrderButtonClicked(this, m_orderButton);
}

void StockTalkInfoView::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // The count and the button keep to the head's foot however high the description makes it.
    const int bottom = int(std::ceil(m_thisFrame.isValid() ? m_thisFrame.height() : BaseHeight));
    m_count->move(m_count->x(), bottom - 23);
    m_orderButton->move(m_orderButton->x(), bottom - 27);
}
