/*
 * Runs a board: a list of comments, newest first, above an input bar for text and voice.
 * Subclasses supply the requests, the title and the optional head row, while this class keeps the
 * rows in m_comments and pages from its two ends: the footer asks for what is older than the last
 * row, the header for what is newer than the first. A tap on a comment opens a menu whose choice
 * works on m_selectedRowOfCell, which also marks the comment being replied to. Sending reads that
 * state, and the input bar's notifications clear it and resize the list.
 */
#include "investor/InvestorBoardScreen.h"

#include "investor/InvestorBoardCells.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorTitleBar.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXCacheManager.h"
#include "core/Session.h"
#include "net/HttpBase.h"
#include "net/QMXHttpError.h"
#include "net/QMXHttpRequest.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "text/HPGrowingTextView.h"
#include "text/RCLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "text/WebLink.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const QString kCommentList = QStringLiteral("cList");

// A missing key or a value of another type gives an empty list, so the reply handlers can loop
// over the result without testing it.
QVariantList listOf(const QVariant &reply, const QString &key)
{
    const QVariant value = reply.toMap().value(key);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

} // namespace

InvestorBoardScreen::InvestorBoardScreen(QWidget *parent) : QMXBaseViewController(parent) {}

InvestorBoardScreen::~InvestorBoardScreen()
{
    // The observers' callbacks hold this screen, so they must go before it does. The input bar is
    // a child widget and still exists at this point. m_measure has no parent and is deleted by
    // hand.
    removeObservers();
    delete m_measure;
}

QString InvestorBoardScreen::myUserId()
{
    return Session::current().userId();
}

ui::TableView *InvestorBoardScreen::tableView() const
{
    return m_list ? m_list->tableView() : nullptr;
}

void InvestorBoardScreen::viewDidLoad()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, investor::colors::page);
    setPalette(pal);
    setAutoFillBackground(true);
    // boardTitle() is asked before readEntry() runs, so it cannot rely on anything that
    // readEntry() sets.
    const InvestorTitleBar titleBar = InvestorTitleBar::create(this, boardTitle());
    connect(titleBar.back, &QPushButton::clicked, this, [this] { goBack(); });
    QMXBaseViewController::viewDidLoad();

    readEntry();
    const int top = ui::metrics::titleBarHeight;
    const int bottom = phoneRectScreen().height() - kInputHeight;
    m_list = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, bottom - top),
                                     QMXRefreshTableView::HeaderAndFooter, this);
    m_list->setObjectName(QStringLiteral("refreshTableView"));
    m_list->setRefreshTableViewDelegate(this);
    ui::TableView *table = m_list->tableView();
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(investor::colors::page);
    // cellForRowAtIndexPath() casts a dequeued cell by its identifier alone, so each identifier
    // must stay bound to the class registered here.
    table->registerCellFactory(InvestorCommentCell::Identifier, [] { return new InvestorCommentCell; });
    table->registerCellFactory(DiscussListCell::Identifier, [] { return new DiscussListCell; });

    m_msgView = new SendMsgAndFaceView(QRect(0, bottom, ui::metrics::screenWidth, kInputHeight), this);
    m_msgView->setObjectName(QStringLiteral("msgView"));
    m_msgView->setUserId(myUserId());
    SendMsgAndFaceViewDelegate d;
    d.btnSendMsgOnClick = [this](QAbstractButton *, const QString &text, bool isVoice, quint64 length) {
        btnSendMsgOnClick(text, isVoice, length);
    };
    m_msgView->setDelegate(std::move(d));
    // A label of its own for measuring, so that asking for a height does not disturb the text of a
    // cell on show. It must exist before the first comment row is measured; the first request goes
    // out only in viewDidAppear().
    m_measure = new RCLabel;
}

void InvestorBoardScreen::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // Paired with the removal in viewDidDisappear(): a board that is not on show does not react to
    // the input bar's notifications.
    addObservers();
    if (!m_isShow) {
        m_isShow = true;
        requestOlder();
    } else if (loadsWhileEmpty() && m_comments.isEmpty()) {
        // Asked again from the start, whatever the last empty page said.
        m_lastTime.reset();
        requestOlder();
    }
}

void InvestorBoardScreen::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    removeObservers();
}

