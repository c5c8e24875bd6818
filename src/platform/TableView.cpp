/*
 * Shows a scrolling list of rows in sections, with a cell widget only for rows in view. Counts and
 * heights come from the data source and delegate and are kept per section as running row bottoms,
 * so positions are found by binary search. Changes to rows, style or heights update that geometry,
 * then the content size, and end in layoutContent, which recycles cells that left the view,
 * fetches those that entered and places headers, footers, grips and the index strip. Loading is
 * deferred until the table shows or is asked about its rows. Mouse events drive highlight, tap,
 * swipe-to-delete and row moves through shared press state that is reset between gestures.
 */
#include "platform/TableView.h"

#include "platform/Palette.h"
#include "platform/SectionIndexStrip.h"
#include "platform/TableViewCell.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// The grip of a row that may be moved, drawn over the strip along the cell's right edge where a
// move starts: three short grey lines, centred. The table takes the touches of the strip itself.
class MoveHandleView : public QWidget {
public:
    explicit MoveHandleView(QWidget *parent) : QWidget(parent)
    {
        // showMoveHandle finds the grip again by this name, so the two strings must agree.
        setObjectName(QStringLiteral("moveHandle"));
        // Touches pass through the grip to what lies beneath, so that the press handler can test
        // the strip by position.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const int lineWidth = 18;
        const int x = (width() - lineWidth) / 2;
        const int cy = height() / 2;
        // The lines are 2 high and 5 apart: in a cell 44 high the centre is 22 and they start at
        // 16, 21 and 26.
        for (int i = -1; i <= 1; ++i)
            p.fillRect(QRect(x, cy + 5 * i - 1, lineWidth, 2), colors::disclosureIndicator);
    }
};

// Shows or hides the grip of `cell`; while it shows, the cell's accessory view gives it the place.
void showMoveHandle(TableViewCell *cell, bool shows)
{
    auto *handle = cell->findChild<MoveHandleView *>(QStringLiteral("moveHandle"), Qt::FindDirectChildrenOnly);
    // A cell that has no grip and needs none is left alone, so the visibility of its accessory
    // view stays as the cell set it.
    if (!handle && !shows)
        return;
    if (!handle)
        handle = new MoveHandleView(cell);
    if (QWidget *accessory = cell->accessoryView())
        accessory->setVisible(!shows);
    handle->setVisible(shows);
    if (!shows)
        return;
    const int width = int(TableView::moveHandleWidth);
    // Placed anew on each layout, because the cell's width and height may have changed since the
    // last one. The caller must have set the cell's geometry before.
    handle->setGeometry(cell->width() - width, 0, width, cell->height());
    handle->raise();
}

} // namespace


namespace {

int px(qreal v)
{
    // Rounds to the nearest pixel. Callers round the edges of a view and subtract, rather than
    // rounding its height, so that neighbours with fractional heights meet without a gap or an
    // overlap.
    return int(std::lround(v));
}

// Extra height of a titled header or footer in the grouped style, above its spacing.
constexpr qreal groupedTitleHeight = 28;
// A horizontal move this long (and mostly sideways) on an editable row is a swipe.
constexpr qreal swipeRecognizeDistance = 10;
// Longer than the distance that recognises a swipe: between the two the gesture is already a swipe
// and no longer a tap, but reveals nothing yet.
constexpr qreal swipeRevealDistance = 30;
// A finger that moved this far is no longer tapping.
constexpr qreal tapSlop = 10;

// The height of a section header or footer whose delegate gave none: in the plain style the table's
// height when it has a title and nothing otherwise; in the grouped style always the table's height,
// with room for the title when there is one.
qreal unsizedEdgeHeight(TableView::Style style, bool titled, qreal tableHeight)
{
    if (style == TableView::Style::Plain)
        return titled ? tableHeight : 0;
    // With the grouped default of 10, an untitled edge takes 10 and a titled one 10 + 28 = 38.
    return tableHeight + (titled ? groupedTitleHeight : 0);
}

// Puts `view` in the place of the table's header or footer view `current` (a view it replaces goes
// away) inside the table's viewport; answers the height it takes, 0 without a view.
qreal replaceEdgeView(QPointer<QWidget> &current, QWidget *view, QWidget *viewport)
{
    // Setting the view that is already in place must not delete it, hence the comparison. Deletion
    // is deferred, so a view may be replaced from within one of its own events.
    if (current && current != view) {
        current->hide();
        current->deleteLater();
    }
    current = view;
    if (!view)
        return 0;
    // Changing the parent hides a widget in Qt, so show() has to follow.
    view->setParent(viewport);
    view->show();
    // The height is read once, here. A view that changes its height later has to be set again
    // before the table makes room for it.
    return view->height();
}

} // namespace

qreal TableViewDelegate::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return TableView::automaticDimension;
}

qreal TableViewDelegate::heightForHeaderInSection(TableView *, int)
{
    return TableView::automaticDimension;
}

qreal TableViewDelegate::heightForFooterInSection(TableView *, int)
{
    return TableView::automaticDimension;
}

// Fills `ends` so that ends[i] is the bottom of row i, counted from the top of the section's first
// row. Heights 44, 60, 44 give 44, 104, 148. With `from` above 0 the bottoms before it must
// already be right, because the sum continues from them.
void TableView::Section::recomputeEnds(int from)
{
    ends.resize(heights.size());
    qreal y = from == 0 ? 0 : ends[size_t(from) - 1];
    for (size_t i = size_t(from); i < heights.size(); ++i) {
        y += heights[i];
        ends[i] = y;
    }
}

TableView::TableView(Style style, QWidget *parent)
    : ScrollView(parent), m_style(style), m_deleteTitle(QStringLiteral("删除"))
{
    setAlwaysBounceVertical(true);
    setShowsHorizontalScrollIndicator(false);
    if (style == Style::Grouped) {
        m_sectionHeaderHeight = 10;
        m_sectionFooterHeight = 10;
        setBackgroundColor(colors::groupedTableBackground);
    } else {
        setBackgroundColor(colors::tableBackground);
    }
    // Cells are stacked under this marker, so that headers, footers and framed subviews, which
    // come later, always lie above them.
    m_cellLayerTop = new QWidget(viewport());
    m_cellLayerTop->setObjectName(QStringLiteral("cellLayerTop"));
    // Hidden and empty, the marker still holds its place among the viewport's children, which is
    // all that makeCell needs to stack cells under it.
    m_cellLayerTop->setGeometry(0, 0, 0, 0);
    m_cellLayerTop->hide();
    m_indexStrip = new SectionIndexStrip(this);
}

TableView::~TableView()
{
    // Both pointers are cleared before forgetDelegate, so that table code running during the
    // teardown finds nobody to call.
    m_dataSource = nullptr;
    m_delegate = nullptr;
    forgetDelegate();
}

// Loads at once only while the table is visible. Otherwise the pending flag stays set, and the
// first accessor that calls ensureLoaded, or showEvent, does the loading.
void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    m_needsReload = true;
    if (isVisible())
        reloadData();
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_delegate = delegate;
    // The same object also receives the scroll view's own calls, so both classes have to hold it.
    ScrollView::setDelegate(delegate);
    // Row heights and section views come from the delegate, so what was measured with the old one
    // is void.
    m_needsReload = true;
    if (isVisible() && m_dataSource)
        reloadData();
}

// The new height counts for rows whose delegate gave no usable height. Before the first load
// remeasure does nothing, and the value is picked up when the table loads.
void TableView::setRowHeight(qreal height)
{
    m_rowHeight = height;
    remeasure();
}

void TableView::setSectionHeaderHeight(qreal height)
{
    m_sectionHeaderHeight = height;
    remeasure();
}

void TableView::setSectionFooterHeight(qreal height)
{
    m_sectionFooterHeight = height;
    remeasure();
}

