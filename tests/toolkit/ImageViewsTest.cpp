/*
 * Checks the picture view, its file downloads and the head view with its badge, mostly against a
 * picture server inside the test. The fixture points the base addresses at that server, so an
 * address built on apiBase reaches it. Downloads go through one shared downloader, whose running
 * count tells when all is quiet, and their data is cached by address, so a later showing needs no
 * request. A tap on an avatar ends in the page opener, which the fixture replaces with a recorder.
 */
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/QMXImageDownloader.h"

#include "PictureServer.h"
#include "core/QMXCacheManager.h"
#include "core/UserInfo.h"
#include "net/BaseUrls.h"
#include "net/OwnStandin.h"
#include "platform/Animation.h"
#include "support/SignIn.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ImageViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Animations, base addresses, page opener and session are all global state. What is
        // changed here has to be put back in TearDown, or later tests would run with it.
        ui::setAnimationsEnabled(false);
        previousUrls = BaseUrls::current();
        BaseUrls::setCurrent(BaseUrls::singleServer(QStringLiteral("127.0.0.1"), server.serverPort(), 1, 2));
        // Read only after setCurrent, because the address contains this run's server port.
        apiBase = BaseUrls::current().url(BaseUrls::ApiBaseUrl);
        // The opener holds a pointer to this fixture, so TearDown must replace it before the
        // fixture is gone.
        QMXImageAndDownFile::setPageOpener([this](const QMXImageAndDownFile::PageRequest &r) { opened << r; });
        // Signs in as 555, which makes that id the user's own avatar in the tap tests.
        qmxtest::signIn(me);
    }
    void TearDown() override
    {
        QMXImageAndDownFile::setPageOpener({});
        ownstandin::setHttpPort(0);
        Session::current().signOut();
        BaseUrls::setCurrent(previousUrls);
        ui::setAnimationsEnabled(true);
    }
    // The path of `url` on the picture server.
    QString pathOf(const QString &url) const { return QUrl(url).path(); }
    void serve(const QString &url, PictureServer::Route r) { server.route(pathOf(url), r); }
    // Returns false if a download is still running after 5 seconds, so callers have to assert it.
    static bool settle() { return qmxtest::waitFor([] { return QMXImageDownloader::runningCount() == 0; }, 5000); }

    PictureServer server;
    BaseUrls previousUrls;
    QString apiBase;
    QString me = QStringLiteral("555");
    QList<QMXImageAndDownFile::PageRequest> opened;
};

TEST_F(ImageViews, UserIdComesFromTheAvatarUrlOnly)
{
    // An id is read only from addresses under images/user/ on the API base. It is the part after
    // the underscore, or the whole name when there is none: 20140101_10086 gives 10086 and
    // 10010.png gives 10010. A name with default on either side of the underscore gives no id.
    struct Case {
        QString rest; // after the API base; empty prefix means another host
        bool onApiBase;
        QString id;
    } cases[] = {
        {"images/user/20140101_10086.jpg", true, "10086"},
        {"images/user/default_10086.jpg", true, ""},
        {"images/user/20140101_default.jpg", true, ""},
        {"images/user/10010.png", true, "10010"},
        {"images/user/smallsecretary_7.png", true, "7"},
        {"images/pic/20140101_10086.jpg", true, ""},
        {"images/user/20140101_10086.jpg", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rest.toStdString() + (c.onApiBase ? " on api base" : " elsewhere"));
        const QString url = (c.onApiBase ? apiBase : QStringLiteral("http://127.0.0.2:9/x/")) + c.rest;
        QMXCacheManager::storeDataForURL(PictureServer::png(Qt::green), url); // no download needed
        QMXImageAndDownFile view(QRect(0, 0, 40, 40));
        view.showHeadImageViewWithURL(url);
        EXPECT_EQ(view.userId(), c.id);
        EXPECT_EQ(view.tapEnabled(), !c.id.isEmpty());
        // Without an id the view lets mouse events through, so a tap reaches the widget behind it.
        EXPECT_EQ(view.testAttribute(Qt::WA_TransparentForMouseEvents), c.id.isEmpty());
    }
    // Each picture was put in the cache before it was shown, so no case may have started a
    // download.
    EXPECT_EQ(QMXImageDownloader::runningCount(), 0);
}

