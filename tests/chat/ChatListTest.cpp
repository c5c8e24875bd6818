// The expand panel's face grid and tabs; the chat list and the chat list screen against the
// in-process stand-in: stored topics first, paging, unread marks, rows of pairs and groups, new
// chats with picked friends, leaving a chat.
#include "ConversationFixture.h"

#include "chat/ChatIndexViewController.h"
#include "chat/FaceAndStockView.h"
#include "chat/GroupChatTableView.h"
#include "platform/PageControl.h"
#include "platform/View.h"
#include "platform/PhotoPicker.h"
#include "support/FriendItems.h"
#include "toolkit/FriendObjsSelector.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace chattest;

namespace {

FaceTable facesOf(int count)
{
    QHash<QString, QString> entries;
    for (int i = count; i >= 1; --i)
        entries.insert(QStringLiteral("[f%1]").arg(i), QString::number(i));
    return FaceTable::fromHash(entries);
}

} // namespace

TEST(FacePanel, PagesAndPositionsFollowTheFaceCount)
{
    struct Case {
        int faces;
        qulonglong pages;
    };
    // A page holds 18 faces, so the counts sit on both sides of a page border: 18 faces still fit
    // one page, and 19 need a second. 37 is the first count of a third page, and no faces means no
    // page at all.
    for (const Case &c : {Case{1, 1}, Case{18, 1}, Case{19, 2}, Case{37, 3}, Case{60, 4}, Case{0, 0}}) {
        FaceAndStockView panel;
        panel.setTheFaceView(facesOf(c.faces));
        EXPECT_EQ(panel.pageCount(), c.pages) << c.faces;
        EXPECT_EQ(panel.facePageControl()->numberOfPages(), int(c.pages));
        // The scrolled width is that of whole pages, even when the last one is partly filled: 60
        // faces make 4 pages and so 1280 by 146.
        EXPECT_EQ(panel.faceScrollView()->contentSize(), QSizeF(double(c.pages) * 320, 146));
        // This has to stop the test, since the loop below reads the buttons by index.
        ASSERT_EQ(panel.faceButtons().size(), c.faces);
        for (int i = 0; i < c.faces; ++i) {
            QPushButton *button = panel.faceButtons().at(i);
            // In the order of the codes, not of the table.
            EXPECT_EQ(ui::tag(button), i + 1);
            EXPECT_EQ(button->objectName(), QStringLiteral("QMXFace_%1").arg(i + 1));
            // Six faces stand in a row and three rows on a page. Face 25, for example, is in
            // column 1 of row 1 on the second page: x is 50 + 320 + 20 = 390, and y is 50 + 14 =
            // 64.
            EXPECT_EQ(button->geometry(), QRect((i % 6) * 50 + (i / 18) * 320 + 20, ((i % 18) / 6) * 50 + 14, 36, 34));
        }
    }
    // The first face of the second page, and of the third.
    EXPECT_EQ(FaceAndStockView::faceFrame(18).topLeft(), QPoint(340, 14));
    EXPECT_EQ(FaceAndStockView::faceFrame(36).topLeft(), QPoint(660, 14));
}

