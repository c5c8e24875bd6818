#include "HomeRoutes.h"

#include "StandinServer.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QtEndian>

#include <algorithm>

namespace {

const QString kTimeFormat = QStringLiteral("yyyyMMddHHmmss");
constexpr int kDays = 10;
constexpr int kNewLimit = 20;
constexpr int kMoreLimit = 10;

QString jsonText(const QVariant &value)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

QString percent(double rate)
{
    return (rate >= 0 ? QStringLiteral("+") : QString()) + QString::number(rate, 'f', 2) + QLatin1Char('%');
}

// The last trading days up to `today`, newest first.
QList<QDate> tradingDays(const QDate &today)
{
    QList<QDate> days;
    for (QDate d = today; days.size() < kDays; d = d.addDays(-1)) {
        if (d.dayOfWeek() <= 5)
            days.append(d);
    }
    return days;
}

struct DayMove {
    QString fdm;
    QString name;
    double close = 0;
    double rate = 0;
};

struct Paper {
    const char *id;
    const char *name;
    const char *lines[3];
};

const Paper kPapers[] = {
    {"101", "早盘必读", {"隔夜外盘全线收涨，A股有望高开", "两市融资余额连续三日回升", "今日新股申购一览"}},
    {"102", "价值投资周刊", {"低估值蓝筹的机会在哪里", "从财报看消费龙头的成色", "长期持有的三条纪律"}},
};

const char *const kTalks[] = {
    "今天的量能够不够支撑反弹？", "创业板还能追吗？说说你的仓位", "券商股异动，是不是行情信号",
    "半年报季来了，大家盯哪几只", "止损还是补仓，股友来支招", "新手问：指数基金怎么定投",
};

const char *const kHeadlines[][2] = {
    {"沪深两市成交额再度放大，资金流向出现新变化",
     "市场人士认为，成交放大表明增量资金正在入场，短期内结构性行情有望延续，投资者可关注业绩确定性较高的板块。"},
    {"监管层发布新规，进一步规范上市公司信息披露",
     "新规对临时公告的时限和内容提出了更明确的要求，违规成本明显提高，有助于保护中小投资者的知情权。"},
    {"多家公司披露回购计划", "回购金额合计超过五十亿元，多数公司表示将用于员工持股计划或注销。"},
    {"人民币汇率小幅走强", "在岸人民币对美元汇率收盘较上一交易日上涨一百余个基点。"},
};

QString logoUrl(const QString &base, const QString &name)
{
    return base + QStringLiteral("/qmx/home/logo.do?name=") + name;
}

// Four bytes of a PNG chunk's CRC.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char ch : data) {
        crc ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + crc;
}

} // namespace

HomeCards::HomeCards(std::shared_ptr<SimulatedMarket> market) : m_market(std::move(market)) {}

