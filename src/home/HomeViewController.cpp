/*
 * Runs the home screen: a content panel that slides over a left menu and holds a table with the
 * quote strip in section 0 and one section for each card after it. Cards are read from local
 * storage; a refresh writes the server's reply there and rebuilds m_msgArray from it, while an
 * older page is stored, read back and appended. Table section n shows m_msgArray element n - 1,
 * which the table callbacks and tap handlers rely on. The flag m_tvMsg->bDragDir tells a finished
 * request which edge of the list to close. The strip's timer starts on appearing and is closed on
 * disappearing.
 */
#include "home/HomeViewController.h"

#include "chat/MainMessageSQL.h"
#include "chat/MsgParser.h"
#include "core/CommonUtil.h"
#include "core/MTADataStatistics.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "core/QMXWindow.h"
#include "core/QuoteConnection.h"
#include "core/RootController.h"
#include "friends/LoadMyFriendToDB.h"
#include "home/HomeClientInfo.h"
#include "home/HomeIndexShareTimeView.h"
#include "home/HomepageHeaderCell.h"
#include "home/HomeViewHeaderView.h"
#include "home/MainLeftMenuView.h"
#include "home/NewHomeMessageCell.h"
#include "home/WidgetSuite.h"
#include "market/QuoteRefreshCycle.h"
#include "market/StockKeyboard.h"
#include "market/WatchListFetch.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/AwaitedContent.h"
#include "platform/Gestures.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/RemoteNotifications.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"
#include "toolkit/NewFeaturesView.h"
#include "toolkit/NewbieHelpView.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcHome, "qmx.home")

namespace {

constexpr QColor kSeparator(236, 236, 236);
constexpr int kTitleBarHeight = ui::metrics::titleBarHeight;

// Stands in as the cursor when the list holds no message to continue from.
QString defaultTime()
{
    return MainMessageSQL::DefaultTime;
}

// A list reply is a failure when it is no object, or says so with "success": false; one without
// "success" is read as it comes.
bool isRefused(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = reply.toMap();
    return map.contains(QStringLiteral("success")) && !QMXBaseParserJson::parseBaseIsOk(reply);
}

} // namespace

// The widgets exist from construction on, but gestures, delegates, observers and the first data
// wait for viewDidLoad(). The views come before the strip that is shown inside their table.
HomeViewController::HomeViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    buildViews();
    buildHeaderStrip();
}

// Cuts each link through which something else could still call this screen. Child widgets are
// deleted later, by the QWidget base destructor, when the members of this class are already gone,
// so their delegate pointers have to be cleared here.
HomeViewController::~HomeViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    closeTimer();
    if (m_watchListFetch)
        m_watchListFetch->stopRetry();
    if (m_keyboard) {
        m_keyboard->setDelegate(nullptr);
        // A keyboard that was never shown is still this screen's.
        if (!m_keyboard->isVisible() && !m_keyboard->parent())
            delete m_keyboard.data();
    }
    if (m_contact)
        m_contact->setDelegate(nullptr);
    if (m_mainLeftMenuView)
        m_mainLeftMenuView->setDelegate(nullptr);
    if (m_tvMsg)
        m_tvMsg->setRefreshTableViewDelegate(nullptr);
}

