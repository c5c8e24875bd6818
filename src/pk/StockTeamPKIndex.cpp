/*
 * Drives the screen through two shared values: m_tagFlag, the tab that decides which list is asked
 * for, and m_bReqFinished, the gate that a request closes when it starts and its reply or failure
 * opens again. viewDidLoad builds the views and asks for the standing, and that reply asks for the
 * first list. A tab tap or a pull goes through requestList to listFinished, which fills
 * m_tableData, and the table methods draw their rows from it. Accepting a game runs from a cell's
 * key through the stock overlay to sendJoin, and success loads the user's own games again. Code
 * that starts a follow-up request must open the gate first, because requestList and sendJoin
 * return silently while it is closed.
 */
#include "pk/StockTeamPKIndex.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"
#include "pk/StockTeamPKJsonParser.h"
#include "pk/StockTeamPKSQLManager.h"
#include "pk/StockTeamPKSelectView.h"
#include "pk/TeamPkViews.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/StateKeys.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Used both as the dictionary name and as the key within it.
const QString kWelcome = QStringLiteral("ShowWelcomeImage");
const QString kTeamMsgParams = QStringLiteral("msg_params");

using teampkviews::label;

// The unchecked key has a bottom border in its own background colour, so the 2 pixels are taken up
// in both states and the caption does not move when the key is checked.
QString tabKeyStyle()
{
    return QStringLiteral(
        "QPushButton { color: rgb(150,170,186); background: rgb(20,34,46); border: none;"
        " border-bottom: 2px solid rgb(20,34,46); }"
        "QPushButton:checked { color: white; border-bottom: 2px solid rgb(0,160,233); }"
        "QPushButton:disabled { color: rgb(90,100,110); }");
}

} // namespace

// Only the title bar's parts are made here. The list, the tabs and the overlay wait for
// viewDidLoad, so their pointers are null until then.
StockTeamPKIndex::StockTeamPKIndex(QWidget *parent) : StockTeamPKListVC(QStringLiteral("荐股2v2"), parent)
{
    const StockArticleTitleBar &bar = m_titleBar;
    m_rightBtn = bar.addRightButton(QStringLiteral("规则"));
    m_rightBtn->setObjectName(QStringLiteral("rightBtn"));
    connect(m_rightBtn, &QPushButton::clicked, this, [this] { rightButtonClicked(); });
    m_indicatorView = new QMXActivityIndicator(bar.bar);
    m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
    m_indicatorView->setColor(Qt::white);
    const QRect right = m_rightBtn->geometry();
    // Puts a 20 by 20 spinner to the left of the rules key with 6 pixels between them: a key
    // starting at x 270 gives a spinner from 244 up to 264.
    m_indicatorView->setGeometry(right.x() - 26, right.center().y() - 10, 20, 20);
}

// The overlay is a child widget, deleted by the QWidget destructor after this class's members are
// gone. Its callbacks capture this, so they are dropped here first. m_topView is null when
// viewDidLoad never ran.
StockTeamPKIndex::~StockTeamPKIndex()
{
    detachList();
    if (m_topView)
        m_topView->clearDelegate();
}

// Gives null for a number outside 1 to 3. setTabsEnabled uses the result unchecked and so must
// stay within that range.
QPushButton *StockTeamPKIndex::tabButton(int tab) const
{
    return tab == 1 ? m_matchBtn : tab == 2 ? m_placeBtn : tab == 3 ? m_focusBtn : nullptr;
}

