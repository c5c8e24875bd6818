#include "StandinCommon.h"

#include <QJsonDocument>
#include <QJsonObject>

QVariantMap refusalMsg(const QString &message)
{
    return {{QStringLiteral("success"), false}, {QStringLiteral("msg"), message}};
}

QVariantMap refusalMessage(const QString &message)
{
    return {{QStringLiteral("success"), false}, {QStringLiteral("message"), message}};
}

QVariantMap refusalErrmsg(const QString &message)
{
    return {{QStringLiteral("success"), false}, {QStringLiteral("errmsg"), message}};
}

StandinReply refusalReply(const QString &message)
{
    QVariantMap reply{{QStringLiteral("success"), false}};
    if (!message.isEmpty())
        reply.insert(QStringLiteral("msg"), message);
    return StandinReply::json(reply);
}

QString compactJson(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}
