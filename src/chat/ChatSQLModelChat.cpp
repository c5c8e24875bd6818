// The chat part of the chat store: topics and messages. The friend part is in ChatSQLModel.cpp.
#include "chat/ChatSQLModel.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"
#include "core/UserInfoSQL.h"
#include "net/YajlJson.h"

#include <QHash>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcChatMessages, "qmx.chat.messages")

namespace {

const QString kMessageTable = QStringLiteral("ChatDetailList");
// Stored messages only: a message written here that the server does not have yet carries a local
// id and no record id (see insertUnsentChatDetailItem).
const QString kStoredRowsOnly = QStringLiteral("ifnull(localId,'')=''");

// A text as SQLite can keep it. Texts travel to SQLite as UTF-16 and are kept as UTF-8, where a
// lone surrogate has no form: SQLite would pair it with the character after it and both would come
// back garbled. Each lone surrogate becomes U+FFFD instead, and every other character stays as sent.
QString storable(const QString &value)
{
    QString out = value;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

// A missing value is stored as the empty text, never as NULL, so that every comparison by owner,
// topic or record id finds what was written.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(storable(value));
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

ChatTopicItem topicOf(const SqlQuery &q)
{
    ChatTopicItem item;
    item.chatTopicId = q.text(QStringLiteral("chatTopicId"));
    item.name = q.text(QStringLiteral("name"));
    item.chatContent = q.text(QStringLiteral("chatContent"));
    item.count = q.integer(QStringLiteral("count"));
    item.createTime = q.text(QStringLiteral("createTime"));
    item.headurl = q.text(QStringLiteral("headurl"));
    item.isRead = q.boolean(QStringLiteral("isRead"));
    return item;
}

// One row of the messages joined with the user cache.
ChatDetailItem messageOf(const SqlQuery &q)
{
    ChatDetailItem item;
    item.recordId = q.text(QStringLiteral("recordId"));
    item.chatTopicId = q.text(QStringLiteral("chatTopicId"));
    item.contentType = int(q.integer(QStringLiteral("contentType")));
    item.time = q.text(QStringLiteral("time"));
    item.content = q.text(QStringLiteral("content"));
    item.timeFormat = q.text(QStringLiteral("timeFormat"));
    item.userId = q.text(QStringLiteral("userId"));
    item.isMine = q.boolean(QStringLiteral("isMine"));
    item.userLevel = UserInfoSQL::getUserLevelFromUserInfo(q);
    item.userName = UserInfoSQL::getUserNameFromUserInfo(q, QStringLiteral("userName"));
    item.headurl = UserInfoSQL::getHeaderUrlFromUserInfo(q, QStringLiteral("headurl"));
    item.localId = q.text(QStringLiteral("localId"));
    // Written here and not sent: it failed, or the program ended before the answer came.
    item.isUploadFailed = item.recordId.isEmpty() && !item.localId.isEmpty();
    if (ChatDetailItem::carriesJson(item.contentType)) {
        QVariant body;
        if (YajlJson::decode(item.content.toUtf8(), &body) && body.typeId() == QMetaType::QVariantMap) {
            item.dict = body.toMap();
            item.title = QMXBaseParserJson::stringParser(item.dict, QStringLiteral("title"));
        }
    }
    return item;
}

// Reads the messages joined with the user cache under a condition that orders them newest first
// (and may limit them); drops the deleted rows and returns the rest oldest first.
QList<ChatDetailItem> readMessages(const QString &condition, const QVariantList &values)
{
    QList<ChatDetailItem> list;
    const QString sql = UserInfoSQL::createSqlWithResult(QStringLiteral("*"), QStringLiteral("userId"),
                                                         kMessageTable, condition);
    SqlQuery q(sql);
    if (!q.exec(values))
        return list;
    while (q.next()) {
        if (q.boolean(QStringLiteral("isDelete")))
            continue;
        list.prepend(messageOf(q));
    }
    return list;
}

} // namespace

// ---- topics ----

bool ChatSQLModel::updateChatTopicListByMyUserId(const QString &myUserId, const QString &chatContent,
                                                 const QString &chatTopicId, const QString &count,
                                                 const QString &createTime, const std::optional<QString> &headurl,
                                                 const QString &name)
{
    SqlTransaction transaction;
    SqlQuery stored(QStringLiteral("select createTime from ChatTopicList where myUserId=? and chatTopicId=? order by ID"));
    if (!stored.exec({text(myUserId), text(chatTopicId)}))
        return false;
    bool exists = false;
    QString storedTime;
    while (stored.next()) {
        exists = true;
        storedTime = stored.text(QStringLiteral("createTime"));
    }
    stored.finish();
    if (!exists) {
        if (!SqlQuery::execute(QStringLiteral("insert into ChatTopicList(chatContent,chatTopicId,count,createTime,headurl,"
                                              "name,myUserId,isRead) values(?,?,?,?,?,?,?,?)"),
                               {text(chatContent), text(chatTopicId), text(count), text(createTime),
                                text(headurl.value_or(QString())), text(name), text(myUserId), flag(false)}))
            return false;
        return transaction.commit();
    }
    QString sql = QStringLiteral("update ChatTopicList set chatContent=?,count=?,createTime=?,name=?");
    QVariantList values{text(chatContent), text(count), text(createTime), text(name)};
    if (headurl) {
        sql += QStringLiteral(",headurl=?");
        values << text(*headurl);
    }
    // New activity since the user last looked makes the topic unread again.
    if (storedTime != createTime) {
        sql += QStringLiteral(",isRead=?");
        values << flag(false);
    }
    sql += QStringLiteral(" where myUserId=? and chatTopicId=?");
    values << text(myUserId) << text(chatTopicId);
    return SqlQuery::execute(sql, values) && transaction.commit();
}

bool ChatSQLModel::updateAllChatTopicListByMyUserId(const QString &myUserId, const QList<ChatTopicItem> &topicList)
{
    SqlTransaction transaction;
    bool all = true;
    for (const ChatTopicItem &item : topicList)
        all = updateChatTopicListByMyUserId(myUserId, item.chatContent, item.chatTopicId, QString::number(item.count),
                                            item.createTime, item.headurl, item.name)
            && all;
    return transaction.commit() && all;
}

bool ChatSQLModel::setIsReadForChatTopicByMyUserId(const QString &myUserId, const QString &chatTopicId)
{
    return SqlQuery::execute(QStringLiteral("update ChatTopicList set isRead=? where myUserId=? and chatTopicId=?"),
                             {flag(true), text(myUserId), text(chatTopicId)});
}

bool ChatSQLModel::setIsReadForChatTopicByChatDetailItem(const QString &myUserId, const ChatDetailItem &chatDetailItem)
{
    return SqlQuery::execute(
        QStringLiteral("update ChatTopicList set isRead=?,createTime=? where myUserId=? and chatTopicId=?"),
        {flag(true), text(chatDetailItem.time), text(myUserId), text(chatDetailItem.chatTopicId)});
}

QList<ChatTopicItem> ChatSQLModel::selectChatTopicListByMyUserId(const QString &myUserId, qint64 from, qint64 count)
{
    QList<ChatTopicItem> list;
    if (count <= 0)
        return list;
    SqlQuery q(QStringLiteral("select * from ChatTopicList where myUserId=? order by createTime desc, ID desc limit ? offset ?"));
    if (!q.exec({text(myUserId), count, std::max<qint64>(0, from)}))
        return list;
    while (q.next())
        list.append(topicOf(q));
    return list;
}

std::optional<ChatTopicItem> ChatSQLModel::selectChatTopicItemByMyUserId(const QString &myUserId,
                                                                         const QString &chatTopicId)
{
    SqlQuery q(QStringLiteral("select * from ChatTopicList where myUserId=? and chatTopicId=? order by ID"));
    std::optional<ChatTopicItem> item;
    if (!q.exec({text(myUserId), text(chatTopicId)}))
        return item;
    while (q.next())
        item = topicOf(q);
    return item;
}

bool ChatSQLModel::deleteChatTopicItem(const QString &myUserId, const QString &chatTopicId)
{
    SqlTransaction transaction;
    return SqlQuery::execute(QStringLiteral("delete from ChatTopicList where myUserId=? and chatTopicId=?"),
                             {text(myUserId), text(chatTopicId)})
        && deleteChatDetailList(myUserId, chatTopicId) && transaction.commit();
}

// ---- messages ----

namespace {

// The statements of the message upsert, prepared once so that a fetched list of hundreds of
// messages does not prepare them again for every message.
class MessageUpsert {
public:
    MessageUpsert()
        : m_stored(QStringLiteral("select count(*) as cnt from ChatDetailList where myUserId=? and chatTopicId=? and recordId=? and ")
                   + kStoredRowsOnly),
          m_kind(QStringLiteral("update ChatDetailList set contentType=? where myUserId=? and chatTopicId=? and recordId=? and ")
                 + kStoredRowsOnly),
          m_insert(QStringLiteral("insert into ChatDetailList(myUserId,chatTopicId,recordId,time,content,headurl,timeFormat,"
                                  "userId,userName,contentType,isMine,isDelete) values(?,?,?,?,?,?,?,?,?,?,?,?)"))
    {
    }

