// The team PK room against the in-process stand-in as the demo account: the contest in its
// states, following, the comment board (paging, text, voice, replies, deleting), the player card,
// sharing, and failures.
#include "PkFixture.h"

#include "TeamPkStandin.h"
#include "VoiceFileStore.h"

#include "core/CommonUtil.h"
#include "pk/StockTeamPKCommentCell.h"
#include "pk/StockTeamPKCommentResultCell.h"
#include "pk/StockTeamPKCommentTopCell.h"
#include "pk/StockTeamPKCommentVC.h"
#include "pk/StockTeamPKHeadInfoView.h"
#include "pk/StockTeamPKHeadView.h"
#include "pk/StockTeamPKSQLManager.h"
#include "platform/ActionSheet.h"
#include "platform/NotificationCenter.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXRefreshTableView.h"
#include "voice/QMXVoicePlayView.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace pktest;

namespace {

// The same name pushes the screen in openScreen and unregisters it in TearDown, so both must go
// through this constant.
const QString kRoomScreen = QStringLiteral("StockTeamPKCommentVC");
const QString kGame = QStringLiteral("getGame");
const QString kLast = QStringLiteral("getCommentLast");
const QString kHis = QStringLiteral("getCommentHis");
const QString kAdd = QStringLiteral("addComment");
const QString kDel = QStringLiteral("delComment");

class TeamRoomFixture : public PkFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        PkFixture::prepareStandin(server);
        files = std::make_shared<VoiceFileStore>();
        files->setDelay(QString(), 0);
        installVoiceFileStore(server, files);
        team = installTeamPkStandin(server, accounts, market, files);
    }

    void SetUp() override
    {
        // A fatal assertion in the base only returns from the base's SetUp, so it has to be looked
        // for here before going on.
        PkFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // setShareRoad hands back the road it replaces. It is kept because the road is static and
        // would otherwise stay changed for later tests.
        m_previousRoad = StockTeamPKCommentVC::setShareRoad({});
    }

    void TearDown() override
    {
        // The road goes back while the fixture still exists. ShareRowsGoTheirWays installs
        // callbacks that refer to its local variables, and those are gone by now, so leaving them
        // installed would let a later share call into dead storage.
        StockTeamPKCommentVC::setShareRoad(std::move(m_previousRoad));
        ui::ScreenRegistry::instance().remove(kRoomScreen);
        PkFixture::TearDown();
    }

    // The first of the demo account's rooms that `pick` accepts.
    std::optional<TeamPkStandin::Room> room(const std::function<bool(const TeamPkStandin::Room &)> &pick)
    {
        for (const TeamPkStandin::Room &r : team->roomsOf(userId)) {
            if (pick(r))
                return r;
        }
        // Callers assert on the optional, so seed data without a fitting room fails the test at
        // that point instead of at a dereference.
        return std::nullopt;
    }
    // Gives the user's index in the room: 0 and 1 are team 1, 2 and 3 are team 2, and -1 means not
    // in the room. A test for "in team 1" therefore needs both >= 0 and < 2.
    int placeOf(const TeamPkStandin::Room &r, const QString &id) const
    {
        for (int i = 0; i < 4; ++i) {
            if (r.places[i].userId == id)
                return i;
        }
        return -1;
    }

    // Opens a room by the list's parameter and waits for its detail and comments.
    StockTeamPKCommentVC *open(qint64 roomId)
    {
        // The id travels through the shared cache and not through a constructor, so it must be
        // stored before the push.
        QMXCache::shareQMXCache().putValueToParamDictionary(teampk::Dict, QString::number(roomId), teampk::RoomIdKey);
        return openScreen();
    }
    // Pass settle = false when the screen is expected to send nothing; waiting would then run into
    // the time-out and return nullptr. With settling on, a refused room returns too, since the
    // comments are requested even when the detail is refused.
    StockTeamPKCommentVC *openScreen(bool settle = true)
    {
        // Taken before the push, so that a request sent while the screen opens counts as new. A
        // relative count also lets one test open several screens.
        const int before = standin().requestCount(kLast);
        auto *screen = push<StockTeamPKCommentVC>(kRoomScreen);
        if (!screen)
            return nullptr;
        // The request count shows only that the server was asked; the hidden progress shows that
        // the screen has dealt with the answers. After 20 seconds nullptr makes the caller's
        // assertion fail.
        if (settle && !qmxtest::waitFor([&] { return standin().requestCount(kLast) > before && !screen->isProgressShown(); }, 20000))
            return nullptr;
        return screen;
    }
    bool settled(StockTeamPKCommentVC *screen, const QString &op, int count)
    {
        return qmxtest::waitFor([&] { return standin().requestCount(op) >= count && !screen->isProgressShown(); }, 20000);
    }
    // Scrolls without animation so that the top row is in view when its cell is read. Call it
    // again after a reload to get the cell now shown, as the follow test does.
    StockTeamPKCommentTopCell *topCell(StockTeamPKCommentVC *screen)
    {
        screen->tableView()->scrollToRowAtIndexPath(ui::IndexPath(0, 0), ui::TableView::ScrollPosition::Top, false);
        return screen->topCell();
    }
    void shot(StockTeamPKCommentVC *screen, const QString &name)
    {
        qmxtest::screenshot(nav(), name);
        Q_UNUSED(screen)
    }

    std::shared_ptr<VoiceFileStore> files;
    std::shared_ptr<TeamPkStandin> team;

