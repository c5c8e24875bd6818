// The newspaper reply parser: list types, appending, the voice split, the article page, the
// introductions, the new second-level category, and the readings of numbers, flags and nulls.
#include "paper/NPMJsonParser.h"
#include "support/Json.h"
#include "voice/QMXVoice.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using qmxtest::json;

// Keeps list order and a place for every record, so one comparison checks content, order and count
// together. A record read from an element that is no object shows up as an empty string.
QStringList ids(const QList<SubscribedNPListItem> &papers)
{
    QStringList out;
    for (const SubscribedNPListItem &p : papers)
        out << p.paperId;
    return out;
}

// Five lists under five keys, each with ids of its own, so the ids in a result tell which key was
// read.
const char *const kAllLists = R"({"success":true,
    "pList":[{"paperId":"p"}], "sList":[{"paperId":"s1"},{"paperId":"s2"}],
    "frdList":[{"paperId":"f"}], "cList":[{"paperId":"c"}], "list":[{"paperId":"l"}]})";

TEST(NPMJsonParser, ListTypesReadTheirOwnLists)
{
    struct Case {
        int type;
        QStringList expected;
    };
    // Types 0, 2 and 4 read "pList", "frdList" and "cList"; types 1 and 3 share "sList". Types 5,
    // -1 and 10 match no list and must leave the output empty instead of falling back to a
    // default. No type in this table reads the plain "list" key, so an "l" in a result would be
    // wrong.
    const Case cases[] = {
        {0, {"p"}}, {1, {"s1", "s2"}}, {2, {"f"}}, {3, {"s1", "s2"}}, {4, {"c"}}, {5, {}}, {-1, {}}, {10, {}},
    };
    for (const Case &c : cases) {
        QList<SubscribedNPListItem> papers;
        NPMJsonParser().parsePaperTypeList(json(kAllLists), papers, c.type);
        EXPECT_EQ(ids(papers), c.expected) << "type " << c.type;
    }
}

TEST(NPMJsonParser, ListsAppendAndNeverClear)
{
    // Both calls get the same output list. The second adds "3" behind "1" and "2", which is what
    // paging relies on; a caller that wants a fresh list has to empty it first.
    NPMJsonParser parser;
    QList<SubscribedNPListItem> papers;
    parser.parsePaperTypeList(json(R"({"pList":[{"paperId":"1"},{"paperId":"2"}]})"), papers, 0);
    parser.parsePaperTypeList(json(R"({"pList":[{"paperId":"3"}]})"), papers, 0);
    EXPECT_EQ(ids(papers), (QStringList{"1", "2", "3"}));
    // Missing, empty, null, an object, a text, a reply that is no object: nothing changes.
    for (const char *reply : {R"({})", R"({"pList":[]})", R"({"pList":null})", R"({"pList":{"paperId":"9"}})",
                              R"({"pList":"[]"})", R"([{"paperId":"9"}])", "null"}) {
        // The three papers from the calls above are still in the list, so a size of 3 shows both
        // that nothing was added and that nothing was dropped. Taking the lone object for a list
        // of one would give 4.
        parser.parsePaperTypeList(json(reply), papers, 0);
        EXPECT_EQ(papers.size(), 3) << reply;
    }
    // Elements that are no objects read as empty records, in place.
    parser.parsePaperTypeList(json(R"({"pList":[1,"x",null,{"paperId":"4"}]})"), papers, 0);
    // Three old records, then an empty one each for 1, "x" and null, then "4": seven in all. The
    // elements that are no objects are not skipped, so a position in the reply stays a position in
    // the list.
    EXPECT_EQ(ids(papers), (QStringList{"1", "2", "3", "", "", "", "4"}));
}

