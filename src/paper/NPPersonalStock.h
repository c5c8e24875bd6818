#pragma once

// The stock category of the newsstand: the reader picks a stock on the stock keyboard (open as
// soon as the screen shows, and again from its key) and sees the papers about it. The pick shows
// the stock's short name in the field and hands the list of papers the item "关于<name>的搜索结果"
// (category "1", the stock's full code as secondCategoryName) under "CategoryArray".
#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"
#include "paper/NewspaperRecords.h"

#include <QPointer>

class QLineEdit;
class QPushButton;
class StockKeyboard;
struct StockInformation;

class NPPersonalStock : public QMXBaseViewController, public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static constexpr int KeyboardMatchMode = 2;

    NPPersonalStock();
    ~NPPersonalStock() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The item a picked stock travels as.
    static NPSecondCategoryItem stockItem(const StockInformation &stock);

    void selectStockPressed();
    void leftButtonClicked();
    void keyboardSelectStock(const StockInformation &info, int position) override;

    StockKeyboard *keyboard() const;
    QLineEdit *selectStockTextField() const { return m_selectStockTextField; }
    QPushButton *selectStockBtn() const { return m_selectStockBtn; }

private:
    void showKeyboard();

    QPointer<StockKeyboard> m_keyboard;
    QLineEdit *m_selectStockTextField = nullptr;
    QPushButton *m_selectStockBtn = nullptr;
    bool m_keyboardShownOnce = false;
};
