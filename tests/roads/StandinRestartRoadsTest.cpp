// The demo run started again on the same data folder, its stand-in on another port this time (as
// when the preferred port is busy): the rows the first run stored still show their pictures, and
// what the user kept, sent or removed in the first run is there, as the user left it.
#include "GameRoads.h"

#include "chat/ChatBaseCell.h"
#include "chat/ChatTableView.h"
#include "chat/ChatViewController.h"
#include "chat/FaceAndStockView.h"
#include "core/QMXCacheManager.h"
#include "friends/FriendHomeViewController.h"
#include "friends/FriendListController.h"
#include "friends/FriendRecord.h"
#include "friends/MyFriendCells.h"
#include "friends/MyFriendTableView.h"
#include "home/AppMarketComponents.h"
#include "home/AppMarketController.h"
#include "home/MyFavoritesViewController.h"
#include "home/NPFavoritesViewController.h"
#include "net/OwnStandin.h"
#include "news/HotspotArticleVC.h"
#include "paper/ArticleController.h"
#include "paper/NewspaperRecords.h"
#include "paper/ArticleListInNewspaper.h"
#include "paper/ArticleReproduceView.h"
#include "paper/ArticleView.h"
#include "paper/SubscribedNewPaperList.h"
#include "platform/PhotoPicker.h"
#include "platform/ProgressHud.h"
#include "platform/View.h"
#include "support/Pixels.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QDir>
#include <QLabel>
#include <QUrl>

#include <functional>

namespace {

using namespace roads;

class StandinRestartRoadsTest : public GameRoadFixture {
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
        // Read before stop(), for the comparison with the new port further down.
        const quint16 before = standin().httpPort();
        // The delegate goes first, so that the running program is gone before the shared cache,
        // network manager and database are reset.
        m_delegate.reset();
        QMXCache::shareQMXCache().setCache({});
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        standin().stop();
        // Memory and folder must both be emptied: a picture left in either could show without
        // being fetched, and the test would pass on it. removeRecursively() also returns true when
        // the folder does not exist.
        QMXCacheManager::clearMemoryCache();
        ASSERT_TRUE(QDir(QMXCacheManager::cacheFolder()).removeRecursively());

