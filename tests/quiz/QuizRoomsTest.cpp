// The quiz's rooms list and room page: types and titles, new games, pages, rows, who may start,
// the game-state answers, sharing and going back, and both screens against the stand-in.
#include "QuizScreensFixture.h"

#include "quiz/QAndARoomViewController.h"
#include "quiz/RuzevodovirIndexListCell.h"
#include "quiz/RuzevodovirJsonParser.h"
#include "quiz/RuzevodovirOptionMarkView.h"
#include "quiz/RuzevodovirPlayerView.h"
#include "quiz/RuzevodovirQAndAIndex.h"
#include "quiz/RuzevodovirQAndATableView.h"

#include "quiz/QuizPalette.h"

#include "core/QMXBaseParserJson.h"
#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Helpers for the cases run on the quiz screens: they open a screen and wait for its load, find a
// game by its players and build player records. Nothing in this class seeds games, so a case that
// calls seeded() has to run quiz->seedDemoGames() first.
class QuizRoomsTest : public quiztest::QuizScreensFixture {
protected:
    // Returns once the table has stopped loading, so callers can read itemList() straight away.
    // The wait is an EXPECT: a timeout marks the test failed but still hands back the screen, and
    // the caller goes on.
    RuzevodovirQAndAIndex *openRooms()
    {
        auto *rooms = open<RuzevodovirQAndAIndex>(QStringLiteral("RuzevodovirQAndAIndex"));
        EXPECT_TRUE(until([&] { return !rooms->qaTableView()->isLoading(); }));
        return rooms;
    }

    // The room page of a game, as the rooms list opens it.
    QAndARoomViewController *openRoom(const QString &gameId, const QString &playersId)
    {
        // open() takes just the screen's name, so the game and its players are handed over through
        // these shared values, which must be in place before the screen is made.
        ruzevodovir::put(ruzevodovir::GameIdKey, gameId);
        ruzevodovir::put(ruzevodovir::PlayersIdKey, playersId);
        auto *room = open<QAndARoomViewController>(QStringLiteral("QAndARoomViewController"));
        EXPECT_TRUE(until([&] { return !room->isProgressLoging(); }));
        return room;
    }

    // The seeded game whose players are these, in order.
    QVariantMap seeded(const QStringList &players) const
    {
        // Pages 1 to 4 are searched. A game not found there gives an empty map, whose ids read as
        // empty strings, so a caller should check the result before opening a room with it.
        for (qint64 page = 1; page < 5; ++page) {
            for (const QVariant &g : quiz->gameList(userId, page, 1).value("glist").toList()) {
                // The whole joined text is compared, so order and number of players both count:
                // {friend, user} does not find a game stored as "user,friend".
                if (g.toMap().value("playersId").toString() == players.join(QLatin1Char(',')))
                    return g.toMap();
            }
        }
        return {};
    }

    // An empty name becomes 玩家 followed by the id, so player("11", 1) is called 玩家11. In the cases
    // below state 0 is failed, 1 is passed, and 2 and 3 are both still pending.
    static RuzevodovirUser player(const QString &id, int state, const QString &name = QString())
    {
        RuzevodovirUser u;
        u.userId = id;
        u.state = state;
        u.name = name.isEmpty() ? QStringLiteral("玩家") + id : name;
        return u;
    }
};

// ---- rooms list -------------------------------------------------------------------------------

