/*
 * Builds and runs the landscape home of the public arena: a king list headed by a season card, a
 * column of notices, four keys and a pop-up notice panel. The first appearance sends one combined
 * request; later the ranking and the notices are fetched separately by pull-down or load-more. All
 * three requests pass through sendRequest and their replies end in homeFinish, which hands each
 * part to its own handler by key. The notice page number and the header-load flag are shared by
 * the requests and the reply handlers, so they must be set before a request is sent. Values for
 * the next screen go into the parameter dictionary before that screen is opened.
 */
#include "arena/KLinearenaPublicMainVC.h"

#include "arena/ArenaPalette.h"
#include "arena/ArenaSound.h"
#include "arena/ArenaViews.h"
#include "arena/KLinearenaPublicGameRoomVC.h"
#include "arena/PublicHomeCells.h"
#include "arena/PublicHomePalette.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

const QString FriendsLoop = QStringLiteral("kline_pking");
const QString SetupModel = QStringLiteral("KA_DEFINE_SETUP");
// Used as both the model name and the key of a one-shot flag that viewDidLoad reads and then
// removes.
const QString WelcomeKey = QStringLiteral("ShowWelcomeImage");
const QString PublicMsgParamsModel = QStringLiteral("msg_params");
constexpr int RankX = 6;
constexpr int PlacardWidth = 140;
constexpr int ButtonsWidth = 84;
// The keys stand at the window's right edge and the notices left of them; the king list takes
// what is left.
int buttonsX() { return KLinearenaPublicMainVC::landscapeWidth() - 6 - ButtonsWidth; }
int placardX() { return buttonsX() - 8 - PlacardWidth; }
// The widths are worked out from right to left. In a window 480 wide, buttonsX is 390, placardX is
// 242 and the list is 220 wide. Its frame is 8 wider and runs from 6 to 234, which leaves a gap of
// 8 before the notices.
int rankWidth() { return placardX() - 8 - RankX - 8; }
constexpr int NoticeWidth = 320;
constexpr int NoticeHeight = 236;
constexpr int LoadDelayMs = 100;

