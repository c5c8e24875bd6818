/*
 * Lists the subdivisions of one category, page by page, and opens the one tapped. The category
 * comes from the Newspaper model when the view loads; its id decides both the server method asked
 * and the parser for the reply. Usable entries are appended to m_categoryList, from which the
 * cells and the selection read by row.
 */
#include "paper/NPCategory.h"

#include "core/QMXCache.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperCategories.h"
#include "paper/PaperParams.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kNPCategoryItemKey = QStringLiteral("NPSecondCategoryItem");
constexpr QColor kNPCategoryRowText(111, 111, 111);

} // namespace

NPCategory::NPCategory() = default;

NPCategory::~NPCategory() = default;

void NPCategory::viewDidLoad()
{
    NPCategoryListScreen::viewDidLoad();
    m_categoryList.clear();
    const QVariant held = getValueFromModelDictionary(NewspaperDict, kNPCategoryItemKey);
    // Without a category in the model the screen keeps its default title and asks for nothing.
    if (!held.canConvert<NPSecondCategoryItem>())
        return;
    m_categoryItem = held.value<NPSecondCategoryItem>();
    labelTitle()->setText(m_categoryItem.categoryName);
    request();
}

// True means that a request is under way or that none was needed; false means that it could not be
// started.
bool NPCategory::requestPage()
{
    QString method;
    if (m_categoryItem.categoryId == QString::number(paper::OtherCategoryId))
        method = QStringLiteral("findOtherCategory");
    else if (m_categoryItem.categoryId == QString::number(paper::PlateCategoryId))
        method = QStringLiteral("findPlate");
    if (method.isEmpty()) {
        // No other category is divided: nothing to ask, nothing to wait for.
        dismissProgress();
        refreshTableView()->footerViewNoData();
        refreshTableView()->bNDLoading = false;
        return true;
    }
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperOtherCategory(
        this, method, pageCount(), [this](const QVariant &reply) { requestOtherCategoryFinished(reply); },
        [this](const QMXHttpError &) { pageFailed(); });
    return sent != nullptr;
}

void NPCategory::requestOtherCategoryFinished(const QVariant &reply)
{
    QList<NPSecondCategoryItem> page;
    NPMJsonParser parser;
    // Must follow the same test as requestPage, since "findPlate" replies are read by a parser of
    // their own.
    if (m_categoryItem.categoryId == QString::number(paper::PlateCategoryId))
        parser.parseTiCaiBanKuaiCategory(reply, page);
    else
        parser.parseFindSecondCategory(reply, page);
    // An entry without its own id leads nowhere.
    page.erase(std::remove_if(page.begin(), page.end(),
                              [](const NPSecondCategoryItem &e) { return e.secondCategoryId.isEmpty(); }),
               page.end());
    // Told the size after filtering, and before the early return so that it also hears of an empty
    // page: ten entries, two of them without an id, count as eight.
    pageArrived(page.size());
    if (page.isEmpty())
        return;
    m_categoryList.append(page);
    refreshTableView()->reloadData();
}

ui::TableViewCell *NPCategory::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = tableView->dequeueReusableCell(CellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, CellIdentifier);
        cell->setAccessoryView(arrowView());
        cell->textLabel()->setFont(ui::systemFont(RowFontSize));
        // Names are shown character for character, so markup in one is not interpreted.
        cell->textLabel()->setTextFormat(Qt::PlainText);
        ui::setTextColor(cell->textLabel(), kNPCategoryRowText);
    }
    // A row outside the list gets an empty text, which also clears what a reused cell showed
    // before.
    const QString text = indexPath.row >= 0 && indexPath.row < m_categoryList.size()
                             ? m_categoryList.at(indexPath.row).secondCategoryName
                             : QString();
    cell->textLabel()->setText(text);
    cell->setNeedsLayout();
    return cell;
}

void NPCategory::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Done before the range check, so the highlight goes even when the row leads nowhere.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_categoryList.size())
        return;
    // The list is positional: the chosen entry first, then the name of this screen.
    putValueToParamDictionary(NewspaperDict,
                              QVariantList{QVariant::fromValue(m_categoryList.at(indexPath.row)), QStringLiteral("NPCategory")},
                              paperparams::CategoryArray);
    pageToViewControllerForName(QStringLiteral("NPSecondaryCategory"));
}

void NPCategory::leftButtonClicked()
{
    // Drops the handed-over choice, so it does not outlast this list in the shared model.
    removeParamFromModelDictionary(NewspaperDict, paperparams::CategoryArray);
    goBack();
}
