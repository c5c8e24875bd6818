#include "HotspotStandin.h"

#include "HomeRoutes.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

const QString kTimeFormat = QStringLiteral("yyyyMMddHHmmss");
constexpr int kMinutesApart = 53;
// Where in the list the home screen's four headlines stand.
constexpr int kHeadlineRows[] = {1, 4, 7, 10};

const char *const kTitles[] = {
    "%1发布年度业绩预增公告，净利润同比增长超三成",
    "机构密集调研%1，关注新产品放量进度",
    "\"新基建\"概念午后走强，%1涨幅居前",
    "%1获北向资金连续三日增持",
    "两市成交额再度突破万亿，%1等权重股护盘",
    "%1董事会通过股份回购方案，拟回购金额不超过五亿元",
    "券商晨会精选：看好%1所在行业的景气度",
    "%1与地方政府签署战略合作协议",
};
const char *const kFiller = "市场人士指出，后市仍需关注成交量能否持续放大以及宏观政策面的边际变化，短期波动或将加大。";
const char *const kParagraphs[] = {
    "<p>%1（%2）今日公告称，公司经营情况稳中向好，主营业务收入保持增长。</p>",
    "<p>分析人士认为，%1所在板块近期资金流入明显，估值修复行情有望延续。</p>",
    "<p>截至收盘，%1报%3元。投资者应理性看待短期波动，注意控制仓位。</p>",
};
// Every list shows each count kind.
const char *const kCommentNums[] = {"0", "", "9999", "12345", "100000000", "37", "128", "6"};

// `text` made exactly `length` UTF-16 units long with the filler.
QString toLength(QString text, int length)
{
    const QString filler = QString::fromUtf8(kFiller);
    while (text.size() < length)
        text += filler;
    return text.left(length);
}

QString leadFor(int i, const QString &name)
{
    const QString start = QStringLiteral("%1：").arg(name);
    switch (i % 8) {
    case 0: return toLength(start, 27);
    case 1: return toLength(start, 28);
    case 2: return toLength(start, 55);
    case 3: return toLength(start, 56);
    case 4: return toLength(start, 90);
    case 5: // an emoji where the 27-character cut of an ordinary row falls
        return toLength(start, 26) + QStringLiteral("📈") + QString::fromUtf8("行情延续强势。");
    case 6: return QStringLiteral("\n") + toLength(start, 40);
    default: return toLength(start, 33);
    }
}

QImage drawPicture(int w, int h, QColor top, QColor bottom, const QString &caption)
{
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
    for (int k = 0; k <= 12; ++k)
        line << QPointF(w * k / 12.0, h * (0.75 - 0.04 * k + ((k * 7) % 5) * 0.03));
    p.drawPolyline(line);
    QFont f = p.font();
    f.setPixelSize(std::max(12, h / 8));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(img.rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop, caption);
    p.end();
    return img;
}

QByteArray png(const QImage &img)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return out;
}

QString img(const QString &base, const QString &name, const QString &extra = QString())
{
    return QStringLiteral("<p><img src=\"%1\"%2></p>").arg(HotspotStandin::pictureUrl(base, name), extra);
}

} // namespace

HotspotStandin::HotspotStandin(std::shared_ptr<SimulatedMarket> market) : m_market(std::move(market)) {}

QString HotspotStandin::pictureUrl(const QString &base, const QString &name)
{
    return base + QStringLiteral("/qmx/hotspot/pic.do?name=") + name;
}

std::optional<QByteArray> HotspotStandin::picture(const QString &name)
{
    if (name.startsWith(QLatin1String("list"))) {
        bool ok = false;
        const int n = name.mid(4).toInt(&ok);
        if (!ok || n < 0 || n > 9)
            return std::nullopt;
        static const QColor tops[] = {QColor(229, 57, 53), QColor(30, 136, 229), QColor(67, 160, 71),
                                      QColor(251, 140, 0), QColor(94, 53, 177)};
        return png(drawPicture(150, 120, tops[n % 5], tops[n % 5].darker(160), QStringLiteral("热点")));
    }
    if (name == QLatin1String("wide"))
        return png(drawPicture(620, 300, QColor(30, 136, 229), QColor(13, 71, 161), QStringLiteral("沪深两市资金流向")));
    if (name == QLatin1String("narrow"))
        return png(drawPicture(311, 100, QColor(251, 140, 0), QColor(230, 81, 0), QStringLiteral("板块涨幅")));
    if (name == QLatin1String("photo"))
        return png(drawPicture(640, 480, QColor(67, 160, 71), QColor(27, 94, 32), QStringLiteral("公司现场")));
    if (name == QLatin1String("chart"))
        return png(drawPicture(600, 360, QColor(229, 57, 53), QColor(183, 28, 28), QStringLiteral("日K线")));
    if (name == QLatin1String("slow"))
        return png(drawPicture(400, 240, QColor(94, 53, 177), QColor(49, 27, 146), QStringLiteral("成交明细")));
    return std::nullopt;
}

