#include "toolkit/QMXDropdownMenu.h"

#include "core/QMXRootNavigationController.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace {

// Where the row's parts sit: the icon at the left, the title after it.
const QRect IconFrame(6, 7, 30, 30);
constexpr int IconTitleX = 40;
// Extra width and height of the popover around the titles (its frame, arrow and margins).
constexpr int FrameWidth = 40 + 1;
constexpr int FrameHeight = 45;
constexpr int MaxRowsWithoutScrolling = 5;

QColor backgroundFor(int style, const QColor &current)
{
    switch (style) {
    case QMXDropdownMenu::BackgroundBlack:
        return ui::colors::menuBackgroundBlack;
    case QMXDropdownMenu::BackgroundGray:
        return ui::colors::menuBackgroundGray;
    case QMXDropdownMenu::BackgroundGreen:
        return ui::colors::menuBackgroundGreen;
    case QMXDropdownMenu::BackgroundRed:
        return ui::colors::menuBackgroundRed;
    case QMXDropdownMenu::BackgroundBlue:
        return ui::colors::menuBackgroundBlue;
    default:
        return current;
    }
}

} // namespace

QMXDropdownMenu::QMXDropdownMenu(ui::TableView::Style style) : ui::ViewController(nullptr)
{
    m_tableView = new ui::TableView(style, this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setRowHeight(RowHeight);
    m_tableView->setSeparatorColor(ui::colors::menuSeparator);
    m_tableView->setSeparatorInset(ui::EdgeInsets(0, 0, 0, 0));

    m_popover = new QMXPopover(this, this);
    m_popover->setArrowDirection(QMXPopover::ArrowAny);
    setMenuBlackgroud(BackgroundBlack);

    platform::NotificationCenter::defaultCenter().addObserver(
        this, DragBackChange, [this](const platform::Notification &) { dragBackChange(); });
}

QMXDropdownMenu::~QMXDropdownMenu()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_tableView->setDataSource(nullptr);
    m_tableView->setDelegate(nullptr);
    // We live inside our popover: step out before freeing it.
    if (m_popover) {
        if (parentWidget() == m_popover)
            setParent(nullptr);
        m_popover->setDelegate(nullptr);
        delete m_popover.data();
    }
}

void QMXDropdownMenu::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    setTitle(QString());
}

int QMXDropdownMenu::titleWidth(const QString &title)
{
    return int(std::ceil(QFontMetricsF(ui::systemFont(TitleFontSize)).horizontalAdvance(title)));
}

QSize QMXDropdownMenu::contentSizeFor(int widestTitle, int count, bool withIcons, const QSize &current)
{
    const int w = widestTitle + (withIcons ? IconWidth : 0);
    QSize size(w + FrameWidth, current.height());
    if (count <= MaxRowsWithoutScrolling) {
        size.setHeight(count * RowHeight + FrameHeight);
        return size;
    }
    // More rows than fit: the list scrolls in the height the popover had, cut so that the last row
    // in sight shows half of itself. A row cut by a few points looks whole and hides that more
    // rows follow; a half row tells it.
    const int wholeRows = qMax(1, int(std::floor(double(current.height() - FrameHeight) / RowHeight - 0.5)));
    size.setHeight(wholeRows * RowHeight + RowHeight / 2 + FrameHeight);
    return size;
}

void QMXDropdownMenu::setImgTableData(const QStringList &imageNames)
{
    // Icons go in before titles; a list arriving while titles are set would no longer match them.
    if (!m_tableData.isEmpty())
        return;
    m_imgTableData = imageNames;
}

void QMXDropdownMenu::setTableData(const QStringList &titles)
{
    const bool withIcons = !m_imgTableData.isEmpty();
    if (withIcons && m_imgTableData.size() != titles.size())
        return; // a row without its icon (or an icon without its row): keep what is shown
    int widest = 0;
    for (const QString &t : titles)
        widest = qMax(widest, titleWidth(t));
    const QSize current = m_popover ? m_popover->contentSize() : m_menuSize;
    const QSize size = contentSizeFor(widest, int(titles.size()), withIcons, current);
    if (m_popover) {
        m_popover->setContentSize(size);
        m_popover->setLocalSize(size);
    }
    m_menuSize = size;
    m_tableData = titles;
    m_tableView->reloadData();
}

void QMXDropdownMenu::clearImageAndTableData()
{
    m_tableData.clear();
    m_imgTableData.clear();
    m_tableView->reloadData();
}