void InvestorBoardScreen::addObservers()
{
    // The flag makes both calls repeatable: a second appearance registers nothing twice, and the
    // destructor may remove after viewDidDisappear() already has.
    if (m_observing)
        return;
    m_observing = true;
    m_msgView->addKeyboardObserver();
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, SendMsgAndFaceHideEndNotification, [this](const platform::Notification &) { clearMsgData(); });
    center.addObserver(this, SendMsgAndFaceDidChangeFrameNotification, [this](const platform::Notification &n) {
        sendMsgAndFaceViewFrameChange(n.userInfo.value(SendMsgAndFaceFrameEndUserInfoKey).toRect());
    });
}

void InvestorBoardScreen::removeObservers()
{
    if (!m_observing)
        return;
    m_observing = false;
    if (m_msgView)
        m_msgView->removeKeyboardObserver();
    auto &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, SendMsgAndFaceHideEndNotification);
    center.removeObserver(this, SendMsgAndFaceDidChangeFrameNotification);
}

// ---- paging ----

void InvestorBoardScreen::requestOlder()
{
    const bool empty = m_comments.isEmpty();
    // The last row is the oldest and serves as the cursor for the page after it; with no rows, id
    // "0" and StartTime ask from the beginning.
    const QString commentId = empty ? QStringLiteral("0") : m_comments.last()->commentId;
    const QString time = empty ? StartTime : m_comments.last()->createTime;
    // If the last row has time T and its page comes back empty, the last row is still T and the
    // next pull stops here. If rows were added, the last time has normally changed and the request
    // goes out.
    if (m_lastTime && *m_lastTime == time) {
        // The page after this row was asked for already and brought nothing more.
        m_list->footerViewNoData();
        m_list->bNDLoading = false;
        dismissProgress();
        showToast(LastPageToast);
        return;
    }
    showProgressDefaultText();
    // Noted before sending, so that olderFailed() has the last word on m_lastTime even if the
    // failure is reported from within the call.
    m_lastTime = time;
    const QPointer<QMXHttpRequest> sent = sendOlder(
        commentId, time, [this](const QVariant &reply) { olderFinished(reply); }, [this](const QMXHttpError &) { olderFailed(); });
    Q_UNUSED(sent)
}

// Unlike requestOlder() this keeps no note of the last time asked: new comments can turn up at any
// moment, so the same question may be repeated.
void InvestorBoardScreen::requestNewer()
{
    const bool empty = m_comments.isEmpty();
    const QString commentId = empty ? QStringLiteral("0") : m_comments.first()->commentId;
    const QString time = empty ? StartTime : m_comments.first()->createTime;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = sendNewer(
        commentId, time, [this](const QVariant &reply) { newerFinished(reply); }, [this](const QMXHttpError &) { newerFailed(); });
    Q_UNUSED(sent)
}

void InvestorBoardScreen::olderFinished(const QVariant &reply)
{
    for (const QVariant &element : listOf(reply, kCommentList))
        m_comments.append(m_parser.parser(element.toMap()));
    // The flag is cleared before the footer is told, so a footer that asks whether loading goes on
    // gets the new answer.
    m_list->bNDLoading = false;
    m_list->footerViewNoData();
    m_list->reloadData();
    dismissProgress();
}

void InvestorBoardScreen::olderFailed()
{
    // The same page may be asked for again.
    m_lastTime = QStringLiteral("1");
    m_list->bNDLoading = false;
    m_list->footerViewNoData();
    httpBaseFalid();
}

void InvestorBoardScreen::newerFinished(const QVariant &reply)
{
    // Each element goes in front of the one before it: a reply of A, B, C ends as C, B, A above
    // the old rows. This keeps the newest first when the reply is oldest first.
    for (const QVariant &element : listOf(reply, kCommentList))
        m_comments.insert(0, m_parser.parser(element.toMap()));
    m_list->bRDLoading = false;
    m_list->headerViewFinish();
    m_list->reloadData();
    dismissProgress();
}

void InvestorBoardScreen::newerFailed()
{
    m_list->bRDLoading = false;
    m_list->headerViewFinish();
    httpBaseFalid();
}

void InvestorBoardScreen::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    m_list->bRDLoading = true;
    // The timer is bound to this screen as its context, so it does not fire once the screen has
    // been destroyed.
    QTimer::singleShot(kTriggerDelayMs, this, [this] { requestNewer(); });
}

bool InvestorBoardScreen::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_list->bRDLoading;
}

