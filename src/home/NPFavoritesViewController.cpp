/*
 * Shows one favourite type's records in a refreshable table, and lets the user open them or delete
 * several at once. First load, pull-down and load-more all pass through requestRecords, whose
 * replies end in recordsFinished or recordsFailed. m_tableData holds the rows and m_heights their
 * measured text heights, and the two must stay in step by index. Edit mode collects copies of the
 * tapped records in m_deleteItemArr, which the second press of the edit button turns into one
 * delete request. The direction flag and m_fTime must be set before a request is made, since
 * requestRecords reads both.
 */
#include "home/NPFavoritesViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/VeDateUtil.h"
#include "home/HomeTitleBar.h"
#include "home/MyFavoritesJsonParser.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// "NPFavoritesRecordsCell": the time (tag 100), the title (101) and the content (102).
class NPFavoritesRecordsCell : public ui::TableViewCell {
public:
    // The time label has a fixed place. The title and the content get their geometry in
    // cellForRowAtIndexPath, because their heights differ from record to record.
    NPFavoritesRecordsCell() : ui::TableViewCell(Style::Default, NPFavoritesViewController::CellIdentifier)
    {
        time = hometitle::plainLabel(contentView(), 100, 12, ui::colors::textSecondary);
        time->setGeometry(15, 6, 200, 16);
        title = hometitle::plainLabel(contentView(), 101, 17, ui::colors::textPrimary);
        // Word wrapping has to match the by-word measuring in titleHeight and contentHeight, or
        // the row height would not fit the text.
        title->setWordWrap(true);
        title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        content = hometitle::plainLabel(contentView(), 102, 16, QColor(100, 100, 100));
        content->setWordWrap(true);
        content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    QLabel *time, *title, *content;
};

// The edit button's two pictures, drawn: a pencil over a bin ("qmxpublic_btn_image_delete") and
// a tick ("qmxpublic_btn_finish").
QIcon editIcon(bool finish)
{
    // The pixmap has 56 by 56 pixels at a ratio of 2, so the strokes below are given in 28 by 28
    // coordinates and stay sharp on dense screens.
    QPixmap pm(QSize(28, 28) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (finish) {
        p.drawPolyline(QList<QPointF>{{6, 14}, {12, 20}, {22, 8}});
    } else {
        p.drawRect(QRectF(8, 9, 12, 14));
        p.drawLine(QPointF(5, 9), QPointF(23, 9));
        p.drawLine(QPointF(11, 6), QPointF(17, 6));
        p.drawLine(QPointF(12, 12), QPointF(12, 20));
        p.drawLine(QPointF(16, 12), QPointF(16, 20));
    }
    return QIcon(pm);
}

} // namespace

NPFavoritesViewController::NPFavoritesViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    hometitle::prepareScreen(this, Qt::white);
}

NPFavoritesViewController::~NPFavoritesViewController()
{
    // The pointer is null if viewDidLoad never ran. The table is a child widget and is destroyed
    // later, by the QWidget base destructor, when this class's part is already gone, so it must
    // not keep pointers to this object as data source or delegate.
    if (m_refreshTableView) {
        m_refreshTableView->tableView()->setDataSource(nullptr);
        m_refreshTableView->tableView()->setDelegate(nullptr);
    }
}

void NPFavoritesViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_fType = getValueFromModelDictionary(FavoritesDict, QStringLiteral("npFavoritesFtype")).toString();
    const QString title = getValueFromModelDictionary(FavoritesDict, QStringLiteral("npFavoritesTitle")).toString();
    // The values are removed once read, so a later screen of this kind cannot pick up the type or
    // title meant for this one.
    removeParamFromModelDictionary(FavoritesDict, QStringLiteral("npFavoritesFtype"));
    removeParamFromModelDictionary(FavoritesDict, QStringLiteral("npFavoritesTitle"));
    QMXBaseTitleView *bar = hometitle::build(this, title, [this] { backButtonPressed(); });
    m_titleLabel = bar->findChild<QLabel *>(QStringLiteral("caption"));
    m_btnEditorOrDelete = new QPushButton(bar);
    m_btnEditorOrDelete->setObjectName(QStringLiteral("btnEditorOrDelete"));
    m_btnEditorOrDelete->setFlat(true);
    m_btnEditorOrDelete->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    m_btnEditorOrDelete->setIconSize(QSize(28, 28));
    m_btnEditorOrDelete->setGeometry(ui::metrics::screenWidth - 50, ui::metrics::statusBarHeight, 44, ui::metrics::navigationBarHeight);
    setEditButtonImage(false);
    connect(m_btnEditorOrDelete, &QPushButton::clicked, this, [this] { editorOrDeleteButtonPressed(); });

    const int top = ui::metrics::titleBarHeight;
    m_refreshTableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, height() - top),
                                                 QMXRefreshTableView::HeaderAndFooter, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    // cellForRowAtIndexPath casts the cells dequeued under this identifier to
    // NPFavoritesRecordsCell, so the factory must go on making that type.
    m_refreshTableView->tableView()->registerCellFactory(CellIdentifier, [] { return new NPFavoritesRecordsCell; });
    m_refreshTableView->setRefreshTableViewDelegate(this);
    m_bIsEditing = false;
    // The first page is asked for with the newest possible time and the record id "0", the same
    // cursor that reloadFromStart uses.
    m_fTime = NewestTime;
    m_refreshTableView->bDragDir = true;
    requestRecords(QStringLiteral("0"));
}

