// The input checks and the SMS-code countdown, stepped tick by tick against the stand-in.
#include "account/RAJudgement.h"
#include "net/QMXHttpError.h"

#include "RegisterFixture.h"

#include <QPushButton>

using namespace register_test;

namespace {

class RecordingJudgementDelegate : public QObject, public RAJudgementDelegate {
public:
    void RAShowToast(const QString &text) override { toasts << text; }
    void RAShowHud() override { ++huds; }
    void RAHideHud() override { ++hides; }
    QStringList toasts;
    int huds = 0;
    int hides = 0;
};

enum class Check { Name, Phone, Code, Password };

struct CheckCase {
    Check check;
    QString first;
    QString second; // the repeated password
    bool passes;
    QString message; // empty when it passes
};

// Without a default branch, a compiler that warns about unhandled enumerators points here when
// Check grows. The return at the end is reached only by a value outside the four.
bool run(RAJudgement &j, const CheckCase &c)
{
    switch (c.check) {
    case Check::Name:
        return j.judgeUserName(c.first);
    case Check::Phone:
        return j.judgePhoneNum(c.first);
    case Check::Code:
        return j.judgeSecurityCode(c.first);
    case Check::Password:
        return j.judgePassword(c.first, c.second);
    }
    return false;
}

// The order inside the password check shows in two rows: "abc" against "xyz" is both too short and
// different, and the difference is reported. An empty field on either side comes before both, so
// "abc123" against nothing asks for a password instead of calling the two different.
TEST(RAJudgementChecks, EachCheckAnswersAndNamesItsFailure)
{
    const QString badPhone = RAJudgement::PhoneWrongText;
    const QString badName = RAJudgement::UserNameWrongText;
    const QString badCode = RAJudgement::CodeWrongText;
    const QString badPassword = RAJudgement::PasswordWrongText;
    // The rows sit on the limits. A phone number has 11 characters: 10 and 12 fail, a leading
    // space makes 12, and a full-width zero fails although the length is right; "+8613800138"
    // passes, being 11 long. Names pass with 2 and 5 Chinese characters and fail with 1 and 6.
    // Codes are exactly four ASCII digits. Passwords pass with 6 and 15 letters and digits, and
    // fail with 5, with 16 or with an underscore.
    const QList<CheckCase> cases = {
        {Check::Phone, QStringLiteral("13800138000"), {}, true, {}},
        {Check::Phone, QStringLiteral("+8613800138"), {}, true, {}},
        {Check::Phone, QStringLiteral("23800138000"), {}, false, badPhone},
        {Check::Phone, QStringLiteral("1380013800"), {}, false, badPhone},
        {Check::Phone, QStringLiteral("138001380001"), {}, false, badPhone},
        {Check::Phone, QStringLiteral(" 13800138000"), {}, false, badPhone},
        {Check::Phone, QStringLiteral("1380013800０"), {}, false, badPhone},
        {Check::Phone, QString(), {}, false, QStringLiteral("请输入手机号码!")},
        {Check::Name, QStringLiteral("溪石港"), {}, true, {}},
        {Check::Name, QStringLiteral("王五"), {}, true, {}},
        {Check::Name, QStringLiteral("欧阳溪石港"), {}, true, {}},
        {Check::Name, QStringLiteral("溪"), {}, false, badName},
        {Check::Name, QStringLiteral("欧阳溪石港王"), {}, false, badName},
        {Check::Name, QStringLiteral("溪 石"), {}, false, badName},
        {Check::Name, QStringLiteral("Lee"), {}, false, badName},
        {Check::Name, QStringLiteral("溪石<b>"), {}, false, badName},
        {Check::Name, QStringLiteral("溪石😀"), {}, false, badName},
        {Check::Name, QString(), {}, false, QStringLiteral("请输入姓名!")},
        {Check::Code, QStringLiteral("0000"), {}, true, {}},
        {Check::Code, QStringLiteral("4821"), {}, true, {}},
        {Check::Code, QStringLiteral("123"), {}, false, badCode},
        {Check::Code, QStringLiteral("12345"), {}, false, badCode},
        {Check::Code, QStringLiteral("１２３４"), {}, false, badCode},
        {Check::Code, QString(), {}, false, QStringLiteral("请输入验证码!")},
        {Check::Password, QStringLiteral("abc123"), QStringLiteral("abc123"), true, {}},
        {Check::Password, QStringLiteral("abcdefghij12345"), QStringLiteral("abcdefghij12345"), true, {}},
        {Check::Password, QStringLiteral("abcdefghij123456"), QStringLiteral("abcdefghij123456"), false, badPassword},
        {Check::Password, QStringLiteral("abc_123"), QStringLiteral("abc_123"), false, badPassword},
        {Check::Password, QStringLiteral("abc12"), QStringLiteral("abc12"), false, badPassword},
        {Check::Password, QStringLiteral("abc"), QStringLiteral("xyz"), false, QStringLiteral("两次密码不一样，请重新输入!")},
        {Check::Password, QString(), QStringLiteral("abc123"), false, QStringLiteral("请输入密码!")},
        {Check::Password, QStringLiteral("abc123"), QString(), false, QStringLiteral("请输入密码!")},
    };
    for (const CheckCase &c : cases) {
        // New objects for each row, so the recorded texts belong to this row alone. The delegate
        // is declared first and therefore outlives the checker that points to it.
        RecordingJudgementDelegate delegate;
        RAJudgement judgement;
        judgement.setRaDelegate(&delegate);
        const QString label = c.first + QLatin1Char('/') + c.second;
        EXPECT_EQ(run(judgement, c), c.passes) << label.toStdString();
        // Compares the whole list: a passing input shows nothing, and a failing one shows its text
        // exactly once.
        EXPECT_EQ(delegate.toasts, c.passes ? QStringList() : QStringList{c.message}) << label.toStdString();

        // Without a delegate the same answer, nothing shown anywhere.
        RAJudgement silent;
        EXPECT_EQ(run(silent, c), c.passes) << label.toStdString();
    }
}

// The match covers the whole text and only three spellings: "null", "NULL" and "(null)". Mixed
// case, a leading space or other characters around the word make it ordinary input, and so do a
// null and an empty QString.
TEST(RAJudgementChecks, OnlyTheWholeWordStandsForNothing)
{
    const QList<std::pair<QString, bool>> cases = {
        {QStringLiteral("null"), true},       {QStringLiteral("NULL"), true},      {QStringLiteral("(null)"), true},
        {QStringLiteral("Null"), false},      {QStringLiteral("nullable"), false}, {QStringLiteral("Annull"), false},
        {QStringLiteral("王null"), false},    {QStringLiteral(" null"), false},    {QString(), false},
        {QStringLiteral(""), false},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(RAJudgement::isContainNull(text), expected) << text.toStdString();
}

class RAJudgementCountdownTest : public RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        m_button = std::make_unique<QPushButton>(RAJudgement::RestTitle);
        m_judgement = std::make_unique<RAJudgement>();
        // The checker keeps a pointer to the recorder, which is a member of the fixture and so
        // lives longer than the checker.
        m_judgement->setRaDelegate(&m_delegate);
    }
    void TearDown() override
    {
        // The checker goes first, while the button it controls still exists, and the base fixture
        // is taken down last.
        m_judgement.reset();
        m_button.reset();
        RegisterFixture::TearDown();
    }
    // The number of hides adds up over a test and is not set back, so a test that sends a second
    // request has to wait for 2.
    bool waitForReply(int hides = 1) { return qmxtest::waitFor([&] { return m_delegate.hides >= hides; }, 5000); }
    // Rest means all four together: enabled, the original title, the original colour and no count.
    // A check of the button alone would miss a timer that is still running.
    void expectAtRest() const
    {
        EXPECT_TRUE(m_button->isEnabled());
        EXPECT_EQ(m_button->text(), RAJudgement::RestTitle);
        EXPECT_EQ(RAJudgement::titleColor(m_button.get()), RAJudgement::restTitleColor());
        EXPECT_FALSE(m_judgement->isCounting());
    }

