/*
 * Turns a follow reply into an outcome and shows it in a fading pop-up. An outcome reaches
 * hideFollowView, which sets the texts, fades the box and, for a success, arms the automatic hide;
 * the background's tap and that timer both come back through hideFollowViewAction. The background
 * button is shown or hidden as soon as a change is asked for, while the box is hidden only after
 * its fade, so the button tells the fade callbacks what was asked last. At most one automatic hide
 * is pending at a time.
 */
#include "community/FollowResultPopup.h"

#include "community/CommunityColors.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <utility>

namespace {

constexpr int kPopupWidth = 200;
constexpr int kPopupHeight = 150;

// One scheduler for all pop-ups, created on first use; empty means the real timer.
FollowResultPopup::Scheduler &installedPopupScheduler()
{
    static FollowResultPopup::Scheduler scheduler;
    return scheduler;
}

FollowResultPopup::Cancel popupTimerSchedule(int ms, std::function<void()> fire)
{
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    // The timer has no parent and deletes itself after firing. The guard turns null then, so a
    // late cancel finds nothing to do.
    QPointer<QTimer> guard(timer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fire = std::move(fire)] {
        // deleteLater waits for the event loop, so the timer and the closure it holds outlive the
        // call to fire.
        timer->deleteLater();
        fire();
    });
    timer->start(ms);
    return [guard] {
        if (guard)
            guard->deleteLater();
    };
}

QLabel *popupLabel(QWidget *parent, const QRect &frame, qreal size, bool bold = false)
{
    auto *l = new QLabel(parent);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(size, bold));
    l->setAlignment(Qt::AlignCenter);
    // Keeps Qt from reading a text as markup.
    l->setTextFormat(Qt::PlainText);
    ui::setTextColor(l, ui::colors::white);
    return l;
}

QLabel *popupPicture(QWidget *parent, const QRect &frame, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setGeometry(frame);
    l->setScaledContents(true);
    l->setPixmap(QPixmap::fromImage(CommonUtil::bundleImage(name)));
    return l;
}

} // namespace

void followlook::apply(QPushButton *button, bool following, bool inList)
{
    using namespace communitycolors;
    // The list flag changes only shades: a user not yet followed has the same blue in both places,
    // and just the border differs.
    const QColor background = following ? (inList ? followingList : followingProfile) : followOn;
    const QColor text = following ? followingText : ui::colors::white;
    const QColor border = following ? followingBorder : (inList ? followListBorder : followOnBorder);
    button->setText(following ? QStringLiteral("取消关注") : QStringLiteral("关注"));
    button->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:4px;}")
                              .arg(ui::colors::css(background), ui::colors::css(text), ui::colors::css(border)));
}

bool followlook::isUserId(const QString &id)
{
    // At most 18 digits, so a matching id fits into a signed 64-bit number, whose largest value
    // has 19. An empty text or "-5" does not match.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    return digits.match(id).hasMatch();
}

FollowOutcome FollowOutcome::of(const QVariant &reply, bool follow)
{
    FollowOutcome out;
    // Keeps the default kind, NetworkFailure, with no toast.
    if (reply.metaType().id() != QMetaType::QVariantMap)
        return out;
    out.recount = QMXBaseParserJson::integerParser(reply, QStringLiteral("recount"));
    const QString msg = QMXBaseParserJson::stringParser(reply, QStringLiteral("msg"));
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        out.kind = Kind::Success;
        return out;
    }
    out.toast = msg;
    // A refused follow with count -1 is a Failure, one with count 3 is Refused; a refused unfollow
    // is a Failure with either count.
    out.kind = !follow || out.recount < 0 ? Kind::Failure : Kind::Refused;
    return out;
}

FollowResultPopup::Scheduler FollowResultPopup::setScheduler(Scheduler scheduler)
{
    // Returns the previous scheduler so that a caller can put it back. The slot is read each time
    // a wait is armed, so a pop-up that already exists uses the new one from its next wait on.
    return std::exchange(installedPopupScheduler(), std::move(scheduler));
}

