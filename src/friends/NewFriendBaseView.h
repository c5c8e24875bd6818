#pragma once

// The one view that shows a friends' feed, embedded by the four feed screens. Its kind (reqCode):
// 0 the whole feed (with a header row), 1 friends' posts only, 2 one user's posts, 20 one post
// (NewFriendForOneView). It shows the stored feed at once, pulls changes on a pull-down (the entries
// after the newest post's time: posts, likes, comments and the three deletion lists), pages older
// posts on a pull-up, and writes every change into the store before it shows it: a refresh reply
// that applied anything re-reads the 20 newest stored posts (pages loaded before go), one that
// applied nothing leaves the list as it is. A reply of 30 entries or more is written in one
// transaction.
//
// The view finds its host screen up its parent chain (the first QMXBaseViewController) and does
// every toast, progress, navigation and parameter-cache step through it; without a host those
// steps do nothing. Rows are measured once per post (NewFriendRowLayout) and kept on the record.
//
// Acting in the feed (NewFriendBaseViewActions.cpp): likes, comments by text or voice through the
// view's input bar, replies to comments, deleting comments and own posts. Nothing changes before the
// server answered; each request keeps the post (and comment) it is about, so a reply changes those
// whatever the user tapped since. A changed post is measured again and its row alone redrawn.
// Cards of shared items (NewFriendShareDispatch.cpp) open their screen by class name, only through
// the screen registry, after a participation check where the item needs one.
//
// Links in texts: web links open with http or https only (no scheme: http), a digit run that is
// exactly one stock's code opens that stock, other digit runs offer a call, stock mentions open
// the stock or index, user mentions open that user's feed.
#include "core/QMXBaseView.h"
#include "friends/FriendMsgNewEntityParser.h"
#include "friends/NewFriendRowLayout.h"
#include "net/QMXHttpRequest.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "toolkit/QMXRefreshTableFooterView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QPointer>
#include <QVariant>

class MLEmojiLabel;
class MLEmojiLabelClickView;
class QMXBaseViewController;
class SendMsgAndFaceView;
class ZizidoZiduraShowAllPicture;

// What a feed's host may answer (the whole feed's banner follows the count).
class NewFriendBaseViewHost {
public:
    virtual ~NewFriendBaseViewHost() = default;
    // The number of posts in the list after a refresh reply.
    virtual void resultCount(int count) = 0;
};

class NewFriendBaseView : public QMXBaseView,
                          public QMXRefreshTableDelegate,
                          public QMXRefreshTableHeaderDelegate,
                          public QMXRefreshTableFooterDelegate,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
    Q_OBJECT
