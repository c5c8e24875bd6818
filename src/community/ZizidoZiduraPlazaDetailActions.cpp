// The thread's pop-out menu and the post actions behind it and behind the rows' delete and report
// keys: like, favourite, the author's profile, the reply bar, deleting the post or a follow,
// reporting the post.
#include "community/ThreadLinks.h"
#include "community/ZizidoZiduraPlazaDetailViewController.h"
#include "community/ZizidoZiduraPopOutMenu.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "core/VeDateUtil.h"
#include "core/ZizidoZiduraKeys.h"
#include "net/NetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/ScreenRegistry.h"
#include "text/SendMsgAndFaceView.h"

#include <QTimer>

namespace {

// The looks of menu items 0 (like) and 1 (favourite). showGoodState and showKeepState swap them by
// index, so those indexes have to match the item list in createMenu.
const QString kLikeNormal = QStringLiteral("zizidozidura_menu_like_normal");
const QString kLikeSelect = QStringLiteral("zizidozidura_menu_like_select");
const QString kKeepNormal = QStringLiteral("zizidozidura_menu_keep_normal");
const QString kKeepSelect = QStringLiteral("zizidozidura_menu_keep_select");
// Both the add and the delete request carry this type.
const QString kFavoriteType = QStringLiteral("2");

// A reply that is not a map counts as a failure before its "success" field is looked at.
bool succeeded(const QVariant &reply)
{
    return reply.metaType().id() == QMetaType::QVariantMap && QMXBaseParserJson::boolParser(reply, QStringLiteral("success"));
}

} // namespace

// ---- names of the like strip --------------------------------------------------------------------

QString ZizidoZiduraPlazaDetailViewController::goodNamesAfterLike(const QString &names, const QString &me)
{
    // Without a name the strip stays as it is; addSelfGoodFinish still raises the count in that
    // case.
    if (me.isEmpty())
        return names;
    // The newest like stands first: "B,C" with "A" becomes "A,B,C", and an empty strip becomes
    // just "A" without a comma.
    return names.isEmpty() ? me : me + QLatin1Char(',') + names;
}

QString ZizidoZiduraPlazaDetailViewController::goodNamesAfterUnlike(const QString &names, const QString &me)
{
    // The user's own entry goes, with its separator; a name that merely contains it stays.
    if (me.isEmpty())
        return names;
    // Splitting makes the comparison one of whole entries, and one match goes at most: "Li,Lin,Li"
    // without "Li" leaves "Lin,Li".
    QStringList entries = names.split(QLatin1Char(','));
    const qsizetype at = entries.indexOf(me);
    if (at >= 0)
        entries.removeAt(at);
    return entries.join(QLatin1Char(','));
}

// The id passes through toLongLong, so "42" is written as 42 without quotes and a text that is no
// number as 0.
QString ZizidoZiduraPlazaDetailViewController::favoriteParams(const QString &squareId)
{
    // The keys in the order the favourites screens read them; the id as a bare number.
    return QStringLiteral(R"({"cls":"com.pellum.square.MyStoreActivity","squareId":%1,"pview":"%2","pkg":"com.pellum"})")
        .arg(squareId.toLongLong())
        .arg(ZizidoZiduraPlazaDetailViewController::staticMetaObject.className());
}

// ---- the menu -----------------------------------------------------------------------------------

void ZizidoZiduraPlazaDetailViewController::createMenu()
{
    // A view lower than 200 points counts as 200. The menu starts MenuHidden below that height, in
    // the middle of the screen's width.
    const int h = std::max(200, height());
    m_menu = new ZizidoZiduraPopOutMenu(QPoint(ui::metrics::screenWidth / 2, h + MenuHidden),
                                        QStringLiteral("zizidozidura_menu_start"),
                                        {kLikeNormal, kKeepNormal, QStringLiteral("zizidozidura_menu_follow"),
                                         QStringLiteral("zizidozidura_menu_comment")},
                                        this);
    m_menu->setObjectName(QStringLiteral("popOutMenu"));
    // Disabled and hidden until addMenuOnce shows it; the end of its first slide enables it.
    m_menu->setEnabled(false);
    m_menu->hide();
    m_menu->setItemClicked([this](int index) { menuItemClick(index); });
    // Single-shot, so starting it again after another drag restarts the wait. The menu comes back
    // MenuShowDelayMs after the last drag has ended.
    m_menuShowTimer = new QTimer(this);
    m_menuShowTimer->setSingleShot(true);
    m_menuShowTimer->setInterval(MenuShowDelayMs);
    connect(m_menuShowTimer, &QTimer::timeout, this, [this] { hideMenuView(false); });
}

