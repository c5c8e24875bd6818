/*
 * Checks that NotificationCenter delivers by name, drops observers on request or with their owner,
 * and brings a post from a worker thread to the main one. The tests share the one default center,
 * so each takes its observers off again, or destroys their owner, before the locals captured by
 * their callbacks go out of scope.
 */
#include "platform/NotificationCenter.h"

#include "support/WidgetHelpers.h"

#include <QThread>
#include <gtest/gtest.h>

#include <memory>

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, DeliversByNameWithUserInfo)
{
    auto &nc = NotificationCenter::defaultCenter();
    QObject owner;
    QStringList seen;
    nc.addObserver(&owner, "a", [&](const Notification &n) { seen << n.name + ":" + n.userInfo.value("k").toString(); });
    // A null name matches every notification. On "a" both observers run, in the order they were
    // added.
    nc.addObserver(&owner, QString(), [&](const Notification &n) { seen << "*" + n.name; });
    nc.post("a", nullptr, {{"k", "v"}});
    nc.post("b");
    EXPECT_EQ(seen, QStringList({"a:v", "*a", "*b"}));
    nc.removeObserver(&owner);
}

TEST(NotificationCenter, ObserverDroppedWhenDestroyed)
{
    auto &nc = NotificationCenter::defaultCenter();
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    nc.addObserver(owner.get(), "gone", [&](const Notification &) { ++calls; });
    EXPECT_EQ(nc.observerCount("gone"), 1);
    nc.post("gone");
    owner.reset();
    EXPECT_EQ(nc.observerCount("gone"), 0);
    nc.post("gone");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, RemoveByNameKeepsOthers)
{
    auto &nc = NotificationCenter::defaultCenter();
    QObject owner;
    int a = 0, b = 0;
    nc.addObserver(&owner, "a", [&](const Notification &) { ++a; });
    nc.addObserver(&owner, "b", [&](const Notification &) { ++b; });
    nc.removeObserver(&owner, "a");
    nc.post("a");
    nc.post("b");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    nc.removeObserver(&owner);
}

TEST(NotificationCenter, ObserverMayRemoveItselfWhileCalled)
{
    auto &nc = NotificationCenter::defaultCenter();
    QObject first, second;
    int secondCalls = 0;
    // Removal in mid-delivery counts at once: second was registered when the post began, yet it is
    // not called.
    nc.addObserver(&first, "x", [&](const Notification &) { nc.removeObserver(&second); });
    nc.addObserver(&second, "x", [&](const Notification &) { ++secondCalls; });
    nc.post("x");
    EXPECT_EQ(secondCalls, 0);
    nc.removeObserver(&first);
}

TEST(NotificationCenter, PostFromWorkerThreadArrivesOnMainThread)
{
    auto &nc = NotificationCenter::defaultCenter();
    QObject owner;
    QThread *deliveredOn = nullptr;
    nc.addObserver(&owner, "bg", [&](const Notification &) { deliveredOn = QThread::currentThread(); });
    std::unique_ptr<QThread> worker(QThread::create([&] { nc.post("bg"); }));
    worker->start();
    // Blocks this thread without running its event loop, so a delivery queued for it can arrive
    // only in the waitFor() below.
    worker->wait();
    ASSERT_TRUE(qmxtest::waitFor([&] { return deliveredOn != nullptr; }));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    nc.removeObserver(&owner);
}
