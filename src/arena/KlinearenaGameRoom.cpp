/*
 * Runs one arena game on screen, as a live game, a practice round or a replay. Each appearance
 * resets the room, takes its mode from the shared model dictionary and asks for the bars and the
 * friends' records; startTimerBegin waits until m_isone and m_istwo are both set. From then on a
 * repeating clock steps m_play, which answers through the Host hooks that update labels, chart and
 * panel. The step after the last bar uploads the result, and m_updataFinishType holds the state of
 * that upload, which the end panel's buttons act on.
 */
#include "arena/KlinearenaGameRoom.h"

#include "arena/ArenaPalette.h"
#include "arena/ArenaPlayersPanel.h"
#include "arena/ArenaViews.h"
#include "arena/ArenaSound.h"
#include "arena/DrawKLine.h"
#include "arena/KlineArenaParserJson.h"
#include "core/CommonUtil.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/VeDateUtil.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/IdleTimer.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/ShareService.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

constexpr int ChartTop = 84;
constexpr int ChartHeight = 170;
constexpr int ProgressY = 261;
constexpr int TagAvatar = 2;
constexpr int TagName = 3;
constexpr int TagPanel = 389;
constexpr int TagCountdown = 789;
const QString FailedLoadText = QStringLiteral("获取数据失败，网络不给力!");
const QString FailedUploadText = QStringLiteral("提交游戏完成数据失败!");

// The callbacks of a request of this appearance: an answer for an earlier appearance of the room,
// or for a room that is gone, reaches nobody.
auto answerOf(KlinearenaGameRoom *room, void (KlinearenaGameRoom::*finish)(const QVariant &))
{
    // The pointer and the appearance are captured when the request is sent. The pointer has to be
    // tested first, since the appearance can be read only from a room that still exists.
    return [self = QPointer<KlinearenaGameRoom>(room), appearance = room->appearance(), finish](const QVariant &reply) {
        if (self && self->appearance() == appearance)
            (self.data()->*finish)(reply);
    };
}

auto failureOf(KlinearenaGameRoom *room, void (KlinearenaGameRoom::*fail)())
{
    return [self = QPointer<KlinearenaGameRoom>(room), appearance = room->appearance(), fail](const QMXHttpError &) {
        if (self && self->appearance() == appearance)
            (self.data()->*fail)();
    };
}

using arenaviews::setButtonPicture;
using arenaviews::setLabelColor;

} // namespace

KlinearenaGameRoom::KlinearenaGameRoom(QWidget *parent) : ArenaLandscapeScreen(parent)
{
    buildViews();
}

KlinearenaGameRoom::~KlinearenaGameRoom()
{
    // The clock is shared and its repeating timers hold a plain pointer to this room, so they have
    // to be stopped before the room goes.
    stopTimers();
    letDeviceSleep();
}

QString KlinearenaGameRoom::facePicture(int face) { return ArenaPlayersPanel::facePicture(face); }

QString KlinearenaGameRoom::faceSound(int face) { return ArenaPlayersPanel::faceSound(face); }

// ---- views --------------------------------------------------------------------------------------