QPushButton *sideKey(QWidget *parent, const QRect &frame, const QString &picture, const QString &title, const char *name)
{
    QPushButton *b = arenaviews::button(parent, frame, picture, title);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

KLinearenaPublicMainVC::KLinearenaPublicMainVC(QWidget *parent) : ArenaLandscapeScreen(parent)
{
    buildViews();
}

KLinearenaPublicMainVC::~KLinearenaPublicMainVC()
{
    // The lists are child widgets, so Qt deletes them after this destructor body has run.
    // Detaching them first keeps a late table callback from reaching a screen whose own members
    // are already gone.
    for (QMXRefreshTableView *list : {m_tvRank, m_tvPlacard}) {
        list->tableView()->setDataSource(nullptr);
        list->tableView()->setDelegate(nullptr);
    }
    // The public arena's hand-over values live as long as its home.
    removeModelDictionaryFromParamDictionary(publichomekeys::Model);
}

void KLinearenaPublicMainVC::buildViews()
{
    using namespace arena::publiccolors;
    const arenaviews::TopBar bar = arenaviews::topBar(this, landscapeWidth(), TopBarHeight, QStringLiteral("K线擂台"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });
    m_btnVoice = new QPushButton(bar.bar);
    m_btnVoice->setObjectName(QStringLiteral("btnVoice"));
    m_btnVoice->setCheckable(true); // checked: the music is off
    m_btnVoice->setFlat(true);
    m_btnVoice->setStyleSheet(QStringLiteral("QPushButton { background:transparent; border:none; }"));
    m_btnVoice->setGeometry(landscapeWidth() - 46, 4, 32, 32);
    m_btnVoice->setIconSize(QSize(32, 32));
    connect(m_btnVoice, &QPushButton::clicked, this, [this] { voiceOnOrOffAction(); });

    // The king list: the session card, then the ranked players.
    m_rankView = new QWidget(this);
    m_rankView->setObjectName(QStringLiteral("rankView"));
    // A palette, not a style sheet: a style sheet here would repaint the list's own dark ground.
    m_rankView->setAutoFillBackground(true);
    QPalette framePalette = m_rankView->palette();
    framePalette.setColor(QPalette::Window, line);
    m_rankView->setPalette(framePalette);
    m_rankView->setGeometry(RankX, TopBarHeight + 8, rankWidth() + 8, 257);
    // The list sits 4 in from the sides and 5 in from the top and bottom of rankView, so the
    // frame's line colour shows around it as a border. It has a refresh header and no footer: the
    // ranking always arrives whole, and only the notices are paged.
    m_tvRank = new QMXRefreshTableView(QRect(4, 5, rankWidth(), 247), QMXRefreshTableView::HeaderOnly, m_rankView);
    m_tvRank->setObjectName(QStringLiteral("tvRank"));
    m_tvRank->setTableViewStyle(QMXRefreshTableView::StyleBlack);
    m_tvRank->tableView()->setBackgroundColor(arena::publiccolors::rankGround);
    m_tvRank->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The id given here fixes the cell class: cellForRowAtIndexPath casts the dequeued cell by the
    // same id without a check, so an id and its class must be changed in both places.
    m_tvRank->tableView()->registerCellFactory(publichome::FirstCellId, [] { return new publichome::FirstCell(rankWidth()); });
    m_tvRank->tableView()->registerCellFactory(publichome::RankCellId, [] { return new publichome::RankCell(rankWidth()); });

    // The notices, under a small heading.
    QLabel *heading = arenaviews::label(this, QRect(placardX(), TopBarHeight + 6, PlacardWidth, 18), 12, gold,
                                        Qt::AlignLeft | Qt::AlignVCenter, true);
    heading->setText(QStringLiteral("擂台公告"));
    // The top is 26 below the bar and the height takes off 34, so the column ends 8 above the
    // bottom of the window.
    m_tvPlacard = new QMXRefreshTableView(QRect(placardX(), TopBarHeight + 26, PlacardWidth, landscapeHeight() - TopBarHeight - 34),
                                          QMXRefreshTableView::HeaderAndFooter, this);
    m_tvPlacard->setObjectName(QStringLiteral("tvPlacard"));
    m_tvPlacard->setTableViewStyle(QMXRefreshTableView::StyleBlack);
    m_tvPlacard->tableView()->setBackgroundColor(placardGround);
    m_tvPlacard->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    if (QMXRefreshTableHeaderView *header = m_tvPlacard->headerView()) {
        header->setShowArrowImage(false);
        if (QLabel *time = header->getLastUpdatedLabel())
            time->hide();
    }
    m_tvPlacard->tableView()->registerCellFactory(publichome::PlacardCellId,
                                                  [] { return new publichome::PlacardCell(PlacardWidth); });
    // Below the last row the list shows its own ground, as dark as its rows.
    for (auto [list, ground] : {std::pair{m_tvRank, rankGround}, std::pair{m_tvPlacard, placardGround}}) {
        list->setAutoFillBackground(true);
        QPalette listPalette = list->palette();
        listPalette.setColor(QPalette::Window, ground);
        list->setPalette(listPalette);
    }

    // The keys.
    m_btnStart = sideKey(this, QRect(buttonsX(), TopBarHeight + 10, ButtonsWidth, 64), QStringLiteral("kline_buy_btn_bg"),
                         QStringLiteral("开始比赛"), "btnStart");
    m_btnStart->setFont(ui::systemFont(16, true));
    connect(m_btnStart, &QPushButton::clicked, this, [this] { startGameAction(); });
    m_btnComment = sideKey(this, QRect(buttonsX(), TopBarHeight + 90, ButtonsWidth, 38), QStringLiteral("kline_layer_later_bg"),
                           QStringLiteral("讨论区"), "btnComment");
    connect(m_btnComment, &QPushButton::clicked, this, [this] { goToCommentAction(); });
    m_btnHistory = sideKey(this, QRect(buttonsX(), TopBarHeight + 138, ButtonsWidth, 38), QStringLiteral("kline_layer_later_bg"),
                           QStringLiteral("历史排行"), "btnHistory");
    connect(m_btnHistory, &QPushButton::clicked, this, [this] { kKingHistoryAction(); });
    m_btnFriend = sideKey(this, QRect(buttonsX(), TopBarHeight + 186, ButtonsWidth, 38), QStringLiteral("kline_layer_later_bg"),
                          QStringLiteral("好友擂台"), "btnFriendGame");
    connect(m_btnFriend, &QPushButton::clicked, this, [this] { friendGameAction(); });
    for (QPushButton *b : {m_btnComment, m_btnHistory, m_btnFriend})
        b->setFont(ui::systemFont(14, true));

    // The notice panel, hidden until a notice opens.
    m_placardView = new QWidget(this);
    m_placardView->setObjectName(QStringLiteral("placardView"));
    m_placardView->setAttribute(Qt::WA_StyledBackground);
    m_placardView->setStyleSheet(QStringLiteral("QWidget#placardView { background:%1; border:1px solid %2; border-radius:8px; }")
                                     .arg(ui::colors::css(panel), ui::colors::css(gold)));
    // hidePlacardView computes this same rectangle again as the end frame of its animation, so a
    // change to the position or size has to be made in both places.
    m_placardView->setGeometry((landscapeWidth() - NoticeWidth) / 2, (landscapeHeight() - NoticeHeight) / 2 + 10, NoticeWidth, NoticeHeight);
    m_lbPTitle = arenaviews::label(m_placardView, QRect(14, 10, NoticeWidth - 28, 26), 16, gold, Qt::AlignCenter, true);
    // The title comes from a server reply. Plain text makes the label show characters such as
    // angle brackets as they are, where its default format could take them for markup.
    m_lbPTitle->setTextFormat(Qt::PlainText);
    m_tvPInfo = new QPlainTextEdit(m_placardView);
    m_tvPInfo->setObjectName(QStringLiteral("tvPInfo"));
    m_tvPInfo->setReadOnly(true);
    m_tvPInfo->setFrameShape(QFrame::NoFrame);
    m_tvPInfo->setFont(ui::systemFont(14));
    // The text runs from 42 to 182 of the panel's 236, and the button starts at 190, so the two
    // stay 8 apart.
    m_tvPInfo->setGeometry(14, 42, NoticeWidth - 28, NoticeHeight - 96);
    // Light text and white scroll indicators on the dark panel.
    m_tvPInfo->setStyleSheet(QStringLiteral("QPlainTextEdit { background:transparent; color:%1; }"
                                            "QScrollBar:vertical { width:4px; background:transparent; }"
                                            "QScrollBar::handle:vertical { background:white; border-radius:2px; }"
                                            "QScrollBar::add-line, QScrollBar::sub-line { height:0; }")
                                 .arg(ui::colors::css(text)));
    m_btnPlacardOk = arenaviews::button(m_placardView, QRect((NoticeWidth - 110) / 2, NoticeHeight - 46, 110, 34),
                                        QStringLiteral("kline_buy_btn_bg"), QStringLiteral("确定"));
    m_btnPlacardOk->setObjectName(QStringLiteral("btnPlacardOk"));
    connect(m_btnPlacardOk, &QPushButton::clicked, this, [this] { placardOKAction(); });
    m_placardView->hide();
}

void KLinearenaPublicMainVC::viewDidLoad()
{
    ArenaLandscapeScreen::viewDidLoad();
    // m_isShow is set by the first viewDidAppear. A load after that stops here, so it neither
    // rotates the window again nor empties lists that are already filled.
    if (m_isShow)
        return;
    // Paired with rotationNavigationControllerToNormal in backAction.
    rotationNavigationControllerForNinety();
    m_rankArray.clear();
    m_placardArray.clear();
    m_tvRank->setRefreshTableViewDelegate(this);
    m_tvPlacard->setRefreshTableViewDelegate(this);

    // The flag is removed as soon as it has been used, so the welcome picture shows once for each
    // time the flag is set.
    if (getValueFromModelDictionary(WelcomeKey, WelcomeKey).toBool()) {
        showWelcomeImageWithType(1);
        removeParamFromModelDictionary(WelcomeKey, WelcomeKey);
    }
    // The home shows the arena itself; whatever a message handed over is not for it.
    removeModelDictionaryFromParamDictionary(PublicMsgParamsModel);
}

void KLinearenaPublicMainVC::viewDidAppear(bool animated)
{
    ArenaLandscapeScreen::viewDidAppear(animated);
    // Read again at every appearance, so a change made to the stored setting while another screen
    // covered this one takes effect on return, for the key's picture as well as for the music.
    m_offPlayVoice = platform::UserDefaults::standard().value(publickeys::ProhibitPlayVoice).toBool();
    setVoicePicture();
    if (!m_offPlayVoice) {
        if (RootController *root = getRootController())
            root->playBGVoiceByName(BgVoice);
    }
    // Only the first appearance loads everything. Page 1 and the header flag are set before
    // sending, because placardFinish reads the flag to decide whether the notices replace the list
    // or are added to it.
    if (!m_isShow) {
        showProgressDefaultText();
        m_placardPage = 1;
        m_isLoadPlacardHeader = true;
        sendHome();
        m_isShow = true;
        return;
    }
    // On later appearances the ranking reloads only when this flag was left in the dictionary.
    // Removing it keeps the next return from reloading again without a new reason.
    if (getValueFromModelDictionary(publichomekeys::Model, publichomekeys::HomeRefresh).toBool()) {
        m_tvRank->didNoDragForLoading();
        removeParamFromModelDictionary(publichomekeys::Model, publichomekeys::HomeRefresh);
    }
}

void KLinearenaPublicMainVC::viewDidDisappear(bool animated)
{
    ArenaLandscapeScreen::viewDidDisappear(animated);
    // When the music is off there is nothing to stop: voiceOnOrOffAction stopped it at the moment
    // of switching, and viewDidAppear did not start it.
    if (!m_offPlayVoice) {
        if (RootController *root = getRootController())
            root->stopPlayVoiceByName(BgVoice);
    }
}

// ---- requests -----------------------------------------------------------------------------------

void KLinearenaPublicMainVC::sendRequest(const Sender &sender, void (KLinearenaPublicMainVC::*failed)())
{
    // Every reply goes to homeFinish; each request has its own failure.
    QPointer<KLinearenaPublicMainVC> self(this);
    // The sender picks the network call and passes on the two callbacks. Both hold a QPointer
    // rather than a bare this, so an answer that arrives after the screen has been deleted is
    // dropped.
    const QPointer<QMXHttpRequest> sent = sender(
        ComponentsNetWorkManage::shareSingleNetWork(), Session::current().userId(),
        [self](const QVariant &reply) {
            if (self)
                self->homeFinish(reply);
        },
        [self, failed](const QMXHttpError &) {
            if (self)
                (self.data()->*failed)();
        });
    // No request object is treated as a request that did not go out. The failure handler then runs
    // at once, so loading flags, spinners and the page number are put back as after a network
    // error.
    if (!sent)
        (this->*failed)();
}

void KLinearenaPublicMainVC::sendHome()
{
    sendRequest([this](ComponentsNetWorkManage *net, const QString &user, auto finish, auto fail) {
        return net->klinePublicGameHome(this, user, finish, fail);
    }, &KLinearenaPublicMainVC::httpBaseFalid);
}

void KLinearenaPublicMainVC::sendRankList()
{
    sendRequest([this](ComponentsNetWorkManage *net, const QString &user, auto finish, auto fail) {
        return net->klinePublicGameRankList(this, user, finish, fail);
    }, &KLinearenaPublicMainVC::headerRankHttpFalid);
}

void KLinearenaPublicMainVC::sendPlacardList()
{
    // The page is read at the moment of sending, so the callers set m_placardPage first. It is
    // counted up before the answer is known, and placardFinish and headerPlacardHttpFalid take the
    // step back when a load-more brings nothing.
    const QString page = QString::number(m_placardPage);
    sendRequest([this, page](ComponentsNetWorkManage *net, const QString &user, auto finish, auto fail) {
        return net->klinePublicGamePlacardList(this, user, page, finish, fail);
    }, &KLinearenaPublicMainVC::headerPlacardHttpFalid);
}

// ---- replies ------------------------------------------------------------------------------------

void KLinearenaPublicMainVC::homeFinish(const QVariant &reply)
{
    ++m_answers;
    // The base class's handler is called on purpose: this class's own httpBaseFalid would add to
    // m_answers a second time for the same reply.
    if (reply.typeId() != QMetaType::QVariantMap) {
        ArenaLandscapeScreen::httpBaseFalid();
        dismissProgress();
        return;
    }
    // The keys present decide what is updated, so a reply with only rankList leaves the season and
    // the notices alone. QVariantMap iterates in key order and capitals sort first, so in the
    // combined reply KlineSes is handled first, then placardList, then rankList.
    const QVariantMap map = reply.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.key() == QLatin1String("rankList"))
            rankFinish(it.value());
        else if (it.key() == QLatin1String("KlineSes"))
            sesFinsih(it.value());
        else if (it.key() == QLatin1String("placardList"))
            placardFinish(it.value());
    }
    dismissProgress();
}

