// Friend discovery against the stand-in: the number screen, people you may know (sources, tips by
// address-book access), the impression tags and their limits, the matching users and the end of
// the first-run chain, and the text-message invitations with their address-book picker.
#include "FriendDiscoveryStandin.h"
#include "FriendsFixture.h"
#include "SocialStore.h"

#include "account/WelcomeRouting.h"
#include "chat/ChatFriendListStore.h"
#include "chat/ChatSQLModel.h"
#include "core/UploadContact.h"
#include "friends/AddFriendRowCell.h"
#include "friends/ContactsBook.h"
#include "friends/ContactsController.h"
#include "friends/FindFriend.h"
#include "friends/FindKnowViewController.h"
#include "friends/FindMainController.h"
#include "friends/FriendImpressionController.h"
#include "friends/FriendPhoneController.h"
#include "friends/InviteIndexViewController.h"
#include "friends/KnowUserParserJson.h"
#include "friends/LoadMyFriendToDB.h"
#include "friends/MyImpressionController.h"
#include "friends/TagItemView.h"
#include "friends/FriendsPalette.h"
#include "support/Contrast.h"
#include "support/PhoneSizes.h"
#include "platform/AddressBook.h"
#include "platform/AlertView.h"
#include "platform/SearchBar.h"
#include "platform/ScrollView.h"
#include "platform/SmsComposer.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/ElidedLabel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

using friendstest::FriendsFixture;

// Gives the parsers the nested maps and lists they work on. Invalid text becomes an invalid
// QVariant without a message.
QVariant discoveryJson(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).toVariant();
}

// Makes one person of the address book as the platform hands it over, with the numbers in the
// spelling given. The name may be empty and the list of numbers too.
platform::Contact bookPerson(int id, const QString &name, const QStringList &numbers)
{
    platform::Contact c;
    c.recordId = id;
    c.formattedName = name;
    c.phoneNumbers = numbers;
    // The labels run parallel to the numbers, so there must be one for each. They are all the
    // same, since the tests look at numbers alone.
    for (qsizetype i = 0; i < numbers.size(); ++i)
        c.phoneLabels << QStringLiteral("_$!<Mobile>!$_");
    return c;
}

