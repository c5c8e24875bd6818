#pragma once

// The stock PK's contest list ("最新▼"): the contests of the user by state, chosen in the title's
// drop-down ("最新", "挑战书", "PK中", "擂台战绩"), a create key on the right ("StockPKCreatePK"),
// and the list (StockPKIndexTableView). Tapping a contest hands it to "StockPKDetailViewController"
// through the parameter cache ("StockPKDict" / "StockPKIndexItem"). A creation that succeeded
// leaves "isRefresh" there: the next appearance shows "最新▼" and loads every contest again.
//
// Group mode: when "ZuqStockGroupPageParam" holds a group id the list is the group's, and only
// the group's owner ("masterId") sees the create key.
#include "pk/StockPKRecords.h"

#include "core/QMXBaseViewController.h"
#include "toolkit/MenuDelegate.h"

#include <QString>

#include <memory>

class QLabel;
class QMXDropdownMenu;
class QPushButton;
class StockPKIndexTableView;

namespace stockpk {
inline const QString Dict = QStringLiteral("StockPKDict");
inline const QString IndexItemKey = QStringLiteral("StockPKIndexItem");
inline const QString RefreshKey = QStringLiteral("isRefresh");
inline const QString GroupModel = QStringLiteral("ZuqStockGroupPageParam");
inline const QString GroupIdKey = QStringLiteral("ZuqStockGroupPageParam");
inline const QString GroupMasterKey = QStringLiteral("masterId");
inline const QString DetailScreen = QStringLiteral("StockPKDetailViewController");
inline const QString CreateScreen = QStringLiteral("StockPKCreatePK");
// The group id of group mode, or empty.
QString groupId();
} // namespace stockpk

class StockPKIndexViewController : public QMXBaseViewController, public MenuDelegate {
    Q_OBJECT
public:
    static constexpr int kWelcomeType = 3;
    // The menu's rows: their texts, filter words and the titles the button then shows.
    static QStringList menuTitles();
    static QString filterForRow(int row);
    static QString buttonTitleForRow(int row);

    explicit StockPKIndexViewController(QWidget *parent = nullptr);
    ~StockPKIndexViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void gobackPressed();
    void createPKPressed();
    void dropMenuPressed();
    void menuClicked(QObject *menu, qint64 menuId) override;

    QString type() const { return m_type; }
    StockPKIndexTableView *tableView() const { return m_tableView; }
    QPushButton *dropMenuBtn() const { return m_dropMenuBtn; }
    QPushButton *createPKBtn() const { return m_createPKBtn; }
    QLabel *swordIV() const { return m_swordIV; }
    QMXDropdownMenu *menu() const { return m_menu.get(); }

private:
    void openContest(const StockPKIndexItem &item);

    QString m_type = stockpk::AllFilter;
    StockPKIndexTableView *m_tableView = nullptr;
    QPushButton *m_dropMenuBtn = nullptr;
    QPushButton *m_createPKBtn = nullptr;
    QLabel *m_swordIV = nullptr;
    std::unique_ptr<QMXDropdownMenu> m_menu;
};
