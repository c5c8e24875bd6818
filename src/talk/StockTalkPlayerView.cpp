#include "talk/StockTalkPlayerView.h"

#include "core/VeDateUtil.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "talk/TalkLabel.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QTimer>

StockTalkPlayerView::StockTalkPlayerView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StockTalkPlayerView"));
    resize(ItemSize);
    // The head in the middle of the item, its frame around it, the name and the time under it.
    m_headIV = new QMXHeadView(QRect(147, 8, 56, 56), this);
    // No fade: the carousel paints the head as it is at that moment, and it paints again once the
    // picture is set (the reply is told before the picture goes in, hence the posted signal).
    m_headIV->imageView()->setNoAnimation(true);
    QMXImageAndDownFileDelegate heads;
    heads.downloadFileFinish = [this](const QByteArray &, const QString &) {
        QTimer::singleShot(0, this, [this] { emit contentChanged(); });
    };
    m_headIV->imageView()->setQmxDelegate(this, heads);
    m_headTopIV = new QLabel(this);
    m_headTopIV->setGeometry(143, 4, 64, 64);
    m_headTopIV->setScaledContents(true);
    m_headTopIV->setPixmap(platform::Bundle::image(QStringLiteral("stock_talk_headbg3")));
    // The room's first row is a table cell: labels there would write in its text colour on its
    // ground (black, and the badge's grey) rather than in their own.
    m_floorLabel = makeTalkRuledLabel(this, QRect(187, 50, 24, 16), 11, Qt::white, Qt::AlignCenter);
    ui::setTag(m_floorLabel, FloorLabelTag);
    m_floorLabel->setObjectName(QStringLiteral("floorLabel"));
    m_floorLabel->setAutoFillBackground(true);
    QPalette badge = m_floorLabel->palette();
    badge.setColor(QPalette::Window, QColor(0, 0, 0, 150));
    m_floorLabel->setPalette(badge);
    m_floorLabel->setBackgroundRole(QPalette::Window);
    // Bold: the neighbours are drawn scaled down, where thin strokes of this size fade into the badge.
    m_floorLabel->setFont(ui::systemFont(12, true));
    m_nameLabel = makeTalkRuledLabel(this, QRect(75, 68, 200, 18), 13, Qt::white, Qt::AlignCenter);
    m_timeLabel = makeTalkRuledLabel(this, QRect(75, 92, 200, 14), 10, QColor(170, 170, 170), Qt::AlignCenter);
}

void StockTalkPlayerView::setPlayItem(const StockTalkPlayItem &item)
{
    m_playItem = item;
    m_headIV->showImageViewWithURL(item.headurl, true, item.userId, false, item.userLevel);
    // A long name is cut with an ellipsis instead of running over the neighbouring speakers.
    m_nameLabel->setText(m_nameLabel->fontMetrics().elidedText(item.userName, Qt::ElideRight, m_nameLabel->width()));
    m_nameLabel->setToolTip(item.userName);
    m_timeLabel->setText(VeDateUtil::dateFormatter(item.updateTime));
    m_floorLabel->setText(QString::number(item.floor));
}

void StockTalkPlayerView::setBlueBorder(bool highlighted)
{
    m_blueBorder = highlighted;
    m_headTopIV->setPixmap(platform::Bundle::image(highlighted ? QStringLiteral("stock_talk_headbg4")
                                                               : QStringLiteral("stock_talk_headbg3")));
    m_floorLabel->setHidden(highlighted);
}
