/*
 * Runs the quiz's room list page and starts new games from it. The constructor builds the title
 * bar keys, viewDidLoad adds the list and wires its callbacks, and viewWillAppear loads it when a
 * refresh flag is waiting. Two drop-down menus report to the same menuClicked, which either
 * changes the list's type or leads to startGame, directly or by way of the friend picker. The
 * start request ends in one of two handlers, and both free the new-game key again. Data for the
 * next page is passed through the shared ruzevodovir dictionary, so it has to be stored before
 * that page is opened.
 */
#include "quiz/RuzevodovirQAndAIndex.h"

#include "quiz/QuizChrome.h"
#include "quiz/RuzevodovirDict.h"
#include "quiz/RuzevodovirIndex.h"
#include "quiz/RuzevodovirJsonParser.h"
#include "quiz/RuzevodovirQAndATableView.h"

#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QPushButton>

namespace {

// In type order: type n has its title at index n - 1. The menu rows use the same order.
const QString kTypeTitles[] = {QStringLiteral("最 新"), QStringLiteral("进行中的"), QStringLiteral("已结束的")};


} // namespace

QStringList RuzevodovirQAndAIndex::typeTitles()
{
    return {kTypeTitles[0], kTypeTitles[1], kTypeTitles[2]};
}

// Type 2 gives the second title with the arrow added; a type outside 1 to 3 falls back to the
// first title.
QString RuzevodovirQAndAIndex::buttonTitleForType(qint64 type)
{
    return type >= 1 && type <= 3 ? kTypeTitles[type - 1] + QStringLiteral("▼") : kTypeTitles[0] + QStringLiteral("▼");
}

RuzevodovirQAndAIndex::RuzevodovirQAndAIndex(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = quizchrome::setUp(this, QString());
    // The type key takes the place of the caption in the middle of the bar.
    bar.caption->hide();
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_dropMenuBtn = new QPushButton(buttonTitleForType(1), bar.bar);
    m_dropMenuBtn->setObjectName(QStringLiteral("dropMenuBtn"));
    // Leaves 80 points free on each side for the bar's other keys.
    m_dropMenuBtn->setGeometry(80, ui::metrics::statusBarHeight, ui::metrics::screenWidth - 160,
                               ui::metrics::navigationBarHeight);
    m_dropMenuBtn->setFont(ui::systemFont(17, true));
    m_dropMenuBtn->setFlat(true);
    m_dropMenuBtn->setFocusPolicy(Qt::NoFocus);
    m_dropMenuBtn->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}")
                                     .arg(ui::colors::css(ui::colors::textOnDark)));
    connect(m_dropMenuBtn, &QPushButton::clicked, this, [this] { dropMenuBtnPressed(); });
    m_newGameBtn = bar.addRightButton(QStringLiteral("开新局"));
    m_newGameBtn->setObjectName(QStringLiteral("milliNewGameBtn"));
    connect(m_newGameBtn, &QPushButton::clicked, this, [this] { newGamePressed(); });
}

RuzevodovirQAndAIndex::~RuzevodovirQAndAIndex()
{
    // The picker may be a child of this view while it shows: it goes before the children do.
    m_friendSelector.reset();
    // The menus are members and so outlive this destructor's body; without a delegate they cannot
    // call back into an object that is being taken apart.
    if (m_menu)
        m_menu->setDelegate(nullptr);
    if (m_beginMenu)
        m_beginMenu->setDelegate(nullptr);
    // Only music that this screen started itself is stopped; otherwise it is left playing.
    if (m_isMessageComeIn) {
        if (RootController *root = getRootController())
            root->stopPlayVoiceByName(RuzevodovirIndex::Music);
    }
}

