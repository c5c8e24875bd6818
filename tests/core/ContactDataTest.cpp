// The address-book helpers of the invitation screens: labels, digits, search prefixes and the
// rules by which a person is found by name, number and label.
#include "core/ContactData.h"
#include "platform/AddressBook.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

#include <memory>

using platform::Contact;

namespace {

// Numbers and labels go into two parallel lists, so an entry is the pair at the same index in
// both. The record id isn't set here: the tests expect 1 for the first person of the book and 4
// for the fourth, so a new person belongs at the end of the list in SetUp.
Contact person(const QString &name, const QList<std::pair<QString, QString>> &entries)
{
    Contact c;
    c.formattedName = name;
    for (const auto &[number, label] : entries) {
        c.phoneNumbers << number;
        c.phoneLabels << label;
    }
    return c;
}

const QString kMobile = QStringLiteral("_$!<Mobile>!$_");

class ContactDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto book = std::make_unique<platform::TestAddressBook>();
        book->setStatus(platform::AuthorizationStatus::Authorized);
        // The tests lean on the overlaps in this list: the first and third person share a name,
        // and 13800138000 is the first entry of the first person and the second entry of the
        // fourth. The last person has no entry at all, and the fifth has a label outside the
        // built-in form.
        book->setContacts({
            person("张三", {{"138-0013-8000", kMobile}, {"010 6500 1234", "_$!<Home>!$_"}}),
            person("李四", {{"13900139000", "_$!<Work>!$_"}}),
            person("张三", {{"13700137000", kMobile}}),
            person("王五", {{"+86 136 0013 6000", "_$!<Other>!$_"}, {"13800138000", "_$!<Pager>!$_"}}),
            person("赵六", {{"13500135000", "CustomLabel"}}),
            person("钱七", {}),
        });
        // The pointer has to be taken before the move, which leaves book empty. Services owns the
        // address book from then on, so m_book may be used until TearDown resets the services.
        m_book = book.get();
        platform::Services::setAddressBook(std::move(book));
    }
    void TearDown() override { platform::Services::reset(); }

    platform::TestAddressBook *m_book = nullptr;
};

} // namespace

