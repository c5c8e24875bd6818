/*
 * Runs the screen of a one-on-one candlestick trading match, from finding an opponent to
 * recovering a dropped connection and leaving. Appearing with the play flag set opens a socket and
 * resets the match values; a tap on the match button then sends a login, whose answer leads to the
 * random match request, the opponent's data and a confirmation. Socket notifications are filtered
 * by sender and routed by key to the handlers. The match button's checked state doubles as the
 * matching flag, while m_isPlaying decides whether a lost connection cancels the search or starts
 * a countdown with recovery of missed bars. Timers come from the shared GameClock and are held by
 * id, so they have to be stopped explicitly.
 */
#include "arena/KLinearenaPublicGameRoomVC.h"

#include "arena/ArenaPalette.h"
#include "arena/ArenaViews.h"
#include "arena/DrawKLine.h"
#include "arena/KLineArenaPublicParser.h"
#include "arena/KLineArenaPublicProtocol.h"
#include "arena/QMXKLineArenaSocket.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/IdleTimer.h"
#include "platform/NotificationCenter.h"
#include "platform/SoftKeyboard.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "toolkit/QMXHeadView.h"

#include <QCheckBox>
#include <QTableWidget>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

// viewDidAppear() starts the loop and viewDidDisappear() stops it by this same name, so both must
// keep using the one constant.
const QString PlayingLoop = QStringLiteral("KLineArenaPublicPlayingBgVoice");
const QString NoBody = QStringLiteral("KLinearenaPublic_icon_no_body");
const QString Unmatched = QStringLiteral("未匹配");
const QColor WaitRed(236, 56, 44);

qint64 number(const QVariantMap &map, const QString &key) { return QMXBaseParserJson::integerParser(map, key); }

// A value of the parameter cache: text values (from the command line) read as what they hold.
qint64 cachedNumber(const QVariant &v) { return v.toString().trimmed().toLongLong(); }

} // namespace

KLinearenaPublicGameRoomVC::KLinearenaPublicGameRoomVC(QWidget *parent) : ArenaLandscapeScreen(parent)
{
    // The views must be built first: the animations and connections below take their widgets from
    // m_v.
    m_v.build(this, landscapeWidth(), landscapeHeight());
    m_search = new FrameAnimation(m_v.adversarySearch, this);
    m_dot = new FrameAnimation(m_v.ivDot, this);
    m_endIcon = new FrameAnimation(m_v.ivEndIcon, this);

    connect(m_v.btnMatch, &QPushButton::clicked, this, [this] {
        // The selection is the room's state (matching): undo the tap's own toggle first.
        m_v.btnMatch->setChecked(!m_v.btnMatch->isChecked());
        matchAction();
    });
    connect(m_v.btnBuy, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::buyAction);
    connect(m_v.btnSell, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::sellAction);
    connect(m_v.btnFace, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::btnQuick);
    connect(m_v.tvQuick, &QTableWidget::cellClicked, this, [this](int row, int) { chooseQuick(row); });
    m_play.setHost(this);
    // The rules get the address of the chart's own bar array, not a copy, so bars added to the
    // chart are visible to them and the chart has to stay alive as long as they read it.
    m_play.setBars(&m_v.klineView->series().netKLineArray());
    connect(m_v.btnCancelMath, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::cancelMatchAction);
    connect(m_v.btnCaptchaOk, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::captchaOkAction);
    connect(m_v.tfCaptcha, &QLineEdit::returnPressed, this, &KLinearenaPublicGameRoomVC::captchaOkAction);
    connect(m_v.btnCaptchaCancel, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::captchaCancelAction);
    connect(m_v.btnGetCaptcha, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::getCaptchaAction);
    connect(m_v.btnWait, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::waitForBackAction);
    connect(m_v.cheatTarget, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::cheatAction);
    connect(m_v.stCheat, &QCheckBox::toggled, this, &KLinearenaPublicGameRoomVC::setCheatAction);
    connect(m_v.btnCheatOk, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::cheatOKAction);
    connect(m_v.btnCheatCancel, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::cheatCancelAction);
    connect(m_v.btnEndCancel, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::endGameCancelAction);
    connect(m_v.btnShareWeixin, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::shareToWeiXinAction);
    connect(m_v.btnSharePengyou, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::shareTopengyouquanAction);
    connect(m_v.btnShareWeibo, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::shareToWeiBoAction);
    connect(m_v.btnEndPlayGame, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::stopPlayAction);
}

KLinearenaPublicGameRoomVC::~KLinearenaPublicGameRoomVC()
{
    GameClock &clock = GameClock::shared();
    // The match, wait and recovery callbacks capture this, so a timer still running after
    // destruction would call into a dead object.
    for (GameClock::Id id : {m_matchTimer, m_waitTimer, m_recoveryRepeat, m_countdownTimer, m_progressStepTimer, m_timer, m_progressTimer})
        clock.stop(id);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_socket)
        m_socket->close();
    // Gives the screen back its normal sleep behaviour if the room is destroyed without a
    // viewDidDisappear() having done so.
    if (platform::IdleTimer::shared().isIdleTimerDisabled())
        platform::IdleTimer::shared().setIdleTimerDisabled(false);
}

// Empty when there is no user; isDeveloper() relies on that to refuse an anonymous session.
QString KLinearenaPublicGameRoomVC::userId() const
{
    const QMXUser *u = user();
    return u ? u->userId : QString();
}

QString KLinearenaPublicGameRoomVC::userName() const
{
    const QMXUser *u = user();
    return u ? u->name : QString();
}

