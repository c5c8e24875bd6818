/*
 * Shows the user's watch list as a grid of quotes, between a title bar and a bottom bar of three
 * buttons. Each appearance takes the cached watch list, or fetches one when there is none, turns
 * it into a code string and starts the quote cycle. Each quote reply rebuilds the rows from the
 * watch list, sorts them if a sort method is set and hands them to the grid. The row list is
 * shared by the reply, the sort and the row tap, so its order has to stay the one the grid shows.
 */
#include "market/MyStockListViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "market/GridRows.h"
#include "market/QuotationSkip.h"
#include "market/QuoteNavigation.h"
#include "market/QuoteRefreshCycle.h"
#include "market/StockMaxChangeAmtParser.h"
#include "market/ViewListSQL.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Palette.h"
#include "platform/Fonts.h"
#include "platform/Window.h"

#include <QPushButton>

#include <algorithm>

namespace {

// The position of an entry is its menu id: menuClicked compares ids with fixed numbers and looks
// the text up by id. Reordering the list means changing that method too.
const QStringList &menuItems()
{
    static const QStringList items{QStringLiteral("我的自选"), QStringLiteral("我的板块"), QStringLiteral("好友的自选"),
                                   QStringLiteral("好友的板块")};
    return items;
}

} // namespace

MyStockListViewController::MyStockListViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    // A plain child widget does not paint its palette's window colour unless this is on, so the
    // background set below depends on it.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::gridBackground);
    setPalette(pal);
}

// The delegates are detached first because the grid, as a child widget, is destroyed only after
// this class's own part is gone, and a late callback would reach a half-destroyed object. The
// pointers are checked since the keyboard and the menu exist only once they have been opened.
MyStockListViewController::~MyStockListViewController()
{
    if (m_stockList)
        m_stockList->setDelegate(nullptr);
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
    if (m_titleMenu)
        m_titleMenu->setDelegate(nullptr);
}

// Returns an empty string for no user, an empty id and the id "0" alike, so callers have one test
// for "not signed in".
QString MyStockListViewController::userId() const
{
    const QMXUser *u = user();
    if (!u || u->userId.isEmpty() || u->userId == QLatin1String("0"))
        return QString();
    return u->userId;
}

void MyStockListViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // The height leaves out the title bar and the 40 points of the bottom bar that buildBars
    // places at the screen's lower edge.
    m_stockList = new QMXVHTableView(QRect(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth,
                                           ui::Window::mainScreenBounds().height() - ui::metrics::titleBarHeight - 40),
                                     this);
    m_stockList->setObjectName(QStringLiteral("stockList"));
    m_stockList->setDelegate(this);
    m_stockList->hideHeaderAndFooterView(true);
    m_stockList->setKeepDecimalPlaces(-1);
    m_stockList->setSortNum(3);
    m_gridRows.setGrid(m_stockList);
    m_stockList->lower();
    buildBars();

    m_cycle = new QuoteRefreshCycle(this);
    // The codes are read from the member at each call, not copied here, so the cycle can be set up
    // before any list is known and later requests use the latest codes.
    m_cycle->setHttpRequest([this](QObject *owner, QuoteRefreshCycle::HttpFinish finish, QuoteRefreshCycle::HttpFail fail) {
        return bool(NetWorkManage::shareSingleNetWork()->getFullcodesAll(owner, m_codes, std::move(finish), std::move(fail)));
    });
    m_cycle->setFinishHandler([this](const QVariantMap &reply) { httpFinish(reply); });
    // A failed request leaves the rows alone, so the last quotes stay on the grid.
    m_cycle->setHttpFailHandler([this](const QMXHttpError &) {
        dismissProgress();
        httpBaseFalid();
    });
    m_cycle->setSendBeforeScheduling(true);
}

