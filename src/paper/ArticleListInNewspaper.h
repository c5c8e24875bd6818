#pragma once

// The articles placed in one newspaper, page by page in the server's order: originals and
// forwarded ones (the forwarder's comment over the forwarded article). A row opens the article
// page; the right key opens the paper's introduction; a tap on the title scrolls to the top.
//
// Input, read once when the view loads: "msg_params" (a JSON text with "paperId" a number and
// "paperName"; the whole model is removed, decoded or not), else the Newspaper model's
// "SubscribedNPListItem" (removed), else the record already held; without any the screen stays
// empty and asks nothing. One request at a time; pull-down asks page 1 and replaces the rows,
// load-more asks the footer's page + 1 and appends.
#include "core/QMXBaseViewController.h"
#include "paper/NPArticleListCells.h"
#include "paper/NewspaperRecords.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

class QPushButton;
struct QMXHttpError;

class ArticleListInNewspaper : public QMXBaseViewController,
                               public QMXRefreshTableDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public QMXRefreshTableHeaderDelegate,
                               public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString EmptyText = QStringLiteral("当前没有报纸新闻");
    static inline const QString FailedText = QStringLiteral("请求数据失败");

    ArticleListInNewspaper();
    ~ArticleListInNewspaper() override;

    void viewDidLoad() override;

    void requestData(qint64 page);
    void titleButtonClicked();
    void rightButtonClicked();
    void leftButtonClicked();

    QString paperId() const { return m_paperId; }
    QString paperName() const { return m_paperName; }
    const QList<NPArticleListItem> &tableData() const { return m_tableData; }
    bool bReqFinished() const { return m_bReqFinished; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    QPushButton *titleButton() const { return m_titleBtn; }
    QPushButton *rightButton() const { return m_rightBtn; }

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

private:
    void readInput();
    void reqDataFinished(const QVariant &reply);
    void reqDataFailed();

    SubscribedNPListItem::Ptr m_subscribedNPListItem;
    QString m_paperId;
    QString m_paperName;
    QList<NPArticleListItem> m_tableData;
    // The measured heights of each row, in the order of m_tableData: texts are measured once.
    QList<NPArticleRows::Geometry> m_geometry;
    bool m_bReqFinished = true;
    QMXRefreshTableView *m_refreshTableView = nullptr;
    QPushButton *m_titleBtn = nullptr;
    QPushButton *m_rightBtn = nullptr;
};
