#include "HomeRoutes.h"

#include "core/ChinaTime.h"

#include "StandinCommon.h"
#include "StandinPictures.h"
#include "StandinServer.h"

#include <QCryptographicHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// With at most three cards a day, ten days give at most 30 cards: a full new list of 20 and one
// further page of 10.
constexpr int kDays = 10;
constexpr int kNewLimit = 20;
constexpr int kMoreLimit = 10;

// Only the plus sign has to be added, since the number brings its own minus: 1.234 becomes
// "+1.23%" and 0 becomes "+0.00%".
QString percent(double rate)
{
    return (rate >= 0 ? QStringLiteral("+") : QString()) + QString::number(rate, 'f', 2) + QLatin1Char('%');
}

// The last trading days up to `today`, newest first.
QList<QDate> tradingDays(const QDate &today)
{
    // Only weekends are skipped. A weekday for which the market has no bars still takes one of the
    // ten places, and cards() then leaves out its market card. From a Wednesday the list reaches
    // back to the Thursday 13 days earlier.
    QList<QDate> days;
    for (QDate d = today; days.size() < kDays; d = d.addDays(-1)) {
        if (d.dayOfWeek() <= 5)
            days.append(d);
    }
    return days;
}

// One stock or index on one day, with the change in percent. The day is copied from the bar's key
// and has to match the number cards() makes from the calendar date, or the two never meet in the
// lookups.
struct DayMove {
    QString fdm;
    QString name;
    double close = 0;
    double rate = 0;
    qint64 day = 0; // yyyyMMdd
};

// A paper needs all three lines, because the card loop reads exactly three.
struct Paper {
    const char *id;
    const char *name;
    const char *lines[3];
};

// The papers take turns by the day's place in the list, counted from the newest trading day, which
// gets the first one.
const Paper kHomePapers[] = {
    {"101", "早盘必读", {"隔夜外盘全线收涨，A股有望高开", "两市融资余额连续三日回升", "今日新股申购一览"}},
    {"102", "价值投资周刊", {"低估值蓝筹的机会在哪里", "从财报看消费龙头的成色", "长期持有的三条纪律"}},
};

// The number of topics is read from the array itself, so topics can be added. With fewer than
// four, a card of four rows would repeat one.
const char *const kTalks[] = {
    "今天的量能够不够支撑反弹？", "创业板还能追吗？说说你的仓位", "券商股异动，是不是行情信号",
    "半年报季来了，大家盯哪几只", "止损还是补仓，股友来支招", "新手问：指数基金怎么定投",
};

// Pairs of title and text. The headline rows use the first three by index; the fourth place on the
// screen goes to the invitation, so the last pair is only given out by headlineTexts().
const char *const kHeadlines[][2] = {
    {"沪深两市成交额再度放大，资金流向出现新变化",
     "市场人士认为，成交放大表明增量资金正在入场。短期内结构性行情有望延续，投资者可关注业绩确定性较高的板块。"},
    {"监管层发布新规，进一步规范上市公司信息披露",
     "新规对临时公告的时限和内容提出了更明确的要求。违规成本明显提高，有助于保护中小投资者的知情权。"},
    {"多家公司披露回购计划", "回购金额合计超过五十亿元。多数公司表示，回购的股份将用于员工持股计划或注销。"},
    {"人民币汇率小幅走强", "在岸人民币对美元汇率收盘较上一交易日上涨一百余个基点。分析人士认为，美元指数回落是主要原因。"},
};

// The link leads back to the "home/logo" route, which draws the picture by name. The name goes in
// unescaped, so it has to be plain letters.
QString logoUrl(const QString &base, const QString &name)
{
    return base + QStringLiteral("/qmx/home/logo.do?name=") + name;
}

} // namespace

HomeCards::HomeCards(std::shared_ptr<SimulatedMarket> market) : m_market(std::move(market)) {}

