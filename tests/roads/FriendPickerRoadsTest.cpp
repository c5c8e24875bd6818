// Every friend picker of the program, reached the way a user reaches it: its screen opened, the
// key that shows the picker tapped. Each lists the demo account's friends (the secretary where the
// picker offers it), closes with its own cancel key, and leaves its screen answering taps again.
#include "GameRoads.h"

#include "arena/KLineSelectFriend.h"
#include "arena/KLinearenaPublicMainVC.h"
#include "arena/KlinearenaMain.h"
#include "chat/ChatIndexViewController.h"
#include "chat/ChatParticipantViewController.h"
#include "chat/ChatViewController.h"
#include "chat/FriendDetailItem.h"
#include "chat/GroupChatTableView.h"
#include "chat/NPChatSelector.h"
#include "news/GrapevineComposer.h"
#include "news/GrapevineDetail.h"
#include "news/GrapevineIndex.h"
#include "news/GrapevineListTableView.h"
#include "paper/ArticleController.h"
#include "paper/ArticleListInNewspaper.h"
#include "paper/NPFriendSelector.h"
#include "paper/SubscribedNewPaperList.h"
#include "platform/ProgressHud.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/WBShareButton.h"
#include "pk/StockPKCreatePK.h"
#include "quiz/RuzevodovirFriendSelector.h"
#include "quiz/RuzevodovirQAndAIndex.h"
#include "server/SocialStore.h"
#include "talk/STCreateIssueViewController.h"
#include "vote/DivarazuSidePages.h"
#include "vote/RaiseVoteViewController.h"

#include <QAbstractButton>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

using namespace roads;

// A picker as its road left it: what it lists and how the finger goes on from there.
struct ShownPicker {
    // The user ids of the people the picker lists.
    QStringList listed;
    // Friends the picker leaves out on purpose (the chat's members when adding to a chat).
    QStringList members;
    // The picker itself, where its rows are shown.
    QPointer<QWidget> view;
    // The picker's cancel or back key, and whether the picker has gone once it was tapped.
    QPointer<QAbstractButton> cancel;
    // Polled until it answers true, so it may only look, not tap. It can run after the picker has
    // been destroyed and therefore asks the screens or a guarded pointer.
    std::function<bool()> gone;
    // Taps a key of the screen below and answers whether the screen answered it.
    std::function<bool()> tapBelow;
};

// Declared ahead because PickerRoad holds a pointer to one of its methods, while the class itself
// needs PickerRoad as its parameter type.
class FriendPickerRoadsTest;

// One row of the table of pickers: the test body is the same for each and takes from here only
// what differs.
struct PickerRoad {
    // Becomes part of the test's name, so it must be unique in the table and consist of letters,
    // digits or underscores.
    const char *name;
    // Whether the picker offers the secretary along with the friends.
    bool secretary;
    // A road returns a default ShownPicker, whose view is null, when it cannot get to its picker.
    // The test body turns that into a fatal failure.
    ShownPicker (FriendPickerRoadsTest::*open)(HomeViewController *home);
};

// GoogleTest finds this by the argument's namespace and prints the road's name in its messages in
// place of the raw bytes of the struct.
void PrintTo(const PickerRoad &road, std::ostream *out)
{
    *out << road.name;
}

// A road brings the program to its picker, reads the listed ids and hands back a ShownPicker with
// two functions for later: gone, polled after the cancel key, and tapBelow, run last. Most of the
// tapBelow functions simply open the picker a second time by the same keys, which works only if
// the screen below takes taps again. The roads are public because the table after the class takes
// their addresses.
class FriendPickerRoadsTest : public GameRoadFixture, public ::testing::WithParamInterface<PickerRoad> {
public:
    // ---- the roads, one per picker ----

