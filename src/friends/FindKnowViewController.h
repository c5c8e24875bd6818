#pragma once

// People you may know: the server's suggestions (RAAddFriendTableView), asked for with the number
// the number screen left under FriendHomeDict "PhoneText" (read and removed; "" when none), while
// the address book is uploaded in the background (UploadContact, without its throttle). The
// server finds people by the numbers it has, so once numbers went up the list is asked for again
// (after the first answer, when that is still on its way). With nobody suggested a tip shows: that the address book may not be
// read when access was refused, that nobody was found otherwise. A row opens the person's home
// page, its add button the friend-request composer; "下一步" goes on to the impression tags.
#include "core/QMXBaseViewController.h"
#include "core/UploadContact.h"
#include "friends/RAAddFriendTableView.h"

#include <memory>

class QLabel;

class FindKnowViewController : public QMXBaseViewController,
                               public RAAddFriendTableViewDelegate,
                               public UploadContactDelegate {
    Q_OBJECT
public:
    static inline const QString LockedTip = QStringLiteral("请允许溪石港读取通讯录，才能找到通讯录里的朋友");
    static inline const QString NobodyTip = QStringLiteral("暂时没有找到你可能认识的人");

    FindKnowViewController();
    ~FindKnowViewController() override;
    void viewDidLoad() override;

    void gobackPressed() { goBack(); }
    void rightButtonClicked();

    // ---- RAAddFriendTableViewDelegate ----
    void RAGetDataFinished() override;
    void RADidSelectRowAtIndexPath(const QString &userId) override;
    void RAButtonClicked(const QString &userId) override;

    // ---- UploadContactDelegate ----
    void uploadContactBegin() override;
    void uploadContactFinished(UploadContact *uploader) override;

    RAAddFriendTableView *tableView() const { return m_tableView; }
    QLabel *tipLabel() const { return m_tipLabel; }
    QWidget *tipsView() const { return m_tipsView; }
    UploadContact *contact() const { return m_contact.get(); }

private:
    RAAddFriendTableView *m_tableView = nullptr;
    QLabel *m_tipLabel = nullptr;
    QWidget *m_tipsView = nullptr;
    std::unique_ptr<UploadContact> m_contact;
    QString m_phone;
    bool m_uploadSent = false; // this screen's upload sent numbers
    bool m_askAgain = false;   // the list is asked for again once the answer on its way is in
};
