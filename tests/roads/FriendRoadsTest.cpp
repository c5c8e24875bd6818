// The friend roads of the demo: signing in shows the demo account's five friends in the
// introduction; the friend list holds the secretary and the five in their letter sections; a
// friend's page lists the friend's own friends; a chat with a friend gets its automatic reply in the
// open conversation; the waiting friend request is accepted and the list grows; the badge of
// "新的朋友" counts the requests that list then shows, also when one comes in while the friend list
// is open.
#include "RoadFixture.h"

#include "chat/ChatBaseCell.h"
#include "chat/ChatDetailItem.h"
#include "chat/ChatTableView.h"
#include "chat/ChatViewController.h"
#include "friends/FriendHomeViewController.h"
#include "friends/FriendListController.h"
#include "friends/FriendRecord.h"
#include "friends/FriendsTableView.h"
#include "friends/MyFriendCells.h"
#include "friends/MyFriendTableView.h"
#include "friends/NewReqFriendListController.h"
#include "platform/ProgressHud.h"
#include "server/ChatAutoReplies.h"
#include "server/SocialStore.h"
#include "support/DrawnText.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "toolkit/QMXSegmentedControl.h"

#include <algorithm>
#include <memory>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace {

using namespace roads;

class FriendRoadsTest : public RoadFixture {
protected:
    // The friend list opened from the home screen's menu, its first sync done.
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
    static QStringList namesOf(const QList<FriendBaseItem> &list)
    {
        QStringList names;
        for (const FriendBaseItem &f : list)
            names << f.name;
        return names;
    }
    // The demo account's friends as the stand-in keeps them (the secretary not among them).
    QStringList demoFriendIds() const
    {
        QStringList ids;
        for (const QString &id : m_filled.accounts->social().friendsOf(userIdOf(DemoAccount)))
            if (id != SocialStore::Secretary)
                ids << id;
        return ids;
    }
    // The row of a friend scrolled into view: its cell, or nullptr when the friend is not listed.
    // Letter section n of the list is the table's section n + 1 (section 0 holds the header).
    ui::TableViewCell *showFriendRow(MyFriendTableView *table, const QString &userId)
    {
        const auto &sections = table->sections();
        for (int s = 0; s < sections.size(); ++s)
            for (int r = 0; r < sections.at(s).size(); ++r)
                if (sections.at(s).at(r).userId == userId) {
                    const ui::IndexPath path{s + 1, r};
                    auto *view = static_cast<ui::TableView *>(table);
                    view->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
                    ui::TableViewCell *cell = nullptr;
                    qmxtest::waitFor([&] { return (cell = view->cellForRowAtIndexPath(path)) != nullptr && cell->isVisible(); });
                    return cell;
                }
        return nullptr;
    }
    // A friend's page loads the profile's details under the progress display, which takes the taps
    // until it goes: the user waits for it.
    static bool waitForProgressGone(FriendHomeViewController *page)
    {
        return qmxtest::waitFor([page] { return !page->getProgressHUD() || !page->getProgressHUD()->isVisible(); }, kScreenMs);
    }
    // The number the badge of "新的朋友" shows on screen: its text where it is drawn, else "".
    static QString drawnBadge(FriendListController *list)
    {
        QLabel *badge = list->friendTableView()->headerCell()->badge();
        return qmxtest::textDrawn(badge) ? badge->text() : QString();
    }
    // Taps the row of a friend in a table, scrolled into view first.
    void tapFriendRow(MyFriendTableView *table, const QString &userId)
    {
        ui::TableViewCell *cell = showFriendRow(table, userId);
        ASSERT_NE(cell, nullptr) << "no row of " << userId.toStdString();
        qmxtest::tap(cell);
    }
};

TEST_F(FriendRoadsTest, SignInShowsTheFiveFriendsInTheIntroductionThenTheHomeScreen)
{
    ASSERT_EQ(demoFriendIds().size(), 5);
    typeLogin(DemoAccount);
    auto *intro = waitForTop<QMXIntroductionController>(QStringLiteral("QMXIntroductionController"));
    ASSERT_NE(intro, nullptr) << "on " << topName().toStdString();
    intro->introductionView()->changeToPanelAtIndex(1);
    QLabel *count = intro->friendCountLabel();
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(qmxtest::waitFor([count] { return count->text() == QStringLiteral("5"); }, kScreenMs))
        << "the introduction counts " << count->text().toStdString();
    EXPECT_NE(qmxtest::findByText(intro, QStringLiteral("你已有")), nullptr);
    EXPECT_NE(qmxtest::findByText(intro, QStringLiteral("位股友在溪石港")), nullptr);

    intro->introductionView()->changeToPanelAtIndex(3);
    qmxtest::tap(intro->introductionView()->rightSkipButton());
    auto *home = waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString();
    EXPECT_EQ(Session::current().user()->userId, userIdOf(DemoAccount));
}

