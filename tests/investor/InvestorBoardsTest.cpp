#include "InvestorAppSupport.h"

#include "InvestorBoardStandin.h"
#include "VoiceFileStore.h"
#include "core/CommonUtil.h"
#include "core/QMXCacheManager.h"
#include "core/QMXUser.h"
#include "investor/CommentViewController.h"
#include "investor/CreateDiscussViewController.h"
#include "investor/DiscussListViewController.h"
#include "investor/InvestorBoardCells.h"
#include "investor/JoinDiscussViewController.h"
#include "platform/ActionSheet.h"
#include "platform/NotificationCenter.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/UrlOpener.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"
#include "voice/QMXVoicePlayView.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>

namespace {

using qmxtest::InvestorAppFixture;
using qmxtest::screenshot;
using qmxtest::tap;
using qmxtest::wait;
using qmxtest::waitFor;

// The owner of the fund board used wherever a case needs a board that is not the player's own; the
// right to delete depends on that.
const QString kFriend = QStringLiteral("10003");

// A comment as the server sends it.
QVariantMap commentRow(int id, const QString &time, const QString &userId = QStringLiteral("10004"),
                       const QString &content = QStringLiteral("评论"))
{
    // The id is written under both commentId and discussId, so the same row serves the comment
    // lists and the discussion list, which each read their own field.
    return {{"commentId", QString::number(id)}, {"createTime", time}, {"userId", userId},
            {"name", QStringLiteral("用户%1").arg(userId)}, {"content", content}, {"discussId", QString::number(id)}};
}

// A successful page under the list's own key, cList for comments and dList for discussions. With
// no rows it is the empty page that tells a list it has reached the end.
QVariantMap listReply(const QString &key, const QVariantList &rows)
{
    return {{"success", true}, {key, rows}};
}

class InvestorBoardsTest : public InvestorAppFixture {
protected:
    void SetUp() override
    {
        InvestorAppFixture::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function, so the failure has
        // to be looked for here before its objects are used.
        ASSERT_FALSE(HasFatalFailure());
        files = std::make_shared<VoiceFileStore>();
        files->setDelay(QString(), 0);
        installVoiceFileStore(standin(), files);
        // The board routes use the voice store as well, so the store has to exist before they are
        // installed.
        boards = installInvestorBoardRoutes(standin(), accounts, market, files);
        // The callback captures its own copy of game and not the fixture, so it does not reach
        // back into the test object when a route calls it.
        boards->setPlayerCheck([game = game](const QString &id) { return game->isPlayer(id); });
        if (const auto me = Session::current().user()) {
            // Posts are sent with name and headUrl fields, and the field order checks below expect
            // to find both, so the signed-in user is given a name and a picture.
            me->name = accounts->account(userId)->name;
            me->headurl = QStringLiteral("head.png");
        }
        // The services own this object from the next line on. The plain pointer is kept only to
        // read what was opened; it must not be deleted here and is of no use after the base
        // TearDown() resets the services.
        opener = new platform::TestUrlOpener;
        platform::Services::setUrlOpener(std::unique_ptr<platform::UrlOpener>(opener));
        // The clipboard belongs to the whole process, so text left by something else could
        // otherwise pass for a successful copy.
        QGuiApplication::clipboard()->clear();
        window()->resize(320, 568);
        window()->show();
        // Opening the program has already sent requests. With the log empty, tests may count from
        // 0, as those do that pass 0 to next() or expect no getVoice at all.
        standin().clearRequestLog();
    }

    void TearDown() override
    {
        // The base fixture takes out only its own list of screen names, which has none of these
        // four; they would stay in the shared registry after the test.
        for (const char *name : {"CommentViewController", "JoinDiscussViewController", "DiscussListViewController",
                                 "CreateDiscussViewController"})
            ui::ScreenRegistry::instance().remove(QString::fromLatin1(name));
        boards.reset();
        files.reset();
        InvestorAppFixture::TearDown();
    }

    // Opens the board of one fund and waits until its first page has arrived. With expectedRows 0
    // the wait can end before the first request has even started, so such a caller has to wait for
    // the request itself. Failures here do not stop the test, so callers assert on the pointer.
    CommentViewController *openFundBoard(const QString &fid, int expectedRows = 1)
    {
        // The board takes its fund from this entry when it opens, so it must be set before
        // openScreen().
        investorgame::put(investorgame::FUserId, fid);
        auto *board = openScreen<CommentViewController>(QStringLiteral("CommentViewController"));
        EXPECT_TRUE(board);
        if (board) {
            EXPECT_TRUE(waitFor([&] { return board->comments().size() >= expectedRows && !board->isProgressLoging(); }, 10000));
        }
        return board;
    }