FollowResultPopup::FollowResultPopup(QWidget *screen) : QObject(screen), m_screen(screen)
{
    m_btnBg = new QPushButton(screen);
    m_btnBg->setObjectName(QStringLiteral("btnBg"));
    m_btnBg->setFlat(true);
    m_btnBg->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    m_btnBg->hide();
    connect(m_btnBg, &QPushButton::clicked, this, &FollowResultPopup::hideFollowViewAction);

    m_followView = new QWidget(screen);
    m_followView->setObjectName(QStringLiteral("followView"));
    m_followView->setAttribute(Qt::WA_StyledBackground);
    // The #followView selector keeps the black box style from being inherited by the labels and
    // parts inside.
    m_followView->setStyleSheet(QStringLiteral("#followView{background:black;border-radius:8px;}"));
    m_lbFollowType = popupLabel(m_followView, QRect(0, 62, kPopupWidth, 24), 17, true);
    m_lbFollowType->setObjectName(QStringLiteral("lbFollowType"));

    m_followSuccessView = new QWidget(m_followView);
    m_followSuccessView->setObjectName(QStringLiteral("followSuccessView"));
    m_followSuccessView->setGeometry(0, 0, kPopupWidth, kPopupHeight);
    popupPicture(m_followSuccessView, QRect((kPopupWidth - 40) / 2, 16, 40, 40), QStringLiteral("zizidozidura_icon_follow_success"));
    auto *caption = popupLabel(m_followSuccessView, QRect(20, 88, 80, 18), 13);
    caption->setText(QStringLiteral("粉丝"));
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lbNum = popupLabel(m_followSuccessView, QRect(106, 88, 80, 18), 13, true);
    m_lbNum->setObjectName(QStringLiteral("lbNum"));
    m_lbNum->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_btnMyFollow = new QPushButton(QStringLiteral("我关注的人"), m_followSuccessView);
    m_btnMyFollow->setObjectName(QStringLiteral("btnMyFollow"));
    m_btnMyFollow->setGeometry((kPopupWidth - 110) / 2, 114, 110, 26);
    m_btnMyFollow->setFont(ui::systemFont(13));
    m_btnMyFollow->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border:1px solid %2;border-radius:4px;}")
                                     .arg(ui::colors::css(communitycolors::followOn),
                                          ui::colors::css(communitycolors::followListBorder)));
    connect(m_btnMyFollow, &QPushButton::clicked, this, &FollowResultPopup::myFollowClicked);

    m_followFalidView = new QWidget(m_followView);
    m_followFalidView->setObjectName(QStringLiteral("followFalidView"));
    m_followFalidView->setGeometry(0, 0, kPopupWidth, kPopupHeight);
    popupPicture(m_followFalidView, QRect((kPopupWidth - 40) / 2, 16, 40, 40), QStringLiteral("zizidozidura_icon_follow_fail"));
    m_followFalidView->hide();
    // Both parts cover the whole box and were made after this label, so it has to be raised above
    // them.
    m_lbFollowType->raise();
    // An explicit hide: without it Qt would show the box together with its screen.
    m_followView->hide();
    layoutInScreen();
}

FollowResultPopup::~FollowResultPopup()
{
    *m_alive = false;
    // A timer left running would outlive the pop-up. Callbacks that cannot be cancelled, such as a
    // fade's end, instead test whether m_alive has expired.
    cancelPendingHide();
}

void FollowResultPopup::layoutInScreen()
{
    if (!m_screen)
        return;
    const QSize size = m_screen->size();
    m_btnBg->setGeometry(0, 0, size.width(), size.height());
    // Centred: a screen 320 wide puts the box at x 60. On a screen lower than the box the top
    // stays at 0.
    m_followView->setGeometry((size.width() - kPopupWidth) / 2, std::max(0, (size.height() - kPopupHeight) / 2), kPopupWidth,
                              kPopupHeight);
}

// isHidden reads the box's own flag, so the answer does not depend on the screen being visible,
// and it stays true until a fade-out has ended.
bool FollowResultPopup::isShown() const { return !m_followView->isHidden(); }

bool FollowResultPopup::isSuccessShown() const { return isShown() && !m_followSuccessView->isHidden(); }

void FollowResultPopup::cancelPendingHide()
{
    // The member is emptied before the call, so hasPendingHide is already false and a second
    // cancel does nothing.
    if (Cancel cancel = std::exchange(m_pendingHide, Cancel()))
        cancel();
}

