/*
 * Shows the account in use as the first row and the other account kinds below it, and lets the
 * user bind or release each of those. The list comes from ManageAccountModel, whose replies arrive
 * through the MA... methods and rebuild or patch m_accountArray before the table is reloaded. A
 * tap on an unbound row starts that kind's sign-in, whose finish callback sends the bind and,
 * separately, asks the service for a display name. The name and the refreshed list may arrive in
 * either order, so m_learnedNames keeps names across list replies. A tap on a bound row asks
 * first, then releases the kind held in m_currentSelectTye.
 */
#include "account/ManageAccount.h"

#include "account/OpenPlatformReplies.h"
#include "account/RegisterViews.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "net/NetWorkManage.h"
#include "platform/ActionSheet.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kManageBindingPhoneScreen = QStringLiteral("BindingPhone");
const QString kManagePhone = QStringLiteral("mb");
constexpr int kManageIconSide = 32;
constexpr int kManageLeft = 16;

// Makes an empty cell with an icon and a label that manageFillCell later finds by their tags. Text
// and picture are left out here because a reused cell skips this function.
ui::TableViewCell *manageMakeCell(const QString &identifier, int height, int iconTag, int labelTag, bool current)
{
    auto *cell = new ui::TableViewCell(identifier);
    cell->setObjectName(identifier);
    cell->resize(ui::metrics::screenWidth, height);
    QWidget *content = cell->contentView();
    auto *icon = new QLabel(content);
    ui::setTag(icon, iconTag);
    // Centres the icon vertically: 16 from the top in a row 64 high, 10 in one 52 high.
    icon->setGeometry(kManageLeft, (height - kManageIconSide) / 2, kManageIconSide, kManageIconSide);
    icon->setScaledContents(true);
    auto *label = new QLabel(content);
    ui::setTag(label, labelTag);
    // Names come from the server and the services: never markup.
    label->setTextFormat(Qt::PlainText);
    // The label starts at 60 (16 + 32 + 12) and ends 28 short of the right edge of the screen.
    label->setGeometry(kManageLeft + kManageIconSide + 12, 0, ui::metrics::screenWidth - kManageLeft - kManageIconSide - 40,
                       height);
    label->setFont(ui::systemFont(current ? 16 : 15, current));
    ui::setTextColor(label, current ? ui::colors::textPrimary : ui::colors::sectionHeaderText);
    if (current)
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    else
        cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}

void manageFillCell(ui::TableViewCell *cell, int iconTag, int labelTag, const QString &icon, const QString &text)
{
    // Both parts are written on each fill, and an empty icon name clears the picture, so a reused
    // cell keeps nothing of its former row.
    if (auto *iconView = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), iconTag))) {
        if (icon.isEmpty())
            iconView->clear();
        else
            iconView->setPixmap(platform::Bundle::image(icon, QSize(kManageIconSide, kManageIconSide)));
    }
    if (auto *label = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), labelTag)))
        label->setText(text);
}

// Only the bind id decides. A record added for a kind the server did not list has none, and
// MAResignSuccess makes a row unbound by clearing it.
bool manageIsBound(const AccountItem &item)
{
    return !item.bindId.isEmpty();
}

} // namespace

ManageAccount::ManageAccount(QWidget *parent) : QMXBaseViewController(parent) {}

ManageAccount::~ManageAccount()
{
    // The model's delegate goes first; its requests are cancelled with it.
    if (m_maModel)
        m_maModel->setMaDelegate(nullptr);
    // m_wxLogin is created in viewDidLoad, so it is still null if the screen goes away before
    // loading. The notification is removed here too, for a screen destroyed while showing.
    if (m_wxLogin) {
        m_wxLogin->setDelegate(nullptr);
        m_wxLogin->removeWeixinNotification();
    }
}

// ---- rows ----

QString ManageAccount::rowText(const AccountItem &item)
{
    const ManageAccountModel::Kind *kind = ManageAccountModel::kindForType(item.type);
    if (!kind)
        return {};
    // An unbound row shows the long name, a bound one the short name with its detail: QQ reads
    // 腾讯QQ账号 before binding and 腾讯QQ(Li) after it, once the name Li is known.
    if (!manageIsBound(item))
        return kind->name;
    if (kind->type == kManagePhone)
        return QStringLiteral("%1(%2)").arg(kind->shortName, item.account);
    if (item.accountName.isEmpty())
        return kind->shortName;
    // Both values go into one arg call, so a "%1" inside a display name stays as text and is not
    // replaced.
    return QStringLiteral("%1(%2)").arg(kind->shortName, item.accountName);
}

