// The members of a chat against the in-process stand-in: the grid, adding friends (joining a group
// or making a new one) and leaving.
#include "ConversationFixture.h"

#include "chat/ChatParticipantViewController.h"
#include "platform/ScrollView.h"
#include "platform/View.h"
#include "toolkit/FriendObjsSelector.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace chattest;

namespace {

class Participants : public ConversationFixture {
protected:
    void SetUp() override
    {
        // The base setup has to come first: the registration below must be the later one under
        // this name for the real screen to open.
        ConversationFixture::SetUp();
        // The real screen in place of the conversation tests' stand-in.
        ui::ScreenRegistry::instance().add<ChatParticipantViewController>(QStringLiteral("ChatParticipantViewController"));
    }

    // Returns the first group the user First belongs to, or an empty id if there is none.
    QString groupTopic() const
    {
        for (const ChatStandin::Topic &t : chats->topicsOf(First))
            if (t.group)
                return t.topicId;
        return {};
    }

    // The conversation of `topic`, then its members screen, as the title bar's key opens it.
    ChatParticipantViewController *openMembers(const QString &topic, bool wait = true)
    {
        // The topics go into the local store before the conversation is opened.
        storeTopics();
        ChatViewController *chat = openChat(topic);
        if (!chat)
            return nullptr;
        chat->seeChatingPartner();
        // The top controller is read right after, so the push must be complete by then. The cast
        // gives null if some other screen is on top.
        nav()->finishTransition();
        auto *members = qobject_cast<ChatParticipantViewController *>(nav()->topViewController());
        // Waits up to eight seconds for the member request. Running out of time isn't reported
        // here, so a test that depends on the reply has to check reqFinished() itself.
        if (members && wait)
            qmxtest::waitFor([members] { return members->reqFinished(); }, 8000);
        return members;
    }

    // Makes a member with predictable values: member(3) has the id 20003 and the name 成员3. The
    // empty headurl means there is no picture address.
    static QVariantMap member(int i)
    {
        return {{QStringLiteral("userId"), QString::number(20000 + i)},
                {QStringLiteral("name"), QStringLiteral("成员%1").arg(i)},
                {QStringLiteral("headurl"), QString()}};
    }
};

} // namespace

TEST(ParticipantGrid, FramesFollowTheMemberCount)
{
    struct Case {
        int members;
        QRect last;
        int leave;
    };
    // Four avatars fit in a row, 75 apart across and 95 apart down. Member 5 has index 4 and
    // starts the second row at x 20, y 20 + 95 = 115; member 9 starts the third at 210. The leave
    // button sits 100 below the top of the last row: 120, 215 and 310.
    for (const Case &c : {Case{1, QRect(20, 20, 55, 55), 120}, Case{4, QRect(245, 20, 55, 55), 120},
                          Case{5, QRect(20, 115, 55, 55), 215}, Case{9, QRect(20, 210, 55, 55), 310}}) {
        EXPECT_EQ(ChatParticipantViewController::avatarFrame(c.members - 1), c.last) << c.members;
        EXPECT_EQ(ChatParticipantViewController::leaveTop(c.members), c.leave) << c.members;
    }
    // With nobody in the grid there is no last row to measure from, so the value is a fixed one of
    // its own.
    EXPECT_EQ(ChatParticipantViewController::leaveTop(0), 64);
}

TEST_F(Participants, TheGroupsMembersShowInTheGrid)
{
    const QString topic = groupTopic();
    ASSERT_FALSE(topic.isEmpty());
    ChatParticipantViewController *members = openMembers(topic);
    ASSERT_NE(members, nullptr);
    ASSERT_TRUE(members->reqFinished());
    const QStringList others = [&] {
        QStringList ids = chats->topic(topic)->members;
        ids.removeAll(First);
        return ids;
    }();
    EXPECT_EQ(members->participantIds(), others.join(QLatin1Char(',')));
    // Stops before the loop, which looks up one avatar per expected id.
    ASSERT_EQ(members->participantList().size(), others.size());
    for (int i = 0; i < others.size(); ++i) {
        auto *head = qobject_cast<QMXHeadView *>(
            qmxtest::findByObjectName(members->pScrollView(), QStringLiteral("participant%1").arg(i)));
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(ui::frame(head), ChatParticipantViewController::avatarFrame(i));
    }
    ASSERT_NE(members->leaveButton(), nullptr);
    EXPECT_EQ(ui::tag(members->leaveButton()), ChatParticipantViewController::LeaveTag);
    EXPECT_EQ(members->leaveButton()->geometry(),
              QRect(22, ChatParticipantViewController::leaveTop(int(others.size())), 275, 40));
    // The scrollable height ends 5 below the button, which is 40 high, so the button can be
    // scrolled fully into view.
    EXPECT_EQ(members->pScrollView()->contentSize().height(),
              ChatParticipantViewController::leaveTop(int(others.size())) + 45);
    // ChatDict was taken whole.
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(ChatDict));
}

