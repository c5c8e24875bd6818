/*
 * Edits one paper's articles in a table kept in edit mode. On appearing, the screen takes the
 * paper from the Newspaper model and loads its rows; pageLoaded then records the sort numbers that
 * later moves pair with those rows. Each write changes the rows on the screen without waiting for
 * the reply. Deletes and headline changes close m_writeOpen, and their reply handlers open it
 * again. A refused or failed write ends in reloadFromServer, which replaces the local guess.
 */
#include "paper/MyNewspaperSetting.h"

#include "core/QMXCache.h"

#include "paper/MyNewspaperSettingCell.h"

#include "core/CommonUtil.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperPalette.h"
#include "paper/PaperTitleBar.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QPushButton>

#include <cmath>

namespace {

// One key serves both ways: viewWillAppear takes the paper from it and leftButtonClicked puts it
// back.
const QString kSettingPaperItem = QStringLiteral("MyPaperListItem");
} // namespace

MyNewspaperSetting::MyNewspaperSetting() : PaperArticlesScreen(NPArticleRows::Rule::Owner) {}

MyNewspaperSetting::~MyNewspaperSetting() = default;

void MyNewspaperSetting::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // Dragging a row must never close the screen.
    setCanDragBack(false);
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, ui::colors::white);
    bar.title->setText(TitleText);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    createList(ui::colors::white);
    refreshTableView()->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    m_sortNumArr.clear();
    // Stays hidden until pageLoaded finds rows to show.
    refreshTableView()->hide();
}

void MyNewspaperSetting::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Comes before the early returns, so an appearance without a new paper also starts with the
    // gate open.
    m_writeOpen = true;
    const QVariant held = getValueFromModelDictionary(NewspaperDict, kSettingPaperItem);
    if (!held.isValid())
        return;
    // Removed before the type is tested, so a value of the wrong type does not stay for the next
    // appearance.
    removeParamFromModelDictionary(NewspaperDict, kSettingPaperItem);
    if (!held.canConvert<MyPaperListItem>())
        return;
    m_myPaperListItem = held.value<MyPaperListItem>();
    // The id must be set before reload, which asks for this paper's articles.
    setPaperId(m_myPaperListItem->paperId);
    dropRows();
    reload();
}

void MyNewspaperSetting::listIsEmpty()
{
    refreshTableView()->hide();
}

void MyNewspaperSetting::pageLoaded()
{
    refreshTableView()->setVisible(!tableData().isEmpty());
    refreshTableView()->reloadData();
    refreshTableView()->tableView()->setEditing(true, true);
    // Built anew from the whole table on each page, so numbers and rows start equal in length.
    // Rows numbered 9, 7 and 4 give the list 9, 7, 4.
    m_sortNumArr.clear();
    for (const NPArticleListItem &item : tableData())
        m_sortNumArr.append(item.sortNum);
}

// With articles a, b, c and numbers 9, 7, 4, dragging c to the top gives "c:9,a:7,b:4": the ids
// move and the numbers stand still.
QString MyNewspaperSetting::sortText(const QList<NPArticleListItem> &articles, const QStringList &sortNums)
{
    if (articles.size() != sortNums.size())
        return {};
    QString text;
    text.reserve(articles.size() * 16);
    for (qsizetype i = 0; i < articles.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += articles.at(i).paperRelArticleId;
        text += QLatin1Char(':');
        text += sortNums.at(i);
    }
    return text;
}

int MyNewspaperSetting::rowHeight(const NPArticleListItem &item)
{
    // Rounded up so that no part of the last line is cut: a title measuring 38.2 gives 39 + 60 =
    // 99. The cell subtracts the same 60 to get the title's height back.
    return int(std::ceil(NPArticleRows::measure(item.articleTitle, TitleFontSize, TitleWidth).height())) + RowExtraHeight;
}

ui::TableViewCell *MyNewspaperSetting::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<MyNewspaperSettingCell *>(tableView->dequeueReusableCell(CellIdentifier));
    if (!cell) {
        cell = new MyNewspaperSettingCell;
        // Connected once, when the cell is made. Connecting on each reuse would make one tap run
        // buttonClicked several times.
        for (QPushButton *key : {cell->headline, cell->comments})
            connect(key, &QPushButton::clicked, this, [this, key] { buttonClicked(key); });
    }
    if (indexPath.row >= 0 && indexPath.row < tableData().size())
        cell->fill(tableData().at(indexPath.row), rowHeight(tableData().at(indexPath.row)));
    return cell;
}

qreal MyNewspaperSetting::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= tableData().size())
        return RowExtraHeight;
    return rowHeight(tableData().at(indexPath.row));
}

void MyNewspaperSetting::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
}

