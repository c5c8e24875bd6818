/*
 * Serves a catalogue of app components over HTTP: each account's own list, the market of
 * components, a detail page, and the pictures that go with them. The static catalogue is the
 * common source, and a component's index in it picks its colour, glyph and number of pictures. An
 * account's list is derived from a hash of its user id at first use, then changed by the add,
 * delete and sort routes. Those lists and the install counts live in one shared ComponentAccounts
 * object, which the route handlers hold together and which writes itself out after a change.
 * Pictures are painted on request and sent as PNG.
 */
#include "ComponentCatalogue.h"

#include "KeptJson.h"
#include "StandinCommon.h"
#include "StandinPictures.h"
#include "StandinServer.h"

#include <QFontMetrics>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Begins and ends with a slash, because servlet names are appended to it directly when links are
// built.
const QString kCatalogueBase = QStringLiteral("/qmx/");
// Used both for the links sent to the client and for the route that answers them, so the two stay
// in step. The links add ".do" while the route is registered without it.
const QString kCatalogueLogoServlet = QStringLiteral("components/logo");
constexpr int kNewspaperComponent = 3101; // "股票报纸"

// FNV-1a of the text: a stable number from a user id (qHash is seeded per process).
quint32 stableHash(const QString &text)
{
    // Mixes in whole UTF-16 units rather than bytes, with the product wrapping at 32 bits; an
    // empty text gives the start value. Seeded lists and their item ids hang on this result, so a
    // change here gives accounts without a kept list different components and ids.
    quint32 h = 2166136261u;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

// The logo's colour and glyph by the component's place in the catalogue.
const QColor kLogoColours[] = {QColor(196, 120, 60), QColor(150, 80, 190), QColor(220, 70, 60), QColor(40, 150, 220),
                               QColor(230, 150, 30), QColor(60, 170, 110), QColor(120, 120, 140), QColor(30, 120, 160),
                               QColor(210, 60, 110), QColor(90, 110, 200), QColor(70, 150, 150), QColor(200, 40, 40),
                               QColor(110, 160, 50), QColor(180, 100, 150)};
constexpr double kPi = 3.14159265358979323846;
// Also the modulus for glyphs, so colours and glyph cases have to grow together. With 14 colours,
// a component at index 14 would repeat the colour and glyph of index 0.
constexpr int kLogoColourCount = int(sizeof kLogoColours / sizeof kLogoColours[0]);

// Draws in a 58 by 58 coordinate space, the size of a logo; a caller wanting another size scales
// the painter first. The pen and brush are left changed, so a caller that goes on painting has to
// save and restore them.
void drawGlyph(QPainter &p, int index)
{
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (index % kLogoColourCount) {
    case 8: // a star: the watch list
    {
        QPainterPath star;
        // Ten corners 36 degrees apart, alternating between radius 16 and radius 7. The y axis
        // points down, so the start angle of minus 90 degrees is the top: k = 0 gives the point
        // (29, 14).
        for (int k = 0; k < 10; ++k) {
            const double r = k % 2 ? 7 : 16;
            const double a = -kPi / 2 + k * kPi / 5;
            const QPointF pt(29 + r * std::cos(a), 30 + r * std::sin(a));
            k ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
        break;
    }
    case 9: // three bars of a ranking
        p.drawLine(QPointF(18, 44), QPointF(18, 30));
        p.drawLine(QPointF(29, 44), QPointF(29, 16));
        p.drawLine(QPointF(40, 44), QPointF(40, 24));
        break;
    case 10: // a grid of plates
        p.drawRect(QRectF(15, 15, 12, 12));
        p.drawRect(QRectF(31, 15, 12, 12));
        p.drawRect(QRectF(15, 31, 12, 12));
        p.drawRect(QRectF(31, 31, 12, 12));
        break;
    case 0: // a folded paper
        p.drawRect(QRectF(16, 14, 26, 30));
        p.drawLine(QPointF(21, 22), QPointF(37, 22));
        p.drawLine(QPointF(21, 29), QPointF(37, 29));
        p.drawLine(QPointF(21, 36), QPointF(31, 36));
        break;
    case 1: // a microphone
        p.drawRoundedRect(QRectF(23, 12, 12, 22), 6, 6);
        // Arc angles are in sixteenths of a degree and run counter-clockwise, so starting at 180
        // degrees and sweeping 180 draws the lower half. Its lowest point is (29, 40), where the
        // stand begins.
        p.drawArc(QRectF(17, 20, 24, 20), 180 * 16, 180 * 16);
        p.drawLine(QPointF(29, 40), QPointF(29, 46));
        break;
    case 2: // two candles
        p.drawLine(QPointF(22, 12), QPointF(22, 46));
        p.drawLine(QPointF(36, 14), QPointF(36, 44));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(18, 20, 8, 16));
        // The brush goes back to none so that the second candle stays hollow beside the filled
        // first one.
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
        // Both arcs share the centre (29, 29) and run from 30 to 150 degrees, over the top.
        p.drawArc(QRectF(14, 14, 30, 30), 30 * 16, 120 * 16);
        p.drawArc(QRectF(20, 20, 18, 18), 30 * 16, 120 * 16);
        p.drawPoint(QPointF(29, 32));
        break;
    case 11: // up and down arrows: the market vote
        p.drawLine(QPointF(21, 44), QPointF(21, 14));
        p.drawPolyline(QList<QPointF>{{14, 22}, {21, 14}, {28, 22}});
        p.drawLine(QPointF(37, 14), QPointF(37, 44));
        p.drawPolyline(QList<QPointF>{{30, 36}, {37, 44}, {44, 36}});
        break;
    case 7: // a stack of coins: the investor game
        // From the bottom up: the tops are at 34, 25 and 16, and each coin is 9 high, so they
        // touch without a gap.
        for (int k = 0; k < 3; ++k)
            p.drawRoundedRect(QRectF(16, 34 - k * 9, 26, 9), 4.5, 4.5);
        p.drawLine(QPointF(29, 10), QPointF(29, 17));
        break;
    case 12: // a question in a speech bubble: the quiz
    {
        p.drawRoundedRect(QRectF(12, 12, 34, 26), 6, 6);
        p.drawPolyline(QList<QPointF>{{20, 38}, {18, 46}, {28, 38}});
        QPainterPath question;
        question.moveTo(24, 21);
        question.cubicTo(24, 15, 34, 15, 34, 21);
        question.cubicTo(34, 25, 29, 25, 29, 29);
        p.drawPath(question);
        // A point drawn with the wide round-capped pen comes out as a dot.
        p.drawPoint(QPointF(29, 33.5));
        break;
    }
    case 13: // a ballot box with a tick: the stock-pick vote
        p.drawRect(QRectF(14, 28, 30, 16));
        p.drawLine(QPointF(22, 28), QPointF(36, 28));
        p.drawPolyline(QList<QPointF>{{21, 17}, {27, 23}, {38, 10}});
        break;
    default: // a rising line
        p.drawPolyline(QList<QPointF>{{14, 40}, {24, 28}, {32, 34}, {44, 18}});
        p.drawLine(QPointF(37, 18), QPointF(44, 18));
        p.drawLine(QPointF(44, 18), QPointF(44, 25));
        break;
    }
}

// A fixed starting count computed from the id alone, so it is the same on each run. Id 3101 leaves
// 94 after division by 97 and gets 1000 + 94 * 37 = 4478; an id below 100 gets 250000 more, so id
// 2 has 251074.
int installCount(int componentId)
{
    return 1000 + int(componentId % 97) * 37 + (componentId < 100 ? 250000 : 0);
}

} // namespace

