/*
 * Serves the daily market-direction vote: it keeps accounts' votes, fills past weeks with votes
 * computed from the market's seed, and answers the routes that read or add them. Each public entry
 * point here takes the mutex once, and the private methods below rely on it being held. Reads go
 * through sentVotes, which has day() seed a date on its first use and then drops the votes not due
 * yet. Only what accounts did is written to the state file; seeded votes are computed again after
 * a restart, so their draws must stay repeatable.
 */
#include "MarketVoteStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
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
#include <cmath>

namespace {

// The routes installed at the end of the file all share this base and servlet and differ only in
// the operation name.
const QString kVoteBase = QStringLiteral("/qmxcptv1/");
const QString kVoteServlet = QStringLiteral("divarazu");
// Used for the date a client sends, the date in replies and the day keys of the state file, so a
// change here makes days already kept unreadable to load().
const QString kVoteDayFormat = QStringLiteral("yyyy-MM-dd");

// One row of the voter table. The id is read as Latin-1 and the name as UTF-8; isVip is copied
// unchanged into each vote.
struct NamedVoter {
    const char *id;
    const char *name;
    int isVip;
};

// The demo voters: people of the board who are no accounts of the store.
const NamedVoter kVoters[] = {
    {"30001", "价值老张", 1}, {"30002", "趋势阿强", 0}, {"30003", "短线王子", 0},   {"30004", "稳健理财", 2},
    {"30005", "江城散户", 0}, {"30006", "北漂股民", 0}, {"30007", "量价分析师", 1}, {"30008", "老股民李叔", 0},
    {"30009", "小米粥", 0},   {"30010", "半仓哲学", 0}, {"30011", "红马甲", 3},     {"30012", "波段小能手", 0},
    {"30013", "南山闲人", 0}, {"30014", "牛市信徒", 0}, {"30015", "空头司令", 0},   {"30016", "K线日记", 1},
    {"30017", "上海阿姨", 0}, {"30018", "深圳小陈", 0}, {"30019", "宏观观察", 2},   {"30020", "定投达人", 0},
    {"30021", "芝麻开门", 0}, {"30022", "海边看盘", 0}, {"30023", "一只韭菜", 0},   {"30024", "价投阿飞", 1},
    {"30025", "成都股侠", 0}, {"30026", "杭州老周", 0}, {"30027", "技术派", 0},     {"30028", "基本面控", 0},
    {"30029", "慢牛行者", 0}, {"30030", "涨停敢死队", 0}, {"30031", "早盘观察", 0}, {"30032", "北方的狼", 2},
    {"30033", "复盘小本", 0}, {"30034", "静待花开", 0}, {"30035", "山城股民", 0},   {"30036", "低吸高抛", 1},
    {"30037", "银行股迷", 0}, {"30038", "科技信仰", 0}, {"30039", "红利猎手", 0},   {"30040", "午后看盘", 0},
};

// Reasons of the seeded views: every one says something, as the views list shows each in a bubble.
// Plain words: the result list shows a view
// as it was written, so face codes and stock marks would show as raw text there.
const char *const kRiseReasons[] = {
    "看涨，跟着感觉走",
    "成交量温和放大，主力资金在回流",
    "银行股护盘明显，浦发银行尾盘有资金进场",
    "政策面偏暖，明天大概率高开",
    "均线多头排列，回调就是机会",
    "外围市场昨夜普涨，A股跟涨问题不大",
    "有句话叫“别人恐惧我贪婪”，该上车了",
    "今天的调整只是洗盘，不慌",
    "券商板块启动了，这是行情的信号 🚀",
    "缩量调整到位，明天看反弹",
    "我只说三个字：稳住了！",
};
// An entry is picked by a hash modulo the table's length, here and for the rise reasons: with 10
// entries, 123 picks index 3. Adding or removing one therefore changes the texts that seeded views
// already show.
const char *const kDropReasons[] = {
    "看跌，先休息两天",
    "量能不足，上方压力太大",
    "连涨三天了，该歇歇了",
    "北向资金今天净流出，谨慎为主",
    "“利好出尽是利空”，明天先回避一下",
    "上方套牢盘太重，反弹就是减仓机会",
    "地产股拖累指数，短期还要探底",
    "贵州茅台都扛不住了，指数难涨",
    "月底资金面偏紧，观望",
    "技术上顶背离，先减仓",
};

} // namespace

