#pragma once

#include "chat/FriendAction.h"
#include "core/QMXBaseParserJson.h"

#include <QVariant>

#include <optional>

// Reads the chat and friend-list replies into their records. Missing keys and null values read as
// the empty text or 0; nothing here fails.
class ChatJonsParser : public QMXBaseParserJson {
public:
    // One element of an incremental reply's "actionList"; nothing when the element is no object.
    // The friend's name arrives as "userName" and the level as "isVip".
    std::optional<FriendAction> parserFriendAction(const QVariant &change) const;
};
