// The feed's actions on a post: likes, comments by text or voice, replies, deleting comments and
// own posts. Every request keeps the post (and the comment) it was sent for, and its reply changes
// exactly those: the selection may have moved to another post since.
#include "friends/NewFriendBaseView.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "friends/NewFriendCells.h"
#include "friends/NewFriendSQL.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "text/HPGrowingTextView.h"
#include "text/MLEmojiLabelClickView.h"
#include "text/SendMsgAndFaceView.h"

#include <algorithm>

namespace {

// Gives an empty string when nobody is signed in. The finish handlers write this name onto a new
// like or comment themselves, so it shows in the row without another read from the server.
QString signedInName()
{
    const std::shared_ptr<QMXUser> user = Session::current().user();
    return user ? user->name : QString();
}

// The type is checked before the flag is parsed, so an invalid, list or plain text reply counts as
// a failure just like an object whose "success" is false.
bool replySucceeded(const QVariant &reply)
{
    return reply.typeId() == QMetaType::QVariantMap && QMXBaseParserJson::boolParser(reply, QStringLiteral("success"));
}

// The object under `key`, when the reply is an object holding one there.
std::optional<QVariantMap> replyObject(const QVariant &reply, const QString &key)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    // A missing key gives an invalid QVariant, whose type is not a map either, so an absent object
    // and one of the wrong type both end as nullopt.
    const QVariant v = reply.toMap().value(key);
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

} // namespace

// The comment is dropped together with its post, because a selected comment has meaning only with
// the post it stands under. The test compares the record itself, not its msgId.
void NewFriendBaseView::releaseSelection(const FriendMsgNewEntityPtr &post)
{
    if (m_selectedPost == post) {
        m_selectedPost = nullptr;
        m_selectedComment = nullptr;
    }
}

void NewFriendBaseView::refreshPostRow(const FriendMsgNewEntityPtr &post, bool reloadAllWhenGone)
{
    if (!post)
        return;
    // Clears the measured height kept on the record, so the row is measured again with its changed
    // likes or comments. This has to come before the reload, which would otherwise lay the row out
    // at its old height.
    post->rowHeight = 0;
    // The search is for this very record: another object with the same msgId does not match, and
    // the post then counts as gone from the list. Its row number is the index in m_posts, but the
    // section is 1 in the whole feed, below the header row, and 0 in the other kinds.
    const qsizetype row = m_posts.indexOf(post);
    if (row >= 0)
        tableView()->reloadRows({ui::IndexPath{postsSection(), int(row)}});
    else if (reloadAllWhenGone)
        m_tvFriend->reloadData();
}

// ---- likes ------------------------------------------------------------------------------------

void NewFriendBaseView::goodBtnAction(QWidget *button)
{
    const FriendMsgNewEntityPtr post = getFriendMsgNewEntityWithView(button);
    if (!post)
        return;
    m_selectedPost = post;
    if (QMXBaseViewController *screen = host())
        screen->showProgressDefaultText();
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    QMXHttpRequest *request = nullptr;
    // The like state at the moment of the tap picks the request, and nothing here flips it: the
    // row keeps its look until the reply. The lambdas hold the post by value, so the record stays
    // alive until the request is done, even when the list drops it.
    if (post->iSelectGood)
        request = net->newFriendDeleteGood(
            this, m_phoneUserId, post->msgId, [this, post](const QVariant &reply) { deleteGoodFinish(post, reply); },
            [this, post](const QMXHttpError &) { deleteGoodFalid(post); });
    else
        request = net->newFriendAddGood(
            this, m_phoneUserId, post->msgId, [this, post](const QVariant &reply) { addGoodFinish(post, reply); },
            [this, post](const QMXHttpError &) { addGoodFalid(post); });
    // With no request object there is no callback to wait for, so the matching failure handler
    // runs here. Without it the progress shown above would stay up and the post would stay
    // selected.
    if (!request)
        post->iSelectGood ? deleteGoodFalid(post) : addGoodFalid(post);
}

