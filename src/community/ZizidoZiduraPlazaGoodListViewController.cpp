/*
 * Shows the people who liked a post as rows of avatars with names, loaded page by page. A pull at
 * either edge goes through RefreshEdges to a header or footer load; both end in one request that
 * differs only in its cursor, and the reply either replaces or extends the list before the table
 * is reloaded. A flag set when a load starts tells the reply handler which of the two to do, and
 * the shared finishing step lowers it again. The post's id and like count must be in the shared
 * key store before the view loads, since they are read there and the first request needs the id.
 */
#include "community/ZizidoZiduraPlazaGoodListViewController.h"

#include "community/CommunityTitleBar.h"
#include "community/RefreshEdges.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/ZizidoZiduraKeys.h"
#include "net/NetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPushButton>

namespace {

// A slot is 80 wide with its 50 wide avatar centred, leaving 15 on each side: slot 1 starts at 80,
// so its avatar starts at 95.
constexpr int kSlotWidth = 80;
constexpr int kAvatar = 50;
constexpr int kHeaderHeight = 36;

// One row: four slots of an avatar (tags 1-4) over a name (tags 11-14).
class GoodListRow : public ui::TableViewCell {
public:
    // Builds the slots once with fixed geometry; show() later finds them by tag, so the tag
    // numbers here and there must stay in step. The two tag ranges must not overlap, which limits
    // a row to ten slots.
    GoodListRow() : ui::TableViewCell(ZizidoZiduraPlazaGoodListViewController::CellName)
    {
        setSelectionStyle(SelectionStyle::None);
        for (int i = 0; i < ZizidoZiduraPlazaGoodListViewController::kPerRow; ++i) {
            auto *head = new QMXHeadView(QRect(i * kSlotWidth + (kSlotWidth - kAvatar) / 2, 8, kAvatar, kAvatar), contentView());
            ui::setTag(head, 1 + i);
            auto *name = new QLabel(contentView());
            ui::setTag(name, 11 + i);
            name->setGeometry(i * kSlotWidth + 4, 62, kSlotWidth - 8, 16);
            name->setAlignment(Qt::AlignCenter);
            // Names are user input; plain text keeps QLabel from rendering markup in them.
            name->setTextFormat(Qt::PlainText);
            name->setFont(ui::systemFont(12));
            name->setStyleSheet(QStringLiteral("color:rgb(90,90,90);"));
        }
    }
    // Fills the row from the flat list. With four slots, row 2 starts at index 8; if there are 9
    // likers, slot 0 shows the last one and slots 1 to 3 are hidden. Visibility is set both ways
    // because a reused row may have had a different number of slots filled.
    void show(const QList<ZizidoZiduraPlazaRecord> &likers, int row)
    {
        for (int i = 0; i < ZizidoZiduraPlazaGoodListViewController::kPerRow; ++i) {
            const qsizetype at = qsizetype(row) * ZizidoZiduraPlazaGoodListViewController::kPerRow + i;
            auto *head = static_cast<QMXHeadView *>(ui::viewWithTag(contentView(), 1 + i));
            auto *name = static_cast<QLabel *>(ui::viewWithTag(contentView(), 11 + i));
            const bool has = at < likers.size();
            head->setVisible(has);
            name->setVisible(has);
            if (!has)
                continue;
            const ZizidoZiduraPlazaRecord &liker = likers.at(at);
            const UserInfo user = liker.createUserInfo();
            head->showImageViewWithUserInfo(&user, 2);
            // Shortened to the label's own width and font, so the font has to be set before this
            // runs.
            name->setText(name->fontMetrics().elidedText(liker.userName, Qt::ElideRight, name->width()));
        }
    }
};

} // namespace

ZizidoZiduraPlazaGoodListViewController::ZizidoZiduraPlazaGoodListViewController(QWidget *parent)
    : QMXBaseViewController(parent)
{
    m_edges = new RefreshEdges([this] { loadHeaderRefresh(); }, [this] { loadFootRefresh(); }, this);
}

ZizidoZiduraPlazaGoodListViewController::~ZizidoZiduraPlazaGoodListViewController()
{
    // Pending work is stopped before the table goes, because the load callbacks and reply handlers
    // use both this object and the table. The delegate is cleared first so that the table cannot
    // call back while it is being deleted.
    m_edges->stop();
    removeAllQMXHttpRequest();
    if (m_tvGoodList) {
        m_tvGoodList->setRefreshTableViewDelegate(nullptr);
        delete m_tvGoodList;
        m_tvGoodList = nullptr;
    }
}

void ZizidoZiduraPlazaGoodListViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    community::setScreenBackground(this, ui::colors::white);
    CommunityTitleBar title = CommunityTitleBar::create(this, QStringLiteral("点赞的人"));
    connect(title.back, &QPushButton::clicked, this, &ZizidoZiduraPlazaGoodListViewController::backAction);
    const int top = ui::metrics::titleBarHeight;
    m_tvGoodList = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, std::max(200, height()) - top),
                                           QMXRefreshTableView::HeaderAndFooter, this);
    m_tvGoodList->setObjectName(QStringLiteral("tvGoodList"));
    m_tvGoodList->setRefreshTableViewDelegate(this);
    m_edges->setList(m_tvGoodList);
    ui::TableView *table = m_tvGoodList->tableView();
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(ui::colors::white);
    m_headerView = new QWidget;
    m_headerView->resize(ui::metrics::screenWidth, kHeaderHeight);
    m_lbGoodNum = new QLabel(m_headerView);
    m_lbGoodNum->setObjectName(QStringLiteral("lbGoodNum"));
    m_lbGoodNum->setGeometry(12, 0, ui::metrics::screenWidth - 24, kHeaderHeight);
    m_lbGoodNum->setFont(ui::systemFont(14));
    m_lbGoodNum->setTextFormat(Qt::PlainText);
    table->setTableHeaderView(m_headerView);

    // The id is removed once read, so it serves one opening only; the like count below stays
    // stored.
    const QVariant id = zizidozidura::value(zizidozidura::PlazaDetailId);
    m_squareId = id.toString();
    zizidozidura::remove(zizidozidura::PlazaDetailId);
    // The count is the stored one, not the length of the loaded list, so loading more pages does
    // not change it.
    m_lbGoodNum->setText(QStringLiteral("共%1人点赞").arg(zizidozidura::value(GoodNumKey).toString()));
}

void ZizidoZiduraPlazaGoodListViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    const int top = ui::metrics::titleBarHeight;
    // Laid out again because the height may have changed since the view loaded; a height under 200
    // counts as 200.
    m_tvGoodList->setGeometry(0, top, ui::metrics::screenWidth, std::max(200, height()) - top);
    // Only the first appearance starts a load; coming back to this screen keeps the list as it is.
    if (!m_isShow) {
        m_isShow = true;
        m_tvGoodList->didNoDragForLoading();
    }
}

void ZizidoZiduraPlazaGoodListViewController::backAction() { goBack(); }

void ZizidoZiduraPlazaGoodListViewController::loadHeaderRefresh()
{
    m_isRefreshHeader = true;
    request(RefreshCursor);
}

void ZizidoZiduraPlazaGoodListViewController::loadFootRefresh()
{
    m_isRefreshHeader = false;
    showProgressDefaultText();
    // The cursor of an empty list is the sixteen nines of the server's first page.
    if (m_goodArray.isEmpty()) {
        m_goodArray.clear();
        request(EmptyCursor);
        return;
    }
    // The last liker's time is the cursor, so the next page carries on from the end of the list.
    request(m_goodArray.last().createTime);
}

void ZizidoZiduraPlazaGoodListViewController::request(const QString &cursor)
{
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieGetGood(
        this, m_squareId, Session::current().userId(), cursor, QString::number(kPageSize),
        [this](const QVariant &reply) { getGoodListFinish(reply); }, [this](const QMXHttpError &) { getGoodListFailed(); });
    // With no request there will be no reply, so the failure path runs at once to end the loading
    // state.
    if (!sent)
        getGoodListFailed();
}

// Both success and failure end here, so the loading flags are cleared and the table redrawn
// whatever the outcome.
void ZizidoZiduraPlazaGoodListViewController::finishLoading()
{
    m_tvGoodList->bRDLoading = false;
    m_tvGoodList->bNDLoading = false;
    m_tvGoodList->headerViewFinish();
    m_tvGoodList->footerViewNoData();
    m_tvGoodList->reloadData();
    m_isRefreshHeader = false;
}

void ZizidoZiduraPlazaGoodListViewController::getGoodListFailed()
{
    httpBaseFalid();
    finishLoading();
}

void ZizidoZiduraPlazaGoodListViewController::getGoodListFinish(const QVariant &reply)
{
    // A reply that is no object, or refused, is a failure: the list stays.
    if (reply.metaType().id() != QMetaType::QVariantMap || !QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        getGoodListFailed();
        return;
    }
    // The old list is dropped only after the reply has been accepted, so a failed refresh leaves
    // the rows in place. This must come before finishLoading(), which resets the flag.
    if (m_isRefreshHeader)
        m_goodArray.clear();
    const QVariantList likers = QMXBaseParserJson::arrayParser(reply.toMap(), QStringLiteral("goodList"));
    for (const QVariant &item : likers)
        if (item.metaType().id() == QMetaType::QVariantMap)
            m_goodArray << m_talkieParser.parserGood(item);
    dismissProgress();
    // An empty list means nobody has liked the post; an empty page on top of a filled list means
    // the end was reached.
    if (m_goodArray.isEmpty())
        showToastCenter(QStringLiteral("还没有人点过赞,你可以给个赞给帖主,支持他..."));
    else if (likers.isEmpty())
        showToastCenter(QStringLiteral("已显示完所有点赞人..."));
    finishLoading();
}

ui::TableViewCell *ZizidoZiduraPlazaGoodListViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                                  const ui::IndexPath &indexPath)
{
    // The cast holds because cells under this name are created only as GoodListRow.
    auto *cell = static_cast<GoodListRow *>(tableView->dequeueReusableCell(CellName));
    if (!cell)
        cell = new GoodListRow;
    cell->show(m_goodArray, indexPath.row);
    return cell;
}

void ZizidoZiduraPlazaGoodListViewController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    m_edges->headerTriggered();
}

bool ZizidoZiduraPlazaGoodListViewController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_edges->headerLoading();
}

void ZizidoZiduraPlazaGoodListViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    m_edges->footerTriggered(footer);
}

bool ZizidoZiduraPlazaGoodListViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_edges->footerLoading();
}

void ZizidoZiduraPlazaGoodListViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // The table reports its scrolling to this delegate, which hands it back to the refresh view
    // that owns the header and footer.
    m_tvGoodList->scrollViewDidScroll(scrollView);
}

void ZizidoZiduraPlazaGoodListViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_tvGoodList->scrollViewDidEndDragging(scrollView, willDecelerate);
}
