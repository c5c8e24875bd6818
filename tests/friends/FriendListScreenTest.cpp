// The friend list screen against the stand-in: the full and the incremental sync with the stored
// rows shown first, the confirmation token, refused and malformed replies, the entry header with
// its badge, the index, the signature and the re-sync after a home page.
#include "FriendsFixture.h"

#include "friends/MyFriendCells.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using friendstest::FriendsFixture;

// Requests of the screens go to a test screen here, so their tap can be watched.
class FriendListScreenTest : public FriendsFixture {
protected:
    bool registerRequests() const override { return false; }

    // Uses EXPECT because a fatal gtest assertion needs a function returning void. A null list is
    // therefore still returned after the failure is recorded.
    FriendListController *openList()
    {
        auto *list = open<FriendListController>(QStringLiteral("FriendListController"));
        EXPECT_NE(list, nullptr);
        return list;
    }
    // Waits until the table has no request outstanding. It is also true at once when nothing is
    // running, so call it after the step that starts a sync and before looking at the result.
    bool synced(FriendListController *list) const
    {
        return qmxtest::waitFor([list] { return !list->friendTableView()->isRequestOutstanding(); }, 10000);
    }
    // Keeps the order and any duplicates of the list, so comparing the result checks the sorting
    // as well as the membership.
    static QStringList idsOf(const QList<FriendBaseItem> &list)
    {
        QStringList ids;
        for (const FriendBaseItem &f : list)
            ids << f.userId;
        return ids;
    }
    // Sets what the incremental sync receives. The full sync asks viewFriendsWithCache and is not
    // affected by it.
    void cannedActions(const QByteArray &json) { standin().setReply(QStringLiteral("getFrAction"), json); }
};

TEST_F(FriendListScreenTest, NothingStoredRunsTheFullSync)
{
    FriendListController *list = openList();
    ASSERT_TRUE(synced(list));
    // The two syncs exclude each other here: with no rows stored, the full list is fetched once
    // and the change list is not asked for at all.
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewFriendsWithCache")), 1);
    EXPECT_EQ(standin().requestCount(QStringLiteral("getFrAction")), 0);
    // The secretary first, then the five in the order of their keys.
    EXPECT_EQ(idsOf(list->friendTableView()->friendList()),
              (QStringList{"1", "10004", "10003", "10006", "10005", "10007"}));
    // The stored ids are compared in id order, unlike the table above, where 10004 comes before
    // 10003 because of their sort keys.
    EXPECT_EQ(storedIds(), (QStringList{"1", "10003", "10004", "10005", "10006", "10007"}));
    // Index 26 of sections() is the "#" group, one below its table section 27. The secretary is
    // filed there and not under a letter.
    EXPECT_EQ(list->friendTableView()->sections().at(26).first().userId, "1");
    EXPECT_EQ(list->findChild<QLabel *>(QStringLiteral("caption"))->text(), FriendListController::Title);
}

TEST_F(FriendListScreenTest, StoredRowsShowFirstThenTheChangesApply)
{
    // Having rows in the store is what makes the screen choose the incremental sync over the full
    // one.
    store({{"10003", QStringLiteral("江南价投")}, {"10099", QStringLiteral("旧朋友")}, {"10005", QStringLiteral("老周看盘")}});
    // Action 1 adds and action 2 removes. From 10003, 10099 and 10005, the list adds 10004 and
    // drops 10099. Adding the known 10003, removing the unknown 55555, the unknown action 5 and
    // the three entries that are no objects change nothing, which leaves 10003, 10004 and 10005.
    cannedActions(R"({"success":true,"callBack":"tok-7","actionList":[
        {"action":1,"userId":"10004","userName":"短线小鹿","headurl":"","isVip":0,"selfDescription":"快进快出"},
        {"action":2,"userId":"10099"},
        {"action":1,"userId":"10003","userName":"改过的名字"},
        {"action":2,"userId":"55555"},
        {"action":5,"userId":"10006","userName":"不算数"},
        "text", 7, null]})");
    auto *list = open<FriendListController>(QStringLiteral("FriendListController"));
    ASSERT_NE(list, nullptr);
    // Before any reply: the stored rows.
    EXPECT_EQ(idsOf(list->friendTableView()->friendList()).size(), 3);
    ASSERT_TRUE(synced(list));
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewFriendsWithCache")), 0);
    EXPECT_EQ(storedIds(), (QStringList{"10003", "10004", "10005"}));
    // A stored friend keeps the stored name.
    for (const FriendBaseItem &f : list->friendTableView()->friendList())
        if (f.userId == "10003") {
            EXPECT_EQ(f.name, QStringLiteral("江南价投"));
        }
    // The confirmation is a request of its own, which synced() does not cover, so its arrival is
    // waited for separately.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("delFrAction")) == 1; }));
    // The token must come back exactly as the change list delivered it, together with the id of
    // the signed-in user.
    EXPECT_EQ(standin().lastRequest(QStringLiteral("delFrAction")).field(QStringLiteral("callBack")), "tok-7");
    EXPECT_EQ(standin().lastRequest(QStringLiteral("delFrAction")).field(QStringLiteral("userId")), demo);
}

