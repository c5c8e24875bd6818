#include "talk/TalkResources.h"

#include "platform/Bundle.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace: the macro declares the registration functions of "talk.qrc" and of the
// musics made at build time here.
static void registerTalkQrc()
{
    Q_INIT_RESOURCE(talk);
    Q_INIT_RESOURCE(talk_music);
}

void initTalkResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerTalkQrc();
        // A picture asked for before the registration would stay a placeholder.
        platform::Bundle::clearCache();
    });
}
