#pragma once

// The entry screen of stock rumours ("股市传闻"): two tabs at the bottom, the rumour market
// (types 5 to 11, with the search by stock) and the user's own rumours (types 1 to 4, the list made
// at the tab's first visit). The title over each tab is a button that opens that tab's drop-down of
// list types; the operate menu on the right opens the two composers. Tapping a rumour hands it
// to "GrapevineDetail" through the parameter cache ("GrapevineDict" / "GrapevineComponent") and
// takes it back, changed, when the screen appears again; "isRefresh" "1" there makes the current
// tab reload its default list once. A successful vote slides up the reason panel.
#include "news/GrapevineComponent.h"

#include "core/QMXBaseViewController.h"
#include "toolkit/MenuDelegate.h"

#include <QString>

#include <memory>

class GrapevineListTableView;
class GrapevineReason;
class QLabel;
class QMXDropdownMenu;
class QPushButton;

class GrapevineIndex : public QMXBaseViewController, public MenuDelegate {
    Q_OBJECT
public:
    static inline const QString GrapevineDict = QStringLiteral("GrapevineDict");
    static inline const QString ComponentKey = QStringLiteral("GrapevineComponent");
    static inline const QString RefreshKey = QStringLiteral("isRefresh");
    enum Tag { IndexMenuTag = 101, MarketMenuTag = 102, OperateMenuTag = 103, MarketTableTag = 104, IndexTableTag = 105,
               MarketTabTag = 106, IndexTabTag = 107 };
    static constexpr int kMarketDefaultType = 5;
    static constexpr int kIndexDefaultType = 1;
    static constexpr int kTabBarHeight = 50;

    // The type table: the menu rows of each tab, in order, and the title a type shows.
    static QStringList marketMenuTitles();
    static QStringList indexMenuTitles();
    static QString titleForType(int type);

    explicit GrapevineIndex(QWidget *parent = nullptr);
    ~GrapevineIndex() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void buttomBtnPressed(int tag);
    void titleButtonPressed();
    void operateButtonPressed();
    void menuClicked(QObject *menu, qint64 menuId) override;

    GrapevineListTableView *marketTableView() const { return m_marketTableView; }
    GrapevineListTableView *indexTableView() const { return m_indexTableView; }
    GrapevineListTableView *currentTableView() const { return m_currentTableView; }
    bool isSelectMarket() const { return m_isSelectMarket; }
    int marketCurrentType() const { return m_marketCurrentType; }
    int indexCurrentType() const { return m_indexCurrentType; }
    QPushButton *marketMenuBtn() const { return m_marketMenuBtn; }
    QPushButton *indexMenuBtn() const { return m_indexMenuBtn; }
    QPushButton *operateButton() const { return m_operateButton; }
    QPushButton *marketTab() const { return m_marketTab; }
    QPushButton *indexTab() const { return m_indexTab; }
    QLabel *marketLabel() const { return m_marketLabel; }
    QLabel *indexLabel() const { return m_indexLabel; }
    QLabel *marketIconImageView() const { return m_marketIcon; }
    QLabel *indexIconImageView() const { return m_indexIcon; }
    QLabel *marketBtnBGImageView() const { return m_marketBackground; }
    QLabel *indexBtnBGImageView() const { return m_indexBackground; }
    QMXDropdownMenu *marketMenu() const { return m_marketMenu.get(); }
    QMXDropdownMenu *indexMenu() const { return m_indexMenu.get(); }
    QMXDropdownMenu *operateMenu() const { return m_operateMenu.get(); }
    GrapevineReason *reasonPage() const { return m_reasonPage; }

private:
    GrapevineListTableView *makeList(bool market, int tag);
    void showTabs();
    void openRumour(GrapevineComponent &item);
    void showReason(const GrapevineComponent &item);

    GrapevineListTableView *m_marketTableView = nullptr;
    GrapevineListTableView *m_indexTableView = nullptr;
    GrapevineListTableView *m_currentTableView = nullptr;
    int m_marketCurrentType = kMarketDefaultType;
    int m_indexCurrentType = kIndexDefaultType;
    bool m_isSelectMarket = true;
    bool m_isNeedReload = false;
    std::unique_ptr<QMXDropdownMenu> m_indexMenu;
    std::unique_ptr<QMXDropdownMenu> m_marketMenu;
    std::unique_ptr<QMXDropdownMenu> m_operateMenu;
    GrapevineReason *m_reasonPage = nullptr;
    QPushButton *m_marketMenuBtn = nullptr;
    QPushButton *m_indexMenuBtn = nullptr;
    QPushButton *m_operateButton = nullptr;
    QPushButton *m_marketTab = nullptr;
    QPushButton *m_indexTab = nullptr;
    QLabel *m_marketLabel = nullptr;
    QLabel *m_indexLabel = nullptr;
    QLabel *m_marketIcon = nullptr;
    QLabel *m_indexIcon = nullptr;
    QLabel *m_marketBackground = nullptr;
    QLabel *m_indexBackground = nullptr;
};
