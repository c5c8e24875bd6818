/*
 * Keeps a feed of posts, likes and comments in memory, answers the requests that read or change
 * it, and writes the whole of it to one file. Reading goes through visible, which first has seed
 * invent a past for each author concerned, then filters by maySee and sorts newest first;
 * withTheirs turns the result into a reply. Changes look their post up with visiblePost, alter the
 * lists and call save. The lists, counters and seen marks are shared under m_mutex: public methods
 * take it, while private helpers expect it to be held. The routes at the end check the session
 * first.
 */
#include "FriendsCircleStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "SocialStore.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"
#include "ZippedPictures.h"

#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QTimeZone>

#include <algorithm>
#include <utility>

namespace {

// Fixed width with the largest unit first, so comparing two times as text compares them as times:
// "20150301093000" < "20150301100000". Sorting, the cursors and the seen marks all rely on this,
// and the kept file holds times in this form.
const QString kTime = QStringLiteral("yyyyMMddHHmmss");

struct CircleStock {
    const char *fullcode;
    const char *name;
};
const CircleStock kCircleStocks[] = {{"sh600000", "浦发银行"}, {"sz000001", "平安银行"}, {"sh601318", "中国平安"},
                               {"sh600519", "贵州茅台"}, {"sh600036", "招商银行"}};

// Picked by a seed modulo the number of entries, so adding or removing one changes what later
// seeding picks. Posts made before keep their words, since a post stores its text and not an
// index.
const char *const kSays[] = {
    "今天大盘缩量震荡[微笑]，耐心持股，不追高。",
    "加仓了$浦发银行(SH600000)$，银行股估值修复才刚开始。",
    "年报季来了，重点看现金流和分红，资料见 www.sse.com.cn",
    "白酒回调到位了吗？$贵州茅台(SH600519)$ 大家怎么看[无奈]",
    "600036 这个位置可以慢慢买，别一把梭。",
    "止损不是认输，是为了下一次机会[鼓掌]",
    "券商板块异动，留意成交量能否持续放大。",
    "周末复盘：仓位五成，进可攻退可守[大笑]",
};
// The empty entry yields a picture post without words.
const char *const kPictureSays[] = {"今天的复盘笔记", "收盘后去江边走了走", "", "分享几张K线图"};
const char *const kCircleComments[] = {"说得好！", "同意，耐心最重要[微笑]", "我也在看这个票", "涨了请吃饭[大笑]",
                                 "明天继续观察", "学习了[鼓掌]"};
const char *const kLiveSays[] = {"刚看了盘，尾盘资金回流了", "今天收获不错[微笑]", "这波行情还能走多远？",
                                 "有人一起研究一下$平安银行(SZ000001)$吗"};

// The params are JSON text handed on as it stands, except for the card whose params hold %1 and
// %2, which seed fills in. The msgType also gives the logo its name, so cards of one type share
// one logo.
struct CircleCard {
    const char *msgType;
    int msgLevel;
    const char *title;
    const char *content;
    const char *params;
    const char *pview;
};
// One of each kind of shared item; the last names a screen this version does not have.
const CircleCard kCards[] = {
    {"hpd", 1, "我参与了选股投票", "你看好哪一只？快来投票", "{\"pickId\":\"301\"}", ""},
    {"talkd", 1, "好股说：银行股的春天", "本期嘉宾聊聊银行股的估值修复", "{\"talkId\":\"302\",\"hostId\":\"30002\"}", ""},
    {"dml", 0, "来答题PK吧", "我在答题游戏里等你", "{\"gameId\":\"88\"}", ""},
    {"dkl", 0, "K线擂台战报", "我在K线擂台赢了一局，来挑战", "{\"klineArenaId\":\"5\"}", ""},
    {"ss", 0, "我的查询记录", "最近查了几只银行股", "{\"userId\":\"%1\",\"name\":\"%2\"}", ""},
    {"lot", 0, "股市彩票开奖了", "新玩法上线，快来试试手气", "{\"lotteryId\":\"7\"}", "StockLotteryViewController"},
};

// Turns a text into a number that is the same in every run and on every machine, so that a name or
// a day gives the same picture or posts again. The first four bytes of the MD5 are read highest
// first: 01 02 03 04 gives 0x01020304. The hash serves to spread the values, not to protect
// anything.
quint32 circleSeed(const QString &key)
{
    const QByteArray d = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5);
    return quint32(quint8(d[0])) << 24 | quint32(quint8(d[1])) << 16 | quint32(quint8(d[2])) << 8 | quint32(quint8(d[3]));
}

QString circleJson(const QVariant &v)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
}

// A holiday snapshot: sky, sun and hills in the colours of the seed; the same for the same seed.
QByteArray drawCirclePicture(quint32 seed, QSize size)
{
    // Every measure below is a fraction of the size, so one seed drawn at 360x270 and at 120x90
    // shows the same scene. That is what makes the small picture match the large one.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor sky = QColor::fromHsv(int(seed % 360), 90, 235);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, sky);
    g.setColorAt(1, Qt::white);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 90));
    const qreal r = size.height() * 0.14;
    // The sun's centre lies between 0.20 and 0.79 of the width. The bits from 9 upwards are used,
    // so that its place does not simply follow the hue, which comes from seed % 360.
    p.drawEllipse(QPointF(size.width() * (0.2 + (seed >> 9) % 60 / 100.0), size.height() * 0.3), r, r);
    // The far hills come first and the nearer, darker ones are painted over them. At a height of
    // 270 the far layer's base is at 167.4, and each of its seven points rises above that by 0 to
    // 32.4 in steps of a third, by two bits of the seed.
    for (int layer = 0; layer < 2; ++layer) {
        QPainterPath hills;
        hills.moveTo(0, size.height());
        const qreal base = size.height() * (0.62 + layer * 0.12);
        for (int i = 0; i <= 6; ++i) {
            const qreal x = size.width() * i / 6.0;
            const qreal y = base - size.height() * 0.12 * (((seed >> (i + layer * 3)) & 3) / 3.0);
            hills.lineTo(x, y);
        }
        hills.lineTo(size.width(), size.height());
        hills.closeSubpath();
        p.setBrush(QColor::fromHsv(int((seed >> 4) % 60) + 90, 120 + layer * 40, 150 - layer * 40));
        p.drawPath(hills);
    }
    // The painter has to let go of the image before it is read for encoding.
    p.end();
    return standinpictures::pngBytes(image);
}

