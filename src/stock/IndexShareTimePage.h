#pragma once

#include "core/QMXBaseView.h"
#include "market/StockRateAndAmtParser.h"
#include "stock/IndexShareTimeView.h"
#include "stock/QuotationHttpResultDelegate.h"
#include "stock/StockQuoteContext.h"

#include <QVariant>

class QLabel;
class QPushButton;
class QuoteRefreshCycle;

// The intraday page of one of the four main indexes: the index's trading day with its average
// line, and below it a header with the last value, change, change percentage, turnover and the
// numbers of rising, flat and falling stocks. One "findIndexShare" request (the quote socket, HTTP
// when the socket fails) loads header and chart; the chart then reads its histories itself.
//
// Refresh: the market's repeat-flag cycle. While the reply says the market runs a 5-second tick
// asks again over the socket alone (no fallback) and adds the live minute; when the root
// controller's repeat flag is set the tick clears it and runs the full request again, progress
// shown. The page's first form is the index screen's first page; the picture form (a name line
// above a shorter chart, no refresh when its user says so) is embedded by the picture composers.
//
// Reports go to the holder (QuotationHttpResultDelegate, reporter 0) set at the time of the report;
// the holder is not owned and is forgotten when it is destroyed. A freed page hears no reply.
class IndexShareTimePage : public QMXBaseView, public IndexShareTimeViewDelegate {
    Q_OBJECT
public:
    enum class Layout { Page, Picture };
    // The tag of the header view below the chart.
    static constexpr int kHeaderTag = 322;
    static constexpr int kPageChartShorter = 131;
    static constexpr int kPictureChartShorter = 140;
    static constexpr int kPictureChartTop = 30;

    // The page: the chart 131 points shorter than the page, at (5, 5).
    IndexShareTimePage(const QRect &frame, QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    // The picture form: the name line shown, the chart 140 points shorter, below the name line.
    static IndexShareTimePage *createForPaint(const QRect &frame, QuotationHttpResultDelegate *delegate,
                                              QWidget *parent = nullptr);
    ~IndexShareTimePage() override;

    Layout layout() const { return m_layout; }
    QuotationHttpResultDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(QuotationHttpResultDelegate *delegate) { m_delegate.set(delegate); }

    QString fullcode() const { return m_fullcode; }
    // The holder clears the code (empty) when it leaves, so the next beganToRefresh loads again.
    void setFullcode(const QString &fullcode) { m_fullcode = fullcode; }
    QString macode() const { return m_macode; }
    IndexShareTimeView *indexShareTimeView() const { return m_indexShareTimeView; }
    QuoteRefreshCycle *cycle() const { return m_cycle; }

    // Shows an index; nothing for an empty code or the one shown.
    void beganToRefresh(const QString &fullcode);
    using QObject::startTimer;
    void startTimer();
    void closeTimer();
    bool isTimerRunning() const;
    bool dontStartTimer() const { return m_dontStartTimer; }
    void setDontStartTimer(bool dont);
    // The header's tap: asks the holder for the index details.
    void showIndexDetailAction();

    // The replies of a full request and of a plain tick (the cycle hands them over; public so that a
    // benchmark drives a tick without a server).
    void fullcodeFinish(const QVariantMap &reply);
    void fullcodeFinishOnTimer(const QVariantMap &reply);
    // A reply's header: the quote under the code, then the three counts.
    void showAllDate(const QVariantMap &reply);
    void reqReCallFromShareTimeFinish(bool failed) override;

    // The labels by name: "lbStockName", "lbIndexPrice", "lbIndexRate", "lbIndexAmt",
    // "lbIndexAmount", "lbIndexUp", "lbIndexPing", "lbIndexDown".
    QLabel *label(const QString &name) const;
    QWidget *allView() const { return m_allView; }
    QWidget *headerView() const { return m_headerView; }

private:
    IndexShareTimePage(const QRect &frame, QuotationHttpResultDelegate *delegate, Layout layout, QWidget *parent);
    void initIndexShareTimePageWithHeight(int chartHeight, int y);
    void buildHeader();

    Layout m_layout;
    WeakDelegate<QuotationHttpResultDelegate> m_delegate;
    QString m_fullcode;
    QString m_macode;
    bool m_dontStartTimer = false;
    QuoteRefreshCycle *m_cycle = nullptr;
    StockRateAndAmtParser m_stockRateAndAmtParser;
    IndexShareTimeView *m_indexShareTimeView = nullptr;
    QWidget *m_allView = nullptr;
    QWidget *m_headerView = nullptr;
    QLabel *m_lbStockName = nullptr;
};