// Looks for the user id as a whole entry of a comma-separated list, taken from the defaults or
// from the built-in list. Entries are compared exactly: with "17,42" the id "42" matches and "4"
// does not.
bool KLinearenaPublicGameRoomVC::isDeveloper() const
{
    const QStringList ids = platform::UserDefaults::standard()
                                .string(publickeys::DeveloperAccounts, publickeys::DefaultDeveloperAccounts)
                                .split(QLatin1Char(','), Qt::SkipEmptyParts);
    return !userId().isEmpty() && ids.contains(userId());
}

// Builds the pictures shown while an opponent is sought. Positions 5, 10, 15 and so on hold the
// empty figure and the others a numbered header, so the first five are four headers and one blank.
// The number source is passed in and called once per header; a 7 gives
// "KLinearenaPublic_header_Outlander_7.jpg".
QStringList KLinearenaPublicGameRoomVC::searchFrames(const std::function<int()> &random)
{
    QStringList frames;
    for (int i = 1; i <= SearchFrames; ++i) {
        if (i % 5 == 0)
            frames << NoBody;
        else
            frames << QStringLiteral("%1%2.jpg").arg(QStringLiteral("KLinearenaPublic_header_Outlander_")).arg(random());
    }
    return frames;
}

// ---- lifecycle ----------------------------------------------------------------------------------

void KLinearenaPublicGameRoomVC::viewDidLoad()
{
    ArenaLandscapeScreen::viewDidLoad();
    // m_isShow is set at the end of the first run, so a repeated load does not redo the setup or
    // connect the application state again.
    if (m_isShow)
        return;
    auto &defaults = platform::UserDefaults::standard();
    DrawKLine *chart = m_v.klineView;
    chart->setDelegate(this);
    chart->setIsDrawVolumeText(false);
    chart->setIsCanShowWhiteLine(false);
    // The longer side counts as the width, so the result is right even if the widget still has
    // portrait proportions at this point.
    m_viewWidth = std::max(width(), height());
    if (m_viewWidth > 480)
        chart->setSpacing((m_viewWidth - 60 * chart->candlesWidth()) / 59);
    chart->setNotDrawAfterHttpFinish(true);

    if (const QMXUser *u = user()) {
        m_v.ivSelfBig->showImageViewWithUserInfo(u, 1);
        m_v.lbSelfNameBig->setText(u->name);
    }

    QStringList dots;
    for (int i = 1; i <= 6; ++i)
        dots << QStringLiteral("klineArena_progress_dot%1.png").arg(i);
    m_dot->setFrames(dots, 2.0);
    m_dot->start();
    m_endIcon->setFrames({QStringLiteral("KLinearenaPublic_icon_victory"), QStringLiteral("KLinearenaPublic_icon_ping"),
                          QStringLiteral("KLinearenaPublic_icon_failure")},
                         0.8);
    m_v.ivAdversaryBig->showImageViewWithUserInfo(nullptr, 1);
    m_v.lbAdversaryNameBig->setText(Unmatched);
    // The two developer switches are read only for listed accounts; for anyone else the members
    // and the chart keep their initial state, whatever the defaults hold.
    if (isDeveloper()) {
        m_isCheat = defaults.boolean(publickeys::IsCheat);
        m_isAutomaticOperation = defaults.boolean(publickeys::AutomaticOperation);
        chart->setIsCreateLineData(m_isCheat);
    }

    m_prohibitPlayVoice = defaults.boolean(publickeys::ProhibitPlayVoice);
    m_offPlayVoice = m_prohibitPlayVoice;
    chart->setProhibitPlayVoice(m_offPlayVoice);
    // These four values drive the entry-code check: loginAnswer() compares the session number and
    // the code, hideCaptchaView() shows the name, and getCaptchaAction() opens the address.
    m_ses = cachedNumber(getValueFromModelDictionary(publickeys::Model, publickeys::Ses));
    m_captcha = getValueFromModelDictionary(publickeys::Model, publickeys::Captcha).toString();
    m_sesName = getValueFromModelDictionary(publickeys::Model, publickeys::SesName).toString();
    m_captchaUrl = getValueFromModelDictionary(publickeys::Model, publickeys::CaptchaUrl).toString();
    m_isShieldCaptcha = defaults.boolean(publickeys::ShieldCaptcha);
    observeApplication(true);
    m_isShow = true;
}

void KLinearenaPublicGameRoomVC::observeApplication(bool on)
{
    // Dropping the earlier connection first keeps a single one however often this is called with
    // true; a second one would run the handlers twice per state change.
    disconnect(m_appState);
    if (!on)
        return;
    m_appState = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Losing focus and going out of sight are handled apart: the first only concerns a running
        // match, the second gives up a search in progress.
        if (state == Qt::ApplicationInactive)
            applicationWillResignActive();
        else if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden)
            applicationDidEnterBackground();
    });
}

