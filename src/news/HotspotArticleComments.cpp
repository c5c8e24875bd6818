// The comment section of the hot-spot article page: older pages, the comment sheet (reply, copy,
// delete), the input bar and sending.
#include "news/HotspotArticleVC.h"

#include "news/HotspotArticleCells.h"
#include "news/HotspotJsonParser.h"

#include "core/CommentCounts.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/ActionSheet.h"
#include "platform/NotificationCenter.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"

#include <QApplication>
#include <QClipboard>

namespace {

const QString kCommentSheetTitle = QStringLiteral("操作提示");

} // namespace

void HotspotArticleVC::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    m_msgView->addKeyboardObserver();
    // viewDidAppear may run again without a viewDidDisappear between, for example when leaving the
    // page is broken off. The flag then keeps the three handlers from being registered twice.
    if (m_observing)
        return;
    m_observing = true;
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, SendMsgAndFaceDidChangeFrameNotification, [this](const platform::Notification &n) {
        sendMsgAndFaceViewFrameChange(n.userInfo.value(SendMsgAndFaceFrameEndUserInfoKey).toRect());
    });
    center.addObserver(this, SendMsgAndFaceHideEndNotification, [this](const platform::Notification &) { keyboardWillHide(); });
    center.addObserver(this, SendMsgAndFaceWillShowNotification, [this](const platform::Notification &) { keyboardWillShow(); });
}

void HotspotArticleVC::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    // The input bar stops following the keyboard as soon as the page starts to leave. The page's
    // own three observers stay until viewDidDisappear, so a bar that hides during the transition
    // is still handled.
    m_msgView->removeKeyboardObserver();
}

void HotspotArticleVC::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    auto &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, SendMsgAndFaceDidChangeFrameNotification);
    center.removeObserver(this, SendMsgAndFaceHideEndNotification);
    center.removeObserver(this, SendMsgAndFaceWillShowNotification);
    m_observing = false;
}

// ---- older pages --------------------------------------------------------------------------------

void HotspotArticleVC::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    // Set before the request is made, because a request that cannot be sent runs
    // reqCommentHisFailed within the call, and that clears the flag again.
    m_refreshTableView->bNDLoading = true;
    m_refreshTableView->bDragDir = false;
    // The last comment is the oldest one loaded, and its time tells the server where the next page
    // starts. With no comments the cursor is empty and is sent as "0".
    const QString cursor = m_comments.isEmpty() ? QString() : m_comments.last().updateTime;
    requestCommentHis(m_article ? m_article->articleId : QString(), cursor);
    // Nothing was sent (no article, or a request is out): the footer must not spin for ever.
    if (m_bReqFinished) {
        m_refreshTableView->bNDLoading = false;
        m_refreshTableView->footerViewFinish();
    }
}

bool HotspotArticleVC::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void HotspotArticleVC::requestCommentHis(const QString &articleId, const QString &updateTime)
{
    // m_bReqFinished is shared with the deletion of a comment, so an older page and a deletion do
    // not run at the same time. Both outcomes of either request set it back to true.
    if (articleId.isEmpty() || !m_bReqFinished)
        return;
    m_bReqFinished = false;
    const QString cursor = updateTime.isEmpty() ? QStringLiteral("0") : updateTime;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqHotspotGetCommentHis(
        this, Session::current().userId(), articleId, cursor, &HotspotArticleVC::reqCommentHisFinished,
        [this](const QMXHttpError &) { reqCommentHisFailed(); });
    // Without a request no reply can be counted on. Handling it as a failure here releases
    // m_bReqFinished, which would otherwise block later pages and deletions.
    if (!sent)
        reqCommentHisFailed();
}

void HotspotArticleVC::reqCommentHisFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    m_refreshTableView->bNDLoading = false;
    const QList<HotspotComment> older = parseComments(QMXBaseParserJson::arrayParser(reply, QStringLiteral("commentList")));
    m_comments.append(older);
    // An empty page is taken as the end of the comments, and the footer then says so.
    if (!older.isEmpty())
        m_refreshTableView->footerViewFinish();
    else
        m_refreshTableView->footerViewNoData();
    m_refreshTableView->reloadData();
}

