/*
 * Adds the play's marks and sounds to the base chart, takes in bars from the game socket and can
 * lay a price line over the candles. Pushed and re-sent bars both pass through appendParsed into
 * the series' loaded list; a pushed bar then rebuilds the shown bars. The sound and the price
 * report sit in redraw, the pictures in drawRect and drawCandles, so nothing here sounds or
 * reports during a paint. The preview's line is kept apart in m_lineArray: klineDataFinish has it
 * filled and longGesture decides whether it is drawn.
 */
#include "arena/DrawKLine.h"

#include "arena/ArenaSound.h"
#include "core/CommonUtil.h"
#include "net/QMXHttpError.h"
#include "net/QMXStockManager.h"
#include "platform/Bundle.h"
#include "platform/Gestures.h"
#include "stock/KLineViewDelegate.h"
#include "stock/QuotationHttpResultDelegate.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Compared strictly on both sides: a change of exactly this rate earns neither badge nor sound.
constexpr float LimitRate = 9.6f;
const QRectF LargeBadge(340, 0, 81, 63); // y: the bottom of the price area, less its height

bool finiteBar(const KLine &bar) { return std::isfinite(bar.realprice) && std::isfinite(bar.yesterday); }

} // namespace

DrawKLine::DrawKLine(QWidget *parent) : KLineViewAndNetData(parent) { initDrawKLine(); }

DrawKLine::DrawKLine(const QRect &frame, QWidget *parent) : KLineViewAndNetData(frame, parent) { initDrawKLine(); }

DrawKLine::~DrawKLine() = default;

void DrawKLine::initDrawKLine()
{
    setIsShowLine(false);
    setIsCanMoveKLineView(false);
    setIsCanShowWhiteLine(false);
    setIsDrawVolumeText(false);
    setMaxForKLineShow(60);
    setIsCalculationRate(false);
    setIsShowDate(false);
    setIsCanPinch(false);
}

// ---- marks --------------------------------------------------------------------------------------

QList<DrawKLine::Mark> DrawKLine::marksFor(const KLineCoordinate &c, int kLineIndex, int count, int klineHeight)
{
    QList<Mark> marks;
    const double x = c.coordinateX;
    const double h = klineHeight;
    // Values are pixel rows growing downward. In an area 200 high, a low at row 190 would put the
    // buy arrow at 188, so it is held at 179; a high at row 10 would put the sell arrow at -11, so
    // it is held at 0.
    if (c.b1s2 == 1)
        marks.append({QStringLiteral("kline_buy_bg"), QRectF(x - 8, std::min(h - 21, double(c.minimum) - 2), 16, 23)});
    else if (c.b1s2 == 2)
        marks.append({QStringLiteral("kline_sell_bg"), QRectF(x - 8, std::max(double(c.maximum) - 21, 0.0), 16, 23)});
    // The index counts from 1, so it equals the count on the last candle alone. The large badge
    // then sits on the bottom edge: with a height of 200 it covers rows 137 to 200.
    const bool last = kLineIndex == count;
    if (c.rate > LimitRate) {
        marks.append({QStringLiteral("kline_limit_bg"), QRectF(x - 9, std::max(double(c.realprice) - 24, 0.0), 18, 24)});
        if (last)
            marks.append({QStringLiteral("kline_limit_max_bg"), LargeBadge.translated(0, h - 63)});
    } else if (c.rate < -LimitRate) {
        marks.append({QStringLiteral("kline_drop_bg"), QRectF(x - 9, std::max(double(c.realprice) - 24, 0.0), 18, 24)});
        if (last)
            marks.append({QStringLiteral("kline_drop_max_bg"), LargeBadge.translated(0, h - 63)});
    }
    return marks;
}

QString DrawKLine::limitSoundFor(const KLineCoordinate &c)
{
    // The same strict limits as in marksFor, so a sound goes with a badge and the two must change
    // together.
    if (c.rate > LimitRate)
        return QStringLiteral("kline_zhangtinglo");
    if (c.rate < -LimitRate)
        return QStringLiteral("kline_dietinglo");
    return QString();
}

// ---- drawing ------------------------------------------------------------------------------------

