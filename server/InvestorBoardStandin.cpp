/*
 * Answers the comment operations of the investor game's boards from rows held in memory, and
 * writes them to the kept file after a successful add or delete. A request goes from the route
 * through answer() to respond(), which checks the session, takes the mutex, seeds the boards on
 * first use and picks the list to read or change. Fund comments, posts and post comments share one
 * id counter and one order: oldest first by time, then id. The paging code depends on that order,
 * so new rows are appended and their times never run backwards. The private helpers take no lock
 * themselves and expect the caller to hold it.
 */
#include "InvestorBoardStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "SimulatedMarket.h"
#include "StandinCommon.h"
#include "StandinMix.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace {

const QString kBoardInvestorBase = QStringLiteral("/qmxfund/");
// Added to a voice row's content when the row is sent. The stored content stays without it, so it
// isn't doubled after a save and load.
const QString kVoiceText = QStringLiteral("[语音]");

// (time, id) of a cursor or a row; a text that is no number reads as 0.
struct Key {
    // Time decides first and the id breaks ties, so two rows written within the same second still
    // have a fixed order and a cursor can stand between them.
    qint64 time = 0;
    qint64 id = 0;
    bool operator<(const Key &o) const { return time != o.time ? time < o.time : id < o.id; }
};

// An empty or unreadable cursor becomes (0, 0). No stored row is older than that, so an older page
// comes back empty, while a newer list starts from the first row and is cut to its newest
// kMaxNewer.
Key cursorKey(const QString &time, const QString &id)
{
    return {time.trimmed().toLongLong(), id.trimmed().toLongLong()};
}

// The fund boards' talk: what players say of a friend's fund.
const char *const kFundTexts[] = {
    "这只基金最近操作很稳[good]，回撤控制得不错",
    "刚买了一点，跟着大神喝口汤[偷笑]",
    "$浦发银行(SH600000)$ 这个仓位拿得住吗？",
    "净值又创新高了，佩服[牛]",
    "今天大盘跳水，基金还能红，厉害",
    "请问下一步准备加仓还是减仓？",
    "调仓思路整理在这里了 http://www.example.com/notes 大家参考",
    "@老股民 你也在这里啊[微笑]",
    "止盈了一半，剩下的继续拿着",
    "新能源板块还能追吗[疑问]",
    "这周收益跑赢了沪深300，继续加油",
    "$平安银行(SZ000001)$ 的走势和我想的一样",
    "谢谢大家关注，我会继续稳健操作[加油]",
    "看了持仓，风格偏价值，适合长期拿",
};

// The discussion board's posts.
const char *const kBoardPostTexts[] = {
    "大家觉得下周大盘会怎么走？说说各自的看法[思考]",
    "新手请教：模拟账户里挂单一直不成交是什么原因？",
    "分享一个小经验：买入前先看成交量，放量突破再跟",
    "$浦发银行(SH600000)$ 分红快到了，有人在拿吗？",
    "本月收益率排名出来了，恭喜第一名的朋友[鼓掌]",
    "基金净值的计算方式整理了一下，见 http://www.example.com/fund 欢迎指正",
    "今天成交额放大，感觉情绪回来了",
    "大家一般留多少现金应对回调？",
    "第一次进前十，纪念一下[偷笑]",
    "周末复盘：券商板块有异动，值得关注",
    "有没有一起研究银行股的朋友？",
    "止损线设多少合适？我一般是8%",
    "感谢这个交流区，学到很多[加油]",
};

const char *const kReplyTexts[] = {
    "同意，我也是这么看的",
    "说得好[good]",
    "我觉得还要再等等，量能不够",
    "学习了，谢谢分享",
    "@老股民 有道理",
    "我的做法是分批买入，成本更低",
    "关注一下，明天看看",
    "哈哈，同感[偷笑]",
};

// The remainder keeps the index inside the table whatever mixed number is passed, so texts can be
// added or removed without touching the callers.
template <std::size_t N>
QString pickText(const char *const (&texts)[N], quint32 n)
{
    return QString::fromUtf8(texts[n % N]);
}

} // namespace

