#pragma once

#include "chat/Msg.h"
#include "core/QMXBaseViewController.h"
#include "core/UploadContact.h"
#include "home/HomeIndexShareTimeView.h"
#include "home/HomepageHeaderCell.h"
#include "home/MainLeftMenuDelegate.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/MyStock.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>

class HomeClientInfo;
class LoadMyFriendToDB;
class QuoteRefreshCycle;
class StockKeyboard;
class WatchListFetch;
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
                           public UploadContactDelegate,
                           public KeyboardSelectDelegate {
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

    // ---- the header strip: watch-list slots and the index mini chart ----
    // Its refresh runs on the quote refresh cycle: the full request (watch-list quotes and the
    // index's minute history) over the quote socket, HTTP when the socket fails; every 5 s while
    // the market is open the short request (quotes only). The root controller's flags decide:
    // `homeRefresh` makes the next appear run the full task, `repeat` the next tick. Whatever the
    // flags say, a home screen runs the full task at its first appear: the flag is the process's,
    // and a reply to another home screen (the one under a screen opened over it at start) may have
    // cleared it after hours before this one's strip and chart were ever fetched.
    static inline const QString IndexCode = QStringLiteral("sh000001");
    static inline const QString IndexQuoteKey = QStringLiteral("s_sh000001");
    static inline const QString AddStockText = QStringLiteral("添加自选股");
    static constexpr int StripSlots = 5;
    static constexpr int StripCodes = 6; // watch-list codes in a request
    static constexpr int WatchListRetryMaxMs = 60000;
    // The per-user copy of the watch list's codes in the standard defaults.
    static QString userFullcodesKey(const QString &userId);
    // The code list of a request: the short-quote key of each of the first six entries followed by
    // ",", then "s_sh000001". Keys that are no plain code are percent-encoded (and never shown).
    static QString buildCodeList(const QList<MyStock> &stocks);

    void startGetMystockDateAndIndexDateTaskIsOnTimer();
    void startMystocksDateTask();
    void sendMyStockFulcodeSocket(const QList<MyStock> &stocks);
    void sendMyStockFulcodeHttp(const QList<MyStock> &stocks);
    void getMyStockForHttp();
    void getMyStockFinish(const QVariant &reply);
    void getMyStockFalid();
    void startTimer();
    void closeTimer();
    bool isTimerRunning() const;
    void resetHomepageHeaderCellRefresh();
    // A quote reply, full or short.
    void stockListAndIndexFinish(const QVariantMap &reply);
    // Pictures of the home wait (platform/AwaitedContent.h) until the strip's first full reply
    // and the list's first page have come; whichever comes last ends the wait.
    void endAwaitingContentOnceShown();
    void myStockbuttonPressed(int tag);
    void indexShareTimeOnClick();

    HomepageHeaderCell *headerCell() const { return m_headerCell; }
    HomeIndexShareTimeView *homeIndexShareTimeView() const { return m_homeIndexShareTimeView; }
    QString myStockFullcodes() const { return m_myStockFullcodes; }
    // The full code a slot (1 to 5) shows; empty for an empty slot.
    QString slotFullcode(int slot) const;
    QuoteRefreshCycle *quoteCycle() const { return m_quoteCycle; }
    WatchListFetch *watchListFetch() const { return m_watchListFetch.get(); }

    // ---- the new-count poll ----
    static inline const QString SquareTimeKey = QStringLiteral("ZizidoZiduraNewTabLastTime");
    static inline const QString SquareAtTimeKey = QStringLiteral("ZizidoZiduraFollowLastTime");
    static constexpr int CommunityDotBase = 9999;
    void getHomeIsHasNew();
    void newMainGetMessageNewFinish(const QVariant &reply);
    int chatNewNum() const { return m_chatNewNum; }
    int myMsgNewNum() const { return m_myMsgNewNum; }
    int friendMsgNewNum() const { return m_friendMsgNewNum; }
    int addFriendCount() const { return m_addFriendCount; }
    // The community count the last reply gave the menu.
    int communityNewNum() const { return m_communityNewNum; }
    LoadMyFriendToDB *loadMyFriendToDB() const { return m_loadMyFriendToDB; }

    // ---- search ----
    void keyboardAction();
    // Makes the search keyboard unless it exists (main thread).
    void createStockKeyboard();
    StockKeyboard *keyboard() const;
    void keyboardSelectStock(const StockInformation &info, int position) override;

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

    // The header strip.
    void buildHeaderStrip();
    void buildHeaderCell();
    void emptySlot(int slot);
    void fillSlot(int slot, const QString &fullcode, const QVariantMap &entry);
    QPointer<HomepageHeaderCell> m_headerCell;
    QPointer<HomeIndexShareTimeView> m_homeIndexShareTimeView;
    QString m_myStockFullcodes;
    QStringList m_slotCodes;
    QuoteRefreshCycle *m_quoteCycle = nullptr;
    std::unique_ptr<WatchListFetch> m_watchListFetch;
    bool m_stripFetched = false; // this screen's full task has run once

    // The new-count poll.
    int m_chatNewNum = 0;
    int m_myMsgNewNum = 0;
    int m_friendMsgNewNum = 0;
    int m_addFriendCount = 0;
    int m_communityNewNum = 0;
    LoadMyFriendToDB *m_loadMyFriendToDB = nullptr;

    QPointer<StockKeyboard> m_keyboard;
};
