#pragma once

#include "community/ZizidoZiduraPlazaRecord.h"
#include "community/ZizidoZiduraPlazaRecordParser.h"
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

class QLabel;
class RefreshEdges;

// The users who liked one post, four to a row of 85 points, each an avatar (a tap opens the
// user's profile) over the name; the header says "共%@人点赞" with the count the thread handed over
// ("ZizidoZiduraGoodNum", left in place), the post comes under "ZizidoZiduraPlazaDetailId" (removed
// once read). Likers come newest first, 20 a page ("getGood"): the refresh from "99999999999999",
// a load-more from the last liker's time, or from the sixteen nines while the list is empty.
// A failed page keeps the list.
class ZizidoZiduraPlazaGoodListViewController : public QMXBaseViewController,
                                               public QMXRefreshTableDelegate,
                                               public ui::TableViewDataSource,
                                               public ui::TableViewDelegate,
                                               public QMXRefreshTableHeaderDelegate,
                                               public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kPerRow = 4;
    static constexpr int kRowHeight = 85;
    static inline const QString CellName = QStringLiteral("ZizidoZiduraPlazaGoodListCell");
    static inline const QString GoodNumKey = QStringLiteral("ZizidoZiduraGoodNum");
    static inline const QString RefreshCursor = QStringLiteral("99999999999999");
    static inline const QString EmptyCursor = QStringLiteral("9999999999999999");

    explicit ZizidoZiduraPlazaGoodListViewController(QWidget *parent = nullptr);
    ~ZizidoZiduraPlazaGoodListViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    QString squareId() const { return m_squareId; }
    const QList<ZizidoZiduraPlazaRecord> &goodArray() const { return m_goodArray; }
    QMXRefreshTableView *tvGoodList() const { return m_tvGoodList; }
    QLabel *lbGoodNum() const { return m_lbGoodNum; }
    bool isRefreshHeader() const { return m_isRefreshHeader; }

    void loadHeaderRefresh();
    void loadFootRefresh();
    void getGoodListFinish(const QVariant &reply);
    void backAction();

    // The rows for n likers: n / 4 rounded up.
    static int rowCount(qsizetype likers) { return int((likers + kPerRow - 1) / kPerRow); }

    int numberOfSections(ui::TableView *) override { return 1; }
    int numberOfRowsInSection(ui::TableView *, int) override { return rowCount(m_goodArray.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return kRowHeight; }
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    void request(const QString &cursor);
    void finishLoading();
    void getGoodListFailed();

    QMXRefreshTableView *m_tvGoodList = nullptr;
    QWidget *m_headerView = nullptr;
    QLabel *m_lbGoodNum = nullptr;
    ZizidoZiduraPlazaRecordParser m_talkieParser;
    QList<ZizidoZiduraPlazaRecord> m_goodArray;
    QString m_squareId;
    bool m_isRefreshHeader = false;
    bool m_isShow = false;
    RefreshEdges *m_edges = nullptr;
};
