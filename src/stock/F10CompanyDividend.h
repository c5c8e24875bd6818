/*
 * Declares a fact-table page with a single segment, whose rows are held as parsed dividends and
 * handed out as texts on demand.
 */
#pragma once

#include "stock/CompanyDividendDomainParser.h"
#include "stock/F10FactTablePage.h"

// Company-data sub-page 5: the dividend history, one row per dividend (announcement date, plan,
// record date).
class F10CompanyDividend : public F10FactTablePage {
    Q_OBJECT
public:
    explicit F10CompanyDividend(QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    ~F10CompanyDividend() override;

    void getCompanyDividend(const QString &code) { loadFullcode(code); }
    // Passes 0 because the page has one segment.
    void companyFinish(const QVariant &reply) { segmentFinish(0, reply); }
    const QList<CompanyDividendDomain> &dividendArray() const { return m_dividends; }

protected:
    Request segmentRequest(int segment) const override;
    void replaceRows(int segment, const QVariantList &objects) override;
    int rowCount(int segment) const override;
    // `row` must be below rowCount, since the list is indexed without a check of its own.
    QStringList rowTexts(int segment, int row) const override;

private:
    QList<CompanyDividendDomain> m_dividends;
    CompanyDividendDomainParser m_parser;
};
