// The conversation takes its height from the window it is shown in, on either phone: its input bar
// lies at the window's foot, its message list fills what the title bar and the bar leave, and the
// face panel the bar's + key opens comes up from the window's foot with the bar on top of it.
#include "ConversationFixture.h"

#include "chat/FaceAndStockView.h"
#include "platform/Palette.h"
#include "support/PhoneSizes.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace chattest;

namespace chatheight {

class ChatWindowHeight : public ConversationFixture, public ::testing::WithParamInterface<qmxtest::PhoneSize> {
protected:
    void SetUp() override
    {
        m_screen.emplace(GetParam().size);
        ConversationFixture::SetUp();
    }
    void TearDown() override
    {
        ConversationFixture::TearDown();
        m_screen.reset();
    }

private:
    std::optional<qmxtest::ScopedScreenSetting> m_screen;
};

std::string frameText(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
        + std::to_string(r.height());
}

TEST_P(ChatWindowHeight, TheInputBarLiesAtTheWindowsFootAndTheListFillsTheRest)
{
    ChatViewController *chat = openChat(pairTopic());
    ASSERT_NE(chat, nullptr);
    ASSERT_EQ(window()->size(), GetParam().size);
    const int foot = window()->height();

    const QRect bar = qmxtest::frameInWindow(chat->bottomBar());
    const QRect list = qmxtest::frameInWindow(chat->chatTableView());
    EXPECT_EQ(bar.bottom() + 1, foot) << "bar at " << frameText(bar);
    EXPECT_EQ(bar.width(), window()->width());
    EXPECT_EQ(list.top(), ui::metrics::titleBarHeight) << "list at " << frameText(list);
    EXPECT_EQ(list.bottom() + 1, bar.top()) << "list at " << frameText(list) << ", bar at " << frameText(bar);
    // The face panel waits just below the window until it is asked for.
    EXPECT_EQ(qmxtest::frameInWindow(chat->faceView()).top(), foot);
    qmxtest::expectInsideAndApart(window()->rect(), {{QStringLiteral("voiceOrTextBtn"), qmxtest::frameInWindow(chat->voiceOrTextBtn())},
                                                     {QStringLiteral("expandBtn"), qmxtest::frameInWindow(chat->expandBtn())},
                                                     {QStringLiteral("sendBtn"), qmxtest::frameInWindow(chat->sendBtn())}});

    // The + key: the panel rises from the window's foot, the bar rests on it.
    qmxtest::tap(chat->expandBtn());
    ASSERT_TRUE(qmxtest::waitFor([chat] { return chat->isFaceAndStockPressed(); }));
    qmxtest::waitForAnimations(chat);
    const QRect panel = qmxtest::frameInWindow(chat->faceView());
    const QRect raised = qmxtest::frameInWindow(chat->bottomBar());
    EXPECT_EQ(panel.bottom() + 1, foot) << "panel at " << frameText(panel);
    EXPECT_EQ(raised.bottom() + 1, panel.top()) << "bar at " << frameText(raised) << ", panel at " << frameText(panel);
    qmxtest::screenshot(window(), QStringLiteral("chat_height_%1").arg(QLatin1String(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(Phones, ChatWindowHeight, ::testing::ValuesIn(qmxtest::kPhoneSizes), qmxtest::phoneSizeName);

} // namespace chatheight
