/*
 * Runs a server-sorted stock grid that holds one window of rows at a time. The subclass supplies
 * the requests and reads extra reply fields; viewDidLoad wires these into a QuoteRefreshCycle,
 * whose replies arrive in rankListFinish. Paging and sorting change the window or the sort members
 * first and then call getNetWork, because the requests are built from those members. Failed
 * requests also pass through the window, with an empty reply. The grid and the cycle exist only
 * after viewDidLoad, which the methods using them rely on.
 */
#include "market/QuoteGridListController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "market/GridRows.h"
#include "market/QuotationSkip.h"
#include "market/QuoteNavigation.h"
#include "market/QuoteRefreshCycle.h"
#include "market/StockInformation.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/Window.h"
#include "market/QuoteBars.h"

#include <QPushButton>

// The order is tied to the sort codes: each field owns two, so codes 2 and 3 both mean index 1,
// rate. Moving an entry would make a column title sort by another field.
const QStringList &QuoteGridListController::fileArray()
{
    static const QStringList fields{QStringLiteral("zjcj"),    QStringLiteral("rate"), QStringLiteral("rate5m"),
                                    QStringLiteral("amt"),     QStringLiteral("peratio"), QStringLiteral("turn"),
                                    QStringLiteral("cjsl"),    QStringLiteral("market"), QStringLiteral("amp")};
    return fields;
}

// Flags reach the cache both as booleans and as text such as "0" or "1". Text that is no number
// converts to 0, so an empty or missing value is false.
bool QuoteGridListController::truthValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("yes") || text.toInt() != 0;
}

QuoteGridListController::QuoteGridListController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::gridBackground);
    setPalette(pal);
}

QuoteGridListController::~QuoteGridListController()
{
    // The grid is a child widget, destroyed by the QWidget base after this body has run, so it
    // must not call back into a screen that is already partly gone.
    if (m_grid)
        m_grid->setDelegate(nullptr);
    if (m_keyboard) {
        m_keyboard->setDelegate(nullptr);
        if (!m_keyboard->parent()) // not taken by a presentation: ours to free
            delete m_keyboard.data();
    }
}

QString QuoteGridListController::userId() const
{
    const QMXUser *u = user();
    return u ? u->userId : QString();
}

void QuoteGridListController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const int screenHeight = ui::Window::mainScreenBounds().height();
    m_grid = new QMXVHTableView(QRect(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth,
                                      screenHeight - ui::metrics::titleBarHeight - kBottomBarHeight),
                                this);
    m_grid->setObjectName(QStringLiteral("tvRank"));
    m_grid->setDelegate(this);
    m_grid->setHideTitleArrow(false);
    m_gridRows.setGrid(m_grid);
    m_grid->lower();
    buildBars();

    m_cycle = new QuoteRefreshCycle(this);
    m_cycle->setSocketRequest([this] { return socketText(); });
    m_cycle->setHttpRequest([this](QObject *owner, QuoteRefreshCycle::HttpFinish finish, QuoteRefreshCycle::HttpFail fail) {
        return sendHttp(owner, std::move(finish), std::move(fail));
    });
    m_cycle->setFinishHandler([this](const QVariantMap &reply) { rankListFinish(reply); });
    m_cycle->setHttpFailHandler([this](const QMXHttpError &) {
        // The rows shown stay; the window goes back to them and the next tick asks again.
        m_window.takeReply({});
        endPulls();
        httpBaseFalid();
    });
    m_cycle->setNotAnObjectHandler([this] {
        // Nothing to show: the window stays on the rows shown.
        m_window.takeReply({});
        // A page request had set this flag; no rows are coming for it, so it is taken back.
        m_grid->setResetPosition(false);
        endPulls();
        dismissProgress();
    });
    m_cycle->setCopyIsRunOnlyWhenPresent(true);
    m_cycle->setSendBeforeScheduling(true);
}

