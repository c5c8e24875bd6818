/*
 * Shows one chat topic as a table, keeps its rows in step with the chat store and the server, and
 * plays voice messages. Opening a topic shows the stored window first and then fetches; replies
 * are written to the store and the window is read again, with unsent rows kept at the end. The
 * answer to a send is merged into its local row by insertChatDetailListByJsonDict. Taps and long
 * presses come from the cells, and whatever the table does not handle itself goes to the owner's
 * callbacks, which are called only while an owner context is set. Rows are followed by keyOf,
 * because their indexes change with each reload.
 */
#include "chat/ChatTableView.h"

#include "chat/ChatBaseCell.h"
#include "chat/ChatBubbleView.h"
#include "chat/ChatJonsParser.h"
#include "chat/ChatSQLModel.h"
#include "chat/ChatSender.h"
#include "core/CommonUtil.h"
#include "net/NetWorkManage.h"
#include "platform/AudioPlayer.h"
#include "platform/EditMenu.h"
#include "platform/NotificationCenter.h"
#include "chat/ChatPalette.h"
#include "platform/ProximitySensor.h"
#include "platform/Sound.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace {

// A message as the table follows it across reloads: its record id, or its local id while it
// has none.
QString keyOf(const ChatDetailItem &item)
{
    // The prefix keeps the two kinds of id apart: a local id "42" becomes "local:42" and cannot
    // match the record id "42".
    return item.recordId.isEmpty() ? QStringLiteral("local:") + item.localId : item.recordId;
}

} // namespace

ChatTableView::ChatTableView(QWidget *parent) : QMXBaseTableView(Style::Plain, parent)
{
    setObjectName(QStringLiteral("chatTableView"));
    setDataSource(this);
    setDelegate(this);
    setSeparatorStyle(SeparatorStyle::None);
    setBackgroundColor(chat::colors::background);
    // Lets a conversation shorter than the screen be pulled as well.
    setAlwaysBounceVertical(true);
    setFocusPolicy(Qt::ClickFocus);
    m_pull = new QMXRefreshTableHeaderView(QRect(0, 0, ui::metrics::screenWidth, 60));
    m_pull->setObjectName(QStringLiteral("pullControl"));
    // Placed 60 points above the first row, so it comes into view only when the list is pulled
    // down.
    addSubview(m_pull, QRectF(0, -60, ui::metrics::screenWidth, 60));
    m_pull->setDelegate(this);
    platform::NotificationCenter::defaultCenter().addObserver(this, ui::EditMenu::WillHideNotification,
                                                              [this](const auto &...) {
                                                                  // The menu can close without a choice, and the
                                                                  // bubble marked for it has to lose its mark then
                                                                  // too.
                                                                  if (m_currentSelectCell)
                                                                      m_currentSelectCell->unCheck();
                                                              });
}

ChatTableView::~ChatTableView()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_pull->setDelegate(nullptr);
    // The callbacks capture this table, so they are cleared before stop; a late call would
    // otherwise reach an object that is being destroyed.
    if (m_player) {
        m_player->onFinished = nullptr;
        m_player->onDecodeError = nullptr;
        m_player->stop();
    }
    stopObservingSensor();
    // The table is its own data source and delegate. The base class outlives this part during
    // destruction and must not call back into it.
    setDataSource(nullptr);
    setDelegate(nullptr);
}

void ChatTableView::setCtDelegate(QObject *context, ChatTableViewDelegate delegate)
{
    // The context shows whether the owner can still be called; the code checks it together with
    // the single callback, so an owner may leave any callback unset.
    m_ownerContext = context;
    m_owner = std::move(delegate);
}

void ChatTableView::clearCtDelegate()
{
    m_ownerContext = nullptr;
    m_owner = {};
}

// ---- the window and the fetch ----

