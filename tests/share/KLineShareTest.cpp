// The arena's share composer: its rules as tables, then sends against the stand-in (the own post
// with the screenshot, the WeChat message or the Weibo status), the answers and the ways back.
#include "ShareFixture.h"

#include "core/LandscapeStack.h"
#include "core/QMXNavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressHud.h"
#include "platform/Toast.h"
#include "share/KLineShareToWeiboViewController.h"
#include "share/LooseNotation.h"
#include "share/ShareSendChain.h"
#include "share/WeiboFriend.h"
#include "text/HPGrowingTextView.h"

#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>

using namespace share_test;

namespace {

using Composer = KLineShareToWeiboViewController;

// Paints the same picture on each call, since the curve comes from a sine and a modulus and not
// from random numbers. Tests that send twice rely on that, because a repeated text and picture
// must count as the same share. The 568 x 320 size is checked again once the file has been
// uploaded.
QImage arenaShot()
{
    QImage shot(568, 320, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the background has to be filled before anything
    // is painted on it.
    shot.fill(QColor(21, 24, 30));
    QPainter p(&shot);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        const int open = 160 + int(40 * std::sin(i / 4.0));
        // The offset runs from -20 to 20 in steps of 4. For i = 7, 49 % 11 is 5, so the offset is
        // 0 and close equals open.
        const int close = open + ((i * 7) % 11 - 5) * 4;
        p.setPen(close >= open ? QColor(255, 86, 40) : QColor(46, 213, 93));
        p.setBrush(p.pen().color());
        // A candle whose open and close are equal would have no height, so it is drawn at least 2
        // pixels high. The last one starts at 20 + 39 * 13 = 527 and ends inside the 568 pixel
        // width.
        p.drawRect(20 + i * 13, qMin(open, close), 8, qMax(2, qAbs(close - open)));
    }
    return shot;
}

TEST(KLineShareRulesTest, KindsBoundsWaysBackAndInsertion)
{
    // Only a numeric 2 or 3 keeps its kind, whether it is stored as int, double or long long.
    // Other numbers, the text "2", a bool and a missing value all fall back to 4, the Weibo kind.
    const struct {
        QVariant value;
        int kind;
    } kinds[] = {{2, 2}, {3, 3}, {4, 4}, {7, 4}, {0, 4}, {2.0, 2}, {QStringLiteral("2"), 4}, {true, 4}, {QVariant(), 4},
                 {qlonglong(3), 3}};
    for (const auto &k : kinds)
        EXPECT_EQ(Composer::kindOf(k.value), k.kind) << k.value.toString().toStdString();
    // These are the limits checked when sending. They differ from the text view's own limit, which
    // is 140 for kinds 2 and 3 and 100 for kind 4.
    EXPECT_EQ(Composer::maxCountForKind(2), 120);
    EXPECT_EQ(Composer::maxCountForKind(3), 120);
    EXPECT_EQ(Composer::maxCountForKind(4), 110);
    // A screen name chosen by the public arena wins even over training. An empty string, a missing
    // value or a value that is not a string, such as 5, counts as no choice, and the training flag
    // then decides between the main and the result screen.
    const struct {
        QVariant choice;
        bool training;
        const char *screen;
    } ways[] = {{QStringLiteral("KLinearenaPublicMainVC"), false, "KLinearenaPublicMainVC"},
                {QStringLiteral("KLinearenaPublicMainVC"), true, "KLinearenaPublicMainVC"},
                {QString(), true, "KlinearenaMain"},
                {QVariant(), false, "KlinearenaResult"},
                {5, false, "KlinearenaResult"}};
    for (const auto &w : ways)
        EXPECT_EQ(Composer::gobackScreen(w.choice, w.training), QString::fromLatin1(w.screen));
    EXPECT_EQ(Composer::textWithInsert(QString(), 5, QStringLiteral("[哈哈]")), QStringLiteral("[哈哈]"));
    EXPECT_EQ(Composer::textWithInsert(QStringLiteral("ab"), 1, QStringLiteral("[x]")), QStringLiteral("a[x]b"));
    // A position past the end is clamped: 9 in a text of two characters appends the insert.
    EXPECT_EQ(Composer::textWithInsert(QStringLiteral("ab"), 9, QStringLiteral("[x]")), QStringLiteral("ab[x]"));
}

TEST(LooseNotationTest, ValuesAreEscapedOnlyWhereTheyMustBe)
{
    // Quotes, backslashes and line breaks get a backslash, while ideographs and the emoji, a
    // surrogate pair in UTF-16, pass unchanged. The last value would end its string and open a
    // second entry if its quotes were left alone.
    const struct {
        QString value;
        QString written;
    } cases[] = {
        {QStringLiteral("1712_10001.jpg"), QStringLiteral("1712_10001.jpg")},
        {QStringLiteral("it's"), QStringLiteral("it\\'s")},
        {QStringLiteral("a\\b"), QStringLiteral("a\\\\b")},
        {QStringLiteral("line\nnext\r"), QStringLiteral("line\\nnext\\r")},
        {QStringLiteral("涨停🐂"), QStringLiteral("涨停🐂")},
        {QStringLiteral("'},{x:'"), QStringLiteral("\\'},{x:\\'")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LooseNotation::escaped(c.value), c.written) << c.value.toStdString();
        EXPECT_EQ(LooseNotation::unescaped(c.written), c.value);
        EXPECT_EQ(WeiboPostStandin::notationContents(LooseNotation::voteOptions({c.value, QStringLiteral("B")})),
                  (QStringList{c.value, QStringLiteral("B")}));
    }
    // Keys are unquoted and strings stand in single quotes, so this is not strict JSON and a JSON
    // parser would refuse it.
    EXPECT_EQ(LooseNotation::list({LooseNotation::pictureItem(QStringLiteral("a.jpg"))}),
              QStringLiteral("[{cType:2,content:'a.jpg',isFile:1}]"));
    EXPECT_EQ(LooseNotation::voteOptions({QStringLiteral("A"), QStringLiteral("B")}),
              QStringLiteral("[{content:'A'},{content:'B'}]"));
}

TEST(ShareSendChainTest, ThePostIdAndTheCreatedStatusAreReadStrictly)
{
    // The id may come as text or as a number, and a whole double such as 880003.0 must give
    // "880003" without a decimal part. Zero, a fraction, an empty text and the words or bools for
    // true and false are no ids, so a bare true does not pass as a created post.
    const struct {
        QVariant success;
        const char *id; // nullptr: refused
    } cases[] = {{QStringLiteral("880001"), "880001"}, {QStringLiteral("false"), nullptr}, {QStringLiteral("0"), nullptr},
                 {QString(), nullptr}, {true, nullptr}, {false, nullptr}, {880002, "880002"}, {0, nullptr},
                 {880003.0, "880003"}, {0.5, nullptr}, {QVariant(), nullptr}, {QVariantList{}, nullptr}};
    for (const auto &c : cases) {
        const std::optional<QString> id = ShareSendChain::postIdOf(QVariantMap{{"success", c.success}});
        EXPECT_EQ(id.has_value(), c.id != nullptr) << c.success.toString().toStdString();
        // A mismatch is already reported by the check above. This guard only keeps an empty
        // optional or a null expected id from being dereferenced.
        if (id && c.id) {
            EXPECT_EQ(*id, QString::fromLatin1(c.id));
        }
    }
    EXPECT_FALSE(ShareSendChain::postIdOf(QVariantList{}).has_value());
    EXPECT_TRUE(ShareSendChain::isStatusCreated(QVariantMap{{"created_at", "Sun Dec 13 18:00:00 +0800 2026"}}));
    // The field has to be a text with something in it: a timestamp as a number or a true does not
    // prove that the status exists.
    for (const QVariant &created : {QVariant(), QVariant(QString()), QVariant(1702461600), QVariant(true)})
        EXPECT_FALSE(ShareSendChain::isStatusCreated(QVariantMap{{"created_at", created}}));
    EXPECT_FALSE(ShareSendChain::isStatusCreated(QVariant()));
}

// Adds to the shared fixture the three screens a composer can go back to, a signed-in account and
// helpers that open the composer from the cache, as the arena does.
class KLineShareTest : public ShareFixture {
protected:
    void SetUp() override
    {
        ShareFixture::SetUp();
        // The registry outlives a single test, so the names added here are taken out again in
        // TearDown.
        auto &registry = ui::ScreenRegistry::instance();
        registry.add<KlinearenaMain>(QStringLiteral("KlinearenaMain"));
        registry.add<KlinearenaResult>(QStringLiteral("KlinearenaResult"));
        registry.add<KLinearenaPublicMainVC>(QStringLiteral("KLinearenaPublicMainVC"));
        m_user = signInAccount(AccountStore::DemoAccount);
    }
    void TearDown() override
    {
        // A test may have removed one of these names itself, as the one for the ways back does, so
        // removing an absent name has to be harmless.
        for (const char *name : {"KlinearenaMain", "KlinearenaResult", "KLinearenaPublicMainVC"})
            ui::ScreenRegistry::instance().remove(QString::fromLatin1(name));
        // The cache is shared by the whole process. Emptying it keeps a hand-over or a chosen way
        // back from reaching the next test.
        QMXCache::shareQMXCache().setCache({});
        ShareFixture::TearDown();
    }

