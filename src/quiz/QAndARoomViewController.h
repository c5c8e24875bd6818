#pragma once

#include "core/QMXBaseViewController.h"
#include "quiz/RuzevodovirOptionMarkView.h"
#include "quiz/RuzevodovirPlayerView.h"
#include "quiz/RuzevodovirRecords.h"
#include "toolkit/WBShareButton.h"

#include <QList>
#include <QPointer>

class QLabel;
class QPushButton;

namespace ui {
class ScrollView;
} // namespace ui

// One game of the quiz (a room): its players with their results, its questions with who answered
// what and, while the user's own result is still to come and nobody has failed, two "开始挑战" keys
// that start the user's round. It shows the game named by "gameId" and "playersId" in
// RuzevodovirDict (left by the rooms list or the playing screen), or by the feed's "msg_params".
// Before a team round the server is asked whether the user may play now ("getGameState"): the
// round starts, the room is shown again because it changed, or the server's reason is shown.
// The user's own unplayed single game starts without asking.
class QAndARoomViewController : public QMXBaseViewController, public WBShareButtonDelegate {
    Q_OBJECT
public:
    static constexpr int ShareType = 9;
    static inline const QString RoomFailedToast = QStringLiteral("网速不给力，请检查网络!");
    static inline const QString StateFailedToast = QStringLiteral("网络不给力，请检查网络！");
    static inline const QString SingleTitle = QStringLiteral("问答室");
    static inline const QString TeamTitle = QStringLiteral("组队问答室");
    static inline const QString StartTitle = QStringLiteral("开始挑战");
    static inline const QString StartPicture = QStringLiteral("ruzevodovir_middle_green_option_btn");

    explicit QAndARoomViewController(QWidget *parent = nullptr);
    ~QAndARoomViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Whether the user may start a round: the user is a player whose result is still to come
    // (state 2 or 3) and no player has failed.
    static bool canPlayGame(const RuzevodovirUserList &players, const QString &myUserId);
    // The other players' names for the share texts: "和A" then ",B" for each further one.
    static QString getPlayersNameExceptMe(const RuzevodovirUserList &players, const QString &myUserId);
    static QString shortShareText(const RuzevodovirUserList &players, const QString &myUserId);
    static QString longShareText(const RuzevodovirUserList &players, const QString &myUserId);

    void requestRoomData();
    void ruzevodovirGameRoomDetailInfoFinished(const QVariant &reply);
    void ruzevodovirGameRoomDetailInfoFailed();
    void startBtnPressed();
    void ruzevodovirGetGameStateFinished(const QVariant &reply);
    void ruzevodovirGetGameStateFailed();
    void reqAgainRuzevodovirGameRoomDetailInfoFinished(const QVariant &reply);
    void viewCommentPressed();
    void gobackPressed(bool animated = true);
    bool gestureDragBack() override;

    void WBShareTouchType(int type) override;
    void WBShareBtnShowHud() override { showProgressDefaultTextSetProgressRange(1); }
    void WBShareBtnHideHud() override { dismissProgress(); }
    void WBShareBtnShowToast(const QString &text) override { showToastCenter(text); }

    QString gameId() const { return m_gameId; }
    QString playersId() const { return m_playersId; }
    bool isRefresh() const { return m_isRefresh; }
    bool isMessageComeIn() const { return m_isMessageComeIn; }
    const RuzevodovirUserList &playerList() const { return m_playerList; }
    const RuzevodovirQuestionList &questionList() const { return m_questionList; }
    ui::ScrollView *scrollView() const { return m_scrollView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    WBShareButton *shareBtn() const { return m_shareBtn; }
    QPushButton *commentBtn() const { return m_commentBtn; }
    RuzevodovirPlayerView *playerView() const { return m_playerView; }
    RuzevodovirOptionMarkView *optionMarkView() const { return m_optionMarkView; }
    QWidget *questionListView() const { return m_questionListView; }
    QList<QPushButton *> startButtons() const;

private:
    QPushButton *createStartGameBtn(QWidget *parent);
    void setLists(const QVariant &reply);
    void roomFailed();

    QString m_gameId;
    QString m_playersId;
    bool m_isRefresh = false;
    bool m_isMessageComeIn = false;
    RuzevodovirUserList m_playerList;
    RuzevodovirQuestionList m_questionList;
    ui::ScrollView *m_scrollView = nullptr;
    QLabel *m_titleLabel = nullptr;
    WBShareButton *m_shareBtn = nullptr;
    QPushButton *m_commentBtn = nullptr;
    QPointer<RuzevodovirPlayerView> m_playerView;
    QPointer<RuzevodovirOptionMarkView> m_optionMarkView;
    QPointer<QWidget> m_questionListView;
    QList<QPointer<QPushButton>> m_startButtons;
};
