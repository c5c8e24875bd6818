#include "ComponentCatalogue.h"

#include "StandinPictures.h"
#include "StandinServer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString kBase = QStringLiteral("/qmx/");
const QString kLogoServlet = QStringLiteral("components/logo");

// FNV-1a of the text: a stable number from a user id (qHash is seeded per process).
quint32 stableHash(const QString &text)
{
    quint32 h = 2166136261u;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

QVariantMap failure(const QString &message)
{
    return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), message}};
}

// The logo's colour and glyph by the component's place in the catalogue.
const QColor kLogoColours[] = {QColor(196, 120, 60), QColor(150, 80, 190), QColor(220, 70, 60), QColor(40, 150, 220),
                               QColor(230, 150, 30), QColor(60, 170, 110), QColor(120, 120, 140), QColor(30, 120, 160)};

void drawGlyph(QPainter &p, int index)
{
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (index % 8) {
    case 0: // a folded paper
        p.drawRect(QRectF(16, 14, 26, 30));
        p.drawLine(QPointF(21, 22), QPointF(37, 22));
        p.drawLine(QPointF(21, 29), QPointF(37, 29));
        p.drawLine(QPointF(21, 36), QPointF(31, 36));
        break;
    case 1: // a microphone
        p.drawRoundedRect(QRectF(23, 12, 12, 22), 6, 6);
        p.drawArc(QRectF(17, 20, 24, 20), 180 * 16, 180 * 16);
        p.drawLine(QPointF(29, 40), QPointF(29, 46));
        break;
    case 2: // two candles
        p.drawLine(QPointF(22, 12), QPointF(22, 46));
        p.drawLine(QPointF(36, 14), QPointF(36, 44));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(18, 20, 8, 16));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(32, 22, 8, 12));
        break;
    case 3: // crossed swords: two strokes and guards
        p.drawLine(QPointF(15, 15), QPointF(43, 43));
        p.drawLine(QPointF(43, 15), QPointF(15, 43));
        p.drawLine(QPointF(16, 36), QPointF(22, 42));
        p.drawLine(QPointF(42, 36), QPointF(36, 42));
        break;
    case 4: // a flame
    {
        QPainterPath flame;
        flame.moveTo(29, 12);
        flame.cubicTo(40, 24, 42, 32, 36, 42);
        flame.cubicTo(32, 47, 24, 47, 21, 41);
        flame.cubicTo(17, 33, 24, 26, 29, 12);
        p.drawPath(flame);
        break;
    }
    case 5: // a calendar
        p.drawRoundedRect(QRectF(14, 17, 30, 27), 3, 3);
        p.drawLine(QPointF(14, 25), QPointF(44, 25));
        p.drawLine(QPointF(21, 12), QPointF(21, 19));
        p.drawLine(QPointF(37, 12), QPointF(37, 19));
        break;
    case 6: // an ear of rumours: three arcs
        p.drawArc(QRectF(14, 14, 30, 30), 30 * 16, 120 * 16);
        p.drawArc(QRectF(20, 20, 18, 18), 30 * 16, 120 * 16);
        p.drawPoint(QPointF(29, 32));
        break;
    default: // a rising line
        p.drawPolyline(QList<QPointF>{{14, 40}, {24, 28}, {32, 34}, {44, 18}});
        p.drawLine(QPointF(37, 18), QPointF(44, 18));
        p.drawLine(QPointF(44, 18), QPointF(44, 25));
        break;
    }
}

} // namespace