// Creation order is stacking order: Qt places a later sibling above an earlier one. The menu is
// therefore lowest, the coloured status bar strip lies on it, and the content panel covers both
// until it slides away.
void HomeViewController::buildViews()
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::gridTitleBackground);
    setPalette(pal);

    // The menu lies under the content; opening it slides the content right.
    m_mainLeftMenuView = new MainLeftMenuView(this);
    m_mainLeftMenuView->setObjectName(QStringLiteral("mainLeftMenuView"));
    m_mainLeftMenuView->setGeometry(0, 0, ui::metrics::screenWidth, height());

    m_ivStatusBar = new QWidget(this);
    m_ivStatusBar->setObjectName(QStringLiteral("ivStatusBar"));
    m_ivStatusBar->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::statusBarHeight);
    m_ivStatusBar->setAutoFillBackground(true);
    QPalette barPal = m_ivStatusBar->palette();
    barPal.setColor(QPalette::Window, ui::colors::titleBarDefault);
    m_ivStatusBar->setPalette(barPal);
    // The strip lies over the top of the menu and is there for its colour, so clicks on it go
    // through to what is below.
    m_ivStatusBar->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_mainView = new QWidget(this);
    m_mainView->setObjectName(QStringLiteral("mainView"));
    m_mainView->setGeometry(0, 0, ui::metrics::screenWidth, height());
    m_mainView->setAutoFillBackground(true);
    QPalette mainPal = m_mainView->palette();
    mainPal.setColor(QPalette::Window, ui::colors::screenBackground);
    m_mainView->setPalette(mainPal);

    auto *titleBar = new QMXBaseTitleView(m_mainView);
    titleBar->setGeometry(0, 0, ui::metrics::screenWidth, kTitleBarHeight);
    m_title = new QLabel(QStringLiteral("溪石港"), titleBar);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(80, ui::metrics::statusBarHeight, 160, ui::metrics::navigationBarHeight);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    QPalette titlePal = m_title->palette();
    titlePal.setColor(QPalette::WindowText, ui::colors::textOnDark);
    m_title->setPalette(titlePal);

    // The two-argument arg() fills %1 and %2 and leaves %3 in place. Each button then completes
    // its own copy with a second arg(), such as arg(22) for the menu symbol or arg(14) for the
    // text at the right.
    const QString flatButton = QStringLiteral("QPushButton{color:%1;background:transparent;border:none;font-size:%3px;}"
                                              "QPushButton:pressed{color:%2;}")
                                   .arg(ui::colors::css(ui::colors::textOnDark),
                                        ui::colors::css(ui::colors::textPressedOnDark));
    m_btnMainList = new QPushButton(QStringLiteral("☰"), titleBar);
    m_btnMainList->setObjectName(QStringLiteral("btnMainList"));
    m_btnMainList->setGeometry(0, ui::metrics::statusBarHeight, 54, ui::metrics::navigationBarHeight);
    m_btnMainList->setStyleSheet(flatButton.arg(22));
    connect(m_btnMainList, &QPushButton::clicked, this, [this] { mainMenuListAction(); });

    m_btnNewNum = new QPushButton(titleBar);
    m_btnNewNum->setObjectName(QStringLiteral("btnNewNum"));
    // The badge covers x 32 to 50 of the menu button, which is 54 wide, and would swallow taps
    // there. That is why it is connected to the same action.
    m_btnNewNum->setGeometry(32, ui::metrics::statusBarHeight + 6, 18, 18);
    // The darker red: white reads on it (5:1); on the quotes' lighter red it read at 3.2:1.
    m_btnNewNum->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border-radius:9px;}")
                                   .arg(ui::colors::css(ui::colors::quoteUpStrong)));
    m_btnNewNum->hide();
    connect(m_btnNewNum, &QPushButton::clicked, this, [this] { mainMenuListAction(); });

    // Both right-hand buttons sit in one container, so hideLastButton() can slide them out and in
    // by moving a single widget.
    m_lastBtnView = new QWidget(titleBar);
    m_lastBtnView->setObjectName(QStringLiteral("lastBtnView"));
    m_lastBtnView->setGeometry(LastButtonX, ui::metrics::statusBarHeight, ui::metrics::screenWidth - LastButtonX,
                               ui::metrics::navigationBarHeight);
    m_btnKeyboard = new QPushButton(QStringLiteral("⌕"), m_lastBtnView);
    m_btnKeyboard->setObjectName(QStringLiteral("btnKeyboard"));
    m_btnKeyboard->setGeometry(m_lastBtnView->width() - 50, 0, 50, ui::metrics::navigationBarHeight);
    m_btnKeyboard->setStyleSheet(flatButton.arg(22));
    connect(m_btnKeyboard, &QPushButton::clicked, this, [this] { keyboardAction(); });
    m_btnRight = new QPushButton(m_lastBtnView);
    m_btnRight->setObjectName(QStringLiteral("btnRight"));
    // The text button gets the width that the 50 wide search button leaves.
    m_btnRight->setGeometry(0, 0, m_lastBtnView->width() - 50, ui::metrics::navigationBarHeight);
    m_btnRight->setStyleSheet(flatButton.arg(14));
    connect(m_btnRight, &QPushButton::clicked, this, [this] { rightBtnAction(); });

    m_tvMsg = new QMXRefreshTableView(QRect(0, kTitleBarHeight, ui::metrics::screenWidth, height() - kTitleBarHeight),
                                      QMXRefreshTableView::HeaderAndFooter, m_mainView);
    m_tvMsg->setObjectName(QStringLiteral("tvMsg"));
    // Both identifiers have to be registered before the table asks for a message cell.
    // cellForRowAtIndexPath() picks one of the two by card type and casts the result to
    // NewHomeMessageCell, so both factories must go on making that class.
    m_tvMsg->tableView()->registerCellFactory(NewHomeMessageCell::HotspotIdentifier,
                                              [] { return new NewHomeMessageCell(true); });
    m_tvMsg->tableView()->registerCellFactory(NewHomeMessageCell::DefaultIdentifier,
                                              [] { return new NewHomeMessageCell(false); });

    // Created after the table with the same parent, so it floats above the list.
    m_btnNewMsg = new QPushButton(QStringLiteral("有新消息"), m_mainView);
    m_btnNewMsg->setObjectName(QStringLiteral("btnNewMsg"));
    m_btnNewMsg->setGeometry(110, kTitleBarHeight + 10, 100, 28);
    // White on the deeper blue (5.6:1): the light one would leave the title at 2.2:1.
    m_btnNewMsg->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border-radius:14px;font-size:13px;}")
                                   .arg(ui::colors::css(ui::colors::accentStrong)));
    m_btnNewMsg->hide();
    connect(m_btnNewMsg, &QPushButton::clicked, this, [this] { newMsgAction(); });

    m_clientInfo = new HomeClientInfo(this);
}