private:
    StockTeamPKCommentVC::ShareRoad m_previousRoad;
};

} // namespace

TEST_F(TeamRoomFixture, ARunningRoomOpenedByIdShowsTheContest)
{
    // A flag of 1 is a running contest. Place 0 puts the user in the slot the screen calls t1One,
    // which the checks on `mine` rely on.
    const auto r = room([&](const TeamPkStandin::Room &x) { return x.flag == 1 && placeOf(x, userId) == 0; });
    ASSERT_TRUE(r);
    StockTeamPKCommentVC *screen = open(r->id);
    ASSERT_TRUE(screen);
    // The list's parameter is read once.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(teampk::Dict, teampk::RoomIdKey).isValid());
    EXPECT_EQ(standin().lastRequest(kGame).field("roomId"), QString::number(r->id));
    // "0" asks for the newest comments with no earlier one to start from; after a send the first
    // row's time is used instead.
    EXPECT_EQ(standin().lastRequest(kLast).field("createTime"), "0");
    ASSERT_TRUE(screen->gameRoomInfo());
    const VsGameRoom &room = *screen->gameRoomInfo();
    EXPECT_FALSE(screen->bIsEnd());
    // Section 1 holds the result row, which exists only once the contest has ended.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 0);
    StockTeamPKCommentTopCell *cell = topCell(screen);
    ASSERT_TRUE(cell);
    // Month and day are padded to two digits, so 5 March would read 03月05日.
    EXPECT_EQ(cell->competitionTime()->text(), QStringLiteral("比赛时段: %1 - %2")
                                                    .arg(r->begin.toString("MM月dd日"), r->end.toString("MM月dd日")));
    EXPECT_EQ(cell->teamName(1)->text(), r->t1Name);
    // The highlight marks the user's own team, here team 1. The ended-room test checks the
    // opposite with the user in team 2.
    EXPECT_FALSE(cell->teamHighlight(1)->isHidden());
    // The expected text uses the screen's own formatter, so these two lines check that each side
    // gets its own sum, not how a value is written.
    EXPECT_EQ(cell->teamScore(1)->text(), StockTeamPKBaseVC::valueText(room.team1Sum()));
    EXPECT_EQ(cell->teamScore(2)->text(), StockTeamPKBaseVC::valueText(room.team2Sum()));
    const StockTeamPKCommentTopCell::Place &mine = cell->place(0);
    EXPECT_EQ(mine.name->text(), room.t1One.name);
    EXPECT_EQ(mine.stockName->text(), room.t1One.jc + " " + CommonUtil::getDMFromFullcode(room.t1One.fdm));
    EXPECT_TRUE(mine.remind->isHidden());
    const TeamPkStandin::Standing standing = team->standingOf(userId);
    EXPECT_EQ(mine.win->text(), QStringLiteral("胜:%1").arg(standing.win));
    EXPECT_EQ(mine.lost->text(), QStringLiteral("负:%1").arg(standing.lost));
    EXPECT_EQ(mine.rate->text(), QString::asprintf("平均收益率:%.2f%%", standing.rate));
    // The image stands for what a tap will do, so a room not yet followed shows FocusImage and a
    // followed one UnfocusImage.
    EXPECT_EQ(cell->focusButton()->property("backgroundImage").toString(), StockTeamPKCommentTopCell::FocusImage);
    shot(screen, "teampk_room_running");
}

TEST_F(TeamRoomFixture, PlacesWithoutAStockShowAcceptOrTheReminderState)
{
    // A waiting room whose place 1 belongs to someone else without a stock. As the user must be in
    // team 1 but not at place 1, this forces the user to place 0. The empty place 2 means that no
    // opponents have been matched.
    const auto r = room([&](const TeamPkStandin::Room &x) {
        return x.flag == 0 && placeOf(x, userId) >= 0 && placeOf(x, userId) < 2 && x.places[1].fdm.isEmpty()
               && x.places[1].userId != userId && x.places[2].userId.isEmpty();
    });
    ASSERT_TRUE(r);
    // Two reminders sent already from the home screen.
    StockTeamPKSQLManager::updateRemindCount(QString::number(r->id), userId);
    // The count is kept locally per room and user, so it must be written before the screen opens
    // to show up in remindcount.
    StockTeamPKSQLManager::updateRemindCount(QString::number(r->id), userId);
    StockTeamPKCommentVC *screen = open(r->id);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->gameRoomInfo()->remindcount, 2);
    StockTeamPKCommentTopCell *cell = topCell(screen);
    ASSERT_TRUE(cell);
    const StockTeamPKCommentTopCell::Place &mate = cell->place(1);
    EXPECT_FALSE(mate.remind->isHidden());
    // Two reminders already sent turn the button into a disabled notice, so the teammate can't be
    // reminded again from here.
    EXPECT_EQ(mate.remind->text(), "已提醒Ta");
    EXPECT_FALSE(mate.remind->isEnabled());
    EXPECT_TRUE(mate.stockButton->isHidden());
    const StockTeamPKCommentTopCell::Place &mine = cell->place(0);
    // The pick leaves open whether the user has chosen a stock. Without one the same button offers
    // to accept the contest; with one it is hidden.
    if (r->places[0].fdm.isEmpty()) {
        EXPECT_EQ(mine.remind->text(), "应 战");
        EXPECT_TRUE(mine.remind->isEnabled());
    } else {
        EXPECT_TRUE(mine.remind->isHidden());
    }
    // Team 2 has not come yet.
    for (int i : {2, 3}) {
        // An unmatched place shows zeros for its record but hides its score, so a missing player
        // does not look like one with a result.
        EXPECT_EQ(cell->place(i).name->text(), "尚未匹配");
        EXPECT_EQ(cell->place(i).head->pkImageView()->imageName(), StockTeamPKCommentTopCell::UnknownImage);
        EXPECT_TRUE(cell->place(i).score->isHidden());
        EXPECT_EQ(cell->place(i).win->text(), "胜:0");
        EXPECT_EQ(cell->place(i).rate->text(), "平均收益率:0.00%");
    }
    // An empty side has no value yet, like a side before any close.
    EXPECT_EQ(cell->teamScore(2)->text(), "--.--%");
    // Before any close the gains have no value.
    EXPECT_EQ(cell->teamScore(1)->text(), "--.--%");
    shot(screen, "teampk_room_waiting");
}

