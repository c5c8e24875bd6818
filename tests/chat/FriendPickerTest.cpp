// The friend picker against the stand-in servers: full and incremental syncs into the chat
// store, ticking, the name strip, confirmation, cancel, and how the list is cut into sections.
#include "chat/ChatSQLModel.h"
#include "chat/ChatServices.h"
#include "toolkit/FriendListStore.h"
#include "toolkit/FriendObjsSelector.h"
#include "toolkit/ReceiversDisplayView.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "platform/Analytics.h"
#include "platform/Animation.h"
#include "platform/ScreenRegistry.h"
#include "platform/SectionIndexStrip.h"
#include "platform/Services.h"
#include "platform/TableViewCell.h"
#include "platform/Toast.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "server/StandinServer.h"
#include "support/CatalogStandinFixture.h"
#include "support/Contrast.h"
#include "support/FriendItems.h"
#include "support/PhoneSizes.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>

#include "toolkit/ChatPickerService.h"

#include <gtest/gtest.h>

#include <memory>

using qmxtest::waitFor;

namespace {

// The screens the picker's footer opens, by name.
class FindMainController : public QMXBaseViewController {
    Q_OBJECT
};
// Q_OBJECT matters even though the body is empty: the footer test compares
// metaObject()->className() of the opened screen with the class name, and without the macro a
// class reports the name of its base.
class NewReqFriendListController : public QMXBaseViewController {
    Q_OBJECT
};
class FindKnowViewController : public QMXBaseViewController {
    Q_OBJECT
};

// Records what the picker delivers.
struct Receiver : FriendObjsSelectorDelegate {
    // One confirmation as the delegate received it: the chosen friends and the two joined texts,
    // ids separated by commas ("12,7") and names by semicolons ("A;B").
    struct Delivery {
        QList<FriendBaseItem> friends;
        QString names;
        QString ids;
    };
    // One entry is added per callback, so the size counts the confirmations that got through, and
    // an empty list shows that a refused one never reached the delegate.
    QList<Delivery> deliveries;
    void FriendObjsSelectorRightButtonClicked(QAbstractButton *, const QList<FriendBaseItem> &friendlist,
                                              const QString &nameStr, const QString &userIdsStr) override
    {
        deliveries.append({friendlist, nameStr, userIdsStr});
    }
};

// An entry of the full list's reply. The name goes under "name" here, whereas the change list of
// getFrAction carries it as "userName".
QVariantMap friendJson(const QString &id, const QString &name)
{
    return {{"userId", id}, {"name", name}, {"headurl", ""}, {"isVip", 0}, {"selfDescription", ""}};
}

// Keeps the given order, which the tests rely on: the store is expected to return friends in the
// order of the reply, while the table sorts them by itself.
QVariantMap fullReply(const QList<QPair<QString, QString>> &friends)
{
    QVariantList list;
    for (const auto &f : friends)
        list << friendJson(f.first, f.second);
    return {{"success", true}, {"fList", list}};
}

// Only the id and the name are set. Seeding the store with such items makes the picker ask for
// changes instead of the whole list.
FriendBaseItem stored(const QString &id, const QString &name)
{
    FriendBaseItem item;
    item.userId = id;
    item.name = name;
    return item;
}

using qmxtest::ids;

class FriendPickerTest : public qmxtest::CatalogStandinFixture {
protected:
    void SetUp() override
    {
        ui::setAnimationsEnabled(false);
        platform::Services::setAnalytics(std::make_unique<platform::TestAnalytics>());
        CatalogStandinFixture::SetUp();
        // An ASSERT that fails inside the base SetUp returns only from that function, so the
        // failure has to be looked up here to keep the rest from running on a half-made fixture.
        ASSERT_FALSE(HasFatalFailure());
        // Both shared objects are swapped out before chat::installServices() runs. The previous
        // ones stay in the members until TearDown puts them back, so that tests do not leak into
        // one another.
        m_store = FriendListStore::setShared(nullptr);
        m_picker = ChatPickerService::setShared(nullptr);
        chat::installServices();
        ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
        // The names must equal the class names: the footer test uses one string both to say which
        // screen a button opens and to check the class that appears.
        registry.add<FindMainController>(QStringLiteral("FindMainController"));
        registry.add<NewReqFriendListController>(QStringLiteral("NewReqFriendListController"));
        registry.add<FindKnowViewController>(QStringLiteral("FindKnowViewController"));
        registry.add<FriendObjsSelector>(QStringLiteral("FriendObjsSelector"));
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        // Launching may go on after didFinishLaunching returns, so the tests start only when the
        // root screen is alone on the stack and has its view.
        ASSERT_TRUE(waitFor([this] { return nav()->count() == 1 && root()->isViewLoaded(); }));
        auto me = std::make_shared<QMXUser>();
        // This id ties the fixture together: the tests seed and read the store under "100" and
        // expect it as the userId field of the requests. It has to be set before a picker is first
        // shown.
        me->userId = QStringLiteral("100");
        root()->setUser(me);
    }

    void TearDown() override
    {
        // Undone from the inside out: the picker goes first, while the app and the shared objects
        // it may use still exist, then the app, and only then are the earlier shared objects put
        // back.
        picker.reset();
        m_delegate.reset();
        FriendListStore::setShared(std::move(m_store));
        ChatPickerService::setShared(std::move(m_picker));
        CatalogStandinFixture::TearDown();
        QMXCache::shareQMXCache().setCache({});
        platform::Services::reset();
        ui::setAnimationsEnabled(true);
    }

    // Both pointers belong to the running app and hold only between SetUp and TearDown, because
    // m_delegate is null outside that span.
    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    RootController *root() const { return m_delegate->rootController(); }