TEST(NPMJsonParser, PaperElementReadsEveryField)
{
    // Ids sent as numbers come out as texts (101 becomes "101"), counts sent as texts come out as
    // numbers, and the text "0" reads as false. The key "time" fills updateTime, the one field
    // here whose name differs from its key.
    const SubscribedNPListItem p = NPMJsonParser().parsePaperSubscribedNPListItem(json(R"({
        "categoryName":"大盘分析","headurl":"http://h/1.png","paperCreateTime":"2026-01-02 10:00:00",
        "paperIntroduction":"每天一篇","paperName":"早盘'必读\"","subscribe":"0","subscription":"1200",
        "paperId":101,"userId":20001,"userName":"财经老K","time":"20260313083000"})"));
    EXPECT_EQ(p.categoryName, "大盘分析");
    EXPECT_EQ(p.headurl, "http://h/1.png");
    EXPECT_EQ(p.paperCreateTime, "2026-01-02 10:00:00");
    EXPECT_EQ(p.paperIntroduction, "每天一篇");
    EXPECT_EQ(p.paperName, "早盘'必读\"");
    EXPECT_FALSE(p.subscribe);
    EXPECT_EQ(p.subscription, 1200);
    EXPECT_EQ(p.paperId, "101");
    EXPECT_EQ(p.userId, "20001");
    EXPECT_EQ(p.userName, "财经老K");
    EXPECT_EQ(p.updateTime, "20260313083000");
    // No key of the element carries the mark. The parser leaves it false, and it is set later,
    // once the shelf has the paper.
    EXPECT_FALSE(p.isUpdate);
}

TEST(NPMJsonParser, NumbersFlagsAndNullsRead)
{
    struct Case {
        const char *element;
        bool subscribe;
        qint64 subscription;
        QString name;
    };
    // A text gives the number it starts with, so "12abc" reads as 12 and "x" as 0. A fraction is
    // cut, not rounded: 1.9 reads as 1. Null and a missing key both give false, 0 or an empty
    // text, so a caller can't tell the two apart. A number in a text field becomes its digits,
    // 12.5 giving "12.5".
    const Case cases[] = {
        {R"({"subscribe":true,"subscription":7})", true, 7, ""},
        {R"({"subscribe":1,"subscription":"1200"})", true, 1200, ""},
        {R"({"subscribe":"0","subscription":"12abc"})", false, 12, ""},
        {R"({"subscribe":"true","subscription":1.9})", true, 1, ""},
        {R"({"subscribe":null,"subscription":null,"paperName":null})", false, 0, ""},
        {R"({"paperName":12.5})", false, 0, "12.5"},
        {R"({"subscription":"x","paperName":""})", false, 0, ""},
    };
    for (const Case &c : cases) {
        const SubscribedNPListItem p = NPMJsonParser().parsePaperSubscribedNPListItem(json(c.element));
        EXPECT_EQ(p.subscribe, c.subscribe) << c.element;
        EXPECT_EQ(p.subscription, c.subscription) << c.element;
        EXPECT_EQ(p.paperName, c.name) << c.element;
    }
}

TEST(NPMJsonParser, ArticleRowsAndTheirIdOnlyForm)
{
    // The reply carries the same article under two keys. Each parser call must give one row; a
    // call that read both lists would give two.
    const char *reply = R"({"pList":[{"articleContent":"正文","articleCreateTime":"2026-03-13 08:30:00",
        "articleTitle":"标题","articleId":10001,"isTop":1,"isOriginal":"0","paperId":141,
        "paperRelArticleId":10040,"sourceArticleView":"值得一读","sortNum":25,"reviewNum":"3"}],
        "aList":[{"articleId":10001,"articleTitle":"标题","articleContent":"不读","isTop":1}]})";
    NPMJsonParser parser;
    QList<NPArticleListItem> rows;
    parser.parseArticlesListInPaper(json(reply), rows);
    ASSERT_EQ(rows.size(), 1);
    const NPArticleListItem &r = rows.first();
    EXPECT_EQ(r.articleContent, "正文");
    EXPECT_EQ(r.articleTitle, "标题");
    EXPECT_EQ(r.articleId, "10001");
    EXPECT_TRUE(r.isTop);
    EXPECT_FALSE(r.isOriginal);
    EXPECT_EQ(r.paperRelArticleId, "10040");
    EXPECT_EQ(r.sourceArticleView, "值得一读");
    // sortNum stays a text although the reply sends the number 25, while reviewNum becomes a
    // number although the reply sends the text "3". The type of the field decides, not the type in
    // the reply.
    EXPECT_EQ(r.sortNum, "25");
    EXPECT_EQ(r.reviewNum, 3);
    QList<NPArticleListItem> titles;
    // This form reads "aList" and takes over only the id and the title.
    parser.parseArticleByPaperId(json(reply), titles);
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.first().articleId, "10001");
    EXPECT_EQ(titles.first().articleTitle, "标题");
    // The "aList" element does hold a content and an isTop of 1. Both must stay at their defaults,
    // so code that gets rows from this call can't rely on anything beyond id and title.
    EXPECT_TRUE(titles.first().articleContent.isEmpty());
    EXPECT_FALSE(titles.first().isTop);
}

