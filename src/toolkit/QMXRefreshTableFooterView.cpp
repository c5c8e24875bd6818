/*
 * Follows a pull past the bottom end of a scroll view and turns it into a request for more rows.
 * The owner forwards scrolling and the end of a drag; scrolling switches between Normal and
 * Pulling, and a release far enough out tells the delegate and enters Loading. Scrolling doesn't
 * leave Loading, so the owner has to call one of the two finish methods when the load ends. State
 * changes go through setState, which keeps the label, arrow and spinner in step.
 */
#include "toolkit/QMXRefreshTableFooterView.h"

#include "platform/Animation.h"
#include "platform/ScrollView.h"

#include <QLabel>

QMXRefreshTableFooterView::QMXRefreshTableFooterView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    const int w = frame.width();
    m_statusLabel = new QLabel(this);
    m_statusLabel->setGeometry(0, 20, w, 20);
    QFont font = m_statusLabel->font();
    font.setPixelSize(13);
    m_statusLabel->setFont(font);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_arrowImage = new QMXRefreshArrowView(QStringLiteral("blueArrowDown.png"), this);
    m_arrowImage->setGeometry(25, 20, 16, 36);
    m_activityView = new QMXActivityIndicator(this);
    m_activityView->setGeometry(60, 22, 20, 20);
    // Has to come last, because it runs setState, which uses all three child views. Given a
    // parent, the footer therefore starts hidden.
    setShowArrowImage(false);
}

QMXRefreshTableFooterView::~QMXRefreshTableFooterView() { m_delegate = nullptr; }

void QMXRefreshTableFooterView::setShowArrowImage(bool show)
{
    m_isShowArrowImage = show;
    m_arrowImage->setVisible(show);
    setState(QMXRefreshState::Normal);
}

void QMXRefreshTableFooterView::setState(int state)
{
    switch (state) {
    case QMXRefreshState::Pulling:
        m_statusLabel->setText(QStringLiteral("松开可读取..."));
        if (m_isShowArrowImage)
            ui::animate(QMXRefreshTableHeaderView::kArrowSeconds, [this] {
                QTransform t;
                t.rotate(180);
                ui::setTransform(m_arrowImage, t);
            });
        break;
    case QMXRefreshState::Normal:
        m_statusLabel->setText(QStringLiteral("读取更多..."));
        m_activityView->stopAnimating();
        if (m_isShowArrowImage) {
            m_arrowImage->show();
            // Coming from Pulling the arrow is upside down and turns back visibly. From Loading it
            // was hidden, so it is reset at once.
            if (m_state == QMXRefreshState::Pulling)
                ui::animate(QMXRefreshTableHeaderView::kArrowSeconds,
                            [this] { ui::setTransform(m_arrowImage, QTransform()); });
            else
                ui::setTransform(m_arrowImage, QTransform());
        }
        // Out of sight until the next pull places it below the content again.
        if (parentWidget()) {
            hide();
            lower();
        }
        break;
    case QMXRefreshState::Loading:
        m_statusLabel->setText(QStringLiteral("加载中..."));
        m_activityView->startAnimating();
        if (m_isShowArrowImage)
            m_arrowImage->hide();
        break;
    default:
        break;
    }
    // Stored last, because the Normal case compares against the previous state. An unknown value
    // is stored without changing the views.
    m_state = state;
}

bool QMXRefreshTableFooterView::delegateIsLoading()
{
    // Without a delegate the footer counts as not loading.
    return m_delegate && m_delegate->refreshTableFooterDataSourceIsLoading(this);
}

void QMXRefreshTableFooterView::refreshScrollViewDidScroll(ui::ScrollView *scrollView)
{
    const qreal y = scrollView->contentOffset().y();
    if (m_state == QMXRefreshState::Loading) {
        // The bottom inset follows the offset up to its limit: offset 25 gives 25, 200 gives 60,
        // and a negative offset gives 0. Comparing first avoids starting another animation for an
        // inset already in place.
        const qreal inset = qMin(qMax(y, qreal(0)), kLoadingInset);
        const ui::EdgeInsets target(0, 0, inset, 0);
        if (scrollView->contentInset() != target)
            scrollView->setContentInset(target, kInsetSeconds);
        return;
    }
    // Once the finger is up, any scroll step drops an armed footer to Normal. That is why the end
    // of a drag is judged by distance and not by m_state.
    if (!scrollView->isDragging()) {
        setState(QMXRefreshState::Normal);
        return;
    }
    const bool loading = delegateIsLoading();
    const qreal c = scrollView->contentSize().height();
    const qreal v = scrollView->height();
    // Going back from pulling never waits for the loading answer; arming does.
    if (c > v) {
        // With content 1000 high in a view of 600, offsets above 460 arm the footer and offsets
        // below 460 disarm it; exactly 460 keeps the state.
        if (m_state == QMXRefreshState::Pulling && y + v < c + kTriggerDistance)
            setState(QMXRefreshState::Normal);
        else if (m_state == QMXRefreshState::Normal && y + v > c + kTriggerDistance && !loading)
            setState(QMXRefreshState::Pulling);
    } else {
        // Content that fits the view rests at offset 0, so the offset itself is the length of the
        // pull.
        if (m_state == QMXRefreshState::Pulling && y < kTriggerDistance)
            setState(QMXRefreshState::Normal);
        else if (m_state == QMXRefreshState::Normal && y > kTriggerDistance && !loading)
            setState(QMXRefreshState::Pulling);
    }
    if (scrollView->contentInset().bottom != 0)
        scrollView->setContentInset(ui::EdgeInsets());
}

void QMXRefreshTableFooterView::refreshScrollViewDidEndDragging(ui::ScrollView *scrollView)
{
    const bool loading = delegateIsLoading();
    const qreal c = scrollView->contentSize().height();
    const qreal v = scrollView->height();
    if (int(c) == 0)
        return; // no rows: nothing to read more of
    // The end is the content's or the view's bottom, whichever is lower. Content 1000 in a view of
    // 600 triggers at offset 461 (1061 > 1060) but not at 460; content 300 triggers at 61 (661 >
    // 660).
    const int limit = int(qMax(c, v));
    const float y = float(scrollView->contentOffset().y());
    if (y + float(v) > float(limit) + float(kTriggerDistance) && !loading) {
        if (m_delegate)
            m_delegate->refreshTableFooterDidTriggerRefresh(this);
        setState(QMXRefreshState::Loading);
        if (c > v)
            scrollView->setContentInset(ui::EdgeInsets(0, 0, kLoadingInset, 0), kLoadingInsetSeconds);
    }
}

void QMXRefreshTableFooterView::refreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView *)
{
    setState(QMXRefreshState::Normal);
}

void QMXRefreshTableFooterView::refreshScrollViewDataSourceDidFinishedLoadingWithNoData(ui::ScrollView *scrollView)
{
    scrollView->setContentInset(ui::EdgeInsets(), kInsetSeconds);
    // Normal is set without waiting for the inset animation, unlike in the header.
    setState(QMXRefreshState::Normal);
}