    // Hides the fixture's member of the same name, which other tests use to reach the window; in
    // this class m_delegate is the recorder.
    RecordingJudgementDelegate m_delegate;
    std::unique_ptr<QPushButton> m_button;
    std::unique_ptr<RAJudgement> m_judgement;
};

TEST_F(RAJudgementCountdownTest, AGrantedCodeCountsSixtySecondsTickByTickAndComesBackToRest)
{
    const QString phone = QStringLiteral("13712345678");
    m_judgement->getSecurityCodeAndControlBtn(m_button.get(), phone);
    // At once: disabled and grey, the title unchanged, the hud asked for, one timer at 1 s.
    EXPECT_FALSE(m_button->isEnabled());
    EXPECT_EQ(m_button->text(), RAJudgement::RestTitle);
    EXPECT_EQ(RAJudgement::titleColor(m_button.get()), RAJudgement::countingTitleColor());
    EXPECT_EQ(m_delegate.huds, 1);
    ASSERT_NE(m_judgement->myTimer(), nullptr);
    EXPECT_EQ(m_judgement->myTimer()->interval(), 1000);
    // The timer is a child of the checker, and a start must not leave a second one beside it, or
    // the seconds would pass twice as fast.
    EXPECT_EQ(m_judgement->findChildren<QTimer *>().size(), 1);

    ASSERT_TRUE(waitForReply());
    ASSERT_EQ(m_delegate.toasts.size(), 1);
    const QString code = demoCodeIn(m_delegate.toasts.first());
    EXPECT_EQ(code, m_desk->currentCode(phone));
    // If neither the toast nor the desk had a code, the comparison above would pass with two empty
    // texts; this rules that out.
    EXPECT_FALSE(code.isEmpty());
    EXPECT_EQ(events(QStringLiteral("MTAPhoneRegReqSucCode")), QStringList{QStringLiteral("(4-3-3)获取验证码成功")});
    EXPECT_TRUE(m_judgement->isCounting()) << "a granted code keeps counting";

    m_judgement->myTimer()->stop(); // the test steps the ticks itself
    // A tick shows the counter and then lowers it, so the first shows 60, not 59, and the sixtieth
    // shows 1. The counter is then 0, and it takes one more tick to free the button.
    for (int left = 60; left >= 1; --left) {
        m_judgement->countDownTheGetSecurityCodeBtn();
        EXPECT_EQ(m_button->text(), QStringLiteral("剩余%1秒").arg(left));
        EXPECT_FALSE(m_button->isEnabled());
        EXPECT_EQ(RAJudgement::titleColor(m_button.get()), RAJudgement::countingTitleColor());
    }
    m_judgement->countDownTheGetSecurityCodeBtn(); // the 61st
    expectAtRest();
    // The end of the count also refills the counter, ready for the next request.
    EXPECT_EQ(m_judgement->timeCounter(), 60);
    // The ticks touch only the button; the whole countdown costs one request.
    EXPECT_EQ(standin().requestCount(QStringLiteral("getCode")), 1);
}

