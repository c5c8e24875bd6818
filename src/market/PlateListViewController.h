#pragma once

// The stocks of one plate on the quotation grid, ranked by the server ("get5MinPlate": plate id,
// field, sort, first and last row, plate type), 30 rows at a time, with the plate's own figures
// pinned in the grid's second title line; that line opens the plate's quote screen. Opened through
// the model "QuotationPlateList" ("plateId", "plateName", "plateType" defaulting to "1"). Opened
// without a plate (the menu's 板块), it shows the plate that leads the plate ranking.
#include "market/QuoteGridListController.h"

class PlateListViewController : public QuoteGridListController {
    Q_OBJECT
public:
    static inline const QString DefaultTitle = QStringLiteral("板块");

    explicit PlateListViewController(QWidget *parent = nullptr);
    ~PlateListViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    QString plateId() const { return m_plateId; }
    QString plateName() const { return m_plateName; }
    QString plateType() const { return m_plateType; }
    const StockMaxChangeAmt &plateDetails() const { return m_plateDetails; }

    void getParameterFromParamDictionary(bool reload);
    void VHTableViewRowDidSelect(quint64 row) override;
    void VHTableViewSecondLineClick() override;
    void backAction() override;
    void plateAction() override;

protected:
    QString modelName() const override;
    QString socketText() const override;
    bool sendHttp(QObject *owner, std::function<void(const QVariant &)> finish,
                  std::function<void(const QMXHttpError &)> fail) const override;
    void replyExtras(const QVariantMap &reply) override;
    void keyboardPicked(int code, const StockInformation &info) override;

private:
    void askLeadingPlate();
    void leadingPlateFinished(const QVariant &reply);

    QString m_plateId;
    QString m_plateName;
    QString m_plateType = QStringLiteral("1");
    StockMaxChangeAmt m_plateDetails;
};