TEST_F(FriendRoadsTest, TheFriendListHoldsTheSecretaryAndTheFiveFriendsInTheirLetterSections)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    FriendListController *list = openFriendList(home);
    ASSERT_NE(list, nullptr);
    MyFriendTableView *table = list->friendTableView();
    ASSERT_EQ(table->friendList().size(), 6) << namesOf(table->friendList()).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(table->friendList().first().userId, SocialStore::Secretary);
    EXPECT_EQ(table->friendList().first().name, QStringLiteral("小秘书"));
    EXPECT_EQ(table->sections().at(26).first().userId, SocialStore::Secretary);
    QStringList listed;
    for (const FriendBaseItem &f : table->friendList())
        if (f.userId != SocialStore::Secretary)
            listed << f.userId;
    QStringList expected = demoFriendIds();
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
    // Each friend under the letter of the first sound of the name.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ#");
    for (int s = 0; s < 26; ++s)
        for (const FriendBaseItem &f : table->sections().at(s))
            EXPECT_TRUE(f.pinYin.startsWith(letters.at(s))) << f.name.toStdString() << " under " << letters.at(s).toLatin1();
    // The rows are shown: the first friend's name is on screen as the list opens, the
    // secretary's at the foot of the list once it is scrolled there.
    const FriendBaseItem &first = *std::find_if(table->friendList().begin(), table->friendList().end(),
                                                [](const FriendBaseItem &f) { return f.userId != SocialStore::Secretary; });
    EXPECT_NE(qmxtest::findByText(list, first.name), nullptr) << first.name.toStdString();
    ui::TableViewCell *secretary = showFriendRow(table, SocialStore::Secretary);
    ASSERT_NE(secretary, nullptr);
    EXPECT_NE(qmxtest::findByText(secretary, QStringLiteral("小秘书")), nullptr);
    EXPECT_TRUE(table->viewport()->rect().contains(secretary->geometry()));

    // A refresh keeps them.
    qmxtest::tap(list->rightBtn());
    ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isRequestOutstanding(); }, kScreenMs));
    EXPECT_EQ(table->friendList().size(), 6);
}

TEST_F(FriendRoadsTest, AFriendsPageListsTheFriendsOfTheFriend)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    FriendListController *list = openFriendList(home);
    ASSERT_NE(list, nullptr);
    const QString friendId = demoFriendIds().first();
    tapFriendRow(list->friendTableView(), friendId);
    ASSERT_FALSE(HasFatalFailure());
    auto *page = waitForTop<FriendHomeViewController>(QStringLiteral("FriendHomeViewController"));
    ASSERT_NE(page, nullptr) << "on " << topName().toStdString();
    EXPECT_EQ(page->shownUserId(), friendId);
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->segmentsShown(); }, kScreenMs));
    ASSERT_TRUE(waitForProgressGone(page));
    QWidget *tab = qmxtest::findByText(page->segmentedControl(), QStringLiteral("好友"));
    ASSERT_NE(tab, nullptr);
    qmxtest::tap(tab);
    EXPECT_EQ(page->segmentedControl()->selectedSegmentIndex(), 3);
    FriendsTableView *friends = page->friendsTableView();
    ASSERT_NE(friends, nullptr);
    const QStringList theirFriends = m_filled.accounts->social().friendsOf(friendId);
    ASSERT_FALSE(theirFriends.isEmpty());
    ASSERT_TRUE(qmxtest::waitFor([&] { return friends->isVisible() && !friends->friendList().isEmpty(); }, kScreenMs))
        << "the tab lists nobody";
    for (const FriendDetailItem &f : friends->friendList())
        EXPECT_TRUE(theirFriends.contains(f.userId)) << f.userId.toStdString();
    EXPECT_GE(friends->friendList().size(), theirFriends.size() - 1);
}

