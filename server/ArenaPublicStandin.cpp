/*
 * Answers the public arena's requests: home page, rankings, notices, list of sessions and
 * discussion board. answer() takes an operation name and a request, and builds the map that the
 * routes send as JSON. It first calls seed(), which on its first run adds two past sessions to the
 * match server's table, makes up matches for the sessions found there and fills the board. Matches
 * stay in the match server, and rankings are worked out from its records on each request. The
 * board is held here, oldest post first, and that order must be kept because its pages are read
 * from the end.
 */
#include "ArenaPublicStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "ArenaStandin.h"
#include "SimulatedMarket.h"
#include "StandinCommon.h"
#include "StandinMix.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <iterator>

namespace {

// Match i uses window i % 3, so matches 0, 3, 6 and so on of a session are played on the same
// stock and the same bars.
constexpr int WindowsPerSession = 3;
const QString kArenaPublicBase = QStringLiteral("/qmxklinegame/");
// Largest unit first and fixed width, so comparing two stamps as plain strings also compares them
// in time. The sorting, the "next" page and the search for a last match depend on that.
const QString kStamp = QStringLiteral("yyyyMMddHHmmss");
const QString kDay = QStringLiteral("yyyyMMdd");

// The notices: a title, a text (lines joined by "<br/>" as the server writes them) and the kind.
struct Notice {
    const char *title;
    const char *content;
    int ptype; // 0 news, 1 announcement
};

// Newest first: placards() dates an entry by its index, two days further back for each step, so a
// new notice belongs at the top. Inserting one moves the dates of the entries below it.
const Notice kNotices[] = {
    {"本届擂台赛正式开赛", "每天0:00--23:59均可匹配对手。<br/>每场比赛60根日K线，收益率高者获胜。", 1},
    {"沪指震荡收涨，成交温和放大", "两市合计成交较上日略有放大。<br/>券商、电力板块领涨。", 0},
    {"胜场榜每日更新", "胜场数相同时，按最近一场胜利的时间排列。", 1},
    {"创业板指数小幅回落", "题材股分化明显，资金流向蓝筹。", 0},
    {"关于断线重连的说明", "比赛中网络中断后，60秒内重新连接可继续比赛。<br/>超时未连上按掉线处理。", 1},
    {"银行股集体走强", "多家银行股午后拉升，带动大盘翻红。", 0},
    {"K线王排行榜奖励说明", "每届前三名将获得专属勋章。<br/>奖励在本届结束后三个工作日内发放。", 1},
    {"两市融资余额连续三日增加", "融资买入额占成交额比例回升。", 0},
    {"对战记录可回放", "点击排行榜中的玩家，即可观看他最近一场比赛的操作回放。", 1},
    {"煤炭板块午后异动", "多只个股涨幅超过5%，板块指数创近期新高。", 0},
    {"验证码获取方式", "点击“获取验证码”，在合作伙伴页面查看本届验证码。", 1},
    {"央行开展逆回购操作", "公开市场操作保持流动性合理充裕。", 0},
    {"文明发言倡议", "讨论区请理性交流，请勿发布广告。<br/>违规内容将被删除。", 1},
    {"医药板块持续调整", "部分医药股回调，机构观点出现分歧。", 0},
    {"新赛季规则预告", "下一届将调整每日比赛时段。<br/>具体时间请留意公告。", 1},
    {"有色金属板块走强", "铜、铝期货价格上涨带动相关个股。", 0},
    {"比赛音乐可关闭", "点击右上角的喇叭按钮即可关闭或打开擂台音乐。", 1},
    {"深成指放量上攻", "成交额较前一交易日明显放大。", 0},
    {"好友擂台入口", "在擂台首页点击“好友擂台”，可与好友一起比赛。", 1},
    {"汽车板块早盘活跃", "新能源汽车概念股表现突出。", 0},
    {"服务器维护通知", "本周日凌晨2:00--4:00进行服务器维护。<br/>维护期间暂停比赛。", 1},
    {"港股通资金净流入", "南向资金连续五日净流入。", 0},
    {"上届K线王揭晓", "恭喜上届前三名玩家！<br/>勋章已发放到账户。", 1},
    {"券商板块集体拉升", "多只券商股涨停，市场情绪回暖。", 0},
    {"K线擂台上线", "K线擂台公开赛正式上线，欢迎参加！", 1},
};

// The seeded board, oldest first: texts of players about their matches and the market (a few
// with emoji).
const char *const kArenaPostTexts[] = {
    "第一次玩擂台，60根K线真刺激",
    "这只股票的走势太难猜了，最后一根被套",
    "今天连胜三场 😄",
    "做空被打脸了 😂",
    "有没有人一起练习？",
    "多头来了，满仓做多！",
    "稳住，别追高",
    "最后十根K线一定要先平仓",
    "对手一直不操作，我靠一次做多就赢了",
    "验证码在哪里看？",
    "点获取验证码，在合作伙伴页面上",
    "谢谢！",
    "K线王太厉害了，胜场遥遥领先",
    "这届时间段全天都能比赛，太好了",
    "均线金叉就做多，死叉就做空，屡试不爽",
    "输了一场，心态崩了 😭",
    "不要频繁交易，手续费不算但是容易乱",
    "刚才掉线了，还好60秒内连回来了",
    "大家觉得明天大盘怎么走？",
    "我看震荡为主",
    "涨停的那根K线太爽了",
    "平局也不错",
    "回放看了一下，原来高手都是先等几根",
    "音乐可以关掉吗？",
    "右上角的喇叭按钮",
    "今天手感不错 👍",
    "又被空头埋伏了",
    "第二赛季的冠军是谁？",
    "去历史排行里看",
    "这个游戏挺锻炼盘感的",
    "60根K线里只做了两次，赢了",
    "跌停那根吓死我了",
    "坚持就是胜利 💪",
    "有人知道这只是什么股票吗？最后才公布",
    "比赛结束才显示股票名称",
    "先定个小目标，胜十场",
    "今天的对手都好强",
    "趋势跟随是王道",
    "也有反着做赢的",
    "晚上再来几局",
    "早上好，开赛了",
    "刚赢了K线王一局，运气好",
    "学习了，谢谢分享",
    "这届还有四周结束",
    "加油，冲榜！",
};

} // namespace

