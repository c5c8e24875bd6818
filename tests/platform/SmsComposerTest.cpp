/*
 * Checks the two composers behind the text message interface: the desktop one, which cannot send,
 * and the test one, which records messages and answers with a scripted result. Both report through
 * a callback that the tests wait for in the event loop.
 */
#include "platform/SmsComposer.h"

#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using platform::DesktopSmsComposer;
using platform::SmsResult;
using platform::TestSmsComposer;

TEST(SmsComposer, DesktopCannotSendText)
{
    DesktopSmsComposer sms;
    EXPECT_FALSE(sms.canSendText());
    std::optional<SmsResult> got;
    sms.present({"13800000000"}, "邀请", nullptr, nullptr, [&](SmsResult r) { got = r; });
    // The answer must not arrive inside present() itself, so a caller can finish its own work
    // before the callback runs.
    EXPECT_FALSE(got.has_value());
    ASSERT_TRUE(qmxtest::waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(*got, SmsResult::NotAvailable);

    // A composer's owner that went away is not called back.
    auto owner = std::make_unique<QObject>();
    bool called = false;
    sms.present({}, "x", nullptr, owner.get(), [&](SmsResult) { called = true; });
    owner.reset();
    qmxtest::wait(30);
    EXPECT_FALSE(called);
}

TEST(SmsComposer, TestComposerRecordsAndAnswers)
{
    TestSmsComposer sms;
    // One composer serves all the cases, so recorded is a running total: 1, 2, then still 2,
    // because a composer that cannot send keeps no message and answers NotAvailable whatever
    // result was scripted.
    struct Case {
        bool canSend;
        SmsResult scripted;
        SmsResult expected;
        int recorded;
    } cases[] = {
        {true, SmsResult::Sent, SmsResult::Sent, 1},
        {true, SmsResult::Cancelled, SmsResult::Cancelled, 2},
        {false, SmsResult::Sent, SmsResult::NotAvailable, 2},
    };
    for (const Case &c : cases) {
        sms.setCanSendText(c.canSend);
        sms.setResult(c.scripted);
        std::optional<SmsResult> got;
        sms.present({"13800000000"}, "网址:http://x", nullptr, nullptr, [&](SmsResult r) { got = r; });
        ASSERT_TRUE(qmxtest::waitFor([&] { return got.has_value(); }));
        EXPECT_EQ(*got, c.expected);
        EXPECT_EQ(sms.messages().size(), c.recorded);
    }
    EXPECT_EQ(sms.messages()[0].recipients, QStringList({"13800000000"}));
    EXPECT_EQ(sms.messages()[0].body, "网址:http://x");
}
