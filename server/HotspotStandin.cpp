/*
 * Serves a market news feed over HTTP: pages of articles, an article's page with stocks, readers
 * and comments, the pictures they use, and adding or deleting comments. The articles are computed
 * again on each request from the row number, the simulated market and its clock, so nothing about
 * them is stored. An article's comments are generated on first use and then cached in m_comments,
 * merged with what users wrote (m_written) and deleted (m_removed). Those two lists and the next
 * comment id go through m_kept, so they can outlast a restart. m_mutex guards the comment state,
 * and code that calls seeded() or save() must hold it.
 */
#include "HotspotStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "HomeRoutes.h"
#include "SimulatedMarket.h"
#include "StandinCommon.h"
#include "StandinPictures.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QPainter>
#include <QUrl>
#include <algorithm>

#include <iterator>

namespace {

// Minutes between neighbouring articles. Row 3 is published 3 * 53 = 159 minutes before row 0, so
// no two articles share a time and paging by time can neither skip nor repeat one.
constexpr int kMinutesApart = 53;
// Where in the list the home screen's four headlines stand.
constexpr int kHeadlineRows[] = {1, 4, 7, 10};

// Row i takes entry i % 8, and "%1" becomes the name of the article's first stock. The headline
// rows and row 13 replace this title with their own.
const char *const kHotspotTitles[] = {
    "%1发布年度业绩预增公告，净利润同比增长超三成",
    "机构密集调研%1，关注新产品放量进度",
    "\"新基建\"概念午后走强，%1涨幅居前",
    "%1获北向资金连续三日增持",
    "两市成交额再度突破万亿，%1等权重股护盘",
    "%1董事会通过股份回购方案，拟回购金额不超过五亿元",
    "券商晨会精选：看好%1所在行业的景气度",
    "%1与地方政府签署战略合作协议",
};
// Used by position: paragraph 0 opens a body, 1 stands in the middle and 2 closes it. "%1" is the
// name, "%2" the code and "%3" the price.
const char *const kParagraphs[] = {
    "<p>%1（%2）今日公告称，公司经营情况稳中向好，主营业务收入保持增长。</p>",
    "<p>分析人士认为，%1所在板块近期资金流入明显，估值修复行情有望延续。</p>",
    "<p>截至发稿，%1报%3元。投资者应理性看待短期波动，注意控制仓位。</p>",
};
// A paragraph filled with the stock's name, code and price (each only where the paragraph has it).
QString paragraph(int k, const QString &name, const QString &fdm, const QString &close)
{
    // Uses replace() because arg() fills the lowest number still present. The last paragraph has
    // only %1 and %3, so chained arg() calls would put the stock's code where its price belongs.
    return QString::fromUtf8(kParagraphs[k])
        .replace(QLatin1String("%1"), name)
        .replace(QLatin1String("%2"), fdm)
        .replace(QLatin1String("%3"), close);
}

// Every list shows each count kind.
const char *const kCommentNums[] = {"0", "", "9999", "12345", "100000000", "37", "128", "6"};

// The summaries of the list: a few sentences each, as an editor writes them; "%1" is the stock.
const char *const kHotspotLeads[] = {
    "%1今日发布业绩预告，预计全年净利润同比增长三成以上。公司表示，主营产品量价齐升是业绩增长的主要原因。"
    "多家券商随即上调了盈利预测。",
    "本周已有十余家机构调研%1，关注点集中在新产品的放量节奏和海外订单。公司回应称，新产线已进入试生产阶段，"
    "预计下半年贡献收入。",
    "午后\"新基建\"概念整体走强，%1盘中一度涨超5%。分析人士认为，政策预期升温叠加订单落地，板块有望继续活跃。"
    "不过短线涨幅较大，追高需谨慎。",
    "北向资金已连续三个交易日增持%1，累计净买入超过两亿元。从持股变化看，外资更看重公司稳定的分红能力。"
    "股价目前仍处于近一年的中低位。",
    "两市成交额再度突破万亿元，权重股集体护盘。%1全天走势稳健，尾盘有资金明显流入。市场人士指出，"
    "后市仍需关注量能能否持续。",
    "%1董事会审议通过回购方案，拟以不超过五亿元回购公司股份，用于员工持股计划。这是公司三年来第二次回购，"
    "显示出管理层对长期发展的信心。",
    "券商晨会纷纷看好%1所在行业的景气度。研报认为，行业库存已回到合理水平，下游需求正在回暖，"
    "龙头公司有望率先受益。",
    "%1与地方政府签署战略合作协议，双方将在新能源和数字化领域展开合作。协议不涉及具体金额，"
    "对公司当期业绩影响有限，但有助于拓展区域市场。",
};

// The unshortened summary of row i, repeating after the last entry of the table. leadFor() builds
// its special cases on it.
QString summaryFor(int i, const QString &name)
{
    return QString::fromUtf8(kHotspotLeads[i % int(std::size(kHotspotLeads))]).arg(name);
}

// Whole summaries; one short enough to show without the list's cut, one with an emoji where that
// cut falls, one starting with a line feed.
QString leadFor(int i, const QString &name)
{
    const QString summary = summaryFor(i, name);
    // The headline rows 1, 4, 7 and 10 give 1, 4, 7 and 2 here, so replacing their leads in
    // build() never hides one of the special cases 0, 5 and 6.
    switch (i % 8) {
    case 0: return QStringLiteral("%1业绩预增三成。机构上调评级。").arg(name);
    case 5: // an emoji where the 27-character cut of an ordinary row falls
        // Positions count UTF-16 units and the emoji takes two of them, 26 and 27. A plain cut
        // after 27 units would therefore keep only half of the emoji.
        return summary.left(26) + QStringLiteral("📈") + summary.mid(26);
    case 6: return QStringLiteral("\n") + summary;
    default: return summary;
    }
}

// Draws a vertical gradient, a chart line and a caption at the top left. Line width and font size
// grow with the height but have lower limits: at a height of 100 the font is 12 pixels, at 480 it
// is 60.
QImage drawHotspotPicture(int w, int h, QColor top, QColor bottom, const QString &caption)
{
    // The pixels of a new QImage are uninitialised. The gradient below fills the whole rectangle,
    // so no separate clearing is needed.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    // A rising line, as a chart of the day.
    p.setPen(QPen(QColor(255, 255, 255, 200), std::max(2, h / 60)));
    QPolygonF line;
    // Thirteen points across the full width. The height falls from 0.75h at k = 0 to (0.75 - 0.48
    // + 0.12)h = 0.39h at k = 12, which rises on screen because y grows downwards; the modulo term
    // adds the zigzag.
    for (int k = 0; k <= 12; ++k)
        line << QPointF(w * k / 12.0, h * (0.75 - 0.04 * k + ((k * 7) % 5) * 0.03));
    p.drawPolyline(line);
    QFont f = p.font();
    f.setPixelSize(std::max(12, h / 8));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(img.rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop, caption);
    // The painter has to let go of the image before it is returned, or the image could be copied
    // or moved while still being painted on.
    p.end();
    return img;
}

QString img(const QString &base, const QString &name, const QString &extra = QString())
{
    // The two-argument arg() replaces both places in one pass, so a percent sign inside the
    // address is not taken for a placeholder.
    return QStringLiteral("<p><img src=\"%1\"%2></p>").arg(HotspotStandin::pictureUrl(base, name), extra);
}

// The entries of type "gp" in the market's own order. The numbers from stockIndexes() are
// positions in this list, so they must not be applied to the unfiltered listing.
QList<StockListingEntry> listedStocks(const SimulatedMarket &market)
{
    QList<StockListingEntry> stocks;
    for (const StockListingEntry &e : market.listing()) {
        if (e.type == QLatin1String("gp"))
            stocks.append(e);
    }
    return stocks;
}

// How many stocks an article lists beside its body (0 to 4).
int listedCount(int article) { return (article + 2) % 5; }
// How many readers an article shows (0 to 7).
int readerCount(int article) { return (article * 3 + 4) % 8; }

// Users of the stand-in who are no account: readers and commenters of the news.
struct NewsUser {
    const char *id;
    const char *name;
    int vip;
};
// Looked up by user() for name and flag, and used by id as commenters in seeded() and as readers
// in articlePage(). Adding or removing an entry shifts who comments and reads, because both pick
// by a modulo of the list's length.
const NewsUser kOtherUsers[] = {
    {"20101", "价值发现者", 1}, {"20102", "趋势猎手", 0}, {"20103", "半仓哲学", 0},
    {"20104", "K线日记", 1},   {"20105", "港湾老股民", 0}, {"20106", "慢牛信徒", 0},
};
// Ids without names of their own: user() takes the name from the account store, and without an
// account there it shows "股友10003" and so on.
const char *const kFriendIds[] = {"10003", "10004", "10005", "10006", "10007"};

// Comment texts of the seed; "%1" is another stock the article names.
const char *const kHotspotCommentTexts[] = {
    "这波行情还能走多远？我觉得%1还有空间[微笑]",
    "利好兑现之后要小心回调，仓位别太重。",
    "$浦发银行(SH600000)$ 今天也跟着放量了，板块联动明显。",
    "重点：业绩预告只是预告，还要看年报。",
    "赞同楼上，%1的估值已经不便宜了[偷笑]",
    "有没有人一起研究一下%1的现金流？ 邮箱 gupiao@example.com",
    "消息面偏暖，明天大概率高开。",
    "文章写得很清楚，收藏了[good]",
};

} // namespace

