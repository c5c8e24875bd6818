#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QWidget;

// What a follow or unfollow reply ("squareAt" / "addSquareAt", "delSquareAt") means for the screen
// that sent it. Success: the follow state flips and the success pop-up shows `recount`, the
// followed user's fan count. A follow refused with a negative count (myself, an unknown user) and
// every refused unfollow show the failure pop-up and toast the reply's "msg". A follow refused with
// a count of 0 or more (already followed) shows no pop-up; its "msg", when it has one, is toasted
// so that the tap does not look ignored. A reply that is no object is a network failure.
struct FollowOutcome {
    enum class Kind { Success, Failure, Refused, NetworkFailure };
    Kind kind = Kind::NetworkFailure;
    qint64 recount = 0;
    QString toast; // "" for none

    static FollowOutcome of(const QVariant &reply, bool follow);
};

namespace followlook {
// The follow button's two looks, "取消关注" while following and "关注" otherwise, radius 4: on the
// profile page (inList false) and in the follow and fan lists.
void apply(QPushButton *button, bool following, bool inList);
// A user id from the cache, a reply or a row: whole digits only; anything else counts as missing.
bool isUserId(const QString &id);
} // namespace followlook

// The result pop-up of a follow change, shared by the profile page and the follow lists: a dark
// box at alpha 0.7 over a full-screen transparent button. The success part says "关注成功!" or
// "取消关注成功!" with the new fan count and offers my own follow list ("我关注的人"); the failure
// part says "关注失败!". Showing and hiding fade over 0.25 s; a success hides itself 1.5 s after it
// is fully shown, a failure stays until the background is tapped.
//
// The 1.5 s wait runs on a scheduler that a test can replace with a stepped clock.
class FollowResultPopup : public QObject {
    Q_OBJECT
public:
    static constexpr double kFadeSeconds = 0.25;
    static constexpr double kShownAlpha = 0.7;
    static constexpr int kAutoHideMs = 1500;
    static inline const QString FollowSuccessText = QStringLiteral("关注成功!");
    static inline const QString UnfollowSuccessText = QStringLiteral("取消关注成功!");
    static inline const QString FailureText = QStringLiteral("关注失败!");

    // Runs `fire` after `ms`; the answer cancels it (a cancel after it ran does nothing).
    using Cancel = std::function<void()>;
    using Scheduler = std::function<Cancel(int ms, std::function<void()> fire)>;
    // Installs a scheduler for every pop-up made afterwards; an empty one restores the timer.
    static Scheduler setScheduler(Scheduler scheduler);

    // Builds its parts on `screen` (hidden) at the screen's size.
    explicit FollowResultPopup(QWidget *screen);
    ~FollowResultPopup() override;

    // Shows (hide false) or hides the pop-up for a follow (isIFollow) or an unfollow, as a success
    // or a failure. It acts when the visibility changes; asked to show while shown, it takes the
    // new result's texts and starts its wait again, so that it never shows the last result's.
    void hideFollowView(bool hide, bool isIFollow, bool success, qint64 recount = 0);
    // Shows a follow change's outcome: the success or the failure part, nothing for a refused
    // follow or a network failure. `cancelPending` first drops a pending automatic hide.
    void showOutcome(const FollowOutcome &outcome, bool isIFollow, bool cancelPending = false);
    // A pending automatic hide does not happen (the follow lists cancel it before each new result).
    void cancelPendingHide();
    bool hasPendingHide() const { return bool(m_pendingHide); }

    // Shown (or fading in): followView not hidden.
    bool isShown() const;
    bool isSuccessShown() const;
    // Called inside the show animation of a success: the screen refreshes its follow button.
    void setOnSuccessAnimation(std::function<void()> f) { m_onSuccessAnimation = std::move(f); }
    // Follows the screen's size.
    void layoutInScreen();

    QWidget *followView() const { return m_followView; }
    QWidget *followSuccessView() const { return m_followSuccessView; }
    QWidget *followFalidView() const { return m_followFalidView; }
    QLabel *lbFollowType() const { return m_lbFollowType; }
    QLabel *lbNum() const { return m_lbNum; }
    QPushButton *btnMyFollow() const { return m_btnMyFollow; }
    QPushButton *btnBg() const { return m_btnBg; }

public slots:
    // The background's tap (and the automatic hide of a success).
    void hideFollowViewAction();

signals:
    // The pop-up's button to my own follow list.
    void myFollowClicked();

private:
    void showTexts(bool isIFollow, bool success, qint64 recount);
    void armAutoHide();

    QPointer<QWidget> m_screen;
    QWidget *m_followView = nullptr;
    QWidget *m_followSuccessView = nullptr;
    QWidget *m_followFalidView = nullptr;
    QLabel *m_lbFollowType = nullptr;
    QLabel *m_lbNum = nullptr;
    QPushButton *m_btnMyFollow = nullptr;
    QPushButton *m_btnBg = nullptr;
    bool m_lastFollow = true;
    bool m_lastSuccess = true;
    Cancel m_pendingHide;
    std::function<void()> m_onSuccessAnimation;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
