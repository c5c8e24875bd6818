#pragma once

#include "net/BasicNameValuePair.h"
#include "net/HttpBase.h"
#include "net/QMXBaseManager.h"

#include <QList>
#include <QString>

#include <utility>

// The quote request builder. Every quote operation comes in two forms with the same fields:
// - the socket form (…SK) answers the message body for the quote socket (QMXBaseSocket::sendMSG);
//   it sends nothing itself;
// - the HTTP form (…HTTP) sends the fields with the common query fields as a GET to the real-time
//   quote server at once, with the owner and its callbacks passed on to HttpBase unchanged
//   (member functions, callables or nullptr, as HttpBase takes them); it answers the request
//   (null when nothing was sent).
// The quote screens send the socket form first and the HTTP form when the socket fails.
//
// The …Pairs functions give each operation's own fields in order; the K-line forms give no fields
// (socket form: the empty text; HTTP form: nothing sent, nothing called) for a cycle outside 0–7.
class QMXStockManager : public QMXBaseManager {
    Q_OBJECT
public:
    // The single instance, created on first use.
    static QMXStockManager *shareSingleNetWork();
    // Frees the single instance; the next shareSingleNetWork() makes a new one.
    static void netWorkRelease();

    explicit QMXStockManager(QObject *parent = nullptr);
    ~QMXStockManager() override;

    // The real-time quote server's base URL.
    QString mApiStockRealUrl() const { return m_apiStockRealUrl; }

    // K-line operation of a cycle: 0 5 minutes, 1 10 minutes, 2 15 minutes, 3 30 minutes,
    // 4 60 minutes, 5 day, 6 week, 7 month; "" for any other cycle.
    static QString kLineOperation(qint64 cycle);

    // --- fields of each operation ---
    static QList<BasicNameValuePair> homeAllPairs(const QString &fdms, const QString &minuDateFdm);
    static QList<BasicNameValuePair> homeStockPairs(const QString &fdms);
    static QList<BasicNameValuePair> myStockListPairs(const QString &fdms, const QString &p);
    static QList<BasicNameValuePair> indexSharePairs(const QString &fdms, const QString &macode);
    static QList<BasicNameValuePair> indexLandscapePairs(const QString &fdms, const QString &macode);
    static QList<BasicNameValuePair> defaultStockMinDataHisPairs(const QString &fdm);
    static QList<BasicNameValuePair> defaultMaResultHisPairs(const QString &fdm);
    static QList<BasicNameValuePair> stockShareAllPairs(const QString &fdms);
    static QList<BasicNameValuePair> stockLandscapePairs(const QString &fdms);
    static QList<BasicNameValuePair> stockDetailPairs(const QString &fdms);
    static QList<BasicNameValuePair> kLineDataPairs(const QString &fdms, qint64 cycle, const QString &num,
                                                    const QString &date, const QString &dAndx);
    static QList<BasicNameValuePair> kLineDataBybAndaPairs(const QString &fdms, const QString &num,
                                                           const QString &date, const QString &bAnda);
    static QList<BasicNameValuePair> kLineMinLineDataPairs(const QString &value, const QString &method,
                                                           const QString &num);
    static QList<BasicNameValuePair> stockCapitalPairs(const QString &fdm);
    static QList<BasicNameValuePair> indexDetailPairs(const QString &fdms, const QString &mvFdm);
    static QList<BasicNameValuePair> indexAHotPairs(qint64 rateNum, qint64 rate5mNum, qint64 ratebkNum,
                                                    bool withIsRun);
    static QList<BasicNameValuePair> rankListDataPairs(const QString &key, const QString &field,
                                                       const QString &sort, int startNum, int endNum);
    static QList<BasicNameValuePair> plateDeltailsPairs(const QString &plateId, const QString &field,
                                                        const QString &sort, int startNum, int endNum,
                                                        const QString &plateType);

    // --- socket forms: the message body ---
    QString sendHomeAllSK(const QString &fdms, const QString &minuDateFdm) const;
    QString sendHomeStockSK(const QString &fdms) const;
    QString sendMyStockListSK(const QString &fdms, const QString &p) const;
    QString sendIndexShareSK(const QString &fdms, const QString &macode) const;
    QString sendIndexLandscapeSK(const QString &fdms, const QString &macode) const;
    QString sendDefaultStockMinDataHisSK(const QString &fdm) const;
    QString sendDefaultMaResultHisSK(const QString &fdm) const;
    QString sendStockShareAllSK(const QString &fdms) const;
    QString sendStockLandscapeSK(const QString &fdms) const;
    QString sendStockDetailSK(const QString &fdms) const;
    QString sendKLineDataSK(const QString &fdms, qint64 cycle, const QString &num, const QString &date,
                            const QString &dAndx) const;
    // One field named `method` whose value is `value` and `num` joined by ",".
    QString getKLineMinLineData(const QString &value, const QString &method, const QString &num) const;
    QString sendStockCapitalSK(const QString &fdm) const;
    QString sendIndexDetailSK(const QString &fdms, const QString &mvFdm) const;
    QString sendIndexAHotSK(qint64 rateNum, qint64 rate5mNum, qint64 ratebkNum) const;
    QString sendRankListDataSK(const QString &key, const QString &field, const QString &sort, int startNum,
                               int endNum) const;
    QString sendPlateDeltailsSK(const QString &plateId, const QString &field, const QString &sort,
                                int startNum, int endNum, const QString &plateType) const;

