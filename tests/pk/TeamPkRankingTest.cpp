// The team PK's rankings: the ranking of teams in three kinds and the friends' ranking, their rows
// and medals, being opened for another user by a server message, and sharing them; against the
// in-process stand-in as the demo account.
#include "PkFixture.h"

#include "TeamPkStandin.h"

#include "pk/StockTeamPKCommentVC.h"
#include "pk/StockTeamPKFriendRankCell.h"
#include "pk/StockTeamPKFriendRankVC.h"
#include "pk/StockTeamPKHeadView.h"
#include "pk/StockTeamPKJsonParser.h"
#include "pk/StockTeamPKRankingCell.h"
#include "pk/StockTeamPKRankingVC.h"
#include "pk/StockTeamPKTeamRecordVC.h"
#include "pk/TeamPkSharing.h"
#include "core/QMXCache.h"
#include "net/HttpQueue.h"
#include "platform/View.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

#include <cmath>

#include <gtest/gtest.h>

using namespace pktest;

namespace {

const QString kRankOp = QStringLiteral("findTeamRankList");
const QString kFriendRankOp = QStringLiteral("getFriendRank");

// A widget without the property yields an invalid QVariant, whose string is empty, so the tests
// can compare "no picture" with "". The view must not be null.
QString pictureOf(const QWidget *view)
{
    return view->property("pictureName").toString();
}

// The helpers combine in a fixed order: leave a message in the cache, open a screen or come back
// to it, then wait until its request is answered. Counts passed to the waits run on through a
// test, so each new request a test causes raises the expected number by one.
class TeamRankFixture : public TeamPkFixture {
protected:
    // Only stores the message, as a JSON object such as {"userId": "7"}; nothing reaches a screen
    // at this point. It has to come before openRanking() or comeBackTo(), since the screen is
    // expected to pick the message up when it appears.
    void sendMessageFor(const QString &user)
    {
        const QString json = QString::fromUtf8(QJsonDocument::fromVariant(QVariantMap{{"userId", user}}).toJson());
        QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", json, "msg_params");
    }

    // Waits for the first team ranking request, so it suits one opening per test: later the count
    // of 1 is already met. Gives null when the push or the wait fails, which callers must assert
    // before using the screen.
    StockTeamPKRankingVC *openRanking()
    {
        auto *screen = push<StockTeamPKRankingVC>(QStringLiteral("StockTeamPKRankingVC"));
        if (!screen || !settled(screen, kRankOp, 1))
            return nullptr;
        return screen;
    }
    // Both halves are needed: an idle screen may not have asked yet, and a counted request may
    // still be unanswered. The count is a lower bound, so surplus requests pass here and tests
    // that forbid them compare requestCount exactly afterwards.
    bool settled(QMXBaseViewController *screen, const QString &op, int count)
    {
        return qmxtest::waitFor([&] { return standin().requestCount(op) >= count && !screen->isProgressLoging(); }, 60000);
    }
    // Leaves a screen on top and comes back to it.
    void comeBackTo(QMXBaseViewController *screen)
    {
        // Each step's transition is finished before the next begins, so the screen really leaves
        // the top and appears again. The final ASSERT ends only this helper, not the calling test,
        // though the failure is still recorded.
        auto *other = new QMXBaseViewController;
        nav()->pushViewController(other, false);
        nav()->finishTransition();
        nav()->popViewController(false);
        nav()->finishTransition();
        ASSERT_EQ(nav()->topViewController(), screen);
    }
    // The stand-in's answer to a request of the demo account.
    QVariantMap ask(const QString &servlet, const QString &operation, QList<QPair<QString, QString>> fields)
    {
        StandinRequest r;
        r.servlet = servlet;
        r.operation = operation;
        r.sessionUserId = userId;
        r.port = standin().httpPort();
        fields.append({"sessionid", accounts->openSession(userId)});
        r.formFields = fields;
        return team->answer(operation, r);
    }
    QString aFriend() const
    {
        // value(0) gives an empty string when the account has no friends, so the message tests
        // assert that the result is not empty before sending it.
        return friend_index::friendsOf(*accounts, userId).value(0);
    }
};

} // namespace

// ---- rows ----

