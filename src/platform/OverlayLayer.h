#pragma once

#include <QPointer>
#include <QWidget>

namespace ui {

// The life every window-covering overlay shares (alerts, action sheets, picker sheets, popovers):
// it shows over a host, covering the host's whole area and following its size, optionally over a
// dimmed layer; touches outside its content are blocked or dismiss it; a dismissal happens once
// however often it is asked for (a dismissal asked for from inside the dismissal's own callbacks
// included); and afterwards the layer deletes itself, stays hidden for another showing, or leaves
// the host, as its owner chose.
//
// The host is the widget given at creation (which also owns the layer), else the key window. A
// host destroyed while the layer shows takes the layer with it. Presenting again on the way out
// takes the layer back: the pending end of the dismissal is dropped.
//
// Subclasses lay their content out in layoutOverlay() (called whenever the layer's size changes),
// paint it, say where it lies (contentRect(), for the outside test) and animate their parts in
// the showing and hiding hooks; the default hooks fade the dim layer, which is the lowest child.
// The subclass's own end-of-dismissal work (callbacks, signals) goes into overlayDismissed().
//
//     class Sheet : public ui::OverlayLayer {
//         QRect contentRect() const override { return m_panel->geometry(); }
//         void layoutOverlay() override { ... }
//         void overlayDismissed() override { if (m_done) m_done(); }
//     };
//     auto *sheet = new Sheet;                     // deletes itself once dismissed
//     sheet->setOutsideTouch(ui::OverlayLayer::OutsideTouch::TapDismisses);
//     sheet->present();
class OverlayLayer : public QWidget {
    Q_OBJECT
public:
    // What a touch outside the content does. Blocked: nothing, and nothing below gets it.
    // TapDismisses: a press and a release both outside the content. PressDismisses: the press alone.
    enum class OutsideTouch { Blocked, TapDismisses, PressDismisses };
    // What happens once the layer is dismissed: it deletes itself (later, from the event loop),
    // it stays a hidden child of the host, or it leaves the host and has no parent.
    enum class AfterDismissal { Delete, Keep, Detach };

    static constexpr double DefaultTransitionSeconds = 0.3;

    explicit OverlayLayer(QWidget *host = nullptr);
    ~OverlayLayer() override;

    // The host given at creation (nullptr once it is destroyed).
    QWidget *host() const { return m_host; }

    // On by default.
    void setDimmed(bool dimmed);
    bool isDimmed() const { return m_dimmed; }
    QWidget *dimView() const { return m_dim; }

    // Blocked by default.
    void setOutsideTouch(OutsideTouch touch) { m_outsideTouch = touch; }
    OutsideTouch outsideTouch() const { return m_outsideTouch; }

    // Delete by default.
    void setAfterDismissal(AfterDismissal after) { m_afterDismissal = after; }
    AfterDismissal afterDismissal() const { return m_afterDismissal; }
    void setDeleteOnDismiss(bool deleteOnDismiss)
    {
        setAfterDismissal(deleteOnDismiss ? AfterDismissal::Delete : AfterDismissal::Keep);
    }

    // Shows over the host, or the key window when there is none.
    void present();
    // Shows over `view`, or the key window when it is null; without any window the layer stands
    // alone as a phone-sized window. Presenting a layer that shows only moves it over `view`.
    void presentOver(QWidget *view);
    // Hides the layer (animated when asked and it can be seen), then overlayDismissed() runs and
    // the layer is dealt with as afterDismissal() says. Asked again before that ends, it does
    // nothing. A layer that was never shown is dismissed all the same.
    void dismiss(bool animated = true);

    // From presenting until the dismissal has ended.
    bool isShowing() const { return m_showing; }
    // From asking for the dismissal until it has ended (and, for a layer that deletes itself, on).
    bool isDismissing() const { return m_dismissing; }
    // Shown and not on its way out.
    bool isPresented() const { return m_showing && !m_dismissing; }

signals:
    // The dismissal has ended: the layer is hidden and overlayDismissed() has run.
    void dismissalFinished();

protected:
    // How long the showing and hiding animations take.
    void setTransitionSeconds(double seconds) { m_transitionSeconds = seconds; }
    double transitionSeconds() const { return m_transitionSeconds; }

    // Where the content lies, in the layer's coordinates; touches elsewhere are outside.
    virtual QRect contentRect() const { return QRect(); }
    // Places the content for the layer's size; while the layer is presenting for the first time
    // (isPresented() still false) the content goes where the showing animation starts.
    virtual void layoutOverlay() {}
    // Sets the starting values of the showing animation, then animates to the shown values;
    // animateShowing() and animateHiding() run inside an animation block.
    virtual void prepareShowing();
    virtual void animateShowing();
    virtual void animateHiding();
    // Whether a dismissal asked for with `animated` runs the hiding animation.
    virtual bool animatesDismissal(bool animated) const;
    // A touch outside the content, as outsideTouch() says. Dismisses by default.
    virtual void tappedOutside() { dismiss(true); }
    // The layer is hidden; the dismissal is about to end. May delete the layer or dismiss it again.
    virtual void overlayDismissed() {}

    // Tells of a button of the overlay (tapped, or the one it was dismissed with): emits `signal`
    // with `index`, then, unless a receiver destroyed the overlay, calls a copy of `callback` (which
    // may replace the callback while it runs). Answers whether the overlay still lives.
    template <class Overlay, class Callback>
    static bool announceButton(Overlay *overlay, void (Overlay::*signal)(int), const Callback &callback, int index)
    {
        QPointer<Overlay> self(overlay);
        emit (overlay->*signal)(index);
        if (self && callback) {
            const Callback call = callback;
            call(*overlay, index);
        }
        return !self.isNull();
    }

    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void finishDismissal();

    QPointer<QWidget> m_host;
    QWidget *m_dim = nullptr;
    bool m_dimmed = true;
    OutsideTouch m_outsideTouch = OutsideTouch::Blocked;
    AfterDismissal m_afterDismissal = AfterDismissal::Delete;
    double m_transitionSeconds = DefaultTransitionSeconds;
    bool m_showing = false;
    bool m_dismissing = false;
    bool m_pressedOutside = false;
    int m_generation = 0; // which showing a hiding animation belongs to
};

} // namespace ui
