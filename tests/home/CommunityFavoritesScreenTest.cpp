// The community favourites screen with a recording post list: whose favourites it shows, the edit
// button, and deleting a favourite by its favorId only while the screen is visible, with each
// reply's toast. Then with the community library's list against the stand-in's board: the own
// favourites with a deletion the board keeps, and another user's.
#include "ScreenStackFixture.h"
#include "bundle/BundleData.h"
#include "community/CommunityServices.h"
#include "community/FavoritesZizidoZiduraView.h"
#include "core/ZizidoZiduraKeys.h"
#include "home/FavoritesForZizidoZiduraViewController.h"
#include "home/FavoritesPostListFactory.h"
#include "home/MyFavoritesViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "server/CommunityStore.h"
#include "server/FavoritesStandin.h"
#include "server/SimulatedMarket.h"
#include "server/VoiceFileStore.h"
#include "stock/StockForumPageFactory.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Both fixtures register the screen under this name in screens(), and the tests open it by the
// same name.
const QString kScreen = QStringLiteral("FavoritesForZizidoZiduraViewController");

// Records what the screen asks of its list. A post is a map here; its "favorId" is the id.
class RecordingPostList : public QWidget, public FavoritesPostList {
public:
    // The calls go to a list owned by the fixture, in the order they are made, so a test can
    // compare the sequence and not just the set of calls.
    RecordingPostList(const QRect &frame, QWidget *parent, QStringList *calls) : QWidget(parent), m_calls(calls)
    {
        setGeometry(frame);
    }
    // The object is both the widget and the list interface, so the view the screen shows is the
    // recorder itself.
    QWidget *view() override { return this; }
    void setUserId(const QString &userId) override { *m_calls << "userId:" + userId; }
    // QString's arg writes a bool as a number, so true is recorded as "useDB:1" and false as
    // "useDB:0". The edit and scrollTop entries work the same way.
    void setIsUseDB(bool use) override { *m_calls << QStringLiteral("useDB:%1").arg(use); }
    void setIsEdit(bool edit) override { *m_calls << QStringLiteral("edit:%1").arg(edit); }
    void setCanScrollToTop(bool can) override { *m_calls << QStringLiteral("scrollTop:%1").arg(can); }
    void viewDidAppear() override { *m_calls << QStringLiteral("appear"); }
    // A value that is no map, or a map without the key, gives an empty id and not an error.
    QString favorId(const QVariant &post) const override { return post.toMap().value(QStringLiteral("favorId")).toString(); }
    void removeDeleteObject(const QVariant &post) override { *m_calls << "remove:" + favorId(post); }

private:
    // Not owned. It points at the calls member of the fixture, which has to outlive each list that
    // writes to it.
    QStringList *m_calls;
};

class RecordingFactory : public FavoritesPostListFactory {
public:
    explicit RecordingFactory(QStringList *calls) : m_calls(calls) {}
    // The new list gets the given parent, so Qt deletes it together with that widget. Every list
    // made here writes to the same record, whichever screen asked for it.
    FavoritesPostList *makeList(const QRect &frame, QWidget *parent) override
    {
        return new RecordingPostList(frame, parent, m_calls);
    }

private:
    QStringList *m_calls;
};

// Opens the screen with a recording list in place of the real one, so the tests see exactly what
// the screen asks of its list and what it sends to the server.
class CommunityFavoritesScreenTest : public hometest::ScreenStackFixture {
protected:
    void installRoutes(StandinServer &server) override { installFavoritesStandin(server, accounts); }
    QList<std::pair<QString, std::function<ui::ViewController *()>>> screens() const override
    {
        return {screen<FavoritesForZizidoZiduraViewController>(kScreen),
                screen<MyFavoritesViewController>(QStringLiteral("MyFavoritesViewController"))};
    }
    void SetUp() override
    {
        ScreenStackFixture::SetUp();
        // Installed before a test opens a screen, because the screen gets its list from the shared
        // factory. The previous factory is kept for TearDown.
        m_previous = FavoritesPostListFactory::setShared(std::make_unique<RecordingFactory>(&calls));
    }
    void TearDown() override
    {
        // The factory is shared by the whole process; left in place, it would hold a pointer to
        // the calls of a destroyed fixture.
        FavoritesPostListFactory::setShared(std::move(m_previous));
        ScreenStackFixture::TearDown();
    }
    // Posts the notification a list sends when a row is to be deleted. An invalid post leaves the
    // info map without the item, which is the case of a deletion that names no post.
    static void postDeletion(const QVariant &post)
    {
        QVariantMap info;
        if (post.isValid())
            info.insert(zizidozidura::DeleteRowItem, post);
        platform::NotificationCenter::defaultCenter().post(zizidozidura::DeleteRowName, nullptr, info);
    }
    // Builds a post in the form RecordingPostList::favorId reads.
    static QVariantMap post(const QString &favorId) { return {{QStringLiteral("favorId"), favorId}}; }
    // Counts all deletion requests since the server started, so a test with several deletions has
    // to compare against an earlier count.
    int deletes() const { return standin().requestCount(QStringLiteral("deleteRecords")); }

