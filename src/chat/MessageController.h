#pragma once

#include "chat/MSGTableViewCell.h"
#include "chat/Msg.h"
#include "core/QMXBaseViewController.h"
#include "platform/AlertView.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableFooterView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QHash>
#include <QPointer>

#include <memory>

#include "net/QMXHttpRequest.h"
class QPushButton;

namespace ui {
class AlertView;
}

// The message centre: the notices the server addressed to the signed-in user (friend requests and
// their outcomes, stock notices, suggested friends, notices of components and games), kept in
// MessageSQL and shown newest first, 20 from the store; a pull-down stores what is new, a pull-up
// shows older notices from the server (in memory only, and only those addressed to the user).
// Each row is laid out by its kind (MSGTableViewCell) with the keys its kind and state call for.
//
// The row keys answer a friend request, stop a suggestion, open a user's page, watch list or
// chat, or add a friend; a tap on a row opens the screen the notice names, after asking the
// server whether the user takes part for vote, stock PK and arena notices. A screen name the
// registry lacks asks the user to update; parameters pass on as the text that came.
//
// Every request of a row keeps its record: its reply rewrites that record (store and screen)
// wherever the row now is, or only the store when the row is no longer shown.
class MessageController : public QMXBaseViewController,
                          public QMXRefreshTableDelegate,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public QMXRefreshTableHeaderDelegate,
                          public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString NoStoredTime = QStringLiteral("20110808080808");
    static inline const QString NoNewText = QStringLiteral("没有新的消息");
    static inline const QString FailedText = QStringLiteral("获取数据失败，网络不给力!");
    static inline const QString SendFailedText = QStringLiteral("发送数据失败，网络不给力!");
    // A game check the server refuses without saying why.
    static inline const QString NoGameText = QStringLiteral("该比赛不存在");
    static inline const QString UpdateTitle = QStringLiteral("温馨提示");
    static inline const QString UpdateMessage = QStringLiteral("这些是新功能，去更新一下最新版溪石港就能玩了");
    static constexpr int PageSize = 20;
    static constexpr int FirstLoadDelayMs = 100;

    enum AlertTag { AcceptTag = 200, IgnoreTag = 201, NoMoreTag = 202, UpdateTag = 1542 };

    MessageController();
    ~MessageController() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- the list ----
    const QList<Msg> &tableData() const { return m_tableData; }
    QMXRefreshTableView *refreshTableView() const { return m_tableView; }
    QPushButton *topButton() const { return m_topButton; }
    bool isNoValue() const { return m_isNoValue; }
    int indexRow() const { return m_indexRow; }
    // Whether remote notifications are still observed.
    bool observesNotifications() const { return m_observing; }
    // Whether a request of the list (new or older notices) is out.
    bool isLoading() const { return m_newRequest || m_moreRequest; }

    void didNoDragForLoading();
    void loadHeaderRefresh();
    void loadMyMsgDateOnTask();
    void requestMsgDataFinished(const QVariant &reply);
    void httpRequestMsgDataFaild();
    // Stores the notices of a reply for the signed-in user; answers whether one was stored.
    bool pareserMsgListJsons(const QVariant &reply);
    void loadSQLMessageData();
    void loadFootRefresh();
    void loadMsgMoreData();
    void requestHttpMoreDataFinished(const QVariant &reply);
    void requestHttpMoreDataFailed();
    void receiveRemoteNotification();
    void backAction();
    void topButtonClicked();

    // A row's height: the title at 14 points in 230, the content's fitted height, the layout's
    // extra, at least the layout's own height. Kept in the record until it changes.
    qreal rowHeightFor(Msg &msg);

    // ---- content links ----
    void contentLinkTapped(int linkType, const QString &link, const QString &detail);
    void fullcodOnClick(const QString &fullcode);

    // ---- row actions (the keys call these with their row) ----
    void becomeFriend(int row);
    void forgetFriend(int row);
    void forgetFFMsg(int row);
    void addFriend(int row);
    void viewFriendInfo(int row);
    void viewFriendStock(int row);
    void chatWithFriend(int row);
    void viewKlineAction(int row);
    void alertClicked(int tag, int buttonIndex);
    void didSelectRow(int row);
    // The generic opening of a notice's screen.
    void openView(const Msg &msg);
    // The alert now shown by this screen, if any.
    ui::AlertView *currentAlert() const { return m_alert; }

    // ---- ui::TableView ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    std::shared_ptr<const MLEmojiLabelDictionary> contentOf(const Msg &msg);
    qreal titleHeightOf(const QString &title) const;
    QString userId() const;
    void configureButtons(MSGTableViewCell *cell, const Msg &msg);
    void showAlert(int tag, const QString &title, const QString &message);
    // The row a record now stands at (by its stored key, else by its server fields); -1 when gone.
    int rowOf(const Msg &record) const;
    void sendRowRequest(int tag, const Msg &record);
    void rowRequestFinished(int tag, const Msg &record, const QVariant &reply);
    void rowRequestFailed();
    void checkFinished(const QString &kind, const QVariant &reply);
    void checkFailed(const QString &kind);
    void openUpdateAddress();

    QList<Msg> m_tableData;
    QMXRefreshTableView *m_tableView = nullptr;
    QPushButton *m_topButton = nullptr;
    MLEmojiLabel *m_measure = nullptr; // lays contents out for their heights
    QHash<QString, std::shared_ptr<const MLEmojiLabelDictionary>> m_contents;
    int m_indexRow = -1;
    bool m_isNoValue = true;
    bool m_observing = false;
    bool m_everHidden = false;
    QPointer<QMXHttpRequest> m_newRequest;
    QPointer<QMXHttpRequest> m_moreRequest;
    QPointer<ui::AlertView> m_alert;
};
