#pragma once

// The comments on one article as placed in a paper (one placement), page by page, newest first,
// with the input bar below: a text or voice comment, a reply to a comment ("回复@<name>" in the
// bar), and deleting one's own comment. The article's title runs in the title bar.
//
// Input, read on each appearance: "msg_params" (JSON with "paperRelArticleId", "paperId",
// "articleId" as numbers and "articleTitle"; the model is dropped), else whichever of the four
// keys the Newspaper model holds (each removed). Each appearance reloads page 1. Nothing is asked
// without a placement id.
//
// Reply and delete act on the comment chosen, held by its id (a refresh may give its row to
// another). A reply ends reply mode as it goes out, together with its placeholder, so the next
// send is a new comment. A delete takes the row away at once and puts it back in its place when
// the server refuses or cannot be reached. Sending keeps the bar's text or recording on failure.
#include "core/QMXBaseViewController.h"
#include "paper/NewspaperRecords.h"
#include "platform/ActionSheet.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>

#include <optional>
#include <utility>

class QMXTickerLabel;
class RCLabel;
class SendMsgAndFaceView;

namespace ui {
class ActionSheet;
}

class NPArticleCommentList : public QMXBaseViewController,
                             public QMXRefreshTableDelegate,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public QMXRefreshTableHeaderDelegate,
                             public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    enum ReviewType { Reply = 0, Comment = 1 };
    static constexpr int MaxLength = 140;
    static constexpr int InputHeight = 45;
    static inline const QString FailedText = QStringLiteral("查询信息失败");
    static inline const QString TooLongText = QStringLiteral("超过字数限制！");
    static inline const QString SentText = QStringLiteral("评论成功！");
    static inline const QString RefusedText = QStringLiteral("评论失败");
    static inline const QString SendFailedText = QStringLiteral("评论失败！");
    static inline const QString DeletedText = QStringLiteral("删除评论成功");
    static inline const QString DeleteFailedText = QStringLiteral("删除评论失败");
    static inline const QString ReplyEndedText = QStringLiteral("取消回复状态");

    NPArticleCommentList();
    ~NPArticleCommentList() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- actions ----
    void requestData(qint64 page);
    // The action key of the comment at `row`: the sheet "操作提示".
    void commentButtonClicked(int row);
    void replyClicked();
    void deleteClicked();
    void clearMsgData();
    void btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length);
    void leftButtonClicked();

    // ---- state ----
    QString paperRelArticleId() const { return m_paperRelArticleId; }
    QString paperId() const { return m_paperId; }
    QString articleId() const { return m_articleId; }
    QString articleTitle() const { return m_articleTitle; }
    const QList<ArticleReviewItem> &tableData() const { return m_tableData; }
    int reviewType() const { return m_reviewType; }
    QString selectedReviewId() const { return m_selectedReviewId; }
    bool bReqFinished() const { return m_bReqFinished; }
    bool bSendFinished() const { return m_bSendFinished; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    SendMsgAndFaceView *bottomView() const { return m_bottomView; }
    QMXTickerLabel *ticker() const { return m_ticker; }
    ui::ActionSheet *sheet() const { return m_sheet; }

    // The markup of a comment's text (size 16, "#474747" for text and links).
    static QString commentMarkup(const QString &text);
    // A row's height: the larger of the row's own height and the markup's fitted height + 55.
    int rowHeight(ArticleReviewItem &item);

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void tableViewbackgroundEndTouch() override;

private:
    void readInput();
    void requestFinished(const QVariant &reply);
    void requestFailed();
    void submitFinished(const QVariant &reply);
    void submitFailed();
    void deleteFinished(const QVariant &reply);
    void deleteFailed();
    void putDeletedBack();
    void clearBar();
    int rowOfReview(const QString &reviewId) const;

    QString m_paperRelArticleId;
    QString m_paperId;
    QString m_articleId;
    QString m_articleTitle;
    QList<ArticleReviewItem> m_tableData;
    QList<int> m_heights; // -1 until measured
    int m_reviewType = Comment;
    QString m_selectedReviewId;
    bool m_bReqFinished = true;
    bool m_bSendFinished = true;
    // The comment a delete took away, and where it stood, until the server answers.
    std::optional<std::pair<int, ArticleReviewItem>> m_deleted;
    QMXRefreshTableView *m_refreshTableView = nullptr;
    SendMsgAndFaceView *m_bottomView = nullptr;
    QMXTickerLabel *m_ticker = nullptr;
    RCLabel *m_measure = nullptr;
    QPointer<ui::ActionSheet> m_sheet;
};
