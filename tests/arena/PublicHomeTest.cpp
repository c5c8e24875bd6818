/*
 * Checks the public arena's home, its session rankings, its discussion board and the composer for
 * posts. The text and height rules are called directly; the screens run on the landscape stack
 * against a local server whose replies can be swapped by method name to bring in failures and odd
 * shapes. Most screen checks follow one path: read the answer counter, act, wait until the counter
 * has risen, then read lists, labels and toasts. The counter has to be read before the action, or
 * a quick answer would be missed. Screens pass values to each other through the shared QMXCache,
 * so tests look into it and sometimes empty it between steps.
 */
#include "arena/ArenaActivityIndicator.h"
#include "arena/KLinearenaPublicAddChatVC.h"
#include "arena/KLinearenaPublicChatRoomVC.h"
#include "arena/KLinearenaPublicGameRoomVC.h"
#include "arena/KLinearenaPublicMainVC.h"
#include "arena/KLinearenaPublicSortVC.h"
#include "arena/PublicHomeCells.h"

#include "ArenaMatchServer.h"
#include "ArenaPublicStandin.h"
#include "ArenaStandinFixture.h"
#include "StandinRequest.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// ---- the rows' texts, by rule ---------------------------------------------------------------------

TEST(PublicHomeTexts, SessionCardRankRowsAndNoticeHeights)
{
    KLineArenaPublicSes ses;
    ses.openTime = 9;
    // The hours are whole numbers, and the closing hour counts to its end: 9 and 15 read as 9:00
    // to 15:59, not 15:00.
    ses.closeTime = 15;
    ses.endTime = QStringLiteral("20260307");
    EXPECT_EQ(publichome::hoursText(ses), QStringLiteral("每天比赛时间段:9:00--15:59"));
    EXPECT_EQ(publichome::lastDayText(ses), QStringLiteral("到03月07日结束本次比赛"));
    // Without an end date there is no sentence at all, rather than one with gaps in it.
    ses.endTime.clear();
    EXPECT_EQ(publichome::lastDayText(ses), QString());

    // The text depends on wins and on the opponent's name: 1 is a win, 0 a defeat, and the other
    // values tried, 2 and -3, read as a draw. An empty name gives no text even with a win.
    struct Last {
        const char *failName;
        qint64 wins;
        QString text;
    };
    for (const Last &c : {Last{"老周", 1, QStringLiteral("击败老周")}, Last{"老周", 0, QStringLiteral("被老周击败")},
                          Last{"老周", 2, QStringLiteral("和老周打平")}, Last{"老周", -3, QStringLiteral("和老周打平")},
                          Last{"", 1, QString()}}) {
        KLineArenaPublicRank r;
        r.failName = QString::fromUtf8(c.failName);
        r.wins = c.wins;
        EXPECT_EQ(publichome::lastMatchText(r), c.text) << c.failName << c.wins;
    }
    EXPECT_EQ(publichome::medalPicture(1), QStringLiteral("KLinearenaPublic_icon_first"));
    EXPECT_EQ(publichome::medalPicture(2), QStringLiteral("KLinearenaPublic_icon_second"));
    EXPECT_EQ(publichome::medalPicture(3), QStringLiteral("KLinearenaPublic_icon_third"));
    // Only places 1 to 3 have a medal. Place 4 and the 0 of an unranked player give an empty name.
    EXPECT_EQ(publichome::medalPicture(4), QString());
    EXPECT_EQ(publichome::medalPicture(0), QString());

    // A title of three lines is capped at 34 + 13; a short one is one line high.
    KLineArenaPublicPlacard longTitle;
    longTitle.ptitle = QStringLiteral("关于本届K线擂台公开赛比赛时间调整及验证码发放方式的重要通知");
    EXPECT_DOUBLE_EQ(KLinearenaPublicMainVC::placardRowHeight(longTitle), 47);
    // The call stores the measured title height in the placard it is given, so the argument has to
    // be a variable that can be changed.
    EXPECT_DOUBLE_EQ(longTitle.titleHeight, 34);
    KLineArenaPublicPlacard shortTitle;
    shortTitle.ptitle = QStringLiteral("开赛");
    const qreal shortRow = KLinearenaPublicMainVC::placardRowHeight(shortTitle);
    EXPECT_LT(shortRow, 47);
    // 13 is what the row adds to the title's height, so a row above 13 shows that the title was
    // measured, and one below 47 that it was not simply given the cap.
    EXPECT_GT(shortRow, 13);
    // Kept once computed.
    shortTitle.ptitle = longTitle.ptitle;
    // The text is now the long one, yet the height stays that of "开赛": the stored titleHeight wins
    // over a new measurement. Code that puts another title into a used placard gets the old
    // height.
    EXPECT_DOUBLE_EQ(KLinearenaPublicMainVC::placardRowHeight(shortTitle), shortRow);

    KLinearenaPublicSesSub sub;
    sub.ses = 3;
    sub.startTime = QStringLiteral("20260211");
    sub.endTime = QStringLiteral("20260408");
    EXPECT_EQ(KLinearenaPublicSortVC::sesTitle(sub), QStringLiteral("第3届"));
    // Only month and day are taken from the eight digits: 20260211 becomes 02月11日, and the year is
    // dropped.
    EXPECT_EQ(KLinearenaPublicSortVC::sesDates(sub), QStringLiteral("(02月11日 - 04月08日)"));
    KLineArenaPublicRank unranked;
    // The flag decides how rank 0 is shown: empty with true, "0" with false. A real rank such as 4
    // is shown with true as well.
    EXPECT_EQ(KLinearenaPublicSortVC::rankText(unranked, true), QString());
    EXPECT_EQ(KLinearenaPublicSortVC::rankText(unranked, false), QStringLiteral("0"));
    unranked.rankNum = 4;
    EXPECT_EQ(KLinearenaPublicSortVC::rankText(unranked, true), QStringLiteral("4"));

    // A short post still gets the cell's own height; a long one grows.
    EXPECT_EQ(KLinearenaPublicChatRoomVC::rowHeightFor(QStringLiteral("好"), 568), KLinearenaPublicChatRoomVC::CellHeight);
    // 568 is the width that the board itself reports in the board test, so the text wraps here as
    // it does on the screen.
    EXPECT_GT(KLinearenaPublicChatRoomVC::rowHeightFor(QString(400, QChar(0x6DA8)), 568), KLinearenaPublicChatRoomVC::CellHeight);
}

// ---- against the stand-in -------------------------------------------------------------------------

