#pragma once

#include "core/QMXBaseViewController.h"
#include "quiz/RuzevodovirQuestionTimeView.h"
#include "quiz/RuzevodovirQuestionView.h"
#include "quiz/RuzevodovirRecords.h"
#include "quiz/RuzevodovirToolView.h"

#include <QPointer>

class RuzevodovirOptionMarkView;
class RuzevodovirPlayerView;

#include "platform/AlertView.h"

namespace ui {
class ScrollView;
} // namespace ui

// The screen on which one round of the quiz is played, alone or in a team of up to five. One
// scroll view stacks the countdown, the question with its options, the tools, the players and the
// marks of the game's questions; the round itself is the question view's. A team's round must
// start within 60 seconds of the screen's loading, else the screen returns to the room, which then
// has the game's start time reset. The finished round goes to the server, then to the room page.
//
// It plays what the screens before it left in RuzevodovirDict ("playerList", "questionList",
// "isSingleMode", "halfToolCanUse"); a game with too few open questions for a round goes back to
// the room at once. A submit that failed keeps its result: quitting then sends the same result
// again instead of turning the round into a lost one.
class RuzevodovirPlayingViewController : public QMXBaseViewController,
                                         public RuzevodovirQuestionViewDelegate,
                                         public RuzevodovirToolViewDelegate,
                                         public RuzevodovirQuestionTimeViewDelegate {
    Q_OBJECT
public:
    explicit RuzevodovirPlayingViewController(QWidget *parent = nullptr);
    ~RuzevodovirPlayingViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The quit button: "是否放弃本轮游戏？" with "取消" and "是的".
    void quitBtnPressed();

    // The round's reports.
    void MQuestionViewShowPopView(bool show) override;
    void MQuestionViewToolViewCanTouch(bool canTouch) override;
    void MQuestionViewStartTimeView(bool start) override;
    void MQuestionViewNoNextQuestion() override;
    void MQuestionViewUpdateMarkViewByPlayState(int playState, qint64 index) override;
    void MQuestionViewResetFrameByHeight(int height) override;
    void MQuestionViewGameOver(const QString &answer, const QString &desc, const QString &gameId, const QString &sort,
                               const QString &wrgnum) override;
    void MToolViewTypeSelect(int type) override;
    void MQTimeViewTimeOver() override;

    // The submit's answers.
    void ruzevodovirSubmitAnswerFinished(const QVariant &reply);
    void ruzevodovirSubmitAnswerFailed();

    ui::ScrollView *scrollView() const { return m_scrollView; }
    QWidget *maskView() const { return m_maskView; }
    QWidget *quitButton() const { return m_quitButton; }
    RuzevodovirQuestionTimeView *timeView() const { return m_timeView; }
    RuzevodovirQuestionView *questionView() const { return m_questionView; }
    RuzevodovirToolView *toolView() const { return m_toolView; }
    RuzevodovirPlayerView *playerView() const { return m_playerView; }
    RuzevodovirOptionMarkView *optionMarkView() const { return m_optionMarkView; }
    const RuzevodovirUserList &playerList() const { return m_playerList; }
    bool isStartWindowOpen() const { return m_timer != 0; }
    qint64 startWindowCount() const { return m_count; }
    ui::AlertView *quitAlert() const { return m_quitAlert; }
    // The five texts of a submit still to be accepted (empty before the round ends).
    QStringList pendingResult() const { return m_result; }

    static constexpr int QuitAlertTag = 999999;
    static inline const QString RoomPageName = QStringLiteral("QAndARoomViewController");

private:
    void startWindowTick();
    void backToRoom(bool resetStartTime);
    void submit();
    void playCountdownSound(bool play);
    QString playersIdText() const;

    ui::ScrollView *m_scrollView = nullptr;
    QWidget *m_maskView = nullptr;
    QWidget *m_quitButton = nullptr;
    RuzevodovirQuestionTimeView *m_timeView = nullptr;
    RuzevodovirQuestionView *m_questionView = nullptr;
    RuzevodovirToolView *m_toolView = nullptr;
    RuzevodovirPlayerView *m_playerView = nullptr;
    RuzevodovirOptionMarkView *m_optionMarkView = nullptr;
    QPointer<ui::AlertView> m_quitAlert;
    RuzevodovirUserList m_playerList;
    RuzevodovirQuestionList m_questionList;
    QString m_gameId;
    QString m_playersId;
    QStringList m_result; // answer, desc, gameId, sort, wrgnum of a round not yet accepted
    bool m_countdownSoundPlaying = false;
    bool m_leaving = false;
    GameClock::Id m_timer = 0;
    qint64 m_count = 0;
};
