/*
 * Lets a test drive the room without a server. SetUp of the fixture puts a recording object in the
 * place through which the room sends its requests and keeps a plain pointer to it as req. What the
 * room sends then waits in a list together with its callbacks, until the test calls answer or
 * failOne, which run the matching callback inside that call. The floor helpers build the same
 * floor as a stored row, as server JSON and as a cached voice, tied together by the floor number.
 * TearDown deletes the room first and then gives back what SetUp replaced.
 */
#pragma once

// The issue room on a phone window with its requests recorded instead of sent: the test store in a
// temporary folder, the test player, media session and proximity sensor, and helpers that make
// floors, put their voices in the file cache and answer the room's requests as the server would.
#include "platform/Animation.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkPlayVC.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/StockTalkSQLManager.h"
#include "talk/TalkResources.h"

#include "VoiceFileStore.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"
#include "core/QMXRootNavigationController.h"
#include "platform/AudioPlayer.h"
#include "platform/MediaSession.h"
#include "platform/ProgressHud.h"
#include "platform/ProximitySensor.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/Toast.h"
#include "support/WidgetHelpers.h"
#include "../voice/VoiceScreenFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace talktest {

// Both the stored rows and the replies carry this id, so they belong to the issue that open()
// passes by default.
inline const QString RoomIssue = QStringLiteral("5001");
// A loopback address on a port where no server is expected, so a voice that is not in the cache
// ends in a failed download and never leaves the machine.
inline const QString ChatBase = QStringLiteral("http://127.0.0.1:1/file");

// Every request the room sends, kept with its callbacks until the test answers it.
class RecordingRoomRequests : public StockTalkRoomRequests {
public:
    struct Sent {
        QString selector;
        QVariantList args;
        Finish finish;
        Fail fail;
    };
    QList<Sent> sent;
    // When true, send reports that nothing went out: the request is not recorded and neither
    // callback runs.
    bool refuse = false;

    // The calling object is ignored, so nothing here notices when the room is deleted. Drop the
    // requests still open, with sent.clear(), before answering the next room, or the reply reaches
    // callbacks of the old one.
    bool send(QObject *, const QString &selector, const QVariantList &args, Finish finish, Fail fail) override
    {
        if (refuse)
            return false;
        sent.append({selector, args, std::move(finish), std::move(fail)});
        return true;
    }
    // Gives copies in sending order and leaves the requests open, so looking at them does not
    // change what answer takes next.
    QList<Sent> of(const QString &selector) const
    {
        QList<Sent> out;
        for (const Sent &s : sent)
            if (s.selector == selector)
                out << s;
        return out;
    }
    // The arguments as texts, for comparing whole rows.
    static QStringList texts(const Sent &s)
    {
        QStringList out;
        for (const QVariant &v : s.args)
            out << v.toString();
        return out;
    }
    // Answers the oldest open request of that operation (and forgets it).
    bool answer(const QString &selector, const QVariant &reply)
    {
        for (int i = 0; i < sent.size(); ++i)
            if (sent.at(i).selector == selector) {
                // The request leaves the list before its callback runs, because the callback may
                // send again and so append to the same list. The accepted opening reply does this:
                // it sends AddListen from inside finish.
                const Sent s = sent.takeAt(i);
                if (s.finish)
                    s.finish(reply);
                return true;
            }
        return false;
    }
    // Takes the oldest open request as answer does, but runs its failure callback, as if the
    // network had failed.
    bool failOne(const QString &selector)
    {
        for (int i = 0; i < sent.size(); ++i)
            if (sent.at(i).selector == selector) {
                const Sent s = sent.takeAt(i);
                if (s.fail)
                    s.fail();
                return true;
            }
        return false;
    }
};

// A floor of the room's issue as the parser makes it.
inline StockTalkPlayItem floorItem(qint64 n, double seconds = 4, const QString &speaker = QStringLiteral("老周说盘"))
{
    StockTalkPlayItem item;
    item.issueId = RoomIssue;
    item.floor = n;
    item.speakId = QStringLiteral("s%1").arg(n);
    // The address comes from the parser's own function, and cache() stores the voice under this
    // same text, so the two match without a second spelling of the address.
    item.content = StockTalkJsonParser::talkFileAddress(QStringLiteral("v%1.mp3").arg(n));
    item.second = seconds;
    item.userId = QStringLiteral("30001");
    item.userName = speaker;
    return item;
}

// A floor as the server sends it.
inline QVariantMap floorJson(qint64 n, double seconds = 4)
{
    // Speaker and ids match the defaults of floorItem, so a floor that arrives in a reply equals
    // the one a test would have stored itself.
    return QVariantMap{{"speakId", QStringLiteral("s%1").arg(n)},
                       {"floor", n},
                       {"content", QStringLiteral("[qmx_voice]=v%1.mp3").arg(n)},
                       {"second", seconds},
                       {"issueId", RoomIssue},
                       {"updateTime", QStringLiteral("2026-12-01 10:00:00")},
                       {"userId", QStringLiteral("30001")},
                       {"userName", QStringLiteral("老周说盘")}};
}

inline QVariantMap speakReply(const QList<qint64> &floors, qint64 total, QVariantMap extra = {})
{
    QVariantList list;
    for (qint64 n : floors)
        list << floorJson(n);
    // These three keys are written last and replace equal keys in extra. An empty list of floors
    // still gives a speakList, just one without entries.
    extra.insert(QStringLiteral("success"), true);
    extra.insert(QStringLiteral("speakList"), list);
    extra.insert(QStringLiteral("totalNum"), total);
    return extra;
}

