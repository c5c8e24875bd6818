#pragma once

// The quotation grid's rows, made from the quote records: the one adapter between the list rows
// (StockMaxChangeAmt) and the grid (QMXVHTableView) for every grid screen (watch list, rankings,
// plates, a friend's watch list). It keeps the rows in the grid's row store (QuotationMutableArray),
// so the change tint is the store's change test, sorting uses the records' comparators, and each
// column is formatted here once.
//
//     QuoteGridRows rows(grid);            // the grid reads from it until either goes
//     rows.setAllShowData(parsedRows);     // remembers the rows shown, shows these, tints moves
#include "market/QuotationMutableArray.h"
#include "market/StockMaxChangeAmt.h"
#include "toolkit/QMXVHTableView.h"
#include "toolkit/QMXVHTableViewDataSource.h"

#include <QList>
#include <QPointer>

struct FriendData;

class QuoteGridRows final : public QMXVHTableViewDataSource {
public:
    explicit QuoteGridRows(QMXVHTableView *grid = nullptr);
    ~QuoteGridRows() override;
    QuoteGridRows(const QuoteGridRows &) = delete;
    QuoteGridRows &operator=(const QuoteGridRows &) = delete;

    // Becomes the grid's data source (and leaves the previous grid).
    void setGrid(QMXVHTableView *grid);
    QMXVHTableView *grid() const { return m_grid; }
    const QuotationMutableArray &store() const { return m_store; }

    // Nothing for an empty list (the grid keeps what it shows); else the rows shown are
    // remembered by code, these replace them, and the grid repaints with the change tints.
    void setAllShowData(const QList<StockMaxChangeAmt> &rows);
    // Sorts the rows shown by a sort code (0 to 17); false and untouched for another code.
    bool sortUsingSelector(int sortCode);
    // Forgets the rows and the remembered ones: the next rows carry no change marks.
    void cellNotChangeBackgroundColor();
    // The grid's pinned second line: a row's name and figures, or a friend's index.
    void secondLineShowData(const StockMaxChangeAmt &row);
    void secondLineShowDataForFriendData(const FriendData *friendData);

    // What the grid shows of a row.
    static QMXVHTableViewLeftCell leftCellOf(const StockMaxChangeAmt &row);
    static QMXVHTableViewRightCell rightCellOf(const StockMaxChangeAmt &row, int decimals);
    // The pinned line: like a row, with empty places where a figure is missing; a change at or
    // below NoQuoteRate (a watch list without stocks) shows "----" for the value and the change.
    static constexpr double NoQuoteRate = -100.0;
    static inline const QString NoQuoteText = QStringLiteral("----");
    static QMXVHTableViewRightCell secondLineCellOf(const StockMaxChangeAmt &row);

    int count() const override { return int(m_store.count()); }
    QMXVHTableViewLeftCell leftCell(int row) const override;
    QMXVHTableViewRightCell rightCell(int row, int decimals) const override;
    bool valueIsChangeForIndex(qint64 row) const override;

private:
    QPointer<QMXVHTableView> m_grid;
    QuotationMutableArray m_store;
};
