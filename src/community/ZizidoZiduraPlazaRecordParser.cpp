/*
 * Builds board records from reply objects, with one entry point for each kind of item. Each parse
 * first makes its object the current one through setJson, and the readers that take just a field
 * name work on that object, so a parser instance handles one object at a time. Posts share
 * parsePost, which also unpacks picture and share content; a follow parses its comments with the
 * same instance. Comments get a display line in which names and ids are joined as "@(name){id}".
 */
#include "community/ZizidoZiduraPlazaRecordParser.h"

#include "core/CommonUtil.h"

namespace {

bool hasNonBlankText(const QString &text) { return !text.trimmed().isEmpty(); }

QStringList textsOf(const QVariant &list)
{
    QStringList out;
    // Items that are not strings are dropped and the rest close up: ["a", 3, "b"] gives "a", "b".
    // A missing or non-list value gives an empty list.
    for (const QVariant &item : list.toList())
        if (item.metaType().id() == QMetaType::QString)
            out << item.toString();
    return out;
}

// The kind's content as an object; none when it is too short to be one or is no JSON object.
QVariantMap contentObject(const QString &content)
{
    // Eight characters or fewer count as no content, so {"a":10} yields an empty map although it
    // is valid JSON.
    if (content.size() <= 8)
        return {};
    const QVariant decoded = CommonUtil::jsonValue(content);
    return decoded.metaType().id() == QMetaType::QVariantMap ? decoded.toMap() : QVariantMap();
}

} // namespace

QString ZizidoZiduraPlazaRecordParser::quoteCleaned(const QString &text)
{
    QString cleaned = text;
    // The replacement is the typographic quote, not the ASCII one that delimits JSON strings, so
    // cleaned "content" can still be decoded.
    return cleaned.replace(QLatin1Char('\''), QStringLiteral("“"));
}

bool ZizidoZiduraPlazaRecordParser::splitVoice(const QString &fUrl, QString *file, QString *seconds)
{
    // The outputs are written only when the whole text fits, so on false the caller's strings are
    // unchanged; either pointer may be null.
    if (!hasNonBlankText(fUrl))
        return false;
    const qsizetype at = fUrl.indexOf(VoiceMarker);
    if (at < 0)
        return false;
    QString rest = fUrl;
    // The marker and the one character after it ("=").
    rest.remove(at, VoiceMarker.size() + 1);
    // After the marker and "=" are cut out, exactly one comma must remain: "a.amr,7" gives file
    // "a.amr" and seconds "7", while a second comma makes three parts and fails.
    const QStringList parts = rest.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    if (file)
        *file = parts.at(0);
    if (seconds)
        *seconds = parts.at(1);
    return true;
}

ZizidoZiduraPlazaRecord ZizidoZiduraPlazaRecordParser::parserPlazaTop(const QVariant &object)
{
    setJson(object);
    ZizidoZiduraPlazaRecord record;
    record.jsonDic = object.toMap();
    record.isTop = true;
    record.squareId = longlongParser(QStringLiteral("squareId"));
    record.userLevel = integerParser(QStringLiteral("isVip"));
    record.say = quoteCleaned(stringParser(QStringLiteral("title")));
    record.updateTime = stringParser(QStringLiteral("updateTime"));
    return record;
}

ZizidoZiduraPlazaRecord ZizidoZiduraPlazaRecordParser::parserPlazaLandlord(const QVariant &object, bool)
{
    ZizidoZiduraPlazaRecord record = parsePost(object);
    // This overload keeps the reply object with the post; the one with the colour argument leaves
    // jsonDic empty.
    record.jsonDic = object.toMap();
    return record;
}

ZizidoZiduraPlazaRecord ZizidoZiduraPlazaRecordParser::parserPlazaLandlord(const QVariant &object, const QString &,
                                                                          bool, bool)
{
    return parsePost(object);
}

ZizidoZiduraPlazaRecord ZizidoZiduraPlazaRecordParser::parserPlazaLandlordForDetail(const QVariant &object)
{
    return parserPlazaLandlord(object, QStringLiteral("#000000"), false, true);
}

