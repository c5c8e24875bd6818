#pragma once

// The watch-list tab of a user's home page: the user's stocks with their current quotes, in the
// order of the user's list, under a 40-point header ("名 称", "最新价", "涨幅%"). The list loads on
// the tab's first selection (reqUserStock): the user's watch list, then one quote request for all
// of it ("s_<code>," each). A stock the quote reply has no object for gets no row; a tap on a row
// opens the stock that row shows. Reading a friend's list never touches the viewer's own cached
// watch list. A failure of either request, and a watch-list reply whose "success" is false (the
// server refuses the lists of users who are no friends), re-arm the load with its toast.
#include "core/QMXBaseTableView.h"
#include "market/MyStock.h"
#include "market/StockMaxChangeAmt.h"

#include <QList>
#include <QPointer>

class TagSelectViewDelegate;

class MyStockTableView : public QMXBaseTableView, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString ListFailedText = QStringLiteral("加载该用户自选股失败，请检查网络.");
    static inline const QString QuoteFailedText = QStringLiteral("加载该用户自选股数据失败，请检查网络.");
    static constexpr int HeaderHeight = 40;

    explicit MyStockTableView(const QRect &frame, QWidget *parent = nullptr);
    ~MyStockTableView() override;

    void setTagSelectViewDelegate(TagSelectViewDelegate *delegate) { m_delegate = delegate; }

    // The load, once (again after a failure).
    void reqUserStock(const QString &userId);
    void stockListFinished(const QVariant &reply);
    void quotesFinished(const QVariant &reply);
    void failed(const QString &text);

    const QList<MyStock> &stockArray() const { return m_stockArray; }
    const QList<StockMaxChangeAmt> &stockInfoArray() const { return m_stockInfoArray; }
    QString codeString() const { return m_codeString; }
    bool bReqStock() const { return m_bReqStock; }
    bool isLoading() const { return !m_request.isNull(); }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_stockInfoArray.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    qreal heightForHeaderInSection(ui::TableView *, int) override { return HeaderHeight; }
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    TagSelectViewDelegate *m_delegate = nullptr;
    bool m_bReqStock = true;
    QList<MyStock> m_stockArray;
    QList<StockMaxChangeAmt> m_stockInfoArray;
    QList<MyStock> m_rowStocks; // the watch-list entry of each row
    QString m_codeString;
    QPointer<QObject> m_request;
};