// The kept state is read before the object is shared with the routes, which is why load() takes no
// lock.
HotspotStandin::HotspotStandin(std::shared_ptr<SimulatedMarket> market, const QString &filePath)
    : m_market(std::move(market)), m_kept(filePath)
{
    load();
}

void HotspotStandin::load()
{
    // Missing keys read as empty arrays, so a first start without saved data simply adds nothing.
    const QJsonObject root = m_kept.load();
    for (const QJsonValue &v : root.value(QStringLiteral("written")).toArray()) {
        const QJsonObject o = v.toObject();
        Comment c;
        c.id = o.value(QStringLiteral("commentId")).toString();
        c.articleId = o.value(QStringLiteral("articleId")).toString();
        c.userId = o.value(QStringLiteral("userId")).toString();
        c.content = o.value(QStringLiteral("content")).toString();
        c.replyName = o.value(QStringLiteral("replyName")).toString();
        c.voice = o.value(QStringLiteral("voice")).toString();
        c.seconds = o.value(QStringLiteral("seconds")).toString();
        // Brought to China time like the generated comments, because commentObject() prints the
        // time as it stands and the paging compares that text.
        c.time = ChinaTime::toChina(QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate));
        // An entry without an id could not be deleted, one without an article would never be
        // listed, and one without a valid time could not be sorted. Such entries are dropped one
        // by one and the rest still load.
        if (c.id.isEmpty() || c.articleId.isEmpty() || !c.time.isValid())
            continue;
        m_written.append(c);
    }
    for (const QJsonValue &v : root.value(QStringLiteral("removed")).toArray())
        m_removed.insert(v.toString());
    // The maximum keeps the counter's starting value when the key is absent and reads as 0. The
    // counter is saved, not derived from the comments, so the id of a deleted comment is not given
    // out again.
    m_nextCommentId = std::max<qint64>(m_nextCommentId, root.value(QStringLiteral("nextCommentId")).toInteger());
}

