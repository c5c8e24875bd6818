/*
 * Checks how vCard bytes become contacts and how two address books hand those contacts out. The
 * parsing tests feed bytes to parseVCards and compare the resulting fields, numbers, labels and
 * composite names with tables of expected values. The desktop book gets its path from the user
 * defaults, so its test changes that setting and the file on disk before asking for status,
 * contacts and access. Access answers come back through the event loop, which is why these tests
 * wait for a callback before they look at its result.
 */
#include "platform/AddressBook.h"

#include "platform/UserDefaults.h"
#include "support/WidgetHelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::AuthorizationStatus;
using platform::Contact;
using platform::DesktopAddressBook;
using platform::TestAddressBook;

namespace {

// Reads the cards from the Qt resources built into the test program. If the resource can't be
// opened the result is an empty array, and the tests that expect five people then fail on the
// count.
QByteArray fixture()
{
    QFile f(":/testdata/contacts.vcf");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The fixture holds five cards: 3.0 with folding and escapes, 2.1 with quoted-printable UTF-8
// names and a soft line break, 4.0 with a tel: URI, an Apple-style card with grouped labels,
// and a last card without its END line.
TEST(AddressBook, ParsesVCardVersionsAndEncodings)
{
    // Record ids follow the order of the cards, starting at 1, so the expected rows below must
    // stay in the order of the fixture.
    const QList<Contact> people = platform::parseVCards(fixture());
    ASSERT_EQ(people.size(), 5);

    struct Expected {
        int recordId;
        QString composite, first, last, middle, nickname, organization, uid;
        QStringList numbers, labels;
    } expected[] = {
        {1, "Patrick James O'Brien", "Patrick", "O'Brien", "James", "Paddy", "Acme, Inc.", "card-one",
         {"138-0013-8000", "+86 10 1234 5678", "010-8765-4321"},
         {"_$!<Mobile>!$_", "_$!<HomeFAX>!$_", "_$!<Work>!$_"}},
        {2, "张三", "三", "张", "", "", "", "", {"+86 139 0000 1111", "12345"}, {"_$!<Mobile>!$_", "_$!<Pager>!$_"}},
        {3, "Li Lei", "", "", "", "", "", "", {"+86-10-12345678", "400-800-8888"}, {"_$!<Work>!$_", "_$!<Main>!$_"}},
        {4, "Shanghai Exchange", "", "", "", "", "Shanghai Exchange", "",
         {"021-6880-8888", "13611112222", "5550000"}, {"_$!<Main>!$_", "Trading desk", "_$!<Other>!$_"}},
        {5, "No End", "", "", "", "", "", "", {"15012345678"}, {"_$!<Mobile>!$_"}},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Contact &c = people[i];
        const Expected &e = expected[i];
        EXPECT_EQ(c.recordId, e.recordId);
        EXPECT_EQ(c.compositeName(), e.composite);
        EXPECT_EQ(c.firstName, e.first);
        EXPECT_EQ(c.lastName, e.last);
        EXPECT_EQ(c.middleName, e.middle);
        EXPECT_EQ(c.nickname, e.nickname);
        EXPECT_EQ(c.organization, e.organization);
        EXPECT_EQ(c.uid, e.uid);
        // Numbers and labels are parallel lists: the label at index i belongs to the number at
        // index i, so both are compared in full and in order.
        EXPECT_EQ(c.phoneNumbers, e.numbers);
        EXPECT_EQ(c.phoneLabels, e.labels);
    }
    // The folded line joins without its leading blank; the soft break joins an encoded byte.
    EXPECT_EQ(people[0].formattedName, "Patrick James O'Brien the Longer Name");
    // The formatted name is kept as written even when it differs from the name parts: this card's
    // composite name is 张三, built from the parts, while its formatted name has a third character.
    EXPECT_EQ(people[1].formattedName, "张三丰");
}

TEST(AddressBook, ParsesLineEndingsAndOddInputAlike)
{
    const QByteArray lf = "BEGIN:VCARD\nVERSION:3.0\nN:Wang;Fang;;;\nTEL;TYPE=CELL:13800000000\nEND:VCARD\n";
    // Deriving the second input from the first leaves the line endings as the sole difference, so
    // a failure in one round points straight at them.
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    for (const QByteArray &data : {lf, crlf}) {
        const auto people = platform::parseVCards(data);
        ASSERT_EQ(people.size(), 1);
        EXPECT_EQ(people[0].compositeName(), "Fang Wang");
        EXPECT_EQ(people[0].phoneNumbers, QStringList({"13800000000"}));
    }
    // Covers no input, an end without a begin, text without cards, empty property names with an
    // empty number, a run of bare escape signs, and a soft break at the very end that leaves a
    // UTF-8 character incomplete. How many cards come out is left open on purpose.
    const QByteArray odd[] = {"", "END:VCARD\n", "no cards at all", "BEGIN:VCARD\n:\n;;;\nTEL:\nEND:VCARD\n",
                              QByteArray(300, '='), "BEGIN:VCARD\nN;ENCODING=QUOTED-PRINTABLE:=E5=\n"};
    for (const QByteArray &data : odd) {
        const auto people = platform::parseVCards(data); // no crash; empty cards carry no numbers
        for (const Contact &c : people)
            EXPECT_TRUE(c.phoneNumbers.isEmpty());
    }
}

// What a card's entries become: only numbers a phone can dial are offered (an SMS invitation to
// "callme" or to 3,000 digits opens nothing a phone can send), and names are readable text: no
// NUL that would cut the uploaded name short, no replacement marks for bytes that are no UTF-8.
TEST(AddressBook, OffersDialableNumbersAndReadableNames)
{
    const QByteArray longNumber(3000, '5');
    // The digit limits are tested from both sides: "+86 (10) 1234-5678.901" has 2+2+4+4+3 = 15
    // digits and stays, 16 digits are dropped; "110" stays, "12" is dropped. A rejected number
    // goes away as a whole and isn't cut down, but the card and its name remain.
    struct Case {
        const char *what;
        // Held as bytes because some rows contain a NUL or bytes that are no UTF-8. The NUL is
        // added with its own QByteArray, since a plain literal would be cut off at that point.
        QByteArray lines; // between BEGIN and END
        QString name;     // the composite name
        QStringList numbers;
    } cases[] = {
        {"a number without a digit", "FN:Call Me\r\nTEL;TYPE=CELL:callme\r\nTEL:13800138000\r\n", "Call Me",
         {"13800138000"}},
        {"3,000 digits", "FN:Long\r\nTEL;TYPE=CELL:" + longNumber + "\r\n", "Long", {}},
        {"16 digits", "FN:Sixteen\r\nTEL:1234567890123456\r\n", "Sixteen", {}},
        {"15 digits with marks", "FN:Max\r\nTEL:+86 (10) 1234-5678.901\r\n", "Max", {"+86 (10) 1234-5678.901"}},
        {"letters among digits", "FN:Vanity\r\nTEL:138-CALL-8000\r\n", "Vanity", {}},
        {"a plus after digits", "FN:Plus\r\nTEL:138+0013+8000\r\n", "Plus", {}},
        {"short service numbers", "FN:Service\r\nTEL:110\r\nTEL:*100#\r\nTEL:12\r\n", "Service", {"110", "*100#"}},
        {"an extension after a pause", "FN:Desk\r\nTEL:010-8765-4321,,123\r\nTEL:010-8765-4321;456\r\n", "Desk",
         {"010-8765-4321,,123", "010-8765-4321;456"}},
        {"a pause before any digit", "FN:Pause\r\nTEL:,123456\r\n", "Pause", {}},
        {"a tel: URI with an extension", "FN:Uri\r\nTEL;VALUE=uri:tel:+86-10-12345678;ext=99\r\n", "Uri",
         {"+86-10-12345678"}},
        {"a NUL in the name", QByteArray("FN:\xe5\xbc\xa0") + QByteArray(1, '\0') + "\xe4\xb8\x89\r\nTEL:13800138000\r\n",
         "张三", {"13800138000"}},
        {"a NUL written as quoted-printable",
         "N;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E6=9D=8E=00;=E5=9B=9B;;;\r\nTEL:13800138001\r\n", "李四",
         {"13800138001"}},
        {"line breaks and tabs", "FN:Wang\\nFang\tLi\x07\r\nTEL:13800138002\r\n", "Wang Fang Li", {"13800138002"}},
        {"bytes that are no UTF-8 nor GB18030", "FN:Li\xff Lei\x80\r\nTEL:13800138003\r\n", "Li Lei",
         {"13800138003"}},
        {"a name written in GB18030 without a charset", "FN:\xd5\xc5\xc8\xfd\r\nTEL:13800138004\r\n", "张三",
         {"13800138004"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The END line is appended directly, so the lines of a case must finish with their own
        // line break.
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\n" + c.lines + "END:VCARD\r\n";
        const QList<Contact> people = platform::parseVCards(card);
        ASSERT_EQ(people.size(), 1);
        const Contact &person = people.first();
        EXPECT_EQ(person.compositeName(), c.name);
        EXPECT_EQ(person.phoneNumbers, c.numbers);
        // A dropped number must take its label with it, or the labels after it would belong to the
        // wrong numbers.
        EXPECT_EQ(person.phoneLabels.size(), person.phoneNumbers.size());
        for (const QString &text : {person.formattedName, person.firstName, person.lastName}) {
            EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << text.toStdString();
            // The control category takes in NUL, tabs, line breaks and the bell character. In the
            // "line breaks and tabs" row the escaped break and the tab each become a space, while
            // the bell disappears.
            for (const QChar ch : text)
                EXPECT_NE(ch.category(), QChar::Other_Control) << text.toStdString();
        }
    }
    // A grouped label is text as well.
    const QList<Contact> labelled = platform::parseVCards("BEGIN:VCARD\r\nFN:L\r\nitem1.TEL:13800138005\r\n"
                                                          "item1.X-ABLabel:\x01" "Desk\r\nEND:VCARD\r\n");
    // The shared prefix "item1" ties the label to its number. The literal is split after \x01
    // because a hex escape would otherwise swallow the "De" of "Desk".
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled.first().phoneLabels, QStringList{QStringLiteral("Desk")});
}

TEST(AddressBook, CompositeNameOrder)
{
    // Chinese parts join last name first without a space, Latin parts go first, middle, last with
    // spaces. Parts win over the formatted name, so "Dr. J. Smith" gives "John Smith"; an
    // organization serves when there is no other name, and a nickname alone leaves the result
    // empty.
    struct Case {
        QString formatted, first, last, middle, organization, nickname;
        QString name;
    } cases[] = {
        {"", "三", "张", "", "", "", "张三"},
        {"", "John", "Smith", "Q", "", "", "John Q Smith"},
        {"FN only", "", "", "", "", "", "FN only"},
        {"Dr. J. Smith", "John", "Smith", "", "", "", "John Smith"},
        {"", "", "", "", "交易所", "", "交易所"},
        {"", "", "", "", "", "nick", ""},
    };
    for (const Case &c : cases) {
        Contact p;
        p.formattedName = c.formatted;
        p.firstName = c.first;
        p.lastName = c.last;
        p.middleName = c.middle;
        p.organization = c.organization;
        p.nickname = c.nickname;
        EXPECT_EQ(p.compositeName(), c.name);
    }
}

// Desktop access is granted only when the user pointed the defaults at an existing file.
TEST(AddressBook, DesktopAccessFollowsTheConfiguredFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("people.vcf");
    // One book serves all the cases, although the setting changes after it was built, so it must
    // look up the path again and not keep an earlier answer.
    DesktopAddressBook book;
    auto &defaults = platform::UserDefaults::standard();

    // The order matters: the last case writes the file and nothing removes it between rounds, so
    // "missing file" has to come before it.
    struct Case {
        const char *what;
        QString configured;
        bool fileExists;
        AuthorizationStatus status;
        int people;
    } cases[] = {
        {"nothing configured", QString(), false, AuthorizationStatus::Denied, 0},
        {"missing file", path, false, AuthorizationStatus::Denied, 0},
        {"a folder", dir.path(), false, AuthorizationStatus::Denied, 0},
        {"existing file", path, true, AuthorizationStatus::Authorized, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fileExists) {
            // The file object ends with this block, which flushes and closes it before the book
            // reads the same path.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(fixture());
        }
        // A null string stands for no setting at all, so the key is removed and not stored as an
        // empty path.
        if (c.configured.isNull())
            defaults.remove(DesktopAddressBook::kPathKey);
        else
            defaults.setString(DesktopAddressBook::kPathKey, c.configured);

        EXPECT_EQ(book.authorizationStatus(), c.status);
        EXPECT_EQ(book.contacts().size(), c.people);
        int answers = 0;
        // Starts as the opposite of the expected answer, so the final check passes only if the
        // callback really set it.
        bool granted = !(c.status == AuthorizationStatus::Authorized);
        book.requestAccess(nullptr, [&](bool g) {
            ++answers;
            granted = g;
        });
        // The callback must not run inside requestAccess; callers may rely on their own code after
        // the call running first.
        EXPECT_EQ(answers, 0);
        ASSERT_TRUE(qmxtest::waitFor([&] { return answers == 1; }));
        EXPECT_EQ(granted, c.status == AuthorizationStatus::Authorized);
    }
}

TEST(AddressBook, TestBookIsScripted)
{
    TestAddressBook book;
    Contact a;
    a.firstName = "Fang";
    a.phoneNumbers = {"13800000000"};
    book.setContacts({a});
    EXPECT_EQ(book.authorizationStatus(), AuthorizationStatus::NotDetermined);
    EXPECT_TRUE(book.contacts().isEmpty()); // nothing before access

    book.setAccessAnswer(false);
    // Starts as true so that the refusal is visible as a change.
    bool granted = true;
    book.requestAccess(nullptr, [&](bool g) { granted = g; });
    ASSERT_TRUE(qmxtest::waitFor([&] { return !granted; }));
    EXPECT_EQ(book.authorizationStatus(), AuthorizationStatus::Denied);

    // A decided status is not asked again.
    book.setAccessAnswer(true);
    // The scripted answer is now yes, but the earlier refusal stands. The request is still
    // counted, hence two below, and the short wait gives a wrong late grant time to show up.
    book.requestAccess(nullptr, [&](bool g) { granted = g; });
    qmxtest::wait(20);
    EXPECT_FALSE(granted);
    EXPECT_EQ(book.accessRequestCount(), 2);

    book.setStatus(AuthorizationStatus::Authorized);
    ASSERT_EQ(book.contacts().size(), 1);
    // The contact was set without a record id, so the 1 comes from the book.
    EXPECT_EQ(book.contacts()[0].recordId, 1);
}