// The order matters at the end: setTabsEnabled needs the keys from buildTabBar, and the reply to
// requestUserInfo writes into the labels from buildHeader.
void StockTeamPKIndex::viewDidLoad()
{
    StockTeamPKListVC::viewDidLoad();
    const int top = ui::metrics::titleBarHeight;
    // The list fills the space between the title bar and the bottom bar: with a height of 600 and
    // a title bar of 44 it gets 600 - 44 - 48 = 508.
    const int listHeight = height() - top - BottomBarHeight;
    m_tipView = new QWidget(this);
    m_tipView->setObjectName(QStringLiteral("tipView"));
    // Starts 92 + 38 = 130 below the title bar, just under the two section headers, where the
    // first room would otherwise be.
    m_tipView->setGeometry(0, top + StandingHeight + TabBarHeight, width(), 120);
    auto *tip = label(m_tipView, 0, QRect(20, 20, width() - 40, 80), 14, pk::colors::teamMeta);
    tip->setWordWrap(true);
    tip->setAlignment(Qt::AlignCenter);
    tip->setText(QStringLiteral("你还没有参加过比赛\n点击下方“开始比赛”，和好友组队出战吧！"));
    makeList(QRect(0, top, width(), listHeight));
    m_tipView->lower();
    m_tipView->hide(); // until a reply shows that there are no games
    buildHeader();
    buildTabBar();
    buildBottomBar();
    buildPlacard();
    // Reaches down to the screen's lower edge, so the overlay covers the bottom bar as well as the
    // list.
    m_topView = new StockTeamPKSelectView(QRect(0, top, width(), height() - top), this);
    StockTeamPKSelectViewDelegate overlay;
    overlay.startButtonResult = [this](const QString &fdm, const QString &jc) { startButtonResult(fdm, jc); };
    // Undoes the setCanDragBack(false) of joinTeamPKButtonClicked when the overlay is tapped away.
    overlay.handleTapForRemoveView = [this] { setCanDragBack(true); };
    m_topView->setDelegate(std::move(overlay));
    m_tagFlag = 1;
    m_bReqFinished = true;
    setTabsEnabled(true, 1);
    requestUserInfo();
    if (getValueFromModelDictionary(kWelcome, kWelcome).toBool()) {
        // The flag is removed once it has been read, so the welcome picture is not shown again for
        // the same flag.
        showWelcomeImageWithType(4);
        removeParamFromModelDictionary(kWelcome, kWelcome);
    }
}

void StockTeamPKIndex::viewDidAppear(bool animated)
{
    StockTeamPKListVC::viewDidAppear(animated);
    // Opened from a notice: nothing in it is for this screen.
    if (getValueFromModelDictionary(kTeamMsgParams, kTeamMsgParams).isValid())
        removeModelDictionaryFromParamDictionary(kTeamMsgParams);
    if (getValueFromModelDictionary(teampk::Dict, teampk::NeedRefreshKey).isValid()) {
        // The mark is taken away before loading, so one change leads to one reload and not to
        // another each time the screen appears.
        removeParamFromModelDictionary(teampk::Dict, teampk::NeedRefreshKey);
        switch (m_tagFlag) {
        case 2: allPlayingButtonClicked(); break;
        case 3: focusButtonClicked(); break;
        default: myMatchButtonClicked(); break;
        }
    }
}

// The view is created hidden and without a position, since the table places it as the header of
// section 0. Its height has to agree with heightForHeaderInSection.
void StockTeamPKIndex::buildHeader()
{
    m_headerView = new QWidget(this);
    m_headerView->setObjectName(QStringLiteral("headerView"));
    m_headerView->resize(width(), StandingHeight);
    m_headerView->hide();
    m_avatar = new QMXHeadView(QRect(14, 14, 60, 60), m_headerView);
    ui::setTag(m_avatar, 100);
    m_name = label(m_headerView, 101, QRect(86, 12, 150, 22), 16, pk::colors::teamZero, true);
    m_level = label(m_headerView, 106, QRect(240, 12, 66, 22), 14, pk::colors::teamAccent, true);
    m_level->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_win = label(m_headerView, 102, QRect(86, 40, 70, 20), 14, pk::colors::teamRise);
    m_lost = label(m_headerView, 103, QRect(156, 40, 70, 20), 14, pk::colors::teamFall);
    m_points = label(m_headerView, 105, QRect(226, 40, 80, 20), 14, pk::colors::teamLevel3);
    m_points->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label(m_headerView, 0, QRect(86, 64, 80, 20), 13, pk::colors::teamMeta)->setText(QStringLiteral("平均收益率"));
    m_rate = label(m_headerView, 104, QRect(166, 62, 140, 24), 17, pk::colors::teamZero, true);
    // Fills the labels from a default record, so the header has contents before the first reply.
    showStanding();
}