TEST(NPMJsonParser, VoiceSplit)
{
    const QString tag = QMXVoice;
    struct Case {
        QString fUrl;
        QString url, length, type;
    };
    const Case cases[] = {
        {tag + "=http://h/v.mp3,7", "http://h/v.mp3", "7", tag},
        {tag + "=http://h/v.mp3,12", "http://h/v.mp3", "12", tag},
        {tag + "=http://h/v.mp3", tag + "=http://h/v.mp3", "", ""},            // no comma
        {tag + "=http://h/v.mp3,7,8", tag + "=http://h/v.mp3,7,8", "", ""},    // two commas
        {"", "", "", ""},                                                       // a text comment
        {"http://h/v.mp3,7", "http://h/v.mp3,7", "", ""},                       // no tag
        {"前缀" + tag + "=a.mp3,5", "前缀a.mp3", "5", tag},                     // the tag anywhere
        {tag + "xa.mp3,5", "a.mp3", "5", tag},                                  // any one character after it
        {tag + "=a.mp3,5" + tag + "=b.mp3", "a.mp3", "5" + tag + "=b.mp3", tag}, // only the first
    };
    for (const Case &c : cases) {
        // The level and the text go along with every address, so each row also shows that a failed
        // split does not disturb the other fields. "isVip" is a number here, not a flag: 2 must
        // arrive as 2 in userLevel. The bracketed part of the text is handed on as it is.
        QVariantMap element{{"fUrl", c.fUrl}, {"isVip", 2}, {"reViewContent", "好[微笑]"}};
        const ArticleReviewItem item = NPMJsonParser().parsePaperArticleReviewItem(element);
        EXPECT_EQ(item.fUrl, c.url) << c.fUrl.toStdString();
        EXPECT_EQ(item.voiceLength, c.length) << c.fUrl.toStdString();
        EXPECT_EQ(item.type, c.type) << c.fUrl.toStdString();
        EXPECT_EQ(item.userLevel, 2);
        EXPECT_EQ(item.reViewContent, "好[微笑]");
    }
}