TEST_F(ImageViews, CornerRadiusFollowsTheArea)
{
    // The radius steps up just above sides of 20, 30, 40 and 50: 20 gives 0, 21 gives 1, 31 gives
    // 2, 41 gives 3 and 51 gives 4. The pairs on each side of a limit catch a comparison that is
    // off by one.
    struct Case {
        int side;
        bool flag;
        int radius;
    } cases[] = {{50, true, 3}, {51, true, 4}, {41, true, 3}, {40, true, 2}, {31, true, 2},
                 {30, true, 1}, {21, true, 1}, {20, true, 0}, {50, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.side);
        QMXImageAndDownFile view(QRect(0, 0, c.side, c.side));
        view.showImageViewWithURL(QString(), false, c.flag);
        EXPECT_EQ(view.isCornerRadius(), c.flag);
        // Without the flag the radius itself is not checked; both sides are then 0.
        EXPECT_EQ(c.flag ? view.cornerRadius() : 0, c.radius);
    }
}

TEST_F(ImageViews, ALateReplyForAnOlderUrlNeverReplacesTheNewerPicture)
{
    // The three orders of arrival: the older reply last, the newer reply last, and both without
    // delay.
    struct Case {
        int firstDelay, secondDelay;
    } cases[] = {{400, 0}, {0, 400}, {0, 0}};
    // Gives each case its own addresses; otherwise the cache filled by an earlier case would
    // answer and no reply could be late.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        const QString first = apiBase + QStringLiteral("images/pic/first%1.png").arg(n);
        const QString second = apiBase + QStringLiteral("images/pic/second%1.png").arg(n);
        ++n;
        serve(first, {200, PictureServer::png(Qt::red), c.firstDelay});
        serve(second, {200, PictureServer::png(Qt::blue), c.secondDelay});
        QMXImageAndDownFile view(QRect(0, 0, 40, 40));
        QStringList finished;
        QObject context;
        QMXImageAndDownFileDelegate delegate;
        delegate.downloadFileFinish = [&](const QByteArray &, const QString &u) { finished << u; };
        view.setQmxDelegate(&context, delegate);
        view.showImageViewWithURL(first);
        view.showImageViewWithURL(second);
        // The delegate hears of both downloads, also of the one whose picture is no longer wanted,
        // so the check below runs after the late reply has arrived.
        ASSERT_TRUE(qmxtest::waitFor([&] { return finished.size() == 2; }, 5000));
        EXPECT_EQ(view.urlPath(), second);
        EXPECT_EQ(view.image().pixelColor(1, 1), QColor(Qt::blue));
        EXPECT_EQ(view.qmxRequestCount(), 0);
        // Both replies are kept for the next showing.
        EXPECT_FALSE(QMXCacheManager::dataForURL(first).isNull());
        EXPECT_FALSE(QMXCacheManager::dataForURL(second).isNull());
    }
}

TEST_F(ImageViews, CachedPicturesAndNullUrlsSendNothing)
{
    const QString cached = apiBase + QStringLiteral("images/pic/cached.png");
    QMXCacheManager::storeDataForURL(PictureServer::png(Qt::yellow), cached);
    QMXImageAndDownFile view(QRect(0, 0, 40, 40));
    view.showImageViewWithURL(cached);
    // Read without running the event loop: a cached picture is set within the call itself.
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::yellow));
    // The text null counts as having no address. With an empty placeholder name the view falls
    // back to the loading picture.
    view.showImageViewWithURL(QStringLiteral("null"), QString());
    EXPECT_EQ(view.imageName(), QMXImageAndDownFile::LoadingImage);
    view.showImageViewWithURL(QStringLiteral("null"), QStringLiteral("Placeholder"));
    EXPECT_EQ(view.imageName(), QStringLiteral("Placeholder"));
    EXPECT_EQ(view.qmxRequestCount(), 0);
    EXPECT_EQ(QMXImageDownloader::runningCount(), 0);
    EXPECT_EQ(server.hits(pathOf(cached)), 0);
}