class PublicHomeTest : public arenatest::ArenaAppFixture {
protected:
    void SetUp() override
    {
        ArenaAppFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The home remembers in the user defaults which session's notice it has shown. Without
        // this line a notice seen in an earlier test would not pop up again.
        platform::UserDefaults::standard().remove(publickeys::ShownSesNotice);
        ArenaMatchServer::Options options;
        // Both times are in milliseconds and short, so that a test entering the match room is not
        // held up by the search for an opponent or by the bars.
        options.matchWaitMs = 150;
        options.barIntervalMs = 20;
        // The match server comes first because the public front is handed it on the next line.
        matches = installArenaMatchServer(standin(), accounts, market, options);
        front = installArenaPublicStandin(standin(), accounts, market, matches);
    }
    void TearDown() override
    {
        // The registry is a single shared instance, so names left in it would still be there for
        // the tests that follow.
        for (const char *name : {"KLinearenaPublicMainVC", "KLinearenaPublicSortVC", "KLinearenaPublicChatRoomVC",
                                 "KLinearenaPublicAddChatVC", "KLinearenaPublicGameRoomVC"})
            ui::ScreenRegistry::instance().remove(QString::fromLatin1(name));
        ArenaAppFixture::TearDown();
        // Both are held until the base has been torn down, so that anything still running there
        // finds them. The front goes first, as it was built on the match server.
        front.reset();
        matches.reset();
    }

    // Opens the home and waits for its first answer. One is enough, since the session, the king
    // list and the first notices are read right after it. Null means that the home did not open or
    // was not answered within 30 seconds.
    KLinearenaPublicMainVC *openHome()
    {
        auto *home = presentLandscape<KLinearenaPublicMainVC>(QStringLiteral("KLinearenaPublicMainVC"));
        if (home && !qmxtest::waitFor([home] { return home->answers() >= 1; }, 30000))
            return nullptr;
        return home;
    }
    // Needs an open landscape stack, which is used here without a null check. Null therefore means
    // that a screen of another class is on top.
    template <typename Screen>
    Screen *top() const
    {
        landscape()->finishTransitions();
        return dynamic_cast<Screen *>(landscape()->topViewController());
    }
    // recordId is 0 unless given, which the home and the rankings treat as a player without a
    // match to replay.
    static QVariantMap rankObject(const QString &id, int rank, int wins, qint64 recordId = 0)
    {
        return {{"userId", id}, {"name", QStringLiteral("玩家") + id}, {"rankNum", rank}, {"winNum", wins}, {"recordId", recordId}};
    }
    // Null if the tagged view is no label, so other views, such as the replay key, are fetched
    // with viewWithTag() directly.
    static QLabel *tagged(QWidget *cell, int tag) { return qobject_cast<QLabel *>(ui::viewWithTag(cell, tag)); }
    // Looks only in the home's model of the cache. A key that has been taken out gives an invalid
    // QVariant, and the tests use isValid() to see that.
    QVariant cached(const QString &key) const { return QMXCache::shareQMXCache().getValueFromModelDictionary(publichomekeys::Model, key); }

    std::shared_ptr<ArenaMatchServer> matches;
    // Also asked directly by the tests, for the ranking and the posts, so that expected counts
    // come from the server's own data and not from fixed numbers.
    std::shared_ptr<ArenaPublicStandin> front;
};

TEST_F(PublicHomeTest, TheHomeShowsTheSessionTheKingListAndTheNotices)
{
    KLinearenaPublicMainVC *home = openHome();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(root()->isRotation());
    ASSERT_TRUE(home->publicSes().has_value());
    EXPECT_EQ(home->publicSes()->ses, 3);
    // The home's answer leaves the captcha values in the cache for other screens; backAction() has
    // to remove them again, which a later test checks.
    EXPECT_EQ(cached(publickeys::Captcha).toString(), QStringLiteral("3618"));
    EXPECT_TRUE(cached(publickeys::CaptchaUrl).toString().contains(QStringLiteral("method=captcha")));
    // The session's notice pops up once, with its lines.
    EXPECT_TRUE(home->isPlacardShown());
    // The notice arrives with <br/> marks, which must have become line breaks by the time it is
    // shown.
    EXPECT_TRUE(home->tvPInfo()->toPlainText().contains(QLatin1Char('\n')));
    EXPECT_FALSE(home->tvPInfo()->toPlainText().contains(QStringLiteral("<br/>")));
    qmxtest::tap(home->btnPlacardOk());
    EXPECT_FALSE(home->isPlacardShown());
    // Entering the arena again, the same season's notice stays away.
    auto *reentered = new KLinearenaPublicMainVC;
    landscape()->pushViewController(reentered, false);
    // Waits for the session as well as for an answer: without a session there would be no notice
    // to show, and the check below would pass for the wrong reason.
    ASSERT_TRUE(qmxtest::waitFor([reentered] { return reentered->answers() >= 1 && reentered->publicSes().has_value(); }, 30000));
    EXPECT_FALSE(reentered->isPlacardShown());
    landscape()->popViewController(false);
    landscape()->finishTransitions();

    // The king list: ranked players only, by rank; the demo account lost its one match.
    const QVariantList ranking = front->ranking(3, standin().httpPort());
    ASSERT_FALSE(ranking.isEmpty());
    ASSERT_EQ(home->rankArray().size(), ranking.size());
    // Ranks run 1, 2, 3 without a gap in list order, so an unranked entry with rank 0 cannot have
    // slipped in.
    for (int i = 0; i < home->rankArray().size(); ++i)
        EXPECT_EQ(home->rankArray().at(i).rankNum, i + 1);
    ASSERT_TRUE(home->myRank().has_value());
    // The own entry is kept apart from the list, which is why it is found with rank 0. Wins 0
    // together with an opponent's name is what lastMatchText() words as a defeat.
    EXPECT_EQ(home->myRank()->rankNum, 0);
    EXPECT_EQ(home->myRank()->wins, 0);
    EXPECT_FALSE(home->myRank()->failName.isEmpty());

    ui::TableView *rank = home->tvRank()->tableView();
    ui::TableViewCell *card = home->cellForRowAtIndexPath(rank, ui::IndexPath::forRow(0, 0));
    ASSERT_NE(card, nullptr);
    // Row 0 is the session card, not a player. The hours 0 to 23 come out as the whole day because
    // the closing hour runs to its 59th minute.
    EXPECT_EQ(tagged(card, 2)->text(), QStringLiteral("每天比赛时间段:0:00--23:59"));
    EXPECT_TRUE(tagged(card, 1)->text().startsWith(QStringLiteral("到")));
    ui::TableViewCell *first = home->cellForRowAtIndexPath(rank, ui::IndexPath::forRow(1, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(ui::viewWithTag(first, 1)->isVisibleTo(first));
    EXPECT_FALSE(ui::viewWithTag(first, 7)->isVisibleTo(first));
    EXPECT_EQ(tagged(first, 3)->text(), home->rankArray().first().name);
    EXPECT_EQ(tagged(first, 4)->text(), QStringLiteral("%1场").arg(home->rankArray().first().winNum));

    // The notices: the first page of ten, then page after page to the end.
    EXPECT_EQ(home->placardArray().size(), 10);
    EXPECT_EQ(home->placardPage(), 1);
    // There are 25 notices in pages of ten: the first pull adds ten, the second the last five,
    // which leaves the page at 3.
    for (int expected : {20, 25}) {
        const int before = home->answers();
        home->refreshTableFooterDidTriggerRefresh(home->tvPlacard()->footerView());
        ASSERT_TRUE(qmxtest::waitFor([&] { return home->answers() > before; }, 15000));
        EXPECT_EQ(home->placardArray().size(), expected);
    }
    EXPECT_EQ(home->placardPage(), 3);
    const int before = home->answers();
    home->refreshTableFooterDidTriggerRefresh(home->tvPlacard()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->answers() > before; }, 15000));
    // The pull for page 4 finds nothing. The 25 rows stay, and the page returns from 4 to 3, so
    // the next pull asks for page 4 again.
    EXPECT_EQ(home->placardArray().size(), 25);
    EXPECT_EQ(home->placardPage(), 3); // stepped back after the empty page
    EXPECT_FALSE(home->tvPlacard()->bNDLoading);

    // A notice's pull-down brings page 1 back alone.
    const int again = home->answers();
    home->refreshTableHeaderDidTriggerRefresh(home->tvPlacard()->headerView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->answers() > again; }, 15000));
    // The 25 rows are replaced and not added to, and the page count starts over with them.
    EXPECT_EQ(home->placardArray().size(), 10);
    EXPECT_EQ(home->placardPage(), 1);
    EXPECT_FALSE(home->tvPlacard()->bRDLoading);

    qmxtest::wait(300); // the rows laid out after the last reload
    qmxtest::screenshot(home, QStringLiteral("arena_public_home"));
}

