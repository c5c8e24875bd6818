/*
 * Runs the order form for putting cash into a friend's fund or redeeming units of it. The
 * constructor builds the widgets, and loading then fetches the fund and fills the labels. A tap on
 * the order key runs the side's check, locks the key and sends the request; the reply or the
 * failure unlocks it. The two subclasses supply the texts, the limit and the request, and a
 * successful subscription also updates the cached cash.
 */
#include "investor/InvestorFundOrderScreen.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "investor/InvestorCache.h"
#include "investor/InvestorGameParams.h"
#include "investor/InvestorOrderReply.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorTitleBar.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/SoftKeyboard.h"
#include "platform/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

QLabel *fundLabel(QWidget *parent, const QString &name, const QRect &frame, double size, const QColor &colour)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(size));
    // Fund names go into these labels; plain text keeps markup in a name from being rendered.
    l->setTextFormat(Qt::PlainText);
    ui::setTextColor(l, colour);
    return l;
}

} // namespace

InvestorFundOrderScreen::InvestorFundOrderScreen(Side side, QWidget *parent) : QMXBaseViewController(parent), m_side(side)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, investor::colors::page);
    setPalette(pal);
    // The side is passed in because the subclass's overrides can't be reached during base
    // construction. For the same reason the texts that depend on the fund wait for viewDidLoad().
    const bool buy = side == Side::Subscribe;
    const InvestorTitleBar bar = InvestorTitleBar::create(this, buy ? QStringLiteral("申购基金") : QStringLiteral("赎回基金"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });

    const int top = ui::metrics::titleBarHeight;
    m_touchView = new InvestorTouchView(this);
    m_touchView->setObjectName(QStringLiteral("touchView"));
    m_touchView->setGeometry(0, top, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - top);
    m_touchView->setDelegate(this);
    QWidget *c = m_touchView;
    m_lbName = fundLabel(c, QStringLiteral("lbName"), QRect(20, 20, 280, 28), 17, investor::colors::rowTitle);
    m_lbPrice = fundLabel(c, QStringLiteral("lbPrice"), QRect(20, 52, 280, 22), 13, investor::colors::rowCaption);
    m_tfInput = new QLineEdit(c);
    m_tfInput->setObjectName(QStringLiteral("tfInput"));
    m_tfInput->setGeometry(20, 84, 280, 40);
    m_tfInput->setFont(ui::systemFont(16));
    m_tfInput->setPlaceholderText(buy ? QStringLiteral("申购金额(元)") : QStringLiteral("赎回份数"));
    m_tfInput->setStyleSheet(QStringLiteral("QLineEdit{color:%1;background:white;border:1px solid %2;border-radius:4px;padding:0 8px;}")
                                 .arg(ui::colors::css(investor::colors::rowTitle), ui::colors::css(investor::colors::flat)));
    // The phone's decimal pad: digits and one point.
    m_tfInput->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The hint above only suggests a keyboard, while this limits what can be typed: up to 12
    // digits, then optionally a point and up to 4 more. "1234.5678" fits; "-5" and "1.23456"
    // don't. Empty text matches too, so checkOrder() has to deal with it.
    m_tfInput->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}(\\.[0-9]{0,4})?")),
                                                            m_tfInput));
    m_lbNumber = fundLabel(c, QStringLiteral("lbNumber"), QRect(20, 132, 280, 24), 14, investor::colors::rowCaption);
    const QColor fill = buy ? investor::colors::rise : investor::colors::fall;
    m_btnOrder = new QPushButton(buy ? QStringLiteral("申购") : QStringLiteral("赎回"), c);
    m_btnOrder->setObjectName(buy ? QStringLiteral("btnBuy") : QStringLiteral("btnSell"));
    m_btnOrder->setGeometry(20, 172, 280, 44);
    m_btnOrder->setFont(ui::systemFont(17, true));
    m_btnOrder->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:4px;}"
                                             "QPushButton:pressed{background:%2;}QPushButton:disabled{background:%3;}")
                                  .arg(ui::colors::css(fill), ui::colors::css(fill.darker(120)),
                                       ui::colors::css(investor::colors::flat)));
    connect(m_btnOrder, &QPushButton::clicked, this, [this] { orderAction(); });
}

InvestorFundOrderScreen::~InvestorFundOrderScreen()
{
    // The touch view is a child widget, deleted by the QWidget base only after this class's part
    // is gone, so it must not keep a pointer to this delegate.
    m_touchView->setDelegate(nullptr);
}

double InvestorFundOrderScreen::fundCash() const
{
    // Without a cached account the cash counts as 0, so checkOrder() refuses a subscription of any
    // positive amount.
    const auto account = InvestorCache::getInvestorCache().fundAccount();
    return account ? account->cash : 0.0;
}

void InvestorFundOrderScreen::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_friendFund = investorgame::friendFund();
    // An empty record stands in for a missing fund, because showTexts(), checkOrder() and
    // sendOrder() use friendFund() without a null check. It must be set before showTexts().
    if (!m_friendFund)
        m_friendFund = std::make_shared<UserFund>();
    showTexts();
}

void InvestorFundOrderScreen::httpBaseFalid()
{
    QMXBaseViewController::httpBaseFalid();
    // orderAction() disabled the key; without this the player couldn't try again after a failed
    // request.
    m_btnOrder->setEnabled(true);
}

