#include "platform/Analytics.h"

#include <gtest/gtest.h>

using platform::DesktopAnalytics;
using platform::TestAnalytics;

TEST(DesktopAnalytics, CountsInMemoryOnly)
{
    DesktopAnalytics a;
    EXPECT_FALSE(a.isDebugEnabled()); // no output unless asked for
    a.setDebugEnabled(false);
    a.start("app-key");
    EXPECT_TRUE(a.isStarted());
    EXPECT_EQ(a.appKey(), "app-key");

    // A view counts when it ends; an end without a begin is no view.
    a.trackPageViewBegin("HomeViewController");
    a.trackPageViewBegin("StockViewController");
    // Two pages can be open at once, listed in the order they began; ending one leaves the other
    // open and uncounted.
    EXPECT_EQ(a.openPages(), QStringList({"HomeViewController", "StockViewController"}));
    a.trackPageViewEnd("StockViewController");
    a.trackPageViewEnd("StockViewController");
    a.trackPageViewEnd("NeverBegun");
    EXPECT_EQ(a.pageViewCount("StockViewController"), 1);
    EXPECT_EQ(a.pageViewCount("HomeViewController"), 0);
    EXPECT_EQ(a.pageViewCount("NeverBegun"), 0);
    EXPECT_EQ(a.openPages(), QStringList({"HomeViewController"}));

    a.trackCustomKeyValueEvent("MoreOptionsButton", {{"ClickType", "微信会话"}});
    a.trackCustomKeyValueEvent("MoreOptionsButton", {{"ClickType", "微信朋友圈"}});
    a.trackException("address book scan");
    EXPECT_EQ(a.eventCount("MoreOptionsButton"), 2);
    EXPECT_EQ(a.eventCount("Other"), 0);
    EXPECT_EQ(a.exceptionCount(), 1);
}

TEST(TestAnalytics, RecordsCallsInOrder)
{
    TestAnalytics a;
    a.start("k");
    a.trackPageViewBegin("P");
    a.trackCustomKeyValueEvent("E", {{"x", "1"}});
    a.trackPageViewEnd("P");
    // For a start call the key sits in the name field, and calls without attributes carry an empty
    // map.
    const QList<TestAnalytics::Call> expected{
        {"start", "k", {}}, {"begin", "P", {}}, {"event", "E", {{"x", "1"}}}, {"end", "P", {}}};
    EXPECT_EQ(a.calls(), expected);
    EXPECT_EQ(a.names("begin"), QStringList({"P"}));
    a.clear();
    EXPECT_TRUE(a.calls().isEmpty());
}