    // The newspapers' reader picker has no host screen: it is opened by its class name, over the
    // home screen, and goes back to it.
    ShownPicker newspaperReaders(HomeViewController *home)
    {
        home->pageToViewControllerForName(QStringLiteral("NPFriendSelector"));
        auto *picker = waitForTop<NPFriendSelector>(QStringLiteral("NPFriendSelector"));
        EXPECT_NE(picker, nullptr) << "on " << topName().toStdString();
        if (!picker)
            return {};
        ShownPicker shown;
        // The result of the wait is not checked here: if the friends do not come, the ids
        // collected below stay incomplete and the comparison in the test reports them.
        qmxtest::waitFor([picker] { return picker->bReqFinished() && !(picker->inTableData().isEmpty() && picker->outTableData().isEmpty()); },
                         kScreenMs);
        // This picker splits its people over two lists. Both are joined, so a person standing in
        // both would appear twice and fail the comparison.
        for (const auto *list : {&picker->inTableData(), &picker->outTableData()})
            for (const FriendBaseItem &f : *list)
                shown.listed << f.userId;
        shown.view = picker;
        shown.cancel = picker->leftBtn();
        shown.gone = [this] { return topName() == QLatin1String("HomeViewController"); };
        shown.tapBelow = [this, home] {
            // The way back may still be sliding. The transition is brought to its end first, so
            // the tap meets the home screen in its final place.
            nav()->finishTransition();
            qmxtest::tap(home->btnMainList());
            // The home screen has answered when its main view has moved aside to the open menu's
            // position.
            return qmxtest::waitFor([home] { return home->mainView()->x() == HomeViewController::MenuOpenX; }, kScreenMs);
        };
        return shown;
    }

    // An article of a subscribed newspaper sent to a chat: the newspapers opened from the menu,
    // the shelf's first paper, its first
    // article, the share key's "分享到私聊", then the chat picker's first row, a new chat with friends.
    ShownPicker articleSend(HomeViewController *home)
    {
        openGame(home, QStringLiteral("股票报纸"));
        // openGame reports its trouble through fatal assertions, which end only that function, so
        // the road has to ask before it goes on.
        if (::testing::Test::HasFatalFailure())
            return {};
        auto *shelf = waitForTop<SubscribedNewPaperList>(QStringLiteral("SubscribedNewPaperList"));
        EXPECT_NE(shelf, nullptr) << "on " << topName().toStdString();
        // Short-circuits: the wait past the welcome runs only with a shelf to wait on.
        if (!shelf || !waitPastWelcome(shelf))
            return {};
        QWidget *paper = nullptr;
        // Loaded data alone is not enough, since the tap needs the paper's view. The condition
        // therefore asks for both and keeps the view it found.
        EXPECT_TRUE(qmxtest::waitFor(
            [&] { return !shelf->tableData().isEmpty() && (paper = ui::viewWithTag(shelf, SubscribedNewPaperList::CellTagBase)) != nullptr; },
            kScreenMs))
            << "no paper on the shelf";
        if (!paper)
            return {};
        qmxtest::tap(paper);
        auto *articles = waitForTop<ArticleListInNewspaper>(QStringLiteral("ArticleListInNewspaper"));
        EXPECT_NE(articles, nullptr) << "on " << topName().toStdString();
        if (!articles)
            return {};
        ui::TableViewCell *row = nullptr;
        EXPECT_TRUE(qmxtest::waitFor(
            [&] {
                // Row 0 of section 0 is asked for only after the request has finished and brought
                // articles.
                return articles->bReqFinished() && !articles->tableData().isEmpty()
                    && (row = articles->refreshTableView()->tableView()->cellForRowAtIndexPath({0, 0})) != nullptr;
            },
            kScreenMs))
            << "no article in the paper";
        if (!row)
            return {};
        qmxtest::tap(row);
        auto *article = waitForTop<ArticleController>(QStringLiteral("ArticleController"));
        EXPECT_NE(article, nullptr) << "on " << topName().toStdString();
        // The share key is not tapped until the article and its info are there.
        if (!article || !qmxtest::waitFor([article] { return article->articleInfo() && article->bReqFinished(); }, kScreenMs))
            return {};
        qmxtest::tap(article->shareButton());
        QWidget *toChat = nullptr;
        // Searched from the window and not from the article, so the row is found wherever in the
        // window the share menu is placed.
        EXPECT_TRUE(qmxtest::waitFor([&] { return (toChat = qmxtest::findByText(window(), QStringLiteral("分享到私聊"))) != nullptr; }, kScreenMs))
            << "no chat row in the share menu";
        if (!toChat)
            return {};
        // The menu may still be moving. A tap aimed at a passing position could miss the row.
        qmxtest::waitForAnimations(window(), kScreenMs);
        qmxtest::tap(toChat);
        auto *chats = waitForTop<NPChatSelector>(QStringLiteral("NPChatSelector"));
        EXPECT_NE(chats, nullptr) << "on " << topName().toStdString();
        if (!chats)
            return {};
        // Captures by value, because the copy kept in tapBelow runs after this road has returned.
        // The first row is looked up at each call, as the table may have made new cells in
        // between.
        const auto openPicker = [this, chats]() -> FriendObjsSelector * {
            const ui::IndexPath first(0, 0);
            ui::TableViewCell *row = nullptr;
            if (!qmxtest::waitFor([&] { return (row = chats->tableView()->cellForRowAtIndexPath(first)) != nullptr; }, kScreenMs))
                return nullptr;
            qmxtest::tap(row);
            return waitForTop<FriendObjsSelector>(QStringLiteral("FriendObjsSelector"));
        };
        FriendObjsSelector *picker = openPicker();
        EXPECT_NE(picker, nullptr) << "on " << topName().toStdString();
        if (!picker)
            return {};
        ShownPicker shown = listedBy(picker);
        // Here the picker is a screen on the navigation stack and not one presented over its
        // caller, so its end shows in the name of the top screen.
        shown.gone = [this] { return topName() == QLatin1String("NPChatSelector"); };
        shown.tapBelow = [this, openPicker] {
            nav()->finishTransition();
            return openPicker() != nullptr;
        };
        return shown;
    }

