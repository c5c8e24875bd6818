#include "CompanyData.h"

#include "core/ChinaTime.h"

#include "StandinCommon.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const QString kCompanyBase = QStringLiteral("/qmxrt/");
const QString kCompanyServlet = QStringLiteral("company");
// Serves both as the name the article route is registered under and as the tail of the links in
// the article lists, so the two cannot drift apart.
const QString kArticleServlet = QStringLiteral("company/article");

// A stable hash of a text and a salt (the same in every process, unlike qHash).
quint64 hashOf(const QString &text, quint64 salt)
{
    // The salt goes into the starting value, so one stock code yields a different number for each
    // purpose. Changing a salt or constant here changes the generated data, article and member ids
    // included.
    quint64 h = 1469598103934665603ULL ^ (salt * 1099511628211ULL);
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 1099511628211ULL;
    }
    // The closing shifts and multiplication mix high bits into the low ones, because callers cut
    // several values out of one hash, some by remainder and some by shifting.
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 32;
    return h;
}

// A number in [0, 1) from a hash.
double unitOfHash(quint64 h) { return double(h >> 11) / double(1ULL << 53); }

// Takes the remainder of the hash by the list's size, so the list must not be empty. The result
// refers into the list and must not outlive it.
template <typename T>
const T &pickByHash(const QList<T> &list, quint64 h)
{
    return list.at(qsizetype(h % quint64(list.size())));
}

// Fixed notation never switches to an exponent and keeps trailing zeros: 0.1 with four decimals
// becomes "0.1000".
QString fixedText(double v, int decimals) { return QString::number(v, 'f', decimals); }
QString day(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Qt numbers Saturday 6 and Sunday 7, so a Saturday moves back one day and a Sunday two, both to
// Friday. Public holidays are not considered.
QDate weekdayOnOrBefore(QDate d)
{
    while (d.dayOfWeek() > 5)
        d = d.addDays(-1);
    return d;
}

// Refuses only path separators and "..". It does not tell whether the code exists; that is left to
// listedStock().
bool isPlainCode(const QString &code)
{
    return !code.contains(QLatin1Char('/')) && !code.contains(QLatin1String("..")) && !code.contains(QLatin1Char('\\'));
}

// Entries of these lists are picked by hash modulo size, so adding, removing or reordering one can
// change what existing stocks show.
const QStringList kMedia{QStringLiteral("证券时报"), QStringLiteral("上海证券报"), QStringLiteral("中国证券报"),
                         QStringLiteral("证券日报"), QStringLiteral("第一财经"), QStringLiteral("财新网")};
const QStringList kAgencies{QStringLiteral("中信证券"), QStringLiteral("国泰君安"), QStringLiteral("华泰证券"),
                            QStringLiteral("招商证券"), QStringLiteral("中金公司"), QStringLiteral("海通证券"),
                            QStringLiteral("广发证券")};
const QStringList kSurnames{QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("赵"),
                            QStringLiteral("刘"), QStringLiteral("陈"), QStringLiteral("杨"), QStringLiteral("黄"),
                            QStringLiteral("周"), QStringLiteral("吴"), QStringLiteral("徐"), QStringLiteral("孙")};
const QStringList kGiven{QStringLiteral("伟"), QStringLiteral("建国"), QStringLiteral("晓明"), QStringLiteral("静"),
                         QStringLiteral("海峰"), QStringLiteral("立新"), QStringLiteral("敏"), QStringLiteral("志强"),
                         QStringLiteral("慧"), QStringLiteral("国华"), QStringLiteral("红"), QStringLiteral("云飞")};

// Surname and given name use different bits of the hash. Twelve of each make 144 names, so two
// people of one stock can share a name.
QString personName(quint64 h) { return pickByHash(kSurnames, h) + pickByHash(kGiven, h >> 17); }

// Headlines; %1 is the stock's name, %2 a figure. Items 3, 5, 7 and 9 of every list carry a quote,
// markup, an emoji and a long text.
const QStringList kNewsTitles{
    QStringLiteral("%1：前三季度净利润同比增长%2%"),
    QStringLiteral("%1获多家机构调研，关注业务转型进展"),
    QStringLiteral("北向资金连续三日增持%1"),
    QStringLiteral("%1发布投资者关系活动记录表"),
    QStringLiteral("%1大宗交易成交%2亿元"),
    QStringLiteral("%1董事长：将继续加大研发投入"),
    QStringLiteral("%1融资余额增至%2亿元"),
    QStringLiteral("%1午后拉升，成交额明显放大"),
};
const QStringList kPlacardTitles{
    QStringLiteral("%1关于召开股东大会的通知"),
    QStringLiteral("%1董事会决议公告"),
    QStringLiteral("%1关于回购股份进展情况的公告"),
    QStringLiteral("%1监事会决议公告"),
    QStringLiteral("%1关于高级管理人员变动的公告"),
    QStringLiteral("%1独立董事述职报告"),
    QStringLiteral("%1关于获得政府补助的公告"),
};
const QStringList kReportTitles{
    QStringLiteral("%1：业绩稳健增长，维持买入评级"),
    QStringLiteral("%1：经营质量持续改善"),
    QStringLiteral("%1：估值处于历史低位，上调目标价"),
    QStringLiteral("%1：新业务放量，盈利能力提升"),
    QStringLiteral("%1：季报点评，营收增速%2%"),
};
const QStringList kReportTypes{QStringLiteral("公司研究"), QStringLiteral("深度报告"), QStringLiteral("点评报告"),
                               QStringLiteral("调研简报")};

// Gives the fixed positions 3, 5, 7 and 9 their awkward titles, with the article kind worded by
// type. For other positions the empty string tells articles() to use an ordinary pattern instead.
QString specialTitle(int i, const QString &name, int type)
{
    const QString kind = type == 0 ? QStringLiteral("快讯") : type == 1 ? QStringLiteral("公告") : QStringLiteral("研报");
    switch (i) {
    case 3: return QStringLiteral("%1称\"数字化转型\"进入收获期").arg(name);
    case 5: return QStringLiteral("%1：%2成交额创近期新高，市盈率<20倍&估值仍低").arg(kind, name);
    case 7: return QStringLiteral("📈 %1盘中异动，%2一览").arg(name, kind);
    case 9:
        return QStringLiteral("%1关于公司及下属子公司在有效期内使用部分闲置自有资金进行现金管理并购买银行理财产品及结构性"
                              "存款的进展情况暨到期赎回的补充说明（%2）")
            .arg(name, kind);
    default: return QString();
    }
}

} // namespace

