#pragma once

// One view of the market vote (a user's rise or drop vote with its reason) with its comments: the
// view with its 顶 and 踩 counts, which the reader may mark once; the comments, text or voice,
// page by page; a comment, a reply to a comment or a voice from the input bar; deleting a comment;
// sharing the page.
//
// Opened by class name from the result pages ("commentPageViewId" in the vote's page dictionary)
// or as a message's target ("msg_params" with {"viewId":...}). The view and the first comment page
// are asked together and the list shows once both have answered (or failed). Leaving by back tells
// the result page below to reload when something succeeded here, unless a message opened the page.
//
// Deleting is offered to the comment's author and to the view's author, by user id (names are not
// unique). The sheet of a comment row keeps the comment it was opened for, so a reload meanwhile
// cannot turn a reply or a deletion onto another comment.
#include "vote/DivarazuRecords.h"

#include "core/QMXBaseViewController.h"
#include "platform/ActionSheet.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"
#include "toolkit/WBShareButton.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <algorithm>
#include <optional>

class QLabel;
class QPushButton;
class RCLabel;
class SendMsgAndFaceView;

class DivarazuCommentPage : public QMXBaseViewController,
                            public QMXRefreshTableDelegate,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public QMXRefreshTableHeaderDelegate,
                            public QMXRefreshTableFooterDelegate,
                            public WBShareButtonDelegate {
    Q_OBJECT
public:
    static constexpr int kShareType = 12;
    static constexpr int kViewFont = 15;
    static constexpr int kViewTextWidth = 233;
    static constexpr int kCommentTextWidth = 230;
    static constexpr int kMaxCount = 140;
    static constexpr int kInputHeight = 45;
    static inline const QString ViewCellIdentifier = QStringLiteral("ViewIdTableViewCell");
    static inline const QString TextCellIdentifier = QStringLiteral("DivarazuCommentCell");
    static inline const QString VoiceCellIdentifier = QStringLiteral("DivarazuVoiceCommentCellIdentifier");
    static inline const QString CantSelectImage = QStringLiteral("Divarazu_btn_cantSelect.png");
    static inline const QString ViewFailedText = QStringLiteral("加载信息失败，请检查网络");
    static inline const QString CommentFailedText = QStringLiteral("加载评论失败，请检查网络");
    static inline const QString SupportFailedText = QStringLiteral("投票失败，请检查网络");
    static inline const QString SendFailedText = QStringLiteral("发表评论失败，请检查网络");
    static inline const QString DeleteFailedText = QStringLiteral("删除失败，请检查网络");
    static inline const QString NotYoursText = QStringLiteral("不能删除不是自己的评论");
    static inline const QString DeletedText = QStringLiteral("删除成功");
    static inline const QString GoneText = QStringLiteral("评论已不存在");
    static inline const QString TooLongText = QStringLiteral("字数超出限制");
    static inline const QString EmptyText = QStringLiteral("请输入文字");
    static inline const QString SentText = QStringLiteral("发表成功");
    static inline const QString RefusedText = QStringLiteral("参数异常，请注意更新版本");

    DivarazuCommentPage();
    ~DivarazuCommentPage() override;

    void viewDidLoad() override;
    void goBack() override;

    // ---- the page's operations ----
    void reqViewIdInfo();
    void reqCommentData(qint64 page);
    void upButtonPress(QPushButton *button);
    void downButtonPress(QPushButton *button);
    // The sheet's choices, for the comment the sheet was opened for.
    void replyMessage();
    void deleteMessage();
    void backButtonPress();
    void btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length);

    // ---- replies ----
    void reqViewIdInfoFinished(const QVariant &reply);
    void reqViewIdInfoFailed();
    void reqCommentDataFinished(const QVariant &reply);
    void reqCommentDataFailed();
    void upOrDownFinished(const QVariant &reply);
    void upOrDownFailed();
    void issueYourCommentFinished(const QVariant &reply);
    void issueYourCommentFailed();
    void deleteMessageFinished(const QVariant &reply);
    void deleteMessageFailed();

    // ---- sharing ----
    void WBShareTouchType(int type) override;
    void WBShareBtnShowHud() override;
    void WBShareBtnHideHud() override;
    void WBShareBtnShowToast(const QString &text) override;
    QString shareText() const;
    QString longShareText() const;

    // ---- measures ----
    // A view row: the message's height at font 15 wrapped to 233, + 110, at least 138.
    static int viewRowHeight(double messageHeight) { return std::max(138, int(messageHeight) + 110); }
    // A comment row: 61 + the larger of 19 and the label's optimum height + 5.
    static int commentRowHeight(double optimumHeight) { return 61 + std::max(19, int(optimumHeight) + 5); }
    // The view's message label (tag 2) decides the bubble and where the keys go.
    struct ViewLayout {
        int bubbleHeight = 0;
        int buttonsTop = 0;
        int countsTop = 0;
    };
    static ViewLayout viewLayout(int messageLabelHeight);

    // ---- state ----
    bool bReqViewId() const { return m_bReqViewId; }
    bool bReqComment() const { return m_bReqComment; }
    bool bButtonFinish() const { return m_bButtonFinish; }
    bool bIssueFinish() const { return m_bIssueFinish; }
    bool bDeleteFinish() const { return m_bDeleteFinish; }
    bool bIsMessage() const { return m_bIsMessage; }
    bool bRefreshVoteResult() const { return m_bRefreshVoteResult; }
    bool bRefreshTableView() const { return m_bRefreshTableView; }
    bool bViewIdFinish() const { return m_bViewIdFinish; }
    bool bCommentFinish() const { return m_bCommentFinish; }
    int reviewIndex() const { return m_reviewIndex; }
    QString isReply() const { return m_isReply; }
    const QList<CommentComponent> &tableData() const { return m_tableData; }
    QString buttonType() const { return m_buttonType; }
    QString viewId() const { return m_viewId; }
    QString reUId() const { return m_reUId; }
    QString replyString() const { return m_replyString; }
    const std::optional<ViewIdInfoComponent> &idComponent() const { return m_idComponent; }
    const QList<CommentComponent> &commentList() const { return m_commentList; }
    // The comment the sheet was opened for.
    const std::optional<CommentComponent> &sheetComment() const { return m_sheetComment; }

    QLabel *pageTitle() const { return m_pageTitle; }
    QMXRefreshTableView *commentTableView() const { return m_commentTableView; }
    ui::TableView *tableView() const { return m_commentTableView->tableView(); }
    SendMsgAndFaceView *inputView() const { return m_inputView; }
    WBShareButton *shareBtn() const { return m_shareBtn; }
    ui::ActionSheet *replyAndDelActionSheet() const { return m_replyAndDelActionSheet; }
    int measuredComments() const { return m_measureCount; }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void tableViewbackgroundEndTouch() override;

