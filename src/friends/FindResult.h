#pragma once

// The users a keyword finds, ten a page with a load-more footer, the server's total ("%ld人") and
// the pages loaded. The keyword is FindFriendDict "keyWord" (removed) or, when none waits, the
// text a server message left under "msg_params" (that model is then dropped). A tap opens the
// user's home page. One request at a time; a failure says "查找失败" and the same page is asked
// again by the next pull. Paging ends only at a page whose "uList" held nothing: a page that held
// just the searcher's own entry does not end it.
#include "core/QMXBaseViewController.h"
#include "friends/FMJsonParser.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableFooterView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>

class QLabel;

class FindResult : public QMXBaseViewController,
                   public QMXRefreshTableDelegate,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString FailedText = QStringLiteral("查找失败");
    static constexpr int ListTop = 87;
    static constexpr int RowHeight = 65;

    FindResult();
    ~FindResult() override;
    void viewDidLoad() override;

    void requestData(qint64 page);
    void requestFinished(const QVariant &reply);
    void requestFailed();

    QString keyWord() const { return m_keyWord; }
    const QList<FindResultItem> &tableData() const { return m_tableData; }
    qint64 totalCount() const { return m_totalCount; }
    QLabel *countLabel() const { return m_countLabel; }
    QLabel *pageLabel() const { return m_pageLabel; }
    QMXRefreshTableView *friendIndexTableView() const { return m_friendIndexTableView; }
    bool reqFinished() const { return m_request.isNull(); }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return RowHeight; }
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // ---- footer and scrolling ----
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    qint64 footerPage() const;

    QString m_keyWord;
    QList<FindResultItem> m_tableData;
    qint64 m_totalCount = 0;
    QLabel *m_countLabel = nullptr;
    QLabel *m_pageLabel = nullptr;
    QMXRefreshTableView *m_friendIndexTableView = nullptr;
    QPointer<QObject> m_request;
};
