/*
 * Shows one plate's stocks by giving the paged grid of QuoteGridListController its plate-specific
 * requests and parameters. Each appearance takes the plate from the parameter cache or keeps the
 * current one, then starts the refresh cycle, which asks through socketText or sendHttp; the
 * plate's own figures come back through replyExtras. Without a plate id, the leading plate is
 * asked for first and written to the cache, and the parameters are read again. Both request
 * builders use the same plate, sort and window members, so they ask for the same rows.
 */
#include "market/PlateListViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "market/GridRows.h"
#include "market/QuotationSkip.h"
#include "market/QuoteNavigation.h"
#include "market/QuoteRefreshCycle.h"
#include "market/StockInformation.h"
#include "market/StockMaxChangeAmtParser.h"
#include "net/QMXHttpError.h"
#include "net/QMXStockManager.h"

PlateListViewController::PlateListViewController(QWidget *parent) : QuoteGridListController(parent) {}

PlateListViewController::~PlateListViewController()
{
    // Parameters left in the cache could make a later opening without a plate show this one
    // instead of the leading plate.
    removeModelDictionaryFromParamDictionary(QuotationPlateListModel);
    QuotationSkip::quotationSkipRelease();
}

QString PlateListViewController::modelName() const { return QuotationPlateListModel; }

QString PlateListViewController::socketText() const
{
    if (m_plateId.isEmpty())
        return QString(); // no plate: nothing to ask
    return QMXStockManager::shareSingleNetWork()->sendPlateDeltailsSK(m_plateId, m_field, m_sort, m_window.startNum(),
                                                                       m_window.endNum(), m_plateType);
}

bool PlateListViewController::sendHttp(QObject *owner, std::function<void(const QVariant &)> finish,
                                       std::function<void(const QMXHttpError &)> fail) const
{
    // Without a plate this returns false, and neither callback will run.
    if (m_plateId.isEmpty())
        return false;
    return bool(QMXStockManager::shareSingleNetWork()->sendPlateDeltailsHTTP(
        m_plateId, m_field, m_sort, m_window.startNum(), m_window.endNum(), m_plateType, owner, std::move(finish),
        std::move(fail)));
}

void PlateListViewController::viewDidLoad()
{
    QuoteGridListController::viewDidLoad();
    m_grid->showTitleSecondLine(true);
}

void PlateListViewController::viewDidAppear(bool animated)
{
    QuoteGridListController::viewDidAppear(animated);
    // The cycle stays off until the plate is known: with no plate id,
    // getParameterFromParamDictionary returns before startTimer, and ticks begin only once the
    // leading plate has arrived.
    m_cycle->closeTimer();
    takeLaunchParameters(this, QuotationPlateListModel);
    const QVariant flag = getValueFromModelDictionary(QuotationPlateListModel, QStringLiteral("noGetParamerAgain"));
    m_notFromParamDictionary = truthValue(flag);
    // The first appearance reads the parameters whatever the flag says; later ones read them only
    // if an opener has reset it. Flag "1" with m_isShow true keeps the current plate, while "0" or
    // a missing flag loads again.
    getParameterFromParamDictionary(!(m_notFromParamDictionary && m_isShow));
    m_isShow = true;
}

void PlateListViewController::getParameterFromParamDictionary(bool reload)
{
    if (reload) {
        // Marks the parameters as taken, so that coming back from another screen keeps this plate
        // and its sort order.
        putValueToParamDictionary(QuotationPlateListModel, QStringLiteral("1"), QStringLiteral("noGetParamerAgain"));
        const auto text = [this](const char *key) {
            return getValueFromModelDictionary(QuotationPlateListModel, QString::fromLatin1(key)).toString();
        };
        // Has to be compared before m_plateId is overwritten below. Reopening the same plate keeps
        // its rows on show until the next reply.
        if (text("plateId") != m_plateId) {
            // Another plate: its rows and its line start afresh.
            m_rows.clear();
            m_plateDetails = StockMaxChangeAmt();
            m_gridRows.cellNotChangeBackgroundColor();
        }
        m_plateId = text("plateId");
        m_plateName = text("plateName");
        m_plateType = text("plateType").isEmpty() ? QStringLiteral("1") : text("plateType");
        readSortParameters(QuotationPlateListModel);
        m_grid->portraitScrollToZero();
        setTitleText(m_plateName);
        if (m_plateId.isEmpty()) {
            // Opened without a plate (the menu's 板块): the plate leading the plate ranking.
            setTitleText(DefaultTitle);
            askLeadingPlate();
            return;
        }
    }
    showProgressDefaultText();
    m_cycle->startTimer();
    // An empty id gets this far only when the parameters were kept, for example on a return after
    // the leading-plate request failed.
    if (m_plateId.isEmpty())
        dismissProgress(); // nothing to ask for
}