TEST_F(QuizRoomsTest, TypesReloadFromPageOneAndTheKeyNamesTheTypeShown)
{
    ASSERT_TRUE(quiz->seedDemoGames());
    RuzevodovirQAndAIndex *rooms = openRooms();
    EXPECT_EQ(rooms->dropMenuBtn()->text(), QStringLiteral("最 新▼"));
    // For the two sizes to agree, the first load has to bring all the user's games; seeding more
    // than it brings would break this check.
    EXPECT_EQ(rooms->qaTableView()->itemList().size(), quiz->gameIdsOf(userId).size());
    rooms->dropMenuBtnPressed();
    ASSERT_TRUE(rooms->menu());
    EXPECT_EQ(rooms->menu()->tableData(), RuzevodovirQAndAIndex::typeTitles());
    EXPECT_EQ(ui::tag(rooms->menu()->tableView()), RuzevodovirQAndAIndex::TypeMenuTag);
    rooms->menu()->dismissPopover();
    // One choice in the type menu. The states are those a listed game may have; a state allowed
    // here need not turn up among the rows.
    struct Row {
        int row;
        QString title;
        QList<qint64> states;
    };
    // Row 0 comes last so that choosing it is a real change: the screen opens on that type, and by
    // then the list shows type 3.
    for (const Row &r : {Row{1, QStringLiteral("进行中的▼"), {1}}, Row{2, QStringLiteral("已结束的▼"), {0, 2}},
                         Row{0, QStringLiteral("最 新▼"), {0, 1, 2}}}) {
        // menuClicked serves both drop-down menus, and the menu passed in decides what the row
        // means: row 0 here is the newest games, while row 0 of the begin menu starts a single
        // game.
        rooms->menuClicked(rooms->menu(), r.row);
        // Types count from 1 and menu rows from 0, so row 2 gives type 3. Type and title are
        // checked before the wait because they must change with the click, not with the reply.
        EXPECT_EQ(rooms->currentType(), r.row + 1);
        EXPECT_EQ(rooms->dropMenuBtn()->text(), r.title);
        ASSERT_TRUE(until([&] { return !rooms->qaTableView()->isLoading(); }));
        // Without this check an empty list would pass the loop over the states below unnoticed.
        EXPECT_FALSE(rooms->qaTableView()->itemList().isEmpty());
        for (const RuzevodovirIndexRoomListItem &item : rooms->qaTableView()->itemList())
            EXPECT_TRUE(r.states.contains(item.gameState)) << r.title.toStdString();
    }
    // A refresh asked for by another screen keeps the type, and the key says which.
    rooms->menuClicked(rooms->menu(), 2);
    ASSERT_TRUE(until([&] { return !rooms->qaTableView()->isLoading(); }));
    ruzevodovir::put(ruzevodovir::IndexNeedRefreshKey, QStringLiteral("1"));
    // Called by hand in place of coming back from another screen. The same call must take the key
    // away, or the next appearance would find the request still standing.
    rooms->viewWillAppear(false);
    EXPECT_FALSE(ruzevodovir::value(ruzevodovir::IndexNeedRefreshKey).isValid());
    EXPECT_EQ(rooms->dropMenuBtn()->text(), QStringLiteral("已结束的▼"));
    EXPECT_EQ(rooms->qaTableView()->type(), 3);
}

TEST_F(QuizRoomsTest, NewGamesForOneAndThreePlayers)
{
    RuzevodovirQAndAIndex *rooms = openRooms();
    rooms->newGamePressed();
    ASSERT_TRUE(rooms->beginMenu());
    EXPECT_EQ(rooms->beginMenu()->tableData(), QStringList({QStringLiteral("单人模式"), QStringLiteral("多人模式")}));
    EXPECT_EQ(rooms->beginMenu()->imgTableData(),
              QStringList({QStringLiteral("menu_left_icon_danren_moshi"), QStringLiteral("menu_left_icon_douren_moshi")}));
    EXPECT_EQ(ui::tag(rooms->beginMenu()->tableView()), RuzevodovirQAndAIndex::BeginMenuTag);
    rooms->beginMenu()->dismissPopover();
    struct Case {
        QStringList players;
        QString single;
    };
    for (const Case &c : {Case{{userId}, QStringLiteral("1")}, Case{{userId, friends.at(0), friends.at(1)}, QStringLiteral("0")}}) {
        // Emptied before each start so that values stored by the previous round cannot satisfy the
        // checks on the keys below.
        QMXCache::shareQMXCache().setCache({});
        // The single game goes through the menu row, which has to supply the user's own id. The
        // team game calls startGame directly with the ids joined by commas, the user first.
        if (c.players.size() == 1)
            rooms->menuClicked(rooms->beginMenu(), 0);
        else
            rooms->startGame(c.players.join(QLatin1Char(',')));
        // Checked before until() lets the reply in: the key has to be off as soon as the start is
        // asked for, so that a second press cannot start another game, and on again once the
        // playing screen is up.
        EXPECT_FALSE(rooms->milliNewGameBtn()->isEnabled());
        ASSERT_TRUE(until([&] { return topName() == QStringLiteral("RuzevodovirPlayingViewController"); }));
        EXPECT_TRUE(rooms->milliNewGameBtn()->isEnabled());
        EXPECT_EQ(ruzevodovir::value(ruzevodovir::IsSingleModeKey).toString(), c.single);
        // This key marks the user as the one who began the game. The room's back step reads it
        // later to choose how far to go back, as BackSkipsThePlayingScreenOfANewGameOnly shows.
        EXPECT_EQ(ruzevodovir::value(ruzevodovir::IsCreaterKey).toString(), QStringLiteral("1"));
        EXPECT_EQ(ruzevodovir::value(ruzevodovir::IndexNeedRefreshKey).toString(), QStringLiteral("1"));
        const auto players = ruzevodovir::value(ruzevodovir::PlayerListKey).value<RuzevodovirUserList>();
        QStringList ids;
        for (const RuzevodovirUser &p : players)
            ids << p.userId;
        // Lists are compared in order, so the players must be stored in the order in which they
        // were passed to the start.
        EXPECT_EQ(ids, c.players);
        EXPECT_EQ(ruzevodovir::value(ruzevodovir::QuestionListKey).value<RuzevodovirQuestionList>().size(),
                  QuizStandin::QuestionsPerGame);
        EXPECT_TRUE(ruzevodovir::flag(ruzevodovir::HalfToolCanUseKey));
        // The playing screen has to go before the next round. If it stayed on top, the wait for it
        // would end at once and the checks would run before the new game had started.
        nav()->popViewController(false);
        settle();
    }
    // A refused start (a stranger as co-player) opens nothing.
    const int games = quiz->gameCount();
    rooms->startGame(userId + QStringLiteral(",424242"));
    // startGame switches the key off, so its coming back on tells that the refusal has been
    // handled. The checks that no screen opened and no game was added mean something only after
    // that.
    ASSERT_TRUE(until([&] { return rooms->milliNewGameBtn()->isEnabled(); }));
    EXPECT_EQ(topName(), QStringLiteral("RuzevodovirQAndAIndex"));
    EXPECT_EQ(toastText(), RuzevodovirQAndAIndex::StartFailedToast);
    EXPECT_EQ(quiz->gameCount(), games);
}