void QuoteGridListController::buildBars()
{
    // The lambdas call the actions at click time, so a subclass's own backAction or plateAction
    // runs although the bars are built here.
    m_titleButton = quotebars::addTitleBar(this, QString(), [this] { backAction(); });
    quotebars::addBottomBar(this, ui::Window::mainScreenBounds().height(), kBottomBarHeight,
                            {[this] { myStockAction(); }, [this] { indexAction(); }, [this] { aHotAction(); },
                             [this] { plateAction(); }, [this] { keyboardAction(); }});
}

void QuoteGridListController::setTitleText(const QString &text)
{
    // Names come from the server: shown as plain text, never as markup.
    m_titleButton->setText(text);
}

void QuoteGridListController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    // Appearing again has to restart the cycle, as PlateListViewController does through
    // startTimer.
    m_cycle->closeTimer();
}

bool QuoteGridListController::gestureDragBack()
{
    // The drag takes the same route as the back button, so a subclass's clean-up in backAction
    // runs for both.
    backAction();
    return true;
}

void QuoteGridListController::readSortParameters(const QString &model)
{
    const auto text = [&](const char *key) {
        return getValueFromModelDictionary(model, QString::fromLatin1(key)).toString();
    };
    // A missing or non-numeric value yields the fallback, while a stored "0" stays 0.
    const auto number = [&](const char *key, int fallback) {
        bool ok = false;
        const int v = text(key).toInt(&ok);
        return ok ? v : fallback;
    };
    // The fallbacks fit together: sort code 2 halves to column 1, which is rate, the fallback
    // field. A field outside fileArray becomes rate and any direction but asc becomes desc, so
    // unknown text does not reach a request.
    m_sortNum = number("sortNum", 2);
    m_pastSortNum = number("pastSortNum", 0);
    m_field = fileArray().contains(text("field")) ? text("field") : QStringLiteral("rate");
    m_sort = text("sort") == QLatin1String("asc") ? QStringLiteral("asc") : QStringLiteral("desc");
    m_window.setWindow(number("startNum", 1), number("endNum", QuoteListWindow::kLength));
    m_grid->changeTitleArrowIconWithSortNum(m_sortNum, m_pastSortNum);
}

void QuoteGridListController::restartWindow()
{
    // Under a new order the old position means nothing, so the window and the scroll position go
    // back to the start together.
    m_window.reset();
    m_grid->portraitScrollToZero();
}

void QuoteGridListController::getNetWork()
{
    m_cycle->sendFullRequest();
}

void QuoteGridListController::rankListFinish(const QVariantMap &reply)
{
    // Has to come before the tests below, since lastReplyMoved speaks of the reply taken here.
    QList<StockMaxChangeAmt> rows = m_window.takeReply(reply);
    // Called whether or not the rows are replaced, so a subclass's extra figures are updated in
    // both cases.
    replyExtras(reply);
    if (m_window.lastReplyMoved()) {
        m_rows = rows;
        if (!m_window.isScrollTop())
            m_grid->resetPositionWithDefaultLength(QuoteListWindow::kStep, m_window.isTop());
        m_gridRows.setAllShowData(m_rows);
    } else {
        m_grid->setResetPosition(false);
    }
    endPulls();
    dismissProgress();
}

// Runs after a good reply, a failed request and a reply that is no object, so none of these
// outcomes leaves a pull open.
void QuoteGridListController::endPulls()
{
    if (m_grid->isLoadTop())
        m_grid->loadFirstPage();
    // At the end of the list this passes 0, the value a refused page down passes too; otherwise 1.
    if (m_grid->isLoadBottom())
        m_grid->loadLastPage(m_window.isEnd() ? 0 : 1);
}

// Expects pageUp or pageDown to have moved the window already: the label shown is taken from it,
// and so are the rows requested.
void QuoteGridListController::sendPage()
{
    showProgress(m_window.pageLabel(), QString());
    m_grid->setResetPosition(true);
    getNetWork();
}

void QuoteGridListController::VHTableViewScrollToTop()
{
    // pageUp tests and moves in one call. When it refuses, no request goes out and no reply will
    // close the pull, so it is closed here.
    if (m_window.pageUp() == QuoteListWindow::Move::Refused) {
        showToastCenter(QuoteListWindow::firstPageToast());
        m_grid->loadFirstPage();
        return;
    }
    sendPage();
}