// The kept votes are loaded before the object is shared with any route, which is why load() takes
// no lock.
MarketVoteStandin::MarketVoteStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                                     const QString &statePath)
    : m_accounts(std::move(accounts)), m_market(std::move(market)), m_kept(statePath)
{
    load();
}

MarketVoteStandin::~MarketVoteStandin() = default;

// Sums in half characters to stay in whole numbers: a three-byte character adds 2, any other adds
// 1, and the sum is halved rounding up. "看涨ab" gives 2+2+1+1 = 6, so 3; "a" gives 1, so 1; an
// empty text gives 0.
qint64 MarketVoteStandin::countedLength(const QString &text)
{
    qint64 halves = 0;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size();) {
        const uchar lead = uchar(utf8.at(i));
        // The lead byte tells how many bytes the character takes, and the loop steps over them
        // all, so continuation bytes are never read as leads.
        const int bytes = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        halves += bytes == 3 ? 2 : 1;
        i += bytes;
    }
    return (halves + 1) / 2;
}

// Steps back from the present day in China to the nearest weekday, so Saturday and Sunday both
// give Friday. Only weekends are skipped: a public holiday on a weekday counts as a trading day.
QDate MarketVoteStandin::voteDay() const
{
    QDate day = m_market ? m_market->chinaNow().date() : ChinaTime::today();
    while (!isTradingDay(day))
        day = day.addDays(-1);
    return day;
}

// Finds or creates the entry of a date and seeds it at most once. The caller must hold the mutex,
// and must not keep the reference across a call for another date, since inserting into the hash
// can move its entries.
MarketVoteStandin::Day &MarketVoteStandin::day(const QDate &date)
{
    Day &d = m_days[date];
    // A day still to come is seeded once it has begun.
    if (!d.seeded && date <= voteDay()) {
        // Set before seeding and whatever seed() does, so a weekend or a day too old for seeding
        // is not tried again. A future date stays unmarked and is seeded later.
        d.seeded = true;
        seed(date, d);
        // The kept comments count with the seeded ones: those written added, those deleted gone;
        // so do the accounts' kept 顶/踩 marks.
        for (Vote &v : d.votes) {
            // Runs once per day entry, right after seeding, because the totals are not in the
            // state file. A view seeded with 5 comments, with 2 written and 1 seeded one deleted,
            // ends at 6. An account's own view starts from 0 here after a restart.
            v.count += int(m_writtenComments.value(v.viewId).size());
            // A deleted seeded comment's id holds the view id times 100 plus the comment's index:
            // 103120503 is comment 3 of view 1031205. The index must lie below the seeded number,
            // so an account's own view, with none seeded, loses nothing here.
            for (const qint64 dropped : std::as_const(m_droppedComments))
                if (dropped / 100 == v.viewId && dropped % 100 < v.seededComments)
                    --v.count;
            for (const QString &mark : m_writtenMarks.value(v.viewId))
                ++(mark == QLatin1String("1") ? v.upNumber : v.downNumber);
        }
    }
    return d;
}