// Addresses are put together for each reply from the port of the request. The feed itself stores
// bare names, so the kept file stays valid when the server listens on another port.
QString fileAddress(quint16 port, const QString &name)
{
    return standinpictures::host(port) + QStringLiteral("/?getChatFile=") + name;
}

// The pictures users upload are named from this stem; the others are drawn.
const QString kCircleUploadStem = QStringLiteral("circle_upload_");

// The text fields of the feed's entries as the file names them.
template <typename T>
using CircleText = std::pair<const char *, QString T::*>;
using CirclePost = FriendsCircleStandin::Post;
using CircleLike = FriendsCircleStandin::Like;
using CircleComment = FriendsCircleStandin::Comment;
// These tables serve both saving and loading, so a key changed here no longer finds its text in
// files written before. The first three entries are the ones circleReadTexts insists on; for a
// post these are the id, the author and the time. Optional texts belong after them.
const CircleText<CirclePost> kCirclePostTexts[] = {
    {"msgId", &CirclePost::msgId},     {"userId", &CirclePost::userId}, {"createTime", &CirclePost::createTime},
    {"say", &CirclePost::say},         {"msgType", &CirclePost::msgType}, {"title", &CirclePost::title},
    {"content", &CirclePost::content}, {"logo", &CirclePost::logo},     {"params", &CirclePost::params},
    {"pview", &CirclePost::pview}};
const CircleText<CircleLike> kCircleLikeTexts[] = {{"goodId", &CircleLike::goodId}, {"msgId", &CircleLike::msgId},
                                                   {"userId", &CircleLike::userId}, {"createTime", &CircleLike::createTime}};
// A comment may lack replyUserId, content or voice: a spoken one has no content, and one that
// answers nobody has no replyUserId.
const CircleText<CircleComment> kCircleCommentTexts[] = {
    {"reviewId", &CircleComment::reviewId}, {"msgId", &CircleComment::msgId},
    {"userId", &CircleComment::userId},     {"replyUserId", &CircleComment::replyUserId},
    {"content", &CircleComment::content},   {"createTime", &CircleComment::createTime},
    {"voice", &CircleComment::voice}};

// Covers the text fields alone. Numbers, flags and picture lists are added by save and read back
// by load, so a new field of such a kind needs a line in both.
template <typename T, std::size_t N>
QJsonObject circleTextsOf(const T &item, const CircleText<T> (&fields)[N])
{
    QJsonObject o;
    for (const auto &[name, member] : fields)
        o.insert(QLatin1String(name), item.*member);
    return o;
}

// The entry of the file's object; false when one of its first three texts (its id, what it
// belongs to, who made it) is missing.
template <typename T, std::size_t N>
bool circleReadTexts(const QJsonObject &o, const CircleText<T> (&fields)[N], T *item)
{
    // A key that is absent or not a string leaves an empty text. All fields are filled before the
    // check, so on false the item is partly set and the caller has to drop it.
    for (const auto &[name, member] : fields)
        item->*member = o.value(QLatin1String(name)).toString();
    for (std::size_t i = 0; i < 3; ++i)
        if ((item->*fields[i].second).isEmpty())
            return false;
    return true;
}

} // namespace

FriendsCircleStandin::FriendsCircleStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<VoiceFileStore> files,
                                           const QString &filePath)
    : m_accounts(std::move(accounts)), m_files(std::move(files)), m_kept(filePath)
{
    // No lock is taken here, since no other thread can hold the object before its constructor is
    // done.
    load();
}

// Rebuilds the feed from the file and drops entries that do not hold together. Posts are read
// first because their ids decide which likes and comments stay: one that names an unknown post is
// left out. Of two posts with the same id the first wins.
void FriendsCircleStandin::load()
{
    const QJsonObject root = m_kept.load();
    QSet<QString> postIds;
    for (const QJsonValue &v : root.value(QStringLiteral("posts")).toArray()) {
        const QJsonObject o = v.toObject();
        Post post;
        if (!circleReadTexts(o, kCirclePostTexts, &post) || postIds.contains(post.msgId))
            continue;
        // The names become file names and parts of addresses, so one that fails the check is
        // dropped while the post stays.
        for (const QJsonValue &picture : o.value(QStringLiteral("pictures")).toArray())
            if (VoiceFileStore::isSafeName(picture.toString()))
                post.pictures << picture.toString();
        // Without these keys a post counts as type 1 and as published.
        post.itemTp = o.value(QStringLiteral("itemTp")).toInt(1);
        post.msgLevel = o.value(QStringLiteral("msgLevel")).toInt();
        post.isSend = o.value(QStringLiteral("isSend")).toBool(true);
        postIds.insert(post.msgId);
        m_posts.append(post);
        // The feed's file holds just the names of pictures, so the drawn ones are offered to the
        // file store again at each start.
        drawPicturesOf(post);
    }
    for (const QJsonValue &v : root.value(QStringLiteral("likes")).toArray()) {
        Like like;
        if (circleReadTexts(v.toObject(), kCircleLikeTexts, &like) && postIds.contains(like.msgId))
            m_likes.append(like);
    }
    for (const QJsonValue &v : root.value(QStringLiteral("comments")).toArray()) {
        Comment comment;
        if (!circleReadTexts(v.toObject(), kCircleCommentTexts, &comment) || !postIds.contains(comment.msgId))
            continue;
        comment.seconds = v.toObject().value(QStringLiteral("seconds")).toInt();
        m_comments.append(comment);
    }
    for (const QJsonValue &v : root.value(QStringLiteral("seeded")).toArray())
        if (!v.toString().isEmpty())
            m_seeded.insert(v.toString());
    // The counters can rise here but not fall. A file without them, or with lower values, leaves
    // the starting values, so ids and turns go on from the larger number.
    m_nextOwn = std::max(m_nextOwn, root.value(QStringLiteral("nextOwn")).toInt());
    m_nextId = std::max<qint64>(m_nextId, root.value(QStringLiteral("nextId")).toInteger());
    const QJsonObject seen = root.value(QStringLiteral("seenUpTo")).toObject();
    for (auto it = seen.begin(); it != seen.end(); ++it)
        if (!it.value().toString().isEmpty())
            m_seenUpTo.insert(it.key(), it.value().toString());
}

