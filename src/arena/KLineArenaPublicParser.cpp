/*
 * Copies the fields of one server JSON object into a typed arena record. Each parser method first
 * hands its argument to setJson, which makes it the object that stringParser and integerParser
 * then read by key, so that call has to come before the first read. The current object is shared
 * state: the next call replaces it, while a record already returned keeps its own values. The
 * history variant builds on the plain user parser and goes on reading from the object that call
 * left current.
 */
#include "arena/KLineArenaPublicParser.h"

#include "core/CommonUtil.h"

namespace {

// The server marks line breaks of its notices with "<br/>".
QString withLineBreaks(QString text)
{
    // `text` is a by-value copy, so replacing in place leaves the caller's string alone. Every
    // exact "<br/>" goes: "a<br/>b<br/>c" becomes three lines, while "<br>" or "<BR/>" stays as
    // text.
    return text.replace(QLatin1String("<br/>"), QLatin1String("\n"));
}

} // namespace

KLineArenaPublicUser KLineArenaPublicParser::parserKLineArenaPublicUser(const QVariant &json)
{
    setJson(json);
    KLineArenaPublicUser user;
    user.userId = stringParser(QStringLiteral("userId"));
    user.name = stringParser(QStringLiteral("name"));
    user.headurl = stringParser(QStringLiteral("headurl"));
    user.winNum = integerParser(QStringLiteral("winNum"));
    user.sex = integerParser(QStringLiteral("sex"));
    user.userLevel = integerParser(QStringLiteral("isVip"));
    return user;
}

KLineArenaPublicUser KLineArenaPublicParser::parserKLineArenaPublicUserForHistory(const QVariant &json)
{
    // This call also makes `json` the current object, which the reads below depend on; without it
    // they would read whatever object was parsed last.
    KLineArenaPublicUser user = parserKLineArenaPublicUser(json);
    user.startTime = stringParser(QStringLiteral("startTime"));
    user.endTime = stringParser(QStringLiteral("endTime"));
    user.recordId = stringParser(QStringLiteral("recordId"));
    // The record arrives as a string that itself holds JSON, so it is parsed a second time. A
    // result that is no map leaves `oppDesc` unset, which keeps "no record" apart from a record
    // without bars.
    const QVariant record = CommonUtil::jsonValue(stringParser(QStringLiteral("oppDesc")));
    if (record.typeId() == QMetaType::QVariantMap)
        user.oppDesc = record.toMap();
    user.fdm = stringParser(QStringLiteral("fdm"));
    user.gameRoomName = stringParser(QStringLiteral("gameRoomName"));
    user.jc = stringParser(QStringLiteral("jc"));
    return user;
}

KLineArenaPublicRank KLineArenaPublicParser::parserKLineArenaPublicRank(const QVariant &json)
{
    setJson(json);
    KLineArenaPublicRank rank;
    rank.createTime = stringParser(QStringLiteral("createTime"));
    rank.failName = stringParser(QStringLiteral("failName"));
    rank.name = stringParser(QStringLiteral("name"));
    rank.headurl = stringParser(QStringLiteral("headurl"));
    rank.userId = stringParser(QStringLiteral("userId"));
    rank.winNum = integerParser(QStringLiteral("winNum"));
    rank.rankNum = integerParser(QStringLiteral("rankNum"));
    // Read as a number here, whereas the history user keeps its `recordId` as text.
    rank.recordId = integerParser(QStringLiteral("recordId"));
    rank.wins = integerParser(QStringLiteral("wins"));
    rank.userLevel = integerParser(QStringLiteral("isVip"));
    return rank;
}

KLineArenaPublicSes KLineArenaPublicParser::parserKLineArenaPublicSes(const QVariant &json)
{
    setJson(json);
    KLineArenaPublicSes ses;
    ses.endTime = stringParser(QStringLiteral("endTime"));
    ses.startTime = stringParser(QStringLiteral("startTime"));
    ses.openTime = integerParser(QStringLiteral("openTime"));
    ses.closeTime = integerParser(QStringLiteral("closeTime"));
    ses.ses = integerParser(QStringLiteral("ses"));
    ses.captcha = stringParser(QStringLiteral("captcha"));
    ses.partners = stringParser(QStringLiteral("partners"));
    ses.sesTitle = stringParser(QStringLiteral("sesTitle"));
    ses.sesName = stringParser(QStringLiteral("sesName"));
    ses.sesContent = withLineBreaks(stringParser(QStringLiteral("sesContent")));
    return ses;
}

KLinearenaPublicSesSub KLineArenaPublicParser::parserKLineArenaPublicSesSub(const QVariant &json)
{
    setJson(json);
    KLinearenaPublicSesSub ses;
    ses.endTime = stringParser(QStringLiteral("endTime"));
    ses.startTime = stringParser(QStringLiteral("startTime"));
    ses.ses = integerParser(QStringLiteral("ses"));
    // Not a server field: a freshly parsed session starts unselected.
    ses.bSelected = false;
    return ses;
}

KLineArenaPublicPlacard KLineArenaPublicParser::parserKLineArenaPublicPlacard(const QVariant &json)
{
    setJson(json);
    KLineArenaPublicPlacard placard;
    placard.createTime = stringParser(QStringLiteral("createTime"));
    placard.pcontent = withLineBreaks(stringParser(QStringLiteral("pcontent")));
    placard.ptitle = stringParser(QStringLiteral("ptitle"));
    placard.ptype = integerParser(QStringLiteral("ptype"));
    return placard;
}

KLinearenaPublicDiscuss KLineArenaPublicParser::parserKLinearenaPublicDiscuss(const QVariant &json)
{
    setJson(json);
    KLinearenaPublicDiscuss post;
    post.createTime = stringParser(QStringLiteral("createTime"));
    post.content = stringParser(QStringLiteral("content"));
    post.userId = stringParser(QStringLiteral("userId"));
    post.name = stringParser(QStringLiteral("name"));
    post.headurl = stringParser(QStringLiteral("headurl"));
    // The server's key is plain "id"; it is stored as `discussId`, apart from the author's
    // `userId`.
    post.discussId = integerParser(QStringLiteral("id"));
    post.userLevel = integerParser(QStringLiteral("isVip"));
    return post;
}
