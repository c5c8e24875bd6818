// The share composer: its rules as tables, then whole shares against the stand-in (the own post,
// the WeChat message, the Weibo status with its short link, the invitation), the answers, the bad
// replies and the ways back.
#include "ShareFixture.h"

#include "net/HttpQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressHud.h"
#include "platform/SoftKeyboard.h"
#include "platform/Toast.h"
#include "platform/View.h"
#include "share/LooseNotation.h"
#include "share/ShareSendChain.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "share/WBEditImageViewController.h"
#include "share/WBShareIndexViewController.h"
#include "share/WBVoteViewController.h"
#include "text/HPGrowingTextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>

using namespace share_test;

namespace {

using ShareComposer = WBShareIndexViewController;

QImage quoteShot(int w = 320, int h = 480)
{
    QImage shot(w, h, QImage::Format_RGB32);
    shot.fill(QColor(245, 246, 248));
    QPainter p(&shot);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 24; ++i) {
        const int open = h / 2 + int(60 * std::sin(i / 3.0));
        const int close = open + ((i * 7) % 11 - 5) * 5;
        p.setPen(close >= open ? QColor(46, 170, 80) : QColor(230, 60, 40));
        p.setBrush(p.pen().color());
        p.drawRect(10 + i * 12, qMin(open, close), 7, qMax(2, qAbs(close - open)));
    }
    return shot;
}

TEST(ShareComposerRulesTest, LimitsPerTypeAndMode)
{
    const struct {
        int type;
        bool weChat;
        bool invitation;
        qint64 limit;
    } cases[] = {{2, false, false, 127}, {1, false, false, 117}, {3, false, false, 127}, {16, false, false, 127},
                 {0, false, false, 117}, {10, false, false, 117}, {19, false, false, 117}, {17, false, false, 117},
                 {2, true, false, 140},  {1, true, false, 140},   {19, true, false, 140}, {2, false, true, 140},
                 {1, false, true, 140}};
    for (const auto &c : cases)
        EXPECT_EQ(ShareComposer::textLimit(c.type, c.weChat, c.invitation), c.limit)
            << c.type << " weChat " << c.weChat << " invitation " << c.invitation;
}

TEST(ShareComposerRulesTest, SuffixPerType)
{
    const QString link = QStringLiteral("http://t.cn/abc");
    for (int type = 0; type <= 21; ++type) {
        const bool details = type == 2 || type == 3 || type == 9 || (type >= 11 && type <= 16);
        EXPECT_EQ(ShareComposer::linkSuffix(type, link),
                  details ? QStringLiteral(" 详情:http://t.cn/abc") : QStringLiteral(" http://t.cn/abc (分享自@溪石港金融社交 )"))
            << type;
    }
}

TEST(ShareComposerRulesTest, ContentForPictureAndReference)
{
    const QString ref = QStringLiteral("{cType:3,content:{relType:paper,relId:77},isFile:0}");
    const struct {
        QString picture;
        QString reference;
        QString content;
    } cases[] = {
        {QStringLiteral("1_2.jpg"), QString(), QStringLiteral("[{cType:2,content:'1_2.jpg',isFile:1}]")},
        {QStringLiteral("1_2.jpg"), ref, QStringLiteral("[{cType:2,content:'1_2.jpg',isFile:1},") + ref + QStringLiteral("]")},
        {QString(), ref, QStringLiteral("[") + ref + QStringLiteral("]")},
        {QString(), QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShareComposer::contentText(c.picture, c.reference), c.content);
}

TEST(ShareComposerRulesTest, ShortLinkRepliesAndDictionaryValues)
{
    const QVariantMap good{{"url_short", "http://t.cn/RzX1"}, {"url_long", "http://x/"}, {"result", true}};
    const struct {
        const char *name;
        QVariant reply;
        const char *link; // nullptr: none
    } cases[] = {
        {"good", QVariantMap{{"urls", QVariantList{good}}}, "http://t.cn/RzX1"},
        {"result as text", QVariantMap{{"urls", QVariantList{QVariantMap{{"url_short", "http://t.cn/2"}, {"result", "true"}}}}},
         "http://t.cn/2"},
        {"urls missing", QVariantMap{{"error", "x"}}, nullptr},
        {"urls empty", QVariantMap{{"urls", QVariantList{}}}, nullptr},
        {"urls a text", QVariantMap{{"urls", "http://t.cn/RzX1"}}, nullptr},
        {"result false", QVariantMap{{"urls", QVariantList{QVariantMap{{"url_short", "http://t.cn/3"}, {"result", false}}}}},
         nullptr},
        {"result missing", QVariantMap{{"urls", QVariantList{QVariantMap{{"url_short", "http://t.cn/3"}}}}}, nullptr},
        {"url_short a number", QVariantMap{{"urls", QVariantList{QVariantMap{{"url_short", 12}, {"result", true}}}}}, nullptr},
        {"url_short empty", QVariantMap{{"urls", QVariantList{QVariantMap{{"url_short", ""}, {"result", true}}}}}, nullptr},
        {"not a map", QVariantList{good}, nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QString> link = ShareComposer::shortLinkOf(c.reply);
        EXPECT_EQ(link.has_value(), c.link != nullptr) << c.name;
        if (link && c.link) {
            EXPECT_EQ(*link, QString::fromLatin1(c.link)) << c.name;
        }
    }
    EXPECT_EQ(ShareComposer::shareTypeOf(2), 2);
    EXPECT_EQ(ShareComposer::shareTypeOf(19.0), 19);
    EXPECT_EQ(ShareComposer::shareTypeOf(QStringLiteral("2")), 0); // a text is no share type
    EXPECT_EQ(ShareComposer::shareTypeOf(QVariant()), 0);
    for (const QVariant &on : {QVariant(true), QVariant(QStringLiteral("1")), QVariant(1)})
        EXPECT_TRUE(ShareComposer::isOn(on)) << on.toString().toStdString();
    for (const QVariant &off : {QVariant(), QVariant(false), QVariant(QStringLiteral("0")), QVariant(QString()), QVariant(0)})
        EXPECT_FALSE(ShareComposer::isOn(off)) << off.toString().toStdString();
}

} // namespace

namespace share_test {

// The moment a toast with the given text was shown, on the test's clock.
class ToastShownAt : public QObject {
public:
    ToastShownAt(const QString &text, const QElapsedTimer &clock) : m_text(text), m_clock(clock)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ToastShownAt() override { QCoreApplication::instance()->removeEventFilter(this); }
    qint64 at = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && at < 0)
            if (auto *toast = qobject_cast<ui::Toast *>(watched); toast && toast->text() == m_text)
                at = m_clock.elapsed();
        return false;
    }

private:
    QString m_text;
    const QElapsedTimer &m_clock;
};

