#pragma once

// The user's friends: the entry header (search, new requests with their count, people you may
// know, invitations), the friends by letter, and a right key that loads the whole list again.
// A tap on a friend opens the friend's home page.
//
// On load the stored list shows and a sync starts (incremental when friends are stored, full when
// not). Each later appearance re-syncs once when a home page or the requests screen left
// "friendHomeRefreshFriendList" in FriendHomeDict, and removes the key.
#include "core/QMXBaseViewController.h"
#include "friends/MyFriendTableView.h"

class QPushButton;

class FriendListController : public QMXBaseViewController, public MyFriendTableViewDelegate {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("好友");
    static inline const QString RefreshKey = QStringLiteral("friendHomeRefreshFriendList");

    FriendListController();
    ~FriendListController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    MyFriendTableView *friendTableView() const { return m_friendTableView; }
    QPushButton *rightBtn() const { return m_rightBtn; }
    QPushButton *backBtn() const { return m_backBtn; }

    void MFShowHud() override;
    void MFHideHud() override;
    void MFShowToast(const QString &text) override;
    void MFGoToPage(const QString &className) override;
    void MFSetFriendDetailItem(const FriendBaseItem &item) override;

private:
    void sync();

    MyFriendTableView *m_friendTableView = nullptr;
    QPushButton *m_rightBtn = nullptr;
    QPushButton *m_backBtn = nullptr;
};