TEST_F(ImageViews, FailedDownloadsShowTheirFallback)
{
    QMXImageAndDownFile avatar(QRect(0, 0, 40, 40));
    avatar.showImageViewWithURL(apiBase + QStringLiteral("images/user/20140101_1.jpg"));
    QMXImageAndDownFile picture(QRect(0, 0, 40, 40));
    // The fallback follows the address, not the method called: this head call on images/pic gets
    // the loading picture, while the plain call on images/user above gets the head placeholder.
    picture.showHeadImageViewWithURL(apiBase + QStringLiteral("images/pic/gone.jpg"));
    QMXImageAndDownFile file(QRect(0, 0, 40, 40));
    file.downloadFile(apiBase + QStringLiteral("files/gone.bin"), QStringLiteral("wait"), QStringLiteral("done"),
                      QStringLiteral("broken"));
    QMXImageAndDownFile told(QRect(0, 0, 40, 40));
    QObject context;
    QStringList failed;
    QMXImageAndDownFileDelegate delegate;
    delegate.downloadFileFail = [&](const QString &u) { failed << u; };
    told.setQmxDelegate(&context, delegate);
    // With a failure handler set, the view only reports the address and does not show the broken
    // picture itself.
    told.downloadFile(apiBase + QStringLiteral("files/gone2.bin"), QString(), QStringLiteral("done"),
                      QStringLiteral("broken"));
    // The waiting picture is set during the call, before any reply can arrive.
    EXPECT_EQ(file.imageName(), QStringLiteral("wait"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(avatar.imageName(), QMXImageAndDownFile::HeadPlaceholderImage);
    EXPECT_EQ(picture.imageName(), QMXImageAndDownFile::LoadingImage);
    EXPECT_EQ(file.imageName(), QStringLiteral("broken"));
    EXPECT_EQ(failed, QStringList{apiBase + QStringLiteral("files/gone2.bin")});
    EXPECT_TRUE(told.imageName().isEmpty());
    EXPECT_EQ(avatar.qmxRequestCount() + picture.qmxRequestCount() + file.qmxRequestCount(), 0);
}

// While the program runs its own stand-in, a picture stored with the address of an earlier run's
// port (where nothing answers now) comes from the stand-in's port of this run and is kept under the
// address asked for. Another host's address, and any address when the program runs no stand-in of
// its own, is asked as it is.
TEST_F(ImageViews, AnEarlierRunsStandinAddressIsFetchedFromTodaysPort)
{
    // Port 0 lets the system choose a free port. Closing the server again leaves a port number
    // where nothing listens.
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
    const quint16 earlier = gone.serverPort();
    gone.close();
    const struct {
        const char *name;
        const char *host;
        bool ownStandin;
        bool fetched;
    } cases[] = {{"the stand-in's address", "127.0.0.1", true, true},
                 {"the stand-in's address by name", "localhost", true, true},
                 {"no stand-in of its own", "127.0.0.1", false, false},
                 {"another host", "127.0.0.2", true, false}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new path for each case, so neither the cache nor the hit count of an earlier case can
        // answer for this one.
        const QString path = QStringLiteral("/qmx/user/face%1.png").arg(n++);
        server.route(path, {200, PictureServer::png(Qt::green), 0});
        ownstandin::setHttpPort(c.ownStandin ? server.serverPort() : 0);
        const QString stored = QStringLiteral("http://%1:%2%3").arg(QLatin1String(c.host)).arg(earlier).arg(path);
        QMXImageAndDownFile view(QRect(0, 0, 40, 40));
        view.showImageViewWithURL(stored);
        ASSERT_TRUE(settle());
        // Only the request goes to the other port. The view and the cache keep the stored address,
        // so the next showing of it finds the data.
        EXPECT_EQ(view.urlPath(), stored);
        EXPECT_EQ(server.hits(path), c.fetched ? 1 : 0);
        // The name is empty once a downloaded picture is shown; after a failure it names the
        // fallback.
        EXPECT_EQ(view.imageName().isEmpty(), c.fetched) << view.imageName().toStdString();
        EXPECT_EQ(QMXCacheManager::dataForURL(stored).isNull(), !c.fetched);
        if (c.fetched) {
            EXPECT_EQ(view.image().pixelColor(1, 1), QColor(Qt::green));
        }
    }
}

TEST_F(ImageViews, FinishedFileDownloadShowsTheFinishedPicture)
{
    const QString url = apiBase + QStringLiteral("files/ok.bin");
    // The body is no picture: a file download keeps the bytes without having to decode them.
    serve(url, {200, QByteArray("payload"), 0});
    QMXImageAndDownFile file(QRect(0, 0, 40, 40));
    file.downloadFile(url, QString(), QStringLiteral("done"), QStringLiteral("broken"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(file.imageName(), QStringLiteral("done"));
    EXPECT_EQ(QMXCacheManager::dataForURL(url), QByteArray("payload"));
    // The second time the cache answers, without the server.
    QObject context;
    QByteArray got;
    QMXImageAndDownFileDelegate delegate;
    delegate.downloadFileFinish = [&](const QByteArray &d, const QString &) { got = d; };
    file.setQmxDelegate(&context, delegate);
    file.downloadFile(url, QString(), QStringLiteral("done"), QStringLiteral("broken"));
    // Checked without waiting, because a cached file reaches the delegate before downloadFile
    // returns.
    EXPECT_EQ(got, QByteArray("payload"));
    EXPECT_EQ(server.hits(pathOf(url)), 1);
}

TEST_F(ImageViews, FreeingTheViewCancelsItsDownload)
{
    const QString url = apiBase + QStringLiteral("images/pic/slow.png");
    // The delay keeps the download running while the view is destroyed.
    serve(url, {200, PictureServer::png(Qt::red), 300});
    auto view = std::make_unique<QMXImageAndDownFile>(QRect(0, 0, 40, 40));
    view->showImageViewWithURL(url);
    EXPECT_EQ(view->qmxRequestCount(), 1);
    EXPECT_EQ(QMXImageDownloader::runningCount(), 1);
    view.reset();
    // The count drops in the destructor itself, not in a later turn of the event loop.
    EXPECT_EQ(QMXImageDownloader::runningCount(), 0);
    qmxtest::wait(400); // the late reply must find nobody
}

TEST_F(ImageViews, TapOpensThePageOfTheLastAvatarOnce)
{
    QWidget window;
    window.resize(320, 568);
    auto *view = new QMXImageAndDownFile(QRect(10, 10, 50, 50), &window);
    window.show();
    // One view shows three avatars in turn. If each showing added another tap handler, a single
    // tap would open several pages; if the first id stuck, the page would be that of 11.
    for (const char *id : {"11", "22", "10086"}) {
        const QString url = apiBase + QStringLiteral("images/user/20140101_%1.jpg").arg(QLatin1String(id));
        QMXCacheManager::storeDataForURL(PictureServer::png(Qt::gray), url);
        view->showHeadImageViewWithURL(url);
    }
    qmxtest::tap(view);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !opened.isEmpty(); }));
    // Leaves time for a second, unwanted opening to arrive before they are counted.
    qmxtest::wait(50);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].page, QStringLiteral("FriendHomeViewController"));
    EXPECT_EQ(opened[0].model, QStringLiteral("FriendHomeDict"));
    ASSERT_EQ(opened[0].values.size(), 1);
    EXPECT_EQ(opened[0].values[0].first, QStringLiteral("FriendHeadUserId"));
    EXPECT_EQ(opened[0].values[0].second.toString(), QStringLiteral("10086"));
    EXPECT_FALSE(opened[0].notOnlyOne);
}