class ShareComposerTest : public ShareFixture {
protected:
    void SetUp() override
    {
        ShareFixture::SetUp();
        m_user = signInAccount(AccountStore::DemoAccount);
        m_identity = weiboIdentity(true);
        m_user->wbUid = m_identity.id;
        m_user->wbToken = m_identity.accessToken;
    }
    void TearDown() override
    {
        QMXCache::shareQMXCache().setCache({});
        ShareFixture::TearDown();
    }

    // The share dictionary, then the composer pushed.
    QPointer<ShareComposer> open(const QVariantMap &dict)
    {
        QMXCache::shareQMXCache().putValueToParamDictionaryModel(ShareToWeiboOrWeixin::SinaShareDict, dict);
        auto *composer = new ShareComposer;
        nav()->pushViewController(composer, false);
        EXPECT_TRUE(qmxtest::waitFor([composer] { return composer->isVisible(); }, 5000));
        qmxtest::waitForAnimations(m_delegate->window(), 3000);
        return composer;
    }
    static QVariantMap weChatShare(bool session, const QString &text = QStringLiteral("上证指数今天放量大涨，来看看"))
    {
        return {{"btnType", 1},
                {"isShareToWeixin", true},
                {"isShareToSession", session},
                {"WeiXinNewsTitle", QStringLiteral("溪石港：上证指数")},
                {"WeiXinNewsImasgeName", QString()},
                {"DescText", text},
                {"ScreenImage", quoteShot()}};
    }
    static QVariantMap weiboShare(int type, const QString &text = QStringLiteral("贵州茅台放量突破，值得关注"))
    {
        return {{"btnType", type}, {"DescText", text}, {"ScreenImage", quoteShot()}};
    }
    // Lets a push or pop finish before the next key.
    void settle()
    {
        qmxtest::waitForAnimations(m_delegate->window(), 3000);
        nav()->finishTransition();
    }
    bool progressShowing(ShareComposer *c) const { return c->getProgressHUD() && c->getProgressHUD()->isShowing(); }
    ui::AlertView *visibleAlert(const QString &name, const QString &message) const
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *a = qobject_cast<ui::AlertView *>(w); a && a->isVisible() && a->objectName() == name
                                                           && qmxtest::findByText(a, message))
                return a;
        return nullptr;
    }
    void dismissToasts()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *t = qobject_cast<ui::Toast *>(w))
                t->dismiss(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Sends and waits until the composer is ready again (or gone).
    void sendAndSettle(const QPointer<ShareComposer> &c)
    {
        qmxtest::tap(c->sendButton());
        qmxtest::waitFor([&] { return !c || (!progressShowing(c) && c->sendButton()->isEnabled()); }, 5000);
    }
    QString get(const QString &url, QString *location = nullptr)
    {
        QNetworkAccessManager net;
        QNetworkRequest request{QUrl(url)};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = net.get(request);
        EXPECT_TRUE(qmxtest::waitFor([reply] { return reply->isFinished(); }, 5000));
        if (location)
            *location = reply->header(QNetworkRequest::LocationHeader).toUrl().toString();
        const QString body = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        return body;
    }

    std::shared_ptr<QMXUser> m_user;
    OpenPlatformIdentity m_identity;
};

