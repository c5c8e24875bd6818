#pragma once

// The market event calendar's records, as the timeline server sends them (field names kept).
// Nothing of the calendar is stored on the phone: the records live in the screen that asked.
#include "paper/ArticleStock.h"

#include <QList>
#include <QString>

// One event on the time line.
struct ScheduleTimeLineItem {
    QString articleId;    // an id of integer value 0 (or empty): the event has no article
    QString content;
    QString happenedDate; // "yyyyMMdd"
    QString happenedTime; // as the server sends it; the time line's paging cursor
    QString title;
    QString type;         // the category: "macro", "plate", "stock", "report"

    // Whether the event has an article to open.
    bool hasArticle() const { return articleId.trimmed().toLongLong() != 0; }
};

// One event's article: the event's fields, the stocks it names and a short text.
struct ScheduleArticleItem : ScheduleTimeLineItem {
    QList<ArticleStock> stockList;
    QString brief; // content trimmed, at most its first 100 characters
};

// One reader's comment on an event's article.
struct ScheduleCommentItem {
    QString articleId;
    QString commentId;
    QString content;    // as typed, with the user-text markup
    QString faceString; // content as label markup (faces, links) for display
    QString headurl;
    QString updateTime; // "yyyyMMddHHmmss"
    QString userId;
    QString userName;
    int userLevel = 0;  // "isVip"
};
