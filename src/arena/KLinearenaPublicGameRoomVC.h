#pragma once

#include "arena/ArenaLandscapeScreen.h"
#include "arena/ArenaViews.h"
#include "arena/GameClock.h"
#include "arena/KLineArenaPublicRecords.h"
#include "arena/KlineArenaPlay.h"
#include "arena/PublicRoomViews.h"
#include "stock/KLineViewDelegate.h"

#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QMXKLineArenaSocket;
namespace platform {
struct Notification;
}
namespace ui {
class WebView;
}

// Parameter-cache keys (model "KA_public") and user defaults of the public arena.
namespace publickeys {
inline const QString Model = QStringLiteral("KA_public");
inline const QString PlayGame = QStringLiteral("KA_public_playGame");
inline const QString Ses = QStringLiteral("KA_public_Ses");
inline const QString MyWinNum = QStringLiteral("KA_public_MyWinNum");
inline const QString Captcha = QStringLiteral("KLinearenaPublic_Captcha"); // also the user default of the last good code
inline const QString CaptchaUrl = QStringLiteral("KLinearenaPublic_CaptchaUrl");
inline const QString SesName = QStringLiteral("KLinearenaPublic_SesName");
inline const QString ShowHistory = QStringLiteral("KA_public_showHistory");
inline const QString HistoryUserId = QStringLiteral("KA_public_historyUserId");
inline const QString HistoryRecordId = QStringLiteral("KA_public_historyRecordId");
inline const QString LeftUser = QStringLiteral("KA_public_leftUser");
inline const QString RightUser = QStringLiteral("KA_public_rightUser");
// Where the share composer returns to, and the public home's flag to reload after a decided match.
inline const QString GobackName = QStringLiteral("KA_public_GobackName");
inline const QString HomeRefresh = QStringLiteral("KLinearenaPublic_HomeRefresh");
// User defaults.
inline const QString ShieldCaptcha = QStringLiteral("KLinearenaPublic_ShieldCaptcha");
inline const QString AutomaticOperation = QStringLiteral("KA_public_CheatForAutomaticOperation");
inline const QString IsCheat = QStringLiteral("KA_DEFINE_ISCHEAT");
inline const QString ProhibitPlayVoice = QStringLiteral("KA_DEFINE_KLINEARENA_PROHIBITPLAYVOICE");
// The season whose notice the public home popped up (each season's notice shows once).
inline const QString ShownSesNotice = QStringLiteral("KA_public_ShownSesNotice");
// The account ids allowed into the developer panel (comma separated), and its default.
inline const QString DeveloperAccounts = QStringLiteral("KA_DEFINE_DEVELOPER_ACCOUNTS");
inline const QString DefaultDeveloperAccounts = QStringLiteral("47");
} // namespace publickeys

// The landscape screen of the live public arena: the user logs in to the game server, types the
// session's entry code when the session has one, waits in the queue with a counter, meets a random
// opponent and starts the match; a lost connection while playing starts a 60-second countdown
// during which the room asks every second for the bars it missed. The match itself and the replay
// of a recorded match build on this screen.
//
// The room reacts only to its own game socket's notifications: the quote socket reconnecting
// while a match runs must not start a recovery or end a search. Timers run on GameClock.
class KLinearenaPublicGameRoomVC : public ArenaLandscapeScreen, public KLineViewDelegate, public KlineArenaPlay::Host {
    Q_OBJECT
public:
    static constexpr int WaitSeconds = 60;
    static constexpr int SearchFrames = 42;

    explicit KLinearenaPublicGameRoomVC(QWidget *parent = nullptr);
    ~KLinearenaPublicGameRoomVC() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- actions ----
    void matchAction();
    void cancelMatchAction();
    void captchaOkAction();
    void getCaptchaAction();
    void captchaCancelAction();
    void hideCaptchaKeyboardAction();
    void waitForBackAction();
    void cheatAction();
    void setCheatAction();
    void cheatCancelAction();
    void cheatOKAction();
    void testBack();

    // ---- the match ----
    void buyAction();
    void sellAction();
    const KlineArenaPlay &play() const { return m_play; }
    double adversaryScore() const { return m_adversaryScore; }
    int animationFor321() const { return m_animationFor321; }
    float itime() const { return m_itime; }
    // The quick phrases by index: 0-5 are offered to the user, 6 is the opponent's first trade,
    // 7-11 his lines while ahead, 12-16 while behind or level.
    static const QStringList &quickStatements();
    void btnQuick();
    void chooseQuick(int row);
    bool isQuickShown() const { return m_quickShown; }
    // Sex code and number for the spoken lines: random numbers come from here (a test seeds it).
    void setRandom(std::function<int(int bound)> random) { m_random = std::move(random); }
    int playVoiceIndex() const { return m_playVoiceIndex; }
    int randomIndex() const { return m_randomIndex; }
    int progressTempIndex() const { return m_progressTempIndex; }
    double progressTempWidth() const { return m_progressTempWidth; }
    // The progress bar at fraction p of its width (ignored above 1).
    void setProgressForPercent(double p);
    // Where step `step` (1 to 15) of bar n takes the progress bar.
    static double progressTarget(int n, int step, double itime, double progressTempWidth);
    // The rules' hooks.
    void scoreChanged(float score) override;
    void tradeButtonsChanged(int type) override;
    void positionChanged(int type) override;
    void chartRedraw(int count) override;
    // The rules' trade cues become the player's own voice.
    void playSound(const QString &name) override;
    // The chart's price report: the close of the bar it starts with.
    void klineArenaShowRealprice(float realprice, float yesterday) override;