// Collects the closes by day first, then walks the trading days and adds up to three cards for
// each: market at 15:30, talk at 12:00 and paper at 8:30. A card whose hour has not yet come is
// left out, so today's cards appear one after another.
QVariantList HomeCards::cards(const QString &userId, const QDateTime &chinaNow, const QString &logoBase) const
{
    // The day closes of the index and of a fixed sample of the list's stocks, by day.
    QHash<qint64, QList<DayMove>> moves;
    QHash<qint64, DayMove> index;
    // Each day's close and change is all a card tells of a stock, so only the closes are asked for.
    const auto movesOf = [&](const QString &code) {
        // The code may be missing from the listing, in which case the name stays empty and the
        // closes are still used.
        const StockListingEntry *e = m_market->entry(code);
        QList<DayMove> out;
        for (const SimulatedMarket::Bar &bar : m_market->recentCloses(code, kDays + 2)) {
            DayMove m;
            m.fdm = code;
            m.name = e ? e->jc : QString();
            m.close = bar.close;
            // A close of 10.50 after 10.00 gives 5.0. Without a previous close the change counts
            // as 0, which avoids a division by zero.
            m.rate = bar.previousClose > 0 ? (m.close - bar.previousClose) / bar.previousClose * 100.0 : 0.0;
            m.day = bar.key;
            out.append(m);
        }
        return out;
    };
    for (const DayMove &m : movesOf(QStringLiteral("sh000001")))
        index.insert(m.day, m);
    int n = 0;
    for (const StockListingEntry &e : m_market->listing()) {
        // The order of the two tests matters: the counter only moves on for entries of type "gp",
        // so the sample is the 1st, 17th, 33rd and so on of those alone. Swapped, other entries
        // would shift the sample.
        if (e.type != QLatin1String("gp") || n++ % 16 != 0)
            continue;
        for (const DayMove &m : movesOf(e.fdm))
            moves[m.day].append(m);
    }

    // Each account sees its own turn of the community topics.
    const int turn = int(QCryptographicHash::hash(userId.toUtf8(), QCryptographicHash::Md5).at(0) & 0x7f);
    QVariantList out;
    const QList<QDate> days = tradingDays(chinaNow.date());
    for (int i = 0; i < days.size(); ++i) {
        const QDate day = days.at(i);
        const QString md = day.toString(QStringLiteral("MM月dd日"));
        // The same day as a number, for looking up the bars and for the card ids.
        const qint64 key = day.toString(QStringLiteral("yyyyMMdd")).toLongLong();

        const QDateTime closeTime = ChinaTime::at(day, QTime(15, 30));
        QList<DayMove> dayMoves = moves.value(key);
        // The index has to have a bar for the day, or the title would show a default of 0. At
        // least two stocks are needed because the second best is read by position.
        if (closeTime <= chinaNow && index.contains(key) && dayMoves.size() >= 2) {
            // Equal changes are ordered by code, so the same rows come out at every request
            // whatever the order of the sample.
            std::sort(dayMoves.begin(), dayMoves.end(), [](const DayMove &a, const DayMove &b) {
                return a.rate != b.rate ? a.rate > b.rate : a.fdm < b.fdm;
            });
            const DayMove &sh = index.value(key);
            QVariantList rows;
            // After the sort these are the two best and the worst of the sample, not of the whole
            // market.
            const QList<DayMove> picks{dayMoves.first(), dayMoves.at(1), dayMoves.last()};
            for (const DayMove &m : picks) {
                // The text shows the code without its two-letter prefix, so "sh600000" reads
                // "600000", while params keeps the full code.
                rows.append(QVariantMap{
                    // Name and change on the title line, which a phone shows whole; the code below.
                    {QStringLiteral("title"), QStringLiteral("%1 %2").arg(m.name, percent(m.rate))},
                    {QStringLiteral("content"), QStringLiteral("%1 · 收盘%2元<br/>%3").arg(m.fdm.mid(2), QString::number(m.close, 'f', 2),
                        m.rate >= 0 ? QStringLiteral("领涨样本股") : QStringLiteral("领跌样本股"))},
                    {QStringLiteral("msgTime"), closeTime.toString(ChinaTime::stampFormat())},
                    {QStringLiteral("pview"), QStringLiteral("HotspotArticleVC")},
                    {QStringLiteral("params"), compactJson(QVariantMap{{QStringLiteral("fullcode"), m.fdm},
                                                                    {QStringLiteral("day"), key}})}});
            }
            // The id is made of the kind and the day, so a rebuilt card has the same id at every
            // poll. The rows travel as JSON text inside the "content" string, not as a nested
            // list.
            out.append(QVariantMap{
                {QStringLiteral("userId"), userId},
                {QStringLiteral("msgId"), QStringLiteral("hq%1").arg(key)},
                {QStringLiteral("msgType"), QStringLiteral("home_hq")},
                {QStringLiteral("msgTime"), closeTime.toString(ChinaTime::stampFormat())},
                {QStringLiteral("tpType"), 1},
                {QStringLiteral("logo"), logoUrl(logoBase, QStringLiteral("market"))},
                {QStringLiteral("title"), QStringLiteral("%1收评：上证指数%2，收于%3点").arg(md, percent(sh.rate),
                                                                                  QString::number(sh.close, 'f', 2))},
                {QStringLiteral("content"), compactJson(QVariantMap{{QStringLiteral("list"), rows}})},
                {QStringLiteral("pview"), QStringLiteral("HotspotArticleVC")},
                {QStringLiteral("params"), compactJson(QVariantMap{{QStringLiteral("day"), key}})}});
        }

        const QDateTime talkTime = ChinaTime::at(day, QTime(12, 0));
        if (talkTime <= chinaNow) {
            QVariantList rows;
            // The account's turn lies between 0 and 127, so the remainders can't be negative. With
            // i = 1 and turn = 5 the card has 2 + 6 % 3 = 2 rows.
            const int count = 2 + (i + turn) % 3; // 2 to 4 rows
            for (int r = 0; r < count; ++r) {
                // Rows take consecutive topics and wrap at the end of the list: the same i = 1 and
                // turn = 5 give topics 0 and 1. At most four rows from six topics means none
                // appears twice on a card.
                const int t = (i + turn + r) % int(std::size(kTalks));
                // The number of participants lies between 30 and 119 and depends only on topic and
                // day: t = 2 and i = 3 give 30 + 55 = 85. The row times step back from noon by ten
                // minutes, so the first reads 11:50.
                rows.append(QVariantMap{
                    {QStringLiteral("title"), QString::fromUtf8(kTalks[t])},
                    {QStringLiteral("content"), QStringLiteral("%1位股友参与讨论").arg(30 + (t * 17 + i * 7) % 90)},
                    {QStringLiteral("msgTime"), talkTime.addSecs(-600 * (r + 1)).toString(ChinaTime::stampFormat())},
                    {QStringLiteral("pview"), QStringLiteral("ZizidoZiduraViewController")},
                    {QStringLiteral("params"), compactJson(QVariantMap{{QStringLiteral("topicName"), QString::fromUtf8(kTalks[t])}})}});
            }
            out.append(QVariantMap{
                {QStringLiteral("userId"), userId},
                {QStringLiteral("msgId"), QStringLiteral("talk%1").arg(key)},
                {QStringLiteral("msgType"), QStringLiteral("home_talk")},
                {QStringLiteral("msgTime"), talkTime.toString(ChinaTime::stampFormat())},
                {QStringLiteral("tpType"), 2},
                {QStringLiteral("logo"), logoUrl(logoBase, QStringLiteral("talk"))},
                {QStringLiteral("title"), QStringLiteral("股友热议 · %1").arg(md)},
                {QStringLiteral("content"), compactJson(QVariantMap{{QStringLiteral("list"), rows}})},
                {QStringLiteral("pview"), QStringLiteral("ZizidoZiduraViewController")},
                {QStringLiteral("params"), compactJson(QVariantMap{{QStringLiteral("day"), key}})}});
        }

        const QDateTime paperTime = ChinaTime::at(day, QTime(8, 30));
        if (paperTime <= chinaNow) {
            const Paper &paper = kHomePapers[i % 2];
            QVariantList rows;
            for (int r = 0; r < 3; ++r) {
                // Articles are numbered from 1 in params, while the lines are indexed from 0.
                rows.append(QVariantMap{
                    {QStringLiteral("title"), QString::fromUtf8(paper.lines[r])},
                    {QStringLiteral("content"), QStringLiteral("《%1》%2").arg(QString::fromUtf8(paper.name), md)},
                    {QStringLiteral("msgTime"), paperTime.toString(ChinaTime::stampFormat())},
                    {QStringLiteral("pview"), QStringLiteral("SubscribedNewPaperList")},
                    {QStringLiteral("params"), compactJson(QVariantMap{{QStringLiteral("paperId"), QString::fromUtf8(paper.id)},
                                                                    {QStringLiteral("article"), r + 1}})}});
            }
            out.append(QVariantMap{
                {QStringLiteral("userId"), userId},
                {QStringLiteral("msgId"), QStringLiteral("np%1").arg(key)},
                {QStringLiteral("msgType"), QStringLiteral("home_np")},
                {QStringLiteral("msgTime"), paperTime.toString(ChinaTime::stampFormat())},
                {QStringLiteral("tpType"), 3},
                {QStringLiteral("logo"), logoUrl(logoBase, QStringLiteral("paper"))},
                {QStringLiteral("title"), QStringLiteral("《%1》%2").arg(QString::fromUtf8(paper.name), md)},
                {QStringLiteral("content"), compactJson(QVariantMap{{QStringLiteral("list"), rows}})},
                {QStringLiteral("pview"), QStringLiteral("SubscribedNewPaperList")},
                {QStringLiteral("params"), compactJson(QVariantMap{{QStringLiteral("paperId"), QString::fromUtf8(paper.id)}})}});
        }
    }
    // newList and moreList stop at a limit while walking this list, so it must run from newest to
    // oldest. The loop above already adds the cards that way; the sort keeps the rule if a card
    // with another hour is put in.
    std::stable_sort(out.begin(), out.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("msgTime")).toString() > b.toMap().value(QStringLiteral("msgTime")).toString();
    });
    return out;
}

