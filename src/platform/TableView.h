#pragma once

#include "platform/IndexPath.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ui {

class TableView;
class TableViewCell;
class SectionIndexStrip;

enum class TableViewEditingStyle { None, Delete, Insert };

// What a table shows. The table does not own its data source; a screen usually sets itself and
// must clear it (or outlive the table). Only the row count and the cells are required.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSections(TableView *) { return 1; }
    virtual int numberOfRowsInSection(TableView *tableView, int section) = 0;
    // Usually: dequeueReusableCell(identifier), else a new cell. A cell returned without a parent
    // (or with any parent) becomes the table's.
    virtual TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) = 0;

    virtual QString titleForHeaderInSection(TableView *, int /*section*/) { return QString(); }
    virtual QString titleForFooterInSection(TableView *, int /*section*/) { return QString(); }

    // Rows that may be swiped to reveal the delete button.
    virtual bool canEditRowAtIndexPath(TableView *, const IndexPath &) { return false; }
    // The delete button was tapped: remove the row from the data and call deleteRows.
    virtual void commitEditingStyle(TableView *, TableViewEditingStyle, const IndexPath &) {}

    // Titles of the index strip along the right edge (empty: no strip). TableView::indexSearchTitle()
    // draws as a magnifier.
    virtual QStringList sectionIndexTitles(TableView *) { return {}; }
    // Rows that show a move handle while the table is editing (see TableView::setEditing).
    virtual bool canMoveRowAtIndexPath(TableView *, const IndexPath &) { return false; }
    // The user dragged a row by its handle from one place to another, within its section or into
    // another one (there `to.row` may equal that section's row count: after its last row). Move
    // the entry in the data; the table lays the rows out again from the data afterwards, so a data
    // source that refuses the move leaves its data as it was.
    virtual void moveRowAtIndexPath(TableView *, const IndexPath & /*from*/, const IndexPath & /*to*/) {}
    // The section an index title jumps to; a negative answer jumps nowhere.
    virtual int sectionForSectionIndexTitle(TableView *, const QString & /*title*/, int index) { return index; }
};

// How the table looks and what happens on touches; also receives the scroll callbacks.
// Heights answering TableView::automaticDimension use the table's rowHeight / sectionHeaderHeight /
// sectionFooterHeight (headers and footers only when the section has a title).
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual qreal heightForRowAtIndexPath(TableView *, const IndexPath &);
    virtual qreal heightForHeaderInSection(TableView *, int section);
    virtual qreal heightForFooterInSection(TableView *, int section);
    // A view for the header (footer) area; one returned without a parent becomes the table's and
    // is dropped at the next reload; one with a parent is only shown and hidden.
    virtual QWidget *viewForHeaderInSection(TableView *, int /*section*/) { return nullptr; }
    virtual QWidget *viewForFooterInSection(TableView *, int /*section*/) { return nullptr; }

    virtual void willDisplayCell(TableView *, TableViewCell *, const IndexPath &) {}

    virtual bool shouldHighlightRowAtIndexPath(TableView *, const IndexPath &) { return true; }
    // May redirect the selection to another row, or refuse it with an invalid path.
    virtual IndexPath willSelectRowAtIndexPath(TableView *, const IndexPath &indexPath) { return indexPath; }
    virtual void didSelectRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual void didDeselectRowAtIndexPath(TableView *, const IndexPath &) {}

    virtual TableViewEditingStyle editingStyleForRowAtIndexPath(TableView *, const IndexPath &)
    {
        return TableViewEditingStyle::Delete;
    }
    // An empty title uses the table's deleteConfirmationTitle().
    virtual QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView *, const IndexPath &) { return QString(); }
    virtual void willBeginEditingRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual void didEndEditingRowAtIndexPath(TableView *, const IndexPath &) {}
};

