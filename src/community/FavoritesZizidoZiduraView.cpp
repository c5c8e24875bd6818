/*
 * Shows a user's favourite posts on top of the shared post list, with paging, an optional local
 * copy and an edit mode. Header and footer refreshes both go through one request, and its reply
 * passes through the same finish method that the saved copy uses, so both are read alike. Deleting
 * takes two steps: the list announces the confirmed row, and the row goes only when the host calls
 * back. The user id has to be set before the local copy is switched on, because it is part of the
 * storage key.
 */
#include "community/FavoritesZizidoZiduraView.h"

#include "core/CommonUtil.h"
#include "core/ZizidoZiduraKeys.h"
#include "net/NetWorkManage.h"
#include "platform/NotificationCenter.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"

#include <QPushButton>

#include <algorithm>
#include <utility>

namespace {

constexpr int kDeleteControlSize = 22;
constexpr int kDeleteControlLeft = 6;
// Below the avatar (10, 8, 36 x 36) of the post card.
constexpr int kDeleteControlLowestTop = 50;

// The round red control at the left edge of a kept post while the list is in edit mode. It is part
// of the row's content: when the row slides aside for its delete key it slides out of sight with
// the row, rather than staying behind over the post's text.
QPushButton *deleteControlOf(ui::TableViewCell *cell, bool create)
{
    // Looks only among the direct children, so a reused cell gives back the control it already has
    // and never collects a second one. With create false the answer may be null, which means there
    // is nothing to hide.
    QWidget *content = cell->contentView();
    auto *control = content->findChild<QPushButton *>(QStringLiteral("deleteControl"), Qt::FindDirectChildrenOnly);
    if (control || !create)
        return control;
    control = new QPushButton(QStringLiteral("−"), content);
    control->setObjectName(QStringLiteral("deleteControl"));
    control->setFocusPolicy(Qt::NoFocus);
    control->setFont(ui::systemFont(16, true));
    // Half of the size as radius makes the square a circle: 22 / 2 = 11.
    control->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border:none;border-radius:%2px;"
                                          "padding:0 0 2px 0;}")
                               .arg(ui::colors::css(ui::colors::destructive))
                               .arg(kDeleteControlSize / 2));
    return control;
}

} // namespace

FavoritesZizidoZiduraView::FavoritesZizidoZiduraView(const QRect &frame, QWidget *parent)
    : ZizidoZiduraMainBaseView(frame, parent)
{
    initPlazaView();
}

FavoritesZizidoZiduraView::~FavoritesZizidoZiduraView() = default;

void FavoritesZizidoZiduraView::initPlazaView()
{
    buildTable(ui::colors::white, true);
    m_tvPlaza->tableView()->setDeleteConfirmationTitle(QStringLiteral("删除"));
    m_tagStr = QStringLiteral("收藏: ");
    m_plazaType = 0;
    m_isFirst = true;
}

// User "42" gives "SaveMyFavoritesJsonKey_42", so each user has a copy of their own.
QString FavoritesZizidoZiduraView::saveKey() const { return QStringLiteral("%1_%2").arg(SaveKeyPrefix, m_userId); }

void FavoritesZizidoZiduraView::setIsUseDB(bool use)
{
    // Set before loading, because loadJsonData ends in saveJsonData, which does nothing while the
    // flag is off.
    m_isUseDB = use;
    if (use) {
        loadJsonData();
    } else {
        m_recordArray.clear();
        m_tvPlaza->reloadData();
    }
}

void FavoritesZizidoZiduraView::loadJsonData()
{
    const QVariant saved = CommonUtil::jsonValue(platform::UserDefaults::standard().string(saveKey()));
    // A missing, unreadable or empty copy leaves the list as it is.
    if (saved.metaType().id() != QMetaType::QVariantMap || saved.toMap().isEmpty())
        return;
    // Read like a first page: it replaces what the list shows.
    const bool wasHeader = std::exchange(m_isLoadHeader, true);
    plazaNewFinish(saved);
    // The flag is put back so that showing the copy does not change the direction of a refresh
    // already under way.
    m_isLoadHeader = wasHeader;
}

void FavoritesZizidoZiduraView::saveJsonData()
{
    if (!m_isUseDB)
        return;
    QVariantMap copy;
    QVariantList objects;
    for (const ZizidoZiduraPlazaRecord &post : std::as_const(m_recordArray)) {
        // The list may hold several pages, but only its first kSavedPosts go into the copy: with
        // 45 posts loaded, 20 are written.
        if (objects.size() >= kSavedPosts)
            break;
        objects << post.jsonDic;
    }
    // With no posts the map stays empty and overwrites the old copy; loadJsonData skips an empty
    // map.
    if (!objects.isEmpty())
        copy.insert(QStringLiteral("squareList"), objects);
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setString(saveKey(), CommonUtil::jsonToString(copy));
    defaults.synchronize();
}

void FavoritesZizidoZiduraView::setIsEdit(bool edit)
{
    m_isEdit = edit;
    ui::TableView *table = m_tvPlaza->tableView();
    table->setEditing(edit, true);
    table->setBounces(!edit);
    // The rows show or put away their delete controls.
    m_tvPlaza->reloadData();
}

