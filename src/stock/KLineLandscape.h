#pragma once

#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeyboard.h"
#include "platform/AlertView.h"
#include "stock/KLineViewDelegate.h"
#include "stock/QuotationHttpResultDelegate.h"
#include "stock/StockLandscapeScreen.h"

#include <QPointer>
#include <QStringList>

class KLineViewAndNetData;
class QLabel;
class QPushButton;

// The full-screen landscape candlestick screen of one stock: the K-line chart across the turned
// window, a header for the bar in focus, a cycle key (5-minute to monthly bars), a restoration
// key (ex-rights prices; day, week and month bars only), a search key that switches stock on the
// landscape keyboard and a key to the landscape intraday screen. No refresh timer: 250 bars load
// when the screen opens, when the cycle changes and when the stock changes.
//
// Opened by class name with "fullcode", "stockName" and "noGetParamerAgain" in "QuotationStock":
// by the stock screen when the phone turns on its K-line page, by the intraday screen's key and by
// the quote router (skip type 2). "0" under "noGetParamerAgain" makes it read the parameters at its
// next appearance (always on the daily cycle); "1" keeps the chart. Turning the phone upright
// returns to the stock screen's K-line page.
class KLineLandscape : public StockLandscapeScreen,
                       public KLineViewDelegate,
                       public KeyboardSelectDelegate,
                       public QuotationHttpResultDelegate {
    Q_OBJECT
public:
    static constexpr int kCycleMenuTag = 100;
    static constexpr int kMinuteMenuTag = 200;
    static constexpr int kBarCount = 250;
    static constexpr int kHeaderHeight = 40;
    static constexpr int kMinuteKeyWidth = 70;
    static constexpr int kKeyWidth = 50;

    // The cycle key's titles by cycle code, blanks included.
    static QStringList cycleTitles();

    explicit KLineLandscape(QWidget *parent = nullptr);
    ~KLineLandscape() override;

    void viewDidLoad() override;
    QString portraitPage() const override { return QStringLiteral("1"); }
    // The landscape intraday screen its key opens.
    virtual QString intradayScreenName() const { return QStringLiteral("ShareTimeLandscape"); }
    // Whether the restoration key is offered (on the day, week and month cycles).
    virtual bool offersRestoration() const { return true; }

    void getSelfFullcodeWithParmer(bool read) override;
    void getNetData();
    void cycleAction();
    // A menu's answer: the tag of the menu and the button (0 cancel, then the entries in order).
    void alertViewClicked(int tag, int buttonIndex);
    void cycleChangeWithKLineDataType(int code);
    void restorationBeforeAction();
    void shareTimeAction();
    void keyboardAction();
    void showKeyboard();
    virtual void clearAllShowDataWithVolumeType(int volumeType);

    void keyboardSelectStock(const StockInformation &info, int position) override;
    void kLineShowData(const KLine *bar, int volumeType) override;
    void quotationHttpFinish(int reporter) override;
    void quotationHttpFaild(int reporter, const QString &error) override;

    // ---- state, for the tests ----
    QString fullcode() const { return m_fullcode; }
    QString pastFullcode() const { return m_pastFullcode; }
    QString stockName() const { return m_stockName; }
    int cycle() const { return m_cycle; }
    bool isShow() const { return m_isShow; }
    KLineViewAndNetData *klineView() const { return m_klineView; }
    QPushButton *btnCycle() const { return m_btnCycle; }
    QPushButton *btnRestoration() const { return m_btnRestoration; }
    QPushButton *btnShareTime() const { return m_btnShareTime; }
    QPushButton *btnSearch() const { return m_btnSearch; }
    ui::AlertView *cycleMenu() const { return m_menu.data(); }
    StockKeyboard *keyboard() const { return m_keyboard.data(); }
    QLabel *label(const QString &name) const;

protected:
    void didAppearInLandscape() override;
    // Sets each header field's text smaller where it would be cut at the field's edge.
    void fitHeaderTexts();

private:
    void buildViews();
    void showMenu(int tag, const QStringList &entries);
    // The cycle's look and chart settings (key width, title, restoration key), without a load.
    void applyCycle(int code);

    bool m_isShow = false;
    QString m_fullcode;
    QString m_pastFullcode;
    QString m_stockName;
    int m_cycle = 5;
    QStringList m_cycleArray;
    qint64 m_decimalPlaces = 2;
    bool m_notFromParamDictionary = false;
    QPointer<StockKeyboard> m_keyboard;
    QPointer<ui::AlertView> m_menu;
    KLineViewAndNetData *m_klineView = nullptr;
    QPushButton *m_btnCycle = nullptr;
    QPushButton *m_btnRestoration = nullptr;
    QPushButton *m_btnShareTime = nullptr;
    QPushButton *m_btnSearch = nullptr;
};