// The file is read here, before a route can reach the object, which is why load() needs no lock.
InvestorBoardStandin::InvestorBoardStandin(std::shared_ptr<AccountStore> accounts,
                                           std::shared_ptr<SimulatedMarket> market,
                                           std::shared_ptr<VoiceFileStore> files, const QString &filePath)
    : m_accounts(std::move(accounts)), m_market(std::move(market)), m_files(std::move(files)), m_kept(filePath)
{
    load();
}

namespace {

// Takes loose fields because Entry is a private type that a free function can't name. The keys
// must stay the same as those load() reads, or rows come back with empty fields.
QJsonObject boardEntryJson(qint64 id, const QString &userId, const QString &content, const QString &createTime,
                           const QString &voice, qint64 seconds, const QString &owner)
{
    return QJsonObject{{QStringLiteral("id"), id},           {QStringLiteral("userId"), userId},
                       {QStringLiteral("content"), content}, {QStringLiteral("createTime"), createTime},
                       {QStringLiteral("voice"), voice},     {QStringLiteral("seconds"), seconds},
                       {QStringLiteral("owner"), owner}};
}

} // namespace

// Takes over the boards from the kept file. Without a true "seeded" nothing is read, and the first
// request seeds fresh boards instead. A missing field reads as 0 or as empty text.
void InvestorBoardStandin::load()
{
    const QJsonObject root = m_kept.load();
    if (!root.value(QStringLiteral("seeded")).toBool())
        return;
    const auto entry = [](const QJsonValue &v) {
        const QJsonObject o = v.toObject();
        Entry e;
        e.id = o.value(QStringLiteral("id")).toInteger();
        e.userId = o.value(QStringLiteral("userId")).toString();
        e.content = o.value(QStringLiteral("content")).toString();
        e.createTime = o.value(QStringLiteral("createTime")).toString();
        e.voice = o.value(QStringLiteral("voice")).toString();
        e.seconds = o.value(QStringLiteral("seconds")).toInteger();
        e.owner = o.value(QStringLiteral("owner")).toString();
        return e;
    };
    const auto entries = [&entry](const QJsonValue &list) {
        QList<Entry> out;
        for (const QJsonValue &v : list.toArray())
            out << entry(v);
        return out;
    };
    const QJsonObject funds = root.value(QStringLiteral("funds")).toObject();
    for (auto it = funds.begin(); it != funds.end(); ++it)
        m_funds.insert(it.key(), entries(it.value()));
    for (const QJsonValue &v : root.value(QStringLiteral("posts")).toArray())
        m_posts << Post{entry(v.toObject().value(QStringLiteral("post"))), entries(v.toObject().value(QStringLiteral("comments")))};
    // The counter never goes below its starting value of 1, even when the file has no "nextId".
    m_nextId = std::max<qint64>(m_nextId, root.value(QStringLiteral("nextId")).toInteger());
    // Stops seed() from adding the demo posts a second time on top of the loaded ones.
    m_seeded = true;
}

// Writes the whole state, not just the changed row. It runs with m_mutex held by answer(), as the
// lists must not change while they are walked.
void InvestorBoardStandin::save() const
{
    if (!m_kept.isKept())
        return;
    const auto entries = [](const QList<Entry> &rows) {
        QJsonArray out;
        for (const Entry &e : rows)
            out.append(boardEntryJson(e.id, e.userId, e.content, e.createTime, e.voice, e.seconds, e.owner));
        return out;
    };
    QJsonObject funds;
    for (auto it = m_funds.cbegin(); it != m_funds.cend(); ++it)
        funds.insert(it.key(), entries(*it));
    QJsonArray posts;
    for (const Post &p : m_posts)
        posts.append(QJsonObject{{QStringLiteral("post"), boardEntryJson(p.post.id, p.post.userId, p.post.content, p.post.createTime,
                                                                         p.post.voice, p.post.seconds, p.post.owner)},
                                 {QStringLiteral("comments"), entries(p.comments)}});
    // The counter is kept along with the rows so that the id of a deleted row isn't given out
    // again after a restart, when a client may still hold it as a cursor.
    m_kept.save(QJsonObject{{QStringLiteral("seeded"), m_seeded},
                            {QStringLiteral("funds"), funds},
                            {QStringLiteral("posts"), posts},
                            {QStringLiteral("nextId"), m_nextId}});
}