TEST_F(ShareComposerTest, WeChatChatAndTimelineWithEveryAnswer)
{
    for (const bool session : {true, false}) {
        SCOPED_TRACE(session);
        QPointer<ShareComposer> composer = open(weChatShare(session));
        EXPECT_EQ(composer->titleLabel()->text(), session ? QStringLiteral("转发给微信好友") : QStringLiteral("转发到微信朋友圈"));
        EXPECT_EQ(composer->textView()->maxTextLimitCount(), 140);
        EXPECT_TRUE(composer->toolView()->faceBtn()->isHidden());
        EXPECT_TRUE(composer->toolView()->atBtn()->isHidden());
        EXPECT_TRUE(composer->toolView()->imageBtn()->isHidden());
        EXPECT_TRUE(composer->facePanel()->isHidden());
        EXPECT_EQ(composer->textView()->text(), QStringLiteral("上证指数今天放量大涨，来看看"));
        EXPECT_FALSE(shareDictionary().contains("DescText"));
        EXPECT_FALSE(shareDictionary().contains("btnType"));
        EXPECT_FALSE(composer->thumbnail()->isHidden());
        if (session)
            qmxtest::screenshot(m_delegate->window(), QStringLiteral("share_composer_wechat"));
        const int before = int(m_weChat->requests().size());
        qmxtest::tap(composer->sendButton());
        ASSERT_TRUE(qmxtest::waitFor([&] { return m_weChat->requests().size() == before + 1; }, 5000));
        EXPECT_FALSE(composer->sendButton()->isEnabled()); // until WeChat answers
        EXPECT_FALSE(progressShowing(composer));
        const WeiboPostStandin::Post post = m_posts->posts(m_user->userId).last();
        EXPECT_EQ(post.kind, 2);
        EXPECT_EQ(post.content, QStringLiteral("[{cType:2,content:'%1',isFile:1}]").arg(post.fileName));
        // Saved 480 high.
        EXPECT_EQ(QImage::fromData(m_files->file(post.fileName)).size(), QSize(320, 480));
        const platform::SocialRequest message = m_weChat->requests().last();
        EXPECT_EQ(message.title, QStringLiteral("溪石港：上证指数"));
        EXPECT_EQ(message.description, QStringLiteral("上证指数今天放量大涨，来看看")); // no suffix
        EXPECT_EQ(message.url, ShareSendChain::linkForPost(post.id));
        EXPECT_EQ(message.scene, session ? 0 : 1);
        const struct {
            int code;
            const char *message;
        } codes[] = {{-1, "微信分享失败..."}, {-3, "微信分享失败..."}, {-4, "微信拒绝验证..."}, {-2, nullptr}, {5, nullptr}};
        for (const auto &c : codes) {
            platform::NotificationCenter::defaultCenter().post(WeixinResp, nullptr, {{"data", c.code}});
            EXPECT_TRUE(composer->sendButton()->isEnabled()) << c.code;
            ui::AlertView *alert = c.message ? visibleAlert("weixinResultAlert", QString::fromUtf8(c.message)) : nullptr;
            EXPECT_EQ(alert != nullptr, c.message != nullptr) << c.code;
            if (alert) {
                alert->setObjectName(QString());
                qmxtest::tap(alert->buttonAtIndex(0));
            }
            EXPECT_EQ(nav()->topViewController(), composer.data()) << c.code;
        }
        platform::NotificationCenter::defaultCenter().post(WeixinResp, nullptr, {{"data", 0}});
        ui::AlertView *done = visibleAlert("weixinResultAlert", QStringLiteral("微信分享成功..."));
        ASSERT_NE(done, nullptr);
        done->setObjectName(QString());
        qmxtest::tap(done->buttonAtIndex(0));
        EXPECT_TRUE(qmxtest::waitFor([&] { return !composer; }, 5000));
        EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(ShareToWeiboOrWeixin::SinaShareDict));
    }
}

