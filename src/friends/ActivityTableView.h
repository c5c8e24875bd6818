#pragma once

// The activity tab of a user's home page: the user's messages (notes, stock queries with the
// stock's day chart, shared news), newest first, a page at a time by time cursor. The first page
// loads on the tab's first selection (loadTheActivityData); later pages by pulling up past the
// footer. The first request sends "99999999999999", every later one the last row's msgTime.
//
// Everything that belongs to the screen (progress, toasts, the shown user's id) is asked of the
// page through TagSelectViewDelegate. A failed request re-arms the first load, so the next
// selection of the tab tries again. A reply that is no object or whose "success" is false is a
// failure; an object without
// "msgDyList", like an empty list, is a page without messages ("已经是最后一条记录了哦！"). Elements
// that are no objects are skipped. Row heights are measured once per message and kept.
#include "chat/Msg.h"
#include "core/QMXBaseView.h"
#include "friends/ActivityRows.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableFooterView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>

class TagSelectViewDelegate;

class ActivityTableView : public QMXBaseView,
                          public QMXRefreshTableDelegate,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString FirstCursor = QStringLiteral("99999999999999");
    static inline const QString LastRecordText = QStringLiteral("已经是最后一条记录了哦！");
    static inline const QString FailedText = QStringLiteral("加载动态失败，请检查网络");

    explicit ActivityTableView(const QRect &frame, QWidget *parent = nullptr);
    ~ActivityTableView() override;

    void setTagSelectViewDelegate(TagSelectViewDelegate *delegate) { m_delegate = delegate; }
    // Rows are measured with this (the program's measure unless a test gives another).
    void setMeasure(ActivityRow::Measure measure) { m_measure = std::move(measure); }

    // The first load, once (again after a failure).
    void loadTheActivityData();
    // The next page, as the footer asks for it.
    void loadPage();
    void activityFinished(const QVariant &reply);
    void activityFailed();

    const QList<Msg> &tableData() const { return m_tableData; }
    const QList<ActivityRow> &rows() const { return m_rows; }
    QString msgTime() const { return m_msgTime; }
    bool bReqActivity() const { return m_bReqActivity; }
    bool isLoading() const { return !m_request.isNull(); }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    ui::TableView *tableView() const { return m_refreshTableView->tableView(); }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    // ---- footer and scrolling ----
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TagSelectViewDelegate *m_delegate = nullptr;
    QMXRefreshTableView *m_refreshTableView = nullptr;
    QList<Msg> m_tableData;
    QList<ActivityRow> m_rows;
    QString m_msgTime = FirstCursor;
    bool m_bReqActivity = true;
    QPointer<QObject> m_request;
    ActivityRow::Measure m_measure = &ActivityRow::measure;
};
