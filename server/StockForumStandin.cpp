/*
 * Answers a stock forum's requests from posts kept in memory and mirrored in a data file. A forum
 * comes into being when its stock is first asked for: the code is checked, looked up in the
 * listing, and for codes with an even last digit filled with seeded themes and comments. Lists are
 * stored oldest first and handed out newest first, one page at a time. Posting checks the login
 * and the input first, then takes an id and a time from counters shared by all forums, appends,
 * and saves. The install function at the end ties these calls to server routes, whose handlers
 * share ownership of the one forum object.
 */
#include "StockForumStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "StandinCommon.h"
#include "StandinPictures.h"
#include "StandinServer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString kForumMainApiBase = QStringLiteral("/qmx/");

struct ForumInvestor {
    const char *userId;
    const char *name;
};

// The stand-in investors who write the seeded themes and comments and view the articles.
const ForumInvestor kForumInvestors[] = {
    {"900101", "老股民"},     {"900102", "价值投资者"}, {"900103", "短线王"},   {"900104", "趋势猎手"},
    {"900105", "慢牛行者"},   {"900106", "小散\"阿强\""}, {"900107", "K线小白"}, {"900108", "📈 涨停板"},
};
// Counted from the table, so that the `%` picks below stay inside it when rows are added or
// removed.
constexpr int kForumInvestorCount = int(sizeof(kForumInvestors) / sizeof(kForumInvestors[0]));

// forum() takes these by plain index, without wrapping, so kSeedVersions must not exceed the
// number of texts here. `%1` becomes the listing entry's `jc`.
const QStringList &seedThemes()
{
    static const QStringList themes = {
        QStringLiteral("%1：国企改革叠加低估值修复，分红率高，机构持续增持。"),
        QStringLiteral("%1：数字化转型加速，市场传闻有\"重大资产重组\"预期，关注成交量变化。"),
        QStringLiteral("%1 炒作题材：业绩拐点 + 高股息 😀，资金面回暖，板块轮动到此。"),
    };
    return themes;
}

// forum() wraps around this list, so kSeedComments may be larger than it; the thirteenth comment
// would repeat the first text.
const QStringList &seedComments()
{
    static const QStringList comments = {
        QStringLiteral("题材不错，就看量能了"),
        QStringLiteral("说得有道理，已加自选"),
        QStringLiteral("高股息才是硬道理，长期持有"),
        QStringLiteral("这个\"重组\"消息靠谱吗？"),
        QStringLiteral("量价配合得不错，回调就是机会"),
        QStringLiteral("涨停！🚀🚀"),
        QStringLiteral("短线注意回调风险，控制仓位。"),
        QStringLiteral("机构调研频繁，值得关注"),
        QStringLiteral("板块联动效应明显，今天资金流入不少，明天看能否站稳五日线，站稳了可以考虑加仓，"
                       "站不稳就先出来观望。"),
        QStringLiteral("楼上分析到位"),
        QStringLiteral("估值还是偏高"),
        QStringLiteral("等回踩再进"),
    };
    return comments;
}

// Lower-case prefix and six digits: "sh600000" passes, "600000" and "SH600000" do not. load() and
// forum() both rely on it for the keys of m_forums.
bool saneForumCode(const QString &code)
{
    static const QRegularExpression pattern(QStringLiteral("^(sh|sz)[0-9]{6}$"));
    return pattern.match(code).hasMatch();
}

// Refusals are ordinary replies: the same `success` key that good replies set to true, plus a text
// for the user.
QVariantMap forumFailure(const QString &message)
{
    return {{QStringLiteral("success"), false}, {QStringLiteral("errmsg"), message}};
}

// A page number of a request: 1 or more, nothing for a text that is no number.
std::optional<int> forumPage(const QString &text)
{
    bool ok = false;
    const int page = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    // "0" and "-3" both mean page 1, which keeps the start index in forumPageOf() from going
    // negative.
    return std::max(1, page);
}

