#pragma once

// The room of one two-against-two team PK game: the contest (period, teams and their gains, each
// player with stock, gain and record, the follow key), the result once the game has ended, and the
// room's comment board with text and voice comments, replies and deleting one's own.
//
// The room comes from "StockTeamPKDict" / "roomId" (read and dropped at load) or from a server
// notice ("msg_params": its JSON text with "roomId", read and dropped at each appearance; a
// "roomId" that is neither a number nor digits counts as absent). The detail is asked for on
// every appearance and every pull-down, each followed by the newest comments. A follow or unfollow
// the server took sets "bNeedRefresh" for the team PK lists. The share key (menu type 3) shares
// the room as a card into the board or the feed, to WeChat or to Sina Weibo.
#include "pk/StockTeamPKBaseVC.h"
#include "pk/StockTeamPKCommentTopCell.h"
#include "pk/StockTeamPKRecords.h"
#include "pk/TeamPkSharing.h"

#include "platform/ActionSheet.h"
#include "platform/TableView.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "toolkit/QMXRefreshTableView.h"
#include "toolkit/WBShareButton.h"
#include "toolkit/WeiboFriendCheck.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QMXActivityIndicator;
class QWidget;
class SendMsgAndFaceView;

class StockTeamPKCommentVC : public StockTeamPKBaseVC,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public QMXRefreshTableDelegate,
                             public QMXRefreshTableHeaderDelegate,
                             public QMXRefreshTableFooterDelegate,
                             public WBShareButtonDelegate,
                             public WeiboFriendDelegate {
    Q_OBJECT
public:
    static inline const QString MsgParams = QStringLiteral("msg_params");
    static inline const QString NoRoomToast = QStringLiteral("页面数据异常，请返回!");
    static inline const QString NetworkToast = QStringLiteral("网络异常，请检查网络");
    static constexpr int InputHeight = 48;
    static constexpr quint64 MaxLength = 140;
    static constexpr int CommentHeaderHeight = 20;

    // Where the share rows go; an empty function takes the program's own road. Tests record here.
    struct ShareRoad {
        std::function<void(QMXBaseViewController *, const ShareToWeiboOrWeixin::Item &, bool backAlert, bool toStockBar)> card;
        std::function<bool()> canWeChat;
        std::function<void(QMXBaseViewController *, bool session, const QString &title, const QString &app,
                           const QString &text)>
            weChat;
        std::function<void(QMXBaseViewController *, const QString &text)> weibo;
    };
    // Installs a road; the previous one is returned.
    static ShareRoad setShareRoad(ShareRoad road);
    // The road in force; the other team PK screens share through it too.
    static const ShareRoad &currentShareRoad();

    // The texts of sharing: a gain ("-1.25%", "--.--%" from 9999, "+2.00%", "0.00%"), a team's
    // result ("获胜", "落败", "打平") and the room's share text for the user (empty without a room).
    static QString getStockScore(double score);
    static QString getTeamCompetitionResult(const VsGameRoom &room, int team);
    static QString getCompetitionShareText(const std::optional<VsGameRoom> &room, const QString &myUserId);
    // The product's web address at the end of the share texts (configuration).
    static QString productAddress();

    explicit StockTeamPKCommentVC(QWidget *parent = nullptr);
    ~StockTeamPKCommentVC() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // This screen's own progress display: the title bar's spinner in place of the share key.
    void showProgressDefaultText() override;
    void dismissProgress() override;
    bool isProgressShown() const { return m_progress; }

    // ---- the room ----
    void requestRoomDetail();
    void reqStockTeamPKCompetitionDetailFinished(const QVariant &reply);
    void reqStockTeamPKCompetitionDetailFailed();
    void focusCompetitionButtonPressed(StockTeamPKCommentTopCell *cell, bool isFocus);
    void openStockOfPlace(int place);

    // ---- comments ----
    void reqStockTeamPKLastCommentData(const QString &cursor);
    // The newest comments' reply: a full one (cursor "0") replaces the rows, an incremental one
    // goes on top.
    void reqStockTeamPKlastCommentDataFinished(const QVariant &reply, bool incremental);
    void reqStockTeamPKHisData(const QString &cursor);
    void btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length);
    // The comment sheet of a row; its buttons: 0 reply, 1 delete, -1 cancel.
    void showCommentSheet(int row);
    void commentSheetClicked(int buttonIndex);
    void replyStockTeamPKMessage();
    void deleteStockTeamPKMessage();
    void clearMsgData();
    void tableViewbackgroundEndTouch() override;

    // ---- sharing ----
    void WBShareBtnMenuOnClick(int row) override;
    void weiboFriendLoginFinish() override;
    void weiboFriendError(int code) override;

    // ---- state ----
    QString roomId() const { return m_roomId; }
    const std::optional<VsGameRoom> &gameRoomInfo() const { return m_gameRoomInfo; }
    const QVariantMap &roomInfoDic() const { return m_roomInfoDic; }
    bool bIsEnd() const { return m_bIsEnd; }
    const QList<VSGameComment> &commentTableData() const { return m_commentTableData; }
    bool bIsReply() const { return m_bIsReply; }
    bool bSendFinish() const { return m_bSendFinish; }
    QString reUid() const { return m_reUid; }
    QString replyString() const { return m_replyString; }
    SendMsgAndFaceView *inputView() const { return m_smfvInputView; }
    WBShareButton *shareButton() const { return m_rightBtn; }
    QMXRefreshTableView *refreshTableView() const { return m_rftvComment; }
    ui::TableView *tableView() const;
    ui::ActionSheet *commentSheet() const { return m_sheet; }
    QMXActivityIndicator *indicatorView() const { return m_indicatorView; }
    StockTeamPKCommentTopCell *topCell() const;

    // ---- table ----
    int numberOfSections(ui::TableView *) override { return 3; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;

private:
    QString myUserId() const;
    void setComments(const QList<VSGameComment> &comments);
    void insertComments(const QList<VSGameComment> &comments, qsizetype at);
    void leaveReplyMode();
    void sendFinished(const QVariant &reply);
    void sendFailed(const QString &toast);
    void deleteFinished(const QVariant &reply);
    int rowOfReview(const QString &reviewId) const;
    QString firstCursor() const;
    void takeMsgParams();

    QString m_roomId;
    std::optional<VsGameRoom> m_gameRoomInfo;
    QVariantMap m_roomInfoDic;
    bool m_bIsEnd = false;
    QPointer<StockTeamPKCommentTopCell> m_focusCell;
    TeamPkSharer m_sharer;
    QList<VSGameComment> m_commentTableData;
    QList<int> m_commentHeights;
    int m_reviewIndex = -1;
    QString m_reviewId;
    bool m_bSendFinish = true;
    bool m_bIsReply = false;
    bool m_bIsGetLastComment = false;
    QString m_reUid;
    QString m_replyString;
    bool m_progress = false;
    bool m_observing = false;

    QMXRefreshTableView *m_rftvComment = nullptr;
    SendMsgAndFaceView *m_smfvInputView = nullptr;
    QWidget *m_viCommentHead = nullptr;
    WBShareButton *m_rightBtn = nullptr;
    QMXActivityIndicator *m_indicatorView = nullptr;
    QPointer<ui::ActionSheet> m_sheet;
};
