#pragma once

#include <QMetaType>
#include <QString>

// One chat topic: a conversation of the signed-in user with one or more other users, as the chat
// list shows it and the conversation title names it. Filled by ChatJonsParser from "allChatList"
// and by the chat store (ChatSQLModel), which alone keeps `isRead`.
struct ChatTopicItem {
    QString chatTopicId; // the server's id of the topic
    QString name;        // for a group the other members' names joined by ","
    QString chatContent; // the newest message as the list shows it ("[图片]", "[语音]", a title, text)
    qint64 count = 0;    // members, the signed-in user included
    QString createTime;  // newest activity, "yyyyMMddHHmmss"; lists run newest first by it (text order)
    QString headurl;     // avatar URL(s) shown for the topic
    qint64 userLevel = 0; // "isVip": 1 marks a verified user
    bool isRead = false; // false while the topic has activity the user has not opened
};

Q_DECLARE_METATYPE(ChatTopicItem)
