/*
 * Builds a row of full-width banner pages from the stored list and keeps three things in step: the
 * scroll position, the page dots and m_curPage. The timer and the end of a swipe both change
 * m_curPage, and a tap reads it to choose the album instead of asking which page was hit. Setting
 * a list only stores it, so reloadData has to follow before the pages and dots match it.
 */
#include "talk/StockTalkAlbumRecommendView.h"

#include "platform/Bundle.h"
#include "platform/Gestures.h"
#include "platform/PageControl.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QTimer>

StockTalkAlbumRecommendView::StockTalkAlbumRecommendView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StockTalkAlbumRecommendView"));
    resize(PageWidth, Height);
    m_strip = new QLabel(this);
    m_strip->setObjectName(QStringLiteral("pageStrip"));
    m_strip->setGeometry(0, Height - StripHeight, PageWidth, StripHeight);
    m_strip->setPixmap(platform::Bundle::image(StripPicture, m_strip->size()));
    m_strip->setScaledContents(true);
    // The strip and the dots cover the bottom of the banner; letting mouse events through leaves
    // taps and drags there to the page beneath.
    m_strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pageControl = new ui::PageControl(this);
    m_pageControl->setObjectName(QStringLiteral("myPageControl"));
    m_pageControl->setGeometry(0, Height - StripHeight, PageWidth, StripHeight);
    m_pageControl->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pageControl->setPageIndicatorTintColor(Qt::white);
    m_pageControl->setCurrentPageIndicatorTintColor(QColor(89, 184, 228));
}

StockTalkAlbumRecommendView::~StockTalkAlbumRecommendView() { stopAutoScroll(); }

void StockTalkAlbumRecommendView::reloadData()
{
    m_curPage = 0;
    if (m_scrollView) {
        // The delegate is detached first so the old scroll view cannot call back while it is being
        // deleted.
        m_scrollView->setDelegate(nullptr);
        delete m_scrollView;
        m_pages.clear();
    }
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("myScrollView"));
    m_scrollView->setGeometry(rect());
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    // One page of content is the size for an empty list; it is widened below once there are
    // albums.
    m_scrollView->setContentSize(QSizeF(size()));
    m_scrollView->setBackgroundColor(Qt::transparent);
    m_scrollView->setDelegate(this);
    m_scrollView->show();
    // A new child widget is stacked on top, so it is lowered to keep the strip and dots visible.
    m_scrollView->lower();
    for (int i = 0; i < m_albumList.size(); ++i) {
        auto *page = new QMXImageAndDownFile(QRect(0, 0, PageWidth, height()));
        page->setObjectName(QStringLiteral("bannerPage"));
        page->setCanGoFriendPage(false);
        m_scrollView->addSubview(page, QRectF(PageWidth * i, 0, PageWidth, height()));
        page->showImageViewWithURL(m_albumList.at(i).bannerUrl);
        auto *tap = new ui::TapGestureRecognizer(page);
        tap->setTarget([this](ui::GestureRecognizer &g) {
            if (g.state() == ui::GestureRecognizer::State::Recognized)
                tapTheAlbum();
        });
        tap->addTo(page);
        m_pages << page;
    }
    if (!m_albumList.isEmpty())
        m_scrollView->setContentSize(QSizeF(PageWidth * m_albumList.size(), height()));
    m_pageControl->setNumberOfPages(int(m_albumList.size()));
    m_pageControl->setCurrentPage(0);
}

void StockTalkAlbumRecommendView::tapTheAlbum()
{
    // The range check also covers an empty list, where m_curPage is 0 and the size is 0.
    if (m_delegate && m_curPage >= 0 && m_curPage < m_albumList.size())
        m_delegate->StockTalkAlbumRecommendViewDidSelected(m_albumList.at(m_curPage));
}

void StockTalkAlbumRecommendView::beginAutoScroll()
{
    // A running timer is kept, so a repeated call neither adds a second one nor restarts the
    // interval.
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(TurnMs);
    connect(m_timer, &QTimer::timeout, this, [this] { scrollToNext(); });
    m_timer->start();
}

void StockTalkAlbumRecommendView::stopAutoScroll()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // Deferred deletion allows a stop from inside the timer's own timeout; the null pointer is
    // what isAutoScrolling reads.
    m_timer->deleteLater();
    m_timer = nullptr;
}

void StockTalkAlbumRecommendView::scrollToNext()
{
    qint64 next = m_curPage + 1;
    // With three albums, page 2 gives 3, which wraps to 0.
    if (next >= m_albumList.size())
        next = 0;
    if (m_scrollView)
        m_scrollView->scrollRectToVisible(QRectF(PageWidth * next, 0, m_scrollView->width(), m_scrollView->height()),
                                          true);
    // The index moves at once, without waiting for the animated scroll to finish.
    m_curPage = next;
    m_pageControl->setCurrentPage(int(next));
}

void StockTalkAlbumRecommendView::scrollViewDidEndDecelerating(ui::ScrollView *scrollView)
{
    // An offset of 640 gives page 2; a fraction is cut off, so 500 gives page 1.
    m_curPage = qint64(scrollView->contentOffset().x() / PageWidth);
    m_pageControl->setCurrentPage(int(m_curPage));
}

void StockTalkAlbumRecommendView::scrollViewWillBeginDragging(ui::ScrollView *) { stopAutoScroll(); }

// A fresh timer is made, so a full interval passes after the finger lifts before the next turn.
void StockTalkAlbumRecommendView::scrollViewDidEndDragging(ui::ScrollView *, bool) { beginAutoScroll(); }
