/*
 * Hosts the carousel, select bar and grid inside a two-section table and switches the grid between
 * two column lists. m_isOrder picks the list, and the views' callbacks, the table's height
 * callback and the requests all go by it. A reply stores its list and marks that tab as finished,
 * but redraws only if its tab is still chosen; showList then fills the grid and reloads the table.
 * The lists are held by shared pointer, so the edit screen can change the same object, and
 * viewDidAppear shows that result before dropping it and asking again. Other screens get their
 * input through StockTalkDict, filled before they open.
 */
#include "talk/StockTalkIndexVC.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "paper/PaperTitleBar.h"
#include "platform/Palette.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/StockTalkSQLManager.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kRecommendIdentifier = QStringLiteral("recommendIdentifier");
const QString kScrollIdentifier = QStringLiteral("myscrollIdentifier");
const QString kIndexMsgParams = QStringLiteral("msg_params");

// A row that holds one of the screen's views.
ui::TableViewCell *holdingCell(ui::TableView *table, const QString &identifier, QWidget *view)
{
    // The table may hand out a new cell or a reused one, so the view is moved only if it sits
    // elsewhere. Qt hides a widget when setParent is called, hence the show() after it; this is
    // also what first reveals the carousel and the grid, which viewDidLoad creates hidden.
    ui::TableViewCell *cell = table->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(identifier);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
        cell->setSeparatorVisible(false);
    }
    if (view->parentWidget() != cell->contentView()) {
        view->setParent(cell->contentView());
        view->show();
    }
    return cell;
}

} // namespace

StockTalkIndexVC::StockTalkIndexVC() = default;

StockTalkIndexVC::~StockTalkIndexVC()
{
    // The table is a child widget and is destroyed after this body, so it must not keep this
    // screen as data source or delegate. It is null if viewDidLoad never ran.
    if (m_myTableView) {
        m_myTableView->tableView()->setDataSource(nullptr);
        m_myTableView->tableView()->setDelegate(nullptr);
    }
    // The views the rows hold call the screen back while they go: they go first.
    delete m_recommendView;
    // Deleting a child widget also takes it out of its parent, so the cell or screen that holds it
    // won't delete it a second time. For a screen that never loaded these pointers are null and
    // delete does nothing.
    delete m_listView;
    delete m_selectView;
}

QString StockTalkIndexVC::userId() const
{
    const QMXUser *me = user();
    return me ? me->userId : Session::current().userId();
}

