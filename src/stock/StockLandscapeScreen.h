#pragma once

#include "core/QMXBaseViewController.h"
#include "platform/DeviceOrientation.h"

#include <QPointer>

class KeyboardSelectDelegate;
class QPushButton;
class StockKeyboard;

// What the two landscape chart screens of a stock share: they sit on the main navigation stack
// above the stock screen, turn the window (and the stack with it) while they show, hide the
// status bar, refuse the swipe-back, allow portrait and both landscapes, and go back to the stock
// screen when the phone turns to portrait (the stock screen then shows the matching page).
//
// A turn between the two landscape sides changes nothing. Appearing while the phone is held
// upright returns at once. Leaving for a screen that is not a landscape chart turns the window back.
class StockLandscapeScreen : public QMXBaseViewController {
    Q_OBJECT
public:
    // The turned window's size: the phone's longer side across.
    static QSize landscapeSize();
    // How the command line opens a landscape chart by its class name: as if the phone had been
    // turned to its side on the portrait screen, so the chart shows turned instead of going back
    // upright at once. Turns the simulated phone and leaves the push to the caller (answers false).
    static bool openTurned(ui::ViewController *screen);

    explicit StockLandscapeScreen(QWidget *parent = nullptr);
    ~StockLandscapeScreen() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    bool prefersStatusBarHidden() const { return true; }
    bool shouldAutorotate() const override { return true; }
    int supportedInterfaceOrientations() const override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const;
    // The phone starts turning: to portrait (whatever the turn's duration) the stock screen comes back.
    void willRotateToInterfaceOrientation(platform::InterfaceOrientation target, double durationSeconds);
    // Back to the stock screen on this screen's page, which reads its parameters again.
    void goToPortrait();

    // The page of the stock screen that matches this screen: "0" intraday, "1" K-line.
    virtual QString portraitPage() const = 0;
    // The parameter-cache model this screen reads and hands back, and the portrait screen it
    // returns to: the stock's by default, the index screen's for the index charts.
    virtual QString paramModel() const;
    virtual QString portraitScreenName() const;

    // The look of the keys: one-colour backgrounds of 31,29,29 and (pressed, or selected for a
    // toggle) 86,89,93, corners of 4 with a border of 151,158,166.
    static void styleKey(QPushButton *key, bool toggle);

protected:
    // Whether the phone is held upright.
    static bool deviceIsPortrait();
    // Shows the landscape stock keyboard (match mode 0, no shortcut codes, no plates, voice skip,
    // closed on pick), made once for the screen.
    static void showLandscapeKeyboard(QPointer<StockKeyboard> &keyboard, KeyboardSelectDelegate *delegate);
    // Once the appearance has settled (right after it, when the turn that opened the screen has
    // completed) with the phone on its side: the screen's own work of an appearance.
    virtual void didAppearInLandscape() {}
    // What the portrait screen reads when it comes back: its page, and "0" under
    // "noGetParamerAgain" so that it reads them.
    virtual void putPortraitParameters();

private:
    void turnStack(bool landscape);
};
