/*
 * Turns the window's touches into moves of the selecting line and reports the floor on which it
 * comes to rest. onScreenTouch converts the finger to content coordinates, transferTouch splits by
 * phase, and the touch methods drag the line or leave the finger to the scroll view. The shared
 * state is m_lineX, the line's left edge in content coordinates: floorUnderLine derives the floor
 * from it, clampLineX keeps it in the visible part, and the label follows it. scrollTo moves the
 * same line for the owner but does not pass through reportFloor.
 */
#include "talk/StockTalkPlaySelectView.h"

#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "talk/TalkPalette.h"
#include "talk/StockTalkScaleView.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int FloorLabelY = 8;
constexpr QSize FloorLabelSize(200, 25);

} // namespace

StockTalkPlaySelectView::StockTalkPlaySelectView(const QRect &frame, QWidget *parent) : ui::ScrollView(parent)
{
    setObjectName(QStringLiteral("StockTalkPlaySelectView"));
    setGeometry(frame);
    setBounces(false);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    // The selector is its own scroll delegate, so that scrollViewDidScroll can keep the line
    // inside the visible part.
    setDelegate(this);

    QWidget *content = contentView();
    m_scaleView = new StockTalkScaleView(content);
    m_scaleView->setGeometry(0, 0, int(StockTalkScaleView::getWidthByCount(20)), frame.height());
    m_scaleView->setMaxCount(20);
    m_scaleView->lower();

    auto *line = new QLabel(content);
    line->setObjectName(QStringLiteral("selectIV"));
    line->setPixmap(platform::Bundle::image(QStringLiteral("stock_talk_select_line.png")));
    line->setScaledContents(true);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_selectIV = line;
    ui::setFrame(m_selectIV, QRect(int(LineX), 0, int(LineWidth), int(LineHeight)));

    m_floorLabel = new QLabel(content);
    m_floorLabel->setObjectName(QStringLiteral("floorLabel"));
    m_floorLabel->setFont(ui::systemFont(12));
    QPalette pal = m_floorLabel->palette();
    pal.setColor(QPalette::WindowText, talk::colors::floorLabel);
    m_floorLabel->setPalette(pal);
    // Also as a rule: a style sheet on an enclosing view would otherwise paint the text black.
    m_floorLabel->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3); background: transparent;")
                                    .arg(talk::colors::floorLabel.red())
                                    .arg(talk::colors::floorLabel.green())
                                    .arg(talk::colors::floorLabel.blue()));
    m_floorLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_floorLabel->setGeometry(QRect(QPoint(0, FloorLabelY), FloorLabelSize));
    m_selectIV->raise();

    m_scaleView->setNeedsDisplay();

    m_longPress = new ui::LongPressGestureRecognizer(this);
    m_longPress->setTarget([this](ui::GestureRecognizer &g) { handleLongPressed(g.state()); });
    m_longPress->addTo(this);

    addScreenTouchObserver();
}

StockTalkPlaySelectView::~StockTalkPlaySelectView()
{
    // No touch may reach a freed selector.
    removeScreenTouchObserver();
    forgetDelegate();
    m_delegate = nullptr;
}

void StockTalkPlaySelectView::setMaxCount(qint64 count)
{
    m_scaleView->setMaxCount(count);
    m_scaleView->setNeedsDisplay();
}

qint64 StockTalkPlaySelectView::getMaxCount() const
{
    return m_scaleView->maxCount();
}

// Reads the middle of the line, not its edge: with m_lineX at its initial 20 the floor is taken at
// 25.
qint64 StockTalkPlaySelectView::floorUnderLine() const
{
    return StockTalkScaleView::getFloorByPoint(QPointF(m_lineX + LineWidth * 0.5, 0));
}

void StockTalkPlaySelectView::addScreenTouchObserver()
{
    // The flag makes repeated calls harmless: the constructor registers and the room asks again
    // when it appears, yet one touch must be handled once.
    if (m_observing)
        return;
    m_observing = true;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, NScreenTouch, [this](const platform::Notification &n) { onScreenTouch(n.userInfo); });
}

