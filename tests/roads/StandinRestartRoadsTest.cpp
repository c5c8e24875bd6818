// The demo run started again on the same data folder, its stand-in on another port this time (as
// when the preferred port is busy): the rows the first run stored still show their pictures.
#include "RoadFixture.h"

#include "core/QMXCacheManager.h"
#include "friends/FriendListController.h"
#include "friends/FriendRecord.h"
#include "friends/MyFriendCells.h"
#include "friends/MyFriendTableView.h"
#include "net/OwnStandin.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QDir>
#include <QUrl>

#include <functional>

namespace {

using namespace roads;

class StandinRestartRoadsTest : public RoadFixture {
protected:
    void TearDown() override
    {
        RoadFixture::TearDown();
        if (m_again)
            m_again->stop();
    }

    // The program ended and started again, against its stand-in started again on the same data
    // folder on other ports. What the first run fetched is not in the file cache: every picture
    // must be fetched again, as the pictures of rows a first run stored without showing them are.
    void restartOnAnotherPort()
    {
        const quint16 before = standin().httpPort();
        m_delegate.reset();
        QMXCache::shareQMXCache().setCache({});
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        standin().stop();
        QMXCacheManager::clearMemoryCache();
        ASSERT_TRUE(QDir(QMXCacheManager::cacheFolder()).removeRecursively());

        m_again = std::make_unique<StandinServer>();
        m_again->setHeld(true);
        ProgramStandinOptions options;
        options.dataFolder = platform::appDataPath() + QStringLiteral("/standin");
        options.push = m_push;
        ASSERT_TRUE(m_again->start()) << m_again->errorString().toStdString();
        ASSERT_NE(m_again->httpPort(), before);
        BaseUrls urls = BaseUrls::singleServer(QStringLiteral("127.0.0.1"), m_again->httpPort(), m_again->quotePort(),
                                               m_again->gamePort());
        urls.setPushSocket(QStringLiteral("127.0.0.1"), m_push->port());
        BaseUrls::setCurrent(urls);
        ownstandin::setHttpPort(m_again->httpPort());
        m_filled = installProgramStandin(*m_again, options);
        m_again->setHeld(false);
        networksetup::install();
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1 && root()->isViewLoaded(); }, kScreenMs));
    }

    FriendListController *openFriendList(HomeViewController *home)
    {
        openMenuItem(home, QStringLiteral("好友"));
        auto *list = waitForTop<FriendListController>(QStringLiteral("FriendListController"));
        EXPECT_NE(list, nullptr) << "on " << topName().toStdString();
        if (list) {
            EXPECT_TRUE(qmxtest::waitFor([list] { return !list->friendTableView()->isRequestOutstanding(); }, kScreenMs));
        }
        return list;
    }

    // Every friend row scrolled into view in turn, and its avatar handed to `look` while it shows.
    void lookAtEveryAvatar(MyFriendTableView *table, const std::function<void(QMXImageAndDownFile *)> &look)
    {
        auto *view = static_cast<ui::TableView *>(table);
        const auto &sections = table->sections();
        for (int s = 0; s < sections.size(); ++s) {
            for (int r = 0; r < sections.at(s).size(); ++r) {
                const ui::IndexPath path{s + 1, r};
                view->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
                ui::TableViewCell *cell = nullptr;
                ASSERT_TRUE(qmxtest::waitFor(
                    [&] { return (cell = view->cellForRowAtIndexPath(path)) != nullptr && cell->isVisible(); }));
                auto *head = qobject_cast<QMXHeadView *>(ui::viewWithTag(cell->contentView(), MyFriendCell::AvatarTag));
                ASSERT_TRUE(head && head->imageView());
                look(head->imageView());
            }
        }
    }

    std::unique_ptr<StandinServer> m_again;
};

TEST_F(StandinRestartRoadsTest, TheFriendListsAvatarsShowAfterARestartOnAnotherPort)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    FriendListController *list = openFriendList(home);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->friendTableView()->friendList().size(), 6);
    const quint16 firstPort = standin().httpPort();

    restartOnAnotherPort();
    ASSERT_FALSE(HasFatalFailure());
    home = waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString();
    // The week's announcement comes up at every start until "不再提示".
    readAnnouncement();
    tapAwayCoachMarks(home);
    ASSERT_FALSE(HasFatalFailure());
    list = openFriendList(home);
    ASSERT_NE(list, nullptr);
    int rows = 0;
    int stored = 0;
    lookAtEveryAvatar(list->friendTableView(), [&](QMXImageAndDownFile *avatar) {
        SCOPED_TRACE(avatar->urlPath().toStdString());
        ++rows;
        stored += QUrl(avatar->urlPath()).port() == firstPort;
        // Shown once fetched: a picture of the stand-in's, not the placeholder.
        EXPECT_TRUE(qmxtest::waitFor([avatar] { return avatar->imageName().isEmpty() && !avatar->image().isNull(); },
                                     kScreenMs))
            << "still " << avatar->imageName().toStdString();
    });
    EXPECT_GE(rows, 6);
    // The rows are the first run's, with its addresses.
    EXPECT_GT(stored, 0) << "no row holds an address of the first run";
    static_cast<ui::TableView *>(list->friendTableView())
        ->scrollToRowAtIndexPath(ui::IndexPath{1, 0}, ui::TableView::ScrollPosition::Top, false);
    qmxtest::screenshot(list, QStringLiteral("roads_friend_list_after_restart_on_another_port"));
}

} // namespace
