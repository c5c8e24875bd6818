#pragma once

// The investor game's screens in the running program: the game's test set-up (InvestorSupport.h)
// with the application's delegate, its navigation, the game's screens registered, a base screen on
// the stack to open them from and a fake clock for the game's timers. Header-only.
#include "InvestorSupport.h"

#include "../arena/ArenaSupport.h"

#include "OperationCatalog.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXRootNavigationController.h"
#include "investor/InvestorCache.h"
#include "investor/InvestorGameParams.h"
#include "investor/InvestorParsers.h"
#include "investor/Screens.h"
#include "net/HttpQueue.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/SoftKeyboard.h"
#include "platform/Toast.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace qmxtest {

class InvestorAppFixture : public InvestorFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        // Every operation answered plainly first, as in the program: the game's routes win.
        OperationCatalog::install(server);
        InvestorFixture::prepareStandin(server);
    }

    void SetUp() override
    {
        InvestorFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        device = std::make_unique<arenatest::FakeDevice>();
        m_timeout = HttpQueue::shared().timeout();
        registerInvestorScreens(ui::ScreenRegistry::instance());
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(waitFor([this] { return nav()->count() >= 1; }));
        signInAs(AccountStore::DemoAccount);
        investorgame::removeAll();
        ui::setAnimationsEnabled(false);
        // The screen the game's screens are opened from.
        nav()->pushViewController(new QMXBaseViewController, false);
        nav()->finishTransition();
    }

    void TearDown() override
    {
        if (QWidget *first = ui::SoftKeyboard::shared().firstResponder())
            ui::SoftKeyboard::shared().resignFirstResponder(first);
        m_delegate.reset();
        device.reset();
        investorgame::removeAll();
        HttpQueue::shared().setTimeout(m_timeout);
        for (const char *name : {"MyAccountViewController", "TradingStockViewController", "BuyStcokViewController",
                                 "SellStockViewController", "InvestorShowQuotationPicture"})
            ui::ScreenRegistry::instance().remove(QString::fromLatin1(name));
        platform::Services::reset();
        ui::setAnimationsEnabled(true);
        InvestorFixture::TearDown();
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }

    // Screens of libraries above this one (or still to come), each a plain screen named after the
    // class it stands for; unplainScreens() takes them (and any others named) out again.
    template <typename Names>
    static void plainScreens(const Names &names)
    {
        for (const char *name : names)
            ui::ScreenRegistry::instance().add(QString::fromLatin1(name), [name] {
                auto *screen = new QMXBaseViewController;
                screen->setObjectName(QString::fromLatin1(name));
                return static_cast<ui::ViewController *>(screen);
            });
    }
    template <typename Names>
    static void unplainScreens(const Names &names)
    {
        for (const char *name : names)
            ui::ScreenRegistry::instance().remove(QString::fromLatin1(name));
    }
    QWidget *window() const { return nav()->window(); }

    // `name` opened by class name from the screen on top, as the game's screens open each other.
    template <typename Screen>
    Screen *openScreen(const QString &name)
    {
        auto *from = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!from) {
            ADD_FAILURE() << "no base screen on top";
            return nullptr;
        }
        from->pageToOrBackWithName(name, false);
        nav()->finishTransition();
        return qobject_cast<Screen *>(nav()->topViewController());
    }

    QString topName() const
    {
        QObject *top = nav()->topViewController();
        return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
    }

    // A row's view by its tag (the cells' contract with their screen) and a tagged label's text.
    static QWidget *rowTag(ui::TableView *table, int row, int tag)
    {
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
        return cell ? ui::viewWithTag(cell->contentView(), tag) : nullptr;
    }
    static QString rowText(ui::TableView *table, int row, int tag)
    {
        auto *l = qobject_cast<QLabel *>(rowTag(table, row, tag));
        return l ? l->text() : QString();
    }

    // The next requests of `operations` fail: refused (nothing listens) or timed out (answered
    // after the client gave up). restoreRequests() puts things back.
    void failRequests(bool refused, const QStringList &operations)
    {
        if (refused) {
            pointBaseUrlsAt(1);
            return;
        }
        HttpQueue::shared().setTimeout(200);
        for (const QString &op : operations)
            standin().setReply(op, QVariantMap{{"success", true}}, 200, 3000);
    }
    void restoreRequests(const QStringList &operations)
    {
        pointBaseUrlsAt(standin().httpPort());
        for (const QString &op : operations)
            standin().clearReply(op);
        HttpQueue::shared().setTimeout(m_timeout);
    }

    // Every toast text on screen now.
    static QStringList toasts()
    {
        QStringList texts;
        for (QWidget *top : QApplication::topLevelWidgets())
            for (ui::Toast *t : top->findChildren<ui::Toast *>())
                if (t->isVisible())
                    texts << t->text();
        return texts;
    }
    static void clearToasts()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            for (ui::Toast *t : top->findChildren<ui::Toast *>())
                delete t;
    }
    static ui::AlertView *alertOn(QWidget *root)
    {
        const auto alerts = root->findChildren<ui::AlertView *>();
        for (ui::AlertView *a : alerts)
            if (a->isVisible())
                return a;
        return nullptr;
    }

    // Taps an order key. With `toast`: that toast, the key still enabled and nothing sent. Without:
    // the key disabled and one request of `operation` sent, which is answered.
    StandinRequest tapOrder(QPushButton *key, const QString &operation, const QString &toast)
    {
        const int before = standin().requestCount(operation);
        tap(key);
        if (!toast.isEmpty()) {
            EXPECT_TRUE(toasts().contains(toast)) << toasts().join('|').toStdString();
            EXPECT_TRUE(key->isEnabled());
            wait(50);
            EXPECT_EQ(standin().requestCount(operation), before);
            return {};
        }
        EXPECT_FALSE(key->isEnabled());
        EXPECT_TRUE(waitFor([&] { return standin().requestCount(operation) == before + 1; }, 10000));
        return standin().lastRequest(operation);
    }

    // The signed-in player's stock account as the stand-in has it, in the game's cache (the
    // account home puts it there in the program).
    void cacheOwnAccount()
    {
        const QVariant reply = ask(QStringLiteral("viewMain"), userId);
        MyAccountParser parser;
        InvestorCache::getInvestorCache().setStockAccount(
            parser.parser(reply.toMap().value(QStringLiteral("myAccount")).toMap()));
    }

    std::unique_ptr<arenatest::FakeDevice> device;

private:
    std::unique_ptr<QMXAppDelegate> m_delegate;
    int m_timeout = 0;
};

} // namespace qmxtest
