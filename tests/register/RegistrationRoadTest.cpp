// The registration road against the in-process stand-in: phone registration, the profile step,
// the first watch list, and what the next start makes of it.
#include "account/LoginViewController.h"
#include "account/RAAddMyStock.h"
#include "account/RAJudgement.h"
#include "account/RAMyInformation.h"
#include "account/RAPhoneRegister.h"
#include "account/RegisterViews.h"
#include "account/WelcomeRouting.h"
#include "core/CommonUtil.h"
#include "market/MyStockParser.h"
#include "market/StockKeyboard.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/ProgressHud.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include "RegisterFixture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>

using namespace register_test;

namespace {

// Eleven digits beginning with 1, the form the phone checks below accept. The fixture builds a new
// AccountStore in prepareStandin, so one test's registration of this number does not stand in the
// way of the next.
const QString kNewPhone = QStringLiteral("13712345678");

// A test picture with a coloured ground and a white ellipse half as wide and half as high, in the
// middle. For 640x480 the ellipse's box starts at (160, 120) and measures 320x240.
QImage photo(int w, int h, const QColor &color)
{
    QImage image(w, h, QImage::Format_RGB32);
    // A QImage made from a size and a format has undefined pixels, so the ground is filled before
    // anything is drawn.
    image.fill(color);
    QPainter p(&image);
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(w / 4, h / 4, w / 2, h / 2));
    return image;
}

// Turns the asynchronous request into a blocking one by waiting up to five seconds for the reply
// to finish. A network error gives an empty array, so a comparison with real picture bytes fails
// in the test that asked.
QByteArray httpGet(const QString &url)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
    qmxtest::waitFor([reply] { return reply->isFinished(); }, 5000);
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return body;
}

// Adds to the fixture what the road needs from the window and from the watch-list step. The
// helpers go through m_delegate, which exists only after launch(), so a test calls launch() first.
class RegistrationRoadTest : public RegisterFixture {
protected:
    // Searched from the window, not from the top screen. The result is null while no sheet is up,
    // so a test asserts on it before touching its buttons; alert() works the same way.
    ui::ActionSheet *sheet() const { return m_delegate->window()->findChild<ui::ActionSheet *>(); }
    ui::AlertView *alert() const { return m_delegate->window()->findChild<ui::AlertView *>(); }

    // Picks the stock `code` on the watch-list step's keyboard, as a user does.
    void pickOnKeyboard(RAAddMyStock *step, const QString &code)
    {
        // The step creates its keyboard on this tap, so keyboard() is read only afterwards.
        step->footerTapped();
        // A QPointer becomes null when the keyboard is deleted. The wait after the pick relies on
        // that: it looks at the pointer before asking whether the keyboard is visible.
        QPointer<StockKeyboard> keyboard = step->keyboard();
        ASSERT_FALSE(keyboard.isNull());
        EXPECT_EQ(nav()->presentedViewController(), keyboard.data()) << "the keyboard comes up over the step";
        // The search gets the digits without the market prefix: "sh600000" is searched as
        // "600000". The rows found are then compared by the full code, so a row of the other
        // market with the same digits is not taken.
        keyboard->searchString(code.right(6));
        int row = -1;
        for (int i = 0; i < keyboard->queryResult().size(); ++i)
            if (keyboard->queryResult().at(i).fdm == code)
                row = i;
        // A failed ASSERT leaves only this helper, not the test that called it. The test then
        // stops at its own wait for the confirmed stock.
        ASSERT_GE(row, 0) << code.toStdString();
        keyboard->keyboardSkip(row);
        // The pick closes the keyboard; the next tap waits until it has slid away, as a finger
        // would: while it slides down it still covers the step's button.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !nav()->presentedViewController() && (!keyboard || !keyboard->isVisible()); }, 5000));
        settle();
    }
    bool confirmed(RAAddMyStock *step, const QString &code) const
    {
        for (const MyStock &s : step->stockList())
            if (s.fullcode == code)
                return s.mystockid >= 1;
        return false;
    }
};

