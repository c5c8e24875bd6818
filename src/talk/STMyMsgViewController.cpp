/*
 * Pages through the user's messages and plays their voices in place. A pull or the first load sets
 * the cursor pair m_msgId and m_msgTime, send() passes it on, and one of four reply handlers puts
 * the rows into m_tableData and redraws the table. m_bReqFinished is the gate for the pulls:
 * send() closes it and each of the four handlers opens it again. m_curSelRow is the row whose
 * voice is loading or playing, or -1; the player, the download and the row flags all go by it, so
 * it has to follow its message when rows are put in above.
 */
#include "talk/STMyMsgViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "paper/PaperTitleBar.h"
#include "platform/AudioPlayer.h"
#include "platform/ScreenRegistry.h"
#include "platform/TableView.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/STMyMsgCell.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/StockTalkSQLManager.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QAbstractButton>
#include <QPushButton>

namespace {

// Serves as both the dictionary name and the key inside it when a tapped message hands its params
// on.
const QString kMsgParams = QStringLiteral("msg_params");
const QColor kOddRow(39, 39, 39);

} // namespace

STMyMsgViewController::STMyMsgViewController() = default;

// The refresh view is still null if viewDidLoad never ran. Where it exists, the table is cut off
// from this object first, so that it can't call back for rows while the object is being taken
// down.
STMyMsgViewController::~STMyMsgViewController()
{
    if (m_player)
        m_player->stop();
    if (m_refreshTableView) {
        m_refreshTableView->tableView()->setDataSource(nullptr);
        m_refreshTableView->tableView()->setDelegate(nullptr);
    }
}

// The loaded user's id wins; the session's id stands in while there is no user object.
QString STMyMsgViewController::userId() const
{
    const QMXUser *me = user();
    return me ? me->userId : Session::current().userId();
}

void STMyMsgViewController::viewDidLoad()
{
    const PaperTitleBar bar = PaperTitleBar::create(this);
    ui::setTag(bar.title, TitleTag);
    bar.title->setText(Title);
    ui::setTag(bar.back, StockTalkBaseVC::ButtonTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { backButtonPressed(); });
    const int top = ui::metrics::titleBarHeight;
    const int height = ui::Window::mainScreenBounds().height() - top;
    m_refreshTableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, height),
                                                 QMXRefreshTableView::HeaderAndFooter, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    StockTalkBaseVC::viewDidLoad();

    // Armed here so that the first older page with rows writes its top message to the store;
    // reqGetMoreMsgFinished then disarms it.
    m_bIsInsertSql = true;
    // The cursor has to be reset before requestOlder() below, because send() reads it from these
    // members and takes no arguments for it.
    m_msgId = StartId;
    m_msgTime = StartTime;
    m_tableData.clear();
    m_refreshTableView->setTvDelegate(this);
    m_refreshTableView->setTableViewStyle(QMXRefreshTableView::StyleDarkGrey);
    m_refreshTableView->bDragDir = true;
    ui::TableView *table = m_refreshTableView->tableView();
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // One factory for each identifier that cellForRowAtIndexPath asks for. The voice key is
    // connected here, once in a cell's life, and not when the cell is filled, since a reused cell
    // would gain one more connection with each fill. The lambda keeps the key and no row number,
    // because the row is looked up at the tap.
    for (const bool avatar : {true, false})
        table->registerCellFactory(avatar ? STMyMsgCell::AvatarIdentifier : STMyMsgCell::PlainIdentifier,
                                   [this, avatar] {
                                       auto *cell = new STMyMsgCell(avatar);
                                       QPushButton *key = cell->voiceKey();
                                       connect(key, &QPushButton::clicked, this, [this, key] { playBtnPressed(key); });
                                       return cell;
                                   });
    // The newest page comes as the page older than the start cursor.
    requestOlder();
    m_curSelRow = -1;
}

// Leaving the page ends the current voice, also one still downloading: with m_curSelRow back at
// -1, downloadFinished drops the file when it comes.
void STMyMsgViewController::viewWillDisappear(bool animated)
{
    StockTalkBaseVC::viewWillDisappear(animated);
    playEndOrError();
}

void STMyMsgViewController::backButtonPressed() { goBack(); }

// ---- requests -------------------------------------------------------------------------------------

void STMyMsgViewController::requestNewer() { send(true); }

void STMyMsgViewController::requestOlder() { send(false); }

