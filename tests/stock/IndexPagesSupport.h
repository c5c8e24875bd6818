#pragma once

// The index screen's hot and commentary pages, the index details and the commentary article
// screen, against the stand-in with its simulated market, accounts, friends and commentary.
#include "FriendIndexRoutes.h"
#include "IndexCommentaryStandin.h"
#include "StockScreenSupport.h"
#include "market/QuoteRefreshCycle.h"
#include "net/HttpQueue.h"
#include "platform/Toast.h"
#include "stock/QuotationHttpResultDelegate.h"

#include <QList>
#include <QObject>

namespace indexpagestest {

// A holder that records what its pages report.
class RecordingHolder : public QObject, public QuotationHttpResultDelegate {
public:
    struct Tap {
        QVariantMap params;
        int number = -1;
    };
    int starts = 0;
    int finishes = 0;
    int failures = 0;
    QString lastError;
    QList<Tap> taps;

    void quotationHttpStart(int reporter) override
    {
        EXPECT_EQ(reporter, 2);
        ++starts;
    }
    void quotationHttpFinish(int reporter) override
    {
        EXPECT_EQ(reporter, 2);
        ++finishes;
    }
    void quotationHttpFaild(int reporter, const QString &error) override
    {
        EXPECT_EQ(reporter, 2);
        ++failures;
        lastError = error;
    }
    void quotationTableViewCellOnClick(const QVariantMap &params, int number) override
    {
        taps.append({params, number});
    }
};

class IndexPagesFixture : public stockscreentest::StockScreenFixture {
protected:
    void SetUp() override
    {
        StockScreenFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        friend_index::addDemoFriends(*accounts);
        commentary = installIndexCommentary(standin(), market, accounts, nullptr);
        // Quote pages go over HTTP unless a test gives them the quote socket.
        QuoteRefreshCycle::setRootSource([]() -> RootController * { return nullptr; });
        m_timeout = HttpQueue::shared().timeout();
    }
    void TearDown() override
    {
        HttpQueue::shared().setTimeout(m_timeout);
        QuoteRefreshCycle::setRootSource({});
        StockScreenFixture::TearDown();
    }
    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }
    void clearToast() const
    {
        if (ui::Toast *toast = ui::Toast::current(nav()))
            toast->dismiss(false);
    }
    // Puts the parameters into a model and opens a screen by its class name; answers the top screen.
    template <typename Screen>
    Screen *openScreen(const QString &className, const QString &model, const QVariantMap &params)
    {
        if (!model.isEmpty())
            QMXCache::shareQMXCache().putValueToParamDictionaryModel(model, params);
        auto *source = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!source) {
            source = new HomeViewController;
            nav()->pushViewController(source, false);
            nav()->finishTransition();
        }
        source->pageToViewControllerForName(className, false);
        nav()->finishTransition();
        return qobject_cast<Screen *>(nav()->topViewController());
    }

    std::shared_ptr<IndexCommentaryStandin> commentary;

private:
    int m_timeout = 0;
};

} // namespace indexpagestest