TEST(TeamPkRankingRows, ATeamsPlaceIsAMedalItsNumberOrNothing)
{
    // Places 1 to 3 show a medal and hide the number, 12 shows the number without a medal, and
    // zero, negative or unreadable places show neither. Number and text forms are mixed because a
    // reply may carry either: "3" must give bronze just as 1 gives gold.
    struct Case {
        QVariant rank; // as the reply has it
        QString medal;
        QString text; // empty: hidden
    } const cases[] = {
        {1, "StockTeamPK_ranking_gold", ""},     {2, "StockTeamPK_ranking_silver", ""},
        {"3", "StockTeamPK_ranking_bronze", ""}, {12, "", "12"},
        {0, "", ""},                             {-4, "", ""},
        {"七", "", ""},
    };
    StockTeamPKJsonParser parser;
    // One cell serves all cases, as a reused table row would, so each team must undo what the last
    // one left. Going from "3" to 12, for instance, has to take the bronze medal away and bring
    // the number back.
    StockTeamPKRankingCell cell;
    for (const Case &c : cases) {
        // Numbers arrive here both as text ("5") and as numbers (2). The rate fits them: 5 wins in
        // 7 games is 71.43 percent.
        QVariantMap o{{"teamId", "3"}, {"teamName", "<b>铁军</b>"}, {"rank", c.rank}, {"win", "5"}, {"lost", 2},
                      {"rate", 71.43}, {"userOneId", "1"}, {"userTwoId", "2"}, {"nameOne", "甲"}, {"nameTwo", "乙"}};
        // The text "x" and the number 4 are not objects and must be skipped without spoiling the
        // row that follows them, so exactly one team is left.
        const QList<VsGameTeam> teams = parser.parserVsGameTeamList(QVariantMap{{"list", QVariantList{"x", 4, o}}});
        ASSERT_EQ(teams.size(), 1);
        cell.setGameTeam(teams.first());
        SCOPED_TRACE(c.rank.toString().toStdString());
        // The cell itself is not shown, so isVisible() would be false for every child.
        // isVisibleTo() asks whether the child would show if the cell did.
        EXPECT_EQ(cell.igTeamHonour()->isVisibleTo(&cell), !c.medal.isEmpty());
        EXPECT_EQ(pictureOf(cell.igTeamHonour()), c.medal);
        EXPECT_EQ(cell.lbRanking()->isVisibleTo(&cell), !c.text.isEmpty());
        // The text is compared only when the label should show; what a hidden label still holds
        // does not matter.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(cell.lbRanking()->text(), c.text);
        }
        EXPECT_EQ(cell.lbTeamName()->text(), "<b>铁军</b>");
        // Names are typed by users. As plain text the tags stay readable characters instead of
        // turning the name bold.
        EXPECT_EQ(cell.lbTeamName()->textFormat(), Qt::PlainText);
        EXPECT_EQ(cell.lbWin()->text(), "胜:5");
        EXPECT_EQ(cell.lbLose()->text(), "负:2");
        EXPECT_EQ(cell.lbRate()->text(), "+71.43%");
    }
}