// Runs on each appearance, not just the first. A match in progress returns early, so coming back
// to it does not wipe its bar count, score or socket.
void KLinearenaPublicGameRoomVC::viewDidAppear(bool animated)
{
    ArenaLandscapeScreen::viewDidAppear(animated);
    platform::IdleTimer::shared().setIdleTimerDisabled(true);
    if (m_isPlaying)
        return;
    m_progressWidth = m_viewWidth - 16;
    m_count = 0;
    m_v.ivProgress->setGeometry(6, 261, 0, 9);
    m_v.ivDot->move(0, 257);

    m_isPlayGame = getValueFromModelDictionary(publickeys::Model, publickeys::PlayGame).toBool();
    m_isHistory = getValueFromModelDictionary(publickeys::Model, publickeys::ShowHistory).toBool();
    m_v.btnWait->hide();
    if (!m_offPlayVoice) {
        if (RootController *root = getRootController())
            root->playBGVoiceByName(PlayingLoop);
    }

    if (m_isPlayGame) {
        addSocketObsever();
        m_socket = QMXKLineArenaSocket::initForKLineArena();
        // The play request is used up here. Unless it is stored again, the next appearance finds
        // no flag and neither opens another socket nor resets the match values.
        removeParamFromModelDictionary(publickeys::Model, publickeys::PlayGame);
        hideMatchView(false);

        m_lastChatLine.clear();
        m_v.lbQuick->setText(QStringLiteral("提示: 可以点击右边按钮聊天"));

        m_myWinNum = cachedNumber(getValueFromModelDictionary(publickeys::Model, publickeys::MyWinNum));
        removeParamFromModelDictionary(publickeys::Model, publickeys::MyWinNum);
        m_v.lbSelfHonor->setText(QStringLiteral("胜%1场").arg(m_myWinNum));
        if (const QMXUser *u = user()) {
            m_v.ivEndSelfHeader->showImageViewWithUserInfo(u, 1);
            m_v.lbEndSelfName->setText(u->name);
        }

        // The match's values from the start: no position, the whole capital, first trade to come.
        m_play.reset();
        // The rules' trade cues come back through playSound() as this room's own voices.
        m_play.setProhibitPlayVoice(m_offPlayVoice);
        m_playVoiceIndex = 0;
        m_randomIndex = 10;
        m_progressTempIndex = 1;
        m_progressTempWidth = m_progressWidth / (double(m_itime) * 60);
        m_myScoreType = 0;
        m_scoreRequests = 0;
        m_screenShotImage = QImage();
        m_jc.clear();
        m_fdm.clear();
        m_startTime.clear();
        m_endTime.clear();
        m_adversaryScore = 0;
        m_adversaryFirstBs = false;
        m_myFirstBS = true;
        m_itime = 3.0f;
        // bounded(37) yields 0 to 36, so headers with those numbers are drawn afresh for the
        // match, and the same one may turn up more than once.
        m_search->setFrames(searchFrames([] { return int(QRandomGenerator::global()->bounded(37)); }), 5.0);

        m_v.lbSelfScore->setText(QStringLiteral("0.00%"));
        arenaviews::setLabelColor(m_v.lbSelfScore, ui::colors::white);
        m_v.ivSelf->showImageViewWithUserInfo(user(), 1);
        m_v.ivAdversary->showImageViewWithUserInfo(nullptr, 1);
        m_v.lbAdversaryScore->clear();
        // Without a user the left name is empty, and setTitleLeftName() then leaves that side as
        // it is.
        setTitleLeftName(userName(), Unmatched);
        m_v.btnCancelMath->setEnabled(true);
        m_v.btnMatch->setEnabled(true);
        // Bars of an earlier match must go before new ones arrive; the trading rules read this
        // same array.
        m_v.klineView->cleanAllData();
    } else if (m_isHistory) {
        showHistory();
    }
    m_v.klineView->setProhibitPlayVoice(m_prohibitPlayVoice);
}

void KLinearenaPublicGameRoomVC::viewDidDisappear(bool animated)
{
    ArenaLandscapeScreen::viewDidDisappear(animated);
    platform::IdleTimer::shared().setIdleTimerDisabled(false);
    m_count = 0;
    closeTime();
    if (RootController *root = getRootController())
        root->stopPlayVoiceByName(PlayingLoop);
    // Only a search that has not become a match is torn down. Once m_isPlaying is set, the socket
    // and its observers survive the screen's disappearance so the match can go on.
    if (m_isPlayGame && !m_isPlaying) {
        closeSocket();
        closeMatchTimer();
        removeSocketObserver();
        hideCaptchaView(true);
    }
    observeApplication(false);
}

// An empty name leaves its side untouched, so one side can be updated alone.
void KLinearenaPublicGameRoomVC::setTitleLeftName(const QString &left, const QString &right)
{
    // The scores sit beside the names, a clear gap away: the own one after the left name, the
    // opponent's before the right one (names measured in their font within their labels' width).
    // A name wider than its label shows whole, smaller. A score keeps its far edge (clear of the
    // position mark on the left, its mirror on the right) and takes the width up to the gap.
    constexpr int gap = PublicRoomViews::NameScoreGap;
    QLabel *mark = m_v.lbSelfTransactionType;
    if (!left.isEmpty()) {
        m_v.lbSelfName->setText(left);
        ui::fitTextToWidth(m_v.lbSelfName, 15, 10);
        // Measured after fitTextToWidth(), because that call may have chosen a smaller font. The
        // cap at the label's width keeps the score from being pushed past the label if the text is
        // still wider.
        const int w = std::min(QFontMetrics(m_v.lbSelfName->font()).horizontalAdvance(left), m_v.lbSelfName->width());
        QLabel *score = m_v.lbSelfScore;
        const int x = m_v.lbSelfName->x() + w + gap;
        // With the name label at x 50, a name 60 wide, a gap of 8 and the mark at 200, the score
        // starts at 118 and is 200 - 1 - 118 = 81 wide. The lower bound of 0 prevents a negative
        // width when the name leaves no room.
        score->setGeometry(x, score->y(), std::max(0, mark->x() - 1 - x), score->height());
    }
    if (!right.isEmpty()) {
        m_v.lbAdversaryName->setText(right);
        ui::fitTextToWidth(m_v.lbAdversaryName, 15, 10);
        const int w = std::min(QFontMetrics(m_v.lbAdversaryName->font()).horizontalAdvance(right), m_v.lbAdversaryName->width());
        QLabel *score = m_v.lbAdversaryScore;
        // The opponent's name is taken to end at its label's right edge, so the score ends one gap
        // before the text starts. For a label at 460, 90 wide, with a name of 60 and a gap of 8,
        // that is 482.
        const int end = m_v.lbAdversaryName->x() + m_v.lbAdversaryName->width() - w - gap;
        // Mirrors the mark's position across the parent: in a parent 568 wide with the mark at
        // 200, the score begins at 368.
        const int start = score->parentWidget()->width() - mark->x();
        score->setGeometry(start, score->y(), std::max(0, end - start), score->height());
    }
}