void STMyMsgViewController::send(bool newer)
{
    // Closed before the request goes out, so that a handler run from within this call, as in the
    // unsent case below, has the last word and leaves the gate open.
    m_bReqFinished = false;
    showProgressDefaultText();
    const QString &selector = newer ? StockTalkRoomRequests::MyMsg : StockTalkRoomRequests::GetMoreMyMsg;
    const bool sent = StockTalkRoomRequests::shared().send(
        this, selector, {userId(), m_msgId, m_msgTime},
        [this, newer](const QVariant &reply) { newer ? reqMyMsgFinished(reply) : reqGetMoreMsgFinished(reply); },
        [this, newer] { newer ? reqMyMsgFailed() : reqGetMoreMsgFailed(); });
    // A request that could not be sent goes through the same failure handler as a network error;
    // otherwise the progress display would stay and the closed gate would turn away every later
    // pull.
    if (!sent)
        newer ? reqMyMsgFailed() : reqGetMoreMsgFailed();
}

// Writes only row 0, the newest message, so callers put new rows in place first. An empty list
// writes nothing.
void STMyMsgViewController::storeTop()
{
    if (!m_tableData.isEmpty())
        StockTalkSQLManager::insertStockTalkMyMsg(userId(), m_tableData.first());
}

void STMyMsgViewController::reqMyMsgFinished(const QVariant &reply)
{
    // Opened ahead of the early returns, so a refused or empty reply also lets the next pull
    // through.
    m_bReqFinished = true;
    dismissProgress();
    m_refreshTableView->bRDLoading = false;
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToastCenter(RefusedText);
        m_refreshTableView->headerViewFinish();
        return;
    }
    const QList<StockTalkMyMsgItem> list =
        StockTalkJsonParser().parserStockTalkMyMsgList(QVariant(QMXBaseParserJson::arrayParser(reply, QStringLiteral("myMsgList"))));
    m_refreshTableView->headerViewFinish();
    if (list.isEmpty()) {
        showToastCenter(NewestText);
        return;
    }
    // Each goes on top in reply order: the reply's last message ends up first.
    for (const StockTalkMyMsgItem &item : list)
        m_tableData.prepend(item);
    // The rows moved down by the length of the reply, and the playing one with them: with row 2
    // playing and 3 new messages, m_curSelRow becomes 5. Without this the end of the voice would
    // clear the flags of another message.
    if (m_curSelRow >= 0)
        m_curSelRow += list.size();
    storeTop();
    m_refreshTableView->reloadData();
}

void STMyMsgViewController::reqMyMsgFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    m_refreshTableView->bRDLoading = false;
    showToastCenter(NewerFailedText);
    m_refreshTableView->headerViewFinish();
}

// Answers three callers: the first load, a footer pull, and a header pull on an empty list. It
// can't tell which one asked, so it clears both loading flags and ends the header as well as the
// footer.
void STMyMsgViewController::reqGetMoreMsgFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    m_refreshTableView->bNDLoading = false;
    m_refreshTableView->bRDLoading = false;
    m_refreshTableView->headerViewFinish();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToastCenter(RefusedText);
        m_refreshTableView->footerViewNoData();
        return;
    }
    const QList<StockTalkMyMsgItem> list =
        StockTalkJsonParser().parserStockTalkMyMsgList(QVariant(QMXBaseParserJson::arrayParser(reply, QStringLiteral("myMsgList"))));
    if (!list.isEmpty()) {
        // Older rows go below the present ones, so m_curSelRow still points at its message and
        // needs no shift.
        m_tableData.append(list);
        // Later older pages leave row 0 as it is, so only the first one has a top worth storing.
        if (m_bIsInsertSql) {
            storeTop();
            m_bIsInsertSql = false;
        }
        m_refreshTableView->footerViewFinish();
        m_refreshTableView->reloadData();
        return;
    }
    // The last-page toast needs rows to refer to; a user without messages sees none.
    if (!m_tableData.isEmpty())
        showToastCenter(LastPageText);
    m_refreshTableView->footerViewNoData();
}

// The rows and m_curSelRow stay untouched, so a voice goes on playing. The next pull works out its
// cursor afresh from the rows.
void STMyMsgViewController::reqGetMoreMsgFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    m_refreshTableView->bNDLoading = false;
    m_refreshTableView->bRDLoading = false;
    m_refreshTableView->headerViewFinish();
    m_refreshTableView->footerViewNoData();
    showToastCenter(OlderFailedText);
}

// ---- edges ----------------------------------------------------------------------------------------

