/*
 * Shows the arena's lobby: a paged list of games, the player's score beside it, and a panel that
 * slides up before a game begins. The views are built once in the constructor, and each appearance
 * loads the list again from page 1. Every list item is kept twice at the same index, parsed for
 * display and as the server's raw object, and it is the raw object that goes into the parameter
 * cache before the room or the result screen is opened by name. A practice round takes the same
 * panel and the same cache key, told apart by the Training flag. Failed requests meet in
 * httpBaseFalid, which ends the pull animations.
 */
#include "arena/KlinearenaMain.h"

#include "arena/ArenaPalette.h"
#include "arena/ArenaViews.h"
#include "arena/KlinearenaGameRoom.h"
#include "arena/KlinearenaResult.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "core/VeDateUtil.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/IdleTimer.h"
#include "platform/LineBreaks.h"
#include "platform/ScreenRegistry.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

const QString LobbyCellId = QStringLiteral("KlinearenaMainCell");
const QString LobbyLoop = QStringLiteral("kline_pking");
const QString PublicModel = QStringLiteral("KA_public");
const QString ComeFromPublic = QStringLiteral("KA_public_comeFromePublic");
const QString MsgParamsModel = QStringLiteral("msg_params");
constexpr int PanelWidth = 400;
constexpr int PanelHeight = 236;
// A game's row is as wide as the list right of the side panel; the start key and the arrow stand
// at its right end, the time right-aligned above them, and the texts left of them end clear of
// them.
int rowWidth() { return KlinearenaMain::landscapeWidth() - KlinearenaMain::SideWidth; }
// The start key is 72 wide, so it ends 22 before the row's right end; the time label is 110 wide
// and ends 10 before it. With a row of 300, startX is 206 and timeX is 180.
int startX() { return rowWidth() - 94; }
int timeX() { return rowWidth() - 120; }
// The 62 is the left edge of the texts and the 6 a gap before the start key. A row of 300 leaves
// 206 - 6 - 62 = 138 for the names; a row of 400 would leave 238 and is held at 194. rowHeightFor
// measures with this same width, so label and measurement change together.
int partsWidth() { return std::min(194, startX() - 6 - 62); }
// The participants start where a row's extra height over their text ends, so that every line of
// them shows; the name and the game's title share the band above.
constexpr int PartsTop = 40;
constexpr QColor PanelGround(250, 250, 250);
constexpr QColor PanelText(60, 60, 60);
constexpr QColor RowGround(30, 33, 43);
constexpr QColor Line(214, 218, 226);

// The line of names wraps only between names, as the feed's liker line does: a name moves whole to
// the next line.
QString partsText(const KlineArena &game)
{
    // Both the cell and rowHeightFor take their text from here. If one of them joined the names
    // differently, the measured height would no longer fit the lines that are drawn.
    QStringList names = game.partNames.split(QLatin1Char(','));
    for (QString &name : names)
        name = ui::unbreakable(name);
    return QStringLiteral("参与者:%1").arg(names.join(QLatin1Char(',')));
}

