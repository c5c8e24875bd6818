// The notice roads of the demo: every kind of notice in the message centre opens what it names (a
// friend's page and chat, a stock, a friend's watch list, a vote, a stock PK contest, the lobby of
// an arena game not played yet, the friend request screen); a request asked back from "你可能认识的人" is still accepted; a request
// accepted in 好友 → 新的朋友 asks no more in the centre, whose pull-down does not suggest the new
// friend; a request the centre listed, then answered in 新的朋友 or by the account's other program,
// reads as answered after a pull-down; the
// second demo account's first sign-in walks through its first watch list to the home screen, and
// the program's next start shows it the introduction and the friend discovery; a user mentioned
// in a community post's comments is a link to that user's profile.
#include "GameRoads.h"
#include "FriendIndexRoutes.h"

#include "account/MYCustomPanel.h"
#include "account/RAAddFriendText.h"
#include "account/RAAddMyStock.h"
#include "arena/KlinearenaMain.h"
#include "chat/ChatViewController.h"
#include "chat/MSGTableViewCell.h"
#include "chat/MessageController.h"
#include "chat/Msg.h"
#include "community/ZizidoZiduraMainBaseView.h"
#include "community/ZizidoZiduraNewTabViewController.h"
#include "community/ZizidoZiduraPlazaDetailViewController.h"
#include "community/ZizidoZiduraPlazaListView.h"
#include "community/ZizidoZiduraPlazaRecord.h"
#include "community/ZizidoZiduraUserProfileViewController.h"
#include "community/ZizidoZiduraViewController.h"
#include "friends/FriendHomeViewController.h"
#include "friends/FriendListController.h"
#include "friends/FriendRecord.h"
#include "friends/FriendsTableView.h"
#include "friends/NewReqFriendListController.h"
#include "friends/NewFriendBaseView.h"
#include "friends/NewFriendViewController.h"
#include "pk/StockPKDetailViewController.h"
#include "platform/View.h"
#include "server/SocialStore.h"
#include "stock/StockViewController.h"
#include "text/HPGrowingTextView.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/QMXRefreshTableHeaderView.h"
#include "toolkit/QMXRefreshTableView.h"
#include "toolkit/QMXTabBarItem.h"
#include "toolkit/QMXTabBarView.h"
#include "support/DrawnText.h"
#include "vote/PickDetailToPartViewController.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

#include <memory>

