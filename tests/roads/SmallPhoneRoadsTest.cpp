// The smaller phone (QMX_SCREEN=320x480) as a user meets it: a chat is written in and sent through
// its input bar, and the keys, bars and fields the chat, news, vote and settings screens are used by
// lie inside the window, on the smaller phone as on the taller one.
#include "RoadFixture.h"

#include "chat/ChatBaseCell.h"
#include "chat/ChatTableView.h"
#include "chat/ChatViewController.h"
#include "core/StartRoute.h"
#include "friends/FriendHomeViewController.h"
#include "friends/FriendListController.h"
#include "friends/MyFriendTableView.h"
#include "news/ScheduleDetailViewController.h"
#include "platform/ProgressHud.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableViewCell.h"
#include "platform/Window.h"
#include "support/Contrast.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "text/MLEmojiLabel.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using namespace roads;

// The program started on a phone of the given portrait height (the width is 320).
class PhoneHeightFixture : public RoadFixture {
protected:
    explicit PhoneHeightFixture(int height) : m_height(height) {}

    void SetUp() override
    {
        // The window is made at launch, in the fixture's set-up, from this setting.
        qputenv("QMX_SCREEN", QByteArray::number(ui::metrics::screenWidth) + 'x' + QByteArray::number(m_height));
        RoadFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(window()->size(), QSize(ui::metrics::screenWidth, m_height));
    }
    void TearDown() override
    {
        RoadFixture::TearDown();
        qunsetenv("QMX_SCREEN");
    }

    // The demo account signed in through the screens, the password ended with the Return key (on
    // the smaller phone the soft keyboard lies over the login key while the password is typed), the
    // announcement read and the coach marks tapped away: the home screen free to use.
    HomeViewController *signInWithReturn()
    {
        auto *index = waitForTop<LoginIndexController>(QStringLiteral("LoginIndexController"));
        EXPECT_NE(index, nullptr) << "on " << topName().toStdString();
        if (!index)
            return nullptr;
        qmxtest::tap(index->loginButton());
        auto *login = waitForTop<LoginViewController>(QStringLiteral("LoginViewController"));
        EXPECT_NE(login, nullptr) << "on " << topName().toStdString();
        if (!login)
            return nullptr;
        qmxtest::typeText(login->accountTextField(), DemoAccount);
        qmxtest::typeText(login->passwordTextField(), DemoPassword);
        QTest::keyClick(login->passwordTextField(), Qt::Key_Return);
        HomeViewController *home = skipIntroduction();
        if (!home)
            return nullptr;
        readAnnouncement();
        if (!::testing::Test::HasFatalFailure())
            tapAwayCoachMarks(home);
        return ::testing::Test::HasFatalFailure() ? nullptr : home;
    }

    // Why `w` does not show whole in its window (empty when it does): hidden, or reaching past the
    // rectangle of itself or of one of the widgets it lies in, up to the window.
    static QString outOfWindow(QWidget *w)
    {
        if (!w)
            return QStringLiteral("not there");
        if (!w->isVisible())
            return QStringLiteral("hidden");
        QRect r = w->rect();
        for (QWidget *at = w; !at->isWindow(); at = at->parentWidget()) {
            r.translate(at->pos());
            QWidget *parent = at->parentWidget();
            if (!parent->rect().contains(r))
                return QStringLiteral("at (%1,%2 %3x%4) in %5 of %6x%7")
                    .arg(r.x())
                    .arg(r.y())
                    .arg(r.width())
                    .arg(r.height())
                    .arg(QString::fromLatin1(parent->metaObject()->className()))
                    .arg(parent->width())
                    .arg(parent->height());
        }
        return {};
    }

    const int m_height;
};

class SmallPhoneRoadsTest : public PhoneHeightFixture {
protected:
    SmallPhoneRoadsTest() : PhoneHeightFixture(480) {}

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
        auto *view = static_cast<ui::TableView *>(table);
        ui::TableViewCell *cell = nullptr;
        const auto &sections = table->sections();
        for (int s = 0; s < sections.size() && !cell; ++s)
            for (int r = 0; r < sections.at(s).size() && !cell; ++r)
                if (sections.at(s).at(r).userId == friendId) {
                    const ui::IndexPath path{s + 1, r}; // section 0 holds the list's header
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
        if (!chat || !qmxtest::waitFor([chat] { return !chat->chatTopicId().isEmpty() && !chat->chatTableView()->isLoading(); },
                                       kScreenMs))
            return nullptr;
        qmxtest::waitForAnimations(window(), kScreenMs);
        return chat;
    }

    // The cell of the last row with that text, scrolled into view.
    static ChatBaseCell *lastCellWith(ChatViewController *chat, const QString &content)
    {
        ChatTableView *table = chat->chatTableView();
        const QList<ChatDetailItem> &list = table->chatDetailList();
        int row = -1;
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list.at(i).content == content)
                row = int(i);
        if (row < 0)
            return nullptr;
        table->scrollToRowAtIndexPath(ui::IndexPath(0, row), ui::TableView::ScrollPosition::Bottom, false);
        ChatBaseCell *cell = nullptr;
        qmxtest::waitFor([&] {
            return (cell = qobject_cast<ChatBaseCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, row)))) != nullptr
                && cell->isVisible();
        });
        return cell;
    }
};

