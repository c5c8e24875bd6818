/*
 * Lists an article's comments page by page and lets the user send, reply to and delete them.
 * readInput supplies the article's ids, requestData loads a page, and requestFinished adds its
 * rows to m_tableData with a matching entry in m_heights. Page loads and deletes share the gate
 * m_bReqFinished, while sends have their own, m_bSendFinished. Tapping a comment stores its id in
 * m_selectedReviewId, which the reply and delete paths look up again when they run. An accepted
 * send loads page 1 again.
 */
#include "paper/NPArticleCommentList.h"

#include "core/CommentCounts.h"
#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPArticleCommentCell.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperPaging.h"
#include "paper/PaperParams.h"
#include "paper/PaperTitleBar.h"
#include "platform/ActionSheet.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "text/HPGrowingTextView.h"
#include "text/QMXNewFaceString.h"
#include "text/RCLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXTickerLabel.h"

#include <QPushButton>

#include <cmath>

namespace {

// Sent as the type of a voice comment. When rows are read, any type that is not empty counts as
// voice.
const QString kCommentVoiceType = QStringLiteral("voice");

// A number of a message's parameters as decimal text (ids arrive as JSON numbers).
QString commentParamText(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::ULongLong)
        return paperparams::paperIdOf(value);
    // Other kinds of value, such as a missing key or a list, give an empty text. An empty
    // paperRelArticleId then keeps requestData from asking for anything.
    return value.typeId() == QMetaType::QString ? paperparams::paperIdOf(value) : QString();
}

} // namespace

NPArticleCommentList::NPArticleCommentList() = default;

NPArticleCommentList::~NPArticleCommentList()
{
    // The observer's callback holds this screen, so it must not outlive it, even when
    // viewDidDisappear has not run.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_ticker)
        m_ticker->close();
    // Made without a parent in viewDidLoad, so no widget deletes it.
    delete m_measure;
}

QString NPArticleCommentList::commentMarkup(const QString &text)
{
    // Both rowHeight and the cell work from this markup, so its font size decides the measured
    // height as well as the drawn one.
    return QMXNewFaceString::spliceAllStringForHtmlWithString(text, NPArticleCommentCell::TextFontSize, QStringLiteral("#474747"),
                                                               NPArticleCommentCell::TextFontSize, QStringLiteral("#474747"));
}

void NPArticleCommentList::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::white);
    setPalette(pal);
    const PaperTitleBar bar = PaperTitleBar::create(this);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    // The title runs as a ticker in the title key's place.
    m_ticker = new QMXTickerLabel(bar.title->geometry(), bar.bar);
    m_ticker->setObjectName(QStringLiteral("ticker"));
    m_ticker->setDirection(QMXTickerLabel::RightToLeft);
    m_ticker->setSpeed(40);
    m_ticker->setTextFont(ui::systemFont(17));
    m_ticker->setTextColor(ui::colors::white);
    bar.title->hide();

    const int top = ui::metrics::titleBarHeight;
    const int bottom = phoneRectScreen().height() - InputHeight;
    // The list fills the space between the title bar and the input bar, which is InputHeight high
    // at the bottom of the screen.
    m_refreshTableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, bottom - top),
                                                 QMXRefreshTableView::HeaderAndFooter, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    m_refreshTableView->setRefreshTableViewDelegate(this);
    m_refreshTableView->setBBGTouch(true);
    m_refreshTableView->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_refreshTableView->tableView()->setBackgroundColor(ui::colors::white);

    m_bottomView = new SendMsgAndFaceView(QRect(0, bottom, ui::metrics::screenWidth, InputHeight), this);
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    SendMsgAndFaceViewDelegate d;
    d.btnSendMsgOnClick = [this](QAbstractButton *, const QString &text, bool isVoice, quint64 length) {
        btnSendMsgOnClick(text, isVoice, length);
    };
    m_bottomView->setDelegate(std::move(d));

    // Never shown: rowHeight lays comments out in it to learn their height before a cell exists.
    m_measure = new RCLabel;
    m_tableData.clear();
    m_heights.clear();
    m_reviewType = Comment;
}

