/*
 * Declares a table page that keeps two lists of shareholders and picks one by segment number. The
 * public methods mostly forward to the base's loading, switching and reply handling, while the
 * protected overrides give the base the request, the rows and their texts.
 */
#pragma once

#include "stock/CompanyStockholderParser.h"
#include "stock/F10FactTablePage.h"

// Company-data sub-page 6: the ten largest shareholders (segment 0) and the ten largest holders of
// circulating shares (segment 1), each row the holder's name and stake.
class F10CompanyStockHolder : public F10FactTablePage {
    Q_OBJECT
public:
    explicit F10CompanyStockHolder(QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    ~F10CompanyStockHolder() override;

    void getCompanyStockHolder(const QString &code) { loadFullcode(code); }
    void holderValueChanged(int segment) { segmentValueChanged(segment); }
    void SDGDFinish(const QVariant &reply) { segmentFinish(0, reply); }
    void LTGDFinish(const QVariant &reply) { segmentFinish(1, reply); }
    bool isLTGD() const { return selectedSegment() != 0; }
    const QList<CompanyStockholder> &SDGDArray() const { return m_lists[0]; }
    const QList<CompanyStockholder> &LTGDArray() const { return m_lists[1]; }

protected:
    Request segmentRequest(int segment) const override;
    void replaceRows(int segment, const QVariantList &objects) override;
    int rowCount(int segment) const override;
    QStringList rowTexts(int segment, int row) const override;

private:
    // SDGDArray and LTGDArray return references to these lists, and replaceRows clears a list
    // before refilling it, so a kept reference shows the new rows.
    QList<CompanyStockholder> m_lists[2];
    CompanyStockholderParser m_parser;
};
