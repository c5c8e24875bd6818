// The one order of name lists: sort keys, the stable sort, the 27 letter sections and the side index.
#include "toolkit/NameSections.h"

#include "platform/TableView.h"

#include <gtest/gtest.h>

namespace {

struct Person {
    QString userId;
    QString name;
    QString key;
};

TEST(NameSections, SortKeysAndSections)
{
    const struct {
        const char *userId;
        const char *name;
        const char *key;
        int section;
    } cases[] = {
        {"10003", "江南价投", "JNJT", 9},
        {"10004", "bob", "BOB", 1},          // a Latin initial, upper-cased under its letter
        {"10005", "Zed", "ZED", 25},
        {"10006", "8号投资人", "8HTZR", 26}, // a digit goes under "#"
        {"10007", "#话题", "#HT", 26},       // so does a sign, "#" itself included
        {"10008", "", "", 26},               // an empty name
        {"1", "小秘书", "", 26},             // the secretary: an empty key, first of "#"
        {"10009", "😀笑脸", nullptr, 26},    // an emoji is no letter
    };
    for (const auto &c : cases) {
        const QString key = NameSections::sortKey(QString::fromLatin1(c.userId), QString::fromUtf8(c.name));
        if (c.key) {
            EXPECT_EQ(key, QString::fromUtf8(c.key)) << c.name;
        }
        EXPECT_EQ(NameSections::sectionOf(key), c.section) << c.name;
    }
}

TEST(NameSections, SortIsStableAndTheSecretaryHeadsTheHashSection)
{
    QList<Person> people = {{"10010", "王五", {}}, {"10011", "9527", {}}, {"1", "小秘书", {}},
                            {"10012", "王武", {}}, {"10013", "anna", {}}};
    for (Person &p : people)
        p.key = NameSections::sortKey(p.userId, p.name);
    NameSections::sort(people, [](const Person &p) { return p.key; });
    QStringList order;
    for (const Person &p : people)
        order << p.userId;
    // Equal keys ("WW") keep their order.
    EXPECT_EQ(order, (QStringList{"1", "10011", "10013", "10010", "10012"}));
    const auto sections = NameSections::split(people, [](const Person &p) { return p.key; });
    ASSERT_EQ(sections.size(), NameSections::Count);
    ASSERT_EQ(sections.at(NameSections::Other).size(), 2);
    EXPECT_EQ(sections.at(NameSections::Other).first().userId, "1");
    EXPECT_EQ(sections.at(0).size(), 1);
    EXPECT_EQ(sections.at(22).size(), 2);
}

TEST(NameSections, IndexAndOffsets)
{
    QList<qsizetype> sizes(NameSections::Count, 0);
    sizes[0] = 3;
    sizes[NameSections::Other] = 1;
    EXPECT_EQ(NameSections::indexTitles(sizes), (QStringList{ui::TableView::indexSearchTitle(), "A", "#"}));
    EXPECT_EQ(NameSections::indexTitles(QList<qsizetype>(NameSections::Count, 0)),
              QStringList{ui::TableView::indexSearchTitle()});
    const struct {
        const char *title;
        int offset;
        int section;
    } cases[] = {{"A", 1, 1}, {"#", 1, 27}, {"Z", 1, 26}, {"A", 0, 0}, {"#", 0, 26}, {"{search}", 1, -1},
                 {"a", 1, -1}, {"", 0, -1}, {"AB", 0, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(NameSections::sectionForIndexTitle(QString::fromLatin1(c.title), c.offset), c.section)
            << c.title << " " << c.offset;
}

} // namespace
