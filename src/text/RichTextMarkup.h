#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The small vocabulary shared by the converters that write label markup (QMXNewFaceString,
// QMXCommentString) and the parser that reads it (RCLabel::extractTextStyle).
//
// User text is escaped on its way into markup, so nobody can plant an element in another user's
// view: the converters escape "&", "<" and ">" in every text they write and "'" too in attribute
// values (always written in single quotes); the parser undoes the entities once.

// The attribute of an `a` element that names its link kind.
inline const QString RCLabelLinkForUrl = QStringLiteral("href");
inline const QString RCLabelLinkForFullcode = QStringLiteral("fullcode");
inline const QString RCLabelLinkForUser = QStringLiteral("qmxUserId");
inline const QString RCLabelLinkForTopic = QStringLiteral("qmxTopic");

namespace richtext {

// "&" "<" ">" as entities.
QString escapeText(const QString &text);
// The same and "'" as "&#39;", for a value written in single quotes.
QString escapeAttribute(const QString &value);
// Undoes &amp; &lt; &gt; &quot; &#39; &#039; once, left to right (so "&amp;lt;" gives "&lt;").
// Named entities are matched in any letter case.
QString unescapeEntities(const QString &text);
// A single pair of quotes (' or ") around the value taken off; the value itself otherwise.
QString unquote(const QString &value);

// A compact JSON object of text members in the given order, non-ASCII characters as they are;
// quotes, backslashes and control characters escaped. {"jc":"...","fdm":"..."} is how rich text
// carries a stock.
QString jsonObjectText(const QList<QPair<QString, QString>> &members);

// Whether an address may be opened from user content: http and https only, in any letter case.
bool isOpenableAddress(const QString &address);

} // namespace richtext
