/*
 * Asks the server for users matching the tags chosen earlier and shows them in a table.
 * viewDidLoad lays out the table and a hidden tip, then takes the tag ids out of the shared
 * dictionary and sends them. A reply is parsed, given sort keys and stored in m_list, which the
 * table callbacks read; a reply without usable users swaps the table for the tip. Taps find their
 * user through the row's index path in m_list and hand the id to the next screen through a shared
 * dictionary. The finish button stores its flag first and then goes back to the home screen or
 * rebuilds the stack around a new one.
 */
#include "friends/FriendImpressionController.h"

#include "account/WelcomeRouting.h"
#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "friends/AddFriendRowCell.h"
#include "friends/FindFriend.h"
#include "friends/FriendListJonsParser.h"
#include "friends/FriendsPalette.h"
#include "friends/FriendsTitleBar.h"
#include "friends/LoadMyFriendToDB.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/NavigationController.h"
#include "platform/ScreenRegistry.h"
#include "platform/UserDefaults.h"

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QStringList>

namespace {
const QString kImpressionCellIdentifier = QStringLiteral("FriendImpressionCellIdentifier");
// The screens of the friend-discovery chain, from the number screen to this one.
const QStringList kChainScreens = {QStringLiteral("FriendPhoneController"), QStringLiteral("FindKnowViewController"),
                                   QStringLiteral("MyImpressionController"), QStringLiteral("FriendImpressionController")};
} // namespace

FriendImpressionController::FriendImpressionController() = default;

// The table is a child widget, so the base class destroys it after this class's part is already
// gone. Its data source and delegate pointers are cleared first so that it can't call back into a
// half-destroyed controller. The pointer is null when viewDidLoad never ran.
FriendImpressionController::~FriendImpressionController()
{
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void FriendImpressionController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    const FriendsTitleBar bar = FriendsTitleBar::dress(this, QStringLiteral("印象相同的人"), friends::colors::listBackground);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    QPushButton *finish = bar.addRightButton(QStringLiteral("完成"));
    finish->setObjectName(QStringLiteral("rightBtn"));
    connect(finish, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    // Table and tip share this rectangle, so whichever is visible fills the area below the title
    // bar.
    const QRect below(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    m_tableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(below);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Until a reply says otherwise, the table and tip stay as laid out: an empty table.
    m_tipsView = new QWidget(this);
    m_tipsView->setObjectName(QStringLiteral("tipsView"));
    m_tipsView->setGeometry(below);
    auto *tip = new QLabel(NobodyTip, m_tipsView);
    tip->setAlignment(Qt::AlignCenter);
    tip->setWordWrap(true);
    tip->setFont(ui::systemFont(15));
    ui::setTextColor(tip, friends::colors::tipText);
    tip->setGeometry(30, 60, 260, 60);
    m_tipsView->hide();

    m_list.clear();
    const QString tagIds = getValueFromModelDictionary(FriendHomeDict, QStringLiteral("tagIds")).toString();
    // Without tags no request starts, and the screen stays at the empty table with the tip hidden.
    if (tagIds.isEmpty())
        return;
    const QMXUser *me = user();
    requestSubmitImpressionData(me ? me->userId : QString(), tagIds);
    // The local copy in tagIds has been used by now, so the key can go. Removing it keeps a later
    // visit from submitting the same tags again.
    removeParamFromModelDictionary(FriendHomeDict, QStringLiteral("tagIds"));
}

void FriendImpressionController::requestSubmitImpressionData(const QString &userId, const QString &tagIds)
{
    // m_request doubles as the busy flag: a second call while one request is pending is dropped.
    // As a QPointer it turns null by itself when the request object is destroyed, so a vanished
    // request doesn't block the next call.
    if (userId.isEmpty() || m_request)
        return;
    showProgressDefaultText();
    m_request = NetWorkManage::shareSingleNetWork()->reqSubmitFriendByTag(
        this, userId, tagIds, [this](const QVariant &reply) { reqSubmitDataFinished(reply); },
        [this](const QMXHttpError &) { reqSubmitDataFailed(); });
    // A null result is handled like a failed request, so the progress display put up above is
    // taken down again and the user sees the failure text.
    if (!m_request)
        reqSubmitDataFailed();
}

void FriendImpressionController::reqSubmitDataFinished(const QVariant &reply)
{
    dismissProgress();
    // Clearing the pointer makes bReqFinished() true and lets a new submission through, whatever
    // the reply holds.
    m_request = nullptr;
    QList<FriendImpression> users;
    FriendListJonsParser parser;
    // Elements that are no objects give no value and are left out, so a list made up of nothing
    // else ends at the tip as well.
    for (const QVariant &element : QMXBaseParserJson(reply).arrayParser(QStringLiteral("list")))
        if (const std::optional<FriendImpression> user = parser.parserFriendImpression(element))
            users.append(*user);
    if (users.isEmpty()) {
        m_tableView->hide();
        m_tipsView->show();
        return;
    }
    setTableData(users);
}

void FriendImpressionController::reqSubmitDataFailed()
{
    dismissProgress();
    m_request = nullptr;
    showToastCenter(FailedText);
}

// Takes the list by value, so the sort keys are written into this function's own copy. The parser
// leaves pinYin unset; it is filled here before the users go to m_list. The reload comes after
// setItems because the table then asks for its rows through the callbacks, which read m_list.
void FriendImpressionController::setTableData(QList<FriendImpression> users)
{
    for (FriendImpression &user : users)
        user.pinYin = NameSections::sortKey(user.userId, user.name);
    m_list.setItems(users);
    m_tableView->show();
    m_tipsView->hide();
    m_tableView->reloadData();
}

ui::TableViewCell *FriendImpressionController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                     const ui::IndexPath &indexPath)
{
    // The static cast holds because cells with this identifier are created just below, as
    // AddFriendRowCell. A different cell type in this table needs its own identifier.
    auto *cell = static_cast<AddFriendRowCell *>(tableView->dequeueReusableCell(kImpressionCellIdentifier));
    if (!cell) {
        cell = new AddFriendRowCell(AddFriendRowCell::Kind::Impression, kImpressionCellIdentifier);
        QPushButton *add = cell->addButton();
        // Connected once, when the cell is made, not on reuse; otherwise one click would fire
        // several times. The lambda keeps the button and no index path, because a reused cell
        // moves to other rows: a cell made for row 0 may show row 12 when it is clicked.
        connect(add, &QPushButton::clicked, this, [this, add] { addButtonClicked(add); });
    }
    if (const FriendImpression *user = m_list.at(indexPath))
        cell->fill(*user);
    return cell;
}

qreal FriendImpressionController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return AddFriendRowCell::ImpressionHeight;
}

