/*
 * Searches the shared address book and converts between its stored phone entries and the texts the
 * screens use. Each public lookup fetches the list through contactsArray() and walks it with
 * firstContact and a predicate, so nothing is cached between calls. Numbers from the book pass
 * through getPhoneNumberFomat and labels through chineseLabel before they are compared, while the
 * caller's digits and label are taken as given. Entry maps keep the book's raw number and label,
 * and the FromDic getters convert them on reading.
 */
#include "core/ContactData.h"

#include "platform/Services.h"

#include <QHash>

using platform::Contact;

namespace {

// Numbers and labels are parallel lists joined by index. value() gives an empty text beyond the
// end, so a number without a label still yields an entry.
QVariantMap entryOf(const Contact &contact, qsizetype index)
{
    return {{ContactData::kPhoneName, ContactData::contactName(contact)},
            {ContactData::kPhoneNumber, contact.phoneNumbers.value(index)},
            {ContactData::kPhoneLabel, contact.phoneLabels.value(index)}};
}

// Only the book's side is reduced to digits: a stored "138-0013" matches "1380013", but passing
// "138-0013" as digits matches nothing. Callers must strip their number first.
bool entryHasDigits(const Contact &contact, qsizetype index, const QString &digits)
{
    return ContactData::getPhoneNumberFomat(contact.phoneNumbers.value(index)) == digits;
}

bool entryMatches(const Contact &contact, qsizetype index, const QString &digits, const QString &label)
{
    return entryHasDigits(contact, index, digits)
        && ContactData::chineseLabel(contact.phoneLabels.value(index)) == label;
}

bool hasEntryWithDigits(const Contact &contact, const QString &digits)
{
    for (qsizetype i = 0; i < contact.phoneNumbers.size(); ++i)
        if (entryHasDigits(contact, i, digits))
            return true;
    return false;
}

bool hasEntryMatching(const Contact &contact, const QString &digits, const QString &label)
{
    for (qsizetype i = 0; i < contact.phoneNumbers.size(); ++i)
        if (entryMatches(contact, i, digits, label))
            return true;
    return false;
}

// Returns a copy of the person, so the result stays valid after the temporary list most callers
// pass in is gone.
template <class Pred>
std::optional<Contact> firstContact(const QList<Contact> &contacts, Pred pred)
{
    for (const Contact &c : contacts)
        if (pred(c))
            return c;
    return std::nullopt;
}

} // namespace

QList<Contact> ContactData::contactsArray()
{
    return platform::Services::addressBook().contacts();
}

QString ContactData::contactName(const Contact &contact)
{
    return contact.compositeName();
}

std::optional<Contact> ContactData::byNameToGetContact(const QString &name)
{
    return firstContact(contactsArray(), [&](const Contact &c) { return contactName(c) == name; });
}

QList<QVariantMap> ContactData::getPhoneNumberAndPhoneLabelArray(const Contact &contact)
{
    QList<QVariantMap> entries;
    for (qsizetype i = 0; i < contact.phoneNumbers.size(); ++i)
        entries << entryOf(contact, i);
    return entries;
}

QList<QVariantMap> ContactData::getPhoneNumberAndPhoneLabelArrayFromABRecodID(int recordId, int index)
{
    const auto contact =
        firstContact(contactsArray(), [&](const Contact &c) { return c.recordId == recordId; });
    // The index is checked here because entryOf would otherwise build an entry with empty texts
    // instead of reporting that none exists.
    if (!contact || index < 0 || index >= contact->phoneNumbers.size())
        return {};
    return {entryOf(*contact, index)};
}

QString ContactData::getPhoneNumberFromDic(const QVariantMap &entry)
{
    return getPhoneNumberFomat(entry.value(kPhoneNumber).toString());
}

QString ContactData::getPhoneNameFromDic(const QVariantMap &entry)
{
    return entry.value(kPhoneName).toString();
}

QString ContactData::getPhoneLabelFromDic(const QVariantMap &entry)
{
    return chineseLabel(entry.value(kPhoneLabel).toString());
}

