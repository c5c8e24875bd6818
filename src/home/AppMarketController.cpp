/*
 * Lets the user delete and re-order their own components, with m_appList as the rows on screen.
 * Rows come first from the local store and, when that is empty or an update is marked, from the
 * server, whose reply is written to the store and read back. The list, delete and sort requests
 * share m_bReqFinished, so each reply or failure handler must set it again. A delete waits for an
 * alert and a server reply before its row goes, while a move shows at once and is sent afterwards.
 * Successful changes set m_bUpdated, which is passed on when the screen is left.
 */
#include "home/AppMarketController.h"

#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "home/AppInfoSQL.h"
#include "home/AppmarketJsonParser.h"
#include "home/HomeTitleBar.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/AlertView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPushButton>

namespace {

// "AppEditCell": the delete control, the logo (tag 99), the name (tag 100) and the move handle.
class AppEditCell : public ui::TableViewCell {
public:
    AppEditCell() : ui::TableViewCell(Style::Default, AppMarketController::CellIdentifier)
    {
        setSelectionStyle(SelectionStyle::None);
        const int h = AppMarketController::kRowHeight;
        deleteButton = new QPushButton(QStringLiteral("−"), contentView());
        deleteButton->setObjectName(QStringLiteral("deleteControl"));
        deleteButton->setFont(ui::systemFont(18, true));
        deleteButton->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border-radius:10px;border:none;}")
                                        .arg(ui::colors::css(ui::colors::destructive)));
        // In a row of 50 the control starts at (50 - 20) / 2 = 15. Its size of 20 and the border
        // radius of 10 make it a circle.
        deleteButton->setGeometry(10, (h - 20) / 2, 20, 20);
        logo = new QMXImageAndDownFile(QRect(40, 7, 36, 36), contentView());
        logo->setObjectName(QStringLiteral("logo"));
        name = hometitle::plainLabel(contentView(), 100, 16, ui::colors::textPrimary);
        name->setObjectName(QStringLiteral("name"));
        name->setGeometry(86, 0, 170, h);
        ui::setTag(logo, 99);
        auto *handle = new QLabel(QStringLiteral("≡"), contentView());
        handle->setObjectName(QStringLiteral("moveHandle"));
        handle->setAlignment(Qt::AlignCenter);
        handle->setFont(ui::systemFont(20));
        ui::setTextColor(handle, ui::colors::textSecondary);
        // As wide as the table's own move handle and flush with the right edge of the screen, so
        // the sign marks the place where a drag is expected.
        handle->setGeometry(ui::metrics::screenWidth - int(ui::TableView::moveHandleWidth), 0, int(ui::TableView::moveHandleWidth), h);
        // The label is only a picture; mouse events pass through it to what lies below, otherwise
        // it would take the press that starts a move.
        handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QPushButton *deleteButton;
    QMXImageAndDownFile *logo;
    QLabel *name;
};

} // namespace

AppMarketController::AppMarketController(QWidget *parent) : QMXBaseViewController(parent)
{
    hometitle::prepareScreen(this, ui::colors::groupedTableBackground);
}

AppMarketController::~AppMarketController()
{
    // Done while the data source and delegate parts of this object still exist; they are destroyed
    // before the QMXBaseViewController part.
    hometitle::detachTable(m_tableView);
}

void AppMarketController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false); // a drag on a row moves it, it does not leave the screen
    QMXBaseTitleView *bar = hometitle::build(this, QStringLiteral("我的组件"), [this] { backAction(); });
    QPushButton *market = hometitle::rightButton(bar, QStringLiteral("组件市场"), QStringLiteral("marketButton"));
    connect(market, &QPushButton::clicked, this, [this] { goToAppmarketCompontents(); });
    m_tableView = hometitle::addTable(this, this, this);
    m_tableView->registerCellFactory(CellIdentifier, [this] {
        auto *cell = new AppEditCell;
        // The row's delete control commits a delete of the row it is in now.
        connect(cell->deleteButton, &QPushButton::clicked, this, [this, cell] {
            // The row is looked up at the click and not captured, because deletes, moves and cell
            // reuse change which row a cell stands for.
            const ui::IndexPath ip = m_tableView->indexPathForCell(cell);
            if (ip.isValid())
                commitEditingStyle(m_tableView, ui::TableViewEditingStyle::Delete, ip);
        });
        return cell;
    });
    m_tableView->setEditing(true, true);
    // Stored rows are shown without waiting for the network; the server is asked here only when
    // there are none.
    m_appList = AppInfoSQL().selectAppSQL();
    if (m_appList.isEmpty())
        requestList();
    else
        m_tableView->reloadData();
}

