/*
 * Fills the two kinds of comment row, each from a shared item that may be set again and again as
 * rows are reused. The voice row lays its parts out from the side and the length of the recording,
 * then shows either the download indicator or the playing state. A tap goes straight to the
 * delegate when the voice is cached; otherwise it sets isDownloading on the item, and the
 * downloader's answer clears that mark and, on success, calls the delegate. The text row measures
 * its text at a fixed width, and calculateCellHeight must use the same width for the row to fit.
 */
#include "talk/StockTalkPlayCell.h"

#include "core/CommonUtil.h"
#include "core/QMXCacheManager.h"
#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "talk/StockTalkBaseVC.h"
#include "talk/StretchBubble.h"
#include "talk/TalkLabel.h"
#include "text/RCLabel.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFileBaseView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Where the interface file puts the parts; the rules below move them relative to each other.
const QRect NameFrame(11, 4, 190, 18);
const QRect TimeFrame(206, 4, 102, 18);
constexpr int HeadSide = 32;
constexpr int RowY = 26;
constexpr int BubbleHeight = 36;
constexpr QSize PlayTimeSize(40, 20);
constexpr QSize PlayIVSize(12, 18);
// The text cell's measuring frame.
const QRect MeasureFrame(69, 32, 257, 19);

// The name is put in last, so a "%1" inside a user name stays plain text.
QString floorAndName(const StockTalkPlayItem &item)
{
    return QStringLiteral("%1楼  %2").arg(item.floor).arg(item.userName);
}

} // namespace

StockTalkPlayCell::StockTalkPlayCell(QWidget *parent) : ui::TableViewCell(ReuseIdentifier, parent)
{
    setObjectName(QStringLiteral("StockTalkPlayCell"));
    resize(320, RowHeight);
    QWidget *content = contentView();
    m_nameLabel = makeTalkLabel(content, NameFrame, 12, QColor(200, 200, 200));
    m_timeLabel = makeTalkLabel(content, TimeFrame, 11, QColor(150, 150, 150));
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_headIV = new QMXHeadView(QRect(NameFrame.x(), RowY, HeadSide, HeadSide), content);
    m_playBtn = new StretchBubble(content);
    m_playBtn->setGeometry(0, RowY, 60, BubbleHeight);
    m_playTimeLabel = makeTalkLabel(content, QRect(QPoint(0, RowY + 8), PlayTimeSize), 12, QColor(200, 200, 200));
    m_playIV = new QMXImageAndDownFileBaseView(content);
    m_playIV->setObjectName(QStringLiteral("playIV"));
    m_playIV->setGeometry(QRect(QPoint(0, RowY + 9), PlayIVSize));
    // The icon lies over the bubble; letting the mouse through makes a tap on it press the bubble.
    m_playIV->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_playIV->setDelegate(this, {[this](const QByteArray &, const QString &) { QMXDownloadFileFinish(); },
                                 [this](const QString &, bool) { QMXDownloadFileFail(); }});
    connect(m_playBtn, &QPushButton::clicked, this, [this] { playBtnPressed(); });
}

StockTalkPlayCell::~StockTalkPlayCell()
{
    m_delegate = nullptr;
}

// Seconds add about 1.17 each to a base of 60: 12 seconds give 74, and from 60 seconds on the
// width stays at 130.
double StockTalkPlayCell::getPlayBubbleWidthByTime(double seconds)
{
    const double w = seconds * double(1.1666666f) + 60;
    return std::clamp(w, 60.0, 130.0);
}

// Defined here because the header only declares StretchBubble, and turning it into a QPushButton
// needs the full type.
QPushButton *StockTalkPlayCell::playBtn() const
{
    return m_playBtn;
}

QWidget *StockTalkPlayCell::activityView() const
{
    return m_activityView;
}

bool StockTalkPlayCell::isIndicatorAnimating() const
{
    return m_activityView && m_activityView->isAnimating();
}

void StockTalkPlayCell::setSelected(bool, bool)
{
    ui::TableViewCell::setSelected(false, false);
}

