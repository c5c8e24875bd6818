// The invitation of the co-player picker's people: Weibo mentions, text-message recipients and
// link, the count limits, the composer's answers, Weibo posts, and an invitation sent through the
// stand-in.
#include "FriendPickerFixture.h"

#include "friends/FindMainController.h"
#include "platform/AlertView.h"
#include "platform/StandinSmsComposer.h"
#include "text/HPGrowingTextView.h"
#include "support/PhoneSizes.h"

#include "server/StandinRequest.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <optional>

using namespace quiztest;
using Invite = RuzevodovirInviteFriendsViewController;

namespace {

class QuizInvitationTest : public FriendPickerFixture {};

TEST_F(QuizInvitationTest, WeiboMentionsEveryoneInTheOrderChosen)
{
    // The names mix Chinese and Latin and are not sorted, so a reordered list would show in the
    // joined mentions.
    Invite *invite = openInvitation(QStringLiteral("2"), {item("9000000000000001", "老王"), item("9000000000000002", "Amy"),
                                                          item("9000000000000003", "财经小李")});
    EXPECT_EQ(invite->friendIndex(), Invite::WeiboKind);
    EXPECT_EQ(invite->allFriendsName(), QStringLiteral("@老王,@Amy,@财经小李"));
    // For Weibo the first value of each person is an id and not a phone number, so none may end up
    // among the recipients.
    EXPECT_TRUE(invite->numberArr().isEmpty());
    EXPECT_EQ(invite->inputTextView()->text(),
              QStringLiteral("炒股的兄弟姐妹们，我现在用的这个“溪石港”手机炒股软件挺不错，你可以随时看到我在关注什么股票，又能玩股票游戏提高水平，"
                             "全免费，赶紧去下一个吧~ 别忘了加我好友！自己看app介绍:")
                  + FindMainController::webPageUrl() + QStringLiteral(" @老王,@Amy,@财经小李"));
    // Both keys were read and removed.
    const QMXCache &cache = QMXCache::shareQMXCache();
    EXPECT_FALSE(cache.getValueFromModelDictionary(ruzevodovir::PageParam, ruzevodovir::MessageTypeKey).isValid());
    EXPECT_FALSE(cache.getValueFromModelDictionary(ruzevodovir::PageParam, ruzevodovir::FriendsArrKey).isValid());
}

TEST_F(QuizInvitationTest, TheTextMessageTakesTheLinkAndEveryNumberInOrder)
{
    // Two people share the name 张伟 and the higher number comes first, so merging by name or
    // sorting by number would fail the checks below.
    Invite *invite = openInvitation(QStringLiteral("3"), {item("13800138002", "张伟"), item("13800138001", "张伟"),
                                                          item("13912345678", "Li")});
    EXPECT_EQ(invite->numberArr(), QStringList({"13800138002", "13800138001", "13912345678"}));
    // The text contains the link, so it can only be compared once the link has arrived.
    ASSERT_TRUE(until([invite] { return invite->isUrlFetched(); }));
    EXPECT_TRUE(invite->messageUrl().startsWith(NetWorkManage::getApiBaseUrl() + QStringLiteral("invite/page.do?code=")));
    // Both values go into one arg call, which fills %1 and %2 in a single pass; a name that itself
    // held "%2" would not be replaced again.
    const QString text = QStringLiteral("我是%1,这个\"溪石港\"手机软件很好用，以后我们可以在上面 交流股票、基金等投资,推荐你注册安装一个!网站:%2")
                             .arg(myName(), invite->messageUrl());
    EXPECT_EQ(invite->inputTextView()->text(), text);
    qmxtest::screenshot(invite, QStringLiteral("quiz_invitation_sms"));

    qmxtest::tap(invite->sendButton());
    ASSERT_TRUE(until([this] { return !sms->messages().isEmpty(); }));
    EXPECT_EQ(sms->messages().at(0).recipients, QStringList({"13800138002", "13800138001", "13912345678"}));
    // The body has to be the very text shown in the box, link included.
    EXPECT_EQ(sms->messages().at(0).body, text);
}

TEST_F(QuizInvitationTest, TheComposersAnswersAndTheDesktopWithoutOne)
{
    const struct {
        platform::SmsResult result;
        QString toast;
        // True when the screen closes by itself after the answer; otherwise it stays open for
        // another try.
        bool leaves;
    } cases[] = {
        {platform::SmsResult::Sent, QStringLiteral("发送成功"), true},
        {platform::SmsResult::Failed, QStringLiteral("发送失败"), false},
        {platform::SmsResult::Cancelled, QStringLiteral("取消了发送"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        clearToast();
        // The composer answers with the result set here, so it has to be set before the press.
        sms->setResult(c.result);
        Invite *invite = openInvitation(QStringLiteral("3"), {item("13800138000", "王")});
        ASSERT_TRUE(until([invite] { return invite->isUrlFetched(); }));
        invite->sendButtonPress();
        ASSERT_TRUE(until([this, &c] { return toastText() == c.toast; }));
        // Once the message is sent the screen is about to go back by itself, so its back button is
        // off; after a failure or a cancel the button still works.
        EXPECT_EQ(invite->gobackBtn()->isEnabled(), !c.leaves);
        if (c.leaves) {
            // Waits until the closing is over, so that it cannot run into the screen the next case
            // opens.
            ASSERT_TRUE(until([this] { return topName() != QStringLiteral("RuzevodovirInviteFriendsViewController"); }));
        }
    }

    // The desktop cannot send texts: the alert, nothing sent.
    platform::Services::setSmsComposer(std::make_unique<platform::DesktopSmsComposer>());
    // The composer has been replaced by now, so from here the alert is checked and no longer the
    // recorded messages.
    Invite *invite = openInvitation(QStringLiteral("3"), {item("13800138000", "王")});
    ASSERT_TRUE(until([invite] { return invite->isUrlFetched(); }));
    invite->sendButtonPress();
    // The alert is looked up by object name among the invitation's children, and it may appear
    // some time after the press.
    ASSERT_TRUE(until([invite] { return invite->findChild<ui::AlertView *>(QStringLiteral("noSmsAlert")) != nullptr; }));
    auto *alert = invite->findChild<ui::AlertView *>(QStringLiteral("noSmsAlert"));
    EXPECT_EQ(alert->title(), QStringLiteral("提示信息"));
    EXPECT_EQ(alert->message(), QStringLiteral("该设备不支持短信功能"));
}

TEST_F(QuizInvitationTest, TextsAreTrimmedAndCountedBeforeTheySend)
{
    Invite *invite = openInvitation(QStringLiteral("3"), {item("13800138000", "王")});
    ASSERT_TRUE(until([invite] { return invite->isUrlFetched(); }));
    const struct {
        QString typed;
        QString toast; // empty: sent
    } cases[] = {
        {QString(140, QChar(u'股')), QString()},
        {QString(141, QChar(u'股')), Invite::TooLongToast},
        {QStringLiteral(" \n  \t "), Invite::EmptyToast},
        {QStringLiteral("  好  \n"), QString()},
    };
    // One screen serves all cases, with the limit tested on both sides: 140 characters go out, 141
    // are refused.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.size());
        clearToast();
        // Messages add up over the cases, so each case compares with the count it started from.
        const qsizetype before = sms->messages().size();
        // A cancelled message leaves the screen open, which the next case needs; Sent would close
        // it after the first one.
        sms->setResult(platform::SmsResult::Cancelled);
        invite->inputTextView()->setText(c.typed);
        invite->sendButtonPress();
        // The box itself is rewritten with the trimmed text, even when the send is then refused:
        // blanks and line breaks alone leave it empty.
        EXPECT_EQ(invite->inputTextView()->text(), c.typed.trimmed());
        if (c.toast.isEmpty()) {
            ASSERT_TRUE(until([this, before] { return sms->messages().size() == before + 1; }));
            EXPECT_EQ(sms->messages().last().body, c.typed.trimmed());
        } else {
            // The refusal is decided within the press itself, so the toast is read without
            // waiting.
            EXPECT_EQ(toastText(), c.toast);
            quiztest::settle();
            // Proving that nothing was sent takes some time to pass; an immediate count would miss
            // a message that goes out later.
            qmxtest::wait(150);
            EXPECT_EQ(sms->messages().size(), before);
        }
    }
}

TEST_F(QuizInvitationTest, WithoutALinkSendingAsksForItAndStops)
{
    Invite *invite = openInvitation(QStringLiteral("3"), {item("13800138000", "王")});
    ASSERT_TRUE(until([invite] { return invite->isUrlFetched(); }));
    // Keeps the text with the working link, to show below that refused and failed replies leave it
    // as it is.
    const QString fetched = invite->inputTextView()->text();
    // Replies that give no link: refused, an empty link, a link that is no text.
    for (const QVariant &reply : {QVariant(QVariantMap{{"success", false}, {"url", "invite/x"}}),
                                  QVariant(QVariantMap{{"success", true}, {"url", ""}}),
                                  QVariant(QVariantMap{{"success", true}, {"url", QVariantMap{}}}), QVariant()}) {
        // The reply goes straight into the handler without a request. The link fetched earlier
        // stops counting, so isUrlFetched falls back to false each time; the last reply is an
        // invalid QVariant, as if nothing came.
        invite->getMessageUrlFinish(reply);
        EXPECT_FALSE(invite->isUrlFetched());
        EXPECT_EQ(toastText(), Invite::LinkRefusedToast);
        clearToast();
    }
    // A failed request has its own toast, different from the one for a reply without a usable
    // link.
    invite->getmessageUrlFalid();
    EXPECT_EQ(toastText(), Invite::LinkFailedToast);
    EXPECT_EQ(invite->inputTextView()->text(), fetched);
    // Send without a link: the link comes, nothing is sent until the next press.
    invite->sendButtonPress();
    ASSERT_TRUE(until([invite] { return invite->isUrlFetched(); }));
    // The link is there already, so this pause gives a message sent on its arrival the time to
    // show up.
    qmxtest::wait(150);
    quiztest::settle();
    EXPECT_TRUE(sms->messages().isEmpty());
    // With the link present, the same button now sends, and exactly one message results from the
    // two presses.
    invite->sendButtonPress();
    ASSERT_TRUE(until([this] { return sms->messages().size() == 1; }));
}

TEST_F(QuizInvitationTest, WeiboPostsOneAtATimeAndReadTheAnswer)
{
    // A non-empty "created_at" is what sets the posted reply apart here: an empty one, an error
    // map and a plain text all count as refused.
    const struct {
        QVariant reply;
        QString toast;
        bool leaves;
    } cases[] = {
        {QVariantMap{{"created_at", "Mon Dec 14 10:00:00 +0800 2026"}, {"id", 1}}, Invite::WeiboPostedToast, true},
        {QVariantMap{{"created_at", ""}}, Invite::WeiboRefusedToast, false},
        {QVariantMap{{"error", "expired_token"}}, Invite::WeiboRefusedToast, false},
        {QVariant(QStringLiteral("<html>")), Invite::WeiboRefusedToast, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        clearToast();
        Invite *invite = openInvitation(QStringLiteral("2"), {item("9000000000000001", "老王")});
        invite->sendSinaWeiBoFinished(c.reply);
        EXPECT_EQ(toastText(), c.toast);
        // After a successful post no second one is allowed, while a refusal frees the screen for
        // another try.
        EXPECT_EQ(invite->canPostWeibo(), !c.leaves);
        EXPECT_EQ(invite->gobackBtn()->isEnabled(), !c.leaves);
        if (c.leaves) {
            // It goes back by itself a moment later: gone before the next screen opens over it
            // (a late going back would take that one with it).
            const QPointer<Invite> leaving(invite);
            ASSERT_TRUE(until([&leaving] { return leaving.isNull(); }));
        }
    }
    clearToast();
    Invite *invite = openInvitation(QStringLiteral("2"), {item("9000000000000001", "老王")});
    invite->sendSinaWeiBoFailed();
    EXPECT_EQ(toastText(), Invite::WeiboFailedToast);
    EXPECT_TRUE(invite->canPostWeibo());

    // With a token Weibo does not know the stand-in's Weibo refuses; a second press meanwhile sends
    // nothing; the token shows in no log line.
    clearToast();
    const QString token = QStringLiteral("2.00SecretTokenOfTheUser");
    Session::current().user()->wbToken = token;
    // A message handler is a plain function pointer, so the lambda cannot capture; a static list
    // can be used without capturing.
    static QStringList logged;
    // The static list outlives the test, so a repeated run in the same process would otherwise
    // start with old lines.
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        logged << text;
    });
    // Drops earlier requests, so that the count below covers only the two presses.
    standin().clearRequestLog();
    invite->sendButtonPress();
    // The first press blocks posting at once, before any answer, and that is what holds back the
    // second press.
    EXPECT_FALSE(invite->canPostWeibo());
    invite->sendButtonPress();
    // The outcome is stored and asserted later, because a failing ASSERT returns at once and would
    // leave the test's message handler installed.
    const bool ended = until([invite] { return invite->canPostWeibo(); });
    qInstallMessageHandler(previous);
    ASSERT_TRUE(ended);
    // The refusal may arrive as a failed request or as a reply without a post, so either toast is
    // accepted.
    EXPECT_TRUE(toastText() == Invite::WeiboFailedToast || toastText() == Invite::WeiboRefusedToast) << toastText().toStdString();
    int posts = 0;
    for (const StandinRequest &r : standin().requestLog())
        posts += r.path.contains(QStringLiteral("statuses/update")) ? 1 : 0;
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(logged.join('\n').contains(token)) << logged.join('\n').toStdString();
}

TEST_F(QuizInvitationTest, AgainstTheStandinATextInvitationGoesThroughTheDemoComposer)
{
    QStringList logged;
    // The callback adds two entries for each message, the recipients joined with ";" and then the
    // body, so one message gives a list of two.
    platform::Services::setSmsComposer(std::make_unique<platform::StandinSmsComposer>(
        [&logged](const QStringList &recipients, const QString &body) { logged << recipients.join(';') << body; }));
    Invite *invite = openInvitation(QStringLiteral("3"), {item("13800138000", "张三"), item("13900139000", "李四")});
    ASSERT_TRUE(until([invite] { return invite->isUrlFetched(); }));
    invite->sendButtonPress();
    platform::StandinSmsSheet *sheet = nullptr;
    // The sheet is searched among all widgets of the application, and only a visible one counts,
    // so a hidden sheet is not taken for the new one.
    ASSERT_TRUE(until([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *found = qobject_cast<platform::StandinSmsSheet *>(w); found && found->isVisible())
                sheet = found;
        return sheet != nullptr;
    }));
    qmxtest::tap(sheet->sendButton());
    ASSERT_TRUE(until([this] { return toastText() == QStringLiteral("发送成功"); }));
    // Asserted and not just expected, since the next lines index into the list.
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0], QStringLiteral("13800138000;13900139000"));
    // The text is read from the invitation, so this has to come before the wait in which the
    // screen closes.
    EXPECT_EQ(logged[1], invite->inputTextView()->text());
    ASSERT_TRUE(until([this] { return topName() != QStringLiteral("RuzevodovirInviteFriendsViewController"); }));
}