// These ids have to match the catalogue's system entries. The answer decides the starting
// position, whether a delete is refused, and which entries move up when a component is added.
bool ComponentCatalogue::isSystemComponent(int componentId)
{
    return componentId == 2 || componentId == 11 || componentId == 13;
}

// Built once on first call and constant afterwards, so references into it stay valid. The order
// carries meaning: an index selects the logo, the picture count and which places may be left out
// of a new account's list, so inserting an entry in the middle changes all of these. The date
// texts are 14 digits, which the detail route cuts by position.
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
        // The system components: every account has them and none can delete them.
        {2, QStringLiteral("自选股"), QStringLiteral("MyStockListViewController"), QStringLiteral("关注的股票一目了然"),
         QStringLiteral("20140601090000")},
        {11, QStringLiteral("排行榜"), QStringLiteral("RankListViewController"), QStringLiteral("涨跌幅、成交额实时排行"),
         QStringLiteral("20140603090000")},
        {13, QStringLiteral("板块"), QStringLiteral("PlateListViewController"), QStringLiteral("行业与概念板块轮动"),
         QStringLiteral("20140605090000")},
        // Later components follow the system ones, so that each keeps its logo.
        {3109, QStringLiteral("多空投票"), QStringLiteral("DivarazuLoadingPage"), QStringLiteral("明天大盘涨还是跌？每天投一票"),
         QStringLiteral("20140728100000")},
        {3110, QStringLiteral("知识问答"), QStringLiteral("RuzevodovirIndex"), QStringLiteral("和好友组队闯关，答题学投资"),
         QStringLiteral("20140802100000")},
        {3111, QStringLiteral("选股投票"), QStringLiteral("RoraduroMain"), QStringLiteral("几只股票拿不准？请好友帮你挑"),
         QStringLiteral("20140805100000")},
    };
    return list;
}