    // ---- the end and the result ----
    void endGameCancelAction();
    void shareToWeiXinAction();
    void shareTopengyouquanAction();
    void shareToWeiBoAction();
    // The share text by result (1 win, 2 draw, otherwise a loss).
    static QString shareText(int myScoreType, float score, const QString &opponent, const QString &stockText);
    // "是<jc>(<start>-<end>)的K线图。" with the dates as "yyyy年MM月dd日".
    static QString stockText(const QString &format, const QString &jc, const QString &startTime, const QString &endTime);
    int myScoreType() const { return m_myScoreType; }
    bool isEndShown() const { return m_endShown; }
    const QImage &screenShotImage() const { return m_screenShotImage; }
    QString lastOpened() const { return m_lastOpened; }
    QString jc() const { return m_jc; }
    QString fdm() const { return m_fdm; }
    QString startTime() const { return m_startTime; }
    QString endTime() const { return m_endTime; }
    int scoreRequests() const { return m_scoreRequests; }

    // ---- the replay of a recorded match ----
    void stopPlayAction();
    QString historyUserId() const { return m_historyUserId; }
    QString historyRecordId() const { return m_historyRecordId; }
    bool isBarTimerRunning() const;
    bool isProgressTimerRunning() const;
    double currentProgress() const { return m_currentProgress; }
    int barTicks() const { return m_barTicks; }
    // Stops the replay's bar and progress timers (every disappearance).
    void closeTime();

    // ---- the game socket ----
    void didReadDataWithKey(const QString &key, const QVariantMap &value);
    void willDisconnectFailed();
    void didConnectToHost();
    void didASDidDisconnect();
    void didConnectionRefused();
    void applicationDidEnterBackground();
    void applicationWillResignActive();
    void reacquireLostKLineData();
    void startWaitTimer();
    void closeWaitTimerWithIsLost(bool lost);

    // The frames of the opponent's search: "KLinearenaPublic_icon_no_body" at every fifth, the
    // others an outlander's picture by `random(0..36)`.
    static QStringList searchFrames(const std::function<int()> &random);

    // ---- what the screen holds (tests) ----
    const PublicRoomViews &views() const { return m_v; }
    QMXKLineArenaSocket *socket() const { return m_socket.get(); }
    bool isPlayGame() const { return m_isPlayGame; }
    bool isHistory() const { return m_isHistory; }
    bool isPlaying() const { return m_isPlaying; }
    qint64 ses() const { return m_ses; }
    qint64 myWinNum() const { return m_myWinNum; }
    QString captcha() const { return m_captcha; }
    QString captchaUrl() const { return m_captchaUrl; }
    bool isShieldCaptcha() const { return m_isShieldCaptcha; }
    bool isCheat() const { return m_isCheat; }
    bool isAutomaticOperation() const { return m_isAutomaticOperation; }
    int cheatCount() const { return m_cheatCount; }
    QString gameRoomId() const { return m_gameRoomId; }
    const std::optional<KLineArenaPublicUser> &leftUser() const { return m_leftUser; }
    const std::optional<KLineArenaPublicUser> &rightUser() const { return m_rightUser; }
    int matchIndex() const { return m_matchIndex; }
    bool isMatchTimerRunning() const;
    bool isWaitTimerRunning() const;
    bool isRecoveryPending() const;
    bool isStartWait() const { return m_isStartWait; }
    int waitSecond() const { return m_waitSecond; }
    bool isLostSocket() const { return m_isLostSocket; }
    bool isLostKLine() const { return m_isLostKLine; }
    bool getLostKLineFinish() const { return m_getLostKLineFinish; }
    int count() const { return m_count; }
    bool offPlayVoice() const { return m_offPlayVoice; }
    bool isSearching() const;
    bool isMatchViewShown() const { return m_matchShown; }
    bool isCaptchaViewShown() const { return m_captchaShown; }
    bool isObservingKeyboard() const { return m_keyboardObserved; }
    bool isObservingSocket() const { return m_socketObserved; }
    // The entry code's page while it shows.
    QWidget *codePage() const { return m_codePage.data(); }
    ui::WebView *codePageView() const;
    void closeCodePage();
    int closeCount() const { return m_closeCount; }
    FrameAnimation *searchAnimation() const { return m_search; }

private:
    void addSocketObsever();
    void removeSocketObserver();
    void observeApplication(bool on);
    void onSocketNotification(const platform::Notification &n);
    void sendMSG(const QString &text);
    void sendMatchSocket();
    void startMatchTimer();
    void closeMatchTimer();
    void cancelMatch();
    void loginAnswer(const QVariantMap &value);
    void matched(const QVariantMap &value);
    void lostBars(const QVariantMap &value);
    void startMatch();
    void play321Animation();
    void countdownStep();
    void barStep();
    void peerMessage(const QVariantMap &value);
    void setMyScore(float score);
    void setAdversaryScore(double score);
    void hideQuickView(bool hide);
    void playQuickVoiceWithIndex(qint64 index, bool isMy);
    void showMsg(const QString &phrase, bool isMy);
    void newBar(const QVariantMap &value);
    void changeProgressValueWithIndex(int n);
    void progressStep(int n);
    void playAdversaryVoice(bool first);
    int random(int bound);
    QString sexCode(const KLineArenaPublicUser *user) const;
    void voice(const QString &name);
    void endOfBars(const QVariantMap &value);
    void result(const QVariantMap &value);
    void sendFinalScore();
    void hideEndGameView(bool hide);
    void shareStep(int type);
    void showHistory();
    void historyFinish(const QVariant &reply);
    void barsFinish(const QVariant &reply);
    void historyFailed();
    void startReplay();
    void replayStep();
    void progressGoing();
    void showWaitLabel();
    void cancelRecovery();
    void hideMatchView(bool hide);
    void hideCaptchaView(bool hide);
    void keyboardWillShow();
    void hideKeyboardView();
    void setTitleLeftName(const QString &left, const QString &right);
    void showAdversary(const KLineArenaPublicUser *user);
    void closeSocket();
    void leave();
    void setWaitText(const QString &text);
    bool isDeveloper() const;
    QString userId() const;
    QString userName() const;

