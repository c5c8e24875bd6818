#pragma once

#include "market/StockMaxChangeAmt.h"
#include "platform/TableView.h"

#include <QList>
#include <QVariantMap>

class IndexAHotTableView;

// What a hot list tells the page that holds it.
class QuotationIndexAHotTableViewDelegate {
public:
    virtual ~QuotationIndexAHotTableViewDelegate() = default;
    // A row of the gainers (tag 100) or the 5-minute risers (tag 200) was tapped.
    virtual void indexAHotTableView(IndexAHotTableView *table, const ui::IndexPath &indexPath)
    {
        Q_UNUSED(table) Q_UNUSED(indexPath)
    }
    // A button of a plate row: the plate (number 2) or its leading stock (number 0).
    virtual void indexAHotTableViewCellOnClick(const QVariantMap &params, int number)
    {
        Q_UNUSED(params) Q_UNUSED(number)
    }
};

// One of the three short lists of the A-share hot page; the table is its own data source. The tag
// says the kind: 100 the gainers, 200 the 5-minute risers, any other the plates. Rows are 40
// points in the first two; plate rows are 35 points when there are exactly three, else 31.
class IndexAHotTableView : public ui::TableView, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kGainersTag = 100;
    static constexpr int kRisersTag = 200;
    static constexpr int kStockRowHeight = 40;
    static constexpr int kThreePlatesRowHeight = 35;
    static constexpr int kPlateRowHeight = 31;
    // The bottom line of every row (hidden on the last row).
    static constexpr int kLineTag = 55;

    explicit IndexAHotTableView(int tag, QWidget *parent = nullptr);
    ~IndexAHotTableView() override;

    int tag() const { return m_tag; }
    bool isPlateTable() const { return m_tag != kGainersTag && m_tag != kRisersTag; }

    void setDataSourceArray(const QList<StockMaxChangeAmt> *rows) { m_rows = rows; }
    const QList<StockMaxChangeAmt> *dataSourceArray() const { return m_rows; }
    void setAHotTableViewDelegate(QuotationIndexAHotTableViewDelegate *delegate) { m_hotDelegate = delegate; }
    QuotationIndexAHotTableViewDelegate *aHotTableViewDelegate() const { return m_hotDelegate; }

    // The dictionaries a plate row's buttons hand on: the plate, and its leading stock.
    static QVariantMap plateParams(const StockMaxChangeAmt &row);
    static QVariantMap leadingStockParams(const StockMaxChangeAmt &row);
    // A plate button of a shown row was pressed: 1 or 2 the plate, 3 its leading stock.
    void plateButtonPressed(int row, int buttonTag);

    // ---- table ----
    using ui::TableView::cellForRowAtIndexPath; // the shown cell of a row
    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    int m_tag;
    const QList<StockMaxChangeAmt> *m_rows = nullptr;
    QuotationIndexAHotTableViewDelegate *m_hotDelegate = nullptr;
};