// Computes the day's votes from the market's seed and the date alone. They are not saved, while
// kept marks and comments point at their ids, so changing a draw, a salt or the voter table can
// attach those to different views.
void MarketVoteStandin::seed(const QDate &date, Day &d)
{
    const QDate today = voteDay();
    // The 60 trading days span 60 * 7 / 5 = 84 calendar days. Older days, weekends and future days
    // get no seeded votes, but votes loaded for them stay in the list.
    if (!isTradingDay(date) || date > today || date < today.addDays(-kSeededDays * 7 / 5))
        return;
    // Without a market a fixed number takes the seed's place, so the votes repeat in that case
    // too.
    const quint32 base = standinMix(quint32(m_market ? m_market->seed() : 20140307), quint32(date.toJulianDay()));
    // The day's mood: between a third and two thirds of the voters expect a rise.
    const int risePercent = 35 + int(base % 31);
    QList<Vote> seeded;
    // Builds one vote from the voter's hash h. Each draw mixes h with its own constant, so the
    // reason, time and counts vary apart from each other yet repeat on every run.
    auto addVote = [&](const QString &userId, const QString &name, const QString &headurl, int isVip, quint32 h) {
        Vote v;
        v.userId = userId;
        v.name = name;
        v.headurl = headurl;
        v.isVip = isVip;
        const bool rise = int(h % 100) < risePercent;
        v.viewType = rise ? QStringLiteral("1") : QStringLiteral("0");
        const quint32 r = standinMix(h, 7);
        v.message = rise ? QString::fromUtf8(kRiseReasons[r % countOf(kRiseReasons)])
                         : QString::fromUtf8(kDropReasons[r % countOf(kDropReasons)]);
        // Sent between 08:00 and 22:59 of that day, most of them in the morning; a time follows
        // from the day and the voter alone, so that it reads the same at every look and after a
        // restart. On the vote day a view shows once its time has come (sentVotes).
        const double u = double(standinMix(h, 11) % 10000) / 10000.0;
        // Squaring u, which lies in 0 to 0.9999, pulls times towards the morning: u = 0.5 gives
        // 480 + 225 = 705, which is 11:45, so half the draws fall before that. The largest u gives
        // 480 + 899 = 1379, which is 22:59.
        const int minute = 8 * 60 + int(u * u * (15 * 60));
        v.sendTime = ChinaTime::at(date, QTime(minute / 60, minute % 60)).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        v.upNumber = int(standinMix(h, 13) % 40);
        v.downNumber = int(standinMix(h, 17) % 15);
        v.count = int(standinMix(h, 19) % 12);
        // Remembers the seeded share, as count itself later takes in written and deleted comments.
        v.seededComments = v.count;
        seeded.append(v);
    };
    for (int i = 0; i < countOf(kVoters); ++i) {
        // The hash follows from the row's position in the table, not from the voter's id, so
        // moving rows changes who votes what.
        const quint32 h = standinMix(base, quint32(i + 1));
        // Most voters vote on most days.
        if (int(standinMix(h, 3) % 100) >= 75)
            continue;
        const QString id = QString::fromLatin1(kVoters[i].id);
        const QString name = QString::fromUtf8(kVoters[i].name);
        addVote(id, name, standinpictures::facePath(id, name), kVoters[i].isVip, h);
    }
    // The first demo account voted on most past days (never on the vote day: the demo votes then;
    // see sentVotes).
    if (m_accounts) {
        // The constant lies outside the 1 to 40 used for the table's voters, which gives the
        // account a draw of its own.
        const quint32 h = standinMix(base, 977);
        if (h % 100 < 85) {
            if (const auto account = m_accounts->account(FirstDemoUser)) {
                const QString head = account->headurl.isEmpty() ? standinpictures::facePath(account->userId) : account->headurl;
                addVote(account->userId, account->name, head, int(account->isVip), h);
            }
        }
    }
    // The times have a fixed width with the year first, so comparing them as text puts them in
    // time order.
    std::sort(seeded.begin(), seeded.end(), [](const Vote &a, const Vote &b) { return a.sendTime < b.sendTime; });
    // The seeded views' ids follow from the day, below the ids of the accounts' own views.
    for (int i = 0; i < seeded.size(); ++i)
        seeded[i].viewId = qint64(date.toJulianDay() - 2450000) * 100 + i;
    // load() may already have put accounts' votes into this day, so the seeded ones go in front of
    // them instead of replacing the list.
    d.votes = seeded + d.votes;
}

