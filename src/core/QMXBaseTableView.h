#pragma once

#include "core/QMXRequestOwner.h"
#include "platform/TableView.h"

// A table view that starts requests itself; what is still recorded when it is freed is cancelled.
class QMXBaseTableView : public ui::TableView, public QMXRequestOwner {
    Q_OBJECT
public:
    explicit QMXBaseTableView(Style style = Style::Plain, QWidget *parent = nullptr);
    explicit QMXBaseTableView(QWidget *parent) : QMXBaseTableView(Style::Plain, parent) {}
    QMXBaseTableView(const QRect &frame, Style style, QWidget *parent = nullptr);
    ~QMXBaseTableView() override;
};
