#include "friends/FriendsResources.h"

#include "platform/Bundle.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace: the macro declares the registration function of "friends.qrc" here.
static void registerFriendsQrc()
{
    Q_INIT_RESOURCE(friends);
}

void initFriendsResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerFriendsQrc();
        // A picture asked for before the registration would stay a placeholder.
        platform::Bundle::clearCache();
    });
}
