#pragma once

#include "core/QMXBaseView.h"
#include "platform/AlertView.h"
#include "stock/KLineViewAndNetData.h"
#include "stock/KLineViewDelegate.h"
#include "stock/QuotationHttpResultDelegate.h"
#include "stock/StockQuoteContext.h"

#include <QPointer>

class QLabel;
class QPushButton;

// The portrait K-line page of one stock: the K-line chart (KLineViewAndNetData) under a header that
// shows the bar in focus, with a button that picks the bar cycle and a toggle for ex-rights
// restoration. It is the stock screen's second page; chat's K-line messages, the market votes and
// the stock pickers embed its two reduced variants (message and picture), which have fewer labels
// and no touch line.
//
// Loads ask the chart for `klineNumber` bars ("xd"): a new stock resets the page to day bars with
// restoration off and asks once per stock; the no-cache loads always ask. The chart's request
// reports pass through the page to the page's current delegate (reporter 1); the delegate is not
// owned and is forgotten when it is destroyed.
class KLinePage : public QMXBaseView, public KLineViewDelegate, public QuotationHttpResultDelegate {
    Q_OBJECT
public:
    enum class Variant { Page, Message, Picture };

    static constexpr int kCycleAlertTag = 100;
    static constexpr int kMinuteCycleAlertTag = 200;
    static constexpr int kMaxKLineNumber = 80;
    static constexpr int kDefaultKLineNumber = 40;
    // Screens taller than this put the two buttons 52 points lower.
    static constexpr int kShortScreenHeight = 480;
    static constexpr int kTallScreenButtonShift = 52;

    // The stock screen's page.
    KLinePage(const QRect &frame, QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    static KLinePage *createForMsg(const QRect &frame, QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    static KLinePage *createForPaint(const QRect &frame, QuotationHttpResultDelegate *delegate,
                                     QWidget *parent = nullptr);
    ~KLinePage() override;

    // The cycle's name as the button and the pickers show it ("日线"); "" outside 0-7.
    static QString cycleName(qint64 cycle);

    Variant variant() const { return m_variant; }
    QuotationHttpResultDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(QuotationHttpResultDelegate *delegate) { m_delegate.set(delegate); }
    QString fullcode() const { return m_fullcode; }
    QString pastFullcode() const { return m_pastFullcode; }
    qint64 cycle() const { return m_cycle; }
    qint64 decimalPlaces() const { return m_decimalPlaces; }
    int klineNumber() const { return m_klineNumber; }
    void setKlineNumber(int number) { m_klineNumber = number; }
    QString stockDate() const { return m_stockDate; }
    KLineViewAndNetData *kLineView() const { return m_kLineView; }
    QPushButton *btnCycle() const { return m_btnCycle; }
    QPushButton *btnRestoration() const { return m_btnRestoration; }
    // The header's labels by name ("lbRealprice", "lbM5", ...); null when this variant has none.
    QLabel *label(const QString &name) const;
    QWidget *allView() const { return m_allView; }

    // ---- loads ----
    void beganToRefresh(const QString &fullcode);
    void beganToRefreshWithDate(const QString &date, const QString &fullcode);
    void beganToRefreshNoCache(const QString &fullcode);
    void beganToRefreshWithDateNoCache(const QString &date, const QString &fullcode);
    // The lower panel's indicator: 0 volume, 1 MACD, 2 KDJ.
    void setVolumeType(int type);

    // ---- the buttons ----
    void cycleAction();
    void restorationAction();
    // The cycle picker that is shown, if any (the second picker once "分钟线" was chosen).
    ui::AlertView *cycleAlert() const { return m_alert; }
    // A button of a picker, by its tag and index (0 cancel, then the choices in order).
    void alertViewClicked(int tag, int buttonIndex);
    // The page as a freshly cleared one: placeholders in every label.
    void clearAllKLineData();

    // ---- the chart's messages ----
    void kLineShowData(const KLine *bar, int volumeType) override;
    void kLineTouch(bool touching, bool isShowLine) override;
    void quotationHttpStart(int reporter) override;
    void quotationHttpFinish(int reporter) override;
    void quotationHttpFaild(int reporter, const QString &error) override;

private:
    KLinePage(const QRect &frame, QuotationHttpResultDelegate *delegate, Variant variant, QWidget *parent);
    void initKLinePage();
    void buildPageHeader();
    void buildMessageHeader();
    void layOutMessageHeader();
    void buildPictureHeader();
    void styleButtons();
    void chooseCycle(qint64 cycle);
    void changeCycleSendHttp();
    void setRestoration(bool restored);
    void showAlert(int tag, const QStringList &buttons);
    void request(const QString &date);

    Variant m_variant;
    WeakDelegate<QuotationHttpResultDelegate> m_delegate;
    QString m_fullcode;
    QString m_pastFullcode;
    qint64 m_cycle = KLineCycleDay;
    qint64 m_decimalPlaces = 2;
    int m_klineNumber = kDefaultKLineNumber;
    QString m_stockDate;
    KLineViewAndNetData *m_kLineView = nullptr;
    QWidget *m_allView = nullptr;
    QPushButton *m_btnCycle = nullptr;
    QPushButton *m_btnRestoration = nullptr;
    QPointer<ui::AlertView> m_alert;
};
