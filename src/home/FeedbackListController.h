#pragma once

#include "core/QMXBaseViewController.h"
#include "home/FeedbackListItem.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

class QLabel;
struct QMXHttpError;

// The feedback board: what users sent, newest first, with the operator's replies, page by page
// (pull down for the newest, pull up for older ones), and "写反馈" to send one
// (FeedbackAddController). One list request runs at a time: the first page and a pull-down ask with
// the time "0" and replace the rows, a pull-up asks with the last row's createTime and appends.
// A failed request keeps the rows and toasts "请求数据失败". With no row the list hides and the tip
// label says so. After a sent feedback ("FeedbackDict"/"isNeedRefresh") the next appearance asks
// for the first page again, once.
//
// Names and texts from users and the operator are shown as plain text. Row heights are measured
// once per record, when it arrives.
class FeedbackListController : public QMXBaseViewController,
                               public QMXRefreshTableDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public QMXRefreshTableHeaderDelegate,
                               public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString CellIdentifier = QStringLiteral("FeedbackListCellIdentifier");
    static inline const QString FeedbackDict = QStringLiteral("FeedbackDict");
    static inline const QString IsNeedRefresh = QStringLiteral("isNeedRefresh");
    static inline const QString FailedText = QStringLiteral("请求数据失败");
    static inline const QString EmptyTip = QStringLiteral("还没有反馈，来写第一条吧");
    // The cell's parts by tag.
    enum Tag { AvatarTag = 100, NameTag, ContentTag, TimeTag, ReplyTag, FirstRuleTag, SecondRuleTag };
    static constexpr int kContentWidth = 240;
    static constexpr int kReplyWidth = 293;
    static constexpr int kContentMinHeight = 38;
    static constexpr int kReplyMinHeight = 21;
    static constexpr int kContentTop = 34;

    explicit FeedbackListController(QWidget *parent = nullptr);
    ~FeedbackListController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The row of a record: with a reply max(content, 38) + max(reply, 21) + 66; without, 88 when
    // the content's height is below 38, else the content's height + 50. The heights are the texts'
    // fitting heights (content in 17 points at 240, reply in 16 points at 293).
    static int rowHeight(const FeedbackListItem &item);
    static int contentHeight(const QString &content);
    static int replyHeight(const QString &reply);

    // ---- requests (public so that tests drive them) ----
    // "0" for the first page and a pull-down, the last row's createTime for a pull-up; ignored
    // while a request runs.
    void requestData(const QString &time);
    void requestFinished(const QVariant &reply);
    void requestFailed();
    void backAction();
    void addAction();

    const QList<FeedbackListItem> &items() const { return m_items; }
    bool isRequestIdle() const { return m_requestIdle; }
    QMXRefreshTableView *refreshTableView() const { return m_listView; }
    ui::TableView *tableView() const;
    QLabel *tipLabel() const { return m_tipLabel; }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_items.size()); }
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
    void showListOrTip();

    QMXRefreshTableView *m_listView = nullptr;
    QLabel *m_tipLabel = nullptr;
    QList<FeedbackListItem> m_items;
    QList<int> m_heights; // by row, measured when the record arrived
    bool m_requestIdle = true;
    bool m_pullDown = true; // the running request replaces the rows
};
