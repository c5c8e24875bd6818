#include "community/ZizidoZiduraPlazaSQL.h"

#include "community/ZizidoZiduraPlazaRecord.h"
#include "core/Session.h"
#include "core/SqlQuery.h"

void ZizidoZiduraPlazaSQL::updateTalkiePlazaGoodAndComment(const ZizidoZiduraPlazaRecord &record)
{
    const QString me = Session::current().userId();
    if (me.isEmpty())
        return;
    // The squareId column is text: the id is compared as its decimal text, as it was stored.
    for (const QString &table : {QStringLiteral("talkiePlazaRecord"), QStringLiteral("talkiePlazaMyStock")}) {
        SqlQuery query;
        query.prepare(QStringLiteral("update %1 set isGood=?,goodNum=?,followNum=? where squareId=? and myUserId=?")
                          .arg(table));
        query.bind(record.isGood ? 1 : 0)
            .bind(record.goodNum)
            .bind(record.followNum)
            .bind(QString::number(record.squareId))
            .bind(me);
        query.exec();
    }
}
