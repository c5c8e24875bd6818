#pragma once

#include "toolkit/FriendListStore.h"

// The friend pickers' store, kept in the chat store's friend table (ChatSQLModel); changes of an
// incremental sync are read with ChatJonsParser.
class ChatFriendListStore : public FriendListStore {
public:
    bool isExist(const QString &myUserId) override;
    QList<FriendBaseItem> select(const QString &myUserId) override;
    void replaceList(const QString &myUserId, const QList<FriendBaseItem> &friends) override;
    ActionResult applyAction(const QString &myUserId, const QVariant &change) override;
    qint64 count(const QString &myUserId) override;
    void setPutTime(const QString &myUserId, const QString &time) override;
    QString putTime(const QString &myUserId) override;
};