void MyNewspaperSetting::moveRowAtIndexPath(ui::TableView *, const ui::IndexPath &from, const ui::IndexPath &to)
{
    // The rows must move first, because sortText reads their new order. The whole list is sent,
    // since a move shifts every row between the two places.
    moveRow(from.row, to.row);
    const QString text = sortText(tableData(), m_sortNumArr);
    if (text.isNull())
        return;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperUpdateSort(
        this, text, [this](const QVariant &reply) { requestUpdateFinished(reply); },
        [this](const QMXHttpError &) { requestUpdateFailed(); });
    // Shown before the null check, so that requestUpdateFailed has it to dismiss when no request
    // went out.
    showProgressDefaultText();
    if (!sent)
        requestUpdateFailed();
}

void MyNewspaperSetting::requestUpdateFinished(const QVariant &reply)
{
    dismissProgress();
    if (NPMJsonParser().parseNewsPaperIsOk(reply)) {
        refreshTableView()->reloadData();
        return;
    }
    reloadFromServer();
}

void MyNewspaperSetting::requestUpdateFailed()
{
    dismissProgress();
    showToast(UpdateFailedText);
    reloadFromServer();
}

void MyNewspaperSetting::commitEditingStyle(ui::TableView *tableView, ui::TableViewEditingStyle style,
                                            const ui::IndexPath &indexPath)
{
    // A running page load also blocks the delete, since it could change which article stands at
    // this row.
    if (style != ui::TableViewEditingStyle::Delete || !m_writeOpen || !bReqFinished() || indexPath.row < 0
        || indexPath.row >= tableData().size())
        return;
    m_writeOpen = false;
    dismissProgress();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqArticleDelete(
        this, tableData().at(indexPath.row).paperRelArticleId, [this](const QVariant &reply) { reqDeleteFinished(reply); },
        [this](const QMXHttpError &) { writeFailed(); });
    // Comes after the request has read the article's id; from here on the same index means the
    // next article. The number goes with its row, keeping the two lists equal in length as
    // sortText requires.
    removeRow(indexPath.row);
    if (indexPath.row < m_sortNumArr.size())
        m_sortNumArr.removeAt(indexPath.row);
    tableView->deleteRows({indexPath}, ui::TableView::RowAnimation::Fade);
    if (!sent)
        writeFailed();
}

void MyNewspaperSetting::reqDeleteFinished(const QVariant &reply)
{
    dismissProgress();
    // Opened before the answer is judged, so a refusal does not leave the gate shut.
    m_writeOpen = true;
    if (NPMJsonParser().parseNewsPaperIsOk(reply)) {
        showToast(DeletedText);
        return;
    }
    reloadFromServer();
}

void MyNewspaperSetting::buttonClicked(QPushButton *button)
{
    if (!button || ui::tag(button) != 200 || !m_writeOpen || !bReqFinished())
        return;
    auto *cell = qobject_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(button));
    // The row is looked up at the tap, since drags and deletes change it after the cell was
    // filled.
    const int row = cell ? refreshTableView()->tableView()->indexPathForCell(cell).row : -1;
    if (row < 0 || row >= tableData().size())
        return;
    m_writeOpen = false;
    dismissProgress();
    NPArticleListItem &item = rows()[row];
    // Read before the flags are cleared below, because it decides both the value sent and the new
    // flag. With row 0 as headline, a tap on row 2 sends "1" and moves the flag there; a tap on
    // row 0 sends "0" and leaves no headline.
    const bool wasTop = item.isTop;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperUpdateIsTop(
        this, item.paperRelArticleId, wasTop ? QStringLiteral("0") : QStringLiteral("1"),
        [this](const QVariant &reply) { reqUpdateIsTopFinished(reply); }, [this](const QMXHttpError &) { writeFailed(); });
    // At once, without waiting: a paper has one headline.
    if (!wasTop)
        for (NPArticleListItem &other : rows())
            other.isTop = false;
    rows()[row].isTop = !wasTop;
    refreshTableView()->reloadData();
    if (!sent)
        writeFailed();
}

void MyNewspaperSetting::reqUpdateIsTopFinished(const QVariant &reply)
{
    dismissProgress();
    m_writeOpen = true;
    if (NPMJsonParser().parseNewsPaperIsOk(reply)) {
        refreshTableView()->reloadData();
        return;
    }
    reloadFromServer();
}

void MyNewspaperSetting::writeFailed()
{
    dismissProgress();
    m_writeOpen = true;
    showToast(FailedText);
    reloadFromServer();
}

void MyNewspaperSetting::reloadFromServer()
{
    if (paperId().isEmpty())
        return;
    reload();
}

void MyNewspaperSetting::leftButtonClicked()
{
    // Put back before goBack, so the paper is there when the next screen appears.
    if (m_myPaperListItem)
        putValueToParamDictionary(NewspaperDict, QVariant::fromValue(*m_myPaperListItem), kSettingPaperItem);
    goBack();
}