// Progress and selection are cleared first, so the early return for a reply without a like still
// leaves neither behind. After that the order counts: the like is completed, formatted, stored,
// attached to the post, and last the row is redrawn.
void NewFriendBaseView::addGoodFinish(const FriendMsgNewEntityPtr &post, const QVariant &reply)
{
    QMXBaseViewController *screen = host();
    if (screen)
        screen->dismissProgress();
    releaseSelection(post);
    // The new like is all that counts: a reply without it changes nothing.
    const std::optional<QVariantMap> object = replyObject(reply, QStringLiteral("msgInfoFrGood"));
    if (!object || !post)
        return;
    FriendMsgNewEntityPtr good = m_parser.parserGoodJson(*object);
    // Name and msgId are set from what the view knows, whatever the reply says. The user id is
    // filled in only when the reply left it empty.
    good->name = signedInName();
    good->msgId = post->msgId;
    if (good->userId.isEmpty())
        good->userId = m_phoneUserId;
    FriendMsgNewEntityParser::frMsgFormatGoodData(good.get());
    NewFriendSQL::insertFrMsgGoodWithUserId(m_phoneUserId, *good);
    post->addSelfGood(good);
    // The likes line is text built from the post's likes, so it is rebuilt after the like was
    // added and before the row is measured and redrawn.
    post->createGoodHtmlString();
    if (screen)
        screen->showToast(QStringLiteral("添加赞成功..."));
    refreshPostRow(post);
}

void NewFriendBaseView::addGoodFalid(const FriendMsgNewEntityPtr &post)
{
    likeRequestFailed(post, QStringLiteral("添加赞失败,请重试..."));
}

// The common end of both like failures. Post, likes and store were not touched when the request
// was sent, so there is nothing to roll back.
void NewFriendBaseView::likeRequestFailed(const FriendMsgNewEntityPtr &post, const QString &text)
{
    if (QMXBaseViewController *screen = host()) {
        screen->showToast(text);
        screen->dismissProgress();
    }
    releaseSelection(post);
}

// Unlike adding, this goes by the success flag, as no like object is needed. When the post holds
// no own like to remove, the handler ends without a toast or a redraw.
void NewFriendBaseView::deleteGoodFinish(const FriendMsgNewEntityPtr &post, const QVariant &reply)
{
    QMXBaseViewController *screen = host();
    if (screen)
        screen->dismissProgress();
    releaseSelection(post);
    if (!replySucceeded(reply)) {
        if (screen)
            screen->showToast(QStringLiteral("取消赞失败,请重试..."));
        return;
    }
    // The like leaves the store at once (deleteSelfGood); a later deletion list finds it gone.
    if (!post || !post->deleteSelfGood())
        return;
    post->createGoodHtmlString();
    if (screen)
        screen->showToast(QStringLiteral("取消赞成功..."));
    refreshPostRow(post);
}

void NewFriendBaseView::deleteGoodFalid(const FriendMsgNewEntityPtr &post)
{
    likeRequestFailed(post, QStringLiteral("取消赞失败,请重试..."));
}

// ---- comments ---------------------------------------------------------------------------------

void NewFriendBaseView::btnCommentAction(QWidget *button)
{
    const FriendMsgNewEntityPtr post = getFriendMsgNewEntityWithView(button);
    if (!post)
        return;
    m_selectedPost = post;
    // Makes the next send a plain comment on the post: btnSendMsgOnClick treats a comment that is
    // still selected as the one being replied to.
    m_selectedComment = nullptr;
    // The message type counts only for posts with itemTp 2: there "ds" gives 2, while the same
    // "ds" with another itemTp stays 0. An unlisted type also stays 0.
    int inputType = 0;
    if (post->itemTp == 2) {
        if (post->msgType == QLatin1String("fsr"))
            inputType = 3;
        else if (post->msgType == QLatin1String("ds"))
            inputType = 2;
        else if (post->msgType == QLatin1String("as"))
            inputType = 1;
    }
    m_inputBar->setInputType(inputType);
    showMsgView(QStringLiteral("评论："));
}

