#pragma once

#include "core/QMXBaseViewController.h"
#include "investor/InvestorQuoteTimer.h"
#include "investor/InvestorTouchView.h"
#include "market/StockDomain.h"
#include "market/StockDomainParser.h"
#include "net/QMXHttpError.h"

#include <QColor>
#include <QPointer>
#include <QRect>

class InvestorCache;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class ScrollView;
}

// What the investor game's two order screens (buy and sell) share: the stock's live quote panel
// (the five-level book and the day's figures), its 5-second polling while the market runs, the
// price field's keystroke filter, the keyboard handling and the order's reply.
//
// The stock comes from the game's page dictionary ("fullcode", "stockName", "dm", read at load and
// left in place until the screen goes back). Each appearance shows the progress display, asks for
// one quote and starts the polling; a reply whose "isRun" is false (or missing) ends it, so outside
// trading hours there is one quote per appearance. Leaving and freeing end it too; a failed quote
// shows the network toast and keeps it. The first quote after loading (after every appearance for a
// sale) fills in the price.
//
// The quantity field takes digits only and the price field digits and one point with at most two
// decimals, as the phone's number pads would: a desktop keyboard must not slip "-100" past the
// order checks.
class InvestorOrderScreen : public QMXBaseViewController, public InvestorTouchDelegate {
    Q_OBJECT
public:
    static constexpr double QuoteSeconds = InvestorQuoteTimer::Seconds;

    ~InvestorOrderScreen() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The base handling (progress hidden, the network toast), then the order key enabled again.
    void httpBaseFalid() override;

    // ---- the quote ----
    void sendHttp();
    void startTimer() { m_timer.start(this, &InvestorOrderScreen::sendHttp); }
    void closeTimer() { m_timer.stop(); }
    bool isTimerRunning() const { return m_timer.isRunning(); }
    void detailHttpFinish(const QVariant &reply);
    // Fills the panel from a quote, the volume traded at the bid and the volume traded at the ask.
    void showQuotationData(const StockDomain &quote, qint64 sellVolume, qint64 buyVolume);
    // This screen's colour of a signed difference: red above 0, green below, grey at 0.
    static QColor getRateColor(double value);

    // ---- input ----
    // The price field's keystroke filter: whether replacing `removed` characters at `position` of the
    // field's text by `replacement` may go ahead. Other fields take what their validators let in.
    bool shouldChangeCharacters(QLineEdit *field, int position, int removed, const QString &replacement);
    // Ends the editing of the field (the price field first recomputes what depends on its price).
    void textFieldDoneEditing(QLineEdit *field);
    void keyboardWillShow(const QRect &endFrameInWindow, double duration);
    // The pad went down, however that came about: the scroll area has its whole height again.
    void keyboardWillHide(double duration);
    void showKeyboardView();
    void hideKeyboardView();
    void restoreScrollArea();
    void investorTouchesBegan(QMouseEvent *event) override;

    // ---- actions ----
    void showShareTimeAction();
    void showKlineAction();
    void backAction();
    // The order key: the checks in order (a centred toast for the first that fails), then the order.
    void confirmOrder();
    void orderFinish(const QVariant &reply);

    QString fullcode() const { return m_fullcode; }
    QString stockName() const { return m_stockName; }
    QString dm() const { return m_dm; }
    bool isSetPrice() const { return m_isSetPrice; }
    QRect svRect() const { return m_svRect; }
    QRect keyboardRect() const { return m_keyboardRect; }
    QLineEdit *tfPrice() const { return m_tfPrice; }
    QLineEdit *tfStockNumber() const { return m_tfStockNumber; }
    QPushButton *orderButton() const { return m_btnOrder; }
    ui::ScrollView *svShow() const { return m_svShow; }
    InvestorTouchView *touchView() const { return m_touchView; }
    // A label of the panel by its name ("lbSjw5", "lbWb", ...).
    QLabel *panelLabel(const QString &name) const;

protected:
    enum class Side { Buy, Sell };
    InvestorOrderScreen(Side side, QWidget *parent);

    // The price that the quote fills in.
    virtual double preFillPrice(const StockDomain &quote) const = 0;
    // The price was filled in from a quote, or the price field ended editing with this price.
    virtual void priceChanged(double price) { (void)price; }
    // The checks before an order; false after the toast of the first that fails.
    virtual bool checkOrder(const QString &price, const QString &quantity) = 0;
    virtual void sendOrder(const QString &price, const QString &quantity) = 0;
    // A reply whose "success" is true.
    virtual void orderSucceeded(const QVariantMap &reply) { (void)reply; }
    virtual QString alertTitle() const = 0;
    // Every appearance, before the quote goes out.
    virtual void willAskForQuote() {}

    void setPriceFilled(bool filled) { m_isSetPrice = filled; }
    // The label under the fields: the largest quantity of the order.
    QLabel *maxLabel() const { return m_lbMax; }
    // The line above the fields (the buy screen's cash); hidden when unused.
    QLabel *infoLabel() const { return m_lbInfo; }
    InvestorCache &investorCache() const;
    // The order's reply and failure, for the sides' requests.
    template <class Send>
    void sendWith(Send send);

private:
    void buildViews();
    void observeKeyboard();
    bool isEditing(QLineEdit *field) const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Side m_side;
    bool m_isHasRadixPoint = false;
    QString m_fullcode;
    QString m_stockName;
    QString m_dm;
    InvestorQuoteTimer m_timer;
    QRect m_keyboardRect;
    QRect m_svRect;
    double m_keyboardAnimationDuration = 0.25;
    bool m_isSetPrice = false;
    bool m_isShow = false;
    bool m_observing = false;
    StockDomainParser m_quoteParser;

    QLineEdit *m_tfStockNumber = nullptr;
    QLineEdit *m_tfPrice = nullptr;
    QLabel *m_lbMax = nullptr;
    QLabel *m_lbInfo = nullptr;
    QLabel *m_lbStockTitle = nullptr;
    QLabel *m_lbPrice = nullptr;
    QPushButton *m_btnOrder = nullptr;
    ui::ScrollView *m_svShow = nullptr;
    InvestorTouchView *m_touchView = nullptr;
};

template <class Send>
void InvestorOrderScreen::sendWith(Send send)
{
    QPointer<InvestorOrderScreen> self(this);
    send([self](const QVariant &r) { if (self) self->orderFinish(r); },
         [self](const QMXHttpError &) { if (self) self->httpBaseFalid(); });
}