TEST(NPMJsonParser, CommentsMyPapersAndCategories)
{
    NPMJsonParser parser;
    QList<ArticleReviewItem> comments;
    parser.parseArticleReviews(json(R"({"replyList":[{"articleReviewId":1,"userName":"甲"},{"articleReviewId":2}]})"),
                               comments);
    // Stops the test if the count is wrong, because reading an element beyond the end of the list
    // below would abort the whole program. The same guard stands before the other element reads.
    ASSERT_EQ(comments.size(), 2);
    EXPECT_EQ(comments.at(0).articleReviewId, "1");
    EXPECT_EQ(comments.at(0).userName, "甲");

    QList<MyPaperListItem> mine;
    parser.parseMyPaperList(json(R"({"sList":[{"headurl":"h","name":"我","paperId":141,"paperName":"笔记",
        "paperIntroduction":"介绍"}]})"), mine);
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine.first().paperId, "141");
    EXPECT_EQ(mine.first().paperName, "笔记");
    EXPECT_EQ(mine.first().name, "我");

    // The two category parsers get the same reply and the same output list. One reads "sList", the
    // other "list", and the second call appends, so exactly two records must result: the one from
    // "sList" first, then the one from "list".
    const char *categories = R"({"sList":[{"categoryId":11,"secondCategoryName":"价值投资","secondCategoryId":"1103",
        "count":"3"}],"list":[{"categoryId":5,"secondCategoryName":"白酒","secondCategoryId":5003,"count":2}]})";
    QList<NPSecondCategoryItem> seconds;
    parser.parseFindSecondCategory(json(categories), seconds);
    parser.parseTiCaiBanKuaiCategory(json(categories), seconds);
    ASSERT_EQ(seconds.size(), 2);
    EXPECT_EQ(seconds.at(0).secondCategoryName, "价值投资");
    EXPECT_EQ(seconds.at(0).count, 3);
    EXPECT_EQ(seconds.at(1).categoryId, "5");
    EXPECT_EQ(seconds.at(1).secondCategoryId, "5003");
    // Neither element has a "categoryName", and the missing key leaves the text empty.
    EXPECT_TRUE(seconds.at(1).categoryName.isEmpty());
}

TEST(NPMJsonParser, ReadersAndNonReaders)
{
    // "do" holds those who have read, "undo" those who have not. The different lengths, one and
    // two, would expose a swap of the output lists.
    const char *reply = R"({"success":true,"do":[{"userId":10003,"name":"江南价投","headurl":"h","isVip":1,
        "selfDescription":"价投"}],"undo":[{"userId":10004,"name":"短线小鹿"},{"userId":10005}]})";
    NPMJsonParser parser;
    QList<FriendBaseItem> read, unread;
    parser.parserReadFriendBase(json(reply), read);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first().userId, "10003");
    EXPECT_EQ(read.first().name, "江南价投");
    EXPECT_EQ(read.first().userLevel, 1);
    EXPECT_FALSE(read.first().bSelected);
    // Reads both lists in one call, the readers into the first output and the others into the
    // second.
    parser.parserIsReadFriends(json(reply), read, unread);
    // The list already held one reader from the call before, and the same person is appended
    // again: 1 + 1 = 2. There is no check for duplicates, so the caller must pass empty lists to
    // get each person once.
    EXPECT_EQ(read.size(), 2);
    ASSERT_EQ(unread.size(), 2);
    EXPECT_EQ(unread.at(1).userId, "10005");
}

