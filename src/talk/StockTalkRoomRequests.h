#pragma once

// How the talk-show screens (the issue room, its audience, the home and the messages) reach the
// talk-show server: one call per operation, by the operation's full selector and its arguments in
// the selector's order, answered by exactly one of the two callbacks (unless the owner went first). The program's form sends through the
// components request builder; tests install a recording form (setShared answers the previous one,
// so a test puts it back) to see every request's fields and answer it as they choose.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class StockTalkRoomRequests {
public:
    using Finish = std::function<void(const QVariant &reply)>;
    using Fail = std::function<void()>;

    static inline const QString GetSpeak =
        QStringLiteral("reqStockTalkGetSpeak:issueId:floor:count:addPlay:info:httpFinish:httpFailed:");
    static inline const QString GetComment =
        QStringLiteral("reqStockTalkGetComment:issueId:updateTime:commentId:httpFinish:httpFailed:");
    static inline const QString AddListen = QStringLiteral("reqStockTalkAddListen:issueId:userId:httpFinish:httpFailed:");
    static inline const QString GetListen =
        QStringLiteral("reqStockTalkGetListen:issueId:start:num:httpFinish:httpFailed:");
    static inline const QString Subscribe = QStringLiteral("reqStockTalkSubscribe:userId:talkId:httpFinish:httpFailed:");
    static inline const QString SendContent =
        QStringLiteral("reqStockTalkSendContent:issueId:userId:second:type:fileName:isGuest:httpFinish:httpFailed:");
    static inline const QString AddComment =
        QStringLiteral("reqStocktalkAddComment:issueId:userId:second:replyId:fileName:httpFinish:httpFailed:");
    static inline const QString AddTextComment =
        QStringLiteral("reqStocktalkAddTextComment:userId:issueId:replyId:content:httpFinish:httpFailed:");
    static inline const QString DelComment =
        QStringLiteral("reqStockTalkDelComment:commentId:userId:hostId:httpFinish:httpFailed:");
    static inline const QString GetShare = QStringLiteral("reqStockTalkGetShare:issueId:httpFinish:httpFailed:");
    static inline const QString GetAttach =
        QStringLiteral("reqStockTalkGetAttach:issueId:updateTime:attachId:httpFinish:httpFailed:");

    // The talk-show home, its edit screen and the messages.
    static inline const QString GetBanner = QStringLiteral("reqStockTalkGetBanner:httpFinish:httpFailed:");
    static inline const QString GetOrderTalk = QStringLiteral("reqStockTalkGetOrderTalk:userId:page:httpFinish:httpFailed:");
    static inline const QString GetCreateTalk =
        QStringLiteral("reqStockTalkGetCreateTalk:userId:page:httpFinish:httpFailed:");
    static inline const QString GetIsNew = QStringLiteral(
        "reqStockTalkGetIsNew:userId:orderTime:createTime:guestTime:msgTime:httpFinish:httpFailed:");
    static inline const QString QuitTalk = QStringLiteral("reqStockTalkQuitTalk:userId:talkId:httpFinish:httpFailed:");
    static inline const QString DelTalk = QStringLiteral("reqStockTalkDelTalk:userId:talkId:httpFinish:httpFailed:");
    static inline const QString MyMsg = QStringLiteral("reqStockTalkMyMsg:userId:msgId:msgTime:httpFinish:httpFailed:");
    static inline const QString GetMoreMyMsg =
        QStringLiteral("reqStockTalkGetMoreMyMsg:userId:msgId:msgTime:httpFinish:httpFailed:");

    // Finding and following columns: the browser's tabs, the search, the guest issues, a column's
    // page and its subscribers.
    static inline const QString HotTalk = QStringLiteral("reqStockTalkHotTalk:page:httpFinish:httpFailed:");
    static inline const QString RecommendTalk = QStringLiteral("reqStockTalkRecommendTalk:page:httpFinish:httpFailed:");
    static inline const QString LatestTalk = QStringLiteral("reqStockTalkLatestTalk:page:httpFinish:httpFailed:");
    static inline const QString FriendTalk = QStringLiteral("reqStockTalkFriendTalk:page:userId:httpFinish:httpFailed:");
    static inline const QString SearchTalk = QStringLiteral("reqStockTalkSearchTalk:page:talkName:httpFinish:httpFailed:");
    static inline const QString GetGuestIssue = QStringLiteral("reqStockTalkGetGuestIssue:page:userId:httpFinish:httpFailed:");
    static inline const QString GetTalkIssue =
        QStringLiteral("reqStockTalkGetTalkIssue:page:userId:talkId:httpFinish:httpFailed:");
    static inline const QString SubscriberInfo =
        QStringLiteral("reqStockTalkSubscriberInfo:talkId:page:httpFinish:httpFailed:");

    // Making shows: a new column, its settings (with or without a new logo), deleting one of its
    // issues, a new issue with its first floor, an invited guest's look at the issue, and the card
    // that announces a new issue on the community board (sent through the main request builder).
    static inline const QString CreateTalk =
        QStringLiteral("reqStockTalkCreateTalk:userId:talkName:talkDesc:logoImgName:httpFinish:httpFailed:");
    static inline const QString UpdateTalkWithLogo =
        QStringLiteral("reqStockTalkUpdateTalk:talkId:userId:talkName:talkDesc:fileName:httpFinish:httpFailed:");
    static inline const QString UpdateTalk =
        QStringLiteral("reqStockTalkUpdateTalk:talkId:userId:talkName:talkDesc:httpFinish:httpFailed:");
    static inline const QString DelIssue = QStringLiteral("reqStockTalkDelIssue:issueId:userId:httpFinish:httpFailed:");
    static inline const QString CreateIssue = QStringLiteral(
        "reqStockTalkCreateIssue:userId:talkId:guestIds:issueTitle:bgMusic:second:fileName:httpFinish:httpFailed:");
    static inline const QString GetIssueAndGuest =
        QStringLiteral("reqStockTalkGetIssueAndGuest:issueId:httpFinish:httpFailed:");
    static inline const QString PlazaShare = QStringLiteral(
        "talkieAddTalkiePlazaShare:userId:say:stype:title:content:params:pkg:cls:pview:httpFinish:httpFaild:");

    virtual ~StockTalkRoomRequests();

    // Sends the operation for `owner`; answers false when nothing went out (then neither callback
    // comes). Callbacks never reach an owner that has been destroyed.
    virtual bool send(QObject *owner, const QString &selector, const QVariantList &args, Finish finish, Fail fail);

    static StockTalkRoomRequests &shared();
    // Installs another form (null: the program's own); answers the previous one.
    static std::unique_ptr<StockTalkRoomRequests> setShared(std::unique_ptr<StockTalkRoomRequests> requests);
};