// These ids serve twice: as authors of the seeded rows, and as the fids whose boards fundBoard()
// fills with talk.
QStringList InvestorBoardStandin::seededWriters()
{
    return {QStringLiteral("10001"), QStringLiteral("10003"), QStringLiteral("10004"), QStringLiteral("10005"),
            QStringLiteral("10006")};
}

// Works on whole code points, so an emoji made of two UTF-16 units is counted once, as 0.5 for its
// 4 bytes. "你好a" gives 1 + 1 + 0.5 = 2.5 and counts as 3; "[good]" is six single bytes and counts
// as 3.
qint64 InvestorBoardStandin::countedLength(const QString &text)
{
    double n = 0;
    for (const uint c : text.toUcs4())
        n += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1).toUtf8().size() == 3 ? 1 : 0.5;
    return qint64(std::ceil(n));
}

// The time for a row about to be appended to `after`, which must be oldest first. Stamps are of
// fixed width, so comparing them as text compares them as times. When the last row's time is
// reused, the new row's higher id still places it after that row.
QString InvestorBoardStandin::nowText(const QList<Entry> &after) const
{
    const QDateTime now = m_market ? m_market->chinaNow() : ChinaTime::now();
    QString text = now.toString(ChinaTime::stampFormat());
    // A clock set back never puts a new row below the ones already there.
    if (!after.isEmpty() && after.last().createTime > text)
        text = after.last().createTime;
    return text;
}

// Builds a board's starting rows in ascending time and takes their ids from the shared counter, so
// ids rise along with the times.
QList<InvestorBoardStandin::Entry> InvestorBoardStandin::seededComments(const QString &owner, quint32 salt, int count,
                                                                        int days)
{
    const QDateTime now = m_market ? m_market->chinaNow() : ChinaTime::now();
    const QStringList writers = seededWriters();
    QList<Entry> rows;
    for (int i = 0; i < count; ++i) {
        Entry e;
        e.id = m_nextId++;
        e.owner = owner;
        const quint32 r = standinMix(salt, quint32(i));
        e.userId = writers.at(int(r % quint32(writers.size())));
        // Spread from `days` ago to an hour ago, oldest first.
        const qint64 span = qint64(days) * 86400 - 3600;
        // Steps evenly towards the present and shifts a row later by less than 1800 seconds. For
        // 16 rows over 21 days the span is 1810800 seconds and the step 113175, far more than the
        // shift, so the rows stay in order. A much larger count over few days could break that.
        const qint64 back = span - span * i / std::max(1, count) - qint64(r % 1800);
        e.createTime = now.addSecs(-std::max<qint64>(3600, back)).toString(ChinaTime::stampFormat());
        // Voice rows are made only when there is a file store. The seconds are set to go with the
        // chosen file, and the content stays empty.
        if (m_files && r % 5 == 1) {
            e.voice = (r >> 8) % 2 ? VoiceFileStore::Mp3Short : VoiceFileStore::Mp3Long;
            e.seconds = e.voice == VoiceFileStore::Mp3Short ? 3 : 25;
        } else {
            // The salt is the fid as a number, so the choice of table holds for a whole board:
            // 10003 is divisible by 7 and its board gets the short replies, while the other seeded
            // writers' boards get the fund texts.
            e.content = salt % 7 == 0 ? pickText(kReplyTexts, r >> 3) : pickText(kFundTexts, (r >> 3) + quint32(i));
        }
        rows << e;
    }
    return rows;
}