TEST(FacePanel, DotsTabsAndKeys)
{
    FaceAndStockView panel;
    // Forty faces make three pages, enough to leave the first page and to have a face with index
    // 19.
    panel.setTheFaceView(facesOf(40));
    QStringList faces;
    QList<int> keys;
    // The delegate is a set of functions, of which only the two that the test listens to are
    // filled in.
    FaceAndStockViewDelegate d;
    d.FSAddFaceToTextField = [&](const QString &face) { faces << face; };
    d.FSSelectStockPicture = [&](int tag) { keys << tag; };
    panel.setFsDelegate(d);
    // The dot moves on at 300, before the page has fully arrived.
    panel.faceScrollView()->setContentOffset(QPointF(299, 0));
    EXPECT_EQ(panel.facePageControl()->currentPage(), 0);
    panel.faceScrollView()->setContentOffset(QPointF(300, 0));
    EXPECT_EQ(panel.facePageControl()->currentPage(), 1);
    // The faces tab while faces show repaints only: the page stays.
    panel.faceBtnPressed();
    EXPECT_EQ(panel.faceScrollView()->contentOffset().x(), 300);
    panel.stockBtnPressed();
    // The panel is never shown, so isVisible would be false for everything in it. isHidden tells
    // whether the view itself was hidden.
    EXPECT_TRUE(panel.faceView()->isHidden());
    // Coming back from the other tab is different from pressing the faces tab twice: the face view
    // shows again and starts over at the first page, with its dot reset too.
    panel.faceBtnPressed();
    EXPECT_FALSE(panel.faceView()->isHidden());
    EXPECT_EQ(panel.faceScrollView()->contentOffset().x(), 0);
    EXPECT_EQ(panel.facePageControl()->currentPage(), 0);
    // Index 19 is the twentieth face and must send [f20]. The codes count by number here, as a
    // plain text sort would put [f10] before [f2].
    panel.faceButtons().at(19)->click();
    EXPECT_EQ(faces, QStringList{QStringLiteral("[f20]")});
    // The loop relies on the tags being consecutive, from 1001 to 1006. Each one is passed to the
    // delegate as it is, and the faces stay open meanwhile.
    for (int tag = FaceAndStockView::IndexTimeTag; tag <= FaceAndStockView::AlbumTag; ++tag)
        panel.selectStockPicture(tag);
    EXPECT_EQ(keys, (QList<int>{1001, 1002, 1003, 1004, 1005, 1006}));
    EXPECT_FALSE(panel.faceView()->isHidden());
    // Without a camera its key is hidden; the album's is there.
    EXPECT_TRUE(panel.paneButton(FaceAndStockView::CameraTag)->isHidden());
    EXPECT_FALSE(panel.paneButton(FaceAndStockView::AlbumTag)->isHidden());
}

TEST(FacePanel, TheCameraKeyShowsWhereThereIsACamera)
{
    auto picker = std::make_unique<platform::TestPhotoPicker>();
    picker->setCameraAvailable(true);
    // The picker has to be in place before the panel is built, so that the panel finds the camera
    // when it sets up its keys. Services takes over the ownership.
    platform::Services::setPhotoPicker(std::move(picker));
    FaceAndStockView panel;
    EXPECT_FALSE(panel.paneButton(FaceAndStockView::CameraTag)->isHidden());
    // The services are shared by the whole process, so the test picker is dropped again to keep
    // its camera out of later tests.
    platform::Services::reset();
}

namespace {

class ChatList : public ConversationFixture {
protected:
    void beforeLaunch() override
    {
        ui::ScreenRegistry::instance().add(QStringLiteral("FriendHomeViewController"), [] {
            auto *screen = new ChatStandInScreen;
            screen->setObjectName(QStringLiteral("FriendHomeViewController"));
            return static_cast<ui::ViewController *>(screen);
        });
    }
    void TearDown() override
    {
        // The registry is a single instance that outlives the test, so the names are taken out
        // before the fixture is torn down.
        ui::ScreenRegistry::instance().remove(QStringLiteral("ChatIndexViewController"));
        ui::ScreenRegistry::instance().remove(QStringLiteral("FriendHomeViewController"));
        ConversationFixture::TearDown();
    }

    // Opens the list by its registered name and returns it, or null if another screen is on top
    // afterwards. With wait it gives the first request up to 8 seconds but does not report a
    // timeout. Without it the caller gets the list while that request may still be running, which
    // is how the stored rows can be seen before the reply.
    ChatIndexViewController *openList(bool wait = true)
    {
        source()->pageToViewControllerForName(QStringLiteral("ChatIndexViewController"), false);
        nav()->finishTransition();
        auto *list = qobject_cast<ChatIndexViewController *>(nav()->topViewController());
        if (list && wait)
            qmxtest::waitFor([list] { return !list->chatTableView()->isRequesting(); }, 8000);
        return list;
    }

    // Builds a topic with a preview made from its id, such as 内容911. isRead is left at its
    // default, which the rows show as unread.
    static ChatTopicItem topic(const QString &id, const QString &time, const QString &headurl, const QString &name,
                               qint64 count)
    {
        ChatTopicItem t;
        t.chatTopicId = id;
        t.createTime = time;
        t.headurl = headurl;
        t.name = name;
        t.count = count;
        t.chatContent = QStringLiteral("内容") + id;
        return t;
    }

    // Extra topics of the first account on the stand-in, each with one message of a friend.
    void addServerTopics(int n)
    {
        // The topics are created one after another with three members each, so they appear as
        // groups.
        for (int i = 0; i < n; ++i) {
            const QString id = chats->createTopic({First, Jiangnan, QStringLiteral("10004")}, true);
            chats->addMessage(id, Jiangnan, QStringLiteral("第%1个群").arg(i));
        }
    }
};

} // namespace

