// The co-player picker: sections by the pinyin key, the tabs' limits, the chips, tab switches, the
// players text, contacts, the Weibo tab and search, bad replies, and a team game started from it
// against the stand-in.
#include "FriendPickerFixture.h"

#include "platform/ScrollView.h"
#include "platform/SearchBar.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "quiz/QuizImageView.h"
#include "quiz/RuzevodovirPlayingViewController.h"
#include "support/DrawnText.h"
#include "toolkit/NameSections.h"
#include "support/DrawnText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace quiztest;
using Ref = RuzevodovirFriendSelector::FriendRef;

namespace {

// Checks the picker on two levels. Tests that begin with ownPicker() hold the scripted Weibo
// helper, which only counts its calls, so they play its callbacks by hand and pass records
// straight to toggle(). Tests that begin with roomListPicker() use the room list's own picker and
// wait with until() for the in-process server's replies. On both levels a choice made by toggle()
// or a tap is read back from sendFriends(), the chips and the toast. A toast from an earlier step
// can still be showing, so several tests drop it before they look for the next one.
class FriendPickerTest : public FriendPickerFixture {};

// Appends each text it is given instead of keeping the last, so a start reported twice would show
// as two entries.
struct Starts : RuzevodovirFriendSelectorDelegate {
    QStringList players;
    void startGame(const QString &p) override { players << p; }
};

// Keeps the list's order, so comparing the result with a QStringList checks order as well as
// content.
QStringList namesOf(const QList<Ref> &list)
{
    QStringList names;
    for (const Ref &r : list)
        names << r->name;
    return names;
}

// First feeds sectionsOf() records with ready-made keys, then gives a loaded picker names without
// keys and reads the table's data source. Upper-case A to Z map to sections 0 to 25, so "LS" goes
// to 11 and "ZS" to 25; every other key here lands in 26.
TEST_F(FriendPickerTest, SectionsGoByTheKeysFirstCharacterAndEverythingElseToHash)
{
    const struct {
        QString key;
        int section;
    } cases[] = {
        {QStringLiteral("ZS"), 25},  {QStringLiteral("LS"), 11}, {QStringLiteral("A"), 0},
        {QStringLiteral("9X"), 26},  // a digit
        {QStringLiteral("abc"), 26}, // lower case: the search is case-sensitive
        {QString(), 26},             // nothing
        {QStringLiteral("#Q"), 26},
    };
    QList<Ref> list;
    // The record without a key gets a visible name, so that only its key is empty; the others use
    // the key as id, name and pinyin alike.
    for (const auto &c : cases)
        list << record(c.key, c.key.isEmpty() ? QStringLiteral("无名") : c.key, c.key);
    const auto sections = RuzevodovirFriendSelector::sectionsOf(list);
    // Asserted, not just expected, because the loop below indexes the result up to section 26.
    ASSERT_EQ(sections.size(), RuzevodovirFriendSelector::SectionCount);
    for (const auto &c : cases) {
        bool found = false;
        for (const Ref &r : sections.at(c.section))
            found = found || r->pinYin == c.key;
        EXPECT_TRUE(found) << c.key.toStdString() << " not in section " << c.section;
    }
    // Within "#" in plain character order.
    QStringList hashKeys;
    for (const Ref &r : sections.at(26))
        hashKeys << r->pinYin;
    // The keys went in as 9X, abc, empty, #Q. By character code the empty string comes first, then
    // '#' (0x23), '9' (0x39) and 'a' (0x61), so this order can only come from sorting.
    EXPECT_EQ(hashKeys, QStringList({QString(), "#Q", "9X", "abc"}));

    // Shown: headers only over sections with rows; the index is the search symbol and those letters.
    RuzevodovirFriendSelector *picker = ownPicker();
    // item() leaves the pinyin empty, so the picker has to find the letters from the names: 张三
    // goes under Z, 李四 under L, and 9号 under "#".
    QList<FriendBaseItem> friends{item("21", "张三"), item("22", "李四"), item("23", "9号"), item("1", "小秘书")};
    picker->setMyFriendsTableData(friends);
    ui::TableView *table = picker->friendsTableView();
    // Sections 0 to 26 hold the people; section 27 comes on top of them and carries the refresh
    // header, as the checks on index 27 below show.
    EXPECT_EQ(picker->numberOfSections(table), 28);
    EXPECT_EQ(picker->titleForHeaderInSection(table, 25), QStringLiteral("Z"));
    EXPECT_EQ(picker->titleForHeaderInSection(table, 0), QString());
    // A letter without rows has neither a title nor a height, so it takes up no room between the
    // others.
    EXPECT_EQ(picker->heightForHeaderInSection(table, 0), 0);
    EXPECT_EQ(picker->heightForHeaderInSection(table, 25), table->sectionFooterHeight());
    EXPECT_EQ(picker->heightForHeaderInSection(table, 27), picker->refreshHeader()->height());
    EXPECT_EQ(picker->viewForHeaderInSection(table, 27), picker->refreshHeader());
    EXPECT_EQ(picker->sectionIndexTitles(table),
              QStringList({ui::TableView::indexSearchTitle(), "L", "Z", "#"}));
    // The secretary "1" is nobody to play with.
    EXPECT_EQ(namesOf(picker->friendsList()).size(), 3);
    EXPECT_FALSE(namesOf(picker->friendsList()).contains(QStringLiteral("小秘书")));
}

// Ticks a whole list that is longer than the tab's limit and checks where the picker stops. On the
// friends tab six are tried: four stay chosen, the fifth and sixth are refused, and the toast says
// so.
TEST_F(FriendPickerTest, EachTabKeepsItsLimit)
{
    RuzevodovirFriendSelector *picker = ownPicker();
    QList<FriendBaseItem> friends;
    for (int i = 0; i < 6; ++i)
        friends << item(QString::number(30 + i), QStringLiteral("好友%1").arg(i));
    picker->setMyFriendsTableData(friends);
    QHash<QString, QString> numbers;
    // Counting from 1000 keeps the suffix at four digits, so each number has eleven: i = 0 gives
    // 13800001000 and i = 11 gives 13800001011.
    for (int i = 0; i < 12; ++i)
        numbers.insert(QStringLiteral("1380000%1").arg(1000 + i), QStringLiteral("联系人%1").arg(i));
    // Has to be in place before the contacts tab is opened, because the helper answers with
    // whatever it holds when it is asked.
    weibo->numbers = numbers;
    QVariantList users;
    for (int i = 0; i < 15; ++i)
        users << QVariantMap{{"id", QStringLiteral("60000000000000%1").arg(10 + i)}, {"name", QStringLiteral("微博%1").arg(i)}};

    const struct {
        int tab;
        int limit; // 0: none
        QString toast;
    } cases[] = {
        {RuzevodovirFriendSelector::FriendsTab, 4, RuzevodovirFriendSelector::TooManyPlayersToast},
        {RuzevodovirFriendSelector::ContactsTab, 10, RuzevodovirFriendSelector::TooManyContactsToast},
        {RuzevodovirFriendSelector::WeiboTab, 0, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab);
        picker->changeFriendIndexButton(c.tab);
        // The scripted helper never sends a reply of its own, so the friend list is handed to the
        // callback here.
        if (c.tab == RuzevodovirFriendSelector::WeiboTab)
            picker->weiboFriendLoadFriendFinish(QVariantMap{{"users", users}});
        // The Weibo tab's opening toast, or the limit toast of the previous pass, would otherwise
        // be read as this pass's result; the Weibo case expects no toast at all.
        dropToast(picker);
        const QList<Ref> list = picker->shownList();
        // Guards list.at(c.limit) below, the first record past the limit: index 4 is the fifth
        // friend, index 10 the eleventh contact.
        ASSERT_GE(list.size(), c.limit + 1);
        for (const Ref &r : list)
            picker->toggle(r);
        const int expected = c.limit ? c.limit : int(list.size());
        EXPECT_EQ(picker->sendFriends().size(), expected);
        EXPECT_EQ(pickerToast(picker), c.toast);
        if (c.limit) {
            EXPECT_FALSE(list.at(c.limit)->bSelected);
            // Unticking always works, and then one more fits.
            picker->toggle(list.at(0));
            EXPECT_FALSE(list.at(0)->bSelected);
            // This is the record refused a moment ago. Unticking the first took the count from 4
            // to 3 (or from 10 to 9), so it now fits.
            picker->toggle(list.at(c.limit));
            EXPECT_TRUE(list.at(c.limit)->bSelected);
        }
    }
}

// Each chip starts 5 after the end of the one before it. With widths of 40, 30 and 60 the chips
// would start at 0, 45 and 80 and the next free place would be 145. Taking the first away moves
// the rest left by 45, to 0 and 35, and the free place to 100.
TEST_F(FriendPickerTest, ChipsSlideLeftByTheWidthOfOneThatGoesAndKeepTheirRecords)
{
    RuzevodovirFriendSelector *picker = ownPicker();
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::ContactsTab);
    // An 11-digit number and, on the Weibo tab, 16-digit ids: far past an integer tag.
    const Ref a = record(QStringLiteral("13800138000"), QStringLiteral("王小明"));
    const Ref b = record(QStringLiteral("13800138001"), QStringLiteral("Li"));
    const Ref c = record(QStringLiteral("13900139000"), QStringLiteral("欧阳长名字"));
    for (const Ref &r : {a, b, c})
        picker->toggle(r);
    settle();
    const int wa = RuzevodovirFriendSelector::chipWidth(a->name);
    const int wb = RuzevodovirFriendSelector::chipWidth(b->name);
    const int wc = RuzevodovirFriendSelector::chipWidth(c->name);
    QList<QPushButton *> chips = picker->chips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(ui::frame(chips[0]), QRect(0, 5, wa, 24));
    EXPECT_EQ(ui::frame(chips[1]), QRect(wa + 5, 5, wb, 24));
    EXPECT_EQ(ui::frame(chips[2]), QRect(wa + wb + 10, 5, wc, 24));
    EXPECT_EQ(picker->nextBtnX(), wa + wb + wc + 15);

