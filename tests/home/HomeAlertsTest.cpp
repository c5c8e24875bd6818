// The home screen's start-up housekeeping: the client-information request, the update and
// announcement alerts with their buttons, and the push-token registration.
#include "HomeFixture.h"

#include "chat/PlacardSQL.h"
#include "home/HomeClientInfo.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

using home_test::HomeFixture;

// The title carries markup to show that the alert takes it as plain text. "placardTime" is what
// "不再提示" stores and what the next request sends back.
const QVariantMap kPlacard{{"title", "<b>公告</b>"}, {"content", "今晚维护"}, {"placardTime", "20260310120000"}};

// Builds the "app" part of a reply. Without "pview" the update is forced: the alert then has no
// cancel button.
QVariantMap app(const QString &link, bool optional)
{
    QVariantMap a{{"bugMsg", "修复了<i>若干</i>问题"}, {"downloadUrl", link}, {"jailBrokenUrl", "https://jb.example.org/qmx"}};
    if (optional)
        a.insert("pview", "1"); // a non-empty "pview" lets the old version be used
    return a;
}

// The button titles in order, or an empty list for a null alert, so a missing alert shows up as a
// failed comparison.
QStringList buttons(ui::AlertView *alert)
{
    QStringList out;
    for (int i = 0; alert && i < alert->numberOfButtons(); ++i)
        out << alert->buttonTitleAtIndex(i);
    return out;
}

// Clicks the button with this title and fails the test when the alert or the button is missing.
// The assertions leave only this function, so the calling test goes on after such a failure.
void press(ui::AlertView *alert, const QString &title)
{
    ASSERT_TRUE(alert);
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
        if (alert->buttonTitleAtIndex(i) == title) {
            alert->buttonAtIndex(i)->click();
            // Returns right after the click, because the click may dismiss the alert and its
            // buttons should not be read any more.
            return;
        }
    }
    FAIL() << "no button " << title.toStdString();
}

// The update alerts shown while it lives.
struct UpdateAlertsShown : QObject {
    int count = 0;
    // The filter sits on the application, since the alert it should count does not exist yet when
    // counting begins.
    UpdateAlertsShown() { QCoreApplication::instance()->installEventFilter(this); }
    ~UpdateAlertsShown() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every object's events pass through here, so the type is tested first, and then the class
        // and the tag. Announcement alerts have another tag and are not counted.
        if (event->type() == QEvent::Show) {
            if (auto *alert = qobject_cast<ui::AlertView *>(watched); alert && alert->tag() == HomeClientInfo::UpdateAlertTag)
                ++count;
        }
        // False lets the event go on to its receiver; the filter only watches.
        return false;
    }
};

class HomeAlertsTest : public HomeFixture {
protected:
    // Waits until an alert with this tag is current, and gives null if none comes in time. The
    // result of the wait itself is not used: the alert is read again and its tag tested.
    ui::AlertView *waitForAlert(HomeViewController *home, int tag)
    {
        qmxtest::waitFor([&] {
            ui::AlertView *a = home->clientInfo()->currentAlert();
            // An alert on its way out can still be the current one. Skipping it matters when a
            // second alert with the same tag follows, as with a forced update.
            return a && a->tag() == tag && !a->isDismissing();
        });
        ui::AlertView *a = home->clientInfo()->currentAlert();
        return a && a->tag() == tag ? a : nullptr;
    }
};

