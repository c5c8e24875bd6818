#pragma once

#include "core/QMXBaseViewController.h"
#include "home/AppMarketComponents.h"
#include "platform/TableView.h"

#include <QList>
#include <QString>
#include <QVariant>

// The component market: every component with its added state and install count, and a last row
// whose button leads to the design pictures. A tap on a component hands its id to the detail
// screen through "componentId" of "AppMarketModel". The list is asked for at load and again before
// each appearance while "needUpdate" is set (an add on the detail screen).
class AppMarket : public QMXBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 70;
    static constexpr int kMoreRowHeight = 60;
    static inline const QString CellIdentifier = QStringLiteral("AppMarketCellIdentifier");
    static inline const QString MoreCellIdentifier = QStringLiteral("AppMarketMoreCell");

    explicit AppMarket(QWidget *parent = nullptr);
    ~AppMarket() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const QList<AppMarketComponents> &tableData() const { return m_tableData; }
    bool bReqFinished() const { return m_bReqFinished; }
    ui::TableView *tableView() const { return m_tableView; }

    void requestMarketList();
    void leftButtonClicked();
    void openMore();

    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    void listFinished(const QVariant &reply);

    QList<AppMarketComponents> m_tableData;
    bool m_bReqFinished = true;
    ui::TableView *m_tableView = nullptr;
};
