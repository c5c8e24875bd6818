/*
 * Serves a day's market commentary, made up from the simulated market's quotes and hot lists.
 * Articles are written lazily: a request asks writtenBy() which day and how many articles are due,
 * and articles() calls write() for those not yet in m_written. Once written, an article is served
 * from there, so its text stays the same while the market moves, and across restarts when a file
 * is kept. The list, the single article and the friends shown as readers are answered through
 * routes that share one object, with m_mutex guarding the written articles.
 */
#include "IndexCommentaryStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "SimulatedMarket.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "StockForumStandin.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kCommentaryBase = QStringLiteral("/qmx/");

QVariantMap commentaryFailure(const QString &msg)
{
    return {{QStringLiteral("success"), false}, {QStringLiteral("msg"), msg}};
}

// A number from the seed, the day and a salt: the same inputs, the same number.
quint32 commentaryHash(quint64 seed, const QDate &day, qint64 salt)
{
    // SHA-1 gives the same digest in every run, unlike Qt's randomly seeded qHash, so choices made
    // from it survive a restart. A null day adds an empty part to the key, which readers() uses
    // for numbers that depend on the article id alone.
    const QByteArray key = QByteArray::number(seed) + '/' + day.toString(Qt::ISODate).toLatin1() + '/'
                           + QByteArray::number(salt);
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    return (quint32(quint8(digest.at(0))) << 24) | (quint32(quint8(digest.at(1))) << 16)
           | (quint32(quint8(digest.at(2))) << 8) | quint32(quint8(digest.at(3)));
}

// The sign is always printed: 1.234 gives "+1.23%" and 0 gives "+0.00%".
QString signedPercent(double value) { return QString::asprintf("%+.2f%%", value); }

} // namespace

IndexCommentaryStandin::IndexCommentaryStandin(std::shared_ptr<SimulatedMarket> market,
                                               std::shared_ptr<AccountStore> accounts, const QString &filePath)
    : m_market(std::move(market)), m_accounts(std::move(accounts)), m_kept(filePath)
{
    const QJsonObject root = m_kept.load();
    const QJsonObject written = root.value(QStringLiteral("articles")).toObject();
    for (auto it = written.begin(); it != written.end(); ++it) {
        const QVariantMap article = it.value().toObject().toVariantMap();
        const qint64 id = it.key().toLongLong();
        // An entry counts only if its key is a positive number equal to the id inside the article;
        // otherwise it is dropped, and the article is written anew if it is still due.
        if (id > 0 && article.value(QStringLiteral("paperRelArticleId")).toLongLong() == id)
            m_written.insert(id, article);
    }
}

// 51 times in ascending order: index 0 is 09:15, 1 to 25 run from 09:30 to 11:30, and 26 to 50
// from 13:00 to 15:00. The index is also the basis of the article id, so changing this list shifts
// the meaning of ids already kept.
const QList<QTime> &IndexCommentaryStandin::articleTimes()
{
    static const QList<QTime> times = [] {
        QList<QTime> list{QTime(9, 15)};
        for (QTime t(9, 30); t <= QTime(11, 30); t = t.addSecs(5 * 60))
            list << t;
        for (QTime t(13, 0); t <= QTime(15, 0); t = t.addSecs(5 * 60))
            list << t;
        return list;
    }();
    return times;
}

// Returns the day to show and how many of its articles are due, from the earliest on. Monday 09:32
// gives Monday and 2 (09:15 and 09:30); Monday 09:10 has none due, so it steps back over the
// weekend to Friday with all 51. The count is therefore never 0.
IndexCommentaryStandin::Written IndexCommentaryStandin::writtenBy(const QDateTime &chinaNow)
{
    // Until the first article of a trading day, and on a day without trading, the list is the last
    // trading day's, whole. (Every weekday trades, as in the simulated market.)
    const QDateTime china = ChinaTime::toChina(chinaNow);
    QDate day = china.date();
    int count = 0;
    if (day.dayOfWeek() <= 5)
        for (const QTime &t : articleTimes())
            count += t <= china.time() ? 1 : 0;
    if (count == 0) {
        do
            day = day.addDays(-1);
        while (day.dayOfWeek() > 5);
        count = int(articleTimes().size());
    }
    return {day, count};
}

