#include "arena/KLineSelectFriend.h"
#include "arena/KlinearenaFriendSort.h"
#include "arena/KlinearenaMain.h"
#include "arena/KlinearenaResult.h"

#include "ArenaStandinFixture.h"
#include "HomePollRoutes.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QFontMetrics>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

TEST(LobbyTexts, TheBeginPanelAndRowHeights)
{
    struct Case {
        const char *complete;
        QString text;
    };
    // "null" and an empty text both mean that nobody has finished yet; real names are put in front
    // of the fixed sentence.
    for (const Case &c : {Case{"null", KlinearenaMain::FirstPlayerText}, Case{"", KlinearenaMain::FirstPlayerText},
                          Case{"江南价投,短线小鹿", QStringLiteral("江南价投,短线小鹿已完成比赛，他们的战绩收益率将在比赛中同步播放。")}}) {
        KlineArena g;
        g.completeNames = QString::fromUtf8(c.complete);
        EXPECT_EQ(KlinearenaMain::beginPanelText(g), c.text) << c.complete;
    }
    KlineArena shortNames;
    shortNames.partNames = QStringLiteral("小鹿,老周");
    // Two short names give a height of 82; the eight names below need more.
    EXPECT_EQ(KlinearenaMain::rowHeightFor(shortNames), 82);
    KlineArena longNames;
    longNames.partNames = QStringLiteral("江南价投,短线小鹿,老周看盘,量化阿杰,新手小白,价值投资者,趋势交易员,波段高手");
    EXPECT_GT(KlinearenaMain::rowHeightFor(longNames), 82);

    // -99999 marks a player without a best yield and is shown as dashes instead of a percentage.
    EXPECT_EQ(KlinearenaFriendSort::bestScoreText(-99999), QStringLiteral("--.--%"));
    EXPECT_EQ(KlinearenaFriendSort::bestScoreText(12.5f), QStringLiteral("12.50%"));
}

class LobbyTest : public arenatest::ArenaAppFixture {
protected:
    void SetUp() override
    {
        ArenaAppFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The friend list, as the home screen's routes answer it.
        standin().setReply(QStringLiteral("viewFriendsWithCache"),
                           QVariantMap{{"success", true},
                                       {"fList", home_poll::friendListOf(*accounts, userId, standin().httpPort())}});
    }

    // Presents the lobby and waits up to 15 seconds for its first reply. A gtest ASSERT cannot
    // stand in a function that returns a value, so a timeout is told by a null pointer, which the
    // caller must test.
    KlinearenaMain *openLobby()
    {
        auto *lobby = presentLandscape<KlinearenaMain>(QStringLiteral("KlinearenaMain"));
        if (lobby && !qmxtest::waitFor([lobby] { return lobby->answers() >= 1; }, 15000))
            return nullptr;
        return lobby;
    }
};

TEST_F(LobbyTest, ListsTheGamesAndTheScoreAndOpensThem)
{
    KlinearenaMain *lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(root()->isRotation());
    const QVariantList games = arena->gamesOf(userId);
    // The first page holds ten games at most; a user with fewer sees them all.
    ASSERT_EQ(lobby->klineArray().size(), std::min<qsizetype>(10, games.size()));
    EXPECT_EQ(lobby->repType(), QStringLiteral("notme"));
    EXPECT_EQ(lobby->page(), 1);
    EXPECT_TRUE(lobby->lbTalScore()->text().startsWith(QStringLiteral("积分:")));
    EXPECT_TRUE(lobby->lbBestScore()->text().endsWith(QStringLiteral("%")));
    EXPECT_FALSE(lobby->lbUserName()->text().isEmpty());
    // The user's own face, as every list of the stand-in draws it.
    EXPECT_TRUE(lobby->avatar()->imageView()->urlPath().contains(QStringLiteral("user/face.do?id=") + userId)) << "[" << lobby->avatar()->imageView()->urlPath().toStdString() << "]";
    // the newest first
    for (int i = 1; i < lobby->klineArray().size(); ++i)
        EXPECT_GE(lobby->klineArray().at(i - 1)->createTime, lobby->klineArray().at(i)->createTime);
    // The steps below need one row of each kind, so the first played and the first unplayed row
    // are kept; -1 means none was found.
    int played = -1, open = -1;
    for (int i = 0; i < lobby->klineArray().size(); ++i) {
        const bool p = lobby->klineArray().at(i)->isPart == 1;
        if (p && played < 0)
            played = i;
        if (!p && open < 0)
            open = i;
        ui::TableViewCell *cell = lobby->cellForRowAtIndexPath(lobby->reloadTableViewDate()->tableView(), {0, i});
        QWidget *start = ui::viewWithTag(cell, 6);
        ASSERT_NE(start, nullptr);
        // isVisibleTo asks whether the key would show if its cell did, so the check also holds for
        // a cell that is not on screen.
        EXPECT_EQ(start->isVisibleTo(cell), !p) << i;
    }
    ASSERT_GE(played, 0);
    ASSERT_GE(open, 0);
    // a row not played opens nothing; its start key opens the begin panel
    ui::TableView *table = lobby->reloadTableViewDate()->tableView();
    lobby->didSelectRowAtIndexPath(table, {0, open});
    EXPECT_TRUE(lobby->lastOpened().isEmpty());
    lobby->startActionGame(open);
    EXPECT_TRUE(lobby->isBeginPanelShown());
    EXPECT_TRUE(lobby->btnBeginGame()->isEnabled());
    // The panel's text has to follow from the completed names of the game in that very row.
    EXPECT_EQ(lobby->lbFriendInfo()->text(), KlinearenaMain::beginPanelText(*lobby->klineArray().at(open)));
    // The panel's y tells its state: 35 while it is open, 320 once cancelGame has moved it away.
    EXPECT_EQ(lobby->topView()->y(), 35);
    qmxtest::wait(300);
    qmxtest::screenshot(lobby, QStringLiteral("arena_lobby_begin_panel"));
    lobby->cancelGame();
    EXPECT_FALSE(lobby->isBeginPanelShown());
    EXPECT_EQ(lobby->topView()->y(), 320);
    // a played row opens its result
    lobby->didSelectRowAtIndexPath(table, {0, played});
    EXPECT_EQ(lobby->lastOpened(), QStringLiteral("KlinearenaResult"));
    // Ends the running transition, so that topViewController is read from a settled stack.
    landscape()->finishTransition();
    auto *result = dynamic_cast<KlinearenaResult *>(landscape()->topViewController());
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->klineArena());
    // The id is enough to show that the game of the tapped row, and not another one, was passed
    // on.
    EXPECT_EQ(result->klineArena()->klineArenaId, lobby->klineArray().at(played)->klineArenaId);
}