// One row of the list. The widgets are made once, as children of the content view that owns them,
// and the cell is then reused for other games. So fill and clear have to set whatever differs
// between rows, or a reused cell would show parts of its former game. Height-dependent positions
// are set in fill, because the height is known only with the game.
class LobbyCell : public ui::TableViewCell {
public:
    LobbyCell() : ui::TableViewCell(LobbyCellId)
    {
        using namespace arena::colors;
        setBackgroundColor(RowGround);
        setSelectionStyle(SelectionStyle::Gray);
        QWidget *content = contentView();
        avatar = new QMXHeadView(QRect(10, 10, 44, 44), content);
        ui::setTag(avatar, 1);
        name = arenaviews::label(content, QRect(62, 4, std::min(160, timeX() - 4 - 62), 18), 13, flatGround);
        // Names and titles come from the server. Plain text keeps Qt from reading markup
        // characters in them as rich text.
        name->setTextFormat(Qt::PlainText);
        ui::setTag(name, 2);
        title = arenaviews::label(content, QRect(62, 21, std::min(210, startX() - 4 - 62), 20), 15, arena::colors::name, Qt::AlignLeft | Qt::AlignVCenter, true);
        title->setTextFormat(Qt::PlainText);
        ui::setTag(title, 3);
        parts = arenaviews::label(content, QRect(62, PartsTop, partsWidth(), 20), 14, flatGround, Qt::AlignLeft | Qt::AlignTop);
        parts->setTextFormat(Qt::PlainText);
        parts->setWordWrap(true);
        ui::setTag(parts, 4);
        time = arenaviews::label(content, QRect(timeX(), 4, 110, 18), 11, flatGround, Qt::AlignRight | Qt::AlignVCenter);
        ui::setTag(time, 5);
        start = arenaviews::button(content, QRect(startX(), 30, 72, 30), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("开始"));
        start->setFont(ui::systemFont(14));
        ui::setTag(start, 6);
        accessory = new QLabel(content);
        accessory->setPixmap(platform::Bundle::image(QStringLiteral("kline_accessory_bg"), QSize(10, 16)));
        accessory->setGeometry(rowWidth() - 28, 37, 10, 16);
        line = new QWidget(content);
        line->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(slot)));
    }
    // The height must be the one the table uses for this row, since the centred pieces and the
    // bottom line are placed from it. At 82 the names get 42, the start key stands at y 26, the
    // arrow at 33 and the line at 81.
    void fill(const KlineArena &g, qreal height)
    {
        avatar->showImageViewWithUserInfo(&g, 0);
        name->setText(g.name);
        title->setText(g.title);
        ui::fitTextToWidth(title, 15, 11);
        parts->setText(partsText(g));
        parts->setGeometry(62, PartsTop, partsWidth(), std::max(20, int(height) - PartsTop));
        time->setText(VeDateUtil::dateFormatter(g.createTime));
        // The start key and the arrow share the right end, and one of them shows at a time. The
        // arrow marks a row that can be tapped as a whole: didSelectRowAtIndexPath acts on the
        // same isPart value.
        const bool played = g.isPart == 1;
        start->setVisible(!played);
        start->move(startX(), int(height - 30) / 2);
        accessory->setVisible(played);
        accessory->move(rowWidth() - 28, int(height - 16) / 2);
        line->setGeometry(10, int(height) - 1, rowWidth() - 10, 1);
    }
    // Used for a row that has no game behind it, either because the index is outside the list or
    // because the server's item gave none. Both the start key and the arrow go, so the row offers
    // no action.
    void clear()
    {
        for (QLabel *l : {name, title, parts, time})
            l->clear();
        avatar->showImageViewWithURL(QString(), false, false, 0);
        start->hide();
        accessory->hide();
    }
    QMXHeadView *avatar;
    QLabel *name;
    QLabel *title;
    QLabel *parts;
    QLabel *time;
    QPushButton *start;
    QLabel *accessory;
    QWidget *line;
};

QPushButton *sideButton(QWidget *parent, int y, const QString &title)
{
    QPushButton *b = arenaviews::button(parent, QRect(16, y, KlinearenaMain::SideWidth - 32, 36), QStringLiteral("kline_layer_later_bg"), title);
    b->setFont(ui::systemFont(15, true));
    return b;
}

} // namespace

KlinearenaMain::KlinearenaMain(QWidget *parent) : ArenaLandscapeScreen(parent)
{
    buildViews();
}

KlinearenaMain::~KlinearenaMain()
{
    // The list is a child widget, so Qt destroys it in the base destructor, after this class's own
    // part is gone. Taking the pointers back here keeps the table from calling into a
    // half-destroyed screen.
    m_list->tableView()->setDataSource(nullptr);
    m_list->tableView()->setDelegate(nullptr);
}

