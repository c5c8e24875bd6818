/*
 * Turns address-book people into sorted, sectioned rows for the invitation picker and searches
 * those rows by text. Build prepares the initials and cleaned numbers once per person, so that
 * filter only compares beginnings.
 */
#include "friends/ContactsBook.h"

#include "core/ContactData.h"
#include "core/PinyinLetters.h"
#include "core/UploadContact.h"
#include "toolkit/NameSections.h"

QString ContactsBook::initialsOf(const QString &name)
{
    QString initials;
    initials.reserve(name.size());
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        // One letter or character goes out for each one that comes in, so "张San" becomes "zSan".
        if (unit >= 0x4E00 && unit <= 0x9FA5)
            initials.append(QLatin1Char(pinyinFirstLetter(unit)));
        else
            initials.append(c);
    }
    return initials;
}

ContactsBook ContactsBook::build(const QList<platform::Contact> &people)
{
    ContactsBook book;
    book.items.reserve(people.size());
    for (const platform::Contact &person : people) {
        ContactsItem item;
        item.recordId = person.recordId;
        for (const QString &number : person.phoneNumbers) {
            const QString dialable = UploadContact::dialableNumber(number);
            if (!dialable.isEmpty())
                item.numbers.append(dialable);
        }
        // Nobody to send the invitation to: a row whose 立即邀请 could only do nothing.
        if (item.numbers.isEmpty())
            continue;
        item.name = ContactData::contactName(person);
        if (!item.name.isEmpty()) {
            item.pinYin = NameSections::sortKey(QString(), item.name);
            item.initials = initialsOf(item.name);
        } else {
            // The sort key and the initials stay empty here, so a search finds this person by
            // number only.
            item.name = item.numbers.first();
        }
        book.items.append(item);
    }
    // Sorted before the split, with the same key, so the sections follow the order of the items.
    NameSections::sort(book.items, [](const ContactsItem &i) { return i.pinYin; });
    book.sections = NameSections::split(book.items, [](const ContactsItem &i) { return i.pinYin; });
    return book;
}

QList<ContactsItem> ContactsBook::filter(const QList<ContactsItem> &items, const QString &search)
{
    QList<ContactsItem> found;
    if (search.isEmpty())
        return found;
    for (const ContactsItem &item : items) {
        // The name is compared with case, unlike the initials; numbers are tried only when both
        // fail, in their cleaned form.
        bool match = ContactData::searchResult(item.initials, search) || item.name.startsWith(search);
        for (qsizetype i = 0; !match && i < item.numbers.size(); ++i)
            match = item.numbers.at(i).startsWith(search);
        if (match)
            found.append(item);
    }
    return found;
}