TEST_F(LobbyTest, APracticeRoundIsPreparedBeforeItBegins)
{
    KlinearenaMain *lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    // Read before the action, so that the reply to this request and not an earlier one ends the
    // wait.
    const int before = lobby->answers();
    lobby->btnTrainingAction();
    EXPECT_EQ(lobby->lbFriendInfo()->text(), KlinearenaMain::TrainingText);
    // Begin is off while the round is being fetched and comes on with a successful reply.
    EXPECT_FALSE(lobby->btnBeginGame()->isEnabled());
    ASSERT_TRUE(qmxtest::waitFor([lobby, before] { return lobby->answers() > before; }, 15000));
    EXPECT_TRUE(lobby->btnBeginGame()->isEnabled());
    QMXCache &cache = QMXCache::shareQMXCache();
    // The reply has left two entries under Model: the training flag as the text "1" and the game
    // as a map.
    EXPECT_EQ(cache.getValueFromModelDictionary(arenakeys::Model, arenakeys::Training).toString(), QStringLiteral("1"));
    EXPECT_EQ(cache.getValueFromModelDictionary(arenakeys::Model, arenakeys::Game).typeId(), QMetaType::QVariantMap);
    lobby->beginGame();
    EXPECT_EQ(lobby->lastOpened(), QStringLiteral("KlinearenaGameRoom"));

    // refused: the panel stays with Begin disabled
    standin().setReply(QStringLiteral("training"), QVariantMap{{"success", false}});
    lobby->btnTrainingAction();
    const int now = lobby->answers();
    ASSERT_TRUE(qmxtest::waitFor([lobby, now] { return lobby->answers() > now; }, 15000));
    // A reply with success false counts as an answer too, so the wait ends, but Begin is not
    // switched on.
    EXPECT_FALSE(lobby->btnBeginGame()->isEnabled());
    EXPECT_EQ(toastText(lobby), QStringLiteral("获取数据失败!"));
}

// A practice round is the player's alone: the lobby lists the same games after it as before.
TEST_F(LobbyTest, APracticeRoundIsNotListedAmongTheGames)
{
    KlinearenaMain *lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    // A row without a record becomes -1, so the lists still compare in length and position.
    const auto idsOf = [](const QList<std::optional<KlineArena>> &games) {
        QList<qint64> ids;
        for (const std::optional<KlineArena> &g : games)
            ids << (g ? g->klineArenaId : -1);
        return ids;
    };
    const QList<qint64> before = idsOf(lobby->klineArray());
    ASSERT_FALSE(before.isEmpty());
    int answers = lobby->answers();
    lobby->btnTrainingAction();
    ASSERT_TRUE(qmxtest::waitFor([lobby, answers] { return lobby->answers() > answers; }, 15000));
    // The id of the practice round is read from the cache, where the training reply has put the
    // game, because the list is not supposed to show it.
    const qint64 practice = QMXCache::shareQMXCache()
                                .getValueFromModelDictionary(arenakeys::Model, arenakeys::Game)
                                .toMap()
                                .value(QStringLiteral("klineArenaId"))
                                .toLongLong();
    // toLongLong gives 0 for a missing or unreadable id, and the last check would then pass
    // without meaning anything.
    ASSERT_GT(practice, 0);
    lobby->cancelGame();
    // Counted afresh: the training reply has already raised the number, and the old value would
    // end the wait at once.
    answers = lobby->answers();
    lobby->refreshMainData();
    ASSERT_TRUE(qmxtest::waitFor([lobby, answers] { return lobby->answers() > answers; }, 15000));
    EXPECT_EQ(idsOf(lobby->klineArray()), before);
    EXPECT_FALSE(idsOf(lobby->klineArray()).contains(practice));
}

