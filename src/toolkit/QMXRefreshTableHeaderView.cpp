/*
 * Draws and drives the pull-down edge of a refresh list: a timer-driven spinner, an arrow that can
 * be turned, and the header that combines them with two labels. The owner forwards scrolling and
 * the end of a drag. A release far enough out enters Loading, opens a top inset and, once that
 * animation ends, calls the delegate; the owner later reports the end of the load, which closes
 * the inset and then restores Normal. Two further entry points start a refresh without a pull.
 * Animation callbacks hold guarded pointers, because the header may be deleted before they run.
 */
#include "toolkit/QMXRefreshTableHeaderView.h"

#include "core/ChinaTime.h"

#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTime>
#include <QTimer>

#include <cmath>

// ---- spinner ----

QMXActivityIndicator::QMXActivityIndicator(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    // Twelve steps of 80 ms make one turn in 960 ms.
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
    // Presses go through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void QMXActivityIndicator::startAnimating()
{
    // m_step isn't reset, so the spinner resumes where it stopped.
    m_timer->start();
    show();
}

void QMXActivityIndicator::stopAnimating()
{
    m_timer->stop();
    hide();
}

bool QMXActivityIndicator::isAnimating() const { return m_timer->isActive(); }

void QMXActivityIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void QMXActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale, so the spokes fit a view that isn't square.
    const qreal side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    // The pen is a tenth of the side but at least 1.5: a side of 20 gives 2, a side of 10 gives
    // 1.5.
    QPen pen(m_color, qMax<qreal>(1.5, side / 10.0), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < 12; ++i) {
        // Opacity rises from 0.25 at spoke m_step to 1 at the spoke just before it. With m_step 3,
        // spoke 3 gets 0.25, spoke 4 about 0.32 and spoke 2 gets 1. Adding 12 keeps the remainder
        // from going negative for spokes below m_step.
        QColor c = m_color;
        // The spoke at the current step is the brightest; the others fade behind it.
        c.setAlphaF(0.25 + 0.75 * (((i - m_step + 12) % 12) / 11.0));
        pen.setColor(c);
        p.setPen(pen);
        // Without save and restore the rotations would add up from spoke to spoke.
        p.save();
        p.rotate(i * 30.0);
        // With a side of 20 the spoke runs from 4.4 to 9 points from the centre.
        p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
        p.restore();
    }
}

// ---- arrow ----

QMXRefreshArrowView::QMXRefreshArrowView(const QString &imageName, QWidget *parent)
    : QWidget(parent), m_imageName(imageName)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QMXRefreshArrowView::setImageName(const QString &name)
{
    m_imageName = name;
    update();
}

void QMXRefreshArrowView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre first, so the combined transform turns the arrow about its
    // middle and not about its corner.
    p.translate(width() / 2.0, height() / 2.0);
    p.setTransform(ui::transform(this), true);
    if (!platform::Bundle::hasImage(m_imageName)) {
        // Without the artwork: a plain arrow along the pull (down for the header, up for the
        // footer), turned over once releasing would load.
        const bool down = !m_imageName.startsWith(QLatin1String("blueArrowDown"));
        const QColor color = m_imageName.startsWith(QLatin1String("white")) ? ui::colors::white : ui::colors::refreshArrow;
        // A view 36 high gives h = 14.4: the shaft runs from 14.4 on one side of the centre to
        // 14.4 on the other, and the head's strokes start 6 points before the tip. dir mirrors it
        // all for an upward arrow.
        const qreal h = height() * 0.4;
        p.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal dir = down ? 1 : -1;
        p.drawLine(QPointF(0, -h * dir), QPointF(0, h * dir));
        p.drawLine(QPointF(-5, h * dir - 6 * dir), QPointF(0, h * dir));
        p.drawLine(QPointF(5, h * dir - 6 * dir), QPointF(0, h * dir));
        return;
    }
    const QPixmap pixmap = platform::Bundle::image(m_imageName, size());
    // The image keeps its proportions and is centred: 32 x 64 in a view of 16 x 36 is drawn 16 x
    // 32.
    QSizeF fit = QSizeF(pixmap.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    p.drawPixmap(QRectF(-fit.width() / 2, -fit.height() / 2, fit.width(), fit.height()), pixmap,
                 QRectF(pixmap.rect()));
}

