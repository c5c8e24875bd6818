#pragma once

// The one reply parser of the newspaper server operations. Each operation reads one reply shape
// into the records of NewspaperRecords.h with the base parser's getters, so nothing fails: a
// missing key or a JSON null reads as the empty text, 0 or false, a missing list adds nothing, and
// numbers and flags may arrive as texts ("1200", "0"). The parser keeps no state between calls;
// screens make a fresh one per reply.
//
// List operations append to the caller's list in the reply's order and never clear it: a second
// call adds after the first call's records. Elements that are no objects read as empty records,
// as the getters read them.
//
//     NPMJsonParser parser;
//     QList<SubscribedNPListItem> papers;
//     parser.parsePaperTypeList(reply, papers, NPMJsonParser::MySubscriptions);
#include "core/QMXBaseParserJson.h"
#include "paper/NewspaperRecords.h"
#include "toolkit/FriendBaseItem.h"

#include <QList>
#include <QVariant>

#include <optional>

class NPMJsonParser : public QMXBaseParserJson {
public:
    // The list types of parsePaperTypeList and the list key each reads.
    enum PaperListType {
        MySubscriptions = 0, // "pList": the shelf
        Newsstand = 1,       // "sList": the newsstand's hot, recommended and latest tabs
        FriendsPapers = 2,   // "frdList"
        SearchResults = 3,   // "sList"
        CategoryPapers = 4,  // "cList": a category, a second-level category, a stock, a user's others
    };
    // The list key of a type; empty for a type that names no list.
    static QString listKeyOfType(int type);

    // ---- one element each ----
    SubscribedNPListItem parsePaperSubscribedNPListItem(const QVariant &element) const;
    NPArticleListItem parsePaperNPArticleListItem(const QVariant &element) const;
    // Reads the comment, then splits a voice comment's "fUrl" (see splitVoice).
    ArticleReviewItem parsePaperArticleReviewItem(const QVariant &element) const;
    MyPaperListItem parsePaperMyPaperListItem(const QVariant &element) const;
    NPSecondCategoryItem parsePaperNPSecondCategoryItem(const QVariant &element) const;

    // ---- lists (reply, the caller's list) ----
    // The papers of the type's list; a type that names no list adds nothing.
    void parsePaperTypeList(const QVariant &reply, QList<SubscribedNPListItem> &array, int type) const;
    // "pList": a paper's placements.
    void parseArticlesListInPaper(const QVariant &reply, QList<NPArticleListItem> &array) const;
    // "aList": only the article id and title of each.
    void parseArticleByPaperId(const QVariant &reply, QList<NPArticleListItem> &array) const;
    // "replyList": the comments.
    void parseArticleReviews(const QVariant &reply, QList<ArticleReviewItem> &array) const;
    // "sList": the user's own papers.
    void parseMyPaperList(const QVariant &reply, QList<MyPaperListItem> &array) const;
    // "sList": second-level categories.
    void parseFindSecondCategory(const QVariant &reply, QList<NPSecondCategoryItem> &array) const;
    // "list": the plates.
    void parseTiCaiBanKuaiCategory(const QVariant &reply, QList<NPSecondCategoryItem> &array) const;
    // "do": the friends who read an article.
    void parserReadFriendBase(const QVariant &reply, QList<FriendBaseItem> &array) const;
    // "do" into the first list, "undo" into the second.
    void parserIsReadFriends(const QVariant &reply, QList<FriendBaseItem> &inArray,
                             QList<FriendBaseItem> &outArray) const;

    // ---- single records and status ----
    // The article page: null unless "success" reads true (even when "article" is there). The
    // record's stockList is set only when the reply's "stockList" holds at least one object.
    ArticleInfo::Ptr parsetArticleInfo(const QVariant &reply) const;
    // A paper's introduction from "paper" (the element keys except "time"); a failed reply gives
    // an empty record, never nothing.
    SubscribedNPListItem parseMyPaperIntroduction(const QVariant &reply) const;
    // An own paper's introduction from "paper"; "success" is not consulted; empty without "paper".
    MyNewspaperIntroItem parseMyNewspaperIntro(const QVariant &reply) const;
    // The new second-level category: a record only when "success" reads as a non-zero integer and
    // "secondCategoryRelation" is an object, whatever other keys the reply has.
    std::optional<NPSecondCategoryItem> parsetCreateSecondCategory(const QVariant &reply) const;
    // "success" read as a flag; false when missing.
    bool parseNewsPaperIsOk(const QVariant &reply) const;

    // The voice split of a comment: when `fUrl` holds QMXVoice, the tag and the one character after
    // it ("=") come out of its first occurrence; when the rest splits on "," into exactly two
    // parts, the item becomes a voice comment (type QMXVoice, fUrl the file address, voiceLength
    // the seconds). Otherwise the item keeps fUrl as read and no type.
    static void splitVoice(ArticleReviewItem &item);
};
