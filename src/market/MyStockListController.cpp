/*
 * Shows the user's watch list as a table of quotes with a switchable value column and a
 * three-state sort. Data comes in two stages: the watch list, from the cache or through m_fetch,
 * gives the codes, and m_cycle then requests their quotes by socket or HTTP. Both stages fill
 * m_rows, which the table callbacks read directly, so a change to m_rows needs a reloadData()
 * after it. The request handlers read m_codes and m_column at the moment of sending, so these must
 * be set before a request starts. The keyboard serves both searching and adding, told apart by
 * m_isAddStock.
 */
#include "market/MyStockListController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "market/QuotationSkip.h"
#include "market/QuoteNavigation.h"
#include "market/QuoteRefreshCycle.h"
#include "market/StockKeyboard.h"
#include "market/StockMaxChangeAmtParser.h"
#include "net/NetWorkManage.h"
#include "net/QMXStockManager.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/Window.h"
#include "toolkit/QMXDropdownMenu.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kCellIdentifier = QStringLiteral("MyStockListCellIdentifier");
const QString kFetchFailed = QStringLiteral("获取数据失败，网络不给力!");
const QString kAddFailed = QStringLiteral("添加自选股失败...请重试...");

// Server text is shown as it stands, never as markup.
QLabel *plainLabel(QWidget *parent, int pixels, const QColor &color, Qt::Alignment alignment, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(pixels, bold));
    label->setAlignment(alignment);
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(ui::colors::css(color)));
    return label;
}

// The same fill gives the same text, which lets cellForRowAtIndexPath compare style sheets to see
// whether the fill has changed.
QString buttonStyle(const QColor &fill)
{
    return QStringLiteral("QPushButton{color:white;background:%1;border:none;border-radius:2px;}").arg(ui::colors::css(fill));
}

// Reads a reply flag that may be a text, number or boolean. Texts are checked here because
// QVariant::toBool() takes nearly any non-empty text as true, "no" included; here only "1", "true"
// and "yes" count, in any case and with spaces around them. A missing key arrives as an invalid
// QVariant and gives false.
bool truthy(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes");
    }
    return v.toBool();
}

// One row: name, code digits, last price and the value button.
class MyStockListCell : public ui::TableViewCell {
public:
    explicit MyStockListCell(MyStockListController *screen) : ui::TableViewCell(kCellIdentifier)
    {
        setBackgroundColor(MyStockListController::kListBackground);
        setSelectedBackgroundColor(MyStockListController::kRowSelected);
        QWidget *content = contentView();
        name = plainLabel(content, 17, ui::colors::white, Qt::AlignLeft | Qt::AlignVCenter);
        name->setObjectName(QStringLiteral("name"));
        name->setGeometry(12, 8, 120, 24);
        code = plainLabel(content, 12, ui::colors::gridCodeText, Qt::AlignLeft | Qt::AlignVCenter);
        code->setObjectName(QStringLiteral("code"));
        code->setGeometry(12, 32, 120, 16);
        price = plainLabel(content, 18, ui::colors::white, Qt::AlignRight | Qt::AlignVCenter);
        price->setObjectName(QStringLiteral("price"));
        price->setGeometry(130, 0, 80, MyStockListController::kRowHeight);
        value = new QPushButton(content);
        value->setObjectName(QStringLiteral("value"));
        value->setFont(ui::systemFont(16, true));
        value->setGeometry(222, 13, 86, 31);
        // A click changes the column of the whole list, not of this row alone. With the screen as
        // context object, the connection ends when the screen is destroyed, so a cell cannot call
        // into a dead screen.
        QObject::connect(value, &QPushButton::clicked, screen, [screen] { screen->btnChangeClicked(); });
    }

    QLabel *name;
    QLabel *code;
    QLabel *price;
    QPushButton *value;
};

} // namespace

// ---- the value columns ---------------------------------------------------------------------------

const QStringList &MyStockListController::columnKeys()
{
    // The position in this list is the column number used everywhere: index 3 is "peratio" here,
    // the fourth title in columnTitles() and case 3 in columnText(). A new column needs an entry
    // in all three at the same position; btnChangeClicked() takes the number of columns from this
    // list.
    static const QStringList keys{QStringLiteral("rate"), QStringLiteral("amt"), QStringLiteral("turn"),
                                  QStringLiteral("peratio"), QStringLiteral("market")};
    return keys;
}