// ---- header ----

namespace {

QLabel *makeLabel(QWidget *parent, const QRect &frame, int pixelSize)
{
    auto *label = new QLabel(parent);
    label->setGeometry(frame);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

QTransform flipped()
{
    QTransform t;
    t.rotate(180);
    return t;
}

} // namespace

QMXRefreshTableHeaderView::QMXRefreshTableHeaderView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    const int h = frame.height();
    const int w = frame.width();
    // Positions count from the bottom edge, the one next to the content. At a height of 60 the
    // status label starts at 20, the time label at 35 and the arrow at 15.
    m_statusLabel = makeLabel(this, QRect(0, h - 40, w, 20), 13);
    m_lastUpdatedLabel = makeLabel(this, QRect(0, h - 25, w, 20), 12);
    m_arrowImage = new QMXRefreshArrowView(QStringLiteral("blueArrow"), this);
    m_arrowImage->setGeometry(25, h - 45, 16, 36);
    m_activityView = new QMXActivityIndicator(this);
    // Shares the arrow's left edge, since the arrow is hidden while the spinner runs.
    m_activityView->setGeometry(25, h - 40, 20, 20);
    // Runs setState, so the labels, arrow and spinner must exist by now.
    setShowArrowImage(true);
}

QMXRefreshTableHeaderView::~QMXRefreshTableHeaderView() { m_delegate = nullptr; }