TEST_F(PublicHomeTest, RepliesOfEveryShapeKeepWhatTheyDoNotReplace)
{
    KLinearenaPublicMainVC *home = openHome();
    ASSERT_NE(home, nullptr);
    const auto shownRanks = home->rankArray().size();
    const auto shownNotices = home->placardArray().size();
    // Copied before the bad replies are fed in, so there is an untouched session to compare with.
    const std::optional<KLineArenaPublicSes> ses = home->publicSes();

    // Nothing usable: the shown lists and session stay.
    for (const QVariant &bad : {QVariant(QVariantMap{{"KlineSes", "x"}, {"rankList", QVariantList{1, "a", QVariant()}}}),
                                QVariant(QVariantMap{{"KlineSes", QVariantList{}}, {"rankList", "nothing"}}),
                                QVariant(QVariantMap{{"KlineSes", QVariantMap{}}, {"rankList", QVariantList{}}})}) {
        // The reply goes straight into homeFinish(), without the network. A session given as text,
        // as a list or as an empty object is not taken over, and a rankList without a single
        // object in it, even an empty one, does not clear the rows.
        home->homeFinish(bad);
        EXPECT_EQ(home->rankArray().size(), shownRanks);
        EXPECT_EQ(home->placardArray().size(), shownNotices);
        ASSERT_TRUE(home->publicSes().has_value());
        EXPECT_EQ(home->publicSes()->ses, ses->ses);
    }

    // Ranked entries are listed; the user's own counts even with rank 0.
    struct Case {
        const char *name;
        QVariantList list;
        int listed;
        qint64 myWins; // -1: no own entry
    };
    // In the first case the user's rank 0 keeps him out of the list, leaving 2 of 3 entries, but
    // his 2 wins are still noted. In the second he is both listed and noted. In the third rank -1
    // is dropped, which leaves one entry and no own one.
    const Case cases[] = {
        {"own unranked", {rankObject("901", 1, 9), rankObject(userId, 0, 2), rankObject("902", 2, 5)}, 2, 2},
        {"own ranked", {rankObject(userId, 1, 7, 88), rankObject("902", 2, 5)}, 2, 7},
        {"negative ranks", {rankObject("903", -1, 3), rankObject("904", 4, 1)}, 1, -1},
    };
    // The start key's room stays closed here: only what it is handed counts.
    ui::ScreenRegistry::instance().remove(publichomekeys::RoomScreen);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, or the values checked below could come from the case before or
        // from the home opened above.
        QMXCache::shareQMXCache().setCache({});
        KLinearenaPublicMainVC fresh;
        fresh.homeFinish(QVariantMap{{"rankList", c.list}});
        EXPECT_EQ(fresh.rankArray().size(), c.listed);
        // -1 in the table stands for no own entry, so any count from 0 up means that myRank() must
        // be set.
        ASSERT_EQ(fresh.myRank().has_value(), c.myWins >= 0);
        // The match the start key asks for carries the user's wins, 0 without an own entry.
        fresh.startGameAction();
        EXPECT_EQ(cached(publickeys::MyWinNum).toLongLong(), std::max<qint64>(0, c.myWins));
        // The reply held no session and this home has not been loaded, so the start key hands over
        // session 0.
        EXPECT_EQ(cached(publickeys::Ses).toLongLong(), 0);
        EXPECT_TRUE(cached(publickeys::PlayGame).toBool());
    }

    // An empty notice page steps the page back, never below 0.
    KLinearenaPublicMainVC notices;
    // Three times in a row, because a single empty page would not show whether the count stops at
    // 0 or goes on to -1.
    for (int i = 0; i < 3; ++i)
        notices.homeFinish(QVariantMap{{"placardList", QVariantList{}}});
    EXPECT_EQ(notices.placardPage(), 0);
    EXPECT_TRUE(notices.placardArray().isEmpty());
}