TEST_F(LobbyTest, AFailedPageStepsBack)
{
    KlinearenaMain *lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    // Status 500 with a body that is no JSON makes the request for the next page fail.
    standin().setReply(QStringLiteral("viewMainKlineArena"), QByteArray("oops"), 500);
    const int before = lobby->answers();
    lobby->getNextPageData();
    // The page goes up when the request is sent and comes down when it fails, so a second try asks
    // for page 2 again instead of page 3.
    EXPECT_EQ(lobby->page(), 2);
    ASSERT_TRUE(qmxtest::waitFor([lobby, before] { return lobby->answers() > before; }, 15000));
    EXPECT_EQ(lobby->page(), 1);
    EXPECT_EQ(toastText(lobby), QStringLiteral("获取数据失败，网络不给力!"));
    // bad replies
    const int rows = int(lobby->klineArray().size());
    // A null list, and a text where the score should be a map, go straight to the reply handler;
    // the rows already shown must stay.
    lobby->reqKlineFinished(QVariantMap{{"list", QVariant()}, {"scoreDomain", "x"}});
    EXPECT_EQ(lobby->klineArray().size(), rows);
    // Both entries are appended, the null one included: it keeps a row without a record, so code
    // that handles rows has to test the optional before reading it.
    lobby->reqKlineFinished(QVariantMap{{"list", QVariantList{QVariant(), QVariantMap{{"title", "<b>x</b>"}, {"partNames", "a"}}}}});
    ASSERT_EQ(lobby->klineArray().size(), rows + 2);
    ui::TableView *table = lobby->reloadTableViewDate()->tableView();
    // 80 is the height of a row without a record, 82 that of a game with one short name.
    EXPECT_EQ(lobby->heightForRowAtIndexPath(table, {0, rows}), 80);
    EXPECT_EQ(lobby->heightForRowAtIndexPath(table, {0, rows + 1}), 82);
    auto *title = qobject_cast<QLabel *>(ui::viewWithTag(lobby->cellForRowAtIndexPath(table, {0, rows + 1}), 3));
    ASSERT_NE(title, nullptr);
    // As plain text, a title's angle brackets appear as characters and do not format anything.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
}

TEST_F(LobbyTest, EveryLineOfTheParticipantsShowsOnItsRow)
{
    KlinearenaMain *lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    // The handler appends to the rows already loaded, so the crafted games begin at this index.
    const int rows = int(lobby->klineArray().size());
    const QStringList names = {QStringLiteral("江南价投"), QStringLiteral("短线小鹿"), QStringLiteral("老周看盘"),
                               QStringLiteral("量化阿杰"), QStringLiteral("新手小白"), QStringLiteral("价值投资者"),
                               QStringLiteral("趋势交易员"), QStringLiteral("波段高手"), QStringLiteral("长线持有人")};
    QVariantList games;
    // One to nine names, so that the height is checked for short and for long lists alike.
    for (int count : {1, 3, 5, 7, 9}) {
        games << QVariantMap{{"klineArenaId", 900 + count}, {"name", "江南价投"}, {"title", "谁的K线眼力更好"},
                             {"partNames", QStringList(names.mid(0, count)).join(QLatin1Char(','))}, {"isPart", 0}};
    }
    lobby->reqKlineFinished(QVariantMap{{"list", games}});
    ASSERT_EQ(lobby->klineArray().size(), rows + games.size());
    ui::TableView *table = lobby->reloadTableViewDate()->tableView();
    int tallest = 0;
    for (int row = rows; row < rows + games.size(); ++row) {
        const int height = int(lobby->heightForRowAtIndexPath(table, {0, row}));
        ui::TableViewCell *cell = lobby->cellForRowAtIndexPath(table, {0, row});
        auto *parts = qobject_cast<QLabel *>(ui::viewWithTag(cell, 4));
        ASSERT_NE(parts, nullptr);
        SCOPED_TRACE(parts->text().toStdString());
        EXPECT_TRUE(parts->text().startsWith(QStringLiteral("参与者:")));
        // As high as its wrapped text, and inside the row.
        EXPECT_GE(parts->height(), parts->heightForWidth(parts->width()));
        // QRect::bottom() is y + height - 1, so 1 is added to get the lower edge, which may touch
        // the end of the row but not pass it.
        EXPECT_LE(parts->geometry().bottom() + 1, height);
        // Tag 3 is the title and tag 4 the participants; what stands above must end before the
        // participants begin, however many lines they take.
        for (int tag : {2, 3})
            EXPECT_LE(ui::viewWithTag(cell, tag)->geometry().bottom(), parts->y()) << "above the participants";
        tallest = std::max(tallest, parts->heightForWidth(parts->width()));
    }
    // Without a row this tall, the checks above would say little about wrapped text.
    EXPECT_GE(tallest, 3 * QFontMetrics(ui::systemFont(14)).height()) << "some rows wrap to three lines or more";
}

