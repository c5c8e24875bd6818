#pragma once

// The questions the signed-in player has written for the quiz, page by page (newest first, as the
// server lists them), each with its four answers, the right one marked, and a mark when the quiz
// has taken it. The ask key opens the question editor. No screen opens this one; the router reaches
// it by its class name.
//
// It reloads from page 1 whenever it comes back into view, so that a question just written shows.
// One request at a time: a pull while a page is on its way only ends that pull. Each reply is
// applied as the answer to the request it belongs to (a reload from page 1 or a further page).
#include "quiz/RuzevodovirRecords.h"

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

class QPushButton;

class RuzevodovirAskIndex : public QMXBaseViewController,
                            public QMXRefreshTableDelegate,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public QMXRefreshTableHeaderDelegate,
                            public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static constexpr qint64 ReqType = 1;
    static inline const QString Title = QStringLiteral("我的出题");
    static inline const QString AskTitle = QStringLiteral("出题");
    static inline const QString FailedToast = QStringLiteral("获取题库失败，请检查下网络或稍后再试");

    explicit RuzevodovirAskIndex(QWidget *parent = nullptr);
    ~RuzevodovirAskIndex() override;

    void viewDidLoad() override;
    // Back from the question editor: the list starts again from page 1.
    void viewWillAppear(bool animated) override;

    // Asks page `page` unless a request is outstanding; `reload` replaces the rows.
    void reqMyQuestion(qint64 page, bool reload);
    void askBtnPressed();

    const RuzevodovirQuestionList &tableData() const { return m_tableData; }
    const RuzevodovirQuestionList &listArray() const { return m_listArray; }
    bool bReqMyQstFinished() const { return m_bReqMyQstFinished; }
    QMXRefreshTableView *qRefreshTableView() const { return m_qRefreshTableView; }
    QPushButton *askBtn() const { return m_askBtn; }

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return false; }
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    // The list's drags go to its pull-down and load-more edges.
    void scrollViewDidScroll(ui::ScrollView *scrollView) override { m_qRefreshTableView->scrollViewDidScroll(scrollView); }
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override
    {
        m_qRefreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
    }

private:
    void questionsFinished(bool reload, const QVariant &reply);
    void questionsFailed();

    bool m_appeared = false;
    RuzevodovirQuestionList m_tableData;
    RuzevodovirQuestionList m_listArray;
    QList<int> m_heights;
    bool m_bReqMyQstFinished = true;
    QMXRefreshTableView *m_qRefreshTableView = nullptr;
    QPushButton *m_askBtn = nullptr;
};
