/*
 * Turns a ranking index into the values a server request needs and shows the answer on the base
 * class's grid. getChangeRateType copies one row of kRankKinds into members that socketText and
 * sendHttp read when a request is built, so those members have to be set before
 * m_cycle->startTimer or getNetWork is called. The index comes from the parameter dictionary, the
 * title menu or plateAction. m_rankIndex remembers it for the title and for what a tapped row
 * opens; -1 stands for a market that is not in the table.
 */
#include "market/RankListViewController.h"

#include "core/QMXCache.h"
#include "market/QuotationSkip.h"
#include "market/QuoteNavigation.h"
#include "market/QuoteRefreshCycle.h"
#include "net/QMXStockManager.h"

#include <QPushButton>

namespace {

// The position of a row is its identity: kPlateRanking is 5, "rankType" carries a position and the
// title menu hands one back. A row moved or inserted changes the meaning of all three.
const RankListKind kRankKinds[RankListViewController::kRankCount] = {
    {"沪深A股排名", "hza", "rate", 2, 4, 2},
    {"沪A排名", "ha", "rate", 2, 4, 2},
    {"深A排名", "za", "rate", 2, 4, 2},
    {"中小板排名", "zzxa", "rate", 2, 4, 2},
    {"创业板排名", "zcya", "rate", 2, 4, 2},
    {"板块排名", "bk", "rate", 2, 4, 2},
    {"沪深A股5分钟涨速排名", "hza", "rate5m", 4, 2, 2},
    {"沪A 5分钟涨速排名", "ha", "rate5m", 4, 2, 2},
    {"深A 5分钟涨速排名", "za", "rate5m", 4, 2, 2},
    {"沪B排名", "hb", "rate", 2, 4, 3},
    {"深B排名", "zb", "rate", 2, 4, 2},
    {"沪深基金排名", "jijin", "rate", 2, 4, 2},
};

} // namespace

const RankListKind &RankListViewController::kind(int index)
{
    // An index out of range is clamped, not refused: -1 gives row 0 and 40 gives row 11. Callers
    // for whom a wrong index matters check it first.
    return kRankKinds[qBound(0, index, kRankCount - 1)];
}

// Two passes are needed because a market key can occur twice. "hza" with "rate5m" gives 6 in the
// first pass; "hza" with a field the table lacks falls to the second pass and gives 0.
int RankListViewController::indexOf(const QString &changeRateType, const QString &field)
{
    for (int i = 0; i < kRankCount; ++i) {
        if (QLatin1String(kRankKinds[i].changeRateType) == changeRateType && QLatin1String(kRankKinds[i].field) == field)
            return i;
    }
    // Sorted by another column: the ranking of that market.
    for (int i = 0; i < kRankCount; ++i) {
        if (QLatin1String(kRankKinds[i].changeRateType) == changeRateType)
            return i;
    }
    return -1;
}

QString RankListViewController::titleOf(int index)
{
    return QStringLiteral("%1▼").arg(QString::fromUtf8(kind(index).title));
}

RankListViewController::RankListViewController(QWidget *parent) : QuoteGridListController(parent) {}

RankListViewController::~RankListViewController()
{
    // The menu is a member and is still alive while this body runs. Clearing its delegate keeps it
    // from calling a screen that is being destroyed.
    if (m_rankMenu)
        m_rankMenu->setDelegate(nullptr);
    removeModelDictionaryFromParamDictionary(QuotationRankListModel);
    QuotationSkip::quotationSkipRelease();
}

QString RankListViewController::modelName() const { return QuotationRankListModel; }

QString RankListViewController::socketText() const
{
    return QMXStockManager::shareSingleNetWork()->sendRankListDataSK(m_changeRateType, m_field, m_sort,
                                                                      m_window.startNum(), m_window.endNum());
}