    // A picker of the test's own, shown on its own (as a caller that keeps it would show it).
    FriendObjsSelector *makePicker()
    {
        // Replaces an earlier picker, so pointers to its cells, buttons or strip dangle after this
        // call. The new picker is built before the old one is destroyed.
        picker = std::make_unique<FriendObjsSelector>();
        picker->setSelectorDelegate(&receiver);
        picker->resize(320, 568);
        return picker.get();
    }
    // One showing: the picker appears and its sync ends.
    void show()
    {
        // No navigation controller drives this picker, so the view is loaded and the appearance
        // calls are made by hand, in the order a container would make them. The sync starts within
        // these calls.
        picker->show();
        picker->loadViewIfNeeded();
        picker->beginAppearanceTransition(true, false);
        picker->endAppearanceTransition();
        // The request flag is already down when the appearance calls return, so on a second
        // showing this cannot be satisfied by the end of the previous sync. A timeout leaves only
        // this helper; the test itself goes on.
        ASSERT_TRUE(waitFor([this] { return picker->isRequestFinished(); }, 10000));
        qmxtest::wait(20);
    }
    // Call this between two show() calls on the same picker, so that the second counts as a new
    // appearance and starts a new sync.
    void hide()
    {
        picker->beginAppearanceTransition(false, false);
        picker->endAppearanceTransition();
    }
    // The reply is used only if the picker chooses the full sync, that is with no friends stored
    // or the update flag set. An existing picker is kept, which lets a test set its limits or
    // include and exclude lists before the first showing.
    void showWith(const QList<QPair<QString, QString>> &friends)
    {
        standin().setReply(QStringLiteral("viewFriendsWithCache"), fullReply(friends));
        if (!picker)
            makePicker();
        show();
    }

    // Turns a friend's id into its place in the table, or into an invalid path if the friend is
    // not offered.
    ui::IndexPath indexPathOf(const QString &id) const
    {
        // Positions 0 to 25 are the letters A to Z and 26 is "#". Table sections are one higher,
        // since section 0 holds the refresh header: a name under Z is at position 25 and in
        // section 26.
        for (int position = 0; position < 27; ++position) {
            const QList<FriendBaseItem> section = picker->sectionFriends(position);
            for (int row = 0; row < section.size(); ++row) {
                if (section.at(row).userId == id)
                    return ui::IndexPath(position + 1, row);
            }
        }
        return {};
    }
    ui::TableViewCell *cellOf(const QString &id) const
    {
        const ui::IndexPath path = indexPathOf(id);
        if (!path.isValid())
            return nullptr;
        // The row is brought to the middle first so that it is on screen when its cell is asked
        // for. As a side effect tickOf() and tick() move the list too, and a test that cares about
        // the offset must set it afterwards.
        picker->fTableView()->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
        qmxtest::wait(10);
        return picker->fTableView()->cellForRowAtIndexPath(path);
    }
    // Looks the button up again on each call. Tests call it anew after a tick instead of holding
    // on to a button whose cell may have changed.
    QAbstractButton *tickOf(const QString &id) const
    {
        ui::TableViewCell *cell = cellOf(id);
        return cell ? qobject_cast<QAbstractButton *>(ui::viewWithTag(cell->contentView(), FriendObjsSelector::CheckTag))
                    : nullptr;
    }
    // Goes through the real button and toggles: a second call for the same id unticks the friend.
    // A missing button ends only this helper, with the id in the failure text.
    void tick(const QString &id)
    {
        QAbstractButton *button = tickOf(id);
        ASSERT_NE(button, nullptr) << id.toStdString();
        qmxtest::tap(button);
    }
    // The ids come in table order, not in the order of ticking; sendFriends() is the one that
    // keeps the order of ticking.
    QStringList tickedInTable() const
    {
        QStringList out;
        for (const FriendBaseItem &item : picker->tableData()) {
            if (item.bSelected)
                out << item.userId;
        }
        return out;
    }
    QString toastText() const
    {
        ui::Toast *toast = ui::Toast::current(picker.get());
        return toast ? toast->text() : QString();
    }
    QStringList nameButtonTitles() const
    {
        QList<QPushButton *> buttons = picker->nameView()->contentView()->findChildren<QPushButton *>("nameButton");
        // findChildren knows nothing of the layout, so the buttons are sorted by their left edge
        // to get the names as they are read on the strip.
        std::sort(buttons.begin(), buttons.end(),
                  [](QPushButton *a, QPushButton *b) { return ui::frame(a).x() < ui::frame(b).x(); });
        QStringList out;
        for (QPushButton *button : buttons)
            out << button->text();
        return out;
    }

    // Declared before the picker, which is given a pointer to it, so that it is destroyed after
    // the picker.
    Receiver receiver;
    std::unique_ptr<FriendObjsSelector> picker;

private:
    std::unique_ptr<QMXAppDelegate> m_delegate;
    std::unique_ptr<FriendListStore> m_store;
    std::unique_ptr<ChatPickerService> m_picker;
};

// ---- syncs ---------------------------------------------------------------------------------

TEST_F(FriendPickerTest, WithNothingStoredTheWholeListIsFetchedShownAndStored)
{
    StandinReply reply = StandinReply::json(fullReply({{"12", "张三"}, {"7", "李四"}, {"9", "王五"}}));
    // The delay keeps the reply away long enough for the test to see the unfinished request and
    // the progress display.
    reply.delayMs = 300;
    standin().setReply(QStringLiteral("viewFriendsWithCache"), reply);
    makePicker();
    picker->show();
    picker->beginAppearanceTransition(true, false);
    picker->endAppearanceTransition();
    EXPECT_FALSE(picker->isRequestFinished());
    EXPECT_TRUE(picker->isProgressLoging());
    ASSERT_TRUE(waitFor([this] { return picker->isRequestFinished(); }, 10000));
    EXPECT_FALSE(picker->isProgressLoging());

    EXPECT_EQ(standin().requestCount("viewFriendsWithCache"), 1);
    EXPECT_EQ(standin().requestCount("getFrAction"), 0);
    EXPECT_EQ(standin().lastRequest("viewFriendsWithCache").field("userId"), "100");
    // Listed by pinyin: Li, Wang, Zhang.
    EXPECT_EQ(ids(picker->tableData()), (QStringList{"7", "9", "12"}));
    // The store keeps the order of the reply, 12, 7, 9, while the table above shows the same
    // friends sorted; sorting is the picker's work and does not reach the store.
    EXPECT_EQ(ids(ChatSQLModel::selectFriendBaseList("100")), (QStringList{"12", "7", "9"}));
    ui::TableViewCell *cell = cellOf("12");
    ASSERT_NE(cell, nullptr);
    auto *name = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), FriendObjsSelector::NameTag));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "张三");
    EXPECT_EQ(picker->fTableView()->rectForRowAtIndexPath(indexPathOf("12")).height(), 55);
}