// Reads back what users sent in earlier runs. The posts wait in m_sent until seed() mixes them
// into the board, because their place there depends on the times of the seeded ones.
ArenaPublicStandin::ArenaPublicStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                                       std::shared_ptr<ArenaMatchServer> matches, const QString &filePath)
    : m_accounts(std::move(accounts)), m_market(std::move(market)), m_matches(std::move(matches)), m_kept(filePath)
{
    for (const QJsonValue &v : m_kept.load().value(QStringLiteral("sent")).toArray()) {
        const QJsonObject o = v.toObject();
        const Post post{o.value(QStringLiteral("id")).toInteger(), o.value(QStringLiteral("userId")).toString(),
                        o.value(QStringLiteral("content")).toString(), o.value(QStringLiteral("createTime")).toString()};
        // An entry without a positive id or without a user is dropped. A missing or malformed file
        // entry ends up here too, since the JSON lookups then give 0 and empty text.
        if (post.id > 0 && !post.userId.isEmpty())
            m_sent << post;
    }
}

// The market's clock comes first, so that seeded dates, notices and new posts agree with the day
// the simulated market is on. Without a market the China time clock is used.
QDateTime ArenaPublicStandin::now() const
{
    return m_market ? m_market->chinaNow() : ChinaTime::now();
}