// Unlike the user search, this parser keeps an object without an id: in the odd-elements case the
// number, text, null and array are dropped, but the empty object gives a user with an empty id.
TEST(KnowUserParserJson, ReadsSuggestionsWhateverTheirShape)
{
    const struct {
        const char *label;
        const char *reply;
        // Ids expected in the order of the reply; an empty string stands for an entry that has
        // none.
        QStringList ids;
    } cases[] = {
        {"no list", R"({"success":true})", {}},
        {"list null", R"({"fList":null})", {}},
        {"list an object", R"({"fList":{"userId":"2"}})", {}},
        {"odd elements", R"({"fList":[1,"x",null,[],{"userId":"20001"},{}]})", {"20001", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QStringList ids;
        for (const KnowUser &u : KnowUserParserJson().parserKnowUserList(discoveryJson(c.reply)))
            ids << u.knowUserId;
        EXPECT_EQ(ids, c.ids);
    }
    // The id comes as a number and must be text afterwards, isVip comes as text and must be the
    // number 1. The name keeps its markup.
    const KnowUser u = KnowUserParserJson().parserKnowUser(discoveryJson(
        R"({"userId":30001,"userName":"<b>王</b>😀","headUrl":"http://h/a.png","openName":"老王","type":"qq","isVip":"1"})"));
    EXPECT_EQ(u.knowUserId, "30001");
    EXPECT_EQ(u.knowUserName, QStringLiteral("<b>王</b>😀"));
    EXPECT_EQ(u.headurl, "http://h/a.png");
    EXPECT_EQ(u.openName, QStringLiteral("老王"));
    EXPECT_EQ(u.userLevel, 1);
    EXPECT_EQ(KnowUser::sourceLabel("mb"), QStringLiteral("通讯录"));
    EXPECT_EQ(KnowUser::sourceLabel("sinawb"), QStringLiteral("新浪微博"));
    EXPECT_EQ(KnowUser::sourceLabel("qq"), QStringLiteral("QQ好友"));
    // A source that has no label of its own falls to the general one, and so does an empty source.
    EXPECT_EQ(KnowUser::sourceLabel("wx"), QStringLiteral("其它"));
    EXPECT_EQ(KnowUser::sourceLabel(""), QStringLiteral("其它"));
}

TEST(ContactsBook, ListsEachPersonWithTheirOwnNumbersAndFindsThem)
{
    // Six people cover the cases: two with the same name, one nameless, one with nothing at all, a
    // Latin name and a name that starts with markup.
    const ContactsBook book = ContactsBook::build({
        bookPerson(1, QStringLiteral("张三"), {"139-1234-5601"}),
        bookPerson(2, QStringLiteral("张三"), {"13912345602", "010 6234 5678"}),
        bookPerson(3, QString(), {"+86 135 5555 7777"}),
        bookPerson(4, QString(), {}),
        bookPerson(5, QStringLiteral("Alice"), {"13622224444"}),
        bookPerson(6, QStringLiteral("<b>李</b>😀"), {"13700001111"}),
    });
    ASSERT_EQ(book.items.size(), 5); // nobody without a number
    // The nameless person goes under "#" by its number; the two of one name keep their own.
    QStringList names;
    // Expected order: the nameless person, shown by the number without its country code, then the
    // markup name, Alice and the two of one name in the order of the book.
    for (const ContactsItem &i : book.items)
        names << i.name;
    // Keys: "" and "<B>L</B>..." sort before the letters.
    EXPECT_EQ(names, (QStringList{"13555557777", QStringLiteral("<b>李</b>😀"), "Alice", QStringLiteral("张三"),
                                  QStringLiteral("张三")}));
    // The two under the last section are the person without a name and the one whose name starts
    // with "<".
    EXPECT_EQ(book.sections.at(NameSections::Other).size(), 2);
    // Record 1 sits at index 3. Its dashes are gone, and the number of its namesake has not been
    // mixed in.
    EXPECT_EQ(book.items.at(3).numbers, QStringList{"13912345601"});
    // Record 2 keeps both its numbers in their order. The second is a landline with its area code,
    // cleaned of spaces.
    EXPECT_EQ(book.items.at(4).numbers, (QStringList{"13912345602", "01062345678"}));

    // Initials match in upper, lower and mixed case, an ideograph matches the name, and digits
    // match the cleaned numbers: "010" finds the landline of record 2. An empty search finds
    // nobody, not everybody, and a percent sign or a quotation mark has no special meaning.
    const struct {
        QString search;
        QList<int> records;
    } searches[] = {
        {"zs", {1, 2}}, {"ZS", {1, 2}}, {"Zs", {1, 2}}, {QStringLiteral("张"), {1, 2}}, {"1391", {1, 2}},
        {"010", {2}},   {"al", {5}},    {"AL", {5}},    {"1355", {3}},                  {"", {}},
        {"x", {}},      {"%", {}},      {"\"", {}},
    };
    for (const auto &s : searches) {
        SCOPED_TRACE(s.search.toStdString());
        QList<int> records;
        for (const ContactsItem &i : ContactsBook::filter(book.items, s.search))
            records << i.recordId;
        // Sorted by record so that the comparison depends on who is found and not on the order of
        // the list.
        std::sort(records.begin(), records.end());
        EXPECT_EQ(records, s.records);
    }
}

// The picker offers only the people an invitation can reach, by the rule the address-book upload
// keeps numbers by: a person whose every number is no dialable one is left out, whatever it is
// called, and a dialable number is kept cleaned.
TEST(ContactsBook, OnlyPeopleWithADialableNumberAreListed)
{
    // As long as a number can get by mistake; it is used alone and among other numbers.
    const QString forty = QStringLiteral("1").repeated(40);
    const struct {
        const char *label;
        // Numbers as they stand in the address book, before cleaning.
        QStringList written;
        QStringList numbers; // empty: not listed
    } cases[] = {
        {"a word for a number", {"callme"}, {}},
        {"forty digits", {forty}, {}},
        {"an empty number", {""}, {}},
        {"no number at all", {}, {}},
        {"ten digits", {"1391234560"}, {}},
        {"another country's", {"+1 415 555 0100"}, {}},
        {"a mobile number", {"139-1234-5601"}, {"13912345601"}},
        {"with the country code", {"+86 135 5555 7777"}, {"13555557777"}},
        {"one dialable among others", {"callme", forty, "(0086) 136 2222 4444", ""}, {"13622224444"}},
    };
    // The foreign case is the subtle one: without its signs it reads 14155550100, eleven digits
    // starting with 1 like a mobile number here. The country code must therefore be judged before
    // the signs are thrown away. The codes +86 and (0086), by contrast, are cut off and the rest
    // is kept.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const ContactsBook book = ContactsBook::build({bookPerson(1, QStringLiteral("王五"), c.written)});
        // Stops the case before first() when the person is missing.
        ASSERT_EQ(book.items.size(), c.numbers.isEmpty() ? 0 : 1);
        if (!c.numbers.isEmpty()) {
            // In the mixed case the word, the forty digits and the empty entry disappear and one
            // number remains, so the list holds no entry that cannot be dialled.
            EXPECT_EQ(book.items.first().numbers, c.numbers);
        }
        // The same rule as the upload's.
        bool uploaded = false;
        // One dialable number is enough, so the results are joined with "or" over all the numbers
        // as written.
        for (const QString &w : c.written)
            uploaded = uploaded || !UploadContact::dialableNumber(w).isEmpty();
        // Keeps the picker and the upload in step. If one of the two rules is changed alone, a
        // case fails here.
        EXPECT_EQ(uploaded, !c.numbers.isEmpty());
    }
}

// A large book, to check the grouping and the search beyond a handful of rows. No time is
// measured.
TEST(ContactsBook, FiveThousandPeople)
{
    QList<platform::Contact> people;
    // The numbers are padded to eight digits after 139: person 42 gets 13900000042. All numbers
    // therefore differ and have eleven digits.
    for (int i = 0; i < 5000; ++i)
        people << bookPerson(i + 1, QStringLiteral("用户%1").arg(i), {QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'))});
    const ContactsBook book = ContactsBook::build(people);
    EXPECT_EQ(book.items.size(), 5000);
    // All the names start with the same ideograph, which sorts under Y, so one section has to hold
    // the whole book.
    EXPECT_EQ(book.sections.at(NameSections::Letters.indexOf('Y')).size(), 5000);
    // The search has ten of the eleven digits, which leaves the last one open: 13900004990 to
    // 13900004999, the people 4990 to 4999, ten in all.
    EXPECT_EQ(ContactsBook::filter(book.items, "1390000499").size(), 10);
}

// Runs the discovery screens against a test server with the friend routes added, and with a test
// address book and message composer in place of the platform's. Tests seed the server through the
// stores, act on the screens and then read the request log, the cache and the composer.
class FriendDiscoveryTest : public FriendsFixture {
protected:
    // The base class goes first, because the discovery routes are installed on top of its server
    // and accounts. The returned store is shared with the routes, so what a test writes into it is
    // what the server answers from.
    void prepareStandin(StandinServer &server) override
    {
        FriendsFixture::prepareStandin(server);
        discovery = installFriendDiscoveryRoutes(server, accounts);
    }

    void SetUp() override
    {
        FriendsFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        // These two names are freed before they are added again below; the other screens are added
        // without this.
        for (const char *name : {"FriendPhoneController", "FindMainController"})
            r.remove(name);
        r.add<FriendPhoneController>("FriendPhoneController");
        r.add<FindKnowViewController>("FindKnowViewController");
        r.add<MyImpressionController>("MyImpressionController");
        r.add<FriendImpressionController>("FriendImpressionController");
        r.add<InviteIndexViewController>("InviteIndexViewController");
        r.add<ContactsController>("ContactsController");
        r.add<FindMainController>("FindMainController");
        auto book = std::make_unique<platform::TestAddressBook>();
        // Ownership goes to the platform services a few lines on. The plain pointer is kept so
        // that tests can change contacts and access.
        addressBook = book.get();
        // Access is allowed unless a test says otherwise.
        addressBook->setStatus(platform::AuthorizationStatus::Authorized);
        platform::Services::setAddressBook(std::move(book));
        auto sms = std::make_unique<platform::TestSmsComposer>();
        composer = sms.get();
        platform::Services::setSmsComposer(std::move(sms));
        // The flag lives in the user defaults, which outlast a single test. It is cleared before
        // and after, so that a finished first run does not leak into another test.
        platform::UserDefaults::standard().remove(FriendImpressionFlag);
        // The name is needed by the invitation tests, whose text is built from it.
        nameSignedInUser();
    }

    // The signed-in record carries the account's name, as after a real sign-in.
    void nameSignedInUser() const
    {
        // Leaves everything as it is when nobody is signed in or the server does not know the id.
        // A test that signs in as somebody else must call this again, since it works on the user
        // signed in at that moment.
        if (const std::shared_ptr<QMXUser> user = Session::current().user())
            if (const auto account = accounts->account(user->userId))
                user->name = account->name;
    }

    // Takes out the five screens added without a prior remove. The two whose names were replaced
    // stay registered when the base class takes over.
    void TearDown() override
    {
        for (const char *name : {"FindKnowViewController", "MyImpressionController", "FriendImpressionController",
                                    "InviteIndexViewController", "ContactsController"})
            ui::ScreenRegistry::instance().remove(name);
        platform::UserDefaults::standard().remove(FriendImpressionFlag);
        FriendsFixture::TearDown();
    }

    // The top screen as the given class, or null when another one is on top, so a failed step
    // shows as a null pointer.
    template <class Screen>
    Screen *top() const
    {
        return qobject_cast<Screen *>(nav()->topViewController());
    }

    // Opens the suggestions and waits until their list has no request under way. It can return
    // null, and a timeout is recorded but does not stop the caller, so tests assert on the result.
    FindKnowViewController *openKnow()
    {
        auto *screen = open<FindKnowViewController>("FindKnowViewController");
        if (screen) {
            EXPECT_TRUE(qmxtest::waitFor([screen] { return !screen->tableView()->isRequestOutstanding(); }, 10000));
        }
        return screen;
    }

    // The same for the tag screen, which reports the end of its request by a flag of its own. The
    // tags are in place afterwards unless the request failed.
    MyImpressionController *openTags()
    {
        auto *screen = open<MyImpressionController>("MyImpressionController");
        if (screen) {
            EXPECT_TRUE(qmxtest::waitFor([screen] { return screen->bReqFinished(); }, 10000));
        }
        return screen;
    }

    // Finds a key by its place in its area. The item's tag is the area's base plus the index, and
    // the button inside has a fixed tag. Null means there is no such place, which the tests use
    // both to check that a key is absent and to end a loop. The index follows the current order,
    // so it has to be looked up again after a move.
    static QPushButton *tagButton(MyImpressionController *screen, bool chosen, int i)
    {
        ui::ScrollView *area = chosen ? screen->upView() : screen->downView();
        QWidget *item = ui::viewWithTag(area->contentView(), (chosen ? MyImpressionController::ChosenTag
                                                                : MyImpressionController::OfferedTag) + i);
        return item ? qobject_cast<QPushButton *>(ui::viewWithTag(item, TagItemView::ButtonTag)) : nullptr;
    }

    // A tag key pressed as a finger does (its clicked signal), then the deferred deletions run.
    static void press(QPushButton *button)
    {
        // The assertion leaves this helper alone; the calling test goes on with the failure
        // recorded.
        ASSERT_NE(button, nullptr);
        button->click();
        // Deletions put off by deleteLater do not run by themselves in a test without a running
        // event loop. Old keys would otherwise linger and could be found by their tags. The button
        // passed in may be gone after this line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QStringList names(const QList<TagItem> &tags)
    {
        QStringList list;
        for (const TagItem &t : tags)
            list << t.tagName;
        return list;
    }

    // The server's discovery data: uploaded numbers and invitations.
    std::shared_ptr<FriendDiscoveryStore> discovery;
    // Borrowed from the platform services, which own it. It must not be deleted here.
    platform::TestAddressBook *addressBook = nullptr;
    // Borrowed in the same way; it keeps the messages that would have been sent.
    platform::TestSmsComposer *composer = nullptr;
};

TEST_F(FriendDiscoveryTest, TheNumberScreenChecksTheNumber)
{
    // Typed numbers are judged as they stand. Eleven digits pass, and so does a plus in place of
    // the first digit, as in +3900139000. Ten or twelve digits, spaces and a letter are refused,
    // although the address book accepts numbers with spaces.
    const struct {
        QString typed;
        QString toast; // empty: people you may know open with the number
    } cases[] = {
        {"", RAJudgement::PhoneEmptyText},         {"13900139000", ""},
        {"+3900139000", ""},                       {"1390013900", RAJudgement::PhoneWrongText},
        {"139001390001", RAJudgement::PhoneWrongText}, {"139 0013 9000", RAJudgement::PhoneWrongText},
        {"1390013900a", RAJudgement::PhoneWrongText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto *screen = open<FriendPhoneController>("FriendPhoneController");
        ASSERT_NE(screen, nullptr);
        screen->textFieldAccount()->setText(c.typed);
        // Cleared for each case, so that the count of 1 awaited below belongs to this tap.
        standin().clearRequestLog();
        qmxtest::tap(screen->findBtn());
        nav()->finishTransition();
        if (c.toast.isEmpty()) {
            auto *know = top<FindKnowViewController>();
            ASSERT_NE(know, nullptr);
            // The request is sent by the screen that opened, so the test waits for it to arrive at
            // the server before reading its fields.
            ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount("getKnow") == 1; }, 10000));
            EXPECT_EQ(standin().lastRequest("getKnow").field("phone"), c.typed);
            // The number is passed on through the cache and must be removed when the next screen
            // has taken it. Otherwise a later visit from the hub would send it again.
            EXPECT_FALSE(QMXCache::shareQMXCache().cache().value(FriendHomeDict).toMap().contains("PhoneText"));
            know->goBackWithAnimated(false);
            nav()->finishTransition();
        } else {
            EXPECT_EQ(toastText(), c.toast);
            // The same screen is still on top, not a new one of its class.
            EXPECT_EQ(top<FriendPhoneController>(), screen);
        }
        // Leaves the stack as it was before the case; in the accepted cases the suggestions were
        // popped just before.
        screen->goBackWithAnimated(false);
        nav()->finishTransition();
    }
}

TEST_F(FriendDiscoveryTest, TheFirstRunNumberScreenHasNoWayBack)
{
    // The ordinary way first: without the mark in the cache there is a back button and the drag
    // back works.
    auto *plain = open<FriendPhoneController>("FriendPhoneController");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->bFriendImpressionFrom());
    // isVisibleTo asks whether the button would show once its screen does, so the window need not
    // be on display.
    EXPECT_TRUE(plain->leftBtn()->isVisibleTo(plain));
    EXPECT_TRUE(plain->canDragBack());
    plain->goBackWithAnimated(false);
    nav()->finishTransition();

    open<FriendsTestScreen>("HomeViewController");
    auto *home = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
    // The mark is set before the number screen opens, because the screen reads it when it is
    // opened.
    home->putValueToParamDictionary(FriendHomeDict, "yes", "FriendImpressionFrom");
    auto *first = open<FriendPhoneController>("FriendPhoneController");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->bFriendImpressionFrom());
    EXPECT_FALSE(first->leftBtn()->isVisibleTo(first));
    // Hiding the button is not enough; the drag would lead back as well.
    EXPECT_FALSE(first->canDragBack());
    // The mark is used up, so that the next ordinary visit has its back button again.
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().value(FriendHomeDict).toMap().contains("FriendImpressionFrom"));
    qmxtest::screenshot(first, "friends_discovery_number");
}

TEST_F(FriendDiscoveryTest, PeopleYouMayKnowFromTheHubWithTheirSources)
{
    // The account has uploaded the demo book from its phone and is bound to Sina Weibo and QQ, as
    // are two people outside the book (one at each).
    const QString me = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::NewDemoAccount)->userId;
    // The book is keyed by the digits of a number and gives the name it is stored under. This is
    // why accounts are compared by their digits below.
    const QHash<QString, QString> book = FriendDiscoveryStore::demoNumbers();
    discovery->addNumbers(me, book);
    // The account needs its own binding at both services, or the server has nothing to link it
    // with the other two.
    accounts->bindIdentity(QStringLiteral("sinawb"), QStringLiteral("wb-me"), me);
    accounts->bindIdentity(QStringLiteral("qq"), QStringLiteral("qq-me"), me);
    QStringList outside;
    // Picks the people who can be known by a binding alone: not the account itself, not the
    // secretary, nobody from the uploaded book and no friend. With one of those the source would
    // not be clear.
    for (const StandinAccount &a : accounts->accounts())
        if (a.userId != me && a.userId != SocialStore::Secretary && !book.contains(FriendDiscoveryStore::digitsOf(a.userAccount))
            && !accounts->social().areFriends(me, a.userId))
            outside << a.userId;
    // Both places are read below, so fewer than two candidates must stop the test.
    ASSERT_GE(outside.size(), 2);
    // This one has a name at the service, the QQ one below has none. Both have to appear.
    accounts->bindIdentity(QStringLiteral("sinawb"), QStringLiteral("wb-other"), outside.at(0), QStringLiteral("阿杰的微博"));
    accounts->bindIdentity(QStringLiteral("qq"), QStringLiteral("qq-other"), outside.at(1));

    // The server is prepared before the sign-in and the visit, so that the first request already
    // finds the numbers and bindings.
    signIn(AccountStore::NewDemoAccount);
    nameSignedInUser();
    auto *hub = open<FindMainController>("FindMainController");
    ASSERT_NE(hub, nullptr);
    hub->maybeFriend();
    nav()->finishTransition();
    auto *know = top<FindKnowViewController>();
    ASSERT_NE(know, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([know] { return !know->tableView()->isRequestOutstanding(); }, 10000));
    EXPECT_EQ(standin().lastRequest("getKnow").field("phone"), "");
    // An empty value may also be what a missing field reads as, so the presence of the field is
    // checked separately.
    EXPECT_TRUE(standin().lastRequest("getKnow").hasField("phone"));
    QStringList types;
    // The sources are collected for the whole list, and the two people bound above are checked one
    // by one: each must carry the service they were bound at.
    for (const KnowUser &u : know->tableView()->itemList()) {
        types << u.type;
        if (u.knowUserId == outside.at(0)) {
            EXPECT_EQ(u.type, "sinawb");
        }
        if (u.knowUserId == outside.at(1)) {
            EXPECT_EQ(u.type, "qq");
        }
    }
    // The demo friends' numbers are in the uploaded book; two more are known at Weibo and QQ.
    EXPECT_TRUE(types.contains("mb"));
    EXPECT_TRUE(types.contains("qq"));
    EXPECT_TRUE(types.contains("sinawb"));
    EXPECT_TRUE(know->tableView()->isVisibleTo(know));
    EXPECT_FALSE(know->tipLabel()->isVisibleTo(know));
    EXPECT_FALSE(know->tipsView()->isVisibleTo(know));
    // 江南价投 (10003) is in the book as 王建国.
    const auto found = std::find_if(know->tableView()->itemList().begin(), know->tableView()->itemList().end(),
                                    [](const KnowUser &u) { return u.knowUserId == "10003"; });
    ASSERT_NE(found, know->tableView()->itemList().end());
    EXPECT_EQ(found->type, "mb");
    // The name from the book is shown beside the user's own name but does not decide the section:
    // the row stands under J for the user's name, not under W for the name in the book.
    EXPECT_EQ(found->openName, QStringLiteral("王建国"));
    EXPECT_EQ(know->tableView()->sectionArray().at(NameSections::Letters.indexOf('J')).first().knowUserId, "10003");
    qmxtest::wait(300); // the avatars arrive
    qmxtest::screenshot(know, "friends_discovery_know");

    // A row opens the home page; its add button the request composer with the person's id.
    know->tableView()->addButtonClicked(nullptr); // no cell: nothing
    EXPECT_EQ(topName(), "FindKnowViewController");
    // A section's number is the place of its letter in the list of letters, not its place among
    // the filled sections.
    const int j = NameSections::Letters.indexOf('J');
    ui::TableView *table = know->tableView();
    // The row is brought into view first, since the table may have no cell for a row that is out
    // of sight. The null check below depends on this.
    table->scrollToRowAtIndexPath(ui::IndexPath(j, 0), ui::TableView::ScrollPosition::Top, false);
    auto *cell = table->cellForRowAtIndexPath(ui::IndexPath(j, 0));
    ASSERT_NE(cell, nullptr);
    qmxtest::tap(qobject_cast<AddFriendRowCell *>(cell)->addButton());
    nav()->finishTransition();
    EXPECT_EQ(topName(), "RAAddFriendText");
    // The composer gets the person through this cache entry, so a wrong row would show here as
    // another id.
    EXPECT_EQ(QMXCache::shareQMXCache().cache().value(FindFriendDict).toMap().value("userId"), "10003");
}

