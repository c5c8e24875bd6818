#pragma once

#include "arena/ArenaLandscapeScreen.h"
#include "arena/ArenaPlayersPanel.h"
#include "arena/GameClock.h"
#include "arena/KlineArenaPlay.h"
#include "arena/KlineArenaRecords.h"
#include "stock/KLineViewDelegate.h"
#include "stock/QuotationHttpResultDelegate.h"

#include <QPointer>
#include <QImage>
#include <QPushButton>
#include <QVariantMap>

#include <array>
#include <optional>

class DrawKLine;
class QLabel;
class QMXHeadView;
class QTimer;

// Parameter-cache keys of the friends' arena (model "KA_DEFINE_KLINEARENA" unless said).
namespace arenakeys {
inline const QString Model = QStringLiteral("KA_DEFINE_KLINEARENA");
inline const QString Game = QStringLiteral("KA_DEFINE_KLINEARENA");
inline const QString Training = QStringLiteral("KA_DEFINE_KLINEARENA_TRAINING");
inline const QString History = QStringLiteral("KA_DEFINE_KLINEARENA_HISTORY");
inline const QString DirectShare = QStringLiteral("KA_DEFINE_KLINEARENA_ISDIRECTSHAREWEIBO");
inline const QString ShareType = QStringLiteral("KA_DEFINE_KLINEARENA_SHARETYPE");
inline const QString Friend = QStringLiteral("KA_DEFINE_KLINEARENA_FRIEND");
inline const QString SetupModel = QStringLiteral("KA_DEFINE_SETUP");
inline const QString IsCheat = QStringLiteral("KA_DEFINE_ISCHEAT");
inline const QString ITime = QStringLiteral("KA_DEFINE_ITIME");
// What the room leaves for the arena's share composer.
inline const QString WeiboShowImage = QStringLiteral("KA_DEFINE_WEIBOSHOWIMAGE");
inline const QString IsTraining = QStringLiteral("KA_DEFINE_ISTRAINING");
// User defaults.
inline const QString ProhibitPlayVoice = QStringLiteral("KA_DEFINE_KLINEARENA_PROHIBITPLAYVOICE");
inline const QString GameResults = QStringLiteral("KA_DEFINE_KLINEARENA_GAMERESULT");
// The account ids that get the developer values, and its default.
inline const QString DeveloperAccounts = QStringLiteral("KA_DEFINE_DEVELOPER_ACCOUNTS");
inline const QString DefaultDeveloperAccounts = QStringLiteral("47");
} // namespace arenakeys