    // The arena's picker from the friends' lobby's "创建比赛", in landscape.
    ShownPicker arenaFriendsGame(HomeViewController *home)
    {
        // From here on the screens are landscape ones with a navigation of their own, which is why
        // this road uses the landscape variants of the wait, the top name and the transition.
        openGame(home, QStringLiteral("K线擂台"));
        if (::testing::Test::HasFatalFailure())
            return {};
        auto *arena = waitForLandscape<KLinearenaPublicMainVC>(QStringLiteral("KLinearenaPublicMainVC"));
        EXPECT_NE(arena, nullptr) << "on " << landscapeTopName().toStdString();
        // The arena counts the answers it has received. One answer means its first load is over,
        // and only then is the friends' key tapped.
        if (!arena || !qmxtest::waitFor([arena] { return arena->answers() >= 1; }, kScreenMs) || !waitPastWelcome(arena))
            return {};
        qmxtest::tap(arena->btnFriendGame());
        auto *lobby = waitForLandscape<KlinearenaMain>(QStringLiteral("KlinearenaMain"));
        EXPECT_NE(lobby, nullptr) << "on " << landscapeTopName().toStdString();
        if (!lobby || !qmxtest::waitFor([lobby] { return lobby->answers() >= 1; }, kScreenMs))
            return {};
        QWidget *create = qmxtest::findByObjectName(lobby, QStringLiteral("btnCreate"));
        EXPECT_NE(create, nullptr);
        if (!create)
            return {};
        // The create key is captured once, so this lambda relies on the lobby under the picker
        // staying alive and keeping that key.
        const auto openPicker = [this, create] {
            qmxtest::tap(create);
            return waitForLandscape<KLineSelectFriend>(QStringLiteral("KLineSelectFriend"));
        };
        KLineSelectFriend *picker = openPicker();
        EXPECT_NE(picker, nullptr) << "on " << landscapeTopName().toStdString();
        if (!picker)
            return {};
        ShownPicker shown;
        qmxtest::waitFor([picker] { return picker->answers() >= 1 && !picker->icons().isEmpty(); }, kScreenMs);
        // The arena's picker shows icons and no rows, so the ids are read from the icons.
        for (const KLineFriendIcon *icon : picker->icons())
            shown.listed << icon->userID();
        shown.view = picker;
        // If the name is not found or is no button, the cast gives null and the test stops at its
        // check of the cancel key.
        shown.cancel = qobject_cast<QAbstractButton *>(qmxtest::findByObjectName(picker, QStringLiteral("btnBack")));
        shown.gone = [this] { return landscapeTopName() == QLatin1String("KlinearenaMain"); };
        shown.tapBelow = [this, openPicker, lobby] {
            landscape()->finishTransition();
            // Back on the lobby its list is loaded again under the progress display, which takes
            // the taps until the list has come: the user waits for it.
            if (!qmxtest::waitFor([lobby] { return !lobby->getProgressHUD() || !lobby->getProgressHUD()->isVisible(); }, kScreenMs))
                return false;
            // Evaluated only when the progress display is missing or hidden. Had it stayed up, the
            // road would already have answered false.
            return openPicker() != nullptr;
        };
        return shown;
    }