TEST_F(FriendPickerTest, WithFriendsStoredOnlyTheChangesAreFetchedAppliedAndConfirmed)
{
    ChatSQLModel::insertFriendBaseList("100", QList<FriendBaseItem>{stored("12", "A"), stored("7", "B")});
    // Traced from the stored 12 and 7: action 1 adds 30, action 1 for 12 finds it stored and
    // leaves its name, action 2 removes 7, and action 3 does not bring 40 in. What remains is 12
    // and 30.
    const QVariantList changes{
        QVariantMap{{"action", 1}, {"userId", "30"}, {"userName", "C"}},
        QVariantMap{{"action", 1}, {"userId", "12"}, {"userName", "改名"}},
        QVariantMap{{"action", 2}, {"userId", "7"}},
        QVariantMap{{"action", 3}, {"userId", "40"}, {"userName", "D"}},
    };
    standin().setReply(QStringLiteral("getFrAction"),
                     QVariantMap{{"success", true}, {"actionList", changes}, {"callBack", "cb-7f"}});
    makePicker();
    show();

    EXPECT_EQ(standin().requestCount("viewFriendsWithCache"), 0);
    EXPECT_EQ(standin().requestCount("getFrAction"), 1);
    EXPECT_EQ(standin().lastRequest("getFrAction").field("userId"), "100");
    // The confirmation is waited for separately because show() waits only for the picker's own
    // sync. It must return the callBack text unchanged.
    ASSERT_TRUE(waitFor([this] { return standin().requestCount("delFrAction") == 1; }, 5000));
    EXPECT_EQ(standin().lastRequest("delFrAction").field("callBack"), "cb-7f");
    EXPECT_EQ(standin().lastRequest("delFrAction").field("userId"), "100");

    const QList<FriendBaseItem> kept = ChatSQLModel::selectFriendBaseList("100");
    EXPECT_EQ(ids(kept), (QStringList{"12", "30"}));
    EXPECT_EQ(kept.at(0).name, "A"); // an add for a stored friend changes nothing
    EXPECT_EQ(ids(picker->tableData()), (QStringList{"12", "30"}));
}

TEST_F(FriendPickerTest, NoConfirmationWithoutACallBackText)
{
    ChatSQLModel::insertFriendBaseList("100", QList<FriendBaseItem>{stored("12", "A")});
    // The two ways to have no text to confirm with: the key is absent, or it is there but empty.
    const QList<QVariantMap> replies{
        {{"success", true}, {"actionList", QVariantList{}}},
        {{"success", true}, {"actionList", QVariantList{}}, {"callBack", ""}},
    };
    for (const QVariantMap &reply : replies) {
        standin().setReply(QStringLiteral("getFrAction"), reply);
        // The log is emptied in each round, so the count of 1 below belongs to this reply alone.
        standin().clearRequestLog();
        makePicker();
        show();
        EXPECT_EQ(standin().requestCount("getFrAction"), 1);
        // Nothing signals that a request was not made, so an unwanted confirmation gets 200 ms to
        // arrive before the count is read.
        qmxtest::wait(200);
        EXPECT_EQ(standin().requestCount("delFrAction"), 0);
        EXPECT_EQ(ids(picker->tableData()), QStringList{"12"});
    }
}

TEST_F(FriendPickerTest, AFriendListPushForcesTheFullSyncAndIsClearedByEveryEnd)
{
    // With a friend stored the picker would normally ask for changes only, so the full request
    // below can come only from the flag.
    ChatSQLModel::insertFriendBaseList("100", QList<FriendBaseItem>{stored("12", "A")});
    standin().setReply(QStringLiteral("viewFriendsWithCache"), fullReply({{"12", "A"}, {"5", "E"}}));
    root()->setIsUpDateFriendList(true);
    makePicker();
    show();
    EXPECT_EQ(standin().requestCount("viewFriendsWithCache"), 1);
    EXPECT_EQ(standin().requestCount("getFrAction"), 0);
    EXPECT_FALSE(root()->isUpDateFriendList());
    EXPECT_EQ(ids(ChatSQLModel::selectFriendBaseList("100")), (QStringList{"12", "5"}));

    // A failed sync clears it too.
    standin().setReply(QStringLiteral("viewFriendsWithCache"), StandinReply::raw("down", "text/plain", 500));
    // The sync before has cleared the flag, so it is raised again to see whether a failure lowers
    // it as well.
    root()->setIsUpDateFriendList(true);
    hide();
    show();
    EXPECT_EQ(standin().requestCount("viewFriendsWithCache"), 2);
    EXPECT_FALSE(root()->isUpDateFriendList());

    // Without the flag the next showing asks for the changes only.
    standin().setReply(QStringLiteral("getFrAction"), QVariantMap{{"success", true}});
    hide();
    show();
    // The count stays at 2 although the last full sync failed: the friends stored earlier are
    // still there, so the picker goes back to asking for changes.
    EXPECT_EQ(standin().requestCount("viewFriendsWithCache"), 2);
    EXPECT_EQ(standin().requestCount("getFrAction"), 1);
}