TEST_F(ShareComposerTest, WeiboWithAVoteTheShortLinkAndThePostsPage)
{
    const QStringList options{QStringLiteral("涨'停"), QStringLiteral("跌\\破"), QStringLiteral("横盘🐂")};
    QVariantMap dict = weiboShare(2);
    dict.insert("isVote", "1");
    dict.insert("voteTitle", QStringLiteral("明天茅台怎么走？"));
    dict.insert("voteType", "1");
    dict.insert("voteOption", LooseNotation::voteOptions(options));
    dict.insert("voteOptionArray", QVariantList(options.cbegin(), options.cend()));
    QPointer<ShareComposer> composer = open(dict);
    EXPECT_EQ(composer->titleLabel()->text(), QStringLiteral("分享到新浪微博"));
    EXPECT_EQ(composer->textView()->maxTextLimitCount(), 127);
    EXPECT_TRUE(composer->toolView()->isVote());
    ASSERT_NE(composer->votePanel(), nullptr);
    EXPECT_EQ(composer->votePanel()->geometry(), QRect(0, composer->layoutHeight() - 216, 320, 216));
    QWidget *scroll = ui::viewWithTag(composer->votePanel(), ShareComposer::VotePanelScrollTag);
    ASSERT_NE(scroll, nullptr);
    auto *question = qobject_cast<QLabel *>(qmxtest::findByObjectName(scroll, "voteQuestion"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("问题：明天茅台怎么走？"));
    EXPECT_EQ(question->geometry().topLeft(), QPoint(20, 20));
    EXPECT_NE(qmxtest::findByText(scroll, QStringLiteral("C.")), nullptr);
    EXPECT_NE(qmxtest::findByText(scroll, QStringLiteral("横盘🐂")), nullptr);
    // The bind refresh went out with the user's Weibo identity.
    EXPECT_TRUE(qmxtest::waitFor([this] { return standin().requestCount("getBindUser") >= 1; }, 3000));
    EXPECT_EQ(standin().lastRequest("getBindUser").field("accessId"), m_identity.id);
    composer->textView()->resignFirstResponder();
    qmxtest::waitForAnimations(m_delegate->window(), 3000);
    qmxtest::screenshot(m_delegate->window(), QStringLiteral("share_composer_weibo_vote"));

    // When the success was shown and when the composer went, each as it happened.
    QElapsedTimer clock;
    clock.start();
    const ToastShownAt success(QStringLiteral("微博分享成功！^_^"), clock);
    qint64 goneAt = -1;
    QObject::connect(composer.data(), &QObject::destroyed, [&] { goneAt = clock.elapsed(); });
    qmxtest::tap(composer->sendButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_platforms->statuses(m_identity.id).size() == 1; }, 5000));
    const WeiboPostStandin::Post post = m_posts->posts(m_user->userId).last();
    EXPECT_EQ(post.kind, 3);
    EXPECT_EQ(post.voteTitle, QStringLiteral("明天茅台怎么走？"));
    EXPECT_EQ(post.voteType, QStringLiteral("1"));
    EXPECT_EQ(post.options, options);
    EXPECT_EQ(post.content, QStringLiteral("[{cType:2,content:'%1',isFile:1}]").arg(post.fileName));
    const QVariantMap status = m_platforms->statuses(m_identity.id).last();
    const QString text = status.value("text").toString();
    ASSERT_TRUE(text.startsWith(QStringLiteral("贵州茅台放量突破，值得关注 详情:"))) << text.toStdString();
    EXPECT_EQ(status.value("pic").toString(), post.fileName);
    // The short link leads to the post's page, which shows the vote.
    const QString shortLink = text.mid(text.indexOf(QStringLiteral("详情:")) + 3);
    EXPECT_TRUE(shortLink.contains(QStringLiteral("/weibo/2/s/"))) << shortLink.toStdString();
    QString location;
    get(shortLink, &location);
    EXPECT_EQ(location, ShareSendChain::linkForPost(post.id));
    const QString page = get(location);
    EXPECT_TRUE(page.contains(QStringLiteral("明天茅台怎么走？")));
    EXPECT_TRUE(page.contains(QStringLiteral("<li>涨'停</li>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<li>跌\\破</li>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<li>横盘🐂</li>")));
    EXPECT_TRUE(qmxtest::waitFor([] { return toastTexts().contains(QStringLiteral("微博分享成功！^_^")); }, 3000));
    // Gone 1.5 s after the success, not before (a coarse timer may fire a twentieth early).
    ASSERT_TRUE(qmxtest::waitFor([&] { return !composer; }, 30000));
    ASSERT_GE(success.at, 0);
    EXPECT_GE(goneAt - success.at, 1500 * 95 / 100) << "closed too soon after the success";
}

TEST_F(ShareComposerTest, AStatusOver140LowersTheLimitAndAShorterTextGoesAsANewPost)
{
    QPointer<ShareComposer> composer = open(weiboShare(1, QStringLiteral("涨").repeated(117)));
    EXPECT_EQ(composer->textView()->maxTextLimitCount(), 117);
    qmxtest::tap(composer->sendButton());
    ASSERT_TRUE(qmxtest::waitFor([] { return toastTexts().contains(QStringLiteral("字数超过限制")); }, 5000));
    EXPECT_FALSE(progressShowing(composer));
    EXPECT_TRUE(composer->sendButton()->isEnabled());
    EXPECT_EQ(m_posts->postCount(), 1); // the own post stays
    EXPECT_TRUE(m_platforms->statuses(m_identity.id).isEmpty());
    const QString shortLink = ShareComposer::shortLinkOf(
        QVariantMap{{"urls", QVariantList{QVariantMap{{"result", true},
                                                       {"url_short", QStringLiteral("http://127.0.0.1:%1/weibo/2/s/0000000")
                                                                         .arg(standin().httpPort())}}}}}).value();
    const qint64 lowered = 140 - HPGrowingTextView::getTextLenthByString(ShareComposer::linkSuffix(1, shortLink));
    EXPECT_EQ(composer->textView()->maxTextLimitCount(), lowered);
    EXPECT_LT(lowered, 117);
    // Shortened to the new limit: a new own post (the text changed) and the status.
    dismissToasts();
    composer->textView()->setText(QStringLiteral("涨").repeated(int(lowered)));
    qmxtest::tap(composer->sendButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_platforms->statuses(m_identity.id).size() == 1; }, 5000));
    EXPECT_EQ(m_posts->postCount(), 2);
    EXPECT_EQ(HPGrowingTextView::getTextLenthByString(m_platforms->statuses(m_identity.id).last().value("text").toString()),
              140);
}

TEST_F(ShareComposerTest, ShareType19PostsItsOwnLinkAndHasNoVote)
{
    QVariantMap dict = weChatShare(true);
    dict.insert("btnType", 19);
    dict.insert("ShareUrl", QStringLiteral("http://127.0.0.1/qmx/vote/detail.jsp?voteId=31"));
    QPointer<ShareComposer> composer = open(dict);
    EXPECT_TRUE(composer->toolView()->voteBtn()->isHidden());
    qmxtest::tap(composer->sendButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_weChat->requests().size() == 1; }, 5000));
    EXPECT_EQ(m_weChat->requests().last().url, QStringLiteral("http://127.0.0.1/qmx/vote/detail.jsp?voteId=31"));
    EXPECT_EQ(m_posts->postCount(), 1);
}