void KlinearenaGameRoom::buildViews()
{
    using namespace arena::colors;
    setStyleSheet(QString());
    // The top bar: back, the player, his score and position, the price.
    auto *top = new QWidget(this);
    // The views are placed by hand for a landscape screen: top bar to y 34, friends' panel to 84,
    // chart to 254, the progress track at 261 and the buttons from 276.
    top->setGeometry(0, 0, landscapeWidth(), 34);
    top->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(bar)));
    m_btnBack = arenaviews::button(this, QRect(4, 3, 44, 28), QString(), QStringLiteral("返回"));
    connect(m_btnBack, &QPushButton::clicked, this, [this] { goBack(); });
    m_avatar = new QMXHeadView(QRect(52, 3, 28, 28), this);
    ui::setTag(m_avatar, TagAvatar);
    m_nameLabel = arenaviews::label(this, QRect(84, 7, 92, 20), 13, name);
    ui::setTag(m_nameLabel, TagName);
    m_lbMyScore = arenaviews::label(this, QRect(178, 5, 84, 24), 17, ui::colors::quoteFlat, Qt::AlignCenter, true);
    m_lbMypdk = arenaviews::label(this, QRect(268, 8, 20, 18), 12, ui::colors::white, Qt::AlignCenter, true);
    m_lbMypdkInfo = arenaviews::label(this, QRect(292, 7, 80, 20), 13, flatGround);
    m_lbShowRealprice = arenaviews::label(this, QRect(landscapeWidth() - 98, 5, 90, 24), 17, ui::colors::white, Qt::AlignRight | Qt::AlignVCenter, true);
    m_lbShowRealprice->setObjectName(QStringLiteral("lbShowRealprice"));
    m_btnMyFace = arenaviews::button(this, QRect(172, 32, 46, 40), QStringLiteral("kline_mytalk_blue"));
    m_btnMyFace->setIconSize(QSize(26, 26));
    m_btnMyFace->hide();

    // Panel 389: the four friends who finished before.
    m_panel389 = new ArenaPlayersPanel(landscapeWidth(), this);
    m_panel389->setGeometry(0, 34, landscapeWidth(), ChartTop - 34);
    ui::setTag(m_panel389, TagPanel);

    // The chart, 60 candles across the width.
    m_klineView = new DrawKLine(QRect(0, ChartTop, landscapeWidth(), ChartHeight), this);

    // The progress track, bar and dot.
    m_ivTrack = new QLabel(this);
    m_ivTrack->setGeometry(6, ProgressY, landscapeWidth() - 16, 9);
    m_ivTrack->setStyleSheet(QStringLiteral("background:%1; border-radius:4px;").arg(ui::colors::css(slot)));
    m_ivProgress = new QLabel(this);
    m_ivProgress->setScaledContents(true);
    // Starts with no width; setProgressForPercent widens it and moves the dot along with it.
    m_ivProgress->setGeometry(6, ProgressY, 0, 9);
    m_ivDot = new QLabel(this);
    m_ivDot->setScaledContents(true);
    m_ivDot->setGeometry(0, ProgressY - 4, 17, 17);

    // The bottom bar: trades, faces, the replay's end.
    m_btnBuy = arenaviews::button(this, QRect(150, 276, 116, 38), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("做多"));
    m_btnSell = arenaviews::button(this, QRect(302, 276, 116, 38), QStringLiteral("kline_sell_btn_bg"), QStringLiteral("做空"));
    connect(m_btnBuy, &QPushButton::clicked, this, [this] { buyAction(); });
    connect(m_btnSell, &QPushButton::clicked, this, [this] { sellAction(); });
    m_btnFace = arenaviews::button(this, QRect(landscapeWidth() - 48, 277, 40, 36), QStringLiteral("kline_face1"));
    connect(m_btnFace, &QPushButton::clicked, this, [this] { showFaceAction(); });
    m_btnEndPlay = arenaviews::button(this, QRect(226, 276, 116, 38), QStringLiteral("kline_layer_later_bg"), QStringLiteral("结束回放"));
    connect(m_btnEndPlay, &QPushButton::clicked, this, [this] { btnEndPlayAction(); });
    m_btnEndPlay->hide();
    m_viewFace = new QWidget(this);
    // Parked beyond the right edge, from where showViewFace slides it in.
    m_viewFace->setGeometry(landscapeWidth() + 60, 96, 38, 160);
    m_viewFace->setStyleSheet(QStringLiteral("background:%1; border-radius:6px;").arg(ui::colors::css(slot)));
    for (int f = 1; f <= 4; ++f) {
        // The four buttons stand at y 4, 43, 82 and 121, which the strip's height of 160 just
        // holds. The click handler below captures f by value, since the loop has ended by the time
        // of a click.
        QPushButton *b = arenaviews::button(m_viewFace, QRect(2, 4 + (f - 1) * 39, 34, 34), facePicture(f));
        b->setObjectName(QStringLiteral("face%1").arg(f));
        connect(b, &QPushButton::clicked, this, [this, f] { btnHitFaceAction(f); });
    }

    // The end panel over a dimming layer.
    m_viewMid = new QWidget(this);
    m_viewMid->setGeometry(0, 0, landscapeWidth(), landscapeHeight());
    m_viewMid->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(dim)));
    ui::setAlpha(m_viewMid, 0);
    // Hidden as well as transparent: a widget with no opacity would still take the clicks meant
    // for the room below.
    m_viewMid->hide();
    m_viewTop = new QWidget(this);
    m_viewTop->setGeometry(0, landscapeHeight(), 320, 240);
    m_viewTop->setStyleSheet(QStringLiteral("QWidget#endPanel { background:%1; border-radius:10px; }").arg(ui::colors::css(room)));
    // The style rule above selects by this name, so it paints the panel and not the labels and
    // buttons inside it.
    m_viewTop->setObjectName(QStringLiteral("endPanel"));
    m_viewTop->setAttribute(Qt::WA_StyledBackground);
    arenaviews::label(m_viewTop, QRect(0, 14, 320, 20), 14, name, Qt::AlignCenter)->setText(QStringLiteral("本局收益率"));
    m_lbResult = arenaviews::label(m_viewTop, QRect(0, 38, 320, 44), 34, ui::colors::white, Qt::AlignCenter, true);
    m_lbGameEnd = arenaviews::label(m_viewTop, QRect(16, 88, 288, 44), 13, name, Qt::AlignCenter);
    m_lbGameEnd->setWordWrap(true);
    m_btnIKnow = arenaviews::button(m_viewTop, QRect(90, 140, 140, 36), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("我知道了"));
    connect(m_btnIKnow, &QPushButton::clicked, this, [this] { iknowAction(); });
    const QStringList shareTitles{QStringLiteral("微信好友"), QStringLiteral("朋友圈"), QStringLiteral("微博")};
    for (int i = 0; i < 3; ++i) {
        QPushButton *b = arenaviews::button(m_viewTop, QRect(22 + i * 96, 190, 84, 30), QStringLiteral("kline_layer_later_bg"), shareTitles.at(i));
        b->setFont(ui::systemFont(12));
        b->setObjectName(QStringLiteral("share%1").arg(i));
        m_shareButtons[size_t(i)] = b;
    }
    connect(m_shareButtons[0], &QPushButton::clicked, this, [this] { shareToWeixinFriend(); });
    connect(m_shareButtons[1], &QPushButton::clicked, this, [this] { shareToWeixinPengyouquan(); });
    connect(m_shareButtons[2], &QPushButton::clicked, this, [this] { sharesToWeiboAction(true); });
    m_viewTop->hide();

    m_dotTimer = new QTimer(this);
    // Whole-number division gives 333 ms, so the six pictures of the dot take about two seconds.
    m_dotTimer->setInterval(2000 / 6);
    connect(m_dotTimer, &QTimer::timeout, this, [this] {
        // Counts 1 to 6 and starts again: 6 % 6 + 1 is 1.
        m_dotFrame = m_dotFrame % 6 + 1;
        m_ivDot->setPixmap(platform::Bundle::image(QStringLiteral("klineArena_progress_dot%1.png").arg(m_dotFrame), QSize(17, 17)));
    });
}

// ---- lifecycle ----------------------------------------------------------------------------------

void KlinearenaGameRoom::viewDidLoad()
{
    ArenaLandscapeScreen::viewDidLoad();
    // A second run would connect the application's state signal again, and each change would then
    // be handled twice.
    if (m_isShow)
        return;
    m_isShow = true;
    m_itime = 3.0f;
    m_play.reset();
    m_play.setHost(this);
    // The play works on the chart's own list, so the marks it writes are on the very bars that the
    // chart draws.
    m_play.setBars(&m_klineView->series().netKLineArray());
    m_klineView->setDelegate(this);
    m_klineView->setHttpDelegate(this);
    m_klineView->setIsDrawVolumeText(false);
    m_klineView->setIsCanShowWhiteLine(false);
    m_klineView->setNotDrawAfterHttpFinish(true);
    m_viewWidth = std::max(width(), height());
    m_viewHeight = std::min(width(), height());
    // Sixty candles have 59 gaps between them. Candles 7 wide on a screen of 568 leave 148 to
    // share among the gaps. Screens up to 480 wide keep the chart's own spacing.
    if (m_viewWidth > 480)
        m_klineView->setSpacing((m_viewWidth - 60 * m_klineView->candlesWidth()) / 59);
    m_dotTimer->start();
    // m_roomSilent keeps the user's setting. m_prohibitPlayVoice is the working value, which a
    // direct share turns on and the next appearance sets back from m_roomSilent.
    m_roomSilent = platform::UserDefaults::standard().boolean(arenakeys::ProhibitPlayVoice);
    m_prohibitPlayVoice = m_roomSilent;
    m_lbShowRealprice->raise();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationDidBecomeActive();
        else
            applicationWillResignActive(); // entering the background resigns first; nothing more
    });
}

