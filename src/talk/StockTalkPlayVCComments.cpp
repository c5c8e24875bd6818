// The issue room's comments, page by page: the first page on every opening and reload, the next
// one (after the last comment shown) from the table's load-more footer.
#include "talk/StockTalkPlayVC.h"

#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"

// bDragDir selects the kind of request: true asks for the first page again, false continues after
// the last comment held.
void StockTalkPlayVC::requestCommentPage()
{
    QString updateTime, commentId;
    // The last comment's time and id together mark where the next page starts. With 20 comments
    // shown, the 20th supplies both; on a reload or an empty list both stay empty.
    if (!m_myTableView->bDragDir && !m_commentList.isEmpty()) {
        updateTime = m_commentList.last()->updateTime;
        commentId = m_commentList.last()->commentId;
    }
    if (!StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::GetComment,
                                              {m_issueItem.issueId, updateTime, commentId},
                                              [this](const QVariant &reply) { commentPageReply(reply); },
                                              [this] { commentPageFailed(); }))
        commentPageFailed();
}

void StockTalkPlayVC::commentPageReply(const QVariant &reply)
{
    QMXRefreshTableView *table = m_myTableView;
    // The reply may belong to a reload or to a further page, so both loading flags are cleared.
    // The comments already shown stay.
    if (!QMXBaseParserJson(reply).boolParser(QStringLiteral("success"))) {
        showToastCenter(CommentDataErrorText);
        table->bRDLoading = false;
        table->bNDLoading = false;
        table->headerViewFinish();
        table->footerViewNoData();
        return;
    }
    const QList<StockTalkPlayItem> comments = StockTalkJsonParser().parsePlayItemList(reply, QStringLiteral("commentList"));
    if (comments.isEmpty()) {
        // The "last record" toast appears only if comments are on screen; an issue without any
        // stays quiet.
        if (!m_commentList.isEmpty())
            showLastRecordTextToast();
        table->bRDLoading = false;
        table->bNDLoading = false;
        table->headerViewFinish();
        table->footerViewNoData();
        return;
    }
    if (table->bDragDir) {
        table->bRDLoading = false;
        table->headerViewFinish();
        // Must come before the list is cleared: stopCommentPlay redraws the row by looking the
        // comment up in m_commentList.
        stopCommentPlay();
        m_commentList.clear();
        table->footerView()->setPageNum(1);
    } else {
        table->bNDLoading = false;
        table->footerViewFinish();
        table->footerView()->setPageNum(table->footerView()->pageNum() + 1);
    }
    // Items are held by shared pointer, so the player's current item and the list entry are one
    // object and a change of isPlaying shows in the row.
    for (const StockTalkPlayItem &comment : comments)
        m_commentList.append(std::make_shared<StockTalkPlayItem>(comment));
    table->reloadData();
}

void StockTalkPlayVC::commentPageFailed()
{
    showToastCenter(CommentFailedText);
    resetLoadingState();
}

void StockTalkPlayVC::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_myTableView->bNDLoading = true;
    // Set before the request, since requestCommentPage reads it for the starting point and
    // commentPageReply reads it again to choose between appending and replacing.
    m_myTableView->bDragDir = false;
    requestCommentPage();
}
