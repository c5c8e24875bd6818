/*
 * Builds the vote screen in code and routes its keys to the other vote pages. Those pages are
 * opened by class name with no arguments, so whatever they need, such as the direction, the marker
 * or the picked date, is put into the shared divarazu values first and the page is switched
 * afterwards. The menu and the date panel call back into this object as their delegate, and the
 * menu rows reuse the handlers of the keys where one exists. The swipe back depends on the date
 * panel: the panel's callbacks turn it on, and viewDidAppear sets it from the panel's state.
 */
#include "vote/DivarazuVotePage.h"

#include "vote/DivarazuDict.h"
#include "vote/VoteChrome.h"
#include "vote/VotePalette.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMenuStyle = 0;
constexpr int kMenuBackground = 8;

// The picture is loaded at the size of the frame and the icon is given that same size, so it fills
// the key without scaling; the wording sits in a separate caption below.
QPushButton *voteKey(const QString &picture, QWidget *parent, const QRect &frame)
{
    auto *b = new QPushButton(parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    b->setIcon(QIcon(platform::Bundle::image(picture, frame.size())));
    b->setIconSize(frame.size());
    b->setGeometry(frame);
    return b;
}

QLabel *keyCaption(const QString &text, const QColor &colour, QWidget *parent, const QRect &frame)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(ui::systemFont(18, true));
    ui::setTextColor(l, colour);
    l->setGeometry(frame);
    return l;
}

} // namespace

