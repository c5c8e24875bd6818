#pragma once

#include "platform/ScrollView.h"

#include <QElapsedTimer>

// What the touch scroll view tells its owner. Optional.
class WBTouchScrollViewDelegate {
public:
    virtual ~WBTouchScrollViewDelegate() = default;
    virtual void WBTouchScrollViewDidTouch() {}
};

// A scroll view that reports a single short tap (the vote panel opens the vote composer on it):
// a press released within 3 s that is not part of a double tap.
class WBTouchScrollView : public ui::ScrollView {
    Q_OBJECT
public:
    static constexpr qint64 LongestTapMs = 3000;

    explicit WBTouchScrollView(QWidget *parent = nullptr);

    void setWbDelegate(WBTouchScrollViewDelegate *delegate) { m_delegate = delegate; }
    // A release after a press held `heldMs`, as tap number `tapCount`: whether it is reported.
    static bool isTap(int tapCount, qint64 heldMs) { return tapCount == 1 && heldMs >= 0 && heldMs <= LongestTapMs; }

protected:
    bool viewportEvent(QEvent *event) override;

private:
    WBTouchScrollViewDelegate *m_delegate = nullptr;
    QElapsedTimer m_pressed;
    int m_tapCount = 0;
};
