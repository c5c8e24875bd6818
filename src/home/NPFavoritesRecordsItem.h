#pragma once

#include <QString>

// One favourite record. The caller that added it wrote `params` (a JSON text the opened screen
// receives as "msg_params"); the fields from `title` on are read from inside that text and are
// empty when it is not a JSON object. `recordId` and `createTime` are the paging cursor.
struct NPFavoritesRecordsItem {
    QString recordId;
    QString createTime; // "yyyyMMddHHmmss"
    QString fkey;       // the caller's key: the ftype digit followed by the item's ids
    QString ftype;
    QString userId;
    QString params;
    QString title;
    QString content;
    QString cls;
    QString articleTitle;
    QString pview;
    QString pkg;
    QString articleId;
    QString paperId;
    QString paperRelArticleId;
};
