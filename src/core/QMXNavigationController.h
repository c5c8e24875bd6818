#pragma once

#include "platform/NavigationController.h"

// The second navigation stack, presented modally for the landscape games. It never turns by
// itself and offers only the two landscape orientations; it has no swipe-back.
class QMXNavigationController : public ui::NavigationController {
    Q_OBJECT
public:
    explicit QMXNavigationController(ui::ViewController *root = nullptr, QWidget *parent = nullptr);

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return ui::OrientationMaskLandscape; }
};