void STMyMsgViewController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    if (!m_bReqFinished) {
        // A page is on its way: this pull only ends its own animation.
        m_refreshTableView->headerViewFinish();
        return;
    }
    // Set before the request, because a send that fails at once clears the flag inside the call;
    // set afterwards it would stay true with nothing under way.
    m_refreshTableView->bRDLoading = true;
    m_refreshTableView->bDragDir = true;
    // The first row is the newest, so its id and time mark where newer messages begin. With no
    // rows there is no such mark, and the pull repeats the first load: start cursor, older
    // direction.
    if (!m_tableData.isEmpty()) {
        m_msgId = m_tableData.first().msgId;
        m_msgTime = m_tableData.first().msgTime;
        requestNewer();
        return;
    }
    m_msgId = StartId;
    m_msgTime = StartTime;
    requestOlder();
}

bool STMyMsgViewController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_refreshTableView->bRDLoading;
}

void STMyMsgViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    if (!m_bReqFinished) {
        m_refreshTableView->footerViewFinish();
        return;
    }
    m_refreshTableView->bNDLoading = true;
    m_refreshTableView->bDragDir = false;
    // The last row is the oldest one held, so its id and time are the cursor for the page below
    // it. An empty list starts over from the start cursor.
    if (!m_tableData.isEmpty()) {
        m_msgId = m_tableData.last().msgId;
        m_msgTime = m_tableData.last().msgTime;
    } else {
        m_msgId = StartId;
        m_msgTime = StartTime;
    }
    requestOlder();
}

bool STMyMsgViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void STMyMsgViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void STMyMsgViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// ---- rows -----------------------------------------------------------------------------------------

ui::TableViewCell *STMyMsgViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                               const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    // A row outside the list gets a plain cell left unfilled, in step with the height of 0 given
    // to such a row. The cast below holds because both identifiers are registered with factories
    // that make STMyMsgCell.
    const bool avatar = row >= 0 && row < m_tableData.size() && STMyMsgCell::hasAvatar(m_tableData.at(row));
    auto *cell = static_cast<STMyMsgCell *>(tableView->dequeueReusableCell(
        avatar ? STMyMsgCell::AvatarIdentifier : STMyMsgCell::PlainIdentifier, indexPath));
    if (row >= 0 && row < m_tableData.size())
        cell->fill(m_tableData.at(row));
    return cell;
}

qreal STMyMsgViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    return row >= 0 && row < m_tableData.size() ? STMyMsgCell::rowHeight(m_tableData.at(row)) : 0;
}

void STMyMsgViewController::willDisplayCell(ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &indexPath)
{
    // Even rows are set to transparent outright, since a reused cell may still have the grey of an
    // odd row.
    cell->setBackgroundColor(indexPath.row % 2 == 1 ? kOddRow : QColor(Qt::transparent));
}

void STMyMsgViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const int row = indexPath.row;
    if (row < 0 || row >= m_tableData.size())
        return;
    const StockTalkMyMsgItem item = m_tableData.at(row);
    // Only a screen the program has opens; a name from the server is never more than a name.
    if (item.pview.isEmpty() || !ui::ScreenRegistry::instance().contains(item.pview))
        return;
    // The invitation screen receives the whole message, other screens only its params. Either is
    // stored before the page change, so it is already there when the new screen looks for it.
    if (item.pview == InvitationScreen)
        putValueToParamDictionary(StockTalkDict, QVariant::fromValue(item), QStringLiteral("inviteGuestMsgItem"));
    else
        putValueToParamDictionary(kMsgParams, item.params, kMsgParams);
    pageToOrBackWithName(item.pview);
}

// ---- voice ----------------------------------------------------------------------------------------

void STMyMsgViewController::playBtnPressed(QAbstractButton *sender)
{
    const auto *cell = qobject_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(sender));
    if (!cell)
        return;
    // Asked of the table at the tap, because newer messages may have moved the cell's row since it
    // was filled.
    const ui::IndexPath path = m_refreshTableView->tableView()->indexPathForCell(cell);
    if (path.isValid())
        playRow(path.row);
}

// Only a message of msgLevel 3 plays. Take row 2 as current: a tap on 2 while it plays stops it
// and sets m_curSelRow to -1; a tap on 2 while it still downloads changes nothing; a tap on 5
// clears the flags of row 2, redraws it, drops the player and makes 5 current.
void STMyMsgViewController::playRow(int row)
{
    if (row < 0 || row >= m_tableData.size())
        return;
    if (m_tableData.at(row).msgLevel.toInt() != 3)
        return;
    if (m_curSelRow >= 0 && m_curSelRow < m_tableData.size()) {
        StockTalkMyMsgItem &current = m_tableData[m_curSelRow];
        if (m_curSelRow == row) {
            if (m_player && m_player->isPlaying()) {
                m_player->stop();
                m_player.reset();
                current.isPlaying = false;
                current.isDownloading = false;
                reloadRow(row);
                m_curSelRow = -1;
            }
            return;
        }
        current.isPlaying = false;
        current.isDownloading = false;
        reloadRow(m_curSelRow);
    }
    if (m_player) {
        m_player->stop();
        m_player.reset();
    }
    // Has to come before the call below, which redraws the row by this index; downloadFinished
    // later finds its message by it too.
    m_curSelRow = row;
    downloadFileAndPlay(m_tableData[row]);
}