QString KlinearenaGameRoom::userId() const
{
    const QMXUser *u = user();
    return u ? u->userId : QString();
}

void KlinearenaGameRoom::viewDidAppear(bool animated)
{
    ArenaLandscapeScreen::viewDidAppear(animated);
    // Countdown steps and the pause after a failed upload compare this number with the one they
    // started under. Raising it makes any of them left from the earlier appearance end without
    // effect.
    ++m_generation;
    stopTimers();
    showEndPanel(false);
    platform::IdleTimer::shared().setIdleTimerDisabled(true);
    m_updataFinishType = -1;
    // The same width as the progress track, so a full bar ends where the track does.
    m_progressWidth = float(m_viewWidth - 16);
    m_play.reset();
    m_play.setProhibitPlayVoice(m_roomSilent);
    m_prohibitPlayVoice = m_roomSilent;
    m_currentProgress = 0;
    setProgressForPercent(0);
    m_isTraining = false;
    m_isHistory = false;
    m_isDirectShareWeibo = false;
    m_isDoNext = false;
    m_isShareToWeibo = false;
    m_started = false;
    m_hasJson = false;
    m_jsonNSDic.clear();
    m_resultDesc.clear();
    m_myFace = 0;
    m_btnMyFace->hide();
    if (m_failureBack)
        m_failureBack->deleteLater();
    // The bars of the last game go before the new ones are asked for; the labels are then reset
    // from a play that is back at zero.
    m_klineView->cleanAllData();
    tradeButtonsChanged(0);
    viewpdk(0);
    lableMyScoreSet();
    m_btnBuy->show();
    m_btnSell->show();
    m_btnFace->show();
    m_btnEndPlay->hide();
    m_panel389->show();
    // Put back to its normal place, because a practice round moves and enlarges the chart.
    m_klineView->setFrame(QRect(0, ChartTop, int(m_viewWidth), ChartHeight));
    if (m_viewWidth > 480)
        m_klineView->setSpacing((m_viewWidth - 60 * m_klineView->candlesWidth()) / 59);

    KlineArenaParserJson parser;
    const QVariant game = getValueFromModelDictionary(arenakeys::Model, arenakeys::Game);
    // Without a readable game the room stays idle: neither request is sent, so no countdown
    // begins.
    m_klineArena = game.typeId() == QMetaType::QVariantMap ? parser.parseKlineArena(game) : std::nullopt;

    m_itime = 3.0f;
    // May replace the three seconds set just above. The replay branch comes later and sets one
    // second per bar, whatever was read here.
    getItimeFromFile();
    if (getValueFromModelDictionary(arenakeys::Model, arenakeys::History).toBool()) {
        m_isHistory = true;
        m_itime = 1.0f;
        m_btnBuy->hide();
        m_btnSell->hide();
        m_btnFace->hide();
        m_btnEndPlay->show();
        m_isDirectShareWeibo = getValueFromModelDictionary(arenakeys::Model, arenakeys::DirectShare).toBool();
        // The mode entries are taken out once read, so that a later appearance does not become a
        // replay or a practice round by mistake.
        removeParamFromModelDictionary(arenakeys::Model, arenakeys::DirectShare);
        if (m_isDirectShareWeibo)
            m_prohibitPlayVoice = true;
        removeParamFromModelDictionary(arenakeys::Model, arenakeys::History);
    }
    if (getValueFromModelDictionary(arenakeys::Model, arenakeys::Training).toBool()) {
        // The chart takes the friends' panel's place: nobody played a practice round before.
        const QRect panel = m_panel389->geometry();
        const QRect chart = m_klineView->geometry();
        // Both rectangles were read before this change. With the panel at y 34 and 50 high, the
        // chart moves from 84 up to 34 and grows from 170 to 220.
        m_klineView->setFrame(QRect(chart.x(), panel.y(), chart.width(), chart.height() + panel.height()));
        m_panel389->hide();
        m_isTraining = true;
        // A practice round shows no end button, even if the replay branch has just shown it.
        m_btnEndPlay->hide();
        removeParamFromModelDictionary(arenakeys::Model, arenakeys::Training);
    }
    // Passed on after the modes have been read, since a direct share changes the value on the way.
    m_play.setProhibitPlayVoice(m_prohibitPlayVoice);
    m_klineView->setProhibitPlayVoice(m_prohibitPlayVoice);

    if (m_klineArena) {
        setlbGameEndInfo();
        if (const QMXUser *u = user()) {
            m_avatar->showImageViewWithUserInfo(u, 0);
            m_nameLabel->setText(u->name);
        }
        // Cleared before the requests go out. The two answers may come in either order, and each
        // sets its own flag.
        m_isone = false;
        m_istwo = false;
        showProgressDefaultText();
        // The chart makes this request itself and reports back through quotationHttpFinish or
        // quotationHttpFaild.
        m_klineView->oldKLineDataForHttp(m_klineArena->fullcode, KLineCycleDay,
                                         QString::asprintf("%d", m_klineArena->startTime), 60);
        ComponentsNetWorkManage::shareSingleNetWork()->findFinishKlineArenaGame(
            this, userId(), QString::number(m_klineArena->klineArenaId),
            answerOf(this, &KlinearenaGameRoom::requestFindGameDescFinished),
            failureOf(this, &KlinearenaGameRoom::requestFindGameDescFailed));
    }
    if (!m_prohibitPlayVoice) {
        if (RootController *root = getRootController())
            root->playBGVoiceByName(QStringLiteral("kline_bg2"));
    }
}

void KlinearenaGameRoom::viewWillDisappear(bool animated)
{
    ArenaLandscapeScreen::viewWillDisappear(animated);
    stopTimers();
    // With count at zero tradeBar finds no bar, so a press on a trade button during the way out
    // changes nothing.
    m_play.count = 0;
    if (RootController *root = getRootController())
        root->stopPlayVoiceByName(QStringLiteral("kline_bg2"));
}

void KlinearenaGameRoom::getItimeFromFile()
{
    // The developer values are for the accounts a setting names (by default the first developer's).
    const QStringList developers = platform::UserDefaults::standard()
                                       .string(arenakeys::DeveloperAccounts, arenakeys::DefaultDeveloperAccounts)
                                       .split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Other accounts keep the normal interval. An empty id is turned away first.
    if (userId().isEmpty() || !developers.contains(userId()))
        return;
    m_isCheat = getValueFromModelDictionary(arenakeys::SetupModel, arenakeys::IsCheat).toBool();
    const float value = getValueFromModelDictionary(arenakeys::SetupModel, arenakeys::ITime).toString().toFloat();
    // Text that is not a number reads as 0, and zero or less falls back to three seconds, so the
    // bar timer does not get an interval of zero.
    m_itime = value > 0 ? value : 3.0f;
}

