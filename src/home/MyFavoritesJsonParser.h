#pragma once

#include "core/QMXBaseParserJson.h"
#include "home/MyFavoritesItem.h"
#include "home/NPFavoritesRecordsItem.h"

#include <QList>
#include <QVariant>

// The favourites server's lists: the user's favourite types and one type's records. Both answer
// a list in the reply's order, empty when "list" is missing or not a list; elements that are not
// objects are skipped. A record's "params" is decoded as JSON and its fields read from the object;
// any other text (not JSON, a list, a number) leaves those fields empty.
class MyFavoritesJsonParser : public QMXBaseParserJson {
public:
    QList<MyFavoritesItem> parserMyFavoritesList(const QVariant &reply) const;
    QList<NPFavoritesRecordsItem> parserMyNPFavoritesRecordsList(const QVariant &reply) const;
    static NPFavoritesRecordsItem parseRecord(const QVariantMap &element);
};