void InvestorBoardScreen::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_list->bNDLoading = true;
    QTimer::singleShot(kTriggerDelayMs, this, [this] { requestOlder(); });
}

bool InvestorBoardScreen::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_list->bNDLoading;
}

void InvestorBoardScreen::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // With scrollClosesKeyboard() the input closes on scrolling; otherwise
    // didSelectRowAtIndexPath() closes it on a tap. The test keeps an input that is already hidden
    // from being hidden again at each scroll step.
    if (scrollClosesKeyboard() && !m_msgView->isFaceAndKeyboardAllHide())
        m_msgView->hideFaceViewAndKeyboard();
    // This screen receives the scroll events in place of the refresh list, so they must be passed
    // on for its header and footer to follow the pull.
    m_list->scrollViewDidScroll(scrollView);
}

void InvestorBoardScreen::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_list->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// ---- rows ----

std::shared_ptr<Comment> InvestorBoardScreen::commentAt(int row) const
{
    return row >= 0 && row < m_comments.size() ? m_comments.at(row) : nullptr;
}

int InvestorBoardScreen::numberOfRowsInSection(ui::TableView *, int section)
{
    // Any section other than the comments is a single head row, served by headRowHeight() and
    // headCell().
    if (section != commentSection())
        return 1;
    return int(m_comments.size());
}

qreal InvestorBoardScreen::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.section != commentSection())
        return headRowHeight();
    const std::shared_ptr<Comment> c = commentAt(indexPath.row);
    return c ? InvestorCommentCell::rowHeight(*c, *m_measure) : 0;
}

ui::TableViewCell *InvestorBoardScreen::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section != commentSection())
        return headCell(tableView);
    auto *cell = static_cast<InvestorCommentCell *>(
        tableView->dequeueReusableCell(InvestorCommentCell::Identifier, indexPath));
    if (const std::shared_ptr<Comment> c = commentAt(indexPath.row)) {
        // A reused cell still carries another comment's values, so the text, the voice state and
        // the link handler are set again on each pass.
        cell->fill(*c, avatarOpensPage(), downloadsVoices());
        RTLabelDelegate links;
        links.didSelectLinkWithURL = [this](RCLabel *, const QString &url) { linkSelected(url); };
        cell->text->setDelegate(this, std::move(links));
    }
    return cell;
}

void InvestorBoardScreen::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The input is closed before the new row is noted, because closing it can lead to
    // clearMsgData(), which sets m_selectedRowOfCell to -1.
    if (!scrollClosesKeyboard())
        m_msgView->hideFaceViewAndKeyboard();
    if (indexPath.section != commentSection() || !commentAt(indexPath.row))
        return;
    m_selectedRowOfCell = indexPath.row;
    showCommentMenu(indexPath.row);
}

// The row must hold a comment, as the caller has checked; the record is used here without a null
// test.
void InvestorBoardScreen::showCommentMenu(int row)
{
    const std::shared_ptr<Comment> c = commentAt(row);
    // Without a user id nothing counts as own, even a comment whose userId is empty too.
    const bool own = !myUserId().isEmpty() && c->userId == myUserId();
    const QStringList buttons = own ? QStringList{QStringLiteral("回 复"), QStringLiteral("删 除"), QStringLiteral("复 制")}
                                    : QStringList{QStringLiteral("回 复"), QStringLiteral("复 制")};
    // An earlier menu is deleted later rather than at once, since it may still be in the middle of
    // handling an event.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new ui::ActionSheet(QStringLiteral("提  示"), QStringLiteral("取 消"), QString(), buttons, this);
    m_menu->setObjectName(QStringLiteral("commentMenu"));
    m_menu->setTag(own ? 1 : 2);
    // The action codes of commentMenuChosen, from what the key says: tens for whose comment it is.
    m_menu->setChosenCallback([this, own](ui::ActionSheet &sheet, const QString &key) {
        if (key == QStringLiteral("回 复"))
            commentMenuChosen(10 * sheet.tag());
        else if (key == QStringLiteral("删 除") && own)
            commentMenuChosen(11);
        else if (key == QStringLiteral("复 制"))
            commentMenuChosen(own ? 12 : 21);
    });
    m_menu->showInView(this);
}