    // The arena's hand-over, then the composer in the landscape stack.
    Composer *open(const QVariant &kind, const QString &text = QStringLiteral("我在K线竞技场赢了12.5%，快来挑战！"),
                   bool training = false, bool picture = true)
    {
        QVariantMap model{{Composer::TextKey, text}, {Composer::TrainingKey, training}};
        // An invalid kind leaves the key out altogether, which is different from storing a value
        // the composer cannot use.
        if (kind.isValid())
            model.insert(Composer::ShareTypeKey, kind);
        if (picture)
            model.insert(Composer::ImageKey, arenaShot());
        // The composer takes no arguments and gets its text, picture and kind from this cache
        // entry, so the entry has to be there before the composer is created.
        QMXCache::shareQMXCache().putValueToParamDictionaryModel(Composer::ArenaModel, model);
        auto *composer = new Composer;
        // These are EXPECT checks because ASSERT returns without a value and does not compile in a
        // helper that returns one.
        EXPECT_TRUE(presentInLandscapeStack(composer));
        EXPECT_TRUE(qmxtest::waitFor([composer] { return composer->isVisible(); }, 5000));
        // Being visible is not enough: the screen may still be sliding in, and taps and geometry
        // checks need it at rest.
        qmxtest::waitForAnimations(m_delegate->window(), 3000);
        return composer;
    }
    // Opens the Weibo kind and waits for its login check. Until that is done, a tap on send starts
    // the check again instead of posting, so tests that want a post begin here.
    QPointer<Composer> openWeibo(const QString &text = QStringLiteral("我在K线竞技场赢了12.5%，快来挑战！"))
    {
        QPointer<Composer> composer = open(4, text);
        // The pointer is tested on each poll, because the composer could be destroyed while the
        // event loop runs.
        EXPECT_TRUE(qmxtest::waitFor([composer] { return composer && composer->isWeiboLoginDone(); }, 5000));
        return composer;
    }
    // Gives the class name of the top screen of the landscape stack, or an empty string when there
    // is no stack or no screen on it. Callers compare it with the registry names, which match the
    // class names.
    QString topLandscape() const
    {
        QMXNavigationController *landscape = m_delegate->navLandscape();
        return landscape && landscape->topViewController()
                   ? QString::fromLatin1(landscape->topViewController()->metaObject()->className())
                   : QString();
    }
    bool landscapeShown() const
    {
        // Without the second condition, nothing presented and no landscape stack would compare as
        // null with null and count as shown.
        return m_delegate->navigation()->presentedViewController() == m_delegate->navLandscape()
               && m_delegate->navLandscape();
    }
    bool progressShowing(Composer *c) const { return c->getProgressHUD() && c->getProgressHUD()->isShowing(); }
    // Finds a visible WeChat result alert by its object name and message, or returns null. Callers
    // clear the object name of an alert they have handled, so that one still closing is not found
    // again by the next search.
    ui::AlertView *anyAlert(const QString &message) const
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *a = qobject_cast<ui::AlertView *>(w); a && a->isVisible() && a->objectName() == "weixinResultAlert"
                                                           && qmxtest::findByText(a, message))
                return a;
        return nullptr;
    }

    // The account in use. Changing its wbToken changes the token used by the next Weibo send.
    std::shared_ptr<QMXUser> m_user;
};

