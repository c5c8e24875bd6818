#pragma once

#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeyboard.h"
#include "market/WatchList.h"
#include "platform/AlertView.h"
#include "platform/TableView.h"

#include <QPointer>

#include <memory>
#include <optional>

// The watch-list editor: the server's list in a table that is always editing (50-point rows of
// code, name and pinyin initials on alternating black and dark grey, a delete control and a move
// handle on each). A delete asks first ("删除自选股") and then goes to the server; moves stay local
// until the user leaves or opens the keyboard, when the new order is uploaded once (see
// WatchListOrder: the text stays pending until the server confirms it). Adding goes through a
// keyboard that stays open, answering on the keyboard's own toasts.
//
// Leaving hands the edited list to the application ("myStocks", the same object the fetch
// stored) and marks the quote screens for a full refresh; an editor that never fetched its list
// leaves "myStocks" as it was. Opened with "showStockKeyboard" of "SetUpMyStock", it shows the
// keyboard at once and returns to its caller once the keyboard has closed and the list arrived.
class SetUpViewController : public QMXBaseViewController,
                            public KeyboardSelectDelegate,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;
    // Every other row's grey: dark enough for the grey initials and move handle (5:1).
    static inline const QColor kOddRow{40, 40, 40};

    explicit SetUpViewController(QWidget *parent = nullptr);
    ~SetUpViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    const QList<MyStock> &stocks() const;
    std::shared_ptr<WatchList> list() const { return m_list; }
    bool isMoveCell() const { return m_isMoveCell; }
    bool hasFetched() const { return m_fetched; }
    std::optional<MyStock> delStock() const { return m_delStock; }
    ui::TableView *tableView() const { return m_table; }
    StockKeyboard *keyboard() const { return m_keyboard; }
    ui::AlertView *deleteAlert() const { return m_alert; }

    // ---- actions and replies (public so that tests drive them) ----
    void backAction();
    void addStockAction();
    void getMyStock();
    void getMyStockFinish(const QVariant &reply);
    // Asks whether to delete row `row` (the alert), then deletes it on the first button.
    void askDelete(int row);
    void alertClicked(int buttonIndex);
    void deleteStockFinish(const QVariant &reply);
    void updateMyStockSort();
    void addStockFinish(const QVariant &reply);

    // ---- delegates ----
    void keyboardSelectStock(const StockInformation &info, int position) override;
    void keyboardDismiss(bool afterPick) override;
    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return kRowHeight; }
    bool canMoveRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return true; }
    void moveRowAtIndexPath(ui::TableView *, const ui::IndexPath &from, const ui::IndexPath &to) override;

private:
    void buildTitleBar();
    void showKeyboard();
    void uploadOutcome(bool ok, const QVariantMap &info);
    QString userId() const;

    std::shared_ptr<WatchList> m_list;
    ui::TableView *m_table = nullptr;
    bool m_isShow = false;
    bool m_fetched = false;
    bool m_isMoveCell = false;
    bool m_waitingForUpload = false;
    bool m_isShowKeyboard = false;
    bool m_isGoback = false;
    std::optional<MyStock> m_delStock;
    QPointer<StockKeyboard> m_keyboard;
    QPointer<ui::AlertView> m_alert;
};