TEST_F(RAJudgementCountdownTest, ARefusedCodeEndsTheCountAtOnceAndTheNextStartsFromSixty)
{
    // A registered number is refused by the stand-in, with its text.
    m_judgement->getSecurityCodeAndControlBtn(m_button.get(), AccountStore::DemoAccount);
    // Stopped before the event loop runs again, so no tick of its own can slip in between the two
    // made by hand: 60 goes to 59 and then 58.
    m_judgement->myTimer()->stop();
    m_judgement->countDownTheGetSecurityCodeBtn();
    m_judgement->countDownTheGetSecurityCodeBtn();
    EXPECT_EQ(m_judgement->timeCounter(), 58);
    ASSERT_TRUE(waitForReply());
    // The refusal ends the count with 58 left instead of letting it run out, since the user needs
    // the button to try another number.
    expectAtRest();
    EXPECT_EQ(m_delegate.toasts, QStringList{QStringLiteral("该手机号码已注册，请直接登录")});
    // The event belongs to a granted code only.
    EXPECT_TRUE(events(QStringLiteral("MTAPhoneRegReqSucCode")).isEmpty());

    m_judgement->getSecurityCodeAndControlBtn(m_button.get(), QStringLiteral("13712345678"));
    // The second start begins at 60, not at the 58 where the refused count had stopped.
    EXPECT_EQ(m_judgement->timeCounter(), 60);
    m_judgement->myTimer()->stop();
    m_judgement->countDownTheGetSecurityCodeBtn();
    EXPECT_EQ(m_button->text(), QStringLiteral("剩余60秒"));
}

// The rule is the reverse of the registration code: here an unknown number is refused and a
// registered one is granted. Button and count behave the same in both.
TEST_F(RAJudgementCountdownTest, ResetCodesOnlyForKnownNumbers)
{
    m_judgement->getSecurityCodeForPwdAndControlBtn(m_button.get(), QStringLiteral("13712345678"));
    ASSERT_TRUE(waitForReply());
    expectAtRest();
    EXPECT_EQ(m_delegate.toasts, QStringList{QStringLiteral("该手机号码尚未注册")});

    m_judgement->getSecurityCodeForPwdAndControlBtn(m_button.get(), AccountStore::DemoAccount);
    // The refused request above has already hidden the hud once.
    ASSERT_TRUE(waitForReply(2));
    EXPECT_TRUE(m_judgement->isCounting());
    EXPECT_EQ(demoCodeIn(m_delegate.toasts.last()), m_desk->currentCode(AccountStore::DemoAccount));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("getPassCode")).field(QStringLiteral("userAccount")),
              AccountStore::DemoAccount);
}