TEST(NPMJsonParser, ArticlePage)
{
    NPMJsonParser parser;
    struct Case {
        const char *reply;
        bool record;
        int stocks; // -1: unset
    };
    // A record comes back only when "success" is there and reads as true; a missing key counts as
    // a failure, as does a reply that is a list. The stock list is a separate question: missing,
    // empty or made up only of elements that are no objects, it stays unset instead of becoming an
    // empty list. That differs from the paper lists, where such elements turn into empty records.
    const Case cases[] = {
        {R"({"success":false,"article":{"articleId":1},"stockList":[{"fdm":"sh600519"}]})", false, -1},
        {R"({"article":{"articleId":1}})", false, -1},
        {R"({"success":"0","article":{"articleId":1}})", false, -1},
        {R"({"success":true,"article":{"articleId":1},"stockList":[]})", true, -1},
        {R"({"success":true,"article":{"articleId":1}})", true, -1},
        {R"({"success":true,"article":{"articleId":1},"stockList":[1,"x"]})", true, -1},
        {R"({"success":1,"article":{"articleId":1},"stockList":[{"fdm":"sh600519","jc":"贵州茅台","zjcj":"1500.00"},
            {"fdm":"sz000001","jc":"平安银行"}]})", true, 2},
        {"[1,2]", false, -1},
    };
    for (const Case &c : cases) {
        const ArticleInfo::Ptr info = parser.parsetArticleInfo(json(c.reply));
        ASSERT_EQ(info != nullptr, c.record) << c.reply;
        // The null result was the expected one for this row, as the assertion above has just
        // confirmed, and the checks below would read through it.
        if (!info)
            continue;
        EXPECT_EQ(info->articleId, "1");
        EXPECT_EQ(info->stockList.has_value(), c.stocks >= 0) << c.reply;
        // The size may be read only when the optional list is set.
        if (c.stocks >= 0) {
            EXPECT_EQ(info->stockList->size(), c.stocks);
        }
    }
    // In the raw literal, \n and \" are still two characters each. The JSON reader turns them into
    // a line break and a quote, so the expected values below use the C++ escapes for the same
    // characters.
    const ArticleInfo::Ptr full = parser.parsetArticleInfo(json(R"({"success":true,"isSubscribe":false,
        "article":{"articleContent":"一\n二","articleCreateTime":"2026-03-13 09:00:00","articleId":10005,
        "articleTitle":"\"长期主义\"","headurl":"h","isOriginal":0,"isTop":"1","paperId":141,"paperName":"笔记",
        "sourceArticleView":"转","sourcePaperName":"早盘必读","userId":10001,"userName":"溪石","rssId":"0",
        "reviewNum":4},
        "stockList":[{"fdm":"sh600519","jc":"贵州茅台","zjcj":"1500.00"}]})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->articleContent, "一\n二");
    EXPECT_EQ(full->articleTitle, "\"长期主义\"");
    EXPECT_FALSE(full->isOriginal);
    EXPECT_TRUE(full->isTop);
    EXPECT_EQ(full->paperId, "141");
    EXPECT_EQ(full->sourcePaperName, "早盘必读");
    EXPECT_EQ(full->rssId, "0");
    EXPECT_EQ(full->reviewNum, 4);
    // The reply has no such key; the field stays empty and does not take over the article's id.
    EXPECT_TRUE(full->paperRelArticleId.isEmpty());
    ASSERT_TRUE(full->stockList);
    // The record keeps the name and code as fields and the whole element as JSON text, so values
    // without a field checked here, such as "zjcj", are still at hand. The texts are compared
    // after parsing, because key order and spacing may change when the element is written back.
    const ArticleStock &s = full->stockList->first();
    EXPECT_EQ(s.fdm, "sh600519");
    EXPECT_EQ(s.jc, "贵州茅台");
    // The element itself, written back.
    EXPECT_EQ(QJsonDocument::fromJson(s.json.toUtf8()).toVariant(),
              json(R"({"fdm":"sh600519","jc":"贵州茅台","zjcj":"1500.00"})"));
}

TEST(NPMJsonParser, Introductions)
{
    NPMJsonParser parser;
    // One paper object, wrapped below into a reply for each of the two introduction parsers, so
    // differences between their results come from the parsers and not from the data.
    const char *paper = R"({"headurl":"h","paperCreateTime":"2026-01-02 10:00:00","paperIntroduction":"介绍",
        "paperName":"早盘必读","userName":"财经老K","subscription":"15","paperId":101,"categoryId":"4",
        "categoryName":"大盘分析","subscribe":1,"userId":20001,"time":"20260313083000"})";
    // The byte array is a temporary that lives until the end of the full statement, so the pointer
    // from constData() stays valid while json() reads it. Storing that pointer in a variable for
    // later use would leave it dangling.
    const SubscribedNPListItem one = parser.parseMyPaperIntroduction(
        json(QByteArray(R"({"success":true,"paper":)").append(paper).append('}').constData()));
    EXPECT_EQ(one.paperId, "101");
    EXPECT_EQ(one.subscription, 15);
    EXPECT_TRUE(one.subscribe);
    EXPECT_EQ(one.userId, "20001");
    // The object does hold a "time", which the list element parser would put into updateTime. This
    // parser must leave it empty, so the result can't serve to compare update times.
    EXPECT_TRUE(one.updateTime.isEmpty()) << "the introduction has no time";
    // A failure gives an empty record, not a null or an unset value. An empty paperId is how a
    // caller recognizes it.
    for (const char *failed : {R"({"success":false,"paper":{"paperId":101}})", R"({"paper":{"paperId":101}})", "null"}) {
        const SubscribedNPListItem empty = parser.parseMyPaperIntroduction(json(failed));
        EXPECT_TRUE(empty.paperId.isEmpty()) << failed;
        EXPECT_EQ(empty.subscription, 0);
        EXPECT_FALSE(empty.subscribe);
    }
    // The own paper's introduction does not look at "success".
    const MyNewspaperIntroItem mine = parser.parseMyNewspaperIntro(
        json(QByteArray(R"({"success":false,"paper":)").append(paper).append('}').constData()));
    EXPECT_EQ(mine.headUrl, "h");
    EXPECT_EQ(mine.paperName, "早盘必读");
    // The category id is a number in this record, read from the text "4", while the second-level
    // category records keep theirs as text.
    EXPECT_EQ(mine.categoryId, 4);
    EXPECT_EQ(mine.subscription, 15);
    EXPECT_EQ(mine.categoryName, "大盘分析");
    EXPECT_TRUE(parser.parseMyNewspaperIntro(json(R"({"success":true})")).paperId.isEmpty());
}

