/*
 * Keeps each user's component list in the table AppMarket and reads it back as components, menu
 * entries or a logo. insertAppSQL() replaces the user's rows as a whole, while cleanAppSQL() and
 * deleteAppRowSQL() remove all of them or those of one component. The component list and the menu
 * entries both come from readRows(), so they share one order. The user id is taken from the
 * session at each call; only the logo lookup works without it.
 */
#include "home/AppInfoSQL.h"

#include "core/Session.h"
#include "core/SqlQuery.h"
#include "home/AppmarketJsonParser.h"

namespace {

// Numeric order: the column is text, and "9" > "10" as text.
const QString kSelectRows = QStringLiteral(
    "select * from AppMarket where myUserID=? ORDER BY CAST(sortNum AS INTEGER) DESC, ID ASC");

// A failed query gives an empty list, just like a user without rows, so callers can't tell the two
// apart. The stored pview passes through screenNameForPview() here, so callers get a screen name
// and not the raw column. Rows with equal sortNum come in ID order.
QList<AppMarketComponents> readRows(const QString &userId)
{
    QList<AppMarketComponents> rows;
    if (userId.isEmpty())
        return rows;
    SqlQuery q(kSelectRows);
    q.bind(userId);
    if (!q.exec())
        return rows;
    while (q.next()) {
        AppMarketComponents c;
        c.componentLogo = q.text(QStringLiteral("componentLogo"));
        c.componentName = q.text(QStringLiteral("componentName"));
        c.componentId = int(q.integer(QStringLiteral("componentId")));
        c.mycomponentsId = int(q.integer(QStringLiteral("mycomponentsId")));
        c.pview = AppmarketJsonParser::screenNameForPview(q.text(QStringLiteral("pview")));
        c.sortNum = int(q.integer(QStringLiteral("sortNum")));
        c.versionDatetime = q.text(QStringLiteral("versionDatetime"));
        c.cls = q.text(QStringLiteral("cls"));
        rows.append(c);
    }
    return rows;
}

} // namespace

bool AppInfoSQL::insertAppSQL(const QList<AppMarketComponents> &array)
{
    const QString userId = Session::current().userId();
    if (userId.isEmpty())
        return false;
    // Delete and inserts belong together: a return before commit() must leave the old rows in
    // place. An empty array is valid and commits just the delete, which leaves the user with no
    // rows.
    SqlTransaction transaction;
    if (!transaction.isActive())
        return false;
    if (!SqlQuery::execute(QStringLiteral("delete from AppMarket where myUserID=?"), {userId}))
        return false;
    SqlQuery insert(QStringLiteral(
        "insert into AppMarket(myUserID,componentLogo,componentName,componentId,mycomponentsId,pview,sortNum,"
        "versionDatetime,cls) values(?,?,?,?,?,?,?,?,?)"));
    for (const AppMarketComponents &c : array) {
        // Ids and sortNum go into their text columns as the decimal text of the number.
        if (!insert.exec({userId, c.componentLogo, c.componentName, QString::number(c.componentId),
                          QString::number(c.mycomponentsId), c.pview, QString::number(c.sortNum),
                          c.versionDatetime, c.cls.isNull() ? QStringLiteral("") : c.cls}))
            return false;
    }
    return transaction.commit();
}

QList<AppMarketComponents> AppInfoSQL::selectAppSQL()
{
    return readRows(Session::current().userId());
}

bool AppInfoSQL::cleanAppSQL()
{
    const QString userId = Session::current().userId();
    if (userId.isEmpty())
        return false;
    return SqlQuery::execute(QStringLiteral("Delete from AppMarket where myUserID=?"), {userId});
}

bool AppInfoSQL::deleteAppRowSQL(const AppMarketComponents &component)
{
    const QString userId = Session::current().userId();
    if (userId.isEmpty())
        return false;
    // The id is bound as decimal text, the form in which insertAppSQL() writes it.
    return SqlQuery::execute(QStringLiteral("Delete from AppMarket where myUserID=? and componentId=?"),
                             {userId, QString::number(component.componentId)});
}

void AppInfoSQL::queryAppForMainLeftMenuWithComponentsArray(QList<MainLeftMenuItem::Ptr> &array, int itemNumber,
                                                             int itemComponents)
{
    int k = 0;
    for (const AppMarketComponents &c : readRows(Session::current().userId())) {
        auto item = std::make_shared<MainLeftMenuItem>();
        // Numbers follow on from itemNumber: with itemNumber 20, three rows become 21, 22 and 23.
        // Entries already in the array stay in front.
        item->number = itemNumber + ++k;
        item->itemImage = c.componentLogo;
        item->itemName = c.componentName;
        item->isChild = true;
        item->isComponents = true;
        item->parentNumber = itemComponents;
        item->viewController = c.pview;
        array.append(item);
    }
}

QString AppInfoSQL::getAppLogoWithAppMainViewControllerName(const QString &viewControllerName)
{
    if (viewControllerName.isEmpty())
        return QString();
    // Compares with the pview text as stored, without the mapping that readRows() applies. The
    // lowest ID wins, but rows with an empty logo are passed over, which is why the loop may read
    // more than one row.
    SqlQuery q(QStringLiteral("select componentLogo from AppMarket where pview=? order by ID"));
    q.bind(viewControllerName);
    if (!q.exec())
        return QString();
    while (q.next()) {
        const QString logo = q.text(QStringLiteral("componentLogo"));
        if (!logo.isEmpty())
            return logo;
    }
    return QString();
}
