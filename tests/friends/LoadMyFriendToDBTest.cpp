// The friend-list refresher of the home screen's poll: its 7200-minute gate on the stored put
// time, the fetch of a missing list from the stand-in, the few-friends reminder and its buttons,
// and replies that must store nothing.
#include "friends/LoadMyFriendToDB.h"
#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "HomePollRoutes.h"
#include "SimulatedMarket.h"
#include "bundle/BundleData.h"
#include "net/NetWorkManage.h"
#include "platform/AlertView.h"
#include "core/Session.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"
#include "toolkit/FriendListStore.h"

#include <QPushButton>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The friend table in memory, with its put times.
class MemoryFriendStore : public FriendListStore {
public:
    // A key that is missing reads as an empty list, so an account that was never stored and one
    // stored with no friends look alike here.
    QHash<QString, QList<FriendBaseItem>> friends;
    QHash<QString, QString> putTimes;
    // Counts calls of replaceList, so a test can tell "nothing was stored" from "an empty list was
    // stored". Lists handed over by give are not counted.
    int replaced = 0;

    // Existence means at least one friend: after an empty list is stored this still answers false,
    // just as before the first fetch.
    bool isExist(const QString &me) override { return !friends.value(me).isEmpty(); }
    QList<FriendBaseItem> select(const QString &me) override { return friends.value(me); }
    void replaceList(const QString &me, const QList<FriendBaseItem> &list) override
    {
        ++replaced;
        friends[me] = list;
    }
    ActionResult applyAction(const QString &, const QVariant &) override { return {}; }
    qint64 count(const QString &me) override { return friends.value(me).size(); }
    void setPutTime(const QString &me, const QString &time) override { putTimes[me] = time; }
    QString putTime(const QString &me) override { return putTimes.value(me); }

    // Writes n friends straight into the table, past replaceList, so the counter stays as it was.
    // The ids run from 500: three friends are 500, 501 and 502.
    void give(const QString &me, int n)
    {
        QList<FriendBaseItem> list;
        for (int i = 0; i < n; ++i) {
            FriendBaseItem f;
            f.userId = QString::number(500 + i);
            f.name = QStringLiteral("朋友%1").arg(i);
            list << f;
        }
        friends[me] = list;
    }
};

// Noon of 20 March 2015, local time.
QDateTime fixedNow()
{
    // The date is built in ChinaTime, not in the zone of the machine, and stays put, so a run that
    // stores now as the put time can be checked against the fixed text 20150320120000.
    return ChinaTime::at(QDate(2015, 3, 20), QTime(12, 0));
}

class LoadMyFriendToDBTest : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        m_accounts = std::make_shared<AccountStore>();
        m_accounts->addDemoAccounts();
        friend_index::addDemoFriends(*m_accounts);
        server.attachAccountStore(m_accounts);
        installHomePollRoutes(server, m_accounts, std::make_shared<SimulatedMarket>());
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        NetWorkManage::netWorkRelease();
        sendWithoutDelay();
        auto store = std::make_unique<MemoryFriendStore>();
        // The shared slot takes over ownership in the next statement, so the plain pointer is
        // taken first. It stays valid until TearDown puts the previous store back.
        m_store = store.get();
        m_previous = FriendListStore::setShared(std::move(store));
        LoadMyFriendToDB::setClock([] { return fixedNow(); });
    }

    void TearDown() override
    {
        // The loader goes first, while the memory store and the fixed clock it worked with are
        // still in place.
        m_loader.reset();
        Session::current().signOut();
        LoadMyFriendToDB::setClock({});
        // The memory store comes back from this call and dies with the statement, so m_store must
        // not be used after it.
        FriendListStore::setShared(std::move(m_previous));
        NetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }

    // The phone has to be the login of an account added in prepareStandin, because the lookup's
    // result is used directly.
    QString demoId(const QString &phone) const { return m_accounts->accountByLogin(QStringLiteral("mb"), phone)->userId; }

    // Runs the poll's entry for the user signed in and waits until nothing is in flight.
    void check(const QString &userId)
    {
        qmxtest::signIn(userId, m_accounts->openSession(userId));
        m_loader->putFriendsByUserId(userId);
        // When the gate is closed or friends are already stored, nothing is in flight and the wait
        // ends at once. Only a real fetch uses any of the five seconds.
        qmxtest::waitFor([&] { return !m_loader->isFetching(); }, 5000);
    }

    std::shared_ptr<AccountStore> m_accounts;
    MemoryFriendStore *m_store = nullptr;
    std::unique_ptr<FriendListStore> m_previous;
    // Built together with the fixture object, before SetUp swaps the store and sets the clock.
    std::unique_ptr<LoadMyFriendToDB> m_loader = std::make_unique<LoadMyFriendToDB>();
};