TEST_F(FriendDiscoveryTest, SortsTheSecretaryAndOddNamesUnderTheHash)
{
    // Four people chosen for their first characters: the secretary, a name that starts with a
    // digit, one that starts with an ideograph under A, and one that starts with markup. The
    // letter Z inside the markup must not count.
    standin().setReply("getKnow", QByteArray(R"({"fList":[{"userId":"1","userName":"小秘书"},
        {"userId":"20001","userName":"123股神","type":"mb"},{"userId":"20002","userName":"阿杰","type":"sinawb"},
        {"userId":"20003","userName":"<i>Zed</i>","type":"qq"}]})"));
    auto *know = openKnow();
    ASSERT_NE(know, nullptr);
    const auto &sections = know->tableView()->sectionArray();
    QStringList hash;
    for (const KnowUser &u : sections.at(NameSections::Other))
        hash << u.knowUserId;
    // Within the section the people keep the order of the reply.
    EXPECT_EQ(hash, (QStringList{"1", "20001", "20003"}));
    EXPECT_EQ(sections.at(0).size(), 1);
    const QStringList index = know->tableView()->sectionIndexTitles(know->tableView());
    // The index lists the search sign, then the sections that have people, so it is shorter than
    // the number of sections.
    EXPECT_EQ(index, (QStringList{ui::TableView::indexSearchTitle(), "A", "#"}));
    // Section 1 has nobody. It exists all the same, without title and height, so that section
    // numbers stay tied to the letters.
    EXPECT_EQ(know->tableView()->titleForHeaderInSection(know->tableView(), 1), "");
    EXPECT_EQ(know->tableView()->heightForHeaderInSection(know->tableView(), 1), 0);
    // The sign stands at place 2 of the index but belongs to the last section. Using the place in
    // the index as the section would scroll to the wrong one.
    EXPECT_EQ(know->tableView()->sectionForSectionIndexTitle(know->tableView(), "#", 2), NameSections::Other);
}

