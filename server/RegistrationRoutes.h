#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include "KeptJson.h"

#include <functional>
#include <memory>

class AccountStore;
class StandinServer;

// The stand-in's registration ("user/mbregist" of the main API) and the end of the first-login
// steps ("user"):
//   "getCode" ("userAccount"): a 4-digit code for the number, valid 5 minutes; since no SMS goes
//           out the answer names it: {"success":true,"message":"验证码已发送（演示验证码：NNNN）"}.
//           A number that is registered already is refused with a "message".
//   "getPassCode": the same for a password reset; refused for a number nobody registered.
//   "codeVerify" ("code", "userAccount"): checks the code; a verified number may register for the
//           next 10 minutes.
//   "registerUser" (a form, or multipart with the head picture in a part named "<file>.bm"):
//           creates the user with "isFirstLogin" 0 and opens its session:
//           {"success":true,"user":{...},"sessionid":...}. A phone account only after its code was
//           verified; a WeChat, Sina Weibo or QQ account only with a secret that its open platform
//           takes for that identity, which becomes bound to the new user. The picture is kept and
//           served back as the user's "headurl" ("user/regavatar" with "id").
//   "updateUserFirstLogin" ("userId"): the signed-in user's first-login steps are done.
// Refusals answer {"success":false,"message":...,"errmsg":...}.
//
// The head pictures of the registered users are kept in the desk's file when it has one; the codes
// and verified numbers are good for minutes only and stay in memory.
class RegistrationDesk {
public:
    explicit RegistrationDesk(const QString &filePath = QString());

    static constexpr qint64 CodeValidSeconds = 5 * 60;
    static constexpr qint64 VerifiedValidSeconds = 10 * 60;

    // The code the number was last sent (empty when none or expired).
    QString currentCode(const QString &phone) const;
    // The head picture kept for a user (empty when none).
    QByteArray avatar(const QString &userId) const { return m_avatars.value(userId); }
    // Keeps the head picture of a new user.
    void setAvatar(const QString &userId, const QByteArray &picture);

    // The clock (UTC); tests move it.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

    struct Code {
        QString code;
        QDateTime sent;
    };
    QHash<QString, Code> codes;         // phone -> last code
    QHash<QString, QDateTime> verified; // phone -> when its code was verified
    QHash<QString, QByteArray> m_avatars;

private:
    KeptJson m_kept;
    std::function<QDateTime()> m_clock;
};

// `filePath`: where the head pictures are kept (none: in memory only).
std::shared_ptr<RegistrationDesk> installRegistrationRoutes(StandinServer &server, std::shared_ptr<AccountStore> store,
                                                            const QString &filePath = QString());
