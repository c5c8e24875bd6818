#include "chat/ChatServices.h"

#include "chat/ChatFriendListStore.h"

namespace chat {

void installServices()
{
    FriendListStore::setShared(std::make_unique<ChatFriendListStore>());
}

} // namespace chat