namespace {

using namespace roads;

class NoticeRoadsTest : public GameRoadFixture {
protected:
    // The message centre opened from the home screen's menu, its notices loaded.
    MessageController *openCentre(HomeViewController *home)
    {
        openMenuItem(home, QStringLiteral("消息中心"));
        auto *centre = waitForTop<MessageController>(QStringLiteral("MessageController"));
        EXPECT_NE(centre, nullptr) << "on " << topName().toStdString();
        if (centre) {
            // With new notices counted on the home screen the centre refreshes itself as it
            // appears: its header scrolls into sight, loads and slides back. That has run its
            // course when the header is at rest again, whenever the count came.
            EXPECT_TRUE(qmxtest::waitFor(
                [centre] {
                    return !centre->isLoading() && !centre->tableData().isEmpty() &&
                           centre->refreshTableView()->headerView()->state() == QMXRefreshState::Normal;
                },
                kScreenMs));
        }
        return centre;
    }
    // The first row of this kind (-1 when there is none).
    static int rowOf(MessageController *centre, const QString &type, int level, int tpType)
    {
        const QList<Msg> &rows = centre->tableData();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).msgType == type && rows.at(i).msgLevel == level && rows.at(i).tpType == tpType)
                return i;
        return -1;
    }
    // The row scrolled into view, as its cell.
    static MSGTableViewCell *showRow(MessageController *centre, int row)
    {
        ui::TableView *table = centre->refreshTableView()->tableView();
        table->scrollToRowAtIndexPath({0, row}, ui::TableView::ScrollPosition::Middle, false);
        MSGTableViewCell *cell = nullptr;
        qmxtest::waitFor([&] { return (cell = qobject_cast<MSGTableViewCell *>(table->cellForRowAtIndexPath({0, row}))) != nullptr; },
                         kScreenMs);
        return cell;
    }
    static QJsonObject paramsOf(const Msg &msg) { return QJsonDocument::fromJson(msg.params.toUtf8()).object(); }
    static QString idOf(const QJsonObject &params, const char *key)
    {
        return params.value(QLatin1String(key)).toVariant().toString();
    }
    QString nameOf(const QString &userId) const
    {
        const auto account = m_filled.accounts->account(userId);
        return account ? account->name : QString();
    }
    // A pull-down by a finger on the list, run to its end.
    void pullDown(MessageController *centre)
    {
        QMXRefreshTableView *refresh = centre->refreshTableView();
        QWidget *viewport = refresh->tableView()->viewport();
        const int asked = standin().requestCount(QStringLiteral("findMyMsgAllList"));
        qmxtest::drag(viewport, QPoint(160, 40), QPoint(160, 240), 10, 200, false);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(160, 240));
        ASSERT_TRUE(qmxtest::waitFor(
            [&] { return standin().requestCount(QStringLiteral("findMyMsgAllList")) > asked && !centre->isLoading(); }, kScreenMs));
        ASSERT_TRUE(qmxtest::waitFor([refresh] { return refresh->headerView()->state() == QMXRefreshState::Normal; }, kScreenMs));
    }
    // The row of the request of `from`, scrolled into view (-1 when there is none).
    static int requestRowOf(MessageController *centre, const QString &from)
    {
        const QList<Msg> &rows = centre->tableData();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).msgType == QLatin1String("fr") && rows.at(i).fromUid == from && rows.at(i).msgLevel != 2)
                return i;
        return -1;
    }
    // The request of `from` as the centre draws it: the keys whose texts are on screen.
    QStringList drawnKeysOfRequest(MessageController *centre, const QString &from)
    {
        const int row = requestRowOf(centre, from);
        EXPECT_GE(row, 0) << "the request is not listed";
        MSGTableViewCell *cell = row >= 0 ? showRow(centre, row) : nullptr;
        EXPECT_NE(cell, nullptr);
        QStringList drawn;
        if (!cell)
            return drawn;
        EXPECT_TRUE(qmxtest::textDrawn(cell->titleLabel())) << "the row is not drawn";
        for (QPushButton *key : {cell->firstButton(), cell->secondButton()})
            if (key && qmxtest::textDrawn(key))
                drawn << key->text();
        return drawn;
    }
    // Back from the message centre to the home screen by its back key.
    HomeViewController *backHome(MessageController *centre)
    {
        qmxtest::tap(qmxtest::findByObjectName(centre, QStringLiteral("backButton")));
        auto *home = waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
        EXPECT_NE(home, nullptr) << "on " << topName().toStdString();
        nav()->finishTransition();
        return home;
    }
    // The account's request list in 好友 → 新的朋友, with the request of `from` waiting there.
    NewReqFriendListController *openNewFriends(HomeViewController *home, const QString &from)
    {
        openMenuItem(home, QStringLiteral("好友"));
        auto *list = waitForTop<FriendListController>(QStringLiteral("FriendListController"));
        EXPECT_NE(list, nullptr) << "on " << topName().toStdString();
        if (!list)
            return nullptr;
        EXPECT_TRUE(qmxtest::waitFor([list] { return !list->friendTableView()->isRequestOutstanding(); }, kScreenMs));
        NewReqFriendListController *requests = newFriendsOf(list);
        if (!requests)
            return nullptr;
        EXPECT_EQ(waitingRequests(requests), QStringList{from});
        return requests;
    }
    // Back from 新的朋友 and the friend list to the home screen by their back keys.
    void backHomeFromNewFriends(NewReqFriendListController *requests)
    {
        qmxtest::tap(qmxtest::findByObjectName(requests, QStringLiteral("backButton")));
        auto *list = waitForTop<FriendListController>(QStringLiteral("FriendListController"));
        ASSERT_NE(list, nullptr) << "on " << topName().toStdString();
        qmxtest::tap(qmxtest::findByObjectName(list, QStringLiteral("backButton")));
        ASSERT_NE(waitForTop<HomeViewController>(QStringLiteral("HomeViewController")), nullptr) << "on " << topName().toStdString();
        nav()->finishTransition();
    }

    // Back to the message centre from whatever the notice opened.
    void backTo(MessageController *centre)
    {
        if (nav()->presentedViewController()) {
            centre->dismissModalLandscapeViewController();
            ASSERT_TRUE(qmxtest::waitFor([this] { return !nav()->presentedViewController(); }, kScreenMs));
            // The landscape stack is put back to its root a moment after it went: the finger goes
            // on once it has been.
            ASSERT_TRUE(qmxtest::waitFor([this] { return !landscape() || landscape()->count() <= 1; }, kScreenMs))
                << "the landscape stack still holds " << landscapeTopName().toStdString();
        }
        QPointer<ui::ViewController> left(nav()->topViewController() == centre ? nullptr : nav()->topViewController());
        nav()->popToViewController(centre, false);
        nav()->finishTransition();
        ASSERT_EQ(topName(), QStringLiteral("MessageController"));
        // The finger goes on once the screen it left is gone.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !left; }, kScreenMs)) << "the screen left stays alive";
    }

    // A tap on a notice's key or title once the centre is at rest and the finger would land on
    // it: no screen sliding or fading over the centre, its list still and not refreshing, and
    // nothing but the target's row under the finger at the target's middle (a title lets touches
    // through to its row). On a busy machine what the last road left (a screen going, the list
    // settling) takes its time; the tap waits for it rather than land on something else.
    void tapWhenAtRest(MessageController *centre, MSGTableViewCell *cell, QWidget *target)
    {
        ASSERT_NE(target, nullptr);
        QWidget *hit = nullptr;
        ASSERT_TRUE(qmxtest::waitFor(
            [&] {
                if (nav()->presentedViewController() || nav()->topViewController() != centre || centre->isLoading()
                    || centre->refreshTableView()->headerView()->state() != QMXRefreshState::Normal || !target->isVisible())
                    return false;
                nav()->finishTransition();
                nav()->finishFade();
                if (!qmxtest::waitForAnimations(window(), 0))
                    return false;
                hit = window()->childAt(target->mapTo(window(), target->rect().center()));
                return hit
                       && (hit == target || target->isAncestorOf(hit)
                           || (hit->isAncestorOf(target) && (hit == cell || cell->isAncestorOf(hit))));
            },
            kScreenMs))
            << "a tap on " << target->metaObject()->className() << " would land on" << pathOf(hit);
        qmxtest::tap(target);
    }
};