    // --- HTTP queries answered, not sent (the caller builds its own URL with mApiStockRealUrl) ---
    QString sendKLineDataHTTP(const QString &fdms, const QString &num, const QString &date,
                              const QString &bAnda) const;
    QString getKLineMinLineDataHTTP(const QString &value, const QString &method, const QString &num) const;

    // --- HTTP forms: a GET to mApiStockRealUrl ---
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendHomeAllHTTP(const QString &fdms, const QString &minuDateFdm, O *owner,
                                             F1 &&finish, F2 &&fail)
    {
        return get(homeAllPairs(fdms, minuDateFdm), owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendHomeStockHTTP(const QString &fdms, O *owner, F1 &&finish, F2 &&fail)
    {
        return get(homeStockPairs(fdms), owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendMyStockListHTTP(const QString &fdms, const QString &p, O *owner, F1 &&finish,
                                                 F2 &&fail)
    {
        return get(myStockListPairs(fdms, p), owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendIndexShareHTTP(const QString &fdms, const QString &macode, O *owner,
                                                F1 &&finish, F2 &&fail)
    {
        return get(indexSharePairs(fdms, macode), owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendIndexLandscapHTTP(const QString &fdms, const QString &macode, O *owner,
                                                   F1 &&finish, F2 &&fail)
    {
        return get(indexLandscapePairs(fdms, macode), owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendDefaultStockMinDataHisHTTP(const QString &fdm, O *owner, F1 &&finish, F2 &&fail)
    {
        return get(defaultStockMinDataHisPairs(fdm), owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendDefaultMaResultHisHTTP(const QString &fdm, O *owner, F1 &&finish, F2 &&fail)
    {
        return get(defaultMaResultHisPairs(fdm), owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendStockShareAllHTTP(const QString &fdms, O *owner, F1 &&finish, F2 &&fail)
    {
        return get(stockShareAllPairs(fdms), owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendStockLandscapeHTTP(const QString &fdms, O *owner, F1 &&finish, F2 &&fail)
    {
        return get(stockLandscapePairs(fdms), owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendStockDetailHTTP(const QString &fdms, O *owner, F1 &&finish, F2 &&fail)
    {
        return get(stockDetailPairs(fdms), owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendKLineDataHTTP(const QString &fdms, qint64 cycle, const QString &num,
                                               const QString &date,
                           const QString &dAndx, O *owner, F1 &&finish, F2 &&fail)
    {
        return get(kLineDataPairs(fdms, cycle, num, date, dAndx), owner, std::forward<F1>(finish),
            std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendStockCapitalHTTP(const QString &fdm, O *owner, F1 &&finish, F2 &&fail)
    {
        return get(stockCapitalPairs(fdm), owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendIndexDetailHTTP(const QString &fdms, const QString &mvFdm, O *owner,
                                                 F1 &&finish, F2 &&fail)
    {
        return get(indexDetailPairs(fdms, mvFdm), owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    // Unlike its socket form, this one carries no "isRun".
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendIndexAHotHTTP(qint64 rateNum, qint64 rate5mNum, qint64 ratebkNum, O *owner,
                                               F1 &&finish, F2 &&fail)
    {
        return get(indexAHotPairs(rateNum, rate5mNum, ratebkNum, false), owner, std::forward<F1>(finish),
            std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendRankListDataHTTP(const QString &key, const QString &field,
                                                  const QString &sort, int startNum,
                              int endNum, O *owner, F1 &&finish, F2 &&fail)
    {
        return get(rankListDataPairs(key, field, sort, startNum, endNum), owner, std::forward<F1>(finish),
            std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendPlateDeltailsHTTP(const QString &plateId, const QString &field,
                                                   const QString &sort, int startNum,
                               int endNum, const QString &plateType, O *owner, F1 &&finish, F2 &&fail)
    {
        return get(plateDeltailsPairs(plateId, field, sort, startNum, endNum, plateType), owner,
            std::forward<F1>(finish), std::forward<F2>(fail));
    }

private:
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> get(const QList<BasicNameValuePair> &pairs, O *owner, F1 &&finish, F2 &&fail)
    {
        return sendQuoteGet(pairs, owner, HttpBase::finishCallback(owner, std::forward<F1>(finish)),
                     HttpBase::failCallback(owner, std::forward<F2>(fail)));
    }
    // Nothing is sent (and nothing called) for no pairs: an unknown K-line cycle.
    QPointer<QMXHttpRequest> sendQuoteGet(const QList<BasicNameValuePair> &pairs, QObject *owner,
                                          HttpBase::Finish finish,
                      HttpBase::Fail fail);

    QString m_apiStockRealUrl;
};