TEST_F(HomeAlertsTest, UpdateFirstThenTheAnnouncementWhichCanBeDismissedForGood)
{
    standin().setReply("getClientInfo", QVariantMap{{"success", true}, {"app", app("https://dl.example.org/qmx", true)},
                                                    {"placard", kPlacard}});
    HomeViewController *home = openHome(false);
    ASSERT_TRUE(home);
    ui::AlertView *update = waitForAlert(home, HomeClientInfo::UpdateAlertTag);
    ASSERT_TRUE(update);
    const StandinRequest request = standin().lastRequest("getClientInfo");
    // "0" stands for no announcement stored yet.
    EXPECT_EQ(request.field("placardTime"), "0");
    EXPECT_EQ(request.field("pkg"), "QMXQuillmarsh");
    EXPECT_EQ(request.field("version"), "21");
    EXPECT_EQ(request.field("type"), "iphone");
    EXPECT_EQ(update->title(), "溪石港更新提示");
    EXPECT_EQ(update->message(), "修复了<i>若干</i>问题");
    // The message holds markup, which must appear as typed.
    for (QLabel *label : update->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(buttons(update), (QStringList{"取消", "升级"}));
    ASSERT_TRUE(home->appInfo());
    // Asked through the base class as well, because code that knows the screen only as a
    // QMXBaseViewController must get the same information.
    EXPECT_EQ(static_cast<QMXBaseViewController *>(home)->appInfo()->downloadUrl, "https://dl.example.org/qmx");

    // The reply carried both parts, but the announcement comes only after the update alert has
    // been cancelled.
    press(update, "取消");
    ui::AlertView *placard = waitForAlert(home, HomeClientInfo::PlacardAlertTag);
    ASSERT_TRUE(placard);
    EXPECT_EQ(placard->title(), "<b>公告</b>");
    EXPECT_EQ(placard->message(), "今晚维护");
    EXPECT_EQ(buttons(placard), (QStringList{"不再提示", "我知道了"}));
    // Showing the announcement stores nothing; only the "不再提示" button does.
    EXPECT_TRUE(PlacardSQL().selectPlacardSQl().placardTime.isEmpty());
    press(placard, "不再提示");
    EXPECT_EQ(PlacardSQL().selectPlacardSQl().placardTime, "20260310120000");
    EXPECT_TRUE(m_opener->opened().isEmpty());

    // The next screen life names the stored announcement.
    standin().setReply("getClientInfo", QVariantMap{{"success", true}});
    // A new screen life sends its own request, so the count goes to 2. The reply now has neither
    // part, and only the request matters.
    home = openHome(false);
    ASSERT_TRUE(home);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("getClientInfo") == 2; }));
    EXPECT_EQ(standin().lastRequest("getClientInfo").field("placardTime"), "20260310120000");
}

TEST_F(HomeAlertsTest, AnAnnouncementAloneShowsAtOnceAndIKnowStoresNothing)
{
    standin().setReply("getClientInfo", QVariantMap{{"success", true}, {"placard", kPlacard}});
    HomeViewController *home = openHome(false);
    ASSERT_TRUE(home);
    ui::AlertView *placard = waitForAlert(home, HomeClientInfo::PlacardAlertTag);
    ASSERT_TRUE(placard);
    // Without an "app" part there is no update information, and the announcement need not wait for
    // another alert.
    EXPECT_FALSE(home->appInfo());
    press(placard, "我知道了");
    // With nothing stored, the next screen life would send "0" again and the announcement could
    // come back.
    EXPECT_TRUE(PlacardSQL().selectPlacardSQl().placardTime.isEmpty());
    // Appearing again sends no second request in this screen life.
    home->viewDidAppear(false);
    qmxtest::wait(200);
    EXPECT_EQ(standin().requestCount("getClientInfo"), 1);
}

TEST_F(HomeAlertsTest, UpgradeOpensTheLinkOfAnOptionalUpdateOnce)
{
    standin().setReply("getClientInfo", QVariantMap{{"success", true}, {"app", app("https://dl.example.org/qmx", true)},
                                                    {"placard", kPlacard}});
    HomeViewController *home = openHome(false);
    ASSERT_TRUE(home);
    press(waitForAlert(home, HomeClientInfo::UpdateAlertTag), "升级");
    // Comparing the whole list also shows that the link was opened once and no other was.
    EXPECT_EQ(m_opener->opened(), QList<QUrl>{QUrl("https://dl.example.org/qmx")});
    // Time for a wrong second request or a late announcement to show itself.
    qmxtest::wait(300);
    EXPECT_EQ(standin().requestCount("getClientInfo"), 1);
    ui::AlertView *after = home->clientInfo()->currentAlert();
    EXPECT_TRUE(!after || after->isDismissing()); // no announcement after "升级"
}

