#pragma once

struct StockInformation;

// How the stock keyboard hands a pick to the screen that opened it. Both methods are optional.
class KeyboardSelectDelegate {
public:
    virtual ~KeyboardSelectDelegate() = default;
    // The user picked the row of the result list.
    virtual void keyboardSelectStock(const StockInformation &info, int position)
    {
        (void)info;
        (void)position;
    }
    // The keyboard has closed: true after a pick (isClickOkDimiss), false by its back button.
    virtual void keyboardDismiss(bool afterPick) { (void)afterPick; }
};
