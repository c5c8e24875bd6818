#pragma once

// The market ranking screen: one of twelve rankings of the Shanghai and Shenzhen markets (the
// table below) on the quotation grid, ranked by the server ("getHotSpot": market key, field, sort,
// first and last row), 30 rows at a time. The title opens a drop-down of the twelve; a row opens
// its stock (in the plate ranking, the plate's own list); the keyboard's ranking codes switch the
// screen in place. Opened through the model "QuotationRankList" ("rankType", the ranking's index;
// "noGetParamerAgain" "0" for a fresh read).
#include "market/QuoteGridListController.h"
#include "toolkit/MenuDelegate.h"
#include "toolkit/QMXDropdownMenu.h"

#include <memory>

struct RankListKind {
    const char *title;
    const char *changeRateType; // the market key the server ranks in
    const char *field;
    int sortNum;                // the arrow's column code and the code before it
    int pastSortNum;
    int decimals;               // of the prices
};

class RankListViewController : public QuoteGridListController, public MenuDelegate {
    Q_OBJECT
public:
    static constexpr int kRankCount = 12;
    static constexpr int kPlateRanking = 5;
    static const RankListKind &kind(int index); // index 0 .. 11
    static QString titleOf(int index);          // "%@▼"
    // The ranking of a market key and field (the first of that market when no field matches);
    // -1 for an unknown market.
    static int indexOf(const QString &changeRateType, const QString &field);

    explicit RankListViewController(QWidget *parent = nullptr);
    ~RankListViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    int rankIndex() const { return m_rankIndex; }
    QString changeRateType() const { return m_changeRateType; }
    QMXDropdownMenu *rankMenu() const { return m_rankMenu.get(); }

    void getParameterFromParamDictionary(bool reload);
    void getChangeRateType(int index);
    void showTitleText(int index);
    void titleAction();
    void menuClicked(QObject *menu, qint64 menuId) override;
    void VHTableViewRowDidSelect(quint64 row) override;
    void backAction() override;
    void plateAction() override;

protected:
    QString modelName() const override;
    QString socketText() const override;
    bool sendHttp(QObject *owner, std::function<void(const QVariant &)> finish,
                  std::function<void(const QMXHttpError &)> fail) const override;
    void keyboardPicked(int code, const StockInformation &info) override;

private:
    int m_rankIndex = -1;
    QString m_changeRateType = QStringLiteral("hza");
    // Ours, outside the screen's children: the menu lives in its popover, which shows it.
    std::unique_ptr<QMXDropdownMenu> m_rankMenu;
};