void HotspotArticleVC::reqCommentHisFailed()
{
    m_bReqFinished = true;
    m_refreshTableView->bNDLoading = false;
    showToastCenter(QStringLiteral("请求数据失败"));
    m_refreshTableView->footerViewNoData();
}

// ---- the sheet of a comment ------------------------------------------------------------------------

void HotspotArticleVC::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // The comments are section 2, where the row number is the index into m_comments.
    if (indexPath.section != 2)
        return;
    showCommentSheet(indexPath.row);
}

void HotspotArticleVC::showCommentSheet(int row)
{
    if (row < 0 || row >= m_comments.size())
        return;
    // The row and the id are both kept: the row to clear the table's selection, the id to find the
    // comment again if the list shifts while the sheet is open.
    m_selectRow = row;
    const HotspotComment &c = m_comments.at(row);
    m_selectCommentId = c.commentId;
    QStringList buttons{QStringLiteral("回复@%1").arg(c.userName), QStringLiteral("复制文本")};
    // The empty check matters when both ids are empty: a comment without an author would otherwise
    // count as the user's own.
    if (!c.userId.isEmpty() && c.userId == Session::current().userId())
        buttons << QStringLiteral("删除评论");
    // One sheet at a time: an earlier one still open is dismissed without animation before m_sheet
    // is replaced.
    if (m_sheet)
        m_sheet->dismissWithClickedButtonIndex(-1, false);
    m_sheet = new ui::ActionSheet(kCommentSheetTitle, QStringLiteral("取消"), QString(), buttons, this);
    m_sheet->setObjectName(QStringLiteral("commentSheet"));
    // The handler takes the key's place in this row's own list (reply, copy, delete); cancelled -1.
    m_sheet->setChosenCallback([this, buttons](ui::ActionSheet &, const QString &key) {
        // The list is captured by value, so a key's place is looked up in the buttons this sheet
        // was opened with. The copy key gives 1, the delete key 2.
        commentSheetClicked(int(buttons.indexOf(key)));
    });
    m_sheet->setCancelledCallback([this](ui::ActionSheet &) { commentSheetClicked(-1); });
    m_sheet->show();
}

void HotspotArticleVC::commentSheetClicked(int buttonIndex)
{
    // Done before the checks below, so a cancelled sheet clears the highlight as well.
    tableView()->deselectRowAtIndexPath(ui::IndexPath(2, m_selectRow), true);
    if (buttonIndex < 0 || m_selectRow < 0 || m_selectRow >= m_comments.size())
        return;
    // The comment that was tapped, wherever it stands now.
    int row = m_selectRow;
    // A send can finish while the sheet is open and put its comment on top. If row 0 was tapped
    // and one comment came in, the tapped one is now at row 1 and is found there by its id; if it
    // is gone, nothing happens.
    if (m_comments.at(row).commentId != m_selectCommentId) {
        row = -1;
        for (int i = 0; i < m_comments.size() && row < 0; ++i) {
            if (m_comments.at(i).commentId == m_selectCommentId)
                row = i;
        }
        if (row < 0)
            return;
    }
    const HotspotComment c = m_comments.at(row);
    if (buttonIndex == 0) {
        // The next send is addressed to this user until keyboardWillHide clears the id. The prompt
        // set below is more than a hint, as a voice reply sends it as its content.
        m_replyUserId = c.userId;
        m_msgView->textView()->setPlaceHolder(QStringLiteral("回复@%1:").arg(c.userName));
        m_msgView->textView()->becomeFirstResponder();
    } else if (buttonIndex == 1) {
        if (!c.content.isEmpty()) {
            QApplication::clipboard()->setText(c.content);
            showToastCenter(QStringLiteral("复制内容成功"));
        } else {
            showToastCenter(QStringLiteral("复制内容失败"));
        }
    } else if (buttonIndex == 2) {
        // Ownership is checked again at the moment of the tap, since the sheet was built earlier.
        // While a page or another deletion is running, the tap does nothing.
        if (!m_bReqFinished || c.commentId.isEmpty() || c.userId != Session::current().userId())
            return;
        showProgressDefaultText();
        m_bReqFinished = false;
        // The id is handed to the reply handler, not the row, because rows can move before the
        // answer arrives.
        const QString commentId = c.commentId;
        const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqHotspotDelComment(
            this, Session::current().userId(), commentId,
            [this, commentId](const QVariant &reply) { delCommentFinished(reply, commentId); },
            [this](const QMXHttpError &) { delCommentFailed(); });
        if (!sent)
            delCommentFailed();
    }
}