TEST_F(NoticeRoadsTest, EveryKindOfNoticeOpensWhatItNames)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    MessageController *centre = openCentre(home);
    ASSERT_NE(centre, nullptr);

    enum Key { Row, First, Second };
    const struct Road {
        const char *name;
        QString type;
        int level;
        int tpType;
        Key key;
        QString keyTitle;
        QString screen;
    } roads[] = {
        {"an accepted request: the friend's page", "fr", 2, 1, First, "TA的主页", "FriendHomeViewController"},
        {"an accepted request: a chat with the friend", "fr", 2, 1, Second, "与TA私聊", "ChatViewController"},
        {"a friend's new stock: the stock", "ms", 1, 3, Row, {}, "StockViewController"},
        {"the watch-list reminder: the stock", "ms", 1, 0, Row, {}, "StockViewController"},
        {"a stock-pick vote", "hp", 1, 0, Row, {}, "PickDetailToPartViewController"},
        {"a stock PK challenge", "spk", 1, 0, Row, {}, "StockPKDetailViewController"},
        {"an arena game not played yet: the lobby to play it", "kl", 4, 0, Row, {}, "KlinearenaMain"},
        {"a friend suggestion", "ff", 1, 4, First, "加为好友", "RAAddFriendText"},
        {"a friend's comment: the post", "fc", 1, 0, Row, {}, "NewFriendForOneViewController"},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        // The secretary's welcome is a stock notice that names nothing to open: not this one.
        int row = -1;
        for (int i = 0; i < centre->tableData().size() && row < 0; ++i) {
            const Msg &m = centre->tableData().at(i);
            if (m.msgType == road.type && m.msgLevel == road.level && m.tpType == road.tpType && !m.params.isEmpty())
                row = i;
        }
        ASSERT_GE(row, 0) << "no such notice";
        const Msg msg = centre->tableData().at(row);
        const QJsonObject params = paramsOf(msg);
        MSGTableViewCell *cell = showRow(centre, row);
        ASSERT_NE(cell, nullptr);
        if (road.key == Row) {
            // On the title: the text below holds links of its own.
            tapWhenAtRest(centre, cell, cell->titleLabel());
        } else {
            QPushButton *key = road.key == First ? cell->firstButton() : cell->secondButton();
            ASSERT_EQ(key->text(), road.keyTitle);
            tapWhenAtRest(centre, cell, key);
        }
        ASSERT_FALSE(HasFatalFailure());

        if (road.screen == QLatin1String("KlinearenaMain")) {
            // The notice's game waits in the lobby with its start key, not played.
            auto *lobby = waitForLandscape<KlinearenaMain>(road.screen);
            ASSERT_NE(lobby, nullptr) << "on " << landscapeTopName().toStdString() << " / " << topName().toStdString()
                                      << ", toast " << toastText().toStdString();
            int listed = -1;
            ASSERT_TRUE(qmxtest::waitFor(
                [&] {
                    for (int i = 0; i < lobby->klineArray().size() && listed < 0; ++i)
                        if (lobby->klineArray().at(i)
                            && QString::number(lobby->klineArray().at(i)->klineArenaId) == idOf(params, "klineArenaId"))
                            listed = i;
                    return listed >= 0;
                },
                kScreenMs))
                << "the notice's game is not in the lobby";
            EXPECT_NE(lobby->klineArray().at(listed)->isPart, 1);
            ui::TableView *games = lobby->reloadTableViewDate()->tableView();
            games->scrollToRowAtIndexPath({0, listed}, ui::TableView::ScrollPosition::Middle, false);
            ui::TableViewCell *row = nullptr;
            ASSERT_TRUE(qmxtest::waitFor([&] { return (row = games->cellForRowAtIndexPath({0, listed})) != nullptr; }, kScreenMs));
            QWidget *start = ui::viewWithTag(row, 6);
            ASSERT_NE(start, nullptr);
            EXPECT_TRUE(start->isVisible()) << "no start key on the game";
        } else {
            ui::ViewController *opened = nullptr;
            ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == road.screen; }, kScreenMs))
                << "on " << topName().toStdString() << ", toast " << toastText().toStdString();
            nav()->finishTransition();
            opened = nav()->topViewController();
            if (auto *page = dynamic_cast<FriendHomeViewController *>(opened)) {
                const QString friendId = idOf(params, "userId");
                ASSERT_FALSE(friendId.isEmpty());
                ASSERT_TRUE(qmxtest::waitFor([&] { return page->nameLabel()->text() == nameOf(friendId); }, kScreenMs))
                    << "the page shows " << page->nameLabel()->text().toStdString();
                EXPECT_EQ(page->friendDetailItem().userId, friendId);
            } else if (auto *chat = dynamic_cast<ChatViewController *>(opened)) {
                EXPECT_TRUE(qmxtest::waitFor([chat] { return !chat->chatTopicId().isEmpty(); }, kScreenMs));
            } else if (auto *stock = dynamic_cast<StockViewController *>(opened)) {
                EXPECT_EQ(stock->fullcode(), idOf(params, "fullcode"));
            } else if (auto *vote = dynamic_cast<PickDetailToPartViewController *>(opened)) {
                ASSERT_TRUE(qmxtest::waitFor([vote] { return vote->voteLoaded(); }, kScreenMs));
                ASSERT_NE(vote->roraduroComponent(), nullptr);
                EXPECT_EQ(vote->roraduroComponent()->pickId, idOf(params, "pickId"));
                EXPECT_FALSE(vote->raiseVoteName()->text().isEmpty());
            } else if (auto *contest = dynamic_cast<StockPKDetailViewController *>(opened)) {
                EXPECT_EQ(contest->kartellId(), idOf(params, "kartellId"));
                ASSERT_TRUE(qmxtest::waitFor([contest] { return !contest->isLoading(); }, kScreenMs));
                EXPECT_FALSE(contest->itemArray().isEmpty()) << "a contest without players";
                EXPECT_EQ(contest->currentStatus(), 0);
            } else if (auto *one = dynamic_cast<NewFriendForOneViewController *>(opened)) {
                // The user's own post, with the friend's comment the notice quotes.
                ASSERT_TRUE(qmxtest::waitFor([one] { return !one->friendView()->posts().isEmpty(); }, kScreenMs))
                    << "the post did not come";
                const FriendMsgNewEntityPtr post = one->friendView()->posts().first();
                EXPECT_EQ(post->msgId, idOf(params, "msgId"));
                EXPECT_EQ(post->userId, userIdOf(DemoAccount));
                bool quoted = false;
                for (const FriendMsgNewEntityPtr &c : post->commentArray.value_or(FriendMsgNewEntityList()))
                    quoted = quoted || (c->userId == msg.fromUid && msg.content.endsWith(c->say.value_or(QString()))
                                        && !c->say.value_or(QString()).isEmpty());
                EXPECT_TRUE(quoted) << msg.content.toStdString();
            } else if (auto *request = dynamic_cast<RAAddFriendText *>(opened)) {
                EXPECT_EQ(request->userId(), msg.params);
                EXPECT_EQ(request->userId(), friend_index::WaitingRequester);
            }
        }
        backTo(centre);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(NoticeRoadsTest, ARequestAskedBackIsStillAcceptedFromTheNotice)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    MessageController *centre = openCentre(home);
    ASSERT_NE(centre, nullptr);
    const QString me = userIdOf(DemoAccount);
    // One of the stand-in's own people, whose request of this morning waits for the user.
    const QString newcomer = friend_index::WaitingRequester;

    // The newcomer is suggested as someone the user may know: the user asks him.
    const int suggestion = rowOf(centre, QStringLiteral("ff"), 1, 4);
    ASSERT_GE(suggestion, 0);
    MSGTableViewCell *cell = showRow(centre, suggestion);
    ASSERT_NE(cell, nullptr);
    qmxtest::tap(cell->firstButton());
    auto *ask = waitForTop<RAAddFriendText>(QStringLiteral("RAAddFriendText"));
    ASSERT_NE(ask, nullptr) << "on " << topName().toStdString();
    qmxtest::tap(ask->sendBtn());
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_filled.accounts->social().isPending(me, newcomer); }, kScreenMs))
        << "the request did not reach the stand-in";
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == QLatin1String("MessageController"); }, kScreenMs));
    nav()->finishTransition();

    // His own request of this morning still waits in the centre: the user agrees to it.
    int request = -1;
    for (int i = 0; i < centre->tableData().size(); ++i)
        if (centre->tableData().at(i).msgType == QLatin1String("fr") && centre->tableData().at(i).msgLevel == 1)
            request = i;
    ASSERT_GE(request, 0);
    cell = showRow(centre, request);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->firstButton()->text(), QStringLiteral("同  意"));
    qmxtest::tap(cell->firstButton());
    ui::AlertView *alert = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] { return (alert = shownAlert()) != nullptr; }, kScreenMs));
    QWidget *yes = qmxtest::findByText(alert, QStringLiteral("确定"));
    ASSERT_NE(yes, nullptr);
    qmxtest::tap(yes);
    EXPECT_TRUE(qmxtest::waitFor([this] { return toastText() == QStringLiteral("成为好友成功!"); }, kScreenMs))
        << "the toast says " << toastText().toStdString();
    EXPECT_TRUE(m_filled.accounts->social().areFriends(me, newcomer));
    EXPECT_EQ(centre->tableData().at(request).content, QStringLiteral("你已同意对方请求，并将其加为好友"));
}