// An empty result means that nobody is signed in. The reply handlers test for it before they store
// anything.
QString HomeViewController::signedInUserId() const
{
    const QMXUser *u = user();
    return u ? u->userId : QString();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void HomeViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // A horizontal drag on this screen moves the menu, see homeViewPan().
    setCanDragBack(false);
    // (2) Every supported system has a status bar to colour.
    // (3) The friend-list refresher of the new-count poll.
    m_loadMyFriendToDB = new LoadMyFriendToDB(this);

    // (4) Drag and tap on the content.
    m_pan = new ui::PanGestureRecognizer(m_mainView);
    // Begins for mainly horizontal movement and leaves the rest to the list's scrolling. A move of
    // (12, 5) starts the pan; (5, 12) does not, and neither does an exact diagonal such as (8, 8).
    m_pan->setShouldBegin([this](ui::GestureRecognizer &g) {
        const QPoint t = static_cast<ui::PanGestureRecognizer &>(g).translationInView(this);
        return std::abs(t.x()) > std::abs(t.y());
    });
    m_pan->setTarget([this](ui::GestureRecognizer &g) { homeViewPan(static_cast<ui::PanGestureRecognizer &>(g)); });
    m_pan->addTo(m_mainView);
    m_tableViewTapGesture = new ui::TapGestureRecognizer(m_mainView);
    m_tableViewTapGesture->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Recognized)
            homeViewTap();
    });
    m_tableViewTapGesture->addTo(m_mainView);
    // Off while the menu is closed, otherwise a tap meant for a list row would also be taken as a
    // request to close the menu. stopViewWithHide() switches it together with the menu.
    m_tableViewTapGesture->setEnabled(false);

    // (5) Delegates; the list's separators.
    m_mainLeftMenuView->setDelegate(this);
    m_tvMsg->setRefreshTableViewDelegate(this);
    m_tvMsg->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    m_tvMsg->tableView()->setSeparatorColor(kSeparator);

    // (6) Becoming active and remote notifications, for the screen's lifetime.
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ApplicationDidBecomeActiveNotification,
                       [this](const platform::Notification &) { applicationDidBecomeActive(); });
    center.addObserver(this, ReceiveRemoteNotification,
                       [this](const platform::Notification &) { receiveRemoteNotification(); });

    // (7) The index mini chart of the header strip is made with the strip (buildHeaderStrip).

    // (8) Coach marks of the home screen.
    if (NewbieHelpView::checkIsNewbieWithNHType(NewbieHelpView::HomePullDown)) {
        auto *help = new NewbieHelpView(this);
        help->ShowNewbieHelpByNHType(NewbieHelpView::HomePullDown, this);
    }

    // (9) The push token, when the application already has one.
    if (const QMXAppDelegate *app = QMXAppDelegate::instance(); app && !app->pushToken().isEmpty())
        uploadPushToken();

    // (10) The stock list's update.
    updateKeyboardData();

    // (11) The stored list.
    loadMessageForSQL();

    // (12) Just registered, or signed in: the address-book upload and the entry event.
    const bool registered =
        getValueFromModelDictionary(QStringLiteral("HomeContactDict"), QStringLiteral("HomeContactValue")).isValid();
    // The entry counts by being present, whatever its value. It is removed at once, so the
    // registration is consumed by this load and a later one counts as a sign-in.
    if (registered) {
        removeParamFromModelDictionary(QStringLiteral("HomeContactDict"), QStringLiteral("HomeContactValue"));
    } else {
        m_contact = std::make_unique<UploadContact>();
        // The delegate is set before the upload starts, so no result can arrive without a
        // receiver.
        m_contact->setDelegate(this);
        m_contact->uploadUserContactWithTimeTnterval();
    }
    trackEntryEvent(registered);

    // (13) The quote socket.
    if (RootController *root = getRootController()) {
        // The root may have no quote socket yet, and one that is not closed is left alone.
        if (QuoteConnection *socket = root->quotationSocket(); socket && socket->isClosed())
            socket->reconnect();
    }

    // (14) Remote notifications: badge, sound and alert.
    platform::Services::remoteNotifications().registerForRemoteNotifications(
        this, [](const platform::RemoteRegistration &registration) {
            // The delegate keeps the token and hands it to the home screen of the stack.
            if (QMXAppDelegate *app = QMXAppDelegate::instance(); app && registration.ok())
                app->didRegisterForRemoteNotifications(registration.token);
        });
}

// Finds the event by the user's sign-in type and sends at most one. A "qq" user who signed in
// gives MTAQQLoginToHome, and one who just registered gives MTAQQRegToHome. A type that is not in
// the table, or no user at all, sends nothing.
void HomeViewController::trackEntryEvent(bool registered)
{
    struct Event {
        const char *type, *regName, *regText, *loginName, *loginText;
    };
    static const Event events[] = {
        {"mb", "MTAPhoneRegToHome", "(4-4-5)成功登录主页", "MTAPhoneLoginToHome", "(4-3-0)成功登录主页"},
        {"sinawb", "MTAWeiboRegToHome", "(3-3-5)成功登录主页", "MTAWeiboLoginToHome", "(3-3-0)成功登录主页"},
        {"qq", "MTAQQRegToHome", "(2-3-5)成功登录主页", "MTAQQLoginToHome", "(2-3-0)成功登录主页"},
        {"weixin", "MTAWeiXinRegToHome", "(1-3-5)成功登录主页", "MTAWeiXinLoginToHome", "(1-3-0)成功登录主页"},
    };
    const QMXUser *u = user();
    if (!u)
        return;
    for (const Event &e : events) {
        if (u->type != QLatin1String(e.type))
            continue;
        MTADataStatistics::trackCustomKeyValueEvent(
            QString::fromUtf8(registered ? e.regName : e.loginName),
            QVariantMap{{QStringLiteral("ClickType"), QString::fromUtf8(registered ? e.regText : e.loginText)}});
        return;
    }
}

void HomeViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    if (NewFeaturesView::isShowNewFeaturesView()) {
        // Made at the first need and kept, so later appearances show the same view again.
        if (!m_newFeatures)
            m_newFeatures = new NewFeaturesView(rect());
        m_newFeatures->showNewFeatures(this);
    }
}

void HomeViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // (1) The menu shows the signed-in user.
    m_mainLeftMenuView->setUserInfo(user());
    // (2) A tap on the status bar scrolls the list to its top.
    platform::NotificationCenter::defaultCenter().addObserver(this, StatusBarClick,
                                                              [this](const platform::Notification &) { scrollToTop(); });
    // (3) Client information.
    m_clientInfo->appeared();
    // (4) The user's components changed: the menu reloads them from the server.
    const QVariant needUpdate = getValueFromModelDictionary(QStringLiteral("AppMarketModel"), QStringLiteral("needUpdate"));
    // A valid value means that the flag was set at all. It is removed before it is acted on, so
    // one change leads to one reload; a stored false is just discarded.
    if (needUpdate.isValid()) {
        removeParamFromModelDictionary(QStringLiteral("AppMarketModel"), QStringLiteral("needUpdate"));
        if (needUpdate.toBool()) {
            m_mainLeftMenuView->setGetComponentsForHttp(true);
            m_mainLeftMenuView->sendHttpForMyComponents();
        }
    }
    // (5) The header strip: the full task when the root controller asks for it or the strip has
    // never been fetched, else the timer and one tick at once.
    const RootController *root = QuoteRefreshCycle::root();
    // Without a root controller the second branch runs, even if the strip has never been fetched.
    if (root && (root->homeRefresh() || !m_stripFetched)) {
        startGetMystockDateAndIndexDateTaskIsOnTimer();
    } else {
        startTimer();
        resetHomepageHeaderCellRefresh();
    }
    // (6) The new-count poll.
    getHomeIsHasNew();
    // (7)
    m_tvMsg->reloadData();
    // (8) The search keyboard is made on this thread at the first search (keyboardAction).
    // (9) A widget link waiting for the home screen, else the first pull-down.
    const QVariant widget = getValueFromModelDictionary(QStringLiteral("WidgetPageToParam"), QStringLiteral("WidgetPageToParam"));
    // The link's parameters were copied into `widget` above, so the dictionary can go before they
    // are used. Removing it makes the link work once instead of on each return to this screen.
    if (getModelDictionary(QStringLiteral("WidgetPageToParam")).isValid()) {
        removeModelDictionaryFromParamDictionary(QStringLiteral("WidgetPageToParam"));
        widgetPageToWithParam(widget.toMap());
    } else if (m_refreshTimes == 0) {
        // m_refreshTimes rises with each answer to the newest-list request, failed ones included.
        // The automatic pull-down therefore stops after the first answer, and going back and forth
        // between screens does not reload the list. An appearance that follows a widget link skips
        // it, leaving it to the next one.
        m_tvMsg->didNoDragForLoading();
    }
}

void HomeViewController::viewDidDisappear(bool animated)
{
    closeTimer();
    // The observer is added at each appearance, so it has to go here. A tap on the status bar of
    // another screen then leaves this list where it is.
    platform::NotificationCenter::defaultCenter().removeObserver(this, StatusBarClick);
    QMXBaseViewController::viewDidDisappear(animated);
}

void HomeViewController::applicationDidBecomeActive()
{
    // Only while this screen is the top one: the poll, the strip's timer and one tick.
    const QMXAppDelegate *app = QMXAppDelegate::instance();
    const QMXRootNavigationController *navigation = app ? app->navigation() : nullptr;
    // qobject_cast gives null both for a missing top controller and for one of another class, so
    // this one test covers both.
    if (!navigation || !qobject_cast<HomeViewController *>(navigation->topViewController()))
        return;
    getHomeIsHasNew();
    startTimer();
    resetHomepageHeaderCellRefresh();
}

void HomeViewController::receiveRemoteNotification()
{
    getHomeIsHasNew();
}

void HomeViewController::scrollToTop()
{
    m_tvMsg->tableView()->setContentOffset(QPointF(0, 0), true);
}

// ---------------------------------------------------------------------------------------------
// Hooks

void HomeViewController::uploadPushToken()
{
    if (!m_clientInfo)
        return;
    m_clientInfo->uploadPushToken();
}

void HomeViewController::userInfoChanged(const QMXUser &changed)
{
    m_mainLeftMenuView->setUserInfo(&changed);
}