void TableView::setTableHeaderView(QWidget *view)
{
    m_tableHeaderHeight = replaceEdgeView(m_tableHeaderView, view, viewport());
    // A different header height moves the sections, so their tops come before the content size,
    // which is read from the last section. While a reload is pending there is no geometry to
    // correct, and the reload uses the new height.
    if (!m_needsReload) {
        updateSectionTops(0);
        updateContentSize();
    }
    requestLayout();
}

void TableView::setTableFooterView(QWidget *view)
{
    m_tableFooterHeight = replaceEdgeView(m_tableFooterView, view, viewport());
    // The footer view lies after the sections, so their tops stay and only the content grows or
    // shrinks.
    if (!m_needsReload)
        updateContentSize();
    requestLayout();
}

// Has no early exit for an unchanged style: the setters for colour and inset call it with the
// current style to refresh the visible cells. Pooled cells need no refresh, since makeCell applies
// the appearance whenever a cell is put to use.
void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    for (const VisibleCell &v : m_visible) {
        applyAppearance(v.cell);
        v.cell->layoutIfNeeded();
        v.cell->update();
    }
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    setSeparatorStyle(m_separatorStyle);
}

void TableView::setSeparatorInset(const EdgeInsets &inset)
{
    m_separatorInset = inset;
    setSeparatorStyle(m_separatorStyle);
}

void TableView::setAllowsSelection(bool allows)
{
    m_allowsSelection = allows;
    if (!allows) {
        // The cells are looked up through m_selected, so they are told before the list is cleared.
        // This path gives no deselection calls or signals.
        for (const IndexPath &ip : std::as_const(m_selected))
            if (TableViewCell *cell = cellForRowAtIndexPath(ip))
                cell->setSelected(false);
        m_selected.clear();
    }
}

// Rows already selected stay selected when this is turned off; the next selection, by tap or by
// call, clears the others.
void TableView::setAllowsMultipleSelection(bool allows)
{
    m_allowsMultipleSelection = allows;
}

void TableView::setSectionIndexColor(const QColor &color)
{
    m_sectionIndexColor = color;
    m_indexStrip->update();
}

void TableView::setSectionIndexTrackingBackgroundColor(const QColor &color)
{
    m_sectionIndexTrackingColor = color;
    m_indexStrip->update();
}

// ---- data ------------------------------------------------------------------------------------

void TableView::ensureLoaded()
{
    if (m_needsReload)
        reloadData();
}

// Throws away all that was derived from the data source and builds it again, the selection
// included. Cells go to the pool before the layout, so the new rows can reuse them.
void TableView::reloadData()
{
    // Cleared first: the data source and delegate are called below and may use accessors that run
    // ensureLoaded, which would otherwise start another reload from inside this one.
    m_needsReload = false;
    m_loadedOnce = true;
    hideDeleteConfirmation(false);
    resetPress();
    m_selected.clear();
    recycleAllVisible();
    clearSupplementaryViews();
    rebuildGeometry();
    // The lists were emptied above, so the resize gives each section a fresh slot whose view has
    // not been asked for yet.
    m_headers.resize(m_sections.size());
    m_footers.resize(m_sections.size());
    // Must come before the layout, because applyAppearance makes room in the cells for the index
    // strip only when there are titles.
    updateSectionIndex();
    updateContentSize();
    requestLayout();
}

// Measures the sections in order and then stacks them. A negative section or row count is taken as
// 0. Cells and selection are not touched; whoever calls this has to see that they still fit.
void TableView::rebuildGeometry()
{
    const int sections = m_dataSource ? qMax(0, m_dataSource->numberOfSections(this)) : 0;
    m_sections.assign(size_t(sections), Section());
    for (int s = 0; s < sections; ++s) {
        Section &sec = m_sections[size_t(s)];
        const int rows = qMax(0, m_dataSource->numberOfRowsInSection(this, s));
        sec.headerHeight = measureHeader(s);
        sec.heights.resize(size_t(rows));
        for (int r = 0; r < rows; ++r)
            sec.heights[size_t(r)] = measureRow(IndexPath(s, r));
        sec.recomputeEnds();
        sec.footerHeight = measureFooter(s);
    }
    // Comes last, since the top of a section depends on the full height of those before it.
    updateSectionTops(0);
}

qreal TableView::measureRow(const IndexPath &indexPath)
{
    qreal h = m_delegate ? m_delegate->heightForRowAtIndexPath(this, indexPath) : automaticDimension;
    // A negative, infinite or NaN answer counts as no height given. 0 is a real height: the row
    // keeps its index but gets no cell.
    if (!std::isfinite(h) || h < 0)
        h = m_rowHeight;
    return h;
}

qreal TableView::measureHeader(int section)
{
    const qreal h = m_delegate ? m_delegate->heightForHeaderInSection(this, section) : automaticDimension;
    // A height from the delegate wins even when it is 0, which leaves the header out although it
    // has a title. The title is asked for only when the height has to be derived.
    if (std::isfinite(h) && h >= 0)
        return h;
    const bool titled = m_dataSource && !m_dataSource->titleForHeaderInSection(this, section).isEmpty();
    return unsizedEdgeHeight(m_style, titled, m_sectionHeaderHeight);
}

qreal TableView::measureFooter(int section)
{
    const qreal h = m_delegate ? m_delegate->heightForFooterInSection(this, section) : automaticDimension;
    if (std::isfinite(h) && h >= 0)
        return h;
    const bool titled = m_dataSource && !m_dataSource->titleForFooterInSection(this, section).isEmpty();
    return unsizedEdgeHeight(m_style, titled, m_sectionFooterHeight);
}

// Stacks the sections from `from` on, each starting where the one before ends. Under a table
// header 50 high, sections of 100 and 80 get tops 50 and 150. The tops before `from` must be right
// already.
void TableView::updateSectionTops(int from)
{
    if (m_sections.empty())
        return;
    from = qBound(0, from, int(m_sections.size()) - 1);
    qreal y = from == 0 ? m_tableHeaderHeight : m_sections[size_t(from) - 1].top + m_sections[size_t(from) - 1].height();
    for (size_t s = size_t(from); s < m_sections.size(); ++s) {
        m_sections[s].top = y;
        y += m_sections[s].height();
    }
}

void TableView::updateContentSize()
{
    qreal height = m_tableHeaderHeight;
    // The last section's top already includes the table header, so this replaces the start value
    // instead of adding to it. Without sections the content is just the header and footer views.
    if (!m_sections.empty())
        height = m_sections.back().top + m_sections.back().height();
    height += m_tableFooterHeight;
    setContentSizeInternal(QSizeF(viewport()->width(), height));
}

// Hides the section views, deletes those the table owns and empties the slots. A view that already
// had a parent when the delegate handed it over is only hidden. The slots have to be resized to
// the section count before layoutSupplementary can fill them again.
void TableView::clearSupplementaryViews()
{
    for (auto *list : {&m_headers, &m_footers}) {
        for (SupplementaryView &sv : *list) {
            if (!sv.view)
                continue;
            sv.view->hide();
            if (sv.owned)
                sv.view->deleteLater();
        }
        list->clear();
    }
    m_shownSupplementary.clear();
}

// Lays out at once rather than posting an event. A call from inside a running layout is noted
// there and leads to another pass.
void TableView::requestLayout()
{
    layoutContent();
}

void TableView::reloadRows(const QList<IndexPath> &indexPaths, RowAnimation)
{
    if (m_needsReload || m_updateDepth > 0) {
        ensureLoaded();
        return;
    }
    // The section count stands for "no row touched yet"; it stays when all the given paths were
    // out of range, and then no section tops are computed.
    int firstSection = int(m_sections.size());
    for (const IndexPath &ip : indexPaths) {
        if (ip.section < 0 || ip.section >= int(m_sections.size()) || ip.row < 0
            || ip.row >= m_sections[size_t(ip.section)].rows())
            continue;
        for (auto it = m_visible.begin(); it != m_visible.end(); ++it) {
            if (it->indexPath == ip) {
                // With its cell gone the row is no longer in m_visible, so the layout below asks
                // the data source for a cell again.
                recycle(it->cell);
                m_visible.erase(it);
                break;
            }
        }
        Section &sec = m_sections[size_t(ip.section)];
        sec.heights[size_t(ip.row)] = measureRow(ip);
        // The bottoms of earlier rows have not changed, so the sum restarts at this row.
        sec.recomputeEnds(ip.row);
        firstSection = qMin(firstSection, ip.section);
    }
    if (firstSection < int(m_sections.size()))
        updateSectionTops(firstSection);
    updateContentSize();
    requestLayout();
}

