// A tap on a shared item's card in the feed: where it leads, by the post's message type. Items
// that need the user to take part ask the server first; every target opens by class name and only
// when the screen registry knows it (any other name offers the update alert). The item's
// parameters go to the target as they came, under "msg_params".
#include "friends/NewFriendBaseView.h"

#include "core/CommonUtil.h"
#include "core/QMXAppInfo.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseViewController.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/AlertView.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"

#include <QUrl>

#include <cmath>
#include <functional>

namespace {

// A parameter as text: texts as they are, whole numbers in decimal, anything else empty.
QString cardParamText(const QVariantMap &params, const QString &key)
{
    // Ids may come as text or as numbers, and both must give the same text. A double 12.0 becomes
    // "12" and 2.5 stays "2.5". Below 1e15 a whole double converts to qint64 exactly; larger ones
    // keep the double's own format. A missing key, a bool, a list or a nested object gives an
    // empty text, which callers treat as absent.
    const QVariant v = params.value(key);
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toString();
    case QMetaType::Double: {
        const double d = v.toDouble();
        return d == std::floor(d) && std::abs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d);
    }
    default:
        return {};
    }
}

bool isWebAddress(const QUrl &url)
{
    // The host is required too, so an address with the right scheme but nothing after it is turned
    // down, as is any scheme other than the two.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

const QString NotPlayedText = QStringLiteral("你未参与该轮游戏，不能进入");

// The quiz's and the arena's checks answer alike: in when "success" is true, else the toast.
void gameCheckAnswered(QMXBaseViewController *screen, const QVariant &reply,
                       const std::function<void(QMXBaseViewController *)> &enter)
{
    if (!screen)
        return;
    // The progress goes away before the reply is looked at, so a reply that is no object can't
    // leave it on the screen. Such a reply ends here without a toast.
    screen->dismissProgress();
    if (reply.typeId() != QMetaType::QVariantMap)
        return;
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))
        enter(screen);
    else
        screen->showToastCenter(NotPlayedText);
}

void gameCheckFailed(QMXBaseViewController *screen)
{
    if (!screen)
        return;
    // A failed request shows the same toast as a refusal, so the user isn't told which of the two
    // it was.
    screen->dismissProgress();
    screen->showToastCenter(NotPlayedText);
}

} // namespace

void NewFriendBaseView::pageToShareAction(QWidget *control)
{
    pageToShare(getFriendMsgNewEntityWithView(control));
}