// The first call brings the menu in and later ones return at once. The flag also opens
// menuScrolled and menuDragEnded, which do nothing before it is set.
void ZizidoZiduraPlazaDetailViewController::addMenuOnce()
{
    if (m_isAddMenuView || !m_menu)
        return;
    m_isAddMenuView = true;
    m_menu->show();
    m_menu->raise();
    hideMenuView(false);
}

// Hiding needs a shown menu and showing a hidden one, which is why `hide` must equal m_menuIsShow
// to go on. A request that comes during a slide is dropped, not queued.
void ZizidoZiduraPlazaDetailViewController::hideMenuView(bool hide)
{
    // Only a change of state slides, and not while a slide runs.
    if (!m_menu || m_menuSliding || hide != m_menuIsShow)
        return;
    m_menuSliding = true;
    m_menu->setEnabled(false);
    m_menu->fold();
    // Both directions use the same distance with opposite signs, so slides have to alternate. Two
    // in the same direction would leave the menu MenuSlide away from its place.
    ui::animate(MenuSlideSeconds, [this, hide] { m_menu->moveVertically(hide ? MenuSlide : -MenuSlide); },
                [this, hide, guard = QPointer<ZizidoZiduraPlazaDetailViewController>(this)](bool) {
                    // The end of the slide can come after the controller is gone; no member may be
                    // touched then.
                    if (!guard)
                        return;
                    m_menuSliding = false;
                    // The state changes at the end of the slide, together with the release of
                    // m_menuSliding, so the next request is judged by where the menu really
                    // stands.
                    m_menuIsShow = !hide;
                    m_menu->setEnabled(true);
                });
}

void ZizidoZiduraPlazaDetailViewController::menuScrolled(int y, int listHeight, int contentHeight)
{
    // Positions beyond the top and within 10 points of the bottom are ignored, so a bouncing list
    // does not move the menu. With a list of 400 and a content of 1000, y counts from 0 to 590.
    if (!m_isAddMenuView || y < 0 || y + listHeight + 10 > contentHeight)
        return;
    // The mark moves only once the distance is over 10, so slow scrolling adds up: from 100, a
    // step to 105 does nothing and 111 hides the menu and becomes the new mark. From there it
    // takes 100 or less to show it again.
    if (y - m_lastPosition > 10) {
        hideMenuView(true);
        m_lastPosition = y;
    } else if (m_lastPosition - y > 10) {
        hideMenuView(false);
        m_lastPosition = y;
    }
}

void ZizidoZiduraPlazaDetailViewController::menuDragBegan()
{
    // Keeps a pending show from sliding the menu in under the finger. The timer is used without a
    // check, so createMenu must have run.
    m_menuShowTimer->stop();
    if (m_menu)
        m_menu->fold();
    m_msgView->hideFaceViewAndKeyboard();
}

void ZizidoZiduraPlazaDetailViewController::menuDragEnded()
{
    if (m_isAddMenuView)
        m_menuShowTimer->start();
}

void ZizidoZiduraPlazaDetailViewController::touchOutsideList()
{
    m_msgView->hideFaceViewAndKeyboard();
    if (m_menu)
        m_menu->fold();
}