// Fills the discussion board once; fund boards are filled later, when fundBoard() first meets
// them. The result reaches the file only with the first successful write, so until then a restart
// seeds again with times counted from the new present.
void InvestorBoardStandin::seed()
{
    if (m_seeded)
        return;
    m_seeded = true;
    const QDateTime now = m_market ? m_market->chinaNow() : ChinaTime::now();
    const QStringList writers = seededWriters();
    const int posts = int(std::size(kBoardPostTexts));
    // Posts are made oldest first, 173477 seconds apart (two days and 677 seconds), so appending
    // them gives m_posts the order that paging expects.
    for (int i = 0; i < posts; ++i) {
        Post p;
        p.post.id = m_nextId++;
        p.post.userId = writers.at(i % writers.size());
        p.post.content = QString::fromUtf8(kBoardPostTexts[i]);
        // One post every day or two over the last four weeks, the newest this morning.
        p.post.createTime = now.addSecs(-qint64(posts - i) * 2 * 86400 + 3 * 3600 + qint64(i) * 677).toString(ChinaTime::stampFormat());
        // A post is its own owner, which lets entryObject() send the post's id as "discussId" just
        // as it does for the comments below it.
        p.post.owner = QString::number(p.post.id);
        // Gives 0 to 5 replies, or 3 to 8 for every third post. This is an upper bound, as the
        // loop stops early at the present.
        const int replies = int(standinMix(77, quint32(i)) % 6) + (i % 3 == 0 ? 3 : 0);
        // Replies start from the post's time and move on by 600 to 7799 seconds at a step, so they
        // come after the post and in ascending order.
        QDateTime at = ChinaTime::fromText(p.post.createTime);
        for (int k = 0; k < replies; ++k) {
            Entry c;
            c.id = m_nextId++;
            c.owner = p.post.owner;
            const quint32 r = standinMix(quint32(i) + 1000, quint32(k));
            c.userId = writers.at(int(r % quint32(writers.size())));
            at = at.addSecs(600 + qint64(r % 7200));
            // The time only grows, so once one reply would lie in the future the later ones would
            // too. The id already taken is left unused; ids need to rise, not to be without gaps.
            if (at > now)
                break;
            c.createTime = at.toString(ChinaTime::stampFormat());
            if (m_files && r % 4 == 1) {
                c.voice = VoiceFileStore::Mp3Short;
                c.seconds = 3;
            } else {
                c.content = pickText(kReplyTexts, r >> 4);
            }
            p.comments << c;
        }
        m_posts << p;
    }
}

// Finds or creates the board of a fund. A seeded writer's board starts with 16 to 22 rows: "10001"
// leaves 5 when divided by 7 and gets 21. The reference points into m_funds, so use it before
// another board is inserted, and with the mutex held.
QList<InvestorBoardStandin::Entry> &InvestorBoardStandin::fundBoard(const QString &fid)
{
    auto it = m_funds.find(fid);
    if (it != m_funds.end())
        return *it;
    QList<Entry> rows;
    // The players' funds have talk of the last three weeks; any other board starts empty.
    if (seededWriters().contains(fid))
        rows = seededComments(fid, quint32(fid.toUInt()), 16 + int(fid.toUInt() % 7), 21);
    // Even an empty board is stored, so a mere read of an unknown fid adds an entry that the next
    // save writes out.
    return *m_funds.insert(fid, rows);
}

// Compares ids as text, so an id with leading zeros or other characters finds nothing. The pointer
// is good only until m_posts changes.
InvestorBoardStandin::Post *InvestorBoardStandin::post(const QString &discussId)
{
    for (Post &p : m_posts) {
        if (QString::number(p.post.id) == discussId.trimmed())
            return &p;
    }
    return nullptr;
}

// Builds the row as a client gets it, looking up the author's name and picture at each read, so a
// changed account shows on old rows too. An author without an account is named by the last four
// characters of the id: "10001" becomes "玩家0001".
QVariantMap InvestorBoardStandin::entryObject(const Entry &e, bool discussion, quint16 port) const
{
    const auto account = m_accounts ? m_accounts->account(e.userId) : std::nullopt;
    const QString name = account ? account->name : QStringLiteral("玩家") + e.userId.right(4);
    QVariantMap o{{QStringLiteral("commentId"), QString::number(e.id)},
                  {QStringLiteral("userId"), e.userId},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("headUrl"),
                   standinpictures::avatarAddress(account ? account->headurl : QString(), e.userId, port, name)},
                  {QStringLiteral("isVip"), account && account->isVip ? 1 : 0},
                  {QStringLiteral("createTime"), e.createTime},
                  {QStringLiteral("content"), e.voice.isEmpty() ? e.content : e.content + kVoiceText}};
    // One stored field serves both kinds of board; the flag decides whether the owner goes out as
    // "discussId" or as "fid".
    o.insert(discussion ? QStringLiteral("discussId") : QStringLiteral("fid"), e.owner);
    if (!e.voice.isEmpty())
        o.insert(QStringLiteral("fUrl"), QStringLiteral("[qmx_voice]=http://127.0.0.1:%1/qmx/?getVoice=%2,%3")
                                             .arg(port)
                                             .arg(e.voice)
                                             .arg(e.seconds));
    return o;
}

