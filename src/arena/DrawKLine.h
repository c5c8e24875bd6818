#pragma once

#include "market/KLineCoordinate.h"
#include "market/KLineParser.h"
#include "stock/KLineViewAndNetData.h"

#include <QList>
#include <QRectF>
#include <QVariant>

namespace ui {
class LongPressGestureRecognizer;
}

// The candlestick chart of the arena's game rooms: always 60 candles, no panning, no crosshair,
// no dates, and over the candles the marks of the play: the player's buy and sell arrows and the
// badges of limit-up and limit-down days (a change above 9.6 % or below -9.6 %). When the newest
// candle carries a badge, a large badge shows in the corner and its sound plays.
//
// Drawing on the phone happened when the chart asked for it; here a paint also comes from window
// exposes and resizes. So what belongs to the chart's own redraws (the limit sound, the price report
// to the delegate) happens once per redraw the chart asks for (new bars, a new range, a trade), and
// never on an expose; the picture itself is the same whatever caused the paint.
//
// Bars arrive in one load (the friends' room), pushed one by one or re-sent in a batch (the public
// room); a bar whose close or previous close is not a finite number is dropped when it is parsed.
class DrawKLine : public KLineViewAndNetData {
    Q_OBJECT
public:
    explicit DrawKLine(QWidget *parent = nullptr);
    explicit DrawKLine(const QRect &frame, QWidget *parent = nullptr);
    ~DrawKLine() override;

    // One mark over a candle: the picture's bundle name and where it goes.
    struct Mark {
        QString picture;
        QRectF rect;
        bool operator==(const Mark &) const = default;
    };
    // The marks of one candle (1-based index) in a chart whose price area is `klineHeight` high and
    // shows `count` candles: arrow, badge, and on the last candle the large badge.
    static QList<Mark> marksFor(const KLineCoordinate &candle, int kLineIndex, int count, int klineHeight);
    // The sound of the newest candle's badge, or empty.
    static QString limitSoundFor(const KLineCoordinate &candle);

    // ---- bars from the game socket ----
    // One pushed bar object (anything else, or an empty object, is ignored).
    void klineArenaParserJsonForOne(const QVariant &bar);
    // Re-sent bars: merged, sorted by date and swept of repeated dates. Elements that are not
    // objects are ignored.
    void klineArenaParserJsonForLost(const QVariant &bars);
    // Drops every bar whose date repeats the one before it (on sorted bars: the first of a date stays).
    void removeSameKLineData();
    bool isLostKLine() const { return m_isLostKLine; }
    // Empties bars, shown bars and positions and redraws.
    void cleanAllData();

    // ---- sounds ----
    bool prohibitPlayVoice() const { return m_prohibitPlayVoice; }
    void setProhibitPlayVoice(bool off) { m_prohibitPlayVoice = off; }

    // ---- the developer preview ----
    // Loads 60 daily bars of the code from the date on ("dd") and lays a price line over the
    // shown candles; the line shows while a long press lasts (setIsCreateLineData).
    void cheatForKLineDataWithFdm(const QString &fullcode, const QString &startDate);
    void klineDataFinish(const QVariant &reply);
    void calculationCoordinateForReplaceWithArray(const QList<KLine> &bars);
    void setIsCreateLineData(bool enabled);
    bool isCreateLineData() const { return m_isCreateLineData; }
    void longGesture(bool pressing);
    const QList<KLineCoordinate> &lineArray() const { return m_lineArray; }
    bool drawPriceLine() const { return m_drawPriceLine; }
    float klineMaxValue() const { return m_klineMaxValue; }
    float klineMinValue() const { return m_klineMinValue; }
    float klineSpanY() const { return m_klineSpanY; }

    // The chart has no progress display of its own to hide.
    void dismissProgress() override {}

    // Redraws asked for since the chart was made (each one reports the price and may sound).
    int redrawRequests() const { return m_redrawRequests; }

protected:
    void drawRect(QPainter &painter) override;
    void drawCandles(const KLineCoordinate &coordinate, QPainter &painter, int kLineIndex) override;
    void redraw() override;

private:
    void initDrawKLine();
    bool appendParsed(const QVariant &object);

    KLineParser m_klineParser;
    bool m_prohibitPlayVoice = false;
    bool m_isLostKLine = false;
    QList<KLine> m_cheatKLineArray;
    QList<KLineCoordinate> m_lineArray;
    bool m_drawPriceLine = false;
    ui::LongPressGestureRecognizer *m_gesture = nullptr;
    bool m_isCreateLineData = false;
    qsizetype m_count = 0;
    float m_klineMaxValue = 0, m_klineMinValue = 0, m_klineSpanY = 0;
    int m_redrawRequests = 0;
};