TEST_F(PublicHomeTest, TapsOpenTheNoticeTheReplayTheMatchAndTheOtherScreens)
{
    KLinearenaPublicMainVC *home = openHome();
    ASSERT_NE(home, nullptr);
    // Closes the session's own notice first, so that the panel seen below can only come from the
    // tapped row.
    home->placardOKAction();
    ui::TableView *notices = home->tvPlacard()->tableView();
    home->didSelectRowAtIndexPath(notices, ui::IndexPath::forRow(0, 0));
    EXPECT_TRUE(home->isPlacardShown());
    EXPECT_EQ(home->lbPTitle()->text(), home->placardArray().first().ptitle);
    // The panel has to be at rest before the picture is taken, or the screenshot would catch it
    // halfway.
    qmxtest::waitForAnimations(home);
    qmxtest::screenshot(home, QStringLiteral("arena_public_notice"));
    home->placardOKAction();
    // A notice without text shows the apology.
    home->hidePlacardView(false, QStringLiteral("标题"), QString());
    // Missing text replaces the title too: the 标题 passed in is not shown, and title and body both
    // carry the apology.
    EXPECT_EQ(home->lbPTitle()->text(), QStringLiteral("出错了"));
    EXPECT_EQ(home->tvPInfo()->toPlainText(), QStringLiteral("不好意思出错了,请点击确定返回"));
    home->placardOKAction();

    // A ranked player's row hands his last match over to the room's replay.
    ASSERT_FALSE(home->rankArray().isEmpty());
    const KLineArenaPublicRank king = home->rankArray().first();
    // The replay needs a real record; with recordId 0 the tap would end in the toast checked
    // further down.
    ASSERT_GT(king.recordId, 0);
    home->didSelectRowAtIndexPath(home->tvRank()->tableView(), ui::IndexPath::forRow(1, 0));
    ASSERT_NE(top<KLinearenaPublicGameRoomVC>(), nullptr);
    EXPECT_EQ(cached(publichomekeys::HistoryUserId).toString(), king.userId);
    EXPECT_EQ(cached(publichomekeys::HistoryRecordId).toString(), QString::number(king.recordId));
    // PlayGame tells the two uses of the room apart: false for a replay, true when the start key
    // asks for a match.
    EXPECT_FALSE(cached(publickeys::PlayGame).toBool());
    // The room takes the replay flag out of the cache when it loads.
    EXPECT_TRUE(top<KLinearenaPublicGameRoomVC>()->isHistory() || cached(publickeys::ShowHistory).toBool());
    // Closing the room must bring back the very same home object, with its lists, and not a new
    // one.
    top<KLinearenaPublicGameRoomVC>()->dismissModalLandscapeViewController();
    ASSERT_EQ(top<KLinearenaPublicMainVC>(), home);

    // Without a record there is nothing to replay.
    QMXCache::shareQMXCache().setCache({});
    // The cache was emptied just before, as the king's replay had left a record id there that the
    // check below would find. Rank 1 with recordId 0 is listed but has nothing to replay.
    home->homeFinish(QVariantMap{{"rankList", QVariantList{rankObject("905", 1, 3, 0)}}});
    home->didSelectRowAtIndexPath(home->tvRank()->tableView(), ui::IndexPath::forRow(1, 0));
    EXPECT_EQ(top<KLinearenaPublicMainVC>(), home);
    EXPECT_EQ(toastText(home), QStringLiteral("暂无对战记录"));
    EXPECT_FALSE(cached(publichomekeys::HistoryRecordId).isValid());
    // The session card does nothing.
    home->didSelectRowAtIndexPath(home->tvRank()->tableView(), ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(top<KLinearenaPublicMainVC>(), home);

    // The start key: its sound, the session and the user's wins, then the room.
    sounds.names.clear();
    // (once the toast, which holds the touches while it shows, has gone)
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText(home).isEmpty(); }, 5000));
    qmxtest::tap(home->btnStart());
    ASSERT_NE(top<KLinearenaPublicGameRoomVC>(), nullptr);
    EXPECT_EQ(sounds.count(KLinearenaPublicMainVC::StartVoice), 1);
    EXPECT_TRUE(cached(publickeys::PlayGame).toBool());
    // The cache was emptied earlier and the last reply held no session, so this 3 comes from the
    // session the home has kept.
    EXPECT_EQ(cached(publickeys::Ses).toLongLong(), 3);
    top<KLinearenaPublicGameRoomVC>()->dismissModalLandscapeViewController();
    ASSERT_EQ(top<KLinearenaPublicMainVC>(), home);

    // Back from a finished match: the king list refreshes once.
    const int before = home->answers();
    standin().setReply(QStringLiteral("rankList"), QVariantMap{{"rankList", QVariantList{rankObject("906", 1, 12, 77)}}});
    // Set by hand in place of a finished match; viewDidAppear() reads this flag to decide whether
    // to ask for the king list again.
    QMXCache::shareQMXCache().putValueToParamDictionary(publichomekeys::Model, true, publichomekeys::HomeRefresh);
    home->viewDidAppear(false);
    // The flag is gone at once, before the answer is in. If it stayed, each return to the home
    // would send another request.
    EXPECT_FALSE(cached(publichomekeys::HomeRefresh).isValid());
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->answers() > before; }, 15000));
    EXPECT_FALSE(home->tvRank()->bRDLoading);
    // The new list replaces the old one, so one row is left, however many there were.
    ASSERT_EQ(home->rankArray().size(), 1);
    EXPECT_EQ(home->rankArray().first().userId, QStringLiteral("906"));
    // Later appearances without the flag ask nothing.
    home->viewDidAppear(false);
    // Time for an unwanted request to be answered. Without the pause the count below would be
    // right even if one were under way.
    qmxtest::wait(300);
    EXPECT_EQ(home->answers(), before + 1);

    // The friends' arena knows where it came from.
    qmxtest::tap(home->btnFriendGame());
    landscape()->finishTransitions();
    // Compared by class name through the meta object, so the lobby's own type is not needed here.
    EXPECT_EQ(QString::fromLatin1(landscape()->topViewController()->metaObject()->className()), QStringLiteral("KlinearenaMain"));
}