// Runs from the constructor, so the widgets exist before viewDidLoad gives them their pictures and
// values. Children are placed with fixed coordinates from the landscape size; there is no layout
// to move them later.
void KlinearenaMain::buildViews()
{
    using namespace arena::colors;
    const arenaviews::TopBar titleBar = arenaviews::topBar(this, landscapeWidth(), TopBarHeight, QStringLiteral("好友擂台"));
    connect(titleBar.back, &QPushButton::clicked, this, [this] { btnBackAction(); });
    // The developers' hidden key: the title itself.
    auto *hidden = new QPushButton(titleBar.bar);
    hidden->setObjectName(QStringLiteral("setUpKey"));
    hidden->setFlat(true);
    hidden->setStyleSheet(QStringLiteral("QPushButton { background:transparent; border:none; }"));
    hidden->setGeometry(titleBar.title->geometry());
    connect(hidden, &QPushButton::clicked, this, [this] { setUpAction(); });
    m_btnVoice = new QPushButton(titleBar.bar);
    m_btnVoice->setObjectName(QStringLiteral("btnVoice"));
    m_btnVoice->setFlat(true);
    m_btnVoice->setStyleSheet(QStringLiteral("QPushButton { background:transparent; border:none; }"));
    m_btnVoice->setGeometry(landscapeWidth() - 46, 4, 32, 32);
    m_btnVoice->setIconSize(QSize(32, 32));
    connect(m_btnVoice, &QPushButton::clicked, this, [this] { prohibitPlayVoiceAction(); });

    m_avatar = new QMXHeadView(QRect(16, 54, 56, 56), this);
    ui::setTag(m_avatar, 99);
    m_lbUserName = arenaviews::label(this, QRect(80, 54, SideWidth - 84, 20), 15, name, Qt::AlignLeft | Qt::AlignVCenter, true);
    m_lbUserName->setTextFormat(Qt::PlainText);
    m_lbTalScore = arenaviews::label(this, QRect(80, 76, SideWidth - 84, 18), 13, flatGround);
    m_lbTalScore->setTextFormat(Qt::PlainText);
    m_lbBestScore = arenaviews::label(this, QRect(80, 94, SideWidth - 84, 18), 13, longText, Qt::AlignLeft | Qt::AlignVCenter, true);
    m_lbBestScore->setTextFormat(Qt::PlainText);
    QPushButton *training = sideButton(this, 132, QStringLiteral("练习赛"));
    training->setObjectName(QStringLiteral("btnTraining"));
    connect(training, &QPushButton::clicked, this, [this] { btnTrainingAction(); });
    m_btnCreate = sideButton(this, 178, QStringLiteral("创建比赛"));
    m_btnCreate->setObjectName(QStringLiteral("btnCreate"));
    connect(m_btnCreate, &QPushButton::clicked, this, [this] { createKlineGame(); });
    QPushButton *ranking = sideButton(this, 224, QStringLiteral("好友排行"));
    ranking->setObjectName(QStringLiteral("btnRanking"));
    connect(ranking, &QPushButton::clicked, this, [this] { btnViewFriendSortAction(); });

    m_list = new QMXRefreshTableView(QRect(SideWidth, TopBarHeight, landscapeWidth() - SideWidth, landscapeHeight() - TopBarHeight),
                                     QMXRefreshTableView::HeaderAndFooter, this);
    m_list->setObjectName(QStringLiteral("reloadTableViewDate"));
    m_list->setTableViewStyle(QMXRefreshTableView::StyleBlack);
    ui::TableView *table = m_list->tableView();
    table->setBackgroundColor(RowGround);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The tap is connected when a cell is made and not when it is filled. A reused cell therefore
    // keeps a single connection, where connecting in fill would start the action several times on
    // one tap.
    table->registerCellFactory(LobbyCellId, [this] {
        auto *cell = new LobbyCell;
        // The start key finds its row when tapped: rows move as pages arrive.
        connect(cell->start, &QPushButton::clicked, this, [this, cell] {
            auto *holder = dynamic_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(cell->start));
            const ui::IndexPath path = holder ? m_list->tableView()->indexPathForCell(holder) : ui::IndexPath();
            startActionGame(path.row);
        });
        return cell;
    });

    // The begin panel over its dimming layer.
    m_midView = new QWidget(this);
    m_midView->setGeometry(0, 0, landscapeWidth(), landscapeHeight());
    m_midView->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(dim)));
    ui::setAlpha(m_midView, 0);
    m_midView->hide();
    m_topView = new QWidget(this);
    m_topView->setObjectName(QStringLiteral("topView"));
    m_topView->setAttribute(Qt::WA_StyledBackground);
    m_topView->setStyleSheet(QStringLiteral("QWidget#topView { background:%1; border-radius:10px; }").arg(ui::colors::css(PanelGround)));
    // The panel waits just below the lower edge of the screen; showKlineBegin slides it up from
    // there and hideKlineBegin sends it back.
    m_topView->setGeometry((landscapeWidth() - PanelWidth) / 2, landscapeHeight(), PanelWidth, PanelHeight);
    const int inner = PanelWidth - 36;
    m_lbFriendInfo = arenaviews::label(m_topView, QRect(18, 16, inner, 40), 16, PanelText, Qt::AlignLeft | Qt::AlignTop);
    m_lbFriendInfo->setTextFormat(Qt::PlainText);
    m_lbFriendInfo->setWordWrap(true);
    m_ivLine1 = new QWidget(m_topView);
    m_ivLine1->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(Line)));
    m_lbInfo = arenaviews::label(m_topView, QRect(18, 0, inner, 44), 13, PanelText);
    m_lbInfo->setWordWrap(true);
    m_lbInfo->setText(QStringLiteral("60根日K线逐根揭晓，可做多、做空或平仓，收益率高者胜。"));
    m_ivLine2 = new QWidget(m_topView);
    m_ivLine2->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(Line)));
    m_lbStock = arenaviews::label(m_topView, QRect(18, 0, inner, 24), 13, PanelText);
    m_lbStock->setText(QStringLiteral("股票:比赛结束后揭晓"));
    m_btnBeginGame = arenaviews::button(m_topView, QRect(PanelWidth / 2 + 10, PanelHeight - 48, 120, 36),
                                        QStringLiteral("kline_buy_btn_bg"), QStringLiteral("开始"));
    m_btnBeginGame->setObjectName(QStringLiteral("btnBeginGame"));
    connect(m_btnBeginGame, &QPushButton::clicked, this, [this] { beginGame(); });
    QPushButton *cancel = arenaviews::button(m_topView, QRect(PanelWidth / 2 - 130, PanelHeight - 48, 120, 36),
                                             QStringLiteral("kline_layer_later_bg"), QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("btnCancelGame"));
    connect(cancel, &QPushButton::clicked, this, [this] { cancelGame(); });
    m_topView->hide();
    // The two lines have no geometry of their own yet, and the labels below the first text stand
    // at y 0. This first pass with an empty text puts them in order.
    setLinePointWithFriendString(QString());

    // The developers' panel.
    m_setUpView = new QWidget(this);
    m_setUpView->setObjectName(QStringLiteral("setUpView"));
    m_setUpView->setAttribute(Qt::WA_StyledBackground);
    m_setUpView->setStyleSheet(QStringLiteral("QWidget#setUpView { background:%1; border-radius:8px; }").arg(ui::colors::css(PanelGround)));
    m_setUpView->setGeometry((landscapeWidth() - 300) / 2, 70, 300, 150);
    arenaviews::label(m_setUpView, QRect(16, 14, 120, 30), 14, PanelText)->setText(QStringLiteral("每根K线秒数"));
    m_tfSetUp = new QLineEdit(m_setUpView);
    m_tfSetUp->setGeometry(140, 14, 140, 30);
    connect(m_tfSetUp, &QLineEdit::returnPressed, m_tfSetUp, &QLineEdit::clearFocus);
    arenaviews::label(m_setUpView, QRect(16, 54, 120, 30), 14, PanelText)->setText(QStringLiteral("自动操作"));
    m_btnCheat = new QPushButton(m_setUpView);
    m_btnCheat->setObjectName(QStringLiteral("btnCheat"));
    m_btnCheat->setCheckable(true);
    m_btnCheat->setFlat(true);
    m_btnCheat->setStyleSheet(QStringLiteral("QPushButton { background:transparent; border:none; }"));
    m_btnCheat->setGeometry(140, 58, 22, 22);
    m_btnCheat->setIconSize(QSize(22, 22));
    connect(m_btnCheat, &QPushButton::clicked, this, [this] { cheatAction(); });
    QPushButton *ok = arenaviews::button(m_setUpView, QRect(160, 100, 110, 34), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("确定"));
    // The tag tells the two keys apart in setUpOkAction: 0 stores the settings, 1 closes the panel
    // without storing.
    connect(ok, &QPushButton::clicked, this, [this] { setUpOkAction(0); });
    QPushButton *close = arenaviews::button(m_setUpView, QRect(30, 100, 110, 34), QStringLiteral("kline_layer_later_bg"), QStringLiteral("取消"));
    connect(close, &QPushButton::clicked, this, [this] { setUpOkAction(1); });
    m_setUpView->hide();
}