    // Filled through the factory's lists. Tests clear it before a step to see only the calls of
    // that step.
    QStringList calls;

private:
    std::unique_ptr<FavoritesPostListFactory> m_previous;
};

// With no id handed over, the screen shows the signed-in user's favourites.
TEST_F(CommunityFavoritesScreenTest, OwnFavouritesStartFromTheSavedCopyAndCanBeEdited)
{
    auto *screen = open<FavoritesForZizidoZiduraViewController>(kScreen);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->showUserId(), userId);
    EXPECT_TRUE(screen->isSelf());
    // The user id comes before the choice of the saved copy, and the two calls for a visible
    // screen come last. No edit call is made for the own list.
    EXPECT_EQ(calls, (QStringList{"userId:" + userId, "useDB:1", "scrollTop:1", "appear"}));
    // isVisibleTo asks whether the button would show if the screen did, so the answer does not
    // depend on the window being on display.
    EXPECT_TRUE(screen->btnEdit()->isVisibleTo(screen));
    calls.clear();
    qmxtest::tap(screen->btnEdit());
    EXPECT_TRUE(screen->isEditSelected());
    EXPECT_EQ(screen->btnEdit()->text(), QStringLiteral("完成"));
    // The second change calls the action directly. It toggles, so it ends the editing that the tap
    // began and the list gets edit:1 and then edit:0.
    screen->editAction();
    EXPECT_FALSE(screen->isEditSelected());
    EXPECT_EQ(calls, (QStringList{"edit:1", "edit:0"}));
    qmxtest::screenshot(screen, QStringLiteral("home_community_favourites_empty"));

    // The user's own id handed over is the own favourites too.
    nav()->popViewController(false);
    nav()->finishTransition();
    calls.clear();
    // The id has to be in place before the screen is opened, as that is when it is taken.
    zizidozidura::put(zizidozidura::PlazaUserId, userId);
    screen = open<FavoritesForZizidoZiduraViewController>(kScreen);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isSelf());
    // Only the first two calls matter here: whose list it is, and that it starts from the saved
    // copy.
    EXPECT_EQ(calls.mid(0, 2), (QStringList{"userId:" + userId, "useDB:1"}));
}

// Another user's id makes the list read-only and skips the saved copy.
TEST_F(CommunityFavoritesScreenTest, AnotherUsersFavouritesComeFromTheServerWithoutEditing)
{
    zizidozidura::put(zizidozidura::PlazaUserId, QStringLiteral("10007"));
    auto *screen = open<FavoritesForZizidoZiduraViewController>(kScreen);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(zizidozidura::value(zizidozidura::PlazaUserId).isValid()) << "the id is taken once";
    EXPECT_EQ(screen->showUserId(), QStringLiteral("10007"));
    EXPECT_FALSE(screen->isSelf());
    // edit:0 comes even before the user id, and useDB:0 makes the list come from the server.
    EXPECT_EQ(calls, (QStringList{"edit:0", "userId:10007", "useDB:0", "scrollTop:1", "appear"}));
    EXPECT_FALSE(screen->btnEdit()->isVisibleTo(screen));
}