    // A voice the recorder made, in the documents folder where the upload takes it from.
    QString recordVoice(const QString &name)
    {
        // Answers the bare file name, since the board looks in the same folder by itself. The file
        // is closed, and so fully written, when it goes out of scope on return.
        QFile f(CommonUtil::programPath() + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(VoiceFileStore::makeMp3(2));
        return name;
    }

    // Waits for one more request of `op` and answers it.
    StandinRequest next(const QString &op, int before)
    {
        // The count must come from before the action, or a quick request would already be included
        // and the wait would run out. If several have arrived, the newest is answered. A time-out
        // is only recorded, so the request answered then may be an older one.
        EXPECT_TRUE(waitFor([&] { return standin().requestCount(op) > before; }, 10000)) << op.toStdString();
        return standin().lastRequest(op);
    }

    // The names of a request's fields among `names`, in the order sent.
    static QStringList order(const StandinRequest &r, const QStringList &names)
    {
        // Query fields are walked before form fields and each name is noted once, at its first
        // place. A name that was not sent is missing from the result, so a comparison with the
        // full list checks presence as well as order.
        QStringList seen;
        for (const auto &list : {r.queryFields, r.formFields})
            for (const auto &f : list)
                if (names.contains(f.first) && !seen.contains(f.first))
                    seen << f.first;
        return seen;
    }

    ui::ActionSheet *openMenu(InvestorBoardScreen *board, int row)
    {
        // commentSection() is asked because it differs between screens: the fund board has its
        // comments in section 0, while a thread shows its post there and the comments in section
        // 1. The menu may be null, which callers check.
        board->didSelectRowAtIndexPath(board->tableView(), {board->commentSection(), row});
        return board->commentMenu();
    }

    std::shared_ptr<VoiceFileStore> files;
    std::shared_ptr<InvestorBoardStandin> boards;
    platform::TestUrlOpener *opener = nullptr;
};

// ---- the stand-in's boards ----

TEST_F(InvestorBoardsTest, StandinPagesByCursorAndAnswersNewRowsOnAdd)
{
    using Owner = qmxtest::RecordingOwner<>;
    // Asks for one page of rows older than the given id and time, and answers its cList. Both
    // parts of the cursor come from the same row.
    const auto page = [&](const QString &id, const QString &time) {
        return ask([&](ComponentsNetWorkManage *net, Owner *o) {
                   net->getCommentList(o, id, kFriend, time, &Owner::onDone, &Owner::onFail);
               })
            .toMap()
            .value("cList")
            .toList();
    };
    // An id of 0 with the start time asks for the newest page.
    const QVariantList first = page("0", InvestorBoardScreen::StartTime);
    ASSERT_EQ(first.size(), InvestorBoardStandin::kPageSize);
    // Times are digit strings of equal length, such as 20260310120000, so comparing them as text
    // also puts them in order of time: newest first.
    for (int i = 1; i < first.size(); ++i)
        EXPECT_GT(first[i - 1].toMap()["createTime"].toString(), first[i].toMap()["createTime"].toString());
    const QVariantMap last = first.last().toMap();
    const QVariantList second = page(last["commentId"].toString(), last["createTime"].toString());
    ASSERT_FALSE(second.isEmpty());
    // The second page must begin strictly below the row used as cursor; if that row came again,
    // lists that append pages would show it twice.
    EXPECT_LT(second.first().toMap()["createTime"].toString(), last["createTime"].toString());
    // Voices carry the tag, the address and the seconds; their content ends with the placeholder.
    bool sawVoice = false;
    for (const QVariant &v : first + second) {
        const QVariantMap c = v.toMap();
        if (c.contains("fUrl")) {
            sawVoice = true;
            EXPECT_TRUE(c["fUrl"].toString().startsWith("[qmx_voice]=http://127.0.0.1:")) << c["fUrl"].toString().toStdString();
            EXPECT_TRUE(c["content"].toString().endsWith("[语音]"));
        }
    }
    // Without this the loop above would also pass on pages that hold no voice at all.
    EXPECT_TRUE(sawVoice);

    const QVariantMap newest = first.first().toMap();
    const QVariant added = ask([&](ComponentsNetWorkManage *net, Owner *o) {
        // The newest row goes along as cursor, so the reply brings what is newer than that row:
        // here only the comment just added.
        net->addComment(o, "0", "", "", newest["commentId"], userId, kFriend, "新评论", "", "", newest["createTime"], "",
                        &Owner::onDone, &Owner::onFail);
    });
    const QVariantList rows = added.toMap().value("cList").toList();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toMap()["content"], "新评论");
    EXPECT_EQ(rows[0].toMap()["userId"], userId);
    // Asks for newer rows with the same cursor as the add. Getting the same comment id shows that
    // it was stored and not merely echoed in the reply.
    const QVariantList newer = ask([&](ComponentsNetWorkManage *net, Owner *o) {
                                   net->getCommentLastList(o, newest["commentId"], kFriend, newest["createTime"],
                                                           &Owner::onDone, &Owner::onFail);
                               })
                                   .toMap()
                                   .value("cList")
                                   .toList();
    ASSERT_EQ(newer.size(), 1);
    EXPECT_EQ(newer[0].toMap()["commentId"], rows[0].toMap()["commentId"]);
}

TEST_F(InvestorBoardsTest, StandinDeletesOnlyForTheAuthorOrTheFundsOwner)
{
    using Owner = qmxtest::RecordingOwner<>;
    // Deletes as the signed-in player and answers the server's success flag, which is what the
    // rule about authors and owners decides.
    const auto del = [&](const QString &id) {
        return ask([&](ComponentsNetWorkManage *net, Owner *o) {
                   net->deleteCommentCommentId(o, id, &Owner::onDone, &Owner::onFail);
               })
            .toMap()
            .value("success")
            .toBool();
    };
    const auto rowsOf = [&](const QString &fid) {
        return ask([&](ComponentsNetWorkManage *net, Owner *o) {
                   net->getCommentList(o, "0", fid, InvestorBoardScreen::StartTime, &Owner::onDone, &Owner::onFail);
               })
            .toMap()
            .value("cList")
            .toList();
    };
    // On a friend's board: another's comment stays, one's own goes.
    QString others, own;
    // Takes the first comment written by someone else, for the deletion that has to be refused.
    for (const QVariant &v : rowsOf(kFriend)) {
        const QVariantMap c = v.toMap();
        if (c["userId"] != userId && others.isEmpty())
            others = c["commentId"].toString();
    }
    ASSERT_FALSE(others.isEmpty());
    EXPECT_FALSE(del(others));
    const QVariant added = ask([&](ComponentsNetWorkManage *net, Owner *o) {
        net->addComment(o, "0", "", "", "0", userId, kFriend, "我的", "", "", "0", "", &Owner::onDone, &Owner::onFail);
    });
    // With the cursor at 0 the reply may hold older rows too; the comment just added is taken from
    // its end.
    own = added.toMap().value("cList").toList().last().toMap()["commentId"].toString();
    EXPECT_TRUE(del(own));
    EXPECT_FALSE(del(own)) << "gone already";
    // On one's own board anybody's comment may go.
    const QVariantList mine = rowsOf(userId);
    QString friendsOnMine;
    // Runs through the whole page and keeps the last comment by another user; the check after it
    // makes sure that there was one.
    for (const QVariant &v : mine)
        if (v.toMap()["userId"] != userId)
            friendsOnMine = v.toMap()["commentId"].toString();
    ASSERT_FALSE(friendsOnMine.isEmpty());
    EXPECT_TRUE(del(friendsOnMine));
}

// ---- paging of the three lists ----

// One list as the paging cases drive it.
struct ListDriver {
    const char *name;
    // olderOp fetches rows below the last one and newerOp rows above the first. listKey is the
    // name of the list in their replies.
    QString olderOp, newerOp, listKey, idField;
    // Opens the screen; answers the screen and its row count.
    std::function<QMXBaseViewController *(InvestorBoardsTest *)> open;
    // The callbacks take the common base screen, so each driver casts it to the class its own
    // open() creates.
    std::function<int(QMXBaseViewController *)> rows;
    std::function<QString(QMXBaseViewController *, int)> idAt;
    // Both call the table's refresh handlers directly, as a pull at the foot or the head of the
    // list would, so no gesture has to be played.
    std::function<void(QMXBaseViewController *)> loadMore, pullDown;
};

// Runs each paging test once per list, the parameter being an index into listDrivers(). The using
// lines make two protected helpers public, because the drivers' lambdas are not members and could
// not call openScreen() otherwise.
class InvestorBoardPagingTest : public InvestorBoardsTest, public ::testing::WithParamInterface<int> {
public:
    using InvestorBoardsTest::openFundBoard;
    using InvestorBoardsTest::openScreen;

protected:
    QMXBaseViewController *screen() const { return m_screen; }
    QMXBaseViewController *m_screen = nullptr;
};

// Builds the drivers for the fund board, the thread and the discussion list. Their order matters,
// since the tests pick one by its index.
std::vector<ListDriver> listDrivers()
{
    // This cast is not checked at run time; it holds because both drivers that use it open a
    // screen derived from InvestorBoardScreen.
    const auto board = [](QMXBaseViewController *s) { return static_cast<InvestorBoardScreen *>(s); };
    const auto list = [](QMXBaseViewController *s) { return static_cast<DiscussListViewController *>(s); };
    ListDriver fund{"fund board", "getCommentList", "getCommentLastList", "cList", "commentId",
                    [](InvestorBoardsTest *t) -> QMXBaseViewController * {
                        investorgame::put(investorgame::FUserId, kFriend);
                        // The cast down is valid because the drivers are used only from tests of
                        // InvestorBoardPagingTest.
                        return static_cast<InvestorBoardPagingTest *>(t)->openScreen<CommentViewController>(
                            "CommentViewController");
                    },
                    [board](QMXBaseViewController *s) { return int(board(s)->comments().size()); },
                    [board](QMXBaseViewController *s, int i) { return board(s)->comments().at(i)->commentId; },
                    [board](QMXBaseViewController *s) { board(s)->refreshTableFooterDidTriggerRefresh(nullptr); },
                    [board](QMXBaseViewController *s) { board(s)->refreshTableHeaderDidTriggerRefresh(nullptr); }};
    // A thread pages like the fund board and keeps its row access, cList and commentId; only the
    // name, the two operations and the way to open it are replaced.
    ListDriver thread = fund;
    thread.name = "thread";
    thread.olderOp = "getDiscussCommentList";
    thread.newerOp = "getDiscussCommentLastList";
    thread.open = [](InvestorBoardsTest *t) -> QMXBaseViewController * {
        // The thread reads its post from the game when it opens. Its id 77 has to come back as
        // discussId in the request for its comments.
        auto post = std::make_shared<Comment>();
        post->discussId = "77";
        post->name = "楼主";
        post->faceString = "帖子";
        investorgame::putDiscussEntity(post);
        return static_cast<InvestorBoardPagingTest *>(t)->openScreen<JoinDiscussViewController>("JoinDiscussViewController");
    };
    ListDriver posts{"discussion list", "getDiscussList", "getDiscussLastList", "dList", "discussId",
                     [](InvestorBoardsTest *t) -> QMXBaseViewController * {
                         return static_cast<InvestorBoardPagingTest *>(t)->openScreen<DiscussListViewController>(
                             "DiscussListViewController");
                     },
                     [list](QMXBaseViewController *s) { return int(list(s)->discussArray()->size()); },
                     [list](QMXBaseViewController *s, int i) { return list(s)->discussArray()->at(i)->discussId; },
                     [list](QMXBaseViewController *s) { list(s)->refreshTableFooterDidTriggerRefresh(nullptr); },
                     [list](QMXBaseViewController *s) { list(s)->refreshTableHeaderDidTriggerRefresh(nullptr); }};
    return {fund, thread, posts};
}

TEST_P(InvestorBoardPagingTest, CursorsOfOlderAndNewerPages)
{
    const ListDriver d = listDrivers().at(GetParam());
    SCOPED_TRACE(d.name);
    // The discussion list sends its cursor as discussId, the two comment lists as commentId. In a
    // thread discussId is taken already: it names the post.
    const QString cursorField = d.olderOp == "getDiscussList" ? "discussId" : "commentId";
    const auto lastPageShown = [&](int before) {
        clearToasts();
        d.loadMore(screen());
        EXPECT_TRUE(waitFor([&] { return toasts().contains(QStringLiteral("已是最后一页记录!!")); }));
        wait(150);
        EXPECT_EQ(standin().requestCount(d.olderOp), before) << "nothing sent";
    };
    // An empty board: the first request asks the newest page with the start cursor.
    standin().setReply(d.olderOp, listReply(d.listKey, {}));
    // Opening the screen already sends the first request, so the reply has to be in place before
    // this line.
    m_screen = d.open(this);
    ASSERT_TRUE(m_screen);
    StandinRequest r = next(d.olderOp, 0);
    EXPECT_EQ(r.field(cursorField), "0");
    EXPECT_EQ(r.field("time"), "99999999999999");
    if (d.olderOp == "getDiscussCommentList") {
        EXPECT_EQ(r.field("discussId"), "77");
    }
    ASSERT_TRUE(waitFor([&] { return !m_screen->isProgressLoging(); }));
    EXPECT_EQ(d.rows(m_screen), 0);
    // Nothing more to ask for from an empty list.
    lastPageShown(1);

    // Newer rows of the empty list: the start cursor the other way round; each goes on top in
    // reply order, so the reply's last ends first.
    standin().setReply(d.newerOp, listReply(d.listKey, {commentRow(20, "20260309120000"), commentRow(30, "20260310120000")}));
    d.pullDown(m_screen);
    r = next(d.newerOp, 0);
    EXPECT_EQ(r.field(cursorField), "0");
    EXPECT_EQ(r.field("time"), "99999999999999");
    ASSERT_TRUE(waitFor([&] { return d.rows(m_screen) == 2; }));
    EXPECT_EQ(d.idAt(m_screen, 0), "30");
    EXPECT_EQ(d.idAt(m_screen, 1), "20");

    // One older page after the last row, appended.
    standin().setReply(d.olderOp, listReply(d.listKey, {commentRow(10, "20260308120000")}));
    // The list was empty when the last-page toast came. It now has a last row, 20, so loading more
    // sends a request again with that row as cursor.
    d.loadMore(m_screen);
    r = next(d.olderOp, 1);
    EXPECT_EQ(r.field(cursorField), "20");
    EXPECT_EQ(r.field("time"), "20260309120000");
    ASSERT_TRUE(waitFor([&] { return d.rows(m_screen) == 3; }));
    EXPECT_EQ(d.idAt(m_screen, 2), "10");

    // An empty older page, then a pull: the same cursor is not asked again.
    standin().setReply(d.olderOp, listReply(d.listKey, {}));
    // The page with row 10 is on the list before its loading has ended; the next step waits for
    // the end so that it starts from rest.
    ASSERT_TRUE(waitFor([&] { return !m_screen->isProgressLoging(); }));
    d.loadMore(m_screen);
    r = next(d.olderOp, 2);
    EXPECT_EQ(r.field(cursorField), "10");
    ASSERT_TRUE(waitFor([&] { return !m_screen->isProgressLoging(); }));
    // Row 10 has been asked about and nothing came, so a second pull shows the toast and the count
    // stays at 3.
    lastPageShown(3);

    // Newer rows start at the first row.
    standin().setReply(d.newerOp, listReply(d.listKey, {commentRow(40, "20260310130000"), commentRow(50, "20260310140000")}));
    // The newer cursor is row 30, untouched by the older pages. The reply's 40 and then 50 are
    // each put on top, which turns 30, 20, 10 into 50, 40, 30, 20, 10.
    d.pullDown(m_screen);
    r = next(d.newerOp, 1);
    EXPECT_EQ(r.field(cursorField), "30");
    EXPECT_EQ(r.field("time"), "20260310120000");
    ASSERT_TRUE(waitFor([&] { return d.rows(m_screen) == 5; }));
    EXPECT_EQ(d.idAt(m_screen, 0), "50");
    EXPECT_EQ(d.idAt(m_screen, 1), "40");
    EXPECT_EQ(d.idAt(m_screen, 2), "30");
}

TEST_P(InvestorBoardPagingTest, AFailedLoadMoreIsSentAgainAndTheNewerCursorStartsAtTheTop)
{
    const ListDriver d = listDrivers().at(GetParam());
    SCOPED_TRACE(d.name);
    standin().setReply(d.olderOp, listReply(d.listKey, {commentRow(30, "20260310120000")}));
    QMXBaseViewController *screen = d.open(this);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return d.rows(screen) == 1 && !screen->isProgressLoging(); }, 10000));
    // The status is 200 but the body is not JSON, so this is a failure found when the reply is
    // read and not one of the connection.
    standin().setReply(d.olderOp, QByteArray("<html>"), 200);
    int before = standin().requestCount(d.olderOp);
    clearToasts();
    d.loadMore(screen);
    next(d.olderOp, before);
    ASSERT_TRUE(waitFor([&] { return toasts().contains(QStringLiteral("获取数据失败，网络不给力!")); }, 10000));
    // Sent again with the same cursor.
    before = standin().requestCount(d.olderOp);
    // A failed page must not count as asked. After an empty page the same cursor gives the
    // last-page toast, but after a failure it is sent once more.
    d.loadMore(screen);
    const StandinRequest again = next(d.olderOp, before);
    EXPECT_EQ(again.field("time"), "20260310120000");
    ASSERT_TRUE(waitFor([&] { return !screen->isProgressLoging(); }, 10000));

    // Newer rows start at the newest row; a failure ends the header with the base toast.
    standin().setReply(d.newerOp, QByteArray("<html>"), 200);
    // The failed older pages must leave the newer cursor alone: it is still row 30, the single row
    // on the list, and that row stays when this request fails too.
    before = standin().requestCount(d.newerOp);
    clearToasts();
    d.pullDown(screen);
    const StandinRequest newer = next(d.newerOp, before);
    EXPECT_EQ(newer.field("time"), "20260310120000");
    EXPECT_EQ(newer.field(d.olderOp == "getDiscussList" ? "discussId" : "commentId"), "30");
    EXPECT_TRUE(waitFor([&] { return toasts().contains(QStringLiteral("获取数据失败，网络不给力!")); }, 10000));
    EXPECT_EQ(d.rows(screen), 1);
}

