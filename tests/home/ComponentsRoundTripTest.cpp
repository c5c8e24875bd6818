// The menu's components against the in-process stand-in: the user's list fetched, stored and
// listed under the components group, failures that keep the stored list, and the screenshot.
#include "MenuFixture.h"

#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "server/AccountStore.h"
#include "server/ComponentCatalogue.h"
#include "server/OperationCatalog.h"
#include "support/StandinFixture.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <algorithm>

using namespace menutest;

namespace {

class ComponentsRoundTrip : public qmxtest::StandinFixture, public MenuHarness {
protected:
    // SetUp adds its account to m_accounts straight after the base SetUp, so the store has to be
    // created in this hook. The routes share the same object and therefore see accounts added
    // later.
    void prepareStandin(StandinServer &server) override
    {
        OperationCatalog::install(server);
        m_accounts = std::make_shared<AccountStore>();
        installAccountRoutes(server, m_accounts);
        installComponentCatalogue(server);
    }
    void SetUp() override
    {
        StandinFixture::SetUp();
        // An ASSERT that fails inside a called function leaves that function alone, so SetUp has
        // to look for the failure itself and stop before it uses a half-started server or menu.
        ASSERT_FALSE(HasFatalFailure());
        sendWithoutDelay();
        // The builder keeps the base URLs it was made with: a fresh one for this test's ports.
        NetWorkManage::netWorkRelease();
        setUpMenu();
        ASSERT_FALSE(HasFatalFailure());
        StandinAccount account;
        account.name = QStringLiteral("新股民");
        account.userAccount = QStringLiteral("13700137000");
        m_userId = m_accounts->addAccount(account);
        qmxtest::signIn(m_userId, m_accounts->openSession(m_userId));
        m_user.userId = m_userId;
        m_user.name = account.name;
    }
    void TearDown() override
    {
        // The menu goes first, while the server still runs. The timeout is restored because the
        // TimeOut case shortens it on the shared queue, and the network object is released last so
        // that the next test does not inherit base URLs with this test's ports.
        tearDownMenu();
        HttpQueue::shared().setTimeout(HttpQueue::kTimeoutMs);
        StandinFixture::TearDown();
        NetWorkManage::netWorkRelease();
    }

    // Looks the group up again on every poll, and a missing group counts as not finished. isFinish
    // means that the request has ended, not that it succeeded: the failure tests wait on it too
    // and then check what was kept.
    bool waitForFinish() const
    {
        return qmxtest::waitFor([this] {
            const MainLeftMenuItem::Ptr group = menu()->getItemWithItemId(MainLeftMenuView::ComponentsNumber);
            return group && group->isFinish;
        }, 10000);
    }
    // The names of the rows under the components group.
    QStringList componentRows() const
    {
        QStringList names;
        const int group = rowOf(MainLeftMenuView::ComponentsNumber);
        // Takes the rows from just below the group to the end of the menu, so the group has to be
        // the last top-level entry. With -1 for a missing group, row would start at 0, fail row >=
        // 1 and leave the result empty.
        for (int row = group + 1; row >= 1 && row < menu()->childArray().size(); ++row)
            names << menu()->childArray().at(row)->itemName;
        return names;
    }
    QList<int> componentNumbers() const
    {
        QList<int> numbers;
        const int group = rowOf(MainLeftMenuView::ComponentsNumber);
        for (int row = group + 1; row >= 1 && row < menu()->childArray().size(); ++row)
            numbers << menu()->childArray().at(row)->number;
        return numbers;
    }
    QString logoBase() const { return QStringLiteral("http://127.0.0.1:%1/qmx/").arg(standin().httpPort()); }