CompanyData::CompanyData(std::shared_ptr<SimulatedMarket> market) : m_market(std::move(market)) {}

// installCompanyData() makes a route for each name listed here, and answer() needs a branch for
// each. A name added only here is answered "unknown operation"; a branch added only there gets no
// route.
const QStringList &CompanyData::methods()
{
    static const QStringList m{QStringLiteral("getStockNews"),          QStringLiteral("getStockPlacard"),
                               QStringLiteral("getStockReport"),        QStringLiteral("getCompanyProfileInfo"),
                               QStringLiteral("getCompanyFinanceInfo"), QStringLiteral("getDividend"),
                               QStringLiteral("getStockholder"),        QStringLiteral("getCurrcapitalStockholder"),
                               QStringLiteral("getStockMember")};
    return m;
}

// Null stands for no market, an unknown code or an entry whose type is not "gp". A result that is
// not null also proves that m_market is set, which is why the producers use m_market without
// another check once this has succeeded.
const StockListingEntry *CompanyData::listedStock(const QString &fullcode) const
{
    const StockListingEntry *e = m_market ? m_market->entry(fullcode) : nullptr;
    return e && e->type == QLatin1String("gp") ? e : nullptr;
}

QDate CompanyData::today() const
{
    return m_market ? m_market->chinaNow().date() : QDate(2024, 7, 1);
}

