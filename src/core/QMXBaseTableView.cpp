/*
 * Hands construction on to ui::TableView and cancels requests in the destructor body, before the
 * bases are torn down.
 */
#include "core/QMXBaseTableView.h"

QMXBaseTableView::QMXBaseTableView(Style style, QWidget *parent) : ui::TableView(style, parent) {}

QMXBaseTableView::QMXBaseTableView(const QRect &frame, Style style, QWidget *parent) : ui::TableView(style, parent)
{
    setGeometry(frame);
}

QMXBaseTableView::~QMXBaseTableView()
{
    removeAllQMXHttpRequest();
}
