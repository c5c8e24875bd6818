#pragma once

#include <QString>
#include <QtGlobal>

// One feedback of the feedback board, as the server's "findFeedBackList" lists it: who sent it,
// what and when, the device description it carried ("fbType") and the operator's reply (empty
// when none came yet).
struct FeedbackListItem {
    QString userId;
    QString content;
    QString createTime; // "yyyyMMddHHmmss"
    QString fbType;
    QString headurl;
    QString name;
    int listId = 0;       // "id"
    qint64 userLevel = 0; // "isVip"
    QString officialReply; // "reply"

    bool hasReply() const { return !officialReply.isEmpty(); }
};