TEST_F(ShareComposerTest, InvitationGoesStraightToWeiboWithTheShowreel)
{
    QPointer<ShareComposer> composer =
        open({{"isFindFriend", "1"}, {"DescText", QStringLiteral("我在溪石港炒股，一起来 @溪石港金融社交")}});
    EXPECT_TRUE(composer->isInvitation());
    EXPECT_EQ(composer->textView()->maxTextLimitCount(), 140);
    EXPECT_TRUE(composer->toolView()->imageBtn()->isHidden());
    EXPECT_TRUE(composer->toolView()->voteBtn()->isHidden());
    EXPECT_TRUE(composer->thumbnail()->isHidden());
    qmxtest::tap(composer->sendButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_platforms->statuses(m_identity.id).size() == 1; }, 5000));
    const QVariantMap status = m_platforms->statuses(m_identity.id).last();
    EXPECT_EQ(status.value("text").toString(), QStringLiteral("我在溪石港炒股，一起来 @溪石港金融社交"));
    EXPECT_EQ(status.value("pic").toString(), QStringLiteral("weibo_image_showreel.jpg"));
    EXPECT_FALSE(QImage::fromData(m_files->file(QStringLiteral("weibo_image_showreel.jpg"))).isNull());
    EXPECT_EQ(m_posts->postCount(), 0);
    EXPECT_EQ(standin().requestCount("short_url/shorten.json"), 0);
    EXPECT_TRUE(qmxtest::waitFor([&] { return !composer; }, 5000));
}

TEST_F(ShareComposerTest, ContentAndKindForEachPictureAndReference)
{
    const QString ref = QStringLiteral("{cType:3,content:{relType:news,relId:901},isFile:0}");
    const struct {
        const char *name;
        bool picture;
        bool reference;
        bool deletePicture;
        bool vote;
        int kind;
        const char *content; // %1 the picture file, %2 the reference
    } cases[] = {
        {"picture", true, false, false, false, 2, "[{cType:2,content:'%1',isFile:1}]"},
        {"picture and reference", true, true, false, false, 2, "[{cType:2,content:'%1',isFile:1},%2]"},
        {"reference", false, true, false, false, 2, "[%2]"},
        {"picture deleted, reference", true, true, true, false, 2, "[%2]"},
        {"neither", false, false, false, false, 1, ""},
        {"picture deleted", true, false, true, false, 1, ""},
        {"vote alone", false, false, false, true, 3, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap dict{{"btnType", 2}, {"DescText", QString::fromUtf8(c.name)}};
        if (c.picture)
            dict.insert("ScreenImage", quoteShot());
        if (c.reference) {
            dict.insert("isReference", "1");
            dict.insert("cType3", ref);
        }
        if (c.vote) {
            dict.insert("isVote", "1");
            dict.insert("voteTitle", QStringLiteral("今天收红还是收绿？"));
            dict.insert("voteType", "2");
            dict.insert("voteOption", LooseNotation::voteOptions({QStringLiteral("红"), QStringLiteral("绿")}));
            dict.insert("voteOptionArray", QVariantList{QStringLiteral("红"), QStringLiteral("绿")});
        }
        QPointer<ShareComposer> composer = open(dict);
        if (c.deletePicture) {
            ASSERT_FALSE(composer->deleteButton()->isHidden());
            qmxtest::tap(composer->deleteButton());
            ui::AlertView *alert = visibleAlert("deleteImageAlert", QStringLiteral("删除图片？"));
            ASSERT_NE(alert, nullptr);
            EXPECT_NE(qmxtest::findByText(alert, QStringLiteral("提示")), nullptr);
            EXPECT_EQ(alert->buttonAtIndex(0)->text(), QStringLiteral("取消"));
            EXPECT_EQ(alert->buttonAtIndex(1)->text(), QStringLiteral("是的"));
            if (std::string(c.name) == "picture deleted")
                qmxtest::screenshot(m_delegate->window(), QStringLiteral("share_composer_delete_alert"));
            alert->setObjectName(QString());
            qmxtest::tap(alert->buttonAtIndex(1));
            EXPECT_TRUE(composer->thumbnail()->isHidden());
            EXPECT_FALSE(shareDictionary().contains("ScreenImage"));
        }
        const int before = m_posts->postCount();
        qmxtest::tap(composer->sendButton());
        ASSERT_TRUE(qmxtest::waitFor([&] { return m_posts->postCount() == before + 1; }, 5000));
        const WeiboPostStandin::Post post = m_posts->posts(m_user->userId).last();
        EXPECT_EQ(post.kind, c.kind);
        EXPECT_EQ(post.content, QString::fromUtf8(c.content).replace(QStringLiteral("%1"), post.fileName).replace(QStringLiteral("%2"), ref));
        EXPECT_EQ(post.fileName.isEmpty(), !c.picture || c.deletePicture);
        qmxtest::waitFor([&] { return !composer; }, 5000);
        if (composer)
            nav()->popViewController(false);
        qmxtest::waitFor([&] { return !composer; }, 3000);
    }
}

TEST_F(ShareComposerTest, OwnPostRepliesRefusalsAndFailures)
{
    const struct {
        const char *name;
        StandinReply reply;
        const char *toast; // nullptr: the share goes on
    } cases[] = {
        {"false", StandinReply::json(QVariantMap{{"success", "false"}}), "发表失败"},
        {"empty", StandinReply::json(QVariantMap{{"success", ""}}), "发表失败"},
        {"zero", StandinReply::json(QVariantMap{{"success", "0"}}), "发表失败"},
        {"broken", StandinReply::raw("<html>", "text/html", 502), "网速不给力，请检查网络！"},
        {"an id", StandinReply::json(QVariantMap{{"success", "880777"}}), nullptr},
    };
    QPointer<ShareComposer> composer = open(weiboShare(2));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        standin().setReply(QStringLiteral("addWeibo"), c.reply);
        standin().clearRequestLog();
        sendAndSettle(composer);
        if (c.toast) {
            EXPECT_TRUE(toastTexts().contains(QString::fromUtf8(c.toast))) << toastTexts().join('|').toStdString();
            EXPECT_EQ(standin().requestCount("short_url/shorten.json"), 0);
            EXPECT_TRUE(composer->sendButton()->isEnabled());
            EXPECT_FALSE(progressShowing(composer));
        } else {
            // The canned reply kept no picture, so Weibo refuses the status; the link was the post's.
            ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("statuses/upload_url_text.json") == 1; }, 5000));
            EXPECT_EQ(standin().lastRequest("short_url/shorten.json").field("url_long"),
                      ShareSendChain::linkForPost(QStringLiteral("880777")));
        }
        dismissToasts();
    }
}