void KlinearenaGameRoom::setlbGameEndInfo()
{
    // Stands until gameOver writes the real yield.
    m_lbResult->setText(QStringLiteral("--.--%"));
    setLabelColor(m_lbResult, ui::colors::white);
    m_gameEndString.clear();
    m_lbGameEnd->clear();
    const QString start = QString::asprintf("%d", m_klineArena->startTime);
    const QString end = QString::asprintf("%d", m_klineArena->endTime);
    // A date has to have its eight digits; an unset one prints as "0". If either falls short, the
    // description stays empty, in the panel and in the shared text.
    if (start.size() == 8 && end.size() == 8) {
        // The three values go into one arg call, which replaces them in a single pass, so a
        // percent sign in the stock's name is not taken for a placeholder.
        m_gameEndString = QStringLiteral("是%1%2-%3的K线走势图")
                              .arg(m_klineArena->stockName, VeDateUtil::dateFormatterToYYYYMMDD(end),
                                   VeDateUtil::dateFormatterToYYYYMMDD(start));
        // The label puts one more character in front; the share text uses m_gameEndString without
        // it.
        m_lbGameEnd->setText(QStringLiteral("这%1").arg(m_gameEndString));
    }
}

// ---- loading and the start ----------------------------------------------------------------------

void KlinearenaGameRoom::quotationHttpFinish(int)
{
    // The bars are in. If the model has a share type, the server is asked first, and the flag is
    // taken back below so that the records' answer cannot start the game meanwhile;
    // startGameFinish sets it again.
    m_isone = true;
    if (getModelDictionary(arenakeys::Model).toMap().contains(arenakeys::ShareType) && m_klineArena) {
        m_isone = false; // confirmed by the server first
        ComponentsNetWorkManage::shareSingleNetWork()->startKLineArena(
            this, userId(), QString::asprintf("%lld", m_klineArena->klineArenaId),
            answerOf(this, &KlinearenaGameRoom::startGameFinish), failureOf(this, &KlinearenaGameRoom::startGameFalid));
        return;
    }
    startTimerBegin();
}

void KlinearenaGameRoom::quotationHttpFaild(int, const QString &)
{
    // Keeps an answer with the records that comes later from starting a game without bars.
    m_isone = false;
    loadFailed();
}

void KlinearenaGameRoom::loadFailed()
{
    dismissProgress();
    showToastWithGravity(FailedLoadText, QMXToastGravityBottom, 1500);
    // Both requests can fail in one appearance; the second failure finds the button there and does
    // not add another.
    if (!m_failureBack) {
        m_failureBack = new QPushButton(QStringLiteral("网络异常，点击返回"), this);
        m_failureBack->setGeometry(int(m_viewWidth - 200) / 2, int(m_viewHeight - 50) / 2, 200, 50);
        m_failureBack->setStyleSheet(QStringLiteral("QPushButton { background:white; color:black; border:none; }"));
        m_failureBack->setFont(ui::systemFont(16));
        connect(m_failureBack, &QPushButton::clicked, this, [this] { goBack(); });
        m_failureBack->show();
        m_failureBack->raise();
    }
    // No game follows, so the screen may go dark again as usual.
    letDeviceSleep();
}

void KlinearenaGameRoom::startGameFinish(const QVariant &reply)
{
    // Anything but a map with a true "success" leaves the room: an invalid reply, another kind of
    // value, a missing key or a false one.
    if (!reply.isValid() || reply.isNull() || reply.typeId() != QMetaType::QVariantMap) {
        goBack();
        return;
    }
    const QVariantMap map = reply.toMap();
    if (!map.contains(QStringLiteral("success"))) {
        goBack();
        return;
    }
    // Set before the call below, which needs it. If the records are not in yet, that call returns
    // and their answer starts the game.
    m_isone = true;
    if (QMXBaseParserJson::boolParser(map, QStringLiteral("success")))
        startTimerBegin();
    else
        goBack();
}

void KlinearenaGameRoom::startGameFalid() { goBack(); }

void KlinearenaGameRoom::requestFindGameDescFinished(const QVariant &reply)
{
    // A reply of another kind becomes an empty set of records, so the game can still start, with
    // nothing of the friends to show.
    m_jsonNSDic = reply.typeId() == QMetaType::QVariantMap ? reply.toMap() : QVariantMap();
    m_hasJson = true;
    // No bar is revealed yet, so the panel is filled with an empty date.
    refreshTopInfo(nullptr);
    m_istwo = true;
    startTimerBegin();
}

void KlinearenaGameRoom::requestFindGameDescFailed()
{
    m_istwo = true;
    if (m_isone) {
        // The bars are in but the game cannot be set up: the same way out as a failed load.
        m_isone = false;
        loadFailed();
        return;
    }
}

void KlinearenaGameRoom::startTimerBegin()
{
    // Called after each of the answers; the call that finds both flags set goes on.
    if (!m_isone || !m_istwo)
        return;
    // Both flags are taken down so that a further call cannot start the same game twice.
    m_isone = false;
    m_istwo = false;
    // From here on a return to the application may start the timers again.
    m_started = true;
    dismissProgress();
    arenaSound(QStringLiteral("kline_321kaishi"));
    // A direct share jumps to the final state and needs neither countdown nor timers.
    if (m_isDirectShareWeibo) {
        directShareWeibo();
        return;
    }
    // Countdown and bar timer start together. Four pictures of 0.233 * 3 seconds take about 2.8
    // seconds, so the countdown is gone just before the first bar at 3 seconds; both scale with
    // m_itime.
    play321Animation();
    startTimeForKLineGame();
}

void KlinearenaGameRoom::play321Animation()
{
    QLabel *view = countdownView();
    // A label still there from before is found by its tag and used again.
    if (!view) {
        view = new QLabel(this);
        view->setScaledContents(true);
        ui::setTag(view, TagCountdown);
    }
    m_animationFor321 = 1;
    countdownPhase(0);
}

QLabel *KlinearenaGameRoom::countdownView() const
{
    return qobject_cast<QLabel *>(ui::viewWithTag(const_cast<KlinearenaGameRoom *>(this), TagCountdown));
}

