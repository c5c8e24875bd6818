#pragma once

#include "core/QMXBaseViewController.h"

// The base of the arena's screens: they live in the landscape stack (presented with
// pagePresentModalLandscapeViewControllerForName), allow only the two landscape orientations, do
// not autorotate, hide the status bar and cannot be swiped back; they are laid out in code on the
// 568 x 320 canvas.
class ArenaLandscapeScreen : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr int Width = 568;
    static constexpr int Height = 320;

    explicit ArenaLandscapeScreen(QWidget *parent = nullptr);

    void viewDidLoad() override;
    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return ui::OrientationMaskLandscape; }
    bool prefersStatusBarHidden() const { return true; }

    // How --open shows an arena screen: in the landscape stack, presented over the main one.
    static bool presentInLandscape(ui::ViewController *screen);
};
