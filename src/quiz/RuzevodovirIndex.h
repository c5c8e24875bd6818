#pragma once

#include "arena/GameClock.h"
#include "core/QMXBaseViewController.h"
#include "quiz/RuzevodovirRecords.h"

#include <QList>

class QLabel;
class QPushButton;
class QTimer;
class RuzevodovirIndexBtnView;
class RuzevodovirUserInfoView;

// The quiz's entry screen. While it asks for the user's quiz score it plays a short welcome
// animation; then it folds the animation away and unfolds the score header and three keys: the
// rooms ("问 答 室"), the friends ranking ("排 行 榜") and leaving ("退    出"). The reveal waits
// for the score and for at least two ticks of its one-second timer (the first fires at once), so
// the welcome shows for about two seconds even on a quick network; a failure reveals at once.
// The screen starts the quiz's background music, which plays on through the quiz's screens until
// this screen goes; the sound key switches every quiz sound on or off ("RuzevodovirVoice").
class RuzevodovirIndex : public QMXBaseViewController {
    Q_OBJECT
public:
    // Where the score header stands: at 208 on the standard phone and taller ones; on a shorter
    // screen, whose keys stand higher, it moves up so that it keeps clear of the rooms key, with
    // twice as much room above it (under the title bar) as below it, as at 208.
    static constexpr int HeaderY = 208;
    static int headerTop(int screenHeight);
    // The top of the key at `index` (0 exit, 1 ranking, 2 rooms): the exit key lowest.
    static int btnTop(int screenHeight, int index);
    static constexpr double RevealSeconds = 1.0;
    static constexpr double WelcomeCycleSeconds = 2.0;
    enum { ExitTag = 101, RankingTag = 102, RoomsTag = 103 };
    static inline const QString Music = QStringLiteral("millionarie_bg");
    static inline const QString SoundOnPicture = QStringLiteral("ruzevodovir_notsilence");
    static inline const QString SoundOffPicture = QStringLiteral("ruzevodovir_silence");
    static inline const QString FailureToast = QStringLiteral("网络错误，获取信息失败！");

    explicit RuzevodovirIndex(QWidget *parent = nullptr);
    ~RuzevodovirIndex() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void btnPressed(int tag);
    void voiceBtnPressed();
    void gobackPressed() { goBack(); }

    void ruzevodovirIndexUserInfoFinished(const QVariant &reply);
    void ruzevodovirIndexUserInfoFailed();

    RuzevodovirUserInfoView *userInfoView() const { return m_userInfoView; }
    const QList<RuzevodovirIndexBtnView *> &btnArray() const { return m_btnArray; }
    QPushButton *voiceBtn() const { return m_voiceBtn; }
    QLabel *indicatorImageView() const { return m_indicator; }
    QString voicePicture() const;
    bool isRequest() const { return m_isRequest; }
    bool isDisplay() const { return m_isDisplay; }
    qint64 timeCount() const { return m_timeCount; }
    bool isTimerRunning() const { return m_timer != 0; }
    // The welcome animation's frame now (0 to 2) and whether it still runs.
    int welcomeFrame() const { return m_frame; }
    bool isWelcomeRunning() const;
    // The screen's property that is true while the welcome frames cover its content.
    static constexpr const char *WelcomingProperty = "welcoming";

private:
    void setWelcomeRunning(bool running);
    void checkIfCanDisplay();
    void displayView();
    void stopTimer();
    void setWelcomeFrame(int frame);
    void showVoicePicture(bool on);

    RuzevodovirUserInfoView *m_userInfoView = nullptr;
    QList<RuzevodovirIndexBtnView *> m_btnArray;
    QPushButton *m_voiceBtn = nullptr;
    QLabel *m_indicator = nullptr;
    QTimer *m_welcome = nullptr;
    QRect m_headerFrame;
    bool m_isRequest = false;
    bool m_isDisplay = false;
    qint64 m_timeCount = 0;
    GameClock::Id m_timer = 0;
    int m_frame = 0;
};
