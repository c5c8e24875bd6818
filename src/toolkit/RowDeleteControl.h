#pragma once

// The delete control a row shows at its left while its table is in edit mode: a red round key
// with a white bar. A tap on it brings out the row's delete button at the right (the one a
// sideways swipe brings out), a second tap puts that away again; the delete button deletes the
// row through the table's data source. Cells are reused: the control always acts on the row its
// cell shows at the time of the tap.
class QPushButton;

namespace ui {
class TableView;
class TableViewCell;
} // namespace ui

namespace rowdelete {

inline constexpr int ControlSize = 22;
inline constexpr int ControlLeft = 6;

// Shows the control on `cell` of `table` (made on first use, centred in a row `rowHeight` high),
// or hides it.
void showDeleteControl(ui::TableView *table, ui::TableViewCell *cell, int rowHeight, bool shown);
// The control of `cell`, or nullptr when it never had one.
QPushButton *deleteControlOf(const ui::TableViewCell *cell);

} // namespace rowdelete
