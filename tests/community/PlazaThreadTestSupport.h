#pragma once

// The post thread against the stand-in's community board, as the first demo account.
#include "PlazaListTestSupport.h"

#include "community/Screens.h"
#include "community/ZizidoZiduraPlazaDetailViewController.h"

namespace plazatest {

// A post thread opened from the home screen on a seeded post of the stand-in's board.
class PlazaThreadFixture : public PlazaListFixture {
protected:
    bool withPictures() const override { return true; }
    void SetUp() override
    {
        PlazaListFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        registerCommunityScreens(ui::ScreenRegistry::instance());
    }
    void TearDown() override
    {
        for (const QString &name : ui::ScreenRegistry::instance().names())
            if (name.startsWith("ZizidoZidura") && name != ZizidoZiduraMainBaseView::DetailScreen)
                ui::ScreenRegistry::instance().remove(name);
        PlazaListFixture::TearDown();
    }
    ZizidoZiduraPlazaDetailViewController *open(qint64 squareId, qint64 row = 4)
    {
        zizidozidura::put(zizidozidura::PlazaDetailId, QString::number(squareId));
        zizidozidura::put(zizidozidura::PlazaSelectRow, row);
        host->pageToNotOnlyOnePageWithName(ZizidoZiduraMainBaseView::DetailScreen);
        nav()->finishTransition();
        auto *thread = qobject_cast<ZizidoZiduraPlazaDetailViewController *>(nav()->topViewController());
        if (thread)
            thread->resize(320, 568);
        return thread;
    }
    bool settled(ZizidoZiduraPlazaDetailViewController *thread, int count)
    {
        return qmxtest::waitFor([&] { return requests("getSquareFollow") >= count && !thread->tvPlaza()->bRDLoading
                                             && !thread->tvPlaza()->bNDLoading && !thread->isProgressLoging(); },
                                15000);
    }
    QList<int> floors(ZizidoZiduraPlazaDetailViewController *thread) const
    {
        QList<int> out;
        for (const auto &r : thread->plazaArray())
            out << r->floor;
        return out;
    }
    const CommunityStore::Post *longest() const
    {
        const CommunityStore::Post *found = nullptr;
        for (const CommunityStore::Post &p : board->posts())
            if (!found || p.follows.size() > found->follows.size())
                found = &p;
        return found;
    }
};

} // namespace plazatest
