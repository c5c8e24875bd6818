#pragma once

#include "platform/AddressBook.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// Helpers of the invitation and friend-discovery screens on the shared address book
// (platform::Services::addressBook()): find a person by name or number, list a person's numbers
// with their labels, test a search prefix.
//
// A phone entry is a map with the keys kPhoneName (the person's name), kPhoneNumber (the number as
// the book writes it) and kPhoneLabel (the label key as the book stores it, "_$!<Mobile>!$_").
// People are tried in the book's order and the first match wins; matching compares the digits of
// an entry's number with the given digits and, where a label is given, the entry's Chinese label
// with the given one, both exactly. Without access to the book there are no people.
class ContactData
{
public:
    static inline const QString kPhoneName = QStringLiteral("KPhoneNameDicDefine");
    static inline const QString kPhoneNumber = QStringLiteral("KPhoneNumberDicDefine");
    static inline const QString kPhoneLabel = QStringLiteral("KPhoneLabelDicDefine");
    // The label the screens use for a number whose kind they do not know.
    static inline const QString kUnknownLabel = QStringLiteral("未知");

    // Every person of the shared address book, in the book's order (empty without access).
    static QList<platform::Contact> contactsArray();
    // The person's name as the lists show it.
    static QString contactName(const platform::Contact &contact);

    // The first person whose name equals `name`.
    static std::optional<platform::Contact> byNameToGetContact(const QString &name);
    // The person's phone entries in order.
    static QList<QVariantMap> getPhoneNumberAndPhoneLabelArray(const platform::Contact &contact);
    // A one-element list with the entry at `index` of the person with that record id (empty when
    // there is no such person or entry).
    static QList<QVariantMap> getPhoneNumberAndPhoneLabelArrayFromABRecodID(int recordId, int index);

    static QString getPhoneNumberFromDic(const QVariantMap &entry); // the number's digits
    static QString getPhoneNameFromDic(const QVariantMap &entry);
    static QString getPhoneLabelFromDic(const QVariantMap &entry);  // the label in Chinese
    // The Chinese label of a label key; a key of the user's own comes back unchanged.
    static QString chineseLabel(const QString &labelKey);

    // For the first person whose first entry has these digits, a new entry with the person's name,
    // the digits and the Chinese label.
    static std::optional<QVariantMap> hasContactsExistInAddressBookByPhone(const QString &digits);
    // The first person with an entry of these digits and this Chinese label.
    static std::optional<platform::Contact> byPhoneNumberAndLabelToGetContact(const QString &digits,
                                                                             const QString &label);
    // That person's name; a null text when there is none.
    static QString getContactsNameByPhoneNumberAndLabel(const QString &digits, const QString &label);
    // The number (wantNumber) or Chinese label of the matching entry of a person found by name
    // (byNameFirst), else by digits and label, by digits and name, and for the label "未知" by the
    // digits alone. A null text when no person is found; the empty text when the person has no
    // entry, or several of which none has both these digits and this label.
    static QString equalContactByAddressBookContacts(const QString &name, const QString &digits,
                                                     const QString &label, bool wantNumber, bool byNameFirst);

    // The digits of the text, in order; a null text for a missing or empty text.
    static QString getPhoneNumberFomat(const QString &text);
    // Whether the one-character text `ch` is one of the characters of `set`.
    static bool doesStringContain(const QString &set, const QString &ch);
    // Whether `text` begins with `search`, ignoring case.
    static bool searchResult(const QString &text, const QString &search);
};