// Gives two groups of two rows each. They depend only on the clock and are the same for every
// account.
QVariantList HomeCards::headlines(const QDateTime &chinaNow, const QString &logoBase) const
{
    QVariantList out;
    // The headlines come out between 07:00 and 08:15; before the last of them, yesterday's stand.
    const QDate date = chinaNow.time() >= QTime(8, 15) ? chinaNow.date() : chinaNow.date().addDays(-1);
    // Row times are this day plus 7 + r hours and 15 * c minutes: 07:00 and 08:00 in the first
    // group, 07:15 and 08:15 in the second. The last is the hour tested above, so no row lies in
    // the future; a change to one needs the other.
    const QString day = date.toString(QStringLiteral("yyyyMMdd"));
    for (int c = 0; c < 2; ++c) {
        QVariantList rows;
        for (int r = 0; r < 2; ++r) {
            if (c == 1 && r == 1) {
                // The secretary's invitation to apply for the verified mark.
                rows.append(QVariantMap{
                    {QStringLiteral("title"), QStringLiteral("申请加V认证，让股友一眼认出你")},
                    {QStringLiteral("content"), QStringLiteral("认证用户的名字旁显示V标志，由小秘书为你办理")},
                    {QStringLiteral("msgTime"), day + QTime(7 + r, 15 * c).toString(QStringLiteral("HHmmss"))},
                    {QStringLiteral("logo"), logoUrl(logoBase, QStringLiteral("news"))},
                    {QStringLiteral("pview"), QStringLiteral("UserAuthenticationVC")},
                    {QStringLiteral("params"), QStringLiteral("{}")}});
                continue;
            }
            // The index runs from 0 to 2 here, since the fourth place was handled above. The
            // article id follows it: c = 1 and r = 0 give 9002.
            const auto &h = kHeadlines[c * 2 + r];
            rows.append(QVariantMap{
                {QStringLiteral("title"), QString::fromUtf8(h[0])},
                {QStringLiteral("content"), QString::fromUtf8(h[1])},
                {QStringLiteral("msgTime"), day + QTime(7 + r, 15 * c).toString(QStringLiteral("HHmmss"))},
                {QStringLiteral("logo"), logoUrl(logoBase, QStringLiteral("news"))},
                {QStringLiteral("pview"), QStringLiteral("HotspotArticleVC")},
                {QStringLiteral("params"), compactJson(QVariantMap{{QStringLiteral("articleId"), QString::number(9000 + c * 2 + r)}})}});
        }
        out.append(QVariantMap{
            {QStringLiteral("title"), c == 0 ? QStringLiteral("今日头条") : QStringLiteral("市场要闻")},
            {QStringLiteral("logo"), logoUrl(logoBase, QStringLiteral("news"))},
            {QStringLiteral("msgTime"), day + QStringLiteral("070000")},
            {QStringLiteral("content"), compactJson(QVariantMap{{QStringLiteral("list"), rows}})},
            {QStringLiteral("pview"), c == 0 ? QStringLiteral("HotspotArticleVC") : QString()},
            {QStringLiteral("params"), QStringLiteral("{}")}});
    }
    return out;
}