    picker->toggle(a);
    settle();
    // Read afresh, because the list taken earlier still holds the button of the chip that has
    // gone.
    chips = picker->chips();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(ui::frame(chips[0]).x(), 0);
    EXPECT_EQ(ui::frame(chips[1]).x(), wb + 5);
    EXPECT_EQ(picker->nextBtnX(), wb + wc + 10);
    // The scroll view's content has to shrink together with the chips, or it could be scrolled
    // into the empty space they leave.
    EXPECT_EQ(picker->nameView()->contentSize().width(), wb + wc + 10);

    // A chip's tap unticks exactly its own record.
    picker->clickDeleteFriendIcon(chips[1]);
    settle();
    EXPECT_FALSE(c->bSelected);
    EXPECT_TRUE(b->bSelected);
    // The elements are shared pointers, so this compares identity: the remaining entry must be the
    // very record b, not an equal copy.
    EXPECT_EQ(picker->sendFriends(), QList<Ref>({b}));

    // b is still chosen at this point. The tab switch drops it, which is why chip 0 below belongs
    // to w1.
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::WeiboTab);
    const Ref w1 = record(QStringLiteral("6543210987654321"), QStringLiteral("微博甲"));
    const Ref w2 = record(QStringLiteral("6543210987654322"), QStringLiteral("微博乙"));
    picker->toggle(w1);
    picker->toggle(w2);
    settle();
    picker->clickDeleteFriendIcon(picker->chips().at(0));
    EXPECT_FALSE(w1->bSelected);
    EXPECT_TRUE(w2->bSelected);
    // The two ids differ only in their last digit, so a chip tied to a shortened id could easily
    // lead to the wrong record.
    EXPECT_EQ(picker->chipRecord(picker->chips().at(0)), w2);
}