// ---- the socket ---------------------------------------------------------------------------------

void KLinearenaPublicGameRoomVC::addSocketObsever()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, DidReadDataWithKey);
    for (const QString &name : {DidReadDataWithKey, WillDisconnectFailed, DidConnectToHost, DidASDidDisconnect, DidConnectionRefused}) {
        // Removing before adding leaves one registration per name even when this runs again; a
        // duplicate would handle the same socket event twice.
        center.removeObserver(this, name);
        center.addObserver(this, name, [this](const platform::Notification &n) { onSocketNotification(n); });
    }
    m_socketObserved = true;
}

void KLinearenaPublicGameRoomVC::removeSocketObserver()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : {DidReadDataWithKey, WillDisconnectFailed, DidConnectToHost, DidASDidDisconnect, DidConnectionRefused})
        center.removeObserver(this, name);
    m_socketObserved = false;
}

// Turns a socket notification into a handler call by its name. A null m_socket drops everything,
// so events count only once the room has opened its own connection.
void KLinearenaPublicGameRoomVC::onSocketNotification(const platform::Notification &n)
{
    // Every line socket posts these; only the room's own game socket concerns it.
    if (!m_socket || n.object != m_socket.get())
        return;
    if (n.name == DidReadDataWithKey) {
        const QString key = QMXKLineArenaSocket::eventKey(n);
        // An event without an object becomes an empty map, so the handlers can look up fields
        // without a separate check.
        didReadDataWithKey(key, QMXKLineArenaSocket::eventObject(n).value_or(QVariantMap()));
    } else if (n.name == WillDisconnectFailed) {
        willDisconnectFailed();
    } else if (n.name == DidConnectToHost) {
        didConnectToHost();
    } else if (n.name == DidASDidDisconnect) {
        didASDidDisconnect();
    } else if (n.name == DidConnectionRefused) {
        didConnectionRefused();
    }
}

// Text is dropped without notice when the room has no socket, as when it was opened for history
// only.
void KLinearenaPublicGameRoomVC::sendMSG(const QString &text)
{
    if (m_socket)
        m_socket->sendMSG(text);
}

void KLinearenaPublicGameRoomVC::closeSocket()
{
    if (m_socket)
        m_socket->close();
}

// Routes a server message by its key. An empty or unknown key does nothing, so new kinds of
// message need a branch here before they have an effect.
void KLinearenaPublicGameRoomVC::didReadDataWithKey(const QString &key, const QVariantMap &value)
{
    if (key.isEmpty())
        return;
    if (key == KA_PUBLIC_LOG_IN) {
        loginAnswer(value);
    } else if (key == KA_PUBLIC_BEGIN_RANDOM11_GAME) {
        // A positive answer means the wait has begun and the seconds are counted. Otherwise the
        // match request goes out again, so it repeats with each refusal until it is taken or the
        // search ends.
        if (QMXBaseParserJson::boolParser(value, QStringLiteral("isRandom")))
            startMatchTimer();
        else
            sendMatchSocket();
    } else if (key == KA_PUBLIC_CANCEL_RANDOM11_GAME) {
        cancelMatch();
    } else if (key == KA_PUBLIC_GETDATA_RANDOM11_GAME) {
        matched(value);
    } else if (key == KA_PUBLIC_OK_RANDOM11_GAME) {
        startMatch();
    } else if (key == KA_PUBLIC_RESET_BEGIN_RANDOM11_GAME) {
        lostBars(value);
    } else if (key == KA_PUBLIC_SEND_KLINEDATA_RANDOM11_GAME) {
        peerMessage(value);
    } else if (key == KA_PUBLIC_GET_GAME_DATA) {
        newBar(value);
    } else if (key == KA_PUBLIC_PUSH_KLINEDATA_COMPLETE_RANDOM11_GAME) {
        endOfBars(value);
    } else if (key == KA_PUBLIC_SEND_KLINE_SCORE) {
        result(value);
    }
}

// ---- matching -----------------------------------------------------------------------------------

void KLinearenaPublicGameRoomVC::setWaitText(const QString &text)
{
    m_v.lbWait->setText(text);
    arenaviews::setLabelColor(m_v.lbWait, WaitRed);
}

// Starts or cancels a search depending on the button's checked state. Starting only sends the
// login; the match request follows from loginAnswer(), or from captchaOkAction() when a code has
// to be entered first.
void KLinearenaPublicGameRoomVC::matchAction()
{
    if (m_v.btnMatch->isChecked()) {
        cancelMatch();
        return;
    }
    m_v.btnMatch->setChecked(true);
    sendMSG(klinearena_public::loginRequest(userId()));
    setWaitText(QStringLiteral("正在努力连接服务器..."));
}