// ---- lifecycle ----------------------------------------------------------------------------------

void KlinearenaMain::viewDidLoad()
{
    ArenaLandscapeScreen::viewDidLoad();
    // The set-up below is done once; a second call gets no further than the base class.
    if (m_isShow)
        return;
    rotationNavigationControllerForNinety();
    m_klineArray.clear();
    m_klineObjects.clear();
    m_prohibitPlayVoice = platform::UserDefaults::standard().value(arenakeys::ProhibitPlayVoice).toBool();
    m_list->setRefreshTableViewDelegate(this);
    setVoicePicture();
    m_isShow = true;
    // The flag is read once and removed at once, so that a later opening from elsewhere doesn't
    // inherit it. The member keeps it for btnBackAction, which decides by it whether to turn the
    // screen back.
    m_isComeFromPublic = getValueFromModelDictionary(PublicModel, ComeFromPublic).toBool();
    removeParamFromModelDictionary(PublicModel, ComeFromPublic);
    removeModelDictionaryFromParamDictionary(MsgParamsModel);
    QIcon check;
    check.addPixmap(platform::Bundle::image(QStringLiteral("btn_check"), QSize(22, 22)), QIcon::Normal, QIcon::Off);
    check.addPixmap(platform::Bundle::image(QStringLiteral("btn_checked"), QSize(22, 22)), QIcon::Normal, QIcon::On);
    m_btnCheat->setIcon(check);
    setCheatAndTime();
    // The key works only when a screen of that name is registered, as createKlineGame opens it by
    // name.
    m_btnCreate->setEnabled(ui::ScreenRegistry::instance().contains(QStringLiteral("KLineSelectFriend")));
    // Results whose upload failed earlier go to the server again.
    KlinearenaResult::resubmitStoredResults(this, {});
}

