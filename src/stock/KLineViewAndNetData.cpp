/*
 * Loads a stock's bars into the chart and tells a delegate how the load went. A request goes out
 * on the socket when there is one and over HTTP otherwise, or when the socket fails; both ways end
 * in the same reply handler, which merges the bars, runs the series' steps in order and refills
 * the window. A pull for older bars shares this path and differs by two pieces of state set before
 * sending: the count of pulls and the flag that keeps the held bars. A second, HTTP-only path
 * replaces the bars with ones that bring their own previous close.
 */
#include "stock/KLineViewAndNetData.h"

#include "market/KLineParser.h"
#include "net/NetWorkManage.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXHttpError.h"
#include "net/QMXStockManager.h"
#include "stock/QuotationHttpResultDelegate.h"
#include "stock/StockQuoteContext.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// A code that names a stock: letters and digits only (the reply's code also names files).
bool plainCode(const QString &code)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    return pattern.match(code).hasMatch();
}

// A number below 1 becomes empty text for the socket form and "0" for the HTTP form.
QString numText(qint64 number, bool socket)
{
    if (number < 1)
        return socket ? QString() : QStringLiteral("0");
    return QString::number(number);
}

} // namespace

KLineViewAndNetData::KLineViewAndNetData(QWidget *parent) : NewKLineView(parent) {}

KLineViewAndNetData::KLineViewAndNetData(const QRect &frame, QWidget *parent) : NewKLineView(frame, parent) {}

KLineViewAndNetData::~KLineViewAndNetData()
{
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->cancelRequests(this);
}

// The source goes to stockquote and is not kept per chart; sending and the destructor ask
// stockquote::socket() anew each time.
void KLineViewAndNetData::setSocketSource(SocketSource source) { stockquote::setSocketSource(std::move(source)); }

QuotationHttpResultDelegate *KLineViewAndNetData::httpDelegate() const
{
    // Tells a destroyed delegate from one that never was a QObject: the first leaves the flag set
    // and the QPointer null, so nothing is called. A delegate that is no QObject cannot be
    // tracked, so its owner must reset it before it dies.
    if (m_httpDelegateIsObject && !m_httpDelegateObject)
        return nullptr;
    return m_httpDelegate;
}

void KLineViewAndNetData::setHttpDelegate(QuotationHttpResultDelegate *delegate)
{
    m_httpDelegate = delegate;
    m_httpDelegateObject = dynamic_cast<QObject *>(delegate);
    m_httpDelegateIsObject = !m_httpDelegateObject.isNull();
}

void KLineViewAndNetData::reportStart()
{
    if (QuotationHttpResultDelegate *d = httpDelegate())
        d->quotationHttpStart(QuotationHttpResultDelegate::ReporterKLine);
}

void KLineViewAndNetData::reportFinishOrEmpty()
{
    QuotationHttpResultDelegate *d = httpDelegate();
    if (!d)
        return;
    // Judged by the bars held, not by what the reply brought: a pull that finds nothing older
    // still reports a finish.
    if (!series().netKLineArray().isEmpty())
        d->quotationHttpFinish(QuotationHttpResultDelegate::ReporterKLine);
    else
        d->quotationHttpFaild(QuotationHttpResultDelegate::ReporterKLine, QString());
}

void KLineViewAndNetData::reportFailure(const QString &error)
{
    if (QuotationHttpResultDelegate *d = httpDelegate())
        d->quotationHttpFaild(QuotationHttpResultDelegate::ReporterKLine, error);
}

// ---- requests -----------------------------------------------------------------------------------

void KLineViewAndNetData::klineDataForHttp(const QString &fullcode, qint64 cycle, const QString &date,
                                           qint64 klineNumber, const QString &dAndx)
{
    klineDataForHttp(fullcode, cycle, date, klineNumber, dAndx, !m_notClearDrawForHttp);
}

void KLineViewAndNetData::klineDataForHttp(const QString &fullcode, qint64 cycle, const QString &date,
                                           qint64 klineNumber, const QString &dAndx, bool isClearDraw)
{
    reportStart();
    if (isClearDraw)
        cleanDraw();
    // Kept for leftPullAddMoreData(), which asks again with the same stock, cycle and number but
    // another date.
    m_fullcode = fullcode;
    m_klineCycle = cycle;
    m_date = date;
    m_klineNumber = klineNumber;
    m_dAndx = dAndx;
    m_rightPullTimes = 0;
    m_isSaveKLineData = false;
    setCycle(int(cycle));
    sendOnSocket({fullcode, cycle, date, klineNumber, dAndx});
}