void QMXDropdownMenu::setMenuBlackgroud(int style)
{
    m_bgColor = backgroundFor(style, m_bgColor);
    m_tableView->setBackgroundColor(m_bgColor);
    if (m_popover)
        m_popover->setTint(style);
}

void QMXDropdownMenu::setIsBorder(bool border)
{
    if (m_popover)
        m_popover->setBorder(border);
}

bool QMXDropdownMenu::isBorder() const
{
    return m_popover && m_popover->border();
}

void QMXDropdownMenu::setMenuContentSize(const QSize &size)
{
    if (m_popover)
        m_popover->setContentSize(size);
}

void QMXDropdownMenu::presentPopoverFromView(QWidget *sender)
{
    if (!qobject_cast<QAbstractButton *>(sender) || !m_popover)
        return;
    loadViewIfNeeded();
    m_popover->presentPopoverFromView(sender);
}

void QMXDropdownMenu::dismissPopover()
{
    if (m_popover)
        m_popover->dismissPopoverAnimated(true);
}

void QMXDropdownMenu::dragBackChange() { dismissPopover(); }

void QMXDropdownMenu::presentedNewPopover(QMXPopover *, QMXPopover *visiblePopover)
{
    if (visiblePopover)
        visiblePopover->dismissPopoverAnimated(true);
}

void QMXDropdownMenu::popoverControllerDidDismissPopover(QMXPopover *) {}

void QMXDropdownMenu::resizeEvent(QResizeEvent *event)
{
    ui::ViewController::resizeEvent(event);
    m_tableView->setGeometry(rect());
}

int QMXDropdownMenu::numberOfRowsInSection(ui::TableView *, int) { return int(m_tableData.size()); }

qreal QMXDropdownMenu::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) { return RowHeight; }

ui::TableViewCell *QMXDropdownMenu::makeCell() const
{
    auto *cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, CellIdentifier);
    cell->setBackgroundColor(ui::colors::clear);
    auto *image = new QLabel(cell->contentView());
    image->setGeometry(IconFrame);
    image->setScaledContents(true);
    ui::setTag(image, ImageViewTag);
    auto *label = new QLabel(cell->contentView());
    ui::setTag(label, TitleLabelTag);
    label->setFont(ui::systemFont(TitleFontSize));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ui::colors::menuText);
    pal.setColor(QPalette::Text, ui::colors::menuText); // labels in a table's viewport draw in Text
    label->setPalette(pal);
    return cell;
}

ui::TableViewCell *QMXDropdownMenu::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(CellIdentifier);
    if (!cell)
        cell = makeCell();
    auto *image = qobject_cast<QLabel *>(ui::viewWithTag(cell, ImageViewTag));
    auto *label = qobject_cast<QLabel *>(ui::viewWithTag(cell, TitleLabelTag));
    if (!image || !label)
        return cell;
    const int row = indexPath.row;
    // The popover's frame closes the list: the last row draws no line of its own above it, which
    // would show as a double line.
    const bool last = row == int(m_tableData.size()) - 1;
    const int hidden = last ? QWIDGETSIZE_MAX : 0;
    cell->setSeparatorInset(ui::EdgeInsets(0, hidden, 0, hidden));
    image->clear();
    label->setText(row >= 0 && row < m_tableData.size() ? m_tableData.at(row) : QString());
    // The row's own frame first, so that a reused cell does not keep another row's placement.
    // Rows made while the table still has its first, narrow size would cut their titles: the
    // popover's width is the width they will be shown at.
    const int rowWidth = qMax(tableView->viewport()->width(), m_popover ? m_popover->contentSize().width() : 0);
    label->setGeometry(IconTitleX, 0, qMax(0, rowWidth - IconTitleX), RowHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (!m_imgTableData.isEmpty() && row >= 0 && row < m_imgTableData.size()
        && !m_imgTableData.at(row).isEmpty())
        image->setPixmap(platform::Bundle::image(m_imgTableData.at(row), IconFrame.size()));
    if (image->pixmap().isNull()) {
        // Without an icon the title is centred over the popover's width, a little to the left.
        label->setAlignment(Qt::AlignCenter);
        const int contentWidth = m_popover ? m_popover->contentSize().width() : width();
        label->setGeometry(-10, label->y(), contentWidth - 5, label->height());
    }
    return cell;
}

void QMXDropdownMenu::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    dismissPopover();
    if (m_delegate)
        m_delegate->menuClicked(this, indexPath.row);
}
