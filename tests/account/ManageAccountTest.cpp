// The bound accounts and the phone binding against the stand-in: the list as it is built from the
// server's records, releasing and binding each kind through the stand-in apps, the replies the
// model reads, and the phone binding end to end.
#include "account/BindingPhone.h"
#include "account/ManageAccount.h"
#include "account/ManageAccountModel.h"
#include "account/RAJudgement.h"
#include "platform/ActionSheet.h"
#include "platform/Bundle.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include "AccountSettingsFixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

using namespace signin_test;

namespace {

// What the model tells its delegate, in order.
class RecordingMADelegate : public ManageAccountModelDelegate {
public:
    // Each callback leaves a short tag, with its text or count behind it, so a test can compare a
    // whole exchange, order included, with one QStringList.
    void MAShowHud() override { calls << QStringLiteral("show"); }
    void MAHideHud() override { calls << QStringLiteral("hide"); }
    void MAShowToast(const QString &text) override { calls << QStringLiteral("toast:") + text; }
    void MABindSuccess() override { calls << QStringLiteral("bound"); }
    void MAResignSuccess() override { calls << QStringLiteral("released"); }
    void MAGetBindingAccountSuccess(const std::optional<QList<AccountItem>> &accounts) override
    {
        // An absent list is recorded as "list:nil" and an empty one as "list:0", so the two
        // outcomes stay distinct.
        calls << QStringLiteral("list:%1").arg(accounts ? QString::number(accounts->size()) : QStringLiteral("nil"));
    }
    void MAGetBindingAccountRefused(const QString &message) override { calls << QStringLiteral("refused:") + message; }
    // Grows until the test clears it, so a test that checks several replies has to clear it before
    // each one.
    QStringList calls;
};

// Opens the list of bound accounts and reads it back from the cells on show, not from the data
// behind them. Row numbers here are table rows: row 0 is the current account and the entries of
// accountArray() start at row 1. BindingPhoneTest builds on the same helpers.
class ManageAccountTest : public AccountSettingsFixture {
protected:
    // Returns only after the list request has ended or timed out, so callers can read the rows at
    // once.
    ManageAccount *openAccounts()
    {
        ManageAccount *screen = open<ManageAccount>(QStringLiteral("ManageAccount"));
        waitForList(screen);
        return screen;
    }
    // Polls the progress flag for at most 5000 ms, then settles so that the cells follow the data.
    // A timeout is recorded as a failure, but the test goes on.
    void waitForList(ManageAccount *screen)
    {
        EXPECT_TRUE(qmxtest::waitFor([&] { return !screen->isProgressLoging(); }, 5000));
        settle();
    }
    // The texts of the rows as the cells show them (the first row's first).
    static QStringList rowTexts(ManageAccount *screen)
    {
        QStringList texts;
        ui::TableView *table = screen->accountTableView();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
            // The label is found by its tag, and the first row's text sits under a tag of its own.
            // Using the platform tag for row 0 would miss the current account's text.
            const int tag = row == 0 ? ManageAccount::CurrentLabelTag : ManageAccount::PlatformLabelTag;
            auto *label = cell ? qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), tag)) : nullptr;
            // The placeholder keeps the list aligned with the table: a missing cell shows up as a
            // mismatch at its own index instead of a null access.
            texts << (label ? label->text() : QStringLiteral("<no cell>"));
            if (label) {
                // Names come from the server and may contain markup, such as the "<b>" name in the
                // list test. A QLabel left on its automatic format could render that as rich text,
                // while text() would still return the same string.
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
            }
        }
        return texts;
    }
    // The ASSERT leaves only this helper, not the calling test, so a test goes on after a missing
    // cell and has to check the effect of the tap itself.
    void tapRow(ManageAccount *screen, int row)
    {
        ui::TableViewCell *cell = screen->accountTableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ASSERT_NE(cell, nullptr) << row;
        qmxtest::tap(cell);
        settle();
    }
    // Gives the table row, not the array index: a type at index 2 of accountArray() is in row 3,
    // because row 0 holds the current account. The first match wins, and -1 means the type is not
    // listed, so check for that before indexing with the result.
    int rowOf(ManageAccount *screen, const QString &type)
    {
        const QList<AccountItem> rows = screen->accountArray();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).type == type)
                return i + 1;
        return -1;
    }
    // Looked up by object name at each call, because the sheet goes away once a button is clicked.
    // nullptr therefore means that no sheet is open.
    ui::ActionSheet *resignSheet() const { return m_delegate->window()->findChild<ui::ActionSheet *>(QStringLiteral("resignSheet")); }

    // The session user as a sign-in of that kind leaves it.
    void signInAs(const QString &type, const QString &name, const QString &account)
    {
        // The user id is the demo user's whatever the kind, so only the kind, the name and the
        // account differ between cases. The session is opened in the test server's accounts, which
        // gives the user a session id that the server issued.
        auto user = std::make_shared<QMXUser>();
        user->userId = demoUserId();
        user->type = type;
        user->name = name;
        user->userAccount = account;
        user->sessionId = m_accounts->openSession(user->userId);
        LoginBase::setRootLoginUser(user);
    }

    // Finds the position of the first identity whose title does, or does not, carry the mark for
    // "already bound". Callers add the result to the sheet's first choice button and also index
    // identities() with it, so both lists must keep the same order. -1 means there is no such
    // identity.
    int identityIndex(const QString &type, bool boundToDemo) const
    {
        const QList<OpenPlatformStandin::AppChoice> choices = m_platforms->appChoices(type);
        for (int i = 0; i < choices.size(); ++i)
            if (choices.at(i).title.contains(QStringLiteral("已绑定")) == boundToDemo)
                return i;
        return -1;
    }
};