// Writes the whole state each time. The callers hold m_mutex, so the three values belong to the
// same moment.
void HotspotStandin::save() const
{
    if (!m_kept.isKept())
        return;
    QJsonArray written;
    for (const Comment &c : m_written)
        written.append(QJsonObject{{QStringLiteral("commentId"), c.id},
                                   {QStringLiteral("articleId"), c.articleId},
                                   {QStringLiteral("userId"), c.userId},
                                   {QStringLiteral("content"), c.content},
                                   {QStringLiteral("replyName"), c.replyName},
                                   {QStringLiteral("voice"), c.voice},
                                   {QStringLiteral("seconds"), c.seconds},
                                   {QStringLiteral("time"), c.time.toString(Qt::ISODate)}});
    // A set has no fixed order; sorting gives the same output for the same state.
    QStringList removed(m_removed.begin(), m_removed.end());
    removed.sort();
    m_kept.save(QJsonObject{{QStringLiteral("written"), written},
                            {QStringLiteral("removed"), QJsonArray::fromStringList(removed)},
                            {QStringLiteral("nextCommentId"), m_nextCommentId}});
}

// The base carries no slash at its end. The name is added without percent-encoding, so it has to
// be plain text such as "list3".
QString HotspotStandin::pictureUrl(const QString &base, const QString &name)
{
    return base + QStringLiteral("/qmx/hotspot/pic.do?name=") + name;
}

// The PNG of a picture name, drawn anew on each call, or nothing for an unknown name, which the
// route turns into a 404. It uses no member state and needs no lock.
std::optional<QByteArray> HotspotStandin::picture(const QString &name)
{
    using standinpictures::pngBytes;
    if (name.startsWith(QLatin1String("list"))) {
        bool ok = false;
        const int n = name.mid(4).toInt(&ok);
        // Takes list0 to list9, the names build() makes with i % 10. "list" alone fails the
        // conversion and "list12" is out of range. There are five colours, so list3 and list8 look
        // the same.
        if (!ok || n < 0 || n > 9)
            return std::nullopt;
        static const QColor tops[] = {QColor(229, 57, 53), QColor(30, 136, 229), QColor(67, 160, 71),
                                      QColor(251, 140, 0), QColor(94, 53, 177)};
        return pngBytes(drawHotspotPicture(150, 120, tops[n % 5], tops[n % 5].darker(160), QStringLiteral("热点")));
    }
    if (name == QLatin1String("wide"))
        return pngBytes(drawHotspotPicture(620, 300, QColor(30, 136, 229), QColor(13, 71, 161), QStringLiteral("沪深两市资金流向")));
    if (name == QLatin1String("narrow"))
        return pngBytes(drawHotspotPicture(311, 100, QColor(251, 140, 0), QColor(230, 81, 0), QStringLiteral("板块涨幅")));
    if (name == QLatin1String("photo"))
        return pngBytes(drawHotspotPicture(640, 480, QColor(67, 160, 71), QColor(27, 94, 32), QStringLiteral("公司现场")));
    if (name == QLatin1String("chart"))
        return pngBytes(drawHotspotPicture(600, 360, QColor(229, 57, 53), QColor(183, 28, 28), QStringLiteral("日K线")));
    // Drawn as quickly as the others; the delay of this name is added by the picture route.
    if (name == QLatin1String("slow"))
        return pngBytes(drawHotspotPicture(400, 240, QColor(94, 53, 177), QColor(49, 27, 146), QStringLiteral("成交明细")));
    return std::nullopt;
}