TEST_F(RAJudgementCountdownTest, ReplyShapesThatAreNoGrantStopTheCount)
{
    // "success" as the text "true" reads as true (the server's booleans may come as texts); a
    // reply without "success", a null one or a list is no grant.
    const QList<std::pair<QByteArray, bool>> replies = {
        {R"({"success":"true","message":"ok"})", true},
        {R"({"message":"没有结果"})", false},
        {R"({"success":null})", false},
        {R"([1,2])", false},
        {R"({"success":false})", false},
    };
    // Counts along with the recorder's hides, which are never cleared in this loop.
    int replyCount = 0;
    for (const auto &[body, granted] : replies) {
        standin().setReply(QStringLiteral("getCode"), body);
        // The first reply is a grant, so the second request starts while that count is still
        // running; its answer alone must decide whether the count goes on.
        m_judgement->getSecurityCodeAndControlBtn(m_button.get(), QStringLiteral("13712345678"));
        ASSERT_TRUE(waitForReply(++replyCount)) << body.constData();
        EXPECT_EQ(m_judgement->isCounting(), granted) << body.constData();
        // Counting and enabled exclude each other: a grant keeps the button off, and every other
        // shape gives it back.
        EXPECT_EQ(m_button->isEnabled(), !granted) << body.constData();
    }
}

TEST_F(RAJudgementCountdownTest, ATransportFailureFreesTheButtonSilently)
{
    m_delegate.toasts.clear();
    pointBaseUrlsAt(1); // nothing listens there
    m_judgement->getSecurityCodeAndControlBtn(m_button.get(), QStringLiteral("13712345678"));
    // Succeeds only if the hud is hidden after a failed connection as well; otherwise it would
    // stay up for good.
    ASSERT_TRUE(waitForReply());
    expectAtRest();
    EXPECT_TRUE(m_delegate.toasts.isEmpty());

    // A time-out ends the same way.
    pointBaseUrlsAt(standin().httpPort());
    // The limit belongs to the shared queue and would affect other requests too, so the old value
    // is kept for putting back.
    const int previous = HttpQueue::shared().timeout();
    HttpQueue::shared().setTimeout(300);
    // The reply takes 3000 ms against a limit of 300 ms, so the request ends by time-out long
    // before the grant could arrive.
    standin().setReply(QStringLiteral("getCode"), QVariantMap{{QStringLiteral("success"), true}}, 200, 3000);
    m_judgement->getSecurityCodeAndControlBtn(m_button.get(), QStringLiteral("13712345678"));
    // The result is stored and not asserted here, because a failing ASSERT leaves the test at once
    // and the short limit would stay in force.
    const bool ended = waitForReply(2);
    HttpQueue::shared().setTimeout(previous);
    ASSERT_TRUE(ended);
    expectAtRest();
    EXPECT_TRUE(m_delegate.toasts.isEmpty());
}

TEST_F(RAJudgementCountdownTest, FreedMidCountNothingReachesTheDelegateOrTheButton)
{
    standin().setReply(QStringLiteral("getCode"), QVariantMap{{QStringLiteral("success"), false},
                                                               {QStringLiteral("message"), QStringLiteral("晚到")}},
                        200, 300);
    m_judgement->getSecurityCodeAndControlBtn(m_button.get(), QStringLiteral("13712345678"));
    // A QPointer turns null when its object is destroyed, which makes it possible to see that the
    // timer went with the checker.
    QPointer<QTimer> timer = m_judgement->myTimer();
    m_judgement.reset();
    EXPECT_TRUE(timer.isNull());
    // Longer than the 300 ms of the delayed refusal, so the reply has had time to arrive with the
    // checker already gone.
    qmxtest::wait(800);
    EXPECT_TRUE(m_delegate.toasts.isEmpty());
    // No hide comes from a checker that was destroyed, so a screen that frees it in mid-request
    // has to take down its own hud.
    EXPECT_EQ(m_delegate.hides, 0);
    EXPECT_EQ(m_button->text(), RAJudgement::RestTitle) << "no tick after the checker is gone";

    // A delegate screen that goes first is let go: the checker talks to nobody.
    auto judgement = std::make_unique<RAJudgement>();
    auto delegate = std::make_unique<RecordingJudgementDelegate>();
    judgement->setRaDelegate(delegate.get());
    // The delegate is destroyed while still set. The checker's pointer has to become null by
    // itself, since nobody calls setRaDelegate() again.
    delegate.reset();
    EXPECT_EQ(judgement->raDelegate(), nullptr);
    // The check still gives its answer; only the text has nowhere to go.
    EXPECT_FALSE(judgement->judgePhoneNum(QStringLiteral("1")));
}

} // namespace