const QList<ComponentCatalogue::Component> &ComponentCatalogue::catalogue()
{
    static const QList<Component> list = {
        {3101, QStringLiteral("股票报纸"), QStringLiteral("SubscribedNewPaperList"), QStringLiteral("人人都能办的炒股报纸"),
         QStringLiteral("20140612093000")},
        {3102, QStringLiteral("股市脱口秀"), QStringLiteral("StockTalkIndexVC"), QStringLiteral("听高手聊行情"),
         QStringLiteral("20140618101500")},
        {3103, QStringLiteral("K线擂台"), QStringLiteral("KlinearenaMain"), QStringLiteral("看K线猜涨跌，与好友一决高下"),
         QStringLiteral("20140701140000")},
        {3104, QStringLiteral("股票PK"), QStringLiteral("StockPKIndexViewController"), QStringLiteral("选一只股票和好友比收益"),
         QStringLiteral("20140705083000")},
        {3105, QStringLiteral("热点新闻"), QStringLiteral("HotspotListVC"), QStringLiteral("市场热点一手掌握"),
         QStringLiteral("20140710160000")},
        {3106, QStringLiteral("财经日历"), QStringLiteral("ScheduleMainViewController"), QStringLiteral("重要财经事件提醒"),
         QStringLiteral("20140715091000")},
        {3107, QStringLiteral("股市传闻"), QStringLiteral("GrapevineIndex"), QStringLiteral("传闻是真是假，大家来投票"),
         QStringLiteral("20140720113000")},
        {3108, QStringLiteral("投资达人"), QStringLiteral("MyAccountViewController"), QStringLiteral("模拟炒股，比比谁是达人"),
         QStringLiteral("20140725150000")},
    };
    return list;
}

QVariantList ComponentCatalogue::componentsOf(const QString &userId, const QString &logoBase)
{
    // One- and two-digit positions, so that an order by text and one by number differ.
    static const int kSortNums[] = {12, 9, 15, 3, 10, 7, 1, 5};
    const quint32 h = stableHash(userId);
    const QList<Component> &all = catalogue();
    QVariantList list;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Five to eight of the eight: three places may be left out, each by one bit of the hash;
        // the arena and the PK contest are always there.
        const bool optional = i == 1 || i == 5 || i == 7;
        if (optional && ((h >> (i % 16)) & 1u))
            continue;
        const Component &c = all.at(i);
        const int sortNum = kSortNums[(i + (h >> 20)) % 8];
        list.append(QVariantMap{
            {QStringLiteral("componentId"), c.componentId},
            {QStringLiteral("mycomponentsId"), QString::number(qint64(h % 90000) * 10 + i + 1)},
            {QStringLiteral("componentName"), c.componentName},
            {QStringLiteral("componentLogo"), logoBase + kLogoServlet + QStringLiteral(".do?id=%1").arg(c.componentId)},
            {QStringLiteral("introduction"), c.introduction},
            {QStringLiteral("pview"), c.pview},
            {QStringLiteral("sortNum"), sortNum},
            {QStringLiteral("isAddorUpdate"), true},
            {QStringLiteral("dcount"), 1000 + int(c.componentId % 97) * 37},
            {QStringLiteral("versionNum"), 3},
            {QStringLiteral("versionDatetime"), c.versionDatetime},
            {QStringLiteral("componentType"), QStringLiteral("1")},
        });
    }
    return list;
}

std::optional<QByteArray> ComponentCatalogue::logo(int componentId)
{
    const QList<Component> &all = catalogue();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).componentId != componentId)
            continue;
        QImage img(58, 58, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kLogoColours[i % 8]);
        p.drawRoundedRect(QRectF(1, 1, 56, 56), 12, 12);
        drawGlyph(p, int(i));
        p.end();
        return standinpictures::pngBytes(img);
    }
    return std::nullopt;
}

void installComponentCatalogue(StandinServer &server)
{
    StandinServer *s = &server;
    server.addRoute(kBase, QStringLiteral("viewMy"), [s](const StandinRequest &r) {
        if (r.servlet != QLatin1String("components"))
            return StandinReply::json(failure(QStringLiteral("unknown operation")));
        if (r.sessionUserId.isEmpty() || !s->accountStore())
            return StandinReply::json(failure(QStringLiteral("请先登录")));
        const QString base = QStringLiteral("http://127.0.0.1:%1%2").arg(r.port).arg(kBase);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("cList"), ComponentCatalogue::componentsOf(r.sessionUserId, base)}});
    });
    server.addRoute(kBase, kLogoServlet, [](const StandinRequest &r) {
        bool ok = false;
        const int id = r.field(QStringLiteral("id")).toInt(&ok);
        const std::optional<QByteArray> png = ok ? ComponentCatalogue::logo(id) : std::nullopt;
        if (!png)
            return StandinReply::json(failure(QStringLiteral("no such logo")), 404);
        return StandinReply::raw(*png, "image/png");
    });
}