// Whether the data source's row counts agree with the change: every touched section grew (or
// shrank) by the number of rows inserted (or deleted) there, and the rows exist.
bool TableView::checkRowCounts(const QList<IndexPath> &indexPaths, int direction)
{
    // Expects the data source to have changed already while m_sections still describes the table
    // before the change. Callers must remove duplicates first, or a row would be counted twice.
    if (!m_dataSource || m_dataSource->numberOfSections(this) != int(m_sections.size()))
        return false;
    QHash<int, int> delta;
    for (const IndexPath &ip : indexPaths) {
        if (ip.section < 0 || ip.section >= int(m_sections.size()) || ip.row < 0)
            return false;
        // Deleted rows are named by their old positions, so they are checked against the old
        // count.
        if (direction < 0 && ip.row >= m_sections[size_t(ip.section)].rows())
            return false;
        // Collects the change per section: with 5 rows and two of them deleted the sum is -2, and
        // the data source must now answer 3.
        delta[ip.section] += direction;
    }
    for (auto it = delta.cbegin(); it != delta.cend(); ++it) {
        const int expected = m_sections[size_t(it.key())].rows() + it.value();
        if (m_dataSource->numberOfRowsInSection(this, it.key()) != expected)
            return false;
    }
    // Inserted rows are named by their final positions, so the limit is the new count: 5 rows plus
    // 2 inserted allow rows up to 6, and 7 is refused.
    if (direction > 0) {
        for (const IndexPath &ip : indexPaths)
            if (ip.row >= m_sections[size_t(ip.section)].rows() + delta.value(ip.section))
                return false;
    }
    return true;
}

// Call it after the data source has changed. The visible cells and the selection keep their rows
// under new index paths, and only the inserted rows are measured. A mismatch in the counts falls
// back to a full reload, which clears the selection.
void TableView::insertRows(const QList<IndexPath> &indexPaths, RowAnimation)
{
    // The pending load reads the changed data, with the new rows in it; inserting them afterwards
    // would count them twice.
    if (m_needsReload) {
        ensureLoaded();
        return;
    }
    // Inside an update block nothing happens here, because the outermost endUpdates compares the
    // counts and measures again.
    if (m_updateDepth > 0 || indexPaths.isEmpty())
        return;
    QList<IndexPath> sorted = indexPaths;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (!checkRowCounts(sorted, +1)) {
        qWarning("TableView: the row counts do not match the inserted rows; reloading");
        reloadData();
        return;
    }
    // The open delete button and the press remember index paths that are about to shift, so both
    // are ended first.
    hideDeleteConfirmation(false);
    resetPress();
    shiftRowsAfterInsert(sorted);
    int firstSection = sorted.first().section;
    for (const IndexPath &ip : std::as_const(sorted)) {
        Section &sec = m_sections[size_t(ip.section)];
        // Going up in order makes each final position valid when its turn comes: with 3 rows and
        // new rows 3 and 4, the first is put at the end and the second after it.
        sec.heights.insert(sec.heights.begin() + ip.row, measureRow(ip));
    }
    for (const IndexPath &ip : std::as_const(sorted))
        m_sections[size_t(ip.section)].recomputeEnds(0);
    updateSectionTops(firstSection);
    updateContentSize();
    requestLayout();
}

// Mirrors insertRows, but the paths are positions before the deletion. Cells of deleted rows are
// recycled, and the remaining visible and selected rows move up.
void TableView::deleteRows(const QList<IndexPath> &indexPaths, RowAnimation)
{
    if (m_needsReload) {
        ensureLoaded();
        return;
    }
    if (m_updateDepth > 0 || indexPaths.isEmpty())
        return;
    QList<IndexPath> sorted = indexPaths;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (!checkRowCounts(sorted, -1)) {
        qWarning("TableView: the row counts do not match the deleted rows; reloading");
        reloadData();
        return;
    }
    hideDeleteConfirmation(false);
    resetPress();
    shiftRowsAfterDelete(sorted);
    // Removes from the last row back, so that the positions still to be removed stay right: for
    // rows 1 and 3, row 3 goes first.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        Section &sec = m_sections[size_t(it->section)];
        sec.heights.erase(sec.heights.begin() + it->row);
    }
    for (const IndexPath &ip : std::as_const(sorted))
        m_sections[size_t(ip.section)].recomputeEnds(0);
    updateSectionTops(sorted.first().section);
    updateContentSize();
    requestLayout();
}

// Rows after an inserted one move down by one; `sorted` holds the new rows' final positions.
void TableView::shiftRowsAfterInsert(const QList<IndexPath> &sorted)
{
    // Relies on the ascending order, since each step compares with the row as moved so far. With
    // new rows 1 and 3, old row 1 becomes 2 and stays there, while old row 2 becomes 3 and then 4.
    auto map = [&sorted](IndexPath ip) {
        for (const IndexPath &p : sorted)
            if (p.section == ip.section && p.row <= ip.row)
                ++ip.row;
        return ip;
    };
    for (VisibleCell &v : m_visible)
        v.indexPath = map(v.indexPath);
    for (IndexPath &ip : m_selected)
        ip = map(ip);
}

// Splits the visible cells and the selection into deleted rows, which are dropped, and others,
// which move up by the number of deleted rows before them. With rows 1 and 3 deleted, row 4
// becomes row 2.
void TableView::shiftRowsAfterDelete(const QList<IndexPath> &sorted)
{
    // The binary search needs the list sorted, as deleteRows passes it.
    auto deleted = [&sorted](const IndexPath &ip) { return std::binary_search(sorted.begin(), sorted.end(), ip); };
    auto map = [&sorted](IndexPath ip) {
        int below = 0;
        for (const IndexPath &p : sorted)
            if (p.section == ip.section && p.row < ip.row)
                ++below;
        ip.row -= below;
        return ip;
    };
    std::vector<VisibleCell> kept;
    kept.reserve(m_visible.size());
    for (const VisibleCell &v : m_visible) {
        if (deleted(v.indexPath))
            recycle(v.cell);
        else
            kept.push_back({map(v.indexPath), v.cell});
    }
    // Moving rows up keeps their order, so m_visible stays ascending; layoutContent depends on
    // that when it matches old cells to wanted rows.
    m_visible = std::move(kept);
    QList<IndexPath> selected;
    for (const IndexPath &ip : std::as_const(m_selected))
        if (!deleted(ip))
            selected << map(ip);
    m_selected = selected;
}

// Sections are not shifted one by one: the table reloads, and a count that does not fit only gives
// a warning. Inside an update block the work is left to endUpdates.
void TableView::insertSections(const QList<int> &sections, RowAnimation)
{
    if (m_dataSource && !m_needsReload && m_updateDepth == 0
        && m_dataSource->numberOfSections(this) != int(m_sections.size()) + int(sections.size()))
        qWarning("TableView: the section count does not match the inserted sections");
    if (m_updateDepth == 0)
        reloadData();
}

void TableView::deleteSections(const QList<int> &sections, RowAnimation)
{
    if (m_dataSource && !m_needsReload && m_updateDepth == 0
        && m_dataSource->numberOfSections(this) != int(m_sections.size()) - int(sections.size()))
        qWarning("TableView: the section count does not match the deleted sections");
    if (m_updateDepth == 0)
        reloadData();
}

void TableView::reloadSections(const QList<int> &, RowAnimation)
{
    if (m_updateDepth == 0)
        reloadData();
}

void TableView::beginUpdates()
{
    // Loads first, so that endUpdates has counts to compare the changed data with.
    ensureLoaded();
    ++m_updateDepth;
}