void KLinearenaPublicGameRoomVC::loginAnswer(const QVariantMap &value)
{
    const qint64 ses = number(value, QStringLiteral("ses"));
    const qint64 isGame = number(value, QStringLiteral("isGame"));
    // Refills the countdown, since startWaitTimer() refuses to start from anything but the full
    // value.
    m_waitSecond = WaitSeconds;
    m_v.btnCancelMath->setEnabled(true);
    const QString stored = platform::UserDefaults::standard().string(publickeys::Captcha);
    // The code is asked for only if the server reports game state 1 with the session already known
    // here, a real code exists ("0" counts as none), it differs from the last one accepted, and
    // the check is not switched off. With code "4821" already stored as accepted, the panel is
    // skipped and matching goes ahead.
    if (isGame == 1 && ses >= 1 && ses == m_ses && !m_captcha.isEmpty() && m_captcha != QLatin1String("0")
        && m_captcha != stored && !m_isShieldCaptcha) {
        hideCaptchaView(false);
        // Matching pauses here until captchaOkAction() resumes it. m_ses needs no update, as this
        // branch requires it to equal the answer's value.
        return;
    }
    // A state of -1 ends the attempt: the button is released and no match request is sent.
    if (isGame == -1)
        m_v.btnMatch->setChecked(false);
    else
        sendMatchSocket();
    m_ses = ses;
}

void KLinearenaPublicGameRoomVC::sendMatchSocket()
{
    m_v.ivAdversaryBig->showImageViewWithUserInfo(nullptr, 1);
    m_search->start();
    sendMSG(klinearena_public::beginRandomRequest(userId()));
}

void KLinearenaPublicGameRoomVC::startMatchTimer()
{
    // A repeated positive answer must not start a second timer, which would make the shown seconds
    // run at double speed.
    if (m_matchTimer && GameClock::shared().isActive(m_matchTimer))
        return;
    m_matchTimer = GameClock::shared().startRepeating(1.0, [this] {
        ++m_matchIndex;
        setWaitText(QStringLiteral("已等待%1秒").arg(m_matchIndex));
    });
}

// Resets the count together with the timer, so the next search starts its display at 1 second
// again.
void KLinearenaPublicGameRoomVC::closeMatchTimer()
{
    m_matchIndex = 0;
    GameClock::shared().stop(m_matchTimer);
    m_matchTimer = 0;
}

bool KLinearenaPublicGameRoomVC::isMatchTimerRunning() const
{
    return m_matchTimer && GameClock::shared().isActive(m_matchTimer);
}

// The animation itself serves as the searching flag; matched() and cancelMatch() both end it.
bool KLinearenaPublicGameRoomVC::isSearching() const { return m_search->isAnimating(); }

void KLinearenaPublicGameRoomVC::showAdversary(const KLineArenaPublicUser *user)
{
    m_v.ivAdversary->showImageViewWithUserInfo(user, 1);
    m_v.ivAdversaryBig->showImageViewWithUserInfo(user, 1);
}

// Takes the opponent found by the server, fills both the room and the end panel with their data,
// and confirms. Play does not start here but with the server's answer to the confirmation, which
// calls startMatch().
void KLinearenaPublicGameRoomVC::matched(const QVariantMap &value)
{
    m_search->stop();
    m_v.btnCancelMath->setEnabled(false);
    m_gameRoomId = QMXBaseParserJson::stringParser(value, QStringLiteral("gameRoomId"));
    const QVariant plist = value.value(QStringLiteral("plist"));
    const QVariantList players = plist.typeId() == QMetaType::QVariantList ? plist.toList() : QVariantList();
    // Names and pictures change only for a list of exactly two maps. Anything else leaves them as
    // they were, while the confirmation below is still sent.
    if (players.size() == 2 && players.at(0).typeId() == QMetaType::QVariantMap
        && players.at(1).typeId() == QMetaType::QVariantMap) {
        KLineArenaPublicParser parser;
        KLineArenaPublicUser first = parser.parserKLineArenaPublicUser(players.at(0));
        KLineArenaPublicUser second = parser.parserKLineArenaPublicUser(players.at(1));
        // The server's order is not fixed to the local user. If the own id is in the second entry,
        // the swap puts it on the left, so m_rightUser is the opponent either way.
        if (first.userId != userId())
            std::swap(first, second);
        m_leftUser = first;
        m_rightUser = second;
        showAdversary(&*m_rightUser);
        setTitleLeftName(userName(), m_rightUser->name);
        m_v.lbAdversaryNameBig->setText(m_rightUser->name);
        m_v.lbAdversaryHonor->setText(QStringLiteral("胜%1场").arg(m_rightUser->winNum));
        m_v.ivEndAdversaryHeader->showImageViewWithUserInfo(&*m_rightUser, 1);
        m_v.lbEndAdversaryName->setText(m_rightUser->name);
    }
    sendMSG(klinearena_public::confirmMatchRequest(userId(), m_gameRoomId));
    closeMatchTimer();
}

// Usually runs twice for one cancellation. The user's tap finds the button checked, releases it,
// sends the request and shows that cancelling is under way; the server's answer then finds it
// unchecked and only shows the final text. Searching and counting stop in both cases.
void KLinearenaPublicGameRoomVC::cancelMatch()
{
    if (m_v.btnMatch->isChecked()) {
        m_v.btnMatch->setChecked(false);
        sendMSG(klinearena_public::cancelRandomRequest(userId()));
        m_v.lbWait->setText(QStringLiteral("正在取消匹配..."));
        m_v.lbAdversaryHonor->setText(QStringLiteral("胜0场"));
        m_v.lbAdversaryNameBig->setText(Unmatched);
        m_v.lbAdversaryName->setText(Unmatched);
        showAdversary(nullptr);
    } else {
        m_v.lbWait->setText(QStringLiteral("取消匹配"));
    }
    m_search->stop();
    arenaviews::setLabelColor(m_v.lbWait, WaitRed);
    closeMatchTimer();
}

// ---- the match panel and the entry-code panel ---------------------------------------------------

