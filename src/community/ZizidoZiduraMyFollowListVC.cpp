/*
 * Shows a paged list of users and lets each row's button change the follow relation. The screen
 * takes its parameters from a shared key store in viewDidLoad, sizes the list in viewWillAppear
 * and starts the first load in viewDidAppear, and these steps depend on that order. List replies
 * rebuild or extend m_resultArray, while a button tap runs separately through m_followRequest and
 * m_selectItem to followFinished, which updates the entity; the pop-up's callback then redraws the
 * row.
 */
#include "community/ZizidoZiduraMyFollowListVC.h"

#include "community/CommunityTitleBar.h"
#include "community/FollowResultPopup.h"
#include "community/RefreshEdges.h"
#include "community/ZizidoZiduraPlazaCells.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/ZizidoZiduraKeys.h"
#include "net/NetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QColor kFollowListDescription(140, 140, 140);

// The constructor sets these tags and show() finds the views by them, casting without a check, so
// a tag and its view type must change together.
enum FollowListTag { FollowListAvatar = 1, FollowListName = 2, FollowListDescription = 3, FollowListButton = 4 };

} // namespace

// ---- the row ------------------------------------------------------------------------------------

ZizidoZiduraMyFollowListCell::ZizidoZiduraMyFollowListCell() : ui::TableViewCell(Identifier)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    auto *head = new QMXHeadView(QRect(12, 12, 46, 46), content);
    ui::setTag(head, FollowListAvatar);
    auto *name = new QLabel(content);
    ui::setTag(name, FollowListName);
    name->setTextFormat(Qt::PlainText);
    name->setGeometry(68, 13, 160, 22);
    name->setFont(ui::systemFont(16));
    ui::setTextColor(name, ui::colors::black);
    auto *description = new QLabel(content);
    ui::setTag(description, FollowListDescription);
    description->setTextFormat(Qt::PlainText);
    description->setGeometry(68, 37, 160, 20);
    description->setFont(ui::systemFont(13));
    ui::setTextColor(description, kFollowListDescription);
    m_button = new QPushButton(content);
    ui::setTag(m_button, FollowListButton);
    m_button->setGeometry(238, 21, 70, 28);
    m_button->setFont(ui::systemFont(14));
}

void ZizidoZiduraMyFollowListCell::show(const ZizidoZiduraFollowUserEntity &user, bool mine)
{
    QWidget *content = contentView();
    static_cast<QMXHeadView *>(ui::viewWithTag(content, FollowListAvatar))
        ->showImageViewWithURL(plazacells::safeImageUrl(user.headurl), false, true, user.isVip);
    auto *name = static_cast<QLabel *>(ui::viewWithTag(content, FollowListName));
    // The labels have a fixed width of 160, so long text is cut with an ellipsis measured in the
    // label's own font.
    name->setText(name->fontMetrics().elidedText(user.name, Qt::ElideRight, name->width()));
    auto *description = static_cast<QLabel *>(ui::viewWithTag(content, FollowListDescription));
    description->setText(description->fontMetrics().elidedText(user.selfDescription, Qt::ElideRight, description->width()));
    // Cells are reused, so the button's visibility is set on each show; otherwise a cell that last
    // held my own row would keep it hidden for another user.
    m_button->setHidden(mine);
    followlook::apply(m_button, user.isAt, true);
}

// ---- the screen ---------------------------------------------------------------------------------

ZizidoZiduraMyFollowListVC::ZizidoZiduraMyFollowListVC(QWidget *parent) : QMXBaseViewController(parent)
{
    // Created before viewDidLoad because makeRefreshList needs it to build the list.
    m_edges = new RefreshEdges([this] { loadHeaderRefresh(); }, [this] { loadFootRefresh(); }, this);
}

ZizidoZiduraMyFollowListVC::~ZizidoZiduraMyFollowListVC()
{
    // The reply callbacks hold a bare this and touch the list, so requests are dropped before the
    // list is released.
    removeAllQMXHttpRequest();
    community::releaseRefreshList(m_edges, m_tvResult);
}

