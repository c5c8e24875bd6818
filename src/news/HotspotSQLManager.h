#pragma once

// The read marks of hot-spot articles, per signed-in user, in the main database's table
// `hotspot_article` (columns `articleId`, `myUserId`, `isRead`; the others are not used). The list
// makes one unread row for every article it shows; opening an article marks its row read. The
// user is the session's (core/Session.h) at each call; every value is bound.
//
// It reports nothing: a failed statement leaves the table as it was, and a count that cannot be
// read counts as "not stored yet" (an unread row is inserted).
#include "news/HotspotArticle.h"

#include <QList>

class HotspotSQLManager {
public:
    // The stored mark of the article for the signed-in user (the last row's when there are more);
    // inserts an unread row and answers false when the pair is not stored yet.
    bool getNewArticleItem(const HotspotArticle &article) const;
    // Sets isRead of every article from getNewArticleItem and answers the same list.
    QList<HotspotArticle> getNewArticleList(QList<HotspotArticle> articles) const;
    // Writes the article's isRead into its rows for the signed-in user; inserts nothing.
    void updateArticleItem(const HotspotArticle &article) const;
};