    std::shared_ptr<AccountStore> m_accounts;
    QString m_userId;
    QMXUser m_user;
};

TEST_F(ComponentsRoundTrip, ANewUsersListIsStoredAndListedFromTwelveInNumericOrderThenTheMarket)
{
    makeMenu();
    menu()->setUserInfo(&m_user);
    // The spinner runs until the reply is stored.
    const int group = rowOf(MainLeftMenuView::ComponentsNumber);
    EXPECT_FALSE(menu()->getItemWithItemId(MainLeftMenuView::ComponentsNumber)->isFinish);
    EXPECT_TRUE(part(group, MainLeftMenuView::LoadingMarkTag)->isVisible());
    ASSERT_TRUE(waitForFinish());
    EXPECT_FALSE(part(group, MainLeftMenuView::LoadingMarkTag)->isVisible());
    EXPECT_FALSE(menu()->getComponentsForHttp());
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewMy")), 1);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("viewMy")).field(QStringLiteral("userId")), m_userId);

    // What the server holds for this user, largest sortNum first as numbers.
    QVariantList expected = ComponentCatalogue::componentsOf(m_userId, logoBase());
    ASSERT_GE(expected.size(), 3);
    // sortNum is compared as a number, since as text 9 would come ahead of 10 in descending order.
    // The stable sort leaves entries with an equal sortNum in the catalogue's order.
    std::stable_sort(expected.begin(), expected.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("sortNum")).toInt() > b.toMap().value(QStringLiteral("sortNum")).toInt();
    });
    QStringList names;
    QList<int> numbers;
    for (int i = 0; i < expected.size(); ++i) {
        names << expected[i].toMap().value(QStringLiteral("componentName")).toString();
        // The numbers follow the position after sorting: the first component gets 12, the second
        // 13, the third 14. The market keeps its own fixed number and closes the list.
        numbers << 12 + i;
    }
    names << QStringLiteral("组件市场");
    numbers << MainLeftMenuView::MarketNumber;
    EXPECT_EQ(componentRows(), names);
    EXPECT_EQ(componentNumbers(), numbers);
    // Two-digit positions come before one-digit ones.
    QList<int> sortNums;
    for (const AppMarketComponents &c : AppInfoSQL().selectAppSQL())
        sortNums << c.sortNum;
    EXPECT_TRUE(std::is_sorted(sortNums.rbegin(), sortNums.rend()));
    // Both lengths have to occur, or a sort by text could pass the check above unnoticed.
    EXPECT_GE(sortNums.first(), 10);
    EXPECT_LT(sortNums.last(), 10);
    // The arena's screen is renamed on its way in.
    bool arena = false;
    for (const MainLeftMenuItem::Ptr &item : menu()->childArray())
        arena = arena || item->viewController == QStringLiteral("KLinearenaPublicMainVC");
    EXPECT_TRUE(arena);

    // The same user again asks nothing; the host's refresh asks once more and lists the same.
    menu()->setUserInfo(&m_user);
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewMy")), 1);
    // The earlier success cleared this flag, so it is set again by hand before the refresh is
    // sent.
    menu()->setGetComponentsForHttp(true);
    menu()->sendHttpForMyComponents();
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewMy")), 2);
    EXPECT_EQ(componentRows(), names);
}

// name becomes the end of the test's name, so it has to be unique and made of letters, digits or
// underscores. reply is used just by the Reply kind.
struct FailureCase {
    const char *name;
    enum Kind { Reply, Stopped, TimeOut, OtherUser } kind;
    QByteArray reply;
};

class FailedRefresh : public ComponentsRoundTrip, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedRefresh, KeepsTheStoredRowsAndAsksAgainNextTime)
{
    const FailureCase &c = GetParam();
    storeComponents({{QStringLiteral("留着的一"), 2}, {QStringLiteral("留着的二"), 1}});
    // A copy, so that OtherUser changes the id the menu is given while the session still belongs
    // to m_userId.
    QMXUser user = m_user;
    switch (c.kind) {
    case FailureCase::Reply: standin().setReply(QStringLiteral("viewMy"), c.reply); break;
    case FailureCase::Stopped: standin().stop(); break;
    case FailureCase::TimeOut:
        // The request gives up after 300 ms while the answer is held back for 3000 ms. That answer
        // is a valid empty list, so a timeout that did not work would show up as cleared rows.
        HttpQueue::shared().setTimeout(300);
        standin().setReply(QStringLiteral("viewMy"), QByteArray(R"({"success":true,"cList":[]})"), 200, 3000);
        break;
    case FailureCase::OtherUser: user.userId = m_userId + QStringLiteral("9"); break;
    }
    makeMenu();
    menu()->setUserInfo(&user);
    ASSERT_TRUE(waitForFinish());
    if (c.kind != FailureCase::Stopped) {
        EXPECT_EQ(standin().requestCount(QStringLiteral("viewMy")), 1);
    }
    EXPECT_EQ(componentRows(), (QStringList{QStringLiteral("留着的一"), QStringLiteral("留着的二"), QStringLiteral("组件市场")}));
    EXPECT_EQ(AppInfoSQL().selectAppSQL().size(), 2);
    EXPECT_TRUE(menu()->getComponentsForHttp());
    EXPECT_FALSE(part(rowOf(MainLeftMenuView::ComponentsNumber), MainLeftMenuView::LoadingMarkTag)->isVisible());
}

