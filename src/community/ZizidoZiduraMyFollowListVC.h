#pragma once

#include "community/RefreshListDelegate.h"
#include "community/ZizidoZiduraFollowUserEntity.h"
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>

#include <memory>

class FollowResultPopup;
class QLabel;
class QMXHttpRequest;
class QPushButton;

// One row of a follow or fan list, 70 high: avatar (no tap of its own), name, self-description and
// the follow button (hidden on my own row; "取消关注" on grey 242 while I follow the user, "关注"
// otherwise). Tags: 1 avatar, 2 name, 3 self-description, 4 the button.
class ZizidoZiduraMyFollowListCell : public ui::TableViewCell {
public:
    static inline const QString Identifier = QStringLiteral("ZizidoZiduraMyFollowListCell");
    static constexpr int kHeight = 70;

    ZizidoZiduraMyFollowListCell();
    void show(const ZizidoZiduraFollowUserEntity &user, bool mine);
    QPushButton *followButton() const { return m_button; }

private:
    QPushButton *m_button = nullptr;
};

// The users one user follows ("关注", "我关注的人"), or his fans ("粉丝"). Which user, which list and
// the title come from "ZizidoZiduraPlazaUserId", "ZizidoZiduraMyFollowListIsAtMy" and
// "ZizidoZiduraMyFollowListTitle", read and removed each time the screen loads; a user id that is
// not whole digits counts as missing and the alert "获取关注列表出错,请重试" shows instead of a request.
//
// Pages of 20 by the last row's follow relation ("atId", "createTime"; "0" and "0" from the top).
// A refresh replaces the rows and, for a follow list, puts the count into the title
// ("关注(12)"). Each row's button follows or unfollows that user with the profile's result
// pop-up; a success turns that row's button. A row opens the user's profile.
class ZizidoZiduraMyFollowListVC : public QMXBaseViewController,
                                  public QMXRefreshTableDelegate,
                                  public ui::TableViewDataSource,
                                  public RefreshListDelegate {
    Q_OBJECT
public:
    static inline const QString ProfileScreen = QStringLiteral("ZizidoZiduraUserProfileViewController");
    static inline const QString ErrorTitle = QStringLiteral("出错");
    static inline const QString ErrorMessage = QStringLiteral("获取关注列表出错,请重试");

    explicit ZizidoZiduraMyFollowListVC(QWidget *parent = nullptr);
    ~ZizidoZiduraMyFollowListVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    QString showUserId() const { return m_showUserId; }
    QString title() const { return m_title; }
    bool isAtMy() const { return m_isAtMy; }
    QLabel *lbTitle() const { return m_lbTitle; }
    QMXRefreshTableView *tvResult() const { return m_tvResult; }
    const QList<std::shared_ptr<ZizidoZiduraFollowUserEntity>> &resultArray() const { return m_resultArray; }
    qint64 recount() const { return m_recount; }
    FollowResultPopup *popup() const { return m_popup; }
    bool followRequestRunning() const { return !m_followRequest.isNull(); }

    // The cursor of a load-more: the last row's relation, "0" and "0" for an empty list.
    QString loadMoreAtId() const;
    QString loadMoreCreateTime() const;

    void loadHeaderRefresh();
    void loadFootRefresh();
    void httpDataFinish(const QVariant &reply);
    void httpDataFalid();
    // The follow button of the row at `row` (as its tap).
    void followButtonAction(int row);
    void addSquartAtHttpFinish(const QVariant &reply);
    void delSquartAtHttpFinish(const QVariant &reply);

    // ---- the table ----
    int numberOfSections(ui::TableView *) override { return 1; }
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_resultArray.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return ZizidoZiduraMyFollowListCell::kHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

public slots:
    void myFollowAction();
    void backAction();

protected:
    RefreshEdges *refreshEdges() const override { return m_edges; }
    QMXRefreshTableView *refreshList() const override { return m_tvResult; }

private:
    void showListError();
    void sendList(const QString &atId, const QString &createTime);
    void followFinished(const QVariant &reply, bool follow);
    void reloadSelectedRow();

    QString m_showUserId;
    QString m_title;
    bool m_isAtMy = false;
    QList<std::shared_ptr<ZizidoZiduraFollowUserEntity>> m_resultArray;
    bool m_isLoadHeader = false;
    std::shared_ptr<ZizidoZiduraFollowUserEntity> m_selectItem;
    qint64 m_recount = 0;
    QPointer<QMXHttpRequest> m_followRequest;

    QLabel *m_lbTitle = nullptr;
    QMXRefreshTableView *m_tvResult = nullptr;
    FollowResultPopup *m_popup = nullptr;
    RefreshEdges *m_edges = nullptr;
    bool m_appeared = false;
    bool m_sized = false;
};
