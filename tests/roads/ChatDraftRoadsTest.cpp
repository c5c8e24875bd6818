// An unsent text stays with its conversation: typed in a friend's chat and not sent, it is not in
// the input of the group chat that the chat's members screen makes with another friend; sent while
// the server cannot be reached, it is still there, marked failed, when the conversation is opened
// again, until it is sent again.
#include "RoadFixture.h"

#include "chat/ChatBaseCell.h"
#include "chat/ChatSQLModel.h"
#include "chat/ChatTableView.h"
#include "platform/ActionSheet.h"
#include "server/ChatStandin.h"
#include "text/MLEmojiLabel.h"
#include "support/Contrast.h"
#include "support/Pixels.h"

#include <QTcpServer>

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
        // Exact match on the name, and the first account wins. An unknown name gives an empty id,
        // which the tests rule out before they look for a row with it.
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
        // The sections are read only after the list's request has ended, since a search before
        // that could miss the friend. A timeout here records no failure of its own; the caller's
        // assertion on the returned pointer reports it.
        if (!list || !qmxtest::waitFor([list] { return !list->friendTableView()->isRequestOutstanding(); }, kScreenMs))
            return nullptr;
        MyFriendTableView *table = list->friendTableView();
        ui::TableViewCell *cell = nullptr;
        const auto &sections = table->sections();
        // Both loops also test the cell, so the search ends at the first row whose cell was found.
        for (int s = 0; s < sections.size() && !cell; ++s)
            for (int r = 0; r < sections.at(s).size() && !cell; ++r)
                if (sections.at(s).at(r).userId == friendId) {
                    // The path counts one section more than the data: the friend at
                    // sections().at(0).at(2) is at path {1, 2}.
                    const ui::IndexPath path{s + 1, r}; // section 0 holds the list's header
                    auto *view = static_cast<ui::TableView *>(table);
                    view->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
                    // The lambda assigns the outer variable, so the last poll leaves its cell
                    // there for the tap below. The scroll has to come first, because a table has
                    // cells only for rows in or near view.
                    qmxtest::waitFor([&] { return (cell = view->cellForRowAtIndexPath(path)) != nullptr && cell->isVisible(); });
                }
        EXPECT_NE(cell, nullptr) << "no row of " << friendId.toStdString();
        if (!cell)
            return nullptr;
        qmxtest::tap(cell);
        auto *page = waitForTop<FriendHomeViewController>(QStringLiteral("FriendHomeViewController"));
        EXPECT_NE(page, nullptr) << "on " << topName().toStdString();
        // The page counts as ready when its chat key shows and its progress HUD is either absent
        // or hidden.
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
        // The topic id has to be there before the chat is handed over: the tests store it at once
        // and later compare other conversations with it.
        if (!chat || !qmxtest::waitFor([chat] { return !chat->chatTopicId().isEmpty() && chat->participantsButton()->isVisible(); },
                                       kScreenMs))
            return nullptr;
        return chat;
    }

    // What the window shows of a row: its text's pixels (measured against the same place with the
    // text hidden) and the red of its failure mark.
    struct RowOnScreen {
        int textInk = 0;
        // Starts at 1, the contrast ratio of a colour against itself, so an unmeasured row cannot
        // pass for readable.
        double textContrast = 1;
        int markRed = 0;
    };
    // Grabs the label's place twice, with and without the text, and lets measureText compare the
    // two images; the mark needs one grab only. The cell must be scrolled into view and at rest,
    // since the places are computed from its current position.
    RowOnScreen rowOnScreen(ChatBaseCell *cell) const
    {
        RowOnScreen seen;
        QWidget *text = cell->textLabel();
        // Mapped to window coordinates because the window is grabbed, not the label. Whatever
        // covers the label is therefore in the image too, as it is for the user.
        const QRect textPlace(text->mapTo(window(), QPoint(0, 0)), text->size());
        const QImage shown = window()->grab(textPlace).toImage();
        text->hide();
        const QImage without = window()->grab(textPlace).toImage();
        // Shown again straight away, or the row would stay without its text for the steps that
        // follow.
        text->show();
        const qmxtest::TextOnBackground measured = qmxtest::measureText(shown, without);
        seen.textInk = measured.ink;
        seen.textContrast = measured.contrast;
        QWidget *mark = cell->failureButton();
        // This works for a hidden mark as well: its rectangle still says where to look, and the
        // grab then holds only what is drawn there instead.
        const QImage marked = window()->grab(QRect(mark->mapTo(window(), QPoint(0, 0)), mark->size())).toImage();
        seen.markRed = qmxtest::countPixels(marked, marked.rect(), [](const QColor &c) {
            // Strong red only: a pixel of (230, 60, 50) counts, a pale one of (230, 150, 150) does
            // not, because its green and blue are over the limit.
            return c.red() > 200 && c.green() < 110 && c.blue() < 110;
        });
        return seen;
    }

    // Back to the friend's page with the back key, and the conversation opened again from there.
    ChatViewController *leaveAndOpenAgain(ChatViewController *chat)
    {
        // The friend's page is expected right under the chat, which holds for a chat opened by
        // openChatWith or by this method. Callers replace their old pointer with the returned one.
        qmxtest::tap(chat->gobackBtn());
        auto *page = waitForTop<FriendHomeViewController>(QStringLiteral("FriendHomeViewController"));
        EXPECT_NE(page, nullptr) << "on " << topName().toStdString();
        if (!page)
            return nullptr;
        qmxtest::tap(page->chatButton());
        auto *again = waitForTop<ChatViewController>(QStringLiteral("ChatViewController"));
        EXPECT_NE(again, nullptr) << "on " << topName().toStdString();
        // Unlike openChatWith, this also waits until the table has stopped loading, because the
        // callers count and inspect rows immediately.
        if (!again || !qmxtest::waitFor([again] { return !again->chatTopicId().isEmpty() && !again->chatTableView()->isLoading(); },
                                        kScreenMs))
            return nullptr;
        // Rows are measured by pixels afterwards, so nothing may still be sliding.
        qmxtest::waitForAnimations(window(), kScreenMs);
        return again;
    }

    // Tells a kept row from a doubled one: a failed row left beside its resent copy would give 2.
    static qsizetype rowsWith(ChatViewController *chat, const QString &content)
    {
        const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
        return std::count_if(list.cbegin(), list.cend(), [&](const ChatDetailItem &m) { return m.content == content; });
    }
    // The last row with that text (the friend may answer after it), or none.
    static const ChatDetailItem *rowWith(ChatViewController *chat, const QString &content)
    {
        const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
        // The result points into the list and can be invalidated when the list changes, so callers
        // look it up afresh instead of keeping it.
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            if (list.at(i).content == content)
                return &list.at(i);
        return nullptr;
    }
    // The cell of the row with that text, scrolled into view.
    static ChatBaseCell *cellWith(ChatViewController *chat, const QString &content)
    {
        ChatTableView *table = chat->chatTableView();
        const QList<ChatDetailItem> &list = table->chatDetailList();
        int row = -1;
        // There is no break, so the last match wins: with the text at 3 and 7, row ends as 7. That
        // is the same row rowWith picks.
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list.at(i).content == content)
                row = int(i);
        if (row < 0)
            return nullptr;
        table->scrollToRowAtIndexPath(ui::IndexPath(0, row), ui::TableView::ScrollPosition::Bottom, false);
        ChatBaseCell *cell = nullptr;
        qmxtest::waitFor([&] {
            // A cell of another class becomes null in the cast and counts as not there yet, so the
            // wait goes on until its time is up.
            return (cell = qobject_cast<ChatBaseCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, row)))) != nullptr
                && cell->isVisible();
        });
        return cell;
    }

    // Taps the picker's row of a friend, scrolled into view first.
    static bool tapPickerRow(FriendObjsSelector *picker, const QString &userId)
    {
        for (int position = 0; position < FriendObjsSelector::SectionLetters.size(); ++position) {
            const QList<FriendBaseItem> friends = picker->sectionFriends(position);
            for (int row = 0; row < friends.size(); ++row) {
                if (friends.at(row).userId != userId)
                    continue;
                // Positions count the section letters from 0, while the table's sections are one
                // further on: position 3, row 0 is path (4, 0).
                const ui::IndexPath path(position + 1, row);
                picker->fTableView()->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
                ui::TableViewCell *cell = nullptr;
                if (!qmxtest::waitFor([&] { return (cell = picker->fTableView()->cellForRowAtIndexPath(path)) != nullptr && cell->isVisible(); }))
                    return false;
                qmxtest::tap(cell);
                return true;
            }
        }
        // Reached when no section lists the friend; a row that never came into view has already
        // returned false above.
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
    // Both conversations are shown by a ChatViewController, so only the topic id can tell the
    // group from this one.
    const QString privateTopic = chat->chatTopicId();

    // Typed, not sent.
    qmxtest::typeText(chat->textView()->internalTextView(), QStringLiteral("ok2"));
    // Without this check, typing that never reached the input would let the empty group input
    // below pass for the wrong reason.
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
    // Exactly one friend is picked; together with the user and 江南价投 this makes the three members
    // in the group's title.
    ASSERT_EQ(picker->sendFriends().size(), 1);
    qmxtest::tap(qmxtest::pickerKey(picker, QStringLiteral("确定")));

    // The new group chat opens with an empty input.
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            auto *shown = top<ChatViewController>();
            // The pointer is null while another kind of screen is on top. The empty id is excluded
            // separately, because it too differs from the private topic and would end the wait too
            // early.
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

namespace {

TEST_F(ChatDraftRoadsTest, ATextThatFailedToSendIsThereWhenTheConversationIsOpenedAgain)
{
    const QString jiangnan = idOfNamed(QStringLiteral("江南价投"));
    ASSERT_FALSE(jiangnan.isEmpty());
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    ChatViewController *chat = openChatWith(home, jiangnan);
    ASSERT_NE(chat, nullptr);
    const QString topic = chat->chatTopicId();
    const QString text = QStringLiteral("断网了还在吗");

    // The server cannot be reached: every address at a port where nothing listens.
    const BaseUrls reachable = BaseUrls::current();
    quint16 deadPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        // Port 0 lets the system choose a free port. The probe closes at the end of this block, so
        // the number stays known while nobody listens there.
        deadPort = probe.serverPort();
    }
    BaseUrls down = BaseUrls::singleServer(QStringLiteral("127.0.0.1"), deadPort, deadPort, deadPort);
    BaseUrls::setCurrent(down);
    NetWorkManage::netWorkRelease();

    // Typed and sent: the row is marked failed, "发送失败".
    qmxtest::tap(chat->textView());
    qmxtest::typeText(chat->textView()->internalTextView(), text);
    qmxtest::tap(chat->sendBtn());
    // The empty check comes first because last() must not be called on an empty list.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !chat->chatTableView()->chatDetailList().isEmpty()
                                              && chat->chatTableView()->chatDetailList().last().isUploadFailed; },
                                 kScreenMs));
    EXPECT_EQ(toastText(), ChatViewController::SendFailedText);
    EXPECT_EQ(chat->chatTableView()->chatDetailList().last().content, text);

    // The server back; the conversation left with the back key and opened again.
    BaseUrls::setCurrent(reachable);
    NetWorkManage::netWorkRelease();
    chat = leaveAndOpenAgain(chat);
    ASSERT_NE(chat, nullptr);
    ASSERT_EQ(chat->chatTopicId(), topic);
    EXPECT_EQ(rowsWith(chat, text), 1);
    // The failed text must also keep its place as the newest row, not merely be somewhere in the
    // list.
    ASSERT_EQ(chat->chatTableView()->chatDetailList().last().content, text);
    EXPECT_TRUE(chat->chatTableView()->chatDetailList().last().isUploadFailed);
    ChatBaseCell *cell = cellWith(chat, text);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->failureButton()->isVisible());
    RowOnScreen seen = rowOnScreen(cell);
    EXPECT_GT(seen.textInk, 50) << "the text is not drawn";
    EXPECT_GE(seen.textContrast, 4.5);
    EXPECT_GT(seen.markRed, 40) << "no red failure mark";
    EXPECT_FALSE(qmxtest::screenshot(window(), QStringLiteral("roads-chat-failed-text-kept")).isEmpty());

    // The mark tapped, "重发": one row, sent, without a mark.
    qmxtest::tap(cell->failureButton());
    ui::ActionSheet *sheet = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] {
        // Until the sheet exists the cast gives null, and the wait simply polls again.
        sheet = qobject_cast<ui::ActionSheet *>(qmxtest::findByObjectName(window(), QStringLiteral("resendSheet")));
        return sheet && sheet->isVisible();
    }, kScreenMs));
    qmxtest::waitForAnimations(window(), kScreenMs);
    // The key is found by its title, so its position in the sheet does not matter; -1 remains if
    // no title matches and stops the test.
    int resend = -1;
    for (int i = 0; i < sheet->numberOfButtons(); ++i)
        if (sheet->buttonTitleAtIndex(i) == ChatViewController::ResendTitle)
            resend = i;
    ASSERT_GE(resend, 0);
    qmxtest::tap(sheet->buttonAtIndex(resend));
    // A filled recordId is the sign that the message was sent. The row is searched by text on each
    // poll, not taken as the last one, since an answer may already follow it.
    ASSERT_TRUE(qmxtest::waitFor([&] { return rowWith(chat, text) && !rowWith(chat, text)->recordId.isEmpty(); }, kScreenMs));
    EXPECT_EQ(rowsWith(chat, text), 1);
    EXPECT_FALSE(rowWith(chat, text)->isUploadFailed);
    // Counted at the server as well, because a message sent twice could still show as one row on
    // the screen.
    int atServer = 0;
    for (const ChatStandin::Message &m : m_filled.chats->messagesAfter(topic, QString()))
        atServer += m.content == text ? 1 : 0;
    EXPECT_EQ(atServer, 1);

    // And once more: the sent message, once, without a mark.
    chat = leaveAndOpenAgain(chat);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(rowsWith(chat, text), 1);
    ASSERT_NE(rowWith(chat, text), nullptr);
    EXPECT_FALSE(rowWith(chat, text)->recordId.isEmpty());
    EXPECT_FALSE(rowWith(chat, text)->isUploadFailed);
    cell = cellWith(chat, text);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->failureButton()->isVisible());
    seen = rowOnScreen(cell);
    EXPECT_GT(seen.textInk, 50);
    // Exactly none here, against more than 40 red pixels while the row was marked failed.
    EXPECT_EQ(seen.markRed, 0);
}

} // namespace