// A post is known by its "discussId", so the "commentId" that entryObject() sets is taken out and
// the number of comments added.
QVariantMap InvestorBoardStandin::postObject(const Post &p, quint16 port) const
{
    QVariantMap o = entryObject(p.post, true, port);
    o.remove(QStringLiteral("commentId"));
    o.insert(QStringLiteral("dcount"), int(p.comments.size()));
    return o;
}

// Walks from the newest row back, passing over rows until they are older than the cursor. The
// comparison is strict, so a client that sends the last row it holds gets the next one without a
// repeat: 25 rows come as 10, 10, 5 and then an empty page.
QVariantList InvestorBoardStandin::olderPage(const QList<Entry> &rows, const QString &id, const QString &time,
                                             bool discussion, quint16 port) const
{
    const Key cursor = cursorKey(time, id);
    QVariantList page;
    for (auto it = rows.crbegin(); it != rows.crend() && page.size() < kPageSize; ++it) {
        if (Key{it->createTime.toLongLong(), it->id} < cursor)
            page << entryObject(*it, discussion, port);
    }
    return page;
}

QVariantList InvestorBoardStandin::newerRows(const QList<Entry> &rows, const QString &id, const QString &time,
                                             bool discussion, quint16 port) const
{
    const Key cursor = cursorKey(time, id);
    // Pointers avoid copying the rows; they hold because nothing changes `rows` before the list is
    // built.
    QList<const Entry *> newer;
    for (const Entry &e : rows) {
        if (cursor < Key{e.createTime.toLongLong(), e.id})
            newer << &e;
    }
    // Keeps the end of the list, where the newest rows are. With 60 newer rows the 10 nearest the
    // cursor are left out.
    if (newer.size() > kMaxNewer)
        newer = newer.mid(newer.size() - kMaxNewer);
    QVariantList list;
    for (const Entry *e : std::as_const(newer))
        list << entryObject(*e, discussion, port);
    return list;
}

// Checks and appends a comment to a fund's board or a post's thread. A refusal returns before an
// id is taken or the list touched.
QVariantMap InvestorBoardStandin::addEntry(QList<Entry> &rows, const QString &owner, const StandinRequest &request,
                                           bool discussion)
{
    Entry e;
    e.userId = request.sessionUserId;
    e.owner = owner;
    e.content = request.field(QStringLiteral("content"));
    // An uploaded part makes the row a voice even without the type field. The type alone isn't
    // enough: with no part kept, the request is refused below.
    const bool voice = !request.parts.isEmpty() || request.field(QStringLiteral("type")) == QLatin1String("voice");
    if (voice) {
        // When several parts are kept, the last one's name stays in the row.
        for (const StandinPart &part : request.parts) {
            if (m_files) {
                if (const QString name = m_files->keepPart(part); !name.isEmpty())
                    e.voice = name;
            }
        }
        if (e.voice.isEmpty())
            return refusalMsg(QStringLiteral("没有语音文件"));
        // Held to 1 to 60 seconds: a missing or unreadable value reads as 0 and becomes 1, and 90
        // becomes 60.
        e.seconds = std::clamp<qint64>(request.field(QStringLiteral("second")).toLongLong(), 1, 60);
    } else if (e.content.trimmed().isEmpty()) {
        return refusalMsg(QStringLiteral("内容为空"));
    }
    // A reply's "回复@name:" prefix is part of the text; the limit is the typed text's.
    if (countedLength(e.content) > kMaxCounted + 40)
        return refusalMsg(QStringLiteral("字数超出限制"));
    e.id = m_nextId++;
    e.createTime = nowText(rows);
    // Must come before the answer is built, since newerRows() reads the same list and the client
    // expects its own row in it.
    rows << e;
    return {{QStringLiteral("success"), true},
            {QStringLiteral("cList"), newerRows(rows, request.field(QStringLiteral("commentId")), request.field(QStringLiteral("time")),
                                discussion, request.port)}};
}