void NPArticleCommentList::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Reset first, because requestData below returns at once while the flag is false, as a request
    // from an earlier appearance may have left it.
    m_bReqFinished = true;
    // Must come before requestData and the ticker, which use the article id and title it reads.
    readInput();
    // Puts the list back to its first page before asking for it, as submitFinished does. The
    // paging helper gets this list when the reply comes and answers whether the old rows go.
    m_refreshTableView->bDragDir = true;
    m_refreshTableView->footerView()->setPageNum(1);
    requestData(1);
    m_ticker->setTexts({m_articleTitle.isEmpty() ? QStringLiteral("评论") : m_articleTitle});
    m_ticker->start();
    // Added on each appearance and removed in viewDidDisappear, so reply mode is ended by this
    // notification only while the screen is showing.
    platform::NotificationCenter::defaultCenter().addObserver(this, SendMsgAndFaceHideEndNotification,
                                                             [this](const platform::Notification &) { clearMsgData(); });
    m_bottomView->addKeyboardObserver();
}

void NPArticleCommentList::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    m_ticker->close();
    platform::NotificationCenter::defaultCenter().removeObserver(this, SendMsgAndFaceHideEndNotification);
    m_bottomView->removeKeyboardObserver();
}

void NPArticleCommentList::readInput()
{
    const QVariant message = getValueFromModelDictionary(paperparams::MsgParams, paperparams::MsgParams);
    if (message.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(message.toString());
        // Removed before the decoded value is tested, so a message that is no JSON object is not
        // read again. In that case the ids and the title keep the values they had.
        removeModelDictionaryFromParamDictionary(paperparams::MsgParams);
        if (decoded.typeId() != QMetaType::QVariantMap)
            return;
        const QVariantMap map = decoded.toMap();
        m_paperRelArticleId = commentParamText(map.value(QStringLiteral("paperRelArticleId")));
        m_paperId = commentParamText(map.value(QStringLiteral("paperId")));
        m_articleId = commentParamText(map.value(QStringLiteral("articleId")));
        const QVariant title = map.value(QStringLiteral("articleTitle"));
        m_articleTitle = title.typeId() == QMetaType::QString ? title.toString() : QString();
        return;
    }
    // Without a message, the four fields are filled from the article keys instead.
    paperparams::takeArticleKeys({&m_paperRelArticleId, &m_paperId, &m_articleId, &m_articleTitle});
}

void NPArticleCommentList::requestData(qint64 page)
{
    // A call made while a load or a delete is out is dropped, not queued.
    if (!m_bReqFinished || m_paperRelArticleId.isEmpty())
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqArticleReviews(
        this, m_paperRelArticleId, page, [this](const QVariant &reply) { requestFinished(reply); },
        [this](const QMXHttpError &) { requestFailed(); });
    // Without a request there is no reply to wait for, so the failure path runs here to take the
    // progress down and open the gate again.
    if (!sent)
        requestFailed();
}

void NPArticleCommentList::requestFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    QList<ArticleReviewItem> rows;
    NPMJsonParser().parseArticleReviews(reply, rows);
    QMXRefreshTableView *list = m_refreshTableView;
    // True when the page replaces the list instead of extending it. Rows and heights are cleared
    // together because they are matched by index.
    if (paperpaging::endPage(list, !rows.isEmpty())) {
        m_tableData.clear();
        m_heights.clear();
    }
    if (!rows.isEmpty()) {
        for (const ArticleReviewItem &row : std::as_const(rows)) {
            m_tableData.append(row);
            // -1 marks a height not measured yet; heightForRowAtIndexPath fills it in when the
            // table first asks.
            m_heights.append(-1);
        }
        list->reloadData();
    }
    list->setHidden(m_tableData.isEmpty());
}

void NPArticleCommentList::requestFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    // The rows already loaded stay, so a failed further page costs nothing on the screen.
    showToast(FailedText);
    paperpaging::endFailure(m_refreshTableView);
}