QString ManageAccount::rowIcon(const AccountItem &item)
{
    const ManageAccountModel::Kind *kind = ManageAccountModel::kindForType(item.type);
    if (!kind)
        return {};
    return manageIsBound(item) ? kind->boundIcon : kind->unboundIcon;
}

// A phone user is shown with the account in brackets, others with the current-account mark. For
// those the name on the server's record goes before the user's own name, which serves until a
// record with a name has come.
QString ManageAccount::currentRowText(const QMXUser *user, const std::optional<AccountItem> &currItem)
{
    const QString name = user ? user->name : QString();
    if (user && user->type == kManagePhone)
        return QStringLiteral("%1(%2)").arg(name, user->userAccount);
    const QString shown = currItem && !currItem->accountName.isEmpty() ? currItem->accountName : name;
    return QStringLiteral("%1(当前账号)").arg(shown);
}

QList<AccountItem> ManageAccount::buildRows(const std::optional<QList<AccountItem>> &accounts, const QString &userType,
                                            std::optional<AccountItem> *currItem)
{
    // No list, no rows: not even the kinds the server did not name.
    if (!accounts)
        return {};
    // Works on a copy, so the server's order is kept and the missing kinds are appended after it.
    // For a phone user and a server list of qq, mb the rows grow to qq, mb, sinawb, weixin, and
    // taking out mb leaves qq, sinawb, weixin.
    QList<AccountItem> rows = *accounts;
    for (const ManageAccountModel::Kind &kind : ManageAccountModel::kinds()) {
        const bool listed = std::any_of(rows.cbegin(), rows.cend(), [&](const AccountItem &a) { return a.type == kind.type; });
        if (!listed) {
            // Only the type is set; without a bind id the row counts as unbound, and a tap on it
            // starts the binding.
            AccountItem missing;
            missing.type = kind.type;
            rows.append(missing);
        }
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).type == userType) {
            if (currItem)
                *currItem = rows.takeAt(i);
            // Stops at the first match, since takeAt has shifted the rows behind it and i would
            // now skip one.
            break;
        }
    }
    return rows;
}

// ---- lifecycle ----

void ManageAccount::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    // The table must exist before the request, because the list reply reloads it without a null
    // check.
    buildViews();
    m_maModel = new ManageAccountModel(this);
    // Set before the first request, since the model reports progress and results through its
    // delegate only.
    m_maModel->setMaDelegate(this);
    m_accountArray.clear();
    m_currentSelectTye.clear();
    // Resets the refresh mark, so that viewWillAppear does not ask a second time for the list
    // requested just below.
    putValueToParamDictionary(ManageAccountModelDict, QStringLiteral("0"), ManageAccountModel::NeedRefreshKey);
    requestList();
    m_wxLogin = new WeiXinLogin(this);
    m_wxLogin->setDelegate(this);
}

void ManageAccount::buildViews()
{
    // Falls back to the general screen size while the phone area has no width or height.
    const int w = phoneRectScreen().width() > 0 ? phoneRectScreen().width() : ui::metrics::screenWidth;
    const int h = phoneRectScreen().height() > 0 ? phoneRectScreen().height() : ui::Window::mainScreenBounds().height();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::groupedTableBackground);
    setPalette(pal);
    QWidget *bar = registerviews::makeTitleBar(this, w, QStringLiteral("账号管理"));
    connect(registerviews::backButton(bar), &QPushButton::clicked, this, [this] { goBack(); });
    // QRect::bottom() is the last row inside the bar, hence the + 1: a bar 64 high at the top has
    // bottom 63, so top is 64 and the table starts at 76.
    const int top = bar->geometry().bottom() + 1;
    m_tableView = new ui::TableView(this);
    m_tableView->setObjectName(QStringLiteral("accountTableView"));
    m_tableView->setGeometry(0, top + 12, w, h - top - 12);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // The table was added later and would lie over the bar where they meet; raising keeps the bar
    // and its back button in front.
    bar->raise();
}

void ManageAccount::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Redraws what is already known first. The first row reads the signed-in user on each fill, so
    // a change made on another screen shows without waiting for the server.
    if (m_tableView)
        m_tableView->reloadData();
    // "1" stays until the next load: each return asks again once a phone was bound.
    if (QMXBaseParserJson::boolValue(getValueFromModelDictionary(ManageAccountModelDict, ManageAccountModel::NeedRefreshKey)))
        requestList();
}

