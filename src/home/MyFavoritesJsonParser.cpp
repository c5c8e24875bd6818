/*
 * Reads the favourites server's QVariant replies into plain item structs, one text field per key.
 * Both list functions walk the reply's "list" and build an item from each element that is a map.
 * Records go through parseRecord, which reads in two stages: first the outer map, then the map
 * decoded from the text held in its "params" field.
 */
#include "home/MyFavoritesJsonParser.h"

#include "core/CommonUtil.h"

QList<MyFavoritesItem> MyFavoritesJsonParser::parserMyFavoritesList(const QVariant &reply) const
{
    QList<MyFavoritesItem> list;
    for (const QVariant &v : arrayParser(reply, QStringLiteral("list"))) {
        // toMap() on any other kind of value gives an empty map, so without this check a stray
        // number or text in the list would still add an item.
        if (v.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap m = v.toMap();
        MyFavoritesItem item;
        item.createTime = stringParser(m, QStringLiteral("createTime"));
        item.favName = stringParser(m, QStringLiteral("favName"));
        item.flogo = stringParser(m, QStringLiteral("flogo"));
        item.ftype = stringParser(m, QStringLiteral("ftype"));
        item.fid = stringParser(m, QStringLiteral("id"));
        item.userId = stringParser(m, QStringLiteral("userId"));
        list.append(item);
    }
    return list;
}

NPFavoritesRecordsItem MyFavoritesJsonParser::parseRecord(const QVariantMap &m)
{
    NPFavoritesRecordsItem item;
    item.recordId = stringParser(m, QStringLiteral("recordId"));
    item.createTime = stringParser(m, QStringLiteral("createTime"));
    item.fkey = stringParser(m, QStringLiteral("fkey"));
    item.ftype = stringParser(m, QStringLiteral("ftype"));
    item.userId = stringParser(m, QStringLiteral("userId"));
    item.params = stringParser(m, QStringLiteral("params"));
    // The raw text stays in item.params, and the decoded map is used just for the fields below.
    // For example {"title":"A"} gives the title A, while [1] decodes to a list, so p stays an
    // empty map and the lookups find no keys.
    const QVariant inner = CommonUtil::jsonValue(item.params);
    const QVariantMap p = inner.typeId() == QMetaType::QVariantMap ? inner.toMap() : QVariantMap();
    item.title = stringParser(p, QStringLiteral("title"));
    item.content = stringParser(p, QStringLiteral("content"));
    item.cls = stringParser(p, QStringLiteral("cls"));
    item.articleTitle = stringParser(p, QStringLiteral("articleTitle"));
    item.pview = stringParser(p, QStringLiteral("pview"));
    item.pkg = stringParser(p, QStringLiteral("pkg"));
    item.articleId = stringParser(p, QStringLiteral("articleId"));
    item.paperId = stringParser(p, QStringLiteral("paperId"));
    item.paperRelArticleId = stringParser(p, QStringLiteral("paperRelArticleId"));
    return item;
}

QList<NPFavoritesRecordsItem> MyFavoritesJsonParser::parserMyNPFavoritesRecordsList(const QVariant &reply) const
{
    QList<NPFavoritesRecordsItem> list;
    for (const QVariant &v : arrayParser(reply, QStringLiteral("list"))) {
        if (v.typeId() == QMetaType::QVariantMap)
            list.append(parseRecord(v.toMap()));
    }
    return list;
}