void DrawKLine::redraw()
{
    ++m_redrawRequests;
    // What the phone did at each drawing it asked for: the newest candle's limit sound and the
    // price of the first shown bar.
    const QList<KLineCoordinate> &candles = coordinateArray();
    if (!candles.isEmpty() && !m_prohibitPlayVoice && !isClearDrawRect()) {
        const QString cue = limitSoundFor(candles.last());
        if (!cue.isEmpty())
            arena::playSound(cue);
    }
    const QList<KLine> &shown = series().resultArray();
    if (!shown.isEmpty()) {
        if (KLineViewDelegate *d = delegate())
            d->klineArenaShowRealprice(shown.first().realprice, shown.first().yesterday);
    }
    KLineViewAndNetData::redraw();
}

void DrawKLine::drawRect(QPainter &painter)
{
    // Set before the base class paints, because drawCandles reads it to tell the last candle.
    m_count = coordinateArray().size();
    KLineViewAndNetData::drawRect(painter);
    if (m_lineArray.isEmpty() || !m_drawPriceLine)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor white(255, 255, 255);
    white.setAlphaF(0.3f);
    painter.setPen(QPen(white, 1));
    painter.setBrush(white);
    QPainterPath path;
    path.moveTo(m_lineArray.first().coordinateX, m_lineArray.first().realprice);
    for (qsizetype i = 1; i < m_lineArray.size(); ++i)
        path.lineTo(m_lineArray.at(i).coordinateX, m_lineArray.at(i).realprice);
    painter.strokePath(path, painter.pen());
    painter.restore();
}

void DrawKLine::drawCandles(const KLineCoordinate &coordinate, QPainter &painter, int kLineIndex)
{
    KLineViewAndNetData::drawCandles(coordinate, painter, kLineIndex);
    // Marks come after the candle so that they lie on top of it. The empty source rectangle tells
    // QPainter to take the whole picture.
    for (const Mark &mark : marksFor(coordinate, kLineIndex, int(m_count), getKLineHeight())) {
        const QSize size = mark.rect.size().toSize();
        painter.drawPixmap(mark.rect, platform::Bundle::image(mark.picture, size), QRectF());
    }
}

// ---- pushed and re-sent bars --------------------------------------------------------------------

bool DrawKLine::appendParsed(const QVariant &object)
{
    if (object.typeId() != QMetaType::QVariantMap || object.toMap().isEmpty())
        return false;
    const KLine bar = m_klineParser.parserAndCalculationRate(object);
    if (!finiteBar(bar))
        return false;
    // Appended at the end whatever its date; order and repeats are left to the callers.
    series().netKLineArray().append(bar);
    return true;
}

void DrawKLine::klineArenaParserJsonForOne(const QVariant &bar)
{
    if (!appendParsed(bar))
        return;
    // The first bar pushed after a re-sent batch may repeat the batch's last date, so one more
    // sweep runs; later pushes skip it.
    if (m_isLostKLine) {
        m_isLostKLine = false;
        removeSameKLineData();
    }
    series().createKLineArrayFromNetKLineArray();
}

void DrawKLine::klineArenaParserJsonForLost(const QVariant &bars)
{
    if (bars.typeId() != QMetaType::QVariantList || bars.toList().isEmpty())
        return;
    m_isLostKLine = true;
    for (const QVariant &item : bars.toList())
        appendParsed(item);
    QList<KLine> &list = series().netKLineArray();
    // Sorting must precede the sweep, which compares neighbours only. Being stable, it keeps bars
    // of one date in arrival order, so the bar loaded earlier survives.
    std::stable_sort(list.begin(), list.end(), [](const KLine &a, const KLine &b) { return a.compareKeysByAsc(b) < 0; });
    removeSameKLineData();
}

void DrawKLine::removeSameKLineData()
{
    QList<KLine> &list = series().netKLineArray();
    if (list.isEmpty())
        return;
    // Dates 5, 5, 7, 5 become 5, 7, 5. A leading bar dated 0 matches this start value and goes
    // too. The lambda holds a reference, so copies of it share one memory.
    qint64 remembered = 0;
    const auto end = std::remove_if(list.begin(), list.end(), [&remembered](const KLine &bar) {
        if (bar.stockdate == remembered)
            return true;
        remembered = bar.stockdate;
        return false;
    });
    list.erase(end, list.end());
}