// Listens for the WeChat answer from here until viewDidDisappear; the two calls must stay paired.
void ManageAccount::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    if (m_wxLogin)
        m_wxLogin->addWeixinNotification();
}

void ManageAccount::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    if (m_wxLogin)
        m_wxLogin->removeWeixinNotification();
}

QString ManageAccount::myUserId() const
{
    const QMXUser *me = user();
    return me ? me->userId : QString();
}

// The answer comes back as MAGetBindingAccountSuccess or MAGetBindingAccountRefused; a network
// failure only gives a toast and leaves the rows alone.
void ManageAccount::requestList()
{
    m_maModel->getBindingAccount(myUserId());
}

// Points into m_accountArray, so use the result at once: a new list or any change in the number of
// rows makes it invalid. Null when no row has the kind.
AccountItem *ManageAccount::firstOfType(const QString &type)
{
    for (AccountItem &item : m_accountArray)
        if (item.type == type)
            return &item;
    return nullptr;
}

// ---- the model ----

void ManageAccount::MAShowHud()
{
    showProgressDefaultTextSetProgressRange(4);
}

void ManageAccount::MAHideHud()
{
    dismissProgress();
}

void ManageAccount::MAShowToast(const QString &text)
{
    showToastCenter(text);
}

// Nothing is marked as bound locally. The new list brings the bind id, and with it the bound look
// of the row.
void ManageAccount::MABindSuccess()
{
    requestList();
}

void ManageAccount::MAResignSuccess()
{
    // Forgets the released account's name, so that binding another account of this kind does not
    // show the old one.
    m_learnedNames.remove(m_currentSelectTye);
    // The callback names no kind, so it is taken from the tapped row, which is why
    // m_currentSelectTye is cleared only after this. The type stays, as the row still needs its
    // label, icon and binding.
    if (AccountItem *item = firstOfType(m_currentSelectTye)) {
        item->bindId.clear();
        item->userId.clear();
        item->account.clear();
        item->updateTime.clear();
        item->password.clear();
    }
    m_currentSelectTye.clear();
    m_tableView->reloadData();
}

void ManageAccount::MAGetBindingAccountSuccess(const std::optional<QList<AccountItem>> &accounts)
{
    const QMXUser *me = user();
    std::optional<AccountItem> current;
    m_accountArray = buildRows(accounts, me ? me->type : QString(), &current);
    // When the list holds no record for the signed-in kind, the one from an earlier list is kept
    // for the first row.
    if (current)
        m_currItem = current;
    // A name from the server wins; the learned one only fills a gap. A kind without a learned name
    // yields an empty text, and rowText then shows the short name alone.
    for (AccountItem &item : m_accountArray)
        if (manageIsBound(item) && item.accountName.isEmpty())
            item.accountName = m_learnedNames.value(item.type);
    m_tableView->reloadData();
}

void ManageAccount::MAGetBindingAccountRefused(const QString &message)
{
    // The rows shown stay as they are.
    showConnectionMsgToastCenter(message);
}

// ---- the list ----

int ManageAccount::numberOfRowsInSection(ui::TableView *, int)
{
    // The first row is not part of m_accountArray, hence one more: three records give four rows,
    // and no records give none, not even the first.
    return m_accountArray.isEmpty() ? 0 : int(m_accountArray.size()) + 1;
}

qreal ManageAccount::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.row == 0 ? CurrentRowHeight : PlatformRowHeight;
}

ui::TableViewCell *ManageAccount::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row == 0) {
        // The two row shapes have their own identifiers, so a cell is reused only for a row with
        // the same height, fonts and tags.
        ui::TableViewCell *cell = tableView->dequeueReusableCell(CurrentCellIdentifier);
        if (!cell)
            cell = manageMakeCell(CurrentCellIdentifier, CurrentRowHeight, CurrentIconTag, CurrentLabelTag, true);
        // Filled every time: a name that arrives later shows too.
        const QMXUser *me = user();
        const ManageAccountModel::Kind *kind = ManageAccountModel::kindForType(me ? me->type : QString());
        manageFillCell(cell, CurrentIconTag, CurrentLabelTag, kind ? kind->boundIcon : QString(),
                       currentRowText(me, m_currItem));
        return cell;
    }
    ui::TableViewCell *cell = tableView->dequeueReusableCell(PlatformCellIdentifier);
    if (!cell)
        cell = manageMakeCell(PlatformCellIdentifier, PlatformRowHeight, PlatformIconTag, PlatformLabelTag, false);
    // Row 1 is the first record, because row 0 shows the account in use.
    const int index = indexPath.row - 1;
    // A kind this version does not know shows nothing rather than what the cell showed before.
    const AccountItem item = index < m_accountArray.size() ? m_accountArray.at(index) : AccountItem();
    manageFillCell(cell, PlatformIconTag, PlatformLabelTag, rowIcon(item), rowText(item));
    return cell;
}

