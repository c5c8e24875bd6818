// The message centre's row actions: the keys of a row, the tap on its chart and on the row, the
// alerts they raise, the requests they send and their replies; the content links of a row.
#include "chat/MessageController.h"

#include "chat/MessageSQL.h"
#include "chat/OneToOneChat.h"
#include "chat/StockCodeLink.h"
#include "core/CommonUtil.h"
#include "core/QMXAppInfo.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "market/KeyboardDB.h"
#include "market/StockInformation.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/AlertView.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"

#include <QUrl>

#include <cmath>
#include <optional>

namespace {

// Names the shared dictionary and is also the key under which a notice's whole params text is put.
// It must match kCentreParams, whose dictionary the destructor removes.
const QString kNoticeParams = QStringLiteral("msg_params");

// The screens of the arena, which open in landscape.
const QStringList kNoticeLandscapeScreens = {QStringLiteral("KlinearenaMain"), QStringLiteral("KlinearenaResult"),
                                       QStringLiteral("KLinearenaPublicMainVC"),
                                       QStringLiteral("KLinearenaPublicChatRoomVC"),
                                       QStringLiteral("KLinearenaPublicSortVC")};


// A notice's params as a JSON object; none for anything else.
std::optional<QVariantMap> noticeParamsOf(const Msg &msg)
{
    const QVariant value = CommonUtil::jsonValue(msg.params);
    // Arrays, plain texts and broken JSON give no value, while an empty object gives an empty map.
    // Callers therefore still have to check the parameter they need.
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

// A parameter as text: texts as they are, numbers in their decimal form, anything else empty.
QString noticeParamText(const QVariantMap &params, const QString &key)
{
    // A missing key gives an invalid variant, which falls to the default branch, so callers can
    // treat missing and unusable parameters alike as empty text.
    const QVariant value = params.value(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Ids may arrive as doubles. Whole values below 9.0e15, where a double still holds
        // integers exactly, are printed through qint64: 1234567890123456 keeps its 16 digits,
        // where the general form below would give 1.23456789012346e+15.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        // Fractions such as 1.5 keep their decimal form; infinities and NaN give an empty text.
        return std::isfinite(d) ? QString::number(d, 'g', 15) : QString();
    }
    default:
        return QString();
    }
}

// What a refusing reply says of itself, in the keys the game servers use; empty when it says
// nothing.
QString refusalText(const QVariantMap &reply)
{
    // The first key with visible text wins. As texts are trimmed, a message of blanks is passed
    // over and msg is tried next.
    for (const char *key : {"message", "msg", "errmsg"}) {
        const QString text = QMXBaseParserJson::stringParser(reply, QString::fromLatin1(key)).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

bool isNoticeWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

// ---- finding rows ----

int MessageController::rowOf(const Msg &record) const
{
    for (int i = 0; i < m_tableData.size(); ++i) {
        // Stored records are matched by tableId alone. Records without one are compared by id,
        // time, type and params, and just with rows that are not stored either. The search is
        // needed because the list can change between a request and its reply: a record sent from
        // row 3 may be at row 5 by then, or gone.
        const Msg &row = m_tableData.at(i);
        if (record.tableId > 0 ? row.tableId == record.tableId
                               : row.tableId == 0 && row.msgId == record.msgId && row.msgTime == record.msgTime
                                     && row.msgType == record.msgType && row.params == record.params)
            return i;
    }
    return -1;
}

// ---- the keys ----

void MessageController::showAlert(int tag, const QString &title, const QString &message)
{
    // Cancel is button 0 and the confirming button is 1, the index that alertClicked looks for.
    auto *alert = new ui::AlertView(title, message, QStringLiteral("取消"), {QStringLiteral("确定")}, this);
    alert->setTag(tag);
    alert->setClickedCallback([this, tag](ui::AlertView &, int index) { alertClicked(tag, index); });
    // Held by a QPointer, so it turns null by itself if the alert is deleted first.
    m_alert = alert;
    alert->show();
}

void MessageController::becomeFriend(int row)
{
    // Remembers the row for alertClicked, which sends the request once the user confirms. The
    // index is not checked here but there, before it is used.
    m_indexRow = row;
    showAlert(AcceptTag, QStringLiteral("加为好友"), QStringLiteral("是否同意成为好友?"));
}

void MessageController::forgetFriend(int row)
{
    m_indexRow = row;
    showAlert(IgnoreTag, QStringLiteral("忽略好友"), QStringLiteral("是否忽略成为好友?"));
}

void MessageController::forgetFFMsg(int row)
{
    m_indexRow = row;
    // NoMoreTag ends in deleteMsgInfoMy, which goes by the notice's type, level and params, while
    // the two friend answers go by its msgId.
    showAlert(NoMoreTag, QStringLiteral("忽略好友"), QStringLiteral("你确定忽略吗?确定了系统不再提示这条消息"));
}

void MessageController::addFriend(int row)
{
    if (row < 0 || row >= m_tableData.size())
        return;
    m_indexRow = row;
    // For a suggestion the whole params text is passed on as the user id; it is not parsed as
    // JSON, unlike in viewFriendInfo.
    const QString params = m_tableData.at(row).params;
    if (params.isEmpty())
        return;
    putValueToParamDictionary(kNoticeParams, params, QStringLiteral("userId"));
    pageToOrBackWithName(QStringLiteral("RAAddFriendText"));
}

void MessageController::viewFriendInfo(int row)
{
    if (row < 0 || row >= m_tableData.size())
        return;
    m_indexRow = row;
    const Msg &msg = m_tableData.at(row);
    const std::optional<QVariantMap> params = noticeParamsOf(msg);
    // The parsed userId just decides whether the page opens. What the page receives is the
    // unparsed params text.
    if (!params || noticeParamText(*params, QStringLiteral("userId")).isEmpty())
        return;
    putValueToParamDictionary(kNoticeParams, msg.params, kNoticeParams);
    pageToViewControllerForName(QStringLiteral("FriendHomeViewController"));
}

void MessageController::viewFriendStock(int row)
{
    if (row < 0 || row >= m_tableData.size())
        return;
    m_indexRow = row;
    const std::optional<QVariantMap> params = noticeParamsOf(m_tableData.at(row));
    const QString friendId = params ? noticeParamText(*params, QStringLiteral("taUserId")) : QString();
    if (friendId.isEmpty())
        return;
    // Empties the dictionary first, so that params or a status left by an earlier notice do not
    // reach this screen together with friendId.
    removeModelDictionaryFromParamDictionary(kNoticeParams);
    putValueToParamDictionary(kNoticeParams, friendId, QStringLiteral("friendId"));
    pageToViewControllerForName(QStringLiteral("FriendStockDetailsViewController"));
}

void MessageController::chatWithFriend(int row)
{
    if (row < 0 || row >= m_tableData.size())
        return;
    m_indexRow = row;
    const std::optional<QVariantMap> params = noticeParamsOf(m_tableData.at(row));
    if (!params)
        return;
    // This key is bound for friend requests as well as for stock notices, and the other user's id
    // is under userId or taUserId. The presence of userId decides; if it is there but empty,
    // taUserId is not tried.
    const QString other = noticeParamText(*params, params->contains(QStringLiteral("userId")) ? QStringLiteral("userId")
                                                                                        : QStringLiteral("taUserId"));
    if (other.isEmpty())
        return;
    // The callback can arrive after this screen has been destroyed, so it goes through a guarded
    // pointer.
    const QPointer<MessageController> self(this);
    showProgressDefaultText();
    // The progress display is closed by the callback, or right here when open answers false.
    if (!onetoonechat::open(this, other, [self](bool) {
            if (self)
                self->dismissProgress();
        }))
        dismissProgress();
}

void MessageController::viewKlineAction(int row)
{
    if (row < 0 || row >= m_tableData.size())
        return;
    m_indexRow = row;
    const std::optional<QVariantMap> params = noticeParamsOf(m_tableData.at(row));
    const QString fullcode = params ? noticeParamText(*params, QStringLiteral("fullcode")) : QString();
    // A non-empty fullcode also proves that params has a value, which the lines below rely on when
    // they dereference it.
    if (fullcode.isEmpty())
        return;
    putValueToParamDictionary(QuotationStock, fullcode, QStringLiteral("fullcode"));
    // The notice spells this key stockname, while the stock screen's dictionary uses stockName.
    putValueToParamDictionary(QuotationStock, noticeParamText(*params, QStringLiteral("stockname")), QStringLiteral("stockName"));
    pageToViewControllerForName(QStringLiteral("StockViewController"));
}

// ---- alerts and the row requests ----

void MessageController::alertClicked(int tag, int buttonIndex)
{
    m_alert = nullptr;
    // Handled before the row checks, because the update alert belongs to no row and must work
    // whatever m_indexRow holds.
    if (tag == UpdateTag) {
        if (buttonIndex == 1)
            openUpdateAddress();
        return;
    }
    // Unknown tags have to stop here: sendRowRequest treats whatever is neither accept nor ignore
    // as a dismissal.
    if (tag != AcceptTag && tag != IgnoreTag && tag != NoMoreTag)
        return;
    // Besides a cancel this catches a list that became shorter while the alert was open: row 35 no
    // longer exists after a refresh has cut 40 rows down to 20.
    if (buttonIndex != 1 || m_indexRow < 0 || m_indexRow >= m_tableData.size())
        return;
    sendRowRequest(tag, m_tableData.at(m_indexRow));
}

// The record is a reference into m_tableData, which may change before the reply comes, so the
// finish callback captures its own copy.
void MessageController::sendRowRequest(int tag, const Msg &record)
{
    const QString me = userId();
    if (me.isEmpty())
        return;
    showProgressDefaultText();
    // The reply rewrites the record it was sent for, wherever that row is by then.
    const auto finish = [this, tag, record](const QVariant &reply) { rowRequestFinished(tag, record, reply); };
    const auto fail = [this](const QMXHttpError &) { rowRequestFailed(); };
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    QPointer<QMXHttpRequest> sent;
    if (tag == AcceptTag)
        sent = net->becomeFriend(this, record.params, me, record.msgId, finish, fail);
    else if (tag == IgnoreTag)
        sent = net->forgetFriend(this, me, record.msgId, finish, fail);
    else
        sent = net->deleteMsgInfoMy(this, me, record.msgType, QString::number(record.msgLevel), record.params, finish, fail);
    // Without a request neither callback would run and the progress display would stay up.
    if (!sent)
        rowRequestFailed();
}

// Applies the server's answer to the record: the fields are changed in a copy, then written to the
// store if the notice has a row there, then to the list if it is still shown.
void MessageController::rowRequestFinished(int tag, const Msg &record, const QVariant &reply)
{
    dismissProgress();
    const QVariantMap map = reply.toMap();
    // A reply that is not a map counts as a refusal. Its map is empty, so the fixed text is shown
    // instead of a server message.
    const bool success = reply.typeId() == QMetaType::QVariantMap && QMXBaseParserJson::boolParser(map, QStringLiteral("success"));
    if (!success) {
        if (tag == AcceptTag) {
            const QString message = QMXBaseParserJson::stringParser(map, QStringLiteral("message"));
            showToast(message.isEmpty() ? QStringLiteral("成为好友失败!") : message);
        } else {
            showToast(QStringLiteral("忽略成为好友失败!"));
        }
        // Nothing has been changed up to this point, so the row keeps its keys and the user can
        // try again.
        return;
    }
    const int at = rowOf(record);
    // Starts from the row as it is now, if it is still listed, so that changes made since the
    // request was sent are kept; the captured record is the fallback.
    Msg updated = at >= 0 ? m_tableData.at(at) : record;
    if (tag == AcceptTag) {
        // Tells the root controller that the friend list has changed; ignoring a request does not
        // need this.
        if (RootController *root = getRootController())
            root->setIsUpDateFriendList(true);
        showToast(QStringLiteral("成为好友成功!"));
        MessageSQL::answerFriendRequest(updated, true);
    } else if (tag == IgnoreTag) {
        showToast(QStringLiteral("忽略成为好友成功!"));
        MessageSQL::answerFriendRequest(updated, false);
    } else {
        showToast(QStringLiteral("忽略成功!"));
        // The suggestion turns into a plain note. The new tpType picks another layout and has no
        // case in configureButtons, and the new content gets its own entry in the parse cache.
        updated.content = QStringLiteral("你已忽略了他，系统不再提示");
        updated.msgLevel = 2;
        updated.tpType = 2;
        updated.flag = 2;
    }
    // Text and layout may have changed, so the old height must go; rowHeightFor would otherwise
    // return it unmeasured.
    updated.rowHeight = 0;
    // Notices fetched by a pull-up are not in the store and have no row to update there.
    if (updated.tableId > 0) {
        if (tag == NoMoreTag)
            MessageSQL::updateMsgByTableId(updated.tableId, updated);
        else
            MessageSQL::updateMsgByTableIdForAll(updated.tableId, updated);
    }
    // When the row has left the list, the change to the store is all that happens.
    if (at >= 0) {
        m_tableData[at] = updated;
        m_tableView->tableView()->reloadData();
    }
}

// Serves network errors as well as requests that could not be sent. The record stays as it was.
void MessageController::rowRequestFailed()
{
    dismissProgress();
    showToast(SendFailedText);
}

// ---- the row tap ----

void MessageController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Cleared at once, so the row is not still highlighted when the user returns from the opened
    // screen.
    tableView->deselectRowAtIndexPath(indexPath, true);
    didSelectRow(indexPath.row);
}

void MessageController::didSelectRow(int row)
{
    if (row < 0 || row >= m_tableData.size())
        return;
    // A copy, so the notice stays usable whatever the calls below do to the list.
    const Msg msg = m_tableData.at(row);
    const QString me = userId();
    ComponentsNetWorkManage *components = ComponentsNetWorkManage::shareSingleNetWork();
    // These two bind the notice's type to the shared handlers, so that one pair can serve the
    // three kinds of check.
    const auto fail = [this](const QString &kind) { return [this, kind](const QMXHttpError &) { checkFailed(kind); }; };
    const auto finish = [this](const QString &kind) { return [this, kind](const QVariant &r) { checkFinished(kind, r); }; };

    if (msg.msgType == QLatin1String("ms") && !msg.params.isEmpty()) {
        // Params that cannot be read become an empty map: no stock is put into the dictionary, but
        // the screen still opens.
        const QVariantMap params = noticeParamsOf(msg).value_or(QVariantMap());
        const auto put = [&](const QString &from, const QString &to) {
            // Absent keys are skipped, so they do not overwrite a value with an empty text.
            if (params.contains(from))
                putValueToParamDictionary(QuotationStock, noticeParamText(params, from), to);
        };
        put(QStringLiteral("fullcode"), QStringLiteral("fullcode"));
        put(QStringLiteral("stockName"), QStringLiteral("stockName"));
        put(QStringLiteral("f10TypeNumber"), QStringLiteral("quotationStockF10Index"));
        putValueToParamDictionary(QuotationStock, QStringLiteral("2"), QStringLiteral("quotationScrollPage"));
        pageToOrBackWithName(QStringLiteral("StockViewController"));
        return;
    }
    // Level 1 is checked with the server first; other levels of this type fall through to
    // openView.
    if (msg.msgType == QLatin1String("hp") && msg.msgLevel == 1) {
        const std::optional<QVariantMap> params = noticeParamsOf(msg);
        const QString pickId = params ? noticeParamText(*params, QStringLiteral("pickId")) : QString();
        if (!params || me.isEmpty() || pickId.isEmpty())
            return;
        showProgressDefaultText();
        // Stored before the reply is known, because checkFinished receives just the type and the
        // reply, while the screen it opens needs the notice's params.
        putValueToParamDictionary(kNoticeParams, msg.params, kNoticeParams);
        if (!components->reqIsPart(this, me, pickId, finish(msg.msgType), fail(msg.msgType)))
            checkFailed(msg.msgType);
        return;
    }
    // Checked at every level, unlike the types above and below.
    if (msg.msgType == QLatin1String("spk")) {
        const std::optional<QVariantMap> params = noticeParamsOf(msg);
        const QString kartellId = params ? noticeParamText(*params, QStringLiteral("kartellId")) : QString();
        if (!params || me.isEmpty() || kartellId.isEmpty())
            return;
        showProgressDefaultText();
        putValueToParamDictionary(kNoticeParams, msg.params, kNoticeParams);
        if (!components->reqStockpkPKStatus(this, kartellId, false, finish(msg.msgType), fail(msg.msgType)))
            checkFailed(msg.msgType);
        return;
    }
    // Only level 4 asks whether the user takes part; other levels open the screen named in the
    // notice.
    if (msg.msgType == QLatin1String("kl") && msg.msgLevel == 4) {
        const std::optional<QVariantMap> params = noticeParamsOf(msg);
        const QString arenaId = params ? noticeParamText(*params, QStringLiteral("klineArenaId")) : QString();
        if (!params || arenaId.isEmpty() || me.isEmpty())
            return;
        showProgressDefaultText();
        putValueToParamDictionary(kNoticeParams, msg.params, kNoticeParams);
        if (!components->klineGameIsPart(this, me, arenaId, finish(msg.msgType), fail(msg.msgType)))
            checkFailed(msg.msgType);
        return;
    }
    openView(msg);
}

// Routes the reply of a participation check by the notice's type. The params for the screen to be
// opened are already in the dictionary at this point.
void MessageController::checkFinished(const QString &kind, const QVariant &reply)
{
    dismissProgress();
    const QVariantMap map = reply.toMap();
    const bool isMap = reply.typeId() == QMetaType::QVariantMap;
    const bool success = isMap && QMXBaseParserJson::boolParser(map, QStringLiteral("success"));
    // Filled for a map that reports no success, so an empty text can mean either success or a
    // refusal without a reason.
    const QString refused = isMap && !success ? refusalText(map) : QString();
    if (kind == QLatin1String("kl")) {
        // A refusal that gives its reason (the game is gone) is said here; the lobby opens for one
        // that does not.
        if (!refused.isEmpty())
            showToast(refused);
        else if (isMap)
            pagePresentModalLandscapeViewControllerForName(success ? QStringLiteral("KlinearenaResult")
                                                                   : QStringLiteral("KlinearenaMain"));
        return;
    }
    // A reply that is not a map ends here without a toast and without a screen.
    if (!success) {
        // The vote or the contest the notice names is not there to open.
        if (isMap)
            showToast(refused.isEmpty() ? NoGameText : refused);
        return;
    }
    if (kind == QLatin1String("hp")) {
        // Read as text, so the number 1 and the text "1" are treated alike. Any value other than 1
        // or 0 opens nothing.
        const QString text = noticeParamText(map, QStringLiteral("ispart"));
        if (text == QLatin1String("1"))
            pageToOrBackWithName(QStringLiteral("PickDetailViewController"));
        else if (text == QLatin1String("0"))
            pageToOrBackWithName(QStringLiteral("PickDetailToPartViewController"));
        return;
    }
    // The contest's state as the detail page reads it.
    putValueToParamDictionary(kNoticeParams, QString::number(QMXBaseParserJson::intParser(map, QStringLiteral("status"))),
                              QStringLiteral("status"));
    // The status has to be in the dictionary before the page opens. It sits beside the params that
    // didSelectRow put there.
    pageToOrBackWithName(QStringLiteral("StockPKDetailViewController"));
}

void MessageController::checkFailed(const QString &kind)
{
    // The arena lobby opens even when the check fails, so its progress display is closed here. The
    // other types are left to the base class's failure handling.
    if (kind == QLatin1String("kl")) {
        dismissProgress();
        pagePresentModalLandscapeViewControllerForName(QStringLiteral("KlinearenaMain"));
        return;
    }
    httpBaseFalid();
}

void MessageController::openView(const Msg &msg)
{
    const QString &view = msg.view;
    // Only screens of the registry open; any other name asks the user to update.
    if (!view.isEmpty() && !ui::ScreenRegistry::instance().contains(view)) {
        // Built here and not through showAlert because its button texts differ. Button 1 is again
        // the one that acts.
        auto *alert = new ui::AlertView(UpdateTitle, UpdateMessage, QStringLiteral("稍后再说"), {QStringLiteral("马上更新")}, this);
        alert->setTag(UpdateTag);
        alert->setClickedCallback([this](ui::AlertView &, int index) { alertClicked(UpdateTag, index); });
        m_alert = alert;
        alert->show();
        return;
    }
    // Comes after the registry check, so a notice with an unknown screen leaves the shared
    // dictionary as it was.
    putValueToParamDictionary(kNoticeParams, msg.params, kNoticeParams);
    // A notice without a screen name is no error: its params are stored and the tap ends there,
    // without an update alert.
    if (view.isEmpty())
        return;
    if (kNoticeLandscapeScreens.contains(view))
        pagePresentModalLandscapeViewControllerForName(view);
    else
        pageToOrBackWithName(view);
}

void MessageController::openUpdateAddress()
{
    // The download address the home screen was told of, when it is a web address.
    const auto *home = qobject_cast<QMXBaseViewController *>(getViewControllerWithName(QStringLiteral("HomeViewController")));
    const QMXAppInfo *info = home ? home->appInfo() : nullptr;
    // Without a home screen or its app info the confirmed update does nothing, and no message is
    // shown.
    if (!info)
        return;
    const QUrl url(info->downloadUrl.trimmed());
    if (isNoticeWebAddress(url))
        platform::Services::urlOpener().openUrl(url);
}

// ---- content links ----

void MessageController::contentLinkTapped(int linkType, const QString &link, const QString &detail)
{
    switch (linkType) {
    case MLEmojiLabel::Fullcode:
        // For a stock mention the code is in the detail; the link text is not used.
        fullcodOnClick(detail);
        break;
    case MLEmojiLabel::PhoneNumber: {
        KeyboardDB *db = KeyboardDB::createDateBase();
        // The label reports digit runs as phone numbers, and here they are looked up as stock
        // codes. A number that matches no stock does nothing when tapped.
        const std::optional<StockInformation> stock = db ? db->queryStockWithInfo(link, 1) : std::nullopt;
        if (stock && !stock->fdm.isEmpty())
            fullcodOnClick(stock->fdm);
        break;
    }
    case MLEmojiLabel::Url: {
        QString text = link;
        // An address written without a scheme would parse as a bare path with no host, and the
        // check below would turn it down, so http is put in front.
        if (!text.contains(QLatin1String("http")))
            text.prepend(QStringLiteral("http://"));
        const QUrl url(text);
        // Only web pages leave the program from user content.
        if (isNoticeWebAddress(url))
            platform::Services::urlOpener().openUrl(url);
        break;
    }
    default:
        break;
    }
}

// The common end for stock mentions and for digit runs that turned out to be a stock.
void MessageController::fullcodOnClick(const QString &fullcode)
{
    stockcodelink::open(this, fullcode);
}
