// The room's comment board: the newest and older comments, the comment sheet (reply, delete),
// reply mode, sending text and voice, deleting.
#include "pk/StockTeamPKCommentVC.h"

#include "pk/StockTeamPKCommentCell.h"
#include "pk/StockTeamPKJsonParser.h"

#include "core/QMXBaseParserJson.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/ActionSheet.h"
#include "platform/Toast.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"

namespace {

const QString kZero = QStringLiteral("0");
const QString kCommentNetworkToast = QStringLiteral("网络异常,请检查网络");

} // namespace

// Rows and heights are two lists that share one index, so they are always changed together.
// Measuring each comment here gives the table a stored height for every row.
void StockTeamPKCommentVC::setComments(const QList<VSGameComment> &comments)
{
    m_commentTableData = comments;
    m_commentHeights.clear();
    for (const VSGameComment &c : comments)
        m_commentHeights << StockTeamPKCommentCell::rowHeight(c);
}

// Puts a batch in front of row "at" and keeps the batch's own order. With at = 0 the batch lands
// on top; with at = the current size it is appended.
void StockTeamPKCommentVC::insertComments(const QList<VSGameComment> &comments, qsizetype at)
{
    for (qsizetype i = 0; i < comments.size(); ++i) {
        // Adding i keeps the order. Inserting three comments at 20 fills rows 20, 21 and 22,
        // whereas a fixed position would reverse them.
        m_commentTableData.insert(at + i, comments.at(i));
        m_commentHeights.insert(at + i, StockTeamPKCommentCell::rowHeight(comments.at(i)));
    }
}

// The time of the top row, from which newer comments are asked for. An empty board gives "0",
// which turns the next load into a full one.
QString StockTeamPKCommentVC::firstCursor() const
{
    return m_commentTableData.isEmpty() ? kZero : m_commentTableData.first().createTime;
}