TEST_F(KLineShareTest, WeChatSendsPostTheScreenshotThenTheMessage)
{
    // Both kinds run in one fixture, so posts and requests add up across the rounds and each round
    // counts from where it started.
    for (const int kind : {2, 3}) {
        SCOPED_TRACE(kind);
        QPointer<Composer> composer = open(kind);
        EXPECT_EQ(composer->titleLabel()->text(), kind == 2 ? QStringLiteral("转发给微信好友") : QStringLiteral("转发到微信朋友圈"));
        // This limit is looser than the 120 allowed when sending, so a text may fit the field and
        // still be refused.
        EXPECT_EQ(composer->textView()->maxTextLimitCount(), 140);
        EXPECT_TRUE(composer->toolView()->atBtn()->isHidden());
        EXPECT_TRUE(composer->toolView()->faceBtn()->isHidden());
        EXPECT_TRUE(composer->toolView()->imageBtn()->isHidden());
        EXPECT_TRUE(composer->toolView()->voteBtn()->isHidden());
        EXPECT_EQ(composer->weiboFriend(), nullptr);
        EXPECT_EQ(composer->geometry().size(), QSize(568, 320));
        // The share type has left the cache once the composer is open. The text and the picture
        // are only checked to be gone after the way back.
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(Composer::ArenaModel, Composer::ShareTypeKey).isValid());
        if (kind == 2)
            qmxtest::screenshot(composer, QStringLiteral("share_arena_composer_wechat"));
        const int before = int(m_weChat->requests().size());
        qmxtest::tap(composer->sendButton());
        ASSERT_TRUE(qmxtest::waitFor([&] { return m_weChat->requests().size() == before + 1; }, 5000));
        EXPECT_FALSE(composer->sendButton()->isEnabled()); // until WeChat answers
        // The own post comes first because the WeChat message carries a link made from its id.
        // Once the message has arrived, the post must therefore exist.
        const QList<WeiboPostStandin::Post> posts = m_posts->posts(m_user->userId);
        ASSERT_FALSE(posts.isEmpty());
        const WeiboPostStandin::Post post = posts.last();
        EXPECT_EQ(post.kind, 2);
        EXPECT_EQ(post.text, QStringLiteral("我在K线竞技场赢了12.5%，快来挑战！"));
        EXPECT_EQ(post.content, QStringLiteral("[{cType:2,content:'%1',isFile:1}]").arg(post.fileName));
        EXPECT_TRUE(m_files->contains(post.fileName));
        // Decoding the stored file shows that a whole image was uploaded, not just a name.
        EXPECT_EQ(QImage::fromData(m_files->file(post.fileName)).size(), QSize(568, 320));
        const platform::SocialRequest message = m_weChat->requests().last();
        EXPECT_EQ(message.title, QStringLiteral("快来玩【Voziz】"));
        EXPECT_EQ(message.description, post.text);
        EXPECT_EQ(message.url, NetWorkManage::getApiBaseUrl() + QStringLiteral("weibo/weibo-detail.jsp?id=") + post.id);
        // Kind 2 goes to a friend as scene 0, kind 3 to the Moments as scene 1.
        EXPECT_EQ(message.scene, kind == 2 ? 0 : 1);
        EXPECT_FALSE(message.image.isNull());
        // The progress display ends when the request is handed to WeChat, while the send button
        // stays disabled until the answer.
        EXPECT_FALSE(progressShowing(composer));
        // WeChat's answer: success, then back (no public arena, a real game: the result).
        platform::NotificationCenter::defaultCenter().post(WeixinResp, nullptr, {{"data", 0}});
        EXPECT_TRUE(composer->sendButton()->isEnabled());
        ui::AlertView *alert = anyAlert(QStringLiteral("微信分享成功..."));
        ASSERT_NE(alert, nullptr);
        // The second round looks for the same message, so this alert gives up its name before it
        // is closed.
        alert->setObjectName(QString());
        qmxtest::tap(alert->buttonAtIndex(0));
        EXPECT_TRUE(qmxtest::waitFor([this] { return topLandscape() == QStringLiteral("KlinearenaResult"); }, 5000));
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(Composer::ArenaModel, Composer::ImageKey).isValid());
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(Composer::ArenaModel, Composer::TextKey).isValid());
        // Drops the result screen without animation, so the next composer opens on the root of the
        // stack.
        m_delegate->navLandscape()->popToRootViewController(false);
    }
}

