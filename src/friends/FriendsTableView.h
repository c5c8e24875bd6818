#pragma once

// The friends tab of a user's home page: the user's friends, each row opening into a detail row
// (investment style, profession, stock age and an add-friend key) below it; a second tap closes
// it again, a tap on a detail row does nothing. The list loads on the tab's first selection
// (requstFriendsData); a failure re-arms it with its toast. A verified user's friends are not
// shown (vUserUnableShowFriends uncovers "认证用户不显示好友" and nothing is asked). "fList" of
// another type than a list gives no rows; elements that are no objects are skipped.
#include "chat/FriendDetailItem.h"
#include "core/QMXBaseView.h"
#include "platform/TableView.h"

#include <QList>
#include <QPointer>

class TagSelectViewDelegate;

class FriendsTableView : public QMXBaseView, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString FailedText = QStringLiteral("加载好友列表失败，请检查网络");
    static inline const QString UnableText = QStringLiteral("认证用户不显示好友");
    static inline const QString SelfText = QStringLiteral("不能添加自己为好友");

    // One row of the table: a friend ("mainCell") or the detail row under it ("subCell").
    struct Row {
        bool subCell = false;
        bool isAttached = false; // the friend's row is open; a detail row always carries true
        FriendDetailItem dataItem;
    };

    explicit FriendsTableView(const QRect &frame, QWidget *parent = nullptr);
    ~FriendsTableView() override;

    void setTagSelectViewDelegate(TagSelectViewDelegate *delegate) { m_delegate = delegate; }

    // The load, once (again after a failure).
    void requstFriendsData(const QString &userId);
    void friendsFinished(const QVariant &reply);
    void friendsFailed();
    void vUserUnableShowFriends();
    // The add-friend key of the detail row at `row`.
    void addFriendPressed(int row);

    const QList<FriendDetailItem> &friendList() const { return m_friendList; }
    const QList<Row> &dataArr() const { return m_dataArr; }
    bool bReqFriends() const { return m_bReqFriends; }
    bool isLoading() const { return !m_request.isNull(); }
    ui::TableView *tvFriends() const { return m_tvFriends; }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_dataArr.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TagSelectViewDelegate *m_delegate = nullptr;
    ui::TableView *m_tvFriends = nullptr;
    bool m_bReqFriends = true;
    QList<FriendDetailItem> m_friendList;
    QList<Row> m_dataArr;
    QPointer<QObject> m_request;
};