void ChatTableView::readWindow()
{
    // Rows written here that the server does not have yet stay at the end of the window: those the
    // store keeps (a send that failed outlives leaving the conversation and a restart), in the order
    // they were written, then any of this screen's that the store could not keep. A row this screen
    // shows keeps its state; one read back is sending while a send of it is out, failed otherwise.
    QList<ChatDetailItem> shownUnsent;
    // Collected before m_list is replaced below, as these rows carry on-screen state that the
    // store may not have.
    for (const ChatDetailItem &item : std::as_const(m_list))
        if (item.recordId.isEmpty() && !item.localId.isEmpty())
            shownUnsent.append(item);
    // The window is read whole from offset 0 each time; older messages appear because m_pageCount
    // grows, not by appending a page.
    m_list = ChatSQLModel::selectChatDetailListByMyUserId(m_myUserId, m_chatTopicId, 0, m_pageCount * PageSize);
    if (!m_playingRecord.isEmpty())
        for (ChatDetailItem &item : m_list)
            item.isPlaying = keyOf(item) == m_playingRecord;
    // Suppose the screen shows unsent a and c while the store keeps a and b. Then a keeps its
    // shown state and leaves shownUnsent, b takes its state from ChatSender::isSending, and c,
    // which the store lacks, is added after the loop. The window ends with a, b, c and none of
    // them twice.
    for (ChatDetailItem item : ChatSQLModel::selectUnsentChatDetailList(m_myUserId, m_chatTopicId)) {
        const auto shown = std::find_if(shownUnsent.begin(), shownUnsent.end(),
                                        [&item](const ChatDetailItem &s) { return s.localId == item.localId; });
        if (shown != shownUnsent.end()) {
            item = *shown;
            shownUnsent.erase(shown);
        } else {
            item.isUploading = ChatSender::isSending(item.localId);
            item.isUploadFailed = !item.isUploading;
        }
        m_list.append(item);
    }
    m_list += shownUnsent;
    stampRows();
}

const ChatDetailItem *ChatTableView::lastStoredMessage() const
{
    // The result points into m_list, so it holds only until the list changes; callers use it at
    // once.
    for (qsizetype i = m_list.size() - 1; i >= 0; --i)
        if (!m_list.at(i).recordId.isEmpty())
            return &m_list.at(i);
    return nullptr;
}

void ChatTableView::stampRows(qsizetype from)
{
    // Each row's time text depends on the row above it, so rows have to be stamped again from the
    // first place where a neighbour changed. Row 0 has none above and is compared with its own
    // time.
    for (qsizetype row = qMax<qsizetype>(0, from); row < m_list.size(); ++row) {
        ChatDetailItem &item = m_list[row];
        const QString &prior = row == 0 ? item.time : m_list.at(row - 1).time;
        item.timeFormat = ChatBaseCell::getTimeString(prior, item.time, m_zone);
    }
}

void ChatTableView::scrollToLastRow()
{
    if (m_list.isEmpty())
        return;
    scrollToRowAtIndexPath(ui::IndexPath(0, int(m_list.size()) - 1), ScrollPosition::Bottom, false);
}

void ChatTableView::selectSqlChatDetailListThenReqNewChatListByUserId(const QString &userId, const QString &chatTopicId)
{
    m_myUserId = userId;
    m_chatTopicId = chatTopicId;
    readWindow();
    // Stays null when there are no rows or only unsent ones; getChatDetailList then sends an empty
    // cursor.
    QString cursor;
    if (!m_list.isEmpty()) {
        // The newest message the server numbered: the rows after it are not sent yet.
        if (const ChatDetailItem *last = lastStoredMessage())
            cursor = last->time;
        reloadData();
        scrollToLastRow();
    } else {
        reloadData();
    }
    if (m_ownerContext && m_owner.showHud)
        m_owner.showHud();
    getChatDetailList(cursor);
}

void ChatTableView::getChatDetailList(const QString &cursor)
{
    m_loading = true;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getChatDetailList(
        this, m_myUserId, m_chatTopicId, cursor.isNull() ? QString(QLatin1String("")) : cursor,
        [this](const QVariant &reply) { fetchFinished(reply); }, [this](const QMXHttpError &) { fetchFailed(); });
    // No request means no callback, so the failure is delivered from the event loop. The progress
    // display and m_loading are then cleared on the same path as after a real failure.
    if (!sent)
        QTimer::singleShot(0, this, [this] { fetchFailed(); });
}

void ChatTableView::fetchFailed()
{
    m_loading = false;
    if (m_ownerContext && m_owner.hideHud)
        m_owner.hideHud();
    if (m_ownerContext && m_owner.showToast)
        m_owner.showToast(NetworkFailText);
}