// Writes the complete feed each time, not the change alone, so a caller makes all its changes
// first and then saves once. The caller holds m_mutex, as the lists must not move while they are
// read. Without a kept file it does nothing and the feed lives in memory.
void FriendsCircleStandin::save() const
{
    if (!m_kept.isKept())
        return;
    QJsonArray posts, likes, comments;
    for (const Post &p : m_posts) {
        QJsonObject o = circleTextsOf(p, kCirclePostTexts);
        o.insert(QStringLiteral("pictures"), QJsonArray::fromStringList(p.pictures));
        o.insert(QStringLiteral("itemTp"), p.itemTp);
        o.insert(QStringLiteral("msgLevel"), p.msgLevel);
        o.insert(QStringLiteral("isSend"), p.isSend);
        posts.append(o);
    }
    for (const Like &l : m_likes)
        likes.append(circleTextsOf(l, kCircleLikeTexts));
    for (const Comment &c : m_comments) {
        QJsonObject o = circleTextsOf(c, kCircleCommentTexts);
        o.insert(QStringLiteral("seconds"), c.seconds);
        comments.append(o);
    }
    // A QSet has no dependable order; sorting makes the same set of authors give the same text in
    // the file.
    QStringList seeded(m_seeded.cbegin(), m_seeded.cend());
    seeded.sort();
    QJsonObject seen;
    for (auto it = m_seenUpTo.cbegin(); it != m_seenUpTo.cend(); ++it)
        seen.insert(it.key(), it.value());
    m_kept.save(QJsonObject{{QStringLiteral("posts"), posts},
                            {QStringLiteral("seenUpTo"), seen},
                            {QStringLiteral("likes"), likes},
                            {QStringLiteral("comments"), comments},
                            {QStringLiteral("seeded"), QJsonArray::fromStringList(seeded)},
                            {QStringLiteral("nextOwn"), m_nextOwn},
                            {QStringLiteral("nextId"), m_nextId}});
}

// Registers the drawn pictures of a post with the file store, seeded by their names, so that the
// same name gives the same picture after a restart. Does nothing without a file store.
void FriendsCircleStandin::drawPicturesOf(const Post &post)
{
    if (!m_files)
        return;
    for (const QString &name : post.pictures) {
        // An uploaded picture was stored by addPicturePost under this same name, and a drawing
        // must not take its place.
        if (name.startsWith(kCircleUploadStem))
            continue;
        const quint32 ps = circleSeed(name);
        m_files->putMade(name + QStringLiteral(".png"), [ps] { return drawCirclePicture(ps, QSize(360, 270)); });
        m_files->putMade(name + QStringLiteral("_min.png"), [ps] { return drawCirclePicture(ps, QSize(120, 90)); });
    }
    // Logos are named after the msgType and shared by many posts, so the store is asked first and
    // one drawing is enough.
    if (!post.logo.isEmpty() && !m_files->contains(post.logo + QStringLiteral(".png")))
        m_files->putMade(post.logo + QStringLiteral(".png"),
                         [ls = circleSeed(post.logo)] { return drawCirclePicture(ls, QSize(126, 126)); });
}

// Looked up at the time of the reply, so a changed name also shows on old entries. An id without
// an account gives an empty name.
QString FriendsCircleStandin::nameOf(const QString &userId) const
{
    const std::optional<StandinAccount> a = m_accounts->account(userId);
    return a ? a->name : QString();
}

// Decides whose words may be invented. Both the author and the friends who like, comment or are
// mentioned in seed have to pass it. If the demo login finds no account, no one who signs in
// passes.
bool FriendsCircleStandin::speaksInSeed(const QString &userId) const
{
    // The first demo account comes with a history of its own; every other account that signs in
    // has posted, liked and said only what its user sent.
    if (!m_accounts->signsIn(userId))
        return true;
    const std::optional<StandinAccount> demo = m_accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
    return demo && demo->userId == userId;
}

