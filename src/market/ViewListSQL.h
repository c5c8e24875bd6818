#pragma once

#include <QString>

class SqlQuery;

// Each user's last choice between the list form and the view form of the watch lists, in the main
// database's table "ViewList" (columns id, userId, type, viewlist). Type 0 is the user's own watch
// list, 3 a friend's; the form is 1 for the list, 10 for the view. One row per user and type: a
// write updates the row, inserts it when there is none, and drops any older duplicate. Every value
// is bound. Main thread, on the shared main database.
class ViewListSQL {
public:
    static constexpr int ListForm = 1;
    static constexpr int ViewForm = 10;

    // The stored form, or -1 when there is none or the read failed.
    static int queryUserJumpToViewOrList(const QString &userId, int viewListModel);
    // The "viewlist" of the query's current result's first row; -1 for no query, no row or a
    // failed read. The result set is closed in every case.
    static int convertToViewList(SqlQuery *result);
    // Stores the form; answers whether it was written (a failure is not reported to the user).
    static bool updateViewOrList(const QString &userId, int viewListModel, int viewListValue);
};
