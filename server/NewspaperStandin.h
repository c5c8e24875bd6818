#pragma once

#include "KeptJson.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class AccountStore;
class IndexCommentaryStandin;
class SimulatedMarket;
class StandinServer;
class StockForumStandin;
class VoiceFileStore;
struct StandinPart;
struct StandinRequest;

// The newspapers of the stand-in: one model, the same on every start, with dates relative to the
// simulated market's clock (China time).
//
// - The eleven categories; second-level ones for category 1 (listed stocks), 5 (plates) and 11
//   (user labels).
// - 42 papers (ids 101-142) of stand-in users, each with a drawn cover ("newspaper/cover" with
//   "id"), an introduction, a founding date, its subscribers and a "time": when its newest article
//   was placed. Papers 101 "早盘必读", 106 and 130 get an article every day at 08:30, so their time
//   moves daily; the weekly ones get theirs on Mondays.
// - Articles naming listed stocks with a "stockList" ("fdm", "jc", "zjcj", "zrsp", "zdf" from the
//   simulated market); among them quotes, emoji, line breaks, one of 3000 characters, an
//   empty one and a feed one (rssId "7") whose content is a page the stand-in serves
//   ("newspaper/feed" with "id"). Forwarded placements carry the forwarder's comment.
// - Text comments with faces and a voice one ("fUrl": "[qmx_voice]=" + a file of the stand-in's
//   file store + "," + seconds); readers of each seeded article (one forwarded or written here is
//   read only by who opens it).
// - The first demo account subscribes to seven papers (101, 106 and 130 among them) and owns 141
//   (25 placements, forwarded ones and a headline among them) and 142 (empty); the second has
//   neither. Demo friends own a few papers, so "getMyFriendsPaper" has something to show.
// Ids: papers 101-999; articles and placements from 10001 (daily articles from 100000), all below
// 1,000,000, so they never meet the commentary's day numbers.
//
// Read routes on "/qmx/" ("component/newsPaper", "component/newsPaperOpp", "user/friend"), each
// answering the keys the client's newspaper parser reads: mySubscriptions ("pList", 20 a page,
// newest time first), scanPaper ("sList"; type 3 by subscribers, 2 a fixed choice, 1 by founding),
// getMyFriendsPaper ("frdList"), searchPaper ("sList", names containing "condition"),
// findByCategory ("cList"; by "categoryId", "secondCategoryId" or "fullcode"), findPlate ("list"),
// findOtherCategory and findSecondCategory ("sList"), scanPaperOfOne and MyPaperIntroduction
// ("paper"), getOtherPaperCategory ("cList"), findSubscriberInfo ("userList", "count"),
// getArticleByPaperId ("aList"), getArticleListByPaperId ("pList": the headline first, then by
// "sortNum", 10 a page), getContent ("article", "stockList", "isSubscribe"; the asker becomes a
// reader; an unknown id "success" false), getReplyList ("replyList", newest first, 10 a page),
// myPaper ("sList") and getDoFriend ("do": the asker's friends who read the placement).
// Comments: addReview keeps a text comment as sent ("reviewContent") or a voice one (type "voice":
// the uploaded part kept in the file store under its name, "second" its length); reply does the
// same with "replyFlag" "回复@<name of the replied comment's author>"; deleteReview removes a
// comment for its author or the paper's owner ("success" false for anyone else or an unknown id).
// favolitenMyPaper forwards a placement into "myPaperId", which must be one of the asker's papers:
// a new placement (not original, "reviewContent" as its "sourceArticleView"); with isAddReview 1
// the text is also a comment on the placement it came from. Kept in the JSON file too.
// subscribePaper adds "paperId" to the asker's subscriptions ("success" false for an unknown paper
// or the asker's own; a second time changes nothing); unSubscribePaper takes it away ("success"
// true also when the asker did not take it); the paper's count and the asker's shelf follow.
// The owner's writes, each refused ("success" false with a "msg") unless the paper is the asker's:
// deletePaper (the paper, its placements and its subscriptions go), updateSort ("sortNums":
// "placement:number" pairs joined by ","; every placement must be in one of the asker's papers, a
// malformed text changes nothing), deleteArticle ("paperRelArticleId"), updateIsTop
// ("paperRelArticleId", isTop "1" makes it the paper's one headline, "0" cancels it) and updatePaper
// (paperName not empty, categoryId 1-11, paperIntroduction; kept as sent).
// Founding and writing: createPaper (paperName not empty, categoryId 1-11, secondCategoryId one of
// that category's second-level ids or ""; the asker owns the new paper, founded now, with a drawn
// cover), definePaperCategory (a new second-level label of "categoryId" 1, 5 or 11 named
// "secondCategoryName": empty, over 10 characters or a name the category has are refused; answers
// "secondCategoryRelation" with count 0) and publishArticle (into one of the asker's papers: a new
// article and its placement, the paper's time moved to now, isTop 1 makes it the headline; answers
// "paperRelArticleId", "paperId", "articleId" and "articleTitle" at the top).
// Paper lists are 10 a page except the shelf's. Every route needs a session ("success" false
// without one); a "userId" naming another user is refused by the account store before it.
// Paper "206" and the commentary's ids, and the stock forum's readers, are passed on to the
// commentary and the forum, which keep answering as before.
//
// What the accounts change (readers and subscriptions) is kept in a JSON file when one is named (the
// program's own stand-in keeps it beside standin/accounts.json), so it survives a restart.
class NewspaperStandin {
public:
    static constexpr int kShelfPageSize = 20;
    static constexpr int kPageSize = 10;
    static inline const QString DemoUser = QStringLiteral("10001");