void StockTeamPKIndex::buildTabBar()
{
    m_selectView = new QWidget(this);
    m_selectView->setObjectName(QStringLiteral("selectView"));
    m_selectView->resize(width(), TabBarHeight);
    m_selectView->setAutoFillBackground(true);
    QPalette pal = m_selectView->palette();
    pal.setColor(QPalette::Window, pk::colors::teamPanel);
    m_selectView->setPalette(pal);
    m_selectView->hide();
    const QString titles[] = {QStringLiteral("我的比赛"), QStringLiteral("正在进行"), QStringLiteral("我的关注")};
    // Holds the addresses of the member pointers, so the loop can set the three members in the
    // same order as the titles.
    QPushButton **keys[] = {&m_matchBtn, &m_placeBtn, &m_focusBtn};
    const int w = width() / 3;
    for (int i = 0; i < 3; ++i) {
        auto *key = new QPushButton(titles[i], m_selectView);
        // The last key takes what the division leaves over: at a width of 320 the first two get
        // 106 each and the third 320 - 212 = 108, so no gap remains at the right edge.
        key->setGeometry(i * w, 0, i == 2 ? width() - 2 * w : w, TabBarHeight);
        key->setCheckable(true);
        ui::markStateKey(key);
        key->setFont(ui::systemFont(15, true));
        key->setStyleSheet(tabKeyStyle());
        *keys[i] = key;
    }
    m_matchBtn->setObjectName(QStringLiteral("matchBtn"));
    m_placeBtn->setObjectName(QStringLiteral("placeBtn"));
    m_focusBtn->setObjectName(QStringLiteral("focusBtn"));
    // A checkable key checks itself on a click; the reply decides what shows as selected.
    connect(m_matchBtn, &QPushButton::clicked, this, [this] { myMatchButtonClicked(); });
    connect(m_placeBtn, &QPushButton::clicked, this, [this] { allPlayingButtonClicked(); });
    connect(m_focusBtn, &QPushButton::clicked, this, [this] { focusButtonClicked(); });
}

void StockTeamPKIndex::buildBottomBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setGeometry(0, height() - BottomBarHeight, width(), BottomBarHeight);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, pk::colors::teamPanel);
    bar->setPalette(pal);
    // For each key: the object name, the caption, the screen it leads to, and whether it gets the
    // red main style.
    const struct {
        const char *name;
        QString title;
        QString screen;
        bool main;
    } keys[] = {{"teamRankButton", QStringLiteral("战队排行"), QStringLiteral("StockTeamPKRankingVC"), false},
                {"startPlayButton", QStringLiteral("开始比赛"), QStringLiteral("StockTeamPKBegin"), true},
                {"myPageButton", QStringLiteral("我的主页"), QStringLiteral("StockTeamPKMyPage"), false}};
    const int w = width() / 3;
    for (int i = 0; i < 3; ++i) {
        auto *key = new QPushButton(keys[i].title, bar);
        key->setObjectName(QString::fromLatin1(keys[i].name));
        // Each key sits 6 pixels inside its third: at a width of 320 the keys start at 6, 112 and
        // 218, each 94 wide and 36 high.
        key->setGeometry(i * w + 6, 6, w - 12, BottomBarHeight - 12);
        key->setFont(ui::systemFont(15, true));
        key->setStyleSheet(keys[i].main
                               ? QStringLiteral("QPushButton { color: white; background: rgb(200,55,42); border-radius: 4px; }")
                               : QStringLiteral("QPushButton { color: white; background: rgb(40,64,84); border-radius: 4px; }"));
        // Copied for the lambda, because the keys array ends with this method while the connection
        // lives on.
        const QString screen = keys[i].screen;
        connect(key, &QPushButton::clicked, this, [this, screen] { pageToOrBackWithName(screen); });
    }
}

