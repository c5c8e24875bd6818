/*
 * Builds the fields of each quote operation and turns them into a socket message, a query text or
 * a GET. The static functions ending in Pairs are the one source of field names and order, so the
 * two transports cannot drift apart except where a parameter says so. The socket forms hand the
 * pairs to fetchUrlParamSocket and return its text, while the HTTP templates of the header pass
 * them to sendQuoteGet, which adds the query text to the server's base URL through HttpBase. An
 * empty list of pairs means that there is no such operation, and both paths check for it.
 */
#include "net/QMXStockManager.h"

#include <QTimer>

#include "net/BaseUrls.h"

#include <QStringList>

#include <utility>

namespace {

// These strings are built during static initialisation, so the field functions must not be called
// from the static initialisers of other source files.
const QString kMethod = QStringLiteral("method");
const QString kFdms = QStringLiteral("fdms");
const QString kIsRun = QStringLiteral("isRun");

// setName serves as a factory here: it is called without an object and returns the finished pair.
BasicNameValuePair pair(const QString &name, const QString &value)
{
    return BasicNameValuePair::setName(name, value);
}

// A marker field that carries no value; where an operation has it, it comes last.
BasicNameValuePair isRun()
{
    return pair(kIsRun, QString());
}

} // namespace

// Every caller gets the same object, and with it the server URL read when that object was made.
QMXStockManager *QMXStockManager::shareSingleNetWork()
{
    return SharedManagerInstance<QMXStockManager>::get();
}

// Pointers taken from shareSingleNetWork() earlier must not be used once the instance is gone. A
// failure still waiting on the timer in sendQuoteGet is dropped with it, as the timer is tied to
// the instance.
void QMXStockManager::netWorkRelease()
{
    SharedManagerInstance<QMXStockManager>::release();
}

// The base URL is read once, here. A later change of the current BaseUrls reaches this manager
// only after netWorkRelease() and a new shareSingleNetWork().
QMXStockManager::QMXStockManager(QObject *parent)
    : QMXBaseManager(parent)
    , m_apiStockRealUrl(BaseUrls::current().url(BaseUrls::ApiStockRealUrl))
{
}

QMXStockManager::~QMXStockManager() = default;

// The empty result for an unknown cycle is a signal: kLineDataPairs tests for it and then gives no
// pairs at all. A new cycle needs only a new case here to work in both the socket and the HTTP
// form.
QString QMXStockManager::kLineOperation(qint64 cycle)
{
    switch (cycle) {
    case 0: return QStringLiteral("find5MinDataKlineList");
    case 1: return QStringLiteral("find10MinDataKlineList");
    case 2: return QStringLiteral("find15MinDataKlineList");
    case 3: return QStringLiteral("find30MinDataKlineList");
    case 4: return QStringLiteral("find60MinDataKlineList");
    case 5: return QStringLiteral("findDayDateKlineList");
    case 6: return QStringLiteral("findWeekDateKlineList");
    case 7: return QStringLiteral("findMonthDateKlineList");
    default: return QString();
    }
}

// --- fields ---

QList<BasicNameValuePair> QMXStockManager::homeAllPairs(const QString &fdms, const QString &minuDateFdm)
{
    return {pair(kMethod, QStringLiteral("findHomeAll")), pair(kFdms, fdms),
            pair(QStringLiteral("minuDateFdm"), minuDateFdm), isRun()};
}

QList<BasicNameValuePair> QMXStockManager::homeStockPairs(const QString &fdms)
{
    return {pair(kMethod, QStringLiteral("findHomeStock")), pair(kFdms, fdms), isRun()};
}

QList<BasicNameValuePair> QMXStockManager::myStockListPairs(const QString &fdms, const QString &p)
{
    return {pair(kMethod, QStringLiteral("findMyStockList")), pair(kFdms, fdms), pair(QStringLiteral("p"), p),
            isRun()};
}

