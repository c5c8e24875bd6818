/*
 * Builds a fixed-size text toolbar from titles and callbacks paired by position. The constructor
 * hands each pair to addButton, which stores the style as a property on the action, then inserts a
 * stretching widget among the buttons. itemStyle reads that property back, and itemWithTitle uses
 * it to pass over the space.
 */
#include "toolkit/BaseToolBar.h"

#include <QAction>
#include <QToolButton>

namespace {

const char *const StyleProperty = "barItemStyle";

} // namespace

BaseToolBar::BaseToolBar(QObject *target, const QStringList &titles, const QList<std::function<void()>> &selectors,
                         QWidget *parent)
    : QToolBar(parent)
{
    setGeometry(0, 0, BarWidth, BarHeight);
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    QObject *context = target ? target : this;

    if (titles.isEmpty())
        return;
    // With no callbacks value(0) yields an empty function, so the first title still gets a button,
    // left unconnected.
    addButton(titles.first(), ItemStyle::Bordered, context, selectors.value(0));
    // The further actions; each needs its title.
    const qsizetype further = qMax<qsizetype>(0, qMin(selectors.size(), titles.size()) - 1);
    for (qsizetype k = 1; k <= further; ++k) {
        // Done belongs to the last title, not the last button: three titles with two callbacks
        // give two bordered buttons.
        const ItemStyle style = (k == titles.size() - 1) ? ItemStyle::Done : ItemStyle::Bordered;
        addButton(titles.at(k), style, context, selectors.at(k));
    }
    // The flexible space goes at the index equal to the number of further actions: before the last
    // button (before the only one, which it pushes to the right end).
    auto *space = new QWidget(this);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The buttons occupy indexes 0 to `further`; with three pairs that is 2, so the space lands
    // before the third.
    QAction *before = actions().value(further);
    QAction *spaceItem = before ? insertWidget(before, space) : addWidget(space);
    spaceItem->setProperty(StyleProperty, int(ItemStyle::FlexibleSpace));
}

BaseToolBar::~BaseToolBar() = default;

QAction *BaseToolBar::addButton(const QString &title, ItemStyle style, QObject *context,
                                const std::function<void()> &action)
{
    QAction *item = addAction(title);
    item->setProperty(StyleProperty, int(style));
    // Calling an empty std::function throws, so such an item gets no connection.
    if (action)
        connect(item, &QAction::triggered, context, [action] { action(); });
    if (auto *button = qobject_cast<QToolButton *>(widgetForAction(item))) {
        // The keyboard stays with the field being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
        if (style == ItemStyle::Done) {
            QFont font = button->font();
            font.setBold(true);
            button->setFont(font);
        }
    }
    return item;
}

BaseToolBar::ItemStyle BaseToolBar::itemStyle(const QAction *item)
{
    if (!item)
        return ItemStyle::Plain;
    // An action that did not come through this class has no such property and counts as Plain.
    const QVariant style = item->property(StyleProperty);
    return style.isValid() ? ItemStyle(style.toInt()) : ItemStyle::Plain;
}

QAction *BaseToolBar::itemWithTitle(const QString &title) const
{
    for (QAction *item : actions())
        if (itemStyle(item) != ItemStyle::FlexibleSpace && item->text() == title)
            return item;
    return nullptr;
}