TEST(TeamPkRankingRows, AFriendsPlaceIsAMedalItsNumberOrNothing)
{
    // The same rule as for teams, but here the medal pictures carry the ".png" ending. The list
    // starts with an unplaced friend, so the cell must also get from nothing to a medal.
    struct Case {
        QVariant rank;
        QString medal;
        QString text;
    } const cases[] = {
        {0, "", ""}, {1, "StockTeamPK_ranking_gold.png", ""}, {"2", "StockTeamPK_ranking_silver.png", ""},
        {3, "StockTeamPK_ranking_bronze.png", ""}, {12, "", "12"}, {-1, "", ""},
    };
    StockTeamPKJsonParser parser;
    StockTeamPKFriendRankCell cell;
    for (const Case &c : cases) {
        QVariantMap o{{"userId", "5"}, {"name", "<i>丙</i>"}, {"rank", c.rank}, {"myPoints", "320"}, {"win", 9},
                      {"lost", 4}, {"rate", -1.5}, {"cl", 2}};
        // The empty list after the object is no user and must be dropped, leaving one row.
        const QList<VsGameUser> users = parser.parserVsGameFriendsList(QVariantMap{{"list", QVariantList{o, QVariantList{}}}});
        ASSERT_EQ(users.size(), 1);
        cell.setUser(users.first());
        SCOPED_TRACE(c.rank.toString().toStdString());
        // The cell's parts are reached by tag. The assert below stops the test before a missing
        // medal or a place that is not a label is dereferenced.
        QWidget *medal = cell.tagged(107);
        auto *place = qobject_cast<QLabel *>(cell.tagged(106));
        ASSERT_TRUE(medal && place);
        EXPECT_EQ(medal->isVisibleTo(&cell), !c.medal.isEmpty());
        EXPECT_EQ(pictureOf(medal), c.medal);
        EXPECT_EQ(place->isVisibleTo(&cell), !c.text.isEmpty());
        if (!c.text.isEmpty()) {
            EXPECT_EQ(place->text(), c.text);
        }
        EXPECT_EQ(static_cast<QLabel *>(cell.tagged(100))->text(), "<i>丙</i>");
        EXPECT_EQ(static_cast<QLabel *>(cell.tagged(101))->text(), "胜:9");
        EXPECT_EQ(static_cast<QLabel *>(cell.tagged(102))->text(), "负:4");
        // The rate is padded to two decimals and keeps its own minus sign, while the team row
        // above puts a plus before a positive one.
        EXPECT_EQ(static_cast<QLabel *>(cell.tagged(103))->text(), "-1.50%");
        EXPECT_EQ(static_cast<QLabel *>(cell.tagged(105))->text(), "积分:320");
        // The badge follows the row's "cl" value, 2 in this reply.
        EXPECT_EQ(pictureOf(cell.tagged(109)), StockTeamPKBaseVC::levelBadge(2));
        // The avatar shows the player but opens nothing.
        EXPECT_EQ(cell.tagged(104), cell.head());
    }
}

// ---- share texts ----

TEST(TeamPkRankingShare, TextsFrameTheMiddlePart)
{
    // Opening and closing words common to all the share texts; the cases below differ only in what
    // stands between them.
    const QString head = "我正在\"溪石港\"炒股app上玩\"ruve\"";
    const QString tail = "\"溪石港\"免费手机炒股软件简介:" + StockTeamPKCommentVC::productAddress();
    EXPECT_FALSE(StockTeamPKCommentVC::productAddress().isEmpty());
    EXPECT_EQ(StockTeamPKRankingVC::shareText(),
              head + "双人队制PK游戏，这里炒股高手很多，附图是现在的战队排名，快来和我组队并肩作战吧！过来看看高手们推荐的股票，也能有助炒股赚钱哦！"
                  + tail);
    VsGameUser me;
    me.userId = "42";
    me.myPoint = 860;
    me.rank = 3;
    VsGameUser other;
    other.userId = "7";
    other.myPoint = 990;
    other.rank = 1;
    const QString plain = head + "双人队制PK游戏，这里炒股高手很多，快来和我组队并肩作战吧！过来看看高手们推荐的股票，也能有助炒股赚钱哦！" + tail;
    // The personal sentence needs the user's own row, found by id and not by position: with the
    // friend listed first, the text must still say 860 points and place 3, not 990 and place 1.
    // Without such a row, with no rows, or with an empty id, the plain text is used.
    struct Case {
        QList<VsGameUser> rows;
        QString me;
        QString text;
    } const cases[] = {
        {{other, me}, "42",
         head + "双人队制PK游戏，我现在积分已经达到860分，在好友中排名排第3名，这里炒股高手很多，快来和我组队并肩作战吧！过来看看高手们推荐的股票，也能有助炒股赚钱哦！" + tail},
        {{other}, "42", plain},
        {{}, "42", plain},
        {{other, me}, "", plain},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StockTeamPKFriendRankVC::shareText(c.rows, c.me), c.text);
}

// ---- the stand-in ----