void DrawKLine::cleanAllData()
{
    m_isLostKLine = false;
    cleanDraw(); // bars, shown bars and positions; then a redraw
}

// ---- the developer preview ----------------------------------------------------------------------

void DrawKLine::cheatForKLineDataWithFdm(const QString &fullcode, const QString &startDate)
{
    // The reply may come after the chart is gone; the guarded pointer is null by then and the
    // reply is dropped.
    QPointer<DrawKLine> self(this);
    QMXStockManager::shareSingleNetWork()->sendKLineDataHTTP(
        fullcode, KLineCycleDay, QStringLiteral("60"), startDate, KLineDAndX_DD, this,
        [self](const QVariant &reply) {
            if (self)
                self->klineDataFinish(reply);
        },
        [](const QMXHttpError &) {}); // the preview is a developer's aid: a failure shows nothing
}

void DrawKLine::klineDataFinish(const QVariant &reply)
{
    const QVariant kline = reply.toMap().value(QStringLiteral("kline"));
    if (kline.typeId() != QMetaType::QString || kline.toString().isEmpty())
        return;
    m_cheatKLineArray.clear();
    // When the parser answers nothing the list stays empty; the calculation below then returns at
    // once and an earlier line stays.
    if (const std::optional<QList<KLine>> parsed = KLineParser::parserKLine(kline.toString())) {
        for (const KLine &bar : *parsed) {
            if (finiteBar(bar))
                m_cheatKLineArray.append(bar);
        }
    }
    std::stable_sort(m_cheatKLineArray.begin(), m_cheatKLineArray.end(),
                     [](const KLine &a, const KLine &b) { return a.compareKeysByAsc(b) < 0; });
    calculationCoordinateForReplaceWithArray(m_cheatKLineArray);
    if (!m_lineArray.isEmpty()) {
        if (QuotationHttpResultDelegate *d = httpDelegate())
            d->quotationShowToast(QStringLiteral("."));
    }
    m_cheatKLineArray.clear();
}

void DrawKLine::calculationCoordinateForReplaceWithArray(const QList<KLine> &bars)
{
    if (bars.isEmpty())
        return;
    m_lineArray.clear();
    // The points follow the bars on display; the loaded bars only decide that a line is made.
    const QList<KLine> &shown = series().resultArray();
    const std::optional<KLineExtremes> extremes = series().getMaxAndMinWithArray(shown);
    if (!extremes)
        return;
    m_klineMaxValue = extremes->klineMaxValue;
    m_klineMinValue = extremes->klineMinValue;
    const int h = getKLineHeight();
    // Price per pixel: a range of 10 to 12 over 200 rows gives 0.01. An area without height gives
    // 0 and avoids the division.
    m_klineSpanY = h > 0 ? (m_klineMaxValue - m_klineMinValue) / float(h) : 0.0f;
    const double step = candlesWidth() + spacing();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        KLineCoordinate point;
        // Centre of each candle: with candles 4 wide and a spacing of 2, x runs 2, 8, 14.
        point.coordinateX = float(candlesWidth() / 2 + double(i) * step);
        point.realprice = CommonUtil::getCharPixelY(m_klineMaxValue, m_klineSpanY, shown.at(i).realprice);
        point.stockdate = shown.at(i).stockdate;
        m_lineArray.append(point);
    }
}

void DrawKLine::setIsCreateLineData(bool enabled)
{
    m_isCreateLineData = enabled;
    if (!enabled) {
        if (m_gesture) {
            m_gesture->removeFromView();
            delete m_gesture;
            m_gesture = nullptr;
        }
        return;
    }
    // Enabling twice keeps the one recognizer, so a press is not reported twice.
    if (m_gesture)
        return;
    m_gesture = new ui::LongPressGestureRecognizer(this);
    // Any state but these two, such as the end of the press, hides the line again.
    m_gesture->setTarget([this](ui::GestureRecognizer &r) {
        longGesture(r.state() == ui::GestureRecognizer::State::Began
                    || r.state() == ui::GestureRecognizer::State::Changed);
    });
    m_gesture->addTo(this);
}

void DrawKLine::longGesture(bool pressing)
{
    m_drawPriceLine = pressing;
    KLineViewAndNetData::redraw(); // the line alone: not a redraw of the play
}