void InvestorBoardScreen::commentMenuChosen(int code)
{
    switch (code) {
    case 10:
    case 20:
        // The row stays selected while the user types. The placeholder set here is what
        // btnSendMsgOnClick() later looks for to tell a reply from a plain comment.
        if (const std::shared_ptr<Comment> c = commentAt(m_selectedRowOfCell)) {
            m_msgView->textView()->becomeFirstResponder();
            m_msgView->textView()->setPlaceHolder(ReplyFormat.arg(c->name));
        }
        break;
    case 11:
        m_deleteAlert = new ui::AlertView(QStringLiteral("删除评论"), QStringLiteral("是否删除该条评论?删除后不可恢复!"),
                                          QStringLiteral("取消"), {QStringLiteral("确定")}, this);
        m_deleteAlert->setObjectName(QStringLiteral("deleteAlert"));
        m_deleteAlert->setClickedCallback([this](ui::AlertView &, int index) {
            if (index == 1)
                deleteConfirmed();
        });
        m_deleteAlert->show();
        break;
    case 12:
    case 21: copyComment(m_selectedRowOfCell); break;
    default: break;
    }
}

// Copies content, the comment's own text, and not faceString, from which the row is drawn.
void InvestorBoardScreen::copyComment(int row)
{
    if (const std::shared_ptr<Comment> c = commentAt(row))
        QGuiApplication::clipboard()->setText(c->content);
}

void InvestorBoardScreen::deleteConfirmed()
{
    const std::shared_ptr<Comment> c = commentAt(m_selectedRowOfCell);
    if (!c)
        return;
    showProgressDefaultText();
    // The reply removes this very comment, wherever newer rows have moved it meanwhile.
    const std::weak_ptr<Comment> target = c;
    sendDelete(
        c->commentId,
        [this, target](const QVariant &reply) {
            if (const std::shared_ptr<Comment> still = target.lock(); still && QMXBaseParserJson::parseBaseIsOk(reply)) {
                // The row is looked up again by identity: if three newer comments arrive while row
                // 2 is being deleted, it is found at row 5, and deleteFinished() removes that one.
                const qsizetype at = m_comments.indexOf(still);
                if (at >= 0)
                    m_selectedRowOfCell = int(at);
            }
            deleteFinished(reply);
        },
        [this](const QMXHttpError &) { httpBaseFalid(); });
}

// Removes the comment at m_selectedRowOfCell, so the caller must have set that row first. A
// refusal leaves the list and the selection as they were.
void InvestorBoardScreen::deleteFinished(const QVariant &reply)
{
    dismissProgress();
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        showToastCenter(DeleteRefusedToast);
        return;
    }
    showToastCenter(DeletedToast);
    m_msgView->textView()->setText(QString());
    if (m_selectedRowOfCell >= 0 && m_selectedRowOfCell < m_comments.size())
        m_comments.removeAt(m_selectedRowOfCell);
    // The index would now point at the following comment, so the selection is dropped.
    m_selectedRowOfCell = -1;
    m_list->footerViewNoData();
    m_list->reloadData();
}

QUrl InvestorBoardScreen::linkTarget(const QString &link)
{
    // A link written without a scheme is a web address; any scheme but http and https (and an
    // address without a host) opens nothing.
    const QString address = link.contains(QLatin1String("http")) ? link : QStringLiteral("http://%1").arg(link);
    const QUrl url = richtext::webLinkUrl(address);
    // Both the completed address and the link as written have to pass. Otherwise the added prefix
    // could make a web address out of a link with another scheme. An invalid QUrl tells
    // linkSelected() to open nothing.
    if (!url.isValid() || !richtext::webLinkUrl(link).isValid())
        return {};
    return url;
}

void InvestorBoardScreen::linkSelected(const QString &link)
{
    const QUrl url = linkTarget(link);
    if (url.isValid())
        platform::Services::urlOpener().openUrl(url);
}

// ---- sending ----

