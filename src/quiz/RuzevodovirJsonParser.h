#pragma once

#include "core/QMXBaseParserJson.h"
#include "quiz/RuzevodovirRecords.h"

#include <QList>
#include <QVariant>
#include <QVariantMap>

// Reads the quiz server's replies into the quiz records. Never fails: a missing list reads as an
// empty one, and in the lists of users, games and comments an element that is not an object gives
// a record of defaults. One per reply, main thread.
class RuzevodovirJsonParser : public QMXBaseParserJson {
public:
    // "name", "headurl", "score", "isVip" of one user object; userId and state are left empty
    // even when the object has them (the home header and the ranking rows are no game's players).
    RuzevodovirUser parseUserInfoItem(const QVariant &json);
    RuzevodovirIndexRoomListItem parseIndexRoomItem(const QVariant &json);
    QList<RuzevodovirIndexRoomListItem> parseIndexRoomList(const QVariant &reply); // "glist"
    RuzevodovirUserList parsePlayersList(const QVariant &reply);                   // "plist"
    // "qList": the game's questions (a RuzevodovirQuestionList) and "halfToolCanUse": true, so that
    // every round starts with the 50:50 available.
    QVariantMap parseQuestionList(const QVariant &reply);
    // The player-submitted questions of "qlist".
    RuzevodovirQuestionList parseQuestionLibList(const QVariant &reply);
    RuzevodovirCommentItem parseCommentItem(const QVariant &json);
    QList<RuzevodovirCommentItem> parseCommentItemList(const QVariant &reply); // "cList"

    // The questions of "qlist" as games carry them (what parseQuestionList wraps).
    RuzevodovirQuestionList parseGameQuestions(const QVariant &reply);

private:
    RuzevodovirQuestionList parseQuestions(const QVariant &reply, bool game);
};
