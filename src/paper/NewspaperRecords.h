#pragma once

#include "paper/ArticleStock.h"

// The plain records of the newspapers: papers, second-level categories, article placements, the
// article page, comments, the user's own papers and their introductions, and the stocks an article
// names. They are value types filled by NPMJsonParser from the server's replies (each field names
// the JSON key it is read from); text fields hold what the parser getters answer (the empty text
// for a missing key or a null), numbers and flags their readings. Screens hand a record to the next
// screen through the parameter cache as a shared pointer (see the Ptr aliases), so both see one
// object: a mark cleared by one is cleared for the other.
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>

// One newspaper of a list (the shelf, the newsstand, friends' papers, search results, a user's
// other papers) or of a paper's introduction.
struct SubscribedNPListItem {
    using Ptr = std::shared_ptr<SubscribedNPListItem>;

    QString categoryName;      // "categoryName": the paper's category
    QString headurl;           // "headurl": the cover picture's address
    QString paperCreateTime;   // "paperCreateTime": when the paper was founded
    QString paperId;           // "paperId"
    QString paperIntroduction; // "paperIntroduction"
    QString paperName;         // "paperName"
    bool subscribe = false;    // "subscribe": the signed-in user subscribes to it
    qint64 subscription = 0;   // "subscription": the number of subscribers
    QString userId;            // "userId": the owner
    QString userName;          // "userName": the owner's name
    QString updateTime;        // "time": when the paper last changed ("yyyyMMddHHmmss")
    // Not from a reply: the subscription store sets it when the paper changed since the user last
    // opened it (the shelf's new-content mark).
    bool isUpdate = false;
};

// A second-level category of a paper category: a listed stock, a plate or a user-made label.
struct NPSecondCategoryItem {
    QString categoryId;         // "categoryId": the first-level category
    QString categoryName;       // not from a reply; the screens that build one by hand fill it
    int count = 0;              // "count": papers in it
    QString secondCategoryId;   // "secondCategoryId"
    QString secondCategoryName; // "secondCategoryName"
};

// An article as placed in one paper (a row of the paper's article list).
struct NPArticleListItem {
    QString articleContent;    // "articleContent"
    QString articleCreateTime; // "articleCreateTime"
    QString articleId;         // "articleId"
    QString articleTitle;      // "articleTitle"
    QString commentCount;      // no reply fills it
    bool isOriginal = false;   // "isOriginal": the owner wrote it (false: forwarded)
    bool isTop = false;        // "isTop": the paper's headline
    QString paperId;           // "paperId"
    QString paperRelArticleId; // "paperRelArticleId": the placement
    QString rssId;             // no reply fills it
    QString sourceArticleView; // "sourceArticleView": the forwarder's comment
    QString sortNum;           // "sortNum": the placement's position in the paper's order
    qint64 reviewNum = 0;      // "reviewNum": comments
};


// The article page's record, from the reply's "article" object (and its "stockList" beside it).
struct ArticleInfo {
    using Ptr = std::shared_ptr<ArticleInfo>;

    QString articleContent;    // plain text with line breaks; for a feed article its page's address
    QString articleCreateTime;
    QString articleId;
    QString articleTitle;
    QString headurl;           // the picture beside the author's and the paper's names
    bool isOriginal = false;
    bool isTop = false;
    QString paperId;           // the paper the page was opened in
    QString paperName;
    QString sourceArticleView; // the forwarder's comment
    QString sourcePaperName;   // the paper it was forwarded from
    QString userId;            // who placed it in this paper (author or forwarder)
    QString userName;
    QString rssId;             // "0" for an article written in the program; anything else: a feed
    QString paperRelArticleId; // not from the reply; set by the screens
    // The reply's top-level "stockList"; unset when that list is missing or empty.
    std::optional<QList<ArticleStock>> stockList;
    qint64 reviewNum = 0;
};

// One comment on an article, text or voice.
struct ArticleReviewItem {
    QString articleId;
    QString articleReviewId; // the comment's id
    QString articleTitle;
    QString headurl;         // the commenter's avatar
    QString paperId;
    QString reViewContent;   // user-text markup
    QString replyFlag;
    QString replyTime;
    QString userId;          // the commenter
    QString userName;
    qint64 userLevel = 0;    // "isVip"
    QString htmlContent;     // not from the reply: the comment list keeps the rendered markup here
    QString fUrl;            // for a voice comment, the voice file's address (after the voice split)
    QString type;            // QMXVoice for a voice comment, else empty
    QString voiceLength;     // for a voice comment, seconds as the server wrote them
};

// One of the signed-in user's own papers, offered when an article is forwarded or written.
struct MyPaperListItem {
    QString headurl;
    QString name;
    QString paperId;
    QString paperName;
    QString paperIntroduction;
};

// The introduction of one of the user's own papers (the reply's "paper" object).
struct MyNewspaperIntroItem {
    QString headUrl; // from "headurl"
    QString paperCreateTime;
    QString paperIntroduction;
    QString paperName;
    QString userName;
    qint64 subscription = 0;
    QString paperId;
    qint64 categoryId = 0;
    QString categoryName;
};

Q_DECLARE_METATYPE(SubscribedNPListItem::Ptr)
Q_DECLARE_METATYPE(ArticleInfo::Ptr)
Q_DECLARE_METATYPE(NPSecondCategoryItem)
Q_DECLARE_METATYPE(MyPaperListItem)
Q_DECLARE_METATYPE(MyNewspaperIntroItem)