TEST_F(FriendPickerTest, AFailedFetchShowsTheToastAndKeepsTheList)
{
    showWith({{"12", "A"}, {"7", "B"}});
    ASSERT_EQ(ids(picker->tableData()), (QStringList{"12", "7"}));
    struct Case {
        const char *what;
        std::function<void()> arrange;
    };
    // Listening and closing again yields a port number on which nothing answers, so the connection
    // itself fails in the third case.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    const QList<Case> cases{
        {"server error page", [&] {
             standin().setReply(QStringLiteral("viewFriendsWithCache"), StandinReply::raw("<html>500</html>", "text/html", 500));
         }},
        {"refused reply", [&] {
             standin().setReply(QStringLiteral("viewFriendsWithCache"), QVariantMap{{"success", false}, {"message", "busy"}});
         }},
        {"no server", [&] { pointBaseUrlsAt(closedPort); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Raised before each failure, because the check below that it is down would otherwise
        // prove nothing.
        root()->setIsUpDateFriendList(true);
        picker->refreshButtonClicked();
        ASSERT_TRUE(waitFor([this] { return picker->isRequestFinished(); }, 10000));
        EXPECT_EQ(toastText(), "查询好友列表失败");
        EXPECT_FALSE(root()->isUpDateFriendList());
        EXPECT_FALSE(picker->isProgressLoging());
        EXPECT_EQ(ids(picker->tableData()), (QStringList{"12", "7"}));
        EXPECT_EQ(ids(ChatSQLModel::selectFriendBaseList("100")), (QStringList{"12", "7"}));
        // Needed after the case without a server, which has pointed the addresses at the closed
        // port; for the other cases it changes nothing.
        pointBaseUrlsAt(standin().httpPort());
        // The toast is removed so that the next round cannot pass by reading the text of this one.
        ui::Toast::current(picker.get())->dismiss(false);
    }
}

TEST_F(FriendPickerTest, ASecondLoadWhileOneIsInFlightIsIgnoredButTheRefreshButtonAlwaysLoads)
{
    showWith({{"12", "A"}});
    StandinReply slow = StandinReply::json(fullReply({{"12", "A"}, {"7", "B"}}));
    slow.delayMs = 400;
    standin().setReply(QStringLiteral("viewFriendsWithCache"), slow);
    standin().clearRequestLog();
    // All three calls fall within the 400 ms of the slow reply. Only the first may send anything,
    // and the incremental call is held back just like a second full one.
    picker->requestData();
    picker->requestData();
    picker->requestDataIncrementalUpdate();
    ASSERT_TRUE(waitFor([this] { return picker->isRequestFinished(); }, 10000));
    // Leaves time for a stray second request to show up before the counts are checked.
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount("viewFriendsWithCache"), 1);
    EXPECT_EQ(standin().requestCount("getFrAction"), 0);

    // The header's button (tag 100) loads the whole list again, whatever is in flight.
    QWidget *header = picker->refreshHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->objectName(), "QueriableRefreshCell");
    auto *refresh = qobject_cast<QAbstractButton *>(ui::viewWithTag(header, FriendObjsSelector::RefreshButtonTag));
    ASSERT_NE(refresh, nullptr);
    qmxtest::tap(refresh);
    ASSERT_TRUE(waitFor([this] { return standin().requestCount("viewFriendsWithCache") == 2; }, 10000));
    ASSERT_TRUE(waitFor([this] { return picker->isRequestFinished(); }, 10000));
    // (The progress display covers the screen meanwhile, so only code can ask for it then.)
    picker->requestDataIncrementalUpdate();
    // The incremental request has just been started, yet the button's action still sends a full
    // one. Hence the third full request together with one request for changes.
    picker->refreshButtonClicked();
    ASSERT_TRUE(waitFor([this] { return standin().requestCount("viewFriendsWithCache") == 3; }, 10000));
    EXPECT_EQ(standin().requestCount("getFrAction"), 1);
}

// ---- confirming ----------------------------------------------------------------------------

TEST_F(FriendPickerTest, ConfirmingDeliversIdsAndNamesInListOrderWhateverTheOrderOfTicking)
{
    const QList<QStringList> orders{{"12", "7"}, {"7", "12"}};
    for (const QStringList &order : orders) {
        SCOPED_TRACE(order.join(",").toStdString());
        receiver.deliveries.clear();
        // Each round needs a new picker, since ticks and the confirmed choice live in the picker
        // and would carry over from the first order.
        picker.reset();
        showWith({{"12", "A"}, {"7", "B"}, {"9", "C"}});
        for (const QString &id : order)
            tick(id);
        // Before confirming, the choice is in the order of ticking. Confirming rebuilds it in list
        // order, so ticking 7 and then 12 still delivers "12,7" and "A;B".
        EXPECT_EQ(ids(picker->sendFriends()), order);
        qmxtest::tap(picker->rightButton());
        ASSERT_EQ(receiver.deliveries.size(), 1);
        EXPECT_EQ(receiver.deliveries.at(0).ids, "12,7");
        EXPECT_EQ(receiver.deliveries.at(0).names, "A;B");
        EXPECT_EQ(ids(receiver.deliveries.at(0).friends), (QStringList{"12", "7"}));
        // The confirmed ids stay in the picker after delivery; cancelling and the next showing
        // restore the ticks from the confirmed choice.
        EXPECT_EQ(picker->idStr(), "12,7");
        EXPECT_EQ(ids(picker->outArray()), (QStringList{"12", "7"}));
    }
}

