#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "KeptJson.h"

#include <memory>

class AccountStore;
class StandinServer;

// What the stand-in knows for friend discovery, per account: the address book each user uploaded
// (number -> name; nothing until the account uploads one), the impression tags a
// user chose, and the invitations sent. With a file named they are kept in it after every change;
// without one, in memory only.
//
// The tags every other user carries are fixed by the user id, so that the same tags always find
// the same people.
class FriendDiscoveryStore {
public:
    struct Tag {
        QString tagId;
        QString tagName;
    };

    // The offered tags, in order.
    static const QList<Tag> &tags();
    static constexpr int MinTags = 3;
    static constexpr int MaxTags = 5;
    // The tag ids a user carries when the user chose none.
    static QStringList defaultTagIds(const QString &userId);

    // The demo address book as vCard text, and its numbers (digits only) with their names.
    static QByteArray demoBook();
    static QHash<QString, QString> demoNumbers();

    // Digits only, without a leading "86" country code of a 13-digit number.
    static QString digitsOf(const QString &number);

    explicit FriendDiscoveryStore(const QString &filePath = QString());

    void addNumbers(const QString &userId, const QHash<QString, QString> &numbers);
    // The user's uploaded numbers (digits -> name).
    QHash<QString, QString> numbersOf(const QString &userId) const { return m_books.value(userId); }

    void setTags(const QString &userId, const QStringList &tagIds);
    // The user's chosen tags, else its default ones.
    QStringList tagIdsOf(const QString &userId) const;
    // Whether the user chose tags here.
    bool hasChosen(const QString &userId) const { return m_tags.contains(userId); }

    // A new invitation of the user; its code.
    QString addInvitation(const QString &userId);
    // The user who sent the invitation of that code; empty for none.
    QString inviter(const QString &code) const { return m_invitations.value(code); }

private:
    void save() const;

    KeptJson m_kept;
    QHash<QString, QHash<QString, QString>> m_books;
    QHash<QString, QStringList> m_tags;
    QHash<QString, QString> m_invitations;
};

// "user/findknowfriends" "getKnow", "user/addcontact" "addcontact", "tagUser" "findSelectMyTag"
// and "submitFriendByTag", "invite/sendinvite" "sendMass" and the invitation page it links to
// ("invite/page"), for the signed-in user of each request. `filePath`: where the store is kept
// (none: in memory only).
std::shared_ptr<FriendDiscoveryStore> installFriendDiscoveryRoutes(StandinServer &server,
                                                                   std::shared_ptr<AccountStore> accounts,
                                                                   const QString &filePath = QString());