void StockTalkPlaySelectView::removeScreenTouchObserver()
{
    if (!m_observing)
        return;
    m_observing = false;
    platform::NotificationCenter::defaultCenter().removeObserver(this, NScreenTouch);
}

void StockTalkPlaySelectView::onScreenTouch(const QVariantMap &userInfo)
{
    const QList<ScreenTouch> touches = ScreenTouch::listFromUserInfo(userInfo);
    if (touches.isEmpty())
        return;
    // With several fingers down, only the first in the list steers the selector.
    const ScreenTouch &touch = touches.first();
    // The touch in the selector's content coordinates.
    const QPointF p = mapFrom(window(), touch.point) + contentOffset();
    if (p.y() > 0 && p.y() < height() && p.x() >= 0 && p.x() < contentSize().width()) {
        transferTouch(touch, p);
        return;
    }
    // An event outside the selector, also from a finger that slid out in mid-drag, ends the drag
    // and gives scrolling back. Moves after a return are ignored until a new Began.
    m_isTouched = false;
    setSelfCanScroll(true);
}

void StockTalkPlaySelectView::transferTouch(const ScreenTouch &touch, QPointF p)
{
    switch (touch.phase) {
    case ScreenTouch::Began:
        if (m_delegate)
            m_delegate->StockTalkPlaySelectViewDidTouch();
        // Holds the time of the touch-down until the finger lifts, then the duration: down at 12.4
        // and up at 12.7 leaves 0.3.
        m_touchInterval = touch.timestamp;
        touchBegan(p);
        break;
    case ScreenTouch::Moved:
        touchMoved(p);
        break;
    case ScreenTouch::Stationary:
        break;
    case ScreenTouch::Ended:
    case ScreenTouch::Cancelled: {
        // Comes before the tap is handled, since it clears the label which the tap's completion
        // then shows again.
        touchEnded(p);
        m_touchInterval = touch.timestamp - m_touchInterval;
        // A single tap held for up to three seconds still moves the line to the finger; after a
        // longer touch or a drag the line is already in place and is reported as it stands.
        if (touch.tapCount == 1 && m_touchInterval <= TapSeconds) {
            // A tap: the line goes to the finger, then the floor under it is picked.
            QPointer<StockTalkPlaySelectView> self(this);
            moveLine(p.x(), TapMoveSeconds, 0, [self] {
                if (!self)
                    return;
                self->reportFloor();
                self->showFloorLabelByPointY(0);
                // The selector is the timer's context object, so the call is dropped if the
                // selector is deleted first.
                QTimer::singleShot(int(LabelClearSeconds * 1000), self.data(), [self] { self->m_floorLabel->clear(); });
            });
        } else {
            reportFloor();
        }
        break;
    }
    }
}

void StockTalkPlaySelectView::touchBegan(QPointF p)
{
    m_isTouched = true;
    m_prePoint = p;
}

void StockTalkPlaySelectView::touchMoved(QPointF p)
{
    if (!m_isTouched)
        return;
    // Tested on every move, not only at touch-down. The line follows the finger and so stays
    // within reach, until an edge stops it and the finger gets 20 points away; then the scale may
    // scroll again.
    if (isPointInSelectIV(p)) {
        setSelfCanScroll(false);
        // Moves by the finger's step since the last event: line at 50, finger from 55 to 61, new
        // line at 56. Keeping the step rather than the position stops the line from jumping to the
        // finger.
        setLineX(clampLineX(m_lineX + p.x() - m_prePoint.x()));
    } else {
        setSelfCanScroll(true);
    }
    showFloorLabelByPointY(p.y());
    m_prePoint = p;
}

void StockTalkPlaySelectView::touchEnded(QPointF p)
{
    Q_UNUSED(p)
    m_floorLabel->clear();
    m_isTouched = false;
    setSelfCanScroll(true);
}

bool StockTalkPlaySelectView::isPointInSelectIV(QPointF p) const
{
    // Measured from the line's left edge, both ends excluded: a line at 50 is grabbed between 30
    // and 70.
    return p.x() > m_lineX - GrabDistance && p.x() < m_lineX + GrabDistance;
}

void StockTalkPlaySelectView::setSelfCanScroll(bool canScroll)
{
    if (isScrollEnabled() != canScroll)
        setScrollEnabled(canScroll);
}