// Invents the past of one author over the last Days days, with the likes and comments of friends.
// Each choice comes from a hash of author, day and number, not from a random source. The caller
// holds m_mutex. It appends to m_posts, so pointers into that list do not survive a call.
void FriendsCircleStandin::seed(const QString &author, const QDateTime &chinaNow)
{
    if (m_seeded.contains(author))
        return;
    // Marked before the checks below, so an author who is turned away is marked too and is not
    // looked at again. One who had no friends at this moment gets no invented posts later, even
    // after finding some.
    m_seeded.insert(author);
    // Made once: the posts and their times are kept from now on, not made again at the next start.
    const auto keep = qScopeGuard([this] { save(); });
    // From here on, the guard above saves on each way out, the early returns included, so that the
    // mark itself is kept.
    const std::optional<StandinAccount> a = m_accounts->account(author);
    if (!a || author == SocialStore::Secretary || !speaksInSeed(author))
        return;
    QStringList friends = m_accounts->social().friendsOf(author);
    friends.removeAll(SocialStore::Secretary);
    // Likes, comments and mentions come from the friends who may be given words.
    friends.removeIf([this](const QString &id) { return !speaksInSeed(id); });
    // A user without friends has posted nothing yet.
    if (friends.isEmpty())
        return;
    const QDate today = chinaNow.date();
    int made = 0;
    for (int day = 0; day < Days; ++day) {
        const QDate date = today.addDays(-day);
        const QString dayKey = author + date.toString(QStringLiteral("yyyyMMdd"));
        const quint32 daySeed = circleSeed(dayKey);
        // About a third of the days stay empty and the others get one or two posts. A daySeed of 9
        // gives none; 10 gives 1 + (10 >> 3) % 2 = 2.
        const int count = daySeed % 3 == 0 ? 0 : 1 + int((daySeed >> 3) % 2);
        for (int i = 0; i < count; ++i) {
            // One number per post feeds all its choices, each taken from other bits by a shift.
            // Changing a shift or the key changes the posts of every author seeded afterwards.
            const quint32 s = circleSeed(dayKey + QString::number(i));
            // The hour falls between 8 and 21. The time carries the zone of chinaNow, so the
            // comparison that follows is between moments in the same zone. A time of today still
            // to come is skipped for good, as the author is seeded once.
            const QDateTime at(date, QTime(8 + int(s % 14), int((s >> 8) % 60), int((s >> 16) % 60)), chinaNow.timeZone());
            if (at >= chinaNow)
                continue;
            Post post;
            // Day, number and author make the id: the first post of user 10003 on 1 March 2015 is
            // "150301" + "0" + "10003". Likes and comments build their own ids on it.
            post.msgId = date.toString(QStringLiteral("yyMMdd")) + QString::number(i) + author;
            post.userId = author;
            post.createTime = at.toString(kTime);
            // Ten values set the mix: 0 to 3 are plain words (3 with a mention), 4 and 5 pictures,
            // 6 a stock, and 7 to 9 a shared card.
            const int kind = int((s >> 20) % 10);
            const CircleStock &stock = kCircleStocks[(s >> 5) % std::size(kCircleStocks)];
            if (kind <= 3) {
                post.say = QString::fromUtf8(kSays[(s >> 12) % std::size(kSays)]);
                if (kind == 3 && !friends.isEmpty()) {
                    const QString f = friends.at(int((s >> 6) % friends.size()));
                    // Both values go into one arg call, which fills the places in a single pass,
                    // so a percent sign with a digit in a friend's name is not taken for a place.
                    post.say += QStringLiteral(" @(%1){%2} 你怎么看？").arg(nameOf(f), f);
                }
            } else if (kind <= 5) {
                post.itemTp = 2;
                post.msgType = QStringLiteral("img");
                post.say = QString::fromUtf8(kPictureSays[(s >> 12) % std::size(kPictureSays)]);
                // One to five pictures. The names contain the msgId, so each post has drawings of
                // its own.
                const int n = 1 + int((s >> 14) % 5);
                for (int k = 0; k < n; ++k)
                    post.pictures << QStringLiteral("circle_%1_%2").arg(post.msgId).arg(k);
            } else if (kind == 6) {
                static const char *const types[] = {"fsr", "ds", "as"};
                post.itemTp = 2;
                post.msgType = QString::fromLatin1(types[(s >> 12) % 3]);
                post.say = QStringLiteral("%1的走势值得关注").arg(QString::fromUtf8(stock.name));
                post.params = circleJson(QVariantMap{{QStringLiteral("fullcode"), QString::fromLatin1(stock.fullcode)},
                                                     {QStringLiteral("stockName"), QString::fromUtf8(stock.name)}});
            } else {
                const CircleCard &card = kCards[(s >> 12) % std::size(kCards)];
                post.itemTp = 3;
                post.msgType = QString::fromLatin1(card.msgType);
                post.msgLevel = card.msgLevel;
                post.title = QString::fromUtf8(card.title);
                post.content = QString::fromUtf8(card.content);
                post.params = QString::fromUtf8(card.params);
                // The one card whose params have places for the author's id and name; the others
                // are passed on unchanged.
                if (post.msgType == QLatin1String("ss"))
                    post.params = post.params.arg(author, a->name);
                post.pview = QString::fromLatin1(card.pview);
                post.logo = QStringLiteral("circle_logo_%1").arg(post.msgType);
                post.say = QStringLiteral("分享给大家");
            }
            // One post of each user waits unpublished.
            post.isSend = made != 2;
            // Counts the posts really made, not the days or the skipped times. The unpublished one
            // is therefore the third made, and an author with fewer than three has none.
            ++made;
            // Likes and comments of friends, a little after the post and not after now.
            const int likes = friends.isEmpty() ? 0 : int((s >> 24) % std::min<qsizetype>(5, friends.size() + 1));
            // There are at most four likes and at most one per friend: with two friends the count
            // is (s >> 24) % 3, so 0 to 2. They come 10, 20, 30 and 40 minutes after the post,
            // from friends next to each other in the list. Once one would lie in the future the
            // later ones would too, hence the break.
            for (int k = 0; k < likes; ++k) {
                const QDateTime when = at.addSecs(600 * (k + 1));
                if (when >= chinaNow)
                    break;
                m_likes.append({post.msgId + QStringLiteral("0") + QString::number(k), post.msgId,
                                friends.at(int((s + quint32(k)) % quint32(friends.size()))), when.toString(kTime)});
            }
            // Up to three comments, 16, 31 and 46 minutes after the post. Their ids have a "1"
            // after the msgId where likes have a "0", so the two kinds stay apart.
            const int comments = friends.isEmpty() ? 0 : int((s >> 27) % 4);
            for (int k = 0; k < comments; ++k) {
                const QDateTime when = at.addSecs(900 * (k + 1) + 60);
                if (when >= chinaNow)
                    break;
                Comment c;
                c.reviewId = post.msgId + QStringLiteral("1") + QString::number(k);
                c.msgId = post.msgId;
                c.userId = friends.at((int(s >> 3) + k) % friends.size());
                c.createTime = when.toString(kTime);
                // The author answers the first comment.
                if (k == 1) {
                    // The last entry of m_comments is at this point the first comment on the same
                    // post, appended in the round before, so its writer is the one being answered.
                    c.userId = author;
                    c.replyUserId = m_comments.isEmpty() ? QString() : m_comments.constLast().userId;
                }
                // About one comment in four is spoken. It gets a voice file and a length in place
                // of content, and commentObject goes by the voice being set.
                if ((s >> (k + 2)) % 4 == 0) {
                    const bool longOne = (s >> 9) % 2 == 0;
                    c.voice = longOne ? VoiceFileStore::Mp3Long : VoiceFileStore::Mp3Short;
                    c.seconds = longOne ? 25 : 3;
                } else {
                    c.content = QString::fromUtf8(kCircleComments[(s >> (k + 4)) % std::size(kCircleComments)]);
                }
                m_comments.append(c);
            }
            m_posts.append(post);
            drawPicturesOf(post);
        }
    }
}

// Returns copies, so the caller can use them after the lock is gone. Posts still unpublished are
// included; a caller that shows them to others has to look at isSend.
QList<FriendsCircleStandin::Post> FriendsCircleStandin::postsOf(const QString &author, const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    seed(author, chinaNow);
    QList<Post> out;
    for (const Post &p : std::as_const(m_posts))
        if (p.userId == author)
            out.append(p);
    std::sort(out.begin(), out.end(), [](const Post &x, const Post &y) { return x.createTime > y.createTime; });
    return out;
}

// Lets one user comment on the latest published post of another, at a chosen time. Returns an
// empty comment when there is no such post or the commenter may not see it. The comment listener
// is not called on this way.
FriendsCircleStandin::Comment FriendsCircleStandin::commentOnNewestPost(const QString &author, const QString &from,
                                                                      const QString &content, const QDateTime &when,
                                                                      const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    seed(author, chinaNow);
    QString msgId, posted;
    // Goes through all posts, since m_posts is not in order of time: seeding walks the days
    // backwards. Id and time are copied out, not pointed to.
    for (const Post &p : std::as_const(m_posts))
        if (p.userId == author && p.isSend && (msgId.isEmpty() || p.createTime > posted)) {
            msgId = p.msgId;
            posted = p.createTime;
        }
    // (Seeding the commenter's friends moves the posts: keep no pointer into them across it.)
    if (msgId.isEmpty() || !visiblePost(from, msgId, chinaNow))
        return {};
    // The comment comes at least five minutes after the post, yet not after now, and now wins. For
    // a post of 10:00, a wish of 09:50 and a present of 10:03, the first step gives 10:05 and the
    // second 10:03.
    QDateTime at = std::max(when, ChinaTime::fromText(posted, kTime).addSecs(300));
    if (at > chinaNow)
        at = chinaNow;
    Comment c = newComment(msgId, from, at);
    c.content = content;
    m_comments.append(c);
    save();
    return c;
}

