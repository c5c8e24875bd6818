#pragma once

// One rumour list of the rumour index: the market list (types 5 to 11, with the search row on top
// and the search by stock) or the mine list (types 1 to 4). It is its own table's data source and
// delegate, loads its own pages ("findGrapeVineByType" or "findByStock", `pageCount` as the page),
// draws the rows (GrapevineListCell), and sends the votes ("addSupport").
//
// A reply is applied by the page and the type or stock of the request it answers; the reply of any
// request older than the latest one is dropped, so a slow page 1 cannot replace the rows a later
// pull-up brought. A page-1 reply replaces the list, a later page is appended; an empty later page
// tells the owner to show the last-record toast and steps `pageCount` back. After every reply the
// read marks are restored from the store and the whole list written back.
//
// The owner (the index) hears of the list through GrapevineTableViewDelegate, whose calls are all
// optional: an empty function is one the owner does not answer.
#include "news/GrapevineComponent.h"

#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeyboard.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>

#include <functional>

class GrapevineSearchView;
class QPushButton;


struct GrapevineTableViewDelegate {
    std::function<void()> GVShowHud;
    std::function<void()> GVHideHud;
    std::function<void(const QString &text)> GVShowToast;
    std::function<void()> GVShowLastRecordToast;
    std::function<void(GrapevineComponent &item)> GVTableViewSelect;
    std::function<void(const GrapevineComponent &item)> GVCellButtonHadClick;
};

class GrapevineListTableView : public QMXRefreshTableView,
                               public QMXRefreshTableDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public QMXRefreshTableHeaderDelegate,
                               public QMXRefreshTableFooterDelegate,
                               public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static inline const QString NetworkFailedToast = QStringLiteral("网速不给力，请检查网络");
    static inline const QString VoteFailedToast = QStringLiteral("网速不给力，投票失败!");

    GrapevineListTableView(const QRect &frame, bool isMarket, const QString &userId, QWidget *parent = nullptr);
    ~GrapevineListTableView() override;

    void setGvDelegate(GrapevineTableViewDelegate delegate) { m_gvDelegate = std::move(delegate); }

    // Page 1 of a list type (leaves search mode).
    void reloadAllGVTableViewByType(int type);
    // The page `pageCount` of a list type (leaves search mode).
    void reloadGVTableViewByType(int type);
    // Page 1 of the rumours about a stock name (enters search mode).
    void searchGrapevineByStock(const QString &stockName);
    // Applies a list reply as the answer to page `page` of the current type or stock (what a reply
    // to the latest request does).
    void applyListReply(qint64 page, const QVariant &reply);
    // Replaces the rumour with the same gvId and redraws its row; nothing when it has gone.
    void reloadSelectedRowByNewItem(const GrapevineComponent &item);

    // The search row's actions.
    void searchButtonPressed();
    void showStockKeyboard();
    // A vote from the row that holds `button` (believe or doubt).
    void voteButtonPressed(QPushButton *button, bool believe);

    bool isMarket() const { return m_isMarket; }
    QString userId() const { return m_userId; }
    int currentType() const { return m_currentType; }
    bool isSearch() const { return m_isSearch; }
    QString stockName() const { return m_stockName; }
    const QList<GrapevineComponent> &dataList() const { return m_dataList; }
    int currentSelectedRow() const { return m_currentSelectedRow; }
    StockKeyboard *keyboard() const { return m_keyboard; }
    GrapevineSearchView *searchView() const { return m_searchView; }
    // Whether a list or vote request is out (tests).
    bool isLoading() const { return m_pendingList != 0 || m_voteOut; }
    // The table row of the rumour at `index`.
    int rowOfItem(int index) const { return index + (m_isMarket ? 1 : 0); }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // ---- edges and scrolling ----
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override { return bRDLoading; }
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return bNDLoading; }
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;
    // ---- the stock keyboard ----
    void keyboardSelectStock(const StockInformation &info, int position) override;

private:
    // What a list request asked for, so that its reply is applied to that.
    struct ListRequest {
        quint64 serial = 0;
        qint64 page = 1;
    };
    void sendList();
    void requestDataFinished(const ListRequest &request, const QVariant &reply);
    void requestDataFailed(const ListRequest &request);
    void voteFinished(const QString &gvId, bool believe, const QVariant &reply);
    void voteFailed();
    int indexOfItem(const QString &gvId) const;
    void redrawItem(int index);

    bool m_isMarket;
    QString m_userId;
    int m_currentType = 0;
    bool m_isSearch = false;
    QString m_stockName;
    QList<GrapevineComponent> m_dataList;
    QList<int> m_heights; // row heights of m_dataList, in order
    int m_currentSelectedRow = -1;
    int m_iClickRow = -1;
    bool m_isBelieve = false;
    bool m_voteOut = false;
    quint64 m_serial = 0;      // of the latest list request
    quint64 m_pendingList = 0; // the latest list request while it is out
    QPointer<StockKeyboard> m_keyboard;
    GrapevineSearchView *m_searchView = nullptr;
    GrapevineTableViewDelegate m_gvDelegate;
};