void NPFavoritesViewController::setEditButtonImage(bool editing)
{
    const QString name = editing ? QStringLiteral("qmxpublic_btn_finish") : QStringLiteral("qmxpublic_btn_image_delete");
    // The picture's name is kept as a property because the icon itself is drawn and carries no
    // name.
    m_btnEditorOrDelete->setProperty("imageName", name);
    m_btnEditorOrDelete->setIcon(editIcon(editing));
}

// ---- requests ---------------------------------------------------------------------------------

void NPFavoritesViewController::requestRecords(const QString &recordId)
{
    const QMXUser *u = user();
    if (!u || u->userId.isEmpty())
        return;
    // The direction is copied now and captured by the callbacks. bDragDir may change before the
    // reply arrives, and the reply must be handled as the kind of load that asked for it.
    const bool pullDown = m_refreshTableView->bDragDir;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqOneOfMyFavoritesRecordList(
        this, m_fType, u->userId, recordId, m_fTime,
        [this, pullDown](const QVariant &reply) { recordsFinished(reply, pullDown); },
        [this, pullDown](const QMXHttpError &) { recordsFailed(pullDown); });
    // No request object means the load is handled as failed, which closes the progress display
    // opened above.
    if (!sent)
        recordsFailed(pullDown);
}

void NPFavoritesViewController::recordsFinished(const QVariant &reply, bool pullDown)
{
    dismissProgress();
    const QList<NPFavoritesRecordsItem> records = MyFavoritesJsonParser().parserMyNPFavoritesRecordsList(reply);
    if (pullDown) {
        m_refreshTableView->headerViewFinish();
        // A pull-down starts the list again, so the old heights and the chosen records go with the
        // old rows. Kept heights would be applied by index to different records.
        m_tableData = records;
        m_heights.clear();
        m_deleteItemArr.clear();
        if (records.isEmpty())
            showToastCenter(QStringLiteral("暂没文章列表"));
    } else {
        m_tableData.append(records);
        m_refreshTableView->footerViewFinish();
        // An empty page marks the end of the list: the footer is first finished and then set to
        // its no-data state.
        if (records.isEmpty()) {
            showToastCenter(QStringLiteral("最后一页了"));
            m_refreshTableView->footerViewNoData();
        }
    }
    // Measured once per record: a layout asks every row's height.
    m_heights.resize(qMin(m_heights.size(), m_tableData.size()));
    // Measures just the rows that have no height yet. After a pull-down that is the whole list;
    // with 20 rows measured and 10 appended, i runs from 20 to 29.
    for (qsizetype i = m_heights.size(); i < m_tableData.size(); ++i)
        m_heights.append({titleHeight(m_tableData.at(i)), contentHeight(m_tableData.at(i))});
    // Reloading comes last, when rows and heights agree again, because the table asks this object
    // for both.
    m_refreshTableView->reloadData();
}

void NPFavoritesViewController::recordsFailed(bool pullDown)
{
    dismissProgress();
    showToastCenter(QStringLiteral("网络异常，请检查网络"));
    // The header or the footer is settled according to the direction the failed request was sent
    // with. The rows already shown stay as they are.
    if (pullDown)
        m_refreshTableView->headerViewFinish();
    else
        m_refreshTableView->footerViewNoData();
}

