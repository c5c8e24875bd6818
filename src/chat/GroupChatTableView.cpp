/*
 * Shows one user's chat topics, stored rows first and server pages after them.
 * selectSqlChatListThenReqNewChatListByUserId sets the user, fills the table from the database and
 * sends a request; a reply with topics is written to the database and the list is read back from
 * there. Pulling down returns to page one, and pulling up asks for the next page. ChatTopicCell
 * draws a row in a four-avatar or a single-avatar layout, chosen by the number of avatar
 * addresses. Hints, toasts and the tapped topic reach the host through optional callbacks.
 */
#include "chat/GroupChatTableView.h"

#include "chat/ChatJonsParser.h"
#include "chat/ChatPalette.h"
#include "chat/ChatSQLModel.h"
#include "core/RootController.h"
#include "core/VeDateUtil.h"
#include "net/NetWorkManage.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/View.h"
#include "text/QMXNewFaceString.h"
#include "toolkit/ElidedLabel.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QTimer>

namespace {

QLabel *makeLabel(QWidget *parent, int tag, const QRect &frame, int pixelSize, const QColor &colour)
{
    // One line each: a long name or message ends in "…".
    auto *label = new ElidedLabel(parent);
    ui::setTag(label, tag);
    // Names and messages are shown literally; the default automatic format would render text that
    // looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(frame);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

} // namespace

// ---- the row ----

ChatTopicCell::ChatTopicCell(bool group)
    : ui::TableViewCell(group ? GroupIdentifier : SingleIdentifier), m_group(group)
{
    setObjectName(reuseIdentifier());
    setBackgroundColor(ui::colors::white);
    setSeparatorVisible(false);
    QWidget *content = contentView();
    // The layout is fixed here and tied to the reuse identifier, so a dequeued cell has the
    // avatars its kind of topic needs.
    if (group) {
        m_pane = new QWidget(content);
        ui::setTag(m_pane, 302);
        m_pane->setGeometry(10, 10, 50, 50);
        m_pane->setObjectName(QStringLiteral("avatarPane"));
        // The selector names the pane, so the grey and the rounding do not spread to the avatars
        // inside it.
        m_pane->setStyleSheet(QStringLiteral("QWidget#avatarPane{background:%1;border-radius:3px;}")
                                  .arg(ui::colors::css(chat::colors::avatarPane)));
        for (int i = 0; i < 4; ++i) {
            // A two by two grid: avatar 3 sits at (26, 26) and ends at 48, leaving the same 2
            // point margin as at the top left.
            auto *avatar = new QMXImageAndDownFile(QRect(2 + (i % 2) * 24, 2 + (i / 2) * 24, 22, 22), m_pane);
            ui::setTag(avatar, 101 + i);
            m_avatars << avatar;
        }
    } else {
        auto *avatar = new QMXImageAndDownFile(QRect(10, 10, 50, 50), content);
        ui::setTag(avatar, 101);
        m_avatars << avatar;
    }
    for (QMXImageAndDownFile *avatar : std::as_const(m_avatars))
        avatar->setCanGoFriendPage(false);
    m_name = makeLabel(content, 201, QRect(70, 13, 165, 22), 16, chat::colors::listName);
    m_content = makeLabel(content, 202, QRect(70, 40, 240, 18), 13, chat::colors::listContent);
    m_time = makeLabel(content, 203, QRect(235, 14, 77, 16), 11, chat::colors::listTime);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_unread = new QLabel(content);
    ui::setTag(m_unread, 301);
    m_unread->setObjectName(QStringLiteral("unreadMark"));
    // Centred near the avatar's top right corner at (60, 10). It is created after the avatars and
    // so is drawn over them.
    m_unread->setGeometry(54, 6, 10, 10);
    m_unread->setPixmap(platform::Bundle::image(QStringLiteral("chat_unread_mark"), QSize(10, 10)));
    m_unread->setScaledContents(true);
    auto *line = new QWidget(content);
    line->setGeometry(70, RowHeight - 1, ui::metrics::screenWidth - 70, 1);
    line->setAutoFillBackground(true);
    QPalette lp = line->palette();
    lp.setColor(QPalette::Window, chat::colors::listSeparator);
    line->setPalette(lp);
}

QString ChatTopicCell::nameText(const ChatTopicItem &topic, bool group, bool spaceBeforeCount)
{
    if (!group)
        return topic.name;
    // At most three names are shown, and the number is the topic's own count rather than the names
    // counted here. "A,B,C,D,E" with a count of 5 becomes "A,B,C...(5)".
    const QStringList names = topic.name.split(QLatin1Char(','));
    QString shown = names.mid(0, 3).join(QLatin1Char(','));
    if (names.size() >= 5)
        shown += QStringLiteral("...");
    return (spaceBeforeCount ? QStringLiteral("%1 (%2)") : QStringLiteral("%1(%2)")).arg(shown).arg(topic.count);
}

void ChatTopicCell::setTopic(const ChatTopicItem &topic)
{
    // Rebuilt on each call with one entry per avatar slot, in order; a slot without an address
    // gets an empty string so that the positions still match.
    m_shown.clear();
    if (m_group) {
        const QStringList urls = topic.headurl.split(QLatin1Char(','));
        for (int i = 0; i < m_avatars.size(); ++i) {
            QMXImageAndDownFile *avatar = m_avatars.at(i);
            const QString url = i < urls.size() ? urls.at(i).trimmed() : QString();
            if (url.isEmpty()) {
                // A reused cell may still hold another topic's picture, so it is cleared as well
                // as hidden.
                avatar->setImage(QImage());
                avatar->hide();
                m_shown << QString();
                continue;
            }
            avatar->show();
            avatar->showImageViewWithURL(url, false, false);
            m_shown << url;
        }
    } else {
        m_avatars.first()->showImageViewWithURL(topic.headurl, false, QString(), true);
        m_shown << topic.headurl;
    }
    m_name->setText(nameText(topic, m_group, m_spaceBeforeCount));
    m_content->setText(QMXNewFaceString::previewText(topic.chatContent));
    m_time->setText(VeDateUtil::dateFormatter(topic.createTime));
    // Set in both directions, since a reused cell may come from a topic in the other state.
    m_unread->setVisible(!topic.isRead);
}

// ---- the list ----

GroupChatTableView::GroupChatTableView(const QRect &frame, QWidget *parent)
    : QMXRefreshTableView(frame, HeaderAndFooter, parent)
{
    setObjectName(QStringLiteral("chatTableView"));
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    setRefreshTableViewDelegate(this);
    platform::NotificationCenter::defaultCenter().addObserver(this, RootBackgroundChatFinished,
                                                              [this](const auto &) { getChatList(); });
}

GroupChatTableView::~GroupChatTableView()
{
    // The observer's closure holds this object, so it must be gone before the list is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    setRefreshTableViewDelegate(nullptr);
}

void GroupChatTableView::setGcDelegate(QObject *context, GroupChatTableViewDelegate delegate)
{
    m_hostContext = context;
    m_host = std::move(delegate);
}

void GroupChatTableView::readStored(qint64 count)
{
    // Replaces the whole list with the first count rows instead of appending to it.
    m_allChatList = ChatSQLModel::selectChatTopicListByMyUserId(m_myUserId, 0, count);
}

void GroupChatTableView::selectSqlChatListThenReqNewChatListByUserId(const QString &userId)
{
    m_myUserId = userId;
    readStored(PageSize);
    reloadData();
    // The waiting hint is only for an empty screen; with stored rows to look at, the request runs
    // quietly.
    if (m_allChatList.isEmpty() && m_hostContext && m_host.GCShowHud)
        m_host.GCShowHud();
    getChatList();
}

void GroupChatTableView::getChatList()
{
    // A background notification can arrive before a user is set; there is nothing to ask for then.
    if (m_myUserId.isEmpty())
        return;
    // Pages count from 1: page 1 starts at 0 and page 3 at 2 * PageSize.
    m_lastStart = (m_pageCountValue - 1) * PageSize;
    m_requesting = true;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getAllChatTopicList(
        this, m_myUserId, m_lastStart, PageSize, [this](const QVariant &reply) { getAllChatListFinished(reply); },
        [this](const QMXHttpError &) { getAllChatListFailed(); });
    // No request object counts as a failure. It is reported from the event loop, so the caller
    // finishes its own work first, and not at all if the list is destroyed before then.
    if (!sent)
        QTimer::singleShot(0, this, [this] { getAllChatListFailed(); });
}

void GroupChatTableView::getAllChatListFinished(const QVariant &reply)
{
    m_requesting = false;
    const QList<ChatTopicItem> topics = ChatJonsParser().parserChatTopicList(reply);
    if (topics.isEmpty() && m_pageCountValue > 1 && m_hostContext && m_host.GCShowLastRecordToast)
        m_host.GCShowLastRecordToast();
    if (!topics.isEmpty()) {
        ChatSQLModel::updateAllChatTopicListByMyUserId(m_myUserId, topics);
        // Reads from the top through the current page, so after page 3 arrives the rows of pages 1
        // and 2 stay in the list.
        readStored(m_pageCountValue * PageSize);
        if (m_pageCountValue > 1)
            footerViewFinish();
        else
            headerViewFinish();
    } else {
        setPageCount(m_pageCountValue - 1);
        headerViewFinish();
        footerViewNoData();
    }
    // Both flags are cleared because the reply does not tell which pull started it.
    bRDLoading = false;
    bNDLoading = false;
    reloadData();
    if (m_hostContext && m_host.GCHideHud)
        m_host.GCHideHud();
}

// The rows already shown stay as they are; only the loading state and the page count are undone.
void GroupChatTableView::getAllChatListFailed()
{
    m_requesting = false;
    headerViewFinish();
    footerViewNoData();
    bRDLoading = false;
    bNDLoading = false;
    if (m_hostContext && m_host.GCHideHud)
        m_host.GCHideHud();
    if (m_hostContext && m_host.GCShowToast)
        m_host.GCShowToast(NetworkFailText);
    // Gives back the step pullUp took: a failed page 4 returns to 3, and the next pull asks for
    // page 4 again.
    if (m_pageCountValue > 1)
        setPageCount(m_pageCountValue - 1);
}

void GroupChatTableView::pullDown()
{
    bRDLoading = true;
    bDragDir = true;
    setPageCount(1);
    getChatList();
}

void GroupChatTableView::pullUp()
{
    bNDLoading = true;
    bDragDir = false;
    // Raised before the request, because getChatList works out the start row from it.
    setPageCount(m_pageCountValue + 1);
    getChatList();
}

ui::TableViewCell *GroupChatTableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    const ChatTopicItem &topic = m_allChatList.at(indexPath.row);
    // Two or more addresses make a group: "a,b" splits into two parts, while "a" and an empty
    // string each give one.
    const bool group = topic.headurl.split(QLatin1Char(',')).size() >= 2;
    const QString identifier = group ? ChatTopicCell::GroupIdentifier : ChatTopicCell::SingleIdentifier;
    auto *cell = qobject_cast<ChatTopicCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new ChatTopicCell(group);
    cell->setTopic(topic);
    return cell;
}