void AppMarketController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // If viewDidLoad has just sent a request that is still open, the guard in requestList drops
    // this second one.
    if (getValueFromModelDictionary(AppMarketDict, QStringLiteral("needUpdate")).toBool())
        requestList();
    // From here on the flag stands for changes made during this appearance only; earlier ones were
    // passed on when the screen was left.
    m_bUpdated = false;
}

// ---- requests -----------------------------------------------------------------------------------

void AppMarketController::requestList()
{
    // The guard also covers an open delete or sort, so a list reply cannot cross with either of
    // them.
    if (!m_bReqFinished)
        return;
    const QMXUser *u = user();
    if (!u || u->userId.isEmpty())
        return;
    m_bReqFinished = false;
    // With two or more rows the refresh runs quietly behind them; with none or one the progress
    // display shows that something is coming.
    if (m_appList.size() < 2)
        showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqComponentsList(
        this, u->userId, [this](const QVariant &reply) { listFinished(reply); }, [this](const QMXHttpError &) { requestFailed(); });
    if (!sent)
        requestFailed();
}

// Common end of list, delete and sort requests that fail or are not created. The rows are left as
// they are, so a move already made on screen stays.
void AppMarketController::requestFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    showToast(QStringLiteral("查询信息失败"));
}

void AppMarketController::listFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    // Must come before the store is touched, so that an unusable reply changes neither the stored
    // rows nor those on screen.
    if (!AppmarketJsonParser::isComponentsList(reply)) {
        showToast(QStringLiteral("查询信息失败"));
        return;
    }
    QList<AppMarketComponents> parsed;
    AppmarketJsonParser().parseComponentsList(reply, parsed);
    AppInfoSQL sql;
    sql.insertAppSQL(parsed);
    // The rows are read back instead of using the parsed list, because the parser does not fill
    // cls; that field comes from the store.
    m_appList = sql.selectAppSQL();
    m_tableView->reloadData();
}

// ---- delete -------------------------------------------------------------------------------------

void AppMarketController::commitEditingStyle(ui::TableView *, ui::TableViewEditingStyle style, const ui::IndexPath &indexPath)
{
    if (style != ui::TableViewEditingStyle::Delete || indexPath.row < 0 || indexPath.row >= m_appList.size())
        return;
    const AppMarketComponents &component = m_appList.at(indexPath.row);
    // The delete control is hidden for these components (ids 2, 11 and 13), but this check is what
    // refuses the delete, whichever way the call came.
    if (isSystemComponent(component.componentId)) {
        showToast(QStringLiteral("该组件为系统组件，不能删除"));
        return;
    }
    m_deleteMycomponentsId = component.mycomponentsId;
    // Keeps to one delete alert at a time. m_alert is a QPointer and becomes null by itself once
    // the alert is destroyed, so an old alert is not touched here.
    if (m_alert)
        m_alert->dismissWithClickedButtonIndex(0, false);
    m_alert = new ui::AlertView(QStringLiteral("删除提示"),
                                QStringLiteral("您正在删除“%1”，可在组件市场恢复添加").arg(component.componentName),
                                QStringLiteral("取消"), {QStringLiteral("删除")}, window());
    m_alert->setObjectName(QStringLiteral("deleteAlert"));
    m_alert->setClickedCallback([this](ui::AlertView &alert, int index) {
        // There is one button besides cancel, so any other index means that the delete is
        // confirmed.
        if (index != alert.cancelButtonIndex())
            deleteConfirmed();
    });
    m_alert->show();
}

void AppMarketController::deleteConfirmed()
{
    // Time has passed since the alert was opened, so the open request, the user and the row are
    // all checked again before anything is sent.
    if (!m_bReqFinished)
        return;
    const QMXUser *u = user();
    if (!u || u->userId.isEmpty())
        return;
    // The reply handler captures this copy, so opening an alert for another row meanwhile does not
    // change which component the reply removes.
    const int id = m_deleteMycomponentsId;
    const bool present = std::any_of(m_appList.begin(), m_appList.end(), [id](const auto &c) { return c.mycomponentsId == id; });
    if (!present)
        return; // a list reply has taken it away meanwhile
    m_bReqFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqDeleteComponents(
        this, u->userId, QString::number(id), [this, id](const QVariant &reply) { deleteFinished(reply, id); },
        [this](const QMXHttpError &) { requestFailed(); });
    if (!sent)
        requestFailed();
}

