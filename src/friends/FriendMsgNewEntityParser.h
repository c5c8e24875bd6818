#pragma once

// Reads the feed's posts, comments and likes from the server's objects and completes them for
// showing. Nothing fails: missing keys read as the empty text or 0, numbers and booleans may come
// as texts, an object that is no map gives an empty record.
#include "core/QMXBaseParserJson.h"
#include "friends/FriendMsgNewEntity.h"

class FriendMsgNewEntityParser : public QMXBaseParserJson {
public:
    static inline const QString VoiceTag = QStringLiteral("[qmx_voice]");

    FriendMsgNewEntityPtr parserJson(const QVariant &object);
    // With its voice ("fUrl" "[qmx_voice]=<address>,<seconds>") decoded.
    FriendMsgNewEntityPtr parserCommentJson(const QVariant &object);
    FriendMsgNewEntityPtr parserGoodJson(const QVariant &object);

    // A post after parsing or loading: "" for a missing say, the picture addresses of a picture
    // item ("min" / "max" of its content; not for the stock pictures "fsr", "ds", "as").
    static void frMsgFormatInfoData(FriendMsgNewEntity *post);
    // A comment's line: "@(name){id}", " 回复 " and the answered user's mention, ": " and, for a
    // text comment, its text as typed.
    static void frMsgFormatCommentData(FriendMsgNewEntity *comment);
    // A like's line: the liker's name as a link.
    static void frMsgFormatGoodData(FriendMsgNewEntity *good);
    static QString appendUserName(const QString &name, const QString &userId);
    static QString userNameHtml(const QString &name, const QString &userId, int textSize);
};