// Row 0 is the current account, then come the server's other bindings in the order of the reply,
// then the kinds still unbound in the order mb, sinawb, qq, weixin. With mb signed in and weixin
// and sinawb in the reply, the rows are phone, weixin, sinawb and last the unbound qq.
TEST_F(ManageAccountTest, TheListIsBuiltFromTheServersRecords)
{
    // Edge cases in the table: entries that are not objects are skipped, an unknown type keeps a
    // row with empty text, and a bound record without a name shows the bare kind. A current
    // account without a name in its record falls back to the session user's name.
    const struct {
        QString userType;
        QString userName;
        // Sent as raw bytes so that malformed shapes can be tried too: null, a string in place of
        // the array, or an array at the top level.
        QByteArray reply;
        // Empty when the reply holds no usable records: then even the current account's row is
        // absent, although the session user is known.
        QStringList rows;
    } cases[] = {
        {QStringLiteral("sinawb"), QStringLiteral("老王"),
         R"({"success":true,"accounts":[{"type":"sinawb","accountName":"微博昵称","bindId":"7"},
            {"type":"mb","account":"13800138000","bindId":"8"}]})",
         {QStringLiteral("微博昵称(当前账号)"), QStringLiteral("手机(13800138000)"), QStringLiteral("腾讯QQ账号"),
          QStringLiteral("微信账号")}},
        {QStringLiteral("mb"), QStringLiteral("老王"), R"({"success":true,"accounts":[{"type":"mb","account":"13800138000","bindId":1}]})",
         {QStringLiteral("老王(13800138000)"), QStringLiteral("新浪微博账号"), QStringLiteral("腾讯QQ账号"),
          QStringLiteral("微信账号")}},
        {QStringLiteral("mb"), QStringLiteral("老王"),
         R"({"success":true,"accounts":[{"type":"weixin","accountName":"微信名","bindId":"3"},{"type":"sinawb","bindId":"4"},
            {"type":"mb","account":"13800138000","bindId":"1"}]})",
         {QStringLiteral("老王(13800138000)"), QStringLiteral("微信(微信名)"), QStringLiteral("新浪微博"),
          QStringLiteral("腾讯QQ账号")}},
        {QStringLiteral("qq"), QStringLiteral("老王"), R"({"success":true,"accounts":[{"type":"qq","bindId":"5"}]})",
         {QStringLiteral("老王(当前账号)"), QStringLiteral("手机号码"), QStringLiteral("新浪微博账号"), QStringLiteral("微信账号")}},
        {QStringLiteral("mb"), QStringLiteral("老王"),
         R"({"success":true,"accounts":["text",5,null,[1],{"type":"qq","bindId":3,"accountName":"<b>Q&amp;\"名\"😀</b>"},
            {"type":"mb","account":"13800138000","bindId":"1"}]})",
         {QStringLiteral("老王(13800138000)"), QStringLiteral("腾讯QQ(<b>Q&amp;\"名\"😀</b>)"), QStringLiteral("新浪微博账号"),
          QStringLiteral("微信账号")}},
        {QStringLiteral("mb"), QStringLiteral("老王"),
         R"({"success":true,"accounts":[{"type":"fb","bindId":"2","accountName":"x"},{"type":"mb","bindId":"1","account":"1"}]})",
         {QStringLiteral("老王(13800138000)"), QString(), QStringLiteral("新浪微博账号"), QStringLiteral("腾讯QQ账号"),
          QStringLiteral("微信账号")}},
        {QStringLiteral("mb"), QStringLiteral("老王"), R"({"success":true,"accounts":[]})", {}},
        {QStringLiteral("mb"), QStringLiteral("老王"), R"({"success":true,"accounts":null})", {}},
        {QStringLiteral("mb"), QStringLiteral("老王"), R"({"success":true})", {}},
        {QStringLiteral("mb"), QStringLiteral("老王"), R"({"success":true,"accounts":"abc"})", {}},
        {QStringLiteral("mb"), QStringLiteral("老王"), R"([{"type":"mb"}])", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        // Has to come before the screen opens, since the expected first row depends on the session
        // user. For mb the number is taken from there: the record with account "1" still shows
        // 13800138000.
        signInAs(c.userType, c.userName, QStringLiteral("13800138000"));
        standin().setReply(QStringLiteral("getAllaccounts"), c.reply);
        ManageAccount *screen = openAccounts();
        EXPECT_EQ(rowTexts(screen), c.rows);
        // Each case gets a new screen, so no rows of the previous reply can be mistaken for the
        // result of this one.
        nav()->popViewController(false);
        settle();
    }
}