// Fills in what all comments share and uses up one number of m_nextId; adding the comment to the
// list and saving are left to the caller. The number keeps ids apart within one second, as in
// "r150301093000" + "7".
FriendsCircleStandin::Comment FriendsCircleStandin::newComment(const QString &msgId, const QString &userId,
                                                              const QDateTime &at)
{
    Comment c;
    c.reviewId = QStringLiteral("r%1%2").arg(at.toString(QStringLiteral("yyMMddHHmmss"))).arg(m_nextId++);
    c.msgId = msgId;
    c.userId = userId;
    c.createTime = at.toString(kTime);
    return c;
}

// The single rule for who sees a post. Code 0 gives one's own and the friends' posts, 1 the
// friends' alone, 2 the posts of the named user; any other code acts like 0.
bool FriendsCircleStandin::maySee(const QString &asker, const Post &post, int reqCode, const QString &named) const
{
    const bool own = post.userId == asker;
    // Stands before the switch so that it holds for every code: an unpublished post is shown to
    // its author and nobody else.
    if (!own && !post.isSend)
        return false;
    switch (reqCode) {
    case 0:
        return own || m_accounts->social().areFriends(asker, post.userId);
    case 1:
        return !own && m_accounts->social().areFriends(asker, post.userId);
    case 2:
        return post.userId == named;
    default:
        return own || m_accounts->social().areFriends(asker, post.userId);
    }
}

// Returns copies of the posts the asker gets for a code, newest first. List, moreList and
// unseenFriendPosts build on it, and the first two depend on the order. The caller holds m_mutex.
QList<FriendsCircleStandin::Post> FriendsCircleStandin::visible(const QString &asker, const QString &named,
                                                                int reqCode, const QDateTime &chinaNow)
{
    QStringList authors{asker};
    if (reqCode == 2)
        authors = {named};
    else
        authors += m_accounts->social().friendsOf(asker);
    // All authors are seeded before the loop below, because seeding appends to m_posts and would
    // upset a walk through it.
    for (const QString &a : std::as_const(authors))
        seed(a, chinaNow);
    QList<Post> out;
    for (const Post &p : std::as_const(m_posts))
        if (maySee(asker, p, reqCode, named))
            out.append(p);
    std::sort(out.begin(), out.end(), [](const Post &x, const Post &y) { return x.createTime > y.createTime; });
    return out;
}

// Makes the reply's form of a post. Name, portrait and isVip come from the account as it is now;
// without an account they fall back to an empty name, what avatarAddress makes of an empty
// portrait, and 0.
QVariantMap FriendsCircleStandin::postObject(const Post &post, quint16 port) const
{
    const std::optional<StandinAccount> a = m_accounts->account(post.userId);
    QString content = post.content;
    if (!post.pictures.isEmpty()) {
        QStringList small, large;
        for (const QString &name : post.pictures) {
            small << fileAddress(port, name + QStringLiteral("_min.png"));
            large << fileAddress(port, name + QStringLiteral(".png"));
        }
        // A post with pictures carries their addresses as JSON text in the content field, with the
        // lists "min" and "max" in the same order. Its own content is not sent then.
        content = circleJson(QVariantMap{{QStringLiteral("min"), small}, {QStringLiteral("max"), large}});
    }
    return {{QStringLiteral("msgId"), post.msgId},
            {QStringLiteral("userId"), post.userId},
            {QStringLiteral("name"), a ? a->name : QString()},
            {QStringLiteral("headurl"), standinpictures::avatarAddress(a ? a->headurl : QString(), post.userId, port)},
            {QStringLiteral("isVip"), a ? a->isVip : 0},
            {QStringLiteral("createTime"), post.createTime},
            {QStringLiteral("msgType"), post.msgType},
            {QStringLiteral("msgLevel"), post.msgLevel},
            {QStringLiteral("itemTp"), post.itemTp},
            {QStringLiteral("isSend"), post.isSend},
            {QStringLiteral("title"), post.title},
            {QStringLiteral("content"), content},
            {QStringLiteral("logo"), post.logo.isEmpty() ? QString() : fileAddress(port, post.logo + QStringLiteral(".png"))},
            {QStringLiteral("params"), post.params},
            {QStringLiteral("pview"), post.pview},
            {QStringLiteral("say"), post.say}};
}

QVariantMap FriendsCircleStandin::likeObject(const Like &like) const
{
    return {{QStringLiteral("goodId"), like.goodId},
            {QStringLiteral("msgId"), like.msgId},
            {QStringLiteral("userId"), like.userId},
            {QStringLiteral("name"), nameOf(like.userId)},
            {QStringLiteral("createTime"), like.createTime}};
}

// The key "replayName" is spelled as the reply needs it and must not be brought in line with
// replyUserId. It is empty for a comment that answers nobody.
QVariantMap FriendsCircleStandin::commentObject(const Comment &c, quint16 port) const
{
    QVariantMap m{{QStringLiteral("reviewId"), c.reviewId},     {QStringLiteral("msgId"), c.msgId},
                  {QStringLiteral("userId"), c.userId},         {QStringLiteral("name"), nameOf(c.userId)},
                  {QStringLiteral("replyUserId"), c.replyUserId}, {QStringLiteral("replayName"), nameOf(c.replyUserId)},
                  {QStringLiteral("content"), c.content},       {QStringLiteral("createTime"), c.createTime}};
    // A spoken comment has its address and length in one text: a clip of 25 seconds ends in ",25".
    if (!c.voice.isEmpty())
        m.insert(QStringLiteral("fUrl"), QStringLiteral("[qmx_voice]=%1,%2").arg(fileAddress(port, c.voice)).arg(c.seconds));
    return m;
}