// Builds the whole list, newest first, on every call. Titles and ids depend only on code, type and
// position, while the times follow the market's clock, so the same article carries a later date on
// a later day. Any type other than 0 and 1 is treated as a report.
QVariantList CompanyData::articles(const QString &fullcode, int type, const QString &articleBase) const
{
    const StockListingEntry *e = listedStock(fullcode);
    if (!e)
        return {};
    const int count = type == 0 ? kNewsCount : type == 1 ? kPlacardCount : kReportCount;
    const quint64 key = hashOf(fullcode, quint64(type) + 11);
    // The newest item of the day at 17:30, or ten minutes ago while that is still to come: the
    // demo never dates news later than now.
    QDateTime newest = ChinaTime::at(today(), QTime(17, 30));
    if (m_market) {
        const QDateTime now = m_market->chinaNow();
        // Cuts the time of day to whole minutes, then steps back 600 seconds: 10:05:42 is minute
        // 605, or 36300 s, less 600 gives 35700 s, which is 09:55. Just after midnight the sum is
        // negative and lands on the evening before. After 17:40 the fixed 17:30 is the earlier of
        // the two and wins.
        const QDateTime recent = ChinaTime::at(now.date(), QTime(0, 0)).addSecs(now.time().msecsSinceStartOfDay() / 60000 * 60 - 600);
        newest = std::min(newest, recent);
    }
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        const quint64 h = hashOf(fullcode, quint64(type) * 1000 + quint64(i));
        // Ids run on from a block of 100 chosen by code and type: a remainder of 1234 gives
        // 123401, 123402 and so on. Two stocks can fall on the same block, so an id identifies an
        // article only together with its code and type.
        const qint64 id = qint64(key % 900000) * 100 + i + 1;
        QString title = specialTitle(i, e->jc, type);
        if (title.isEmpty()) {
            const QStringList &titles = type == 0 ? kNewsTitles : type == 1 ? kPlacardTitles : kReportTitles;
            // Neighbouring items never share a headline: the patterns rotate from a point of the code's.
            const QString &pattern = titles.at(qsizetype((quint64(i) * 3 + key % 97) % quint64(titles.size())));
            // The second argument is passed only where the pattern has a place for it, because
            // QString::arg() warns about an argument without a marker.
            title = pattern.contains(QLatin1String("%2")) ? pattern.arg(e->jc, fixedText(1.0 + 40.0 * unitOfHash(h >> 7), 1))
                                                          : pattern.arg(e->jc);
        }
        // Newest first, a few items a day.
        const QDateTime when = newest.addSecs(-qint64(i) * (type == 0 ? 11 : 37) * 3600 - qint64(h % 3000));
        const QString url = QStringLiteral("%1?fullcode=%2&type=%3&id=%4").arg(articleBase, fullcode).arg(type).arg(id);
        QVariantMap item{{QStringLiteral("fullcode"), fullcode}, {QStringLiteral("stockName"), e->jc}};
        // The keys for title, date and link differ by type, but all three types use "newsId",
        // which articlePage() searches by. Only news shows the hour and minute.
        if (type == 0) {
            item[QStringLiteral("newsId")] = id;
            item[QStringLiteral("newsTitle")] = title;
            item[QStringLiteral("mediaName")] = pickByHash(kMedia, h >> 3);
            item[QStringLiteral("newsTime")] = when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            item[QStringLiteral("newsContent")] = url;
        } else if (type == 1) {
            item[QStringLiteral("newsId")] = id;
            item[QStringLiteral("placardTitle")] = title;
            item[QStringLiteral("placardDate")] = day(when.date());
            item[QStringLiteral("placardUrl")] = url;
        } else {
            item[QStringLiteral("newsId")] = id;
            item[QStringLiteral("reportTitle")] = title;
            item[QStringLiteral("reportDate")] = day(when.date());
            item[QStringLiteral("reportUrl")] = url;
            item[QStringLiteral("agency")] = pickByHash(kAgencies, h >> 5);
            item[QStringLiteral("researcher")] = personName(h >> 9);
            item[QStringLiteral("reportType")] = pickByHash(kReportTypes, h >> 13);
        }
        list.append(item);
    }
    return list;
}

// Renders one article as HTML, or gives nothing for an unknown stock, type or id. Title and date
// come from the regenerated list item, so page and list match.
std::optional<QByteArray> CompanyData::articlePage(const QString &fullcode, int type, qint64 id) const
{
    // The type has to be checked here, because articles() would answer an out-of-range type with
    // reports.
    if (type < 0 || type > 2 || !isPlainCode(fullcode))
        return std::nullopt;
    // The base address is left empty because the items' own links are not used here.
    for (const QVariant &v : articles(fullcode, type, QString())) {
        const QVariantMap item = v.toMap();
        if (item.value(QStringLiteral("newsId")).toLongLong() != id)
            continue;
        const QString title = item.value(type == 0 ? QStringLiteral("newsTitle")
                                          : type == 1 ? QStringLiteral("placardTitle")
                                                      : QStringLiteral("reportTitle"))
                                  .toString();
        const QString date = item.value(type == 0 ? QStringLiteral("newsTime")
                                         : type == 1 ? QStringLiteral("placardDate")
                                                     : QStringLiteral("reportDate"))
                                 .toString();
        const QString name = item.value(QStringLiteral("stockName")).toString();
        const quint64 h = hashOf(fullcode, quint64(id));
        const QStringList paragraphs{
            QStringLiteral("%1（%2）今日披露，公司经营情况总体平稳，主营业务收入保持增长，各项业务有序推进。")
                .arg(name, fullcode),
            QStringLiteral("报告期内，公司持续优化业务结构，加强风险管理，营业收入同比增长%1%，归属于上市公司股东的净利润"
                           "同比增长%2%。")
                .arg(fixedText(2 + 18 * unitOfHash(h), 2), fixedText(1 + 25 * unitOfHash(h >> 8), 2)),
            QStringLiteral("公司表示，将继续围绕主业加大投入，提升核心竞争力，以良好的业绩回报广大投资者。"),
            QStringLiteral("本文内容仅供参考，不构成投资建议。投资者据此操作，风险自担。"),
        };
        // Some generated titles hold quotes, "<" and "&", so title and date are escaped before
        // they go into the markup. Passing both in one arg() call also keeps a percent sign in the
        // title from being taken for a marker.
        QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                      "<meta name=\"viewport\" content=\"width=device-width\">"
                                      "<title>%1</title></head><body><h1>%1</h1><p class=\"date\">%2</p>")
                           .arg(title.toHtmlEscaped(), date.toHtmlEscaped());
        for (const QString &p : paragraphs)
            html += QStringLiteral("<p>%1</p>").arg(p.toHtmlEscaped());
        html += QStringLiteral("</body></html>");
        return html.toUtf8();
    }
    return std::nullopt;
}