// Passes the same market key, field, sort and row range as socketText, so both channels ask for
// the same rows. The request handle is reduced to whether there is one.
bool RankListViewController::sendHttp(QObject *owner, std::function<void(const QVariant &)> finish,
                                      std::function<void(const QMXHttpError &)> fail) const
{
    return bool(QMXStockManager::shareSingleNetWork()->sendRankListDataHTTP(
        m_changeRateType, m_field, m_sort, m_window.startNum(), m_window.endNum(), owner, std::move(finish),
        std::move(fail)));
}

void RankListViewController::viewDidLoad()
{
    QuoteGridListController::viewDidLoad();
    connect(m_titleButton, &QPushButton::clicked, this, [this] { titleAction(); });
}

void RankListViewController::viewDidAppear(bool animated)
{
    QuoteGridListController::viewDidAppear(animated);
    // The timer stops before the parameters are read; getParameterFromParamDictionary starts it
    // again whether or not it reloads.
    m_cycle->closeTimer();
    takeLaunchParameters(this, QuotationRankListModel);
    const QVariant flag = getValueFromModelDictionary(QuotationRankListModel, QStringLiteral("noGetParamerAgain"));
    m_notFromParamDictionary = truthValue(flag);
    // The first appearance reloads whatever the flag says, as m_isShow is still false. Later ones
    // keep the current ranking while the flag is true; a caller that puts "0" forces a fresh read.
    getParameterFromParamDictionary(!(m_notFromParamDictionary && m_isShow));
    m_isShow = true;
}

void RankListViewController::getParameterFromParamDictionary(bool reload)
{
    if (reload) {
        // Marks the parameters as used, so coming back to this screen does not undo a ranking
        // picked here since.
        putValueToParamDictionary(QuotationRankListModel, QStringLiteral("1"), QStringLiteral("noGetParamerAgain"));
        readSortParameters(QuotationRankListModel);
        const QString key = getValueFromModelDictionary(QuotationRankListModel, QStringLiteral("changeRateType")).toString();
        m_changeRateType = key.isEmpty() ? QStringLiteral("hza") : key;
        bool ok = false;
        const int rank = getValueFromModelDictionary(QuotationRankListModel, QStringLiteral("rankType")).toString().toInt(&ok);
        // An empty, non-numeric or out-of-range text, such as "12", becomes -1. A valid rank
        // overrides the sort and market read above through getChangeRateType.
        m_rankIndex = ok && rank >= 0 && rank < kRankCount ? rank : -1;
        if (m_rankIndex >= 0) {
            getChangeRateType(m_rankIndex);
        } else {
            // Opened without a ranking (the menu's 排行榜): the ranking that the market and field
            // read above name, so that the title says what is shown and its rows open.
            m_rankIndex = indexOf(m_changeRateType, m_field);
        }
        // When indexOf finds nothing either, the title stays as it was.
        showTitleText(m_rankIndex);
    }
    showProgressDefaultText();
    m_gridRows.cellNotChangeBackgroundColor();
    m_cycle->startTimer();
}

// Loads a ranking's values without touching m_rankIndex, which callers set themselves. Index 6
// gives "hza", "rate5m", descending, arrow codes 4 and 2, and two decimals.
void RankListViewController::getChangeRateType(int index)
{
    if (index < 0 || index >= kRankCount)
        return;
    const RankListKind &k = kind(index);
    // The row range in m_window was counted in the former ranking, so it is restarted together
    // with the sort.
    restartWindow();
    m_sort = QStringLiteral("desc");
    m_grid->setKeepDecimalPlaces(k.decimals);
    m_field = QString::fromLatin1(k.field);
    m_sortNum = k.sortNum;
    m_pastSortNum = k.pastSortNum;
    m_grid->changeTitleArrowIconWithSortNum(m_sortNum, m_pastSortNum);
    m_changeRateType = QString::fromLatin1(k.changeRateType);
}

void RankListViewController::showTitleText(int index)
{
    if (index >= 0 && index < kRankCount)
        setTitleText(titleOf(index));
}