// Gives the cards strictly newer than msgTime, newest first. If more than 20 qualify, the oldest
// of them are left out. The headlines come along every time, whatever msgTime says.
QVariantMap HomeCards::newList(const QString &userId, const QString &msgTime, const QDateTime &chinaNow,
                               const QString &logoBase) const
{
    QVariantList list;
    for (const QVariant &card : cards(userId, chinaNow, logoBase)) {
        if (list.size() < kNewLimit && card.toMap().value(QStringLiteral("msgTime")).toString() > msgTime)
            list.append(card);
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("homeList"), list},
            {QStringLiteral("hotList"), headlines(chinaNow, logoBase)}};
}

// Pages backwards: the client sends a time and gets the ten nearest older cards. The strict
// comparison keeps a card of exactly that time from coming twice. An empty msgTime finds nothing,
// as no text sorts before it, and headlines are not sent.
QVariantMap HomeCards::moreList(const QString &userId, const QString &msgTime, const QDateTime &chinaNow,
                                const QString &logoBase) const
{
    QVariantList list;
    for (const QVariant &card : cards(userId, chinaNow, logoBase)) {
        if (list.size() < kMoreLimit && card.toMap().value(QStringLiteral("msgTime")).toString() < msgTime)
            list.append(card);
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("homeList"), list}};
}

