#pragma once

#include "core/QMXBaseView.h"
#include "stock/KLineViewDelegate.h"
#include "stock/StockQuoteContext.h"

class KLineViewAndNetData;
class QLabel;
class QuotationHttpResultDelegate;

// The K-line page of one of the four main indexes: its day candles with the moving averages under
// a header that shows the newest bar, or the bar under the cross-hair. The chart loads its own bars
// and reports its requests straight to the holder (reporter 1); the page asks once per index, so
// coming back to the page, or restarting it, with the same index sends nothing.
class IndexKLinePage : public QMXBaseView, public KLineViewDelegate {
    Q_OBJECT
public:
    static constexpr int kDefaultKLineNumber = 40;
    static constexpr int kHeaderHeight = 62;

    IndexKLinePage(const QRect &frame, QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    ~IndexKLinePage() override;

    // The holder that hears the chart's requests; not owned, forgotten when it is destroyed.
    void setDelegate(QuotationHttpResultDelegate *delegate);
    QString fullcode() const { return m_fullcode; }
    QString pastFullcode() const { return m_pastFullcode; }
    int klineNumber() const { return m_klineNumber; }
    void setKlineNumber(int number) { m_klineNumber = number; }
    KLineViewAndNetData *kLineView() const { return m_kLineView; }

    // Loads the day bars of that index unless they are the ones last loaded.
    void beganToRefresh(const QString &fullcode);
    // The bar to show (null leaves the header as it is).
    void kLineShowData(const KLine *bar, int volumeType) override;

    // The labels by name: "lbRealprice", "lbOpen", "lbMax", "lbMin", "lbRate", "lbAmt", "lbDate",
    // "lbM5", "lbM10", "lbM20".
    QLabel *label(const QString &name) const;
    QWidget *allView() const { return m_allView; }

private:
    QString m_fullcode;
    QString m_pastFullcode;
    int m_klineNumber = kDefaultKLineNumber;
    KLineViewAndNetData *m_kLineView = nullptr;
    QWidget *m_allView = nullptr;
};
