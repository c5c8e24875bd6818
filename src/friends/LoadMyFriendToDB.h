#pragma once

#include "core/QMXBaseObj.h"
#include "platform/AlertView.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

// The friend-list refresher of the home screen's new-count poll. After every poll reply the home
// screen hands it the signed-in user; at most once in 7200 minutes (counted from the stored put
// time) it makes sure the user's friends are stored, fetching the whole list when none is, and
// reminds a user with fewer than three friends to add more.
//
// The friends, their count and the put time go through the installed FriendListStore. A fetch that
// fails, or a reply that is refused or carries no "fList", stores nothing and sets no put time, so
// the next poll tries again. Within the 7200 minutes a user with no stored friends still gets
// the list fetched, once per refresher and without the reminder.
// "残忍拒绝" sets the put time; "去加好友" opens the friend discovery
// screen from the top screen and sets none, so the reminder comes back at the next poll.
class LoadMyFriendToDB : public QMXBaseObj {
    Q_OBJECT
public:
    static constexpr qint64 CheckIntervalMinutes = 7200;
    static inline const QString PutTimeFormat = QStringLiteral("yyyyMMddHHmmss");
    static inline const QString AlertTitle = QStringLiteral("温馨提示");
    static inline const QString AlertMessage =
        QStringLiteral("您的好友连%1个都不到哦，一个人炒股是不是很孤单很寂寞？马上加更多朋友，越多朋友越好玩!");
    static inline const QString RefuseTitle = QStringLiteral("残忍拒绝");
    static inline const QString AddFriendsTitle = QStringLiteral("去加好友");
    static inline const QString AddFriendsScreen = QStringLiteral("FriendPhoneController");

    explicit LoadMyFriendToDB(QObject *parent = nullptr);
    ~LoadMyFriendToDB() override;

    // The poll's entry: nothing while the user's put time is less than 7200 minutes old.
    void putFriendsByUserId(const QString &userId);
    // The check without the time gate.
    void getMyFriendsListByUserId(const QString &userId);
    // Stores now as the user's put time (nothing for an empty id or without a store).
    static void setPutTimeByUserId(const QString &userId);

    // Minutes between two moments by their calendar fields in UTC: 525600 a year, 43200 a month,
    // 1440 a day, 60 an hour and 1 a minute (months count as 30 days, years as 365).
    static qint64 componentsTwoTimeMins(const QDateTime &first, const QDateTime &second);
    // Minutes since a stored put time; -1 when there is none or it is no such time.
    static qint64 minutesSincePutTime(const QString &putTime, const QDateTime &now);

    // Where "now" comes from (tests fix it); unset: the system clock.
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();

    QString myUserId() const { return m_myUserId; }
    bool isFetching() const { return !m_request.isNull(); }
    // The reminder while it shows.
    ui::AlertView *alert() const { return m_alert; }

    // The reply of the fetch for myUserId(). The request layer already turns a refusal into a
    // failure; a refused reply that reaches here all the same is still no list to store.
    void getMyFriendsFinished(const QVariant &reply);

private:
    void requestList(const QString &userId);
    void getMyFriendsFailed();
    void countAndRemind();
    void alertClicked(int buttonIndex);

    QString m_myUserId;
    QPointer<QObject> m_request;
    QPointer<ui::AlertView> m_alert;
    bool m_remind = true;
    QSet<QString> m_quietlyFetched;
};
