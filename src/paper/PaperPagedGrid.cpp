/*
 * Runs the paging of a grid: a drag that ends at the bottom raises the page number and requests
 * that page, and its reply makes way for the next. m_bReqFinished is the gate. requestPage shuts
 * it before sending, and pageArrived or pageFailed opens it, so a derived screen has to end each
 * request it sent through one of them or openGate, or further drags are ignored. createGrid must
 * run before paging starts, since the scroll view and spinner are used without a null test.
 */
#include "paper/PaperPagedGrid.h"

#include "core/QMXScrollView.h"
#include "net/QMXHttpRequest.h"
#include "platform/Palette.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

PaperPagedGrid::~PaperPagedGrid()
{
    // The scroll view is a child and outlives this body, so it must stop pointing at a delegate
    // that is going away. It is null if createGrid never ran.
    if (m_scrollview)
        m_scrollview->setDelegate(nullptr);
}

void PaperPagedGrid::createGrid()
{
    const int top = ui::metrics::titleBarHeight;
    m_scrollview = new QMXScrollView(this);
    m_scrollview->setObjectName(QStringLiteral("scrollview"));
    m_scrollview->setGeometry(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    m_scrollview->setBackgroundColor(ui::colors::white);
    m_scrollview->setAlwaysBounceVertical(true);
    m_scrollview->setDelegate(this);
    m_actitityView = new QMXActivityIndicator;
    m_actitityView->setObjectName(QStringLiteral("actitityView"));
    m_actitityView->setColor(ui::colors::activityIndicator);
    m_scrollview->addSubview(m_actitityView, QRectF((m_scrollview->width() - IndicatorSize) / 2.0,
                                                   (m_scrollview->height() - IndicatorSize) / 2.0, IndicatorSize, IndicatorSize));
    m_actitityView->startAnimating();
}

void PaperPagedGrid::requestPage(int page)
{
    if (!m_bReqFinished)
        return;
    // Shut before sending, so that a reply handled during the send can open the gate without being
    // overwritten.
    m_bReqFinished = false;
    if (m_showsProgress)
        showProgressDefaultText();
    m_actitityView->startAnimating();
    if (!sendPageRequest(page)) {
        m_bReqFinished = true;
        m_actitityView->stopAnimating();
    }
}

void PaperPagedGrid::pageArrived(bool hasItems, const QString &noMoreText)
{
    dismissProgress();
    m_bReqFinished = true;
    if (!hasItems) {
        gridToast(noMoreText);
        // A drag from page 3 made the count 4; an empty page 4 puts it back to 3, so the next drag
        // asks for 4 again.
        m_pageCount = qMax(0, m_pageCount - 1);
        const QSizeF content = m_scrollview->contentSize();
        // One view high and ending 20 points above the content's end, which for a grid taller than
        // the view is the last item's lower edge.
        m_scrollview->scrollRectToVisible(QRectF(0, content.height() - m_scrollview->height() - IndicatorSize,
                                                 m_scrollview->width(), m_scrollview->height()),
                                          true);
    }
    m_actitityView->stopAnimating();
}

void PaperPagedGrid::pageFailed(const QString &failedText, bool keepSpinning)
{
    dismissProgress();
    gridToast(failedText);
    m_bReqFinished = true;
    if (!keepSpinning)
        m_actitityView->stopAnimating();
}

void PaperPagedGrid::clearGrid()
{
    // findChildren returns a separate list, so deleting inside the loop is possible. Only direct
    // children are listed because each one deletes its own descendants. The count of laid out
    // items is not reset here.
    for (QWidget *child : m_scrollview->contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != m_actitityView)
            delete child;
}

void PaperPagedGrid::placeIndicator(qreal gridBottom)
{
    // In a view 480 high, a grid ending at 300 gets a height of 500, so it can still scroll, and
    // one ending at 900 gets 920.
    const qreal height = qMax<qreal>(m_scrollview->height() + IndicatorSize, gridBottom + IndicatorSize);
    m_scrollview->setContentSize(QSizeF(m_scrollview->width(), height));
    m_scrollview->setSubviewFrame(m_actitityView, QRectF(m_actitityView->x(), height, IndicatorSize, IndicatorSize));
    // Item views added after the spinner would otherwise lie over it.
    m_actitityView->raise();
}

void PaperPagedGrid::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool)
{
    if (!m_bReqFinished)
        return;
    // With content 920 high in a view of 480, the next page is asked for from offset 420 on.
    if (scrollView->contentSize().height() <= scrollView->contentOffset().y() + scrollView->height() + IndicatorSize) {
        ++m_pageCount;
        requestPage(m_pageCount);
    }
}
