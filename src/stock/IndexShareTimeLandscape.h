#pragma once

#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeyboard.h"
#include "market/StockRateAndAmtParser.h"
#include "stock/IndexShareTimeView.h"
#include "stock/StockLandscapeScreen.h"

#include <QPointer>
#include <QTimer>
#include <QVariant>

class QLabel;
class QPushButton;
struct QMXHttpError;

// The full-screen landscape intraday screen of one of the four main indexes: the index's trading
// day with its average line on the left; on the right its name, last value, change, time, open,
// previous close, high, low, volume, turnover and the two leading stocks of the market. One
// "findIndexLandscape" request (the quote socket, HTTP when the socket fails) loads header and
// chart; the first reply that says the market runs starts a 5-second timer, and every tick sends the
// full request again (HTTP when the socket fails). A search key switches index on the landscape
// keyboard (skip type 1), a K-line key goes to the landscape K-line screen of the index.
//
// Opened by class name with "fullcode" in "IndexStockModel" ("0" under "noGetParamerAgain" makes it
// read it at its next appearance); with no code it shows 上证指数. Turning upright returns to the
// index screen's intraday page on the index shown here.
class IndexShareTimeLandscape : public StockLandscapeScreen,
                                public IndexShareTimeViewDelegate,
                                public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static constexpr int kRefreshIntervalMs = 5000;
    static constexpr int kPanelWidth = 140;
    static constexpr int kChartHeight = 261;

    explicit IndexShareTimeLandscape(QWidget *parent = nullptr);
    ~IndexShareTimeLandscape() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    QString portraitPage() const override { return QStringLiteral("0"); }
    QString paramModel() const override;
    QString portraitScreenName() const override { return QStringLiteral("IndexViewController"); }

    void getSelfFullcodeWithParmer(bool read) override;
    void socketRequestFalid(const QVariant &failure);
    void httpRequestFalid(const QMXHttpError &error);
    void httpRequestFinish(const QVariant &reply);
    void httpRequestFinishOnTimer(const QVariant &reply);
    using QObject::startTimer;
    void startTimer();
    void closeTimer();
    void resetFullcodeFinishRefresh();
    void showAllData(const QVariantMap &reply);
    void reqReCallFromShareTimeFinish(bool failed) override;
    void klineAction();
    void keyboardAction();
    void keyboardSelectStock(const StockInformation &info, int position) override;

    // ---- state, for the tests ----
    QString fullcode() const { return m_fullcode; }
    QString sFullcode() const { return m_sFullcode; }
    QString macode() const { return m_macode; }
    bool isShow() const { return m_isShow; }
    bool isTimerRunning() const { return m_timer.isActive(); }
    IndexShareTimeView *indexShareTimeView() const { return m_indexShareTimeView; }
    StockKeyboard *keyboard() const { return m_keyboard.data(); }
    QPushButton *btnKLine() const { return m_btnKLine; }
    QPushButton *btnSearch() const { return m_btnSearch; }
    QLabel *label(const QString &name) const;

protected:
    void didAppearInLandscape() override;
    void putPortraitParameters() override;

private:
    void buildViews();
    void sendLandscape(bool onTimer);
    bool takeRunningFlag(const QVariantMap &reply);

    bool m_isShow = false;
    QTimer m_timer;
    QString m_fullcode;
    QString m_sFullcode;
    QString m_macode;
    StockRateAndAmtParser m_stockRateAndAmtParser;
    IndexShareTimeView *m_indexShareTimeView = nullptr;
    QPointer<StockKeyboard> m_keyboard;
    QPushButton *m_btnKLine = nullptr;
    QPushButton *m_btnSearch = nullptr;
};