// Builds the reply for some posts with their likes and comments. With the empty default for after,
// every time counts as later, so all of them come along; a cursor limits likes and comments, but
// not the posts. Prepending puts the likes stored last first, while comments keep their stored
// order.
QVariantMap FriendsCircleStandin::withTheirs(const QList<Post> &posts, quint16 port, const QString &after) const
{
    QSet<QString> ids;
    QVariantList circle, goods, reviews;
    for (const Post &p : posts) {
        ids.insert(p.msgId);
        circle.append(postObject(p, port));
    }
    for (const Like &l : m_likes)
        if (ids.contains(l.msgId) && l.createTime > after)
            goods.prepend(likeObject(l));
    for (const Comment &c : m_comments)
        if (ids.contains(c.msgId) && c.createTime > after)
            reviews.append(commentObject(c, port));
    return {{QStringLiteral("success"), true},     {QStringLiteral("circleList"), circle},
            {QStringLiteral("goodList"), goods},     {QStringLiteral("reviewList"), reviews},
            {QStringLiteral("delGoodList"), QVariantList()}, {QStringLiteral("delReviewList"), QVariantList()},
            {QStringLiteral("delCircleList"), QVariantList()}};
}

// Answers the first page or, with a cursor, what is new since then. It also moves the asker's seen
// mark, which unseenFriendPosts counts against.
QVariantMap FriendsCircleStandin::list(const QString &asker, const QString &userId, int reqCode, const QString &msgTime,
                                       quint16 port, const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    const QList<Post> all = visible(asker, userId, reqCode, chinaNow);
    // The friends' posts the feed hands out now are seen.
    if (reqCode == 0 || reqCode == 1) {
        // The list is sorted newest first, so the first post by somebody else is the newest one,
        // and the loop ends there. The mark moves forward only, and the file is written only when
        // it moves. An asker without a mark has an empty text, which is less than any time.
        for (const Post &p : all) {
            if (p.userId == asker)
                continue;
            if (p.createTime > m_seenUpTo.value(asker)) {
                m_seenUpTo.insert(asker, p.createTime);
                save();
            }
            break;
        }
    }
    // Without a cursor the client gets the newest FirstPage posts and a count of 0.
    if (msgTime.isEmpty() || msgTime == QLatin1String("0")) {
        QVariantMap reply = withTheirs(all.mid(0, FirstPage), port);
        reply.insert(QStringLiteral("hasSendCount"), 0);
        return reply;
    }
    // Every entry after the cursor: new posts with all of theirs, new likes and comments of the
    // posts the asker may see.
    QList<Post> newer;
    int friendsPosts = 0;
    for (const Post &p : all)
        if (p.createTime > msgTime) {
            // The asker's own new posts are handed out too but left out of the count.
            newer.append(p);
            if (p.userId != asker)
                ++friendsPosts;
        }
    QVariantMap reply = withTheirs(newer, port);
    // Taken over all visible posts for the sake of its likes and comments; its circleList is not
    // used.
    QVariantMap older = withTheirs(all, port, msgTime);
    QSet<QString> newIds;
    for (const Post &p : newer)
        newIds.insert(p.msgId);
    // New posts already brought all their likes and comments, so those found again in older are
    // dropped. With a cursor of 12:00, a like of 12:05 on a post of 11:00 is added here, while a
    // comment of 12:26 on a post of 12:10 is in the reply already.
    QVariantList goods = reply.value(QStringLiteral("goodList")).toList();
    for (const QVariant &g : older.value(QStringLiteral("goodList")).toList())
        if (!newIds.contains(g.toMap().value(QStringLiteral("msgId")).toString()))
            goods.append(g);
    QVariantList reviews = reply.value(QStringLiteral("reviewList")).toList();
    for (const QVariant &c : older.value(QStringLiteral("reviewList")).toList())
        if (!newIds.contains(c.toMap().value(QStringLiteral("msgId")).toString()))
            reviews.append(c);
    reply.insert(QStringLiteral("goodList"), goods);
    reply.insert(QStringLiteral("reviewList"), reviews);
    reply.insert(QStringLiteral("hasSendCount"), friendsPosts);
    return reply;
}

// Counts without moving the mark, so asking again gives the same number until list hands the posts
// out. For a user without a mark all the friends' published posts count.
int FriendsCircleStandin::unseenFriendPosts(const QString &userId, const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    const QString seen = m_seenUpTo.value(userId);
    int count = 0;
    for (const Post &p : visible(userId, QString(), 1, chinaNow))
        count += p.createTime > seen ? 1 : 0;
    return count;
}

// Gives the next MorePage posts older than the cursor. As the posts come newest first, these are
// the ones right below it. An empty msgTime gives an empty page, since no text is less than the
// empty one.
QVariantMap FriendsCircleStandin::moreList(const QString &asker, const QString &userId, int reqCode,
                                           const QString &msgTime, quint16 port, const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    QList<Post> page;
    for (const Post &p : visible(asker, userId, reqCode, chinaNow)) {
        if (page.size() >= MorePage)
            break;
        if (p.createTime < msgTime)
            page.append(p);
    }
    return withTheirs(page, port);
}

// Looks with code 0, so just the asker's own posts and those of friends are found. An unknown or
// hidden id gives a successful reply with empty lists, not a refusal.
QVariantMap FriendsCircleStandin::byMsgId(const QString &asker, const QString &msgId, quint16 port,
                                          const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    QList<Post> found;
    for (const Post &p : visible(asker, QString(), 0, chinaNow))
        if (p.msgId == msgId)
            found.append(p);
    return withTheirs(found, port);
}

// Adds one post of now by a friend nobody signs in as, and returns its id, or an empty text when
// there is no such friend.
QString FriendsCircleStandin::postAsFriendOf(const QString &userId, const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    // Only the stand-in's own people post by themselves: a friend who signs in (the second demo
    // account, anyone registered) says only what he sends.
    QStringList friends = m_accounts->social().friendsOf(userId);
    friends.removeAll(SocialStore::Secretary);
    friends.removeIf([this](const QString &id) { return m_accounts->signsIn(id); });
    if (friends.isEmpty())
        return {};
    // The counter picks both friend and sentence, so they take turns: with three friends and four
    // sentences, 5 gives the friend at index 2 and the sentence at index 1. It is saved, so the
    // turn goes on after a restart.
    const int n = m_nextOwn++;
    const QString author = friends.at(n % friends.size());
    seed(author, chinaNow);
    Post post;
    // Invented posts start their id with the date, these with "9" and those of addPost with "8".
    // The last two use different counters, which could hand out the same number in the same
    // second.
    post.msgId = QStringLiteral("9") + chinaNow.toString(QStringLiteral("yyMMddHHmmss")) + QString::number(n);
    post.userId = author;
    post.createTime = chinaNow.toString(kTime);
    post.say = QString::fromUtf8(kLiveSays[n % std::size(kLiveSays)]);
    m_posts.append(post);
    save();
    return post.msgId;
}

