// Sharing into a chat against the in-process stand-in: the chat picker (recent chats and a new
// chat with picked friends), the picker service the lower screens call, and the one-to-one opener.
#include "ConversationFixture.h"

#include "chat/ChatServices.h"
#include "chat/GroupChatTableView.h"
#include "chat/NPChatSelector.h"
#include "chat/OneToOneChat.h"
#include "core/JsonWriter.h"
#include "platform/ProgressHud.h"
#include "toolkit/ChatPickerService.h"
#include "toolkit/FriendListStore.h"
#include "toolkit/FriendObjsSelector.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace chattest;

namespace {

// The probe gives its port back on return, so a connection to that number is refused straight
// away. This stands for a lost connection without any waiting for a timeout.
quint16 selectorDeadPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A caller of the picker service, as the article screens are.
class Caller : public QObject, public ChatPickerDelegate {
public:
    // Counters instead of flags: a second call to show, or a hide that never comes, then turns up
    // as a wrong number.
    int shown = 0;
    int hidden = 0;
    QStringList toasts;
    void NPFriendShowHud() override { ++shown; }
    void NPFriendHideHud() override { ++hidden; }
    void NPFriendShowToast(const QString &text) override { toasts << text; }
};

class ChatSelectorTest : public ConversationFixture {
protected:
    // The base fixture comes first. Taking out the shared store and picker before the services are
    // installed makes the tests run against freshly installed ones, and the old ones are kept for
    // TearDown. The friend selector is registered by name, because the picker's new-chat row leads
    // to it.
    void SetUp() override
    {
        ConversationFixture::SetUp();
        m_store = FriendListStore::setShared(nullptr);
        m_picker = ChatPickerService::setShared(nullptr);
        chat::installServices();
        ui::ScreenRegistry::instance().add<FriendObjsSelector>(QStringLiteral("FriendObjsSelector"));
    }
    // The former services go back before the base class takes its own state down, in the reverse
    // order of SetUp.
    void TearDown() override
    {
        ChatPickerService::setShared(std::move(m_picker));
        FriendListStore::setShared(std::move(m_store));
        ConversationFixture::TearDown();
    }

    // The picker as an article screen opens it, with its stored and fetched chats shown.
    NPChatSelector *openPicker(Caller *caller, const QString &clist, const QString &params = QStringLiteral("{}"))
    {
        ChatPickerService::shared()->openPicker(source(), caller, params, clist);
        nav()->finishTransition();
        auto *selector = qobject_cast<NPChatSelector *>(nav()->topViewController());
        // The wait ends with the first rows and is not asserted, so after eight seconds the
        // selector is returned with an empty table. Tests that need a certain row check for it
        // themselves.
        if (selector)
            qmxtest::waitFor([selector] { return !selector->tableData().isEmpty(); }, 8000);
        return selector;
    }

    // Gives -1 when the topic is not listed, so the result must be checked before it is used as a
    // row.
    int rowOf(NPChatSelector *selector, const QString &topic) const
    {
        for (int i = 0; i < selector->tableData().size(); ++i)
            if (selector->tableData().at(i).chatTopicId == topic)
                return i;
        return -1;
    }

    // Calls the table's selection handler directly. Section 0 holds the single new-chat row and
    // section 1 the recent chats.
    void tapRow(NPChatSelector *selector, int section, int row)
    {
        selector->didSelectRowAtIndexPath(selector->tableView(), ui::IndexPath(section, row));
        nav()->finishTransition();
    }

    // Waits in two steps: first for a chat to be on top, then for its table to finish loading, so
    // that callers can read the message rows at once. Gives null if no chat opens in time.
    ChatViewController *waitForChat()
    {
        qmxtest::waitFor([this] { return qobject_cast<ChatViewController *>(nav()->topViewController()) != nullptr; }, 8000);
        auto *chat = qobject_cast<ChatViewController *>(nav()->topViewController());
        if (chat)
            qmxtest::waitFor([chat] { return !chat->chatTableView()->isLoading(); }, 8000);
        return chat;
    }

    // Builds what an article screen hands over: a line of text and a card. The card is the marker
    // "[qmx_paper]=" followed by a JSON object, and the writer does the escaping of the title.
    static QString articleList(const QString &title)
    {
        JsonWriter card;
        card.beginObject().field(QStringLiteral("title"), title).field(QStringLiteral("articleId"), QStringLiteral("88")).endObject();
        return ChatPickerService::textAndCardList(QStringLiteral("分享一篇文章"), QStringLiteral("[qmx_paper]=") + card.text());
    }

