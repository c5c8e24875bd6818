#pragma once

#include "core/QMXBaseParserJson.h"
#include "toolkit/FriendBaseItem.h"

#include <QList>
#include <QVariant>

// Reads friends out of replies. Every friend comes out unticked and without a sort key; a missing
// key reads as the empty text or 0.
class FriendBaseParser : public QMXBaseParserJson {
public:
    // Appends a friend for every element of the reply's "fList" (the friend-list reply).
    void parserFriendBase(const QVariant &reply, QList<FriendBaseItem> &list) const;
    // A friend for every element of the reply's "userList"; empty for a reply that is no object.
    QList<FriendBaseItem> parserFriendBase(const QVariant &reply) const;
    // One friend of the program's own servers: "headurl", "userId", "name", "isVip" (the level)
    // and "selfDescription".
    FriendBaseItem parserQMXFriendJson(const QVariant &dictionary) const;
    // One user of any of the servers the program talks to, the open platforms' included: the
    // object becomes the parser's JSON, and each field is read from the first of its keys that
    // holds a value (avatar "headurl", "profile_image_url"; id "userId", "id", "uid"; name "name",
    // "nickname"). A "remark" replaces the name of a user with a "userId".
    FriendBaseItem parserJson(const QVariant &dictionary);
};