// Works like addEntry() for a new post, but takes text only and applies the limit of 140 without
// the extra room given to replies.
QVariantMap InvestorBoardStandin::addPost(const StandinRequest &request)
{
    const QString content = request.field(QStringLiteral("content"));
    if (content.trimmed().isEmpty())
        return refusalMsg(QStringLiteral("内容为空"));
    if (countedLength(content) > kMaxCounted)
        return refusalMsg(QStringLiteral("字数超出限制"));
    Post p;
    p.post.id = m_nextId++;
    p.post.userId = request.sessionUserId;
    p.post.content = content;
    p.post.owner = QString::number(p.post.id);
    // nowText() reads a list of entries, so the posts are gathered without their comments to find
    // the last post's time.
    QList<Entry> heads;
    for (const Post &q : std::as_const(m_posts))
        heads << q.post;
    p.post.createTime = nowText(heads);
    m_posts << p;
    const Key cursor = cursorKey(request.field(QStringLiteral("time")), request.field(QStringLiteral("discussId")));
    QVariantList list;
    // The same filter and cut as newerRows(), repeated here because posts go out through
    // postObject() with their comment count.
    for (const Post &q : std::as_const(m_posts)) {
        if (cursor < Key{q.post.createTime.toLongLong(), q.post.id})
            list << postObject(q, request.port);
    }
    if (list.size() > kMaxNewer)
        list = list.mid(list.size() - kMaxNewer);
    return {{QStringLiteral("success"), true}, {QStringLiteral("dList"), list}};
}

// respond() has released the mutex by the time it returns, and it is taken again for the save; the
// mutex isn't recursive, so saving inside respond() must not lock a second time. Another request
// may write in between, which does no harm as save() stores the state as it then is.
QVariantMap InvestorBoardStandin::answer(const QString &operation, const StandinRequest &request)
{
    const QVariantMap reply = respond(operation, request);
    const bool writes = operation.startsWith(QLatin1String("add")) || operation.startsWith(QLatin1String("delete"));
    if (writes && reply.value(QStringLiteral("success")).toBool()) {
        QMutexLocker lock(&m_mutex);
        save();
    }
    return reply;
}