void NewFriendBaseView::MLEmojiLabelClickViewOnClick(MLEmojiLabelClickView *area)
{
    if (!area)
        return;
    FriendMsgNewEntityPtr post = getFriendMsgNewEntityWithView(area);
    const QString msgId = area->getSaveDataWithKey(QStringLiteral("FrMsgInfo")).toString();
    // The row's post is taken when the area carries no msgId or the same one. Otherwise the msgId
    // saved on the area decides and the post is looked up in the list, so a tap does not land on
    // whatever post the row holds by now.
    if (!post || (!msgId.isEmpty() && post->msgId != msgId)) {
        const auto found = std::find_if(m_posts.cbegin(), m_posts.cend(),
                                        [&](const FriendMsgNewEntityPtr &p) { return p->msgId == msgId; });
        post = found == m_posts.cend() ? nullptr : *found;
    }
    if (!post || !post->commentArray)
        return;
    // The comment is found by its review id among the post's present comments. If it has been
    // removed since the area was filled, the loop finds nothing and the tap has no effect.
    const QString reviewId = area->getSaveDataWithKey(QStringLiteral("FrMsgComment")).toString();
    for (const FriendMsgNewEntityPtr &comment : std::as_const(*post->commentArray))
        if (comment && comment->reviewId == reviewId) {
            commentClicked(post, comment);
            return;
        }
}

void NewFriendBaseView::commentClicked(const FriendMsgNewEntityPtr &post, const FriendMsgNewEntityPtr &comment)
{
    if (m_phoneUserId.isEmpty() || m_phoneUserId == QLatin1String("0") || !post || !comment)
        return;
    m_selectedPost = post;
    m_selectedComment = comment;
    // Three cases follow. For user 7, a comment by 9 on a post by 5 opens the reply bar at once; a
    // comment by 9 on the user's own post offers delete and reply; the user's own comment offers
    // delete alone, whoever wrote the post.
    const bool own = comment->userId == m_phoneUserId;
    if (!own && post->userId != m_phoneUserId) {
        showMsgView(QStringLiteral("回复%1：").arg(comment->name));
        return;
    }
    auto *sheet = new ui::ActionSheet(own ? QStringLiteral("删除评论") : QStringLiteral("删除或回复"),
                                      QStringLiteral("取消"), QStringLiteral("删除"),
                                      own ? QStringList() : QStringList{QStringLiteral("回复")}, this);
    sheet->setTag(ActionTag);
    // The choice is told by its title, since the reply button is not there for own comments. The
    // guarded pointer covers a view destroyed before the sheet answers, and the reply branch
    // checks the selection again because a request's reply may have cleared it meanwhile.
    sheet->setChosenCallback([guard = QPointer<NewFriendBaseView>(this)](ui::ActionSheet &, const QString &title) {
        if (!guard)
            return;
        if (title == QStringLiteral("删除"))
            guard->delComment();
        else if (title == QStringLiteral("回复") && guard->m_selectedComment)
            guard->showMsgView(QStringLiteral("回复%1：").arg(guard->m_selectedComment->name));
    });
    sheet->showInView(this);
}

// The caller sets the selection before this: the bar knows nothing of posts, and btnSendMsgOnClick
// reads the target from the selection when the text is sent.
void NewFriendBaseView::showMsgView(const QString &placeholder)
{
    m_inputBar->textView()->setPlaceHolder(placeholder);
    m_inputBar->show();
    m_inputBar->raise();
    m_inputBar->showOrHideFaceView(false);
}

