/*
 * Checks the process-wide service registry: which implementation the accessors return by default,
 * how a test double passed to a setter takes its place, and how reset() or a null pointer brings
 * the desktop one back. The registry is static state that outlives a test, so a test that installs
 * doubles ends by calling reset(). The last test covers callLater, which queues a function for the
 * event loop and drops it when its context object has died first.
 */
#include "platform/Services.h"

#include "platform/AddressBook.h"
#include "platform/Analytics.h"
#include "platform/PhotoPicker.h"
#include "platform/RemoteNotifications.h"
#include "platform/SmsComposer.h"
#include "platform/SocialApps.h"
#include "platform/Speech.h"
#include "platform/UrlOpener.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

TEST(Services, DesktopImplementationsByDefault)
{
    Services::reset();
    EXPECT_NE(dynamic_cast<DesktopAnalytics *>(&Services::analytics()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopRemoteNotifications *>(&Services::remoteNotifications()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopAddressBook *>(&Services::addressBook()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopPhotoPicker *>(&Services::photoPicker()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopSpeech *>(&Services::speech()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopSmsComposer *>(&Services::smsComposer()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopSocialApp *>(&Services::weChat()), nullptr);
    EXPECT_EQ(Services::weChat().kind(), SocialAppKind::WeChat);
    EXPECT_EQ(Services::qq().kind(), SocialAppKind::QQ);
    EXPECT_EQ(Services::weibo().kind(), SocialAppKind::Weibo);
    EXPECT_NE(dynamic_cast<DesktopUrlOpener *>(&Services::urlOpener()), nullptr);
    // The same object on every use.
    EXPECT_EQ(&Services::addressBook(), &Services::addressBook());
}

TEST(Services, UrlOpenerChecksLinksAndTheTestOneRecords)
{
    DesktopUrlOpener desktop;
    // The desktop opener only gets links it has to refuse: an empty URL, and one whose text has no
    // scheme.
    EXPECT_FALSE(desktop.canOpenUrl(QUrl()));
    EXPECT_FALSE(desktop.canOpenUrl(QUrl("no-scheme")));
    EXPECT_FALSE(desktop.openUrl(QUrl()));

    auto opener = std::make_unique<TestUrlOpener>();
    // The raw pointer is taken before the move, which empties the unique_ptr. It is not used again
    // once reset() has replaced the installed opener.
    TestUrlOpener *openerPtr = opener.get();
    Services::setUrlOpener(std::move(opener));
    EXPECT_TRUE(Services::urlOpener().openUrl(QUrl("https://example.com/a?b=1")));
    openerPtr->setResult(false);
    EXPECT_FALSE(Services::urlOpener().openUrl(QUrl("http://example.com/")));
    // Both links are listed although the second call returned false, so recording does not depend
    // on the scripted result.
    EXPECT_EQ(openerPtr->opened(), QList<QUrl>({QUrl("https://example.com/a?b=1"), QUrl("http://example.com/")}));
    Services::reset();
    EXPECT_NE(dynamic_cast<DesktopUrlOpener *>(&Services::urlOpener()), nullptr);
}

TEST(Services, InstalledTestServicesAreUsedUntilReset)
{
    auto book = std::make_unique<TestAddressBook>();
    TestAddressBook *bookPtr = book.get();
    Services::setAddressBook(std::move(book));
    auto analytics = std::make_unique<TestAnalytics>();
    TestAnalytics *analyticsPtr = analytics.get();
    Services::setAnalytics(std::move(analytics));
    Services::setWeibo(std::make_unique<TestSocialApp>(SocialAppKind::Weibo));

    EXPECT_EQ(&Services::addressBook(), bookPtr);
    Services::analytics().trackPageViewBegin("P");
    EXPECT_EQ(analyticsPtr->names("begin"), QStringList({"P"}));
    EXPECT_TRUE(Services::weibo().isInstalled());

    // Null brings back the desktop address book alone; the other doubles are left for reset()
    // below.
    Services::setAddressBook(nullptr);
    EXPECT_NE(dynamic_cast<DesktopAddressBook *>(&Services::addressBook()), nullptr);
    Services::reset();
    EXPECT_NE(dynamic_cast<DesktopAnalytics *>(&Services::analytics()), nullptr);
    EXPECT_FALSE(Services::weibo().isInstalled());
}

TEST(Services, CallLaterRunsFromTheEventLoopUnlessItsContextDied)
{
    QStringList order;
    QObject alive;
    auto dying = std::make_unique<QObject>();
    callLater(&alive, [&] { order << "alive"; });
    callLater(dying.get(), [&] { order << "dead"; });
    callLater(nullptr, [&] { order << "unguarded"; });
    callLater(nullptr, nullptr);
    order << "returned";
    // The context dies after its call was queued but before the event loop has run, which is the
    // case the guard exists for.
    dying.reset();
    ASSERT_TRUE(qmxtest::waitFor([&] { return order.size() >= 3; }));
    // The wait above ends at three entries, so a "dead" entry that came late would be missed
    // without this extra time.
    qmxtest::wait(20);
    EXPECT_EQ(order, QStringList({"returned", "alive", "unguarded"}));
}