TEST_F(TeamRoomFixture, AnEndedRoomShowsItsResult)
{
    // A flag of 2 is an ended contest. A place of 2 or 3 puts the user in team 2, so team 1 must
    // not be highlighted.
    const auto r = room([&](const TeamPkStandin::Room &x) { return x.flag == 2 && placeOf(x, userId) >= 2; });
    ASSERT_TRUE(r);
    StockTeamPKCommentVC *screen = open(r->id);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->bIsEnd());
    // Fatal, because the lines below fetch row 0 of this section.
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(1), 1);
    EXPECT_TRUE(topCell(screen)->teamHighlight(1)->isHidden());
    // The result row is brought into view first, so that cellForRowAtIndexPath has a cell to
    // return.
    screen->tableView()->scrollToRowAtIndexPath(ui::IndexPath(1, 0), ui::TableView::ScrollPosition::Top, false);
    auto *result = qobject_cast<StockTeamPKCommentResultCell *>(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(1, 0)));
    ASSERT_TRUE(result);
    const VsGameRoom &room = *screen->gameRoomInfo();
    // The same outcome() supplies the expectation, so this checks how the cell shows the ruling.
    // The ruling itself is checked with fixed scores in the refusals test, where the sides tie.
    const auto outcome = StockTeamPKCommentResultCell::outcome(room);
    EXPECT_EQ(result->winTeam()->text(), outcome.title);
    for (int i = 0; i < 4; ++i) {
        // A null entry in outcome.places leaves its slot empty, so the name must be hidden and
        // there are no points to compare.
        EXPECT_EQ(result->place(i).name->isHidden(), outcome.places[i] == nullptr);
        if (outcome.places[i]) {
            EXPECT_EQ(result->place(i).addScore->text(), QStringLiteral("+%1").arg(outcome.places[i]->pl));
        }
    }
    screen->tableView()->scrollToRowAtIndexPath(ui::IndexPath(0, 0), ui::TableView::ScrollPosition::Top, false);
    // Only for the picture: a partial scroll brings the top cell and the result into one view.
    screen->tableView()->setContentOffset(QPointF(0, 300));
    shot(screen, "teampk_room_ended");
}

TEST_F(TeamRoomFixture, NoticeParametersNameTheRoom)
{
    const auto r = room([](const TeamPkStandin::Room &x) { return x.flag == 1; });
    ASSERT_TRUE(r);
    struct Case {
        QString params;
        bool asked;
    };
    // The id may come as a number or as a numeric string. Other text, a fraction and broken JSON
    // are refused; 12.5 must not be cut to room 12.
    const Case cases[] = {
        {QStringLiteral("{\"roomId\":%1}").arg(r->id), true},
        {QStringLiteral("{\"roomId\":\"%1\"}").arg(r->id), true},
        {QStringLiteral("{\"roomId\":\"abc\"}"), false},
        {QStringLiteral("{\"roomId\":12.5}"), false},
        {QStringLiteral("not json"), false},
    };
    for (const Case &c : cases) {
        // MsgParams is both the dictionary's name and the key inside it.
        QMXCache::shareQMXCache().putValueToParamDictionary(StockTeamPKCommentVC::MsgParams, c.params, StockTeamPKCommentVC::MsgParams);
        const int before = standin().requestCount(kGame);
        // Settling is tied to `asked`, because a refused parameter sends no request to wait for.
        StockTeamPKCommentVC *screen = openScreen(c.asked);
        ASSERT_TRUE(screen) << c.params.toStdString();
        // The parameter is used up even when it is bad, so it can't affect the next opening.
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTeamPKCommentVC::MsgParams, StockTeamPKCommentVC::MsgParams).isValid());
        if (c.asked) {
            EXPECT_EQ(standin().lastRequest(kGame).field("roomId"), QString::number(r->id));
            EXPECT_EQ(screen->roomId(), QString::number(r->id));
        } else {
            // The count is compared with the one from before the push, since the earlier good
            // cases have already asked for a room.
            EXPECT_EQ(standin().requestCount(kGame), before) << c.params.toStdString();
            EXPECT_EQ(toastText(), StockTeamPKCommentVC::NoRoomToast);
        }
        // Popping without animation and finishing the transition lets the next case push from the
        // same starting stack.
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(TeamRoomFixture, FollowAndUnfollowAskTheListsToReload)
{
    const auto r = room([](const TeamPkStandin::Room &x) { return x.flag == 1; });
    ASSERT_TRUE(r);
    StockTeamPKCommentVC *screen = open(r->id);
    ASSERT_TRUE(screen);
    StockTeamPKCommentTopCell *cell = topCell(screen);
    // The room must start out unfollowed, because the same button follows or unfollows depending
    // on the state.
    ASSERT_TRUE(cell && !cell->isFocus());
    qmxtest::tap(cell->focusButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return cell->isFocus() && !screen->isProgressShown(); }, 20000));
    EXPECT_EQ(toastText(), "操作成功");
    EXPECT_EQ(standin().lastRequest("addAtt").field("roomId"), QString::number(r->id));
    // The room screen doesn't reload the lists itself; it leaves this flag in the shared cache for
    // them.
    EXPECT_TRUE(QMXCache::shareQMXCache().getValueFromModelDictionary(teampk::Dict, teampk::NeedRefreshKey).toBool());
    EXPECT_EQ(cell->focusButton()->property("backgroundImage").toString(), StockTeamPKCommentTopCell::UnfocusImage);
    // The server keeps it: a pull-down shows the same.
    screen->refreshTableHeaderDidTriggerRefresh(nullptr);
    // Opening made the first getGame, so the pull-down's is the second. The comments come with the
    // same pull and are waited for separately below.
    ASSERT_TRUE(settled(screen, kGame, 2));
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kLast) >= 2 && !screen->isProgressShown(); }, 20000));
    cell = topCell(screen);
    EXPECT_TRUE(cell->isFocus());
    // Empties the cache, so that the flag left by following can't satisfy the check after
    // unfollowing.
    QMXCache::shareQMXCache().setCache({});
    qmxtest::tap(cell->focusButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !cell->isFocus() && !screen->isProgressShown(); }, 20000));
    EXPECT_EQ(standin().requestCount("delAtt"), 1);
    EXPECT_TRUE(QMXCache::shareQMXCache().getValueFromModelDictionary(teampk::Dict, teampk::NeedRefreshKey).toBool());
}