        m_again = std::make_unique<StandinServer>();
        // The hold is set before the ports open and lifted once installProgramStandin() has filled
        // the server, so the server is not released without its content.
        m_again->setHeld(true);
        ProgramStandinOptions options;
        // The data folder is what carries the first run's state over; on a fresh folder nothing
        // the user did could be found again.
        options.dataFolder = platform::appDataPath() + QStringLiteral("/standin");
        // The push server is not restarted. The same m_push serves both runs and keeps its port,
        // which is why its address is set separately below.
        options.push = m_push;
        ASSERT_TRUE(m_again->start()) << m_again->errorString().toStdString();
        // The tests rest on this difference: on the same port, addresses stored by the first run
        // would work again unchanged and the avatar test would prove nothing.
        ASSERT_NE(m_again->httpPort(), before);
        BaseUrls urls = BaseUrls::singleServer(QStringLiteral("127.0.0.1"), m_again->httpPort(), m_again->quotePort(),
                                               m_again->gamePort());
        urls.setPushSocket(QStringLiteral("127.0.0.1"), m_push->port());
        // The new addresses must be current before the network is set up and the delegate
        // launches, since the launch may already send requests.
        BaseUrls::setCurrent(urls);
        ownstandin::setHttpPort(m_again->httpPort());
        m_filled = installProgramStandin(*m_again, options);
        m_again->setHeld(false);
        networksetup::install();
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        // This waits for a root screen with a loaded view and no more. Callers still have to wait
        // for the home screen themselves. The ASSERTs in here leave just this method, so callers
        // also check HasFatalFailure().
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1 && root()->isViewLoaded(); }, kScreenMs));
    }

    // Returns null if the screen does not come up. gtest's ASSERT macros need a void function, so
    // the helpers here that return a pointer use EXPECT and hand back null, which the caller must
    // test. A request that never finishes is recorded as a failure, but the list is still
    // returned.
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
                // Table section 0 is the header, so friend section s is table section s + 1: the
                // third friend of the first group, s = 0 and r = 2, is at {1, 2}.
                const ui::IndexPath path{s + 1, r};
                view->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
                ui::TableViewCell *cell = nullptr;
                // The cell may not exist right after the scroll, so the condition asks again on
                // each poll and leaves the cell it found in `cell`. A failure ends the walk early,
                // with the remaining rows not looked at.
                ASSERT_TRUE(qmxtest::waitFor(
                    [&] { return (cell = view->cellForRowAtIndexPath(path)) != nullptr && cell->isVisible(); }));
                auto *head = qobject_cast<QMXHeadView *>(ui::viewWithTag(cell->contentView(), MyFriendCell::AvatarTag));
                ASSERT_TRUE(head && head->imageView());
                look(head->imageView());
            }
        }
    }

    // After the restart: the home screen again, the announcement read and the coach marks away.
    HomeViewController *homeAgain()
    {
        // Used after restartOnAnotherPort(), which does not wait for this screen. Null means that
        // the screen or the announcement failed, with the failure already recorded.
        HomeViewController *home = waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
        EXPECT_NE(home, nullptr) << "on " << topName().toStdString();
        if (!home)
            return nullptr;
        // The week's announcement comes up at every start until "不再提示".
        readAnnouncement();
        // readAnnouncement() can fail fatally without leaving this method, so the flag is checked
        // before the home screen is touched again and once more for the result.
        if (!HasFatalFailure())
            tapAwayCoachMarks(home);
        return HasFatalFailure() ? nullptr : home;
    }

    // How many pixels of `w` as it shows are dark: the ink of its text.
    static int inkOf(QWidget *w)
    {
        // Lightness runs from 0 to 255 and is the mean of the largest and smallest channel. Black
        // text counts; the red (210, 30, 40) has (210 + 30) / 2 = 120 and does not. The count says
        // something about text only on a light background, as a dark one would count as ink too.
        const QImage shot = w->grab().toImage();
        return qmxtest::countPixels(shot, shot.rect(), [](const QColor &c) { return c.lightness() < 110; });
    }

    // Home → 我的 → 我的收藏 → the kind of favourites named `kind` ("报纸收藏", "头条收藏"), its first
    // page listed.
    NPFavoritesViewController *openFavourites(HomeViewController *home, const QString &kind)
    {
        // "我的" opens its entries in the menu, and they stay open for the next time.
        QWidget *shown = qmxtest::findByText(home->mainLeftMenuView(), QStringLiteral("我的收藏"));
        // isVisibleTo() tells whether the entry would show if the menu did, so it works while the
        // menu itself is still closed. With the entries already open, opening the menu is enough
        // and "我的" is not tapped a second time.
        if (shown && shown->isVisibleTo(home->mainLeftMenuView())) {
            qmxtest::tap(home->btnMainList());
            qmxtest::waitForAnimations(home, kScreenMs);
        } else {
            openMenuItem(home, QStringLiteral("我的"));
        }
        QWidget *entry = nullptr;
        EXPECT_TRUE(qmxtest::waitFor(
            [&] { return (entry = qmxtest::findByText(home->mainLeftMenuView(), QStringLiteral("我的收藏"))) != nullptr; },
            kScreenMs));
        if (!entry)
            return nullptr;
        // The entry is tapped after the menu has come to rest, so that the tap lands where the
        // entry finally is.
        qmxtest::waitForAnimations(home, kScreenMs);
        qmxtest::tap(entry);
        auto *kinds = waitForTop<MyFavoritesViewController>(QStringLiteral("MyFavoritesViewController"));
        EXPECT_NE(kinds, nullptr) << "on " << topName().toStdString();
        if (!kinds)
            return nullptr;
        QWidget *name = nullptr;
        EXPECT_TRUE(qmxtest::waitFor([&] { return (name = qmxtest::findByText(kinds, kind)) != nullptr; }, kScreenMs))
            << "no kind " << kind.toStdString();
        if (!name)
            return nullptr;
        // The label and its button share a number at the end of their object names: "favoriteName"
        // has 12 characters, so "favoriteName1" gives "1" and the button looked for is
        // "favoriteButton1". Renaming either widget breaks this lookup.
        const QString index = name->objectName().mid(QStringLiteral("favoriteName").size());
        qmxtest::tap(qmxtest::findByObjectName(kinds, QStringLiteral("favoriteButton") + index));
        auto *list = waitForTop<NPFavoritesViewController>(QStringLiteral("NPFavoritesViewController"));
        EXPECT_NE(list, nullptr) << "on " << topName().toStdString();
        if (list) {
            // The data can be there before the table has made its cells, so both are waited for.
            // An empty list never meets this condition: the kind asked for must hold at least one
            // favourite.
            EXPECT_TRUE(qmxtest::waitFor([list] { return !list->tableData().isEmpty() && list->tableView()->cellForRowAtIndexPath({0, 0}); },
                                         kScreenMs));
            qmxtest::waitForAnimations(list, kScreenMs);
        }
        return list;
    }

    // A row of the favourites tapped: the newspaper article it names, loaded.
    ArticleController *openFavouriteArticle(NPFavoritesViewController *list, int row)
    {
        // The list is not scrolled here, so the row must already have a cell; for a row without
        // one this fails and returns null.
        ui::TableViewCell *cell = list->tableView()->cellForRowAtIndexPath({0, row});
        EXPECT_NE(cell, nullptr) << "row " << row;
        if (!cell)
            return nullptr;
        qmxtest::tap(cell);
        auto *article = waitForTop<ArticleController>(QStringLiteral("ArticleController"));
        EXPECT_NE(article, nullptr) << "on " << topName().toStdString();
        // The condition means that loading has ended, not that it succeeded. The caller has to
        // check articleInfo() before using it.
        if (article)
            EXPECT_TRUE(qmxtest::waitFor([article] { return article->bReqFinished() && !article->loadingLogo()->isVisible(); }, kScreenMs));
        return article;
    }

    // A friend's conversation as a user opens it: the friend list from the menu, the friend's row,
    // the chat key of the friend's page.
    ChatViewController *openChatWith(HomeViewController *home, const QString &friendId)
    {
        FriendListController *list = openFriendList(home);
        if (!list)
            return nullptr;
        MyFriendTableView *table = list->friendTableView();
        auto *view = static_cast<ui::TableView *>(table);
        ui::TableViewCell *cell = nullptr;
        const auto &sections = table->sections();
        // Both loops stop as soon as a cell is found, so the first row with this user id is the
        // one opened.
        for (int s = 0; s < sections.size() && !cell; ++s)
            for (int r = 0; r < sections.at(s).size() && !cell; ++r)
                if (sections.at(s).at(r).userId == friendId) {
                    const ui::IndexPath path{s + 1, r}; // section 0 holds the list's header
                    view->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
                    qmxtest::waitFor([&] { return (cell = view->cellForRowAtIndexPath(path)) != nullptr && cell->isVisible(); });
                }
        EXPECT_NE(cell, nullptr) << "no row of " << friendId.toStdString();
        if (!cell)
            return nullptr;
        qmxtest::tap(cell);
        auto *page = waitForTop<FriendHomeViewController>(QStringLiteral("FriendHomeViewController"));
        EXPECT_NE(page, nullptr) << "on " << topName().toStdString();
        // A page that has no progress HUD counts as ready, as does one whose HUD is hidden. On a
        // timeout null is returned without a failure recorded here, so the caller must assert on
        // the result.
        if (!page
            || !qmxtest::waitFor(
                [page] {
                    return page->chatButton() && page->chatButton()->isVisible()
                        && (!page->getProgressHUD() || !page->getProgressHUD()->isVisible());
                },
                kScreenMs))
            return nullptr;
        qmxtest::tap(page->chatButton());
        auto *chat = waitForTop<ChatViewController>(QStringLiteral("ChatViewController"));
        EXPECT_NE(chat, nullptr) << "on " << topName().toStdString();
        // The conversation must have a topic id and at least one message. A friend without any
        // messages would run into the timeout and give null.
        if (!chat || !qmxtest::waitFor([chat] { return !chat->chatTopicId().isEmpty() && !chat->chatTableView()->chatDetailList().isEmpty(); },
                                       kScreenMs))
            return nullptr;
        return chat;
    }

    // Home → 我的组件, its rows listed and no request of the screen outstanding.
    AppMarketController *openMyComponents(HomeViewController *home)
    {
        openMenuItem(home, QStringLiteral("我的组件"));
        auto *editor = waitForTop<AppMarketController>(QStringLiteral("AppMarketController"));
        EXPECT_NE(editor, nullptr) << "on " << topName().toStdString();
        if (!editor)
            return nullptr;
        // Three rows are the least accepted. The removal test opens this screen again with one row
        // fewer, so its first run needs at least four.
        EXPECT_TRUE(qmxtest::waitFor(
            [editor] { return editor->bReqFinished() && editor->tableView()->numberOfRowsInSection(0) >= 3; }, kScreenMs));
        qmxtest::waitForAnimations(editor, kScreenMs);
        return editor;
    }

    std::unique_ptr<StandinServer> m_again;
};