void HotspotArticleVC::delCommentFinished(const QVariant &reply, const QString &commentId)
{
    dismissProgress();
    m_bReqFinished = true;
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToastCenter(QStringLiteral("删除评论失败"));
        return;
    }
    showToastCenter(QStringLiteral("删除评论成功"));
    // The row of that comment now: a send may have moved it since the tap.
    for (int i = 0; i < m_comments.size(); ++i) {
        if (m_comments.at(i).commentId != commentId)
            continue;
        // The list is shortened before the table is told, so that the row count it asks for during
        // the animation already fits. A comment no longer in the list leaves the table untouched.
        m_comments.removeAt(i);
        tableView()->deleteRows({ui::IndexPath(2, i)}, ui::TableView::RowAnimation::Fade);
        break;
    }
}

void HotspotArticleVC::delCommentFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToastCenter(QStringLiteral("删除评论失败"));
}

// ---- composing and sending --------------------------------------------------------------------

void HotspotArticleVC::commentButtonClicked() { showMsgView(ComposePrompt); }

void HotspotArticleVC::showMsgView(const QString &placeholder)
{
    m_msgView->textView()->setPlaceHolder(placeholder);
    m_msgView->textView()->becomeFirstResponder();
}

void HotspotArticleVC::hideMsgView() { m_msgView->hideFaceViewAndKeyboard(); }

void HotspotArticleVC::tableViewbackgroundEndTouch() { hideMsgView(); }

void HotspotArticleVC::btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length)
{
    // The limits apply to text alone; a voice message passes with whatever length it has, and that
    // number is sent along as text.
    if (!isVoice) {
        if (length == 0) {
            showToastCenter(QStringLiteral("请输入内容或语音"));
            return;
        }
        if (length > quint64(kMaxCounted)) {
            showToastCenter(QStringLiteral("您输入的内容超过140个中文汉字"));
            return;
        }
    }
    const QString articleId = m_article ? m_article->articleId : QString();
    // Leaves before the progress display is shown, so none is left standing. Sending does not look
    // at m_bReqFinished and may overlap with a page or a deletion, which is why those find their
    // rows by id.
    if (articleId.isEmpty())
        return;
    showProgressDefaultText();
    QPointer<QMXHttpRequest> sent;
    const auto failed = [this](const QMXHttpError &) { addCommentHttpFalid(); };
    if (isVoice) {
        // A voice reply has no typed text, so the prompt "回复@name:" set when the reply was chosen
        // goes as its content; a voice comment that answers nobody sends an empty one.
        const QString content = m_replyUserId.isEmpty() ? QString() : m_msgView->textView()->placeHolder();
        sent = NetWorkManage::shareSingleNetWork()->reqHotspotAddComment(
            this, Session::current().userId(), articleId, m_replyUserId, content, msgOrFileName, QString::number(length),
            &HotspotArticleVC::addCommentHttpFinish, failed);
    } else {
        // This overload takes the text before the reply id, while the voice one above takes the
        // reply id first. Both are QString, so a swap would compile unnoticed.
        sent = NetWorkManage::shareSingleNetWork()->reqHotspotAddComment(
            this, Session::current().userId(), articleId, m_msgView->textView()->text(), m_replyUserId,
            &HotspotArticleVC::addCommentHttpFinish, failed);
    }
    if (!sent)
        addCommentHttpFalid();
}

void HotspotArticleVC::insertCommentsAtTop(const QList<HotspotComment> &comments)
{
    // Prepending one by one reverses the order of the reply: A, B in front of X gives B, A, X.
    for (const HotspotComment &c : comments)
        m_comments.prepend(c);
}

