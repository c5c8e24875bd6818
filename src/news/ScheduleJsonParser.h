#pragma once

// Reads the replies of the calendar's "component/timeline" operations into records. It never
// fails: missing keys read as "" or 0, a missing list as an empty list, elements that are no
// objects (null included) are skipped. It does not judge "success".
//
//     const QList<ScheduleTimeLineItem> items = ScheduleJsonParser().parseTimeLineList(reply);
#include "news/ScheduleRecords.h"

#include "core/QMXBaseParserJson.h"

#include <QVariant>

class ScheduleJsonParser : public QMXBaseParserJson {
public:
    // "timelineList" of a time line reply, in reply order.
    QList<ScheduleTimeLineItem> parseTimeLineList(const QVariant &reply) const;
    ScheduleTimeLineItem parseTimeLineItem(const QVariant &element) const;
    // The article dictionary (the reply's "article"), without its stocks.
    ScheduleArticleItem parseScheduleArticleItem(const QVariant &article) const;
    // The reply's top-level "stockList" (beside "article", never inside it).
    QList<ArticleStock> parseScheduleArticleItemStockList(const QVariant &reply) const;
    // "commentList" of a comment reply, in reply order.
    QList<ScheduleCommentItem> parseScheduleCommentList(const QVariant &reply) const;
    ScheduleCommentItem parseScheduleCommmentItem(const QVariant &element) const;

    // The brief of an article text: trimmed, cut to 100 characters when longer.
    static QString briefOf(const QString &content);
    // The display markup of a comment (size 16, colour #6f6f6f for text and links).
    static QString faceStringOf(const QString &content);
};
