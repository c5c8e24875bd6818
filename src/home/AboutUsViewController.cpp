/*
 * Shows the app's name and version, offers an update when one is known, and opens a chat with the
 * secretary. The constructor builds the screen in its up-to-date look; viewDidLoad copies the home
 * screen's update info, if there is any, and switches to the update look. That copy, m_appInfo,
 * then decides whether the button blinks while the screen shows and which link a tap opens. The
 * chat runs separately: m_requestFree admits one request at a time, and chatFinished or chatFailed
 * frees it again.
 */
#include "home/AboutUsViewController.h"

#include "account/ProfileTitleBar.h"
#include "core/CommonUtil.h"
#include "core/QMXUser.h"
#include "home/HomeClientInfo.h"
#include "home/SecretaryChat.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "platform/Window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QUrl>

Q_LOGGING_CATEGORY(lcAbout, "qmx.home.about")

namespace {

constexpr QColor kUpdateBackground(178, 161, 143);
constexpr QColor kPlainBackground(232, 228, 222);
constexpr QColor kUpdateButton(196, 80, 48);
constexpr QColor kUpdateButtonPressed(160, 62, 36);
constexpr QColor kBrand(76, 68, 60);

} // namespace

AboutUsViewController::AboutUsViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::groupedTableBackground);
    setPalette(pal);
    // The title bar comes with a right key that this screen has no use for, so its text is a
    // filler and the key is hidden at once.
    const ProfileTitleBar bar = ProfileTitleBar::create(this, QStringLiteral("关于溪石港"), QString(), QStringLiteral("unused"));
    bar.right->hide();
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });

    const int w = ui::metrics::screenWidth;
    const int top = ui::metrics::titleBarHeight;
    auto *brand = new QLabel(QStringLiteral("溪石港"), this);
    brand->setObjectName(QStringLiteral("brandLabel"));
    brand->setAlignment(Qt::AlignCenter);
    brand->setFont(ui::systemFont(34, true));
    ui::setTextColor(brand, kBrand);
    brand->setGeometry(0, top + 40, w, 50);
    auto *slogan = new QLabel(QStringLiteral("股友的社交港湾 · 行情 · 好友 · 社区"), this);
    slogan->setAlignment(Qt::AlignCenter);
    slogan->setFont(ui::systemFont(14));
    ui::setTextColor(slogan, ui::colors::textSecondary);
    slogan->setGeometry(0, top + 92, w, 22);

    // The version panel is 64 high: the first label fills 8 to 34 and the second 34 to 56, which
    // leaves 8 free at the bottom as at the top. It ends at top + 204, 14 above the update button.
    m_updateView = new QWidget(this);
    m_updateView->setObjectName(QStringLiteral("updateView"));
    m_updateView->setAutoFillBackground(true);
    QPalette viewPal = m_updateView->palette();
    viewPal.setColor(QPalette::Window, kPlainBackground);
    m_updateView->setPalette(viewPal);
    m_updateView->setGeometry(40, top + 140, w - 80, 64);
    CommonUtil::viewMasksToBounds(m_updateView, QColor(), 4);
    m_versionLabel = new QLabel(m_updateView);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setAlignment(Qt::AlignCenter);
    m_versionLabel->setFont(ui::systemFont(17, true));
    ui::setTextColor(m_versionLabel, ui::colors::textSubdued);
    m_versionLabel->setGeometry(0, 8, m_updateView->width(), 26);
    // This text stays unless viewDidLoad finds update info, so the branch without an update need
    // not set it.
    m_secondLabel = new QLabel(LatestText, m_updateView);
    m_secondLabel->setObjectName(QStringLiteral("secondLabel"));
    m_secondLabel->setAlignment(Qt::AlignCenter);
    m_secondLabel->setFont(ui::systemFont(13));
    ui::setTextColor(m_secondLabel, ui::colors::textSecondary);
    m_secondLabel->setGeometry(0, 34, m_updateView->width(), 22);

    m_updateButton = new QPushButton(QStringLiteral("升级"), this);
    m_updateButton->setObjectName(QStringLiteral("updateButton"));
    m_updateButton->setFont(ui::systemFont(16, true));
    // Centred by its fixed width: on a screen 320 wide, x is (320 - 120) / 2 = 100. The corner
    // radius of 18 in the style is half the height of 36, which makes the ends round; change the
    // two together.
    m_updateButton->setGeometry((w - 120) / 2, top + 218, 120, 36);
    m_updateButton->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border:none;border-radius:18px;}"
                                                 "QPushButton:pressed{background:%2;}")
                                      .arg(ui::colors::css(kUpdateButton), ui::colors::css(kUpdateButtonPressed)));
    m_updateButton->hide();
    connect(m_updateButton, &QPushButton::clicked, this, [this] { updateAction(); });

    auto *chat = new QPushButton(QStringLiteral("联系小秘书"), this);
    chat->setObjectName(QStringLiteral("chatButton"));
    chat->setFont(ui::systemFont(16));
    chat->setGeometry(40, top + 290, w - 80, 44);
    chat->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:white;border:1px solid %2;border-radius:4px;}"
                                       "QPushButton:pressed{background:%3;}")
                            .arg(ui::colors::css(kBrand), ui::colors::css(ui::colors::separator),
                                 ui::colors::css(ui::colors::cellHighlight)));
    connect(chat, &QPushButton::clicked, this, [this] { chatAction(); });

    auto *copyright = new QLabel(QStringLiteral("溪石港 版权所有"), this);
    copyright->setAlignment(Qt::AlignCenter);
    copyright->setFont(ui::systemFont(12));
    ui::setTextColor(copyright, ui::colors::textHint);
    copyright->setGeometry(0, height() - 40, w, 20);

    // The timer is only prepared here; viewWillAppear starts it, and only when there is an update.
    m_blinkTimer.setInterval(kBlinkIntervalMs);
    connect(&m_blinkTimer, &QTimer::timeout, this, [this] { blink(); });
}