TEST_F(FriendPickerTest, TheLimitAndAnEmptyChoiceStopTheConfirmation)
{
    showWith({{"1", "甲"}, {"2", "乙"}, {"3", "丙"}, {"4", "丁"}});
    picker->setMaxCount(3);
    qmxtest::tap(picker->rightButton());
    EXPECT_EQ(toastText(), "请选择好友");
    for (const char *id : {"1", "2", "3", "4"})
        tick(id);
    // The limit is checked here and not while ticking: with a limit of 3 the fourth tick is
    // accepted, and only the confirmation is refused.
    qmxtest::tap(picker->rightButton());
    EXPECT_EQ(toastText(), "最多只能选择3人");
    EXPECT_TRUE(receiver.deliveries.isEmpty());
    // A refused confirmation must not be recorded, or a later cancel would restore a choice that
    // was never delivered.
    EXPECT_EQ(picker->idStr(), "");

    // Ticking 4 again unticks it and leaves three friends, exactly the limit, which is allowed.
    tick("4");
    qmxtest::tap(picker->rightButton());
    ASSERT_EQ(receiver.deliveries.size(), 1);
    EXPECT_EQ(receiver.deliveries.at(0).friends.size(), 3);
}

TEST_F(FriendPickerTest, APushedPickerStaysOpenAfterConfirmingAndAPresentedOneCloses)
{
    standin().setReply(QStringLiteral("viewFriendsWithCache"), fullReply({{"12", "A"}}));
    // Not the fixture's picker: this one goes to the navigation controller, which shows it and
    // runs its appearance calls, so show() is not used.
    auto *pushed = new FriendObjsSelector;
    pushed->setSelectorDelegate(&receiver);
    nav()->pushViewController(pushed, false);
    nav()->finishTransition();
    ASSERT_TRUE(waitFor([&] { return pushed->isRequestFinished() && !pushed->tableData().isEmpty(); }, 10000));
    // Becomes null if the picker is deleted, so the test can tell that it outlived its
    // confirmation before it touches the pointer again.
    QPointer<FriendObjsSelector> guard(pushed);
    pushed->checkButtonClicked(nullptr); // no cell: nothing
    EXPECT_TRUE(pushed->sendFriends().isEmpty());
    // The row is selected first so that the check further down means something: tapping a row
    // ticks the friend and takes the row's selection away again.
    pushed->fTableView()->selectRowAtIndexPath(ui::IndexPath(1, 0), false, ui::TableView::ScrollPosition::None);
    pushed->didSelectRowAtIndexPath(pushed->fTableView(), ui::IndexPath(1, 0));
    EXPECT_EQ(ids(pushed->sendFriends()), QStringList{"12"});
    EXPECT_FALSE(pushed->fTableView()->indexPathForSelectedRow().isValid());
    pushed->rightButtonClicked();
    nav()->finishTransitions();
    qmxtest::wait(20);
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(nav()->topViewController(), pushed);
    EXPECT_EQ(receiver.deliveries.size(), 1);

    // Shown from a screen that is no picker, the picker closes its presentation.
    nav()->popToRootViewController(false);
    nav()->finishTransition();
    auto *presented = new FriendObjsSelector;
    presented->setSelectorDelegate(&receiver);
    nav()->presentViewController(presented, false);
    nav()->finishTransitions();
    ASSERT_TRUE(waitFor([&] { return presented->isRequestFinished() && !presented->tableData().isEmpty(); }, 10000));
    // "A" is the only friend, so it sits in the first row of section 1, right after the header's
    // section 0.
    presented->didSelectRowAtIndexPath(presented->fTableView(), ui::IndexPath(1, 0));
    presented->rightButtonClicked();
    nav()->finishTransitions();
    qmxtest::wait(20);
    EXPECT_EQ(nav()->presentedViewController(), nullptr);
    EXPECT_EQ(receiver.deliveries.size(), 2);
}

TEST_F(FriendPickerTest, TheFooterOpensTheFriendScreensByName)
{
    // Even with no friends to list, the footer and its three buttons have to be there.
    standin().setReply(QStringLiteral("viewFriendsWithCache"), fullReply({}));
    const QList<QPair<QString, QString>> cases{{"footButton", "FindMainController"},
                                               {"newFriendButton", "NewReqFriendListController"},
                                               {"knowButton", "FindKnowViewController"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second.toStdString());
        auto *screen = new FriendObjsSelector;
        nav()->pushViewController(screen, false);
        nav()->finishTransition();
        ASSERT_TRUE(waitFor([&] { return screen->isRequestFinished(); }, 10000));
        auto *button = screen->fTableView()->tableFooterView()->findChild<QPushButton *>(c.first);
        ASSERT_NE(button, nullptr);
        qmxtest::tap(button);
        nav()->finishTransition();
        EXPECT_STREQ(nav()->topViewController()->metaObject()->className(), qPrintable(c.second));
        // Back to the root, so that the next button is tried from a new picker on the same
        // starting stack.
        nav()->popToRootViewController(false);
        nav()->finishTransition();
        qmxtest::wait(20);
    }
}

// ---- ticks and the name strip --------------------------------------------------------------

