#pragma once

#include "platform/OverlayLayer.h"

#include <QRect>
#include <QSize>

#include <optional>

class QMXPopover;

// What the owner of a popover hears. Both calls are optional.
class QMXPopoverDelegate {
public:
    virtual ~QMXPopoverDelegate() = default;
    // `popover` is being presented while `visiblePopover` is still shown; the owner usually
    // dismisses the visible one. Whatever it does, only one popover stays visible.
    virtual void presentedNewPopover(QMXPopover *popover, QMXPopover *visiblePopover)
    {
        Q_UNUSED(popover)
        Q_UNUSED(visiblePopover)
    }
    // The popover was dismissed (by its owner or by a tap outside it) and is out of the window.
    virtual void popoverControllerDidDismissPopover(QMXPopover *popover) { Q_UNUSED(popover) }
};

// A floating panel with an arrow that points at the view it was presented from; it carries one
// content view. It covers the anchor's window while shown, undimmed: a press outside the panel
// dismisses it. Once dismissed it leaves the window, and can be presented again.
//
// The popover keeps the content view as its child (and lets it go, unharmed, when it is freed);
// the owner of the content decides its lifetime. One popover is visible at a time in the process.
//
// contentSize is the size of the whole panel, arrow included. The content view sits inside its
// body, 10 points from the left and right edges and 14 from the top and bottom ones (the arrow's
// base counting as an edge), unless contentOrigin was set. A panel 45 points higher than its
// content therefore fits an arrow above or below.
class QMXPopover : public ui::OverlayLayer {
    Q_OBJECT
public:
    // The sides the arrow may take (the arrow points up: the panel hangs below the anchor).
    enum ArrowDirection { ArrowUp = 1, ArrowDown = 2, ArrowLeft = 4, ArrowRight = 8, ArrowAny = 15 };
    // The tints the panel is drawn in; any other number draws black.
    enum Tint { TintBlack = 1, TintGray = 2, TintGreen = 4, TintRed = 8, TintBlue = 32 };

    static constexpr int ArrowLength = 17;   // from the panel's body to the tip
    static constexpr int ArrowBase = 26;     // width of the arrow where it meets the body
    static constexpr int ContentInsetX = 10; // between the body's left and right edges and the content
    static constexpr int ContentInsetY = 14; // between the body's top and bottom edges and the content
    static constexpr int ScreenMargin = 4;  // the panel keeps this far from the window's edges
    static constexpr int CornerRadius = 7;
    static constexpr double FadeSeconds = 0.2;

    explicit QMXPopover(QWidget *contentView, QMXPopoverDelegate *delegate = nullptr);
    ~QMXPopover() override;

    QWidget *contentView() const { return m_content; }
    QMXPopoverDelegate *delegate() const { return m_delegate; }
    void setDelegate(QMXPopoverDelegate *delegate) { m_delegate = delegate; }

    int arrowDirection() const { return m_allowedArrows; }
    void setArrowDirection(int directions);
    int tint() const { return m_tint; }
    void setTint(int tint);
    bool border() const { return m_border; }
    void setBorder(bool border);

    QSize contentSize() const { return m_contentSize; }
    void setContentSize(const QSize &size);
    // The size the owner settled on for the panel; kept for owners that read it back.
    QSize localSize() const { return m_localSize; }
    void setLocalSize(const QSize &size) { m_localSize = size; }
    // The content view's top-left inside the panel. Without a value set it follows the arrow side;
    // a value set keeps the content within the panel's body (it is moved back inside if not).
    QPoint contentOrigin() const;
    void setContentOrigin(const QPoint &origin);
    void resetContentOrigin();

    // Shows the panel in the anchor's window with the arrow pointing at the anchor, on the first
    // allowed side (below, above, right, left) where the whole panel fits, else on the allowed
    // side with the most room. Another visible popover is dismissed first (its owner is asked
    // through presentedNewPopover of this popover's delegate).
    void presentPopoverFromView(QWidget *anchor);
    void dismissPopoverAnimated(bool animated);

    // Shown and not on its way out.
    bool isPopoverVisible() const { return isPresented(); }
    // The popover that is visible now, if any.
    static QMXPopover *visiblePopover();

    // Where the panel is, in the covered window's coordinates, and the side its arrow took.
    QRect panelRect() const { return m_panelRect; }
    ArrowDirection currentArrow() const { return m_arrow; }
    // The arrow's tip in the covered window's coordinates.
    QPoint arrowTip() const { return m_tip; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // A press outside the panel closes it, as the phone's popovers do; one on the panel's frame
    // does nothing.
    QRect contentRect() const override { return m_panelRect; }
    void layoutOverlay() override;
    // The whole popover fades in and out.
    void prepareShowing() override;
    void animateShowing() override;
    void animateHiding() override;
    // A popover fades out whenever it is in a window.
    bool animatesDismissal(bool animated) const override { return animated && parentWidget(); }
    void tappedOutside() override { dismissPopoverAnimated(true); }
    void overlayDismissed() override;

private:
    QRect bodyRectInPanel() const;
    QRect contentRectInPanel() const;
    QRect contentRectInWindow() const;
    void placeFor(const QRect &anchorRect, const QSize &hostSize);
    void layoutContent();

    QPointer<QWidget> m_content;
    QMXPopoverDelegate *m_delegate = nullptr;
    QPointer<QWidget> m_anchor;
    int m_allowedArrows = ArrowAny;
    int m_tint = TintBlack;
    bool m_border = true;
    QSize m_contentSize = QSize(200, 300);
    QSize m_localSize;
    std::optional<QPoint> m_contentOrigin;
    QRect m_panelRect;
    ArrowDirection m_arrow = ArrowUp;
    QPoint m_tip;
};
