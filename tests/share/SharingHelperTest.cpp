// The sharing helper: WeChat's registration and check, the web-page message and its thumbnail,
// the component logo, and the share dictionary each road writes; the friend helper's address-book
// numbers and its Weibo check.
#include "ShareFixture.h"

#include "share/WBShareIndexViewController.h"
#include "text/HPGrowingTextView.h"

#include "core/CommonUtil.h"
#include "core/QMXCacheManager.h"
#include "core/UploadContact.h"
#include "friends/ContactsBook.h"
#include "platform/AddressBook.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "share/WeiboFriend.h"

#include <QBuffer>
#include <QFile>

using namespace share_test;

namespace {

// Calls the sharing and friend helpers directly and checks what they leave behind: requests in the
// fixture's WeChat, alerts, analytics calls, thumbnails, the share dictionary and delegate events.
// The dictionary lives in the shared QMXCache, so a test that shares more than once empties the
// cache between rounds. Recorder turns the friend helper's callbacks into a list of strings, which
// lets a whole conversation be compared in order. The address-book test sends the same numbers
// through three routes and expects one result from them.
class SharingHelperTest : public ShareFixture {};

// Writes each callback as a word and its code, such as "start 0" or "error 6", so that order,
// codes and missing or doubled calls show up in one list comparison. The friends reply is kept
// apart, because its content is checked by itself.
struct Recorder : QObject, WeiboFriendDelegate {
    QStringList events;
    QVariant friends;
    void weiboFriendStartLoad(int code) override { events << QStringLiteral("start %1").arg(code); }
    void weiboFriendStopLoad(int code) override { events << QStringLiteral("stop %1").arg(code); }
    void weiboFriendError(int code) override { events << QStringLiteral("error %1").arg(code); }
    void weiboFriendLoginFinish() override { events << QStringLiteral("finish"); }
    void weiboFriendLoadFriendFinish(const QVariant &reply) override
    {
        events << QStringLiteral("friends");
        friends = reply;
    }
};

TEST_F(SharingHelperTest, WeChatIsRegisteredOnceAndItsCheckSaysWhyItCannotShare)
{
    EXPECT_FALSE(m_weChat->isRegistered()) << "registration waits for the first WeChat operation";
    // Check and send are repeated five times to show that later operations reuse the registration.
    // The last argument alternates, true for 0, 2 and 4 and false for 1 and 3, so both scenes go
    // through it.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(ShareToWeiboOrWeixin::checkWXCanShare());
        ShareToWeiboOrWeixin::sendNewsContentWithTitle(QStringLiteral("t"), QStringLiteral("d"), QString(),
                                                       QStringLiteral("http://x/1"), i % 2 == 0);
    }
    EXPECT_EQ(m_weChat->registrationCount(), 1);
    EXPECT_EQ(m_weChat->appId(), OpenApiSettings::current().wechatAppId);