QList<QVariantMap> HotspotStandin::build(const QString &base, bool withContent) const
{
    QList<StockListingEntry> stocks;
    for (const StockListingEntry &e : m_market->listing()) {
        if (e.type == QLatin1String("gp"))
            stocks.append(e);
    }
    const QList<std::pair<QString, QString>> headlines = HomeCards::headlineTexts();
    const QDateTime now = m_market->chinaNow();
    const QDateTime newest(now.date(), QTime(now.time().hour(), now.time().minute(), 0));
    QList<QVariantMap> out;
    for (int i = 0; i < kArticleCount; ++i) {
        const StockListingEntry stock = stocks.isEmpty() ? StockListingEntry{} : stocks.at((i * 37) % stocks.size());
        const QString name = stock.jc.isEmpty() ? QStringLiteral("浦发银行") : stock.jc;
        const QString time = newest.addSecs(-60LL * kMinutesApart * i).toString(kTimeFormat);
        int headline = -1;
        for (int h = 0; h < 4; ++h) {
            if (kHeadlineRows[h] == i)
                headline = h;
        }
        QString title = QString::fromUtf8(kTitles[i % 8]).arg(name);
        QString lead = leadFor(i, name);
        if (i == 13)
            title = QStringLiteral("快讯：%1盘中成交明显放大，\"资金抢筹\"还是对倒？").arg(name);
        QString id = QString::number(9100 + i);
        if (headline >= 0) {
            title = headlines.value(headline).first;
            lead = headlines.value(headline).second;
            id = QString::number(9000 + headline);
        }
        QString pic;
        if (i % 7 != 5) {
            pic = pictureUrl(base, QStringLiteral("list%1").arg(i % 10));
            if (i % 2 == 0)
                pic = QStringLiteral("[qmx_img]=") + pic;
        }
        // Type 0 bodies with pictures, every third article plain HTML, one without a body.
        const int type = i == 17 ? 2 : (i % 3 == 2 ? 1 : 0);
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
            const QString close = QString::number(stock.close > 0 ? stock.close : 10.0, 'f', 2);
            QString body = QString::fromUtf8(kParagraphs[0]).arg(name, stock.fdm, close);
            if (type == 0) {
                if (i == 0) {
                    body += img(base, QStringLiteral("wide"));
                    body += QString::fromUtf8(kParagraphs[1]).arg(name, stock.fdm, close);
                    body += img(base, QStringLiteral("narrow"));
                    body += QStringLiteral("<p><img src='%1' width='640' height='480'></p>")
                                .arg(pictureUrl(base, QStringLiteral("photo")));
                    body += img(base, QStringLiteral("wide"));
                    body += img(base, QStringLiteral("missing"));
                    body += img(base, QStringLiteral("slow"));
                } else {
                    body += img(base, i % 2 ? QStringLiteral("chart") : QStringLiteral("wide"));
                    body += QString::fromUtf8(kParagraphs[1]).arg(name, stock.fdm, close);
                }
            } else {
                body += QString::fromUtf8(kParagraphs[1]).arg(name, stock.fdm, close);
            }
            body += QString::fromUtf8(kParagraphs[2]).arg(name, stock.fdm, close);
            a.insert(QStringLiteral("content"), body);
        }
        out.append(a);
    }
    return out;
}

QList<QVariantMap> HotspotStandin::articles(const QString &base) const { return build(base, false); }

std::optional<QVariantMap> HotspotStandin::article(const QString &articleId, const QString &base) const
{
    for (const QVariantMap &a : build(base, true)) {
        if (a.value(QStringLiteral("articleId")).toString() == articleId)
            return a;
    }
    return std::nullopt;
}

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
        if (a.value(QStringLiteral("updateTime")).toString() < updateTime)
            list.append(a);
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("pageSize"), kPageSize}, {QStringLiteral("articleList"), list}};
}

std::shared_ptr<HotspotStandin> installHotspotStandin(StandinServer &server, std::shared_ptr<SimulatedMarket> market)
{
    auto news = std::make_shared<HotspotStandin>(std::move(market));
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
    server.addRoute(apiBase, QStringLiteral("hotspot/pic"), [](const StandinRequest &r) {
        const QString name = r.field(QStringLiteral("name"));
        const std::optional<QByteArray> picture = HotspotStandin::picture(name);
        if (!picture)
            return StandinReply::raw("not found", "text/plain", 404);
        StandinReply reply = StandinReply::raw(*picture, "image/png");
        if (name == QLatin1String("slow"))
            reply.delayMs = HotspotStandin::kSlowPictureMs;
        return reply;
    });
    return news;
}