TEST_F(ChatList, RowsNameAndPictureTheirTopics)
{
    struct Case {
        QString headurl;
        QString names;
        qint64 count;
        bool group;
        QString nameLine;
    };
    const QString a = QStringLiteral("http://127.0.0.1:1/a.png");
    const QString b = QStringLiteral("http://127.0.0.1:1/b.png");
    // A pair shows its name alone, while a group adds the member count. Up to three names are
    // shown: with four the last is left out without a sign, and with five an ellipsis takes the
    // place of the rest. The last case has markup, quotes and an emoji in the names, which must
    // come out exactly as typed.
    const QList<Case> cases = {
        {a, QStringLiteral("江南价投"), 2, false, QStringLiteral("江南价投")},
        {a + QLatin1Char(',') + b, QStringLiteral("甲,乙"), 3, true, QStringLiteral("甲,乙 (3)")},
        {a + QLatin1Char(',') + b, QStringLiteral("甲,乙,丙,丁"), 4, true, QStringLiteral("甲,乙,丙 (4)")},
        {a + QLatin1Char(',') + b, QStringLiteral("甲,乙,丙,丁,戊"), 5, true, QStringLiteral("甲,乙,丙... (5)")},
        {QStringLiteral("javascript:alert(1),") + b, QStringLiteral("<b>x</b>,\"引号\",😀"), 3, true,
         QStringLiteral("<b>x</b>,\"引号\",😀 (3)")},
    };
    for (const Case &c : cases) {
        ChatTopicItem t = topic(QStringLiteral("1"), QStringLiteral("20260101100000"), c.headurl, c.names, c.count);
        ChatTopicCell cell(c.group);
        cell.setTopic(t);
        EXPECT_EQ(cell.nameLabel()->text(), c.nameLine);
        EXPECT_EQ(cell.nameLabel()->textFormat(), Qt::PlainText);
        // The chat picker's rows put the count right after the names.
        ChatTopicCell pickerCell(c.group);
        pickerCell.setSpaceBeforeCount(false);
        pickerCell.setTopic(t);
        QString pickerLine = c.nameLine;
        // Only the last " (" belongs to the count, so the search runs from the end and a bracket
        // inside a name would be left alone: 甲,乙 (3) becomes 甲,乙(3).
        if (c.group)
            pickerLine.replace(pickerLine.lastIndexOf(QStringLiteral(" (")), 2, QStringLiteral("("));
        EXPECT_EQ(pickerCell.nameLabel()->text(), pickerLine);
        if (c.group) {
            // A group cell always reports four places. With two avatar addresses the third and
            // fourth stay empty, and their views are hidden.
            EXPECT_EQ(cell.shownAvatars().size(), 4);
            EXPECT_FALSE(cell.shownAvatars().at(1).isEmpty());
            EXPECT_TRUE(cell.shownAvatars().at(2).isEmpty());
            EXPECT_TRUE(cell.avatar(2)->isHidden());
        }
        EXPECT_FALSE(cell.unreadMark()->isHidden());
    }
    // Six avatars: the first four.
    ChatTopicCell six(true);
    six.setTopic(topic(QStringLiteral("2"), QStringLiteral("20260101100000"),
                       QStringLiteral("http://h/1,http://h/2,http://h/3,http://h/4,http://h/5,http://h/6"),
                       QStringLiteral("a,b,c,d,e,f"), 7));
    EXPECT_EQ(six.shownAvatars(), (QStringList{QStringLiteral("http://h/1"), QStringLiteral("http://h/2"),
                                               QStringLiteral("http://h/3"), QStringLiteral("http://h/4")}));
}