// Uses the same pattern as sendTime, so that isSent can compare the two as text.
QString MarketVoteStandin::presentMinute() const
{
    return (m_market ? m_market->chinaNow() : ChinaTime::now()).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Decides by the id range whether a vote is an account's own or seeded. ofDay must be the day's
// unfiltered list, because an account's own vote is looked up in it.
bool MarketVoteStandin::isSent(const Vote &v, const QDate &date, const QList<Vote> &ofDay) const
{
    if (v.viewId >= kFirstOwnViewId)
        return true; // an account's own vote, sent when it was made
    if (v.sendTime > presentMinute())
        return false;
    // A seeded vote of an account stands for the past days only, and gives way to the account's own.
    if (m_accounts && m_accounts->account(v.userId)) {
        // A seeded vote shown on the vote day would make addView refuse the account's real one as
        // a second vote.
        if (date >= voteDay())
            return false;
        // On a past day the account's own vote hides the seeded one, so that nobody is counted
        // twice.
        return std::none_of(ofDay.begin(), ofDay.end(),
                            [&v](const Vote &o) { return o.viewId >= kFirstOwnViewId && o.userId == v.userId; });
    }
    return true;
}

// The common read path for a day: seeds it if needed, filters it and returns copies, so changing a
// returned vote does not change the store. It takes no lock; the caller must hold the mutex.
QList<MarketVoteStandin::Vote> MarketVoteStandin::sentVotes(const QDate &date)
{
    const QList<Vote> &all = day(date).votes;
    QList<Vote> sent;
    for (const Vote &v : all) {
        if (isSent(v, date, all))
            sent << shownView(v);
    }
    return sent;
}

QList<MarketVoteStandin::Vote> MarketVoteStandin::votesOf(const QDate &date)
{
    // The mutex is not recursive. Code that already holds it must call sentVotes, as calling this
    // method or voteOf would block forever.
    QMutexLocker lock(&m_mutex);
    return sentVotes(date);
}

QString MarketVoteStandin::voteOf(const QString &userId, const QDate &date)
{
    QMutexLocker lock(&m_mutex);
    for (const Vote &v : sentVotes(date)) {
        if (v.userId == userId)
            return v.viewType;
    }
    return {};
}

QStringList MarketVoteStandin::invitationsOf(const QString &userId, const QDate &date)
{
    QMutexLocker lock(&m_mutex);
    // Reads with value(), so asking about an unknown user or day adds no empty entry and gives an
    // empty list.
    return m_invited.value(userId).value(date);
}

// Adds to the invitations already recorded for that day, keeping their order and skipping ids
// already listed. The file is saved under the same lock, even when nothing new came in.
void MarketVoteStandin::addInvitations(const QString &userId, const QDate &date, const QStringList &invited)
{
    QMutexLocker lock(&m_mutex);
    QStringList &list = m_invited[userId][date];
    for (const QString &id : invited) {
        if (!list.contains(id))
            list << id;
    }
    save();
}

QVariantMap MarketVoteStandin::answer(const QString &operation, const StandinRequest &request)
{
    return answer(operation, request.fields(), request.sessionUserId);
}

QVariantMap MarketVoteStandin::answer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId)
{
    if (userId.isEmpty())
        return refusalMessage(QStringLiteral("请先登录"));
    // Held for the whole operation, so that the check for an earlier vote and the storing of a new
    // one in addView cannot interleave with another request. Two votes sent at once by one user
    // thus give one vote and one refusal.
    QMutexLocker lock(&m_mutex);
    if (operation == QLatin1String("isSendView"))
        return isSendView(userId);
    if (operation == QLatin1String("addDapanView"))
        return addView(fields, userId);
    if (operation == QLatin1String("findByVoteType"))
        return findByVoteType(fields, userId);
    return {};
}

QVariantMap MarketVoteStandin::isSendView(const QString &userId)
{
    const QDate today = voteDay();
    const QList<Vote> votes = sentVotes(today);
    const bool voted = std::any_of(votes.begin(), votes.end(), [&](const Vote &v) { return v.userId == userId; });
    const QString tips = QStringLiteral("%1已有%2人参与投票，明天的大盘你怎么看？")
                             .arg(today.toString(QStringLiteral("M月d日")))
                             .arg(votes.size());
    return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("state"), voted}, {QStringLiteral("tips"), tips}};
}