// Needs a quote as well as a listing, since the share capital comes from the quote. All other
// values come from the listing entry, the code or one hash, cut at different bits so that they
// vary separately.
std::optional<QVariantMap> CompanyData::profile(const QString &fullcode) const
{
    const StockListingEntry *e = listedStock(fullcode);
    const auto q = e ? m_market->quote(fullcode) : std::nullopt;
    if (!e || !q)
        return std::nullopt;
    const quint64 h = hashOf(fullcode, 101);
    static const QStringList scopes{
        QStringLiteral("吸收公众存款；发放短期、中期和长期贷款；办理国内外结算；办理票据承兑与贴现；发行金融债券；代理发行、"
                       "代理兑付、承销政府债券；买卖政府债券、金融债券；从事同业拆借；提供信用证服务及担保；代理收付款项及代理"
                       "保险业务；提供保管箱服务；经国务院银行业监督管理机构批准的其他业务。"),
        QStringLiteral("电子产品、通信设备、计算机软硬件的研发、生产和销售；技术开发、技术咨询、技术服务、技术转让；货物及"
                       "技术进出口业务；自有房屋租赁。"),
        QStringLiteral("药品、医疗器械的研发、生产与销售；中药材种植；保健食品生产；医药技术咨询；仓储服务（不含危险品）；"
                       "进出口业务。"),
        QStringLiteral("房地产开发与经营；物业管理；建筑材料销售；酒店管理；实业投资；投资咨询（不含金融、证券、期货）。"),
        QStringLiteral("汽车及零部件的设计、制造与销售；新能源汽车动力电池系统研发；机械设备租赁；售后服务及技术咨询。"),
    };
    // A third of the stocks get three former names, a third get one, and the rest keep the empty
    // string. arg() replaces all occurrences of %1, so one argument fills the three names.
    QString former;
    if (h % 3 == 0)
        former = QStringLiteral("%1集团股份有限公司；%1实业股份有限公司；%1科技发展股份有限公司").arg(e->jc);
    else if (h % 3 == 1)
        former = QStringLiteral("%1实业股份有限公司").arg(e->jc);
    const bool shanghai = fullcode.startsWith(QLatin1String("sh"));
    // Gives a year from 1992 to 2013. Days stop at 28 so that the date is valid in every month,
    // February included.
    const QDate listed = QDate(1992 + int(h % 22), 1 + int((h >> 5) % 12), 1 + int((h >> 9) % 28));
    // The first scope is for names containing the word for bank; others take one of entries 1 to
    // 4, so a new scope needs the divisor 4 raised too. Capital is in units of ten thousand
    // shares: 1,000,000,000 shares give "100000.00". Phone digits are padded with zeros to a fixed
    // length, 42 becoming "0042" in Shanghai.
    return QVariantMap{
        {QStringLiteral("companyName"), e->jc + QStringLiteral("股份有限公司")},
        {QStringLiteral("businessScope"), e->jc.contains(QStringLiteral("银行")) ? scopes.first()
                                                                                : scopes.at(1 + qsizetype((h >> 3) % 4))},
        {QStringLiteral("totalCapital"), fixedText(q->totalShares / 10000.0, 2)},
        {QStringLiteral("currCapital"), fixedText(q->floatShares / 10000.0, 2)},
        {QStringLiteral("companyBefname"), former},
        {QStringLiteral("legalRepresentative"), personName(h >> 11)},
        {QStringLiteral("issuePrice"), fixedText(2 + 18 * unitOfHash(h >> 13), 2)},
        {QStringLiteral("marketTime"), day(listed)},
        {QStringLiteral("secretaryTel"), shanghai ? QStringLiteral("021-6161%1").arg(h % 10000, 4, 10, QLatin1Char('0'))
                                                  : QStringLiteral("0755-8%1").arg(h % 10000000, 7, 10, QLatin1Char('0'))},
        {QStringLiteral("companyWebsite"), QStringLiteral("www.%1.com.cn").arg(e->py.toLower())},
        {QStringLiteral("fullcode"), fullcode},
    };
}