// The numbers are the places in listDrivers(); a list added there is tested only once its index is
// added here.
INSTANTIATE_TEST_SUITE_P(Lists, InvestorBoardPagingTest, ::testing::Values(0, 1, 2));

// ---- sending ----

TEST_F(InvestorBoardsTest, SendingTextsVoicesAndRepliesFromTheFundBoard)
{
    CommentViewController *board = openFundBoard(kFriend);
    ASSERT_TRUE(board);
    SendMsgAndFaceView *bar = board->msgView();
    HPGrowingTextView *text = bar->textView();
    const QString voice = recordVoice(QStringLiteral("rec_board.mp3"));
    // 140 characters is the longest text that may be sent. One more of the same character makes
    // the case of 141, which is refused.
    const QString reply140 = QString(140, QChar(0x80A1));

    struct Case {
        const char *name;
        bool reply;       // "回 复" chosen on another's comment first
        bool cancelReply; // the bar hides before the send
        bool isVoice;
        QString typed;
        QString toast;   // a refusal on the screen: nothing sent
        bool expectReply;
    };
    // expectReply differs from reply in one case only: a reply was chosen but the bar hid before
    // the send, so the text must go out as a plain comment. The last case types three blanks,
    // which are trimmed away and refused as empty.
    const Case cases[] = {
        {"text", false, false, false, QStringLiteral("看好这只基金"), {}, false},
        {"text reply", true, false, false, QStringLiteral("同意"), {}, true},
        {"voice", false, false, true, {}, {}, false},
        {"voice reply", true, false, true, {}, {}, true},
        {"reply cancelled by the bar hiding", true, true, false, QStringLiteral("普通评论"), {}, false},
        {"140 counted", false, false, false, reply140, {}, false},
        {"141 counted", false, false, false, reply140 + QStringLiteral("股"), InvestorBoardScreen::TooLongToast, false},
        {"empty", false, false, false, QStringLiteral("   "), InvestorBoardScreen::EmptyToast, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Looked up anew in each round, because a comment that was sent goes on top and moves the
        // rows down. It must be a text by someone else, whose name and id the reply is checked
        // against.
        int target = -1;
        for (int i = 0; i < board->comments().size() && target < 0; ++i)
            if (board->comments().at(i)->userId != userId && board->comments().at(i)->fileType == 0)
                target = i;
        ASSERT_GE(target, 0);
        // Holds the comment itself and not its row, so its name and user id can still be compared
        // after the new row has shifted the list.
        const std::shared_ptr<Comment> replied = board->comments().at(target);
        if (c.reply) {
            ui::ActionSheet *sheet = openMenu(board, target);
            ASSERT_TRUE(sheet);
            tap(sheet->buttonAtIndex(0));
            ASSERT_EQ(text->placeHolder(), QStringLiteral("回复@%1:").arg(replied->name));
        }
        if (c.cancelReply) {
            clearToasts();
            // Posted by hand in place of the bar, which announces in this way that it has gone
            // down. The board answers by dropping the reply and saying so in a toast.
            platform::NotificationCenter::defaultCenter().post(SendMsgAndFaceHideEndNotification);
            EXPECT_TRUE(toasts().contains(InvestorBoardScreen::ReplyCancelledToast));
            EXPECT_EQ(text->placeHolder(), QString());
        }
        text->setText(c.typed);
        const int before = standin().requestCount("addComment");
        const int rowsBefore = int(board->comments().size());
        // Read before sending, since the new comment becomes the first row and the request must
        // carry the row that was newest until then.
        const QString cursorId = board->comments().isEmpty() ? QStringLiteral("0") : board->comments().first()->commentId;
        clearToasts();
        // The last argument depends on the kind: the seconds of a voice or the counted length of a
        // text. The first is a file name or the text itself.
        if (c.isVoice)
            board->btnSendMsgOnClick(voice, true, 2);
        else
            board->btnSendMsgOnClick(c.typed.trimmed(), false, quint64(text->count()));
        if (!c.toast.isEmpty()) {
            EXPECT_TRUE(toasts().contains(c.toast));
            // Time for a request sent by mistake to arrive; only then does an unchanged count show
            // that the refusal happened on the screen.
            wait(100);
            EXPECT_EQ(standin().requestCount("addComment"), before);
            EXPECT_FALSE(board->isProgressLoging());
            continue;
        }
        const StandinRequest r = next("addComment", before);
        const QString placeholder = QStringLiteral("回复@%1:").arg(replied->name);
        // A plain comment has an empty replyUid. A reply names the user there and also begins its
        // content with the placeholder, so 同意 goes out as 回复@ with the name, a colon and then 同意.
        EXPECT_EQ(r.field("replyUid"), c.expectReply ? replied->userId : QString());
        if (c.isVoice) {
            EXPECT_EQ(r.field("type"), "voice");
            EXPECT_EQ(r.field("second"), "2");
            // A voice has no typed text: its content is the placeholder alone for a reply and
            // empty otherwise, and the recording travels as a file part.
            EXPECT_EQ(r.field("content"), c.expectReply ? placeholder : QString());
            ASSERT_EQ(r.parts.size(), 1);
            EXPECT_EQ(r.parts[0].fileName, voice);
        } else {
            EXPECT_EQ(r.field("content"), c.expectReply ? placeholder + c.typed : c.typed);
            EXPECT_TRUE(r.parts.isEmpty());
        }
        // The cursor of the newest row, the user and the fund.
        EXPECT_EQ(r.field("commentId"), cursorId);
        EXPECT_EQ(r.field("fid"), kFriend);
        EXPECT_EQ(r.field("userId"), userId);
        // The fields must be sent in exactly this order. The brackets around the expected list are
        // needed, as the macro would otherwise split it at its commas.
        EXPECT_EQ(order(r, {"userId", "commentId", "fid", "name", "headUrl", "time", "replyUid"}),
                  (QStringList{"userId", "commentId", "fid", "name", "headUrl", "time", "replyUid"}));
        ASSERT_TRUE(waitFor([&] { return board->comments().size() == rowsBefore + 1; }, 10000));
        EXPECT_TRUE(toasts().contains(InvestorBoardScreen::SentToast));
        const std::shared_ptr<Comment> mine = board->comments().first();
        EXPECT_EQ(mine->userId, userId);
        EXPECT_EQ(mine->fileType, c.isVoice ? 1 : 0);
        // Sent: the bar is cleared and the reply state gone.
        EXPECT_EQ(board->selectedRowOfCell(), -1);
        EXPECT_EQ(text->placeHolder(), QString());
        if (c.isVoice) {
            // The recording is in the file cache under its address: it plays without a download.
            EXPECT_FALSE(QMXCacheManager::dataForURL(mine->fUrl).isEmpty());
        }
    }
}

TEST_F(InvestorBoardsTest, ARecordedVoicePlaysWithoutADownloadWhileOthersDownloadAtOnce)
{
    CommentViewController *board = openFundBoard(kFriend);
    ASSERT_TRUE(board);
    // The seeded voices of the first page download as their rows show.
    bool seededVoice = false;
    for (const auto &c : board->comments())
        seededVoice = seededVoice || c->fileType == 1;
    // Only waits for a download if the first page holds a voice; without one the wait would run to
    // its end and fail.
    if (seededVoice) {
        EXPECT_TRUE(waitFor([&] { return standin().requestCount("getVoice") > 0; }, 10000));
    }
    wait(300);
    const QString voice = recordVoice(QStringLiteral("rec_play.mp3"));
    const int downloads = standin().requestCount("getVoice");
    const int before = standin().requestCount("addComment");
    board->btnSendMsgOnClick(voice, true, 2);
    next("addComment", before);
    ASSERT_TRUE(waitFor([&] { return board->comments().first()->userId == userId; }, 10000));
    const std::shared_ptr<Comment> mine = board->comments().first();
    ASSERT_EQ(mine->fileType, 1);
    // Brings the new row into view, so that the table has a cell for it to look up by its tag.
    board->tableView()->scrollToRowAtIndexPath({0, 0}, ui::TableView::ScrollPosition::Top, false);
    wait(400);
    auto *view = qobject_cast<QMXVoicePlayView *>(
        ui::viewWithTag(board->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}), InvestorCommentCell::kVoiceTag));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    view->playAction();
    wait(300);
    // The count is the same as before the voice was sent, so neither showing the row nor playing
    // it has asked the server for the recording.
    EXPECT_EQ(standin().requestCount("getVoice"), downloads) << "the own voice came from the cache";
    QFile recorded(CommonUtil::programPath() + "/" + voice);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // The cache must hold the very bytes that were recorded, under the address the server gave the
    // comment.
    EXPECT_EQ(QMXCacheManager::dataForURL(mine->fUrl), recorded.readAll());
    screenshot(window(), "investor_fund_board_voice");
}

