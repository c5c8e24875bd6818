/*
 * Loads a friend's watch list in two steps and keeps its quotes on a grid. The friend's id first
 * brings the stock codes and the index; a refresh cycle then asks for the quotes of those codes.
 * Each quote reply rebuilds the rows in the order of the codes, applies the chosen sort and passes
 * them to the grid. viewDidLoad builds the grid, the label and the cycle before it sends the first
 * request, because the reply handlers use them. The cycle stops when the screen disappears and is
 * started again when it returns.
 */
#include "market/FriendStockDetailsViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "market/FriendDataParser.h"
#include "market/GridRows.h"
#include "market/QuotationSkip.h"
#include "market/QuoteNavigation.h"
#include "market/QuoteRefreshCycle.h"
#include "market/StockInformation.h"
#include "market/StockMaxChangeAmtParser.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/Window.h"
#include "market/QuoteBars.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kFriendDetailsBarHeight = 44;
const QString kMsgParams = QStringLiteral("msg_params");

} // namespace

// Blanks alone count as empty, though the trim serves only this test and the id itself is not
// changed. A single dot is allowed: "a.b" passes, while "a..b" and "a/b" do not.
bool FriendStockDetailsViewController::isUsableFriendId(const QString &id)
{
    return !id.trimmed().isEmpty() && !id.contains(QLatin1Char('/')) && !id.contains(QLatin1Char('\\'))
        && !id.contains(QLatin1String(".."));
}

FriendStockDetailsViewController::FriendStockDetailsViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::gridBackground);
    setPalette(pal);
}

// The grid and the keyboard hold this object as their delegate and are detached first. The grid is
// null if viewDidLoad never ran.
FriendStockDetailsViewController::~FriendStockDetailsViewController()
{
    if (m_grid)
        m_grid->setDelegate(nullptr);
    if (m_keyboard) {
        m_keyboard->setDelegate(nullptr);
        // A keyboard with a parent is deleted by that parent; only one without a parent has to be
        // deleted here.
        if (!m_keyboard->parent())
            delete m_keyboard.data();
    }
    QuotationSkip::quotationSkipRelease();
}

void FriendStockDetailsViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const int screenHeight = ui::Window::mainScreenBounds().height();
    // The grid takes the height left between the title bar and the bottom bar of 44.
    m_grid = new QMXVHTableView(QRect(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth,
                                      screenHeight - ui::metrics::titleBarHeight - kFriendDetailsBarHeight),
                                this);
    m_grid->setObjectName(QStringLiteral("tvDetails"));
    m_grid->setDelegate(this);
    m_grid->hideHeaderAndFooterView(true);
    m_grid->showTitleSecondLine(true);
    m_grid->setSortNum(3);
    m_grid->setKeepDecimalPlaces(-1);
    m_gridRows.setGrid(m_grid);
    // Puts the grid beneath its sibling widgets, so that where they overlap the others stay
    // visible.
    m_grid->lower();
    buildBars();
    m_emptyLabel = new QLabel(EmptyListText, this);
    m_emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setFont(ui::systemFont(15));
    ui::setTextColor(m_emptyLabel, ui::colors::textSecondary);
    m_emptyLabel->setGeometry(20, ui::metrics::titleBarHeight + 110, ui::metrics::screenWidth - 40, 30);
    m_emptyLabel->hide();

    m_cycle = new QuoteRefreshCycle(this);
    // The codes are read at each request and not when the handler is set, so the cycle can be set
    // up here, before the friend's list has arrived. The result tells the cycle whether a request
    // went out.
    m_cycle->setHttpRequest([this](QObject *owner, QuoteRefreshCycle::HttpFinish finish, QuoteRefreshCycle::HttpFail fail) {
        if (m_friendFullcodes.isEmpty())
            return false; // no codes: the timer ticks without asking
        return bool(NetWorkManage::shareSingleNetWork()->getFullcodesAll(owner, m_friendFullcodes, std::move(finish),
                                                                          std::move(fail)));
    });
    m_cycle->setFinishHandler([this](const QVariantMap &reply) { detailsFinish(reply); });
    m_cycle->setHttpFailHandler([this](const QMXHttpError &) { httpBaseFalid(); });

    takeLaunchParameters(this, FriendStockDetailsModel);
    // The friend: from a message first, else from the friends' screens; the model is used up.
    if (getValueFromModelDictionary(kMsgParams, FRIENDID).isValid()) {
        m_friendId = getValueFromModelDictionary(kMsgParams, FRIENDID).toString();
        removeModelDictionaryFromParamDictionary(kMsgParams);
    } else {
        m_friendId = getValueFromModelDictionary(FriendStockDetailsModel, FRIENDID).toString();
        removeModelDictionaryFromParamDictionary(FriendStockDetailsModel);
    }
    // The screen stays empty from here on: no progress is shown and no request is sent.
    // viewDidAppear makes the same test, so a later appearance does not start the cycle either.
    if (!isUsableFriendId(m_friendId))
        return;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getMyStockIndex(
        this, m_friendId, [this](const QVariant &reply) { friendFullcodeFinish(reply); },
        [this](const QMXHttpError &) { httpBaseFalid(); });
    // Without a request object there is no reply to wait for, so the failure is handled at once.
    if (!sent)
        httpBaseFalid();
}