    // The stock PK's contest form, its "+" beside the friends.
    ShownPicker stockPk(HomeViewController *home)
    {
        home->pageToViewControllerForName(QStringLiteral("StockPKCreatePK"));
        auto *form = waitForTop<StockPKCreatePK>(QStringLiteral("StockPKCreatePK"));
        EXPECT_NE(form, nullptr) << "on " << topName().toStdString();
        if (!form)
            return {};
        // The form may load before it answers taps. A wait that runs out is not recorded here; the
        // picker's failure to appear would be.
        qmxtest::waitFor([form] { return !form->isLoading(); }, kScreenMs);
        return sharedPicker(form, form->selectFriendBtn());
    }

    // The rumour composer's "选择".
    ShownPicker rumour(HomeViewController *home)
    {
        home->pageToViewControllerForName(QStringLiteral("GrapevineIssueMessage"));
        auto *composer = waitForTop<GrapevineIssueMessage>(QStringLiteral("GrapevineIssueMessage"));
        EXPECT_NE(composer, nullptr) << "on " << topName().toStdString();
        if (!composer)
            return {};
        // The result may be null: sharedPicker checks the key and reports its absence, so the
        // roads that look a key up pass it on unchecked.
        return sharedPicker(composer, qmxtest::findByText(composer, QStringLiteral("选择")));
    }

    // The market vote's invitation page, its "选择".
    ShownPicker marketVoteInvitation(HomeViewController *home)
    {
        home->pageToViewControllerForName(QStringLiteral("DivarazuInviteFriendPage"));
        auto *page = waitForTop<DivarazuInviteFriendPage>(QStringLiteral("DivarazuInviteFriendPage"));
        EXPECT_NE(page, nullptr) << "on " << topName().toStdString();
        if (!page)
            return {};
        return sharedPicker(page, qmxtest::findByObjectName(page, QStringLiteral("chooseFrdBtn")));
    }

    // Raising a stock-pick vote, its "邀请好友".
    ShownPicker stockPickVote(HomeViewController *home)
    {
        home->pageToViewControllerForName(QStringLiteral("RaiseVoteViewController"));
        auto *page = waitForTop<RaiseVoteViewController>(QStringLiteral("RaiseVoteViewController"));
        EXPECT_NE(page, nullptr) << "on " << topName().toStdString();
        if (!page)
            return {};
        return sharedPicker(page, qmxtest::findByObjectName(page, QStringLiteral("inviteButton")));
    }