int NPArticleCommentList::rowHeight(ArticleReviewItem &item)
{
    const bool voice = !item.type.isEmpty();
    // Made once and kept in the row. The table may ask for the height or the cell first, so
    // cellForRowAtIndexPath makes it in the same way.
    if (item.htmlContent.isEmpty())
        item.htmlContent = commentMarkup(item.reViewContent);
    m_measure->setComponentsAndPlainText(RCLabel::extractTextStyle(item.htmlContent));
    // The width must be the cell's own text width, or lines would break differently from the drawn
    // ones. The height of 10 is only a start; optimumSize gives the real one.
    m_measure->setFrame(QRect(0, 0, NPArticleCommentCell::TextWidth, 10));
    // In the cell the text starts at 36 and the bubble ends 44 below the rounded text height, so
    // 55 leaves 11 points under it. Text 38.4 high gives 39 + 55 = 94. Text 19 high gives 74,
    // which is raised to 80 for a text row or 90 for a voice row.
    const int fitted = int(std::ceil(m_measure->optimumSize().height())) + 55;
    return qMax(voice ? NPArticleCommentCell::VoiceHeight : NPArticleCommentCell::TextHeight, fitted);
}

ui::TableViewCell *NPArticleCommentList::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return new ui::TableViewCell;
    ArticleReviewItem &item = m_tableData[indexPath.row];
    if (item.htmlContent.isEmpty())
        item.htmlContent = commentMarkup(item.reViewContent);
    const bool voice = !item.type.isEmpty();
    // Each kind has its own identifier because a cell's parts are fixed when it is made: a voice
    // cell has no text label or bubble. This also keeps the cast below valid.
    const QString id = voice ? NPArticleCommentCell::VoiceIdentifier : NPArticleCommentCell::TextIdentifier;
    auto *cell = static_cast<NPArticleCommentCell *>(tableView->dequeueReusableCell(id));
    if (!cell) {
        cell = new NPArticleCommentCell(voice);
        // The key knows its row by the comment it shows now (rows are reused).
        connect(cell->actionButton(), &QPushButton::clicked, this, [this, cell] {
            commentButtonClicked(rowOfReview(cell->property("articleReviewId").toString()));
        });
    }
    // Renewed on every use; otherwise a tap on a reused cell would act on the comment it showed
    // before.
    cell->setProperty("articleReviewId", item.articleReviewId);
    cell->fill(item);
    return cell;
}

qreal NPArticleCommentList::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return NPArticleCommentCell::TextHeight;
    // A reference, so the height measured below is stored and later calls skip the layout.
    int &height = m_heights[indexPath.row];
    if (height < 0)
        height = rowHeight(m_tableData[indexPath.row]);
    return height;
}

// Looks a comment up by its id, because an index kept from an earlier tap may point elsewhere
// after a delete or a reload. Gives -1 when the comment is no longer loaded.
int NPArticleCommentList::rowOfReview(const QString &reviewId) const
{
    for (int i = 0; i < m_tableData.size(); ++i)
        if (m_tableData.at(i).articleReviewId == reviewId)
            return i;
    return -1;
}

void NPArticleCommentList::commentButtonClicked(int row)
{
    if (row < 0 || row >= m_tableData.size())
        return;
    const ArticleReviewItem &item = m_tableData.at(row);
    // The id is kept, not the row, as the list can change while the sheet is open.
    m_selectedReviewId = item.articleReviewId;
    QStringList others{QStringLiteral("回复")};
    const QString me = Session::current().userId();
    // Only the user's own comments offer deletion. The test for an empty id keeps a comment
    // without a user id from matching when nobody is signed in.
    if (!me.isEmpty() && item.userId == me)
        others << QStringLiteral("删除");
    m_sheet = new ui::ActionSheet(QStringLiteral("操作提示"), QStringLiteral("取消"), QString(), others, this);
    // The callback tells the choices apart by their label, so these texts must stay equal to the
    // ones put in the list above.
    m_sheet->setChosenCallback([this](ui::ActionSheet &, const QString &key) {
        if (key == QStringLiteral("回复"))
            replyClicked();
        else if (key == QStringLiteral("删除"))
            deleteClicked();
    });
    m_sheet->showInView(this);
}