// The selection is cleared before the bar goes down, so a frame change reported while it closes
// takes the closing branch of sendMsgAndFaceViewFrameChange and does not scroll to the post again.
void NewFriendBaseView::hideMsgView()
{
    clearMsgData();
    m_inputBar->hideFaceViewAndKeyboard();
}

void NewFriendBaseView::clearMsgData()
{
    m_selectedPost = nullptr;
    m_inputBar->cleanRecordVoiceFileAndText();
    m_inputBar->textView()->setPlaceHolder(QString());
}

void NewFriendBaseView::btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length)
{
    QMXBaseViewController *screen = host();
    // CommentLimit is the first length refused: 140 passes, 141 does not. For voice the length is
    // not checked. The return comes before the bar or the selection is touched, so the text can be
    // shortened and sent again.
    if (!isVoice && length >= quint64(CommentLimit)) {
        if (screen)
            screen->showToastCenter(QStringLiteral("您输入的内容超过140个中文汉字..."));
        return;
    }
    const FriendMsgNewEntityPtr post = m_selectedPost;
    if (!post)
        return;
    // Null for a plain comment, which sends an empty user id for the person replied to. The record
    // travels with the request because the reply handler takes the name for the reply line from
    // it.
    const FriendMsgNewEntityPtr replied = m_selectedComment;
    if (screen)
        screen->showProgressDefaultText();
    QMXHttpRequest *request = NetWorkManage::shareSingleNetWork()->newFriendAddComment(
        this, isVoice ? QStringLiteral("1") : QStringLiteral("0"), msgOrFileName, QString::number(length), post->msgId,
        m_phoneUserId, replied ? replied->userId : QString(), msgOrFileName,
        [this, post, replied](const QVariant &reply) { sendMsgHttpFinish(post, replied, reply); },
        [this, post](const QMXHttpError &) { sendMsgHttpFalid(post); });
    if (!request)
        sendMsgHttpFalid(post);
}

void NewFriendBaseView::sendMsgHttpFinish(const FriendMsgNewEntityPtr &post, const FriendMsgNewEntityPtr &replied,
                                          const QVariant &reply)
{
    QMXBaseViewController *screen = host();
    if (screen)
        screen->dismissProgress();
    // A refusal by the server leaves the bar, its text and the selection as they are, so the
    // comment can be sent again.
    if (!replySucceeded(reply)) {
        if (screen)
            screen->showToast(QStringLiteral("发表评论失败,请重试..."));
        return;
    }
    if (screen)
        screen->showToast(QStringLiteral("发表评论成功..."));
    // Declared outside the block because the voice address is needed after the bar is closed. It
    // stays null when the reply reports success without a comment object; the bar still closes
    // then, but the post gets no new comment.
    FriendMsgNewEntityPtr comment;
    if (const std::optional<QVariantMap> object = replyObject(reply, QStringLiteral("msgInfoFrReview")); object && post) {
        comment = m_parser.parserCommentJson(*object);
        comment->name = signedInName();
        comment->msgId = post->msgId;
        if (comment->userId.isEmpty())
            comment->userId = m_phoneUserId;
        if (replied)
            comment->replayName = replied->name;
        // Formatting comes before the insert, so the stored record and the one shown are the same
        // formatted comment.
        FriendMsgNewEntityParser::frMsgFormatCommentData(comment.get());
        NewFriendSQL::insertFrMsgCommentWithUserId(m_phoneUserId, *comment);
        // A post without comments may have no list at all, so one is created before the append.
        if (!post->commentArray)
            post->commentArray = FriendMsgNewEntityList();
        post->commentArray->append(comment);
        refreshPostRow(post);
    }
    m_inputBar->textView()->setText(QString());
    hideMsgView();
    if (comment && !comment->fUrl.isEmpty())
        m_inputBar->saveVoiceToCacheWithUrl(comment->fUrl);
    m_inputBar->cleanRecordVoiceFileAndText();
    m_selectedPost = nullptr;
    m_selectedComment = nullptr;
}

