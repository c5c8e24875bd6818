#pragma once

#include "market/StockInformation.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include <QColor>
#include <QList>

#include <functional>

class QLabel;

// How a list of matching stocks looks where it is shown: the three columns' text sizes, the inset
// on both sides, the code column's width and the gap after it, the pinyin column's width, and the
// row's background (none when invalid).
struct StockMatchLook {
    int codeSize = 15;
    int nameSize = 17;
    int pinyinSize = 14;
    int inset = 15;
    int codeWidth = 90;
    int nameGap = 5;
    int pinyinWidth = 80;
    QColor background;
};

// A row of matching stocks ("KeyboardPortraitCell"): the code (tag 1000), the short name (1001) and
// the pinyin initials (1002).
class StockMatchCell : public ui::TableViewCell {
public:
    explicit StockMatchCell(const StockMatchLook &look);
    void show(const StockInformation &stock);

    QLabel *fdm;
    QLabel *jc;
    QLabel *py;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    StockMatchLook m_look;
};

// The rows and taps of a list of matching stocks, read from `rows` each time the table asks; a tap
// deselects the row and passes its index to `pick`.
class StockMatchSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    StockMatchSource(std::function<const QList<StockInformation> &()> rows, std::function<void(int)> pick,
                     StockMatchLook look, qreal rowHeight, bool animatedDeselect);

    // Runs when the user starts dragging the list (unset: nothing).
    std::function<void()> onDragBegin;

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path) override;
    qreal heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;

private:
    std::function<const QList<StockInformation> &()> m_rows;
    std::function<void(int)> m_pick;
    StockMatchLook m_look;
    qreal m_rowHeight;
    bool m_animatedDeselect;
};