TEST_F(SmallPhoneRoadsTest, ALineWrittenInAChatsInputBarIsSentAndShown)
{
    const QString jiangnan = idOfNamed(QStringLiteral("江南价投"));
    ASSERT_FALSE(jiangnan.isEmpty());
    HomeViewController *home = signInWithReturn();
    ASSERT_NE(home, nullptr);
    ChatViewController *chat = openChatWith(home, jiangnan);
    ASSERT_NE(chat, nullptr);
    ASSERT_EQ(outOfWindow(chat->bottomBar()).toStdString(), "") << "the input bar";

    // A tap on the input, through the window, gives it the keys.
    QWidget *input = chat->textView()->internalTextView();
    qmxtest::tap(input);
    ASSERT_TRUE(qmxtest::waitFor([input] { return QApplication::focusWidget() == input; }, kScreenMs))
        << "the keys go to " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    qmxtest::waitForAnimations(window(), kScreenMs);
    const QString line = QStringLiteral("see you at 3pm");
    QTest::keyClicks(QApplication::focusWidget(), line);
    ASSERT_EQ(chat->textView()->text(), line);
    ASSERT_TRUE(chat->sendBtn()->isChecked());

    // Sent with the send key, above the keyboard.
    ASSERT_EQ(outOfWindow(chat->sendBtn()).toStdString(), "") << "the send key";
    qmxtest::tap(chat->sendBtn());
    EXPECT_EQ(chat->textView()->text(), QString());
    const auto sent = [&] {
        const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
        return std::any_of(list.cbegin(), list.cend(),
                           [&](const ChatDetailItem &m) { return m.content == line && m.isMine && !m.recordId.isEmpty(); });
    };
    ASSERT_TRUE(qmxtest::waitFor(sent, kReplyMs)) << "not sent";

    // The keyboard put away, the line shows in the conversation above the input bar.
    ui::SoftKeyboard::shared().resignFirstResponder(input);
    qmxtest::waitForAnimations(window(), kScreenMs);
    ChatBaseCell *cell = lastCellWith(chat, line);
    ASSERT_NE(cell, nullptr);
    QWidget *text = cell->textLabel();
    ASSERT_EQ(outOfWindow(text).toStdString(), "");
    const QRect place(text->mapTo(window(), QPoint(0, 0)), text->size());
    ASSERT_LE(place.bottom(), chat->bottomBar()->mapTo(window(), QPoint(0, 0)).y()) << "under the input bar";
    const QImage shown = window()->grab(place).toImage();
    text->hide();
    const QImage without = window()->grab(place).toImage();
    text->show();
    const qmxtest::TextOnBackground measured = qmxtest::measureText(shown, without);
    EXPECT_GT(measured.ink, 50) << "the line is not drawn";
    EXPECT_GE(measured.contrast, 4.5);
    qmxtest::screenshot(window(), QStringLiteral("roads-small-phone-chat-sent"));
}

// A screen opened as `--open` opens it (and, with `press`, the screen a tap on that text leads to
// once `ready` holds), and what on it must lie inside the window: widgets by object name, or by
// the text they show. With `scrollToFoot` the screen's list is first dragged up as far as it goes,
// as a user does to reach what lies at its end.
struct ScreenKeys {
    const char *screen;
    QList<QPair<QString, QString>> parameters;
    QStringList objectNames;
    QStringList texts;
    QString press = {};
    const char *pressedTo = nullptr;
    std::function<bool(ui::ViewController *)> ready = {};
    bool scrollToFoot = false;
};

bool scheduleArticleLoaded(ui::ViewController *screen)
{
    auto *detail = dynamic_cast<ScheduleDetailViewController *>(screen);
    return detail && detail->articleItem().has_value();
}