// Fills sessions, matches and board once per object. The public methods that read them call this
// first, so later calls have to be cheap and must change nothing.
void ArenaPublicStandin::seed()
{
    // Returns without setting the flag when the match server or the accounts are absent. The flag
    // is set before the work starts, so the work is done at most once.
    if (m_seeded || !m_matches || !m_accounts)
        return;
    m_seeded = true;
    const QDate today = now().date();
    const auto table = m_matches->sessions();
    // With today as day 0, session 1 runs from day -140 to day -85 and session 2 from day -84 to
    // day -29. Both ends count, which makes 56 days each with no gap between them.
    for (int ses : {1, 2}) {
        ArenaSession past;
        past.ses = ses;
        // Eight weeks each, session 2 ending the day before the running one began.
        const QDate end = today.addDays(-29 - (2 - ses) * 56);
        past.startTime = end.addDays(-55).toString(kDay);
        past.endTime = end.toString(kDay);
        past.openTime = 9;
        past.closeTime = 21;
        past.captcha = QStringLiteral("0");
        past.sesName = ses == 1 ? QStringLiteral("第一赛季") : QStringLiteral("第二赛季");
        table->addPast(past);
    }

    // The players: every named one of the stand-in's own people (nobody signs in as them), and the
    // demo account, whose matches are its history, first. An account someone signs in as has
    // played and said only what he did.
    QStringList players;
    QString demo;
    // When no such account exists demo stays empty, and the fields below are then made up of the
    // other people alone.
    if (const auto account = m_accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount))
        demo = account->userId;
    for (const StandinAccount &a : m_accounts->accounts()) {
        if (!a.name.isEmpty() && a.userId != demo && !m_accounts->signsIn(a.userId))
            players << a.userId;
    }
    // Players are picked by index further down. Sorting by id makes those picks independent of the
    // order in which the store lists its accounts.
    std::sort(players.begin(), players.end());
    // The table now holds the two past sessions as well as the running one, so one loop seeds them
    // all. The past sessions have to be added before this point.
    for (const ArenaSession &s : table->sessions()) {
        QStringList field = players.mid(0, 12);
        // The demo account must stand first, because seedSession() takes the first of the field
        // for it. Session 1 is made without it, so there the first of the twelve others fills that
        // place.
        if (s.ses != 1 && !demo.isEmpty())
            field.prepend(demo);
        seedSession(s, field, s.ses == table->current().ses ? 12 : 18, standinMix(20140307, quint32(s.ses)));
    }

    // The board's posts, spread over the last days up to an hour ago.
    const int count = int(std::size(kArenaPostTexts));
    // Posts are 47 minutes apart. With 45 texts the first is 45 * 47 minutes plus an hour old,
    // which is 36 hours and 15 minutes, and the last is 1 hour 47 minutes old. Authors are drawn
    // by index, so without players the loop is skipped to avoid a remainder by zero.
    for (int i = 0; i < count && !players.isEmpty(); ++i) {
        Post post;
        post.id = m_nextPost++;
        post.userId = players.at(int(standinMix(7, quint32(i)) % quint32(players.size())));
        post.content = QString::fromUtf8(kArenaPostTexts[i]);
        post.createTime = now().addSecs(-3600 - qint64(count - i) * 47 * 60).toString(kStamp);
        m_posts << post;
    }
    // What the users sent before, by its time among them.
    for (const Post &post : std::as_const(m_sent)) {
        m_posts << post;
        // Seeded posts take their ids from 1 upwards at every start. Moving the counter past the
        // highest kept id keeps a new post from getting the id of one that was sent earlier.
        m_nextPost = std::max(m_nextPost, post.id + 1);
    }
    // Equal times keep their order of insertion, so a seeded post stays before a sent one of the
    // same second.
    std::stable_sort(m_posts.begin(), m_posts.end(), [](const Post &a, const Post &b) { return a.createTime < b.createTime; });
}