TEST_F(FriendPickerTest, TickingFlipsThePictureAndTheNameStripFollows)
{
    showWith({{"12", "A"}, {"7", "BB"}, {"9", "CCC"}});
    QAbstractButton *button = tickOf("12");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("backgroundImage").toString(), FriendObjsSelector::UncheckImage);
    tick("12");
    EXPECT_EQ(tickOf("12")->property("backgroundImage").toString(), FriendObjsSelector::CheckImage);
    tick("7");
    tick("9");
    EXPECT_EQ(nameButtonTitles(), (QStringList{"A", "BB", "CCC"}));
    QPushButton *a = picker->nameButton("12");
    QPushButton *b = picker->nameButton("7");
    QPushButton *c = picker->nameButton("9");
    ASSERT_TRUE(a && b && c);
    // A name button carries the friend's id as its integer tag, which is why these ids are
    // numeric.
    EXPECT_EQ(ui::tag(b), 7);
    EXPECT_EQ(ui::frame(a).topLeft(), QPoint(0, 5));
    EXPECT_EQ(ui::frame(a).height(), 24);
    // Each button starts 5 after the end of the one before, and the content ends 5 after the last.
    // With widths of 20, 30 and 40 the buttons would start at 0, 25 and 60, and the content would
    // be 105 wide.
    EXPECT_EQ(ui::frame(b).x(), ui::frame(a).width() + 5);
    EXPECT_EQ(ui::frame(c).x(), ui::frame(b).x() + ui::frame(b).width() + 5);
    EXPECT_GT(ui::frame(c).width(), ui::frame(a).width());
    EXPECT_EQ(picker->nameView()->contentSize().width(), ui::frame(c).x() + ui::frame(c).width() + 5);

    // Unticking the middle one takes its button out and moves the later one left.
    const int cx = ui::frame(c).x();
    // Measured before unticking, because b is taken out with its friend. The later button must
    // move by the width plus the gap: with a width of 30 it goes from 60 to 25.
    const int shift = ui::frame(b).width() + 5;
    tick("7");
    EXPECT_EQ(tickOf("7")->property("backgroundImage").toString(), FriendObjsSelector::UncheckImage);
    EXPECT_EQ(picker->nameButton("7"), nullptr);
    EXPECT_EQ(ui::frame(picker->nameButton("9")).x(), cx - shift);

    // A tap on a name button unticks its friend.
    qmxtest::tap(picker->nameButton("12"));
    qmxtest::wait(10);
    EXPECT_EQ(tickedInTable(), QStringList{"9"});
    // The tap on the strip has to update the table's ticks, the list of chosen friends, the strip
    // and the cell's picture together; the checks here cover all four.
    EXPECT_EQ(ids(picker->sendFriends()), QStringList{"9"});
    EXPECT_EQ(nameButtonTitles(), QStringList{"CCC"});
    EXPECT_EQ(ui::frame(picker->nameButton("9")).x(), 0);
    EXPECT_EQ(tickOf("12")->property("backgroundImage").toString(), FriendObjsSelector::UncheckImage);
}

TEST_F(FriendPickerTest, AFullNameStripShowsTheNewestName)
{
    QList<QPair<QString, QString>> friends;
    for (int i = 0; i < 8; ++i)
        friends.append({QString::number(200 + i), QStringLiteral("欧阳娜娜%1").arg(i)});
    showWith(friends);
    for (int i = 0; i < 3; ++i)
        tick(QString::number(200 + i));
    // While the names fit, the strip stays at its start.
    EXPECT_EQ(picker->nameView()->contentOffset(), QPointF(0, 0));
    for (int i = 3; i < 8; ++i)
        tick(QString::number(200 + i));
    ui::ScrollView *strip = picker->nameView();
    const QRect last = ui::frame(picker->nameButton("207"));
    EXPECT_GT(strip->contentSize().width(), strip->width());
    // This is the furthest scroll position: with content 500 wide in a strip of 300 the offset is
    // 200, and the newest button ends inside the visible part.
    EXPECT_EQ(strip->contentOffset().x(), strip->contentSize().width() - strip->width());
    EXPECT_LE(last.x() + last.width(), strip->contentOffset().x() + strip->width());
}

TEST_F(FriendPickerTest, CancelRestoresExactlyTheTicksOfTheLastConfirmation)
{
    showWith({{"12", "A"}, {"7", "B"}, {"9", "C"}, {"5", "D"}});
    tick("12");
    tick("7");
    picker->rightButtonClicked();
    ASSERT_EQ(picker->idStr(), "12,7");
    // These two taps come after the confirmation: 9 is added and 12, ticked before, is taken out.
    // Cancelling has to undo both kinds of change.
    tick("9");
    tick("12");
    EXPECT_EQ(tickedInTable(), (QStringList{"7", "9"}));
    picker->leftButtonClicked();
    EXPECT_EQ(tickedInTable(), (QStringList{"12", "7"}));
    EXPECT_EQ(ids(picker->sendFriends()), (QStringList{"12", "7"}));
    EXPECT_EQ(nameButtonTitles(), (QStringList{"A", "B"}));
    EXPECT_EQ(tickOf("9")->property("backgroundImage").toString(), FriendObjsSelector::UncheckImage);

    // The next showing ticks the confirmed friends again; removeAllObjects starts afresh.
    hide();
    show();
    EXPECT_EQ(tickedInTable(), (QStringList{"12", "7"}));
    // Clears the ticks, the strip and the confirmed ids. If the confirmed choice survived, the
    // next showing would tick those friends again.
    picker->removeAllObjects();
    EXPECT_TRUE(tickedInTable().isEmpty());
    EXPECT_TRUE(nameButtonTitles().isEmpty());
    EXPECT_EQ(picker->idStr(), "");
    hide();
    show();
    EXPECT_TRUE(tickedInTable().isEmpty());
}

// ---- what is offered, and where ------------------------------------------------------------