void KLinearenaPublicGameRoomVC::hideMatchView(bool hide)
{
    // Both the flag and the widget must agree before the call is skipped. During the shrinking
    // animation the flag already says hidden while the widget is still visible.
    if (m_matchShown == !hide && m_v.matchView->isHidden() == hide)
        return;
    m_matchShown = !hide;
    QWidget *view = m_v.matchView;
    if (!hide) {
        m_v.btnMatch->setChecked(false);
        m_v.btnMatch->setEnabled(true);
        m_v.ivAdversaryBig->showImageViewWithUserInfo(nullptr, 1);
        ui::setTransform(view, QTransform::fromScale(3, 3));
        view->show();
        view->raise();
        // The panel was just raised over everything, so the hidden tap target has to go back on
        // top to keep receiving taps.
        m_v.cheatTarget->raise();
        ui::animate(0.3, [view] { ui::setTransform(view, QTransform()); });
    } else {
        ui::animate(0.75, [view] { ui::setTransform(view, QTransform::fromScale(0.01, 0.01)); },
                    [view = QPointer<QWidget>(view), this](bool) {
                        // If the panel was asked for again while it was shrinking, m_matchShown is
                        // true by now and hiding it would remove the panel just opened.
                        if (view && !m_matchShown) {
                            view->hide();
                            // The scale is put back while the panel is out of sight, so it does
                            // not stay at a hundredth of its size.
                            ui::setTransform(view, QTransform());
                        }
                    });
    }
}

void KLinearenaPublicGameRoomVC::hideCaptchaView(bool hide)
{
    QWidget *view = m_v.captchaView;
    if (!hide && !m_captchaShown) {
        m_captchaShown = true;
        m_v.lbCaptchaName->setText(m_sesName.isEmpty() ? QStringLiteral("输入验证码") : m_sesName);
        m_v.tfCaptcha->setPlaceholderText(QStringLiteral("请输入验证码"));
        ui::setTransform(view, QTransform::fromScale(0, 0));
        view->show();
        view->raise();
        ui::animate(0.35, [view] { ui::setTransform(view, QTransform()); },
                    [this, self = QPointer<KLinearenaPublicGameRoomVC>(this)](bool) {
                        // Keyboard events are observed only once the panel has fully opened. The
                        // panel may have been closed or the observers added in the meantime, and
                        // in either case nothing more is registered.
                        if (!self || !m_captchaShown || m_keyboardObserved)
                            return;
                        m_keyboardObserved = true;
                        auto &center = platform::NotificationCenter::defaultCenter();
                        center.addObserver(this, ui::SoftKeyboard::WillShowNotification,
                                           [this](const platform::Notification &) { keyboardWillShow(); });
                        center.addObserver(this, ui::SoftKeyboard::WillHideNotification,
                                           [this](const platform::Notification &) { hideKeyboardView(); });
                    });
    } else if (hide && m_captchaShown) {
        // Cleared before the keyboard is dismissed: hideKeyboardView() checks this flag, so the
        // keyboard's own hide event does not start a frame animation against the closing one.
        m_captchaShown = false;
        ui::SoftKeyboard::shared().resignFirstResponder(m_v.tfCaptcha);
        ui::animate(0.55, [view] { ui::setTransform(view, QTransform::fromScale(0, 0)); },
                    [view = QPointer<QWidget>(view), this](bool) {
                        if (view && !m_captchaShown) {
                            view->hide();
                            ui::setTransform(view, QTransform());
                            // keyboardWillShow() may have left the panel 20 higher, so the frame
                            // is restored for the next opening.
                            ui::setFrame(view, QRect(0, 0, landscapeWidth(), landscapeHeight()));
                        }
                    });
        auto &center = platform::NotificationCenter::defaultCenter();
        center.removeObserver(this, ui::SoftKeyboard::WillShowNotification);
        center.removeObserver(this, ui::SoftKeyboard::WillHideNotification);
        m_keyboardObserved = false;
    }
}

void KLinearenaPublicGameRoomVC::keyboardWillShow()
{
    if (!m_captchaShown)
        return;
    QWidget *view = m_v.captchaView;
    ui::animate(ui::SoftKeyboard::kSlideSeconds, [view] { ui::setFrame(view, QRect(0, -20, landscapeWidth(), landscapeHeight())); });
}

void KLinearenaPublicGameRoomVC::hideKeyboardView()
{
    if (!m_captchaShown)
        return;
    QWidget *view = m_v.captchaView;
    ui::animate(ui::SoftKeyboard::kSlideSeconds, [view] { ui::setFrame(view, QRect(0, 0, landscapeWidth(), landscapeHeight())); });
}

// Checks the typed code locally against m_captcha. Empty input only prompts, a match resumes the
// pending search, and a wrong code clears the field and brings the keyboard back for another try.
void KLinearenaPublicGameRoomVC::captchaOkAction()
{
    const QString typed = m_v.tfCaptcha->text();
    if (typed.isEmpty()) {
        showToastCenterInView(QStringLiteral("请输入验证码..."), this);
        return;
    }
    if (typed == m_captcha) {
        // Remembering the accepted code is what lets loginAnswer() skip the panel the next time
        // the same code applies.
        platform::UserDefaults::standard().setString(publickeys::Captcha, typed);
        platform::UserDefaults::standard().synchronize();
        hideCaptchaView(true);
        sendMatchSocket();
        return;
    }
    // The placeholder shows only in an empty field, so the wrong text must go first for the
    // message to be seen.
    m_v.tfCaptcha->clear();
    m_v.tfCaptcha->setPlaceholderText(QStringLiteral("验证码错误..."));
    ui::SoftKeyboard::shared().becomeFirstResponder(m_v.tfCaptcha);
    showToastCenterInView(QStringLiteral("验证码错误,请重新输入..."), this);
}

// Releasing the button is enough: loginAnswer() opened the panel instead of sending the match
// request, so there is no request to withdraw.
void KLinearenaPublicGameRoomVC::captchaCancelAction()
{
    m_v.btnMatch->setChecked(false);
    hideCaptchaView(true);
}

