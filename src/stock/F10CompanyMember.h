#pragma once

#include "stock/CompanyMemberParser.h"
#include "stock/F10FactTablePage.h"

// Company-data sub-page 7: the company's managers in two lists. Segment 0 (GGArray) asks
// "getStockMember" with "type" "director" and segment 1 (DSHArray) with "executive", the pairing the
// server expects; each row the name, the post and the term of office.
class F10CompanyMember : public F10FactTablePage {
    Q_OBJECT
public:
    explicit F10CompanyMember(QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    ~F10CompanyMember() override;

    void getCompanyMember(const QString &code) { loadFullcode(code); }
    void memberValueChange(int segment) { segmentValueChanged(segment); }
    void GGFinish(const QVariant &reply) { segmentFinish(0, reply); }
    void DSHFinish(const QVariant &reply) { segmentFinish(1, reply); }
    bool isDSH() const { return selectedSegment() != 0; }
    const QList<CompanyMember> &GGArray() const { return m_lists[0]; }
    const QList<CompanyMember> &DSHArray() const { return m_lists[1]; }

protected:
    Request segmentRequest(int segment) const override;
    void replaceRows(int segment, const QVariantList &objects) override;
    int rowCount(int segment) const override;
    QStringList rowTexts(int segment, int row) const override;

private:
    QList<CompanyMember> m_lists[2];
    CompanyMemberParser m_parser;
};
