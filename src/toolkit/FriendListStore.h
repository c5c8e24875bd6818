#pragma once

#include "toolkit/FriendBaseItem.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// Where the friend pickers keep the signed-in user's friend list between syncs. The toolkit only
// knows this interface; the chat library, which owns the friend table, installs the store at
// start-up. Without an installed store the pickers keep nothing: every showing loads the full list.
class FriendListStore {
public:
    // What applying one change of an incremental sync did.
    enum class Change {
        Ignored,       // not a change object, or an action other than 1 and 2
        Added,         // action 1: the friend was stored
        AlreadyStored, // action 1 for a friend who was stored already: nothing changed
        Removed,       // action 2: the friend's row is gone (also when there was none)
        Failed,        // the table could not be written
    };
    struct ActionResult {
        qint64 action = 0; // the change's "action"
        QString userId;    // the friend it concerns
        Change change = Change::Ignored;
    };

    virtual ~FriendListStore() = default;

    // Whether any friend of the user is stored.
    virtual bool isExist(const QString &myUserId) = 0;
    // The user's stored friends, unticked, in stored order.
    virtual QList<FriendBaseItem> select(const QString &myUserId) = 0;
    // Replaces the user's stored friends by these.
    virtual void replaceList(const QString &myUserId, const QList<FriendBaseItem> &friends) = 0;
    // Applies one element of an incremental reply's "actionList" to the user's stored friends:
    // action 1 stores the friend unless stored already, action 2 removes it.
    virtual ActionResult applyAction(const QString &myUserId, const QVariant &change) = 0;

    // How many friends of the user are stored (0 when none or unreadable).
    virtual qint64 count(const QString &myUserId) = 0;
    // Records `time` (local time, "yyyyMMddHHmmss") as the moment the user's friend list was last
    // checked: the home screen's friend-list refresh and its few-friends reminder wait from then.
    virtual void setPutTime(const QString &myUserId, const QString &time) = 0;
    // The time recorded by setPutTime ("yyyyMMddHHmmss"); empty when none is stored (a store that
    // keeps no put time always answers empty, so the check runs every time).
    virtual QString putTime(const QString &myUserId)
    {
        (void)myUserId;
        return QString();
    }

    // The installed store; nullptr when none is.
    static FriendListStore *shared();
    // Installs a store (nullptr removes it) and hands back the one it replaces.
    static std::unique_ptr<FriendListStore> setShared(std::unique_ptr<FriendListStore> store);
};
