#include "quiz/QuizResources.h"

#include "platform/Bundle.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace: the macro declares the registration function of the media here.
static void registerQuizQrc()
{
    Q_INIT_RESOURCE(quiz_media);
}

void initQuizResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerQuizQrc();
        // A picture asked for before the registration would stay a placeholder.
        platform::Bundle::clearCache();
    });
}