    // The quiz's rooms, the new-game key's "多人模式".
    ShownPicker quiz(HomeViewController *home)
    {
        home->pageToViewControllerForName(QStringLiteral("RuzevodovirQAndAIndex"));
        auto *rooms = waitForTop<RuzevodovirQAndAIndex>(QStringLiteral("RuzevodovirQAndAIndex"));
        EXPECT_NE(rooms, nullptr) << "on " << topName().toStdString();
        if (!rooms)
            return {};
        // Two taps lead to this picker, first the new-game key and then the row for several
        // players. Null stands for a failure at either step, which serves both the first opening
        // and the reopening in tapBelow.
        const auto openPicker = [this, rooms]() -> RuzevodovirFriendSelector * {
            qmxtest::tap(rooms->milliNewGameBtn());
            QWidget *many = nullptr;
            if (!qmxtest::waitFor([&] { return (many = qmxtest::findByText(window(), QStringLiteral("多人模式"))) != nullptr; }, kScreenMs))
                return nullptr;
            qmxtest::waitForAnimations(window(), kScreenMs);
            qmxtest::tap(many);
            RuzevodovirFriendSelector *picker = rooms->friendSelector();
            // The selector object can exist without being on show, so it counts as open only when
            // it is visible and has a parent.
            if (!picker || !qmxtest::waitFor([picker] { return picker->isVisible() && picker->parentWidget(); }, kScreenMs))
                return nullptr;
            qmxtest::waitForAnimations(picker, kScreenMs);
            return picker;
        };
        RuzevodovirFriendSelector *picker = openPicker();
        EXPECT_NE(picker, nullptr) << "no friend picker over the quiz's rooms";
        if (!picker)
            return {};
        ShownPicker shown;
        qmxtest::waitFor([picker] { return picker->friendsLoaded() && !picker->friendsList().isEmpty(); }, kScreenMs);
        for (const auto &f : picker->friendsList())
            shown.listed << f->userId;
        shown.view = picker;
        shown.cancel = picker->backButton();
        // A guarded pointer becomes null when the widget is deleted, so the check below can run
        // after the picker's end.
        const QPointer<RuzevodovirFriendSelector> alive(picker);
        // Deleted, detached from its parent or hidden: one of the three is enough, in that order,
        // so that a deleted picker is not touched.
        shown.gone = [alive] { return !alive || !alive->parentWidget() || !alive->isVisible(); };
        shown.tapBelow = [openPicker] { return openPicker() != nullptr; };
        return shown;
    }

    // A rumour's page, its share key's "转发给好友".
    ShownPicker rumourForward(HomeViewController *home)
    {
        openGame(home, QStringLiteral("股市传闻"));
        if (::testing::Test::HasFatalFailure())
            return {};
        auto *index = waitForTop<GrapevineIndex>(QStringLiteral("GrapevineIndex"));
        EXPECT_NE(index, nullptr) << "on " << topName().toStdString();
        if (!index || !waitPastWelcome(index))
            return {};
        GrapevineListTableView *list = index->currentTableView();
        EXPECT_TRUE(list && qmxtest::waitFor([list] { return !list->isLoading() && !list->dataList().isEmpty(); }, kScreenMs))
            << "no rumour listed";
        if (!list || list->dataList().isEmpty())
            return {};
        // An item's index and its table row need not agree, so the list converts the one into the
        // other.
        const ui::IndexPath first(0, list->rowOfItem(0));
        ui::TableViewCell *row = nullptr;
        if (!qmxtest::waitFor([&] { return (row = list->tableView()->cellForRowAtIndexPath(first)) != nullptr; }, kScreenMs))
            return {};
        qmxtest::tap(row);
        auto *detail = waitForTop<GrapevineDetail>(QStringLiteral("GrapevineDetail"));
        EXPECT_NE(detail, nullptr) << "on " << topName().toStdString();
        if (!detail || !qmxtest::waitFor([detail] { return !detail->isLoading() && !detail->itemList().isEmpty(); }, kScreenMs))
            return {};
        // The form with a function is used because two keys lead here: the share key and then a
        // row of its menu. Answering false when the row is missing lets sharedPicker report that
        // no picker opened.
        return sharedPicker(detail, [this, detail] {
            qmxtest::tap(detail->shareBtn());
            QWidget *forward = nullptr;
            if (!qmxtest::waitFor([&] { return (forward = qmxtest::findByText(window(), QStringLiteral("转发给好友"))) != nullptr; }, kScreenMs))
                return false;
            qmxtest::waitForAnimations(window(), kScreenMs);
            qmxtest::tap(forward);
            return true;
        });
    }