// The whole road in one piece. The order is part of the test: each stage works on what the one
// before it left, first the root user, then the account, the stored row and the watch list.
TEST_F(RegistrationRoadTest, ANewNumberRegistersAddsItsWatchListAndTheNextStartGoesHome)
{
    launch();
    open<LoginViewController>(QStringLiteral("LoginViewController"));
    qmxtest::tap(qmxtest::findByObjectName(nav()->topViewController(), QStringLiteral("registerButton")));
    settle();
    auto *reg = dynamic_cast<RAPhoneRegister *>(nav()->topViewController());
    ASSERT_NE(reg, nullptr);
    // The complete list is compared, not just its first entry, so a second event of the same name
    // would fail here too.
    EXPECT_EQ(events(QStringLiteral("MTAPhoneRegToPhonePage")), QStringList{QStringLiteral("(4-3-1)进入手机注册页面")});

    // The code: asked for, shown in the answer, read back from the stand-in.
    reg->textFieldRegisterAccount()->setText(kNewPhone);
    qmxtest::tap(reg->btnSecurityCode());
    // Looked at right after the tap, before waiting for the answer: the button is blocked from the
    // moment of the request, which keeps a second tap from asking for another code.
    EXPECT_FALSE(reg->btnSecurityCode()->isEnabled());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !demoCodeIn(toastText()).isEmpty(); }, 5000));
    const QString code = m_desk->currentCode(kNewPhone);
    EXPECT_EQ(demoCodeIn(toastText()), code);

    reg->textFieldSecurityCode()->setText(code);
    reg->textFieldPassword()->setText(QStringLiteral("abc123"));
    reg->textFieldPassword2()->setText(QStringLiteral("abc123"));
    qmxtest::tap(reg->registerButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("RAMyInformation"); }, 5000));
    settle();
    EXPECT_EQ(standin().lastRequest(QStringLiteral("codeVerify")).field(QStringLiteral("code")), code);
    // This pointer is kept through the rest of the test. userId and headurl are read from it after
    // the registration, so the profile step has to fill in this same object and not replace it
    // with another.
    const std::shared_ptr<QMXUser> user = LoginBase::getRootLoginUser();
    EXPECT_EQ(user->userAccount, kNewPhone);
    EXPECT_EQ(user->password, CommonUtil::getMD5(QStringLiteral("abc123"))) << "only the digest goes on";
    EXPECT_EQ(user->type, QStringLiteral("mb"));
    EXPECT_FALSE(LoginSQLModel::selectStoredLogin().hasRow) << "nothing is stored before the account exists";

    // The profile: a new phone account starts with female and an empty name; a picked picture.
    auto *info = dynamic_cast<RAMyInformation *>(nav()->topViewController());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->sex(), QStringLiteral("0"));
    EXPECT_TRUE(info->femaleBtn()->isChecked());
    EXPECT_TRUE(info->nameTextField()->text().isEmpty());
    info->nameTextField()->setText(QStringLiteral("溪石港"));
    // The scripted picker hands out queued results, so the picture must be in the queue before the
    // sheet's button is tapped.
    m_picker->queueResult({platform::PickResult::Status::Picked, photo(640, 480, QColor(200, 60, 40)), {}, {}});
    // Despite its name this call opens a sheet with a choice of source; the picker is asked only
    // when one of the sheet's buttons is tapped.
    info->getInAlbum();
    ui::ActionSheet *actions = sheet();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->title(), QStringLiteral("设置头像"));
    EXPECT_EQ(actions->buttonTitleAtIndex(0), QStringLiteral("相册"));
    EXPECT_EQ(actions->buttonTitleAtIndex(1), QStringLiteral("拍照"));
    EXPECT_EQ(actions->buttonTitleAtIndex(actions->cancelButtonIndex()), QStringLiteral("取消"));
    qmxtest::tap(actions->buttonAtIndex(0));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !info->pickedImage().isNull(); }, 3000));
    // One request and no more, and for the photo library: button 0 must not reach the camera.
    EXPECT_EQ(m_picker->requests(), QList<platform::ImageSource>{platform::ImageSource::PhotoLibrary});

    qmxtest::tap(info->nextBtn());
    // This wait is longer than the others because the upload file is made and sent before the next
    // screen can open.
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("RAAddMyStock"); }, 8000));
    settle();
    const StandinRequest registration = standin().lastRequest(QStringLiteral("registerUser"));
    EXPECT_EQ(registration.field(QStringLiteral("hasFile")), QStringLiteral("1"));
    EXPECT_EQ(registration.field(QStringLiteral("sex")), QStringLiteral("0"));
    EXPECT_EQ(registration.field(QStringLiteral("name")), QStringLiteral("溪石港"));
    EXPECT_EQ(registration.field(QStringLiteral("password")), CommonUtil::getMD5(QStringLiteral("abc123")));
    // An ASSERT and not an EXPECT, because the lines below take the first part and an empty list
    // has none.
    ASSERT_EQ(registration.parts.size(), 1);
    EXPECT_TRUE(registration.parts.first().name.endsWith(QLatin1String(".bm")));
    const QImage uploaded = QImage::fromData(registration.parts.first().data);
    // The picked picture was 640x480, so the upload has been brought to a square of fixed size.
    // Data that could not be decoded would give a null image of size 0x0 and fail here as well.
    EXPECT_EQ(uploaded.size(), QSize(300, 300));
    EXPECT_EQ(events(QStringLiteral("MTAPhoneRegOnClickNext")), QStringList{QStringLiteral("(4-4-2)点击下一步按钮")});

    // The account exists, is the stored login with its steps still to do, and its picture is served.
    const LoginSQLModel::StoredLogin stored = LoginSQLModel::selectStoredLogin();
    ASSERT_TRUE(stored.hasRow);
    EXPECT_EQ(stored.user.userAccount, kNewPhone);
    // In the stored row 1 means that the watch-list step is still to do; it turns to 0 when the
    // road is finished.
    EXPECT_EQ(stored.storedFirstLogin, 1);
    EXPECT_EQ(stored.user.password, CommonUtil::getMD5(QStringLiteral("abc123")));
    const auto account = m_accounts->accountByLogin(QStringLiteral("mb"), kNewPhone);
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->userId, user->userId);
    // Compared byte for byte: the address given to the user must serve exactly the file that was
    // uploaded, not a newly encoded picture.
    EXPECT_EQ(httpGet(user->headurl), registration.parts.first().data);

    // The watch list: two stocks through the keyboard, one deleted after the question.
    auto *step = dynamic_cast<RAAddMyStock *>(nav()->topViewController());
    ASSERT_NE(step, nullptr);
    // An empty list proves something only when no request is running; before that it could just
    // mean that the answer has not come yet.
    ASSERT_TRUE(qmxtest::waitFor([&] { return step->bReqFinished(); }, 5000));
    EXPECT_TRUE(step->stockList().isEmpty());
    EXPECT_EQ(events(QStringLiteral("MTAPhoneRegToStockPage")), QStringList{QStringLiteral("(4-4-3)手机进入自选股页面")});
    // With an empty list the step refuses by itself: the toast is there at once, and neither the
    // request that ends the first login nor the home event goes out.
    qmxtest::tap(step->nextBtn());
    EXPECT_EQ(toastText(), RAAddMyStock::EmptyListText);
    EXPECT_EQ(standin().requestCount(QStringLiteral("updateUserFirstLogin")), 0);
    EXPECT_TRUE(events(QStringLiteral("MTAPhoneRegOnClickHome")).isEmpty());

    for (const QString &code : {QStringLiteral("sh600000"), QStringLiteral("sz000001")}) {
        pickOnKeyboard(step, code);
        // The second stock is picked only after the first is confirmed, so the two additions do
        // not overlap.
        ASSERT_TRUE(qmxtest::waitFor([&] { return step->bReqFinished() && confirmed(step, code); }, 8000)) << code.toStdString();
    }
    ASSERT_EQ(step->stockList().size(), 2);
    EXPECT_TRUE(step->isLogoShown());
    EXPECT_EQ(MyStockParser::cachedMyStocks().size(), 2) << "the rows are the application's watch list";

    // Row 0 is sh600000, the stock added first, which is why sz000001 must be the one left over
    // below.
    step->askToDelete(0);
    ui::AlertView *question = alert();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title(), QStringLiteral("溪石港提示信息"));
    // The expected name is taken from the row itself, so the question is checked without writing a
    // stock name into the test. It must be read before the deletion, while row 0 is still this
    // stock.
    EXPECT_EQ(question->message(), QStringLiteral("你确定删除 %1 sh600000 这只股票？").arg(step->stockList().first().stockname));
    // Button 1 is the one that confirms. Until it is tapped the question has changed nothing.
    qmxtest::tap(question->buttonAtIndex(1));
    ASSERT_TRUE(qmxtest::waitFor([&] { return step->bReqFinished() && step->stockList().size() == 1; }, 5000));
    EXPECT_EQ(step->stockList().first().fullcode, QStringLiteral("sz000001"));
    EXPECT_EQ(m_accounts->account(user->userId)->watchList, QStringList{QStringLiteral("sz000001")});

    qmxtest::tap(step->nextBtn());
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("HomeViewController"); }, 5000));
    EXPECT_EQ(events(QStringLiteral("MTAPhoneRegOnClickHome")), QStringList{QStringLiteral("(4-4-4)点击进入首页按钮")});
    EXPECT_EQ(m_accounts->account(user->userId)->isFirstLogin, 1);
    const LoginSQLModel::StoredLogin done = LoginSQLModel::selectStoredLogin();
    EXPECT_EQ(done.storedFirstLogin, 0) << "the stored row says done";
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(HomeContactDict, QStringLiteral("HomeContactValue")),
              QVariant(QStringLiteral("yes")));

    // The next start: the background login and the home road, not the watch-list step again.
    welcome::RouteInput input{true, done.storedFirstLogin, done.user.userAccount, !done.user.password.isEmpty()};
    // The decision is tested alone, without a second launch. Its input comes from the stored row,
    // as a real start has nothing else: flag 0, the phone number, and true because a password
    // digest is stored.
    const welcome::Route next = welcome::startRoute(input, QStringLiteral("done"));
    EXPECT_EQ(next.screen, welcome::HomeScreen);
    EXPECT_TRUE(next.login);
}

