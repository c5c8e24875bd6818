/*
 * Draws a busy box over a parent view and fades it in and out. Setters that change the content
 * store their value and call relayout(), which measures everything, places the child widgets and
 * records the box and spinner rectangles that paintEvent() draws from. Both show() and hide()
 * raise m_generation, so that a fade completion arriving late can tell it has been overtaken. The
 * two hide timers and direct hides lead to finishHide(), which reports the hide and may schedule
 * the display's deletion.
 */
#include "platform/ProgressHud.h"

#include <QPointer>

#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace ui {

namespace {

constexpr int SpinnerSize = 37;
constexpr int SpinnerBars = 12;
constexpr int LabelGap = 4;
constexpr int BoxRadius = 10;

QLabel *makeHudLabel(QWidget *parent, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colors::hudText);
    label->setPalette(pal);
    label->hide();
    return label;
}

// Measures the text wrapped to maxWidth; the height of 100000 is just generous room for the lines.
// Empty text gives an invalid QSize, whose isEmpty() is true, and relayout() hides the label on
// that.
QSize textSize(const QFont &font, const QString &text, int maxWidth)
{
    if (text.isEmpty())
        return QSize();
    const QFontMetrics fm(font);
    return fm.boundingRect(QRect(0, 0, maxWidth, 100000), Qt::AlignHCenter | Qt::TextWordWrap, text).size();
}

} // namespace

ProgressHud::ProgressHud(QWidget *view) : QWidget(view)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_label = makeHudLabel(this, overlayFont(16, true));
    m_details = makeHudLabel(this, overlayFont(12, true));
    if (view)
        setGeometry(view->rect());
    // Qualified because the hide(bool) overloads conceal the base function. An explicit hide also
    // keeps the display hidden when its parent is shown later.
    QWidget::hide();

    // Twelve steps of 80 ms make one turn in 960 ms, and each step repaints just the spinner's
    // rectangle.
    m_spinTimer.setInterval(80);
    connect(&m_spinTimer, &QTimer::timeout, this, [this] {
        m_spinStep = (m_spinStep + 1) % SpinnerBars;
        update(m_indicator);
    });
    m_delayedHide.setSingleShot(true);
    connect(&m_delayedHide, &QTimer::timeout, this, [this] { hide(m_delayedHideAnimated); });
    m_selfHide.setSingleShot(true);
    connect(&m_selfHide, &QTimer::timeout, this, [this] { hide(true); });
}

ProgressHud::~ProgressHud() = default;

// The parent owns the display, but finishHide() schedules its deletion, so the returned pointer
// must not be used after the hide. A null view gives nullptr.
ProgressHud *ProgressHud::showHud(QWidget *view, bool animated)
{
    if (!view)
        return nullptr;
    auto *hud = new ProgressHud(view);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->show(animated);
    return hud;
}

void ProgressHud::setMode(Mode mode)
{
    m_mode = mode;
    relayout();
}

void ProgressHud::setLabelText(const QString &text)
{
    m_labelText = text;
    relayout();
}

void ProgressHud::setDetailsLabelText(const QString &text)
{
    m_detailsText = text;
    relayout();
}

