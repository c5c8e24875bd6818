#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// One person of the address book.
struct Contact {
    int recordId = 0; // the person's id in this address book (1, 2, ... in the book's order)
    QString uid;      // the card's own id when it has one
    QString formattedName;
    QString firstName;
    QString lastName;
    QString middleName;
    QString nickname;
    QString organization;
    QStringList phoneNumbers; // as written in the book
    // One label per number, in the phone's label keys: "_$!<Mobile>!$_", "_$!<Home>!$_",
    // "_$!<Work>!$_", "_$!<Main>!$_", "_$!<HomeFAX>!$_", "_$!<WorkFAX>!$_", "_$!<Pager>!$_",
    // "_$!<Other>!$_", or a label of the user's own.
    QStringList phoneLabels;

    // The name shown for the person: the formatted name, else the name parts (family name first
    // without blanks for Chinese names, "first middle last" otherwise), else the organisation.
    QString compositeName() const;

    bool operator==(const Contact &) const = default;
};

enum class AuthorizationStatus { NotDetermined, Denied, Authorized };

// The address book. contacts() and authorizationStatus() may be called from any thread (the
// friend-discovery scan runs on a worker); requestAccess() from the main thread.
class AddressBook : public QObject {
    Q_OBJECT
public:
    using AccessCallback = std::function<void(bool granted)>;

    using QObject::QObject;

    virtual AuthorizationStatus authorizationStatus() const = 0;
    // Asks for access when it was not decided yet. The callback runs later on the main thread,
    // once, with the answer, unless `context` (when given) has been destroyed by then.
    virtual void requestAccess(const QObject *context, AccessCallback callback) = 0;
    // Every person in the book's order; empty without access.
    virtual QList<Contact> contacts() const = 0;
};

// Reads the people of vCard text (versions 2.1, 3.0 and 4.0): FN, N, NICKNAME, ORG, TEL, UID and
// grouped X-ABLabel lines; folded lines, quoted-printable values and CHARSET parameters.
// Malformed lines are skipped, and so are numbers a phone cannot dial (no digit, letters, more
// than 15 digits). Names and labels are text as shown: a value that is no UTF-8 is read as
// GB18030, bytes no encoding reads are left out, and control characters are too (line breaks and
// tabs become blanks).
QList<Contact> parseVCards(const QByteArray &data);

// The desktop's: a vCard file that the user chose, its path under the user-defaults key
// "AddressBookVCardPath". Access is granted only when that path names an existing file;
// otherwise it is denied (there is nobody to ask).
class DesktopAddressBook : public AddressBook {
    Q_OBJECT
public:
    static constexpr const char *kPathKey = "AddressBookVCardPath";

    using AddressBook::AddressBook;

    AuthorizationStatus authorizationStatus() const override;
    void requestAccess(const QObject *context, AccessCallback callback) override;
    QList<Contact> contacts() const override;

    QString vCardPath() const;
};

// Scripted for tests: a status, the answer to an access request, and the people.
class TestAddressBook : public AddressBook {
    Q_OBJECT
public:
    using AddressBook::AddressBook;

    AuthorizationStatus authorizationStatus() const override;
    // A NotDetermined status becomes Authorized or Denied by the scripted answer; a decided
    // status answers as it is.
    void requestAccess(const QObject *context, AccessCallback callback) override;
    // Empty unless authorized.
    QList<Contact> contacts() const override;

    void setStatus(AuthorizationStatus status);
    void setAccessAnswer(bool grant) { m_answer = grant; }
    void setContacts(const QList<Contact> &contacts);
    int accessRequestCount() const { return m_requests; }

private:
    mutable QMutex m_mutex;
    AuthorizationStatus m_status = AuthorizationStatus::NotDetermined;
    bool m_answer = true;
    QList<Contact> m_contacts;
    int m_requests = 0;
};

} // namespace platform