TEST_F(InvestorBoardsTest, MenuCodesCopyAndDelete)
{
    CommentViewController *board = openFundBoard(kFriend);
    ASSERT_TRUE(board);
    // One comment of one's own.
    board->msgView()->textView()->setText(QStringLiteral("我的评论"));
    int before = standin().requestCount("addComment");
    // The player's own comment goes on top and becomes row 0, the row for the menu that offers a
    // deletion.
    board->btnSendMsgOnClick(QStringLiteral("我的评论"), false, 4);
    next("addComment", before);
    ASSERT_TRUE(waitFor([&] { return board->comments().first()->userId == userId; }, 10000));
    int others = -1;
    for (int i = 0; i < board->comments().size() && others < 0; ++i)
        if (board->comments().at(i)->userId != userId)
            others = i;
    ASSERT_GE(others, 0);

    struct MenuCase {
        int row;
        int tag;
        QStringList buttons;
    };
    // The sheet's tag tells the two menus apart: 1 for one's own comment, 2 for another's. On a
    // friend's board only the first offers 删 除, in line with whom the server lets delete.
    const MenuCase menus[] = {
        {0, 1, {"回 复", "删 除", "复 制", "取 消"}},
        {others, 2, {"回 复", "复 制", "取 消"}},
    };
    for (const MenuCase &m : menus) {
        ui::ActionSheet *sheet = openMenu(board, m.row);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->tag(), m.tag);
        QStringList titles;
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            titles << sheet->buttonTitleAtIndex(i);
        EXPECT_EQ(titles, m.buttons);
        EXPECT_EQ(board->selectedRowOfCell(), m.row);
        // Copy (the last but one button): the content, with a reply placeholder left as it was.
        board->msgView()->textView()->setPlaceHolder(QStringLiteral("回复@某人:"));
        // Copy comes just before cancel in both menus, so counting from the end finds it: index 2
        // of four buttons and index 1 of three.
        tap(sheet->buttonAtIndex(sheet->numberOfButtons() - 2));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), board->comments().at(m.row)->content);
        EXPECT_EQ(board->msgView()->textView()->placeHolder(), QStringLiteral("回复@某人:"));
    }
    // Cancel codes do nothing.
    for (int code : {13, 22, 99})
        board->commentMenuChosen(code);
    // A code is the sheet's tag times ten plus the button's index. So 13 is cancel in one's own
    // menu and 22 is cancel in the other's, while 99 belongs to neither; none of them may bring up
    // the question about deleting.
    EXPECT_FALSE(board->deleteAlert());

    // Delete refused, then done.
    const int rows = int(board->comments().size());
    const QString id = board->comments().first()->commentId;
    // The first deletion is refused by the server, and the row must stay: the board takes a
    // comment out only after a success.
    standin().setReply("deleteComment", QVariantMap{{"success", false}});
    openMenu(board, 0);
    // 11 is button 1 of the menu with tag 1, the deletion. It sends nothing yet but brings up the
    // alert, whose button 1 confirms.
    board->commentMenuChosen(11);
    ASSERT_TRUE(board->deleteAlert());
    EXPECT_EQ(board->deleteAlert()->title(), QStringLiteral("删除评论"));
    EXPECT_EQ(board->deleteAlert()->message(), QStringLiteral("是否删除该条评论?删除后不可恢复!"));
    clearToasts();
    before = standin().requestCount("deleteComment");
    tap(board->deleteAlert()->buttonAtIndex(1));
    EXPECT_EQ(next("deleteComment", before).field("commentId"), id);
    ASSERT_TRUE(waitFor([&] { return toasts().contains(InvestorBoardScreen::DeleteRefusedToast); }, 10000));
    EXPECT_EQ(board->comments().size(), rows);
    standin().clearReply("deleteComment");
    // Text not yet sent when the deletion succeeds. The check at the end expects the bar to be
    // cleared, draft included.
    board->msgView()->textView()->setText(QStringLiteral("还没发"));
    openMenu(board, 0);
    board->commentMenuChosen(11);
    before = standin().requestCount("deleteComment");
    tap(board->deleteAlert()->buttonAtIndex(1));
    next("deleteComment", before);
    ASSERT_TRUE(waitFor([&] { return toasts().contains(InvestorBoardScreen::DeletedToast); }, 10000));
    EXPECT_EQ(board->comments().size(), rows - 1);
    // The first row must now be another comment, which shows that the chosen row went and not just
    // any one.
    EXPECT_NE(board->comments().first()->commentId, id);
    EXPECT_EQ(board->selectedRowOfCell(), -1);
    EXPECT_EQ(board->msgView()->textView()->text(), QString());
}