TEST_F(FriendDiscoveryTest, TipsByAddressBookAccessWhenNobodyIsFound)
{
    // The tip follows the access to the address book, not the reason for the empty list. Without
    // access the label about the locked book shows, with access the general tip, and a server that
    // is down changes nothing about it.
    const struct {
        const char *label;
        platform::AuthorizationStatus status;
        QByteArray reply; // empty: the server is down
        bool lockedTip;
    } cases[] = {
        {"refused, nobody", platform::AuthorizationStatus::Denied, R"({"fList":[]})", true},
        {"allowed, nobody", platform::AuthorizationStatus::Authorized, R"({"success":true})", false},
        {"allowed, list null", platform::AuthorizationStatus::Authorized, R"({"fList":null})", false},
        {"refused, server down", platform::AuthorizationStatus::Denied, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        addressBook->setStatus(c.status);
        // Port 1 is not the test server's, so this case has no reply at all.
        if (c.reply.isEmpty())
            pointBaseUrlsAt(1);
        else
            standin().setReply("getKnow", c.reply);
        auto *know = openKnow();
        ASSERT_NE(know, nullptr);
        // An empty list hides the table in all four cases; exactly one of the two tips takes its
        // place.
        EXPECT_FALSE(know->tableView()->isVisibleTo(know));
        EXPECT_EQ(know->tipLabel()->isVisibleTo(know), c.lockedTip);
        EXPECT_EQ(know->tipsView()->isVisibleTo(know), !c.lockedTip);
        // A failed request is silent on this screen, unlike on the tag screens.
        EXPECT_EQ(toastText(), "");
        if (c.lockedTip && !c.reply.isEmpty())
            qmxtest::screenshot(know, "friends_discovery_know_locked");
        know->goBackWithAnimated(false);
        nav()->finishTransition();
        // Puts the addresses back after each case, so that the case with the server down does not
        // affect what follows.
        pointBaseUrlsAt(standin().httpPort());
    }
}

TEST_F(FriendDiscoveryTest, TagsMoveBetweenTheAreasWithinTheLimits)
{
    auto *tags = openTags();
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(tags->myData().isEmpty());
    EXPECT_EQ(tags->tagData().size(), FriendDiscoveryStore::tags().size());
    // The limits come from the server's reply and are not constants of the screen.
    EXPECT_EQ(tags->min(), 3);
    EXPECT_EQ(tags->max(), 5);
    // Two chosen: too few.
    for (int k = 0; k < 2; ++k)
        press(tagButton(tags, false, 0));
    // Place 0 was pressed twice. The second press took the next tag, as the offer had closed up
    // after the first.
    EXPECT_EQ(names(tags->myData()), (QStringList{QStringLiteral("价值投资"), QStringLiteral("短线高手")}));
    tags->rightButtonClicked();
    EXPECT_EQ(toastText(), MyImpressionController::minText(3));
    // Too few tags keep the screen where it is, and the chosen ones are not lost.
    EXPECT_EQ(top<MyImpressionController>(), tags);
    // Five chosen: no sixth, until one goes back (to the end of the offer).
    for (int k = 0; k < 3; ++k)
        press(tagButton(tags, false, 0));
    ASSERT_EQ(tags->myData().size(), 5);
    // The sixth press must leave both areas as they are and show just the message.
    press(tagButton(tags, false, 0));
    EXPECT_EQ(toastText(), MyImpressionController::maxText(5));
    EXPECT_EQ(tags->myData().size(), 5);
    // Counting from 0, place 5 would be the sixth key. Its absence shows that the area and the
    // data agree.
    EXPECT_EQ(tagButton(tags, true, 5), nullptr);
    // Place 1 is the second tag chosen. It returns to the end of the offer and not to its former
    // place.
    press(tagButton(tags, true, 1));
    EXPECT_EQ(tags->tagData().last().tagName, QStringLiteral("短线高手"));
    EXPECT_EQ(tagButton(tags, false, int(tags->tagData().size()) - 1)->text(), QStringLiteral("短线高手"));
    // Four tags are left. At three in a row they need two rows, and 1 plus twice 45 is 91.
    EXPECT_EQ(tags->upView()->contentSize().height(), 91);
    // Place 4 of the offer is the second column of the second row, which checks the grid's step in
    // both directions.
    EXPECT_EQ(ui::viewWithTag(tags->downView()->contentView(), MyImpressionController::OfferedTag + 4)->pos(), QPoint(112, 50));
    qmxtest::screenshot(tags, "friends_discovery_tags");
    tags->rightButtonClicked();
    nav()->finishTransition();
    auto *matches = top<FriendImpressionController>();
    ASSERT_NE(matches, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([matches] { return matches->bReqFinished(); }, 10000));
    // Tags 1 to 5 were picked in order and tag 2 was put back, so the ids go out as 1, 3, 4 and 5,
    // separated by commas.
    EXPECT_EQ(standin().lastRequest("submitFriendByTag").field("tagIds"), "1,3,4,5");
    // The ids reach the matching screen through the cache and must be gone once it has read them.
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().value(FriendHomeDict).toMap().contains("tagIds"));
    // This and the next check keep the loop below from passing on nothing: there must be matches,
    // and the account must have friends who could wrongly be among them.
    ASSERT_FALSE(matches->itemList().isEmpty());
    ASSERT_FALSE(accounts->social().friendsOf(demo).isEmpty());
    for (const FriendImpression &u : matches->itemList()) {
        EXPECT_FALSE(u.tagsName.isEmpty());
        // Only people to add: no friend of the account.
        EXPECT_FALSE(accounts->social().areFriends(demo, u.userId)) << u.name.toStdString();
    }
    EXPECT_TRUE(matches->tableView()->isVisibleTo(matches));
    qmxtest::wait(300);
    qmxtest::screenshot(matches, "friends_discovery_matches");
    // The next visit shows the chosen tags on top.
    tags->requestMyImpressionData(demo);
    ASSERT_TRUE(qmxtest::waitFor([tags] { return tags->bReqFinished(); }, 10000));
    // The four tags were stored by the submission, so the server now returns them as chosen.
    EXPECT_EQ(tags->myData().size(), 4);
    // A chosen tag must not be offered at the same time, so both areas together make up the full
    // set.
    EXPECT_EQ(tags->tagData().size(), FriendDiscoveryStore::tags().size() - 4);
}