TEST_F(KLineShareTest, ThePostsPageShowsTheTextEscapedThePictureAndTheVote)
{
    // Holds a tag, an ampersand, quotes and a line break, the characters the page has to convert
    // before showing them.
    const QString text = QStringLiteral("<b>赢了</b> & \"笑\"\n第二行");
    QPointer<Composer> composer = open(2, text);
    qmxtest::tap(composer->sendButton());
    // The link is known once the message has reached WeChat, and by then the post behind it is
    // stored.
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_weChat->requests().size() == 1; }, 5000));
    QNetworkAccessManager net;
    QNetworkReply *reply = net.get(QNetworkRequest(QUrl(m_weChat->requests().last().url)));
    ASSERT_TRUE(qmxtest::waitFor([reply] { return reply->isFinished(); }, 5000));
    const QString page = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    const WeiboPostStandin::Post post = m_posts->posts(m_user->userId).last();
    // Escaping has to come before the line break is turned into a tag, or the <br> itself would be
    // escaped.
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;赢了&lt;/b&gt; &amp; &quot;笑&quot;<br>第二行"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("<b>赢了")));
    EXPECT_TRUE(page.contains(QStringLiteral("/?getVoteFile=") + post.fileName));
    // A vote post, its options read from the notation, escapes and all.
    WeiboPostStandin::Post vote = post;
    // Only this copy becomes a vote. The page is built from it directly and nothing is added to
    // the stored posts.
    vote.kind = 3;
    vote.voteTitle = QStringLiteral("明天涨还是跌？");
    vote.voteType = QStringLiteral("1");
    // The apostrophe tests the escape in the notation and the angle brackets test the one in the
    // page, so each option passes through both.
    vote.options = WeiboPostStandin::notationContents(LooseNotation::voteOptions({QStringLiteral("涨's"), QStringLiteral("<跌>")}));
    const QString votePage = m_posts->detailPage(vote);
    EXPECT_TRUE(votePage.contains(QStringLiteral("<li>涨's</li>")));
    EXPECT_TRUE(votePage.contains(QStringLiteral("<li>&lt;跌&gt;</li>")));
    // An unknown id.
    QNetworkReply *missing = net.get(QNetworkRequest(QUrl(ShareSendChain::linkForPost(QStringLiteral("1")))));
    ASSERT_TRUE(qmxtest::waitFor([missing] { return missing->isFinished(); }, 5000));
    EXPECT_EQ(missing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    missing->deleteLater();
}

