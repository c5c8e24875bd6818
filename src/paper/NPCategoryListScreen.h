#pragma once

// What the two category lists of the newsstand share (the second-level categories of a category,
// and the papers of a category, a second-level category or a stock): a title bar whose title is
// the category's name, a list with a load-more footer only, white, below the bar, and the paging
// rule of both: a page that brings nothing takes the page number back, so the next pull asks for
// the same page again. A failure says "网速不给力!" and keeps the list.
//
// A subclass sends its request in requestPage(), answers with pageArrived() or pageFailed(), and
// is the table's data source.
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

class QPushButton;

class NPCategoryListScreen : public QMXBaseViewController,
                             public QMXRefreshTableDelegate,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    // The arrow every row of the newspaper lists shows at its right end.
    static QWidget *arrowView();
    static inline const QString FailedText = QStringLiteral("网速不给力!");
    static inline const QString ArrowImage = QStringLiteral("cell_default_arrow");

    NPCategoryListScreen();
    ~NPCategoryListScreen() override;

    void viewDidLoad() override;

    virtual void leftButtonClicked();

    int pageCount() const { return m_pageCount; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    QPushButton *labelTitle() const { return m_labelTitle; }

    // ---- footer and scrolling ----
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

protected:
    // Sends the request for page pageCount(); false when nothing went out.
    virtual bool requestPage() = 0;
    // Sends page pageCount() with the progress display, or ends the load at once.
    void request();
    // Ends a reply: the progress display and the footer; a page of `count` entries keeps the page
    // number, an empty one takes it back by one.
    void pageArrived(qsizetype count);
    void pageFailed();
    void setPageCount(int page) { m_pageCount = page; }

private:
    int m_pageCount = 1;
    QMXRefreshTableView *m_refreshTableView = nullptr;
    QPushButton *m_labelTitle = nullptr;
};