void KLinearenaPublicMainVC::rankFinish(const QVariant &list)
{
    // Only objects are players: a list of anything else reads as an empty one.
    QVariantList items;
    for (const QVariant &item : list.typeId() == QMetaType::QVariantList ? list.toList() : QVariantList()) {
        if (item.typeId() == QMetaType::QVariantMap)
            items << item;
    }
    // An empty ranking only ends the header's loading state. The players already shown stay, since
    // the array is cleared further down, once there is something to replace them.
    if (items.isEmpty()) {
        m_tvRank->bRDLoading = false;
        m_tvRank->headerViewFinish();
        return;
    }
    m_rankArray.clear();
    // With no user logged in the id is empty, and the check below then matches nobody, not even an
    // entry that has no id itself. If the list does not contain the user, m_myRank keeps its
    // earlier value.
    const QString me = Session::current().userId();
    for (const QVariant &item : items) {
        // Entries whose rankNum is 0 or less get no row. The others keep the order of the reply;
        // nothing is sorted here.
        const KLineArenaPublicRank rank = m_publicParser.parserKLineArenaPublicRank(item);
        if (rank.rankNum > 0)
            m_rankArray << rank;
        // The user's own entry counts even unranked: its wins go to the game room.
        if (!me.isEmpty() && me == rank.userId)
            m_myRank = rank;
    }
    m_tvRank->bRDLoading = false;
    m_tvRank->headerViewFinish();
    m_tvRank->reloadData();
    dismissProgress();
}