void KLineViewAndNetData::leftPullAddMoreData(qint64 date)
{
    // Dates are yyyyMMdd numbers; 0 or anything up to 19900000 returns before a start is reported
    // or the pull counted.
    if (date <= 19900000)
        return;
    reportStart();
    // Counted before sending, because the reply handler multiplies the reachable bars by this
    // count plus one; failed() takes it back.
    ++m_rightPullTimes;
    m_isSaveKLineData = true;
    sendOnSocket({m_fullcode, m_klineCycle, QString::number(date), m_klineNumber, KLineDAndX_X});
}

void KLineViewAndNetData::sendOnSocket(const Request &request)
{
    // Remembered before sending so that a socket failure can repeat exactly this request.
    m_sent = request;
    const QString body = QMXStockManager::shareSingleNetWork()->sendKLineDataSK(
        request.fullcode, request.cycle, numText(request.number, true), request.date, request.dAndx);
    if (body.isEmpty()) {
        // No operation for this cycle: nothing can answer.
        reportFailure(QString());
        failed();
        return;
    }
    QMXBaseSocket *socket = stockquote::socket();
    if (!socket) {
        sendOverHttp(request);
        return;
    }
    // The callbacks may run after the widget is gone; the QPointer is then null and the reply is
    // dropped.
    QPointer<KLineViewAndNetData> self(this);
    socket->sendMSG(
        body, this,
        [self](const QVariant &reply) {
            if (self)
                self->klineHttpFinish(reply);
        },
        [self](const QVariant &failure) {
            if (self)
                self->klineSocketFalid(failure);
        });
}

void KLineViewAndNetData::sendOverHttp(const Request &request)
{
    QPointer<KLineViewAndNetData> self(this);
    const QPointer<QMXHttpRequest> sent = QMXStockManager::shareSingleNetWork()->sendKLineDataHTTP(
        request.fullcode, request.cycle, numText(request.number, false), request.date, request.dAndx, this,
        [self](const QVariant &reply) {
            if (self)
                self->klineHttpFinish(reply);
        },
        [self](const QMXHttpError &error) {
            if (self)
                self->klineHttpFalid(error);
        });
    // Without a request object no callback is expected, so the failure is reported and the pull
    // undone here.
    if (!sent) {
        reportFailure(QString());
        failed();
    }
}

// The delegate is not told of the socket's failure, only of how the HTTP attempt ends. The request
// comes from m_sent because m_date still holds the first load's date during a pull.
void KLineViewAndNetData::klineSocketFalid(const QVariant &)
{
    // The same request again over HTTP: for a pull that is the older bars, not the newest.
    sendOverHttp(m_sent);
}

void KLineViewAndNetData::failed()
{
    // A failed first load has a count of 0 and must not go below it: -1 would make the reachable
    // bars 250 * 0 = 0.
    if (m_rightPullTimes > 0)
        --m_rightPullTimes;
    m_isSaveKLineData = false;
    hideLeftPull();
}

void KLineViewAndNetData::klineHttpFalid(const QMXHttpError &error)
{
    reportFailure(error.message.isEmpty() ? QMXHttpError::kindName(error.kind) : error.message);
    failed();
}

void KLineViewAndNetData::oldKLineDataForHttp(const QString &fullcode, qint64 cycle, const QString &date,
                                              qint64 klineNumber)
{
    // This load replaces all bars, so earlier pulls no longer count.
    m_rightPullTimes = 0;
    reportStart();
    QPointer<KLineViewAndNetData> self(this);
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getKLineData(
        this, fullcode, cycle, numText(klineNumber, true), date, QStringLiteral("b"),
        [self](const QVariant &reply) {
            if (self)
                self->oldKLineDataFinish(reply);
        },
        [self](const QMXHttpError &error) {
            if (self)
                self->klineHttpFalid(error);
        });
    if (!sent)
        reportFailure(QString());
}

// ---- replies ------------------------------------------------------------------------------------