// Opening the list in the first run is what stores the friend rows, with picture addresses on the
// first port. The second run must show those pictures although nothing listens for it at those
// addresses any more.
TEST_F(StandinRestartRoadsTest, TheFriendListsAvatarsShowAfterARestartOnAnotherPort)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    FriendListController *list = openFriendList(home);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->friendTableView()->friendList().size(), 6);
    const quint16 firstPort = standin().httpPort();

    restartOnAnotherPort();
    // A failed ASSERT inside restartOnAnotherPort() returns from that method alone; without this
    // check the test would go on with a half-started program.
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
        // The comparison adds 1 for a row whose address still has the first port and 0 otherwise.
        // An address without a port gives -1, which never equals firstPort.
        stored += QUrl(avatar->urlPath()).port() == firstPort;
        // Shown once fetched: a picture of the stand-in's, not the placeholder.
        EXPECT_TRUE(qmxtest::waitFor([avatar] { return avatar->imageName().isEmpty() && !avatar->image().isNull(); },
                                     kScreenMs))
            << "still " << avatar->imageName().toStdString();
    });
    // Guards against a walk over no rows or too few, in which the checks inside the lambda would
    // hardly have run.
    EXPECT_GE(rows, 6);
    // The rows are the first run's, with its addresses.
    EXPECT_GT(stored, 0) << "no row holds an address of the first run";
    // The walk ended at the last row; back to the first friend section for the screenshot.
    static_cast<ui::TableView *>(list->friendTableView())
        ->scrollToRowAtIndexPath(ui::IndexPath{1, 0}, ui::TableView::ScrollPosition::Top, false);
    qmxtest::screenshot(list, QStringLiteral("roads_friend_list_after_restart_on_another_port"));
}