// Checks picture and text without a screen: both are worked out from the AccountItem alone.
TEST_F(ManageAccountTest, EachKindHasItsPicturesAndTexts)
{
    const struct {
        QString type;
        bool bound;
        QString icon, text;
    } cases[] = {
        {QStringLiteral("mb"), true, QStringLiteral("manageAccount_icon_phone"), QStringLiteral("手机(13900139000)")},
        {QStringLiteral("mb"), false, QStringLiteral("manageAccount_icon_unbind_phone"), QStringLiteral("手机号码")},
        {QStringLiteral("sinawb"), true, QStringLiteral("manageAccount_icon_weibo"), QStringLiteral("新浪微博(名)")},
        {QStringLiteral("sinawb"), false, QStringLiteral("managerAccount_icon_unbind_weibo"), QStringLiteral("新浪微博账号")},
        {QStringLiteral("qq"), true, QStringLiteral("manageAccount_icon_qq"), QStringLiteral("腾讯QQ(名)")},
        {QStringLiteral("qq"), false, QStringLiteral("manageAccount_icon_unbind_qq"), QStringLiteral("腾讯QQ账号")},
        {QStringLiteral("weixin"), true, QStringLiteral("manageAccount_icon_weixin"), QStringLiteral("微信(名)")},
        {QStringLiteral("weixin"), false, QStringLiteral("manageAccount_icon_unbind_weixin"), QStringLiteral("微信账号")},
        {QStringLiteral("fb"), true, QString(), QString()},
    };
    for (const auto &c : cases) {
        AccountItem item;
        item.type = c.type;
        // Account and name are filled in for every case, bound or not. So the unbound cases also
        // prove that leftover values stay out of the text, and the bound ones that mb shows the
        // account while the other kinds show the name.
        item.account = QStringLiteral("13900139000");
        item.accountName = QStringLiteral("名");
        // The binding id alone decides whether a row counts as bound; an empty one means unbound.
        item.bindId = c.bound ? QStringLiteral("9") : QString();
        EXPECT_EQ(ManageAccount::rowIcon(item), c.icon) << c.type.toStdString();
        // The unknown type has no picture name, so there is nothing to look up in the bundle.
        if (!c.icon.isEmpty()) {
            // A picture name can equal the expected string and still have no file behind it. The
            // names are not uniform, as the unbound sinawb one begins with "managerAccount", so
            // they have to be used exactly as spelled here.
            EXPECT_TRUE(platform::Bundle::hasImage(c.icon)) << c.icon.toStdString();
        }
        EXPECT_EQ(ManageAccount::rowText(item), c.text) << c.type.toStdString();
    }
    // Numbers 1 to 4 map to the four kinds; the values just outside that range and a negative one
    // must give an empty type.
    const struct {
        int number;
        QString type;
    } numbers[] = {{1, "mb"}, {2, "sinawb"}, {3, "qq"}, {4, "weixin"}, {0, ""}, {5, ""}, {-1, ""}};
    for (const auto &n : numbers)
        EXPECT_EQ(ManageAccountModel::getAccountTypeString(n.number), n.type) << n.number;
}

// The screen is opened once with good rows, then asks again and again for a list that fails. The
// rows on show must survive each failure, and the toast must give the reason.
TEST_F(ManageAccountTest, ARefusedListKeepsTheRowsAndSaysWhy)
{
    signInDemo();
    ManageAccount *screen = openAccounts();
    const QStringList shown = rowTexts(screen);
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(0), QStringLiteral("溪石老股民(13800138000)"));
    const struct {
        // A refusal's text is read from "message" or from "msg"; with neither, or with null, the
        // general data error is shown. A success value of the string "0" counts as a refusal as
        // well.
        QByteArray reply;
        QString toast;
    } cases[] = {
        {R"({"success":false,"message":"服务器维护中","accounts":[]})", QStringLiteral("服务器维护中")},
        {R"({"success":false,"msg":"请稍后再试"})", QStringLiteral("请稍后再试")},
        {R"({"success":false})", QStringLiteral("数据错误")},
        {R"({"success":"0","message":null})", QStringLiteral("数据错误")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        // Two cases in a row expect the same text, so without this the wait could be met by the
        // toast of the case before.
        clearToast();
        standin().setReply(QStringLiteral("getAllaccounts"), c.reply);
        screen->MABindSuccess(); // asks for the list again
        ASSERT_TRUE(waitForToast(c.toast));
        EXPECT_EQ(rowTexts(screen), shown);
    }
    // A transport failure keeps them too.
    pointBaseUrlsAt(1);
    // This comes last because the switched base URLs hold for the rest of the test, and prepared
    // replies no longer reach the screen.
    clearToast();
    screen->MABindSuccess();
    ASSERT_TRUE(waitForToast(ManageAccountModel::NetworkText));
    EXPECT_EQ(rowTexts(screen), shown);
}