QDateTime HotspotStandin::newestPublished(const QDateTime &chinaNow)
{
    // The morning's round-up, on the latest day whose comments are all written by now: the same
    // times on every visit and after a restart, and none after now.
    const QDateTime now = ChinaTime::toChina(chinaNow);
    // The constant is a minute of the day and must stay below 1440, since QTime wraps around at
    // midnight.
    const QTime publishedAt = QTime(0, 0).addSecs(kNewestPublishedMinute * 60);
    QDateTime newest = ChinaTime::at(now.date(), publishedAt);
    // Today's time counts only once the whole comment span after it has passed; until then
    // yesterday's is used. The feed therefore moves on once a day, at publication time plus span.
    // If kCommentsSpanSecs were shorter than the times seeded() gives out, comments would be dated
    // in the future.
    if (newest.addSecs(kCommentsSpanSecs) > now)
        newest = ChinaTime::at(now.date().addDays(-1), publishedAt);
    return newest;
}

// Makes the articles, newest first, with bodies only on request. Everything about a row follows
// from its number i, so the list and the article page agree without storing anything. Only the
// market's listing, quotes and clock can change the result.
QList<QVariantMap> HotspotStandin::build(const QString &base, bool withContent) const
{
    // Needs the same filter and order as listedStocks(), because stockIndexes() returns positions
    // in that list.
    QList<StockListingEntry> stocks;
    for (const StockListingEntry &e : m_market->listing()) {
        if (e.type == QLatin1String("gp"))
            stocks.append(e);
    }
    const QList<std::pair<QString, QString>> headlines = HomeCards::headlineTexts();
    const QDateTime newest = newestPublished(m_market->chinaNow());
    QList<QVariantMap> out;
    for (int i = 0; i < kArticleCount; ++i) {
        const QList<int> named = stockIndexes(i);
        // The first stock is the article's subject. With no stocks listed the entry is empty and
        // the name below falls back to a fixed one, so titles and texts are never left without a
        // name.
        const StockListingEntry stock = stocks.isEmpty() ? StockListingEntry{} : stocks.value(named.value(0));
        const QString name = stock.jc.isEmpty() ? QStringLiteral("浦发银行") : stock.jc;
        const QString time = newest.addSecs(-60LL * kMinutesApart * i).toString(ChinaTime::stampFormat());
        // The headline standing in this row, or -1. Row 4 is found at h = 1, so it becomes
        // headline 1.
        int headline = -1;
        for (int h = 0; h < 4; ++h) {
            if (kHeadlineRows[h] == i)
                headline = h;
        }
        QString title = QString::fromUtf8(kHotspotTitles[i % 8]).arg(name);
        QString lead = leadFor(i, name);
        if (i == 13)
            title = QStringLiteral("快讯：%1盘中成交明显放大，\"资金抢筹\"还是对倒？").arg(name);
        // A headline row takes an id from 9000 on in place of its own: row 4 is article 9001, and
        // 9104 does not occur. The home screen opens its headlines by these ids and shows the same
        // title and lead, which is why both come from headlineTexts().
        QString id = QString::number(9100 + i);
        if (headline >= 0) {
            title = headlines.value(headline).first;
            lead = headlines.value(headline).second;
            id = QString::number(9000 + headline);
        }
        QString pic;
        // Rows 5, 12, 19 and so on have no picture. Of the others, the even rows carry the
        // "[qmx_img]=" prefix and the odd rows a bare address, so a client meets both forms.
        if (i % 7 != 5) {
            pic = pictureUrl(base, QStringLiteral("list%1").arg(i % 10));
            if (i % 2 == 0)
                pic = QStringLiteral("[qmx_img]=") + pic;
        }
        // Type 0 bodies with pictures, every third article plain HTML, one without a body.
        const int type = i == 17 ? 2 : (i % 3 == 2 ? 1 : 0);
        // The count shown is a fixed text from the table, not the number of comments the article
        // really has. seeded() dates the comments from "publishTime" and olderPage() pages by
        // "updateTime"; both hold the same stamp.
        QVariantMap a{{QStringLiteral("articleId"), id},
                      {QStringLiteral("title"), title},
                      {QStringLiteral("lead"), lead},
                      {QStringLiteral("pic"), pic},
                      {QStringLiteral("copyfrom"), i % 2 ? QStringLiteral("溪石港财经") : QStringLiteral("证券时报网")},
                      {QStringLiteral("publishTime"), time},
                      {QStringLiteral("updateTime"), time},
                      {QStringLiteral("type"), type},
                      {QStringLiteral("isDelete"), 0},
                      {QStringLiteral("isPublish"), 1},
                      {QStringLiteral("commentNum"), QString::fromUtf8(kCommentNums[i % 8])}};
        if (withContent) {
            // The price the stock's quote shows now, so that the article and the quote agree.
            double price = stock.close > 0 ? stock.close : 10.0;
            // The order of choice is the quote's last price, then the listing's close, then 10.0.
            // A price of zero or below is passed over at each step, so the text never shows 0.00.
            if (const std::optional<SimulatedMarket::Quote> q = m_market->quote(stock.fdm); q && q->last > 0)
                price = q->last;
            const QString close = QString::number(price, 'f', 2);
            QString body = paragraph(0, name, stock.fdm, close);
            if (type == 0) {
                // The first article collects the picture cases: a wide and a flat one,
                // single-quoted attributes with a size, the same address twice, a name that
                // picture() does not know and so answers 404, and one that arrives late.
                if (i == 0) {
                    body += img(base, QStringLiteral("wide"));
                    body += paragraph(1, name, stock.fdm, close);
                    body += img(base, QStringLiteral("narrow"));
                    body += QStringLiteral("<p><img src='%1' width='640' height='480'></p>")
                                .arg(pictureUrl(base, QStringLiteral("photo")));
                    body += img(base, QStringLiteral("wide"));
                    body += img(base, QStringLiteral("missing"));
                    body += img(base, QStringLiteral("slow"));
                } else {
                    body += img(base, i % 2 ? QStringLiteral("chart") : QStringLiteral("wide"));
                    body += paragraph(1, name, stock.fdm, close);
                }
            } else {
                body += paragraph(1, name, stock.fdm, close);
            }
            const QList<int> named = stockIndexes(i);
            // Names the other stocks, from position 1 because 0 is the subject. Article 0 has (0 +
            // 2) % 5 = 2 stocks, so with enough stocks listed one other is named; article 3 has
            // only its subject and skips this paragraph.
            if (named.size() > 1) {
                QStringList others;
                for (int k = 1; k < named.size(); ++k)
                    others << stocks.value(named.at(k)).jc;
                body += QStringLiteral("<p>同一板块的%1今日也有不同程度的表现，成交较前一交易日有所放大。</p>")
                            .arg(others.join(QStringLiteral("、")));
            }
            body += paragraph(2, name, stock.fdm, close);
            a.insert(QStringLiteral("content"), body);
        }
        out.append(a);
    }
    return out;
}

