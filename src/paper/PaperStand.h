#pragma once

// The wooden stand that the shelf and the newsstand draw their papers on: boards of one picture
// (H its height) stacked down the wall, and the papers as cover cells three to a board, cell i at
// ((i mod 3) × 102 + 10, (i div 3) × H + 10) with tag 200 + i. The wall always gets its fixed
// boards; from three rows on every row gets a board of its own. The shelf adds a slot for its add
// button after the last paper; the newsstand has none.
#include "paper/NewspaperRecords.h"

#include <QList>
#include <QPushButton>
#include <QString>

#include <functional>

class QMXScrollView;
class QWidget;

namespace ui {
class ScrollViewDelegate;
}

namespace paperstand {

inline constexpr int CellTagBase = 200;
inline constexpr int ColumnStep = 102;
inline constexpr int CellLeft = 10;
inline constexpr int CellTop = 10;
inline constexpr int AddTop = 25;

struct Layout {
    QString boardImage;
    int fixedBoards = 3;
    // The add button's picture after the last paper; empty for none.
    QString addImage;
};

// The height of a board picture in points (at least 1).
int boardHeight(const QString &boardImage);
// Rows of three for `slotCount` slots.
inline int rowsFor(int slotCount) { return (slotCount + 2) / 3; }
// The tops of the boards drawn for `slotCount` slots.
QList<int> boardTops(int slotCount, int fixedBoards, int boardHeight);

// The stand's scroll view, from `top` down to the screen's foot (`screenHeight`), on the wall's
// colour, scrolling vertically, with `delegate`.
QMXScrollView *makeStandView(QWidget *screen, int top, int screenHeight, ui::ScrollViewDelegate *delegate);

// Replaces what `content` holds by the stand for `papers`. A cover's tap calls `onCover` with its
// index; the add button (when the layout has one) calls `onAdd` and is answered. The caller sets
// the content size (rows × H).
QPushButton *draw(QWidget *content, const QList<SubscribedNPListItem::Ptr> &papers, const Layout &layout,
                  const std::function<void(int index)> &onCover, const std::function<void()> &onAdd = {});

} // namespace paperstand