// Runs at each return to the lobby too, for example after a game, which is how the list picks up
// changes made on other screens. The loop starts again here unless the player has switched sound
// off.
void KlinearenaMain::viewDidAppear(bool animated)
{
    ArenaLandscapeScreen::viewDidAppear(animated);
    // The game room keeps the device awake while it shows; the lobby lets it sleep again.
    platform::IdleTimer::shared().setIdleTimerDisabled(false);
    if (!m_prohibitPlayVoice) {
        if (RootController *root = getRootController())
            root->playBGVoiceByName(LobbyLoop);
    }
    // A game left under the Friend key opens the begin panel straight away. The key is then
    // removed, or the panel would come up again at every later appearance. Anything that is not a
    // map, or that the parser refuses, counts as no game, and the former choice of row is
    // forgotten.
    const QVariant created = getValueFromModelDictionary(arenakeys::Model, arenakeys::Friend);
    m_rowKline = created.typeId() == QMetaType::QVariantMap ? m_arenaParser.parseKlineArena(created) : std::nullopt;
    m_rowKlineObject = m_rowKline ? created : QVariant();
    if (m_rowKline) {
        startActionAlterInfo(m_rowKline);
        removeParamFromModelDictionary(arenakeys::Model, arenakeys::Friend);
    } else {
        m_repType = QStringLiteral("me");
        showProgressDefaultText();
    }
    refreshMainData();
}

// ---- loading ------------------------------------------------------------------------------------

void KlinearenaMain::refreshMainData()
{
    m_klineArray.clear();
    m_klineObjects.clear();
    m_page = 1;
    sendListRequest();
}

void KlinearenaMain::getNextPageData()
{
    showProgressDefaultText();
    // The page is raised before the request goes out, and httpBaseFalid lowers it again when the
    // load fails. With page 2 loaded, a failed load of page 3 leaves 2, and the next pull asks for
    // 3 again.
    ++m_page;
    sendListRequest();
}

void KlinearenaMain::sendListRequest()
{
    // The answer can arrive after the screen has been closed and deleted. The QPointer is null by
    // then and the callbacks do nothing.
    QPointer<KlinearenaMain> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->viewMainKlineArena(
        this, Session::current().userId(), QString::number(m_page), m_repType,
        [self](const QVariant &reply) {
            if (self)
                self->reqKlineFinished(reply);
        },
        [self](const QMXHttpError &) {
            if (self)
                self->httpBaseFalid();
        });
    // A request that could not be made is handled like a failed one, so the progress display and a
    // pull in the list don't wait for an answer.
    if (!sent)
        httpBaseFalid();
}

// Ends the pull that started the load. The two trigger methods each set one flag and clear the
// other, so a footer load doesn't close the header and the reverse.
void KlinearenaMain::endListLoads()
{
    if (m_loadHeader) {
        m_list->bRDLoading = false;
        m_list->headerViewFinish();
    }
    if (m_loadFooter) {
        m_list->bNDLoading = false;
        m_list->footerViewNoData();
    }
}

void KlinearenaMain::reqKlineFinished(const QVariant &reply)
{
    ++m_answers;
    if (reply.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = reply.toMap();
        const QVariant list = map.value(QStringLiteral("list"));
        if (list.typeId() == QMetaType::QVariantList) {
            for (const QVariant &item : list.toList()) {
                // An item that is null or can't be parsed is kept as an empty entry. Dropping it
                // would shift the later games against m_klineObjects, and a tap would then send
                // the wrong raw object on. Such a row is drawn blank and ignores taps. Later pages
                // are appended, so their rows follow those already loaded.
                m_klineArray.append(item.isNull() ? std::nullopt : m_arenaParser.parseKlineArena(item));
                m_klineObjects.append(item);
            }
        }
        const QVariant scoreDomain = map.value(QStringLiteral("scoreDomain"));
        if (scoreDomain.typeId() == QMetaType::QVariantMap) {
            if (const std::optional<KlineArenaScore> s = m_arenaParser.parserKlineArenaScore(scoreDomain)) {
                m_avatar->showImageViewWithURL(s->headurl, false, false, 0);
                m_lbUserName->setText(s->name);
                m_lbTalScore->setText(QStringLiteral("积分:%1").arg(s->talScore));
                // Only %1 is replaced and the last % stays as a sign: a best score of 12 reads
                // "12%".
                m_lbBestScore->setText(QStringLiteral("%1%").arg(s->bestScore));
            }
        }
        endListLoads();
        m_list->reloadData();
    }
    // The first answer after an appearance switches the type, so pulls and further pages are asked
    // for with "notme". viewDidAppear sets "me" again when no created game is waiting.
    m_repType = QStringLiteral("notme");
    endListLoads();
    dismissProgress();
}

void KlinearenaMain::httpBaseFalid()
{
    ++m_answers;
    ArenaLandscapeScreen::httpBaseFalid();
    endListLoads();
    if (m_page > 1)
        --m_page;
}

// The flags are set before the request, because sendListRequest can fail at once and endListLoads
// must already know which end of the list to close.
void KlinearenaMain::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    m_list->bRDLoading = true;
    m_list->bDragDir = true;
    m_loadFooter = false;
    m_loadHeader = true;
    showProgressDefaultText();
    refreshMainData();
}

