#pragma once

#include "arena/ArenaLandscapeScreen.h"
#include "arena/KlineArenaParserJson.h"
#include "arena/KlineArenaRecords.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/TableView.h"
#include "toolkit/WBShareButton.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class SendMsgAndFaceView;
struct RTLabelComponentsStructure;

// The outcome of one friends' arena game, in landscape: on the left the players with their yields
// ("--.--%" for those who have not finished), on the right a header naming the hidden stock, its
// dates and the day of the game (a tap replays the game in the room), then the players' comments
// with an input bar below to comment or to answer one; the player's own comments can be deleted.
// The share key's five rows open the room for a silent replay that shares its last bar.
//
// The game comes from the parameter cache ("KA_DEFINE_KLINEARENA"), or from a message or feed item
// as a JSON text under "msg_params": such an opening turns the application to landscape and turns
// it back to portrait on leaving. The results are asked for once per screen and again after a
// comment is sent. Main thread only.
class KlinearenaResult : public ArenaLandscapeScreen,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public WBShareButtonDelegate {
    Q_OBJECT
public:
    static constexpr int TopBarHeight = 40;
    // The participants' column: 248 on the 568-wide window, giving up half of what a narrower
    // window lacks; the comments take the rest.
    static int partWidth();
    static constexpr int InputHeight = 45;
    static constexpr int MaxCommentLength = 140;
    static inline const QString MsgParams = QStringLiteral("msg_params");

    explicit KlinearenaResult(QWidget *parent = nullptr);
    ~KlinearenaResult() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- actions ----
    void btnBack();
    void goBack() override { btnBack(); }
    void replyMsg();
    void btnSendMsgOnClick(const QString &text, bool isVoice, quint64 length);
    // A button of the comment sheet: its index + 10 x the sheet's tag (1 own comment, 2 another's).
    void actionSheetCode(int code);
    // The delete alert's button (1 "确定").
    void deleteAlertClicked(int buttonIndex);
    void sendMsgAndFaceViewFrameChange(const QRect &frame);
    void WBShareBtnMenuOnClick(int row) override;

    // ---- answers ----
    void reqResultFinished(const QVariant &reply);
    void sendCommentFinished(const QVariant &reply);
    void sendCommentFailed();
    void deleteMsgFinish(const QVariant &reply, qint64 commentId);

    // Sends every result kept in the pending-results store again; an answer with a true "success"
    // removes its entry, and for the game shown asks for the results again.
    void upDateGameResultFromPlistFile();
    // The same for any screen: `taken` hears the id of every entry the server took.
    static void resubmitStoredResults(QObject *owner, const std::function<void(const QString &id)> &taken);
    void upDateGameResultFinish(const QVariant &reply);

    // ---- texts ----
    // A participant's yield: "%0.2f%%" when he has played and the score is above -90000.
    static QString yieldText(const KlineArenaResultPart &part);
    // The header's text; empty when the game's dates do not have 8, 8 and 14 characters.
    static QString headerText(const KlineArena &game);
    // The header's text before a game with full dates is shown.
    static inline const QString DefaultHeaderText = QStringLiteral("本场比赛的K线图");
    // Said by a share row while the screen shows no game.
    static inline const QString NoGameToShareText = QStringLiteral("没有可分享的比赛");
    // The height of a comment row: the content's optimum height at 231 points + 48.
    static float measureRowHeight(const QString &faceString);

    // ---- what the screen holds (tests) ----
    const std::optional<KlineArena> &klineArena() const { return m_klineArena; }
    const QList<KlineArenaResultPart> &resultArray() const { return m_resultArray; }
    const QList<KlineArenaComment> &commentArray() const { return m_commentArray; }
    qint64 selectedRowOfCell() const { return m_selectedRowOfCell; }
    qint64 replyRow() const { return m_replyRow; }
    bool isComeFromMSG() const { return m_isComeFromMSG; }
    bool prohibitPlayVoice() const { return m_prohibitPlayVoice; }
    int resultRequests() const { return m_resultRequests; }
    // Answers and failures of the results requests, of the sends and of the deletions so far.
    int resultAnswers() const { return m_resultAnswers; }
    int sendAnswers() const { return m_sendAnswers; }
    int deleteAnswers() const { return m_deleteAnswers; }
    // The screen the result last opened ("KlinearenaGameRoom", "KlinearenaMain"), and how often it
    // closed the landscape stack.
    QString lastOpened() const { return m_lastOpened; }
    int closeCount() const { return m_closeCount; }
    ui::TableView *tvPart() const { return m_tvPart; }
    ui::TableView *tvComment() const { return m_tvComment; }
    QLabel *lbStockName() const { return m_lbStockName; }
    QWidget *rightHeaderView() const { return m_rightHeaderView; }
    QLabel *rightHeaderViewInfo() const { return m_rightHeaderViewInfo; }
    WBShareButton *shareButton() const { return m_shareButton; }
    SendMsgAndFaceView *msgView() const { return m_msgView; }
    QPushButton *backButton() const { return m_btnBack; }
    ui::ActionSheet *actionSheet() const { return m_sheet; }
    ui::AlertView *deleteAlert() const { return m_alert; }

    // ---- tables ----
    int numberOfSections(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    void buildViews();
    void buildRightHeaderView();
    void requestResults();
    void showCommentSheet(int row);
    void replyToRow(qint64 row);
    void letDeviceSleep();
    QString userId() const;

    std::optional<KlineArena> m_klineArena;
    QList<KlineArenaResultPart> m_resultArray;
    QList<KlineArenaComment> m_commentArray;
    QList<std::shared_ptr<const RTLabelComponentsStructure>> m_commentComponents;
    KlineArenaParserJson m_klineArenaParser;
    qint64 m_selectedRowOfCell = -1;
    qint64 m_replyRow = -1;
    bool m_prohibitPlayVoice = false;
    bool m_isComeFromMSG = false;
    bool m_isShow = false;
    bool m_appeared = false;
    bool m_observing = false;
    bool m_sending = false;
    int m_resultRequests = 0;
    int m_resultAnswers = 0;
    int m_sendAnswers = 0;
    int m_deleteAnswers = 0;
    QString m_lastOpened;
    int m_closeCount = 0;

    QPushButton *m_btnBack = nullptr;
    QLabel *m_lbStockName = nullptr;
    WBShareButton *m_shareButton = nullptr;
    ui::TableView *m_tvPart = nullptr;
    ui::TableView *m_tvComment = nullptr;
    QPointer<QWidget> m_rightHeaderView;
    QPointer<QLabel> m_rightHeaderViewInfo;
    SendMsgAndFaceView *m_msgView = nullptr;
    QPointer<ui::ActionSheet> m_sheet;
    QPointer<ui::AlertView> m_alert;
};