// Three ways for the verification to fail on one open screen: a refusal with a text, a refusal
// without one, and no connection. After each the user must be able to try again at once.
TEST_F(RegistrationRoadTest, AWrongCodeShowsTheServersTextAndKeepsEverythingTyped)
{
    launch();
    auto *reg = open<RAPhoneRegister>(QStringLiteral("RAPhoneRegister"));
    ASSERT_NE(reg, nullptr);
    m_desk->codes.insert(kNewPhone, {QStringLiteral("1357"), m_desk->now()});
    reg->textFieldRegisterAccount()->setText(kNewPhone);
    reg->textFieldSecurityCode()->setText(QStringLiteral("9999"));
    reg->textFieldPassword()->setText(QStringLiteral("abc123"));
    reg->textFieldPassword2()->setText(QStringLiteral("abc123"));
    // Two quick taps: one verification, two events.
    reg->confirmRegister();
    // The second call comes before the first answer can be handled. It still records its event,
    // but the running request keeps it from sending another, hence two events and one codeVerify.
    reg->confirmRegister();
    ASSERT_TRUE(waitForToast(QStringLiteral("验证码错误，请重新输入")));
    EXPECT_EQ(standin().requestCount(QStringLiteral("codeVerify")), 1);
    EXPECT_EQ(events(QStringLiteral("MTAPhoneRegOnClickPhoneReg")).size(), 2);
    EXPECT_EQ(topName(), QStringLiteral("RAPhoneRegister"));
    EXPECT_TRUE(reg->bReqFinished());
    EXPECT_EQ(reg->textFieldSecurityCode()->text(), QStringLiteral("9999"));
    EXPECT_EQ(reg->textFieldPassword()->text(), QStringLiteral("abc123"));

    // A refusal without a text, and a failed transport: "注册验证失败".
    standin().setReply(QStringLiteral("codeVerify"), QByteArray(R"({"success":false})"));
    reg->confirmRegister();
    ASSERT_TRUE(waitForToast(RAPhoneRegister::VerifyFailedText));
    standin().clearReplies();
    // Port 1 stands for an address where no server answers, so the request fails in transport and
    // no reply text exists at all.
    pointBaseUrlsAt(1);
    // Both failures show the same text. Without this pause the wait below would be satisfied by
    // the old toast and would prove nothing about the second failure.
    qmxtest::wait(1600); // the previous toast goes
    reg->confirmRegister();
    ASSERT_TRUE(waitForToast(RAPhoneRegister::VerifyFailedText));
    EXPECT_TRUE(reg->bReqFinished());
    EXPECT_EQ(topName(), QStringLiteral("RAPhoneRegister"));
}