    PublicRoomViews m_v;
    // The price's and both scores' fitted sizes, kept between the bars that set them again.
    arenaviews::FittedText m_priceFit;
    arenaviews::FittedText m_selfScoreFit;
    arenaviews::FittedText m_adversaryScoreFit;
    FrameAnimation *m_search = nullptr;
    FrameAnimation *m_dot = nullptr;
    FrameAnimation *m_endIcon = nullptr;
    std::unique_ptr<QMXKLineArenaSocket> m_socket;

    bool m_isShow = false;
    bool m_isPlayGame = false;
    bool m_isHistory = false;
    bool m_isPlaying = false;
    qint64 m_ses = 0;
    qint64 m_myWinNum = 0;
    QString m_captcha;
    QString m_captchaUrl;
    QString m_sesName;
    bool m_isShieldCaptcha = false;
    QString m_gameRoomId;
    std::optional<KLineArenaPublicUser> m_leftUser;
    std::optional<KLineArenaPublicUser> m_rightUser;
    GameClock::Id m_matchTimer = 0;
    int m_matchIndex = 0;
    GameClock::Id m_waitTimer = 0;
    GameClock::Id m_recoveryRepeat = 0;
    bool m_isStartWait = false;
    int m_waitSecond = 0;
    bool m_isLostSocket = false;
    bool m_isLostKLine = false;
    bool m_getLostKLineFinish = false;
    bool m_isCheat = false;
    bool m_isAutomaticOperation = false;
    int m_cheatCount = 0;
    bool m_prohibitPlayVoice = false;
    bool m_offPlayVoice = false;
    double m_viewWidth = landscapeWidth();
    double m_progressWidth = landscapeWidth() - 16;
    int m_count = 0;
    bool m_matchShown = true;
    bool m_captchaShown = false;
    bool m_keyboardObserved = false;
    bool m_socketObserved = false;
    QString m_lastChatLine;
    KlineArenaPlay m_play{KlineArenaPlay::Options{true, true, false}};
    double m_adversaryScore = 0;
    bool m_adversaryFirstBs = false;
    bool m_quickShown = false;
    bool m_myFirstBS = true;
    float m_itime = 3.0f;
    int m_animationFor321 = 0;
    GameClock::Id m_countdownTimer = 0;
    QLabel *m_countdown = nullptr;
    GameClock::Id m_progressStepTimer = 0;
    int m_progressTempIndex = 1;
    double m_progressTempWidth = 0;
    int m_playVoiceIndex = 0;
    int m_randomIndex = 10;
    std::function<int(int)> m_random;
    // The end and the result.
    QString m_jc, m_fdm, m_startTime, m_endTime;
    QImage m_screenShotImage;
    int m_myScoreType = 0;
    bool m_endShown = false;
    int m_scoreRequests = 0;
    QString m_lastOpened;
    // The replay.
    QString m_historyUserId, m_historyRecordId;
    GameClock::Id m_timer = 0;
    GameClock::Id m_progressTimer = 0;
    double m_currentProgress = 0;
    int m_barTicks = 0;
    QMetaObject::Connection m_appState;
    QPointer<QWidget> m_codePage;
    QPointer<ui::WebView> m_codeView;
    int m_closeCount = 0;
};