TEST_F(ImageViews, TapTargetsByOwnerAndShowType)
{
    // The own id 555 opens nothing as a plain avatar, but does with show type 2. Show type 4
    // passes a second value, so it has two keys. The id 0 and show type 0 open nothing.
    struct Case {
        QString userId;
        int showType; // -1: plain avatar with the user id
        bool opens;
        QString page;
        QStringList keys;
        bool notOnly;
    } cases[] = {
        {"555", -1, false, {}, {}, false}, // one's own avatar without a custom target
        {"555", 2, true, "ZizidoZiduraUserProfileViewController", {"ZizidoZiduraPlazaUserId"}, true},
        {"77", 4, true, "NewFriendForSomeBodySayViewController",
         {"FriendNewMsgParam", "FriendNewMsgParamForUserId"}, false},
        {"0", -1, false, {}, {}, false},
        {"77", 0, false, {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.userId.toStdString() + " type " + std::to_string(c.showType));
        opened.clear();
        QMXImageAndDownFile view(QRect(0, 0, 50, 50));
        // No address means no download, so only the tap target is under test.
        const QString url = QStringLiteral("null");
        if (c.showType == 4)
            view.showImageViewWithURL(url, c.userId, QStringLiteral("Bob"), 4);
        else if (c.showType >= 0)
            view.showImageViewWithURL(url, c.userId, c.showType);
        else
            view.showImageViewWithURL(url, true, c.userId, false);
        // Calls the end of the touch directly, so the opener has already run, or not, when the
        // count is checked.
        view.headImageOntouchesEnd();
        ASSERT_EQ(opened.size(), c.opens ? 1 : 0);
        if (!c.opens)
            continue;
        EXPECT_EQ(opened[0].page, c.page);
        EXPECT_EQ(opened[0].notOnlyOne, c.notOnly);
        QStringList keys;
        for (const auto &[k, v] : opened[0].values)
            keys << k;
        EXPECT_EQ(keys, c.keys);
        // The user id is the last value in each case that opens a page; with show type 4 it comes
        // second.
        EXPECT_EQ(opened[0].values.last().second.toString(), c.userId);
        EXPECT_EQ(view.cornerRadius(), 3);
    }
}

TEST(ImageCutting, KeepsTheViewsAspectFromTheTopLeft)
{
    // The cut is the largest part of the picture with the view's proportions: a view of 30 by 10
    // on 90 by 90 keeps the full width of 90 and takes 90 * 10 / 30 = 30 rows. A picture smaller
    // than the view is not enlarged, so 30 by 30 stays as it is.
    struct Case {
        QSize view, picture, expected;
    } cases[] = {
        {{100, 50}, {100, 100}, {100, 50}},
        {{50, 100}, {100, 100}, {50, 100}},
        {{40, 40}, {30, 30}, {30, 30}},
        {{30, 10}, {90, 90}, {90, 30}},
    };
    for (const Case &c : cases) {
        QMXImageAndDownFile view(QRect(QPoint(), c.view));
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // One red pixel marks the corner, so a cut taken from the middle would lose it.
        picture.setPixelColor(0, 0, Qt::red);
        const QImage cut = view.extrudeAndInterceptionImage(picture);
        EXPECT_EQ(cut.size(), c.expected);
        EXPECT_EQ(cut.pixelColor(0, 0), QColor(Qt::red));
    }
    QMXImageAndDownFile view(QRect(0, 0, 10, 10));
    EXPECT_TRUE(view.extrudeAndInterceptionImage(QImage()).isNull());
}

TEST(HeadView, BadgeFollowsLevelsZeroAndOneOnly)
{
    // Level 1 shows the badge and level 0 hides it. Level 2 leaves it as it was, which is why that
    // level is tried from both starting states.
    struct Case {
        bool shownBefore;
        qint64 level;
        bool shownAfter;
    } cases[] = {{false, 1, true}, {true, 0, false}, {true, 2, true}, {false, 2, false}, {true, 1, true}};
    for (const Case &c : cases) {
        QMXHeadView head(QRect(0, 0, 60, 40));
        head.setIsHiddenAccordingToUserLevel(c.shownBefore ? 1 : 0);
        UserInfo user = UserInfo::create(QStringLiteral("9"), QStringLiteral("n"), c.level, QStringLiteral("null"));
        head.showImageViewWithUserInfo(&user, false);
        EXPECT_EQ(!head.vipImageView()->isHidden(), c.shownAfter) << c.level;
    }
    QMXHeadView head(QRect(0, 0, 60, 40));
    // For 60 by 40 the picture starts 1 in from the top left and is 3 narrower and 2 lower than
    // the view. The badge takes the top right quarter, 30 by 20 from x 30.
    EXPECT_EQ(head.imageView()->geometry(), QRect(1, 1, 57, 38));
    EXPECT_EQ(head.vipImageView()->geometry(), QRect(30, 0, 30, 20));
    // Shows the badge first, so the null record below has something to hide.
    head.setIsHiddenAccordingToUserLevel(1);
    head.showImageViewWithUserInfo(nullptr, 0); // no record: level 0
    EXPECT_TRUE(head.vipImageView()->isHidden());
    EXPECT_TRUE(head.imageView()->userId().isEmpty());
}

} // namespace
