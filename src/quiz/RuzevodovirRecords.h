#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <memory>

// The quiz game's records, read from the quiz server's replies by RuzevodovirJsonParser. They keep
// the server's field names. Questions are shared (std::shared_ptr): the playing screen, the round
// engine and the marks view hold the same game list, and the engine writes each round's results
// back into it. No widget here.

// A quiz player, a ranking row or the user's own quiz header.
struct RuzevodovirUser {
    QString name;
    QString headurl;
    QString score;     // the quiz score as text
    QString userId;    // players of a game only
    int state = 0;     // players of a game: 1 passed, 0 failed, 2 or 3 pending
    qint64 userLevel = 0; // "isVip"; 1 shows the VIP badge
};

// One game of the rooms list.
struct RuzevodovirIndexRoomListItem {
    QString desc;
    QString gameId;
    qint64 gameState = 0;
    QString headurl;
    QString players;
    QString playersId;
    QString time;
    QString userId;
    QString name;
    qint64 userLevel = 0;
};

// One answer option of a question.
struct RuzevodovirAnswer {
    QString answer;
    QString answerId;
    bool isRight = false;
    QString questionId;
};

// One question of a game (or of a list of player-submitted questions).
struct RuzevodovirQuestion {
    QString gameId;
    // The answer state in the game: 1 right, 0 wrong, 2 not answered yet, 3 skipped (2 and 3 can
    // be asked in a round). A round writes its results back into it.
    int isAnswer = 0;
    bool isUseTool = false;
    QString name;         // the player or players ("、"-joined) the result belongs to
    QString question;
    QString questionId;
    QString questionDate; // "createTime" of a submitted question
    qint64 isUseable = 0; // review state of a submitted question
    QList<RuzevodovirAnswer> answerArray;
    // Not in replies: the position in the game's full list, this round's result (1 right, 0 wrong,
    // 3 skipped), the position of the right option (the last one marked; 0 when none is) and
    // whether the 50:50 was used on it in this round.
    qint64 index = 0;
    int currentPlayState = 0;
    qint64 correctIndex = 0;
    bool currentIsUserTool = false;
};

using RuzevodovirQuestionPtr = std::shared_ptr<RuzevodovirQuestion>;
using RuzevodovirQuestionList = QList<RuzevodovirQuestionPtr>;
using RuzevodovirUserList = QList<RuzevodovirUser>;

// One comment of a game room.
struct RuzevodovirCommentItem {
    QString comment;
    QString commentId;
    QString cuserId;
    QString gameId;
    QString headurl;
    QString name;
    QString time;
    QString userId;
    qint64 userLevel = 0;
};

Q_DECLARE_METATYPE(RuzevodovirQuestionList)
Q_DECLARE_METATYPE(RuzevodovirUserList)
