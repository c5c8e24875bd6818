// The issue room and the audience screen as the first demo account sees them with the in-process
// stand-in: opening a seeded issue, playing it to its end on the test clock, reopening it with the
// resume tip, subscribing from the row, a refused issue, a server that cannot be reached or does
// not answer, the audience pages, and screenshots of each.
#include "talk/StockTalkAudienceVC.h"
#include "talk/StockTalkPlayVC.h"
#include "talk/StockTalkSQLManager.h"
#include "talk/TalkResources.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "StandinServer.h"
#include "TalkShowStandin.h"
#include "VoiceFileStore.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "net/BaseUrls.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/HttpQueue.h"
#include "platform/Animation.h"
#include "platform/AudioPlayer.h"
#include "platform/MediaSession.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/Toast.h"
#include "support/SignIn.h"
#include "TalkStandinWorld.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"
#include "toolkit/QMXCarousel.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RoomStandinHome : public QMXBaseViewController {
public:
    RoomStandinHome() { setObjectName(QStringLiteral("HomeViewController")); }
};

class RoomStandin : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        world.install(server);
        accounts = world.accounts;
        files = world.files;
        talk = world.talk;
    }
    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_dir.isValid());
        sendWithoutDelay();
        ComponentsNetWorkManage::netWorkRelease();
        m_timeout = HttpQueue::shared().timeout();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dir.path());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        QMXCacheManager::setBaseUrlProviders([] { return BaseUrls::current().url(BaseUrls::ApiBaseUrl); },
                                             [] { return BaseUrls::current().url(BaseUrls::ApiBaseChatFileUrl); });
        initTalkResources();
        m_previousPlayer = platform::TestAudioPlayer::install();
        auto session = std::make_unique<platform::TestMediaSession>();
        media = session.get();
        platform::Services::setMediaSession(std::move(session));
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<StockTalkPlayVC>(QStringLiteral("StockTalkPlayVC"));
        r.add<StockTalkAudienceVC>(QStringLiteral("StockTalkAudienceVC"));
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
        QMXCache::shareQMXCache().setCache({});
        ui::setAnimationsEnabled(false);
        const auto account = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        ASSERT_TRUE(account);
        qmxtest::signIn(account->userId, accounts->openSession(account->userId));
        home = new RoomStandinHome;
        nav()->pushViewController(home, false);
        nav()->finishTransition();
    }
    void TearDown() override
    {
        m_delegate.reset();
        Session::current().signOut();
        ui::setAnimationsEnabled(true);
        QMXCache::shareQMXCache().setCache({});
        HttpQueue::shared().setTimeout(m_timeout);
        ui::ScreenRegistry::instance().remove(QStringLiteral("StockTalkPlayVC"));
        ui::ScreenRegistry::instance().remove(QStringLiteral("StockTalkAudienceVC"));
        ComponentsNetWorkManage::netWorkRelease();
        platform::AudioPlayer::setFactory(std::move(m_previousPlayer));
        platform::Services::reset();
        QMXCacheManager::setBaseUrlProviders({}, {});
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
        StandinFixture::TearDown();
    }

    ui::NavigationController *nav() const { return m_delegate->navigation(); }
    StockTalkPlayVC *openRoom(const QString &issueId)
    {
        QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, issueId, QStringLiteral("issueId"));
        home->pageToViewControllerForName(QStringLiteral("StockTalkPlayVC"), false);
        nav()->finishTransition();
        return qobject_cast<StockTalkPlayVC *>(nav()->topViewController());
    }
    void leave(StockTalkPlayVC *room)
    {
        room->gobackPressed();
        nav()->finishTransition();
        qmxtest::wait(20);
    }
    QString toast() const
    {
        ui::Toast *t = ui::Toast::current(nav());
        return t ? t->text() : QString();
    }
    static platform::TestAudioPlayer *voice(StockTalkPlayVC *room)
    {
        return static_cast<platform::TestAudioPlayer *>(room->voicePlayer());
    }
    static void settle(QWidget *w)
    {
        for (int i = 0; i < 3; ++i) {
            qmxtest::waitForAnimations(w, 3000);
            qmxtest::wait(10);
        }
    }

    talktest::TalkStandinWorld world;
    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<VoiceFileStore> files;
    std::shared_ptr<TalkShowStandin> talk;
    platform::TestMediaSession *media = nullptr;
    RoomStandinHome *home = nullptr;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QMXAppDelegate> m_delegate;
    platform::AudioPlayer::Factory m_previousPlayer;
    int m_timeout = 0;
};

