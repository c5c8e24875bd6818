// A web address tapped in a chat opens its page over the conversation. An address that cannot be
// fetched (here a closed port on this machine, as with no network) says so on screen with the
// program's failure toast instead of leaving a white page without a word.
#include "ConversationFixture.h"

#include "chat/ChatWebPage.h"
#include "platform/NavigationController.h"
#include "platform/WebView.h"
#include "support/BackingStore.h"
#include "support/Pixels.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace chattest;

namespace {

const QString kFailureText = QStringLiteral("获取数据失败，网络不给力!");

// A port on this machine that nothing listens on: one the system gave out and took back.
quint16 closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

class ChatWebPageTest : public ConversationFixture {
protected:
    // The toast the window shows now, read from its pixels: the dark box where the toast lies and
    // light strokes of text inside it.
    static bool toastDrawn(ui::Toast *toast)
    {
        if (!toast || !toast->isVisible())
            return false;
        QWidget *window = toast->window();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QRect box = QRect(toast->mapTo(window, QPoint(0, 0)), toast->size()).intersected(window->rect());
        if (box.width() < 20 || box.height() < 10)
            return false;
        const QImage shown = qmxtest::backingStore(window);
        const QRect inside = box.adjusted(4, 4, -4, -4);
        const int all = inside.width() * inside.height();
        const int dark = qmxtest::countPixels(shown, inside, [](const QColor &c) { return c.lightness() < 90; });
        const int light = qmxtest::countPixels(shown, inside, [](const QColor &c) { return c.lightness() > 200; });
        return dark * 2 > all && light > 20;
    }
};

TEST_F(ChatWebPageTest, AnAddressThatCannotBeFetchedSaysSoWithTheFailureToast)
{
    ChatViewController *chat = openChat(pairTopic());
    ASSERT_NE(chat, nullptr);
    const quint16 port = closedPort();
    ASSERT_NE(port, 0);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/page.html").arg(port));
    ASSERT_TRUE(ChatWebPage::present(url));
    nav()->finishTransition();
    ChatWebPage *page = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] { return (page = window()->findChild<ChatWebPage *>()) != nullptr && page->isVisible(); },
                                 10000));
    ASSERT_EQ(page->url(), url);
    // The failure comes back from the closed port; the page's time-out bounds a hang only.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !page->webView()->isLoading(); }, 2 * ui::WebView::kDefaultTimeoutMs));
    ui::Toast *toast = nullptr;
    EXPECT_TRUE(qmxtest::waitFor(
        [&] {
            toast = ui::Toast::current(nav());
            return toast && toast->text() == kFailureText && toastDrawn(toast);
        },
        10000))
        << "the page says nothing of the failure";
    EXPECT_TRUE(page->webView()->pageText().trimmed().isEmpty());
    // The page comes to rest over the whole window.
    EXPECT_TRUE(qmxtest::waitFor([&] { return page->mapTo(window(), QPoint(0, 0)) == QPoint(0, 0); }, 10000));
    EXPECT_EQ(page->size(), window()->size());
    qmxtest::screenshot(window(), QStringLiteral("chat_web_page_unreachable"));

    // "关闭" takes the page away and leaves the conversation as it was.
    QWidget *close = qmxtest::findByText(page, QStringLiteral("关闭"));
    ASSERT_NE(close, nullptr);
    const QPointer<ChatWebPage> alive(page);
    qmxtest::tap(close);
    nav()->finishTransition();
    EXPECT_TRUE(qmxtest::waitFor([&] { return !alive || !alive->isVisible(); }, 10000));
    EXPECT_EQ(nav()->topViewController(), chat);
}

} // namespace