TEST(QuizRoomListTest, EmptyPagesStepBack)
{
    // Declared first so that it is there before the view is built and, as locals are destroyed in
    // reverse order, is still there when the view goes.
    quiztest::QuizDevice dev;
    RuzevodovirQAndATableView list(QRect(0, 0, 320, 500));
    int lastRecordToasts = 0;
    RuzevodovirQAndATableViewDelegate d;
    d.MQAShowLastRecordToast = [&] { ++lastRecordToasts; };
    list.setQaDelegate(d);
    // The same two games serve as page 1 and page 2. Four rows after the second page therefore
    // show that a page is appended as it comes, without merging rows of equal gameId.
    const QVariantMap two{{"glist", QVariantList{QVariantMap{{"gameId", "1"}, {"gameState", 1}},
                                                  QVariantMap{{"gameId", "2"}, {"gameState", 2}}}}};
    // What the list must look like after one reply. The toasts are a running total over the cases
    // so far, not the number shown by this one.
    struct Case {
        const char *name;
        qint64 page;
        QVariant reply;
        int rows;
        qint64 pageAfter;
        int toasts;
    };
    // The order matters, as all cases run on one list. Rows go 2, 4, 4, 4, 0, 0: an empty later
    // page keeps them and shows the last-record toast, while an empty first page clears them
    // without a toast, which leaves the total at 2.
    const Case cases[] = {
        {"first page", 1, two, 2, 1, 0},
        {"second page", 2, two, 4, 2, 0},
        {"empty third page keeps the rows", 3, QVariantMap{{"glist", QVariantList{}}}, 4, 2, 1},
        {"a list that is an object counts as empty", 3, QVariantMap{{"glist", QVariantMap{{"a", 1}}}}, 4, 2, 2},
        {"empty first page empties and steps to 0", 1, QVariantMap{{"glist", QVariantList{}}}, 0, 0, 2},
        {"null reply", 1, QVariant::fromValue(nullptr), 0, 0, 2},
    };
    for (const Case &c : cases) {
        // Sets the count to the page being asked for, as it stands when the reply comes in. An
        // empty reply takes it back by one: 3 becomes 2, so the same page can be asked for again,
        // and 1 becomes 0.
        list.setPageCount(c.page);
        list.applyListReply(c.page, c.reply);
        EXPECT_EQ(list.itemList().size(), c.rows) << c.name;
        EXPECT_EQ(list.pageCount(), c.pageAfter) << c.name;
        EXPECT_EQ(lastRecordToasts, c.toasts) << c.name;
    }
}