void STMyMsgViewController::downloadFileAndPlay(StockTalkMyMsgItem &item)
{
    const QByteArray cached = QMXCacheManager::dataForURL(item.voiceContent);
    // A null array counts as a miss and leads to the download; a cached entry plays at once
    // without the downloading state.
    if (!cached.isNull()) {
        item.isPlaying = true;
        reloadRow(m_curSelRow);
        startPlayer(cached);
        return;
    }
    // Made at the first download and kept for later ones; it stays hidden, as only its file
    // loading is used.
    if (!m_downFile) {
        m_downFile = new QMXImageAndDownFile(QRect(0, 0, 10, 10), this);
        m_downFile->setObjectName(QStringLiteral("downFile"));
        m_downFile->hide();
        QMXImageAndDownFileDelegate delegate;
        delegate.downloadFileFinish = [this](const QByteArray &data, const QString &url) { downloadFinished(data, url); };
        delegate.downloadFileFail = [this](const QString &) { playEndOrError(); };
        m_downFile->setQmxDelegate(this, delegate);
    }
    item.isDownloading = true;
    const QString url = item.voiceContent;
    reloadRow(m_curSelRow);
    m_downFile->downloadFile(url, QString(), QString(), QString());
}

void STMyMsgViewController::downloadFinished(const QByteArray &data, const QString &url)
{
    // The voice was ended while its file was on the way, so there is no row to play it for.
    if (m_curSelRow < 0 || m_curSelRow >= m_tableData.size())
        return;
    StockTalkMyMsgItem &item = m_tableData[m_curSelRow];
    // A late file of a voice no longer asked for plays nothing.
    if (item.msgLevel.toInt() != 3 || item.voiceContent != url)
        return;
    // The cached bytes are preferred and the delivered ones used when the cache gives null. If
    // both are empty, the row is ended like a failed download.
    QByteArray voice = QMXCacheManager::dataForURL(url);
    if (voice.isNull())
        voice = data;
    if (voice.isEmpty()) {
        playEndOrError();
        return;
    }
    item.isPlaying = true;
    item.isDownloading = false;
    reloadRow(m_curSelRow);
    startPlayer(voice);
}

void STMyMsgViewController::startPlayer(const QByteArray &data)
{
    m_player = platform::AudioPlayer::create();
    // Queued, because playEndOrError() destroys the player, which must not happen while the player
    // is still inside its own callback. The same goes for the decode error below.
    m_player->onFinished = [this](bool) { QMetaObject::invokeMethod(this, [this] { playEndOrError(); }, Qt::QueuedConnection); };
    m_player->onDecodeError = [this](const QString &) {
        QMetaObject::invokeMethod(this, [this] { playEndOrError(); }, Qt::QueuedConnection);
    };
    if (!m_player->prepareToPlay(data) || !m_player->play())
        playEndOrError();
}

// The common end for a finished voice, a decode error, a failed download and leaving the page.
// Setting m_curSelRow to -1 makes a second call return at once, so a queued finish that arrives
// after the page was left does no harm.
void STMyMsgViewController::playEndOrError()
{
    if (m_curSelRow < 0)
        return;
    if (m_curSelRow < m_tableData.size()) {
        m_tableData[m_curSelRow].isPlaying = false;
        m_tableData[m_curSelRow].isDownloading = false;
    }
    if (m_player) {
        if (m_player->isPlaying())
            m_player->stop();
        m_player.reset();
    }
    // The redraw needs the index, so it comes before the reset, and after the flags are cleared,
    // since the cell is filled from them.
    reloadRow(m_curSelRow);
    m_curSelRow = -1;
}

// Redraws one row of the single section 0 through cellForRowAtIndexPath, so changes to the item
// have to be made before the call. A row outside the list is ignored.
void STMyMsgViewController::reloadRow(qint64 row)
{
    if (row < 0 || row >= m_tableData.size())
        return;
    m_refreshTableView->tableView()->reloadRows({ui::IndexPath(0, int(row))}, ui::TableView::RowAnimation::Fade);
}