// The screen on which a friends' arena game is played (or a practice round, or the player's own
// finished game replayed). It loads the game's 60 daily bars into the arena chart and the results
// of the players who finished before, counts down 3, 2, 1, go, then reveals one bar per interval
// (3 s; 1 s in a replay) while the player trades under KlineArenaPlay's rules and four slots beside
// the chart replay the earlier players' play on the same bar. After bar 60 it uploads the score and
// the record (kept in the pending-results store until the server says it has it), shows the end
// panel with the hidden stock's name and dates, and leads on to the result screen, or to the lobby
// after a practice round. Every appearance starts the game afresh; the device stays awake while it
// shows. The game travels in the parameter cache as a variant map (a game object of a reply).
class KlinearenaGameRoom : public ArenaLandscapeScreen,
                           public KLineViewDelegate,
                           public QuotationHttpResultDelegate,
                           public KlineArenaPlay::Host {
    Q_OBJECT
public:
    explicit KlinearenaGameRoom(QWidget *parent = nullptr);
    ~KlinearenaGameRoom() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- actions ----
    void buyAction();
    void sellAction();
    void resetRefresh();
    QString createGameResultString() const { return m_play.createGameResultString(); }
    void showFaceAction();
    void btnHitFaceAction(int face);
    void iknowAction();
    void btnEndPlayAction();
    void goBack() override;

    // ---- sharing the game's screen ----
    // The end panel's WeChat keys: share type 2 (a friend) or 3 (the moments) when WeChat can take
    // a share, then the share action.
    void shareToWeixinFriend();
    void shareToWeixinPengyouquan();
    // The share action: the panel goes, the upload is made sure of (a replay submits nothing), a
    // picture of the screen and the boast go to the post composer (types 0 and 1) or to the arena's
    // share composer (2 and above). The Sina Weibo key passes true (type 4).
    void sharesToWeiboAction(bool fromWeiboButton);
    // A replay opened to share: all 60 bars with the player's recorded trades, then the share.
    void directShareWeibo();
    static QImage screenShotToImage(QWidget *view, const QRect &frame);
    static QString shareText(float score, const QString &gameEndString);
    // The key under which the share text goes, and the text of that key's name.
    static inline const QString GameEndShareText = QStringLiteral("KA_DEFINE_GAMEENDSTRING");
    QString lastShareText() const { return m_lastShareText; }
    QImage lastScreenshot() const { return m_lastScreenshot; }
    bool isShareToWeibo() const { return m_isShareToWeibo; }
    QPushButton *shareButton(int index) const { return m_shareButtons.at(size_t(index)); }

    // ---- the chart and the requests ----
    void klineArenaShowRealprice(float realprice, float yesterday) override;
    void quotationHttpFinish(int reporter) override;
    void quotationHttpFaild(int reporter, const QString &error) override;
    void requestFindGameDescFinished(const QVariant &reply);
    void requestFindGameDescFailed();
    void startGameFinish(const QVariant &reply);
    void startGameFalid();
    void requestFinishGameFinished(const QVariant &reply);
    void requestFinishGameFailed();

    // ---- the game's course ----
    void startTimerBegin();
    void refreshTopInfo(const KLine *bar);
    void putOrDelGameResultToPlistFile(bool put);
    void applicationWillResignActive();
    void applicationDidBecomeActive();

    // ---- what the screen holds (tests) ----
    KlineArenaPlay &play() { return m_play; }
    DrawKLine *klineView() const { return m_klineView; }
    const std::optional<KlineArena> &klineArena() const { return m_klineArena; }
    float itime() const { return m_itime; }
    bool isHistory() const { return m_isHistory; }
    bool isTraining() const { return m_isTraining; }
    bool isDirectShareWeibo() const { return m_isDirectShareWeibo; }
    bool prohibitPlayVoice() const { return m_prohibitPlayVoice; }
    int updataFinishType() const { return m_updataFinishType; }
    bool isDoNext() const { return m_isDoNext; }
    float currentProgress() const { return m_currentProgress; }
    int animationFor321() const { return m_animationFor321; }
    bool isBarTimerRunning() const;
    bool isProgressTimerRunning() const;
    QString gameEndString() const { return m_gameEndString; }
    QString resultDesc() const { return m_resultDesc; }
    bool isEndPanelShown() const { return m_endPanelShown; }
    bool isShowFace() const { return m_isshowface; }
    QVariantMap jsonNSDic() const { return m_jsonNSDic; }
    // The countdown picture (tag 789) while the countdown runs.
    QLabel *countdownView() const;
    QPushButton *backButtonAfterFailure() const { return m_failureBack; }
    // The screen the room last opened ("KlinearenaResult", "KlinearenaMain"), and how often it
    // closed itself.
    QString lastOpened() const { return m_lastOpened; }
    int closeCount() const { return m_closeCount; }
    bool isStarted() const { return m_started; }
    // Counts the appearances: each starts the game afresh.
    int appearance() const { return m_generation; }
    bool isPausingAfterFailedUpload() const { return m_failurePause; }

    using FriendSlot = ArenaPlayersPanel::FriendSlot;
    const std::array<FriendSlot, 4> &friendSlots() const { return m_panel389->friendSlots(); }
    QPushButton *btnBuy() const { return m_btnBuy; }
    QPushButton *btnSell() const { return m_btnSell; }
    QPushButton *btnFace() const { return m_btnFace; }
    QWidget *viewFace() const { return m_viewFace; }
    QPushButton *btnMyFace() const { return m_btnMyFace; }
    int myFace() const { return m_myFace; }
    QPushButton *btnEndPlay() const { return m_btnEndPlay; }
    QLabel *lbMyScore() const { return m_lbMyScore; }
    QLabel *lbMypdk() const { return m_lbMypdk; }
    QLabel *lbMypdkInfo() const { return m_lbMypdkInfo; }
    QLabel *lbShowRealprice() const { return m_lbShowRealprice; }
    QLabel *ivProgress() const { return m_ivProgress; }
    QLabel *ivDot() const { return m_ivDot; }
    QWidget *viewTop() const { return m_viewTop; }
    QWidget *viewMid() const { return m_viewMid; }
    QLabel *lbResult() const { return m_lbResult; }
    QLabel *lbGameEnd() const { return m_lbGameEnd; }
    QPushButton *iknowButton() const { return m_btnIKnow; }

    // ---- the rules' hooks ----
    void scoreChanged(float score) override;
    void tradeButtonsChanged(int type) override;
    void positionChanged(int type) override;
    void playSound(const QString &name) override;
    void chartRedraw(int count) override;
    void playersPanel(int count) override;
    void hideFaceBubble() override;
    void gameOver() override;

    // The faces' pictures and sounds (1 to 4).
    static QString facePicture(int face);
    static QString faceSound(int face);

private:
    void buildViews();
    void setlbGameEndInfo();
    void getItimeFromFile();
    void play321Animation();
    void countdownPhase(int phase);
    void startTimeForKLineGame();
    void stopTimers();
    void progressGoing();
    void setProgressForPercent(float p);
    void lableMyScoreSet();
    void viewpdk(int type);
    void showEndPanel(bool show);
    void updateKLineToHttp();
    void uploadSettled();
    void openNextScreen();
    void showMyFace(int face, bool hide);
    void showViewFace(bool show);
    void loadFailed();
    void letDeviceSleep();
    QString userId() const;
    void arenaSound(const QString &name);

    KlineArenaPlay m_play;
    std::optional<KlineArena> m_klineArena;
    float m_itime = 3.0f;
    GameClock::Id m_timer = 0;
    GameClock::Id m_progressTimer = 0;
    QList<GameClock::Id> m_countdownTimers;
    float m_progressWidth = 0;
    float m_currentProgress = 0;
    bool m_isone = false;
    bool m_istwo = false;
    bool m_isHistory = false;
    bool m_isTraining = false;
    bool m_isDirectShareWeibo = false;
    bool m_isCheat = false;
    bool m_prohibitPlayVoice = false;
    bool m_roomSilent = false; // the user's setting, kept apart from a replay's silence
    int m_updataFinishType = -1;
    bool m_isDoNext = false;
    bool m_isShareToWeibo = false;
    bool m_started = false;
    QVariantMap m_jsonNSDic;
    bool m_hasJson = false;
    QString m_resultDesc;
    QString m_gameEndString;
    int m_animationFor321 = 0;
    bool m_isshowface = false;
    double m_viewWidth = landscapeWidth();
    double m_viewHeight = landscapeHeight();
    bool m_isShow = false;
    bool m_endPanelShown = false;
    int m_myFace = 0;
    QString m_lastOpened;
    bool m_failurePause = false;
    int m_closeCount = 0;
    int m_generation = 0; // an appearance's requests; answers of an earlier one are dropped
    QString m_lastShareText;
    QImage m_lastScreenshot;

    DrawKLine *m_klineView = nullptr;
    QPushButton *m_btnBuy = nullptr;
    QPushButton *m_btnSell = nullptr;
    QPushButton *m_btnFace = nullptr;
    QWidget *m_viewFace = nullptr;
    QPushButton *m_btnMyFace = nullptr;
    QPushButton *m_btnEndPlay = nullptr;
    QPushButton *m_btnBack = nullptr;
    QLabel *m_lbMyScore = nullptr;
    QLabel *m_lbMypdk = nullptr;
    QLabel *m_lbMypdkInfo = nullptr;
    QLabel *m_lbShowRealprice = nullptr;
    QLabel *m_ivTrack = nullptr;
    QLabel *m_ivProgress = nullptr;
    QLabel *m_ivDot = nullptr;
    QWidget *m_viewTop = nullptr;
    QWidget *m_viewMid = nullptr;
    QLabel *m_lbResult = nullptr;
    QLabel *m_lbGameEnd = nullptr;
    QPushButton *m_btnIKnow = nullptr;
    std::array<QPushButton *, 3> m_shareButtons{};
    ArenaPlayersPanel *m_panel389 = nullptr;
    QMXHeadView *m_avatar = nullptr;
    QLabel *m_nameLabel = nullptr;
    QPointer<QPushButton> m_failureBack;
    int m_dotFrame = 0;
    QTimer *m_dotTimer = nullptr;
};
