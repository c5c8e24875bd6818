/*
 * Stores home messages in msg_homeme and reads them back as Msg values. Storing runs in one
 * transaction, in which some kinds first delete the rows they replace. The list queries and the
 * newest-time query share one column list and one conversion, which also decodes the card rows
 * held in the content. Times are ordered as text, which matches time order as long as they keep
 * one fixed-width form, like the 14 digits of DefaultTime.
 */
#include "chat/MainMessageSQL.h"

#include "chat/MsgParser.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/SqlQuery.h"

namespace {

// msgOfRow fetches these columns by name, so their order is free, but a column it reads must stay
// in the list.
const QString kColumns = QStringLiteral("tableId,userId,msgId,msgType,msgTime,msgLevel,tpType,headOrLogo,title,"
                                        "content,params,view,flag");

bool replacesOlderRows(const QString &msgType)
{
    return msgType == QLatin1String("home_np") || msgType == QLatin1String("home_tl")
        || msgType == QLatin1String("home_talk");
}

} // namespace

void MainMessageSQL::insertMessageToDB(const Msg &msg)
{
    SqlTransaction transaction;
    // The delete has to come before the insert, because its conditions would match the new row as
    // well.
    if (replacesOlderRows(msg.msgType))
        deleteMessageToDB(msg);
    // The tableId is left to the database, and flag starts at 0 whatever msg.flag holds.
    const bool stored = SqlQuery::execute(
        QStringLiteral("insert into msg_homeme(userId,msgId,msgType,msgTime,msgLevel,tpType,headOrLogo,title,"
                       "content,params,view,flag) values(?,?,?,?,?,?,?,?,?,?,?,0)"),
        {msg.userId, msg.msgId, msg.msgType, msg.msgTime, msg.msgLevel, msg.tpType, msg.headOrLogo, msg.title,
         msg.content, msg.params, msg.view});
    // A failed insert must not leave the replaced rows deleted.
    if (stored)
        transaction.commit();
}

// The kind is not checked here, so a call with an accumulating kind would delete its rows with the
// same params too. For "home_np", a new message with params "a" removes the older "a" row and
// leaves the "b" row alone.
void MainMessageSQL::deleteMessageToDB(const Msg &msg)
{
    if (msg.msgType == QLatin1String("home_tl")) {
        SqlQuery::execute(QStringLiteral("delete from msg_homeme where userId=? and msgType=?"),
                          {msg.userId, msg.msgType});
    } else {
        SqlQuery::execute(QStringLiteral("delete from msg_homeme where userId=? and msgType=? and params=?"),
                          {msg.userId, msg.msgType, msg.params});
    }
}

QList<Msg> MainMessageSQL::queryMessageWithUserId(const QString &userId)
{
    SqlQuery query;
    // Messages with the same msgTime come out by descending tableId, which keeps their order
    // stable between reads. Only the fixed column list is put into the text with arg; values are
    // bound.
    if (!query.prepare(QStringLiteral("select %1 from msg_homeme where userId=? order by msgTime desc, tableId desc "
                                      "limit ?").arg(kColumns)))
        return {};
    query.bind(userId).bind(NewestLimit);
    if (!query.exec())
        return {};
    return convertToMsgForArray(query);
}

QList<Msg> MainMessageSQL::queryMessageWithUserId(const QString &userId, const QString &startTime,
                                                  const QString &endTime)
{
    SqlQuery query;
    // The end is exclusive, so two ranges that meet at one time never both return the message
    // stamped with it.
    if (!query.prepare(QStringLiteral("select %1 from msg_homeme where userId=? and msgTime>=? and msgTime<? "
                                      "order by msgTime desc, tableId desc").arg(kColumns)))
        return {};
    query.bind(userId).bind(startTime).bind(endTime);
    if (!query.exec())
        return {};
    return convertToMsgForArray(query);
}

QString MainMessageSQL::queryTheNewTime(const QString &userId)
{
    SqlQuery query;
    // No tie-break is needed: rows that share the newest time give the same answer.
    if (!query.prepare(QStringLiteral("select %1 from msg_homeme where userId=? order by msgTime desc limit 1")
                           .arg(kColumns)))
        return DefaultTime;
    query.bind(userId);
    if (!query.exec())
        return DefaultTime;
    const QList<Msg> newest = convertToMsgForArray(query);
    return newest.isEmpty() ? DefaultTime : newest.first().msgTime;
}

// The query must already stand on a row.
Msg MainMessageSQL::msgOfRow(const SqlQuery &query)
{
    Msg msg;
    msg.tableId = static_cast<qint32>(query.integer(QStringLiteral("tableId")));
    msg.msgLevel = static_cast<qint32>(query.integer(QStringLiteral("msgLevel")));
    msg.tpType = static_cast<qint32>(query.integer(QStringLiteral("tpType")));
    msg.flag = static_cast<qint32>(query.integer(QStringLiteral("flag")));
    msg.userId = query.text(QStringLiteral("userId"));
    msg.msgId = query.text(QStringLiteral("msgId"));
    msg.msgType = query.text(QStringLiteral("msgType"));
    msg.msgTime = query.text(QStringLiteral("msgTime"));
    msg.headOrLogo = query.text(QStringLiteral("headOrLogo"));
    msg.title = query.text(QStringLiteral("title"));
    msg.content = query.text(QStringLiteral("content"));
    msg.params = query.text(QStringLiteral("params"));
    msg.view = query.text(QStringLiteral("view"));
    return msg;
}

// Expects a query that has been executed but not yet stepped, since the loop's first next() moves
// to the first row.
QList<Msg> MainMessageSQL::convertToMsgForArray(SqlQuery &query)
{
    QList<Msg> result;
    while (query.next()) {
        Msg msg = msgOfRow(query);

        // The rows of a card come from the JSON "list" of its content; line breaks and the
        // server's markup leftovers are taken out of that text before it is decoded.
        QString json = msg.content;
        // A raw line break inside a JSON string is invalid and would spoil the decoding. An
        // escaped one, written as a backslash and an n, is untouched here.
        json.remove(QLatin1Char('\n'));
        json.remove(QStringLiteral("<br/>"));
        json.remove(QStringLiteral("<br>"));
        json.remove(QStringLiteral("&nbsp"));
        // Callers get the stripped text as the content, while the stored row keeps its original.
        msg.content = json;
        const QVariantList list = QMXBaseParserJson::arrayParser(CommonUtil::jsonValue(json), QStringLiteral("list"));
        for (const QVariant &item : list) {
            // An item the parser turns down is skipped without affecting the others. A message
            // whose list is empty is still returned, just with no card rows.
            if (std::optional<Msg> row = MsgParser().parser(item))
                msg.newsPagerArray.append(*row);
        }
        result.append(msg);
    }
    query.finish();
    return result;
}