// A deletion is checked before anything is sent, and afterwards the row goes only if the server
// confirms it.
TEST_F(CommunityFavoritesScreenTest, DeletesByFavorIdAndDropsTheRowOnlyAfterASuccess)
{
    auto *screen = open<FavoritesForZizidoZiduraViewController>(kScreen);
    ASSERT_TRUE(screen);
    // No post, or a post that is no favourite: nothing is sent.
    for (const QVariant &bad : {QVariant(), QVariant(post(QStringLiteral("0"))), QVariant(post(QString())),
                                QVariant(post(QStringLiteral("abc")))}) {
        // The refused posts are none at all and the ids "0", "" and "abc". The toast is read
        // straight after posting, without a wait, because the screen answers these itself.
        calls.clear();
        postDeletion(bad);
        EXPECT_EQ(toastText(), QStringLiteral("该记录已不存在或数据发生异常"));
        EXPECT_EQ(deletes(), 0);
        EXPECT_TRUE(calls.isEmpty());
    }
    // One reply of the server and what must follow from it. With status 200 the reply is sent as
    // JSON; otherwise its text is sent as the raw body with that status.
    struct Case {
        QVariant reply;
        int status;
        QString toast;
        bool removed;
    };
    // The second reply carries a message of its own, but the toast is the screen's longer text. A
    // reply that is an array counts as a failure like success false, and a 503 gives the network
    // text instead.
    const Case cases[] = {
        {QVariantMap{{"success", true}}, 200, QStringLiteral("删除成功"), true},
        {QVariantMap{{"success", false}, {"message", "该记录已不存在"}}, 200, QStringLiteral("该记录已不存在或数据发生异常"), false},
        {QVariant(QVariantList{1}), 200, QStringLiteral("该记录已不存在或数据发生异常"), false},
        {QVariant(QStringLiteral("down")), 503, QStringLiteral("网络异常,请检查网络"), false},
    };
    for (const Case &c : cases) {
        if (c.status == 200)
            standin().setReply(QStringLiteral("deleteRecords"), c.reply);
        else
            standin().setReply(QStringLiteral("deleteRecords"), c.reply.toString().toUtf8(), c.status);
        calls.clear();
        // Removes the previous toast. The second and third case show the same text, and an old
        // toast would also end the wait below too early.
        delete ui::Toast::current(nav());
        const int before = deletes();
        postDeletion(post(QStringLiteral("705")));
        // All three conditions are needed: the request has arrived, the screen has finished with
        // the reply, and the toast is up. The request count alone is reached before the reply is
        // handled.
        ASSERT_TRUE(qmxtest::waitFor([&] { return deletes() == before + 1 && idle(screen) && !toastText().isEmpty(); }, 5000));
        const StandinRequest sent = standin().lastRequest(QStringLiteral("deleteRecords"));
        EXPECT_EQ(sent.field(QStringLiteral("ftype")), QStringLiteral("2"));
        // The favourite's own id goes out as recordIds, next to type 2 for community posts and the
        // user's id.
        EXPECT_EQ(sent.field(QStringLiteral("recordIds")), QStringLiteral("705"));
        EXPECT_EQ(sent.field(QStringLiteral("userId")), userId);
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(calls, c.removed ? QStringList{"remove:705"} : QStringList{}) << c.toast.toStdString();
        // The screen forgets the post after a success and still holds it after a failure.
        EXPECT_EQ(screen->deleteItem().isValid(), !c.removed);
    }
}

// The screen must not react to deletions meant for a screen above it, nor after it has been left.
TEST_F(CommunityFavoritesScreenTest, ListensForDeletionsOnlyWhileVisible)
{
    standin().setReply(QStringLiteral("deleteRecords"), QVariantMap{{"success", true}});
    auto *screen = open<FavoritesForZizidoZiduraViewController>(kScreen);
    ASSERT_TRUE(screen);
    calls.clear();
    // Another screen on top: a deletion posted now is not this screen's.
    auto *grid = open<MyFavoritesViewController>(QStringLiteral("MyFavoritesViewController"));
    ASSERT_TRUE(grid);
    // Being covered only turns off scrolling to the top; the list is not reloaded or reset.
    EXPECT_EQ(calls, QStringList{"scrollTop:0"});
    // Lets the covering screen finish its own loading first, so that its requests do not mix with
    // the step under test.
    qmxtest::waitFor([&] { return idle(grid); }, 5000);
    postDeletion(post(QStringLiteral("9")));
    // That nothing was sent cannot be waited for, so a request gets 100 ms to arrive before the
    // count is checked.
    qmxtest::wait(100);
    EXPECT_EQ(deletes(), 0);
    nav()->popViewController(false);
    nav()->finishTransition();
    calls.clear();
    postDeletion(post(QStringLiteral("9")));
    ASSERT_TRUE(qmxtest::waitFor([&] { return calls.contains(QStringLiteral("remove:9")); }, 5000));
    // Exactly one request: the deletion posted while the screen was covered was dropped, not kept
    // for its return.
    EXPECT_EQ(deletes(), 1);
    // Leaving for good stops listening too.
    nav()->popViewController(false);
    nav()->finishTransition();
    // Runs the pending deleteLater calls now, so that objects waiting for deletion are gone before
    // the observers are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(zizidozidura::DeleteRowName), 0);
}