TEST_F(KLineShareTest, WeChatAnswersShowTheirAlertsAndAFailedShareReusesItsPost)
{
    QPointer<Composer> composer = open(2);
    qmxtest::tap(composer->sendButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_weChat->requests().size() == 1; }, 5000));
    const int posts = m_posts->postCount();
    // Success is left out because it leaves the screen. Codes -2 and 7 show no alert, but like the
    // others they must make the send button usable again.
    const struct {
        int code;
        const char *message; // nullptr: no alert
    } codes[] = {{-1, "微信分享失败..."}, {-3, "微信分享失败..."}, {-4, "微信拒绝验证..."}, {-2, nullptr}, {7, nullptr}};
    for (const auto &c : codes) {
        platform::NotificationCenter::defaultCenter().post(WeixinResp, nullptr, {{"data", c.code}});
        EXPECT_TRUE(composer->sendButton()->isEnabled());
        ui::AlertView *alert = c.message ? anyAlert(QString::fromUtf8(c.message)) : nullptr;
        EXPECT_EQ(alert != nullptr, c.message != nullptr) << c.code;
        if (alert) {
            // Codes -1 and -3 share one message, so without this the second could be satisfied by
            // the first one's alert.
            alert->setObjectName(QString());
            qmxtest::tap(alert->buttonAtIndex(0));
        }
        EXPECT_EQ(topLandscape(), QStringLiteral("KLineShareToWeiboViewController")) << c.code;
    }
    // The same text and picture again: the kept post, no second one.
    qmxtest::tap(composer->sendButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_weChat->requests().size() == 2; }, 5000));
    EXPECT_EQ(m_posts->postCount(), posts);
    EXPECT_EQ(m_weChat->requests().at(1).url, m_weChat->requests().at(0).url);
    // A changed text is a new post.
    composer->textView()->setText(QStringLiteral("再来一局"));
    // The send before this one has had no answer yet, so its button is still disabled. Code -2
    // enables it again without an alert in the way.
    platform::NotificationCenter::defaultCenter().post(WeixinResp, nullptr, {{"data", -2}});
    qmxtest::tap(composer->sendButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_weChat->requests().size() == 3; }, 5000));
    EXPECT_EQ(m_posts->postCount(), posts + 1);
}