void FriendStockDetailsViewController::buildBars()
{
    m_titleButton = quotebars::addTitleBar(this, QStringLiteral("好友的自选"), [this] { backAction(); });
    quotebars::addBottomBar(this, ui::Window::mainScreenBounds().height(), kFriendDetailsBarHeight,
                            {[this] { myStockAction(); }, [this] { indexAction(); }, [this] { aHotAction(); },
                             [this] { plateAction(); }, [this] { keyboardAction(); }});
}

// The first appearance only sets the flag, because the codes are still on their way and
// friendFullcodeFinish starts the cycle when they come. Later appearances restart the cycle that
// viewWillDisappear closed.
void FriendStockDetailsViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    if (m_isShow && isUsableFriendId(m_friendId)) {
        showProgressDefaultText();
        startTimer();
    }
    m_isShow = true;
}

void FriendStockDetailsViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    m_cycle->closeTimer();
}

bool FriendStockDetailsViewController::gestureDragBack()
{
    // The drag takes the same way out as the title bar's back key, so the timer is closed and the
    // model dropped here too.
    backAction();
    return true;
}

void FriendStockDetailsViewController::friendFullcodeFinish(const QVariant &reply)
{
    const QVariant domain = reply.toMap().value(QStringLiteral("domain"));
    // A reply whose "domain" is not a map gives an empty record, and so an empty list with the
    // label shown.
    m_friendData = domain.typeId() == QMetaType::QVariantMap ? FriendDataParser().parser(domain) : FriendData();
    m_friendFullcodes = m_friendData.fdms;
    m_fullcodeArray.clear();
    // Empty parts are dropped, so "a,,b," gives the two codes "a" and "b". The array sets the
    // order of the rows, while the unsplit text is what the quote request sends.
    if (!m_friendFullcodes.isEmpty())
        m_fullcodeArray = m_friendFullcodes.split(QLatin1Char(','), Qt::SkipEmptyParts);
    m_emptyLabel->setVisible(m_fullcodeArray.isEmpty());
    if (!m_friendData.name.isEmpty()) {
        // A name from another user: plain text.
        m_titleButton->setText(QStringLiteral("%1的自选").arg(m_friendData.name));
        // The address is that of a member, so it stays valid after this method returns.
        m_gridRows.secondLineShowDataForFriendData(&m_friendData);
    }
    // Called for an empty list too, since getNetWork then takes down the progress display.
    startTimer();
}

// Does nothing while the timer runs, so repeated calls do not start a second round. The request
// goes out before the timer starts, so the first quotes need not wait for a tick.
void FriendStockDetailsViewController::startTimer()
{
    if (m_cycle->isTimerRunning())
        return;
    m_cycle->closeTimer();
    getNetWork();
    m_cycle->startTimer();
}

void FriendStockDetailsViewController::getNetWork()
{
    // With no codes no reply will reach detailsFinish, which otherwise ends the progress display,
    // so it is ended here.
    if (m_friendFullcodes.isEmpty()) {
        dismissProgress();
        return;
    }
    m_cycle->sendFullRequest();
}

// The loop follows the friend's codes and not the reply, because a QVariantMap is ordered by key
// and would lose the friend's order. For the codes "c,a,b" and a reply holding a and c, the rows
// are c, a.
void FriendStockDetailsViewController::detailsFinish(const QVariantMap &reply)
{
    m_rows.clear();
    StockMaxChangeAmtParser parser;
    for (const QString &code : std::as_const(m_fullcodeArray)) {
        const QVariant entry = reply.value(code);
        if (entry.typeId() != QMetaType::QVariantMap)
            continue; // a code the reply lacks is left out this time
        StockMaxChangeAmt row = parser.parser(entry);
        // An entry without its own code takes the one it was asked for, so the row can still be
        // told apart.
        if (row.fdm.isEmpty())
            row.fdm = code;
        m_rows.append(row);
    }
    showRows();
    dismissProgress();
}

