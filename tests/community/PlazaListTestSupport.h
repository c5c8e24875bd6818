#pragma once

// The community's post lists inside a launched application (a home screen as their host), against
// the stand-in's community board, with the demo account signed in.
#include "community/FavoritesZizidoZiduraView.h"
#include "community/ZizidoZiduraMainMyView.h"
#include "community/ZizidoZiduraMainTopicBaseView.h"
#include "core/ZizidoZiduraKeys.h"
#include "platform/Toast.h"
#include "stock/StockScreenSupport.h"

namespace plazatest {

// A topic list whose top-post section a test can fill (the plaza tab does in the program).
class TopicList : public ZizidoZiduraMainTopicBaseView {
public:
    using ZizidoZiduraMainTopicBaseView::ZizidoZiduraMainTopicBaseView;
    void addTop(const ZizidoZiduraPlazaRecord &top) { m_topArray << top; }
    QList<ZizidoZiduraPlazaRecord> &records() { return m_recordArray; }
};

class PlazaListFixture : public stockscreentest::StockScreenFixture {
protected:
    void SetUp() override
    {
        StockScreenFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry::instance().add<QMXBaseViewController>(ZizidoZiduraMainBaseView::DetailScreen);
        host = new HomeViewController;
        nav()->pushViewController(host, false);
        nav()->finishTransition();
        userId = signInDemo();
    }
    void TearDown() override
    {
        ZizidoZiduraMainBaseView::setTextMeasure({});
        StockScreenFixture::TearDown();
    }
    // The list's requests of `operation` reached `count` and everything settled.
    bool loaded(ZizidoZiduraMainBaseView *list, const QString &operation, int count) const
    {
        return qmxtest::waitFor([&] { return requests(operation) >= count && !list->tvPlaza()->bRDLoading
                                             && !list->tvPlaza()->bNDLoading && !host->isProgressLoging(); },
                                15000);
    }
    static void loadMore(ZizidoZiduraMainBaseView *list)
    {
        list->refreshTableFooterDidTriggerRefresh(list->tvPlaza()->footerView());
    }
    static void pullDown(ZizidoZiduraMainBaseView *list)
    {
        list->refreshTableHeaderDidTriggerRefresh(list->tvPlaza()->headerView());
    }
    // The toast on screen (taken away), "" for none.
    QString takeToast()
    {
        ui::Toast *toast = ui::Toast::current(nav());
        const QString text = toast ? toast->text() : QString();
        delete toast;
        return text;
    }
    static QList<qint64> ids(const QList<ZizidoZiduraPlazaRecord> &posts)
    {
        QList<qint64> out;
        for (const ZizidoZiduraPlazaRecord &p : posts)
            out << p.squareId;
        return out;
    }

    HomeViewController *host = nullptr;
    QString userId;
};

} // namespace plazatest
