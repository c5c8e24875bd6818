/*
 * Lists the papers of one owner and returns a paper id to the page beneath. An appearance that
 * finds a paper in the Newspaper model copies it, empties the table and sends the request; the
 * reply fills m_tableData and m_heights, which the table reads back through the data source and
 * delegate methods here. The two lists run in parallel, so they have to be changed together. Row
 * taps and the back key both leave through closeWith.
 */
#include "paper/HisMoreNewspaper.h"

#include "core/QMXCache.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperRowCell.h"
#include "paper/PaperTitleBar.h"
#include "platform/Palette.h"

#include <QPushButton>

HisMoreNewspaper::HisMoreNewspaper() = default;

HisMoreNewspaper::~HisMoreNewspaper() = default;

void HisMoreNewspaper::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, ui::colors::white);
    m_title = bar.title;
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    const int top = ui::metrics::titleBarHeight;
    m_tableView = new ui::TableView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    m_tableView->setBackgroundColor(ui::colors::white);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Hidden until a reply brings at least one paper that can be listed.
    m_tableView->hide();
    m_tableData.clear();
}

void HisMoreNewspaper::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Reset on appearance, as requestData would otherwise return at once if a former request were
    // still marked as running.
    m_bReqFinished = true;
    const QVariant held = getValueFromModelDictionary(NewspaperDict, QStringLiteral("SubscribedNPListItem"));
    // The second test catches a stored null pointer, which is dereferenced below. Returning here
    // leaves title and rows as they were.
    if (!held.canConvert<SubscribedNPListItem::Ptr>() || !held.value<SubscribedNPListItem::Ptr>())
        return;
    removeParamFromModelDictionary(NewspaperDict, QStringLiteral("SubscribedNPListItem"));
    m_item = *held.value<SubscribedNPListItem::Ptr>();
    m_hasItem = true;
    const QString me = Session::current().userId();
    // The empty check matters when there is no user id: an item whose userId is also empty would
    // otherwise be titled as the reader's own.
    m_title->setText(!me.isEmpty() && m_item.userId == me ? MineTitle : OthersTitle);
    // Rows of the previous paper are dropped before the request goes out, so they cannot be chosen
    // while the new list is awaited.
    m_tableData.clear();
    m_heights.clear();
    m_tableView->reloadData();
    requestData();
}

void HisMoreNewspaper::requestData()
{
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqHisMoreNewspaper(
        this, Session::current().userId(), m_item.paperId, m_item.userId, [this](const QVariant &reply) { reqDataFinished(reply); },
        [this](const QMXHttpError &) { reqDataFailed(); });
    // No request object counts as a failure, so the progress display is dismissed and the flag set
    // again.
    if (!sent)
        reqDataFailed();
}

// A reply that yields no papers leaves the table empty and hidden, without a message.
void HisMoreNewspaper::reqDataFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    QList<SubscribedNPListItem> papers;
    NPMJsonParser().parsePaperTypeList(reply, papers, NPMJsonParser::CategoryPapers);
    for (const SubscribedNPListItem &p : std::as_const(papers)) {
        // A paper without an id could not be shown.
        if (p.paperId.isEmpty())
            continue;
        m_tableData.append(p);
        // Measured once per paper and stored at the same index, so the table can ask for heights
        // without measuring the introduction again. Skipped papers enter neither list.
        m_heights.append(PaperRowCell::othersRowHeight(p.paperIntroduction));
    }
    m_tableView->reloadData();
    m_tableView->setHidden(m_tableData.isEmpty());
}

void HisMoreNewspaper::reqDataFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    // Said inside the list, which covers the screen it was presented over.
    showToastInView(FailedText, this);
}

ui::TableViewCell *HisMoreNewspaper::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on the identifier being used for PaperRowCell objects alone.
    auto *cell = static_cast<PaperRowCell *>(tableView->dequeueReusableCell(PaperRowCell::OthersIdentifier));
    if (!cell)
        cell = new PaperRowCell(PaperRowCell::Others);
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        cell->showPaper(m_tableData.at(indexPath.row));
    return cell;
}

qreal HisMoreNewspaper::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // A row outside the list gets the fixed extra height instead of an out-of-range read.
    return indexPath.row >= 0 && indexPath.row < m_heights.size() ? m_heights.at(indexPath.row) : PaperRowCell::OthersExtraHeight;
}

void HisMoreNewspaper::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return;
    closeWith(m_tableData.at(indexPath.row).paperId);
}

void HisMoreNewspaper::leftButtonClicked() { closeWith(m_item.paperId); }

// Without a listed paper, or with an empty id, nothing is put and the screen just closes. paperId
// refers to a string held by this screen, so it is handed over before the screen is removed.
void HisMoreNewspaper::closeWith(const QString &paperId)
{
    if (m_hasItem && !paperId.isEmpty())
        putValueToParamDictionary(NewspaperDict, paperId, QStringLiteral("paperId"));
    removeFromParent();
}
