#pragma once

#include "core/QMXBaseViewController.h"
#include "investor/InvestorRecords.h"
#include "investor/InvestorTouchView.h"
#include "net/QMXHttpError.h"

#include <QPointer>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

// What the investor game's two fund order forms share: subscribing cash into a friend's fund and
// redeeming units of it. The friend's fund comes from the game's page dictionary ("friendFund", read
// at load and left in place); the figures shown are those cached at load. The one field takes digits
// and one point (the phone's decimal pad), so a negative or non-numeric text never reaches the server
// as an order. The reply is shown in an alert whose button goes back; a failure gets the base
// handling and the order key again. A touch outside the field ends its editing.
class InvestorFundOrderScreen : public QMXBaseViewController, public InvestorTouchDelegate {
    Q_OBJECT
public:
    ~InvestorFundOrderScreen() override;

    void viewDidLoad() override;
    void httpBaseFalid() override;

    // The order key: the checks (a centred toast for the first that fails), then the order.
    void orderAction();
    void orderFinish(const QVariant &reply);
    void backAction();
    void investorTouchesBegan(QMouseEvent *event) override;

    std::shared_ptr<UserFund> friendFund() const { return m_friendFund; }
    QLabel *lbName() const { return m_lbName; }
    QLabel *lbPrice() const { return m_lbPrice; }
    QLabel *lbNumber() const { return m_lbNumber; }
    QLineEdit *tfInput() const { return m_tfInput; }
    QPushButton *orderButton() const { return m_btnOrder; }

protected:
    enum class Side { Subscribe, Redeem };
    InvestorFundOrderScreen(Side side, QWidget *parent);

    virtual void showTexts() = 0;
    virtual bool checkOrder(const QString &input) = 0;
    virtual void sendOrder(const QString &input) = 0;
    virtual void orderSucceeded(const QVariantMap &reply) { (void)reply; }
    virtual QString alertTitle() const = 0;

    double fundCash() const;
    // The order's callbacks, for the sides' requests.
    template <class Send>
    void sendWith(Send send)
    {
        QPointer<InvestorFundOrderScreen> self(this);
        send([self](const QVariant &r) { if (self) self->orderFinish(r); },
             [self](const QMXHttpError &) { if (self) self->httpBaseFalid(); });
    }

private:
    Side m_side;
    std::shared_ptr<UserFund> m_friendFund;
    QLabel *m_lbName = nullptr;
    QLabel *m_lbPrice = nullptr;
    QLabel *m_lbNumber = nullptr;
    QLineEdit *m_tfInput = nullptr;
    QPushButton *m_btnOrder = nullptr;
    InvestorTouchView *m_touchView = nullptr;
};

// Subscription: cash of the player's fund account into the friend's fund.
class BuyFundViewController : public InvestorFundOrderScreen {
    Q_OBJECT
public:
    explicit BuyFundViewController(QWidget *parent = nullptr);
    void buyFundAction() { orderAction(); }

protected:
    void showTexts() override;
    bool checkOrder(const QString &input) override;
    void sendOrder(const QString &input) override;
    void orderSucceeded(const QVariantMap &reply) override;
    QString alertTitle() const override;
};

// Redemption: units of the friend's fund that the player holds.
class SellFundViewController : public InvestorFundOrderScreen {
    Q_OBJECT
public:
    explicit SellFundViewController(QWidget *parent = nullptr);
    void sellFundAction() { orderAction(); }
    // Nothing to refresh: the units shown are those handed over.
    void showData() {}

protected:
    void showTexts() override;
    bool checkOrder(const QString &input) override;
    void sendOrder(const QString &input) override;
    QString alertTitle() const override;
};
