#pragma once

#include <QMetaType>
#include <QString>

// One row of the friend requests: a request the user received or sent, or a past one, with the
// other person's name and avatar (FriendListJonsParser reads it from "recordList").
struct FriendRecord {
    // What the row is now.
    enum Status : qint64 {
        FormerFriend = 0, // may be asked again ("添加")
        Waiting = 1,      // the user asked; the other has not answered ("等待验证")
        Received = 2,     // the other asked the user ("接受")
        Added = 3,        // accepted ("已添加")
    };

    qint64 recordId = 0;
    qint64 status = 0;
    QString userId;   // the other person
    QString userName;
    QString headurl;
    QString headurlLarge;
    qint64 isVip = 0; // 1 marks a verified user
    QString content;  // the note that came with the request
    QString desc;
    QString updateTime; // "yyyyMMddHHmmss"; the cursor of older pages
};

Q_DECLARE_METATYPE(FriendRecord)
