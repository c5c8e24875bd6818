/*
 * Turns index quote replies into a day chart with its average line. drawIndexChar resets the chart
 * for a code; the full reply then sets the value band and sends two history requests, each falling
 * back from socket to HTTP and each filling the shared m_shareTimeDic. m_minb and m_mab record
 * which history has arrived; success is reported when both are set, a failure as soon as one
 * request fails. Tick replies widen the band and add one live point, but only once both histories
 * are in. drawIndexChar has to come first, since the handlers do nothing without a code.
 */
#include "stock/IndexShareTimeView.h"

#include "net/QMXBaseSocket.h"
#include "net/QMXHttpError.h"
#include "net/QMXStockManager.h"

#include <QPainter>

#include <limits>

namespace {

// Gives an empty map both for a missing key and for a value that is not an object, so callers need
// just one isEmpty() test.
QVariantMap indexRecordUnder(const QVariantMap &reply, const QString &key)
{
    const QVariant value = reply.value(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

} // namespace

IndexShareTimeView::IndexShareTimeView(QWidget *parent) : BaseShareTimeView(parent) { init(); }

IndexShareTimeView::IndexShareTimeView(const QRect &frame, QWidget *parent) : BaseShareTimeView(frame, parent)
{
    init();
}

IndexShareTimeView::~IndexShareTimeView()
{
    // Requests still waiting on the socket name this view as their receiver, so they are withdrawn
    // before it goes.
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->cancelRequests(this);
}

void IndexShareTimeView::init() { setObjectName(QStringLiteral("indexShareTimeView")); }

QString IndexShareTimeView::averageCodeFor(const QString &fullcode)
{
    if (fullcode == QLatin1String("sh000001"))
        return QStringLiteral("sh01");
    if (fullcode == QLatin1String("sz399001"))
        return QStringLiteral("sz01");
    if (fullcode == QLatin1String("sz399005"))
        return QStringLiteral("sz05");
    if (fullcode == QLatin1String("sz399006"))
        return QStringLiteral("sz06");
    // Both quote handlers test for this empty code and return at once, so such an index sends no
    // history requests from them.
    return QString();
}

void IndexShareTimeView::drawIndexChar(const QString &fullcode)
{
    setFullcode(fullcode);
    // The reply may carry the quote under the plain code or under this "s_" form, for example
    // "s_sh000001".
    m_sFullcode = QStringLiteral("s_") + fullcode;
    clearPoints();
    // Both flags fall together with the points. Left set, they would let a tick add a live minute
    // to a chart that has no history yet.
    m_minb = false;
    m_mab = false;
    m_maxValue = 0;
    m_yesValue = 0;
    // Starts at the largest float, and the maximum at 0, so that the first real quote lies outside
    // the band and replaces both ends.
    m_minValue = double(std::numeric_limits<float>::max());
    // An index without an average line of its own must not go on with another index's.
    m_macode = averageCodeFor(fullcode);
    redraw();
}

void IndexShareTimeView::parsertFullcodesAndMaResultFinish(const QVariant &replyValue)
{
    if (replyValue.typeId() != QMetaType::QVariantMap || fullcode().isEmpty() || m_macode.isEmpty())
        return;
    const QVariantMap reply = replyValue.toMap();
    // The plain code comes second on purpose of order: when both records are present, its values
    // overwrite those of the "s_" record. When neither is present the band stays as it was.
    for (const QString &key : {m_sFullcode, fullcode()}) {
        const QVariantMap record = indexRecordUnder(reply, key);
        if (record.isEmpty())
            continue;
        const StockRateAndAmt quote = m_stockRateAndAmtParser.parser(record);
        m_yesValue = quote.zrsp;
        m_maxValue = quote.zgcj;
        m_minValue = quote.zdcj;
    }
    const QVariantMap average = indexRecordUnder(reply, m_macode);
    if (!average.isEmpty()) {
        const MaResult ma = m_maResultParser.parser(average);
        // Widens the band so the average line fits too. A quote range of 3010 to 3050 with an
        // average range of 3020 to 3060 gives 3010 to 3060.
        m_maxValue = std::max(m_maxValue, double(ma.max));
        m_minValue = std::min(m_minValue, double(ma.min));
    }
    // Runs after both records have had their say, because it works from the finished band values.
    baseCalculateMaxValue();
    getMinDateHisAndMaDateHis();
}

void IndexShareTimeView::getMinDateHisAndMaDateHis()
{
    if (fullcode().isEmpty())
        return;
    // Cleared before sending: success needs both flags, so one left over from an earlier load
    // would let a single new history count as a complete load.
    m_minb = false;
    m_mab = false;
    QMXBaseSocket *socket = stockquote::socket();
    if (!socket) {
        // Without a socket the failure handlers are called directly. They ignore their argument
        // and go straight to HTTP, so both paths share one fallback.
        socketGetMinDateHisFail(QMXBaseSocket::failureAnswer());
        socketGetMaResultFail(QMXBaseSocket::failureAnswer());
        return;
    }
    QMXStockManager *builder = QMXStockManager::shareSingleNetWork();
    // The two requests are independent and may be answered in either order; bothLoaded() sorts
    // that out.
    socket->sendMSG(builder->sendDefaultStockMinDataHisSK(fullcode()), this, &IndexShareTimeView::getMinDateHisFinish,
                    &IndexShareTimeView::socketGetMinDateHisFail);
    socket->sendMSG(builder->sendDefaultMaResultHisSK(fullcode()), this, &IndexShareTimeView::getMaDateHisFinish,
                    &IndexShareTimeView::socketGetMaResultFail);
}

QString IndexShareTimeView::historyText(const QVariant &replyValue) const
{
    const QVariantMap reply = replyValue.toMap();
    // A text under the index's own code wins, even an empty one, which the callers then treat as a
    // failed load.
    const QVariant own = reply.value(fullcode());
    if (own.typeId() == QMetaType::QString)
        return own.toString();
    for (auto it = reply.cbegin(); it != reply.cend(); ++it) {
        // The run flag may be a text as well and must not be taken for a history. The remaining
        // entries are tried in key order, as QMap iterates.
        if (it.value().typeId() == QMetaType::QString && it.key() != QLatin1String("isRun"))
            return it.value().toString();
    }
    return QString();
}

void IndexShareTimeView::getMinDateHisFinish(const QVariant &reply)
{
    const QString text = historyText(reply);
    // An empty history counts as a failure and leaves m_minb false, so ticks add no live points
    // until a later load succeeds. What the other history brought is still drawn.
    if (text.isEmpty()) {
        redraw();
        reportLoaded(true);
        return;
    }
    // Merged into the points, so an average history that came first stays.
    ParserShareTimeUtil::parserMinuteDataHisForIndex(text, m_shareTimeDic);
    createShareTimeDic(m_shareTimeDic);
    // Set once the points are in place, since the flag is what allows drawing and live minutes.
    m_minb = true;
    bothLoaded();
}

void IndexShareTimeView::getMaDateHisFinish(const QVariant &reply)
{
    const QString text = historyText(reply);
    if (text.isEmpty()) {
        redraw();
        reportLoaded(true);
        return;
    }
    ParserShareTimeUtil::parserMaResultHisForIndex(text, m_shareTimeDic);
    createShareTimeDic(m_shareTimeDic);
    // The counterpart of m_minb; whichever of the two is set last makes bothLoaded() report
    // success.
    m_mab = true;
    bothLoaded();
}

void IndexShareTimeView::bothLoaded()
{
    if (m_minb && m_mab)
        reportLoaded(false);
}

void IndexShareTimeView::reportLoaded(bool failed)
{
    // The holder may have been destroyed while the requests ran; then the report is dropped.
    if (IndexShareTimeViewDelegate *d = m_delegate.get())
        d->reqReCallFromShareTimeFinish(failed);
}

void IndexShareTimeView::socketGetMinDateHisFail(const QVariant &)
{
    // The HTTP reply goes to the same finish handler as the socket's, so parsing exists once. The
    // QPointer shows whether a request was made at all.
    const QPointer<QMXHttpRequest> sent = QMXStockManager::shareSingleNetWork()->sendDefaultStockMinDataHisHTTP(
        fullcode(), this, &IndexShareTimeView::getMinDateHisFinish, &IndexShareTimeView::getFullcodesAndMaResultFail);
    // No request means no callback will come, so the failure is reported from here; otherwise the
    // load would never end for the holder.
    if (!sent)
        getFullcodesAndMaResultFail(QMXHttpError());
}

void IndexShareTimeView::socketGetMaResultFail(const QVariant &)
{
    const QPointer<QMXHttpRequest> sent = QMXStockManager::shareSingleNetWork()->sendDefaultMaResultHisHTTP(
        fullcode(), this, &IndexShareTimeView::getMaDateHisFinish, &IndexShareTimeView::getFullcodesAndMaResultFail);
    if (!sent)
        getFullcodesAndMaResultFail(QMXHttpError());
}

void IndexShareTimeView::getFullcodesAndMaResultFail(const QMXHttpError &)
{
    redraw();
    reportLoaded(true);
}

void IndexShareTimeView::parserFullcodesAndMaResultForRefreshFinishOnTimer(const QVariant &replyValue)
{
    if (replyValue.typeId() != QMetaType::QVariantMap || fullcode().isEmpty() || m_macode.isEmpty())
        return;
    const QVariantMap reply = replyValue.toMap();
    ShareTimeData point;
    const QVariantMap record = indexRecordUnder(reply, fullcode());
    if (!record.isEmpty()) {
        const StockRateAndAmt quote = m_stockRateAndAmtParser.parser(record);
        point.fullcode = quote.fdm;
        m_yesValue = quote.zrsp;
        // The band is touched only when the day's high or low leaves it. With 3010 to 3050 and a
        // new high of 3055, it becomes 3010 to 3055. Both ends are taken from the quote, which can
        // pull in an end the average line had pushed out; the average record below pushes it out
        // again.
        if (m_maxValue < quote.zgcj || m_minValue > quote.zdcj) {
            m_maxValue = quote.zgcj;
            m_minValue = quote.zdcj;
            calculateMaxValue();
        }
        if (m_minb) {
            point.miData = quote.zjcj;
            // Turnover is kept in units of ten thousand and the cast drops the fraction: 123456789
            // becomes 12345.
            point.volData = qint64(quote.cjje / 10000);
        }
    }
    const QVariantMap average = indexRecordUnder(reply, m_macode);
    if (!average.isEmpty()) {
        const MaResult ma = m_maResultParser.parser(average);
        m_maxValue = std::max(m_maxValue, double(ma.max));
        m_minValue = std::min(m_minValue, double(ma.min));
        if (m_mab) {
            // The point's minute comes from the average record, not from the quote.
            point.time = ParserShareTimeUtil::getTimeStringToHHMM(ma.time);
            point.maData = ma.result;
        }
    }
    // A live point is added only on top of both histories; before that the reply has just updated
    // the band values.
    if (m_minb && m_mab)
        addOneDataInShareTimeDic(point);
}

void IndexShareTimeView::drawRect(QPainter &painter)
{
    // One history is enough to draw something. With none, only the background is painted, so a
    // newly chosen index shows an empty grid.
    if (m_minb || m_mab)
        BaseShareTimeView::drawRect(painter);
    else
        drawBackground(painter);
}
