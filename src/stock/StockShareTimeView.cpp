/*
 * Turns quote replies into the price band and minute points of an intraday chart. The full reply
 * sets the band, then the running flag, and is then read again for its minute history; the
 * landscape reply sets the same two and asks the socket for the history. Either history ends in
 * getMinDateHisFinish or getMinDateHisFail, which tell the delegate. m_minb gates both the curve
 * and the live minutes, so a refresh adds no point before a history is there.
 */
#include "stock/StockShareTimeView.h"

#include "core/QMXBaseParserJson.h"
#include "core/RootController.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXStockManager.h"

#include <QPainter>

#include <limits>

namespace {

QVariantMap recordUnder(const QVariantMap &reply, const QString &key)
{
    // A missing key and a value that is no map both give an empty map, which the callers take as
    // "no record".
    const QVariant value = reply.value(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

} // namespace

StockShareTimeView::StockShareTimeView(QWidget *parent) : BaseShareTimeView(parent) { init(); }

StockShareTimeView::StockShareTimeView(const QRect &frame, QWidget *parent) : BaseShareTimeView(frame, parent)
{
    init();
}

StockShareTimeView::~StockShareTimeView()
{
    // Answers are delivered to members of this view, so its pending requests are withdrawn before
    // it goes.
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->cancelRequests(this);
}

void StockShareTimeView::init() { setObjectName(QStringLiteral("stockShareTimeView")); }

void StockShareTimeView::drawStockChar(const QString &fullcode)
{
    // The same stock again keeps its day until the new history replaces it.
    if (fullcode != this->fullcode()) {
        clearPoints();
        m_minb = false;
        m_maxValue = 0;
        m_yesValue = 0;
        // The empty band is inverted (maximum 0, minimum the largest float), so the first refresh
        // with a high of 10.5 and a low of 10.1 passes the band test and replaces both ends.
        m_minValue = double(std::numeric_limits<float>::max());
    }
    setFullcode(fullcode);
    m_sFullcode = QStringLiteral("s_") + fullcode;
    redraw();
}

bool StockShareTimeView::readBandValues(const QVariantMap &reply)
{
    const QVariantMap record = recordUnder(reply, fullcode());
    if (record.isEmpty())
        return false;
    const StockRateAndAmt quote = m_stockRateAndAmtParser.parser(record);
    m_yesValue = quote.zrsp;
    m_maxValue = quote.zgcj;
    m_minValue = quote.zdcj;
    return true;
}

void StockShareTimeView::takeRunningFlag(const QVariantMap &reply)
{
    if (RootController *root = stockquote::root())
        root->setIsRun(QMXBaseParserJson::boolParser(reply, QStringLiteral("isRun")));
}

void StockShareTimeView::reportLoaded(bool failed)
{
    if (StockShareTimeViewDelegate *d = m_delegate.get())
        d->reqReCallFromShareTimeFinish(failed);
}

void StockShareTimeView::parsertFullcodesFinish(const QVariant &replyValue)
{
    if (replyValue.typeId() != QMetaType::QVariantMap || fullcode().isEmpty()) {
        reportLoaded(true);
        return;
    }
    const QVariantMap reply = replyValue.toMap();
    // The result is not needed here: without a record the earlier band stays and the history is
    // still read.
    readBandValues(reply);
    baseCalculateMaxValue();
    takeRunningFlag(reply);
    getMinDateHisFinish(replyValue);
}

void StockShareTimeView::parsertFullcodesFinishWithnoLine(const QVariant &replyValue)
{
    if (replyValue.typeId() != QMetaType::QVariantMap || fullcode().isEmpty())
        return;
    const QVariantMap reply = replyValue.toMap();
    readBandValues(reply);
    calculateMaxValue();
    takeRunningFlag(reply);
    getMinuteDataHis();
}

void StockShareTimeView::getMinuteDataHis()
{
    if (fullcode().isEmpty())
        return;
    // While the request is out the flag is down, so only the background is drawn and live minutes
    // are not added. The old value is kept for the case where no request can be sent.
    const bool wasLoaded = m_minb;
    m_minb = false;
    QMXBaseSocket *socket = stockquote::socket();
    if (!socket) {
        // No quote socket, and this request has no HTTP form of its own.
        m_minb = wasLoaded;
        getMinDateHisFail(QMXBaseSocket::failureAnswer());
        return;
    }
    const QString body = QMXStockManager::shareSingleNetWork()->sendDefaultStockMinDataHisSK(fullcode());
    socket->sendMSG(body, this, &StockShareTimeView::getMinDateHisFinish, &StockShareTimeView::getMinDateHisFail);
}

void StockShareTimeView::getMinDateHisFinish(const QVariant &replyValue)
{
    // A reply that is no map turns into an empty one here and ends as a failed load below.
    const QVariant text = replyValue.toMap().value(QStringLiteral("min_") + fullcode());
    bool loaded = false;
    if (text.typeId() == QMetaType::QString) {
        const QString minutes = text.toString();
        ShareTimeDic points = ParserShareTimeUtil::parserMinuteDataHisAndMaAndVol(minutes);
        // An empty text is a day without trades yet; text that yields nothing is not a history.
        if (minutes.trimmed().isEmpty() || !points.isEmpty()) {
            createShareTimeDic(points);
            m_minb = true;
            loaded = true;
        }
    }
    if (!loaded) {
        // The chart keeps what it had (a stock shown before stays drawn).
        m_minb = !shareTimeArray().isEmpty();
        redraw();
    }
    reportLoaded(!loaded);
}

void StockShareTimeView::getMinDateHisFail(const QVariant &)
{
    // The flag was lowered when the request went out; points still held raise it again, so the old
    // curve returns.
    m_minb = m_minb || !shareTimeArray().isEmpty();
    redraw();
    reportLoaded(true);
}

void StockShareTimeView::parserFullcodesForRefreshFinishOnTimer(const QVariant &replyValue)
{
    if (replyValue.typeId() != QMetaType::QVariantMap || fullcode().isEmpty())
        return;
    const QVariantMap record = recordUnder(replyValue.toMap(), fullcode());
    if (record.isEmpty())
        return;
    const StockRateAndAmt quote = m_stockRateAndAmtParser.parser(record);
    m_yesValue = quote.zrsp;
    // One passed end is enough to take both: with a band of 10.0 to 10.5, a high of 10.6 sets both
    // ends from the quote and recalculates the scale.
    if (m_maxValue < quote.zgcj || m_minValue > quote.zdcj) {
        m_maxValue = quote.zgcj;
        m_minValue = quote.zdcj;
        calculateMaxValue();
    }
    if (!m_minb)
        return;
    ShareTimeData point;
    point.fullcode = quote.fdm;
    point.miData = quote.zjcj;
    point.volData = quote.cjsl / 100;
    // The average is cjje over cjsl: 1,000,000 over 50,000 gives 20. A cjsl of 0 gives 0 instead
    // of a division by zero.
    point.maData = quote.cjsl != 0 ? quote.cjje / double(quote.cjsl) : 0;
    point.time = ParserShareTimeUtil::getTimeStringToHHMM(quote.time);
    addOneDataInShareTimeDic(point);
}

void StockShareTimeView::drawRect(QPainter &painter)
{
    if (m_minb)
        BaseShareTimeView::drawRect(painter);
    else
        drawBackground(painter);
}
