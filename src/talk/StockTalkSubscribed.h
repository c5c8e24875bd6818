#pragma once

// The column browser: four tabs ("热门", "推荐", "最新", "好友") each listing columns page by page
// from the server (pull-down for page 1, load-more for the next), and a key to the search.
// Choosing a tab empties the list and asks for its first page at once; a reply meant for a tab no
// longer chosen is dropped, so it never ends the new tab's loading or lands among its rows.
#include "talk/StockTalkColumnList.h"
#include "toolkit/QMXOptionsBar.h"

class StockTalkSubscribed : public StockTalkColumnList, public QMXOptionsBarDelegate {
    Q_OBJECT
public:
    static inline const QStringList Tabs = {QStringLiteral("热门"), QStringLiteral("推荐"), QStringLiteral("最新"),
                                            QStringLiteral("好友")};
    static inline const QString Title = QStringLiteral("发现栏目");
    static inline const QString TipText = QStringLiteral("这里还没有栏目");
    static constexpr int BarHeight = 44;

    StockTalkSubscribed();
    ~StockTalkSubscribed() override;

    void viewDidLoad() override;

    void optionButtonClickEvent(qint64 index) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    void rightButtonClicked();

    // Asks for a page of the tab; an index outside the four asks for nothing.
    void requestData(int tab, qint64 page);

    int tabID() const { return m_tabID; }
    QMXOptionsBar *optionsBar() const { return m_optionsBar; }

private:
    void reqDataFinished(const QVariant &reply, int tab);

    QMXOptionsBar *m_optionsBar = nullptr;
    int m_tabID = 0;
};