void KLineViewAndNetData::klineHttpFinish(const QVariant &replyValue)
{
    const QVariantMap reply = replyValue.toMap();
    KLineSeries &s = series();
    QList<KLine> &bars = s.netKLineArray();
    const QVariant klineValue = reply.value(QStringLiteral("kline"));
    // Without this text the held bars stay untouched. With text that does not parse, a fresh load
    // has already cleared them and ends as a failure.
    if (klineValue.typeId() == QMetaType::QString && !klineValue.toString().isEmpty()) {
        if (!m_isSaveKLineData)
            bars.clear();
        if (const std::optional<QList<KLine>> parsed = KLineParser::parserKLine(klineValue.toString())) {
            for (const KLine &bar : *parsed) {
                // A pull's reply may overlap what is held: a date is held once.
                const bool held = m_isSaveKLineData && std::any_of(bars.cbegin(), bars.cend(), [&](const KLine &b) {
                                      return b.stockdate == bar.stockdate;
                                  });
                if (!held)
                    bars.append(bar);
            }
        }
        // Taken after the merge so that the new bars count. With a limit of 250, one pull and 430
        // bars held, min(500, 430) makes 430 reachable.
        s.setMaxShowKLineNumber(std::min<qint64>(s.maxKLineNumber() * (m_rightPullTimes + 1), bars.size()));
        std::stable_sort(bars.begin(), bars.end(),
                         [](const KLine &a, const KLine &b) { return a.stockdate < b.stockdate; });
    }

    const QVariant oldData = reply.value(QStringLiteral("oldData"));
    if (oldData.typeId() == QMetaType::QVariantMap && !oldData.toMap().isEmpty()) {
        KLineParser parser;
        const KLine seed = parser.parser(oldData);
        // Runs ahead of calculationRate(), which computes MACD and KDJ just for bars that do not
        // carry them yet.
        for (KLine &bar : bars)
            bar.createKDJAndMacd(&seed);
    }

    const QVariant fdm = reply.value(QStringLiteral("fdm"));
    // Set before createKLineArrayFromNetKLineArray(), which takes the series' code from the first
    // bar. A code of any other form is ignored and the bars keep theirs.
    if (fdm.typeId() == QMetaType::QString && plainCode(fdm.toString())) {
        for (KLine &bar : bars)
            bar.fullcode = fdm.toString();
    }
    const QVariant jc = reply.value(QStringLiteral("jc"));
    if (jc.typeId() == QMetaType::QString && !jc.toString().isEmpty()) {
        for (KLine &bar : bars)
            bar.stockname = jc.toString();
    }

    const QVariant exList = reply.value(QStringLiteral("exList"));
    KLineParser parser;
    const std::optional<QList<StockExRights>> events = exList.typeId() == QMetaType::QVariantList
        ? parser.parserStockExRightsArray(exList.toList())
        : std::nullopt;
    // Replaced even when the reply has no events, so those of a previously loaded stock do not
    // stay behind.
    s.addStockExRights(events.value_or(QList<StockExRights>()));

    s.calculationRate();
    s.createKLineArrayFromNetKLineArray();
    if (!m_notDrawAfterHttpFinish && !bars.isEmpty())
        s.calculationShowArrayAndShowNew();
    reportFinishOrEmpty();
    dismissProgress();
    // Cleared only after the merge has read it, so the next reply replaces the bars unless another
    // pull sets it. The pull count stays: a second pull reaches three limits.
    m_isSaveKLineData = false;
    hideLeftPull();
}

void KLineViewAndNetData::oldKLineDataFinish(const QVariant &replyValue)
{
    KLineSeries &s = series();
    QList<KLine> &bars = s.netKLineArray();
    // Cleared before the list is looked at, so a reply without one leaves no bars and is reported
    // as a failure.
    bars.clear();
    const QVariant list = replyValue.toMap().value(QStringLiteral("kList"));
    if (list.typeId() == QMetaType::QVariantList) {
        KLineParser parser;
        for (const QVariant &item : list.toList()) {
            if (item.typeId() != QMetaType::QVariantMap)
                continue;
            // The game's bars carry their previous close: the change rate marks the limit days.
            const KLine bar = parser.parserAndCalculationRate(item);
            // A close that is not a number would turn every later valuation into one.
            if (std::isfinite(bar.realprice) && std::isfinite(bar.yesterday))
                bars.append(bar);
        }
    }
    // calculationRate() is not run on this path, since each change is measured from the bar's own
    // previous close; the ascending order the series expects must therefore be made here.
    std::stable_sort(bars.begin(), bars.end(), [](const KLine &a, const KLine &b) { return a.stockdate < b.stockdate; });
    s.createKLineArrayFromNetKLineArray();
    if (!m_notDrawAfterHttpFinish && !bars.isEmpty())
        s.calculationShowArrayAndShowNew();
    reportFinishOrEmpty();
}