TEST_F(PublicHomeTest, MusicFailuresAndBack)
{
    // Stored before the home is opened, because the home takes its music setting from there when
    // it loads.
    platform::UserDefaults::standard().setValue(publickeys::ProhibitPlayVoice, true);
    KLinearenaPublicMainVC *home = openHome();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->offPlayVoice());
    EXPECT_TRUE(home->btnVoice()->isChecked());
    // The setting is stored as a prohibition: a checked key means no music. Each tap has to change
    // the home's own state and the stored value together, or the choice would be lost on the next
    // visit.
    qmxtest::tap(home->btnVoice());
    EXPECT_FALSE(home->offPlayVoice());
    EXPECT_FALSE(platform::UserDefaults::standard().value(publickeys::ProhibitPlayVoice).toBool());
    qmxtest::tap(home->btnVoice());
    EXPECT_TRUE(home->offPlayVoice());
    EXPECT_TRUE(platform::UserDefaults::standard().value(publickeys::ProhibitPlayVoice).toBool());
    // Removed so that the prohibition does not carry over into other tests through the user
    // defaults.
    platform::UserDefaults::standard().remove(publickeys::ProhibitPlayVoice);

    // Failed pull-downs end their loading and keep the rows.
    const auto ranks = home->rankArray().size();
    const auto notices = home->placardArray().size();
    // Status 500 and a body that is no JSON, for both lists, so neither pull can bring usable
    // rows.
    standin().setReply(QStringLiteral("rankList"), QByteArray("oops"), 500);
    standin().setReply(QStringLiteral("placardList"), QByteArray("oops"), 500);
    int before = home->answers();
    home->refreshTableHeaderDidTriggerRefresh(home->tvRank()->headerView());
    home->refreshTableFooterDidTriggerRefresh(home->tvPlacard()->footerView());
    // The two pulls are separate requests on separate tables, so two answers are needed before
    // both loading marks can be checked.
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->answers() >= before + 2; }, 15000));
    EXPECT_FALSE(home->tvRank()->bRDLoading);
    EXPECT_FALSE(home->tvPlacard()->bNDLoading);
    EXPECT_EQ(home->rankArray().size(), ranks);
    EXPECT_EQ(home->placardArray().size(), notices);
    EXPECT_EQ(home->placardPage(), 1); // the failed page is asked again next time
    EXPECT_EQ(toastText(home), QStringLiteral("获取数据失败，网络不给力!"));

    // Back: the arena's hand-over models go, the screen closes, portrait again.
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("KA_DEFINE_SETUP"), 1, QStringLiteral("x"));
    home->backAction();
    // Two models are looked at: the home's own, filled by its reply, and KA_DEFINE_SETUP, filled
    // by hand above. Values left in either would meet the user on the next visit.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(publichomekeys::Model, publickeys::Captcha).isValid());
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(QStringLiteral("KA_DEFINE_SETUP"), QStringLiteral("x")).isValid());
    // Going back may already have closed the landscape stack, so it is asked for again and checked
    // before use. The portrait stack finishes after it, and only then is the rotation read.
    if (landscape())
        landscape()->finishTransitions();
    nav()->finishTransitions();
    EXPECT_FALSE(root()->isRotation());
}

// ---- the sessions' rankings -------------------------------------------------------------------------

TEST_F(PublicHomeTest, TheHistoryListsSessionsAndTheirRankingsWithTheOwnEntryFirst)
{
    auto *sort = presentLandscape<KLinearenaPublicSortVC>(QStringLiteral("KLinearenaPublicSortVC"));
    ASSERT_NE(sort, nullptr);
    // Two answers: the list of sessions, and the ranking of the session selected from it.
    ASSERT_TRUE(qmxtest::waitFor([sort] { return sort->answers() >= 2; }, 30000));
    ASSERT_EQ(sort->titleTableData().size(), 3);
    EXPECT_EQ(sort->titleTableData().first().ses, 3); // newest first
    EXPECT_TRUE(sort->titleTableData().first().bSelected);
    // Three sessions fit on one page, so there is nowhere to go and both paging keys are off.
    EXPECT_EQ(sort->pageLabel()->text(), QStringLiteral("1/1"));
    EXPECT_FALSE(sort->pageBackBtn()->isEnabled());
    EXPECT_FALSE(sort->pageFowardBtn()->isEnabled());
    // Session 3: the demo account is unranked, first with an empty rank.
    ASSERT_TRUE(sort->myRankHisItem().has_value());
    EXPECT_EQ(sort->myRankHisItem()->rankNum, 0);
    ui::TableView *detail = sort->detailTableView();
    ui::TableViewCell *own = sort->cellForRowAtIndexPath(detail, ui::IndexPath::forRow(0, 0));
    ASSERT_NE(own, nullptr);
    // The user's own entry takes row 0 and has its own kind of cell; the other entries follow
    // below it. Its rank 0 is shown as an empty text.
    EXPECT_EQ(own->reuseIdentifier(), KLinearenaPublicSortVC::RankMyCellId);
    EXPECT_EQ(tagged(own, 100)->text(), QString());
    EXPECT_EQ(tagged(own, 103)->text(), QStringLiteral("0 场"));
    // The count's text ends clear of the replay key beside it.
    {
        QLabel *wins = tagged(own, 103);
        QWidget *replay = ui::viewWithTag(own, 104);
        ASSERT_NE(replay, nullptr);
        const int textRight = wins->geometry().right();
        // The row shows "0 场", so the wider "99 场" is measured instead, to be sure that two-digit
        // counts fit as well.
        EXPECT_LE(wins->fontMetrics().horizontalAdvance(QStringLiteral("99 场")), wins->width());
        EXPECT_LT(textRight + 4, replay->geometry().left());
    }
    ui::TableView *titles = sort->titleTableView();
    ui::TableViewCell *chosen = sort->cellForRowAtIndexPath(titles, ui::IndexPath::forRow(0, 0));
    ASSERT_NE(chosen, nullptr);
    EXPECT_FALSE(ui::viewWithTag(chosen, 102)->isVisibleTo(chosen));
    EXPECT_EQ(tagged(chosen, 100)->text(), QStringLiteral("第3届"));
    EXPECT_TRUE(tagged(chosen, 101)->text().startsWith(QLatin1Char('(')));
    qmxtest::wait(600); // the avatars arrive
    qmxtest::screenshot(sort, QStringLiteral("arena_public_history"));

    // Session 1, which the demo account did not play: every entry from the first row.
    int before = sort->answers();
    // The argument is a row and not a session number: the list runs 3, 2, 1, so row 2 is session
    // 1.
    sort->tableTitleButtonClicked(2);
    ASSERT_TRUE(qmxtest::waitFor([&] { return sort->answers() > before; }, 15000));
    EXPECT_EQ(sort->selectRow(), 2);
    EXPECT_TRUE(sort->titleTableData().at(2).bSelected);
    EXPECT_FALSE(sort->titleTableData().at(0).bSelected);
    EXPECT_FALSE(sort->myRankHisItem().has_value());
    ASSERT_FALSE(sort->detailTableData().isEmpty());
    // Without an own entry there is no extra first row, so rows and entries are equal in number
    // and row 0 is the first entry. The replay call below relies on that.
    EXPECT_EQ(sort->numberOfRowsInSection(detail, 0), sort->detailTableData().size());

    // Its first entry's replay.
    const KLineArenaPublicRank king = sort->detailTableData().first();
    sort->replayButtonClicked(0);
    ASSERT_NE(top<KLinearenaPublicGameRoomVC>(), nullptr);
    EXPECT_EQ(cached(publichomekeys::HistoryUserId).toString(), king.userId);
    EXPECT_EQ(cached(publichomekeys::HistoryRecordId).toString(), QString::number(king.recordId));
    // The room takes the replay flag out of the cache when it loads.
    EXPECT_TRUE(top<KLinearenaPublicGameRoomVC>()->isHistory() || cached(publickeys::ShowHistory).toBool());
}