void ZizidoZiduraMyFollowListVC::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    community::setScreenBackground(this, ui::colors::white);
    using namespace zizidozidura;
    m_showUserId = value(PlazaUserId).toString();
    m_title = value(MyFollowListTitle).toString();
    m_isAtMy = value(MyFollowListIsAtMy).toBool();
    // The store is shared between screens, so the values are taken out once read; a leftover user
    // id could otherwise be picked up by the next screen that reads the same key.
    remove(PlazaUserId);
    remove(MyFollowListTitle);
    remove(MyFollowListIsAtMy);
    // An empty id is the one sign of a bad parameter from here on: viewDidAppear shows the alert
    // and sendList ends without a request.
    if (!followlook::isUserId(m_showUserId))
        m_showUserId.clear();

    CommunityTitleBar bar = CommunityTitleBar::create(this, m_title);
    m_lbTitle = bar.title;
    m_lbTitle->setObjectName(QStringLiteral("lbTitle"));
    m_lbTitle->setTextFormat(Qt::PlainText);
    connect(bar.back, &QPushButton::clicked, this, &ZizidoZiduraMyFollowListVC::backAction);

    m_tvResult = community::makeRefreshList(this, this, m_edges);
    m_tvResult->tableView()->setSeparatorColor(QColor(229, 229, 229));

    m_popup = new FollowResultPopup(this);
    // The row's button is redrawn when the pop-up reports its success animation, not when the
    // reply arrives, although the entity has changed by then.
    m_popup->setOnSuccessAnimation([this] { reloadSelectedRow(); });
    connect(m_popup, &FollowResultPopup::myFollowClicked, this, &ZizidoZiduraMyFollowListVC::myFollowAction);
}

void ZizidoZiduraMyFollowListVC::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // The layout runs once, at the first appearance, using the screen's height at that moment. The
    // list gets at least 100 even if less remains under the title bar.
    if (!m_sized) {
        m_sized = true;
        const int top = ui::metrics::titleBarHeight;
        m_tvResult->setGeometry(0, top, ui::metrics::screenWidth, std::max(100, height() - top));
        m_popup->layoutInScreen();
    }
}

void ZizidoZiduraMyFollowListVC::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // Coming back from a profile makes the screen appear again; the rows and the scroll position
    // are kept instead of loading anew.
    if (m_appeared)
        return;
    m_appeared = true;
    if (m_showUserId.isEmpty())
        showListError();
    else
        m_tvResult->didNoDragForLoading();
}

void ZizidoZiduraMyFollowListVC::backAction() { goBack(); }

void ZizidoZiduraMyFollowListVC::showListError()
{
    auto *alert = new ui::AlertView(ErrorTitle, ErrorMessage, QStringLiteral("确定"), {}, this);
    alert->show();
}

QString ZizidoZiduraMyFollowListVC::loadMoreAtId() const
{
    // Must come from the same row as loadMoreCreateTime, since the two values together form one
    // cursor.
    return m_resultArray.isEmpty() ? QStringLiteral("0") : m_resultArray.last()->atId;
}

QString ZizidoZiduraMyFollowListVC::loadMoreCreateTime() const
{
    return m_resultArray.isEmpty() ? QStringLiteral("0") : m_resultArray.last()->createTime;
}

void ZizidoZiduraMyFollowListVC::loadHeaderRefresh()
{
    m_isLoadHeader = true;
    sendList(QStringLiteral("0"), QStringLiteral("0"));
}

void ZizidoZiduraMyFollowListVC::loadFootRefresh()
{
    m_isLoadHeader = false;
    sendList(loadMoreAtId(), loadMoreCreateTime());
}