// A replaced view is deleted through the event loop; passing the current view again keeps it, and
// null just drops it. Mouse events pass through the view to the display, which swallows them.
void ProgressHud::setCustomView(QWidget *view)
{
    if (m_customView && m_customView != view)
        m_customView->deleteLater();
    m_customView = view;
    if (view) {
        view->setParent(this);
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    relayout();
}

void ProgressHud::setMargin(int margin)
{
    m_margin = qMax(0, margin);
    relayout();
}

void ProgressHud::setDimBackground(bool dim)
{
    m_dim = dim;
    update();
}

// While the display shows, the new timeout counts from this call, not from the show. Otherwise the
// value waits for the next show().
void ProgressHud::setSelfHideTimeout(double seconds)
{
    m_selfHideSeconds = qMax(0.0, seconds);
    if (m_showing) {
        if (m_selfHideSeconds > 0)
            m_selfHide.start(qRound(m_selfHideSeconds * 1000.0));
        else
            m_selfHide.stop();
    }
}

// The frame is set before relayout(), which centres the box in the current size. Showing again
// during a fade-out raises the generation, so the old fade's completion no longer hides the
// display, and the self-hide time starts afresh.
void ProgressHud::show(bool animated)
{
    ++m_generation;
    m_showing = true;
    m_delayedHide.stop();
    if (m_backgroundRect.isValid())
        setGeometry(m_backgroundRect);
    relayout();
    raise();
    QWidget::show();
    if (animated && animationsEnabled()) {
        setAlpha(this, 0.0);
        animate(0.3, [this] { setAlpha(this, 1.0); });
    } else {
        setAlpha(this, 1.0);
    }
    updateSpinner();
    if (m_selfHideSeconds > 0)
        m_selfHide.start(qRound(m_selfHideSeconds * 1000.0));
}

void ProgressHud::hide(bool animated)
{
    m_delayedHide.stop();
    m_selfHide.stop();
    // If this hide gets number 5 and a show() follows during the fade, the counter reads 6 when
    // the completion compares it, and finishHide() is skipped.
    const int generation = ++m_generation;
    if (animated && animationsEnabled() && isVisible()) {
        // The completion may run after the display is gone (its screen freed meanwhile).
        QPointer<ProgressHud> self(this);
        animate(0.3, [this] { setAlpha(this, 0.0); },
                [self, generation](bool) {
                    if (self && generation == self->m_generation)
                        self->finishHide();
                });
        return;
    }
    finishHide();
}

// One timer holds the pending hide, so a second call replaces the delay and the animated flag of
// the first. A negative delay counts as 0, which still hides from the event loop and not within
// this call.
void ProgressHud::hide(bool animated, double afterDelaySeconds)
{
    m_delayedHideAnimated = animated;
    m_delayedHide.start(qRound(qMax(0.0, afterDelaySeconds) * 1000.0));
}

// m_showing is cleared before anyone is told, so handlers already see isShowing() as false.
// Opacity goes back to 1 for the next show.
void ProgressHud::finishHide()
{
    m_showing = false;
    QWidget::hide();
    setAlpha(this, 1.0);
    updateSpinner();
    // A slot or the callback may delete the display, so members are read afterwards only while
    // this pointer is still set.
    QPointer<ProgressHud> self(this);
    emit hidden();
    if (self && m_hiddenCallback) {
        // Runs a copy, since the callback may replace m_hiddenCallback while it is executing.
        const auto callback = m_hiddenCallback;
        callback();
    }
    if (self && m_removeOnHide)
        deleteLater();
}

void ProgressHud::updateSpinner()
{
    if (m_showing && m_mode == Mode::Indeterminate)
        m_spinTimer.start();
    else
        m_spinTimer.stop();
}

// Stacks indicator, label and details from the top of a centred box. With a width of 320 and a
// margin of 20, text wraps at 320 - 80 = 240; the floor of 40 keeps the wrap width positive in a
// tiny frame.
void ProgressHud::relayout()
{
    const int maxWidth = qMax(40, width() - 4 * m_margin);
    QSize indicator;
    if (m_mode == Mode::Indeterminate)
        indicator = QSize(SpinnerSize, SpinnerSize);
    else if (m_mode == Mode::CustomView && m_customView)
        indicator = m_customView->size().isEmpty() ? m_customView->sizeHint() : m_customView->size();
    const QSize label = textSize(m_label->font(), m_labelText, maxWidth);
    const QSize details = textSize(m_details->font(), m_detailsText, maxWidth);

    int contentWidth = qMax(indicator.width(), qMax(label.width(), details.width()));
    int contentHeight = indicator.height();
    if (!label.isEmpty())
        contentHeight += (contentHeight ? LabelGap : 0) + label.height();
    if (!details.isEmpty())
        contentHeight += (contentHeight ? LabelGap : 0) + details.height();
    const QSize box(contentWidth + 2 * m_margin, contentHeight + 2 * m_margin);
    m_box = QRect(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2), box);

    int y = m_box.top() + m_margin;
    // QRect::center() rounds down because right() is left + width - 1: a box 80 wide at x = 120
    // gives 159, and adding 1 gives the middle, 160.
    const int centreX = m_box.center().x() + 1;
    m_indicator = QRect();
    if (!indicator.isEmpty()) {
        m_indicator = QRect(centreX - indicator.width() / 2, y, indicator.width(), indicator.height());
        y += indicator.height() + LabelGap;
    }
    if (m_customView) {
        m_customView->setVisible(m_mode == Mode::CustomView);
        if (m_mode == Mode::CustomView)
            m_customView->setGeometry(m_indicator);
    }
    m_label->setText(m_labelText);
    m_label->setVisible(!label.isEmpty());
    if (!label.isEmpty()) {
        m_label->setGeometry(centreX - label.width() / 2, y, label.width(), label.height());
        y += label.height() + LabelGap;
    }
    m_details->setText(m_detailsText);
    m_details->setVisible(!details.isEmpty());
    if (!details.isEmpty())
        m_details->setGeometry(centreX - details.width() / 2, y, details.width(), details.height());
    updateSpinner();
    update();
}

void ProgressHud::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ProgressHud::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_dim)
        p.fillRect(rect(), colors::hudDim);
    QPainterPath box;
    box.addRoundedRect(QRectF(m_box), BoxRadius, BoxRadius);
    p.fillPath(box, colors::hudBackground);
    if (m_mode != Mode::Indeterminate || m_indicator.isEmpty())
        return;
    // Twelve bars around the centre, the brightest one moving round.
    const QPointF centre = QRectF(m_indicator).center();
    const qreal outer = SpinnerSize / 2.0, inner = outer * 0.45;
    QPen pen(colors::hudText);
    pen.setWidthF(3.0);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < SpinnerBars; ++i) {
        // Age counts the steps since a bar was the brightest. At step 3, bar 3 has age 0 and alpha
        // 1.0, bar 2 has age 1 and about 0.93, and bar 4 has age 11 and 0.25. Adding SpinnerBars
        // keeps the remainder from going negative.
        const int age = (m_spinStep - i + SpinnerBars) % SpinnerBars;
        QColor c = colors::hudText;
        c.setAlphaF(1.0 - 0.75 * age / (SpinnerBars - 1));
        pen.setColor(c);
        p.setPen(pen);
        // The quarter turn subtracted puts bar 0 at the top; as y grows downwards, later bars
        // follow clockwise.
        const qreal angle = 2 * M_PI * i / SpinnerBars - M_PI / 2;
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(centre + dir * inner, centre + dir * (outer - 2));
    }
}

// The display covers its area: touches there do not reach the views below.
void ProgressHud::mousePressEvent(QMouseEvent *event) { event->accept(); }
void ProgressHud::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void ProgressHud::mouseMoveEvent(QMouseEvent *event) { event->accept(); }

} // namespace ui