TEST_F(HomeAlertsTest, AForcedUpdateHasNoCancelAndAsksAgain)
{
    standin().setReply("getClientInfo", QVariantMap{{"success", true}, {"app", app("https://dl.example.org/new", false)}});
    HomeViewController *home = openHome(false);
    ASSERT_TRUE(home);
    ui::AlertView *update = waitForAlert(home, HomeClientInfo::UpdateAlertTag);
    ASSERT_TRUE(update);
    EXPECT_EQ(buttons(update), QStringList{"升级"});
    // No button is the cancel button, so the index is -1.
    EXPECT_EQ(update->cancelButtonIndex(), -1);
    // The second alert is told by what it is, a new update alert shown, not by its address: the
    // first one's memory may well hold it.
    const QPointer<ui::AlertView> first(update);
    // Created after the first alert is up and before the press, so it counts only what is shown
    // from here on.
    UpdateAlertsShown shown;
    press(update, "升级");
    EXPECT_EQ(m_opener->opened(), QList<QUrl>{QUrl("https://dl.example.org/new")});
    // Opening the link does not end a forced update: the client information is asked for again and
    // brings the next alert.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("getClientInfo") == 2; }));
    ui::AlertView *again = waitForAlert(home, HomeClientInfo::UpdateAlertTag);
    ASSERT_TRUE(again);
    EXPECT_TRUE(first.isNull() || first->isDismissing()) << "the first alert stays after its only button";
    EXPECT_EQ(shown.count, 1) << "no second update alert was shown";
    EXPECT_EQ(buttons(again), QStringList{"升级"});
}

TEST_F(HomeAlertsTest, UpgradeOpensOnlyWebLinks)
{
    // Besides other schemes, the list holds an empty link, one with a scheme but no host, and text
    // that is no link.
    const QStringList refused{"javascript:alert(1)", "file:///etc/passwd", "", "ftp://dl.example.org/qmx", "https://",
                              "not a link", "data:text/html,<b>x</b>"};
    // Opener and request log are cleared in each round, so the count of 1 below is this round's
    // own start-up request.
    for (const QString &link : refused) {
        m_opener->clear();
        standin().clearRequestLog();
        standin().setReply("getClientInfo", QVariantMap{{"success", true}, {"app", app(link, false)}});
        HomeViewController *home = openHome(false);
        ASSERT_TRUE(home);
        // The update is forced, so a good link would lead to a second request, as in the test
        // before. For a refused link the press ends there.
        press(waitForAlert(home, HomeClientInfo::UpdateAlertTag), "升级");
        qmxtest::wait(200);
        EXPECT_TRUE(m_opener->opened().isEmpty()) << link.toStdString();
        // A link that does not make a web address is not asked for again either.
        EXPECT_EQ(standin().requestCount("getClientInfo"), 1) << link.toStdString();
    }
    struct Case {
        QString link;
        bool opens;
    };
    // Spaces around the link and the case of its scheme do not matter. A link without a scheme is
    // refused, even if it names a host.
    const Case cases[] = {{"https://a.example.org/x", true}, {"http://a.example.org", true}, {" https://a.example.org/x ", true},
                          {"HTTPS://A.EXAMPLE.ORG", true}, {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
                          {"//a.example.org", false}, {"mailto:a@example.org", false}};
    for (const Case &c : cases)
        EXPECT_EQ(HomeClientInfo::isOpenableLink(c.link), c.opens) << c.link.toStdString();
}

TEST_F(HomeAlertsTest, ThePushTokenIsRegisteredForTheSignedInUser)
{
    // Without a token nothing is sent; the token's arrival hands it to the home screen.
    HomeViewController *home = openHome(false);
    ASSERT_TRUE(home);
    qmxtest::wait(200);
    EXPECT_EQ(standin().requestCount("loginAndReg"), 0);
    m_delegate->didRegisterForRemoteNotifications(QStringLiteral("<0a1b2c3d 4e5f6071>"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("loginAndReg") == 1; }));
    StandinRequest push = standin().lastRequest("loginAndReg");
    EXPECT_EQ(push.servlet, "user/push");
    // The angle brackets are gone, but the space between the two groups is kept.
    EXPECT_EQ(push.field("token"), "0a1b2c3d 4e5f6071"); // as the delegate keeps it
    EXPECT_EQ(push.field("userId"), m_userId);
    EXPECT_EQ(push.field("type"), "iphone");

    // A token known at load is sent at load.
    standin().clearRequestLog();
    // The token is there before the screen loads, so no arrival has to trigger the upload.
    home = openHome(false, "ffee0011");
    ASSERT_TRUE(home);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("loginAndReg") == 1; }));
    EXPECT_EQ(standin().lastRequest("loginAndReg").field("token"), "ffee0011");

    // Signed out: nothing is sent.
    Session::current().signOut();
    // Called directly, with the token still known, so the missing user is what stops it. The count
    // stays at the 1 from the load.
    home->uploadPushToken();
    qmxtest::wait(200);
    EXPECT_EQ(standin().requestCount("loginAndReg"), 1);
}

} // namespace
