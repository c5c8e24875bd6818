#pragma once

#include <QWidget>

class QPushButton;

// What the cycle picker tells its holder: the tag of the tapped button (the cycle code, 0 five
// minutes to 7 monthly).
class KLineCycleMenuDelegate {
public:
    virtual ~KLineCycleMenuDelegate() = default;
    virtual void KLineCycleMenuClick(int tag) = 0;
};

// A pop-up cycle picker over the whole screen: a rounded panel (allView) holding a row of cycle
// buttons (cycleView). A tap on a button answers its tag and closes the picker; closeCycleMenu()
// closes it without an answer. The landscape K-line screen picks its cycles through alerts; this
// picker is kept for screens that want a panel instead.
class KLineCycleMenu : public QWidget {
    Q_OBJECT
public:
    // Screens taller than this move the buttons 88 points to the right.
    static constexpr int kShortScreenHeight = 480;
    static constexpr int kTallScreenShift = 88;

    explicit KLineCycleMenu(QWidget *parent = nullptr);
    // The picker for a delegate (not owned), covering `parent`.
    KLineCycleMenu(KLineCycleMenuDelegate *delegate, QWidget *parent);

    KLineCycleMenuDelegate *delegate() const { return m_delegate; }
    void setDelegate(KLineCycleMenuDelegate *delegate) { m_delegate = delegate; }
    QWidget *allView() const { return m_allView; }
    QWidget *cycleView() const { return m_cycleView; }
    // The buttons' look: clear, and RGB 89,184,228 while pressed.
    void setButtonFeedback();

    void btnClickAction(QPushButton *button);
    void closeCycleMenu();

private:
    void build();

    KLineCycleMenuDelegate *m_delegate = nullptr;
    QWidget *m_allView = nullptr;
    QWidget *m_cycleView = nullptr;
};