const QStringList &MyStockListController::columnTitles()
{
    static const QStringList titles{QStringLiteral("涨跌幅"), QStringLiteral("涨跌额"), QStringLiteral("换手率"),
                                    QStringLiteral("市盈率"), QStringLiteral("总市值")};
    return titles;
}

// The value is counted in units of 万 (ten thousand), so 10000 of them make one 亿 and 100000000
// make one 万亿. For example 9999 gives "9999万", 12345 gives "1.2亿" and 250000000 gives "2.5万亿".
// Zero and negative values fall through to the last form.
QString MyStockListController::marketValueText(qint64 v)
{
    if (v >= 100000000)
        return QString::asprintf("%.1f万亿", double(v) / 100000000.0);
    if (v >= 10000)
        return QString::asprintf("%.1f亿", double(v) / 10000.0);
    return QStringLiteral("%1万").arg(v);
}

// Formats the server's text for the given column. With "1.5", column 0 gives "+1.50%", column 1
// "+1.50", column 2 "1.50" and column 3 "1.50倍". A negative number brings its own minus sign, so
// only the plus is added by hand. A column outside 0 to 4 gives an empty text.
QString MyStockListController::columnText(int column, const QString &val)
{
    const double v = val.trimmed().toDouble();
    const QString fixed = QString::asprintf("%.2f", v);
    switch (column) {
    case 0:
        // The sign is decided before rounding: 0.004 shows as "+0.00%", while an exact 0 has no
        // plus.
        return (v > 0 ? QStringLiteral("+") : QString()) + fixed + QLatin1Char('%');
    case 1:
        return (v > 0 ? QStringLiteral("+") : QString()) + fixed;
    case 2:
        return fixed;
    case 3:
        return v > 0 ? fixed + QStringLiteral("倍") : QStringLiteral("--");
    case 4:
        return marketValueText(val.trimmed().toLongLong());
    default:
        return QString();
    }
}

// Rates from -99 up to just below 0 get the fall fill. Anything lower, such as -100, is drawn flat
// like a rate of 0.
QColor MyStockListController::rateFill(float rate)
{
    if (rate > 0)
        return kRiseFill;
    if (rate == 0 || rate < -99)
        return kFlatFill;
    return kFallFill;
}

QString MyStockListController::sortArrowImage(int sortNum)
{
    if (sortNum == 1)
        return QStringLiteral("quotation_ranklist_down");
    if (sortNum == 2)
        return QStringLiteral("quotation_ranklist_up");
    return QString();
}

// ---- the screen ----------------------------------------------------------------------------------

MyStockListController::MyStockListController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kListBackground);
    setPalette(pal);
}

// The table view is a child widget, so QWidget's destructor deletes it only after this class's own
// part is gone. It is detached here so that it cannot call its data source or delegate in between.
// The keyboard and the menu hold this screen as their delegate too and are released from it for
// the same reason.
MyStockListController::~MyStockListController()
{
    if (m_stockTableView) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
    if (m_titleMenu)
        m_titleMenu->setDelegate(nullptr);
}