TEST_F(PublicHomeTest, HistoryPagingAndBadReplies)
{
    auto *sort = presentLandscape<KLinearenaPublicSortVC>(QStringLiteral("KLinearenaPublicSortVC"));
    ASSERT_NE(sort, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([sort] { return sort->answers() >= 2; }, 30000));
    // Builds one page of at most five sessions, counting down and stopping above 0: 15 gives 15 to
    // 11, and 5 gives 5 to 1. The page count is a QVariant so that it can be sent as text too.
    const auto page = [](int first, const QVariant &pages) {
        QVariantList list;
        for (int s = first; s > first - 5 && s > 0; --s)
            list << QVariantMap{{"ses", s}, {"startTime", "20260101"}, {"endTime", "20260131"}};
        return QVariantMap{{"sesList", list}, {"pageSize", pages}};
    };
    // The same reply serves every page asked for, so the checks that follow look at the page
    // number, label and keys and not at which sessions are listed.
    standin().setReply(QStringLiteral("sesList"), page(15, 3));
    standin().setReply(QStringLiteral("rankHisList"), QVariantMap{{"rankHisList", QVariantList{rankObject("907", 1, 4, 12)}}});
    // Runs an action and waits for the two answers a good page brings, its sessions and then the
    // ranking of one. A page that fails brings no second answer to count on, so it is waited for
    // without this helper.
    const auto step = [&](auto action) {
        const int before = sort->answers();
        action();
        return qmxtest::waitFor([&] { return sort->answers() >= before + 2; }, 15000);
    };
    ASSERT_TRUE(step([&] { sort->requestSesListData(1); }));
    EXPECT_EQ(sort->pageLabel()->text(), QStringLiteral("1/3"));
    EXPECT_FALSE(sort->pageBackBtn()->isEnabled());
    EXPECT_TRUE(sort->pageFowardBtn()->isEnabled());
    ASSERT_TRUE(step([&] { sort->pageForwardButtonClicked(); }));
    ASSERT_TRUE(step([&] { sort->pageForwardButtonClicked(); }));
    EXPECT_EQ(sort->page(), 3);
    // Two steps forward from 1/3 reach the last page, where the keys change roles: back is on and
    // forward is off.
    EXPECT_EQ(sort->pageLabel()->text(), QStringLiteral("3/3"));
    EXPECT_TRUE(sort->pageBackBtn()->isEnabled());
    EXPECT_FALSE(sort->pageFowardBtn()->isEnabled());
    // Without "myRank" the entries start at row 0; a replay without a record says so.
    EXPECT_FALSE(sort->myRankHisItem().has_value());
    // One entry and no own one give one row.
    EXPECT_EQ(sort->numberOfRowsInSection(sort->detailTableView(), 0), 1);

    // A failed page: the page moved, the label keeps the last page answered.
    standin().setReply(QStringLiteral("sesList"), QByteArray("oops"), 500);
    int before = sort->answers();
    sort->pageBackButtonClicked();
    ASSERT_TRUE(qmxtest::waitFor([&] { return sort->answers() > before; }, 15000));
    // The request for page 2 failed, so page() and the label differ: 2 against "3/3". Code that
    // needs the page last shown must not take it from page().
    EXPECT_EQ(sort->page(), 2);
    EXPECT_EQ(sort->pageLabel()->text(), QStringLiteral("3/3"));
    EXPECT_EQ(toastText(sort), QStringLiteral("获取届数数据失败"));
    // The screen must accept requests again after a failure; if this stayed false, the paging keys
    // would have no further effect.
    EXPECT_TRUE(sort->bReqFinished());
    EXPECT_FALSE(sort->indicatorView()->isAnimating());
    EXPECT_EQ(sort->titleTableData().size(), 5); // the earlier sessions stay

    // "pageSize" as text, as 0 and as no number: never a page 0.
    struct Pages {
        QVariant value;
        QString label;
    };
    // The text "4" is read as a number. 0 and the word "many" both end as one page, so the label
    // does not become "1/0".
    for (const Pages &c : {Pages{QStringLiteral("4"), QStringLiteral("1/4")}, Pages{0, QStringLiteral("1/1")},
                           Pages{QStringLiteral("many"), QStringLiteral("1/1")}}) {
        standin().setReply(QStringLiteral("sesList"), page(5, c.value));
        ASSERT_TRUE(step([&] {
            sort->pageBackButtonClicked();
            if (sort->page() != 1)
                sort->requestSesListData(1);
        }));
        // The expected labels all start with 1, so the list is taken back to the first page before
        // the label is compared.
        while (sort->page() > 1) {
            ASSERT_TRUE(step([&] { sort->pageBackButtonClicked(); }));
        }
        EXPECT_EQ(sort->pageLabel()->text(), c.label) << c.value.toString().toStdString();
        sort->pageForwardButtonClicked();
        // The result is not asserted, because the forward key may have nothing to ask for on a
        // last page. The wait lets a request that did start come to its end before the next reply
        // is set.
        qmxtest::waitFor([&] { return sort->bReqFinished(); }, 15000);
        EXPECT_GE(sort->page(), 1);
    }

    // A ranking of nothing shows the tip instead of the tables.
    standin().setReply(QStringLiteral("rankHisList"), QVariantMap{{"rankHisList", QVariantList{}}});
    before = sort->answers();
    // Choosing a session asks for its ranking alone, so one further answer is enough here, not the
    // two of step().
    sort->tableTitleButtonClicked(1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return sort->answers() > before; }, 15000));
    EXPECT_TRUE(sort->tipLabel()->isVisibleTo(sort));
    EXPECT_FALSE(sort->detailTableView()->isVisibleTo(sort));

    // A failed ranking keeps the one shown and says so.
    standin().setReply(QStringLiteral("rankHisList"), QByteArray("oops"), 500);
    before = sort->answers();
    sort->tableTitleButtonClicked(2);
    ASSERT_TRUE(qmxtest::waitFor([&] { return sort->answers() > before; }, 15000));
    // The wording differs from the toast for a failed session list, which shows which of the two
    // requests went wrong.
    EXPECT_EQ(toastText(sort), QStringLiteral("获取数据失败"));

    // An entry without a record opens nothing.
    KLinearenaPublicSortVC bare;
    // A screen that was not presented, given its reply directly. The entry is ranked first but has
    // recordId 0, and it is the record that decides whether a replay opens.
    bare.requestRankHisListFinished(QVariantMap{{"rankHisList", QVariantList{rankObject("908", 1, 2, 0)}}});
    bare.replayButtonClicked(0);
    // No replay was opened earlier in this test, so a record id found here could only have been
    // written by this click.
    EXPECT_FALSE(cached(publichomekeys::HistoryRecordId).isValid());
}