QList<QVariantMap> HotspotStandin::articles(const QString &base) const { return build(base, false); }

// Builds the full list with bodies and searches it, so the article matches its row in the list. An
// unknown id gives nothing.
std::optional<QVariantMap> HotspotStandin::article(const QString &articleId, const QString &base) const
{
    for (const QVariantMap &a : build(base, true)) {
        if (a.value(QStringLiteral("articleId")).toString() == articleId)
            return a;
    }
    return std::nullopt;
}

// The first rows of build(), which is already sorted newest first.
QVariantMap HotspotStandin::newestPage(const QString &base) const
{
    QVariantList list;
    for (const QVariantMap &a : articles(base)) {
        if (list.size() >= kPageSize)
            break;
        list.append(a);
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("pageSize"), kPageSize}, {QStringLiteral("articleList"), list}};
}

QVariantMap HotspotStandin::olderPage(const QString &updateTime, const QString &base) const
{
    QVariantList list;
    for (const QVariantMap &a : articles(base)) {
        if (list.size() >= kPageSize)
            break;
        // Compares text, which follows time only while the stamp format runs from year down to
        // second with fixed widths. The comparison is strict, so the row the client names as its
        // last is not sent again. An empty time matches nothing and gives an empty page.
        if (a.value(QStringLiteral("updateTime")).toString() < updateTime)
            list.append(a);
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("pageSize"), kPageSize}, {QStringLiteral("articleList"), list}};
}

// Creates the news object and binds it to the routes. The handlers hold shared copies of it, so it
// lives as long as they do, even if the caller drops the returned pointer.
std::shared_ptr<HotspotStandin> installHotspotStandin(StandinServer &server, std::shared_ptr<SimulatedMarket> market,
                                                      std::shared_ptr<AccountStore> accounts,
                                                      std::shared_ptr<VoiceFileStore> files, const QString &filePath)
{
    auto news = std::make_shared<HotspotStandin>(std::move(market), filePath);
    news->setAccounts(std::move(accounts));
    news->setFiles(std::move(files));
    // Addresses are made with the port of the request at hand, so pictures, avatars and voices
    // lead back to the server that answered.
    const auto base = [](const StandinRequest &request) { return QStringLiteral("http://127.0.0.1:%1").arg(request.port); };
    // On the main API's base, where the operation catalogue's plain answers would come first.
    const QString apiBase = QStringLiteral("/qmx/");
    const QString servlet = QStringLiteral("newsSearch");
    server.addRoute(apiBase, servlet, QStringLiteral("getArticleLast"), [=](const StandinRequest &r) {
        return StandinReply::json(news->newestPage(base(r)));
    });
    server.addRoute(apiBase, servlet, QStringLiteral("getArticleHis"), [=](const StandinRequest &r) {
        return StandinReply::json(news->olderPage(r.field(QStringLiteral("updateTime")), base(r)));
    });
    server.addRoute(apiBase, servlet, QStringLiteral("getArticle"), [=](const StandinRequest &r) {
        return StandinReply::json(news->articlePage(r.field(QStringLiteral("articleId")), base(r)));
    });
    server.addRoute(apiBase, servlet, QStringLiteral("getCommentHis"), [=](const StandinRequest &r) {
        return StandinReply::json(
            news->olderComments(r.field(QStringLiteral("articleId")), r.field(QStringLiteral("updateTime")), base(r)));
    });
    const QString edit = QStringLiteral("newsEdit");
    server.addRoute(apiBase, edit, QStringLiteral("addComment"), [=](const StandinRequest &r) {
        return StandinReply::json(news->addComment(r, base(r)));
    });
    server.addRoute(apiBase, edit, QStringLiteral("delComment"), [=](const StandinRequest &r) {
        return StandinReply::json(news->delComment(r));
    });
    server.addRoute(apiBase, QStringLiteral("hotspot/pic"), [](const StandinRequest &r) {
        const QString name = r.field(QStringLiteral("name"));
        const std::optional<QByteArray> picture = HotspotStandin::picture(name);
        if (!picture)
            return StandinReply::raw("not found", "text/plain", 404);
        StandinReply reply = StandinReply::raw(*picture, "image/png");
        // Only this reply is held back; the picture itself is complete.
        if (name == QLatin1String("slow"))
            reply.delayMs = HotspotStandin::kSlowPictureMs;
        return reply;
    });
    return news;
}

