#pragma once

// What the quotation grid shows of a quote, column by column, and the list behind it. The grid
// reads rows only through QMXVHTableViewRowModel, so the quote screens can hand it their own list
// (with the previous refresh kept for the change marks) or use QMXVHQuoteRows as it is.
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

struct QMXVHTableViewRow {
    QString fdm;     // full code, e.g. "sh600000"
    QString jc;      // short name
    float zjcj = 0;  // last price
    float rate = 0;  // change percent
    QString rate5m;  // five-minute speed
    QString amt;     // change amount
    QString peratio; // price-earnings ratio
    QString turn;    // turnover rate
    qint64 cjsl = 0; // volume
    qint64 market = 0; // total market value, in units of 10,000
    QString amp;     // amplitude
};

class QMXVHTableViewRowModel {
public:
    using LessThan = std::function<bool(const QMXVHTableViewRow &, const QMXVHTableViewRow &)>;

    virtual ~QMXVHTableViewRowModel() = default;
    virtual int count() const = 0;
    // `index` is in 0 .. count() - 1.
    virtual const QMXVHTableViewRow &rowAt(int index) const = 0;
    // The row's price differs from the remembered row of the same full code. False for an index
    // outside the rows and for a code that was not there before.
    virtual bool valueIsChangeForIndex(qint64 index) const = 0;
    // Remembers the current rows by full code (only when there are rows), then shows `rows`.
    virtual void showRows(const QList<QMXVHTableViewRow> &rows) = 0;
    // Forgets the rows and the remembered ones: the next rows carry no change marks.
    virtual void removeAllRowsAndRemembered() = 0;
    virtual void sortRows(const LessThan &lessThan) = 0;
};

// The list and the previous rows by full code.
class QMXVHQuoteRows final : public QMXVHTableViewRowModel {
public:
    int count() const override { return int(m_rows.size()); }
    const QMXVHTableViewRow &rowAt(int index) const override { return m_rows.at(index); }
    bool valueIsChangeForIndex(qint64 index) const override;
    void showRows(const QList<QMXVHTableViewRow> &rows) override;
    void removeAllRowsAndRemembered() override;
    void sortRows(const LessThan &lessThan) override;

    // The parts showRows is made of.
    void putDataWithStockMaxChangeAmt();
    void removeAllObjects() { m_rows.clear(); }
    void addObjectsFromArray(const QList<QMXVHTableViewRow> &rows) { m_rows += rows; }

private:
    QList<QMXVHTableViewRow> m_rows;
    QHash<QString, QMXVHTableViewRow> m_previous;
};
