/*
 * Builds posts, comments and likes from server objects in two stages. The parse methods load one
 * object into the base class with setJson and copy its keys into a new shared record. The static
 * format methods then complete a record in place and use no parser state, so they also work on
 * records that didn't come from a parse. Comments must be parsed before they are formatted,
 * because fileType decides whether their text is shown.
 */
#include "friends/FriendMsgNewEntityParser.h"

#include "core/CommonUtil.h"
#include "text/MentionMarkup.h"

FriendMsgNewEntityPtr FriendMsgNewEntityParser::parserJson(const QVariant &object)
{
    // The one-argument readers below work on the object set here. It replaces the previous one, so
    // a parser handles one object at a time.
    setJson(object);
    auto post = std::make_shared<FriendMsgNewEntity>();
    post->msgId = stringParser(QStringLiteral("msgId"));
    post->userId = stringParser(QStringLiteral("userId"));
    post->name = stringParser(QStringLiteral("name"));
    post->headurl = stringParser(QStringLiteral("headurl"));
    post->userLevel = longParser(QStringLiteral("isVip"));
    // "msgTime" only stands in when there is no "createTime" at all.
    post->createTime = stringParser(jsonHasKey(QStringLiteral("createTime")) ? QStringLiteral("createTime")
                                                                              : QStringLiteral("msgTime"));
    post->msgType = stringParser(QStringLiteral("msgType"));
    post->msgLevel = intParser(QStringLiteral("msgLevel"));
    post->itemTp = intParser(QStringLiteral("itemTp"));
    post->isSend = boolParser(QStringLiteral("isSend"));
    post->title = stringParser(QStringLiteral("title"));
    post->content = stringParser(QStringLiteral("content")).remove(QStringLiteral("&nbsp"));
    post->logo = stringParser(QStringLiteral("logo"));
    post->params = stringParser(QStringLiteral("params"));
    post->pview = stringParser(QStringLiteral("pview"));
    // A missing key and an explicit null both leave say unset, while an empty text is kept as a
    // set, empty value. frMsgFormatInfoData depends on that difference.
    if (jsonHasKey(QStringLiteral("say")) && !jsonDic().value(QStringLiteral("say")).isNull())
        post->say = stringParser(QStringLiteral("say"));
    return post;
}

FriendMsgNewEntityPtr FriendMsgNewEntityParser::parserCommentJson(const QVariant &object)
{
    setJson(object);
    auto comment = std::make_shared<FriendMsgNewEntity>();
    comment->reviewId = stringParser(QStringLiteral("reviewId"));
    comment->msgId = stringParser(QStringLiteral("msgId"));
    comment->userId = stringParser(QStringLiteral("userId"));
    comment->name = stringParser(QStringLiteral("name"));
    comment->replyUserId = stringParser(QStringLiteral("replyUserId"));
    comment->replayName = stringParser(QStringLiteral("replayName"));
    // The comment's text arrives under "content" but is kept in say, the field that
    // frMsgFormatCommentData reads.
    comment->say = stringParser(QStringLiteral("content"));
    comment->createTime = stringParser(QStringLiteral("createTime"));
    const QString voice = stringParser(QStringLiteral("fUrl"));
    const qsizetype tag = voice.indexOf(VoiceTag);
    if (tag >= 0) {
        // The tag and the "=" after it go; what stays is "<address>,<seconds>".
        QString rest = voice;
        // The tag has 11 characters, so 12 are removed with the "=": "[qmx_voice]=a,7" leaves
        // "a,7", which gives fUrl "a" and voiceLength "7".
        rest.remove(tag, VoiceTag.size() + 1);
        const QStringList parts = rest.split(QLatin1Char(','));
        // Any other number of parts, such as an address with a comma of its own, leaves fileType
        // at 0 and fUrl empty, and the comment is then shown as text.
        if (parts.size() == 2) {
            comment->fileType = 1;
            comment->fUrl = parts.first();
            comment->voiceLength = parts.last();
        }
    }
    return comment;
}

FriendMsgNewEntityPtr FriendMsgNewEntityParser::parserGoodJson(const QVariant &object)
{
    setJson(object);
    auto good = std::make_shared<FriendMsgNewEntity>();
    good->goodId = stringParser(QStringLiteral("goodId"));
    good->msgId = stringParser(QStringLiteral("msgId"));
    good->userId = stringParser(QStringLiteral("userId"));
    good->name = stringParser(QStringLiteral("name"));
    good->createTime = stringParser(QStringLiteral("createTime"));
    return good;
}

void FriendMsgNewEntityParser::frMsgFormatInfoData(FriendMsgNewEntity *post)
{
    if (!post)
        return;
    // Touches a post without say alone; a say that is present keeps its sayHtml. This runs ahead
    // of the returns below, so it applies to posts without pictures too.
    if (!post->say) {
        post->say = QString();
        post->sayHtml = QString();
    }
    if (post->itemTp != 2)
        return;
    if (post->msgType == QLatin1String("fsr") || post->msgType == QLatin1String("ds") || post->msgType == QLatin1String("as"))
        return;
    if (post->content.isEmpty())
        return;
    const QVariant pictures = CommonUtil::jsonValue(post->content);
    // Content that doesn't read as a JSON object leaves the picture lists as they were.
    if (pictures.typeId() != QMetaType::QVariantMap)
        return;
    // Keeps the texts of a list and skips other values; anything that doesn't convert to a list
    // gives an empty result. With {"min":["a",3],"max":[]} the small list becomes ["a"] and the
    // large one stays unchanged, because empty results are not assigned.
    const auto urls = [](const QVariant &list) {
        QStringList out;
        for (const QVariant &v : list.toList())
            if (v.typeId() == QMetaType::QString)
                out.append(v.toString());
        return out;
    };
    const QVariantMap map = pictures.toMap();
    if (const QStringList min = urls(map.value(QStringLiteral("min"))); !min.isEmpty())
        post->imageMinUrlArray = min;
    if (const QStringList max = urls(map.value(QStringLiteral("max"))); !max.isEmpty())
        post->imageMaxUrlArray = max;
}

void FriendMsgNewEntityParser::frMsgFormatCommentData(FriendMsgNewEntity *comment)
{
    if (!comment)
        return;
    QString line = appendUserName(comment->name, comment->userId);
    // Both the name and the id of the answered user are needed for the reply part. Li (7)
    // answering Bo (9) with "hi" gives "@(Li){7} 回复 @(Bo){9}: hi".
    if (!comment->replayName.isEmpty() && !comment->replyUserId.isEmpty())
        line += QStringLiteral(" 回复 %1").arg(appendUserName(comment->replayName, comment->replyUserId));
    line += QStringLiteral(": ");
    // The text stays as typed (no quote is rewritten); the label escapes it when it shows it.
    if (comment->fileType == 0) {
        // An unset say becomes an empty text first, since reading an empty optional through * is
        // undefined.
        if (!comment->say)
            comment->say = QString();
        line += *comment->say;
    }
    comment->sayHtml = line;
}

void FriendMsgNewEntityParser::frMsgFormatGoodData(FriendMsgNewEntity *good)
{
    if (good)
        good->sayHtml = userNameHtml(good->name, good->userId, 14);
}

QString FriendMsgNewEntityParser::appendUserName(const QString &name, const QString &userId)
{
    return richtext::mentionMarkup(name, userId);
}

QString FriendMsgNewEntityParser::userNameHtml(const QString &name, const QString &userId, int textSize)
{
    return richtext::userNameLink(name, userId, textSize);
}
