#pragma once

#include <QString>

#include <functional>

class QColor;
class QLabel;
class QPushButton;
class QWidget;
class QMXBaseTitleView;
namespace ui {
class TableView;
class TableViewDataSource;
class TableViewDelegate;
} // namespace ui

// The dark title bar of the home library's secondary screens (components, favourites): a centred
// caption and a "返回" button on the left that calls `back`. Answers the bar so that a screen can
// add its own right-hand button (rightButton() places one).
namespace hometitle {

QMXBaseTitleView *build(QWidget *screen, const QString &caption, std::function<void()> back);
// A text button at the right of the bar.
QPushButton *rightButton(QMXBaseTitleView *bar, const QString &text, const QString &objectName);

// A phone-sized screen on a plain ground.
void prepareScreen(QWidget *screen, const QColor &background);
// A plain table filling the screen below the title bar, with the screen's data source and delegate.
ui::TableView *addTable(QWidget *screen, ui::TableViewDataSource *dataSource, ui::TableViewDelegate *delegate);
// Detaches a table from the screen that is going away (the table may outlive it by a moment).
void detachTable(ui::TableView *table);

// A plain-text label (server texts are never read as markup) with a tag, a font size and a colour.
QLabel *plainLabel(QWidget *parent, int tag, int size, const QColor &colour);

} // namespace hometitle
