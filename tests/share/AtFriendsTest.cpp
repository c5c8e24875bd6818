// The mention picker: the letters the followed accounts are filed under, the index, the list and
// the search against the stand-in's Sina Weibo, the replies it must survive, and "@name " handed on.
#include "ShareFixture.h"

#include "platform/SearchBar.h"
#include "platform/ProgressHud.h"
#include "platform/Toast.h"
#include "share/AtFriendsJsonParser.h"
#include "share/AtFriendsViewController.h"
#include "toolkit/NameSections.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace share_test;

namespace {

// sectionOfName returns an index, and Letters turns it back into a letter. Chinese names go by the
// reading of the first character as a surname: 曾 is Z, 单 is S, 乐 is Y, 解 is X. Only plain ASCII
// letters count as Latin ones, so Ł and the full-width Ａ go under "#", as do digits, an emoji, an
// empty name and a leading space, which is not trimmed.
TEST(AtFriendsSectionsTest, NamesAreFiledByTheirFirstLetter)
{
    const struct {
        QString name;
        char letter;
    } cases[] = {
        {QStringLiteral("曾小贤"), 'Z'}, {QStringLiteral("单田芳迷"), 'S'}, {QStringLiteral("乐嘉财经"), 'Y'},
        {QStringLiteral("解放军报"), 'X'}, {QStringLiteral("仇英"), 'Q'},   {QStringLiteral("朴树"), 'P'},
        {QStringLiteral("查良镛"), 'Z'}, {QStringLiteral("能源观察"), 'N'}, {QStringLiteral("张三丰"), 'Z'},
        {QStringLiteral("李娜"), 'L'},   {QStringLiteral("欧阳锋"), 'O'},   {QStringLiteral("alice"), 'A'},
        {QStringLiteral("Bob_Trader"), 'B'}, {QStringLiteral("007价值投资"), '#'}, {QStringLiteral("2号选手"), '#'},
        {QStringLiteral("🐂牛市来了"), '#'}, {QString(), '#'}, {QStringLiteral("_underscore"), '#'},
        {QStringLiteral("Łukasz"), '#'}, {QStringLiteral("Ａ全角"), '#'}, {QStringLiteral(" 空格"), '#'},
    };
    for (const auto &c : cases) {
        const int section = AtFriendsJsonParser::sectionOfName(c.name);
        EXPECT_EQ(AtFriendsJsonParser::Letters.at(section), QLatin1Char(c.letter)) << c.name.toStdString();
    }
}

TEST(AtFriendsSectionsTest, RepliesOfTheWrongShapeChangeNothing)
{
    // No value means the reply had the wrong shape. That is kept apart from an empty list, which
    // would mean that nobody is followed.
    EXPECT_FALSE(AtFriendsJsonParser::usersOf(QVariant()).has_value());
    EXPECT_FALSE(AtFriendsJsonParser::usersOf(QVariantMap{{"users", QVariant()}}).has_value());
    EXPECT_FALSE(AtFriendsJsonParser::usersOf(QVariantMap{{"users", QStringLiteral("x")}}).has_value());
    EXPECT_FALSE(AtFriendsJsonParser::usersOf(QVariantList{}).has_value());
    // Of three entries the bare 7 is dropped, and the last one stays although it has no "name";
    // its "screen_name" is not used instead. That leaves two.
    const auto users = AtFriendsJsonParser::usersOf(QVariantMap{
        {"users", QVariantList{QVariantMap{{"name", "李娜"}, {"profile_image_url", "http://x/1.png"}}, 7,
                               QVariantMap{{"screen_name", "无名"}}}}});
    ASSERT_TRUE(users.has_value());
    ASSERT_EQ(users->size(), 2);
    EXPECT_EQ(users->at(0).head_ImageUrl, QStringLiteral("http://x/1.png"));
    EXPECT_EQ(users->at(1).name, QString()); // no "name": filed under "#"
    // Index 26 is the "#" section, after A to Z at 0 to 25. 李娜 is filed under L, so the nameless
    // user is alone there.
    EXPECT_EQ(AtFriendsJsonParser::fileIntoSections(*users).at(26).size(), 1);
    EXPECT_FALSE(AtFriendsJsonParser::suggestionsOf(QVariantMap{}).has_value());
    // Suggestions are a bare list with "nickname", unlike the friends' reply, which wraps its list
    // in "users" and has "name". The string "x" is skipped.
    const auto found = AtFriendsJsonParser::suggestionsOf(QVariantList{QVariantMap{{"nickname", "Alice"}}, "x"});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->size(), 1);
    EXPECT_EQ(found->at(0).name, QStringLiteral("Alice"));
}

