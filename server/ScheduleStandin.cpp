/*
 * Answers a market event calendar and the comments under its articles, working out both from the
 * date and the stock list instead of storing them. events() builds the year around today once per
 * China day, and the timeline, search and article branches of answer() read that list.
 * commentsOf() makes an article's seeded comments on first use, merges in what accounts wrote and
 * keeps the result in m_comments. A new or deleted comment changes m_comments and m_written
 * together, and m_written is what save() writes. answer() holds the mutex for its whole run, and
 * the private helpers rely on that instead of locking.
 */
#include "ScheduleStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "SimulatedMarket.h"
#include "StandinCommon.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>

#include <algorithm>

namespace {

// Stamps are compared as text of one fixed width, so fourteen nines sort after any real one and
// mean "from the newest".
const QString kNewest = QStringLiteral("99999999999999");
// The index is the `kind` of events(): the order must match the cases of its switch, or texts go
// out under the wrong type.
const char *const kTypes[] = {"macro", "plate", "stock", "report"};

// A seeded commenter. An empty name leaves it to commentObject() to find one in the account store
// or to make one up from the id.
struct SchedulePoster {
    const char *id;
    const char *name;
};
// commentsOf() picks from this table with a literal 5, so adding or removing a row means changing
// that number too.
const SchedulePoster kSchedulePosters[] = {{"10001", ""}, {"10003", ""}, {"10005", ""}, {"20102", "趋势猎手"}, {"20104", "K线日记"}};
// Typed on the discussion's input bar, which has faces but no stock keyboard: a stock is named
// as people write it.
const char *const kScheduleCommentTexts[] = {
    "这个数据对大盘影响不小，明天看开盘[微笑]",
    "浦发银行分红到账了，继续拿着。",
    "解禁压力要提前考虑，别追高。",
    "年报预期不错，等财报出来再说。",
};

} // namespace

// load() has to wait for the body: it reads through m_kept and appends to m_written, which is
// declared after it.
ScheduleStandin::ScheduleStandin(std::shared_ptr<SimulatedMarket> market, std::shared_ptr<AccountStore> accounts,
                                 const QString &filePath)
    : m_market(std::move(market)), m_accounts(std::move(accounts)), m_kept(filePath)
{
    load();
}