// Without a factory there is no list, and the screen has to open and answer a deletion all the
// same.
TEST_F(CommunityFavoritesScreenTest, WithoutTheCommunityTheListIsEmpty)
{
    auto keep = FavoritesPostListFactory::setShared(nullptr);
    auto *screen = open<FavoritesForZizidoZiduraViewController>(kScreen);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(calls.isEmpty());
    postDeletion(post(QStringLiteral("3")));
    // The id "3" would be valid, but only a list can read the id from a post. Without one the
    // screen treats the post as no favourite and sends nothing.
    EXPECT_EQ(toastText(), QStringLiteral("该记录已不存在或数据发生异常"));
    EXPECT_EQ(deletes(), 0);
    FavoritesPostListFactory::setShared(std::move(keep));
}

TEST_F(CommunityFavoritesScreenTest, TheGridOpensIt)
{
    // A user whose only favourites are community posts: the grid's one entry opens the screen.
    standin().setReply(QStringLiteral("getMyFavorites"),
                       QVariantMap{{"success", true},
                                   {"list", QVariantList{QVariantMap{{"id", 2}, {"ftype", "2"}, {"favName", "社区收藏"}}}}});
    auto *grid = open<MyFavoritesViewController>(QStringLiteral("MyFavoritesViewController"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(qmxtest::waitFor([&] { return grid->favoritesArr().size() == 1 && idle(grid); }, 5000));
    // The grid holds a single entry, of type 2, and pressing button 1 opens it.
    grid->fLogoButtonPressed(1);
    nav()->finishTransition();
    auto *screen = qobject_cast<FavoritesForZizidoZiduraViewController *>(nav()->topViewController());
    ASSERT_TRUE(screen);
    // The grid path leads to the user's own favourites, not to another user's.
    EXPECT_TRUE(screen->isSelf());
}

// The community library's list on the stand-in's board, whose favourites are type 2.
class CommunityFavoritesBoardTest : public hometest::ScreenStackFixture {
protected:
    // Joins the favourites server and the board, both on the same accounts. The board is seeded
    // with the voice files, and setCommunity lets a deletion sent to the favourites take effect on
    // the board.
    void installRoutes(StandinServer &server) override
    {
        qmxInitBundleData();
        favorites = installFavoritesStandin(server, accounts);
        files = std::make_shared<VoiceFileStore>();
        files->setDelay(QString(), 0);
        installVoiceFileStore(server, files);
        board = std::make_shared<CommunityStore>(accounts, SimulatedMarket::defaultListing());
        board->seed(files.get());
        installCommunityStore(server, board);
        favorites->setCommunity(board);
    }
    QList<std::pair<QString, std::function<ui::ViewController *()>>> screens() const override
    {
        return {screen<FavoritesForZizidoZiduraViewController>(kScreen)};
    }
    void SetUp() override
    {
        ScreenStackFixture::SetUp();
        // Puts the community library's real list in place of the recorder used by the tests above.
        community::installServices();
    }
    void TearDown() override
    {
        // Both factories are shared by the whole process, so they are cleared to keep the next
        // test from starting with this one's.
        FavoritesPostListFactory::setShared(nullptr);
        StockForumPageFactory::setShared(nullptr);
        ScreenStackFixture::TearDown();
    }
    // Gives null when there is no screen or when its list is not the community library's, so the
    // tests assert the result before using it.
    FavoritesZizidoZiduraView *listOf(FavoritesForZizidoZiduraViewController *screen) const
    {
        return screen ? qobject_cast<FavoritesZizidoZiduraView *>(screen->tvZizidoZidura()->view()) : nullptr;
    }
    // requests is the total since the server started: 1 for the first load, 2 after one refresh.
    // The count alone is not enough, as it is reached while the reply is still on its way; the
    // list must also have stopped loading and the screen be idle.
    bool loaded(FavoritesForZizidoZiduraViewController *screen, int requests) const
    {
        FavoritesZizidoZiduraView *list = listOf(screen);
        return list && qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("getFavorSquare")) >= requests
                                                     && !list->tvPlaza()->bRDLoading && idle(screen); },
                                        10000);
    }

    // Held here as well as by the server routes, so that a test can compare the screen with what
    // the board really stores.
    std::shared_ptr<FavoritesStandin> favorites;
    std::shared_ptr<VoiceFileStore> files;
    std::shared_ptr<CommunityStore> board;
};