// Finds a post for a change, under the same rule as code 0, or returns null. The pointer leads
// into m_posts: it holds while m_mutex is held and until that list changes.
FriendsCircleStandin::Post *FriendsCircleStandin::visiblePost(const QString &asker, const QString &msgId,
                                                             const QDateTime &chinaNow)
{
    // Called for the seeding it does; the result is not needed. A post of an author not seeded so
    // far would otherwise not be found.
    visible(asker, QString(), 0, chinaNow);
    for (Post &p : m_posts)
        if (p.msgId == msgId && maySee(asker, p, 0, QString()))
            return &p;
    return nullptr;
}

namespace {

QVariantMap refusedReply()
{
    return {{QStringLiteral("success"), false}};
}

} // namespace

// Likes a post once per user. A second like returns the first one with its old id and time, so
// repeating the request does no harm.
QVariantMap FriendsCircleStandin::addGood(const QString &asker, const QString &msgId, const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    if (!visiblePost(asker, msgId, chinaNow))
        return refusedReply();
    for (const Like &l : std::as_const(m_likes))
        if (l.msgId == msgId && l.userId == asker)
            return {{QStringLiteral("success"), true}, {QStringLiteral("msgInfoFrGood"), likeObject(l)}};
    Like like{QStringLiteral("g%1%2").arg(chinaNow.toString(QStringLiteral("yyMMddHHmmss"))).arg(m_nextId++), msgId,
              asker, chinaNow.toString(kTime)};
    m_likes.append(like);
    save();
    return {{QStringLiteral("success"), true}, {QStringLiteral("msgInfoFrGood"), likeObject(like)}};
}

// Succeeds as well when there was no like to take back, but writes the file only if something
// changed. A post the asker may not see is refused.
QVariantMap FriendsCircleStandin::delGood(const QString &asker, const QString &msgId, const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    if (!visiblePost(asker, msgId, chinaNow))
        return refusedReply();
    if (m_likes.removeIf([&](const Like &l) { return l.msgId == msgId && l.userId == asker; }) > 0)
        save();
    return {{QStringLiteral("success"), true}};
}

// Adds a comment by the asker. A voice takes precedence: the text is then not stored, and the
// listener is given a fixed word in its place.
QVariantMap FriendsCircleStandin::addReview(const QString &asker, const QString &msgId, const QString &replyUserId,
                                            const QString &content, const QString &voice, int seconds, quint16 port,
                                            const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    const Post *post = visiblePost(asker, msgId, chinaNow);
    if (!post)
        return refusedReply();
    // Copied because the listener is called after the lock is released, when the pointer may no
    // longer hold.
    const QString author = post->userId;
    Comment c = newComment(msgId, asker, chinaNow);
    c.replyUserId = replyUserId;
    c.content = voice.isEmpty() ? content : QString();
    c.voice = voice;
    c.seconds = seconds;
    m_comments.append(c);
    save();
    const QVariantMap reply{{QStringLiteral("success"), true}, {QStringLiteral("msgInfoFrReview"), commentObject(c, port)}};
    // The author hears of it once the feed is free again: the listener may read it.
    lock.unlock();
    // Called for every comment added here, also when the author comments on a post of their own;
    // telling these apart is up to the listener.
    if (m_commentListener)
        m_commentListener(asker, author, msgId, voice.isEmpty() ? content : QStringLiteral("[语音]"));
    return reply;
}

// The author of the post may remove any comment on it, others just their own. Unlike delGood, it
// refuses when nothing was removed, whether the id is unknown or the comment is someone else's.
QVariantMap FriendsCircleStandin::delReview(const QString &asker, const QString &msgId, const QString &reviewId,
                                            const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    const Post *post = visiblePost(asker, msgId, chinaNow);
    if (!post)
        return refusedReply();
    const bool ownPost = post->userId == asker;
    const qsizetype removed = m_comments.removeIf([&](const Comment &c) {
        return c.msgId == msgId && c.reviewId == reviewId && (ownPost || c.userId == asker);
    });
    if (removed == 0)
        return refusedReply();
    save();
    return {{QStringLiteral("success"), true}};
}

QVariantMap FriendsCircleStandin::delFriendsCircle(const QString &asker, const QString &msgId, const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    const Post *post = visiblePost(asker, msgId, chinaNow);
    if (!post || post->userId != asker)
        return refusedReply();
    // From here on the pointer into m_posts is no longer valid, which is why the conditions go by
    // msgId. Likes and comments go along with their post. The author stays marked as seeded, so a
    // removed invented post does not come back.
    m_posts.removeIf([&](const Post &p) { return p.msgId == msgId; });
    m_likes.removeIf([&](const Like &l) { return l.msgId == msgId; });
    m_comments.removeIf([&](const Comment &c) { return c.msgId == msgId; });
    save();
    return {{QStringLiteral("success"), true}};
}

// Publishes a post for the asker. Id, author, time and isSend are set here over whatever the
// caller filled in, so a request cannot choose them. It takes m_mutex itself.
QVariantMap FriendsCircleStandin::addPost(const QString &asker, Post post, const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    seed(asker, chinaNow);
    post.msgId = QStringLiteral("8") + chinaNow.toString(QStringLiteral("yyMMddHHmmss")) + QString::number(m_nextId++);
    post.userId = asker;
    post.createTime = chinaNow.toString(kTime);
    post.isSend = true;
    m_posts.append(post);
    save();
    return {{QStringLiteral("success"), true}, {QStringLiteral("msgId"), post.msgId}};
}

// Stores the uploaded pictures and then adds a post that names them. Refused without a file store
// or without pictures.
QVariantMap FriendsCircleStandin::addPicturePost(const QString &asker, const QString &say, const QList<QImage> &pictures,
                                                 const QDateTime &chinaNow)
{
    if (!m_files || pictures.isEmpty())
        return refusedReply();
    Post post;
    post.itemTp = 2;
    post.msgType = QStringLiteral("img");
    post.say = say;
    {
        // Held for the counter and the files in a block of its own, as addPost below takes the
        // same lock again.
        QMutexLocker lock(&m_mutex);
        // The number makes the names unique, for example circle_upload_12_0 and
        // circle_upload_12_1, and the stem tells drawPicturesOf to leave them alone. The new
        // counter value reaches the file with the save in addPost.
        const QString stem = kCircleUploadStem + QString::number(m_nextId++);
        for (qsizetype k = 0; k < pictures.size(); ++k) {
            const QString name = QStringLiteral("%1_%2").arg(stem).arg(k);
            const QImage &picture = pictures.at(k);
            m_files->put(name + QStringLiteral(".png"), standinpictures::pngBytes(picture));
            // The small picture fits into 120x90 and keeps its proportions: 800x400 becomes
            // 120x60.
            m_files->put(name + QStringLiteral("_min.png"),
                         standinpictures::pngBytes(picture.scaled(QSize(120, 90), Qt::KeepAspectRatio,
                                                                  Qt::SmoothTransformation)));
            post.pictures << name;
        }
    }
    return addPost(asker, post, chinaNow);
}