void ChatTableView::fetchFinished(const QVariant &reply)
{
    m_loading = false;
    if (m_ownerContext && m_owner.hideHud)
        m_owner.hideHud();
    // A reply of another shape changes nothing: the stored rows stay on screen.
    if (reply.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = reply.toMap();
    if (!QMXBaseParserJson::boolParser(map, QStringLiteral("success"))) {
        // Not yet a reason to delete anything: ask who is in the topic.
        confirmLeft();
        return;
    }
    if (!map.contains(QStringLiteral("chatList")))
        return;
    QList<ChatDetailItem> fetched = ChatJonsParser().parserChatDetailList(reply, m_myUserId);
    // Elements that were no message objects have no record id: nothing to store.
    fetched.removeIf([](const ChatDetailItem &item) { return item.recordId.isEmpty(); });
    // Written first and then read back, so the window's content and limits come from the store and
    // not from the reply. The read mark follows readWindow because it needs the newest message of
    // the new window.
    ChatSQLModel::updateChatDetailListByMyUserId(m_myUserId, fetched);
    readWindow();
    if (const ChatDetailItem *last = lastStoredMessage())
        ChatSQLModel::setIsReadForChatTopicByChatDetailItem(m_myUserId, *last);
    reloadData();
    scrollToLastRow();
}

void ChatTableView::confirmLeft()
{
    // Copied so that the answer is applied to the topic that was asked about, even if the table
    // shows another one by then.
    const QString topic = m_chatTopicId;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getChatParticipants(
        this, topic,
        [this, topic](const QVariant &reply) {
            const QVariant list = reply.toMap().value(QStringLiteral("uList"));
            // Leaving counts as confirmed only when the reply reports success, has a real list
            // under "uList", and the user is not in it. An empty list therefore confirms it, while
            // a missing list or a refused request only shows the network message and deletes
            // nothing.
            bool left = false;
            if (QMXBaseParserJson::boolParser(reply.toMap(), QStringLiteral("success"))
                && list.typeId() == QMetaType::QVariantList) {
                left = true;
                for (const QVariant &member : list.toList())
                    if (QMXBaseParserJson::stringParser(member.toMap(), QStringLiteral("userId")) == m_myUserId)
                        left = false;
            }
            if (!m_ownerContext)
                return;
            if (!left) {
                if (m_owner.showToast)
                    m_owner.showToast(NetworkFailText);
                return;
            }
            if (m_owner.showToast)
                m_owner.showToast(LeftChatText);
            if (m_owner.deleteChatTopicItem)
                m_owner.deleteChatTopicItem(topic);
            // Last, because the owner may close this screen in response.
            if (m_owner.goBackPage)
                m_owner.goBackPage();
        },
        [this](const QMXHttpError &) {
            if (m_ownerContext && m_owner.showToast)
                m_owner.showToast(NetworkFailText);
        });
    if (!sent && m_ownerContext && m_owner.showToast)
        m_owner.showToast(NetworkFailText);
}

bool ChatTableView::insertChatDetailListByJsonDict(const QVariant &reply, const QString &localId)
{
    // False tells the caller that the reply was not merged into a row; true means that the row and
    // the store are up to date.
    if (reply.typeId() != QMetaType::QVariantMap || !m_ownerContext || !m_owner.hideHud)
        return false;
    m_owner.hideHud();
    const QVariantMap map = reply.toMap();
    if (!map.contains(QStringLiteral("chatList")))
        return false;
    // An empty local id matches no row, so the rows that have none cannot be taken for the sent
    // one.
    qsizetype tmpRow = -1;
    for (qsizetype i = 0; i < m_list.size(); ++i)
        if (!localId.isEmpty() && m_list[i].localId == localId)
            tmpRow = i;
    if (tmpRow < 0)
        return false;
    QList<ChatDetailItem> parsed = ChatJonsParser().parserChatDetailList(reply, m_myUserId);
    parsed.removeIf([](const ChatDetailItem &item) { return item.recordId.isEmpty(); });
    // Gives a flag for the messages the store did not have before; their number sets how many rows
    // are read back below.
    const QList<bool> fresh = ChatSQLModel::updateChatDetailListByMyUserId(m_myUserId, parsed);
    const qsizetype newCount = std::count(fresh.begin(), fresh.end(), true);
    // The sent message: the newest of the user's own new messages with the row's content.
    ChatDetailItem &tmp = m_list[tmpRow];
    // Searched from the end: if the reply holds the user's own "ok" at positions 1 and 3, the row
    // takes its data from 3. Empty content is skipped, since it would match any other message
    // without content. The data is copied into the existing row, which so turns from a local row
    // into a stored one.
    for (qsizetype i = parsed.size() - 1; i >= 0; --i) {
        const ChatDetailItem &m = parsed[i];
        if (m.isMine && !m.content.isEmpty() && m.content == tmp.content) {
            tmp.chatTopicId = m.chatTopicId;
            tmp.recordId = m.recordId;
            tmp.time = m.time;
            tmp.headurl = m.headurl;
            tmp.timeFormat = m.timeFormat;
            tmp.userId = m.userId;
            tmp.userName = m.userName;
            tmp.htmlContent = m.htmlContent;
            tmp.isUploading = false;
            tmp.isUploadFailed = false;
            break;
        }
    }
    // A fetch answered while the send was out may show the server's copy already: it stays, in
    // its place by time, and the local row goes.
    if (!tmp.recordId.isEmpty()) {
        // The address comparison leaves out the row itself, which by now has the same record id.
        const auto twin = std::find_if(m_list.cbegin(), m_list.cend(), [&](const ChatDetailItem &m) {
            return &m != &tmp && m.recordId == tmp.recordId;
        });
        if (twin != m_list.cend()) {
            // tmp refers to this very element, so nothing may use it after the removal. The rows
            // are stamped from the top because the twin can stand anywhere.
            m_list.removeAt(tmpRow);
            stampRows();
            reloadData();
            scrollToLastRow();
            markTopicRead();
            return true;
        }
    }
    // With two new messages, the sent one and another person's, the two newest are read back; the
    // sent one is dropped by its record id below and one row is left to add.
    QList<ChatDetailItem> newest =
        newCount > 0 ? ChatSQLModel::selectChatDetailListByMyUserId(m_myUserId, m_chatTopicId, 0, newCount)
                     : QList<ChatDetailItem>();
    // The sent message is shown already (its twin goes by record id), and so is whatever the
    // window holds.
    newest.removeIf([this](const ChatDetailItem &m) {
        for (const ChatDetailItem &shown : std::as_const(m_list))
            if (!shown.recordId.isEmpty() && shown.recordId == m.recordId)
                return true;
        return false;
    });
    // The rows still sending stay last.
    QList<ChatDetailItem> pending;
    // Going backwards keeps the remaining indexes valid, and prepending keeps the order: with A at
    // 6 and B at 7, B is taken first, then A is put before it. Rows up to tmpRow do not move, so
    // that index still fits afterwards.
    for (qsizetype i = m_list.size() - 1; i > tmpRow; --i)
        if (m_list[i].recordId.isEmpty())
            pending.prepend(m_list.takeAt(i));
    m_list += newest;
    m_list += pending;
    stampRows(tmpRow); // the rows above the sent one are as they were
    if (!newest.isEmpty()) {
        // Only the redraw waits, m_list is complete already. With this table as context, the timer
        // ends with it.
        QTimer::singleShot(250, this, [this] {
            reloadData();
            scrollToLastRow();
        });
    } else {
        // Nothing was added, so the number of rows is the same and only the sent row is redrawn.
        reloadRows({ui::IndexPath(0, int(tmpRow))});
    }
    markTopicRead();
    return true;
}

void ChatTableView::markTopicRead()
{
    // The topic's newest activity is the newest message the server has (unsent rows stay last).
    if (const ChatDetailItem *last = lastStoredMessage()) {
        ChatSQLModel::setIsReadForChatTopicByChatDetailItem(m_myUserId, *last);
        if (m_ownerContext && m_owner.updateChatTopicItem)
            m_owner.updateChatTopicItem(*last);
    }
}

// ---- the pull ----

void ChatTableView::pullForOlder()
{
    // Scheduled before the early return, so the pull header closes even when there is nothing more
    // to load.
    QTimer::singleShot(500, this, [this] { m_pull->refreshScrollViewDataSourceDidFinishedLoading(this); });
    if (m_isNoSQLData)
        return;
    const qsizetype before = m_list.size();
    // The pull asks only the store, not the server. With 45 messages stored and 40 shown after the
    // larger window is read, the pull stays on; once all 45 are shown it is switched off and the
    // header hidden. Unsent rows are left out of the count because they are not part of the stored
    // total.
    const qint64 stored = ChatSQLModel::selectCountChatDetailListByMyUserId(m_myUserId, m_chatTopicId);
    ++m_pageCount;
    readWindow();
    qint64 storedShown = 0;
    for (const ChatDetailItem &item : std::as_const(m_list))
        if (!item.recordId.isEmpty())
            ++storedShown;
    if (stored <= storedShown) {
        m_isNoSQLData = true;
        m_pullOff = true;
        m_pull->hide();
    }
    // The older rows come in at the top. If the list grows from 20 to 40 rows, row 19 is scrolled
    // to the top, which is the last of the older ones, with the formerly first row right below it.
    const qsizetype grown = m_list.size() - before;
    reloadData();
    if (grown > 0)
        scrollToRowAtIndexPath(ui::IndexPath(0, int(grown) - 1), ScrollPosition::Top, false);
}

void ChatTableView::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    pullForOlder();
}