// Gives the cached list while the China date stays the same and rebuilds it otherwise. A rebuild
// invalidates references to the list and pointers to its events, so none may be held from one
// request to the next.
const QList<ScheduleStandin::Event> &ScheduleStandin::events()
{
    const QDate today = m_market->chinaNow().date();
    if (m_madeFor == today)
        return m_events;
    m_madeFor = today;
    m_events.clear();
    // Only entries of type "gp" can be named in an event; the other types of the listing are left
    // out.
    QList<StockListingEntry> stocks;
    for (const StockListingEntry &e : m_market->listing()) {
        if (e.type == QLatin1String("gp"))
            stocks.append(e);
    }
    // The index wraps around the list, so any non-negative number will do. The check for an empty
    // list keeps the modulo from dividing by zero; the texts then carry blank names.
    const auto stock = [&](int k) { return stocks.isEmpty() ? StockListingEntry{} : stocks.at(k % stocks.size()); };
    // Numbering starts one above today's fixed id, so the counted ids never meet it.
    int id = kTodaysArticleId + 1;
    for (QDate day = today.addDays(-182); day <= today.addDays(182); day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        // The seed depends on the day alone, so with the same stock list a day gets the same texts
        // on each rebuild. Seed 100 gives (700 + 3) % 4 = 3 events, of kinds 0, 1 and 2, at 09:40,
        // 12:40 and 15:40.
        const int seed = int(day.toJulianDay() % 9973);
        // 0 to 3 a day; today always has one, so the time line has a place to start from.
        const int count = std::max((seed * 7 + 3) % 4, day == today ? 1 : 0);
        for (int k = 0; k < count; ++k) {
            Event e;
            const int kind = (seed + k) % 4;
            e.type = QString::fromLatin1(kTypes[kind]);
            // k is at most 2, so the hours are 9, 12 and 15 with one minute for the whole day.
            // That keeps a day's events ascending and no two events at the same time.
            e.time = ChinaTime::at(day, QTime(9 + k * 3, (seed * 13) % 60, 0));
            const StockListingEntry s1 = stock(seed * 3 + k);
            const StockListingEntry s2 = stock(seed * 5 + k + 1);
            const StockListingEntry s3 = stock(seed * 11 + k + 2);
            switch (kind) {
            case 0: {
                static const char *const macro[] = {"国家统计局公布%1月CPI数据", "%1月官方制造业PMI发布",
                                                    "央行公布%1月金融数据", "%1月社会消费品零售总额公布"};
                // The figures are those of the month before the event: an event in January speaks
                // of month 12.
                e.title = QString::fromUtf8(macro[seed % 4]).replace(QLatin1String("%1"), QString::number(day.addMonths(-1).month()));
                e.content = QStringLiteral("数据将于今日上午公布。市场预期整体平稳，%1、%2等权重股或受影响。")
                                .arg(s1.jc, s2.jc);
                // These codes are what getArticle looks up in the listing for its "stockList", so
                // they should name the same stocks as the text.
                e.stocks = {s1.fdm, s2.fdm};
                break;
            }
            case 1:
                e.title = QStringLiteral("%1所在板块行业大会召开").arg(s1.jc);
                e.content = QStringLiteral("行业大会今日召开，板块内%1、%2、%3等公司高管出席，关注政策与订单动向。")
                                .arg(s1.jc, s2.jc, s3.jc);
                e.stocks = {s1.fdm, s2.fdm, s3.fdm};
                break;
            case 2:
                // Odd seeds give a dividend of 1 to 9 yuan, even ones an unlocking of 1 to 12
                // percent. Seed 100 reaches this case with k = 2 and says 1 + 100 % 12 = 5
                // percent.
                if (seed % 2) {
                    e.title = QStringLiteral("%1（%2）分红派息").arg(s1.jc, s1.dm);
                    e.content = QStringLiteral("%1今日实施分红，每10股派发现金红利%2元（含税）。")
                                    .arg(s1.jc, QString::number(1 + seed % 9));
                } else {
                    e.title = QStringLiteral("%1限售股解禁").arg(s1.jc);
                    e.content = QStringLiteral("%1今日有限售股上市流通，约占总股本的%2%。")
                                    .arg(s1.jc, QString::number(1 + seed % 12));
                }
                e.stocks = {s1.fdm};
                break;
            default:
                // `stocks` stays empty here, so the article of an annual report comes with an
                // empty "stockList".
                e.title = QStringLiteral("%1披露年度报告").arg(s1.jc);
                e.content = QStringLiteral("公司将于今日披露年度报告，市场关注其营收与分红方案。");
                break;
            }
            // Today's first event keeps one id, whatever the day, so that it can be named; some
            // others have no article.
            if (day == today && k == 0)
                e.articleId = QString::number(kTodaysArticleId);
            else if ((seed + k) % 11 == 0)
                e.articleId = QStringLiteral("0");
            else if ((seed + k) % 13 == 0)
                e.articleId = QString();
            else
                e.articleId = QString::number(id);
            // An event whose id is "0" or empty still uses up a number, so the ids in the list
            // have gaps. Today's first event uses none.
            if (e.articleId != QString::number(kTodaysArticleId))
                ++id;
            // Days and hours both run upwards, so the list is ascending without a sort; the paging
            // in getTimeline depends on that order.
            m_events.append(e);
        }
    }
    return m_events;
}

QVariantMap ScheduleStandin::eventObject(const Event &e) const
{
    return {{QStringLiteral("articleId"), e.articleId},
            {QStringLiteral("title"), e.title},
            {QStringLiteral("content"), e.content},
            {QStringLiteral("type"), e.type},
            {QStringLiteral("happenedDate"), e.time.toString(QStringLiteral("yyyyMMdd"))},
            {QStringLiteral("happenedTime"), e.time.toString(ChinaTime::stampFormat())}};
}

// Finds an event by the exact text of its id. The pointer leads into m_events and is good until
// the next rebuild.
const ScheduleStandin::Event *ScheduleStandin::event(const QString &articleId)
{
    // "0", an empty id and text that is no number all convert to 0. Without this check they would
    // match one of the events that have no article.
    if (articleId.trimmed().toLongLong() == 0)
        return nullptr;
    for (const Event &e : events()) {
        if (e.articleId == articleId)
            return &e;
    }
    return nullptr;
}

