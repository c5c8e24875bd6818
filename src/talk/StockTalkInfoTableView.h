#pragma once

// The refreshable issue table of a column, used by the column pages and the guest-issue list.
// Two sections: section 0 holds the column's head (StockTalkInfoView) and section 1 the issues;
// the mode says which rows there are:
//   1  another user's column: the head, then one row per issue;
//   2  one's own column: the head, then the new-issue row, then the issues (row − 1);
//   4  the guest issues: no head, one row per issue;
//   anything else (before the first reply): no rows.
// The table only shows and reports: the screen (its delegate) fills tableData, asks for pages
// when the list's edges fire and ends them. The head's delegate is the screen as well.
#include "core/QMXBaseView.h"
#include "platform/TableView.h"
#include "talk/StockTalkInfoView.h"
#include "talk/StockTalkRecords.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>
#include <optional>

class StockTalkInfoTableView;

class StockTalkInfoTableViewDelegate {
public:
    virtual ~StockTalkInfoTableViewDelegate() = default;
    virtual void stockTalkInfoTableViewHeaderDidTriggerRefresh(StockTalkInfoTableView *, QMXRefreshTableHeaderView *) {}
    virtual void stockTalkInfoTableViewFooterDidTriggerRefresh(StockTalkInfoTableView *, QMXRefreshTableFooterView *) {}
    virtual void stockTalkInfoTableViewCreateNewButtonClicked(StockTalkInfoTableView *) {}
    virtual void stockTalkInfoTableViewDidSelectRowAtStockTalkIssueItem(StockTalkInfoTableView *, ui::TableView *,
                                                                        StockTalkIssueItem *) {}
};

class StockTalkInfoTableView : public QMXBaseView,
                               public QMXRefreshTableDelegate,
                               public QMXRefreshTableHeaderDelegate,
                               public QMXRefreshTableFooterDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
    Q_OBJECT
public:
    enum Mode { NoRows = 0, OtherColumn = 1, OwnColumn = 2, GuestIssues = 4 };

    explicit StockTalkInfoTableView(const QRect &frame, QWidget *parent = nullptr);
    ~StockTalkInfoTableView() override;

    QList<StockTalkIssueItem> &tableData() { return m_tableData; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    ui::TableView *tableView() const;
    // The head, made on first use and kept.
    StockTalkInfoView *infoView();

    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    void setStockTalkSubscribedItem(const StockTalkSubscribedItem &item) { m_subscribedItem = item; }
    const std::optional<StockTalkSubscribedItem> &subscribedItem() const { return m_subscribedItem; }
    void setDelegate(StockTalkInfoTableViewDelegate *delegate) { m_delegate = delegate; }
    // The head's delegate; the screen that holds the table.
    void setInfoViewDelegate(StockTalkInfoViewDelegate *delegate);

    // An issue the user opens loses its new mark, in the store and on its row; answers its id.
    static QString issueOpened(StockTalkIssueItem &issue, ui::TableView *tableView);

    // The issue a row of section 1 shows in this mode; null for the new-issue row and past the end.
    StockTalkIssueItem *issueAtRow(int row);

    // ---- the list ----
    int numberOfSections(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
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
    QList<StockTalkIssueItem> m_tableData;
    QMXRefreshTableView *m_refreshTableView = nullptr;
    QPointer<StockTalkInfoView> m_infoView;
    StockTalkInfoViewDelegate *m_infoViewDelegate = nullptr;
    StockTalkInfoTableViewDelegate *m_delegate = nullptr;
    int m_mode = NoRows;
    std::optional<StockTalkSubscribedItem> m_subscribedItem;
};
