#pragma once

#include "market/StockRateAndAmtParser.h"
#include "stock/BaseShareTimeView.h"
#include "stock/StockQuoteContext.h"

#include <QVariant>

// What the stock chart tells its holder: a load has ended (failed: the history could not be read).
// Optional; the default does nothing.
class StockShareTimeViewDelegate {
public:
    virtual ~StockShareTimeViewDelegate() = default;
    virtual void reqReCallFromShareTimeFinish(bool /*failed*/) {}
};

// A stock's trading day. The page that holds it sends the quote requests and hands the replies on:
// the full reply (band values, the market's running flag, and the minute history it carries under
// "min_" + code), the landscape screen's reply (which asks for the history separately), and every
// 5-second refresh reply, which adds or replaces the live minute. The chart draws only once a
// minute history has been read; a reply whose history cannot be read keeps what was drawn.
class StockShareTimeView : public BaseShareTimeView {
    Q_OBJECT
public:
    explicit StockShareTimeView(QWidget *parent = nullptr);
    explicit StockShareTimeView(const QRect &frame, QWidget *parent = nullptr);
    ~StockShareTimeView() override;

    StockShareTimeViewDelegate *delegate() const { return m_delegate.get(); }
    // Not owned; forgotten when the object behind it (a QObject) is destroyed.
    void setDelegate(StockShareTimeViewDelegate *delegate) { m_delegate.set(delegate); }

    QString sFullcode() const { return m_sFullcode; }
    bool minb() const { return m_minb; }

    // A new code empties the chart; requests nothing.
    void drawStockChar(const QString &fullcode);
    // The page's full reply.
    void parsertFullcodesFinish(const QVariant &reply);
    // The landscape screen's reply: band values and running flag, then the history request.
    void parsertFullcodesFinishWithnoLine(const QVariant &reply);
    void getMinuteDataHis();
    void getMinDateHisFinish(const QVariant &reply);
    void getMinDateHisFail(const QVariant &failure);
    // A refresh reply: the band check and the live minute.
    void parserFullcodesForRefreshFinishOnTimer(const QVariant &reply);

protected:
    void drawRect(QPainter &painter) override;

private:
    void init();
    // Band values from the quote record under the code; false without one.
    bool readBandValues(const QVariantMap &reply);
    void takeRunningFlag(const QVariantMap &reply);
    void reportLoaded(bool failed);

    WeakDelegate<StockShareTimeViewDelegate> m_delegate;
    QString m_sFullcode;
    StockRateAndAmtParser m_stockRateAndAmtParser;
    bool m_minb = false;
};
