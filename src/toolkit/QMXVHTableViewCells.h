#pragma once

// The rows of the quotation grid: what a left cell (name and code) and a right cell (nine values)
// show, as texts and colours, and the column views that paint them. The columns paint only the
// rows in sight and format a row when it is painted, so a refresh of hundreds of rows costs no
// more than the few rows on screen.
#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

class QMXVHTableView;

struct QMXVHTableViewCellLabel {
    QString text;
    QColor color;
};

// Labels tagged 1 (name) and 2 (six-digit code).
struct QMXVHTableViewLeftCell {
    QMXVHTableViewCellLabel name;
    QMXVHTableViewCellLabel code;
};

// Labels tagged 100 to 108, one per value column.
struct QMXVHTableViewRightCell {
    static constexpr int kFirstTag = 100;
    static constexpr int kColumns = 9;
    std::array<QMXVHTableViewCellLabel, kColumns> labels;
};

// One of the grid's two tables: the frozen name column (tag 100) or the value columns.
class QMXVHTableViewColumn : public QWidget {
    Q_OBJECT
public:
    enum Kind { Names, Values };
    QMXVHTableViewColumn(Kind kind, QMXVHTableView *grid, QWidget *parent);
    Kind kind() const { return m_kind; }
    int tag() const { return m_kind == Names ? 100 : 0; }
    // The pressed row shows the selection colour until the release.
    int highlightedRow() const { return m_highlighted; }
    // Where a value column's figures are drawn in a row of the value table: right-aligned in the
    // column, as tall as the text, with a little room around them; empty for an empty text. While a
    // row carries the change tint, this box stays in the grid's black, so the red and green
    // figures read on the tint as well as on a plain row.
    QRect figureRect(int row, int column) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static constexpr int FigurePadding = 3;
    QFont valueFont() const;
    static QRect labelRect(int row, int column);
    static QRect figureBox(int row, int column, const QString &text, const QFont &font);

    Kind m_kind;
    QMXVHTableView *m_grid;
    int m_highlighted = -1;
    QPoint m_pressPos;
};