TEST_F(ManageAccountTest, AConfirmedReleaseTurnsTheRowUnboundWithoutAnotherList)
{
    signInDemo();
    ManageAccount *screen = openAccounts();
    // The server's order: the bindings as they were made.
    EXPECT_EQ(rowTexts(screen), (QStringList{QStringLiteral("溪石老股民(13800138000)"), QStringLiteral("微信(溪石老股民)"),
                                             QStringLiteral("新浪微博(溪石微博君)"), QStringLiteral("腾讯QQ(溪石Q友)")}));
    // Taken before the release, so that the check at the end can show that no further list was
    // requested.
    const int lists = standin().requestCount(QStringLiteral("getAllaccounts"));
    // Can be reused through the whole test because neither a refusal nor a release moves the row.
    // Here it is 3, after the phone, weixin and sinawb rows.
    const int qqRow = rowOf(screen, QStringLiteral("qq"));

    // The first row offers nothing.
    tapRow(screen, 0);
    EXPECT_EQ(resignSheet(), nullptr);
    EXPECT_EQ(stackTop(), QStringLiteral("ManageAccount"));

    // Cancelled, refused, then confirmed.
    tapRow(screen, qqRow);
    ASSERT_NE(resignSheet(), nullptr);
    EXPECT_EQ(resignSheet()->title(), QStringLiteral("解除腾讯QQ账号绑定?"));
    EXPECT_EQ(resignSheet()->buttonTitleAtIndex(resignSheet()->destructiveButtonIndex()), QStringLiteral("确认解除"));
    EXPECT_EQ(resignSheet()->buttonTitleAtIndex(resignSheet()->cancelButtonIndex()), QStringLiteral("取消"));
    // The screen remembers the tapped kind while the sheet is open, as the release needs it later.
    // It is empty again once a release has succeeded.
    EXPECT_EQ(screen->currentSelectTye(), QStringLiteral("qq"));
    resignSheet()->buttonAtIndex(resignSheet()->cancelButtonIndex())->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return resignSheet() == nullptr; }));
    // Nothing signals a request that is not sent, so a wrongly sent one gets a moment to arrive
    // before the count is compared with 0.
    qmxtest::wait(50);
    EXPECT_EQ(standin().requestCount(QStringLiteral("relAccount")), 0);

    // A refusal without any message leads to the general failure text. The prepared reply stays in
    // force until clearReply, after which the test server handles the release itself.
    standin().setReply(QStringLiteral("relAccount"), QByteArray(R"({"success":false})"));
    tapRow(screen, qqRow);
    resignSheet()->buttonAtIndex(resignSheet()->destructiveButtonIndex())->click();
    ASSERT_TRUE(waitForToast(ManageAccountModel::ResignFailedText));
    EXPECT_EQ(rowTexts(screen).at(qqRow), QStringLiteral("腾讯QQ(溪石Q友)"));
    standin().clearReply(QStringLiteral("relAccount"));

    clearToast();
    tapRow(screen, qqRow);
    resignSheet()->buttonAtIndex(resignSheet()->destructiveButtonIndex())->click();
    ASSERT_TRUE(waitForToast(ManageAccountModel::ResignSucceededText));
    EXPECT_EQ(rowTexts(screen).at(qqRow), QStringLiteral("腾讯QQ账号"));
    // The array has no entry for the current account, hence the minus one: table row 3 is index 2.
    // The name may stay because the row's text goes by the binding id.
    EXPECT_EQ(screen->accountArray().at(qqRow - 1).accountName, QStringLiteral("溪石Q友")) << "the name stays";
    EXPECT_TRUE(screen->currentSelectTye().isEmpty());
    // The screen changes its own row after the confirmed release, so the number of list requests
    // stays as it was.
    EXPECT_EQ(standin().requestCount(QStringLiteral("getAllaccounts")), lists);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("relAccount")).field(QStringLiteral("type")), QStringLiteral("qq"));
    // Looks into the test server's own records: the binding is really gone, not just shown as
    // gone.
    EXPECT_FALSE(m_accounts->identityOf(demoUserId(), QStringLiteral("qq")).has_value());

    // Two kinds bound below the current one.
    clearToast();
    // The toast is cleared first so that it does not cover the rows in the picture.
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_manage_account")).isEmpty());
}

TEST_F(ManageAccountTest, AReleaseTheServerRefusesShowsTheServersReason)
{
    // Signed in through WeChat, the phone number the account was registered with is listed as a
    // bound row: the server will not let it go, and says why.
    signInAs(QStringLiteral("weixin"), QStringLiteral("溪石老股民"), QStringLiteral("13800138000"));
    ManageAccount *screen = openAccounts();
    const int phoneRow = rowOf(screen, QStringLiteral("mb"));
    // A missing phone row would be -1, which must not reach the tap or the lookup in the row texts
    // below.
    ASSERT_GT(phoneRow, 0) << rowTexts(screen).join(QLatin1Char('|')).toStdString();
    clearToast();
    tapRow(screen, phoneRow);
    ASSERT_NE(resignSheet(), nullptr);
    resignSheet()->buttonAtIndex(resignSheet()->destructiveButtonIndex())->click();
    // No reply is prepared here, so the reason comes from the test server's own rule and must
    // replace the general failure text.
    EXPECT_TRUE(waitForToast(QStringLiteral("不能解除登录所用的账号"))) << toastText().toStdString();
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_release_refused_reason")).isEmpty());
    // One request shows that the refusal came from the server and not from a check on the device.
    EXPECT_EQ(standin().requestCount(QStringLiteral("relAccount")), 1);
    EXPECT_EQ(rowTexts(screen).at(phoneRow), QStringLiteral("手机(13800138000)"));
}

