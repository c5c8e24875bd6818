/*
 * Shows one user's favourite community posts and deletes favourites from the signed-in user's own
 * list. viewDidLoad settles whose list it is, and that decides the title, the edit button and the
 * use of the saved copy. A deletion arrives as a notification from the list, deleteFavorites turns
 * it into a server request, and deleteFinished takes the row off once the server reports success.
 * The post waits in m_deleteItem between those two steps.
 */
#include "home/FavoritesForZizidoZiduraViewController.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXUser.h"
#include "core/ZizidoZiduraKeys.h"
#include "home/FavoritesPostListFactory.h"
#include "home/HomeTitleBar.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QPushButton>
#include <QWidget>

FavoritesForZizidoZiduraViewController::FavoritesForZizidoZiduraViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    hometitle::prepareScreen(this, Qt::white);
}

FavoritesForZizidoZiduraViewController::~FavoritesForZizidoZiduraViewController()
{
    // Covers a screen destroyed while still visible: the registered callable captures this and
    // must not outlive it.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void FavoritesForZizidoZiduraViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const QMXUser *u = user();
    const QString signedIn = u ? u->userId : QString();
    m_showUserId = zizidozidura::value(zizidozidura::PlazaUserId).toString();
    // The handed-over id is used once. Left in place, it would make the next opening without a
    // hand-over show this user's list instead of the signed-in user's.
    zizidozidura::remove(zizidozidura::PlazaUserId);
    if (!m_showUserId.isEmpty()) {
        // Handing over one's own id still counts as self: with "42" handed over and "42" signed
        // in, the list is editable and uses the saved copy.
        m_isSelf = m_showUserId == signedIn;
    } else {
        // With no id handed over the screen is the user's own, even when nobody is signed in;
        // m_showUserId is then empty.
        m_isSelf = true;
        m_showUserId = signedIn;
    }

    QMXBaseTitleView *bar = hometitle::build(this, m_isSelf ? QStringLiteral("我的社区收藏") : QStringLiteral("TA的社区收藏"),
                                             [this] { backAction(); });
    m_btnEdit = hometitle::rightButton(bar, QStringLiteral("编辑"), QStringLiteral("btnEdit"));
    connect(m_btnEdit, &QPushButton::clicked, this, [this] { editAction(); });

    const int top = ui::metrics::titleBarHeight;
    m_tvZizidoZidura = FavoritesPostListFactory::makeFavoritesList(QRect(0, top, ui::metrics::screenWidth, height() - top), this);
    m_tvZizidoZidura->view()->setObjectName(QStringLiteral("tvZizidoZidura"));
    if (!m_isSelf)
        m_tvZizidoZidura->setIsEdit(false);
    // The user has to be set before the saved copy is asked for, since that copy is kept per user.
    m_tvZizidoZidura->setUserId(m_showUserId);
    m_tvZizidoZidura->setIsUseDB(m_isSelf);
    m_btnEdit->setVisible(m_isSelf);
}

void FavoritesForZizidoZiduraViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    m_tvZizidoZidura->setCanScrollToTop(true);
    // Observed only while visible: the list posts its deletions to whoever listens.
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Removing first keeps a single registration if the screen appears twice without disappearing
    // in between; two would handle one deletion twice.
    center.removeObserver(this, zizidozidura::DeleteRowName);
    center.addObserver(this, zizidozidura::DeleteRowName,
                       [this](const platform::Notification &note) { deleteFavorites(note.userInfo); });
    m_tvZizidoZidura->viewDidAppear();
}

void FavoritesForZizidoZiduraViewController::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    platform::NotificationCenter::defaultCenter().removeObserver(this, zizidozidura::DeleteRowName);
    m_tvZizidoZidura->setCanScrollToTop(false);
}

void FavoritesForZizidoZiduraViewController::backAction() { goBack(); }

void FavoritesForZizidoZiduraViewController::editAction()
{
    m_editSelected = !m_editSelected;
    m_btnEdit->setText(m_editSelected ? QStringLiteral("完成") : QStringLiteral("编辑"));
    // The list follows the button's state, so the text "完成" and the delete mode switch together.
    m_tvZizidoZidura->setIsEdit(m_editSelected);
}

void FavoritesForZizidoZiduraViewController::deleteFavorites(const QVariantMap &userInfo)
{
    const QVariant post = userInfo.value(zizidozidura::DeleteRowItem);
    const QString favorId = post.isValid() ? m_tvZizidoZidura->favorId(post) : QString();
    const QMXUser *u = user();
    // An empty id, "0" and text that is not a number all convert to 0 and are refused here, before
    // any progress display; "17" passes.
    if (favorId.toLongLong() == 0 || !u || u->userId.isEmpty()) {
        showToastCenter(QStringLiteral("该记录已不存在或数据发生异常"));
        return;
    }
    showProgressDefaultText();
    // Kept for deleteFinished, which receives only the server's reply and could not tell which
    // post to drop.
    m_deleteItem = post;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqDeleteFavoritesRecord(
        this, u->userId, CommunityFtype, favorId, [this](const QVariant &reply) { deleteFinished(reply); },
        [this](const QMXHttpError &) { deleteFailed(); });
    if (!sent)
        deleteFailed();
}

void FavoritesForZizidoZiduraViewController::deleteFinished(const QVariant &reply)
{
    dismissProgress();
    // On a refusal the row stays in the list, because the favourite was not confirmed as removed.
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToastCenter(QStringLiteral("该记录已不存在或数据发生异常"));
        return;
    }
    showToastCenter(QStringLiteral("删除成功"));
    // The post is handed to the list before the member is cleared; the other order would pass an
    // invalid item, which removes nothing.
    m_tvZizidoZidura->removeDeleteObject(m_deleteItem);
    m_deleteItem = QVariant();
}

void FavoritesForZizidoZiduraViewController::deleteFailed()
{
    dismissProgress();
    showToastCenter(QStringLiteral("网络异常,请检查网络"));
}