// The table is built once, on the first call. The key doubles as the fallback, so a label that is
// already Chinese passes through unchanged and translating twice does no harm.
QString ContactData::chineseLabel(const QString &labelKey)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("_$!<Mobile>!$_"), QStringLiteral("移动电话")},
        {QStringLiteral("_$!<Home>!$_"), QStringLiteral("住宅")},
        {QStringLiteral("_$!<Work>!$_"), QStringLiteral("工作")},
        {QStringLiteral("_$!<Main>!$_"), QStringLiteral("主要")},
        {QStringLiteral("_$!<HomeFAX>!$_"), QStringLiteral("住宅传真")},
        {QStringLiteral("_$!<WorkFAX>!$_"), QStringLiteral("工作传真")},
        {QStringLiteral("_$!<Pager>!$_"), QStringLiteral("传呼")},
        {QStringLiteral("_$!<Other>!$_"), QStringLiteral("其它")},
    };
    return labels.value(labelKey, labelKey);
}

std::optional<QVariantMap> ContactData::hasContactsExistInAddressBookByPhone(const QString &digits)
{
    const auto contact = firstContact(contactsArray(), [&](const Contact &c) {
        // The isEmpty test keeps people without numbers out: value(0) would give them an empty
        // number, which equals empty digits. Later entries of a person are not looked at.
        return !c.phoneNumbers.isEmpty() && entryHasDigits(c, 0, digits);
    });
    if (!contact)
        return std::nullopt;
    return QVariantMap{{kPhoneName, contactName(*contact)},
                       {kPhoneNumber, digits},
                       {kPhoneLabel, chineseLabel(contact->phoneLabels.value(0))}};
}

std::optional<Contact> ContactData::byPhoneNumberAndLabelToGetContact(const QString &digits, const QString &label)
{
    return firstContact(contactsArray(), [&](const Contact &c) { return hasEntryMatching(c, digits, label); });
}

QString ContactData::getContactsNameByPhoneNumberAndLabel(const QString &digits, const QString &label)
{
    const auto contact = byPhoneNumberAndLabelToGetContact(digits, label);
    return contact ? contactName(*contact) : QString();
}

QString ContactData::equalContactByAddressBookContacts(const QString &name, const QString &digits,
                                                       const QString &label, bool wantNumber, bool byNameFirst)
{
    // One list serves all the passes below, so they search the same people. Each pass runs only
    // while no person has been found, from the strictest rule to the loosest.
    const QList<Contact> contacts = contactsArray();
    std::optional<Contact> contact;
    if (byNameFirst)
        contact = firstContact(contacts, [&](const Contact &c) { return contactName(c) == name; });
    if (!contact)
        contact = firstContact(contacts, [&](const Contact &c) { return hasEntryMatching(c, digits, label); });
    // Matters when byNameFirst is false: after a failed name pass nobody has this name, so this
    // one cannot succeed either. It accepts a person whose number fits under a different label.
    if (!contact) {
        contact = firstContact(contacts, [&](const Contact &c) {
            return contactName(c) == name && hasEntryWithDigits(c, digits);
        });
    }
    if (!contact && label == kUnknownLabel)
        contact = firstContact(contacts, [&](const Contact &c) { return hasEntryWithDigits(c, digits); });
    if (!contact)
        return QString();

    // Index i must belong to the person found above; the number comes back as bare digits and the
    // label in Chinese.
    const auto answer = [&](qsizetype i) {
        return wantNumber ? getPhoneNumberFomat(contact->phoneNumbers.value(i))
                          : chineseLabel(contact->phoneLabels.value(i));
    };
    const qsizetype count = contact->phoneNumbers.size();
    // A single entry is returned without comparing it, so a person found by name whose only number
    // has changed yields the new number rather than the one passed in.
    if (count == 1)
        return answer(0);
    for (qsizetype i = 0; i < count; ++i)
        if (entryMatches(*contact, i, digits, label))
            return answer(i);
    // An empty but non-null text: isNull() tells a caller that a person was found but no entry
    // fitted, unlike the null text returned above.
    return QString(QLatin1String(""));
}

QString ContactData::getPhoneNumberFomat(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QString digits;
    digits.reserve(text.size());
    // Only ASCII digits survive, so "+86 138-0013" becomes "861380013": the plus sign goes but the
    // country code stays and takes part in comparisons.
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

bool ContactData::doesStringContain(const QString &set, const QString &ch)
{
    return ch.size() == 1 && set.contains(ch.at(0));
}

bool ContactData::searchResult(const QString &text, const QString &search)
{
    // An empty search matches a non-empty text, so a list filtered this way shows its named people
    // until something is typed.
    return text.startsWith(search, Qt::CaseInsensitive);
}
