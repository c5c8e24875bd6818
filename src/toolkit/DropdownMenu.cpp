/*
 * Fills a speech bubble with a table that takes its rows from this object. setTableData stores the
 * titles and reloads; the table then asks back through the data source methods. A tap records the
 * row, hides the menu and informs the delegate.
 */
#include "toolkit/DropdownMenu.h"

namespace {

constexpr int MaxRowsShrunk = 4; // up to this many titles the table fits them exactly

} // namespace

DropdownMenu::DropdownMenu(const QRect &frame, int style, QWidget *parent) : AirBubbleView(frame, style, parent)
{
    m_tableView = new ui::TableView(ui::TableView::Style::Plain, this);
    placeMenuTable(m_tableView);
    styleMenuTable(m_tableView);
    m_tableView->setRowHeight(RowHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->raise();
}

// The table is a child widget, destroyed by the QWidget base after this class's part is gone, so
// it must drop its pointers here.
DropdownMenu::~DropdownMenu()
{
    m_tableView->setDataSource(nullptr);
    m_tableView->setDelegate(nullptr);
}

void DropdownMenu::setTableData(const QStringList &titles)
{
    if (titles.size() <= MaxRowsShrunk) {
        QRect r = m_tableView->geometry();
        // Three titles give 108; an empty list collapses the table to zero height.
        r.setHeight(int(titles.size()) * RowHeight);
        m_tableView->setGeometry(r);
    }
    m_tableData = titles;
    m_tableView->reloadData();
}

int DropdownMenu::numberOfRowsInSection(ui::TableView *, int) { return int(m_tableData.size()); }

qreal DropdownMenu::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) { return RowHeight; }

ui::TableViewCell *DropdownMenu::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    // A row outside the list gets an empty title instead of an invalid access.
    return menuCell(tableView, FontSize, row >= 0 && row < m_tableData.size() ? m_tableData.at(row) : QString());
}

void DropdownMenu::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    m_selectedIndex = indexPath.row;
    // Index and visibility are settled before the delegate runs, so it can read the choice or show
    // the menu again.
    hide();
    if (m_delegate)
        m_delegate->menuClicked(this, indexPath.row);
}
