/*
 * Derives a user's recent messages from hashes of his id, so they need no storage and come out
 * alike on each request of a day. The route splits its one field into user id and cursor, has
 * messagesOf() build the full list up to the present moment, and lets pageOf() cut the page from
 * it. pageOf() depends on the newest-first order that messagesOf() leaves. The account store
 * supplies name, avatar and watch list, and the market, which may be null, only turns stock codes
 * into names.
 */
#include "UserActivityRoutes.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "SimulatedMarket.h"
#include "StandinCommon.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "market/StockListing.h"

#include <QCryptographicHash>
#include <QTimeZone>

namespace {

const char *const kNotes[] = {
    "今天大盘缩量震荡，耐心持股，不追高。",
    "银行股估值修复的行情也许才刚开始。",
    "仓位控制在五成，进可攻、退可守。",
    "白酒龙头回调到位了吗？大家怎么看",
    "量能不足，短线以观望为主。",
    "年报季来了，重点看现金流和分红。",
    "止损不是认输，是为了下一次机会。",
    "券商板块异动，留意成交量能否持续放大。",
};

const char *const kNews[] = {
    "央行开展逆回购操作 维护流动性合理充裕",
    "多家券商上调全年A股盈利预测",
    "新能源汽车月销量同比增长超三成",
    "沪深两市成交额连续五日突破万亿",
    "上市公司年报披露进入高峰期",
};

const QStringList &activityFallbackCodes()
{
    static const QStringList codes = {QStringLiteral("sh600000"), QStringLiteral("sz000001"), QStringLiteral("sh601318")};
    return codes;
}

// A number that depends only on the user and the slot.
quint32 activitySeedOf(const QString &userId, int slot)
{
    // The "#" keeps pairs apart: without it user "1" with slot 12 and user "11" with slot 2 would
    // both hash "112".
    const QByteArray digest = QCryptographicHash::hash((userId + QLatin1Char('#') + QString::number(slot)).toUtf8(),
                                                       QCryptographicHash::Md5);
    // The first four bytes, highest first. The cast to quint8 comes before the widening because a
    // plain char may be signed, and a negative one would fill the upper bits with ones.
    return quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16 | quint32(quint8(digest[2])) << 8
           | quint32(quint8(digest[3]));
}

} // namespace