void StockTeamPKIndex::buildPlacard()
{
    m_placardView = new QWidget(this);
    m_placardView->setObjectName(QStringLiteral("placardView"));
    // This resting frame is the one that showPlacard grows the panel to and that placardOKAction
    // puts back after shrinking it.
    m_placardView->setGeometry(20, 110, width() - 40, 330);
    m_placardView->setAutoFillBackground(true);
    QPalette pal = m_placardView->palette();
    pal.setColor(QPalette::Window, pk::colors::teamPanel);
    m_placardView->setPalette(pal);
    m_lbPTitle = label(m_placardView, 0, QRect(12, 10, m_placardView->width() - 24, 26), 17, pk::colors::teamZero, true);
    m_lbPTitle->setAlignment(Qt::AlignCenter);
    m_tvPInfo = label(m_placardView, 0, QRect(14, 44, m_placardView->width() - 28, 230), 14, pk::colors::teamComment);
    m_tvPInfo->setWordWrap(true);
    m_tvPInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *ok = new QPushButton(QStringLiteral("返回"), m_placardView);
    ok->setObjectName(QStringLiteral("placardOK"));
    ok->setGeometry(m_placardView->width() / 2 - 60, 284, 120, 34);
    ok->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(0,160,233); border-radius: 4px; }"));
    connect(ok, &QPushButton::clicked, this, [this] { placardOKAction(); });
    m_placardView->hide();
}

// Works with or without a standing: without one the values come from a default record and the name
// is cleared instead of being styled by level.
void StockTeamPKIndex::showStanding()
{
    // Must be declared outside the conditional expression, since u may refer to it for the rest of
    // the method.
    const VsGameUser empty;
    const VsGameUser &u = m_user ? *m_user : empty;
    m_avatar->showImageViewWithURL(u.headurl, false, myUserId(), true, u.userLevel);
    if (m_user)
        setLabelName(m_name, u.name, u.cl);
    else
        m_name->clear();
    m_win->setText(QStringLiteral("胜:%1").arg(u.win));
    m_lost->setText(QStringLiteral("负:%1").arg(u.lost));
    setLabelValue(m_rate, u.rate);
    m_points->setText(QStringLiteral("积分:%1").arg(u.myPoint));
    m_level->setText(levelText(u.cl));
}

// ---- the standing and the lists ----

void StockTeamPKIndex::requestUserInfo()
{
    // A second call while a request runs is dropped, not queued.
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    m_indicatorView->startAnimating();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqVsGameUserInfo(
        this, myUserId(),
        [this](const QVariant &reply) {
            // The gate opens before requestList is called below, which would otherwise return
            // without loading the first list.
            m_bReqFinished = true;
            m_indicatorView->stopAnimating();
            StockTeamPKJsonParser parser;
            m_user = parser.parserVsGameUser(reply.toMap().value(QStringLiteral("user")));
            showStanding();
            // The first list is the user's own games, so the tab is set back to 1 before the
            // cursor of that tab is passed.
            m_tagFlag = 1;
            requestList(NewestCursor);
        },
        [this](const QMXHttpError &) {
            // Without a standing no list is asked for. The header keeps what it showed before.
            m_bReqFinished = true;
            m_indicatorView->stopAnimating();
        });
    // A null request counts as not sent. The gate has to be opened here, or later requests would
    // be turned away.
    if (!sent) {
        m_bReqFinished = true;
        m_indicatorView->stopAnimating();
    }
}

// Pages by cursor, so unlike the other two tabs it sets no page count.
void StockTeamPKIndex::myMatchButtonClicked()
{
    if (!m_bReqFinished) {
        // While a request runs, the tap sends nothing and leaves m_tagFlag alone. The keys go off
        // with none shown as selected.
        setTabsEnabled(false, 0);
        return;
    }
    m_tagFlag = 1;
    // Marks a load from the top, so that listFinished empties the table if the reply holds no
    // rooms.
    m_refreshTableView->bDragDir = true;
    requestList(NewestCursor);
}

void StockTeamPKIndex::allPlayingButtonClicked()
{
    if (!m_bReqFinished) {
        setTabsEnabled(false, 0);
        return;
    }
    m_tagFlag = 2;
    // The list's page count and the page asked for below must agree, as later pulls take their
    // page number from beginPull.
    m_refreshTableView->setPageCount(1);
    m_refreshTableView->bDragDir = true;
    requestList(QStringLiteral("1"));
}

void StockTeamPKIndex::focusButtonClicked()
{
    if (!m_bReqFinished) {
        setTabsEnabled(false, 0);
        return;
    }
    m_tagFlag = 3;
    m_refreshTableView->setPageCount(1);
    m_refreshTableView->bDragDir = true;
    requestList(QStringLiteral("1"));
}

