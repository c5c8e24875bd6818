#pragma once

// The quiz's rooms list: pages of the user's games of one type (1 newest, 2 under way, 3 finished),
// loading its own pages. Pulling down asks page 1 again, pulling up the next page. A page-1 reply
// replaces the rows, a later one is appended; an empty later page tells the owner to show the
// last-record toast; an empty page steps the page back (to 0 after an empty first page, so that the
// next pull-up asks page 1 again); a failure tells the owner's toast and steps back unless on 1.
// Only the reply to the latest request is applied.
//
// The owner hears of the list through RuzevodovirQAndATableViewDelegate; every call is optional.
#include "quiz/RuzevodovirRecords.h"

#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

#include <functional>

struct RuzevodovirQAndATableViewDelegate {
    std::function<void()> MQAShowHud;
    std::function<void()> MQAHideHud;
    std::function<void(const QString &text)> MQAShowToast;
    std::function<void()> MQAShowLastRecordToast;
    std::function<void(const RuzevodovirIndexRoomListItem &item)> MQADidSelected;
};

class RuzevodovirQAndATableView : public QMXRefreshTableView,
                                  public QMXRefreshTableDelegate,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public QMXRefreshTableHeaderDelegate,
                                  public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString NetworkFailedToast = QStringLiteral("网速不给力，请检查网络!");

    explicit RuzevodovirQAndATableView(const QRect &frame, QWidget *parent = nullptr);
    ~RuzevodovirQAndATableView() override;

    void setQaDelegate(RuzevodovirQAndATableViewDelegate delegate) { m_qaDelegate = std::move(delegate); }
    // The signed-in user's name, whose waiting rooms are shown yellow.
    void setMyName(const QString &name) { m_myName = name; }

    qint64 type() const { return m_type; }
    // Page 1 of a type.
    void reloadAllListByType(qint64 type);
    // The page `pageCount` of the current type.
    void reloadQATableView();
    // Applies a list reply as the answer to page `page`.
    void applyListReply(qint64 page, const QVariant &reply);

    const QList<RuzevodovirIndexRoomListItem> &itemList() const { return m_itemList; }
    bool isLoading() const { return m_pending != 0; }

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_itemList.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override { return bRDLoading; }
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return bNDLoading; }

private:
    struct PageRequest {
        quint64 serial = 0;
        qint64 page = 1;
    };
    void pageFinished(const PageRequest &request, const QVariant &reply);
    void pageFailed(const PageRequest &request);
    void endLoads();

    RuzevodovirQAndATableViewDelegate m_qaDelegate;
    QList<RuzevodovirIndexRoomListItem> m_itemList;
    QList<int> m_heights;
    QString m_myName;
    qint64 m_type = 1;
    quint64 m_serial = 0;
    quint64 m_pending = 0;
};
