// An unsent text stays with its conversation: typed in a friend's chat and not sent, it is not in
// the input of the group chat that the chat's members screen makes with another friend.
#include "RoadFixture.h"

#include "chat/ChatParticipantViewController.h"
#include "chat/ChatViewController.h"
#include "friends/FriendHomeViewController.h"
#include "friends/FriendListController.h"
#include "friends/MyFriendTableView.h"
#include "platform/ProgressHud.h"
#include "platform/TableViewCell.h"
#include "server/SocialStore.h"
#include "support/FriendPicking.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"

#include <QLabel>

namespace {

using namespace roads;

class ChatDraftRoadsTest : public RoadFixture {
protected:
    QString idOfNamed(const QString &name) const
    {
        for (const StandinAccount &a : m_filled.accounts->accounts())
            if (a.name == name)
                return a.userId;
        return {};
    }

    // A friend's conversation as a user opens it: the friend list from the menu, the friend's row,
    // the chat key of the friend's page.
    ChatViewController *openChatWith(HomeViewController *home, const QString &friendId)
    {
        openMenuItem(home, QStringLiteral("好友"));
        auto *list = waitForTop<FriendListController>(QStringLiteral("FriendListController"));
        EXPECT_NE(list, nullptr) << "on " << topName().toStdString();
        if (!list || !qmxtest::waitFor([list] { return !list->friendTableView()->isRequestOutstanding(); }, kScreenMs))
            return nullptr;
        MyFriendTableView *table = list->friendTableView();
        ui::TableViewCell *cell = nullptr;
        const auto &sections = table->sections();
        for (int s = 0; s < sections.size() && !cell; ++s)
            for (int r = 0; r < sections.at(s).size() && !cell; ++r)
                if (sections.at(s).at(r).userId == friendId) {
                    const ui::IndexPath path{s + 1, r}; // section 0 holds the list's header
                    auto *view = static_cast<ui::TableView *>(table);
                    view->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
                    qmxtest::waitFor([&] { return (cell = view->cellForRowAtIndexPath(path)) != nullptr && cell->isVisible(); });
                }
        EXPECT_NE(cell, nullptr) << "no row of " << friendId.toStdString();
        if (!cell)
            return nullptr;
        qmxtest::tap(cell);
        auto *page = waitForTop<FriendHomeViewController>(QStringLiteral("FriendHomeViewController"));
        EXPECT_NE(page, nullptr) << "on " << topName().toStdString();
        if (!page
            || !qmxtest::waitFor(
                [page] {
                    return page->chatButton() && page->chatButton()->isVisible()
                        && (!page->getProgressHUD() || !page->getProgressHUD()->isVisible());
                },
                kScreenMs))
            return nullptr;
        qmxtest::tap(page->chatButton());
        auto *chat = waitForTop<ChatViewController>(QStringLiteral("ChatViewController"));
        EXPECT_NE(chat, nullptr) << "on " << topName().toStdString();
        if (!chat || !qmxtest::waitFor([chat] { return !chat->chatTopicId().isEmpty() && chat->participantsButton()->isVisible(); },
                                       kScreenMs))
            return nullptr;
        return chat;
    }

    // Taps the picker's row of a friend, scrolled into view first.
    static bool tapPickerRow(FriendObjsSelector *picker, const QString &userId)
    {
        for (int position = 0; position < FriendObjsSelector::SectionLetters.size(); ++position) {
            const QList<FriendBaseItem> friends = picker->sectionFriends(position);
            for (int row = 0; row < friends.size(); ++row) {
                if (friends.at(row).userId != userId)
                    continue;
                const ui::IndexPath path(position + 1, row);
                picker->fTableView()->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
                ui::TableViewCell *cell = nullptr;
                if (!qmxtest::waitFor([&] { return (cell = picker->fTableView()->cellForRowAtIndexPath(path)) != nullptr && cell->isVisible(); }))
                    return false;
                qmxtest::tap(cell);
                return true;
            }
        }
        return false;
    }
};

TEST_F(ChatDraftRoadsTest, AnUnsentTextStaysOutOfTheGroupChatMadeFromTheMembersScreen)
{
    const QString jiangnan = idOfNamed(QStringLiteral("江南价投"));
    const QString deer = idOfNamed(QStringLiteral("短线小鹿"));
    ASSERT_FALSE(jiangnan.isEmpty());
    ASSERT_FALSE(deer.isEmpty());
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    ChatViewController *chat = openChatWith(home, jiangnan);
    ASSERT_NE(chat, nullptr);
    const QString privateTopic = chat->chatTopicId();

    // Typed, not sent.
    qmxtest::typeText(chat->textView()->internalTextView(), QStringLiteral("ok2"));
    ASSERT_EQ(chat->textView()->text(), QStringLiteral("ok2"));

    // 聊天成员 → 添加 → 短线小鹿 → 确定.
    qmxtest::tap(chat->participantsButton());
    auto *members = waitForTop<ChatParticipantViewController>(QStringLiteral("ChatParticipantViewController"));
    ASSERT_NE(members, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([members] { return !members->participantList().isEmpty(); }, kScreenMs));
    qmxtest::tap(members->addParticipantBtn());
    FriendObjsSelector *picker = qmxtest::presentedPicker(members);
    ASSERT_NE(picker, nullptr) << "no friend picker over the members";
    ASSERT_TRUE(tapPickerRow(picker, deer)) << "短线小鹿 is not offered";
    ASSERT_EQ(picker->sendFriends().size(), 1);
    qmxtest::tap(qmxtest::pickerKey(picker, QStringLiteral("确定")));

    // The new group chat opens with an empty input.
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            auto *shown = top<ChatViewController>();
            return shown && !shown->chatTopicId().isEmpty() && shown->chatTopicId() != privateTopic;
        },
        kScreenMs))
        << "on " << topName().toStdString();
    nav()->finishTransition();
    auto *group = top<ChatViewController>();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(qmxtest::waitFor([group] { return group->titleLabel()->text() == QStringLiteral("群聊(3)"); }, kScreenMs))
        << "titled " << group->titleLabel()->text().toStdString();
    EXPECT_EQ(group->textView()->text(), QString()) << "the text typed for 江南价投 waits to be sent to the group";
    EXPECT_FALSE(group->sendBtn()->isChecked());
    // The picker has slid away and the conversation has loaded: the screen as the user sees it.
    qmxtest::waitForAnimations(window(), kScreenMs);
    EXPECT_TRUE(qmxtest::waitFor([group] { return group->titleLabel()->isVisible(); }, kScreenMs));
    qmxtest::screenshot(window(), QStringLiteral("roads-chat-new-group-empty-input"));
}

} // namespace
