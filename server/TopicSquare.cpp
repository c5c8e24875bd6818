/*
 * Makes up the posts of a stock's topic from the stock's place in the listing and each post's
 * index, so no post is stored. The route's handler passes topic, cursor and count to page(), which
 * builds the whole topic with posts() and keeps the part older than the cursor; the handler then
 * has the avatar addresses filled in for the request's port. What outlives a call is the time of
 * the newest post, set when a listed topic is first asked for. Authors are read from the account
 * store on each call, so a change of accounts can change who wrote a post.
 */
#include "TopicSquare.h"

#include "AccountStore.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QString kBase = QStringLiteral("/qmx/");
const QString kServlet = QStringLiteral("squareTopic");

struct Author {
    QString userId;
    QString name;
    QString headurl;
    qint64 isVip = 0;
};

// The texts of a topic's posts; %1 the stock's name, %2 its code in capitals, %3 the six digits.
const QStringList kSayings = {
    QStringLiteral("$%1(%2)$ 今天放量上攻，明天看能不能站稳"),
    QStringLiteral("#%3# 回调就是机会，继续持有[微笑]"),
    QStringLiteral("主力在洗盘，别被'假摔'吓跑了"),
    QStringLiteral("有人说<b>利好</b>要来了，大家怎么看？"),
    QStringLiteral("年报出来了，每股收益还不错 😀"),
    QStringLiteral("$%1(%2)$ 成交量萎缩，观望为主"),
    QStringLiteral("昨天加了点仓，成本降到均线附近"),
    QStringLiteral("这个位置还能上车吗？求大神指点🙏"),
    QStringLiteral("跟着大盘走，别太激进 \"稳\"字当头"),
    QStringLiteral("60日线支撑很强，$%1(%2)$ 跌不下去"),
    QStringLiteral("分红方案公布了，股息率挺香的[呲牙]"),
    QStringLiteral("周线MACD金叉，中线看好 #%3#"),
    QStringLiteral("止损出来了，等企稳再说 <_<"),
    QStringLiteral("板块轮动太快，跟不上节奏"),
    QStringLiteral("今天尾盘有资金抢筹，明天高开概率大"),
};

// The text carries no zone, so the time passed in must already be on China's clock.
QString postTime(const QDateTime &time) { return time.toString(QStringLiteral("yyyyMMddHHmmss")); }

} // namespace

TopicSquare::TopicSquare(QList<StockListingEntry> listing, std::shared_ptr<AccountStore> accounts)
    : m_listing(std::move(listing)), m_accounts(std::move(accounts))
{
}

