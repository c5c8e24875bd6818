/*
 * Does the arithmetic of one play and writes its marks into the bars. The value count is
 * one-based, so the bar in play is at index count - 1. A step raises count and values the new bar;
 * a buy or sell looks up its bar through tradeBar and then opens or closes. Both ways end in
 * valuation, which measures the move since the last trade and so depends on preScore holding the
 * score at that trade.
 */
#include "arena/KlineArenaPlay.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// Lots are whole: the truncation toward zero, kept inside the range of the count.
int truncatedLots(float lots)
{
    // Converting a NaN or an infinity to int is undefined in C++, so both become no lots.
    if (!std::isfinite(lots))
        return 0;
    // The largest int rounds up to 2147483648 as a float, so "greater or equal" catches each value
    // that would not fit.
    if (lots >= float(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (lots <= float(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(lots);
}

} // namespace

void KlineArenaPlay::reset()
{
    count = 0;
    type = 0;
    volume = 0;
    overage = Capital;
    talAmount = 0.0f;
    preScore = 0.0f;
    score = 0.0f;
    m_face = 0;
}

void KlineArenaPlay::sound(const QString &name)
{
    if (!m_prohibitPlayVoice)
        host().playSound(name);
}

KLine *KlineArenaPlay::tradeBar()
{
    QList<KLine> &list = bars();
    if (count < 1)
        return nullptr;
    if (m_options.tradeOnLastReceived)
        return list.isEmpty() ? nullptr : &list.last();
    // After a short reply count can run past the list; the trade is then dropped.
    if (count > list.size())
        return nullptr;
    return &list[count - 1];
}

// Example: 110 lots sold short at 10 with preScore 10 and no cash left. At 9 talAmount is 99000,
// gain is -1, and moved is (-1 - 10) * -1 = 11, so the score is 21. With type 0 the score stays at
// preScore.
void KlineArenaPlay::valuation(const KLine &bar)
{
    // Single precision, step by step, in this order: the other players' phones compute the same
    // way, and a replayed record must agree with them to the cent.
    const float close = bar.realprice;
    float lotsValue = float(volume) * close;
    lotsValue = lotsValue * 100.0f;
    talAmount = lotsValue + overage;
    const float gain = (talAmount - Capital) / 1000.0f;
    const float moved = (gain - preScore) * float(type);
    score = preScore + moved;
}

void KlineArenaPlay::closePosition(KLine &bar, int mark)
{
    // Has to run while type and volume still describe the position.
    valuation(bar);
    preScore = score;
    host().scoreChanged(score);
    bar.b1s2 = mark;
    bar.score = double(score);
    // The cash is worked out again from the score, because talAmount moves the wrong way for a
    // short: a score of 21 gives 121000.
    if (m_options.closeCashInSinglePrecision)
        overage = (score / 100.0f + 1.0f) * Capital;
    else
        overage = float((double(score) / 100.0 + 1.0) * 100000.0);
    volume = 0;
    type = 0;
    bar.type = 0;
    host().tradeButtonsChanged(0);
    sound(QStringLiteral("kline_pingcang"));
}

void KlineArenaPlay::openPosition(KLine &bar, int newType, int mark, const QString &cue)
{
    sound(cue);
    type = newType;
    bar.type = newType;
    // With no lots the valuation keeps the score where it was.
    valuation(bar);
    preScore = score;
    bar.score = double(score);
    host().scoreChanged(score);
    bar.b1s2 = mark;
    const float close = bar.realprice;
    // A zero price cannot be divided by; the position then holds no lots. Otherwise 100000 at a
    // close of 7 buys 142 whole lots, worth 99400, and 600 stays as cash.
    if (close != 0.0f) {
        const float perPrice = talAmount / close;
        volume = truncatedLots(float(volume) + perPrice / 100.0f);
        float held = float(volume) * close;
        held = held * 100.0f;
        overage = talAmount - held;
    }
    host().tradeButtonsChanged(newType);
}

void KlineArenaPlay::buyAction()
{
    KLine *bar = tradeBar();
    if (!bar)
        return;
    // Taken before the trade, which changes type. A buy against a short only closes it, so turning
    // to long takes a second buy.
    const bool trades = type != 1;
    if (type == -1)
        closePosition(*bar, 1);
    else if (type == 0)
        openPosition(*bar, 1, 1, QStringLiteral("kline_quanbuy"));
    host().positionChanged(type);
    if (trades)
        host().chartRedraw(count); // the trade's arrow
}

void KlineArenaPlay::sellAction()
{
    KLine *bar = tradeBar();
    if (!bar)
        return;
    const bool trades = type != -1;
    if (type == 1)
        closePosition(*bar, 2);
    else if (type == 0)
        openPosition(*bar, -1, 2, QStringLiteral("kline_quansell"));
    host().positionChanged(type);
    if (trades)
        host().chartRedraw(count); // the trade's arrow
}

void KlineArenaPlay::resetRefresh()
{
    const int before = count;
    ++count;
    if (before >= BarsPerGame) {
        host().gameOver();
    } else {
        // The last bar closes an open position by the opposite trade; count is already 60, so the
        // trade lands on that bar.
        if (volume != 0 && count == BarsPerGame) {
            if (type == -1)
                buyAction();
            else if (type == 1)
                sellAction();
            // Cleared here as well for the case that the trade found no bar.
            type = 0;
        }
        QList<KLine> &list = bars();
        // Fewer bars than steps (a short reply) reveal nothing more rather than read past the end.
        if (count <= list.size()) {
            KLine &bar = list[count - 1];
            // After the forced close type is 0, so this valuation keeps the score of the close.
            valuation(bar);
            host().scoreChanged(score);
            bar.score = double(score);
            bar.type = type;
            if (m_face != 0) {
                bar.face = m_face;
                m_face = 0;
            }
            host().playersPanel(count);
            host().chartRedraw(count);
        }
    }
    // A face just written to its bar is no longer pending, so its bubble goes with this step.
    if (m_face == 0)
        host().hideFaceBubble();
}

QString KlineArenaPlay::createGameResultString() const
{
    QJsonObject record;
    for (const KLine &bar : bars()) {
        QJsonObject mark;
        mark.insert(QStringLiteral("b1s2"), bar.b1s2);
        mark.insert(QStringLiteral("type"), bar.type);
        mark.insert(QStringLiteral("score"), QString::asprintf("%.2f", bar.score));
        if (m_options.recordFaces)
            mark.insert(QStringLiteral("face"), bar.face);
        // Keyed by the bar's date, such as "20150105", which is how the replay looks a bar up. Two
        // bars of one date would leave a single entry, the later one.
        record.insert(QString::asprintf("%d", int(bar.stockdate)), mark);
    }
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}