void NPArticleCommentList::replyClicked()
{
    const int row = rowOfReview(m_selectedReviewId);
    if (row < 0)
        return;
    // From here the next send goes out as a reply to m_selectedReviewId, until it is sent or
    // clearMsgData ends the mode.
    m_reviewType = Reply;
    m_bottomView->textView()->setPlaceHolder(QStringLiteral("回复@%1").arg(m_tableData.at(row).userName));
    m_bottomView->textView()->becomeFirstResponder();
}

void NPArticleCommentList::clearMsgData()
{
    // The notification can also come when no reply was begun; then the bar keeps what it holds.
    if (m_reviewType != Reply)
        return;
    // Set before clearBar, which hides the keyboard: should that post the notification again, the
    // test above stops a second round.
    m_reviewType = Comment;
    showToastCenter(ReplyEndedText);
    m_selectedReviewId.clear();
    clearBar();
}

void NPArticleCommentList::clearBar()
{
    m_bottomView->hideFaceViewAndKeyboard();
    m_bottomView->textView()->setPlaceHolder(QString());
    m_bottomView->cleanRecordVoiceFileAndText();
}

void NPArticleCommentList::deleteClicked()
{
    // Shares the gate with page loads, because a load could change the rows while the deleted one
    // may still have to go back.
    if (!m_bReqFinished)
        return;
    const int row = rowOfReview(m_selectedReviewId);
    if (row < 0)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    // A copy, not a reference: the row is removed from the list below while its id is still needed
    // for the request.
    const ArticleReviewItem item = m_tableData.at(row);
    // Kept until the server answers, so putDeletedBack can restore the comment in its place.
    m_deleted = std::make_pair(row, item);
    m_tableData.removeAt(row);
    // Must go together with the row, or each later comment would get its neighbour's height.
    m_heights.removeAt(row);
    m_refreshTableView->tableView()->deleteRows({ui::IndexPath{0, row}}, ui::TableView::RowAnimation::Fade);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqDeleteReview(
        this, item.articleReviewId, [this](const QVariant &reply) { deleteFinished(reply); },
        [this](const QMXHttpError &) { deleteFailed(); });
    if (!sent)
        deleteFailed();
}

void NPArticleCommentList::deleteFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    if (NPMJsonParser().parseNewsPaperIsOk(reply)) {
        m_deleted.reset();
        showToast(DeletedText);
        // Tells of one comment less only after the server has accepted, so a refused delete leaves
        // the counts alone.
        commentcounts::post(commentcounts::PaperArticle, m_paperRelArticleId, -1);
        return;
    }
    showToast(DeleteFailedText);
    putDeletedBack();
}

void NPArticleCommentList::deleteFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToast(DeleteFailedText);
    putDeletedBack();
}

// Does nothing without a kept comment, so a second call cannot insert it twice. The old place is
// limited to the present list: a comment from row 5 goes to row 3, the end, when only three rows
// are left.
void NPArticleCommentList::putDeletedBack()
{
    if (!m_deleted)
        return;
    // The server kept the comment: it goes back where it stood.
    const int row = qBound(0, m_deleted->first, int(m_tableData.size()));
    m_tableData.insert(row, m_deleted->second);
    // Inserted at the same index as the row, and marked to be measured again.
    m_heights.insert(row, -1);
    m_deleted.reset();
    m_refreshTableView->show();
    m_refreshTableView->reloadData();
}

