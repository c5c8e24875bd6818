// The newspapers' replies: papers of every list type, articles, reviews, my papers, categories,
// friends who read, an article's and a paper's details (NPMJsonParser).
//
// Input: the reply's body.
#include "ReplyFuzz.h"

#include "paper/NPMJsonParser.h"

namespace {

// Each call makes its own parser, so no parser state passes from one value to the next; within a
// call, all the methods share that one parser.
void readValue(const QVariant &value, int depth)
{
    Q_UNUSED(depth)
    NPMJsonParser parser;
    fuzz::keep(parser.parsePaperSubscribedNPListItem(value));
    fuzz::keep(parser.parsePaperNPArticleListItem(value));
    fuzz::keep(parser.parsePaperArticleReviewItem(value));
    fuzz::keep(parser.parsePaperMyPaperListItem(value));
    fuzz::keep(parser.parsePaperNPSecondCategoryItem(value));
    QList<SubscribedNPListItem> papers;
    // The types are counted as plain ints, and the last round goes one past CategoryPapers to try
    // a type beyond the range. A type added after CategoryPapers needs a new upper bound here.
    // Each round is handed the same papers list.
    for (int type = NPMJsonParser::MySubscriptions; type <= NPMJsonParser::CategoryPapers + 1; ++type)
        parser.parsePaperTypeList(value, papers, type);
    QList<NPArticleListItem> articles;
    parser.parseArticlesListInPaper(value, articles);
    // Gets the same list as the call above, so it starts from whatever that call left there.
    parser.parseArticleByPaperId(value, articles);
    QList<ArticleReviewItem> reviews;
    parser.parseArticleReviews(value, reviews);
    QList<MyPaperListItem> mine;
    parser.parseMyPaperList(value, mine);
    QList<NPSecondCategoryItem> categories;
    parser.parseFindSecondCategory(value, categories);
    parser.parseTiCaiBanKuaiCategory(value, categories);
    QList<FriendBaseItem> friends, readers, others;
    parser.parserReadFriendBase(value, friends);
    parser.parserIsReadFriends(value, readers, others);
    fuzz::keep(papers);
    fuzz::keep(articles);
    fuzz::keep(reviews);
    fuzz::keep(mine);
    fuzz::keep(categories);
    fuzz::keep(friends);
    fuzz::keep(parser.parsetArticleInfo(value));
    fuzz::keep(parser.parseMyPaperIntroduction(value));
    fuzz::keep(parser.parseMyNewspaperIntro(value));
    fuzz::keep(parser.parsetCreateSecondCategory(value));
    fuzz::keep(parser.parseNewsPaperIsOk(value));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The whole input is the body, with no selector byte in front, so a plain reply text can serve
    // as an input unchanged.
    fuzz::readReply(data, size, readValue);
    return 0;
}
