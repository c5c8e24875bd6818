#pragma once

// The quick look at the Shanghai composite index from the vote screen: the compact K-line page
// with the index's day bars, the progress display while its quotes load, the network-failure
// toast when they do not.
#include "core/QMXBaseViewController.h"
#include "stock/QuotationHttpResultDelegate.h"

class KLinePage;
class QLabel;

class QuickLookStockViewController : public QMXBaseViewController, public QuotationHttpResultDelegate {
    Q_OBJECT
public:
    static inline const QString IndexCode = QStringLiteral("sh000001");

    explicit QuickLookStockViewController(QWidget *parent = nullptr);
    ~QuickLookStockViewController() override;

    void viewDidLoad() override;

    void quotationHttpStart(int reporter) override;
    void quotationHttpFinish(int reporter) override;
    void quotationHttpFaild(int reporter, const QString &error) override;

    KLinePage *kLinePage() const { return m_page; }

protected:
    // What the page shows and where; a screen that looks at another stock answers its own. An
    // empty code shows the page without asking for quotes.
    virtual QString lookCode() { return IndexCode; }
    // The title over the chart of that code.
    virtual QString lookTitle(const QString &code);
    virtual QRect pageFrame() const;

private:
    KLinePage *m_page = nullptr;
    QLabel *m_caption = nullptr;
};