void StockTalkIndexVC::viewDidLoad()
{
    const PaperTitleBar bar = PaperTitleBar::create(this);
    ui::setTag(bar.title, TitleTag);
    bar.title->setText(Title);
    ui::setTag(bar.back, StockTalkBaseVC::ButtonTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { gobackBtnPressed(); });
    m_mailButton = bar.addRightButton(QStringLiteral("消息"));
    m_mailButton->setObjectName(QStringLiteral("mailButton"));
    connect(m_mailButton, &QPushButton::clicked, this, [this] { mailBtnPressed(); });
    m_mailMark = new QLabel(m_mailButton);
    m_mailMark->setObjectName(QStringLiteral("mailMark"));
    // The mark is 9 pixels wide and starts 12 from the button's right edge, which leaves a gap of
    // 3.
    m_mailMark->setGeometry(m_mailButton->width() - 12, 8, 9, 9);
    m_mailMark->setStyleSheet(QStringLiteral("QLabel { background: rgb(236, 64, 48); border-radius: 4px; }"));
    // The mark lies on top of the button; without this attribute a click on the mark would not go
    // straight to the button.
    m_mailMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::setTag(m_mailMark, MailMarkTag);
    m_mailMark->hide();

    const int top = ui::metrics::titleBarHeight;
    const int height = ui::Window::mainScreenBounds().height() - top;
    auto *wall = new QWidget(this);
    wall->setObjectName(QStringLiteral("wall"));
    wall->setAutoFillBackground(true);
    QPalette wallPalette = wall->palette();
    wallPalette.setColor(QPalette::Window, ui::colors::talkBackground);
    wall->setPalette(wallPalette);
    wall->setGeometry(0, top, ui::metrics::screenWidth, height);
    ui::setTag(wall, WallTag);

    // The carousel, the select bar and the grid, with the screen as their delegate; made before
    // the list, which asks for them at once.
    m_recommendView = new StockTalkAlbumRecommendView(this);
    m_recommendView->setDelegate(this);
    m_recommendView->hide();
    m_selectView = new StockTalkAlbumSelectView(this);
    m_selectView->setDelegate(this);
    m_selectView->hide();
    // The grid starts with the height for one item, the same height heightForRowAtIndexPath works
    // out while there is no list.
    m_listView = new StockTalkAlbumListView(
        QRect(0, 0, ui::metrics::screenWidth, StockTalkAlbumListView::getHeightByItemCount(1)), this);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setDelegate(this);
    m_listView->hide();

    // The page: a list with a load-more footer only, behind everything but the wall.
    m_myTableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, height),
                                            QMXRefreshTableView::FooterOnly, this);
    m_myTableView->setObjectName(QStringLiteral("myTableView"));
    m_myTableView->setRefreshTableViewDelegate(this);
    m_myTableView->setTableViewStyle(QMXRefreshTableView::StyleDarkGrey);
    m_myTableView->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_myTableView->tableView()->setBackgroundColor(Qt::transparent);
    // The order of the two lower() calls matters: each sends its widget to the very bottom, so the
    // wall, lowered last, ends up under the table. Swapped, the wall would cover the page.
    m_myTableView->lower();
    wall->lower();

    StockTalkBaseVC::viewDidLoad();

    // Both tabs start as not finished, so pressing one before its first accepted reply sends a
    // request. No column request goes out here: viewDidAppear sends it, on the first appearance as
    // on later ones.
    m_pageCount = 1;
    m_isOrder = true;
    m_isOrderRequsestFinished = false;
    m_isCreateRequestFinished = false;
    reqBannerData();
    // A message's parameters meant for a screen this one opened are stale by now.
    if (getValueFromModelDictionary(kIndexMsgParams, kIndexMsgParams).isValid())
        removeModelDictionaryFromParamDictionary(kIndexMsgParams);
    if (QMXBaseParserJson::boolValue(getValueFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage))) {
        showWelcomeImageWithType(7);
        // Removed once used, so the picture isn't shown again the next time this screen loads.
        removeParamFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage);
    }
    m_myTableView->reloadData();
}

void StockTalkIndexVC::viewDidAppear(bool animated)
{
    StockTalkBaseVC::viewDidAppear(animated);
    m_recommendView->beginAutoScroll();
    // Only the chosen tab's list is shown and dropped; the other stays as it was. The list may
    // have been changed by the edit screen in the meantime, so showing it first makes a removed
    // column disappear before the reply comes. The reset leaves the pointer null until then, so
    // code that reads the list must allow for null.
    if (m_isOrder) {
        if (m_myOrderList && !m_myOrderList->isEmpty())
            reloadMyOrderData();
        m_myOrderList.reset();
    } else {
        if (m_myCreateList && !m_myCreateList->isEmpty())
            reloadMyCreateData();
        m_myCreateList.reset();
    }
    reqAlbumData(1);
    reqStockTalkDataIsNew();
}

void StockTalkIndexVC::viewWillDisappear(bool animated)
{
    StockTalkBaseVC::viewWillDisappear(animated);
    m_recommendView->stopAutoScroll();
}

void StockTalkIndexVC::gobackBtnPressed() { goBack(); }

void StockTalkIndexVC::mailBtnPressed() { pageToViewControllerForName(QStringLiteral("STMyMsgViewController")); }

// ---- requests -------------------------------------------------------------------------------------

void StockTalkIndexVC::reqBannerData()
{
    showProgressDefaultText();
    // When send returns false the failure handler is called by hand, so the progress display
    // started above is dismissed on that path too. The other requests here follow the same
    // pattern.
    if (!StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::GetBanner, {},
                                              [this](const QVariant &reply) { reqStockTalkGetBannerFinished(reply); },
                                              [this] { reqStockTalkGetBannerFailed(); }))
        reqStockTalkGetBannerFailed();
}