TEST_F(NoticeRoadsTest, ARequestAcceptedInNewFriendsAsksNoMoreAndItsSenderIsNoLongerSuggested)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    const QString me = userIdOf(DemoAccount);
    // One of the stand-in's own people, whose request of this morning waits for the user.
    const QString newcomer = friend_index::WaitingRequester;

    // 好友 → 新的朋友: the newcomer's request of this morning is accepted there.
    openMenuItem(home, QStringLiteral("好友"));
    auto *list = waitForTop<FriendListController>(QStringLiteral("FriendListController"));
    ASSERT_NE(list, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([list] { return !list->friendTableView()->isRequestOutstanding(); }, kScreenMs));
    NewReqFriendListController *requests = newFriendsOf(list);
    ASSERT_NE(requests, nullptr);
    ASSERT_EQ(waitingRequests(requests), QStringList{newcomer});
    QWidget *accept = qmxtest::findByText(requests, QStringLiteral("接受"));
    ASSERT_NE(accept, nullptr);
    qmxtest::tap(accept);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NewReqFriendListController::AcceptedText; }, kScreenMs))
        << toastText().toStdString();
    ASSERT_TRUE(m_filled.accounts->social().areFriends(me, newcomer));
    qmxtest::tap(qmxtest::findByObjectName(requests, QStringLiteral("backButton")));
    list = waitForTop<FriendListController>(QStringLiteral("FriendListController"));
    ASSERT_NE(list, nullptr) << "on " << topName().toStdString();
    qmxtest::tap(qmxtest::findByObjectName(list, QStringLiteral("backButton")));
    ASSERT_NE(waitForTop<HomeViewController>(QStringLiteral("HomeViewController")), nullptr) << "on " << topName().toStdString();
    nav()->finishTransition();

    // The message centre: the request reads as answered and offers neither "同  意" nor "忽  略".
    MessageController *centre = openCentre(home);
    ASSERT_NE(centre, nullptr);
    int answered = -1;
    for (int i = 0; i < centre->tableData().size(); ++i) {
        const Msg &m = centre->tableData().at(i);
        if (m.msgType != QLatin1String("fr") || m.fromUid != newcomer)
            continue;
        SCOPED_TRACE(m.content.toStdString());
        EXPECT_NE(m.msgLevel, 1) << "the request still asks";
        MSGTableViewCell *cell = showRow(centre, i);
        ASSERT_NE(cell, nullptr);
        // A row of the text-only layout has no keys at all.
        for (QPushButton *key : {cell->firstButton(), cell->secondButton()})
            EXPECT_FALSE(key && key->isVisible()) << key->text().toStdString();
        if (m.msgLevel == 3)
            answered = i;
    }
    EXPECT_GE(answered, 0) << "the answered request is not listed";
    if (answered >= 0)
        EXPECT_EQ(centre->tableData().at(answered).content, QStringLiteral("你已同意对方请求，并将其加为好友"));
    const auto suggested = [&] {
        for (const Msg &m : centre->tableData())
            if (m.msgType == QLatin1String("ff") && m.params == newcomer && m.flag != 2)
                return true;
        return false;
    };
    EXPECT_FALSE(suggested()) << "the new friend is suggested as someone the user may know";

    // A pull-down, by a finger on the list: still no suggestion of the new friend.
    pullDown(centre);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(suggested()) << "the pull-down suggests the new friend";
    for (int i = 0; i < centre->tableData().size(); ++i) {
        const Msg &m = centre->tableData().at(i);
        if (m.msgType == QLatin1String("fr") && m.fromUid == newcomer)
            EXPECT_NE(m.msgLevel, 1) << "the request asks again";
    }
}

