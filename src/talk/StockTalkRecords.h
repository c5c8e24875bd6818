#pragma once

// The plain records of the talk shows: a column (also a banner entry of the talk-show home), a
// column as listed to other users, an issue of a column, a picture attached to an issue, a floor
// spoken in an issue or a listener's comment, a talk-show message to the user, and a guest of an
// issue. StockTalkJsonParser fills them from the server's replies (each field names the JSON key it
// is read from); texts read from a reply are never null, missing numbers are 0. Numbers arrive
// through the 32-bit getter and are widened, so the 64-bit fields hold what a 32-bit reading gives.
#include <QList>
#include <QMetaType>
#include <QString>

// One talk column (its host is one user), or one banner entry of the talk-show home. A banner
// entry fills only bannerDesc, bannerId, bannerUrl and talkId.
struct StockTalkAlbumItem {
    qint64 hostId = 0;      // "hostId": the host's user id
    QString lastUpdateTime; // "lastUpdateTime": compared as text by the store
    qint64 orderNum = 0;    // "orderNum": subscribers
    QString talkDesc;       // "talkDesc"
    QString talkId;         // "talkId"
    QString talkLogo;       // "talkLogo": the logo's address
    QString talkName;       // "talkName"
    QString headurl;        // "headurl": the host's avatar
    QString userName;       // "userName": the host's name
    qint64 userLevel = 0;   // "isVip": the host's level
    QString bannerDesc;     // banner entries: "bannerDesc"
    QString bannerId;       // banner entries: "bannerId"
    QString bannerUrl;      // banner entries: "bannerUrl", the banner picture
    // Set from the store for the user's own columns: changed since the user last looked.
    bool isNew = false;
};

// A column as listed to other users (browse tabs, search, a column's own page).
struct StockTalkSubscribedItem : StockTalkAlbumItem {
};

// One issue (episode) of a column.
struct StockTalkIssueItem {
    qint64 commentNum = 0;  // "commentNum"
    QString issueId;        // "issueId"
    QString issueTime;      // "issueTime": as the issue lists show it
    QString issueTitle;     // "issueTitle"
    QString lastUpdateTime; // "lastUpdateTime": compared as text by the store
    qint64 playNum = 0;     // "playNum"
    QString talkId;         // "talkId": the column
    QString guestNames;     // "guestNames": the invited guests' names as one text
    QString guestIds;       // "guestIds": their ids as one text
    QString bgMusic;        // "bgMusic": the background music of the issue
    // Set by the store: the issue changed since the user last opened it.
    bool isUpdate = false;
};

// One picture attached to an issue.
struct StockTalkAttachItem {
    QString attachId;   // "attachId"
    QString content;    // the picture's download address (from "content")
    QString issueId;    // "issueId"
    QString updateTime; // "updateTime"
    QString floor;      // "floor": the floor the picture belongs to
};

// One floor of an issue (voice or text by the host or a guest) or one listener's comment.
struct StockTalkPlayItem {
    enum ContentType { Voice = 0, Text = 1 };

    QString content;    // voice: the file's download address; text: the text without its marker
    qint64 floor = 0;   // "floor"
    QString headurl;    // "headurl": the speaker's avatar
    QString issueId;    // "issueId"
    double second = 0;  // "second": the voice's length
    QString updateTime; // "updateTime"
    QString userId;     // "userId": the speaker
    QString userName;   // "userName"
    QString commentId;  // comments: "commentId"
    QString speakId;    // floors: "speakId"
    qint64 userLevel = 0; // "isVip"
    int contentType = Voice;
    QString faceString; // text items: the text as label markup with faces
    bool isComment = false;
    bool isMine = false; // comments: written by the signed-in user
    // Screen state.
    bool isPlaying = false;
    bool isDownloading = false;
};

// One talk-show message addressed to the user (an invitation, a reply to the user's comment ...).
struct StockTalkMyMsgItem {
    QString cls;        // "cls": the other platform's screen name, kept and stored
    QString content;    // "content"
    QString headOrLogo; // "headOrLogo": the sender's avatar or the column's logo
    QString msgId;      // "msgId"
    QString msgLevel;   // "msgLevel"
    QString msgTime;    // "msgTime"
    QString msgType;    // "msgType"
    QString params;     // "params": JSON text of the target screen's parameters
    QString issueId;    // "issueId" inside params
    QString talkId;     // "talkId" inside params
    QString voiceContent; // the replied voice comment's address ("replyComment" inside params)
    QString pkg;        // "pkg": the other platform's package name, kept and stored
    QString pview;      // "pview": the class name of the screen that opens the target
    QString title;      // "title"
    QString tpType;     // "tpType"
    QString userId;     // not from the reply
    QString fromUid;    // "fromUid": the sender ("0" or empty without one)
    qint64 userLevel = 0; // "isVip"
    double second = 0;  // "second" of "replyComment" inside params
    // Screen state.
    bool isDownloading = false;
    bool isPlaying = false;
};

// One guest of an issue.
struct StockTalkGuestItem {
    QString guestId;
    QString headurl;
    QString issueId;
    QString updateTime;
    QString userId;
    QString userName;
    qint64 userLevel = 0; // "isVip"
};

Q_DECLARE_METATYPE(StockTalkMyMsgItem)
Q_DECLARE_METATYPE(StockTalkSubscribedItem)
Q_DECLARE_METATYPE(StockTalkIssueItem)