// The returned reference points into the hash: use it before another article's list is inserted.
// An unknown article gets no seeded comments.
QList<ScheduleStandin::Comment> &ScheduleStandin::commentsOf(const QString &articleId)
{
    auto found = m_comments.find(articleId);
    if (found != m_comments.end())
        return *found;
    QList<Comment> list;
    const Event *e = event(articleId);
    // 0 to 13 comments by the id: 50000 % 14 = 6 for today's first event. They start three days
    // before the event and are five hours apart, so even the 13th, 60 hours on, comes before it.
    const int n = e ? int(articleId.toLongLong() % 14) : 0;
    const QDateTime start = e ? e->time.addDays(-3) : QDateTime();
    for (int k = 0; k < n; ++k) {
        Comment c;
        // The factor 100 leaves room for the 13 possible values of k, so ids of different articles
        // do not overlap: article 50000 has 5000000 to 5000005.
        c.id = QString::number(articleId.toLongLong() * 100 + k);
        c.articleId = articleId;
        c.userId = QString::fromLatin1(kSchedulePosters[(k + n) % 5].id);
        c.content = QString::fromUtf8(kScheduleCommentTexts[k % 4]);
        c.time = start.addSecs(3600LL * 5 * k);
        list.append(c);
    }
    // What the accounts wrote on it, by its time among the seeded ones.
    for (const Comment &c : m_written) {
        if (c.articleId == articleId)
            list.append(c);
    }
    // Being stable, the sort keeps comments of the same second in the order they were added,
    // seeded ones before written ones.
    std::stable_sort(list.begin(), list.end(), [](const Comment &a, const Comment &b) { return a.time < b.time; });
    return *m_comments.insert(articleId, list);
}

void ScheduleStandin::load()
{
    const QJsonObject root = m_kept.load();
    for (const QJsonValue &v : root.value(QStringLiteral("written")).toArray()) {
        const QJsonObject o = v.toObject();
        // Filled by position: the values must follow the order in which Comment declares its
        // fields.
        Comment c{o.value(QStringLiteral("commentId")).toString(), o.value(QStringLiteral("articleId")).toString(),
                  o.value(QStringLiteral("userId")).toString(), o.value(QStringLiteral("content")).toString(),
                  ChinaTime::toChina(QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate))};
        // An entry without an id, an article or a readable time is dropped, since it could be
        // neither found nor sorted.
        if (!c.id.isEmpty() && !c.articleId.isEmpty() && c.time.isValid())
            m_written.append(c);
    }
    // The counter never falls below its starting value when the file has none. It is kept apart
    // from the comments so that the id of a deleted one is not given out again after a restart.
    m_nextCommentId = std::max<qint64>(m_nextCommentId, root.value(QStringLiteral("nextCommentId")).toInteger());
}

void ScheduleStandin::save() const
{
    // Seeded comments are not saved, as commentsOf() can work them out again from the article.
    QJsonArray written;
    for (const Comment &c : m_written)
        written.append(QJsonObject{{QStringLiteral("commentId"), c.id},
                                   {QStringLiteral("articleId"), c.articleId},
                                   {QStringLiteral("userId"), c.userId},
                                   {QStringLiteral("content"), c.content},
                                   {QStringLiteral("time"), c.time.toString(Qt::ISODate)}});
    m_kept.save(QJsonObject{{QStringLiteral("written"), written}, {QStringLiteral("nextCommentId"), m_nextCommentId}});
}

// The name is looked up for each answer, not stored with the comment: first the account's, then
// the table's, then one made from the id, such as 股友10001.
QVariantMap ScheduleStandin::commentObject(const Comment &c, quint16 port) const
{
    QString name;
    int vip = 0;
    if (m_accounts) {
        if (const std::optional<StandinAccount> a = m_accounts->account(c.userId)) {
            name = a->name;
            vip = int(a->isVip);
        }
    }
    for (const SchedulePoster &p : kSchedulePosters) {
        if (name.isEmpty() && c.userId == QLatin1String(p.id))
            name = QString::fromUtf8(p.name);
    }
    if (name.isEmpty())
        name = QStringLiteral("股友%1").arg(c.userId);
    return {{QStringLiteral("articleId"), c.articleId},
            {QStringLiteral("commentId"), c.id},
            {QStringLiteral("content"), c.content},
            {QStringLiteral("headurl"), standinpictures::avatarAddress(QString(), c.userId, port, name)},
            {QStringLiteral("updateTime"), c.time.toString(ChinaTime::stampFormat())},
            {QStringLiteral("userId"), c.userId},
            {QStringLiteral("userName"), name},
            {QStringLiteral("isVip"), vip}};
}

