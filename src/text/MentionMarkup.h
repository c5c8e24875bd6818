#pragma once

#include <QString>

namespace richtext {

// The user mention of user texts, "@(name){id}", which MLEmojiLabel shows as the bare name linked
// to the user: the empty text for no name, the name alone for no id. The name and id keep no
// character that would end their part early: ")" and "}" are dropped from the name, "}" from the
// id, so a mention never runs into the text after it.
QString mentionMarkup(const QString &name, const QString &userId);

// A user's name as a link of label markup: <a qmxUserId='id'><font size=n color='#40b5ff'>name
// </font></a>, the id escaped as an attribute and the name as text.
QString userNameLink(const QString &name, const QString &userId, int textSize);

} // namespace richtext