void HotspotArticleVC::addCommentHttpFinish(const QVariant &reply)
{
    dismissProgress();
    // A refusal by the server returns before anything is cleaned or hidden, so the bar stays open
    // with what was typed. A failed request, handled in addCommentHttpFalid, hides the bar.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        showToast(QStringLiteral("您发表评论失败"));
        return;
    }
    insertCommentsAtTop(parseComments(QMXBaseParserJson::arrayParser(reply, QStringLiteral("commentList"))));
    if (m_article) {
        // The count is decimal text: "12" becomes "13", and an empty or unreadable one counts as 0
        // and becomes "1".
        m_article->commentNum = QString::asprintf("%lld", m_article->commentNum.trimmed().toLongLong() + 1);
        setCommentNumData(m_article->commentNum);
        // Posts the change of 1, not the new total.
        commentcounts::post(commentcounts::HotspotArticle, m_article->articleId, 1);
    }
    m_msgView->cleanRecordVoiceFileAndText();
    hideMsgView();
    showToast(QStringLiteral("您发表评论成功"));
    m_refreshTableView->footerViewFinish();
    // The table has to know the new rows before srocllCommentArea can scroll to the first of them.
    m_refreshTableView->reloadData();
    srocllCommentArea();
}

void HotspotArticleVC::addCommentHttpFalid()
{
    dismissProgress();
    httpBaseFalid();
    hideMsgView();
    showToast(QStringLiteral("您发表评论失败"));
}

void HotspotArticleVC::keyboardWillHide()
{
    if (!m_replyUserId.isEmpty()) {
        showToastCenter(QStringLiteral("取消回复状态"));
        // Cleared before the bar is told to hide: should that post the hide notification again,
        // the second pass finds no reply to cancel. Clearing it also keeps the next comment from
        // going to the earlier user.
        m_replyUserId.clear();
        m_msgView->hideFaceViewAndKeyboard();
        m_msgView->textView()->setPlaceHolder(QString());
        m_msgView->cleanRecordVoiceFileAndText();
    }
    // Outside the condition, because keyboardWillShow turns the mouse off for the article text
    // whether or not a reply is being written.
    m_textView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

// While the bar is up, clicks on the article text pass through it to what lies beneath, instead of
// being handled by the text.
void HotspotArticleVC::keyboardWillShow() { m_textView->setAttribute(Qt::WA_TransparentForMouseEvents, true); }

void HotspotArticleVC::sendMsgAndFaceViewFrameChange(const QRect &frame)
{
    const QRect page = m_refreshTableView->geometry();
    // The space between the table's top and the bar's top: with the table at 64 and the bar at
    // 300, the table becomes 236 high. A result above m_tvDefaultH means the bar has sunk below
    // its usual place, and the bottom bar's height is taken off to keep that strip free.
    int h = frame.y() - page.y();
    if (h > m_tvDefaultH)
        h -= kBottomBarHeight;
    m_refreshTableView->setGeometry(page.x(), page.y(), page.width(), std::max(0, h));
}

void HotspotArticleVC::srocllCommentArea()
{
    if (!m_comments.isEmpty()) {
        tableView()->scrollToRowAtIndexPath(ui::IndexPath(2, 0), ui::TableView::ScrollPosition::Top, true);
        return;
    }
    QRectF area = tableView()->rectForSection(2);
    const qreal extra = tableView()->height() - area.height();
    // With no comments there is no row to scroll to, so the section's area is stretched evenly to
    // the height of the table, which brings the section to the middle where the content allows it.
    // A table of 400 and a section of 40 give an extra of 360, 180 on each side.
    if (extra > 0)
        area.adjust(0, -extra / 2, 0, extra / 2);
    tableView()->scrollRectToVisible(area, true);
    m_refreshTableView->reloadData();
}

// ---- scrolling -------------------------------------------------------------------------------------

void HotspotArticleVC::scrollViewDidScroll(ui::ScrollView *scrollView) { m_refreshTableView->scrollViewDidScroll(scrollView); }

// The scroll events are passed on unchanged, since m_refreshTableView needs them to notice a pull
// at the footer; dropping one would break that tracking.
void HotspotArticleVC::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

void HotspotArticleVC::scrollViewWillBeginDragging(ui::ScrollView *scrollView)
{
    m_refreshTableView->scrollViewWillBeginDragging(scrollView);
}
