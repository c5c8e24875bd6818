/*
 * Fills two tables from two chained requests: a page of sessions arrives, its first row is marked
 * as chosen, and that session's ranking is asked for; choosing another row asks for a ranking
 * again. Both requests share m_bReqFinished, which is lowered at the start and raised by reply and
 * failure alike, so a request made while another is out is dropped, not queued. The user's own
 * entry, when there is one, takes row 0 of the ranking, so row numbers pass through entryAt before
 * they reach the list. A replay key writes the entry's ids to the model dictionary and then
 * presents the room screen.
 */
#include "arena/KLinearenaPublicSortVC.h"

#include "arena/ArenaActivityIndicator.h"
#include "arena/ArenaPalette.h"
#include "arena/ArenaViews.h"
#include "arena/KLinearenaPublicGameRoomVC.h"
#include "arena/KLinearenaPublicMainVC.h"
#include "arena/PublicHomePalette.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/VeDateUtil.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

// The sessions' column is 206 wide on the 568-wide window and gives up a quarter of what a narrower
// window lacks; the ranking takes the rest.
int sesWidth() { return 206 - std::max(0, ui::Window::standardScreenSize().height() - KLinearenaPublicSortVC::landscapeWidth()) / 4; }
// The ranking starts 12 past the sessions' width: its 6 of left margin and a gap of 6. With a
// width of 206 in a 568 window this gives x = 218 and a ranking 568 - 218 - 6 = 344 wide.
int detailX() { return sesWidth() + 12; }
int detailWidth() { return KLinearenaPublicSortVC::landscapeWidth() - detailX() - 6; }
constexpr int WinsGap = 8; // between a row's win count and its replay key

using arenaviews::plainLabel;

// A session: 99 the ground, 100 its number, 101 its dates, 102 the key that chooses it.
class SesCell : public ui::TableViewCell {
public:
    // Builds the child views once per cell; fill only changes their contents when the cell is
    // reused for another row.
    SesCell() : ui::TableViewCell(KLinearenaPublicSortVC::SesCellId)
    {
        using namespace arena::publiccolors;
        setBackgroundColor(arena::colors::room);
        setSelectionStyle(SelectionStyle::None);
        ground = new QWidget(contentView());
        ground->setAttribute(Qt::WA_StyledBackground);
        // The local variable hides the function of the same name even in its own initializer,
        // hence the leading colons.
        const int sesWidth = ::sesWidth();
        // The ground is 2 short of the row at top and bottom, so with rows of 46 it is 42 tall and
        // neighbouring grounds stand 4 apart.
        ground->setGeometry(0, 2, sesWidth, KLinearenaPublicSortVC::SesRowHeight - 4);
        ui::setTag(ground, 99);
        // The number and the dates end clear of the choose key.
        number = plainLabel(ground, QRect(10, 2, std::min(120, sesWidth - 66), 22), 15, gold, Qt::AlignLeft | Qt::AlignVCenter, true);
        ui::setTag(number, 100);
        // At a width of 206 the dates run from 10 to 150, exactly where the key begins (206 - 56),
        // and the key ends 8 before the edge of the ground.
        dates = plainLabel(ground, QRect(10, 22, sesWidth - 66, 18), 11, dimText);
        ui::setTag(dates, 101);
        choose = arenaviews::button(ground, QRect(sesWidth - 56, 8, 48, 26), QStringLiteral("kline_layer_later_bg"), QStringLiteral("选择"));
        choose->setFont(ui::systemFont(12, true));
        ui::setTag(choose, 102);
    }
    // Sets both the ground colour and the key's visibility for either state, because a reused cell
    // may still show the look of a chosen row. The chosen session has no key, as there is nothing
    // left to choose.
    void fill(const KLinearenaPublicSesSub &ses)
    {
        using namespace arena::publiccolors;
        ground->setStyleSheet(QStringLiteral("background:%1; border-radius:4px;")
                                  .arg(ui::colors::css(ses.bSelected ? placardGround : sessionGround)));
        number->setText(KLinearenaPublicSortVC::sesTitle(ses));
        dates->setText(KLinearenaPublicSortVC::sesDates(ses));
        ui::fitTextToWidth(dates, 11, 8);
        choose->setHidden(ses.bSelected);
    }
    QWidget *ground;
    QLabel *number;
    QLabel *dates;
    QPushButton *choose;
};