TEST_F(RoomStandin, ASeededIssuePlaysToItsEndAndResumesWhereItStopped)
{
    StockTalkPlayVC *room = openRoom(QStringLiteral("5001"));
    ASSERT_TRUE(room);
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->isIdentity(); }, 10000));
    const qint64 total = StockTalkSQLManager::getPlayCountByIssueId(QStringLiteral("5001"));
    ASSERT_GE(total, 3);
    EXPECT_EQ(room->selectView()->getMaxCount(), total);
    EXPECT_TRUE(room->isComment()) << "the demo account only listens to issue 5001";
    EXPECT_FALSE(room->issueItem().issueTitle.isEmpty());
    EXPECT_EQ(talk->playsBy(QStringLiteral("10001"), QStringLiteral("5001")), 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !room->audienceList().isEmpty() || room->talkId() == QStringLiteral("301"); }, 10000));
    EXPECT_EQ(room->talkId(), QStringLiteral("301"));
    EXPECT_FALSE(room->bIsOrder()) << "column 301 is not among the demo account's subscriptions";

    // Play every floor; each voice comes from the stand-in, the next one fetched ahead.
    room->StockTalkPlayControlViewPlayAgain();
    qint64 reached = 0;
    for (int guard = 0; guard < 200 && reached < total; ++guard) {
        ASSERT_TRUE(qmxtest::waitFor([&] { return room->curPlayItem() != nullptr; }, 10000));
        reached = room->curPlayItem()->floor;
        if (!room->curPlayItem()->content.startsWith(QLatin1String("http"))) {
            // A text floor: heard at once, the next one follows by itself.
            if (reached == total)
                break;
            ASSERT_TRUE(qmxtest::waitFor([&] { return room->curPlayItem() && room->curPlayItem()->floor > reached; }, 10000))
                << "after text floor " << reached;
            continue;
        }
        ASSERT_TRUE(qmxtest::waitFor([&] { return room->voicePlayer() != nullptr; }, 10000)) << "floor " << reached;
        if (reached == 2) {
            EXPECT_TRUE(room->bgPlayer() == nullptr || room->issueMusicType() == -1 || room->bgPlayer()->isPlaying());
        }
        // While a floor plays (seconds on a phone) the floors after the window arrive.
        if (reached < total) {
            ASSERT_TRUE(qmxtest::waitFor([&] {
                return !StockTalkSQLManager::selectPlayItemByIssueId(QStringLiteral("5001"), reached + 1, reached + 1).isEmpty();
            }, 10000));
            qmxtest::wait(50);
        }
        voice(room)->advance(room->voicePlayer()->duration() + 0.5);
        qmxtest::waitFor([&] { return !room->curPlayItem() || room->curPlayItem()->floor != reached || !room->voicePlayer()->isPlaying(); }, 10000);
        if (reached == total)
            break;
        ASSERT_TRUE(qmxtest::waitFor([&] { return room->curPlayItem() && room->curPlayItem()->floor > reached; }, 10000))
            << "after floor " << reached << " current " << (room->curPlayItem() ? room->curPlayItem()->floor : -1) << " window "
            << (room->speakList().isEmpty() ? -1 : room->speakList().first().floor) << ".."
            << (room->speakList().isEmpty() ? -1 : room->speakList().last().floor) << " stored "
            << StockTalkSQLManager::selectPlayItemByIssueId(QStringLiteral("5001"), 1, 100).size() << " player "
            << (room->voicePlayer() ? room->voicePlayer()->isPlaying() : -1) << " total " << total;
    }
    EXPECT_EQ(reached, total);
    EXPECT_TRUE(room->bgPlayer() == nullptr || !room->bgPlayer()->isPlaying()) << "the music ends with the last floor";
    EXPECT_EQ(StockTalkSQLManager::getPlayFloorByIssueId(QStringLiteral("5001")), total);

    // Reopened: the tip names the last floor played.
    leave(room);
    room = openRoom(QStringLiteral("5001"));
    ASSERT_TRUE(room);
    EXPECT_TRUE(room->floorTipsLabel()->isVisible());
    EXPECT_EQ(room->floorTipsLabel()->text(), QStringLiteral("您上次播放到第%1楼").arg(total));
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->isIdentity(); }, 10000));
    EXPECT_EQ(talk->playsBy(QStringLiteral("10001"), QStringLiteral("5001")), 2);

    // Subscribing from the row.
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->talkId() == QStringLiteral("301"); }, 10000));
    room->subscriptionButtonPressed();
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->bIsCanSub() && room->bIsOrder(); }, 10000));
    EXPECT_EQ(toast(), StockTalkPlayVC::SubscribedText);
}

