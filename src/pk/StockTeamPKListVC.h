#pragma once

// The base of the team PK screens built around one refreshing list: the list itself (transparent,
// no separators, the screen as its data source and delegate and the delegate of both edges), the
// edges' loading questions answered from the list's flags, the scroll callbacks passed on to it,
// and the endings of a load every such screen shares.
#include "pk/StockTeamPKBaseVC.h"
#include "pk/StockTeamPKRecords.h"

#include "stock/StockArticleTitleBar.h"

#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

class StockTeamPKListVC : public StockTeamPKBaseVC,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public QMXRefreshTableDelegate,
                          public QMXRefreshTableHeaderDelegate,
                          public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    explicit StockTeamPKListVC(const QString &caption, QWidget *parent = nullptr);
    ~StockTeamPKListVC() override;

    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    ui::TableView *tableView() const;
    QPushButton *leftButton() const { return m_leftBtn; }

    static inline const QString ErrorPicture = QStringLiteral("MWPhotoBrowser.bundle/images/tip_error.png");
    static inline const QString SuccessPicture = QStringLiteral("MWPhotoBrowser.bundle/images/tip_success.png");

    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

protected:
    // Every screen calls this first in its own destructor: the list asks its data source again when
    // it lets go of it, which only the whole screen can answer.
    void detachList();
    // The list at `frame` (made once, in viewDidLoad).
    void makeList(const QRect &frame);
    // A pull: down (refresh) marks the header loading and sets the page counter to 1, up (load-more)
    // marks the footer loading and adds 1 to the counter. Answers the page to ask for.
    qint64 beginPull(bool refresh);
    // A load that brought nothing or failed: both edges end, the footer shows no more data.
    void endLoadingNoMore();
    // A load that brought rows: a refresh ends the header and sets the page counter to 1 (the
    // caller empties its rows first), a load-more ends the footer. True for a refresh.
    bool endLoadingWithRows();
    QString myUserId() const;
    // A room row's tap: the user who has not named his stock is told so, a team 1 with a player
    // without one is too; else the room opens (nothing for a room id of "" or "0").
    void openRoomOf(const VsGameRoom &room);

    QMXRefreshTableView *m_refreshTableView = nullptr;
    QPushButton *m_leftBtn = nullptr;
    StockArticleTitleBar m_titleBar;
};