ui::TableViewCell *FavoritesZizidoZiduraView::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                    const ui::IndexPath &indexPath)
{
    // The base class fills the card; the delete control is then added on top of it.
    ui::TableViewCell *cell = ZizidoZiduraMainBaseView::cellForRowAtIndexPath(tableView, indexPath);
    const bool editable = m_isEdit && canEditRowAtIndexPath(tableView, indexPath);
    QPushButton *control = deleteControlOf(cell, editable);
    if (!control)
        return cell;
    // A reused cell may still carry a control from edit mode, so it is hidden here as well as
    // shown.
    control->setVisible(editable);
    if (!editable)
        return cell;
    const int height = int(heightForRowAtIndexPath(tableView, indexPath));
    // Centres the control, but not above y 50, where it would cover the avatar, and not beyond the
    // row's bottom. A row 200 high gives 89; one 100 high would centre at 39 and is moved to 50;
    // one 60 high has room only down to 38 and gets 38.
    const int top = std::clamp((height - kDeleteControlSize) / 2, std::min(kDeleteControlLowestTop, height - kDeleteControlSize),
                               std::max(0, height - kDeleteControlSize));
    control->setGeometry(kDeleteControlLeft, top, kDeleteControlSize, kDeleteControlSize);
    control->raise();
    // The cell comes through here on each reload. Without dropping the earlier connection, one tap
    // would run several handlers, and an even number of them would cancel each other out.
    control->disconnect(this);
    connect(control, &QPushButton::clicked, this, [tableView, cell] {
        // The row the cell shows now: cells are reused.
        const ui::IndexPath row = tableView->indexPathForCell(cell);
        // The cell may show no row at the time of the tap.
        if (!row.isValid())
            return;
        // A second tap on the same row puts the delete key away again.
        if (tableView->indexPathShowingDeleteConfirmation() == row)
            tableView->hideDeleteConfirmation(true);
        else
            tableView->showDeleteConfirmationForRow(row, true);
    });
    return cell;
}

void FavoritesZizidoZiduraView::removeDeleteObject(const ZizidoZiduraPlazaRecord *record)
{
    if (!record)
        return;
    // Matched by squareId, so the caller may pass its own copy of the post, even with other fields
    // changed.
    const qsizetype index = indexOfSquare(record->squareId);
    if (index < 0)
        return;
    m_recordArray.removeAt(index);
    m_tvPlaza->reloadData();
}

void FavoritesZizidoZiduraView::viewDidAppear()
{
    ZizidoZiduraMainBaseView::viewDidAppear();
    // Only the first appearance starts a load by itself; coming back to the screen keeps the list
    // as it was.
    if (m_isFirst) {
        didNoDragForLoading();
        m_isFirst = false;
    }
}

void FavoritesZizidoZiduraView::loadHeaderRefresh()
{
    // Set before the request goes out, since the reply handling needs to know whether the page
    // replaces the list or is appended.
    m_isLoadHeader = true;
    request(NewestCursor, QStringLiteral("0"));
}

void FavoritesZizidoZiduraView::loadFootRefresh()
{
    showHostProgress();
    m_isLoadHeader = false;
    // An empty list has no last post to page from, so it asks for the newest page. Otherwise the
    // last post's favourite time and id together form the cursor for the next page.
    if (m_recordArray.isEmpty())
        request(NewestCursor, QStringLiteral("0"));
    else
        request(m_recordArray.last().favoriteTime, m_recordArray.last().favorId);
}

void FavoritesZizidoZiduraView::request(const QString &favorTime, const QString &favorId)
{
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieGetFavorSquare(
        this, m_userId, favorTime, PageSize, favorId,
        listReply([this](const QVariant &reply) { plazaNewFinish(reply); }),
        [this](const QMXHttpError &) { plazaHotAndNewFalid(); });
    // No request object means that no reply can be counted on, so the failure path is run here.
    if (!sent)
        plazaHotAndNewFalid();
}

void FavoritesZizidoZiduraView::plazaNewFinish(const QVariant &reply)
{
    showPage(reply, true);
    saveJsonData();
}

void FavoritesZizidoZiduraView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Deselected first, so that a tap that opens nothing leaves no highlighted row behind.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (m_isEdit || indexPath.section != 1 || indexPath.row < 0 || indexPath.row >= m_recordArray.size())
        return;
    goToNextPage(m_recordArray.at(indexPath.row));
}

bool FavoritesZizidoZiduraView::canEditRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // Section 1 holds the posts; rows of other sections get no delete control and cannot be
    // deleted.
    return indexPath.section == 1;
}

ui::TableViewEditingStyle FavoritesZizidoZiduraView::editingStyleForRowAtIndexPath(ui::TableView *,
                                                                                   const ui::IndexPath &)
{
    return ui::TableViewEditingStyle::Delete;
}

void FavoritesZizidoZiduraView::commitEditingStyle(ui::TableView *, ui::TableViewEditingStyle style,
                                                   const ui::IndexPath &indexPath)
{
    if (style != ui::TableViewEditingStyle::Delete || indexPath.section != 1 || indexPath.row < 0
        || indexPath.row >= m_recordArray.size())
        return;
    // The post travels as a copy inside the variant, so listeners do not depend on the array,
    // which they may change through removeDeleteObject while handling this.
    platform::NotificationCenter::defaultCenter().post(
        zizidozidura::DeleteRowName, nullptr,
        {{zizidozidura::DeleteRowItem, QVariant::fromValue(m_recordArray.at(indexPath.row))}});
}
