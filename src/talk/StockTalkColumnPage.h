#pragma once

// What the two pages of a column share: the title bar (back on the left, the screen's key on the
// right, the column's name as title), the column's issue table with its head, and the page
// requests. Pages are asked one at a time (getTalkIssue with the page, the signed-in user and the
// column): a pull-down asks for page 1 and replaces the rows, a load-more the footer's page + 1
// and appends. Every page of issues goes to the talk-show store, which marks the issues changed
// since they were last opened. An opened issue loses its mark (row and store) and opens its room;
// the head's button opens the column's subscribers.
#include "talk/StockTalkBaseVC.h"
#include "talk/StockTalkInfoTableView.h"
#include "talk/StockTalkInfoView.h"

#include <optional>

class QPushButton;

class StockTalkColumnPage : public StockTalkBaseVC,
                            public StockTalkInfoTableViewDelegate,
                            public StockTalkInfoViewDelegate {
    Q_OBJECT
public:
    ~StockTalkColumnPage() override;

    void viewDidLoad() override;

    // ---- the table's and the head's calls ----
    void stockTalkInfoTableViewHeaderDidTriggerRefresh(StockTalkInfoTableView *, QMXRefreshTableHeaderView *) override;
    void stockTalkInfoTableViewFooterDidTriggerRefresh(StockTalkInfoTableView *, QMXRefreshTableFooterView *footer) override;
    void stockTalkInfoTableViewDidSelectRowAtStockTalkIssueItem(StockTalkInfoTableView *, ui::TableView *tableView,
                                                                StockTalkIssueItem *issue) override;
    void stockTalkInfoViewOrderButtonClicked(StockTalkInfoView *, QPushButton *) override;

    void leftButtonClicked();
    virtual void rightButtonClicked() = 0;

    // Asks for a page of issues when no request is out.
    void requestData(qint64 page);

    // ---- state, for the tests ----
    QString talkID() const { return m_talkID; }
    const std::optional<StockTalkSubscribedItem> &item() const { return m_item; }
    bool bReqFinished() const { return m_bReqFinished; }
    StockTalkInfoTableView *tableView() const { return m_tableView; }
    QPushButton *titleLabel() const { return m_titleLabel; }
    QPushButton *rightButton() const { return m_rightButton; }

protected:
    StockTalkColumnPage() = default;

    // The title bar with its right key; the table under it.
    void createPage(QPushButton *rightButton);
    QPushButton *addRightKey(const QString &text, const QString &picture);
    QString userId() const;
    void setTalkID(const QString &talkId) { m_talkID = talkId; }
    // Reads the column's id ("talkId") and title ("talkName") from StockTalkDict, removing them.
    void takeTalkParams();
    // A page of the column came: the column, the issues (stored, then replacing or added after
    // the rows), the head and the title.
    void showPage(const QVariant &reply, int mode);
    // The column's subscriber count as it now stands (after the reader subscribed or quit).
    void showOrderNum(qint64 orderNum);
    void openGate() { m_bReqFinished = true; }
    bool closeGate();
    virtual void reqDataFinished(const QVariant &reply) = 0;
    // A page request failed: its toast, the list's edges ended.
    virtual QString pageFailedText() const = 0;
    void reqDataFailed();

private:
    StockTalkInfoTableView *m_tableView = nullptr;
    QPushButton *m_titleLabel = nullptr;
    QPushButton *m_rightButton = nullptr;
    QString m_talkID;
    std::optional<StockTalkSubscribedItem> m_item;
    bool m_bReqFinished = true;
};