TEST_F(ShareComposerTest, BadShortLinkAndStatusRepliesAndFailures)
{
    const struct {
        const char *name;
        const char *operation;
        StandinReply reply;
        const char *toast;
    } cases[] = {
        {"urls missing", "short_url/shorten.json", StandinReply::json(QVariantMap{{"error", "x"}}), "网速不给力，请检查网络！"},
        {"urls empty", "short_url/shorten.json", StandinReply::json(QVariantMap{{"urls", QVariantList{}}}), "网速不给力，请检查网络！"},
        {"result false", "short_url/shorten.json",
         StandinReply::json(QVariantMap{{"urls", QVariantList{QVariantMap{{"url_short", "http://t.cn/1"}, {"result", false}}}}}),
         "网速不给力，请检查网络！"},
        {"url_short a number", "short_url/shorten.json",
         StandinReply::json(QVariantMap{{"urls", QVariantList{QVariantMap{{"url_short", 7}, {"result", true}}}}}),
         "网速不给力，请检查网络！"},
        {"short link fails", "short_url/shorten.json", StandinReply::raw("busy", "text/plain", 503), "网速不给力，请检查网络！"},
        {"status fails", "statuses/upload_url_text.json", StandinReply::raw("busy", "text/plain", 503), "网速不给力，请检查网络！"},
        {"status without created_at", "statuses/upload_url_text.json", StandinReply::json(QVariantMap{{"id", 1}}),
         "微博分享失败..."},
    };
    QPointer<ShareComposer> composer = open(weiboShare(3));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        standin().setReply(QString::fromLatin1(c.operation), c.reply);
        sendAndSettle(composer);
        ASSERT_TRUE(composer);
        EXPECT_TRUE(toastTexts().contains(QString::fromUtf8(c.toast))) << toastTexts().join('|').toStdString();
        EXPECT_TRUE(composer->sendButton()->isEnabled());
        EXPECT_FALSE(progressShowing(composer));
        standin().clearReply(QString::fromLatin1(c.operation));
        dismissToasts();
    }
    // Every try reused the one own post.
    EXPECT_EQ(m_posts->postCount(), 1);
    EXPECT_TRUE(m_platforms->statuses(m_identity.id).isEmpty());
    // A time-out of the status request: the request layer gives up, the send is ready again.
    standin().setReply(QStringLiteral("statuses/upload_url_text.json"), QVariantMap{{"created_at", "x"}}, 200, 60000);
    const int timeout = HttpQueue::shared().timeout();
    const auto restore = qScopeGuard([timeout] { HttpQueue::shared().setTimeout(timeout); });
    HttpQueue::shared().setTimeout(300);
    sendAndSettle(composer);
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("网速不给力，请检查网络！")));
    EXPECT_TRUE(composer->sendButton()->isEnabled());
}

TEST_F(ShareComposerTest, AnEmptyWeiboTokenIsRefusedAndNoBindRefreshGoesOut)
{
    m_user->wbUid.clear();
    m_user->wbToken.clear();
    QPointer<ShareComposer> composer = open(weiboShare(2));
    EXPECT_EQ(standin().requestCount("getBindUser"), 0);
    sendAndSettle(composer);
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("网速不给力，请检查网络！")));
    EXPECT_EQ(m_posts->postCount(), 1);
    EXPECT_EQ(standin().requestCount("statuses/upload_url_text.json"), 0);
}