TEST_F(InvestorBoardsTest, DeletingTheLastCommentThenSendingSendsAPlainComment)
{
    // An empty board (a player without talk yet) with one own comment.
    const QString fid = QStringLiteral("10002");
    // One own comment made up for this test fills the board, so that deleting it leaves the list
    // empty.
    standin().setReply("getCommentList", listReply("cList", {commentRow(5, "20260310100000", userId, "唯一")}));
    CommentViewController *board = openFundBoard(fid);
    ASSERT_TRUE(board);
    standin().clearReply("getCommentList");
    standin().setReply("deleteComment", QVariantMap{{"success", true}});
    openMenu(board, 0);
    // Code 10 is the reply button. The reply now points at the comment that is deleted next, and
    // the send below must not still refer to it.
    board->commentMenuChosen(10); // reply to it first
    board->commentMenuChosen(11);
    int before = standin().requestCount("deleteComment");
    tap(board->deleteAlert()->buttonAtIndex(1));
    next("deleteComment", before);
    ASSERT_TRUE(waitFor([&] { return board->comments().isEmpty(); }, 10000));
    board->msgView()->textView()->setText(QStringLiteral("再说一句"));
    before = standin().requestCount("addComment");
    board->btnSendMsgOnClick(QStringLiteral("再说一句"), false, 4);
    const StandinRequest r = next("addComment", before);
    EXPECT_EQ(r.field("replyUid"), QString());
    EXPECT_EQ(r.field("content"), QStringLiteral("再说一句"));
    // With no row to take a cursor from, a send uses 0 for both id and time. This is not the
    // cursor for reading an empty list, whose time is 99999999999999.
    EXPECT_EQ(r.field("commentId"), "0");
    EXPECT_EQ(r.field("time"), "0");
}

