// What the user says in the issue room: the comment sheet (reply, or delete for the host), the
// recording panel opened from the control strip, the uploads that follow a recording or a text,
// and the answers to them. A speaker's voice becomes a new floor, a listener's a comment.
#include "talk/StockTalkPlayVC.h"

#include "core/CommentCounts.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/Session.h"
#include "platform/ActionSheet.h"
#include "platform/TableView.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/StockTalkSQLManager.h"

namespace {

// The key of the yes/no result, read from the delete answer and from the upload answers.
const QString kSpeakingSuccess = QStringLiteral("success");

} // namespace

ui::ActionSheet *StockTalkPlayVC::commentSheet() const
{
    // The cast gives null when no sheet is held or the held object is of another type, so callers
    // must check the result.
    return qobject_cast<ui::ActionSheet *>(m_commentSheet.data());
}

int StockTalkPlayVC::commentIndexOf(const QString &commentId) const
{
    for (int i = 0; i < m_commentList.size(); ++i)
        if (m_commentList.at(i)->commentId == commentId)
            return i;
    return -1;
}

// ---- comment actions ------------------------------------------------------------------------------

void StockTalkPlayVC::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Three rows stand before the comments: row 3 is comment 0, while row 2 gives -1 and is
    // ignored. The row numbers in deleteReply() and commentReply() add the same 3.
    const int index = indexPath.row - 3;
    if (index < 0 || index >= m_commentList.size())
        return;
    // The index is kept beyond the sheet. After a reply is chosen, the upload methods read it to
    // learn which comment is answered, until StockTalkRecordVCWillHide() clears it.
    m_curSelCommentIndex = index;
    const QStringList others = m_isHost ? QStringList{ReplyText, DeleteText} : QStringList{ReplyText};
    auto *sheet = new ui::ActionSheet(m_commentList.at(index)->userName, CancelText, QString(), others, this);
    // The sheet reports the text of the chosen button, which is mapped here to the numbers
    // commentSheetClicked() expects. Delete is offered to the host alone, and
    // commentSheetClicked() checks the host again.
    sheet->setChosenCallback([this](ui::ActionSheet &, const QString &key) {
        if (key == ReplyText)
            commentSheetClicked(0);
        else if (key == DeleteText)
            commentSheetClicked(1);
    });
    sheet->setCancelledCallback([this](ui::ActionSheet &) { commentSheetClicked(-1); });
    m_commentSheet = sheet;
    sheet->show();
}

void StockTalkPlayVC::commentSheetClicked(int buttonIndex)
{
    // "回复" 0, "删除" 1 (the host only); anything else ("取消", a tap outside) forgets the comment.
    if (buttonIndex != 0 && !(buttonIndex == 1 && m_isHost)) {
        m_curSelCommentIndex = -1;
        return;
    }
    // The list may have shrunk while the sheet was open: index 4 in a list of three comments ends
    // here.
    if (m_curSelCommentIndex < 0 || m_curSelCommentIndex >= m_commentList.size())
        return;
    // The copied shared pointer keeps the comment alive even if the list is cleared during the
    // calls below.
    const StockTalkPlayItemPtr comment = m_commentList.at(m_curSelCommentIndex);
    if (buttonIndex == 0) {
        stopPlayAndStopPlayState();
        ensureRecordVC();
        QString name = comment->userName;
        // A reply's author shows as "A回复@B": the reply goes to A.
        if (const int at = name.indexOf(ReplyMark); at >= 0)
            name = name.left(at);
        // The settings must be in the cache before show(), which reads and removes them. Music -1
        // stands for none, and isCreate 0 leaves the text button visible, so a reply can be typed
        // as well as spoken.
        putValueToParamDictionary(StockTalkDict, QStringLiteral("-1"), QStringLiteral("BGMusic"));
        putValueToParamDictionary(StockTalkDict, QStringLiteral("0"), QStringLiteral("isCreate"));
        putValueToParamDictionary(StockTalkDict, ReplyTitleFormat.arg(name), QStringLiteral("title"));
        m_recordVC->show();
        return;
    }
    if (buttonIndex == 1 && m_isHost) {
        // A comment that is playing is stopped before its deletion is requested. deleteReply()
        // repeats the check, because playback can start again while the request is under way.
        if (m_curPlayItem && m_curPlayItem->isComment && m_curPlayItem->commentId == comment->commentId)
            stopPlayAndStopPlayState();
        showProgressDefaultText();
        const QString me = Session::current().userId();
        // The id is captured instead of the index, since positions can shift before the answer
        // comes.
        const QString commentId = comment->commentId;
        if (!StockTalkRoomRequests::shared().send(
                this, StockTalkRoomRequests::DelComment, {commentId, me, me},
                [this, commentId](const QVariant &reply) { deleteReply(reply, commentId); }, [this] { deleteFailed(); }))
            deleteFailed();
    }
}

