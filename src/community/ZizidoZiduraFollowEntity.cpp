/*
 * Turns the server's JSON maps into the flat fields that the feed rows display. The base
 * initWithJson() reads the acting user, words the activity line from the type, and then unpacks
 * the nested post and followed user where present. The message and comment entities run the base
 * first and then replace its activity text with their own wording, so that order has to stay.
 */
#include "community/ZizidoZiduraFollowEntity.h"

void ZizidoZiduraFollowEntity::initWithJson(const QVariantMap &json)
{
    jsonDic = json;
    userName = stringParser(QStringLiteral("userName"), json);
    userId = stringParser(QStringLiteral("userId"), json);
    headUrl = stringParser(QStringLiteral("headurl"), json);
    type = quint64(integerParser(QStringLiteral("type"), json));
    switch (type) {
    case 0: content = QStringLiteral("发表"); break;
    case 1: content = QStringLiteral("评论:%1").arg(stringParser(QStringLiteral("content"), json)); break;
    case 2: content = QStringLiteral("赞过"); break;
    case 3: content = QStringLiteral("关注了"); break;
    case 4: content = QStringLiteral("收藏"); break;
    default: break;
    }
    createTime = stringParser(QStringLiteral("createTime"), json);
    isVip = quint64(integerParser(QStringLiteral("isVip"), json));
    params = stringParser(QStringLiteral("params"), json);

    const QVariant square = json.value(QStringLiteral("squareChildItem"));
    // When the post is absent, not a map or empty, the square fields keep the values they had
    // before the call.
    if (square.metaType().id() == QMetaType::QVariantMap && !square.toMap().isEmpty()) {
        const QString kind = stringParser(QStringLiteral("type"), square);
        squareType = kind == QLatin1String("text") ? 1 : kind == QLatin1String("img") ? 2
                   : kind == QLatin1String("share") ? 3 : 0;
        squareGoodNum = stringParser(QStringLiteral("goodNum"), square);
        squareFollowNum = stringParser(QStringLiteral("followNum"), square);
        squareContent = stringParser(QStringLiteral("content"), square);
        squareSay = stringParser(QStringLiteral("say"), square);
        if (squareSay.isEmpty())
            squareSay = squareType == 2 ? QStringLiteral("分享图片") : squareType == 3 ? QStringLiteral("分享") : QString();
        // The post's content is itself a string holding an object, so it is parsed a second time.
        // For a picture post, {"min":["a.jpg","b.jpg"]} yields "a.jpg"; if the list is missing or
        // empty, or its first entry is no string, squareImage is left alone.
        const QVariant inner = objectWithString(squareContent);
        if (squareType == 2) {
            const QVariantList small = inner.toMap().value(QStringLiteral("min")).toList();
            if (!small.isEmpty() && small.first().metaType().id() == QMetaType::QString)
                squareImage = small.first().toString();
        } else if (squareType == 3) {
            squareShareIcon = stringParser(QStringLiteral("headOrLogo"), inner);
            squareShareTitle = stringParser(QStringLiteral("title"), inner);
            squareShareContent = stringParser(QStringLiteral("content"), inner);
        }
    }
    const QVariant user = json.value(QStringLiteral("userChildItem"));
    if (user.metaType().id() == QMetaType::QVariantMap && !user.toMap().isEmpty()) {
        followUserName = stringParser(QStringLiteral("userName"), user);
        followUserId = stringParser(QStringLiteral("userId"), user);
        followHeadUrl = stringParser(QStringLiteral("headurl"), user);
        followUserIsVip = quint64(integerParser(QStringLiteral("isVip"), user));
        followUserGuLingType = quint64(integerParser(QStringLiteral("stockAge"), user));
        followUserTouZiType = quint64(integerParser(QStringLiteral("investmentStyle"), user));
        followUserSex = quint64(integerParser(QStringLiteral("sex"), user));
        followAtMyNum = stringParser(QStringLiteral("atMyCount"), user);
        followAtTaNum = stringParser(QStringLiteral("atTaCount"), user);
    }
}

void ZizidoZiduraMyMessageEntity::initWithJson(const QVariantMap &json)
{
    ZizidoZiduraFollowEntity::initWithJson(json);
    msgType = quint64(integerParser(QStringLiteral("msgType"), json));
    squareId = stringParser(QStringLiteral("squareId"), json);
    // An unlisted msgType keeps the activity text that the base chose.
    switch (msgType) {
    case 0: content = QStringLiteral("评论了你的贴子"); break;
    case 1: content = QStringLiteral("回复了你的跟贴"); break;
    case 2: content = QStringLiteral("赞了你的贴子"); break;
    case 3: content = QStringLiteral("关注了你"); break;
    default: break;
    }
}

void ZizidoZiduraMyCommentEntity::initWithJson(const QVariantMap &json)
{
    ZizidoZiduraFollowEntity::initWithJson(json);
    say = stringParser(QStringLiteral("say"), json);
    replyTo = stringParser(QStringLiteral("replyTo"), json);
    replyId = quint64(integerParser(QStringLiteral("replyId"), json));
    squareId = stringParser(QStringLiteral("squareId"), json);
    // The reply prefix needs both an id and a name: replying to "A" with "好" gives "回复 A :好". The
    // comment is appended after arg() has run, so a "%1" typed by the user stays as written.
    content = replyId != 0 && !replyTo.isEmpty() ? QStringLiteral("回复 %1 :").arg(replyTo) + say : say;
}