// Keeps one article through the screens, restarts, and then checks three things: the article is
// listed, it and the seeded one open with their text, and a seeded headline opens as well.
TEST_F(StandinRestartRoadsTest, AnArticleKeptIsListedAndOpensAfterARestartAndSoDoTheSeededOnes)
{
    // 股票报纸 → the shelf's first paper → its first article → 收藏.
    HomeViewController *home = homeWithMenuItem(QStringLiteral("股票报纸"));
    ASSERT_NE(home, nullptr);
    auto *shelf = waitForTop<SubscribedNewPaperList>(QStringLiteral("SubscribedNewPaperList"));
    ASSERT_NE(shelf, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(waitPastWelcome(shelf));
    QWidget *paper = nullptr;
    ASSERT_TRUE(qmxtest::waitFor(
        [&] { return !shelf->tableData().isEmpty() && (paper = ui::viewWithTag(shelf, SubscribedNewPaperList::CellTagBase)) != nullptr; },
        kScreenMs));
    qmxtest::tap(paper);
    auto *articles = waitForTop<ArticleListInNewspaper>(QStringLiteral("ArticleListInNewspaper"));
    ASSERT_NE(articles, nullptr) << "on " << topName().toStdString();
    ui::TableViewCell *row = nullptr;
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            return articles->bReqFinished() && !articles->tableData().isEmpty()
                && (row = articles->refreshTableView()->tableView()->cellForRowAtIndexPath({0, 0})) != nullptr;
        },
        kScreenMs));
    qmxtest::tap(row);
    auto *article = waitForTop<ArticleController>(QStringLiteral("ArticleController"));
    ASSERT_NE(article, nullptr) << "on " << topName().toStdString();
    // Whether the article is kept is asked of the server separately. Before that answer,
    // bIsFavor() being false could just mean "not known yet", and the check below would be
    // worthless.
    ASSERT_TRUE(qmxtest::waitFor([article] { return article->articleInfo() && article->bIsFavorFinished(); }, kScreenMs));
    ASSERT_FALSE(article->bIsFavor()) << "kept already";
    // Id and title are copied now, because this controller does not outlive the restart.
    const QString kept = article->paperRelArticleId();
    const QString title = article->articleInfo()->articleTitle;
    qmxtest::tap(article->bottomButton(102));
    // The toast must have appeared before the restart: stopping the server earlier could cut off
    // the request, and the article would be missing for the wrong reason.
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == QStringLiteral("收藏成功"); }, kScreenMs)) << toastText().toStdString();

    restartOnAnotherPort();
    ASSERT_FALSE(HasFatalFailure());
    home = homeAgain();
    ASSERT_NE(home, nullptr);

    // 我的收藏 → 报纸收藏: the article on top, its title shown.
    NPFavoritesViewController *list = openFavourites(home, QStringLiteral("报纸收藏"));
    ASSERT_NE(list, nullptr);
    // Two are needed, the article just kept and a seeded one, because the loop below opens rows 0
    // and 1.
    ASSERT_GE(list->tableData().size(), 2);
    EXPECT_EQ(list->tableData().first().paperRelArticleId, kept);
    EXPECT_EQ(list->tableData().first().title, title);
    EXPECT_GT(inkOf(list->tableView()->cellForRowAtIndexPath({0, 0})), 50) << "the row shows no text";
    qmxtest::screenshot(window(), QStringLiteral("roads_paper_favourites_after_restart"));
    // It opens, and so does the seeded one below it.
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        // A copy, so the title compared below does not depend on what the list does while the
        // article is on top of it.
        const NPFavoritesRecordsItem record = list->tableData().at(r);
        ArticleController *opened = openFavouriteArticle(list, r);
        ASSERT_NE(opened, nullptr);
        ASSERT_NE(opened->articleInfo(), nullptr) << "shows " << opened->loadingLabel()->text().toStdString();
        EXPECT_FALSE(opened->loadingLabel()->isVisible()) << opened->loadingLabel()->text().toStdString();
        EXPECT_EQ(opened->articleInfo()->articleTitle, record.title);
        EXPECT_TRUE(qmxtest::waitFor([opened] { return opened->bIsFavorFinished() && opened->bIsFavor(); }, kScreenMs))
            << "the article does not show itself kept";
        // The article shows in one of two views, and the one visible is measured. The casts give
        // both branches of the conditional the common type QWidget *.
        EXPECT_GT(inkOf(opened->articleView()->isVisible() ? static_cast<QWidget *>(opened->articleView())
                                                            : static_cast<QWidget *>(opened->articleReproduceView())),
                  200)
            << "no article text shown";
        // Back to the list after each article, since the next pass taps a row of that same list.
        opened->leftButtonClicked();
        ASSERT_NE(waitForTop<NPFavoritesViewController>(QStringLiteral("NPFavoritesViewController")), nullptr);
    }
    // All the way back to the home screen, because openFavourites() starts from its menu. "我的" was
    // opened there by the first call, so the second takes the branch that just opens the menu.
    list->backButtonPressed();
    ASSERT_NE(waitForTop<MyFavoritesViewController>(QStringLiteral("MyFavoritesViewController")), nullptr);
    nav()->popViewController(false);
    nav()->finishTransition();
    home = waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
    ASSERT_NE(home, nullptr);

    // 头条收藏: the seeded headline opens its article.
    list = openFavourites(home, QStringLiteral("头条收藏"));
    ASSERT_NE(list, nullptr);
    const QString headline = list->tableData().first().title;
    qmxtest::tap(list->tableView()->cellForRowAtIndexPath({0, 0}));
    auto *news = waitForTop<HotspotArticleVC>(QStringLiteral("HotspotArticleVC"));
    ASSERT_NE(news, nullptr) << "on " << topName().toStdString();
    // Waits for loading to end either way, so that a failed load is reported by the next check as
    // a wrong state and not as a timeout.
    ASSERT_TRUE(qmxtest::waitFor([news] { return news->loadState() != HotspotArticleVC::Loading && news->bReqFinished(); }, kScreenMs));
    EXPECT_EQ(news->loadState(), HotspotArticleVC::Loaded);
    ASSERT_TRUE(news->article().has_value());
    EXPECT_EQ(news->article()->title, headline);
    qmxtest::waitForAnimations(window(), kScreenMs);
    EXPECT_GT(inkOf(news->titleTextView()), 50) << "no title shown";
}