// ---- the article page and its comments -----------------------------------------------------------

QList<int> HotspotStandin::stockIndexes(int article) const
{
    const int n = int(listedStocks(*m_market).size());
    if (n == 0)
        return {0};
    QList<int> out;
    const int count = std::max(1, listedCount(article));
    for (int k = 0; k < count; ++k) {
        const int index = (article * 37 + k * 11) % n;
        if (!out.contains(index))
            out.append(index);
    }
    return out;
}

// Never fails: the account store comes first, then the fixed news users, then a name made from the
// id. An account with an empty name gets the made name too. The store may be null.
HotspotStandin::User HotspotStandin::user(const QString &userId) const
{
    if (m_accounts) {
        if (const std::optional<StandinAccount> a = m_accounts->account(userId))
            return {userId, a->name.isEmpty() ? QStringLiteral("股友%1").arg(userId) : a->name, int(a->isVip)};
    }
    for (const NewsUser &u : kOtherUsers) {
        if (userId == QLatin1String(u.id))
            return {userId, QString::fromUtf8(u.name), u.vip};
    }
    return {userId, QStringLiteral("股友%1").arg(userId), 0};
}

QVariantMap HotspotStandin::userObject(const User &u, const QString &base) const
{
    // The base must name its port; QUrl gives -1 when there is none, which does not fit the
    // unsigned type.
    const quint16 port = QUrl(base).port();
    return {{QStringLiteral("userId"), u.id},
            {QStringLiteral("name"), u.name},
            {QStringLiteral("headurl"), standinpictures::avatarAddress(QString(), u.id, port, u.name)},
            {QStringLiteral("isVip"), u.vip}};
}

QVariantMap HotspotStandin::commentObject(const Comment &c, const QString &base) const
{
    // Name and flag are looked up at each reading, so a renamed account shows its new name on old
    // comments. "replyName" is stored text and keeps the name from the time of writing.
    const User u = user(c.userId);
    const quint16 port = QUrl(base).port();
    return {{QStringLiteral("articleId"), c.articleId},
            {QStringLiteral("commentId"), c.id},
            {QStringLiteral("content"), c.content},
            {QStringLiteral("replyName"), c.replyName},
            {QStringLiteral("userId"), c.userId},
            {QStringLiteral("userName"), u.name},
            {QStringLiteral("updateTime"), c.time.toString(ChinaTime::stampFormat())},
            {QStringLiteral("headurl"), standinpictures::avatarAddress(QString(), u.id, port, u.name)},
            {QStringLiteral("fUrl"), c.voice.isEmpty() ? QString()
                                                   : QStringLiteral("[qmx_voice]=%1/qmx/?getVoice=").arg(base) + c.voice
                                                         + (c.seconds.isEmpty() ? QString() : QStringLiteral(",") + c.seconds)},
            {QStringLiteral("isVip"), u.vip}};
}