QList<std::pair<QString, QString>> HomeCards::headlineTexts()
{
    QList<std::pair<QString, QString>> out;
    for (const auto &h : kHeadlines)
        out.append({QString::fromUtf8(h[0]), QString::fromUtf8(h[1])});
    return out;
}

QVariantMap HomeCards::placard(const QDateTime &chinaNow)
{
    // Posted at 09:00 China time on the Monday of this week: new to a first start, and the same
    // announcement all week, so that "不再提示" keeps it away. Before Monday's 09:00 it is still
    // last week's: never one posted after the present.
    const QDate monday = latestMondayAt(chinaNow, QTime(9, 0)).date();
    // The time also serves as the announcement's identity, as getClientInfo compares it with the
    // one the client sends back. Changed words under the same time do not reach a client that
    // already sends that time.
    return {{QStringLiteral("title"), QStringLiteral("溪石港公告")},
            {QStringLiteral("content"), QStringLiteral("欢迎来到溪石港！<br/>首页卡片每个交易日收盘后更新，"
                                                       "点右上角的放大镜可以搜索股票，左侧菜单里有更多组件。")},
            {QStringLiteral("placardTime"), monday.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("090000")}};
}

// Draws the picture anew at each call. Any other name than the four known ones still gets a
// picture, a grey tile with the bolt.
QByteArray HomeCards::logoPng(const QString &name)
{
    // 140 pixels: sharp at the 70 points of a headline row on a 2x screen and at the card header's
    // 24 points. A rounded tile in the kind's colour with a white drawing of the kind.
    constexpr int size = 140;
    QColor colour(0x9e, 0x9e, 0x9e);
    if (name == QLatin1String("market"))
        colour = QColor(0xe5, 0x39, 0x35);
    else if (name == QLatin1String("paper"))
        colour = QColor(0x1e, 0x88, 0xe5);
    else if (name == QLatin1String("talk"))
        colour = QColor(0xfb, 0x8c, 0x00);
    else if (name == QLatin1String("news"))
        colour = QColor(0x43, 0xa0, 0x47);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before painting; this also leaves the
    // corners outside the rounded tile transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 0, size);
    tile.setColorAt(0, colour.lighter(112));
    tile.setColorAt(1, colour.darker(108));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(4, 4, size - 8, size - 8), 30, 30);
    QPen line(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    if (name == QLatin1String("market")) {
        // A rising price line over three bars.
        p.drawPolyline(QPolygonF({QPointF(32, 92), QPointF(56, 66), QPointF(76, 80), QPointF(108, 42)}));
        // The arrow head, with its corner on the end point of the price line at (108, 42).
        p.drawPolyline(QPolygonF({QPointF(90, 42), QPointF(108, 42), QPointF(108, 60)}));
        // The pen is taken away because its 9 pixel outline would swell the small bars.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        // The three bars stand on one base line at 110 (100 + 10, 94 + 16, 86 + 24), so a changed
        // height needs a changed top.
        p.drawRoundedRect(QRectF(34, 100, 14, 10), 3, 3);
        p.drawRoundedRect(QRectF(62, 94, 14, 16), 3, 3);
        p.drawRoundedRect(QRectF(90, 86, 14, 24), 3, 3);
    } else if (name == QLatin1String("paper")) {
        // A folded newspaper: a headline block and its columns.
        p.drawRoundedRect(QRectF(32, 34, 76, 72), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(44, 46, 24, 20));
        // A thinner pen than the frame's, so that the text lines stay apart.
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(76, 50), QPointF(96, 50));
        p.drawLine(QPointF(76, 62), QPointF(96, 62));
        p.drawLine(QPointF(44, 78), QPointF(96, 78));
        p.drawLine(QPointF(44, 92), QPointF(96, 92));
    } else if (name == QLatin1String("talk")) {
        // Two speech bubbles.
        QPainterPath bubble;
        // The tail starts on the lower edge of the bubble, 34 + 50 = 84. It is left open, as
        // filling closes it, and simplified() joins both parts into one outline.
        bubble.addRoundedRect(QRectF(28, 34, 70, 50), 16, 16);
        bubble.moveTo(46, 84);
        bubble.lineTo(40, 100);
        bubble.lineTo(62, 84);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(bubble.simplified());
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawRoundedRect(QRectF(70, 62, 44, 36), 12, 12);
        // The dots take the tile's colour, so they look like holes. They are drawn last because
        // the second bubble reaches under the third one, at x = 79.
        p.setBrush(colour);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(47 + i * 16, 59), 5, 5);
    } else {
        // Headlines: a bolt of news.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(80, 24), QPointF(40, 78), QPointF(66, 78), QPointF(58, 116),
                                 QPointF(100, 60), QPointF(74, 60)}));
    }
    // The painter has to finish before the image is encoded.
    p.end();
    return standinpictures::pngBytes(image);
}

