#pragma once

// The market-vote result pages: today's (DivarazuVoteResultPage) and a past day's
// (DivarazuHistoryResultPage) share this base, which shows DivarazuResultState: the head (the two
// rates and counts, the ratio bar, the info line), the sort button with its menu, the list of
// everybody's views as chat bubbles with paging, the share key (menu 13) and the date panel.
// The two pages differ only in what they read on load and on appear, in their back rule, in the
// date panel's back and check, and in whether the billboard and chart rows mark "resultPage" first.
#include "vote/DivarazuHistoryPage.h"
#include "vote/DivarazuResultState.h"

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/MenuDelegate.h"
#include "toolkit/QMXRefreshTableView.h"
#include "toolkit/WBShareButton.h"

#include <QHash>
#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
class ProgressView;
class QMXDropdownMenu;

class DivarazuResultPageBase : public QMXBaseViewController,
                               public QMXRefreshTableDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public QMXRefreshTableHeaderDelegate,
                               public QMXRefreshTableFooterDelegate,
                               public MenuDelegate,
                               public WBShareButtonDelegate,
                               public DivarazuHistoryPageDelegate {
    Q_OBJECT
public:
    static constexpr int kTextFont = 15;
    static constexpr int kTextWidth = 219;
    static inline const QString FailedToast = QStringLiteral("读取数据失败");

    explicit DivarazuResultPageBase(QWidget *parent = nullptr);
    ~DivarazuResultPageBase() override;

    void viewDidLoad() override;

    // Requests: page 1 from the top, or the next page appended; nothing while one is out.
    void requestFromTop();
    void requestMore();
    void reqDataFinished(const QVariant &reply);
    void reqDataFailed();

    void sortButtonPressed();
    void menuClicked(QObject *menu, qint64 menuId) override;
    void WBShareTouchType(int type) override;
    void WBShareBtnShowHud() override;
    void WBShareBtnHideHud() override;
    void WBShareBtnShowToast(const QString &text) override;
    void showHistoryPage();

    // Leaves `n` screens; when the stack holds fewer, back to the first screen above the root.
    void goBackScreens(int n, bool animated);

    const DivarazuResultState &state() const { return m_state; }
    DivarazuResultState &state() { return m_state; }
    QLabel *infoLabel() const { return m_info; }
    QLabel *leftRateLabel() const { return m_leftRate; }
    QLabel *rightRateLabel() const { return m_rightRate; }
    QLabel *leftCountLabel() const { return m_leftCount; }
    QLabel *rightCountLabel() const { return m_rightCount; }
    ProgressView *progressView() const { return m_bar; }
    QPushButton *sortButton() const { return m_sortButton; }
    WBShareButton *shareButton() const { return m_shareButton; }
    QWidget *operatImage() const { return m_operatImage; }
    QMXDropdownMenu *sortMenu() const { return m_sortMenu.get(); }
    QMXRefreshTableView *refreshTableView() const { return m_table; }
    ui::TableView *tableView() const { return m_table->tableView(); }
    DivarazuHistoryPage *historyPage() const { return m_history; }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_state.tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    // The text height of a view, measured once per record.
    double textHeight(int row);

protected:
    // What a page reads when it loads, before the first request.
    virtual void readLoadKeys() = 0;
    // Whether the billboard and chart rows of the share menu mark "resultPage" first.
    virtual bool marksResultPage() const = 0;
    void showHead();
    void setShareVisible(bool visible);

    DivarazuResultState m_state;
    QPointer<DivarazuHistoryPage> m_history;

private:
    void send(const DivarazuResultState::Request &request);

    QLabel *m_info = nullptr;
    QLabel *m_leftRate = nullptr;
    QLabel *m_rightRate = nullptr;
    QLabel *m_leftCount = nullptr;
    QLabel *m_rightCount = nullptr;
    ProgressView *m_bar = nullptr;
    QPushButton *m_sortButton = nullptr;
    WBShareButton *m_shareButton = nullptr;
    QWidget *m_operatImage = nullptr;
    std::unique_ptr<QMXDropdownMenu> m_sortMenu;
    QMXRefreshTableView *m_table = nullptr;
    QHash<QString, double> m_heights; // by view id
};

// Today's result: opened after a vote or from the entry screen once voted.
class DivarazuVoteResultPage : public DivarazuResultPageBase {
    Q_OBJECT
public:
    explicit DivarazuVoteResultPage(QWidget *parent = nullptr);

    void viewDidAppear(bool animated) override;
    void goBack() override;
    bool gestureDragBack() override;
    void historyBackButtonPress(QPushButton *button) override;
    void historyCheckButtonPress(QPushButton *button) override;

    bool bIsVotePage() const { return m_bIsVotePage; }

protected:
    void readLoadKeys() override;
    bool marksResultPage() const override { return false; }

private:
    bool m_bIsVotePage = false;
};

// A past day's result, picked on a date panel.
class DivarazuHistoryResultPage : public DivarazuResultPageBase {
    Q_OBJECT
public:
    explicit DivarazuHistoryResultPage(QWidget *parent = nullptr);

    void viewDidAppear(bool animated) override;
    void historyBackButtonPress(QPushButton *button) override;
    void historyCheckButtonPress(QPushButton *button) override;

protected:
    void readLoadKeys() override;
    bool marksResultPage() const override { return true; }
};