void ChatTableView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Only a finger on the list drives the header; scrolling by code, as in scrollToLastRow, does
    // not count as a pull.
    if (!m_pullOff && (scrollView->isDragging() || scrollView->isTracking()) && scrollView->contentOffset().y() < 0)
        m_pull->refreshScrollViewDidScroll(scrollView);
}

void ChatTableView::scrollViewWillBeginDragging(ui::ScrollView *)
{
    // The owner hears of the drag first; the menu is hidden because its anchor scrolls away with
    // the row.
    if (m_ownerContext && m_owner.willBeginDragging)
        m_owner.willBeginDragging();
    ui::EditMenu::hide();
}

void ChatTableView::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool)
{
    if (!m_pullOff && scrollView->contentOffset().y() < 0)
        m_pull->refreshScrollViewDidEndDragging(scrollView);
}

// ---- rows ----

qreal ChatTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_list.size())
        return 0;
    // The same function sizes the cell in cellForRowAtIndexPath, so the row and its cell agree in
    // height.
    return ChatBaseCell::getHeightOfCellByChatDetailItem(m_list[indexPath.row]);
}

ui::TableViewCell *ChatTableView::cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    const ChatDetailItem &item = m_list.at(indexPath.row);
    // The name depends on content type and side, so a reused cell was built for the same layout.
    const QString name = ChatCellLayout::nameFor(item.contentType, item.isMine);
    auto *cell = qobject_cast<ChatBaseCell *>(dequeueReusableCell(name));
    if (!cell)
        cell = new ChatBaseCell(name);
    cell->resize(ui::metrics::screenWidth, int(ChatBaseCell::getHeightOfCellByChatDetailItem(m_list[indexPath.row])));
    // Set for reused cells too. The owner is looked up when a callback runs, not when it is built,
    // so clearCtDelegate takes effect on cells already on screen.
    ChatBaseCellDelegate d;
    d.pressed = [this](ChatBaseCell *c) { cellPressed(c); };
    d.longPressed = [this](ChatBaseCell *c) { cellLongPressed(c); };
    d.emojiLabelLongPress = [this](MLEmojiLabel *label) { emojiLabelLongPress(label); };
    d.buttonErrorClicked = [this](QPushButton *button) {
        if (m_ownerContext && m_owner.cellButtonErrorClicked)
            m_owner.cellButtonErrorClicked(button);
    };
    d.fullcodeOnClick = [this](const QString &code) {
        if (m_ownerContext && m_owner.fullcodeOnClick)
            m_owner.fullcodeOnClick(code);
    };
    cell->setCbCellDelegate(this, std::move(d));
    cell->setChatItem(m_list.at(indexPath.row));
    // Set in both directions, since a reused cell may still show the indicator or error mark of
    // its previous row.
    cell->showCellActivityIndicator(item.isUploading);
    cell->showCellError(item.isUploadFailed);
    return cell;
}

