/*
 * Stores rumours with their read marks in one table and the votes cast by a user in another,
 * through bound statements. A fresh list passes through updateAllGrapevine, which copies the
 * stored marks into it and then hands it to insertAllGrapevine, the one place where rumour rows
 * are written. Reading has to come first, because writing deletes the rows that hold the marks.
 */
#include "news/GrapevineSQLModel.h"

#include "core/Session.h"
#include "core/SqlQuery.h"

void GrapevineSQLModel::updateAllGrapevine(QList<GrapevineComponent> &list)
{
    SqlQuery q(QStringLiteral("select isRead from Grapevine where gvId=?"));
    for (GrapevineComponent &g : list) {
        q.bind(g.gvId);
        // A rumour with no row, a null mark or a failed query keeps the isRead it came with.
        if (q.exec() && q.next() && !q.isNull(QStringLiteral("isRead")))
            g.isRead = q.integer(QStringLiteral("isRead")) != 0;
        // Ends this read before the statement is bound to the next rumour and before the write
        // begins.
        q.finish();
    }
    insertAllGrapevine(list);
}

bool GrapevineSQLModel::insertAllGrapevine(const QList<GrapevineComponent> &list)
{
    SqlTransaction transaction;
    SqlQuery del(QStringLiteral("delete from Grapevine where gvId=?"));
    SqlQuery insert(QStringLiteral("insert into Grapevine(userId,userName,isRead,content,falseNum,trueNum,gvId,headurl,"
                                   "isNamed,isTrue,stock,tcount,time) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (const GrapevineComponent &g : list) {
        // Deleting first turns the insert into a replacement; if a gvId comes twice in the list,
        // the later entry is the one that stays.
        del.bind(g.gvId);
        if (!del.exec())
            return false;
        // The thirteen values must follow the column order of the statement above.
        insert.bind(g.userId).bind(g.userName).bind(g.isRead ? 1 : 0).bind(g.content).bind(qint64(g.falseNum))
            .bind(qint64(g.trueNum)).bind(g.gvId).bind(g.headurl).bind(g.isNamed ? 1 : 0).bind(g.isTrue).bind(g.stock)
            .bind(qint64(g.tcount)).bind(g.time);
        // The transaction rolls back as it goes out of scope: the batch is all or nothing.
        if (!insert.exec())
            return false;
    }
    return transaction.commit();
}

void GrapevineSQLModel::updateGrapevineByItem(const GrapevineComponent &item)
{
    insertAllGrapevine({item});
}

bool GrapevineSQLModel::deleteGrapevineByGVID(const QString &gvId)
{
    return SqlQuery::execute(QStringLiteral("delete from Grapevine where gvId=?"), {gvId});
}

bool GrapevineSQLModel::deleteAllGrapevine()
{
    return SqlQuery::execute(QStringLiteral("delete from Grapevine"));
}

bool GrapevineSQLModel::insertGrapevineHadClickItem(const GrapevineComponent &item)
{
    return SqlQuery::execute(QStringLiteral("insert into GrapevineHadClick(myUserId,gvId) values (?,?)"),
                             {Session::current().userId(), item.gvId});
}

bool GrapevineSQLModel::selectGrapevineHadClickRecord(const QString &gvId)
{
    SqlQuery q(QStringLiteral("select 1 from GrapevineHadClick where myUserId=? and gvId=? limit 1"));
    q.bind(Session::current().userId()).bind(gvId);
    // A failed query gives the same answer as no vote: false.
    return q.exec() && q.next();
}
