/*
 * Keeps announcements in one table, written by time and read back newest first, with the values
 * bound as parameters so that quotes in a text cannot break the statement.
 */
#include "chat/PlacardSQL.h"

#include "core/SqlQuery.h"

bool PlacardSQL::replacePlacardSQl(const QMXPlacard &placard)
{
    if (placard.placardTime.isEmpty())
        return false;
    return SqlQuery::execute(QStringLiteral("replace into placard(placardTime,content,title) values(?,?,?)"),
                             {placard.placardTime, placard.content, placard.title});
}

QMXPlacard PlacardSQL::selectPlacardSQl()
{
    QMXPlacard placard;
    SqlQuery query(QStringLiteral("select placardTime,content,title from placard order by placardTime desc limit 1"));
    // A failed query and an empty table look the same to the caller.
    if (query.exec() && query.next()) {
        placard.placardTime = query.text(QStringLiteral("placardTime"));
        placard.content = query.text(QStringLiteral("content"));
        placard.title = query.text(QStringLiteral("title"));
    }
    return placard;
}