// ---- the discussion board ---------------------------------------------------------------------------

TEST_F(PublicHomeTest, TheBoardPagesByTimeAndAPostSentShowsFirst)
{
    auto *board = presentLandscape<KLinearenaPublicChatRoomVC>(QStringLiteral("KLinearenaPublicChatRoomVC"));
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([board] { return board->answers() >= 1; }, 30000));
    EXPECT_EQ(board->viewWidth(), 568);
    // The server has at least one full page of posts, so the first answer fills the page exactly.
    ASSERT_EQ(board->tableData().size(), ArenaPublicStandin::PostsPerPage);
    EXPECT_TRUE(board->refreshTableView()->isVisibleTo(board));
    // Newest first. Equal times are allowed, since two posts can carry the same one.
    for (int i = 1; i < board->tableData().size(); ++i)
        EXPECT_GE(board->tableData().at(i - 1).createTime, board->tableData().at(i).createTime);
    ui::TableView *table = board->refreshTableView()->tableView();
    ui::TableViewCell *cell = board->cellForRowAtIndexPath(table, ui::IndexPath::forRow(0, 0));
    ASSERT_NE(cell, nullptr);
    // Posts are written by users, so the label must not read them as rich text: a <b> in a post is
    // shown as typed. The post sent further down contains such a tag.
    EXPECT_EQ(tagged(cell, 103)->textFormat(), Qt::PlainText);
    EXPECT_EQ(tagged(cell, 103)->text(), board->tableData().first().content);
    EXPECT_EQ(ui::viewWithTag(cell, 105)->property("picture").toString(), KLinearenaPublicChatRoomVC::Bubble);
    qmxtest::wait(600); // the avatars arrive
    qmxtest::screenshot(board, QStringLiteral("arena_public_board"));

    // Older pages until none is left.
    const int total = int(front->posts(standin().httpPort()).size());
    int before = board->answers();
    board->refreshTableFooterDidTriggerRefresh(board->refreshTableView()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return board->answers() > before; }, 15000));
    // The smaller of the two numbers, so the check also holds if fewer than two full pages of
    // posts exist.
    EXPECT_EQ(board->tableData().size(), std::min(total, 2 * ArenaPublicStandin::PostsPerPage));
    while (board->tableData().size() < total) {
        before = board->answers();
        board->refreshTableFooterDidTriggerRefresh(board->refreshTableView()->footerView());
        ASSERT_TRUE(qmxtest::waitFor([&] { return board->answers() > before; }, 15000));
    }
    before = board->answers();
    board->refreshTableFooterDidTriggerRefresh(board->refreshTableView()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return board->answers() > before; }, 15000));
    // One pull past the end is answered with nothing new: no post is lost or doubled, and the
    // loading mark is cleared.
    EXPECT_EQ(board->tableData().size(), total);
    EXPECT_FALSE(board->refreshTableView()->bNDLoading);

    // The composer: its checks, then a post.
    qmxtest::tap(board->writeButton());
    auto *composer = top<KLinearenaPublicAddChatVC>();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->growingTextView()->placeHolder(), KLinearenaPublicAddChatVC::PlaceHolder);
    struct Text {
        const char *name;
        QString text;
        QString toast; // empty: sent
    };
    // The limit is 140, with a Chinese character counting as one and a Latin letter as half. 141
    // Chinese characters are one over, and 281 letters come to 140.5. The placeholder typed as
    // text counts as no text.
    const Text texts[] = {
        {"empty", QString(), QStringLiteral("请输入评论内容")},
        {"the placeholder", KLinearenaPublicAddChatVC::PlaceHolder, QStringLiteral("请输入评论内容")},
        {"141 Chinese", QString(141, QChar(0x6DA8)), QStringLiteral("请输入不多于140字符")},
        {"281 letters", QString(281, QLatin1Char('a')), QStringLiteral("请输入不多于140字符")},
        {"5000 characters", QString(5000, QLatin1Char('b')), QStringLiteral("请输入不多于140字符")},
    };
    for (const Text &t : texts) {
        composer->growingTextView()->setText(t.text);
        qmxtest::tap(composer->rightBtn());
        EXPECT_EQ(toastText(composer), t.toast) << t.name;
        // The checks run before anything is sent, so the count stays at 0 through all five texts.
        EXPECT_EQ(composer->sends(), 0) << t.name;
        // A refused text stays in the field as it was, even at 5000 characters, so the user can
        // shorten it.
        EXPECT_EQ(composer->growingTextView()->text(), t.text) << t.name;
    }
    // The limits themselves can be sent; the server's refusal keeps the text.
    standin().setReply(QStringLiteral("send"), QVariantMap{{"success", false}});
    // Both lie exactly on the limit: 140 Chinese characters, and 280 letters at half each. They
    // must reach the server, whose refusal is then a different case from the composer's own.
    for (const QString &text : {QString(140, QChar(0x6DA8)), QString(280, QLatin1Char('a'))}) {
        composer->growingTextView()->setText(text);
        before = composer->answers();
        qmxtest::tap(composer->rightBtn());
        ASSERT_TRUE(qmxtest::waitFor([&] { return composer->answers() > before; }, 15000));
        EXPECT_EQ(toastText(composer), QStringLiteral("评论失败"));
        EXPECT_EQ(composer->growingTextView()->text(), text);
        // The key has to come back on after a refusal, or the text that was kept could not be sent
        // again.
        EXPECT_TRUE(composer->rightBtn()->isEnabled());
    }
    standin().setReply(QStringLiteral("send"), QByteArray("oops"), 500);
    before = composer->answers();
    // Sends the 280 letters still in the field from the last round; no new text is needed because
    // a refusal leaves it there.
    qmxtest::tap(composer->rightBtn());
    ASSERT_TRUE(qmxtest::waitFor([&] { return composer->answers() > before; }, 15000));
    EXPECT_EQ(toastText(composer), QStringLiteral("请求数据失败"));
    // From here on the server gives its own answer to "send" again, so the next post is really
    // stored.
    standin().clearReply(QStringLiteral("send"));

    // Holds a tag, Chinese text and an emoji beyond the 16-bit range, and has to come back from
    // the server unchanged.
    const QString post = QStringLiteral("<b>今天</b>连赢两场 😄");
    composer->growingTextView()->setText(post);
    composer->growingTextView()->becomeFirstResponder();
    qmxtest::screenshot(composer, QStringLiteral("arena_public_composer"));
    before = composer->answers();
    qmxtest::tap(composer->rightBtn());
    ASSERT_TRUE(qmxtest::waitFor([&] { return composer->answers() > before; }, 15000));
    EXPECT_EQ(toastText(composer), QStringLiteral("评论成功"));
    // Key off and field empty after a success: the composer stays open for a moment, and the same
    // post must not go out a second time meanwhile.
    EXPECT_FALSE(composer->rightBtn()->isEnabled());
    EXPECT_TRUE(composer->growingTextView()->text().isEmpty());
    // The composer closes a second later and the board reloads its newest page by itself.
    before = board->answers();
    // The test does not close the composer itself; it only waits, and expects the same board
    // object to be on top again.
    ASSERT_TRUE(qmxtest::waitFor([&] { return top<KLinearenaPublicChatRoomVC>() == board; }, 5000));
    ASSERT_TRUE(qmxtest::waitFor([&] { return board->answers() > before; }, 15000));
    // The mark for a new post must be used up by the reload. Left in the cache, it would make the
    // board load again without cause.
    EXPECT_FALSE(cached(publichomekeys::AddDiscuss).isValid());
    // The reload puts the newest page in place of all the older pages loaded before, so the list
    // is back to one page.
    ASSERT_EQ(board->tableData().size(), ArenaPublicStandin::PostsPerPage);
    EXPECT_EQ(board->tableData().first().content, post);
    EXPECT_EQ(board->tableData().first().userId, userId);
}