TEST_F(RegistrationRoadTest, ChecksRunInOrderAndStopTheRegistration)
{
    launch();
    auto *reg = open<RAPhoneRegister>(QStringLiteral("RAPhoneRegister"));
    struct Case {
        QString phone, code, p1, p2, toast;
    };
    // Each row passes the checks before the one it names. Row one has a wrong code as well, yet
    // the phone is reported, so the phone comes first. "abc" and "abd" fail as unequal; "abc_123"
    // is equal in both fields and fails only for its form, because of the underscore.
    const QList<Case> cases = {
        {QString(), QStringLiteral("12"), QString(), QString(), QStringLiteral("请输入手机号码!")},
        {QStringLiteral("1371234567"), QString(), QString(), QString(), RAJudgement::PhoneWrongText},
        {kNewPhone, QStringLiteral("12"), QString(), QString(), RAJudgement::CodeWrongText},
        {kNewPhone, QStringLiteral("1234"), QStringLiteral("abc"), QStringLiteral("abd"), RAJudgement::PasswordMismatchText},
        {kNewPhone, QStringLiteral("1234"), QStringLiteral("abc_123"), QStringLiteral("abc_123"), RAJudgement::PasswordWrongText},
    };
    for (const Case &c : cases) {
        reg->textFieldRegisterAccount()->setText(c.phone);
        reg->textFieldSecurityCode()->setText(c.code);
        reg->textFieldPassword()->setText(c.p1);
        reg->textFieldPassword2()->setText(c.p2);
        reg->confirmRegister();
        EXPECT_EQ(toastText(), c.toast) << c.toast.toStdString();
    }
    EXPECT_EQ(standin().requestCount(QStringLiteral("codeVerify")), 0);
    // The registration event is recorded after the checks, so refused input leaves no trace in the
    // analytics.
    EXPECT_TRUE(events(QStringLiteral("MTAPhoneRegOnClickPhoneReg")).isEmpty());

    // The code button checks the number first.
    reg->textFieldRegisterAccount()->setText(QStringLiteral("2371234567"));
    reg->getSecurityCode();
    // A refused number must not start the countdown; the button stays usable so that the number
    // can be corrected and sent without waiting.
    EXPECT_TRUE(reg->btnSecurityCode()->isEnabled());
    EXPECT_EQ(standin().requestCount(QStringLiteral("getCode")), 0);
}

