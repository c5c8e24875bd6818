/*
 * Simulates a rumour board: it makes up market rumours, votes and comments, takes users' own
 * posts, and answers the app's requests about them. A request enters through answer(), which locks
 * the mutex, lets answerLocked() seed what is missing and do the work, and saves if m_changed was
 * set. The list of rumours runs from oldest to newest, and the lists shown are read from its end.
 * The private helpers expect the mutex to be held already, and pointers into the list last only
 * until it is changed or sorted.
 */
#include "GrapevineStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "SimulatedMarket.h"
#include "StandinCommon.h"
#include "StandinMix.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>

#include <algorithm>
#include <utility>

namespace {

// Market posters who are no account of the store.
struct GrapevinePoster {
    const char *id;
    const char *name;
};
// The ids must stay distinct: seedComments() moves one entry on to get away from the rumour's own
// poster.
const GrapevinePoster kGrapevinePosters[] = {{"20201", "江南价投"}, {"20202", "短线小鹿"}, {"20203", "老巷口的茶"}, {"20204", "复利慢慢来"},
                           {"20205", "北向观察员"}, {"20206", "龙头战法"}, {"20207", "低吸高抛"}, {"20208", "价值洼地"}};

// "%1" is the stock's short name.
const char *const kMarketTexts[] = {
    "听说%1下周有重组消息公布，几个游资已经在悄悄吸筹了。",
    "%1的大客户订单据说翻倍，三季报可能超预期[偷笑]",
    "朋友在%1上班，说年底要分红送股，仅供参考。",
    "%1被北向资金连续加仓，有人说是提前知道了政策利好。",
    "传言%1要收购同行业一家公司，停牌概率不小。",
    "%1的大股东可能减持，先避一避。",
    "有消息说%1新产品拿到了认证，下个月量产[good]",
    "%1所在板块要出扶持政策，龙头会先动。",
    "听券商的朋友说%1的调研纪要很乐观，浦发银行也在名单里。",
    "%1的高管最近频繁增持，是不是有什么好事？",
    "据说%1被纳入指数成分股，下周调整生效。",
    "%1的项目中标了，公告可能明天出[微笑]",
};
const char *const kFriendTexts[] = {
    "%1这两天量能放大，你怎么看？私下给你说一声。",
    "刚听说%1有大单在买，别外传哈[嘘]",
    "%1好像有新的合作方，周末再细聊。",
};

// The believable share of a rumour's votes, in thousandths (0 without votes).
quint64 believableShare(const GrapevineStandin::Rumour &r)
{
    // Integer thousandths: 3 believing and 1 doubting vote give 3000 / 4 = 750. The test keeps a
    // rumour without votes from dividing by zero.
    const quint64 votes = r.trueNum + r.falseNum;
    return votes ? r.trueNum * 1000 / votes : 0;
}

} // namespace

GrapevineStandin::GrapevineStandin(std::shared_ptr<SimulatedMarket> market, std::shared_ptr<AccountStore> accounts,
                                   const QString &filePath)
    : m_market(std::move(market)), m_accounts(std::move(accounts)), m_kept(filePath)
{
    // Kept state is read before any request can come in, so load() needs no lock.
    load();
}