const QMXAppInfo *HomeViewController::appInfo() const
{
    return m_clientInfo ? m_clientInfo->appInfo() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The list

void HomeViewController::loadMessageForSQL()
{
    // Rebuilds the whole list from storage, headlines first and the user's messages after them.
    // Cards that earlier pull-ups appended are dropped here unless the database query returns them
    // again.
    m_msgArray.clear();
    const QVariant stored = platform::UserDefaults::standard().value(HeadlinesKey);
    // Headlines are kept as JSON text, as getNewMessageFinish() writes them. A missing entry or
    // one of another type becomes an invalid value, which simply gives no headlines.
    const QVariant headlines = stored.typeId() == QMetaType::QString ? CommonUtil::jsonValue(stored.toString()) : QVariant();
    if (headlines.typeId() == QMetaType::QVariantList) {
        for (const QVariant &element : headlines.toList()) {
            std::optional<Msg> card = MsgParser().parserHeadlines(element);
            if (!card)
                continue;
            // The mark is set here rather than read from the stored data. newestCursor(), the
            // choice of cell and the tappable header all depend on it.
            card->tpType = Msg::HeadlineType;
            m_msgArray.append(*card);
        }
    }
    const QString userId = signedInUserId();
    // With nobody signed in the list consists of the headlines alone.
    if (!userId.isEmpty())
        m_msgArray.append(MainMessageSQL::queryMessageWithUserId(userId));
    m_tvMsg->reloadData();
}

// Headlines stand at the front but are not part of the user's message sequence, so they are passed
// over. With two headlines followed by a message the answer is that message's time; with headlines
// alone it is the default time.
QString HomeViewController::newestCursor() const
{
    for (const Msg &card : m_msgArray) {
        if (card.tpType != Msg::HeadlineType)
            return card.msgTime;
    }
    return defaultTime();
}

void HomeViewController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // bRDLoading is what the header gets when it asks whether a load is running, and bDragDir
    // marks the top edge as the one to close. Both are set before the request, because a request
    // that cannot be sent fails at once, inside loadHeaderRefresh().
    m_tvMsg->bRDLoading = true;
    m_tvMsg->bDragDir = true;
    if (QMXRefreshTableFooterView *footer = m_tvMsg->footerView())
        footer->setPageNum(0);
    loadHeaderRefresh();
}

bool HomeViewController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_tvMsg->bRDLoading;
}

void HomeViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    // The counterpart for the bottom edge: bDragDir is false, so a newest-list request started
    // from here also closes the footer.
    m_tvMsg->bNDLoading = true;
    m_tvMsg->bDragDir = false;
    if (footer)
        footer->setPageNum(footer->pageNum() + 1);
    loadFootRefresh();
}

bool HomeViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_tvMsg->bNDLoading;
}

void HomeViewController::loadHeaderRefresh()
{
    sendNewListRequest(newestCursor());
    m_tvMsg->bDragDir = true;
}

void HomeViewController::sendNewListRequest(const QString &cursor)
{
    const QPointer<QMXHttpRequest> request = NetWorkManage::shareSingleNetWork()->newMainGetHomeMeAllList(
        this, signedInUserId(), cursor, [this](const QVariant &reply) { getNewMessageFinish(reply); },
        [this](const QMXHttpError &) { getNewMessageFalid(); });
    if (!request)
        getNewMessageFalid(); // nothing could be sent: the same as a failed load
}

void HomeViewController::loadFootRefresh()
{
    // m_endTime outlives this call: newMainGetMoreMessageFinish() uses it as one end of the time
    // range it reads from the database.
    m_endTime = defaultTime();
    if (m_msgArray.isEmpty()) {
        // Nothing to page back from: the pull-down's request, closing the footer when it ends.
        sendNewListRequest(defaultTime());
        m_tvMsg->bDragDir = false;
        return;
    }
    // The last card's time serves twice, as the cursor sent to the server and as the bound at
    // which the next page joins the list.
    m_endTime = m_msgArray.last().msgTime;
    const QPointer<QMXHttpRequest> request = NetWorkManage::shareSingleNetWork()->newMainGetMoreHomeMeAllList(
        this, signedInUserId(), m_endTime, [this](const QVariant &reply) { newMainGetMoreMessageFinish(reply); },
        [this](const QMXHttpError &) { newMainGetMoreMessageFalid(); });
    if (!request)
        newMainGetMoreMessageFalid();
}

// The newest-list request serves both edges: a pull-down, and a pull-up on an empty list. The
// direction flag tells them apart, so the indicator that was started is the one that ends.
void HomeViewController::closePendingEdge()
{
    if (m_tvMsg->bDragDir)
        m_tvMsg->headerViewFinish();
    else
        m_tvMsg->footerViewFinish();
}

