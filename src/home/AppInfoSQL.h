#pragma once

#include "home/AppMarketComponents.h"
#include "home/MainLeftMenuItem.h"

#include <QList>
#include <QString>

// The table AppMarket of the main database: the signed-in user's copy of their list of added
// components, which feeds the menu's components group, the my-components editor and the logo of
// a shared component. Every operation acts on the rows of the signed-in user (the session's user
// id); with nobody signed in they change nothing and read nothing.
//
// Values are always bound (a user id or screen name with quotes is stored and matched as it is);
// rows are read in numeric sortNum order, largest first, so 10 comes before 9; a replacement of a
// user's rows is one transaction, so a failure leaves the old rows.
class AppInfoSQL {
public:
    // Replaces the user's rows with `array`, in list order; false (old rows kept) on failure.
    bool insertAppSQL(const QList<AppMarketComponents> &array);
    // The user's rows, by sortNum descending.
    QList<AppMarketComponents> selectAppSQL();
    // Deletes the user's rows.
    bool cleanAppSQL();
    // Deletes the user's row of that component (by componentId).
    bool deleteAppRowSQL(const AppMarketComponents &component);

    // Appends the user's rows, in the order of selectAppSQL(), to `array` as menu entries: the
    // k-th (from 1) numbered itemNumber + k, with the logo URL as its picture, the component's
    // name and screen, marked as a child and a component of the parent `itemComponents`.
    static void queryAppForMainLeftMenuWithComponentsArray(QList<MainLeftMenuItem::Ptr> &array, int itemNumber,
                                                           int itemComponents);

    // The logo of the component whose entry screen is `viewControllerName`, over every user's
    // rows: the first non-empty logo; empty when no row has that screen (or the name is empty).
    static QString getAppLogoWithAppMainViewControllerName(const QString &viewControllerName);
};
