#pragma once

#include <QPointer>
#include <QWidget>

namespace ui {
class ViewController;
}

// A bar that slides down from above when it is added to a view (0.4 s, to y = 0) and, with
// removeView(), slides up and fades before it leaves. Its content is the view it was made with or
// whatever its owner adds; laying out leaves the content where it is.
class TopWarningView : public QWidget {
    Q_OBJECT
public:
    static constexpr int SlideMs = 400;

    explicit TopWarningView(QWidget *parent = nullptr);
    // A new bar at (0, 0) with the view's size, holding the view; the caller adds it to a view,
    // which then owns it.
    static TopWarningView *initWithView(QWidget *content);
    ~TopWarningView() override;

    // Slides out, then leaves its parent; freed afterwards when deleteWhenRemoved() (the default).
    void removeView();
    // Leaves the parent at once (hidden, no parent).
    void removeFromSuperview();
    bool deleteWhenRemoved() const { return m_deleteWhenRemoved; }
    void setDeleteWhenRemoved(bool deleteWhenRemoved) { m_deleteWhenRemoved = deleteWhenRemoved; }

protected:
    bool event(QEvent *event) override;

private:
    void slideIn();
    bool m_constructed = false;
    QPointer<QWidget> m_parentSeen;
    bool m_deleteWhenRemoved = true;
};

// The screen's own top bar (0, 0, the screen's width, 44), created on first use and kept by the
// screen: shown with a slide, and taken away at once 3 seconds later.
void showAutoTopMessage(ui::ViewController *controller);
// That bar; null until showAutoTopMessage made it.
TopWarningView *autoTopMessageView(const ui::ViewController *controller);
inline constexpr int AutoTopMessageMs = 3000;