TEST_F(FriendRoadsTest, NewFriendsAcceptsTheWaitingRequestAndTheListGrows)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    FriendListController *list = openFriendList(home);
    ASSERT_NE(list, nullptr);
    const qsizetype before = list->friendTableView()->friendList().size();
    NewReqFriendListController *requests = newFriendsOf(list);
    ASSERT_NE(requests, nullptr);
    EXPECT_EQ(qmxtest::findByText(requests, NewReqFriendListController::TipsText), nullptr);
    // Past requests are listed too; the one waiting for the answer is the badge's.
    const QStringList waiting = waitingRequests(requests);
    ASSERT_EQ(waiting.size(), 1);
    const QString newFriend = waiting.first();
    QWidget *accept = qmxtest::findByText(requests, QStringLiteral("接受"));
    ASSERT_NE(accept, nullptr);
    qmxtest::tap(accept);
    EXPECT_TRUE(qmxtest::waitFor([this] { return toastText() == NewReqFriendListController::AcceptedText; }, kScreenMs))
        << toastText().toStdString();

    qmxtest::tap(qmxtest::findByObjectName(requests, QStringLiteral("backButton")));
    list = waitForTop<FriendListController>(QStringLiteral("FriendListController"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(qmxtest::waitFor(
        [&] {
            const auto &now = list->friendTableView()->friendList();
            return now.size() == before + 1
                && std::any_of(now.begin(), now.end(), [&](const FriendBaseItem &f) { return f.userId == newFriend; });
        },
        kScreenMs));
}

// The friend list is open with one request waiting when the second demo account asks from its own
// program: the badge of "新的朋友" comes to read 2, and the list it opens shows the two waiting.
TEST_F(FriendRoadsTest, TheNewFriendsBadgeCountsTheRequestsItsListThenShows)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    FriendListController *list = openFriendList(home);
    ASSERT_NE(list, nullptr);
    const QString me = userIdOf(DemoAccount);
    const int waitingAtFirst = m_filled.accounts->social().pendingRequestCount(me);
    ASSERT_GT(waitingAtFirst, 0);
    EXPECT_TRUE(qmxtest::waitFor([&] { return drawnBadge(list) == QString::number(waitingAtFirst); }, kScreenMs))
        << "the badge reads \"" << drawnBadge(list).toStdString() << '"';

    const QString second = userIdOf(NewDemoAccount);
    ASSERT_TRUE(sendAs(second, "/qmx/user/addfriend.do", {{"ufId", me}, {"content", "你好，加个好友吧！"}})
                    .value(QStringLiteral("success"))
                    .toBool());
    const QString expected = QString::number(waitingAtFirst + 1);
    EXPECT_TRUE(qmxtest::waitFor([&] { return drawnBadge(list) == expected; }, kScreenMs))
        << "with " << expected.toStdString() << " requests waiting the badge reads \"" << drawnBadge(list).toStdString() << '"';
    const QString shown = drawnBadge(list);

    NewReqFriendListController *requests = newFriendsOf(list);
    ASSERT_NE(requests, nullptr);
    const QStringList waiting = waitingRequests(requests);
    EXPECT_EQ(QString::number(waiting.size()), shown) << waiting.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(waiting.contains(second));
}

TEST_F(FriendRoadsTest, AChatWithAFriendGetsTheAutomaticReplyInTheOpenConversation)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    // Signing in bound this computer's push token to the account.
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount(QStringLiteral("loginAndReg")) > 0; }, kScreenMs));
    EXPECT_TRUE(qmxtest::waitFor(
        [this] {
            return m_push->userOfToken(pushToken())
                == userIdOf(DemoAccount);
        },
        kScreenMs));

    FriendListController *list = openFriendList(home);
    ASSERT_NE(list, nullptr);
    const QString friendId = demoFriendIds().first();
    tapFriendRow(list->friendTableView(), friendId);
    ASSERT_FALSE(HasFatalFailure());
    auto *page = waitForTop<FriendHomeViewController>(QStringLiteral("FriendHomeViewController"));
    ASSERT_NE(page, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->chatButton() && page->chatButton()->isVisible(); }, kScreenMs));
    ASSERT_TRUE(waitForProgressGone(page));
    qmxtest::tap(page->chatButton());
    auto *chat = waitForTop<ChatViewController>(QStringLiteral("ChatViewController"));
    ASSERT_NE(chat, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([chat] { return !chat->chatTopicId().isEmpty(); }, kScreenMs));
    // The conversation is titled with the friend's name.
    EXPECT_TRUE(qmxtest::waitFor([chat] { return chat->titleLabel()->isVisible() && !chat->titleLabel()->text().isEmpty(); }, kScreenMs));
    EXPECT_EQ(chat->titleLabel()->text(), page->nameLabel()->text());

    const QString text = QStringLiteral("今天大盘怎么看？");
    qmxtest::typeText(chat->textView()->internalTextView(), text);
    qmxtest::tap(chat->sendBtn());
    const auto has = [chat](const std::function<bool(const ChatDetailItem &)> &match) {
        const auto &shown = chat->chatTableView()->chatDetailList();
        return std::any_of(shown.begin(), shown.end(), match);
    };
    const QString me = userIdOf(DemoAccount);
    ASSERT_TRUE(qmxtest::waitFor(
        [&] { return has([&](const ChatDetailItem &m) { return m.userId == me && m.content == text && !m.recordId.isEmpty(); }); },
        kScreenMs))
        << "the text was not sent";
    // The friend answers a few seconds later, into the conversation still open.
    EXPECT_TRUE(qmxtest::waitFor(
        [&] {
            return has([&](const ChatDetailItem &m) {
                return m.userId == friendId && ChatAutoReplies::phrases().contains(m.content);
            });
        },
        kReplyMs))
        << "no answer of the friend in the open conversation";
    EXPECT_EQ(nav()->topViewController(), chat);
}

} // namespace
