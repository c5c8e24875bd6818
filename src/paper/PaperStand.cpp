/*
 * Draws a wall of boards with covers standing on it. draw empties the content widget, lays the
 * boards, then places the covers and the optional add button, so that later widgets lie over
 * earlier ones. The board picture's height is the row step for boards and covers alike. Nothing is
 * kept between calls, so a changed list has to be drawn again.
 */
#include "paper/PaperStand.h"

#include "core/QMXScrollView.h"
#include "paper/NewspaperImageCtrl.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>

namespace paperstand {

int boardHeight(const QString &boardImage)
{
    // Measured in points, so a high-density picture does not enlarge the row step. An empty pixmap
    // measures 0 and gives 1, which keeps the step positive.
    const int h = qRound(platform::Bundle::image(boardImage).deviceIndependentSize().height());
    return h > 0 ? h : 1;
}

QList<int> boardTops(int slotCount, int fixedBoards, int boardHeight)
{
    QList<int> tops;
    for (int k = 0; k < fixedBoards; ++k)
        tops.append(k * boardHeight);
    // From three rows on, every row gets its own board (the first ones again, drawn over).
    const int rows = rowsFor(slotCount);
    // With 3 fixed boards, 6 slots give 0, H, 2H; 10 slots make four rows and give 0, H, 2H, then
    // 0, H, 2H, 3H.
    if (rows >= 3)
        for (int r = 0; r < rows; ++r)
            tops.append(r * boardHeight);
    return tops;
}

QMXScrollView *makeStandView(QWidget *screen, int top, int screenHeight, ui::ScrollViewDelegate *delegate)
{
    auto *view = new QMXScrollView(screen);
    view->setObjectName(QStringLiteral("scrollView"));
    view->setGeometry(0, top, ui::metrics::screenWidth, screenHeight - top);
    view->setBackgroundColor(ui::colors::titleBarDefault);
    view->setShowsHorizontalScrollIndicator(false);
    view->setAlwaysBounceVertical(true);
    view->setDelegate(delegate);
    return view;
}

QPushButton *draw(QWidget *content, const QList<SubscribedNPListItem::Ptr> &papers, const Layout &layout,
                  const std::function<void(int index)> &onCover, const std::function<void()> &onAdd)
{
    const QList<QWidget *> old = content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Freed at once: nothing calls this from inside one of the stand's own views, and a lookup by
    // tag must not find an old cover.
    qDeleteAll(old);

    const QPixmap board = platform::Bundle::image(layout.boardImage);
    const int h = boardHeight(layout.boardImage);
    const int n = int(papers.size());
    const bool withAdd = !layout.addImage.isEmpty();
    for (int top : boardTops(n + (withAdd ? 1 : 0), layout.fixedBoards, h)) {
        auto *view = new QLabel(content);
        view->setObjectName(QStringLiteral("board"));
        view->setPixmap(board);
        view->setGeometry(QRect(QPoint(0, top), board.deviceIndependentSize().toSize()));
        view->show();
    }
    for (int i = 0; i < n; ++i) {
        auto *cell = new NewspaperImageCtrl(content);
        ui::setTag(cell, CellTagBase + i);
        cell->move((i % 3) * ColumnStep + CellLeft, (i / 3) * h + CellTop);
        cell->showPaper(*papers.at(i));
        // The index is read back from the tag at the tap, so the tag has to stay 200 + i. The cell
        // is the connection's context, so the connection ends with it.
        QObject::connect(cell->button(), &QPushButton::clicked, cell, [cell, onCover] {
            if (onCover)
                onCover(ui::tag(cell) - CellTagBase);
        });
        cell->show();
    }
    if (!withAdd)
        return nullptr;
    // The button takes slot n: after 5 papers that is column 2 of row 1, x = 214, y = H + 25. It
    // belongs to content and is deleted by the next draw, so a caller must replace a stored
    // pointer after each draw.
    const QPixmap add = platform::Bundle::image(layout.addImage);
    auto *button = new QPushButton(content);
    button->setObjectName(QStringLiteral("addButton"));
    button->setIcon(QIcon(add));
    button->setIconSize(add.deviceIndependentSize().toSize());
    button->setFlat(true);
    button->setGeometry(QRect(QPoint((n % 3) * ColumnStep + CellLeft, (n / 3) * h + AddTop), add.deviceIndependentSize().toSize()));
    QObject::connect(button, &QPushButton::clicked, button, [onAdd] {
        if (onAdd)
            onAdd();
    });
    button->show();
    return button;
}

} // namespace paperstand