DivarazuVotePage::DivarazuVotePage(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = votechrome::setUp(this, QStringLiteral("多空投票"));
    bar.back->setObjectName(QStringLiteral("gobackBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_menuButton = bar.addRightButton(QStringLiteral("更多"));
    m_menuButton->setObjectName(QStringLiteral("menuBtn"));
    connect(m_menuButton, &QPushButton::clicked, this, [this] { menuButtonPressed(); });

    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("tipsCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The id selector limits the border and background to the card; without it the label inside
    // would inherit them.
    card->setStyleSheet(QStringLiteral("#tipsCard{background:%1;border:1px solid %2;border-radius:6px;}")
                            .arg(ui::colors::css(vote::colors::card), ui::colors::css(vote::colors::cardEdge)));
    card->setGeometry(15, 84, ui::metrics::screenWidth - 30, 70);
    m_tipsLabel = new QLabel(DefaultTips, card);
    m_tipsLabel->setObjectName(QStringLiteral("tipsLabel"));
    // The tips may come from the shared values, so they are shown literally and any markup in them
    // is not interpreted.
    m_tipsLabel->setTextFormat(Qt::PlainText);
    m_tipsLabel->setWordWrap(true);
    m_tipsLabel->setAlignment(Qt::AlignCenter);
    m_tipsLabel->setFont(ui::systemFont(15));
    ui::setTextColor(m_tipsLabel, vote::colors::tipsText);
    m_tipsLabel->setGeometry(10, 5, card->width() - 20, 60);

    // The keys and their captions use fixed positions: 35 + 110 + 30 + 110 + 35 makes 320, so the
    // pair is centred on a width of 320. The captions repeat the x and width of their keys and
    // must move with them.
    m_rise = voteKey(QStringLiteral("Divarazu_btn_rise"), this, QRect(35, 185, 110, 110));
    m_rise->setObjectName(QStringLiteral("riseBtn"));
    m_drop = voteKey(QStringLiteral("Divarazu_btn_drop"), this, QRect(175, 185, 110, 110));
    m_drop->setObjectName(QStringLiteral("dropBtn"));
    keyCaption(QStringLiteral("看涨"), vote::colors::riseBar, this, QRect(35, 300, 110, 26));
    keyCaption(QStringLiteral("看跌"), vote::colors::dropBar, this, QRect(175, 300, 110, 26));
    connect(m_rise, &QPushButton::clicked, this, [this] { riseButtonPressed(); });
    connect(m_drop, &QPushButton::clicked, this, [this] { dropButtonPressed(); });

    auto *hint = new QLabel(QStringLiteral("每个交易日只能投一次票，投票后可以查看大家的观点"), this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setFont(ui::systemFont(12));
    ui::setTextColor(hint, vote::colors::caption);
    hint->setGeometry(20, 340, ui::metrics::screenWidth - 40, 36);

    m_invite = votechrome::outlineKey(QStringLiteral("邀请好友投票"), this, QRect(20, 400, 135, 40));
    m_invite->setObjectName(QStringLiteral("inviteBtn"));
    m_quickLook = votechrome::outlineKey(QStringLiteral("看大盘走势"), this, QRect(165, 400, 135, 40));
    m_quickLook->setObjectName(QStringLiteral("quickLookBtn"));
    connect(m_invite, &QPushButton::clicked, this, [this] { inviteButtonPressed(); });
    connect(m_quickLook, &QPushButton::clicked, this, [this] { quickLookButtonPressed(); });
}

DivarazuVotePage::~DivarazuVotePage()
{
    // The panel may still exist when this part of the page is destroyed, so its pointer back is
    // cleared. The QPointer is null if the panel has gone first.
    if (m_history)
        m_history->setSelectorDelegate(nullptr);
}

void DivarazuVotePage::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const QVariant tips = divarazu::takeDivarazuValue(divarazu::VotePageTips);
    // Without a stored value the label keeps DefaultTips from the constructor. A stored empty text
    // counts as valid and clears the label.
    if (tips.isValid())
        m_tipsLabel->setText(tips.toString());
    setDragBackImageIndex(1);
}

void DivarazuVotePage::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // On coming back to this page with the panel still up, the swipe has to stay off, or a drag
    // would leave the page from under the panel. Before the panel was first opened there is
    // nothing to adjust.
    if (m_history)
        setCanDragBack(!m_history->bIsExist());
}

bool DivarazuVotePage::gestureDragBack()
{
    goBackToPriorPriorViewWithAnimated(false);
    return true;
}

void DivarazuVotePage::goBack()
{
    goBackToPriorPriorViewWithAnimated(true);
}

void DivarazuVotePage::riseButtonPressed()
{
    // The direction must be stored before the switch, since the page opened by name receives
    // nothing else that tells rise from drop.
    divarazu::putDivarazuValue(divarazu::PredictPagePredict, divarazu::MarketRise);
    pageToViewControllerForName(QStringLiteral("DivarazuPredictPage"));
}

void DivarazuVotePage::dropButtonPressed()
{
    divarazu::putDivarazuValue(divarazu::PredictPagePredict, divarazu::MarketDrop);
    pageToViewControllerForName(QStringLiteral("DivarazuPredictPage"));
}

void DivarazuVotePage::menuButtonPressed()
{
    // The menu is built on the first press and kept for later ones. Pictures, texts and the cases
    // in menuClicked share one order, so a row added or moved has to change in all three.
    if (!m_menu) {
        m_menu = std::make_unique<QMXDropdownMenu>(static_cast<ui::TableView::Style>(kMenuStyle));
        m_menu->setImgTableData({QStringLiteral("menu_left_icon_yaoqingtoupiao"), QStringLiteral("menu_left_icon_history"),
                                 QStringLiteral("menu_left_icon_doutouqingxuxian"), QStringLiteral("menu_left_icon_top")});
        m_menu->setTableData({QStringLiteral("邀请好友投票"), QStringLiteral("查看历史纪录"), QStringLiteral("查看多头情绪线"),
                              QStringLiteral("查看排行榜")});
        m_menu->setDelegate(this);
        m_menu->setMenuBlackgroud(kMenuBackground);
    }
    m_menu->presentPopoverFromView(m_menuButton);
}

void DivarazuVotePage::menuClicked(QObject *menu, qint64 menuId)
{
    // Calls from another menu are ignored, and an id outside 0 to 3 does nothing.
    if (menu != m_menu.get())
        return;
    switch (menuId) {
    case 0: inviteButtonPressed(); break;
    case 1: showHistoryPage(); break;
    case 2: pageToViewControllerForName(QStringLiteral("DivarazuOutlinePage")); break;
    case 3: pageToViewControllerForName(QStringLiteral("DivarazuBillboardPage")); break;
    default: break;
    }
}

void DivarazuVotePage::inviteButtonPressed()
{
    // Serves both the key and menu row 0. The marker tells the invitation page that it was opened
    // from here, so its back returns to this screen instead of today's result.
    divarazu::putDivarazuValue(divarazu::InviteFriendPage, divarazu::GoNextPageValue);
    pageToViewControllerForName(QStringLiteral("DivarazuInviteFriendPage"));
}

void DivarazuVotePage::quickLookButtonPressed()
{
    pageToViewControllerForName(QStringLiteral("QuickLookStockViewController"));
}

void DivarazuVotePage::showHistoryPage()
{
    votepanel::show(this, m_history, this);
}

void DivarazuVotePage::historyBackButtonPress(QPushButton *)
{
    // The swipe is turned on by hand because viewDidAppear may have turned it off while the panel
    // was up.
    setCanDragBack(true);
    if (m_history)
        m_history->removeFromSuperviewWithAnimation();
}

void DivarazuVotePage::historyCheckButtonPress(QPushButton *)
{
    setCanDragBack(true);
    if (!m_history)
        return;
    // The date is read from the panel before the switch. The panel is not removed here, so on
    // return viewDidAppear looks at its state again and sets the swipe to match.
    divarazu::putDivarazuValue(divarazu::HistoryResultPageViewOfDate, m_history->checkDate());
    divarazu::putDivarazuValue(divarazu::HistoryResultPageBackVotePage, divarazu::BackVotePageValue);
    pageToViewControllerForName(QStringLiteral("DivarazuHistoryResultPage"));
}
