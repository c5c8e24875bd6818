/*
 * Runs a screen's start-up exchange with the server and the alerts that follow from it. appeared
 * sends the request or raises a waiting update alert, QMXAppInfoFinish stores what came, and
 * showUpdateAlert chooses what to show: the update first, the announcement when no update
 * information is held. alertClicked carries on from the pressed button, and cancelling the update
 * leads to the announcement. makeAlert keeps one alert open at a time, and uploadPushToken stands
 * apart from this chain.
 */
#include "home/HomeClientInfo.h"

#include "chat/PlacardSQL.h"
#include "core/CommonUtil.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXAppInfoParser.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXUser.h"
#include "net/NetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcHomeInfo, "qmx.home.clientinfo")

namespace {

const QString kUpdateTitle = QStringLiteral("溪石港更新提示");
const QString kCancel = QStringLiteral("取消");
const QString kUpgrade = QStringLiteral("升级");
const QString kNeverAgain = QStringLiteral("不再提示");
const QString kGotIt = QStringLiteral("我知道了");

} // namespace

HomeClientInfo::HomeClientInfo(QMXBaseViewController *screen) : QObject(screen), m_screen(screen) {}

bool HomeClientInfo::isOpenableLink(const QString &link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A relative link fails for its missing scheme, and a link without a host for its empty host.
    // The trimming is repeated where the link is opened, so the text tested is the text used.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

void HomeClientInfo::getQMXAppInfo()
{
    // Set on sending, not on the reply, so that an appearance while the request runs, or after it
    // failed, does not send another.
    m_isNotFirst = true;
    m_isJailbroken = CommonUtil::isJailbroken();
    const QString stored = PlacardSQL().selectPlacardSQl().placardTime;
    const QString placardTime = stored.isEmpty() ? QStringLiteral("0") : stored;
    NetWorkManage::shareSingleNetWork()->getQMXClientInfo(
        m_screen, m_isJailbroken ? QStringLiteral("iphoneJailbroken") : QStringLiteral("iphone"), Pkg, Version,
        placardTime, [this](const QVariant &reply) { QMXAppInfoFinish(reply); }, nullptr);
}

void HomeClientInfo::QMXAppInfoFinish(const QVariant &reply)
{
    const QVariantMap placard = QMXBaseParserJson::dictionaryParser(reply, QStringLiteral("placard"));
    // A part missing from the reply leaves the earlier value in place, so when a forced update
    // asks again and "app" is absent, the alert is raised from the information already held.
    if (!placard.isEmpty())
        m_placard = QMXAppInfoParser::parserPlacard(placard);
    const QVariantMap app = QMXBaseParserJson::dictionaryParser(reply, QStringLiteral("app"));
    if (!app.isEmpty())
        m_appInfo = QMXAppInfoParser::parser(app);
    showUpdateAlert();
}

void HomeClientInfo::appeared()
{
    if (!m_appInfo && !m_isNotFirst)
        getQMXAppInfo();
    else if (m_appInfo && !m_appInfo->isShowFirst)
        showUpdateAlert();
}

void HomeClientInfo::showUpdateAlert()
{
    if (!m_appInfo) {
        if (m_placard)
            showPlacardAlert();
        return;
    }
    // Marked before the isNoData test, so information that raises no alert also counts as shown
    // and appeared does not return to it.
    m_appInfo->isShowFirst = true;
    if (m_appInfo->isNoData)
        return;
    makeAlert(kUpdateTitle, m_appInfo->bugMsg, m_appInfo->noUpdateCanUse ? kCancel : QString(), {kUpgrade},
              UpdateAlertTag);
}

void HomeClientInfo::showPlacardAlert()
{
    makeAlert(m_placard->title, m_placard->content, kNeverAgain, {kGotIt}, PlacardAlertTag);
}

ui::AlertView *HomeClientInfo::makeAlert(const QString &title, const QString &message, const QString &cancel,
                                         const QStringList &others, int tag)
{
    if (m_alert)
        m_alert->dismissWithClickedButtonIndex(-1, false);
    auto *alert = new ui::AlertView(title, message, cancel, others);
    // The server's texts are shown as they are, never read as markup.
    for (QLabel *label : alert->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    alert->setTag(tag);
    // The title is passed on rather than the index, since an index can shift with the presence of
    // a cancel button.
    alert->setClickedCallback([this, tag](ui::AlertView &a, int index) { alertClicked(tag, a.buttonTitleAtIndex(index)); });
    m_alert = alert;
    alert->show();
    return alert;
}

void HomeClientInfo::alertClicked(int tag, const QString &button)
{
    if (tag == UpdateAlertTag) {
        if (button == kCancel) {
            if (m_placard)
                showPlacardAlert();
            return;
        }
        if (button != kUpgrade || !m_appInfo)
            return;
        const QString link = m_isJailbroken ? m_appInfo->jailBrokenUrl : m_appInfo->downloadUrl;
        if (!isOpenableLink(link)) {
            qCInfo(lcHomeInfo) << "the update link is not a web address; nothing opened";
            return;
        }
        platform::Services::urlOpener().openUrl(QUrl(link.trimmed()));
        // A forced update asks again until the new version is installed.
        if (!m_appInfo->noUpdateCanUse)
            getQMXAppInfo();
        return;
    }
    // The stored record is what getQMXAppInfo reads placardTime from for its next request; "我知道了"
    // stores nothing.
    if (tag == PlacardAlertTag && button == kNeverAgain && m_placard)
        PlacardSQL().replacePlacardSQl(*m_placard);
}

void HomeClientInfo::uploadPushToken()
{
    const QMXAppDelegate *app = QMXAppDelegate::instance();
    const QMXUser *user = m_screen->user();
    if (!app || !user || app->pushToken().isEmpty() || user->userId.isEmpty())
        return;
    // Success or not, nothing follows: the next load or token delivery sends it again.
    const auto checked = [](const QVariant &reply) { QMXBaseParserJson::parseBaseIsOk(reply); };
    NetWorkManage::shareSingleNetWork()->reqPushToken(m_screen, QStringLiteral("loginAndReg"), user->userId,
                                                      app->pushToken(), checked, nullptr);
}