TEST_F(RoomStandin, ARefusedIssueClosesTheRoomAfterAMoment)
{
    const int depth = int(nav()->viewControllers().size());
    // The comments of the room ask at the same time; they answer with none here, so the floor reply's toast shows.
    standin().setReply(QStringLiteral("getComment"), QVariantMap{{"success", true}, {"commentList", QVariantList()}});
    StockTalkPlayVC *room = openRoom(QStringLiteral("999999"));
    ASSERT_TRUE(room);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !toast().isEmpty(); }, 10000));
    EXPECT_EQ(toast(), QStringLiteral("节目不存在"));
    EXPECT_FALSE(room->backButton()->isEnabled());
    ASSERT_TRUE(qmxtest::waitFor([&] { return int(nav()->viewControllers().size()) == depth; }, 3000));
}

TEST_F(RoomStandin, UnreachableAndSilentServersGiveTheToasts)
{
    pointBaseUrlsAt(1); // nothing listens there
    StockTalkPlayVC *room = openRoom(QStringLiteral("5001"));
    ASSERT_TRUE(room);
    // The floors and the comments both fail; whichever answers last is the toast that stays.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !toast().isEmpty(); }, 10000));
    qmxtest::wait(300);
    EXPECT_TRUE(toast() == StockTalkPlayVC::OpeningFailedText || toast() == StockTalkPlayVC::CommentFailedText)
        << toast().toStdString();
    EXPECT_FALSE(room->isIdentity());
    leave(room);
    delete ui::Toast::current(nav());

    // A server that takes the request and never answers.
    pointBaseUrlsAt(standin().httpPort());
    standin().setReply(QStringLiteral("getSpeak"), QVariantMap{{"success", true}}, 200, 3000);
    standin().setReply(QStringLiteral("getComment"), QVariantMap{{"success", true}, {"commentList", QVariantList()}});
    HttpQueue::shared().setTimeout(300);
    room = openRoom(QStringLiteral("5001"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !toast().isEmpty(); }, 10000));
    EXPECT_EQ(toast(), StockTalkPlayVC::OpeningFailedText);
    delete ui::Toast::current(nav());
    room->loadNextSpeakList(); // nothing stored: no window, nothing asked
    room->StockTalkPlaySelectViewDidSelectedFloor(3);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !toast().isEmpty(); }, 10000));
    EXPECT_EQ(toast(), StockTalkPlayVC::FloorFailedText);
    standin().clearReplies();
}

TEST_F(RoomStandin, ScreenshotsOfTheRoomAndTheAudience)
{
    // A floor playing, with the tip of the last visit.
    StockTalkSQLManager::updatePlayFloorByIssueId(QStringLiteral("5004"), 2);
    StockTalkPlayVC *room = openRoom(QStringLiteral("5004"));
    ASSERT_TRUE(room);
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->isIdentity() && !room->audienceList().isEmpty(); }, 10000));
    room->myTableView()->reloadData();
    room->StockTalkPlayControlViewPlayOrPasue(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->voicePlayer() && room->voicePlayer()->isPlaying(); }, 10000));
    for (int i = 0; i < 15; ++i)
        room->changePlayProgressBar();
    ui::setAnimationsEnabled(true);
    room->refreshData(); // the tip again, caught while it shows
    qmxtest::wait(1900);
    qmxtest::screenshot(nav(), QStringLiteral("talk_room_playing_with_tip"));
    qmxtest::wait(2600); // the tip fades out
    ui::setAnimationsEnabled(false);
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->isIdentity(); }, 10000));

    // The subscription row and the full strip.
    room->myTableView()->reloadData();
    room->myTableView()->tableView()->scrollToRowAtIndexPath(ui::IndexPath{0, 2}, ui::TableView::ScrollPosition::Bottom, false);
    settle(nav());
    ASSERT_TRUE(room->audienceView());
    EXPECT_GE(room->audienceView()->findChildren<QMXHeadView *>().size(), 1);
    qmxtest::screenshot(nav(), QStringLiteral("talk_room_subscription_and_listeners"));

    // The audience.
    room->StockTalkPlayAudienceViewMoreOtherPressed();
    nav()->finishTransition();
    auto *audience = qobject_cast<StockTalkAudienceVC *>(nav()->topViewController());
    ASSERT_TRUE(audience);
    EXPECT_EQ(audience->issueId(), QStringLiteral("5004"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !audience->isRequesting() && !audience->audienceList().isEmpty(); }, 10000));
    settle(nav());
    qmxtest::wait(1500); // the heads arrive
    qmxtest::screenshot(nav(), QStringLiteral("talk_audience"));
}

} // namespace