QVariantMap ScheduleStandin::answer(const QString &operation, const StandinRequest &request)
{
    // The lock also covers the use of the pointers and references that events(), event() and
    // commentsOf() hand out. QMutex is not recursive by default, so nothing called from here may
    // take it again.
    QMutexLocker lock(&m_mutex);
    const QString type = request.field(QStringLiteral("type"));
    const QString now = m_market->chinaNow().toString(ChinaTime::stampFormat());
    const auto ofType = [&](const Event &e) { return type.isEmpty() || e.type == type; };
    if (operation == QLatin1String("getTimeline")) {
        const QString cursor = request.field(QStringLiteral("happenedTime"));
        const QString dir = request.field(QStringLiteral("dir"));
        QList<const Event *> chosen;
        const QList<Event> &all = events();
        // A cursor counts only together with a direction; with either one missing the client gets
        // the opening window.
        if (cursor.isEmpty() || dir.isEmpty()) {
            // Ten trading days each way around today.
            QDate from = m_market->chinaNow().date(), to = from;
            // The comparison adds 1 for a weekday and 0 for a weekend day, so ten weekdays back
            // from a Wednesday is the Wednesday two weeks earlier.
            for (int n = 0; n < 10;) {
                from = from.addDays(-1);
                n += from.dayOfWeek() <= 5;
            }
            for (int n = 0; n < 10;) {
                to = to.addDays(1);
                n += to.dayOfWeek() <= 5;
            }
            for (const Event &e : all) {
                if (ofType(e) && e.time.date() >= from && e.time.date() <= to)
                    chosen.append(&e);
            }
        } else if (dir == QLatin1String("previous")) {
            for (const Event &e : all) {
                if (ofType(e) && e.time.toString(ChinaTime::stampFormat()) < cursor)
                    chosen.append(&e);
            }
            // The page is the end of the matches, nearest the cursor, still ascending. Of 40
            // earlier events the last 15 are kept, from index 25; with fewer than 15 the start
            // stays at 0.
            chosen = chosen.mid(std::max<qsizetype>(0, chosen.size() - kPageSize));
        } else {
            // Any direction but "previous" ends here. The list ascends, so the first 15 matches
            // are the nearest ones.
            for (const Event &e : all) {
                if (chosen.size() < kPageSize && ofType(e) && e.time.toString(ChinaTime::stampFormat()) > cursor)
                    chosen.append(&e);
            }
        }
        QVariantList list;
        for (const Event *e : chosen)
            list.append(eventObject(*e));
        return {{QStringLiteral("success"), true}, {QStringLiteral("now"), now}, {QStringLiteral("timelineList"), list}};
    }
    if (operation == QLatin1String("searchTimeline")) {
        // Cutting to six characters lets a full stamp serve as well as a plain month. An empty
        // value matches no event and gives an empty list.
        const QString month = request.field(QStringLiteral("happenedTime")).left(6);
        QVariantList list;
        for (const Event &e : events()) {
            if (ofType(e) && e.time.toString(QStringLiteral("yyyyMM")) == month)
                list.append(eventObject(e));
        }
        return {{QStringLiteral("success"), true}, {QStringLiteral("now"), now}, {QStringLiteral("timelineList"), list}};
    }
    const QString articleId = request.field(QStringLiteral("articleId"));
    if (operation == QLatin1String("getArticle")) {
        const Event *e = event(articleId);
        if (!e)
            return refusalMsg(QStringLiteral("日程不存在"));
        QVariantList stockList;
        // Keeps the order in which the article names its stocks; a code that the listing lacks is
        // left out.
        for (const QString &fdm : e->stocks) {
            for (const StockListingEntry &s : m_market->listing()) {
                if (s.fdm == fdm) {
                    stockList.append(QVariantMap{{QStringLiteral("fdm"), s.fdm}, {QStringLiteral("jc"), s.jc}});
                    break;
                }
            }
        }
        return {{QStringLiteral("success"), true}, {QStringLiteral("article"), eventObject(*e)},
                {QStringLiteral("stockList"), stockList}};
    }
    const quint16 port = request.port;
    if (operation == QLatin1String("getComment")) {
        QString cursorTime = request.field(QStringLiteral("updateTime"));
        if (cursorTime.isEmpty() || cursorTime == QLatin1String("0"))
            cursorTime = kNewest;
        const qint64 cursorId = request.field(QStringLiteral("commentId")).toLongLong();
        const QList<Comment> &all = commentsOf(articleId);
        QVariantList list;
        for (auto it = all.crbegin(); it != all.crend() && list.size() < kCommentPage; ++it) {
            const QString t = it->time.toString(ChinaTime::stampFormat());
            // Within the cursor's own second the id decides: with cursor id 800005, comment 800004
            // is older and 800006 is not. Without an id, comments of that second are left out.
            const bool older = t < cursorTime || (t == cursorTime && cursorId != 0 && it->id.toLongLong() < cursorId);
            if (older)
                list.append(commentObject(*it, port));
        }
        return {{QStringLiteral("success"), true}, {QStringLiteral("commentList"), list}};
    }
    const QString userId = request.sessionUserId;
    if (operation == QLatin1String("addComment")) {
        if (userId.isEmpty())
            return refusalMsg(QStringLiteral("请先登录"));
        // Checked before commentsOf(), which would otherwise make and keep a list for an article
        // that does not exist.
        if (!event(articleId))
            return refusalMsg(QStringLiteral("日程不存在"));
        const QString content = request.field(QStringLiteral("content")).trimmed();
        if (content.isEmpty())
            return refusalMsg(QStringLiteral("内容为空"));
        QList<Comment> &list = commentsOf(articleId);
        Comment c;
        c.id = QString::number(m_nextCommentId++);
        c.articleId = articleId;
        c.userId = userId;
        c.content = content;
        c.time = m_market->chinaNow();
        list.append(c);
        // Both lists need the comment: `list` serves the running program, m_written goes to the
        // file.
        m_written.append(c);
        save();
        const QString cursorTime = request.field(QStringLiteral("updateTime"));
        const qint64 cursorId = request.field(QStringLiteral("commentId")).toLongLong();
        QVariantList newer;
        // The new comment is part of what is compared here. With no cursor sent, any stamp is
        // greater than the empty text, so the whole list goes back.
        for (const Comment &x : list) {
            const QString t = x.time.toString(ChinaTime::stampFormat());
            if (t > cursorTime || (t == cursorTime && x.id.toLongLong() > cursorId))
                newer.append(commentObject(x, port));
        }
        return {{QStringLiteral("success"), true}, {QStringLiteral("commentList"), newer}};
    }
    if (operation == QLatin1String("delComment")) {
        const QString commentId = request.field(QStringLiteral("commentId"));
        // A comment id comes without its article, so the lists made so far are searched one after
        // the other.
        for (auto it = m_comments.begin(); it != m_comments.end(); ++it) {
            for (int k = 0; k < it->size(); ++k) {
                if (it->at(k).id != commentId)
                    continue;
                // The owner is checked against the session's user before anything changes, so a
                // refusal leaves both lists and the file as they were.
                if (userId.isEmpty() || it->at(k).userId != userId)
                    return refusalMsg(QStringLiteral("不能删除别人的评论"));
                it->removeAt(k);
                // Removed from m_written too, or the comment would come back from the file at the
                // next start.
                m_written.removeIf([&commentId](const Comment &c) { return c.id == commentId; });
                save();
                return {{QStringLiteral("success"), true}};
            }
        }
        return refusalMsg(QStringLiteral("评论不存在"));
    }
    return refusalMsg(QStringLiteral("未知操作"));
}

std::shared_ptr<ScheduleStandin> installScheduleStandin(StandinServer &server, std::shared_ptr<SimulatedMarket> market,
                                                        std::shared_ptr<AccountStore> accounts, const QString &filePath)
{
    auto schedule = std::make_shared<ScheduleStandin>(std::move(market), std::move(accounts), filePath);
    const QString base = QStringLiteral("/qmx/");
    const QString servlet = QStringLiteral("component/timeline");
    // These names must match the branches of answer(); one without a branch would get the "未知操作"
    // refusal. The handlers share ownership of the object, so it lives as long as the routes do.
    for (const char *op : {"getTimeline", "searchTimeline", "getArticle", "getComment", "addComment", "delComment"}) {
        const QString operation = QString::fromLatin1(op);
        server.addRoute(base, servlet, operation, [schedule, operation](const StandinRequest &r) {
            return StandinReply::json(schedule->answer(operation, r));
        });
    }
    return schedule;
}