AboutUsViewController::~AboutUsViewController() { m_blinkTimer.stop(); }

QString AboutUsViewController::versionText(const QString &version)
{
    return QStringLiteral("当前版本  %1").arg(version);
}

void AboutUsViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    m_requestFree = true;
    // The info is read once and copied, so this screen does not depend on the home screen's
    // pointer later. When no such screen is found, or it has no info, m_appInfo stays empty and
    // the screen shows the running version.
    if (auto *home = qobject_cast<QMXBaseViewController *>(getViewControllerWithName(QStringLiteral("HomeViewController"))))
        if (const QMXAppInfo *info = home->appInfo())
            m_appInfo = *info;
    if (m_appInfo) {
        m_updateButton->show();
        m_versionLabel->setText(NewVersionText);
        ui::setTextColor(m_versionLabel, ui::colors::white);
        m_secondLabel->setText(TapToUpdateText);
        ui::setTextColor(m_secondLabel, ui::colors::white);
        QPalette viewPal = m_updateView->palette();
        viewPal.setColor(QPalette::Window, kUpdateBackground);
        m_updateView->setPalette(viewPal);
    } else {
        m_updateButton->hide();
        m_versionLabel->setText(versionText(QCoreApplication::applicationVersion()));
    }
}

void AboutUsViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Relies on viewDidLoad having filled m_appInfo; without an update the timer never starts.
    if (m_appInfo)
        startBlink();
}

void AboutUsViewController::viewWillDisappear(bool animated)
{
    stopBlink();
    QMXBaseViewController::viewWillDisappear(animated);
}

void AboutUsViewController::startBlink()
{
    m_blinkTimer.stop();
    m_blinkTimer.start();
}

// Also restores the button, since a blink may be cut off half way. The animation is removed before
// the alpha is set, so that it cannot go on changing the value, and the next showing starts from a
// fully opaque button.
void AboutUsViewController::stopBlink()
{
    m_blinkTimer.stop();
    ui::removeAllAnimations(m_updateButton);
    ui::setAlpha(m_updateButton, 1.0);
}

void AboutUsViewController::blink()
{
    // A tick that outlived the screen's showing animates nothing.
    if (!isVisible() || !m_updateButton->isVisible()) {
        // Stopping here ends the ticks for good, not just this one; the next viewWillAppear starts
        // them again.
        m_blinkTimer.stop();
        return;
    }
    // Each tick fades one way only: a button at 1.0 goes to kDimAlpha, and the next tick finds it
    // below 1.0 and brings it back, so a full blink takes two ticks.
    const qreal target = ui::alpha(m_updateButton) >= 1.0 ? kDimAlpha : 1.0;
    ui::animate(kBlinkSeconds, [this, target] { ui::setAlpha(m_updateButton, target); });
}

// Opens the download page in the system's opener. Without update info or a download link a tap
// does nothing.
void AboutUsViewController::updateAction()
{
    if (!m_appInfo || m_appInfo->downloadUrl.isEmpty())
        return;
    const QString link = CommonUtil::isJailbroken() ? m_appInfo->jailBrokenUrl : m_appInfo->downloadUrl;
    // Tested after the choice, so whichever link was picked has to pass before it reaches the
    // opener. A refused link is only logged; the user sees no message.
    if (!HomeClientInfo::isOpenableLink(link)) {
        qCInfo(lcAbout) << "the update link is not a web address; nothing opened";
        return;
    }
    // Trimmed because the link is used as it was received, and blanks around it would become part
    // of the address.
    platform::Services::urlOpener().openUrl(QUrl(link.trimmed()));
}

void AboutUsViewController::chatAction()
{
    // Taps made while a chat request is out are ignored, so a double tap does not open two chats.
    if (!m_requestFree)
        return;
    const QMXUser *u = user();
    // Taken before the request is sent, so that either callback, whenever it comes, finds the flag
    // set and releases it.
    m_requestFree = false;
    showProgressDefaultText();
    // With no user at hand the request still goes out, with an empty id.
    const QString me = u ? u->userId : QString();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->createChatTopic(
        this, me, secretarychat::SecretaryId, &AboutUsViewController::chatFinished,
        [this](const QMXHttpError &) { chatFailed(); });
    // Without a request no callback will come, so the failure path is run by hand; otherwise the
    // progress display would stay and the chat key would remain blocked.
    if (!sent)
        chatFailed();
}

void AboutUsViewController::chatFinished(const QVariant &reply)
{
    // The progress display goes and the flag is freed before the chat opens, so the key works
    // again when the user comes back.
    dismissProgress();
    m_requestFree = true;
    secretarychat::open(this, reply, false);
}

void AboutUsViewController::chatFailed()
{
    m_requestFree = true;
    dismissProgress();
    showToast(FailedText);
}

void AboutUsViewController::backAction() { goBack(); }