void NPFavoritesViewController::reloadFromStart()
{
    // Direction and time are reset together: a time left over from load-more would ask for an
    // older page, and a false direction would append the reply to the old rows.
    m_refreshTableView->bDragDir = true;
    m_fTime = NewestTime;
    requestRecords(QStringLiteral("0"));
}

// ---- edges ------------------------------------------------------------------------------------

void NPFavoritesViewController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // Set before the request starts, as this flag is the answer given when the header asks whether
    // a load is running.
    m_refreshTableView->bRDLoading = true;
    reloadFromStart();
}

bool NPFavoritesViewController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_refreshTableView->bRDLoading;
}

void NPFavoritesViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_refreshTableView->bNDLoading = true;
    m_refreshTableView->bDragDir = false;
    if (m_tableData.isEmpty())
        return;
    // The cursor is the last row's time and id, so the order of m_tableData matters: the last
    // element must be the one the next page continues from.
    m_fTime = m_tableData.last().createTime;
    requestRecords(m_tableData.last().recordId);
}

bool NPFavoritesViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void NPFavoritesViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void NPFavoritesViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// ---- cells ------------------------------------------------------------------------------------

// The title and the summary are measured as their labels break them, at words (a word wider than
// the line breaks anywhere): measured broken anywhere, a text with latin words or numbers took a
// line more in its label than in its row, and its last line was cut.
int NPFavoritesViewController::titleHeight(const NPFavoritesRecordsItem &item) const
{
    // Rounded up so that a fraction of a line is not cut off. A measured 40.3 becomes 41, and
    // anything below 19 becomes 19. The size 17 and the width must match the title label's.
    return std::max(19, int(std::ceil(CommonUtil::getPerfectSizeByTextByWord(item.title, 17, kTextWidth).height())));
}

int NPFavoritesViewController::contentHeight(const NPFavoritesRecordsItem &item) const
{
    // Works as for the title, with the content label's size 16 and a minimum of 21.
    return std::max(21, int(std::ceil(CommonUtil::getPerfectSizeByTextByWord(item.content, 16, kTextWidth).height())));
}

qreal NPFavoritesViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // The 50 covers all but the two texts: 25 above the title, 4 between title and content, and 21
    // below. A title of 19 with a content of 42 gives a row of 111.
    if (indexPath.row >= 0 && indexPath.row < m_heights.size())
        return m_heights.at(indexPath.row).first + m_heights.at(indexPath.row).second + 50;
    // value() gives an empty record for a row outside the list, where at() would not allow it.
    const NPFavoritesRecordsItem item = m_tableData.value(indexPath.row);
    return titleHeight(item) + contentHeight(item) + 50;
}

ui::TableViewCell *NPFavoritesViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<NPFavoritesRecordsCell *>(tableView->dequeueReusableCell(CellIdentifier, indexPath));
    const NPFavoritesRecordsItem item = m_tableData.value(indexPath.row);
    const bool measured = indexPath.row < m_heights.size();
    // The same stored heights are used here as for the row, so the labels and the row agree;
    // measuring again is the fallback for a row without an entry.
    const int titleH = measured ? m_heights.at(indexPath.row).first : titleHeight(item);
    const int contentH = measured ? m_heights.at(indexPath.row).second : contentHeight(item);
    cell->time->setText(VeDateUtil::dateFormatter(item.createTime));
    cell->title->setGeometry(15, 25, kTextWidth, titleH);
    cell->title->setText(item.title);
    // The content starts 4 below the title, whose bottom edge is at 25 + titleH.
    cell->content->setGeometry(15, titleH + 29, kTextWidth, contentH);
    cell->content->setText(item.content);
    // Chosen records are found by id and not by row. Cells are reused, so the mark is set or
    // cleared each time, or a cell could bring along the checkmark of the row it showed before.
    const bool chosen = std::any_of(m_deleteItemArr.begin(), m_deleteItemArr.end(),
                                    [&](const auto &x) { return x.recordId == item.recordId; });
    cell->setAccessoryType(m_bIsEditing && chosen ? ui::TableViewCell::AccessoryType::Checkmark
                                                  : ui::TableViewCell::AccessoryType::None);
    return cell;
}

// ---- editing and taps -------------------------------------------------------------------------

QString NPFavoritesViewController::joinedRecordIds(const QList<NPFavoritesRecordsItem> &chosen)
{
    // Records 12 and 7, chosen in that order, give "12,7"; an empty list gives an empty text.
    QStringList ids;
    for (const NPFavoritesRecordsItem &item : chosen)
        ids << item.recordId;
    return ids.join(QLatin1Char(','));
}