TEST_F(InvestorBoardsTest, SendRefusalsAndFailuresKeepTheInput)
{
    CommentViewController *board = openFundBoard(kFriend);
    ASSERT_TRUE(board);
    HPGrowingTextView *text = board->msgView()->textView();
    struct Case {
        const char *name;
        QVariant reply;
        int status;
        QString toast;
    };
    const Case cases[] = {
        {"refused", QVariantMap{{"success", false}}, 200, InvestorBoardScreen::SendRefusedToast},
        {"not JSON", QVariant(), 200, InvestorBoardScreen::NetworkToast},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An invalid reply marks the case in which the body is not JSON; it is sent as raw bytes
        // with status 200.
        if (c.reply.isValid())
            standin().setReply("addComment", c.reply, c.status);
        else
            standin().setReply("addComment", QByteArray("<html>"), c.status);
        text->setText(QStringLiteral("留着"));
        const int rows = int(board->comments().size());
        clearToasts();
        const int before = standin().requestCount("addComment");
        board->btnSendMsgOnClick(QStringLiteral("留着"), false, 2);
        next("addComment", before);
        ASSERT_TRUE(waitFor([&] { return toasts().contains(c.toast); }, 10000)) << toasts().join('|').toStdString();
        // The text must still be in the bar after either failure, so the player can send it again
        // without typing it anew.
        EXPECT_EQ(text->text(), QStringLiteral("留着"));
        EXPECT_EQ(board->comments().size(), rows);
        EXPECT_FALSE(board->isProgressLoging());
    }
}

// ---- the discussion board ----

TEST_F(InvestorBoardsTest, ComposerRefusesEmptyAndLongTextsAndKeepsTheTextAfterARefusal)
{
    auto *list = openScreen<DiscussListViewController>("DiscussListViewController");
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitFor([&] { return !list->discussArray()->isEmpty() && !list->isProgressLoging(); }, 10000));
    screenshot(window(), "investor_discussion_list");
    // The composer sends this id as its cursor, so it is read before any post changes the top of
    // the list.
    const QString newest = list->discussArray()->first()->discussId;
    tap(list->speakButton());
    nav()->finishTransition();
    auto *composer = qobject_cast<CreateDiscussViewController *>(nav()->topViewController());
    ASSERT_TRUE(composer);
    // Both screens hold the same array. Rows the composer puts into it therefore appear on the
    // list without another request, and the row counts below depend on that.
    EXPECT_EQ(composer->discussArray(), list->discussArray()) << "the very list";
    EXPECT_TRUE(composer->msgView()->isFirstResponder());

    struct Case {
        QString text;
        QString toast;
    };
    const Case refusals[] = {{QString(), CreateDiscussViewController::EmptyToast},
                             {QString(141, QChar(0x80A1)), CreateDiscussViewController::TooLongToast}};
    for (const Case &c : refusals) {
        composer->msgView()->setText(c.text);
        const int before = standin().requestCount("addDiscuss");
        clearToasts();
        composer->sendAction();
        EXPECT_TRUE(toasts().contains(c.toast));
        wait(50);
        EXPECT_EQ(standin().requestCount("addDiscuss"), before);
        // A text refused on the screen must leave the key usable, since no reply will come to
        // enable it again.
        EXPECT_TRUE(composer->btnSend()->isEnabled());
    }

    // A refused post: the rows it brings still go on the list, the composer stays with its text and
    // the send key works again.
    const int rows = int(list->discussArray()->size());
    // success is false, yet the reply brings a row. The two are handled apart: the row is added to
    // the list and the composer still reports the refusal.
    standin().setReply("addDiscuss", QVariantMap{{"success", false}, {"dList", QVariantList{commentRow(900, "20260311160000")}}});
    composer->msgView()->setText(QString(140, QChar(0x80A1)));
    int before = standin().requestCount("addDiscuss");
    clearToasts();
    composer->sendAction();
    // The key is off while the post is under way, so that a second tap cannot send it twice, and
    // is on again once the refusal has come.
    EXPECT_FALSE(composer->btnSend()->isEnabled());
    StandinRequest r = next("addDiscuss", before);
    EXPECT_EQ(r.field("discussId"), newest);
    EXPECT_EQ(order(r, {"discussId", "time", "userId", "name", "headUrl", "content"}),
              (QStringList{"discussId", "time", "userId", "name", "headUrl", "content"}));
    ASSERT_TRUE(waitFor([&] { return toasts().contains(CreateDiscussViewController::RefusedToast); }, 10000));
    EXPECT_EQ(nav()->topViewController(), composer);
    EXPECT_EQ(list->discussArray()->size(), rows + 1);
    EXPECT_TRUE(composer->btnSend()->isEnabled());
    // The same 140 characters also show that the longest allowed text passes the composer's own
    // check.
    EXPECT_EQ(composer->msgView()->text().size(), 140);
    screenshot(window(), "investor_discussion_composer");

    // Then the post goes out: back on the list, the toast once and the post on top.
    standin().clearReply("addDiscuss");
    composer->msgView()->setText(QStringLiteral("大家好，第一次发帖"));
    before = standin().requestCount("addDiscuss");
    clearToasts();
    composer->sendAction();
    next("addDiscuss", before);
    ASSERT_TRUE(waitFor([&] { return nav()->topViewController() == list; }, 10000));
    nav()->finishTransition();
    // Exactly one toast is expected. The composer leaves word of its success in the game, and the
    // list shows the toast when it appears again.
    EXPECT_TRUE(waitFor([&] { return toasts().count(DiscussListViewController::SentToast) == 1; }));
    EXPECT_EQ(list->discussArray()->first()->faceString.contains(QStringLiteral("第一次发帖")), true);
    EXPECT_FALSE(investorgame::contains(investorgame::SendFinish));
    // Another appearance shows no second toast.
    clearToasts();
    // The SendFinish entry was used up by the first appearance, so appearing once more must stay
    // silent.
    list->viewDidAppear(false);
    EXPECT_FALSE(toasts().contains(DiscussListViewController::SentToast));
    list->goBack();
    EXPECT_FALSE(investorgame::contains(investorgame::DiscussList));
}