// Derives the figures from one another so that they agree: revenue follows from profit and margin,
// and book value from price and price-to-book ratio. Without a positive share count there is no
// result, because earnings per share divide by it.
std::optional<QVariantMap> CompanyData::finance(const QString &fullcode) const
{
    const StockListingEntry *e = listedStock(fullcode);
    const auto q = e ? m_market->quote(fullcode) : std::nullopt;
    if (!e || !q || q->totalShares <= 0)
        return std::nullopt;
    const quint64 h = hashOf(fullcode, 202);
    // The latest quarter reported: the quarter end at least a month back.
    const QDate back = today().addDays(-30);
    const int quarter = (back.month() - 1) / 3; // 0-3: the quarter holding `back`
    // On 2024-07-01, `back` is 2024-06-01 in quarter 1, so the report ends in March 2024. On
    // 2024-02-15 it is 2024-01-16 in quarter 0, so the report is the one of December 2023.
    QDate end = quarter == 0 ? QDate(back.year() - 1, 12, 31) : QDate(back.year(), quarter * 3, 1);
    // The line above gives day 1 for the first three quarter ends; this moves it to the month's
    // last day and leaves 31 December as it is.
    end = QDate(end.year(), end.month(), end.daysInMonth());
    // A March report covers 3 / 12 = 0.25 of the year. With a yearly profit of 400,000,000 yuan on
    // 1,000,000,000 shares, eps is 0.4, the reported income per share 0.1000 and the net profit
    // 10000.00, in ten thousand yuan.
    const double share = end.month() / 12.0; // the part of the year reported
    const double yearProfit = q->profitFour; // yuan
    const double eps = yearProfit / q->totalShares;
    // Lies from 0.6 up to 5.6 and so is never zero, which the division on the next line depends
    // on.
    const double pb = 0.6 + 5.0 * unitOfHash(h);
    const double bookPerShare = q->last / pb;
    const double netProfit = yearProfit * share / 10000.0; // ten thousand yuan
    const double margin = 0.05 + 0.3 * unitOfHash(h >> 5);
    const double revenue = netProfit / margin;
    const double totalAssets = bookPerShare * q->totalShares / 10000.0 * (1.5 + 8 * unitOfHash(h >> 9));
    // "endTime" is a whole number such as 20240331, and holders() takes it apart again. Per-share
    // income and return on net assets cover only the reported part of the year, while "peratio"
    // uses the full year's earnings and is 0 when those are not positive.
    return QVariantMap{
        {QStringLiteral("fullcode"), fullcode},
        {QStringLiteral("endTime"), end.year() * 10000 + end.month() * 100 + end.day()},
        {QStringLiteral("incomePerStock"), fixedText(eps * share, 4)},
        {QStringLiteral("assetsPerStock"), fixedText(bookPerShare, 4)},
        {QStringLiteral("flowPerStock"), fixedText(eps * share * (0.4 + 1.6 * unitOfHash(h >> 13)) - 0.1, 4)},
        {QStringLiteral("reservePerStock"), fixedText(bookPerShare * (0.1 + 0.3 * unitOfHash(h >> 17)), 4)},
        {QStringLiteral("unprofitPerStock"), fixedText(bookPerShare * (0.2 + 0.4 * unitOfHash(h >> 21)), 4)},
        {QStringLiteral("mainBusinessRevenue"), fixedText(revenue, 2)},
        {QStringLiteral("netProfit"), fixedText(netProfit, 2)},
        {QStringLiteral("totalAssets"), fixedText(totalAssets, 2)},
        {QStringLiteral("netProfitRate"), fixedText(margin * 100, 2)},
        {QStringLiteral("salesMarginRate"), fixedText(margin * 100 + 10 + 30 * unitOfHash(h >> 25), 2)},
        {QStringLiteral("netAssetsRate"), fixedText(eps * share / bookPerShare * 100, 2)},
        {QStringLiteral("peratio"), fixedText(eps > 0 ? q->last / eps : 0.0, 2)},
        {QStringLiteral("pbratio"), fixedText(pb, 2)},
    };
}