void RuzevodovirQAndAIndex::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // Sets the flag that viewWillAppear looks for, so the first load takes the same path as later
    // refreshes and no request is sent here.
    ruzevodovir::put(ruzevodovir::IndexNeedRefreshKey, ruzevodovir::On);
    m_currentType = 1;
    const int top = ui::metrics::titleBarHeight;
    const int height = ui::Window::mainScreenBounds().height() - top;
    m_qaTableView = new RuzevodovirQAndATableView(QRect(0, top, ui::metrics::screenWidth, height), this);
    // With no signed-in user the name is left unset.
    if (const auto me = Session::current().user())
        m_qaTableView->setMyName(me->name);
    RuzevodovirQAndATableViewDelegate delegate;
    delegate.MQAShowHud = [this] { showProgressDefaultText(); };
    delegate.MQAHideHud = [this] { dismissProgress(); };
    delegate.MQAShowToast = [this](const QString &text) { showToastCenter(text); };
    delegate.MQAShowLastRecordToast = [this] { showLastRecordTextToast(); };
    delegate.MQADidSelected = [this](const RuzevodovirIndexRoomListItem &item) {
        // Both ids must be in the dictionary before the room page is opened, since the page is
        // named only by a string and is handed nothing directly.
        ruzevodovir::put(ruzevodovir::PlayersIdKey, item.playersId);
        ruzevodovir::put(ruzevodovir::GameIdKey, item.gameId);
        pageToViewControllerForName(QStringLiteral("QAndARoomViewController"));
    };
    m_qaTableView->setQaDelegate(std::move(delegate));
    m_qaTableView->show();
    // Puts the list beneath the title bar in the stacking order.
    m_qaTableView->lower();
    if (getModelDictionary(ruzevodovir::MsgParams).isValid()) {
        m_isMessageComeIn = true;
        // The model is used up here, so a later instance of this screen does not take it for a new
        // message.
        removeModelDictionaryFromParamDictionary(ruzevodovir::MsgParams);
        if (RootController *root = getRootController())
            root->playBGVoiceByType(1, RuzevodovirIndex::Music);
    }
}

// Without the flag the list is left as it was, so returning from another page costs no request.
void RuzevodovirQAndAIndex::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    if (!ruzevodovir::value(ruzevodovir::IndexNeedRefreshKey).isValid())
        return;
    // Removed before the reload, so one flag causes one refresh.
    ruzevodovir::remove(ruzevodovir::IndexNeedRefreshKey);
    // The key names the type the list shows, which a refresh keeps.
    m_dropMenuBtn->setText(buttonTitleForType(m_currentType));
    m_qaTableView->reloadAllListByType(m_currentType);
}

void RuzevodovirQAndAIndex::dropMenuBtnPressed()
{
    // Made on first use and then kept. The tag on its table lets menuClicked tell it from the
    // new-game menu.
    if (!m_menu) {
        m_menu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        m_menu->setTableData(typeTitles());
        m_menu->setMenuBlackgroud(QMXDropdownMenu::BackgroundBlue);
        m_menu->setDelegate(this);
        if (m_menu->tableView())
            ui::setTag(m_menu->tableView(), TypeMenuTag);
    }
    m_menu->presentPopoverFromView(m_dropMenuBtn);
}

void RuzevodovirQAndAIndex::newGamePressed()
{
    if (!m_beginMenu) {
        m_beginMenu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        // Pictures and titles are parallel lists: row 0 is the single-player mode and row 1 the
        // multiplayer mode.
        m_beginMenu->setImgTableData({QStringLiteral("menu_left_icon_danren_moshi"), QStringLiteral("menu_left_icon_douren_moshi")});
        m_beginMenu->setTableData({QStringLiteral("单人模式"), QStringLiteral("多人模式")});
        m_beginMenu->setMenuBlackgroud(QMXDropdownMenu::BackgroundBlue);
        m_beginMenu->setDelegate(this);
        if (m_beginMenu->tableView())
            ui::setTag(m_beginMenu->tableView(), BeginMenuTag);
    }
    m_beginMenu->presentPopoverFromView(m_newGameBtn);
}