// Blocks may nest; only the end of the outermost one acts, and an end without a beginning is
// ignored.
void TableView::endUpdates()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth > 0)
        return;
    remeasure();
}

// Asks every height again. With the same sections and rows the cells and the selection stay;
// otherwise the table reloads.
void TableView::remeasure()
{
    // Before the first load there is nothing to measure again, and a pending reload will ask all
    // the heights anyway.
    if (!m_dataSource || m_needsReload || !m_loadedOnce)
        return;
    bool sameShape = m_dataSource->numberOfSections(this) == int(m_sections.size());
    for (size_t s = 0; sameShape && s < m_sections.size(); ++s)
        sameShape = m_dataSource->numberOfRowsInSection(this, int(s)) == m_sections[s].rows();
    if (!sameShape) {
        reloadData();
        return;
    }
    // All the counts agree, so the index paths held for visible cells and selected rows still name
    // existing rows.
    rebuildGeometry();
    updateContentSize();
    requestLayout();
}

int TableView::numberOfSections()
{
    ensureLoaded();
    return int(m_sections.size());
}

// Answers 0 for a section that does not exist, so callers that test "row >= count" reject a bad
// section along with a bad row.
int TableView::numberOfRowsInSection(int section)
{
    ensureLoaded();
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return m_sections[size_t(section)].rows();
}

// ---- cells -----------------------------------------------------------------------------------

TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    auto it = m_reusePool.find(identifier);
    if (it == m_reusePool.end() || it->isEmpty())
        return nullptr;
    TableViewCell *cell = it->takeLast();
    // Remembered so that makeCell can return the cell to the pool if the data source takes it but
    // hands back another.
    m_dequeuedDuringRequest.append(cell);
    cell->prepareForReuse();
    return cell;
}

void TableView::registerCellFactory(const QString &identifier, std::function<TableViewCell *()> factory)
{
    m_factories.insert(identifier, std::move(factory));
}

// Tries the pool first and then the factory registered under the identifier; with neither the
// answer is null. The index path does not affect the choice.
TableViewCell *TableView::dequeueReusableCell(const QString &identifier, const IndexPath &)
{
    if (TableViewCell *cell = dequeueReusableCell(identifier))
        return cell;
    const auto factory = m_factories.value(identifier);
    if (!factory)
        return nullptr;
    TableViewCell *cell = factory();
    // A new cell gets the viewport as its parent at once, so it has an owner even if the data
    // source does not return it.
    if (cell && !cell->parentWidget())
        cell->setParent(viewport());
    return cell;
}

// Finds cells only for rows laid out at the moment; a row scrolled out of view, or an invalid
// path, gives null.
TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath) const
{
    for (const VisibleCell &v : m_visible)
        if (v.indexPath == indexPath)
            return v.cell;
    return nullptr;
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> out;
    out.reserve(qsizetype(m_visible.size()));
    for (const VisibleCell &v : m_visible)
        out << v.cell;
    return out;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> out;
    out.reserve(qsizetype(m_visible.size()));
    for (const VisibleCell &v : m_visible)
        out << v.indexPath;
    return out;
}

// An invalid path means the cell shows no row now, for instance because it lies in the pool.
// commitDelete and cellAtViewportPoint use it as that test.
IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (const VisibleCell &v : m_visible)
        if (v.cell == cell)
            return v.indexPath;
    return IndexPath();
}

// Takes a point in content coordinates. A point on a section header, on a footer or outside the
// sections gives an invalid path.
IndexPath TableView::indexPathForRowAtPoint(const QPointF &point)
{
    ensureLoaded();
    if (m_sections.empty())
        return IndexPath();
    const int s = firstSectionAt(point.y());
    const Section &sec = m_sections[size_t(s)];
    const qreal local = point.y() - sec.top - sec.headerHeight;
    if (local < 0 || local >= sec.rowsHeight())
        return IndexPath();
    // Finds the first row whose bottom lies beyond the point. With bottoms 44, 104, 148 the
    // position 44 belongs to row 1, so a shared edge goes to the lower row, and rows of height 0
    // are never hit.
    const auto it = std::upper_bound(sec.ends.begin(), sec.ends.end(), local);
    return IndexPath(s, int(it - sec.ends.begin()));
}

QWidget *TableView::headerViewForSection(int section) const
{
    if (section < 0 || section >= int(m_headers.size()))
        return nullptr;
    return m_headers[size_t(section)].view;
}

QWidget *TableView::footerViewForSection(int section) const
{
    if (section < 0 || section >= int(m_footers.size()))
        return nullptr;
    return m_footers[size_t(section)].view;
}

// This and the following rectangles are in content coordinates; subtract the content offset to get
// a place in the viewport. An index out of range gives an empty rectangle.
QRectF TableView::rectForSection(int section)
{
    ensureLoaded();
    if (section < 0 || section >= int(m_sections.size()))
        return QRectF();
    const Section &sec = m_sections[size_t(section)];
    return QRectF(0, sec.top, viewport()->width(), sec.height());
}

QRectF TableView::rectForHeaderInSection(int section)
{
    ensureLoaded();
    if (section < 0 || section >= int(m_sections.size()))
        return QRectF();
    const Section &sec = m_sections[size_t(section)];
    return QRectF(0, sec.top, viewport()->width(), sec.headerHeight);
}