void MyStockListController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const int height = ui::Window::mainScreenBounds().height();
    // The table starts at 64 and leaves 104 of the height free: those 64 at the top and the 40 of
    // the bottom bar built in buildTitleBar(). A change to either bar's height has to be repeated
    // here.
    m_stockTableView = new QMXRefreshTableView(QRect(0, 64, ui::metrics::screenWidth, height - 104),
                                               QMXRefreshTableView::HeaderOnly, this);
    m_stockTableView->setObjectName(QStringLiteral("stockTableView"));
    m_stockTableView->setRefreshTableViewDelegate(this);
    m_stockTableView->bDragDir = true;
    m_stockTableView->setTableViewStyle(QMXRefreshTableView::StyleDarkGrey);
    ui::TableView *table = tableView();
    table->setDataSource(this);
    table->setDelegate(this);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(kListBackground);
    // The table makes its cells through this factory. The static_cast in cellForRowAtIndexPath
    // relies on it, so this identifier must go on producing MyStockListCell objects.
    table->registerCellFactory(kCellIdentifier, [this] { return new MyStockListCell(this); });
    // Puts the table at the bottom of the stacking order, below its sibling widgets.
    m_stockTableView->lower();
    buildTitleBar();

    m_cycle = new QuoteRefreshCycle(this);
    // The codes and the column are read each time the handler runs, so later requests follow a
    // changed list or column without the handlers being set again. An empty text stands for having
    // no codes to ask for; the HTTP handler below answers false in that case.
    m_cycle->setSocketRequest([this] {
        return m_codes.isEmpty() ? QString()
                                 : QMXStockManager::shareSingleNetWork()->sendMyStockListSK(m_codes, columnKeys().at(m_column));
    });
    m_cycle->setHttpRequest([this](QObject *owner, QuoteRefreshCycle::HttpFinish finish, QuoteRefreshCycle::HttpFail fail) {
        if (m_codes.isEmpty())
            return false;
        return bool(QMXStockManager::shareSingleNetWork()->sendMyStockListHTTP(m_codes, columnKeys().at(m_column), owner,
                                                                              std::move(finish), std::move(fail)));
    });
    m_cycle->setFinishHandler([this](const QVariantMap &reply) { requestFullcodesAllDataFinish(reply); });
    // After a failed quote request the rows stay as they are. Only the busy sign and the pull-down
    // header are ended, here and in the HTTP handler below.
    m_cycle->setSocketFailHandler([this] {
        endHeader();
        stopAnimating();
    });
    m_cycle->setHttpFailHandler([this](const QMXHttpError &) {
        endHeader();
        stopAnimating();
    });

    // Rows from the cached list give the table names and codes before the first quote arrives.
    // Without a cached list the table starts empty.
    m_watchList = WatchList::cached();
    fillRowsFromWatchList();
    table->reloadData();
}

void MyStockListController::buildTitleBar()
{
    auto *title = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, this);
    title->setObjectName(QStringLiteral("titleBar"));
    title->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    const QString css = QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                       "QPushButton:pressed{color:%2;}")
                            .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark));
    // Makes one title bar button below the status bar. The handler is connected with the screen as
    // context, which is what lets the title button's handler be disconnected again further down.
    auto button = [&](const QString &name, const QString &text, int x, int w, auto slot) {
        auto *b = new QPushButton(text, title);
        b->setObjectName(name);
        b->setGeometry(x, ui::metrics::statusBarHeight, w, ui::metrics::navigationBarHeight);
        b->setFont(ui::systemFont(15));
        b->setFlat(true);
        b->setStyleSheet(css);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    button(QStringLiteral("backButton"), QStringLiteral("返回"), 0, 50, [this] { leftButtonClicked(); });
    QPushButton *titleButton = button(QStringLiteral("titleButton"), QStringLiteral("我的自选 ▾"), 95, 130, [] {});
    titleButton->setFont(ui::systemFont(18, true));
    // The menu opens from the title button, so its handler needs the button's pointer, which
    // exists only after button() has returned. The empty handler passed above is therefore swapped
    // for the real one.
    disconnect(titleButton, &QPushButton::clicked, this, nullptr);
    connect(titleButton, &QPushButton::clicked, this, [this, titleButton] { titleAction(titleButton); });
    m_rightBtn = button(QStringLiteral("refreshButton"), QStringLiteral("刷新"), 270, 50, [this] { rightButtonClicked(); });
    // The busy sign has the same place as the refresh button (x 270, width 50). startAnimating()
    // and stopAnimating() show one and hide the other, so the two never overlap on screen.
    m_indicator = plainLabel(title, 13, ui::colors::textPressedOnDark, Qt::AlignCenter);
    m_indicator->setObjectName(QStringLiteral("busyIndicator"));
    m_indicator->setText(QStringLiteral("…"));
    m_indicator->setGeometry(270, ui::metrics::statusBarHeight, 50, ui::metrics::navigationBarHeight);
    m_indicator->hide();

    // The bottom bar: add, search, edit.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setGeometry(0, ui::Window::mainScreenBounds().height() - 40, ui::metrics::screenWidth, 40);
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, ui::colors::titleBarDark);
    bar->setPalette(barPalette);
    const QStringList names{QStringLiteral("addButton"), QStringLiteral("searchButton"), QStringLiteral("setUpButton")};
    const QStringList texts{QStringLiteral("+ 添加"), QStringLiteral("搜索"), QStringLiteral("编辑")};
    // Integer division: a width of 320 gives buttons of 106 and leaves 2 pixels free at the right.
    const int w = ui::metrics::screenWidth / 3;
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(texts.at(i), bar);
        b->setObjectName(names.at(i));
        b->setGeometry(i * w, 0, w, 40);
        b->setFont(ui::systemFont(15));
        b->setFlat(true);
        b->setStyleSheet(css);
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (i == 0)
                addStockAction();
            else if (i == 1)
                keyboardAction();
            else
                setUpAction();
        });
    }
}