void KlinearenaMain::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_list->bNDLoading = true;
    m_list->bDragDir = false;
    m_loadFooter = true;
    m_loadHeader = false;
    getNextPageData();
}

// ---- rows ---------------------------------------------------------------------------------------

qreal KlinearenaMain::rowHeightFor(const KlineArena &game)
{
    const QFontMetrics metrics(ui::systemFont(14));
    const QRect box = metrics.boundingRect(QRect(0, 0, partsWidth(), 20000), Qt::TextWordWrap, partsText(game));
    return std::max<qreal>(82, box.height() + 40);
}

ui::TableViewCell *KlinearenaMain::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on the factory registered under LobbyCellId, which makes LobbyCell objects
    // and nothing else.
    auto *cell = static_cast<LobbyCell *>(tableView->dequeueReusableCell(LobbyCellId, indexPath));
    if (indexPath.row < 0 || indexPath.row >= m_klineArray.size() || !m_klineArray.at(indexPath.row)) {
        cell->clear();
        return cell;
    }
    KlineArena &game = *m_klineArray[indexPath.row];
    // The chosen game may be known as played while the list entry is not yet marked. The reference
    // writes into the array, so the mark stays: the row shows the arrow now and a later tap on it
    // opens the result.
    if (m_rowKline && m_rowKline->isPart == 1 && m_rowKline->klineArenaId == game.klineArenaId)
        game.isPart = 1;
    cell->fill(game, heightForRowAtIndexPath(tableView, indexPath));
    return cell;
}

qreal KlinearenaMain::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_klineArray.size() || !m_klineArray.at(indexPath.row))
        return 80;
    return rowHeightFor(*m_klineArray.at(indexPath.row));
}

void KlinearenaMain::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_klineArray.size() || !m_klineArray.at(indexPath.row))
        return;
    const KlineArena &game = *m_klineArray.at(indexPath.row);
    if (game.isPart != 1)
        return; // the start key is the way in
    // The game goes on as the object the server sent.
    putValueToParamDictionary(arenakeys::Model, m_klineObjects.value(indexPath.row), arenakeys::Game);
    open(QStringLiteral("KlinearenaResult"));
}

void KlinearenaMain::open(const QString &className)
{
    m_lastOpened = className;
    pagePresentModalLandscapeViewControllerForName(className);
}

// ---- the begin panel ----------------------------------------------------------------------------

void KlinearenaMain::startActionGame(int row)
{
    if (row < 0 || row >= m_klineArray.size() || !m_klineArray.at(row))
        return;
    // Both values are copies. The panel keeps its game even when the list is reloaded or emptied
    // while it is open, and beginGame sends on the object chosen here.
    m_rowKline = m_klineArray.at(row);
    m_rowKlineObject = m_klineObjects.value(row);
    startActionAlterInfo(m_rowKline);
}

QString KlinearenaMain::beginPanelText(const KlineArena &game)
{
    // Nobody has finished yet when the field is empty or holds the word "null". Otherwise the
    // names go in front of the sentence as they came, so "A,B" starts it with "A,B".
    if (game.completeNames == QLatin1String("null") || game.completeNames.isEmpty())
        return FirstPlayerText;
    return QStringLiteral("%1已完成比赛，他们的战绩收益率将在比赛中同步播放。").arg(game.completeNames);
}

void KlinearenaMain::startActionAlterInfo(const std::optional<KlineArena> &game)
{
    if (!game)
        return;
    setLinePointWithFriendString(beginPanelText(*game));
    // btnTrainingAction disables this key until its game arrives, and a failed practice request
    // leaves it so. A listed game is ready at once, so the key is enabled again here.
    m_btnBeginGame->setEnabled(true);
    showKlineBegin();
}

// Stacks the panel's pieces under a text of varying height. QRect::bottom() is the last row
// inside, hence the + 1. With a text 40 high the label ends at 55, the first line stands at 61,
// the info label runs from 61 to 104, the second line is at 105 and the stock label at 107. The
// keys keep their place at 188.
void KlinearenaMain::setLinePointWithFriendString(const QString &text)
{
    const int inner = m_topView->width() - 36;
    const QFontMetrics metrics(ui::systemFont(16));
    const int h = metrics.boundingRect(QRect(0, 0, inner, 20000), Qt::TextWordWrap, text).height();
    m_lbFriendInfo->setText(text);
    m_lbFriendInfo->setGeometry(18, 16, inner, h);
    m_ivLine1->setGeometry(18, m_lbFriendInfo->geometry().bottom() + 1 + 5, inner, 1);
    m_lbInfo->move(18, m_ivLine1->y());
    m_lbInfo->setGeometry(18, m_ivLine1->y(), inner, m_lbInfo->height());
    m_ivLine2->setGeometry(18, m_lbInfo->geometry().bottom() + 1, inner, 1);
    m_lbStock->move(18, m_ivLine2->y() + 2);
}