void MyStockListViewController::buildBars()
{
    auto *title = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, this);
    title->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    const QString css = QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                       "QPushButton:pressed{color:%2;}")
                            .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark));
    // The helper captures by reference and is used only inside this function. The click handlers
    // outlive it, so they capture by value.
    auto make = [&](QWidget *parent, const QString &name, const QString &text, const QRect &rect) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(name);
        b->setGeometry(rect);
        b->setFont(ui::systemFont(15));
        b->setStyleSheet(css);
        return b;
    };
    const int top = ui::metrics::statusBarHeight;
    const int h = ui::metrics::navigationBarHeight;
    connect(make(title, QStringLiteral("backButton"), QStringLiteral("返回"), QRect(0, top, 50, h)),
            &QPushButton::clicked, this, [this] { backAction(true); });
    QPushButton *titleButton = make(title, QStringLiteral("titleButton"), QStringLiteral("我的自选 ▾"), QRect(95, top, 130, h));
    titleButton->setFont(ui::systemFont(18, true));
    connect(titleButton, &QPushButton::clicked, this, [this, titleButton] { titleAction(titleButton); });

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setGeometry(0, ui::Window::mainScreenBounds().height() - 40, ui::metrics::screenWidth, 40);
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, ui::colors::titleBarDark);
    bar->setPalette(barPalette);
    // The division drops the remainder: a width of 320, for example, gives 106 per button,
    // starting at 0, 106 and 212, with 2 points left over at the right.
    const int w = ui::metrics::screenWidth / 3;
    connect(make(bar, QStringLiteral("addButton"), QStringLiteral("+ 添加"), QRect(0, 0, w, 40)), &QPushButton::clicked,
            this, [this] { addStockAction(); });
    connect(make(bar, QStringLiteral("searchButton"), QStringLiteral("搜索"), QRect(w, 0, w, 40)), &QPushButton::clicked,
            this, [this] { keyboardAction(); });
    connect(make(bar, QStringLiteral("setUpButton"), QStringLiteral("编辑"), QRect(2 * w, 0, w, 40)),
            &QPushButton::clicked, this, [this] { setUpAction(); });
}

// Everything from an earlier appearance is stopped and reset before the list is chosen, so no old
// tick runs with cleared codes. The cached list is read again each time, which picks up changes
// made while another screen was showing. Old rows stay until a new reply replaces them.
void MyStockListViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    m_cycle->closeTimer();
    m_codes.clear();
    m_fetch.reset();
    m_watchList = WatchList::cached();
    showProgressDefaultText();
    if (m_watchList)
        sendMyStockFulcodeHttp();
    else
        getMyStockForHttp();
}

// Both the quote cycle and a waiting fetch retry are stopped, as either would otherwise go on
// working for a hidden screen. viewDidAppear starts them afresh.
void MyStockListViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    m_cycle->closeTimer();
    m_fetch.stopRetry();
}

bool MyStockListViewController::gestureDragBack()
{
    backAction(false);
    return true;
}

// ---- the watch list ------------------------------------------------------------------------------

void MyStockListViewController::getMyStockForHttp()
{
    const QString id = userId();
    // Without a signed-in user no fetch is sent. The cached or a new list is used instead, and the
    // progress display is taken down here without waiting for a quote reply.
    if (id.isEmpty()) {
        dismissProgress();
        m_watchList = WatchList::cachedOrNew();
        sendMyStockFulcodeHttp();
        return;
    }
    m_fetch.send(id, [this](const QVariant &reply) { getMyStockFinish(reply); }, [this] { getMyStockFailed(); });
}

void MyStockListViewController::getMyStockFinish(const QVariant &reply)
{
    m_watchList = m_fetch.takeReply(reply);
    sendMyStockFulcodeHttp();
}

// Called for each failed try. The progress display goes every time, but the error is reported only
// when the fetch object says it has finally failed, so a failure that will be retried stays quiet.
void MyStockListViewController::getMyStockFailed()
{
    dismissProgress(); // hidden while waiting
    if (m_fetch.failed())
        httpBaseFalid();
}

void MyStockListViewController::sendMyStockFulcodeHttp()
{
    if (!m_watchList)
        return;
    // The codes must be set before the cycle starts, because its request reads them. With no list
    // the cycle is not started at all.
    m_codes = m_watchList->codeText();
    m_cycle->startTimer();
}

// ---- quotes --------------------------------------------------------------------------------------

void MyStockListViewController::httpFinish(const QVariantMap &reply)
{
    // Rows are rebuilt from nothing in watch list order, whatever order the reply has. For a list
    // of A, B and C and a reply holding A and C, the rows are A, C.
    m_rows.clear();
    StockMaxChangeAmtParser parser;
    if (!m_watchList)
        m_watchList = WatchList::cached();
    if (m_watchList) {
        for (const MyStock &stock : m_watchList->stocks) {
            const auto it = reply.constFind(stock.fullcode);
            // The end check must come before the type check, which dereferences the iterator. A
            // stock without a code or without a map of values in the reply gets no row.
            if (stock.fullcode.isEmpty() || it == reply.cend() || it->typeId() != QMetaType::QVariantMap)
                continue;
            StockMaxChangeAmt row = parser.parser(*it);
            // A quote that lacks its own code takes the one from the watch list, so the row can
            // still be identified.
            if (row.fdm.isEmpty())
                row.fdm = stock.fullcode;
            m_rows.append(row);
        }
    }
    showRows();
    dismissProgress();
}

