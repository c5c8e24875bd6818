#pragma once

// The feed view on a host screen against the in-process stand-in with its friends' feed: the
// fixture of the feed's tests.
#include "FriendsFixture.h"

#include "FriendsCircleStandin.h"
#include "VoiceFileStore.h"
#include "core/QMXAppInfo.h"
#include "friends/NewFriendBaseView.h"
#include "friends/NewFriendSQL.h"
#include "friends/NewFriendViewController.h"

// Stands for the home screen (its library lies above the friends'): found in the stack by its
// class name, with the application record that holds the download addresses.
class HomeViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    const QMXAppInfo *appInfo() const override { return &info; }
    QMXAppInfo info;
};

namespace feedtest {

using friendstest::FriendsFixture;

// A screen that hosts a feed view, as the feed screens do.
class FeedHost : public QMXBaseViewController, public NewFriendBaseViewHost {
public:
    void resultCount(int count) override { counts.append(count); }
    QList<int> counts;
};

class FeedFixture : public FriendsFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        FriendsFixture::prepareStandin(server);
        files = std::make_shared<VoiceFileStore>();
        installVoiceFileStore(server, files);
        circle = installFriendsCircleStandin(server, accounts, files);
    }

    void SetUp() override
    {
        FriendsFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<NewFriendViewController>(QStringLiteral("NewFriendViewController"));
        r.add<NewFriendForFriendSayViewController>(QStringLiteral("NewFriendForFriendSayViewController"));
        r.add<NewFriendForSomeBodySayViewController>(QStringLiteral("NewFriendForSomeBodySayViewController"));
        r.add<NewFriendForOneViewController>(QStringLiteral("NewFriendForOneViewController"));
    }

    void TearDown() override
    {
        for (const char *name : {"NewFriendViewController", "NewFriendForFriendSayViewController",
                                 "NewFriendForSomeBodySayViewController", "NewFriendForOneViewController",
                                 "StockViewController", "IndexViewController"})
            ui::ScreenRegistry::instance().remove(QString::fromLatin1(name));
        FriendsFixture::TearDown();
    }

    // A feed view of `kind` on a host screen pushed on the stack.
    template <class View = NewFriendBaseView>
    View *hostedView(int kind)
    {
        host = new FeedHost;
        host->setObjectName(QStringLiteral("FeedHost"));
        nav()->pushViewController(host, false);
        nav()->finishTransition();
        auto *view = new View(QRect(0, 64, 320, 504), host);
        view->setReqCode(kind);
        view->setUserId(demo);
        view->show();
        return view;
    }

    // The refresh started after the request log was last cleared has been answered.
    bool refreshed(NewFriendBaseView *view, const QString &operation = QStringLiteral("findMyFriendsCircleList"))
    {
        return qmxtest::waitFor(
            [&] {
                return !standin().lastRequest(operation).operation.isEmpty() && !view->isRefreshing()
                       && !view->tvFriend()->bRDLoading;
            },
            20000);
    }

    QString lastCursor(const char *operation) const
    {
        return standin().lastRequest(QString::fromLatin1(operation)).field(QStringLiteral("msgTime"));
    }

    static FriendMsgNewEntity storedPost(const QString &id, const QString &author, const QString &time)
    {
        FriendMsgNewEntity post;
        post.msgId = id;
        post.userId = author;
        post.name = QStringLiteral("老王");
        post.createTime = time;
        post.isSend = true;
        post.say = QStringLiteral("存着的动态");
        return post;
    }

    std::shared_ptr<VoiceFileStore> files;
    std::shared_ptr<FriendsCircleStandin> circle;
    FeedHost *host = nullptr;
};

} // namespace feedtest