// The newcomer's request was listed in the centre, asking, before it was answered: by this
// program in 好友 → 新的朋友, or by the same account signed in in another program. Back in the
// centre, after a pull-down by a finger at the latest, the row reads as answered and draws neither
// "同  意" nor "忽  略".
class RequestAnsweredRoadsTest : public NoticeRoadsTest {
protected:
    void walk(bool here)
    {
        HomeViewController *home = signInAndReadAnnouncement();
        ASSERT_NE(home, nullptr);
        const QString me = userIdOf(DemoAccount);
        const QString asker = friend_index::WaitingRequester;

        // The centre lists the request, asking.
        MessageController *centre = openCentre(home);
        ASSERT_NE(centre, nullptr);
        ASSERT_EQ(drawnKeysOfRequest(centre, asker), (QStringList{QStringLiteral("同  意"), QStringLiteral("忽  略")}));
        const QString msgId = centre->tableData().at(requestRowOf(centre, asker)).msgId;

        if (here) {
            home = backHome(centre);
            ASSERT_NE(home, nullptr);
            NewReqFriendListController *requests = openNewFriends(home, asker);
            ASSERT_NE(requests, nullptr);
            QWidget *accept = qmxtest::findByText(requests, QStringLiteral("接受"));
            ASSERT_NE(accept, nullptr);
            qmxtest::tap(accept);
            ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NewReqFriendListController::AcceptedText; }, kScreenMs))
                << toastText().toStdString();
            backHomeFromNewFriends(requests);
            ASSERT_FALSE(HasFatalFailure());
            centre = openCentre(home);
            ASSERT_NE(centre, nullptr);
        } else {
            // The other program accepts it in its 新的朋友: its own session, its own request.
            QNetworkAccessManager other;
            QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/qmx/user/friend.do").arg(standin().httpPort())));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
            const QByteArray form = "method=acceptFriend&ufId=" + asker.toUtf8() + "&userId=" + me.toUtf8()
                                    + "&sessionid=" + m_filled.accounts->openSession(me).toUtf8();
            std::unique_ptr<QNetworkReply> reply(other.post(request, form));
            ASSERT_TRUE(qmxtest::waitFor([&] { return reply->isFinished(); }, kScreenMs));
            ASSERT_TRUE(QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("success")).toBool());
        }
        ASSERT_TRUE(m_filled.accounts->social().areFriends(me, asker));

        pullDown(centre);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(drawnKeysOfRequest(centre, asker), QStringList()) << "the answered request still asks";
        const int row = requestRowOf(centre, asker);
        ASSERT_GE(row, 0);
        EXPECT_EQ(centre->tableData().at(row).msgId, msgId);
        EXPECT_EQ(centre->tableData().at(row).content, QStringLiteral("你已同意对方请求，并将其加为好友"));
        int rows = 0;
        for (const Msg &m : centre->tableData())
            rows += m.msgType == QLatin1String("fr") && m.fromUid == asker && m.msgLevel != 2;
        EXPECT_EQ(rows, 1) << "the request is listed twice";
        qmxtest::screenshot(window(), here ? QStringLiteral("roads_notice_request_answered_here")
                                           : QStringLiteral("roads_notice_request_answered_elsewhere"));
    }
};

