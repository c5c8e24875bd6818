#pragma once

#include "core/QMXCache.h"
#include "market/StockTable.h"

#include <QString>

class QMXBaseViewController;
struct StockInformation;

// Parameter-cache models of the quote screens and their keys (QMXCache, through the base screen);
// IndexStockModel and QuotationStock are the core's.
inline const QString QuotationPlateListModel = QStringLiteral("QuotationPlateList");
inline const QString QuotationRankListModel = QStringLiteral("QuotationRankList");
inline const QString QuotationScrollPageKey = QStringLiteral("quotationScrollPage");
inline const QString QuotationStockIndexKey = QStringLiteral("quotationStockIndex");
inline const QString NoGetParamerAgainKey = QStringLiteral("noGetParamerAgain");
inline const QString FullcodeKey = QStringLiteral("fullcode");
inline const QString DmKey = QStringLiteral("dm");
inline const QString StockNameKey = QStringLiteral("stockName");
inline const QString PlateIdKey = QStringLiteral("plateId");
inline const QString PlateNameKey = QStringLiteral("plateName");
inline const QString RankTypeKey = QStringLiteral("rankType");

// The router from a picked keyboard entry to the quote screen that shows it. By the entry's kind
// it fills the opened screen's parameters in the parameter cache, sets the keyboard-jump value and
// opens the screen with pageToOrBackWithName (back to one in the stack, or a new one):
//   shortcut code  an index page, a ranking list or the watch list (jumpKJ)
//   plate          the portrait plate list, whatever the skip type                     -> 4
//   main index     the index screen, portrait or landscape intraday / K-line           -> 0..3
//   stock          the stock screen likewise; the pick counts in the search statistics -> 6
// -1 when nothing opened. Skip types: 0 portrait, 1 landscape intraday, 2 landscape K-line; any
// other writes the parameters and opens nothing. The router keeps no state.
class QuotationSkip : public StockTable {
public:
    enum SkipType { Portrait = 0, LandscapeIntraday = 1, LandscapeKLine = 2 };

    // The shared router, made at the first call.
    static QuotationSkip *shareQuotationSkip();
    // Frees the shared router; the next shareQuotationSkip() makes a new one.
    static void quotationSkipRelease();

    // The watch-list screen for a list model: 0 "MyStockListController"; 3 the friend's watch list
    // in the form the user last used ("FriendStockViewViewController" for the view form, else
    // "FriendStockListViewController"); anything else empty.
    static QString quotationJumpToViewOrListWithUserId(const QString &userId, int viewListModel);

    int keyboardSkip(QMXBaseViewController *screen, int skipType, const StockInformation *info) const;
    // The shortcut-code branch: index pages (03, 04 -> 0, 1), the watch list (06 -> -1 after
    // opening it), the rankings (60..88 -> 10 + ranking type); -1 for an unknown code.
    int jumpKJ(QMXBaseViewController *screen, const StockInformation *info) const;
};