// The difference is taken field by field, not as elapsed time. From 31 January to 1 March is two
// months less 30 days: 60 - 30 = 30 days, or 43200 minutes, although only 29 days pass.
TEST(LoadMyFriendToDBMinutes, CalendarFieldMinutes)
{
    const struct {
        QDateTime from, to;
        // A year counts as 365 days, not as twelve months of 30: 365 * 1440 = 525600. The last
        // case is five days less one minute, 7200 - 1 = 7199, just under the gate.
        qint64 minutes;
    } cases[] = {
        {QDateTime(QDate(2015, 1, 31), QTime(12, 0), QTimeZone::utc()), QDateTime(QDate(2015, 3, 1), QTime(12, 0), QTimeZone::utc()), 43200},
        // Months count as 30 days, whatever their length.
        {QDateTime(QDate(2015, 2, 28), QTime(12, 0), QTimeZone::utc()), QDateTime(QDate(2015, 3, 1), QTime(12, 0), QTimeZone::utc()), 4320},
        {QDateTime(QDate(2014, 3, 1), QTime(12, 0), QTimeZone::utc()), QDateTime(QDate(2015, 3, 1), QTime(12, 0), QTimeZone::utc()), 525600},
        {QDateTime(QDate(2015, 3, 1), QTime(12, 0), QTimeZone::utc()), QDateTime(QDate(2015, 3, 6), QTime(11, 59), QTimeZone::utc()), 7199},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LoadMyFriendToDB::componentsTwoTimeMins(c.from, c.to), c.minutes) << c.from.toString().toStdString();
    // An empty put time and one that cannot be read both give -1, which no put time in the past
    // can give, so callers can tell "none" from "just now".
    EXPECT_EQ(LoadMyFriendToDB::minutesSincePutTime(QString(), fixedNow()), -1);
    EXPECT_EQ(LoadMyFriendToDB::minutesSincePutTime(QStringLiteral("2015013x120000"), fixedNow()), -1);
}

// The limit itself belongs to the open side: 7199 minutes keep the check away, 7200 let it run,
// and so does a missing put time.
TEST_F(LoadMyFriendToDBTest, ThePutTimeGatesTheCheck)
{
    const QString me = QStringLiteral("100");
    // Three is the smallest number of friends that brings no reminder, and a stored list is not
    // fetched, so the put time is the one trace a run leaves.
    m_store->give(me, 3);
    const struct {
        const char *label;
        qint64 minutesAgo; // -1: no put time stored
        bool runs;
    } cases[] = {{"7199 minutes ago", 7199, false}, {"7200 minutes ago", 7200, true}, {"none stored", -1, true}};
    for (const auto &c : cases) {
        // 7200 minutes are exactly five days, so that case stores noon of 15 March, and the 7199
        // case one minute past it. Both dates lie in the same month, so the 30-day rule plays no
        // part.
        const QString stored =
            c.minutesAgo < 0 ? QString() : fixedNow().addSecs(-60 * c.minutesAgo).toString(LoadMyFriendToDB::PutTimeFormat);
        m_store->putTimes[me] = stored;
        check(me);
        // Three friends: a run only stores now as the put time.
        EXPECT_EQ(m_store->putTimes.value(me), c.runs ? QStringLiteral("20150320120000") : stored) << c.label;
        EXPECT_FALSE(m_loader->alert()) << c.label;
    }
    // Months count as 30 days: a put time of 12:00 on 31 January is 43200 minutes before noon on
    // 1 March.
    EXPECT_EQ(LoadMyFriendToDB::minutesSincePutTime(QStringLiteral("20150131120000"), ChinaTime::at(QDate(2015, 3, 1), QTime(12, 0))),
              43200);
}