struct Mentions : AtFriendsViewControllerDelagate {
    QStringList texts;
    void didSelectedOneLine(const QString &text) override { texts << text; }
};

// Starts each test with a signed-in account that already has its Weibo id and token, and with a
// visible host controller. The picker is made but not shown, so a test can script replies before
// the first request goes out.
class AtFriendsTest : public ShareFixture {
protected:
    void SetUp() override
    {
        ShareFixture::SetUp();
        m_user = signInAccount(AccountStore::DemoAccount);
        const OpenPlatformIdentity bound = weiboIdentity(true);
        m_user->wbUid = bound.id;
        m_user->wbToken = bound.accessToken;
        m_host = new QMXBaseViewController;
        nav()->pushViewController(m_host, false);
        ASSERT_TRUE(qmxtest::waitFor([this] { return m_host->isVisible(); }));
        m_picker = std::make_unique<AtFriendsViewController>();
        m_picker->setDelegate(&m_mentions);
    }
    void TearDown() override
    {
        // Once presented, the picker is a child widget of the host, and a parent deletes its
        // children. Destroying it first leaves the unique_ptr as its only owner. It also has to go
        // before m_mentions, its delegate, which is declared later and so destroyed earlier.
        m_picker.reset();
        ShareFixture::TearDown();
    }
    // Counts friends over the sections of the picker's data, not rows on screen. It is 0 until a
    // reply has been filed, so tests use it to wait for the list.
    int rows() const
    {
        int n = 0;
        for (const auto &s : m_picker->sections())
            n += int(s.size());
        return n;
    }

    std::shared_ptr<QMXUser> m_user;
    QMXBaseViewController *m_host = nullptr;
    std::unique_ptr<AtFriendsViewController> m_picker;
    Mentions m_mentions;
};

TEST_F(AtFriendsTest, TheFollowedAccountsComeInSectionsWithAnIndex)
{
    m_picker->presentWithSuperView(m_host);
    EXPECT_EQ(m_picker->parentWidget(), m_host);
    EXPECT_EQ(m_picker->geometry(), m_host->rect());
    ASSERT_TRUE(qmxtest::waitFor([this] { return rows() > 0; }, 5000));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("friendships/friends.json")).field("count"), QStringLiteral("100"));
    EXPECT_EQ(rows(), 60);
    const auto &sections = m_picker->sections();
    // A is section 0, so Z is 25 and S is 18.
    EXPECT_TRUE(std::any_of(sections.at(25).begin(), sections.at(25).end(),
                            [](const WBItemComponent &c) { return c.name == QStringLiteral("曾小贤"); }));
    EXPECT_TRUE(std::any_of(sections.at(18).begin(), sections.at(18).end(),
                            [](const WBItemComponent &c) { return c.name == QStringLiteral("单田芳迷"); }));
    EXPECT_EQ(sections.at(26).size(), 4); // "007...", "2号选手", "21世纪...", the emoji
    ui::TableView *table = m_picker->friendsTable();
    const QStringList index = m_picker->sectionIndexTitles(table);
    ASSERT_FALSE(index.isEmpty());
    // 27 empty sections leave just the search symbol in the index, which gives the expected first
    // entry without spelling it out here.
    EXPECT_EQ(index.first(), NameSections::indexTitles(QList<qsizetype>(27, 0)).first()); // the search symbol
    // One symbol plus one entry for each section that has names; the loop then checks the same
    // rule for the headers.
    EXPECT_EQ(index.size(), 1 + std::count_if(sections.begin(), sections.end(), [](const auto &s) { return !s.isEmpty(); }));
    for (int s = 0; s < 27; ++s)
        EXPECT_EQ(m_picker->titleForHeaderInSection(table, s).isEmpty(), sections.at(s).isEmpty()) << s;
    EXPECT_EQ(m_picker->heightForRowAtIndexPath(table, ui::IndexPath(0, 0)), 55);
    EXPECT_EQ(m_picker->heightForRowAtIndexPath(m_picker->searchTable(), ui::IndexPath(0, 0)), 44);
    EXPECT_EQ(m_picker->sectionForSectionIndexTitle(table, QStringLiteral("C"), 2), 2);
    // The avatars come from the stand-in's Weibo.
    qmxtest::wait(1200);
    qmxtest::screenshot(m_host, QStringLiteral("share_mention_picker"));

    // Choosing hands "@name " on and slides out; a second showing asks nothing.
    const QString name = sections.at(0).value(0).name;
    m_picker->didSelectRowAtIndexPath(table, ui::IndexPath(0, 0));
    EXPECT_EQ(m_mentions.texts, QStringList{QStringLiteral("@%1 ").arg(name)});
    // The picker is detached from the host at the end of the slide, not by the choice itself, so
    // this has to be waited for.
    EXPECT_TRUE(qmxtest::waitFor([this] { return m_picker->parentWidget() == nullptr; }));
    // The friends are kept while the picker is hidden: the number of requests stays at 1 on the
    // second showing and goes to 2 through the refresh button.
    m_picker->presentWithSuperView(m_host);
    EXPECT_EQ(standin().requestCount(QStringLiteral("friendships/friends.json")), 1);
    m_picker->refreshButton()->click();
    EXPECT_TRUE(qmxtest::waitFor([this] { return standin().requestCount(QStringLiteral("friendships/friends.json")) == 2; }));
}