// Goes to another tab and back, so the friends list is seen again after its choice was dropped.
// The selected flag sits on the shared records and has to be cleared there too, not only in the
// list of chosen friends and the chips.
TEST_F(FriendPickerTest, ATabSwitchClearsTheChoiceAndRestylesTheStrip)
{
    RuzevodovirFriendSelector *picker = ownPicker();
    picker->setMyFriendsTableData({item("31", "甲"), item("32", "乙"), item("33", "丙")});
    const QList<Ref> list = picker->shownList();
    picker->toggle(list[0]);
    picker->toggle(list[1]);
    ASSERT_EQ(picker->chips().size(), 2);
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::ContactsTab);
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::FriendsTab);
    settle();
    EXPECT_TRUE(picker->sendFriends().isEmpty());
    EXPECT_TRUE(picker->chips().isEmpty());
    EXPECT_EQ(picker->nextBtnX(), 0);
    for (const Ref &r : picker->shownList())
        EXPECT_FALSE(r->bSelected);

    picker->changeFriendIndexButton(RuzevodovirFriendSelector::WeiboTab);
    QWidget *strip = picker->friendIndexView();
    // In these tags the tens digit tells the part and the units digit the tab: 12 is the Weibo
    // tab's title picture, 22 its icon and 32 its caption. A missing view, or one of another type,
    // gives an empty name, so the comparison fails without a crash.
    const auto picture = [strip](int tag) {
        auto *view = dynamic_cast<QuizImageView *>(ui::viewWithTag(strip, tag));
        return view ? view->imageName() : QString();
    };
    const auto labelColour = [strip](int tag) {
        auto *label = qobject_cast<QLabel *>(ui::viewWithTag(strip, tag));
        return label ? label->palette().color(QPalette::WindowText) : QColor();
    };
    EXPECT_EQ(picture(12), QStringLiteral("klineArena_selectfriend_title_weibo_black"));
    EXPECT_EQ(picture(22), QStringLiteral("klineArena_selectfriend_icon_weibo_white"));
    EXPECT_EQ(picture(11), QStringLiteral("klineArena_selectfriend_title_pellum_white"));
    EXPECT_EQ(picture(21), QStringLiteral("klineArena_selectfriend_icon_pellum_black"));
    // The chosen tab has a light caption on its black title picture, the other a dark one on
    // white; picture and colour must change together for the text to stay legible.
    EXPECT_EQ(labelColour(32), QColor(238, 238, 238));
    EXPECT_EQ(labelColour(31), QColor(83, 83, 83));
    // The search bar only on the Weibo tab.
    EXPECT_FALSE(picker->searchBar()->isHidden());
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::ContactsTab);
    EXPECT_TRUE(picker->searchBar()->isHidden());
}

