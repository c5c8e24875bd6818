#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace ui {

class NavigationController;

// Orientation masks, as the phone numbers them (portrait 2, landscape 8 + 16).
enum InterfaceOrientationMask : int {
    OrientationMaskPortrait = 1 << 1,
    OrientationMaskPortraitUpsideDown = 1 << 2,
    OrientationMaskLandscapeRight = 1 << 3,
    OrientationMaskLandscapeLeft = 1 << 4,
    OrientationMaskLandscape = OrientationMaskLandscapeLeft | OrientationMaskLandscapeRight,
    OrientationMaskAll = OrientationMaskPortrait | OrientationMaskPortraitUpsideDown | OrientationMaskLandscape,
};

// How the status bar draws over a screen: dark text (the platform's default, for light screens)
// or light text (for screens whose top is dark).
enum class StatusBarStyle { Default, LightContent };

// A screen. The widget itself is the screen's view; subviews are placed with absolute frames.
//
// Lifecycle: viewDidLoad once, before the first appearance (or on loadViewIfNeeded()); then
// viewWillAppear / viewDidAppear / viewWillDisappear / viewDidDisappear as containers show and hide
// it. Overrides call the base version first.
class ViewController : public QWidget {
    Q_OBJECT
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    bool isViewLoaded() const { return m_loaded; }
    void loadViewIfNeeded();

    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }

    // The status bar takes this style while the screen appears under it.
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }

    virtual bool shouldAutorotate() const { return false; }
    virtual int supportedInterfaceOrientations() const { return OrientationMaskPortrait; }

    // The navigation controller whose stack holds this screen (or one of its ancestors).
    NavigationController *navigationController() const;
    ViewController *parentViewController() const;

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Modal presentation over the whole window. The presented screen slides up from the bottom
    // (animated) and covers the window; a screen that supports only landscape turns the window.
    // Presenting while this screen already presents another does nothing.
    void presentViewController(ViewController *vc, bool animated, std::function<void()> completion = {});
    // Dismisses what this screen presents, or, when it presents nothing, this screen itself when it
    // was presented. The dismissed screen is freed afterwards.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }

    Appearance appearance() const { return m_appearance; }
    bool isAppeared() const { return m_appearance == Appearance::Appeared; }

    // Containers drive the lifecycle through these two; a container forwards them to the child that
    // it shows. Calls that would repeat the current state are ignored.
    virtual void beginAppearanceTransition(bool appearing, bool animated);
    virtual void endAppearanceTransition();

    // Finishes a running present/dismiss animation at once.
    void finishTransitions();

protected:
    void setParentViewController(ViewController *parent) { m_parentVC = parent; }
    friend class NavigationController;

private:
    bool m_loaded = false;
    bool m_transitionAnimated = false;
    Appearance m_appearance = Appearance::Disappeared;
    QString m_title;
    QPointer<ViewController> m_parentVC;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    bool m_turnedToPortrait = false; // presenting this one turned a landscape window upright
    QPointer<QObject> m_modalAnimation;
};

} // namespace ui