// Makes up to the given number of matches for one session and hands them to the match server. The
// choices come from roll and the match number instead of a random generator. Two strategies are
// played over the same bars, and their scores decide who won.
void ArenaPublicStandin::seedSession(const ArenaSession &session, const QStringList &players, int matches, quint32 roll)
{
    // Two players are the least that work: the draws below take remainders by the field size less
    // one.
    if (players.size() < 2 || !m_market)
        return;
    QStringList codes;
    for (const StockListingEntry &e : m_market->listing()) {
        // Keeps eight-character codes that begin with sh60 or sz00; anything else in the listing
        // is passed over.
        if (e.fdm.size() == 8 && (e.fdm.startsWith(QLatin1String("sh60")) || e.fdm.startsWith(QLatin1String("sz00"))))
            codes << e.fdm;
    }
    if (codes.isEmpty())
        return;
    const QDate first = QDate::fromString(session.startTime, kDay);
    // The running session ends in the future, so its matches are spread only up to yesterday. If
    // it began today, the distance would be -1 day, and the lower bound of 1 puts its matches on
    // the first day.
    const QDate last = std::min(QDate::fromString(session.endTime, kDay), now().date().addDays(-1));
    const qint64 span = std::max<qint64>(1, first.daysTo(last));
    const QString demo = players.first();
    const bool current = m_matches->sessions()->current().ses == session.ses;
    QHash<QString, QVariantList> windows; // full code -> its 60 bars
    for (int i = 0; i < matches; ++i) {
        const quint32 r = standinMix(roll, quint32(i));
        // A few players meet more often than the others, so that the ranking has a head.
        int a = int(r % quint32(players.size()));
        // Every third match takes its first player from places 1 to 3. The second remainder keeps
        // the index inside a small field: with two players it can only be 1.
        if (i % 3 == 0)
            a = 1 + int(r % 3) % int(players.size() - 1);
        // Comes after the rule above and overrides it where both apply, as for match 6, which is
        // divisible by 3 and leaves 1 when divided by 5.
        if (!current && i % 5 == 1)
            a = 0; // the first of the field (the demo account where it plays) now and then
        // Draws from one place fewer than there are and steps over a, so nobody meets himself.
        // With a = 4, a draw of 3 stays 3 and a draw of 4 becomes 5.
        int b = int(standinMix(r, 11) % quint32(players.size() - 1));
        if (b >= a)
            ++b;
        if (current && i == 0) {
            a = 0; // the demo account's one match of the running session
            b = 1;
        }
        const bool demoPlays = players.at(a) == demo || players.at(b) == demo;
        // Leaves the first of the field with match 0 alone in the running session. Skipped matches
        // are not replaced, so this session can end up with fewer than the number asked for.
        if (current && demoPlays && i != 0)
            continue;
        // A few stock windows a session, shared by its matches: loading bars is the costly part.
        const quint32 window = standinMix(roll, quint32(i % WindowsPerSession) + 100);
        const QString fdm = codes.at(int(standinMix(window, 3) % quint32(codes.size())));
        // Keyed by stock, so if two of the windows pick the same code, the bars loaded first serve
        // both. An empty reply is remembered as well, and its matches are skipped without asking
        // the market again.
        if (!windows.contains(fdm)) {
            // The window's date lies 20 to 319 days back and is then moved from a Saturday or
            // Sunday to the Friday before.
            QDate end = now().date().addDays(-(20 + int(standinMix(window, 5) % 300)));
            while (end.dayOfWeek() > 5)
                end = end.addDays(-1);
            const std::optional<QVariantMap> reply = m_market->answer(
                QStringLiteral("findDateKlineBybAnda"), {{QStringLiteral("fullcode"), fdm},
                                                         {QStringLiteral("num"), QString::number(ArenaMatchServer::BarsPerMatch)},
                                                         {QStringLiteral("date"), end.toString(kDay)},
                                                         {QStringLiteral("bAnda"), QStringLiteral("b")}});
            windows.insert(fdm, reply ? reply->value(QStringLiteral("kList")).toList() : QVariantList());
        }
        const QVariantList bars = windows.value(fdm);
        if (bars.isEmpty())
            continue;
        // The two players get separate base-4 digits of r. For r = 27 the first takes 27 % 4 = 3,
        // Late, and the second 27 / 4 % 4 = 2, Contrarian.
        const ArenaStandin::Strategy strategies[] = {ArenaStandin::Strategy::Trend, ArenaStandin::Strategy::Swing,
                                                     ArenaStandin::Strategy::Contrarian, ArenaStandin::Strategy::Late};
        ArenaStandin::Play plays[2] = {ArenaStandin::play(bars, strategies[r % 4], r),
                                       ArenaStandin::play(bars, strategies[(r / 4) % 4], standinMix(r, 9))};
        // In the running session the demo account has lost its one match; earlier it won some.
        if (current && demoPlays && plays[0].score >= plays[1].score)
            std::swap(plays[0], plays[1]);
        ArenaMatchServer::MatchRecord record;
        record.ses = session.ses;
        record.gameRoomId = QStringLiteral("s%1-%2").arg(session.ses).arg(i);
        record.gameRoomName = QStringLiteral("%1号擂台").arg(session.ses * 100 + i);
        record.fdm = fdm;
        const StockListingEntry *entry = m_market->entry(fdm);
        record.jc = entry ? entry->jc : fdm;
        record.startTime = arenaBarDate(bars.first());
        record.endTime = arenaBarDate(bars.last());
        // Spreads the matches evenly and keeps them off both ends. For 18 matches over a span of
        // 55 days, match 0 falls 55 / 19 = 2 days after the start and match 17 falls 990 / 19 = 52
        // days after it.
        const QDate day = first.addDays(span * (i + 1) / (matches + 1));
        record.createTime = ChinaTime::at(day, QTime(10 + int(r % 11), int(standinMix(r, 2) % 60), int(r % 60))).toString(kStamp);
        const QString ids[2] = {players.at(a), players.at(b)};
        for (int k = 0; k < 2; ++k) {
            // The match server supplies the player's name and picture; score and operations are
            // set per match. Here oppDesc holds the operations of that same player, not those of
            // the other side.
            record.players[k] = m_matches->playerRecordOf(ids[k]);
            record.players[k].score = double(plays[k].score);
            record.players[k].oppDesc = plays[k].record;
        }
        m_matches->addRecord(record);
    }
}

