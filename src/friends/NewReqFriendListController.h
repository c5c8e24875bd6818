#pragma once

// Friend requests: those the user received, those the user sent and past ones, newest first, a
// page at a time. A row's key accepts a received request ("接受") or asks a former friend again
// ("添加"); swiping a row ignores it; a tap opens the person's home page. One request of the
// screen at a time: pulls, keys and swipes while one is out do nothing.
//
// Pull-down (and every opening, also by a server message with "msg_params") asks the newest page
// and replaces the rows; pull-up asks the page older than the last row. The page size is the
// replies' "pageSize" (a missing or non-positive one keeps the last); fewer rows than a page end
// the paging. A page without rows keeps the rows shown. Names and notes show as plain text.
#include "core/QMXBaseViewController.h"
#include "friends/FriendRecord.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

class QAbstractButton;
class QLabel;

class NewReqFriendListController : public QMXBaseViewController,
                                   public QMXRefreshTableDelegate,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public QMXRefreshTableHeaderDelegate,
                                   public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("新的朋友");
    static inline const QString TipsText = QStringLiteral("还没有好友请求");
    static inline const QString PageFailedText = QStringLiteral("请求数据失败");
    static inline const QString AcceptedText = QStringLiteral("成为好友成功!");
    static inline const QString AcceptFailedText = QStringLiteral("成为好友失败!");
    static inline const QString IgnoredText = QStringLiteral("忽略成功!");
    static inline const QString IgnoreFailedText = QStringLiteral("忽略成为好友失败!");
    static inline const QString SelfText = QStringLiteral("不能添加自己为好友");
    static constexpr qreal CellHeight = 65;
    static constexpr qreal NoteWidth = 180;
    static constexpr qreal NoteFontSize = 13;

    NewReqFriendListController();
    ~NewReqFriendListController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestArticleLastData(const QString &updateTime);
    void requestArticleHisData(const QString &updateTime);
    void requestAcceptFriend(int row);
    void requestForgetFriend(int row);
    void cellButtonClicked(QAbstractButton *button);

    const QList<FriendRecord> &tableData() const { return m_tableData; }
    bool bReqFinished() const { return m_bReqFinished; }
    int indexRow() const { return m_indexRow; }
    qint64 pageSize() const { return m_pageSize; }
    // Whether the footer was last told there is nothing more.
    bool noMoreData() const { return m_noMoreData; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    QLabel *tipsView() const { return m_tipsView; }

    // The row's height: the cell's, or the note's measured height + 50 when that is more.
    static qreal rowHeightFor(const QString &note);

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return true; }
    void commitEditingStyle(ui::TableView *, ui::TableViewEditingStyle style, const ui::IndexPath &indexPath) override;
    // ---- refresh edges ----
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    void requestPage(const QString &updateTime, bool newest);
    void reqDataFinished(const QVariant &reply);
    void reqDataFailed();
    // Accept (true) or ignore the request of a row, one at a time.
    void sendRowRequest(int row, bool accept);
    void rowRequestFinished(const QVariant &reply, bool accept);
    void rowRequestFailed(bool accept);
    void showListOrTips();
    static QString messageOf(const QVariant &reply);

    QList<FriendRecord> m_tableData;
    bool m_bReqFinished = true;
    int m_indexRow = -1;
    qint64 m_pageSize = 0;
    bool m_noMoreData = false;
    QMXRefreshTableView *m_refreshTableView = nullptr;
    QLabel *m_tipsView = nullptr;
};
