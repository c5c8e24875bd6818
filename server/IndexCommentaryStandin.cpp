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
    const QByteArray key = QByteArray::number(seed) + '/' + day.toString(Qt::ISODate).toLatin1() + '/'
                           + QByteArray::number(salt);
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    return (quint32(quint8(digest.at(0))) << 24) | (quint32(quint8(digest.at(1))) << 16)
           | (quint32(quint8(digest.at(2))) << 8) | quint32(quint8(digest.at(3)));
}

QString signedPercent(double value) { return QString::asprintf("%+.2f%%", value); }

} // namespace

IndexCommentaryStandin::IndexCommentaryStandin(std::shared_ptr<SimulatedMarket> market,
                                               std::shared_ptr<AccountStore> accounts)
    : m_market(std::move(market)), m_accounts(std::move(accounts))
{
}

IndexCommentaryStandin::Written IndexCommentaryStandin::writtenBy(const QDateTime &chinaNow)
{
    // The first article comes at 09:15, as the call auction opens; until then, and on a day
    // without trading, the list is the last trading day's, whole.
    const QTime first(9, 15);
    QDate day = chinaNow.date();
    int count = 0;
    if (day.dayOfWeek() <= 5 && chinaNow.time() >= first)
        count = std::min<int>(kArticleCount, int(first.secsTo(chinaNow.time()) / (5 * 60)) + 1);
    if (count == 0) {
        do
            day = day.addDays(-1);
        while (day.dayOfWeek() > 5);
        count = kArticleCount;
    }
    return {day, count};
}

QList<QVariantMap> IndexCommentaryStandin::articles() const
{
    const auto [day, written] = writtenBy(m_market->chinaNow());
    const quint64 seed = m_market->seed();
    struct Level {
        const char *code;
        const char *name;
        double last = 0, rate = 0;
    };
    Level levels[] = {{"sh000001", "上证指数"}, {"sz399001", "深证成指"}, {"sz399006", "创业板指"}};
    for (Level &l : levels) {
        if (const auto q = m_market->quote(QString::fromLatin1(l.code))) {
            l.last = q->last;
            l.rate = q->rate();
        }
    }
    // The day's movers, as the hot lists show them.
    const QVariantMap hot = m_market
                                ->answer(QStringLiteral("findIndexAHot"),
                                         {{QStringLiteral("rateNum"), QStringLiteral("5")},
                                          {QStringLiteral("rate5mNum"), QStringLiteral("1")},
                                          {QStringLiteral("ratebkNum"), QStringLiteral("3")}})
                                .value_or(QVariantMap());
    QStringList movers;
    for (const QVariant &row : hot.value(QStringLiteral("maxList_hzarate")).toList())
        movers << row.toMap().value(QStringLiteral("jc")).toString();
    while (movers.size() < 5)
        movers << QStringLiteral("权重股");
    QStringList plates;
    for (const QVariant &row : hot.value(QStringLiteral("maxList_bkrate")).toList())
        plates << row.toMap().value(QStringLiteral("jc")).toString();
    while (plates.size() < 3)
        plates << QStringLiteral("券商");

    static const char *const openings[] = {"沪指", "两市", "大盘", "A股", "指数"};
    static const char *const moods[] = {"震荡走高", "窄幅整理", "冲高回落", "低开高走", "小幅回调", "稳步攀升"};
    QList<QVariantMap> list;
    const qint64 dayKey = day.toString(QStringLiteral("yyyyMMdd")).toLongLong();
    for (int i = kArticleCount - written; i < kArticleCount; ++i) {
        // Newest first: article kArticleCount - 1 - age is the day's article number age, five
        // minutes after the one before it; the ones still to come are not written yet.
        const int age = kArticleCount - 1 - i;
        const QTime time = QTime(9, 15).addSecs(age * 5 * 60);
        const quint32 h = commentaryHash(seed, day, i);
        const Level &lv = levels[h % 3];
        const double drift = (int(h >> 8) % 41 - 20) / 100.0;
        const QString mover = movers.at((h >> 4) % movers.size());
        const QString plate = plates.at((h >> 12) % plates.size());
        // The indexes at the article's time: title and text quote the same values.
        const auto at = [drift](const Level &l) { return QString::number(l.last + drift * l.last / 100, 'f', 2); };
        const QString title = QStringLiteral("%1 %2%3，%4报%5点")
                                  .arg(time.toString(QStringLiteral("HH:mm")),
                                       QString::fromUtf8(openings[h % 5]), QString::fromUtf8(moods[(h >> 3) % 6]),
                                       QString::fromUtf8(lv.name), at(lv));
        QString text = QStringLiteral("截至%1，%2报%3点，涨跌幅%4；%5报%6点，%7报%8点。盘面上，%9板块表现活跃，"
                                      "%10领涨两市。")
                           .arg(time.toString(QStringLiteral("HH:mm")), QString::fromUtf8(levels[0].name),
                                at(levels[0]), signedPercent(levels[0].rate + drift),
                                QString::fromUtf8(levels[1].name), at(levels[1]),
                                QString::fromUtf8(levels[2].name), at(levels[2]), plate, mover);
        // A few articles carry quotes, emoji and line ends, as analysts write them.
        if (i == 2)
            text += QStringLiteral("\n分析师称：\"%1的走势仍需观察\"，短线注意控制仓位 📈🚀").arg(mover);
        if (i == 5)
            text = QStringLiteral("   ") + text + QStringLiteral("\n\n后市展望：资金面偏暖，\"稳中求进\"的基调不变，"
                                                                "关注%1与%2的轮动机会。😀")
                                                    .arg(plate, movers.at(1));
        if (i == 9)
            text += QStringLiteral("\n（以上内容仅供参考，不构成投资建议）");
        if (i == 13)
            text.clear(); // a short alert without a text
        const qint64 id = dayKey * 100 + (age + 1);
        list.append({{QStringLiteral("paperRelArticleId"), id},
                     {QStringLiteral("articleTitle"), title},
                     {QStringLiteral("desc"), text.left(60)},
                     {QStringLiteral("articleCreateTime"),
                      ChinaTime::at(day, time).toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                     {QStringLiteral("articleContent"), text}});
    }
    return list;
}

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

qint64 IndexCommentaryStandin::articleIdOfParams(const QString &params)
{
    static const QRegularExpression form(QStringLiteral("^\\s*\"paperRelArticleId\"\\s*:\\s*(\\d{1,18})\\s*$"));
    const QRegularExpressionMatch m = form.match(params);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

QVariantList IndexCommentaryStandin::readers(const QString &userId, const QString &params, quint16 port) const
{
    const qint64 id = articleIdOfParams(params);
    if (id <= 0 || userId.isEmpty())
        return {};
    // Only the stand-in's own people are made to have read it: never an account someone signs in as.
    const QStringList friends = friend_index::ownPeopleAmongFriends(*m_accounts, userId);
    const quint32 h = commentaryHash(m_market->seed(), QDate(), id);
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

std::shared_ptr<IndexCommentaryStandin> installIndexCommentary(StandinServer &server,
                                                               std::shared_ptr<SimulatedMarket> market,
                                                               std::shared_ptr<AccountStore> accounts,
                                                               std::shared_ptr<StockForumStandin> forum)
{
    auto commentary = std::make_shared<IndexCommentaryStandin>(std::move(market), std::move(accounts));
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
                        if (IndexCommentaryStandin::articleIdOfParams(params) > 0)
                            users = commentary->readers(r.sessionUserId, params, r.port);
                        else if (forum)
                            users = forum->doFriends(params);
                        return StandinReply::json(
                            QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("do"), users}});
                    });
    return commentary;
}