// Walks the catalogue in order and builds one map for each component the account has, with hash
// bits deciding on the optional ones. Nothing is stored here, so the same user id gives the same
// list each time; later changes live in ComponentAccounts.
QVariantList ComponentCatalogue::componentsOf(const QString &userId, const QString &logoBase)
{
    // One- and two-digit positions, so that an order by text and one by number differ.
    static const int kSortNums[] = {12, 9, 15, 3, 10, 7, 1, 5, 14};
    // The hash chooses only where reading of the table starts, so nine places in a row get nine
    // different numbers. With h >> 20 equal to 4, the first added component gets 10 and the sixth
    // wraps round to 12.
    constexpr int kSortNumCount = int(sizeof kSortNums / sizeof kSortNums[0]);
    const quint32 h = stableHash(userId);
    const QList<Component> &all = catalogue();
    QVariantList list;
    int added = 0; // the place among the components that are not system ones
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Six to nine of the nine: three places may be left out, each by one bit of the hash;
        // the arena, the PK contest and the market vote are always there.
        const bool optional = i == 1 || i == 5 || i == 7;
        // The first demo account always has the investor game, whose seeded players it leads, and
        // the talk shows, whose seeded invitations are addressed to it.
        const bool demoKept = (all.at(i).componentId == 3108 || all.at(i).componentId == 3102)
                              && userId == QLatin1String("10001");
        // Indexes 1, 5 and 7 are tested against the hash bits of the same number, and a set bit
        // leaves the component out. With h ending in binary 00100010, indexes 1 and 5 are left out
        // and 7 stays.
        if (optional && !demoKept && ((h >> (i % 16)) & 1u))
            continue;
        const Component &c = all.at(i);
        // The system components stay on top, above every added one.
        const bool system = isSystemComponent(c.componentId);
        // Past the table's length the positions go on above it, so that none repeats.
        const int sortNum = system                     ? 30 - int(i)
                            : added < kSortNumCount ? kSortNums[(quint32(added) + (h >> 20)) % kSortNumCount]
                                                    : 16 + added - kSortNumCount;
        // Counted apart from i so that system entries and left-out ones use up no table place. The
        // tenth and eleventh added components get 16 and 17, still below the system entries at
        // indexes 8 to 10, which get 22, 21 and 20.
        if (!system)
            ++added;
        // The item id differs within one account because i does: h % 90000 = 123 and i = 4 give
        // "1235". It is sent as text, and listOf turns it back into a number.
        list.append(QVariantMap{
            {QStringLiteral("componentId"), c.componentId},
            {QStringLiteral("mycomponentsId"), QString::number(qint64(h % 90000) * 10 + i + 1)},
            {QStringLiteral("componentName"), c.componentName},
            {QStringLiteral("componentLogo"), logoBase + kCatalogueLogoServlet + QStringLiteral(".do?id=%1").arg(c.componentId)},
            {QStringLiteral("introduction"), c.introduction},
            {QStringLiteral("pview"), c.pview},
            {QStringLiteral("sortNum"), sortNum},
            {QStringLiteral("isAddorUpdate"), true},
            {QStringLiteral("dcount"), installCount(c.componentId)},
            {QStringLiteral("versionNum"), 3},
            {QStringLiteral("versionDatetime"), c.versionDatetime},
            {QStringLiteral("componentType"), QStringLiteral("1")},
        });
    }
    return list;
}

// Finds the catalogue entry by id and paints its glyph in white on a rounded square of its colour.
// An id outside the catalogue gives nothing, which the logo route turns into a 404.
std::optional<QByteArray> ComponentCatalogue::logo(int componentId)
{
    const QList<Component> &all = catalogue();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).componentId != componentId)
            continue;
        QImage img(58, 58, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared first; this also keeps the corners
        // outside the rounded square transparent.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kLogoColours[i % kLogoColourCount]);
        p.drawRoundedRect(QRectF(1, 1, 56, 56), 12, 12);
        drawGlyph(p, int(i));
        // Painting is finished before the pixels are read for encoding.
        p.end();
        return standinpictures::pngBytes(img);
    }
    return std::nullopt;
}

namespace {

const QString kPictureServlet = QStringLiteral("components/picture");
const QString kDesignServlet = QStringLiteral("components/design");
// The design route accepts pages below this number and uses the page as an index into its
// captions, so the caption array needs at least as many entries.
constexpr int kDesignPictureCount = 4;

// Answers -1 for an id that is not in the catalogue. Request fields that are missing or not
// numeric become 0 through toInt, and since no component has id 0 they end up here as unknown too.
int catalogueIndex(int componentId)
{
    const QList<ComponentCatalogue::Component> &all = ComponentCatalogue::catalogue();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).componentId == componentId)
            return int(i);
    }
    return -1;
}