TEST_F(FriendPickerTest, StartingOnTheFriendsTabHandsThePlayersTextOn)
{
    RuzevodovirFriendSelector *picker = ownPicker();
    Starts starts;
    picker->setSelectorDelegate(&starts);
    // With nobody chosen the press ends in a toast, and the delegate must not be called.
    picker->startGameButtonPress();
    EXPECT_EQ(pickerToast(picker), RuzevodovirFriendSelector::NoneChosenToast);
    EXPECT_TRUE(starts.players.isEmpty());

    picker->setMyFriendsTableData({item("12", "Bob"), item("11", "Amy"), item("13", "Cat")});
    const QList<Ref> list = picker->shownList();
    // The picker orders the rows itself, so a friend is looked up by id and not by the position
    // given above. An unknown id yields a null record.
    const auto byId = [&list](const QString &id) {
        for (const Ref &r : list)
            if (r->userId == id)
                return r;
        return Ref();
    };
    picker->toggle(byId("11"));
    picker->toggle(byId("12"));
    picker->startGameButtonPress();
    settle();
    // The player's own id leads the text and the two chosen friends follow, separated by commas. A
    // single entry also shows that the delegate was called once.
    EXPECT_EQ(starts.players, QStringList({userId + ",11,12"}));
    EXPECT_EQ(picker->idStr(), userId + ",11,12");
    EXPECT_TRUE(picker->sendFriends().isEmpty());
    // Starting takes the panel off its host. The fixture still owns the object, so it can be read
    // afterwards.
    EXPECT_FALSE(picker->parentWidget());
}

TEST_F(FriendPickerTest, ContactsAreARowPerNumberAndInviteInTheOrderChosen)
{
    RuzevodovirFriendSelector *picker = ownPicker();
    // The hash runs from number to name. Two numbers may therefore share the name 张伟 and still be
    // separate entries, while the name beginning with "<" has no letter and goes to section 26.
    weibo->numbers = QHash<QString, QString>{{"13800138002", "张伟"}, {"13800138001", "张伟"}, {"13700137000", "<b>Ann</b>😀"}};
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::ContactsTab);
    settle();
    EXPECT_TRUE(picker->contactsLoaded());
    const QList<Ref> zhang = picker->section(25);
    ASSERT_EQ(zhang.size(), 2);
    EXPECT_EQ(zhang[0]->name, QStringLiteral("张伟"));
    EXPECT_EQ(zhang[1]->name, QStringLiteral("张伟"));
    EXPECT_NE(zhang[0]->userId, zhang[1]->userId);
    ui::TableView *table = picker->friendsTableView();
    EXPECT_EQ(picker->heightForRowAtIndexPath(table, {25, 0}), 63);
    // The markup name shows as written.
    ASSERT_EQ(picker->section(26).size(), 1);
    auto *cell = picker->cellForRowAtIndexPath(table, {26, 0});
    auto *name = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), RuzevodovirFriendSelector::NameTag));
    auto *number = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), RuzevodovirFriendSelector::NumberTag));
    ASSERT_TRUE(name && number);
    EXPECT_EQ(name->text(), QStringLiteral("<b>Ann</b>😀"));
    // QLabel::text() returns the string as it was set, even when the label renders it as markup,
    // so only the format proves that the tags show as plain characters.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(number->text(), QStringLiteral("13700137000"));

    // Chosen second number first: the invitation keeps that order.
    picker->toggle(zhang[1]);
    picker->toggle(zhang[0]);
    // ownPicker() put the panel on a bare widget. Here it moves onto the navigation's top screen,
    // and the invitation then opens above that screen.
    picker->presentWithSuperView(nav()->topViewController());
    picker->startGameButtonPress();
    settle();
    ASSERT_EQ(topName(), QStringLiteral("RuzevodovirInviteFriendsViewController"));
    auto *invite = dynamic_cast<RuzevodovirInviteFriendsViewController *>(nav()->topViewController());
    // For a contact the record's userId is the phone number, and these are what the invitation
    // receives, in ticking order and not in row order.
    EXPECT_EQ(invite->numberArr(), QStringList({zhang[1]->userId, zhang[0]->userId}));
    // The panel stays with its choice; the keys were read and removed.
    EXPECT_EQ(picker->sendFriends().size(), 2);
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(ruzevodovir::PageParam, ruzevodovir::FriendsArrKey).isValid());
}