    // True when the message was new and was inserted; a stored one only takes the new kind.
    bool upsert(const QString &myUserId, const ChatDetailItem &item)
    {
        const bool read = m_stored.exec({text(myUserId), text(item.chatTopicId), text(item.recordId)}) && m_stored.next();
        const qint64 rows = read ? m_stored.integer(QStringLiteral("cnt")) : -1;
        m_stored.finish();
        if (rows < 0)
            return false;
        if (rows > 0) {
            m_kind.exec({item.contentType, text(myUserId), text(item.chatTopicId), text(item.recordId)});
            return false;
        }
        return insert(myUserId, item);
    }

    // Inserts the message, not deleted. Its writer goes to the user cache at once, or, while a
    // list is being stored, once per writer with the values of the writer's last inserted message.
    bool insert(const QString &myUserId, const ChatDetailItem &item)
    {
        if (!item.userId.isEmpty()) {
            if (m_collectWriters)
                m_writers.insert(item.userId, UserInfo::create(item.userId, item.userName, item.userLevel, item.headurl));
            else
                UserInfoSQL::insertOrUpdateUserInfoWithUserId(item.userId, item.userName, item.userLevel, item.headurl);
        }
        const bool ok = m_insert.exec({text(myUserId), text(item.chatTopicId), text(item.recordId), text(item.time),
                                       text(item.content), text(item.headurl), text(item.timeFormat), text(item.userId),
                                       text(item.userName), item.contentType, flag(item.isMine), flag(false)});
        if (!ok)
            qCWarning(lcChatMessages) << "cannot store message" << item.recordId << "of topic" << item.chatTopicId;
        return ok;
    }