TEST_F(ChatList, ALastMessagePreviewReadsAStockMentionAsItsName)
{
    struct Case {
        QString content;
        QString shown;
    };
    // A mention written as $name(code)$ shrinks to the name, with the market prefix in capitals or
    // small letters. A bare code such as 600000, a face code and markup stay as they were typed.
    const QList<Case> cases = {
        {QStringLiteral("推荐你先看看$浦发银行(SH600000)$这种稳健的。"), QStringLiteral("推荐你先看看浦发银行这种稳健的。")},
        {QStringLiteral("$贵州茅台(sh600519)$和600000[微笑]"), QStringLiteral("贵州茅台和600000[微笑]")},
        {QStringLiteral("<b>在吗？</b>"), QStringLiteral("<b>在吗？</b>")},
    };
    for (const Case &c : cases) {
        // Pair and group cells are built differently, so each text is tried in both.
        for (bool group : {false, true}) {
            ChatTopicItem t = topic(QStringLiteral("1"), QStringLiteral("20260101100000"), QString(),
                                    QStringLiteral("江南价投"), 2);
            t.chatContent = c.content;
            ChatTopicCell cell(group);
            cell.setTopic(t);
            EXPECT_EQ(cell.contentLabel()->text(), c.shown) << (group ? "group" : "pair");
        }
    }
}

TEST_F(ChatList, StoredTopicsFirstThenPagesFromTheServer)
{
    // Twelve stored topics the server does not have.
    QList<ChatTopicItem> stored;
    // The number of the topic is padded into the last four digits of its time, so topic 911 gets
    // 20250101100011 and is the newest of the twelve.
    for (int i = 0; i < 12; ++i)
        stored << topic(QString::number(900 + i), QStringLiteral("2025010110%1").arg(i, 4, 10, QLatin1Char('0')),
                        QStringLiteral("http://h/a"), QStringLiteral("旧%1").arg(i), 2);
    ChatSQLModel::updateAllChatTopicListByMyUserId(First, stored);
    // The stand-in answers nothing for a while: the stored rows show at once.
    ChatIndexViewController *list = openList(false);
    ASSERT_NE(list, nullptr);
    GroupChatTableView *table = list->chatTableView();
    // Twelve topics are stored but a page shows ten, newest first, so the list begins with 911.
    EXPECT_EQ(table->allChatList().size(), 10);
    EXPECT_EQ(table->allChatList().first().chatTopicId, QStringLiteral("911"));
    ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isRequesting(); }, 8000));
    // The first request starts at 0 even though ten stored rows are on show: they do not count as
    // a loaded page.
    EXPECT_EQ(table->lastStart(), 0);
    // The seeded topics are newer than the stored ones: they lead.
    const qsizetype seeded = chats->topicsOf(First).size();
    // The reply is merged with the stored rows and cut to a page again, so the list still has ten
    // rows.
    EXPECT_EQ(table->allChatList().size(), 10);
    EXPECT_EQ(table->allChatList().first().chatTopicId, chats->topicsOf(First).first().topicId);
    // Pull-up: the second page asks start 10; past the end the last-record toast and no more.
    table->pullUp();
    ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isRequesting(); }, 8000));
    EXPECT_EQ(table->lastStart(), 10);
    // The second page is empty only if all the seeded topics fit into the first. In that case the
    // page count falls back to 1, the toast tells the user, and the loading flag is cleared so
    // that the list can be pulled again.
    if (seeded <= 10) {
        EXPECT_EQ(table->pageCount(), 1);
        EXPECT_EQ(toastText(), QStringLiteral("已经是最后一条记录了哦！"));
        EXPECT_FALSE(table->bNDLoading);
    }
    // A pull down starts over from the first page, whatever was asked for before.
    table->pullDown();
    ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isRequesting(); }, 8000));
    EXPECT_EQ(table->pageCount(), 1);
    EXPECT_EQ(table->lastStart(), 0);
    EXPECT_FALSE(table->bRDLoading);
}

TEST_F(ChatList, PagingFollowsTheRepliesAndFailuresKeepTheRows)
{
    // The topics have to exist before the list opens, since its first request already counts on
    // them. Twelve of them are more than one page of ten.
    addServerTopics(12);
    ChatIndexViewController *list = openList();
    ASSERT_NE(list, nullptr);
    GroupChatTableView *table = list->chatTableView();
    EXPECT_EQ(table->allChatList().size(), 10);
    table->pullUp();
    ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isRequesting(); }, 8000));
    EXPECT_EQ(table->pageCount(), 2);
    EXPECT_GT(table->allChatList().size(), 10);
    const qsizetype shown = table->allChatList().size();
    // A failed page: the rows stay, the page goes back, the toast.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    pointBaseUrlsAt(probe.serverPort());
    probe.close();
    NetWorkManage::netWorkRelease();
    table->pullUp();
    ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isRequesting(); }, 8000));
    // The failed pull had moved on to page 3. Going back to 2 lets the next pull ask for the same
    // page again, so no page is skipped.
    EXPECT_EQ(table->pageCount(), 2);
    EXPECT_EQ(table->allChatList().size(), shown);
    EXPECT_EQ(toastText(), GroupChatTableView::NetworkFailText);
    EXPECT_FALSE(table->bNDLoading);
}