void KlinearenaMain::showKlineBegin()
{
    // Set before the animation starts, as the end of a hide still under way looks at it. The
    // dimming layer is raised first and the panel second, which leaves the panel on top.
    m_beginShown = true;
    m_midView->show();
    m_midView->raise();
    m_topView->show();
    m_topView->raise();
    const QRect target((landscapeWidth() - PanelWidth) / 2, 35, PanelWidth, PanelHeight);
    ui::animate(0.3, [this, target] {
        ui::setFrame(m_topView, target);
        ui::setAlpha(m_midView, 0.8);
    });
}

void KlinearenaMain::hideKlineBegin()
{
    m_beginShown = false;
    const QRect target((landscapeWidth() - PanelWidth) / 2, landscapeHeight(), PanelWidth, PanelHeight);
    ui::animate(0.3, [this, target] {
        ui::setFrame(m_topView, target);
        ui::setAlpha(m_midView, 0.0);
    }, [this](bool) {
        // If the panel was opened again during the 0.3 seconds, the flag is true by now and the
        // views must stay visible.
        if (!m_beginShown) {
            m_midView->hide();
            m_topView->hide();
        }
    });
}

void KlinearenaMain::beginGame()
{
    m_clickIndex = 0;
    hideKlineBegin();
    // For a practice round reqTrainingFinished has already put the game into the cache, so nothing
    // is written here. For a listed game the raw object is stored now. Without a chosen row the
    // panel closes and no room opens.
    if (!getValueFromModelDictionary(arenakeys::Model, arenakeys::Training).toBool()) {
        if (!m_rowKline)
            return;
        putValueToParamDictionary(arenakeys::Model, m_rowKlineObject, arenakeys::Game);
        removeParamFromModelDictionary(arenakeys::Model, arenakeys::Training);
    }
    open(QStringLiteral("KlinearenaGameRoom"));
}

void KlinearenaMain::cancelGame()
{
    m_clickIndex = 0;
    // An abandoned practice round takes its flag and game out of the cache. If the flag stayed,
    // beginGame would take the next listed game for practice and open the room with the old
    // practice game.
    if (getValueFromModelDictionary(arenakeys::Model, arenakeys::Training).toBool())
        removeModelDictionaryFromParamDictionary(arenakeys::Model);
    hideKlineBegin();
}

// ---- other actions ------------------------------------------------------------------------------

void KlinearenaMain::btnTrainingAction()
{
    showProgressDefaultText();
    setLinePointWithFriendString(TrainingText);
    showKlineBegin();
    m_btnBeginGame->setEnabled(false);
    QPointer<KlinearenaMain> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->training(
        this, Session::current().userId(),
        [self](const QVariant &reply) {
            if (self)
                self->reqTrainingFinished(reply);
        },
        [self](const QMXHttpError &) {
            if (self)
                self->httpBaseFalid();
        });
    if (!sent)
        httpBaseFalid();
}

void KlinearenaMain::reqTrainingFinished(const QVariant &reply)
{
    ++m_answers;
    if (reply.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = reply.toMap();
        const QVariant game = map.value(QStringLiteral("KlineArena"));
        if (QMXBaseParserJson::boolParser(map, QStringLiteral("success")) && game.typeId() == QMetaType::QVariantMap) {
            // The whole model is cleared first, so that no key of an earlier game reaches the
            // practice round. The order matters: clearing after the two puts would remove the new
            // game as well.
            removeModelDictionaryFromParamDictionary(arenakeys::Model);
            putValueToParamDictionary(arenakeys::Model, QStringLiteral("1"), arenakeys::Training);
            putValueToParamDictionary(arenakeys::Model, game, arenakeys::Game);
            m_btnBeginGame->setEnabled(true);
        } else {
            showToastWithGravity(QStringLiteral("获取数据失败!"), QMXToastGravityBottom, 1500);
        }
    }
    dismissProgress();
}

void KlinearenaMain::createKlineGame()
{
    // The list is emptied before leaving; viewDidAppear loads it again on return.
    m_klineArray.clear();
    m_klineObjects.clear();
    open(QStringLiteral("KLineSelectFriend"));
}

void KlinearenaMain::btnViewFriendSortAction() { open(QStringLiteral("KlinearenaFriendSort")); }

void KlinearenaMain::btnBackAction()
{
    if (RootController *root = getRootController())
        root->stopPlayVoiceByName(LobbyLoop);
    // Leaving the lobby ends the arena, so its keys in the parameter cache go too and the next
    // visit begins without an old game or practice flag.
    removeModelDictionaryFromParamDictionary(arenakeys::Model);
    ++m_closeCount;
    dismissModalLandscapeViewController();
    if (!m_isComeFromPublic)
        rotationNavigationControllerToNormal();
}

