/*
 * Turns decoded JSON replies into the team PK's record structs. A list function first has
 * objects() pick the map elements out of "list", then passes each to the matching single-record
 * function, which copies the fields key by key. The user, team and room functions also hand their
 * object to the base class through setJson, so they change the parser's state and are not const;
 * those for comments and descriptions work on the argument alone.
 */
#include "pk/StockTeamPKJsonParser.h"

#include "text/QMXNewFaceString.h"

namespace {

// Tests the exact stored type, so a null, a text, a number or a list is refused before toMap()
// could turn it into an empty map and a blank record.
bool isRecordObject(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantMap;
}

const QString kCommentColour = QStringLiteral("#b5bdc7");
constexpr int kCommentTextSize = 16;

} // namespace

// The four players of a room lie flat in one object, told apart by key prefix. With "t1One" the
// user id is under "t1One" itself, the name under "t1OneName" and the score under "t1OneScore".
// The same suffixes must hold for all four prefixes.
void StockTeamPKJsonParser::readSlot(const QVariantMap &o, const QString &prefix, VsGameSlot &slot)
{
    slot.userId = stringParser(o, prefix);
    slot.name = stringParser(o, prefix + QStringLiteral("Name"));
    slot.url = stringParser(o, prefix + QStringLiteral("Url"));
    slot.jc = stringParser(o, prefix + QStringLiteral("Jc"));
    slot.fdm = stringParser(o, prefix + QStringLiteral("Fdm"));
    slot.jrkp = floatParser(o, prefix + QStringLiteral("Jrkp"));
    slot.score = floatParser(o, prefix + QStringLiteral("Score"));
    slot.cl = intParser(o, prefix + QStringLiteral("Cl"));
    slot.pl = intParser(o, prefix + QStringLiteral("Pl"));
    slot.isVip = intParser(o, prefix + QStringLiteral("IsVip"));
}

std::optional<VsGameUser> StockTeamPKJsonParser::parserVsGameUser(const QVariant &object)
{
    if (!isRecordObject(object))
        return std::nullopt;
    // Must come before the longlongParser call below, which is given no map and so depends on the
    // object set here.
    setJson(object);
    const QVariantMap o = object.toMap();
    VsGameUser user;
    user.userId = stringParser(o, QStringLiteral("userId"));
    user.name = stringParser(o, QStringLiteral("name"));
    user.headurl = stringParser(o, QStringLiteral("headurl"));
    // The level is read from the key "isVip"; there is no separate key for it. Comments do the
    // same.
    user.userLevel = longParser(o, QStringLiteral("isVip"));
    user.myPoint = longlongParser(QStringLiteral("myPoints"));
    user.rate = floatParser(o, QStringLiteral("rate"));
    user.win = intParser(o, QStringLiteral("win"));
    user.lost = intParser(o, QStringLiteral("lost"));
    user.cl = intParser(o, QStringLiteral("cl"));
    user.rank = intParser(o, QStringLiteral("rank"));
    return user;
}

std::optional<VsGameTeam> StockTeamPKJsonParser::parserVsGameTeam(const QVariant &object)
{
    if (!isRecordObject(object))
        return std::nullopt;
    setJson(object);
    const QVariantMap o = object.toMap();
    VsGameTeam team;
    team.teamId = stringParser(o, QStringLiteral("teamId"));
    team.teamName = stringParser(o, QStringLiteral("teamName"));
    team.createTime = stringParser(o, QStringLiteral("createTime"));
    team.userOneId = stringParser(o, QStringLiteral("userOneId"));
    team.userTwoId = stringParser(o, QStringLiteral("userTwoId"));
    team.nameOne = stringParser(o, QStringLiteral("nameOne"));
    team.nameTwo = stringParser(o, QStringLiteral("nameTwo"));
    team.headurlOne = stringParser(o, QStringLiteral("headurlOne"));
    team.headurlTwo = stringParser(o, QStringLiteral("headurlTwo"));
    team.isVipOne = intParser(o, QStringLiteral("isVipOne"));
    team.isVipTwo = intParser(o, QStringLiteral("isVipTwo"));
    team.clOne = intParser(o, QStringLiteral("clOne"));
    team.clTwo = intParser(o, QStringLiteral("clTwo"));
    team.rank = intParser(o, QStringLiteral("rank"));
    team.win = intParser(o, QStringLiteral("win"));
    team.lost = intParser(o, QStringLiteral("lost"));
    team.rate = floatParser(o, QStringLiteral("rate"));
    return team;
}

// The plain fields are read directly and the four places through readSlot. A place whose keys are
// missing still yields a slot, filled with empty texts and zeros.
std::optional<VsGameRoom> StockTeamPKJsonParser::parserVsGameRoom(const QVariant &object)
{
    if (!isRecordObject(object))
        return std::nullopt;
    setJson(object);
    const QVariantMap o = object.toMap();
    VsGameRoom room;
    room.roomId = stringParser(o, QStringLiteral("roomId"));
    room.createTime = stringParser(o, QStringLiteral("createTime"));
    room.createDay = stringParser(o, QStringLiteral("createDay"));
    room.closeDay = stringParser(o, QStringLiteral("closeDay"));
    room.openDay = stringParser(o, QStringLiteral("openDay"));
    room.friends = intParser(o, QStringLiteral("friends"));
    room.flag = intParser(o, QStringLiteral("flag"));
    room.count = intParser(o, QStringLiteral("count"));
    room.t1Name = stringParser(o, QStringLiteral("t1Name"));
    readSlot(o, QStringLiteral("t1One"), room.t1One);
    readSlot(o, QStringLiteral("t1Two"), room.t1Two);
    room.t2Name = stringParser(o, QStringLiteral("t2Name"));
    readSlot(o, QStringLiteral("t2One"), room.t2One);
    readSlot(o, QStringLiteral("t2Two"), room.t2Two);
    return room;
}