TEST_F(TeamRoomFixture, CommentsAreSentRepliedPagedAndDeleted)
{
    const auto r = room([&](const TeamPkStandin::Room &x) { return x.flag == 1; });
    ASSERT_TRUE(r);
    StockTeamPKCommentVC *screen = open(r->id);
    ASSERT_TRUE(screen);
    const int seeded = int(r->comments.size());
    // Holds only while the seeded comments fit the first page of 20; the counts below build on it.
    ASSERT_EQ(screen->commentTableData().size(), seeded);
    // 22 more: the newest 20 come first, the rest on a pull-up.
    int adds = 0;
    for (int i = 0; i < 22; ++i) {
        screen->inputView()->textView()->setText(QStringLiteral("第%1条").arg(i));
        // The arguments are the voice file's name (empty for text), whether it is voice, and the
        // length. The text itself is read from the input view.
        screen->btnSendMsgOnClick(QString(), false, 3);
        ++adds;
        // The send must be over before the next round, because a send made while one is out is
        // ignored. The size check after it waits for the reload that puts the new row in the list.
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kAdd) >= adds && screen->bSendFinish(); }, 20000));
        ASSERT_TRUE(qmxtest::waitFor([&] { return screen->commentTableData().size() == seeded + adds; }, 20000)) << i;
    }
    EXPECT_EQ(toastText(), "发表成功");
    // After a send only what is newer than the first row is asked for.
    EXPECT_NE(standin().lastRequest(kLast).field("createTime"), "0");
    // The loop ends at i = 21, so the last text sent is the first row.
    EXPECT_EQ(screen->commentTableData().first().content, "第21条");
    // A pull-down loads the newest page again, a pull-up the older ones.
    screen->refreshTableHeaderDidTriggerRefresh(nullptr);
    // The reload replaces the list instead of adding to it. At least 22 comments were present, so
    // a size of exactly 20 shows that the new page has arrived.
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->commentTableData().size() == 20 && !screen->isProgressShown(); }, 20000));
    screen->refreshTableFooterDidTriggerRefresh(nullptr);
    // Older rows are appended. With 3 seeded comments there are 25 in all: 20 from the first page
    // and 5 from this one.
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->commentTableData().size() == seeded + 22 && !screen->isProgressShown(); }, 20000));
    // Index 19 was the last row before the pull-up, and its time tells the server where the older
    // page starts. Appending leaves that index unchanged.
    EXPECT_EQ(standin().lastRequest(kHis).field("createTime"), screen->commentTableData().at(19).createTime);
    // Newest first; equal times are allowed, since several comments may share one.
    for (int i = 1; i < screen->commentTableData().size(); ++i)
        EXPECT_GE(screen->commentTableData().at(i - 1).createTime, screen->commentTableData().at(i).createTime);

    // Reply to the newest comment: the prefix and the author go with the text.
    screen->showCommentSheet(0);
    ASSERT_TRUE(screen->commentSheet());
    // Copied, because the list changes after the send while the target's name and id are still
    // needed.
    const VSGameComment target = screen->commentTableData().at(0);
    screen->commentSheetClicked(0);
    EXPECT_TRUE(screen->bIsReply());
    EXPECT_EQ(screen->inputView()->textView()->placeHolder(), "回复@" + target.name + ":");
    // Blanks around the text are cut before the prefix goes on, so the server gets 回复@name:好的 with
    // no gap after the colon.
    screen->inputView()->textView()->setText("  好的  ");
    screen->btnSendMsgOnClick(QString(), false, 2);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kAdd) == 23 && screen->bSendFinish(); }, 20000));
    const StandinRequest reply = standin().lastRequest(kAdd);
    EXPECT_EQ(reply.field("content"), "回复@" + target.name + ":好的");
    EXPECT_EQ(reply.field("reUid"), target.userId);
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->commentTableData().first().content == "回复@" + target.name + ":好的"; }, 20000));
    // A sent reply ends reply mode and clears the addressee, so the next comment is an ordinary
    // one.
    EXPECT_FALSE(screen->bIsReply());
    EXPECT_TRUE(screen->reUid().isEmpty());

    // Own comment deleted; another's refused here.
    const int before = int(screen->commentTableData().size());
    // Row 0 is now the user's own reply, so deleting is allowed, and 第21条 becomes the first row
    // again.
    screen->showCommentSheet(0);
    screen->commentSheetClicked(1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kDel) == 1; }, 20000));
    EXPECT_TRUE(qmxtest::waitFor([&] { return toastText() == "删除成功"; }, 20000));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->isProgressShown() && screen->commentTableData().first().content == "第21条"; }, 20000));
    Q_UNUSED(before)
    int other = -1;
    // Looks for a row by another author. When the room holds only the user's comments, the refusal
    // isn't checked.
    for (int i = 0; i < screen->commentTableData().size() && other < 0; ++i) {
        if (screen->commentTableData().at(i).userId != userId)
            other = i;
    }
    if (other >= 0) {
        screen->showCommentSheet(other);
        screen->commentSheetClicked(1);
        EXPECT_EQ(toastText(), "不能删除不是自己的评论");
        // The count stays at 1: the refusal is made on the client, without a request.
        EXPECT_EQ(standin().requestCount(kDel), 1);
    }
}