// The comments of an article, newest first, made on first use and then kept. The caller must hold
// m_mutex for as long as it uses the returned reference, since that points into m_comments and
// other requests change the same list.
QList<HotspotStandin::Comment> &HotspotStandin::seeded(const QString &articleId, const QVariantMap &article)
{
    auto found = m_comments.find(articleId);
    if (found != m_comments.end())
        return *found;
    QList<Comment> list;
    const QDateTime published = ChinaTime::fromText(article.value(QStringLiteral("publishTime")).toString());
    // The number drives everything generated below, so the same article gets the same comments
    // after a restart. Article 9105 has 63735 % 23 = 2 comments and 9108 has none.
    const qint64 idNumber = articleId.toLongLong();
    // Article 9000 has three pages of comments; the others up to a page.
    const int count = articleId == QLatin1String("9000") ? 2 * kPageSize + 7 : int((idNumber * 7) % 23);
    // Twelve commenters in all. The step of 5 used below shares no factor with 12, so twelve
    // comments in a row come from twelve different users.
    QStringList commenters{DemoUser};
    for (const char *id : kFriendIds)
        commenters << QString::fromLatin1(id);
    for (const NewsUser &u : kOtherUsers)
        commenters << QString::fromLatin1(u.id);
    // Holds at least one entry, as stockIndexes() is never empty, so the modulo by its size below
    // cannot divide by zero.
    const QStringList stockNames = [&] {
        QStringList names;
        const QList<StockListingEntry> stocks = listedStocks(*m_market);
        for (int k : stockIndexes(int(idNumber % kArticleCount)))
            names << stocks.value(k).jc;
        return names;
    }();
    // With ten comments, the first is dated 10 * 7 + 2 = 72 minutes after publication and the last
    // 9 minutes after it.
    for (int k = 0; k < count; ++k) {
        Comment c;
        // The first comment of article 9102 is 9102001. These ids must stay the same from run to
        // run, because m_removed recognises a deleted comment by its id alone. They stay apart
        // between articles while an article has fewer than 1000.
        c.id = QString::number(idNumber * 1000 + k + 1);
        c.articleId = articleId;
        c.userId = commenters.at(int((k * 5 + idNumber) % commenters.size()));
        // Newest first: each one some minutes older than the one above it.
        c.time = published.addSecs(60LL * (count - k) * 7 + 120);
        c.content = QString::fromUtf8(kHotspotCommentTexts[k % 8])
                        .replace(QLatin1String("%1"), stockNames.value(k % stockNames.size(), QStringLiteral("这只票")));
        // Comments 1, 7, 13 and so on are replies. This has to come before the voice step: comment
        // 13 is both, and its text is built from the reply name set here.
        if (k % 6 == 1) {
            const User answered = user(commenters.at(int((k * 3 + 1) % commenters.size())));
            c.replyName = answered.name;
        }
        if (k % 9 == 4) {
            // A voice comment, the file of the store's short voice.
            c.voice = VoiceFileStore::Mp3Short;
            c.seconds = QStringLiteral("3");
            c.content = c.replyName.isEmpty() ? QString() : QStringLiteral("回复@%1:").arg(c.replyName);
        }
        if (k == 7) // a voice reference that lost its seconds: shown as text
            c.voice = VoiceFileStore::Mp3Short;
        list.append(c);
    }
    // The demo account owns a comment on every article that has any.
    if (!list.isEmpty())
        list.first().userId = DemoUser;
    // Then what the users did to the article: the seeded comments they deleted go, what they wrote
    // comes in by its time.
    list.removeIf([this](const Comment &c) { return m_removed.contains(c.id); });
    // Written comments join after the removal and after the first row went to the demo account. So
    // neither step touches them, and deleting that first row does not hand the next one to the
    // demo account.
    for (const Comment &c : m_written) {
        if (c.articleId == articleId)
            list.append(c);
    }
    // A stable sort keeps the order of equal times. m_written is newest first, so two comments
    // written in the same second stay that way.
    std::stable_sort(list.begin(), list.end(), [](const Comment &a, const Comment &b) { return a.time > b.time; });
    return *m_comments.insert(articleId, list);
}

QList<QVariantMap> HotspotStandin::comments(const QString &articleId, const QString &base)
{
    const std::optional<QVariantMap> a = article(articleId, base);
    if (!a)
        return {};
    // Locked even for reading, since seeded() may insert. The article was looked up before, so an
    // unknown id never reaches the cache.
    QMutexLocker lock(&m_mutex);
    QList<QVariantMap> out;
    for (const Comment &c : seeded(articleId, *a))
        out.append(commentObject(c, base));
    return out;
}

QVariantMap HotspotStandin::articlePage(const QString &articleId, const QString &base)
{
    const std::optional<QVariantMap> a = article(articleId, base);
    if (!a)
        return {{QStringLiteral("success"), false}, {QStringLiteral("msg"), QStringLiteral("文章不存在")}};
    // The row is searched again because the article's map does not carry it, and the choice of
    // stocks and readers depends on the row, not on the id.
    int index = 0;
    for (const QVariantMap &row : articles(base)) {
        if (row.value(QStringLiteral("articleId")).toString() == articleId)
            break;
        ++index;
    }
    const QList<StockListingEntry> stocks = listedStocks(*m_market);
    QVariantList stockList;
    const QList<int> named = stockIndexes(index);
    // The smaller of the two counts, because stockIndexes() drops repeats in a short listing and
    // still returns one stock where listedCount() is 0, as for article 3, whose page lists none.
    for (int k = 0; k < std::min<int>(listedCount(index), int(named.size())); ++k) {
        const StockListingEntry e = stocks.value(named.at(k));
        // Without a quote both prices are the listing's close, so the stock shows no change.
        const std::optional<SimulatedMarket::Quote> q = m_market->quote(e.fdm);
        stockList.append(QVariantMap{{QStringLiteral("fdm"), e.fdm},
                                     {QStringLiteral("jc"), e.jc},
                                     {QStringLiteral("zjcj"), q ? q->last : e.close},
                                     {QStringLiteral("zrsp"), q ? q->previousClose : e.close}});
    }
    QStringList readers;
    for (const char *id : kFriendIds)
        readers << QString::fromLatin1(id);
    for (const NewsUser &u : kOtherUsers)
        readers << QString::fromLatin1(u.id);
    // Eleven candidates taken in steps of 2, which meet no one twice within the at most seven
    // readers. Article 0 has four: 10003, 10005, 10007 and 20102.
    QVariantList readList;
    for (int k = 0; k < readerCount(index); ++k)
        readList.append(userObject(user(readers.at((index + k * 2) % readers.size())), base));
    QVariantList commentList;
    // comments() locks m_mutex itself, so this method must not hold it here.
    const QList<QVariantMap> all = comments(articleId, base);
    for (int k = 0; k < std::min<int>(kPageSize, int(all.size())); ++k)
        commentList.append(all.at(k));
    return {{QStringLiteral("success"), true},
            {QStringLiteral("article"), *a},
            {QStringLiteral("stockList"), stockList},
            {QStringLiteral("readList"), readList},
            {QStringLiteral("commentList"), commentList},
            {QStringLiteral("pageSize"), kPageSize}};
}