void StockTalkPlayCell::setPlayItem(const StockTalkPlayItemPtr &item)
{
    // A null item is stored, which makes taps and download answers do nothing, but the row keeps
    // showing the former comment.
    m_playItem = item;
    if (!item)
        return;
    m_nameLabel->setText(floorAndName(*item));
    m_timeLabel->setText(VeDateUtil::dateFormatter(item->updateTime));
    m_headIV->showImageViewWithURL(item->headurl, true, item->userId, false, item->userLevel);
    StockTalkBaseVC::setHeadIVByColor(Qt::white, m_headIV);
    m_playTimeLabel->setText(QStringLiteral("%1''").arg(item->second, 0, 'f', 0));

    // Rounded, not cut: the factor is slightly under 7/6, so 12 seconds come to just below 74 and
    // would lose a pixel.
    const int w = int(std::lround(getPlayBubbleWidthByTime(item->second)));
    if (item->isMine) {
        m_playBtn->setBubble(CommonUtil::stretchableImageWithLeftCap(QStringLiteral("stock_talk_right_orange_bubble_bg.png"), 30, 0));
        m_playTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The own side is built from the right edge inwards. For 12 seconds the head is at 276,
        // the bubble at 276 - 74 - 5 = 197, the time at 152 and the icon at 236.
        const int headX = TimeFrame.right() + 1 - HeadSide;
        m_headIV->move(headX, RowY);
        m_playBtn->setGeometry(headX - w - 5, RowY, w, BubbleHeight);
        m_playTimeLabel->move(m_playBtn->x() - PlayTimeSize.width() - 5, m_playTimeLabel->y());
        m_playIV->move(m_playBtn->geometry().right() + 1 - PlayIVSize.width() - 23, m_playIV->y());
    } else {
        m_playBtn->setBubble(CommonUtil::stretchableImageWithLeftCap(QStringLiteral("stock_talk_left_green_bubble_bg.png"), 30, 0));
        m_playTimeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_headIV->move(NameFrame.x(), RowY);
        // The other side is built from the head outwards. For 12 seconds the bubble is at 48, the
        // time at 127 and the icon at 73.
        m_playBtn->setGeometry(m_headIV->geometry().right() + 1 + 5, RowY, w, BubbleHeight);
        m_playTimeLabel->move(m_playBtn->geometry().right() + 1 + 5, m_playTimeLabel->y());
        m_playIV->move(m_playBtn->x() + 25, m_playIV->y());
    }
    m_playIV->raise();

    // A row that takes over a comment still marked as downloading asks for the file itself, since
    // answers reach only the cell that asked. If the file has arrived meanwhile, the row shows the
    // normal state; the mark may remain set, but playBtnPressed looks at the cache first.
    if (item->isDownloading && QMXCacheManager::dataForURL(item->content).isEmpty()) {
        showIndicator();
        startDownload();
        return;
    }
    hideIndicator();
    showPlayingState();
}

void StockTalkPlayCell::showPlayingState()
{
    StockTalkBaseVC::setPlayingAnimateIVIsTrue(m_playItem && m_playItem->isPlaying, m_playIV,
                                               m_playItem && m_playItem->isMine);
}

void StockTalkPlayCell::startDownload()
{
    // Clears the icon so that it does not show beneath the indicator; showPlayingState sets it up
    // again afterwards. Callers make sure m_playItem is not null.
    m_playIV->stopAnimating();
    m_playIV->setImage(QPixmap());
    // Answers come to this cell; a row reused for another comment ignores them (the mark is on the
    // comment it shows now).
    m_playIV->setDelegate(this, {[this](const QByteArray &, const QString &) { QMXDownloadFileFinish(); },
                                 [this](const QString &, bool) { QMXDownloadFileFail(); }});
    m_playIV->downloadMp3VoiceFile(m_playItem->content);
}

void StockTalkPlayCell::playBtnPressed()
{
    if (!m_playItem)
        return;
    if (!m_playItem->content.isEmpty() && !QMXCacheManager::dataForURL(m_playItem->content).isEmpty()) {
        if (m_delegate)
            m_delegate->StockTalkPlayCellDownLoadFinished(m_playItem);
        return;
    }
    if (m_playItem->isDownloading)
        return; // a download is under way
    // Marked before the download starts, because an answer that finds no mark is ignored.
    m_playItem->isDownloading = true;
    showIndicator();
    startDownload();
}

void StockTalkPlayCell::QMXDownloadFileFinish()
{
    if (!m_playItem || !m_playItem->isDownloading)
        return;
    m_playItem->isDownloading = false;
    hideIndicator();
    showPlayingState();
    if (m_delegate)
        m_delegate->StockTalkPlayCellDownLoadFinished(m_playItem);
}