TEST_F(TeamRoomFixture, LengthsAndTheSendGate)
{
    // An ended room, so the test also shows that comments are still accepted after the contest.
    const auto r = room([](const TeamPkStandin::Room &x) { return x.flag == 2; });
    ASSERT_TRUE(r);
    StockTeamPKCommentVC *screen = open(r->id);
    ASSERT_TRUE(screen);
    struct Case {
        QString text;
        quint64 length;
        QString toast;
    };
    // The limit is 140, so 141 is the first length refused. Five blanks are refused although the
    // length passed is 3, so a positive length alone does not make a comment.
    const Case cases[] = {
        {QString(10000, QChar(0x597d)), 10000, "字数超出限制"},
        {QString(141, QChar(0x597d)), 141, "字数超出限制"},
        {"     ", 3, "请输入文字"},
        {"", 0, "请输入文字"},
    };
    for (const Case &c : cases) {
        screen->inputView()->textView()->setText(c.text);
        screen->btnSendMsgOnClick(QString(), false, c.length);
        EXPECT_EQ(toastText(), c.toast);
    }
    EXPECT_EQ(standin().requestCount(kAdd), 0);
    // 140 is sent; a second tap while it is out is ignored.
    screen->inputView()->textView()->setText(QString(140, QChar(0x597d)));
    screen->btnSendMsgOnClick(QString(), false, 140);
    // Called before events are processed again, so the first send is still out and the gate drops
    // this one. The count of 1 below depends on that.
    screen->btnSendMsgOnClick(QString(), false, 140);
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->bSendFinish(); }, 20000));
    EXPECT_EQ(standin().requestCount(kAdd), 1);
}

TEST_F(TeamRoomFixture, VoiceRepliesCarryThePrefixAndPlay)
{
    // At least one comment is needed, since row 0 is the one replied to.
    const auto r = room([&](const TeamPkStandin::Room &x) { return x.flag == 1 && !x.comments.isEmpty(); });
    ASSERT_TRUE(r);
    StockTeamPKCommentVC *screen = open(r->id);
    ASSERT_TRUE(screen);
    const QString name = QStringLiteral("teampk_test.mp3");
    // The send gets only the bare file name, so the file has to lie in the program directory. It
    // is closed before sending so that all its bytes are on disk.
    QFile file(CommonUtil::programPath() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(VoiceFileStore::makeMp3(3));
    file.close();
    const VSGameComment target = screen->commentTableData().at(0);
    screen->showCommentSheet(0);
    screen->commentSheetClicked(0);
    // For voice the last argument is the duration in seconds, matching the three seconds generated
    // above; it arrives as the field "second".
    screen->btnSendMsgOnClick(name, true, 3);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kAdd) == 1 && screen->bSendFinish(); }, 20000));
    const StandinRequest sent = standin().lastRequest(kAdd);
    EXPECT_EQ(sent.field("type"), "voice");
    EXPECT_EQ(sent.field("second"), "3");
    // A voice reply has no text of its own, so its content is the prefix alone.
    EXPECT_EQ(sent.field("content"), "回复@" + target.name + ":");
    EXPECT_EQ(sent.field("reUid"), target.userId);
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->commentTableData().size() == r->comments.size() + 1; }, 20000));
    // Copied, because the text comment sent next moves this row down and its fUrl is compared
    // afterwards.
    const VSGameComment mine = screen->commentTableData().first();
    ASSERT_TRUE(mine.isVoice());
    EXPECT_EQ(mine.voiceLength, "3");
    EXPECT_TRUE(files->contains(name));
    // A text comment too, for the picture.
    screen->inputView()->textView()->setText("语音听到了吗？[微笑] 看看 sh600000 www.example.com");
    screen->btnSendMsgOnClick(QString(), false, 20);
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->commentTableData().size() == r->comments.size() + 2; }, 20000));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->isProgressShown(); }, 20000));
    screen->tableView()->scrollToRowAtIndexPath(ui::IndexPath(2, 0), ui::TableView::ScrollPosition::Top, false);
    // Comments are in section 2. The text sent afterwards took row 0, so the voice reply is now at
    // row 1.
    auto *voice = qobject_cast<StockTeamPKCommentVoiceCell *>(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(2, 1)));
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->replyLabel()->text(), "回复@" + target.name + ":");
    // With a reply line above it, the player sits at its lower position.
    EXPECT_EQ(voice->voicePlayView()->y(), StockTeamPKCommentVoiceCell::VoiceYWithReply);
    EXPECT_EQ(voice->voicePlayView()->voiceUrl(), mine.fUrl);
    if (screen->commentSheet())
        screen->commentSheet()->dismissWithClickedButtonIndex(-1, false);
    if (ui::Toast *toast = ui::Toast::current(nav()))
        toast->hide();
    shot(screen, "teampk_room_comments");
}

