/*
 * Copies named keys of one reply object into a plain record and returns it by value. The object is
 * held in the base parser: setJson stores it, and the key readers called after it take their
 * values from there, so setJson has to come before the first read. One instance can therefore read
 * a whole list, one item after the other, as the ranking screen does.
 */
#include "arena/KlineArenaParserJson.h"

#include "text/QMXNewFaceString.h"

namespace {

const QString CommentColor = QStringLiteral("#6f6f6f");
constexpr int CommentTextSize = 16;

} // namespace

std::optional<KlineArena> KlineArenaParserJson::parseKlineArena(const QVariant &json)
{
    // Tested before setJson, so an invalid value leaves the object held from an earlier call in
    // place.
    if (!json.isValid())
        return std::nullopt;
    setJson(json);
    KlineArena a;
    a.klineArenaId = longParser(QStringLiteral("klineArenaId"));
    a.userId = stringParser(QStringLiteral("userId"));
    a.createTime = stringParser(QStringLiteral("createTime"));
    a.fullcode = stringParser(QStringLiteral("fullcode"));
    a.stockName = stringParser(QStringLiteral("stockName"));
    a.startTime = intParser(QStringLiteral("startTime"));
    a.endTime = intParser(QStringLiteral("endTime"));
    a.headurl = stringParser(QStringLiteral("headurl"));
    a.name = stringParser(QStringLiteral("name"));
    a.title = stringParser(QStringLiteral("title"));
    a.partNames = stringParser(QStringLiteral("partNames"));
    a.completeNames = stringParser(QStringLiteral("completeNames"));
    a.isPart = intParser(QStringLiteral("isPart"));
    a.userLevel = integerParser(QStringLiteral("isVip"));
    return a;
}

std::optional<KlineArenaComment> KlineArenaParserJson::parserKlineArenaComment(const QVariant &json)
{
    if (!json.isValid())
        return std::nullopt;
    setJson(json);
    KlineArenaComment c;
    c.headurl = stringParser(QStringLiteral("headurl"));
    c.name = stringParser(QStringLiteral("name"));
    c.commentId = longParser(QStringLiteral("commentId"));
    c.klineArenaId = longParser(QStringLiteral("klineArenaId"));
    c.userId = stringParser(QStringLiteral("userId"));
    c.createTime = stringParser(QStringLiteral("createTime"));
    c.content = stringParser(QStringLiteral("content"));
    c.userLevel = integerParser(QStringLiteral("isVip"));
    // Built from c.content, so the content has to be read first. Size and colour are given twice,
    // once for the text and once for the links.
    c.faceString = QMXNewFaceString::spliceAllStringForHtmlWithString(c.content, CommentTextSize, CommentColor,
                                                                      CommentTextSize, CommentColor);
    // Nothing has been laid out at this point, so the height starts at zero.
    c.rowHeight = 0.0f;
    return c;
}

std::optional<KlineArenaResultPart> KlineArenaParserJson::parserKlineArenaResultPart(const QVariant &json)
{
    if (!json.isValid())
        return std::nullopt;
    setJson(json);
    KlineArenaResultPart p;
    p.headurl = stringParser(QStringLiteral("headurl"));
    p.name = stringParser(QStringLiteral("name"));
    p.score = floatParser(QStringLiteral("score"));
    p.isPart = intParser(QStringLiteral("isPart"));
    p.userLevel = integerParser(QStringLiteral("isVip"));
    return p;
}

std::optional<KlineArenaScore> KlineArenaParserJson::parserKlineArenaScore(const QVariant &json)
{
    if (!json.isValid())
        return std::nullopt;
    setJson(json);
    KlineArenaScore s;
    s.name = stringParser(QStringLiteral("name"));
    s.headurl = stringParser(QStringLiteral("headurl"));
    // The player's own totals stay texts because they are shown as they come; parserScoreDomain
    // reads the same two keys as numbers.
    s.talScore = stringParser(QStringLiteral("talScore"));
    s.bestScore = stringParser(QStringLiteral("bestScore"));
    return s;
}

std::optional<ScoreDomain> KlineArenaParserJson::parserScoreDomain(const QVariant &json)
{
    if (!json.isValid())
        return std::nullopt;
    setJson(json);
    ScoreDomain d;
    d.headurl = stringParser(QStringLiteral("headurl"));
    d.name = stringParser(QStringLiteral("name"));
    d.userId = stringParser(QStringLiteral("userId"));
    // Numbers here, since the ranking compares them: as texts, "90" would sort above "100".
    d.talScore = longParser(QStringLiteral("talScore"));
    d.bestScore = floatParser(QStringLiteral("bestScore"));
    d.userLevel = integerParser(QStringLiteral("isVip"));
    return d;
}