TEST_F(FriendListScreenTest, NoConfirmationWithoutATokenOrUnappliedChanges)
{
    // The first three replies have a usable actionList but no usable token; the last three have a
    // token but an actionList that is no array. Either half missing must hold back the
    // confirmation.
    const struct {
        const char *label;
        QByteArray reply;
    } cases[] = {
        {"no callBack", R"({"success":true,"actionList":[{"action":1,"userId":"10004","userName":"短线小鹿"}]})"},
        {"empty callBack", R"({"success":true,"callBack":"","actionList":[]})"},
        {"callBack a number", R"({"success":true,"callBack":12,"actionList":[]})"},
        {"actionList null", R"({"success":true,"callBack":"t","actionList":null})"},
        {"actionList a text", R"({"success":true,"callBack":"t","actionList":"[]"})"},
        {"actionList an object", R"({"success":true,"callBack":"t","actionList":{"action":2,"userId":"10003"}})"},
    };
    // One stored friend is enough to send every round down the incremental path, and it must
    // survive all of them for that to stay so.
    store({{"10003", QStringLiteral("江南价投")}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        cannedActions(c.reply);
        auto *list = open<FriendListController>(QStringLiteral("FriendListController"));
        ASSERT_TRUE(synced(list));
        // A request that must not happen cannot be waited for, so a late confirmation is given a
        // short time to show up before the count is read.
        qmxtest::wait(100);
        EXPECT_EQ(standin().requestCount(QStringLiteral("delFrAction")), 0);
        // Checks for 10003 alone because the first case may validly add 10004. The last case names
        // 10003 in a removal, but as a bare object instead of an array, so it must not be carried
        // out.
        EXPECT_TRUE(storedIds().contains("10003"));
        list->goBackWithAnimated(false);
        nav()->finishTransition();
    }
}

TEST_F(FriendListScreenTest, AFailedFullSyncKeepsTheStoredRows)
{
    const struct {
        const char *label;
        QByteArray reply; // empty: the stand-in is not there
        // True only for the valid empty array: that is a real answer saying there are no friends,
        // so it replaces the stored rows. Everything else counts as a failure and leaves them
        // alone.
        bool emptied;
    } cases[] = {
        {"refused", R"({"success":false,"msg":"请先登录"})", false},
        {"fList null", R"({"success":true,"fList":null})", false},
        {"fList a text", R"({"success":true,"fList":"[]"})", false},
        {"fList an object", R"({"success":true,"fList":{"userId":"10003"}})", false},
        {"no object", R"([1,2,3])", false},
        {"refused connection", {}, false},
        {"an empty list", R"({"success":true,"fList":[]})", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Stored anew in each round so that every case starts with the same two friends, whatever
        // the round before did to them.
        store({{"10003", QStringLiteral("江南价投")}, {"10004", QStringLiteral("短线小鹿")}});
        // An empty change list without a token lets the screen open and settle without touching
        // the rows, so that only the full sync below can alter them.
        cannedActions(R"({"success":true,"actionList":[]})");
        auto *list = open<FriendListController>(QStringLiteral("FriendListController"));
        ASSERT_TRUE(synced(list));
        // The address is switched only now because the opening sync above still needs a server
        // that answers. Port 1 is used as one where the connection is refused.
        if (c.reply.isEmpty())
            pointBaseUrlsAt(1);
        else
            standin().setReply(QStringLiteral("viewFriendsWithCache"), c.reply);
        // The right button asks for the full sync even though rows are stored, which opening the
        // screen would not do.
        list->rightBtn()->click();
        ASSERT_TRUE(synced(list));
        if (c.emptied) {
            EXPECT_TRUE(storedIds().isEmpty());
            EXPECT_TRUE(list->friendTableView()->friendList().isEmpty());
        } else {
            // Both the store and the table on screen are checked, as a failed sync could spoil one
            // and leave the other intact.
            EXPECT_EQ(storedIds(), (QStringList{"10003", "10004"}));
            EXPECT_EQ(list->friendTableView()->friendList().size(), 2);
            // Each failure shows the same fixed text. In the "refused" case the msg of the reply
            // is not what the toast shows.
            EXPECT_EQ(toastText(), MyFriendTableView::FailedText);
        }
        // Undoes both ways of failing, since the next round opens its screen against the working
        // server first.
        pointBaseUrlsAt(standin().httpPort());
        standin().clearReply(QStringLiteral("viewFriendsWithCache"));
        list->goBackWithAnimated(false);
        nav()->finishTransition();
    }
}

TEST_F(FriendListScreenTest, FullSyncSkipsWhatIsNoFriend)
{
    // Of the six entries, the text, the number, the null and the one with an empty userId are
    // dropped. The odd id "../x" is kept as ordinary text.
    standin().setReply(QStringLiteral("viewFriendsWithCache"),
                       QByteArray(R"({"success":true,"fList":["x",3,null,{"userId":"","name":"无名"},
                          {"userId":"10003","name":"\"引号\" <b>粗</b> 😀","selfDescription":"null"},
                          {"userId":"../x","name":"斜杠"}]})"));
    auto *list = openList();
    ASSERT_TRUE(synced(list));
    // "../x" comes first although it was last in the reply: the ids are compared as sorted text,
    // and "." sorts before "1".
    EXPECT_EQ(storedIds(), (QStringList{"../x", "10003"}));
    // Shown as plain text; a "null" signature is blank.
    list->friendTableView()->resize(320, 500);
    // The name starts with a quotation mark, so it is filed under "#", table section 27, as its
    // only row. It has to be scrolled into view because the loop below sees visible cells only.
    list->friendTableView()->scrollToRowAtIndexPath(ui::IndexPath(27, 0), ui::TableView::ScrollPosition::Top, false);
    // Without this flag the test would pass when no cell matched, as the checks inside the loop
    // would never run.
    bool seen = false;
    for (ui::TableViewCell *cell : list->friendTableView()->visibleCells()) {
        auto *name = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), MyFriendCell::NameTag));
        auto *description = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), MyFriendCell::DescriptionTag));
        if (name && name->text().contains(QStringLiteral("引号"))) {
            seen = true;
            // text() returns the raw string in any format, so the format is checked too: by
            // default a QLabel detects markup and would draw the <b> part in bold.
            EXPECT_EQ(name->textFormat(), Qt::PlainText);
            EXPECT_EQ(name->text(), QStringLiteral("\"引号\" <b>粗</b> 😀"));
            EXPECT_EQ(description->text(), QString());
        }
    }
    EXPECT_TRUE(seen);
}