// Composes one article from the market as it stands at the call. The wording follows from the
// seed, the day and the index, but the names of movers and plates come from the current hot lists,
// so a later call may give another text; articles() keeps the first result for that reason.
QVariantMap IndexCommentaryStandin::write(const QDate &day, int index) const
{
    const quint64 seed = m_market->seed();
    const QTime time = articleTimes().at(index);
    const qint64 dayKey = day.toString(QStringLiteral("yyyyMMdd")).toLongLong();
    struct Level {
        const char *code;
        const char *name;
        double last = 0, rate = 0;
    };
    Level levels[] = {{"sh000001", "上证指数"}, {"sz399001", "深证成指"}, {"sz399006", "创业板指"}};
    for (Level &l : levels) {
        const QString code = QString::fromLatin1(l.code);
        // An index without a quote keeps its zeros and appears in the text as 0.00 and +0.00%.
        const auto q = m_market->quote(code);
        if (!q)
            continue;
        l.last = q->last;
        l.rate = q->rate();
        // The level at the article's time, where the session shown is the article's day: the last
        // minute at or before it (before the open, the previous close).
        if (q->date == day) {
            // Has the form yyyyMMddHHmm to compare with the bar keys: 20240105 at 09:35 gives
            // 202401050935. The loop below lets each later match replace the one before, so it
            // relies on the bars being in ascending order.
            const qint64 upTo = dayKey * 10000 + time.hour() * 100 + time.minute();
            const QList<SimulatedMarket::Bar> bars = m_market->minuteBars(code);
            double previous = q->previousClose;
            double at = previous;
            for (const SimulatedMarket::Bar &bar : bars)
                if (bar.key <= upTo)
                    at = bar.close;
            // Skipping a previous close of zero avoids a division by zero; the quote's own level
            // and rate then stay.
            if (at > 0 && previous > 0) {
                l.last = at;
                l.rate = (at - previous) / previous * 100.0;
            }
        }
    }
    // The day's movers, as the hot lists show them when the article is written.
    const QVariantMap hot = m_market
                                ->answer(QStringLiteral("findIndexAHot"),
                                         {{QStringLiteral("rateNum"), QStringLiteral("5")},
                                          {QStringLiteral("rate5mNum"), QStringLiteral("1")},
                                          {QStringLiteral("ratebkNum"), QStringLiteral("3")}})
                                .value_or(QVariantMap());
    QStringList movers;
    for (const QVariant &row : hot.value(QStringLiteral("maxList_hzarate")).toList())
        movers << row.toMap().value(QStringLiteral("jc")).toString();
    // Padding to five movers, and to three plates below, keeps the modulo picks from dividing by
    // zero when the hot lists are short or absent, and makes movers.at(1) valid.
    while (movers.size() < 5)
        movers << QStringLiteral("权重股");
    QStringList plates;
    for (const QVariant &row : hot.value(QStringLiteral("maxList_bkrate")).toList())
        plates << row.toMap().value(QStringLiteral("jc")).toString();
    while (plates.size() < 3)
        plates << QStringLiteral("券商");

    static const char *const openings[] = {"沪指", "两市", "大盘", "A股", "指数"};
    static const char *const moods[] = {"震荡走高", "窄幅整理", "冲高回落", "低开高走", "小幅回调", "稳步攀升"};
    // `i` counts from the day's last article back (the list's order), as the articles always did.
    const int i = kArticleCount - 1 - index;
    // One hash makes all the choices, each from a different remainder or shift. With h =
    // 0x12345678, five movers and three plates: h % 3 = 0 picks the first index, h % 5 = 1 the
    // second opening, (h >> 3) % 6 = 3 the fourth mood, (h >> 4) % 5 = 3 the fourth mover and (h
    // >> 12) % 3 = 0 the first plate.
    const quint32 h = commentaryHash(seed, day, i);
    const Level &lv = levels[h % 3];
    const QString mover = movers.at((h >> 4) % movers.size());
    const QString plate = plates.at((h >> 12) % plates.size());
    const auto at = [](const Level &l) { return QString::number(l.last, 'f', 2); };
    const QString hhmm = time.toString(QStringLiteral("HH:mm"));
    const QString title = QStringLiteral("%1 %2%3，%4报%5点")
                              .arg(hhmm, QString::fromUtf8(openings[h % 5]), QString::fromUtf8(moods[(h >> 3) % 6]),
                                   QString::fromUtf8(lv.name), at(lv));
    QString text = QStringLiteral("截至%1，%2报%3点，涨跌幅%4；%5报%6点，%7报%8点。盘面上，%9板块表现活跃，"
                                  "%10领涨两市。")
                       .arg(hhmm, QString::fromUtf8(levels[0].name), at(levels[0]), signedPercent(levels[0].rate),
                            QString::fromUtf8(levels[1].name), at(levels[1]), QString::fromUtf8(levels[2].name),
                            at(levels[2]), plate, mover);
    // A few articles carry quotes, emoji and line ends, as analysts write them.
    if (i == 2)
        text += QStringLiteral("\n分析师称：\"%1的走势仍需观察\"，短线注意控制仓位 📈🚀").arg(mover);
    // The leading blanks and the empty line belong to the text and reach the client untrimmed; the
    // blanks also take up part of the 60 characters of "desc".
    if (i == 5)
        text = QStringLiteral("   ") + text + QStringLiteral("\n\n后市展望：资金面偏暖，\"稳中求进\"的基调不变，"
                                                            "关注%1与%2的轮动机会。😀")
                                                .arg(plate, movers.at(1));
    if (i == 9)
        text += QStringLiteral("\n（以上内容仅供参考，不构成投资建议）");
    if (i == 13)
        text.clear(); // a short alert without a text
    // The id is the day followed by a two-digit number from 01: index 0 on 20240105 gives
    // 2024010501. Ids thus rise with time, which the pruning in articles() depends on.
    return {{QStringLiteral("paperRelArticleId"), dayKey * 100 + (index + 1)},
            {QStringLiteral("articleTitle"), title},
            {QStringLiteral("desc"), text.left(60)},
            {QStringLiteral("articleCreateTime"), ChinaTime::at(day, time).toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
            {QStringLiteral("articleContent"), text}};
}

// Returns copies, newest first, of the articles due now, writing the missing ones on the way. The
// lock is held throughout, so two requests at once cannot write the same article twice with
// different texts.
QList<QVariantMap> IndexCommentaryStandin::articles() const
{
    const auto [day, written] = writtenBy(m_market->chinaNow());
    const qint64 dayKey = day.toString(QStringLiteral("yyyyMMdd")).toLongLong();
    QMutexLocker lock(&m_mutex);
    bool wrote = false;
    QList<QVariantMap> list;
    for (int index = written - 1; index >= 0; --index) {
        const qint64 id = dayKey * 100 + (index + 1);
        auto it = m_written.constFind(id);
        if (it == m_written.constEnd()) {
            it = m_written.insert(id, write(day, index));
            wrote = true;
        }
        // Copied at once, because the next insert may rehash m_written and invalidate the
        // iterator.
        list.append(*it);
    }
    if (wrote) {
        // Only the days the list may still show are kept: this one and the trading day before.
        QDate before = day;
        do
            before = before.addDays(-1);
        while (before.dayOfWeek() > 5);
        // Ids of that earlier day start at 01, so its day number times 100 lies just below them.
        // If Tuesday 20240109 is shown, the bound is 2024010800: Monday's articles stay and
        // Friday's go.
        const qint64 oldest = before.toString(QStringLiteral("yyyyMMdd")).toLongLong() * 100;
        m_written.removeIf([oldest](const QHash<qint64, QVariantMap>::iterator it) { return it.key() < oldest; });
        if (m_kept.isKept()) {
            QJsonObject articles;
            for (auto a = m_written.cbegin(); a != m_written.cend(); ++a)
                articles.insert(QString::number(a.key()), QJsonObject::fromVariantMap(a.value()));
            // The whole set is saved again, but only after a request that wrote something; plain
            // reads leave the file alone.
            m_kept.save(QJsonObject{{QStringLiteral("articles"), articles}});
        }
    }
    return list;
}

// Pages count from 1, and a page that is no number or below 1 is refused. Another paper's id is no
// failure: it answers "success" with an empty list. The full text is left out of each item, as
// content() delivers it.
QVariantMap IndexCommentaryStandin::articleList(const QString &paperId, const QString &page) const
{
    bool ok = false;
    const int n = page.trimmed().toInt(&ok);
    if (!ok || n < 1)
        return commentaryFailure(QStringLiteral("参数错误"));
    QVariantList pList;
    if (paperId == PaperId) {
        const QList<QVariantMap> all = articles();
        for (int i = (n - 1) * kPageSize; i < std::min<qsizetype>(all.size(), qsizetype(n) * kPageSize); ++i) {
            QVariantMap item = all.at(i);
            item.remove(QStringLiteral("articleContent"));
            pList.append(item);
        }
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("pList"), pList}};
}