TEST_F(TeamRankFixture, TheStandinRanksTeamsThreeWaysAndFriendsByPoints)
{
    const quint16 port = standin().httpPort();
    for (int type = 1; type <= 3; ++type) {
        SCOPED_TRACE(type);
        const QVariantList list = team->teamRanking(userId, type, port);
        ASSERT_GE(list.size(), 4);
        // Places must run 1, 2, 3 without gaps. The huge starting value of previous lets the first
        // team pass the order check, whatever its key.
        int expected = 0;
        bool unplaced = false;
        double previous = 1e18;
        for (const QVariant &v : list) {
            const QVariantMap o = v.toMap();
            const int games = o.value("win").toInt() + o.value("lost").toInt();
            const int place = o.value("rank").toInt();
            // A team that has not played has place 0 and belongs after all placed ones. Leaving
            // the loop step here also keeps the rate check below from dividing by zero games.
            if (games == 0) {
                unplaced = true;
                EXPECT_EQ(place, 0);
                continue;
            }
            EXPECT_FALSE(unplaced) << "a placed team after an unplaced one";
            EXPECT_EQ(place, ++expected);
            // The rate is a percentage rounded to two decimals: 2 wins in 3 games give 20000 / 3,
            // rounded to 6667, hence 66.67.
            EXPECT_DOUBLE_EQ(o.value("rate").toDouble(), std::round(o.value("win").toInt() * 10000.0 / games) / 100);
            // Kind 1 must fall by wins and kind 2 by rate; equal keys may follow each other. Kind
            // 3 compares previous with itself, so for it the loop checks places and rates but not
            // the order.
            const double key = type == 1 ? o.value("win").toDouble() : type == 2 ? o.value("rate").toDouble() : previous;
            EXPECT_LE(key, previous);
            previous = key;
        }
        EXPECT_TRUE(unplaced) << "one team without a place";
    }
    const QVariantList friends = team->friendRanking(userId, port);
    // The extra row is the user, who is ranked among his own friends.
    ASSERT_EQ(friends.size(), friend_index::friendsOf(*accounts, userId).size() + 1);
    bool mine = false;
    bool unplaced = false;
    for (const QVariant &v : friends) {
        mine = mine || v.toMap().value("userId").toString() == userId;
        unplaced = unplaced || v.toMap().value("rank").toInt() == 0;
    }
    EXPECT_TRUE(mine);
    EXPECT_TRUE(unplaced) << "one player without a place";
    // Another user's rankings are a public read; an unknown user's are refused.
    const QVariantMap others = ask("vsGameUser", kFriendRankOp, {{"userId", aFriend()}});
    EXPECT_TRUE(others.value("success").toBool()) << others.value("msg").toString().toStdString();
    EXPECT_EQ(others.value("list").toList().size(), team->friendRanking(aFriend(), standin().httpPort()).size());
    const QVariantMap unknown = ask("vsGameTeam", kRankOp, {{"userId", "99999999"}, {"type", "1"}});
    EXPECT_FALSE(unknown.value("success").toBool());
}

// ---- the team ranking ----