void FriendImpressionController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const FriendImpression *user = m_list.at(indexPath);
    if (!user || user->userId.isEmpty())
        return;
    // The id is stored before the page change, so it is already in place when the home page is
    // opened.
    putValueToParamDictionary(FriendHomeDict, user->userId, QStringLiteral("FriendHeadUserId"));
    pageToOrBackWithName(QStringLiteral("FriendHomeViewController"));
}

// Works back from the button to the cell around it, then to the cell's present index path and the
// user there. If a step finds nothing, or the user has no id, the click does nothing.
void FriendImpressionController::addButtonClicked(QWidget *button)
{
    auto *cell = qobject_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(button));
    if (!cell)
        return;
    const FriendImpression *user = m_list.at(m_tableView->indexPathForCell(cell));
    if (!user || user->userId.isEmpty())
        return;
    putValueToParamDictionary(FindFriendDict, user->userId, QStringLiteral("userId"));
    // A new composer on top, even when one is in the stack already.
    pageToViewControllerForName(QStringLiteral("RAAddFriendText"));
}

// The flag, the reminder time and the dictionary clean-up come before any navigation, so they take
// effect even when no home screen can be made and the method returns early. With no user signed
// in, the reminder call gets an empty id.
void FriendImpressionController::rightButtonClicked()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(FriendImpressionFlag, QStringLiteral("done"));
    defaults.synchronize();
    const QMXUser *me = user();
    LoadMyFriendToDB::setPutTimeByUserId(me ? me->userId : QString());
    removeParamFromModelDictionary(FriendHomeDict, QStringLiteral("FriendImpressionFrom"));
    if (viewControllerExistIndex(welcome::HomeScreen) != -1) {
        pageToOrBackWithName(welcome::HomeScreen);
        return;
    }
    // The chain began without a home screen beneath it (the first run's introduction). The new home
    // takes the place of the chain's screens: a finished step left under it would be found again
    // by whatever opens a screen of its class by going back to it.
    ui::NavigationController *navigation = mainNavigation();
    ui::ViewController *created = ui::ScreenRegistry::instance().create(welcome::HomeScreen);
    if (!navigation || !created) {
        // Until it is put into a stack the new screen belongs to this method, so it is freed when
        // there is no navigation to take it. Deleting null is harmless if creation was what
        // failed.
        delete created;
        return;
    }
    QList<ui::ViewController *> stack = navigation->viewControllers();
    // stack.size() stands for "no chain screen found" and also keeps the loop running; the first
    // match ends it. With [A, FriendPhoneController, FindKnowViewController,
    // FriendImpressionController], first becomes 1 and the new stack is [A, home]. Without a match
    // the whole stack stays and home goes on top.
    qsizetype first = stack.size();
    for (qsizetype i = 0; i < stack.size() && first == stack.size(); ++i)
        if (kChainScreens.contains(QLatin1String(stack.at(i)->metaObject()->className())))
            first = i;
    stack = stack.mid(0, first);
    stack.append(created);
    // This screen is itself one of the chain's, so it can be among those taken off the stack. The
    // call stands last, and no member is touched after it.
    navigation->setViewControllers(stack, true);
}