    // A new talk show's guests, the key of the first guest's place.
    ShownPicker talkShowGuests(HomeViewController *home)
    {
        home->pageToViewControllerForName(QStringLiteral("STCreateIssueViewController"));
        auto *form = waitForTop<STCreateIssueViewController>(QStringLiteral("STCreateIssueViewController"));
        EXPECT_NE(form, nullptr) << "on " << topName().toStdString();
        if (!form)
            return {};
        return sharedPicker(form, qmxtest::findByObjectName(form, QStringLiteral("inviteGuestButton0")));
    }

    // The chat list's "发起".
    ShownPicker newChat(HomeViewController *home)
    {
        ChatIndexViewController *chats = openChats(home);
        if (!chats)
            return {};
        return sharedPicker(chats, chats->createButton());
    }

    // A chat's members, their add key: the members already in it are not offered.
    ShownPicker chatMembers(HomeViewController *home)
    {
        ChatIndexViewController *chats = openChats(home);
        if (!chats)
            return {};
        GroupChatTableView *list = chats->chatTableView();
        EXPECT_TRUE(qmxtest::waitFor([list] { return !list->allChatList().isEmpty(); }, kScreenMs)) << "the demo account has no chat";
        if (list->allChatList().isEmpty())
            return {};
        // Selects the chat by calling the table's own handler instead of tapping: this road tests
        // the members' picker, and the chat is only a station on the way.
        list->didSelectRowAtIndexPath(list->tableView(), {0, 0});
        auto *chat = waitForTop<ChatViewController>(QStringLiteral("ChatViewController"));
        EXPECT_NE(chat, nullptr) << "on " << topName().toStdString();
        if (!chat)
            return {};
        // The members' key is tapped once the chat knows its topic id and shows the key.
        EXPECT_TRUE(qmxtest::waitFor([chat] { return !chat->chatTopicId().isEmpty() && chat->participantsButton()->isVisible(); }, kScreenMs));
        qmxtest::tap(chat->participantsButton());
        auto *members = waitForTop<ChatParticipantViewController>(QStringLiteral("ChatParticipantViewController"));
        EXPECT_NE(members, nullptr) << "on " << topName().toStdString();
        if (!members)
            return {};
        EXPECT_TRUE(qmxtest::waitFor([members] { return !members->participantList().isEmpty(); }, kScreenMs));
        ShownPicker shown = sharedPicker(members, members->addParticipantBtn());
        // The people already in the chat are handed over for the test to take out of its
        // expectation. The demo account may be among them without harm, as it is not in its own
        // list of friends.
        for (const FriendDetailItem &m : members->participantList())
            shown.members << m.userId;
        return shown;
    }

    // ---- what the roads share ----

    ChatIndexViewController *openChats(HomeViewController *home)
    {
        home->pageToViewControllerForName(QStringLiteral("ChatIndexViewController"));
        auto *chats = waitForTop<ChatIndexViewController>(QStringLiteral("ChatIndexViewController"));
        EXPECT_NE(chats, nullptr) << "on " << topName().toStdString();
        return chats;
    }

