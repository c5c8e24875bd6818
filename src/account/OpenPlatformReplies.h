#pragma once

// Reading the open platforms' replies, which are not the program's own: a value is taken only in
// the kind it should have, so a field of another kind counts as missing rather than as 0.
#include <QString>
#include <QVariant>

#include <optional>

namespace openplatform {

// A whole number: a JSON number without a fraction, or a text of an optional "-" and digits.
std::optional<qint64> integerValue(const QVariant &value);
// A text; nothing else (numbers, null, objects) reads as the empty text.
QString textValue(const QVariant &value);

// The QQ web sign-in's texts:
// the code of the redirect address: the text after the first "code=" up to the end, every
// "&state=<state>" removed.
QString codeFromRedirect(const QString &address, const QString &state);
// The access token of an "oauth2.0/token" reply: of its "&"-separated pieces the first that begins
// with "access_token", the text after its last "="; empty without one.
QString accessTokenFromReply(const QString &reply);
// The open id of an "oauth2.0/me" reply: "callback(" and ");" removed, the rest read as a JSON
// object, its "openid" as text; empty when the rest is no JSON object.
QString openIdFromMe(const QString &reply);

} // namespace openplatform