void KLinearenaPublicMainVC::sesFinsih(const QVariant &object)
{
    // A missing or empty season leaves the previous one in place, both on the card and in the
    // hand-over values.
    if (object.typeId() != QMetaType::QVariantMap || object.toMap().isEmpty())
        return;
    m_publicSes = m_publicParser.parserKLineArenaPublicSes(object);
    // The entry code and its page address are stored as soon as the season arrives, so they are
    // already in the dictionary whichever key opens the next screen.
    putValueToParamDictionary(publichomekeys::Model, m_publicSes->captcha, publickeys::Captcha);
    putValueToParamDictionary(publichomekeys::Model, m_publicSes->partners, publickeys::CaptchaUrl);
    // A season's notice pops up once on this phone, not at every entry of the arena.
    auto &defaults = platform::UserDefaults::standard();
    const QString &shownKey = publickeys::ShownSesNotice;
    // With 12 stored, a reply for season 12 counts as already shown, while season 13 opens the
    // panel and is stored in its turn. Season 0 is neither compared nor stored, so the stored
    // number never holds back its notice.
    if (m_publicSes->ses != 0 && defaults.value(shownKey).toLongLong() == m_publicSes->ses)
        m_publicSes->isShowSes = true;
    if (!m_publicSes->isShowSes && !m_publicSes->sesTitle.isEmpty() && !m_publicSes->sesContent.isEmpty()) {
        hidePlacardView(false, m_publicSes->sesTitle, m_publicSes->sesContent);
        m_publicSes->isShowSes = true;
        if (m_publicSes->ses != 0)
            defaults.setValue(shownKey, m_publicSes->ses);
    }
    // Row 0 of the king list is filled from m_publicSes, so a new season needs this reload even
    // when no ranking came with it.
    m_tvRank->reloadData();
}

