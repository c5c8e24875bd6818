#pragma once

#include "core/QMXBaseParserJson.h"
#include "home/FeedbackListItem.h"

#include <QList>
#include <QVariant>

// Reads the feedback board's replies. Never fails: a reply without "list", or a "list" that is no
// array, gives no records; an element that is no object is skipped; a missing or mistyped field
// reads as the empty text or 0 (numbers may come as texts).
class FeedbackJsonParser : public QMXBaseParserJson {
public:
    // The records of the reply's "list", in the reply's order.
    QList<FeedbackListItem> parseFeedbackList(const QVariant &reply) const;
    FeedbackListItem parseFeedbackListItem(const QVariantMap &item) const;
};
