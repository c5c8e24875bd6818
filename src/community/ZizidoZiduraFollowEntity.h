#pragma once

#include "core/QMXBaseEntity.h"

#include <memory>

struct MLEmojiLabelDictionary;

// One activity of a followed user, as the follow tab lists it: who did what ("type": 0 posted,
// 1 commented, 2 liked, 3 followed a user, 4 added a favourite), on which post ("squareChildItem")
// or about which user ("userChildItem"). `content` is the activity's verb line. Built from one
// reply object by initWithJson; a missing key reads as "" or 0, nothing fails.
//
// The two derived records reuse the same reading: ZizidoZiduraMyMessageEntity (a notice to the
// user) and ZizidoZiduraMyCommentEntity (a comment the user wrote).
class ZizidoZiduraFollowEntity : public QMXBaseEntity {
public:
    void initWithJson(const QVariantMap &json) override;

    QVariantMap jsonDic;
    QString userName, userId, headUrl;
    quint64 type = 0;
    QString content;
    QString createTime;
    quint64 isVip = 0;
    QString params;
    std::shared_ptr<const MLEmojiLabelDictionary> componentsDictionary;
    double contentHeight = 0, squareSayHeight = 0, rowHeight = 0;
    quint64 squareType = 0; // 1 text, 2 picture post, 3 shared item
    QString squareGoodNum, squareFollowNum;
    QString squareContent;
    QString squareSay;      // "分享图片" / "分享" when the post has no text
    std::shared_ptr<const MLEmojiLabelDictionary> sayDictionary;
    QString squareImage;    // picture post: its first thumbnail
    QString squareShareIcon, squareShareTitle, squareShareContent;
    QString followUserName, followUserId, followHeadUrl;
    quint64 followUserIsVip = 0;
    quint64 followUserGuLingType = 0; // stock-age class
    quint64 followUserTouZiType = 0;  // investment style
    quint64 followUserSex = 0;
    QString followAtMyNum, followAtTaNum;
};

// A community notice to the user: "msgType" 0 comment on the user's post, 1 reply to the user's
// follow, 2 like of the user's post, 3 a new follower; another type keeps the activity's line.
class ZizidoZiduraMyMessageEntity : public ZizidoZiduraFollowEntity {
public:
    void initWithJson(const QVariantMap &json) override;

    quint64 msgType = 0;
    QString squareId;
};

// A comment the user wrote: "回复 <name> :<say>" when it replies to someone, else the text alone.
class ZizidoZiduraMyCommentEntity : public ZizidoZiduraFollowEntity {
public:
    void initWithJson(const QVariantMap &json) override;

    QString say;
    QString replyTo;
    quint64 replyId = 0;
    QString squareId;
};