void ZizidoZiduraMyFollowListVC::sendList(const QString &atId, const QString &createTime)
{
    // A pull is still possible after the alert, so the list's loading state has to be closed even
    // though nothing is sent.
    if (m_showUserId.isEmpty()) {
        httpDataFalid();
        return;
    }
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    auto finish = [this](const QVariant &reply) { httpDataFinish(reply); };
    auto fail = [this](const QMXHttpError &) { httpDataFalid(); };
    const QString me = Session::current().userId();
    // Both calls take the same arguments, my id first and the shown user's second; m_isAtMy picks
    // the fans, otherwise the users followed.
    const QPointer<QMXHttpRequest> sent =
        m_isAtMy ? net->talkieFindSquareAtMyList(this, me, m_showUserId, atId, createTime, finish, fail)
                 : net->talkieFindSquareAtTaList(this, me, m_showUserId, atId, createTime, finish, fail);
    if (!sent)
        httpDataFalid();
}

void ZizidoZiduraMyFollowListVC::httpDataFinish(const QVariant &reply)
{
    // Cleared ahead of the checks so that a malformed reply does not leave the list marked as
    // loading.
    m_tvResult->bRDLoading = false;
    m_tvResult->bNDLoading = false;
    const QVariantMap map = reply.toMap();
    // A reply that is not a map, or an empty one, counts as an error: the alert shows and the rows
    // already held stay as they are.
    if (reply.metaType().id() != QMetaType::QVariantMap || map.isEmpty()) {
        showListError();
        dismissProgress();
        m_tvResult->headerViewFinish();
        m_tvResult->footerViewNoData();
        return;
    }
    if (m_isLoadHeader) {
        // Rows are dropped only once a valid refresh reply is here, so a failed refresh keeps the
        // old list.
        m_resultArray.clear();
        if (!m_isAtMy)
            m_lbTitle->setText(QStringLiteral("%1(%2)").arg(m_title,
                                                            QMXBaseParserJson::stringParser(map, QStringLiteral("atTaCount"))));
    }
    int added = 0;
    for (const QVariant &v : QMXBaseParserJson::arrayParser(reply, QStringLiteral("list"))) {
        // Entries that are not maps are skipped and not counted: a page of two users and one stray
        // string gives added = 2.
        if (v.metaType().id() != QMetaType::QVariantMap)
            continue;
        auto user = std::make_shared<ZizidoZiduraFollowUserEntity>();
        user->initWithJson(v.toMap());
        m_resultArray << user;
        ++added;
    }
    // Only a load-more that brought rows keeps the footer open. A load-more with added = 0 goes
    // the other way and marks the footer as having no more data.
    if (!m_isLoadHeader && added > 0) {
        m_tvResult->footerViewFinish();
    } else {
        m_tvResult->headerViewFinish();
        m_tvResult->footerViewNoData();
    }
    m_tvResult->reloadData();
    dismissProgress();
}

void ZizidoZiduraMyFollowListVC::httpDataFalid()
{
    httpBaseFalid();
    m_tvResult->bRDLoading = false;
    m_tvResult->bNDLoading = false;
    m_tvResult->headerViewFinish();
    m_tvResult->footerViewNoData();
}

void ZizidoZiduraMyFollowListVC::followButtonAction(int row)
{
    // One change at a time: the pressed row is remembered until its reply.
    if (m_followRequest || row < 0 || row >= m_resultArray.size())
        return;
    // Shared ownership keeps this entity alive if a refresh clears m_resultArray before the follow
    // reply comes.
    m_selectItem = m_resultArray.at(row);
    if (!followlook::isUserId(m_selectItem->userId))
        return;
    showProgressDefaultText();
    // Fixed at the tap and captured by the callback, so the reply is read as the answer to the
    // request that was sent: isAt true gives follow = false and a delete request.
    const bool follow = !m_selectItem->isAt;
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    auto finish = [this, follow](const QVariant &reply) { followFinished(reply, follow); };
    auto fail = [this](const QMXHttpError &) { httpBaseFalid(); };
    const QString me = Session::current().userId();
    m_followRequest = follow ? net->talkieAddSquareAt(this, me, m_selectItem->userId, finish, fail)
                             : net->talkieDelSquareAt(this, me, m_selectItem->userId, finish, fail);
    if (!m_followRequest)
        httpBaseFalid();
}