void KLinearenaPublicMainVC::placardFinish(const QVariant &list)
{
    const QVariantList items = list.typeId() == QMetaType::QVariantList ? list.toList() : QVariantList();
    // Nothing found takes the page step back. If page 3 is empty the number returns to 2 and the
    // next load-more asks for 3 again; an empty refresh goes from 1 to 0, so the next load-more
    // asks for page 1.
    if (items.isEmpty()) {
        if (m_placardPage > 0)
            --m_placardPage;
        // A refresh that found nothing ends too, so its spinner does not stay.
        if (m_isLoadPlacardHeader) {
            m_tvPlacard->bRDLoading = false;
            m_tvPlacard->headerViewFinish();
            m_isLoadPlacardHeader = false;
        }
        m_tvPlacard->bNDLoading = false;
        m_tvPlacard->footerViewNoData();
        return;
    }
    // The old notices are dropped only here, with new ones in hand, so a refresh that fails or
    // comes back empty leaves the list as it was.
    if (m_isLoadPlacardHeader)
        m_placardArray.clear();
    for (const QVariant &item : items)
        m_placardArray << m_publicParser.parserKLineArenaPublicPlacard(item);
    // The flag tells which end of the list was loading, and only that end is finished. It is
    // cleared afterwards, so the next reply is appended unless a new refresh sets it again.
    if (m_isLoadPlacardHeader) {
        m_tvPlacard->bRDLoading = false;
        m_tvPlacard->headerViewFinish();
        m_tvPlacard->reloadData();
    } else {
        m_tvPlacard->bNDLoading = false;
        m_tvPlacard->footerViewFinish();
        m_tvPlacard->reloadData();
    }
    m_isLoadPlacardHeader = false;
    dismissProgress();
}