QVariantList HomeCards::cards(const QString &userId, const QDateTime &chinaNow, const QString &logoBase) const
{
    // The day bars of the index and of a fixed sample of the list's stocks, by day.
    QList<DayMove> sample;
    QHash<qint64, QList<DayMove>> moves;
    QHash<qint64, DayMove> index;
    const auto bars = [&](const QString &code) {
        return m_market
            ->answer(QStringLiteral("findDateKlineBybAnda"),
                     {{QStringLiteral("fullcode"), code}, {QStringLiteral("num"), QString::number(kDays + 2)},
                      {QStringLiteral("bAnda"), QStringLiteral("b")}})
            .value_or(QVariantMap())
            .value(QStringLiteral("kList"))
            .toList();
    };
    const auto moveOf = [](const QVariantMap &bar, const QString &code) {
        DayMove m;
        m.fdm = code;
        m.name = bar.value(QStringLiteral("stockname")).toString();
        m.close = bar.value(QStringLiteral("realprice")).toDouble();
        const double previous = bar.value(QStringLiteral("yesterday")).toDouble();
        m.rate = previous > 0 ? (m.close - previous) / previous * 100.0 : 0.0;
        return m;
    };
    for (const QVariant &bar : bars(QStringLiteral("sh000001"))) {
        const QVariantMap b = bar.toMap();
        index.insert(b.value(QStringLiteral("stockdate")).toLongLong(), moveOf(b, QStringLiteral("sh000001")));
    }
    int n = 0;
    for (const StockListingEntry &e : m_market->listing()) {
        if (e.type != QLatin1String("gp") || n++ % 16 != 0)
            continue;
        for (const QVariant &bar : bars(e.fdm)) {
            const QVariantMap b = bar.toMap();
            moves[b.value(QStringLiteral("stockdate")).toLongLong()].append(moveOf(b, e.fdm));
        }
    }

    // Each account sees its own turn of the community topics.
    const int turn = int(QCryptographicHash::hash(userId.toUtf8(), QCryptographicHash::Md5).at(0) & 0x7f);
    QVariantList out;
    const QList<QDate> days = tradingDays(chinaNow.date());
    for (int i = 0; i < days.size(); ++i) {
        const QDate day = days.at(i);
        const QString md = day.toString(QStringLiteral("MM月dd日"));
        const qint64 key = day.toString(QStringLiteral("yyyyMMdd")).toLongLong();

        const QDateTime closeTime(day, QTime(15, 30));
        QList<DayMove> dayMoves = moves.value(key);
        if (closeTime <= chinaNow && index.contains(key) && dayMoves.size() >= 2) {
            std::sort(dayMoves.begin(), dayMoves.end(), [](const DayMove &a, const DayMove &b) {
                return a.rate != b.rate ? a.rate > b.rate : a.fdm < b.fdm;
            });
            const DayMove &sh = index.value(key);
            QVariantList rows;
            const QList<DayMove> picks{dayMoves.first(), dayMoves.at(1), dayMoves.last()};
            for (const DayMove &m : picks) {
                rows.append(QVariantMap{
                    {QStringLiteral("title"), QStringLiteral("%1（%2）%3").arg(m.name, m.fdm.mid(2), percent(m.rate))},
                    {QStringLiteral("content"), QStringLiteral("收盘%1元<br/>%2").arg(QString::number(m.close, 'f', 2),
                        m.rate >= 0 ? QStringLiteral("领涨样本股") : QStringLiteral("领跌样本股"))},
                    {QStringLiteral("msgTime"), closeTime.toString(kTimeFormat)},
                    {QStringLiteral("pview"), QStringLiteral("HotspotArticleVC")},
                    {QStringLiteral("params"), jsonText(QVariantMap{{QStringLiteral("fullcode"), m.fdm},
                                                                    {QStringLiteral("day"), key}})}});
            }
            out.append(QVariantMap{
                {QStringLiteral("userId"), userId},
                {QStringLiteral("msgId"), QStringLiteral("hq%1").arg(key)},
                {QStringLiteral("msgType"), QStringLiteral("home_hq")},
                {QStringLiteral("msgTime"), closeTime.toString(kTimeFormat)},
                {QStringLiteral("tpType"), 1},
                {QStringLiteral("logo"), logoUrl(logoBase, QStringLiteral("market"))},
                {QStringLiteral("title"), QStringLiteral("%1收评：上证指数%2，收于%3点").arg(md, percent(sh.rate),
                                                                                  QString::number(sh.close, 'f', 2))},
                {QStringLiteral("content"), jsonText(QVariantMap{{QStringLiteral("list"), rows}})},
                {QStringLiteral("pview"), QStringLiteral("HotspotArticleVC")},
                {QStringLiteral("params"), jsonText(QVariantMap{{QStringLiteral("day"), key}})}});
        }

        const QDateTime talkTime(day, QTime(12, 0));
        if (talkTime <= chinaNow) {
            QVariantList rows;
            const int count = 2 + (i + turn) % 3; // 2 to 4 rows
            for (int r = 0; r < count; ++r) {
                const int t = (i + turn + r) % int(std::size(kTalks));
                rows.append(QVariantMap{
                    {QStringLiteral("title"), QString::fromUtf8(kTalks[t])},
                    {QStringLiteral("content"), QStringLiteral("%1位股友参与讨论").arg(30 + (t * 17 + i * 7) % 90)},
                    {QStringLiteral("msgTime"), talkTime.addSecs(-600 * (r + 1)).toString(kTimeFormat)},
                    {QStringLiteral("pview"), QStringLiteral("ZizidoZiduraViewController")},
                    {QStringLiteral("params"), jsonText(QVariantMap{{QStringLiteral("topicName"), QString::fromUtf8(kTalks[t])}})}});
            }
            out.append(QVariantMap{
                {QStringLiteral("userId"), userId},
                {QStringLiteral("msgId"), QStringLiteral("talk%1").arg(key)},
                {QStringLiteral("msgType"), QStringLiteral("home_talk")},
                {QStringLiteral("msgTime"), talkTime.toString(kTimeFormat)},
                {QStringLiteral("tpType"), 2},
                {QStringLiteral("logo"), logoUrl(logoBase, QStringLiteral("talk"))},
                {QStringLiteral("title"), QStringLiteral("股友热议 · %1").arg(md)},
                {QStringLiteral("content"), jsonText(QVariantMap{{QStringLiteral("list"), rows}})},
                {QStringLiteral("pview"), QStringLiteral("ZizidoZiduraViewController")},
                {QStringLiteral("params"), jsonText(QVariantMap{{QStringLiteral("day"), key}})}});
        }

        const QDateTime paperTime(day, QTime(8, 30));
        if (paperTime <= chinaNow) {
            const Paper &paper = kPapers[i % 2];
            QVariantList rows;
            for (int r = 0; r < 3; ++r) {
                rows.append(QVariantMap{
                    {QStringLiteral("title"), QString::fromUtf8(paper.lines[r])},
                    {QStringLiteral("content"), QStringLiteral("《%1》%2").arg(QString::fromUtf8(paper.name), md)},
                    {QStringLiteral("msgTime"), paperTime.toString(kTimeFormat)},
                    {QStringLiteral("pview"), QStringLiteral("SubscribedNewPaperList")},
                    {QStringLiteral("params"), jsonText(QVariantMap{{QStringLiteral("paperId"), QString::fromUtf8(paper.id)},
                                                                    {QStringLiteral("article"), r + 1}})}});
            }
            out.append(QVariantMap{
                {QStringLiteral("userId"), userId},
                {QStringLiteral("msgId"), QStringLiteral("np%1").arg(key)},
                {QStringLiteral("msgType"), QStringLiteral("home_np")},
                {QStringLiteral("msgTime"), paperTime.toString(kTimeFormat)},
                {QStringLiteral("tpType"), 3},
                {QStringLiteral("logo"), logoUrl(logoBase, QStringLiteral("paper"))},
                {QStringLiteral("title"), QStringLiteral("《%1》%2").arg(QString::fromUtf8(paper.name), md)},
                {QStringLiteral("content"), jsonText(QVariantMap{{QStringLiteral("list"), rows}})},
                {QStringLiteral("pview"), QStringLiteral("SubscribedNewPaperList")},
                {QStringLiteral("params"), jsonText(QVariantMap{{QStringLiteral("paperId"), QString::fromUtf8(paper.id)}})}});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("msgTime")).toString() > b.toMap().value(QStringLiteral("msgTime")).toString();
    });
    return out;
}