// One deletion is followed from the edit button through the request to the board, then back to the
// list and through a reload.
TEST_F(CommunityFavoritesBoardTest, TheOwnFavouritesLoseTheDeletedPostOnTheBoardToo)
{
    auto *screen = open<FavoritesForZizidoZiduraViewController>(kScreen);
    FavoritesZizidoZiduraView *list = listOf(screen);
    ASSERT_TRUE(list);
    ASSERT_TRUE(loaded(screen, 1));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("getFavorSquare")).field(QStringLiteral("userId")), userId);
    ASSERT_EQ(list->recordArray().size(), 20);
    const qsizetype kept = board->favorites(userId).size();
    // A copy, because the record leaves recordArray when the deletion succeeds and its ids are
    // still needed for the checks after that.
    const ZizidoZiduraPlazaRecord second = list->recordArray().at(1);
    // Confirms that list and board have the same order, so the post deleted below is the one the
    // board is asked about.
    ASSERT_EQ(second.favorId, QString::number(board->favorites(userId).at(1).favorId));

    qmxtest::tap(screen->btnEdit());
    EXPECT_TRUE(list->tvPlaza()->tableView()->isEditing());
    // Calls the list's handler for a confirmed deletion directly, in place of a tap on the row's
    // delete key. From here the request and the toast follow as for a user.
    list->commitEditingStyle(list->tvPlaza()->tableView(), ui::TableViewEditingStyle::Delete, ui::IndexPath(1, 1));
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == QStringLiteral("删除成功"); }, 5000));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("deleteRecords")).field(QStringLiteral("recordIds")), second.favorId);
    EXPECT_EQ(board->favorites(userId).size(), kept - 1);
    EXPECT_FALSE(board->favoriteIdOf(userId, second.squareId).has_value());
    // The row goes from the 20 loaded ones without a reload: 20 less one is 19.
    ASSERT_EQ(list->recordArray().size(), 19);
    for (const ZizidoZiduraPlazaRecord &post : list->recordArray())
        EXPECT_NE(post.squareId, second.squareId);
    // The user swiped the next row: its delete key shows.
    list->tvPlaza()->tableView()->showDeleteConfirmationForRow(ui::IndexPath(1, 0), false);
    qmxtest::wait(300);
    qmxtest::screenshot(screen, QStringLiteral("home_community_favourites_own_editing"));

    // The grid lists the type while any is left, and the reload has the post no more.
    list->refreshTableHeaderDidTriggerRefresh(list->tvPlaza()->headerView());
    // The second request shows that the list was fetched again. The post must be missing from the
    // server's answer too, not just from the rows held in memory.
    ASSERT_TRUE(loaded(screen, 2));
    for (const ZizidoZiduraPlazaRecord &post : list->recordArray())
        EXPECT_NE(post.squareId, second.squareId);
    EXPECT_TRUE(platform::UserDefaults::standard().contains(list->saveKey())) << "the own favourites are kept";
}

// Someone else's list is shown without editing and leaves no saved copy behind.
TEST_F(CommunityFavoritesBoardTest, AnotherUsersFavouritesHaveNoEditButton)
{
    // The first demo account's favourites seen by the second one.
    const QString owner = userId;
    // Signing in changes who the current user is, so the first user's id is copied before this
    // call.
    const QString viewer = signIn(AccountStore::NewDemoAccount);
    ASSERT_NE(owner, viewer);
    zizidozidura::put(zizidozidura::PlazaUserId, owner);
    auto *screen = open<FavoritesForZizidoZiduraViewController>(kScreen);
    FavoritesZizidoZiduraView *list = listOf(screen);
    ASSERT_TRUE(list);
    EXPECT_FALSE(screen->isSelf());
    EXPECT_FALSE(screen->btnEdit()->isVisibleTo(screen));
    EXPECT_FALSE(list->isUseDB());
    ASSERT_TRUE(loaded(screen, 1));
    // The request names the owner of the favourites, not the viewer who is signed in.
    EXPECT_EQ(standin().lastRequest(QStringLiteral("getFavorSquare")).field(QStringLiteral("userId")), owner);
    ASSERT_EQ(list->recordArray().size(), 20);
    EXPECT_FALSE(list->tvPlaza()->tableView()->isEditing());
    EXPECT_FALSE(platform::UserDefaults::standard().contains(list->saveKey())) << "another user's list is not kept";
    // For the screenshot only: give the first pictures time to come (the posters' avatars are the
    // addresses their records give, drawn without a request where a record has none).
    qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("getTalkFile")) >= 1; }, 5000);
    qmxtest::wait(600);
    qmxtest::screenshot(screen, QStringLiteral("home_community_favourites_other_user"));
}

} // namespace