// A ranked entry (the own one on a lighter ground): 100 rank, 101 avatar, 102 name, 103 wins,
// 104 the replay key.
class RankHisCell : public ui::TableViewCell {
public:
    // The colours and the bold name depend on own and are fixed here, which is why own and
    // ordinary entries have separate cell ids: a cell built for one kind is then not reused for
    // the other.
    explicit RankHisCell(bool own) : ui::TableViewCell(own ? KLinearenaPublicSortVC::RankMyCellId : KLinearenaPublicSortVC::RankCellId)
    {
        using namespace arena::publiccolors;
        setBackgroundColor(own ? arena::colors::slot : rankGround);
        CommonUtil::cellSelectedColorWichCell(this, rowSelected);
        QWidget *content = contentView();
        rank = plainLabel(content, QRect(6, 0, 40, KLinearenaPublicSortVC::RankRowHeight), 15, own ? gold : text, Qt::AlignCenter, true);
        ui::setTag(rank, 100);
        avatar = new QMXHeadView(QRect(50, 6, 34, 34), content);
        ui::setTag(avatar, 101);
        const int detailWidth = ::detailWidth();
        // Laid out from the right edge. For a width of 344 the count starts at 344 - 52 - 8 - 56 =
        // 228 and ends at 284, and the key starts at 292. The name below then gets 228 - 4 - 92 =
        // 132 instead of its full 140.
        const int winsX = detailWidth - 52 - WinsGap - 56;
        name = plainLabel(content, QRect(92, 0, std::min(140, winsX - 4 - 92), KLinearenaPublicSortVC::RankRowHeight), 14, text, Qt::AlignLeft | Qt::AlignVCenter, own);
        ui::setTag(name, 102);
        // The count ends clear of the replay key beside it.
        wins = plainLabel(content, QRect(winsX, 0, 56, KLinearenaPublicSortVC::RankRowHeight), 13, gold,
                          Qt::AlignRight | Qt::AlignVCenter);
        ui::setTag(wins, 103);
        replay = arenaviews::button(content, QRect(detailWidth - 52, 10, 46, 26), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("回放"));
        replay->setFont(ui::systemFont(12, true));
        ui::setTag(replay, 104);
    }
    // The own flag must match the one the cell was built with; here it only decides whether a
    // missing rank is left blank.
    void fill(const KLineArenaPublicRank &entry, bool own)
    {
        rank->setText(KLinearenaPublicSortVC::rankText(entry, own));
        avatar->showImageViewWithUserInfo(&entry, false, true);
        name->setText(entry.name);
        // Runs after the text is set, since the fit depends on the name now in the label.
        ui::fitTextToWidth(name, 14, 10);
        wins->setText(QStringLiteral("%1 场").arg(entry.winNum));
    }
    QLabel *rank;
    QMXHeadView *avatar;
    QLabel *name;
    QLabel *wins;
    QPushButton *replay;
};

// The row of a key inside a cell of `table`.
int rowOfKey(ui::TableView *table, QWidget *key)
{
    // The cast gives null when the key sits in no cell of this kind, and the row is then -1, which
    // tableTitleButtonClicked and entryAt both turn away.
    auto *cell = dynamic_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(key));
    return cell ? table->indexPathForCell(cell).row : -1;
}

} // namespace

// Only the views are built here; the first request waits for viewDidLoad.
KLinearenaPublicSortVC::KLinearenaPublicSortVC(QWidget *parent) : ArenaLandscapeScreen(parent)
{
    buildViews();
}

