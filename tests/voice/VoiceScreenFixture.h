/*
 * Brings up a signed-in application with one empty screen on top, and swaps the audio recorder and
 * player for test versions. setUpScreen installs these before the launch, so code that asks for
 * audio during it already gets them. It keeps the factories it replaced, and tearDownScreen puts
 * them back after the application is gone. The two calls belong together, once each per test.
 */
#pragma once

// A launched application with one plain screen on top, for the views that show pop-ups and toasts
// over the top screen; the voice pictures of the bundle; the test recorder and player installed.
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXPopupStack.h"
#include "core/QMXRootNavigationController.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "platform/Bundle.h"
#include "platform/Services.h"

#include "support/SignIn.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace voicetest {

class VoiceHostScreen : public QMXBaseViewController {
public:
    VoiceHostScreen() { setObjectName(QStringLiteral("VoiceHostScreen")); }
};

class VoiceScreenFixture {
public:
    void setUpScreen()
    {
        qmxInitBundleData();
        platform::Bundle::clearCache();
        qmxtest::signIn(QStringLiteral("1024"));
        m_previousRecorder = platform::TestAudioRecorder::install();
        m_previousPlayer = platform::TestAudioPlayer::install();
        platform::TestAudioPlayer::resetTotals();
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        auto *screen = new VoiceHostScreen;
        m_screen = screen;
        m_delegate->navigation()->pushViewController(screen, false);
        // Completes the push at once, so that the check below finds the new screen on top and not
        // one in transition.
        m_delegate->navigation()->finishTransition();
        qmxtest::wait(10);
        ASSERT_EQ(QMXPopupStack::getTopView(), m_screen);
    }
    void tearDownScreen()
    {
        // The application goes first, while the services and test factories its views may use are
        // still in place.
        m_delegate.reset();
        platform::Services::reset();
        platform::AudioRecorder::setFactory(std::move(m_previousRecorder));
        // Moved out, so the saved factory can be restored only once.
        platform::AudioPlayer::setFactory(std::move(m_previousPlayer));
    }
    QMXAppDelegate *delegate() const { return m_delegate.get(); }
    QWidget *screen() const { return m_screen; }

private:
    std::unique_ptr<QMXAppDelegate> m_delegate;
    QWidget *m_screen = nullptr;
    platform::AudioRecorder::Factory m_previousRecorder;
    platform::AudioPlayer::Factory m_previousPlayer;
};

} // namespace voicetest
