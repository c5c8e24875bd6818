#pragma once

// The four screens of the friends' feed. Each hosts one feed view, tells it which feed it shows
// and whose, forwards its appearances, and closes with its back key:
//   NewFriendViewController              the whole feed (with the header row), and a banner for a
//                                        user whose feed is empty after a refresh;
//   NewFriendForFriendSayViewController  friends' posts only;
//   NewFriendForSomeBodySayViewController one user's posts (id and name from FriendNewMsgParam,
//                                        removed once read);
//   NewFriendForOneViewController        one post, its id from "msg_params" ({"msgId": text or
//                                        number}); without one it asks nothing and stays empty.
#include "core/QMXBaseViewController.h"
#include "core/QMXBaseView.h"
#include "friends/NewFriendBaseView.h"

class QLabel;
class QPushButton;
class NewFriendForOneView;

// The family's frame: the title bar and the feed view under it, set up once.
class NewFriendFeedScreen : public QMXBaseViewController {
    Q_OBJECT
public:
    NewFriendBaseView *friendView() const { return m_friendView; }
    QLabel *titleLabel() const { return m_title; }
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

protected:
    virtual QString screenTitle() const = 0;
    // The feed view, made by the screen (the one-post screen makes its subclass).
    virtual NewFriendBaseView *makeFriendView(const QRect &frame);
    // Sets the view's kind and owner; runs once.
    virtual void setUpFriendView() = 0;
    // The signed-in user as the feed owner.
    void ownerIsSignedInUser(bool withHeader);

    NewFriendBaseView *m_friendView = nullptr;
    QLabel *m_title = nullptr;
    bool m_shown = false;
};

// "还没有好友" banner of the whole feed; its key opens the friend discovery.
class AlterFriendsView : public QMXBaseView {
    Q_OBJECT
public:
    static inline const QString Text = QStringLiteral("还没有好友，快去添加好友一起交流吧");
    static inline const QString ApplyTitle = QStringLiteral("添加好友");

    explicit AlterFriendsView(const QRect &frame, QWidget *parent = nullptr);
    QWidget *tView() const { return m_tView; }
    QPushButton *btnApply() const { return m_btnApply; }
    // Opens "FriendPhoneController" when a base screen is on top of the main stack.
    void inviteFriendAction();

private:
    QWidget *m_tView = nullptr;
    QPushButton *m_btnApply = nullptr;
};

class NewFriendViewController : public NewFriendFeedScreen, public NewFriendBaseViewHost {
    Q_OBJECT
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void resultCount(int count) override;
    AlterFriendsView *showView() const { return m_showView; }

protected:
    QString screenTitle() const override { return QStringLiteral("好友动态"); }
    void setUpFriendView() override;

private:
    AlterFriendsView *m_showView = nullptr;
};

class NewFriendForFriendSayViewController : public NewFriendFeedScreen {
    Q_OBJECT
public:
    void viewWillAppear(bool animated) override;

protected:
    QString screenTitle() const override { return QStringLiteral("好友说"); }
    void setUpFriendView() override;
};

class NewFriendForSomeBodySayViewController : public NewFriendFeedScreen {
    Q_OBJECT
public:
    QLabel *lbName() const { return m_title; }
    void viewDidAppear(bool animated) override;

protected:
    QString screenTitle() const override { return QString(); }
    void setUpFriendView() override;
};

class NewFriendForOneViewController : public NewFriendFeedScreen {
    Q_OBJECT
public:
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    QString screenTitle() const override { return QStringLiteral("动态详情"); }
    NewFriendBaseView *makeFriendView(const QRect &frame) override;
    void setUpFriendView() override;
};
