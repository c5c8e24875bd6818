#pragma once

// The issues in which the signed-in user is an invited guest, page by page (pull-down for page 1,
// load-more for the next), kept in the talk-show store for that user. A refused or failed page
// says "查询信息失败" and leaves the list as it was. An opened issue loses its new mark (row and
// store) and opens its room.
#include "talk/StockTalkBaseVC.h"
#include "talk/StockTalkInfoTableView.h"

class QLabel;

class StockTalkGuestInfoController : public StockTalkBaseVC, public StockTalkInfoTableViewDelegate {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("我是嘉宾");
    static inline const QString FailedText = QStringLiteral("查询信息失败");
    static inline const QString TipText = QStringLiteral("还没有人邀请你做嘉宾");

    StockTalkGuestInfoController();
    ~StockTalkGuestInfoController() override;

    void viewDidLoad() override;

    void stockTalkInfoTableViewHeaderDidTriggerRefresh(StockTalkInfoTableView *, QMXRefreshTableHeaderView *) override;
    void stockTalkInfoTableViewFooterDidTriggerRefresh(StockTalkInfoTableView *, QMXRefreshTableFooterView *footer) override;
    void stockTalkInfoTableViewDidSelectRowAtStockTalkIssueItem(StockTalkInfoTableView *, ui::TableView *tableView,
                                                                StockTalkIssueItem *issue) override;
    void leftButtonClicked() { goBack(); }

    void requestData(qint64 page);

    StockTalkInfoTableView *tableView() const { return m_tableView; }
    QLabel *tipLabel() const { return m_tipLabel; }
    bool bReqFinished() const { return m_bReqFinished; }

private:
    QString userId() const;
    void reqDataFinished(const QVariant &reply);
    void reqDataFailed();

    StockTalkInfoTableView *m_tableView = nullptr;
    QLabel *m_tipLabel = nullptr;
    bool m_bReqFinished = true;
};