// An account that lacks its Weibo id or token (or both) asks nothing with what it has: the helper
// finds the account's binding first, and the list is asked once, with the bound identity.
TEST_F(AtFriendsTest, WithoutAWholeIdentityTheListWaitsForTheBinding)
{
    const OpenPlatformIdentity bound = weiboIdentity(true);
    const struct {
        const char *name;
        QString uid;
        QString token;
    } cases[] = {{"an id without a token", bound.id, QString()},
                 {"a token without an id", QString(), bound.accessToken},
                 {"neither", QString(), QString()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_user->wbUid = c.uid;
        m_user->wbToken = c.token;
        // Requests add up over the cases, so each one counts from where it began.
        const int asked = standin().requestCount(QStringLiteral("friendships/friends.json"));
        // Each case needs a new picker, because one that already has its friends asks nothing when
        // shown again.
        m_picker = std::make_unique<AtFriendsViewController>();
        m_picker->setDelegate(&m_mentions);
        m_picker->presentWithSuperView(m_host);
        // The wait is twice the 5000 used elsewhere, since the binding is looked up before the
        // list is asked for.
        ASSERT_TRUE(qmxtest::waitFor([this] { return rows() > 0; }, 10000))
            << "toasts: " << toastTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(standin().requestCount(QStringLiteral("friendships/friends.json")), asked + 1);
        const auto &request = standin().lastRequest(QStringLiteral("friendships/friends.json"));
        EXPECT_EQ(request.field("uid"), bound.id);
        EXPECT_EQ(request.field("access_token"), bound.accessToken);
        // The token that was found is written back to the account, not just used for this one
        // request.
        EXPECT_EQ(m_user->wbToken, bound.accessToken);
        EXPECT_FALSE(toastTexts().contains(AtFriendsViewController::ListFailedText));
    }
}

TEST_F(AtFriendsTest, OnlyNonEmptySectionsHaveHeadersAndIndexLetters)
{
    // A scripted reply of three names: two fall under A and one, 陈, under C, which leaves 25 of
    // the 27 sections empty.
    standin().setReply(QStringLiteral("friendships/friends.json"),
                       QVariantMap{{"users", QVariantList{QVariantMap{{"name", "Alice"}}, QVariantMap{{"name", "陈皮皮"}},
                                                          QVariantMap{{"name", "Amy"}}}}});
    m_picker->presentWithSuperView(m_host);
    ASSERT_TRUE(qmxtest::waitFor([this] { return rows() == 3; }, 5000));
    ui::TableView *table = m_picker->friendsTable();
    const QStringList index = m_picker->sectionIndexTitles(table);
    ASSERT_EQ(index.size(), 3);
    EXPECT_EQ(index.mid(1), (QStringList{"A", "C"}));
    QStringList headers;
    for (int s = 0; s < 27; ++s)
        if (!m_picker->titleForHeaderInSection(table, s).isEmpty())
            headers << m_picker->titleForHeaderInSection(table, s);
    EXPECT_EQ(headers, (QStringList{"A", "C"}));
    EXPECT_EQ(m_picker->sections().at(0).at(1).name, QStringLiteral("Amy")); // reply order kept
}

TEST_F(AtFriendsTest, ASearchRacedByTwoChangesEndsOnTheCurrentText)
{
    m_picker->presentWithSuperView(m_host);
    ASSERT_TRUE(qmxtest::waitFor([this] { return rows() > 0; }, 5000));
    standin().setReply(QStringLiteral("search/suggestions/at_users.json"),
                       StandinReply{200, "application/json", "[{\"nickname\":\"张三丰\"}]", 400});
    QLineEdit *field = m_picker->searchBar()->textField();
    // Setting the text starts a search at once. The one for 张 is still running when 张三 and 张良
    // arrive, and only the latest text is searched for afterwards, so 张三 is never sent and two
    // requests are made in all.
    field->setText(QStringLiteral("张"));
    EXPECT_TRUE(m_picker->isSearching());
    field->setText(QStringLiteral("张三"));
    field->setText(QStringLiteral("张良"));
    EXPECT_EQ(standin().requestCount(QStringLiteral("search/suggestions/at_users.json")), 0); // one at a time
    ASSERT_TRUE(qmxtest::waitFor(
        [this] { return standin().requestCount(QStringLiteral("search/suggestions/at_users.json")) == 2; }, 5000));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("search/suggestions/at_users.json")).field("q"), QStringLiteral("张良"));
    ASSERT_TRUE(qmxtest::waitFor([this] { return !m_picker->isSearching(); }, 5000));
    const auto &request = standin().lastRequest(QStringLiteral("search/suggestions/at_users.json"));
    EXPECT_EQ(request.field("count"), QStringLiteral("20"));
    EXPECT_EQ(request.field("type"), QStringLiteral("0"));
    EXPECT_EQ(request.field("range"), QStringLiteral("0"));
    // The results of the current text end it: no third search.
    QTest::qWait(100);
    // The short wait above gives a surplus request time to arrive; without it the count would be
    // read too early to prove anything.
    EXPECT_EQ(standin().requestCount(QStringLiteral("search/suggestions/at_users.json")), 2);
    EXPECT_TRUE(m_picker->searchTable()->isVisible());
    ASSERT_EQ(m_picker->searchResults().size(), 1);
    EXPECT_EQ(m_picker->searchResults().at(0).name, QStringLiteral("张三丰"));

    // The stand-in's own suggestions: followed names containing the text.
    standin().clearReply(QStringLiteral("search/suggestions/at_users.json"));
    // The old result list also has one entry, so the wait below checks the name and not just the
    // size.
    field->setText(QStringLiteral("良"));
    ASSERT_TRUE(qmxtest::waitFor([this] { return !m_picker->isSearching() && m_picker->searchResults().size() == 1
                                                 && m_picker->searchResults().at(0).name == QStringLiteral("张良"); },
                                 5000));
    // In the search table a row number picks from the search results, not from the sections. The
    // text handed on has the same form as for a friend, with the space at its end.
    m_picker->didSelectRowAtIndexPath(m_picker->searchTable(), ui::IndexPath(0, 0));
    EXPECT_EQ(m_mentions.texts, QStringList{QStringLiteral("@张良 ")});
}