TEST_F(FriendPickerTest, IncludeAndExcludeListsChooseWhatIsOffered)
{
    const QList<QPair<QString, QString>> friends{{"5", "E"}, {"7", "G"}, {"9", "I"}, {"11", "K"}};
    struct Case {
        const char *what;
        QString include, exclude;
        QStringList offered;
    };
    // An include list decides alone: friends outside it are not offered, and an id on both lists
    // is. Reading it stops at the first empty id, so "5,,9" offers only 5; unknown ids such as 404
    // are ignored.
    const QList<Case> cases{
        {"everyone", "", "", {"5", "7", "9", "11"}},
        {"only the included, those that exist", "5,9,404", "", {"5", "9"}},
        {"an empty id ends the list", "5,,9", "", {"5"}},
        {"the excluded are hidden", "", "7,11", {"5", "9"}},
        {"an id in both is offered", "5,7", "7", {"5", "7"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        picker.reset();
        makePicker();
        // The lists are set before the first showing, so they are in place when the friends are
        // sorted into sections.
        picker->setIncludeString(c.include);
        picker->setOutcludeString(c.exclude);
        showWith(friends);
        QStringList offered = ids(picker->tableData());
        QStringList expected = c.offered;
        // Only membership is compared. Both lists are sorted as text, which puts "11" before "5",
        // so the order of the table plays no part.
        offered.sort();
        expected.sort();
        EXPECT_EQ(offered, expected);
        // The lists limit what is offered, not what is known: the dictionary holds all four
        // friends in each case.
        EXPECT_EQ(picker->friendObjDic().size(), 4);
    }
}

TEST_F(FriendPickerTest, TheSecretaryDigitsAndNamesWithoutPinyinGoUnderHash)
{
    // Covers the ways into "#": a leading digit, a symbol, an empty name, and 小秘书, whose pinyin
    // would otherwise put it under X. The names 张三 and abc show the normal case, Z and A.
    showWith({{"2", "3D股神"}, {"20", "张三"}, {"3", "★"}, {"1", "小秘书"}, {"4", "abc"}, {"6", ""}});
    EXPECT_EQ(picker->sectionFriends(0).size(), 1);
    EXPECT_EQ(picker->sectionFriends(0).at(0).name, "abc");
    EXPECT_EQ(ids(picker->sectionFriends(25)), QStringList{"20"});
    QStringList hash = ids(picker->sectionFriends(26));
    ASSERT_EQ(hash.size(), 4);
    EXPECT_EQ(hash.first(), "1"); // the secretary comes first
    hash.sort();
    EXPECT_EQ(hash, (QStringList{"1", "2", "3", "6"}));
    // A position past the last section gives an empty list.
    EXPECT_TRUE(picker->sectionFriends(27).isEmpty());
    ui::TableView *table = picker->fTableView();
    // One section for the refresh header, 26 for the letters and one for "#", whether or not they
    // hold friends.
    EXPECT_EQ(table->numberOfSections(), 28);
    EXPECT_EQ(picker->titleForHeaderInSection(table, 27), "#");
    EXPECT_EQ(table->numberOfRowsInSection(27), 4);
    // Empty letters keep their section but lose their header, so section numbers stay fixed while
    // nothing of them is seen.
    EXPECT_EQ(table->rectForHeaderInSection(2).height(), 0); // "B" is empty
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), table->sectionHeaderHeight());
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), picker->refreshHeader()->height());
    EXPECT_EQ(picker->sectionIndexTitles(table),
              (QStringList{ui::TableView::indexSearchTitle(), "A", "Z", "#"}));
    // The picture shows the # section at the list's end, with the footer's buttons whole below it.
    table->setContentOffset(QPointF(0, table->contentSize().height() + table->contentInset().bottom - table->height()));
    qmxtest::wait(20);
    qmxtest::screenshot(picker.get(), QStringLiteral("friend_picker_hash_section"));
}

