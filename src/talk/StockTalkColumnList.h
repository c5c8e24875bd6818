#pragma once

// What the column browser and the column search share: a list of listed columns (rows of
// StockTalkSubscribedCell, the screen's own kind), one request at a time, the tip shown instead of
// an empty list, and a tapped column opening its page ("talkId" and "talkName" under
// StockTalkDict). A failed request ends the list's load-more, keeps the rows and says
// "请求数据失败"; a refused reply counts as an empty page.
#include "platform/TableView.h"
#include "talk/StockTalkBaseVC.h"
#include "talk/StockTalkRecords.h"
#include "talk/StockTalkSubscribedCell.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

class QLabel;

class StockTalkColumnList : public StockTalkBaseVC,
                            public QMXRefreshTableDelegate,
                            public QMXRefreshTableHeaderDelegate,
                            public QMXRefreshTableFooterDelegate,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString FailedText = QStringLiteral("请求数据失败");

    ~StockTalkColumnList() override;

    // ---- the list ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return StockTalkSubscribedCell::Height; }
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    void leftButtonClicked() { goBack(); }

    // ---- state, for the tests ----
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    const QList<StockTalkSubscribedItem> &tableData() const { return m_tableData; }
    QLabel *tipLabel() const { return m_tipLabel; }
    bool bReqFinished() const { return m_bReqFinished; }

protected:
    explicit StockTalkColumnList(StockTalkSubscribedCell::Kind kind);

    // The list in `frame` (with the edges of `mode`) and the tip over it.
    void createList(const QRect &frame, int mode, const QString &tip);
    // Sends when no request is out; the reply comes to `finished`, unless a later send replaced
    // the request first (then it is dropped).
    void send(const QString &selector, const QVariantList &args, std::function<void(const QVariant &)> finished);
    // Makes the next send possible now; a reply still out is dropped.
    void dropOutstanding();
    void clearRows();
    QList<StockTalkSubscribedItem> &rows() { return m_tableData; }
    // The list when there are rows, the tip when there are none.
    void showListOrTip();
    virtual void reqDataFailed();

private:
    StockTalkSubscribedCell::Kind m_kind;
    QMXRefreshTableView *m_refreshTableView = nullptr;
    QLabel *m_tipLabel = nullptr;
    QList<StockTalkSubscribedItem> m_tableData;
    bool m_bReqFinished = true;
    quint64 m_serial = 0;
};