// The Reply cases separate an unusable answer from an empty list: a null, missing or textual
// cList, a refusal that carries an empty array, a bare array and a page that is not JSON must
// leave the rows alone. Reading one of them as empty would wipe the store.
INSTANTIATE_TEST_SUITE_P(
    LeftMenu, FailedRefresh,
    ::testing::Values(FailureCase{"ListIsNull", FailureCase::Reply, R"({"success":true,"cList":null})"},
                      FailureCase{"ListIsText", FailureCase::Reply, R"({"success":true,"cList":"[]"})"},
                      FailureCase{"NoList", FailureCase::Reply, R"({"success":true})"},
                      FailureCase{"Refused", FailureCase::Reply, R"({"success":false,"msg":"系统繁忙","cList":[]})"},
                      FailureCase{"RootIsAList", FailureCase::Reply, R"([{"componentId":1}])"},
                      FailureCase{"NotJson", FailureCase::Reply, "<html>busy</html>"},
                      FailureCase{"ServerStopped", FailureCase::Stopped, {}},
                      FailureCase{"TimeOut", FailureCase::TimeOut, {}},
                      FailureCase{"AnotherUsersId", FailureCase::OtherUser, {}}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(ComponentsRoundTrip, AnEmptyListEmptiesTheGroupButTheMarket)
{
    storeComponents({{QStringLiteral("旧的"), 1}});
    // An array with no entries and success true is a real answer, unlike the failures above: the
    // stored row goes, the market stays and the request flag is cleared.
    standin().setReply(QStringLiteral("viewMy"), QByteArray(R"({"success":true,"cList":[]})"));
    makeMenu();
    menu()->setUserInfo(&m_user);
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(componentRows(), (QStringList{QStringLiteral("组件市场")}));
    EXPECT_TRUE(AppInfoSQL().selectAppSQL().isEmpty());
    EXPECT_FALSE(menu()->getComponentsForHttp());
}

// Six elements arrive and the three objects survive. Their sortNum texts become 10, 9 and, for x,
// 0, which gives the order 42, 41, 43. The text true also counts as success.
TEST_F(ComponentsRoundTrip, NumbersAsTextAreConvertedOtherElementsSkippedAndNamesShownAsPlainText)
{
    standin().setReply(QStringLiteral("viewMy"), QByteArray(R"({"success":"true","cList":[
        {"componentId":"41","componentName":"<b>粗体</b>","sortNum":"9","pview":"A"},
        "skip me", 3, null,
        {"componentId":42,"componentName":"😀表情组件","sortNum":"10","pview":"B"},
        {"componentId":"43","componentName":"a&amp;b","sortNum":"x","pview":"C"}]})"));
    makeMenu();
    menu()->setUserInfo(&m_user);
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(componentRows(), (QStringList{QStringLiteral("😀表情组件"), QStringLiteral("<b>粗体</b>"),
                                            QStringLiteral("a&amp;b"), QStringLiteral("组件市场")}));
    const QList<AppMarketComponents> stored = AppInfoSQL().selectAppSQL();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].componentId, 42);
    EXPECT_EQ(stored[1].sortNum, 9);
    EXPECT_EQ(stored[2].sortNum, 0);
    const int group = rowOf(MainLeftMenuView::ComponentsNumber);
    // The second row under the group is component 41, whose name contains tags. Item names were
    // compared above; the label needs its own check, because a QLabel on automatic format would
    // treat the tags as markup.
    auto *name = qobject_cast<QLabel *>(part(group + 2, MainLeftMenuView::NameTag));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), QStringLiteral("<b>粗体</b>"));
}

struct IncompleteListCase {
    const char *name;
    bool withGroup;
    bool withMarket;
};

