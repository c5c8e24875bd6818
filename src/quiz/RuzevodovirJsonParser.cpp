/*
 * Turns the quiz server's JSON replies into records for users, rooms, questions and comments. The
 * readers share one piece of state, the current object: setJson chooses it, and the field readers
 * such as stringParser then take their values from it by key. List readers walk the reply's array
 * and make each element the current object in turn. A reader must therefore call setJson before it
 * reads fields, and again after anything that has chosen another object in between.
 */
#include "quiz/RuzevodovirJsonParser.h"

namespace {

// The object itself when it is one; anything else reads as an empty object, whose fields all
// read as their defaults.
QVariantMap objectOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

} // namespace

// Makes the given object the current one, which it still is after the return; a caller that goes
// on reading fields has to choose its own object again.
RuzevodovirUser RuzevodovirJsonParser::parseUserInfoItem(const QVariant &json)
{
    setJson(objectOf(json));
    RuzevodovirUser user;
    user.name = stringParser(QStringLiteral("name"));
    user.headurl = stringParser(QStringLiteral("headurl"));
    user.score = stringParser(QStringLiteral("score"));
    // "isVip" is read as a whole number, not as a yes or no, so that a value such as 2 is kept as
    // the user's level. The other readers with this key do the same.
    user.userLevel = longlongParser(QStringLiteral("isVip"));
    return user;
}

RuzevodovirIndexRoomListItem RuzevodovirJsonParser::parseIndexRoomItem(const QVariant &json)
{
    setJson(objectOf(json));
    RuzevodovirIndexRoomListItem item;
    item.desc = stringParser(QStringLiteral("desc"));
    item.gameId = stringParser(QStringLiteral("gameId"));
    item.gameState = longlongParser(QStringLiteral("gameState"));
    item.headurl = stringParser(QStringLiteral("headurl"));
    item.players = stringParser(QStringLiteral("players"));
    item.playersId = stringParser(QStringLiteral("playersId"));
    item.time = stringParser(QStringLiteral("time"));
    item.userId = stringParser(QStringLiteral("userId"));
    item.name = stringParser(QStringLiteral("name"));
    item.userLevel = longlongParser(QStringLiteral("isVip"));
    return item;
}

QList<RuzevodovirIndexRoomListItem> RuzevodovirJsonParser::parseIndexRoomList(const QVariant &reply)
{
    QList<RuzevodovirIndexRoomListItem> items;
    // Each element sets the current object anew, so a field missing in one room reads as its
    // default and not as the value of the room before.
    for (const QVariant &element : arrayParser(reply, QStringLiteral("glist")))
        items.append(parseIndexRoomItem(element));
    return items;
}

RuzevodovirUserList RuzevodovirJsonParser::parsePlayersList(const QVariant &reply)
{
    RuzevodovirUserList players;
    for (const QVariant &element : arrayParser(reply, QStringLiteral("plist"))) {
        // Read here and not through parseUserInfoItem, because players need userId and state,
        // which that method leaves out. The score is not read for them.
        setJson(objectOf(element));
        RuzevodovirUser user;
        user.headurl = stringParser(QStringLiteral("headurl"));
        user.state = intParser(QStringLiteral("state"));
        user.name = stringParser(QStringLiteral("name"));
        user.userId = stringParser(QStringLiteral("userId"));
        user.userLevel = longlongParser(QStringLiteral("isVip"));
        players.append(user);
    }
    return players;
}

// Reads both sorts of questions. The options and the question's text are common to them; `game`
// chooses which further keys are read, and the fields of the other sort keep their defaults.
RuzevodovirQuestionList RuzevodovirJsonParser::parseQuestions(const QVariant &reply, bool game)
{
    RuzevodovirQuestionList questions;
    for (const QVariant &element : arrayParser(reply, QStringLiteral("qlist"))) {
        // Questions are held by shared pointer, so a copied list still points to the same question
        // objects.
        auto question = std::make_shared<RuzevodovirQuestion>();
        const QVariantMap object = objectOf(element);
        // Counts the options from 0 for correctIndex. With the second and the fourth marked right
        // it ends as 3; with none marked it keeps the record's default.
        qint64 i = 0;
        for (const QVariant &option : arrayParser(object, QStringLiteral("alist"))) {
            setJson(objectOf(option));
            RuzevodovirAnswer answer;
            answer.answer = stringParser(QStringLiteral("answer"));
            answer.answerId = stringParser(QStringLiteral("answerId"));
            answer.isRight = boolParser(QStringLiteral("isRight"));
            answer.questionId = stringParser(QStringLiteral("questionId"));
            if (answer.isRight)
                question->correctIndex = i; // the last option marked right wins
            question->answerArray.append(answer);
            ++i;
        }
        // The loop over the options has left the last option as the current object. Without this
        // the question's own fields would be looked up in that option.
        setJson(object);
        question->question = stringParser(QStringLiteral("question"));
        question->name = stringParser(QStringLiteral("name"));
        if (game) {
            question->gameId = stringParser(QStringLiteral("gameId"));
            // The state of the question in the round, which RuzevodovirOptionMarkView shows as a
            // right, wrong or unknown mark.
            question->isAnswer = intParser(QStringLiteral("isAnswer"));
            question->isUseTool = boolParser(QStringLiteral("isUseTool"));
            question->questionId = stringParser(QStringLiteral("questionId"));
        } else {
            question->questionDate = stringParser(QStringLiteral("createTime"));
            // RuzevodovirMyQuestionCell shows its mark for a question taken into the quiz when
            // this is 1.
            question->isUseable = longlongParser(QStringLiteral("isUseable"));
        }
        questions.append(question);
    }
    return questions;
}

RuzevodovirQuestionList RuzevodovirJsonParser::parseGameQuestions(const QVariant &reply)
{
    return parseQuestions(reply, true);
}

QVariantMap RuzevodovirJsonParser::parseQuestionList(const QVariant &reply)
{
    // The result's key is "qList" with a capital L, while the reply's own key is "qlist". The
    // second entry is a constant and is not read from the reply.
    return {{QStringLiteral("qList"), QVariant::fromValue(parseQuestions(reply, true))},
            {QStringLiteral("halfToolCanUse"), true}};
}

RuzevodovirQuestionList RuzevodovirJsonParser::parseQuestionLibList(const QVariant &reply)
{
    return parseQuestions(reply, false);
}

RuzevodovirCommentItem RuzevodovirJsonParser::parseCommentItem(const QVariant &json)
{
    setJson(objectOf(json));
    RuzevodovirCommentItem item;
    item.comment = stringParser(QStringLiteral("comment"));
    item.commentId = stringParser(QStringLiteral("commentId"));
    item.cuserId = stringParser(QStringLiteral("cuserId"));
    item.gameId = stringParser(QStringLiteral("gameId"));
    item.headurl = stringParser(QStringLiteral("headurl"));
    item.name = stringParser(QStringLiteral("name"));
    item.time = stringParser(QStringLiteral("time"));
    item.userId = stringParser(QStringLiteral("userId"));
    item.userLevel = longlongParser(QStringLiteral("isVip"));
    return item;
}

QList<RuzevodovirCommentItem> RuzevodovirJsonParser::parseCommentItemList(const QVariant &reply)
{
    QList<RuzevodovirCommentItem> items;
    // The key is spelled with a capital L here, unlike "glist", "plist" and "qlist"; the spelling
    // matters, since the lookup tells upper from lower case.
    for (const QVariant &element : arrayParser(reply, QStringLiteral("cList")))
        items.append(parseCommentItem(element));
    return items;
}
