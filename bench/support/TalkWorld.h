#pragma once

// The world the talk-show benchmarks run in: a temporary home and database, a signed-in user, the
// talk resources, requests that go nowhere, and the test audio player and media session. Each
// benchmark fills the store or the screens with what it measures.
#include "core/QMXCacheManager.h"
#include "core/QMXDatabase.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "platform/Animation.h"
#include "platform/AudioPlayer.h"
#include "platform/MediaSession.h"
#include "platform/Services.h"
#include "TemporaryHome.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/TalkResources.h"

#include <QTemporaryDir>

#include <memory>

namespace benchsupport {

// Requests go nowhere: the screens work from the store and what the benchmark gives them.
class QuietTalkRequests : public StockTalkRoomRequests {
public:
    bool send(QObject *, const QString &, const QVariantList &, Finish, Fail) override { return true; }
};

struct TalkWorld {
    QTemporaryDir dir;
    std::unique_ptr<StockTalkRoomRequests> previous;
    platform::AudioPlayer::Factory previousPlayer;
    TalkWorld()
    {
        temporaryHome();
        initTalkResources();
        ui::setAnimationsEnabled(false);
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(dir.path());
        QMXCacheManager::setBaseUrlProviders([] { return QStringLiteral("http://127.0.0.1:1/"); },
                                             [] { return QStringLiteral("http://127.0.0.1:1/file"); });
        auto user = std::make_shared<QMXUser>();
        user->userId = QStringLiteral("10001");
        Session::current().signIn(user);
        previous = StockTalkRoomRequests::setShared(std::make_unique<QuietTalkRequests>());
        previousPlayer = platform::TestAudioPlayer::install();
        platform::Services::setMediaSession(std::make_unique<platform::TestMediaSession>());
    }
    ~TalkWorld()
    {
        platform::Services::reset();
        platform::AudioPlayer::setFactory(std::move(previousPlayer));
        StockTalkRoomRequests::setShared(std::move(previous));
        Session::current().signOut();
        QMXCacheManager::setBaseUrlProviders({}, {});
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
        ui::setAnimationsEnabled(true);
    }
};

} // namespace benchsupport
