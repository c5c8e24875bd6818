#pragma once

#include "core/QMXBaseParserJson.h"
#include "friends/KnowUser.h"

#include <QList>
#include <QVariant>

// Reads the people-you-may-know reply. Nothing fails: missing keys read as the empty text or 0,
// numbers may come as texts.
class KnowUserParserJson : public QMXBaseParserJson {
public:
    // One user object ("userId", "userName", "headUrl", "openName", "type", "isVip").
    KnowUser parserKnowUser(const QVariant &object);
    // Every object of the reply's "fList", in order; elements that are no objects are skipped and a
    // "fList" that is missing or no list reads as empty.
    QList<KnowUser> parserKnowUserList(const QVariant &reply);
};
