#pragma once

// The entry of the stock-pick vote: five tabs of votes ("最新", "热门", "我发起的", "好友发起的",
// "我参与的"), each a paged list; a row opens the vote page (the user voted or raised it) or the
// invitee page (invited, not voted); the raise key opens "RaiseVoteViewController".
//
// One list request at a time: a trigger while one is out sends nothing (a tab change still
// switches the type, which the next pull-down loads). A reload replaces the rows, a further page
// is appended; an empty further page keeps the page number, so the next load-more asks for it
// again. A failure keeps the rows and shows "网络出现问题啦，请检查你的网络" in the centre.
// Coming into view, the flags "reloadData" (a vote was raised: first tab, top, page 1) and
// "reloadCurrentData" (page 1 of the current tab) act once; the page model is dropped then, and
// when the screen is freed.
#include "vote/RoraduroComponent.h"

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/QMXOptionsBar.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>

#include <functional>

class QPushButton;

// The list of the screen: rows from RoraduroMainListCell, the pull-down and load-more edges
// handed to the screen.
class RoraduroMainTableView : public QMXRefreshTableView,
                              public QMXRefreshTableDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public QMXRefreshTableHeaderDelegate,
                              public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    explicit RoraduroMainTableView(const QRect &frame, QWidget *parent = nullptr);
    ~RoraduroMainTableView() override;

    RoraduroList tableData;
    std::function<void()> pulledDown;
    std::function<void()> pulledUp;
    std::function<void(const RoraduroItem &)> rowTapped;

    int numberOfRowsInSection(ui::TableView *, int) override { return int(tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override { return bRDLoading; }
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return bNDLoading; }
};

class RoraduroMain : public QMXBaseViewController, public QMXOptionsBarDelegate {
    Q_OBJECT
public:
    static constexpr int kWelcomeType = 2;
    static inline const QString FailureToast = QStringLiteral("网络出现问题啦，请检查你的网络");
    static inline const QString RaiseScreen = QStringLiteral("RaiseVoteViewController");
    static inline const QString VoteScreen = QStringLiteral("PickDetailViewController");
    static inline const QString InviteeScreen = QStringLiteral("PickDetailToPartViewController");
    // The tabs' titles and the types they send.
    static QStringList tabTitles();
    static QString typeOfTab(qint64 index);

    explicit RoraduroMain(QWidget *parent = nullptr);
    ~RoraduroMain() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The tab strip's choice.
    void optionButtonClickEvent(qint64 index) override;
    void raisePressed();
    // Page `page` of the current type, when no request is out.
    void loadPage(qint64 page);
    void rowTapped(const RoraduroItem &vote);

    QString listType() const { return m_listType; }
    bool bReqFinish() const { return m_bReqFinish; }
    const RoraduroList &tableData() const { return m_tableView->tableData; }
    RoraduroMainTableView *tableView() const { return m_tableView; }
    QMXOptionsBar *optionsBar() const { return m_optionsBar; }
    QPushButton *raiseButton() const { return m_raiseButton; }

private:
    void pageArrived(bool reload, const QVariant &reply);
    void pageFailed(bool reload);

    QString m_listType = QStringLiteral("new");
    bool m_bReqFinish = true;
    QMXOptionsBar *m_optionsBar = nullptr;
    RoraduroMainTableView *m_tableView = nullptr;
    QPushButton *m_raiseButton = nullptr;
};