TEST(QuizRoomListTest, RowsGrowWithTheirTextsAndWaitingRoomsOfTheUserAreYellow)
{
    quiztest::QuizDevice dev;
    const QString me = QStringLiteral("老股民");
    // Time and name are the same for all items, so state, state text and players are what makes
    // the cases differ.
    const auto item = [](qint64 state, const QString &desc, const QString &players) {
        RuzevodovirIndexRoomListItem i;
        i.gameState = state;
        i.desc = desc;
        i.players = players;
        i.time = QStringLiteral("20240102030405");
        i.name = QStringLiteral("财经小王");
        return i;
    };
    // Long enough to wrap at the width of 246 used for measuring, and it names the user, so the
    // second case is both a tall row and a yellow one.
    const QString longText = QStringLiteral("等待老股民、财经小王、量化阿杰、新手小白、价值投资者、技术派高手答题，请尽快完成本轮");
    struct Case {
        RuzevodovirIndexRoomListItem item;
        bool yellow;
    };
    // Yellow needs two things together: state 1 and a state text that names the user. The third
    // case has the user among the players but waits for someone else; the last two name the user
    // in a game that is no longer in state 1.
    const Case cases[] = {
        {item(1, QStringLiteral("等待老股民答题"), QStringLiteral("老股民")), true},
        {item(1, longText, QStringLiteral("老股民、财经小王、量化阿杰、新手小白、价值投资者、技术派高手")), true},
        {item(1, QStringLiteral("等待财经小王答题"), QStringLiteral("老股民、财经小王")), false},
        {item(0, QStringLiteral("老股民答错了，本轮结束"), QStringLiteral("老股民")), false},
        {item(2, QStringLiteral("全部通关 老股民"), QStringLiteral("老股民")), false},
    };
    // One cell takes all the items in turn, as a reused row does, so setRoomItem has to replace
    // height, positions and colour. The third case must lose the yellow left by the second.
    RuzevodovirIndexListCell cell;
    // A single character cannot wrap, so its measured height is the height of one line at that
    // font size.
    const auto lineHeight = [](int size) {
        return RuzevodovirIndexListCell::getPerfectSizeByText(QStringLiteral("字"), size, 246).height();
    };
    for (const Case &c : cases) {
        cell.setRoomItem(c.item, me);
        const int desc = RuzevodovirIndexListCell::getPerfectSizeByText(c.item.desc, 14, 246).height();
        const int players =
            RuzevodovirIndexListCell::getPerfectSizeByText(QStringLiteral("参与者：") + c.item.players, 16, 246).height();
        // The row is as high as both texts plus 8, 21 and 6, and at least 66. Texts of 17 and 20
        // would give 17 + 8 + 21 + 20 + 6 = 72, while texts adding up to less than 31 fall back to
        // 66.
        EXPECT_EQ(RuzevodovirIndexListCell::getHeightByItem(c.item), std::max(66, desc + 8 + 21 + players + 6));
        EXPECT_EQ(cell.gameStateLabel()->height(), desc);
        // QRect::bottom() is the last row inside the rectangle, so bottom() + 1 is the first one
        // below it: the three labels are stacked without space between them. The room page checks
        // further down count in the same way.
        EXPECT_EQ(cell.timeLabel()->y(), cell.gameStateLabel()->geometry().bottom() + 1);
        EXPECT_EQ(cell.playersLabel()->y(), cell.timeLabel()->geometry().bottom() + 1);
        EXPECT_EQ(cell.timeLabel()->text(), QStringLiteral("开始时间：") + VeDateUtil::dateFormatter(c.item.time));
        const QColor colour = cell.gameStateLabel()->palette().color(QPalette::WindowText);
        EXPECT_EQ(colour, c.yellow ? quiz::colors::award : quiz::colors::text) << c.item.desc.toStdString();
    }
    // A room of an unknown state shows no state line and keeps the least height; long texts take
    // two lines or more.
    cell.setRoomItem(item(5, QStringLiteral("等待老股民答题"), QString()), me);
    EXPECT_TRUE(cell.gameStateLabel()->text().isEmpty());
    EXPECT_EQ(RuzevodovirIndexListCell::getHeightByItem(item(5, QStringLiteral("等待老股民答题"), QString())), 66);
    // Written without the least height: 8 + 21 + 6 is 35, so this holds as long as the two line
    // heights add up to 31 or more and the sum reaches 66.
    EXPECT_EQ(RuzevodovirIndexListCell::getHeightByItem(cases[0].item), 8 + 21 + 6 + lineHeight(14) + lineHeight(16));
    EXPECT_GE(RuzevodovirIndexListCell::getHeightByItem(cases[1].item),
              2 * lineHeight(14) + 8 + 21 + 2 * lineHeight(16) + 6);
}

// ---- room page --------------------------------------------------------------------------------

TEST_F(QuizRoomsTest, WhoMayStart)
{
    struct Case {
        const char *name;
        RuzevodovirUserList players;
        bool may;
    };
    const QString me = QStringLiteral("10");
    // The user may start when listed with state 2 or 3 and nobody in the list has state 0. The
    // failed player stands once after and once before the user, so a search that stops at the
    // user's own entry would be caught.
    const Case cases[] = {
        {"own pending 2", {player(me, 2)}, true},
        {"own pending 3", {player("11", 1), player(me, 3)}, true},
        {"own passed", {player(me, 1), player("11", 2)}, false},
        {"own failed", {player(me, 0)}, false},
        {"another failed", {player(me, 2), player("11", 0)}, false},
        {"another failed before", {player("11", 0), player(me, 2)}, false},
        {"user absent", {player("11", 2), player("12", 2)}, false},
        {"nobody", {}, false},
    };
    // canPlayGame is static and gets the user's id as an argument, so no room is opened and "10"
    // need not be the signed-in user.
    for (const Case &c : cases)
        EXPECT_EQ(QAndARoomViewController::canPlayGame(c.players, me), c.may) << c.name;
}