const QList<ScreenKeys> &screenKeys()
{
    static const QList<ScreenKeys> table{
        {"ChatViewController",
         {{"model", "ChatDict"}, {"chatTopicId", "1"}, {"chatTopicTitle", QStringLiteral("江南价投")}},
         {"bottomBar", "voiceOrTextBtn", "expandBtn", "sendBtn"},
         {}},
        {"MsgStockOppViewController",
         {{"model", "msg_params"}, {"taUserId", "10003"}, {"name", QStringLiteral("江南价投")}, {"msgType", "ss"}},
         {"chatButton", "stockButton"},
         {QStringLiteral("和TA聊天"), QStringLiteral("TA的自选股")}},
        {"HotspotArticleVC", {{"model", "Hotspot"}, {"articleId", "9000"}}, {"bottomView", "commentBtn", "favorButton"}, {}},
        {"GrapevineIndex", {}, {"marketTab", "indexTab"}, {QStringLiteral("小道市场"), QStringLiteral("我的小道")}},
        {"GrapevineDetail", {{"model", "msg_params"}, {"msg_params", R"({"gvId":"300001"})"}}, {"bottomView"}, {}},
        {"ScheduleDetailViewController",
         {{"model", "SchedulePageParam"}, {"scheduleDetailArticleId", "50000"}},
         {"commentButton"},
         {QStringLiteral("评论")}},
        {"ScheduleDetailViewController",
         {{"model", "SchedulePageParam"}, {"scheduleDetailArticleId", "50000"}},
         {"inputView"},
         {},
         QStringLiteral("评论"),
         "ScheduleDiscussViewController",
         scheduleArticleLoaded},
        {"QASpeechSystemController", {}, {"bottomBar", "talkButton", "pauseButton"}, {}},
        {"RaiseVoteViewController", {}, {"raiseVoteTitle", "viewStockTableView", "inviteButton", "shareButton", "raiseButton"},
         {QStringLiteral("发起投票")}},
        {"UserAuthenticationVC", {}, {"applyButton"}, {}},
        {"AboutUsViewController", {}, {"chatButton"}, {QStringLiteral("溪石港 版权所有")}},
        {"STCreateIssueViewController", {}, {"backgroundButton", "tvIssueName", "createButton"}, {QStringLiteral("开始录音")}},
        {"DivarazuInviteFriendPage",
         {{"model", "DivarazuPageParam"}, {"DivarazuInviteFriendPage", "goNextPage"}},
         {"mainButton", "friendNames", "chooseFrdBtn", "textView", "sendToFriendBtn"},
         {QStringLiteral("发送邀请")}},
        {"QMXSetUpViewController", {}, {"logoutButton"}, {QStringLiteral("退出登录")}, {}, nullptr, {}, true},
    };
    return table;
}

class ScreenKeysInWindowTest : public PhoneHeightFixture, public ::testing::WithParamInterface<int> {
protected:
    ScreenKeysInWindowTest() : PhoneHeightFixture(GetParam()) {}

    // The screen of the row opened (and pressed on), and its keys looked at. A failure ends the
    // row only: the next row starts from the home screen again.
    void checkScreen(const ScreenKeys &c)
    {
        const QString name = QString::fromLatin1(c.screen);
        ASSERT_TRUE(StartRoute::openWhenRouted(name, c.parameters));
        ui::ViewController *screen = waitForTop<ui::ViewController>(name);
        ASSERT_NE(screen, nullptr) << "on " << topName().toStdString();
        qmxtest::waitForAnimations(window(), kScreenMs);
        if (c.pressedTo) {
            SCOPED_TRACE(c.pressedTo);
            ASSERT_TRUE(qmxtest::waitFor([&] { return c.ready(screen); }, kScreenMs));
            QWidget *key = qmxtest::findByText(screen, c.press);
            ASSERT_NE(key, nullptr) << "no " << c.press.toStdString();
            qmxtest::tap(key);
            screen = waitForTop<ui::ViewController>(QString::fromLatin1(c.pressedTo));
            ASSERT_NE(screen, nullptr) << c.press.toStdString() << " pressed, on " << topName().toStdString();
            qmxtest::waitForAnimations(window(), kScreenMs);
        }
        EXPECT_EQ(screen->geometry(), window()->rect());
        if (c.scrollToFoot) {
            auto *scroll = screen->findChild<ui::ScrollView *>();
            ASSERT_NE(scroll, nullptr) << "no list to scroll";
            const int h = scroll->height();
            for (int i = 0; i < 6; ++i) {
                const qreal before = scroll->contentOffset().y();
                qmxtest::drag(scroll, QPoint(160, h * 4 / 5), QPoint(160, h / 5));
                ASSERT_TRUE(qmxtest::waitFor([scroll] { return !scroll->isDecelerating() && !scroll->isScrollAnimating(); }, kScreenMs));
                if (scroll->contentOffset().y() == before)
                    break;
            }
        }
        for (const QString &objectName : c.objectNames)
            EXPECT_EQ(outOfWindow(qmxtest::findByObjectName(screen, objectName)).toStdString(), "") << objectName.toStdString();
        for (const QString &text : c.texts)
            EXPECT_EQ(outOfWindow(qmxtest::findByText(screen, text)).toStdString(), "") << text.toStdString();
    }
};

TEST_P(ScreenKeysInWindowTest, EveryKeyBarAndFieldOfTheScreenLiesInsideTheWindow)
{
    HomeViewController *home = signInWithReturn();
    ASSERT_NE(home, nullptr);
    for (const ScreenKeys &c : screenKeys()) {
        SCOPED_TRACE(c.screen);
        checkScreen(c);
        nav()->popToViewController(home, false);
        ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("HomeViewController"); }, kScreenMs));
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneHeights, ScreenKeysInWindowTest, ::testing::Values(568, 480),
                         [](const ::testing::TestParamInfo<int> &info) { return "Height" + std::to_string(info.param); });

} // namespace