void StockTalkPlayVC::deleteReply(const QVariant &reply, const QString &commentId)
{
    dismissProgress();
    m_curSelCommentIndex = -1;
    if (!QMXBaseParserJson(reply).boolParser(kSpeakingSuccess)) {
        showToastCenter(DeleteFailedText);
        return;
    }
    showToastCenter(DeletedText);
    // The list may have been reloaded since the sheet: the comment is found by its id.
    const int index = commentIndexOf(commentId);
    // A comment already gone from the list needs no row removed; the user has still been told of
    // the deletion.
    if (index < 0)
        return;
    if (m_curPlayItem && m_curPlayItem->isComment && m_curPlayItem->commentId == commentId)
        stopPlayAndStopPlayState();
    // The list shrinks before the table is told, so both agree on the count when the row goes.
    // Comment 2 is removed as row 5.
    m_commentList.removeAt(index);
    m_myTableView->tableView()->deleteRows({ui::IndexPath{0, index + 3}}, ui::TableView::RowAnimation::Fade);
}

void StockTalkPlayVC::deleteFailed()
{
    m_curSelCommentIndex = -1;
    dismissProgress();
    showToastCenter(DeleteNetworkText);
}

// ---- the recording panel -------------------------------------------------------------------------

void StockTalkPlayVC::ensureRecordVC()
{
    // One panel serves the whole life of the room screen and is reused. The delegate is set before
    // initilization(), and later calls return at once.
    if (m_recordVC)
        return;
    m_recordVC = new StockTalkRecordVC;
    m_recordVC->setStrvcDelegate(this);
    m_recordVC->initilization();
}

void StockTalkPlayVC::StockTalkPlayControlViewRecordBtnPressed()
{
    // Without an identity nothing is recorded: the toast is shown and the room is left.
    if (!m_isIdentity) {
        showToastWithGravity(NoIdentityText, QMXToastGravityCenter, NoIdentityToastMs);
        backWithAnimated(true);
        return;
    }
    // The observer stays off while the panel is open. StockTalkRecordVCWillHide() puts it back
    // when the panel closes, and handing over a recording does so too.
    m_selectView->removeScreenTouchObserver();
    stopPlayAndStopPlayState();
    ensureRecordVC();
    // A listener's comment has no music. A speaker starts with the issue's own: "bgmusic_rhythm"
    // gives 2, and an unknown name gives -1.
    const int music = m_isComment ? -1 : StockTalkRecordVC::getBGTypeByName(m_issueItem.bgMusic);
    putValueToParamDictionary(StockTalkDict, QString::number(music), QStringLiteral("BGMusic"));
    putValueToParamDictionary(StockTalkDict, QStringLiteral("0"), QStringLiteral("isCreate"));
    // A speaker's floor is voice, so the text button is hidden. The panel looks for the key alone,
    // hence it is left out for listeners and not set to 0.
    if (!m_isComment)
        putValueToParamDictionary(StockTalkDict, QStringLiteral("1"), QStringLiteral("hideTextBtn"));
    putValueToParamDictionary(StockTalkDict, m_isComment ? CommentTitle : SpeakTitle, QStringLiteral("title"));
    m_recordVC->show();
}

void StockTalkPlayVC::StockTalkRecordVCMP3FileName(const QString &fileName, const QByteArray &mp3Data, qint64 second,
                                                   const QString &bmMusic)
{
    Q_UNUSED(bmMusic)
    m_selectView->addScreenTouchObserver();
    // Kept under its download address, the new floor or comment plays without a download.
    QMXCacheManager::storeDataForTalk(mp3Data, fileName);
    showProgressDefaultText();
    const QString me = Session::current().userId();
    const auto fail = [this] { uploadFailed(); };
    bool sent = false;
    // With a comment chosen and still in range the recording is a reply to it, for speakers and
    // listeners alike. Otherwise it goes to the room itself.
    if (m_curSelCommentIndex >= 0 && m_curSelCommentIndex < m_commentList.size()) {
        sent = StockTalkRoomRequests::shared().send(
            this, StockTalkRoomRequests::AddComment,
            {m_issueItem.issueId, me, second, m_commentList.at(m_curSelCommentIndex)->commentId, fileName},
            [this](const QVariant &reply) { commentReply(reply); }, fail);
    } else {
        // The flag does two jobs: it is sent with the recording, and it picks the answer's
        // handler. A new floor makes the room ask for its floors again, while a comment's answer
        // brings the comment list along.
        const bool speaker = !m_isComment;
        StockTalkRoomRequests::Finish finish;
        if (speaker)
            finish = [this](const QVariant &reply) { floorReply(reply); };
        else
            finish = [this](const QVariant &reply) { commentReply(reply); };
        sent = StockTalkRoomRequests::shared().send(
            this, StockTalkRoomRequests::SendContent,
            {m_issueItem.issueId, me, second, QStringLiteral("voice"), fileName, speaker}, finish, fail);
    }
    if (!sent)
        uploadFailed();
}