void NewFriendBaseView::pageToShare(const FriendMsgNewEntityPtr &post)
{
    // Only posts with itemTp 3 carry a card; a tap that resolves to no post ends here as well.
    if (!post || post->itemTp != 3)
        return;
    QMXBaseViewController *screen = host();
    if (!screen)
        return;
    const QVariant parsed = CommonUtil::jsonValue(post->params);
    // Params that are no JSON object leave an empty map, so every lookup below gives an empty
    // text. Branches that need a parameter return on that, while openShareView passes the raw text
    // on regardless.
    const bool isJson = parsed.typeId() == QMetaType::QVariantMap;
    const QVariantMap json = parsed.toMap();
    const QString &type = post->msgType;
    ComponentsNetWorkManage *components = ComponentsNetWorkManage::shareSingleNetWork();

    // Only level 1 asks the server; an "hpd" post of another level falls through to openShareView,
    // as "talkd" does below.
    if (type == QLatin1String("hpd") && post->msgLevel == 1) {
        if (!isJson || m_phoneUserId.isEmpty())
            return;
        screen->showProgressDefaultText();
        // Stored before the request goes out, because httpHPIsPartSuccessFinish opens the target
        // without access to the post.
        screen->putValueToParamDictionary(MsgParams, post->params, MsgParams);
        // When the call itself reports that nothing was started, the failure is handled on the
        // spot, the same way as in the error callback.
        if (!components->reqIsPart(this, m_phoneUserId, cardParamText(json, QStringLiteral("pickId")),
                                   [this](const QVariant &reply) { httpHPIsPartSuccessFinish(reply); },
                                   [this](const QMXHttpError &) {
                                       if (QMXBaseViewController *s = host())
                                           s->httpBaseFalid();
                                   }))
            screen->httpBaseFalid();
        return;
    }
    if (type == QLatin1String("ds") || type == QLatin1String("as") || type == QLatin1String("ss")) {
        if (!isJson)
            return;
        // "userId" wins whenever the key is there, even if its value is empty; "taUserId" counts
        // only without it. {"userId":7,"name":"A"} sends taUserId "7" and name "A". Unlike the
        // other branches, this one passes picked values, not the whole params. The name has to be
        // present but may be empty.
        const QString user = json.contains(QStringLiteral("userId")) ? cardParamText(json, QStringLiteral("userId"))
                                                                     : cardParamText(json, QStringLiteral("taUserId"));
        if (user.isEmpty() || !json.contains(QStringLiteral("name")))
            return;
        screen->putValueToParamDictionary(MsgParams, user, QStringLiteral("taUserId"));
        screen->putValueToParamDictionary(MsgParams, cardParamText(json, QStringLiteral("name")), QStringLiteral("name"));
        screen->putValueToParamDictionary(MsgParams, post->msgType, QStringLiteral("msgType"));
        screen->pageToOrBackWithName(QStringLiteral("MsgStockOppViewController"));
        return;
    }
    if (type == QLatin1String("talkd") && post->msgLevel == 1) {
        if (!isJson)
            return;
        screen->putValueToParamDictionary(MsgParams, post->params, MsgParams);
        // The test for an empty id matters: a missing hostId also reads as empty, and the two
        // would otherwise compare equal and open the host's screen.
        const bool own = !m_phoneUserId.isEmpty() && cardParamText(json, QStringLiteral("hostId")) == m_phoneUserId;
        screen->pageToOrBackWithName(own ? QStringLiteral("StockTalkSubscriberInfo")
                                         : QStringLiteral("StockTalkInfoController"));
        return;
    }
    if (type == QLatin1String("dml")) {
        // Read before isJson is tested, which is fine because the map is then empty and gives an
        // empty id.
        const QString gameId = cardParamText(json, QStringLiteral("gameId"));
        if (!isJson || gameId.isEmpty())
            return;
        screen->showProgressDefaultText();
        screen->putValueToParamDictionary(MsgParams, post->params, MsgParams);
        // Both outcomes end in the shared game check: success may enter the room, anything else
        // shows its toast. A request that never started takes the failure path too.
        if (!components->ruzevodovirIsPart(this, m_phoneUserId, gameId,
                                           [this](const QVariant &reply) { httpRuzevodovirIsPartSuccessFinish(reply); },
                                           [this](const QMXHttpError &) { httpRuzevodovirIsPartFalid(); }))
            httpRuzevodovirIsPartFalid();
        return;
    }
    if (type == QLatin1String("dkl")) {
        const QString arenaId = cardParamText(json, QStringLiteral("klineArenaId"));
        if (!isJson || arenaId.isEmpty())
            return;
        screen->showProgressDefaultText();
        screen->putValueToParamDictionary(MsgParams, post->params, MsgParams);
        // The same course as "dml", with the arena's id and a landscape screen at the end.
        if (!components->klineGameIsPart(this, m_phoneUserId, arenaId,
                                         [this](const QVariant &reply) { httpKlineArenaIsPartSuccessFinish(reply); },
                                         [this](const QMXHttpError &) { httpKlineArenaIsPartFalid(); }))
            httpKlineArenaIsPartFalid();
        return;
    }
    openShareView(post);
}

void NewFriendBaseView::openShareView(const FriendMsgNewEntityPtr &post)
{
    // Neither the host nor the post is tested here; pageToShare has done both, and any new caller
    // must do the same.
    QMXBaseViewController *screen = host();
    const QString &view = post->pview;
    // Only screens of the registry open: any other name asks the user to update.
    if (!view.isEmpty() && !ui::ScreenRegistry::instance().contains(view)) {
        showUpdateAlert();
        return;
    }
    // The parameters have to be in place before the target opens. Without a view name they are
    // still put there, but no screen follows.
    screen->putValueToParamDictionary(MsgParams, post->params, MsgParams);
    if (view.isEmpty())
        return;
    // Screens listed in LandscapeScreens are presented modally in landscape; the rest are pushed,
    // or returned to when already open.
    if (LandscapeScreens.contains(view))
        screen->pagePresentModalLandscapeViewControllerForName(view);
    else
        screen->pageToOrBackWithName(view);
}

