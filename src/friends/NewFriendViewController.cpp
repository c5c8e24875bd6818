/*
 * Builds the friends' feed screens on one shared frame. The frame's viewDidLoad makes the title
 * bar and the feed view, then calls the screen's setUpFriendView, which says which feed to show
 * and, where already known, whose it is. Parameters left by other screens are read from the model
 * dictionary and removed, so each is used once. The appearance methods then pass the event on to
 * the feed view and, guarded by m_shown or a refresh flag, start a load. The whole-feed screen
 * also gets the result count back and shows or hides its invitation banner by it.
 */
#include "friends/NewFriendViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "friends/FriendsPalette.h"
#include "friends/FriendsTitleBar.h"
#include "friends/NewFriendForOneView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

// "msgId" of the one-post parameters, a text or a number, as text.
QString feedPostId(const QVariant &params)
{
    // The parameters come either as JSON text or as an already parsed map. Anything that is not a
    // map turns into an empty one here, so the id is invalid and the result is an empty string.
    const QVariant text = params.typeId() == QMetaType::QString ? CommonUtil::jsonValue(params.toString()) : params;
    const QVariant id = text.toMap().value(QStringLiteral("msgId"));
    switch (id.typeId()) {
    case QMetaType::QString:
        return id.toString();
    // A whole number goes through qint64 because QString::number(double) keeps six significant
    // digits: 1234567 would become "1.23457e+06" instead of "1234567". The 1e15 bound keeps the
    // cast in range and within what a double holds exactly.
    case QMetaType::Double: {
        const double d = id.toDouble();
        return d == std::floor(d) && std::abs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return id.toString();
    default:
        return {};
    }
}

} // namespace

// ---- the family's frame -----------------------------------------------------------------------

void NewFriendFeedScreen::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    const FriendsTitleBar bar = FriendsTitleBar::dress(this, screenTitle(), ui::colors::white);
    // Set before setUpFriendView runs, because the one-user screen writes the user's name into
    // this label from there.
    m_title = bar.title;
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    const int top = ui::metrics::titleBarHeight;
    // The feed takes the height left under the title bar. The call is virtual and made here, not
    // in a constructor, so a subclass's own view is the one created.
    m_friendView = makeFriendView(QRect(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top));
    m_friendView->show();
    setUpFriendView();
}

NewFriendBaseView *NewFriendFeedScreen::makeFriendView(const QRect &frame)
{
    return new NewFriendBaseView(frame, this);
}

// Needs the view from viewDidLoad. Scroll-to-top is given up here, and each screen takes it back
// when it appears again.
void NewFriendFeedScreen::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    m_friendView->viewWillDisappear();
    m_friendView->setCanScrollToTop(false);
}

void NewFriendFeedScreen::ownerIsSignedInUser(bool withHeader)
{
    // With nobody signed in the owner fields stay as they were; the header's click setting is
    // applied either way.
    if (const QMXUser *me = user()) {
        m_friendView->setUserId(me->userId);
        m_friendView->setName(me->name);
        m_friendView->setHeaderUrl(me->headurl);
        m_friendView->setUserLevel(me->userLevel);
    }
    m_friendView->setHeaderCanClick(withHeader);
}

// ---- banner -----------------------------------------------------------------------------------

AlterFriendsView::AlterFriendsView(const QRect &frame, QWidget *parent) : QMXBaseView(frame, parent)
{
    setObjectName(QStringLiteral("AlterFriendsView"));
    m_tView = new QWidget(this);
    m_tView->setGeometry(0, 0, frame.width(), frame.height());
    // Without auto fill the Window colour set in the palette below would not be painted.
    m_tView->setAutoFillBackground(true);
    QPalette p = m_tView->palette();
    p.setColor(QPalette::Window, friends::colors::feedBlock);
    m_tView->setPalette(p);
    auto *text = new QLabel(Text, m_tView);
    text->setFont(ui::systemFont(14));
    ui::setTextColor(text, friends::colors::feedCaption);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setGeometry(10, 10, frame.width() - 20, 22);
    m_btnApply = new QPushButton(ApplyTitle, m_tView);
    ui::setTag(m_btnApply, 100);
    // Centred by its fixed width of 110: in a 320 wide banner the left edge is at (320 - 110) / 2
    // = 105.
    m_btnApply->setGeometry((frame.width() - 110) / 2, 40, 110, 32);
    m_btnApply->setFont(ui::systemFont(14));
    m_btnApply->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:5px;background:%1;color:white;}")
                                  .arg(friends::colors::feedHeader.name()));
    connect(m_btnApply, &QPushButton::clicked, this, [this] { inviteFriendAction(); });
}

void AlterFriendsView::inviteFriendAction()
{
    QMXAppDelegate *app = QMXAppDelegate::instance();
    if (!app || !app->navigation())
        return;
    // The banner is a plain view, so it asks the screen on top of the stack to open the next one.
    // If the top is not a base screen the cast gives null and the tap does nothing.
    if (auto *top = qobject_cast<QMXBaseViewController *>(app->navigation()->topViewController()))
        top->pageToViewControllerForName(QStringLiteral("FriendPhoneController"));
}

// ---- whole feed -------------------------------------------------------------------------------