// Where a label of that font and width starts its lines after the first (wrapping as a word-wrapped
// label does).
QList<int> lobbyLineStarts(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks at a word boundary where it can and inside a word where it must.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<int> starts;
    layout.beginLayout();
    // createLine goes on where the line before ended, and setLineWidth decides that end, so the
    // width must be set before the next line is created.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The first line begins at 0 and is left out: the caller reads the character at start - 1,
        // which does not exist for it.
        if (line.textStart() > 0)
            starts << line.textStart();
    }
    layout.endLayout();
    return starts;
}

TEST_F(LobbyTest, TheParticipantsWrapOnlyBetweenNames)
{
    KlinearenaMain *lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    const int rows = int(lobby->klineArray().size());
    const QStringList lines = {QStringLiteral("江南价投,短线小鹿,老周看盘,量化阿杰,新手小白,溪石老股民"),
                               QStringLiteral("溪石老股民,短线小鹿,老周看盘"), QStringLiteral("量化阿杰,溪石老股民,江南价投"),
                               QStringLiteral("价值投资者,趋势交易员,波段高手,长线持有人,江南价投,短线小鹿")};
    QVariantList games;
    for (int i = 0; i < lines.size(); ++i)
        games << QVariantMap{{"klineArenaId", 950 + i}, {"name", "江南价投"}, {"title", "谁的K线眼力更好"},
                             {"partNames", lines.at(i)}, {"isPart", 0}};
    lobby->reqKlineFinished(QVariantMap{{"list", games}});
    ASSERT_EQ(lobby->klineArray().size(), rows + games.size());
    ui::TableView *table = lobby->reloadTableViewDate()->tableView();
    int wrapped = 0;
    for (int row = rows; row < rows + games.size(); ++row) {
        ui::TableViewCell *cell = lobby->cellForRowAtIndexPath(table, {0, row});
        auto *parts = qobject_cast<QLabel *>(ui::viewWithTag(cell, 4));
        ASSERT_NE(parts, nullptr);
        const QString text = parts->text();
        SCOPED_TRACE(text.toStdString());
        for (int start : lobbyLineStarts(text, parts->font(), parts->width())) {
            ++wrapped;
            // The line before has to end with a separator: the comma between two names or the
            // colon that closes the heading.
            const QChar before = text.at(start - 1);
            EXPECT_TRUE(before == QLatin1Char(',') || before == QLatin1Char(':'))
                << "a line starts inside a name: " << text.mid(start).toStdString();
        }
    }
    // Counts the breaks examined, because rows that never wrapped would pass the loop without a
    // single check.
    EXPECT_GE(wrapped, 3) << "the rows wrap";
}

TEST_F(LobbyTest, TheDeveloperPanelOpensForTheNamedAccountsOnly)
{
    // Settings left from before would change the defaults checked below, so both keys are removed
    // first and again at the end.
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.remove(arenakeys::ITime);
    defaults.remove(arenakeys::IsCheat);
    KlinearenaMain *lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    // Twelve taps are more than the ten that open the panel; for an account that is not on the
    // list they are not even counted.
    for (int i = 0; i < 12; ++i)
        lobby->setUpAction();
    EXPECT_FALSE(lobby->setUpView()->isVisibleTo(lobby));
    EXPECT_EQ(lobby->clickIndex(), 0);

    // The accounts are one text separated by commas, and the user is its second entry.
    defaults.setValue(arenakeys::DeveloperAccounts, QStringLiteral("47,") + userId);
    // Nine taps are one short of the panel. Opening and cancelling a game sets the count back, so
    // the nine that follow do not add up to eighteen.
    for (int i = 0; i < 9; ++i)
        lobby->setUpAction();
    lobby->startActionGame(0);
    lobby->cancelGame(); // the count starts again
    for (int i = 0; i < 9; ++i)
        lobby->setUpAction();
    EXPECT_FALSE(lobby->setUpView()->isVisibleTo(lobby));
    // This is the tenth tap since the count began again.
    lobby->setUpAction();
    EXPECT_TRUE(lobby->setUpView()->isVisibleTo(lobby));
    // With nothing stored, the field offers 3.
    EXPECT_EQ(lobby->tfSetUp()->text(), QStringLiteral("3"));
    // A negative number is stored as 0, and setCheatAndTime below puts 3 into the cache for that
    // 0.
    lobby->tfSetUp()->setText(QStringLiteral("-5"));
    lobby->cheatAction();
    EXPECT_TRUE(lobby->btnCheat()->isChecked());
    lobby->setUpOkAction(0);
    EXPECT_FALSE(lobby->setUpView()->isVisibleTo(lobby));
    EXPECT_EQ(defaults.value(arenakeys::ITime).toString(), QStringLiteral("0"));
    EXPECT_TRUE(defaults.value(arenakeys::IsCheat).toBool());
    lobby->setCheatAndTime();
    QMXCache &cache = QMXCache::shareQMXCache();
    // The cache holds both settings as texts, so the stored true arrives as "1".
    EXPECT_EQ(cache.getValueFromModelDictionary(arenakeys::SetupModel, arenakeys::ITime).toString(), QStringLiteral("3"));
    EXPECT_EQ(cache.getValueFromModelDictionary(arenakeys::SetupModel, arenakeys::IsCheat).toString(), QStringLiteral("1"));
    defaults.remove(arenakeys::DeveloperAccounts);
    defaults.remove(arenakeys::ITime);
    defaults.remove(arenakeys::IsCheat);
}

