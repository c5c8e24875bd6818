#pragma once

#include "core/QMXBaseViewController.h"
#include "toolkit/WBShareButton.h"
#include "toolkit/WeiboFriendCheck.h"

#include <QRect>
#include <QString>

#include <memory>

class QLabel;
class QMXRefreshTableView;
class QMXRefreshTableDelegate;
class ShareToWeiboOrWeixin;

// The investor game's list screens that share themselves: the game's title bar with the back key
// and the share key on the right (its menu of the five share targets), and the share key's progress
// and Weibo sign-in. A screen builds the bar with buildChrome(), turns sharing on with
// enableSharing() (or hides the key), and sends a chosen target with its two texts to share().
class InvestorShareScreen : public QMXBaseViewController, public WBShareButtonDelegate, public WeiboFriendDelegate {
    Q_OBJECT
public:
    // The share key's menu: the five targets, nothing before them.
    static constexpr int ShareMenuType = 18;

    explicit InvestorShareScreen(QWidget *parent = nullptr);
    ~InvestorShareScreen() override;

    WBShareButton *shareButton() const { return m_shareBtn; }
    QLabel *titleLabel() const { return m_lbTitle; }
    ShareToWeiboOrWeixin *shareToWeibo() const { return m_shareToWeibo.get(); }

    // ---- the share key's progress and the Weibo sign-in ----
    void WBShareBtnShowHud() override;
    void WBShareBtnHideHud() override;
    void WBShareBtnShowToast(const QString &text) override;
    void weiboFriendLoginFinish() override;
    void weiboFriendError(int code) override;

    // A strip of the page colour at `frame` of a row's content: the rule between the lists' rows.
    static void addRowRule(QWidget *content, const QRect &frame);
    // A footer-only list for `frame`, without separators, with the screen as its delegate.
    static QMXRefreshTableView *makeFooterList(QWidget *parent, const QRect &frame, QMXRefreshTableDelegate *screen);

protected:
    // The page colour and the title bar: back (goBack()), `title`, the share key.
    void buildChrome(const QString &title);
    // The share key's menu and the sharing object.
    void enableSharing();
    // Sends the chosen target (the menu's index) with the texts.
    void share(int target, const QString &shortText, const QString &longText);

    std::unique_ptr<ShareToWeiboOrWeixin> m_shareToWeibo;
    WBShareButton *m_shareBtn = nullptr;
    QLabel *m_lbTitle = nullptr;
};
