/*
 * Routes a picked keyboard entry to a quote screen. keyboardSkip sorts the entry by getType:
 * shortcut codes go on to jumpKJ, which finds rankings through rankTypeOf, while plates, indexes
 * and stocks are opened directly. Parameters are written to the screen's cache before the page
 * call, so they are in place when the page opens. The result tells the caller what was picked, and
 * the keyboard-jump value is refined on the way.
 */
#include "market/QuotationSkip.h"

#include "core/QMXBaseViewController.h"
#include "core/QMXUser.h"
#include "market/StockInformation.h"
#include "market/ViewListSQL.h"

#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace {

QMutex g_lock;
std::unique_ptr<QuotationSkip> g_shared;

const QString kZero = QStringLiteral("0");

// Screens opened by the router.
const QString kPlateList = QStringLiteral("PlateListViewController");
const QString kRankList = QStringLiteral("RankListViewController");
// Both screen arrays are indexed by the skip type, so their entries must stay in SkipType order:
// 2, LandscapeKLine, picks the third name.
const QString kIndexScreens[] = {QStringLiteral("IndexViewController"), QStringLiteral("IndexShareTimeLandscape"),
                                 QStringLiteral("IndexKLineLandscape")};
const QString kStockScreens[] = {QStringLiteral("StockViewController"), QStringLiteral("ShareTimeLandscape"),
                                 QStringLiteral("KLineLandscape")};

// The ranking shortcut codes and the ranking type each opens.
int rankTypeOf(int code)
{
    // The miss is -1 because 0 is a real ranking type, the one of code 60.
    switch (code) {
    case 60: return 0;
    case 61: return 1;
    case 62: return 9;
    case 63: return 2;
    case 64: return 10;
    case 80: return 6;
    case 81: return 7;
    case 83: return 8;
    case 88: return 5;
    default: return -1;
    }
}

} // namespace

QuotationSkip *QuotationSkip::shareQuotationSkip()
{
    // The lock covers the test and the creation together, so two threads asking at once get one
    // object. The object stays owned here and ends with quotationSkipRelease, so callers should
    // fetch it for each use and not keep the pointer.
    QMutexLocker lock(&g_lock);
    if (!g_shared)
        g_shared = std::make_unique<QuotationSkip>();
    return g_shared.get();
}

void QuotationSkip::quotationSkipRelease()
{
    QMutexLocker lock(&g_lock);
    g_shared.reset();
}

QString QuotationSkip::quotationJumpToViewOrListWithUserId(const QString &userId, int viewListModel)
{
    switch (viewListModel) {
    case 0:
        return QStringLiteral("MyStockListController");
    case 3:
        return ViewListSQL::queryUserJumpToViewOrList(userId, 3) == ViewListSQL::ViewForm
            ? QStringLiteral("FriendStockViewViewController")
            : QStringLiteral("FriendStockListViewController");
    // The empty name means that nothing is to be opened; callers have to test for it before
    // paging.
    default:
        return QString();
    }
}

int QuotationSkip::keyboardSkip(QMXBaseViewController *screen, int skipType, const StockInformation *info) const
{
    if (!screen || !info)
        return -1;
    const int kind = getType(info);
    if (kind < 0)
        return -1;
    // A first value that survives for plates and indexes only: jumpKJ replaces it with 4, or 2 for
    // code 88, and the stock branch with 3.
    screen->putKeyboardJumpValue(1);
    if (kind == 0)
        return jumpKJ(screen, info);
    if (kind == 1) {
        screen->putValueToParamDictionary(QuotationRankListModel, kZero, NoGetParamerAgainKey);
        screen->putValueToParamDictionary(QuotationPlateListModel, info->fdm, PlateIdKey);
        screen->putValueToParamDictionary(QuotationPlateListModel, info->jc, PlateNameKey);
        screen->pageToOrBackWithName(kPlateList);
        return 4;
    }
    if (kind >= 2 && kind <= 5) {
        // Kinds 2 to 5 become index pages 0 to 3; the same number is stored as a parameter and
        // returned.
        const int index = kind - 2;
        screen->putValueToParamDictionary(IndexStockModel, info->fdm, FullcodeKey);
        screen->putValueToParamDictionary(IndexStockModel, info->dm, DmKey);
        screen->putValueToParamDictionary(IndexStockModel, info->jc, StockNameKey);
        screen->putValueToParamDictionary(IndexStockModel, QString::number(index), QuotationStockIndexKey);
        screen->putValueToParamDictionary(IndexStockModel, kZero, NoGetParamerAgainKey);
        if (skipType >= Portrait && skipType <= LandscapeKLine)
            screen->pageToOrBackWithName(kIndexScreens[skipType]);
        return index;
    }
    // Kinds above 5 all end up here and are opened as stocks.
    screen->putKeyboardJumpValue(3);
    screen->saveQueryStock(info->fdm);
    screen->putValueToParamDictionary(QuotationStock, info->fdm, FullcodeKey);
    screen->putValueToParamDictionary(QuotationStock, info->dm, DmKey);
    screen->putValueToParamDictionary(QuotationStock, info->jc, StockNameKey);
    screen->putValueToParamDictionary(QuotationStock, kZero, NoGetParamerAgainKey);
    if (skipType >= Portrait && skipType <= LandscapeKLine)
        screen->pageToOrBackWithName(kStockScreens[skipType]);
    return 6;
}

int QuotationSkip::jumpKJ(QMXBaseViewController *screen, const StockInformation *info) const
{
    if (!screen)
        return -1;
    screen->putKeyboardJumpValue(4);
    const int code = getKJType(info);
    if (code >= 61)
        screen->putValueToParamDictionary(QuotationRankListModel, kZero, NoGetParamerAgainKey);
    // These two codes open the portrait index page whatever skip type keyboardSkip was given,
    // since it is not passed on to this method.
    if (code == 3 || code == 4) {
        const int index = code == 3 ? 0 : 1;
        screen->putValueToParamDictionary(IndexStockModel, kZero, NoGetParamerAgainKey);
        screen->putValueToParamDictionary(IndexStockModel, QString::number(index), QuotationStockIndexKey);
        screen->pageToOrBackWithName(kIndexScreens[0]);
        return index;
    }
    if (code == 6) {
        const QMXUser *user = screen->user();
        const QString name = quotationJumpToViewOrListWithUserId(user ? user->userId : QString(), 0);
        if (!name.isEmpty())
            screen->pageToOrBackWithName(name);
        return -1;
    }
    const int rankType = rankTypeOf(code);
    if (rankType < 0)
        return -1;
    if (code == 88)
        screen->putKeyboardJumpValue(2);
    screen->putValueToParamDictionary(QuotationRankListModel, QString::number(rankType), RankTypeKey);
    screen->pageToOrBackWithName(kRankList);
    // Adding 10 keeps rankings clear of the index, plate and stock results 0 to 6: code 63 has
    // type 2 and returns 12.
    return 10 + rankType;
}