void KLinearenaPublicGameRoomVC::hideCaptchaKeyboardAction()
{
    ui::SoftKeyboard::shared().resignFirstResponder(m_v.tfCaptcha);
}

void KLinearenaPublicGameRoomVC::getCaptchaAction()
{
    // Only a web address opens: anything else the server sent does nothing, as an empty one.
    const QUrl url(m_captchaUrl);
    // The m_codePage test keeps a second tap from stacking another page over the open one.
    if (m_captchaUrl.isEmpty() || !ui::WebView::isLoadableUrl(url) || m_codePage)
        return;
    // The page covers the room rather than leaving it, so the room keeps its socket and state.
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("codePage"));
    page->setGeometry(0, 0, landscapeWidth(), landscapeHeight());
    page->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name limits the style to the page itself; a bare rule would cascade to
    // the child widgets.
    page->setStyleSheet(QStringLiteral("QWidget#codePage { background:white; }"));
    auto *bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("codeBar"));
    bar->setGeometry(0, 0, landscapeWidth(), 36);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#codeBar { background:%1; }").arg(ui::colors::css(arena::colors::bar)));
    auto *done = new QPushButton(QStringLiteral("Done"), bar);
    done->setObjectName(QStringLiteral("btnDone"));
    done->setGeometry(6, 3, 64, 30);
    done->setFont(ui::systemFont(15, true));
    done->setFlat(true);
    done->setStyleSheet(QStringLiteral("QPushButton { color:white; border:none; background:transparent; }"));
    connect(done, &QPushButton::clicked, this, &KLinearenaPublicGameRoomVC::closeCodePage);
    auto *view = new ui::WebView(page);
    view->setGeometry(0, 36, landscapeWidth(), landscapeHeight() - 36);
    m_codePage = page;
    m_codeView = view;
    page->show();
    page->raise();
    view->loadRequest(url);
}

ui::WebView *KLinearenaPublicGameRoomVC::codePageView() const { return m_codeView.data(); }

// Called from a button inside the page, so deletion is deferred until its click has been handled.
// The pointers are cleared by hand because the page still exists until then, and
// getCaptchaAction() would otherwise refuse to open a new one.
void KLinearenaPublicGameRoomVC::closeCodePage()
{
    if (m_codeView)
        m_codeView->stop();
    if (m_codePage) {
        m_codePage->hide();
        m_codePage->deleteLater();
    }
    m_codePage = nullptr;
    m_codeView = nullptr;
}

// ---- connection events, recovery and the countdown -----------------------------------------------

void KLinearenaPublicGameRoomVC::willDisconnectFailed()
{
    if (m_isPlaying) {
        // The order matters: startWaitTimer() clears m_getLostKLineFinish when a new wait begins.
        // Asked first, reacquireLostKLineData() would return at once after an earlier successful
        // recovery.
        startWaitTimer();
        reacquireLostKLineData();
    } else if (m_v.btnMatch->isChecked()) {
        cancelMatch();
        // Set after cancelMatch(), which writes its own text to the same label.
        m_v.lbWait->setText(QStringLiteral("网络失败,请重试..."));
    }
}

void KLinearenaPublicGameRoomVC::didConnectToHost()
{
    // Matters only during a match, where a new connection is the chance to ask for the missed
    // bars. Before a match, the login is sent by matchAction() instead.
    if (m_isPlaying) {
        startWaitTimer();
        reacquireLostKLineData();
    }
}

void KLinearenaPublicGameRoomVC::didASDidDisconnect()
{
    // A plain disconnect during play starts the countdown without asking for bars; a search simply
    // ends.
    if (m_isPlaying)
        startWaitTimer();
    else if (m_v.btnMatch->isChecked())
        cancelMatch();
}

void KLinearenaPublicGameRoomVC::didConnectionRefused() { didASDidDisconnect(); }

// Asks the server for the bars missed since the last one received and repeats itself after a
// second until lostBars() marks the recovery as finished or cancelRecovery() stops it.
void KLinearenaPublicGameRoomVC::reacquireLostKLineData()
{
    if (m_getLostKLineFinish)
        return;
    m_isLostKLine = true;
    // The request carries the count less one: with m_count at 25 it sends 24.
    sendMSG(klinearena_public::resetBeginRequest(userId(), m_gameRoomId, m_count - 1));
    // Stopping the pending retry first keeps one chain going when several connection events call
    // this in a row.
    cancelRecovery();
    m_recoveryRepeat = GameClock::shared().singleShot(1.0, [this] {
        // The single shot has fired, so its id is dropped before a new one is stored.
        m_recoveryRepeat = 0;
        reacquireLostKLineData();
    });
}

void KLinearenaPublicGameRoomVC::cancelRecovery()
{
    GameClock::shared().stop(m_recoveryRepeat);
    m_recoveryRepeat = 0;
}

bool KLinearenaPublicGameRoomVC::isRecoveryPending() const
{
    return m_recoveryRepeat && GameClock::shared().isActive(m_recoveryRepeat);
}

void KLinearenaPublicGameRoomVC::lostBars(const QVariantMap &value)
{
    cancelRecovery();
    // Requests repeat every second, so several answers may arrive for one gap. Only the first is
    // given to the chart; the rest would feed it the same bars again.
    if (m_getLostKLineFinish)
        return;
    m_v.klineView->klineArenaParserJsonForLost(value.value(QStringLiteral("klist")));
    m_getLostKLineFinish = true;
}

