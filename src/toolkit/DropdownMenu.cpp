#include "toolkit/DropdownMenu.h"

#include "platform/TableViewCell.h"

#include <QLabel>

namespace {

constexpr int MaxRowsShrunk = 4; // up to this many titles the table fits them exactly
const QColor SeparatorColor = QColor::fromRgbF(0.267f, 0.263f, 0.31f);
const QColor SelectedColor = QColor::fromRgbF(0.212f, 0.212f, 0.239f);

} // namespace

DropdownMenu::DropdownMenu(const QRect &frame, int style, QWidget *parent) : AirBubbleView(frame, style, parent)
{
    const QRect body = getRoundRectImgVwRect();
    m_tableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tableView->setGeometry(0, body.y(), body.width() - 1, body.height() - 12);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorColor(SeparatorColor);
    m_tableView->setRowHeight(RowHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->raise();
}

DropdownMenu::~DropdownMenu()
{
    m_tableView->setDataSource(nullptr);
    m_tableView->setDelegate(nullptr);
}

void DropdownMenu::setTableData(const QStringList &titles)
{
    if (titles.size() <= MaxRowsShrunk) {
        QRect r = m_tableView->geometry();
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
    ui::TableViewCell *cell = tableView->dequeueReusableCell(CellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, CellIdentifier);
        // The bubble shows through the rows.
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectedBackgroundColor(SelectedColor);
        QLabel *label = cell->textLabel();
        QFont font;
        font.setPixelSize(FontSize);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        pal.setColor(QPalette::Text, Qt::white); // labels in a table's viewport draw in Text
        label->setPalette(pal);
    }
    const int row = indexPath.row;
    cell->textLabel()->setText(row >= 0 && row < m_tableData.size() ? m_tableData.at(row) : QString());
    cell->setNeedsLayout();
    return cell;
}

void DropdownMenu::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    m_selectedIndex = indexPath.row;
    hide();
    if (m_delegate)
        m_delegate->menuClicked(this, indexPath.row);
}