// Plays the helper's callbacks in their working order: opening the tab asks for the sign-in, its
// end asks for the friends, and their reply fills the list. After that come the search results and
// their effect on the choice.
TEST_F(FriendPickerTest, TheWeiboTabSignsInFirstAndSearchesOneAtATime)
{
    RuzevodovirFriendSelector *picker = ownPicker();
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::WeiboTab);
    EXPECT_EQ(pickerToast(picker), RuzevodovirFriendSelector::CheckingWeiboToast);
    EXPECT_EQ(weibo->logins, 1);
    // The load must wait for this callback; opening the tab alone only asks for the sign-in.
    picker->weiboFriendLoginFinish();
    EXPECT_EQ(weibo->loads, 1);
    // "users" null or no list: loaded, nobody.
    for (const QVariant &bad : {QVariant(QVariantMap{{"users", QVariant()}}), QVariant(QVariantMap{{"users", QVariantMap{}}}),
                                QVariant(QStringLiteral("oops"))}) {
        // Even a useless reply marks the tab as loaded, so an empty list can be told from one that
        // has not arrived.
        picker->weiboFriendLoadFriendFinish(bad);
        EXPECT_TRUE(picker->weiboLoaded());
        EXPECT_TRUE(picker->weiboList().isEmpty());
    }
    picker->weiboFriendLoadFriendFinish(QVariantMap{
        {"users", QVariantList{QVariantMap{{"id", "7000000000000001"}, {"name", "财经老王"}},
                               QVariantMap{{"id", "7000000000000002"}, {"name", "Alice"}}}}});
    EXPECT_EQ(picker->weiboList().size(), 2);
    EXPECT_EQ(picker->section(0).size(), 1); // Alice
    // A second visit does not sign in again.
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::FriendsTab);
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::WeiboTab);
    EXPECT_EQ(weibo->logins, 1);
    EXPECT_EQ(picker->section(0).size(), 1);

    // Progress only for the codes from 2.
    picker->weiboFriendStartLoad(1);
    picker->weiboFriendStopLoad(1);

    // Search results by name: a mutual friend is ticked in the list; another person joins as is;
    // the same name again unticks.
    picker->searchFinished(QVariantList{QVariantMap{{"id", "1"}, {"nickname", "Alice"}},
                                        QVariantMap{{"id", "7000000000000009"}, {"nickname", "路人甲"}}});
    // Search results carry the name under "nickname", whereas the friend list uses "name".
    ASSERT_EQ(picker->searchArray().size(), 2);
    picker->searchResultChosen(0);
    EXPECT_EQ(namesOf(picker->sendFriends()), QStringList({"Alice"}));
    // The id comes from the loaded friend, not from the search result, which said "1". Matching by
    // name is what lets the tick appear on the existing row.
    EXPECT_EQ(picker->sendFriends().at(0)->userId, QStringLiteral("7000000000000002"));
    picker->searchResultChosen(1);
    EXPECT_EQ(namesOf(picker->sendFriends()), QStringList({"Alice", "路人甲"}));
    picker->searchResultChosen(1);
    EXPECT_EQ(namesOf(picker->sendFriends()), QStringList({"Alice"}));
    EXPECT_EQ(picker->chips().size(), 1);

    // A reply that is an object finds nobody; null keeps the last results.
    picker->searchFinished(QVariantMap{{"error", "x"}});
    EXPECT_TRUE(picker->searchArray().isEmpty());
    picker->searchFinished(QVariantList{QVariantMap{{"nickname", "乙"}}});
    picker->searchFinished(QVariant());
    // The single result from the call before last is still there; had null counted as an empty
    // list, the size would be 0.
    EXPECT_EQ(picker->searchArray().size(), 1);
    picker->searchFailed();
    EXPECT_EQ(pickerToast(picker), RuzevodovirFriendSelector::SearchFailedToast);
    // A failure has to open the way for the next search again, or one lost reply would block
    // searching for good.
    EXPECT_TRUE(picker->searchAllowed());
}