QList<BasicNameValuePair> QMXStockManager::indexSharePairs(const QString &fdms, const QString &macode)
{
    return {pair(kMethod, QStringLiteral("findIndexShare")), pair(kFdms, fdms),
            pair(QStringLiteral("macode"), macode), isRun()};
}

QList<BasicNameValuePair> QMXStockManager::indexLandscapePairs(const QString &fdms, const QString &macode)
{
    return {pair(kMethod, QStringLiteral("findIndexLandscape")), pair(kFdms, fdms),
            pair(QStringLiteral("macode"), macode), isRun()};
}

// Here the operation's name is itself the field name and fdm is its value, with neither "method"
// nor "isRun". The getMaResultHis and getCapital operations have the same shape.
QList<BasicNameValuePair> QMXStockManager::defaultStockMinDataHisPairs(const QString &fdm)
{
    return {pair(QStringLiteral("getMinuteDataHis"), fdm)};
}

QList<BasicNameValuePair> QMXStockManager::defaultMaResultHisPairs(const QString &fdm)
{
    return {pair(QStringLiteral("getMaResultHis"), fdm)};
}

QList<BasicNameValuePair> QMXStockManager::stockShareAllPairs(const QString &fdms)
{
    return {pair(kMethod, QStringLiteral("findStockShareAll")), pair(kFdms, fdms), isRun()};
}

QList<BasicNameValuePair> QMXStockManager::stockLandscapePairs(const QString &fdms)
{
    return {pair(kMethod, QStringLiteral("findStockLandscape")), pair(kFdms, fdms), isRun()};
}

QList<BasicNameValuePair> QMXStockManager::stockDetailPairs(const QString &fdms)
{
    return {pair(kMethod, QStringLiteral("findStockDetail")), pair(kFdms, fdms), isRun()};
}

// Cycle 5 gives method=findDayDateKlineList followed by fdms, num, date and dAndx; cycle 8 gives
// an empty list. Unlike most operations with a "method" field, this one has no "isRun".
QList<BasicNameValuePair> QMXStockManager::kLineDataPairs(const QString &fdms, qint64 cycle, const QString &num,
                                                          const QString &date, const QString &dAndx)
{
    const QString operation = kLineOperation(cycle);
    if (operation.isEmpty())
        return {};
    return {pair(kMethod, operation), pair(kFdms, fdms), pair(QStringLiteral("num"), num),
            pair(QStringLiteral("date"), date), pair(QStringLiteral("dAndx"), dAndx)};
}

// Takes no cycle, as its operation is fixed, so the list is never empty. It differs from the other
// K-line fields in ending with bAnda instead of dAndx.
QList<BasicNameValuePair> QMXStockManager::kLineDataBybAndaPairs(const QString &fdms, const QString &num,
                                                                 const QString &date, const QString &bAnda)
{
    return {pair(kMethod, QStringLiteral("findDateKlineBybAnda")), pair(kFdms, fdms),
            pair(QStringLiteral("num"), num), pair(QStringLiteral("date"), date),
            pair(QStringLiteral("bAnda"), bAnda)};
}

// The caller's method becomes the field name, not the value of a "method" field: value "x", method
// "m" and num "5" give the single field m with the value "x,5".
QList<BasicNameValuePair> QMXStockManager::kLineMinLineDataPairs(const QString &value, const QString &method,
                                                                 const QString &num)
{
    return {pair(method, value + QLatin1Char(',') + num)};
}

QList<BasicNameValuePair> QMXStockManager::stockCapitalPairs(const QString &fdm)
{
    return {pair(QStringLiteral("getCapital"), fdm)};
}

// getMarketValue travels as an extra field beside the "method" field, so one request names two
// codes: fdms for the detail and mvFdm for the market value.
QList<BasicNameValuePair> QMXStockManager::indexDetailPairs(const QString &fdms, const QString &mvFdm)
{
    return {pair(kMethod, QStringLiteral("findIndexDetail")), pair(kFdms, fdms),
            pair(QStringLiteral("getMarketValue"), mvFdm), isRun()};
}

