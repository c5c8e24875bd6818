#pragma once

// The team PK's share menu (menu type 3) carried out for one screen: rows 0 and 1 put a card of
// the game into the community board or the friends' feed (with the back alert), rows 2 and 3
// share a screenshot to WeChat (a chat, the moments) when WeChat can share, row 4 signs in to
// Sina Weibo with the progress display up and opens the Weibo edit page with button type 3.
// Rows above 4 do nothing. Every road goes through StockTeamPKCommentVC's share road, so tests
// can record what would have been shared.
#include "share/ShareToWeiboOrWeixin.h"
#include "toolkit/WeiboFriendCheck.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class QMXBaseViewController;

class TeamPkSharer : public WeiboFriendDelegate {
public:
    // The component whose logo and name the shares carry.
    static inline const QString AppScreen = QStringLiteral("StockPKIndexViewController");
    static inline const QString WeChatTitle = QStringLiteral("快来玩【ruve】");

    explicit TeamPkSharer(QMXBaseViewController *screen);
    ~TeamPkSharer() override;

    // A card of the game: type "stockpk", title "荐股2v2", the text as content, the component's
    // logo, the Android activity and package, the screen that opens it and its parameters.
    static ShareToWeiboOrWeixin::Item card(const QString &text, const QString &activity, const QString &screen,
                                           const QVariantMap &param);
    // The share text of the game: the product's frame around `middle`.
    static QString frameText(const QString &middle);

    void shareRow(int row, const QString &text, const ShareToWeiboOrWeixin::Item &card);

    void weiboFriendLoginFinish() override;
    void weiboFriendError(int code) override;

private:
    QMXBaseViewController *m_screen;
    std::unique_ptr<ShareToWeiboOrWeixin> m_shareToWeibo;
};