TEST_F(QuizRoomsTest, ShareTextsNameTheOthers)
{
    const QString me = QStringLiteral("10");
    // The user's own name must stay out of the texts, so it is one that would be noticed there.
    // The others are named in list order whatever their state: 小王 is pending and 阿杰 has passed,
    // and both appear.
    const RuzevodovirUserList three{player(me, 2, "我自己"), player("11", 2, "小王"), player("12", 1, "阿杰")};
    EXPECT_EQ(QAndARoomViewController::shortShareText(three, me),
              QStringLiteral("我和小王,阿杰正在组队闯关raro知识问答，看看我们的题目多难~ "));
    // With no other player the whole 和… part drops out, not just the names.
    EXPECT_EQ(QAndARoomViewController::shortShareText({player(me, 2)}, me),
              QStringLiteral("我正在组队闯关raro知识问答，看看我们的题目多难~ "));
    EXPECT_EQ(QAndARoomViewController::longShareText(three, me),
              QStringLiteral("我和小王,阿杰正在组队闯关raro知识问答，看看我们的题目多难~ [酷] "
                             "这个游戏能学到不少投资知识，有兴趣和我组队闯关的可以看看这个“溪石港”手机app。"));
}

TEST_F(QuizRoomsTest, StartKeysSitAroundTheMarksAndOnlyForAPendingUser)
{
    ASSERT_TRUE(quiz->seedDemoGames());
    struct Case {
        const char *name;
        QStringList players;
        bool keys;
        QString title;
    };
    // Between them the cases cover both titles and both layouts. The last one has no start keys
    // because a friend has failed, which ends the round for the user too.
    const Case cases[] = {
        {"waiting team game", {friends.at(0), userId, friends.at(1)}, true, QAndARoomViewController::TeamTitle},
        {"own single game", {userId}, true, QAndARoomViewController::SingleTitle},
        {"a friend failed", {userId, friends.at(0)}, false, QAndARoomViewController::TeamTitle},
    };
    for (const Case &c : cases) {
        const QVariantMap game = seeded(c.players);
        ASSERT_FALSE(game.isEmpty()) << c.name;
        QAndARoomViewController *room = openRoom(game.value("gameId").toString(), game.value("playersId").toString());
        EXPECT_EQ(room->playerList().size(), c.players.size()) << c.name;
        EXPECT_EQ(room->questionList().size(), QuizStandin::QuestionsPerGame);
        // isVisibleTo(room) asks whether the button would show whenever the room does, so the
        // answer does not depend on the room being on screen at this moment.
        EXPECT_TRUE(room->shareBtn()->isVisibleTo(room));
        EXPECT_EQ(room->shareBtn()->type(), 9);
        EXPECT_EQ(room->titleLabel()->text(), c.title) << c.name;
        EXPECT_FALSE(room->canDragBack());
        // The three parts are checked before their geometry is read, since a missing one would
        // crash the test instead of failing it.
        ASSERT_TRUE(room->playerView() && room->optionMarkView() && room->questionListView());
        const QList<QPushButton *> keys = room->startButtons();
        // geometry() is relative to the parent widget, so comparing strip, marks, list and keys in
        // this way needs them to share one parent.
        const QRect strip = room->playerView()->geometry();
        const QRect marks = room->optionMarkView()->geometry();
        const QRect list = room->questionListView()->geometry();
        EXPECT_EQ(list.y(), marks.bottom() + 1 + 8);
        // The strip keeps its 75 points; the names under the avatars hang below it, whole.
        EXPECT_EQ(strip, QRect(0, 0, 320, 75));
        ASSERT_EQ(room->playerView()->nameLabels().size(), c.players.size());
        // Neighbouring names keep a gap: the written text of each ends before the next one starts.
        int lastRight = -1000;
        for (QLabel *name : room->playerView()->nameLabels()) {
            // visibleRegion() leaves out what an ancestor cuts off, so being equal to the full
            // rectangle shows that the name is drawn whole although it hangs below the strip.
            EXPECT_EQ(name->visibleRegion().boundingRect(), name->rect()) << c.name;
            const int advance = name->fontMetrics().horizontalAdvance(name->text());
            EXPECT_LE(advance, name->width()) << name->text().toStdString();
            // The text is taken as centred in its label. With x 10, width 60 and a text 40 wide it
            // runs from 20 to 60, so the next name on that line may start at 64 at the earliest.
            const int left = name->x() + (name->width() - advance) / 2;
            // Names are compared along the first label's line; one placed at another height is
            // skipped and does not move lastRight. The start value of -1000 lets the first name
            // pass.
            if (name->y() == room->playerView()->nameLabels().first()->y()) {
                EXPECT_GE(left - lastRight, 4) << name->text().toStdString();
                lastRight = left + advance;
            }
        }
        // Every square of the marks shows on the screen, inside the marks' own frame.
        EXPECT_LE(marks.right(), 319);
        // The parts' positions are relative to the marks view, so its frame is moved to 0,0 before
        // comparing. Children of the parts are left out, as their positions count from another
        // parent.
        for (QWidget *part : room->optionMarkView()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(QRect(QPoint(0, 0), marks.size()).contains(part->geometry())) << c.name;
        if (c.keys) {
            ASSERT_EQ(keys.size(), 2) << c.name;
            EXPECT_EQ(keys.at(0)->text(), QStringLiteral("开始挑战"));
            // Traced from the strip: its bottom is 74, so the key starts at 74 + 1 + 28 = 103 and
            // ends at 152, and the marks start at 152 + 1 + 13 = 166.
            EXPECT_EQ(keys.at(0)->geometry(), QRect(0, strip.bottom() + 1 + 28, 320, 50));
            EXPECT_EQ(marks.y(), keys.at(0)->geometry().bottom() + 1 + 13);
            // The second key follows the list, whose height depends on its content, so it is
            // placed from the list's bottom and the scrolled content ends 8 below it.
            EXPECT_EQ(keys.at(1)->geometry(), QRect(0, list.bottom() + 1 + 8, 320, 50));
            EXPECT_EQ(room->scrollView()->contentSize().height(), keys.at(1)->geometry().bottom() + 1 + 8);
        } else {
            EXPECT_TRUE(keys.isEmpty()) << c.name;
            // Without keys the marks start at the fixed height of 100, that is 25 below the strip,
            // and the content ends 50 below the list.
            EXPECT_EQ(marks.topLeft(), QPoint(0, 100));
            EXPECT_EQ(room->scrollView()->contentSize().height(), list.bottom() + 1 + 50);
        }
        if (c.players.size() == 3)
            qmxtest::screenshot(room, QStringLiteral("quiz_room_with_start"));
    }
}

TEST_F(QuizRoomsTest, TheGameStateAnswerDecides)
{
    ASSERT_TRUE(quiz->seedDemoGames());
    const QVariantMap game = seeded({friends.at(0), userId, friends.at(1)});
    QAndARoomViewController *room = openRoom(game.value("gameId").toString(), game.value("playersId").toString());
    // One value of "tips" and what it must lead to: the toast, if there is one, and whether the
    // room's details are asked for again.
    struct Case {
        const char *name;
        QVariant tips;
        QString toast;
        bool reloads;
    };
    // -1 reloads the room without a word, as a number or as text. Any other text here is shown as
    // the toast, and another number, a null or no value at all does neither. None of these opens
    // the playing screen.
    const Case cases[] = {
        {"-1", -1, QString(), true},
        {"\"-1\"", QStringLiteral("-1"), QString(), true},
        {"a reason", QStringLiteral("好友小王正在答题，请稍后再来"), QStringLiteral("好友小王正在答题，请稍后再来"), false},
        {"7", 7, QString(), false},
        {"null", QVariant::fromValue(nullptr), QString(), false},
        {"missing", QVariant(), QString(), false},
    };
    for (const Case &c : cases) {
        const int rooms = standin().requestCount(QStringLiteral("intoOneOfGame"));
        clearToast();
        // Puts the room in the state it has while a request runs, so that the wait below proves
        // the answer takes the progress display down in each case.
        room->showProgressDefaultTextSetProgressRange(1);
        QVariantMap reply{{"success", true}};
        // A null made from nullptr is still a valid QVariant and goes into the reply; the
        // default-made QVariant is not valid, so the key is left out. That keeps "null" and
        // "missing" two separate cases.
        if (c.tips.isValid())
            reply.insert("tips", c.tips);
        room->ruzevodovirGetGameStateFinished(reply);
        ASSERT_TRUE(until([&] { return !room->isProgressLoging(); })) << c.name;
        EXPECT_EQ(standin().requestCount(QStringLiteral("intoOneOfGame")) > rooms, c.reloads) << c.name;
        EXPECT_EQ(toastText(), c.toast) << c.name;
        EXPECT_EQ(topName(), QStringLiteral("QAndARoomViewController"));
    }
    // Zero, as a number or as text, is the answer that lets the user play. The cache is emptied
    // first, so the player list and the mode found afterwards must have been stored by this
    // answer.
    for (const QVariant &zero : {QVariant(0), QVariant(QStringLiteral("0"))}) {
        QMXCache::shareQMXCache().setCache({});
        room->ruzevodovirGetGameStateFinished(QVariantMap{{"success", true}, {"tips", zero}});
        ASSERT_TRUE(until([&] { return topName() == QStringLiteral("RuzevodovirPlayingViewController"); }));
        EXPECT_EQ(ruzevodovir::value(ruzevodovir::IsSingleModeKey).toString(), QStringLiteral("0"));
        EXPECT_EQ(ruzevodovir::value(ruzevodovir::PlayerListKey).value<RuzevodovirUserList>().size(), 3);
        EXPECT_EQ(ruzevodovir::value(ruzevodovir::IndexNeedRefreshKey).toString(), QStringLiteral("1"));
        // Goes back to the room so that the second form of zero starts from there and the wait for
        // the playing screen is not met by the old one.
        nav()->popViewController(false);
        settle();
    }
}

TEST_F(QuizRoomsTest, BackSkipsThePlayingScreenOfANewGameOnly)
{
    // The round with the key comes first on purpose: if going back left the key behind, the second
    // round, which does not set it, would go back too far.
    for (bool creater : {true, false}) {
        // Keeps just the root screen and builds the rest by hand, so both rounds start from the
        // same four: root, rooms list, one screen in between, and the room on top.
        QList<ui::ViewController *> stack = nav()->viewControllers().mid(0, 1);
        stack << ui::ScreenRegistry::instance().create(QStringLiteral("RuzevodovirQAndAIndex"))
              << ui::ScreenRegistry::instance().create(QStringLiteral("RuzevodovirIndex"));
        auto *room = dynamic_cast<QAndARoomViewController *>(
            ui::ScreenRegistry::instance().create(QStringLiteral("QAndARoomViewController")));
        stack << room;
        nav()->setViewControllers(stack, false);
        settle();
        if (creater)
            ruzevodovir::put(ruzevodovir::IsCreaterKey, QStringLiteral("1"));
        room->gobackPressed(false);
        settle();
        // With the key, going back drops the room and the screen below it; without it, just the
        // room. The key must be gone afterwards in both cases.
        EXPECT_EQ(topName(), creater ? QStringLiteral("RuzevodovirQAndAIndex") : QStringLiteral("RuzevodovirIndex"));
        EXPECT_FALSE(ruzevodovir::value(ruzevodovir::IsCreaterKey).isValid());
    }
}

TEST_F(QuizRoomsTest, AgainstTheStandinAWaitingTeamGameStartsFromItsRoom)
{
    ASSERT_TRUE(quiz->seedDemoGames());
    RuzevodovirQAndAIndex *rooms = openRooms();
    qmxtest::screenshot(rooms, QStringLiteral("quiz_rooms"));
    // The rows of games waiting for the user are yellow, the others white.
    const QList<RuzevodovirIndexRoomListItem> items = rooms->qaTableView()->itemList();
    int yellow = 0;
    // isWaitingForMe gives a bool, which adds 1 for a waiting row. It is given the user's name
    // rather than the id, because the rows' texts carry names.
    for (const RuzevodovirIndexRoomListItem &item : items)
        yellow += RuzevodovirIndexListCell::isWaitingForMe(item, myName());
    EXPECT_EQ(yellow, 3);
    const QVariantMap game = seeded({friends.at(0), userId, friends.at(1)});
    const auto row = std::find_if(items.cbegin(), items.cend(), [&](const auto &i) { return i.gameId == game.value("gameId").toString(); });
    ASSERT_NE(row, items.cend());
    // Calls the table's selection handler directly with section 0 and the row's place in the
    // loaded list, so the room is opened by the list itself and not by the test's openRoom().
    rooms->qaTableView()->didSelectRowAtIndexPath(rooms->qaTableView()->tableView(), {0, int(row - items.cbegin())});
    settle();
    ASSERT_EQ(topName(), QStringLiteral("QAndARoomViewController"));
    auto *room = dynamic_cast<QAndARoomViewController *>(nav()->topViewController());
    ASSERT_TRUE(until([&] { return room->startButtons().size() == 2 && !room->isProgressLoging(); }));
    EXPECT_EQ(room->gameId(), game.value("gameId").toString());
    room->startButtons().at(0)->click();
    ASSERT_TRUE(until([&] { return topName() == QStringLiteral("RuzevodovirPlayingViewController"); }));
    EXPECT_EQ(quiz->roomDetail(userId, room->gameId()).value("plist").toList().at(1).toMap().value("state").toInt(), 3);
    // The start window runs out: back in the room, which resets the start time once.
    const int resets = standin().requestCount(QStringLiteral("resetStartTime"));
    // The clock belongs to the test, so the time passes at once. The request count is taken before
    // this, as the reset is sent in answer to it.
    dev.clock().advance(61.0);
    ASSERT_TRUE(until([&] { return topName() == QStringLiteral("QAndARoomViewController"); }));
    ASSERT_TRUE(until([&] { return standin().requestCount(QStringLiteral("resetStartTime")) == resets + 1; }));
    EXPECT_FALSE(ruzevodovir::value(ruzevodovir::NeedResetStartTimeKey).isValid());
    EXPECT_EQ(quiz->roomDetail(userId, room->gameId()).value("plist").toList().at(1).toMap().value("state").toInt(), 2);
    // Appearing again without the key must not send another reset. Settling first gives a wrongly
    // sent request the chance to be counted.
    room->viewWillAppear(false);
    quiztest::settle();
    EXPECT_EQ(standin().requestCount(QStringLiteral("resetStartTime")), resets + 1);
}

TEST_F(QuizRoomsTest, AFinishedSingleGameShowsItsMarksList)
{
    ASSERT_TRUE(quiz->seedDemoGames());
    // The user's unplayed single game starts without asking the server.
    const QVariantMap open1 = seeded({userId});
    QAndARoomViewController *room = openRoom(open1.value("gameId").toString(), userId);
    // Taken after the room has loaded, so that a state request made by the click would show as a
    // difference.
    const int states = standin().requestCount(QStringLiteral("getGameState"));
    ASSERT_EQ(room->startButtons().size(), 2);
    // Presses the lower of the two keys; the team game test above presses the upper one, so both
    // are tried.
    room->startButtons().at(1)->click();
    settle();
    EXPECT_EQ(topName(), QStringLiteral("RuzevodovirPlayingViewController"));
    EXPECT_EQ(standin().requestCount(QStringLiteral("getGameState")), states);
    EXPECT_EQ(ruzevodovir::value(ruzevodovir::IsSingleModeKey).toString(), QStringLiteral("1"));
    // The round is played to the end as the playing screen sends it: the room then lists the marks.
    const QVariantMap reply = quiz->questionList(userId, open1.value("gameId").toString(), QString());
    QStringList answers;
    // Builds the answer text as "questionId:1" pairs for the first 16 questions, joined by commas
    // when it is sent.
    for (const QVariant &q : reply.value("qlist").toList().mid(0, 16))
        answers << q.toMap().value("questionId").toString() + QStringLiteral(":1");
    ASSERT_TRUE(QMXBaseParserJson::parseBaseIsOk(quiz->submitAnswers(
        userId, {{"gameId", open1.value("gameId").toString()}, {"answer", answers.join(QLatin1Char(','))}})));
    // The ids are put back before the pop, because the room asks for its game again when it
    // reappears.
    ruzevodovir::put(ruzevodovir::GameIdKey, open1.value("gameId"));
    ruzevodovir::put(ruzevodovir::PlayersIdKey, userId);
    nav()->popViewController(false);
    settle();
    // Both conditions are needed: right after the pop the progress display may not be up yet,
    // while the start keys vanish only when the new state of the game has come in.
    ASSERT_TRUE(until([&] { return !room->isProgressLoging() && room->startButtons().isEmpty(); }));
    EXPECT_EQ(room->playerList().first().state, 1);
    ASSERT_TRUE(room->questionListView());
    // More than 20 of height for each of the 16 answers, so an empty list frame would not pass.
    EXPECT_GT(room->questionListView()->height(), 16 * 20);
    EXPECT_EQ(room->titleLabel()->text(), QAndARoomViewController::SingleTitle);
}

TEST_F(QuizRoomsTest, TheFeedOpensARoomByItsParametersAndBadInputDoesNoHarm)
{
    ASSERT_TRUE(quiz->seedDemoGames());
    const QVariantMap game = seeded({userId, friends.at(2)});
    // Ids as numbers in the feed's JSON text.
    const QString json = QStringLiteral("{\"gameId\":%1,\"playersId\":\"%2\"}")
                             .arg(game.value("gameId").toString(), game.value("playersId").toString());
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), json, QStringLiteral("msg_params"));
    // Opened without openRoom(), which would store the game and player ids itself; here they have
    // to come from the message parameters.
    auto *room = open<QAndARoomViewController>(QStringLiteral("QAndARoomViewController"));
    ASSERT_TRUE(until([&] { return !room->isProgressLoging() && room->playerView(); }));
    EXPECT_TRUE(room->isMessageComeIn());
    EXPECT_EQ(room->gameId(), game.value("gameId").toString());
    // The parameters are used up by the room that reads them, so a room opened later from the list
    // does not land in this game.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("msg_params")).isValid());
    EXPECT_TRUE(room->startButtons().isEmpty()); // the user passed; the friend is still to play
    // Replies of the wrong shape show an empty room, never a crash; a failure asks again later.
    for (const QVariant &bad : {QVariant(QStringLiteral("x")), QVariant(QVariantMap{{"plist", QVariantMap{}}, {"qlist", 3}}),
                                QVariant::fromValue(nullptr)}) {
        room->ruzevodovirGameRoomDetailInfoFinished(bad);
        EXPECT_TRUE(room->playerList().isEmpty());
        EXPECT_TRUE(room->startButtons().isEmpty());
    }
    room->ruzevodovirGameRoomDetailInfoFailed();
    EXPECT_TRUE(room->isRefresh());
    EXPECT_EQ(toastText(), QAndARoomViewController::RoomFailedToast);
    // A refused round start opens nothing.
    room->reqAgainRuzevodovirGameRoomDetailInfoFinished(QVariantMap{{"success", false}, {"msg", "no"}});
    EXPECT_EQ(topName(), QStringLiteral("QAndARoomViewController"));
    // The stand-in's answers on who plays.
    EXPECT_TRUE(QMXBaseParserJson::parseBaseIsOk(quiz->isPlayer(userId, game.value("gameId").toString())));
    // Two ways of not being a player: an id that is not in the game, and a game id that is not a
    // number. Both must give a reply that parses as not ok.
    EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(quiz->isPlayer(QStringLiteral("424242"), game.value("gameId").toString())));
    EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(quiz->isPlayer(userId, QStringLiteral("abc"))));
}

} // namespace