// A seeded post `minutesBefore` minutes before the forum was first opened: the demo's posts are of
// the last days, whatever day the demo runs.
QString forumTime(const QDateTime &opened, qint64 minutesBefore)
{
    // With `opened` at 12:00:00, 90 minutes before gives 10:30:00 of the same day. The fixed-width
    // form also sorts by time when compared as text.
    return opened.addSecs(-minutesBefore * 60).toString(QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace

StockForumStandin::StockForumStandin(QList<StockListingEntry> listing, std::shared_ptr<AccountStore> accounts,
                                     const QString &filePath)
    : m_listing(std::move(listing)), m_accounts(std::move(accounts)), m_kept(filePath)
{
    // Needs m_accounts and m_kept, both set by the initialisers above: the entries come from the
    // one and their pictures from the other.
    load();
}

namespace {

// Writes what load() reads back, under the same key names; a field added here must be added there
// too. headUrl is left out on purpose of the format: load() takes it from the account again.
QJsonArray forumEntries(const auto &entries)
{
    QJsonArray out;
    for (const auto &e : entries)
        out.append(QJsonObject{{QStringLiteral("id"), e.id},
                               {QStringLiteral("ruserId"), e.ruserId},
                               {QStringLiteral("content"), e.content},
                               {QStringLiteral("createTime"), e.createTime},
                               {QStringLiteral("userId"), e.userId},
                               {QStringLiteral("userName"), e.userName}});
    return out;
}

} // namespace

// Every stock's forum opened so far, seeded entries included, so that ids and times stay what the
// users saw.
void StockForumStandin::load()
{
    const QJsonObject root = m_kept.load();
    const QJsonObject forums = root.value(QStringLiteral("forums")).toObject();
    const auto entries = [this](const QJsonValue &list) {
        QList<Entry> out;
        for (const QJsonValue &v : list.toArray()) {
            const QJsonObject o = v.toObject();
            Entry e;
            e.id = o.value(QStringLiteral("id")).toInteger();
            e.ruserId = o.value(QStringLiteral("ruserId")).toInteger();
            e.content = o.value(QStringLiteral("content")).toString();
            e.createTime = o.value(QStringLiteral("createTime")).toString();
            e.userId = o.value(QStringLiteral("userId")).toString();
            e.userName = o.value(QStringLiteral("userName")).toString();
            // The picture address is not in the file. It is the account's address at loading time,
            // and stays empty for writers without an account, or when there is no account store.
            if (m_accounts) {
                if (const std::optional<StandinAccount> account = m_accounts->account(e.userId))
                    e.headUrl = account->headurl;
            }
            out.append(e);
        }
        return out;
    };
    for (auto it = forums.begin(); it != forums.end(); ++it) {
        // forum() refuses such a key before it searches, so the entry could never be reached. The
        // next save() leaves it out of the file.
        if (!saneForumCode(it.key()))
            continue;
        const QJsonObject f = it.value().toObject();
        m_forums.insert(it.key(), Forum{entries(f.value(QStringLiteral("versions"))), entries(f.value(QStringLiteral("comments")))});
    }
    // A file of an older stand-in has no notices.
    for (const QJsonValue &v : root.value(QStringLiteral("notices")).toArray())
        if (v.isObject())
            m_notices.append(v.toObject().toVariantMap());
    // A file without `nextId` yields 0; the maximum then keeps the counter's starting value
    // instead of setting it back.
    m_nextId = std::max<qint64>(m_nextId, root.value(QStringLiteral("nextId")).toInteger());
    // Restored so that authored() can keep new posts later than those written before a restart.
    m_lastPost = ChinaTime::toChina(QDateTime::fromString(root.value(QStringLiteral("lastPost")).toString(), Qt::ISODate));
}

// Writes the whole state anew on each call. forum() does not call it, so a forum that was merely
// read reaches the file with the next post, deletion or notice.
void StockForumStandin::save() const
{
    if (!m_kept.isKept())
        return;
    QJsonObject forums;
    for (auto it = m_forums.cbegin(); it != m_forums.cend(); ++it)
        forums.insert(it.key(), QJsonObject{{QStringLiteral("versions"), forumEntries(it->versions)},
                                            {QStringLiteral("comments"), forumEntries(it->comments)}});
    QJsonArray notices;
    for (const QVariantMap &notice : m_notices)
        notices.append(QJsonObject::fromVariantMap(notice));
    // The counter and the last post time go into the same object as the entries, so that a reload
    // does not hand out ids already in use.
    m_kept.save(QJsonObject{{QStringLiteral("forums"), forums},
                            {QStringLiteral("notices"), notices},
                            {QStringLiteral("nextId"), m_nextId},
                            {QStringLiteral("lastPost"), m_lastPost.toString(Qt::ISODate)}});
}

// Stores the fields as given, so the caller must first take out whatever should not reach the
// file.
void StockForumStandin::addNotice(const QVariantMap &fields)
{
    m_notices.append(fields);
    save();
}

// "sz000002" starts with a theme, "sz000001" does not. The code check comes first because back()
// must not be called on an empty string.
bool StockForumStandin::startsWithTheme(const QString &fullcode)
{
    return saneForumCode(fullcode) && (fullcode.back().digitValue() % 2 == 0);
}

// Finds a stock's forum or creates it on first use; null for a malformed or unlisted code. The
// pointer leads into m_forums, so use it within the current call and do not keep it.
StockForumStandin::Forum *StockForumStandin::forum(const QString &fullcode)
{
    if (!saneForumCode(fullcode))
        return nullptr;
    auto found = m_forums.find(fullcode);
    if (found != m_forums.end())
        return &found.value();
    // A linear search, run only until the forum exists. The position found also decides who writes
    // the seeded posts.
    const auto listed = std::find_if(m_listing.cbegin(), m_listing.cend(),
                                     [&](const StockListingEntry &entry) { return entry.fdm == fullcode; });
    if (listed == m_listing.cend())
        return nullptr;
    // For a code without a starting theme this stays empty but is inserted all the same, so that a
    // user can post the first theme.
    Forum seeded;
    // Read once, so that the distances between seeded posts are exact.
    const QDateTime opened = ChinaTime::now();
    if (startsWithTheme(fullcode)) {
        const int ordinal = int(listed - m_listing.cbegin());
        for (int i = 0; i < kSeedVersions; ++i) {
            // The listing position shifts the writers from stock to stock. At position 6, i = 0,
            // 1, 2 picks rows 6, 7 and 0 of the eight.
            const ForumInvestor &writer = kForumInvestors[(ordinal + i) % kForumInvestorCount];
            // Times run 2000, 1700, 1400 minutes back, so the newest version is appended last,
            // where stockBarInfo() looks for the current theme.
            seeded.versions.append(Entry{m_nextId++, 0, seedThemes().at(i).arg(listed->jc),
                                         forumTime(opened, 2000 - i * 300), QString(), QLatin1String(writer.userId),
                                         QString::fromUtf8(writer.name)});
        }
        for (int i = 0; i < kSeedComments; ++i) {
            // Steps of two over eight rows reach four writers per stock: position 0 gives rows 1,
            // 3, 5, 7, then 1 again.
            const ForumInvestor &writer = kForumInvestors[(ordinal + 2 * i + 1) % kForumInvestorCount];
            // Times run 1000, 963, 926 minutes back, oldest first. The distance stays positive up
            // to i = 27 (1000 - 999 = 1); a larger kSeedComments would put posts in the future.
            seeded.comments.append(Entry{m_nextId++, 0, seedComments().at(i % seedComments().size()),
                                         forumTime(opened, 1000 - i * 37), QString(), QLatin1String(writer.userId),
                                         QString::fromUtf8(writer.name)});
        }
    }
    // Points to the copy in the map, not to the local `seeded`, which ends here.
    return &m_forums.insert(fullcode, seeded).value();
}

// Builds a post but does not store it. It uses up an id and moves m_lastPost, so callers check
// their input first, then append the result and save.
StockForumStandin::Entry StockForumStandin::authored(const QString &userId, const QString &content)
{
    Entry entry;
    entry.id = m_nextId++;
    entry.content = content;
    // Now, and never before the previous post (two posts in one second keep their order).
    QDateTime now = ChinaTime::now();
    // If the last post is of 10:00:05 and the clock was set back to 10:00:03, the new post gets
    // 10:00:06.
    if (m_lastPost.isValid() && now <= m_lastPost)
        now = m_lastPost.addSecs(1);
    // Keeps the moved time, not the clock's, so that a further post continues from it.
    m_lastPost = now;
    entry.createTime = now.toString(QStringLiteral("yyyyMMddHHmmss"));
    entry.userId = userId;
    if (m_accounts) {
        if (const std::optional<StandinAccount> account = m_accounts->account(userId)) {
            entry.userName = account->name;
            entry.headUrl = account->headurl;
        }
    }
    // Covers a missing account as well as an account with an empty name; user 42 becomes 股友42.
    if (entry.userName.isEmpty())
        entry.userName = QStringLiteral("股友%1").arg(userId);
    return entry;
}

// Themes and comments share one shape but name their id differently, `barId` or `cmmtId`; only
// comments carry `ruserId`.
QVariantMap StockForumStandin::record(const Entry &entry, bool comment)
{
    QVariantMap map{{QStringLiteral("content"), entry.content},     {QStringLiteral("createTime"), entry.createTime},
                    {QStringLiteral("headUrl"), entry.headUrl},     {QStringLiteral("userId"), entry.userId},
                    {QStringLiteral("userName"), entry.userName}};
    if (comment) {
        map.insert(QStringLiteral("cmmtId"), entry.id);
        map.insert(QStringLiteral("ruserId"), entry.ruserId);
    } else {
        map.insert(QStringLiteral("barId"), entry.id);
    }
    return map;
}

// Walks backwards because posts are appended: newest first. Asking for a listed stock may create
// its forum; an unknown one gives an empty list.
QVariantList StockForumStandin::comments(const QString &fullcode)
{
    QVariantList list;
    if (Forum *f = forum(fullcode)) {
        for (auto it = f->comments.crbegin(); it != f->comments.crend(); ++it)
            list.append(record(*it, true));
    }
    return list;
}

QVariantList StockForumStandin::versions(const QString &fullcode)
{
    QVariantList list;
    if (Forum *f = forum(fullcode)) {
        for (auto it = f->versions.crbegin(); it != f->versions.crend(); ++it)
            list.append(record(*it, false));
    }
    return list;
}

namespace {
// Pages count from 1, so page 2 starts at index kPageSize. The page is widened before multiplying,
// as a request may name a very large one. Past the end the list is empty, not a failure.
QVariantList forumPageOf(const QVariantList &all, int page)
{
    const qsizetype from = qsizetype(page - 1) * StockForumStandin::kPageSize;
    return from >= all.size() ? QVariantList() : all.mid(from, StockForumStandin::kPageSize);
}
} // namespace

QVariantMap StockForumStandin::stockBarInfo(const QString &fullcode, const QString &pageText)
{
    Forum *f = forum(fullcode);
    const std::optional<int> page = forumPage(pageText);
    if (!f || !page)
        return forumFailure(QStringLiteral("参数错误"));
    // `f` stays usable although comments() calls forum() again: the forum exists by now, so that
    // call finds it and inserts nothing.
    QVariantMap reply{{QStringLiteral("success"), true},
                      {QStringLiteral("isCreated"), !f->versions.isEmpty()},
                      {QStringLiteral("clist"), forumPageOf(comments(fullcode), *page)}};
    // last() must not be called on an empty list; without a theme the reply has `isCreated` false
    // and no `infoDomain`.
    if (!f->versions.isEmpty())
        reply.insert(QStringLiteral("infoDomain"), record(f->versions.last(), false));
    return reply;
}

QVariantMap StockForumStandin::addOrUpdateStockBar(const QString &userId, const QString &fullcode,
                                                   const QString &content)
{
    if (userId.isEmpty())
        return forumFailure(QStringLiteral("请先登录"));
    Forum *f = forum(fullcode);
    // Trimming serves the emptiness test alone; the text is stored with its spaces. The size
    // counts UTF-16 units, so an emoji such as 🚀 counts as two.
    if (!f || content.trimmed().isEmpty() || content.size() > kMaxContent)
        return forumFailure(QStringLiteral("参数错误"));
    // An update does not overwrite: the new version becomes the current theme and the older ones
    // remain for getRecordList().
    f->versions.append(authored(userId, content));
    save();
    return {{QStringLiteral("success"), true}};
}

QVariantMap StockForumStandin::addComment(const QString &userId, const QString &fullcode, const QString &content,
                                          const QString &ruserId)
{
    if (userId.isEmpty())
        return forumFailure(QStringLiteral("请先登录"));
    Forum *f = forum(fullcode);
    if (!f || content.trimmed().isEmpty() || content.size() > kMaxContent)
        return forumFailure(QStringLiteral("参数错误"));
    Entry entry = authored(userId, content);
    // A text that is no number gives 0, the value seeded comments have.
    entry.ruserId = ruserId.toLongLong();
    f->comments.append(entry);
    save();
    return {{QStringLiteral("success"), true}};
}

QVariantMap StockForumStandin::getRecordList(const QString &fullcode, const QString &pageText)
{
    const std::optional<int> page = forumPage(pageText);
    if (!forum(fullcode) || !page)
        return forumFailure(QStringLiteral("参数错误"));
    return {{QStringLiteral("success"), true}, {QStringLiteral("rlist"), forumPageOf(versions(fullcode), *page)}};
}

QVariantMap StockForumStandin::deleteComment(const QString &userId, const QString &cmmtId)
{
    if (userId.isEmpty())
        return forumFailure(QStringLiteral("请先登录"));
    bool ok = false;
    const qint64 id = cmmtId.trimmed().toLongLong(&ok);
    if (!ok)
        return forumFailure(QStringLiteral("参数错误"));
    // The request names no stock, so all forums are searched. One counter numbers all posts, so
    // the first match is the right one.
    for (Forum &f : m_forums) {
        for (qsizetype i = 0; i < f.comments.size(); ++i) {
            if (f.comments.at(i).id != id)
                continue;
            // Deleting is for the comment's own writer; the session's user id is compared with the
            // stored one.
            if (f.comments.at(i).userId != userId)
                return forumFailure(QStringLiteral("只能删除自己的评论"));
            // Returning right after the removal matters, as the loop's index no longer fits the
            // shortened list.
            f.comments.removeAt(i);
            save();
            return {{QStringLiteral("success"), true}};
        }
    }
    // A theme's id ends here too, since versions are not searched.
    return forumFailure(QStringLiteral("评论不存在"));
}

// The users are derived from a hash of `params`, so the same text gives the same people each time
// and nothing needs storing.
QVariantList StockForumStandin::doFriends(const QString &params) const
{
    if (params.trimmed().isEmpty())
        return {};
    const QByteArray digest = QCryptographicHash::hash(params.toUtf8(), QCryptographicHash::Sha1);
    // Without the cast a byte of 0xFF could be -1 where char is signed, and the remainder a
    // negative index; as 255 it gives row 7.
    const int first = quint8(digest.at(0)) % kForumInvestorCount;
    // Between 2 and 5 users, fewer than the table has rows, so nobody appears twice. A byte of 7
    // gives 2 + 3 = 5.
    const int count = 2 + quint8(digest.at(1)) % 4;
    QVariantList users;
    for (int i = 0; i < count; ++i) {
        const ForumInvestor &investor = kForumInvestors[(first + i) % kForumInvestorCount];
        users.append(QVariantMap{{QStringLiteral("userId"), QLatin1String(investor.userId)},
                                 {QStringLiteral("name"), QString::fromUtf8(investor.name)},
                                 {QStringLiteral("headurl"), QString()},
                                 {QStringLiteral("isVip"), i == 0 ? 1 : 0}});
    }
    return users;
}

std::shared_ptr<StockForumStandin> installStockForumStandin(StandinServer &server, QList<StockListingEntry> listing,
                                                            std::shared_ptr<AccountStore> accounts, const QString &filePath)
{
    // The handlers below capture this pointer by value, so the forum lives as long as any of them,
    // even if the caller drops the returned one.
    auto forum = std::make_shared<StockForumStandin>(std::move(listing), std::move(accounts), filePath);
    const QString servlet = QStringLiteral("component/stockbar");
    server.addRoute(kForumMainApiBase, servlet, QStringLiteral("stockBarInfo"), [forum](const StandinRequest &r) {
        return StandinReply::json(standinpictures::withAvatarAddresses(
            forum->stockBarInfo(r.field(QStringLiteral("fullCode")), r.field(QStringLiteral("page"))), r.port));
    });
    server.addRoute(kForumMainApiBase, servlet, QStringLiteral("addOrUpdateStockBar"), [forum](const StandinRequest &r) {
        // The writer comes from the session, not from a request field, so users post under their
        // own id.
        return StandinReply::json(forum->addOrUpdateStockBar(r.sessionUserId, r.field(QStringLiteral("fullCode")),
                                                             r.field(QStringLiteral("content"))));
    });
    server.addRoute(kForumMainApiBase, servlet, QStringLiteral("addComment"), [forum](const StandinRequest &r) {
        return StandinReply::json(forum->addComment(r.sessionUserId, r.field(QStringLiteral("fullCode")),
                                                    r.field(QStringLiteral("content")), r.field(QStringLiteral("ruserId"))));
    });
    server.addRoute(kForumMainApiBase, servlet, QStringLiteral("getRecordList"), [forum](const StandinRequest &r) {
        return StandinReply::json(standinpictures::withAvatarAddresses(
            forum->getRecordList(r.field(QStringLiteral("fullCode")), r.field(QStringLiteral("page"))), r.port));
    });
    server.addRoute(kForumMainApiBase, servlet, QStringLiteral("deleteComment"), [forum](const StandinRequest &r) {
        return StandinReply::json(forum->deleteComment(r.sessionUserId, r.field(QStringLiteral("cmmtId"))));
    });
    server.addRoute(kForumMainApiBase, QStringLiteral("user/friend"), QStringLiteral("getDoFriend"),
                    [forum](const StandinRequest &r) {
                        return StandinReply::json(standinpictures::withAvatarAddresses(
                            QVariantMap{{QStringLiteral("success"), true},
                                        {QStringLiteral("do"), forum->doFriends(r.field(QStringLiteral("params")))}},
                            r.port));
                    });
    server.addRoute(kForumMainApiBase, QStringLiteral("user/msgOpp"), QStringLiteral("sendMsgInfoFr"),
                    [forum](const StandinRequest &r) {
                        if (r.sessionUserId.isEmpty())
                            return StandinReply::json(forumFailure(QStringLiteral("请先登录")));
                        QVariantMap notice;
                        // Held in a variable so that both iterators of the loop belong to the same
                        // map.
                        const QMap<QString, QString> fields = r.fields();
                        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
                            notice.insert(it.key(), it.value());
                        // The notice is kept in the data file: the sender's session is no part of it.
                        notice.remove(QStringLiteral("sessionid"));
                        // Set after the copying, so that it replaces any `userId` the request
                        // itself carried.
                        notice.insert(QStringLiteral("userId"), r.sessionUserId);
                        forum->addNotice(notice);
                        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
                    });
    return forum;
}