    // These own the services that were in place before the test, until TearDown puts them back.
    std::unique_ptr<FriendListStore> m_store;
    std::unique_ptr<ChatPickerService> m_picker;
};

TEST_F(ChatSelectorTest, ThePickerShowsANewChatRowAndTheRecentChats)
{
    Caller caller;
    // A mark left from an earlier visit is planted on purpose. Opening the picker must remove it,
    // or a later chat could take it for its own.
    QMXCache::shareQMXCache().putValueToParamDictionary(ChatDict, 1, QStringLiteral("chatSelectorComeIn"));
    NPChatSelector *selector = openPicker(&caller, articleList(QStringLiteral("早盘综述")));
    ASSERT_NE(selector, nullptr);
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, QStringLiteral("chatSelectorComeIn")).isValid());
    ui::TableView *table = selector->tableView();
    EXPECT_EQ(selector->numberOfRowsInSection(table, 0), 1);
    EXPECT_EQ(selector->numberOfRowsInSection(table, 1), selector->tableData().size());
    EXPECT_LE(selector->tableData().size(), NPChatSelector::StoredCount);
    EXPECT_EQ(selector->heightForRowAtIndexPath(table, ui::IndexPath(0, 0)), NPChatSelector::NewChatRowHeight);
    EXPECT_EQ(selector->heightForHeaderInSection(table, 0), 0);
    EXPECT_EQ(selector->heightForHeaderInSection(table, 1), NPChatSelector::RecentHeaderHeight);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("viewallByPage")).field(QStringLiteral("end")), QStringLiteral("20"));
    // Rows by member count: a pair is a single row, a group the group row with its count.
    int groups = 0;
    for (int i = 0; i < selector->tableData().size(); ++i) {
        auto *cell = qobject_cast<ChatTopicCell *>(selector->cellForRowAtIndexPath(table, ui::IndexPath(1, i)));
        ASSERT_NE(cell, nullptr);
        // The border lies at three members: a count of 2 gives a single row, a count of 3 a group
        // row.
        EXPECT_EQ(cell->isGroup(), selector->tableData().at(i).count >= 3);
        EXPECT_TRUE(cell->unreadMark()->isHidden());
        // A group's count follows its names directly here (the chat list puts a space between).
        const ChatTopicItem &topic = selector->tableData().at(i);
        if (cell->isGroup()) {
            const QString count = QStringLiteral("(%1)").arg(topic.count);
            EXPECT_TRUE(cell->nameLabel()->text().endsWith(count)) << cell->nameLabel()->text().toStdString();
            EXPECT_FALSE(cell->nameLabel()->text().endsWith(QLatin1Char(' ') + count)) << i;
            EXPECT_EQ(cell->nameLabel()->text(), ChatTopicCell::nameText(topic, true, false)) << i;
            ++groups;
        }
        // The cell was asked for directly and not by the table, so the test has to delete it.
        delete cell;
    }
    // Without a group among the topics the name checks in the loop would never run, and the test
    // would pass without having tested them.
    EXPECT_GT(groups, 0); // the seeded chats include groups
    qmxtest::wait(50);
    qmxtest::screenshot(window(), QStringLiteral("chat_selector"));
}

TEST_F(ChatSelectorTest, AnArticleGoesIntoARecentChatAndTheChatsBackKeyClosesTwoScreens)
{
    Caller caller;
    QMXBaseViewController *from = source();
    // A title made to break things: quotes and a line break need escaping in JSON, "]=" looks like
    // the end of the card's marker, and the emoji takes two UTF-16 units.
    const QString title = QStringLiteral("标题带\"引号\"和]=以及\n换行😀");
    NPChatSelector *selector = openPicker(&caller, articleList(title));
    ASSERT_NE(selector, nullptr);
    const int row = rowOf(selector, pairTopic());
    ASSERT_GE(row, 0);
    tapRow(selector, 1, row);
    ChatViewController *chat = waitForChat();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->chatTopicId(), pairTopic());
    // The type tells how the chat was reached: 1 for a recent chat from the picker, 2 for a new
    // chat with picked friends, 0 for a direct chat. In all three cases the back key leads to the
    // screen that started the sharing.
    EXPECT_EQ(chat->chatSelectorType(), 1);
    // The card arrived as a shared article (kind 4) with its title intact.
    const ChatStandin::Message last = chats->topic(pairTopic())->messages.last();
    EXPECT_TRUE(last.content.startsWith(QStringLiteral("[qmx_paper]=")));
    const QList<ChatDetailItem> &rows = chat->chatTableView()->chatDetailList();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().contentType, ChatDetailItem::Paper);
    // Compares the title after the whole round trip, from the card through the server and back
    // into the chat's parsed row.
    EXPECT_EQ(rows.last().title, title);
    chat->goBackPressed();
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), from);
}

