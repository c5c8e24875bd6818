#pragma once

// What the two forms of the friends' watch-list indexes share: the friends with their indexes
// ("findMyFrStockIndex" on the stock-list server; the system entries "0" and "1" left out), rows
// of 41 points with the name, the index value and its change in the rise or fall colour ("----"
// in white for a list without quotes, a change of -100 or below), a tap opening the friend's
// watch list, the title menu of the watch lists, the stock keyboard, and leaving, which stores
// the form used (1 the list, 10 the view) so the router opens it next time.
#include "core/QMXBaseViewController.h"
#include "market/FriendData.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeyboard.h"
#include "platform/TableView.h"
#include "toolkit/MenuDelegate.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;

class FriendStockIndexController : public QMXBaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public KeyboardSelectDelegate,
                                   public MenuDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 41;
    // A change at or below this means the friend's list has no quotes.
    static constexpr double kNoQuoteRate = -100.0;
    static QString indexText(const FriendData &row);
    static QString rateText(const FriendData &row);
    static QColor rateColor(const FriendData &row);

    explicit FriendStockIndexController(QWidget *parent = nullptr);
    ~FriendStockIndexController() override;

    void viewDidLoad() override;
    bool gestureDragBack() override;

    const QList<FriendData> &friendStockArray() const { return m_rows; }
    ui::TableView *tvFriendStock() const { return m_table; }
    QPushButton *titleButton() const { return m_titleButton; }
    QMXDropdownMenu *titleMenu() const { return m_titleMenu.get(); }
    StockKeyboard *keyboard() const { return m_keyboard; }

    void getNetWork();
    void friendStockFinish(const QVariant &reply);
    void refreshAction();
    void titleAction();
    void keyboardAction();
    void backAction(bool animated = true);
    // Opens the friend of a row on the friend's watch list.
    void jumpToFriendStockDetails(int row);

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_rows.size()); }
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return kRowHeight; }
    void menuClicked(QObject *menu, qint64 menuId) override;
    void keyboardSelectStock(const StockInformation &info, int position) override;

protected:
    // 1 for the list form, 10 for the view form.
    virtual int formValue() const = 0;
    // The other form's class name and the switch button's text.
    virtual QString otherForm() const = 0;
    virtual QString otherFormText() const = 0;
    // After new rows, before the table reloads.
    virtual void rowsChanged() {}
    // The top of the table.
    virtual int tableTop() const = 0;
    QString userId() const;
    // Fills the name and index labels of a row cell (tags 1 and 2).
    void fillLabels(ui::TableViewCell *cell, const FriendData &row) const;

    QList<FriendData> m_rows;
    bool m_isShow = false;
    ui::TableView *m_table = nullptr;
    QPushButton *m_titleButton = nullptr;
    // Ours, outside the screen's children: the menu lives in its popover, which shows it.
    std::unique_ptr<QMXDropdownMenu> m_titleMenu;
    QPointer<StockKeyboard> m_keyboard;

private:
    void buildBars();
};