// Serves both menus. The sender is recognised by its table's tag, or by comparing pointers when it
// is not a QMXDropdownMenu.
void RuzevodovirQAndAIndex::menuClicked(QObject *menu, qint64 menuId)
{
    auto *dropdown = qobject_cast<QMXDropdownMenu *>(menu);
    const bool typeMenu = dropdown ? dropdown->tableView() && ui::tag(dropdown->tableView()) == TypeMenuTag
                                   : menu == m_menu.get();
    if (typeMenu) {
        // Rows 0 to 2 become types 1 to 3: row 1 selects type 2, renames the key and loads that
        // type from page 1. Other rows change nothing.
        if (menuId < 0 || menuId > 2)
            return;
        m_currentType = menuId + 1;
        m_dropMenuBtn->setText(buttonTitleForType(m_currentType));
        m_qaTableView->reloadAllListByType(m_currentType);
        return;
    }
    if (menuId == 0)
        singlePlayerPressed();
    else
        multiPlayerPressed();
}

void RuzevodovirQAndAIndex::singlePlayerPressed()
{
    // A single-player game is a players text holding just the user's own id.
    startGame(Session::current().userId());
}

void RuzevodovirQAndAIndex::multiPlayerPressed()
{
    // The picker is kept after its first use; this object stays its delegate.
    if (!m_friendSelector) {
        m_friendSelector = std::make_unique<RuzevodovirFriendSelector>();
        m_friendSelector->setSelectorDelegate(this);
    }
    m_friendSelector->presentWithSuperView(this);
}

// Both modes end here. The key is disabled until a handler runs, so a second tap cannot start
// another game while the first request is out.
void RuzevodovirQAndAIndex::startGame(const QString &players)
{
    showProgressDefaultTextSetProgressRange(1);
    m_newGameBtn->setEnabled(false);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqMultiRuzevodovirGameStart(
        this, Session::current().userId(), QStringLiteral("0"), players,
        &RuzevodovirQAndAIndex::reqMultiRuzevodovirGameStartFinished,
        &RuzevodovirQAndAIndex::reqMultiRuzevodovirGameStartFailed);
    // No request means that no reply will come, so the failure handler is called directly to free
    // the key and clear the progress display.
    if (!sent)
        reqMultiRuzevodovirGameStartFailed();
}

// A reply that arrives is not yet a started game: the key and progress display are released in
// either case, but the page opens only after the checks below.
void RuzevodovirQAndAIndex::reqMultiRuzevodovirGameStartFinished(const QVariant &reply)
{
    m_newGameBtn->setEnabled(true);
    RuzevodovirJsonParser parser;
    const QVariantMap questions = parser.parseQuestionList(reply);
    const RuzevodovirUserList players = parser.parsePlayersList(reply);
    const RuzevodovirQuestionList qList = questions.value(QStringLiteral("qList")).value<RuzevodovirQuestionList>();
    dismissProgress();
    // A refusal or a reply that is no game would open an empty round: it counts as a failed start.
    if (!QMXBaseParserJson::parseBaseIsOk(reply) || players.isEmpty() || qList.isEmpty()) {
        showToastCenter(StartFailedToast);
        return;
    }
    // Makes the list reload when the user comes back, so that it can include the new game.
    ruzevodovir::put(ruzevodovir::IndexNeedRefreshKey, ruzevodovir::On);
    ruzevodovir::put(ruzevodovir::IsCreaterKey, ruzevodovir::On);
    // The mode is taken from the number of players in the reply, not from the menu row that was
    // chosen.
    ruzevodovir::put(ruzevodovir::IsSingleModeKey, players.size() == 1 ? ruzevodovir::On : QStringLiteral("0"));
    ruzevodovir::put(ruzevodovir::PlayerListKey, QVariant::fromValue(players));
    ruzevodovir::put(ruzevodovir::QuestionListKey, QVariant::fromValue(qList));
    ruzevodovir::put(ruzevodovir::HalfToolCanUseKey, questions.value(QStringLiteral("halfToolCanUse")));
    pageToViewControllerForName(QStringLiteral("RuzevodovirPlayingViewController"));
}

// Undoes what startGame did to the screen and stores nothing, so the user can simply try again.
void RuzevodovirQAndAIndex::reqMultiRuzevodovirGameStartFailed()
{
    m_newGameBtn->setEnabled(true);
    dismissProgress();
    showToastCenter(StartFailedToast);
}