void InvestorFundOrderScreen::orderAction()
{
    const QString input = m_tfInput->text();
    if (!checkOrder(input))
        return;
    showProgressDefaultText();
    // Stays disabled until orderFinish() or httpBaseFalid(), so a second tap can't send the same
    // order twice while one is under way.
    m_btnOrder->setEnabled(false);
    sendOrder(input);
}

void InvestorFundOrderScreen::orderFinish(const QVariant &reply)
{
    const QVariantMap json = reply.toMap();
    dismissProgress();
    m_btnOrder->setEnabled(true);
    // Only a successful reply changes state, and it does so before the alert appears. The alert is
    // shown for a refusal too, and its button leaves the form either way.
    if (QMXBaseParserJson::boolParser(json, QStringLiteral("success")))
        orderSucceeded(json);
    investororder::showAlert(this, alertTitle(), investororder::message(json), [this] { backAction(); });
}

void InvestorFundOrderScreen::backAction()
{
    goBack();
}

void InvestorFundOrderScreen::investorTouchesBegan(QMouseEvent *)
{
    // Focus is cleared directly only when the keyboard call returns false.
    if (!ui::SoftKeyboard::shared().resignFirstResponder(m_tfInput))
        m_tfInput->clearFocus();
}

// ---- subscription -------------------------------------------------------------------------------

BuyFundViewController::BuyFundViewController(QWidget *parent) : InvestorFundOrderScreen(Side::Subscribe, parent) {}

void BuyFundViewController::showTexts()
{
    lbName()->setText(QStringLiteral("申购: %1基金").arg(friendFund()->name));
    lbNumber()->setText(QStringLiteral("您目前还有现金%1元").arg(CommonUtil::formatDateForDouble(fundCash())));
}

bool BuyFundViewController::checkOrder(const QString &input)
{
    if (input.isEmpty()) {
        showToastCenter(QStringLiteral("请输入申购金额!"));
        return false;
    }
    // Cash is read again here, not taken from the label filled at load. The limit is inclusive:
    // with 1000 in cash, "1000" passes and "1000.01" is refused.
    if (QMXBaseParserJson::scanDouble(input) > fundCash()) {
        showToastCenter(QStringLiteral("您的现金不够,不能申购!"));
        return false;
    }
    return true;
}

void BuyFundViewController::sendOrder(const QString &input)
{
    const QMXUser *me = user();
    const auto fund = friendFund();
    // Capturing by reference works because sendWith() calls this lambda before it returns. The
    // callbacks that outlive the call hold a QPointer instead, so a reply arriving after the form
    // is gone does nothing.
    sendWith([&](auto finish, auto fail) {
        ComponentsNetWorkManage::shareSingleNetWork()->buyFund(
            this, me ? me->userId : QString(), fund->userId, fund->name, me ? me->name : QString(),
            me ? me->headurl : QString(), input, fundCash(), std::move(finish), std::move(fail));
    });
}

void BuyFundViewController::orderSucceeded(const QVariantMap &reply)
{
    const auto account = InvestorCache::getInvestorCache().fundAccount();
    // Cash changes only when the reply carries a figure and an account is cached. The account is
    // shared, so the new value is what the next fundCash() returns.
    if (const auto c = investororder::cash(reply); c && account)
        account->cash = *c;
}

QString BuyFundViewController::alertTitle() const
{
    return QStringLiteral("申购基金");
}

// ---- redemption ---------------------------------------------------------------------------------

SellFundViewController::SellFundViewController(QWidget *parent) : InvestorFundOrderScreen(Side::Redeem, parent) {}

void SellFundViewController::showTexts()
{
    lbName()->setText(QStringLiteral("赎回: %1基金").arg(friendFund()->name));
    // The label shows the holding as a whole number, while checkOrder() compares it as a double.
    lbNumber()->setText(QStringLiteral("您目前持有%1份").arg(QMXBaseParserJson::scanLongLong(friendFund()->fundNum)));
}

bool SellFundViewController::checkOrder(const QString &input)
{
    const double units = QMXBaseParserJson::scanDouble(input);
    // Written as a negation so that NaN is refused along with zero.
    if (!(units > 0)) {
        showToastCenter(QStringLiteral("请输入赎回份数!"));
        return false;
    }
    // Redeeming the whole holding is allowed: with 100 units, "100" passes and "100.5" is refused.
    if (units > QMXBaseParserJson::scanDouble(friendFund()->fundNum)) {
        showToastCenter(QStringLiteral("您持有的份数不够,不能赎回!"));
        return false;
    }
    return true;
}

void SellFundViewController::sendOrder(const QString &input)
{
    const QMXUser *me = user();
    const auto fund = friendFund();
    sendWith([&](auto finish, auto fail) {
        // Takes its arguments in the same order as buyFund(), but input counts units here, not
        // money. With no user, the id, name and head picture go out as empty strings.
        ComponentsNetWorkManage::shareSingleNetWork()->sellFund(
            this, me ? me->userId : QString(), fund->userId, fund->name, me ? me->name : QString(),
            me ? me->headurl : QString(), input, fundCash(), std::move(finish), std::move(fail));
    });
}

QString SellFundViewController::alertTitle() const
{
    return QStringLiteral("赎回基金");
}