// Covers the panel's position as a rule and on the screen, both ways of closing the keyboard, and
// the fixed parts of the screen.
TEST_F(RegistrationRoadTest, ThePanelFollowsTheFieldBeingEdited)
{
    // Fields 1 and 2 leave the panel at its resting place, 64. Field 3 raises it by 96 (64 - 96 =
    // -32) and field 4 by 160 (64 - 160 = -96). For a tag that belongs to no field the answer is
    // -1, which means no move and is not a position.
    const QList<std::pair<int, int>> tops = {{1, 64}, {2, 64}, {3, -32}, {4, -96}, {0, -1}, {5, -1}};
    for (const auto &[tag, top] : tops)
        EXPECT_EQ(RAPhoneRegister::panelTopForTag(tag), top) << tag;

    launch();
    auto *reg = open<RAPhoneRegister>(QStringLiteral("RAPhoneRegister"));
    // A field focused without the keyboard shows no bar: the bar belongs on top of the keyboard.
    reg->textFieldRegisterAccount()->setFocus();
    qmxtest::wait(20);
    EXPECT_FALSE(reg->toolBar()->isVisible());
    // A tap, unlike setFocus() above, brings up the keyboard and makes the field its first
    // responder; only then do the bar and the raised panel belong on the screen.
    qmxtest::tap(reg->textFieldPassword2());
    ASSERT_TRUE(qmxtest::waitFor([reg] { return ui::SoftKeyboard::shared().isFirstResponder(reg->textFieldPassword2()); }));
    // The frames are read after the movement has ended, since a position taken on the way would
    // match neither end.
    qmxtest::waitForAnimations(reg->window(), 3000);
    EXPECT_EQ(ui::frame(reg->viewBackground()).y(), 64 - 160);
    EXPECT_TRUE(reg->toolBar()->isVisible());
    QWidget *keyboard = ui::SoftKeyboard::shared().currentPanel();
    ASSERT_NE(keyboard, nullptr);
    // The bar and the keyboard have different parents, so both edges are converted to window
    // coordinates first. The bar's lower edge must meet the keyboard's upper edge with no gap and
    // no overlap.
    EXPECT_EQ(reg->toolBar()->mapTo(reg->window(), QPoint(0, reg->toolBar()->height())).y(),
              keyboard->mapTo(reg->window(), QPoint(0, 0)).y());
    reg->TFAnimateView(7); // not a field: the panel stays
    EXPECT_EQ(ui::frame(reg->viewBackground()).y(), 64 - 160);
    reg->TFAnimateView(3);
    EXPECT_EQ(ui::frame(reg->viewBackground()).y(), 64 - 96);
    // The bar's own Done button: the panel returns to 64 and the field gives up the focus.
    reg->TFDonePressed();
    EXPECT_EQ(ui::frame(reg->viewBackground()).y(), 64);
    EXPECT_FALSE(reg->textFieldPassword2()->hasFocus());

    // The keyboard's own Done key on the last password: the keyboard goes, the bar with it, and
    // the panel comes back down.
    qmxtest::tap(reg->textFieldPassword2());
    ASSERT_TRUE(qmxtest::waitFor([reg] { return ui::SoftKeyboard::shared().isFirstResponder(reg->textFieldPassword2()); }));
    qmxtest::typeText(reg->textFieldPassword2(), QStringLiteral("abc123"));
    qmxtest::waitForAnimations(reg->window(), 3000);
    ASSERT_EQ(ui::frame(reg->viewBackground()).y(), 64 - 160);
    // Asked for again, because the keyboard was closed in between and the earlier pointer need not
    // name the present panel.
    keyboard = ui::SoftKeyboard::shared().currentPanel();
    ASSERT_NE(keyboard, nullptr);
    // The key's rectangle comes from SoftKeyboard for the panel's present size and pad, so the tap
    // finds it without fixed coordinates.
    qmxtest::tap(keyboard, ui::SoftKeyboard::plainDoneKey(keyboard->size(), ui::SoftKeyboard::shared().plainPad()).center().toPoint());
    ASSERT_TRUE(qmxtest::waitFor([] { return !ui::SoftKeyboard::shared().firstResponder(); }));
    qmxtest::waitForAnimations(reg->window(), 3000);
    EXPECT_EQ(ui::frame(reg->viewBackground()).y(), 64);
    EXPECT_FALSE(reg->toolBar()->isVisible());
    EXPECT_EQ(reg->textFieldPassword2()->text(), QStringLiteral("abc123"));

    // The four field backgrounds carry the stretched picture.
    for (int tag = 901; tag <= 904; ++tag) {
        // The cast gives null both when the tag is not found and when it belongs to another kind
        // of view, and the assertion below catches either.
        auto *background = dynamic_cast<registerviews::StretchImageView *>(ui::viewWithTag(reg, tag));
        ASSERT_NE(background, nullptr) << tag;
        EXPECT_EQ(background->imageName(), QStringLiteral("login_model_btn_background3"));
        EXPECT_EQ(background->leftCap(), 50);
        EXPECT_EQ(background->topCap(), 15);
    }
    // The feedback button opens the feedback list by name.
    reg->feedbackButtonClicked();
    // The push is brought to its end before the name of the top screen is read.
    settle();
    EXPECT_EQ(topName(), QStringLiteral("FeedbackListController"));
}

TEST_F(RegistrationRoadTest, ANumberThatSkippedVerificationIsRefusedAndNothingIsLost)
{
    launch();
    // The root user is set before the profile screen is created, as the phone step would have left
    // it.
    preparePhoneUser(kNewPhone, CommonUtil::getMD5(QStringLiteral("abc123")));
    auto *info = open<RAMyInformation>(QStringLiteral("RAMyInformation"));
    ASSERT_NE(info, nullptr);
    info->nameTextField()->setText(QStringLiteral("溪石港"));
    info->complete();
    // Checked before the event loop can bring the answer: the way back is closed by the tap itself
    // and opened again by the answer.
    EXPECT_FALSE(info->leftBtn()->isEnabled()) << "no way back while registering";
    ASSERT_TRUE(waitForToast(QStringLiteral("请先验证手机号码")));
    EXPECT_TRUE(info->leftBtn()->isEnabled());
    EXPECT_TRUE(info->bReqFinished());
    EXPECT_EQ(topName(), QStringLiteral("RAMyInformation"));
    EXPECT_EQ(info->nameTextField()->text(), QStringLiteral("溪石港"));
    EXPECT_FALSE(m_accounts->accountByLogin(QStringLiteral("mb"), kNewPhone).has_value());
    // Without any picture the request goes without a file.
    const StandinRequest sent = standin().lastRequest(QStringLiteral("registerUser"));
    // The field hasFile and the parts of the request must agree: "0" goes with no part, "1" with
    // exactly one, as in the test of the whole road.
    EXPECT_EQ(sent.field(QStringLiteral("hasFile")), QStringLiteral("0"));
    EXPECT_TRUE(sent.parts.isEmpty());

    // After verification the same tap creates the account.
    verifyAtStandin(kNewPhone);
    // Gives the toast of the refusal time to go before the second attempt.
    qmxtest::wait(1600);
    info->complete();
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("RAAddMyStock"); }, 5000));
    EXPECT_TRUE(m_accounts->accountByLogin(QStringLiteral("mb"), kNewPhone).has_value());
}

