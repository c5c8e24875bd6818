#pragma once

#include "platform/TableView.h"
#include "stock/F10FactCell.h"
#include "stock/F10SubPage.h"

#include <QStringList>

class QLabel;
class QMXSegmentedControl;

// The table pages of the company data (dividends; holders and managers with a two-segment switch):
// each segment is one list loaded with one request without paging, kept per stock, and shown in
// 40-point rows that cannot be selected.
//
// Each segment keeps the code its rows belong to, so after a change of stock the other segment
// never shows the former stock's rows: a switch to it loads the new stock. Loading a stock a
// segment already holds rows for only reloads the table. A reply without the list (or with one
// that is not a list) empties the segment's table; elements that are not objects are skipped.
class F10FactTablePage : public F10SubPage, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    // The load operation of the page: the selected segment for `code`.
    void loadFullcode(const QString &code) override;

    int selectedSegment() const { return m_selected; }
    // What the switch does (also its value-changed action): selects the segment, scrolls to the top
    // and loads it for the held code.
    void segmentValueChanged(int segment);
    // The code the rows of a segment belong to.
    QString segmentFullcode(int segment) const { return m_segmentCodes.value(segment); }

    ui::TableView *tableView() const { return m_table; }
    QMXSegmentedControl *segmentedControl() const { return m_switch; }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return false; }
    ui::IndexPath willSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return {}; }

protected:
    // What a segment asks for.
    struct Request {
        QString method;
        int type = -1; // -1 sends no "type"; 0 "director", 1 "executive"
        QString entry; // the reply's list
    };

    // `segmentTitles` empty: one list without a switch. `columnTitles` head the table.
    F10FactTablePage(QuotationHttpResultDelegate *delegate, const QString &cellIdentifier,
                     const QStringList &segmentTitles, const QStringList &columnTitles,
                     const QList<F10FactCell::Column> &columns, QWidget *parent = nullptr);
    ~F10FactTablePage() override;

    virtual Request segmentRequest(int segment) const = 0;
    // Replaces a segment's rows with the objects of a reply's list.
    virtual void replaceRows(int segment, const QVariantList &objects) = 0;
    virtual int rowCount(int segment) const = 0;
    // The label texts of a row (tags 1, 2, 3).
    virtual QStringList rowTexts(int segment, int row) const = 0;

    // The finish operation of a segment's request (SDGDFinish:, GGFinish: ...).
    void segmentFinish(int segment, const QVariant &reply);
    void segmentFalid(const QMXHttpError &error);

private:
    void sendSegment(int segment);

    QString m_cellIdentifier;
    QList<F10FactCell::Column> m_columns;
    QMXSegmentedControl *m_switch = nullptr;
    ui::TableView *m_table = nullptr;
    int m_selected = 0;
    QStringList m_segmentCodes;
};