TEST_F(ShareComposerTest, CountedBoundsAndTheSendButton)
{
    const struct {
        int units;
        bool sent;
    } cases[] = {{127, true}, {128, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.units);
        QPointer<ShareComposer> composer = open(weiboShare(2, QStringLiteral("涨").repeated(c.units)));
        standin().clearRequestLog();
        sendAndSettle(composer);
        EXPECT_EQ(toastTexts().contains(QStringLiteral("字数不符合要求")), !c.sent);
        EXPECT_EQ(standin().requestCount("addWeibo"), c.sent ? 1 : 0);
        qmxtest::waitFor([&] { return !composer; }, 5000);
        if (composer)
            nav()->popViewController(false);
        dismissToasts();
    }
    QPointer<ShareComposer> empty = open(weiboShare(2, QString()));
    EXPECT_FALSE(empty->sendButton()->isEnabled());
    empty->textView()->setText(QStringLiteral("a"));
    EXPECT_TRUE(empty->sendButton()->isEnabled());
    empty->textView()->setText(QString());
    EXPECT_FALSE(empty->sendButton()->isEnabled());
    standin().clearRequestLog();
    empty->sendAction();
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("字数不符合要求")));
    EXPECT_EQ(standin().requestCount("addWeibo"), 0);
}

TEST_F(ShareComposerTest, DescTextSurvivesTheVoteComposerAndThePictureStep)
{
    QPointer<ShareComposer> composer = open(weiboShare(2, QStringLiteral("先写一半")));
    composer->textView()->setText(QStringLiteral("先写一半，再发起投票"));
    // The vote switch: the vote composer; back without completing turns the vote off again.
    qmxtest::tap(composer->toolView()->voteBtn());
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == QStringLiteral("WBVoteViewController"); }, 3000));
    settle();
    EXPECT_EQ(shareDictionary().value("DescText").toString(), QStringLiteral("先写一半，再发起投票"));
    auto *vote = qobject_cast<WBVoteViewController *>(nav()->topViewController());
    qmxtest::tap(vote->backButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == composer.data(); }, 3000));
    settle();
    EXPECT_EQ(composer->textView()->text(), QStringLiteral("先写一半，再发起投票"));
    EXPECT_FALSE(shareDictionary().contains("DescText"));
    EXPECT_EQ(shareDictionary().value("isVote").toString(), QStringLiteral("0"));
    EXPECT_FALSE(composer->toolView()->isVote());
    EXPECT_EQ(composer->votePanel(), nullptr);
    // The thumbnail: the picture step, and back with its picture.
    composer->textView()->setText(QStringLiteral("画完再发"));
    qmxtest::tap(composer->thumbnail());
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == QStringLiteral("WBEditImageViewController"); }, 3000));
    settle();
    EXPECT_EQ(shareDictionary().value("DescText").toString(), QStringLiteral("画完再发"));
    auto *step = qobject_cast<WBEditImageViewController *>(nav()->topViewController());
    step->complete();
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == composer.data(); }, 3000));
    settle();
    EXPECT_EQ(composer->textView()->text(), QStringLiteral("画完再发"));
    EXPECT_FALSE(composer->picture().isNull());
}

TEST_F(ShareComposerTest, AVoteCompletedOnTheComposerIsShownAndSwitchedOff)
{
    QPointer<ShareComposer> composer = open(weiboShare(2));
    composer->WBTVBtnPressedByType(1);
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == QStringLiteral("WBVoteViewController"); }, 3000));
    settle();
    auto *vote = qobject_cast<WBVoteViewController *>(nav()->topViewController());
    vote->questionView()->setText(QStringLiteral("下周大盘？"));
    vote->tableView()->setVoteTextArray({QStringLiteral("涨"), QStringLiteral("跌")});
    qmxtest::tap(vote->completeButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == composer.data(); }, 3000));
    settle();
    EXPECT_TRUE(composer->toolView()->isVote());
    ASSERT_NE(composer->votePanel(), nullptr);
    // A tap on the panel opens the vote again, with the vote in it.
    composer->WBTouchScrollViewDidTouch();
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == QStringLiteral("WBVoteViewController"); }, 3000));
    settle();
    vote = qobject_cast<WBVoteViewController *>(nav()->topViewController());
    EXPECT_EQ(vote->questionView()->text(), QStringLiteral("下周大盘？"));
    EXPECT_EQ(vote->tableView()->voteTextArray(), (QStringList{QStringLiteral("涨"), QStringLiteral("跌")}));
    qmxtest::tap(vote->backButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == composer.data(); }, 3000));
    settle();
    EXPECT_TRUE(composer->toolView()->isVote()); // completed earlier: stays
    // The switch off drops the vote.
    qmxtest::tap(composer->toolView()->voteBtn());
    EXPECT_FALSE(composer->toolView()->isVote());
    EXPECT_EQ(composer->votePanel(), nullptr);
    EXPECT_EQ(shareDictionary().value("isVote").toString(), QStringLiteral("0"));
    EXPECT_FALSE(shareDictionary().contains("voteOptionArray"));
    const int before = m_posts->postCount();
    qmxtest::tap(composer->sendButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_posts->postCount() == before + 1; }, 5000));
    EXPECT_EQ(m_posts->posts(m_user->userId).last().kind, 2);
}

