#pragma once

// The server work of the bound-accounts screen and of the phone binding: the list of the user's
// accounts, binding a kind, releasing one, binding a phone number. Every operation shows the
// delegate's progress first and sends one request (path "user/otherAccount") with the model as
// owner; freeing the model cancels what is outstanding.
//
// The four account kinds, their numbers, names and pictures are described once here
// (ManageAccountModel::kinds()).
//
// Replies:
// - the list: parsed without regard to "success" when it is true; one whose "success" is false
//   keeps the list shown and hands the server's message on (MAGetBindingAccountRefused);
// - a bind (also the phone's): "绑定成功！" and MABindSuccess, else the text for "retCode" (-3, -2,
//   anything else, a value that reads as no whole number included);
// - a release: "解除绑定成功！" and MAResignSuccess, else the server's reason ("message", "msg" or
//   "errmsg") or, without one, "解除绑定失败！！";
// - a transport failure of any of them: "网速不给力，请检查网络！".
// One bind at a time: a bind asked for while one is outstanding sends nothing.
//
// The delegate is not owned and is guarded: once a delegate screen is destroyed nothing reaches it.
#include "account/GuardedDelegate.h"
#include "core/AccountItem.h"
#include "core/QMXBaseObj.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

struct QMXHttpError;
class QMXHttpRequest;

// The parameter-cache model the account editors hand data through; its key "isNeedRefresh" reads
// "1" after a phone bind (the bound-accounts screen then asks for its list again).
inline const QString ManageAccountModelDict = QStringLiteral("ManageAccountModel");

class ManageAccountModelDelegate {
public:
    virtual ~ManageAccountModelDelegate() = default;
    virtual void MAShowHud() {}
    virtual void MAHideHud() {}
    virtual void MAShowToast(const QString &text) { Q_UNUSED(text); }
    virtual void MABindSuccess() {}
    virtual void MAResignSuccess() {}
    // The list as the server sent it; nullopt when it holds no record.
    virtual void MAGetBindingAccountSuccess(const std::optional<QList<AccountItem>> &accounts) { Q_UNUSED(accounts); }
    // The server refused the list ("success" false) with this message (possibly empty).
    virtual void MAGetBindingAccountRefused(const QString &message) { Q_UNUSED(message); }
};

class ManageAccountModel : public QMXBaseObj {
    Q_OBJECT
public:
    // One kind of account.
    struct Kind {
        QString type;        // "mb", "sinawb", "qq", "weixin"
        int number = 0;      // 1 to 4: the bind operation's argument
        QString name;        // in the release question and on an unbound row
        QString shortName;   // on a bound row without a name
        QString boundIcon;   // a bound row and the current account
        QString unboundIcon; // an unbound row
    };
    // The four kinds in their fixed order.
    static const QList<Kind> &kinds();
    // The kind of a type text; null for any other text.
    static const Kind *kindForType(const QString &type);

    static inline const QString NeedRefreshKey = QStringLiteral("isNeedRefresh");
    static inline const QString BindSucceededText = QStringLiteral("绑定成功！");
    static inline const QString TakenText = QStringLiteral("该手机或账号已被绑定或注册, 不能再绑定！");
    static inline const QString WrongCodeText = QStringLiteral("验证码不正确！");
    static inline const QString BindFailedText = QStringLiteral("绑定失败！");
    static inline const QString ResignSucceededText = QStringLiteral("解除绑定成功！");
    static inline const QString ResignFailedText = QStringLiteral("解除绑定失败！！");
    static inline const QString NetworkText = QStringLiteral("网速不给力，请检查网络！");

    explicit ManageAccountModel(QObject *parent = nullptr);
    ~ManageAccountModel() override;

    // 1 "mb", 2 "sinawb", 3 "qq", 4 "weixin"; the empty text for any other number.
    static QString getAccountTypeString(int number);

    ManageAccountModelDelegate *maDelegate() const { return m_delegate.get(); }
    // Not owned.
    void setMaDelegate(ManageAccountModelDelegate *delegate) { m_delegate.set(delegate); }

    void getBindingAccount(const QString &userId);
    // kind: 1 to 4 (getAccountTypeString); accessId and accessToken: the identity at that service.
    void bindingAccountByType(int kind, const QString &accessId, const QString &accessToken, const QString &userId);
    void resignAccountByType(const QString &type, const QString &userId);
    // The phone number, the password digest, the user id and the SMS code.
    void bindingPhone(const QString &phone, const QString &passwordDigest, const QString &userId,
                      const QString &securityCode);

    // The requests' callbacks.
    void getBindingAccountFinished(const QVariant &reply);
    void bindingFinished(const QVariant &reply);
    void resignAccountFinished(const QVariant &reply);
    void bindingFailed(const QMXHttpError &error);

    // Whether a bind is outstanding.
    bool isBinding() const { return !m_bindRequest.isNull(); }
    // The message a refused bind shows for its "retCode".
    static QString bindRefusalText(const QVariant &retCode);

private:
    void bindFailed(const QMXHttpError &error);
    void showHud();
    void hideHud();
    void toast(const QString &text);

    GuardedDelegate<ManageAccountModelDelegate> m_delegate;
    QPointer<QMXHttpRequest> m_bindRequest;
};