TEST_F(InvestorBoardsTest, AThreadShowsThePostAndTakesAReplyWithoutChangingTheCount)
{
    auto *list = openScreen<DiscussListViewController>("DiscussListViewController");
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitFor([&] { return !list->discussArray()->isEmpty() && !list->isProgressLoging(); }, 10000));
    // Looks for a post with at least two comments, so that the thread has rows to show and to
    // reply to.
    int withComments = -1;
    for (int i = 0; i < list->discussArray()->size() && withComments < 0; ++i)
        if (list->discussArray()->at(i)->dcount > 1)
            withComments = i;
    ASSERT_GE(withComments, 0);
    list->didSelectRowAtIndexPath(list->tvDiscuss()->tableView(), {0, withComments});
    nav()->finishTransition();
    auto *thread = qobject_cast<JoinDiscussViewController *>(nav()->topViewController());
    ASSERT_TRUE(thread);
    const std::shared_ptr<Comment> post = thread->headerComment();
    ASSERT_TRUE(post);
    const int count = post->dcount;
    // The first page holds at most ten comments: a post counting 12 starts with 10 rows, one
    // counting 4 with all 4.
    ASSERT_TRUE(waitFor([&] { return thread->comments().size() == qMin(count, 10) && !thread->isProgressLoging(); }, 10000));
    EXPECT_EQ(standin().lastRequest("getDiscussCommentList").field("discussId"), post->discussId);
    // The head row: no bubble, no arrow, "评论(n)".
    auto *head = static_cast<DiscussListCell *>(thread->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_TRUE(head);
    EXPECT_FALSE(head->bubble->isVisible());
    EXPECT_EQ(head->count->text(), QStringLiteral("评论(%1)").arg(count));
    EXPECT_EQ(thread->heightForRowAtIndexPath(thread->tableView(), {0, 0}), post->rowHeight);
    // A tap on the head opens no menu.
    thread->didSelectRowAtIndexPath(thread->tableView(), {0, 0});
    EXPECT_FALSE(thread->commentMenu());
    // Voices of a thread are not fetched before they are played.
    wait(300);
    // A thread fetches a voice only when it is played, unlike the fund board, where voices
    // download as their rows show.
    EXPECT_EQ(standin().requestCount("getVoice"), 0);

    int other = -1;
    for (int i = 0; i < thread->comments().size() && other < 0; ++i)
        if (thread->comments().at(i)->userId != userId)
            other = i;
    ASSERT_GE(other, 0);
    const std::shared_ptr<Comment> replied = thread->comments().at(other);
    // The sheet may be deleted once a button is tapped. A QPointer turns null then, so the wait
    // below can test it without touching a dead object.
    QPointer<ui::ActionSheet> sheet = openMenu(thread, other);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->tag(), 2);
    tap(sheet->buttonAtIndex(0));
    ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
    thread->msgView()->textView()->setText(QStringLiteral("说得对"));
    const int before = standin().requestCount("addDiscussComment");
    thread->btnSendMsgOnClick(QStringLiteral("说得对"), false, 3);
    const StandinRequest r = next("addDiscussComment", before);
    EXPECT_EQ(r.field("discussId"), post->discussId);
    EXPECT_EQ(r.field("replyUid"), replied->userId);
    EXPECT_EQ(r.field("content"), QStringLiteral("回复@%1:说得对").arg(replied->name));
    EXPECT_EQ(r.field("commentId"), thread->comments().first()->commentId);
    ASSERT_TRUE(waitFor([&] { return thread->comments().first()->userId == userId; }, 10000));
    // The reply is on the thread, but the count kept in the post stays as the server gave it when
    // the list was loaded.
    EXPECT_EQ(post->dcount, count);
    thread->tableView()->reloadData();
    // Fetched again after the reload, because the old pointer may belong to a cell that is no
    // longer in use and would show the text from before.
    head = static_cast<DiscussListCell *>(thread->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    EXPECT_EQ(head->count->text(), QStringLiteral("评论(%1)").arg(count));
    screenshot(window(), "investor_discussion_thread");
    thread->goBack();
    nav()->finishTransition();
    EXPECT_FALSE(investorgame::contains(investorgame::DiscussEntity));
}

TEST_F(InvestorBoardsTest, AnEmptyThreadAsksAgainAtEveryAppearance)
{
    standin().setReply("getDiscussCommentList", listReply("cList", {}));
    auto post = std::make_shared<Comment>();
    post->discussId = "4242";
    investorgame::putDiscussEntity(post);
    auto *thread = openScreen<JoinDiscussViewController>("JoinDiscussViewController");
    ASSERT_TRUE(thread);
    next("getDiscussCommentList", 0);
    ASSERT_TRUE(waitFor([&] { return !thread->isProgressLoging(); }));
    // Section 0 keeps its one row for the post even when the thread has no comments; section 1 is
    // the part that is empty.
    EXPECT_EQ(thread->numberOfRowsInSection(thread->tableView(), 0), 1);
    EXPECT_EQ(thread->numberOfRowsInSection(thread->tableView(), 1), 0);
    // Called by hand as if the screen came back. With no rows loaded it asks once more, which
    // next() sees as a second request.
    thread->viewDidAppear(false);
    next("getDiscussCommentList", 1);
}

// ---- entries and bad input ----

