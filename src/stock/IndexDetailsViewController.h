#pragma once

#include "core/QMXBaseViewController.h"
#include "market/StockRateAndAmt.h"
#include "market/StockRateAndAmtParser.h"

#include <QTimer>
#include <QVariant>

class QLabel;
class QPushButton;
struct QMXHttpError;

// The detail screen of one index: its last value, change and change percentage, volume and
// turnover, high, low, previous close, open and amplitude, and the market values of its stocks
// (total and circulating value, the average value and the average price-earnings ratio).
//
// Opening: "fullcode" under the parameter-cache model "indexDetailsDic" (the Shanghai composite
// when absent). Loads with "findIndexDetail" over the quote socket, over HTTP when the socket
// fails, and again every 5 seconds while the reply says the market runs; the refresh key reloads at
// once and gives way to a busy indicator while a load runs. Back drops the model.
//
// Replies are outside input: a missing or malformed quote or "mvh" leaves those labels as they
// were; a previous close of 0 gives the amplitude 0.00%.
class IndexDetailsViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kRefreshIntervalMs = 5000;
    static inline const QString IndexDetailsDic = QStringLiteral("indexDetailsDic");
    static inline const QString DefaultFullcode = QStringLiteral("sh000001");

    explicit IndexDetailsViewController(QWidget *parent = nullptr);
    ~IndexDetailsViewController() override;

    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The title of one of the four indexes; empty for another code.
    static QString titleOfIndex(const QString &fullcode);
    // (high - low) x 100 / previous close; 0 for a previous close of 0.
    static double amplitude(double high, double low, double previousClose);

    void refreshAction();
    void backAction();
    using QObject::startTimer;
    void startTimer();
    void closeTimer();
    bool isTimerRunning() const { return m_timer.isActive(); }
    // A tick or the refresh key: the full request, its reply read as a tick's.
    void resetFullcodeDetailsFinishRefresh();

    void httpRequestFinish(const QVariant &reply);
    void httpRequestFinishOnTimer(const QVariant &reply);
    void httpRequestFalid(const QMXHttpError &error);
    void showAllDate(const QVariant &reply);

    QString fullcode() const { return m_fullcode; }
    QString sFullcode() const { return m_sFullcode; }
    QLabel *label(const QString &name) const;
    QPushButton *refreshButton() const { return m_rightBtn; }
    QWidget *indicatorView() const { return m_indicatorView; }
    bool isAnimating() const { return m_animating; }

private:
    void buildViews();
    void sendRequest(bool fromTimer);
    void startAnimating();
    void stopAnimating();
    void copyIsRun(const QVariantMap &reply);

    QString m_fullcode = DefaultFullcode;
    QString m_sFullcode;
    QTimer m_timer;
    StockRateAndAmtParser m_stockRateAndAmtParser;
    QPushButton *m_rightBtn = nullptr;
    QWidget *m_indicatorView = nullptr;
    bool m_animating = false;
};
