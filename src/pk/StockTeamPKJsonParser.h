#pragma once

// Reads the team PK's replies into records. Nothing fails: a missing key reads as the empty text
// or 0, numbers may come as texts, and an element of "list" that is not an object is skipped.
// Whether a reply succeeded is the caller's business (parseBaseIsOk).
#include "pk/StockTeamPKRecords.h"

#include "core/QMXBaseParserJson.h"

#include <QList>
#include <QVariant>

#include <optional>

class StockTeamPKJsonParser : public QMXBaseParserJson {
public:
    // One record of one object; nothing for an absent (null or non-object) argument.
    std::optional<VsGameUser> parserVsGameUser(const QVariant &object);
    std::optional<VsGameTeam> parserVsGameTeam(const QVariant &object);
    std::optional<VsGameRoom> parserVsGameRoom(const QVariant &object);
    std::optional<VSGameComment> parserVsGameComment(const QVariant &object) const;
    std::optional<VsGameDes> parserVsGameDes(const QVariant &object) const;

    // The records of the elements of "list" of a whole reply, in order; empty without "list".
    QList<VsGameRoom> parserVsGameRoomList(const QVariant &reply);
    QList<VsGameTeam> parserVsGameTeamList(const QVariant &reply);
    QList<VsGameUser> parserVsGameFriendsList(const QVariant &reply);
    QList<VSGameComment> parserVsGameCommentList(const QVariant &reply) const;

    // A voice field "[qmx_voice]=<url>,<seconds>" split into URL and seconds; false (and nothing
    // written) for anything else.
    static bool splitVoice(const QString &fUrl, QString *url, QString *seconds);

private:
    static void readSlot(const QVariantMap &o, const QString &prefix, VsGameSlot &slot);
    static QVariantList objects(const QVariant &reply);
};