class IncompleteList : public ComponentsRoundTrip, public ::testing::WithParamInterface<IncompleteListCase> {};

TEST_P(IncompleteList, WithoutTheGroupOrTheMarketNoRequestIsSent)
{
    QVariantList list{entry(1, QStringLiteral("社区")), entry(2, QStringLiteral("好友动态"))};
    QVariantList children;
    if (GetParam().withMarket)
        children << entry(MainLeftMenuView::MarketNumber, QStringLiteral("组件市场"), false, {}, false, false, true);
    // In the NoGroup case the market is still in the list but under entry 10, so finding the
    // market alone must not be enough to send a request.
    if (GetParam().withGroup)
        list << entry(11, QStringLiteral("我的组件"), !children.isEmpty(), children, true, true);
    else
        list << entry(10, QStringLiteral("设置"), !children.isEmpty(), children, true, true);
    writeList(list);
    storeComponents({{QStringLiteral("x"), 1}});
    makeMenu();
    const QList<int> before = rowNumbers();
    menu()->setUserInfo(&m_user);
    menu()->sendHttpForMyComponents();
    qmxtest::wait(300);
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewMy")), 0);
    EXPECT_EQ(rowNumbers(), before);
}

INSTANTIATE_TEST_SUITE_P(LeftMenu, IncompleteList,
                         ::testing::Values(IncompleteListCase{"NoMarket", true, false},
                                           IncompleteListCase{"NoGroup", false, true}),
                         [](const ::testing::TestParamInfo<IncompleteListCase> &info) { return std::string(info.param.name); });

TEST_F(ComponentsRoundTrip, Screenshot)
{
    // A short list, so that the badges and the whole open group fit on one screen.
    writeList(QVariantList{
        entry(1, QStringLiteral("社区")), entry(2, QStringLiteral("好友动态")), entry(5, QStringLiteral("聊天")),
        entry(11, QStringLiteral("我的组件"), true,
              {entry(MainLeftMenuView::MarketNumber, QStringLiteral("组件市场"), false, {}, false, false, true)}, true, true)});
    QVariantList three = ComponentCatalogue::componentsOf(m_userId, logoBase()).mid(0, 3);
    standin().setReply(QStringLiteral("viewMy"), QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("cList"), three}});
    makeMenu();
    // Real pictures for the rows.
    const QStringList icons{QStringLiteral("main_left_menu_icon_community"), QStringLiteral("main_left_menu_icon_feed"),
                            QStringLiteral("main_left_menu_icon_chat"), QStringLiteral("main_left_menu_icon_components")};
    // The icon names follow rows 0 to 3 of the list written above: community, feed, chat,
    // components.
    for (int i = 0; i < icons.size(); ++i)
        menu()->childArray().at(i)->itemImage = icons.at(i);
    menu()->getItemWithItemId(MainLeftMenuView::MarketNumber)->itemImage = QStringLiteral("main_left_menu_icon_market");
    m_user.userLevel = 2;
    menu()->setUserInfo(&m_user);
    ASSERT_TRUE(waitForFinish());
    menu()->setNewNumWithMyMsgNum(0, 6, 0, 3, 0); // community 3, feed 6 (a dot)
    ASSERT_EQ(componentRows().size(), 4);
    // The logos come from the stand-in.
    const int group = rowOf(MainLeftMenuView::ComponentsNumber);
    // Ready when each of the three component rows has a picture but no image name, which sets a
    // downloaded logo apart from a named picture. The market row is left out, as its picture is
    // set by name.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        for (int row = group + 1; row <= group + 3; ++row) {
            auto *icon = qobject_cast<QMXImageAndDownFile *>(part(row, MainLeftMenuView::IconTag));
            if (!icon || !icon->imageName().isEmpty() || icon->image().isNull())
                return false;
        }
        return true;
    }, 10000));
    qmxtest::waitForAnimations(menu(), 3000);
    qmxtest::wait(200);
    EXPECT_TRUE(part(1, MainLeftMenuView::BadgeTag)->isVisible());
    EXPECT_TRUE(part(0, MainLeftMenuView::BadgeTag)->isVisible());
    const QString path = qmxtest::screenshot(menu(), QStringLiteral("left_menu"));
    EXPECT_FALSE(path.isEmpty());
}

} // namespace