void ManageAccount::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const int index = indexPath.row - 1;
    // The first row takes no action, so the account in use cannot be released from here.
    if (indexPath.row == 0 || index >= m_accountArray.size())
        return;
    const AccountItem item = m_accountArray.at(index);
    // Kept until the release reply: both the request in actionSheetClickedButtonAtIndex and
    // MAResignSuccess read the kind from here.
    m_currentSelectTye = item.type;
    if (!manageIsBound(item)) {
        bindKind(item.type);
        return;
    }
    const ManageAccountModel::Kind *kind = ManageAccountModel::kindForType(item.type);
    auto *sheet = new ui::ActionSheet(ResignQuestion.arg(kind ? kind->name : QString()), CancelTitle,
                                      ResignConfirmTitle, {}, this);
    sheet->setObjectName(QStringLiteral("resignSheet"));
    // The answer comes after this method has returned, so the callback holds a guarded pointer,
    // which turns null if the screen is destroyed first.
    const QPointer<ManageAccount> self(this);
    sheet->setChosenCallback([self](ui::ActionSheet &, const QString &key) {
        // Answers are told apart by the button's title; the cancel title matches nothing here and
        // the binding stays.
        if (self && key == ResignConfirmTitle)
            self->actionSheetClickedButtonAtIndex(0);
    });
    sheet->show();
}

void ManageAccount::actionSheetClickedButtonAtIndex(int index)
{
    if (index != 0) // the destructive button comes first; the rest cancels
        return;
    m_maModel->resignAccountByType(m_currentSelectTye, myUserId());
}

// ---- binding ----

void ManageAccount::bindKind(const QString &type)
{
    if (type == kManagePhone) {
        pageToViewControllerForName(kManageBindingPhoneScreen);
    } else if (type == QLatin1String("sinawb")) {
        SinaWeiboLogin *weibo = SinaWeiboLogin::shared();
        if (!weibo) {
            showToast(WeiboFailedText);
            return;
        }
        // The Weibo object is shared, so the delegate is set on each use and before the sign-in
        // starts; otherwise the result would not reach this screen.
        weibo->setDelegate(this);
        weibo->loginWithUserInfo(user());
    } else if (type == QLatin1String("qq")) {
        TencentQQLogin *qq = TencentQQLogin::shared(NetWorkManage::tencentQQAppId());
        if (!qq) {
            showToast(QQNoNetworkText);
            return;
        }
        qq->setSessionDelegate(this);
        qq->authorize(TencentQQLogin::permissions());
    } else if (type == QLatin1String("weixin")) {
        m_wxLogin->loginWithUserInfo(nullptr);
    }
}

// Common end of the three name queries. If the name comes before the new list, the map supplies it
// in MAGetBindingAccountSuccess; if the list comes first, the name goes straight into the row. An
// empty name changes nothing and is not sent.
void ManageAccount::nameArrived(const QString &type, const QString &accessId, const QString &name, const QString &token)
{
    if (name.isEmpty())
        return;
    if (AccountItem *item = firstOfType(type))
        item->accountName = name;
    m_learnedNames.insert(type, name);
    m_tableView->reloadData();
    // Nobody waits for this reply.
    NetWorkManage::shareSingleNetWork()->updateAccountForWeiboToken(this, myUserId(), type, accessId, name, token,
                                                                    nullptr, nullptr);
}