// A tag picked or put back with a real click: the grids of both areas stay where the eye left
// them. Only the picked key goes (to the end of the other area) and the keys after it in its own
// area close up by one place; neither area scrolls.
TEST_F(FriendDiscoveryTest, APickedTagLeavesTheOtherKeysWhereTheyStand)
{
    auto *tags = openTags();
    ASSERT_NE(tags, nullptr);
    // One chosen first, so that both areas hold keys; the offer (eight rows) is taller than its
    // area, and each pick below keeps its rows.
    press(tagButton(tags, false, 0));
    ASSERT_EQ(tags->myData().size(), 1);
    // The window frame of every key of an area, in its order.
    const auto framesOf = [tags](bool chosen) {
        QList<QRect> frames;
        const int n = int(chosen ? tags->myData().size() : tags->tagData().size());
        for (int i = 0; i < n; ++i) {
            QPushButton *key = tagButton(tags, chosen, i);
            // A missing key gives an empty rectangle, which keeps the list's length and fails the
            // comparison instead of crashing.
            frames << (key ? QRect(key->mapTo(tags->window(), QPoint(0, 0)), key->size()) : QRect());
        }
        return frames;
    };
    // The key is named by its distance from the end of its area, so that a case does not depend on
    // how many tags are offered.
    struct PickCase {
        const char *what;
        bool chosen;     // the key is in the chosen area
        bool scrollDown; // the offer scrolled to its end first
        int fromEnd;     // the key's place counted from the end of its area (0: the last)
    };
    // The cases build on each other. The chosen area goes from one key to two, back to one, to two
    // and to one again. In the last case, one from the end of two is therefore the first chosen
    // key.
    const PickCase cases[] = {
        {"an offered key low in the scrolled offer", false, true, 1},
        {"a chosen key put back, the offer scrolled", true, true, 0},
        {"an offered key with the offer at its top", false, false, 15},
        {"the first chosen key put back, the offer at its top", true, false, 1},
    };
    for (const PickCase &c : cases) {
        SCOPED_TRACE(c.what);
        ui::ScrollView *offer = tags->downView();
        // Both ends are asked of the view itself, so the test holds for each size of the area.
        offer->setContentOffset(c.scrollDown ? offer->maximumContentOffset() : offer->minimumContentOffset());
        QCoreApplication::processEvents();
        const QPointF offset = offer->contentOffset();
        // Makes sure that the case is what it says: with an offer that fits its area, the scrolled
        // cases would prove nothing.
        ASSERT_EQ(offset.y() > 0, c.scrollDown);
        const QList<QRect> chosenBefore = framesOf(true);
        const QList<QRect> offeredBefore = framesOf(false);
        const QList<QRect> &area = c.chosen ? chosenBefore : offeredBefore;
        // Counted from the end: with two keys, 0 gives place 1 and 1 gives place 0. A negative
        // result would mean too few keys, which the assertion below catches.
        const int picked = int(area.size()) - 1 - c.fromEnd;
        ASSERT_GE(picked, 0);
        QStringList namesBefore;
        for (int i = 0; i < area.size(); ++i)
            namesBefore << tagButton(tags, c.chosen, i)->text();
        QPushButton *key = tagButton(tags, c.chosen, picked);
        ASSERT_NE(key, nullptr);
        // Names are copied before the tap, because the key may be deleted by it.
        const QString name = key->text();
        qmxtest::tap(key);
        // First the old keys are deleted, then the layout and repaint events run. The frames read
        // below must be those of the new keys.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();

        // Rebuilding the area must not throw the reader back to the top; the offset has to be
        // exactly the one from before.
        EXPECT_EQ(offer->contentOffset(), offset) << "the offer scrolled";
        EXPECT_EQ(tags->upView()->contentOffset(), tags->upView()->minimumContentOffset());
        const QList<QRect> chosenAfter = framesOf(true);
        const QList<QRect> offeredAfter = framesOf(false);
        // In the picked key's area, the keys before it stay and the later ones take their
        // predecessor's place; the other area keeps all of its keys and gains the picked one.
        const QList<QRect> &fromBefore = c.chosen ? chosenBefore : offeredBefore;
        const QList<QRect> &fromAfter = c.chosen ? chosenAfter : offeredAfter;
        // Checked before the loop, which reads the lists by index.
        ASSERT_EQ(fromAfter.size(), fromBefore.size() - 1);
        for (int i = 0; i < fromAfter.size(); ++i) {
            // The frames belong to places, not to keys. With one key less, the remaining places
            // are the same as before.
            EXPECT_EQ(fromAfter.at(i), fromBefore.at(i)) << "key " << i;
            // What stands in a place shifts: if place 1 of four keys is picked, places 0, 1 and 2
            // afterwards show the former 0, 2 and 3.
            EXPECT_EQ(tagButton(tags, c.chosen, i)->text(), namesBefore.at(i < picked ? i : i + 1)) << "key " << i;
        }
        const QList<QRect> &toBefore = c.chosen ? offeredBefore : chosenBefore;
        const QList<QRect> &toAfter = c.chosen ? offeredAfter : chosenAfter;
        // The other area grows by one key, and the loop below compares just the places it had
        // before.
        ASSERT_EQ(toAfter.size(), toBefore.size() + 1);
        for (int i = 0; i < toBefore.size(); ++i)
            EXPECT_EQ(toAfter.at(i), toBefore.at(i)) << "key " << i << " of the other area";
        // The moved key is looked up anew in the other area, where it must be the last one.
        QPushButton *moved = tagButton(tags, !c.chosen, int(toAfter.size()) - 1);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->text(), name);
    }
}

// The offered tags are more than their area shows on either phone: a finger dragging up on the
// area brings the last of them into sight, where a tap reaches it, and the screen stays.
class ImpressionTagsOnPhones : public ::testing::WithParamInterface<qmxtest::PhoneSize>, public FriendDiscoveryTest {
protected:
    // A member is built with the fixture object, so the size is set before SetUp makes the window,
    // and it is put back after TearDown when the object goes.
    qmxtest::ScopedScreenSetting screenSize{GetParam().size};
};

TEST_P(ImpressionTagsOnPhones, ADragUpOnTheOfferBringsItsLastTagIntoSight)
{
    auto *tags = openTags();
    ASSERT_NE(tags, nullptr);
    // Confirms that the size took effect; otherwise both runs would test the same screen.
    ASSERT_EQ(tags->window()->size(), GetParam().size);
    ASSERT_GE(tags->tagData().size(), 3);
    ui::ScrollView *offer = tags->downView();
    QWidget *window = tags->window();
    // Where a tap on the key lands: on the key itself, inside the area's viewport.
    const auto inSight = [&](QPushButton *key) {
        // The centre is the point a tap goes to, so a key that shows just its edge does not count
        // as in sight.
        const QPoint centre = key->mapTo(window, key->rect().center());
        const QRect area(offer->viewport()->mapTo(window, QPoint(0, 0)), offer->viewport()->size());
        // Being inside the viewport is not enough. childAt returns the widget that would receive
        // the tap, so a key covered by something else is not in sight.
        return area.contains(centre) && window->childAt(centre) == key;
    };
    QPushButton *last = tagButton(tags, false, int(tags->tagData().size()) - 1);
    ASSERT_NE(last, nullptr);
    ASSERT_FALSE(inSight(last)) << "the whole offer fits; nothing to scroll";
    // Slow drags up from near the bottom of the area, as far as the offer needs (two at the most).
    const QPoint from(offer->viewport()->width() / 2, offer->viewport()->height() - 10);
    for (int i = 0; i < 2 && !inSight(last); ++i) {
        qmxtest::drag(offer->viewport(), from, QPoint(from.x(), 10), 15, 450);
        // The area may run on after the finger has left it. A tap or another drag before it rests
        // would meet a moving target.
        ASSERT_TRUE(qmxtest::waitFor([offer] { return !offer->isDecelerating() && !offer->isScrollAnimating(); }, 10000));
    }
    EXPECT_TRUE(inSight(last)) << "offset " << offer->contentOffset().y();
    // The drag must be taken by the area and not by the gesture that leaves the screen.
    EXPECT_EQ(top<MyImpressionController>(), tags);
    qmxtest::screenshot(window, QStringLiteral("friends_impression_offer_dragged_%1").arg(QLatin1String(GetParam().name)));
    // The key in sight takes its tap: the tag is chosen.
    const QString name = last->text();
    // Tapping the widget through its centre repeats what inSight has just checked. The key may be
    // deleted by the tap, hence the name copied above.
    qmxtest::tap(last);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(tags->myData().isEmpty());
    EXPECT_EQ(tags->myData().last().tagName, name);
}

// One run for each phone size, named after it.
INSTANTIATE_TEST_SUITE_P(Phones, ImpressionTagsOnPhones, ::testing::ValuesIn(qmxtest::kPhoneSizes), qmxtest::phoneSizeName);

// A matched user's signature stops before the row's 添加 key: what the row paints of it fits in
// the room left of the key, whole when it fits, else cut after a whole character and ended by "…".
TEST_F(FriendDiscoveryTest, AMatchedSignatureStopsBeforeTheAddKey)
{
    // Opened without chosen tags, so the screen sends no request that could replace the rows set
    // below.
    auto *matches = open<FriendImpressionController>("FriendImpressionController");
    ASSERT_NE(matches, nullptr);
    // Four kinds of text: one that fits, a long one without spaces, a single long Latin word that
    // has no place to break, and one with many spaces, where the cut may fall beside a space.
    const QStringList signatures = {
        QStringLiteral("每天学一点。"),
        QStringLiteral("价值投资二十年，只买看得懂的公司，长期持有，不追涨不杀跌，复利慢慢来。"),
        QStringLiteral("ValueInvestingForTwentyYearsAndCountingWithoutStopping"),
        QStringLiteral("短线 波段 趋势 量化 打新 定投 红利 指数 白马 成长 题材 复盘"),
    };
    QList<FriendImpression> users;
    for (int i = 0; i < signatures.size(); ++i) {
        FriendImpression user;
        user.userId = QString::number(20001 + i);
        user.name = QStringLiteral("%1 matched").arg(QChar(u'A' + i));
        user.selfDescription = signatures.at(i);
        user.tagsName = QStringLiteral("研报控");
        users << user;
    }
    // The rows are given to the screen directly, which makes the texts independent of the server.
    matches->setTableData(users);
    QCoreApplication::processEvents();
    int checked = 0;
    for (ui::TableViewCell *cell : matches->tableView()->visibleCells()) {
        // The signature is found by its tag inside the cell. A cell of another class gives no add
        // key and fails the assertion below.
        auto *signature = qobject_cast<QLabel *>(ui::viewWithTag(cell, AddFriendRowCell::SecondTag));
        auto *add = qobject_cast<AddFriendRowCell *>(cell) ? qobject_cast<AddFriendRowCell *>(cell)->addButton() : nullptr;
        ASSERT_NE(signature, nullptr);
        ASSERT_NE(add, nullptr);
        // The label keeps the whole text even when it paints less, so this cannot tell what is
        // seen.
        const QString whole = signature->text();
        SCOPED_TRACE(whole.toStdString());
        ASSERT_TRUE(signatures.contains(whole));
        // Both frames are taken in the cell's coordinates so that their edges can be compared.
        const QRect label(signature->mapTo(cell, QPoint(0, 0)), signature->size());
        const QRect key(add->mapTo(cell, QPoint(0, 0)), add->size());
        EXPECT_LT(label.right(), key.left());
        // The text as painted: a label that shortens its text says what it paints.
        const auto *elided = qobject_cast<ElidedLabel *>(signature);
        const QString painted = elided ? elided->shownText() : whole;
        const int advance = QFontMetrics(signature->font()).horizontalAdvance(painted);
        // Measured in the label's own font: the text as painted may not be wider than the label.
        EXPECT_LE(advance, label.width()) << painted.toStdString();
        if (QFontMetrics(signature->font()).horizontalAdvance(whole) <= label.width()) {
            // A text that fits must not be shortened, not even by its last character.
            EXPECT_EQ(painted, whole);
        } else {
            ASSERT_TRUE(painted.endsWith(QChar(0x2026))) << painted.toStdString();
            // Without the ellipsis, and without a space left before it, the painted text must be
            // the beginning of the whole. A character cut in half or replaced would break this.
            EXPECT_TRUE(whole.startsWith(painted.chopped(1).trimmed())) << painted.toStdString();
        }
        ++checked;
    }
    // The visible rows alone are looked at, and the fourth may lie below the edge. Three keep the
    // loop from passing on an empty list.
    EXPECT_GE(checked, 3);
    qmxtest::screenshot(matches, "friends_discovery_long_signatures");
}