TEST_F(RequestAnsweredRoadsTest, InThisProgramsNewFriends)
{
    walk(true);
}

TEST_F(RequestAnsweredRoadsTest, InTheAccountsOtherProgram)
{
    walk(false);
}

TEST_F(NoticeRoadsTest, TheSecondAccountsFirstSignInWalksItsFirstStepsHome)
{
    const QString newcomer = userIdOf(NewDemoAccount);
    ASSERT_FALSE(newcomer.isEmpty());
    ASSERT_NE(m_filled.accounts->account(newcomer)->isFirstLogin, 1) << "the stand-in has it done already";
    typeLogin(NewDemoAccount);
    ASSERT_FALSE(HasFatalFailure());

    // The first watch list: a stock chosen on the keyboard, confirmed by the server.
    auto *step = waitForTop<RAAddMyStock>(QStringLiteral("RAAddMyStock"));
    ASSERT_NE(step, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([step] { return step->bReqFinished(); }, kScreenMs));
    ui::TableViewCell *footer = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] { return (footer = step->tableView()->cellForRowAtIndexPath({2, 0})) != nullptr; }, kScreenMs));
    qmxtest::tap(footer);
    ASSERT_NE(step->keyboard(), nullptr);
    pickStock(step->keyboard(), QStringLiteral("sh600000"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(qmxtest::waitFor(
        [step] {
            for (const MyStock &s : step->stockList())
                if (s.fullcode == QLatin1String("sh600000") && s.mystockid >= 1)
                    return step->bReqFinished();
            return false;
        },
        kScreenMs))
        << "the stock was not confirmed";

    // Going on ends the first-login steps on the server and opens the home screen.
    qmxtest::tap(step->nextBtn());
    ASSERT_NE(waitForTop<HomeViewController>(QStringLiteral("HomeViewController")), nullptr) << "on " << topName().toStdString();
    EXPECT_EQ(m_filled.accounts->account(newcomer)->isFirstLogin, 1);

    // The next start goes home through the introduction, whose last panel leads to the friend
    // discovery, as nobody has finished the introduction on this computer.
    restartSignedOut();
    auto *intro = waitForTop<QMXIntroductionController>(QStringLiteral("QMXIntroductionController"));
    ASSERT_NE(intro, nullptr) << "on " << topName().toStdString();
    intro->introductionView()->changeToPanelAtIndex(3);
    MYCustomPanel *last = intro->findChild<MYCustomPanel *>();
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([last] { return last->enableButton()->isVisible(); }, kScreenMs));
    qmxtest::tap(last->enableButton());
    EXPECT_NE(waitForTop<ui::ViewController>(QStringLiteral("FriendPhoneController")), nullptr) << "on " << topName().toStdString();
}

