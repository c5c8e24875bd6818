#include "quiz/Screens.h"

#include "quiz/QuizResources.h"
#include "quiz/RuzevodovirPlayingViewController.h"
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
}