// Builds one row of a ranking: who the user is, his wins, and the opponent and outcome of his
// latest match in the session. A user without a match keeps the defaults, with an empty time and
// recordId 0.
QVariantMap ArenaPublicStandin::entry(int ses, const QString &userId, int rank, quint16 port) const
{
    const ArenaMatchServer::PlayerRecord me = m_matches->playerRecordOf(userId);
    const QVariantMap user = m_accounts && m_accounts->account(userId) ? m_accounts->account(userId)->userRecord(port) : QVariantMap();
    QVariantMap e{{QStringLiteral("userId"), userId},
                  {QStringLiteral("name"), me.name},
                  {QStringLiteral("headurl"), user.value(QStringLiteral("headurl"), me.headurl)},
                  {QStringLiteral("isVip"), me.isVip},
                  {QStringLiteral("rankNum"), rank},
                  {QStringLiteral("winNum"), m_matches->winsOf(ses, userId)},
                  {QStringLiteral("createTime"), QString()},
                  {QStringLiteral("failName"), QString()},
                  {QStringLiteral("wins"), 0},
                  {QStringLiteral("recordId"), 0}};
    // The user's last match of the session.
    const ArenaMatchServer::MatchRecord *lastMatch = nullptr;
    // lastMatch points into this list, so it has to stay alive and unchanged until the row is
    // filled in.
    const QList<ArenaMatchServer::MatchRecord> records = m_matches->records();
    int side = 0;
    for (const ArenaMatchServer::MatchRecord &m : records) {
        if (m.ses != ses)
            continue;
        for (int k = 0; k < 2; ++k) {
            // Records need not be in order of time, hence the comparison. With equal times the
            // later record in the list wins. The side is remembered with it, since the opponent is
            // then 1 - side.
            if (m.players[k].userId == userId && (!lastMatch || m.createTime >= lastMatch->createTime)) {
                lastMatch = &m;
                side = k;
            }
        }
    }
    if (lastMatch) {
        const double mine = lastMatch->players[side].score;
        const double theirs = lastMatch->players[1 - side].score;
        e.insert(QStringLiteral("createTime"), lastMatch->createTime);
        e.insert(QStringLiteral("failName"), lastMatch->players[1 - side].name);
        e.insert(QStringLiteral("wins"), mine > theirs ? 1 : mine < theirs ? 0 : 2);
        e.insert(QStringLiteral("recordId"), lastMatch->recordId);
    }
    return e;
}

