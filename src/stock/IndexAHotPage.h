#pragma once

#include "core/QMXBaseView.h"
#include "market/StockMaxChangeAmt.h"
#include "market/StockMaxChangeAmtParser.h"
#include "stock/IndexAHotTableView.h"

#include <QList>
#include <QPointer>
#include <QVariant>

class QLabel;
class QPushButton;
class QuoteRefreshCycle;
class QuotationHttpResultDelegate;
struct QMXHttpError;

// The third page of the index screen, at x 640: three short lists of the whole A-share market (the
// biggest gainers, the fastest risers over 5 minutes, the plates with their leading stocks),
// fetched with "findIndexAHot" over the quote socket with the HTTP form as fallback and refreshed
// every 5 seconds while the last reply said the market runs. The page keeps that flag to itself.
//
// Reports to its holder as number 2: start (only while a list is still empty), finish (also after a
// failed fetch, which shows nothing and keeps the rows) and the taps (0 a stock, 2 a plate, 10, 16
// and 15 the list headers).
class IndexAHotPage : public QMXBaseView, public QuotationIndexAHotTableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kReporter = 2;
    static constexpr int kPageX = 640;
    static constexpr int kBarsHeight = 113;

    // Rows asked for per list, by the main screen's height in points.
    struct RowCounts {
        int rate = 0;
        int rate5m = 0;
        int plateSocket = 0;
        int plateHttp = 0;
    };
    static RowCounts rowCountsForScreenHeight(int height);

    explicit IndexAHotPage(QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    ~IndexAHotPage() override;

    // Not owned; with a QObject behind it the page forgets it when that object is destroyed.
    QuotationHttpResultDelegate *delegate() const;
    void setDelegate(QuotationHttpResultDelegate *delegate);

    // Starts loading: the holder calls it when the page comes into view.
    void beganAHot();
    // One full fetch (socket, then HTTP); also the timer's action.
    void getNetWork();
    void startTimer();
    void closeTimer();
    bool isTimerRunning() const;
    // The market-running flag of the last reply.
    bool isRun() const { return m_isRun; }
    // Cancels the outstanding HTTP requests (the holder is being left).
    void IndexGoBack();

    // The list headers.
    void rateAction();
    void speedAction();
    void plateAction();

    // Reply and failure of a fetch.
    void hotPageFinish(const QVariant &reply);
    void httpFalid(const QMXHttpError &error);

    const QList<StockMaxChangeAmt> &rateArray() const { return m_rateArray; }
    const QList<StockMaxChangeAmt> &speedArray() const { return m_speedArray; }
    const QList<StockMaxChangeAmt> &plateArray() const { return m_plateArray; }
    IndexAHotTableView *tvRate() const { return m_tvRate; }
    IndexAHotTableView *tvSpeed() const { return m_tvSpeed; }
    IndexAHotTableView *tvPlate() const { return m_tvPlate; }
    QWidget *plateView() const { return m_plateView; }
    RowCounts rowCounts() const { return m_counts; }

    // ---- the tables' taps ----
    void indexAHotTableView(IndexAHotTableView *table, const ui::IndexPath &indexPath) override;
    void indexAHotTableViewCellOnClick(const QVariantMap &params, int number) override;

private:
    void dismissProgress(bool failed);
    QPushButton *makeHeader(const QString &title, int y, void (IndexAHotPage::*action)());

    QuotationHttpResultDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;

    QList<StockMaxChangeAmt> m_rateArray;
    QList<StockMaxChangeAmt> m_speedArray;
    QList<StockMaxChangeAmt> m_plateArray;
    StockMaxChangeAmtParser m_stockParser;
    bool m_isRateFinish = false;
    bool m_isSpeedFinish = false;
    bool m_isPlateFinish = false;
    bool m_isRun = false;
    RowCounts m_counts;
    QuoteRefreshCycle *m_cycle = nullptr;

    QWidget *m_allView = nullptr;
    QWidget *m_plateView = nullptr;
    IndexAHotTableView *m_tvRate = nullptr;
    IndexAHotTableView *m_tvSpeed = nullptr;
    IndexAHotTableView *m_tvPlate = nullptr;
};
