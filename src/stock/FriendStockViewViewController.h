#pragma once

// The friends' watch-list indexes under the intraday line of one friend's index ("%@的指数"): a
// tap on a row shows that friend's line, a tap on a row's change button opens the friend's watch
// list. Fetched when the line is first put on the screen; later appearances keep what is shown.
#include "stock/FriendStockIndexController.h"
#include "stock/FriendStockShareTimeView.h"

class FriendStockViewViewController : public FriendStockIndexController, public FriendStockShareTimeViewDelegate {
    Q_OBJECT
public:
    static constexpr QRect kLineFrame{2, 89, 316, 132};

    explicit FriendStockViewViewController(QWidget *parent = nullptr);

    void viewDidAppear(bool animated) override;

    quint64 theSame() const { return m_theSame; }
    FriendStockShareTimeView *friendStockShareTimeView() const { return m_lineView; }
    QLabel *lbStockName() const { return m_lbStockName; }

    void showFriendName(quint64 index);
    void rateButtonAction(int row);
    void reqReCallFromShareTimeFinish(bool failed) override;

    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    int formValue() const override { return 10; }
    QString otherForm() const override { return QStringLiteral("FriendStockListViewController"); }
    QString otherFormText() const override { return QStringLiteral("列表"); }
    void rowsChanged() override;
    int tableTop() const override;

private:
    quint64 m_theSame = 0;
    FriendStockShareTimeView *m_lineView = nullptr;
    QLabel *m_lbStockName = nullptr;
};
