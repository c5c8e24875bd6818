#pragma once

#include "core/QMXRequestOwner.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class QMXAppDelegate;
class QMXAppInfo;
class QMXUser;
class RootController;

namespace ui {
class NavigationController;
class ProgressHud;
} // namespace ui

// Toast positions of showToastWithGravity.
enum QMXToastGravity : int {
    QMXToastGravityTop = 1000001,
    QMXToastGravityBottom = 1000002,
    QMXToastGravityCenter = 1000003,
};

// The base of every screen of the application.
//
// Every screen lives on the one main navigation stack (QMXAppDelegate::navigation()) and is reached
// by its class name through ui::ScreenRegistry; navigation by name compares exact class names, so
// every screen class declares Q_OBJECT. The navigation operations act on the main stack whichever
// screen they are sent to.
//
// A screen builds its views in its constructor (or before calling the base viewDidLoad): the base
// viewDidLoad looks for the title bar (the subview with tag 5555) then.
//
// Besides navigation a screen has one progress display, toasts, the owner side of the request
// bookkeeping (requests still recorded when the screen is freed are cancelled; popping a screen
// cancels nothing), forwarding to the parameter cache and to the process-wide objects, the welcome
// overlays of the components and the landing of the quote widget's links.
class QMXBaseViewController : public ui::ViewController, public QMXRequestOwner {
    Q_OBJECT
public:
    explicit QMXBaseViewController(QWidget *parent = nullptr);
    ~QMXBaseViewController() override;

