#include "StandinCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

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

QJsonObject readKeptFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeKeptFile(const QString &path, const QJsonObject &root)
{
    if (path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    file.commit();
}
