// The address-book picker of the text-message invitation: reading 2,000 people from the address
// book and cutting them into letter sections (the worker's job; target 150 ms), and one search
// keystroke over them by initials, name and number (target 5 ms).
#include "friends/ContactsBook.h"
#include "core/ContactData.h"
#include "platform/AddressBook.h"
#include "platform/Services.h"

#include <benchmark/benchmark.h>

namespace {

// Person i is computed from i alone, so two calls with the same n give the same people. Of 2,000,
// 223 get a Latin name.
QList<platform::Contact> people(int n)
{
    static const QString syllables = QStringLiteral("江南价投短线小鹿老周看盘量化阿杰新手白王李张赵钱孙吴郑冯陈");
    QList<platform::Contact> list;
    for (int i = 0; i < n; ++i) {
        platform::Contact c;
        c.recordId = i + 1;
        if (i % 9 == 0) {
            c.formattedName = QStringLiteral("Friend %1").arg(i);
        } else {
            // Even i gives two characters and odd i three, stepping 13 places through the 29 and
            // wrapping round. For i = 1 the places are 7, 20 and 33 % 29 = 4, which gives 鹿李短.
            for (int k = 0; k < 2 + i % 2; ++k)
                c.formattedName += syllables.at((i * 7 + k * 13) % syllables.size());
        }
        c.phoneNumbers << QStringLiteral("+86 139-%1").arg(i, 8, 10, QLatin1Char('0'));
        if (i % 4 == 0)
            c.phoneNumbers << QStringLiteral("010-6%1").arg(i, 7, 10, QLatin1Char('0'));
        // One label for each number, so this has to come after the last number is added.
        c.phoneLabels = QStringList(c.phoneNumbers.size(), QStringLiteral("_$!<Mobile>!$_"));
        list << c;
    }
    return list;
}

void installBook(int n)
{
    auto book = std::make_unique<platform::TestAddressBook>();
    book->setStatus(platform::AuthorizationStatus::Authorized);
    book->setContacts(people(n));
    platform::Services::setAddressBook(std::move(book));
}

void BM_ReadAndSection2000(benchmark::State &state)
{
    installBook(2000);
    for (auto _ : state) {
        const ContactsBook book = ContactsBook::build(ContactData::contactsArray());
        benchmark::DoNotOptimize(book.sections.size());
    }
    // Services outlives this function, so the book is taken out again and not left for whatever
    // runs next.
    platform::Services::setAddressBook(nullptr);
}
BENCHMARK(BM_ReadAndSection2000)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke2000(benchmark::State &state)
{
    // Built once, straight from people(), so neither the address book nor the sectioning counts in
    // the keystroke's time.
    const ContactsBook book = ContactsBook::build(people(2000));
    const QStringList searches = {QStringLiteral("z"), QStringLiteral("zs"), QStringLiteral("张"), QStringLiteral("1390"),
                                  QStringLiteral("fr")};
    qsizetype i = 0;
    for (auto _ : state) {
        // The searches take turns, so the figure is a mean over the five.
        const QList<ContactsItem> found = ContactsBook::filter(book.items, searches.at(i++ % searches.size()));
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(BM_SearchKeystroke2000)->Unit(benchmark::kMicrosecond);

} // namespace
