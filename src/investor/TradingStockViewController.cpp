/*
 * Shows the stocks held in the shared investor cache and sends a chosen one to the buy or sell
 * screen. The table callbacks read the cache directly, so the screen keeps no copy of the
 * holdings: a reply rewrites the cache first and the table is reloaded after it. A row key leads
 * back from the button to its cell, to the index path and so to the record. Every way to a trading
 * screen puts the stock's values in the game's page parameters before the page opens.
 */
#include "investor/TradingStockViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "investor/InvestorCache.h"
#include "investor/InvestorGameParams.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorTitleBar.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The cell is built with this identifier and dequeued by it, so both uses must keep the same
// string for cells to be reused.
const QString kTradingCell = QStringLiteral("TradingStockCell");
constexpr int kHubWidth = 320;

// The %1 in the style sheet occurs twice and both are filled with the same colour, so text and
// border match. The parent owns the returned button.
QPushButton *rowKey(QWidget *parent, const QRect &frame, const QString &title, const QColor &colour)
{
    auto *b = new QPushButton(title, parent);
    b->setGeometry(frame);
    b->setFont(ui::systemFont(14));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %1;border-radius:4px;}"
                                    "QPushButton:pressed{background:%2;}")
                         .arg(ui::colors::css(colour), ui::colors::css(investor::colors::buttonPressed)));
    return b;
}

// A held stock: name (1), shares available for sale (2), buy more (3) and sell (4).
class TradingStockCell : public ui::TableViewCell {
public:
    // The tags tie the cell to cellForRowAtIndexPath, which looks up 1 and 2 as labels and 3 and 4
    // as buttons and casts them to those types. A changed number or widget type has to be changed
    // there too.
    TradingStockCell() : ui::TableViewCell(Style::Default, kTradingCell)
    {
        setSelectionStyle(SelectionStyle::None);
        QWidget *c = contentView();
        auto *name = new QLabel(c);
        name->setGeometry(15, 8, 150, 24);
        name->setFont(ui::systemFont(16));
        ui::setTextColor(name, investor::colors::rowTitle);
        ui::setTag(name, 1);
        name->setObjectName(QStringLiteral("tag1"));
        auto *shares = new QLabel(c);
        shares->setGeometry(15, 32, 150, 20);
        shares->setFont(ui::systemFont(13));
        ui::setTextColor(shares, investor::colors::rowCaption);
        ui::setTag(shares, 2);
        shares->setObjectName(QStringLiteral("tag2"));
        // The keys span x 170 to 234 and 244 to 308, right of the labels that end at 165 and
        // inside the 320 wide hub. Vertically 14 + 32 + 14 makes up the RowHeight of 60.
        auto *more = rowKey(c, QRect(170, 14, 64, 32), QStringLiteral("加仓"), investor::colors::rise);
        ui::setTag(more, 3);
        more->setObjectName(QStringLiteral("tag3"));
        auto *less = rowKey(c, QRect(244, 14, 64, 32), QStringLiteral("减仓"), investor::colors::fall);
        ui::setTag(less, 4);
        less->setObjectName(QStringLiteral("tag4"));
    }
};

} // namespace

TradingStockViewController::TradingStockViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, investor::colors::page);
    setPalette(pal);
    const InvestorTitleBar bar = InvestorTitleBar::create(this, QStringLiteral("买卖股票"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });

    const int top = ui::metrics::titleBarHeight;
    m_btnBuy = new QPushButton(QStringLiteral("选择股票买入"), this);
    m_btnBuy->setObjectName(QStringLiteral("btnBuyStock"));
    m_btnBuy->setGeometry(10, top + 10, kHubWidth - 20, 40);
    m_btnBuy->setFont(ui::systemFont(16, true));
    m_btnBuy->setCursor(Qt::PointingHandCursor);
    m_btnBuy->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:4px;}"
                                           "QPushButton:pressed{background:%2;}")
                                .arg(ui::colors::css(investor::colors::rise), ui::colors::css(investor::colors::rise.darker(120))));
    connect(m_btnBuy, &QPushButton::clicked, this, [this] { buyStockAction(); });
    auto *caption = new QLabel(QStringLiteral("我的持仓（可卖股数）"), this);
    caption->setGeometry(15, top + 58, 290, 24);
    caption->setFont(ui::systemFont(13));
    ui::setTextColor(caption, investor::colors::rowCaption);

    m_tvTradingStock = new ui::TableView(this);
    m_tvTradingStock->setObjectName(QStringLiteral("tvTradingStock"));
    // The caption above ends at top + 82, which leaves a gap of 4. The height takes off the same
    // top + 86, so the table ends at the screen's height.
    m_tvTradingStock->setGeometry(0, top + 86, kHubWidth, ui::Window::mainScreenBounds().height() - top - 86);
    m_tvTradingStock->setDataSource(this);
    m_tvTradingStock->setDelegate(this);
}

// The keyboard and the table both hold this object as a delegate, so they are detached first. The
// table is a child widget and is destroyed only after this body has run, when the overrides here
// are already gone.
TradingStockViewController::~TradingStockViewController()
{
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
    m_tvTradingStock->setDataSource(nullptr);
    m_tvTradingStock->setDelegate(nullptr);
}

// Null until the first buyStockAction, and again if the keyboard has been destroyed elsewhere.
StockKeyboard *TradingStockViewController::keyboard() const
{
    return m_keyboard.data();
}

void TradingStockViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // The cached holdings at once, the server's after its reply.
    m_tvTradingStock->reloadData();
    InvestorCache &cache = InvestorCache::getInvestorCache();
    const QMXUser *me = user();
    const auto account = cache.stockAccount();
    // The reply may arrive after the screen is gone; the callbacks test this pointer, which turns
    // null with the screen, before they touch it.
    QPointer<TradingStockViewController> self(this);
    // With no user the request carries an empty id, and with no cached account an account id of 0.
    ComponentsNetWorkManage::shareSingleNetWork()->getMyOrder(
        this, me ? me->userId : QString(), account ? account->accountId : 0,
        [self](const QVariant &r) { if (self) self->myOrderFinish(r); },
        [self](const QMXHttpError &) { if (self) self->httpBaseFalid(); });
}

// The reload comes after the rebuild so that the row count and the cells are read from the same
// new list.
void TradingStockViewController::myOrderFinish(const QVariant &reply)
{
    if (!QMXBaseParserJson::jsonHasKey(reply, QStringLiteral("stockList")))
        return;
    InvestorCache::getInvestorCache().rebuildStocks(QMXBaseParserJson::arrayParser(reply, QStringLiteral("stockList")),
                                                    m_stockListParser);
    m_tvTradingStock->reloadData();
}

int TradingStockViewController::numberOfRowsInSection(ui::TableView *, int)
{
    // The count is taken from the cache at the time of the call, so code that changes the holdings
    // has to reload the table as well.
    return int(InvestorCache::getInvestorCache().stockArray().size());
}

ui::TableViewCell *TradingStockViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(kTradingCell);
    if (!cell) {
        cell = new TradingStockCell;
        // The keys are wired once, when the cell is made; the row is found from the key itself.
        auto *more = qobject_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 3));
        auto *less = qobject_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 4));
        // The button is captured rather than a row number, because a reused cell shows different
        // rows over time. Connecting outside this block would add a connection at each reuse, and
        // one click would then run the action several times.
        connect(more, &QPushButton::clicked, this, [this, more] { masukuraAction(more); });
        connect(less, &QPushButton::clicked, this, [this, less] { lightenUpAction(less); });
    }
    const auto &stocks = InvestorCache::getInvestorCache().stockArray();
    // A row outside the cached list gets the cell as it stands: without texts when new, with its
    // former ones when reused.
    if (indexPath.row < 0 || indexPath.row >= stocks.size())
        return cell;
    const StockList &s = *stocks.at(indexPath.row);
    qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 1))->setText(s.stockName);
    // In spite of the helper's name, the value formatted here is a number of shares.
    qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 2))
        ->setText(QStringLiteral("%1(股)").arg(CommonUtil::formatDateForLong(s.stockNum)));
    return cell;
}

qreal TradingStockViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return RowHeight;
}

bool TradingStockViewController::shouldHighlightRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return false;
}

// Finds the record at the moment of the click, from the cell's present position. The result is
// null when the button lies in no table cell or the position is outside the cached list. The
// shared pointer keeps the record alive even if the cache is rebuilt meanwhile.
std::shared_ptr<StockList> TradingStockViewController::stockOfButton(QWidget *button) const
{
    auto *cell = qobject_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(button));
    if (!cell)
        return nullptr;
    const ui::IndexPath path = m_tvTradingStock->indexPathForCell(cell);
    const auto &stocks = InvestorCache::getInvestorCache().stockArray();
    if (path.row < 0 || path.row >= stocks.size())
        return nullptr;
    return stocks.at(path.row);
}

// The values common to buying and selling; dm is derived from the full code.
void TradingStockViewController::putStock(const StockList &stock)
{
    investorgame::put(investorgame::Fullcode, stock.fullcode);
    investorgame::put(investorgame::StockName, stock.stockName);
    investorgame::put(investorgame::Dm, CommonUtil::getDMFromFullcode(stock.fullcode));
}

void TradingStockViewController::masukuraAction(QWidget *button)
{
    const auto stock = stockOfButton(button);
    if (!stock)
        return;
    putStock(*stock);
    // keyboardSelectStock opens the same page by this exact spelling, so the two strings must stay
    // alike.
    pageToOrBackWithName(QStringLiteral("BuyStcokViewController"));
}

void TradingStockViewController::lightenUpAction(QWidget *button)
{
    const auto stock = stockOfButton(button);
    if (!stock)
        return;
    putStock(*stock);
    // A sale hands over the record itself as well, and with it stockNum, the shares available for
    // sale.
    investorgame::putStockInfo(stock);
    pageToOrBackWithName(QStringLiteral("SellStockViewController"));
}

void TradingStockViewController::buyStockAction()
{
    // The keyboard is made on first use and kept. If it was destroyed in between, the pointer is
    // null again and a new one gets the same settings.
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboard();
        m_keyboard->setDelegate(this);
        m_keyboard->setIsSpeakSkip(true);
        m_keyboard->setIsClickOkDimiss(true);
    }
    m_keyboard->showKeyboard();
}

void TradingStockViewController::keyboardSelectStock(const StockInformation &info, int)
{
    // Fills the same three parameters as putStock, but dm comes ready from the keyboard's record
    // instead of being derived from the full code.
    investorgame::put(investorgame::Fullcode, info.fdm);
    investorgame::put(investorgame::StockName, info.jc);
    investorgame::put(investorgame::Dm, info.dm);
    pageToOrBackWithName(QStringLiteral("BuyStcokViewController"));
}

void TradingStockViewController::backAction()
{
    goBack();
}
