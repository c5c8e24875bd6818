#pragma once

// The stand-in's talk shows as the talk-show tests use them: the demo accounts with their friends,
// the voice and picture files, and the talk-show routes.
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "StandinServer.h"
#include "TalkShowStandin.h"
#include "VoiceFileStore.h"

#include <memory>

namespace talktest {

struct TalkStandinWorld {
    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<VoiceFileStore> files;
    std::shared_ptr<TalkShowStandin> talk;

    void install(StandinServer &server)
    {
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        installAccountRoutes(server, accounts);
        friend_index::addDemoFriends(*accounts);
        files = std::make_shared<VoiceFileStore>();
        installVoiceFileStore(server, files);
        talk = installTalkShowStandin(server, accounts, files);
    }
};

} // namespace talktest