TEST_F(ChatSelectorTest, NothingToSendSendsNothingAndWritesNoMark)
{
    Caller caller;
    NPChatSelector *selector = openPicker(&caller, QString());
    ASSERT_NE(selector, nullptr);
    const int before = standin().requestCount(QStringLiteral("addwithchatTopicId"));
    tapRow(selector, 1, 0);
    // Gives a request that should not exist the time to arrive, since checking right after the tap
    // would prove little.
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(QStringLiteral("addwithchatTopicId")), before);
    EXPECT_EQ(nav()->topViewController(), selector);
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, QStringLiteral("chatSelectorComeIn")).isValid());
}

TEST_F(ChatSelectorTest, APictureGoesIntoANewChatWithTwoFriends)
{
    QMXBaseViewController *from = source();
    QImage picture(640, 960, QImage::Format_RGB32);
    picture.fill(QColor(30, 140, 90));
    ASSERT_TRUE(ChatPickerService::shared()->takesPictures());
    ChatPickerService::shared()->openPickerWithPicture(from, picture);
    nav()->finishTransition();
    auto *selector = qobject_cast<NPChatSelector *>(nav()->topViewController());
    ASSERT_NE(selector, nullptr);
    tapRow(selector, 0, 0);
    auto *friends = qobject_cast<FriendObjsSelector *>(nav()->topViewController());
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(selector->friendSelector(), friends);
    // Hands over the choice as the friend selector would, with the ids in one string separated by
    // commas. The other arguments are left empty.
    selector->FriendObjsSelectorRightButtonClicked(nullptr, {}, QString(), Second + QLatin1Char(',') + Jiangnan);
    ChatViewController *chat = waitForChat();
    ASSERT_NE(chat, nullptr);
    const StandinRequest sent = standin().lastRequest(QStringLiteral("addWithChat"));
    // The user's own id is put in front of the picked friends.
    EXPECT_EQ(sent.field(QStringLiteral("userIds")), QStringList({First, Second, Jiangnan}).join(QLatin1Char(',')));
    const QJsonArray list = QJsonDocument::fromJson(sent.field(QStringLiteral("clist")).toUtf8()).array();
    // A shared picture travels alone, without the line of text that goes with an article.
    ASSERT_EQ(list.size(), 1);
    const QString content = list.at(0).toObject().value(QStringLiteral("content")).toString();
    EXPECT_TRUE(content.endsWith(QStringLiteral(".bm")));
    EXPECT_EQ(list.at(0).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("img"));
    EXPECT_EQ(chat->chatSelectorType(), 2);
    // Once sent, the picture is released. After a failure it is kept, as the next test shows.
    EXPECT_TRUE(selector->screenImage().isNull());
    // The picture is the chat's picture message, its file served back.
    const QList<ChatDetailItem> &rows = chat->chatTableView()->chatDetailList();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().contentType, ChatDetailItem::Picture);
    EXPECT_TRUE(files->contains(rows.last().content));
    chat->goBackPressed();
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), from);
}

