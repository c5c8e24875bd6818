/*
 * Registers the handlers behind the client's friend list, friend requests and user search. Each
 * handler takes the asker from the session, refuses when it is empty, works on the store behind
 * accounts->social() or on the accounts themselves, and answers with JSON whose "success" tells
 * the outcome. Pending changes take two calls: getFrAction hands them out with a token under
 * "callBack", and delFrAction brings that token back to confirm them. Friend data holds only user
 * ids, so names and pictures are looked up in the accounts for each reply, and list rows that need
 * a missing account are left out.
 */
#include "SocialRoutes.h"

#include "AccountStore.h"
#include "SocialStore.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <algorithm>

namespace {

// Shared by the record pages and the user search. The record pages also report it to the client as
// "pageSize", so a change here reaches both the cut and the reported number.
constexpr int kSocialPageSize = 10;

// A refusal is an ordinary JSON reply with "success" false. The text goes out under both "msg" and
// "message", while the successful replies below use "message" alone.
StandinReply refused(const QString &message)
{
    return StandinReply::json(QVariantMap{{QStringLiteral("success"), false},
                                          {QStringLiteral("msg"), message},
                                          {QStringLiteral("message"), message}});
}

// Joins a stored record with the other user's current account, so a changed name or picture shows
// in old records too. The port is that of the request and goes into the picture addresses.
QVariantMap recordObject(const AccountStore &accounts, const SocialStore::Record &r, quint16 port)
{
    // Without an account the reply keeps the same keys, with empty text and 0. The paging handler
    // drops such rows before it calls this.
    const std::optional<StandinAccount> a = accounts.account(r.other);
    return {{QStringLiteral("recordId"), r.recordId},
            {QStringLiteral("status"), r.status},
            {QStringLiteral("userId"), r.other},
            {QStringLiteral("userName"), a ? a->name : QString()},
            {QStringLiteral("headurl"), a ? standinpictures::avatarAddress(a->headurl, a->userId, port) : QString()},
            {QStringLiteral("headurlLarge"), a ? standinpictures::avatarAddress(a->headurlLarge, a->userId, port) : QString()},
            {QStringLiteral("isVip"), a ? a->isVip : 0},
            {QStringLiteral("content"), r.content},
            {QStringLiteral("desc"), QString()},
            {QStringLiteral("updateTime"), r.updateTime}};
}

} // namespace

