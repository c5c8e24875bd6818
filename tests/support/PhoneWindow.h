#pragma once

// A phone-sized window for widget tests: 320 x 568 points, the canvas the screens lay out on, with
// animations off while the test runs so that every move lands at once.
#include "platform/Animation.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace qmxtest {

// Animations off for as long as it lives (a fixture's first member), on again after it.
struct AnimationsOff {
    AnimationsOff() { ui::setAnimationsEnabled(false); }
    ~AnimationsOff() { ui::setAnimationsEnabled(true); }
    AnimationsOff(const AnimationsOff &) = delete;
    AnimationsOff &operator=(const AnimationsOff &) = delete;
};

// The fixture: `window` is made, phone-sized and not yet shown, before each test, and destroyed
// after it before the animations come back.
class PhoneWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setAnimationsEnabled(false);
        window = std::make_unique<QWidget>();
        window->resize(320, 568);
    }
    void TearDown() override
    {
        window.reset();
        ui::setAnimationsEnabled(true);
    }

    std::unique_ptr<QWidget> window;
};

} // namespace qmxtest