namespace {

QJsonArray textArray(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

QStringList textList(const QJsonValue &value)
{
    QStringList list;
    // Anything but an array gives an empty list, so a missing key reads as no receivers or no
    // seeded users.
    for (const QJsonValue &v : value.toArray())
        list.append(v.toString());
    return list;
}

QString timeText(const QDateTime &time)
{
    // This format has whole seconds only, so a time read back has lost its milliseconds.
    return time.toString(Qt::ISODate);
}

QDateTime timeOf(const QJsonValue &value)
{
    return ChinaTime::toChina(QDateTime::fromString(value.toString(), Qt::ISODate));
}

} // namespace

void GrapevineStandin::load()
{
    const QJsonObject root = m_kept.load();
    // Without the seeded flag nothing of the document is used, and m_seeded isn't set here, which
    // leaves the seeding to seed().
    if (!root.value(QStringLiteral("seeded")).toBool())
        return;
    for (const QJsonValue &v : root.value(QStringLiteral("rumours")).toArray()) {
        const QJsonObject o = v.toObject();
        Rumour r;
        r.gvId = o.value(QStringLiteral("gvId")).toString();
        r.userId = o.value(QStringLiteral("userId")).toString();
        r.stock = o.value(QStringLiteral("stock")).toString();
        r.fullcode = o.value(QStringLiteral("fullcode")).toString();
        r.content = o.value(QStringLiteral("content")).toString();
        r.time = timeOf(o.value(QStringLiteral("time")));
        r.isNamed = o.value(QStringLiteral("isNamed")).toBool();
        r.inMarket = o.value(QStringLiteral("inMarket")).toBool();
        r.anonymousInMarket = o.value(QStringLiteral("anonymousInMarket")).toBool();
        r.commentsSeeded = o.value(QStringLiteral("commentsSeeded")).toBool();
        r.receivers = textList(o.value(QStringLiteral("receivers")));
        // Negative counts become 0 before the cast; -1 would otherwise turn into a huge unsigned
        // number and upset the rankings.
        r.trueNum = quint64(std::max<qint64>(o.value(QStringLiteral("trueNum")).toInteger(), 0));
        r.falseNum = quint64(std::max<qint64>(o.value(QStringLiteral("falseNum")).toInteger(), 0));
        r.tcount = quint64(std::max<qint64>(o.value(QStringLiteral("tcount")).toInteger(), 0));
        const QJsonObject votes = o.value(QStringLiteral("votes")).toObject();
        for (auto it = votes.begin(); it != votes.end(); ++it)
            r.votes.insert(it.key(), it.value().toInt());
        for (const QJsonValue &cv : o.value(QStringLiteral("comments")).toArray()) {
            const QJsonObject c = cv.toObject();
            // A comment without a stored vote gets 2, the value used throughout for "has not
            // voted" (1 believes, 0 does not).
            r.comments.append(Comment{c.value(QStringLiteral("cId")).toString(), c.value(QStringLiteral("userId")).toString(),
                                      c.value(QStringLiteral("cuserId")).toString(), c.value(QStringLiteral("content")).toString(),
                                      timeOf(c.value(QStringLiteral("time"))), c.value(QStringLiteral("isTrue")).toInt(2)});
        }
        // An entry without an id could not be asked for by a client, and one without a valid time
        // would have no place in the time windows, so both are dropped.
        if (r.gvId.isEmpty() || !r.time.isValid())
            continue;
        m_rumours.append(r);
    }
    for (const QJsonValue &v : root.value(QStringLiteral("questions")).toArray()) {
        const QJsonObject o = v.toObject();
        m_questions.append(Question{o.value(QStringLiteral("userId")).toString(), o.value(QStringLiteral("content")).toString(),
                                    textList(o.value(QStringLiteral("receivers"))), timeOf(o.value(QStringLiteral("time")))});
    }
    for (const QString &u : textList(root.value(QStringLiteral("seededUsers"))))
        m_seededUsers.insert(u);
    // The counters only move up. Taking a smaller stored value would hand out ids that are already
    // in use.
    m_nextId = std::max<qint64>(m_nextId, root.value(QStringLiteral("nextId")).toInteger());
    m_nextCommentId = std::max<qint64>(m_nextCommentId, root.value(QStringLiteral("nextCommentId")).toInteger());
    m_seeded = true;
}

// The callers hold m_mutex and clear m_changed themselves; being const, this method leaves the
// flag alone.
void GrapevineStandin::save() const
{
    // Building the whole document is wasted work when nothing is kept.
    if (!m_kept.isKept())
        return;
    QJsonArray rumours;
    for (const Rumour &r : m_rumours) {
        QJsonObject votes;
        for (auto it = r.votes.cbegin(); it != r.votes.cend(); ++it)
            votes.insert(it.key(), it.value());
        QJsonArray comments;
        for (const Comment &c : r.comments)
            comments.append(QJsonObject{{QStringLiteral("cId"), c.cId}, {QStringLiteral("userId"), c.userId},
                                        {QStringLiteral("cuserId"), c.cuserId}, {QStringLiteral("content"), c.content},
                                        {QStringLiteral("time"), timeText(c.time)}, {QStringLiteral("isTrue"), c.isTrue}});
        // Counts are written as signed 64-bit numbers, the integer type JSON values take here;
        // load() reads them back the same way.
        rumours.append(QJsonObject{{QStringLiteral("gvId"), r.gvId},
                                   {QStringLiteral("userId"), r.userId},
                                   {QStringLiteral("stock"), r.stock},
                                   {QStringLiteral("fullcode"), r.fullcode},
                                   {QStringLiteral("content"), r.content},
                                   {QStringLiteral("time"), timeText(r.time)},
                                   {QStringLiteral("isNamed"), r.isNamed},
                                   {QStringLiteral("inMarket"), r.inMarket},
                                   {QStringLiteral("anonymousInMarket"), r.anonymousInMarket},
                                   {QStringLiteral("commentsSeeded"), r.commentsSeeded},
                                   {QStringLiteral("receivers"), textArray(r.receivers)},
                                   {QStringLiteral("trueNum"), qint64(r.trueNum)},
                                   {QStringLiteral("falseNum"), qint64(r.falseNum)},
                                   {QStringLiteral("tcount"), qint64(r.tcount)},
                                   {QStringLiteral("votes"), votes},
                                   {QStringLiteral("comments"), comments}});
    }
    QJsonArray questions;
    for (const Question &q : m_questions)
        questions.append(QJsonObject{{QStringLiteral("userId"), q.userId}, {QStringLiteral("content"), q.content},
                                     {QStringLiteral("receivers"), textArray(q.receivers)},
                                     {QStringLiteral("time"), timeText(q.time)}});
    // A set has no fixed order, so the ids are sorted to give the same document for the same
    // state.
    QStringList seededUsers(m_seededUsers.begin(), m_seededUsers.end());
    seededUsers.sort();
    m_kept.save(QJsonObject{{QStringLiteral("seeded"), m_seeded},
                            {QStringLiteral("rumours"), rumours},
                            {QStringLiteral("questions"), questions},
                            {QStringLiteral("seededUsers"), textArray(seededUsers)},
                            {QStringLiteral("nextId"), m_nextId},
                            {QStringLiteral("nextCommentId"), m_nextCommentId}});
}

void GrapevineStandin::seed()
{
    if (m_seeded)
        return;
    // Set before the stocks are looked at, so a listing without any "gp" entry also counts as
    // seeded and is not tried again.
    m_seeded = true;
    m_changed = true;
    QList<StockListingEntry> stocks;
    for (const StockListingEntry &e : m_market->listing()) {
        if (e.type == QLatin1String("gp"))
            stocks.append(e);
    }
    if (stocks.isEmpty())
        return;
    const QDateTime now = m_market->chinaNow();
    const int posters = int(std::size(kGrapevinePosters));
    for (int k = 0; k < kMarketCount; ++k) {
        // The choices below are cut from different bits of this one number, which depends only on
        // k. The same listing therefore gives the same posters, texts and counts in each new
        // seeding; only the times follow the clock.
        const quint32 h = standinMix(quint32(k), 41u);
        Rumour r;
        const StockListingEntry &s = stocks.at(int(standinMix(quint32(k), 7u) % quint32(stocks.size())));
        r.stock = s.jc;
        r.fullcode = s.fdm;
        r.userId = QString::fromLatin1(kGrapevinePosters[h % posters].id);
        r.content = QString::fromUtf8(kMarketTexts[(h >> 4) % std::size(kMarketTexts)]).arg(s.jc);
        // Spread over 30 days, the oldest first; a few within the last day.
        const qint64 back = k >= kMarketCount - 8 ? qint64(kMarketCount - k) * 1700 : qint64(kMarketCount - k) * 30 * 86400 / kMarketCount;
        // The last eight lie 13600 down to 1700 seconds back. The extra 0 to 899 seconds is less
        // than their step of 1700, so it makes the times look uneven without changing the order of
        // these eight.
        r.time = now.addSecs(-back - qint64(h % 900));
        r.isNamed = h % 3 == 0;
        r.inMarket = true;
        // Counts of every size: none, a few, hundreds, thousands.
        static const quint64 scales[] = {0, 3, 12, 60, 300, 2400};
        const quint64 scale = scales[(h >> 8) % 6];
        // With a scale of 300 the believing votes fall in 100 to 399 and the others in 0 to 299,
        // so belief tends to lead. A scale of 0 has to be caught first, as a remainder by zero is
        // undefined.
        r.trueNum = scale ? (h >> 12) % scale + scale / 3 : 0;
        r.falseNum = scale ? (h >> 16) % scale : 0;
        // Drawn from its own scale, so a rumour with few votes may still have been passed on
        // often. The zero scale is again tested before the remainder.
        r.tcount = scales[(h >> 20) % 6] ? (h >> 22) % scales[(h >> 20) % 6] : 0;
        r.gvId = QString::number(m_nextId++);
        m_rumours.append(r);
    }
}

// Runs its work once per user id. The id is marked first, so a user who gets no history is not
// looked at again, even after a restart when state is kept.
void GrapevineStandin::seedUser(const QString &userId)
{
    if (userId.isEmpty() || m_seededUsers.contains(userId) || !m_accounts)
        return;
    m_seededUsers.insert(userId);
    m_changed = true;
    // The market rumours must exist first, since the user's own ones borrow their stocks from
    // them.
    seed();
    // Only the stand-in's own people pass rumours on by themselves, and only the first demo account
    // has a history of its own: an account someone signs in as says nothing it did not post, and
    // a new one starts with nothing.
    if (!friend_index::isFirstDemoAccount(*m_accounts, userId))
        return;
    const QStringList friends = friend_index::ownPeopleAmongFriends(*m_accounts, userId);
    if (friends.isEmpty() || m_rumours.isEmpty())
        return;
    const QDateTime now = m_market->chinaNow();
    // An id that is not a number gives 0 here, which still works as a mixing value.
    const quint32 u = quint32(userId.toLongLong());
    const auto make = [&](int k, const QString &from, QStringList to, bool market) {
        // Only the stock is borrowed from the model. It is a reference into m_rumours, so it must
        // be read before the append below, which may move the elements. As the list grows with
        // each call, the order of the calls also affects which model is picked.
        const Rumour &model = m_rumours.at(int(standinMix(u, quint32(k)) % quint32(m_rumours.size())));
        Rumour r;
        r.stock = model.stock;
        r.fullcode = model.fullcode;
        r.userId = from;
        r.receivers = std::move(to);
        r.inMarket = market;
        r.content = market ? QString::fromUtf8(kMarketTexts[k % std::size(kMarketTexts)]).arg(r.stock)
                           : QString::fromUtf8(kFriendTexts[k % std::size(kFriendTexts)]).arg(r.stock);
        // Somewhere in the last ten days: the remainder runs from 0 to 863999 seconds.
        r.time = now.addSecs(-qint64(standinMix(u, quint32(k) + 100) % (10 * 86400)));
        r.trueNum = market ? k % 7 : k % 3;
        r.falseNum = k % 2;
        r.tcount = k % 4;
        r.gvId = QString::number(m_nextId++);
        m_rumours.append(r);
    };
    int k = 0;
    // Up to five friends each send this user one rumour; k numbers them on so that each gets its
    // own text, time and counts.
    for (const QString &f : friends.mid(0, 5)) {
        make(k, f, {userId}, false);
        ++k;
    }
    // The user's own history covers the cases of the personal lists: two sent to friends only, one
    // to the market only and one to both. mid() just gives fewer ids when there are fewer friends.
    make(k++, userId, friends.mid(0, 2), false);
    make(k++, userId, friends.mid(1, 3), false);
    make(k++, userId, {}, true);
    make(k++, userId, friends.mid(0, 1), true);
    // The new rumours were appended with times scattered over ten days, while the lists take
    // position for age. Sorting moves the elements, so this has to happen before a request takes
    // pointers into the list.
    std::sort(m_rumours.begin(), m_rumours.end(), [](const Rumour &a, const Rumour &b) { return a.time < b.time; });
}

// The account's name comes first, then the made-up posters. An account with an empty name falls
// through, and an unknown id gets a general name with the id in it, so the result is not empty.
QString GrapevineStandin::nameOf(const QString &userId) const
{
    if (m_accounts) {
        if (const std::optional<StandinAccount> a = m_accounts->account(userId); a && !a->name.isEmpty())
            return a->name;
    }
    for (const GrapevinePoster &p : kGrapevinePosters) {
        if (userId == QLatin1String(p.id))
            return QString::fromUtf8(p.name);
    }
    return QStringLiteral("股友%1").arg(userId);
}

QVariantMap GrapevineStandin::element(const Rumour &r, const QString &asker, quint16 port, bool marketView) const
{
    // In this code a true isNamed hides the poster everywhere, while anonymousInMarket hides it
    // only in market views. Posters still see themselves in both cases.
    const bool hidden = (r.isNamed || (marketView && r.anonymousInMarket)) && r.userId != asker;
    QString headurl;
    const QString name = nameOf(r.userId);
    if (!hidden) {
        std::optional<StandinAccount> a;
        if (m_accounts)
            a = m_accounts->account(r.userId);
        // Filled only for a visible poster; otherwise the address stays empty, since the picture
        // would give away who wrote the rumour.
        headurl = standinpictures::avatarAddress(a ? a->headurl : QString(), r.userId, port, name);
    }
    // isTrue holds the asker's own vote: 1, 0, or 2 for none. It says nothing about the rumour
    // itself.
    return {{QStringLiteral("gvId"), r.gvId},
            {QStringLiteral("userId"), hidden ? QStringLiteral("0") : r.userId},
            {QStringLiteral("userName"), hidden ? QStringLiteral("匿名") : name},
            {QStringLiteral("headurl"), headurl},
            {QStringLiteral("content"), r.content},
            {QStringLiteral("stock"), r.stock},
            {QStringLiteral("time"), r.time.toString(ChinaTime::stampFormat())},
            {QStringLiteral("isNamed"), r.isNamed ? 1 : 0},
            {QStringLiteral("isTrue"), r.votes.value(asker, 2)},
            {QStringLiteral("trueNum"), r.trueNum},
            {QStringLiteral("falseNum"), r.falseNum},
            {QStringLiteral("tcount"), r.tcount}};
}

QVariantMap GrapevineStandin::page(const QList<const Rumour *> &chosen, int page, const QString &asker, quint16 port,
                                   bool marketView) const
{
    QVariantList list;
    // Pages count from 1, and a missing or unreadable page number arrives as 0 and means the first
    // page. A page past the end gives an empty list and still reports success.
    const qsizetype from = qsizetype(std::max(page, 1) - 1) * kPageSize;
    for (qsizetype i = from; i < chosen.size() && i < from + kPageSize; ++i)
        list.append(element(*chosen.at(i), asker, port, marketView));
    return {{QStringLiteral("success"), true}, {QStringLiteral("gvList"), list}};
}

// The pointer goes straight into m_rumours so that callers can change the rumour in place. It must
// not be used after an append, removal or sort.
GrapevineStandin::Rumour *GrapevineStandin::find(const QString &gvId)
{
    for (Rumour &r : m_rumours) {
        if (r.gvId == gvId)
            return &r;
    }
    return nullptr;
}

QString GrapevineStandin::addRumour(Rumour rumour)
{
    QMutexLocker lock(&m_mutex);
    seed();
    // The id is always given here, whatever the caller filled in, to keep it unique.
    rumour.gvId = QString::number(m_nextId++);
    if (!rumour.time.isValid())
        rumour.time = m_market->chinaNow();
    // Added at the end whatever its time, so the lists show it as the newest until the next sort.
    m_rumours.append(rumour);
    // This save also covers what seed() may have just made, hence the cleared flag after it.
    save();
    m_changed = false;
    return rumour.gvId;
}

GrapevineStandin::Rumour GrapevineStandin::rumour(const QString &gvId)
{
    QMutexLocker lock(&m_mutex);
    const Rumour *r = find(gvId);
    // Returns a copy, as a pointer into the list would not be protected once the lock is gone. An
    // unknown id gives an empty Rumour, recognisable by its empty gvId.
    return r ? *r : Rumour{};
}

QStringList GrapevineStandin::marketStocks()
{
    QMutexLocker lock(&m_mutex);
    seed();
    // exchange() reads and clears the flag in one step, so the list is saved only when seed() made
    // it just now.
    if (std::exchange(m_changed, false))
        save();
    QStringList names;
    // One name per market rumour, so a stock with three rumours appears three times.
    for (const Rumour &r : m_rumours) {
        if (r.inMarket)
            names.append(r.stock);
    }
    return names;
}

QVariantMap GrapevineStandin::answer(const QString &operation, const StandinRequest &request)
{
    QMutexLocker lock(&m_mutex);
    // The work is split off so that its many returns all come back here for the one save, still
    // under the lock.
    const QVariantMap reply = answerLocked(operation, request);
    // What the answer changed (the seed made, a vote, a comment ...) is kept at once.
    if (std::exchange(m_changed, false))
        save();
    return reply;
}

QVariantMap GrapevineStandin::answerLocked(const QString &operation, const StandinRequest &request)
{
    seed();
    const QString user = request.sessionUserId;
    // Both seedings come before any pointer into m_rumours is taken, since they append and sort.
    // Without a session user this one returns at once.
    seedUser(user);
    const int pageNo = request.field(QStringLiteral("page")).toInt();
    const QDateTime now = m_market->chinaNow();
    if (operation == QLatin1String("findGrapeVineByType")) {
        const int type = request.field(QStringLiteral("type")).toInt();
        QList<const Rumour *> chosen;
        // Types 5 to 11 are market lists. 5 has no time limit; 6, 7, 8 and again 9, 10, 11 look
        // back 1, 7 and 30 days. For type 10, (10 - 6) % 3 + 1 = 2 picks 7 days.
        if (type >= 5 && type <= 11) {
            static const int windowDays[] = {0, 1, 7, 30};
            const int window = type == 5 ? 0 : windowDays[(type - 6) % 3 + 1];
            for (const Rumour &r : m_rumours) {
                if (r.inMarket && (window == 0 || r.time >= now.addDays(-window)))
                    chosen.append(&r);
            }
            // Newest first; the rankings keep that order among equals.
            std::reverse(chosen.begin(), chosen.end());
            // 6 to 8 rank by how often a rumour was passed on, 9 to 11 by its believable share; 5
            // stays in plain time order. The sort must be stable, or the newest-first order among
            // equals would be lost.
            if (type >= 6 && type <= 8)
                std::stable_sort(chosen.begin(), chosen.end(), [](const Rumour *a, const Rumour *b) { return a->tcount > b->tcount; });
            else if (type >= 9)
                std::stable_sort(chosen.begin(), chosen.end(), [](const Rumour *a, const Rumour *b) {
                    return believableShare(*a) > believableShare(*b);
                });
        } else if (type >= 1 && type <= 4) {
            if (user.isEmpty())
                return refusalMsg(QStringLiteral("请先登录"));
            for (auto it = m_rumours.crbegin(); it != m_rumours.crend(); ++it) {
                const Rumour &r = *it;
                const bool sent = r.userId == user;
                const bool received = r.receivers.contains(user);
                // 1 is everything sent or received, 2 received, 3 sent to friends, 4 sent to the
                // market. A rumour sent to both appears under 3 and under 4.
                const bool take = (type == 1 && (sent || received)) || (type == 2 && received)
                                  || (type == 3 && sent && !r.receivers.isEmpty()) || (type == 4 && sent && r.inMarket);
                if (take)
                    chosen.append(&r);
            }
        } else {
            return refusalMsg(QStringLiteral("类型错误"));
        }
        // Only the market lists are market views, so a friend's own list still names a poster who
        // is anonymous in the market alone.
        return page(chosen, pageNo, user, request.port, type >= 5);
    }
    if (operation == QLatin1String("findByStock")) {
        const QString stock = request.field(QStringLiteral("stock")).trimmed();
        QList<const Rumour *> chosen;
        for (auto it = m_rumours.crbegin(); it != m_rumours.crend(); ++it) {
            // The name must match exactly. An empty one finds nothing, although a rumour may
            // itself have been posted without a stock.
            if (it->inMarket && !stock.isEmpty() && it->stock == stock)
                chosen.append(&*it);
        }
        return page(chosen, pageNo, user, request.port, true);
    }
    // Reading the market lists needs no sign-in; everything from here on does, because it acts for
    // the user or depends on who asks.
    if (user.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    if (operation == QLatin1String("addGrapeVine") || operation == QLatin1String("addGrapeVineByfrd"))
        return compose(operation, request, user);
    // Handled before the gvId lookup because a comment is found by its own id across all rumours;
    // this request needs no gvId.
    if (operation == QLatin1String("deleteCommentByCId")) {
        const QString cId = request.field(QStringLiteral("cId"));
        for (Rumour &x : m_rumours) {
            for (int k = 0; k < x.comments.size(); ++k) {
                if (x.comments.at(k).cId != cId)
                    continue;
                if (x.comments.at(k).userId != user)
                    return refusalMsg(QStringLiteral("不能删除别人的评论"));
                // Removing shifts the later comments, which does no harm here as the method
                // returns without going on with the loops.
                x.comments.removeAt(k);
                m_changed = true;
                return {{QStringLiteral("success"), true}};
            }
        }
        return refusalMsg(QStringLiteral("评论不存在"));
    }
    // Points into m_rumours for the operations below; none of them appends a rumour while it is in
    // use.
    Rumour *r = find(request.field(QStringLiteral("gvId")));
    if (!r)
        return refusalMsg(QStringLiteral("小道消息不存在"));
    if (operation == QLatin1String("addSupport")) {
        // A vote that can't be counted still reports success and carries a tip, unlike the
        // refusals elsewhere. A vote is final: a second one is turned away, not swapped.
        if (r->userId == user)
            return {{QStringLiteral("success"), true}, {QStringLiteral("tip"), QStringLiteral("不能给自己投票")}};
        if (r->votes.contains(user))
            return {{QStringLiteral("success"), true}, {QStringLiteral("tip"), QStringLiteral("你已经投过票了")}};
        const bool believe = request.field(QStringLiteral("isTrue")) == QLatin1String("1");
        r->votes.insert(user, believe ? 1 : 0);
        // Map and count must change together. The counts may be larger than the map, since seeded
        // votes have no voters behind them.
        ++(believe ? r->trueNum : r->falseNum);
        m_changed = true;
        return {{QStringLiteral("success"), true}};
    }
    if (operation == QLatin1String("addComment")) {
        const QString text = request.field(QStringLiteral("comment")).trimmed();
        if (text.isEmpty())
            return refusalMsg(QStringLiteral("内容为空"));
        Comment c;
        c.cId = QString::number(m_nextCommentId++);
        c.userId = user;
        c.cuserId = request.field(QStringLiteral("cuserId"));
        c.content = text;
        c.time = now;
        // The writer's vote is copied at this moment, so voting later does not change comments
        // already written.
        c.isTrue = r->votes.value(user, 2);
        r->comments.append(c);
        m_changed = true;
        return {{QStringLiteral("success"), true}};
    }
    if (operation == QLatin1String("findGrapeVineInfo"))
        return detail(*r, pageNo, user, request.port);
    if (operation == QLatin1String("deleteGrapeVineByGvId")) {
        if (r->userId != user)
            return refusalMsg(QStringLiteral("不能删除别人的小道消息"));
        // The id is copied because r points into the element being removed; comparing through r
        // during the removal would read moved or destroyed data.
        const QString gvId = r->gvId;
        m_rumours.removeIf([&gvId](const Rumour &x) { return x.gvId == gvId; });
        m_changed = true;
        return {{QStringLiteral("success"), true}};
    }
    if (operation == QLatin1String("transmitGrapeVine")) {
        const QString type = request.field(QStringLiteral("type"));
        if (type == QLatin1String("1")) {
            // "12, 34," gives the two ids 12 and 34: empty parts are skipped and blanks trimmed
            // below. Friends who have it already are not added twice.
            const QStringList ids = request.field(QStringLiteral("userIds")).split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (ids.isEmpty())
                return refusalMsg(QStringLiteral("请选择好友"));
            for (const QString &id : ids) {
                if (!r->receivers.contains(id.trimmed()))
                    r->receivers.append(id.trimmed());
            }
        } else if (type == QLatin1String("2")) {
            // Only the flag changes. The rumour keeps its time and its place, so an old one does
            // not come up as new in the market.
            r->inMarket = true;
        } else {
            return refusalMsg(QStringLiteral("类型错误"));
        }
        // Counts once per request, not per friend, and also when all the chosen friends had the
        // rumour before.
        ++r->tcount;
        m_changed = true;
        return {{QStringLiteral("success"), true}};
    }
    return refusalMsg(QStringLiteral("未知操作"));
}

QList<GrapevineStandin::Question> GrapevineStandin::questions()
{
    QMutexLocker lock(&m_mutex);
    return m_questions;
}

// Takes both ways of posting: a question to friends, kept apart in m_questions and without an id
// in the reply, and a rumour, whose new gvId is returned.
QVariantMap GrapevineStandin::compose(const QString &operation, const StandinRequest &request, const QString &user)
{
    const QString content = request.field(QStringLiteral("content")).trimmed();
    if (content.isEmpty())
        return refusalMsg(QStringLiteral("内容为空"));
    const QStringList ids = request.field(QStringLiteral("userIds")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (operation == QLatin1String("addGrapeVineByfrd")) {
        if (ids.isEmpty())
            return refusalMsg(QStringLiteral("请选择好友"));
        m_questions.append(Question{user, content, ids, m_market->chinaNow()});
        m_changed = true;
        return {{QStringLiteral("success"), true}};
    }
    const int type = request.field(QStringLiteral("type")).toInt();
    // 1 goes to friends and the market, 2 to friends only, 3 to the market only. The first two
    // need at least one friend; for 3 the ids sent along are ignored.
    if (type < 1 || type > 3 || (type != 3 && ids.isEmpty()))
        return refusalMsg(QStringLiteral("参数错误"));
    Rumour r;
    r.userId = user;
    r.content = content;
    r.stock = request.field(QStringLiteral("stock"));
    r.fullcode = request.field(QStringLiteral("fullcode"));
    r.isNamed = request.field(QStringLiteral("isNamed")) == QLatin1String("1");
    r.inMarket = type != 2;
    // Type 1 names the poster to the chosen friends but not to market readers; element() tells the
    // two apart by its marketView argument.
    r.anonymousInMarket = type == 1;
    if (type != 3)
        r.receivers = ids;
    r.time = m_market->chinaNow();
    r.gvId = QString::number(m_nextId++);
    // Marks the comments as done, so that seedComments() does not put made-up ones under a user's
    // real post.
    r.commentsSeeded = true;
    m_rumours.append(r);
    m_changed = true;
    return {{QStringLiteral("success"), true}, {QStringLiteral("gvId"), r.gvId}};
}

// Makes up comments the first time a rumour is opened, not in seed(), so unopened ones cost
// nothing.
void GrapevineStandin::seedComments(Rumour &r)
{
    if (r.commentsSeeded)
        return;
    // Set before the market test, so a rumour between friends that has been opened gets no made-up
    // comments even if it reaches the market later.
    r.commentsSeeded = true;
    m_changed = true;
    if (!r.inMarket)
        return;
    static const char *const texts[] = {"这个消息我也听说了，不过还没证实。", "别信，上次也是这么传的[偷笑]",
                                        "量能确实放大了，有点意思。", "先观察两天再说。", "公司上周刚澄清过，谨慎。"};
    // Mixed from the rumour's id, so the number of comments, their writers and their texts follow
    // from the id alone.
    const quint32 h = standinMix(quint32(r.gvId.toLongLong()), 17u);
    // Every market rumour has a few comments, written after it and before now.
    const int n = 1 + int(h % 5);
    // A rumour dated in the future counts as 0 seconds old, which puts all its comments at its own
    // time instead of before it.
    const qint64 since = std::max<qint64>(r.time.secsTo(m_market->chinaNow()), 0);
    // Ten minutes apart at most, closer for a young rumour. With 4 comments and 100 seconds the
    // step is 100 / 5 = 20, giving 20, 40, 60 and 80 seconds, all before now.
    const qint64 step = std::min<qint64>(600, since / (n + 1));
    const int posters = int(std::size(kGrapevinePosters));
    int poster = int(h % quint32(posters));
    for (int k = 0; k < n; ++k) {
        Comment c;
        c.cId = QString::number(m_nextCommentId++);
        // Another poster than the rumour's own.
        if (QLatin1String(kGrapevinePosters[poster].id) == r.userId)
            poster = (poster + 1) % posters;
        c.userId = QString::fromLatin1(kGrapevinePosters[poster].id);
        // Moving on each time keeps neighbouring comments from having the same writer.
        poster = (poster + 1) % posters;
        // Steps of 3 through five texts avoid repeats: h = 14 gives five comments with the texts
        // 4, 2, 0, 3 and 1.
        c.content = QString::fromUtf8(texts[(h + quint32(k) * 3) % std::size(texts)]);
        c.cuserId = QStringLiteral("0");
        c.time = r.time.addSecs(step * (k + 1));
        c.isTrue = int((h >> (k + 4)) % 3);
        r.comments.append(c);
    }
}

QVariantMap GrapevineStandin::detail(Rumour &r, int pageNo, const QString &asker, quint16 port)
{
    // May add comments and set m_changed, which is why the rumour is passed as changeable;
    // answer() then saves them. It must run before the comments are paged below.
    seedComments(r);
    // A friend who received the rumour sees its poster; a market reader of one posted to both
    // sees it anonymous, as in the market lists.
    const bool marketView = !r.receivers.contains(asker);
    QVariantMap top = element(r, asker, port, marketView);
    // The same rule as in element(), needed again for the outer isNamed. Change both together, or
    // the two parts of the reply will disagree.
    const bool hidden = (r.isNamed || (marketView && r.anonymousInMarket)) && r.userId != asker;
    const quint64 votes = r.trueNum + r.falseNum;
    // The second rate is what the first leaves of 100, so rounding can't break the sum: 2 votes
    // against 1 give 66 and 34, not 66 and 33.
    top.insert(QStringLiteral("TRate"), votes ? int(r.trueNum * 100 / votes) : 0);
    top.insert(QStringLiteral("FRate"), votes ? int(100 - r.trueNum * 100 / votes) : 0);
    // True while the asker may still vote, by the same two conditions addSupport checks.
    top.insert(QStringLiteral("isClick"), r.userId != asker && !r.votes.contains(asker));
    QStringList names;
    // Real voters are named first, two at the most.
    for (auto it = r.votes.cbegin(); it != r.votes.cend() && names.size() < 2; ++it)
        names.append(nameOf(it.key()));
    // Seeded votes have no voters, so made-up posters fill the gap, starting at a place given by
    // the rumour's id. There are never more names than votes: a single vote shows one name.
    for (int k = 0; names.size() < 2 && quint64(names.size()) < votes && k < int(std::size(kGrapevinePosters)); ++k) {
        const QString name = QString::fromUtf8(kGrapevinePosters[(quint32(r.gvId.toLongLong()) + quint32(k)) % std::size(kGrapevinePosters)].name);
        if (!names.contains(name))
            names.append(name);
    }
    // Two names and 5 votes read "A、B等5人参与投票"; the number counts all votes, the named ones
    // included.
    top.insert(QStringLiteral("voters"), votes ? QStringLiteral("%1等%2人参与投票").arg(names.join(QStringLiteral("、"))).arg(votes)
                                               : QStringLiteral("还没有人参与投票"));
    QVariantList list;
    // Pages the comments as page() does the rumours, but in the order they are stored, not from
    // the end.
    const qsizetype from = qsizetype(std::max(pageNo, 1) - 1) * kPageSize;
    for (qsizetype i = from; i < r.comments.size() && i < from + kPageSize; ++i) {
        const Comment &c = r.comments.at(i);
        std::optional<StandinAccount> a;
        if (m_accounts)
            a = m_accounts->account(c.userId);
        const QString name = nameOf(c.userId);
        list.append(QVariantMap{{QStringLiteral("CId"), c.cId},
                                {QStringLiteral("gvId"), r.gvId},
                                {QStringLiteral("userId"), c.userId},
                                {QStringLiteral("userName"), name},
                                {QStringLiteral("headurl"), standinpictures::avatarAddress(a ? a->headurl : QString(), c.userId, port, name)},
                                {QStringLiteral("comment"), c.content},
                                {QStringLiteral("cuserId"), c.cuserId},
                                {QStringLiteral("time"), c.time.toString(ChinaTime::stampFormat())},
                                {QStringLiteral("isNamed"), 0},
                                {QStringLiteral("isTrue"), c.isTrue}});
    }
    // The outer isNamed tells whether the poster is hidden from this asker, so posters get 0 for
    // their own rumour even where topInfo has 1.
    return {{QStringLiteral("success"), true}, {QStringLiteral("isNamed"), hidden ? 1 : 0},
            {QStringLiteral("topInfo"), top}, {QStringLiteral("gList"), list}};
}

std::shared_ptr<GrapevineStandin> installGrapevineStandin(StandinServer &server, std::shared_ptr<SimulatedMarket> market,
                                                          std::shared_ptr<AccountStore> accounts, const QString &filePath)
{
    // Each route holds a share of this object, so it lives as long as the routes do, even if the
    // caller drops the returned pointer.
    auto grapevine = std::make_shared<GrapevineStandin>(std::move(market), std::move(accounts), filePath);
    const QString base = QStringLiteral("/qmxcptv1/");
    const QString servlet = QStringLiteral("grapevine");
    // These names must match the ones answerLocked() and compose() compare with; a new one needs
    // its own branch there, or it ends in a refusal.
    for (const char *op : {"findGrapeVineByType", "findByStock", "addSupport", "addComment", "findGrapeVineInfo",
                           "deleteCommentByCId", "deleteGrapeVineByGvId", "transmitGrapeVine", "addGrapeVine",
                           "addGrapeVineByfrd"}) {
        // Each route needs its own copy of the name, since its function runs long after this loop
        // has ended.
        const QString operation = QString::fromLatin1(op);
        server.addRoute(base, servlet, operation, [grapevine, operation](const StandinRequest &r) {
            return StandinReply::json(grapevine->answer(operation, r));
        });
    }
    return grapevine;
}