void KLinearenaPublicGameRoomVC::startWaitTimer()
{
    // Besides a running timer, a partly used countdown also blocks a new one.
    // closeWaitTimerWithIsLost(false) or a login answer has to restore the full value before
    // another wait can begin.
    if ((m_waitTimer && GameClock::shared().isActive(m_waitTimer)) || m_isStartWait || m_waitSecond != WaitSeconds)
        return;
    // Set before the socket is closed, so a disconnect event caused by that close cannot enter
    // this method a second time.
    m_isStartWait = true;
    closeSocket();
    m_v.btnWait->show();
    m_v.btnWait->raise();
    m_isLostSocket = false;
    m_getLostKLineFinish = false;
    m_v.btnWait->setText(QStringLiteral("延时等待(%1).....").arg(WaitSeconds));
    m_waitTimer = GameClock::shared().startRepeating(1.0, [this] { showWaitLabel(); });
}

// Counts down one per tick and gives up at zero. From 3 the button shows 2, 1 and 0, and the third
// tick ends the wait as lost.
void KLinearenaPublicGameRoomVC::showWaitLabel()
{
    --m_waitSecond;
    m_v.btnWait->setText(QStringLiteral("延时等待(%1).....").arg(m_waitSecond));
    if (m_waitSecond <= 0)
        closeWaitTimerWithIsLost(true);
}

// Ends the countdown in one of two ways. With false the connection is back and the full waiting
// time is restored; with true the socket and the retries stop, and the button becomes the way out
// through waitForBackAction().
void KLinearenaPublicGameRoomVC::closeWaitTimerWithIsLost(bool lost)
{
    if (m_waitTimer) {
        GameClock::shared().stop(m_waitTimer);
        m_waitTimer = 0;
        // With time left the overlay goes away; at zero it stays, because the failure text is
        // shown on it and it has to remain tappable.
        if (m_waitSecond > 0)
            m_v.btnWait->hide();
        m_isStartWait = false;
    }
    m_isLostSocket = lost;
    if (lost) {
        closeSocket();
        cancelRecovery();
        m_v.btnWait->setText(QStringLiteral("网络连接失败,点击返回"));
    } else {
        m_waitSecond = WaitSeconds;
    }
}

bool KLinearenaPublicGameRoomVC::isWaitTimerRunning() const
{
    return m_waitTimer && GameClock::shared().isActive(m_waitTimer);
}

void KLinearenaPublicGameRoomVC::waitForBackAction()
{
    // Taps during the countdown do nothing, so a player cannot drop out of a match that may still
    // recover.
    if (m_isLostSocket || m_isHistory)
        leave();
}

// ---- leaving --------------------------------------------------------------------------------------

void KLinearenaPublicGameRoomVC::leave()
{
    // Closed before the dismissal, so the connection ends even if the screen object lives on for a
    // while.
    closeSocket();
    ++m_closeCount;
    dismissModalLandscapeViewController();
}

// Leaves the room while no match is running. During one it refuses with a message, which also
// holds when applicationDidEnterBackground() makes the call.
void KLinearenaPublicGameRoomVC::cancelMatchAction()
{
    if (m_isPlaying) {
        showToastCenterInView(QStringLiteral("对战已开始,不要临阵退缩..."), this);
        return;
    }
    leave();
}

void KLinearenaPublicGameRoomVC::applicationDidEnterBackground()
{
    if (m_v.btnMatch->isChecked())
        cancelMatchAction();
}

void KLinearenaPublicGameRoomVC::applicationWillResignActive()
{
    if (m_isPlaying && m_waitSecond <= 0) {
        closeSocket();
        reacquireLostKLineData();
    }
}

void KLinearenaPublicGameRoomVC::testBack() { leave(); }

// ---- the developer panel --------------------------------------------------------------------------

void KLinearenaPublicGameRoomVC::cheatAction()
{
    ++m_cheatCount;
    // The panel opens on exactly the 30th tap and only for a listed account. The count returns to
    // zero just on opening, so the next time takes 30 more taps.
    if (m_cheatCount != 30 || !isDeveloper())
        return;
    // This switch must be set before the other two: unchecking it fires setCheatAction(), which
    // clears both and would wipe values set earlier.
    m_v.stCheat->setChecked(m_isCheat);
    m_v.stAuto->setChecked(m_isAutomaticOperation);
    m_v.stCaptcha->setChecked(m_isShieldCaptcha);
    m_v.cheatView->show();
    m_v.cheatView->raise();
    m_cheatCount = 0;
}

// The other two switches depend on this one, so turning it off clears them; turning it on leaves
// them as they are.
void KLinearenaPublicGameRoomVC::setCheatAction()
{
    if (!m_v.stCheat->isChecked()) {
        m_v.stAuto->setChecked(false);
        m_v.stCaptcha->setChecked(false);
    }
}

// Nothing takes hold until this point: the switches are copied to the members and stored together,
// as 1 or 0, which viewDidLoad() reads back as booleans.
void KLinearenaPublicGameRoomVC::cheatOKAction()
{
    m_isCheat = m_v.stCheat->isChecked();
    m_isAutomaticOperation = m_v.stAuto->isChecked();
    m_isShieldCaptcha = m_v.stCaptcha->isChecked();
    auto &defaults = platform::UserDefaults::standard();
    defaults.setInteger(publickeys::IsCheat, m_isCheat ? 1 : 0);
    defaults.setInteger(publickeys::AutomaticOperation, m_isAutomaticOperation ? 1 : 0);
    defaults.setInteger(publickeys::ShieldCaptcha, m_isShieldCaptcha ? 1 : 0);
    defaults.synchronize();
    m_v.cheatView->hide();
}

// No values need restoring, since cheatAction() sets the switches from the members at each
// opening.
void KLinearenaPublicGameRoomVC::cheatCancelAction() { m_v.cheatView->hide(); }