ZizidoZiduraPlazaRecord ZizidoZiduraPlazaRecordParser::parsePost(const QVariant &object)
{
    setJson(object);
    ZizidoZiduraPlazaRecord record;
    record.squareId = longlongParser(QStringLiteral("squareId"));
    record.headUrl = stringParser(QStringLiteral("headurl"));
    record.isGood = boolParser(QStringLiteral("isGood"));
    record.favorId = stringParser(QStringLiteral("favorId"));
    record.userLevel = integerParser(QStringLiteral("isVip"));
    record.plazaIndexType = 1;
    record.type = stringParser(QStringLiteral("type"));
    record.floor = 1;
    record.say = quoteCleaned(stringParser(QStringLiteral("say")));
    record.content = quoteCleaned(stringParser(QStringLiteral("content")));
    // Keeps the uncleaned text, unlike content above. For a shared item that decodes to a
    // non-empty object it is replaced by "params" further down.
    record.shareParam = stringParser(QStringLiteral("content"));
    record.createTime = stringParser(QStringLiteral("createTime"));
    record.favoriteTime = stringParser(QStringLiteral("favorTime"));
    record.updateTime = stringParser(QStringLiteral("updateTime"));
    record.userId = longlongParser(QStringLiteral("userId"));
    record.userName = stringParser(QStringLiteral("userName"));
    record.followNum = intParser(QStringLiteral("followNum"));
    record.goodNum = intParser(QStringLiteral("goodNum"));
    record.goodNames = stringParser(QStringLiteral("goodNames"));

    if (record.type == QLatin1String("share") && record.say.isEmpty())
        record.say = QStringLiteral("转发");
    if (record.type == QLatin1String("img") && record.say.isEmpty())
        record.say = QStringLiteral("分享图片");

    // A type that matches none of the branches leaves typeIndex at 0 and the content undecoded.
    if (record.type == QLatin1String("text")) {
        record.typeIndex = 1;
    } else if (record.type == QLatin1String("img")) {
        record.typeIndex = 2;
        const QVariantMap pictures = contentObject(record.content);
        const QStringList small = textsOf(pictures.value(QStringLiteral("min")));
        // Only the small pictures decide whether thumbnails are shown; a post with just "max"
        // entries fills imageMaxUrlArray and keeps isShowPictureView false.
        if (!small.isEmpty()) {
            record.imageMinUrlArray = small;
            record.isShowPictureView = true;
        }
        const QStringList large = textsOf(pictures.value(QStringLiteral("max")));
        if (!large.isEmpty())
            record.imageMaxUrlArray = large;
    } else if (record.type == QLatin1String("share")) {
        record.typeIndex = 3;
        const QVariantMap shared = contentObject(record.content);
        // When the content cannot be decoded, the card fields stay empty and shareParam keeps the
        // raw text.
        if (!shared.isEmpty()) {
            record.shareIcon = stringParser(shared, QStringLiteral("headOrLogo"));
            record.shareTitle = stringParser(shared, QStringLiteral("title"));
            record.shareContent = stringParser(shared, QStringLiteral("content")).remove(QStringLiteral("&nbsp"));
            record.shareParam = CommonUtil::jsonToString(shared.value(QStringLiteral("params")));
            record.pview = stringParser(shared, QStringLiteral("pview"));
        }
    }
    return record;
}

ZizidoZiduraPlazaRecord ZizidoZiduraPlazaRecordParser::parserPlazaFollow(const QVariant &object)
{
    setJson(object);
    ZizidoZiduraPlazaRecord record;
    record.createTime = stringParser(QStringLiteral("createTime"));
    record.floor = intParser(QStringLiteral("floor"));
    record.followNum = intParser(QStringLiteral("commentNum"));
    record.headUrl = stringParser(QStringLiteral("headurl"));
    record.userLevel = integerParser(QStringLiteral("isVip"));
    QString file, seconds;
    // A voice follow still reads its "say" below, whereas a voice comment leaves it empty.
    if (splitVoice(stringParser(QStringLiteral("fUrl")), &file, &seconds)) {
        record.fileType = 1;
        record.fUrl = file;
        record.voiceLength = seconds;
    }
    record.plazaIndexType = 2;
    record.say = quoteCleaned(stringParser(QStringLiteral("say")));
    record.squareFollowId = stringParser(QStringLiteral("squareFollowId"));
    record.squareId = longlongParser(QStringLiteral("squareId"));
    record.userId = longlongParser(QStringLiteral("userId"));
    record.userName = stringParser(QStringLiteral("userName"));
    // Must stay after the follow's own fields: parserComment calls setJson with each comment, and
    // from then on the name-only readers no longer see the follow. The list is taken out whole
    // before the loop for the same reason.
    const QVariantList comments = arrayParser(QStringLiteral("commentList"));
    for (const QVariant &comment : comments)
        record.commentArray << parserComment(comment);
    return record;
}