void KLinearenaPublicMainVC::httpBaseFalid()
{
    // Replies count in homeFinish and failures count here, so m_answers grows by one for each
    // request that has ended, whatever its result.
    ++m_answers;
    dismissProgress();
    ArenaLandscapeScreen::httpBaseFalid();
}

void KLinearenaPublicMainVC::headerRankHttpFalid()
{
    // The loading state ends before the common failure handling, so the list can be pulled again
    // after an error.
    m_tvRank->bRDLoading = false;
    m_tvRank->headerViewFinish();
    httpBaseFalid();
}

void KLinearenaPublicMainVC::headerPlacardHttpFalid()
{
    // Only a failed load-more gives its page back, for example from 3 to 2, so that the next try
    // asks for 3 again. A refresh asked for page 1 and has no step to undo.
    if (!m_isLoadPlacardHeader && m_tvPlacard->bNDLoading && m_placardPage > 0)
        --m_placardPage;
    m_tvPlacard->bRDLoading = false;
    m_tvPlacard->bNDLoading = false;
    m_tvPlacard->headerViewFinish();
    m_isLoadPlacardHeader = false;
    httpBaseFalid();
}

// ---- pull-down and load-more --------------------------------------------------------------------

void KLinearenaPublicMainVC::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header)
{
    // Both headers report to this one method, and a header that is not the king list's is taken
    // for that of the notices.
    QMXRefreshTableView *list = header == m_tvRank->headerView() ? m_tvRank : m_tvPlacard;
    // Raised before the delay, so refreshTableHeaderDataSourceIsLoading already answers true while
    // the timer is waiting. The reply and failure handlers lower it again.
    list->bRDLoading = true;
    list->bDragDir = true;
    list->setPageCount(0);
    QPointer<KLinearenaPublicMainVC> self(this);
    const bool rank = list == m_tvRank;
    QTimer::singleShot(LoadDelayMs, this, [self, rank] {
        if (!self)
            return;
        if (rank)
            self->loadRankHeaderRefresh();
        else
            self->loadPlacardHeaderRefresh();
    });
}

bool KLinearenaPublicMainVC::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *header)
{
    return header == m_tvRank->headerView() ? m_tvRank->bRDLoading : m_tvPlacard->bRDLoading;
}

void KLinearenaPublicMainVC::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_tvPlacard->bNDLoading = true;
    m_tvPlacard->bDragDir = false;
    // With this as its context, the timer is cancelled by Qt if the screen is deleted during the
    // 100 ms.
    QTimer::singleShot(LoadDelayMs, this, [this] { loadPlacardFootRefresh(); });
}

void KLinearenaPublicMainVC::loadRankHeaderRefresh() { sendRankList(); }

void KLinearenaPublicMainVC::loadPlacardHeaderRefresh()
{
    // Both values go in before sending: the flag makes placardFinish replace the rows, and page 1
    // restarts the count for later load-mores.
    m_isLoadPlacardHeader = true;
    m_placardPage = 1;
    sendPlacardList();
}

void KLinearenaPublicMainVC::loadPlacardFootRefresh()
{
    // m_isLoadPlacardHeader is not set here, so the rows of this page are added below the existing
    // ones.
    ++m_placardPage;
    sendPlacardList();
}

QMXRefreshTableView *KLinearenaPublicMainVC::listOf(ui::ScrollView *scrollView) const
{
    if (scrollView == m_tvRank->tableView())
        return m_tvRank;
    return m_tvPlacard;
}

void KLinearenaPublicMainVC::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    listOf(scrollView)->scrollViewDidScroll(scrollView);
}

void KLinearenaPublicMainVC::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    listOf(scrollView)->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// ---- rows ---------------------------------------------------------------------------------------

double KLinearenaPublicMainVC::placardTitleHeight(const KLineArenaPublicPlacard &placard)
{
    const QFontMetrics metrics(ui::systemFont(12));
    // The box is 1000 high so that a long title can wrap freely before it is measured. Six are
    // added and the result is capped at 34: a text box 15 high gives 21, while one 30 high would
    // give 36 and is cut to 34.
    const QRect box = metrics.boundingRect(QRect(0, 0, PlacardTitleWidth, 1000), Qt::TextWordWrap, publichome::placardTitle(placard));
    return std::min(34.0, double(box.height()) + 6);
}