// Creates the feed and connects it to the server's routes. Each route holds a shared pointer to
// the feed, so it lives at least as long as they do; the caller gets another one.
std::shared_ptr<FriendsCircleStandin> installFriendsCircleStandin(StandinServer &server,
                                                                  std::shared_ptr<AccountStore> accounts,
                                                                  std::shared_ptr<VoiceFileStore> files,
                                                                  const QString &filePath)
{
    auto circle = std::make_shared<FriendsCircleStandin>(accounts, std::move(files), filePath);
    // A function and not a value, so that each request is answered with its own present time.
    const auto now = [] { return ChinaTime::now(); };
    const auto refused = [] {
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), QStringLiteral("请先登录")}});
    };
    server.addRoute(QStringLiteral("findMyFriendsCircleList"), [=](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return refused();
        return StandinReply::json(circle->list(r.sessionUserId, r.field(QStringLiteral("userId")),
                                               r.field(QStringLiteral("reqCode")).toInt(), r.field(QStringLiteral("msgTime")),
                                               r.port, now()));
    });
    server.addRoute(QStringLiteral("findMyFriendsCircleMoreList"), [=](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return refused();
        return StandinReply::json(circle->moreList(r.sessionUserId, r.field(QStringLiteral("userId")),
                                                   r.field(QStringLiteral("reqCode")).toInt(),
                                                   r.field(QStringLiteral("msgTime")), r.port, now()));
    });
    server.addRoute(QStringLiteral("findFriendsCircleByMsgId"), [=](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return refused();
        return StandinReply::json(circle->byMsgId(r.sessionUserId, r.field(QStringLiteral("msgId")), r.port, now()));
    });
    // Wraps a handler so that it runs only for a signed-in user. The handlers below can therefore
    // use sessionUserId without checking it, and return a plain map that is made into JSON here.
    const auto signedIn = [=](auto answer) {
        return [=](const StandinRequest &r) {
            if (r.sessionUserId.isEmpty())
                return refused();
            return StandinReply::json(answer(r));
        };
    };
    const QString base = QStringLiteral("/qmx/");
    server.addRoute(base, QStringLiteral("friendsGood"), QStringLiteral("addGood"), signedIn([=](const StandinRequest &r) {
        return circle->addGood(r.sessionUserId, r.field(QStringLiteral("msgId")), now());
    }));
    server.addRoute(base, QStringLiteral("friendsGood"), QStringLiteral("delGood"), signedIn([=](const StandinRequest &r) {
        return circle->delGood(r.sessionUserId, r.field(QStringLiteral("msgId")), now());
    }));
    server.addRoute(base, QStringLiteral("friendsReview"), QStringLiteral("addReview"), signedIn([=](const StandinRequest &r) {
        QString voice;
        // Every part is offered to the file store, and the last one it keeps becomes the voice.
        if (r.field(QStringLiteral("type")) == QLatin1String("voice")) {
            for (const StandinPart &part : r.parts)
                if (const QString kept = circle->files()->keepPart(part); !kept.isEmpty())
                    voice = kept;
            // A voice comment without its file is refused, so that the client keeps it.
            if (voice.isEmpty())
                return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), QStringLiteral("no file")}};
        }
        return circle->addReview(r.sessionUserId, r.field(QStringLiteral("msgId")), r.field(QStringLiteral("replyUserId")),
                                 r.field(QStringLiteral("content")), voice, r.field(QStringLiteral("second")).toInt(),
                                 r.port, now());
    }));
    server.addRoute(base, QStringLiteral("friendsReview"), QStringLiteral("delReview"), signedIn([=](const StandinRequest &r) {
        return circle->delReview(r.sessionUserId, r.field(QStringLiteral("msgId")), r.field(QStringLiteral("reviewId")),
                                 now());
    }));
    server.addRoute(base, QStringLiteral("friendsSay"), QStringLiteral("delFriendsCircle"), signedIn([=](const StandinRequest &r) {
        return circle->delFriendsCircle(r.sessionUserId, r.field(QStringLiteral("msgId")), now());
    }));
    server.addRoute(base, QStringLiteral("friendsSay"), QStringLiteral("addFriendsCircle"), signedIn([=](const StandinRequest &r) {
        FriendsCircleStandin::Post post;
        post.say = r.field(QStringLiteral("say"));
        const QString type = r.field(QStringLiteral("type"));
        // A shared item brings its own type, texts and params; they are stored as sent.
        if (type == QLatin1String("share")) {
            post.itemTp = 3;
            post.msgType = r.field(QStringLiteral("stype"));
            post.msgLevel = 1;
            post.title = r.field(QStringLiteral("title"));
            post.content = r.field(QStringLiteral("content"));
            post.params = r.field(QStringLiteral("params"));
            post.pview = r.field(QStringLiteral("pview"));
        } else if (type == QLatin1String("img")) {
            // The pictures come as one zip: at most five JPEG files with plain names, 8 MiB in all.
            ZippedPictureRules rules;
            rules.maxPictures = 5;
            rules.maxEachBytes = rules.maxTotalBytes = 8 * 1024 * 1024;
            rules.jpegOnly = true;
            QList<QImage> pictures;
            QString why;
            QByteArray zip;
            // The last part with a file name is taken as the zip.
            for (const StandinPart &part : r.parts)
                if (!part.fileName.isEmpty())
                    zip = part.data;
            if (!readZippedPictures(zip, rules, &pictures, &why))
                return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), why}};
            // Only the words are passed on, as addPicturePost sets type and pictures itself.
            return circle->addPicturePost(r.sessionUserId, post.say, pictures, now());
        } else if (type != QLatin1String("text")) {
            // Any other type is refused; a plain text falls through to addPost with nothing but
            // its words set.
            return refusedReply();
        }
        return circle->addPost(r.sessionUserId, post, now());
    }));
    return circle;
}