TEST_F(AtFriendsTest, FailuresShowTheirToastsAndLetTheNextRequestGo)
{
    standin().setReply(QStringLiteral("friendships/friends.json"), StandinReply{500, "text/plain", "down", 0});
    m_picker->presentWithSuperView(m_host);
    ASSERT_TRUE(qmxtest::waitFor([] { return toastTexts().contains(AtFriendsViewController::ListFailedText); }, 5000));
    // A failure ends the loading state just as a reply does, so the refresh below can go out.
    EXPECT_FALSE(m_picker->isListLoading());
    // The picker may have no progress display at all, so a missing one counts as hidden.
    EXPECT_FALSE(m_picker->getProgressHUD() && m_picker->getProgressHUD()->isShowing());
    // A reply of the wrong shape keeps what is there.
    standin().setReply(QStringLiteral("friendships/friends.json"), QVariantMap{{"users", "none"}});
    m_picker->refreshAction();
    ASSERT_TRUE(qmxtest::waitFor([this] { return !m_picker->isListLoading(); }, 5000));
    // The first request failed and this reply is unusable, so there were no friends to keep and
    // none appear.
    EXPECT_EQ(rows(), 0);
    standin().setReply(QStringLiteral("search/suggestions/at_users.json"), StandinReply{500, "text/plain", "down", 0});
    m_picker->searchBar()->textField()->setText(QStringLiteral("a"));
    ASSERT_TRUE(qmxtest::waitFor([] { return toastTexts().contains(AtFriendsViewController::SearchFailedText); }, 5000));
    EXPECT_FALSE(m_picker->isSearching());
    standin().setReply(QStringLiteral("search/suggestions/at_users.json"), QVariantMap{{"not", "a list"}});
    // The text is still "a", and setting the same text again would signal no change, so the search
    // button starts this one.
    m_picker->searchButtonClicked();
    ASSERT_TRUE(qmxtest::waitFor([this] { return !m_picker->isSearching(); }, 5000));
    EXPECT_TRUE(m_picker->searchResults().isEmpty());
    EXPECT_TRUE(qmxtest::waitFor([this] { return !(m_picker->getProgressHUD() && m_picker->getProgressHUD()->isShowing()); }));
}

} // namespace