// Returns exactly ten rows for a listed stock: the market's own events first, then one invented
// event for each earlier year. Further market events beyond ten are cut off.
QVariantList CompanyData::dividends(const QString &fullcode) const
{
    const StockListingEntry *e = listedStock(fullcode);
    if (!e)
        return {};
    struct Event {
        QDate exDate;
        double fenHong = 0;
        double songGu = 0;
    };
    QList<Event> events;
    // The market's own ex-rights events, newest first.
    const QVariantMap kline = m_market->answer(QStringLiteral("findDayDateKlineList"),
                                               {{QStringLiteral("method"), QStringLiteral("findDayDateKlineList")},
                                                {QStringLiteral("fdms"), fullcode},
                                                {QStringLiteral("num"), QStringLiteral("1")}})
                                  .value_or(QVariantMap());
    for (const QVariant &v : kline.value(QStringLiteral("exList")).toList()) {
        const QVariantMap m = v.toMap();
        const QDate d = QDate::fromString(m.value(QStringLiteral("stockDate")).toString(), QStringLiteral("yyyyMMdd"));
        if (d.isValid())
            events.append({d, m.value(QStringLiteral("fenHong")).toDouble(), m.value(QStringLiteral("songGu")).toDouble()});
    }
    // The sort must come before the fill, which takes the last event as the oldest and goes on
    // from the year before it. An oldest event in 2022 makes the first invented one fall in 2021.
    std::sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.exDate > b.exDate; });
    // Earlier years, before the market's walk, fill the list to ten.
    int year = events.isEmpty() ? today().year() - 1 : events.last().exDate.year() - 1;
    while (events.size() < 10) {
        // Hashing the year rather than the position gives a year the same invented event however
        // many real ones come before it.
        const quint64 h = hashOf(fullcode, quint64(year) * 7);
        // June or July, from the 10th to the 27th, moved back to a weekday when needed.
        const QDate d = weekdayOnOrBefore(QDate(year, 6 + int(h % 2), 10 + int((h >> 3) % 18)));
        events.append({d, std::round((0.5 + 4.5 * unitOfHash(h >> 5)) * 100) / 100, (h >> 11) % 7 == 0 ? 3.0 : 0.0});
        --year;
    }
    QVariantList list;
    for (const Event &ev : events.mid(0, 10)) {
        // Plans are worded per ten shares. One with bonus shares names both parts, such as
        // "10送3股派1.25元"; otherwise only the cash is named.
        const QString plan = ev.songGu > 0
            ? QStringLiteral("10送%1股派%2元").arg(QString::number(ev.songGu, 'f', 0), fixedText(ev.fenHong, 2))
            : QStringLiteral("10派%1元(含税)").arg(fixedText(ev.fenHong, 2));
        // For an ex-date on Monday 2024-06-17 the day before is a Sunday, so the record date
        // becomes Friday 2024-06-14. The announcement is put two weeks ahead, on 2024-06-03.
        list.append(QVariantMap{{QStringLiteral("placardDate"), day(weekdayOnOrBefore(ev.exDate.addDays(-14)))},
                                {QStringLiteral("plan"), plan},
                                {QStringLiteral("recordDate"), day(weekdayOnOrBefore(ev.exDate.addDays(-1)))}});
    }
    return list;
}