TEST_F(ChatSelectorTest, AFailedSendKeepsThePictureAndWritesNoMark)
{
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "no connection");
        QImage picture(200, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        ChatPickerService::shared()->openPickerWithPicture(source(), picture);
        nav()->finishTransition();
        auto *selector = qobject_cast<NPChatSelector *>(nav()->topViewController());
        ASSERT_NE(selector, nullptr);
        // The tap below goes to the first recent chat, so at least one row must be there.
        ASSERT_TRUE(qmxtest::waitFor([selector] { return !selector->tableData().isEmpty(); }, 8000));
        if (refused)
            standin().setReply(QStringLiteral("addwithchatTopicId"), QVariantMap{{QStringLiteral("success"), false}});
        else
            pointBaseUrlsAt(selectorDeadPort());
        NetWorkManage::netWorkRelease();
        tapRow(selector, 1, 0);
        ASSERT_TRUE(qmxtest::waitFor([selector] { return !selector->isSending(); }, 8000));
        EXPECT_EQ(nav()->topViewController(), selector);
        // The picker stays open with its picture, so the user can try again without starting over.
        EXPECT_FALSE(selector->screenImage().isNull());
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, QStringLiteral("chatSelectorComeIn")).isValid());
        EXPECT_FALSE(selector->getProgressHUD() && selector->getProgressHUD()->isShowing());
        // Both ways of failing are undone in both rounds, which is harmless for the one that was
        // not used.
        standin().clearReply(QStringLiteral("addwithchatTopicId"));
        pointBaseUrlsAt(standin().httpPort());
        NetWorkManage::netWorkRelease();
        selector->leftButtonClicked();
        nav()->finishTransition();
    }
}

TEST_F(ChatSelectorTest, ADirectChatReportsItsProgressToTheCaller)
{
    Caller caller;
    QMXBaseViewController *from = source();
    const QString clist = articleList(QStringLiteral("公司资料"));
    ChatPickerService::shared()->chatWithHimByUserId(from, &caller, Jiangnan, clist);
    // Checked without turning the event loop, so the caller must be told to show its progress
    // before the call returns.
    EXPECT_EQ(caller.shown, 1);
    ChatViewController *chat = waitForChat();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(caller.hidden, 1);
    EXPECT_EQ(chat->chatTopicId(), pairTopic());
    EXPECT_EQ(chat->chatSelectorType(), 0);
    EXPECT_TRUE(chats->topic(pairTopic())->messages.last().content.startsWith(QStringLiteral("[qmx_paper]=")));
    chat->goBackPressed();
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), from);

    // No connection: the caller hears of it and nothing opens.
    pointBaseUrlsAt(selectorDeadPort());
    NetWorkManage::netWorkRelease();
    ChatPickerService::shared()->chatWithHimByUserId(from, &caller, Jiangnan, clist);
    // The counters run on from the successful chat above, so the second hide brings the number to
    // 2.
    ASSERT_TRUE(qmxtest::waitFor([&caller] { return caller.hidden == 2; }, 8000));
    EXPECT_EQ(caller.shown, 2);
    // Comparing the whole list also shows that the successful chat produced no message.
    EXPECT_EQ(caller.toasts, QStringList{NPChatSelector::FailedText});
    EXPECT_EQ(nav()->topViewController(), from);
}

TEST_F(ChatSelectorTest, TheOneToOneOpenerOpensThePairChatOrSaysTheNetworkFailed)
{
    QMXBaseViewController *from = source();
    bool opened = false;
    // The return value says whether the opener set to work, and the callback reports later how it
    // ended.
    ASSERT_TRUE(onetoonechat::open(from, Jiangnan, [&opened](bool ok) { opened = ok; }));
    ChatViewController *chat = waitForChat();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(opened);
    EXPECT_EQ(chat->chatTopicId(), pairTopic());
    chat->goBackPressed();
    nav()->finishTransition();

    // Without a user id there is nobody to open a chat with, and the call is turned down at once.
    EXPECT_FALSE(onetoonechat::open(from, QString()));
    struct Case {
        const char *name;
        bool dead;
    } cases[] = {{"refused", false}, {"no connection", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dead)
            pointBaseUrlsAt(selectorDeadPort());
        else
            standin().setReply(QStringLiteral("add"), QVariantMap{{QStringLiteral("success"), false}});
        NetWorkManage::netWorkRelease();
        // A separate flag for the end, because a false result on its own could not be told from a
        // callback that has not run yet.
        bool ended = false;
        ASSERT_TRUE(onetoonechat::open(from, Jiangnan, [&](bool ok) { ended = true; opened = ok; }));
        ASSERT_TRUE(qmxtest::waitFor([&ended] { return ended; }, 8000));
        EXPECT_FALSE(opened);
        EXPECT_EQ(toastText(), onetoonechat::FailedText);
        EXPECT_EQ(nav()->topViewController(), from);
        // The reply and the addresses are restored before the next round, so that each failure is
        // tested by itself.
        standin().clearReply(QStringLiteral("add"));
        pointBaseUrlsAt(standin().httpPort());
        NetWorkManage::netWorkRelease();
    }
}

} // namespace