QList<BasicNameValuePair> QMXStockManager::indexAHotPairs(qint64 rateNum, qint64 rate5mNum, qint64 ratebkNum,
                                                          bool withIsRun)
{
    QList<BasicNameValuePair> pairs{pair(kMethod, QStringLiteral("findIndexAHot")),
                                    pair(QStringLiteral("rateNum"), QString::number(rateNum)),
                                    pair(QStringLiteral("rate5mNum"), QString::number(rate5mNum)),
                                    pair(QStringLiteral("ratebkNum"), QString::number(ratebkNum))};
    // The only field on which the two transports differ: the socket form passes true and the HTTP
    // form false.
    if (withIsRun)
        pairs.append(isRun());
    return pairs;
}

// The five parts are told apart by position alone, so none of them may contain a comma. Key "k",
// field "f", sort "s", 0 and 20 give getHotSpot the value "k,f,s,0,20".
QList<BasicNameValuePair> QMXStockManager::rankListDataPairs(const QString &key, const QString &field,
                                                             const QString &sort, int startNum, int endNum)
{
    const QString value = QStringList{key, field, sort, QString::number(startNum), QString::number(endNum)}
                              .join(QLatin1Char(','));
    return {pair(QStringLiteral("getHotSpot"), value), isRun()};
}

// Same layout as rankListDataPairs with the plate type as a sixth part. An empty part still keeps
// its comma, so the later ones do not move.
QList<BasicNameValuePair> QMXStockManager::plateDeltailsPairs(const QString &plateId, const QString &field,
                                                              const QString &sort, int startNum, int endNum,
                                                              const QString &plateType)
{
    const QString value = QStringList{plateId, field, sort, QString::number(startNum), QString::number(endNum),
                                      plateType}
                              .join(QLatin1Char(','));
    return {pair(QStringLiteral("get5MinPlate"), value), isRun()};
}

// --- socket forms ---

QString QMXStockManager::sendHomeAllSK(const QString &fdms, const QString &minuDateFdm) const
{
    return fetchUrlParamSocket(homeAllPairs(fdms, minuDateFdm));
}

QString QMXStockManager::sendHomeStockSK(const QString &fdms) const
{
    return fetchUrlParamSocket(homeStockPairs(fdms));
}

QString QMXStockManager::sendMyStockListSK(const QString &fdms, const QString &p) const
{
    return fetchUrlParamSocket(myStockListPairs(fdms, p));
}

QString QMXStockManager::sendIndexShareSK(const QString &fdms, const QString &macode) const
{
    return fetchUrlParamSocket(indexSharePairs(fdms, macode));
}

QString QMXStockManager::sendIndexLandscapeSK(const QString &fdms, const QString &macode) const
{
    return fetchUrlParamSocket(indexLandscapePairs(fdms, macode));
}

QString QMXStockManager::sendDefaultStockMinDataHisSK(const QString &fdm) const
{
    return fetchUrlParamSocket(defaultStockMinDataHisPairs(fdm));
}

QString QMXStockManager::sendDefaultMaResultHisSK(const QString &fdm) const
{
    return fetchUrlParamSocket(defaultMaResultHisPairs(fdm));
}

QString QMXStockManager::sendStockShareAllSK(const QString &fdms) const
{
    return fetchUrlParamSocket(stockShareAllPairs(fdms));
}

QString QMXStockManager::sendStockLandscapeSK(const QString &fdms) const
{
    return fetchUrlParamSocket(stockLandscapePairs(fdms));
}

QString QMXStockManager::sendStockDetailSK(const QString &fdms) const
{
    return fetchUrlParamSocket(stockDetailPairs(fdms));
}