qreal KLinearenaPublicMainVC::placardRowHeight(KLineArenaPublicPlacard &placard)
{
    // The height is measured once and kept in the notice itself, which is why the parameter is not
    // const; zero or less means not measured yet. The row adds 13, so a title at the cap of 34
    // makes a row of 47.
    if (placard.titleHeight <= 0)
        placard.titleHeight = placardTitleHeight(placard);
    return placard.titleHeight + 13;
}

int KLinearenaPublicMainVC::numberOfRowsInSection(ui::TableView *tableView, int)
{
    if (tableView == m_tvRank->tableView())
        return int(m_rankArray.size()) + 1;
    return int(m_placardArray.size());
}

qreal KLinearenaPublicMainVC::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (tableView == m_tvRank->tableView())
        return indexPath.row == 0 ? FirstRowHeight : RankRowHeight;
    if (indexPath.row < 0 || indexPath.row >= m_placardArray.size())
        return 0;
    return placardRowHeight(m_placardArray[indexPath.row]);
}

ui::TableViewCell *KLinearenaPublicMainVC::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (tableView == m_tvRank->tableView()) {
        if (indexPath.row == 0) {
            auto *cell = static_cast<publichome::FirstCell *>(tableView->dequeueReusableCell(publichome::FirstCellId, indexPath));
            cell->fill(m_publicSes);
            return cell;
        }
        auto *cell = static_cast<publichome::RankCell *>(tableView->dequeueReusableCell(publichome::RankCellId, indexPath));
        if (indexPath.row - 1 < m_rankArray.size())
            cell->fill(m_rankArray.at(indexPath.row - 1));
        return cell;
    }
    auto *cell = static_cast<publichome::PlacardCell *>(tableView->dequeueReusableCell(publichome::PlacardCellId, indexPath));
    if (indexPath.row >= 0 && indexPath.row < m_placardArray.size()) {
        // Called for its side effect: it makes sure titleHeight is set before the cell is filled,
        // even if the table has not asked for this row's height yet.
        placardRowHeight(m_placardArray[indexPath.row]);
        cell->fill(m_placardArray.at(indexPath.row));
    }
    return cell;
}

void KLinearenaPublicMainVC::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The highlight is removed at once, so a row does not look selected after the panel closes or
    // the user comes back from the replay.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (tableView != m_tvRank->tableView()) {
        if (indexPath.row >= 0 && indexPath.row < m_placardArray.size()) {
            const KLineArenaPublicPlacard &p = m_placardArray.at(indexPath.row);
            hidePlacardView(false, p.ptitle, p.pcontent);
        }
        return;
    }
    // Row 0 is the season card and opens nothing. Row 1 is the first entry of m_rankArray, so the
    // upper bound is also checked after taking off 1.
    if (indexPath.row < 1 || indexPath.row - 1 >= m_rankArray.size())
        return;
    const KLineArenaPublicRank &rank = m_rankArray.at(indexPath.row - 1);
    // Without a recorded match there is nothing to replay: say so instead of opening a room
    // that can only fail.
    if (rank.recordId <= 0) {
        showToastWithGravity(QStringLiteral("暂无对战记录"), QMXToastGravityBottom, 1500);
        return;
    }
    // These four values ask the room for a replay instead of a live match: whose match, which
    // record, PlayGame off and ShowHistory on. They are written before open so that the room finds
    // them when it starts.
    putValueToParamDictionary(publichomekeys::Model, rank.userId, publichomekeys::HistoryUserId);
    putValueToParamDictionary(publichomekeys::Model, QString::number(rank.recordId), publichomekeys::HistoryRecordId);
    putValueToParamDictionary(publichomekeys::Model, false, publickeys::PlayGame);
    putValueToParamDictionary(publichomekeys::Model, true, publickeys::ShowHistory);
    open(publichomekeys::RoomScreen);
}

// ---- actions ------------------------------------------------------------------------------------

void KLinearenaPublicMainVC::open(const QString &className)
{
    pagePresentModalLandscapeViewControllerForName(className);
}

void KLinearenaPublicMainVC::startGameAction()
{
    if (!m_offPlayVoice)
        arena::playSound(StartVoice);
    putValueToParamDictionary(publichomekeys::Model, true, publickeys::PlayGame);
    // The key works before the home reply has arrived or after it failed: without a season the
    // number handed over is 0, and a user not found in the ranking starts with 0 wins.
    putValueToParamDictionary(publichomekeys::Model, m_publicSes ? m_publicSes->ses : 0, publickeys::Ses);
    putValueToParamDictionary(publichomekeys::Model, m_myRank ? m_myRank->winNum : 0, publickeys::MyWinNum);
    open(publichomekeys::RoomScreen);
}