TEST_F(ShareComposerTest, BackThroughAScreenshotShareSkipsThePictureStep)
{
    auto *host = pushHost(2);
    QVariantMap dict = weiboShare(2);
    dict.insert("isScreenShot", "1");
    QMXCache::shareQMXCache().putValueToParamDictionaryModel(ShareToWeiboOrWeixin::SinaShareDict, dict);
    host->pageToViewControllerForName(QStringLiteral("WBEditImageViewController"), false);
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == QStringLiteral("WBEditImageViewController"); }, 3000));
    settle();
    qobject_cast<WBEditImageViewController *>(nav()->topViewController())->complete();
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == QStringLiteral("WBShareIndexViewController"); }, 3000));
    QPointer<ShareComposer> composer = qobject_cast<ShareComposer *>(nav()->topViewController());
    qmxtest::waitForAnimations(m_delegate->window(), 3000);
    EXPECT_TRUE(composer->deleteButton()->isHidden()); // a screenshot stays
    EXPECT_FALSE(composer->thumbnail()->isHidden());
    qmxtest::tap(composer->backButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == host && !composer; }, 5000));
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(ShareToWeiboOrWeixin::SinaShareDict));
}

TEST_F(ShareComposerTest, BackWithoutAScreenshotClosesOnlyTheComposer)
{
    auto *host = pushHost(2);
    QVariantMap dict = weiboShare(2);
    dict.insert("isFindFriend", "1");
    QPointer<ShareComposer> composer = open(dict);
    qmxtest::tap(composer->backButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == host && !composer; }, 5000));
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(ShareToWeiboOrWeixin::SinaShareDict));
}

TEST_F(ShareComposerTest, FacesAtTheCaretMentionsAtTheEndAndOddDictionaryValues)
{
    QVariantMap dict{{"btnType", QStringLiteral("2")}, {"DescText", QStringLiteral("今天大涨")}, {"ScreenImage", QStringLiteral("not a picture")}};
    QPointer<ShareComposer> composer = open(dict);
    EXPECT_EQ(composer->shareType(), 0);
    EXPECT_EQ(composer->textView()->maxTextLimitCount(), 117);
    EXPECT_TRUE(composer->thumbnail()->isHidden());
    EXPECT_EQ(composer->tipBubble(), nullptr);
    composer->textView()->setSelectedRange(2, 0);
    composer->textView()->resignFirstResponder();
    EXPECT_EQ(composer->savedCaret(), 2);
    composer->WBTVBtnPressedByType(3);
    EXPECT_FALSE(composer->facePanel()->isHidden());
    qmxtest::waitForAnimations(m_delegate->window(), 3000);
    qmxtest::screenshot(m_delegate->window(), QStringLiteral("share_composer_face_panel"));
    composer->WBFVAddFaceToTextField(QStringLiteral("[哈哈]"));
    composer->WBFVAddFaceToTextField(QStringLiteral("[赞]"));
    EXPECT_EQ(composer->textView()->text(), QStringLiteral("今天[哈哈][赞]大涨"));
    composer->didSelectedOneLine(QStringLiteral("@股神老王 "));
    EXPECT_EQ(composer->textView()->text(), QStringLiteral("今天[哈哈][赞]大涨@股神老王 "));
    // The mention key slides the picker in over the composer, once made.
    composer->WBTVBtnPressedByType(2);
    ASSERT_NE(composer->atFriends(), nullptr);
    EXPECT_EQ(composer->atFriends()->parentWidget(), composer.data());
}

TEST_F(ShareComposerTest, AnswersReachingAFreedComposerAreDropped)
{
    standin().setReply(QStringLiteral("addWeibo"), QVariantMap{{"success", "880901"}}, 200, 400);
    QPointer<ShareComposer> composer = open(weiboShare(2));
    qmxtest::tap(composer->sendButton());
    nav()->popViewController(false);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !composer; }, 3000));
    qmxtest::wait(800);
    EXPECT_EQ(standin().requestCount("short_url/shorten.json"), 0);
    // And the delayed leave after a success, with the screen gone first.
    standin().clearReply(QStringLiteral("addWeibo"));
    composer = open(weiboShare(2));
    qmxtest::tap(composer->sendButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_platforms->statuses(m_identity.id).size() == 1; }, 5000));
    nav()->popViewController(false);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !composer; }, 3000));
    qmxtest::wait(1700);
    EXPECT_GE(nav()->count(), 1);
}

TEST_F(ShareComposerTest, TheKeyboardAndTheFacePanelPlaceTheToolbar)
{
    QPointer<ShareComposer> composer = open(weiboShare(2));
    composer->keyboardWillShow(QRect(0, 568 - 216, 320, 216), 0);
    qmxtest::waitForAnimations(m_delegate->window(), 3000);
    const int height = composer->layoutHeight();
    EXPECT_EQ(composer->toolView()->geometry().bottom() + 1, composer->mapFrom(composer->window(), QPoint(0, 568 - 216)).y());
    EXPECT_LE(composer->thumbnail()->geometry().bottom(), composer->toolView()->y());
    composer->keyboardWillHide(0);
    qmxtest::waitForAnimations(m_delegate->window(), 3000);
    EXPECT_EQ(composer->toolView()->y(), height - 216 - 44);
    EXPECT_LE(composer->textView()->geometry().bottom(), composer->toolView()->y());
}

} // namespace share_test