// The scripted helper obtains no token, so a search sent from this picker is refused by the
// server. The second half compares unusable friend replies with a request that cannot reach the
// server at all.
TEST_F(FriendPickerTest, AgainstTheStandinSearchesGoOneAtATimeAndFailuresSayWhy)
{
    RuzevodovirFriendSelector *picker = ownPicker();
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::WeiboTab);
    // Without a Weibo token the stand-in's Weibo refuses: the failure toast, the next search allowed.
    picker->searchWeibo(QStringLiteral("a"));
    // The flag falls before searchWeibo() returns, which is how the second call is ignored without
    // waiting for any reply.
    EXPECT_FALSE(picker->searchAllowed());
    picker->searchWeibo(QStringLiteral("ab")); // nothing while one runs
    ASSERT_TRUE(until([picker] { return picker->searchAllowed(); }));
    EXPECT_EQ(pickerToast(picker), RuzevodovirFriendSelector::SearchFailedToast);

    // The friends request: a refusal and a list that is an object keep the list and say so; only
    // the refresh key asks again.
    picker->setMyFriendsTableData({item("31", "甲")});
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::FriendsTab);
    for (const QVariant &bad : {QVariant(QVariantMap{{"success", true}, {"fList", QVariantMap{{"a", 1}}}}),
                                QVariant(QVariantMap{{"success", false}})}) {
        // Both bad replies raise the same toast, so the old one must go first for each pass to
        // prove its own.
        dropToast(picker);
        picker->getFriendsFinished(bad);
        EXPECT_EQ(pickerToast(picker), RuzevodovirFriendSelector::FriendsFailedToast);
        EXPECT_EQ(picker->friendsList().size(), 1);
    }
    // With the server stopped, the refresh below ends in a transport failure and not in a reply
    // the picker could read.
    standin().stop();
    picker->refreshButtonClicked();
    EXPECT_FALSE(picker->friendsRequestAllowed());
    ASSERT_TRUE(until([picker] { return pickerToast(picker) == RuzevodovirFriendSelector::FriendsFailedToast; }));
    // Unlike a failed search, a failed friends request leaves its flag cleared, so requestData()
    // further down sends nothing and no new toast can appear.
    EXPECT_FALSE(picker->friendsRequestAllowed());
    dropToast(picker);
    picker->requestData(); // the flag stays cleared: nothing goes
    settle();
    EXPECT_EQ(pickerToast(picker), QString());
}

// Covers the whole way by taps on real widgets: tick two rows, press start, and wait for the
// playing screen that opens once the game is set up.
TEST_F(FriendPickerTest, AgainstTheStandinATeamGameStartsWithTwoFriendsFromThePicker)
{
    RuzevodovirFriendSelector *picker = roomListPicker();
    ASSERT_GE(picker->friendsList().size(), 2);
    for (const Ref &r : picker->friendsList())
        EXPECT_NE(r->userId, QStringLiteral("1"));
    // Tick the first two rows by their check keys.
    ui::TableView *table = picker->friendsTableView();
    QStringList ticked;
    // Both loops also stop at two ticks, so the pair may come from one section or from two.
    // Section 27 is left out, as it holds the refresh header and no people.
    for (int section = 0; section < 27 && ticked.size() < 2; ++section) {
        for (int row = 0; row < picker->numberOfRowsInSection(table, section) && ticked.size() < 2; ++row) {
            // Scrolled into view first, so that the table has a cell for this row that can be
            // tapped.
            table->scrollToRowAtIndexPath({section, row}, ui::TableView::ScrollPosition::Top, false);
            settle();
            ui::TableViewCell *cell = table->cellForRowAtIndexPath({section, row});
            ASSERT_TRUE(cell);
            qmxtest::tap(ui::viewWithTag(cell->contentView(), RuzevodovirFriendSelector::CheckTag));
            ticked << picker->section(section).at(row)->userId;
        }
    }
    // Stops here if a tap did not register, since the rest relies on exactly two chosen friends.
    ASSERT_EQ(picker->sendFriends().size(), 2);
    settle();
    qmxtest::screenshot(rooms, QStringLiteral("quiz_picker_friends"));
    qmxtest::tap(picker->startButton());
    ASSERT_TRUE(until([this] { return topName() == QStringLiteral("RuzevodovirPlayingViewController"); }));
    // Three players are the user and the two ticked friends.
    const RuzevodovirUserList players = ruzevodovir::value(ruzevodovir::PlayerListKey).value<RuzevodovirUserList>();
    EXPECT_EQ(players.size(), 3);
    EXPECT_EQ(picker->idStr(), QStringList({userId, ticked[0], ticked[1]}).join(','));
}