TEST_F(TeamRoomFixture, HidingTheBarLeavesReplyModeOnce)
{
    const auto r = room([&](const TeamPkStandin::Room &x) { return !x.comments.isEmpty(); });
    ASSERT_TRUE(r);
    StockTeamPKCommentVC *screen = open(r->id);
    ASSERT_TRUE(screen);
    // Outside reply mode, clearing shows no such toast, so the toast further down comes from
    // leaving reply mode.
    screen->clearMsgData();
    EXPECT_NE(toastText(), "取消回复状态");
    screen->showCommentSheet(0);
    screen->commentSheetClicked(0);
    ASSERT_TRUE(screen->bIsReply());
    // Stands in for the input bar having finished hiding. The observers run within post(), so the
    // checks follow without a wait.
    platform::NotificationCenter::defaultCenter().post(SendMsgAndFaceHideEndNotification);
    EXPECT_EQ(toastText(), "取消回复状态");
    EXPECT_FALSE(screen->bIsReply());
    // A leftover id would address the next ordinary comment to this author.
    EXPECT_TRUE(screen->reUid().isEmpty());
    EXPECT_TRUE(screen->inputView()->textView()->placeHolder().isEmpty());
}

TEST_F(TeamRoomFixture, AnAvatarOpensThePlayerCard)
{
    const auto r = room([&](const TeamPkStandin::Room &x) { return x.flag == 1 && placeOf(x, userId) == 0; });
    ASSERT_TRUE(r);
    StockTeamPKCommentVC *screen = open(r->id);
    ASSERT_TRUE(screen);
    StockTeamPKCommentTopCell *cell = topCell(screen);
    ASSERT_TRUE(cell);
    // Place 2 is the first of team 2, the slot the screen calls t2One; its name is compared
    // further down.
    const QString player = r->places[2].userId;
    StockTeamPKImage *picture = cell->place(2).head->pkImageView();
    EXPECT_EQ(picture->userId(), player);
    EXPECT_TRUE(picture->tapEnabled());
    picture->headImageOntouchesEnd();
    // The avatar's handler creates the card below the screen, so it is found there by type. It
    // asks for the player's data itself, which is why the request is waited for before the labels
    // are read.
    auto *card = screen->findChild<StockTeamPKHeadInfoView *>();
    ASSERT_TRUE(card);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !card->isRequesting(); }, 20000));
    EXPECT_EQ(standin().lastRequest("getUserInfo").field("userId"), player);
    const TeamPkStandin::Standing s = team->standingOf(player);
    // The card's labels are reached by tag, not by accessors.
    auto text = [&](int tag) { return qobject_cast<QLabel *>(ui::viewWithTag(card->baseView(), tag))->text(); };
    EXPECT_EQ(text(StockTeamPKHeadInfoView::WinTag), QStringLiteral("胜:%1").arg(s.win));
    EXPECT_EQ(text(StockTeamPKHeadInfoView::LostTag), QStringLiteral("负:%1").arg(s.lost));
    EXPECT_EQ(text(StockTeamPKHeadInfoView::PointsTag), QStringLiteral("积分:%1").arg(s.points));
    // Levels count from 0 in the data and from 1 on the card, so level 0 reads LV.1.
    EXPECT_EQ(text(StockTeamPKHeadInfoView::LevelTag), QStringLiteral("LV.%1").arg(s.level + 1));
    EXPECT_EQ(text(StockTeamPKHeadInfoView::RateTag), StockTeamPKBaseVC::valueText(float(s.rate)));
    EXPECT_EQ(text(StockTeamPKHeadInfoView::NameTag), r->places[2].userId.isEmpty() ? QString() : screen->gameRoomInfo()->t2One.name);
    EXPECT_EQ(card->mask()->geometry().height(), card->height() + 64);
    qmxtest::screenshot(nav(), "teampk_player_card");
    // A tap on the ground closes it and it frees itself.
    QPointer<StockTeamPKHeadInfoView> alive(card);
    card->handleTapGesture();
    // The QPointer turns null when the card is destroyed, which shows the deletion without
    // touching freed memory.
    EXPECT_TRUE(qmxtest::waitFor([&] { return alive.isNull(); }, 5000));
}

