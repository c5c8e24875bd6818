/*
 * Shows a row of full-width pictures that can be swiped or stepped through with a page control.
 * viewDidLoad builds the scroll view and the page control and then asks for the picture addresses;
 * the reply fills m_imageArray, from which layoutPictures sets the page count and places the
 * views. Scroll view and page control keep each other current through appPageControlValueChanged
 * and scrollViewDidScroll, so both must exist before a reply is handled.
 */
#include "home/AppMoreViewController.h"

#include "home/AppInfoPicView.h"
#include "home/HomeTitleBar.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/PageControl.h"
#include "platform/Palette.h"
#include "toolkit/QMXImageAndDownFile.h"

AppMoreViewController::AppMoreViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    hometitle::prepareScreen(this, ui::colors::groupedTableBackground);
}

AppMoreViewController::~AppMoreViewController()
{
    // The scroll view is a child and is deleted by the QWidget base, after the delegate part of
    // this object is gone, so it must let go of the delegate first. It is null if viewDidLoad has
    // not run.
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
}

void AppMoreViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    hometitle::build(this, QStringLiteral("更多组件"), [this] { gobackPressed(); });
    const int top = ui::metrics::titleBarHeight;
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    // Fills the space between the title bar and the page control strip at the bottom.
    m_scrollView->setGeometry(0, top, ui::metrics::screenWidth, height() - top - kPageControlHeight);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(true);
    m_scrollView->setScrollEnabled(true);
    m_scrollView->setDelegate(this);
    m_pageControl = new ui::PageControl(this);
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
    m_pageControl->setGeometry(0, height() - kPageControlHeight, ui::metrics::screenWidth, kPageControlHeight);
    m_pageControl->setPageIndicatorTintColor(QColor(200, 200, 200));
    m_pageControl->setCurrentPageIndicatorTintColor(QColor(88, 192, 235));
    connect(m_pageControl, &ui::PageControl::valueChanged, this, [this](int page) { appPageControlValueChanged(page); });
    requestImages();
}

void AppMoreViewController::requestImages()
{
    showProgressDefaultText();
    // A failure only takes the progress display away; the screen then stays without pictures and
    // shows no message.
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getAppMoreImage(
        this, [this](const QVariant &reply) { imagesFinished(reply); }, [this](const QMXHttpError &) { dismissProgress(); });
    if (!sent)
        dismissProgress();
}

void AppMoreViewController::imagesFinished(const QVariant &reply)
{
    dismissProgress();
    m_imageArray.clear();
    // Only texts are addresses; anything else in the list is skipped.
    for (const QVariant &v : reply.toMap().value(QStringLiteral("list")).toList()) {
        if (v.typeId() == QMetaType::QString && !v.toString().isEmpty())
            m_imageArray << v.toString();
    }
    layoutPictures();
}

void AppMoreViewController::layoutPictures()
{
    const int count = int(m_imageArray.size());
    const int h = m_scrollView->height();
    m_pageControl->setNumberOfPages(count);
    // Three pictures give a content width of 960, with the pages starting at 0, 320 and 640.
    m_scrollView->setContentSize(QSizeF(qreal(count) * kPageWidth, h));
    for (int i = 0; i < count; ++i) {
        // Views are only added here, so the method expects a content view without pictures from an
        // earlier reply.
        auto *view = new QMXImageAndDownFile(QRect(i * kPageWidth, 0, kPageWidth, h), m_scrollView->contentView());
        view->setObjectName(QStringLiteral("design%1").arg(i));
        view->showImageViewWithURL(m_imageArray.at(i), false);
        // A child widget added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        view->show();
    }
}

void AppMoreViewController::appPageControlValueChanged(int page)
{
    // Page 2 scrolls to offset 640, the left edge of the third picture.
    m_scrollView->setContentOffset(QPointF(qreal(page) * kPageWidth, 0), true);
}

void AppMoreViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Runs for swipes as well as for scrolling started by the page control, so the marked page
    // follows the real offset.
    m_pageControl->setCurrentPage(AppInfoPicView::pageForOffset(scrollView->contentOffset().x(), kPageWidth));
}

void AppMoreViewController::gobackPressed()
{
    goBack();
}