void KlinearenaMain::setVoicePicture()
{
    m_btnVoice->setIcon(QIcon(platform::Bundle::image(m_prohibitPlayVoice ? QStringLiteral("soundnot_btn") : QStringLiteral("sound_btn"),
                                                      QSize(32, 32))));
    // A QIcon doesn't tell which picture it was made from; the property keeps the name readable.
    m_btnVoice->setProperty("picture", m_prohibitPlayVoice ? QStringLiteral("soundnot_btn") : QStringLiteral("sound_btn"));
}

void KlinearenaMain::prohibitPlayVoiceAction()
{
    // The change takes effect at once on the running loop and is stored in the user defaults,
    // where viewDidLoad finds it at the next opening.
    m_prohibitPlayVoice = !m_prohibitPlayVoice;
    setVoicePicture();
    if (RootController *root = getRootController()) {
        if (m_prohibitPlayVoice)
            root->stopPlayVoiceByName(LobbyLoop);
        else
            root->playBGVoiceByName(LobbyLoop);
    }
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(arenakeys::ProhibitPlayVoice, m_prohibitPlayVoice);
    defaults.synchronize();
}

// ---- developer settings -------------------------------------------------------------------------

namespace {

QString storedInterval()
{
    const QVariant value = platform::UserDefaults::standard().value(arenakeys::ITime);
    const QString text = value.toString();
    return value.isValid() && text.toDouble() > 0 ? text : QStringLiteral("3");
}

} // namespace

// Copies the stored settings into the parameter cache, under a model of their own. That keeps them
// when the arena's model is cleared for a practice round or on leaving.
void KlinearenaMain::setCheatAndTime()
{
    const QString interval = storedInterval();
    m_isCheat = platform::UserDefaults::standard().value(arenakeys::IsCheat).toBool();
    putValueToParamDictionary(arenakeys::SetupModel, m_isCheat ? QStringLiteral("1") : QStringLiteral("0"), arenakeys::IsCheat);
    putValueToParamDictionary(arenakeys::SetupModel, interval, arenakeys::ITime);
}

// The stored list is separated by commas, and the default applies when none is stored. Whole
// entries are compared, so "4" doesn't match "47", and blanks around an entry are not trimmed. A
// user without an id is never a developer.
bool KlinearenaMain::isDeveloper() const
{
    const QString id = Session::current().userId();
    const QStringList developers = platform::UserDefaults::standard()
                                       .string(arenakeys::DeveloperAccounts, arenakeys::DefaultDeveloperAccounts)
                                       .split(QLatin1Char(','), Qt::SkipEmptyParts);
    return !id.isEmpty() && developers.contains(id);
}

void KlinearenaMain::setUpAction()
{
    if (!isDeveloper())
        return;
    // Nine taps do nothing visible and the tenth opens the panel. The count has no time limit;
    // beginning or cancelling a game sets it back to 0, as does opening the panel.
    if (++m_clickIndex < 10)
        return;
    // The cached values come first because they are the ones in force; the user defaults serve
    // when the cache has none.
    const QVariant cheat = getValueFromModelDictionary(arenakeys::SetupModel, arenakeys::IsCheat);
    QString interval;
    if (cheat.isValid()) {
        m_isCheat = cheat.toString() == QLatin1String("1") || cheat.toBool();
        interval = getValueFromModelDictionary(arenakeys::SetupModel, arenakeys::ITime).toString();
    } else {
        m_isCheat = platform::UserDefaults::standard().value(arenakeys::IsCheat).toBool();
        interval = storedInterval();
    }
    m_btnCheat->setChecked(m_isCheat);
    m_tfSetUp->setText(interval);
    m_setUpView->show();
    m_setUpView->raise();
    m_clickIndex = 0;
}

void KlinearenaMain::cheatAction()
{
    // Qt has already toggled the checkable button when this runs. The member decides, and
    // setChecked brings the button into line with it.
    m_isCheat = !m_isCheat;
    m_btnCheat->setChecked(m_isCheat);
}

void KlinearenaMain::setUpOkAction(int senderTag)
{
    // Cancel stores nothing. A tick changed before it remains in the member, but setUpAction reads
    // the settings anew before the panel shows again.
    if (senderTag != 1) {
        QString text = m_tfSetUp->text();
        // A negative entry is replaced, so "-2" is stored as "0".
        if (text.toDouble() < 0)
            text = QStringLiteral("0");
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        defaults.setValue(arenakeys::ITime, text);
        defaults.setValue(arenakeys::IsCheat, m_isCheat);
        defaults.synchronize();
        // The defaults keep the settings for later runs and the cache makes them count for screens
        // opened from now on, so both are written together.
        putValueToParamDictionary(arenakeys::SetupModel, m_isCheat ? QStringLiteral("1") : QStringLiteral("0"), arenakeys::IsCheat);
        putValueToParamDictionary(arenakeys::SetupModel, text, arenakeys::ITime);
        m_tfSetUp->clear();
    }
    m_setUpView->hide();
}