TEST_F(PublicHomeTest, BoardFailuresKeepThePosts)
{
    auto *board = presentLandscape<KLinearenaPublicChatRoomVC>(QStringLiteral("KLinearenaPublicChatRoomVC"));
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([board] { return board->answers() >= 1; }, 30000));
    const auto shown = board->tableData().size();
    standin().setReply(QStringLiteral("last"), QByteArray("oops"), 500);
    int before = board->answers();
    // The two pulls follow each other without a pause, so the first request is still open when the
    // footer asks.
    board->refreshTableHeaderDidTriggerRefresh(board->refreshTableView()->headerView());
    // One request at a time: a second one meanwhile is dropped.
    board->refreshTableFooterDidTriggerRefresh(board->refreshTableView()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return board->answers() > before; }, 15000));
    // A second request, had it been sent, would be answered shortly after the first; the pause
    // gives it time to show up in the count.
    qmxtest::wait(50);
    EXPECT_EQ(board->answers(), before + 1);
    EXPECT_EQ(toastText(board), QStringLiteral("查询信息失败"));
    EXPECT_EQ(board->tableData().size(), shown);
    EXPECT_FALSE(board->refreshTableView()->bRDLoading);

    // A newest page of nothing, or of non-objects, leaves the list.
    standin().setReply(QStringLiteral("last"), QVariantMap{{"list", QVariantList{1, "x"}}});
    // The list in this reply has two entries, a number and a text, and neither can become a post.
    // The shown posts must not be cleared before the new ones have proved usable.
    before = board->answers();
    board->refreshTableHeaderDidTriggerRefresh(board->refreshTableView()->headerView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return board->answers() > before; }, 15000));
    EXPECT_EQ(board->tableData().size(), shown);

    // An empty board hides its list.
    KLinearenaPublicChatRoomVC empty;
    // This board is not put on a stack, so its views have to be built by hand before the reply can
    // hide one of them.
    empty.loadViewIfNeeded();
    empty.requestFinished(QVariantMap{{"list", QVariantList{}}});
    // isVisibleTo() asks whether the list would show if its screen did. isVisible() would be false
    // here in any case, since the screen itself is not shown.
    EXPECT_FALSE(empty.refreshTableView()->isVisibleTo(&empty));
}

// ---- the stand-in's front door -------------------------------------------------------------------

TEST_F(PublicHomeTest, TheStandinAnswersPerAccountAndRefusesEmptyPosts)
{
    // The request is filled in by hand and given to answer() directly, so the server's rules are
    // checked without a screen or the network.
    StandinRequest r;
    r.sessionUserId = userId;
    r.port = standin().httpPort();
    r.formFields = {{"page", "1"}};
    const QVariantMap sessions = front->answer(QStringLiteral("sesList"), r);
    // pageSize is the number of pages and not the number of sessions on one: it is 1 while three
    // sessions are listed.
    EXPECT_EQ(sessions.value("pageSize").toInt(), 1);
    EXPECT_EQ(sessions.value("sesList").toList().size(), 3);
    r.formFields = {{"ses", "2"}};
    const QVariantMap two = front->answer(QStringLiteral("rankHisList"), r);
    ASSERT_TRUE(two.contains("myRank"));
    EXPECT_GT(two.value("myRank").toMap().value("winNum").toInt() + two.value("rankHisList").toList().size(), 0);
    // Every listed entry needs a record, or its replay key on the rankings screen would open
    // nothing.
    for (const QVariant &e : two.value("rankHisList").toList())
        EXPECT_GT(e.toMap().value("recordId").toLongLong(), 0);
    // Spaces alone count as an empty post. The server refuses them itself and does not leave that
    // to the composer.
    r.formFields = {{"say", "   "}};
    EXPECT_FALSE(front->answer(QStringLiteral("send"), r).value("success").toBool());
    // A copy without a session user, so r keeps its account for the last check. Without an account
    // even the home is refused.
    StandinRequest stranger = r;
    stranger.sessionUserId.clear();
    EXPECT_FALSE(front->answer(QStringLiteral("home"), stranger).value("success").toBool());
    // Another account sees its own entry in the home's ranking.
    r.sessionUserId = QStringLiteral("10003");
    bool own = false;
    // The flag stays true once a match is found, so the place of the entry in the list does not
    // matter.
    for (const QVariant &e : front->answer(QStringLiteral("home"), r).value("rankList").toList())
        own = own || e.toMap().value("userId").toString() == r.sessionUserId;
    EXPECT_TRUE(own);
}

} // namespace