// Each kind goes through three rounds in its app: cancelled, with an identity that belongs to
// another account, and with a free one. The order matters, since the first two rounds must leave
// the kind unbound for the third.
TEST_F(ManageAccountTest, EachKindBindsThroughItsStandinAppAndSendsItsName)
{
    // The second demo account has only its phone.
    signInAccount(m_accounts->accountByLogin(QStringLiteral("mb"), NewDemoAccount)->userId,
                  CommonUtil::getMD5(DemoPassword));
    const struct {
        platform::SocialAppKind kind;
        QString type;
    } kinds[] = {
        {platform::SocialAppKind::Weibo, QStringLiteral("sinawb")},
        {platform::SocialAppKind::QQ, QStringLiteral("qq")},
        {platform::SocialAppKind::WeChat, QStringLiteral("weixin")},
    };
    // Keyed by type so that the loop can reach the app of its kind. The apps are installed before
    // the screen opens.
    QMap<QString, platform::StandinSocialApp *> apps;
    for (const auto &k : kinds)
        apps.insert(k.type, installStandinApp(k.kind, k.type));
    ManageAccount *screen = openAccounts();
    EXPECT_EQ(rowTexts(screen), (QStringList{QStringLiteral("新股民(13900139000)"), QStringLiteral("新浪微博账号"),
                                             QStringLiteral("腾讯QQ账号"), QStringLiteral("微信账号")}));
    const QString me = m_accounts->accountByLogin(QStringLiteral("mb"), NewDemoAccount)->userId;
    // A copy, not a pointer to the session's user, so later changes to that user cannot alter what
    // the end of the test compares with.
    const QMXUser before = *Session::current().user();

    for (const auto &k : kinds) {
        SCOPED_TRACE(k.type.toStdString());
        platform::StandinSocialApp *app = apps.value(k.type);
        // Looked up anew for each kind, because a successful bind in the round before fetched the
        // list again.
        const int row = rowOf(screen, k.type);
        // Cancelled in the app: nothing is bound.
        const int binds = standin().requestCount(QStringLiteral("bindAccount"));
        clearToast();
        tapRow(screen, row);
        // The tap only starts the flow and the app's sheet appears later, so its buttons cannot be
        // used before this wait.
        ASSERT_TRUE(qmxtest::waitFor([&] { return app->sheet() != nullptr; }, 5000));
        app->sheet()->buttonAtIndex(app->sheet()->cancelButtonIndex())->click();
        if (k.type != QLatin1String("weixin")) { // WeChat's own flow says "取消登录"
            ASSERT_TRUE(waitForToast(ManageAccount::CancelledText));
        }
        qmxtest::wait(50);
        // Compared with the count from before the tap and not with 0, because kinds handled
        // earlier have already sent binds.
        EXPECT_EQ(standin().requestCount(QStringLiteral("bindAccount")), binds);

        // The identity that belongs to the other demo account: refused with -3 (its name is still
        // asked for and sent, and the server refuses that too).
        const int namesBefore = standin().requestCount(QStringLiteral("updateAccount"));
        clearToast();
        tapRow(screen, row);
        ASSERT_TRUE(qmxtest::waitFor([&] { return app->sheet() != nullptr; }, 5000));
        // The identities follow one another from the first choice button on, so the position in
        // the app's list is added to that button's index.
        app->sheet()->buttonAtIndex(app->sheet()->firstOtherButtonIndex() + identityIndex(k.type, true))->click();
        ASSERT_TRUE(waitForToast(ManageAccountModel::TakenText, 8000));
        // The name request runs whatever the bind's outcome. Waiting for it here keeps a late one
        // from being counted in the next round, which expects exactly one more.
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("updateAccount")) > namesBefore; }, 8000));
        // The kind's full name is the text of an unbound row; a bound one shows the short name
        // with the nickname in brackets.
        EXPECT_EQ(rowTexts(screen).at(row), ManageAccountModel::kindForType(k.type)->name);
        EXPECT_FALSE(m_accounts->identityOf(me, k.type).has_value());

        // The free identity binds; the list comes again, and the name goes to the server once.
        const int lists = standin().requestCount(QStringLiteral("getAllaccounts"));
        const int updates = standin().requestCount(QStringLiteral("updateAccount"));
        const int free = identityIndex(k.type, false);
        const OpenPlatformIdentity identity = m_platforms->identities(k.type).at(free);
        clearToast();
        tapRow(screen, row);
        ASSERT_TRUE(qmxtest::waitFor([&] { return app->sheet() != nullptr; }, 5000));
        app->sheet()->buttonAtIndex(app->sheet()->firstOtherButtonIndex() + free)->click();
        ASSERT_TRUE(waitForToast(ManageAccountModel::BindSucceededText, 8000));
        // The bind sets off both a new list and the name update, so the wait covers both counts
        // and the end of the progress display, in whatever order they come.
        ASSERT_TRUE(qmxtest::waitFor([&] {
            return standin().requestCount(QStringLiteral("getAllaccounts")) > lists
                   && standin().requestCount(QStringLiteral("updateAccount")) > updates && !screen->isProgressLoging();
        }, 8000));
        // Leaves time for a second name update to show up before the count is expected to be
        // exactly one higher.
        qmxtest::wait(100);
        EXPECT_EQ(standin().requestCount(QStringLiteral("updateAccount")), updates + 1);
        const StandinRequest bind = standin().lastRequest(QStringLiteral("bindAccount"));
        const StandinRequest update = standin().lastRequest(QStringLiteral("updateAccount"));
        // For weixin the token sent is the refresh token, for the other kinds the identity's
        // access token. The bind and the name update must carry the same one.
        const QString token = k.type == QLatin1String("weixin") ? m_platforms->refreshToken(identity.id) : identity.accessToken;
        EXPECT_EQ(bind.field(QStringLiteral("type")), k.type);
        EXPECT_EQ(bind.field(QStringLiteral("accessId")), identity.id);
        EXPECT_EQ(bind.field(QStringLiteral("accessToken")), token);
        EXPECT_EQ(update.field(QStringLiteral("type")), k.type);
        EXPECT_EQ(update.field(QStringLiteral("accessId")), identity.id);
        EXPECT_EQ(update.field(QStringLiteral("accessToken")), token) << "the same token as the bind";
        EXPECT_EQ(update.field(QStringLiteral("accountName")), identity.nickname);
        EXPECT_EQ(update.field(QStringLiteral("userId")), me);
        // Checked in both directions: the identity leads to this user, and this user's binding
        // carries the nickname that was sent.
        EXPECT_EQ(m_accounts->identityUser(k.type, identity.id), me);
        EXPECT_EQ(m_accounts->identityOf(me, k.type)->accountName, identity.nickname);
        const QString expected =
            QStringLiteral("%1(%2)").arg(ManageAccountModel::kindForType(k.type)->shortName, identity.nickname);
        // Polled because the cells may follow the data a little later, and the row is looked up
        // again as the new list may order it differently.
        EXPECT_TRUE(qmxtest::waitFor([&] { return rowTexts(screen).at(rowOf(screen, k.type)) == expected; }, 3000))
            << rowTexts(screen).join(QLatin1Char('|')).toStdString();
    }
    // The signed-in user's record is the same as before.
    const QMXUser after = *Session::current().user();
    // Binding adds a way to sign in but must not rewrite how the current user signed in. The Weibo
    // fields therefore stay empty although a Weibo identity was bound above.
    EXPECT_EQ(after.userAccount, before.userAccount);
    EXPECT_EQ(after.password, before.password);
    EXPECT_EQ(after.type, QStringLiteral("mb"));
    EXPECT_TRUE(after.wbUid.isEmpty());
    EXPECT_TRUE(after.wbToken.isEmpty());
}

