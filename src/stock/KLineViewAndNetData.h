#pragma once

#include "stock/NewKLineView.h"

#include <QPointer>

#include <functional>

class QMXBaseSocket;
class QuotationHttpResultDelegate;
struct QMXHttpError;

// Paging directions of K-line requests: the pages' loads, older bars, the K-line game.
inline const QString KLineDAndX_XD = QStringLiteral("xd");
inline const QString KLineDAndX_X = QStringLiteral("x");
inline const QString KLineDAndX_DD = QStringLiteral("dd");

// The candlestick chart that loads its own bars: one request for a stock, cycle, date, count and
// paging direction over the quote socket, repeated as an HTTP GET when the socket fails; the
// reply's bars, indicator seed ("oldData") and ex-rights events go through the series and are
// shown with the newest bar at the right. Also the HTTP-only request of the K-line game and the
// older-bars request of a pull. Every load is reported to the httpDelegate (reporter 1).
//
// Replies are outside input: keys may be missing or of another type, the compact text cut short;
// whatever parses is shown, the rest is ignored, and a reply that leaves no bars is a failure.
class KLineViewAndNetData : public NewKLineView {
    Q_OBJECT
public:
    explicit KLineViewAndNetData(QWidget *parent = nullptr);
    explicit KLineViewAndNetData(const QRect &frame, QWidget *parent = nullptr);
    ~KLineViewAndNetData() override;

    // Where the quote socket comes from; by default the root controller's (none: HTTP at once).
    // The source is the one every quote view of this library uses (stock/StockQuoteContext.h).
    using SocketSource = std::function<QMXBaseSocket *()>;
    static void setSocketSource(SocketSource source);

    // Not owned; with a QObject behind it the chart forgets it when that object is destroyed.
    // Reports always go to the delegate set at the time of the report.
    QuotationHttpResultDelegate *httpDelegate() const;
    void setHttpDelegate(QuotationHttpResultDelegate *delegate);
    bool notDrawAfterHttpFinish() const { return m_notDrawAfterHttpFinish; }
    void setNotDrawAfterHttpFinish(bool value) { m_notDrawAfterHttpFinish = value; }
    bool notClearDrawForHttp() const { return m_notClearDrawForHttp; }
    void setNotClearDrawForHttp(bool value) { m_notClearDrawForHttp = value; }

    void klineDataForHttp(const QString &fullcode, qint64 cycle, const QString &date, qint64 klineNumber,
                          const QString &dAndx);
    void klineDataForHttp(const QString &fullcode, qint64 cycle, const QString &date, qint64 klineNumber,
                          const QString &dAndx, bool isClearDraw);
    // HTTP only, direction "b"; neither clears the chart nor keeps the parameters.
    void oldKLineDataForHttp(const QString &fullcode, qint64 cycle, const QString &date, qint64 klineNumber);
    void leftPullAddMoreData(qint64 date) override;

    void klineHttpFinish(const QVariant &reply);
    void klineSocketFalid(const QVariant &failure);
    void klineHttpFalid(const QMXHttpError &error);
    void oldKLineDataFinish(const QVariant &reply);

    bool isSaveKLineData() const { return m_isSaveKLineData; }
    // The kept request.
    QString requestFullcode() const { return m_fullcode; }
    qint64 requestCycle() const { return m_klineCycle; }
    QString requestDate() const { return m_date; }
    qint64 requestNumber() const { return m_klineNumber; }
    QString requestDAndx() const { return m_dAndx; }

private:
    struct Request {
        QString fullcode;
        qint64 cycle = 0;
        QString date;
        qint64 number = 0;
        QString dAndx;
    };
    void sendOnSocket(const Request &request);
    void sendOverHttp(const Request &request);
    void reportStart();
    void reportFinishOrEmpty();
    void reportFailure(const QString &error);
    void failed();

    QString m_fullcode;
    qint64 m_klineCycle = KLineCycleDay;
    QString m_date;
    qint64 m_klineNumber = 0;
    QString m_dAndx;
    // The request on the wire (the kept one, or an older-bars request): what the fallback repeats.
    Request m_sent;
    bool m_notClearDrawForHttp = false;
    bool m_notDrawAfterHttpFinish = false;
    bool m_isSaveKLineData = false;
    QuotationHttpResultDelegate *m_httpDelegate = nullptr;
    QPointer<QObject> m_httpDelegateObject;
    bool m_httpDelegateIsObject = false;
};