// Sends a plain red picture from a faked album, finds the same message after the restart by its
// content, and judges by colour whether the real picture is shown.
TEST_F(StandinRestartRoadsTest, APictureSentInAChatShowsAfterARestart)
{
    auto picker = std::make_unique<platform::TestPhotoPicker>();
    // The raw pointer is taken before the move, since the picker belongs to Services afterwards
    // and the result still has to be queued on it.
    platform::TestPhotoPicker *photos = picker.get();
    platform::Services::setPhotoPicker(std::move(picker));
    const QColor red(210, 30, 40);
    QImage picture(240, 160, QImage::Format_RGB32);
    picture.fill(red);
    platform::PickResult picked;
    picked.status = platform::PickResult::Status::Picked;
    picked.image = picture;
    // Queued before the album is opened, so that the picker has its answer ready when the program
    // asks.
    photos->queueResult(picked);

    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    const QString friendId = QStringLiteral("10003"); // 江南价投, a friend of the demo account
    ChatViewController *chat = openChatWith(home, friendId);
    ASSERT_NE(chat, nullptr);
    // "+" → 图片 → 相册: the picture the album gives.
    qmxtest::tap(chat->expandBtn());
    ASSERT_TRUE(qmxtest::waitFor([chat] { return chat->faceView() && chat->faceView()->isVisible(); }, kScreenMs));
    qmxtest::waitForAnimations(chat, kScreenMs);
    qmxtest::tap(chat->faceView()->stockBtn());
    QPushButton *album = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] { return (album = chat->faceView()->paneButton(FaceAndStockView::AlbumTag)) && album->isVisible(); },
                                 kScreenMs));
    qmxtest::tap(album);
    // Sent means more than being listed: the last message is a picture, has its record id and is
    // no longer uploading. Restarting before that could lose a message the server never stored.
    const auto sentPicture = [chat] {
        const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
        return !list.isEmpty() && list.last().contentType == ChatDetailItem::Picture && !list.last().recordId.isEmpty()
            && !list.last().isUploading;
    };
    ASSERT_TRUE(qmxtest::waitFor(sentPicture, kScreenMs)) << "the picture was not sent";
    // The content string is the key for finding the message again, so it must come back unchanged
    // in the second run, whatever the port.
    const QString sent = chat->chatTableView()->chatDetailList().last().content;

    restartOnAnotherPort();
    ASSERT_FALSE(HasFatalFailure());
    home = homeAgain();
    ASSERT_NE(home, nullptr);
    chat = openChatWith(home, friendId);
    ASSERT_NE(chat, nullptr);
    ChatTableView *table = chat->chatTableView();
    int row = -1;
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            // Searched from the newest message back, and `row` stops the loop at the first match:
            // with five messages and the picture last, i = 4 matches at once. While the history is
            // still loading, the row stays -1 and the search is repeated.
            const QList<ChatDetailItem> &list = table->chatDetailList();
            for (int i = int(list.size()) - 1; i >= 0 && row < 0; --i)
                if (list.at(i).content == sent)
                    row = i;
            return row >= 0;
        },
        kScreenMs))
        << "the message is gone";
    table->scrollToRowAtIndexPath(ui::IndexPath(0, row), ui::TableView::ScrollPosition::Middle, false);
    ChatBaseCell *cell = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] { return (cell = qobject_cast<ChatBaseCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, row)))) != nullptr; },
                                 kScreenMs));
    QMXImageAndDownFile *shown = cell->stockImageView();
    ASSERT_NE(shown, nullptr);
    // The picture sent, fetched again: its own red, not the grey placeholder.
    EXPECT_TRUE(qmxtest::waitFor([&] {
        // The widget is grabbed as it is drawn, and more than a third of its pixels must be near
        // the red: for 120 by 80, more than 3200 of 9600. The tolerance of 60 allows for colours
        // shifted by scaling or compression.
        const QImage image = shown->grab().toImage();
        return qmxtest::countNear(image, image.rect(), red, 60) > image.width() * image.height() / 3;
    }, kScreenMs)) << "the picture shows as " << shown->imageName().toStdString();
    qmxtest::screenshot(window(), QStringLiteral("roads_chat_picture_after_restart"));
}