void RankListViewController::titleAction()
{
    // Built on the first tap and kept. The titles go in table order, which lets menuClicked use
    // the menu id as the ranking index.
    if (!m_rankMenu) {
        m_rankMenu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        QStringList titles;
        for (const RankListKind &k : kRankKinds)
            titles << QString::fromUtf8(k.title);
        m_rankMenu->setTableData(titles);
        m_rankMenu->setDelegate(this);
        m_rankMenu->setMenuBlackgroud(2);
    }
    m_rankMenu->presentPopoverFromView(m_titleButton);
}

void RankListViewController::menuClicked(QObject *, qint64 menuId)
{
    if (menuId < 0 || menuId >= kRankCount)
        return;
    // Index, title and request values change first; startTimer comes last so that polling works
    // with the new ranking.
    m_rankIndex = int(menuId);
    showTitleText(m_rankIndex);
    getChangeRateType(m_rankIndex);
    showProgressDefaultText();
    m_gridRows.cellNotChangeBackgroundColor();
    m_cycle->startTimer();
}

void RankListViewController::VHTableViewRowDidSelect(quint64 row)
{
    // Without a known ranking it is unclear whether a row is a stock or a plate, so the tap is
    // ignored. So is a row beyond the rows held now, or one without a code.
    if (m_rankIndex < 0 || row >= quint64(m_rows.size()))
        return;
    const StockMaxChangeAmt &r = m_rows.at(qsizetype(row));
    if (r.fdm.isEmpty())
        return;
    if (m_rankIndex != kPlateRanking) {
        openStockRow(row);
        return;
    }
    // In the plate ranking jc and fdm of the row serve as the plate's name and id. They are put
    // before the page change, so the plate list finds them when it appears.
    putValueToParamDictionary(QuotationPlateListModel, r.jc, QStringLiteral("plateName"));
    putValueToParamDictionary(QuotationPlateListModel, r.fdm, QStringLiteral("plateId"));
    putValueToParamDictionary(QuotationPlateListModel, QStringLiteral("1"), QStringLiteral("plateType"));
    // The plate tapped is the plate shown, also when a plate list is already in the stack.
    putValueToParamDictionary(QuotationPlateListModel, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
    pageToOrBackWithName(QStringLiteral("PlateListViewController"));
}

void RankListViewController::plateAction()
{
    putValueToParamDictionary(QuotationPlateListModel, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
    m_rankIndex = kPlateRanking;
    getChangeRateType(m_rankIndex);
    showTitleText(m_rankIndex);
    // Differs from the table row just loaded only in the previous arrow code: getChangeRateType
    // left 2 and 4, here the arrow is set with 2 and 0.
    m_sortNum = 2;
    m_pastSortNum = 0;
    m_grid->changeTitleArrowIconWithSortNum(m_sortNum, m_pastSortNum);
    m_field = QStringLiteral("rate");
    m_sort = QStringLiteral("desc");
    m_changeRateType = QStringLiteral("bk");
    showProgressDefaultText();
    m_gridRows.cellNotChangeBackgroundColor();
    getNetWork();
}

void RankListViewController::keyboardPicked(int code, const StockInformation &)
{
    // The router has put the ranking of a shortcut code for this screen; another one switches it.
    if (code >= 11 && code <= 30 && code != 10 + m_rankIndex)
        getParameterFromParamDictionary(true);
}

void RankListViewController::backAction()
{
    // Polling stops and the model goes before the screen is left, so the next opening does not
    // find this ranking's parameters.
    m_cycle->closeTimer();
    removeModelDictionaryFromParamDictionary(QuotationRankListModel);
    if (keyboardJumpValue() != 0) {
        // Reset before leaving, so one keyboard jump leads back to the home screen only once.
        putKeyboardJumpValue(0);
        goBackToHomeScreen(this, true);
    } else {
        goBack();
    }
}