TEST_F(TeamRankFixture, TheTeamRankingSwitchesTabsAndOpensATeamsRecord)
{
    StockTeamPKRankingVC *ranking = openRanking();
    ASSERT_TRUE(ranking);
    EXPECT_EQ(ranking->titleLabel()->text(), "战队排行");
    EXPECT_EQ(standin().lastRequest(kRankOp).field("userId"), userId);
    EXPECT_EQ(standin().lastRequest(kRankOp).field("type"), "1");
    EXPECT_EQ(ranking->tableData().size(), team->teamRanking(userId, 1, standin().httpPort()).size());
    // Checks all three tabs and not just the chosen one, so a tab that keeps its selected look
    // after a switch is caught. The title's colour is looked for by name inside the style sheet.
    const auto looks = [&](int selected) {
        for (int type = 1; type <= 3; ++type) {
            QPushButton *tab = ranking->tab(type);
            const bool on = type == selected;
            EXPECT_EQ(pictureOf(tab), on ? StockTeamPKRankingVC::SelectedTab : StockTeamPKRankingVC::UnselectedTab) << type;
            EXPECT_TRUE(tab->styleSheet().contains((on ? StockTeamPKRankingVC::SelectedTitle : StockTeamPKRankingVC::UnselectedTitle).name()));
        }
    };
    looks(1);
    // An index path is section, then row. The first row holds place 1, so its medal must be
    // showing.
    auto *first = qobject_cast<StockTeamPKRankingCell *>(ranking->tvRanking()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->igTeamHonour()->isHidden());
    EXPECT_EQ(ranking->heightForRowAtIndexPath(ranking->tvRanking(), ui::IndexPath(0, 0)), 106);
    qmxtest::screenshot(nav(), "teampk_team_ranking");
    // Tab 2 twice asks once; then tab 3.
    ranking->tab(2)->click();
    ranking->tab(2)->click();
    ASSERT_TRUE(settled(ranking, kRankOp, 2));
    // settled() would also accept a third request. The pause gives a stray one time to arrive
    // before the exact count is compared.
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(kRankOp), 2);
    EXPECT_EQ(standin().lastRequest(kRankOp).field("type"), "2");
    EXPECT_EQ(ranking->tabIndex(), 2);
    looks(2);
    const QVariantList byRate = team->teamRanking(userId, 2, standin().httpPort());
    ASSERT_EQ(ranking->tableData().size(), byRate.size());
    EXPECT_EQ(ranking->tableData().first().teamId, byRate.first().toMap().value("teamId").toString());
    // A tab tapped while the other's answer is on its way gets its own rows only.
    standin().setReply(kRankOp, QVariantMap{{"success", true}, {"list", QVariantList{byRate.first()}}}, 200, 400);
    // Both taps send a request, taking the count from 2 to 4, and both answers are held back by
    // 400, so the second tap happens while the first is still open.
    ranking->tab(1)->click();
    ranking->tab(3)->click();
    ASSERT_TRUE(settled(ranking, kRankOp, 4));
    // Longer than the 400 delay, so a late answer for tab 1 has had its chance to do harm. Each
    // answer carries one row; if both were taken into the table, it would hold two.
    qmxtest::wait(600);
    EXPECT_FALSE(ranking->isProgressLoging());
    EXPECT_EQ(ranking->tabIndex(), 3);
    EXPECT_EQ(standin().lastRequest(kRankOp).field("type"), "3");
    EXPECT_EQ(ranking->tableData().size(), 1);
    standin().clearReply(kRankOp);
    // A team with both members opens its record; one without its second member does not.
    const VsGameTeam opened = ranking->tableData().first();
    ranking->didSelectRowAtIndexPath(ranking->tvRanking(), ui::IndexPath(0, 0));
    nav()->finishTransition();
    auto *record = qobject_cast<StockTeamPKTeamRecordVC *>(nav()->topViewController());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->uid1(), opened.userOneId);
    EXPECT_EQ(record->uid2(), opened.userTwoId);
    EXPECT_EQ(record->titleLabel()->text(), opened.teamName + " 的比赛概况");
    // ... and the record an ended room of the team.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("getTeamGame") == 1 && record->bReqFinished(); }, 60000));
    // Looks for the first ended match. The loop stops as soon as ended is no longer -1, and the
    // assert below keeps a record without ended matches from being indexed with -1.
    int ended = -1;
    for (int i = 0; i < record->tableData().size() && ended < 0; ++i)
        ended = record->tableData().at(i).isEnded() ? i : -1;
    ASSERT_GE(ended, 0);
    record->didSelectRowAtIndexPath(record->tableView(), ui::IndexPath(0, ended));
    nav()->finishTransition();
    auto *room = qobject_cast<StockTeamPKCommentVC *>(nav()->topViewController());
    ASSERT_TRUE(room);
    EXPECT_EQ(room->roomId(), record->tableData().at(ended).roomId);
    // Two screens lie above the ranking, the room and the record, so it takes two pops to get back
    // to it.
    nav()->popViewController(false);
    nav()->finishTransition();
    nav()->popViewController(false);
    nav()->finishTransition();
    QVariantMap half = byRate.first().toMap();
    // The same team with its second member blanked: the row is still listed, but a tap on it must
    // leave the ranking on top.
    half.insert("userTwoId", "");
    standin().setReply(kRankOp, QVariantMap{{"success", true}, {"list", QVariantList{half}}});
    ranking->tab(1)->click();
    ASSERT_TRUE(settled(ranking, kRankOp, 5));
    ASSERT_EQ(ranking->tableData().size(), 1);
    ranking->didSelectRowAtIndexPath(ranking->tvRanking(), ui::IndexPath(0, 0));
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), ranking);
}

