#pragma once

// The room of one issue of a talk show: the issue's floors (the host's and guests' voice turns)
// played one after another over the issue's background music, a window of at most three stored
// floors shown by the speaker carousel, the floor selector, the control strip, the listeners and
// the subscription row. Every floor the room sees is stored (StockTalkSQLManager), so a room opened
// again shows its floors at once and resumes at the floor last played; floors are asked from the
// server only when the store lacks the window's neighbours.
//
// Input, read by refreshData: "msg_params" (JSON text whose "issueId" is a number or numeric text;
// the model is dropped; anything else names no issue), else "issueId" of StockTalkDict (removed).
// "isNeedGoBackBack" in StockTalkDict makes leaving go back two screens, once.
//
// The room is split by concern: this file's source holds the frame and the floor window; the voice
// player, the music, the progress timer and the lock-screen controls are in
// StockTalkPlayVCPlayer.cpp; the comment pages in StockTalkPlayVCComments.cpp; the listen report, the listeners strip and the subscription row in
// StockTalkPlayVCAudience.cpp; the comment actions, the recording panel and the uploads in
// StockTalkPlayVCSpeaking.cpp; the share menu and its targets in StockTalkPlayVCSharing.cpp.
#include "core/QMXUser.h"
#include "talk/StockTalkBaseVC.h"
#include "talk/StockTalkPlayCell.h"
#include "talk/StockTalkPlayControlView.h"
#include "talk/StockTalkPlayScrolView.h"
#include "talk/StockTalkPlaySelectView.h"
#include "talk/StockTalkPlayAudienceView.h"
#include "talk/StockTalkRecords.h"
#include "talk/StockTalkRecordVC.h"
#include "platform/AudioPlayer.h"
#include "toolkit/MenuDelegate.h"
#include "toolkit/WeiboFriendCheck.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>

#include <memory>

class QLabel;
class QMXDropdownMenu;
class QMXImageAndDownFile;
class ShareToWeiboOrWeixin;
class QMXTickerLabel;
class QPushButton;
class QTimer;

namespace ui {
class ActionSheet;
}
namespace platform {
class AudioPlayer;
}