    // The shared picker that a tap on `key` of `caller` presents, once it has its friends.
    ShownPicker sharedPicker(ui::ViewController *caller, QWidget *key)
    {
        // Checked here once for the roads that come with a ready key, so that a missing key and a
        // missing picker give different messages.
        EXPECT_NE(key, nullptr) << "no key for the friend picker";
        if (!key)
            return {};
        // A single key is the simple case of the function form: one tap, and the answer that it
        // was found.
        return sharedPicker(caller, [key] {
            qmxtest::tap(key);
            return true;
        });
    }
    // The same when the finger goes through more than one key (a menu's row): `tapKeys` answers
    // whether it found them all.
    ShownPicker sharedPicker(ui::ViewController *caller, const std::function<bool()> &tapKeys)
    {
        // tapKeys is captured by value, because tapBelow calls this lambda again after
        // sharedPicker has returned and its reference parameter may have ended.
        const auto openPicker = [caller, tapKeys]() -> FriendObjsSelector * {
            if (!tapKeys())
                return nullptr;
            // Read straight after the taps without a wait, so the caller must present its picker
            // while it handles the last tap. The cast gives null for no presented screen and for
            // one of another type.
            auto *picker = qobject_cast<FriendObjsSelector *>(caller->presentedViewController());
            if (!picker)
                return nullptr;
            // Ends the picker's entrance at once, so that later taps find it in its final
            // position.
            caller->finishTransitions();
            return picker;
        };
        FriendObjsSelector *picker = openPicker();
        EXPECT_NE(picker, nullptr) << "no friend picker over " << topName().toStdString();
        if (!picker)
            return {};
        ShownPicker shown = listedBy(picker);
        const QPointer<FriendObjsSelector> alive(picker);
        shown.gone = [caller, alive] {
            // Both sides must hold: the caller presents nothing any more, and the picker is
            // deleted or hidden. A picker merely released by its caller but still visible does not
            // count as closed.
            return caller->presentedViewController() == nullptr && (!alive || !alive->isVisible());
        };
        shown.tapBelow = [openPicker] { return openPicker() != nullptr; };
        return shown;
    }

    // The friends a shared picker lists once its friends have come, and its cancel key.
    static ShownPicker listedBy(FriendObjsSelector *picker)
    {
        ShownPicker shown;
        // An empty list is waited on until the time runs out, because the demo account has friends
        // to show. The outcome is left to the comparison in the test.
        qmxtest::waitFor([picker] { return picker->isRequestFinished() && !picker->tableData().isEmpty(); }, kScreenMs);
        for (const FriendBaseItem &f : picker->tableData())
            shown.listed << f.userId;
        shown.view = picker;
        // Found by its label, since the shared picker's key is the one the user reads as cancel.
        shown.cancel = qmxtest::pickerKey(picker, QStringLiteral("取消"));
        return shown;
    }

    // The demo account's friends as the stand-in keeps them, the secretary not among them.
    QStringList demoFriendIds() const
    {
        QStringList ids;
        // The secretary is filtered out here and added again by the test for the roads whose flag
        // asks for it, so it is counted once at the most.
        for (const QString &id : m_filled.accounts->social().friendsOf(userIdOf(DemoAccount)))
            if (id != SocialStore::Secretary)
                ids << id;
        return ids;
    }
};