// The tables are child widgets, so the base class deletes them after this class's own members are
// gone. Cutting both links first keeps a dying table from calling back into a screen that is
// already half destroyed.
KLinearenaPublicSortVC::~KLinearenaPublicSortVC()
{
    for (ui::TableView *table : {m_titleTableView, m_detailTableView}) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

QString KLinearenaPublicSortVC::sesTitle(const KLinearenaPublicSesSub &ses) { return QStringLiteral("第%1届").arg(ses.ses); }

QString KLinearenaPublicSortVC::sesDates(const KLinearenaPublicSesSub &ses)
{
    return QStringLiteral("(%1 - %2)").arg(VeDateUtil::getLongDateToMMDDWithStr(ses.startTime),
                                           VeDateUtil::getLongDateToMMDDWithStr(ses.endTime));
}

// An own entry below rank 1 shows as blank, while any other entry shows its number as it is: rank
// 0 gives an empty text for the own row and "0" elsewhere.
QString KLinearenaPublicSortVC::rankText(const KLineArenaPublicRank &rank, bool own)
{
    if (own && rank.rankNum < 1)
        return QString();
    return QString::number(rank.rankNum);
}

// Creates the views as children of the screen, which owns them. The order matters where they
// overlap: a later sibling lies above an earlier one, so the tip and the spinner are drawn over
// the tables.
void KLinearenaPublicSortVC::buildViews()
{
    using namespace arena::publiccolors;
    const arenaviews::TopBar bar = arenaviews::topBar(this, landscapeWidth(), TopBarHeight, QStringLiteral("历史排行"));
    connect(bar.back, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    m_titleTableView = new ui::TableView(this);
    m_titleTableView->setObjectName(QStringLiteral("titleTableView"));
    // The table ends 42 above the bottom of the screen, and the paging keys start at 38 above it,
    // which leaves a gap of 4.
    m_titleTableView->setGeometry(6, TopBarHeight + 6, sesWidth(), landscapeHeight() - TopBarHeight - 48);
    m_titleTableView->setBackgroundColor(arena::colors::room);
    // The click is connected once, when the cell is made, so reuse does not pile up connections.
    // The row is looked up at the click because the same cell serves different rows over time.
    m_titleTableView->registerCellFactory(SesCellId, [this] {
        auto *cell = new SesCell;
        connect(cell->choose, &QPushButton::clicked, this, [this, cell] { tableTitleButtonClicked(rowOfKey(m_titleTableView, cell->choose)); });
        return cell;
    });

    m_detailTableView = new ui::TableView(this);
    m_detailTableView->setObjectName(QStringLiteral("detailTableView"));
    m_detailTableView->setGeometry(detailX(), TopBarHeight + 6, detailWidth(), landscapeHeight() - TopBarHeight - 12);
    m_detailTableView->setBackgroundColor(rankGround);
    for (const bool own : {true, false}) {
        // own is captured by value, so each of the two factories keeps its own kind after the loop
        // has ended.
        m_detailTableView->registerCellFactory(own ? RankMyCellId : RankCellId, [this, own] {
            auto *cell = new RankHisCell(own);
            connect(cell->replay, &QPushButton::clicked, this, [this, cell] { replayButtonClicked(rowOfKey(m_detailTableView, cell->replay)); });
            return cell;
        });
    }
    for (ui::TableView *table : {m_titleTableView, m_detailTableView}) {
        table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        // Set after the factories are registered, so the cell ids are known by the time a table
        // can ask for a row.
        table->setDataSource(this);
        table->setDelegate(this);
    }

    const int pagerY = landscapeHeight() - 38;
    m_pageBackBtn = arenaviews::button(this, QRect(6, pagerY, 52, 30), QStringLiteral("kline_layer_later_bg"), QStringLiteral("上一页"));
    m_pageBackBtn->setObjectName(QStringLiteral("pageBackBtn"));
    m_pageBackBtn->setFont(ui::systemFont(12, true));
    connect(m_pageBackBtn, &QPushButton::clicked, this, [this] { pageBackButtonClicked(); });
    m_pageLabel = plainLabel(this, QRect(62, pagerY, sesWidth() - 120, 30), 14, text, Qt::AlignCenter, true);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    // Its right edge meets that of the sessions table: at a width of 206 the key runs from 160 to
    // 212, and the label before it from 62 to 148.
    m_pageFowardBtn = arenaviews::button(this, QRect(6 + sesWidth() - 52, pagerY, 52, 30), QStringLiteral("kline_layer_later_bg"),
                                         QStringLiteral("下一页"));
    m_pageFowardBtn->setObjectName(QStringLiteral("pageFowardBtn"));
    m_pageFowardBtn->setFont(ui::systemFont(12, true));
    connect(m_pageFowardBtn, &QPushButton::clicked, this, [this] { pageForwardButtonClicked(); });

    // The tip fills the whole area under the top bar, so its centred text stands in the middle of
    // the space the tables leave when they are hidden.
    m_tipLabel = plainLabel(this, QRect(0, TopBarHeight, landscapeWidth(), landscapeHeight() - TopBarHeight), 15, dimText, Qt::AlignCenter);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setText(QStringLiteral("暂无排行数据"));
    m_tipLabel->hide();

    m_indicatorView = new ArenaActivityIndicator(this);
    m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
    m_indicatorView->setGeometry((landscapeWidth() - 36) / 2, (landscapeHeight() - 36) / 2, 36, 36);
}

// Puts the state back to page 1 with nothing chosen before asking. The flag has to be raised
// first, or requestSesListData would return without sending.
void KLinearenaPublicSortVC::viewDidLoad()
{
    ArenaLandscapeScreen::viewDidLoad();
    m_titleTableData.clear();
    m_detailTableData.clear();
    m_page = 1;
    m_selectRow = 0;
    m_bReqFinished = true;
    requestSesListData(m_page);
}

void KLinearenaPublicSortVC::showProgressDefaultText() { m_indicatorView->startAnimating(); }

void KLinearenaPublicSortVC::dismissProgress() { m_indicatorView->stopAnimating(); }

// ---- sessions -----------------------------------------------------------------------------------

void KLinearenaPublicSortVC::requestSesListData(int page)
{
    // One request at a time, counting the ranking's too: a call made while either is out does
    // nothing.
    if (!m_bReqFinished)
        return;
    // Lowered before sending, so that the failure path, which runs at once when no request comes
    // back, has the last word and raises it again.
    m_bReqFinished = false;
    showProgressDefaultText();
    // Both paging keys are off while the page is on its way; the reply and the failure each turn
    // them on again and then call applyPageButtons.
    m_pageBackBtn->setEnabled(false);
    m_pageFowardBtn->setEnabled(false);
    // The callbacks check this guarded pointer, as the screen may be closed before the answer
    // arrives.
    QPointer<KLinearenaPublicSortVC> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqKlinePublicGamesesList(
        this, Session::current().userId(), QString::number(page),
        [self](const QVariant &reply) {
            if (self)
                self->requestSesListFinished(reply);
        },
        [self](const QMXHttpError &) {
            if (self)
                self->requestSesListFailed();
        });
    if (!sent)
        requestSesListFailed();
}

// Only ever turns keys off, so callers enable both first. On page 1 of 3 just the back key goes
// off, on page 1 of 1 both do, and while the total is still 0 the forward key is off as well.
void KLinearenaPublicSortVC::applyPageButtons()
{
    if (m_page <= 1)
        m_pageBackBtn->setEnabled(false);
    if (m_page >= m_totalPage)
        m_pageFowardBtn->setEnabled(false);
}

void KLinearenaPublicSortVC::requestSesListFinished(const QVariant &reply)
{
    // Counts finished requests of both kinds, failed ones included.
    ++m_answers;
    m_titleTableData.clear();
    dismissProgress();
    // Must be raised before requestRankHisList is called further down, which would otherwise
    // return without asking for the ranking.
    m_bReqFinished = true;
    m_pageBackBtn->setEnabled(true);
    m_pageFowardBtn->setEnabled(true);
    const QVariantMap map = reply.toMap();
    QList<KLinearenaPublicSesSub> sessions;
    for (const QVariant &item : map.value(QStringLiteral("sesList")).toList()) {
        if (item.typeId() == QMetaType::QVariantMap)
            sessions << m_parser.parserKLineArenaPublicSesSub(item);
    }
    // A reply without this field leaves the total from the previous answer in place.
    if (map.contains(QStringLiteral("pageSize"))) {
        // A count that is no number, or none, would send the forward key to page 0: the page
        // answered is then the last one known.
        const qint64 pages = QMXBaseParserJson::integerParser(map, QStringLiteral("pageSize"));
        // The cap is applied to the 64-bit value before it is narrowed to int. So 3 stays 3,
        // 2000000 becomes 100000, and 0 on page 2 gives a total of 2.
        m_totalPage = pages >= 1 ? int(std::min<qint64>(pages, 100000)) : m_page;
    }
    // Runs after the total is updated, since the forward key is judged against it.
    applyPageButtons();
    m_pageLabel->setText(QStringLiteral("%1/%2").arg(m_page).arg(m_totalPage));
    for (int i = 0; i < sessions.size(); ++i)
        sessions[i].bSelected = i == 0;
    // The new rows are in place before reloadData, which makes the table ask this class for them.
    m_titleTableData = sessions;
    if (!m_titleTableData.isEmpty()) {
        m_titleTableView->reloadData();
        m_tipLabel->hide();
        m_titleTableView->show();
        // Keeps the chosen row in step with the mark set on the first session above;
        // requestRankHisList reads the session number from this row.
        m_selectRow = 0;
        requestRankHisList();
    } else {
        // With no sessions there is nothing to rank or to page through, so only the tip is left
        // and no ranking is asked for.
        m_tipLabel->show();
        m_titleTableView->hide();
        m_detailTableView->hide();
        m_pageLabel->hide();
        m_pageBackBtn->hide();
        m_pageFowardBtn->hide();
    }
}

// The sessions already listed are kept. The paging keys are judged again by the last known total,
// so a key that leads nowhere does not come back on.
void KLinearenaPublicSortVC::requestSesListFailed()
{
    ++m_answers;
    dismissProgress();
    m_bReqFinished = true;
    m_pageBackBtn->setEnabled(true);
    m_pageFowardBtn->setEnabled(true);
    applyPageButtons();
    showToastWithGravity(QStringLiteral("获取届数数据失败"), QMXToastGravityBottom, 1500);
}

void KLinearenaPublicSortVC::pageBackButtonClicked()
{
    m_pageFowardBtn->setEnabled(true);
    // On the first page the number stays at 1 and the same page is asked for again.
    if (m_page <= 1) {
        m_page = 1;
        m_pageBackBtn->setEnabled(false);
    } else {
        --m_page;
    }
    requestSesListData(m_page);
}

void KLinearenaPublicSortVC::pageForwardButtonClicked()
{
    m_pageBackBtn->setEnabled(true);
    if (m_page >= m_totalPage) {
        // The lower bound matters while no total is known: with a total of 0 the page would
        // otherwise become 0.
        m_page = std::max(1, m_totalPage);
        m_pageFowardBtn->setEnabled(false);
    } else {
        ++m_page;
    }
    requestSesListData(m_page);
}

void KLinearenaPublicSortVC::tableTitleButtonClicked(int row)
{
    // Also catches the -1 that rowOfKey gives for a key without a cell.
    if (row < 0 || row >= m_titleTableData.size())
        return;
    // The whole list is rewritten so that exactly one session stays marked, and the reload below
    // then redraws both the old and the new choice.
    for (int i = 0; i < m_titleTableData.size(); ++i)
        m_titleTableData[i].bSelected = i == row;
    m_selectRow = row;
    m_titleTableView->reloadData();
    m_titleTableView->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableView::ScrollPosition::Top, true);
    requestRankHisList();
}

// ---- the ranking --------------------------------------------------------------------------------

void KLinearenaPublicSortVC::requestRankHisList()
{
    // The row check protects the lookup of the session number below, which needs a valid index.
    if (!m_bReqFinished || m_selectRow < 0 || m_selectRow >= m_titleTableData.size())
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    QPointer<KLinearenaPublicSortVC> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqKlinePublicGameRankHisList(
        this, Session::current().userId(), QString::number(m_titleTableData.at(m_selectRow).ses),
        [self](const QVariant &reply) {
            if (self)
                self->requestRankHisListFinished(reply);
        },
        [self](const QMXHttpError &) {
            if (self)
                self->requestRankHisListFailed();
        });
    // No request object counts as a failure at once, which also stops the spinner and raises the
    // flag again.
    if (!sent)
        requestRankHisListFailed();
}

void KLinearenaPublicSortVC::requestRankHisListFinished(const QVariant &reply)
{
    ++m_answers;
    dismissProgress();
    m_bReqFinished = true;
    // Both the list and the own entry are emptied before reading, so a reply without an own entry
    // does not show the one from the session before.
    m_detailTableData.clear();
    m_myRankHisItem.reset();
    const QVariantMap map = reply.toMap();
    for (const QVariant &item : map.value(QStringLiteral("rankHisList")).toList()) {
        if (item.typeId() == QMetaType::QVariantMap)
            m_detailTableData << m_parser.parserKLineArenaPublicRank(item);
    }
    const QVariant mine = map.value(QStringLiteral("myRank"));
    // An empty map counts as no own entry; it would otherwise take up row 0 with blank data.
    if (mine.typeId() == QMetaType::QVariantMap && !mine.toMap().isEmpty())
        m_myRankHisItem = m_parser.parserKLineArenaPublicRank(mine);
    if (m_detailTableData.isEmpty() && !m_myRankHisItem) {
        m_tipLabel->show();
        m_titleTableView->hide();
        m_detailTableView->hide();
        return;
    }
    // Reached with at least one entry, and an own entry alone is enough to show the table.
    m_detailTableView->reloadData();
    m_tipLabel->hide();
    m_detailTableView->show();
}

void KLinearenaPublicSortVC::requestRankHisListFailed()
{
    ++m_answers;
    dismissProgress();
    // Raised on failure too, or every later page or session choice would be refused.
    m_bReqFinished = true;
    showToastWithGravity(QStringLiteral("获取数据失败"), QMXToastGravityBottom, 1500);
}

// Maps a table row to its entry. With an own entry, row 0 is that entry and row 1 is the first of
// the list; without one, row 0 is the first of the list. Rows out of range give null. The pointer
// leads into the members, so it must not be kept past the next ranking reply, which replaces them.
const KLineArenaPublicRank *KLinearenaPublicSortVC::entryAt(int row) const
{
    if (m_myRankHisItem) {
        if (row == 0)
            return &*m_myRankHisItem;
        --row;
    }
    return row >= 0 && row < m_detailTableData.size() ? &m_detailTableData.at(row) : nullptr;
}

void KLinearenaPublicSortVC::replayButtonClicked(int row)
{
    const KLineArenaPublicRank *entry = entryAt(row);
    if (!entry)
        return;
    // An entry without a positive record id has no match to replay, so the user gets a short
    // notice and stays on this screen.
    if (entry->recordId <= 0) {
        showToastWithGravity(QStringLiteral("暂无对战记录"), QMXToastGravityBottom, 1500);
        return;
    }
    // All four values are written before the room is presented, so they are already in the
    // dictionary when it opens.
    putValueToParamDictionary(publichomekeys::Model, entry->userId, publichomekeys::HistoryUserId);
    putValueToParamDictionary(publichomekeys::Model, QString::number(entry->recordId), publichomekeys::HistoryRecordId);
    putValueToParamDictionary(publichomekeys::Model, false, publickeys::PlayGame);
    putValueToParamDictionary(publichomekeys::Model, true, publickeys::ShowHistory);
    pagePresentModalLandscapeViewControllerForName(publichomekeys::RoomScreen);
}

void KLinearenaPublicSortVC::rightButtonClicked() { dismissModalLandscapeViewController(); }

// ---- the tables ---------------------------------------------------------------------------------

int KLinearenaPublicSortVC::numberOfRowsInSection(ui::TableView *tableView, int)
{
    if (tableView == m_titleTableView)
        return int(m_titleTableData.size());
    // The own entry adds a row: 10 ranked entries and an own one make 11. This count has to agree
    // with entryAt, which shifts the rows by the same one.
    return int(m_detailTableData.size()) + (m_myRankHisItem ? 1 : 0);
}

qreal KLinearenaPublicSortVC::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &)
{
    return tableView == m_titleTableView ? SesRowHeight : RankRowHeight;
}

ui::TableViewCell *KLinearenaPublicSortVC::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (tableView == m_titleTableView) {
        // The plain cast relies on the factory registered for this id, which makes nothing but
        // SesCell; the two ranking ids are tied to RankHisCell in the same way.
        auto *cell = static_cast<SesCell *>(tableView->dequeueReusableCell(SesCellId, indexPath));
        // A row outside the list still returns a cell, only unfilled, so the table does not
        // receive null.
        if (indexPath.row >= 0 && indexPath.row < m_titleTableData.size())
            cell->fill(m_titleTableData.at(indexPath.row));
        return cell;
    }
    // The same test as in entryAt, so the own cell and the own entry meet on row 0.
    const bool own = m_myRankHisItem && indexPath.row == 0;
    auto *cell = static_cast<RankHisCell *>(tableView->dequeueReusableCell(own ? RankMyCellId : RankCellId, indexPath));
    if (const KLineArenaPublicRank *entry = entryAt(indexPath.row))
        cell->fill(*entry, own);
    return cell;
}

void KLinearenaPublicSortVC::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // A tap on a row only flashes it; choosing a session and starting a replay go through the keys
    // inside the cells.
    tableView->deselectRowAtIndexPath(indexPath, true);
}