// Searches the list that articleList() pages through, so an id opens only while its article is on
// the day being shown. A malformed id and an unknown one get the same refusal.
QVariantMap IndexCommentaryStandin::content(const QString &articleId) const
{
    bool ok = false;
    const qint64 id = articleId.trimmed().toLongLong(&ok);
    if (ok) {
        for (const QVariantMap &a : articles()) {
            if (a.value(QStringLiteral("paperRelArticleId")).toLongLong() == id) {
                QVariantMap article = a;
                article.remove(QStringLiteral("desc")); // the whole text only
                return {{QStringLiteral("success"), true}, {QStringLiteral("article"), article}};
            }
        }
    }
    return commentaryFailure(QStringLiteral("文章不存在"));
}

// Reads params that consist of just "paperRelArticleId":2024010501, without braces and with the
// number unquoted. Anything else gives 0, which callers take as "not a commentary article". The
// limit of 18 digits keeps the value within a qint64.
qint64 IndexCommentaryStandin::articleIdOfParams(const QString &params)
{
    static const QRegularExpression form(QStringLiteral("^\\s*\"paperRelArticleId\"\\s*:\\s*(\\d{1,18})\\s*$"));
    const QRegularExpressionMatch m = form.match(params);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// Picks up to seven of the user's friends by a hash of the article id, so the same article shows
// the same readers as long as the friends do not change. Without a session user the list is empty.
QVariantList IndexCommentaryStandin::readers(const QString &userId, const QString &params, quint16 port) const
{
    const qint64 id = articleIdOfParams(params);
    if (id <= 0 || userId.isEmpty())
        return {};
    // Only the stand-in's own people are made to have read it: never an account someone signs in as.
    const QStringList friends = friend_index::ownPeopleAmongFriends(*m_accounts, userId);
    const quint32 h = commentaryHash(m_market->seed(), QDate(), id);
    // With h = 1029 and three friends, h % 8 = 5 is cut to 3, and the start h >> 8 = 4 gives the
    // positions 1, 2 and 0. The cut keeps a position from coming up twice and, with no friends at
    // all, keeps the loop and its modulo from running.
    const int count = int(h % 8) < friends.size() ? int(h % 8) : int(friends.size());
    QVariantList users;
    for (int i = 0; i < count; ++i) {
        const std::optional<StandinAccount> a = m_accounts->account(friends.at((int(h >> 8) + i) % friends.size()));
        if (!a)
            continue;
        users.append(QVariantMap{
            {QStringLiteral("userId"), a->userId},
            {QStringLiteral("name"), a->name},
            {QStringLiteral("headurl"), standinpictures::avatarAddress(a->headurl, a->userId, port)},
            {QStringLiteral("userLevel"), a->isVip}});
    }
    return users;
}

// The route handlers hold the commentary object, and the forum too, by shared pointer, so both
// live as long as the routes even if the caller drops the result.
std::shared_ptr<IndexCommentaryStandin> installIndexCommentary(StandinServer &server,
                                                               std::shared_ptr<SimulatedMarket> market,
                                                               std::shared_ptr<AccountStore> accounts,
                                                               std::shared_ptr<StockForumStandin> forum,
                                                               const QString &filePath)
{
    auto commentary = std::make_shared<IndexCommentaryStandin>(std::move(market), std::move(accounts), filePath);
    const QString servlet = QStringLiteral("component/newsPaperOpp");
    server.addRoute(kCommentaryBase, servlet, QStringLiteral("getArticleListByPaperId"),
                    [commentary](const StandinRequest &r) {
                        return StandinReply::json(commentary->articleList(r.field(QStringLiteral("paperId")),
                                                                          r.field(QStringLiteral("page"))));
                    });
    server.addRoute(kCommentaryBase, servlet, QStringLiteral("getContent"), [commentary](const StandinRequest &r) {
        return StandinReply::json(commentary->content(r.field(QStringLiteral("paperRelArticleId"))));
    });
    // The readers of a commentary article; the readers of the stock forum's articles as before.
    server.addRoute(kCommentaryBase, QStringLiteral("user/friend"), QStringLiteral("getDoFriend"),
                    [commentary, forum](const StandinRequest &r) {
                        const QString params = r.field(QStringLiteral("params"));
                        QVariantList users;
                        // Both kinds of article share this route, and the form of "params" alone
                        // decides who answers. Without a forum, other params get an empty "do"
                        // list, still with "success" true.
                        if (IndexCommentaryStandin::articleIdOfParams(params) > 0)
                            users = commentary->readers(r.sessionUserId, params, r.port);
                        else if (forum)
                            users = forum->doFriends(params);
                        return StandinReply::json(
                            QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("do"), users}});
                    });
    return commentary;
}