namespace user_activity {

QVariantList messagesOf(const AccountStore &accounts, const SimulatedMarket *market, const QString &userId,
                        quint16 port, const QDateTime &chinaNow)
{
    QVariantList list;
    const std::optional<StandinAccount> a = accounts.account(userId);
    if (!a)
        return list;
    // Made up for the stand-in's own people, and for the first demo account's own history; an
    // account someone signs in as has done nothing the stand-in would make up for it.
    if (accounts.signsIn(userId) && !friend_index::isFirstDemoAccount(accounts, userId))
        return list;
    // The fallback also keeps the list from being empty, which the remainder by its size further
    // down needs.
    const QStringList codes = a->watchList.isEmpty() ? activityFallbackCodes() : a->watchList;
    const QString avatar = standinpictures::avatarAddress(a->headurl, a->userId, port);
    const QDate today = chinaNow.date();
    // Days are counted back from today and the seeds use that count, not the date, so a user's
    // pattern moves along with the calendar.
    for (int day = 0; day < Days; ++day) {
        // One or two messages a day, some days none.
        const quint32 daySeed = activitySeedOf(userId, day);
        // A seed divisible by 4 gives a day without messages; otherwise bit 4 decides between one
        // and two. Seed 8 gives none, 5 gives one, and 22 gives two, as 22 % 4 is 2 and 22 >> 4 is
        // 1.
        const int count = int(daySeed % 4) == 0 ? 0 : 1 + int((daySeed >> 4) % 2);
        for (int i = 0; i < count; ++i) {
            // With at most two messages a day, the slots of different messages never meet: day 0
            // uses 1 and 2, day 1 uses 11 and 12.
            const quint32 s = activitySeedOf(userId, day * 10 + i + 1);
            // Different bits feed hour, minute and second, and the hour stays within 8 to 21, so
            // the time is valid for any seed.
            const QTime time(8 + int(s % 14), int((s >> 8) % 60), int((s >> 16) % 60));
            const QDateTime at(today.addDays(-day), time, chinaNow.timeZone());
            // Today's messages appear only once their time has passed, so the list can grow during
            // the day.
            if (at >= chinaNow)
                continue;
            QVariantMap m{{QStringLiteral("msgId"), QStringLiteral("dy%1_%2_%3").arg(userId).arg(day).arg(i)},
                          {QStringLiteral("userId"), userId},
                          {QStringLiteral("fromUid"), userId},
                          {QStringLiteral("msgTime"), at.toString(QStringLiteral("yyyyMMddHHmmss"))},
                          {QStringLiteral("headOrLogo"), avatar},
                          {QStringLiteral("isVip"), a->isVip},
                          {QStringLiteral("msgLevel"), 0}};
            // The top byte picks the kind, while the text or stock comes from the bits above the
            // lowest four.
            switch ((s >> 24) % 3) {
            case 0: {
                m.insert(QStringLiteral("tpType"), 1);
                m.insert(QStringLiteral("msgType"), QStringLiteral("ms"));
                m.insert(QStringLiteral("title"), QStringLiteral("%1 发表了心得").arg(a->name));
                m.insert(QStringLiteral("content"), QString::fromUtf8(kNotes[(s >> 4) % std::size(kNotes)]));
                m.insert(QStringLiteral("params"), QString());
                break;
            }
            case 1: {
                const QString code = codes.at(int((s >> 4) % codes.size()));
                const StockListingEntry *e = market ? market->entry(code) : nullptr;
                // Without a market or an entry for the code, the code stands in for the name, as
                // in "sh600000(SH600000)".
                const QString name = e ? e->jc : code;
                m.insert(QStringLiteral("tpType"), 3);
                m.insert(QStringLiteral("msgType"), QStringLiteral("ss"));
                m.insert(QStringLiteral("title"), QStringLiteral("%1 查询了股票").arg(a->name));
                m.insert(QStringLiteral("content"), QStringLiteral("%1(%2)").arg(name, code.toUpper()));
                m.insert(QStringLiteral("params"), compactJson({{QStringLiteral("fullcode"), code}}));
                break;
            }
            default: {
                const QString title = QString::fromUtf8(kNews[(s >> 4) % std::size(kNews)]);
                m.insert(QStringLiteral("tpType"), 4);
                m.insert(QStringLiteral("msgType"), QStringLiteral("newsd"));
                m.insert(QStringLiteral("title"), QStringLiteral("%1 分享了资讯").arg(a->name));
                m.insert(QStringLiteral("content"), title);
                m.insert(QStringLiteral("params"), compactJson({{QStringLiteral("title"), title}}));
                break;
            }
            }
            list.append(m);
        }
    }
    // Two messages of one day are generated in no order of time, so the list has to be sorted. The
    // times are fixed-width digit texts, so comparing them as text orders them by time.
    std::stable_sort(list.begin(), list.end(), [](const QVariant &x, const QVariant &y) {
        return x.toMap().value(QStringLiteral("msgTime")).toString() > y.toMap().value(QStringLiteral("msgTime")).toString();
    });
    return list;
}

QVariantList pageOf(const QVariantList &messages, const QString &cursor)
{
    QVariantList page;
    for (const QVariant &m : messages) {
        if (page.size() >= PageSize)
            break;
        // Strictly older, so the last message of one page is not repeated on the next. The first
        // page needs a cursor above every time, such as all nines; an empty one matches nothing,
        // since no text sorts before it.
        if (m.toMap().value(QStringLiteral("msgTime")).toString() < cursor)
            page.append(m);
    }
    return page;
}

} // namespace user_activity

void installUserActivityRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                               std::shared_ptr<const SimulatedMarket> market)
{
    // The copies of both shared pointers keep the store and the market alive for as long as the
    // route exists.
    server.addRoute(QStringLiteral("getMsgDynamicByUserId"), [=](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), QStringLiteral("请先登录")}});
        const QString field = r.field(QStringLiteral("getMsgDynamicByUserId"));
        // The field reads "userId~cursor": "42~20240105093000" asks for messages of user 42 before
        // 09:30 on that day. The user comes from this field, not from the session.
        const QString userId = field.section(QLatin1Char('~'), 0, 0);
        const QString cursor = field.section(QLatin1Char('~'), 1);
        // Read once, so that today's date and the cut-off for later messages come from the same
        // moment.
        const QDateTime now = ChinaTime::now();
        const QVariantList all = user_activity::messagesOf(*accounts, market.get(), userId, r.port, now);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("msgDyList"), user_activity::pageOf(all, cursor)}});
    });
}