void ManageAccount::sinaWeiboLoginFinish(const std::shared_ptr<QMXUser> &record)
{
    if (!record)
        return;
    // The identity and token are the flow's record's; the signed-in user's record stays as it is.
    const QString uid = record->wbUid;
    const QString token = record->wbToken;
    m_learnedNames.remove(QStringLiteral("sinawb")); // a name of an earlier try is not this one
    // The bind and the name query start together, and neither waits for the other. The number 2
    // stands for sinawb in ManageAccountModel::kinds().
    m_maModel->bindingAccountByType(2, uid, token, myUserId());
    // The lambda keeps its own copies of uid and token, so the name update sends the same pair as
    // this bind.
    NetWorkManage::shareSingleNetWork()->reqSinaGetMethod(
        this, QStringLiteral("users/show"), uid, token,
        [this, uid, token](const QVariant &reply) { sinaUserInfoFinished(reply, uid, token); }, nullptr);
}

// A reply that is no map or carries an error text is dropped without a message; the bind goes on
// and the row simply has no name yet.
void ManageAccount::sinaUserInfoFinished(const QVariant &reply, const QString &uid, const QString &token)
{
    if (reply.metaType().id() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = reply.toMap();
    if (!QMXBaseParserJson::stringParser(map, QStringLiteral("error")).isEmpty())
        return;
    nameArrived(QStringLiteral("sinawb"), uid, openplatform::textValue(map.value(QStringLiteral("name"))), token);
}

void ManageAccount::sinaweiboLogInDidCancel()
{
    showToast(CancelledText);
}

void ManageAccount::sinaweiboLogInDidFailWithError()
{
    showToast(WeiboFailedText);
}

void ManageAccount::sinaweiboAccessTokenInvalidOrExpired()
{
    showToast(WeiboExpiredText);
}

void ManageAccount::tencentDidLogin()
{
    TencentQQLogin *qq = TencentQQLogin::shared(NetWorkManage::tencentQQAppId());
    if (!qq)
        return;
    // The callback brings no data, so identity and token are read from the shared QQ object.
    const QString openId = qq->openId();
    const QString token = qq->accessToken();
    m_learnedNames.remove(QStringLiteral("qq")); // a name of an earlier try is not this one
    m_maModel->bindingAccountByType(3, openId, token, myUserId());
    NetWorkManage::shareSingleNetWork()->reqTencentQQUserInfoMethod(
        this, QStringLiteral("user/get_user_info"), openId, token, qq->appId(),
        [this, openId, token](const QVariant &reply) { qqUserInfoFinished(reply, openId, token); }, nullptr);
}

void ManageAccount::qqUserInfoFinished(const QVariant &reply, const QString &openId, const QString &token)
{
    if (reply.metaType().id() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = reply.toMap();
    // A missing or unreadable "ret" counts as a failure too: an empty optional compares unequal to
    // 0. Only an explicit 0 lets the name through.
    if (openplatform::integerValue(map.value(QStringLiteral("ret"))) != 0)
        return;
    nameArrived(QStringLiteral("qq"), openId, openplatform::textValue(map.value(QStringLiteral("nickname"))), token);
}

void ManageAccount::tencentDidNotLogin(bool cancelled)
{
    Q_UNUSED(cancelled);
    showToast(CancelledText);
}

void ManageAccount::tencentDidNotNetWork()
{
    showToast(QQNoNetworkText);
}

void ManageAccount::tencentDidLogout() {}

void ManageAccount::weiXinLoginStart(const QMXUser *) {}

void ManageAccount::weiXinLoginFinish(const std::shared_ptr<QMXUser> &record)
{
    if (!record)
        return;
    // In the WeChat record the open id sits in userAccount and the refresh token in password. The
    // bind sends the refresh token, while the name query below needs the access token.
    const QString openId = record->userAccount;
    const QString refreshToken = record->password;
    m_learnedNames.remove(QStringLiteral("weixin")); // a name of an earlier try is not this one
    m_maModel->bindingAccountByType(4, openId, refreshToken, myUserId());
    NetWorkManage::shareSingleNetWork()->weixinGetUserInfo(
        this, openId, record->weiXinAccessToken,
        [this, openId, refreshToken](const QVariant &reply) { weixinUserInfoFinished(reply, openId, refreshToken); },
        nullptr);
}

void ManageAccount::weixinUserInfoFinished(const QVariant &reply, const QString &openId, const QString &refreshToken)
{
    // The mere presence of "errcode" marks a failure, whatever its value.
    if (reply.metaType().id() != QMetaType::QVariantMap || reply.toMap().contains(QStringLiteral("errcode")))
        return;
    // The name update carries the token the bind sent: the refresh token that sign-in uses.
    nameArrived(QStringLiteral("weixin"), openId,
                openplatform::textValue(reply.toMap().value(QStringLiteral("nickname"))), refreshToken);
}