TEST(ContactDataRules, LabelsInChinese)
{
    // A key without a translation comes back unchanged, even one in the built-in form such as
    // OtherFAX.
    const struct {
        const char *key;
        const char *label;
    } cases[] = {
        {"_$!<Mobile>!$_", "移动电话"}, {"_$!<Home>!$_", "住宅"},       {"_$!<Work>!$_", "工作"},
        {"_$!<Main>!$_", "主要"},       {"_$!<HomeFAX>!$_", "住宅传真"}, {"_$!<WorkFAX>!$_", "工作传真"},
        {"_$!<Pager>!$_", "传呼"},      {"_$!<Other>!$_", "其它"},       {"_$!<OtherFAX>!$_", "_$!<OtherFAX>!$_"},
        {"iPhone", "iPhone"},           {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QVariantMap entry{{ContactData::kPhoneLabel, QString::fromUtf8(c.key)}};
        EXPECT_EQ(ContactData::getPhoneLabelFromDic(entry), QString::fromUtf8(c.label));
    }
}

TEST(ContactDataRules, DigitsOfANumber)
{
    EXPECT_EQ(ContactData::getPhoneNumberFomat("+86 (138) 0013-8000"), "8613800138000");
    EXPECT_EQ(ContactData::getPhoneNumberFomat("13800138000"), "13800138000");
    EXPECT_EQ(ContactData::getPhoneNumberFomat("１３８"), ""); // full-width digits are not "0123456789"
    // Null and empty input both give a null string. The full-width case above is compared with "",
    // which a null and an empty string both equal.
    EXPECT_TRUE(ContactData::getPhoneNumberFomat(QString()).isNull());
    EXPECT_TRUE(ContactData::getPhoneNumberFomat("").isNull());

    // The entry keeps the number as written; getPhoneNumberFromDic strips it to digits on reading.
    const QVariantMap entry{{ContactData::kPhoneName, "张三"}, {ContactData::kPhoneNumber, "138-0013-8000"}};
    EXPECT_EQ(ContactData::getPhoneNumberFromDic(entry), "13800138000");
    EXPECT_EQ(ContactData::getPhoneNameFromDic(entry), "张三");
}

TEST(ContactDataRules, SearchPrefixAndCharacterSet)
{
    // The search text must stand at the start, in either case: "zh" finds Zhang, "an" from its
    // middle doesn't. An empty search finds everything, and one longer than the text finds
    // nothing.
    const struct {
        const char *text;
        const char *search;
        bool found;
    } cases[] = {
        {"Zhang", "zh", true}, {"Zhang", "ZHANG", true}, {"Zhang", "an", false},
        {"Zhang", "Zhangs", false}, {"张三", "张", true}, {"Zhang", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.search);
        EXPECT_EQ(ContactData::searchResult(QString::fromUtf8(c.text), QString::fromUtf8(c.search)), c.found);
    }

    EXPECT_TRUE(ContactData::doesStringContain("-#*+", "#"));
    EXPECT_FALSE(ContactData::doesStringContain("-#*+", "1"));
    EXPECT_FALSE(ContactData::doesStringContain("-#*+", "-#")); // one character only
    EXPECT_FALSE(ContactData::doesStringContain("-#*+", ""));
}

TEST_F(ContactDataTest, PeopleAndTheirEntries)
{
    ASSERT_EQ(ContactData::contactsArray().size(), 6);

    const auto zhang = ContactData::byNameToGetContact("张三");
    ASSERT_TRUE(zhang.has_value());
    EXPECT_EQ(zhang->recordId, 1); // the first of the two
    EXPECT_FALSE(ContactData::byNameToGetContact("无人").has_value());

    // These entries carry the number as typed and the raw label key. The lookup by phone in the
    // next test answers with bare digits and the Chinese label instead, so the two kinds of map
    // aren't interchangeable.
    const QList<QVariantMap> entries = ContactData::getPhoneNumberAndPhoneLabelArray(*zhang);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0), (QVariantMap{{ContactData::kPhoneName, "张三"},
                                          {ContactData::kPhoneNumber, "138-0013-8000"},
                                          {ContactData::kPhoneLabel, kMobile}}));
    EXPECT_EQ(ContactData::getPhoneLabelFromDic(entries.at(1)), "住宅");

    // The arguments are the record id and the index of the entry counted from 0, so (4, 1) is the
    // fourth person's second number. Index 2 is past the end and id 99 is unknown; both give an
    // empty list.
    const QList<QVariantMap> one = ContactData::getPhoneNumberAndPhoneLabelArrayFromABRecodID(4, 1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.at(0), (QVariantMap{{ContactData::kPhoneName, "王五"},
                                      {ContactData::kPhoneNumber, "13800138000"},
                                      {ContactData::kPhoneLabel, "_$!<Pager>!$_"}}));
    EXPECT_TRUE(ContactData::getPhoneNumberAndPhoneLabelArrayFromABRecodID(4, 2).isEmpty());
    EXPECT_TRUE(ContactData::getPhoneNumberAndPhoneLabelArrayFromABRecodID(99, 0).isEmpty());
}

