#pragma once

// The message centre against the in-process stand-in's notices: the conversation's fixture with
// the message-centre routes, a test link opener, and test screens under the names a notice opens.
#include "ConversationFixture.h"

#include "ArenaStandin.h"
#include "MessageCentreStandin.h"
#include "SimulatedMarket.h"
#include "StockPickStandin.h"
#include "StockPkStandin.h"
#include "chat/MessageController.h"
#include "chat/MessageSQL.h"
#include "core/QMXAppInfo.h"
#include "core/QMXNavigationController.h"
#include "core/SqlQuery.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/UrlOpener.h"

#include <QPushButton>
#include <QTcpServer>

// The home screen as far as the update alert reads it: the download address it was told of.
class HomeViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    QMXAppInfo info;
    bool hasInfo = false;
    const QMXAppInfo *appInfo() const override { return hasInfo ? &info : nullptr; }
};

namespace chattest {

inline const QStringList NoticeScreens = {
    QStringLiteral("PickDetailViewController"), QStringLiteral("PickDetailToPartViewController"),
    QStringLiteral("StockPKDetailViewController"), QStringLiteral("KlinearenaMain"), QStringLiteral("KlinearenaResult"),
    QStringLiteral("KLinearenaPublicMainVC"), QStringLiteral("FriendHomeViewController"),
    QStringLiteral("FriendStockDetailsViewController"), QStringLiteral("RAAddFriendText"),
    QStringLiteral("CommunityTopicVC")};

class MessageCentreFixture : public ConversationFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        ConversationFixture::prepareStandin(server);
        centre = installMessageCentreStandin(server, accounts);
        // The game notices name games of the games' stores, as in the program; their routes are
        // not installed, so the checks answer by the centre's own rules.
        SimulatedMarket::Options options;
        options.seed = 7;
        const auto market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        centre->setGames(std::make_shared<StockPkStandin>(accounts, market), std::make_shared<StockPickStandin>(accounts, market),
                         std::make_shared<ArenaStandin>(accounts, market));
    }

    void SetUp() override
    {
        ConversationFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        SqlQuery::execute(QStringLiteral("delete from mymsg"));
        auto opener = std::make_unique<platform::TestUrlOpener>();
        urls = opener.get();
        platform::Services::setUrlOpener(std::move(opener));
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<HomeViewController>(QStringLiteral("HomeViewController"));
        for (const QString &name : NoticeScreens)
            r.add(name, [name] {
                auto *screen = new ChatStandInScreen;
                screen->setObjectName(name);
                return static_cast<ui::ViewController *>(screen);
            });
    }

    void TearDown() override
    {
        for (const QString &name : NoticeScreens)
            ui::ScreenRegistry::instance().remove(name);
        ConversationFixture::TearDown();
    }

    // The screen opened from a home screen, after its first load when it makes one.
    MessageController *openCentre(bool waitForLoad = true)
    {
        auto *home = qobject_cast<HomeViewController *>(nav()->topViewController());
        if (!home) {
            home = new HomeViewController;
            nav()->pushViewController(home, false);
            nav()->finishTransition();
        }
        homeScreen = home;
        const int before = requests(QStringLiteral("findMyMsgAllList"));
        home->pageToViewControllerForName(QStringLiteral("MessageController"), false);
        nav()->finishTransition();
        auto *screen = qobject_cast<MessageController *>(nav()->topViewController());
        if (screen && waitForLoad && screen->tableData().isEmpty()) {
            // The first pull-down starts by itself shortly after an opening with nothing stored.
            qmxtest::waitFor([this, before] { return requests(QStringLiteral("findMyMsgAllList")) > before; }, 3000);
            qmxtest::waitFor([screen] { return !screen->isLoading() && !screen->refreshTableView()->bRDLoading; }, 10000);
        }
        return screen;
    }

    // A pull-down run to its end.
    void pullDown(MessageController *screen)
    {
        screen->refreshTableHeaderDidTriggerRefresh(nullptr);
        ASSERT_TRUE(qmxtest::waitFor([screen] { return !screen->isLoading(); }, 10000));
    }
    void pullUp(MessageController *screen)
    {
        screen->refreshTableFooterDidTriggerRefresh(screen->refreshTableView()->footerView());
        ASSERT_TRUE(qmxtest::waitFor([screen] { return !screen->isLoading(); }, 10000));
    }

    void clearToast() const
    {
        if (ui::Toast *toast = const_cast<ui::Toast *>(ui::Toast::current(nav())))
            toast->dismiss(false);
        qmxtest::waitFor([this] { return !ui::Toast::current(nav()); }, 2000);
    }

    int requests(const QString &operation) const { return standin().requestCount(operation); }

    // A stored notice of the signed-in user.
    static Msg stored(const QString &type, int level, int tpType, const QString &time, const QString &params = QString(),
                      const QString &view = QString())
    {
        Msg msg;
        msg.userId = First;
        msg.msgId = type + time;
        msg.msgType = type;
        msg.msgLevel = level;
        msg.tpType = tpType;
        msg.msgTime = time;
        msg.title = QStringLiteral("通知 ") + type;
        msg.content = QStringLiteral("内容 ") + time;
        msg.params = params;
        msg.view = view;
        return msg;
    }

    // A notice object as the server sends it.
    static QVariantMap wire(const QString &type, int level, int tpType, const QString &time,
                            const QString &userId = First, const QString &params = QString())
    {
        return {{QStringLiteral("msgId"), type + time},  {QStringLiteral("userId"), userId},
                {QStringLiteral("msgType"), type},       {QStringLiteral("msgLevel"), level},
                {QStringLiteral("tpType"), tpType},      {QStringLiteral("msgTime"), time},
                {QStringLiteral("title"), QStringLiteral("标题")}, {QStringLiteral("content"), QStringLiteral("正文 ") + time},
                {QStringLiteral("params"), params}};
    }

    MSGTableViewCell *cellAt(MessageController *screen, int row) const
    {
        screen->refreshTableView()->tableView()->scrollToRowAtIndexPath({0, row}, ui::TableView::ScrollPosition::Top, false);
        return qobject_cast<MSGTableViewCell *>(screen->refreshTableView()->tableView()->cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<MessageCentreStandin> centre;
    platform::TestUrlOpener *urls = nullptr;
    HomeViewController *homeScreen = nullptr;
};

} // namespace chattest