void HomeViewController::getNewMessageFinish(const QVariant &reply)
{
    // Counted before the early returns, so a refused reply or one that comes after signing out
    // also counts as the first answer.
    ++m_refreshTimes;
    if (signedInUserId().isEmpty()) {
        // Signed out meanwhile: the reply is not this user's any more.
        m_tvMsg->headerViewFinish();
        return;
    }
    if (isRefused(reply)) {
        closePendingEdge();
        return;
    }
    const QVariantMap map = reply.toMap();
    // Messages go into the database and not straight into m_msgArray; loadMessageForSQL() below
    // brings them to the screen. An element that cannot be parsed is left out without failing the
    // rest.
    for (const QVariant &element : QMXBaseParserJson::arrayParser(map, QStringLiteral("homeList"))) {
        if (std::optional<Msg> msg = MsgParser().parser(element))
            MainMessageSQL::insertMessageToDB(*msg);
    }
    const QVariantList hot = QMXBaseParserJson::arrayParser(map, QStringLiteral("hotList"));
    // An empty list leaves the stored headlines as they are, so a reply without any does not clear
    // those on screen.
    if (!hot.isEmpty()) {
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        defaults.setString(HeadlinesKey, CommonUtil::jsonToString(hot));
        defaults.synchronize();
    }
    // Has to follow both writes, since it reads back the database and the stored headlines.
    loadMessageForSQL();
    closePendingEdge();
    m_btnNewMsg->hide();
    m_tvMsg->reloadData();
    endAwaitingContentOnceShown();
}

void HomeViewController::getNewMessageFalid()
{
    ++m_refreshTimes;
    closePendingEdge();
    endAwaitingContentOnceShown();
}

// Both the success and the failure path of the newest list end here, after raising m_refreshTimes.
// A failed load thus counts as answered and does not keep the screen waiting.
void HomeViewController::endAwaitingContentOnceShown()
{
    // The strip filled by a full reply (the chart with the day's minutes) and the list's first page
    // answered, in either order.
    if (ui::isAwaitingContent(this) && m_headerCell && m_refreshTimes > 0
        && (!m_homeIndexShareTimeView || m_homeIndexShareTimeView->isHistoryLoaded()))
        ui::setAwaitingContent(this, false);
}

void HomeViewController::newMainGetMoreMessageFinish(const QVariant &reply)
{
    // Cleared first, so that a value left from the previous page cannot pass for a result of this
    // reply.
    m_startTime.clear();
    if (signedInUserId().isEmpty()) {
        // Signed out meanwhile: nothing of it is stored.
        m_tvMsg->footerViewFinish();
        return;
    }
    if (isRefused(reply)) {
        m_tvMsg->footerViewFinish();
        return;
    }
    for (const QVariant &element : QMXBaseParserJson::arrayParser(reply, QStringLiteral("homeList"))) {
        if (std::optional<Msg> msg = MsgParser().parser(element)) {
            MainMessageSQL::insertMessageToDB(*msg);
            // Overwritten by each parsed element, so the last one in the server's order decides.
            // For times 90, 80 and 70 with m_endTime at 100, the range read back below runs from
            // 70 to 100.
            m_startTime = msg->msgTime;
        }
    }
    // Still empty when the reply had no usable element, which is taken as the end of the history.
    if (m_startTime.isEmpty()) {
        m_tvMsg->footerViewNoData();
        return;
    }
    // The page comes from the database rather than the reply, so it also holds messages of that
    // range that were stored earlier.
    const QList<Msg> page = MainMessageSQL::queryMessageWithUserId(signedInUserId(), m_startTime, m_endTime);
    if (page.isEmpty()) {
        m_tvMsg->footerViewNoData();
        showToastCenter(ToastNoHistory);
        return;
    }
    // Appending keeps the headlines in front and the cards already shown at their section numbers.
    m_msgArray.append(page);
    m_tvMsg->footerViewFinish();
    m_tvMsg->reloadData();
}

void HomeViewController::newMainGetMoreMessageFalid()
{
    m_tvMsg->footerViewFinish();
}

void HomeViewController::newMsgAction()
{
    m_tvMsg->didNoDragForLoading();
}

// ---------------------------------------------------------------------------------------------
// Table

int HomeViewController::numberOfSections(ui::TableView *)
{
    // The strip's section is there even without cards: an empty list gives 1 section, three cards
    // give 4.
    return 1 + int(m_msgArray.size());
}

int HomeViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    if (section == 0)
        return 1;
    // With three cards, sections 1 to 3 pass and read elements 0 to 2. A number outside that range
    // is answered with no rows instead of an access past the end.
    if (section < 1 || section > m_msgArray.size())
        return 0;
    return int(m_msgArray.at(section - 1).newsPagerArray.size());
}

ui::TableViewCell *HomeViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        // The header strip is made once and kept: taken back out of the table's pool each time.
        tableView->dequeueReusableCell(HomepageHeaderCell::Identifier);
        // The constructor has normally made the strip already; this covers a strip that is not
        // there when the table asks for it.
        if (!m_headerCell)
            buildHeaderStrip();
        m_headerCell->show();
        return m_headerCell;
    }
    const Msg &card = m_msgArray.at(indexPath.section - 1);
    const bool headline = card.tpType == Msg::HeadlineType;
    // The static cast holds because the factories registered for both identifiers in buildViews()
    // create this class.
    auto *cell = static_cast<NewHomeMessageCell *>(tableView->dequeueReusableCell(
        headline ? NewHomeMessageCell::HotspotIdentifier : NewHomeMessageCell::DefaultIdentifier, indexPath));
    cell->setItem(card.newsPagerArray.at(indexPath.row), indexPath.row);
    return cell;
}

qreal HomeViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.section == 0 ? StripRowHeight : NewHomeMessageCell::Height;
}