TEST_F(FriendDiscoveryTest, TagTitlesStandOutFromTheirKeys)
{
    auto *tags = openTags();
    ASSERT_NE(tags, nullptr);
    // One tag is chosen so that both areas have a key at place 0.
    press(tagButton(tags, false, 0));
    // A key in each area, as painted: its title's strongest pixel against the key's ground.
    for (bool chosen : {true, false}) {
        QPushButton *button = tagButton(tags, chosen, 0);
        ASSERT_NE(button, nullptr) << chosen;
        const QImage picture = button->grab().toImage();
        const QColor ground = chosen ? friends::colors::tagChosen : friends::colors::tagOffered;
        // The point lies inside the key near its upper edge, away from the title, so it shows the
        // plain ground. It proves that the right colour is behind the title.
        EXPECT_EQ(picture.pixelColor(6, 3).rgb(), ground.rgb()) << chosen;
        // The margin of 4 leaves out the border and corners, whose pixels could have more contrast
        // than the title.
        const qmxtest::StrongestPixel title = qmxtest::strongestPixel(picture, picture.rect().adjusted(4, 4, -4, -4), ground);
        // 4.5 to 1 is the least contrast that the common accessibility guidelines ask for normal
        // text.
        EXPECT_GE(title.contrast, 4.5) << chosen << " " << title.color.name().toStdString();
    }
    // The title's colour is derived from the ground. A light grey, a violet, a near black and
    // white check that it holds at both ends of the scale.
    for (const QColor &ground : {QColor(198, 198, 198), QColor(176, 127, 234), QColor(40, 40, 40), QColor(Qt::white)})
        EXPECT_GE(qmxtest::contrastRatio(TagItemView::titleColor(ground), ground), 4.5) << ground.name().toStdString();
}

TEST_F(FriendDiscoveryTest, TheTagRepliesLimitsAndShapes)
{
    // In the first case tag 1 is already chosen, so three of four stay on offer, including the one
    // with an empty id, and a maximum of 2 leaves one more tap. A maximum that is missing,
    // negative or not a number means no limit, while 0 is a limit and allows no tap.
    const struct {
        const char *label;
        const char *reply;
        QStringList chosen;
        int offered;
        int tapsAllowed; // of three taps on offered tags
        // Whether the next screen opens with nothing chosen, which is so when the reply gives no
        // minimum above 0.
        bool nextWithNone;
    } cases[] = {
        {"both lists, one shared",
         R"({"myTagList":[{"tagId":"1","tagName":"甲"}],"tagList":[{"tagId":"1","tagName":"甲"},{"tagId":"2","tagName":"乙"},
            {"tagId":"","tagName":"无号"},{"tagId":"3","tagName":"丙"}],"min":1,"max":2})",
         {QStringLiteral("甲")}, 3, 1, false},
        {"no max: no limit", R"({"tagList":[{"tagId":"1"},{"tagId":"2"},{"tagId":"3"},{"tagId":"4"}]})", {}, 4, 3, true},
        {"negative max and min", R"({"tagList":[{"tagId":"1"},{"tagId":"2"},{"tagId":"3"}],"max":-1,"min":-2})", {}, 3, 3, true},
        {"limits as text", R"({"tagList":[{"tagId":"1"},{"tagId":"2"},{"tagId":"3"}],"max":"2","min":"1"})", {}, 3, 2, false},
        {"max not a number", R"({"tagList":[{"tagId":"1"},{"tagId":"2"}],"max":"many"})", {}, 2, 2, true},
        {"lists null and odd", R"({"myTagList":null,"tagList":[1,"x",{"tagId":"9","tagName":"<b>技</b>😀"}],"max":0})", {}, 1, 0, true},
        {"lists objects", R"({"myTagList":{"tagId":"1"},"tagList":{"tagId":"2"},"max":3})", {}, 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The reply is set before the screen opens, because opening it sends the request.
        standin().setReply("findSelectMyTag", QByteArray(c.reply));
        auto *tags = openTags();
        ASSERT_NE(tags, nullptr);
        EXPECT_EQ(names(tags->myData()), c.chosen);
        EXPECT_EQ(tags->tagData().size(), c.offered);
        // The tags already chosen are subtracted later, so that the taps alone are counted.
        const qsizetype before = tags->myData().size();
        for (int k = 0; k < 3; ++k)
            if (QPushButton *b = tagButton(tags, false, 0))
                press(b);
        // With fewer offered tags than taps the offer is the bound: two tags without a limit give
        // two, and the third round finds no key.
        EXPECT_EQ(tags->myData().size() - before, c.tapsAllowed);
        // Back to none chosen: the next step opens only without a minimum.
        while (QPushButton *b = tagButton(tags, true, 0))
            press(b);
        // Asked with an empty choice, so the minimum alone decides: 1 holds the screen, and a
        // missing or negative one lets it go on.
        tags->rightButtonClicked();
        nav()->finishTransition();
        if (c.nextWithNone) {
            auto *matches = top<FriendImpressionController>();
            ASSERT_NE(matches, nullptr);
            EXPECT_TRUE(matches->bReqFinished()); // no tags: nothing sent
            // The log is not cleared between the cases, so 0 covers the earlier ones too.
            EXPECT_EQ(standin().requestCount("submitFriendByTag"), 0);
            matches->goBackWithAnimated(false);
            nav()->finishTransition();
        } else {
            // The refused step leaves the same screen on top, and the cleanup below pops that one
            // screen.
            EXPECT_EQ(top<MyImpressionController>(), tags);
        }
        tags->goBackWithAnimated(false);
        nav()->finishTransition();
    }
    // Nine tags fill three rows, ten need four.
    EXPECT_EQ(TagItemView::contentHeight(9), 136);
    // The height is 1 plus 45 for each started row of three: nine tags give 136, ten give 181, and
    // none leave the 1.
    EXPECT_EQ(TagItemView::contentHeight(10), 181);
    EXPECT_EQ(TagItemView::contentHeight(0), 1);
}

TEST_F(FriendDiscoveryTest, FailedTagRequestsSayIt)
{
    // The addresses are turned away before the screen opens, so its first request is the one that
    // fails.
    pointBaseUrlsAt(1);
    auto *tags = openTags();
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(toastText(), MyImpressionController::FailedText);
    EXPECT_TRUE(tags->tagData().isEmpty());
    // With no tags loaded there is nothing to choose, so the ids are put into the cache by hand,
    // as the tag screen would hand them over. Without them the next screen would send no request.
    tags->putValueToParamDictionary(FriendHomeDict, "1,2", "tagIds");
    tags->pageToViewControllerForName("FriendImpressionController", false);
    nav()->finishTransition();
    auto *matches = top<FriendImpressionController>();
    ASSERT_NE(matches, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([matches] { return matches->bReqFinished(); }, 10000));
    EXPECT_EQ(toastText(), FriendImpressionController::FailedText);
    // The server is reachable again from here, so the empty result below comes from the reply and
    // not from a failure.
    pointBaseUrlsAt(standin().httpPort());
    // Nobody matches: the tip.
    standin().setReply("submitFriendByTag", QByteArray(R"({"list":[1,null]})"));
    // The list has two elements but neither is a user. Both are dropped, which counts as nobody
    // found and shows the tip.
    matches->requestSubmitImpressionData(demo, "1");
    ASSERT_TRUE(qmxtest::waitFor([matches] { return matches->bReqFinished(); }, 10000));
    EXPECT_FALSE(matches->tableView()->isVisibleTo(matches));
    EXPECT_TRUE(matches->tipsView()->isVisibleTo(matches));
}

