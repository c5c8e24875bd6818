// The share key's Sina Weibo row over the account situations, against the stand-in's accounts and
// its Weibo: what opens, what the server keeps, and that no progress display is left up.
#include "ShareFixture.h"

#include "share/WBShareIndexViewController.h"

#include "share/WBShareButtonWeiboFlow.h"

using namespace share_test;

namespace {

// Helpers for driving the flow by its visible controls. Their ASSERT checks return from the helper
// only, so after a failure the test body goes on to its next line.
class ShareKeyWeiboFlowTest : public ShareFixture {
protected:
    // The Weibo row of a key of type 5 (the stock screen's), or of type 6.
    void tapWeibo(KeyHost *host)
    {
        // The row is looked up by its text because its position depends on the key's type. A type
        // without this row gives -1 and the helper stops before the click.
        const int row = int(host->key->menuRows().indexOf(QStringLiteral("转发到新浪微博")));
        ASSERT_GE(row, 0);
        host->key->menuClicked(nullptr, row);
    }
    bool waitForTop(const QString &name) { return qmxtest::waitFor([&] { return topName() == name; }, 5000); }
    void tapAlertButton(const QString &alertName, int index)
    {
        // Alerts come up after server replies, so the helper waits for the box before it looks it
        // up.
        ASSERT_TRUE(qmxtest::waitFor([&] { return alert(alertName) != nullptr; }, 5000)) << alertName.toStdString();
        ui::AlertView *box = alert(alertName);
        // With the name cleared, a later lookup of the same name finds a new alert and not this
        // one. The binding test needs that, as it answers "weiboBindQuestion" once in each of its
        // two rounds.
        box->setObjectName(QString()); // dismissed ones linger a moment
        qmxtest::tap(box->buttonAtIndex(index));
    }
};

TEST_F(ShareKeyWeiboFlowTest, APhoneAccountWithAWorkingBindingOpensThePictureStep)
{
    const auto user = signInAccount(AccountStore::DemoAccount);
    KeyHost *host = pushHost(5);
    host->key->setDescText(QStringLiteral("来看看这支股票吧"));
    tapWeibo(host);
    ASSERT_TRUE(waitForTop(QStringLiteral("WBEditImageViewController")));
    // The flow is expected to copy uid and token from the server's binding into the signed-in
    // user. No login request may be made, since the binding's token still works.
    const OpenPlatformIdentity bound = weiboIdentity(true);
    EXPECT_EQ(user->wbUid, bound.id);
    EXPECT_EQ(user->wbToken, bound.accessToken);
    EXPECT_EQ(weiboLogins(), 0);
    const QVariantMap dict = shareDictionary();
    EXPECT_EQ(dict.value("DescText").toString(), QStringLiteral("来看看这支股票吧"));
    EXPECT_EQ(dict.value("btnType").toInt(), 5);
    EXPECT_EQ(dict.value("isScreenShot").toString(), QStringLiteral("1"));
    EXPECT_FALSE(dict.value("ScreenImage").value<QImage>().isNull());
    // value(0) gives an empty string on an empty log, where an index access would assert.
    EXPECT_EQ(host->events.value(0), QStringLiteral("touch 3"));
    // A zero count alone would also hold if no progress had ever been shown, so the last event
    // must be a hide as well.
    EXPECT_TRUE(qmxtest::waitFor([host] { return host->huds == 0 && host->events.last() == "hide"; }));
}

TEST_F(ShareKeyWeiboFlowTest, APhoneAccountWithoutBindingLogsInAndIsAskedToBind)
{
    // The first round declines the binding and the second accepts it. Both must reach the
    // composer, and only the second may leave a binding on the server.
    for (const bool bind : {false, true}) {
        SCOPED_TRACE(bind);
        const auto user = signInAccount(AccountStore::NewDemoAccount);
        KeyHost *host = pushHost(6);
        tapWeibo(host);
        ASSERT_TRUE(qmxtest::waitFor([this] { return weiboLogins() == 1; }, 5000));
        // An identity that belongs to no demo account, so the server has no reason to refuse the
        // binding.
        const OpenPlatformIdentity fresh = weiboIdentity(false);
        answerWeiboLogin(0, fresh.id, fresh.accessToken);
        tapAlertButton(QStringLiteral("weiboBindQuestion"), bind ? 1 : 0);
        ASSERT_TRUE(waitForTop(QStringLiteral("WBShareIndexViewController")));
        EXPECT_EQ(user->wbUid, fresh.id);
        EXPECT_EQ(user->wbToken, fresh.accessToken);
        // After "no" the identity has no owner in the store, although the user object above
        // already holds its uid and token. Declining affects the server's record, not the share.
        EXPECT_EQ(m_accounts->identityUser(QStringLiteral("sinawb"), fresh.id), bind ? user->userId : QString());
        // The composer took the share type on loading.
        auto *composer = qobject_cast<WBShareIndexViewController *>(nav()->topViewController());
        ASSERT_NE(composer, nullptr);
        EXPECT_EQ(composer->shareType(), 6);
        EXPECT_TRUE(qmxtest::waitFor([host] { return host->huds == 0; }));
        // The next round starts afresh.
        m_accounts->unbindIdentity(user->userId, QStringLiteral("sinawb"));
        nav()->popToRootViewController(false);
        m_weibo->setInstalled(true);
        // A new double has no recorded requests, so weiboLogins() starts from 0 and the check for
        // exactly one login holds in the second round too. m_weibo is moved over with it because
        // the old pointer ends with the replaced double.
        auto weibo = std::make_unique<platform::TestSocialApp>(platform::SocialAppKind::Weibo);
        m_weibo = weibo.get();
        platform::Services::setWeibo(std::move(weibo));
    }
}

TEST_F(ShareKeyWeiboFlowTest, AWeiboAccountsOwnTokenIsCheckedAndRenewedWhenExpired)
{
    const OpenPlatformIdentity fresh = weiboIdentity(false);
    for (const bool expired : {false, true}) {
        SCOPED_TRACE(expired);
        // The account's own token is tested here, not a binding of a phone account. The round with
        // the good token runs first and needs no login, so the single login counted later belongs
        // to the expired round.
        const auto user = signInWeiboAccount(fresh, expired ? QStringLiteral("2.00expired") : fresh.accessToken);
        KeyHost *host = pushHost(7);
        tapWeibo(host);
        if (expired) {
            ASSERT_TRUE(qmxtest::waitFor([this] { return weiboLogins() == 1; }, 5000));
            answerWeiboLogin(0, fresh.id, fresh.accessToken);
        }
        ASSERT_TRUE(waitForTop(QStringLiteral("WBEditImageViewController")));
        // Besides wbToken the renewed token must replace the password, because that is where an
        // account of this type keeps its token. In the expired round it started as "2.00expired".
        EXPECT_EQ(user->password, fresh.accessToken) << "the renewed token is the account's";
        EXPECT_EQ(user->wbUid, fresh.id);
        EXPECT_EQ(user->wbToken, fresh.accessToken);
        EXPECT_TRUE(qmxtest::waitFor([host] { return host->huds == 0; }));
        nav()->popToRootViewController(false);
    }
}

TEST_F(ShareKeyWeiboFlowTest, ACancelledLoginEndsQuietly)
{
    signInAccount(AccountStore::NewDemoAccount);
    KeyHost *host = pushHost(5);
    tapWeibo(host);
    ASSERT_TRUE(qmxtest::waitFor([this] { return weiboLogins() == 1; }, 5000));
    // A status other than 0, with uid and token left empty, stands for a login the user gave up.
    answerWeiboLogin(-1);
    // That nothing happens cannot be waited for, so the test allows some time in which a wrong
    // screen or alert could still turn up.
    qmxtest::wait(300);
    EXPECT_EQ(topName(), QStringLiteral("share_test::KeyHost"));
    EXPECT_EQ(host->huds, 0);
    EXPECT_EQ(alert(QStringLiteral("weiboBindQuestion")), nullptr);
}

TEST_F(ShareKeyWeiboFlowTest, AnotherWeiboAccountThanTheBindingEndsTheFlow)
{
    const auto user = signInAccount(AccountStore::DemoAccount);
    // The binding's token has expired at Weibo.
    m_accounts->setSecretLookup([](const QString &, const QString &) { return QStringLiteral("2.00expired"); });
    KeyHost *host = pushHost(5);
    tapWeibo(host);
    ASSERT_TRUE(qmxtest::waitFor([this] { return weiboLogins() == 1; }, 5000));
    // The login is answered with an identity other than the one bound to this account. The flow
    // must then warn and stop, instead of sharing under an account the user is not bound to.
    const OpenPlatformIdentity other = weiboIdentity(false);
    answerWeiboLogin(0, other.id, other.accessToken);
    tapAlertButton(QStringLiteral("weiboAlreadyBound"), 0);
    qmxtest::wait(300);
    EXPECT_EQ(topName(), QStringLiteral("share_test::KeyHost")) << "no share without a usable identity";
    // Neither the expired binding nor the other login may leave an identity on the user, since a
    // later share could pick it up.
    EXPECT_TRUE(user->wbUid.isEmpty());
    EXPECT_TRUE(user->wbToken.isEmpty());
    EXPECT_EQ(host->huds, 0);
}

TEST_F(ShareKeyWeiboFlowTest, ARefusedBindingStillShares)
{
    // This account has no binding, while the identity used below already belongs to the other demo
    // account. The user agrees to bind, the server refuses, and the share still goes on with the
    // identity just logged in.
    const auto user = signInAccount(AccountStore::NewDemoAccount);
    KeyHost *host = pushHost(5);
    tapWeibo(host);
    ASSERT_TRUE(qmxtest::waitFor([this] { return weiboLogins() == 1; }, 5000));
    // The identity bound to the other demo account.
    const OpenPlatformIdentity taken = weiboIdentity(true);
    answerWeiboLogin(0, taken.id, taken.accessToken);
    tapAlertButton(QStringLiteral("weiboBindQuestion"), 1);
    tapAlertButton(QStringLiteral("weiboBindRefused"), 0);
    ASSERT_TRUE(waitForTop(QStringLiteral("WBEditImageViewController")));
    // The refused request must not have moved the identity away from its owner.
    EXPECT_NE(m_accounts->identityUser(QStringLiteral("sinawb"), taken.id), user->userId);
    EXPECT_EQ(host->huds, 0);
}

TEST_F(ShareKeyWeiboFlowTest, AFailedBindingsLookupSaysSoAndHidesTheProgress)
{
    signInAccount(AccountStore::DemoAccount);
    KeyHost *host = pushHost(5);
    // Done after the sign-in and the push, just before the tap, so the bindings lookup is the
    // request that meets the dead port.
    pointBaseUrlsAt(1); // nobody listens there
    tapWeibo(host);
    // The host logs a toast as "toast " plus its text, hence the prefix. The limit is longer than
    // elsewhere to leave time for the connection to fail.
    ASSERT_TRUE(qmxtest::waitFor([host] { return host->events.contains("toast " + WBShareButtonWeiboFlow::NetworkToast); },
                                 15000));
    // Read without a further wait, so the progress must be gone by the time the toast is seen.
    EXPECT_EQ(host->huds, 0);
    EXPECT_EQ(topName(), QStringLiteral("share_test::KeyHost"));
}

TEST_F(ShareKeyWeiboFlowTest, NobodySignedInDoesNothingAndTypeFourStopsAfterTheLogin)
{
    KeyHost *host = pushHost(5);
    tapWeibo(host);
    qmxtest::wait(200);
    // The exact list matters: the touch is reported, but no progress, toast or login follows when
    // no user is signed in.
    EXPECT_EQ(host->events, QStringList{"touch 3"});

    const auto user = signInAccount(AccountStore::DemoAccount);
    KeyHost *arena = pushHost(4);
    // Type 4's rows belong to its screen; the flow is reached through the key's Weibo entry.
    arena->key->sinaLoginPressed();
    // A filled wbUid shows that the identity part of the flow has finished. Type 4 is in neither
    // mask, so the host must still be on top after the pause below.
    ASSERT_TRUE(qmxtest::waitFor([user] { return !user->wbUid.isEmpty(); }, 5000));
    qmxtest::wait(300);
    EXPECT_EQ(topName(), QStringLiteral("share_test::KeyHost"));
}

TEST_F(ShareKeyWeiboFlowTest, TheMasksSendEachTypeToItsScreen)
{
    for (int type = 1; type <= 21; ++type) {
        // Bit n of a mask stands for type n. For type 5, shifting right by 5 brings its bit to the
        // lowest place, and the result is 1 for the picture step and 0 for the composer. The types
        // listed below amount to 0xFEA4 for the picture step and 0x300142 for the composer.
        const bool pictureStep = (WBShareButtonWeiboFlow::PictureStepMask >> type) & 1;
        const bool composer = (WBShareButtonWeiboFlow::ComposerMask >> type) & 1;
        // A type in both masks would have two screens to go to. Types 3, 4 and 16 to 19 are in
        // neither and open nothing.
        EXPECT_FALSE(pictureStep && composer) << type;
        const QList<int> pictures{2, 5, 7, 9, 10, 11, 12, 13, 14, 15};
        const QList<int> composers{1, 6, 8, 20, 21};
        EXPECT_EQ(pictureStep, pictures.contains(type)) << type;
        EXPECT_EQ(composer, composers.contains(type)) << type;
    }
    // "DescText" and "btnType" are written for a type that opens nothing.
    KeyHost *host = pushHost(16);
    host->key->setDescText(QStringLiteral("基金"));
    // Calls the last step directly, without a tap, a signed-in user or a login, so only the
    // dictionary and the choice of screen are tested.
    WBShareButtonWeiboFlow::of(host->key)->pageToAccordingArgument();
    EXPECT_EQ(shareDictionary().value("btnType").toInt(), 16);
    EXPECT_EQ(shareDictionary().value("DescText").toString(), QStringLiteral("基金"));
    EXPECT_EQ(topName(), QStringLiteral("share_test::KeyHost"));
}

TEST_F(ShareKeyWeiboFlowTest, BadBindingsRepliesLeadToTheLoginOrSaySo)
{
    // The replies that parse as JSON hold no usable Weibo binding, whatever their shape, and count
    // as an account that is not bound, so the login follows. The HTML page is not JSON and counts
    // as a failed lookup.
    const struct {
        QByteArray reply;
        bool login; // else the lookup counts as failed: the toast
    } cases[] = {
        {R"({"success":true,"accounts":null})", true},
        {R"({"success":true,"accounts":"sinawb"})", true},
        {R"({"success":true,"accounts":[1,"sinawb",null,[]]})", true},
        {R"({"success":true,"accounts":[{"type":"sinawb"}]})", true}, // no uid: its empty token fails
        {R"([])", true},
        {R"(<html>502 Bad Gateway</html>)", false},
    };
    signInAccount(AccountStore::DemoAccount);
    // The same double serves all rounds, so its count keeps growing: the first login case expects
    // 1, the fifth expects 5.
    int logins = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        standin().setReply(QStringLiteral("getAllaccounts"), c.reply);
        // A new host for each reply starts with an empty log, so a toast found in it belongs to
        // this round.
        KeyHost *host = pushHost(5);
        tapWeibo(host);
        if (c.login) {
            ASSERT_TRUE(qmxtest::waitFor([&] { return weiboLogins() == logins + 1; }, 5000));
            ++logins;
            // Cancelling ends the round's flow, so no login is left open when the next reply is
            // tried.
            answerWeiboLogin(-1);
        } else {
            ASSERT_TRUE(qmxtest::waitFor(
                [host] { return host->events.contains("toast " + WBShareButtonWeiboFlow::NetworkToast); }, 5000));
        }
        EXPECT_EQ(host->huds, 0);
        nav()->popToRootViewController(false);
    }
}