// Each row runs as a test of its own with a fresh fixture. A new picker needs a road method and a
// row here; the flag must match whether that picker offers the secretary.
const PickerRoad kPickers[] = {
    {"NewspaperReaders", true, &FriendPickerRoadsTest::newspaperReaders},
    {"ArticleSend", true, &FriendPickerRoadsTest::articleSend},
    {"ArenaFriendsGame", false, &FriendPickerRoadsTest::arenaFriendsGame},
    {"StockPk", true, &FriendPickerRoadsTest::stockPk},
    {"Rumour", true, &FriendPickerRoadsTest::rumour},
    {"RumourForward", true, &FriendPickerRoadsTest::rumourForward},
    // A guest speaks in the show: the secretary, a system account, is not offered.
    {"TalkShowGuests", false, &FriendPickerRoadsTest::talkShowGuests},
    {"MarketVoteInvitation", true, &FriendPickerRoadsTest::marketVoteInvitation},
    {"StockPickVote", true, &FriendPickerRoadsTest::stockPickVote},
    {"Quiz", false, &FriendPickerRoadsTest::quiz},
    {"NewChat", true, &FriendPickerRoadsTest::newChat},
    {"ChatMembers", true, &FriendPickerRoadsTest::chatMembers},
};

TEST_P(FriendPickerRoadsTest, ListsTheFriendsAndClosesLeavingItsScreenAnsweringTaps)
{
    const PickerRoad &road = GetParam();
    const QStringList friends = demoFriendIds();
    // The number the demo data is expected to hold. It guards against an empty or shortened
    // friends' list, with which the comparison below would prove little, and it has to change
    // along with that data.
    ASSERT_EQ(friends.size(), 5);
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);

    ShownPicker shown = (this->*road.open)(home);
    // Fatal failures inside a road end only the helper in which they happen, so they are looked at
    // here before the result is used.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(shown.view, nullptr) << "the road did not reach the picker";
    QStringList expected;
    // For example, 5 friends and the secretary make 6; if 2 of those friends are in the chat
    // already, 4 are expected. For a picker without the secretary or members it is the 5 friends.
    for (const QString &id : friends + (road.secretary ? QStringList{SocialStore::Secretary} : QStringList{}))
        if (!shown.members.contains(id))
            expected << id;
    // Both lists are sorted because the order in a picker is not tested. Duplicates are kept, so a
    // person listed twice still fails.
    QStringList listed = shown.listed;
    listed.sort();
    expected.sort();
    // Compared as joined text, so a failure prints both whole lists. It is not fatal: the closing
    // of the picker is tested even when the list is wrong.
    EXPECT_EQ(listed.join(QLatin1Char(',')).toStdString(), expected.join(QLatin1Char(',')).toStdString());
    // The rows are on the screen, not only in the picker's data: friends' names are shown.
    QStringList names;
    for (const QString &id : friends)
        if (const auto account = m_filled.accounts->account(id); account && !shown.members.contains(id))
            names << account->name;
    // One visible name is enough, as a long list may have rows outside the visible part. The wait
    // allows for rows that are built after the data has come.
    EXPECT_TRUE(qmxtest::waitFor(
        [&] { return std::any_of(names.begin(), names.end(), [&](const QString &n) { return qmxtest::findByText(shown.view, n) != nullptr; }); },
        kScreenMs))
        << "none of " << names.join(QLatin1Char(',')).toStdString() << " is shown";

    // Null also if the picker destroyed the key in the meantime, as the field is a guarded
    // pointer.
    ASSERT_NE(shown.cancel, nullptr) << "the picker has no cancel key";
    qmxtest::tap(shown.cancel);
    // Fatal, because trying the screen below makes sense only once the picker has gone.
    ASSERT_TRUE(qmxtest::waitFor(shown.gone, kScreenMs)) << "the picker stays up; on " << topName().toStdString();
    // Must come last: on most roads this opens the picker again, and nothing closes it afterwards.
    EXPECT_TRUE(shown.tapBelow()) << "a tap on the screen below the picker is not answered";
}

// The lambda puts the road's name in place of the running number, so that a single picker can be
// chosen by a test filter such as one ending in /Quiz.
INSTANTIATE_TEST_SUITE_P(EveryPicker, FriendPickerRoadsTest, ::testing::ValuesIn(kPickers),
                         [](const ::testing::TestParamInfo<PickerRoad> &info) { return std::string(info.param.name); });

} // namespace