// Derives the state from favorId: empty, "0" and a text that is no number all mean not kept. Call
// it after each change of favorId, because keepAction chooses between adding and deleting by
// m_isKeep.
void ZizidoZiduraPlazaDetailViewController::showKeepState()
{
    m_isKeep = m_landlordRecord && m_landlordRecord->favorId.toLongLong() > 0;
    if (m_menu)
        m_menu->setItemImage(1, m_isKeep ? kKeepSelect : kKeepNormal);
}

// Changes the picture alone; the record's isGood is the caller's to set.
void ZizidoZiduraPlazaDetailViewController::showGoodState(bool isGood)
{
    if (m_menu)
        m_menu->setItemImage(0, isGood ? kLikeSelect : kLikeNormal);
}

void ZizidoZiduraPlazaDetailViewController::menuItemClick(int index)
{
    switch (index) {
    case 0:
        likeAction();
        return;
    case 1:
        keepAction();
        return;
    case 2:
        if (!m_landlordRecord)
            return;
        // The author's id is put in the store before the page opens. If the profile screen is not
        // registered, the tap ends here without a page change.
        zizidozidura::put(zizidozidura::PlazaUserId, QString::number(m_landlordRecord->userId));
        if (ui::ScreenRegistry::instance().contains(ThreadLinks::ProfileScreen))
            pageToNotOnlyOnePageWithName(ThreadLinks::ProfileScreen);
        return;
    case 3:
        openReplyBar();
        return;
    default:
        return;
    }
}

// ---- like ---------------------------------------------------------------------------------------

void ZizidoZiduraPlazaDetailViewController::likeAction()
{
    // One request at a time. The same call likes and unlikes, and the isGood of the reply tells
    // which of the two happened.
    if (m_liking || m_squareId.isEmpty())
        return;
    m_liking = true;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieUpdateGood(
        this, Session::current().userId(), m_squareId, [this](const QVariant &reply) { addSelfGoodFinish(reply); },
        [this](const QMXHttpError &) {
            m_liking = false;
            httpBaseFalid();
        });
    // No request means that it was not sent. Without this branch m_liking would stay set and later
    // taps would be ignored.
    if (!sent) {
        m_liking = false;
        httpBaseFalid();
    }
}

void ZizidoZiduraPlazaDetailViewController::addSelfGoodFinish(const QVariant &reply)
{
    // Cleared before any return below, so that the key works again after a failure too.
    m_liking = false;
    dismissProgress();
    if (!succeeded(reply)) {
        showToast(QStringLiteral("添加赞失败,请重试..."));
        return;
    }
    if (m_plazaArray.isEmpty() || !m_landlordRecord)
        return;
    const QVariant value = reply.toMap().value(QStringLiteral("isGood"));
    // -1 keeps a missing or null isGood apart from 0, which stands for a like taken back.
    const int isGood = value.isValid() && !value.isNull() ? int(QMXBaseParserJson::integerParser(reply, QStringLiteral("isGood"))) : -1;
    const QMXUser *me = user();
    const QString name = me ? me->name : QString();
    ZizidoZiduraPlazaRecord &post = *m_landlordRecord;
    if (isGood == 1) {
        post.goodNames = goodNamesAfterLike(post.goodNames, name);
        ++post.goodNum;
    } else if (isGood == 0) {
        // Names and count go down together, when the strip has names; the count stops at 0.
        if (!post.goodNames.isEmpty()) {
            post.goodNames = goodNamesAfterUnlike(post.goodNames, name);
            post.goodNum = std::max(0, post.goodNum - 1);
        }
    } else {
        showToast(QStringLiteral("赞失败,请重试..."));
        return;
    }
    // Makes postHeight compute the row again at the reload below, since the like strip may have
    // come or gone. contentHeight stays, so the text is not measured a second time.
    post.rowHeight = 0;
    post.isGood = isGood == 1;
    showGoodState(post.isGood);
    m_tvPlaza->reloadData();
    zizidozidura::put(zizidozidura::PlazaSelectRowGoodNum, post.goodNum);
    zizidozidura::put(zizidozidura::PlazaSelectRowMyGood, post.isGood);
    showToast(post.isGood ? QStringLiteral("成功给贴主一个赞...") : QStringLiteral("取消赞成功..."));
}