// The introduction's end sets a put time before anything was fetched: the wait keeps the
// reminder away, not the list, which is fetched once, quietly.
TEST_F(LoadMyFriendToDBTest, AListNeverStoredIsFetchedWithinTheWaitWithoutTheReminder)
{
    const QString me = demoId(AccountStore::DemoAccount);
    // One minute old, far inside the 7200-minute wait, so only the missing list can be the reason
    // for the fetch.
    const QString putTime = fixedNow().addSecs(-60).toString(LoadMyFriendToDB::PutTimeFormat);
    m_store->putTimes[me] = putTime;
    check(me);
    EXPECT_EQ(m_store->count(me), 5) << "the demo account's five friends";
    EXPECT_FALSE(m_loader->alert());
    EXPECT_EQ(m_store->putTimes.value(me), putTime) << "the reminder's wait is untouched";
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewFriendsWithCache")), 1);

    // Once stored, or once fetched (even empty), the wait holds.
    check(me);
    // With the table emptied the store again reads as never filled, yet no second request goes
    // out: that a fetch was made is remembered apart from the table.
    m_store->friends.remove(me);
    check(me);
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewFriendsWithCache")), 1);
}

TEST_F(LoadMyFriendToDBTest, FewFriendsBringTheReminderAndItsButtonsDecideThePutTime)
{
    const QString me = QStringLiteral("100");
    const struct {
        int friends;
        bool reminder;
        // The number in the message is one more than the friends stored, because it names the
        // count the user falls short of: with 2 friends it reads "not even 3".
        const char *count;
    } cases[] = {{0 + 1, true, "2"}, {2, true, "3"}, {3, false, nullptr}};
    for (const auto &c : cases) {
        // Without a put time the gate is open, so the number of friends alone decides each case.
        m_store->putTimes.clear();
        m_store->give(me, c.friends);
        // A loader per case, so that a reminder from the case before cannot be taken for a new
        // one. With friends stored the answer is there when the call returns, hence no waiting.
        auto loader = std::make_unique<LoadMyFriendToDB>();
        loader->putFriendsByUserId(me);
        EXPECT_EQ(bool(loader->alert()), c.reminder) << c.friends;
        EXPECT_EQ(standin().requestCount("viewFriendsWithCache"), 0) << "stored friends are not fetched";
        if (!c.reminder) {
            EXPECT_EQ(m_store->putTimes.value(me), "20150320120000");
            continue;
        }
        ui::AlertView *alert = loader->alert();
        EXPECT_EQ(alert->title(), "温馨提示");
        EXPECT_EQ(alert->message(), LoadMyFriendToDB::AlertMessage.arg(QString::fromLatin1(c.count)));
        EXPECT_TRUE(alert->message().contains(QString::fromLatin1(c.count) + "个都不到"));
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "残忍拒绝");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "去加好友");
        EXPECT_TRUE(m_store->putTimes.value(me).isEmpty());
        // "去加好友" without a base screen on top: nothing opens, no put time.
        alert->buttonAtIndex(1)->click();
        // With the put time still empty the gate stays open, so the next check may remind again.
        // Only the refusal starts a new wait.
        EXPECT_TRUE(m_store->putTimes.value(me).isEmpty());
        // "残忍拒绝" on a new reminder stores now.
        qmxtest::waitFor([&] { return !loader->alert(); }, 3000);
        // The first alert has to be gone before this call, else the assertion below could be met
        // by the old one.
        loader->getMyFriendsListByUserId(me);
        ASSERT_TRUE(loader->alert());
        loader->alert()->buttonAtIndex(0)->click();
        EXPECT_EQ(m_store->putTimes.value(me), "20150320120000");
        qmxtest::waitFor([&] { return !loader->alert(); }, 3000);
    }
}