void NewFriendBaseView::sendMsgHttpFalid(const FriendMsgNewEntityPtr &post)
{
    releaseSelection(post);
    if (QMXBaseViewController *screen = host()) {
        screen->dismissProgress();
        screen->showToast(QStringLiteral("发表评论失败,请重试..."));
    }
}

void NewFriendBaseView::delComment()
{
    // Both records are copied out of the selection and held by the callbacks, so the reply deletes
    // this comment even when another one has been tapped since.
    const FriendMsgNewEntityPtr post = m_selectedPost;
    const FriendMsgNewEntityPtr comment = m_selectedComment;
    if (!post || !comment)
        return;
    if (QMXBaseViewController *screen = host())
        screen->showProgressDefaultText();
    QMXHttpRequest *request = NetWorkManage::shareSingleNetWork()->newFriendDelReview(
        this, post->msgId, m_phoneUserId, comment->reviewId,
        [this, post, comment](const QVariant &reply) { delCommentFinish(post, comment, reply); },
        [this, post](const QMXHttpError &) { delCommentFalid(post); });
    if (!request)
        delCommentFalid(post);
}

void NewFriendBaseView::delCommentFinish(const FriendMsgNewEntityPtr &post, const FriendMsgNewEntityPtr &comment,
                                         const QVariant &reply)
{
    QMXBaseViewController *screen = host();
    if (screen)
        screen->dismissProgress();
    releaseSelection(post);
    if (!replySucceeded(reply) || !post || !comment) {
        if (screen)
            screen->showToastCenter(QStringLiteral("删除评论失败......"));
        return;
    }
    if (screen)
        screen->showToastCenter(QStringLiteral("删除评论成功......"));
    NewFriendSQL::deleteFrMsgComment(*comment, m_phoneUserId);
    // Removes this very record from the post's list; other comments, even with the same text,
    // stay.
    if (post->commentArray)
        post->commentArray->removeAll(comment);
    // A post that left the list meanwhile reloads nothing.
    refreshPostRow(post, false);
}

void NewFriendBaseView::delCommentFalid(const FriendMsgNewEntityPtr &post)
{
    releaseSelection(post);
    if (QMXBaseViewController *screen = host()) {
        screen->dismissProgress();
        screen->showToastCenter(QStringLiteral("删除评论失败......"));
    }
}

// ---- deleting a post --------------------------------------------------------------------------

void NewFriendBaseView::deleteFrMsgInfoAction(QWidget *button)
{
    const FriendMsgNewEntityPtr post = getFriendMsgNewEntityWithView(button);
    if (!post)
        return;
    m_selectedPost = post;
    auto *alert = new ui::AlertView(QStringLiteral("删除观点"), QStringLiteral("删除后的观点是不能恢复,是否删除?"),
                                    QStringLiteral("取消"), {QStringLiteral("删除")},
                                    host() ? static_cast<QWidget *>(host()) : window());
    alert->setTag(ActionTag);
    // Index 1 is the delete button; any other answer ends here with the selection unchanged.
    alert->setClickedCallback([guard = QPointer<NewFriendBaseView>(this), post](ui::AlertView &, int index) {
        if (!guard || index != 1)
            return;
        // The post the alert asked about, whatever was tapped while it was up.
        guard->m_selectedPost = post;
        guard->delFrMsgInfo();
    });
    alert->show();
}

void NewFriendBaseView::delFrMsgInfo()
{
    const FriendMsgNewEntityPtr post = m_selectedPost;
    if (!post)
        return;
    if (QMXBaseViewController *screen = host())
        screen->showProgressDefaultText();
    QMXHttpRequest *request = NetWorkManage::shareSingleNetWork()->newFriendDelFriendsCircle(
        this, m_phoneUserId, post->msgId, [this, post](const QVariant &reply) { delFrMsgInfoFinish(post, reply); },
        [this, post](const QMXHttpError &) { delFrMsgInfoFalid(post); });
    if (!request)
        delFrMsgInfoFalid(post);
}