void QuoteGridListController::VHTableViewScrollToBottom()
{
    if (m_window.pageDown() == QuoteListWindow::Move::Refused) {
        showToastCenter(QuoteListWindow::lastPageToast());
        m_grid->loadLastPage(0);
        return;
    }
    sendPage();
}

void QuoteGridListController::VHTableViewFirstLineClick(int sortNum, bool isDesc)
{
    // Checked before any member changes, so a bad code leaves the current sort as it was.
    if (sortNum < 0 || sortNum >= StockMaxChangeAmt::SortCodeCount)
        return;
    m_pastSortNum = m_sortNum;
    m_sortNum = sortNum;
    m_sort = isDesc ? QStringLiteral("desc") : QStringLiteral("asc");
    // Two codes share a column: 4 and 5 both give index 2, rate5m. The direction comes from
    // isDesc, not from the code.
    m_field = fileArray().at(sortNum / 2);
    restartWindow();
    showProgressDefaultText();
    getNetWork();
}

void QuoteGridListController::openStockRow(quint64 index)
{
    // Compared as unsigned, so a huge row number is refused before it is converted to a signed
    // index; with no rows, every tap is refused.
    if (index >= quint64(m_rows.size()))
        return;
    const StockMaxChangeAmt &row = m_rows.at(qsizetype(index));
    if (row.fdm.isEmpty())
        return;
    saveQueryStock(row.fdm);
    putValueToParamDictionary(QuotationStock, false, QStringLiteral("noGetParamerAgain"));
    putStockScreenRow(this, m_rows, qsizetype(index));
    pageToOrBackWithName(QStringLiteral("StockViewController"));
}

void QuoteGridListController::myStockAction()
{
    putKeyboardJumpValue(kBarJumpValue);
    const QString name = QuotationSkip::quotationJumpToViewOrListWithUserId(userId(), 0);
    if (!name.isEmpty())
        pageToOrBackWithName(name);
    // With the model removed, the next readSortParameters finds no stored values and uses its
    // fallbacks.
    removeModelDictionaryFromParamDictionary(modelName());
}

void QuoteGridListController::indexAction()
{
    putKeyboardJumpValue(kBarJumpValue);
    putValueToParamDictionary(IndexStockModel, QStringLiteral("0"), QStringLiteral("quotationScrollPage"));
    putValueToParamDictionary(IndexStockModel, QStringLiteral("0"), QStringLiteral("quotationStockIndex"));
    putValueToParamDictionary(IndexStockModel, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
    pageToOrBackWithName(QStringLiteral("IndexViewController"));
    removeModelDictionaryFromParamDictionary(modelName());
}

void QuoteGridListController::aHotAction()
{
    putKeyboardJumpValue(kBarJumpValue);
    // Opens the same screen as indexAction; only this scroll page differs, 2 instead of 0.
    putValueToParamDictionary(IndexStockModel, QStringLiteral("2"), QStringLiteral("quotationScrollPage"));
    putValueToParamDictionary(IndexStockModel, QStringLiteral("0"), QStringLiteral("quotationStockIndex"));
    putValueToParamDictionary(IndexStockModel, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
    pageToOrBackWithName(QStringLiteral("IndexViewController"));
    removeModelDictionaryFromParamDictionary(modelName());
}

void QuoteGridListController::keyboardAction()
{
    // The keyboard is kept between uses. Its delegate and flags remain from the first time; the
    // match mode is set again on each reuse.
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboardWithMatchMode(5);
        m_keyboard->setDelegate(this);
        m_keyboard->setIsSpeakSkip(true);
        m_keyboard->setIsClickOkDimiss(true);
    } else {
        m_keyboard->setKeyboardMatchMode(5);
    }
    m_keyboard->showKeyboard();
}

void QuoteGridListController::keyboardSelectStock(const StockInformation &info, int)
{
    // The router's result goes on to keyboardPicked, where a subclass can react when the pick
    // belongs to the screen already showing, as PlateListViewController does for 4.
    const int code = QuotationSkip::shareQuotationSkip()->keyboardSkip(this, QuotationSkip::Portrait, &info);
    keyboardPicked(code, info);
}