void NPFavoritesViewController::editorOrDeleteButtonPressed()
{
    ui::TableView *table = tableView();
    // The first press enters edit mode with an empty choice. The later steps undo these settings
    // one by one, so a setting added here needs its counterpart below.
    if (!m_bIsEditing) {
        m_bIsEditing = true;
        m_deleteItemArr.clear();
        table->setAllowsMultipleSelection(true);
        table->setEditing(true, true);
        table->setBounces(false);
        setEditButtonImage(true);
        return;
    }
    // Cleared before the rows are deselected: didDeselectRowAtIndexPath ignores calls outside edit
    // mode, so a deselection reported from the loop cannot remove records from the list about to
    // be deleted.
    m_bIsEditing = false;
    for (const ui::IndexPath &ip : table->indexPathsForSelectedRows())
        table->deselectRowAtIndexPath(ip, false);
    table->setEditing(false, true);
    table->setAllowsMultipleSelection(false);
    setEditButtonImage(false);
    table->setBounces(true);
    // With nothing chosen there is no request, and a reload just redraws the rows outside edit
    // mode.
    if (m_deleteItemArr.isEmpty()) {
        table->reloadData();
        return;
    }
    deleteChosen();
}

void NPFavoritesViewController::deleteChosen()
{
    const QMXUser *u = user();
    // The ids must be joined before the list is cleared on the next line. The member keeps them
    // after the request, for recordsId().
    m_recordsId = joinedRecordIds(m_deleteItemArr);
    m_deleteItemArr.clear();
    if (!u || u->userId.isEmpty())
        return;
    showProgressDefaultText();
    // The list is reloaded once the server has deleted them: a reload sent at once could still
    // bring the deleted records back.
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqDeleteFavoritesRecord(
        this, u->userId, m_fType, m_recordsId,
        [this](const QVariant &reply) {
            dismissProgress();
            // Either answer is followed by a reload, as a refusal may mean that the rows on screen
            // no longer match the server's.
            if (MyFavoritesJsonParser::boolParser(reply, QStringLiteral("success")))
                showToastCenter(QStringLiteral("删除成功"));
            else
                showToastCenter(QStringLiteral("该记录已不存在或数据发生异常"));
            reloadFromStart();
        },
        [this](const QMXHttpError &) {
            dismissProgress();
            showToastCenter(QStringLiteral("网络异常,请检查网络"));
            reloadFromStart();
        });
    if (!sent) {
        dismissProgress();
        showToastCenter(QStringLiteral("网络异常,请检查网络"));
    }
}

void NPFavoritesViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // A row outside the list is ignored, so at() below has a valid index.
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return;
    const NPFavoritesRecordsItem &item = m_tableData.at(indexPath.row);
    if (m_bIsEditing) {
        // A copy is stored, so the choice does not depend on the row's position or on m_tableData
        // staying unchanged.
        m_deleteItemArr.append(item);
        // The table may have no cell for this row, hence the null check. The mark is then set when
        // cellForRowAtIndexPath next fills a cell for it.
        if (ui::TableViewCell *cell = tableView->cellForRowAtIndexPath(indexPath))
            cell->setAccessoryType(ui::TableViewCell::AccessoryType::Checkmark);
        return;
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The record's raw params text must be stored before the page change, so that it is there when
    // the article screen looks for it.
    putValueToParamDictionary(QStringLiteral("msg_params"), item.params, QStringLiteral("msg_params"));
    // Type 3 opens the headline screen; any other value, including text that is not a number,
    // opens the article screen.
    pageToOrBackWithName(m_fType.toInt() == 3 ? QStringLiteral("HotspotArticleVC") : QStringLiteral("ArticleController"));
}

void NPFavoritesViewController::didDeselectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (!m_bIsEditing || indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return;
    const QString id = m_tableData.at(indexPath.row).recordId;
    // Removes every entry with this id, so a record that was added twice is dropped completely.
    m_deleteItemArr.removeIf([&](const auto &x) { return x.recordId == id; });
    if (ui::TableViewCell *cell = tableView->cellForRowAtIndexPath(indexPath))
        cell->setAccessoryType(ui::TableViewCell::AccessoryType::None);
}

void NPFavoritesViewController::backButtonPressed()
{
    goBack();
}