// ---- favourite ----------------------------------------------------------------------------------

void ZizidoZiduraPlazaDetailViewController::keepAction()
{
    if (m_keeping || !m_landlordRecord)
        return;
    m_keeping = true;
    showProgressDefaultText();
    const QString me = Session::current().userId();
    // The direction is fixed at the tap, so the failure message fits the request that was sent.
    const bool removing = m_isKeep;
    // Captured by value in the error callbacks, and also called directly when no request was sent.
    auto failed = [this, removing] {
        m_keeping = false;
        dismissProgress();
        showToast(removing ? QStringLiteral("删除收藏帖子失败") : QStringLiteral("收藏帖子失败"));
    };
    QPointer<QMXHttpRequest> sent;
    // Deleting names the favourite by its own record id (favorId), adding names the post by
    // m_squareId.
    if (removing)
        sent = NetWorkManage::shareSingleNetWork()->reqDeleteFavoritesRecord(
            this, me, kFavoriteType, m_landlordRecord->favorId,
            [this](const QVariant &reply) { deleteMyFavoritesRecordFinished(reply); }, [failed](const QMXHttpError &) { failed(); });
    else
        sent = NetWorkManage::shareSingleNetWork()->reqAddMyFavoritesRecord(
            this, kFavoriteType, me, m_squareId, favoriteParams(m_squareId),
            [this](const QVariant &reply) { addMyFavoritesRecordFinished(reply); }, [failed](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

void ZizidoZiduraPlazaDetailViewController::addMyFavoritesRecordFinished(const QVariant &reply)
{
    m_keeping = false;
    dismissProgress();
    const QString recordId = QMXBaseParserJson::stringParser(reply, QStringLiteral("recordId"));
    // Without the record's id the favourite could never be removed again: not kept.
    if (!succeeded(reply) || recordId.toLongLong() <= 0 || !m_landlordRecord) {
        showToast(QStringLiteral("收藏帖子失败"));
        return;
    }
    // This id is what the next keepAction sends to remove the favourite, and what showKeepState
    // reads.
    m_landlordRecord->favorId = recordId;
    m_landlordRecord->favoriteTime = VeDateUtil::getNowTime();
    showKeepState();
    showToast(QStringLiteral("收藏帖子成功"));
}

void ZizidoZiduraPlazaDetailViewController::deleteMyFavoritesRecordFinished(const QVariant &reply)
{
    m_keeping = false;
    dismissProgress();
    if (!succeeded(reply) || !m_landlordRecord) {
        showToast(QStringLiteral("删除收藏帖子失败"));
        return;
    }
    // "0" reads as not kept in showKeepState, so the next tap adds the post again.
    m_landlordRecord->favorId = QStringLiteral("0");
    showKeepState();
    showToast(QStringLiteral("删除收藏帖子成功"));
}

// ---- delete and report --------------------------------------------------------------------------

void ZizidoZiduraPlazaDetailViewController::btnDeleteAction(QWidget *button)
{
    const Record r = recordOfView(button);
    if (!r || m_deleting)
        return;
    // plazaIndexType 1 marks the post itself; other rows are follows. A follow is held in
    // m_selectRecord until the alert is answered, while for the post it stays null.
    const bool post = r->plazaIndexType == 1;
    m_selectRecord = post ? nullptr : r;
    auto *alert = new ui::AlertView(post ? QStringLiteral("删除帖子和所有跟贴") : QStringLiteral("删除跟贴"),
                                    post ? QStringLiteral("删除的帖子和所有跟贴都不能恢复,是否删除?")
                                         : QStringLiteral("删除第%1楼的跟贴将不能恢复,是否删除?").arg(r->floor),
                                    QStringLiteral("取消"), {QStringLiteral("删除")}, this);
    alert->setObjectName(QStringLiteral("deleteAlert"));
    alert->setClickedCallback([this, post, guard = QPointer<ZizidoZiduraPlazaDetailViewController>(this)](ui::AlertView &, int index) {
        if (!guard)
            return;
        // Index 1 is the delete key. Any other answer drops the held follow.
        if (index == 1)
            sendDelete(post);
        else
            m_selectRecord.reset();
    });
    alert->show();
}

void ZizidoZiduraPlazaDetailViewController::sendDelete(bool post)
{
    // Checked again, because another delete may have started while the alert was open, and a
    // follow can only be deleted while it is still held.
    if (m_deleting || (!post && !m_selectRecord))
        return;
    m_deleting = true;
    showProgressDefaultText();
    // A handle of its own for the callback, so the reply finds the right follow even if
    // m_selectRecord has changed by then.
    const Record follow = m_selectRecord;
    const QString me = Session::current().userId();
    auto failed = [this] {
        m_deleting = false;
        m_selectRecord.reset();
        httpBaseFalid();
    };
    QPointer<QMXHttpRequest> sent;
    if (post)
        sent = NetWorkManage::shareSingleNetWork()->talkieDeleteSquare(
            this, me, m_squareId, [this](const QVariant &reply) { deleteTalkieFinish(reply, nullptr); },
            [failed](const QMXHttpError &) { failed(); });
    else
        sent = NetWorkManage::shareSingleNetWork()->talkieDeleteFollow(
            this, me, follow->squareFollowId, [this, follow](const QVariant &reply) { deleteTalkieFinish(reply, follow); },
            [failed](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

// A null `follow` means that the whole post was deleted. That case ends by leaving the screen,
// while a deleted follow stays on it and updates the count and the list.
void ZizidoZiduraPlazaDetailViewController::deleteTalkieFinish(const QVariant &reply, const Record &follow)
{
    m_deleting = false;
    dismissProgress();
    const bool ok = succeeded(reply);
    if (!follow) {
        showToastCenter(ok ? QStringLiteral("删除帖子成功......") : QStringLiteral("删除帖子失败......"));
        if (ok) {
            // The row number is stored before going back, so it is there when the screen is left.
            zizidozidura::put(zizidozidura::PlazaDeleteRow, m_selectRowNum);
            backAction();
        }
        return;
    }
    m_selectRecord.reset();
    showToastCenter((ok ? QStringLiteral("删除%1楼跟贴成功......") : QStringLiteral("删除%1楼跟贴失败......")).arg(follow->floor));
    if (!ok)
        return;
    if (m_landlordRecord) {
        // The count goes down before writeCounts passes it on, and not below 0.
        m_landlordRecord->followNum = std::max(0, m_landlordRecord->followNum - 1);
        writeCounts();
    }
    // The follow leaves the array before the reload, so the table no longer has a row for it.
    m_plazaArray.removeAll(follow);
    m_tvPlaza->reloadData();
}

void ZizidoZiduraPlazaDetailViewController::btnReportAction()
{
    // One report at a time; m_reporting is released in the reply, in the error callback and when
    // nothing was sent.
    if (m_reporting || m_squareId.isEmpty())
        return;
    m_reporting = true;
    showProgressDefaultText();
    auto failed = [this] {
        m_reporting = false;
        httpBaseFalid();
    };
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieReportSquare(
        this, Session::current().userId(), m_squareId, [this](const QVariant &reply) { reportSquareHttpFinish(reply); },
        [failed](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

void ZizidoZiduraPlazaDetailViewController::reportSquareHttpFinish(const QVariant &reply)
{
    m_reporting = false;
    dismissProgress();
    // Success and failure differ in the title; the text under it is the reply's own "msg" in both
    // cases.
    auto *alert = new ui::AlertView(succeeded(reply) ? QStringLiteral("举报成功") : QStringLiteral("举报失败"),
                                    QMXBaseParserJson::stringParser(reply, QStringLiteral("msg")), QStringLiteral("确定"), {},
                                    this);
    alert->setObjectName(QStringLiteral("reportAlert"));
    alert->show();
}
