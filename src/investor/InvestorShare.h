#pragma once

#include <QString>

class QMXBaseViewController;
class ShareToWeiboOrWeixin;

// The sharing rows every menu of the investor game ends with, in the menu's order: the community
// board, the friends' feed, a WeChat friend, WeChat moments and Sina Weibo. The composers get a
// screenshot of the screen with the short text (and the alert that offers going back); WeChat and
// Weibo get the long text, WeChat with the game's title and its home as the screen to open, and only
// when WeChat can share (it says so itself otherwise). Weibo starts the sign-in of `weibo`, whose
// delegate ends the progress and opens the editor (button type 16) when it is done.
namespace investorshare {

enum Target { Board = 0, Feed, WeChatFriend, WeChatMoments, Weibo, TargetCount };

// Shares to `target` (a value outside the targets does nothing).
void share(QMXBaseViewController *from, ShareToWeiboOrWeixin &weibo, int target, const QString &shortText,
           const QString &longText);

} // namespace investorshare
