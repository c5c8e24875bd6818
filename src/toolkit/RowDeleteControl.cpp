/*
 * Gives a table cell a round button that toggles the delete confirmation of the row the cell is
 * showing. The button is created the first time it has to be shown, found again by its object
 * name, and afterwards merely hidden, so a reused cell keeps one button and one connection.
 */
#include "toolkit/RowDeleteControl.h"

#include "platform/Fonts.h"
#include "platform/IndexPath.h"
#include "platform/Palette.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include <QPointer>
#include <QPushButton>
#include <QString>

namespace rowdelete {

namespace {

const QString kControlName = QStringLiteral("rowDeleteControl");

} // namespace

QPushButton *deleteControlOf(const ui::TableViewCell *cell)
{
    if (!cell)
        return nullptr;
    // Looks at direct children alone, so a button of that name deeper in the cell's content is not
    // picked up.
    return cell->contentView()->findChild<QPushButton *>(kControlName, Qt::FindDirectChildrenOnly);
}

void showDeleteControl(ui::TableView *table, ui::TableViewCell *cell, int rowHeight, bool shown)
{
    if (!table || !cell)
        return;
    QPushButton *control = deleteControlOf(cell);
    if (!control && !shown)
        return;
    if (!control) {
        control = new QPushButton(QStringLiteral("−"), cell->contentView());
        control->setObjectName(kControlName);
        control->setFocusPolicy(Qt::NoFocus);
        control->setFont(ui::systemFont(16, true));
        control->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border:none;border-radius:%2px;"
                                              "padding:0 0 2px 0;}"
                                              "QPushButton:pressed{background:%3;}")
                                   .arg(ui::colors::css(ui::colors::destructive))
                                   .arg(ControlSize / 2)
                                   .arg(ui::colors::css(ui::colors::destructivePressed)));
        // The table may be destroyed before the button is, so the handler checks this pointer.
        // Using the button as context ends the connection with it.
        const QPointer<ui::TableView> guard(table);
        QObject::connect(control, &QPushButton::clicked, control, [guard, cell] {
            if (!guard)
                return;
            const ui::IndexPath row = guard->indexPathForCell(cell);
            if (!row.isValid())
                return;
            if (guard->indexPathShowingDeleteConfirmation() == row)
                guard->hideDeleteConfirmation(true);
            else
                guard->showDeleteConfirmationForRow(row, true);
        });
    }
    control->setVisible(shown);
    if (!shown)
        return;
    // In a row 44 high the top is (44 - 22) / 2 = 11; a row lower than the control gets 0.
    control->setGeometry(ControlLeft, qMax(0, (rowHeight - ControlSize) / 2), ControlSize, ControlSize);
    // Content added to the cell later would otherwise cover the button.
    control->raise();
}

} // namespace rowdelete
