/*
 * Serves the friend pickers from the chat store: the calls pass straight to ChatSQLModel, except
 * applyAction, which first decodes a server change with ChatJonsParser and then turns the
 * database's answer into a result the picker code understands. The class holds no state of its
 * own, so the user's id comes in with every call.
 */
#include "chat/ChatFriendListStore.h"

#include "chat/ChatJonsParser.h"
#include "chat/ChatSQLModel.h"

bool ChatFriendListStore::isExist(const QString &myUserId)
{
    return ChatSQLModel::isExistFriendListData(myUserId);
}

QList<FriendBaseItem> ChatFriendListStore::select(const QString &myUserId)
{
    return ChatSQLModel::selectFriendBaseList(myUserId);
}

void ChatFriendListStore::replaceList(const QString &myUserId, const QList<FriendBaseItem> &friends)
{
    ChatSQLModel::insertFriendBaseList(myUserId, friends);
}

FriendListStore::ActionResult ChatFriendListStore::applyAction(const QString &myUserId, const QVariant &change)
{
    ActionResult result;
    const std::optional<FriendAction> action = ChatJonsParser().parserFriendAction(change);
    // A change that is not a map cannot be decoded; the result goes back as it was constructed and
    // the table stays untouched.
    if (!action)
        return result;
    // Action and user id are filled in before the table is touched, so a caller learns whom the
    // change concerned even when the write fails. An action that is neither Removed nor Added
    // leaves `change` at its initial value.
    result.action = action->action;
    result.userId = action->userId;
    if (action->action == FriendAction::Removed) {
        result.change = ChatSQLModel::deleteMyFriend(myUserId, action->userId) ? Change::Removed : Change::Failed;
    } else if (action->action == FriendAction::Added) {
        switch (ChatSQLModel::insertFriendBaseList(myUserId, *action)) {
        case ChatSQLModel::FriendInsert::Inserted:
            result.change = Change::Added;
            break;
        case ChatSQLModel::FriendInsert::AlreadyStored:
            result.change = Change::AlreadyStored;
            break;
        case ChatSQLModel::FriendInsert::Failed:
            result.change = Change::Failed;
            break;
        }
    }
    return result;
}

qint64 ChatFriendListStore::count(const QString &myUserId)
{
    return ChatSQLModel::selectFriendCount(myUserId);
}

void ChatFriendListStore::setPutTime(const QString &myUserId, const QString &time)
{
    ChatSQLModel::insertOrUpdatePutTime(myUserId, time);
}

QString ChatFriendListStore::putTime(const QString &myUserId)
{
    return ChatSQLModel::selectPutTime(myUserId);
}
