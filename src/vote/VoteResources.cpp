#include "vote/VoteResources.h"

#include "paper/PaperResources.h"
#include "platform/Bundle.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace: the macro declares the registration function of "vote.qrc" here.
static void registerResources()
{
    Q_INIT_RESOURCE(vote);
}

void initVoteResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The reason screen's share mark is the newspapers' check picture.
        initPaperResources();
        registerResources();
        platform::Bundle::clearCache();
    });
}
