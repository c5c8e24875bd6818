/*
 * Keeps one read mark per user and article in a database table. getNewArticleList passes each
 * article of a page through getNewArticleItem, which looks the mark up or inserts an unread row;
 * updateArticleItem later changes that row, so an article must have gone through the lookup first.
 */
#include "news/HotspotSQLManager.h"

#include "core/QMXDatabase.h"
#include "core/Session.h"
#include "core/SqlQuery.h"

bool HotspotSQLManager::getNewArticleItem(const HotspotArticle &article) const
{
    const QString userId = Session::current().userId();
    qint64 count = 0;
    {
        SqlQuery q(QStringLiteral("select count(*) from hotspot_article where myUserId=? and articleId=?"));
        q.bind(userId).bind(article.articleId);
        if (q.exec() && q.next())
            count = q.integer(0);
    }
    if (count != 0) {
        // When a pair has several rows the highest ID wins: marks 0 and then 1 answer true.
        SqlQuery q(QStringLiteral("select isRead from hotspot_article where myUserId=? and articleId=? order by ID"));
        q.bind(userId).bind(article.articleId);
        bool read = false;
        if (q.exec()) {
            while (q.next())
                read = q.integer(0) != 0;
        }
        return read;
    }
    SqlQuery insert(QStringLiteral("insert into hotspot_article (articleId, myUserId, isRead) values (?, ?, 0)"));
    insert.bind(article.articleId).bind(userId);
    insert.exec();
    return false;
}

QList<HotspotArticle> HotspotSQLManager::getNewArticleList(QList<HotspotArticle> articles) const
{
    // One transaction for the page: a row made for each unseen article would otherwise be
    // written to disk on its own.
    QSqlDatabase db = QMXDatabase::shareDatabase();
    // If no transaction can be started, the lookups and inserts still run, each on its own.
    const bool batched = db.isOpen() && db.transaction();
    for (HotspotArticle &a : articles)
        a.isRead = getNewArticleItem(a);
    // A failed commit drops the inserted rows, but the articles keep the marks already read.
    if (batched && !db.commit())
        db.rollback();
    return articles;
}

void HotspotSQLManager::updateArticleItem(const HotspotArticle &article) const
{
    SqlQuery q(QStringLiteral("update hotspot_article set isRead=? where myUserId=? and articleId=?"));
    q.bind(article.isRead ? 1 : 0).bind(Session::current().userId()).bind(article.articleId);
    q.exec();
}
