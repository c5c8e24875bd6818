#pragma once

#include "core/QMXBaseParserJson.h"
#include "friends/FriendRecord.h"
#include "friends/TagItem.h"

#include <QList>
#include <QVariant>

#include <optional>

// Reads the friend-request and impression-tag replies. Nothing fails: missing keys and values of another kind read
// as 0 or the empty text, numbers may come as texts.
class FriendListJonsParser : public QMXBaseParserJson {
public:
    // One element of "recordList"; nothing when it is no object.
    std::optional<FriendRecord> parserFriendRecord(const QVariant &element) const;
    // Every object of the reply's "recordList", in order; elements that are no objects are skipped,
    // and a "recordList" that is missing or no list reads as empty.
    QList<FriendRecord> parserFriendRecordList(const QVariant &reply) const;

    // One tag object ("tagId", "tagName"); nothing when it is no object.
    std::optional<TagItem> parserTagItem(const QVariant &element) const;
    // One matched user ("headurl", "userId", "name", "selfDescription", "isVip", "tagDes");
    // nothing when it is no object.
    std::optional<FriendImpression> parserFriendImpression(const QVariant &element) const;
};
