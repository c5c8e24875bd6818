#pragma once

// The stock PK component's entry page ("股票PK"): the team PK and the stock PK, one key each. The
// left menu and the component's page open it wherever their data names the stock PK's list.
#include "core/QMXBaseViewController.h"

class QPushButton;

class StockPKIndex : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString TeamPkScreen = QStringLiteral("StockTeamPKIndex");
    static inline const QString StockPkScreen = QStringLiteral("StockPKIndexViewController");

    explicit StockPKIndex(QWidget *parent = nullptr);

    void leftButtonClicked();
    void teamPkButtonClicked();
    void stockpkButtonClicked();

    QPushButton *teamPkButton() const { return m_teamPk; }
    QPushButton *stockPkButton() const { return m_stockPk; }

private:
    QPushButton *m_teamPk = nullptr;
    QPushButton *m_stockPk = nullptr;
};