void NewFriendViewController::viewDidLoad()
{
    NewFriendFeedScreen::viewDidLoad();
    // Placed below the header row, so that row stays visible over an empty feed. The base call
    // above has already run setUpFriendView, so m_showView is still null during that time;
    // resultCount checks for this.
    m_showView = new AlterFriendsView(QRect(0, ui::metrics::titleBarHeight + newfriendrows::HeaderRowHeight,
                                            ui::metrics::screenWidth, 84),
                                      this);
    m_showView->hide();
}

void NewFriendViewController::setUpFriendView()
{
    // Here m_shown guards the owner and kind settings, while in the other screens it marks that
    // the first load was started.
    if (m_shown)
        return;
    ownerIsSignedInUser(true);
    m_friendView->setReqCode(NewFriendBaseView::WholeFeed);
    m_shown = true;
}

void NewFriendViewController::viewWillAppear(bool animated)
{
    NewFriendFeedScreen::viewWillAppear(animated);
    m_friendView->viewDidApper();
}

void NewFriendViewController::viewDidAppear(bool animated)
{
    NewFriendFeedScreen::viewDidAppear(animated);
    m_friendView->setCanScrollToTop(true);
    // A one-time request from elsewhere to reload the feed. It is removed before the load starts,
    // so coming back to the screen again does not repeat it.
    if (getValueFromModelDictionary(NewFriendBaseView::RefreshHeader, NewFriendBaseView::RefreshHeader).toBool()) {
        removeParamFromModelDictionary(NewFriendBaseView::RefreshHeader, NewFriendBaseView::RefreshHeader);
        m_friendView->didNoDragForLoading();
    }
}

void NewFriendViewController::resultCount(int count)
{
    if (!m_showView)
        return;
    // Zero alone shows the banner; a later count with posts hides it again. Raising it keeps it
    // above the feed view, which is its sibling.
    m_showView->setVisible(count == 0);
    if (count == 0)
        m_showView->raise();
}

// ---- friends only -----------------------------------------------------------------------------

void NewFriendForFriendSayViewController::setUpFriendView()
{
    ownerIsSignedInUser(true);
    m_friendView->setReqCode(NewFriendBaseView::FriendsOnly);
}

void NewFriendForFriendSayViewController::viewWillAppear(bool animated)
{
    NewFriendFeedScreen::viewWillAppear(animated);
    m_friendView->setCanScrollToTop(true);
    m_friendView->viewDidApper();
    // Only the first appearance loads the feed from here; later ones just tell the view that it is
    // visible.
    if (!m_shown) {
        m_friendView->didNoDragForLoading();
        m_shown = true;
    }
}

// ---- one user ---------------------------------------------------------------------------------

void NewFriendForSomeBodySayViewController::setUpFriendView()
{
    // The frame created the title empty for this screen, so the name read here becomes the title.
    // A missing parameter reads as an empty string. Both entries are removed, so another one-user
    // screen cannot pick up this user by mistake.
    const QString &model = NewFriendBaseView::FriendNewMsgParam;
    const QString id = getValueFromModelDictionary(model, NewFriendBaseView::FriendNewMsgParamForUserId).toString();
    const QString name = getValueFromModelDictionary(model, NewFriendBaseView::FriendNewMsgParamForUserName).toString();
    m_friendView->setUserId(id);
    m_friendView->setName(name);
    m_title->setText(name);
    removeParamFromModelDictionary(model, NewFriendBaseView::FriendNewMsgParamForUserId);
    removeParamFromModelDictionary(model, NewFriendBaseView::FriendNewMsgParamForUserName);
    m_friendView->setReqCode(NewFriendBaseView::OneUser);
}

void NewFriendForSomeBodySayViewController::viewDidAppear(bool animated)
{
    NewFriendFeedScreen::viewDidAppear(animated);
    m_friendView->viewDidApper();
    m_friendView->setCanScrollToTop(true);
    // The first load waits until the screen has appeared, and m_shown keeps it from running again
    // on return.
    if (!m_shown) {
        m_friendView->didNoDragForLoading();
        m_shown = true;
    }
}

// ---- one post ---------------------------------------------------------------------------------

NewFriendBaseView *NewFriendForOneViewController::makeFriendView(const QRect &frame)
{
    return new NewFriendForOneView(frame, true, this);
}

void NewFriendForOneViewController::setUpFriendView()
{
    m_friendView->setReqCode(NewFriendBaseView::OnePost);
    // The friend request screen reads the same dictionary and key, so removing the entry also
    // keeps it from taking this post's parameters. Parameters without a usable id are removed too
    // and leave the post id empty.
    const QString key = QStringLiteral("msg_params");
    const QVariant params = getValueFromModelDictionary(key, key);
    if (params.isValid()) {
        m_friendView->setMsgId(feedPostId(params));
        removeParamFromModelDictionary(key, key);
    }
}

void NewFriendForOneViewController::viewWillAppear(bool animated)
{
    NewFriendFeedScreen::viewWillAppear(animated);
    m_friendView->viewDidApper();
}

void NewFriendForOneViewController::viewDidAppear(bool animated)
{
    NewFriendFeedScreen::viewDidAppear(animated);
    m_friendView->setCanScrollToTop(true);
    // Owner and load are handled on the first appearance only. m_shown is set before the id is
    // tested, so a screen opened without an id does not try again when it reappears.
    if (m_shown)
        return;
    ownerIsSignedInUser(false);
    m_shown = true;
    // Without a post id there is nothing to ask for.
    if (!m_friendView->msgId().isEmpty())
        m_friendView->didNoDragForLoading();
}