TEST_F(Participants, NineMembersWithOddNamesAndAddresses)
{
    const QString topic = groupTopic();
    ChatParticipantViewController *members = openMembers(topic);
    ASSERT_NE(members, nullptr);
    // The signed-in user, a number and a text come first. None of the three may reach the grid, so
    // the twelve entries must give nine members.
    QVariantList list{QVariantMap{{QStringLiteral("userId"), First}, {QStringLiteral("name"), QStringLiteral("我")}}, 7,
                      QStringLiteral("x")};
    for (int i = 0; i < 9; ++i)
        list << member(i);
    QVariantMap odd = member(3);
    odd.insert(QStringLiteral("name"), QStringLiteral("<b>很长很长的名字</b>😀"));
    odd.insert(QStringLiteral("headurl"), QStringLiteral("javascript:alert(1)"));
    // Index 6 is member(3), after the three leading entries. Those drop out, so it is avatar 3 on
    // the screen and its label is participantName3.
    list[6] = odd;
    // Hands the reply straight to the handler, replacing the members that the real request had
    // brought.
    members->participantsFinished(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("uList"), list}});
    ASSERT_EQ(members->participantList().size(), 9);
    auto *name = qobject_cast<QLabel *>(qmxtest::findByObjectName(members->pScrollView(), QStringLiteral("participantName3")));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("<b>很长很长的名字</b>😀"));
    // A QLabel detects rich text by default, so without the plain format a member's name could be
    // rendered as markup.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    // The long name must make the font shrink below 14 pixels, but not under 7.
    EXPECT_LT(name->font().pixelSize(), 14);
    EXPECT_GE(name->font().pixelSize(), 7);
    EXPECT_EQ(members->leaveButton()->y(), 310);
    qmxtest::wait(300);
    qmxtest::screenshot(window(), QStringLiteral("chat_participants_nine"));
    // A null or an object "uList": nobody else, no grid.
    members->participantsFinished(QVariantMap{{QStringLiteral("uList"), QVariant()}});
    EXPECT_EQ(toastText(), ChatParticipantViewController::AloneText);
    EXPECT_TRUE(members->participantList().isEmpty());
}

TEST_F(Participants, OpenedWithoutATopicNothingHappens)
{
    // Opens the screen directly, without a conversation beneath it to supply a topic.
    source()->pageToViewControllerForName(QStringLiteral("ChatParticipantViewController"), false);
    nav()->finishTransition();
    auto *members = qobject_cast<ChatParticipantViewController *>(nav()->topViewController());
    ASSERT_NE(members, nullptr);
    // Leaves time for a request to finish if one had been started by mistake.
    qmxtest::wait(200);
    EXPECT_FALSE(members->reqFinished());
    // Without a topic both keys must do nothing: no friend selector appears, and the screen stays
    // on top.
    members->addParticipantPressed();
    EXPECT_EQ(members->friendSelector(), nullptr);
    members->leavePressed();
    EXPECT_EQ(nav()->topViewController(), members);
    EXPECT_EQ(members->leaveButton(), nullptr);
}

TEST_F(Participants, AloneInTheChat)
{
    // Creates a group of three and lets the other two leave, so the server still knows the topic
    // but has First as its sole member.
    const QString topic = chats->createTopic({First, Jiangnan, QStringLiteral("10004")}, true);
    ASSERT_TRUE(chats->leave(topic, Jiangnan));
    ASSERT_TRUE(chats->leave(topic, QStringLiteral("10004")));
    ChatParticipantViewController *members = openMembers(topic);
    ASSERT_NE(members, nullptr);
    EXPECT_TRUE(members->reqFinished());
    EXPECT_EQ(toastText(), ChatParticipantViewController::AloneText);
    // No grid was laid out, so there is no leave button either.
    EXPECT_EQ(members->leaveButton(), nullptr);
    // Adding still works.
    members->addParticipantPressed();
    EXPECT_NE(members->friendSelector(), nullptr);
}