// Starts afresh at every appearance, since the cached list may have changed while another screen
// was in front. The timer is stopped and the old codes dropped before the list is read again, so
// nothing is requested for the earlier list. A cached list with stocks goes straight to the
// quotes; otherwise the list itself is requested first.
void MyStockListController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    m_cycle->closeTimer();
    m_codes.clear();
    m_fetch.reset();
    m_watchList = WatchList::cached();
    fillRowsFromWatchList();
    tableView()->reloadData();
    startAnimating();
    if (m_watchList && !m_watchList->stocks.isEmpty())
        setMyStockFullcodesData();
    else
        requestMyStock();
}

// Both the quote timer and the retries of the list request stop here, so a hidden screen does not
// keep asking. viewDidAppear() starts them again as needed.
void MyStockListController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    m_cycle->closeTimer();
    m_fetch.stopRetry();
}

bool MyStockListController::gestureDragBack()
{
    m_cycle->closeTimer();
    goBackToHomeScreen(this, false);
    return true;
}

// Answers an empty text when there is no user, no id or the id "0", so callers have a single case
// to test for "not logged in".
QString MyStockListController::userId() const
{
    const QMXUser *u = user();
    if (!u || u->userId.isEmpty() || u->userId == QLatin1String("0"))
        return QString();
    return u->userId;
}

// Builds rows that carry only code, name and position; price, rate and value keep their defaults
// until requestFullcodesAllDataFinish() replaces the rows. The caller has to reload the table.
void MyStockListController::fillRowsFromWatchList()
{
    m_rows.clear();
    if (!m_watchList)
        return;
    int position = 0;
    for (const MyStock &stock : m_watchList->stocks) {
        if (stock.fullcode.isEmpty())
            continue;
        MyStockDetailData row;
        row.fdm = stock.fullcode;
        row.jc = stock.stockname;
        // Counted after the check for an empty code, so the places have no gaps: of three stocks
        // with the second lacking a code, the others get 1 and 2.
        row.tmpSort = ++position;
        m_rows.append(row);
    }
    // The rows were added in the user's order, so the sort the user chose has to be applied again
    // after each rebuild.
    sortRows();
}

// ---- the watch list ------------------------------------------------------------------------------

void MyStockListController::requestMyStock()
{
    const QString id = userId();
    if (id.isEmpty()) {
        // Nobody to ask for: the header and no rows.
        m_rows.clear();
        m_cycle->closeTimer();
        stopAnimating();
        endHeader();
        tableView()->reloadData();
        return;
    }
    // A list request that is still under way will deliver the rows, so a second one is not sent.
    if (m_fetch.isInFlight())
        return;
    startAnimating();
    m_fetch.send(id, [this](const QVariant &reply) { requestMyStockFinish(reply); }, [this] { requestMyStockFailed(); });
}

void MyStockListController::requestMyStockFinish(const QVariant &reply)
{
    // The reply becomes the current list even when it holds no stocks; in that case the code below
    // stops the quote timer and shows an empty table.
    m_watchList = m_fetch.takeReply(reply);
    m_rows.clear();
    if (!m_watchList->stocks.isEmpty()) {
        fillRowsFromWatchList();
        tableView()->reloadData();
        setMyStockFullcodesData();
        return;
    }
    m_cycle->closeTimer();
    stopAnimating();
    endHeader();
    tableView()->reloadData();
}

void MyStockListController::requestMyStockFailed()
{
    stopAnimating();
    // As long as failed() answers false the pull-down header stays in its loading state and no
    // message appears.
    if (m_fetch.failed()) {
        // Given up until the next appearance or pull-down.
        endHeader();
        showToast(kFetchFailed);
    }
}

