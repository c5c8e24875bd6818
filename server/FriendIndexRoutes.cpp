#include "FriendIndexRoutes.h"

#include "AccountStore.h"
#include "SimulatedMarket.h"
#include "SocialStore.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <cmath>

namespace {

const QString kDemoUser = QStringLiteral("10001");

struct DemoFriend {
    const char *userId;
    const char *name;
    const char *sex;
    QStringList codes;
    // The profile: who may see the private rows, birthday, address, profession, stock age, style
    // and the signature.
    const char *purview = "3";
    const char *birthday = "";
    const char *address = "";
    const char *profession = "";
    qint64 stockAge = 0;
    const char *style = "";
    const char *selfDescription = "";
};

const QList<DemoFriend> &demoFriends()
{
    static const QList<DemoFriend> friends = {
        {"10003", "江南价投", "1", {QStringLiteral("sh600519"), QStringLiteral("sz000858"), QStringLiteral("sh601318")},
         "3", "1978-03-12", "杭州西湖区", "金融;投资;", 4, "3", "长期看好消费龙头，拿得住才赚得到。"},
        {"10004", "短线小鹿", "0", {QStringLiteral("sz300059"), QStringLiteral("sz002594"), QStringLiteral("sh600036"),
                                  QStringLiteral("sz000001")},
         "2", "1992-07-08", "深圳南山区", "IT;互联网;", 2, "1", "快进快出，止损第一。"},
        {"10005", "老周看盘", "1", {QStringLiteral("sh601398"), QStringLiteral("sh600028"), QStringLiteral("sh601088")},
         "1", "1965-11-02", "上海虹口区", "退休;", 4, "2", "看盘三十年，只说大实话。"},
        {"10006", "量化阿杰", "1", {QStringLiteral("sh510300"), QStringLiteral("sz159915"), QStringLiteral("sh600276")},
         "3", "1988-01-20", "北京海淀区", "软件工程师;", 3, "2", "用数据说话。"},
        {"10007", "新手小白", "0", {}, "2", "1999-05-05", "成都武侯区", "学生;", 1, "1", "刚入市，多多指教！"},
    };
    return friends;
}

} // namespace

namespace friend_index {

void addDemoFriends(AccountStore &store)
{
    for (const DemoFriend &f : demoFriends()) {
        if (store.account(QString::fromLatin1(f.userId)))
            continue;
        StandinAccount a;
        a.userId = QString::fromLatin1(f.userId);
        a.userAccount = QStringLiteral("1370013") + a.userId.right(4);
        a.name = QString::fromUtf8(f.name);
        a.sex = QString::fromLatin1(f.sex);
        a.isFirstLogin = 1;
        a.time = QStringLiteral("20150301093000");
        a.watchList = f.codes;
        a.purview = QString::fromLatin1(f.purview);
        a.birthday = QString::fromLatin1(f.birthday);
        a.address = QString::fromUtf8(f.address);
        a.profession = QString::fromUtf8(f.profession);
        a.stockAge = f.stockAge;
        a.investmentStyle = QString::fromLatin1(f.style);
        a.selfDescription = QString::fromUtf8(f.selfDescription);
        store.addAccount(a);
    }
    // The stranger whose request waits for the demo account, one of the community's posters (whose
    // profile the community fills in): an account of the store before anything names him.
    if (!store.account(WaitingRequester)) {
        StandinAccount a;
        a.userId = WaitingRequester;
        a.userAccount = QStringLiteral("1390000") + a.userId.right(4);
        a.name = QStringLiteral("稳健小赵");
        a.sex = QStringLiteral("1");
        a.isFirstLogin = 1;
        a.time = QStringLiteral("20150301093000");
        store.addAccount(a);
    }
    // The friendships and requests are laid down once: what users change later stays changed.
    SocialStore &social = store.social();
    if (social.isSeeded())
        return;
    for (const DemoFriend &f : demoFriends())
        social.befriend(kDemoUser, QString::fromLatin1(f.userId), SocialStore::chinaTime(40 * 86400), false);
    // The demo friends know some of each other, so their home pages list friends of their own.
    const char *const pairs[][2] = {{"10003", "10005"}, {"10003", "10006"}, {"10004", "10006"},
                                    {"10004", "10007"}, {"10005", "10006"}};
    for (const auto &pair : pairs)
        social.befriend(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]), SocialStore::chinaTime(60 * 86400),
                        false);
    // The one whose request waits knows two of the demo account's friends: the friends they have in
    // common when he is suggested to it.
    for (const char *known : {"10003", "10005"})
        social.befriend(WaitingRequester, QString::fromLatin1(known), SocialStore::chinaTime(20 * 86400), false);
    // The first friend came through a request the demo account accepted a month ago; one of the
    // community's posters, no friend yet, has asked it this morning and waits for an answer. Both
    // are the stand-in's own people: a seeded request never comes from an account someone signs in
    // as (the second demo account asks nobody until its user does).
    social.recordRequest(QStringLiteral("10003"), kDemoUser, QStringLiteral("快加我为好友一起交流股票吧！"),
                         SocialStore::chinaTime(40 * 86400));
    social.accept(kDemoUser, QStringLiteral("10003"), SocialStore::chinaTime(40 * 86400 - 600));
    social.recordRequest(kDemoUser, AcceptedRequestFriend, QStringLiteral("你好，我们加个好友吧"), SocialStore::chinaTime(40 * 86400 - 1800));
    social.accept(AcceptedRequestFriend, kDemoUser, SocialStore::chinaTime(40 * 86400 - 2400));
    social.recordRequest(WaitingRequester, kDemoUser, QStringLiteral("刚开户的新手，想跟您学学价值投资，加个好友吧！"),
                         SocialStore::chinaTime(2 * 3600));
    social.markSeeded();
}

