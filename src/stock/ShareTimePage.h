#pragma once

#include "core/QMXBaseView.h"
#include "market/DetailDomainParser.h"
#include "market/StockDomainParser.h"
#include "stock/QuotationHttpResultDelegate.h"
#include "stock/StockQuoteContext.h"
#include "stock/StockShareTimeView.h"

#include <QTimer>
#include <QVariant>

#include <optional>

class QLabel;
struct QMXHttpError;

// The portrait intraday page of one stock: a quote header (last price, change and rate, the last
// tick's time, volume and side, the two best ask and bid levels) with the stock's intraday chart.
// One "findStockShareAll" request over the quote socket (HTTP when the socket fails) loads header
// and chart together; while the reply says the market runs, a 5-second tick asks again over the
// socket alone and adds the live minute. The page is the first page of the stock screen, and in
// its picture layout (a name line above a shorter chart) the stock pickers render it.
//
// Reports go to the holder (QuotationHttpResultDelegate, reporter 0) that is set at the time of the
// report; the holder is not owned and is forgotten when it is destroyed. A freed page stops its
// timer and hears no reply.
//
// The 5-second tick is the page's own timer for now; it belongs on the market's shared refresh
// cycle (QuoteRefreshCycle) once that exists.
class ShareTimePage : public QMXBaseView, public StockShareTimeViewDelegate {
    Q_OBJECT
public:
    enum class Layout { Page, Picture };

    static constexpr int kRefreshIntervalMs = 5000;
    // The tag of the header view below the chart.
    static constexpr int kHeaderTag = 322;

    // The page layout: the chart 125 points shorter than the page, at y 5.
    ShareTimePage(const QRect &frame, QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    // The picture layout: the name line, the chart 155 points shorter than the page, at y 30.
    static ShareTimePage *createForPaint(const QRect &frame, QuotationHttpResultDelegate *delegate,
                                         QWidget *parent = nullptr);
    ~ShareTimePage() override;

    Layout layout() const { return m_layout; }
    QuotationHttpResultDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(QuotationHttpResultDelegate *delegate) { m_delegate.set(delegate); }

    QString fullcode() const { return m_fullcode; }
    QString pastFullcode() const { return m_pastFullcode; }
    qint64 decimalPlaces() const { return m_decimalPlaces; }
    StockShareTimeView *stockShareTimeView() const { return m_stockShareTimeView; }
    const std::optional<StockDomain> &stockEntity() const { return m_stockEntity; }
    const std::optional<DetailDomain> &detailEntity() const { return m_detailEntity; }

    // Shows a stock: the full load, then the refresh while the market runs. Nothing when that
    // stock's load has finished and no running refresh was stopped since.
    void beganToRefresh(const QString &fullcode);
    using QObject::startTimer;
    void startTimer();
    void closeTimer();
    bool isTimerRunning() const { return m_timer.isActive(); }
    bool dontStartTimer() const { return m_dontStartTimer; }
    void setDontStartTimer(bool dont) { m_dontStartTimer = dont; }
    // The header's tap: asks the holder for the stock's details.
    void stockDetailsAction();

    // Replies and ticks (public so that a test drives a tick instead of waiting for one).
    void fullcodeFinish(const QVariant &reply);
    void socketFalid(const QVariant &failure);
    void httpFalid(const QMXHttpError &error);
    void resetFullcodeFinishRefresh();
    void fullcodeFinishOnTimer(const QVariant &reply);
    void showNetData(const std::optional<StockDomain> &stock, const std::optional<DetailDomain> &detail);

    void reqReCallFromShareTimeFinish(bool failed) override;

    // The header's labels, by name: "lbStockName", "lbPrice", "lbAmt", "lbRate", "lbTime",
    // "lbVolume", "lbNature", "lbS2Price", "lbS2Volume", "lbS1Price", "lbS1Volume", "lbB1Price",
    // "lbB1Volume", "lbB2Price", "lbB2Volume".
    QLabel *label(const QString &name) const;
    QWidget *allView() const { return m_allView; }
    QWidget *headerView() const { return m_headerView; }

private:
    ShareTimePage(const QRect &frame, QuotationHttpResultDelegate *delegate, Layout layout, QWidget *parent);
    void initShareTimePageWithHeight(int chartHeight, int y);
    void buildHeader();
    void sendFullRequest();
    void cancelRequests();
    void readRecords(const QVariantMap &reply);
    bool takeRunningFlag(const QVariantMap &reply);

    Layout m_layout;
    WeakDelegate<QuotationHttpResultDelegate> m_delegate;
    QString m_fullcode;
    QString m_pastFullcode;
    std::optional<StockDomain> m_stockEntity;
    StockDomainParser m_stockParser;
    std::optional<DetailDomain> m_detailEntity;
    DetailDomainParser m_detailParser;
    StockShareTimeView *m_stockShareTimeView = nullptr;
    qint64 m_decimalPlaces = 2;
    QTimer m_timer;
    bool m_dontStartTimer = false;
    QWidget *m_allView = nullptr;
    QWidget *m_headerView = nullptr;
    QLabel *m_lbStockName = nullptr;
    QLabel *m_lbPrice = nullptr;
    QLabel *m_lbAmt = nullptr;
    QLabel *m_lbRate = nullptr;
    QLabel *m_lbTime = nullptr;
    QLabel *m_lbVolume = nullptr;
    QLabel *m_lbNature = nullptr;
    QLabel *m_lbS2Price = nullptr;
    QLabel *m_lbS2Volume = nullptr;
    QLabel *m_lbS1Price = nullptr;
    QLabel *m_lbS1Volume = nullptr;
    QLabel *m_lbB1Price = nullptr;
    QLabel *m_lbB1Volume = nullptr;
    QLabel *m_lbB2Price = nullptr;
    QLabel *m_lbB2Volume = nullptr;
};