TEST_F(ManageAccountTest, TheModelReadsEachReplyAsItsOperationSays)
{
    // Declared before the model, so it is destroyed after it and the model's pointer stays valid
    // for the model's whole life.
    RecordingMADelegate delegate;
    ManageAccountModel model;
    model.setMaDelegate(&delegate);
    // The code in the reply may be a number or a string, but must be a whole number: "-3x" and
    // -3.5 are not cut down to -3 and give the general failure. So does a reply that is not an
    // object.
    const struct {
        QByteArray reply;
        QString toast;
        bool bound;
    } binds[] = {
        {R"({"success":true,"retCode":0})", ManageAccountModel::BindSucceededText, true},
        {R"({"success":false,"retCode":-3})", ManageAccountModel::TakenText, false},
        {R"({"success":false,"retCode":"-3"})", ManageAccountModel::TakenText, false},
        {R"({"success":false,"retCode":-2})", ManageAccountModel::WrongCodeText, false},
        {R"({"success":false,"retCode":"-2"})", ManageAccountModel::WrongCodeText, false},
        {R"({"success":false,"retCode":-1})", ManageAccountModel::BindFailedText, false},
        {R"({"success":false})", ManageAccountModel::BindFailedText, false},
        {R"({"success":false,"retCode":null})", ManageAccountModel::BindFailedText, false},
        {R"({"success":false,"retCode":"-3x"})", ManageAccountModel::BindFailedText, false},
        {R"({"success":false,"retCode":-3.5})", ManageAccountModel::BindFailedText, false},
        {R"([-3])", ManageAccountModel::BindFailedText, false},
    };
    for (const auto &b : binds) {
        SCOPED_TRACE(b.reply.toStdString());
        delegate.calls.clear();
        standin().setReply(QStringLiteral("bindAccount"), b.reply);
        // The second call comes while the first is still running and must be dropped. The access
        // id checked below stays "openid", and the total at the end is one request per case, 11
        // for these 11 replies.
        model.bindingAccountByType(3, QStringLiteral("openid"), QStringLiteral("token"), QString());
        model.bindingAccountByType(3, QStringLiteral("again"), QStringLiteral("token"), QString()); // one at a time
        ASSERT_TRUE(qmxtest::waitFor([&] { return delegate.calls.contains(QStringLiteral("hide")); }, 5000));
        // "hide" is recorded before the toast and the success call, so the calls that follow it
        // need a moment to arrive.
        qmxtest::wait(20);
        QStringList expected{QStringLiteral("show"), QStringLiteral("hide"), QStringLiteral("toast:") + b.toast};
        if (b.bound)
            expected << QStringLiteral("bound");
        EXPECT_EQ(delegate.calls, expected);
        EXPECT_EQ(standin().lastRequest(QStringLiteral("bindAccount")).field(QStringLiteral("accessId")), QStringLiteral("openid"));
    }
    EXPECT_EQ(standin().requestCount(QStringLiteral("bindAccount")), int(std::size(binds)));

    // Every operation's transport failure.
    pointBaseUrlsAt(1);
    // Covers the list, a bind, a release and the phone binding, each run through the same check.
    const std::function<void()> operations[] = {
        [&] { model.getBindingAccount(QStringLiteral("1")); },
        [&] { model.bindingAccountByType(2, QStringLiteral("u"), QStringLiteral("t"), QStringLiteral("1")); },
        [&] { model.resignAccountByType(QStringLiteral("qq"), QStringLiteral("1")); },
        [&] { model.bindingPhone(QStringLiteral("13700000000"), QStringLiteral("d"), QStringLiteral("1"), QStringLiteral("1234")); },
    };
    for (const auto &operation : operations) {
        delegate.calls.clear();
        operation();
        ASSERT_TRUE(qmxtest::waitFor([&] { return delegate.calls.size() >= 3; }, 5000));
        // The list request also reports a transport failure as a toast only: neither the refused
        // callback nor an empty list is sent.
        EXPECT_EQ(delegate.calls, (QStringList{QStringLiteral("show"), QStringLiteral("hide"),
                                               QStringLiteral("toast:") + ManageAccountModel::NetworkText}));
        // The busy state has to end on failure as well. The phone binding runs on the same model
        // after the failed calls before it and must still report.
        EXPECT_FALSE(model.isBinding());
    }
}

// ---- BindingPhone ----