    void collectWriters() { m_collectWriters = true; }
    // Records the collected writers in the user cache.
    void recordWriters()
    {
        for (const UserInfo &user : std::as_const(m_writers))
            UserInfoSQL::insertOrUpdateUserInfoWithUserId(user.userId, user.name, user.userLevel, user.headurl);
        m_writers.clear();
    }

private:
    SqlQuery m_stored;
    SqlQuery m_kind;
    SqlQuery m_insert;
    bool m_collectWriters = false;
    QHash<QString, UserInfo> m_writers;
};

} // namespace

bool ChatSQLModel::updateChatDetailItemByMyUserId(const QString &myUserId, const ChatDetailItem &chatItem)
{
    MessageUpsert upsert;
    return upsert.upsert(myUserId, chatItem);
}

QList<bool> ChatSQLModel::updateChatDetailListByMyUserId(const QString &myUserId, const QList<ChatDetailItem> &messages)
{
    QList<bool> results;
    results.reserve(messages.size());
    SqlTransaction transaction;
    MessageUpsert upsert;
    upsert.collectWriters();
    for (const ChatDetailItem &item : messages)
        results.append(upsert.upsert(myUserId, item));
    upsert.recordWriters();
    if (!transaction.commit())
        results.fill(false);
    return results;
}

bool ChatSQLModel::insertChatDetailItemByMyUserId(const QString &myUserId, const ChatDetailItem &chatDetailItem)
{
    MessageUpsert upsert;
    return upsert.insert(myUserId, chatDetailItem);
}

bool ChatSQLModel::deleteChatDetailItemByMyUserId(const QString &myUserId, const ChatDetailItem &chatDetailItem)
{
    // Only the user's row of this topic: the same record id may stand in another topic, and an
    // empty one belongs to every message still being sent.
    if (chatDetailItem.recordId.isEmpty())
        return false;
    return SqlQuery::execute(
        QStringLiteral("update ChatDetailList set isDelete=? where myUserId=? and chatTopicId=? and recordId=?"),
        {flag(true), text(myUserId), text(chatDetailItem.chatTopicId), text(chatDetailItem.recordId)});
}

QList<ChatDetailItem> ChatSQLModel::selectChatDetailListByMyUserId(const QString &myUserId, const QString &chatTopicId,
                                                                   qint64 from, qint64 count)
{
    if (count <= 0)
        return {};
    // The limit comes before dropping the deleted rows: a page keeps its place in the history.
    return readMessages(QStringLiteral("s.myUserId=? and s.chatTopicId=? and ifnull(s.localId,'')='' "
                                       "order by s.time desc, s.ID desc limit ? offset ?"),
                        {text(myUserId), text(chatTopicId), count, std::max<qint64>(0, from)});
}

QList<ChatDetailItem> ChatSQLModel::selectChatDetailListByPicture(const QString &myUserId, const QString &chatTopicId)
{
    return readMessages(QStringLiteral("s.myUserId=? and s.chatTopicId=? and s.contentType=? and ifnull(s.localId,'')='' "
                                       "order by s.time desc, s.ID desc"),
                        {text(myUserId), text(chatTopicId), QString::number(ChatDetailItem::Picture)});
}

qint64 ChatSQLModel::selectCountChatDetailListByMyUserId(const QString &myUserId, const QString &chatTopicId)
{
    SqlQuery q(QStringLiteral("select count(*) as cnt from ChatDetailList where myUserId=? and chatTopicId=? and isDelete=? and ")
               + kStoredRowsOnly);
    if (!q.exec({text(myUserId), text(chatTopicId), flag(false)}) || !q.next())
        return 0;
    return q.integer(QStringLiteral("cnt"));
}

bool ChatSQLModel::deleteChatDetailList(const QString &myUserId, const QString &chatTopicId)
{
    return SqlQuery::execute(QStringLiteral("delete from ChatDetailList where myUserId=? and chatTopicId=?"),
                             {text(myUserId), text(chatTopicId)});
}

// ---- messages written here that the server does not have yet ----

bool ChatSQLModel::insertUnsentChatDetailItem(const QString &myUserId, const ChatDetailItem &item)
{
    if (item.localId.isEmpty())
        return false;
    SqlTransaction transaction;
    SqlQuery stored(QStringLiteral("select count(*) as cnt from ChatDetailList where myUserId=? and chatTopicId=? and localId=?"));
    if (!stored.exec({text(myUserId), text(item.chatTopicId), text(item.localId)}) || !stored.next())
        return false;
    const bool known = stored.integer(QStringLiteral("cnt")) > 0;
    stored.finish();
    if (known)
        return transaction.commit();
    // No record id and no time: the server gives both once it has the message.
    const bool ok = SqlQuery::execute(
        QStringLiteral("insert into ChatDetailList(myUserId,chatTopicId,recordId,time,content,headurl,timeFormat,userId,"
                       "userName,contentType,isMine,isDelete,localId) values(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {text(myUserId), text(item.chatTopicId), text(QString()), text(QString()), text(item.content), text(item.headurl),
         text(QString()), text(item.userId), text(item.userName), item.contentType, flag(true), flag(false),
         text(item.localId)});
    if (!ok)
        qCWarning(lcChatMessages) << "cannot keep unsent message" << item.localId << "of topic" << item.chatTopicId;
    return ok && transaction.commit();
}

QList<ChatDetailItem> ChatSQLModel::selectUnsentChatDetailList(const QString &myUserId, const QString &chatTopicId)
{
    // Oldest first, as written: readMessages() turns the order round.
    return readMessages(QStringLiteral("s.myUserId=? and s.chatTopicId=? and ifnull(s.localId,'')<>'' and s.recordId=? "
                                       "order by s.ID desc"),
                        {text(myUserId), text(chatTopicId), text(QString())});
}

bool ChatSQLModel::deleteUnsentChatDetailItem(const QString &myUserId, const QString &chatTopicId, const QString &localId)
{
    if (localId.isEmpty())
        return false;
    return SqlQuery::execute(QStringLiteral("delete from ChatDetailList where myUserId=? and chatTopicId=? and localId=? and recordId=?"),
                             {text(myUserId), text(chatTopicId), text(localId), text(QString())});
}
