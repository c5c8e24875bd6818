// The stand-in's community topics: a listed stock's posts page by page by the time cursor, written
// by the account store's users, with the mentions and markup real posts carry; other topics empty.
#include "server/AccountStore.h"
#include "server/TopicSquare.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The short code is the full one without its two-letter market prefix: "sh600000" gives "600000".
StockListingEntry squareEntry(const char *fdm, const char *jc)
{
    StockListingEntry e;
    e.fdm = QString::fromLatin1(fdm);
    e.dm = e.fdm.mid(2);
    e.jc = QString::fromUtf8(jc);
    e.type = QStringLiteral("gp");
    return e;
}

// Two entries share the digits 000001 and also the type, so only the prefix and the name tell them
// apart. The check on topic 000001 depends on that clash.
QList<StockListingEntry> listing()
{
    return {squareEntry("sh000001", "上证指数"), squareEntry("sz000001", "平安银行"), squareEntry("sh600000", "浦发银行")};
}

// Gives one string per post in the order of the posts. A post without the field gives an empty
// string rather than being skipped, which the last test uses to find missing names.
QStringList field(const QVariantList &posts, const char *name)
{
    QStringList out;
    for (const QVariant &p : posts)
        out << p.toMap().value(QString::fromLatin1(name)).toString();
    return out;
}

} // namespace

TEST(TopicSquareTest, PagesWalkTheTopicNewestFirstByTheTimeCursor)
{
    TopicSquare square(listing(), nullptr);
    const QVariantList all = square.posts("600000");
    ASSERT_EQ(all.size(), TopicSquare::kPostCount);
    const QStringList times = field(all, "updateTime");
    // Times of 14 digits sort as text in the same order as in time, so a plain descending sort is
    // enough. The times must also differ, because a page is cut by time alone and posts sharing
    // one could be lost or repeated at the cut.
    QStringList sorted = times;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(times, sorted);
    EXPECT_EQ(QSet<QString>(times.begin(), times.end()).size(), times.size());

    // An empty cursor starts at the newest post, like the highest one. A count that is no number
    // or is negative falls back to 20, and 500 gives just the 30 posts there are. Nothing is older
    // than the all-zero cursor, so its -1 skips the check of the first post.
    const struct {
        const char *cursor;
        const char *num;
        int count;
        int first; // index in `all` of the first post
    } cases[] = {{"99999999999999", "20", 20, 0}, {"", "20", 20, 0},      {"99999999999999", "x", 20, 0},
                 {"99999999999999", "500", 30, 0}, {"99999999999999", "-3", 20, 0}, {"99999999999999", "5", 5, 0},
                 {"00000000000000", "20", 0, -1}};
    for (const auto &c : cases) {
        const QVariantList page = square.page("600000", QString::fromLatin1(c.cursor), QString::fromLatin1(c.num));
        EXPECT_EQ(page.size(), c.count) << c.cursor << " " << c.num;
        if (c.first >= 0 && !page.isEmpty()) {
            EXPECT_EQ(page.first(), all.at(c.first));
        }
    }
    // The cursor of a page's last post gives the next posts, none twice.
    const QVariantList first = square.page("600000", "99999999999999", "20");
    // The cursor itself is excluded: the first page ends at index 19, so this one starts at index
    // 20 and holds the remaining 10 of 30.
    const QVariantList second = square.page("600000", first.last().toMap().value("updateTime").toString(), "20");
    ASSERT_EQ(second.size(), 10);
    EXPECT_EQ(second.first(), all.at(20));
    EXPECT_EQ(second.last(), all.last());
}

TEST(TopicSquareTest, PostsCarryMentionsMarkupAndTheAccountsAsAuthors)
{
    auto accounts = std::make_shared<AccountStore>();
    accounts->addDemoAccounts();
    TopicSquare square(listing(), accounts);
    const QVariantList posts = square.posts("600000");
    // Every post's userId must be one of these, so with a store given no invented author may
    // appear.
    QSet<QString> authors;
    for (const StandinAccount &a : accounts->accounts())
        authors << a.userId;
    // Gathered over all posts, since no single post has to carry all four. The fields, the author
    // and the time format are checked on each post instead.
    bool mention = false, quote = false, markup = false, emoji = false;
    for (const QVariant &p : posts) {
        const QVariantMap post = p.toMap();
        for (const char *key : {"squareId", "userId", "userName", "headurl", "isVip", "type", "say", "content",
                                "createTime", "updateTime", "favorTime", "favorId", "isGood", "goodNum", "goodNames",
                                "followNum"})
            EXPECT_TRUE(post.contains(QString::fromLatin1(key))) << key;
        EXPECT_TRUE(authors.contains(post.value("userId").toString())) << post.value("userId").toString().toStdString();
        const QString say = post.value("say").toString();
        mention |= say.contains(QStringLiteral("$浦发银行(SH600000)$"));
        quote |= say.contains(QLatin1Char('\''));
        markup |= say.contains(QStringLiteral("<b>"));
        emoji |= say.contains(QRegularExpression(QStringLiteral("[\\x{1F300}-\\x{1FAFF}]")));
        EXPECT_TRUE(QRegularExpression("^[0-9]{14}$").match(post.value("updateTime").toString()).hasMatch());
    }
    EXPECT_TRUE(mention);
    EXPECT_TRUE(quote);
    EXPECT_TRUE(markup);
    EXPECT_TRUE(emoji);
    // The stock, not the index of the same digits.
    EXPECT_FALSE(field(square.posts("000001"), "say").join("").contains(QStringLiteral("上证指数")));
}

TEST(TopicSquareTest, TopicsNoStockNamesHaveNoPosts)
{
    TopicSquare square(listing(), nullptr);
    // A topic must equal a listed short code exactly: one digit less, a trailing space, a path,
    // the market prefix or the stock's name all give no posts, as does a well-formed code that is
    // not listed.
    for (const char *topic : {"", "699999", "60000", "600000 ", "../600000", "浦发银行", "sh600000"})
        EXPECT_TRUE(square.posts(QString::fromUtf8(topic)).isEmpty()) << topic;
    // Without accounts the stand-in's own authors write.
    EXPECT_FALSE(field(square.posts("600000"), "userName").contains(QString()));
}