TEST_F(InvestorBoardsTest, TheFundComesFromAMessageOrTheGame)
{
    struct Case {
        const char *name;
        QVariant message; // invalid: none
        QString game;
        QString expected;
    };
    // A message wins over the game's entry, as the first case has both and expects the message's
    // id. A message that cannot be read gives an empty id and does not fall back to the game. The
    // user id may be text or a number.
    const Case cases[] = {
        {"message text id", QStringLiteral("{\"userId\":\"10004\"}"), kFriend, "10004"},
        {"message number id", QStringLiteral("{\"userId\":10005}"), {}, "10005"},
        {"message not JSON", QStringLiteral("{userId"), kFriend, ""},
        {"game", QVariant(), kFriend, kFriend},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *base = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        // The message is laid on the screen that opens the board, under the key from which the
        // board takes it.
        if (c.message.isValid())
            base->putValueToParamDictionary("msg_params", c.message, "msg_params");
        if (!c.game.isEmpty())
            investorgame::put(investorgame::FUserId, c.game);
        auto *board = openScreen<CommentViewController>("CommentViewController");
        ASSERT_TRUE(board);
        EXPECT_EQ(board->fUserId(), c.expected);
        // The board uses the message up; if it stayed, it could decide the fund again at a later
        // opening.
        EXPECT_FALSE(board->getValueFromModelDictionary("msg_params", "msg_params").isValid());
        if (!c.message.isValid()) {
            EXPECT_FALSE(investorgame::contains(investorgame::FUserId));
        }
        board->goBack();
        nav()->finishTransition();
        // The cases with a message may leave the game's own fund id behind, so the game is emptied
        // before the next one.
        investorgame::removeAll();
    }
}

TEST_F(InvestorBoardsTest, BadRepliesAndLinks)
{
    // "cList" an object, a row without its time, and a comment of 5,000 characters.
    standin().setReply("getCommentList", QVariantMap{{"success", true}, {"cList", QVariantMap{{"commentId", "1"}}}});
    CommentViewController *board = openFundBoard(kFriend, 0);
    ASSERT_TRUE(board);
    // With 0 expected rows the helper can return before anything was sent, so the request is
    // waited for here before the list is called empty.
    next("getCommentList", 0);
    ASSERT_TRUE(waitFor([&] { return !board->isProgressLoging(); }));
    EXPECT_TRUE(board->comments().isEmpty());
    // The key is removed altogether, which is not the same as an empty time. The row must still be
    // taken, as the count of two below shows.
    QVariantMap noTime = commentRow(3, "");
    noTime.remove("createTime");
    standin().setReply("getCommentLastList",
                       listReply("cList", {noTime, commentRow(4, "20260311100000", "10004", QString(5000, QChar('a')))}));
    board->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(waitFor([&] { return board->comments().size() == 2; }, 10000));
    board->tableView()->reloadData();
    wait(50);
    // The reply's last row ends on top, so row 0 is the one with 5000 characters and row 1 the one
    // without a time.
    const double height = board->heightForRowAtIndexPath(board->tableView(), {0, 0});
    EXPECT_GT(height, 400) << "the long comment's row takes its text's height";
    EXPECT_EQ(board->heightForRowAtIndexPath(board->tableView(), {0, 1}), board->comments().at(1)->rowHeight);

    struct Link {
        const char *link;
        const char *opens; // empty: nothing opens
    };
    const Link links[] = {
        {"x.cn", "http://x.cn"},
        {"http://x.cn/a?b=1", "http://x.cn/a?b=1"},
        {"https://x.cn", "https://x.cn"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ftp://x.cn/http", ""},
        {"mailto:a@x.cn", ""},
        {"data:text/html,x", ""},
    };
    for (const Link &l : links) {
        SCOPED_TRACE(l.link);
        // Forgets the links of earlier cases, so that the size check counts only what this one
        // opened.
        opener->clear();
        board->linkSelected(QString::fromLatin1(l.link));
        if (*l.opens) {
            ASSERT_EQ(opener->opened().size(), 1);
            EXPECT_EQ(opener->opened().first(), QUrl(QString::fromLatin1(l.opens)));
        } else {
            EXPECT_TRUE(opener->opened().isEmpty());
        }
    }
}

TEST_F(InvestorBoardsTest, TimeOutsOfEveryBoardRequestEndInTheBaseToast)
{
    // Replies held for 3000 ms arrive long after this limit of 300 ms, so the client gives up
    // first. The base TearDown() puts the usual limit back.
    HttpQueue::shared().setTimeout(300);
    // The first page is answered without delay, since the cases need a loaded board with one row
    // to page from and to delete.
    standin().setReply("getCommentList", listReply("cList", {commentRow(30, "20260310120000")}));
    CommentViewController *board = openFundBoard(kFriend);
    ASSERT_TRUE(board);
    struct Case {
        const char *op;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"getCommentList", [&] { board->refreshTableFooterDidTriggerRefresh(nullptr); }},
        {"getCommentLastList", [&] { board->refreshTableHeaderDidTriggerRefresh(nullptr); }},
        {"addComment", [&] {
             board->msgView()->textView()->setText("慢");
             board->btnSendMsgOnClick("慢", false, 1);
         }},
        {"deleteComment", [&] {
             // Choosing the row tells the board which comment is meant; calling the confirmation
             // directly then skips the alert.
             openMenu(board, 0);
             board->deleteConfirmed();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        standin().setReply(c.op, QVariantMap{{"success", true}}, 200, 3000);
        clearToasts();
        c.run();
        EXPECT_TRUE(waitFor([&] { return toasts().contains(InvestorBoardScreen::NetworkToast); }, 5000));
        EXPECT_FALSE(board->isProgressLoging());
        // The one row must outlast all four failures: nothing is added, and nothing is removed
        // until the server has agreed.
        EXPECT_EQ(board->comments().size(), 1);
    }
    // Typed for the failed send and still there after the deletion that timed out next, which may
    // clear the bar only when it succeeds.
    EXPECT_EQ(board->msgView()->textView()->text(), QStringLiteral("慢"));
}

TEST_F(InvestorBoardsTest, TheBarsFrameSetsTheListsHeight)
{
    CommentViewController *board = openFundBoard(kFriend);
    ASSERT_TRUE(board);
    QMXRefreshTableView *list = board->refreshTableView();
    const int top = list->y();
    // Stands in for the bar announcing its new frame. The list has to end where the bar begins, so
    // its height is 300 less its own top; the bar's height of 45 plays no part.
    platform::NotificationCenter::defaultCenter().post(SendMsgAndFaceDidChangeFrameNotification, nullptr,
                                                       {{SendMsgAndFaceFrameEndUserInfoKey, QRect(0, 300, 320, 45)}});
    EXPECT_EQ(list->y(), top);
    EXPECT_EQ(list->height(), 300 - top);
    // Not while the board is not shown.
    board->viewDidDisappear(false);
    platform::NotificationCenter::defaultCenter().post(SendMsgAndFaceDidChangeFrameNotification, nullptr,
                                                       {{SendMsgAndFaceFrameEndUserInfoKey, QRect(0, 500, 320, 45)}});
    // The bar's later place at 500 is ignored, because the board has been told that it is no
    // longer shown; the list keeps its earlier height.
    EXPECT_EQ(list->height(), 300 - top);
}

} // namespace