// Carries out one operation. The session and player checks come before the lock, so the player
// check runs without holding up other requests.
QVariantMap InvestorBoardStandin::respond(const QString &operation, const StandinRequest &request)
{
    if (request.sessionUserId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    // Writes are known by the name's beginning, here and in answer(). A new writing operation must
    // start with "add" or "delete", or it skips the player check and its change isn't saved.
    const bool writes = operation.startsWith(QLatin1String("add")) || operation.startsWith(QLatin1String("delete"));
    if (writes && m_isPlayer && !m_isPlayer(request.sessionUserId))
        return refusalMsg(QStringLiteral("请先进入投资达人"));
    QMutexLocker lock(&m_mutex);
    // Under the lock, so two first requests at once can't both seed.
    seed();
    const quint16 port = request.port;
    const QString fid = request.field(QStringLiteral("fid")).trimmed();
    const QString discussId = request.field(QStringLiteral("discussId")).trimmed();
    const QString commentId = request.field(QStringLiteral("commentId"));
    const QString time = request.field(QStringLiteral("time"));
    const auto ok = [](const QString &key, const QVariantList &list) {
        return QVariantMap{{QStringLiteral("success"), true}, {key, list}};
    };

    if (operation == QLatin1String("getCommentList") || operation == QLatin1String("getCommentLastList")
        || operation == QLatin1String("addComment")) {
        // Refused before fundBoard(), which would otherwise create a board under the empty key.
        if (fid.isEmpty())
            return refusalMsg(QStringLiteral("基金不存在"));
        QList<Entry> &rows = fundBoard(fid);
        if (operation == QLatin1String("addComment"))
            return addEntry(rows, fid, request, false);
        return ok(QStringLiteral("cList"), operation == QLatin1String("getCommentList")
                                               ? olderPage(rows, commentId, time, false, port)
                                               : newerRows(rows, commentId, time, false, port));
    }
    // Needs no fid: ids come from one counter and are unique across boards, so the search goes
    // through the boards held in m_funds.
    if (operation == QLatin1String("deleteComment")) {
        for (auto it = m_funds.begin(); it != m_funds.end(); ++it) {
            QList<Entry> &rows = *it;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (QString::number(rows.at(i).id) != commentId.trimmed())
                    continue;
                // The board's key is the fund owner's user id, so user 10001 may delete anyone's
                // comment on board "10001", and elsewhere just their own.
                if (rows.at(i).userId != request.sessionUserId && it.key() != request.sessionUserId)
                    return refusalMsg(QStringLiteral("只能删除自己的评论"));
                rows.removeAt(i);
                return {{QStringLiteral("success"), true}};
            }
        }
        return refusalMsg(QStringLiteral("评论不存在"));
    }
    if (operation == QLatin1String("getDiscussList"))
        return ok(QStringLiteral("dList"), [&] {
            const Key cursor = cursorKey(time, discussId);
            QVariantList page;
            for (auto it = m_posts.crbegin(); it != m_posts.crend() && page.size() < kPageSize; ++it) {
                if (Key{it->post.createTime.toLongLong(), it->post.id} < cursor)
                    page << postObject(*it, port);
            }
            return page;
        }());
    if (operation == QLatin1String("getDiscussLastList")) {
        const Key cursor = cursorKey(time, discussId);
        QVariantList list;
        for (const Post &p : std::as_const(m_posts)) {
            if (cursor < Key{p.post.createTime.toLongLong(), p.post.id})
                list << postObject(p, port);
        }
        if (list.size() > kMaxNewer)
            list = list.mid(list.size() - kMaxNewer);
        return ok(QStringLiteral("dList"), list);
    }
    if (operation == QLatin1String("addDiscuss"))
        return addPost(request);

    // The operations from here on need an existing post, so an unknown operation with a bad
    // discussId is answered as a missing discussion. The lookup comes after addDiscuss, whose
    // append could leave the pointer dangling.
    Post *thread = post(discussId);
    if (!thread)
        return refusalMsg(QStringLiteral("讨论不存在"));
    if (operation == QLatin1String("getDiscussCommentList"))
        return ok(QStringLiteral("cList"), olderPage(thread->comments, commentId, time, true, port));
    if (operation == QLatin1String("getDiscussCommentLastList"))
        return ok(QStringLiteral("cList"), newerRows(thread->comments, commentId, time, true, port));
    if (operation == QLatin1String("addDiscussComment"))
        return addEntry(thread->comments, discussId, request, true);
    if (operation == QLatin1String("deleteDiscussComment")) {
        for (qsizetype i = 0; i < thread->comments.size(); ++i) {
            if (QString::number(thread->comments.at(i).id) != commentId.trimmed())
                continue;
            // Unlike on a fund's board, the post's author has no right over other people's
            // comments here.
            if (thread->comments.at(i).userId != request.sessionUserId)
                return refusalMsg(QStringLiteral("只能删除自己的评论"));
            thread->comments.removeAt(i);
            return {{QStringLiteral("success"), true}};
        }
        return refusalMsg(QStringLiteral("评论不存在"));
    }
    return refusalMsg(QStringLiteral("未知操作"));
}

// Creates the boards and registers one route per operation. The caller can use the returned object
// to set the player check; without it, anyone with a session may write.
std::shared_ptr<InvestorBoardStandin> installInvestorBoardRoutes(StandinServer &server,
                                                                 std::shared_ptr<AccountStore> accounts,
                                                                 std::shared_ptr<SimulatedMarket> market,
                                                                 std::shared_ptr<VoiceFileStore> files,
                                                                 const QString &filePath)
{
    auto boards = std::make_shared<InvestorBoardStandin>(std::move(accounts), std::move(market), std::move(files), filePath);
    for (const char *op : {"getCommentList", "getCommentLastList", "addComment", "deleteComment", "getDiscussList",
                           "getDiscussLastList", "addDiscuss", "getDiscussCommentList", "getDiscussCommentLastList",
                           "addDiscussComment", "deleteDiscussComment"}) {
        const QString name = QString::fromLatin1(op);
        // The handler holds its own share of the boards, so they live as long as the route does,
        // and its own copy of the name, which ends with the loop step.
        server.addRoute(kBoardInvestorBase, QStringLiteral("comment"), name, [boards, name](const StandinRequest &r) {
            return StandinReply::json(boards->answer(name, r));
        });
    }
    return boards;
}