TEST_F(Participants, FriendsJoinAGroupAndGoBackToItsChat)
{
    const QString topic = groupTopic();
    ChatParticipantViewController *members = openMembers(topic);
    ASSERT_NE(members, nullptr);
    members->addParticipantPressed();
    ASSERT_NE(members->friendSelector(), nullptr);
    // The members already in the chat are not offered.
    EXPECT_EQ(members->friendSelector()->outcludeString(), members->participantIds());
    // Closes the selector without animation; the next call then plays its confirm key with one
    // chosen friend.
    members->friendSelector()->dismissViewController(false);
    members->FriendObjsSelectorRightButtonClicked(nullptr, {}, QStringLiteral("新手小白"), QStringLiteral("10007"));
    // Success shows as a conversation on top again, so the test waits for that before it reads the
    // title and the topic.
    ASSERT_TRUE(qmxtest::waitFor([this] { return qobject_cast<ChatViewController *>(nav()->topViewController()); }, 8000));
    nav()->finishTransition();
    auto *chat = qobject_cast<ChatViewController *>(nav()->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->chatTopicId(), topic);
    EXPECT_EQ(chat->titleLabel()->text(), ChatParticipantViewController::GroupTitle);
    EXPECT_TRUE(chats->topic(topic)->members.contains(QStringLiteral("10007")));
}

TEST_F(Participants, AddingToAPairMakesANewGroup)
{
    ChatParticipantViewController *members = openMembers(pairTopic());
    ASSERT_NE(members, nullptr);
    // Two friends are chosen: the names are joined with semicolons, the ids with commas. The
    // pair's two members and these two make the four in the new title.
    members->FriendObjsSelectorRightButtonClicked(nullptr, {}, QStringLiteral("短线小鹿;老周看盘"),
                                                  QStringLiteral("10004,10005"));
    ASSERT_TRUE(qmxtest::waitFor([this] { return qobject_cast<ChatViewController *>(nav()->topViewController()); }, 8000));
    nav()->finishTransition();
    auto *chat = qobject_cast<ChatViewController *>(nav()->topViewController());
    ASSERT_NE(chat, nullptr);
    // The pair's own conversation must not be turned into a group; the chat that opens has a
    // different topic.
    EXPECT_NE(chat->chatTopicId(), pairTopic());
    EXPECT_EQ(chat->titleLabel()->text(), QStringLiteral("群聊(4)"));
    EXPECT_EQ(chats->topic(chat->chatTopicId())->members.size(), 4);
    // Another "type" without "ChatMytopic" opens nothing.
    ChatParticipantViewController other;
    // The handler is called on a screen that was never pushed, so the conversation on top must
    // remain where it is.
    other.addFinished(QVariantMap{{QStringLiteral("type"), QStringLiteral("new")}});
    EXPECT_EQ(nav()->topViewController(), chat);
}

TEST_F(Participants, LeavingRunsOnceAndGoesBackPastTheChat)
{
    const QString topic = groupTopic();
    ChatParticipantViewController *members = openMembers(topic);
    ASSERT_NE(members, nullptr);
    // Taken while the members screen is on top of its conversation. Leaving removes both, hence
    // the wait for depth - 2.
    const qsizetype depth = nav()->viewControllers().size();
    members->leavePressed();
    // The disabled button shows that the request is running; the second press right after must not
    // start another or go back further.
    EXPECT_FALSE(members->leaveButton()->isEnabled());
    EXPECT_TRUE(members->titleView()->isVisible());
    members->leavePressed(); // a second tap while it runs
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->viewControllers().size() == depth - 2; }, 8000));
    EXPECT_FALSE(chats->topic(topic)->members.contains(First));
    // Leaves a mark in the shared cache under ChatDict, next to the topic being removed from the
    // local store.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, QStringLiteral("isDelete")).toString(),
              QStringLiteral("1"));
    EXPECT_FALSE(ChatSQLModel::selectChatTopicItemByMyUserId(First, topic).has_value());
}

TEST_F(Participants, ARefusedLeaveStays)
{
    const QString topic = groupTopic();
    ChatParticipantViewController *members = openMembers(topic);
    ASSERT_NE(members, nullptr);
    // Already gone on the server: refused.
    ASSERT_TRUE(chats->leave(topic, First));
    members->leavePressed();
    ASSERT_TRUE(qmxtest::waitFor([members] { return members->reqFinished(); }, 8000));
    EXPECT_EQ(toastText(), ChatParticipantViewController::LeaveFailedText);
    // The button works again after a refusal, so the user can retry, and no screen was closed.
    EXPECT_TRUE(members->leaveButton()->isEnabled());
    EXPECT_EQ(nav()->topViewController(), members);
    // Plays a failed connection by calling its handler directly. It has its own text, different
    // from that of a refusal by the server.
    members->leaveFailed();
    EXPECT_EQ(toastText(), ChatParticipantViewController::NetworkFailText);
}
