#include "friends/LoadMyFriendToDB.h"

#include "core/ChinaTime.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXRootNavigationController.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/AlertView.h"
#include "toolkit/FriendBaseParser.h"
#include "toolkit/FriendListStore.h"

namespace {

std::function<QDateTime()> &friendsClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

LoadMyFriendToDB::LoadMyFriendToDB(QObject *parent) : QMXBaseObj(parent) {}

LoadMyFriendToDB::~LoadMyFriendToDB()
{
    if (m_alert)
        m_alert->setClickedCallback({});
}

void LoadMyFriendToDB::setClock(std::function<QDateTime()> clock)
{
    friendsClock() = std::move(clock);
}

QDateTime LoadMyFriendToDB::now()
{
    return friendsClock() ? friendsClock()() : ChinaTime::now();
}

qint64 LoadMyFriendToDB::componentsTwoTimeMins(const QDateTime &first, const QDateTime &second)
{
    if (!first.isValid() || !second.isValid())
        return 0;
    // Counted on China's clock, as the put times are written.
    const QDateTime a = ChinaTime::toChina(first);
    const QDateTime b = ChinaTime::toChina(second);
    return 525600LL * (b.date().year() - a.date().year()) + 43200LL * (b.date().month() - a.date().month())
           + 1440LL * (b.date().day() - a.date().day()) + 60LL * (b.time().hour() - a.time().hour())
           + (b.time().minute() - a.time().minute());
}

qint64 LoadMyFriendToDB::minutesSincePutTime(const QString &putTime, const QDateTime &now)
{
    if (putTime.isEmpty())
        return -1;
    // Stored in China time, as every stamp.
    const QDateTime put = ChinaTime::fromText(putTime, PutTimeFormat);
    if (!put.isValid())
        return -1;
    return componentsTwoTimeMins(put, now);
}

void LoadMyFriendToDB::setPutTimeByUserId(const QString &userId)
{
    FriendListStore *store = FriendListStore::shared();
    if (!store || userId.isEmpty())
        return;
    store->setPutTime(userId, ChinaTime::toText(now(), PutTimeFormat));
}

void LoadMyFriendToDB::putFriendsByUserId(const QString &userId)
{
    FriendListStore *store = FriendListStore::shared();
    if (!store || userId.isEmpty())
        return;
    const qint64 minutes = minutesSincePutTime(store->putTime(userId), now());
    if (minutes >= 0 && minutes < CheckIntervalMinutes) {
        // The wait is the reminder's. A list that was never stored (the introduction's end sets a
        // put time before anything was fetched) is still fetched once, quietly.
        if (store->count(userId) == 0 && !m_quietlyFetched.contains(userId) && !m_request && !m_alert) {
            m_quietlyFetched.insert(userId);
            m_myUserId = userId;
            m_remind = false;
            requestList(userId);
        }
        return;
    }
    getMyFriendsListByUserId(userId);
}

void LoadMyFriendToDB::requestList(const QString &userId)
{
    m_request = NetWorkManage::shareSingleNetWork()->reqFriendBaseInfoWithCache(
        this, userId, &LoadMyFriendToDB::getMyFriendsFinished,
        [this](const QMXHttpError &) { getMyFriendsFailed(); });
}

void LoadMyFriendToDB::getMyFriendsListByUserId(const QString &userId)
{
    FriendListStore *store = FriendListStore::shared();
    if (!store || userId.isEmpty())
        return;
    // One check at a time: a poll answered while the fetch or the reminder is out waits for it.
    if (m_request || m_alert)
        return;
    m_myUserId = userId;
    m_remind = true;
    if (store->count(userId) > 0) {
        countAndRemind();
        return;
    }
    requestList(userId);
}

void LoadMyFriendToDB::getMyFriendsFinished(const QVariant &reply)
{
    m_request = nullptr;
    // A refused reply, or one without a list, keeps the stored friends.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)
        || reply.toMap().value(QStringLiteral("fList")).typeId() != QMetaType::QVariantList) {
        getMyFriendsFailed();
        return;
    }
    FriendListStore *store = FriendListStore::shared();
    if (!store || m_myUserId.isEmpty())
        return;
    QList<FriendBaseItem> friends;
    FriendBaseParser().parserFriendBase(reply, friends);
    // Entries without an id are no friends.
    friends.removeIf([](const FriendBaseItem &f) { return f.userId.isEmpty(); });
    store->replaceList(m_myUserId, friends);
    if (m_remind)
        countAndRemind();
}

void LoadMyFriendToDB::getMyFriendsFailed()
{
    // Nothing shown and no put time: the next poll tries again.
    m_request = nullptr;
    if (!m_remind)
        m_quietlyFetched.remove(m_myUserId);
}

void LoadMyFriendToDB::countAndRemind()
{
    FriendListStore *store = FriendListStore::shared();
    if (!store)
        return;
    const qint64 count = store->count(m_myUserId);
    if (count > 2) {
        setPutTimeByUserId(m_myUserId);
        return;
    }
    m_alert = new ui::AlertView(AlertTitle, AlertMessage.arg(count + 1), RefuseTitle, {AddFriendsTitle});
    m_alert->setClickedCallback([this](ui::AlertView &, int index) { alertClicked(index); });
    m_alert->show();
}

void LoadMyFriendToDB::alertClicked(int buttonIndex)
{
    // The reminder is answered: the next check may run (the alert goes away by itself).
    m_alert = nullptr;
    if (buttonIndex == 0) {
        setPutTimeByUserId(m_myUserId);
        return;
    }
    // The top screen, when it is a base screen, opens the friend discovery screen.
    QMXAppDelegate *app = QMXAppDelegate::instance();
    QMXRootNavigationController *navigation = app ? app->navigation() : nullptr;
    auto *top = navigation ? dynamic_cast<QMXBaseViewController *>(navigation->topViewController()) : nullptr;
    if (!top)
        return;
    top->putValueToParamDictionary(QStringLiteral("FriendHomeDict"), QStringLiteral("yes"),
                                   QStringLiteral("FriendImpressionFrom"));
    top->pageToViewControllerForName(AddFriendsScreen);
}
