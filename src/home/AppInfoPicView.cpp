/*
 * Lays out a component's pictures side by side in a paging scroll view and keeps a page control in
 * step with it. The constructor builds both children and then calls setPicFrame(), which places
 * them and hands a non-empty list on to showPictures(). While scrolling, the offset is turned into
 * a page number for the page control; when a drag begins, that page is turned back into an offset.
 * Scroll and end-of-deceleration events also go on to the delegate, when one is set.
 */
#include "home/AppInfoPicView.h"

#include "platform/PageControl.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QGraphicsDropShadowEffect>

#include <cmath>

namespace {

constexpr QColor kPagerBackground(242, 242, 242);
constexpr int kPageControlHeight = 20;

} // namespace

AppInfoPicView::AppInfoPicView(const QRect &frame, const QList<AppInfoPicItem> &picArray, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appInfoPicView"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kPagerBackground);
    setPalette(pal);
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("picScrollView"));
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setDelegate(this);
    m_pageControl = new ui::PageControl(this);
    m_pageControl->setObjectName(QStringLiteral("picPageControl"));
    m_pageControl->setPageIndicatorTintColor(QColor(200, 200, 200));
    m_pageControl->setCurrentPageIndicatorTintColor(QColor(88, 192, 235));
    setPicFrame(frame, picArray);
}

AppInfoPicView::~AppInfoPicView()
{
    // The scroll view is a child, deleted later by the QWidget destructor, when the delegate part
    // of this object is already gone.
    m_scrollView->setDelegate(nullptr);
}

int AppInfoPicView::pageForOffset(double offsetX, double pageWidth)
{
    if (pageWidth <= 0)
        return 0;
    // Rounds to the nearest page, with the exact middle counting as the next one: at width 320,
    // offset 159 gives -1 + 1 = 0 and offset 160 gives 0 + 1 = 1.
    return int(std::floor((offsetX - pageWidth / 2) / pageWidth)) + 1;
}

QMXImageAndDownFile *AppInfoPicView::pictureView(int index) const
{
    for (QMXImageAndDownFile *view : m_scrollView->contentView()->findChildren<QMXImageAndDownFile *>(Qt::FindDirectChildrenOnly)) {
        if (ui::tag(view) == kPictureTag + index)
            return view;
    }
    return nullptr;
}

void AppInfoPicView::setPicFrame(const QRect &frame, const QList<AppInfoPicItem> &picArray)
{
    setGeometry(frame);
    m_scrollView->setGeometry(0, 0, frame.width(), frame.height() - kPageControlHeight);
    m_pageControl->setGeometry(0, frame.height() - kPageControlHeight, frame.width(), kPageControlHeight);
    if (!picArray.isEmpty())
        showPictures(picArray);
}

void AppInfoPicView::showPictures(const QList<AppInfoPicItem> &picArray)
{
    const int width = m_scrollView->width();
    m_scrollView->setContentSize(QSizeF(qreal(picArray.size()) * width, m_scrollView->height()));
    m_pageControl->setNumberOfPages(int(picArray.size()));
    for (int i = 0; i < picArray.size(); ++i) {
        QMXImageAndDownFile *view = pictureView(i);
        if (!view) {
            // Centred in a page of 320 (40 + 240 + 40), so the picture of page 1 starts at x 360.
            // Only a new view gets a position; a reused one just loads another URL.
            view = new QMXImageAndDownFile(QRect(i * width + 40, 20, 240, 360), m_scrollView->contentView());
            ui::setTag(view, kPictureTag + i);
            auto *shadow = new QGraphicsDropShadowEffect(view);
            shadow->setColor(QColor(0, 0, 0, int(255 * 0.7)));
            shadow->setBlurRadius(5 * 2);
            shadow->setOffset(-3, 3);
            view->setGraphicsEffect(shadow);
            // A child added to a parent that is already on screen stays hidden until it is shown.
            view->show();
        }
        view->showImageViewWithURL(picArray.at(i).pictureUrl, false);
    }
}

void AppInfoPicView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_pageControl->setCurrentPage(pageForOffset(scrollView->contentOffset().x(), kPageWidth));
    if (m_delegate)
        m_delegate->appInfoPicViewScrollViewDidScroll(scrollView);
}

void AppInfoPicView::scrollViewWillBeginDragging(ui::ScrollView *scrollView)
{
    // Page 2, for example, snaps to x 640.
    scrollView->setContentOffset(QPointF(qreal(m_pageControl->currentPage()) * kPageWidth, 0), true);
}

void AppInfoPicView::scrollViewDidEndDecelerating(ui::ScrollView *scrollView)
{
    if (m_delegate)
        m_delegate->appInfoPicViewScrollViewDidEndDecelerating(scrollView);
}