void StockTalkPlayCell::QMXDownloadFileFail()
{
    if (!m_playItem || !m_playItem->isDownloading)
        return;
    // Clearing the mark lets the next tap try again; the delegate is not told of the failure.
    m_playItem->isDownloading = false;
    hideIndicator();
    showPlayingState();
}

void StockTalkPlayCell::showIndicator()
{
    if (!m_activityView) {
        m_activityView = new QMXActivityIndicator(contentView());
        m_activityView->setObjectName(QStringLiteral("activityView"));
        m_activityView->setColor(QColor(128, 128, 128));
    }
    // Taken from the icon's present place, so the icon must be moved first. Its 12 by 18 grows to
    // 20 by 20.
    m_activityView->setGeometry(m_playIV->geometry().adjusted(-4, -1, 4, 1));
    m_activityView->raise();
    m_activityView->startAnimating();
}

void StockTalkPlayCell::hideIndicator()
{
    if (m_activityView)
        m_activityView->stopAnimating();
}

StockTalkPlayTextCell::StockTalkPlayTextCell(QWidget *parent) : ui::TableViewCell(ReuseIdentifier, parent)
{
    setObjectName(QStringLiteral("StockTalkPlayTextCell"));
    resize(320, 70);
    QWidget *content = contentView();
    m_lbTips = makeTalkLabel(content, QRect(11, 0, 239, 21), 12, QColor(200, 200, 200));
    m_lbDate = makeTalkLabel(content, QRect(206, 0, 102, 21), 11, QColor(150, 150, 150));
    m_lbDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_igHeadImage = new QMXHeadView(QRect(11, 25, HeadSide, HeadSide), content);
    m_lbContent = new RCLabel(QRect(45, 20, 257, 19), content);
    m_lbContent->setObjectName(QStringLiteral("lbContent"));
}

// Text up to 33 high fits the minimum of 70; text 60 high gives 60 + 5 + 32 = 97. The label starts
// at 20 and is 5 higher than its text, so it then ends at 85, 12 above the row's bottom.
double StockTalkPlayTextCell::calculateCellHeight(const StockTalkPlayItem &item)
{
    RCLabel measure(MeasureFrame);
    measure.setComponentsAndPlainText(RCLabel::extractTextStyle(item.faceString));
    return std::max(measure.optimumSize().height() + 5 + 32, 70.0);
}

void StockTalkPlayTextCell::setStockTalkTextItem(const StockTalkPlayItemPtr &item)
{
    m_item = item;
    if (!item)
        return;
    m_lbTips->setGeometry(11, 0, 239, 21);
    m_lbDate->setGeometry(206, 0, 102, 21);
    m_lbContent->setTextColor(Qt::black);
    StockTalkBaseVC::setHeadIVByColor(Qt::white, m_igHeadImage);
    const RTLabelComponentsStructure parsed = RCLabel::extractTextStyle(item->faceString);
    if (item->isMine) {
        m_igHeadImage->setGeometry(276, 25, HeadSide, HeadSide);
        RCLabel measure(MeasureFrame);
        measure.setComponentsAndPlainText(parsed);
        const QSizeF size = measure.optimumSize();
        // Rounded up so that the narrowed label does not wrap its longest line. The text ends at
        // 268, 8 before the head: a width of 100 starts at 168.
        const int w = int(std::ceil(size.width()));
        const int h = int(std::ceil(size.height()));
        m_lbContent->setFrame(QRect(268 - w, 20, w, h));
    } else {
        m_igHeadImage->setGeometry(11, 25, HeadSide, HeadSide);
        // Puts back the full width, which a reused row may have lost to a short comment of the
        // user's own.
        m_lbContent->setFrame(QRect(45, 20, 257, 19));
    }
    m_lbTips->setText(floorAndName(*item));
    m_lbDate->setText(VeDateUtil::dateFormatter(item->updateTime));
    m_igHeadImage->showImageViewWithURL(item->headurl, true, item->userId, false, item->userLevel);
    m_lbContent->setComponentsAndPlainText(parsed);
    // The final height can be taken only now, with the new text set and the width settled.
    const QRect f = m_lbContent->geometry();
    m_lbContent->setFrame(QRect(f.x(), f.y(), f.width(), int(std::max(m_lbContent->optimumSize().height() + 5, 19.0))));
}