TEST_F(KLineShareTest, TheCountedLengthBoundsPerKind)
{
    const QString ideograph = QStringLiteral("涨");
    // The bounds are inclusive: 120 is sent and 121 refused for kind 2, 110 and 111 for kind 4. An
    // empty text is refused with the same toast as one that is too long.
    const struct {
        int kind;
        int units;
        bool sent;
    } cases[] = {{2, 120, true}, {2, 121, false}, {3, 0, false}, {4, 110, true}, {4, 111, false}, {4, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1, %2 units").arg(c.kind).arg(c.units).toStdString());
        // Only the Weibo kind has a login check to wait for.
        QPointer<Composer> composer =
            c.kind == 4 ? openWeibo(ideograph.repeated(c.units)) : QPointer<Composer>(open(c.kind, ideograph.repeated(c.units)));
        ASSERT_TRUE(composer);
        // The full length must survive the hand-over. 110 and 111 units are above the Weibo
        // field's limit of 100, so that limit does not cut a text set by code.
        EXPECT_EQ(composer->textView()->count(), c.units);
        const int posts = m_posts->postCount();
        // Clears the requests of earlier cases, so that the count of zero below speaks for this
        // tap alone.
        standin().clearRequestLog();
        qmxtest::tap(composer->sendButton());
        if (c.sent) {
            EXPECT_TRUE(qmxtest::waitFor([&] { return m_posts->postCount() == posts + 1; }, 5000));
            // A Weibo share goes back by itself once the status is out.
            if (c.kind == 4) {
                EXPECT_TRUE(qmxtest::waitFor([this] { return topLandscape() == QStringLiteral("KlinearenaResult"); }, 5000));
            }
        } else {
            EXPECT_TRUE(toastTexts().contains(QStringLiteral("超过最大字数"))) << toastTexts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(composer->sendButton()->isEnabled());
            EXPECT_EQ(standin().requestCount(QStringLiteral("addWeibo")), 0);
        }
        // The result is not checked: a Weibo composer may already be gone, and a WeChat share
        // without an answer keeps its button disabled.
        qmxtest::waitFor([&] { return !composer || composer->sendButton()->isEnabled(); }, 5000);
        m_delegate->navLandscape()->popToRootViewController(false);
        qmxtest::waitForAnimations(m_delegate->window(), 3000);
    }
}

TEST_F(KLineShareTest, AWeiboSendWithAGoodAndABadToken)
{
    QPointer<Composer> composer = openWeibo();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->titleLabel()->text(), QStringLiteral("分享到新浪微博"));
    EXPECT_EQ(composer->textView()->maxTextLimitCount(), 100);
    EXPECT_NE(composer->weiboFriend(), nullptr);
    // The identity bound to this account. Its token is put back later for the send that must
    // succeed, and its id finds the statuses on the Weibo side.
    const OpenPlatformIdentity bound = weiboIdentity(true);
    EXPECT_EQ(m_user->wbToken, bound.accessToken);
    // A bad token: Weibo's error, the screen stays, the post is kept.
    m_user->wbToken = QStringLiteral("2.00expired");
    qmxtest::tap(composer->sendButton());
    // Weibo refuses it with HTTP 400 and its error object: the request failed.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("statuses/upload_url_text.json") == 1
                                              && composer->sendButton()->isEnabled(); }, 5000));
    // Weibo's refusal comes as a failed request, so it shows the network toast and not the one for
    // a failed share.
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("网速不给力，请检查网络！")));
    EXPECT_FALSE(progressShowing(composer));
    // The own post had already gone out when Weibo refused, and the sends that follow must reuse
    // it.
    EXPECT_EQ(m_posts->postCount(), 1);
    EXPECT_TRUE(m_platforms->statuses(bound.id).isEmpty());
    // An answer without "created_at" (or with it of another type).
    for (const QVariant &created : {QVariant(), QVariant(1702461600)}) {
        // The answer now arrives as a successful request, so only its content can show that no
        // status was created.
        standin().setReply(QStringLiteral("statuses/upload_url_text.json"),
                           created.isValid() ? QVariantMap{{"created_at", created}} : QVariantMap{{"error", "busy"}});
        qmxtest::tap(composer->sendButton());
        ASSERT_TRUE(qmxtest::waitFor([&] { return composer->sendButton()->isEnabled(); }, 5000));
        EXPECT_TRUE(toastTexts().contains(QStringLiteral("微博分享失败...")));
        EXPECT_EQ(topLandscape(), QStringLiteral("KLineShareToWeiboViewController"));
    }
    standin().clearReply(QStringLiteral("statuses/upload_url_text.json"));
    EXPECT_EQ(m_posts->postCount(), 1);
    // The good token: the same post, the status with its suffix and the picture.
    m_user->wbToken = bound.accessToken;
    qmxtest::tap(composer->sendButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_platforms->statuses(bound.id).size() == 1; }, 5000));
    EXPECT_EQ(m_posts->postCount(), 1);
    const WeiboPostStandin::Post post = m_posts->posts(m_user->userId).last();
    const QVariantMap status = m_platforms->statuses(bound.id).last();
    // The status is the post's text, the link to its page and the suffix. The two-argument arg()
    // replaces both places in one pass, so a percent sign in the address is not taken for a place
    // marker.
    EXPECT_EQ(status.value("text").toString(),
              post.text + QStringLiteral("详情：%1weibo/weibo-detail.jsp?id=%2 (分享自:@溪石港金融社交)")
                              .arg(NetWorkManage::getApiBaseUrl(), post.id));
    EXPECT_EQ(status.value("pic").toString(), post.fileName);
    EXPECT_TRUE(qmxtest::waitFor([] { return toastTexts().contains(QStringLiteral("微博分享成功！^_^")); }, 5000));
    // Back 0.1 s later: the result screen.
    EXPECT_TRUE(qmxtest::waitFor([this] { return topLandscape() == QStringLiteral("KlinearenaResult"); }, 5000));
}

