#pragma once

#include "stock/CompanyFinanceInfoParser.h"
#include "stock/F10SubPage.h"

#include <QHash>

#include <optional>

class QLabel;
namespace ui {
class ScrollView;
}

// Company-data sub-page 4: the latest finance figures as a form. Every figure arrives as a text and
// is read as a decimal number (a text that is no number reads as 0) and written in its unit: per
// share "%.2f (元)", amounts "%.0f (万元)" (ten thousand yuan, as sent), ratios "%.2f (倍)" (the P/E
// as "---- (倍)" when it is 0 or below), rates "%.2f (%)"; the reporting date as yyyy-MM-dd.
//
// Loading and holding follow the profile page: one request per stock, the held figures shown again
// without a request, the former figures kept until the reply.
class F10CompanyFinanceInfo : public F10SubPage {
    Q_OBJECT
public:
    explicit F10CompanyFinanceInfo(QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    ~F10CompanyFinanceInfo() override;

    void loadFullcode(const QString &code) override;
    void getCompanyFinanceInfo(const QString &code) { loadFullcode(code); }
    void companyFinish(const QVariant &reply);
    void companyFalid(const QMXHttpError &error);
    void showAllData();

    const std::optional<CompanyFinanceInfo> &companyInfo() const { return m_info; }

    // The format table. A value that is not a finite number (a text too large for a double) shows
    // "----" in its unit.
    static QString endTimeText(int endTime);
    static QString perShareText(const QString &value);
    static QString amountText(const QString &value);
    static QString peRatioText(const QString &value);
    static QString pbRatioText(const QString &value);
    static QString rateText(const QString &value);

    // The value labels by their outlet name ("lbEndTime", "lbPeratio", ...); nullptr for others.
    QLabel *valueLabel(const QString &outlet) const;
    ui::ScrollView *svInfo() const { return m_svInfo; }

private:
    std::optional<CompanyFinanceInfo> m_info;
    CompanyFinanceInfoParser m_parser;
    ui::ScrollView *m_svInfo = nullptr;
    QHash<QString, QLabel *> m_values;
};