// Follows one picker through sign-in, search, contacts and a posted invitation. The order matters:
// the search and the post both use the token that the sign-in brought.
TEST_F(FriendPickerTest, AgainstTheStandinTheWeiboTabListsTheMutualFriendsAfterTheSignIn)
{
    RuzevodovirFriendSelector *picker = roomListPicker();
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::WeiboTab);
    ASSERT_TRUE(until([picker] { return picker->weiboLoaded(); }));
    EXPECT_GE(picker->weiboList().size(), 20);
    qsizetype rows = 0;
    for (int s = 0; s < 27; ++s)
        rows += picker->section(s).size();
    // Equal totals show that sorting into sections neither lost nor doubled anybody.
    EXPECT_EQ(rows, picker->weiboList().size());
    const QList<Ref> list = picker->shownList();
    for (int i = 0; i < 3; ++i)
        picker->toggle(list.at(i));
    // The ticks were set through toggle() and not by tapping rows, so the table is reloaded before
    // the picture is taken.
    picker->friendsTableView()->reloadData();
    dropToast(picker);
    settle();
    qmxtest::screenshot(rooms, QStringLiteral("quiz_picker_weibo"));

    // The search goes with the signed-in user's token now.
    picker->searchBar()->textField()->setText(QStringLiteral("曾"));
    // Setting the text is enough to start the search. Both conditions are needed, because searches
    // are also allowed before this one has begun; only the results show that it has finished.
    ASSERT_TRUE(until([picker] { return picker->searchAllowed() && !picker->searchArray().isEmpty(); }));
    EXPECT_TRUE(picker->searchTableView()->isVisible());

    addressBook->setContacts({[] {
        platform::Contact c;
        c.formattedName = QStringLiteral("周明");
        c.phoneNumbers = {QStringLiteral("13812345678"), QStringLiteral("13987654321")};
        return c;
    }()});
    addressBook->setStatus(platform::AuthorizationStatus::Authorized);
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::ContactsTab);
    settle();
    // One person with two numbers makes two rows.
    EXPECT_EQ(picker->contactsList().size(), 2);
    for (const Ref &r : picker->shownList())
        picker->toggle(r);
    picker->friendsTableView()->reloadData();
    dropToast(picker);
    settle();
    qmxtest::screenshot(rooms, QStringLiteral("quiz_picker_contacts"));

    // Three mutual friends invited by a post, with the token of the sign-in.
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::WeiboTab);
    const QList<Ref> mutual = picker->shownList();
    // These are the same three that were ticked before the visit to the contacts. The tab switches
    // cleared them, so toggling chooses them again; had they stayed ticked, this would untick
    // them.
    for (int i = 0; i < 3; ++i)
        picker->toggle(mutual.at(i));
    picker->startGameButtonPress();
    ASSERT_TRUE(until([this] { return topName() == QStringLiteral("RuzevodovirInviteFriendsViewController"); }));
    auto *invite = dynamic_cast<RuzevodovirInviteFriendsViewController *>(nav()->topViewController());
    EXPECT_EQ(invite->allFriendsName(),
              QStringLiteral("@%1,@%2,@%3").arg(mutual.at(0)->name, mutual.at(1)->name, mutual.at(2)->name));
    invite->sendButtonPress();
    ASSERT_TRUE(until([this] { return toastText() == RuzevodovirInviteFriendsViewController::WeiboPostedToast; }));
    // Once the invitation is posted, the way back is disabled.
    EXPECT_FALSE(invite->gobackBtn()->isEnabled());
}