// Sorts m_rows itself and not a copy, so a row number from the grid also fits m_rows in
// VHTableViewRowDidSelect. The sort is stable: rows that compare equal keep the order they had.
// With no comparator chosen the rows stay in the friend's order.
void FriendStockDetailsViewController::showRows()
{
    if (m_sortMethod) {
        const StockMaxChangeAmt::Comparator compare = m_sortMethod;
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [compare](const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return compare(a, b) < 0; });
    }
    m_gridRows.setAllShowData(m_rows);
}

// Sorts the rows already held, without a request, and the comparator stays in force for later
// replies. The direction flag is not used; sortNum alone selects the comparator.
void FriendStockDetailsViewController::VHTableViewFirstLineClick(int sortNum, bool)
{
    m_sortNum = sortNum;
    m_sortMethod = StockMaxChangeAmt::getSortMethodWithSortNum(sortNum);
    showRows();
}

void FriendStockDetailsViewController::VHTableViewRowDidSelect(quint64 index)
{
    // The comparison is made unsigned, as the index is; a size is never negative, so its
    // conversion loses nothing.
    if (index >= quint64(m_rows.size()))
        return;
    // The whole list goes along in its shown order, with the position of the tapped row.
    putStockScreenRow(this, m_rows, qsizetype(index));
    pageToOrBackWithName(QStringLiteral("StockViewController"));
}

void FriendStockDetailsViewController::backAction()
{
    m_cycle->closeTimer();
    removeModelDictionaryFromParamDictionary(FriendStockDetailsModel);
    // The bar keys set this value to 5. A value other than 0 is cleared before leaving, so it
    // sends the player home once, and the next back action finds 0 and takes the ordinary way
    // back.
    if (keyboardJumpValue() != 0) {
        putKeyboardJumpValue(0);
        goBackToHomeScreen(this, true);
    } else {
        goBack();
    }
}

void FriendStockDetailsViewController::myStockAction()
{
    putKeyboardJumpValue(kBarJumpValue);
    const QMXUser *u = user();
    const QString name = QuotationSkip::quotationJumpToViewOrListWithUserId(u ? u->userId : QString(), 0);
    // An empty name means there is no page to open, but the friend's model is dropped in either
    // case.
    if (!name.isEmpty())
        pageToOrBackWithName(name);
    removeModelDictionaryFromParamDictionary(FriendStockDetailsModel);
}

void FriendStockDetailsViewController::indexAction()
{
    putKeyboardJumpValue(kBarJumpValue);
    // The parameters have to be in place before the page opens. aHotAction opens the same page and
    // differs only in quotationScrollPage, "2" there against "0" here.
    putValueToParamDictionary(IndexStockModel, QStringLiteral("0"), QStringLiteral("quotationScrollPage"));
    putValueToParamDictionary(IndexStockModel, QStringLiteral("0"), QStringLiteral("quotationStockIndex"));
    putValueToParamDictionary(IndexStockModel, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
    pageToOrBackWithName(QStringLiteral("IndexViewController"));
    removeModelDictionaryFromParamDictionary(FriendStockDetailsModel);
}

void FriendStockDetailsViewController::aHotAction()
{
    putKeyboardJumpValue(kBarJumpValue);
    putValueToParamDictionary(IndexStockModel, QStringLiteral("2"), QStringLiteral("quotationScrollPage"));
    putValueToParamDictionary(IndexStockModel, QStringLiteral("0"), QStringLiteral("quotationStockIndex"));
    putValueToParamDictionary(IndexStockModel, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
    pageToOrBackWithName(QStringLiteral("IndexViewController"));
    removeModelDictionaryFromParamDictionary(FriendStockDetailsModel);
}

void FriendStockDetailsViewController::plateAction()
{
    putKeyboardJumpValue(kBarJumpValue);
    putValueToParamDictionary(QuotationRankListModel, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
    putValueToParamDictionary(QuotationRankListModel, QStringLiteral("5"), QStringLiteral("rankType"));
    pageToOrBackWithName(QStringLiteral("RankListViewController"));
    removeModelDictionaryFromParamDictionary(FriendStockDetailsModel);
}

void FriendStockDetailsViewController::keyboardAction()
{
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboardWithMatchMode(5);
        m_keyboard->setDelegate(this);
        m_keyboard->setIsSpeakSkip(true);
        m_keyboard->setIsClickOkDimiss(true);
    } else {
        // A kept keyboard gets the mode again, so each opening starts with the one used at its
        // creation.
        m_keyboard->setKeyboardMatchMode(5);
    }
    m_keyboard->showKeyboard();
}

void FriendStockDetailsViewController::keyboardSelectStock(const StockInformation &info, int)
{
    // Unlike the bar keys, this sets no jump value itself and leaves the next page to
    // QuotationSkip.
    QuotationSkip::shareQuotationSkip()->keyboardSkip(this, QuotationSkip::Portrait, &info);
}