    // In the first row neither condition holds, yet the message is the one about installing: the
    // installation is tested before the version.
    const struct {
        bool installed;
        bool supported;
        QString message;
    } cases[] = {{false, false, QStringLiteral("您没有安装微信,请先安装微信")},
                 {true, false, QStringLiteral("您微信版本太低,不支持分享,请安装更高版本的微信")}};
    for (const auto &c : cases) {
        m_weChat->setInstalled(c.installed);
        m_weChat->setApiSupported(c.supported);
        EXPECT_FALSE(ShareToWeiboOrWeixin::checkWXCanShare());
        ui::AlertView *box = alert(QStringLiteral("shareWeChatAlert"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), QStringLiteral("分享微信失败"));
        EXPECT_EQ(box->message(), c.message);
        EXPECT_EQ(box->buttonTitleAtIndex(0), QStringLiteral("OK"));
        // The name is cleared before the box goes, so the next pass, which looks its alert up by
        // the same name, cannot pick up this one if it is still around.
        box->setObjectName(QString());
        box->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(SharingHelperTest, TheWebPageMessageCarriesItsPartsAndAnEvent)
{
    ShareToWeiboOrWeixin::sendNewsContentWithTitle(QStringLiteral("快来玩【溪石港】"), QStringLiteral("说明"), QString(),
                                                   QStringLiteral("http://127.0.0.1/weibo/weibo-detail.jsp?id=7"), false);
    ASSERT_EQ(m_weChat->requests().size(), 1);
    const platform::SocialRequest sent = m_weChat->requests().first();
    EXPECT_EQ(sent.type, platform::SocialRequest::Type::WebPage);
    EXPECT_EQ(sent.title, QStringLiteral("快来玩【溪石港】"));
    EXPECT_EQ(sent.description, QStringLiteral("说明"));
    EXPECT_EQ(sent.url, QStringLiteral("http://127.0.0.1/weibo/weibo-detail.jsp?id=7"));
    // The false passed as the last argument selects scene 1, WeChat's Moments, and the analytics
    // label below names the same place.
    EXPECT_EQ(sent.scene, 1);
    EXPECT_FALSE(sent.image.isNull()) << "an empty name gives the program's icon";
    ASSERT_FALSE(m_analytics->calls().isEmpty());
    // The last call is taken, so events logged before the share do not matter.
    const auto last = m_analytics->calls().last();
    EXPECT_EQ(last.name, QStringLiteral("MoreOptionsButton"));
    EXPECT_EQ(last.properties.value("ClickType").toString(), QStringLiteral("微信朋友圈"));
}

TEST_F(SharingHelperTest, ThumbnailsComeFromLinksOrSafeNamesAndFitWeChatsLimit)
{
    // A large noisy picture, well over the limit as JPEG.
    QImage big(900, 900, QImage::Format_RGB32);
    // Neighbouring pixels differ sharply, which JPEG compresses badly. Pixel (10, 3) for instance
    // gets red (370 + 33) % 256 = 147, green 30 and blue 10 ^ 3 = 9.
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    big.save(&buffer, "PNG");
    const QString link = QStringLiteral("https://pictures.example/logo.png");
    // The picture is put in the cache under its link, so the link case below can be found without
    // a download.
    ASSERT_TRUE(QMXCacheManager::storeDataForURL(png, link));
    {
        // The braces end the file's life here: QFile closes and flushes in its destructor, so the
        // bytes are on disk before the thumbnail is asked for.
        QFile file(CommonUtil::TTPathForDocumentsResourceEtag(QStringLiteral("componentLogo.png")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
    }
    // Only the empty name falls back to the program's icon. A name or link that leads nowhere must
    // give a null image, so a caller can tell a missing picture from a default one.
    const struct {
        QString name;
        bool found;
    } cases[] = {
        {link, true},
        {QStringLiteral("componentLogo.png"), true},
        {QStringLiteral("../../componentLogo.png"), false}, // reduced to a name of its own, which is not there
        {QStringLiteral("http://pictures.example/missing.png"), false},
        {QStringLiteral("nothing-here"), false},
        {QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QImage thumb = ShareToWeiboOrWeixin::thumbnailForName(c.name);
        EXPECT_EQ(!thumb.isNull(), c.found);
        if (!thumb.isNull()) {
            // The helper returns an image and not bytes, so the size is measured by encoding it
            // again as JPEG at quality 90; it must be strictly below the limit.
            QByteArray jpeg;
            QBuffer out(&jpeg);
            out.open(QIODevice::WriteOnly);
            thumb.save(&out, "JPEG", 90);
            EXPECT_LT(jpeg.size(), ShareToWeiboOrWeixin::ThumbnailLimit);
        }
    }
}

TEST_F(SharingHelperTest, TheDefaultLogoFollowsTheScreenScale)
{
    // The larger icon starts somewhere above 1.5 and no later than 2.0. A scale of 3.0 has no name
    // of its own and shares the 2.0 one, and a scale of 0 gets the plain icon.
    EXPECT_EQ(ShareToWeiboOrWeixin::defaultLogoForScale(2.0), QStringLiteral("Icon@2x"));
    EXPECT_EQ(ShareToWeiboOrWeixin::defaultLogoForScale(3.0), QStringLiteral("Icon@2x"));
    EXPECT_EQ(ShareToWeiboOrWeixin::defaultLogoForScale(1.5), QStringLiteral("Icon"));
    EXPECT_EQ(ShareToWeiboOrWeixin::defaultLogoForScale(1.0), QStringLiteral("Icon"));
    EXPECT_EQ(ShareToWeiboOrWeixin::defaultLogoForScale(0), QStringLiteral("Icon"));
    // An unknown component gives a null image here, not the default logo.
    EXPECT_TRUE(ShareToWeiboOrWeixin::getAppLogoWithAppMainViewControllerName(QStringLiteral("NoSuchComponent")).isNull());
}

TEST_F(SharingHelperTest, EachWeChatRoadWritesItsKeysAndOpensItsScreen)
{
    // The roads differ in what they add to the dictionary: road 0 writes ScreenImage and
    // isScreenShot, road 1 only ScreenImage, road 2 neither. Only road 0 stops at the picture step
    // before the composer.
    const struct {
        int road;
        bool screenImage;
        bool screenShot;
        QString opens;
    } cases[] = {{0, true, true, QStringLiteral("WBEditImageViewController")},
                 {1, true, false, QStringLiteral("WBShareIndexViewController")},
                 {2, false, false, QStringLiteral("WBShareIndexViewController")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.road);
        // Without this, ScreenImage and isScreenShot from road 0 would still be there when the
        // later roads are checked for their absence.
        QMXCache::shareQMXCache().setCache({});
        KeyHost *host = pushHost(6);
        // The three functions share one signature, which is what lets the conditional yield a
        // single pointer type; changing the parameters of one of them breaks this line.
        const auto road = c.road == 0   ? &ShareToWeiboOrWeixin::weiXinFinishToEditPageWithViewController
                          : c.road == 1 ? &ShareToWeiboOrWeixin::weiXinFinishShareImageWithViewController
                                        : &ShareToWeiboOrWeixin::weiXinFinishToShareWithController;
        // false comes back as isShareToSession being false, and the empty picture name as a name
        // that starts with Icon.
        road(host, false, QStringLiteral("标题"), QString(), QStringLiteral("文字"));
        ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == c.opens; }));
        const QVariantMap dict = shareDictionary();
        EXPECT_TRUE(dict.value("isShareToWeixin").toBool());
        EXPECT_FALSE(dict.value("isShareToSession").toBool());
        EXPECT_EQ(dict.value("WeiXinNewsTitle").toString(), QStringLiteral("标题"));
        EXPECT_TRUE(dict.value("WeiXinNewsImasgeName").toString().startsWith(QStringLiteral("Icon")));
        // The composer takes the text on appearing; the picture step leaves it for the composer.
        if (auto *composer = qobject_cast<WBShareIndexViewController *>(nav()->topViewController()))
            EXPECT_EQ(composer->textView()->text(), QStringLiteral("文字"));
        else
            EXPECT_EQ(dict.value("DescText").toString(), QStringLiteral("文字"));
        EXPECT_EQ(dict.contains("ScreenImage"), c.screenImage);
        EXPECT_EQ(dict.contains("isScreenShot"), c.screenShot);
        nav()->popToRootViewController(false);
    }
}

TEST_F(SharingHelperTest, TheWeiboRoadUsesTheReadyMadeLinkOnce)
{
    signInAccount(AccountStore::DemoAccount);
    Recorder recorder;
    // The recorder is declared before the helper that gets its address, so it is destroyed after
    // it. The other tests with a Recorder keep the same order.
    ShareToWeiboOrWeixin helper(&recorder);
    helper.setDetailText(QStringLiteral("听听这期节目"));
    helper.setShareUrl(QStringLiteral("http://127.0.0.1/talk/1"));
    KeyHost *host = pushHost(19);
    helper.sinaLoginFinishToEditPage(host, 19);
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == QStringLiteral("WBEditImageViewController"); }));
    EXPECT_EQ(shareDictionary().value("ShareUrl").toString(), QStringLiteral("http://127.0.0.1/talk/1"));
    EXPECT_EQ(shareDictionary().value("btnType").toInt(), 19);
    EXPECT_EQ(shareDictionary().value("DescText").toString(), QStringLiteral("听听这期节目"));
    // The dictionary still holds the first share's link. Emptied here, it can contain ShareUrl
    // after the second call only if the helper writes the link again, and the helper must have let
    // go of it.
    QMXCache::shareQMXCache().setCache({});
    nav()->popToRootViewController(false);
    host = pushHost(19);
    helper.sinaLoginFinishToEditPage(host, 19);
    EXPECT_FALSE(shareDictionary().contains("ShareUrl"));
}