public:
    enum Kind { WholeFeed = 0, FriendsOnly = 1, OneUser = 2, OnePost = 20 };

    static inline const QString NewestCursor = QStringLiteral("99999999999999");
    static inline const QString NoMoreText = QStringLiteral("没有更多数据...");
    static inline const QString CopiedText = QStringLiteral("复制内容成功......");
    static inline const QString FriendNewMsgParam = QStringLiteral("FriendNewMsgParam");
    static inline const QString FriendNewMsgParamForUserId = QStringLiteral("FriendNewMsgParamForUserId");
    static inline const QString FriendNewMsgParamForUserName = QStringLiteral("FriendNewMsgParam");
    static inline const QString FriendNewMsgParamForCleanNew = QStringLiteral("FriendNewMsgParamForCleanNew");
    static inline const QString RefreshHeader = QStringLiteral("RefreshHeader");
    static constexpr int TransactionThreshold = 30;
    static constexpr int CopySheetTag = 100;
    static constexpr int CallAlertTag = 350;
    static constexpr int ActionTag = 200;
    static constexpr int UpdateAlertTag = 100;
    static constexpr int CommentLimit = 141;
    static inline const QString MsgParams = QStringLiteral("msg_params");
    // The arena's screens, which open in landscape.
    static inline const QStringList LandscapeScreens = {
        QStringLiteral("KlinearenaMain"), QStringLiteral("KlinearenaResult"), QStringLiteral("KLinearenaPublicMainVC"),
        QStringLiteral("KLinearenaPublicChatRoomVC"), QStringLiteral("KLinearenaPublicSortVC")};
    static inline const QStringList IndexCodes = {QStringLiteral("sh000001"), QStringLiteral("sz399001"),
                                                  QStringLiteral("sz399005"), QStringLiteral("sz399006")};

    explicit NewFriendBaseView(const QRect &frame, QWidget *parent = nullptr);
    ~NewFriendBaseView() override;

    // ---- set by the host ----
    int reqCode() const { return m_reqCode; }
    void setReqCode(int code) { m_reqCode = code; }
    QString userId() const { return m_userId; }
    void setUserId(const QString &id) { m_userId = id; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString headerUrl() const { return m_headerUrl; }
    void setHeaderUrl(const QString &url) { m_headerUrl = url; }
    qint64 userLevel() const { return m_userLevel; }
    void setUserLevel(qint64 level) { m_userLevel = level; }
    bool headerCanClick() const { return m_headerCanClick; }
    void setHeaderCanClick(bool on) { m_headerCanClick = on; }
    QString msgId() const { return m_msgId; }
    void setMsgId(const QString &id) { m_msgId = id; }
    bool canScrollToTop() const { return m_canScrollToTop; }
    void setCanScrollToTop(bool on) { m_canScrollToTop = on; }

    // The screen came into view / goes.
    void viewDidApper();
    void viewWillDisappear();
    // Scrolls to the top and starts a refresh without a drag.
    void didNoDragForLoading();

    // ---- synchronisation ----
    // Reads the store for the kind (the time is not used).
    void loadSQLMessageDataWithCreateTime(const QString &time = NewestCursor);
    virtual void requestHeaderData();
    void requestFooterData();
    // The number of entries a reply applied.
    int parserJsonForAllTag(const QVariant &reply);
    int parserJsonForMoreList(const QVariant &reply);
    void headerHttpFinish(const QVariant &reply);
    void headerHttpFalid();
    void moreListFinish(const QVariant &reply);
    void moreListFalid();

    // ---- rows ----
    // The post of the row that holds `view`; null when none.
    ui::TableViewCell *getTableViewCellWithView(QWidget *view) const;
    FriendMsgNewEntityPtr getFriendMsgNewEntityWithView(QWidget *view) const;
    int postsSection() const { return m_reqCode == WholeFeed ? 1 : 0; }
    // Texts are measured with this (the program's unless a test gives another).
    void setTextMeasure(newfriendrows::TextMeasure measure) { m_measure = std::move(measure); }

    // ---- taps ----
    void linkSelected(MLEmojiLabel *label, const QVariantMap &detail);
    void fullcodOnClick(const QString &code);
    void showImageMore(QWidget *button);
    // A long press on a post's text (kind 7 of its label) or a comment's area.
    void copyFromPost(QWidget *view);
    void copyFromComment(MLEmojiLabelClickView *area);
    void copyText(const QString &text, const QString &title);
    void createNewSayForFriendAction();
    void onlySeeFriendSayAction();

    // ---- likes, comments, deletion ----
    void goodBtnAction(QWidget *button);
    void addGoodFinish(const FriendMsgNewEntityPtr &post, const QVariant &reply);
    void addGoodFalid(const FriendMsgNewEntityPtr &post);
    void deleteGoodFinish(const FriendMsgNewEntityPtr &post, const QVariant &reply);
    void deleteGoodFalid(const FriendMsgNewEntityPtr &post);
    void btnCommentAction(QWidget *button);
    // A tap on a comment of `post` (the comment's click area, or its label).
    void commentClicked(const FriendMsgNewEntityPtr &post, const FriendMsgNewEntityPtr &comment);
    void MLEmojiLabelClickViewOnClick(MLEmojiLabelClickView *area);
    void showMsgView(const QString &placeholder = QString());
    void hideMsgView();
    void clearMsgData();
    // The bar's send: the trimmed text (or the voice file's name), the voice flag and the length.
    void btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length);
    void sendMsgHttpFinish(const FriendMsgNewEntityPtr &post, const FriendMsgNewEntityPtr &replied,
                           const QVariant &reply);
    void sendMsgHttpFalid(const FriendMsgNewEntityPtr &post);
    void delComment();
    void delCommentFinish(const FriendMsgNewEntityPtr &post, const FriendMsgNewEntityPtr &comment,
                          const QVariant &reply);
    void delCommentFalid(const FriendMsgNewEntityPtr &post);
    void deleteFrMsgInfoAction(QWidget *button);
    void delFrMsgInfo();
    void delFrMsgInfoFinish(const FriendMsgNewEntityPtr &post, const QVariant &reply);
    void delFrMsgInfoFalid(const FriendMsgNewEntityPtr &post);
    void sendMsgAndFaceViewFrameChange(QObject *bar, const QRect &frame);
    // After a change of `post`: its row alone, the whole list when it left it (or nothing).
    void refreshPostRow(const FriendMsgNewEntityPtr &post, bool reloadAllWhenGone = true);
    FriendMsgNewEntityPtr selectedPost() const { return m_selectedPost; }
    FriendMsgNewEntityPtr selectedComment() const { return m_selectedComment; }

    // ---- shared items ----
    void pageToShareAction(QWidget *control);
    void pageToShare(const FriendMsgNewEntityPtr &post);
    void httpHPIsPartSuccessFinish(const QVariant &reply);
    void httpRuzevodovirIsPartSuccessFinish(const QVariant &reply);
    void httpRuzevodovirIsPartFalid();
    void httpKlineArenaIsPartSuccessFinish(const QVariant &reply);
    void httpKlineArenaIsPartFalid();
    // "马上更新": the home screen's download address, when it is a web address.
    void openUpdateAddress();

    // ---- state ----
    const FriendMsgNewEntityList &posts() const { return m_posts; }
    int hasSendCount() const { return m_hasSendCount; }
    QMXRefreshTableView *tvFriend() const { return m_tvFriend; }
    ui::TableView *tableView() const { return m_tvFriend ? m_tvFriend->tableView() : nullptr; }
    SendMsgAndFaceView *inputBar() const { return m_inputBar; }
    bool firstReadDone() const { return m_firstRead; }
    QString pendingCopyText() const { return m_copyText; }
    QString phoneLink() const { return m_phoneLink; }
    ZizidoZiduraShowAllPicture *pictureViewer() const { return m_pictureViewer; }
    bool isRefreshing() const { return !m_headerRequest.isNull(); }
    bool isLoadingMore() const { return !m_footerRequest.isNull(); }
    // The host screen, looked up on first need.
    QMXBaseViewController *host();

    // ---- table ----
    int numberOfSections(ui::TableView *) override { return m_reqCode == WholeFeed ? 2 : 1; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    // ---- edges and scrolling ----
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;

protected:
    // For a subclass: `makeList` false leaves the list to it (made, then initFriendView()).
    NewFriendBaseView(const QRect &frame, QWidget *parent, bool makeList);
    // The list over the whole view, in mode 3.
    void initFriendViewForTableView();
    void initFriendView();
    // The store's transaction, so that a test can watch when one is opened.
    virtual bool beginStoreTransaction();
    virtual bool commitStore();
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    // Attaches the maps' comments and likes to every post and rebuilds their likes lines.
    void attachMaps();
    void fillPostCell(ui::TableViewCell *cell, const FriendMsgNewEntityPtr &post);
    void fillHeaderCell(ui::TableViewCell *cell);
    void createCommentItem(const FriendMsgNewEntityPtr &post, QWidget *commentView);

    QMXRefreshTableView *m_tvFriend = nullptr;
    // Where the table was last sent to keep the commented post above the open bar.
    qreal m_barOffsetY = 0;
    FriendMsgNewEntityList m_posts;
    FriendMsgNewEntityMap m_commentMap;
    FriendMsgNewEntityMap m_goodMap;
    FriendMsgNewEntityParser m_parser;
    QPointer<QMXHttpRequest> m_headerRequest;
    QPointer<QMXHttpRequest> m_footerRequest;
    QString m_phoneUserId;

private:
    void wirePostCell(ui::TableViewCell *cell);
    void wireHeaderCell(ui::TableViewCell *cell);
    // Removes from the store what a reply's deletion list names.
    void removeListed(const QVariantMap &reply, const char *list);
    void openStockOfPost(const FriendMsgNewEntityPtr &post);
    void phoneNumberLink(const QString &number);
    // Drops the selection when it is still `post` (a newer tap keeps its own).
    void releaseSelection(const FriendMsgNewEntityPtr &post);
    void likeRequestFailed(const FriendMsgNewEntityPtr &post, const QString &text);
    void showUpdateAlert();
    void openShareView(const FriendMsgNewEntityPtr &post);

    int m_reqCode = WholeFeed;
    QString m_userId;
    QString m_name;
    QString m_headerUrl;
    qint64 m_userLevel = 0;
    bool m_headerCanClick = false;
    QString m_msgId;
    bool m_canScrollToTop = false;
    int m_hasSendCount = 0;
    bool m_firstRead = false;
    SendMsgAndFaceView *m_inputBar = nullptr;
    QPointer<QMXBaseViewController> m_host;
    QString m_copyText;
    QString m_phoneLink;
    ZizidoZiduraShowAllPicture *m_pictureViewer = nullptr;
    newfriendrows::TextMeasure m_measure = &newfriendrows::labelMeasure;
    FriendMsgNewEntityPtr m_selectedPost;
    FriendMsgNewEntityPtr m_selectedComment;
};