    NewspaperStandin(std::shared_ptr<SimulatedMarket> market, std::shared_ptr<AccountStore> accounts,
                     const QString &statePath = QString());
    ~NewspaperStandin();

    // Answers one read operation for `userId` (the session's user); `base` is
    // "http://127.0.0.1:<port>" for the addresses it writes. Null for an operation it does not know.
    QVariantMap answer(const QString &operation, const StandinRequest &request);
    QVariantMap answer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId,
                       const QString &base);

    // The papers a user subscribes to, newest time first (paper ids).
    QStringList subscriptionsOf(const QString &userId);
    // A paper's "time" now, "yyyyMMddHHmmss"; empty for an unknown paper.
    QString paperTime(const QString &paperId);
    // The placement ids of a paper in list order.
    QStringList placementsOf(const QString &paperId);
    // Who read a placement.
    QStringList readersOf(const QString &placementId);
    // An article where a paper places it, as a favourite names it.
    struct PlacedArticle {
        qint64 placement = 0;
        int paper = 0;
        qint64 article = 0;
        QString owner; // the paper's
        QString title, content;
    };
    // The papers' own articles that stay from day to day (not a daily paper's articles of the last
    // days, none forwarded or written here): paper by paper in id order, each paper's newest first.
    QList<PlacedArticle> lastingArticles();
    bool ownsPlacement(qint64 id);

    // Where uploaded voice comments are kept (not owned; none: voice comments are refused).
    void setFiles(std::shared_ptr<VoiceFileStore> files) { m_files = std::move(files); }
    // A comment or a reply ("addReview", "reply") with its uploaded parts.
    QVariantMap addComment(const QString &operation, const StandinRequest &request);
    // The comments of a placement, newest first: "id:user:content" each (tests read them).
    QStringList commentsOf(const QString &placementId);
    // Hears every comment or reply someone makes on an article of another's paper: who commented,
    // the paper's owner, the placement, paper and article, the article's title and what was said
    // ("[语音]" for a voice).
    using CommentListener = std::function<void(const QString &commenter, const QString &owner, qint64 placementId,
                                               int paperId, qint64 articleId, const QString &title, const QString &said)>;
    void setCommentListener(CommentListener listener) { m_commentListener = std::move(listener); }

    // The drawn cover of a paper and the avatar of a stand-in user (PNG).
    static QByteArray coverPng(int paperId);
    static QByteArray avatarPng(const QString &userId);
    // The page of a feed article.
    QByteArray feedPage(const QString &articleId);

private:
    struct Model;
    const Model &model();
    void load();
    void save() const;

    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<AccountStore> m_accounts;
    KeptJson m_kept;
    std::unique_ptr<Model> m_model;
    QHash<qint64, QStringList> m_extraReaders; // placement -> users who opened it
    QHash<QString, QList<int>> m_extraSubscriptions; // user -> papers subscribed here
    QHash<QString, QList<int>> m_removedSubscriptions; // user -> papers unsubscribed here
    struct AddedComment {
        qint64 placement = 0;
        qint64 id = 0;
        QString user, content, fUrl, replyFlag;
        int seconds = 0;
        QDateTime time;
    };
    QList<AddedComment> m_addedComments; // written here, oldest first
    struct Forwarded {
        qint64 id = 0;
        int paper = 0;
        qint64 article = 0;
        QString comment;
        int sortNum = 0;
        QDateTime placed;
    };
    QList<Forwarded> m_addedPlacements; // forwarded here
    QSet<qint64> m_deletedComments;
    // The owners' edits, replayed over the model each time it is built.
    struct PaperEdit {
        QString name, intro;
        int category = 0;
    };
    QSet<int> m_deletedPapers;
    QSet<qint64> m_deletedPlacements;
    QHash<qint64, int> m_sortNums;   // placement -> its number in the paper's order
    QHash<int, qint64> m_headlines;  // paper -> its headline's placement (0: none)
    QHash<int, PaperEdit> m_paperEdits;
    struct Founded {
        int id = 0;
        QString name, second, owner, intro;
        int category = 0;
        QDateTime founded;
    };
    QList<Founded> m_foundedPapers;
    struct Label {
        int category = 0;
        QString id, name;
    };
    QList<Label> m_labels;
    struct Published {
        qint64 article = 0, placement = 0;
        int paper = 0;
        QString title, content;
        QDateTime created;
        int sortNum = 0;
    };
    QList<Published> m_published;
    // createPaper, definePaperCategory, publishArticle; null for another operation.
    QVariantMap foundOrWrite(const QString &operation, const QMap<QString, QString> &fields, const QString &userId);
    // An owner's write (deletePaper, updateSort, deleteArticle, updateIsTop, updatePaper); null for
    // another operation.
    QVariantMap editOwnPaper(const QString &operation, const QMap<QString, QString> &fields, const QString &userId);
    std::shared_ptr<VoiceFileStore> m_files;
    CommentListener m_commentListener;
};

// Serves the newspapers on `server`, taking over the commentary's article routes
// ("getArticleListByPaperId", "getContent", "getDoFriend"): paper "206" and the commentary's ids
// go to `commentary` (the one installed before, whose written articles they show), or to one of
// their own on the same market and accounts when none is given; other readers' params to the stock
// forum when there is one. Install it after the commentary.
std::shared_ptr<NewspaperStandin> installNewspaperStandin(StandinServer &server, std::shared_ptr<SimulatedMarket> market,
                                                          std::shared_ptr<AccountStore> accounts,
                                                          std::shared_ptr<StockForumStandin> forum,
                                                          const QString &statePath = QString(),
                                                          std::shared_ptr<VoiceFileStore> files = nullptr,
                                                          std::shared_ptr<IndexCommentaryStandin> commentary = nullptr);