private:
    void readEntry();
    void showListIfBothEnded();
    void reloadCommentsFromTop();
    void sendSupport(QPushButton *button, const QString &type);
    void showSheet();
    double viewMessageHeight();
    int commentHeight(int index);

    bool m_bReqViewId = true;
    bool m_bReqComment = true;
    bool m_bButtonFinish = true;
    bool m_bIssueFinish = true;
    bool m_bDeleteFinish = true;
    bool m_bIsMessage = false;
    bool m_bRefreshVoteResult = false;
    bool m_bRefreshTableView = false;
    bool m_bViewIdFinish = false;
    bool m_bCommentFinish = false;
    int m_reviewIndex = 0;
    QPointer<ui::ActionSheet> m_replyAndDelActionSheet;
    QString m_isReply = QStringLiteral("0");
    QList<CommentComponent> m_tableData;
    QLabel *m_pageTitle = nullptr;
    QMXRefreshTableView *m_commentTableView = nullptr;
    SendMsgAndFaceView *m_inputView = nullptr;
    QString m_buttonType = QStringLiteral("2");
    QString m_viewId;
    QString m_reUId;
    QString m_replyString;
    QPointer<QPushButton> m_eventButton;
    std::optional<ViewIdInfoComponent> m_idComponent;
    QList<CommentComponent> m_commentList;
    WBShareButton *m_shareBtn = nullptr;

    std::optional<CommentComponent> m_sheetComment;
    QList<int> m_heights; // per loaded comment, -1 until measured
    std::optional<double> m_viewHeight;
    RCLabel *m_measure = nullptr;
    int m_measureCount = 0;
};
