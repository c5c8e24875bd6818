#pragma once

#include "community/ZizidoZiduraFollowEntity.h"
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

#include <memory>

class MLEmojiLabel;
class RefreshEdges;

// The first tab of the community board ("关注"): what the users I follow did, newest first
// ("attention" / "findHomeList", 20 a page by createTime). Rows: followfeed::FollowCell.
//
// A refresh asks for the items newer than the newest one shown once the feed has been refreshed
// before (else "0", everything from the newest); a reply of 20 or more items, or the first
// refresh since the screen was made or the follow list changed, replaces the feed, a smaller one
// goes on top. A failed refresh takes its count back. A load-more asks for the items older than
// the oldest shown. A reply with "success" false or without "list" as a list is a failure: the
// feed, the saved copy and the newest time stay. Every refresh reply clears the tab's dot and
// "ZizidoZiduraFollowNewNum".
//
// The first page (20 items) is kept as JSON text under "SaveFollowJsonKey_<uid>" and shown without
// a request when the tab appears with an empty feed; the newest item's time goes to
// "ZizidoZiduraFollowLastTime_<uid>" for the home screen's poll. A tap opens the followed user's
// profile (type 3) or the post's thread: only when the item's "params" is a JSON object with a
// numeric "squareId".
class ZizidoZiduraFollowViewController : public QMXBaseViewController,
                                         public QMXRefreshTableDelegate,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public QMXRefreshTableHeaderDelegate,
                                         public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static constexpr int kSavedItems = 20;
    static inline const QString SaveKey = QStringLiteral("SaveFollowJsonKey");
    static inline const QString LastTimeKey = QStringLiteral("ZizidoZiduraFollowLastTime");
    static inline const QString ProfileScreen = QStringLiteral("ZizidoZiduraUserProfileViewController");
    static inline const QString DetailScreen = QStringLiteral("ZizidoZiduraPlazaDetailViewController");

    explicit ZizidoZiduraFollowViewController(QWidget *parent = nullptr);
    ~ZizidoZiduraFollowViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    QMXRefreshTableView *tvResult() const { return m_tvResult; }
    QWidget *noDataView() const { return m_noDataView; }
    QList<std::shared_ptr<ZizidoZiduraFollowEntity>> &recordArray() { return m_recordArray; }
    int refreshTimes() const { return m_refreshTimes; }
    bool isValueChange() const { return m_isValueChange; }
    QString saveKey() const;
    QString lastTimeKey() const;

    // The cursor a refresh sends now, and a load-more.
    QString refreshCursor() const;
    QString loadMoreCursor() const;

    // Handles a feed reply (server or saved copy).
    void httpDataFinish(const QVariant &reply);
    void loadHeaderRefresh();
    void loadFootRefresh();
    void saveJsonData();
    // The squareId of an item's "params", 0 when it names none.
    static qint64 squareIdOfParams(const QString &params);

    // ---- the table ----
    int numberOfSections(ui::TableView *) override { return 1; }
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_recordArray.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

public slots:
    void selfAuroRefresh();
    void backAction();

protected:
    // The tab controller lays its pages out after they first appear: the list follows.
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutList();
    void refreshFailed();
    void loadMoreFailed();
    void endLoading(bool more);
    void clearBadge();

    QMXRefreshTableView *m_tvResult = nullptr;
    QWidget *m_noDataView = nullptr;
    MLEmojiLabel *m_measureLabel = nullptr;
    QList<std::shared_ptr<ZizidoZiduraFollowEntity>> m_recordArray;
    RefreshEdges *m_edges = nullptr;
    bool m_isLoadHeader = false;
    int m_refreshTimes = 0;
    bool m_isShow = false;
    bool m_isValueChange = false;
    bool m_sized = false;
};
