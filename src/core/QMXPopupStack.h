#pragma once

#include <QRect>
#include <QWidget>

#include <functional>

class QMXAppDelegate;

// Shows any view as a pop-up over the top screen of the main navigation stack, above a black
// dimming mask, and closes it again with the matching animation. Pop-ups stack: every close acts
// on the most recent one. Main thread only.
//
// Animation types: 0 a line that opens into the view ("TV"), 1 the view springs out of a point
// ("popping"); any other type shows the transparent mask only and is closed only by
// hideViewByType with 0 or 1.
//
// The stack takes the shown view: it becomes a child of the top screen's view, and is deleted once
// its pop-up has been taken away.
class QMXPopupStack {
public:
    using Block = std::function<void(bool finished)>;

    static void showView(QWidget *view, int animateType, const QRect &finalRect, Block completion = {});
    // Closes the top pop-up; `completion` (when given) runs when the closing animation has ended,
    // before the view is taken away.
    static void hideViewByCompletion(Block completion);
    static void hideView();
    // Closes the top pop-up with the animation of `animateType`.
    static void hideViewByType(int animateType, Block completion = {});
    // Whether a tap on the top pop-up's mask closes it.
    static void setTopMaskViewCanTouch(bool canTouch);
    // Closes the top pop-up with its own animation; nothing when there is none.
    static void maskViewTouch();

    // The view of the main navigation controller's top screen; nullptr before launch.
    static QWidget *getTopView();
    static QMXAppDelegate *getQMXAppDelegate();

    // The pop-ups shown, the last on top.
    static int count();
    static QWidget *topDisplayView();
    static QWidget *topMaskView();
    static int topAnimateType();

    // Animation lengths, in seconds.
    static constexpr double TVFirstStep = 0.2;
    static constexpr double TVSecondStep = 0.3;
    static constexpr double PoppingFirstStep = 0.3;
    static constexpr double PoppingStep = 0.2;
    static constexpr double PoppingHide = 0.3;
    // The scale a view starts from and shrinks to.
    static constexpr double PointScale = 0.007;
};
