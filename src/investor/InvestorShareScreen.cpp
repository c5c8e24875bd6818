/*
 * Gives a list screen its title bar, its share key and the handling of the sharing callbacks.
 * buildChrome() has to run before enableSharing(), which configures the key made there. Weibo
 * sharing takes two steps: share() starts the sign-in, and weiboFriendLoginFinish() later opens
 * the editor on the same sharing object, which therefore lives as long as the screen.
 */
#include "investor/InvestorShareScreen.h"

#include "investor/InvestorPalette.h"
#include "investor/InvestorShare.h"
#include "investor/InvestorTitleBar.h"
#include "platform/Fonts.h"
#include "platform/TableView.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QLabel>
#include <QPushButton>

InvestorShareScreen::InvestorShareScreen(QWidget *parent) : QMXBaseViewController(parent) {}

// Defined here because the header just forward-declares ShareToWeiboOrWeixin, and the unique_ptr
// needs the complete type to delete it.
InvestorShareScreen::~InvestorShareScreen() = default;

void InvestorShareScreen::buildChrome(const QString &title)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, investor::colors::page);
    setPalette(pal);
    const InvestorTitleBar bar = InvestorTitleBar::create(this, title);
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_lbTitle = bar.title;
    m_shareBtn = InvestorTitleBar::shareKey(bar.bar);
}

void InvestorShareScreen::enableSharing()
{
    m_shareBtn->setType(ShareMenuType);
    m_shareBtn->setWbsbDelegate(this);
    m_shareToWeibo = std::make_unique<ShareToWeiboOrWeixin>(this);
}

void InvestorShareScreen::share(int target, const QString &shortText, const QString &longText)
{
    // Null until enableSharing() has run, so a screen that hides its key ignores the call.
    if (m_shareToWeibo)
        investorshare::share(this, *m_shareToWeibo, target, shortText, longText);
}

// The strip belongs to `content` and is not shown explicitly: add it before `content` becomes
// visible, as Qt leaves a child added later hidden.
void InvestorShareScreen::addRowRule(QWidget *content, const QRect &frame)
{
    auto *rule = new QWidget(content);
    rule->setGeometry(frame);
    rule->setAutoFillBackground(true);
    QPalette pal = rule->palette();
    pal.setColor(QPalette::Window, investor::colors::page);
    rule->setPalette(pal);
}

QMXRefreshTableView *InvestorShareScreen::makeFooterList(QWidget *parent, const QRect &frame, QMXRefreshTableDelegate *screen)
{
    auto *list = new QMXRefreshTableView(frame, QMXRefreshTableView::FooterOnly, parent);
    list->setObjectName(QStringLiteral("refreshTableView"));
    list->setRefreshTableViewDelegate(screen);
    list->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    list->show();
    return list;
}

void InvestorShareScreen::WBShareBtnShowHud()
{
    showProgressDefaultTextSetProgressRange(1);
}

void InvestorShareScreen::WBShareBtnHideHud()
{
    dismissProgress();
}

void InvestorShareScreen::WBShareBtnShowToast(const QString &text)
{
    showToastCenter(text);
}

void InvestorShareScreen::weiboFriendLoginFinish()
{
    // The progress ends before the editor opens, so it does not stay over it.
    dismissProgress();
    if (m_shareToWeibo)
        m_shareToWeibo->sinaLoginFinishToEditPage(this, 16);
}

void InvestorShareScreen::weiboFriendError(int)
{
    // The code is not examined: whatever the error, the progress ends and no editor opens.
    dismissProgress();
}