TEST_F(TeamRankFixture, TheTeamRankingSaysWhyItHasNoRowsAndNeverStaysBusy)
{
    // Opened with a normal answer first, so the table has rows to lose; each failure below must
    // empty it as well as show its toast.
    StockTeamPKRankingVC *ranking = openRanking();
    ASSERT_TRUE(ranking);
    struct Case {
        QVariant reply;
        int status;
        int delay; // a time-out when set
        QString toast;
    } const cases[] = {
        {QVariantMap{{"success", false}, {"msg", "x"}}, 200, 0, "请求数据异常！"},
        {QByteArray("<html>"), 500, 0, "网络异常,请检查网络"},
        {QVariantMap{{"success", true}}, 200, 3000, "网络异常,请检查网络"},
    };
    int type = 1;
    for (const Case &c : cases) {
        // With the time-out at 400 and the answer held for 3000, the request gives up long before
        // the reply, although the reply itself would be a success.
        if (c.delay)
            HttpQueue::shared().setTimeout(400);
        // The broken page has to go out as raw bytes, so its type decides which form of setReply
        // is used.
        if (c.reply.typeId() == QMetaType::QByteArray)
            standin().setReply(kRankOp, c.reply.toByteArray(), c.status, c.delay);
        else
            standin().setReply(kRankOp, c.reply, c.status, c.delay);
        // Steps 1 to 2, 2 to 3 and 3 to 1. Each case must tap a tab that is not selected, because
        // tapping the selected one sends no request.
        type = type % 3 + 1;
        const int before = standin().requestCount(kRankOp);
        ranking->tab(type)->click();
        // Waits for the screen to stop being busy as well as for the request; a failure that left
        // the progress showing would run into the limit here.
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kRankOp) > before && !ranking->isProgressLoging(); }, 60000));
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_TRUE(ranking->tableData().isEmpty());
    }
}

// ---- the friends' ranking ----

TEST_F(TeamRankFixture, TheFriendsRankingShowsTheTableOrTheTipOneRequestAtATime)
{
    auto *ranking = push<StockTeamPKFriendRankVC>(QStringLiteral("StockTeamPKFriendRankVC"));
    ASSERT_TRUE(ranking);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kFriendRankOp) == 1 && ranking->bReqFinished(); }, 60000));
    EXPECT_EQ(standin().lastRequest(kFriendRankOp).field("userId"), userId);
    const QVariantList expected = team->friendRanking(userId, standin().httpPort());
    ASSERT_EQ(ranking->tableData().size(), expected.size());
    EXPECT_TRUE(ranking->tableView()->isVisible());
    EXPECT_TRUE(ranking->tipLabel()->isHidden());
    qmxtest::screenshot(nav(), "teampk_friend_ranking");
    // Taps only deselect.
    ranking->didSelectRowAtIndexPath(ranking->tableView(), ui::IndexPath(0, 0));
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), ranking);
    // A second ask while one runs is dropped.
    standin().setReply(kFriendRankOp, QVariantMap{{"success", true}, {"list", QVariantList{}}}, 200, 500);
    ranking->requestFriendRank();
    ranking->requestFriendRank();
    ASSERT_TRUE(qmxtest::waitFor([&] { return ranking->bReqFinished(); }, 60000));
    // One request from opening and one from the two calls above; a total of 3 would mean the
    // second call had not been dropped.
    EXPECT_EQ(standin().requestCount(kFriendRankOp), 2);
    // Nobody to rank: the tip.
    EXPECT_TRUE(ranking->tableData().isEmpty());
    EXPECT_TRUE(ranking->tableView()->isHidden());
    EXPECT_FALSE(ranking->tipLabel()->isHidden());
    // A message for a friend: his friends, the table again, for good.
    standin().clearReply(kFriendRankOp);
    const QString other = aFriend();
    ASSERT_FALSE(other.isEmpty());
    // The screen is already open, so the message waits in the cache until comeBackTo() makes the
    // screen appear again.
    sendMessageFor(other);
    comeBackTo(ranking);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kFriendRankOp) == 3 && ranking->bReqFinished(); }, 60000));
    // The request must name the friend, not the logged-in user, and the table hidden by the empty
    // answer must be visible again with the friend's rows.
    EXPECT_EQ(standin().lastRequest(kFriendRankOp).field("userId"), other);
    EXPECT_TRUE(ranking->bCheckOthers());
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary("msg_params", "msg_params").isValid());
    EXPECT_EQ(ranking->tableData().size(), team->friendRanking(other, standin().httpPort()).size());
    EXPECT_TRUE(ranking->tableView()->isVisible());
    EXPECT_TRUE(ranking->tipLabel()->isHidden());
    // Refused, failed: the toast; a failure hides both the table and the tip.
    standin().setReply(kFriendRankOp, QVariantMap{{"success", false}});
    ranking->requestFriendRank();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kFriendRankOp) == 4 && ranking->bReqFinished(); }, 60000));
    EXPECT_EQ(toastText(), "请求数据失败");
    // A refusal is still an answer without rows, so the tip shows. The unreadable reply below
    // gives the same toast but must leave the tip hidden.
    EXPECT_FALSE(ranking->tipLabel()->isHidden());
    standin().setReply(kFriendRankOp, QByteArray("<html>"), 500);
    ranking->requestFriendRank();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kFriendRankOp) == 5 && ranking->bReqFinished(); }, 60000));
    EXPECT_EQ(toastText(), "请求数据失败");
    EXPECT_TRUE(ranking->tableView()->isHidden());
    EXPECT_TRUE(ranking->tipLabel()->isHidden());
    EXPECT_FALSE(ranking->isProgressLoging());
    // The last two requests were made without a new message, yet still name the friend: once
    // switched, the screen stays with him, even after failures.
    EXPECT_EQ(standin().lastRequest(kFriendRankOp).field("userId"), other);
}

