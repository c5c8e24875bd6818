#pragma once

#include "core/QMXBaseViewController.h"
#include "market/DetailDomain.h"
#include "market/DetailDomainParser.h"
#include "market/KLine.h"
#include "market/Serializable.h"
#include "market/SerializableParser.h"
#include "market/StockDomain.h"
#include "market/StockDomainParser.h"

#include <QList>
#include <QTimer>

#include <optional>

class QLabel;
class QPushButton;
struct QMXHttpError;

// The detail screen of one stock: the five-level order book, the six newest trades and the day's
// statistics (volume and amount, high, low, open, previous close, average price, order imbalance
// and ratio, volume ratio, outer and inner volume, turnover and price-earnings ratio).
//
// Opening: "fullcode" and "stockName" in the parameter-cache model "QuotationStock" (the stock
// screen keeps them there); the screen reads both at every appearance and removes nothing.
//
// Three quote requests, each over the quote socket first and as an HTTP GET when the socket fails:
// the detail ("findStockDetail": the quote, the day's trades and its outer and inner volume), the
// company's capital ("getCapital", the record under "CompanyProfile") and ten day bars, asked for
// when a detail arrives while no bars are held. Everything is drawn at once when the detail and
// the bars are in; the capital adds turnover and P/E. While the reply says the market runs, the
// detail is asked again every 5 seconds (each reply restarts the period); leaving stops it.
//
// Replies are outside input: a missing record, a list holding other things than objects, volumes
// that are not counts leave the screen as it was. A freed screen hears no reply and no tick.
class StockDetailsViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kRefreshIntervalMs = 5000;
    static constexpr int kTradeRows = 6;

    explicit StockDetailsViewController(QWidget *parent = nullptr);
    ~StockDetailsViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- operations ----
    void getNetData();  // capital and detail
    void refreshDate(); // detail only
    using QObject::startTimer;
    void startTimer();
    void closeTimer();
    void resetFullcodeDetailsFinishRefresh(); // the timer's tick
    void showAllData();
    void getFiveDayVolume();
    // Minutes traded by the quote's time: 0 before 09:30, 120 over the lunch break, 240 from 15:01.
    static int minutesTraded(const QString &time);
    int getDataTime() const;
    // The quote's date read by its digits ("2015-01-05" and "20150105" both give 20150105).
    static qint64 dateNumber(const QString &date);
    void startAnimating();
    void stopAnimating();
    void backAction();
    void refreshAction();

    // ---- replies (socket or HTTP) ----
    void detailHttpFinish(const QVariant &reply);
    void serialHttpFinish(const QVariant &reply);
    void klineHttpFinish(const QVariant &reply);
    void httpFalid(const QMXHttpError &error);

    // ---- state, for the tests ----
    QString fullcode() const { return m_fullcode; }
    QString stockName() const { return m_stockName; }
    const std::optional<StockDomain> &stockDomain() const { return m_stockDomain; }
    const QList<DetailDomain> &detailArray() const { return m_detailArray; }
    const QList<KLine> &klineArray() const { return m_klineArray; }
    const std::optional<Serializable> &serializable() const { return m_serializable; }
    qint64 sellVolumes() const { return m_sellVolumes; }
    qint64 buyVolumes() const { return m_buyVolumes; }
    float fiveDayVolume() const { return m_fiveDayVolume; }
    bool detailFinish() const { return m_detailFinish; }
    bool kFinish() const { return m_kFinish; }
    bool isTimerRunning() const { return m_timer.isActive(); }
    bool isAnimating() const { return m_animating; }
    int drawCount() const { return m_drawCount; }
    // A label by its name ("lbTitle", "lbSjw5", "lbTime1", "lbThan", ...); null for another name.
    QLabel *label(const QString &name) const;
    QPushButton *refreshBtn() const { return m_refreshBtn; }
    QWidget *indicatorView() const { return m_indicatorView; }

private:
    void buildViews();
    void sendDetail();
    void sendCapital();
    void sendKLine();
    void setTitleName();

    bool m_isShow = false;
    QTimer m_timer;
    QString m_fullcode;
    QString m_stockName;
    qint64 m_decimalPlaces = 2;
    std::optional<StockDomain> m_stockDomain;
    QList<DetailDomain> m_detailArray;
    QList<KLine> m_klineArray;
    std::optional<Serializable> m_serializable;
    qint64 m_sellVolumes = -1;
    qint64 m_buyVolumes = -1;
    float m_fiveDayVolume = -1;
    bool m_detailFinish = false;
    bool m_kFinish = false;
    bool m_animating = false;
    int m_drawCount = 0;
    StockDomainParser m_stockParser;
    DetailDomainParser m_detailParser;
    SerializableParser m_serializableParser;

    QPushButton *m_refreshBtn = nullptr;
    QWidget *m_indicatorView = nullptr;
};
