/*
 * Lists the papers for an item left by another screen, page by page. viewWillAppear takes the
 * item, derives the mode and starts from page 1; requestPage uses the mode to choose the server
 * operation; requestSecondaryCategoryFinished parses the reply, appends its papers and reloads the
 * table. The item, the mode and the page number are shared by these steps, so they must be set
 * before a request goes out.
 */
#include "paper/NPSecondaryCategory.h"

#include "core/QMXCache.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperParams.h"
#include "paper/PaperRowCell.h"

#include <QPushButton>

NPSecondaryCategory::NPSecondaryCategory() = default;

NPSecondaryCategory::~NPSecondaryCategory() = default;

NPSecondaryCategory::Mode NPSecondaryCategory::modeOf(const NPSecondCategoryItem &item)
{
    // The ids are compared as exact texts: "1" gives Stock and "0" WholeCategory, while "12" or an
    // empty id falls through to SecondLevel.
    if (item.categoryId == QLatin1String("1"))
        return Stock;
    if (item.categoryId == QLatin1String("0"))
        return WholeCategory;
    return SecondLevel;
}

QString NPSecondaryCategory::titleOf(const NPSecondCategoryItem &item)
{
    // A stock item fills both names; categoryName wins, so its title is the search text and not
    // the stock code.
    return item.categoryName.isEmpty() ? item.secondCategoryName : item.categoryName;
}

void NPSecondaryCategory::viewDidLoad()
{
    NPCategoryListScreen::viewDidLoad();
    m_newsPaperList.clear();
    // With None, requestPage sends nothing until an item has arrived.
    m_mode = None;
}

void NPSecondaryCategory::viewWillAppear(bool animated)
{
    NPCategoryListScreen::viewWillAppear(animated);
    const QVariant held = getValueFromModelDictionary(NewspaperDict, paperparams::CategoryArray);
    if (held.isValid()) {
        // Removed before its content is checked, so an unusable value is dropped too and cannot
        // turn up again at the next appearance.
        removeParamFromModelDictionary(NewspaperDict, paperparams::CategoryArray);
        const QVariantList list = held.toList();
        // toList gives an empty list for a value that is no list, and canConvert rejects a foreign
        // first element; in both cases the current list stays.
        if (!list.isEmpty() && list.first().canConvert<NPSecondCategoryItem>()) {
            m_pArray = list;
            m_secondaryItem = list.first().value<NPSecondCategoryItem>();
            m_mode = modeOf(m_secondaryItem);
            m_newsPaperList.clear();
            // The emptied table is reloaded at once, so the former item's rows do not stay on
            // screen while the request runs.
            refreshTableView()->reloadData();
            setPageCount(1);
            request();
        }
    }
    // Runs without a new item as well; the title then comes from the item kept from before.
    labelTitle()->setText(titleOf(m_secondaryItem));
}

bool NPSecondaryCategory::requestPage()
{
    ComponentsNetWorkManage *net = ComponentsNetWorkManage::shareSingleNetWork();
    const QString me = Session::current().userId();
    const auto finished = [this](const QVariant &reply) { requestSecondaryCategoryFinished(reply); };
    const auto failed = [this](const QMXHttpError &) { pageFailed(); };
    const NPSecondCategoryItem &item = m_secondaryItem;
    // Stays null in mode None, so the result is false when no request was made.
    QPointer<QMXHttpRequest> sent;
    switch (m_mode) {
    case Stock:
        // For a stock, secondCategoryName carries the full code that is searched for.
        sent = net->reqNewspaperSearchNewsPaperOfStock(this, item.secondCategoryName, item.categoryId, me, pageCount(), finished,
                                                       failed);
        break;
    case WholeCategory:
        sent = net->reqNewspaperCategoryNewsPaperList(this, item.categoryId, me, pageCount(), finished, failed);
        break;
    case SecondLevel:
        sent = net->reqNewspaperSecondaryNewsPaperList(this, item.categoryId, item.secondCategoryId, me, pageCount(), finished,
                                                       failed);
        break;
    case None:
        break;
    }
    return sent != nullptr;
}

void NPSecondaryCategory::requestSecondaryCategoryFinished(const QVariant &reply)
{
    QList<SubscribedNPListItem> page;
    NPMJsonParser().parsePaperTypeList(reply, page, NPMJsonParser::CategoryPapers);
    // A paper without an id could not be opened.
    page.erase(std::remove_if(page.begin(), page.end(), [](const SubscribedNPListItem &p) { return p.paperId.isEmpty(); }),
               page.end());
    // The notice appears only while the list has no rows; an empty page 2 after a filled page 1
    // passes silently.
    if (page.isEmpty() && m_newsPaperList.isEmpty())
        showToast(EmptyText);
    // Called ahead of the early return, so an empty page is reported too, as 0. The size is what
    // remains after papers without an id are dropped.
    pageArrived(page.size());
    if (page.isEmpty())
        return;
    m_newsPaperList.append(page);
    refreshTableView()->reloadData();
}

ui::TableViewCell *NPSecondaryCategory::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<PaperRowCell *>(tableView->dequeueReusableCell(PaperRowCell::PreviewIdentifier));
    if (!cell) {
        cell = new PaperRowCell(PaperRowCell::Preview);
        // Set once at creation; a reused cell still has its arrow.
        cell->setAccessoryView(arrowView());
    }
    if (indexPath.row >= 0 && indexPath.row < m_newsPaperList.size())
        cell->showPaper(m_newsPaperList.at(indexPath.row));
    return cell;
}

qreal NPSecondaryCategory::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return PaperRowCell::PreviewHeight;
}

void NPSecondaryCategory::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Comes before the range check, so the highlight goes away even when the row is ignored.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_newsPaperList.size())
        return;
    putValueToParamDictionary(NewspaperDict, m_newsPaperList.at(indexPath.row).paperId, QStringLiteral("paperId"));
    pageToViewControllerForName(QStringLiteral("NPBriefIntrodContent"));
}