TEST_F(ContactDataTest, FindingByNumberAndLabel)
{
    // Only a person's first entry counts here.
    const auto first = ContactData::hasContactsExistInAddressBookByPhone("13800138000");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, (QVariantMap{{ContactData::kPhoneName, "张三"},
                                   {ContactData::kPhoneNumber, "13800138000"},
                                   {ContactData::kPhoneLabel, "移动电话"}}));
    // This number is in the book, but as the first person's second entry.
    EXPECT_FALSE(ContactData::hasContactsExistInAddressBookByPhone("01065001234").has_value());
    EXPECT_FALSE(ContactData::hasContactsExistInAddressBookByPhone("1380013800").has_value()); // exact digits

    // Here later entries count too: 13800138000 with 传呼 finds the fourth person's second entry.
    // Number and label must belong to the same entry, so the first person's mobile number with 住宅
    // finds nobody, although that label stands on their other number.
    const struct {
        const char *digits;
        const char *label;
        const char *name; // null: nobody
    } cases[] = {
        {"13800138000", "移动电话", "张三"},
        {"13800138000", "传呼", "王五"},
        {"13800138000", "住宅", nullptr},
        {"8613600136000", "其它", "王五"},
        {"13500135000", "CustomLabel", "赵六"},
        {"13500135000", "其它", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.digits) + " " + c.label);
        const auto contact = ContactData::byPhoneNumberAndLabelToGetContact(c.digits, QString::fromUtf8(c.label));
        const QString name = ContactData::getContactsNameByPhoneNumberAndLabel(c.digits, QString::fromUtf8(c.label));
        if (c.name) {
            ASSERT_TRUE(contact.has_value());
            EXPECT_EQ(ContactData::contactName(*contact), QString::fromUtf8(c.name));
            EXPECT_EQ(name, QString::fromUtf8(c.name));
        } else {
            EXPECT_FALSE(contact.has_value());
            EXPECT_TRUE(name.isNull());
        }
    }
}

TEST_F(ContactDataTest, MatchingAnEntryOfAPerson)
{
    // With byNameFirst the name decides: a single entry is taken whatever the digits and label
    // say, and among several the one matching both. If none does, the answer is empty but not
    // null, since the person was found. Without byNameFirst, or when the name is unknown, the
    // digits must match together with the label or the name. Digits alone are enough just for the
    // label 未知, and the answer then carries the stored label, CustomLabel. wantNumber picks digits
    // or label as the result.
    const struct {
        const char *why;
        const char *name;
        const char *digits;
        const char *label;
        bool wantNumber;
        bool byNameFirst;
        const char *expected; // null: no person found
    } cases[] = {
        {"by name, one entry", "李四", "", "", true, true, "13900139000"},
        {"by name, its label", "李四", "", "", false, true, "工作"},
        {"by name, the entry matching both", "张三", "01065001234", "住宅", true, true, "01065001234"},
        {"by name, its label", "张三", "01065001234", "住宅", false, true, "住宅"},
        {"by name, several and none matches both", "张三", "01065001234", "移动电话", true, true, ""},
        {"by name, no entry at all", "钱七", "1", "住宅", true, true, ""},
        {"by digits and label", "x", "13800138000", "传呼", false, false, "传呼"},
        {"by name not found, then digits and label", "无人", "13900139000", "工作", true, true, "13900139000"},
        {"by digits and name", "张三", "13700137000", "住宅", true, false, "13700137000"},
        {"unknown label: digits alone", "x", "13500135000", "未知", false, false, "CustomLabel"},
        {"digits alone only for the unknown label", "x", "13500135000", "住宅", true, false, nullptr},
        {"nobody with these digits", "x", "10000000000", "未知", true, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const QString got = ContactData::equalContactByAddressBookContacts(
            QString::fromUtf8(c.name), c.digits, QString::fromUtf8(c.label), c.wantNumber, c.byNameFirst);
        if (c.expected) {
            // Checked apart from the text, because Qt compares a null string equal to an empty
            // one, and here null means that nobody was found.
            EXPECT_FALSE(got.isNull());
            EXPECT_EQ(got, QString::fromUtf8(c.expected));
        } else {
            EXPECT_TRUE(got.isNull()) << got.toStdString();
        }
    }
}

TEST_F(ContactDataTest, WithoutAccessThereIsNobody)
{
    // The people stay in the book and just the permission changes, so each lookup below would
    // succeed with access granted. SetUp makes a new, authorized book for the next test.
    m_book->setStatus(platform::AuthorizationStatus::Denied);
    EXPECT_TRUE(ContactData::contactsArray().isEmpty());
    EXPECT_FALSE(ContactData::byNameToGetContact("张三").has_value());
    EXPECT_FALSE(ContactData::hasContactsExistInAddressBookByPhone("13800138000").has_value());
    EXPECT_TRUE(ContactData::equalContactByAddressBookContacts("李四", "", "", true, true).isNull());
}