// The step from list to quotes. The code text is taken first because the cycle's request handlers
// read m_codes; starting the timer or the request before it would use the previous codes. It has
// to be called again whenever stocks are added to the list.
void MyStockListController::setMyStockFullcodesData()
{
    if (!m_watchList)
        return;
    m_codes = m_watchList->codeText();
    m_cycle->startTimer();
    requestFullcodesAllData();
}

// ---- quotes --------------------------------------------------------------------------------------

void MyStockListController::requestFullcodesAllData()
{
    if (m_codes.isEmpty()) {
        stopAnimating();
        // With this screen as context object, the delayed call is dropped if the screen is
        // destroyed within the second.
        QTimer::singleShot(1000, this, [this] { endHeader(); });
        return;
    }
    startAnimating();
    m_cycle->sendFullRequest();
}

// Rebuilds the rows by walking the watch list and looking up each code in the reply. A QVariantMap
// is sorted by key, so walking the reply instead would lose the user's order. A stock without an
// entry in the reply gets no row.
void MyStockListController::requestFullcodesAllDataFinish(const QVariantMap &reply)
{
    stopAnimating();
    // The reply is read in place (a copy without "isRun" would copy every quote of the list).
    const QString runKey = QStringLiteral("isRun");
    // "isRun" is not a quote and is left out of the count: a reply holding only that key has size
    // 1 - 1 = 0, and the rows on screen are kept.
    if (reply.size() - (reply.contains(runKey) ? 1 : 0) == 0 || !m_watchList)
        return;
    const QVariantMap &entries = reply;
    m_rows.clear();
    StockMaxChangeAmtParser parser;
    int position = 0;
    for (const MyStock &stock : m_watchList->stocks) {
        const auto it = entries.constFind(stock.fullcode);
        // The check for the end of the map must come before the iterator is dereferenced below.
        if (stock.fullcode.isEmpty() || stock.fullcode == runKey || it == entries.cend())
            continue;
        MyStockDetailData row = parser.parserMystockList(*it);
        // The code and name of the watch list fill in for a quote that lacks them, so that the row
        // can still be shown and opened.
        if (row.fdm.isEmpty())
            row.fdm = stock.fullcode;
        if (row.jc.isEmpty())
            row.jc = stock.stockname;
        // Counts the rows actually added: if the second of three stocks has no quote, the first
        // and third get 1 and 2.
        row.tmpSort = ++position;
        m_rows.append(row);
    }
    endHeader();
    sortRows();
    tableView()->reloadData();
}

// ---- sorting and columns ---------------------------------------------------------------------------

void MyStockListController::applySortMethod()
{
    // Turns the sort state into a comparator: 0 is the user's own order by tmpSort, 1 largest
    // value first, 2 smallest value first. It must run after each change of m_sortNum, because
    // sortRows() looks only at m_sortMethod.
    if (m_sortNum == 0)
        m_sortMethod = MyStockDetailData::getSortMethodWithSortNumForMystockRecovery();
    else
        m_sortMethod = MyStockDetailData::getSortMethodWithSortNumForMystock(m_sortNum == 2);
}

void MyStockListController::sortRows()
{
    MyStockDetailData::sortRows(m_rows, m_sortMethod);
}

// Each click moves through 0, 1, 2 and back to 0. The rows are sorted in place, so the return to
// the user's order depends on the tmpSort given when they were built. No request is sent, as the
// values are already in the rows.
void MyStockListController::btnSortClicked()
{
    m_sortNum = (m_sortNum + 1) % 3;
    applySortMethod();
    sortRows();
    tableView()->reloadData();
}

void MyStockListController::btnChangeClicked()
{
    // Wraps round: with five columns, 4 is followed by 0. The column has to change before the
    // request, which sends its key.
    m_column = (m_column + 1) % int(columnKeys().size());
    applySortMethod();
    requestFullcodesAllData();
    tableView()->reloadData(); // the header's title; the rows keep their values until the reply
}

// ---- busy state and header -------------------------------------------------------------------------

void MyStockListController::startAnimating()
{
    m_busy = true;
    if (m_indicator)
        m_indicator->show();
    if (m_rightBtn)
        m_rightBtn->hide();
}

void MyStockListController::stopAnimating()
{
    m_busy = false;
    if (m_indicator)
        m_indicator->hide();
    if (m_rightBtn)
        m_rightBtn->show();
}

