#pragma once

#include "arena/GameClock.h"

#include <QWidget>

class QLabel;
class QPushButton;

class RuzevodovirPopViewDelegate {
public:
    virtual ~RuzevodovirPopViewDelegate() = default;
    // The pop-up of that kind is done (its begin button pressed, or its count over).
    virtual void RuzevodovirPopViewTimeOver(int kind) { Q_UNUSED(kind); }
};

// The round's pop-ups over the playing screen: begin (kinds 0 to 4 by the number of players),
// next (5), fail (6) and finish (7). Each show builds its content afresh and counts 3-2-1; then a
// begin pop-up waits for its button, next reports and hides, fail reports and stays, finish
// reports 2.3 s later and stays. Its timers run on the game clock.
class RuzevodovirPopView : public QWidget {
public:
    enum Kind { Begin = 0, BeginSingle = 1, BeginTwo = 2, BeginThree = 3, BeginFour = 4, Next = 5, Fail = 6, Finish = 7 };

    explicit RuzevodovirPopView(QWidget *parent = nullptr);
    ~RuzevodovirPopView() override;

    void showPopViewByType(int kind);
    // The begin button's action: the pop-up hides and reports its kind.
    void beginBtnPressed();
    // Shrinks away and drops the content.
    void hidePopView();

    int currentViewType() const { return m_currentViewType; }
    qint64 countNum() const { return m_countNum; }
    QWidget *currentView() const { return m_currentView; }
    QLabel *countLabel() const { return m_countLabel; }
    void setDelegate(RuzevodovirPopViewDelegate *delegate) { m_delegate = delegate; }

    static constexpr int BackgroundTag = 99900;
    static constexpr int CountTag = 99901;
    static constexpr int BeginButtonTag = 99902;
    static constexpr int FailLineTag = 201;

private:
    QWidget *loadContent(int kind);
    void countDown();
    void pulseCount();
    void countOver();
    void stopTimers();

    int m_currentViewType = -1;
    qint64 m_countNum = 0;
    QWidget *m_currentView = nullptr;
    QLabel *m_countLabel = nullptr;
    QPushButton *m_beginButton = nullptr;
    GameClock::Id m_countTimer = 0;
    GameClock::Id m_finishTimer = 0;
    RuzevodovirPopViewDelegate *m_delegate = nullptr;
};
