/*
 * Carries the requests for listing, binding and releasing accounts and turns their replies into
 * delegate calls and toasts. Each request shows the progress display first, and each reply or
 * failure handler hides it before reporting anything. Binds by service and by phone share
 * m_bindRequest, so only one runs at a time, and both end in bindingFinished or bindFailed. The
 * table in kinds() ties together the type text, number, names and icons used here and by the
 * screen.
 */
#include "account/ManageAccountModel.h"

#include "account/OpenPlatformReplies.h"
#include "core/QMXBaseParserJson.h"
#include "core/UserParser.h"
#include "net/NetWorkManage.h"

namespace {

// The first non-empty of the texts a refusal may carry.
QString manageRefusalMessage(const QVariant &reply)
{
    for (const char *key : {"message", "msg", "errmsg"}) {
        const QString text = QMXBaseParserJson::stringParser(reply, QString::fromLatin1(key));
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

// The order matters: ManageAccount::buildRows appends unlisted kinds in this order. The numbers
// matter as well, since callers pass 2, 3 or 4 to bindingAccountByType. The list is static, so
// pointers from kindForType stay valid.
const QList<ManageAccountModel::Kind> &ManageAccountModel::kinds()
{
    static const QList<Kind> list{
        {QStringLiteral("mb"), 1, QStringLiteral("手机号码"), QStringLiteral("手机"),
         QStringLiteral("manageAccount_icon_phone"), QStringLiteral("manageAccount_icon_unbind_phone")},
        // The unbound Weibo picture is named "managerAccount_..." in the bundle.
        {QStringLiteral("sinawb"), 2, QStringLiteral("新浪微博账号"), QStringLiteral("新浪微博"),
         QStringLiteral("manageAccount_icon_weibo"), QStringLiteral("managerAccount_icon_unbind_weibo")},
        {QStringLiteral("qq"), 3, QStringLiteral("腾讯QQ账号"), QStringLiteral("腾讯QQ"),
         QStringLiteral("manageAccount_icon_qq"), QStringLiteral("manageAccount_icon_unbind_qq")},
        {QStringLiteral("weixin"), 4, QStringLiteral("微信账号"), QStringLiteral("微信"),
         QStringLiteral("manageAccount_icon_weixin"), QStringLiteral("manageAccount_icon_unbind_weixin")},
    };
    return list;
}

// Null for an unknown or empty type; callers must check before using it.
const ManageAccountModel::Kind *ManageAccountModel::kindForType(const QString &type)
{
    for (const Kind &kind : kinds())
        if (kind.type == type)
            return &kind;
    return nullptr;
}

// Turns the caller's number into the type text the server is sent: 3 gives "qq", and a number not
// in the table gives an empty text.
QString ManageAccountModel::getAccountTypeString(int number)
{
    for (const Kind &kind : kinds())
        if (kind.number == number)
            return kind.type;
    return {};
}

ManageAccountModel::ManageAccountModel(QObject *parent) : QMXBaseObj(parent) {}

ManageAccountModel::~ManageAccountModel() = default; // the base cancels what is outstanding

void ManageAccountModel::showHud()
{
    // The delegate is looked up at each call and may be gone; the call is then skipped.
    if (ManageAccountModelDelegate *d = m_delegate.get())
        d->MAShowHud();
}

void ManageAccountModel::hideHud()
{
    if (ManageAccountModelDelegate *d = m_delegate.get())
        d->MAHideHud();
}

void ManageAccountModel::toast(const QString &text)
{
    if (ManageAccountModelDelegate *d = m_delegate.get())
        d->MAShowToast(text);
}

void ManageAccountModel::getBindingAccount(const QString &userId)
{
    showHud();
    NetWorkManage::shareSingleNetWork()->reqGetBindAccounts(this, userId, &ManageAccountModel::getBindingAccountFinished,
                                                            &ManageAccountModel::bindingFailed);
}

void ManageAccountModel::bindingAccountByType(int kind, const QString &accessId, const QString &accessToken,
                                              const QString &userId)
{
    // A second bind during a running one is dropped without progress display or toast.
    if (isBinding())
        return;
    showHud();
    // A failure goes through bindFailed rather than straight to bindingFailed, because
    // m_bindRequest has to be cleared as well.
    m_bindRequest = NetWorkManage::shareSingleNetWork()->reqBindingAccountByType(
        this, accessId, accessToken, getAccountTypeString(kind), userId, &ManageAccountModel::bindingFinished,
        [this](const QMXHttpError &error) { bindFailed(error); });
}

void ManageAccountModel::resignAccountByType(const QString &type, const QString &userId)
{
    showHud();
    NetWorkManage::shareSingleNetWork()->reqResignAccountByType(this, type, userId,
                                                                &ManageAccountModel::resignAccountFinished,
                                                                &ManageAccountModel::bindingFailed);
}

void ManageAccountModel::bindingPhone(const QString &phone, const QString &passwordDigest, const QString &userId,
                                      const QString &securityCode)
{
    if (isBinding())
        return;
    showHud();
    m_bindRequest = NetWorkManage::shareSingleNetWork()->reqBindingPhone(
        this, phone, passwordDigest, userId, securityCode, &ManageAccountModel::bindingFinished,
        [this](const QMXHttpError &error) { bindFailed(error); });
}

void ManageAccountModel::getBindingAccountFinished(const QVariant &reply)
{
    hideHud();
    ManageAccountModelDelegate *d = m_delegate.get();
    if (!d)
        return;
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        // The rows shown stay; the server says why.
        d->MAGetBindingAccountRefused(manageRefusalMessage(reply));
        return;
    }
    const std::optional<QList<AccountItem>> accounts = UserParser::parserAccountArray(reply);
    // An unreadable list and an empty one are reported alike, as no list. Passed on as an empty
    // list, it would make buildRows show the kinds as unbound rows.
    if (!accounts || accounts->isEmpty())
        d->MAGetBindingAccountSuccess(std::nullopt);
    else
        d->MAGetBindingAccountSuccess(accounts);
}

QString ManageAccountModel::bindRefusalText(const QVariant &retCode)
{
    const std::optional<qint64> code = openplatform::integerValue(retCode);
    // Comparing the optional directly covers a missing code: an empty optional equals neither -3
    // nor -2 and ends in the general text.
    if (code == -3)
        return TakenText;
    if (code == -2)
        return WrongCodeText;
    return BindFailedText;
}

void ManageAccountModel::bindingFinished(const QVariant &reply)
{
    // Cleared before the delegate hears of the result, so the finished request no longer counts as
    // running.
    m_bindRequest.clear();
    // Must come before MABindSuccess, which asks for the list and shows the progress display
    // again; hiding later would close that new one.
    hideHud();
    if (QMXBaseParserJson::parseBaseIsOk(reply)) {
        toast(BindSucceededText);
        if (ManageAccountModelDelegate *d = m_delegate.get())
            d->MABindSuccess();
        return;
    }
    // A reply that is not a map becomes an empty one here, so the code lookup finds nothing.
    toast(bindRefusalText(reply.toMap().value(QStringLiteral("retCode"))));
}

void ManageAccountModel::resignAccountFinished(const QVariant &reply)
{
    hideHud();
    if (QMXBaseParserJson::parseBaseIsOk(reply)) {
        toast(ResignSucceededText);
        if (ManageAccountModelDelegate *d = m_delegate.get())
            d->MAResignSuccess();
        return;
    }
    // The server's reason, when it gives one, tells the user what to do instead.
    const QString reason = manageRefusalMessage(reply);
    toast(reason.isEmpty() ? ResignFailedText : reason);
}

// Only binds come here. List and release failures go to bindingFailed directly, so they leave the
// mark of a running bind untouched.
void ManageAccountModel::bindFailed(const QMXHttpError &error)
{
    m_bindRequest.clear();
    bindingFailed(error);
}

// Last step of each failed request; the same network text is shown whatever the error says.
void ManageAccountModel::bindingFailed(const QMXHttpError &error)
{
    Q_UNUSED(error);
    hideHud();
    toast(NetworkText);
}