// Pages through the comments as olderPage() does through the articles, with the same strict
// comparison of stamps.
QVariantMap HotspotStandin::olderComments(const QString &articleId, const QString &updateTime, const QString &base)
{
    QVariantList list;
    for (const QVariantMap &c : comments(articleId, base)) {
        if (list.size() >= kPageSize)
            break;
        if (c.value(QStringLiteral("updateTime")).toString() < updateTime)
            list.append(c);
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("pageSize"), kPageSize}, {QStringLiteral("commentList"), list}};
}

QVariantMap HotspotStandin::addComment(const StandinRequest &request, const QString &base)
{
    const auto refuse = [](const QString &msg) {
        return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), msg}};
    };
    // The author is the session's user; a user id among the request's fields is not looked at.
    const QString userId = request.sessionUserId;
    if (userId.isEmpty())
        return refuse(QStringLiteral("请先登录"));
    const QString articleId = request.field(QStringLiteral("articleId"));
    const std::optional<QVariantMap> a = article(articleId, base);
    if (!a)
        return refuse(QStringLiteral("文章不存在"));
    Comment c;
    c.articleId = articleId;
    c.userId = userId;
    c.content = request.field(QStringLiteral("content"));
    // The market's clock, which also dates the articles, so the new comment sorts correctly
    // against the generated ones.
    c.time = m_market->chinaNow();
    const QString replyUserId = request.field(QStringLiteral("replyUserId"));
    if (!replyUserId.isEmpty())
        c.replyName = user(replyUserId).name;
    if (request.field(QStringLiteral("type")) == QLatin1String("voice")) {
        QString kept;
        // Each part is offered to the file store and the last one it keeps is used. Without a
        // store, or when it keeps none, the comment is refused.
        for (const StandinPart &part : request.parts) {
            if (m_files) {
                if (const QString name = m_files->keepPart(part); !name.isEmpty())
                    kept = name;
            }
        }
        if (kept.isEmpty())
            return refuse(QStringLiteral("没有语音文件"));
        c.voice = kept;
        // Going through a number leaves only digits and a sign in the voice address; text that is
        // no number becomes "0".
        c.seconds = QString::number(request.field(QStringLiteral("second")).toLongLong());
    } else if (c.content.trimmed().isEmpty()) {
        // Only a text comment needs content; a voice comment may come without any.
        return refuse(QStringLiteral("内容为空"));
    }
    QMutexLocker lock(&m_mutex);
    // Must run before the comment enters m_written. On an article's first use seeded() copies its
    // written comments into the list, and the prepend below would then add this one a second time.
    QList<Comment> &list = seeded(articleId, *a);
    // Taken under the lock, so two requests at once cannot get the same id.
    c.id = QString::number(m_nextCommentId++);
    list.prepend(c);
    // Kept in both places: the cached list answers requests in this run, and m_written is what
    // save() stores.
    m_written.prepend(c);
    save();
    return {{QStringLiteral("success"), true}, {QStringLiteral("commentList"), QVariantList{commentObject(c, base)}}};
}

QVariantMap HotspotStandin::delComment(const StandinRequest &request)
{
    const QString userId = request.sessionUserId;
    const QString commentId = request.field(QStringLiteral("commentId"));
    QMutexLocker lock(&m_mutex);
    // Without a session nothing is searched and the reply is the same as for an unknown comment.
    if (!userId.isEmpty()) {
        for (auto it = m_comments.begin(); it != m_comments.end(); ++it) {
            for (int k = 0; k < it->size(); ++k) {
                if (it->at(k).id != commentId)
                    continue;
                // Ids are unique, so the first match decides, and someone else's comment ends the
                // search with a refusal.
                if (it->at(k).userId != userId)
                    return {{QStringLiteral("success"), false}, {QStringLiteral("msg"), QStringLiteral("不能删除别人的评论")}};
                it->removeAt(k);
                // removeIf() returns how many it took out. A written comment is simply gone from
                // the saved list. For a generated one such as 9102001 it is 0, and the id is
                // remembered, or the comment would come back when the article is seeded after a
                // restart.
                if (!m_written.removeIf([&commentId](const Comment &c) { return c.id == commentId; }))
                    m_removed.insert(commentId);
                save();
                // Returns at once, as the list being walked has just been changed.
                return {{QStringLiteral("success"), true}};
            }
        }
    }
    return {{QStringLiteral("success"), false}, {QStringLiteral("msg"), QStringLiteral("评论不存在")}};
}