// The handlers capture by value, so each that uses the accounts holds its own shared pointer and
// keeps the store alive for as long as the handler exists.
void installSocialRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts)
{
    const QString signIn = QStringLiteral("请先登录");

    server.addRoute(QStringLiteral("getFrAction"), [=](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return refused(signIn);
        SocialStore &social = accounts->social();
        QVariantList list;
        // Holds just the actions that made it into the reply, because the token is issued for this
        // list. With three pending and one skipped below, the client gets two and its token covers
        // those two.
        QList<SocialStore::Action> handed;
        for (const SocialStore::Action &a : social.pendingActions(me)) {
            QVariantMap change{{QStringLiteral("action"), a.action},
                               {QStringLiteral("userId"), a.userId},
                               {QStringLiteral("updateTime"), a.updateTime}};
            // Only action 1 carries the other user's profile and so needs the account. Other
            // actions go out with id and time alone, even if the account is gone.
            if (a.action == 1) {
                const std::optional<StandinAccount> f = accounts->account(a.userId);
                if (!f)
                    continue;
                change.insert(QStringLiteral("userName"), f->name);
                change.insert(QStringLiteral("headurl"), standinpictures::avatarAddress(f->headurl, f->userId, r.port));
                change.insert(QStringLiteral("headurlLarge"),
                              standinpictures::avatarAddress(f->headurlLarge, f->userId, r.port));
                change.insert(QStringLiteral("isVip"), f->isVip);
                change.insert(QStringLiteral("selfDescription"), f->selfDescription);
            }
            list.append(change);
            handed.append(a);
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("actionList"), list},
                                              {QStringLiteral("callBack"), social.issueToken(me, handed)}});
    });

    server.addRoute(QStringLiteral("delFrAction"), [=](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return refused(signIn);
        // The token is checked together with the signed-in user, so the session as well as the
        // token decides what is confirmed.
        if (!accounts->social().confirm(me, r.field(QStringLiteral("callBack"))))
            return refused(QStringLiteral("无效的确认"));
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
    });

    // Serves both record routes. With older false the cursor is ignored and rows come from the
    // start; with older true only rows before "updateTime" count. Rows keep the order recordsOf
    // gives, since nothing here sorts them.
    const auto page = [=](const StandinRequest &r, bool older) {
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return refused(signIn);
        const QString cursor = r.field(QStringLiteral("updateTime"));
        QVariantList list;
        for (const SocialStore::Record &row : accounts->social().recordsOf(me)) {
            // The comparison is strict, so the row whose time the client sends as cursor is not
            // repeated. It compares text, which follows time only while the stamps sort as text.
            // An empty cursor lets no row through.
            if (older && !(row.updateTime < cursor))
                continue;
            // Skipped before the size check, so a missing account takes no place on the page and a
            // later row fills it.
            if (!accounts->account(row.other))
                continue;
            list.append(recordObject(*accounts, row, r.port));
            if (list.size() == kSocialPageSize)
                break;
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("pageSize"), kSocialPageSize},
                                              {QStringLiteral("recordList"), list}});
    };
    server.addRoute(QStringLiteral("getFrRecordLast"), [=](const StandinRequest &r) { return page(r, false); });
    server.addRoute(QStringLiteral("getFrRecordHis"), [=](const StandinRequest &r) { return page(r, true); });

    server.addRoute(QStringLiteral("acceptFriend"), [=](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return refused(signIn);
        const QString other = r.field(QStringLiteral("ufId"));
        // The account is looked up first, so accept is not called for an id without one. Both
        // failures give the same answer.
        if (!accounts->account(other) || !accounts->social().accept(me, other, SocialStore::chinaTime()))
            return refused(QStringLiteral("没有这个好友请求"));
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("message"), QStringLiteral("成为好友成功!")}});
    });

    server.addRoute(QStringLiteral("isFriend"), [=](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return refused(signIn);
        // Here "success" is itself the answer: false without a message means not friends, false
        // with one means not signed in.
        return StandinReply::json(QVariantMap{
            {QStringLiteral("success"), accounts->social().areFriends(me, r.field(QStringLiteral("otherUserId")))}});
    });

    server.addRoute(QStringLiteral("deleteById"), [=](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return refused(signIn);
        const QString other = r.field(QStringLiteral("ufId"));
        // Tested before unfriend runs, so this friendship is never touched.
        if (other == SocialStore::Secretary)
            return refused(QStringLiteral("不能删除小秘书"));
        if (!accounts->social().unfriend(me, other, SocialStore::chinaTime()))
            return refused(QStringLiteral("你们还不是好友"));
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("message"), QStringLiteral("删除好友成功")}});
    });

    // The friends of the user a home page shows (the asker from the session, the user from
    // "userId"), with the fields of its friends tab.
    server.addRoute(QStringLiteral("viewFriendsMoreWithCache"), [=](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return refused(signIn);
        QVariantList list;
        // The whole list goes out in one reply, without paging.
        for (const QString &id : accounts->social().friendsOf(r.field(QStringLiteral("userId")))) {
            const std::optional<StandinAccount> a = accounts->account(id);
            if (!a)
                continue;
            list.append(QVariantMap{{QStringLiteral("userId"), a->userId},
                                    {QStringLiteral("name"), a->name},
                                    {QStringLiteral("sex"), a->sex},
                                    {QStringLiteral("headurl"), standinpictures::avatarAddress(a->headurl, a->userId, r.port)},
                                    {QStringLiteral("isVip"), a->isVip},
                                    {QStringLiteral("selfDescription"), a->selfDescription},
                                    {QStringLiteral("profession"), a->profession},
                                    {QStringLiteral("stockAge"), a->stockAge},
                                    {QStringLiteral("investmentStyle"), a->investmentStyle}});
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("fList"), list}});
    });

    // The user search: names or ids holding the keyword (letters in any case), ten a page by id;
    // the asker is no result of their own search, so "count" is the number of rows the client shows.
    server.addRoute(QStringLiteral("/qmx/"), QStringLiteral("accurate/find"), QStringLiteral("autoByPage"), [=](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return refused(signIn);
        const QString keyword = r.field(QStringLiteral("keyword"));
        QList<StandinAccount> matches;
        // Every string contains the empty string, so without this test a blank keyword would match
        // all other accounts.
        if (!keyword.isEmpty())
            for (const StandinAccount &a : accounts->accounts())
                if (a.userId != me && (a.name.contains(keyword, Qt::CaseInsensitive) || a.userId.contains(keyword)))
                    matches.append(a);
        // Ids are compared as numbers, which puts "9" before "10"; as text they would be reversed.
        // Each request rebuilds the matches, so pages fit together only through a repeatable
        // order.
        std::sort(matches.begin(), matches.end(), [](const StandinAccount &x, const StandinAccount &y) {
            return x.userId.toLongLong() < y.userId.toLongLong();
        });
        // A missing, non-numeric or negative page becomes page 1, as toLongLong gives 0 for text
        // it can't read.
        const qint64 page = qMax<qint64>(1, r.field(QStringLiteral("page")).toLongLong());
        QVariantList list;
        // With 25 matches, page 3 runs from index 20 to 24 and gives five rows; page 4 starts at
        // 30 and gives an empty list. "count" stays 25 on both.
        for (qint64 i = (page - 1) * kSocialPageSize; i < matches.size() && i < page * kSocialPageSize; ++i) {
            const StandinAccount &a = matches.at(i);
            const bool isFriend = accounts->social().areFriends(me, a.userId);
            // The birthday is filled in only when the account's purview is "3"; otherwise its key
            // stays with empty text. "friendStatus" is 3 for a friend and 0 for anyone else.
            list.append(QVariantMap{{QStringLiteral("userId"), a.userId},
                                    {QStringLiteral("name"), a.name},
                                    {QStringLiteral("headurl"), standinpictures::avatarAddress(a.headurl, a.userId, r.port)},
                                    {QStringLiteral("isVip"), a.isVip},
                                    {QStringLiteral("selfDescription"), a.selfDescription},
                                    {QStringLiteral("profession"), a.profession},
                                    {QStringLiteral("stockAge"), a.stockAge},
                                    {QStringLiteral("birthday"), a.purview == QLatin1String("3") ? a.birthday : QString()},
                                    {QStringLiteral("friendStatus"), isFriend ? 3 : 0}});
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("count"), matches.size()},
                                              {QStringLiteral("uList"), list}});
    });

    server.addRoute(QStringLiteral("delFrRecord"), [=](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return refused(signIn);
        // The record is picked by the other user's id, not by the "recordId" sent in the lists.
        // Unlike acceptFriend, no account is required, so a request from a vanished user still
        // reaches forget.
        if (!accounts->social().forget(me, r.field(QStringLiteral("ufId"))))
            return refused(QStringLiteral("没有这个好友请求"));
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("message"), QStringLiteral("忽略成功!")}});
    });
}
