/*
 * Shows a list of floors on a rotary carousel, for which this view is both data source and
 * delegate, and keeps track of which of them are highlighted. A new list or a turn sets the
 * highlight state first, and each item view then takes its blue border from isHighlighted, either
 * when the carousel asks for the view or in refreshHighlights for views that already exist. A tap
 * passes the floor in front on to the view's own delegate.
 */
#include "talk/StockTalkPlayScrolView.h"

#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "talk/StockTalkPlayerView.h"
#include "toolkit/QMXTintedProgressBar.h"

#include <QLabel>

#include <algorithm>

StockTalkPlayScrolView::StockTalkPlayScrolView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StockTalkPlayScrolView"));
    setGeometry(frame);
    // The children lie in this view's own coordinates, so the frame's position must not enter
    // their rectangle.
    const QRect bounds(0, 0, frame.width(), frame.height());
    m_background = new QLabel(this);
    m_background->setGeometry(bounds);
    m_background->setScaledContents(true);
    m_background->setPixmap(platform::Bundle::image(QStringLiteral("stock_talk_bg_2")));

    m_carousel = new QMXCarousel(this);
    m_carousel->setGeometry(bounds);
    m_carousel->setType(QMXCarousel::Rotary);
    m_carousel->setScrollEnabled(false);
    m_carousel->setDecelerationRate(DecelerationRate);
    m_carousel->setNumberOfVisibleItems(VisibleItems);
    m_carousel->setNumberOfPlaceholders(Placeholders);
    m_carousel->setItemWidth(ItemWidth);
    m_carousel->setWrapEnabled(false);
    m_carousel->setDataSource(this);
    m_carousel->setDelegate(this);

    // For a frame of 320 by 121 the bar starts at x = 160 - 30 = 130 and y = 60 + 27 = 87.
    m_progressView = new QMXTintedProgressBar(
        QRect(frame.width() / 2 - 30, frame.height() / 2 + 27, 59, 2), this);
    m_progressView->setProgressTintColor(ui::colors::talkProgress);
    m_progressView->hide();
}

StockTalkPlayScrolView::~StockTalkPlayScrolView()
{
    // The carousel is a child and is destroyed only after this class's members are gone; cutting
    // both links keeps it from calling back into them.
    m_carousel->setDataSource(nullptr);
    m_carousel->setDelegate(nullptr);
    m_delegate = nullptr;
}

void StockTalkPlayScrolView::setSpeakList(const QList<StockTalkPlayItem> &list)
{
    // List and highlight must be in place before reloadData, because carouselViewForItem reads
    // both.
    m_speakList = list;
    m_highlightBySpeakId = false;
    m_highlightIndex = list.isEmpty() ? -1 : 0;
    m_carousel->reloadData();
    if (!list.isEmpty())
        m_carousel->scrollToItemAtIndex(0, false);
    m_preIndex = 0;
    refreshHighlights();
}

void StockTalkPlayScrolView::scrollToIndex(int index, bool animated)
{
    Q_UNUSED(animated)
    if (!m_speakList.isEmpty() && index >= 0 && index < m_speakList.size())
        m_carousel->scrollToItemAtIndex(index, false);
    // An index past the end clears every highlight.
    m_highlightBySpeakId = false;
    m_highlightIndex = index;
    refreshHighlights();
}

const StockTalkPlayItem *StockTalkPlayScrolView::getCurrentSelectPlayItem() const
{
    const int current = m_carousel->currentItemIndex();
    if (current < 0 || current >= m_speakList.size())
        return nullptr;
    // Points into m_speakList, so the next setSpeakList makes it stale; a caller that keeps the
    // floor has to copy it.
    return &m_speakList.at(current);
}

void StockTalkPlayScrolView::setProgress(double fraction)
{
    if (fraction > 0) {
        m_progressView->show();
        m_progressView->raise();
        // A fraction slightly above the end, such as 1.02, shows as a full bar.
        m_progressView->setProgress(std::min(fraction, 1.0));
    } else {
        m_progressView->hide();
        m_progressView->setProgress(0);
    }
}

bool StockTalkPlayScrolView::isHighlighted(int k) const
{
    if (k < 0 || k >= m_speakList.size())
        return false;
    return m_highlightBySpeakId ? m_speakList.at(k).speakId == m_highlightSpeakId : k == m_highlightIndex;
}

void StockTalkPlayScrolView::carouselDidSelectItemAtIndex(QMXCarousel *, int)
{
    // The speaker in front counts, whichever was tapped.
    m_preIndex = m_carousel->currentItemIndex();
    if (m_preIndex >= 0 && !m_speakList.isEmpty() && m_preIndex < m_speakList.size()) {
        m_highlightBySpeakId = true;
        m_highlightSpeakId = m_speakList.at(m_preIndex).speakId;
        refreshHighlights();
    }
    // The delegate receives a reference into m_speakList. If it calls setSpeakList in answer, that
    // reference dies, so it must take what it needs beforehand.
    if (m_preIndex >= 0 && m_preIndex < m_speakList.size() && m_delegate)
        m_delegate->StockTalkPlayScrolViewDidSelectItem(m_speakList.at(m_preIndex));
}

int StockTalkPlayScrolView::numberOfItemsInCarousel(QMXCarousel *)
{
    return int(m_speakList.size());
}

QWidget *StockTalkPlayScrolView::carouselViewForItem(QMXCarousel *, int index, QWidget *reusingView)
{
    // A null or foreign view casts to null and gets a new one. The signal is connected only at
    // creation, so reuse does not stack up connections.
    auto *view = qobject_cast<StockTalkPlayerView *>(reusingView);
    if (!view) {
        view = new StockTalkPlayerView;
        // A head that arrives after the speaker was painted is painted then.
        connect(view, &StockTalkPlayerView::contentChanged, m_carousel, [this] { m_carousel->setNeedsDisplay(); });
    }
    // A reused view still carries another floor and its border, so both are set every time.
    view->setPlayItem(m_speakList.at(index));
    view->setBlueBorder(isHighlighted(index));
    return view;
}

void StockTalkPlayScrolView::refreshHighlights()
{
    for (int k = 0; k < m_speakList.size(); ++k) {
        if (auto *view = qobject_cast<StockTalkPlayerView *>(m_carousel->itemViewAtIndex(k)))
            view->setBlueBorder(isHighlighted(k));
    }
    m_carousel->setNeedsDisplay();
}