// Shows one picture and schedules the next phase, so the countdown drives itself: phases 0 to 3
// show the pictures, and phase 4 removes the label. Meanwhile m_animationFor321 runs from 1 to 4,
// and 0 means that no countdown is on.
void KlinearenaGameRoom::countdownPhase(int phase)
{
    QLabel *view = countdownView();
    if (!view)
        return;
    static const QStringList pictures{QStringLiteral("kline_3.png"), QStringLiteral("kline_2.png"),
                                      QStringLiteral("kline_1.png"), QStringLiteral("kline_go.png")};
    if (phase >= pictures.size()) {
        delete view;
        m_animationFor321 = 0;
        return;
    }
    m_animationFor321 = phase + 1;
    const QRect full(int(m_viewWidth - 220) / 2, int(m_viewHeight - 220) / 2, 220, 220);
    // The animation of the picture before has to go first, or it would keep changing the frame
    // that is set next.
    ui::removeAllAnimations(view);
    ui::setFrame(view, full);
    view->setPixmap(platform::Bundle::image(pictures.at(phase), QSize(220, 220)));
    view->show();
    view->raise();
    const double seconds = 0.233 * m_itime;
    // Shrinks the picture by 25 on each side, from 220 to 170, over the whole phase.
    ui::animate(seconds, [view, full] { ui::setFrame(view, full.adjusted(25, 25, -25, -25)); });
    const int generation = m_generation;
    QPointer<KlinearenaGameRoom> self(this);
    // The id is kept so that stopTimers can cancel a phase that is still waiting.
    m_countdownTimers << GameClock::shared().singleShot(seconds, [self, phase, generation] {
        if (self && self->m_generation == generation)
            self->countdownPhase(phase + 1);
    });
}

void KlinearenaGameRoom::startTimeForKLineGame()
{
    GameClock &clock = GameClock::shared();
    // Running timers are stopped first; a second pair would reveal bars at double speed.
    clock.stop(m_timer);
    clock.stop(m_progressTimer);
    m_timer = clock.startRepeating(m_itime, [this] { resetRefresh(); });
    m_progressTimer = clock.startRepeating(0.5, [this] { progressGoing(); });
}

void KlinearenaGameRoom::stopTimers()
{
    GameClock &clock = GameClock::shared();
    clock.stop(m_timer);
    clock.stop(m_progressTimer);
    // The ids go back to zero because other methods read zero as "not running", among them the
    // return to the application.
    m_timer = 0;
    m_progressTimer = 0;
    for (GameClock::Id id : std::as_const(m_countdownTimers))
        clock.stop(id);
    m_countdownTimers.clear();
    // With its phases cancelled nothing else would remove the label, so it is deleted here.
    if (QLabel *view = countdownView())
        delete view;
    m_animationFor321 = 0;
}

bool KlinearenaGameRoom::isBarTimerRunning() const { return m_timer && GameClock::shared().isActive(m_timer); }

bool KlinearenaGameRoom::isProgressTimerRunning() const
{
    return m_progressTimer && GameClock::shared().isActive(m_progressTimer);
}

void KlinearenaGameRoom::progressGoing()
{
    setProgressForPercent(m_currentProgress);
    // Sixty bars of m_itime seconds, ticked twice a second, make m_itime * 120 ticks. At three
    // seconds per bar that is 360 ticks, or 180 seconds for the full width.
    m_currentProgress += 1.0f / (m_itime * 120.0f);
    if (m_currentProgress > 1.0f) {
        GameClock::shared().stop(m_progressTimer);
        m_progressTimer = 0;
    }
}

void KlinearenaGameRoom::setProgressForPercent(float p)
{
    // The last steps can go slightly above 1 through rounding; the bar stays within its track.
    const float shown = std::clamp(p, 0.0f, 1.0f);
    m_ivProgress->setGeometry(6, ProgressY, int(std::lround(m_progressWidth * shown)), 9);
    // At the start the bar has no width, so the picture is asked for with a width of at least 1.
    m_ivProgress->setPixmap(platform::Bundle::image(QStringLiteral("klineArena_progress"),
                                                    QSize(std::max(1, m_ivProgress->width()), 9)));
    QRect dot = m_ivDot->geometry();
    // The dot's left edge follows the end of the bar: on a track of 552, half way is 276.
    dot.moveLeft(int(std::lround(m_progressWidth * shown)));
    m_ivDot->setGeometry(dot);
}

// ---- trades and the bar step --------------------------------------------------------------------

void KlinearenaGameRoom::buyAction() { m_play.buyAction(); }

void KlinearenaGameRoom::sellAction() { m_play.sellAction(); }

void KlinearenaGameRoom::resetRefresh() { m_play.resetRefresh(); }

void KlinearenaGameRoom::scoreChanged(float) { lableMyScoreSet(); }

void KlinearenaGameRoom::lableMyScoreSet()
{
    // Shows the score as the play holds it. While a recorded member exists for the bar,
    // refreshTopInfo writes over it later in the same step.
    m_lbMyScore->setText(QString::asprintf("%.2f%%", double(m_play.score)));
    setLabelColor(m_lbMyScore, CommonUtil::getDataColor(m_play.score));
}

void KlinearenaGameRoom::tradeButtonsChanged(int type)
{
    arenaviews::showTradeButtons(m_btnBuy, m_btnSell, type, !m_isHistory);
}

void KlinearenaGameRoom::positionChanged(int type) { viewpdk(type); }

void KlinearenaGameRoom::viewpdk(int type)
{
    using namespace arena::colors;
    arenaviews::showPosition(m_lbMypdk, type == 1 || type == -1 ? type : 0);
    if (type == 1) {
        m_lbMypdkInfo->setText(QStringLiteral("全仓做多"));
        setLabelColor(m_lbMypdkInfo, longText);
    } else if (type == -1) {
        m_lbMypdkInfo->setText(QStringLiteral("全仓做空"));
        setLabelColor(m_lbMypdkInfo, shortText);
    } else {
        m_lbMypdkInfo->setText(QStringLiteral("没有仓位"));
        setLabelColor(m_lbMypdkInfo, flatGround);
    }
}

// No test for silence is needed here, as the play has already made it. Cues of the room itself go
// through arenaSound, which tests the room's own value.
void KlinearenaGameRoom::playSound(const QString &name) { arena::playSound(name); }

void KlinearenaGameRoom::arenaSound(const QString &name)
{
    if (!m_prohibitPlayVoice)
        arena::playSound(name);
}