class BindingPhoneTest : public ManageAccountTest {
protected:
    // Gives nullptr when another kind of screen is on top, so a test can assert on the result to
    // see whether the form opened.
    BindingPhone *phoneScreen() const { return dynamic_cast<BindingPhone *>(nav()->topViewController()); }
    // Requests a code for the phone and reads it out of the toast. The result is empty when the
    // request is refused or no toast comes in time, so callers check its length.
    QString askCode(BindingPhone *screen, const QString &phone)
    {
        fill(screen->accountTextField(), phone);
        clearToast();
        qmxtest::tap(screen->securityCodeBtn());
        qmxtest::waitFor([&] { return !toastText().isEmpty(); }, 5000);
        return demoCodeIn(toastText());
    }
    // Sets all four fields every time, so nothing from an earlier attempt is left in the form.
    void fillBinding(BindingPhone *screen, const QString &phone, const QString &password, const QString &again,
                     const QString &code)
    {
        fill(screen->accountTextField(), phone);
        fill(screen->passwordTextField(), password);
        fill(screen->passwordTextField2(), again);
        fill(screen->securityCodeTextField(), code);
    }
};

TEST_F(BindingPhoneTest, APhoneBindsToAWeiboAccountEndToEnd)
{
    const QString weiboUser = addWeiboAccount();
    signInAccount(weiboUser, QStringLiteral("weibo-token"));
    ManageAccount *accounts = openAccounts();
    EXPECT_EQ(rowTexts(accounts), (QStringList{QStringLiteral("微博昵称(当前账号)"), QStringLiteral("手机号码"),
                                               QStringLiteral("腾讯QQ账号"), QStringLiteral("微信账号")}));
    // An unbound phone has no app to go through; tapping its row opens the binding form instead.
    tapRow(accounts, rowOf(accounts, QStringLiteral("mb")));
    BindingPhone *screen = phoneScreen();
    ASSERT_NE(screen, nullptr);
    const QString phone = QStringLiteral("13712345678");
    const QString password = QStringLiteral("bindpass1");
    const QString code = askCode(screen, phone);
    ASSERT_EQ(code.size(), 4);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("getCode")).servlet, QStringLiteral("user/mbregist"));
    fillBinding(screen, phone, password, password, code);
    const int lists = standin().requestCount(QStringLiteral("getAllaccounts"));
    clearToast();
    // Started before the key press, so the measured time includes the request. That is harmless as
    // only a lower limit is checked.
    QElapsedTimer sinceBind;
    sinceBind.start();
    // The return key in the code field binds.
    QTest::keyClick(screen->securityCodeTextField(), Qt::Key_Return);
    ASSERT_TRUE(waitForToast(ManageAccountModel::BindSucceededText));
    // The form is already closing but still on the stack, so the success toast can be seen until
    // the delay has passed.
    EXPECT_TRUE(screen->isClosing());
    // The form leaves this mark in the shared cache on success; once the account list is back on
    // top, a further list request is expected.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(ManageAccountModelDict, ManageAccountModel::NeedRefreshKey),
              QVariant(QStringLiteral("1")));
    // The phone binding reuses the fields of the other kinds: the number goes as the access id,
    // the password's MD5 as the token and the code as "param". The typed password itself must not
    // appear anywhere in the body.
    const StandinRequest sent = standin().lastRequest(QStringLiteral("bindAccount"));
    EXPECT_EQ(sent.field(QStringLiteral("accessId")), phone);
    EXPECT_EQ(sent.field(QStringLiteral("accessToken")), CommonUtil::getMD5(password));
    EXPECT_EQ(sent.field(QStringLiteral("type")), QStringLiteral("mb"));
    EXPECT_EQ(sent.field(QStringLiteral("param")), code);
    EXPECT_EQ(sent.field(QStringLiteral("userId")), weiboUser);
    EXPECT_FALSE(sent.body.contains(password.toUtf8()));
    ASSERT_TRUE(qmxtest::waitFor([&] { return stackTop() == QStringLiteral("ManageAccount"); }, 3000));
    // Not before its delay (a coarse timer may fire up to 5 % early); a loaded machine may take longer.
    EXPECT_GE(sinceBind.elapsed(), BindingPhone::CloseDelayMs * 95 / 100);
    settle();
    waitForList(accounts);
    EXPECT_GT(standin().requestCount(QStringLiteral("getAllaccounts")), lists);
    EXPECT_EQ(rowTexts(accounts).at(rowOf(accounts, QStringLiteral("mb"))), QStringLiteral("手机(13712345678)"));
    // The number now signs that account in with its own password.
    EXPECT_TRUE(standinSignsIn(phone, password));
    // The number must lead to the existing Weibo user, not to a new account made for the phone.
    EXPECT_EQ(m_accounts->accountByLogin(QStringLiteral("mb"), phone)->userId, weiboUser);
}

