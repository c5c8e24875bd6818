#pragma once

#include "core/QMXBaseViewController.h"
#include "investor/InvestorParsers.h"
#include "investor/InvestorRecords.h"
#include "platform/DeviceOrientation.h"
#include "platform/TableView.h"

#include <QList>
#include <QPointer>

#include <memory>

class QPushButton;

// The investor game's view of the player's friends: a friend who plays shows his fund's name, its
// net value and the units of it the player holds, and opens that fund's page; a friend who does
// not play yet has an invite key that sends him an in-app message inviting him to the game. A
// footer row leads to the find-friends screen.
//
// The list is asked for at every appearance (the progress display only at the first), so that
// coming back from a fund page shows the units held after its orders. Each tap on an invite key sends one message; its outcome is told by toast.
class ListOfFundViewController : public QMXBaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 60;
    static constexpr int InviteTag = 6;

    explicit ListOfFundViewController(QWidget *parent = nullptr);

    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const;

    // ---- replies (public for the tests' tables) ----
    void requestFinish(const QVariant &reply);
    void sendMsgFinished(const QVariant &reply);
    void sendMsgFailed();

    // ---- actions ----
    void inviteJoin(QWidget *sender);
    void inviteRegistrationAction();

    const QList<std::shared_ptr<UserFund>> &friendFundArray() const { return m_friendFundArray; }
    ui::TableView *table() const { return m_tvListOfFund; }
    QWidget *footerView() const { return m_footerView; }

    // ---- table ----
    int numberOfSections(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    void makeFooterView();

    QList<std::shared_ptr<UserFund>> m_friendFundArray;
    UserFundParser m_userFundParser;
    bool m_isShow = false;
    ui::TableView *m_tvListOfFund = nullptr;
    QPointer<QWidget> m_footerView;
};
