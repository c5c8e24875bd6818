/*
 * Shows suggested people and keeps the list in step with an address-book upload that runs beside
 * it. Loading the screen starts both the list request and the upload, and their answers may come
 * in either order. Two flags settle that: one records that this upload sent numbers, the other
 * that the list must be asked for again after the outstanding answer. RAGetDataFinished then picks
 * which of the table and the two tips is visible. Taps on rows and add buttons leave through the
 * parameter cache, with the user id stored before the page changes.
 */
#include "friends/FindKnowViewController.h"

#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "friends/FindFriend.h"
#include "friends/FriendsPalette.h"
#include "friends/FriendsTitleBar.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QPushButton>

#include <utility>

namespace {

// The parent owns the label; the frame is in the parent's coordinates, which is why the two
// callers pass different y values for the same place on the screen.
QLabel *knowTip(const QString &text, QWidget *parent, const QRect &frame)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ui::systemFont(15));
    ui::setTextColor(label, friends::colors::tipText);
    label->setGeometry(frame);
    return label;
}

} // namespace

FindKnowViewController::FindKnowViewController() = default;

FindKnowViewController::~FindKnowViewController()
{
    // Both objects outlive this destructor body: the uploader goes with the members, the table
    // later with the child widgets. Clearing the delegates keeps them from calling into a screen
    // that is already partly destroyed.
    if (m_contact)
        m_contact->setDelegate(nullptr);
    if (m_tableView)
        m_tableView->setRaDelegate(nullptr);
}

void FindKnowViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    const FriendsTitleBar bar = FriendsTitleBar::dress(this, QStringLiteral("可能认识的人"), friends::colors::listBackground);
    connect(bar.back, &QPushButton::clicked, this, [this] { gobackPressed(); });
    QPushButton *next = bar.addRightButton(QStringLiteral("下一步"));
    next->setObjectName(QStringLiteral("nextButton"));
    connect(next, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    const QRect below(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    m_tableView = new RAAddFriendTableView(this);
    m_tableView->setGeometry(below);
    m_tipLabel = knowTip(LockedTip, this, QRect(30, top + 60, 260, 60));
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipsView = new QWidget(this);
    m_tipsView->setObjectName(QStringLiteral("tipsView"));
    m_tipsView->setGeometry(below);
    knowTip(NobodyTip, m_tipsView, QRect(30, 60, 260, 60));
    m_tipsView->hide();

    m_contact = std::make_unique<UploadContact>();
    m_contact->setDelegate(this);
    m_tableView->setRaDelegate(this);
    // Table and tips all start hidden, so nothing claims a result before RAGetDataFinished has one
    // to show.
    m_tableView->hide();
    m_tipLabel->hide();
    const QMXUser *me = user();
    m_tableView->setUserID(me ? me->userId : QString());
    // Kept in a member because the cache entry is removed below and the list may be asked for a
    // second time with the same number.
    m_phone = getValueFromModelDictionary(FriendHomeDict, QStringLiteral("PhoneText")).toString();
    m_tableView->getKnowFriendList(m_phone);
    removeParamFromModelDictionary(FriendHomeDict, QStringLiteral("PhoneText"));
    // The friend-discovery scan runs whatever the last throttled one did.
    m_contact->uploadUserContact();
}

void FindKnowViewController::rightButtonClicked()
{
    pageToViewControllerForName(QStringLiteral("MyImpressionController"));
}

void FindKnowViewController::uploadContactBegin()
{
    // Marks that numbers really went out; without this mark the finish callback does not ask for
    // the list again.
    m_uploadSent = true;
}

void FindKnowViewController::uploadContactFinished(UploadContact *)
{
    // The flag is read and cleared in one step, so one begin leads to at most one repeated
    // request, and a finish without a begin changes nothing.
    if (!std::exchange(m_uploadSent, false) || !m_tableView)
        return;
    // The numbers just sent may find people the first answer could not know of.
    if (m_tableView->isRequestOutstanding())
        m_askAgain = true;
    else
        m_tableView->getKnowFriendList(m_phone);
}

void FindKnowViewController::RAGetDataFinished()
{
    // Runs for the first and the repeated answer alike, so each branch sets the visibility of all
    // three widgets anew. A list that was empty at first and has people after the upload thus
    // replaces the tip with the table.
    if (!m_tableView->itemList().isEmpty()) {
        m_tableView->show();
        m_tipLabel->hide();
        m_tipsView->hide();
    } else {
        m_tableView->hide();
        m_tipLabel->hide();
        m_tipsView->hide();
        if (m_contact && m_contact->isLockContact())
            m_tipLabel->show();
        else
            m_tipsView->show();
    }
    dismissProgress();
    // Cleared before the request goes out, so the second answer does not ask for a third.
    if (std::exchange(m_askAgain, false))
        m_tableView->getKnowFriendList(m_phone);
}

void FindKnowViewController::RADidSelectRowAtIndexPath(const QString &userId)
{
    if (userId.isEmpty())
        return;
    putValueToParamDictionary(FriendHomeDict, userId, QStringLiteral("FriendHeadUserId"));
    pageToOrBackWithName(QStringLiteral("FriendHomeViewController"));
}

void FindKnowViewController::RAButtonClicked(const QString &userId)
{
    if (userId.isEmpty())
        return;
    putValueToParamDictionary(FindFriendDict, userId, QStringLiteral("userId"));
    pageToOrBackWithName(QStringLiteral("RAAddFriendText"));
}