// ---- server messages and sharing ----

TEST_F(TeamRankFixture, AMessageShowsAFriendsTeamRankingFromTheFirstKind)
{
    const QString other = aFriend();
    ASSERT_FALSE(other.isEmpty());
    // Opened by the message: the friend's ranking at once, nothing asked for the user.
    sendMessageFor(other);
    StockTeamPKRankingVC *ranking = openRanking();
    ASSERT_TRUE(ranking);
    // Time for a second request, for the user himself, to turn up if opening had caused one; the
    // count must remain 1.
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(kRankOp), 1);
    EXPECT_EQ(standin().lastRequest(kRankOp).field("userId"), other);
    EXPECT_TRUE(ranking->bCheckOthers());
    EXPECT_EQ(ranking->taUserId(), other);
    // Another kind, then a second message: back to the first kind, still the friend's.
    ranking->tab(3)->click();
    ASSERT_TRUE(settled(ranking, kRankOp, 2));
    EXPECT_EQ(standin().lastRequest(kRankOp).field("userId"), other);
    sendMessageFor(other);
    comeBackTo(ranking);
    ASSERT_TRUE(settled(ranking, kRankOp, 3));
    EXPECT_EQ(standin().lastRequest(kRankOp).field("type"), "1");
    EXPECT_EQ(ranking->tabIndex(), 1);
    EXPECT_EQ(pictureOf(ranking->tab(1)), StockTeamPKRankingVC::SelectedTab);
    // A message that does not read leaves the screen on whom it shows.
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", QStringLiteral("{userId:"), "msg_params");
    // The text is not valid JSON. Coming back still asks again, which makes the fourth request,
    // but the user asked about must not change.
    comeBackTo(ranking);
    ASSERT_TRUE(settled(ranking, kRankOp, 4));
    EXPECT_EQ(standin().lastRequest(kRankOp).field("userId"), other);
}