void NPArticleCommentList::btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length)
{
    if (length == 0)
        return;
    if (length > MaxLength) {
        showToastCenter(TooLongText);
        return;
    }
    // A second tap while a send is out is dropped. Page loads do not block sending, as they have
    // their own flag.
    if (!m_bSendFinished)
        return;
    const QString me = Session::current().userId();
    ComponentsNetWorkManage *net = ComponentsNetWorkManage::shareSingleNetWork();
    // The four request forms below share these two handlers, so replies and comments, text or
    // voice, end in the same way.
    const auto finished = [this](const QVariant &reply) { submitFinished(reply); };
    const auto failed = [this](const QMXHttpError &) { submitFailed(); };
    QPointer<QMXHttpRequest> sent;
    if (m_reviewType == Reply) {
        // Looked up before anything is sent, as the comment may have left the list since the reply
        // was begun. In that case reply mode still ends, nothing goes out and the send gate stays
        // open.
        const int row = rowOfReview(m_selectedReviewId);
        // Reply mode ends as the reply goes out, placeholder and all: the next send is a comment.
        m_reviewType = Comment;
        m_bottomView->textView()->setPlaceHolder(QString());
        if (row < 0)
            return;
        const QString reviewId = m_tableData.at(row).articleReviewId;
        m_bSendFinished = false;
        showProgressDefaultText();
        // The ids are all strings, so a swapped pair would compile. A reply takes the paper before
        // the user and the article; a new comment takes the user, the article, then the paper. In
        // a voice reply the type stands where a text reply has its words.
        sent = isVoice ? net->reqReplyReview(this, QString(), m_paperId, me, m_articleId, kCommentVoiceType, reviewId,
                                             m_paperRelArticleId, msgOrFileName, qint64(length), finished, failed)
                       : net->reqReplyReview(this, QString(), m_paperId, me, m_articleId, msgOrFileName, reviewId,
                                             m_paperRelArticleId, finished, failed);
    } else if (m_reviewType == Comment) {
        m_bSendFinished = false;
        showProgressDefaultText();
        sent = isVoice ? net->reqAddArticleReview(this, me, m_articleId, m_paperId, m_paperRelArticleId, QString(),
                                                  kCommentVoiceType, msgOrFileName, qint64(length), finished, failed)
                       : net->reqAddArticleReview(this, me, m_articleId, m_paperId, m_paperRelArticleId, msgOrFileName,
                                                  QString(), finished, failed);
    } else {
        return;
    }
    if (!sent)
        submitFailed();
}

void NPArticleCommentList::submitFinished(const QVariant &reply)
{
    dismissProgress();
    m_bSendFinished = true;
    if (!NPMJsonParser().parseNewsPaperIsOk(reply)) {
        // The bar is not cleared here, unlike after an accepted send.
        showToast(RefusedText);
        return;
    }
    showToast(SentText);
    // A reply counts among the article's comments as well.
    commentcounts::post(commentcounts::PaperArticle, m_paperRelArticleId, 1);
    // For a sent reply, btnSendMsgOnClick has already set the mode back to Comment, so hiding the
    // keyboard here does not bring up the toast of clearMsgData.
    clearBar();
    m_selectedReviewId.clear();
    // Back to page 1, so the list is read again from the server instead of adding the new comment
    // by hand.
    m_refreshTableView->bDragDir = true;
    m_refreshTableView->footerView()->setPageNum(1);
    requestData(1);
}

void NPArticleCommentList::submitFailed()
{
    dismissProgress();
    // Opens the send gate again; without this no further comment could go out from this screen.
    m_bSendFinished = true;
    showToast(SendFailedText);
}

void NPArticleCommentList::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // The helper is given the gate and decides whether the pull leads to a load.
    if (paperpaging::headerTriggered(m_refreshTableView, m_bReqFinished))
        requestData(1);
}

bool NPArticleCommentList::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_refreshTableView->bRDLoading;
}

void NPArticleCommentList::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    if (paperpaging::footerTriggered(m_refreshTableView, m_bReqFinished))
        requestData(m_refreshTableView->footerView()->pageNum() + 1);
}

bool NPArticleCommentList::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void NPArticleCommentList::scrollViewDidScroll(ui::ScrollView *scrollView) { m_refreshTableView->scrollViewDidScroll(scrollView); }

void NPArticleCommentList::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

void NPArticleCommentList::tableViewbackgroundEndTouch() { m_bottomView->hideFaceViewAndKeyboard(); }

void NPArticleCommentList::leftButtonClicked() { goBack(); }