TEST_F(NoticeRoadsTest, AUserMentionedInAPostsCommentsOpensTheUsersProfile)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    openMenuItem(home, QStringLiteral("社区"));
    auto *board = waitForTop<ZizidoZiduraViewController>(QStringLiteral("ZizidoZiduraViewController"));
    ASSERT_NE(board, nullptr) << "on " << topName().toStdString();
    QMXTabBarItem *plazaTab = nullptr;
    for (QMXTabBarItem *item : board->tabBarView()->items())
        if (item->title() == QStringLiteral("广场") && item->isVisible())
            plazaTab = item;
    ASSERT_NE(plazaTab, nullptr);
    qmxtest::tap(plazaTab);
    ZizidoZiduraPlazaListView *plaza = board->pageNewTab() ? board->pageNewTab()->shownList() : nullptr;
    ASSERT_NE(plaza, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([plaza] { return !plaza->recordArray().isEmpty(); }, kScreenMs)) << "the plaza is empty";

    // The posts are opened in turn until one shows a follow with comments; the first comment's
    // author is named as a link in front of its text.
    MLEmojiLabel *text = nullptr;
    qsizetype mention = -1;
    QList<ZizidoZiduraPlazaRecord> comments;
    ZizidoZiduraPlazaDetailViewController *thread = nullptr;
    for (int post = 0; post < plaza->recordArray().size() && post < 8 && mention < 0; ++post) {
        if (plaza->recordArray().at(post).followNum <= 0)
            continue;
        ui::TableView *table = plaza->tvPlaza()->tableView();
        const ui::IndexPath path(1, post);
        table->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Top, false);
        ui::TableViewCell *cell = nullptr;
        ASSERT_TRUE(qmxtest::waitFor([&] { return (cell = table->cellForRowAtIndexPath(path)) != nullptr; }));
        qmxtest::tap(cell);
        thread = waitForTop<ZizidoZiduraPlazaDetailViewController>(QStringLiteral("ZizidoZiduraPlazaDetailViewController"));
        ASSERT_NE(thread, nullptr) << "on " << topName().toStdString();
        ASSERT_TRUE(qmxtest::waitFor([thread] { return !thread->plazaArray().isEmpty() && !thread->isProgressLoging(); }, kScreenMs));
        for (int row = 0; row < thread->plazaArray().size() && mention < 0; ++row) {
            if (thread->plazaArray().at(row)->commentArray.isEmpty())
                continue;
            ui::TableView *rows = thread->tvPlaza()->tableView();
            rows->scrollToRowAtIndexPath({0, row}, ui::TableView::ScrollPosition::Top, false);
            ui::TableViewCell *followCell = nullptr;
            ASSERT_TRUE(qmxtest::waitFor([&] { return (followCell = rows->cellForRowAtIndexPath({0, row})) != nullptr; }));
            QCoreApplication::processEvents();
            for (MLEmojiLabel *label : followCell->findChildren<MLEmojiLabel *>()) {
                if (!label->isVisible())
                    continue;
                for (qsizetype i = 0; i < label->links().size(); ++i)
                    if (label->links().at(i).components.value(QStringLiteral("ClickLinkType")).toInt() == 6) {
                        text = label;
                        mention = i;
                        comments = thread->plazaArray().at(row)->commentArray;
                        break;
                    }
                if (mention >= 0)
                    break;
            }
        }
        if (mention < 0) {
            nav()->popToViewController(board, false);
            nav()->finishTransition();
        }
    }
    ASSERT_GE(mention, 0) << "no post of the plaza shows a comment with its author's mention";

    // A finger on the mentioned name.
    const QString mentioned = text->links().at(mention).components.value(QStringLiteral("ClickDetail")).toString();
    ASSERT_FALSE(mentioned.isEmpty());
    // The name the comment gives that user.
    QString name;
    for (const ZizidoZiduraPlazaRecord &c : comments) {
        if (QString::number(c.userId) == mentioned)
            name = c.userName;
        else if (c.replyId == mentioned && name.isEmpty())
            name = c.replyName;
    }
    ASSERT_FALSE(name.isEmpty()) << "the mention names nobody of the comments";
    QPoint spot(-1, -1);
    for (int y = 0; y < text->height() && spot.x() < 0; y += 2)
        for (int x = 0; x < text->width() && spot.x() < 0; x += 2)
            if (text->linkIndexAt(QPointF(x, y)) == mention)
                spot = QPoint(x, y);
    ASSERT_GE(spot.x(), 0) << "the mention is not drawn";
    qmxtest::tap(text, spot);
    auto *profile = waitForTop<ZizidoZiduraUserProfileViewController>(QStringLiteral("ZizidoZiduraUserProfileViewController"));
    ASSERT_NE(profile, nullptr) << "on " << topName().toStdString();
    EXPECT_EQ(profile->showUserId(), mentioned);
    EXPECT_TRUE(qmxtest::waitFor([&] { return profile->lbName()->text() == name; }, kScreenMs))
        << "the profile shows " << profile->lbName()->text().toStdString();
}

} // namespace