TEST_F(ChatList, BadTopicRepliesShowNothingNew)
{
    // The table is used without its screen here, so that the replies can be handed straight to its
    // handler.
    GroupChatTableView table(QRect(0, 0, 320, 400));
    table.selectSqlChatListThenReqNewChatListByUserId(First);
    ASSERT_TRUE(qmxtest::waitFor([&table] { return !table.isRequesting(); }, 8000));
    const qsizetype shown = table.allChatList().size();
    // The four replies are a list that is null, an object where the list should be, a list at the
    // top level, and no value at all. None may remove rows or move the page count.
    for (const QVariant &reply :
         {QVariant(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("allChatList"), QVariant()}}),
          QVariant(QVariantMap{{QStringLiteral("allChatList"), QVariantMap{{QStringLiteral("a"), 1}}}}),
          QVariant(QVariantList{1, 2}), QVariant()}) {
        table.getAllChatListFinished(reply);
        EXPECT_EQ(table.allChatList().size(), shown);
        EXPECT_EQ(table.pageCount(), 1);
    }
    // "count" that is no number reads as 0.
    const QVariantMap odd{{QStringLiteral("allChatList"),
                           QVariantList{QVariantMap{{QStringLiteral("chatTopicId"), QStringLiteral("77")},
                                                    {QStringLiteral("name"), QStringLiteral("<i>\"x\"</i>")},
                                                    {QStringLiteral("count"), QStringLiteral("abc")},
                                                    {QStringLiteral("createTime"), QStringLiteral("29990101000000")}}}}};
    // The time in the year 2999 puts this topic ahead of the seeded ones, so it can be checked as
    // the first row.
    table.getAllChatListFinished(odd);
    ASSERT_FALSE(table.allChatList().isEmpty());
    EXPECT_EQ(table.allChatList().first().chatTopicId, QStringLiteral("77"));
    EXPECT_EQ(table.allChatList().first().count, 0);
}

TEST_F(ChatList, OpeningClearsTheUnreadMarkAndANewerReplySetsItAgain)
{
    ChatIndexViewController *list = openList();
    ASSERT_NE(list, nullptr);
    GroupChatTableView *table = list->chatTableView();
    ASSERT_FALSE(table->allChatList().isEmpty());
    // Single, group and unread rows, their avatars arrived.
    qmxtest::wait(800);
    qmxtest::screenshot(window(), QStringLiteral("chat_list"));
    // The row is looked up by topic id, since its place depends on the times of the other topics.
    int row = -1;
    for (int i = 0; i < table->allChatList().size(); ++i)
        if (table->allChatList().at(i).chatTopicId == pairTopic())
            row = i;
    ASSERT_GE(row, 0);
    EXPECT_FALSE(table->allChatList().at(row).isRead);
    table->didSelectRowAtIndexPath(table->tableView(), ui::IndexPath(0, row));
    nav()->finishTransition();
    auto *chat = qobject_cast<ChatViewController *>(nav()->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->chatTopicId(), pairTopic());
    // While the conversation is open the list is marked for a reload, and it clears the mark when
    // it comes back on top.
    EXPECT_TRUE(list->isNeedReload());
    qmxtest::waitFor([chat] { return !chat->chatTableView()->isLoading(); }, 8000);
    chat->goBack();
    nav()->finishTransition();
    EXPECT_FALSE(list->isNeedReload());
    // The rows may have moved in the reload, so the old index is not used again.
    row = -1;
    for (int i = 0; i < table->allChatList().size(); ++i)
        if (table->allChatList().at(i).chatTopicId == pairTopic())
            row = i;
    ASSERT_GE(row, 0);
    EXPECT_TRUE(table->allChatList().at(row).isRead);
    auto *cell = qobject_cast<ChatTopicCell *>(table->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row)));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->unreadMark()->isHidden());
    // The friend writes again: the next page marks it unread.
    qmxtest::wait(1100);
    chats->addMessage(pairTopic(), Jiangnan, QStringLiteral("在吗？"));
    table->pullDown();
    ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isRequesting(); }, 8000));
    // The new message also moves its topic to the top of the list.
    ASSERT_EQ(table->allChatList().first().chatTopicId, pairTopic());
    EXPECT_FALSE(table->allChatList().first().isRead);
    EXPECT_EQ(table->allChatList().first().chatContent, QStringLiteral("在吗？"));
}