// Checks the one key whose number equals selected. With 0 no number matches, so
// setTabsEnabled(false, 0) leaves three keys that are off and unchecked.
void StockTeamPKIndex::setTabsEnabled(bool enabled, int selected)
{
    for (int tab = 1; tab <= 3; ++tab) {
        QPushButton *key = tabButton(tab);
        key->setEnabled(enabled);
        key->setChecked(tab == selected);
    }
}

// Sends by m_tagFlag, so callers set the tab first and pass the matching kind of argument: a
// creation time for tab 1, a page number for tabs 2 and 3.
void StockTeamPKIndex::requestList(const QString &cursorOrPage)
{
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    m_indicatorView->startAnimating();
    ComponentsNetWorkManage *net = ComponentsNetWorkManage::shareSingleNetWork();
    const auto finish = [this](const QVariant &reply) { listFinished(reply); };
    const auto fail = [this](const QMXHttpError &) { listFailed(); };
    QPointer<QMXHttpRequest> sent;
    switch (m_tagFlag) {
    case 2: sent = net->reqVsGameGetPlaceGame(this, myUserId(), cursorOrPage, finish, fail); break;
    case 3: sent = net->reqVsGameGetMyAttGame(this, myUserId(), cursorOrPage, finish, fail); break;
    default: sent = net->reqVsGameGetMyGame(this, myUserId(), cursorOrPage, finish, fail); break;
    }
    // Has to come before the check below: listFailed turns the keys on again, and the other order
    // would leave them off after a request that was not sent.
    setTabsEnabled(false, 0);
    if (!sent)
        listFailed();
}

void StockTeamPKIndex::listFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    m_indicatorView->stopAnimating();
    // The tab is selected even when the reply reports a failure, so the user can tap again.
    setTabsEnabled(true, m_tagFlag);
    QMXRefreshTableView *list = m_refreshTableView;
    // A refused reply leaves the rows shown so far in place.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        showToastCenter(QStringLiteral("获取列表失败，请尝试刷新"));
        endLoadingNoMore();
        return;
    }
    StockTeamPKJsonParser parser;
    QList<VsGameRoom> rooms = parser.parserVsGameRoomList(reply);
    if (!rooms.isEmpty()) {
        // True means that the new rooms replace the old ones. Otherwise they are added below them:
        // 20 rows and a reply of 10 make 30.
        if (endLoadingWithRows())
            m_tableData.clear();
        // The counts of reminders live on the phone and not in the reply, so they are looked up
        // per room. Tab 2, all games under way, goes without them.
        if (m_tagFlag != 2) {
            for (VsGameRoom &room : rooms)
                room.remindcount = StockTeamPKSQLManager::selectRemindCount(room.roomId, myUserId());
        }
        m_tableData += rooms;
        list->reloadData();
    } else {
        // An empty reply to a load from the top means that the list is empty, so old rows go and
        // paging starts over. After a pull at the bottom it only means that there is no more, and
        // the rows stay.
        if (list->bDragDir) {
            m_tableData.clear();
            list->setPageCount(1);
            list->reloadData();
        }
        endLoadingNoMore();
    }
    // The list is see-through where it has no rows, so the hint is hidden, not only put behind it.
    const bool hint = m_tableData.isEmpty() && m_tagFlag == 1;
    // Tabs 2 and 3 may be empty without the hint, since its text speaks of the user's own games.
    m_tipView->setVisible(hint);
    if (hint)
        m_tipView->raise();
    else
        m_tipView->lower();
}

// Also called by requestList when nothing was sent. The rows and m_tagFlag are kept, so a pull
// asks for the same tab again, though no key shows as selected.
void StockTeamPKIndex::listFailed()
{
    m_bReqFinished = true;
    setTabsEnabled(true, 0);
    m_indicatorView->stopAnimating();
    showToastCenter(QStringLiteral("请求列表失败"));
    endLoadingNoMore();
}

// ---- rooms ----

int StockTeamPKIndex::rowOfRoom(const QString &roomId) const
{
    // Without this an empty id would match a room that has no id itself.
    if (roomId.isEmpty())
        return -1;
    for (int i = 0; i < m_tableData.size(); ++i) {
        if (m_tableData.at(i).roomId == roomId)
            return i;
    }
    // The room is no longer in the table, for example after the list was replaced. Callers must
    // check for the negative row.
    return -1;
}