// ---- both phones ----

class QuizInvitationSizes : public QuizInvitationTest, public ::testing::WithParamInterface<qmxtest::PhoneSize> {
protected:
    // The screen size has to be in force before the base fixture sets up, so that whatever it
    // builds already sees the phone's size.
    void SetUp() override
    {
        m_screen.emplace(GetParam().size);
        QuizInvitationTest::SetUp();
    }
    void TearDown() override
    {
        // Undone in reverse order: the fixture is taken down while the phone size still holds, and
        // only then is the setting dropped.
        QuizInvitationTest::TearDown();
        m_screen.reset();
    }

private:
    // Optional, so that the setting starts and ends at chosen points of SetUp and TearDown and not
    // with the fixture object's own lifetime.
    std::optional<qmxtest::ScopedScreenSetting> m_screen;
};

// The invitation's text box ends inside its white card, and its count ("83/140" for the Weibo
// text) stands below the box, inside the card too, whether the box holds the Weibo text with its
// mentions or the text message with its link.
TEST_P(QuizInvitationSizes, TheTextBoxAndItsCountLieInsideTheCardApart)
{
    const struct {
        const char *name;
        const char *kind;
    } cases[] = {{"weibo", "2"}, {"text message", "3"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Invite *invite = openInvitation(QString::fromLatin1(c.kind), {item("13800138002", "张伟"), item("13912345678", "财经小李")});
        ASSERT_NE(invite, nullptr);
        // Without this check a window of another size would let the layout checks pass for the
        // wrong phone.
        ASSERT_EQ(invite->window()->size(), GetParam().size);
        // Only the text message waits for a link; the Weibo text is complete as soon as the screen
        // opens.
        if (QLatin1String(c.kind) == QLatin1String("3")) {
            ASSERT_TRUE(until([invite] { return invite->isUrlFetched(); }));
        }
        ASSERT_FALSE(invite->inputTextView()->text().isEmpty());
        // Frames taken while the screen still moves would not be its final ones.
        qmxtest::waitForAnimations(invite, 10000);
        QWidget *card = invite->findChild<QWidget *>(QStringLiteral("inviteCard"));
        ASSERT_NE(card, nullptr);
        // Box, count and card may have different parents, so all three are converted to window
        // coordinates before they are compared.
        const QRect box = qmxtest::frameInWindow(invite->inputTextView());
        const QRect count = qmxtest::frameInWindow(invite->limitCountLabel());
        qmxtest::expectInsideAndApart(qmxtest::frameInWindow(card),
                                      {{QStringLiteral("text box"), box}, {invite->limitCountLabel()->text(), count}});
        EXPECT_TRUE(invite->window()->rect().contains(qmxtest::frameInWindow(card)));
        qmxtest::screenshot(invite, QStringLiteral("quiz_invitation_%1_%2").arg(QLatin1String(c.kind), QLatin1String(GetParam().name)));
        // Goes back and waits for it, so that the second kind also opens on the screen below and
        // not on top of the first invitation.
        invite->backButtonPress();
        ASSERT_TRUE(until([this] { return topName() != QStringLiteral("RuzevodovirInviteFriendsViewController"); }));
    }
}

// Runs the test once for each phone size and names each run after its phone.
INSTANTIATE_TEST_SUITE_P(Phones, QuizInvitationSizes, ::testing::ValuesIn(qmxtest::kPhoneSizes), qmxtest::phoneSizeName);

} // namespace