// Lists ten holders in falling order of stake, measured against the floating shares when
// `circulating` is set and against all shares otherwise.
QVariantList CompanyData::holders(const QString &fullcode, bool circulating) const
{
    const StockListingEntry *e = listedStock(fullcode);
    const auto q = e ? m_market->quote(fullcode) : std::nullopt;
    if (!e || !q)
        return {};
    const auto fin = finance(fullcode);
    const int end = fin ? fin->value(QStringLiteral("endTime")).toInt() : 0;
    // Splits 20240331 into 2024, 3 and 31. When finance() has no result the number is 0, the date
    // is invalid and the text stays empty.
    const QString endDate = day(QDate(end / 10000, end / 100 % 100, end % 100));
    // Eleven names serve ten rows starting at index 0 or 1, so no name comes twice in a list. More
    // rows would wrap round and repeat names.
    const QStringList names{
        QStringLiteral("%1集团有限公司").arg(e->jc.left(2)),
        QStringLiteral("香港中央结算有限公司"),
        QStringLiteral("中国证券金融股份有限公司"),
        QStringLiteral("中央汇金资产管理有限责任公司"),
        QStringLiteral("全国社保基金一零三组合"),
        QStringLiteral("中国人寿保险股份有限公司－传统－普通保险产品"),
        QStringLiteral("%1国有资产投资控股有限公司").arg(fullcode.startsWith(QLatin1String("sh")) ? QStringLiteral("上海")
                                                                                              : QStringLiteral("深圳")),
        QStringLiteral("易方达沪深300交易型开放式指数证券投资基金"),
        QStringLiteral("华夏上证50交易型开放式指数证券投资基金"),
        QStringLiteral("中国工商银行股份有限公司－南方中证500交易型开放式指数证券投资基金"),
        QStringLiteral("招商银行股份有限公司－兴全合润混合型证券投资基金"),
    };
    const double capital = circulating ? q->floatShares : q->totalShares;
    const quint64 key = hashOf(fullcode, circulating ? 303 : 304);
    // The largest holder starts between 12 and 42 percent.
    double stake = 12 + 30 * unitOfHash(key);
    QVariantList list;
    for (int i = 0; i < 10; ++i) {
        const quint64 h = hashOf(fullcode, quint64(i) + (circulating ? 350 : 330));
        // The circulating list leaves out the parent company's restricted part and starts lower.
        const QString name = names.at((i + (circulating ? 1 : 0)) % names.size());
        list.append(QVariantMap{{QStringLiteral("endDate"), endDate},
                                {QStringLiteral("stockholderName"), name},
                                {QStringLiteral("holdAmount"), fixedText(std::round(capital * stake / 100.0), 0)},
                                {QStringLiteral("stake"), fixedText(stake, 2) + QLatin1Char('%')},
                                {QStringLiteral("sort"), i + 1}});
        // Runs after the row is added, so it sets the next holder's stake. The factor is at least
        // 0.5 and below 0.85, which keeps the list falling: 30 percent with a draw of 0.5 becomes
        // 30 × 0.675 = 20.25.
        stake *= 0.5 + 0.35 * unitOfHash(h);
    }
    return list;
}

QVariantList CompanyData::members(const QString &fullcode, bool executives) const
{
    const StockListingEntry *e = listedStock(fullcode);
    if (!e)
        return {};
    const QStringList posts = executives
        ? QStringList{QStringLiteral("总经理"), QStringLiteral("常务副总经理"), QStringLiteral("副总经理"),
                      QStringLiteral("副总经理"), QStringLiteral("财务总监"), QStringLiteral("董事会秘书"),
                      QStringLiteral("总工程师")}
        : QStringList{QStringLiteral("董事长"), QStringLiteral("副董事长"), QStringLiteral("董事"),
                      QStringLiteral("董事"), QStringLiteral("董事"), QStringLiteral("职工董事"),
                      QStringLiteral("独立董事"), QStringLiteral("独立董事"), QStringLiteral("独立董事")};
    // The salt does not depend on `executives`, so directors and executives share one term start,
    // on 28 June of last year or the year before.
    const QDate termStart = QDate(today().year() - 1 - int(hashOf(fullcode, 404) % 2), 6, 28);
    QVariantList list;
    for (int i = 0; i < posts.size(); ++i) {
        const quint64 h = hashOf(fullcode, quint64(i) + (executives ? 470 : 440));
        // Both lists use the same block of 100 ids: directors take 1 to 9 and executives 50 to 56,
        // so they don't collide. The board could grow to 49 posts before it reached the
        // executives' numbers.
        list.append(QVariantMap{{QStringLiteral("memberId"), qint64(hashOf(fullcode, 405) % 100000) * 100 + i + (executives ? 50 : 1)},
                                {QStringLiteral("fullcode"), fullcode},
                                {QStringLiteral("stockName"), e->jc},
                                {QStringLiteral("name"), personName(h)},
                                {QStringLiteral("post"), posts.at(i)},
                                {QStringLiteral("officeDate"), day(termStart.addMonths(i % 3 == 2 ? 12 : 0))},
                                {QStringLiteral("url"), QString()},
                                {QStringLiteral("type"), executives ? QStringLiteral("executive") : QStringLiteral("director")}});
    }
    return list;
}

