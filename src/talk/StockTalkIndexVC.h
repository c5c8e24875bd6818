#pragma once

// The talk-show home: a banner carousel of recommended columns, the select bar (the columns the user
// subscribes to or hosts, edit, guest issues) and the grid of the chosen tab's columns as rings. The
// mail key of the title bar opens the talk-show messages and carries a new-message mark.
//
// Each appearance shows the kept list at once, then asks for a fresh first page and for new content
// (sending the four newest times the store knows); the marks and the turning rings follow the
// replies. Subscribed columns come in pages (load-more at the bottom); hosted ones in one page.
// Input: a true "ShowWelcomeImage" shows the welcome picture once; "msg_params" is dropped.
#include "talk/StockTalkAlbumList.h"
#include "talk/StockTalkAlbumListView.h"
#include "talk/StockTalkAlbumRecommendView.h"
#include "talk/StockTalkAlbumSelectView.h"
#include "talk/StockTalkBaseVC.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QPointer>

class QLabel;
class QPushButton;

class StockTalkIndexVC : public StockTalkBaseVC,
                         public QMXRefreshTableDelegate,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public QMXRefreshTableFooterDelegate,
                         public StockTalkAlbumSelectViewDelegate,
                         public StockTalkAlbumListViewDelegate,
                         public StockTalkAlbumRecommendViewDelegate {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("股市脱口秀");
    static inline const QString ListFailedText = QStringLiteral("网络不给力!");
    static inline const QString BannerRefusedText = QStringLiteral("数据有误");
    static inline const QString BannerFailedText = QStringLiteral("网络不给力，请检查网络！");
    static constexpr int MailMarkTag = 100;
    static constexpr int WallTag = 999;
    static constexpr int MostSubscribed = 30;
    static constexpr int MostHosted = 2;

    StockTalkIndexVC();
    ~StockTalkIndexVC() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void gobackBtnPressed();
    void mailBtnPressed();
    void reqBannerData();
    void reqAlbumData(qint64 page);
    void reqStockTalkDataIsNew();
    void reloadMyOrderData();
    void reloadMyCreateData();
    void stopLoadingTableView();

    // ---- select bar, grid, carousel ----
    void StockTalkAlbumSelectViewMyOrderBtnPressed() override;
    void StockTalkAlbumSelectViewMyCreateBtnPressed() override;
    void StockTalkAlbumSelectViewModifierBtnPressed() override;
    void StockTalkAlbumSelectViewGuestBtnPressed() override;
    void StockTalkAlbumListViewItemSelected(const StockTalkAlbumItem &item) override;
    void StockTalkAlbumRecommendViewDidSelected(const StockTalkAlbumItem &item) override;

    // ---- table ----
    int numberOfSections(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int) override { return 1; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    // ---- state, for the tests ----
    QMXRefreshTableView *myTableView() const { return m_myTableView; }
    StockTalkAlbumRecommendView *recommendView() const { return m_recommendView; }
    StockTalkAlbumSelectView *selectView() const { return m_selectView; }
    StockTalkAlbumListView *listView() const { return m_listView; }
    QPushButton *mailButton() const { return m_mailButton; }
    QLabel *mailMark() const { return m_mailMark; }
    qint64 pageCount() const { return m_pageCount; }
    bool isOrder() const { return m_isOrder; }
    bool isOrderRequsestFinished() const { return m_isOrderRequsestFinished; }
    bool isCreateRequestFinished() const { return m_isCreateRequestFinished; }
    // Null after an appearance dropped it and before its first page came.
    StockTalkAlbumListRef myOrderList() const { return m_myOrderList; }
    StockTalkAlbumListRef myCreateList() const { return m_myCreateList; }
    const QList<StockTalkAlbumItem> &recommendList() const { return m_recommendList; }

private:
    void reqStockTalkGetOrderFinished(const QVariant &reply);
    void reqStockTalkGetCreateFinished(const QVariant &reply);
    void reqStockTalkGetOrderTalkFailed();
    void reqStockTalkGetBannerFinished(const QVariant &reply);
    void reqStockTalkGetBannerFailed();
    void reqStockTalkDataIsNewFinished(const QVariant &reply);
    void showList(const StockTalkAlbumListRef &list, bool order);
    QString userId() const;

    QMXRefreshTableView *m_myTableView = nullptr;
    StockTalkAlbumRecommendView *m_recommendView = nullptr;
    StockTalkAlbumSelectView *m_selectView = nullptr;
    StockTalkAlbumListView *m_listView = nullptr;
    QPushButton *m_mailButton = nullptr;
    QLabel *m_mailMark = nullptr;
    qint64 m_pageCount = 1;
    bool m_isOrder = true;
    bool m_isOrderRequsestFinished = false;
    bool m_isCreateRequestFinished = false;
    StockTalkAlbumListRef m_myOrderList;
    StockTalkAlbumListRef m_myCreateList;
    QList<StockTalkAlbumItem> m_recommendList;
};