QRectF TableView::rectForFooterInSection(int section)
{
    ensureLoaded();
    if (section < 0 || section >= int(m_sections.size()))
        return QRectF();
    const Section &sec = m_sections[size_t(section)];
    return QRectF(0, sec.top + sec.headerHeight + sec.rowsHeight(), viewport()->width(), sec.footerHeight);
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &indexPath)
{
    ensureLoaded();
    if (indexPath.section < 0 || indexPath.section >= int(m_sections.size()))
        return QRectF();
    const Section &sec = m_sections[size_t(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= sec.rows())
        return QRectF();
    return QRectF(0, sec.top + sec.headerHeight + sec.rowTop(indexPath.row), viewport()->width(),
                  sec.heights[size_t(indexPath.row)]);
}

// ---- scrolling -------------------------------------------------------------------------------

void TableView::scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    // An unknown section has 0 rows, so the comparison refuses it too. The call also makes sure
    // that the table is loaded before m_sections is read below.
    if (!indexPath.isValid() || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return;
    const QRectF r = rectForRowAtIndexPath(indexPath);
    const EdgeInsets inset = contentInset();
    const qreal viewHeight = viewport()->height();
    const qreal visibleHeight = viewHeight - inset.top - inset.bottom;
    // In the plain style the section's pinned header covers the top of the visible area.
    const qreal pinned = m_style == Style::Plain ? m_sections[size_t(indexPath.section)].headerHeight : 0;
    const qreal current = contentOffset().y();
    // The offset that puts the row right below the inset and the pinned header: a row at 500 with
    // a header of 30 and an inset of 64 gives 406, and 406 + 64 + 30 is 500 again.
    const qreal topY = r.top() - pinned - inset.top;
    // The offset that puts the row's bottom right above the bottom inset: a bottom at 944 in a
    // view 600 high with an inset of 50 gives 394.
    const qreal bottomY = r.bottom() - viewHeight + inset.bottom;
    qreal y = current;
    switch (position) {
    case ScrollPosition::Top:
        y = topY;
        break;
    case ScrollPosition::Middle:
        y = r.center().y() - inset.top - visibleHeight / 2;
        break;
    case ScrollPosition::Bottom:
        y = bottomY;
        break;
    case ScrollPosition::None:
        // Without a wanted position the table scrolls only as far as needed: to the top for a row
        // hidden above, to the bottom for one hidden below, and not at all for a row in full view.
        if (r.top() - pinned < current + inset.top)
            y = topY;
        else if (r.bottom() > current + inset.top + visibleHeight)
            y = bottomY;
        else
            return;
        break;
    }
    // Rows near either end cannot reach the wanted place; the offset stops at the limits of the
    // content.
    y = qBound(minimumContentOffset().y(), y, maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void TableView::scrollToNearestSelectedRow(ScrollPosition position, bool animated)
{
    const IndexPath ip = indexPathForSelectedRow();
    if (ip.isValid())
        scrollToRowAtIndexPath(ip, position, animated);
}

void TableView::scrollToSection(int section, bool animated)
{
    // Asked before the range check because rectForSection loads the table if needed, and the
    // section count is only right after that.
    const QRectF r = rectForSection(section);
    if (section < 0 || section >= int(m_sections.size()))
        return;
    const qreal y = qBound(minimumContentOffset().y(), r.top() - contentInset().top, maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

// ---- selection -------------------------------------------------------------------------------

IndexPath TableView::indexPathForSelectedRow() const
{
    if (m_selected.isEmpty())
        return IndexPath();
    // With several rows selected this is the topmost one, not the one selected first.
    return *std::min_element(m_selected.begin(), m_selected.end());
}

// Selection by the program: the delegate is not told and no signal is sent, unlike in userSelect.
// The row is recorded even when it has no cell, and makeCell applies the state once it scrolls
// into view.
void TableView::selectRowAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position)
{
    if (!m_allowsSelection || indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return;
    if (!m_allowsMultipleSelection) {
        for (const IndexPath &ip : std::as_const(m_selected))
            if (ip != indexPath)
                if (TableViewCell *cell = cellForRowAtIndexPath(ip))
                    cell->setSelected(false, animated);
        m_selected.clear();
    }
    if (!m_selected.contains(indexPath))
        m_selected << indexPath;
    if (TableViewCell *cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(true, animated);
    if (position != ScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    m_selected.removeAll(indexPath);
    if (TableViewCell *cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

// Handles a tap in a fixed order: the delegate may refuse or redirect it, other rows are
// deselected with notice, the row is marked, and last the delegate and then the signal report it.
// With multiple selection, a tap on a selected row deselects it and ends there.
void TableView::userSelect(const IndexPath &tapped)
{
    if (!m_allowsSelection)
        return;
    // A delegate call may end with the table destroyed; this pointer turns null then.
    QPointer<TableView> self(this);
    const IndexPath indexPath = m_delegate ? m_delegate->willSelectRowAtIndexPath(this, tapped) : tapped;
    // An invalid path from the delegate refuses the tap. The row is checked against the count
    // again because the answer may name another row, or the data may have changed during the call.
    if (!self || !indexPath.isValid() || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return;
    if (m_allowsMultipleSelection && m_selected.contains(indexPath)) {
        deselectRowAtIndexPath(indexPath, false);
        if (m_delegate)
            m_delegate->didDeselectRowAtIndexPath(this, indexPath);
        if (self)
            emit rowDeselected(indexPath);
        return;
    }
    if (!m_allowsMultipleSelection) {
        // Works on a copy, because deselecting changes m_selected during the loop.
        const QList<IndexPath> previous = m_selected;
        for (const IndexPath &ip : previous) {
            if (ip == indexPath)
                continue;
            deselectRowAtIndexPath(ip, false);
            if (m_delegate)
                m_delegate->didDeselectRowAtIndexPath(this, ip);
            if (!self)
                return;
            emit rowDeselected(ip);
        }
    }
    if (!m_selected.contains(indexPath))
        m_selected << indexPath;
    // The cell is marked before the delegate is told, so the delegate finds the new state in
    // place.
    if (TableViewCell *cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(true);
    if (m_delegate)
        m_delegate->didSelectRowAtIndexPath(this, indexPath);
    if (self)
        emit rowSelected(indexPath);
}

// Keeps at most one row highlighted: the old one goes dark before the new one lights up. An
// invalid path just clears the highlight, since no cell is found for it.
void TableView::setHighlightedRow(const IndexPath &indexPath)
{
    if (m_highlightedRow == indexPath)
        return;
    if (TableViewCell *cell = cellForRowAtIndexPath(m_highlightedRow))
        cell->setHighlighted(false);
    m_highlightedRow = indexPath;
    if (TableViewCell *cell = cellForRowAtIndexPath(indexPath))
        cell->setHighlighted(true);
}

// ---- swipe-to-delete -------------------------------------------------------------------------

bool TableView::canSwipeDelete(const IndexPath &indexPath)
{
    if (!m_dataSource || !indexPath.isValid() || !m_dataSource->canEditRowAtIndexPath(this, indexPath))
        return false;
    // Without a delegate, a row that may be edited counts as deletable.
    const EditingStyle style = m_delegate ? m_delegate->editingStyleForRowAtIndexPath(this, indexPath) : EditingStyle::Delete;
    return style == EditingStyle::Delete;
}

void TableView::showDeleteConfirmationForRow(const IndexPath &indexPath, bool animated)
{
    if (m_editingRow == indexPath || !canSwipeDelete(indexPath))
        return;
    // Ends the editing of another row first, so that only one row shows its button. The cell is
    // looked up afterwards, because this tells the delegate, which may change the rows.
    hideDeleteConfirmation(animated);
    TableViewCell *cell = cellForRowAtIndexPath(indexPath);
    if (!cell)
        return;
    QString title = m_delegate ? m_delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(this, indexPath) : QString();
    if (title.isEmpty())
        title = m_deleteTitle;
    if (m_delegate)
        m_delegate->willBeginEditingRowAtIndexPath(this, indexPath);
    // The delegate may have reloaded in the call above. The cell may then show another row or
    // none, and the button must not appear on it.
    if (cellForRowAtIndexPath(indexPath) != cell)
        return;
    m_editingRow = indexPath;
    m_editingCell = cell;
    cell->setHighlighted(false);
    cell->showDeleteConfirmation(title, animated);
}

void TableView::hideDeleteConfirmation(bool animated)
{
    if (!m_editingRow.isValid())
        return;
    const IndexPath indexPath = m_editingRow;
    // Cleared before the delegate is told, so a call back into this method returns at once and the
    // end is not reported twice.
    m_editingRow = IndexPath();
    if (m_editingCell)
        m_editingCell->hideDeleteConfirmation(animated);
    m_editingCell = nullptr;
    if (m_delegate)
        m_delegate->didEndEditingRowAtIndexPath(this, indexPath);
}

// Runs when the delete button of a cell is tapped. The table removes no row itself: the data
// source does that and reports it through deleteRows or a reload. The delegate then hears the end
// of editing with the row's old position.
void TableView::commitDelete(TableViewCell *cell)
{
    const IndexPath indexPath = indexPathForCell(cell);
    if (!indexPath.isValid() || !m_dataSource)
        return;
    // Forgotten before the data source is called. It will often call deleteRows, whose
    // hideDeleteConfirmation would otherwise report the end of editing in addition to the report
    // below.
    m_editingRow = IndexPath();
    m_editingCell = nullptr;
    QPointer<TableView> self(this);
    QPointer<TableViewCell> guard(cell);
    m_dataSource->commitEditingStyle(this, EditingStyle::Delete, indexPath);
    if (!self)
        return;
    // The cell still shows a row if the data source did not delete it; then the button has to be
    // put away here.
    if (guard && indexPathForCell(guard).isValid())
        guard->hideDeleteConfirmation(true);
    if (m_delegate)
        m_delegate->didEndEditingRowAtIndexPath(this, indexPath);
}

// ---- section index ---------------------------------------------------------------------------

QWidget *TableView::sectionIndexView() const
{
    return m_indexStrip;
}

void TableView::updateSectionIndex()
{
    m_indexTitles = m_dataSource ? m_dataSource->sectionIndexTitles(this) : QStringList();
    m_indexStrip->setTitles(m_indexTitles);
    m_indexStrip->setVisible(!m_indexTitles.isEmpty());
}

// The data source decides which section an index entry leads to, so there may be fewer or more
// entries than sections. An answer outside the sections does nothing.
void TableView::sectionIndexTouched(int index)
{
    if (!m_dataSource || index < 0 || index >= m_indexTitles.size())
        return;
    const int section = m_dataSource->sectionForSectionIndexTitle(this, m_indexTitles.at(index), index);
    if (section >= 0 && section < int(m_sections.size()))
        scrollToSection(section, false);
}

// ---- layout ----------------------------------------------------------------------------------

int TableView::firstSectionAt(qreal y) const
{
    // Finds the last section whose top is not below y. With tops 0, 100 and 250, y = 120 gives
    // section 1. Positions above the first section give 0, as does a table without sections, so
    // callers check for that first.
    const auto it = std::upper_bound(m_sections.begin(), m_sections.end(), y,
                                     [](qreal v, const Section &s) { return v < s.top; });
    return qMax(0, int(it - m_sections.begin()) - 1);
}

// Collects the rows that touch the band from top to bottom, in content coordinates. Sections and
// rows are walked upwards, so `out` is sorted, and layoutContent needs that for its binary search
// and its merge.
void TableView::collectVisibleRows(qreal top, qreal bottom, std::vector<IndexPath> &out) const
{
    if (m_sections.empty())
        return;
    for (int s = firstSectionAt(top); s < int(m_sections.size()); ++s) {
        const Section &sec = m_sections[size_t(s)];
        if (sec.top >= bottom)
            break;
        const qreal rowsTop = sec.top + sec.headerHeight;
        // The first row whose bottom lies below the top edge.
        const auto first = std::upper_bound(sec.ends.begin(), sec.ends.end(), top - rowsTop);
        for (int r = int(first - sec.ends.begin()); r < sec.rows(); ++r) {
            if (rowsTop + sec.rowTop(r) >= bottom)
                break;
            // A row of height 0 has nothing to show, so no cell is requested for it.
            if (sec.heights[size_t(r)] > 0)
                out.push_back(IndexPath(s, r));
        }
    }
}

void TableView::applyAppearance(TableViewCell *cell) const
{
    cell->applyTableAppearance(m_separatorStyle == SeparatorStyle::SingleLine, m_separatorColor, m_separatorInset,
                               m_indexTitles.isEmpty() ? 0 : sectionIndexWidth);
}

TableViewCell *TableView::makeCell(const IndexPath &indexPath)
{
    if (!m_dataSource)
        return nullptr;
    // The list covers this one request, so that only cells taken for this row are returned below.
    m_dequeuedDuringRequest.clear();
    TableViewCell *cell = m_dataSource->cellForRowAtIndexPath(this, indexPath);
    // Cells taken from the pool but not returned go back to it.
    for (TableViewCell *taken : std::as_const(m_dequeuedDuringRequest))
        if (taken != cell)
            m_reusePool[taken->reuseIdentifier()].append(taken);
    m_dequeuedDuringRequest.clear();
    if (!cell) {
        qWarning("TableView: no cell for row %d of section %d", indexPath.row, indexPath.section);
        return nullptr;
    }
    if (cell->parentWidget() != viewport())
        cell->setParent(viewport());
    // A reused cell comes through here many times. The mark keeps it to one connection; otherwise
    // a single tap on the button would commit the deletion repeatedly.
    if (!cell->property("_tableConnected").toBool()) {
        cell->setProperty("_tableConnected", true);
        connect(cell, &TableViewCell::deleteConfirmationTapped, this, [this, cell] { commitDelete(cell); });
    }
    // Works only among children of the same parent, so it has to follow the change of parent
    // above.
    cell->stackUnder(m_cellLayerTop);
    applyAppearance(cell);
    // A reused cell may still carry the highlight and selection of its last row.
    cell->setHighlighted(false);
    cell->setSelected(m_selected.contains(indexPath));
    return cell;
}

void TableView::recycle(TableViewCell *cell)
{
    cell->hide();
    // The cell may show another row next, so it must not stay recorded as the one with the open
    // button.
    if (m_editingCell == cell) {
        m_editingCell = nullptr;
        m_editingRow = IndexPath();
    }
    const QString id = cell->reuseIdentifier();
    // Without an identifier no request could ever find the cell in the pool. Deletion is deferred
    // because this may run inside one of the cell's own events, such as a tap on its button.
    if (id.isEmpty()) {
        cell->deleteLater();
        return;
    }
    // The limit applies to each identifier: after at most 12 cells in view up to 14 are kept, and
    // small tables keep up to 4.
    QList<TableViewCell *> &pool = m_reusePool[id];
    // A data source that never dequeues must not make the pool grow without end.
    if (pool.size() >= qMax(4, m_visiblePeak + 2)) {
        cell->deleteLater();
        return;
    }
    pool.append(cell);
}

void TableView::recycleAllVisible()
{
    // The highlight is found through m_visible, so it is removed before that list is emptied.
    if (TableViewCell *cell = cellForRowAtIndexPath(m_highlightedRow))
        cell->setHighlighted(false);
    m_highlightedRow = IndexPath();
    for (const VisibleCell &v : m_visible)
        recycle(v.cell);
    m_visible.clear();
}

// Brings the widgets in line with the geometry and offset: cells out of view are recycled, rows
// coming into view get cells, and all of them are placed. Cells that stay are moved, not requested
// again. The delegate hears of new cells only after the work is done.
void TableView::layoutContent()
{
    // The data source or a resize may ask for a layout while one runs. Nesting would change
    // m_visible under the running loop, so the request becomes another pass.
    if (m_inLayout) {
        m_layoutAgain = true;
        return;
    }
    if (isBeingDestroyed())
        return;
    m_inLayout = true;
    std::vector<std::pair<IndexPath, QPointer<TableViewCell>>> shown;
    // At most three passes, so that callbacks that ask for a layout each time cannot keep this
    // going forever.
    for (int pass = 0; pass < 3; ++pass) {
        m_layoutAgain = false;
        // A table that was never loaded and is not visible stays unloaded, so setting it up does
        // not yet call the data source.
        if (m_loadedOnce || isVisible())
            ensureLoaded();
        ScrollView::layoutContent();

        // Read after the base class has done its layout, so that an offset changed there is
        // already taken into account.
        const qreal top = contentOffset().y();
        const qreal bottom = top + viewport()->height();
        const int width = viewport()->width();
        // The offset is rounded once and used for all the views, so they move together while
        // scrolling.
        const int shift = px(top);

        std::vector<IndexPath> wanted;
        wanted.reserve(m_visible.size() + 4);
        collectVisibleRows(top, bottom, wanted);

        // Cells that left the visible area go back to the pool first, so that the new rows
        // can reuse them at once.
        std::vector<VisibleCell> kept;
        kept.reserve(m_visible.size());
        for (const VisibleCell &v : m_visible) {
            if (std::binary_search(wanted.begin(), wanted.end(), v.indexPath)) {
                kept.push_back(v);
            } else {
                if (v.indexPath == m_highlightedRow) {
                    v.cell->setHighlighted(false);
                    m_highlightedRow = IndexPath();
                }
                recycle(v.cell);
            }
        }
        std::vector<VisibleCell> next;
        next.reserve(wanted.size());
        size_t k = 0;
        for (const IndexPath &ip : wanted) {
            // Both lists are ascending, so one walk through them pairs the kept cells with the
            // wanted rows.
            while (k < kept.size() && kept[k].indexPath < ip)
                ++k;
            TableViewCell *cell = (k < kept.size() && kept[k].indexPath == ip) ? kept[k].cell : nullptr;
            const bool fresh = !cell;
            if (fresh) {
                cell = makeCell(ip);
                // A row without a cell is left blank and not recorded, so the next layout asks for
                // it again.
                if (!cell)
                    continue;
            }
            const Section &sec = m_sections[size_t(ip.section)];
            const qreal y0 = sec.top + sec.headerHeight + sec.rowTop(ip.row);
            const qreal y1 = y0 + sec.heights[size_t(ip.row)];
            const int py0 = px(y0) - shift;
            // The height comes from the rounded edges: a row from 10.4 to 54.8 lies from 10 to 55,
            // and the next one starts at 55.
            cell->setGeometry(0, py0, width, px(y1) - shift - py0);
            showMoveHandle(cell, m_editing && m_dataSource && m_dataSource->canMoveRowAtIndexPath(this, ip));
            if (fresh) {
                // A new cell is shown only once it is placed and laid out, so it does not appear
                // at the spot of its last row.
                cell->layoutIfNeeded();
                cell->show();
                shown.emplace_back(ip, cell);
            }
            next.push_back({ip, cell});
        }
        m_visible = std::move(next);
        m_visiblePeak = qMax(m_visiblePeak, int(m_visible.size()));

        layoutSupplementary(top, bottom);
        placeTableHeaderFooter();
        if (m_indexStrip->isVisible()) {
            const QRect vp = viewport()->geometry();
            const EdgeInsets inset = contentInset();
            // The strip is a child of the table, not of the viewport, hence the viewport's
            // geometry. QRect::right() is one less than the edge, so 1 is added.
            m_indexStrip->setGeometry(vp.right() + 1 - sectionIndexWidth, vp.top() + px(inset.top), sectionIndexWidth,
                                      qMax(0, vp.height() - px(inset.top) - px(inset.bottom)));
            m_indexStrip->raise();
        }
        if (!m_layoutAgain)
            break;
    }
    m_inLayout = false;

    // Told after the layout is complete: the delegate may reload or scroll from here.
    if (m_delegate) {
        QPointer<TableView> self(this);
        for (const auto &[ip, cell] : shown) {
            if (!self)
                return;
            // An earlier call in this loop may have reloaded or scrolled, so the cell must still
            // exist and still show this row.
            if (cell && cellForRowAtIndexPath(ip) == cell)
                m_delegate->willDisplayCell(this, cell, ip);
        }
    }
}

// Gives the header or footer view of a section, made on first need: the delegate's view first,
// otherwise a label with the data source's title, otherwise null. The result stays in its slot
// until the views are cleared by a reload.
QWidget *TableView::supplementaryView(int section, bool header)
{
    std::vector<SupplementaryView> &list = header ? m_headers : m_footers;
    if (section < 0 || section >= int(list.size()))
        return nullptr;
    SupplementaryView &slot = list[size_t(section)];
    if (slot.view || slot.asked)
        return slot.view;
    // Set before asking, so that "no view" is remembered as well and the delegate is not asked
    // again on each scroll step.
    slot.asked = true;
    QWidget *view = nullptr;
    if (m_delegate)
        view = header ? m_delegate->viewForHeaderInSection(this, section) : m_delegate->viewForFooterInSection(this, section);
    // A view without a parent passes to the table, which deletes it on reload; one that has a
    // parent belongs to someone else. This must be read before the change of parent below.
    bool owned = view && !view->parentWidget();
    if (!view && m_dataSource) {
        const QString title = header ? m_dataSource->titleForHeaderInSection(this, section)
                                     : m_dataSource->titleForFooterInSection(this, section);
        if (!title.isEmpty()) {
            auto *label = new QLabel(title);
            label->setObjectName(header ? QStringLiteral("sectionHeader") : QStringLiteral("sectionFooter"));
            label->setContentsMargins(TableViewCell::horizontalMargin, 0, TableViewCell::horizontalMargin,
                                      m_style == Style::Grouped ? 7 : 0);
            QPalette pal = label->palette();
            if (m_style == Style::Plain) {
                label->setFont(ui::systemFont(14, true));
                label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                pal.setColor(QPalette::Window, colors::sectionHeaderBackground);
                pal.setColor(QPalette::WindowText, colors::sectionHeaderText);
                label->setAutoFillBackground(true);
            } else {
                label->setFont(ui::systemFont(14, false));
                label->setAlignment(Qt::AlignLeft | (header ? Qt::AlignBottom : Qt::AlignTop));
                if (!header)
                    label->setContentsMargins(TableViewCell::horizontalMargin, 7, TableViewCell::horizontalMargin, 0);
                pal.setColor(QPalette::WindowText, colors::groupedSectionHeaderText);
            }
            // Children of a scroll area's viewport inherit its Base background role.
            label->setBackgroundRole(QPalette::Window);
            label->setPalette(pal);
            view = label;
            owned = true;
        }
    }
    if (view && view->parentWidget() != viewport())
        view->setParent(viewport());
    slot.view = view;
    slot.owned = owned;
    return view;
}

void TableView::layoutSupplementary(qreal top, qreal bottom)
{
    std::vector<QPointer<QWidget>> now;
    const int width = viewport()->width();
    const int shift = px(top);
    const EdgeInsets inset = contentInset();
    const bool plain = m_style == Style::Plain;
    if (!m_sections.empty()) {
        for (int s = firstSectionAt(top); s < int(m_sections.size()); ++s) {
            const Section &sec = m_sections[size_t(s)];
            if (sec.top >= bottom)
                break;
            const qreal end = sec.top + sec.height();
            // Beyond the end of the last section, as over the table's footer view, firstSectionAt
            // still answers that section.
            if (end <= top)
                continue;
            if (sec.headerHeight > 0) {
                if (QWidget *view = supplementaryView(s, true)) {
                    // For example, a plain section from 100 to 400 with a header of 30 and no
                    // inset: at offset 200 the header sits at 200, at the top edge; at 385 it
                    // stops at 370, so 15 of it have been pushed out.
                    qreal y = sec.top;
                    // Pinned below the top edge while the section scrolls under it, pushed away
                    // by the next section.
                    if (plain)
                        y = qMax(y, qMin(top + inset.top, end - sec.headerHeight));
                    view->setGeometry(0, px(y) - shift, width, px(y + sec.headerHeight) - px(y));
                    view->show();
                    view->raise();
                    now.emplace_back(view);
                }
            }
            if (sec.footerHeight > 0) {
                if (QWidget *view = supplementaryView(s, false)) {
                    qreal y = end - sec.footerHeight;
                    // A plain footer sticks to the bottom edge while its section runs on below,
                    // but does not rise over its own header. With the section from 100 to 900,
                    // header 30 and footer 20, a bottom edge at 600 puts it at 580, and one at 140
                    // at 130.
                    if (plain)
                        y = qMin(y, qMax(bottom - inset.bottom - sec.footerHeight, sec.top + sec.headerHeight));
                    view->setGeometry(0, px(y) - shift, width, px(y + sec.footerHeight) - px(y));
                    view->show();
                    view->raise();
                    now.emplace_back(view);
                }
            }
        }
    }
    // Views that left the visible area are hidden but stay in their slots, ready for when the
    // section returns.
    for (const QPointer<QWidget> &old : m_shownSupplementary)
        if (old && std::find(now.begin(), now.end(), old) == now.end())
            old->hide();
    m_shownSupplementary = std::move(now);
}

// The table's own header and footer scroll with the content, in the plain style too; they are not
// pinned like section views.
void TableView::placeTableHeaderFooter()
{
    const int width = viewport()->width();
    const int shift = px(contentOffset().y());
    if (m_tableHeaderView)
        m_tableHeaderView->setGeometry(0, -shift, width, px(m_tableHeaderHeight));
    if (m_tableFooterView) {
        const qreal y = contentSize().height() - m_tableFooterHeight;
        m_tableFooterView->setGeometry(0, px(y) - shift, width, px(m_tableFooterHeight));
    }
}

void TableView::resizeEvent(QResizeEvent *event)
{
    // The content is as wide as the viewport, so its size follows a resize. Row heights are not
    // asked again here.
    if (!m_needsReload)
        updateContentSize();
    ScrollView::resizeEvent(event);
}

void TableView::showEvent(QShowEvent *event)
{
    // A table filled while hidden does its first load here.
    ScrollView::showEvent(event);
    ensureLoaded();
    requestLayout();
}

// ---- touches ---------------------------------------------------------------------------------

TableViewCell *TableView::cellAtViewportPoint(const QPoint &pos) const
{
    // The widget under the finger may be a label deep inside a cell, so the walk goes up through
    // the parents. A cell counts only while it shows a row.
    for (QWidget *w = viewport()->childAt(pos); w && w != viewport(); w = w->parentWidget()) {
        if (auto *cell = qobject_cast<TableViewCell *>(w))
            return indexPathForCell(cell).isValid() ? cell : nullptr;
    }
    return nullptr;
}

// Forgets the press, swipe and highlight of a gesture. A row being carried is kept in m_movingRow
// and is not affected.
void TableView::resetPress()
{
    setHighlightedRow(IndexPath());
    m_pressedRow = IndexPath();
    m_swipeCandidate = false;
    m_swiping = false;
    m_gestureDismissedEditing = false;
}

void TableView::dragWillBegin()
{
    // The finger scrolls: no tap, no swipe, and a revealed delete button goes away.
    resetPress();
    hideDeleteConfirmation(true);
}

// ---- editing: moving rows by their handle --------------------------------------------------------

void TableView::setEditing(bool editing, bool)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    hideDeleteConfirmation(false);
    // A row still being carried is dropped without a move, and the layout puts its cell back and
    // updates the grips.
    m_movingRow = IndexPath();
    requestLayout();
}

void TableView::moveRow(const IndexPath &from, const IndexPath &to)
{
    if (!from.isValid() || !to.isValid() || from == to)
        return;
    // The data has moved already: the rows are laid out again from it.
    reloadData();
}

// Uses the same conditions under which layoutContent shows the grip, so a touch starts a move just
// where one is drawn.
IndexPath TableView::moveHandleRowAt(const QPoint &pos) const
{
    if (!m_editing || !m_dataSource || pos.x() < viewport()->width() - moveHandleWidth)
        return IndexPath();
    TableViewCell *cell = cellAtViewportPoint(pos);
    if (!cell)
        return IndexPath();
    const IndexPath row = indexPathForCell(cell);
    return m_dataSource->canMoveRowAtIndexPath(const_cast<TableView *>(this), row) ? row : IndexPath();
}

bool TableView::canBeginScrollAt(const QPointF &viewportPos) const
{
    // A touch on a grip, or one already carrying a row, must not scroll; otherwise the scroll view
    // would take over the drag.
    if (m_movingRow.isValid() || moveHandleRowAt(viewportPos.toPoint()).isValid())
        return false;
    return ScrollView::canBeginScrollAt(viewportPos);
}

void TableView::finishMove(const QPointF &viewportPos)
{
    // The move is over before the data source is called, so nothing it triggers still sees a
    // carried row.
    const IndexPath from = std::exchange(m_movingRow, IndexPath());
    // The data may have changed during the drag, so the row's section has to exist still and hold
    // rows. The reload also puts the carried cell back in place.
    if (!from.isValid() || from.section >= numberOfSections() || numberOfRowsInSection(from.section) <= 0) {
        reloadData();
        return;
    }
    const IndexPath to = moveTarget(from, viewportPos.y() + contentOffset().y());
    if (to != from && m_dataSource)
        m_dataSource->moveRowAtIndexPath(this, from, to);
    // The data source may have refused the move: the rows are laid out again from its data.
    reloadData();
}

// Turns the finger's height in content coordinates into the place where the row lands. The caller
// makes sure that there is at least one section.
IndexPath TableView::moveTarget(const IndexPath &from, qreal y)
{
    // The section under the finger: above everything the first, below everything the last.
    const int sections = numberOfSections();
    int section = sections - 1;
    for (int s = 0; s < sections; ++s) {
        if (y < rectForSection(s).bottom()) {
            section = s;
            break;
        }
    }
    const int rows = numberOfRowsInSection(section);
    // In its own section the row takes one of the existing places; in another it may also go
    // after the last row.
    const int last = section == from.section ? rows - 1 : rows;
    if (rows == 0 || y < rectForRowAtIndexPath(IndexPath(section, 0)).top())
        return IndexPath(section, 0);
    for (int r = 0; r < rows; ++r) {
        if (y < rectForRowAtIndexPath(IndexPath(section, r)).bottom())
            return IndexPath(section, std::min(r, last));
    }
    return IndexPath(section, last);
}

void TableView::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are left to the parent widget and do not disturb the press state.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    resetPress();
    event->accept();
    m_pressPos = event->position();
    // Tested before the delete button and the tap, so a touch on a grip neither highlights nor
    // selects the row.
    if (const IndexPath handle = moveHandleRowAt(event->position().toPoint()); handle.isValid()) {
        m_movingRow = handle;
        if (TableViewCell *cell = cellForRowAtIndexPath(handle)) {
            // The starting top is kept, so that the moves are computed from the press and do not
            // add up rounding errors. The raised cell gets back into the cell layer through the
            // reload on release.
            m_movingCellTop = cell->y();
            cell->raise();
        }
        return;
    }
    if (m_editingRow.isValid()) {
        // A touch anywhere but on the delete button only puts the button away.
        hideDeleteConfirmation(true);
        m_gestureDismissedEditing = true;
        return;
    }
    TableViewCell *cell = cellAtViewportPoint(event->position().toPoint());
    if (!cell)
        return;
    m_pressedRow = indexPathForCell(cell);
    // Settled at the press, so the data source and delegate are not asked again for each movement.
    m_swipeCandidate = canSwipeDelete(m_pressedRow);
    if (m_allowsSelection && (!m_delegate || m_delegate->shouldHighlightRowAtIndexPath(this, m_pressedRow)))
        setHighlightedRow(m_pressedRow);
}

void TableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends a double click in place of the second press; taken as a press, two quick taps count
    // as two.
    mousePressEvent(event);
}

void TableView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_movingRow.isValid()) {
        // The carried row follows the finger.
        if (TableViewCell *cell = cellForRowAtIndexPath(m_movingRow))
            cell->move(cell->x(), int(m_movingCellTop + event->position().y() - m_pressPos.y()));
        return;
    }
    if (m_gestureDismissedEditing || !m_pressedRow.isValid())
        return;
    const QPointF d = event->position() - m_pressPos;
    // Sideways movement must be more than twice the vertical: (12, 4) is a swipe, (12, 7) is not.
    // Once recognised it stays a swipe for the rest of the gesture.
    if (m_swipeCandidate && !m_swiping && std::abs(d.x()) > swipeRecognizeDistance && std::abs(d.x()) > 2 * std::abs(d.y())) {
        m_swiping = true;
        setHighlightedRow(IndexPath());
    }
    if (m_swiping) {
        // Only a swipe to the left reveals the button; one to the right merely ends the chance of
        // a tap.
        if (d.x() <= -swipeRevealDistance) {
            // Copied because resetPress clears the pressed row, which is still needed to show the
            // button.
            const IndexPath row = m_pressedRow;
            resetPress();
            m_gestureDismissedEditing = true; // the rest of this gesture does nothing
            showDeleteConfirmationForRow(row, true);
        }
        return;
    }
    // Adds both directions, so (6, 5) with a sum of 11 is already too far for a tap. Without a
    // pressed row the later movements are ignored, so the gesture cannot turn into a swipe either.
    if (std::abs(d.x()) + std::abs(d.y()) > tapSlop) {
        setHighlightedRow(IndexPath());
        m_pressedRow = IndexPath();
    }
}

void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_movingRow.isValid()) {
        finishMove(event->position());
        return;
    }
    // Read before resetPress clears them. The reset comes before the selection, so the highlight
    // is gone when the delegate is called.
    const IndexPath pressed = m_pressedRow;
    const bool swiping = m_swiping || m_gestureDismissedEditing;
    resetPress();
    if (swiping || !pressed.isValid())
        return;
    TableViewCell *cell = cellAtViewportPoint(event->position().toPoint());
    // A tap counts only if the finger lifts over the row it pressed. The rows are compared by
    // index path, since the cell may have been reused for another row in between.
    if (cell && indexPathForCell(cell) == pressed)
        userSelect(pressed);
}

} // namespace ui