// Refuses a malformed request with a message, but treats a stock without data as success: the
// lists are then empty, and the profile or finance key is absent. Clients have to look for the key
// rather than rely on "success".
QVariantMap CompanyData::answer(const QString &method, const QMap<QString, QString> &fields,
                                const QString &articleBase) const
{
    const QString code = fields.value(QStringLiteral("fullcode"));
    if (!isPlainCode(code))
        return refusalMsg(QStringLiteral("bad code"));
    QVariantMap a{{QStringLiteral("success"), true}};
    // The value -1 marks the methods that are not article lists; these skip the paging.
    const int type = method == QLatin1String("getStockNews")      ? 0
                   : method == QLatin1String("getStockPlacard") ? 1
                   : method == QLatin1String("getStockReport")  ? 2
                                                                : -1;
    if (type >= 0) {
        bool ok = false;
        const int page = fields.value(QStringLiteral("page")).trimmed().toInt(&ok);
        // A missing page number is an empty text, which does not convert, so it is refused here
        // and not taken as page 1.
        if (!ok)
            return refusalMsg(QStringLiteral("bad page"));
        const QVariantList all = articles(code, type, articleBase);
        const qsizetype first = qsizetype(page - 1) * kPageSize;
        // Pages count from 1. A number below 1 or past the end gives an empty list with success,
        // and the last page may be shorter than the others.
        a[QStringLiteral("list")] = page < 1 || first >= all.size() ? QVariantList() : all.mid(first, kPageSize);
    } else if (method == QLatin1String("getCompanyProfileInfo")) {
        if (const auto p = profile(code))
            a[QStringLiteral("CompanyProfileInfo")] = *p;
    } else if (method == QLatin1String("getCompanyFinanceInfo")) {
        if (const auto f = finance(code))
            a[QStringLiteral("CompanyFinanceInfo")] = *f;
    } else if (method == QLatin1String("getDividend")) {
        a[QStringLiteral("list")] = dividends(code);
    } else if (method == QLatin1String("getStockholder") || method == QLatin1String("getCurrcapitalStockholder")) {
        a[QStringLiteral("clist")] = holders(code, method == QLatin1String("getCurrcapitalStockholder"));
    } else if (method == QLatin1String("getStockMember")) {
        const QString kind = fields.value(QStringLiteral("type"));
        if (kind != QLatin1String("director") && kind != QLatin1String("executive"))
            return refusalMsg(QStringLiteral("bad type"));
        a[QStringLiteral("list")] = members(code, kind == QLatin1String("executive"));
    } else {
        return refusalMsg(QStringLiteral("unknown operation"));
    }
    return a;
}

std::shared_ptr<CompanyData> installCompanyData(StandinServer &server, std::shared_ptr<SimulatedMarket> market)
{
    // Each route's handler holds its own shared pointer, so the data lives as long as any route
    // does, even if the caller drops the returned one.
    auto data = std::make_shared<CompanyData>(std::move(market));
    for (const QString &method : CompanyData::methods()) {
        server.addRoute(kCompanyBase, method, [data, method](const StandinRequest &request) {
            // The route is chosen by base and method alone, so the servlet is checked here to
            // refuse these method names when they arrive under another one.
            if (request.servlet != kCompanyServlet)
                return StandinReply::json(refusalMsg(QStringLiteral("unknown operation")));
            // Uses the port the request came to, so the article links lead back to the same
            // running server.
            const QString base = QStringLiteral("http://127.0.0.1:%1%2%3.do").arg(request.port).arg(kCompanyBase, kArticleServlet);
            StandinReply reply = StandinReply::json(data->answer(method, request.fields(), base));
            // The delay is read on each request, not fixed when the routes are installed.
            reply.delayMs = data->delayMs();
            return reply;
        });
    }
    server.addRoute(kCompanyBase, kArticleServlet, [data](const StandinRequest &request) {
        bool typeOk = false, idOk = false;
        const int type = request.field(QStringLiteral("type")).toInt(&typeOk);
        const qint64 id = request.field(QStringLiteral("id")).toLongLong(&idOk);
        // A type or id that is not a number is handled like an unknown article: both end in the
        // 404 page below.
        const auto page = typeOk && idOk ? data->articlePage(request.field(QStringLiteral("fullcode")), type, id)
                                         : std::nullopt;
        if (!page)
            return StandinReply::raw("<!DOCTYPE html><html><body><p>文章不存在</p></body></html>",
                                     "text/html; charset=utf-8", 404);
        StandinReply reply = StandinReply::raw(*page, "text/html; charset=utf-8");
        reply.delayMs = data->delayMs();
        return reply;
    });
    return data;
}