// Acts only while a pull-down is being shown as loading, so every path that ends a request can
// call it, even when the request came from the timer or an appearance. The flag is cleared first
// because refreshTableHeaderDataSourceIsLoading() answers from it.
void MyStockListController::endHeader()
{
    if (m_stockTableView && m_stockTableView->bRDLoading) {
        m_stockTableView->bRDLoading = false;
        m_stockTableView->headerViewFinish();
    }
}

void MyStockListController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    m_stockTableView->bRDLoading = true;
    m_stockTableView->bDragDir = true;
    if (!m_watchList || m_watchList->stocks.isEmpty()) {
        // Without stocks there is nothing to quote, so the pull-down asks for the list itself. The
        // reset lets it start over after earlier attempts were given up.
        m_fetch.reset();
        requestMyStock();
        // With no request under way, as when nobody is logged in, no reply would come to end the
        // header.
        if (!m_fetch.isInFlight())
            endHeader();
        return;
    }
    requestFullcodesAllData();
}

bool MyStockListController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_stockTableView->bRDLoading;
}

// This screen is the table's delegate, so scroll events arrive here. This method and the next pass
// them on to the refresh view, which needs them to follow the pull-down.
void MyStockListController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_stockTableView->scrollViewDidScroll(scrollView);
}

void MyStockListController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_stockTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// ---- the table -----------------------------------------------------------------------------------

int MyStockListController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(m_rows.size());
}

ui::TableViewCell *MyStockListController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<MyStockListCell *>(tableView->dequeueReusableCell(kCellIdentifier, indexPath));
    // The index must lie within m_rows, which holds only if the table was reloaded after the last
    // change of the rows.
    const MyStockDetailData &row = m_rows.at(indexPath.row);
    cell->name->setText(row.jc);
    cell->code->setText(CommonUtil::getDMFromFullcode(row.fdm));
    cell->price->setText(QString::asprintf("%.2f", double(row.zjcj)));
    cell->value->setText(columnText(m_column, row.val));
    // A style sheet is parsed and the key polished again whenever it is set: only when the fill
    // changes, not at every quote tick.
    const QString style = buttonStyle(rateFill(row.rate));
    if (cell->value->styleSheet() != style)
        cell->value->setStyleSheet(style);
    return cell;
}

QWidget *MyStockListController::viewForHeaderInSection(ui::TableView *tableView, int)
{
    // The heading stays from one reload to the next: only its column title and sort arrow change.
    // Made in the table's view, it is the table's to show, not to free.
    if (m_header) {
        // Both labels are children of the sort button, not of the header itself; findChild()
        // reaches them because it searches all levels.
        if (auto *columnTitle = m_header->findChild<QLabel *>(QStringLiteral("columnTitle")))
            columnTitle->setText(columnTitles().at(m_column));
        if (auto *arrow = m_header->findChild<QLabel *>(QStringLiteral("sortArrow"))) {
            arrow->setProperty("imageName", sortArrowImage(m_sortNum));
            arrow->setText(m_sortNum == 1 ? QStringLiteral("▼") : m_sortNum == 2 ? QStringLiteral("▲") : QString());
        }
        return m_header;
    }
    auto *header = new QWidget(tableView->viewport());
    // Created hidden; the table shows it when it places the heading.
    header->hide();
    m_header = header;
    header->setObjectName(QStringLiteral("MyStockListTitleCell"));
    header->resize(ui::metrics::screenWidth, kHeaderHeight);
    header->setAttribute(Qt::WA_StyledBackground, true);
    // The object name in the selector confines the background to the header, so the labels and the
    // button inside do not take it over.
    header->setStyleSheet(QStringLiteral("#MyStockListTitleCell{background:%1;}").arg(ui::colors::css(ui::colors::gridTitleBackground)));
    auto *nameTitle = plainLabel(header, 13, ui::colors::gridTitleText, Qt::AlignLeft | Qt::AlignVCenter);
    nameTitle->setText(QStringLiteral("名称代码"));
    nameTitle->setGeometry(12, 0, 100, kHeaderHeight);
    auto *priceTitle = plainLabel(header, 13, ui::colors::gridTitleText, Qt::AlignRight | Qt::AlignVCenter);
    priceTitle->setText(QStringLiteral("最新价"));
    priceTitle->setGeometry(130, 0, 80, kHeaderHeight);
    auto *sort = new QPushButton(header);
    sort->setObjectName(QStringLiteral("sortButton")); // 200
    sort->setGeometry(210, 0, 110, kHeaderHeight);
    sort->setFlat(true);
    sort->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    connect(sort, &QPushButton::clicked, this, [this] { btnSortClicked(); });
    auto *columnTitle = plainLabel(sort, 13, ui::colors::gridTitleText, Qt::AlignRight | Qt::AlignVCenter);
    columnTitle->setObjectName(QStringLiteral("columnTitle")); // 100
    columnTitle->setText(columnTitles().at(m_column));
    columnTitle->setGeometry(0, 0, 80, kHeaderHeight);
    // The label covers part of the sort button. Letting mouse events through makes a click on the
    // title, and on the arrow below, count as a click on the button.
    columnTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *arrow = plainLabel(sort, 13, ui::colors::gridSortArrow, Qt::AlignCenter);
    arrow->setObjectName(QStringLiteral("sortArrow")); // 201
    arrow->setProperty("imageName", sortArrowImage(m_sortNum));
    arrow->setText(m_sortNum == 1 ? QStringLiteral("▼") : m_sortNum == 2 ? QStringLiteral("▲") : QString());
    arrow->setGeometry(82, 0, 20, kHeaderHeight);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    return header;
}