TEST_F(KLineShareTest, OwnPostRefusalsAndFailuresLeaveTheSendReady)
{
    // The first three are proper answers without a usable id and show the posting error. The last
    // is an HTTP failure and shows the network toast.
    const struct {
        const char *name;
        StandinReply reply;
        const char *toast;
    } cases[] = {
        {"refused", StandinReply::json(QVariantMap{{"success", "false"}}), "发表失败"},
        {"true", StandinReply::json(QVariantMap{{"success", true}}), "发表失败"},
        {"zero", StandinReply::json(QVariantMap{{"success", 0}}), "发表失败"},
        {"broken", StandinReply::raw("<html>", "text/html", 502), "网速不给力，请检查网络！"},
    };
    // One composer serves all the cases, so each send also proves that the failure before it left
    // the button working.
    QPointer<Composer> composer = open(3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        standin().setReply(QStringLiteral("addWeibo"), c.reply);
        qmxtest::tap(composer->sendButton());
        ASSERT_TRUE(qmxtest::waitFor([&] { return composer->sendButton()->isEnabled(); }, 5000));
        EXPECT_TRUE(toastTexts().contains(QString::fromUtf8(c.toast))) << toastTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(composer->sendButton()->isEnabled());
        EXPECT_FALSE(progressShowing(composer));
        // A WeChat message needs the id of a post, so a refused post must not lead to one.
        EXPECT_TRUE(m_weChat->requests().isEmpty());
        // Three cases expect the same words, so a toast left over from one would satisfy the check
        // of the next.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *t = qobject_cast<ui::Toast *>(w))
                t->dismiss(false);
        // Widgets deleted with deleteLater stay in allWidgets() until their deferred delete runs,
        // so it is forced here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Without a picture the post is text only.
    standin().clearReply(QStringLiteral("addWeibo"));
    m_delegate->navLandscape()->popToRootViewController(false);
    composer = open(2, QStringLiteral("没有截图也能分享"), false, false);
    qmxtest::tap(composer->sendButton());
    // The count is exactly 1 because none of the failed posts above reached WeChat.
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_weChat->requests().size() == 1; }, 5000));
    // Kind 1 is a post with text only, where the same share with a picture gives kind 2.
    EXPECT_EQ(m_posts->posts(m_user->userId).last().kind, 1);
    EXPECT_TRUE(m_posts->posts(m_user->userId).last().fileName.isEmpty());
}