void ChatTableView::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    deselectRowAtIndexPath(indexPath, false);
    if (m_ownerContext && m_owner.backgroundTouch)
        m_owner.backgroundTouch();
    ui::EditMenu::hide();
}

void ChatTableView::mousePressEvent(QMouseEvent *event)
{
    // Covers presses that hit no row; the base class still gets the event for its own selection
    // and scrolling.
    if (m_ownerContext && m_owner.backgroundTouch)
        m_owner.backgroundTouch();
    QMXBaseTableView::mousePressEvent(event);
}

ChatBaseCell *ChatTableView::cellOfRecord(const ChatDetailItem &item) const
{
    const QString key = keyOf(item);
    // Searches visible cells only, so the result is null for a message scrolled out of view.
    for (ui::TableViewCell *c : visibleCells())
        if (auto *cell = qobject_cast<ChatBaseCell *>(c); cell && keyOf(cell->chatItem()) == key)
            return cell;
    return nullptr;
}

// ---- taps, voices ----

void ChatTableView::cellPressed(ChatBaseCell *cell)
{
    if (!cell)
        return;
    // Remembered for other types too, before the owner is told of the tap; only voices are handled
    // here.
    m_currentSelectCell = cell;
    if (cell->chatItem().contentType != ChatDetailItem::Voice) {
        if (m_ownerContext && m_owner.cellDidSelect)
            m_owner.cellDidSelect(cell);
        return;
    }
    playVoice(cell);
}