TEST(NPMJsonParser, NewSecondCategory)
{
    struct Case {
        const char *reply;
        bool record;
    };
    // Two conditions must hold: "success" reads as true, and "secondCategoryRelation" is an
    // object. Any text number other than zero counts as true, hence "2" passes and "0" does not. A
    // text or null in place of the object gives no record even when the reply reports success.
    const Case cases[] = {
        {R"({"success":true,"secondCategoryRelation":{"categoryId":11,"count":"0","secondCategoryId":1104,
            "secondCategoryName":"港股"}})", true},
        {R"({"success":1,"secondCategoryRelation":{"secondCategoryId":1}})", true},
        {R"({"success":"2","secondCategoryRelation":{"secondCategoryId":1}})", true},
        // Whatever other keys there are, "relation" included, before or after.
        {R"({"relation":1,"success":true,"secondCategoryRelation":{"secondCategoryId":1},"zzz":0})", true},
        {R"({"success":true,"secondCategoryRelation":{"secondCategoryId":1},"relation":{}})", true},
        {R"({"success":false,"secondCategoryRelation":{"secondCategoryId":1}})", false},
        {R"({"success":"0","secondCategoryRelation":{"secondCategoryId":1}})", false},
        {R"({"secondCategoryRelation":{"secondCategoryId":1}})", false},
        {R"({"success":true})", false},
        {R"({"success":true,"secondCategoryRelation":"1104"})", false},
        {R"({"success":true,"secondCategoryRelation":null})", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NPMJsonParser().parsetCreateSecondCategory(json(c.reply)).has_value(), c.record) << c.reply;
    // The first reply is parsed once more for its values: the ids 11 and 1104 become texts, and
    // the count "0" becomes the number 0.
    const auto item = NPMJsonParser().parsetCreateSecondCategory(json(cases[0].reply));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->categoryId, "11");
    EXPECT_EQ(item->secondCategoryId, "1104");
    EXPECT_EQ(item->secondCategoryName, "港股");
    EXPECT_EQ(item->count, 0);
}

TEST(NPMJsonParser, StatusReplies)
{
    // The parser is const here, so this only compiles while the status check changes nothing in
    // it.
    const NPMJsonParser parser;
    EXPECT_TRUE(parser.parseNewsPaperIsOk(json(R"({"success":true})")));
    EXPECT_TRUE(parser.parseNewsPaperIsOk(json(R"({"success":"1"})")));
    EXPECT_FALSE(parser.parseNewsPaperIsOk(json(R"({"success":false})")));
    EXPECT_FALSE(parser.parseNewsPaperIsOk(json(R"({})")));
    EXPECT_FALSE(parser.parseNewsPaperIsOk(json("[true]")));
    // An invalid variant, which holds no reply at all, reads as a failure just like an object
    // without "success".
    EXPECT_FALSE(parser.parseNewsPaperIsOk(QVariant()));
}

} // namespace