StockTeamPKIndexCell *StockTeamPKIndex::cellOfRoom(const QString &roomId) const
{
    const int row = rowOfRoom(roomId);
    ui::TableView *table = tableView();
    if (row < 0 || !table)
        return nullptr;
    // Rooms are in section 1, as section 0 has only a header. The cast gives null when there is no
    // cell, so callers check the result.
    return qobject_cast<StockTeamPKIndexCell *>(table->cellForRowAtIndexPath(ui::IndexPath(1, row)));
}

void StockTeamPKIndex::openRoom(int row)
{
    if (row >= 0 && row < m_tableData.size())
        openRoomOf(m_tableData.at(row));
}

void StockTeamPKIndex::joinTeamPKButtonClicked(StockTeamPKIndexCell *cell)
{
    if (!cell)
        return;
    // Keeps the id and not the cell or its row, because cells are reused and rows can change while
    // the overlay is open.
    m_joinRoomId = cell->room().roomId;
    m_topView->showTopView();
    m_topView->requestTimeInfo(myUserId());
    m_topView->raise();
    // Switches off dragging back to the previous screen while the stock is being chosen.
    setCanDragBack(false);
}

void StockTeamPKIndex::startButtonResult(const QString &fdm, const QString &)
{
    // Without a stock nothing is sent and the overlay stays open for another choice.
    if (fdm.isEmpty()) {
        showToastCenter(QStringLiteral("请选择股票"));
        return;
    }
    if (StockTeamPKIndexCell *cell = cellOfRoom(m_joinRoomId)) {
        for (int i = 0; i < 2; ++i) {
            QPushButton *key = cell->place(i).action;
            // A place may have no action key or a hidden one, so just the key on show is turned
            // into the waiting state. joinFailed reverses this.
            if (key && key->isVisible()) {
                key->setText(QStringLiteral("应战中.."));
                key->setEnabled(false);
            }
        }
    }
    // Accepting goes ahead even while another request runs.
    m_bReqFinished = true;
    sendJoin(fdm);
}

void StockTeamPKIndex::sendJoin(const QString &fdm)
{
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqVsGameFriendJoinRandRoom(
        this, myUserId(), fdm, m_joinRoomId, [this](const QVariant &reply) { joinFinished(reply); },
        [this](const QMXHttpError &) { joinFailed(); });
    // Before the null check for the same reason as in requestList: joinFailed switches the keys
    // back on.
    setTabsEnabled(false, 0);
    if (!sent)
        joinFailed();
}

void StockTeamPKIndex::joinFinished(const QVariant &reply)
{
    // Must precede myMatchButtonClicked, which on a closed gate would only switch the tabs off.
    m_bReqFinished = true;
    dismissProgress();
    setTabsEnabled(true, m_tagFlag);
    const QString msg = QMXBaseParserJson::stringParser(reply.toMap(), QStringLiteral("msg"));
    if (QMXBaseParserJson::parseBaseIsOk(reply)) {
        showProgressHUDCompleteMessage(QStringLiteral("应战成功"), msg, SuccessPicture);
        // Goes to tab 1 and loads it from the top, whichever tab the room was accepted from.
        myMatchButtonClicked();
    } else {
        showProgressHUDCompleteMessage(QStringLiteral("应战失败"), msg, ErrorPicture);
        // Sets the cells up from their rooms again, after startButtonResult changed a key's
        // caption directly in the cell.
        m_refreshTableView->reloadData();
    }
    m_topView->removeView();
    m_topView->cleanText();
}

void StockTeamPKIndex::joinFailed()
{
    m_bReqFinished = true;
    setTabsEnabled(true, 1);
    dismissProgress();
    showProgressHUDCompleteMessage(QStringLiteral("应战失败"), QString(), ErrorPicture);
    // Puts back the caption and state changed by startButtonResult. The cell is looked up again by
    // id, and nothing is done if the room has left the table.
    if (StockTeamPKIndexCell *cell = cellOfRoom(m_joinRoomId)) {
        for (int i = 0; i < 2; ++i) {
            QPushButton *key = cell->place(i).action;
            if (key && key->isVisible()) {
                key->setText(QStringLiteral("我要应战"));
                key->setEnabled(true);
            }
        }
    }
}