void PlateListViewController::askLeadingPlate()
{
    showProgressDefaultText();
    QMXStockManager::shareSingleNetWork()->sendRankListDataHTTP(
        QStringLiteral("bk"), QStringLiteral("rate"), QStringLiteral("desc"), 1, 1, this,
        [this](const QVariant &reply) { leadingPlateFinished(reply); },
        [this](const QMXHttpError &) { httpBaseFalid(); });
}

void PlateListViewController::leadingPlateFinished(const QVariant &reply)
{
    dismissProgress();
    const QVariantList rows = reply.toMap().value(QStringLiteral("maxList")).toList();
    const StockMaxChangeAmt plate = rows.isEmpty() ? StockMaxChangeAmt() : StockMaxChangeAmtParser().parser(rows.first());
    if (plate.fdm.isEmpty())
        return; // no plate to show: the title stays 板块
    // The cache is written, not the members, so the second reading takes the steps of a normal
    // opening: the changed id clears the old rows, the title is set and the cycle starts. As fdm
    // is not empty here, that reading cannot ask for the leading plate again.
    putValueToParamDictionary(QuotationPlateListModel, plate.fdm, QStringLiteral("plateId"));
    putValueToParamDictionary(QuotationPlateListModel, plate.jc, QStringLiteral("plateName"));
    getParameterFromParamDictionary(true);
}

void PlateListViewController::replyExtras(const QVariantMap &reply)
{
    const QVariant plate = reply.value(QStringLiteral("plate"));
    if (plate.typeId() != QMetaType::QVariantMap)
        return; // the previous plate line stays
    m_plateDetails = StockMaxChangeAmtParser().parser(plate);
    m_gridRows.secondLineShowData(m_plateDetails);
    if (m_plateName.isEmpty() && !m_plateDetails.jc.isEmpty()) {
        // Opened with the plate's id alone: the server names it.
        m_plateName = m_plateDetails.jc;
        setTitleText(m_plateName);
    }
}

void PlateListViewController::VHTableViewRowDidSelect(quint64 row)
{
    openStockRow(row);
}

void PlateListViewController::VHTableViewSecondLineClick()
{
    // The line can be tapped before a reply has filled it, when there is no code to open.
    if (m_plateDetails.fdm.isEmpty())
        return;
    putValueToParamDictionary(QuotationStock, m_plateDetails.jc, QStringLiteral("stockName"));
    putValueToParamDictionary(QuotationStock, m_plateDetails.fdm, QStringLiteral("fullcode"));
    putValueToParamDictionary(QuotationStock, m_plateDetails.dm, QStringLiteral("dm"));
    putValueToParamDictionary(QuotationStock, false, QStringLiteral("noGetParamerAgain"));
    pageToOrBackWithName(QStringLiteral("StockViewController"));
}

void PlateListViewController::plateAction()
{
    putKeyboardJumpValue(kBarJumpValue);
    putValueToParamDictionary(QuotationRankListModel, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
    // Type 5 is also the ranking that QuotationSkip opens for the keyboard code 88.
    putValueToParamDictionary(QuotationRankListModel, QStringLiteral("5"), QStringLiteral("rankType"));
    pageToOrBackWithName(QStringLiteral("RankListViewController"));
    removeModelDictionaryFromParamDictionary(QuotationPlateListModel);
}

// Among the results of keyboardSkip, 4 stands for a plate alone: indexes give 0 to 3, stocks 6 and
// rankings 10 or more.
void PlateListViewController::keyboardPicked(int code, const StockInformation &info)
{
    // Another plate picked here: the router has put it for this screen, which switches in place.
    if (code == 4 && info.fdm != m_plateId)
        getParameterFromParamDictionary(true);
}

void PlateListViewController::backAction()
{
    m_cycle->closeTimer();
    removeModelDictionaryFromParamDictionary(QuotationPlateListModel);
    // keyboardSkip leaves 1 for a picked plate. It is cleared before leaving, so it steers one
    // return only.
    if (keyboardJumpValue() == 1) {
        putKeyboardJumpValue(0);
        goBackToHomeScreen(this, true);
    } else {
        goBack();
    }
}