// 00:05 gives 上午 12:05 and 15:07 gives 下午 03:07. The word for today is fixed text, as no date is
// passed in.
QString QMXRefreshTableHeaderView::lastUpdatedText(const QTime &time)
{
    // "a hh:mm" with the Chinese morning and afternoon symbols, on a twelve-hour clock.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString clock = QStringLiteral("%1 %2:%3")
                              .arg(time.hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午"))
                              .arg(hour12, 2, 10, QLatin1Char('0'))
                              .arg(time.minute(), 2, 10, QLatin1Char('0'));
    return QStringLiteral("最后更新: 今天 %1").arg(clock);
}

// Runs on each change to Normal, so the label also moves on when a pull is given up without a
// load. The time is China's, not the device's local time.
void QMXRefreshTableHeaderView::refreshLastUpdatedDate()
{
    m_lastUpdatedLabel->setText(lastUpdatedText(ChinaTime::now().time()));
}

void QMXRefreshTableHeaderView::setShowArrowImage(bool show)
{
    m_isShowArrowImage = show;
    m_arrowImage->setVisible(show);
    setState(QMXRefreshState::Normal);
}

void QMXRefreshTableHeaderView::setState(int state)
{
    switch (state) {
    case QMXRefreshState::Pulling:
        m_statusLabel->setText(QStringLiteral("松开即可刷新..."));
        if (m_isShowArrowImage)
            ui::animate(kArrowSeconds, [this] { ui::setTransform(m_arrowImage, flipped()); });
        break;
    case QMXRefreshState::Normal:
        m_statusLabel->setText(QStringLiteral("下拉可以刷新..."));
        m_activityView->stopAnimating();
        if (m_isShowArrowImage) {
            m_arrowImage->show();
            // Only an arrow turned by Pulling needs the animated way back; after Loading it
            // reappears already upright.
            if (m_state == QMXRefreshState::Pulling)
                ui::animate(kArrowSeconds, [this] { ui::setTransform(m_arrowImage, QTransform()); });
            else
                ui::setTransform(m_arrowImage, QTransform());
        }
        refreshLastUpdatedDate();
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
    // Set after the switch, which still needs the previous state to choose between the animated
    // and the immediate reset.
    m_state = state;
}

bool QMXRefreshTableHeaderView::delegateIsLoading()
{
    return m_delegate && m_delegate->refreshTableHeaderDataSourceIsLoading(this);
}

void QMXRefreshTableHeaderView::trigger()
{
    if (m_delegate)
        m_delegate->refreshTableHeaderDidTriggerRefresh(this);
}

void QMXRefreshTableHeaderView::refreshScrollViewDidScroll(ui::ScrollView *scrollView)
{
    const qreal y = scrollView->contentOffset().y();
    if (m_state == QMXRefreshState::Loading) {
        // The inset follows the overscroll up to kLoadingInset and falls to 0 once the list is
        // scrolled into its content, so no gap stays above the rows.
        const qreal inset = qMin(qMax(-y, qreal(0)), kLoadingInset);
        const ui::EdgeInsets target(inset, 0, inset, 0);
        if (scrollView->contentInset() != target)
            scrollView->setContentInset(target, kInsetSeconds);
        return;
    }
    // Movement after the release can't arm the header.
    if (!scrollView->isDragging())
        return;
    const bool loading = delegateIsLoading();
    // Both directions wait until the delegate isn't loading. At exactly -kTriggerDistance neither
    // condition holds and the state stays.
    if (m_state == QMXRefreshState::Pulling && y > -kTriggerDistance && y < 0 && !loading)
        setState(QMXRefreshState::Normal);
    else if (m_state == QMXRefreshState::Normal && y < -kTriggerDistance && !loading)
        setState(QMXRefreshState::Pulling);
    if (scrollView->contentInset().top != 0)
        scrollView->setContentInset(ui::EdgeInsets());
}

void QMXRefreshTableHeaderView::refreshScrollViewDidEndDragging(ui::ScrollView *scrollView)
{
    const bool loading = delegateIsLoading();
    // Judged by the offset alone, not by m_state, and a release at exactly the trigger distance
    // counts.
    if (scrollView->contentOffset().y() <= -kTriggerDistance && !loading) {
        // Set before the inset opens, so the spinner already runs during the animation.
        setState(QMXRefreshState::Loading);
        // The refresh starts when the content has settled under the spinner, not at the release.
        QPointer<QMXRefreshTableHeaderView> self(this);
        scrollView->setContentInset(ui::EdgeInsets(kLoadingInset, 0, 0, 0), kInsetSeconds, [self](bool) {
            if (self)
                self->trigger();
        });
    }
}

// Starts a refresh as if the user had pulled: it jumps to the top, scrolls out to -66 and then
// takes the normal release path. The offset must stay at or beyond -kTriggerDistance, or that path
// won't trigger.
void QMXRefreshTableHeaderView::refreshScrollViewDidEndDraggingForLoading(ui::ScrollView *scrollView)
{
    scrollView->setContentOffset(QPointF(0, 0));
    setState(QMXRefreshState::Loading);
    QPointer<QMXRefreshTableHeaderView> self(this);
    QPointer<ui::ScrollView> view(scrollView);
    scrollView->setContentOffset(QPointF(0, -66), kInsetSeconds, [self, view](bool) {
        if (self && view)
            self->refreshScrollViewDidEndDragging(view);
    });
}

// Opens the inset without moving the offset itself. A request made while the delegate is loading
// is dropped.
void QMXRefreshTableHeaderView::refreshScrollViewDidEndDraggingForLoadingNoPull(ui::ScrollView *scrollView)
{
    if (delegateIsLoading())
        return;
    QPointer<QMXRefreshTableHeaderView> self(this);
    scrollView->setContentInset(ui::EdgeInsets(kLoadingInset, 0, 0, 0), kInsetSeconds, [self](bool) {
        if (!self)
            return;
        self->trigger();
        // The delegate may have deleted the header during trigger, so the guard is tested again.
        if (self)
            self->setState(QMXRefreshState::Loading);
    });
}

void QMXRefreshTableHeaderView::refreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView *scrollView)
{
    QPointer<QMXRefreshTableHeaderView> self(this);
    // Normal waits for the inset to close, so the loading text and spinner stay until then. The
    // callback ignores its flag and restores Normal either way.
    scrollView->setContentInset(ui::EdgeInsets(), kInsetSeconds, [self](bool) {
        if (self)
            self->setState(QMXRefreshState::Normal);
    });
}