void GroupChatTableView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_allChatList.size())
        return;
    ChatTopicItem &topic = m_allChatList[indexPath.row];
    // Marked in memory for the redraw and in the database as well, or the next readStored would
    // bring the unread mark back.
    topic.isRead = true;
    ChatSQLModel::setIsReadForChatTopicByMyUserId(m_myUserId, topic.chatTopicId);
    tableView->reloadRows({indexPath});
    // Remembered before the host is told, so reloadSelectRow and deleteSelectRow already refer to
    // this row inside the callback.
    m_currentSelectRow = indexPath.row;
    if (m_hostContext && m_host.GCSelectedTopic)
        m_host.GCSelectedTopic(topic);
}

void GroupChatTableView::reloadSelectRow()
{
    // Covers both no selection (-1) and a list that a reload has made shorter than the remembered
    // row.
    if (m_currentSelectRow < 0 || m_currentSelectRow >= m_allChatList.size())
        return;
    // The conversation may have moved on: the stored topic is the truth.
    if (const std::optional<ChatTopicItem> stored =
            ChatSQLModel::selectChatTopicItemByMyUserId(m_myUserId, m_allChatList.at(m_currentSelectRow).chatTopicId))
        m_allChatList[m_currentSelectRow] = *stored;
    tableView()->reloadRows({ui::IndexPath(0, m_currentSelectRow)});
}

void GroupChatTableView::deleteSelectRow()
{
    if (m_currentSelectRow < 0 || m_currentSelectRow >= m_allChatList.size())
        return;
    // The topic leaves the list before the table is told, so the row count already fits when the
    // table removes the row.
    const ChatTopicItem topic = m_allChatList.takeAt(m_currentSelectRow);
    ChatSQLModel::deleteChatTopicItem(m_myUserId, topic.chatTopicId);
    tableView()->deleteRows({ui::IndexPath(0, m_currentSelectRow)}, ui::TableView::RowAnimation::Right);
    // The next topic now has the old index; without this reset a second call would delete that
    // one.
    m_currentSelectRow = -1;
}

void GroupChatTableView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Passed on unchanged, as in the two drag handlers below; without these calls
    // QMXRefreshTableView would no longer see the scrolling.
    QMXRefreshTableView::scrollViewDidScroll(scrollView);
}

void GroupChatTableView::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    QMXRefreshTableView::scrollViewDidEndDragging(scrollView, willDecelerate);
}

void GroupChatTableView::scrollViewWillBeginDragging(ui::ScrollView *scrollView)
{
    QMXRefreshTableView::scrollViewWillBeginDragging(scrollView);
}
