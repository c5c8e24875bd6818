/*
 * Builds a fixed-layout row once and refills it for each column it shows. The kind chosen at
 * construction decides the background caps and how the count is written. The label frames are set
 * in the constructor and fill cuts the texts to those widths, so only the background has to follow
 * a change of row size.
 */
#include "talk/StockTalkSubscribedCell.h"

#include "core/CommonUtil.h"
#include "platform/View.h"
#include "talk/StretchBackground.h"
#include "talk/TalkLabel.h"
#include "talk/TalkPalette.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>

StockTalkSubscribedCell::StockTalkSubscribedCell(Kind kind)
    : ui::TableViewCell(Identifier)
    , m_kind(kind)
{
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    setSeparatorVisible(false);
    resize(320, int(Height));
    QWidget *content = contentView();
    m_background = new StretchBackground(content);
    const qreal cap = kind == Kind::Browser ? 20 : 10;
    m_background->setPicture(BackgroundPicture, cap, cap);
    ui::setTag(m_background, BackgroundTag);
    m_logo = new QMXImageAndDownFile(QRect(16, 15, 60, 60), content);
    ui::setTag(m_logo, LogoTag);
    m_host = makeTalkRuledLabel(content, QRect(86, 12, 140, 18), 12, talk::colors::caption);
    ui::setTag(m_host, HostTag);
    // Shares x 206 to 226 with the host label; right alignment keeps a count of up to 80 points
    // clear of the host text.
    m_count = makeTalkRuledLabel(content, QRect(206, 12, 100, 18), 12, talk::colors::count,
                            Qt::AlignRight | Qt::AlignVCenter);
    ui::setTag(m_count, CountTag);
    m_name = makeTalkRuledLabel(content, QRect(86, 32, 220, 22), 16, talk::colors::rowText);
    ui::setTag(m_name, NameTag);
    m_desc = makeTalkRuledLabel(content, QRect(86, 56, 220, 20), 13, talk::colors::rowDetail);
    ui::setTag(m_desc, DescTag);
    // Names and descriptions come from the data, and a QLabel left to detect the format would
    // render markup in them.
    for (QLabel *label : {m_host, m_count, m_name, m_desc})
        label->setTextFormat(Qt::PlainText);
}

QString StockTalkSubscribedCell::countText(qint64 orderNum, Kind kind)
{
    return kind == Kind::Browser ? QStringLiteral("订阅量:%1").arg(CommonUtil::formatDateForLong(orderNum))
                                 : QStringLiteral("订阅量:%1").arg(orderNum);
}

// Each text is set whole before it is cut, so a reused row never shortens an already shortened
// string. A long name loses its closing colon with its tail.
void StockTalkSubscribedCell::fill(const StockTalkSubscribedItem &item)
{
    m_logo->showImageViewWithURL(item.talkLogo);
    m_host->setText(QStringLiteral("%1 的访谈栏目").arg(item.userName));
    m_count->setText(countText(item.orderNum, m_kind));
    m_name->setText(QStringLiteral("%1:").arg(item.talkName));
    // One line of the description, cut where it no longer fits.
    m_desc->setText(m_desc->fontMetrics().elidedText(QString(item.talkDesc).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                                     Qt::ElideRight, m_desc->width()));
    m_name->setText(m_name->fontMetrics().elidedText(m_name->text(), Qt::ElideRight, m_name->width()));
    m_host->setText(m_host->fontMetrics().elidedText(m_host->text(), Qt::ElideRight, m_host->width()));
}

void StockTalkSubscribedCell::layoutSubviews()
{
    // The base class lays out first, because the background is measured from the content view: 320
    // by 90 gives 308 by 82 at (6, 4).
    ui::TableViewCell::layoutSubviews();
    // The background follows the row in width and height.
    m_background->setGeometry(contentView()->rect().adjusted(6, 4, -6, -4));
}