// Four kinds of failure that must look the same to the user: the same display, the name still in
// its field, the way back open and no stored login.
TEST_F(RegistrationRoadTest, ARegistrationThatFailsOnTheWayShowsTheFailureDisplayAndKeepsTheInput)
{
    launch();
    preparePhoneUser(kNewPhone, CommonUtil::getMD5(QStringLiteral("abc123")));
    auto *info = open<RAMyInformation>(QStringLiteral("RAMyInformation"));
    info->nameTextField()->setText(QStringLiteral("溪石港"));
    info->femalePressed();
    struct Case {
        const char *what;
        std::function<void()> arrange;
    };
    // The queue is shared by the whole process, so a changed time-out would reach later tests; the
    // old value is kept and put back at the end.
    const int previousTimeout = HttpQueue::shared().timeout();
    const QList<Case> cases = {
        {"refused connection", [&] { pointBaseUrlsAt(1); }},
        {"time-out", [&] {
             pointBaseUrlsAt(standin().httpPort());
             HttpQueue::shared().setTimeout(300);
             standin().setReply(QStringLiteral("registerUser"), QVariantMap{{QStringLiteral("success"), true}}, 200, 3000);
         }},
        {"user id that names a path", [&] {
             // With the normal time-out restored, the answer arrives in time and the case can fail
             // only for its content: success is true, but the user id is not one the application
             // accepts.
             HttpQueue::shared().setTimeout(previousTimeout);
             standin().setReply(QStringLiteral("registerUser"),
                                QByteArray(R"({"success":true,"user":{"userId":"../../etc","name":"x"}})"));
         }},
        {"user missing", [&] { standin().setReply(QStringLiteral("registerUser"), QByteArray(R"({"success":true})")); }},
    };
    for (const Case &c : cases) {
        c.arrange();
        info->complete();
        // complete() marks the request as running before it returns, so this wait cannot end on
        // the state from before the tap.
        ASSERT_TRUE(qmxtest::waitFor([&] { return info->bReqFinished(); }, 5000)) << c.what;
        const auto huds = info->findChildren<ui::ProgressHud *>(QStringLiteral("completionHUD"));
        ASSERT_FALSE(huds.isEmpty()) << c.what;
        // Displays of earlier cases may still be children of the screen; the last one found is the
        // newest.
        ui::ProgressHud *hud = huds.last();
        EXPECT_EQ(hud->labelText(), RAMyInformation::SubmitFailedText) << c.what;
        EXPECT_EQ(hud->detailsLabelText(), RAMyInformation::RetryLaterText) << c.what;
        EXPECT_TRUE(info->leftBtn()->isEnabled()) << c.what;
        EXPECT_EQ(info->nameTextField()->text(), QStringLiteral("溪石港")) << c.what;
        EXPECT_EQ(topName(), QStringLiteral("RAMyInformation")) << c.what;
        // A login stored after a failed registration would let the next start treat an account
        // that does not exist as signed in.
        EXPECT_FALSE(LoginSQLModel::selectStoredLogin().hasRow) << c.what;
    }
    HttpQueue::shared().setTimeout(previousTimeout);
}

// An account from another service brings its own name, sex and picture. The screen starts with
// them, but what the user chooses there has to win.
TEST_F(RegistrationRoadTest, AWeiboAccountIsPrefilledAndTheChosenSexIsTheOneSent)
{
    launch();
    m_desk->m_avatars.insert(QStringLiteral("777"), [] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        photo(180, 180, QColor(230, 22, 45)).save(&buffer, "PNG");
        return png;
    }());
    auto user = std::make_shared<QMXUser>();
    user->userAccount = QStringLiteral("wb5012345678");
    user->password = QStringLiteral("weibo-token-1");
    user->type = QStringLiteral("sinawb");
    user->name = QStringLiteral("溪石老王");
    user->sex = QStringLiteral("1");
    user->headurl = QStringLiteral("http://127.0.0.1:%1/qmx/user/regavatar.do?id=777").arg(standin().httpPort());
    LoginBase::setRootLoginUser(user);

    auto *info = open<RAMyInformation>(QStringLiteral("RAMyInformation"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->maleBtn()->isChecked());
    EXPECT_EQ(info->nameTextField()->text(), QStringLiteral("溪石老王"));
    // Waits for the picture before going on; tapped earlier, the registration could leave without
    // a file and hasFile would not be "1".
    ASSERT_TRUE(qmxtest::waitFor([&] { return !info->uploadImage().isNull(); }, 5000)) << "the service's picture loads";
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("register_profile_from_weibo")).isEmpty());

    // The account came with "1", so the "0" found in the request can only come from this choice.
    info->femalePressed();
    info->complete();
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("RAAddMyStock"); }, 8000));
    const StandinRequest sent = standin().lastRequest(QStringLiteral("registerUser"));
    EXPECT_EQ(sent.field(QStringLiteral("sex")), QStringLiteral("0")) << "the screen's choice";
    EXPECT_EQ(sent.field(QStringLiteral("accountName")), QStringLiteral("溪石老王"));
    EXPECT_EQ(sent.field(QStringLiteral("password")), QStringLiteral("weibo-token-1")) << "a token goes unchanged";
    EXPECT_EQ(sent.field(QStringLiteral("type")), QStringLiteral("sinawb"));
    EXPECT_EQ(sent.field(QStringLiteral("hasFile")), QStringLiteral("1"));
    // The new user's id is looked up by service and account name, which works only if the
    // registration has bound the two together.
    const QString userId = m_accounts->identityUser(QStringLiteral("sinawb"), QStringLiteral("wb5012345678"));
    ASSERT_FALSE(userId.isEmpty()) << "the identity is bound to the new user";
    EXPECT_EQ(m_accounts->account(userId)->sex, QStringLiteral("0"));
    EXPECT_EQ(events(QStringLiteral("MTAWeiboRegOnClickNext")), QStringList{QStringLiteral("(3-3-2)点击下一步按钮")});
    // Half a second later the record holds the screen's name and sex.
    ASSERT_TRUE(qmxtest::waitFor([&] { return LoginBase::getRootLoginUser()->sex == QStringLiteral("0"); }, 3000));
    EXPECT_EQ(LoginBase::getRootLoginUser()->name, QStringLiteral("溪石老王"));
}

