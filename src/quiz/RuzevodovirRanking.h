#pragma once

#include "core/QMXBaseViewController.h"
#include "quiz/RuzevodovirRecords.h"
#include "toolkit/QMXRefreshTableView.h"

#include "platform/TableView.h"

// The quiz's friends ranking: the user and the friends by quiz score, in the server's order, ten
// to a page, more by pulling up. An empty later page leaves the rows and the page number where
// they were, so the next pull asks for the same page again.
class RuzevodovirRanking : public QMXBaseViewController,
                           public QMXRefreshTableDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString FailureToast = QStringLiteral("网络错误，获取信息失败！");

    explicit RuzevodovirRanking(QWidget *parent = nullptr);
    ~RuzevodovirRanking() override;

    void viewDidLoad() override;

    void requestRanking();
    void ruzevodovirRankingUserInfoFinished(const QVariant &reply);
    void ruzevodovirRankingUserInfoFailed();

    qint64 pageCount() const { return m_pageCount; }
    const RuzevodovirUserList &itemArray() const { return m_itemArray; }
    QMXRefreshTableView *mTableView() const { return m_tableView; }

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_itemArray.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;

private:
    QMXRefreshTableView *m_tableView = nullptr;
    RuzevodovirUserList m_itemArray;
    qint64 m_pageCount = 1;
};