TEST_F(LobbyTest, StoredResultsAreSentAgainWhenALobbyOpens)
{
    const QString id = game(1).value("klineArenaId").toString();
    // Plays the part of a result that was not delivered: the outer map is keyed by game id, and
    // the entry holds the game, the score, the record and the user.
    platform::UserDefaults::standard().setValue(
        arenakeys::GameResults, QVariantMap{{id, QVariantMap{{"KA_DEFINE_KLINEARENAID", id}, {"KA_DEFINE_SCORE", "4.00"},
                                                             {"KA_DEFINE_RESULTDESC", ""}, {"KA_DEFINE_USERID", userId}}}});
    KlinearenaMain *lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    // The wait is for the stored map to become empty; openLobby has only waited for the lobby's
    // first reply.
    ASSERT_TRUE(qmxtest::waitFor([] { return platform::UserDefaults::standard().map(arenakeys::GameResults).isEmpty(); }, 15000));
    // One stored result makes exactly one report, so nothing is sent twice.
    EXPECT_EQ(standin().requestCount(QStringLiteral("finishKlineArena")), 1);
}

TEST_F(LobbyTest, TheRankingListsThePlayersTwice)
{
    auto *sort = presentLandscape<KlinearenaFriendSort>(QStringLiteral("KlinearenaFriendSort"));
    ASSERT_NE(sort, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([sort] { return sort->answers() >= 1; }, 15000));
    // One reply fills both lists with the same number of players, once ordered by total and once
    // by best yield.
    ASSERT_FALSE(sort->talScoreArray().isEmpty());
    EXPECT_EQ(sort->talScoreArray().size(), sort->bestScoreArray().size());
    qmxtest::wait(300);
    qmxtest::screenshot(sort, QStringLiteral("arena_friend_sort"));
    // The ids "0" and "1" are not ranked, whatever their scores.
    for (const ScoreDomain &s : sort->talScoreArray()) {
        EXPECT_NE(s.userId, QStringLiteral("0"));
        EXPECT_NE(s.userId, QStringLiteral("1"));
    }
    for (int i = 1; i < sort->talScoreArray().size(); ++i) {
        EXPECT_GE(sort->talScoreArray().at(i - 1).talScore, sort->talScoreArray().at(i).talScore);
        EXPECT_GE(sort->bestScoreArray().at(i - 1).bestScore, sort->bestScoreArray().at(i).bestScore);
    }
    // one who has no best yield: last in the best list, ranked by his total in the other
    const QVariantList list{QVariantMap{{"userId", "10003"}, {"name", "江南价投"}, {"talScore", 30}, {"bestScore", 12.5}},
                            QVariantMap{{"userId", "10004"}, {"name", "短线小鹿"}, {"talScore", 90}, {"bestScore", -99999}},
                            QVariantMap{{"userId", "0"}, {"name", "系统"}, {"talScore", 999}, {"bestScore", 99}},
                            QVariantMap{{"userId", "1"}, {"name", "小秘书"}, {"talScore", 999}, {"bestScore", 99}}};
    // Unfiltered, the ids 0 and 1 would lead both lists with 999 and 99. Of the two that remain,
    // 10004 leads by total with 90 against 30, and 10003 leads by yield with 12.5 against -99999.
    sort->reqHttpFinished(QVariantMap{{"list", list}});
    ASSERT_EQ(sort->talScoreArray().size(), 2);
    EXPECT_EQ(sort->talScoreArray().at(0).userId, QStringLiteral("10004"));
    EXPECT_EQ(sort->bestScoreArray().at(0).userId, QStringLiteral("10003"));
    // Reads the score a row shows; a missing label gives an empty text, and so a failed comparison
    // instead of a null access.
    const auto scoreText = [sort](ui::TableView *table, int row) {
        auto *label = qobject_cast<QLabel *>(ui::viewWithTag(sort->cellForRowAtIndexPath(table, {0, row}), 3));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(scoreText(sort->tvTalScore(), 0), QStringLiteral("90"));
    EXPECT_EQ(scoreText(sort->tvBestScore(), 0), QStringLiteral("12.50%"));
    EXPECT_EQ(scoreText(sort->tvBestScore(), 1), QStringLiteral("--.--%"));
    sort->reqHttpFinished(QVariant()); // a missing reply changes nothing
    EXPECT_EQ(sort->talScoreArray().size(), 2);
    // loaded once
    sort->viewWillAppear(false);
    // Appearing again sends no second request; the one counted is that of the opening.
    EXPECT_EQ(sort->requests(), 1);
}

TEST_F(LobbyTest, TheResultGoesBackToTheLobby)
{
    QMXCache &cache = QMXCache::shareQMXCache();
    // The entry is placed before the screen is presented, so that its removal by btnBack can be
    // seen below.
    cache.putValueToParamDictionary(arenakeys::Model, game(2), arenakeys::Game);
    auto *result = presentLandscape<KlinearenaResult>(QStringLiteral("KlinearenaResult"));
    ASSERT_NE(result, nullptr);
    result->btnBack();
    EXPECT_EQ(result->lastOpened(), QStringLiteral("KlinearenaMain"));
    // The result was presented without a lobby before it, so going back opens one instead of
    // closing a screen.
    EXPECT_EQ(result->closeCount(), 0);
    EXPECT_FALSE(cache.cache().contains(arenakeys::Model));
    landscape()->finishTransition();
    EXPECT_STREQ(landscape()->topViewController()->metaObject()->className(), "KlinearenaMain");
}

TEST_F(LobbyTest, TheStandinCreatesGamesWithTheUsersFriendsOnly)
{
    const QStringList friends = friend_index::friendsOf(*accounts, userId);
    // The cases below index the first two friends, so a shorter list would be read past its end.
    ASSERT_GE(friends.size(), 2);
    struct Case {
        QString parts;
        bool created;
    };
    // A valid list is led by the user and followed by at least one of the user's friends, with
    // nobody named twice.
    const QList<Case> cases{
        {userId + "," + friends.at(0) + "," + friends.at(1), true},
        {friends.at(0) + "," + userId, false},           // not led by the user
        {userId, false},                                  // nobody chosen
        {userId + ",99999999", false},                    // not a friend
        {userId + "," + friends.at(0) + "," + friends.at(0), false},
    };
    for (const Case &c : cases) {
        const QVariantMap reply = arena->answer(QStringLiteral("createKlineArena"), {{"partUserIds", c.parts}}, userId);
        EXPECT_EQ(reply.value("success").toBool(), c.created) << c.parts.toStdString();
        if (c.created) {
            const QVariantMap g = reply.value("KlineArena").toMap();
            // A new game starts with the text "null" here, the form that beginPanelText reads as
            // nobody having finished.
            EXPECT_EQ(g.value("completeNames").toString(), QStringLiteral("null"));
            EXPECT_EQ(g.value("isPart").toInt(), 0);
            // A new game is added at the end of the user's games.
            EXPECT_EQ(arena->gamesOf(userId).last().toMap().value("klineArenaId"), g.value("klineArenaId"));
        }
    }
    // membership for the message centre
    const QVariantMap member = arena->answer(QStringLiteral("isPart"), {{"klineArenaId", game(2).value("klineArenaId").toString()}}, userId);
    // Here isPart tells membership, whereas in a listed game 1 means that the user has already
    // played: the new game above has 0 although the user leads it.
    EXPECT_EQ(member.value("isPart").toInt(), 1);
    EXPECT_EQ(arena->answer(QStringLiteral("isPart"), {{"klineArenaId", "1"}}, userId).value("isPart").toInt(), 0);
}

TEST_F(LobbyTest, PickingFriendsForANewGame)
{
    auto *picker = presentLandscape<KLineSelectFriend>(QStringLiteral("KLineSelectFriend"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([picker] { return picker->answers() >= 1; }, 15000));
    // A failure prints the number of friend list requests and the list expected, which tells a
    // request that was not sent from a reply that was not taken in.
    ASSERT_TRUE(qmxtest::waitFor([picker] { return !picker->friends().isEmpty(); }, 5000))
        << standin().requestCount(QStringLiteral("viewFriendsWithCache")) << " "
        << QString::fromUtf8(QJsonDocument::fromVariant(home_poll::friendListOf(*accounts, userId, 1)).toJson()).toStdString();
    qmxtest::wait(300);
    const QString shotPath = qmxtest::screenshot(picker, QStringLiteral("arena_select_friend"));
    // Each name shows whole and light on the dark grid, as the friend list gives it.
    const QImage shot(shotPath);
    ASSERT_FALSE(shot.isNull());
    for (KLineFriendIcon *icon : picker->icons()) {
        QLabel *name = nullptr;
        // The label is recognised by its text among the icon's direct children; without a match
        // the pointer stays null and the assertion stops the test.
        for (QLabel *l : icon->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            name = l->text() == icon->name() ? l : name;
        ASSERT_NE(name, nullptr);
        SCOPED_TRACE(icon->name().toStdString());
        EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width());
        EXPECT_LE(name->fontMetrics().height(), name->height() + 1);
        // The visible region equals the whole label only if no parent clips it and no opaque
        // widget covers it.
        EXPECT_EQ(name->visibleRegion().boundingRect(), name->rect());
        // The label's rectangle is mapped to the picker, because the picture was taken of the
        // picker and its pixels are read in those coordinates.
        const QRect onShot(name->mapTo(picker, QPoint(0, 0)), name->size());
        int light = 0;
        // Counts the pixels with a lightness above 160 of 255. Dark letters on the dark grid, or a
        // name not drawn at all, would stay under the 20 asked for.
        for (int y = onShot.top(); y <= onShot.bottom(); ++y)
            for (int x = onShot.left(); x <= onShot.right(); ++x)
                light += shot.pixelColor(x, y).lightness() > 160 ? 1 : 0;
        EXPECT_GT(light, 20) << "the name is drawn light";
    }

    // ten friends: two pages, the tenth at the top left of the second; "0", "1" and a non-number stay out
    QVariantList list;
    for (int i = 0; i < 10; ++i)
        list << QVariantMap{{"userId", QString::number(20001 + i)}, {"name", QStringLiteral("好友%1").arg(QChar('A' + i))}};
    list << QVariantMap{{"userId", "0"}, {"name", "系统"}} << QVariantMap{{"userId", "1"}, {"name", "小秘书"}}
         << QVariantMap{{"userId", "abc"}, {"name", "怪号"}} << QVariant(QStringLiteral("not an object"));
    // The direct call replaces the friends loaded before, so exactly the ten crafted ones remain.
    picker->reqMyFriendsListFinished(QVariantMap{{"fList", list}});
    ASSERT_EQ(picker->friends().size(), 10);
    EXPECT_EQ(picker->pageCount(), 2);
    const QList<KLineFriendIcon *> icons = picker->icons();
    ASSERT_EQ(icons.size(), 10);
    // A page is a grid of three by three, so nine icons fit and the tenth needs a second page.
    const int w = picker->width() / 3;
    const int h = picker->friendScrollView()->height() / 3;
    // Index 4 is column 1, row 1 of the first page. Index 9 is the first place of the second page,
    // which begins one picker width to the right.
    EXPECT_EQ(icons.at(4)->geometry().topLeft(), QPoint(w, h));
    EXPECT_EQ(icons.at(9)->geometry().topLeft(), QPoint(picker->width(), 0));

    // at most four; chips in the order chosen, sliding left when one goes
    for (int i = 0; i < 5; ++i)
        icons.at(i)->iconPressed();
    EXPECT_EQ(picker->friendsID().size(), 4);
    // The fifth press is refused: the icon stays unselected, and a message gives the limit.
    EXPECT_FALSE(icons.at(4)->isSelect());
    EXPECT_EQ(toastText(picker), QStringLiteral("最多只能选择四个溪石港好友"));
    ASSERT_EQ(picker->chips().size(), 4);
    const int firstWidth = picker->chips().at(0)->width();
    const int secondX = picker->chips().at(1)->x();
    // Chips stand side by side with a gap of 5, so the place of the second depends on the width of
    // the first.
    EXPECT_EQ(secondX, firstWidth + 5);
    picker->clickDeleteFriendIcon(picker->friendsID().first()); // a chip's tap
    // Taking a friend out through the chip has to clear the icon as well, or the grid and the
    // chips would disagree.
    EXPECT_FALSE(icons.at(0)->isSelect());
    ASSERT_EQ(picker->chips().size(), 3);
    EXPECT_EQ(picker->chips().at(0)->x(), 0);
    icons.at(9)->iconPressed(); // on page 2
    EXPECT_EQ(picker->getParticipatorsName(), userId + ",20002,20003,20004,20010");
    // A second press on a chosen icon takes the friend out again.
    icons.at(9)->iconPressed();
    EXPECT_EQ(picker->chips().size(), 3);
}

TEST_F(LobbyTest, ANewGameWithTwoFriendsOpensItsBeginPanel)
{
    KlinearenaMain *lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    lobby->createKlineGame();
    EXPECT_EQ(lobby->lastOpened(), QStringLiteral("KLineSelectFriend"));
    landscape()->finishTransition();
    auto *picker = dynamic_cast<KLineSelectFriend *>(landscape()->topViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([picker] { return picker->answers() >= 1; }, 15000));
    picker->complete();
    EXPECT_EQ(toastText(picker), QStringLiteral("请至少选择一个好友，最多4个"));
    ASSERT_GE(picker->icons().size(), 2);
    // a failed creation leaves OK working
    standin().setReply(QStringLiteral("createKlineArena"), QByteArray("oops"), 500);
    picker->icons().at(0)->iconPressed();
    picker->icons().at(1)->iconPressed();
    picker->complete();
    // OK is off while the request runs, so a second press cannot create the game twice.
    EXPECT_FALSE(picker->btnOk()->isEnabled());
    ASSERT_TRUE(qmxtest::waitFor([picker] { return picker->answers() >= 2; }, 15000));
    // The failure has to bring the key back, or the player could not try again.
    EXPECT_TRUE(picker->btnOk()->isEnabled());
    EXPECT_TRUE(picker->isSendHttpFinish());
    standin().clearReply(QStringLiteral("createKlineArena"));
    // The lobby still lies beneath the picker and loads again when it comes back, so its count is
    // read before the picker finishes.
    const int before = lobby->answers();
    picker->complete();
    ASSERT_TRUE(qmxtest::waitFor([picker] { return picker->answers() >= 3; }, 15000));
    EXPECT_EQ(picker->lastOpened(), QStringLiteral("KlinearenaMain"));
    const QString sent = standin().lastRequest(QStringLiteral("createKlineArena")).field("partUserIds");
    EXPECT_TRUE(sent.startsWith(userId + ","));
    // Two commas mean three ids: the user and the two friends, who are still chosen after the
    // failed try.
    EXPECT_EQ(sent.count(','), 2);
    landscape()->finishTransition();
    // The pointer is compared: the lobby that was left comes back to the top, and no second one
    // takes its place.
    ASSERT_EQ(landscape()->topViewController(), lobby);
    ASSERT_TRUE(qmxtest::waitFor([lobby, before] { return lobby->answers() > before; }, 15000));
    EXPECT_TRUE(lobby->isBeginPanelShown());
    ASSERT_TRUE(lobby->rowKline());
    // Nobody has finished a game that was just created, so the panel shows the text for the first
    // player.
    EXPECT_EQ(lobby->lbFriendInfo()->text(), KlinearenaMain::FirstPlayerText);
    lobby->beginGame();
    EXPECT_EQ(lobby->lastOpened(), QStringLiteral("KlinearenaGameRoom"));
}

TEST_F(LobbyTest, TheWeChatInvitation)
{
    auto *picker = presentLandscape<KLineSelectFriend>(QStringLiteral("KLineSelectFriend"));
    ASSERT_NE(picker, nullptr);
    picker->selectFromWeixin();
    // The key is off from the moment the sheet opens until WeChat answers or the player cancels,
    // so one invitation is under way at a time.
    EXPECT_FALSE(picker->btnWeixin()->isEnabled());
    ASSERT_NE(picker->weixinSheet(), nullptr);
    EXPECT_EQ(picker->weixinSheet()->title(), QStringLiteral("微信邀请"));
    EXPECT_EQ(picker->weixinSheet()->buttonTitleAtIndex(0), QStringLiteral("邀请微信好友"));
    EXPECT_EQ(picker->weixinSheet()->buttonTitleAtIndex(1), QStringLiteral("发朋友圈邀请好友"));
    EXPECT_EQ(picker->weixinSheet()->buttonTitleAtIndex(2), QStringLiteral("取 消"));
    picker->weixinSheetClicked(1);
    // The share object keeps the pages handed to it, so the invitation is compared field by field,
    // with "timeline" as the target chosen by button 1.
    ASSERT_EQ(share->webPages.size(), 1);
    EXPECT_EQ(share->webPages.first(), (QStringList{QStringLiteral("快来玩【溪石港】"),
                                                    QStringLiteral("这个\"溪石港\"炒股软件里的\"Voziz\"可以提升盘感,快下载我们切磋下!"),
                                                    QString(), KLineSelectFriend::inviteUrl(), QStringLiteral("timeline")}));
    EXPECT_TRUE(KLineSelectFriend::inviteUrl().endsWith(QStringLiteral("wap_intro.html")));
    EXPECT_FALSE(picker->btnWeixin()->isEnabled()); // until WeChat answers
    struct Case {
        int code;
        const char *text;
    };
    // Codes -3 and 0 share the success text; -5 and 1 give no text, yet the key must come back for
    // them too.
    for (const Case &c : {Case{-4, "微信拒绝验证..."}, Case{-2, "您取消了邀请微信好友"}, Case{-3, "邀请微信好友成功..."},
                          Case{0, "邀请微信好友成功..."}, Case{-5, ""}, Case{1, ""}}) {
        // Switched off in every pass, so that an enabled key can only come from the notification
        // just posted.
        picker->btnWeixin()->setEnabled(false);
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("WeixinResp"), nullptr, {{"data", c.code}});
        EXPECT_TRUE(picker->btnWeixin()->isEnabled()) << c.code;
        EXPECT_EQ(KLineSelectFriend::weixinResultText(c.code), QString::fromUtf8(c.text)) << c.code;
        if (*c.text) {
            ASSERT_NE(picker->weixinAlert(), nullptr);
            EXPECT_EQ(picker->weixinAlert()->message(), QString::fromUtf8(c.text));
            EXPECT_EQ(picker->weixinAlert()->title(), QStringLiteral("邀请微信好友"));
        }
    }
    // without WeChat, or cancelled: the key comes back at once
    share->weChat = false;
    // Without WeChat no page is shared and no answer is posted here, so the key has to be switched
    // on by the click itself.
    picker->selectFromWeixin();
    picker->weixinSheetClicked(0);
    EXPECT_TRUE(picker->btnWeixin()->isEnabled());
    // Still the one page of the first invitation.
    EXPECT_EQ(share->webPages.size(), 1);
    picker->selectFromWeixin();
    // Button 2 is the cancel entry of the sheet; it too must give the key back.
    picker->weixinSheetClicked(2);
    EXPECT_TRUE(picker->btnWeixin()->isEnabled());
}

} // namespace