void NewFriendBaseView::showUpdateAlert()
{
    QMXBaseViewController *screen = host();
    auto *alert = new ui::AlertView(QStringLiteral("温馨提示"), QStringLiteral("这些是新功能，去更新一下最新版溪石港就能玩了"),
                                    QStringLiteral("稍后再说"), {QStringLiteral("马上更新")},
                                    screen ? static_cast<QWidget *>(screen) : window());
    alert->setTag(UpdateAlertTag);
    // The alert belongs to the screen or window and may outlive this view, so the callback holds a
    // guarded pointer and does nothing once the view is gone. Any button but cancel leads to the
    // update.
    alert->setClickedCallback([guard = QPointer<NewFriendBaseView>(this)](ui::AlertView &a, int index) {
        if (guard && index != a.cancelButtonIndex())
            guard->openUpdateAddress();
    });
    alert->show();
}

void NewFriendBaseView::openUpdateAddress()
{
    QMXBaseViewController *screen = host();
    if (!screen)
        return;
    // The addresses live in the app info held by the home screen. Without that screen or its info
    // nothing opens.
    const auto *home = qobject_cast<QMXBaseViewController *>(
        screen->getViewControllerWithName(QStringLiteral("HomeViewController")));
    const QMXAppInfo *info = home ? home->appInfo() : nullptr;
    if (!info)
        return;
    // Blanks around the address are cut before parsing, and only a web address is handed on.
    const QUrl url((CommonUtil::isJailbroken() ? info->jailBrokenUrl : info->downloadUrl).trimmed());
    if (isWebAddress(url))
        platform::Services::urlOpener().openUrl(url);
}

void NewFriendBaseView::httpHPIsPartSuccessFinish(const QVariant &reply)
{
    QMXBaseViewController *screen = host();
    if (!screen)
        return;
    screen->dismissProgress();
    if (reply.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = reply.toMap();
    if (QMXBaseParserJson::boolParser(map, QStringLiteral("success"))) {
        // cardParamText lets "ispart" be the number 1 or the text "1". 1 opens the vote's detail,
        // 0 the screen for taking part; any other value, or success false, falls to the toast
        // below.
        const QString part = cardParamText(map, QStringLiteral("ispart"));
        if (part == QLatin1String("1")) {
            screen->pageToOrBackWithName(QStringLiteral("PickDetailViewController"));
            return;
        }
        if (part == QLatin1String("0")) {
            screen->pageToOrBackWithName(QStringLiteral("PickDetailToPartViewController"));
            return;
        }
    }
    screen->showToastCenter(QStringLiteral("你未被邀请该次投票，不能进入"));
}

void NewFriendBaseView::httpRuzevodovirIsPartSuccessFinish(const QVariant &reply)
{
    // host() is asked again when the answer arrives, since the screen of the tap may be gone;
    // gameCheckAnswered accepts null.
    gameCheckAnswered(host(), reply,
                      [](QMXBaseViewController *s) { s->pageToOrBackWithName(QStringLiteral("QAndARoomViewController")); });
}

void NewFriendBaseView::httpRuzevodovirIsPartFalid()
{
    gameCheckFailed(host());
}

void NewFriendBaseView::httpKlineArenaIsPartSuccessFinish(const QVariant &reply)
{
    gameCheckAnswered(host(), reply, [](QMXBaseViewController *s) {
        s->pagePresentModalLandscapeViewControllerForName(QStringLiteral("KlinearenaResult"));
    });
}

void NewFriendBaseView::httpKlineArenaIsPartFalid()
{
    gameCheckFailed(host());
}