void StockTalkIndexVC::reqAlbumData(qint64 page)
{
    // Each reply is read for the tab it was asked for, whichever tab is chosen when it comes.
    if (m_isOrder) {
        // The reply handler goes by m_pageCount to choose between replacing and appending, so page
        // 1 must reset it before the request is sent.
        if (page == 1)
            m_pageCount = 1;
        if (!StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::GetOrderTalk, {userId(), page},
                                                  [this](const QVariant &reply) { reqStockTalkGetOrderFinished(reply); },
                                                  [this] { reqStockTalkGetOrderTalkFailed(); }))
            reqStockTalkGetOrderTalkFailed();
        return;
    }
    showProgressDefaultText();
    // The page argument is not used for hosted columns: page 1 is asked for whatever the caller
    // passed.
    if (!StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::GetCreateTalk, {userId(), qint64(1)},
                                              [this](const QVariant &reply) { reqStockTalkGetCreateFinished(reply); },
                                              [this] { reqStockTalkGetOrderTalkFailed(); }))
        reqStockTalkGetOrderTalkFailed();
}

void StockTalkIndexVC::reqStockTalkDataIsNew()
{
    // The store call receives these four as variables to fill; each starts as "0", which is what
    // gets sent for a time it leaves untouched. The same user id serves the lookup and the
    // request.
    QString orderTime = QStringLiteral("0"), createTime = QStringLiteral("0"), guestTime = QStringLiteral("0"),
            msgTime = QStringLiteral("0");
    const QString me = userId();
    StockTalkSQLManager::selectTalkIsNewSQL(me, orderTime, createTime, guestTime, msgTime);
    if (!StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::GetIsNew,
                                              {me, orderTime, createTime, guestTime, msgTime},
                                              [this](const QVariant &reply) { reqStockTalkDataIsNewFinished(reply); },
                                              [this] { httpBaseFalidWithLog(); }))
        httpBaseFalidWithLog();
}

void StockTalkIndexVC::stopLoadingTableView()
{
    // Clearing bNDLoading matters because refreshTableFooterDataSourceIsLoading reports it to the
    // footer. This runs for accepted, refused and failed column replies alike.
    m_myTableView->bNDLoading = false;
    m_myTableView->footerViewNoData();
}

void StockTalkIndexVC::reqStockTalkGetOrderFinished(const QVariant &reply)
{
    stopLoadingTableView();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))
        return;
    const QList<StockTalkAlbumItem> page = StockTalkJsonParser().parserAlbumListByDict(reply, true);
    if (!page.isEmpty()) {
        // Page 1 replaces the list, and so does a later page that finds no list to add to, because
        // an appearance may have dropped it. Otherwise the page is appended to the existing
        // object, which keeps it the same one for whoever shares it.
        if (m_pageCount == 1 || !m_myOrderList)
            m_myOrderList = std::make_shared<QList<StockTalkAlbumItem>>(page);
        else
            m_myOrderList->append(page);
        m_isOrderRequsestFinished = true;
        if (m_isOrder)
            reloadMyOrderData();
        return;
    }
    // An empty later page means the end was reached, so the step made by the footer is taken back:
    // with 2 pages loaded, page 3 comes back empty, the count returns to 2, and the next load-more
    // asks for 3 again.
    if (m_pageCount > 1) {
        --m_pageCount;
        return;
    }
    // A user without subscriptions still gets the ring that leads to the columns to subscribe to.
    m_myOrderList = std::make_shared<QList<StockTalkAlbumItem>>();
    m_isOrderRequsestFinished = true;
    if (m_isOrder)
        reloadMyOrderData();
}

void StockTalkIndexVC::reqStockTalkGetCreateFinished(const QVariant &reply)
{
    dismissProgress();
    stopLoadingTableView();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))
        return;
    // An empty list is stored as well and counts as finished, so a user who hosts nothing still
    // gets the entry ring. A refused reply returned above without setting the flag, so pressing
    // the tab later asks again.
    m_myCreateList = std::make_shared<QList<StockTalkAlbumItem>>(StockTalkJsonParser().parserAlbumListByDict(reply, false));
    m_isCreateRequestFinished = true;
    if (!m_isOrder)
        reloadMyCreateData();
}

void StockTalkIndexVC::reqStockTalkGetOrderTalkFailed()
{
    dismissProgress();
    stopLoadingTableView();
    showToastCenter(ListFailedText);
}

void StockTalkIndexVC::reqStockTalkGetBannerFinished(const QVariant &reply)
{
    dismissProgress();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToastCenter(BannerRefusedText);
        return;
    }
    m_recommendList = StockTalkJsonParser().parserStockTalkBannerList(reply);
    m_recommendView->setAlbumList(m_recommendList);
    m_recommendView->reloadData();
}