void StockTalkPlayVC::StockTalkRecordVCTextReply(const QString &text)
{
    showProgressDefaultText();
    // An empty id means that the text answers no particular comment. The range check covers a list
    // that was reloaded while the user typed.
    const QString replyId = m_curSelCommentIndex >= 0 && m_curSelCommentIndex < m_commentList.size()
                                ? m_commentList.at(m_curSelCommentIndex)->commentId
                                : QString();
    if (!StockTalkRoomRequests::shared().send(
            this, StockTalkRoomRequests::AddTextComment,
            {Session::current().userId(), m_issueItem.issueId, replyId, text},
            [this](const QVariant &reply) { commentReply(reply); }, [this] { uploadFailed(); }))
        uploadFailed();
}

void StockTalkPlayVC::StockTalkRecordVCWillHide()
{
    m_selectView->addScreenTouchObserver();
    // The chosen comment is forgotten when the panel closes, not when an upload fails, so a second
    // try still answers the same comment.
    m_curSelCommentIndex = -1;
}

// ---- upload answers -------------------------------------------------------------------------------

bool StockTalkPlayVC::uploadAnswered(const QVariant &reply)
{
    dismissProgress();
    QMXBaseParserJson parser(reply);
    if (!parser.boolParser(kSpeakingSuccess)) {
        // The panel stays open with its recording, so the user can send it again.
        showToastCenter(CommentDataErrorText);
        return false;
    }
    // Hiding the panel calls StockTalkRecordVCWillHide(), which also clears the chosen comment.
    if (m_recordVC)
        m_recordVC->hide();
    showToastCenter(PostedText);
    const QVariantMap map = parser.jsonDic();
    // Both values are needed before the local tables are touched. An answer with just one of them
    // still counts as a success.
    if (map.contains(QStringLiteral("lastTime")) && map.contains(QStringLiteral("talkId"))) {
        const QString lastTime = parser.stringParser(QStringLiteral("lastTime"));
        const QString talkId = parser.stringParser(QStringLiteral("talkId"));
        StockTalkSQLManager::updateAlbumItemAndSetNotNewByTalkId(talkId, lastTime);
        StockTalkSQLManager::updateTalkIssueItemSQL(m_issueItem.issueId, talkId, lastTime);
    }
    return true;
}

void StockTalkPlayVC::floorReply(const QVariant &reply)
{
    if (!uploadAnswered(reply))
        return;
    // uploadAnswered() has just taken the progress display away; it comes back for the request
    // that fetches the new floor.
    showProgressDefaultText();
    requestSpeak(SpeakRequest::AfterSpeaking, 1);
}

void StockTalkPlayVC::commentReply(const QVariant &reply)
{
    if (!uploadAnswered(reply))
        return;
    commentcounts::post(commentcounts::TalkIssue, m_issueItem.issueId, 1);
    // Comment playback ends before the list is emptied, as the items it plays from are about to
    // go.
    stopCommentPlay();
    m_commentList.clear();
    // The table is reloaded with no comments first, so that the rows inserted below start from an
    // empty comment part. If the answer brings no comments, the list stays empty.
    m_myTableView->reloadData();
    const QList<StockTalkPlayItem> comments =
        StockTalkJsonParser().parsePlayItemList(reply, QStringLiteral("commentList"));
    if (comments.isEmpty())
        return;
    QList<ui::IndexPath> rows;
    for (const StockTalkPlayItem &comment : comments) {
        // The row is worked out before the append: the first comment gets row 3, the second row 4.
        rows << ui::IndexPath{0, int(m_commentList.size()) + 3};
        m_commentList.append(std::make_shared<StockTalkPlayItem>(comment));
    }
    m_myTableView->tableView()->insertRows(rows, ui::TableView::RowAnimation::None);
}

void StockTalkPlayVC::uploadFailed()
{
    // The panel is not hidden here, so the recording or the text can be sent again.
    dismissProgress();
    showToastCenter(UploadFailedText);
}

// ---- pictures -------------------------------------------------------------------------------------

void StockTalkPlayVC::StockTalkPlayControlViewShareBtnPressed()
{
    putValueToParamDictionary(StockTalkDict, m_isComment ? QStringLiteral("0") : QStringLiteral("1"),
                              QStringLiteral("isComment"));
    putValueToParamDictionary(StockTalkDict, m_issueItem.issueId, QStringLiteral("issueId"));
    // The page is opened by name and gets no arguments, so the values it needs are put into the
    // cache beforehand.
    pageToViewControllerForName(PicturesScreen);
}