void StockTeamPKIndex::remindButtonClicked(StockTeamPKIndexCell *cell)
{
    if (!cell)
        return;
    // A copy, so the checks and the request work on one room even if the cell is given another.
    const VsGameRoom room = cell->room();
    const QString me = myUserId();
    QString mate;
    // Looks at the first team's two places and picks the one the user does not hold: with "7" in
    // t1One and "9" in t1Two, user "7" reminds "9". A user in neither place leaves mate empty.
    if (!room.t1One.isVacant() && room.t1One.userId == me)
        mate = room.t1Two.userId;
    else if (!room.t1Two.isVacant() && room.t1Two.userId == me)
        mate = room.t1One.userId;
    // An empty id or "0" means that there is nobody to remind, so no request is made.
    if (mate.isEmpty() || mate == QLatin1String("0") || room.roomId.isEmpty())
        return;
    if (!m_bReqFinished)
        return;
    m_remindRoomId = room.roomId;
    m_bReqFinished = false;
    showProgressDefaultText();
    const QString roomId = room.roomId;
    // Shared by the error callback and the case where nothing was sent. The callback holds its own
    // copy, which outlives this method.
    const auto failed = [this] {
        m_bReqFinished = true;
        dismissProgress();
        showProgressHUDCompleteMessage(QStringLiteral("提醒失败"), QString(), ErrorPicture);
        setTabsEnabled(true, 1);
    };
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStockTeamPKRemindTa(
        this, me, mate, roomId,
        [this, roomId](const QVariant &reply) {
            m_bReqFinished = true;
            dismissProgress();
            setTabsEnabled(true, 1);
            const QString msg = QMXBaseParserJson::stringParser(reply.toMap(), QStringLiteral("msg"));
            if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
                showProgressHUDCompleteMessage(QStringLiteral("提醒失败"), msg, ErrorPicture);
                return;
            }
            // The count goes up only after the server accepted the reminder. It is stored on the
            // phone first, then copied to the row if the room is still listed.
            const qint64 count = StockTeamPKSQLManager::updateRemindCount(roomId, myUserId());
            const int row = rowOfRoom(roomId);
            if (row >= 0)
                m_tableData[row].remindcount = count;
            m_refreshTableView->reloadData();
            showProgressHUDCompleteMessage(QStringLiteral("提醒成功"), msg, SuccessPicture);
        },
        [failed](const QMXHttpError &) { failed(); });
    setTabsEnabled(false, 0);
    if (!sent)
        failed();
}

// ---- the rules ----

void StockTeamPKIndex::rightButtonClicked()
{
    // Neither reads nor closes the gate, so the rules can be asked for while a list is loading.
    m_indicatorView->startAnimating();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqVsGameGetDes(
        this, myUserId(),
        [this](const QVariant &reply) {
            m_indicatorView->stopAnimating();
            StockTeamPKJsonParser parser;
            const std::optional<VsGameDes> des = parser.parserVsGameDes(reply.toMap().value(QStringLiteral("VsGameDes")));
            // Empty rules open no panel. An empty title does, and showPlacard then puts its
            // failure text there.
            if (des && !des->des.isEmpty())
                showPlacard(des->title, des->des);
        },
        [this](const QMXHttpError &) { m_indicatorView->stopAnimating(); });
    if (!sent)
        m_indicatorView->stopAnimating();
}

void StockTeamPKIndex::showPlacard(const QString &title, const QString &text)
{
    // Ignored while the panel is up, since its frame may be partway through an animation and would
    // be taken for the full size.
    if (m_placardView->isVisible())
        return;
    const bool missing = title.isEmpty() || text.isEmpty();
    m_lbPTitle->setText(missing ? QStringLiteral("获取数据失败") : title);
    m_tvPInfo->setText(missing ? QStringLiteral("请点击返回重试") : text);
    m_placardView->show();
    m_placardView->raise();
    // Read before the panel is shrunk, as this is the frame the animation ends on.
    const QRect full = m_placardView->geometry();
    const QPoint c = full.center();
    // Starts at a fifth of the size around the same centre: a frame of 280 by 330 at (20, 110) has
    // its centre at (159, 274) and starts as 56 by 66 at (131, 241).
    ui::setFrame(m_placardView, QRect(c.x() - full.width() / 10, c.y() - full.height() / 10, full.width() / 5, full.height() / 5));
    ui::setAlpha(m_placardView, 0);
    ui::animate(0.35, [this, full] {
        ui::setFrame(m_placardView, full);
        ui::setAlpha(m_placardView, 1);
    });
}

