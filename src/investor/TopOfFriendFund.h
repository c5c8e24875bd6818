#pragma once

#include "investor/InvestorParsers.h"
#include "investor/InvestorRecords.h"
#include "investor/InvestorShareScreen.h"
#include "platform/TableView.h"

#include <QList>

#include <array>
#include <memory>

class QPushButton;

// The investor game's ranking of the player and the friends who play, by their assets on three
// tabs: total, stock account and fund account, largest first. The ranking is asked for once per
// screen, at its first appearance, and sorted here for each tab; a reply always arrives sorted by
// total assets, whatever tab shows. The share menu's texts name the first three other players of
// the shown order and the player's place in it (0 when the player is not listed).
class TopOfFriendFund : public InvestorShareScreen, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 57;
    static constexpr int TabHeight = 40;
    static inline const QString ShortShareText = QStringLiteral(
        "我和 %1 几个朋友正在玩《rorev》股票游戏，我们各自运作一只自己的基金，也互相投资对方的基金赚钱，我现在排第%2哦~");
    static inline const QString LongShareText = QStringLiteral(
        "我和 %1 几个朋友正在“溪石港”app上玩《rorev》股票游戏，我们各自运作一只自己的基金，也互相投资对方的基金赚钱，"
        "我现在排第%2哦~ [太开心] 快去下载一个“溪石港”app（全免费）加我好友一起玩吧！ [握手]");

    explicit TopOfFriendFund(QWidget *parent = nullptr);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ---- the reply (public for the tests' tables) ----
    void httpFinish(const QVariant &reply);

    // ---- actions ----
    // A tab key by its tag: 1 total, 2 stock, 3 fund.
    void btnChangeAction(int tag);
    void WBShareBtnMenuOnClick(int row) override;

    // Up to three other players of the shown order, joined by "、", and the player's 1-based place.
    struct Standing {
        QString names;
        int place = 0;
    };
    Standing standing() const;
    QString shortShareText() const;
    QString longShareText() const;

    int showType() const { return m_showType; }
    const QList<std::shared_ptr<UserFund>> &friendArray() const { return m_friendArray; }
    ui::TableView *table() const { return m_tvTop; }
    QPushButton *tabButton(int tag) const;
    QWidget *tabMarker(int tag) const;

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    // The amount a row shows on `tab`.
    static double amountOn(const UserFund &fund, int tab);
    // Sorts `funds` for `tab`, largest first (a stable sort: equal amounts keep their order).
    static void sortForTab(QList<std::shared_ptr<UserFund>> &funds, int tab);

private:
    QString ownUserId() const;

    QList<std::shared_ptr<UserFund>> m_friendArray;
    UserFundParser m_userFundParser;
    int m_showType = 0;
    bool m_isShow = false;
    bool m_loaded = false;
    ui::TableView *m_tvTop = nullptr;
    std::array<QPushButton *, 3> m_tabs{};
    std::array<QWidget *, 3> m_markers{};
    QPushButton *m_pastButton = nullptr;
    QWidget *m_pastImage = nullptr;
};