TEST_F(ChatList, LeavingTheChatRemovesItsRow)
{
    ChatIndexViewController *list = openList();
    ASSERT_NE(list, nullptr);
    GroupChatTableView *table = list->chatTableView();
    const qsizetype rows = table->allChatList().size();
    // This is a copy, as the list changes its rows before the id is compared again.
    const ChatTopicItem opened = table->allChatList().first();
    table->didSelectRowAtIndexPath(table->tableView(), ui::IndexPath(0, 0));
    nav()->finishTransition();
    auto *chat = qobject_cast<ChatViewController *>(nav()->topViewController());
    ASSERT_NE(chat, nullptr);
    // The participants screen (or a refused fetch) writes "isDelete" before going back.
    QMXCache::shareQMXCache().putValueToParamDictionary(ChatDict, QStringLiteral("1"), QStringLiteral("isDelete"));
    chat->goBack();
    nav()->finishTransition();
    EXPECT_EQ(table->allChatList().size(), rows - 1);
    for (const ChatTopicItem &t : table->allChatList())
        EXPECT_NE(t.chatTopicId, opened.chatTopicId);
    EXPECT_FALSE(ChatSQLModel::selectChatTopicItemByMyUserId(First, opened.chatTopicId).has_value());
    // The entry must be gone after the return, or the next chat to be closed would be taken for
    // one that was left as well.
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(ChatDict));
}

TEST_F(ChatList, ANewChatWithTwoFriendsIsStoredAndOpened)
{
    ChatIndexViewController *list = openList();
    ASSERT_NE(list, nullptr);
    list->createTopic();
    ASSERT_NE(list->selectFriendController(), nullptr);
    EXPECT_EQ(list->selectFriendController()->maxCount(), 0);
    FriendBaseItem a;
    a.userId = Jiangnan;
    a.name = QStringLiteral("江南价投");
    FriendBaseItem b;
    b.userId = QStringLiteral("10004");
    b.name = QStringLiteral("短线小鹿");
    // The selector's answer is given directly, with the names joined by semicolons and the ids by
    // commas, so no friend has to be tapped.
    list->FriendObjsSelectorRightButtonClicked(nullptr, {a, b}, QStringLiteral("江南价投;短线小鹿"),
                                               Jiangnan + QStringLiteral(",10004"));
    // The conversation opens only after the server has answered, so the test waits for it to
    // appear on the stack.
    ASSERT_TRUE(qmxtest::waitFor([this] {
        return qobject_cast<ChatViewController *>(nav()->topViewController()) != nullptr;
    }, 8000));
    nav()->finishTransition();
    auto *chat = qobject_cast<ChatViewController *>(nav()->topViewController());
    ASSERT_NE(chat, nullptr);
    const std::optional<ChatTopicItem> stored = ChatSQLModel::selectChatTopicItemByMyUserId(First, chat->chatTopicId());
    ASSERT_TRUE(stored.has_value());
    // The count includes the user: two friends picked make three members, and the server lists the
    // creator first.
    EXPECT_EQ(stored->count, 3);
    const std::optional<ChatStandin::Topic> made = chats->topic(chat->chatTopicId());
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->members, (QStringList{First, Jiangnan, QStringLiteral("10004")}));
    // Creating again while the conversation is in the stack goes back to it.
    const int depth = int(nav()->viewControllers().size());
    list->FriendObjsSelectorRightButtonClicked(nullptr, {a}, QStringLiteral("江南价投"), Jiangnan);
    // Nothing is expected to change on the stack, so there is no condition to wait for, only a
    // fixed time in which a second conversation would have shown up.
    qmxtest::wait(500);
    nav()->finishTransition();
    EXPECT_EQ(int(nav()->viewControllers().size()), depth);
    EXPECT_EQ(nav()->topViewController(), chat);
    // A reply without a topic object opens nothing.
    list->createChatTopicFinished(QVariantMap{{QStringLiteral("success"), true}});
    EXPECT_EQ(nav()->topViewController(), chat);
}
