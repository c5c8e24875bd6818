/*
 * Turns a board record into other forms: a user record for its author, the two maps kept in the
 * saved lists, and a reduced copy. The maps use the field names the parser reads, so a saved post
 * comes back through the same code as a server reply.
 */
#include "community/ZizidoZiduraPlazaRecord.h"

UserInfo ZizidoZiduraPlazaRecord::createUserInfo() const
{
    return UserInfo::create(QString::number(userId), userName, userLevel, headUrl);
}

QVariantMap ZizidoZiduraPlazaRecord::topToJson() const
{
    // The text goes out as "title", the name parserPlazaTop reads it from.
    return {{QStringLiteral("squareId"), squareId},
            {QStringLiteral("isVip"), userLevel},
            {QStringLiteral("title"), say},
            {QStringLiteral("updateTime"), updateTime}};
}

QVariantMap ZizidoZiduraPlazaRecord::normalToJson() const
{
    // Derived fields are left out: the parser rebuilds typeIndex from "type", and the pictures or
    // shared card from "content".
    return {{QStringLiteral("followNum"), followNum},
            {QStringLiteral("createTime"), createTime},
            {QStringLiteral("squareId"), squareId},
            {QStringLiteral("headurl"), headUrl},
            {QStringLiteral("isGood"), isGood ? 1 : 0},
            {QStringLiteral("favorId"), favorId},
            {QStringLiteral("isVip"), userLevel},
            {QStringLiteral("type"), type},
            {QStringLiteral("say"), say},
            {QStringLiteral("content"), content},
            {QStringLiteral("favorTime"), favoriteTime},
            {QStringLiteral("updateTime"), updateTime},
            {QStringLiteral("userId"), userId},
            {QStringLiteral("userName"), userName},
            {QStringLiteral("goodNum"), goodNum},
            {QStringLiteral("goodNames"), goodNames}};
}

ZizidoZiduraPlazaRecord ZizidoZiduraPlazaRecord::copy() const
{
    // squareId stays 0, so the result cannot be matched to its post by that id.
    ZizidoZiduraPlazaRecord out;
    out.userName = userName;
    out.userId = userId;
    out.headUrl = headUrl;
    out.say = say;
    out.htmlSay = htmlSay;
    out.createTime = createTime;
    out.updateTime = updateTime;
    out.squareFollowId = squareFollowId;
    out.floor = floor;
    out.favorId = favorId;
    out.favoriteTime = favoriteTime;
    return out;
}
