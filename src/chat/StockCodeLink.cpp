/*
 * Routes a tapped stock code to its screen: the parameters go into the caller's dictionary first,
 * and only then is the target screen asked for by name.
 */
#include "chat/StockCodeLink.h"

#include "chat/ChatViewController.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"

namespace stockcodelink {

void open(QMXBaseViewController *from, const QString &fullcode)
{
    if (!from || fullcode.isEmpty())
        return;
    const QString code = fullcode.toLower();
    // The position in IndexCodes doubles as the index screen's page, so reordering that list
    // changes which page opens. A code found first is sent as "0".
    const qsizetype index = ChatViewController::IndexCodes.indexOf(code);
    if (index >= 0) {
        from->putValueToParamDictionary(IndexStockModel, QString::number(index), QStringLiteral("quotationStockIndex"));
        from->pageToOrBackWithName(QStringLiteral("IndexViewController"));
        return;
    }
    from->putValueToParamDictionary(QuotationStock, code, QStringLiteral("fullcode"));
    from->putValueToParamDictionary(QuotationStock, 0, QStringLiteral("quotationScrollPage"));
    from->putValueToParamDictionary(QuotationStock, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
    from->pageToOrBackWithName(QStringLiteral("StockViewController"));
}

} // namespace stockcodelink