QString ZizidoZiduraPlazaRecordParser::commentPrefix(const ZizidoZiduraPlazaRecord &record)
{
    QString line = appendUserName(record.userName, QString::number(record.userId));
    // The reply part needs both name and id. Author A with id 5 answering B with id 7 gives
    // "@(A){5} 回复 @(B){7}"; without a replyId it is just "@(A){5}".
    if (hasNonBlankText(record.replyName) && hasNonBlankText(record.replyId))
        line += QStringLiteral(" 回复 ") + appendUserName(record.replyName, record.replyId);
    return line;
}

ZizidoZiduraPlazaRecord ZizidoZiduraPlazaRecordParser::parserComment(const QVariant &object)
{
    setJson(object);
    ZizidoZiduraPlazaRecord record;
    record.plazaIndexType = 3;
    record.userLevel = integerParser(QStringLiteral("isVip"));
    record.headUrl = stringParser(QStringLiteral("headurl"));
    record.replyId = stringParser(QStringLiteral("replyId"));
    record.replyName = stringParser(QStringLiteral("replyName"));
    record.squareCommentId = stringParser(QStringLiteral("squareCommentId"));
    record.squareFollowId = stringParser(QStringLiteral("squareFollowId"));
    record.createTime = stringParser(QStringLiteral("createTime"));
    record.userId = longlongParser(QStringLiteral("userId"));
    record.userName = stringParser(QStringLiteral("userName"));
    // Built only now because commentPrefix uses the names and ids read above.
    const QString prefix = commentPrefix(record) + QStringLiteral(": ");
    QString file, seconds;
    if (splitVoice(stringParser(QStringLiteral("fUrl")), &file, &seconds)) {
        record.fileType = 1;
        record.fUrl = file;
        record.voiceLength = seconds;
        // A voice comment has no text, so its line ends after the colon and space.
        record.htmlSay = prefix;
    } else {
        record.say = quoteCleaned(stringParser(QStringLiteral("say")));
        record.htmlSay = prefix + record.say;
    }
    return record;
}

ZizidoZiduraPlazaRecord ZizidoZiduraPlazaRecordParser::parserGood(const QVariant &object)
{
    setJson(object);
    ZizidoZiduraPlazaRecord record;
    record.headUrl = stringParser(QStringLiteral("headurl"));
    record.userName = stringParser(QStringLiteral("userName"));
    record.userId = longlongParser(QStringLiteral("userId"));
    record.squareId = longlongParser(QStringLiteral("squareId"));
    record.userLevel = integerParser(QStringLiteral("isVip"));
    // A like's time arrives as "updateTime" but is kept in createTime; updateTime itself stays
    // empty.
    record.createTime = stringParser(QStringLiteral("updateTime"));
    return record;
}

QString ZizidoZiduraPlazaRecordParser::appendUserName(const QString &userName, const QString &userId)
{
    // A blank name gives nothing even when the id is known; a blank id gives the bare name without
    // the marks.
    if (!hasNonBlankText(userName))
        return QString();
    if (!hasNonBlankText(userId))
        return userName;
    // Both values go in with one arg call, so a "%2" typed inside a user name is left as it is and
    // not replaced by the id.
    return QStringLiteral("@(%1){%2}").arg(userName, userId);
}

QString ZizidoZiduraPlazaRecordParser::userCommentForHtmlWithRecord(const ZizidoZiduraPlazaRecord *record, int)
{
    if (!record)
        return QString();
    // Rebuilds the line from the record's present fields, in the same form as htmlSay, so later
    // changes to the name or text show up; a null record gives an empty string.
    return commentPrefix(*record) + QStringLiteral(": %1").arg(record->say);
}