class StockTalkPlayVC : public StockTalkBaseVC,
                        public QMXRefreshTableDelegate,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public QMXRefreshTableHeaderDelegate,
                        public QMXRefreshTableFooterDelegate,
                        public StockTalkPlayScrolViewDelegate,
                        public StockTalkPlaySelectViewDelegate,
                        public StockTalkPlayControlViewDelegate,
                        public StockTalkPlayCellDelegate,
                        public StockTalkPlayAudienceViewDelegate,
                        public StockTalkRecordVCDelegate,
                        public MenuDelegate,
                        public WeiboFriendDelegate {
    Q_OBJECT
public:
    static inline const QString MsgParams = QStringLiteral("msg_params");
    static inline const QString NeedGoBackBackKey = QStringLiteral("isNeedGoBackBack");
    static inline const QString FirstCellIdentifier = QStringLiteral("FirstCellIdentiier");
    static inline const QString SubscriptionCellIdentifier = QStringLiteral("SecondCellIdentifier");
    static inline const QString AudienceCellIdentifier = QStringLiteral("ThirdCellIdentiier");
    static inline const QString ResumeTipFormat = QStringLiteral("您上次播放到第%1楼");
    static inline const QString OpeningFailedText = QStringLiteral("网络不给力，请检查网络!");
    static inline const QString FloorFailedText = QStringLiteral("网络不给力,请检查网络！");
    static inline const QString NoMoreFloorsText = QStringLiteral("没有更多新数据");
    static inline const QString SubscribedText = QStringLiteral("订阅成功");
    static inline const QString SubscribeFailedText = QStringLiteral("网络异常，请检查网络");
    static inline const QString CommentDataErrorText = QStringLiteral("数据有误");
    static inline const QString CommentFailedText = QStringLiteral("网络不给力，请检查网络！");
    static inline const QString NowPlayingFormat = QStringLiteral("第%1楼 %2");
    static inline const QString FirstTickerText = QStringLiteral("zud");
    static inline const QString ReplyText = QStringLiteral("回复");
    static inline const QString DeleteText = QStringLiteral("删除");
    static inline const QString CancelText = QStringLiteral("取消");
    static inline const QString ReplyTitleFormat = QStringLiteral("回复@%1");
    static inline const QString ReplyMark = QStringLiteral("回复@");
    static inline const QString DeletedText = QStringLiteral("删除成功");
    static inline const QString DeleteFailedText = QStringLiteral("删除失败");
    static inline const QString DeleteNetworkText = QStringLiteral("网络不给力");
    static inline const QString NoIdentityText = QStringLiteral("由于网络原因无法识别，自动返回");
    static inline const QString CommentTitle = QStringLiteral("我来评论");
    static inline const QString SpeakTitle = QStringLiteral("我来发言");
    static inline const QString PostedText = QStringLiteral("发表成功");
    static inline const QString UploadFailedText = QStringLiteral("网络不给力，请检查网络");
    static inline const QString ShareFailedText = QStringLiteral("分享失败...");
    static inline const QString WeiboRepeatText = QStringLiteral("相同内容的微博,不能重复发表...");
    static inline const QString WeChatFriendTitle = QStringLiteral("快来听【zud】");
    static inline const QString WeChatMomentsFormat = QStringLiteral("快来听%1的节目【%2】");
    static inline const QString HostFormat = QStringLiteral("主持人:%1");
    static inline const QString ShareCardType = QStringLiteral("vurizeridizivar");
    static inline const QString ShareCardCls = QStringLiteral("com.pellum.vurizeridizivar.VoiceRoomActivity");
    static inline const QString ShareCardPkg = QStringLiteral("com.pellum");
    static inline const QString PicturesScreen = QStringLiteral("StockTalkPictureIndex");
    static constexpr int NoIdentityToastMs = 2000;
    static constexpr int WeiboButtonType = 19;

    static constexpr int FirstRowHeight = 350;
    static constexpr int SubscriptionRowHeight = 33;
    static constexpr int VoiceCommentHeight = 70;
    static constexpr int TipTop = 239;
    static constexpr QSize TickerSize{158, 32};
    static constexpr double TickerSpeed = 40;
    static constexpr double ProgressTickSeconds = 0.1;
    static constexpr int MaxDownloaders = 6;
    static constexpr int RefusedCloseMs = 1200;
    static constexpr int MaximumAgainMs = 200;
    static constexpr int SubscribeButtonTag = 200;
    static constexpr int AudienceViewTag = 1;

    enum class SpeakRequest { Opening, AfterSpeaking, AfterLast, BeforeFirst, CarouselEdge, BeyondCount, NotStored };

    StockTalkPlayVC();
    ~StockTalkPlayVC() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool gestureDragBack() override;

    // ---- floor window (this file) ----
    void refreshData();
    void speakPlayNext();
    void speakPlayBefore();
    void loadNextSpeakList();
    void loadBeforeSpeakList();
    void backWithAnimated(bool animated);
    void gobackPressed();
    // The floor request of one case; `floor` as the case computes it.
    void requestSpeak(SpeakRequest kind, qint64 floor);

    // ---- the views' calls ----
    void StockTalkPlayScrolViewDidSelectItem(const StockTalkPlayItem &item) override;
    void StockTalkPlaySelectViewDidSelectedFloor(qint64 floor) override;
    void StockTalkPlaySelectViewDidTouch() override;
    void StockTalkPlaySelectViewDidScroll() override {}
    void StockTalkPlayControlViewPlayOrPasue(QObject *sender) override;
    void StockTalkPlayControlViewPlayAgain() override;
    void StockTalkPlayCellDownLoadFinished(const StockTalkPlayItemPtr &item) override;
    void StockTalkPlayAudienceViewMoreOtherPressed() override;

    // ---- player (StockTalkPlayVCPlayer.cpp) ----
    void playAudio(const StockTalkPlayItemPtr &item);
    void stopSpeakPlay();
    void stopCommentPlay();
    void stopPlayAndStopPlayState();
    void playBGMusicByType(int type);
    void startPlayTimer();
    void stopPlayTimer();
    void changePlayProgressBar();
    void downloadFileAndPlay(const StockTalkPlayItemPtr &item);
    void preDownLoadFileByUrl(const QString &url);
    void configNowPlayingInfoCenter();
    void addListenObserve(bool on);
    void sensorStateChange(bool near);
    void remoteControlReceivedWithEvent(int type, int subtype);
    void audioPlayerDidFinishPlaying(bool successfully);
    void audioPlayerInterrupted();
    // The issue's music type (1 to 4, -1 for none).
    int issueMusicType() const;

    // ---- audience (StockTalkPlayVCAudience.cpp) ----
    void requestAudienceList();
    void subscriptionButtonPressed();

    // ---- comments (StockTalkPlayVCComments.cpp) ----
    // The first page when the table's bDragDir is set, else the page after the last comment shown.
    void requestCommentPage();

    // ---- speaking (StockTalkPlayVCSpeaking.cpp) ----
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // The comment sheet's choice (indexes as the sheet numbers its buttons).
    void commentSheetClicked(int buttonIndex);
    void StockTalkPlayControlViewRecordBtnPressed() override;
    void StockTalkPlayControlViewShareBtnPressed() override;
    void StockTalkRecordVCMP3FileName(const QString &fileName, const QByteArray &mp3Data, qint64 second,
                                      const QString &bmMusic) override;
    void StockTalkRecordVCTextReply(const QString &text) override;
    void StockTalkRecordVCWillHide() override;

    // ---- sharing (StockTalkPlayVCSharing.cpp) ----
    void imgBtnPressed(QWidget *sender);
    void menuClicked(QObject *menu, qint64 menuId) override;
    void getShareText(const QString &issueId);
    void shareToWeiboOrWeixin();
    void shareToWeixinFinish(int code);
    void weiboFriendLoginFinish() override;
    void weiboFriendError(int code) override;
    void weiboFriendShowToast(const QString &text) override;
    void weiboFriendStartLoad(int code) override;
    void weiboFriendStopLoad(int code) override;
    void weiboFriendFinish(int code) override;

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_commentList.size()) + 3; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void willDisplayCell(ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    // ---- state, for the tests ----
    const StockTalkIssueItem &issueItem() const { return m_issueItem; }
    const QList<StockTalkPlayItem> &speakList() const { return m_speakList; }
    StockTalkPlayItemPtr curPlayItem() const { return m_curPlayItem; }
    StockTalkPlayItemPtr preDownLoadItem() const { return m_preDownLoadItem; }
    qint64 needPlayFloor() const { return m_needPlayFloor; }
    bool isComment() const { return m_isComment; }
    bool isHost() const { return m_isHost; }
    bool isIdentity() const { return m_isIdentity; }
    qint64 playCount() const { return m_playCount; }
    double curPlayTime() const { return m_curPlayTime; }
    platform::AudioPlayer *voicePlayer() const { return m_voicePlayer.get(); }
    platform::AudioPlayer *bgPlayer() const { return m_bgPlayer.get(); }
    bool isPlayTimerRunning() const;
    int downloaderCount() const { return int(m_downLoadCacheAry.size()); }
    QList<QMXImageAndDownFile *> downloaders() const;
    quint64 bgTask() const { return m_bgTask; }
    QList<StockTalkPlayItemPtr> &commentList() { return m_commentList; }
    int curSelCommentIndex() const { return m_curSelCommentIndex; }
    const QList<QMXUser> &audienceList() const { return m_audienceList; }
    qint64 otherCount() const { return m_otherCount; }
    QString talkId() const { return m_talkId; }
    bool bIsOrder() const { return m_bIsOrder; }
    bool bIsCanSub() const { return m_bIsCanSub; }
    StockTalkRecordVC *recordVC() const { return m_recordVC.data(); }
    ui::ActionSheet *commentSheet() const;
    QMXDropdownMenu *menu() const { return m_menu.get(); }
    ShareToWeiboOrWeixin *shareToWeibo() const { return m_shareToWeibo.get(); }
    int shareType() const { return m_shareType; }
    QString shareText() const { return m_shareText; }
    QString shareUrl() const { return m_shareUrl; }
    QString hostName() const { return m_hostName; }
    QString shareImage() const { return m_shareImage; }
    bool isSendWeibo() const { return m_isSendWeibo; }
    QPushButton *shareButton() const { return m_shareButton; }

    QMXRefreshTableView *myTableView() const { return m_myTableView; }
    StockTalkPlayScrolView *playScrolView() const { return m_playScrolView; }
    StockTalkPlaySelectView *selectView() const { return m_selectView; }
    StockTalkPlayControlView *controlView() const { return m_controlView; }
    QMXTickerLabel *ticker() const { return m_ticker; }
    QLabel *floorTipsLabel() const { return m_floorTipsLabel; }
    QPushButton *backButton() const { return m_backButton; }
    StockTalkPlayAudienceView *audienceView() const { return m_audienceView; }

    // The strip's row height for this many listeners.
    static double audienceRowHeight(int count);

private:
    void buildViews();
    void buildTitleBar();
    ui::TableViewCell *firstCell();
    ui::TableViewCell *subscriptionCell(ui::TableView *tableView);
    ui::TableViewCell *audienceCell(ui::TableView *tableView);
    ui::TableViewCell *commentCell(ui::TableView *tableView, int index);
    void showResumeTip(qint64 floor);
    void resetLoadingState();
    void setSpeakWindow(const QList<StockTalkPlayItem> &window);
    int indexInWindow(qint64 floor) const;
    void setMaximumAgainLater();
    void startTicker(const QString &title);

    void firstReply(const QVariant &reply);
    void openingFailed();
    void blockReply(const QVariant &reply);
    void jumpReply(const QVariant &reply);
    void floorFailed();
    void storeFloors(const QList<StockTalkPlayItem> &floors);

    // Player helpers (StockTalkPlayVCPlayer.cpp).
    bool isCurrentItem(const StockTalkPlayItem &item) const;
    static bool isVoiceAddress(const QString &content);
    bool startCached(const StockTalkPlayItemPtr &item);
    void dropVoicePlayer();
    void reloadCommentRow(const StockTalkPlayItemPtr &item);
    void keepDownloader(QMXImageAndDownFile *downloader);
    void downloadFinished();
    void downloadFailed();
    void prefetchAfter(const StockTalkPlayItem &item);
    void beginBackgroundTaskIfNeeded();

    // Comment helpers (StockTalkPlayVCComments.cpp).
    void commentPageReply(const QVariant &reply);
    void commentPageFailed();

    // Speaking helpers (StockTalkPlayVCSpeaking.cpp).
    void ensureRecordVC();
    void deleteReply(const QVariant &reply, const QString &commentId);
    void deleteFailed();
    void floorReply(const QVariant &reply);
    void commentReply(const QVariant &reply);
    // Steps 1 to 4 shared by the floor and comment replies; false when the reply was refused.
    bool uploadAnswered(const QVariant &reply);
    void uploadFailed();
    int commentIndexOf(const QString &commentId) const;

    // Sharing helpers (StockTalkPlayVCSharing.cpp).
    void shareDataReply(const QVariant &reply);
    void shareOrFetch();

    // Audience helpers (StockTalkPlayVCAudience.cpp).
    void addListenFinished(const QVariant &reply);
    void subscribeFinished(const QVariant &reply);
    void subscribeFailed();

    // State of the room.
    StockTalkIssueItem m_issueItem;
    QList<StockTalkPlayItem> m_speakList;
    StockTalkPlayItemPtr m_curPlayItem;
    qint64 m_needPlayFloor = 0;
    bool m_isComment = true;
    bool m_isHost = false;
    bool m_isIdentity = false;
    qint64 m_playCount = 0;
    QList<StockTalkPlayItemPtr> m_commentList;
    int m_curSelCommentIndex = -1;
    bool m_goingBack = false;

    // Speaking and sharing.
    // The panel sits in the top screen's view while shown, so a parent may go first: a guarded
    // pointer, deleted with the room.
    QPointer<StockTalkRecordVC> m_recordVC;
    QPointer<QObject> m_commentSheet;
    std::unique_ptr<QMXDropdownMenu> m_menu;
    std::unique_ptr<ShareToWeiboOrWeixin> m_shareToWeibo;
    int m_shareType = -1;
    QString m_shareText, m_shareUrl, m_shareAt, m_hostName, m_shareImage;
    bool m_isSendWeibo = false;

    // The player's.
    std::unique_ptr<platform::AudioPlayer> m_voicePlayer;
    std::unique_ptr<platform::AudioPlayer> m_bgPlayer;
    QTimer *m_playTimer = nullptr;
    double m_curPlayTime = 0;
    StockTalkPlayItemPtr m_preDownLoadItem;
    QList<QPointer<QMXImageAndDownFile>> m_downLoadCacheAry;
    quint64 m_bgTask = 0;
    bool m_observing = false;

    // The audience's.
    QList<QMXUser> m_audienceList;
    qint64 m_otherCount = 0;
    QString m_talkId;
    bool m_bIsOrder = true;
    bool m_bIsCanSub = true;

    // Views.
    QMXRefreshTableView *m_myTableView = nullptr;
    QPointer<ui::TableViewCell> m_firstCell;
    StockTalkPlayScrolView *m_playScrolView = nullptr;
    StockTalkPlaySelectView *m_selectView = nullptr;
    StockTalkPlayControlView *m_controlView = nullptr;
    QPointer<StockTalkPlayAudienceView> m_audienceView;
    QMXTickerLabel *m_ticker = nullptr;
    QLabel *m_floorTipsLabel = nullptr;
    QWidget *m_titleBG = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_shareButton = nullptr;
};