void MyStockListController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_rows.size())
        return;
    const MyStockDetailData &row = m_rows.at(indexPath.row);
    // The stock page takes its input from this parameter dictionary, so all entries are put in
    // before the page is opened at the end.
    putValueToParamDictionary(QuotationStock, row.fdm, QStringLiteral("fullcode"));
    putValueToParamDictionary(QuotationStock, row.jc, QStringLiteral("stockName"));
    putValueToParamDictionary(QuotationStock, CommonUtil::getDMFromFullcode(row.fdm), QStringLiteral("dm"));
    putValueToParamDictionary(QuotationStock, QString::number(indexPath.row), QStringLiteral("quotationStockIndex"));
    QList<StockInformation> list;
    // The list follows the present sort order of the rows. A row that cannot be turned into a
    // record is left out.
    for (const MyStockDetailData &r : m_rows)
        if (const std::optional<StockInformation> info = StockInformation::createWithMyStockDetailData(&r))
            list.append(*info);
    putValueToParamDictionary(QuotationStock, QVariant::fromValue(list), QStringLiteral("quotationStockList"));
    m_cycle->closeTimer();
    pageToViewControllerForName(QStringLiteral("StockViewController"));
}

// ---- title bar actions -----------------------------------------------------------------------------

void MyStockListController::leftButtonClicked()
{
    m_cycle->closeTimer();
    goBackToHomeScreen(this, true);
}

void MyStockListController::setUpAction()
{
    pageToViewControllerForName(QStringLiteral("SetUpViewController"));
}

void MyStockListController::titleAction(QWidget *sender)
{
    // The menu is made at the first tap and kept for later ones. The order of its items fixes the
    // ids menuClicked() acts on, so the two lists of titles have to stay the same.
    if (!m_titleMenu) {
        m_titleMenu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        m_titleMenu->setTableData({QStringLiteral("我的自选"), QStringLiteral("我的板块"), QStringLiteral("好友的自选"),
                                   QStringLiteral("好友的板块")});
        m_titleMenu->setMenuBlackgroud(2);
        m_titleMenu->setDelegate(this);
    }
    m_titleMenu->presentPopoverFromView(sender);
}

void MyStockListController::menuClicked(QObject *, qint64 menuId)
{
    static const QStringList items{QStringLiteral("我的自选"), QStringLiteral("我的板块"), QStringLiteral("好友的自选"),
                                   QStringLiteral("好友的板块")};
    // Only item 2 leads to another screen, and an empty name means there is nowhere to go. Items 1
    // and 3 show a message with their own title filled in. Item 0 is this screen, so it does
    // nothing.
    if (menuId == 2) {
        const QMXUser *u = user();
        const QString name = QuotationSkip::quotationJumpToViewOrListWithUserId(u ? u->userId : QString(), 3);
        if (!name.isEmpty())
            pageToOrBackWithName(name);
    } else if (menuId == 1 || menuId == 3) {
        showToastCenter(QStringLiteral("%1功能即将开放,敬请期待!").arg(items.at(int(menuId))));
    }
}