// The two lists and "user/push" need a session; the announcement and the logos are answered
// without one.
void installHomeRoutes(StandinServer &server, std::shared_ptr<SimulatedMarket> market)
{
    auto cards = std::make_shared<HomeCards>(std::move(market));
    // The asker's session alone names whose cards are read.
    const auto userOf = [](const StandinRequest &request) { return request.sessionUserId; };
    // Logo links name the local machine and the port the request came in on, so the client fetches
    // them from this same server.
    const auto base = [](const StandinRequest &request) {
        return QStringLiteral("http://127.0.0.1:%1").arg(request.port);
    };
    const auto signedOut = [] {
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), QStringLiteral("请先登录")}});
    };
    server.addRoute(QStringLiteral("getHomeNewList"), [=](const StandinRequest &request) {
        const QString user = userOf(request);
        if (user.isEmpty())
            return signedOut();
        return StandinReply::json(cards->newList(user, request.field(QStringLiteral("msgTime")),
                                                 cards->market().chinaNow(), base(request)));
    });
    server.addRoute(QStringLiteral("getMoreHisHomeList"), [=](const StandinRequest &request) {
        const QString user = userOf(request);
        if (user.isEmpty())
            return signedOut();
        return StandinReply::json(cards->moreList(user, request.field(QStringLiteral("msgTime")),
                                                  cards->market().chinaNow(), base(request)));
    });
    // The "placard" key is only present when the client's stored time is older; its absence means
    // there is nothing new to show.
    server.addRoute(QStringLiteral("getClientInfo"), [=](const StandinRequest &request) {
        QVariantMap reply{{QStringLiteral("success"), true}};
        const QVariantMap placard = HomeCards::placard(cards->market().chinaNow());
        // "0" (none stored) and any older time sort before the announcement's time.
        if (request.field(QStringLiteral("placardTime")) < placard.value(QStringLiteral("placardTime")).toString())
            reply.insert(QStringLiteral("placard"), placard);
        return StandinReply::json(reply);
    });
    // Only checks that a user and a token are there. The token is not kept.
    server.addRoute(QStringLiteral("user/push"), [=](const StandinRequest &request) {
        if (userOf(request).isEmpty() || request.field(QStringLiteral("token")).isEmpty())
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), QStringLiteral("缺少参数")}});
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
    });
    // The name goes on unchecked, since logoPng() has a picture for any text, even an empty one.
    server.addRoute(QStringLiteral("home/logo"), [](const StandinRequest &request) {
        return StandinReply::raw(HomeCards::logoPng(request.field(QStringLiteral("name"))), "image/png");
    });
}