// A phone screen of the component: its colour, a title bar with its name, and rows or a chart
// that differ from page to page.
QByteArray drawScreenshot(int index, int page, int width, int height, const QString &caption)
{
    // The parity of the page selects the layout: even pages show a list, odd pages a chart. Sizes
    // are fractions of the height, so the 240 by 360 pictures and the 320 by 480 ones have like
    // proportions.
    QImage img(width, height, QImage::Format_RGB32);
    const QColor colour = kLogoColours[index % kLogoColourCount];
    img.fill(QColor(248, 248, 248));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, width, height / 9), colour);
    QFont font;
    font.setPixelSize(height / 24);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, width, height / 9), Qt::AlignCenter, caption);
    const int top = height / 9 + 12;
    if (page % 2 == 0) {
        // Rows of a list: the catalogue's components with their logos, names and introductions.
        const QList<ComponentCatalogue::Component> &all = ComponentCatalogue::catalogue();
        const int rowH = height / 10;
        QFont name = font;
        name.setPixelSize(std::max(9, rowH * 3 / 10));
        QFont small = font;
        small.setBold(false);
        small.setPixelSize(std::max(8, rowH / 4));
        // Only rows that fit completely are drawn. At height 360, top is 52 and a row is 36 high,
        // so eight rows fit: the eighth ends at 340 and a ninth would end at 376.
        for (int r = 0; top + r * rowH + rowH <= height; ++r) {
            // The list starts at the component itself, moved on by the page, and wraps at the end
            // of the catalogue: index 13 on page 2 starts with entry 1.
            const int i = (index + r + page) % int(all.size());
            const QRectF icon(10, top + r * rowH + 4, rowH - 8, rowH - 8);
            p.setPen(Qt::NoPen);
            p.setBrush(kLogoColours[i % kLogoColourCount]);
            p.drawRoundedRect(icon, 4, 4);
            // Fits the 58-unit glyph into the icon, 28 pixels wide at height 360; the pen width
            // shrinks with it. The move comes before the scaling because the icon's corner is in
            // unscaled pixels, and without the restore the text and later rows would be drawn
            // scaled as well.
            p.save();
            p.translate(icon.topLeft());
            p.scale(icon.width() / 58.0, icon.height() / 58.0);
            drawGlyph(p, i);
            p.restore();
            const QRectF text(rowH + 8, top + r * rowH + 2, width - rowH - 18, rowH - 4);
            p.setPen(QColor(40, 40, 40));
            p.setFont(name);
            // The name sits at the bottom of the upper half and the introduction at the top of the
            // lower half, so the two lines stay together whatever the row height.
            p.drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignLeft | Qt::AlignBottom, all.at(i).componentName);
            p.setPen(QColor(128, 128, 128));
            p.setFont(small);
            // Measured with the same small font that draws it, so that a long introduction ends in
            // an ellipsis at the row's right edge.
            const QString intro = QFontMetrics(small).elidedText(all.at(i).introduction, Qt::ElideRight, int(text.width()));
            p.drawText(text.adjusted(0, text.height() / 2 + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, intro);
            p.setPen(QColor(230, 230, 230));
            p.drawLine(QPointF(rowH + 8, top + (r + 1) * rowH), QPointF(width, top + (r + 1) * rowH));
        }
    } else {
        // A line chart.
        p.setPen(QPen(colour, 2));
        QList<QPointF> line;
        const int n = 24;
        for (int k = 0; k < n; ++k) {
            // A sine wave whose phase depends on the page, so odd pages differ. Subtracting the k
            // term makes the line climb, as y grows downwards: about 50 pixels over the whole
            // width at height 360.
            const double y = top + height * 0.35 - std::sin((k + page * 3) * 0.55) * height * 0.12 - k * height * 0.006;
            // Dividing by n - 1 puts the last point exactly 10 pixels from the right edge: 230 at
            // width 240.
            line.append(QPointF(10 + k * (width - 20.0) / (n - 1), y));
        }
        p.drawPolyline(line);
        p.setPen(Qt::NoPen);
        p.setBrush(colour.lighter(160));
        // Top and height use the same remainder, so the bars share one bottom line. On page 1 at
        // height 360 the first bar has remainder 11: its top is 295, its height 15 and its bottom
        // 310, as for the others. A bar is narrower than its slot, which leaves the gaps.
        for (int k = 0; k < 12; ++k)
            p.drawRect(QRectF(10 + k * (width - 20.0) / 12, height * 0.85 - (k * 7 + page * 11) % 40, (width - 40.0) / 12, (k * 7 + page * 11) % 40 + 4));
    }
    p.end();
    return standinpictures::pngBytes(img);
}

// Both texts go in with a single arg call, so a percent sign inside a name or introduction is not
// taken for a place marker. The result deliberately has line breaks, emoji and a word in angle
// brackets, which the client has to show as plain characters.
QString longIntroduction(const ComponentCatalogue::Component &c)
{
    return QStringLiteral("“%1”是%2。\n\n"
                          "● 随时随地：行情变化第一时间推送 📈\n"
                          "● 与好友一起：把看法分享到社区，听听大家怎么说 💬\n"
                          "● 简单好用：首页左侧菜单一点即达\n\n"
                          "小提示：列表中带 <热> 标记的内容最受关注，长按可收藏。\n"
                          "版本更新：优化了加载速度，修复了若干问题。欢迎在下方“反馈”告诉我们您的建议 🙂")
        .arg(c.componentName, c.introduction);
}