void StockTalkIndexVC::reqStockTalkGetBannerFailed()
{
    dismissProgress();
    showToastCenter(BannerFailedText);
}

void StockTalkIndexVC::reqStockTalkDataIsNewFinished(const QVariant &reply)
{
    // True is the state for nothing new. All the marks are reset first, so one left by an earlier
    // reply does not survive, not even when this reply is refused; then each flag in the reply
    // sets its own.
    m_selectView->setNewIcon(2, true);
    m_selectView->setNewIcon(3, true);
    m_mailMark->hide();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))
        return;
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("newCreate")))
        m_selectView->setNewIcon(2, false);
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("newGuest")))
        m_selectView->setNewIcon(3, false);
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("newMsg")))
        m_mailMark->show();
}

// ---- showing --------------------------------------------------------------------------------------

void StockTalkIndexVC::reloadMyOrderData() { showList(m_myOrderList, true); }

void StockTalkIndexVC::reloadMyCreateData() { showList(m_myCreateList, false); }

void StockTalkIndexVC::showList(const StockTalkAlbumListRef &list, bool order)
{
    // A null list is treated as an empty one. The grid gets its own copy, so later changes to the
    // shared list show up only after another showList.
    const QList<StockTalkAlbumItem> items = list ? *list : QList<StockTalkAlbumItem>();
    m_listView->setAlbumListData(items);
    // The entry ring is offered only below the limit: with 29 subscriptions it is added, with 30
    // it is not; with 1 hosted column it is added, with 2 it is not.
    if (order && items.size() < MostSubscribed)
        m_listView->addOrderAlbumBtn();
    if (!order && items.size() < MostHosted)
        m_listView->addCreateAlbumBtn();
    // The table is reloaded before the grid because its height callback resizes the grid to fit
    // the list, and the grid is laid out after that.
    m_myTableView->reloadData();
    m_listView->reloadView();
}

// ---- select bar, grid, carousel -------------------------------------------------------------------

void StockTalkIndexVC::StockTalkAlbumSelectViewMyOrderBtnPressed()
{
    putValueToParamDictionary(StockTalkDict, QStringLiteral("1"), QStringLiteral("isOrder"));
    // m_isOrder must change before either branch: reloading uses it for the row height, and
    // reqAlbumData uses it to choose the request.
    m_isOrder = true;
    if (m_isOrderRequsestFinished)
        reloadMyOrderData();
    else
        reqAlbumData(1);
}

void StockTalkIndexVC::StockTalkAlbumSelectViewMyCreateBtnPressed()
{
    putValueToParamDictionary(StockTalkDict, QStringLiteral("0"), QStringLiteral("isOrder"));
    m_isOrder = false;
    if (m_isCreateRequestFinished)
        reloadMyCreateData();
    else
        reqAlbumData(1);
}

void StockTalkIndexVC::StockTalkAlbumSelectViewModifierBtnPressed()
{
    putValueToParamDictionary(StockTalkDict, m_isOrder ? QStringLiteral("1") : QStringLiteral("0"),
                              QStringLiteral("isOrder"));
    StockTalkAlbumListRef list = m_isOrder ? m_myOrderList : m_myCreateList;
    if (!list) {
        // Not yet come: the edit screen and the home still share the list that will hold it.
        list = std::make_shared<QList<StockTalkAlbumItem>>();
        (m_isOrder ? m_myOrderList : m_myCreateList) = list;
    }
    // The variant carries the shared pointer, not a copy of the columns, so a column removed on
    // the edit screen is gone from this list too.
    putValueToParamDictionary(StockTalkDict, QVariant::fromValue(list), QStringLiteral("albumList"));
    pageToViewControllerForName(QStringLiteral("StockTalkDeleteAlbumVC"));
}

void StockTalkIndexVC::StockTalkAlbumSelectViewGuestBtnPressed()
{
    pageToViewControllerForName(QStringLiteral("StockTalkGuestInfoController"));
}