void ZizidoZiduraMyFollowListVC::followFinished(const QVariant &reply, bool follow)
{
    // Released first, so the buttons accept a new tap whatever the outcome turns out to be.
    m_followRequest.clear();
    dismissProgress();
    const FollowOutcome outcome = FollowOutcome::of(reply, follow);
    // A network failure leaves before anything is changed: the row, the count and the pop-up keep
    // their state.
    if (outcome.kind == FollowOutcome::Kind::NetworkFailure) {
        httpBaseFalid();
        return;
    }
    m_recount = outcome.recount;
    if (outcome.kind == FollowOutcome::Kind::Success) {
        if (m_selectItem)
            m_selectItem->isAt = follow;
        // Left in the shared store as a mark that a follow relation has changed.
        zizidozidura::put(zizidozidura::FollowChange, true);
    }
    // A new result takes the place of the last one and its pending hide.
    m_popup->showOutcome(outcome, follow, true);
    if (!outcome.toast.isEmpty())
        showToast(outcome.toast);
}

void ZizidoZiduraMyFollowListVC::addSquartAtHttpFinish(const QVariant &reply) { followFinished(reply, true); }

void ZizidoZiduraMyFollowListVC::delSquartAtHttpFinish(const QVariant &reply) { followFinished(reply, false); }

void ZizidoZiduraMyFollowListVC::reloadSelectedRow()
{
    // The search compares pointers, not user ids. If a refresh has replaced the entities since the
    // tap, the old one is not found and nothing is redrawn; the new row shows the state from its
    // own reply.
    const qsizetype row = m_resultArray.indexOf(m_selectItem);
    if (row >= 0)
        m_tvResult->tableView()->reloadRows({ui::IndexPath(0, int(row))});
}

void ZizidoZiduraMyFollowListVC::myFollowAction()
{
    // The pending hide is cancelled before the pop-up is closed by hand, so it cannot fire later.
    m_popup->cancelPendingHide();
    m_popup->hideFollowViewAction();
    // The three values must be in the store before the page opens, because the new instance of
    // this same screen reads them in viewDidLoad.
    zizidozidura::put(zizidozidura::MyFollowListTitle, QStringLiteral("我关注的人"));
    zizidozidura::put(zizidozidura::MyFollowListIsAtMy, false);
    zizidozidura::put(zizidozidura::PlazaUserId, Session::current().userId());
    pageToNotOnlyOnePageWithName(QStringLiteral("ZizidoZiduraMyFollowListVC"));
}

// ---- the table ----------------------------------------------------------------------------------

ui::TableViewCell *ZizidoZiduraMyFollowListVC::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                    const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<ZizidoZiduraMyFollowListCell *>(tableView->dequeueReusableCell(ZizidoZiduraMyFollowListCell::Identifier));
    if (!cell) {
        cell = new ZizidoZiduraMyFollowListCell;
        // Connected once, when the cell is made, so reuse does not stack up handlers. The row is
        // looked up at the tap, since a reused cell may by then stand for a different row than at
        // creation.
        connect(cell->followButton(), &QPushButton::clicked, this, [this, cell] {
            followButtonAction(m_tvResult->tableView()->indexPathForCell(cell).row);
        });
    }
    if (indexPath.row >= 0 && indexPath.row < m_resultArray.size()) {
        const ZizidoZiduraFollowUserEntity &user = *m_resultArray.at(indexPath.row);
        cell->show(user, user.userId == Session::current().userId());
    }
    return cell;
}

void ZizidoZiduraMyFollowListVC::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    // The table may still hold a row that the array no longer has, so the index is checked before
    // use.
    if (indexPath.row < 0 || indexPath.row >= m_resultArray.size())
        return;
    const QString userId = m_resultArray.at(indexPath.row)->userId;
    if (!followlook::isUserId(userId))
        return;
    zizidozidura::put(zizidozidura::PlazaUserId, userId);
    pageToNotOnlyOnePageWithName(ProfileScreen);
}