TEST_F(FriendListScreenTest, TheBadgeAndTheNewRequestsEntry)
{
    // The badge is hidden at 0 and its font shrinks from 13 to 10 pixels once the count has two
    // digits, so 9 and 10 sit on either side of that step. The size given for 0 is not checked.
    const struct {
        int count;
        bool shown;
        int pointSize;
    } cases[] = {{0, false, 13}, {9, true, 13}, {10, true, 10}, {3, true, 13}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        // Set before the list opens, so the header has to pick the count up while the screen is
        // being built.
        root()->setAddFriendNum(c.count);
        auto *list = openList();
        ASSERT_TRUE(synced(list));
        FriendListOppCell *header = list->friendTableView()->headerCell();
        // isVisibleTo asks about the badge relative to its header, so the answer does not depend
        // on whether the window itself is on screen.
        EXPECT_EQ(header->badge()->isVisibleTo(header), c.shown);
        if (c.shown) {
            EXPECT_EQ(header->badge()->text(), QString::number(c.count));
            EXPECT_EQ(header->badge()->font().pixelSize(), c.pointSize);
            EXPECT_TRUE(header->badge()->font().bold());
        }
        if (c.count == 3) {
            list->resize(320, 568);
            qmxtest::screenshot(list, QStringLiteral("friends_list_badge3"));
        }
        list->goBackWithAnimated(false);
        nav()->finishTransition();
    }
    root()->setAddFriendNum(4);
    auto *list = openList();
    ASSERT_TRUE(synced(list));
    FriendListOppCell *header = list->friendTableView()->headerCell();
    bool clearedBeforeOpening = false;
    // The count is 0 by the time the requests screen is asked for.
    list->friendTableView()->setMfDelegate(nullptr);
    // Sits between the table and the list controller: it notes the state at the moment a page is
    // requested, then passes the call on so that the navigation still takes place. Checking after
    // the click could not tell whether the count was cleared before or after opening.
    struct Watch : MyFriendTableViewDelegate {
        RootController *root;
        FriendListController *list;
        bool *cleared;
        void MFGoToPage(const QString &name) override
        {
            *cleared = root->addFriendNum() == 0 && list->friendTableView()->headerCell()->badge()->isHidden();
            list->MFGoToPage(name);
        }
    } watch;
    watch.root = root();
    watch.list = list;
    watch.cleared = &clearedBeforeOpening;
    // Installed only after the three pointers are filled, as they have no initial values and the
    // first call uses them.
    list->friendTableView()->setMfDelegate(&watch);
    header->button(FriendListOppCell::NewFriendTag)->click();
    nav()->finishTransition();
    EXPECT_TRUE(clearedBeforeOpening);
    EXPECT_EQ(topName(), "NewReqFriendListController");
    // Hands the role back to the controller. The watch is a local object, so the table must not
    // keep pointing at it once the test ends.
    list->friendTableView()->setMfDelegate(list);
    // The other entries open their screens by name.
    const struct {
        int tag;
        const char *screen;
    } entries[] = {{FriendListOppCell::SearchTag, "FindFriend"},
                   {FriendListOppCell::KnowTag, "FriendPhoneController"},
                   {FriendListOppCell::InviteTag, "FindMainController"}};
    for (const auto &e : entries) {
        // Each entry leaves its screen on top, so the stack is brought back to the list before the
        // next button is pressed.
        nav()->popToViewController(list, false);
        nav()->finishTransition();
        header->button(e.tag)->click();
        nav()->finishTransition();
        EXPECT_EQ(topName(), QString::fromLatin1(e.screen));
    }
}