// Collects the winners of the session's decided matches, sorts them and numbers them. Draws give
// nobody a row, and the number of wins is the match server's, not a count made here.
QVariantList ArenaPublicStandin::ranking(int ses, quint16 port)
{
    seed();
    struct Row {
        QString userId;
        int wins = 0;
        QString lastWin;
    };
    QHash<QString, Row> rows;
    for (const ArenaMatchServer::MatchRecord &m : m_matches->records()) {
        if (m.ses != ses || m.players[0].score == m.players[1].score)
            continue;
        const QString winner = m.players[m.players[0].score > m.players[1].score ? 0 : 1].userId;
        Row &row = rows[winner];
        row.userId = winner;
        row.wins = m_matches->winsOf(ses, winner);
        row.lastWin = std::max(row.lastWin, m.createTime);
    }
    QList<Row> ordered = rows.values();
    // More wins come first, then the more recent last win, then the smaller user id. The id
    // settles what is left, because the rows come out of the hash in no fixed order.
    std::sort(ordered.begin(), ordered.end(), [](const Row &x, const Row &y) {
        if (x.wins != y.wins)
            return x.wins > y.wins;
        if (x.lastWin != y.lastWin)
            return x.lastWin > y.lastWin;
        return x.userId < y.userId;
    });
    QVariantList list;
    // The rank is the row's place in the finished list, so numbers run on without gaps and players
    // with equal wins still get different ranks.
    for (int i = 0; i < ordered.size(); ++i) {
        if (ordered.at(i).wins > 0)
            list << entry(ses, ordered.at(i).userId, int(list.size()) + 1, port);
    }
    return list;
}

// Tells three cases apart: nothing for a user with no match in the session, his ranked row if he
// has won, and a row with rank 0 if he has only lost or drawn.
std::optional<QVariantMap> ArenaPublicStandin::ownEntry(int ses, const QString &userId, quint16 port)
{
    seed();
    bool played = false;
    for (const ArenaMatchServer::MatchRecord &m : m_matches->records())
        played = played || (m.ses == ses && (m.players[0].userId == userId || m.players[1].userId == userId));
    if (!played)
        return std::nullopt;
    for (const QVariant &v : ranking(ses, port)) {
        if (v.toMap().value(QStringLiteral("userId")).toString() == userId)
            return v.toMap();
    }
    return entry(ses, userId, 0, port);
}

// The closing hour counts in full: hours 9 and 21 are shown as 9:00--21:59.
QVariantMap ArenaPublicStandin::sessionObject(const ArenaSession &s, quint16 port) const
{
    return {{QStringLiteral("ses"), s.ses},
            {QStringLiteral("startTime"), s.startTime},
            {QStringLiteral("endTime"), s.endTime},
            {QStringLiteral("openTime"), s.openTime},
            {QStringLiteral("closeTime"), s.closeTime},
            {QStringLiteral("captcha"), s.captcha},
            {QStringLiteral("partners"), arenaCaptchaPageUrl(port, s.ses)},
            {QStringLiteral("sesName"), s.sesName},
            {QStringLiteral("sesTitle"), QStringLiteral("%1开赛啦").arg(s.sesName)},
            {QStringLiteral("sesContent"),
             QStringLiteral("比赛时间:每天%1:00--%2:59<br/>本届验证码请点击“获取验证码”查看。<br/>胜场最多的玩家将成为本届K线王！")
                 .arg(s.openTime)
                 .arg(s.closeTime)}};
}

