#include "quiz/Screens.h"

#include "quiz/QuizResources.h"
#include "quiz/RuzevodovirRecords.h"

#include "platform/ScreenRegistry.h"

void registerQuizScreens(ui::ScreenRegistry &registry)
{
    Q_UNUSED(registry);
    initQuizResources();
    // The game list travels through the parameter cache as a QVariant.
    qRegisterMetaType<RuzevodovirQuestionList>();
    qRegisterMetaType<RuzevodovirUserList>();
}