qreal HomeViewController::heightForHeaderInSection(ui::TableView *, int section)
{
    return section == 0 ? 0 : CardHeaderHeight;
}

QWidget *HomeViewController::viewForHeaderInSection(ui::TableView *, int section)
{
    if (section < 1 || section > m_msgArray.size())
        return nullptr;
    const Msg &card = m_msgArray.at(section - 1);
    auto *header = new HomeViewHeaderView;
    header->section = section;
    header->setShowTitleWithMsg(card);
    // A headline's title can be tapped even when it names no screen; openNamedScreen() then logs
    // the tap and opens nothing. Other cards need a target to react.
    header->setTappable(card.tpType == Msg::HeadlineType || !card.view.isEmpty());
    // The header hands back a section number, not a card. The list may have been rebuilt since the
    // header was made, so onClickAction() checks the number again.
    header->setOnTap([this](int s) { onClickAction(s); });
    return header;
}

void HomeViewController::onClickAction(int section)
{
    if (section < 1 || section > m_msgArray.size())
        return;
    // A copy, not a reference into m_msgArray, so it stays valid if the list is rebuilt while the
    // new screen opens.
    const Msg card = m_msgArray.at(section - 1);
    // Stored before the screen is opened, so that it can find its parameters from the start.
    putValueToParamDictionary(QStringLiteral("msg_params"), card.params, QStringLiteral("msg_params"));
    openNamedScreen(card.view);
}

void HomeViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Comes before the checks, so the highlight also goes from rows that open nothing, such as the
    // strip.
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (indexPath.section < 1 || indexPath.section > m_msgArray.size())
        return;
    const QList<Msg> &rows = m_msgArray.at(indexPath.section - 1).newsPagerArray;
    if (indexPath.row < 0 || indexPath.row >= rows.size())
        return;
    const Msg item = rows.at(indexPath.row);
    putValueToParamDictionary(QStringLiteral("msg_params"), item.params, QStringLiteral("msg_params"));
    openNamedScreen(item.view);
}

// ---- the widget's first fill -------------------------------------------------------------------

void HomeViewController::saveUserFullcodes(const QStringList &fullcodes)
{
    saveUserFullcodes(fullcodes, platform::SharedDefaults::shared());
}

void HomeViewController::saveUserFullcodes(const QStringList &fullcodes, platform::UserDefaults &suite)
{
    // This is a first fill: once the suite holds any codes they are kept, and an empty input
    // writes nothing.
    if (fullcodes.isEmpty() || !widgetsuite::storedFullcodes(suite).isEmpty())
        return;
    QString text;
    // Each code is followed by a comma, the last one too: A and B become "A,B,". mid() copes with
    // a list shorter than kMaxStocks and cuts a longer one.
    for (const QString &code : fullcodes.mid(0, widgetsuite::kMaxStocks))
        text += code + QLatin1Char(',');
    suite.setString(QLatin1String(widgetsuite::kUserFullcodes), text);
    suite.synchronize();
}

void HomeViewController::openNamedScreen(const QString &className)
{
    // Names come from message and menu data, so one without a registered screen is to be expected
    // and ends in a log line.
    if (className.isEmpty() || !ui::ScreenRegistry::instance().contains(className)) {
        qCInfo(lcHome) << "no screen is registered as" << className << "- nothing opened";
        return;
    }
    pageToOrBackWithName(className);
}

void HomeViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Negative while the list is pulled down. At -10 the button's opacity is -10 / 20 + 1 = 0.5
    // and at -20 it is 0; the upper limit of 1 takes effect for values just above zero.
    const double y = scrollView->contentOffset().y();
    // The button fades out over the first 20 points of a pull-down. At rest it is drawn whole: at
    // half opacity its white title turns grey over the list and no longer reads.
    if (y < 1)
        ui::setAlpha(m_btnNewMsg, std::min(y / 20.0 + 1.0, 1.0));
    m_tvMsg->scrollViewDidScroll(scrollView);
}

void HomeViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_tvMsg->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// ---------------------------------------------------------------------------------------------
// The menu host

void HomeViewController::moveViewWithX(double x)
{
    // Position, scale and opacity all follow from this one clamped x, so a drag and an animation
    // pass through the same states. Closed, the scale is 1.0 and the menu's opacity 0.2; halfway
    // they are 0.95 and 0.6; fully open 0.9 and 1.0.
    x = std::clamp(x, 0.0, double(MenuOpenX));
    const QRect frame = ui::frame(m_mainView);
    ui::setFrame(m_mainView, QRect(int(std::lround(x)), frame.y(), frame.width(), frame.height()));
    const double scale = 1.0 - 0.1 * x / MenuOpenX;
    ui::setTransform(m_mainView, QTransform::fromScale(scale, scale));
    const double alpha = 0.2 + 0.8 * x / MenuOpenX;
    ui::setAlpha(m_mainLeftMenuView, alpha);
    ui::setAlpha(m_ivStatusBar, alpha);
}