void ChatTableView::stopVoice()
{
    // Compares with m_playingRecord, so callers must clear that key after this call, not before.
    // Only the marks on the row and its cell are reset; the player itself is stopped by the
    // caller.
    for (ChatDetailItem &item : m_list)
        if (keyOf(item) == m_playingRecord)
            item.isPlaying = false;
    if (m_priSelectCell) {
        m_priSelectCell->chatItem().isPlaying = false;
        m_priSelectCell->voiceImageView()->setIsPlaying(false);
        m_priSelectCell->voiceImageView()->stopVoiceAnimatingImage();
    }
}

void ChatTableView::playVoice(ChatBaseCell *cell)
{
    // Created with the first voice and then reused, so its callbacks are set just once.
    if (!m_player) {
        m_player = platform::AudioPlayer::create();
        m_player->onFinished = [this](bool) { voiceEnded(); };
        m_player->onDecodeError = [this](const QString &) { stopObservingSensor(); };
    }
    const QString key = keyOf(cell->chatItem());
    if (!m_playingRecord.isEmpty()) {
        // Worked out before the key is cleared. If the same voice is still sounding, the tap stops
        // it and ends here; if another was playing, that one is stopped and the new one goes on to
        // start.
        const bool same = key == m_playingRecord;
        stopVoice();
        m_playingRecord.clear();
        if (m_player->isPlaying()) {
            m_player->stop();
            if (same) {
                // A second tap on the voice that plays stops it.
                stopObservingSensor();
                return;
            }
        }
    }
    const QString wav = cell->voiceImageView()->voiceWavPath();
    QFile file(wav);
    if (wav.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    QString why;
    if (!m_player->prepareToPlay(file.readAll(), &why)) {
        // A voice that cannot be heard says so, as the recorder does when it cannot record; a
        // file that holds no sound was marked failed on its bubble when it was fetched.
        if (why == platform::AudioPlayer::NoOutputReason)
            playbackFailed();
        return;
    }
    platform::ProximitySensor &sensor = platform::ProximitySensor::shared();
    sensor.setMonitoringEnabled(true);
    // Playing many voices must not connect the slot many times, or one change of the sensor would
    // set the route repeatedly. UniqueConnection needs a member function for this and does not
    // work with a lambda.
    connect(&sensor, &platform::ProximitySensor::proximityStateChanged, this, &ChatTableView::routeByProximity,
            Qt::UniqueConnection);
    // Begins with the same category and route that routeByProximity sets when nothing is near.
    platform::Sound::shared().setCategory(platform::Sound::Category::Ambient);
    m_player->setOutputRoute(platform::AudioPlayer::Route::Speaker);
    m_priSelectCell = cell;
    if (!m_player->play()) {
        stopObservingSensor();
        playbackFailed();
        return;
    }
    // The key and the playing marks are set only after play() succeeded, so a failed start leaves
    // no marks to undo. The row keeps its mark for later reloads, while the cell holds its own
    // item and is marked separately.
    m_playingRecord = key;
    for (ChatDetailItem &item : m_list)
        if (keyOf(item) == key)
            item.isPlaying = true;
    cell->chatItem().isPlaying = true;
    cell->voiceImageView()->setIsPlaying(true);
    cell->voiceImageView()->beginVoiceAnimationImage();
}

void ChatTableView::playbackFailed()
{
    if (m_ownerContext && m_owner.showToast)
        m_owner.showToast(PlaybackFailedText);
}

void ChatTableView::voiceEnded()
{
    stopObservingSensor();
    platform::Sound::shared().setCategory(platform::Sound::Category::PlayAndRecord);
    // Runs while the key is still set, since it finds the row by that key.
    stopVoice();
    m_playingRecord.clear();
    m_currentSelectCell = nullptr;
}

void ChatTableView::routeByProximity(bool near)
{
    if (!m_player)
        return;
    // Holding the phone to the ear moves the sound to the earpiece together with the
    // play-and-record category; taking it away restores the speaker and the ambient category.
    // Route and category change as a pair.
    m_player->setOutputRoute(near ? platform::AudioPlayer::Route::Earpiece : platform::AudioPlayer::Route::Speaker);
    platform::Sound::shared().setCategory(near ? platform::Sound::Category::PlayAndRecord
                                               : platform::Sound::Category::Ambient);
}

void ChatTableView::stopObservingSensor()
{
    platform::ProximitySensor &sensor = platform::ProximitySensor::shared();
    // Disconnecting when nothing is connected has no effect, so the destructor and the error paths
    // can call this without checking whether a voice was started.
    disconnect(&sensor, &platform::ProximitySensor::proximityStateChanged, this, &ChatTableView::routeByProximity);
    sensor.setMonitoringEnabled(false);
}

// ---- the menu ----

void ChatTableView::cellLongPressed(ChatBaseCell *cell)
{
    if (!cell)
        return;
    // The menu actions run later and take their message from this member, not from a captured
    // cell.
    m_currentSelectCell = cell;
    setFocus();
    std::vector<ui::EditMenu::Item> items;
    // Copying is offered for text messages alone, deleting for all types.
    if (cell->chatItem().contentType == ChatDetailItem::Text)
        items.push_back({CopyText, [this] { copySelectedMessage(); }});
    items.push_back({DeleteText, [this] { deleteSelectedMessage(); }});
    ChatBubbleView *bubble = cell->getChatBubbleView();
    // The bubble's geometry is given in its parent's coordinates, so the parent is the view passed
    // along; the point is the middle of the bubble's top edge.
    ui::EditMenu::showAt(bubble->parentWidget(), QPoint(bubble->geometry().center().x(), bubble->y()), std::move(items));
}

void ChatTableView::emojiLabelLongPress(MLEmojiLabel *label)
{
    auto *cell = qobject_cast<ChatBaseCell *>(CommonUtil::getTableViewCellWithContainView(label));
    // A bubble already checked has been through this, so a second long-press signal does not open
    // the menu again.
    if (!cell || cell->getChatBubbleView()->isCheck())
        return;
    // The press landed on the label and not on the bubble, so the bubble is checked by hand before
    // the common path is taken.
    cell->getChatBubbleView()->checkBubbleView();
    cellLongPressed(cell);
}

void ChatTableView::deleteSelectedMessage()
{
    ChatBaseCell *cell = m_currentSelectCell;
    if (!cell)
        return;
    cell->unCheck();
    const ui::IndexPath path = indexPathForCell(cell);
    const QString key = keyOf(cell->chatItem());
    // The cell's index path is only a first guess: the cell may have left the screen or the list
    // may have changed while the menu was open. If the row found there has another key, the list
    // is searched by key, and if the message is gone nothing is deleted.
    qsizetype row = path.isValid() ? path.row : -1;
    if (row < 0 || row >= m_list.size() || keyOf(m_list[row]) != key) {
        row = -1;
        for (qsizetype i = 0; i < m_list.size(); ++i)
            if (keyOf(m_list[i]) == key)
                row = i;
    }
    if (row < 0)
        return;
    // A message the server has not numbered yet is not sent: the row kept for it goes.
    if (!m_list[row].recordId.isEmpty())
        ChatSQLModel::deleteChatDetailItemByMyUserId(m_myUserId, m_list[row]);
    else
        ChatSQLModel::deleteUnsentChatDetailItem(m_myUserId, m_chatTopicId, m_list[row].localId);
    // Removed from the list before the table animates, so rows it asks for meanwhile already have
    // their new indexes.
    m_list.removeAt(row);
    m_currentSelectCell = nullptr;
    deleteRows({ui::IndexPath(0, int(row))}, RowAnimation::Right);
}

void ChatTableView::copySelectedMessage()
{
    if (!m_currentSelectCell)
        return;
    m_currentSelectCell->unCheck();
    // Takes the message's plain content field, not the htmlContent kept beside it.
    QGuiApplication::clipboard()->setText(m_currentSelectCell->chatItem().content);
}
