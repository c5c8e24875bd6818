#pragma once

// The column search: the columns whose name holds the typed text, page by page (load-more only).
// The keyboard comes up at once; an empty text sends nothing and only puts the keyboard away. A
// new search replaces the rows when its first page comes; the list stays hidden until there are
// results and the tip shows instead.
#include "talk/StockTalkColumnList.h"

namespace ui {
class SearchBar;
}

class StockTalkSearch : public StockTalkColumnList {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("搜索栏目");
    static inline const QString TipText = QStringLiteral("没有找到相关的栏目");
    static constexpr int ListTop = 108;
    static constexpr int ListHeightLess = 88;

    StockTalkSearch();

    void viewDidLoad() override;

    void searchBarSearchButtonClicked();
    void searchBarCancelButtonClicked();
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override {}
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;

    ui::SearchBar *searchBar() const { return m_searchBar; }

private:
    void requestData(qint64 page);
    void reqDataFinished(const QVariant &reply, qint64 page);

    ui::SearchBar *m_searchBar = nullptr;
    QString m_text;
};
