#pragma once

#include "net/ApiRequestBuilder.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// The request builder of the component features and games: votes, rumours and the event calendar,
// the K-line arena and game, the investor game, the quiz, stock groups, newspapers, talk shows,
// stock PK and team PK. The owner is always the first parameter; otherwise as NetWorkManage.
class ComponentsNetWorkManage : public ApiRequestBuilder {
    Q_OBJECT
public:
    static ComponentsNetWorkManage *shareSingleNetWork();
    static void netWorkRelease();
    static QString getApiBaseUrl();

    explicit ComponentsNetWorkManage(QObject *parent = nullptr);
    ~ComponentsNetWorkManage() override;

    QString mApiBaseUrl() const { return baseUrl(apiop::Base::ApiBaseUrl); }

    // URL formers: base, path and ".do".
    QString fullApiBaseUrl(const QString &path) const { return fullUrl(apiop::Base::ApiBaseUrl, path); }
    QString fullApiPaperUrl(const QString &path) const { return fullUrl(apiop::Base::ApiPaperUrl, path); }
    QString fullApiqmxcptv1Url(const QString &path) const { return fullUrl(apiop::Base::Apiqmxcptv1Url, path); }
    QString fullInvestorUrl(const QString &path) const { return fullUrl(apiop::Base::ApiInvestor, path); }
    QString fullKLineGameUrl(const QString &path) const { return fullUrl(apiop::Base::ApiqmxKLineGameUrl, path); }
    QString fullVsgameUrl(const QString &path) const { return fullUrl(apiop::Base::ApiqmxVsgameUrl, path); }

    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqMySubscriptPaperList(O *owner, const QVariant &userId,
        const QVariant &pageNum, F1 &&finish, F2 &&fail)
    {
        return call("reqMySubscriptPaperList:userId:pageNum:finishedCallback:failedCallback:",
                    {userId, pageNum}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperScanPaper(O *owner, const QVariant &userId, const QVariant &page,
        const QVariant &type, F1 &&finish, F2 &&fail)
    {
        return call("reqNewspaperScanPaper:userId:page:type:finishedCallback:failedCallback:",
                    {userId, page, type}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperSearchPaper(O *owner, const QVariant &userId, const QVariant &page,
        const QVariant &condition, F1 &&finish, F2 &&fail)
    {
        return call("reqNewspaperSearchPaper:userId:page:condition:finishedCallback:failedCallback:",
                    {userId, page, condition}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperScanPaperOfOne(O *owner, const QVariant &userId,
        const QVariant &paperId, F1 &&finish, F2 &&fail)
    {
        return call("reqNewspaperScanPaperOfOne:userId:paperId:finishedCallback:failedCallback:",
                    {userId, paperId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperSubscribePaper(O *owner, const QVariant &userId,
        const QVariant &paperId, F1 &&finish, F2 &&fail)
    {
        return call("reqNewspaperSubscribePaper:userId:paperId:finishedCallback:failedCallback:",
                    {userId, paperId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperUnSubscribePaper(O *owner, const QVariant &userId,
        const QVariant &paperId, F1 &&finish, F2 &&fail)
    {
        return call("reqNewspaperUnSubscribePaper:userId:paperId:finishedCallback:failedCallback:",
                    {userId, paperId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqMyPaperList(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqMyPaperList:userId:finishedCallback:failedCallback:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqMyNewspaperIntro(O *owner, const QVariant &userId, const QVariant &paperId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqMyNewspaperIntro:userId:paperId:finishedCallback:failedCallback:", {userId, paperId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperCreate(O *owner, const QVariant &userId, const QVariant &categoryId,
        const QVariant &paperName, const QVariant &paperIntroduction, const QVariant &secondCategoryId,
        F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqNewspaperCreate:userId:categoryId:paperName:paperIntroduction:secondCategoryId:finishedCallback:failedCallback:",
                    {userId, categoryId, paperName, paperIntroduction, secondCategoryId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqSendReviseMyNewspaper(O *owner, const QVariant &paperId,
        const QVariant &paperName, const QVariant &categoryId, const QVariant &paperIntroduction, F1 &&finish,
        F2 &&fail)
    {
        return call(
                    "reqSendReviseMyNewspaper:paperId:paperName:categoryId:paperIntroduction:finishedCallback:failedCallback:",
                    {paperId, paperName, categoryId, paperIntroduction}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperUpdateSort(O *owner, const QVariant &sortNums, F1 &&finish,
        F2 &&fail)
    {
        return call("reqNewspaperUpdateSort:sortNums:finishedCallback:failedCallback:", {sortNums}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspapeCreateSecondCategory(O *owner, const QVariant &categoryId,
        const QVariant &secondCategoryName, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqNewspapeCreateSecondCategory:categoryId:secondCategoryName:finishedCallback:failedCallback:",
                    {categoryId, secondCategoryName}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperOtherCategory(O *owner, const QVariant &method, const QVariant &page,
        F1 &&finish, F2 &&fail)
    {
        return call("reqNewspaperOtherCategory:method:page:finishedCallback:failedCallback:", {method, page},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperCategoryNewsPaperList(O *owner, const QVariant &categoryId,
        const QVariant &userId, const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqNewspaperCategoryNewsPaperList:categoryId:userId:page:finishedCallback:failedCallback:",
                    {categoryId, userId, page}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperSecondaryNewsPaperList(O *owner, const QVariant &categoryID,
        const QVariant &secondCategoryID, const QVariant &userID, const QVariant &page, F1 &&finish,
        F2 &&fail)
    {
        return call(
                    "reqNewspaperSecondaryNewsPaperList:categoryID:secondCategoryID:userID:page:finishedCallback:failedCallback:",
                    {categoryID, secondCategoryID, userID, page}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperSearchNewsPaperOfStock(O *owner, const QVariant &fullcode,
        const QVariant &categoryId, const QVariant &userId, const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqNewspaperSearchNewsPaperOfStock:fullcode:categoryId:userId:page:finishedCallback:failedCallback:",
                    {fullcode, categoryId, userId, page}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqArticleCreate(O *owner, const QVariant &paperId, const QVariant &articleTitle,
        const QVariant &articleContent, const QVariant &isTop, const QVariant &rssId, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqArticleCreate:paperId:articleTitle:articleContent:isTop:rssId:finishedCallback:failedCallback:",
                    {paperId, articleTitle, articleContent, isTop, rssId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperUpdateIsTop(O *owner, const QVariant &paperRelArticleId,
        const QVariant &isTop, F1 &&finish, F2 &&fail)
    {
        return call("reqNewspaperUpdateIsTop:paperRelArticleId:isTop:finishedCallback:failedCallback:",
                    {paperRelArticleId, isTop}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqArticleDelete(O *owner, const QVariant &paperRelArticleId, F1 &&finish,
        F2 &&fail)
    {
        return call("reqArticleDelete:paperRelArticleId:finishedCallback:failedCallback:",
                    {paperRelArticleId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperMyFriendsPaper(O *owner, const QVariant &userId,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqNewspaperMyFriendsPaper:userId:page:finishedCallback:failedCallback:", {userId, page},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqArticleListInPaper(O *owner, const QVariant &paperId, const QVariant &page,
        F1 &&finish, F2 &&fail)
    {
        return call("reqArticleListInPaper:paperId:page:finishedCbk:failedCbk:", {paperId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperGetArticleByPaperId(O *owner, const QVariant &paperId, F1 &&finish,
        F2 &&fail)
    {
        return call("reqNewspaperGetArticleByPaperId:paperId:finishedCallback:failedCallback:", {paperId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqPaperRelArticleIdInfo(O *owner, const QVariant &paperRelArticleId,
        const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqPaperRelArticleIdInfo:paperRelArticleId:userId:finishedCallback:failedCallback:",
                    {paperRelArticleId, userId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqHisMoreNewspaper(O *owner, const QVariant &userId, const QVariant &paperId,
        const QVariant &hisUserid, F1 &&finish, F2 &&fail)
    {
        return call("reqHisMoreNewspaper:userId:paperId:hisUserid:finishedCallback:failedCallback:",
                    {userId, paperId, hisUserid}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperDelete(O *owner, const QVariant &paperId, F1 &&finish, F2 &&fail)
    {
        return call("reqNewspaperDelete:paperId:finishedCallback:failedCallback:", {paperId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqFindSubscriberInfo(O *owner, const QVariant &paperId, const QVariant &page,
        F1 &&finish, F2 &&fail)
    {
        return call("reqFindSubscriberInfo:paperId:page:finishedCallback:failedCallback:", {paperId, page},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperFindSecondCategory(O *owner, const QVariant &categoryId,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqNewspaperFindSecondCategory:categoryId:page:finishedCallback:failedCallback:",
                    {categoryId, page}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqArticleFavolitenMyFriends(O *owner, const QVariant &userId,
        const QVariant &userIds, const QVariant &paperId, const QVariant &articleId,
        const QVariant &paperRelArticleId, const QVariant &reason, const QVariant &isComment, F1 &&finish,
        F2 &&fail)
    {
        return call(
                    "reqArticleFavolitenMyFriends:userId:userIds:paperId:articleId:paperRelArticleId:reason:isComment:finishedCallback:failedCallback:",
                    {userId, userIds, paperId, articleId, paperRelArticleId, reason, isComment}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqArticleFavolitenMyPaper(O *owner, const QVariant &userId,
        const QVariant &myPaperId, const QVariant &paperId, const QVariant &articleId,
        const QVariant &paperRelArticleId, const QVariant &reviewContent, const QVariant &isAddReview,
        F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqArticleFavolitenMyPaper:userId:myPaperId:paperId:articleId:paperRelArticleId:reviewContent:isAddReview:finishedCallback:failedCallback:",
                    {userId, myPaperId, paperId, articleId, paperRelArticleId, reviewContent, isAddReview},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqArticleReviews(O *owner, const QVariant &paperRelArticleId,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqArticleReviews:paperRelArticleId:page:finishedCallback:failedCallback:",
                    {paperRelArticleId, page}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqAddArticleReview(O *owner, const QVariant &userId, const QVariant &articleId,
        const QVariant &paperId, const QVariant &paperRelArticleId, const QVariant &content,
        const QVariant &myPaperId, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqAddArticleReview:userId:articleId:paperId:paperRelArticleId:content:myPaperId:finishedCallback:failedCallback:",
                    {userId, articleId, paperId, paperRelArticleId, content, myPaperId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqAddArticleReview(O *owner, const QVariant &userId, const QVariant &articleId,
        const QVariant &paperId, const QVariant &paperRelArticleId, const QVariant &content,
        const QVariant &myPaperId, const QVariant &qunId, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqAddArticleReview:userId:articleId:paperId:paperRelArticleId:content:myPaperId:qunId:finishedCallback:failedCallback:",
                    {userId, articleId, paperId, paperRelArticleId, content, myPaperId, qunId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqAddArticleReview(O *owner, const QVariant &userId, const QVariant &articleId,
        const QVariant &paperId, const QVariant &paperRelArticleId, const QVariant &myPaperId,
        const QVariant &type, const QVariant &fileName, const QVariant &second, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqAddArticleReview:userId:articleId:paperId:paperRelArticleId:myPaperId:type:fileName:second:finishedCallback:failedCallback:",
                    {userId, articleId, paperId, paperRelArticleId, myPaperId, type, fileName, second}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqReplyReview(O *owner, const QVariant &myPaperId, const QVariant &paperId,
        const QVariant &myUserId, const QVariant &articleId, const QVariant &reviewContent,
        const QVariant &articleReviewId, const QVariant &paperRelArticleId, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqReplyReview:myPaperId:paperId:myUserId:articleId:reviewContent:articleReviewId:paperRelArticleId:finishedCallback:failedCallback:",
                    {myPaperId, paperId, myUserId, articleId, reviewContent, articleReviewId, paperRelArticleId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqReplyReview(O *owner, const QVariant &myPaperId, const QVariant &paperId,
        const QVariant &myUserId, const QVariant &articleId, const QVariant &type,
        const QVariant &articleReviewId, const QVariant &paperRelArticleId, const QVariant &fileName,
        const QVariant &second, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqReplyReview:myPaperId:paperId:myUserId:articleId:type:articleReviewId:paperRelArticleId:fileName:second:finishedCallback:failedCallback:",
                    {myPaperId, paperId, myUserId, articleId, type, articleReviewId, paperRelArticleId, fileName, second},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqDeleteReview(O *owner, const QVariant &articleReviewId, F1 &&finish,
        F2 &&fail)
    {
        return call("reqDeleteReview:articleReviewId:finishedCallback:failedCallback:", {articleReviewId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperReadFriends(O *owner, const QVariant &keyId, const QVariant &userId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqNewspaperReadFriends:keyId:userId:finishedCallback:failedCallback:", {keyId, userId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqNewspaperIsReadFriends(O *owner, const QVariant &userId,
        const QVariant &keyId, F1 &&finish, F2 &&fail)
    {
        return call("reqNewspaperIsReadFriends:userId:keyId:finishedCallback:failedCallback:",
                    {userId, keyId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVoteStateAndTips(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqVoteStateAndTips:userId:finishedCallback:failedCallback:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendTheViewToDivarazu(O *owner, const QVariant &userId, const QVariant &viewType,
        const QVariant &viewMessage, const QVariant &haveImg, F1 &&finish, F2 &&fail)
    {
        return call(
                    "sendTheViewToDivarazu:userId:viewType:viewMessage:haveImg:finishedCallback:failedCallback:",
                    {userId, viewType, viewMessage, haveImg}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqViewOfDate(O *owner, const QVariant &sortType, const QVariant &userId,
        const QVariant &page, const QVariant &date, const QVariant &viewIds, F1 &&finish, F2 &&fail)
    {
        return call("reqViewOfDate:sortType:userId:page:date:viewIds:finishedCallback:failedCallback:",
                    {sortType, userId, page, date, viewIds}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqViewIdInfo(O *owner, const QVariant &viewId, F1 &&finish, F2 &&fail)
    {
        return call("reqViewIdInfo:viewId:finishedCallback:failedCallback:", {viewId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqCommentData(O *owner, const QVariant &userId, const QVariant &viewId,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqCommentData:userId:viewId:page:finishedCallback:failedCallback:",
                    {userId, viewId, page}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendViewToViewId(O *owner, const QVariant &viewType, const QVariant &viewId,
        const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("sendViewToViewId:viewType:viewId:userId:finishedCallback:failedCallback:",
                    {viewType, viewId, userId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> issueYourComment(O *owner, const QVariant &userId, const QVariant &viewId,
        const QVariant &desc, const QVariant &isReply, const QVariant &reuid, F1 &&finish, F2 &&fail)
    {
        return call("issueYourComment:userId:viewId:desc:isReply:reuid:finishedCallback:failedCallback:",
                    {userId, viewId, desc, isReply, reuid}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> issueDivarazuYourVoiceComment(O *owner, const QVariant &userId,
        const QVariant &viewId, const QVariant &desc, const QVariant &isReply, const QVariant &reuid,
        const QVariant &fileName, const QVariant &second, F1 &&finish, F2 &&fail)
    {
        return call(
                    "issueDivarazuYourVoiceComment:userId:viewId:desc:isReply:reuid:fileName:second:finishedCallback:failedCallback:",
                    {userId, viewId, desc, isReply, reuid, fileName, second}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> deleteCommentReviewId(O *owner, const QVariant &reviewId, F1 &&finish, F2 &&fail)
    {
        return call("deleteComment:reviewId:finishedCallback:failedCallback:", {reviewId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqHistoryVoteCondition(O *owner, F1 &&finish, F2 &&fail)
    {
        return call("reqHistoryVoteCondition:finishedCallback:failedCallback:", {}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqBillboardInfo(O *owner, const QVariant &userId, const QVariant &sortType,
        F1 &&finish, F2 &&fail)
    {
        return call("reqBillboardInfo:userId:sortType:finishedCallback:failedCallback:", {userId, sortType},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> inviteFriendToVote(O *owner, const QVariant &userId, const QVariant &userIds,
        const QVariant &viewMessage, F1 &&finish, F2 &&fail)
    {
        return call("inviteFriendToVote:userId:userIds:viewMessage:finishedCallback:failedCallback:",
                    {userId, userIds, viewMessage}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGetList(O *owner, const QVariant &type, const QVariant &userId,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqGetList:type:userId:page:finishedCallback:failedCallback:", {type, userId, page},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqIsPart(O *owner, const QVariant &userId, const QVariant &pickId, F1 &&finish,
        F2 &&fail)
    {
        return call("reqIsPart:userId:pickId:finishedCallback:failedCallback:", {userId, pickId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> launchVoteRequest(O *owner, const QVariant &userId, const QVariant &fullcodes,
        const QVariant &partUids, const QVariant &purview, const QVariant &pickTitle, F1 &&finish, F2 &&fail)
    {
        return call(
                    "launchVoteRequest:userId:fullcodes:partUids:purview:pickTitle:finishedCallback:failedCallback:",
                    {userId, fullcodes, partUids, purview, pickTitle}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGetNoVotDetailList(O *owner, const QVariant &userId, const QVariant &pickId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqGetNoVotDetailList:userId:pickId:finishedCallback:failedCallback:", {userId, pickId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGetVotDetailList(O *owner, const QVariant &userId, const QVariant &pickId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqGetVotDetailList:userId:pickId:finishedCallback:failedCallback:", {userId, pickId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGetVotFriendList(O *owner, const QVariant &fullCode, const QVariant &userId,
        const QVariant &pickId, const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqGetVotFriendList:fullCode:userId:pickId:page:finishedCallback:failedCallback:",
                    {fullCode, userId, pickId, page}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGetVoteStockPic(O *owner, const QVariant &fullCode, const QVariant &userId,
        const QVariant &pickId, const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqGetVoteStockPic:fullCode:userId:pickId:page:finishedCallback:failedCallback:",
                    {fullCode, userId, pickId, page}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGetRoraduroAllVoteStockPichttp(O *owner, const QVariant &userId,
        const QVariant &pickId, const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqGetRoraduroAllVoteStockPichttp:userId:pickId:page:finishedCallback:failedCallback:",
                    {userId, pickId, page}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGetStockComment(O *owner, const QVariant &userId, const QVariant &pickId,
        const QVariant &fullCode, const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqGetStockComment:userId:pickId:fullCode:page:finishedCallback:failedCallback:",
                    {userId, pickId, fullCode, page}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> publishTPStockComment(O *owner, const QVariant &userId, const QVariant &replyUid,
        const QVariant &pickId, const QVariant &fullcode, const QVariant &msg, F1 &&finish, F2 &&fail)
    {
        return call(
                    "publishTPStockComment:userId:replyUid:pickId:fullcode:msg:finishedCallback:failedCallback:",
                    {userId, replyUid, pickId, fullcode, msg}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqRoraduroSendVoiceComment(O *owner, const QVariant &userId,
        const QVariant &replyUid, const QVariant &pickId, const QVariant &fullCode, const QVariant &second,
        const QVariant &fileName, const QVariant &msg, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqRoraduroSendVoiceComment:userId:replyUid:pickId:fullCode:second:fileName:msg:finishedCallback:failedCallback:",
                    {userId, replyUid, pickId, fullCode, second, fileName, msg}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> deleteRoraduroVoteStockView(O *owner, const QVariant &userId,
        const QVariant &vid, F1 &&finish, F2 &&fail)
    {
        return call("deleteRoraduroVoteStockView:userId:vid:finishedCallback:failedCallback:", {userId, vid},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendVoteMessage(O *owner, const QVariant &fullCode, const QVariant &userId,
        const QVariant &pickId, const QVariant &comment, F1 &&finish, F2 &&fail)
    {
        return call("sendVoteMessage:fullCode:userId:pickId:Comment:finishedCallback:failedCallback:",
                    {fullCode, userId, pickId, comment}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGetInviteeList(O *owner, const QVariant &pickId, F1 &&finish, F2 &&fail)
    {
        return call("reqGetInviteeList:pickId:finishedCallback:failedCallback:", {pickId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGrapevineReplyComment(O *owner, const QVariant &userId, const QVariant &gvId,
        const QVariant &comment, const QVariant &cuserId, F1 &&finish, F2 &&fail)
    {
        return call("reqGrapevineReplyComment:userId:gvId:comment:cuserId:finishedCallback:failedCallback:",
                    {userId, gvId, comment, cuserId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqTransmitGrapeVine(O *owner, const QVariant &userId, const QVariant &userIds,
        const QVariant &content, const QVariant &type, const QVariant &gvId, const QVariant &frdNames,
        F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqTransmitGrapeVine:userId:userIds:content:type:gvId:frdNames:finishedCallback:failedCallback:",
                    {userId, userIds, content, type, gvId, frdNames}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqDeleteGrapevine(O *owner, const QVariant &gvId, F1 &&finish, F2 &&fail)
    {
        return call("reqDeleteGrapevine:gvId:finishedCallback:failedCallback:", {gvId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGrapevineDetail(O *owner, const QVariant &userId, const QVariant &gvId,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqGrapevineDetail:userId:gvId:page:finishedCallback:failedCallback:",
                    {userId, gvId, page}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGrapevineDeleteComment(O *owner, const QVariant &cId, F1 &&finish, F2 &&fail)
    {
        return call("reqGrapevineDeleteComment:cId:finishedCallback:failedCallback:", {cId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqBelieveGrapevineOrNot(O *owner, const QVariant &userId, const QVariant &gvId,
        const QVariant &isTrue, F1 &&finish, F2 &&fail)
    {
        return call("reqBelieveGrapevineOrNot:userId:gvId:isTrue:finishedCallback:failedCallback:",
                    {userId, gvId, isTrue}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqInquireGrapevine(O *owner, const QVariant &userId, const QVariant &userIds,
        const QVariant &content, F1 &&finish, F2 &&fail)
    {
        return call("reqInquireGrapevine:userId:userIds:content:finishedCallback:failedCallback:",
                    {userId, userIds, content}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqIssueGrapevine(O *owner, const QVariant &userId, const QVariant &userIds,
        const QVariant &isNamed, const QVariant &stockName, const QVariant &fullcode, const QVariant &content,
        const QVariant &frdNames, const QVariant &type, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqIssueGrapevine:userId:userIds:isNamed:stockName:fullcode:content:frdNames:type:finishedCallback:failedCallback:",
                    {userId, userIds, isNamed, stockName, fullcode, content, frdNames, type}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGrapevineList(O *owner, const QVariant &userId, const QVariant &page,
        const QVariant &type, F1 &&finish, F2 &&fail)
    {
        return call("reqGrapevineList:userId:page:type:finishedCallback:failedCallback:",
                    {userId, page, type}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGrapevineSearchByStock(O *owner, const QVariant &userId, const QVariant &page,
        const QVariant &stockName, F1 &&finish, F2 &&fail)
    {
        return call("reqGrapevineSearchByStock:userId:page:stockName:finishedCallback:failedCallback:",
                    {userId, page, stockName}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqScheduleTimeLineData(O *owner, const QVariant &type,
        const QVariant &happenedTime, const QVariant &order, const QVariant &dir, F1 &&finish, F2 &&fail)
    {
        return call("reqScheduleTimeLineData:type:happenedTime:order:dir:httpFinish:httpFailed:",
                    {type, happenedTime, order, dir}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqHistoryScheduleTimeLineDate(O *owner, const QVariant &type,
        const QVariant &happenedTime, F1 &&finish, F2 &&fail)
    {
        return call("reqHistoryScheduleTimeLineDate:type:happenedTime:httpFinish:httpFailed:",
                    {type, happenedTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGetScheduleComment(O *owner, const QVariant &updateTime,
        const QVariant &articleId, const QVariant &commentId, F1 &&finish, F2 &&fail)
    {
        return call("reqGetScheduleComment:updateTime:articleId:commentId:httpFinish:httpFailed:",
                    {updateTime, articleId, commentId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqAddScheduleComment(O *owner, const QVariant &articleId,
        const QVariant &userId, const QVariant &content, const QVariant &updateTime,
        const QVariant &commentId, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqAddScheduleComment:articleId:userId:content:updateTime:commentId:httpFinish:httpFailed:",
                    {articleId, userId, content, updateTime, commentId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGetScheduleArticle(O *owner, const QVariant &articleId,
        const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqGetScheduleArticle:articleId:userId:httpFinish:httpFailed:", {articleId, userId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqDeleteScheduleMyComment(O *owner, const QVariant &commentId,
        const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqDeleteScheduleMyComment:commentId:userId:httpFinish:httpFailed:", {commentId, userId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> viewMainKlineArena(O *owner, const QVariant &userId, const QVariant &page,
        const QVariant &type, F1 &&finish, F2 &&fail)
    {
        return call("viewMainKlineArena:userId:page:type:httpFinish:httpFaild:", {userId, page, type}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> training(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("training:userId:httpFinish:httpFaild:", {userId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> findFinishKlineArenaGame(O *owner, const QVariant &userId,
        const QVariant &klineArenaId, F1 &&finish, F2 &&fail)
    {
        return call("findFinishKlineArenaGame:userId:klineArenaId:httpFinish:httpFaild:",
                    {userId, klineArenaId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> trainingScore(O *owner, const QVariant &userId, const QVariant &score,
        F1 &&finish, F2 &&fail)
    {
        return call("trainingScore:userId:score:httpFinish:httpFaild:", {userId, score}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> startKLineArena(O *owner, const QVariant &userId, const QVariant &klineArenaId,
        F1 &&finish, F2 &&fail)
    {
        return call("startKLineArena:userId:klineArenaId:httpFinish:httpFaild:", {userId, klineArenaId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> finishKlineGame(O *owner, const QVariant &userId, const QVariant &klineArenaId,
        const QVariant &score, const QVariant &resultDesc, F1 &&finish, F2 &&fail)
    {
        return call("finishKlineGame:userId:klineArenaId:score:resultDesc:httpFinish:httpFaild:",
                    {userId, klineArenaId, score, resultDesc}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> findResultKlineArena(O *owner, const QVariant &userId,
        const QVariant &klineArenaId, F1 &&finish, F2 &&fail)
    {
        return call("findResultKlineArena:userId:klineArenaId:httpFinish:httpFaild:", {userId, klineArenaId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendComment(O *owner, const QVariant &userId, const QVariant &klineArenaId,
        const QVariant &reUserId, const QVariant &content, F1 &&finish, F2 &&fail)
    {
        return call("sendComment:userId:klineArenaId:reUserId:content:httpFinish:httpFaild:",
                    {userId, klineArenaId, reUserId, content}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> deleteComment(O *owner, const QVariant &userId, const QVariant &commentId,
        F1 &&finish, F2 &&fail)
    {
        return call("deleteComment:userId:commentId:httpFinish:httpFaild:", {userId, commentId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> viewScoreSort(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("viewScoreSort:userId:httpFinish:httpFaild:", {userId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> createKlineGame(O *owner, const QVariant &userId, const QVariant &partUserIds,
        F1 &&finish, F2 &&fail)
    {
        return call("createKlineGame:userId:partUserIds:httpFinish:httpFaild:", {userId, partUserIds}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> klineGameIsPart(O *owner, const QVariant &userId, const QVariant &klineArenaId,
        F1 &&finish, F2 &&fail)
    {
        return call("klineGameIsPart:userId:klineArenaId:httpFinish:httpFaild:", {userId, klineArenaId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> klinePublicGameHome(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("klinePublicGameHome:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> klinePublicGamePlacardList(O *owner, const QVariant &userId,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("klinePublicGamePlacardList:userId:page:httpFinish:httpFaild:", {userId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> klinePublicGameRankList(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("klinePublicGameRankList:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> klinePublicGameViewHisOppResult(O *owner, const QVariant &userId,
        const QVariant &recordId, F1 &&finish, F2 &&fail)
    {
        return call("klinePublicGameViewHisOppResult:userId:recordId:httpFinish:httpFaild:",
                    {userId, recordId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqKlinePublicGamesesList(O *owner, const QVariant &userId, const QVariant &page,
        F1 &&finish, F2 &&fail)
    {
        return call("reqKlinePublicGamesesList:userId:page:httpFinish:httpFaild:", {userId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqKlinePublicGameRankHisList(O *owner, const QVariant &userId,
        const QVariant &ses, F1 &&finish, F2 &&fail)
    {
        return call("reqKlinePublicGameRankHisList:userId:ses:httpFinish:httpFaild:", {userId, ses}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqKlinePublicGameDiscussLastestList(O *owner, const QVariant &userId,
        const QVariant &time, F1 &&finish, F2 &&fail)
    {
        return call("reqKlinePublicGameDiscussLastestList:userId:time:httpFinish:httpFaild:", {userId, time},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqKlinePublicGameDiscussMoreList(O *owner, const QVariant &userId,
        const QVariant &time, F1 &&finish, F2 &&fail)
    {
        return call("reqKlinePublicGameDiscussMoreList:userId:time:httpFinish:httpFaild:", {userId, time},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqKlinePublicGameDiscussSend(O *owner, const QVariant &userId,
        const QVariant &say, F1 &&finish, F2 &&fail)
    {
        return call("reqKlinePublicGameDiscussSend:userId:say:httpFinish:httpFaild:", {userId, say}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> viewMain(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("viewMain:userId:httpFinish:httpFaild:", {userId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> viewMainFund(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("viewMainFund:userId:httpFinish:httpFaild:", {userId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getAllWithMe(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("getAllWithMe:userId:httpFinish:httpFaild:", {userId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getFundValueList(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("getFundValueList:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getFundValueMoreList(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("getFundValueMoreList:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> findFriendsFund(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("findFriendsFund:userId:httpFinish:httpFaild:", {userId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> buyFund(O *owner, const QVariant &userId, const QVariant &frId,
        const QVariant &frName, const QVariant &name, const QVariant &headUrl, const QVariant &price,
        const QVariant &cash, F1 &&finish, F2 &&fail)
    {
        return call("buyFund:userId:frId:frName:name:headUrl:price:cash:httpFinish:httpFaild:",
                    {userId, frId, frName, name, headUrl, price, cash}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sellFund(O *owner, const QVariant &userId, const QVariant &frId,
        const QVariant &frName, const QVariant &name, const QVariant &headUrl, const QVariant &fundNum,
        const QVariant &cash, F1 &&finish, F2 &&fail)
    {
        return call("sellFund:userId:frId:frName:name:headUrl:fundNum:cash:httpFinish:httpFaild:",
                    {userId, frId, frName, name, headUrl, fundNum, cash}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getAllWithFriend(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("getAllWithFriend:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> viewHoldMyFund(O *owner, const QVariant &userId, const QVariant &page,
        F1 &&finish, F2 &&fail)
    {
        return call("viewHoldMyFund:userId:page:httpFinish:httpFaild:", {userId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getMyFriendRank(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("getMyFriendRank:userId:httpFinish:httpFaild:", {userId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getMyOrder(O *owner, const QVariant &userId, const QVariant &accountId,
        F1 &&finish, F2 &&fail)
    {
        return call("getMyOrder:userId:accountId:httpFinish:httpFaild:", {userId, accountId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> buyStock(O *owner, const QVariant &userId, const QVariant &name,
        const QVariant &headUrl, const QVariant &accountId, const QVariant &fullcode, const QVariant &price,
        const QVariant &stockNum, F1 &&finish, F2 &&fail)
    {
        return call("buyStock:userId:name:headUrl:accountId:fullcode:price:stockNum:httpFinish:httpFaild:",
                    {userId, name, headUrl, accountId, fullcode, price, stockNum}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sellStock(O *owner, const QVariant &userId, const QVariant &name,
        const QVariant &headUrl, const QVariant &accountId, const QVariant &fullcode, const QVariant &price,
        const QVariant &stockNum, const QVariant &time, F1 &&finish, F2 &&fail)
    {
        return call(
                    "sellStock:userId:name:headUrl:accountId:fullcode:price:stockNum:time:httpFinish:httpFaild:",
                    {userId, name, headUrl, accountId, fullcode, price, stockNum, time}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> viewOppRecord(O *owner, const QVariant &userId, const QVariant &fullcode,
        const QVariant &time, F1 &&finish, F2 &&fail)
    {
        return call("viewOppRecord:userId:fullcode:time:httpFinish:httpFaild:", {userId, fullcode, time},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> undoPendOrder(O *owner, const QVariant &userId, const QVariant &time,
        const QVariant &oppId, const QVariant &orderId, F1 &&finish, F2 &&fail)
    {
        return call("undoPendOrder:userId:time:oppId:orderId:httpFinish:httpFaild:",
                    {userId, time, oppId, orderId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getCommentList(O *owner, const QVariant &commentId, const QVariant &fid,
        const QVariant &time, F1 &&finish, F2 &&fail)
    {
        return call("getCommentList:commentId:fid:time:httpFinish:httpFaild:", {commentId, fid, time}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getCommentLastList(O *owner, const QVariant &commentId, const QVariant &fid,
        const QVariant &time, F1 &&finish, F2 &&fail)
    {
        return call("getCommentLastList:commentId:fid:time:httpFinish:httpFaild:", {commentId, fid, time},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> deleteCommentCommentId(O *owner, const QVariant &commentId, F1 &&finish,
        F2 &&fail)
    {
        return call("deleteComment:commentId:httpFinish:httpFaild:", {commentId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getDiscussList(O *owner, const QVariant &discussId, const QVariant &time,
        F1 &&finish, F2 &&fail)
    {
        return call("getDiscussList:discussId:time:httpFinish:httpFaild:", {discussId, time}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getDiscussLastList(O *owner, const QVariant &discussId, const QVariant &time,
        F1 &&finish, F2 &&fail)
    {
        return call("getDiscussLastList:discussId:time:httpFinish:httpFaild:", {discussId, time}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getDiscussCommentList(O *owner, const QVariant &discussId,
        const QVariant &commentId, const QVariant &time, F1 &&finish, F2 &&fail)
    {
        return call("getDiscussCommentList:discussId:commentId:time:httpFinish:httpFaild:",
                    {discussId, commentId, time}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> addDiscuss(O *owner, const QVariant &discussId, const QVariant &userId,
        const QVariant &time, const QVariant &name, const QVariant &headUrl, const QVariant &content,
        F1 &&finish, F2 &&fail)
    {
        return call("addDiscuss:discussId:userId:time:name:headUrl:content:httpFinish:httpFaild:",
                    {discussId, userId, time, name, headUrl, content}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getDiscussCommentLastList(O *owner, const QVariant &discussId,
        const QVariant &commentId, const QVariant &time, F1 &&finish, F2 &&fail)
    {
        return call("getDiscussCommentLastList:discussId:commentId:time:httpFinish:httpFaild:",
                    {discussId, commentId, time}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> deleteDiscussComment(O *owner, const QVariant &discussId,
        const QVariant &commentId, F1 &&finish, F2 &&fail)
    {
        return call("deleteDiscussComment:discussId:commentId:httpFinish:httpFaild:", {discussId, commentId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> ruzevodovirIndexUserInfo(O *owner, const QVariant &userId, F1 &&finish,
        F2 &&fail)
    {
        return call("ruzevodovirIndexUserInfo:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> ruzevodovirRankingUserInfo(O *owner, const QVariant &userId,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("ruzevodovirRankingUserInfo:userId:page:httpFinish:httpFaild:", {userId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> ruzevodovirGameRoomList(O *owner, const QVariant &userId, const QVariant &page,
        const QVariant &type, F1 &&finish, F2 &&fail)
    {
        return call("ruzevodovirGameRoomList:userId:page:type:httpFinish:httpFaild:", {userId, page, type},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> ruzevodovirGameRoomDetailInfo(O *owner, const QVariant &userId,
        const QVariant &gameId, const QVariant &playersId, F1 &&finish, F2 &&fail)
    {
        return call("ruzevodovirGameRoomDetailInfo:userId:gameId:playersId:httpFinish:httpFaild:",
                    {userId, gameId, playersId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqMultiRuzevodovirGameStart(O *owner, const QVariant &userId,
        const QVariant &gameId, const QVariant &players, F1 &&finish, F2 &&fail)
    {
        return call("reqMultiRuzevodovirGameStart:userId:gameId:players:httpFinish:httpFaild:",
                    {userId, gameId, players}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> ruzevodovirCommentList(O *owner, const QVariant &userId, const QVariant &gameId,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("ruzevodovirCommentList:userId:gameId:page:httpFinish:httpFaild:", {userId, gameId, page},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> ruzevodovirSubmitAnswer(O *owner, const QVariant &userId, const QVariant &gameId,
        const QVariant &playersId, const QVariant &answer, const QVariant &desc, const QVariant &sort,
        const QVariant &wrgnum, F1 &&finish, F2 &&fail)
    {
        return call(
                    "ruzevodovirSubmitAnswer:userId:gameId:playersId:answer:desc:sort:wrgnum:httpFinish:httpFaild:",
                    {userId, gameId, playersId, answer, desc, sort, wrgnum}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> ruzevodovirGetGameState(O *owner, const QVariant &userId, const QVariant &gameId,
        F1 &&finish, F2 &&fail)
    {
        return call("ruzevodovirGetGameState:userId:gameId:httpFinish:httpFaild:", {userId, gameId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqRuzevodovirAddQuestion(O *owner, const QVariant &userId,
        const QVariant &question, const QVariant &answer, F1 &&finish, F2 &&fail)
    {
        return call("reqRuzevodovirAddQuestion:userId:question:answer:httpFinish:httpFaild:",
                    {userId, question, answer}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> ruzevodovirAddComment(O *owner, const QVariant &userId, const QVariant &gameId,
        const QVariant &comment, const QVariant &cuserId, F1 &&finish, F2 &&fail)
    {
        return call("ruzevodovirAddComment:userId:gameId:comment:cuserId:httpFinish:httpFaild:",
                    {userId, gameId, comment, cuserId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> ruzevodovirDeleteComment(O *owner, const QVariant &cId, F1 &&finish, F2 &&fail)
    {
        return call("ruzevodovirDeleteComment:cId:httpFinish:httpFaild:", {cId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqRuzevodovirPlayerQuestion(O *owner, const QVariant &userId,
        const QVariant &type, const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqRuzevodovirPlayerQuestion:userId:type:page:httpFinish:httpFaild:",
                    {userId, type, page}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> ruzevodovirIsPart(O *owner, const QVariant &userId, const QVariant &gameId,
        F1 &&finish, F2 &&fail)
    {
        return call("ruzevodovirIsPart:userId:gameId:httpFinish:httpFaild:", {userId, gameId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> ruzevodovirResetStartTime(O *owner, const QVariant &userId,
        const QVariant &gameId, F1 &&finish, F2 &&fail)
    {
        return call("ruzevodovirResetStartTime:userId:gameId:httpFinish:httpFaild:", {userId, gameId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqMyZuqStockGroups(O *owner, const QVariant &userId, const QVariant &page,
        F1 &&finish, F2 &&fail)
    {
        return call("reqMyZuqStockGroups:userId:page:httpFinish:httpFaild:", {userId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqMyZuqStockGroupsMessage(O *owner, const QVariant &userId,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqMyZuqStockGroupsMessage:userId:page:httpFinish:httpFaild:", {userId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqSearchResultForGroupsName(O *owner, const QVariant &qunName,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqSearchResultForGroupsName:qunName:page:httpFinish:httpFaild:", {qunName, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> createZuqStockGroup(O *owner, const QVariant &userId, const QVariant &qunName,
        const QVariant &qunDesc, const QVariant &qunPlacard, const QVariant &fileName, F1 &&finish, F2 &&fail)
    {
        return call("createZuqStockGroup:userId:qunName:qunDesc:qunPlacard:fileName:httpFinish:httpFaild:",
                    {userId, qunName, qunDesc, qunPlacard, fileName}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqUpdateZuqStockGroupInfo(O *owner, const QVariant &qunId,
        const QVariant &userId, const QVariant &qunName, const QVariant &qunDesc, const QVariant &qunPlacard,
        F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqUpdateZuqStockGroupInfo:qunId:userId:qunName:qunDesc:qunPlacard:httpFinish:httpFaild:",
                    {qunId, userId, qunName, qunDesc, qunPlacard}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqUpdateZuqStockGroupInfo(O *owner, const QVariant &qunId,
        const QVariant &userId, const QVariant &qunName, const QVariant &qunDesc, const QVariant &qunPlacard,
        const QVariant &fileName, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqUpdateZuqStockGroupInfo:qunId:userId:qunName:qunDesc:qunPlacard:fileName:httpFinish:httpFaild:",
                    {qunId, userId, qunName, qunDesc, qunPlacard, fileName}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqIsMemberOfGroupAccordingToGroupId(O *owner, const QVariant &qunId,
        const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqIsMemberOfGroupAccordingToGroupId:qunId:userId:httpFinish:httpFaild:",
                    {qunId, userId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGroupMemberData(O *owner, const QVariant &qunId, F1 &&finish, F2 &&fail)
    {
        return call("reqGroupMemberData:qunId:httpFinish:httpFaild:", {qunId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqApplyJoinGroup(O *owner, const QVariant &userId, const QVariant &qunId,
        const QVariant &content, F1 &&finish, F2 &&fail)
    {
        return call("reqApplyJoinGroup:userId:qunId:content:httpFinish:httpFaild:", {userId, qunId, content},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqLeaveGroup(O *owner, const QVariant &qunId, const QVariant &userId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqLeaveGroup:qunId:userId:httpFinish:httpFaild:", {qunId, userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqMyInfoInGroup(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqMyInfoInGroup:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqSaveMyModifyInfo(O *owner, const QVariant &userId, const QVariant &userCard,
        F1 &&finish, F2 &&fail)
    {
        return call("reqSaveMyModifyInfo:userId:userCard:httpFinish:httpFaild:", {userId, userCard}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqMyZuqStockGroupComponents(O *owner, const QVariant &userId, F1 &&finish,
        F2 &&fail)
    {
        return call("reqMyZuqStockGroupComponents:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqAgreeJoinMyGroupMsg(O *owner, const QVariant &userId, const QVariant &msgId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqAgreeJoinMyGroupMsg:userId:msgId:httpFinish:httpFaild:", {userId, msgId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqIgnoreAboutMyMsg(O *owner, const QVariant &userId, const QVariant &msgId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqIgnoreAboutMyMsg:userId:msgId:httpFinish:httpFaild:", {userId, msgId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqZuqStockGroupIsNewMyMsg(O *owner, const QVariant &userId,
        const QVariant &msgTime, F1 &&finish, F2 &&fail)
    {
        return call("reqZuqStockGroupIsNewMyMsg:userId:msgTime:httpFinish:httpFailed:", {userId, msgTime},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqZuqStockGroupDynamics(O *owner, const QVariant &qunId, const QVariant &page,
        F1 &&finish, F2 &&fail)
    {
        return call("reqZuqStockGroupDynamics:qunId:page:httpFinish:httpFaild:", {qunId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqZuqStockGroupGetLastChatList(O *owner, const QVariant &qunId,
        const QVariant &userId, const QVariant &updateTime, F1 &&finish, F2 &&fail)
    {
        return call("reqZuqStockGroupGetLastChatList:qunId:userId:updateTime:httpFinish:httpFaild:",
                    {qunId, userId, updateTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqZuqStockGroupGetHistoryChatList(O *owner, const QVariant &qunId,
        const QVariant &userId, const QVariant &updateTime, F1 &&finish, F2 &&fail)
    {
        return call("reqZuqStockGroupGetHistoryChatList:qunId:userId:updateTime:httpFinish:httpFaild:",
                    {qunId, userId, updateTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqZuqStockGroupSendChat(O *owner, const QVariant &qunId, const QVariant &userId,
        const QVariant &content, F1 &&finish, F2 &&fail)
    {
        return call("reqZuqStockGroupSendChat:qunId:userId:content:httpFinish:httpFaild:",
                    {qunId, userId, content}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqZuqStockGroupSendFile(O *owner, const QVariant &qunId, const QVariant &userId,
        const QVariant &type, const QVariant &fileName, F1 &&finish, F2 &&fail)
    {
        return call("reqZuqStockGroupSendFile:qunId:userId:type:fileName:httpFinish:httpFaild:",
                    {qunId, userId, type, fileName}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqZuqStockGroupNewspaperArticle(O *owner, const QVariant &qunId,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqZuqStockGroupNewspaperArticle:qunId:page:httpFinish:httpFaild:", {qunId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqZuqStockGroupArticleContent(O *owner, const QVariant &qunId,
        const QVariant &paperRelArticleId, F1 &&finish, F2 &&fail)
    {
        return call("reqZuqStockGroupArticleContent:qunId:paperRelArticleId:httpFinish:httpFaild:",
                    {qunId, paperRelArticleId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqZuqStockGroupArticleReply(O *owner, const QVariant &paperRelArticleId,
        const QVariant &page, const QVariant &qunId, F1 &&finish, F2 &&fail)
    {
        return call("reqZuqStockGroupArticleReply:paperRelArticleId:page:qunId:httpFinish:httpFaild:",
                    {paperRelArticleId, page, qunId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqZuqStockGroupArticleAddReview(O *owner, const QVariant &useId,
        const QVariant &reviewContent, const QVariant &paperRelArticleId, const QVariant &qunId, F1 &&finish,
        F2 &&fail)
    {
        return call(
                    "reqZuqStockGroupArticleAddReview:useId:reviewContent:paperRelArticleId:qunId:httpFinish:httpFaild:",
                    {useId, reviewContent, paperRelArticleId, qunId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqZuqStockGroupArticleAddReply(O *owner, const QVariant &userId,
        const QVariant &reviewContent, const QVariant &articleReviewId, const QVariant &qunId,
        const QVariant &paperRelArticleId, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqZuqStockGroupArticleAddReply:userId:reviewContent:articleReviewId:qunId:paperRelArticleId:httpFinish:httpFaild:",
                    {userId, reviewContent, articleReviewId, qunId, paperRelArticleId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqDeleteZuqStockGroupArticleReviewOrReply(O *owner,
        const QVariant &articleReviewId, F1 &&finish, F2 &&fail)
    {
        return call("ReqDeleteZuqStockGroupArticleReviewOrReply:articleReviewId:httpFinish:httpFaild:",
                    {articleReviewId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkGetOrderTalk(O *owner, const QVariant &userId, const QVariant &page,
        F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkGetOrderTalk:userId:page:httpFinish:httpFailed:", {userId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkGetCreateTalk(O *owner, const QVariant &userId, const QVariant &page,
        F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkGetCreateTalk:userId:page:httpFinish:httpFailed:", {userId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkCreateTalk(O *owner, const QVariant &userId,
        const QVariant &talkName, const QVariant &talkDesc, const QVariant &logoImgName, F1 &&finish,
        F2 &&fail)
    {
        return call("reqStockTalkCreateTalk:userId:talkName:talkDesc:logoImgName:httpFinish:httpFailed:",
                    {userId, talkName, talkDesc, logoImgName}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkDelTalk(O *owner, const QVariant &userId, const QVariant &talkId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkDelTalk:userId:talkId:httpFinish:httpFailed:", {userId, talkId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkHotTalk(O *owner, const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkHotTalk:page:httpFinish:httpFailed:", {page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkRecommendTalk(O *owner, const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkRecommendTalk:page:httpFinish:httpFailed:", {page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkLatestTalk(O *owner, const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkLatestTalk:page:httpFinish:httpFailed:", {page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkFriendTalk(O *owner, const QVariant &page, const QVariant &userId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkFriendTalk:page:userId:httpFinish:httpFailed:", {page, userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkSearchTalk(O *owner, const QVariant &page, const QVariant &talkName,
        F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkSearchTalk:page:talkName:httpFinish:httpFailed:", {page, talkName}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkGetBanner(O *owner, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkGetBanner:httpFinish:httpFailed:", {}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkGetGuestIssue(O *owner, const QVariant &page, const QVariant &userId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkGetGuestIssue:page:userId:httpFinish:httpFailed:", {page, userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkGetIsNew(O *owner, const QVariant &userId, const QVariant &orderTime,
        const QVariant &createTime, const QVariant &guestTime, const QVariant &msgTime, F1 &&finish,
        F2 &&fail)
    {
        return call(
                    "reqStockTalkGetIsNew:userId:orderTime:createTime:guestTime:msgTime:httpFinish:httpFailed:",
                    {userId, orderTime, createTime, guestTime, msgTime}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkQuitTalk(O *owner, const QVariant &userId, const QVariant &talkId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkQuitTalk:userId:talkId:httpFinish:httpFailed:", {userId, talkId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkGetTalkIssue(O *owner, const QVariant &page, const QVariant &userId,
        const QVariant &talkId, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkGetTalkIssue:page:userId:talkId:httpFinish:httpFailed:",
                    {page, userId, talkId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkSubscribe(O *owner, const QVariant &userId, const QVariant &talkId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkSubscribe:userId:talkId:httpFinish:httpFailed:", {userId, talkId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkSubscriberInfo(O *owner, const QVariant &talkId,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkSubscriberInfo:talkId:page:httpFinish:httpFailed:", {talkId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkUpdateTalk(O *owner, const QVariant &talkId, const QVariant &userId,
        const QVariant &talkName, const QVariant &talkDesc, const QVariant &fileName, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkUpdateTalk:talkId:userId:talkName:talkDesc:fileName:httpFinish:httpFailed:",
                    {talkId, userId, talkName, talkDesc, fileName}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkUpdateTalk(O *owner, const QVariant &talkId, const QVariant &userId,
        const QVariant &talkName, const QVariant &talkDesc, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkUpdateTalk:talkId:userId:talkName:talkDesc:httpFinish:httpFailed:",
                    {talkId, userId, talkName, talkDesc}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkDelIssue(O *owner, const QVariant &issueId, const QVariant &userId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkDelIssue:issueId:userId:httpFinish:httpFailed:", {issueId, userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkGetIssueAndGuest(O *owner, const QVariant &issueId, F1 &&finish,
        F2 &&fail)
    {
        return call("reqStockTalkGetIssueAndGuest:issueId:httpFinish:httpFailed:", {issueId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkCreateIssue(O *owner, const QVariant &userId, const QVariant &talkId,
        const QVariant &guestIds, const QVariant &issueTitle, const QVariant &bgMusic, const QVariant &second,
        const QVariant &fileName, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqStockTalkCreateIssue:userId:talkId:guestIds:issueTitle:bgMusic:second:fileName:httpFinish:httpFailed:",
                    {userId, talkId, guestIds, issueTitle, bgMusic, second, fileName}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkSendContent(O *owner, const QVariant &issueId,
        const QVariant &userId, const QVariant &second, const QVariant &type, const QVariant &fileName,
        const QVariant &isGuest, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqStockTalkSendContent:issueId:userId:second:type:fileName:isGuest:httpFinish:httpFailed:",
                    {issueId, userId, second, type, fileName, isGuest}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkGetAttach(O *owner, const QVariant &issueId,
        const QVariant &updateTime, const QVariant &attachId, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkGetAttach:issueId:updateTime:attachId:httpFinish:httpFailed:",
                    {issueId, updateTime, attachId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkGetSpeak(O *owner, const QVariant &issueId, const QVariant &floor,
        const QVariant &count, const QVariant &addPlay, const QVariant &info, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkGetSpeak:issueId:floor:count:addPlay:info:httpFinish:httpFailed:",
                    {issueId, floor, count, addPlay, info}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkGetShare(O *owner, const QVariant &issueId, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkGetShare:issueId:httpFinish:httpFailed:", {issueId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkGetComment(O *owner, const QVariant &issueId,
        const QVariant &updateTime, const QVariant &commentId, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkGetComment:issueId:updateTime:commentId:httpFinish:httpFailed:",
                    {issueId, updateTime, commentId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkGetListen(O *owner, const QVariant &issueId, const QVariant &start,
        const QVariant &num, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkGetListen:issueId:start:num:httpFinish:httpFailed:", {issueId, start, num},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkAddListen(O *owner, const QVariant &issueId, const QVariant &userId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkAddListen:issueId:userId:httpFinish:httpFailed:", {issueId, userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStocktalkAddComment(O *owner, const QVariant &issueId, const QVariant &userId,
        const QVariant &second, const QVariant &replyId, const QVariant &fileName, F1 &&finish, F2 &&fail)
    {
        return call("reqStocktalkAddComment:issueId:userId:second:replyId:fileName:httpFinish:httpFailed:",
                    {issueId, userId, second, replyId, fileName}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStocktalkAddTextComment(O *owner, const QVariant &userId,
        const QVariant &issueId, const QVariant &replyId, const QVariant &content, F1 &&finish, F2 &&fail)
    {
        return call("reqStocktalkAddTextComment:userId:issueId:replyId:content:httpFinish:httpFailed:",
                    {userId, issueId, replyId, content}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkDelComment(O *owner, const QVariant &commentId,
        const QVariant &userId, const QVariant &hostId, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkDelComment:commentId:userId:hostId:httpFinish:httpFailed:",
                    {commentId, userId, hostId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkMyMsg(O *owner, const QVariant &userId, const QVariant &msgId,
        const QVariant &msgTime, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkMyMsg:userId:msgId:msgTime:httpFinish:httpFailed:", {userId, msgId, msgTime},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTalkGetMoreMyMsg(O *owner, const QVariant &userId, const QVariant &msgId,
        const QVariant &msgTime, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTalkGetMoreMyMsg:userId:msgId:msgTime:httpFinish:httpFailed:",
                    {userId, msgId, msgTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockPKIndexList(O *owner, const QVariant &userId, const QVariant &page,
        const QVariant &type, const QVariant &qunId, F1 &&finish, F2 &&fail)
    {
        return call("reqStockPKIndexList:userId:page:type:qunId:httpFinish:httpFaild:",
                    {userId, page, type, qunId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockPKDetail(O *owner, const QVariant &method, const QVariant &userId,
        const QVariant &kartellId, const QVariant &isQun, F1 &&finish, F2 &&fail)
    {
        return call("reqStockPKDetail:method:userId:kartellId:isQun:httpFinish:httpFaild:",
                    {method, userId, kartellId, isQun}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockPKCreatePK(O *owner, const QVariant &myUserId,
        const QVariant &othserUsersIds, const QVariant &fullcode, const QVariant &beginTime,
        const QVariant &endTime, const QVariant &awardId, const QVariant &qunId, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqStockPKCreatePK:myUserId:othserUsersIds:fullcode:beginTime:endTime:awardId:qunId:httpFinish:httpFaild:",
                    {myUserId, othserUsersIds, fullcode, beginTime, endTime, awardId, qunId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockpkCustomAward(O *owner, const QVariant &myUserId,
        const QVariant &customAward, const QVariant &isQun, F1 &&finish, F2 &&fail)
    {
        return call("reqStockpkCustomAward:myUserId:customAward:isQun:httpFinish:httpFaild:",
                    {myUserId, customAward, isQun}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockPKAddReview(O *owner, const QVariant &userId, const QVariant &kartellId,
        const QVariant &comment, const QVariant &qunId, F1 &&finish, F2 &&fail)
    {
        return call("reqStockPKAddReview:userId:kartellId:comment:qunId:httpFinish:httpFaild:",
                    {userId, kartellId, comment, qunId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockPKAddReview(O *owner, const QVariant &userId, const QVariant &kartellId,
        const QVariant &comment, F1 &&finish, F2 &&fail)
    {
        return call("reqStockPKAddReview:userId:kartellId:comment:httpFinish:httpFaild:",
                    {userId, kartellId, comment}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockPKAddReview(O *owner, const QVariant &userId, const QVariant &kartellId,
        const QVariant &type, const QVariant &second, const QVariant &fileName, F1 &&finish, F2 &&fail)
    {
        return call("reqStockPKAddReview:userId:kartellId:type:second:fileName:httpFinish:httpFaild:",
                    {userId, kartellId, type, second, fileName}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockPKGetReviewList(O *owner, const QVariant &userId,
        const QVariant &kartellId, const QVariant &page, const QVariant &isQun, F1 &&finish, F2 &&fail)
    {
        return call("reqStockPKGetReviewList:userId:kartellId:page:isQun:httpFinish:httpFaild:",
                    {userId, kartellId, page, isQun}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockPKAcceptWar(O *owner, const QVariant &userId, const QVariant &kartellId,
        const QVariant &fullcode, const QVariant &qunId, F1 &&finish, F2 &&fail)
    {
        return call("reqStockPKAcceptWar:userId:kartellId:fullcode:qunId:httpFinish:httpFaild:",
                    {userId, kartellId, fullcode, qunId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockpkPKStatus(O *owner, const QVariant &kartellId, const QVariant &isQun,
        F1 &&finish, F2 &&fail)
    {
        return call("reqStockpkPKStatus:kartellId:isQun:httpFinish:httpFaild:", {kartellId, isQun}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVsGameGetMyGame(O *owner, const QVariant &userId, const QVariant &time,
        F1 &&finish, F2 &&fail)
    {
        return call("reqVsGameGetMyGame:userId:time:httpFinish:httpFaild:", {userId, time}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVsGameGetPlaceGame(O *owner, const QVariant &userId, const QVariant &page,
        F1 &&finish, F2 &&fail)
    {
        return call("reqVsGameGetPlaceGame:userId:page:httpFinish:httpFaild:", {userId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVsGameGetMyAttGame(O *owner, const QVariant &userId, const QVariant &page,
        F1 &&finish, F2 &&fail)
    {
        return call("reqVsGameGetMyAttGame:userId:page:httpFinish:httpFaild:", {userId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVsGameGetTeamGame(O *owner, const QVariant &userId, const QVariant &uid1,
        const QVariant &uid2, const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqVsGameGetTeamGame:userId:uid1:uid2:page:httpFinish:httpFaild:",
                    {userId, uid1, uid2, page}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVsGameGoToRandRoom(O *owner, const QVariant &userId, const QVariant &fdm,
        F1 &&finish, F2 &&fail)
    {
        return call("reqVsGameGoToRandRoom:userId:fdm:httpFinish:httpFaild:", {userId, fdm}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVsGameGoToFrRoom(O *owner, const QVariant &userId, const QVariant &fdm,
        const QVariant &frId, F1 &&finish, F2 &&fail)
    {
        return call("reqVsGameGoToFrRoom:userId:fdm:frId:httpFinish:httpFaild:", {userId, fdm, frId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVsGameFriendJoinRandRoom(O *owner, const QVariant &userId,
        const QVariant &fdm, const QVariant &roomId, F1 &&finish, F2 &&fail)
    {
        return call("reqVsGameFriendJoinRandRoom:userId:fdm:roomId:httpFinish:httpFaild:",
                    {userId, fdm, roomId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVsGameUserInfo(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqVsGameUserInfo:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVsGameUserInfoWithTeam(O *owner, const QVariant &userId, const QVariant &page,
        F1 &&finish, F2 &&fail)
    {
        return call("reqVsGameUserInfoWithTeam:userId:page:httpFinish:httpFaild:", {userId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVsGameUserTeam(O *owner, const QVariant &userId, const QVariant &page,
        F1 &&finish, F2 &&fail)
    {
        return call("reqVsGameUserTeam:userId:page:httpFinish:httpFaild:", {userId, page}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVsGameUserFindFriendsInfo(O *owner, const QVariant &userId, F1 &&finish,
        F2 &&fail)
    {
        return call("reqVsGameUserFindFriendsInfo:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqCreateStockPKTeam(O *owner, const QVariant &userId, const QVariant &friendId,
        const QVariant &teamName, F1 &&finish, F2 &&fail)
    {
        return call("reqCreateStockPKTeam:userId:friendId:teamName:httpFinish:httpFaild:",
                    {userId, friendId, teamName}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStoCkTeamPKRanking(O *owner, const QVariant &userId, const QVariant &type,
        F1 &&finish, F2 &&fail)
    {
        return call("reqStoCkTeamPKRanking:userId:type:httpFinish:httpFaild:", {userId, type}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTeamPKLastCommentData(O *owner, const QVariant &userId,
        const QVariant &roomId, const QVariant &createTime, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTeamPKLastCommentData:userId:roomId:createTime:httpFinish:httpFailed:",
                    {userId, roomId, createTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTeamPKHisCommentData(O *owner, const QVariant &userId,
        const QVariant &roomId, const QVariant &createTime, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTeamPKHisCommentData:userId:roomId:createTime:httpFinish:httpFailed:",
                    {userId, roomId, createTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTeamPKSendComment(O *owner, const QVariant &userId,
        const QVariant &roomId, const QVariant &content, const QVariant &reUid, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTeamPKSendComment:userId:roomId:content:reUid:httpFinish:httpFailed:",
                    {userId, roomId, content, reUid}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTeamPKSendComment(O *owner, const QVariant &userId,
        const QVariant &roomId, const QVariant &content, const QVariant &type, const QVariant &reUid,
        const QVariant &second, const QVariant &fileName, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqStockTeamPKSendComment:userId:roomId:content:type:reUid:second:fileName:httpFinish:httpFailed:",
                    {userId, roomId, content, type, reUid, second, fileName}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTeamPKDeleteComment(O *owner, const QVariant &userId,
        const QVariant &reviewId, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTeamPKDeleteComment:userId:reviewId:httpFinish:httpFailed:", {userId, reviewId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVsGameUpdateStockPKTeam(O *owner, const QVariant &teamId,
        const QVariant &teamName, F1 &&finish, F2 &&fail)
    {
        return call("reqVsGameUpdateStockPKTeam:teamId:teamName:httpFinish:httpFaild:", {teamId, teamName},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTeamPKFriendRank(O *owner, const QVariant &userId, F1 &&finish,
        F2 &&fail)
    {
        return call("reqStockTeamPKFriendRank:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTeamPKCompetitionDetail(O *owner, const QVariant &userId,
        const QVariant &roomId, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTeamPKCompetitionDetail:userId:roomId:httpFinish:httpFaild:", {userId, roomId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTeamPKAddFocus(O *owner, const QVariant &userId, const QVariant &roomId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqStockTeamPKAddFocus:userId:roomId:httpFinish:httpFaild:", {userId, roomId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTeamPKCancelFocus(O *owner, const QVariant &userId,
        const QVariant &roomId, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTeamPKCancelFocus:userId:roomId:httpFinish:httpFaild:", {userId, roomId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTeamPKGetTime(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTeamPKGetTime:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockTeamPKRemindTa(O *owner, const QVariant &userId, const QVariant &frId,
        const QVariant &roomId, F1 &&finish, F2 &&fail)
    {
        return call("reqStockTeamPKRemindTa:userId:frId:roomId:httpFinish:httpFaild:", {userId, frId, roomId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqVsGameGetDes(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqVsGameGetDes:userId:httpFinish:httpFaild:", {userId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> addComment(O *owner, const QVariant &type, const QVariant &fileName,
        const QVariant &second, const QVariant &commentId, const QVariant &userId, const QVariant &fid,
        const QVariant &content, const QVariant &name, const QVariant &headUrl, const QVariant &time,
        const QVariant &replyUid, F1 &&finish, F2 &&fail)
    {
        return call(
                    "addComment:type:fileName:second:commentId:userId:fid:content:name:headUrl:time:replyUid:httpFinish:httpFaild:",
                    {type, fileName, second, commentId, userId, fid, content, name, headUrl, time, replyUid},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> addDiscussComment(O *owner, const QVariant &type, const QVariant &fileName,
        const QVariant &second, const QVariant &userId, const QVariant &discussId, const QVariant &commentId,
        const QVariant &time, const QVariant &name, const QVariant &headUrl, const QVariant &content,
        const QVariant &replyUid, F1 &&finish, F2 &&fail)
    {
        return call(
                    "addDiscussComment:type:fileName:second:userId:discussId:commentId:time:name:headUrl:content:replyUid:httpFinish:httpFaild:",
                    {type, fileName, second, userId, discussId, commentId, time, name, headUrl, content, replyUid},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
};
