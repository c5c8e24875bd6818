/*
 * Turns the server's suggestions into KnowUser values, which carry a source code that is
 * translated into its label separately.
 */
#include "friends/KnowUserParserJson.h"

QString KnowUser::sourceLabel(const QString &type)
{
    if (type == QLatin1String("mb"))
        return QStringLiteral("通讯录");
    if (type == QLatin1String("sinawb"))
        return QStringLiteral("新浪微博");
    if (type == QLatin1String("qq"))
        return QStringLiteral("QQ好友");
    return QStringLiteral("其它");
}

KnowUser KnowUserParserJson::parserKnowUser(const QVariant &object)
{
    setJson(object);
    KnowUser user;
    user.headurl = stringParser(QStringLiteral("headUrl"));
    user.knowUserId = stringParser(QStringLiteral("userId"));
    // The id and the name are each kept twice, so code that knows just the UserInfo part sees the
    // same person.
    user.userId = user.knowUserId;
    user.knowUserName = stringParser(QStringLiteral("userName"));
    user.name = user.knowUserName;
    user.openName = stringParser(QStringLiteral("openName"));
    user.type = stringParser(QStringLiteral("type"));
    user.userLevel = longParser(QStringLiteral("isVip"));
    return user;
}

QList<KnowUser> KnowUserParserJson::parserKnowUserList(const QVariant &reply)
{
    QList<KnowUser> list;
    // The reply gets a parser of its own, because parserKnowUser replaces this object's JSON with
    // each element it reads.
    for (const QVariant &element : QMXBaseParserJson(reply).arrayParser(QStringLiteral("fList")))
        if (element.typeId() == QMetaType::QVariantMap)
            list.append(parserKnowUser(element));
    return list;
}
