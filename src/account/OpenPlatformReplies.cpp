/*
 * Reads loosely typed reply fields and the QQ sign-in's texts into plain values. The functions
 * stand alone and keep nothing of a reply between calls. What cannot be read comes back as an
 * empty optional or an empty text, so a caller has to test for that.
 */
#include "account/OpenPlatformReplies.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>

namespace openplatform {

std::optional<qint64> integerValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Infinity equals its own floor, hence the finite test. Below 2^53, just above 9.0e15, a
        // double holds whole numbers exactly: 42.0 gives 42, 42.5 gives nothing.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    case QMetaType::QString: {
        // Eighteen digits always fit a qint64, whose largest value has nineteen, so the conversion
        // cannot overflow.
        static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,18}$"));
        const QString text = value.toString().trimmed();
        if (digits.match(text).hasMatch())
            return text.toLongLong();
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString textValue(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

QString codeFromRedirect(const QString &address, const QString &state)
{
    const qsizetype at = address.indexOf(QLatin1String("code="));
    if (at < 0)
        return {};
    QString code = address.mid(at + 5);
    if (!state.isEmpty())
        code.remove(QStringLiteral("&state=") + state);
    return code;
}

QString accessTokenFromReply(const QString &reply)
{
    for (const QString &piece : reply.split(QLatin1Char('&'))) {
        if (!piece.startsWith(QLatin1String("access_token")))
            continue;
        const qsizetype equals = piece.lastIndexOf(QLatin1Char('='));
        // "access_token=AB&expires_in=9" gives "AB". A matching piece without "=" ends the search
        // with an empty text.
        return equals < 0 ? QString() : piece.mid(equals + 1).trimmed();
    }
    return {};
}

QString openIdFromMe(const QString &reply)
{
    QString text = reply;
    text.remove(QStringLiteral("callback("));
    text.remove(QStringLiteral(");"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.trimmed().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonValue openId = document.object().value(QStringLiteral("openid"));
    return openId.isString() ? openId.toString() : QString();
}

} // namespace openplatform