QVariantList HomeCards::headlines(const QDateTime &chinaNow, const QString &logoBase) const
{
    QVariantList out;
    const QString day = chinaNow.date().toString(QStringLiteral("yyyyMMdd"));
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
            const auto &h = kHeadlines[c * 2 + r];
            rows.append(QVariantMap{
                {QStringLiteral("title"), QString::fromUtf8(h[0])},
                {QStringLiteral("content"), QString::fromUtf8(h[1])},
                {QStringLiteral("msgTime"), day + QTime(7 + r, 15 * c).toString(QStringLiteral("HHmmss"))},
                {QStringLiteral("logo"), logoUrl(logoBase, QStringLiteral("news"))},
                {QStringLiteral("pview"), QStringLiteral("HotspotArticleVC")},
                {QStringLiteral("params"), jsonText(QVariantMap{{QStringLiteral("articleId"), QString::number(9000 + c * 2 + r)}})}});
        }
        out.append(QVariantMap{
            {QStringLiteral("title"), c == 0 ? QStringLiteral("今日头条") : QStringLiteral("市场要闻")},
            {QStringLiteral("logo"), logoUrl(logoBase, QStringLiteral("news"))},
            {QStringLiteral("msgTime"), day + QStringLiteral("070000")},
            {QStringLiteral("content"), jsonText(QVariantMap{{QStringLiteral("list"), rows}})},
            {QStringLiteral("pview"), c == 0 ? QStringLiteral("HotspotArticleVC") : QString()},
            {QStringLiteral("params"), QStringLiteral("{}")}});
    }
    return out;
}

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