// Each account's own list of components, made from its stable choice at first use and changed by
// add, delete and sort from then on; and the install counts, which every add and delete changes.
// With a file named, the lists and counts are kept in it after every change.
class ComponentAccounts {
public:
    // One component in one account's list. componentId points into the catalogue, while
    // mycomponentsId names this particular addition, so a component deleted and added again has a
    // new one. A larger sortNum stands higher in the list.
    struct Entry {
        int componentId = 0;
        qint64 mycomponentsId = 0;
        int sortNum = 0;
    };

    explicit ComponentAccounts(const QString &filePath) : m_kept(filePath) { load(); }

    // Looking up an unknown account seeds its list, so even a read adds to the hash. The reference
    // points into that hash and may dangle once another account is inserted; use it up before
    // calling this for a different user.
    QList<Entry> &listOf(const QString &userId)
    {
        auto it = m_lists.find(userId);
        if (it == m_lists.end()) {
            QList<Entry> list;
            // The logo base can stay empty because only the two ids and the position are taken
            // over; links are built anew for each reply.
            for (const QVariant &v : ComponentCatalogue::componentsOf(userId, QString())) {
                const QVariantMap c = v.toMap();
                list.append({c.value(QStringLiteral("componentId")).toInt(),
                             c.value(QStringLiteral("mycomponentsId")).toLongLong(),
                             c.value(QStringLiteral("sortNum")).toInt()});
            }
            it = m_lists.insert(userId, list);
        }
        return *it;
    }
    // Increments before returning, so the first id given out without a kept file is 900001.
    qint64 nextId() { return ++m_lastId; }
    // The seeded count of a component and the adds less the deletes since.
    int installs(int componentId) const { return installCount(componentId) + m_installChanges.value(componentId); }
    void countAdd(int componentId) { ++m_installChanges[componentId]; }
    // May take the change below zero, since a seeded component can be deleted without an add
    // having been counted.
    void countDelete(int componentId) { --m_installChanges[componentId]; }

    // Writes the whole state each time, for all accounts seen so far, not just the one that
    // changed. A list that was merely seeded by a read is therefore stored with the next change of
    // whatever account.
    void save() const
    {
        if (!m_kept.isKept())
            return;
        QJsonObject lists;
        for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it) {
            QJsonArray list;
            for (const Entry &e : it.value())
                list.append(QJsonObject{{QStringLiteral("componentId"), e.componentId},
                                        {QStringLiteral("mycomponentsId"), e.mycomponentsId},
                                        {QStringLiteral("sortNum"), e.sortNum}});
            lists.insert(it.key(), list);
        }
        QJsonObject installs;
        for (auto it = m_installChanges.cbegin(); it != m_installChanges.cend(); ++it)
            installs.insert(QString::number(it.key()), it.value());
        m_kept.save(QJsonObject{{QStringLiteral("lists"), lists},
                                {QStringLiteral("installChanges"), installs},
                                {QStringLiteral("lastId"), m_lastId}});
    }

private:
    void load()
    {
        const QJsonObject root = m_kept.load();
        // A missing value reads as 0, and the maximum then keeps the starting number. Otherwise
        // numbering goes on after the last id given out, so deleted items' ids are not handed out
        // again.
        m_lastId = std::max<qint64>(m_lastId, root.value(QStringLiteral("lastId")).toInteger());
        const QJsonObject lists = root.value(QStringLiteral("lists")).toObject();
        for (auto it = lists.begin(); it != lists.end(); ++it) {
            QList<Entry> list;
            for (const QJsonValue &v : it.value().toArray()) {
                const QJsonObject o = v.toObject();
                const Entry e{o.value(QStringLiteral("componentId")).toInt(),
                              o.value(QStringLiteral("mycomponentsId")).toInteger(),
                              o.value(QStringLiteral("sortNum")).toInt()};
                // Entries whose component is no longer in the catalogue are dropped, and the next
                // save removes them from the file too.
                if (catalogueIndex(e.componentId) >= 0)
                    list.append(e);
            }
            // Inserted even when empty, so that listOf finds the account and does not seed it
            // afresh.
            m_lists.insert(it.key(), list);
        }
        const QJsonObject installs = root.value(QStringLiteral("installChanges")).toObject();
        // JSON object keys are text, so the component id is turned back into a number.
        for (auto it = installs.begin(); it != installs.end(); ++it)
            m_installChanges.insert(it.key().toInt(), it.value().toInt());
    }

    KeptJson m_kept;
    QHash<QString, QList<Entry>> m_lists;
    // Holds differences from the seeded installCount by component id, so a component without an
    // entry simply has its seeded count.
    QHash<int, int> m_installChanges;
    qint64 m_lastId = 900000;
};

