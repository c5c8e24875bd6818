/*
 * Shows a list of titles inside a speech bubble on a widget that covers its parent, and hands the
 * chosen row to a delegate. setMenuData sizes and builds the bubble and its list, and
 * showTitleMenu then just reveals the widget. A later setMenuData replaces the bubble but moves
 * the same list into the new one, so the list's data source and delegate are set once. A choice
 * and a press outside the list both end in dismissTitleMenu, which hides the menu and lets it be
 * shown again.
 */
#include "toolkit/QMXQuotationTitleMenu.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "toolkit/AirBubbleView.h"

#include <QFontMetricsF>
#include <QMouseEvent>

#include <cmath>

namespace {

// Added to the widest title's rounded-up width: a title 100.2 wide gives 101 + 61 = 162.
constexpr int BubbleExtraWidth = 60 + 1;
constexpr int BubbleExtraHeight = 12;

} // namespace

QMXQuotationTitleMenu::QMXQuotationTitleMenu(const QRect &parentFrame, const QPoint &menuPoint, int style,
                                             QuotationTitleMenuDelegate *delegate, QWidget *parent)
    : QWidget(parent), m_delegate(delegate), m_style(style),
      m_frame(menuPoint.x(), menuPoint.y(), InitialWidth, InitialHeight)
{
    setGeometry(parentFrame);
    // Not shown until showTitleMenu, even when the parent is shown.
    hide();
}

QMXQuotationTitleMenu::~QMXQuotationTitleMenu()
{
    // The list is a child widget, which QWidget's destructor deletes after the data source and
    // delegate bases of this object are gone. Detaching it here keeps it from calling into them.
    if (m_tvMenu) {
        m_tvMenu->setDataSource(nullptr);
        m_tvMenu->setDelegate(nullptr);
    }
}

// An empty list of titles gives 0, which leaves a bubble of just BubbleExtraWidth.
float QMXQuotationTitleMenu::widestTitleWidth(const QStringList &titles)
{
    const QFontMetricsF fm(ui::systemFont(FontSize));
    float widest = 0;
    for (const QString &title : titles) {
        const QRectF r = fm.boundingRect(QRectF(QPointF(0, 0), QSizeF(MeasureBox)), Qt::TextWordWrap, title);
        // Word wrap breaks between words, so one long word can still measure wider than the box.
        // The clamp to 180 keeps the bubble at 241 at most.
        widest = qMax(widest, float(qMin(r.width(), qreal(MeasureBox.width()))));
    }
    return widest;
}

void QMXQuotationTitleMenu::setMenuData(const QStringList &titles)
{
    m_menuArray = titles;
    const float w = widestTitleWidth(titles);
    m_frame.setWidth(int(std::ceil(w)) + BubbleExtraWidth);
    // If the first list set is a longer one, InitialHeight stays in force.
    if (titles.size() <= MaxRowsShown)
        m_frame.setHeight(int(titles.size()) * RowHeight + BubbleExtraHeight);
    removeBackgroundView();
    createBackgroundView(m_frame);
    // The list exists by now, because createBackgroundView makes it on the first call. Reloading
    // last lets it read the new titles.
    m_tvMenu->reloadData();
}

void QMXQuotationTitleMenu::createBackgroundView(const QRect &frame)
{
    auto *bubble = new AirBubbleView(frame, m_style, this);
    m_backgroundView = bubble;
    if (!m_tvMenu) {
        m_tvMenu = new ui::TableView(ui::TableView::Style::Plain, bubble);
        AirBubbleView::styleMenuTable(m_tvMenu);
        m_tvMenu->setDataSource(this);
        m_tvMenu->setDelegate(this);
    }
    // The list follows every new bubble, not only the first one.
    m_tvMenu->setParent(bubble);
    bubble->placeMenuTable(m_tvMenu);
    // QWidget::setParent leaves a widget hidden, so the list has to be shown again after each
    // move.
    m_tvMenu->show();
    m_tvMenu->raise();
    bubble->show();
}

void QMXQuotationTitleMenu::removeBackgroundView()
{
    // The list stays ours between bubbles.
    if (m_tvMenu) {
        m_tvMenu->hide();
        // Deleting a widget deletes its children, so the list must leave the old bubble before
        // that bubble goes.
        m_tvMenu->setParent(this);
    }
    if (m_backgroundView) {
        AirBubbleView *old = m_backgroundView;
        m_backgroundView = nullptr;
        old->hide();
        // Deletion waits for the event loop, so a rebuild started from one of the bubble's own
        // events doesn't destroy it while it is still running.
        old->deleteLater();
    }
}

void QMXQuotationTitleMenu::setHandleImageName(const QString &handleImageName, const QString &roundRectImageName)
{
    // The images belong to the current bubble. Call this after setMenuData, which builds a new
    // bubble; without a bubble it does nothing.
    if (!m_backgroundView)
        return;
    m_backgroundView->handleImgView()->setImage(platform::Bundle::image(handleImageName).toImage());
    m_backgroundView->roundRectImgView()->setImage(platform::Bundle::image(roundRectImageName).toImage());
}

void QMXQuotationTitleMenu::setHandleAndRoundRectImageWithModel(int model)
{
    Q_UNUSED(model)
    setHandleImageName(QStringLiteral("quotation_titlemenu_arrow.png"),
                       QStringLiteral("liquotation_titlemenu_round_rect.png"));
}

void QMXQuotationTitleMenu::showTitleMenu(QWidget *parentView)
{
    if (!m_isShow && parentView) {
        if (parentWidget() != parentView)
            setParent(parentView);
        // Needed after setParent too, which hides the widget.
        show();
        raise();
    }
    m_isShow = true;
}

void QMXQuotationTitleMenu::dismissTitleMenu()
{
    // Hidden, but still the child of the view it was shown in, which keeps owning it.
    hide();
    m_isShow = false;
}

void QMXQuotationTitleMenu::mousePressEvent(QMouseEvent *event)
{
    // Presses on the list stay with the list; anything else that reaches the menu (its empty area,
    // the bubble around the list) closes it.
    event->accept();
    dismissTitleMenu();
}

int QMXQuotationTitleMenu::numberOfRowsInSection(ui::TableView *, int) { return int(m_menuArray.size()); }

qreal QMXQuotationTitleMenu::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) { return RowHeight; }

ui::TableViewCell *QMXQuotationTitleMenu::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    return AirBubbleView::menuCell(tableView, FontSize,
                                   row >= 0 && row < m_menuArray.size() ? m_menuArray.at(row) : QString());
}

void QMXQuotationTitleMenu::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const int row = indexPath.row;
    // The delegate may delete the menu while handling the choice; the guard is then null and the
    // menu isn't touched again. The title is passed as a copy, so it stays valid if the delegate
    // calls setMenuData.
    QPointer<QMXQuotationTitleMenu> self(this);
    if (m_delegate)
        m_delegate->menuItemOnClick(row, row >= 0 && row < m_menuArray.size() ? m_menuArray.at(row) : QString(),
                                    m_type);
    if (self)
        dismissTitleMenu();
}
