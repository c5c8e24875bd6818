#pragma once

#include "core/QMXBaseViewController.h"

// The base of the arena's screens: they live in the landscape stack (presented with
// pagePresentModalLandscapeViewControllerForName), allow only the two landscape orientations, do
// not autorotate, hide the status bar and cannot be swiped back; they are laid out in code on the
// turned window: as wide as the phone is tall (568 on the default phone, 480 on the smaller one).
class ArenaLandscapeScreen : public QMXBaseViewController {
    Q_OBJECT
public:
    // The turned window's size: the longer and the shorter side of the main screen.
    static int landscapeWidth();
    static int landscapeHeight();

    explicit ArenaLandscapeScreen(QWidget *parent = nullptr);

    void viewDidLoad() override;
    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return ui::OrientationMaskLandscape; }
    bool prefersStatusBarHidden() const { return true; }

    // How --open shows an arena screen: in the landscape stack, presented over the main one.
    static bool presentInLandscape(ui::ViewController *screen);
};