// Sorts the row list itself, not a copy, so a grid index also fits m_rows when a row is tapped.
// The sort is stable: rows that compare equal keep their order, so ties do not jump about between
// quote ticks. The comparator returns a signed number, and only "below zero" counts as less, as
// std::stable_sort needs a strict order.
void MyStockListViewController::showRows()
{
    if (m_sortMethod) {
        const StockMaxChangeAmt::Comparator compare = m_sortMethod;
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [compare](const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return compare(a, b) < 0; });
    }
    m_gridRows.setAllShowData(m_rows);
}

// Re-sorts the rows at hand without a new request. The method is kept, so later replies are sorted
// the same way.
void MyStockListViewController::VHTableViewFirstLineClick(int sortNum, bool)
{
    m_sortNum = sortNum;
    m_sortMethod = StockMaxChangeAmt::getSortMethodWithSortNum(sortNum);
    showRows();
}

void MyStockListViewController::VHTableViewRowDidSelect(quint64 index)
{
    // The unsigned comparison also turns away a negative index converted to quint64, which becomes
    // a huge number.
    if (index >= quint64(m_rows.size()))
        return;
    // The row and its list are handed over before the page opens.
    putStockScreenRow(this, m_rows, qsizetype(index));
    m_cycle->closeTimer();
    pageToViewControllerForName(QStringLiteral("StockViewController"));
}

// ---- actions -------------------------------------------------------------------------------------

void MyStockListViewController::backAction(bool animated)
{
    m_cycle->closeTimer();
    // The update is stored under the user's id, so it is skipped when there is no user or the id
    // is empty. Leaving the screen goes ahead either way.
    if (const QMXUser *u = user(); u && !u->userId.isEmpty())
        ViewListSQL::updateViewOrList(u->userId, 0, 1);
    goBackToHomeScreen(this, animated);
}

void MyStockListViewController::addStockAction()
{
    // The parameter is stored before the page is opened. setUpAction opens the same page without
    // it.
    putValueToParamDictionary(QStringLiteral("SetUpMyStock"), QStringLiteral("1"), QStringLiteral("showStockKeyboard"));
    pageToViewControllerForName(QStringLiteral("SetUpViewController"));
}

void MyStockListViewController::setUpAction()
{
    pageToViewControllerForName(QStringLiteral("SetUpViewController"));
}

void MyStockListViewController::keyboardAction()
{
    // Made on first use and shown again afterwards, so these settings are applied once per
    // keyboard.
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboardWithMatchMode(5);
        m_keyboard->setDelegate(this);
        m_keyboard->setIsSpeakSkip(true);
        m_keyboard->setIsClickOkDimiss(true);
    }
    m_keyboard->showKeyboard();
}

void MyStockListViewController::keyboardSelectStock(const StockInformation &info, int)
{
    QuotationSkip::shareQuotationSkip()->keyboardSkip(this, QuotationSkip::Portrait, &info);
}

void MyStockListViewController::titleAction(QWidget *sender)
{
    // The menu is built once and reused, while the view it points at is passed on each showing.
    if (!m_titleMenu) {
        m_titleMenu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        m_titleMenu->setTableData(menuItems());
        m_titleMenu->setMenuBlackgroud(2);
        m_titleMenu->setDelegate(this);
    }
    m_titleMenu->presentPopoverFromView(sender);
}

// Ids are positions in menuItems. Id 2 leads to another page, ids 1 and 3 show a notice starting
// with the entry's text (id 1 gives "我的板块功能即将开放"), and id 0, this very list, does nothing.
void MyStockListViewController::menuClicked(QObject *, qint64 menuId)
{
    if (menuId == 2) {
        const QMXUser *u = user();
        const QString name = QuotationSkip::quotationJumpToViewOrListWithUserId(u ? u->userId : QString(), 3);
        // An empty name means there is no page to go to, and the screen stays.
        if (!name.isEmpty())
            pageToOrBackWithName(name);
    } else if (menuId == 1 || menuId == 3) {
        showToastCenter(QStringLiteral("%1功能即将开放,敬请期待!").arg(menuItems().at(int(menuId))));
    }
}