void HomeViewController::homeViewPan(ui::PanGestureRecognizer &pan)
{
    switch (pan.state()) {
    case ui::GestureRecognizer::State::Began:
        // The translation counts from the start of the drag, so the start position has to be
        // remembered. A drag of -40 from the open position leads to MenuOpenX - 40; without it the
        // panel would jump to the closed edge first.
        m_pastX = ui::frame(m_mainView).x();
        break;
    case ui::GestureRecognizer::State::Changed:
        moveViewWithX(m_pastX + pan.translationInView(this).x());
        break;
    case ui::GestureRecognizer::State::Ended:
    case ui::GestureRecognizer::State::Cancelled:
    case ui::GestureRecognizer::State::Failed:
        // A cancelled or failed drag settles as well, otherwise the panel could stay halfway.
        stopMoveView();
        break;
    default:
        break;
    }
}

void HomeViewController::stopMoveView()
{
    // The nearer state is not computed; the fixed threshold decides. A panel exactly at
    // MenuCloseThreshold opens.
    stopViewWithHide(ui::frame(m_mainView).x() < MenuCloseThreshold, true);
}

// Drags, taps and buttons all end here, which keeps the menu's flag, the tap recognizer and the
// list in step: with the menu open the recognizer is on and the list off, and closed it is the
// reverse. endAnimate picks the shorter 0.2 for a finished drag, which has covered part of the way
// already; taps and buttons use 0.4.
void HomeViewController::stopViewWithHide(bool hide, bool endAnimate)
{
    const bool open = !hide;
    m_mainLeftMenuView->setIsShowMenu(open);
    m_tableViewTapGesture->setEnabled(open);
    m_tvMsg->setEnabled(!open);
    // The list lets its touches through while the menu is open, so that a tap on it closes the menu.
    m_tvMsg->setAttribute(Qt::WA_TransparentForMouseEvents, open);
    // The completion may run after the screen has been destroyed. The QPointer is null by then and
    // the call is skipped.
    const QPointer<HomeViewController> self(this);
    ui::animate(
        endAnimate ? 0.2 : 0.4, [this, open] { moveViewWithX(open ? MenuOpenX : 0); },
        [self, open](bool) {
            if (self)
                self->hideLastButton(open, true);
        });
    // Opening with new items pending brings the top of the menu into view.
    if (open && m_allNewNum >= 1)
        m_mainLeftMenuView->tvMenu()->setContentOffset(QPointF(0, 0), true);
}

void HomeViewController::hideLastButton(bool menuOpen, bool animated)
{
    const QRect frame = ui::frame(m_lastBtnView);
    // Only x changes. An x of screenWidth puts the container just past the right edge, where the
    // title bar no longer shows it.
    const QRect target(menuOpen ? ui::metrics::screenWidth : LastButtonX, frame.y(), frame.width(), frame.height());
    if (!animated) {
        ui::setFrame(m_lastBtnView, target);
        return;
    }
    ui::animate(0.5, menuOpen ? 0.0 : 0.5, [this, target] { ui::setFrame(m_lastBtnView, target); });
}

void HomeViewController::homeViewTap()
{
    stopViewWithHide(true, false);
}

void HomeViewController::rightBtnAction()
{
    stopViewWithHide(true, false);
}

void HomeViewController::mainMenuListAction()
{
    // Opens without toggling: a tap while the menu is open runs the opening again and leaves it
    // open.
    stopViewWithHide(false, false);
}

// ---------------------------------------------------------------------------------------------
// Menu taps

void HomeViewController::mainLeftMenuUserInfoOnClick()
{
    pageToViewControllerForName(QStringLiteral("MyHomeViewController"));
}

void HomeViewController::mainLeftMenuItemOnClick(unsigned row, const MainLeftMenuItem::Ptr &item, int newNum)
{
    Q_UNUSED(row)
    if (!item)
        return;
    // A component numbered 100000 is treated like an ordinary item here and gets none of these
    // parameters. The others have theirs stored before the screen is opened further down.
    if (item->isComponents && item->number != 100000) {
        // The component's entry screen shows its welcome overlay.
        putValueToParamDictionary(QStringLiteral("ShowWelcomeImage"), true, QStringLiteral("ShowWelcomeImage"));
        if (item->viewController == QLatin1String("SubscribedNewPaperList"))
            putValueToParamDictionary(QStringLiteral("Newspaper"), true, QStringLiteral("needUpdate"));
        // Written into the item itself, so the new name stays for later taps on it and this
        // comparison no longer matches.
        if (item->viewController == QLatin1String("StockPKIndexViewController"))
            item->viewController = QStringLiteral("StockPKIndex");
    }
    // With newNum 3, an item numbered 7 stores the flag while number 5 does not.
    if (newNum > 0 && item->number != 5)
        putValueToParamDictionary(QStringLiteral("RefreshHeader"), true, QStringLiteral("RefreshHeader"));
    // This screen is presented in landscape and bypasses openNamedScreen(), so the registry is
    // checked here as well. The return keeps it from also being opened the ordinary way.
    if (item->viewController == QLatin1String("KLinearenaPublicMainVC")) {
        if (ui::ScreenRegistry::instance().contains(item->viewController))
            pagePresentModalLandscapeViewControllerForName(item->viewController);
        else
            qCInfo(lcHome) << "no screen is registered as" << item->viewController << "- nothing opened";
        return;
    }
    openNamedScreen(item->viewController);
}