void NewFriendBaseView::delFrMsgInfoFinish(const FriendMsgNewEntityPtr &post, const QVariant &reply)
{
    QMXBaseViewController *screen = host();
    if (screen)
        screen->dismissProgress();
    releaseSelection(post);
    if (!replySucceeded(reply) || !post) {
        if (screen)
            screen->showToastCenter(QStringLiteral("删除观点失败......"));
        return;
    }
    // The store is cleared before the list, and also when the post has left the list, so a later
    // read of the stored feed does not bring the post back.
    NewFriendSQL::deleteFrMsgInfo(*post, m_phoneUserId);
    if (const qsizetype row = m_posts.indexOf(post); row >= 0) {
        // The record leaves m_posts before the table hears of it, because the table takes its row
        // count from the data source and must find one row fewer when it removes the row.
        m_posts.removeAt(row);
        tableView()->deleteRows({ui::IndexPath{postsSection(), int(row)}});
    } else {
        m_tvFriend->reloadData();
    }
    if (screen)
        screen->showToastCenter(QStringLiteral("删除观点成功......"));
}

void NewFriendBaseView::delFrMsgInfoFalid(const FriendMsgNewEntityPtr &post)
{
    releaseSelection(post);
    if (QMXBaseViewController *screen = host()) {
        screen->dismissProgress();
        screen->showToastCenter(QStringLiteral("删除记录失败......"));
    }
}

// ---- the bar ----------------------------------------------------------------------------------

void NewFriendBaseView::sendMsgAndFaceViewFrameChange(QObject *bar, const QRect &frame)
{
    if (bar != m_inputBar)
        return;
    // The table ends where the bar begins: with the table at y 10 and the bar at y 410 it becomes
    // 400 high. A bar at or above the table's top gives 0, not a negative height.
    m_tvFriend->setGeometry(m_tvFriend->x(), m_tvFriend->y(), m_tvFriend->width(),
                            std::max(0, frame.y() - m_tvFriend->y()));
    ui::TableView *table = tableView();
    if (!m_selectedPost || m_inputBar->isFaceAndKeyboardAllHide()) {
        // The bar closed and the table is taller again. An offset set while the bar stood higher
        // (still on its way there when the bar shrank with its emptied text just before it
        // closed) lies past the end of the taller table: the post would stay lifted under the
        // title bar with white below it until dragged. It comes back into the table's range.
        if (table && !table->isTracking() && !table->isDecelerating()) {
            // Content shorter than the table can put the maximum below the minimum; with 0 and
            // -150 the limit is 0, so a short list rests at its top.
            const qreal most = std::max(table->minimumContentOffset().y(), table->maximumContentOffset().y());
            // While an animation runs, the current offset may still be in range though its target
            // is not. With a limit of 500, a target of 620 and the table now at 480, the offset
            // alone would look fine and the table would go on to 620.
            const bool headingPast = table->isScrollAnimating() && m_barOffsetY > most;
            if (headingPast || table->contentOffset().y() > most)
                table->setContentOffset(QPointF(table->contentOffset().x(), most), false);
        }
        return;
    }
    const qsizetype row = m_posts.indexOf(m_selectedPost);
    if (row < 0)
        return;
    const QRectF rect = table->rectForRowAtIndexPath(ui::IndexPath{postsSection(), int(row)});
    // Puts the post's lower edge on the table's lower edge, just above the bar. A row at 900 with
    // height 200 in a table 400 high gives 700; a row at 50 with height 100 gives -250, held at 0.
    // The height is read after the resize above, so that step must stay first.
    const qreal offset = std::max<qreal>(0, rect.y() + rect.height() - table->height());
    // Kept because the scroll below is animated: if the bar closes midway, the closing branch
    // needs the target, not the offset reached so far.
    m_barOffsetY = offset;
    table->setContentOffset(QPointF(0, offset), true);
}