TEST_F(TeamRoomFixture, AFailedCardRequestKeepsWhatItShowed)
{
    const auto r = room([](const TeamPkStandin::Room &x) { return x.flag == 1; });
    ASSERT_TRUE(r);
    StockTeamPKCommentVC *screen = open(r->id);
    ASSERT_TRUE(screen);
    // An HTML body with status 500 stands for a server error, neither readable as data nor marked
    // as success.
    standin().setReply("getUserInfo", QByteArray("<html>"), 500);
    auto *card = new StockTeamPKHeadInfoView(QRect(0, 0, 320, 568), screen);
    card->showTopView();
    // The name is given by the caller and must survive the failed request. The record comes only
    // from the reply, so the win label stays empty.
    card->setInfo("12345", "路人甲", QString());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !card->isRequesting(); }, 20000));
    EXPECT_EQ(qobject_cast<QLabel *>(ui::viewWithTag(card->baseView(), StockTeamPKHeadInfoView::NameTag))->text(), "路人甲");
    EXPECT_TRUE(qobject_cast<QLabel *>(ui::viewWithTag(card->baseView(), StockTeamPKHeadInfoView::WinTag))->text().isEmpty());
    card->removeView();
}

TEST_F(TeamRoomFixture, ShareRowsGoTheirWays)
{
    const auto r = room([&](const TeamPkStandin::Room &x) { return x.flag == 1 && placeOf(x, userId) >= 0; });
    ASSERT_TRUE(r);
    StockTeamPKCommentVC *screen = open(r->id);
    ASSERT_TRUE(screen);
    // One recorded call of the card road; the tests below compare these fields with what the menu
    // row should have passed.
    struct Card {
        ShareToWeiboOrWeixin::Item item;
        bool backAlert, toBoard;
    };
    QList<Card> cards;
    QList<QStringList> weChat;
    QStringList weibo;
    bool canWeChat = true;
    StockTeamPKCommentVC::ShareRoad road;
    // Each road only records its call, so nothing leaves the test. The callbacks hold references
    // to the lists above and must not be called after the test body ends.
    road.card = [&](QMXBaseViewController *, const ShareToWeiboOrWeixin::Item &item, bool alert, bool board) {
        cards.append({item, alert, board});
    };
    // Reads the variable by reference, so changing canWeChat later takes effect without installing
    // the road again.
    road.canWeChat = [&] { return canWeChat; };
    road.weChat = [&](QMXBaseViewController *, bool session, const QString &title, const QString &app, const QString &text) {
        weChat.append({session ? "chat" : "timeline", title, app, text});
    };
    road.weibo = [&](QMXBaseViewController *, const QString &text) { weibo << text; };
    StockTeamPKCommentVC::setShareRoad(road);
    // Card, WeChat and Weibo must all carry this text, so it is worked out once from the room and
    // the user.
    const QString text = StockTeamPKCommentVC::getCompetitionShareText(screen->gameRoomInfo(), userId);
    ASSERT_TRUE(text.startsWith("我正在\"溪石港\""));
    EXPECT_EQ(screen->shareButton()->type(), 3);
    // Six rows lead to five recorded calls: two cards, two WeChat shares and one Weibo share.
    for (int row = 0; row < 6; ++row)
        screen->WBShareBtnMenuOnClick(row);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_TRUE(cards.at(0).toBoard);
    EXPECT_FALSE(cards.at(1).toBoard);
    const ShareToWeiboOrWeixin::Item &item = cards.at(0).item;
    EXPECT_EQ(item.type, "stockpk");
    EXPECT_EQ(item.title, "荐股2v2");
    EXPECT_EQ(item.content, text);
    EXPECT_EQ(item.cls, "com.pellum.vsteam.TeamRoomActivity");
    EXPECT_EQ(item.pkg, "com.pellum.stockpk");
    EXPECT_EQ(item.pview, "StockTeamPKCommentVC");
    // Compared as a parsed map, so spacing in the JSON doesn't matter.
    EXPECT_EQ(QJsonDocument::fromJson(item.param.toUtf8()).toVariant().toMap(), (QVariantMap{{"roomId", QString::number(r->id)}}));
    EXPECT_EQ(item.icon, ShareToWeiboOrWeixin::getAppLogoWithAppMainViewControllerName("StockPKIndexViewController"));
    ASSERT_EQ(weChat.size(), 2);
    EXPECT_EQ(weChat.at(0), (QStringList{"chat", "快来玩【ruve】", "StockPKIndexViewController", text}));
    EXPECT_EQ(weChat.at(1).at(0), "timeline");
    EXPECT_EQ(weibo, QStringList{text});
    // Without WeChat its rows do nothing.
    canWeChat = false;
    screen->WBShareBtnMenuOnClick(2);
    EXPECT_EQ(weChat.size(), 2);
}