QString QMXStockManager::sendKLineDataSK(const QString &fdms, qint64 cycle, const QString &num,
                                         const QString &date, const QString &dAndx) const
{
    const QList<BasicNameValuePair> pairs = kLineDataPairs(fdms, cycle, num, date, dAndx);
    // Tested here so that an unknown cycle yields an empty text whatever fetchUrlParamSocket would
    // make of an empty list. Callers can recognise the case with isEmpty().
    return pairs.isEmpty() ? QString(QLatin1String("")) : fetchUrlParamSocket(pairs);
}

QString QMXStockManager::getKLineMinLineData(const QString &value, const QString &method, const QString &num) const
{
    return fetchUrlParamSocket(kLineMinLineDataPairs(value, method, num));
}

QString QMXStockManager::sendStockCapitalSK(const QString &fdm) const
{
    return fetchUrlParamSocket(stockCapitalPairs(fdm));
}

QString QMXStockManager::sendIndexDetailSK(const QString &fdms, const QString &mvFdm) const
{
    return fetchUrlParamSocket(indexDetailPairs(fdms, mvFdm));
}

QString QMXStockManager::sendIndexAHotSK(qint64 rateNum, qint64 rate5mNum, qint64 ratebkNum) const
{
    return fetchUrlParamSocket(indexAHotPairs(rateNum, rate5mNum, ratebkNum, true));
}

QString QMXStockManager::sendRankListDataSK(const QString &key, const QString &field, const QString &sort,
                                            int startNum, int endNum) const
{
    return fetchUrlParamSocket(rankListDataPairs(key, field, sort, startNum, endNum));
}

QString QMXStockManager::sendPlateDeltailsSK(const QString &plateId, const QString &field, const QString &sort,
                                             int startNum, int endNum, const QString &plateType) const
{
    return fetchUrlParamSocket(plateDeltailsPairs(plateId, field, sort, startNum, endNum, plateType));
}

// --- HTTP ---

QString QMXStockManager::sendKLineDataHTTP(const QString &fdms, const QString &num, const QString &date,
                                           const QString &bAnda) const
{
    // Only returns the query text. The overload in the header that takes a cycle, an owner and
    // callbacks is the one that sends, and it uses other fields.
    return fetchUrlParam(kLineDataBybAndaPairs(fdms, num, date, bAnda));
}

QString QMXStockManager::getKLineMinLineDataHTTP(const QString &value, const QString &method,
                                                 const QString &num) const
{
    // Same field as getKLineMinLineData, but put through fetchUrlParam for a URL instead of the
    // socket's text form.
    return fetchUrlParam(kLineMinLineDataPairs(value, method, num));
}

// The header's templates all end here, with their callbacks already converted to the types
// HttpBase takes.
QPointer<QMXHttpRequest> QMXStockManager::sendQuoteGet(const QList<BasicNameValuePair> &pairs, QObject *owner,
                                                       HttpBase::Finish finish, HttpBase::Fail fail)
{
    if (pairs.isEmpty()) {
        // Nothing can be asked for (an unknown K-line cycle); the owner still hears of it, once,
        // on a later turn of the event loop, as with any other request.
        QTimer::singleShot(0, this, [guard = QPointer<QObject>(owner), fail = std::move(fail)] {
            // The owner may have been destroyed between the call and this turn of the loop, and it
            // may have given no fail callback.
            if (!guard || !fail)
                return;
            // networkError and httpStatus keep their 0, which tells this failure from one of a
            // real load.
            QMXHttpError error;
            error.kind = QMXHttpError::NetworkError;
            error.message = QStringLiteral("no such quote operation");
            fail(error);
        });
        // There is no request to hold, so the caller cannot cancel the pending failure through the
        // returned pointer; only the end of the owner or of this manager stops it.
        return nullptr;
    }
    return pellumHttpBase()->doHttpGETForJson(m_apiStockRealUrl, fetchUrlParam(pairs), owner, std::move(finish),
                                       std::move(fail));
}