// Finds the tag, cuts it out with the sign after it and splits the rest at the comma. After the
// tag, "=a.amr,12" gives "a.amr" and "12". Exactly two parts are needed, so a missing comma or a
// second one, even inside the URL, returns false. Both pointers must be valid when it succeeds.
bool StockTeamPKJsonParser::splitVoice(const QString &fUrl, QString *url, QString *seconds)
{
    const qsizetype tag = fUrl.indexOf(teampk::VoiceTag);
    if (fUrl.isEmpty() || tag < 0)
        return false;
    // Works on a copy, as the caller's text must stay whole for the case where the split fails.
    QString rest = fUrl;
    // The tag and the "=" after it.
    rest.remove(tag, teampk::VoiceTag.size() + 1);
    const QStringList parts = rest.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    *url = parts.at(0);
    *seconds = parts.at(1);
    return true;
}

// Reads one comment and works out two fields the reply does not carry as such: the text prepared
// for display and, for a voice comment, the type and length.
std::optional<VSGameComment> StockTeamPKJsonParser::parserVsGameComment(const QVariant &object) const
{
    if (!isRecordObject(object))
        return std::nullopt;
    const QVariantMap o = object.toMap();
    VSGameComment c;
    c.reviewId = stringParser(o, QStringLiteral("reviewId"));
    c.roomId = stringParser(o, QStringLiteral("roomId"));
    c.userId = stringParser(o, QStringLiteral("userId"));
    c.name = stringParser(o, QStringLiteral("name"));
    c.headUrl = stringParser(o, QStringLiteral("headurl"));
    c.userLevel = longParser(o, QStringLiteral("isVip"));
    c.cl = intParser(o, QStringLiteral("cl"));
    c.content = stringParser(o, QStringLiteral("content"));
    // The raw content is kept beside the prepared text, so the original wording stays available.
    // Both pairs of size and colour arguments get the same values.
    c.faceString = QMXNewFaceString::spliceAllStringForHtmlWithString(c.content, kCommentTextSize, kCommentColour,
                                                                      kCommentTextSize, kCommentColour);
    c.createTime = stringParser(o, QStringLiteral("createTime"));
    c.fUrl = stringParser(o, QStringLiteral("fUrl"));
    QString url;
    QString seconds;
    // Only a voice comment gets a type here, and its fUrl is replaced by the bare URL. Otherwise
    // fUrl keeps the text as it was received and type and voiceLength keep their defaults.
    if (splitVoice(c.fUrl, &url, &seconds)) {
        c.type = teampk::VoiceTag;
        c.fUrl = url;
        c.voiceLength = seconds;
    }
    return c;
}

std::optional<VsGameDes> StockTeamPKJsonParser::parserVsGameDes(const QVariant &object) const
{
    if (!isRecordObject(object))
        return std::nullopt;
    const QVariantMap o = object.toMap();
    VsGameDes des;
    des.title = stringParser(o, QStringLiteral("title"));
    // The description's "<br/>" marks become line breaks, so "a<br/>b" reads as two lines. Only
    // this exact spelling is replaced.
    des.des = stringParser(o, QStringLiteral("des")).replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    des.createTime = stringParser(o, QStringLiteral("createTime"));
    return des;
}

// Keeps the order of the elements and may return fewer than the reply held: a list of object,
// null, object gives two.
QVariantList StockTeamPKJsonParser::objects(const QVariant &reply)
{
    QVariantList list;
    // The server sends objects; anything else in the list is no record and is left out.
    for (const QVariant &v : arrayParser(reply, QStringLiteral("list"))) {
        if (isRecordObject(v))
            list << v;
    }
    return list;
}

// Each element goes through setJson in turn, so after a list that is not empty the base class was
// last given the final element, not the reply. Read values of the whole reply through the reply
// itself. The team and friends lists behave alike.
QList<VsGameRoom> StockTeamPKJsonParser::parserVsGameRoomList(const QVariant &reply)
{
    QList<VsGameRoom> rooms;
    for (const QVariant &v : objects(reply))
        rooms << *parserVsGameRoom(v);
    return rooms;
}

QList<VsGameTeam> StockTeamPKJsonParser::parserVsGameTeamList(const QVariant &reply)
{
    QList<VsGameTeam> teams;
    for (const QVariant &v : objects(reply))
        teams << *parserVsGameTeam(v);
    return teams;
}

// The friends list has no record type of its own; its elements are read as ordinary users.
QList<VsGameUser> StockTeamPKJsonParser::parserVsGameFriendsList(const QVariant &reply)
{
    QList<VsGameUser> users;
    for (const QVariant &v : objects(reply))
        users << *parserVsGameUser(v);
    return users;
}

// Can be const, unlike the other lists, because reading a comment never calls setJson.
QList<VSGameComment> StockTeamPKJsonParser::parserVsGameCommentList(const QVariant &reply) const
{
    QList<VSGameComment> comments;
    for (const QVariant &v : objects(reply))
        comments << *parserVsGameComment(v);
    return comments;
}
