/*
 * Builds the refusal answers, which differ only in the key that carries the text, and works out
 * compact JSON text and the time of a weekly notice.
 */
#include "StandinCommon.h"

#include "core/ChinaTime.h"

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

// On a Wednesday (day 3) adding 1 - 3 = -2 days gives this week's Monday. On a Monday at 08:00 a
// 09:00 notice is still ahead, so the one seven days earlier is returned; at exactly 09:00 today's
// counts.
QDateTime latestMondayAt(const QDateTime &chinaNow, const QTime &time)
{
    const QDateTime now = ChinaTime::toChina(chinaNow);
    const QDate monday = now.date().addDays(1 - now.date().dayOfWeek());
    const QDateTime posted = ChinaTime::at(monday, time);
    return posted <= now ? posted : ChinaTime::at(monday.addDays(-7), time);
}
