/*
 * Carries out one row of the share menu: shareRow picks the branch by row number and uses the
 * function installed in the current share road, falling back on ShareToWeiboOrWeixin when that
 * slot is empty. Weibo takes two steps. shareRow puts the progress display up and starts the
 * sign-in, and the delegate callbacks take the display down and, after a successful login, go on
 * to the edit page.
 */
#include "pk/TeamPkSharing.h"

#include "pk/StockTeamPKCommentVC.h"

#include "core/QMXBaseViewController.h"

#include <QJsonDocument>

TeamPkSharer::TeamPkSharer(QMXBaseViewController *screen) : m_screen(screen)
{
}

TeamPkSharer::~TeamPkSharer() = default;

ShareToWeiboOrWeixin::Item TeamPkSharer::card(const QString &text, const QString &activity, const QString &screen,
                                              const QVariantMap &param)
{
    ShareToWeiboOrWeixin::Item item;
    item.type = QStringLiteral("stockpk");
    item.title = QStringLiteral("荐股2v2");
    item.content = text;
    item.icon = ShareToWeiboOrWeixin::getAppLogoWithAppMainViewControllerName(AppScreen);
    item.cls = activity;
    item.pkg = QStringLiteral("com.pellum.stockpk");
    item.pview = screen;
    // The parameters travel as one compact JSON string; an empty map becomes "{}".
    item.param = QString::fromUtf8(QJsonDocument::fromVariant(param).toJson(QJsonDocument::Compact));
    return item;
}

QString TeamPkSharer::frameText(const QString &middle)
{
    return QStringLiteral("我正在\"溪石港\"") + middle + QStringLiteral("\"溪石港\"免费手机炒股软件简介:")
        + StockTeamPKCommentVC::productAddress();
}

void TeamPkSharer::shareRow(int row, const QString &text, const ShareToWeiboOrWeixin::Item &card)
{
    const StockTeamPKCommentVC::ShareRoad &road = StockTeamPKCommentVC::currentShareRoad();
    switch (row) {
    case 0:
    case 1:
        if (road.card)
            road.card(m_screen, card, true, row == 0);
        else
            ShareToWeiboOrWeixin::stockBarOrFirendGroundSharePaperWithController(m_screen, card, true, row == 0);
        break;
    case 2:
    case 3: {
        const bool can = road.canWeChat ? road.canWeChat() : ShareToWeiboOrWeixin::checkWXCanShare();
        // Without WeChat the row ends here quietly, with no message from this method.
        if (!can)
            break;
        if (road.weChat)
            road.weChat(m_screen, row == 2, WeChatTitle, AppScreen, text);
        else
            ShareToWeiboOrWeixin::weiXinFinishShareImageWithViewController(m_screen, row == 2, WeChatTitle, AppScreen, text);
        break;
    }
    case 4:
        if (road.weibo) {
            road.weibo(m_screen, text);
            break;
        }
        m_screen->showProgressDefaultText();
        // The helper is built at the first Weibo share and kept for later ones, so its text is set
        // anew before each sign-in.
        if (!m_shareToWeibo)
            m_shareToWeibo = std::make_unique<ShareToWeiboOrWeixin>(this);
        m_shareToWeibo->setDetailText(text);
        m_shareToWeibo->sinaLoginPressed();
        break;
    default:
        break;
    }
}

void TeamPkSharer::weiboFriendLoginFinish()
{
    m_screen->dismissProgress();
    if (m_shareToWeibo)
        m_shareToWeibo->sinaLoginFinishToEditPage(m_screen, 3);
}

void TeamPkSharer::weiboFriendError(int)
{
    m_screen->dismissProgress();
}