// A list of rows in sections, with only the visible rows' cells alive. Positions come from cached
// cumulative heights (a binary search finds the first visible row), so scrolling a long list
// costs no more than a short one. In the plain style section headers stay pinned at the top while
// their section scrolls under them; in the grouped style they scroll with the content.
class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    // Row changes apply at once; the animation is accepted for the callers' sake.
    enum class RowAnimation { None, Fade, Right, Left, Top, Bottom, Middle, Automatic };
    enum class SeparatorStyle { None, SingleLine };
    using EditingStyle = TableViewEditingStyle;

    static constexpr qreal automaticDimension = -1;
    // The index title drawn as a magnifier.
    static QString indexSearchTitle() { return QStringLiteral("{search}"); }

    explicit TableView(Style style = Style::Plain, QWidget *parent = nullptr);
    explicit TableView(QWidget *parent) : TableView(Style::Plain, parent) {}
    ~TableView() override;

    Style style() const { return m_style; }

    void setDataSource(TableViewDataSource *dataSource);
    TableViewDataSource *dataSource() const { return m_dataSource; }
    // Also the scroll delegate.
    void setDelegate(TableViewDelegate *delegate);
    TableViewDelegate *delegate() const { return m_delegate; }

    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height);
    qreal sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(qreal height);
    qreal sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(qreal height);

    // Views above the first and below the last section, as tall as they are when set (set again
    // after changing the height). The table takes them; replacing one deletes the old one.
    QWidget *tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(QWidget *view);
    QWidget *tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(QWidget *view);

    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets &inset);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows);
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows);

    QString deleteConfirmationTitle() const { return m_deleteTitle; }
    void setDeleteConfirmationTitle(const QString &title) { m_deleteTitle = title; }

    QColor sectionIndexColor() const { return m_sectionIndexColor; }
    void setSectionIndexColor(const QColor &color);
    QColor sectionIndexTrackingBackgroundColor() const { return m_sectionIndexTrackingColor; }
    void setSectionIndexTrackingBackgroundColor(const QColor &color);

    // Editing: rows the data source lets move get a move handle, the strip of moveHandleWidth
    // along the right edge; a drag that starts there carries the row (the list does not scroll)
    // and, on release, moves it to the place under the finger: a row of its own section, or a
    // place in another section (its header means the first place, below its rows the end).
    static constexpr qreal moveHandleWidth = 44;
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);
    // The row being carried by its handle (invalid when none).
    IndexPath movingRow() const { return m_movingRow; }
    // Moves a row whose data has already moved (within a section, or to another).
    void moveRow(const IndexPath &from, const IndexPath &to);

    // Data.
    void reloadData();
    void reloadRows(const QList<IndexPath> &indexPaths, RowAnimation animation = RowAnimation::None);
    void insertRows(const QList<IndexPath> &indexPaths, RowAnimation animation = RowAnimation::None);
    void deleteRows(const QList<IndexPath> &indexPaths, RowAnimation animation = RowAnimation::None);
    // Section changes reload the table (after checking the new section count).
    void insertSections(const QList<int> &sections, RowAnimation animation = RowAnimation::None);
    void deleteSections(const QList<int> &sections, RowAnimation animation = RowAnimation::None);
    void reloadSections(const QList<int> &sections, RowAnimation animation = RowAnimation::None);
    // Changes between these two are checked together at endUpdates, which also asks every height
    // again (so begin/end with nothing between re-measures the rows).
    void beginUpdates();
    void endUpdates();

    int numberOfSections();
    int numberOfRowsInSection(int section);

    // Cells.
    TableViewCell *dequeueReusableCell(const QString &identifier);
    // With a factory registered for the identifier this always answers a cell.
    void registerCellFactory(const QString &identifier, std::function<TableViewCell *()> factory);
    TableViewCell *dequeueReusableCell(const QString &identifier, const IndexPath &indexPath);
    // The visible cell of a row, else nullptr.
    TableViewCell *cellForRowAtIndexPath(const IndexPath &indexPath) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    IndexPath indexPathForCell(const TableViewCell *cell) const;
    // `point` in content coordinates; invalid between rows, in headers or outside.
    IndexPath indexPathForRowAtPoint(const QPointF &point);
    QWidget *headerViewForSection(int section) const;
    QWidget *footerViewForSection(int section) const;

    // Geometry in content coordinates.
    QRectF rectForSection(int section);
    QRectF rectForHeaderInSection(int section);
    QRectF rectForFooterInSection(int section);
    QRectF rectForRowAtIndexPath(const IndexPath &indexPath);

    void scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated);
    void scrollToNearestSelectedRow(ScrollPosition position, bool animated);
    // Brings the section's header to the top (as the index strip does).
    void scrollToSection(int section, bool animated = false);

    // Selection.
    IndexPath indexPathForSelectedRow() const;
    QList<IndexPath> indexPathsForSelectedRows() const { return m_selected; }
    void selectRowAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath &indexPath, bool animated);

    // Swipe-to-delete.
    IndexPath indexPathShowingDeleteConfirmation() const { return m_editingRow; }
    void showDeleteConfirmationForRow(const IndexPath &indexPath, bool animated);
    void hideDeleteConfirmation(bool animated);

    // The index strip along the right edge (hidden without titles).
    QWidget *sectionIndexView() const;
    static constexpr int sectionIndexWidth = 16;

signals:
    void rowSelected(const ui::IndexPath &indexPath);
    void rowDeselected(const ui::IndexPath &indexPath);

