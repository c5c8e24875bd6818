#pragma once

// The entry screen of hot-spot news: a pull-to-refresh list of articles, newest first, each row
// with picture, title, lead and comment count; titles of articles the user has opened are grey.
// It pages with a time cursor: a pull-down asks "getArticleLast" with "0" (the newest page, which
// replaces every row), a pull-up "getArticleHis" with the last row's updateTime (appended). One
// request at a time (bReqFinished); a reply with fewer articles than its "pageSize" tells the
// footer there is no more. A tap marks the article read, puts its id under the parameter-cache
// model "Hotspot" key "articleId" and opens "HotspotArticleVC".
//
// Opened by a server message it finds the message's parameters under model and key "msg_params"
// when it appears: valid JSON reloads from the newest page; the entry is removed either way.
#include "news/HotspotArticle.h"

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

class HotspotListVC : public QMXBaseViewController,
                      public QMXRefreshTableDelegate,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public QMXRefreshTableHeaderDelegate,
                      public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString EmptyToast = QStringLiteral("当前没有报纸新闻");
    static inline const QString FailedToast = QStringLiteral("请求数据失败");
    static inline const QString NewestCursor = QStringLiteral("0");

    explicit HotspotListVC(QWidget *parent = nullptr);
    ~HotspotListVC() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Requests (each does nothing for an empty cursor or while a request is outstanding).
    void requestArticleLastData(const QString &cursor);
    void requestArticleHisData(const QString &cursor);
    void reqDataFinished(const QVariant &reply);
    void reqDataFailed();
    void leftButtonClicked();

    bool bReqFinished() const { return m_bReqFinished; }
    const QList<HotspotArticle> &tableData() const { return m_tableData; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    ui::TableView *tableView() const { return m_refreshTableView->tableView(); }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // ---- edges and scrolling ----
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    QMXRefreshTableView *m_refreshTableView = nullptr;
    QList<HotspotArticle> m_tableData;
    QList<int> m_rowHeights; // measured heights of the first rows, in order
    bool m_bReqFinished = true;
};
