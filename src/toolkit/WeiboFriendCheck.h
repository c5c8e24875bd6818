#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

// What the Sina Weibo friend helper tells the screen that made it. Every operation is optional.
//
// Start codes: 0 a bindings lookup, binding request or mutual-friends load; 1 a token check; 7
// the Weibo login started. Stop codes: 0 the matching reply, 1 the token-check reply, 6 an empty
// bindings reply, 100 the user declined or cancelled. Error codes: 2 the token was rejected, 3 a
// binding without uid, 4 the login's uid differs from the binding, 5 the binding was refused, 6 a
// request failed.
class WeiboFriendDelegate {
public:
    virtual ~WeiboFriendDelegate() = default;
    virtual void weiboFriendStartLoad(int code) { Q_UNUSED(code) }
    virtual void weiboFriendStopLoad(int code) { Q_UNUSED(code) }
    virtual void weiboFriendError(int code) { Q_UNUSED(code) }
    // The user's Weibo uid and token now hold the identity to share with.
    virtual void weiboFriendLoginFinish() {}
    // The mutual-friends reply as the Weibo open API gave it.
    virtual void weiboFriendLoadFriendFinish(const QVariant &reply) { Q_UNUSED(reply) }
    virtual void weiboFriendFinish(int code) { Q_UNUSED(code) }
    virtual void weiboFriendShowToast(const QString &text) { Q_UNUSED(text) }
};

// The Sina Weibo friend helper as the libraries below sharing see it (made by
// ShareService::makeWeiboFriend): the Weibo check before a share, the mutual friends, and the
// address book's mobile numbers.
class WeiboFriendCheck {
public:
    virtual ~WeiboFriendCheck() = default;
    virtual void sinaLoginPressed() = 0;
    virtual void loadWeiboFriendHttp() = 0;
    // Mobile number -> contact name, the numbers kept and cleaned by the rule of every picker
    // (UploadContact::dialableNumber); nothing without access to the address book.
    virtual std::optional<QHash<QString, QString>> allPhoneNumber() const = 0;
};
