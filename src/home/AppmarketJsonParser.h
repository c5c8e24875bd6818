#pragma once

#include "core/QMXBaseParserJson.h"
#include "home/AppInfoItem.h"
#include "home/AppMarketComponents.h"

#include <QList>
#include <QString>
#include <QVariant>

// The parser of the component server's replies: the market list and the user's own list
// ("viewMarket", "viewMy"), a component's details ("viewDetail") and the plain answers of the add,
// delete and sort requests.
//
// The arena's entry screen is named "KlinearenaMain" in the server's data, but the program opens
// it as "KLinearenaPublicMainVC": every screen name read here (and by AppInfoSQL) goes through
// screenNameForPview().
class AppmarketJsonParser : public QMXBaseParserJson {
public:
    static inline const QString ArenaServerName = QStringLiteral("KlinearenaMain");
    static inline const QString ArenaScreenName = QStringLiteral("KLinearenaPublicMainVC");

    // The class name the program opens for a screen name of the server's data.
    static QString screenNameForPview(const QString &pview);

    // Appends one record per object of the reply's "cList", in order; elements that are not
    // objects are skipped, and a reply without a "cList" array appends nothing.
    void parseComponentsList(const QVariant &reply, QList<AppMarketComponents> &array);
    // Whether a list reply can replace the stored list: a dictionary whose "success" is not false
    // and whose "cList" is an array (an empty one included).
    static bool isComponentsList(const QVariant &reply);
    // One record from one list element (never fails: a missing key reads as empty or 0).
    static AppMarketComponents parseComponent(const QVariantMap &element);

    // The details of a "viewDetail" reply: the fields of "components" and the pictures of "cList".
    AppInfoItem parseAppInfo(const QVariant &reply);

    // The reply's "success"; its "message", when it has one, goes to `message` (otherwise the
    // caller's text stays).
    bool parseAddComponents(const QVariant &reply, QString &message);
};