void KlinearenaGameRoom::chartRedraw(int count) { m_klineView->series().calculationShowArray({0, count}); }

void KlinearenaGameRoom::playersPanel(int count)
{
    // The count is one-based: 60 takes index 59. A count outside the list passes null, which the
    // panel treats as no date.
    const QList<KLine> &bars = m_klineView->series().netKLineArray();
    refreshTopInfo(count >= 1 && count <= bars.size() ? &bars[count - 1] : nullptr);
}

void KlinearenaGameRoom::hideFaceBubble()
{
    // A replay's own recorded face stays on the bubble for its bar; the player's live bubble goes.
    if (!m_isHistory)
        showMyFace(0, true);
}

void KlinearenaGameRoom::klineArenaShowRealprice(float realprice, float yesterday)
{
    // The chart reports the first shown bar: the price the game opened at.
    m_lbShowRealprice->setText(QString::asprintf("%.2f", double(realprice)));
    ui::fitTextToWidth(m_lbShowRealprice, 17, 10);
    // A negative earlier price leaves nothing to compare with, so the label stays white.
    setLabelColor(m_lbShowRealprice, yesterday < 0 ? ui::colors::white
                                                   : CommonUtil::getRateColorWithTodayOpen(realprice, yesterday));
}

// ---- the players' panel -------------------------------------------------------------------------

void KlinearenaGameRoom::refreshTopInfo(const KLine *bar)
{
    // Bubbles belong to the bar before, so they go even when no records are there to show.
    m_panel389->hideBubbles();
    if (!m_hasJson)
        return;
    // The same text for a date as the keys that createGameResultString writes, so a bar finds its
    // entry in an uploaded record.
    const QString dateKey = bar ? QString::asprintf("%d", int(bar->stockdate)) : QString();
    const bool replaySounds = m_isHistory && !m_prohibitPlayVoice;
    m_panel389->refresh(m_jsonNSDic, dateKey, replaySounds);
    // These are the player's own records. In a step they come after the play's score update, so a
    // recorded score, position and face replace the computed ones on screen.
    for (const QVariant &item : ArenaPlayersPanel::listOf(m_jsonNSDic, QStringLiteral("mlist"))) {
        const QVariantMap member = ArenaPlayersPanel::recordMember(item.toMap(), dateKey);
        // A record without this date changes nothing and leaves the labels as they are.
        if (member.isEmpty())
            continue;
        const float score = QMXBaseParserJson::floatParser(member, QStringLiteral("score"));
        m_lbMyScore->setText(QString::asprintf("%.2f%%", double(score)));
        setLabelColor(m_lbMyScore, CommonUtil::getDataColor(score));
        viewpdk(QMXBaseParserJson::intParser(member, QStringLiteral("type")));
        showMyFace(QMXBaseParserJson::intParser(member, QStringLiteral("face")), false);
        const int b1s2 = QMXBaseParserJson::intParser(member, QStringLiteral("b1s2"));
        if (bar) {
            // The recorded mark is copied to the bar with the same date. The step redraws the
            // chart after this hook, so the arrow appears with its bar.
            QList<KLine> &bars = m_klineView->series().netKLineArray();
            for (KLine &b : bars) {
                if (b.stockdate == bar->stockdate)
                    b.b1s2 = b1s2;
            }
        }
        // The play makes no trades during a replay's steps, so the cues for recorded trades have
        // to come from here.
        if (replaySounds && b1s2 == 2)
            arena::playSound(QStringLiteral("kline_quansell"));
        else if (replaySounds && b1s2 == 1)
            arena::playSound(QStringLiteral("kline_quanbuy"));
    }
}

// ---- faces --------------------------------------------------------------------------------------

void KlinearenaGameRoom::showFaceAction()
{
    m_isshowface = !m_isshowface;
    showViewFace(m_isshowface);
}

void KlinearenaGameRoom::showViewFace(bool show)
{
    QRect frame = ui::frame(m_viewFace);
    // Shown, the strip's left edge is 40 from the right of the screen, and its width of 38 leaves
    // a margin of 2. Put away, it is 60 beyond the edge.
    frame.moveLeft(show ? int(m_viewWidth - 40) : int(m_viewWidth + 60));
    m_viewFace->raise();
    ui::animate(0.5, [this, frame] { ui::setFrame(m_viewFace, frame); });
}

void KlinearenaGameRoom::btnHitFaceAction(int face)
{
    arenaSound(faceSound(face));
    // The choice waits in the play until the next step: a face picked on bar 12 is recorded on bar
    // 13.
    m_play.setFace(face);
    // Set by hand because the strip closes without showFaceAction; the next press then opens it.
    m_isshowface = false;
    showMyFace(face, true);
    showViewFace(false);
}

void KlinearenaGameRoom::showMyFace(int face, bool hide)
{
    // The two arguments work together: face 0 with hide clears the bubble, face 3 with hide
    // replaces it, and face 0 without hide leaves it as it is.
    if (hide) {
        m_btnMyFace->hide();
        m_myFace = 0;
    }
    if (face == 0)
        return;
    m_myFace = face;
    setButtonPicture(m_btnMyFace, QStringLiteral("kline_mytalk_blue"));
    const QString picture = facePicture(face);
    m_btnMyFace->setIcon(picture.isEmpty() ? QIcon() : QIcon(platform::Bundle::image(picture, QSize(26, 26))));
    m_btnMyFace->show();
    m_btnMyFace->raise();
}

// ---- the end ------------------------------------------------------------------------------------

void KlinearenaGameRoom::gameOver()
{
    // Read before the stop, which would make the answer false. If no bar timer was running,
    // nothing is uploaded and no panel opens.
    const bool running = isBarTimerRunning();
    GameClock::shared().stop(m_timer);
    m_timer = 0;
    if (!running || m_isHistory)
        return; // a replay ends silently; the player leaves with the end button
    // Built before the upload, which sends m_resultDesc. A practice round keeps the empty text
    // from the start of the appearance.
    if (!m_isTraining)
        m_resultDesc = createGameResultString();
    updateKLineToHttp();
    m_lbResult->setText(QString::asprintf("%.2f%%", double(m_play.score)));
    setLabelColor(m_lbResult, CommonUtil::getDataColor(m_play.score));
    showEndPanel(true);
}