TEST_F(TeamRoomFixture, RefusalsBadRepliesFailuresAndTimeOuts)
{
    const auto r = room([](const TeamPkStandin::Room &x) { return x.flag == 1; });
    ASSERT_TRUE(r);
    // An unknown room: the server's message.
    StockTeamPKCommentVC *screen = open(999999);
    ASSERT_TRUE(screen);
    EXPECT_EQ(toastText(), "比赛不存在");
    // A first load that is refused leaves the screen without a room, unlike the later refusals,
    // which keep the one shown.
    EXPECT_FALSE(screen->gameRoomInfo());
    // Refused without a message, or a room that is no object: "数据错误", the room shown stays.
    nav()->popViewController(false);
    nav()->finishTransition();
    screen = open(r->id);
    ASSERT_TRUE(screen && screen->gameRoomInfo());
    const int seeded = int(screen->commentTableData().size());
    // Three replies that can't give a room: refused without a message, a string in place of the
    // room, and a list in its place.
    const QVariant bad[] = {QVariantMap{{"success", false}},
                            QVariantMap{{"success", true}, {"VsGameRoom", "room"}},
                            QVariantMap{{"success", true}, {"VsGameRoom", QVariantList{1, 2}}}};
    for (const QVariant &reply : bad) {
        standin().setReply(kGame, reply);
        // The last case's toast goes first, so that the one waited for is this reply's.
        if (ui::Toast *shown = ui::Toast::current(nav()))
            shown->dismiss(false);
        const int asked = standin().requestCount(kLast);
        screen->refreshTableHeaderDidTriggerRefresh(nullptr);
        // The comments are asked for even though the detail is bad, so a new getCommentLast shows
        // that the pull went through. The toast must also be there, because it was dismissed
        // before the pull.
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kLast) > asked && !toastText().isEmpty() && !screen->isProgressShown(); }, 20000));
        EXPECT_EQ(toastText(), "数据错误");
        ASSERT_TRUE(screen->gameRoomInfo());
        EXPECT_EQ(screen->gameRoomInfo()->roomId, QString::number(r->id));
    }
    standin().clearReply(kGame);
    // Slots with numbers as texts and a list of non-objects.
    QVariantMap room = team->roomObject(*r, standin().httpPort());
    room.insert("flag", "2");
    // Team 1 has 3.5 + 0 = 3.5 and team 2 has 1.5 + 2 = 3.5, which gives the tie checked below.
    // All of these values are exact in binary, so rounding can't upset the comparison.
    room.insert("t1OneScore", "3.5");
    room.insert("t1TwoScore", "0");
    room.insert("t2OneScore", "1.5");
    room.insert("t2TwoScore", "2");
    // "1" and "true" as texts must count as true, just like the boolean values.
    standin().setReply(kGame, QVariantMap{{"success", "1"}, {"VsGameRoom", room}, {"isAtt", "true"}});
    // The number and the string are skipped and only the object becomes a comment, so the list
    // ends up with one row.
    standin().setReply(kLast, QVariantMap{{"success", true}, {"list", QVariantList{1, "x", QVariantMap{{"reviewId", "5"}, {"content", "ok"}}}}});
    screen->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->bIsEnd() && screen->commentTableData().size() == 1 && !screen->isProgressShown(); }, 20000));
    EXPECT_EQ(StockTeamPKCommentResultCell::outcome(*screen->gameRoomInfo()).title, "打平");
    EXPECT_TRUE(topCell(screen)->isFocus());
    standin().clearReply(kGame);
    standin().clearReply(kLast);
    // Failures: the toast, no progress left running, the comments kept.
    standin().setReply(kLast, QByteArray("<html>"), 500);
    screen->refreshTableFooterDidTriggerRefresh(nullptr);
    standin().setReply(kHis, QByteArray("<html>"), 500);
    screen->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == StockTeamPKCommentVC::NetworkToast && !screen->isProgressShown(); }, 20000));
    // bNDLoading belongs to the pull-up and bRDLoading, checked further down, to the pull-down; a
    // failure has to clear the one it interrupted.
    EXPECT_FALSE(screen->refreshTableView()->bNDLoading);
    EXPECT_EQ(screen->commentTableData().size(), 1);
    Q_UNUSED(seeded)
    // A detail that never comes: the time-out ends the pull and the progress.
    HttpQueue::shared().setTimeout(300);
    // The reply is held back far longer than both the time-out of 300 and the wait of 20000, so
    // only the time-out can end the progress.
    standin().setReply(kGame, QVariantMap{{"success", true}}, 200, 120000);
    screen->refreshTableHeaderDidTriggerRefresh(nullptr);
    // Shows that progress really started; otherwise the wait below would succeed at once and prove
    // nothing.
    EXPECT_TRUE(screen->isProgressShown());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->isProgressShown(); }, 20000));
    EXPECT_EQ(toastText(), StockTeamPKCommentVC::NetworkToast);
    EXPECT_FALSE(screen->refreshTableView()->bRDLoading);
    // A send that fails keeps the text and frees the gate.
    standin().setReply(kAdd, QVariantMap{{"success", false}});
    screen->inputView()->textView()->setText("还在吗");
    screen->btnSendMsgOnClick(QString(), false, 3);
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->bSendFinish() && toastText() == "发表失败"; }, 20000));
    EXPECT_EQ(screen->inputView()->textView()->text(), "还在吗");
    // The answer takes 3000 against a time-out of 300, so the send fails although the reply would
    // be a success. The text isn't set again, because the failed send before left it in the input.
    standin().setReply(kAdd, QVariantMap{{"success", true}}, 200, 3000);
    screen->btnSendMsgOnClick(QString(), false, 3);
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->bSendFinish(); }, 20000));
    EXPECT_EQ(toastText(), "发表失败，请检查网络");
    EXPECT_FALSE(screen->isProgressShown());
}