    // ---- lifecycle (overrides call the base version first) ----
    void viewDidLoad() override;
    // Page-view reports under the class name.
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Portrait only; landscape screens override these.
    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return ui::OrientationMaskPortrait; }
    // Whether a system back gesture may start: not on the only screen of its navigation controller.
    virtual bool gestureRecognizerShouldBegin() const;
    ui::StatusBar::Style preferredStatusBarStyle() const override { return ui::StatusBar::Style::LightContent; }

    // ---- hooks other parts send to particular screens; the base does nothing ----
    // A completed swipe-back hands the close over to the screen: answers true when the screen closed
    // itself (then the navigation controller does not pop), false when it does not take it over.
    virtual bool gestureDragBack() { return false; }
    // The stock screen reloads for the full code in the parameter cache.
    virtual void getSelfFullcodeWithParmer(bool reload) { Q_UNUSED(reload) }
    // The chat screen: the topic it shows, and a push for it arrived.
    virtual QString chatTopicId() const { return {}; }
    virtual void chatPushUpdate() {}
    // The home screen: the push token is known now.
    virtual void uploadPushToken() {}
    // The signed-in user's profile was edited and saved: screens that show it take the new one.
    virtual void userInfoChanged(const QMXUser &user) { Q_UNUSED(user) }
    // The home screen: the update information of its last client-information reply (null before
    // one came); the screens that ask the user to update read its download link.
    virtual const QMXAppInfo *appInfo() const { return nullptr; }

    // ---- swipe-back properties ----
    bool canDragBack() const { return m_canDragBack; }
    void setCanDragBack(bool can) { m_canDragBack = can; }
    // Which earlier screenshot the swipe-back shows: 0 the screen below, n the one n screens further.
    int dragBackImageIndex() const { return m_dragBackImageIndex; }
    void setDragBackImageIndex(int index) { m_dragBackImageIndex = index; }
    QString titleViewBackgroundImageName() const { return m_titleViewBackgroundImageName; }
    void setTitleViewBackgroundImageName(const QString &name) { m_titleViewBackgroundImageName = name; }

    // The main screen's bounds, as oriented when the view loaded.
    QRect phoneRectScreen() const { return m_phoneRectScreen; }

    // ---- navigation by class name ----
    // A new screen of that class pushed on the main stack; nothing for an unknown class or one that
    // is not a base screen.
    void pageToViewControllerForName(const QString &className, bool animated = true);
    // Always a new screen, also when one of that class is in the stack; nothing for an empty name.
    void pageToNotOnlyOnePageWithName(const QString &className);
    // Back to the lowest screen of that class in the stack, or a new one when there is none.
    void pageToOrBackWithName(const QString &className, bool animated = true);
    virtual void goBack();
    void goBackWithAnimated(bool animated);
    // Back to the lowest screen of that class; nothing when none is in the stack.
    void goBackToViewControllerForName(const QString &className, bool animated);
    // Closes the two top screens when the stack holds more than two controllers.
    void goBackToPriorPriorView();
    void goBackToPriorPriorViewWithAnimated(bool animated);
    void goBackToPriorPriorViewWithAnimated(bool animated, ui::NavigationController *navigation);
    // Closes n screens when n is less than the number of controllers.
    void goBackToViewNumView(int n);
    void goBackToViewNumViewWithAnimated(int n, bool animated);
    // Index (from the bottom) of the first controller whose class name is exactly `className`;
    // -1 when none.
    int viewControllerExistIndex(const QString &className) const;
    ui::ViewController *getViewControllerWithName(const QString &className) const;
    // Takes the first controller of the same class as `controller` out of the stack, unanimated.
    void removeViewControllerFromNavigation(ui::ViewController *controller);

    // ---- modal and landscape presentation ----
    // A controller handed to these is taken over: one that cannot be presented (no navigation, or
    // the presenter already presents another) is freed.
    // Any registered controller class, presented from the main navigation controller.
    void pagePresentViewControllerForName(const QString &className);
    // Presented modally from this screen.
    void pagePresentModalViewControllerForName(const QString &className);
    void pagePresentViewController(ui::ViewController *controller, std::function<void()> completion = {});
    void pagePresentModalViewController(ui::ViewController *controller);
    // Dismisses what the main navigation controller presents.
    void removeFromParent();
    // A landscape game screen in the landscape navigation controller (created at first use).
    void pagePresentModalLandscapeViewControllerForName(const QString &className);
    void dismissModalLandscapeViewController();
    // Full-screen landscape play: hides the status bar and sets the root controller's isRotation.
    void rotationNavigationControllerForNinety();
    void rotationNavigationControllerToNormal();

    // ---- progress display ----
    // Shows the screen's progress display between a 44-point title bar (below the status bar) and a
    // 44-point bottom bar; nothing while it shows. Either text may be empty.
    void showProgress(const QString &labelText, const QString &detailsText);
    virtual void showProgressDefaultText();
    // Without texts over an area chosen by `rangeType`: 1 the whole view, 3 from the status bar to
    // a bottom bar, 4 from the title bar to the bottom; others keep the current area.
    void showProgressDefaultTextSetProgressRange(int rangeType);
    virtual void dismissProgress();
    // The screen's display; nullptr before the first progress call.
    ui::ProgressHud *getProgressHUD() const;
    bool isProgressLoging() const { return m_progressLoging; }
    // A separate display with a picture; two empty texts show nothing, else it hides after 2 s.
    void showProgressHUDCompleteMessage(const QString &labelText, const QString &detailsText,
                                        const QString &imageName);
    // How long a progress display shows before it hides itself (60 s; tests shorten it).
    static void setProgressSelfHideSeconds(double seconds);
    static double progressSelfHideSeconds();

    // ---- toasts (1500 ms unless given) ----
    virtual void showToast(const QString &text);
    void showToastCenter(const QString &text);
    void showToastOnTop(const QString &text);
    void showToastInView(const QString &text, QWidget *view);
    void showToastCenterInView(const QString &text, QWidget *view);
    void showToastOnTopInView(const QString &text, QWidget *view);
    // On the main navigation controller's view, or the landscape one's while isRotation is set.
    void showToastWithGravity(const QString &text, int gravity, int durationMs);
    void showLastRecordTextToast();
    // A server message; a missing or empty one, "null" or "(null)" shows "数据错误".
    void showConnectionMsgToastCenter(const QString &message);
    // Where the toasts go: the main navigation controller's view, or this screen's own view while
    // isRotation is set.
    QWidget *mainView();

    // ---- request failures (fail callbacks) ----
    // Hides the progress display and shows "获取数据失败，网络不给力!".
    virtual void httpBaseFalid();
    // Only hides the progress display.
    void httpBaseFalidWithLog();

    // ---- parameter cache ----
    QVariant getModelDictionary(const QString &model) const;
    QVariant getValueFromModelDictionary(const QString &model, const QString &key) const;
    void putValueToParamDictionary(const QString &model, const QVariant &value, const QString &key);
    void putValueToParamDictionaryModel(const QString &model, const QVariantMap &dictionary);
    void removeParamFromModelDictionary(const QString &model, const QString &key);
    void removeModelDictionaryFromParamDictionary(const QString &model);
    int keyboardJumpValue() const;
    void putKeyboardJumpValue(int value);

    // ---- process-wide objects ----
    QMXAppDelegate *getQMXAppDelegate() const;
    RootController *getRootController() const;
    // The logged-in user (the session's), nullptr when logged out.
    virtual const QMXUser *user() const;
    bool isRotation() const;

    // ---- widget links, background work ----
    // A widget link's dictionary (QMXAppDelegate's widgetLinkParameters): "WidgetPageToType" 1 opens
    // (or reloads) the stock screen for its "fdm"; anything else does nothing.
    void widgetPageToWithParam(const QVariantMap &param);
    // Sent to the first base screen of the stack when the application enters the background.
    void didEnterBackgroundForAllView();

    // ---- saved stock searches ----
    // Records a searched stock's full code; past 15 characters the searches are uploaded.
    void saveQueryStock(const QString &fullcode);
    // Uploads the recorded searches with the user's id; they are forgotten once the upload
    // succeeded. Nothing is sent without a user or without an uploader.
    void updateSaveQueryStockToServer();
    // The upload itself ("addSearchStock" of the main API), set by the request layer:
    // `text` is "codes:userId"; `done(ok)` reports the reply.
    using SaveQueryStockUploader =
        std::function<void(QMXBaseViewController *owner, const QString &text, std::function<void(bool ok)> done)>;
    static void setSaveQueryStockUploader(SaveQueryStockUploader uploader);
    static bool hasSaveQueryStockUploader();

    // ---- stock-list update ----
    // Starts the update of the stock-keyboard database; nothing without an updater.
    void updateKeyboardData();
    using KeyboardUpdater = std::function<void(QMXBaseViewController *owner)>;
    static void setKeyboardUpdater(KeyboardUpdater updater);
    static bool hasKeyboardUpdater();

    // ---- welcome overlays ----
    // A component's welcome picture over the screen for 3.1 s (type 1 in landscape).
    void showWelcomeImageWithType(int type);
    virtual void removeWelcomeViewn();
    QWidget *welcomeView() const { return m_welcomeView.data(); }
    // The picture of a component type ("investor_welcome" for unknown types).
    static QString welcomeImageNameForType(int type);
    // Scales the overlay's timings (tests).
    static void setWelcomeTimeScale(double scale);

    // ---- text measuring ----
    // The size of `text` in the system font of `fontSize` points, wrapped by characters within
    // `width` and at most 20000 high.
    virtual QSizeF getPerfectSizeByText(const QString &text, double fontSize, double width) const;

protected:
    // The main navigation controller (nullptr before the application launched).
    ui::NavigationController *mainNavigation() const;

private:
    void placeProgress(const QRect &frame);
    void presentProgress(const QString &labelText, const QString &detailsText);
    ui::ProgressHud *ensureProgressHUD();
    void applyTitleViewBackground();
    void createWelcomeView(const QString &imageName, int type);

    bool m_progressLoging = false;
    QRect m_phoneRectScreen;
    QPointer<ui::ProgressHud> m_progressHUD;
    QPointer<QWidget> m_welcomeView;
    bool m_canDragBack = false;
    int m_dragBackImageIndex = 0;
    QString m_titleViewBackgroundImageName;
};
