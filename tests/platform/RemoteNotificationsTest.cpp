/*
 * Exercises registration for push messages and their delivery. Registration answers a callback
 * later from the event loop, so a test that expects an answer has to wait for it: the desktop
 * service answers with an error, the scripted one with the token or error set beforehand. Payloads
 * travel another way, as a signal carrying the payload and the application state.
 */
#include "platform/RemoteNotifications.h"

#include "support/WidgetHelpers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using platform::AppState;
using platform::DesktopRemoteNotifications;
using platform::RemoteRegistration;
using platform::TestRemoteNotifications;

TEST(RemoteNotifications, DesktopRegistrationFailsLaterOnce)
{
    DesktopRemoteNotifications rn;
    QObject owner;
    int calls = 0;
    RemoteRegistration got;
    rn.registerForRemoteNotifications(&owner, [&](const RemoteRegistration &r) {
        ++calls;
        got = r;
    });
    EXPECT_EQ(calls, 0); // never inside the call
    ASSERT_TRUE(qmxtest::waitFor([&] { return calls > 0; }));
    // Leaves time for a second answer to turn up; the wait above stops at the first one and could
    // not tell.
    qmxtest::wait(20);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got.ok());
    EXPECT_TRUE(got.token.isEmpty());
    EXPECT_EQ(got.error, "remote notifications are not available");
}

TEST(RemoteNotifications, CallbackDroppedWhenItsContextIsGone)
{
    DesktopRemoteNotifications rn;
    auto owner = std::make_unique<QObject>();
    bool called = false;
    rn.registerForRemoteNotifications(owner.get(), [&](const RemoteRegistration &) { called = true; });
    // The context goes while the answer is still pending, before any events run.
    owner.reset();
    qmxtest::wait(50);
    EXPECT_FALSE(called);
}

TEST(RemoteNotifications, TestServiceScriptsTokenAndDeliversPayloads)
{
    TestRemoteNotifications rn;
    rn.setToken(QByteArray::fromHex("0a1b2c3d4e5f6071"));
    RemoteRegistration got;
    rn.registerForRemoteNotifications(nullptr, [&](const RemoteRegistration &r) { got = r; });
    ASSERT_TRUE(qmxtest::waitFor([&] { return got.ok(); }));
    EXPECT_EQ(RemoteRegistration::describeToken(got.token), "<0a1b2c3d 4e5f6071>");
    EXPECT_EQ(rn.registrationCount(), 1);

    QSignalSpy spy(&rn, &platform::RemoteNotifications::notificationReceived);
    const QVariantMap payload{{"msgType", "ch"}, {"aps", QVariantMap{{"alert", "你好"}}}};
    rn.deliver(payload, AppState::Background);
    // No wait is needed here: the signal is emitted before deliver returns.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toMap(), payload);
    EXPECT_EQ(spy.at(0).at(1).value<AppState>(), AppState::Background);

    rn.setError("denied");
    rn.registerForRemoteNotifications(nullptr, [&](const RemoteRegistration &r) { got = r; });
    // The earlier success is still in got, so this wait ends only when the second answer replaces
    // it.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !got.ok(); }));
    EXPECT_EQ(got.error, "denied");
}

TEST(RemoteNotifications, DescribeToken)
{
    struct Case {
        QByteArray hex;
        QString text;
    } cases[] = {
        {"", "<>"},
        {"ab", "<ab>"},
        {"00112233", "<00112233>"},
        {"0011223344", "<00112233 44>"},
        {"ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100",
         "<ffeeddcc bbaa9988 77665544 33221100 ffeeddcc bbaa9988 77665544 33221100>"},
    };
    // Bytes are grouped in fours, with a space only between groups: five bytes give one full group
    // and a last group of one.
    for (const Case &c : cases)
        EXPECT_EQ(RemoteRegistration::describeToken(QByteArray::fromHex(c.hex)), c.text);
}
