#pragma once

#include "platform/NavigationController.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace ui {
class GestureRecognizer;
class PanGestureRecognizer;
}

// Posted (no user info) when a swipe-back begins, at its first movement, and when it ends far
// enough to close the screen.
inline const QString DragBackBegan = QStringLiteral("dragBackBegan");
inline const QString DragBackChange = QStringLiteral("dragBackChange");
inline const QString DragBackEnd = QStringLiteral("dragBackEnd");

// The application's one navigation stack, with a swipe-back of its own: a horizontal drag anywhere
// on a screen slides it to the right over a picture of the screen below (taken when the screen was
// pushed); a drag that ends more than 50 points right of where it began closes the screen.
//
// A drag starts only on a base screen that allows it (canDragBack), not on the views that handle
// horizontal drags themselves (noGestureArray), not within 0.25 s after a push or pop, and only
// when it is more horizontal than vertical. A drag that begins on something that would scroll
// that way itself (a scroll view with content to that side, a SidewaysScroller, or anything inside
// one) is left to it.
class QMXRootNavigationController : public ui::NavigationController {
    Q_OBJECT
public:
    static constexpr int LockMs = 250;       // the recognizer rests after every push and pop
    static constexpr int CloseDistance = 50; // a drag must end farther than this to close
    static constexpr int BackViewStartX = -200;

    explicit QMXRootNavigationController(ui::ViewController *root = nullptr, QWidget *parent = nullptr);
    ~QMXRootNavigationController() override;

    void pushViewController(ui::ViewController *vc, bool animated) override;
    ui::ViewController *popViewController(bool animated) override;
    QList<ui::ViewController *> popToViewController(ui::ViewController *vc, bool animated) override;
    void setViewControllers(const QList<ui::ViewController *> &controllers, bool animated) override;

    // A picture of this controller's view as it is now.
    QPixmap capture();
    // The picture shown behind the top screen during a drag: the last screenshot, or with the top
    // screen's dragBackImageIndex n (0 < n < count) the one n screens further back.
    QPixmap screenShot() const;
    // The top screen is a base screen that allows the swipe-back.
    bool isCanDragBack() const;
    // Places the screen, the mask and the picture for a drag of x points (clamped to 0 ... 320).
    void moveViewWithX(double x);
    // Closes the top screen after a completed drag: a screen that takes the hand-over
    // (gestureDragBack) closes itself; any other is popped.
    void dragPopViewControllerAnimated(bool animated);
    void panRecognizerCanEnabled(bool enabled);

    // One screenshot per screen above the root, in stack order.
    QList<QPixmap> screenShotsList() const;
    QStringList noGestureArray() const { return m_noGestureArray; }
    ui::PanGestureRecognizer *panRecognizer() const { return m_panRecognizer; }
    bool isMoving() const { return m_isMoving; }
    QPoint startTouch() const { return m_startTouch; }
    QWidget *backgroundView() const { return m_backgroundView; }
    QWidget *blackMask() const { return m_blackMask; }
    // The picture view behind the moving screen; its pixmap() is the screenshot shown.
    QWidget *lastScreenShotView() const { return m_lastScreenShotView; }
    QPixmap lastScreenShot() const;

private:
    struct Shot {
        // Compared as a QObject only: the destroyed signal that removes a screen from the stack
        // arrives while the screen is half destroyed.
        QPointer<QObject> controller;
        QPixmap picture;
    };

    void baseViewPan(ui::GestureRecognizer &recognizer);
    bool shouldReceiveTouch(QWidget *hitView);
    bool shouldBegin(ui::GestureRecognizer &recognizer) const;
    void lockRecognizer();
    void removeBackgroundView();
    void syncShots();
    void dragBegan(QPoint location);
    void dragEnded(QPoint location);
    void dragCancelled();

    QPoint m_startTouch;
    QPointer<QWidget> m_pressedView; // the view the last press hit
    bool m_isMoving = false;
    ui::PanGestureRecognizer *m_panRecognizer = nullptr; // child of this view
    QStringList m_noGestureArray;
    double m_startBackViewX = BackViewStartX;
    QPointer<QWidget> m_backgroundView; // lives in this view's parent while shown; owned by this controller
    QPointer<QWidget> m_blackMask;
    QPointer<QWidget> m_lastScreenShotView;
    QList<Shot> m_shots;
    int m_lockGeneration = 0;
};