TEST_F(FriendDiscoveryTest, TheFirstRunChainEndsAtHome)
{
    // The new account's id is kept, since the stored time at the end is looked up by it.
    const QString fresh = signIn(AccountStore::NewDemoAccount);
    nameSignedInUser();
    // The chat store keeps the put time, as at start-up.
    std::unique_ptr<FriendListStore> previousStore = FriendListStore::setShared(std::make_unique<ChatFriendListStore>());
    // A failed assertion returns from the test early. The guard still puts the former store back,
    // and it refers to a variable declared before it, which therefore lives longer.
    const auto restore = qScopeGuard([&previousStore] { FriendListStore::setShared(std::move(previousStore)); });
    open<FriendsTestScreen>("HomeViewController");
    auto *home = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
    // The mark makes this the first run. It must be in the cache before the number screen opens.
    home->putValueToParamDictionary(FriendHomeDict, "yes", "FriendImpressionFrom");
    auto *phone = open<FriendPhoneController>("FriendPhoneController");
    ASSERT_NE(phone, nullptr);
    // The right key goes on without a number, from the number screen to the suggestions and from
    // there to the tags.
    phone->rightButtonClicked();
    nav()->finishTransition();
    auto *know = top<FindKnowViewController>();
    ASSERT_NE(know, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([know] { return !know->tableView()->isRequestOutstanding(); }, 10000));
    know->rightButtonClicked();
    nav()->finishTransition();
    auto *tags = top<MyImpressionController>();
    ASSERT_NE(tags, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([tags] { return tags->bReqFinished(); }, 10000));
    for (int k = 0; k < 3; ++k)
        press(tagButton(tags, false, 2));
    // Three tags were picked, just the minimum, so the step is allowed.
    tags->rightButtonClicked();
    nav()->finishTransition();
    auto *matches = top<FriendImpressionController>();
    ASSERT_NE(matches, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([matches] { return matches->bReqFinished(); }, 10000));
    EXPECT_FALSE(matches->itemList().isEmpty());
    // The last step of the chain: it notes the first run as done and returns to the home screen
    // instead of opening another one.
    matches->rightButtonClicked();
    nav()->finishTransition();
    EXPECT_EQ(platform::UserDefaults::standard().value(FriendImpressionFlag).toString(), "done");
    // The screens of the chain are gone from the top, and the home screen opened at the start is
    // reached again.
    EXPECT_EQ(topName(), "HomeViewController");
    const qint64 minutes =
        LoadMyFriendToDB::minutesSincePutTime(ChatSQLModel::selectPutTime(fresh), LoadMyFriendToDB::now());
    // The stored time lies between 0 and 1 minute back: the friend list was stored in this run. A
    // negative value would mean a time in the future.
    EXPECT_GE(minutes, 0);
    EXPECT_LE(minutes, 1);
}

TEST_F(FriendDiscoveryTest, TheInvitationMessage)
{
    auto *invite = open<InviteIndexViewController>("InviteIndexViewController");
    ASSERT_NE(invite, nullptr);
    const QString name = accounts->account(demo)->name;
    EXPECT_EQ(invite->growingTextView()->text(), InviteIndexViewController::prefilledText(name));
    EXPECT_EQ(invite->growingTextView()->maxTextLimitCount(), 65);
    qmxtest::screenshot(invite, "friends_invite");
    // Quotation marks, a percent sign with a letter and markup have to arrive in the message as
    // typed. An emptied text is allowed. The number follows the rule of the number screen, with a
    // plus accepted in the first place.
    const struct {
        const char *label;
        QString text;
        QString number;
        QString toast;   // empty: the composer opens
    } cases[] = {
        {"edited", QStringLiteral("来玩吧 \"%s\" <b>x</b>"), "13912345678", ""},
        {"emptied", "", "+3912345678", ""},
        {"no number", "x", "", QStringLiteral("请输入手机号码")},
        {"bad number", "x", "1391234567", QStringLiteral("不是有效的手机号码")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The last case's toast may still be up on a slow machine: the one waited for is this case's.
        if (ui::Toast *t = ui::Toast::current(nav()))
            t->dismiss(false);
        invite->growingTextView()->setText(c.text);
        invite->phoneTextField()->setText(c.number);
        // Messages add up over the cases, so each case counts from where the previous one ended.
        const qsizetype sent = composer->messages().size();
        invite->rightButtonClicked();
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(toastText(), c.toast);
            // A refusal must leave the screen ready; a flag left at false could hold back the next
            // send.
            EXPECT_TRUE(invite->bReqFinished());
            continue;
        }
        // The composer opens after the server has answered, so the message is waited for and not
        // read at once.
        ASSERT_TRUE(qmxtest::waitFor([&] { return composer->messages().size() == sent + 1; }, 10000));
        const platform::TestSmsComposer::Message m = composer->messages().last();
        EXPECT_EQ(m.recipients, QStringList{c.number});
        const StandinRequest request = standin().lastRequest("sendMass");
        // The server receives the fixed recommendation. The text the user typed goes into the text
        // message alone.
        EXPECT_EQ(request.field("content"), InviteIndexViewController::recommendation());
        // The message is the typed text, the word for the address and the link, whose code comes
        // last and is not compared. With an emptied text it starts with the word for the address.
        EXPECT_TRUE(m.body.startsWith(c.text + QStringLiteral("网址:") + NetWorkManage::getApiBaseUrl() + "invite/page.do?code="));
        ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == QStringLiteral("发送成功"); }));
        // The number is cleared after a success, ready for the next person.
        EXPECT_EQ(invite->phoneTextField()->text(), "");
    }
    // Refused and failed: "邀请失败", and the next send is taken.
    standin().setReply("sendMass", QByteArray(R"({"success":false})"));
    invite->phoneTextField()->setText("13912345678");
    invite->rightButtonClicked();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == InviteIndexViewController::FailedText; }, 10000));
    pointBaseUrlsAt(1);
    // Both failures show the same words. The first toast is dismissed so that the second wait
    // cannot be met by it.
    if (ui::Toast *t = ui::Toast::current(nav()))
        t->dismiss(false);
    invite->rightButtonClicked();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == InviteIndexViewController::FailedText; }, 10000));
    EXPECT_TRUE(invite->bReqFinished());
    // After a failure the number stays, so that the user can simply send again.
    EXPECT_EQ(invite->phoneTextField()->text(), "13912345678");
    // Without text messages: the alert, nothing sent.
    composer->setCanSendText(false);
    // Cleared so that the count of 0 speaks for this press alone. The missing composer must be
    // noticed before the server is asked.
    standin().clearRequestLog();
    invite->rightButtonClicked();
    EXPECT_NE(invite->findChild<ui::AlertView *>("noSmsAlert"), nullptr);
    EXPECT_EQ(standin().requestCount("sendMass"), 0);
}

// A finger's tap on either field gives it the typing: the tap that lowers the keyboard is one on
// the free area around them.
TEST_F(FriendDiscoveryTest, TheInvitationsFieldsTakeTypingWhereTapped)
{
    auto *invite = open<InviteIndexViewController>("InviteIndexViewController");
    ASSERT_NE(invite, nullptr);
    // The growing text view may pass the focus to an editor inside it, so a focused descendant
    // counts as well.
    const auto focusIn = [](QWidget *field) {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == field || field->isAncestorOf(focus));
    };
    // The casts give both fields one type, which the braced list needs.
    for (QWidget *field : {static_cast<QWidget *>(invite->growingTextView()), static_cast<QWidget *>(invite->phoneTextField())}) {
        SCOPED_TRACE(field->objectName().toStdString());
        qmxtest::tap(field);
        EXPECT_TRUE(qmxtest::waitFor([&] { return focusIn(field); }, 10000)) << "the tapped field has no typing focus";
    }
}

