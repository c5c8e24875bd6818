#pragma once

#include "core/QMXBaseViewController.h"
#include "stock/QuotationHttpResultDelegate.h"

#include <QList>

class F10Page;
class QPushButton;

// A screen that holds the company-data page of one stock with its sub-page menu, as the stock
// screen shows it on its third page: the title bar, the eight menu entries and the page below them
// (the screen's height less 113 points). It reads "fullcode" and "quotationStockF10Index" from the
// parameter-cache model "QuotationStock", shows its progress display while a sub-page loads, the
// network-failure toast when a load fails, and opens the article screen for a tapped article with
// the list's parameters under the model "f10StockNews".
class F10PageViewController : public QMXBaseViewController, public QuotationHttpResultDelegate {
    Q_OBJECT
public:
    explicit F10PageViewController(QWidget *parent = nullptr);
    ~F10PageViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Shows sub-page `number` of the held stock and marks its menu entry.
    void showSubPage(int number);
    F10Page *f10Page() const { return m_page; }
    QString fullcode() const { return m_fullcode; }
    int shownNumber() const { return m_number; }
    QPushButton *menuButton(int number) const { return m_menu.value(number); }

    // ---- the page's reports ----
    void quotationHttpStart(int reporter) override;
    void quotationHttpFinish(int reporter) override;
    void quotationHttpFaild(int reporter, const QString &error) override;
    void quotationTableViewCellOnClick(const QVariantMap &params, int number) override;

private:
    void readParameters();
    void loadTitle();

    F10Page *m_page = nullptr;
    QList<QPushButton *> m_menu;
    QWidget *m_titleCaption = nullptr;
    QString m_fullcode;
    int m_number = 0;
};
