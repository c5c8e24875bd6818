#pragma once

#include "chat/Msg.h"
#include "core/QMXBaseViewController.h"
#include "core/UploadContact.h"
#include "home/MainLeftMenuDelegate.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>

class HomeClientInfo;
class MainLeftMenuView;
class NewFeaturesView;
class QLabel;
class QPushButton;

namespace platform {
class UserDefaults;
}
namespace ui {
class PanGestureRecognizer;
class TapGestureRecognizer;
} // namespace ui

// The screen a signed-in user lands on ("HomeViewController"): the list of home cards (headline
// cards first, then the stored messages newest first, older pages appended by the pull-up), the
// slide-out left menu under the content, and the start-up housekeeping (client information,
// update and announcement alerts, push token, address-book upload).
//
// The list is rebuilt from the stores after every pull-down; a pull-up appends the page it stored.
// A tap on a card or row puts its params under "msg_params" and opens the screen it names, only
// when that name is a registered screen. Replies that come after sign-out, or whose "success" is
// false, store nothing.
class HomeViewController : public QMXBaseViewController,
                           public QMXRefreshTableDelegate,
                           public QMXRefreshTableHeaderDelegate,
                           public QMXRefreshTableFooterDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public MainLeftMenuDelegate,
                           public UploadContactDelegate {
    Q_OBJECT
public:
    static constexpr int MenuOpenX = 230;
    static constexpr int MenuCloseThreshold = 153; // a released drag left of this closes the menu
    static constexpr int StripRowHeight = 200;
    static constexpr int CardHeaderHeight = 40;
    static constexpr int LastButtonX = 187;
    static inline const QString HeadlinesKey = QStringLiteral("headlines");
    static inline const QString ToastNoHistory = QStringLiteral("没有历史记录了...");

    explicit HomeViewController(QWidget *parent = nullptr);
    ~HomeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- hooks of the base screen ----
    void uploadPushToken() override;
    void userInfoChanged(const QMXUser &user) override;
    const QMXAppInfo *appInfo() const override;

    // ---- the list ----
    void loadMessageForSQL();
    // The pull-down's cursor: msgTime of the first card that is not a headline card.
    QString newestCursor() const;
    const QList<Msg> &msgArray() const { return m_msgArray; }
    quint64 refreshTimes() const { return m_refreshTimes; }
    QString startTime() const { return m_startTime; }
    QString endTime() const { return m_endTime; }

    // ---- the menu host ----
    void moveViewWithX(double x);
    void stopMoveView();
    // Animated open (hide false) or close (hide true); endAnimate: started by the end of a drag.
    void stopViewWithHide(bool hide, bool endAnimate);
    void hideLastButton(bool menuOpen, bool animated);
    void homeViewTap();
    void mainMenuListAction();
    void rightBtnAction();
    void newMsgAction();
    void scrollToTop();

    // ---- menu delegate ----
    void mainLeftMenuItemOnClick(unsigned row, const MainLeftMenuItem::Ptr &item, int newNum) override;
    void mainLeftMenuUserInfoOnClick() override;

    // ---- list edges ----
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *header) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *footer) override;

    // ---- table ----
    int numberOfSections(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    // Card header tap (the header's section).
    void onClickAction(int section);

    // ---- outlets ----
    QWidget *mainView() const { return m_mainView; }
    MainLeftMenuView *mainLeftMenuView() const { return m_mainLeftMenuView; }
    QMXRefreshTableView *tvMsg() const { return m_tvMsg; }
    QPushButton *btnNewMsg() const { return m_btnNewMsg; }
    QPushButton *btnNewNum() const { return m_btnNewNum; }
    QPushButton *btnMainList() const { return m_btnMainList; }
    QPushButton *btnRight() const { return m_btnRight; }
    QPushButton *btnKeyboard() const { return m_btnKeyboard; }
    QWidget *lastBtnView() const { return m_lastBtnView; }
    QWidget *ivStatusBar() const { return m_ivStatusBar; }
    HomeClientInfo *clientInfo() const { return m_clientInfo; }
    ui::TapGestureRecognizer *tableViewTapGesture() const { return m_tableViewTapGesture; }

    // The badge total of the new-count poll (it opens the menu at its top).
    int allNewNum() const { return m_allNewNum; }
    void setAllNewNum(int n) { m_allNewNum = n; }

    // The widget's first fill from the watch list (codes in watch-list order): only a suite whose
    // "UserFullcodes" is missing or empty takes the first five codes, each followed by ",", so the
    // user's choice on the widget chooser is never overwritten. Called after each watch-list fetch.
    void saveUserFullcodes(const QStringList &fullcodes);
    static void saveUserFullcodes(const QStringList &fullcodes, platform::UserDefaults &suite);

    // Opens a screen a server message or a menu entry names, only through the screen registry: an
    // empty or unknown name is logged and opens nothing.
    void openNamedScreen(const QString &className);

private:
    void buildViews();
    void homeViewPan(ui::PanGestureRecognizer &pan);
    void loadHeaderRefresh();
    void loadFootRefresh();
    void sendNewListRequest(const QString &cursor);
    void getNewMessageFinish(const QVariant &reply);
    void getNewMessageFalid();
    void newMainGetMoreMessageFinish(const QVariant &reply);
    void newMainGetMoreMessageFalid();
    // The edge that the pending pull-down reply closes (bDragDir).
    void closePendingEdge();
    void trackEntryEvent(bool registered);
    QString signedInUserId() const;
    void applicationDidBecomeActive();
    void receiveRemoteNotification();

    QList<Msg> m_msgArray;
    quint64 m_refreshTimes = 0;
    QString m_startTime;
    QString m_endTime;
    double m_pastX = 0;
    int m_allNewNum = 0;

    QWidget *m_mainView = nullptr;
    MainLeftMenuView *m_mainLeftMenuView = nullptr;
    QMXRefreshTableView *m_tvMsg = nullptr;
    QPushButton *m_btnNewMsg = nullptr;
    QPushButton *m_btnNewNum = nullptr;
    QPushButton *m_btnMainList = nullptr;
    QPushButton *m_btnRight = nullptr;
    QPushButton *m_btnKeyboard = nullptr;
    QWidget *m_lastBtnView = nullptr;
    QWidget *m_ivStatusBar = nullptr;
    QLabel *m_title = nullptr;
    ui::TapGestureRecognizer *m_tableViewTapGesture = nullptr;
    ui::PanGestureRecognizer *m_pan = nullptr;
    HomeClientInfo *m_clientInfo = nullptr;
    std::unique_ptr<UploadContact> m_contact;
    QPointer<NewFeaturesView> m_newFeatures;
};