// Every check comes before the first change, so a refused vote uses up no id and writes nothing.
QVariantMap MarketVoteStandin::addView(const QMap<QString, QString> &fields, const QString &userId)
{
    const QString viewType = fields.value(QStringLiteral("viewType"));
    if (viewType != QLatin1String("1") && viewType != QLatin1String("0"))
        return refusalMessage(QStringLiteral("投票类型不正确"));
    const QString message = fields.value(QStringLiteral("viewMessage"));
    if (countedLength(message) > kMaxReason)
        return refusalMessage(QStringLiteral("观点超过140字"));
    const QDate today = voteDay();
    for (const Vote &v : sentVotes(today)) {
        if (v.userId == userId)
            return refusalMessage(QStringLiteral("今天你已经投过票了"));
    }
    Day &d = day(today);
    Vote v;
    // Ids of accounts' own votes start at kFirstOwnViewId, well above the seeded ones. isSent
    // relies on that gap to show them at once.
    v.viewId = m_nextViewId++;
    v.userId = userId;
    if (m_accounts) {
        if (const auto account = m_accounts->account(userId)) {
            v.name = account->name;
            v.headurl = account->headurl;
            v.isVip = int(account->isVip);
        }
    }
    // Also covers a user the store does not know: the name stays empty and a face is drawn from
    // the id.
    if (v.headurl.isEmpty())
        v.headurl = standinpictures::facePath(userId, v.name);
    v.viewType = viewType;
    v.message = message;
    const QDateTime now = m_market ? m_market->chinaNow() : ChinaTime::now();
    // The time must carry the vote day's date, since save() takes the day from its first ten
    // characters. A vote sent on Saturday counts for Friday and is stamped Friday 23:59, later
    // than any seeded time of that day.
    v.sendTime = ChinaTime::at(today, now.date() == today ? now.time() : QTime(23, 59)).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    d.votes.append(v);
    // The day's list serves the replies, while this second copy is what save() writes. Marks and
    // comments given later need not reach the copy, as their totals are not saved with the vote.
    m_added.append(v);
    save();
    return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("viewId"), QString::number(v.viewId)}};
}

