#include "quiz/Screens.h"

#include "quiz/QAndACommentViewController.h"
#include "quiz/QAndARoomViewController.h"
#include "quiz/QuizResources.h"
#include "quiz/RuzevodovirAskIndex.h"
#include "quiz/RuzevodovirEditQuestion.h"
#include "quiz/RuzevodovirFriendSelector.h"
#include "quiz/RuzevodovirIndex.h"
#include "quiz/RuzevodovirInviteFriendsViewController.h"
#include "quiz/RuzevodovirPlayingViewController.h"
#include "quiz/RuzevodovirQAndAIndex.h"
#include "quiz/RuzevodovirRanking.h"
#include "quiz/RuzevodovirRecords.h"

#include "platform/ScreenRegistry.h"

void registerQuizScreens(ui::ScreenRegistry &registry)
{
    initQuizResources();
    // The game list travels through the parameter cache as a QVariant.
    qRegisterMetaType<RuzevodovirQuestionList>();
    qRegisterMetaType<RuzevodovirUserList>();
    // A round of the quiz; the rooms list and the room page open it with the game in
    // RuzevodovirDict.
    registry.add<RuzevodovirPlayingViewController>(QStringLiteral("RuzevodovirPlayingViewController"));
    // The quiz's entry (the left menu's "知识问答"), its friends ranking, the rooms and a room.
    registry.add<RuzevodovirIndex>(QStringLiteral("RuzevodovirIndex"));
    registry.add<RuzevodovirRanking>(QStringLiteral("RuzevodovirRanking"));
    registry.add<RuzevodovirQAndAIndex>(QStringLiteral("RuzevodovirQAndAIndex"));
    registry.add<QAndARoomViewController>(QStringLiteral("QAndARoomViewController"));
    // A room's comments, with the game in RuzevodovirDict.
    registry.add<QAndACommentViewController>(QStringLiteral("QAndACommentViewController"));
    // The player's own questions and the question editor; no screen opens the list, the router
    // reaches it by name.
    registry.add<RuzevodovirAskIndex>(QStringLiteral("RuzevodovirAskIndex"));
    registry.add<RuzevodovirEditQuestion>(QStringLiteral("RuzevodovirEditQuestion"));
    // The invitation of the co-player picker's Weibo friends or contacts (its input is the
    // picker's choice in "RuzevodovirPageParam").
    qRegisterMetaType<QList<FriendBaseItem>>();
    // The co-player picker, which the rooms list slides up; opened by class name it is a screen of
    // its own whose start asks no room list.
    registry.add<RuzevodovirFriendSelector>(QStringLiteral("RuzevodovirFriendSelector"));
    registry.add<RuzevodovirInviteFriendsViewController>(QStringLiteral("RuzevodovirInviteFriendsViewController"));
}