class PlayRoomFixture : public ::testing::Test, public voicetest::VoiceScreenFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dir.path());
        setUpScreen();
        // A failed ASSERT inside setUpScreen leaves only that function. Without this check SetUp
        // would go on with a screen that was not made.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        QMXCacheManager::setBaseUrlProviders([] { return QStringLiteral("http://127.0.0.1:1/"); }, [] { return ChatBase; });
        initTalkResources();
        ui::setAnimationsEnabled(false);
        QMXCache::shareQMXCache().setCache({});
        auto requests = std::make_unique<RecordingRoomRequests>();
        // The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
        // The same is done for the media session and the sensor below.
        req = requests.get();
        m_previousRequests = StockTalkRoomRequests::setShared(std::move(requests));
        auto session = std::make_unique<platform::TestMediaSession>();
        media = session.get();
        platform::Services::setMediaSession(std::move(session));
        auto sensor = std::make_unique<platform::TestProximitySensor>();
        proximity = sensor.get();
        m_previousSensor = platform::ProximitySensor::setInstance(std::move(sensor));
        ui::ScreenRegistry::instance().add<StockTalkPlayVC>(QStringLiteral("StockTalkPlayVC"));
    }
    void TearDown() override
    {
        // The room goes while the test objects are still in place, because its destructor still
        // uses them, for instance to end a background task. The pointer is already null when the
        // navigation has removed the room.
        if (room)
            delete room.data();
        // From here on req must not be used, and after the next line neither must proximity: the
        // shared places hold the earlier objects again.
        StockTalkRoomRequests::setShared(std::move(m_previousRequests));
        platform::ProximitySensor::setInstance(std::move(m_previousSensor));
        // The sound category is shared by the whole process and the room changes it while shown,
        // so it is set back for the next test.
        platform::Sound::shared().setCategory(platform::Sound::Category::Ambient);
        QMXCache::shareQMXCache().setCache({});
        tearDownScreen();
        ui::ScreenRegistry::instance().remove(QStringLiteral("StockTalkPlayVC"));
        QMXCacheManager::setBaseUrlProviders({}, {});
        ui::setAnimationsEnabled(true);
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
    }

    ui::NavigationController *nav() const { return delegate()->navigation(); }
    // The user's own id: passed as host or among the guests it changes the room's role, and the
    // listen and subscribe requests are expected to carry it.
    static QString me() { return QStringLiteral("1024"); }

    void store(qint64 from, qint64 to, double seconds = 4)
    {
        // Both ends are included, and a range such as 1 to 0 stores nothing.
        for (qint64 n = from; n <= to; ++n)
            StockTalkSQLManager::insertPlayItem(floorItem(n, seconds));
    }
    // Clears the floors and the remembered position and count, for tests that run several cases on
    // one store.
    static void forgetFloors()
    {
        SqlQuery(QStringLiteral("delete from StockTalkPlayItemList")).exec();
        SqlQuery(QStringLiteral("delete from StockTalkPlayFloor")).exec();
    }
    static void cache(qint64 n, int seconds = 4)
    {
        QMXCacheManager::storeDataForURL(VoiceFileStore::makeMp3(seconds), floorItem(n).content);
    }
    // Opens the room on the issue, as the column pages do.
    StockTalkPlayVC *open(const QString &issueId = RoomIssue)
    {
        QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, issueId, QStringLiteral("issueId"));
        return push();
    }
    StockTalkPlayVC *push()
    {
        auto *screen = new StockTalkPlayVC;
        // The pointer is set before the push, so the helpers that read room work from the first
        // callback on. Without animation and with the transition finished, the room is fully shown
        // when this returns.
        room = screen;
        nav()->pushViewController(screen, false);
        nav()->finishTransition();
        return screen;
    }
    // The opening request answered with `floors` of `total`, hosted by `hostId`.
    void answerOpening(const QList<qint64> &floors, qint64 total, const QString &hostId = QStringLiteral("30001"),
                       const QVariant &guests = QString(), const QString &music = QStringLiteral("bgmusic_happy"))
    {
        // The guests are a QVariant because the reply may hold them as text, list or null. A
        // failed ASSERT ends only this helper and the test goes on.
        ASSERT_TRUE(req->answer(StockTalkRoomRequests::GetSpeak,
                                speakReply(floors, total,
                                           {{"bgMusic", music},
                                            {"issueTitle", QStringLiteral("周一开盘怎么看？")},
                                            {"hostId", hostId.toLongLong()},
                                            {"gUserIdList", guests},
                                            {"playNum", 1234}})));
    }
    QList<qint64> window() const
    {
        QList<qint64> out;
        for (const StockTalkPlayItem &i : room->speakList())
            out << i.floor;
        return out;
    }
    int carouselIndex() const { return room->playScrolView()->carousel()->currentItemIndex(); }
    QString toast() const
    {
        ui::Toast *t = ui::Toast::current(nav());
        // No toast gives an empty text, so comparing with an expected message fails instead of
        // crashing.
        return t ? t->text() : QString();
    }
    void clearToast() const { delete ui::Toast::current(nav()); }
    // Null while the room has no voice player, so check that a floor is playing before calling
    // advance on it.
    platform::TestAudioPlayer *voice() const { return static_cast<platform::TestAudioPlayer *>(room->voicePlayer()); }

    QPointer<StockTalkPlayVC> room;
    RecordingRoomRequests *req = nullptr;
    platform::TestMediaSession *media = nullptr;
    platform::TestProximitySensor *proximity = nullptr;

private:
    // Removes its folder when the fixture is destroyed, which comes after TearDown has let go of
    // the database inside it.
    QTemporaryDir m_dir;
    std::unique_ptr<StockTalkRoomRequests> m_previousRequests;
    std::unique_ptr<platform::ProximitySensor> m_previousSensor;
};

} // namespace talktest