TEST_F(KLineShareTest, FacesMentionsAndTheWeiboCheck)
{
    QPointer<Composer> composer = open(QVariant(QStringLiteral("4"))); // not a number: the Weibo kind
    EXPECT_EQ(composer->kind(), 4);
    EXPECT_TRUE(qmxtest::waitFor([&] { return composer->isWeiboLoginDone(); }, 5000));
    EXPECT_EQ(standin().requestCount(QStringLiteral("users/show.json")), 1); // at first appearance
    composer->textView()->setText(QStringLiteral("赢了"));
    // Puts the caret behind the first character, so that an insert at the caret can be told from
    // one at the end.
    composer->textView()->setSelectedRange(1, 0);
    composer->toolView()->buttonPressed(WBToolView::FaceTag);
    EXPECT_EQ(composer->savedCaret(), qMakePair(1, 0));
    // The panel fills the bottom of the 320 pixel screen: 320 - 158 = 162. The 44 pixel tool bar
    // rests on its upper edge, at 118.
    EXPECT_TRUE(qmxtest::waitFor([&] { return composer->facePanel()->geometry() == QRect(0, 162, 568, 158); }));
    EXPECT_EQ(composer->toolView()->geometry(), QRect(0, 162 - 44, 568, 44));
    // Faces go in at the saved caret, which moves on by the length of each one: from 1 to 5 after
    // the first, four characters long, and to 8 after the second.
    composer->WBFaceAutoAdaptAddFaceForText(QStringLiteral("[哈哈]"));
    composer->WBFaceAutoAdaptAddFaceForText(QStringLiteral("[赞]"));
    EXPECT_EQ(composer->textView()->text(), QStringLiteral("赢[哈哈][赞]了"));
    // A mention is added at the end and leaves the saved caret at 8, so the face tapped next still
    // lands behind the second one and not behind the mention.
    composer->didSelectedOneLine(QStringLiteral("@张良 "));
    EXPECT_EQ(composer->textView()->text(), QStringLiteral("赢[哈哈][赞]了@张良 "));
    qmxtest::tap(composer->facePanel()->faceButton(3));
    EXPECT_EQ(composer->textView()->text(), QStringLiteral("赢[哈哈][赞][哈哈]了@张良 "));
    qmxtest::screenshot(composer, QStringLiteral("share_arena_composer_weibo_faces"));
    // The text view ending editing slides the panel away.
    composer->textView()->delegate().growingTextViewDidEndEditing(composer->textView());
    // 600 lies below the 320 pixel screen, so the panel is out of sight.
    EXPECT_TRUE(qmxtest::waitFor([&] { return composer->facePanel()->y() == 600; }));
    // The mention picker slides in over the screen.
    composer->toolView()->buttonPressed(WBToolView::AtTag);
    ASSERT_NE(composer->atFriends(), nullptr);
    EXPECT_EQ(composer->atFriends()->parentWidget(), composer.data());
    // The friends arrive after the picker has opened. Its sections exist from the start, so at(25)
    // is valid while that section is still empty.
    EXPECT_TRUE(qmxtest::waitFor([&] { return !composer->atFriends()->sections().at(25).isEmpty(); }, 5000));
    qmxtest::screenshot(composer, QStringLiteral("share_arena_mention_picker"));
    composer->atFriends()->backAction();

    // Before the check finished a send starts it again instead.
    standin().setReply(QStringLiteral("users/show.json"), StandinReply{200, "application/json", "{}", 2000});
    m_delegate->navLandscape()->popToRootViewController(false);
    composer = open(4);
    EXPECT_FALSE(composer->isWeiboLoginDone());
    // Taken just before the tap, so the check made when the screen appeared does not have to be
    // told apart from the new one by hand.
    const int checks = standin().requestCount(QStringLiteral("users/show.json"));
    qmxtest::tap(composer->sendButton());
    EXPECT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("users/show.json")) > checks; }, 5000));
    // The tap only started the login check: no post may go out before the account is confirmed.
    EXPECT_EQ(m_posts->postCount(), 0);
}

TEST_F(KLineShareTest, GoingBackTheThreeWays)
{
    const struct {
        QString publicChoice;
        bool training;
        const char *screen;
    } ways[] = {{QStringLiteral("KLinearenaPublicMainVC"), false, "KLinearenaPublicMainVC"},
                {QString(), true, "KlinearenaMain"},
                {QString(), false, "KlinearenaResult"}};
    for (const auto &w : ways) {
        SCOPED_TRACE(w.screen);
        // The key is written only when there is a choice, so the other two rounds run without it
        // and fall through to the training flag.
        if (!w.publicChoice.isEmpty())
            QMXCache::shareQMXCache().putValueToParamDictionary(Composer::PublicModel, w.publicChoice, Composer::GobackKey);
        QPointer<Composer> composer = open(3, QStringLiteral("回去"), w.training);
        qmxtest::tap(composer->backButton());
        EXPECT_TRUE(qmxtest::waitFor([&] { return topLandscape() == QString::fromLatin1(w.screen); }, 5000));
        // A choice left in the cache would win over the training flag in the next round.
        QMXCache::shareQMXCache().removeParamFromModelDictionary(Composer::PublicModel, Composer::GobackKey);
        m_delegate->navLandscape()->popToRootViewController(false);
    }
    // None of them registered: the composer just closes.
    ui::ScreenRegistry::instance().remove(QStringLiteral("KlinearenaResult"));
    // Without a choice or training the way back leads to the result screen, which can no longer be
    // created. The whole landscape stack then has to close, or the user would be stuck in the
    // composer.
    QPointer<Composer> composer = open(3);
    qmxtest::tap(composer->backButton());
    EXPECT_TRUE(qmxtest::waitFor([this] { return !landscapeShown(); }, 5000));
}

} // namespace
