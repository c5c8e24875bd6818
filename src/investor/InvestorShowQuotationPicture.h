#pragma once

#include "core/QMXBaseViewController.h"
#include "stock/QuotationHttpResultDelegate.h"

#include <QPointer>

class KLinePage;
class QLabel;
class ShareTimePage;

// The chart of the stock being traded, opened from the order screens: the compact K-line page
// ("K线图") or the intraday page ("分时图"), as "isShowKline" in the game's page dictionary says,
// for the dictionary's "fullcode" (both read and left in place). The page's loads show and end the
// progress display. The intraday page's 5-second refresh stops when the screen leaves.
//
// A code that is not a market prefix and six digits loads no page: the chart pages send it into
// quote-socket lines as it is.
class InvestorShowQuotationPicture : public QMXBaseViewController, public QuotationHttpResultDelegate {
    Q_OBJECT
public:
    explicit InvestorShowQuotationPicture(QWidget *parent = nullptr);
    ~InvestorShowQuotationPicture() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void quotationHttpStart(int reporter) override;
    void quotationHttpFinish(int reporter) override;
    void quotationHttpFaild(int reporter, const QString &error) override;

    KLinePage *klinePage() const;
    ShareTimePage *shareTimePage() const;
    QString fullcode() const { return m_fullcode; }
    bool isShowKLine() const { return m_isShowKLine; }
    QLabel *lbTitle() const { return m_lbTitle; }

private:
    QPointer<KLinePage> m_klinePage;
    QPointer<ShareTimePage> m_shareTimePage;
    QString m_fullcode;
    bool m_isShowKLine = false;
    bool m_isShow = false;
    QLabel *m_lbTitle = nullptr;
};