// The fields shared by the own list, the market and the detail page; the routes add to or
// overwrite them. The size is made from the id: 3101 % 700 is 301, which gives "601KB".
QVariantMap componentMap(const ComponentCatalogue::Component &c, const QString &base, bool added, int installs)
{
    return QVariantMap{
        {QStringLiteral("componentId"), c.componentId},
        {QStringLiteral("componentName"), c.componentName},
        {QStringLiteral("componentLogo"), base + kCatalogueLogoServlet + QStringLiteral(".do?id=%1").arg(c.componentId)},
        {QStringLiteral("introduction"), c.introduction},
        {QStringLiteral("pview"), c.pview},
        {QStringLiteral("isAddorUpdate"), added},
        {QStringLiteral("dcount"), installs},
        {QStringLiteral("versionNum"), 3},
        {QStringLiteral("versionName"), QStringLiteral("1.3.0")},
        {QStringLiteral("versionDatetime"), c.versionDatetime},
        {QStringLiteral("componentType"), QStringLiteral("1")},
        {QStringLiteral("csize"), QStringLiteral("%1KB").arg(300 + c.componentId % 700)},
    };
}

QVariantMap answer(bool ok, const QString &message)
{
    return QVariantMap{{QStringLiteral("success"), ok}, {QStringLiteral("message"), message}};
}

} // namespace

