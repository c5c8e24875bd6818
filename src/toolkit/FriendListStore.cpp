/*
 * Keeps the one installed friend store in a function-local static, created on first use, and
 * passes its ownership in and out through setShared.
 */
#include "toolkit/FriendListStore.h"

namespace {

std::unique_ptr<FriendListStore> &sharedStore()
{
    static std::unique_ptr<FriendListStore> store;
    return store;
}

} // namespace

FriendListStore *FriendListStore::shared()
{
    return sharedStore().get();
}

std::unique_ptr<FriendListStore> FriendListStore::setShared(std::unique_ptr<FriendListStore> store)
{
    std::unique_ptr<FriendListStore> previous = std::move(sharedStore());
    sharedStore() = std::move(store);
    return previous;
}