TEST_F(SharingHelperTest, TheFriendHelpersCheckReportsItsSteps)
{
    // true asks for the identity that the demo account is bound to; its id is expected in the
    // user's wbUid once the lookup is done.
    const OpenPlatformIdentity bound = weiboIdentity(true);
    {
        // A phone account whose binding works: lookup, token check, done.
        const auto user = signInAccount(AccountStore::DemoAccount);
        Recorder recorder;
        WeiboFriend helper(&recorder);
        helper.sinaLoginPressed();
        ASSERT_TRUE(qmxtest::waitFor([&] { return recorder.events.contains("finish"); }, 5000));
        // Code 0 is the binding lookup and code 1 the token check. Each must stop before the next
        // step starts, and finish comes after both.
        EXPECT_EQ(recorder.events, QStringList({"start 0", "stop 0", "start 1", "stop 1", "finish"}));
        EXPECT_EQ(user->wbUid, bound.id);
        // Mutual friends with the identity: about forty, a second load while one runs is ignored.
        recorder.events.clear();
        helper.loadWeiboFriendHttp();
        helper.loadWeiboFriendHttp();
        // The friends event comes before "stop 0", so once the stop is seen the reply has been
        // stored. A second load that was not ignored would show as another "start 0".
        ASSERT_TRUE(qmxtest::waitFor([&] { return recorder.events.contains("stop 0"); }, 5000));
        EXPECT_EQ(recorder.events, QStringList({"start 0", "friends", "stop 0"}));
        EXPECT_EQ(recorder.friends.toMap().value("users").toList().size(), 40);
        EXPECT_TRUE(helper.isLoadFriendFinish());
        // Signed out so that the next block starts with no account left from this one.
        Session::current().signOut();
    }
    {
        // A Weibo account whose token is refused: Weibo answers HTTP 400 with its error object, which
        // the request layer reports as a failure (6); then the login, and cancelling stops.
        signInWeiboAccount(weiboIdentity(false), QStringLiteral("2.00expired"));
        Recorder recorder;
        WeiboFriend helper(&recorder);
        helper.sinaLoginPressed();
        ASSERT_TRUE(qmxtest::waitFor([&] { return recorder.events.contains("start 7"); }, 5000));
        // There is no "start 0", since a Weibo account needs no binding lookup. The failed check
        // reports "error 6" in place of a stop, and the login follows under code 7.
        EXPECT_EQ(recorder.events, QStringList({"start 1", "error 6", "start 7"}));
        // -1 stands for a cancelled login. The event is read straight after the call, with no
        // wait, and it carries 100 and not the 7 the login started with.
        answerWeiboLogin(-1);
        EXPECT_EQ(recorder.events.last(), QStringLiteral("stop 100"));
    }
}

