#pragma once

#include "platform/TableView.h"
#include "platform/TableViewCell.h"

class QLabel;
class QPushButton;

// The first row of the home list: five watch-list slots under the index mini chart, and a button
// to the watch list. Its labels and buttons are found by tag, as the strip's code addresses them:
//
//   slot  name  code  rate  price  add-stock  button
//   1     1     10    11    12     13         100
//   2     2     20    21    22     23         101
//   3     3     30    31    32     33         102
//   4     4     -     40    -      43         -
//   5     41    -     42    -      -          -
//
// Button 103 always leads to the watch list. An add-stock label shows only while it has a text.
class HomepageHeaderCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("HomepageHeaderCell");
    static constexpr int WatchListButtonTag = 103;
    static constexpr QRect ChartFrame{5, 5, 310, 116};
    static constexpr int Height = 200;

    explicit HomepageHeaderCell(QWidget *parent = nullptr);

    QLabel *labelWithTag(int tag) const;
    QPushButton *buttonWithTag(int tag) const;
    // Sets an add-stock label's text; the label shows only while the text is not empty.
    static void setAddStockText(QLabel *label, const QString &text);
    // Lays out the price and rate of slot 1 to 3 after their texts changed: the rate keeps its
    // whole text at the right of the slot, the price takes the rest and, when even that is too
    // short for it, a smaller type.
    void fitPriceAndRate(int slot);

private:
    QLabel *makeLabel(int tag, const QRect &frame, double size, const QColor &color, Qt::Alignment align);
};