TEST_F(RegistrationRoadTest, NamesThatStandForNothingAreBlankedOthersKept)
{
    launch();
    auto *info = open<RAMyInformation>(QStringLiteral("RAMyInformation"));
    // The whole name is compared, regardless of case: "NULL" is blanked, but "nullnull" stays.
    // Tags, quotes and emoji are shown as typed and are not taken as markup.
    const QList<std::pair<QString, QString>> names = {
        {QStringLiteral("null"), QString()},
        {QStringLiteral("(null)"), QString()},
        {QStringLiteral("NULL"), QString()},
        {QStringLiteral("nullnull"), QStringLiteral("nullnull")},
        {QStringLiteral("<b>\"王\"</b>😀"), QStringLiteral("<b>\"王\"</b>😀")},
    };
    for (const auto &[name, shown] : names) {
        // Only the name is set, so the "0" expected below is what the screen makes of a user who
        // brings no sex.
        QMXUser user;
        user.name = name;
        info->setUserInfo(user);
        EXPECT_EQ(info->nameTextField()->text(), shown) << name.toStdString();
        EXPECT_EQ(info->sex(), QStringLiteral("0"));
    }
    // A blanked name must be replaced before next is accepted.
    info->complete();
    // The field now holds the last row's name, the one with tags and an emoji. It breaks the rule
    // of two to five Chinese characters, and the refusal comes before a request is made.
    EXPECT_EQ(toastText(), QStringLiteral("请使用2-5个中文字符且不能带空格作为姓名"));
    EXPECT_EQ(standin().requestCount(QStringLiteral("registerUser")), 0);
}

// Buttons 1 and 2 of the sheet are called directly by index. The failed camera and the cancel must
// both leave the placeholder on show and nothing to upload.
TEST_F(RegistrationRoadTest, AMissingCameraOrACancelledPickLeavesThePicture)
{
    launch();
    auto *info = open<RAMyInformation>(QStringLiteral("RAMyInformation"));
    m_picker->setCameraAvailable(false);
    m_picker->queueResult({platform::PickResult::Status::Failed, {}, {}, QStringLiteral("no camera")});
    info->actionSheetClicked(1);
    // A fixed pause and not a waitFor, because the expected result is that nothing changes and
    // there is no event to wait for.
    qmxtest::wait(100);
    EXPECT_TRUE(info->pickedImage().isNull());
    EXPECT_EQ(info->headImageView()->imageName(), QMXImageAndDownFile::HeadPlaceholderImage);
    info->actionSheetClicked(2); // cancel: nothing at all
    qmxtest::wait(50);
    // A single camera request after both calls shows that cancel did not ask the picker for
    // anything.
    EXPECT_EQ(m_picker->requests(), QList<platform::ImageSource>{platform::ImageSource::Camera});
    EXPECT_TRUE(info->uploadImage().isNull()) << "the placeholder is never uploaded";
}

// Twelve million pixels take long enough to scale and encode that the work would be felt if it
// were done in the tap.
TEST_F(RegistrationRoadTest, TheUploadFileOfABigPhotoIsMadeOffTheMainThreadWhileTheProgressShows)
{
    launch();
    preparePhoneUser(kNewPhone, CommonUtil::getMD5(QStringLiteral("abc123")));
    verifyAtStandin(kNewPhone);
    auto *info = open<RAMyInformation>(QStringLiteral("RAMyInformation"));
    info->nameTextField()->setText(QStringLiteral("溪石港"));
    // Hands the photo over as if it had been picked, without the sheet and the picker. The clock
    // starts only afterwards, so drawing the photo is not counted.
    info->imagePicked(photo(4000, 3000, QColor(40, 90, 160)));
    QElapsedTimer clock;
    clock.start();
    info->complete();
    const qint64 blocked = clock.elapsed();
    EXPECT_LT(blocked, 250) << "the tap returns before the file is made";
    EXPECT_TRUE(info->isProgressLoging());
    // The request counts as running already while the file is still being made, so a second tap in
    // that time cannot start another registration.
    EXPECT_FALSE(info->bReqFinished());
    // The limit is wide because making the file depends on the machine; only the time the main
    // thread was blocked is held to a strict bound.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("registerUser")) == 1; }, 15000));
    std::printf("upload file of a 4000x3000 photo: main thread blocked %lld ms, sent after %lld ms\n",
                static_cast<long long>(blocked), static_cast<long long>(clock.elapsed()));
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("RAAddMyStock"); }, 5000));
}