void InvestorBoardScreen::btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length)
{
    HPGrowingTextView *textView = m_msgView->textView();
    // The spaces are trimmed for the test only; msgOrFileName is sent as it came. A voice needs no
    // text, so it skips this test.
    if (!isVoice && textView->text().trimmed().isEmpty()) {
        showToastCenter(EmptyToast);
        return;
    }
    if (length > kMaxLength) {
        showToastCenter(TooLongToast);
        return;
    }
    showProgressDefaultText();
    Outgoing out;
    out.isVoice = isVoice;
    out.fileName = isVoice ? msgOrFileName : QString();
    out.second = isVoice ? QString::number(qint64(length)) : QString();
    const std::shared_ptr<Comment> replied = commentAt(m_selectedRowOfCell);
    const QString placeholder = textView->placeHolder();
    // A selected row alone does not make a reply, because the menu's copy also leaves its row
    // selected. After copying, the placeholder does not name the author, and the message goes out
    // as a plain comment.
    const bool reply = replied && placeholder.contains(ReplyFormat.arg(replied->name));
    out.replyUid = reply ? replied->userId : QString();
    if (isVoice)
        out.content = reply ? placeholder : QString();
    else
        out.content = reply ? placeholder + msgOrFileName : msgOrFileName;
    const bool empty = m_comments.isEmpty();
    // The newest row on show goes along as the cursor; sendFinished() puts the comments that come
    // back in front of it.
    out.commentId = empty ? QStringLiteral("0") : m_comments.first()->commentId;
    out.time = empty ? QStringLiteral("0") : m_comments.first()->createTime;
    // Kept for sendFinished(), which needs the recording's name once the server has given it an
    // address. It is empty for a text message.
    m_sendingVoice = out.fileName;
    sendAdd(out, [this](const QVariant &r) { sendFinished(r); }, [this](const QMXHttpError &) { sendFailed(); });
}

// Stores the bytes of the user's own recording in the cache under the address the server gave it,
// so they can be found there by that address. A text message has no file name and does nothing
// here.
void InvestorBoardScreen::keepRecordedVoice(const QString &fileName, const QString &url)
{
    if (fileName.isEmpty() || url.isEmpty())
        return;
    const QByteArray data = HttpBase::loadImageFromDocuments(fileName);
    if (!data.isEmpty())
        QMXCacheManager::storeDataForURL(data, url);
}

void InvestorBoardScreen::sendFinished(const QVariant &reply)
{
    dismissProgress();
    // Taken and cleared in one step, so that no way out of this method leaves the name behind for
    // the next message.
    const QString voiceFile = std::exchange(m_sendingVoice, QString());
    // A refusal returns before the input is cleared here, and no rows are added.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        showToastCenter(SendRefusedToast);
        afterSend();
        return;
    }
    showToastCenter(SentToast);
    QList<std::shared_ptr<Comment>> added;
    for (const QVariant &element : listOf(reply, kCommentList))
        added << m_parser.parser(element.toMap());
    // The new comment is the newest of the user's own voices in the reply (the reply is oldest first).
    for (auto it = added.crbegin(); it != added.crend(); ++it) {
        if ((*it)->fileType == 1 && (*it)->userId == myUserId()) {
            keepRecordedVoice(voiceFile, (*it)->fUrl);
            break;
        }
    }
    for (const std::shared_ptr<Comment> &c : std::as_const(added))
        m_comments.insert(0, c);
    // The reply went out: its state ends here without the "cancelled" word over the success toast.
    m_selectedRowOfCell = -1;
    hideMsgView();
    m_list->footerViewNoData();
    m_list->reloadData();
    afterSend();
}

void InvestorBoardScreen::sendFailed()
{
    m_sendingVoice.clear();
    dismissProgress();
    showToast(NetworkToast);
    afterSend();
}

// Also runs when the input bar reports that it is hidden. The selection is set to -1 along with
// the toast, so a second run for the same reply stays silent.
void InvestorBoardScreen::clearMsgData()
{
    if (m_selectedRowOfCell >= 0) {
        showToastCenter(ReplyCancelledToast);
        m_selectedRowOfCell = -1;
    }
    m_msgView->cleanRecordVoiceFileAndText();
    m_msgView->textView()->setPlaceHolder(QString());
}

// The state is cleared before hiding; if hiding then triggers clearMsgData() again, there is no
// selection left to report as cancelled.
void InvestorBoardScreen::hideMsgView()
{
    clearMsgData();
    m_msgView->hideFaceViewAndKeyboard();
}

// Keeps the list's top in place and ends it where the input bar begins: with the list at y = 50
// and the bar at y = 300 it becomes 250 high. A bar above the list's top gives 0 and not a
// negative height. A notification without a frame arrives as a null rectangle and changes nothing.
void InvestorBoardScreen::sendMsgAndFaceViewFrameChange(const QRect &barEndFrame)
{
    if (!m_list || barEndFrame.isNull())
        return;
    m_list->setGeometry(m_list->x(), m_list->y(), m_list->width(), std::max(0, barEndFrame.y() - m_list->y()));
}