void KlinearenaGameRoom::showEndPanel(bool show)
{
    m_endPanelShown = show;
    const int panelWidth = m_viewTop->width();
    // The 12 shifts the panel slightly right of the centre: 568 wide with a panel of 320 gives x
    // 130. It slides between y 38 and y 320.
    const QRect target(int((m_viewWidth - panelWidth + 12) / 2), show ? 38 : 320, panelWidth, m_viewTop->height());
    if (show) {
        m_viewMid->show();
        m_viewMid->raise();
        m_viewTop->show();
        m_viewTop->raise();
    }
    ui::animate(0.5, [this, target, show] {
        ui::setFrame(m_viewTop, target);
        ui::setAlpha(m_viewMid, show ? 0.8 : 0.0);
    }, [this, show](bool finished) {
        // The panel may have been opened again during the half second, so the current wish is
        // checked as well before hiding it.
        if (finished && !show && !m_endPanelShown) {
            m_viewMid->hide();
            m_viewTop->hide();
        }
    });
}

void KlinearenaGameRoom::updateKLineToHttp()
{
    if (!m_klineArena)
        return;
    // The upload's states: -1 not sent in this appearance, 2 under way, 1 answered, 0 failed. The
    // buttons of the end panel choose by it whether to send, wait or go on.
    m_updataFinishType = 2;
    const QString score = QString::asprintf("%.2f", double(m_play.score));
    QPointer<KlinearenaGameRoom> self(this);
    const auto finished = [self](const QVariant &reply) {
        if (self)
            self->requestFinishGameFinished(reply);
    };
    const auto failed = [self](const QMXHttpError &) {
        if (self)
            self->requestFinishGameFailed();
    };
    // A practice round sends its score alone and puts nothing into the local store.
    if (m_isTraining) {
        ComponentsNetWorkManage::shareSingleNetWork()->trainingScore(this, userId(), score, finished, failed);
        return;
    }
    // Kept until the server has it: a failed upload is not lost when the player leaves.
    putOrDelGameResultToPlistFile(true);
    ComponentsNetWorkManage::shareSingleNetWork()->finishKlineGame(
        this, userId(), QString::asprintf("%lld", m_klineArena->klineArenaId), score, m_resultDesc, finished, failed);
}

void KlinearenaGameRoom::requestFinishGameFinished(const QVariant &reply)
{
    dismissProgress();
    removeParamFromModelDictionary(arenakeys::Model, arenakeys::Friend);
    // Set before uploadSettled, because the next screen's opening reads it.
    m_updataFinishType = 1;
    if (m_klineArena)
        m_klineArena->isPart = 1;
    // The stored copy is removed when the server confirms the result; without that confirmation it
    // stays on the device.
    if (!m_isTraining && QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))
        putOrDelGameResultToPlistFile(false);
    uploadSettled();
}

void KlinearenaGameRoom::requestFinishGameFailed()
{
    dismissProgress();
    showToastWithGravity(FailedUploadText, QMXToastGravityBottom, 1500);
    // The pause lets the toast be read before the next screen; the main thread stays free.
    const int generation = m_generation;
    QPointer<KlinearenaGameRoom> self(this);
    m_failurePause = true;
    // During this second the state is still 2, so pressing the button waits instead of sending the
    // same result again.
    GameClock::shared().singleShot(1.0, [self, generation] {
        if (!self || self->m_generation != generation)
            return;
        self->m_failurePause = false;
        self->m_updataFinishType = 0;
        // The player goes on to the next screen after a failure as well; the result remains in the
        // store.
        self->uploadSettled();
    });
}

void KlinearenaGameRoom::uploadSettled()
{
    // Goes on only if the player has already asked to. While sharing, another screen is in front,
    // and this must not open one more.
    if (m_isDoNext && !m_isShareToWeibo) {
        letDeviceSleep();
        openNextScreen();
    }
}

void KlinearenaGameRoom::openNextScreen()
{
    if (m_isTraining) {
        m_lastOpened = QStringLiteral("KlinearenaMain");
    } else {
        if (m_updataFinishType == 1)
            m_klineView->cleanDraw();
        m_lastOpened = QStringLiteral("KlinearenaResult");
    }
    pagePresentModalLandscapeViewControllerForName(m_lastOpened);
}

void KlinearenaGameRoom::iknowAction()
{
    showEndPanel(false);
    m_isShareToWeibo = false;
    // Set before the state is looked at, so that an answer to the upload finds the player's wish
    // and opens the next screen.
    m_isDoNext = true;
    switch (m_updataFinishType) {
    case -1:
    // Never sent or failed: the upload is made now, with the score and record still held here.
    case 0:
        showProgressDefaultText();
        updateKLineToHttp();
        break;
    case 1:
        letDeviceSleep();
        openNextScreen();
        break;
    // The upload is under way; uploadSettled opens the next screen when it ends.
    default:
        showProgressDefaultText();
        break;
    }
}

void KlinearenaGameRoom::btnEndPlayAction()
{
    removeParamFromModelDictionary(arenakeys::Model, arenakeys::History);
    letDeviceSleep();
    m_lastOpened = QStringLiteral("KlinearenaResult");
    pagePresentModalLandscapeViewControllerForName(m_lastOpened);
}

void KlinearenaGameRoom::goBack()
{
    letDeviceSleep();
    // Stopped before the screen is dismissed, so that no further bar is revealed behind the
    // closing room.
    stopTimers();
    ++m_closeCount;
    dismissModalLandscapeViewController();
}

// ---- sharing -------------------------------------------------------------------------------------

void KlinearenaGameRoom::shareToWeixinFriend()
{
    ShareService *share = ShareService::shared();
    if (!share || !share->checkWXCanShare())
        return;
    // The type has to be in the model before the shared routine reads it: 2 for a friend, 3 for
    // the circle of friends, 4 for Weibo.
    putValueToParamDictionary(arenakeys::Model, 2, arenakeys::ShareType);
    sharesToWeiboAction(false);
}

void KlinearenaGameRoom::shareToWeixinPengyouquan()
{
    ShareService *share = ShareService::shared();
    if (!share || !share->checkWXCanShare())
        return;
    putValueToParamDictionary(arenakeys::Model, 3, arenakeys::ShareType);
    sharesToWeiboAction(false);
}

QString KlinearenaGameRoom::shareText(float score, const QString &gameEndString)
{
    // The percent sign after the first placeholder is plain text: a score of 12.5 reads "12.50%".
    return QStringLiteral("哈，我刚玩了一局Voziz游戏，取得了 %1% 的收益率！[耶]（操作的股票%2）谁敢过来和我PK一下？[嘻嘻]")
        .arg(QString::asprintf("%.2f", double(score)), gameEndString);
}