TEST_F(RegistrationRoadTest, ThePhoneRegistrationCountingOnScreen)
{
    launch();
    auto *reg = open<RAPhoneRegister>(QStringLiteral("RAPhoneRegister"));
    reg->textFieldRegisterAccount()->setText(kNewPhone);
    reg->getSecurityCode();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !demoCodeIn(toastText()).isEmpty(); }, 5000));
    // The real timer is stopped so that only the calls below count, whatever the speed of the
    // machine.
    reg->judgeMent()->myTimer()->stop();
    for (int i = 0; i < 8; ++i)
        reg->judgeMent()->countDownTheGetSecurityCodeBtn();
    // Each call takes off one second: the first shows 60, so the eighth shows 60 - 7 = 53.
    EXPECT_EQ(reg->btnSecurityCode()->text(), QStringLiteral("剩余53秒"));
    reg->textFieldSecurityCode()->setText(m_desk->currentCode(kNewPhone));
    reg->textFieldPassword()->setText(QStringLiteral("abc123"));
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("register_phone_counting")).isEmpty());
}

// The toast with the code goes by itself, so the screen keeps the code in a label of its own until
// the field holds all of it.
TEST_F(RegistrationRoadTest, TheSentCodeStaysReadableOnTheScreenUntilItIsTyped)
{
    launch();
    auto *reg = open<RAPhoneRegister>(QStringLiteral("RAPhoneRegister"));
    ASSERT_NE(reg, nullptr);
    qmxtest::typeText(reg->textFieldRegisterAccount(), kNewPhone);
    qmxtest::tap(reg->btnSecurityCode());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !demoCodeIn(toastText()).isEmpty(); }, 5000));
    const QString code = m_desk->currentCode(kNewPhone);
    // The steps below type the first three digits and then the last one, which makes up the whole
    // code only if it has four.
    ASSERT_EQ(code.size(), 4);
    // A label of the screen itself (the toast lies over the navigation) naming the code.
    const auto shownCode = [&] {
        for (QLabel *label : qmxtest::findAll<QLabel>(reg))
            if (label->isVisible() && demoCodeIn(label->text()) == code)
                return true;
        return false;
    };
    // The toast goes after its moment; the code button counts down meanwhile.
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText().isEmpty(); }, 5000));
    // The countdown outlasts the toast, so at this point the user cannot ask for the code again
    // and depends on the label.
    EXPECT_FALSE(reg->btnSecurityCode()->isEnabled());
    EXPECT_TRUE(shownCode());
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("register_phone_code_shown")).isEmpty());

    // Typed digit by digit: readable until the code is whole.
    qmxtest::tap(reg->textFieldSecurityCode());
    // With a code of 2468 this types 246. The code is not whole yet, so the label must stay; the 8
    // typed next makes it go.
    qmxtest::typeText(reg->textFieldSecurityCode(), code.left(3));
    EXPECT_TRUE(shownCode());
    qmxtest::typeText(reg->textFieldSecurityCode(), code.right(1));
    EXPECT_EQ(reg->textFieldSecurityCode()->text(), code);
    EXPECT_FALSE(shownCode());
    // With the code gone, the screen still has its ordinary line about registering by phone.
    EXPECT_NE(qmxtest::findByText(reg, QStringLiteral("用手机号码注册溪石港，验证码将以短信发送到你的手机")), nullptr);
}

} // namespace

namespace {

TEST(RAMyInformationKeyboard, ThePanelRisesOnlyWhenTheKeyboardComesWithinFiftyPointsOfTheName)
{
    // (name field bottom, keyboard top) in the panel's coordinates -> how far the panel rises.
    const QList<std::tuple<int, int, int>> cases = {
        {220, 288, 0},  // 568-point screen: 68 points apart
        {220, 271, 0},  // 51 apart
        {220, 270, 0},  // exactly 50: the rule's edge, no move needed
        {220, 269, 1},
        {220, 200, 70}, // 480-point screen
        {220, 100, 170},
    };
    // All rows follow one sum, bottom + 50 - top, never below zero: 220 + 50 - 269 = 1, 220 + 50 -
    // 200 = 70, and 220 + 50 - 288 is negative, so 0.
    for (const auto &[bottom, top, lift] : cases)
        EXPECT_EQ(RAMyInformation::liftFor(bottom, top), lift) << bottom << " " << top;
}

// Calls the sending step directly with an empty file name, because a failure while the file is
// being made is hard to bring about from the screen.
TEST_F(RegistrationRoadTest, AnUploadFileThatCouldNotBeMadeFailsLikeAMissingFile)
{
    launch();
    preparePhoneUser(kNewPhone, CommonUtil::getMD5(QStringLiteral("abc123")));
    // The number is verified so that a request, if one were sent by mistake, would not be refused
    // for that reason.
    verifyAtStandin(kNewPhone);
    auto *info = open<RAMyInformation>(QStringLiteral("RAMyInformation"));
    info->nameTextField()->setText(QStringLiteral("溪石港"));
    // Closes the way back by hand, as complete() does before the sending step. Otherwise the
    // button would be enabled all along and the check below would show nothing.
    info->leftBtn()->setEnabled(false);
    // The worker answers no file name when it cannot draw, encode or write the picture.
    info->sendRegistration(QString(), true);
    // The failure display is awaited by its presence, since no request goes out whose answer could
    // mark the end.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !info->findChildren<ui::ProgressHud *>(QStringLiteral("completionHUD")).isEmpty(); }, 5000));
    EXPECT_TRUE(info->leftBtn()->isEnabled());
    EXPECT_TRUE(info->bReqFinished());
    EXPECT_EQ(standin().requestCount(QStringLiteral("registerUser")), 0) << "nothing half-sent";
    EXPECT_EQ(topName(), QStringLiteral("RAMyInformation"));
}

} // namespace