// Pages count from 1. Page 3 covers indexes 20 to 24 and page 4 starts beyond the table and is
// empty. A page below 1, which is also what a missing or unreadable number becomes, gives an empty
// list.
QVariantList ArenaPublicStandin::placards(int page) const
{
    QVariantList list;
    const int count = int(std::size(kNotices));
    const QDateTime at = now();
    for (int i = (page - 1) * PlacardsPerPage; page >= 1 && i < count && i < page * PlacardsPerPage; ++i) {
        const Notice &n = kNotices[i];
        // The hours taken off are at most 4 while neighbours are two days apart, so they vary the
        // time of day without changing the order.
        list << QVariantMap{{QStringLiteral("ptitle"), QString::fromUtf8(n.title)},
                            {QStringLiteral("pcontent"), QString::fromUtf8(n.content)},
                            {QStringLiteral("ptype"), n.ptype},
                            {QStringLiteral("createTime"), at.addDays(-2 * i).addSecs(-3600 * (i % 5)).toString(kStamp)}};
    }
    return list;
}

// A post stores just the author's id. Name, picture and level are looked up on each reading, so
// old posts show what the account says now.
QVariantMap ArenaPublicStandin::postObject(const Post &post, quint16 port) const
{
    const ArenaMatchServer::PlayerRecord who = m_matches->playerRecordOf(post.userId);
    const QVariantMap user = m_accounts && m_accounts->account(post.userId) ? m_accounts->account(post.userId)->userRecord(port) : QVariantMap();
    return {{QStringLiteral("id"), post.id},
            {QStringLiteral("userId"), post.userId},
            {QStringLiteral("name"), who.name},
            {QStringLiteral("headurl"), user.value(QStringLiteral("headurl"), who.headurl)},
            {QStringLiteral("isVip"), who.isVip},
            {QStringLiteral("content"), post.content},
            {QStringLiteral("createTime"), post.createTime}};
}

QVariantList ArenaPublicStandin::posts(quint16 port)
{
    seed();
    QVariantList list;
    for (auto it = m_posts.crbegin(); it != m_posts.crend(); ++it)
        list << postObject(*it, port);
    return list;
}