void KlinearenaGameRoom::sharesToWeiboAction(bool fromWeiboButton)
{
    showEndPanel(false);
    // The picture is of the game, not of the panel on its way out.
    m_viewMid->hide();
    m_viewTop->hide();
    // Together with m_isDoNext set to false below, this keeps the answer to the upload from
    // opening the result screen over the sharing one.
    m_isShareToWeibo = true;
    if (fromWeiboButton)
        putValueToParamDictionary(arenakeys::Model, 4, arenakeys::ShareType);
    m_isDoNext = false;
    // A result not yet sent, or one that failed, is sent before sharing; one already answered is
    // not sent again.
    switch (m_updataFinishType) {
    case -1:
    case 0:
        // A replay has nothing new to submit: its score is the one already on the server.
        if (!m_isHistory)
            updateKLineToHttp();
        break;
    case 2:
        showProgressDefaultText();
        break;
    default:
        break;
    }
    // Has to come before the picture is taken, or the progress display could be in it.
    dismissProgress();
    const QImage shot = screenShotToImage(this, rect());
    letDeviceSleep();
    const QString text = shareText(m_play.score, m_gameEndString);
    m_lastShareText = text;
    m_lastScreenshot = shot;
    // A missing entry reads as 0 and so takes the direct way through the share service, as type 1
    // does. Types 2 to 4 go on to the share screen.
    const int type = getValueFromModelDictionary(arenakeys::Model, arenakeys::ShareType).toInt();
    if (type <= 1) {
        putValueToParamDictionary(QStringLiteral("ZizidoZidura"), true, QStringLiteral("ZizidoZiduraShareGoBackToPriorPriorView"));
        if (ShareService *share = ShareService::shared())
            share->shareTextAndImage(this, {shot}, text, false, type == 0);
        // Used up here, so that a later game does not find an old type and ask the server to
        // confirm its start.
        removeParamFromModelDictionary(arenakeys::Model, arenakeys::ShareType);
        return;
    }
    // The share screen gets its picture, mode and text through the model, so all three have to be
    // there before it opens.
    putValueToParamDictionary(arenakeys::Model, shot, arenakeys::WeiboShowImage);
    putValueToParamDictionary(arenakeys::Model, m_isTraining, arenakeys::IsTraining);
    putValueToParamDictionary(arenakeys::Model, text, GameEndShareText);
    m_lastOpened = QStringLiteral("KLineShareToWeiboViewController");
    pagePresentModalLandscapeViewControllerForName(m_lastOpened);
}

QImage KlinearenaGameRoom::screenShotToImage(QWidget *view, const QRect &frame)
{
    if (!view || frame.isEmpty())
        return QImage();
    QImage picture(frame.size(), QImage::Format_ARGB32_Premultiplied);
    // The memory of a new QImage is not initialised; without the fill, places that the view does
    // not paint would show random pixels.
    picture.fill(Qt::transparent);
    view->render(&picture, QPoint(), QRegion(frame));
    return picture;
}

// Puts the room into the final state of a finished game without playing it: the recorded marks are
// laid on the bars, the last score and the whole chart are shown, and the picture is then shared.
void KlinearenaGameRoom::directShareWeibo()
{
    m_play.count = KlineArenaPlay::BarsPerGame;
    m_currentProgress = 1.0f;
    setProgressForPercent(1.0f);
    QList<KLine> &bars = m_klineView->series().netKLineArray();
    const QVariantList mine = ArenaPlayersPanel::listOf(m_jsonNSDic, QStringLiteral("mlist"));
    // The first of the player's records is used; with none, the empty map gives each bar zeros
    // below.
    const QVariantMap first = mine.isEmpty() ? QVariantMap() : mine.first().toMap();
    for (KLine &bar : bars) {
        const QVariantMap member = ArenaPlayersPanel::recordMember(first, QString::asprintf("%d", int(bar.stockdate)));
        bar.b1s2 = member.isEmpty() ? 0 : QMXBaseParserJson::intParser(member, QStringLiteral("b1s2"));
        bar.score = member.isEmpty() ? 0 : QMXBaseParserJson::floatParser(member, QStringLiteral("score"));
    }
    // The final yield is the score on the last bar, and with no bars it is zero.
    m_play.score = bars.isEmpty() ? 0.0f : float(bars.last().score);
    lableMyScoreSet();
    // A short reply shows the bars it has, a longer one no more than 60.
    const int shown = int(std::min<qsizetype>(bars.size(), KlineArenaPlay::BarsPerGame));
    playersPanel(shown);
    chartRedraw(shown);
    m_klineView->update();
    // False keeps the share type that is already in the model instead of setting Weibo's.
    sharesToWeiboAction(false);
}

void KlinearenaGameRoom::letDeviceSleep() { platform::IdleTimer::shared().setIdleTimerDisabled(false); }

void KlinearenaGameRoom::putOrDelGameResultToPlistFile(bool put)
{
    if (!m_klineArena)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // The whole map is read, changed in one entry and written back, so results of other games
    // waiting in it are kept. A second put for the same game replaces the first.
    QVariantMap store = defaults.map(arenakeys::GameResults);
    const QString id = QString::asprintf("%lld", m_klineArena->klineArenaId);
    if (put) {
        store.insert(id, QVariantMap{{QStringLiteral("KA_DEFINE_KLINEARENAID"), id},
                                     {QStringLiteral("KA_DEFINE_SCORE"), QString::asprintf("%.2f", double(m_play.score))},
                                     {QStringLiteral("KA_DEFINE_RESULTDESC"), m_resultDesc},
                                     {QStringLiteral("KA_DEFINE_USERID"), userId()}});
    } else {
        store.remove(id);
    }
    defaults.setValue(arenakeys::GameResults, store);
    defaults.synchronize();
}

// ---- the application's state --------------------------------------------------------------------

void KlinearenaGameRoom::applicationWillResignActive()
{
    // Stops the bars and the progress while the application is away. The count, the position and
    // the progress reached stay as they are, so the game can go on from the same bar.
    GameClock &clock = GameClock::shared();
    clock.stop(m_timer);
    clock.stop(m_progressTimer);
    m_timer = 0;
    m_progressTimer = 0;
}

void KlinearenaGameRoom::applicationDidBecomeActive()
{
    // Only a game under way goes on; the next bar comes a full interval later.
    if (m_started && m_play.count <= KlineArenaPlay::BarsPerGame && !m_timer)
        startTimeForKLineGame();
}