void StockTeamPKIndex::placardOKAction()
{
    if (!m_placardView->isVisible())
        return;
    const QRect full = ui::frame(m_placardView);
    const QPoint c = full.center();
    // The completion may run after the screen is gone, so it holds a guarded pointer and does not
    // use this.
    QPointer<QWidget> placard(m_placardView);
    ui::animate(
        0.35, [this, c] { ui::setFrame(m_placardView, QRect(c.x(), c.y(), 3, 3)); },
        [placard, full](bool) {
            if (!placard)
                return;
            placard->hide();
            // Restores the full frame while the panel is hidden. Without it the next showPlacard
            // would read the 3 by 3 frame and grow to that.
            ui::setFrame(placard, full);
        });
}

// ---- table ----

int StockTeamPKIndex::numberOfRowsInSection(ui::TableView *, int section)
{
    // Section 0 has no rows and exists for its header, the standing. The rooms are the rows of
    // section 1.
    return section == 1 ? int(m_tableData.size()) : 0;
}

ui::TableViewCell *StockTeamPKIndex::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<StockTeamPKIndexCell *>(table->dequeueReusableCell(StockTeamPKIndexCell::Identifier));
    if (!cell) {
        cell = new StockTeamPKIndexCell;
        // Set once when the cell is made. The cell passes itself, and its room is read at the tap,
        // so reuse for another row needs no new callback.
        cell->joinTeamPKButtonClicked = [this](StockTeamPKIndexCell *c, QPushButton *) { joinTeamPKButtonClicked(c); };
        cell->remindButtonClicked = [this](StockTeamPKIndexCell *c, QPushButton *) { remindButtonClicked(c); };
    }
    // The tab number is cast straight to the cell's List type, so the values of that type have to
    // stay in step with the tabs 1 to 3.
    cell->setRoom(m_tableData.at(indexPath.row), StockTeamPKIndexCell::List(m_tagFlag), myUserId());
    return cell;
}

qreal StockTeamPKIndex::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return StockTeamPKIndexCell::Height;
}

qreal StockTeamPKIndex::heightForHeaderInSection(ui::TableView *, int section)
{
    // These are the heights that buildHeader and buildTabBar give the two views, so both places
    // must change together.
    return section == 0 ? StandingHeight : TabBarHeight;
}

QWidget *StockTeamPKIndex::viewForHeaderInSection(ui::TableView *, int section)
{
    // Both stay the screen's: the table shows them without taking them over.
    return section == 0 ? m_headerView : m_selectView;
}

void StockTeamPKIndex::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 1)
        openRoom(indexPath.row);
}

void StockTeamPKIndex::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    const qint64 page = beginPull(true);
    // Tab 1 ignores the page and starts from the newest cursor again.
    requestList(m_tagFlag == 1 ? NewestCursor : QString::number(page));
    // An open gate right after requestList means that the request failed at once and no reply will
    // follow, so the pull is ended here. Otherwise the loading state stays until the reply.
    if (m_bReqFinished) {
        m_refreshTableView->bRDLoading = false;
        m_refreshTableView->headerViewFinish();
    }
}

void StockTeamPKIndex::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    const qint64 page = beginPull(false);
    // On tab 1 the creation time of the last room shown asks for the rooms after it. With no rooms
    // there is no such time, so the newest cursor is used.
    const QString cursor = m_tagFlag == 1 ? (m_tableData.isEmpty() ? NewestCursor : m_tableData.last().createTime)
                                          : QString::number(page);
    requestList(cursor);
    // Ends the pull at the bottom in the same way when nothing is under way.
    if (m_bReqFinished) {
        m_refreshTableView->bNDLoading = false;
        m_refreshTableView->footerViewFinish();
    }
}