TEST_F(ShareKeyWeiboFlowTest, AUserInfoWithoutNameStillSharesAndAWeiboErrorPageLogsIn)
{
    const auto user = signInAccount(AccountStore::DemoAccount);
    // The reply has an id but no name. The token must still count as working, and the account
    // update that follows must carry an empty name.
    standin().setReply(QStringLiteral("users/show.json"), QByteArray(R"({"id":5718203946})"));
    KeyHost *host = pushHost(5);
    tapWeibo(host);
    ASSERT_TRUE(waitForTop(QStringLiteral("WBEditImageViewController")));
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount(QStringLiteral("updateAccount")) == 1; }));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("updateAccount")).field(QStringLiteral("accountName")), QString());
    nav()->popToRootViewController(false);

    // An error page in place of the user info makes the token count as unusable and leads to the
    // login. The same kind of page in answer to the bindings lookup ends in a toast instead.
    standin().setReply(QStringLiteral("users/show.json"),
                       StandinReply::raw("<html>Weibo is busy</html>", "text/html; charset=utf-8", 502));
    host = pushHost(5);
    tapWeibo(host);
    ASSERT_TRUE(qmxtest::waitFor([this] { return weiboLogins() == 1; }, 5000));
    // The login is still unanswered here, so the progress must already be hidden while the Weibo
    // app has its turn.
    EXPECT_EQ(host->huds, 0);
}

} // namespace