QVariantList TopicSquare::posts(const QString &topicName) const
{
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    if (!sixDigits.match(topicName).hasMatch())
        return {};
    // A stock of that code, before an index of the same digits.
    const StockListingEntry *stock = nullptr;
    // The stock's index in the listing shifts authors, texts and counts and numbers the posts, so
    // two topics differ, and a reordered listing changes a topic's posts.
    int ordinal = 0;
    for (int i = 0; i < m_listing.size(); ++i) {
        const StockListingEntry &entry = m_listing.at(i);
        if (entry.dm != topicName)
            continue;
        // The first match is taken, and one with the "sh" prefix gives way to a later match with
        // another prefix. For 000001 this picks sz000001 over sh000001 in either order, while
        // 600000, listed only as sh600000, keeps its one entry.
        if (!stock || (stock->fdm == QLatin1String("sh") + topicName && entry.fdm != stock->fdm)) {
            stock = &entry;
            ordinal = i;
        }
    }
    if (!stock)
        return {};

    QList<Author> authors;
    if (m_accounts)
        for (const StandinAccount &account : m_accounts->accounts())
            authors << Author{account.userId, account.name, account.headurl, account.isVip};
    // The list must not stay empty, because the author is chosen below by a remainder of its size.
    if (authors.isEmpty())
        authors = {Author{QStringLiteral("90001"), QStringLiteral("老股民"), QString(), 0},
                   Author{QStringLiteral("90002"), QStringLiteral("价值投资者"), QString(), 1}};

    // The newest post a few minutes before the stand-in started, China time, the others spread over
    // the days before; fixed for the run, so that a page's time cursor finds the same posts again.
    static const QDateTime newest = [] {
        const QDateTime chinaNow = QDateTime::currentDateTimeUtc().toOffsetFromUtc(8 * 3600);
        // Three minutes back and down to the whole minute: 14:30:25 becomes 14:27:00. Being
        // static, it is the same for every topic and every later call.
        return chinaNow.addSecs(-180 - chinaNow.time().second());
    }();
    QVariantList out;
    for (int i = 0; i < kPostCount; ++i) {
        const Author &author = authors.at((i + ordinal) % authors.size());
        // Post 1 is 53 minutes 17 seconds older than post 0, and post 29 a little over 25 hours 37
        // minutes. The seconds part stays below 60, so each post is older than the one before it
        // and no two share a time, which the paging relies on.
        const QDateTime created = newest.addSecs(-qint64(i) * 53 * 60 - (i * 17 % 60));
        const QDateTime updated = created;
        QString say = kSayings.at((i + ordinal) % kSayings.size());
        // Replaced by hand rather than with arg(), since many of the texts lack some or all of the
        // three markers.
        say.replace(QStringLiteral("%1"), stock->jc).replace(QStringLiteral("%2"), stock->fdm.toUpper());
        say.replace(QStringLiteral("%3"), topicName);
        QString type = QStringLiteral("text");
        QString content;
        // Holds for posts 7, 18 and 29. Their "content" is a JSON object written out as text
        // inside the post, while the other posts leave it empty.
        if (i % 11 == 7) {
            type = QStringLiteral("share");
            const QJsonObject card{{QStringLiteral("headOrLogo"), QString()},
                                   {QStringLiteral("title"), QStringLiteral("%1公告解读").arg(stock->jc)},
                                   {QStringLiteral("content"), QStringLiteral("公司发布&nbsp;半年度业绩预告")},
                                   {QStringLiteral("params"), QJsonObject{{QStringLiteral("fullcode"), stock->fdm}}},
                                   {QStringLiteral("pview"), QStringLiteral("F10DetailsViewController")}};
            content = QString::fromUtf8(QJsonDocument(card).toJson(QJsonDocument::Compact));
        }
        const int good = (i * 7 + ordinal) % 23;
        // Ids fall with age: at ordinal 2 they run from 2030 down to 2001. They stay unique across
        // topics as long as kPostCount is below 1000.
        out << QVariantMap{{QStringLiteral("squareId"), qint64(ordinal) * 1000 + kPostCount - i},
                           {QStringLiteral("userId"), author.userId.toLongLong()},
                           {QStringLiteral("userName"), author.name},
                           {QStringLiteral("headurl"), author.headurl},
                           {QStringLiteral("isVip"), author.isVip},
                           {QStringLiteral("type"), type},
                           {QStringLiteral("say"), say},
                           {QStringLiteral("content"), content},
                           {QStringLiteral("createTime"), postTime(created)},
                           {QStringLiteral("updateTime"), postTime(updated)},
                           {QStringLiteral("favorTime"), QString()},
                           {QStringLiteral("favorId"), QStringLiteral("0")},
                           {QStringLiteral("isGood"), false},
                           {QStringLiteral("goodNum"), good},
                           {QStringLiteral("goodNames"), good > 0 ? author.name : QString()},
                           {QStringLiteral("followNum"), (i * 5 + ordinal) % 9}};
    }
    return out;
}

QVariantList TopicSquare::page(const QString &topicName, const QString &updateTime, const QString &num) const
{
    bool ok = false;
    int count = num.toInt(&ok);
    // A missing, unreadable, zero or negative count becomes 20. A larger one is cut to 50, though
    // a topic's 30 posts end the page sooner.
    if (!ok || count <= 0)
        count = kDefaultPage;
    count = std::min(count, kMaxPage);
    // All nines sort after every real time, so a request without a cursor starts at the newest
    // post.
    const QString cursor = updateTime.isEmpty() ? QStringLiteral("99999999999999") : updateTime;
    QVariantList out;
    // The posts come newest first, so the first ones older than the cursor are the page. The
    // comparison is strict: sending back the last post's "updateTime" continues with the next post
    // and does not repeat that one.
    for (const QVariant &post : posts(topicName)) {
        if (out.size() >= count)
            break;
        // Equal-length digit texts order as their times do.
        if (post.toMap().value(QStringLiteral("updateTime")).toString() < cursor)
            out << post;
    }
    return out;
}

std::shared_ptr<TopicSquare> installTopicSquare(StandinServer &server, QList<StockListingEntry> listing,
                                                std::shared_ptr<AccountStore> accounts)
{
    auto square = std::make_shared<TopicSquare>(std::move(listing), std::move(accounts));
    // The handler holds its own reference, so the square lives as long as the route even if the
    // caller drops the returned pointer.
    server.addRoute(kBase, QStringLiteral("getTopicSquare"), [square](const StandinRequest &request) {
        if (request.servlet != kServlet)
            return StandinReply::json(
                QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), QStringLiteral("unknown operation")}});
        const QVariantList posts = square->page(request.field(QStringLiteral("topicName")),
                                                request.field(QStringLiteral("updateTime")),
                                                request.field(QStringLiteral("num")));
        // An unknown topic is still a success, with an empty list.
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("squareList"), standinpictures::withAvatarAddresses(posts, request.port)}});
    });
    return square;
}