TEST_F(BindingPhoneTest, RefusalsAndChecksKeepTheForm)
{
    signInAccount(addWeiboAccount(), QStringLiteral("weibo-token"));
    BindingPhone *screen = open<BindingPhone>(QStringLiteral("BindingPhone"));
    ASSERT_NE(screen, nullptr);

    // On the device: nothing is sent.
    const struct {
        // With every field empty the phone's text is shown, so the phone is checked first. Codes
        // of 3 and 5 digits are both refused, which pins the length to 4, and the last row has two
        // equal passwords so that only the password itself can be at fault.
        QString phone, password, again, code, toast;
    } checks[] = {
        {QString(), QString(), QString(), QString(), RAJudgement::PhoneEmptyText},
        {QStringLiteral("1371234567"), QString(), QString(), QString(), RAJudgement::PhoneWrongText},
        {QStringLiteral("13712345678"), QStringLiteral("bindpass1"), QStringLiteral("bindpass1"), QStringLiteral("123"), RAJudgement::CodeWrongText},
        {QStringLiteral("13712345678"), QStringLiteral("bindpass1"), QStringLiteral("bindpass1"), QStringLiteral("12345"), RAJudgement::CodeWrongText},
        {QStringLiteral("13712345678"), QStringLiteral("bindpass1"), QString(), QStringLiteral("1234"), RAJudgement::PasswordEmptyText},
        {QStringLiteral("13712345678"), QStringLiteral("bindpass1"), QStringLiteral("bindpass2"), QStringLiteral("1234"), RAJudgement::PasswordMismatchText},
        {QStringLiteral("13712345678"), QStringLiteral("bind"), QStringLiteral("bind"), QStringLiteral("1234"), RAJudgement::PasswordWrongText},
    };
    for (const auto &c : checks) {
        SCOPED_TRACE(c.toast.toStdString());
        clearToast();
        fillBinding(screen, c.phone, c.password, c.again, c.code);
        qmxtest::tap(screen->bindButton());
        // Read without waiting: these checks answer within the tap, as no request is involved.
        EXPECT_EQ(toastText(), c.toast);
    }
    EXPECT_EQ(standin().requestCount(QStringLiteral("bindAccount")), 0);

    // At the stand-in: a number another user registered, then a code it did not send.
    const QString taken = askCode(screen, DemoAccount);
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_TRUE(screen->securityCodeBtn()->isEnabled()) << "a refused code frees the button";
    // The code is made up, yet the answer is about the number: the test server checks whether the
    // phone is taken before it looks at the code.
    fillBinding(screen, DemoAccount, QStringLiteral("bindpass1"), QStringLiteral("bindpass1"), QStringLiteral("1234"));
    clearToast();
    qmxtest::tap(screen->bindButton());
    ASSERT_TRUE(waitForToast(ManageAccountModel::TakenText));

    const QString code = askCode(screen, QStringLiteral("13755556666"));
    ASSERT_EQ(code.size(), 4);
    // The next code, wrapped and padded to 4 digits: "0412" gives "0413", and "9999" gives 10000 %
    // 10000 = 0 and so "0000". Without the padding a short code would be stopped on the device and
    // never reach the server.
    const QString wrong = QStringLiteral("%1").arg((code.toInt() + 1) % 10000, 4, 10, QLatin1Char('0'));
    fillBinding(screen, QStringLiteral("13755556666"), QStringLiteral("bindpass1"), QStringLiteral("bindpass1"), wrong);
    clearToast();
    qmxtest::tap(screen->bindButton());
    ASSERT_TRUE(waitForToast(ManageAccountModel::WrongCodeText));
    EXPECT_EQ(stackTop(), QStringLiteral("BindingPhone"));
    // The rejected code and the passwords stay in place, so the user can correct one field instead
    // of filling in the form again.
    EXPECT_EQ(screen->securityCodeTextField()->text(), wrong);
    EXPECT_EQ(screen->passwordTextField()->text(), QStringLiteral("bindpass1"));
    EXPECT_FALSE(screen->isClosing());

    // No server: the transport text, and the form stays.
    pointBaseUrlsAt(1);
    // The correct code goes in, so the missing server is the only reason left for the failure.
    fill(screen->securityCodeTextField(), code);
    clearToast();
    qmxtest::tap(screen->bindButton());
    ASSERT_TRUE(waitForToast(ManageAccountModel::NetworkText));
    EXPECT_EQ(stackTop(), QStringLiteral("BindingPhone"));
}

TEST_F(BindingPhoneTest, TheFormMovesAndTheReturnKeyWalksTheFields)
{
    signInDemo();
    BindingPhone *screen = open<BindingPhone>(QStringLiteral("BindingPhone"));
    EXPECT_EQ(screen->toolBar()->fieldCount(), 4u);
    // The panel rests at 64 for the first two fields and moves up by 50 for each one after: 14 for
    // field 3 and -36 for field 4. Going from the last field to the first shows that it also comes
    // down again.
    const struct {
        int tag;
        int top;
    } cases[] = {{4, -36}, {3, 14}, {2, 64}, {1, 64}};
    for (const auto &c : cases) {
        screen->fieldWithTag(c.tag)->setFocus();
        EXPECT_EQ(screen->fieldPanel()->geometry().top(), c.top) << c.tag;
    }
    // Stops at 3 because the return key in the last field does not move on; it submits the form,
    // as the end-to-end test shows.
    for (int tag = 1; tag <= 3; ++tag) {
        screen->fieldWithTag(tag)->setFocus();
        QTest::keyClick(screen->fieldWithTag(tag), Qt::Key_Return);
        EXPECT_TRUE(screen->fieldWithTag(tag + 1)->hasFocus()) << tag;
    }
    screen->backgroundViewTouch();
    // The panel must regain its full resting geometry and not just its position: it starts at 64
    // and fills the rest of the screen's height.
    EXPECT_EQ(screen->fieldPanel()->geometry(), QRect(0, 64, 320, screen->phoneRectScreen().height() - 64));
    for (int tag = 1; tag <= 4; ++tag)
        EXPECT_FALSE(screen->fieldWithTag(tag)->hasFocus());

    fillBinding(screen, QStringLiteral("13712345678"), QStringLiteral("bindpass1"), QStringLiteral("bindpass1"), QString());
    screen->TFDonePressed();
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_binding_phone")).isEmpty());
}

} // namespace
