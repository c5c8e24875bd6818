#pragma once

#include "market/DetailDomain.h"
#include "market/DetailDomainParser.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockDomain.h"
#include "market/StockDomainParser.h"
#include "market/StockKeyboard.h"
#include "stock/StockLandscapeScreen.h"
#include "stock/StockShareTimeView.h"

#include <QList>
#include <QPointer>
#include <QTimer>

#include <optional>

class QLabel;
class QPushButton;
struct QMXHttpError;

// The full-screen landscape intraday screen of one stock: the stock's intraday chart on the left,
// and on the right a quote header (name, last price, change, volume), the five-level book and the
// three newest ticks. One "findStockLandscape" request (the quote socket, HTTP when the socket
// fails) loads header and chart, which then reads its minute history; while the reply says the
// market runs a 5-second tick asks again over the socket alone (a tick never falls back and never
// starts the timer). A search key switches stock (landscape keyboard, skip type 1), a K-line key
// goes to the landscape K-line screen. Same parameters and turns as the landscape K-line screen;
// turning upright returns to the stock screen's intraday page.
class ShareTimeLandscape : public StockLandscapeScreen,
                           public StockShareTimeViewDelegate,
                           public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static constexpr int kRefreshIntervalMs = 5000;
    static constexpr int kTickRows = 3;

    explicit ShareTimeLandscape(QWidget *parent = nullptr);
    ~ShareTimeLandscape() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    QString portraitPage() const override { return QStringLiteral("0"); }

    void getSelfFullcodeWithParmer(bool read) override;
    void getNetData();
    void socketFalid(const QVariant &failure);
    void httpFalid(const QMXHttpError &error);
    void fullcodeHttpFinish(const QVariant &reply);
    void fullcodeHttpFinishOnTimer(const QVariant &reply);
    using QObject::startTimer;
    void startTimer();
    void closeTimer();
    void resetFullcodeFinishRefresh();
    void showAllData();
    void reqReCallFromShareTimeFinish(bool failed) override;
    void klineAction();
    void keyboardAction();
    void showKeyboard();
    void keyboardSelectStock(const StockInformation &info, int position) override;

    // ---- state, for the tests ----
    QString fullcode() const { return m_fullcode; }
    QString stockName() const { return m_stockName; }
    bool isShow() const { return m_isShow; }
    bool isTimerRunning() const { return m_timer.isActive(); }
    const std::optional<StockDomain> &stockDomain() const { return m_stockDomain; }
    const QList<DetailDomain> &detailArray() const { return m_detailArray; }
    StockShareTimeView *stockShareTimeView() const { return m_stockShareTimeView; }
    StockKeyboard *keyboard() const { return m_keyboard.data(); }
    QPushButton *btnKline() const { return m_btnKline; }
    QPushButton *btnSearch() const { return m_btnSearch; }
    QLabel *label(const QString &name) const;

protected:
    void didAppearInLandscape() override;

private:
    void buildViews();
    void readReply(const QVariantMap &reply);
    bool takeRunningFlag(const QVariantMap &reply);
    void sendLandscape();

    bool m_isShow = false;
    QTimer m_timer;
    StockShareTimeView *m_stockShareTimeView = nullptr;
    std::optional<StockDomain> m_stockDomain;
    StockDomainParser m_stockParser;
    DetailDomainParser m_detailParser;
    QList<DetailDomain> m_detailArray;
    QString m_fullcode;
    QString m_stockName;
    qint64 m_decimalPlaces = 2;
    bool m_notFromParamDictionary = false;
    QPointer<StockKeyboard> m_keyboard;
    QPushButton *m_btnKline = nullptr;
    QPushButton *m_btnSearch = nullptr;
};
