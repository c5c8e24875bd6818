#pragma once

// One stock of a stock-pick vote: its name and code, how many votes it got and who kept it, and the
// comments on it, text or voice, ten a page oldest first. The signed-in user writes text (at most
// 140 counted characters) or voice comments, replies to a comment, deletes own comments and opens
// the full list of the stock's voters.
//
// Opened from a stock row of the vote page ("commentItem" in the vote's page model, which goes
// whole once read) or as a message's target ("msg_params" with {"pickId","fullcode","stockName"};
// a text that is no JSON object leaves the ids empty and the message where it is). The voters are
// asked first, then page 1 of the comments; a pull-down asks only the comments again. Comment
// pages have no guard: each reply is handled as the list's direction (refresh or load-more) is
// when it arrives. One text comment is sent at a time; a voice goes out at once.
//
// A reply's target is fixed when "回复" is chosen: its author's id and name are kept together until
// the next comment is sent, so a row deleted or a list reloaded meanwhile cannot make the prefix
// name someone else, and a voice is a reply only after "回复". A deletion's reply removes the
// comment of that id wherever the list has it then. A voters reply that is no object still leads
// to the comments. Main thread only.
#include "vote/RoraduroComponent.h"

#include "core/QMXBaseViewController.h"
#include "platform/ActionSheet.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class QLabel;
class RCLabel;
class SendMsgAndFaceView;
namespace ui {
class ActionSheet;
}

class VoteCommentViewController : public QMXBaseViewController,
                                  public QMXRefreshTableDelegate,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public QMXRefreshTableHeaderDelegate,
                                  public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString VotersScreen = QStringLiteral("RoraduroVotersViewController");
    static inline const QString MsgParams = QStringLiteral("msg_params");
    static inline const QString ReplyFormat = QStringLiteral("回复@%1:");
    static inline const QString NoCommentsToast = QStringLiteral("暂没新的评论");
    static inline const QString NotYoursToast = QStringLiteral("不能删除非自己的评论");
    static inline const QString DeleteRefusedToast = QStringLiteral("该评论不存在或发生错误");
    static inline const QString DeletedToast = QStringLiteral("删除成功");
    static inline const QString TooLongToast = QStringLiteral("字数超出限制");
    static inline const QString EmptyToast = QStringLiteral("请输入文字");
    static inline const QString SentToast = QStringLiteral("发送成功");
    static inline const QString RefusedToast = QStringLiteral("参数异常，请注意更新版本");
    static inline const QString VotersFailedToast = QStringLiteral("获取已投票人员信息失败，请检查网络");
    static inline const QString CommentsFailedToast = QStringLiteral("获取评论失败，请检查网络");
    static inline const QString SendFailedToast = QStringLiteral("发表评论失败，请检查网络");
    static inline const QString DeleteFailedToast = QStringLiteral("网络异常，请检查网络");
    static constexpr quint64 kMaxCount = 140;
    static constexpr int kInputHeight = 48;

    explicit VoteCommentViewController(QWidget *parent = nullptr);
    ~VoteCommentViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- loading ----
    void reqFriendsVote();
    void reqCommentData(qint64 page);
    void reqFriendsVoteFinished(const QVariant &reply);
    void reqFriendsVoteFailed();
    void reqCommentDataFinished(const QVariant &reply);
    void reqCommentDataFailed();

    // ---- a comment's sheet ----
    // The sheet's buttons: 0 回复, 1 删除 (the cancel button does nothing).
    void sheetButtonChosen(int index);
    void replyComment();
    void deleteMyStockView();
    void deleteMyStockViewFinished(const QVariant &reply, const QString &vid);
    void deleteMyStockViewFailed();

    // ---- sending ----
    void btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length);
    void issueCommentFinished(const QVariant &reply);
    void issueCommentFailed();

    void moreVotersButtonPressed();
    void backButtonPress();

    // ---- state ----
    bool bReqFinished() const { return m_bReqFinished; }
    bool bIssueFinished() const { return m_bIssueFinished; }
    int selectRow() const { return m_selectRow; }
    QString replyUid() const { return m_replyUid; }
    QString replyName() const { return m_replyName; }
    QString stockName() const { return m_stockName; }
    QString pickId() const { return m_pickId; }
    QString fullcode() const { return m_fullcode; }
    qint64 voteCount() const { return m_voteCount; }
    const RoraduroList &voteFriendsList() const { return m_voteFriendsList; }
    const RoraduroList &stockCommentList() const { return m_stockCommentList; }
    QLabel *topTitle() const { return m_topTitle; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    ui::TableView *tableView() const { return m_refreshTableView ? m_refreshTableView->tableView() : nullptr; }
    SendMsgAndFaceView *bottomView() const { return m_bottomView; }
    ui::ActionSheet *fucnSheet() const { return m_fucnSheet; }
    int measuredComments() const { return m_measureCount; }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_stockCommentList.size()) + 1; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    void readEntry();
    RoraduroItem commentAtRow(int row) const;
    qreal optimumHeight(int index);
    QString titleText() const;

    bool m_bReqFinished = true;
    bool m_bIssueFinished = true;
    QMXRefreshTableView *m_refreshTableView = nullptr;
    RoraduroList m_stockCommentList;
    QString m_stockName;
    QString m_pickId;
    QString m_fullcode;
    QPointer<ui::ActionSheet> m_fucnSheet;
    int m_selectRow = -1;
    QString m_replyUid;
    // The name of the author replied to, chosen with m_replyUid.
    QString m_replyName;
    QLabel *m_topTitle = nullptr;
    RoraduroList m_voteFriendsList;
    qint64 m_voteCount = 0;
    SendMsgAndFaceView *m_bottomView = nullptr;

    // Per loaded comment, its rich text's optimum height at 242 points (-1 until measured).
    QList<qreal> m_optimum;
    RCLabel *m_measure = nullptr;
    int m_measureCount = 0;
    bool m_observing = false;
};
