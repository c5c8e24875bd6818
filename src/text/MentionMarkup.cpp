/*
 * Builds a user reference as plain mention text or as link markup, dropping the mention's closing
 * characters but escaping the link's parts.
 */
#include "text/MentionMarkup.h"

#include "text/RichTextMarkup.h"

namespace richtext {

QString mentionMarkup(const QString &name, const QString &userId)
{
    if (name.isEmpty())
        return QString();
    if (userId.isEmpty())
        return name;
    QString safeName = name;
    // For example, the name "Li(2)" with the id "7" gives "@(Li(2){7}".
    safeName.remove(QLatin1Char(')')).remove(QLatin1Char('}'));
    QString safeId = userId;
    safeId.remove(QLatin1Char('}'));
    return QStringLiteral("@(%1){%2}").arg(safeName, safeId);
}

QString userNameLink(const QString &name, const QString &userId, int textSize)
{
    return QStringLiteral("<a %1='%2'><font size=%3 color='#40b5ff'>%4</font></a>")
        .arg(RCLabelLinkForUser, escapeAttribute(userId), QString::number(textSize), escapeText(name));
}

} // namespace richtext