void KLinearenaPublicMainVC::goToCommentAction() { open(QStringLiteral("KLinearenaPublicChatRoomVC")); }

void KLinearenaPublicMainVC::kKingHistoryAction() { open(QStringLiteral("KLinearenaPublicSortVC")); }

void KLinearenaPublicMainVC::friendGameAction()
{
    putValueToParamDictionary(publichomekeys::Model, true, publichomekeys::ComeFromPublic);
    open(QStringLiteral("KlinearenaMain"));
}

void KLinearenaPublicMainVC::placardOKAction() { hidePlacardView(true, QString(), QString()); }

void KLinearenaPublicMainVC::setVoicePicture()
{
    const QString picture = m_offPlayVoice ? QStringLiteral("soundnot_btn") : QStringLiteral("sound_btn");
    // setChecked does not emit clicked, so matching the key to the stored setting does not run
    // voiceOnOrOffAction again.
    m_btnVoice->setChecked(m_offPlayVoice);
    m_btnVoice->setIcon(QIcon(platform::Bundle::image(picture, QSize(32, 32))));
    m_btnVoice->setProperty("picture", picture);
}

void KLinearenaPublicMainVC::voiceOnOrOffAction()
{
    // The key toggled itself on the click: its new state is the asked one.
    m_offPlayVoice = m_btnVoice->isChecked();
    setVoicePicture();
    if (RootController *root = getRootController()) {
        if (m_offPlayVoice)
            root->stopPlayVoiceByName(BgVoice);
        else
            root->playBGVoiceByName(BgVoice);
    }
    // The choice is stored even when there is no root controller to play or stop the music, and
    // viewDidAppear follows it from then on.
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(publickeys::ProhibitPlayVoice, m_offPlayVoice);
    defaults.synchronize();
}

void KLinearenaPublicMainVC::backAction()
{
    // This stops the loop named by FriendsLoop. The home's own music is stopped by
    // viewDidDisappear.
    if (RootController *root = getRootController())
        root->stopPlayVoiceByName(FriendsLoop);
    removeModelDictionaryFromParamDictionary(publichomekeys::Model);
    removeModelDictionaryFromParamDictionary(SetupModel);
    dismissModalLandscapeViewController();
    rotationNavigationControllerToNormal();
}

void KLinearenaPublicMainVC::hidePlacardView(bool hide, const QString &title, const QString &detail)
{
    // Returns when the panel is already in the state asked for. So while one notice is open, a
    // request to show another does not replace its text, and hiding a hidden panel starts no
    // animation.
    if (hide == !m_placardShown)
        return;
    const QRect full((landscapeWidth() - NoticeWidth) / 2, (landscapeHeight() - NoticeHeight) / 2 + 10, NoticeWidth, NoticeHeight);
    // Shrinks the panel's frame around its centre. The full 320 by 236 becomes 64 by 47 at 0.2 and
    // 3 by 2 at 0.01, with fractions cut off; the minimum of 1 keeps either side from reaching
    // zero.
    const auto scaled = [full](double scale) {
        const QSize size(std::max(1, int(full.width() * scale)), std::max(1, int(full.height() * scale)));
        return QRect(full.center() - QPoint(size.width() / 2, size.height() / 2), size);
    };
    if (!hide) {
        // Title and text are used only as a pair. If either is empty, both are replaced by the
        // error wording, so a notice without a body does not show its title over an empty panel.
        const bool usable = !title.isEmpty() && !detail.isEmpty();
        m_lbPTitle->setText(usable ? title : QStringLiteral("出错了"));
        m_tvPInfo->setPlainText(usable ? detail : QStringLiteral("不好意思出错了,请点击确定返回"));
        m_placardShown = true;
        // The small frame is set before show, so the panel does not flash at full size before it
        // grows.
        ui::setFrame(m_placardView, scaled(0.2));
        m_placardView->show();
        m_placardView->raise();
        ui::animate(PanelSeconds, [this, full] { ui::setFrame(m_placardView, full); });
        return;
    }
    // Cleared before the animation starts, so a notice can be opened while the panel is still
    // shrinking. The end callback then finds the flag set again and leaves the panel visible;
    // otherwise it hides it and restores the full frame.
    m_placardShown = false;
    ui::animate(PanelSeconds, [this, scaled] { ui::setFrame(m_placardView, scaled(0.01)); }, [this, full](bool) {
        if (!m_placardShown) {
            m_placardView->hide();
            ui::setFrame(m_placardView, full);
        }
    });
}