// Every picker of address-book numbers keeps them by one rule, the address-book upload's: the
// quiz's contacts (the Weibo helper's numbers) list what the invitation picker lists.
TEST_F(SharingHelperTest, AddressBookNumbersAreKeptWhenElevenDigitsRemain)
{
    // Separators, brackets and no-break spaces drop out, and so does a leading +86 or 0086: "0086
    // 135 5555 7777" leaves 13555557777. "0755-123-456" has only ten digits and is refused. The
    // count is not the whole rule, though: "+1 415 555 0123" also has eleven digits and is
    // refused.
    const struct {
        QString value;
        QString number; // empty: no picker lists it
    } cases[] = {
        {QStringLiteral("+86 138-0013-8000"), QStringLiteral("13800138000")},
        {QStringLiteral("+86-139-0013-9000"), QStringLiteral("13900139000")},
        {QStringLiteral("137\u00a00013\u00a07000"), QStringLiteral("13700137000")},
        {QStringLiteral("(137) 0013 0009"), QStringLiteral("13700130009")},
        {QStringLiteral("(+86) 136 2222 4444"), QStringLiteral("13622224444")},
        {QStringLiteral("0086 135 5555 7777"), QStringLiteral("13555557777")},
        {QStringLiteral("139.1234.5601"), QStringLiteral("13912345601")},
        {QStringLiteral("138 0013 8000"), QStringLiteral("13800138000")},
        {QStringLiteral("010-6512-3456"), QStringLiteral("01065123456")}, // eleven digits: kept as the rule says
        {QStringLiteral("0755-123-456"), QString()},
        {QStringLiteral("+1 415 555 0123"), QString()},
        {QStringLiteral("12345"), QString()},
        {QString(), QString()},
    };
    Recorder pickerDelegate;
    WeiboFriend picker(&pickerDelegate);
    auto pickerBook = std::make_unique<platform::TestAddressBook>();
    // Taken before the move, because pickerBook is null once Services owns the book; the loop
    // needs the pointer to change the contacts.
    platform::TestAddressBook *people = pickerBook.get();
    platform::Services::setAddressBook(std::move(pickerBook));
    // Without this permission the picker returns no value at all, as the denied case further down
    // shows.
    people->setStatus(platform::AuthorizationStatus::Authorized);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(UploadContact::dialableNumber(c.value), c.number);
        platform::Contact person;
        person.recordId = 1;
        person.formattedName = QStringLiteral("王五");
        person.phoneNumbers = {c.value};
        people->setContacts({person});
        const auto numbers = picker.allPhoneNumber();
        // The optional must hold a value even when the number is refused: an empty map means
        // nothing to list, no value means no access.
        ASSERT_TRUE(numbers.has_value());
        // The order of a QHash's keys is not defined, but with one contact and one number there is
        // at most one key to compare.
        EXPECT_EQ(numbers->keys(), c.number.isEmpty() ? QStringList() : QStringList{c.number});
        const ContactsBook invitation = ContactsBook::build({person});
        // An address book with nothing to invite may have no items, and first() must not be called
        // on an empty list.
        EXPECT_EQ(invitation.items.isEmpty() ? QStringList() : invitation.items.first().numbers,
                  c.number.isEmpty() ? QStringList() : QStringList{c.number});
    }

    Recorder recorder;
    WeiboFriend helper(&recorder);
    auto book = std::make_unique<platform::TestAddressBook>();
    platform::TestAddressBook *raw = book.get();
    // From here on the helpers read this new book, so changes go through raw and no longer through
    // people.
    platform::Services::setAddressBook(std::move(book));
    raw->setStatus(platform::AuthorizationStatus::Denied);
    EXPECT_FALSE(helper.allPhoneNumber().has_value());
    platform::Contact a;
    a.formattedName = QStringLiteral("张三");
    // The second number has seven digits and is refused, so this contact adds one entry and not
    // two.
    a.phoneNumbers = {QStringLiteral("+86 138-0013-8000"), QStringLiteral("010-1234")};
    platform::Contact b;
    // A name that reads "(null)" is treated as no name: the number stays in the result with an
    // empty string beside it.
    b.formattedName = QStringLiteral("(null)");
    b.phoneNumbers = {QStringLiteral("13900139000")};
    raw->setContacts({a, b});
    raw->setStatus(platform::AuthorizationStatus::Authorized);
    const auto numbers = helper.allPhoneNumber();
    ASSERT_TRUE(numbers.has_value());
    // The map runs from number to name, so a person with several kept numbers would appear once
    // for each.
    EXPECT_EQ(*numbers, (QHash<QString, QString>{{QStringLiteral("13800138000"), QStringLiteral("张三")},
                                                  {QStringLiteral("13900139000"), QString()}}));
}

} // namespace