void FollowResultPopup::showTexts(bool isIFollow, bool success, qint64 recount)
{
    m_lastFollow = isIFollow;
    m_lastSuccess = success;
    m_followSuccessView->setVisible(success);
    m_followFalidView->setVisible(!success);
    if (success) {
        m_lbFollowType->setText(isIFollow ? FollowSuccessText : UnfollowSuccessText);
        m_lbNum->setText(QString::number(recount));
    } else {
        m_lbFollowType->setText(FailureText);
    }
}

void FollowResultPopup::armAutoHide()
{
    cancelPendingHide();
    const Scheduler &scheduler = installedPopupScheduler();
    std::weak_ptr<bool> alive = m_alive;
    auto fire = [this, alive] {
        // A replaced scheduler may keep the closure longer than the pop-up lives.
        if (alive.expired())
            return;
        // The wait is over, so its cancel is dropped first; hiding would otherwise call it through
        // cancelPendingHide.
        m_pendingHide = {};
        hideFollowViewAction();
    };
    m_pendingHide = scheduler ? scheduler(kAutoHideMs, fire) : popupTimerSchedule(kAutoHideMs, fire);
}

void FollowResultPopup::hideFollowView(bool hide, bool isIFollow, bool success, qint64 recount)
{
    layoutInScreen();
    const bool shown = isShown();
    // Also taken during a fade-out, since the box still counts as shown: the fade is stopped and
    // full alpha set at once.
    if (!hide && shown) {
        // A new result while the last one is up: its own texts, its own wait.
        ui::removeAllAnimations(m_followView);
        ui::setAlpha(m_followView, kShownAlpha);
        m_btnBg->show();
        m_followView->show();
        showTexts(isIFollow, success, recount);
        if (success && m_onSuccessAnimation)
            m_onSuccessAnimation();
        // No fade runs on this path, so the wait starts now. A failure has no wait, and one left
        // by an earlier success must not close it.
        if (success)
            armAutoHide();
        else
            cancelPendingHide();
        return;
    }
    // Only a hide of a hidden box stops here (true == true); a show of a hidden box and a hide of
    // a shown one go on.
    if (hide == !shown)
        return;
    if (!hide) {
        // The order matters: the box must end up above the full-screen button, or that button
        // would take the taps meant for "我关注的人".
        m_btnBg->raise();
        m_followView->raise();
        // Made transparent before it is shown, so that it does not flash up ahead of the fade.
        ui::setAlpha(m_followView, 0);
        m_followView->show();
        showTexts(isIFollow, success, recount);
    } else {
        cancelPendingHide();
        ui::setAlpha(m_followView, kShownAlpha);
    }
    // On a hide the button goes at once, so the screen below takes taps again while the box is
    // still fading.
    m_btnBg->setHidden(hide);
    std::weak_ptr<bool> alive = m_alive;
    ui::animate(
        kFadeSeconds,
        [this, hide, success] {
            ui::setAlpha(m_followView, hide ? 0.0 : kShownAlpha);
            if (!hide && success && m_onSuccessAnimation)
                m_onSuccessAnimation();
        },
        [this, alive, hide, success](bool finished) {
            if (alive.expired())
                return;
            // A new result may have come while this fade ran: the pop-up stays for it.
            if (hide) {
                // If the button is visible again, a new result arrived during the fade and the box
                // must stay.
                if (m_btnBg->isHidden())
                    m_followView->hide();
                return;
            }
            // The wait begins only after a completed fade-in, and only if no failure has replaced
            // the success and no hide has begun since.
            if (finished && success && m_lastSuccess && !m_btnBg->isHidden())
                armAutoHide();
        });
}

void FollowResultPopup::showOutcome(const FollowOutcome &outcome, bool isIFollow, bool cancelPending)
{
    const bool success = outcome.kind == FollowOutcome::Kind::Success;
    // Refused and NetworkFailure stop here, before the cancel, so a pop-up already shown keeps its
    // wait.
    if (!success && outcome.kind != FollowOutcome::Kind::Failure)
        return;
    if (cancelPending)
        cancelPendingHide();
    hideFollowView(false, isIFollow, success, success ? outcome.recount : 0);
}

// Hiding does not rewrite the texts; the remembered values only fill the parameters, and the box
// fades out with what it last showed.
void FollowResultPopup::hideFollowViewAction() { hideFollowView(true, m_lastFollow, m_lastSuccess); }