// Tapped, a tab's caption reads on the chosen tab's dark picture, the others' on theirs, and a
// contact's number reads on its row.
TEST_F(FriendPickerTest, TheTabCaptionsAndTheContactsNumbersReadWhereTheyAreDrawn)
{
    addressBook->setContacts({[] {
        platform::Contact c;
        c.formattedName = QStringLiteral("周明");
        c.phoneNumbers = {QStringLiteral("13812345678")};
        return c;
    }()});
    addressBook->setStatus(platform::AuthorizationStatus::Authorized);
    RuzevodovirFriendSelector *picker = roomListPicker();
    QWidget *strip = picker->friendIndexView();
    qmxtest::tap(ui::viewWithTag(strip, RuzevodovirFriendSelector::ContactsTab));
    ASSERT_TRUE(until([picker] { return picker->friendIndexTag() == RuzevodovirFriendSelector::ContactsTab; }));
    dropToast(picker);
    settle();
    // Begins with a tab that is not chosen and ends with the contacts tab tapped above, so both
    // caption styles are measured.
    for (int tab = RuzevodovirFriendSelector::FriendsTab; tab <= RuzevodovirFriendSelector::ContactsTab; ++tab) {
        auto *caption = qobject_cast<QLabel *>(ui::viewWithTag(strip, tab + RuzevodovirFriendSelector::LabelOffset));
        ASSERT_TRUE(caption);
        SCOPED_TRACE(caption->text().toStdString());
        const qmxtest::TextOnBackground read = qmxtest::drawnTextReading(caption);
        // Without any drawn text there would be no colour to compare, so the contrast is only
        // looked at after this.
        ASSERT_GT(read.ink, 0);
        EXPECT_GE(read.contrast, 4.5) << read.text.name().toStdString() << " on " << read.background.name().toStdString();
    }
    ui::TableView *table = picker->friendsTableView();
    ASSERT_EQ(picker->section(25).size(), 1);
    table->scrollToRowAtIndexPath({25, 0}, ui::TableView::ScrollPosition::Top, false);
    settle();
    ui::TableViewCell *cell = table->cellForRowAtIndexPath({25, 0});
    ASSERT_TRUE(cell);
    for (int tag : {RuzevodovirFriendSelector::NameTag, RuzevodovirFriendSelector::NumberTag}) {
        auto *label = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), tag));
        ASSERT_TRUE(label);
        SCOPED_TRACE(label->text().toStdString());
        const qmxtest::TextOnBackground read = qmxtest::drawnTextReading(label);
        ASSERT_GT(read.ink, 0);
        EXPECT_GE(read.contrast, 4.5) << read.text.name().toStdString() << " on " << read.background.name().toStdString();
    }
}

} // namespace

namespace {

// The quiz's 手机通讯录 lists the numbers the SMS picker lists, by the same rule: a number written
// with its groups in brackets is a row of its own, cleaned, as is one with the country code.
TEST_F(FriendPickerTest, AgainstTheStandinTheContactsTabListsANumberWrittenWithBrackets)
{
    // The room list's picker brings its own Weibo helper, which reads the address book. The
    // scripted one would return its prepared hash and pass over the cleaning of the numbers.
    RuzevodovirFriendSelector *picker = roomListPicker();
    addressBook->setContacts({[] {
        platform::Contact c;
        c.recordId = 1;
        c.formattedName = QStringLiteral("周明");
        c.phoneNumbers = {QStringLiteral("(137) 0013 0009"), QStringLiteral("+86 138-0013-8000")};
        return c;
    }()});
    addressBook->setStatus(platform::AuthorizationStatus::Authorized);
    picker->changeFriendIndexButton(RuzevodovirFriendSelector::ContactsTab);
    settle();
    QStringList numbers;
    for (const Ref &r : picker->contactsList())
        numbers << r->userId;
    // Both rows carry the same name, and their order is not what is tested here, so the numbers
    // are sorted before comparing. "(137) 0013 0009" loses brackets and spaces and becomes
    // 13700130009; "+86 138-0013-8000" loses the country code and hyphens and becomes 13800138000.
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("13700130009"), QStringLiteral("13800138000")}));

    // The row shows the number as the invitation sends it.
    ui::TableView *table = picker->friendsTableView();
    // Searches all sections for the row because its place beside the other number of the same
    // person is not fixed by this test.
    for (int s = 0; s < 27; ++s) {
        const QList<Ref> rows = picker->section(s);
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i)->userId != QStringLiteral("13700130009"))
                continue;
            table->scrollToRowAtIndexPath({s, i}, ui::TableView::ScrollPosition::Middle, false);
            settle();
            ui::TableViewCell *cell = table->cellForRowAtIndexPath({s, i});
            ASSERT_NE(cell, nullptr);
            auto *number = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), RuzevodovirFriendSelector::NumberTag));
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->text(), QStringLiteral("13700130009"));
            // The label's text could be right while the label is clipped or covered, so the
            // drawing is checked as well.
            EXPECT_TRUE(qmxtest::textDrawn(number)) << "the number is not on screen";
            return;
        }
    }
    // Reached only when no row matched, since the loop returns after checking the one it finds.
    // Without this line a missing row would let the test pass.
    ADD_FAILURE() << "no row of 13700130009";
}

} // namespace
