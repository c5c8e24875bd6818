#pragma once

// The address book as the invitation picker lists it, built off the main thread: one item per
// person with a number a text message can reach (UploadContact::dialableNumber, the rule the
// address-book upload keeps numbers by), in letter sections by the name's sort key. Each item
// keeps its own person (by record id) and that person's numbers, so two people of one name each
// invite their own number. A person without a name is listed under "#" by its first number; one
// without such a number is left out, whatever it is called.
#include "platform/AddressBook.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ContactsItem {
    QString name;
    QString pinYin;
    QString initials; // the first letter of each character (lower case for ideographs)
    int recordId = 0;
    QStringList numbers; // the dialable ones, cleaned, in the book's order
};

struct ContactsBook {
    QList<ContactsItem> items; // sorted by pinYin
    QList<QList<ContactsItem>> sections;

    // Builds the book of these people (safe on any thread).
    static ContactsBook build(const QList<platform::Contact> &people);
    // The items found by a search text, in order: the initials or the name begin with it (letters
    // in either case), or one of the person's numbers does. An empty text finds nothing.
    static QList<ContactsItem> filter(const QList<ContactsItem> &items, const QString &search);
    // The initials of a name: pinyin first letters of ideographs, other characters as they are.
    static QString initialsOf(const QString &name);
};