// Dispatches one operation for the signed-in user. Each branch adds its own keys to a reply that
// already says success; refusals return early and leave that reply unused.
QVariantMap ArenaPublicStandin::answer(const QString &operation, const StandinRequest &r)
{
    const QString user = r.sessionUserId;
    if (user.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    seed();
    const ArenaSession current = m_matches->sessions()->current();
    QVariantMap reply{{QStringLiteral("success"), true}};
    // A user who is not ranked is put at the end with rank 0, even if he has played no match in
    // the session.
    const auto rankList = [&] {
        QVariantList list = ranking(current.ses, r.port);
        bool listed = false;
        for (const QVariant &v : list)
            listed = listed || v.toMap().value(QStringLiteral("userId")).toString() == user;
        if (!listed)
            list << entry(current.ses, user, 0, r.port);
        return list;
    };
    if (operation == QLatin1String("home")) {
        reply.insert(QStringLiteral("KlineSes"), sessionObject(current, r.port));
        reply.insert(QStringLiteral("rankList"), rankList());
        reply.insert(QStringLiteral("placardList"), placards(1));
    } else if (operation == QLatin1String("rankList")) {
        reply.insert(QStringLiteral("rankList"), rankList());
    } else if (operation == QLatin1String("placardList")) {
        reply.insert(QStringLiteral("placardList"), placards(r.field(QStringLiteral("page")).toInt()));
    } else if (operation == QLatin1String("sesList")) {
        QList<ArenaSession> sessions = m_matches->sessions()->sessions();
        // Turned round before paging, so that page 1 begins with the last session of the table.
        std::reverse(sessions.begin(), sessions.end());
        const int page = r.field(QStringLiteral("page")).toInt();
        QVariantList list;
        for (int i = (page - 1) * SessionsPerPage; page >= 1 && i < sessions.size() && i < page * SessionsPerPage; ++i)
            list << QVariantMap{{QStringLiteral("ses"), sessions.at(i).ses},
                                {QStringLiteral("startTime"), sessions.at(i).startTime},
                                {QStringLiteral("endTime"), sessions.at(i).endTime}};
        reply.insert(QStringLiteral("sesList"), list);
        // Division rounded up: 3 sessions give (3 + 4) / 5 = 1 page and 6 give 10 / 5 = 2.
        reply.insert(QStringLiteral("pageSize"), int((sessions.size() + SessionsPerPage - 1) / SessionsPerPage));
    } else if (operation == QLatin1String("rankHisList")) {
        const int ses = r.field(QStringLiteral("ses")).toInt();
        reply.insert(QStringLiteral("rankHisList"), ranking(ses, r.port));
        if (const auto mine = ownEntry(ses, user, r.port))
            reply.insert(QStringLiteral("myRank"), *mine);
    } else if (operation == QLatin1String("last") || operation == QLatin1String("next")) {
        const QString time = r.field(QStringLiteral("time"));
        const bool older = operation == QLatin1String("next");
        QVariantList list;
        // "last" takes the newest posts whatever the time field says. "next" wants a strictly
        // smaller stamp, so the post whose time the client passes is not sent again; with an empty
        // time it returns an empty list.
        for (auto it = m_posts.crbegin(); it != m_posts.crend() && list.size() < PostsPerPage; ++it) {
            if (!older || (!time.isEmpty() && it->createTime < time))
                list << postObject(*it, r.port);
        }
        reply.insert(QStringLiteral("list"), list);
    } else if (operation == QLatin1String("send")) {
        const QString say = r.field(QStringLiteral("say"));
        // Blank text is refused, but what gets stored is the text as sent, with its outer spaces.
        // The limit counts UTF-16 units, so an emoji outside the basic plane counts as two.
        if (say.trimmed().isEmpty())
            return refusalMsg(QStringLiteral("评论内容不能为空"));
        if (say.size() > 280)
            return refusalMsg(QStringLiteral("评论内容过长"));
        Post post;
        post.id = m_nextPost++;
        post.userId = user;
        post.content = say;
        // Never earlier than the last post, which lets a plain append keep the board sorted. If
        // the clock reads 10:00:03 and the last post says 10:00:05, the new one also gets
        // 10:00:05.
        post.createTime = std::max(now().toString(kStamp), m_posts.isEmpty() ? QString() : m_posts.last().createTime);
        m_posts << post;
        m_sent << post;
        // The file is written anew with everything users have sent. Seeded posts are left out,
        // since seed() makes them again at the next start.
        if (m_kept.isKept()) {
            QJsonArray sent;
            for (const Post &p : std::as_const(m_sent))
                sent.append(QJsonObject{{QStringLiteral("id"), p.id},
                                        {QStringLiteral("userId"), p.userId},
                                        {QStringLiteral("content"), p.content},
                                        {QStringLiteral("createTime"), p.createTime}});
            m_kept.save(QJsonObject{{QStringLiteral("sent"), sent}});
        }
    } else {
        return refusalMsg(QStringLiteral("未知操作"));
    }
    return reply;
}

std::shared_ptr<ArenaPublicStandin> installArenaPublicStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                              std::shared_ptr<SimulatedMarket> market,
                                                              std::shared_ptr<ArenaMatchServer> matches, const QString &filePath)
{
    auto front = std::make_shared<ArenaPublicStandin>(std::move(accounts), std::move(market), std::move(matches), filePath);
    // The routes keep the front door alive for as long as the server answers.
    const auto route = [front](const QString &name) {
        return [front, name](const StandinRequest &r) { return StandinReply::json(front->answer(name, r)); };
    };
    for (const char *op : {"home", "rankList", "placardList", "sesList", "rankHisList"})
        server.addRoute(kArenaPublicBase, QStringLiteral("klineGameVS"), QString::fromLatin1(op), route(QString::fromLatin1(op)));
    for (const char *op : {"last", "next", "send"})
        server.addRoute(kArenaPublicBase, QStringLiteral("gameDiscuss"), QString::fromLatin1(op), route(QString::fromLatin1(op)));
    return front;
}
