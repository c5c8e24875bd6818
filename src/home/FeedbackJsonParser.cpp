/*
 * Turns a server reply into feedback records: parseFeedbackList unwraps the "list" array and hands
 * each object in it to parseFeedbackListItem, which reads one field per key.
 */
#include "home/FeedbackJsonParser.h"

QList<FeedbackListItem> FeedbackJsonParser::parseFeedbackList(const QVariant &reply) const
{
    QList<FeedbackListItem> items;
    if (reply.typeId() != QMetaType::QVariantMap)
        return items;
    const QVariant list = reply.toMap().value(QStringLiteral("list"));
    if (list.typeId() != QMetaType::QVariantList)
        return items;
    for (const QVariant &element : list.toList()) {
        // A skipped element leaves no placeholder, so three elements with a number in the middle
        // give two records, and positions in the result can differ from those in the reply.
        if (element.typeId() == QMetaType::QVariantMap)
            items.append(parseFeedbackListItem(element.toMap()));
    }
    return items;
}

FeedbackListItem FeedbackJsonParser::parseFeedbackListItem(const QVariantMap &item) const
{
    FeedbackListItem record;
    record.userId = stringParser(item, QStringLiteral("userId"));
    record.content = stringParser(item, QStringLiteral("content"));
    record.createTime = stringParser(item, QStringLiteral("createTime"));
    record.fbType = stringParser(item, QStringLiteral("fbType"));
    record.headurl = stringParser(item, QStringLiteral("headurl"));
    record.name = stringParser(item, QStringLiteral("name"));
    record.listId = intParser(item, QStringLiteral("id"));
    record.userLevel = integerParser(item, QStringLiteral("isVip"));
    record.officialReply = stringParser(item, QStringLiteral("reply"));
    return record;
}
