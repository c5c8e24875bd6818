#pragma once

// The compact K-line page of one stock of a stock-pick vote, for the code under "stockCode" in the
// vote's page model (the key is removed when read). Only a market prefix ("sh" or "sz") and six
// digits reach the chart; anything else shows the empty page.
#include "vote/QuickLookStockViewController.h"

class LookStockViewController : public QuickLookStockViewController {
    Q_OBJECT
public:
    explicit LookStockViewController(QWidget *parent = nullptr);

    // Whether a code from a reply may reach the chart pages.
    static bool isStockCode(const QString &code);

protected:
    QString lookCode() override;
    // The stock's name from the stock list, else its code; nothing over the empty page.
    QString lookTitle(const QString &code) override;
    QRect pageFrame() const override;
};
