#pragma once

// The quiz's menu screens on the application's navigation stack against the in-process stand-in,
// signed in as the first demo account (with its name), the game clock moved by hand and
// animations off. The demo games are seeded by the tests that want them.
#include "QuizStandinFixture.h"
#include "QuizSupport.h"

#include "quiz/RuzevodovirDict.h"
#include "quiz/Screens.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "platform/ScreenRegistry.h"
#include "platform/Toast.h"

#include <memory>

namespace quiztest {

class QuizScreensFixture : public QuizStandinFixture {
protected:
    void SetUp() override
    {
        QuizStandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        QMXCache::shareQMXCache().setCache({});
        if (const auto me = Session::current().user())
            me->name = accounts->account(userId)->name;
        registerQuizScreens(ui::ScreenRegistry::instance());
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
    }

    void TearDown() override
    {
        m_delegate.reset();
        QMXCache::shareQMXCache().setCache({});
        QuizStandinFixture::TearDown();
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }

    // Opens the screen of that class above the first one of the stack.
    template <class T>
    T *open(const QString &name)
    {
        auto *screen = dynamic_cast<T *>(ui::ScreenRegistry::instance().create(name));
        QList<ui::ViewController *> stack = nav()->viewControllers().mid(0, 1);
        stack << screen;
        nav()->setViewControllers(stack, false);
        settle();
        return screen;
    }

    void settle()
    {
        nav()->finishTransition();
        quiztest::settle();
    }

    // Waits (handling replies) until the condition holds.
    bool until(const std::function<bool()> &condition)
    {
        return qmxtest::waitFor([&] {
            settle();
            return condition();
        }, 10000);
    }

    QString topName() const { return QString::fromLatin1(nav()->topViewController()->metaObject()->className()); }

    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }

    void clearToast()
    {
        if (ui::Toast *toast = ui::Toast::current(nav()))
            toast->dismiss(false);
        quiztest::settle();
    }

    QString myName() const { return accounts->account(userId)->name; }

    quiztest::QuizDevice dev;

private:
    std::unique_ptr<QMXAppDelegate> m_delegate;
};

} // namespace quiztest