QVariantMap HomeCards::placard()
{
    return {{QStringLiteral("title"), QStringLiteral("溪石港公告")},
            {QStringLiteral("content"), QStringLiteral("周末系统升级期间行情服务暂停。<br/>给您带来的不便敬请谅解。")},
            {QStringLiteral("placardTime"), QStringLiteral("20150301090000")}};
}

QByteArray HomeCards::logoPng(const QString &name)
{
    // A 40x40 picture: a coloured disc per kind on white.
    quint32 colour = 0x9e9e9e;
    if (name == QLatin1String("market"))
        colour = 0xe53935;
    else if (name == QLatin1String("paper"))
        colour = 0x1e88e5;
    else if (name == QLatin1String("talk"))
        colour = 0xfb8c00;
    else if (name == QLatin1String("news"))
        colour = 0x43a047;
    constexpr int size = 40;
    QByteArray raw;
    raw.reserve(size * (size * 3 + 1));
    for (int y = 0; y < size; ++y) {
        raw.append('\0'); // no filter
        for (int x = 0; x < size; ++x) {
            const int dx = x - size / 2, dy = y - size / 2;
            const bool inside = dx * dx + dy * dy <= (size / 2 - 2) * (size / 2 - 2);
            const quint32 c = inside ? colour : 0xffffff;
            raw.append(char((c >> 16) & 0xff)).append(char((c >> 8) & 0xff)).append(char(c & 0xff));
        }
    }
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(size, header.data());
    qToBigEndian<quint32>(size, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // truecolour
    // qCompress puts a four-byte length before the zlib stream that PNG wants.
    const QByteArray zlib = qCompress(raw).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", {});
}

void installHomeRoutes(StandinServer &server, std::shared_ptr<SimulatedMarket> market)
{
    auto cards = std::make_shared<HomeCards>(std::move(market));
    const auto userOf = [](const StandinRequest &request) {
        return request.sessionUserId.isEmpty() ? request.field(QStringLiteral("userId")) : request.sessionUserId;
    };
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
    server.addRoute(QStringLiteral("getClientInfo"), [](const StandinRequest &request) {
        QVariantMap reply{{QStringLiteral("success"), true}};
        const QVariantMap placard = HomeCards::placard();
        // "0" (none stored) and any older time sort before the announcement's time.
        if (request.field(QStringLiteral("placardTime")) < placard.value(QStringLiteral("placardTime")).toString())
            reply.insert(QStringLiteral("placard"), placard);
        return StandinReply::json(reply);
    });
    server.addRoute(QStringLiteral("user/push"), [=](const StandinRequest &request) {
        if (userOf(request).isEmpty() || request.field(QStringLiteral("token")).isEmpty())
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), QStringLiteral("缺少参数")}});
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
    });
    server.addRoute(QStringLiteral("home/logo"), [](const StandinRequest &request) {
        return StandinReply::raw(HomeCards::logoPng(request.field(QStringLiteral("name"))), "image/png");
    });
}
