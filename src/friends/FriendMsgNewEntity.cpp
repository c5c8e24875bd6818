/*
 * Attaches comments and likes to a post and keeps the line of likers. The add methods pick the
 * post's entries out of a map by msgId, and createGoodHtmlString() then derives goodHtml and
 * iSelectGood from goodArray. Adding or deleting the user's own like changes the array but not
 * those derived fields, so the line has to be built again afterwards.
 */
#include "friends/FriendMsgNewEntity.h"

#include "core/Session.h"
#include "friends/NewFriendSQL.h"
#include "text/MentionMarkup.h"

namespace {

// The signed-in user's id when it names a user (non-empty, not "0").
QString feedSignedInId()
{
    const QString id = Session::current().userId();
    // Text that is no number also converts to 0, so "abc" counts as nobody just like "0", while
    // "17" is returned unchanged.
    return !id.isEmpty() && id.toLongLong() != 0 ? id : QString();
}

void feedAddItems(std::optional<FriendMsgNewEntityList> &list, const FriendMsgNewEntityMap &map, const QString &msgId)
{
    const auto it = map.constFind(msgId);
    // With no entries for the post the optional is left alone, so a list that was never set stays
    // unset instead of becoming empty.
    if (it == map.constEnd() || it->isEmpty())
        return;
    if (!list)
        list = *it;
    else
        list->append(*it);
}

} // namespace

UserInfo FriendMsgNewEntity::createUserInfo() const
{
    return UserInfo::create(userId, name, userLevel, headurl);
}

void FriendMsgNewEntity::addCommentItemWithDictionary(const FriendMsgNewEntityMap &comments)
{
    feedAddItems(commentArray, comments, msgId);
}

void FriendMsgNewEntity::addGoodItemWithDictionary(const FriendMsgNewEntityMap &goods)
{
    feedAddItems(goodArray, goods, msgId);
}

void FriendMsgNewEntity::createGoodHtmlString()
{
    iSelectGood = false;
    const QString me = feedSignedInId();
    QString html;
    bool first = true;
    for (const FriendMsgNewEntityPtr &good : goodArray.value_or(FriendMsgNewEntityList())) {
        // A null entry is skipped before the comma is decided, so likes [A, null, B] give the
        // mentions of A and B with one comma between them.
        if (!good)
            continue;
        if (!iSelectGood && !me.isEmpty())
            iSelectGood = good->userId == me;
        const QString mention = richtext::mentionMarkup(good->name, good->userId);
        html += first ? mention : QStringLiteral(",") + mention;
        first = false;
    }
    goodHtml = html;
}

void FriendMsgNewEntity::addSelfGood(const FriendMsgNewEntityPtr &good)
{
    if (!goodArray)
        goodArray = FriendMsgNewEntityList();
    goodArray->prepend(good);
}

// Takes out the first like by the signed-in user and stops there. The shared pointer copy keeps
// the record alive while the store deletes it and the list drops it. With nobody signed in,
// neither store nor list is touched.
bool FriendMsgNewEntity::deleteSelfGood()
{
    const QString me = feedSignedInId();
    if (me.isEmpty() || !goodArray || goodArray->isEmpty())
        return false;
    for (qsizetype i = 0; i < goodArray->size(); ++i) {
        const FriendMsgNewEntityPtr good = goodArray->at(i);
        if (good && good->userId == me) {
            NewFriendSQL::deleteFrMsgGood(*good, me);
            goodArray->removeAt(i);
            return true;
        }
    }
    return false;
}