QVariantMap MarketVoteStandin::findByVoteType(const QMap<QString, QString> &fields, const QString &userId)
{
    const QString dateText = fields.value(QStringLiteral("date"));
    const QDate today = voteDay();
    const QDate date = dateText.isEmpty() ? today : QDate::fromString(dateText, kVoteDayFormat);
    // The date written back must equal the text received, so a looser spelling that the parser
    // might accept is refused as well.
    if (!date.isValid() || (!dateText.isEmpty() && date.toString(kVoteDayFormat) != dateText))
        return refusalMessage(QStringLiteral("日期格式不正确"));
    const QString openDate = date.toString(kVoteDayFormat);
    if (!isTradingDay(date) || date > today)
        return QVariantMap{{QStringLiteral("success"), true},
                           {QStringLiteral("isClosed"), true},
                           {QStringLiteral("openDate"), openDate},
                           {QStringLiteral("kList"), QVariantList{}}};
    const QList<Vote> all = sentVotes(date);
    QString mine;
    for (const Vote &v : all) {
        if (v.userId == userId)
            mine = v.viewType;
    }
    const bool invited = !m_invited.value(userId).value(date).isEmpty();
    // The vote day's result stays hidden until the reader has voted or invited someone, whereas
    // past days are open to every signed-in reader.
    if (date == today && mine.isEmpty() && !invited)
        return QVariantMap{{QStringLiteral("success"), false},
                           {QStringLiteral("isClosed"), false},
                           {QStringLiteral("vote"), false},
                           {QStringLiteral("kList"), QVariantList{}}};
    // Counted before sorting and filtering, so the totals cover the whole day even when only one
    // side is listed.
    int up = 0;
    for (const Vote &v : all)
        up += v.viewType == QLatin1String("1");
    const int down = int(all.size()) - up;
    // Only the rise share is rounded and the other is its remainder to 100. With 1 of 8 votes for
    // a rise, 12.5 becomes 13 and the drop share 87; rounding both would give 13 and 88. A day
    // without votes reads 50 to 50, which also avoids dividing by zero.
    const int upRate = all.isEmpty() ? 50 : int(std::lround(100.0 * up / double(all.size())));
    const QVariantMap topInfo{{QStringLiteral("upCount"), up},
                              {QStringLiteral("downCount"), down},
                              {QStringLiteral("upRate"), upRate},
                              {QStringLiteral("downRate"), 100 - upRate}};

    // The order of the sort; newest first where nothing else decides.
    QList<Vote> ordered = all;
    // The id breaks ties within a minute, which gives a fixed order, so views do not swap places
    // between pages.
    auto newest = [](const Vote &a, const Vote &b) {
        return a.sendTime != b.sendTime ? a.sendTime > b.sendTime : a.viewId > b.viewId;
    };
    std::sort(ordered.begin(), ordered.end(), newest);
    const QString sort = fields.value(QStringLiteral("sortType"), QStringLiteral("1"));
    QString viewIds;
    if (sort == QLatin1String("2") || sort == QLatin1String("3")) {
        const bool ups = sort == QLatin1String("2");
        // The sort must be stable: views with equal marks keep the newest-first order set above.
        std::stable_sort(ordered.begin(), ordered.end(), [ups](const Vote &a, const Vote &b) {
            return ups ? a.upNumber > b.upNumber : a.downNumber > b.downNumber;
        });
    } else if (sort == QLatin1String("4") || sort == QLatin1String("5")) {
        const QString side = sort == QLatin1String("4") ? QStringLiteral("1") : QStringLiteral("0");
        ordered.erase(std::remove_if(ordered.begin(), ordered.end(), [&side](const Vote &v) { return v.viewType != side; }),
                      ordered.end());
    } else {
        // The three most supported views lead; the ids a client sends back keep the first page's
        // choice on later pages even when the marks have changed meanwhile.
        QStringList top = fields.value(QStringLiteral("viewIds")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (top.isEmpty()) {
            QList<Vote> supported = ordered;
            std::stable_sort(supported.begin(), supported.end(), [](const Vote &a, const Vote &b) { return a.upNumber > b.upNumber; });
            for (qsizetype i = 0; i < supported.size() && i < 3; ++i)
                top << QString::number(supported.at(i).viewId);
        }
        QList<Vote> leading;
        for (const QString &id : std::as_const(top)) {
            for (qsizetype i = 0; i < ordered.size(); ++i) {
                if (QString::number(ordered.at(i).viewId) == id) {
                    // Taking the view out of the list keeps it from showing twice. With 9, 8, 7, 6
                    // and the ids "7,9" the result is 7, 9, 8, 6. An id that is unknown or
                    // repeated finds nothing and is passed over.
                    leading << ordered.takeAt(i);
                    break;
                }
            }
        }
        ordered = leading + ordered;
        QStringList ids;
        for (const Vote &v : std::as_const(leading))
            ids << QString::number(v.viewId);
        viewIds = ids.join(QLatin1Char(','));
    }
    // Text that is no number reads as 0 and, like a negative page, becomes page 1. Page 2 covers
    // indexes 10 to 19, and a page past the end gives an empty list.
    const int page = std::max(1, fields.value(QStringLiteral("page")).toInt());
    QVariantList list;
    for (qsizetype i = qsizetype(page - 1) * kPageSize; i < ordered.size() && i < qsizetype(page) * kPageSize; ++i) {
        const Vote &v = ordered.at(i);
        list << viewObject(v);
    }
    // The "-1" can appear only for a past day, as the vote day has already returned above for a
    // reader with neither vote nor invitation.
    QVariantMap reply{{QStringLiteral("success"), true},
                      {QStringLiteral("isClosed"), false},
                      {QStringLiteral("topInfo"), topInfo},
                      {QStringLiteral("openDate"), openDate},
                      {QStringLiteral("viewType"), !mine.isEmpty() ? mine : invited ? QStringLiteral("2") : QStringLiteral("-1")},
                      {QStringLiteral("kList"), list}};
    if (sort == QLatin1String("1") && page == 1)
        reply.insert(QStringLiteral("viewIds"), viewIds);
    return reply;
}

// Restores what save() wrote; the two must agree on every key. An entry without the ids or date it
// needs is skipped, and the rest still loads.
void MarketVoteStandin::load()
{
    const QJsonObject root = m_kept.load();
    for (const QJsonValue &value : root.value(QStringLiteral("votes")).toArray()) {
        const QJsonObject o = value.toObject();
        Vote v;
        v.viewId = qint64(o.value(QStringLiteral("viewId")).toDouble());
        v.userId = o.value(QStringLiteral("userId")).toString();
        v.name = o.value(QStringLiteral("name")).toString();
        v.headurl = o.value(QStringLiteral("headurl")).toString();
        v.isVip = o.value(QStringLiteral("isVip")).toInt();
        v.viewType = o.value(QStringLiteral("viewType")).toString();
        v.message = o.value(QStringLiteral("message")).toString();
        v.sendTime = o.value(QStringLiteral("sendTime")).toString();
        const QDate date = QDate::fromString(o.value(QStringLiteral("day")).toString(), kVoteDayFormat);
        if (v.userId.isEmpty() || !date.isValid() || v.viewId <= 0)
            continue;
        // The day is left unmarked as seeded, so its first use still adds the seeded votes and the
        // comment and mark totals.
        m_days[date].votes.append(v);
        m_added.append(v);
        // Moves the counter past the highest id read, so that a new vote never reuses the id of a
        // kept one.
        m_nextViewId = std::max(m_nextViewId, v.viewId + 1);
    }
    for (const QJsonValue &value : root.value(QStringLiteral("comments")).toArray()) {
        const QJsonObject o = value.toObject();
        Comment c;
        c.reviewId = qint64(o.value(QStringLiteral("reviewId")).toDouble());
        c.userId = o.value(QStringLiteral("userId")).toString();
        c.name = o.value(QStringLiteral("name")).toString();
        c.headurl = o.value(QStringLiteral("headurl")).toString();
        c.isVip = o.value(QStringLiteral("isVip")).toInt();
        c.desc = o.value(QStringLiteral("desc")).toString();
        c.voice = o.value(QStringLiteral("voice")).toString();
        c.seconds = o.value(QStringLiteral("seconds")).toInt();
        c.reuid = o.value(QStringLiteral("reuid")).toString();
        c.time = o.value(QStringLiteral("time")).toString();
        const qint64 viewId = qint64(o.value(QStringLiteral("viewId")).toDouble());
        // Comments that accounts write are numbered from kFirstReviewId on, so a lower id is not
        // accepted as one of them.
        if (c.userId.isEmpty() || c.reviewId < kFirstReviewId || viewId <= 0)
            continue;
        m_writtenComments[viewId] << c;
        m_nextReviewId = std::max(m_nextReviewId, c.reviewId + 1);
    }
    for (const QJsonValue &value : root.value(QStringLiteral("droppedComments")).toArray())
        m_droppedComments.insert(qint64(value.toDouble()));
    for (const QJsonValue &value : root.value(QStringLiteral("marks")).toArray()) {
        const QJsonObject o = value.toObject();
        const qint64 viewId = qint64(o.value(QStringLiteral("viewId")).toDouble());
        const QString userId = o.value(QStringLiteral("userId")).toString();
        const QString type = o.value(QStringLiteral("type")).toString();
        if (viewId <= 0 || userId.isEmpty() || (type != QLatin1String("1") && type != QLatin1String("0")))
            continue;
        // The mark goes into both maps: this one is written back by save() and feeds the totals in
        // day(), the other holds marks by view and user.
        m_writtenMarks[viewId].insert(userId, type);
        m_marks[viewId].insert(userId, type);
    }
    const QJsonObject invited = root.value(QStringLiteral("invitations")).toObject();
    for (auto user = invited.begin(); user != invited.end(); ++user) {
        const QJsonObject days = user.value().toObject();
        for (auto d = days.begin(); d != days.end(); ++d) {
            const QDate date = QDate::fromString(d.key(), kVoteDayFormat);
            if (!date.isValid())
                continue;
            QStringList ids;
            for (const QJsonValue &id : d.value().toArray())
                ids << id.toString();
            m_invited[user.key()][date] = ids;
        }
    }
}

// Gathers the whole kept state anew on each call, so it must run with the mutex held. It does
// nothing when no file is kept.
void MarketVoteStandin::save() const
{
    if (!m_kept.isKept())
        return;
    QJsonArray votes;
    for (const Vote &v : m_added) {
        // The mark and comment totals are left out on purpose: day() adds them again from the kept
        // marks and comments, and a saved total would then count twice. Ids go out as doubles,
        // which hold whole numbers of this size exactly.
        votes.append(QJsonObject{{QStringLiteral("viewId"), double(v.viewId)},
                                 {QStringLiteral("userId"), v.userId},
                                 {QStringLiteral("name"), v.name},
                                 {QStringLiteral("headurl"), v.headurl},
                                 {QStringLiteral("isVip"), v.isVip},
                                 {QStringLiteral("viewType"), v.viewType},
                                 {QStringLiteral("message"), v.message},
                                 {QStringLiteral("sendTime"), v.sendTime},
                                 {QStringLiteral("day"), v.sendTime.left(10)}});
    }
    QJsonObject invited;
    for (auto user = m_invited.begin(); user != m_invited.end(); ++user) {
        QJsonObject days;
        for (auto d = user.value().begin(); d != user.value().end(); ++d)
            days.insert(d.key().toString(kVoteDayFormat), QJsonArray::fromStringList(d.value()));
        invited.insert(user.key(), days);
    }
    QJsonArray written;
    // Each comment is written flat with the id of its view, and load() groups them again by that
    // id in the order written here.
    for (auto view = m_writtenComments.begin(); view != m_writtenComments.end(); ++view) {
        for (const Comment &c : view.value())
            written.append(QJsonObject{{QStringLiteral("viewId"), double(view.key())},
                                       {QStringLiteral("reviewId"), double(c.reviewId)},
                                       {QStringLiteral("userId"), c.userId},
                                       {QStringLiteral("name"), c.name},
                                       {QStringLiteral("headurl"), c.headurl},
                                       {QStringLiteral("isVip"), c.isVip},
                                       {QStringLiteral("desc"), c.desc},
                                       {QStringLiteral("voice"), c.voice},
                                       {QStringLiteral("seconds"), c.seconds},
                                       {QStringLiteral("reuid"), c.reuid},
                                       {QStringLiteral("time"), c.time}});
    }
    QJsonArray dropped;
    for (const qint64 id : m_droppedComments)
        dropped.append(double(id));
    QJsonArray marks;
    for (auto view = m_writtenMarks.begin(); view != m_writtenMarks.end(); ++view)
        for (auto mark = view.value().begin(); mark != view.value().end(); ++mark)
            marks.append(QJsonObject{{QStringLiteral("viewId"), double(view.key())},
                                     {QStringLiteral("userId"), mark.key()},
                                     {QStringLiteral("type"), mark.value()}});
    m_kept.save(QJsonObject{{QStringLiteral("votes"), votes},
                            {QStringLiteral("invitations"), invited},
                            {QStringLiteral("comments"), written},
                            {QStringLiteral("droppedComments"), dropped},
                            {QStringLiteral("marks"), marks}});
}

// Creates the one vote object that all the routes share. Each handler holds its own shared pointer
// to it, so the object lives as long as any route does, even if the caller drops the returned one.
std::shared_ptr<MarketVoteStandin> installMarketVoteRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                           std::shared_ptr<SimulatedMarket> market, const QString &statePath)
{
    auto votes = std::make_shared<MarketVoteStandin>(std::move(accounts), std::move(market), statePath);
    for (const char *op : {"isSendView", "addDapanView", "findByVoteType"}) {
        const QString name = QString::fromLatin1(op);
        server.addRoute(kVoteBase, kVoteServlet, name, [votes, name](const StandinRequest &r) {
            return StandinReply::json(standinpictures::withAvatarAddresses(votes->answer(name, r), r.port));
        });
    }
    // One view's marks and comments.
    for (const char *op : {"findByViewId", "queryByViewId", "addSupport", "reply", "deleteDapanReview"}) {
        const QString name = QString::fromLatin1(op);
        server.addRoute(kVoteBase, kVoteServlet, name, [votes, name](const StandinRequest &r) {
            return StandinReply::json(standinpictures::withAvatarAddresses(votes->commentAnswer(name, r), r.port));
        });
    }
    // The billboard, the history of rise shares and invitations.
    for (const char *op : {"findDapanRanking", "findVoteResultHistory", "inviteFriendsToVote"}) {
        const QString name = QString::fromLatin1(op);
        server.addRoute(kVoteBase, kVoteServlet, name, [votes, name](const StandinRequest &r) {
            // Board operations take the fields and the session's user rather than the request, so
            // both are unpacked here.
            return StandinReply::json(
                standinpictures::withAvatarAddresses(votes->boardAnswer(name, r.fields(), r.sessionUserId), r.port));
        });
    }
    return votes;
}