void StockTalkIndexVC::StockTalkAlbumListViewItemSelected(const StockTalkAlbumItem &item)
{
    // The two entry rings arrive through the same callback as real columns and are told apart by
    // their reserved ids. They must be handled first, before an id is looked up or written to the
    // store.
    if (item.talkId == StockTalkAlbumView::OrderEntryId) {
        pageToViewControllerForName(QStringLiteral("StockTalkSubscribed"));
        return;
    }
    if (item.talkId == StockTalkAlbumView::CreateEntryId) {
        pageToViewControllerForName(QStringLiteral("STCreateColumnViewController"));
        return;
    }
    // Opened: the column is no longer new, here and in the store.
    if (StockTalkAlbumListRef list = m_isOrder ? m_myOrderList : m_myCreateList)
        for (StockTalkAlbumItem &kept : *list)
            if (kept.talkId == item.talkId)
                kept.isNew = false;
    // The store is updated even when the list is null, as it can be between an appearance and its
    // reply.
    StockTalkSQLManager::setAlbumItemIsNew(false, m_isOrder, item.talkId);
    putValueToParamDictionary(StockTalkDict, item.talkId, QStringLiteral("talkId"));
    putValueToParamDictionary(StockTalkDict, item.talkName, QStringLiteral("talkName"));
    pageToViewControllerForName(m_isOrder ? QStringLiteral("StockTalkInfoController")
                                          : QStringLiteral("StockTalkMyInfoController"));
}

void StockTalkIndexVC::StockTalkAlbumRecommendViewDidSelected(const StockTalkAlbumItem &item)
{
    // A banner column opens the same screen as a subscribed one, whichever tab is chosen, and
    // passes on only its id.
    putValueToParamDictionary(StockTalkDict, item.talkId, QStringLiteral("talkId"));
    pageToViewControllerForName(QStringLiteral("StockTalkInfoController"));
}

// ---- table ----------------------------------------------------------------------------------------

ui::TableViewCell *StockTalkIndexVC::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        // Each section has its own identifier, so a cell that holds the carousel is never reused
        // for the grid.
        ui::TableViewCell *cell = holdingCell(tableView, kRecommendIdentifier, m_recommendView);
        m_recommendView->move(0, 0);
        return cell;
    }
    ui::TableViewCell *cell = holdingCell(tableView, kScrollIdentifier, m_listView);
    m_listView->move(0, 0);
    return cell;
}

qreal StockTalkIndexVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0)
        return m_recommendView->height();
    const StockTalkAlbumListRef list = m_isOrder ? m_myOrderList : m_myCreateList;
    // The extra one makes room for the entry ring: 5 columns get the height for 6 items, and a
    // null list gets the height for 1. The count comes from the chosen tab's list, not from what
    // the grid holds, and asking for the height also resizes the grid.
    const int height = StockTalkAlbumListView::getHeightByItemCount((list ? list->size() : 0) + 1);
    m_listView->resize(m_listView->width(), height);
    return height;
}

qreal StockTalkIndexVC::heightForHeaderInSection(ui::TableView *, int section)
{
    return section == 1 ? m_selectView->height() : 0;
}

QWidget *StockTalkIndexVC::viewForHeaderInSection(ui::TableView *, int section)
{
    if (section != 1)
        return nullptr;
    // The bar was created hidden, so it has to be shown when the table takes it as the header of
    // the grid's section.
    m_selectView->show();
    return m_selectView;
}

void StockTalkIndexVC::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    // Set before anything is requested, since the footer asks through
    // refreshTableFooterDataSourceIsLoading whether a load is running; stopLoadingTableView clears
    // it.
    m_myTableView->bNDLoading = true;
    m_myTableView->bDragDir = false;
    if (!m_isOrder) {
        // Hosted columns come in one page: nothing more to load.
        QTimer::singleShot(100, this, [this] { stopLoadingTableView(); });
        return;
    }
    // Counted up before the request so that the reply is treated as a later page: from 1 it
    // becomes 2, page 2 is asked for, and its columns are appended.
    ++m_pageCount;
    reqAlbumData(m_pageCount);
}

bool StockTalkIndexVC::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_myTableView->bNDLoading;
}

// Both scroll callbacks are handed on to the refresh table, which owns the load-more footer; the
// screen itself takes nothing from them.
void StockTalkIndexVC::scrollViewDidScroll(ui::ScrollView *scrollView) { m_myTableView->scrollViewDidScroll(scrollView); }

void StockTalkIndexVC::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_myTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
