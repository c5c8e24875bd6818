// What the keyboard and the + panel leave of a short conversation, on both phones: a few rows (a
// text and a voice) stay in sight above the raised bar, the newest on the bar's top, never lifted
// under the title bar with the room above the bar blank; put away again, the list reads as before.
// Driven by taps through the window, read from the window's pixels.
#include "ConversationFixture.h"

#include "chat/FaceAndStockView.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "VoiceFileStore.h"
#include "support/BackingStore.h"
#include "support/PhoneSizes.h"
#include "text/HPGrowingTextView.h"

#include <QPushButton>

#include <functional>

#include <gtest/gtest.h>

using namespace chattest;

namespace {

class ChatInputRoomTest : public ::testing::WithParamInterface<int>, public ConversationFixture {
protected:
    void SetUp() override
    {
        ConversationFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(window()->size(), QSize(320, GetParam()));
        window()->show();
    }

    // A conversation of a few rows, texts and a voice, fewer than fill the list: more than the
    // room above a raised bar holds, on either phone.
    ChatViewController *openShortChat()
    {
        const QString topic = chats->createTopic({First, Jiangnan}, true);
        EXPECT_TRUE(chats->addMessage(topic, Jiangnan, QStringLiteral("今天大盘怎么看？")));
        EXPECT_TRUE(chats->addMessage(topic, First, QStringLiteral("[qmx_voice]=") + VoiceFileStore::AmrShort));
        EXPECT_TRUE(chats->addMessage(topic, Jiangnan, QStringLiteral("听到了，券商还能拿。")));
        EXPECT_TRUE(chats->addMessage(topic, First, QStringLiteral("[qmx_voice]=") + VoiceFileStore::AmrShort));
        storeTopics();
        ChatViewController *chat = openChat(topic, QStringLiteral("江南价投"));
        if (!chat)
            return nullptr;
        EXPECT_TRUE(qmxtest::waitFor([chat] { return chat->chatTableView()->chatDetailList().size() == 4; }, 10000));
        settle(chat);
        // The avatars and the voice come in: the rows are still once they are drawn.
        QImage last;
        EXPECT_TRUE(qmxtest::waitFor(
            [&] {
                const QImage now = listPicture(chat);
                const bool still = now == last;
                last = now;
                qmxtest::wait(300);
                return still;
            },
            20000))
            << "the rows keep changing";
        return chat;
    }

    void settle(ChatViewController *chat)
    {
        EXPECT_TRUE(qmxtest::waitForAnimations(window()));
        EXPECT_TRUE(qmxtest::waitFor([chat] { return !chat->chatTableView()->isScrollAnimating(); }));
        qmxtest::wait(50);
    }

    // The picture of the list between the title bar and the bar's top.
    QImage listPicture(ChatViewController *chat) const
    {
        const int top = ui::metrics::titleBarHeight;
        const int barTop = qmxtest::frameInWindow(chat->bottomBar()).top();
        return qmxtest::backingStore(window()).copy(QRect(0, top, window()->width(), barTop - top));
    }

    // The newest row's cell: where it lies in the window, and its picture there.
    QRect lastRowFrame(ChatViewController *chat) const
    {
        const int row = int(chat->chatTableView()->chatDetailList().size()) - 1;
        QWidget *cell = chat->chatTableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        return cell ? qmxtest::frameInWindow(cell) : QRect();
    }

    qmxtest::ScopedScreenSetting screenSize{QSize(320, GetParam())};
};

TEST_P(ChatInputRoomTest, AShortConversationStaysInSightAboveTheKeyboardAndThePanel)
{
    ChatViewController *chat = openShortChat();
    ASSERT_NE(chat, nullptr);
    const QImage before = listPicture(chat);
    const QRect restRow = lastRowFrame(chat);
    ASSERT_FALSE(restRow.isEmpty());
    const QImage restRowPicture = qmxtest::backingStore(window()).copy(restRow);

    const struct {
        const char *what;
        std::function<void()> open;
    } ways[] = {
        {"the keyboard", [&] { qmxtest::tap(chat->textView()); }},
        {"the + panel", [&] { qmxtest::tap(chat->expandBtn()); }},
        {"the + panel over the keyboard", [&] {
             qmxtest::tap(chat->textView());
             settle(chat);
             qmxtest::tap(chat->expandBtn());
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        way.open();
        settle(chat);
        const QRect bar = qmxtest::frameInWindow(chat->bottomBar());
        ASSERT_LT(bar.top(), window()->height() - 200) << "the bar did not rise";
        // The rows do not fit above the bar: the newest sits on the bar, whole, and is drawn there.
        ASSERT_GT(restRow.bottom() + 1, bar.top());
        const QRect row = lastRowFrame(chat);
        EXPECT_EQ(row, restRow.translated(0, bar.top() - (restRow.bottom() + 1)))
            << "row at y " << row.y() << ", " << row.height() << " high";
        EXPECT_EQ(qmxtest::backingStore(window()).copy(row), restRowPicture) << "the newest row is not drawn above the bar";
        // The row before it stands right above it, in sight too: the rows fill the room above
        // the bar rather than leave it blank.
        QWidget *previous = chat->chatTableView()->cellForRowAtIndexPath(
            ui::IndexPath(0, int(chat->chatTableView()->chatDetailList().size()) - 2));
        ASSERT_NE(previous, nullptr);
        const QRect previousRow = qmxtest::frameInWindow(previous);
        EXPECT_EQ(previousRow.bottom() + 1, row.top());
        EXPECT_GT(previousRow.bottom(), ui::metrics::titleBarHeight + previousRow.height() / 2);
        qmxtest::screenshot(window(), QStringLiteral("chat-room-%1-%2").arg(QString::fromLatin1(way.what)).arg(GetParam()));

        // A tap on the list (the empty left side of the user's own row) puts it all away: the
        // list reads as before.
        const int newest = int(chat->chatTableView()->chatDetailList().size()) - 1;
        QWidget *cell = chat->chatTableView()->cellForRowAtIndexPath(ui::IndexPath(0, newest));
        ASSERT_NE(cell, nullptr);
        qmxtest::tap(cell, QPoint(60, cell->height() / 2));
        settle(chat);
        EXPECT_FALSE(chat->textView()->isFirstResponder());
        EXPECT_EQ(qmxtest::frameInWindow(chat->bottomBar()).bottom() + 1, window()->height());
        EXPECT_EQ(lastRowFrame(chat), restRow);
        const QImage after = listPicture(chat);
        EXPECT_EQ(after, before) << "the list does not read as before";
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, ChatInputRoomTest, ::testing::Values(568, 480),
                         [](const ::testing::TestParamInfo<int> &info) { return "Height" + std::to_string(info.param); });

} // namespace