QStringList friendsOf(const AccountStore &store, const QString &userId)
{
    // The secretary is nobody's index: it keeps no watch list.
    QStringList ids = store.social().friendsOf(userId);
    ids.removeIf([&](const QString &id) { return !store.account(id); });
    return ids;
}

QStringList ownPeopleAmongFriends(const AccountStore &store, const QString &userId)
{
    QStringList ids = friendsOf(store, userId);
    ids.removeIf([&](const QString &id) { return store.signsIn(id); });
    return ids;
}

bool isFirstDemoAccount(const AccountStore &store, const QString &userId)
{
    const std::optional<StandinAccount> demo = store.accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
    return demo && !userId.isEmpty() && demo->userId == userId;
}

QVariantMap indexObject(const SimulatedMarket &market, const QString &userId, const QString &name,
                        const QStringList &codes)
{
    double sum = 0;
    int n = 0;
    for (const QString &code : codes) {
        const std::optional<SimulatedMarket::Quote> q = market.quote(code);
        if (!q || q->previousClose <= 0)
            continue;
        sum += q->last / q->previousClose;
        ++n;
    }
    const double index = n > 0 ? 1000.0 * sum / n : 0.0;
    return {{QStringLiteral("fdms"), codes.join(QLatin1Char(','))},
            {QStringLiteral("name"), name},
            {QStringLiteral("userId"), userId},
            {QStringLiteral("msYesIndex"), 1000},
            {QStringLiteral("msIndex"), std::round(index * 100.0) / 100.0},
            {QStringLiteral("msRate"), n > 0 ? QString::asprintf("%.2f", (index - 1000.0) / 10.0) : QStringLiteral("-100")}};
}

} // namespace friend_index

void installFriendIndexRoutes(StandinServer &server, std::shared_ptr<AccountStore> store,
                              std::shared_ptr<const SimulatedMarket> market)
{
    server.addRoute(QStringLiteral("findMyFrStockIndex"), [store, market](const StandinRequest &r) {
        // The list is the session user's own: the operation's field names nobody else.
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("errmsg"), QStringLiteral("请先登录")}});
        QVariantList list;
        QStringList everyone;
        const QStringList friends = friend_index::friendsOf(*store, me);
        for (const QString &id : friends)
            everyone += store->account(id)->watchList;
        everyone.removeDuplicates();
        // The server's own two entries come first; the client leaves them out.
        const std::optional<StandinAccount> own = store->account(me);
        list.append(friend_index::indexObject(*market, QStringLiteral("0"), QStringLiteral("我的自选"),
                                              own ? own->watchList : QStringList()));
        list.append(friend_index::indexObject(*market, QStringLiteral("1"), QStringLiteral("好友合计"), everyone));
        for (const QString &id : friends) {
            const StandinAccount a = *store->account(id);
            list.append(friend_index::indexObject(*market, a.userId, a.name, a.watchList));
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("list"), list}});
    });
    server.addRoute(QStringLiteral("getMyStockIndex"), [store, market](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("errmsg"), QStringLiteral("请先登录")}});
        // A watch list is shown to its owner and to the owner's friends only.
        QVariantMap reply{{QStringLiteral("success"), true}};
        const QString id = r.field(QStringLiteral("getMyStockIndex"));
        const bool mayRead = id == r.sessionUserId || friend_index::friendsOf(*store, r.sessionUserId).contains(id);
        if (const std::optional<StandinAccount> a = mayRead ? store->account(id) : std::nullopt)
            reply[QStringLiteral("domain")] = friend_index::indexObject(*market, a->userId, a->name, a->watchList);
        return StandinReply::json(reply);
    });
}