// Removes a component through its delete control and the alert, then checks after the restart that
// the row count, the list's ids and the visible text all agree that it is gone.
TEST_F(StandinRestartRoadsTest, AComponentRemovedStaysRemovedAfterARestart)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    AppMarketController *editor = openMyComponents(home);
    ASSERT_NE(editor, nullptr);
    ui::TableView *table = editor->tableView();
    // Takes the first component that is not a system one; -1 remains if there are none, and the
    // test stops there.
    int row = -1;
    for (int r = 0; r < editor->appList().size() && row < 0; ++r)
        if (!AppMarketController::isSystemComponent(editor->appList().at(r).componentId))
            row = r;
    ASSERT_GE(row, 0) << "no component to remove";
    // Copied by value: the removal changes appList(), and the editor itself is gone after the
    // restart.
    const AppMarketComponents removed = editor->appList().at(row);
    const int rows = table->numberOfRowsInSection(0);
    ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
    ASSERT_NE(cell, nullptr);
    QWidget *control = cell->findChild<QWidget *>(QStringLiteral("deleteControl"));
    ASSERT_TRUE(control && control->isVisible());
    qmxtest::tap(control);
    ui::AlertView *alert = nullptr;
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            // The alert is found by its object name, so another alert that happens to be open is
            // not confirmed by mistake.
            for (ui::AlertView *a : qmxtest::findAll<ui::AlertView>(window()))
                if (a->isVisible() && a->objectName() == QLatin1String("deleteAlert"))
                    alert = a;
            return alert != nullptr;
        },
        kScreenMs));
    qmxtest::tap(qmxtest::findByText(alert, QStringLiteral("删除")));
    // The row going away is not enough; the request must have finished too, so that the server has
    // dealt with the removal before it is stopped.
    ASSERT_TRUE(qmxtest::waitFor([&] { return table->numberOfRowsInSection(0) == rows - 1 && editor->bReqFinished(); }, kScreenMs));

    restartOnAnotherPort();
    ASSERT_FALSE(HasFatalFailure());
    home = homeAgain();
    ASSERT_NE(home, nullptr);
    editor = openMyComponents(home);
    ASSERT_NE(editor, nullptr);
    // Compared with the count from before the removal: if the first run began with 6 rows, 5 are
    // expected here.
    EXPECT_EQ(editor->tableView()->numberOfRowsInSection(0), rows - 1);
    for (const AppMarketComponents &left : editor->appList())
        EXPECT_NE(left.componentId, removed.componentId) << removed.componentName.toStdString() << " came back";
    EXPECT_EQ(qmxtest::findByText(editor, removed.componentName), nullptr) << removed.componentName.toStdString() << " is shown";
}

} // namespace