TEST_F(FriendPickerTest, TheListScrollsFarEnoughToShowTheWholeFooter)
{
    showWith({{"2", "3D股神"}, {"20", "张三"}, {"3", "★"}, {"1", "小秘书"}, {"4", "abc"}, {"6", ""}});
    ui::TableView *table = picker->fTableView();
    // As far as a finger can push the list up: its content's end at the table's bottom edge.
    const qreal end = table->contentSize().height() + table->contentInset().bottom - table->height();
    // If everything fitted without scrolling, the test would say nothing about reaching the
    // footer. With content 900 high, an inset of 20 and a table of 500, the furthest offset would
    // be 420.
    ASSERT_GT(end, 0);
    table->setContentOffset(QPointF(0, end));
    qmxtest::wait(20);
    QWidget *footer = table->tableFooterView();
    ASSERT_NE(footer, nullptr);
    // The table and the buttons have different parents, so both rectangles are mapped to the
    // picker before they are compared.
    const QRect viewport(table->mapTo(picker.get(), QPoint(0, 0)), table->size());
    for (QPushButton *button : footer->findChildren<QPushButton *>()) {
        const QRect onScreen(button->mapTo(picker.get(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(viewport.contains(onScreen)) << button->objectName().toStdString();
    }
    qmxtest::screenshot(picker.get(), QStringLiteral("friend_picker_list_end"));
}

TEST_F(FriendPickerTest, TheLetterCOfTheSectionIndexShowsTheCSection)
{
    QList<QPair<QString, QString>> friends;
    const QStringList names{"阿", "艾", "安", "奥", "爱", "白", "包", "北", "本", "毕", "蔡", "曹", "陈", "程",
                            "邓", "丁", "杜", "范", "方", "冯", "高", "郭", "何", "黄", "胡"};
    // The names run from A to H by pinyin. Four under C and eleven after it make 15 rows of 55, or
    // 825, which is more than the picker's height of 568, so the C header can really reach the top
    // of the table.
    for (int i = 0; i < names.size(); ++i)
        friends.append({QString::number(100 + i), names.at(i)});
    showWith(friends);
    ui::TableView *table = picker->fTableView();
    auto *strip = static_cast<ui::SectionIndexStrip *>(table->sectionIndexView());
    ASSERT_NE(strip, nullptr);
    const QStringList titles = picker->sectionIndexTitles(table);
    const int c = int(titles.indexOf("C"));
    ASSERT_GT(c, 0);
    // "C" is at position 2 and so in section 3. The search symbol belongs to no section, which is
    // reported as -1.
    EXPECT_EQ(picker->sectionForSectionIndexTitle(table, "C", c), 3);
    EXPECT_EQ(picker->sectionForSectionIndexTitle(table, ui::TableView::indexSearchTitle(), 0), -1);

    const auto tapLine = [&](int line) {
        qmxtest::tap(strip, QPoint(strip->width() / 2, int(strip->firstLineTop() + strip->lineHeight() * (line + 0.5))));
        qmxtest::wait(20);
    };
    tapLine(c);
    EXPECT_EQ(table->contentOffset().y(), table->rectForHeaderInSection(3).top());
    EXPECT_EQ(picker->sectionFriends(2).first().name, "蔡");
    const QPointF atC = table->contentOffset();
    tapLine(0); // the search symbol goes nowhere
    EXPECT_EQ(table->contentOffset(), atC);
}

TEST_F(FriendPickerTest, NameChipsKeepClearOfTheScreenEdgesAndTheirNamesRead)
{
    QList<QPair<QString, QString>> friends;
    for (int i = 0; i < 8; ++i)
        friends.append({QString::number(300 + i), QStringLiteral("欧阳娜娜%1").arg(i)});
    showWith(friends);
    // The checks below read pixels, so the picture is taken only when no name button is moving any
    // more.
    const auto settled = [&] {
        for (QPushButton *b : picker->nameView()->contentView()->findChildren<QPushButton *>("nameButton"))
            if (ui::isAnimating(b))
                return false;
        return true;
    };
    const auto onScreen = [&](QPushButton *b) { return QRect(b->mapTo(picker.get(), QPoint(0, 0)), b->size()); };

    tick("300");
    ASSERT_TRUE(waitFor(settled));
    QImage image = picker->grab().toImage();
    const QRect first = onScreen(picker->nameButton("300"));
    EXPECT_GE(first.left(), 3) << "the first name is not cut by the screen's edge";
    EXPECT_EQ(image.pixelColor(1, first.center().y()), ui::colors::panelBackground);
    // The light-blue name reads on its chip.
    const QRect inside = first.adjusted(4, 2, -4, -2);
    // Sampled near the chip's upper edge, above the letters, to get the colour of the chip and not
    // that of the text.
    const QColor chip = image.pixelColor(inside.center().x(), inside.top());
    EXPECT_GE(qmxtest::contrastRatio(ui::colors::friendNameText, chip), 3.0);
    // The line before compares the palette's text colour with the chip; this one looks at what was
    // drawn, so a name that is missing or painted too faintly fails as well.
    EXPECT_GE(qmxtest::strongestPixel(image, inside, chip).contrast, 3.0);

    // A full strip scrolls to the newest name, which ends clear of the right edge; the names that
    // scroll out are cut at the strip's inner edge, not at the screen's.
    for (int i = 1; i < 8; ++i)
        tick(QString::number(300 + i));
    ASSERT_TRUE(waitFor(settled));
    image = picker->grab().toImage();
    qmxtest::screenshot(picker.get(), QStringLiteral("friend_picker_full_strip"));
    const QRect newest = onScreen(picker->nameButton("307"));
    // QRect::right() is the last column inside the rectangle. On a picker 320 wide it may be at
    // most 316, which leaves columns 317 to 319 free, the same 3 pixels as on the left.
    EXPECT_LE(newest.right(), picker->width() - 4);
    EXPECT_EQ(image.pixelColor(1, newest.center().y()), ui::colors::panelBackground);
    EXPECT_EQ(image.pixelColor(picker->width() - 2, newest.center().y()), ui::colors::panelBackground);
}

TEST_F(FriendPickerTest, Screenshot)
{
    showWith({{"101", "张伟"}, {"102", "王芳"}, {"103", "李娜"}, {"104", "刘洋"}, {"105", "陈静"},
              {"106", "杨帆"}, {"107", "赵磊"}, {"108", "黄晓明"}, {"1", "小秘书"}});
    tick("105");
    tick("103");
    // Ticking has scrolled the list to the ticked rows, so it goes back to the top for the
    // picture.
    picker->fTableView()->setContentOffset(QPointF(0, 0));
    qmxtest::wait(50);
    EXPECT_EQ(nameButtonTitles(), (QStringList{"陈静", "李娜"}));
    EXPECT_FALSE(qmxtest::screenshot(picker.get(), QStringLiteral("friend_picker")).isEmpty());
}

// A picker made before any layout is as large as the phone: its list reaches the window's bottom.
TEST(FriendPickerSize, ANewPickerIsAsLargeAsThePhone)
{
    // A plain TEST without the fixture, so no app is launched here. The picker has to take its
    // size from the screen setting and not from a program window.
    ASSERT_EQ(ui::Window::mainWindow(), nullptr) << "no program window in this test";
    for (const qmxtest::PhoneSize &phone : qmxtest::kPhoneSizes) {
        SCOPED_TRACE(phone.name);
        // Must come before the picker, which takes its size when it is constructed, and it is
        // undone at the end of each round, after the picker is gone.
        qmxtest::ScopedScreenSetting setting(phone.size);
        FriendObjsSelector picker;
        EXPECT_EQ(picker.size(), phone.size);
        // QRect::bottom() is y plus height minus 1, so 1 is added to get the edge that must meet
        // the phone's height.
        EXPECT_EQ(picker.fTableView()->geometry().bottom() + 1, phone.size.height());
    }
}

} // namespace

#include "FriendPickerTest.moc"
