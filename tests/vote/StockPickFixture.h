#pragma once

// The stock-pick vote against the in-process stand-in: the market-vote fixture with the demo
// account's friends, the stock-pick store and stand-in screens under the class names the vote
// list opens but that are not built here.
#include "FriendIndexRoutes.h"
#include "StockPickStandin.h"
#include "VoteFixture.h"
#include "vote/LookStockViewController.h"
#include "vote/RaiseVoteViewController.h"
#include "vote/RoraduroDict.h"
#include "vote/RoraduroMain.h"

namespace votetest {

inline const QStringList StockPickStandIns = {QStringLiteral("PickDetailViewController"),
                                              QStringLiteral("PickDetailToPartViewController")};

class StockPickFixture : public VoteFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        VoteFixture::prepareStandin(server);
        friend_index::addDemoFriends(*accounts);
    }

    void SetUp() override
    {
        VoteFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        picks = installStockPickRoutes(standin(), accounts, market);
        for (const QString &name : StockPickStandIns)
            ui::ScreenRegistry::instance().add(name, [name] {
                auto *screen = new VoteStandInScreen;
                screen->setObjectName(name);
                return static_cast<ui::ViewController *>(screen);
            });
    }

    void TearDown() override
    {
        for (const QString &name : StockPickStandIns + QStringList{QStringLiteral("RoraduroMain"), QStringLiteral("RaiseVoteViewController"), QStringLiteral("LookStockViewController")})
            ui::ScreenRegistry::instance().remove(name);
        picks.reset();
        VoteFixture::TearDown();
    }

    // The stand-in's page 1 of a type for the signed-in user, as pick ids.
    QStringList standinPage(const QString &type, const QString &userId, int page = 1)
    {
        QStringList ids;
        const QVariantMap reply = picks->answer(QStringLiteral("viewAll"), {{"type", type}, {"page", QString::number(page)}}, userId);
        for (const QVariant &v : reply.value(QStringLiteral("list")).toList())
            ids << v.toMap().value(QStringLiteral("pickId")).toString();
        return ids;
    }

    static QStringList idsOf(const RoraduroList &list)
    {
        QStringList ids;
        for (const RoraduroItem &item : list)
            ids << item->pickId;
        return ids;
    }

    // The list screen opened from the caller, its first page loaded.
    RoraduroMain *openList()
    {
        auto *list = openFromCaller<RoraduroMain>(QStringLiteral("RoraduroMain"));
        if (!list || !qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000))
            return nullptr;
        return list;
    }

    std::shared_ptr<StockPickStandin> picks;
};

} // namespace votetest
