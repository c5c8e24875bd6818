#pragma once

// The contest list: pages of 10 contests by filter word ("all", "nobegin", "fight", "result"),
// asked for with the user's id (and the group's id in group mode), `pageCount` the page. Pulling
// down asks page 1 again, pulling up the next page. A page-1 reply replaces the rows, a later one
// is appended; an empty later page tells the owner to show the last-record toast and steps the page
// back, as a failure does (toast "网速不给力，请检查网络", never below page 1).
//
// A reply is applied by the page and filter of the request it answers, and the reply of any
// request older than the latest one is dropped, so a slow page 1 cannot overwrite what a later
// pull-up brought.
//
// The owner hears of the list through StockPKIndexTableViewDelegate, whose calls are all optional:
// an empty function is one the owner does not answer.
#include "pk/StockPKRecords.h"

#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

#include <functional>

struct StockPKIndexTableViewDelegate {
    std::function<void()> PKShowHud;
    std::function<void()> PKHideHud;
    std::function<void(const QString &text)> PKShowToast;
    std::function<void()> PKShowLastRecordToast;
    std::function<void(const StockPKIndexItem &item)> PKDidSelected;
    std::function<void()> PKLoadDataFinished;
};

class StockPKIndexTableView : public QMXRefreshTableView,
                              public QMXRefreshTableDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public QMXRefreshTableHeaderDelegate,
                              public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString NetworkFailedToast = QStringLiteral("网速不给力，请检查网络");

    explicit StockPKIndexTableView(const QRect &frame, QWidget *parent = nullptr);
    ~StockPKIndexTableView() override;

    void setPkDelegate(StockPKIndexTableViewDelegate delegate) { m_pkDelegate = std::move(delegate); }
    void setMyUserId(const QString &id) { m_myUserId = id; }
    QString myUserId() const { return m_myUserId; }
    void setQunId(const QString &id) { m_qunId = id; }
    QString qunId() const { return m_qunId; }
    QString type() const { return m_type; }

    // Page 1 of a filter.
    void reloadAllListByType(const QString &type);
    // The page `pageCount` of the current filter.
    void reloadPKTableView();

    // Applies a list reply as the answer to page `page` of the current filter (what the reply to
    // the latest request does).
    void applyListReply(qint64 page, const QVariant &reply);

    const QList<StockPKIndexItem> &itemList() const { return m_itemList; }
    // Whether a page request is out (tests).
    bool isLoading() const { return m_pending != 0; }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_itemList.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // ---- edges ----
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override { return bRDLoading; }
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return bNDLoading; }
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;

private:
    struct PageRequest {
        quint64 serial = 0;
        qint64 page = 1;
        QString type;
    };
    void pageFinished(const PageRequest &request, const QVariant &reply);
    void pageFailed(const PageRequest &request);

    StockPKIndexTableViewDelegate m_pkDelegate;
    QList<StockPKIndexItem> m_itemList;
    QList<int> m_heights;
    QString m_myUserId;
    QString m_type = stockpk::AllFilter;
    QString m_qunId;
    quint64 m_serial = 0;
    quint64 m_pending = 0;
};