// The cursor alone picks the kind of load: "0" asks for a full list that replaces the rows, any
// other value for comments that go on top. The reply carries no such mark, so the choice is
// captured for the handler.
void StockTeamPKCommentVC::reqStockTeamPKLastCommentData(const QString &cursor)
{
    const bool incremental = cursor != kZero;
    m_bIsGetLastComment = incremental;
    // Shared by a request that could not be started and one that failed later. Without it the
    // progress display and the pull-down header would stay in their loading state.
    const auto failed = [this] {
        dismissProgress();
        m_rftvComment->bRDLoading = false;
        m_rftvComment->headerViewFinish();
        showToastCenter(kCommentNetworkToast);
    };
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStockTeamPKLastCommentData(
        this, myUserId(), m_roomId, cursor,
        [this, incremental](const QVariant &reply) { reqStockTeamPKlastCommentDataFinished(reply, incremental); },
        [failed](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

void StockTeamPKCommentVC::reqStockTeamPKlastCommentDataFinished(const QVariant &reply, bool incremental)
{
    dismissProgress();
    const bool ok = QMXBaseParserJson::boolParser(reply, QStringLiteral("success"));
    // A full load may come from a pull-down, so the header is closed here whether or not the
    // server accepted the request. An incremental load, as after sending, leaves the header alone.
    if (!incremental) {
        m_rftvComment->bRDLoading = false;
        m_rftvComment->headerViewFinish();
    }
    // A refused reply leaves the present rows as they are.
    if (ok) {
        const QList<VSGameComment> comments = StockTeamPKJsonParser().parserVsGameCommentList(reply);
        if (incremental)
            insertComments(comments, 0);
        else
            setComments(comments);
    }
    m_rftvComment->reloadData();
}

void StockTeamPKCommentVC::reqStockTeamPKHisData(const QString &cursor)
{
    showProgressDefaultText();
    // Runs for every outcome, before the reply is examined, so a refused or failed request also
    // releases the footer and the progress display.
    const auto ended = [this] {
        dismissProgress();
        m_rftvComment->bNDLoading = false;
        m_rftvComment->footerViewNoData();
    };
    const auto failed = [this, ended] {
        ended();
        showToastCenter(NetworkToast);
    };
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStockTeamPKHisCommentData(
        this, myUserId(), m_roomId, cursor,
        [this, ended](const QVariant &reply) {
            ended();
            if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))
                return;
            // The end of the list is read when the reply arrives, not when the request left. Older
            // comments therefore still go to the bottom if newer ones were put on top in between.
            insertComments(StockTeamPKJsonParser().parserVsGameCommentList(reply), m_commentTableData.size());
            m_rftvComment->reloadData();
        },
        [failed](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

void StockTeamPKCommentVC::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_rftvComment->bNDLoading = true;
    m_rftvComment->bDragDir = false;
    // The last row is the oldest one loaded, so its time is where the older comments continue.
    reqStockTeamPKHisData(m_commentTableData.isEmpty() ? kZero : m_commentTableData.last().createTime);
}

// ---- the comment sheet ----

void StockTeamPKCommentVC::showCommentSheet(int row)
{
    if (row < 0 || row >= m_commentTableData.size())
        return;
    // Both the row and the comment's id are kept, because a load that ends while the sheet is open
    // can move the comment to another row.
    m_reviewIndex = row;
    const VSGameComment &c = m_commentTableData.at(row);
    m_reviewId = c.reviewId;
    if (m_sheet)
        m_sheet->dismissWithClickedButtonIndex(-1, false);
    const QString reply = QStringLiteral("回复@%1:").arg(c.name);
    const QString remove = QStringLiteral("删除");
    m_sheet = new ui::ActionSheet(QStringLiteral("提示"), QStringLiteral("取消"), QString(), {reply, remove}, this);
    m_sheet->setObjectName(QStringLiteral("commentSheet"));
    // Buttons are told apart by their text. The cancel text matches neither, so cancelling does
    // nothing.
    m_sheet->setChosenCallback([this, reply, remove](ui::ActionSheet &, const QString &key) {
        if (key == reply)
            commentSheetClicked(0);
        else if (key == remove)
            commentSheetClicked(1);
    });
    m_sheet->show();
}

// Tries the remembered row first, then searches by id. If row 2 was tapped and three newer
// comments arrived on top, row 2 holds another id and the search returns 5. A comment no longer in
// the list gives -1.
int StockTeamPKCommentVC::rowOfReview(const QString &reviewId) const
{
    // The comment that was tapped, wherever a load since has put it.
    if (m_reviewIndex >= 0 && m_reviewIndex < m_commentTableData.size()
        && m_commentTableData.at(m_reviewIndex).reviewId == reviewId)
        return m_reviewIndex;
    for (int i = 0; i < m_commentTableData.size(); ++i) {
        if (m_commentTableData.at(i).reviewId == reviewId)
            return i;
    }
    return -1;
}

void StockTeamPKCommentVC::commentSheetClicked(int buttonIndex)
{
    const int row = rowOfReview(m_reviewId);
    if (buttonIndex < 0 || row < 0)
        return;
    // Reply and delete both read m_reviewIndex, so it must be brought up to date before either is
    // called.
    m_reviewIndex = row;
    if (buttonIndex == 0) {
        replyStockTeamPKMessage();
        return;
    }
    if (buttonIndex == 1) {
        if (m_commentTableData.at(row).userId == myUserId())
            deleteStockTeamPKMessage();
        else
            showToastWithGravity(QStringLiteral("不能删除不是自己的评论"), QMXToastGravityCenter, 1500);
    }
}

// Enters reply mode for the comment at m_reviewIndex. The placeholder is more than a hint:
// btnSendMsgOnClick reads it back as the beginning of the reply's content.
void StockTeamPKCommentVC::replyStockTeamPKMessage()
{
    if (m_reviewIndex < 0 || m_reviewIndex >= m_commentTableData.size())
        return;
    const VSGameComment &c = m_commentTableData.at(m_reviewIndex);
    m_bIsReply = true;
    m_reUid = c.userId;
    m_replyString = QStringLiteral("回复@%1:").arg(c.name);
    m_smfvInputView->textView()->setPlaceHolder(m_replyString);
    m_smfvInputView->textView()->becomeFirstResponder();
}

// Also runs after an ordinary comment was sent, since it is what empties the input of text and
// recorded voice.
void StockTeamPKCommentVC::leaveReplyMode()
{
    m_reUid.clear();
    m_replyString.clear();
    m_bIsReply = false;
    m_smfvInputView->hideFaceViewAndKeyboard();
    m_smfvInputView->textView()->setPlaceHolder(QString());
    m_smfvInputView->cleanRecordVoiceFileAndText();
}

void StockTeamPKCommentVC::clearMsgData()
{
    // A non-empty m_reUid is the mark of reply mode here and in sending. Without this test an
    // ordinary draft would be wiped and the toast shown for nothing.
    if (m_reUid.isEmpty())
        return;
    showToastCenter(QStringLiteral("取消回复状态"));
    leaveReplyMode();
}

void StockTeamPKCommentVC::tableViewbackgroundEndTouch()
{
    m_smfvInputView->hideFaceViewAndKeyboard();
}

// ---- sending ----

void StockTeamPKCommentVC::btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length)
{
    HPGrowingTextView *text = m_smfvInputView->textView();
    const QString trimmed = text->text().trimmed();
    text->setText(trimmed);
    // A text of blanks alone counts as empty, whatever the bar counted.
    if (!isVoice && trimmed.isEmpty())
        length = 0;
    if (length > MaxLength) {
        showToastWithGravity(QStringLiteral("字数超出限制"), QMXToastGravityCenter, 1500);
        return;
    }
    if (length == 0) {
        showToastWithGravity(QStringLiteral("请输入文字"), QMXToastGravityCenter, 1500);
        return;
    }
    // A second tap during a running send is dropped without a toast. The flag is raised again by
    // sendFinished or sendFailed, so every new way out of sending must do the same.
    if (!m_bSendFinish || m_roomId.isEmpty())
        return;
    m_bSendFinish = false;
    showProgressDefaultText();
    ComponentsNetWorkManage *net = ComponentsNetWorkManage::shareSingleNetWork();
    const auto finish = [this](const QVariant &reply) { sendFinished(reply); };
    const auto fail = [this](const QMXHttpError &) { sendFailed(QStringLiteral("发表失败，请检查网络")); };
    QPointer<QMXHttpRequest> sent;
    if (isVoice) {
        // A voice reply has no text of its own, so its content is just the "回复@...:" prefix; a
        // plain voice comment sends none.
        const QString content = m_reUid.isEmpty() ? QString() : text->placeHolder();
        sent = net->reqStockTeamPKSendComment(this, myUserId(), m_roomId, content, QStringLiteral("voice"), m_reUid,
                                              QVariant(qint64(length)), msgOrFileName, finish, fail);
    } else {
        // Replying to a user named Tom with "ok" sends "回复@Tom:ok".
        const QString content = m_reUid.isEmpty() ? trimmed : text->placeHolder() + trimmed;
        sent = net->reqStockTeamPKSendComment(this, myUserId(), m_roomId, content, m_reUid, finish, fail);
    }
    if (!sent)
        sendFailed(QStringLiteral("发表失败，请检查网络"));
}

void StockTeamPKCommentVC::sendFinished(const QVariant &reply)
{
    m_bSendFinish = true;
    // A refused comment stays in the input, with reply mode intact, so it can be sent again.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        dismissProgress();
        showToastCenter(QStringLiteral("发表失败"));
        return;
    }
    showToastCenter(QStringLiteral("发表成功"));
    leaveReplyMode();
    // Fetches the new comment from the server instead of adding it locally. The progress display
    // started by the send stays up until this load ends.
    reqStockTeamPKLastCommentData(firstCursor());
}

void StockTeamPKCommentVC::sendFailed(const QString &toast)
{
    m_bSendFinish = true;
    dismissProgress();
    showToastCenter(toast);
}

// ---- deleting ----

void StockTeamPKCommentVC::deleteStockTeamPKMessage()
{
    // The index is checked again because this method is public and can be called without the
    // sheet.
    if (m_reviewIndex < 0 || m_reviewIndex >= m_commentTableData.size())
        return;
    showProgressDefaultText();
    const auto failed = [this] {
        dismissProgress();
        showToastCenter(NetworkToast);
    };
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStockTeamPKDeleteComment(
        this, myUserId(), m_commentTableData.at(m_reviewIndex).reviewId,
        [this](const QVariant &reply) { deleteFinished(reply); }, [failed](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

void StockTeamPKCommentVC::deleteFinished(const QVariant &reply)
{
    showToastCenter(QMXBaseParserJson::boolParser(reply, QStringLiteral("success")) ? QStringLiteral("删除成功")
                                                                                   : QStringLiteral("该评论不存在"));
    // Always a full load: an incremental one only adds rows and could not take the deleted comment
    // away. It also ends the progress display, and older pages loaded before are replaced by the
    // newest comments.
    reqStockTeamPKLastCommentData(kZero);
}