// ---- the keyboard and adding -----------------------------------------------------------------------

void MyStockListController::showKeyboard(bool addMode)
{
    // Set before the keyboard opens because keyboardSelectStock() decides by it whether a pick is
    // added or opened.
    m_isAddStock = addMode;
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboardWithMatchMode(addMode ? 2 : 5);
        m_keyboard->setDelegate(this);
        m_keyboard->setIsSpeakSkip(true);
        m_keyboard->setIsClickOkDimiss(true);
    }
    // One keyboard is reused for both purposes, so its mode is set at every opening; otherwise a
    // search after an add would still use mode 2. Mode 2 offers shares without the Shanghai
    // composite, mode 5 everything including plates and shortcut codes.
    m_keyboard->setKeyboardMatchMode(addMode ? 2 : 5);
    m_keyboard->showKeyboard();
}

void MyStockListController::addStockAction()
{
    showKeyboard(true);
}

void MyStockListController::keyboardAction()
{
    showKeyboard(false);
}

void MyStockListController::keyboardSelectStock(const StockInformation &info, int)
{
    if (!m_isAddStock) {
        QuotationSkip::shareQuotationSkip()->keyboardSkip(this, QuotationSkip::Portrait, &info);
        return;
    }
    addStock(info);
}

void MyStockListController::addStock(const StockInformation &stock)
{
    const QString id = userId();
    if (id.isEmpty()) {
        showToast(kAddFailed);
        return;
    }
    // The pick is kept until the answer comes, since addStockFinish() builds the new entry from
    // it. Each way out, be it reply, failure or a request that was not sent, clears it and closes
    // the progress display.
    m_addStock = stock;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->addMyStock(
        this, id, stock.fdm, [this](const QVariant &reply) { addStockFinish(reply); },
        [this](const QMXHttpError &) {
            m_addStock.reset();
            dismissProgress();
            httpBaseFalid();
        });
    // Without a request object the add is treated as failed at once, with the same steps as the
    // failure handler.
    if (!sent) {
        m_addStock.reset();
        dismissProgress();
        httpBaseFalid();
    }
}

void MyStockListController::addStockFinish(const QVariant &reply)
{
    const QVariantMap map = reply.toMap();
    const bool success = truthy(map.value(QStringLiteral("success")));
    // A repeat also comes with success set, so it has to be tested before the branch that adds the
    // stock.
    if (success && truthy(map.value(QStringLiteral("repeat")))) {
        showToast(QStringLiteral("已经是自选股,不需要再次添加..."));
    } else if (success && m_addStock) {
        m_watchList = WatchList::cachedOrNew();
        MyStock entry;
        entry.fullcode = m_addStock->fdm;
        entry.stockname = m_addStock->jc;
        entry.stockpy = m_addStock->py;
        entry.stockreals = QStringLiteral("s_") + m_addStock->fdm;
        // Keeps the list free of a second entry for the same code.
        if (!m_watchList->contains(entry.fullcode))
            m_watchList->stocks.append(entry);
        // Called after the entry is in the list, because the codes for the quote request are taken
        // from it.
        setMyStockFullcodesData();
        // Shows the new stock at once, with name and code only. The next quote reply rebuilds
        // m_rows from the watch list and replaces this row.
        MyStockDetailData placeholder;
        placeholder.fdm = entry.fullcode;
        placeholder.jc = entry.stockname;
        // Puts it last in the user's order: with 5 rows it gets place 6.
        placeholder.tmpSort = int(m_rows.size()) + 1;
        m_rows.append(placeholder);
        tableView()->reloadData();
        if (RootController *root = QuoteRefreshCycle::root()) {
            root->setRepeat(true);
            root->setHomeRefresh(true);
        }
        showToast(QStringLiteral("添加自选股成功..."));
    } else {
        // The server's message is shown only if it is a text with something in it; otherwise the
        // general failure message stands in.
        const QVariant message = map.value(QStringLiteral("errmsg"));
        const QString text = message.typeId() == QMetaType::QString ? message.toString().trimmed() : QString();
        showToast(text.isEmpty() ? kAddFailed : text);
    }
    m_addStock.reset();
    dismissProgress();
}
