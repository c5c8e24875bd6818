#pragma once

#include "core/QMXBaseView.h"
#include "core/QMXUser.h"
#include "home/MainLeftMenuItem.h"
#include "platform/TableView.h"

#include <QList>
#include <QString>

#include <optional>

class MainLeftMenuDelegate;
class QLabel;
class QMXHeadView;
class QMXHttpError;

// The left menu: the panel beside the home screen with the signed-in user's header (avatar, VIP
// mark, name, edit mark) and one list of entries. The entries come from the bundle's menu list
// ("HomeLeftMenuList.plist"); groups open and close with a tap; the first five rows carry the
// new-item counts of the home screen's poll; the my-components group (entry 11) lists the user's
// components from the AppMarket table, refreshed from the server, followed by the component
// market entry (100000). The menu opens no screen: it hands every tapped entry to its delegate.
//
// Number rules of the list: numbers are unique and rise in display order, entries 1 to 5 come
// first, entry 11 is the last top-level entry and holds entry 100000 among its children; the
// components are numbered from 12 upward. A missing or damaged list gives an empty menu.
class MainLeftMenuView : public QMXBaseView, private ui::TableViewDataSource, private ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int ComponentsNumber = 11;
    static constexpr int MarketNumber = 100000;
    static constexpr int BadgeRows = 5;

    // Tags of a row's parts.
    static constexpr int IconTag = 1;
    static constexpr int NameTag = 2;
    static constexpr int ArrowTag = 3;
    static constexpr int LoadingMarkTag = 5;
    static constexpr int IndicatorTag = 6;
    static constexpr int BadgeTag = 7;
    // The framed box around the avatar.
    static constexpr int AvatarFrameTag = 387;

    static inline const QString CellIdentifier = QStringLiteral("MainMenuCell");
    static inline const QString ChildCellIdentifier = QStringLiteral("MainMenuChildCell");
    static inline const QString ArrowDownImage = QStringLiteral("main_left_menu_icon_more_down");
    static inline const QString ArrowRightImage = QStringLiteral("main_left_menu_icon_more_right");
    static inline const QString DotImage = QStringLiteral("main_left_menu_bg_newMessageDot");

    // The bundle's menu list.
    static QString bundleListPath();

    // The menu with the bundle's list, or with the list file at `listPath`.
    explicit MainLeftMenuView(QWidget *parent = nullptr);
    MainLeftMenuView(const QString &listPath, QWidget *parent);
    ~MainLeftMenuView() override;

    void setDelegate(MainLeftMenuDelegate *delegate) { m_delegate = delegate; }
    MainLeftMenuDelegate *delegate() const { return m_delegate; }

    // Shows the user in the header; with another user than before (by id) the components are
    // loaded again. Null does nothing.
    void setUserInfo(const QMXUser *user);
    const QMXUser *user() const { return m_user ? &*m_user : nullptr; }

    // The counts of the home screen's poll, written to rows 0 to 4 (community, friends' feed,
    // friend requests, my messages, chat). A -1 anywhere changes nothing.
    void setNewNumWithMyMsgNum(int myMsgNum, int friendMsgNum, int chatNewNum, int talkieNewNum, int addFriendNum);

    // Lists the stored components under entry 11 (and then asks the server when
    // getComponentsForHttp() is set).
    void loadSqlForComponentsData();
    // Asks the server for the user's components: on a usable reply the stored list is replaced
    // and shown; on a failure the old rows stay and the next load asks again.
    void sendHttpForMyComponents();
    bool getComponentsForHttp() const { return m_getComponentsForHttp; }
    void setGetComponentsForHttp(bool value) { m_getComponentsForHttp = value; }

    // Kept for the host, which records whether the menu is slid out.
    bool isShowMenu() const { return m_isShowMenu; }
    void setIsShowMenu(bool value) { m_isShowMenu = value; }

    // The first entry of that number among the rows and their children (one level); null if none.
    MainLeftMenuItem::Ptr getItemWithItemId(int number) const;
    // The rows shown, in order.
    const QList<MainLeftMenuItem::Ptr> &childArray() const { return m_childArray; }

    float rowHeight() const { return m_rowHeight; }
    float rowChildHeight() const { return m_rowChildHeight; }

    // The parts of the view.
    QWidget *allView() const { return m_allView; }
    ui::TableView *tvMenu() const { return m_tvMenu; }
    QLabel *ivEdit() const { return m_ivEdit; }
    QLabel *lbUserName() const { return m_lbUserName; }
    QMXHeadView *ivUserHeader() const { return m_ivUserHeader; }
    QLabel *igVipIco() const { return m_igVipIco; }
    QLabel *ivBg() const { return m_ivBg; }
    QWidget *headerButton() const { return m_headerButton; }

public slots:
    // The header was tapped.
    void userInfoAction();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Table data source and delegate.
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    void setUp(const QString &listPath);
    void buildRows(const QString &listPath);
    void layoutParts();
    void placeBackground();
    ui::TableViewCell *makeCell(bool child) const;
    void configureCell(ui::TableViewCell *cell, const MainLeftMenuItem &item) const;
    static void configureBadge(QWidget *badge, const MainLeftMenuItem &item);
    void reloadRow(int row);
    void reloadItem(const MainLeftMenuItem::Ptr &item);
    void insertChildren(const MainLeftMenuItem::Ptr &item);
    void removeChildren(const MainLeftMenuItem::Ptr &item);
    void sortRows();

    void componentsFinished(const QVariant &reply);
    void componentsFailed(const QMXHttpError &error);
    void componentsNotRefreshed();

    QList<MainLeftMenuItem::Ptr> m_childArray;
    bool m_getComponentsForHttp = true;
    bool m_isShowMenu = false;
    float m_rowHeight = 49.0f;
    float m_rowChildHeight = 57.0f;
    std::optional<QMXUser> m_user;
    MainLeftMenuDelegate *m_delegate = nullptr;

    QWidget *m_allView = nullptr;
    QLabel *m_ivBg = nullptr;
    QWidget *m_avatarFrame = nullptr;
    QMXHeadView *m_ivUserHeader = nullptr;
    QLabel *m_igVipIco = nullptr;
    QLabel *m_lbUserName = nullptr;
    QLabel *m_ivEdit = nullptr;
    QWidget *m_headerButton = nullptr;
    ui::TableView *m_tvMenu = nullptr;
};
