#pragma once

#include "core/UserInfo.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

struct MLEmojiLabelDictionary;

// One item of the community board: a post, a top (pinned) post, a follow (a numbered floor under a
// post), a comment under a follow, or a like. Which one it is stands in plazaIndexType (1 post,
// 2 follow, 3 comment, 0 top post or like) and isTop. The parser (ZizidoZiduraPlazaRecordParser)
// fills it from one reply object; the lists and the thread show it and keep its display caches.
//
// A plain value: it holds no widget. The display caches (componentsDictionary, the heights) belong
// to the list that measured the record; a list measures each record once and reuses the result.
//
// Times are the server's texts "yyyyMMddHHmmss". Texts keep what the user typed, except that the
// parser shows every "'" of "say" and "content" as "“".
struct ZizidoZiduraPlazaRecord {
    QString userName;     // author of the post, follow, comment or like
    QString headUrl;      // the author's avatar ("headurl")
    QString favoriteTime; // when the post became a favourite ("favorTime")
    QString updateTime;   // last activity on the post
    QString createTime;   // creation; of a like, the time of the like
    QString say;          // the text (top post: its title)
    QString htmlSay;      // comment: "@(author){id} 回复 @(target){id}: text"
    qint64 squareId = 0;  // the post (of a follow or like: the post it belongs to)
    qint64 userId = 0;    // the author
    QString type;         // "text", "img" or "share"
    int typeIndex = 0;    // 1 text, 2 picture post, 3 shared item, 0 anything else
    QString content;      // picture post: {"min":[...],"max":[...]}; shared item: its card, as JSON text
    QStringList imageMinUrlArray;
    QStringList imageMaxUrlArray;
    QList<ZizidoZiduraPlazaRecord> commentArray; // a follow's comments, in reply order
    QString shareParam;   // the shared item's "params" as JSON text (raw "content" for other kinds)
    QString pview;        // class name of the screen that opens the shared item
    float contentHeight = 0; // list card: height of the text block (0: not measured)
    bool isShowPictureView = false; // at least one thumbnail
    float rowHeight = 0;     // list card: row height (0: not measured)
    float commentViewHeight = 0;
    QString goodNames;    // who liked the post, as one text
    int goodNum = 0;
    QString shareIcon;
    QString shareTitle;
    double shareContentHeight = 0;
    QString shareContent; // summary of the shared item, "&nbsp" removed
    int floor = 0;        // 1 for the post, the follow's number for a follow
    int followNum = 0;    // post: its follows; follow: its comments
    float firstCommentHeight = 0;
    float secondCommentHeight = 0;
    bool isShowBtnDel = false;
    QString replyId;      // comment: the user replied to
    QString replyName;
    QString squareCommentId;
    QString squareFollowId;
    QString favorId;      // the user's favourite record of the post; "0" or empty when none
    qint64 plazaIndexType = 0;
    bool isGood = false;  // the requesting user likes the post
    bool isTop = false;
    qint64 userLevel = 0; // "isVip"
    QString fUrl;         // voice follow or comment: the voice's file
    QString voiceLength;  // its length in seconds
    qint64 fileType = 0;  // 1 voice item
    // The typed pieces of `say` for a list card, made once by the list that shows the record.
    std::shared_ptr<const MLEmojiLabelDictionary> componentsDictionary;
    bool isFromNewTab = false;
    quint64 row = 0;
    QVariantMap jsonDic;  // the reply object, kept by the parse that caches posts

    // The author as a user record (level, avatar, name, id as decimal text).
    UserInfo createUserInfo() const;
    // The cache form of a top post: exactly "squareId", "isVip", "title", "updateTime".
    QVariantMap topToJson() const;
    // The cache form of a post, which the parser reads back into an equal post.
    QVariantMap normalToJson() const;
    // A record carrying only the author, the texts, the times, squareFollowId, floor, favorId and
    // favoriteTime; everything else keeps its initial value. (A full copy is the copy constructor.)
    ZizidoZiduraPlazaRecord copy() const;
};

Q_DECLARE_METATYPE(ZizidoZiduraPlazaRecord)