TEST_F(FriendListScreenTest, OnlyAAndHashFilled)
{
    // 阿杰 goes under "A", while 007 has no letter and goes under "#", as does the secretary. All
    // other letters stay empty.
    standin().setReply(QStringLiteral("viewFriendsWithCache"),
                       QByteArray(R"({"success":true,"fList":[{"userId":"1","name":"小秘书"},{"userId":"20001","name":"阿杰"},
                          {"userId":"20002","name":"007"}]})"));
    auto *list = openList();
    ASSERT_TRUE(synced(list));
    MyFriendTableView *table = list->friendTableView();
    // The index offers the search symbol and the filled groups only.
    EXPECT_EQ(table->sectionIndexTitles(table), (QStringList{ui::TableView::indexSearchTitle(), "A", "#"}));
    EXPECT_EQ(table->sectionForSectionIndexTitle(table, "A", 1), 1);
    // The section numbers are fixed and do not close up over empty letters: "#" is at position 2
    // of the index but still leads to section 27.
    EXPECT_EQ(table->sectionForSectionIndexTitle(table, "#", 2), 27);
    // The search symbol stands for no section, which -1 expresses.
    EXPECT_EQ(table->sectionForSectionIndexTitle(table, ui::TableView::indexSearchTitle(), 0), -1);
    EXPECT_EQ(table->titleForHeaderInSection(table, 1), "A");
    // Section 2, the empty "B", still exists, but with no title and no height it takes up no room.
    EXPECT_EQ(table->titleForHeaderInSection(table, 2), "");
    EXPECT_EQ(table->heightForHeaderInSection(table, 2), 0);
    EXPECT_EQ(table->titleForHeaderInSection(table, 27), "#");
    EXPECT_EQ(table->sections().at(26).first().userId, "1");
}