TEST_F(FriendDiscoveryTest, ThePickerListsSearchesAndInvitesEachPerson)
{
    // Six people, of whom two have no number. Four can be invited: the two of one name, the
    // nameless one and the Latin name.
    addressBook->setContacts({bookPerson(1, QStringLiteral("张三"), {"13912345601"}),
                              bookPerson(2, QStringLiteral("张三"), {"13912345602"}),
                              bookPerson(3, QString(), {"13555557777"}), bookPerson(4, QString(), {}),
                              bookPerson(5, QStringLiteral("Alice Wang"), {"13622224444"}),
                              bookPerson(6, QStringLiteral("赵六"), {})});
    auto *picker = open<ContactsController>("ContactsController");
    ASSERT_NE(picker, nullptr);
    // The book is read after the screen has opened, so the rows exist once reading is over.
    ASSERT_TRUE(qmxtest::waitFor([picker] { return !picker->isReading(); }, 10000));
    EXPECT_EQ(picker->contactNameArray().size(), 4);
    EXPECT_TRUE(picker->tableView()->isVisibleTo(picker));
    EXPECT_EQ(picker->context(), InviteIndexViewController::prefilledText(accounts->account(demo)->name));
    const int z = NameSections::Letters.indexOf('Z');
    // 赵六 has no number to invite: not listed. The second 张三 invites its own number.
    ASSERT_EQ(picker->sectionArray().at(z).size(), 2);
    for (const ContactsItem &item : picker->contactNameArray())
        EXPECT_NE(item.name, QStringLiteral("赵六"));
    // Row 1 of the section is the second of the two people with the same name. The recipient below
    // shows that the row decides and not the name.
    picker->didSelectRowAtIndexPath(picker->tableView(), ui::IndexPath(z, 1));
    auto *alert = picker->findChild<ui::AlertView *>("inviteAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), ContactsController::inviteQuestion(QStringLiteral("张三")));
    // Button 1 is the one that invites.
    EXPECT_EQ(alert->buttonTitleAtIndex(1), QStringLiteral("立即邀请"));
    qmxtest::tap(alert->buttonAtIndex(1));
    ASSERT_TRUE(qmxtest::waitFor([this] { return composer->messages().size() == 1; }, 10000));
    EXPECT_EQ(composer->messages().last().recipients, QStringList{"13912345602"});
    EXPECT_TRUE(composer->messages().last().body.startsWith(picker->context() + QStringLiteral("网址:")));
    EXPECT_EQ(top<ContactsController>(), picker); // the picker stays open
    // The nameless person is invited by its number.
    qmxtest::waitFor([] { return false; }, 400);
    picker->didSelectRowAtIndexPath(picker->tableView(), ui::IndexPath(NameSections::Other, 0));
    // An earlier alert may still exist under the same name, so the newest is taken.
    qmxtest::tap(picker->findChildren<ui::AlertView *>("inviteAlert").last()->buttonAtIndex(1));
    ASSERT_TRUE(qmxtest::waitFor([this] { return composer->messages().size() == 2; }, 10000));
    EXPECT_EQ(composer->messages().last().recipients, QStringList{"13555557777"});
    qmxtest::waitFor([] { return false; }, 400);

    // Searching by initials, ideograph or number narrows to one section without an index.
    picker->searchBar()->textField()->setText("zs");
    EXPECT_EQ(picker->numberOfSections(picker->tableView()), 1);
    EXPECT_EQ(picker->filteredArray().size(), 2);
    EXPECT_TRUE(picker->sectionIndexTitles(picker->tableView()).isEmpty());
    picker->searchBar()->textField()->setText("1362");
    // The digits are the beginning of one number, which shows that the search covers numbers as
    // well as names.
    ASSERT_EQ(picker->filteredArray().size(), 1);
    EXPECT_EQ(picker->filteredArray().first().name, "Alice Wang");
    qmxtest::screenshot(picker, "friends_invite_picker_search");
    picker->searchBar()->cancelButtonClicked();
    // After cancelling, the full set of sections returns, the empty ones included.
    EXPECT_EQ(picker->numberOfSections(picker->tableView()), NameSections::Count);
}

// Every row the picker shows is someone an invitation reaches: each one tapped, then 立即邀请,
// opens the text message to that person's number. People whose numbers cannot be dialled are not
// offered at all.
TEST_F(FriendDiscoveryTest, EveryRowOfThePickerInvitesByATap)
{
    // Of five people two can be reached. The word, the forty digits and the empty entry must not
    // lead to a row.
    addressBook->setContacts({bookPerson(1, QStringLiteral("张三"), {"139 1234 5601"}),
                              bookPerson(2, QStringLiteral("李四"), {"callme"}),
                              bookPerson(3, QStringLiteral("王五"), {QStringLiteral("8").repeated(40)}),
                              bookPerson(4, QStringLiteral("赵六"), {""}),
                              bookPerson(5, QStringLiteral("孙七"), {"+86 135 5555 7777"})});
    // The window must be on display because the loop below waits for an alert that is really
    // visible.
    nav()->window()->show();
    auto *picker = open<ContactsController>("ContactsController");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([picker] { return !picker->isReading(); }, 10000));
    ui::TableView *table = picker->tableView();
    QStringList shown;
    // The loop covers all the sections; the empty ones have no rows and are passed over.
    for (int section = 0; section < table->numberOfSections(); ++section) {
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            const ui::IndexPath path(section, row);
            table->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
            ui::TableViewCell *cell = nullptr;
            // The cell is created while the table lays itself out after the scroll, so it is
            // waited for. The assignment in the condition keeps it.
            ASSERT_TRUE(qmxtest::waitFor([&] { return (cell = table->cellForRowAtIndexPath(path)) != nullptr; }));
            const QString name = cell->textLabel()->text();
            shown << name;
            SCOPED_TRACE(name.toStdString());
            const qsizetype sent = composer->messages().size();
            qmxtest::tap(cell);
            ui::AlertView *alert = nullptr;
            ASSERT_TRUE(qmxtest::waitFor([&] {
                const auto alerts = picker->findChildren<ui::AlertView *>("inviteAlert");
                // The newest alert is taken and must be visible, so that a tap has something to
                // hit.
                return !alerts.isEmpty() && (alert = alerts.last())->isVisible();
            }));
            // The alert has to stop moving before its button is tapped.
            qmxtest::waitForAnimations(alert);
            qmxtest::tap(alert->buttonAtIndex(1));
            EXPECT_TRUE(qmxtest::waitFor([&] { return composer->messages().size() == sent + 1; }, 10000))
                << "立即邀请 did nothing";
            // The alert must be gone before the next row, or it would be taken for the new one.
            ASSERT_TRUE(qmxtest::waitFor([&] { return picker->findChildren<ui::AlertView *>("inviteAlert").isEmpty(); }));
            // The request of this invitation also has to end, as the next tap might not be taken
            // while it runs.
            ASSERT_TRUE(qmxtest::waitFor([picker] { return picker->bReqFinished(); }, 10000));
        }
    }
    // The order is by section, S before Z, and not that of the address book.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("孙七"), QStringLiteral("张三")}));
    QStringList recipients;
    for (const platform::TestSmsComposer::Message &m : composer->messages())
        recipients << m.recipients;
    // The numbers arrive in the same order and cleaned: without the country code and the spaces.
    EXPECT_EQ(recipients, (QStringList{"13555557777", "13912345601"}));
}

TEST_F(FriendDiscoveryTest, ThePickerWithoutAccessOrPeople)
{
    // Access is refused before the picker opens, so that its first reading already meets the
    // refusal.
    addressBook->setStatus(platform::AuthorizationStatus::Denied);
    auto *picker = open<ContactsController>("ContactsController");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([picker] { return !picker->isReading(); }, 10000));
    EXPECT_FALSE(picker->tableView()->isVisibleTo(picker));
    // Without access there is no toast. The message about an empty book would be wrong, since the
    // book was not read.
    EXPECT_EQ(ui::Toast::current(picker), nullptr);
    picker->goBackWithAnimated(false);
    nav()->finishTransition();

    addressBook->setStatus(platform::AuthorizationStatus::Authorized);
    // Access is given but the book has nobody, which is the case that does have a message.
    addressBook->setContacts({});
    picker = open<ContactsController>("ContactsController");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([picker] { return !picker->isReading(); }, 10000));
    EXPECT_FALSE(picker->tableView()->isVisibleTo(picker));
    const ui::Toast *toast = ui::Toast::current(picker);
    // The toast is looked up once and checked before its text is read.
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), ContactsController::EmptyBookText);
}

TEST_F(FriendDiscoveryTest, TheInvitationPageNamesTheInviter)
{
    // The code is made in the server's store directly, without sending an invitation first.
    const QString code = discovery->addInvitation(demo);
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(
        QUrl(QStringLiteral("http://127.0.0.1:%1/qmx/invite/page.do?code=%2").arg(standin().httpPort()).arg(code))));
    // The reply comes through the event loop, which waitFor keeps running. Reading before it has
    // finished could give a part of the page.
    ASSERT_TRUE(qmxtest::waitFor([reply] { return reply->isFinished(); }, 10000));
    const QString page = QString::fromUtf8(reply->readAll());
    EXPECT_TRUE(page.contains(accounts->account(demo)->name + QStringLiteral("邀请你")));
    // The caller has to release a reply, and Qt asks for deleteLater instead of a plain delete.
    reply->deleteLater();
}

} // namespace
