/*
 * Supplies the code, the title and the frame for the inherited stock chart page, checking the code
 * before it is passed on.
 */
#include "vote/LookStockViewController.h"

#include "market/KeyboardDB.h"
#include "platform/Palette.h"
#include "vote/RoraduroDict.h"

#include <QRegularExpression>

LookStockViewController::LookStockViewController(QWidget *parent) : QuickLookStockViewController(parent) {}

// The match is case-sensitive: "sh600000" passes, while "600000" and "SH600000" do not.
bool LookStockViewController::isStockCode(const QString &code)
{
    static const QRegularExpression pattern(QStringLiteral("^(sh|sz)[0-9]{6}$"));
    return pattern.match(code).hasMatch();
}

QString LookStockViewController::lookCode()
{
    const QString code = roraduro::text(roraduro::StockCode);
    // Removed before the check, so a refused code does not linger for the next opening.
    roraduro::remove(roraduro::StockCode);
    return isStockCode(code) ? code : QString();
}

QString LookStockViewController::lookTitle(const QString &code)
{
    if (code.isEmpty())
        return {};
    const KeyboardDB *db = KeyboardDB::createDateBase();
    const std::optional<StockInformation> stock = db ? db->queryStockWithInfo(code, 0) : std::nullopt;
    // No database, no match and an empty name all fall back to the code.
    return stock && !stock->jc.isEmpty() ? stock->jc : code;
}

QRect LookStockViewController::pageFrame() const
{
    const int screenHeight = phoneRectScreen().isValid() ? phoneRectScreen().height() : height();
    // Under the title bar, down to the bottom of the screen.
    const int top = ui::metrics::titleBarHeight;
    return QRect(0, top, ui::metrics::screenWidth, screenHeight - top);
}
