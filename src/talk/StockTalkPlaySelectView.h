#pragma once

// The floor selector of the issue room: the sound-wave scale scrolling sideways, and an orange
// line the listener taps to, or drags, to pick a floor; the floor under the line shows as "↑n楼"
// beside it. The selector follows the finger through the window's "nScreenTouch" notifications
// (so it works whether its own scrolling is on or off): a finger that goes down within 20 points
// of the line drags the line, anywhere else it scrolls the scale. A picked floor is reported to the
// delegate once, when it differs from the last one reported; the room's own moves (scrollTo) are
// never reported.
#include "core/QMXWindow.h"
#include "platform/Gestures.h"
#include "platform/ScrollView.h"

#include <QPointF>
#include <QPointer>

class QLabel;
class StockTalkScaleView;

class StockTalkPlaySelectViewDelegate {
public:
    virtual ~StockTalkPlaySelectViewDelegate() = default;
    // A finger went down inside the selector.
    virtual void StockTalkPlaySelectViewDidTouch() {}
    // The scale scrolled (every step).
    virtual void StockTalkPlaySelectViewDidScroll() {}
    // The user picked a floor other than the last one picked.
    virtual void StockTalkPlaySelectViewDidSelectedFloor(qint64 floor) { Q_UNUSED(floor) }
};

class StockTalkPlaySelectView : public ui::ScrollView, private ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr double LineX = 20;
    static constexpr double LineWidth = 10;
    static constexpr double LineHeight = 118;
    static constexpr double GrabDistance = 20;
    static constexpr double TapSeconds = 3;
    static constexpr double TapMoveSeconds = 0.15;
    static constexpr double LabelClearSeconds = 0.5;
    static constexpr double FollowDelaySeconds = 0.5;
    static constexpr double FollowSeconds = 0.3;
    static constexpr double FollowLeftMargin = 100;

    // Created with 20 floors; observes the window's touches until it is freed.
    explicit StockTalkPlaySelectView(const QRect &frame, QWidget *parent = nullptr);
    ~StockTalkPlaySelectView() override;

    void setMaxCount(qint64 count);
    qint64 getMaxCount() const;
    // Shows the playing floor: nothing beyond the count; the floor 100 points from the left where
    // the content allows, then the line's centre moves onto it (not reported).
    void scrollTo(qint64 floor);

    void setStpsvDelegate(StockTalkPlaySelectViewDelegate *delegate) { m_delegate = delegate; }
    StockTalkPlaySelectViewDelegate *stpsvDelegate() const { return m_delegate; }

    // The views and state, for the room's tests.
    QWidget *selectIV() const { return m_selectIV; }
    StockTalkScaleView *scaleView() const { return m_scaleView; }
    QLabel *floorLabel() const { return m_floorLabel; }
    double lineX() const { return m_lineX; }
    qint64 preSelectFloor() const { return m_preSelectFloor; }
    bool isTouched() const { return m_isTouched; }
    // The floor under the line's centre.
    qint64 floorUnderLine() const;

    void addScreenTouchObserver();
    void removeScreenTouchObserver();
    // One "nScreenTouch" notification's user info.
    void onScreenTouch(const QVariantMap &userInfo);
    // The long press on the selector, by state (its recogniser calls this).
    void handleLongPressed(ui::GestureRecognizer::State state);

private:
    void scrollViewDidScroll(ui::ScrollView *) override;

    void transferTouch(const ScreenTouch &touch, QPointF p);
    void touchBegan(QPointF p);
    void touchMoved(QPointF p);
    void touchEnded(QPointF p);
    bool isPointInSelectIV(QPointF p) const;
    void setSelfCanScroll(bool canScroll);
    void showFloorLabelByPointY(double y);
    void setLineX(double x);
    double clampLineX(double x) const;
    void reportFloor();
    // Moves the line's left edge to x over `seconds` after `delay`, then runs `done` unless the
    // selector went in the meantime.
    void moveLine(double x, double seconds, double delay, std::function<void()> done);

    StockTalkPlaySelectViewDelegate *m_delegate = nullptr;
    StockTalkScaleView *m_scaleView = nullptr;
    QWidget *m_selectIV = nullptr;
    QLabel *m_floorLabel = nullptr;
    ui::LongPressGestureRecognizer *m_longPress = nullptr;
    double m_lineX = LineX;
    QPointF m_prePoint;
    bool m_isTouched = false;
    double m_touchInterval = 0;
    qint64 m_preSelectFloor = -1;
    bool m_observing = false;
};