// Covers both outcomes of a first fetch: five friends are stored along with a put time, while an
// empty list brings the reminder and leaves the put time to its buttons.
TEST_F(LoadMyFriendToDBTest, AMissingListIsFetchedPerAccount)
{
    const struct {
        QString phone;
        int friends;
        bool reminder;
    } cases[] = {{AccountStore::DemoAccount, 5, false}, {AccountStore::NewDemoAccount, 0, true}};
    for (const auto &c : cases) {
        const QString me = demoId(c.phone);
        m_store->friends.remove(me);
        check(me);
        EXPECT_EQ(standin().lastRequest("viewFriendsWithCache").field("userId"), me);
        EXPECT_EQ(m_store->count(me), c.friends) << c.phone.toStdString();
        EXPECT_EQ(bool(m_loader->alert()), c.reminder) << c.phone.toStdString();
        // Put time and reminder exclude each other: as long as the reminder waits for an answer,
        // no put time is stored.
        EXPECT_EQ(m_store->putTimes.value(me).isEmpty(), c.reminder) << c.phone.toStdString();
        if (m_loader->alert()) {
            // The account without friends gets 0 + 1 = 1 in the message, the lowest number it can
            // show.
            EXPECT_EQ(m_loader->alert()->message(), LoadMyFriendToDB::AlertMessage.arg(c.friends + 1));
        }
        // The next account starts with a loader that shows no reminder and has fetched nothing
        // yet.
        m_loader = std::make_unique<LoadMyFriendToDB>();
    }
}

TEST_F(LoadMyFriendToDBTest, FailedOrRefusedFetchesStoreNothing)
{
    const QString me = QStringLiteral("100");
    const struct {
        const char *label;
        StandinReply reply;
    } cases[] = {
        {"server error", StandinReply::raw("down", "text/plain", 500)},
        {"refused", StandinReply::json(QVariantMap{{"success", false}, {"msg", "失败"}})},
        {"refused with a list", StandinReply::json(QVariantMap{
                                    {"success", false},
                                    {"msg", "失败"},
                                    {"fList", QVariantList{QVariantMap{{"userId", "501"}, {"name", "别人的朋友"}}}}})},
        {"no list", StandinReply::json(QVariantMap{{"success", true}})},
        {"list not an array", StandinReply::json(QVariantMap{{"success", true}, {"fList", "x"}})},
        {"not an object", StandinReply::raw("[1,2]", "application/json")},
    };
    for (const auto &c : cases) {
        // An empty table and no put time make every case fetch again, even though all of them
        // share one loader and one user.
        m_store->friends.remove(me);
        m_store->putTimes.clear();
        m_store->replaced = 0;
        standin().setReply(QStringLiteral("viewFriendsWithCache"), c.reply);
        const int before = standin().requestCount("viewFriendsWithCache");
        check(me);
        // Shows that the bad reply was really asked for. Without this, a check that sent nothing
        // would pass the lines below as well.
        EXPECT_EQ(standin().requestCount("viewFriendsWithCache"), before + 1) << c.label;
        EXPECT_EQ(m_store->replaced, 0) << c.label;
        // A failed fetch must not start the wait, or the list would stay missing until 7200
        // minutes had passed.
        EXPECT_TRUE(m_store->putTimes.isEmpty()) << c.label;
        EXPECT_FALSE(m_loader->alert()) << c.label;
    }
}

TEST_F(LoadMyFriendToDBTest, ARefusedReplyCarryingAListKeepsTheStoredFriends)
{
    const QString me = QStringLiteral("100");
    m_store->give(me, 3);
    m_loader->getMyFriendsListByUserId(me); // three friends stored: only the put time is set
    // The finish handler gets no user id of its own, so the call above is needed to set whose
    // friends a reply belongs to.
    ASSERT_EQ(m_loader->myUserId(), me);
    const QString put = m_store->putTimes.value(me);
    ASSERT_FALSE(put.isEmpty());
    const QVariantList list{QVariantMap{{"userId", "900"}, {"name", "陌生人"}}};
    // The refusal is given as a boolean, as text and as a number. A non-empty text such as "false"
    // has to count as a refusal too.
    for (const QVariant &success : {QVariant(false), QVariant("false"), QVariant(0)}) {
        SCOPED_TRACE(success.toString().toStdString());
        // The reply is handed straight to the handler, because with three friends stored no
        // request would go out to bring it.
        m_loader->getMyFriendsFinished(QVariantMap{{"success", success}, {"msg", "失败"}, {"fList", list}});
        EXPECT_EQ(m_store->replaced, 0);
        EXPECT_EQ(m_store->select(me).size(), 3);
        // Still the first friend from give. An id of 900 here would mean the refused list had
        // replaced the stored one.
        EXPECT_EQ(m_store->select(me).first().userId, "500");
        EXPECT_EQ(m_store->putTimes.value(me), put);
        EXPECT_FALSE(m_loader->alert());
    }
}

} // namespace