protected:
    void layoutContent() override;
    void dragWillBegin() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class SectionIndexStrip;

    struct Section {
        qreal top = 0;
        qreal headerHeight = 0;
        qreal footerHeight = 0;
        std::vector<qreal> heights; // per row
        std::vector<qreal> ends;    // cumulative bottoms of the rows, from the first row's top
        int rows() const { return int(heights.size()); }
        qreal rowsHeight() const { return ends.empty() ? 0 : ends.back(); }
        qreal rowTop(int row) const { return row == 0 ? 0 : ends[size_t(row) - 1]; }
        qreal height() const { return headerHeight + rowsHeight() + footerHeight; }
        void recomputeEnds(int from = 0);
    };
    struct VisibleCell {
        IndexPath indexPath;
        TableViewCell *cell;
    };
    struct SupplementaryView {
        QPointer<QWidget> view;
        bool owned = false;
        bool asked = false;
    };

    void ensureLoaded();
    void rebuildGeometry();
    void remeasure();
    qreal measureRow(const IndexPath &indexPath);
    qreal measureHeader(int section);
    qreal measureFooter(int section);
    void updateSectionTops(int from = 0);
    void updateContentSize();
    void clearSupplementaryViews();
    void requestLayout();

    void collectVisibleRows(qreal top, qreal bottom, std::vector<IndexPath> &out) const;
    int firstSectionAt(qreal y) const;
    TableViewCell *makeCell(const IndexPath &indexPath);
    void recycle(TableViewCell *cell);
    void recycleAllVisible();
    void applyAppearance(TableViewCell *cell) const;
    void layoutSupplementary(qreal top, qreal bottom);
    QWidget *supplementaryView(int section, bool header);
    void placeTableHeaderFooter();

    void updateSectionIndex();
    void sectionIndexTouched(int index);

    TableViewCell *cellAtViewportPoint(const QPoint &pos) const;
    bool canBeginScrollAt(const QPointF &viewportPos) const override;
    // The movable row whose handle is under a viewport point (invalid when none).
    IndexPath moveHandleRowAt(const QPoint &pos) const;
    void finishMove(const QPointF &viewportPos);
    // Where a row carried from `from` lands when released at content height `y`.
    IndexPath moveTarget(const IndexPath &from, qreal y);
    bool canSwipeDelete(const IndexPath &indexPath);
    void userSelect(const IndexPath &indexPath);
    void setHighlightedRow(const IndexPath &indexPath);
    void resetPress();
    void commitDelete(TableViewCell *cell);
    void shiftRowsAfterInsert(const QList<IndexPath> &sorted);
    void shiftRowsAfterDelete(const QList<IndexPath> &sorted);
    bool checkRowCounts(const QList<IndexPath> &indexPaths, int direction);

    Style m_style;
    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;

    qreal m_rowHeight = metrics::rowHeight;
    qreal m_sectionHeaderHeight = 22;
    qreal m_sectionFooterHeight = 22;
    QPointer<QWidget> m_tableHeaderView;
    QPointer<QWidget> m_tableFooterView;
    qreal m_tableHeaderHeight = 0;
    qreal m_tableFooterHeight = 0;

    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor = colors::separator;
    EdgeInsets m_separatorInset = EdgeInsets(0, 15, 0, 0);
    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    QString m_deleteTitle;
    QColor m_sectionIndexColor = colors::sectionIndexText;
    QColor m_sectionIndexTrackingColor = colors::sectionIndexTracking;

    std::vector<Section> m_sections;
    bool m_needsReload = true;
    bool m_loadedOnce = false;
    bool m_inLayout = false;
    bool m_layoutAgain = false;
    int m_updateDepth = 0;

    std::vector<VisibleCell> m_visible;
    QHash<QString, QList<TableViewCell *>> m_reusePool;
    QHash<QString, std::function<TableViewCell *()>> m_factories;
    QList<TableViewCell *> m_dequeuedDuringRequest;
    int m_visiblePeak = 0;

    std::vector<SupplementaryView> m_headers;
    std::vector<SupplementaryView> m_footers;
    std::vector<QPointer<QWidget>> m_shownSupplementary;
    QWidget *m_cellLayerTop = nullptr;

    QList<IndexPath> m_selected;
    IndexPath m_highlightedRow;
    IndexPath m_pressedRow;
    QPointF m_pressPos;
    bool m_swipeCandidate = false;
    bool m_swiping = false;
    bool m_gestureDismissedEditing = false;
    bool m_editing = false;
    IndexPath m_movingRow;
    qreal m_movingCellTop = 0;
    IndexPath m_editingRow;
    QPointer<TableViewCell> m_editingCell;

    SectionIndexStrip *m_indexStrip = nullptr;
    QStringList m_indexTitles;
};

} // namespace ui