void StockTalkPlaySelectView::showFloorLabelByPointY(double y)
{
    Q_UNUSED(y) // the label sits beside the line whatever the finger's height
    m_floorLabel->setText(QStringLiteral("↑%1楼").arg(floorUnderLine()));
    const QRect g = m_floorLabel->geometry();
    m_floorLabel->setGeometry(int(std::lround(m_lineX + LineWidth * 0.5)), g.y(), g.width(), g.height());
}

void StockTalkPlaySelectView::setLineX(double x)
{
    // The exact value is kept and only the drawn frame is rounded, so many small drag steps do not
    // add up rounding errors.
    m_lineX = x;
    ui::setFrame(m_selectIV, QRect(int(std::lround(x)), 0, int(LineWidth), int(LineHeight)));
}

double StockTalkPlaySelectView::clampLineX(double x) const
{
    // The bounds are the visible part of the content: at offset 100 and width 320 the line may
    // stand from 100 to 410. The max below covers a view narrower than the line, where std::clamp
    // would otherwise get a lower bound above the upper one, which is undefined.
    const double left = contentOffset().x();
    const double right = left + width() - LineWidth;
    return std::clamp(x, left, std::max(left, right));
}

void StockTalkPlaySelectView::moveLine(double x, double seconds, double delay, std::function<void()> done)
{
    // The target counts at once, while the picture is still travelling, so floorUnderLine answers
    // for the place where the line will end.
    m_lineX = x;
    QPointer<QWidget> line(m_selectIV);
    ui::animate(seconds, delay, [line, x] {
        if (line)
            ui::setFrame(line, QRect(int(std::lround(x)), 0, int(LineWidth), int(LineHeight)));
    }, [line, done = std::move(done)](bool) {
        // Also when a newer move replaced this one: the gesture that started it has ended.
        if (line && done)
            done();
    });
}

void StockTalkPlaySelectView::reportFloor()
{
    // A long press and the touch beneath it can both end here for one gesture; the comparison lets
    // only the first of them report.
    const qint64 floor = floorUnderLine();
    if (floor == m_preSelectFloor)
        return;
    m_preSelectFloor = floor;
    if (m_delegate)
        m_delegate->StockTalkPlaySelectViewDidSelectedFloor(floor);
}

void StockTalkPlaySelectView::handleLongPressed(ui::GestureRecognizer::State state)
{
    switch (state) {
    case ui::GestureRecognizer::State::Began: {
        QPointer<StockTalkPlaySelectView> self(this);
        // The line goes to the finger's last place as the touch methods recorded it, already in
        // content coordinates.
        moveLine(m_prePoint.x(), TapMoveSeconds, 0, [self] {
            if (self)
                self->showFloorLabelByPointY(0);
        });
        break;
    }
    case ui::GestureRecognizer::State::Ended:
    case ui::GestureRecognizer::State::Cancelled:
        reportFloor();
        break;
    default:
        break;
    }
}

void StockTalkPlaySelectView::scrollTo(qint64 floor)
{
    if (floor > getMaxCount())
        return;
    const double x = StockTalkScaleView::getPointByFloor(floor).x();
    // Scrolling goes first: it can push the line through scrollViewDidScroll, and moveLine then
    // sets the final place.
    scrollRectToVisible(QRectF(x - FollowLeftMargin, 0, width(), height()), false);
    QPointer<StockTalkPlaySelectView> self(this);
    // Half the width is taken off so that the centre meets the floor: for a floor at 300 the left
    // edge goes to 295.
    moveLine(x - LineWidth / 2, FollowSeconds, FollowDelaySeconds, [self] {
        if (self)
            self->showFloorLabelByPointY(0);
    });
}

// With the line at 120, a scroll to offset 200 leaves it at 200, the left end of what shows.
void StockTalkPlaySelectView::scrollViewDidScroll(ui::ScrollView *)
{
    if (m_delegate)
        m_delegate->StockTalkPlaySelectViewDidScroll();
    // The line keeps its place on the scale while that place shows; the window's edges push it.
    setLineX(clampLineX(m_lineX - 0.1));
}
