#pragma once

// The users of a search reply: one FindResultItem per object of "uList", in order, without the
// searcher's own entry and without entries lacking an id. Elements that are no objects are
// skipped. Nothing here touches a widget.
#include "chat/FriendDetailItem.h"
#include "core/QMXBaseParserJson.h"

#include <QList>

struct FindResultItem : FriendDetailItem {
    qint32 friendRelationId = 0;
};

class FMJsonParser : public QMXBaseParserJson {
public:
    // Appends the found users to `array` (nothing for a null array); answers how many.
    int parseFindedFriends(const QVariant &reply, QList<FindResultItem> *array, const QString &myUserId);
    // How many elements the reply's "uList" held, whatever they were (0 when it is no list).
    static int elementCount(const QVariant &reply);
};
