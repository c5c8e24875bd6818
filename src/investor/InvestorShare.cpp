/*
 * Routes a share request by its menu index to the community composer, WeChat or Weibo.
 */
#include "investor/InvestorShare.h"

#include "core/QMXBaseViewController.h"
#include "core/UIImageSize.h"
#include "share/ShareToWeiboOrWeixin.h"

namespace investorshare {

void share(QMXBaseViewController *from, ShareToWeiboOrWeixin &weibo, int target, const QString &shortText,
           const QString &longText)
{
    switch (target) {
    case Board:
    case Feed:
        // Board and Feed use the same composer; the last argument, true for Board alone, tells
        // them apart.
        ShareToWeiboOrWeixin::stockBarOrFirendGroundShareTextAndImageWithController(
            from, {UIImageSize::screenShotByView(from)}, shortText, true, target == Board);
        break;
    case WeChatFriend:
    case WeChatMoments:
        if (ShareToWeiboOrWeixin::checkWXCanShare())
            ShareToWeiboOrWeixin::weiXinFinishToEditPageWithViewController(
                from, target == WeChatFriend, QStringLiteral("快来玩【rorev】"), QStringLiteral("MyAccountViewController"),
                longText);
        break;
    case Weibo:
        // The text is stored before the sign-in starts, because the later
        // sinaLoginFinishToEditPage() call that opens the editor passes none.
        weibo.setDetailText(longText);
        weibo.sinaLoginPressed();
        break;
    default:
        break;
    }
}

} // namespace investorshare
