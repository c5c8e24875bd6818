#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

class AccountStore;
class StandinServer;

// The stand-in's side of the own-profile editor, for the signed-in user of the request's session
// (main API, servlet "user"):
//   "updateUserInfo" (a form): stores userId's name, sex, selfDescription, purview, birthday,
//           profession, address, stockAge and investmentStyle exactly as sent (quotes, markup and
//           emoji kept), answering {"success":true,"user":{...}}.
//   "update" (multipart, the fields in the address, the head picture in a part named "<file>.bm"):
//           the same, and the picture becomes the user's "headurl" and "headurlLarge", served by
//           "user/avatar" ("id", and "size" = "large" for the large one). Each upload has its own
//           address, so that picture caches take the new one.
// A name that is not 2 to 5 Chinese characters (U+4E00 to U+9FA5), a missing session, and an
// upload without a picture are refused with {"success":false,"message":...}; nothing is stored then.
// The pictures live in memory, and beside the account store's file when it has one ("avatars/"),
// so that they survive a restart of the program's own stand-in.
class ProfileDesk {
public:
    explicit ProfileDesk(QString folder = QString()) : m_folder(std::move(folder)) {}

    // The head picture of a user (empty when none).
    QByteArray avatar(const QString &userId) const;
    void setAvatar(const QString &userId, const QByteArray &picture);

private:
    QString m_folder;
    QHash<QString, QByteArray> m_avatars;
};

// The head pictures are kept in `avatarFolder`, or in "avatars" beside the accounts' file when none
// is named (in memory beside an in-memory store).
std::shared_ptr<ProfileDesk> installProfileRoutes(StandinServer &server, std::shared_ptr<AccountStore> store,
                                                  const QString &avatarFolder = QString());