TEST_F(TeamRankFixture, BothRankingsShareTheirCardAndText)
{
    struct Shared {
        ShareToWeiboOrWeixin::Item item;
        bool alert = false;
        bool board = false;
    };
    QList<Shared> cards;
    QStringList weChat;
    QStringList weibo;
    bool canWeChat = true;
    // These callbacks stand in for the real ways of sharing and write down what each was given.
    // They capture the locals by reference, so clearing the lists between cases and switching
    // canWeChat later take effect without setting the road again.
    StockTeamPKCommentVC::ShareRoad road;
    road.card = [&](QMXBaseViewController *, const ShareToWeiboOrWeixin::Item &item, bool alert, bool board) {
        cards << Shared{item, alert, board};
    };
    road.canWeChat = [&] { return canWeChat; };
    road.weChat = [&](QMXBaseViewController *, bool session, const QString &title, const QString &app, const QString &text) {
        weChat << QStringLiteral("%1|%2|%3|%4").arg(session ? QStringLiteral("chat") : QStringLiteral("moments"), title, app, text);
    };
    road.weibo = [&](QMXBaseViewController *, const QString &text) { weibo << text; };
    StockTeamPKCommentVC::setShareRoad(road);

    StockTeamPKRankingVC *teams = openRanking();
    ASSERT_TRUE(teams);
    auto *friends = push<StockTeamPKFriendRankVC>(QStringLiteral("StockTeamPKFriendRankVC"));
    ASSERT_TRUE(friends);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kFriendRankOp) == 1 && friends->bReqFinished(); }, 60000));
    // Stays with an empty id if no row is the user's, which the assert after the loop catches
    // before his points and place are used.
    VsGameUser me;
    for (const VsGameUser &u : friends->tableData()) {
        if (u.userId == userId)
            me = u;
    }
    ASSERT_EQ(me.userId, userId);
    const QString friendText = StockTeamPKFriendRankVC::shareText(friends->tableData(), userId);
    // Checks the text against the row itself, since friendText comes from the same function the
    // screen may use and could not reveal a wrong number alone.
    EXPECT_TRUE(friendText.contains(QStringLiteral("积分已经达到%1分，在好友中排名排第%2名").arg(me.myPoint).arg(me.rank)));
    struct Case {
        // Both screens are driven through their common base, so the same menu rows are tried on
        // each, although the friends' ranking lies on top of the other.
        StockTeamPKRankBaseVC *screen;
        QString text;
        QString activity;
        QString name;
    } const cases[] = {
        {teams, StockTeamPKRankingVC::shareText(), "com.pellum.vsteam.TeamRankActivity", "StockTeamPKRankingVC"},
        {friends, friendText, "com.pellum.vsteam.FriendRankActivity", "StockTeamPKFriendRankVC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        cards.clear();
        weChat.clear();
        weibo.clear();
        // Tries menu rows 0 to 5. Together they must record two cards, the first with the board
        // flag set, one WeChat chat, one WeChat moments post and one weibo text.
        for (int row = 0; row <= 5; ++row)
            c.screen->WBShareBtnMenuOnClick(row);
        ASSERT_EQ(cards.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const ShareToWeiboOrWeixin::Item &item = cards.at(i).item;
            EXPECT_EQ(cards.at(i).board, i == 0);
            EXPECT_TRUE(cards.at(i).alert);
            EXPECT_EQ(item.type, "stockpk");
            EXPECT_EQ(item.title, "荐股2v2");
            EXPECT_EQ(item.content, c.text);
            EXPECT_EQ(item.icon, ShareToWeiboOrWeixin::getAppLogoWithAppMainViewControllerName("StockPKIndexViewController"));
            EXPECT_EQ(item.cls, c.activity);
            EXPECT_EQ(item.pkg, "com.pellum.stockpk");
            EXPECT_EQ(item.pview, c.name);
            // Compared as a parsed map, so spacing in the JSON text makes no difference. The card
            // must carry the sharing user's id.
            EXPECT_EQ(QJsonDocument::fromJson(item.param.toUtf8()).toVariant().toMap(), (QVariantMap{{"userId", userId}}));
        }
        EXPECT_EQ(weChat, (QStringList{"chat|快来玩【ruve】|StockPKIndexViewController|" + c.text,
                                       "moments|快来玩【ruve】|StockPKIndexViewController|" + c.text}));
        EXPECT_EQ(weibo, QStringList{c.text});
        EXPECT_EQ(c.screen->shareBtn()->type(), 3);
    }
    // Without WeChat the WeChat rows do nothing.
    canWeChat = false;
    weChat.clear();
    // Rows 2 and 3 are the WeChat ones. The same screen shared through them a moment ago, so an
    // empty list now is due to canWeChat alone.
    friends->WBShareBtnMenuOnClick(2);
    friends->WBShareBtnMenuOnClick(3);
    EXPECT_TRUE(weChat.isEmpty());
}

TEST_F(TeamRankFixture, TheHomeAndThePlayerPageLeadToTheRankings)
{
    // key is the button's object name on the starting screen, and to is the class name of the
    // screen it must open.
    struct Case {
        QString from;
        const char *key;
        QString to;
    } const cases[] = {
        {"StockTeamPKIndex", "teamRankButton", "StockTeamPKRankingVC"},
        {"StockTeamPKMyPage", "friendSortButton", "StockTeamPKFriendRankVC"},
    };
    for (const Case &c : cases) {
        auto *from = push<QMXBaseViewController>(c.from);
        ASSERT_TRUE(from);
        auto *key = from->findChild<QPushButton *>(QString::fromLatin1(c.key));
        ASSERT_TRUE(key) << c.key;
        key->click();
        // The new screen counts as the top one for the check only after its transition is
        // finished.
        nav()->finishTransition();
        ASSERT_TRUE(nav()->topViewController());
        // Compares the exact class name from the meta object, so one check serves both targets
        // without a cast for each; a subclass would not pass.
        EXPECT_EQ(QString::fromLatin1(nav()->topViewController()->metaObject()->className()), c.to);
    }
}
