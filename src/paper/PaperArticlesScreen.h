#pragma once

// The base of the screens that list the articles placed in one paper, page by page in the
// server's order (the reader's article list and the owner's own view of a paper): the refresh
// list under the title bar, one request at a time, pull-down asking page 1 and replacing the rows,
// load-more asking the footer's page + 1 and appending, rows measured once when they arrive by
// the screen's row rule, and a row tap opening the article page with its "paperRelArticleId".
// A derived screen sets paperId() and calls requestData; it says what an empty list and a failure
// show.
#include "core/QMXBaseViewController.h"
#include "paper/NPArticleListCells.h"
#include "paper/NewspaperRecords.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

class PaperArticlesScreen : public QMXBaseViewController,
                            public QMXRefreshTableDelegate,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public QMXRefreshTableHeaderDelegate,
                            public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString FailedText = QStringLiteral("请求数据失败");

    explicit PaperArticlesScreen(NPArticleRows::Rule rule);
    ~PaperArticlesScreen() override;

    void requestData(qint64 page);

    QString paperId() const { return m_paperId; }
    const QList<NPArticleListItem> &tableData() const { return m_tableData; }
    bool bReqFinished() const { return m_bReqFinished; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // ---- refresh edges ----
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

protected:
    // The list under the title bar, its table painted `background`, no separators.
    void createList(const QColor &background);
    // Starts again from page 1 (the rows are replaced when it arrives).
    void reload();
    // A page arrived and the list holds no rows.
    virtual void listIsEmpty() = 0;
    // A page arrived (with or without rows) and the list holds what it brought.
    virtual void pageLoaded() {}
    void setPaperId(const QString &id) { m_paperId = id; }
    void dropRows();
    // Changes of the rows by the screen itself, the measured heights following them.
    void moveRow(int from, int to);
    void removeRow(int row);
    QList<NPArticleListItem> &rows() { return m_tableData; }
    // Ends the request in flight as a failure ("请求数据失败", both edges ended, the gate open).
    void reqDataFailed();

private:
    void reqDataFinished(const QVariant &reply);

    NPArticleRows::Rule m_rule;
    QString m_paperId;
    QList<NPArticleListItem> m_tableData;
    // The measured heights of each row, in the order of m_tableData: texts are measured once.
    QList<NPArticleRows::Geometry> m_geometry;
    bool m_bReqFinished = true;
    QMXRefreshTableView *m_refreshTableView = nullptr;
};
