#pragma once

// The co-player picker and the invitations: the quiz's screens against the in-process stand-in with
// the friend list, the Weibo open platform (its base pointed at the stand-in), Weibo statuses and
// the invitation link; a test address book and text composer; a Weibo helper double for the tests
// that script the Weibo tab.
#include "QuizScreensFixture.h"

#include "quiz/RuzevodovirFriendSelector.h"
#include "quiz/RuzevodovirInviteFriendsViewController.h"
#include "quiz/RuzevodovirQAndAIndex.h"

#include "net/NetWorkManage.h"
#include "net/OpenApiSettings.h"
#include "platform/AddressBook.h"
#include "platform/Services.h"
#include "platform/SmsComposer.h"
#include "platform/Toast.h"

#include "server/AccountSettingsRoutes.h"
#include "server/FriendDiscoveryStandin.h"
#include "server/HomePollRoutes.h"
#include "server/OpenPlatformStandin.h"
#include "server/SimulatedMarket.h"
#include "server/VoiceFileStore.h"
#include "server/WeiboPostStandin.h"

namespace quiztest {

// The Weibo helper as a test scripts it: counts the sign-ins and loads, answers the address book.
class ScriptedWeibo : public WeiboFriendCheck {
public:
    int logins = 0;
    int loads = 0;
    std::optional<QHash<QString, QString>> numbers = QHash<QString, QString>();
    void sinaLoginPressed() override { ++logins; }
    void loadWeiboFriendHttp() override { ++loads; }
    std::optional<QHash<QString, QString>> allPhoneNumber() const override { return numbers; }
};

class FriendPickerFixture : public QuizScreensFixture {
protected:
    void SetUp() override
    {
        QuizScreensFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Signed in by phone, as the Weibo helper looks for the account's Weibo binding.
        if (const auto me = Session::current().user()) {
            me->type = QStringLiteral("mb");
            me->userAccount = AccountStore::DemoAccount;
            me->password = accounts->account(userId)->passwordDigest;
        }
        SimulatedMarket::Options options;
        options.seed = 5;
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        installHomePollRoutes(standin(), accounts, market);
        installAccountSettingsRoutes(standin(), accounts, nullptr);
        const OpenApiSettings defaults;
        platforms = OpenPlatformStandin::install(
            standin(), accounts, {defaults.wechatAppId, defaults.wechatSecret, defaults.qqAppId, defaults.qqClientSecret});
        files = std::make_shared<VoiceFileStore>();
        installVoiceFileStore(standin(), files);
        platforms->setFileStore(files);
        posts = installWeiboPostStandin(standin(), accounts, files);
        installFriendDiscoveryRoutes(standin(), accounts);
        m_previousOpenApi = OpenApiSettings::current();
        OpenApiSettings openApi;
        openApi.weiboBase = QStringLiteral("http://127.0.0.1:%1").arg(standin().httpPort()) + StandinServer::WeiboBase;
        OpenApiSettings::setCurrent(openApi);
        NetWorkManage::netWorkRelease();
        auto book = std::make_unique<platform::TestAddressBook>();
        addressBook = book.get();
        platform::Services::setAddressBook(std::move(book));
        auto composer = std::make_unique<platform::TestSmsComposer>();
        sms = composer.get();
        platform::Services::setSmsComposer(std::move(composer));
    }

    void TearDown() override
    {
        m_ownPicker.reset();
        QuizScreensFixture::TearDown();
        platform::Services::reset();
        OpenApiSettings::setCurrent(m_previousOpenApi);
        NetWorkManage::netWorkRelease();
    }

    // A picker of its own, on a plain host, with the scripted Weibo helper; loaded.
    RuzevodovirFriendSelector *ownPicker()
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(320, 568);
        m_ownPicker = std::make_unique<RuzevodovirFriendSelector>();
        auto helper = std::make_unique<ScriptedWeibo>();
        weibo = helper.get();
        m_ownPicker->setWeiboFriend(std::move(helper));
        m_ownPicker->presentWithSuperView(m_host.get());
        settle();
        // Without stored friends it asks the stand-in for them: a reply still out when the test
        // goes on would land in the middle of it and replace the friends the test put in.
        RuzevodovirFriendSelector *picker = m_ownPicker.get();
        EXPECT_TRUE(until([picker] { return picker->friendsRequestAllowed(); })) << "the friends request never ended";
        return picker;
    }

    // The room list with its picker slid up, the friends loaded from the stand-in.
    RuzevodovirFriendSelector *roomListPicker()
    {
        rooms = open<RuzevodovirQAndAIndex>(QStringLiteral("RuzevodovirQAndAIndex"));
        rooms->multiPlayerPressed();
        RuzevodovirFriendSelector *picker = rooms->friendSelector();
        EXPECT_TRUE(until([picker] { return picker->friendsLoaded(); }));
        return picker;
    }

    static RuzevodovirFriendSelector::FriendRef record(const QString &userId, const QString &name,
                                                       const QString &pinYin = QString())
    {
        auto r = std::make_shared<FriendBaseItem>();
        r->userId = userId;
        r->name = name;
        r->pinYin = pinYin;
        return r;
    }

    static FriendBaseItem item(const QString &userId, const QString &name)
    {
        FriendBaseItem i;
        i.userId = userId;
        i.name = name;
        return i;
    }

    static QString pickerToast(const QWidget *picker)
    {
        const ui::Toast *toast = ui::Toast::current(picker);
        return toast ? toast->text() : QString();
    }

    static void dropToast(const QWidget *view)
    {
        if (ui::Toast *toast = ui::Toast::current(view))
            toast->dismiss(false);
    }

    // Puts the invitation's input into "RuzevodovirPageParam" and opens it.
    RuzevodovirInviteFriendsViewController *openInvitation(const QString &kind, const QList<FriendBaseItem> &people)
    {
        QMXCache::shareQMXCache().putValueToParamDictionary(ruzevodovir::PageParam, kind, ruzevodovir::MessageTypeKey);
        QMXCache::shareQMXCache().putValueToParamDictionary(ruzevodovir::PageParam, QVariant::fromValue(people),
                                                           ruzevodovir::FriendsArrKey);
        return open<RuzevodovirInviteFriendsViewController>(QStringLiteral("RuzevodovirInviteFriendsViewController"));
    }

    std::shared_ptr<SimulatedMarket> market;
    std::shared_ptr<OpenPlatformStandin> platforms;
    std::shared_ptr<VoiceFileStore> files;
    std::shared_ptr<WeiboPostStandin> posts;
    platform::TestAddressBook *addressBook = nullptr;
    platform::TestSmsComposer *sms = nullptr;
    ScriptedWeibo *weibo = nullptr;
    RuzevodovirQAndAIndex *rooms = nullptr;

private:
    OpenApiSettings m_previousOpenApi;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<RuzevodovirFriendSelector> m_ownPicker;
};

} // namespace quiztest