void AppMarketController::deleteFinished(const QVariant &reply, int mycomponentsId)
{
    m_bReqFinished = true;
    dismissProgress();
    QString message;
    if (!AppmarketJsonParser().parseAddComponents(reply, message)) {
        showToast(QStringLiteral("删除组件失败"));
        return;
    }
    showToast(QStringLiteral("删除组件成功"));
    // Rows can be moved on screen while the delete is under way, so the row is searched by id. If
    // it is no longer there, nothing is removed.
    for (int row = 0; row < m_appList.size(); ++row) {
        if (m_appList.at(row).mycomponentsId != mycomponentsId)
            continue;
        // The order matters: the store needs the component while it is still in the list, and
        // m_appList must already be shorter when the table drops the row, since
        // numberOfRowsInSection reports its size.
        AppInfoSQL().deleteAppRowSQL(m_appList.at(row));
        m_appList.removeAt(row);
        m_tableView->deleteRows({ui::IndexPath{0, row}}, ui::TableView::RowAnimation::Right);
        break;
    }
    m_bUpdated = true;
}

// ---- re-order -----------------------------------------------------------------------------------

QString AppMarketController::sortText(const QList<AppMarketComponents> &list)
{
    // For rows with the ids 7, 4 and 9 from top to bottom, n is 3 and the text is "7;2,4;1,9;0".
    // An empty list gives an empty text.
    QStringList entries;
    const qsizetype n = list.size();
    for (qsizetype i = 0; i < n; ++i)
        entries << QStringLiteral("%1;%2").arg(list.at(i).mycomponentsId).arg(n - 1 - i);
    return entries.join(QLatin1Char(','));
}

void AppMarketController::moveRowAtIndexPath(ui::TableView *, const ui::IndexPath &from, const ui::IndexPath &to)
{
    if (from.row == to.row || from.row < 0 || from.row >= m_appList.size() || to.row < 0 || to.row >= m_appList.size())
        return;
    // The target is the final position: moving row 0 to row 2 turns A, B, C into B, C, A.
    m_appList.move(from.row, to.row);
    m_tableView->reloadData();
    if (!m_bReqFinished)
        return; // stays local until the next list reply
    m_bReqFinished = false;
    // The complete order is sent, not just this move, so a later sort also carries moves that were
    // kept local while another request was open.
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqSortMyComponents(
        this, sortText(m_appList), [this](const QVariant &reply) { sortFinished(reply); },
        [this](const QMXHttpError &) { requestFailed(); });
    if (!sent)
        requestFailed();
}

void AppMarketController::sortFinished(const QVariant &reply)
{
    // No progress display is taken down here because moveRowAtIndexPath shows none.
    m_bReqFinished = true;
    QString message;
    if (AppmarketJsonParser().parseAddComponents(reply, message)) {
        showToast(QStringLiteral("重新排序组件成功"));
        m_bUpdated = true;
    } else {
        showToast(QStringLiteral("重新排序组件失败"));
    }
}

// ---- cells and leaving --------------------------------------------------------------------------

ui::TableViewCell *AppMarketController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<AppEditCell *>(tableView->dequeueReusableCell(CellIdentifier, indexPath));
    // value() returns a default component for a row outside the list, where at() would not allow
    // such an index.
    const AppMarketComponents component = m_appList.value(indexPath.row);
    cell->logo->showImageViewWithURL(component.componentLogo, false);
    cell->name->setText(component.componentName);
    // The system components cannot be deleted: no delete mark.
    cell->deleteButton->setVisible(!isSystemComponent(component.componentId));
    return cell;
}

void AppMarketController::markUpdatedBeforeLeaving()
{
    // Writes only when something changed and does not store false, so a mark set by another screen
    // is not wiped out.
    if (m_bUpdated)
        putValueToParamDictionary(AppMarketDict, true, QStringLiteral("needUpdate"));
}

void AppMarketController::goToAppmarketCompontents()
{
    // Must precede the page change so that the market finds the mark when it appears.
    markUpdatedBeforeLeaving();
    pageToViewControllerForName(QStringLiteral("AppMarket"));
}

void AppMarketController::backAction()
{
    markUpdatedBeforeLeaving();
    goBack();
}
