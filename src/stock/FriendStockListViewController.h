#pragma once

// The friends' watch-list indexes as a list: one row per friend with the index value and its
// change; fetched on every appearance. A row opens the friend's watch list.
#include "stock/FriendStockIndexController.h"

class FriendStockListViewController : public FriendStockIndexController {
    Q_OBJECT
public:
    explicit FriendStockListViewController(QWidget *parent = nullptr);

    void viewDidAppear(bool animated) override;

    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    int formValue() const override { return 1; }
    QString otherForm() const override { return QStringLiteral("FriendStockViewViewController"); }
    QString otherFormText() const override { return QStringLiteral("图表"); }
    void rowsChanged() override;
    int tableTop() const override;
};