// Registers the routes on the server. The sign-in check keeps a plain pointer to the server, so
// the server has to outlive the handlers.
void installComponentCatalogue(StandinServer &server, const QString &filePath)
{
    StandinServer *s = &server;
    // Shared by the handlers, so an add through one route shows at once in the replies of the
    // others, and the state lives as long as a handler holds it.
    auto accounts = std::make_shared<ComponentAccounts>(filePath);
    // Uses the port the request came in on, so the links in a reply lead back to the same server.
    auto baseOf = [](const StandinRequest &r) { return QStringLiteral("http://127.0.0.1:%1%2").arg(r.port).arg(kCatalogueBase); };
    // Every component operation wants a signed-in session; the account store has already refused
    // a "userId" of another user.
    auto signedIn = [s](const StandinRequest &r) {
        return r.servlet == QLatin1String("components") && !r.sessionUserId.isEmpty() && s->accountStore();
    };
    auto listReply = [accounts, baseOf](const StandinRequest &r) {
        // A copy is sorted, so the stored order stays as it is. Equal positions, which a sort
        // request can produce, keep their stored order because the sort is stable.
        QList<ComponentAccounts::Entry> list = accounts->listOf(r.sessionUserId);
        std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.sortNum > b.sortNum; });
        QVariantList cList;
        for (const ComponentAccounts::Entry &e : std::as_const(list)) {
            const int index = catalogueIndex(e.componentId);
            if (index < 0)
                continue;
            QVariantMap c = componentMap(ComponentCatalogue::catalogue().at(index), baseOf(r), true, accounts->installs(e.componentId));
            c.insert(QStringLiteral("mycomponentsId"), QString::number(e.mycomponentsId));
            c.insert(QStringLiteral("sortNum"), e.sortNum);
            cList.append(c);
        }
        return cList;
    };
    server.addRoute(kCatalogueBase, QStringLiteral("viewMy"), [signedIn, listReply](const StandinRequest &r) {
        if (!signedIn(r))
            return StandinReply::json(refusalMsg(QStringLiteral("请先登录")));
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("cList"), listReply(r)}});
    });
    server.addRoute(kCatalogueBase, QStringLiteral("viewMarket"), [signedIn, accounts, baseOf](const StandinRequest &r) {
        if (!signedIn(r))
            return StandinReply::json(refusalMsg(QStringLiteral("请先登录")));
        // The market shows the whole catalogue in its own order; the account's list serves only to
        // mark what has been added.
        const QList<ComponentAccounts::Entry> &mine = accounts->listOf(r.sessionUserId);
        QVariantList cList;
        for (const ComponentCatalogue::Component &c : ComponentCatalogue::catalogue()) {
            const bool added = std::any_of(mine.begin(), mine.end(), [&](const auto &e) { return e.componentId == c.componentId; });
            cList.append(componentMap(c, baseOf(r), added, accounts->installs(c.componentId)));
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("cList"), cList}});
    });
    server.addRoute(kCatalogueBase, QStringLiteral("viewDetail"), [signedIn, accounts, baseOf](const StandinRequest &r) {
        if (!signedIn(r))
            return StandinReply::json(refusalMsg(QStringLiteral("请先登录")));
        const int index = catalogueIndex(r.field(QStringLiteral("componentId")).toInt());
        if (index < 0)
            return StandinReply::json(refusalMsg(QStringLiteral("该组件不存在")));
        const ComponentCatalogue::Component &c = ComponentCatalogue::catalogue().at(index);
        const QList<ComponentAccounts::Entry> &mine = accounts->listOf(r.sessionUserId);
        const auto it = std::find_if(mine.begin(), mine.end(), [&](const auto &e) { return e.componentId == c.componentId; });
        QVariantMap details = componentMap(c, baseOf(r), it != mine.end(), accounts->installs(c.componentId));
        // 0 says that the account does not have the component. The id is a number here, while the
        // own list sends it as text.
        details.insert(QStringLiteral("mycomponentsId"), it != mine.end() ? it->mycomponentsId : 0);
        // The date with its time, as the server writes it: the screen keeps the part before the blank.
        const QString d = c.versionDatetime;
        // Cuts the 14 digits by position: "20140612093000" becomes "2014-06-12 09:30:00".
        details.insert(QStringLiteral("versionDatetime"), QStringLiteral("%1-%2-%3 %4:%5:%6")
                                                              .arg(d.mid(0, 4), d.mid(4, 2), d.mid(6, 2), d.mid(8, 2), d.mid(10, 2), d.mid(12, 2)));
        details.insert(QStringLiteral("detailIntroduction"), longIntroduction(c));
        details.insert(QStringLiteral("version"), 3);
        QVariantList pictures;
        // Three to five pictures: indexes 0, 1 and 2 give 3, 4 and 5, then it repeats. The picture
        // route accepts pages 0 to 4, so a larger count here needs a wider range there.
        const int count = 3 + index % 3;
        for (int k = 0; k < count; ++k) {
            pictures.append(QVariantMap{{QStringLiteral("componentId"), c.componentId},
                                        {QStringLiteral("componentsPictureId"), c.componentId * 10 + k},
                                        {QStringLiteral("pictureUrl"), baseOf(r) + kPictureServlet
                                                                           + QStringLiteral(".do?id=%1&page=%2").arg(c.componentId).arg(k)}});
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("components"), details},
                                              {QStringLiteral("cList"), pictures}});
    });
    server.addRoute(kCatalogueBase, QStringLiteral("addMyComponents"), [signedIn, accounts](const StandinRequest &r) {
        if (!signedIn(r))
            return StandinReply::json(refusalMsg(QStringLiteral("请先登录")));
        const int componentId = r.field(QStringLiteral("componentId")).toInt();
        if (catalogueIndex(componentId) < 0)
            return StandinReply::json(answer(false, QStringLiteral("该组件不存在")));
        QList<ComponentAccounts::Entry> &mine = accounts->listOf(r.sessionUserId);
        if (std::any_of(mine.begin(), mine.end(), [&](const auto &e) { return e.componentId == componentId; }))
            return StandinReply::json(answer(false, QStringLiteral("您已经添加过该组件")));
        // A new component comes in just below the system ones.
        int top = 0;
        // Finds the highest position among the added components, staying at 0 if there are none;
        // the new one goes at top + 1.
        for (const ComponentAccounts::Entry &e : std::as_const(mine)) {
            if (!ComponentCatalogue::isSystemComponent(e.componentId))
                top = std::max(top, e.sortNum);
        }
        // After a sort request system components may stand too low. Those at or below the new
        // position are lifted by top + 2, which puts a position of 0 or more above it: with top =
        // 10 the new one gets 11 and a system one at 5 moves to 17. With the seeded positions,
        // nothing moves.
        for (ComponentAccounts::Entry &e : mine) {
            if (ComponentCatalogue::isSystemComponent(e.componentId) && e.sortNum <= top + 1)
                e.sortNum += top + 2;
        }
        mine.append({componentId, accounts->nextId(), top + 1});
        accounts->countAdd(componentId);
        // Saved after both the list and the count have changed, so that the file holds the two in
        // agreement.
        accounts->save();
        return StandinReply::json(answer(true, QStringLiteral("添加成功")));
    });
    server.addRoute(kCatalogueBase, QStringLiteral("deleteMyComponents"), [signedIn, accounts](const StandinRequest &r) {
        if (!signedIn(r))
            return StandinReply::json(refusalMsg(QStringLiteral("请先登录")));
        // Matches the item id and not the component id, so repeating a delete finds nothing and is
        // refused, even if the component has been added again since.
        const qint64 id = r.field(QStringLiteral("mycomponentsId")).toLongLong();
        QList<ComponentAccounts::Entry> &mine = accounts->listOf(r.sessionUserId);
        const auto it = std::find_if(mine.begin(), mine.end(), [&](const auto &e) { return e.mycomponentsId == id; });
        if (it == mine.end())
            return StandinReply::json(answer(false, QStringLiteral("该组件已删除")));
        if (ComponentCatalogue::isSystemComponent(it->componentId))
            return StandinReply::json(answer(false, QStringLiteral("该组件为系统组件，不能删除")));
        // The count is taken first because erasing makes the iterator invalid.
        accounts->countDelete(it->componentId);
        mine.erase(it);
        accounts->save();
        return StandinReply::json(answer(true, QStringLiteral("删除成功")));
    });
    server.addRoute(kCatalogueBase, QStringLiteral("sortMyComponents"), [signedIn, accounts](const StandinRequest &r) {
        if (!signedIn(r))
            return StandinReply::json(refusalMsg(QStringLiteral("请先登录")));
        // "id;sortNum,id;sortNum,...": all of it is checked before anything changes.
        QHash<qint64, int> sorts;
        // Empty parts are skipped, so a trailing comma does no harm: "5;3,7;1," holds two pairs. A
        // part without a semicolon reads an empty second value, fails the number check and refuses
        // the whole request.
        for (const QString &entry : r.field(QStringLiteral("sorts")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList pair = entry.split(QLatin1Char(';'));
            bool okId = false, okNum = false;
            const qint64 id = pair.value(0).toLongLong(&okId);
            const int num = pair.value(1).toInt(&okNum);
            if (pair.size() != 2 || !okId || !okNum)
                return StandinReply::json(answer(false, QStringLiteral("排序数据有误")));
            // If an id comes twice, the later position wins.
            sorts.insert(id, num);
        }
        if (sorts.isEmpty())
            return StandinReply::json(answer(false, QStringLiteral("排序数据有误")));
        QList<ComponentAccounts::Entry> &mine = accounts->listOf(r.sessionUserId);
        // Ids that are not in the account's list are passed over and the reply is still a success.
        // Items the request does not name keep their old positions.
        for (ComponentAccounts::Entry &e : mine) {
            if (sorts.contains(e.mycomponentsId))
                e.sortNum = sorts.value(e.mycomponentsId);
        }
        accounts->save();
        return StandinReply::json(answer(true, QStringLiteral("排序成功")));
    });
    server.addRoute(kCatalogueBase, QStringLiteral("getDesignImage"), [baseOf](const StandinRequest &r) {
        // Checks the servlet but not the session, so the design pictures can be listed without
        // signing in.
        if (r.servlet != QLatin1String("components"))
            return StandinReply::json(refusalMsg(QStringLiteral("unknown operation")));
        QVariantList list;
        for (int k = 0; k < kDesignPictureCount; ++k)
            list.append(baseOf(r) + kDesignServlet + QStringLiteral(".do?page=%1").arg(k));
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("list"), list}});
    });
    server.addRoute(kCatalogueBase, kPictureServlet, [](const StandinRequest &r) {
        const int index = catalogueIndex(r.field(QStringLiteral("id")).toInt());
        bool ok = false;
        // The flag tells a missing or malformed page from a real page 0.
        const int page = r.field(QStringLiteral("page")).toInt(&ok);
        if (index < 0 || !ok || page < 0 || page > 4)
            return StandinReply::json(refusalMsg(QStringLiteral("no such picture")), 404);
        return StandinReply::raw(drawScreenshot(index, page, 240, 360, ComponentCatalogue::catalogue().at(index).componentName),
                                 "image/png");
    });
    server.addRoute(kCatalogueBase, kDesignServlet, [](const StandinRequest &r) {
        bool ok = false;
        const int page = r.field(QStringLiteral("page")).toInt(&ok);
        if (!ok || page < 0 || page >= kDesignPictureCount)
            return StandinReply::json(refusalMsg(QStringLiteral("no such picture")), 404);
        static const QString captions[] = {QStringLiteral("组件市场"), QStringLiteral("我的组件"), QStringLiteral("组件详情"),
                                           QStringLiteral("随心排序")};
        // Doubling the page gives the four pictures the colours at indexes 0, 2, 4 and 6; pages 0
        // and 2 show lists, 1 and 3 charts.
        return StandinReply::raw(drawScreenshot(page * 2, page, 320, 480, captions[page]), "image/png");
    });
    // The newspaper component's logo at the fixed address the index news shares carry.
    server.addRoute(kCatalogueBase, QStringLiteral("image/components/paper1_logo.png"), [](const StandinRequest &) {
        // Should the newspaper component leave the catalogue, the reply would have an empty body
        // instead of reading a missing value.
        return StandinReply::raw(ComponentCatalogue::logo(kNewspaperComponent).value_or(QByteArray()), "image/png");
    });
    server.addRoute(kCatalogueBase, kCatalogueLogoServlet, [](const StandinRequest &r) {
        bool ok = false;
        const int id = r.field(QStringLiteral("id")).toInt(&ok);
        // An id that is not a number takes the same way as an unknown one and ends in the 404
        // below.
        const std::optional<QByteArray> png = ok ? ComponentCatalogue::logo(id) : std::nullopt;
        if (!png)
            return StandinReply::json(refusalMsg(QStringLiteral("no such logo")), 404);
        return StandinReply::raw(*png, "image/png");
    });
}