TEST_F(FriendListScreenTest, TapOpensTheHomePageAndTheFlagReSyncsOnce)
{
    store({{"10003", QStringLiteral("江南价投")}});
    cannedActions(R"({"success":true,"actionList":[]})");
    auto *list = openList();
    ASSERT_TRUE(synced(list));
    EXPECT_EQ(standin().requestCount(QStringLiteral("getFrAction")), 1);
    MyFriendTableView *table = list->friendTableView();
    // 江南价投 is filed under J, the tenth letter, hence section 10, row 0. The handler is called
    // directly in place of a real tap.
    table->didSelectRowAtIndexPath(table, ui::IndexPath(10, 0));
    nav()->finishTransition();
    EXPECT_EQ(topName(), "FriendHomeViewController");
    QMXCache &cache = QMXCache::shareQMXCache();
    // The home page gets its input through the shared cache: whose page to show, and that the
    // visit came from the friend list.
    EXPECT_EQ(cache.getValueFromModelDictionary(FriendHomeDict, "FriendHeadUserId").toString(), "10003");
    EXPECT_EQ(cache.getValueFromModelDictionary(FriendHomeDict, "FriendListController").toString(), "friendlist");
    // The home page changed the friendship.
    cache.putValueToParamDictionary(FriendHomeDict, QStringLiteral("Yes"), FriendListController::RefreshKey);
    nav()->popViewController(false);
    nav()->finishTransition();
    // Returning with the flag set starts another incremental sync, raising the count from 1 to 2.
    ASSERT_TRUE(synced(list));
    EXPECT_EQ(standin().requestCount(QStringLiteral("getFrAction")), 2);
    // The flag is used up by that sync. If it stayed, every later return to the list would sync
    // again.
    EXPECT_FALSE(cache.getValueFromModelDictionary(FriendHomeDict, FriendListController::RefreshKey).isValid());
    // Back again without a change: nothing more.
    table->didSelectRowAtIndexPath(table, ui::IndexPath(10, 0));
    nav()->finishTransition();
    nav()->popViewController(false);
    nav()->finishTransition();
    // Leaves time for an unwanted third sync to arrive before the count is read.
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(QStringLiteral("getFrAction")), 2);
}

TEST_F(FriendListScreenTest, NoFriendsShowsTheHeaderOnly)
{
    standin().setReply(QStringLiteral("viewFriendsWithCache"), QByteArray(R"({"success":true,"fList":[]})"));
    root()->setAddFriendNum(0);
    auto *list = openList();
    ASSERT_TRUE(synced(list));
    MyFriendTableView *table = list->friendTableView();
    // Adds up the rows of all sections, since the sections themselves exist even when they are
    // empty.
    int rows = 0;
    for (int s = 0; s < table->numberOfSections(table); ++s)
        rows += table->numberOfRowsInSection(table, s);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(table->headerCell()->badge()->isHidden());
    // With no group filled, the search symbol is all that remains in the index.
    EXPECT_EQ(table->sectionIndexTitles(table), QStringList{ui::TableView::indexSearchTitle()});
    list->resize(320, 568);
    qmxtest::screenshot(list, QStringLiteral("friends_list_empty"));
}

} // namespace
