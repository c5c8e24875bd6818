/*
 * Shows the stored friends in two groups, keeps their ticks in step with the strip of receivers,
 * and starts a chat with the ticked ones. Each appearance fills the groups from the store and
 * sends a request if they are empty or the root controller's flag is set; the reply is written to
 * the store and read back through the same fillFromStore(). A choice lives twice, in bSelected of
 * the list entry and in the strip under a key made from the row, so the groups and the strip have
 * to be reset together. The send button and the host's direct call meet in sendChat().
 */
#include "paper/NPFriendSelector.h"

#include "chat/ChatJonsParser.h"
#include "chat/ChatSQLModel.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/PaperTitleBar.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/FriendBaseParser.h"
#include "toolkit/FriendObjsSelector.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/ReceiversDisplayView.h"
#include "toolkit/SendedObject.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kSelectorStripHeight = 44;
constexpr int kSelectorHeaderHeight = 20;

} // namespace

NPFriendSelector::NPFriendSelector() = default;
NPFriendSelector::~NPFriendSelector() = default;

QString NPFriendSelector::descriptionText(const QString &text)
{
    return text == QLatin1String("null") || text == QLatin1String("(null)") ? QString() : text;
}

// Without a user the id is empty, and the store and the requests are then asked with that empty
// text.
QString NPFriendSelector::myUserId() const
{
    const QMXUser *me = user();
    return me ? me->userId : QString();
}

void NPFriendSelector::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::rgbF(0.925f, 0.925f, 0.925f));
    setPalette(pal);
    m_inTableData.clear();
    m_outTableData.clear();

    const PaperTitleBar bar = PaperTitleBar::create(this);
    bar.title->setText(QStringLiteral("选择好友"));
    m_leftBtn = bar.back;
    m_rightBtn = bar.addRightButton(QStringLiteral("发送"));
    connect(m_leftBtn, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    connect(m_rightBtn, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    m_receiversDisView = new ReceiversDisplayView(QRect(0, top, ui::metrics::screenWidth, kSelectorStripHeight), this);
    m_receiversDisView->setObjectName(QStringLiteral("receiversDisView"));
    const int tableTop = top + kSelectorStripHeight;
    m_fTableView = new ui::TableView(this);
    m_fTableView->setObjectName(QStringLiteral("fTableView"));
    m_fTableView->setGeometry(0, tableTop, ui::metrics::screenWidth, phoneRectScreen().height() - tableTop);
    // The factory builds the subviews of a cell once; cellForRowAtIndexPath() later finds them by
    // tag and only changes their content.
    m_fTableView->registerCellFactory(CellIdentifier, [this] { return makeCell(); });
    m_fTableView->setDataSource(this);
    m_fTableView->setDelegate(this);
}

void NPFriendSelector::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    apperMethods();
}

void NPFriendSelector::setGetFriendParams(const QString &params, const QString &clist)
{
    m_params = params;
    m_clist = clist;
}

// Keeps the order of the users, since fillFromStore() lists the readers in the order of this text:
// users 7 and 3 give "7,3".
void NPFriendSelector::combineUserIdByArray(const QList<FriendBaseItem> &users)
{
    QStringList ids;
    for (const FriendBaseItem &u : users)
        ids << u.userId;
    m_userids = ids.join(QLatin1Char(','));
}

// Splits the stored friends by m_userids. With A, B, C, D stored and the readers "C,X,A,C", the
// first group becomes C, A and the second B, D: X is not stored and the second C is already taken.
// The second group keeps the order of the store.
void NPFriendSelector::fillFromStore()
{
    m_inTableData.clear();
    m_outTableData.clear();
    QList<FriendBaseItem> stored = ChatSQLModel::selectFriendBaseList(myUserId());
    // Maps an id to its position in the stored list, so that each reader is found without a search
    // through all friends.
    QHash<QString, int> byId;
    for (int i = 0; i < stored.size(); ++i)
        byId.insert(stored.at(i).userId, i);
    QList<bool> taken(stored.size(), false);
    // Empty parts are skipped, so without readers the first group stays empty and all friends land
    // in the second.
    for (const QString &id : m_userids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto it = byId.constFind(id.trimmed());
        if (it == byId.constEnd() || taken.at(*it))
            continue;
        taken[*it] = true;
        m_inTableData.append(stored.at(*it));
    }
    for (int i = 0; i < stored.size(); ++i)
        if (!taken.at(i))
            m_outTableData.append(stored.at(i));
}

// Starts the screen afresh: refilling moves rows, and strip entries are keyed by row, so entries
// kept from before could point at other friends.
void NPFriendSelector::apperMethods()
{
    fillFromStore();
    m_receiversDisView->removeAllSendedObject();
    m_fTableView->reloadData();
    RootController *root = getRootController();
    if ((m_inTableData.isEmpty() && m_outTableData.isEmpty()) || (root && root->isUpDateFriendList())) {
        // requestData() does nothing while this flag is false. Raising it first lets an appearance
        // ask again even if an earlier reply is still pending.
        m_bReqFinished = true;
        requestData();
    }
}

void NPFriendSelector::requestData()
{
    if (!m_bReqFinished)
        return;
    refreshButtonClicked();
}

// Sends the request without looking at m_bReqFinished, so the refresh button works at any time;
// only requestData() holds back while a reply is pending.
void NPFriendSelector::refreshButtonClicked()
{
    m_bReqFinished = false;
    showProgress(QString(), QString());
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqFriendBaseInfoWithCache(
        this, myUserId(), [this](const QVariant &reply) { friendsFinished(reply); },
        [this](const QMXHttpError &) { friendsFailed(); });
    // A null request is treated as a failure at once, which closes the progress display and raises
    // m_bReqFinished again.
    if (!sent)
        friendsFailed();
}

void NPFriendSelector::friendsFinished(const QVariant &reply)
{
    m_inTableData.clear();
    m_outTableData.clear();
    m_receiversDisView->removeAllSendedObject();
    // The mark is taken off after a failure too, so later appearances ask again only if both
    // groups are empty or the mark is set anew.
    if (RootController *root = getRootController())
        root->setIsUpDateFriendList(false);
    m_bReqFinished = true;
    dismissProgress();
    QList<FriendBaseItem> friends;
    FriendBaseParser().parserFriendBase(reply, friends);
    // The store has to be written before fillFromStore(), which reads the friends from there and
    // not from the parsed list.
    ChatSQLModel::insertFriendBaseList(myUserId(), friends);
    fillFromStore();
    m_fTableView->reloadData();
}

void NPFriendSelector::friendsFailed()
{
    if (RootController *root = getRootController())
        root->setIsUpDateFriendList(false);
    m_bReqFinished = true;
    dismissProgress();
    showToast(FriendsFailedText);
}

// Section 2 has no list and so no rows; it exists for its header view, which holds the two
// buttons. Callers have to check for null.
QList<FriendBaseItem> *NPFriendSelector::group(int section)
{
    return section == 0 ? &m_inTableData : section == 1 ? &m_outTableData : nullptr;
}

int NPFriendSelector::numberOfRowsInSection(ui::TableView *, int section)
{
    const QList<FriendBaseItem> *list = group(section);
    return list ? int(list->size()) : 0;
}

ui::TableViewCell *NPFriendSelector::makeCell()
{
    auto *cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, CellIdentifier);
    cell->setObjectName(QStringLiteral("NPFriendSelectorCell"));
    QWidget *content = cell->contentView();
    auto *avatar = new QMXHeadView(QRect(10, 8, 44, 44), content);
    ui::setTag(avatar, AvatarTag);
    auto *name = new QLabel(content);
    ui::setTag(name, NameTag);
    name->setFont(ui::systemFont(16));
    name->setGeometry(64, 8, 190, 22);
    auto *description = new QLabel(content);
    ui::setTag(description, DescriptionTag);
    description->setFont(ui::systemFont(13));
    description->setStyleSheet(QStringLiteral("color:%1;").arg(ui::colors::css(ui::colors::textSecondary)));
    description->setGeometry(64, 32, 200, 20);
    auto *check = new QPushButton(content);
    ui::setTag(check, CheckTag);
    check->setGeometry(272, 15, 30, 30);
    check->setFlat(true);
    check->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    // The button is captured, not a row: cells are reused, so the row is looked up at the moment
    // of the press.
    connect(check, &QPushButton::pressed, this, [this, check] { checkButtonClicked(check); });
    return cell;
}

ui::TableViewCell *NPFriendSelector::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(CellIdentifier, indexPath);
    const QList<FriendBaseItem> *list = group(indexPath.section);
    // A path without an entry gets the cell back as it was dequeued, without new content.
    if (!list || indexPath.row >= list->size())
        return cell;
    const FriendBaseItem &f = list->at(indexPath.row);
    QWidget *content = cell->contentView();
    static_cast<QMXHeadView *>(ui::viewWithTag(content, AvatarTag))->showImageViewWithURL(f.headurl, false, f.userId, true, f.userLevel);
    static_cast<QLabel *>(ui::viewWithTag(content, NameTag))->setText(f.name);
    // A long signature ends in "…" before the check button.
    auto *description = static_cast<QLabel *>(ui::viewWithTag(content, DescriptionTag));
    description->setText(description->fontMetrics().elidedText(descriptionText(f.selfDescription), Qt::ElideRight,
                                                               description->width()));
    // The tick is set on every pass, as a reused cell still shows the state of the row it served
    // before.
    FriendObjsSelector::setTickImage(static_cast<QPushButton *>(ui::viewWithTag(content, CheckTag)), f.bSelected);
    return cell;
}

qreal NPFriendSelector::heightForHeaderInSection(ui::TableView *, int section)
{
    return section < 2 ? kSelectorHeaderHeight : FooterHeight;
}

// Sections 0 and 1 get a text header, the last section the button bar. Both are built without a
// parent and handed over to the caller.
QWidget *NPFriendSelector::viewForHeaderInSection(ui::TableView *tableView, int section)
{
    const int width = tableView->width();
    if (section < 2) {
        auto *header = new QWidget;
        header->resize(width, 26);
        header->setAutoFillBackground(true);
        QPalette pal = header->palette();
        pal.setColor(QPalette::Window, ui::colors::white);
        header->setPalette(pal);
        auto *label = new QLabel(section == 0 ? ReadersHeader : OthersHeader, header);
        label->setGeometry(5, 3, width, 20);
        label->setFont(ui::systemFont(14));
        label->setStyleSheet(QStringLiteral("color:%1;background:%2;")
                                 .arg(ui::colors::css(ui::colors::textHint), ui::colors::css(ui::colors::white)));
        return header;
    }
    // "QueriableRefreshCell": find friends, or load the list again.
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("QueriableRefreshCell"));
    footer->resize(width, int(FooterHeight));
    auto *find = new QPushButton(QStringLiteral("找好友"), footer);
    ui::setTag(find, FindTag);
    find->setGeometry(20, 12, 130, 36);
    auto *refresh = new QPushButton(QStringLiteral("刷新好友列表"), footer);
    // These two tags have the same numbers as AvatarTag and NameTag. They do not clash, because
    // the cell lookups start from the content view of a cell and this bar is a view of its own.
    ui::setTag(refresh, RefreshTag);
    refresh->setGeometry(170, 12, 130, 36);
    const QString style = QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:5px;font-size:14px;}")
                              .arg(ui::colors::css(ui::colors::actionBlue), ui::colors::css(ui::colors::white));
    find->setStyleSheet(style);
    refresh->setStyleSheet(style);
    connect(find, &QPushButton::clicked, this, [this] { footButtonClicked(); });
    connect(refresh, &QPushButton::clicked, this, [this] { refreshButtonClicked(); });
    return footer;
}

// A tap on the row acts like a press on its check button, so both go through the same toggle.
// Nothing changes when the table has no cell for the row.
void NPFriendSelector::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (ui::TableViewCell *cell = tableView->cellForRowAtIndexPath(indexPath))
        checkButtonClicked(static_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), CheckTag)));
}

// Toggles one friend and brings the list entry, the strip and the picture of the button to the
// same state.
void NPFriendSelector::checkButtonClicked(QAbstractButton *button)
{
    if (!button)
        return;
    QWidget *w = button;
    // Climbs from the button to the cell around it, the one thing the table can turn into a row.
    // The range check below drops a path that matches no entry.
    while (w && !qobject_cast<ui::TableViewCell *>(w))
        w = w->parentWidget();
    const ui::IndexPath path = m_fTableView->indexPathForCell(qobject_cast<ui::TableViewCell *>(w));
    QList<FriendBaseItem> *list = group(path.section);
    if (!list || path.row < 0 || path.row >= list->size())
        return;
    // A reference, not a copy: the tick has to stay in the list, where rightButtonClicked()
    // collects the ids and a redraw reads it.
    FriendBaseItem &f = (*list)[path.row];
    // Row 4 of the readers has key 4, row 4 of the others 100004. Keys stay distinct while a group
    // has fewer than 100000 rows.
    const long key = stripKey(path.section, path.row);
    if (f.bSelected) {
        m_receiversDisView->removeSendedObject(key);
    } else if (SendedObject *entry = m_receiversDisView->addSendedObject(key, f.name)) {
        entry->name = f.name;
        // toLong() gives 0 for an id that is no number. The chat request does not depend on it, as
        // it takes the text ids from the lists.
        entry->userId = f.userId.toLong();
    }
    f.bSelected = !f.bSelected;
    FriendObjsSelector::setTickImage(button, f.bSelected);
}

// The strip decides whether anything is chosen, while the ids come from the ticks, readers first.
// Ticked readers 7 and 3 and another friend 9 are sent as "7,3,9".
void NPFriendSelector::rightButtonClicked()
{
    if (m_receiversDisView->sendedObjects().isEmpty()) {
        showToast(ChooseText);
        return;
    }
    QStringList ids;
    for (const QList<FriendBaseItem> *list : {&m_inTableData, &m_outTableData})
        for (const FriendBaseItem &f : *list)
            if (f.bSelected)
                ids << f.userId;
    showProgress(QString(), QString());
    sendChat(ids.join(QLatin1Char(',')), false);
}

// The host's way to start a chat without picking from the list. Waiting is shown by the delegate
// here, not by the selector's own progress display.
void NPFriendSelector::chatWithHimByUserId(const QString &userIds, const QString &clist)
{
    m_clist = clist;
    if (m_delegate)
        m_delegate->NPFriendShowHud();
    sendChat(userIds, true);
}

void NPFriendSelector::sendChat(const QString &userIds, bool direct)
{
    // `direct` travels with the failure callback, because the two ways of sending report a failure
    // differently.
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->addWithChat(
        this, myUserId(), userIds, m_clist, QVariant(), [this](const QVariant &reply) { chatFinished(reply); },
        [this, direct](const QMXHttpError &) { chatFailed(direct); });
    if (!sent)
        chatFailed(direct);
}

// Serves both ways of sending, so it ends the selector's own progress display and the delegate's
// without asking which one was shown.
void NPFriendSelector::chatFinished(const QVariant &reply)
{
    dismissProgress();
    if (m_delegate)
        m_delegate->NPFriendHideHud();
    const std::optional<QString> topic =
        ChatJonsParser().parseAndGetChatTopicId(reply.toMap().value(QStringLiteral("ChatMytopic")), myUserId(), false);
    // Without a topic id no chat opens, but the choice is still cleared and the selector still
    // leaves.
    if (topic && !topic->isEmpty()) {
        // The id is stored before the page change, so it is already in place when the chat screen
        // opens.
        putValueToParamDictionary(ChatDict, *topic, QStringLiteral("chatTopicId"));
        pageToOrBackWithName(QStringLiteral("ChatViewController"));
    }
    for (QList<FriendBaseItem> *list : {&m_inTableData, &m_outTableData})
        for (FriendBaseItem &f : *list)
            f.bSelected = false;
    m_receiversDisView->removeAllSendedObject();
    m_fTableView->reloadData();
    removeFromSuperviewWithAnimation();
}

// The ticks and the strip are left alone, so the same choice can be sent again. A failure after
// the send button goes to the base class; a direct one is shown here and passed to the delegate.
void NPFriendSelector::chatFailed(bool direct)
{
    if (!direct) {
        httpBaseFalid();
        return;
    }
    dismissProgress();
    showToastCenter(ChatFailedText);
    if (m_delegate) {
        m_delegate->NPFriendHideHud();
        m_delegate->NPFriendShowToast(ChatFailedText);
    }
}

void NPFriendSelector::footButtonClicked()
{
    pageToOrBackWithName(QStringLiteral("FindMainController"));
}

void NPFriendSelector::leftButtonClicked()
{
    removeFromSuperviewWithAnimation();
}

// Slides the selector up over the host: in a host of 320 x 480 it starts at (0, 480), just below
// the visible area, and ends at (0, 0).
void NPFriendSelector::presentWithSuperview(QWidget *host)
{
    if (!host)
        return;
    const QSize size = host->size();
    loadViewIfNeeded();
    setParent(host);
    ui::setFrame(this, QRect(QPoint(0, size.height()), size));
    // In Qt a widget is hidden by setParent(), so it has to be shown again afterwards.
    show();
    raise();
    // As a plain child of the host the selector gets its appearance calls from here;
    // viewWillAppear() is what fills the groups.
    beginAppearanceTransition(true, true);
    endAppearanceTransition();
    ui::animate(0.3, [this, size] { ui::setFrame(this, QRect(QPoint(0, 0), size)); });
}

void NPFriendSelector::removeFromSuperviewWithAnimation()
{
    QWidget *host = parentWidget();
    // Opened by class name there is no host to slide over: it goes back like any screen.
    if (!host || navigationController()) {
        goBack();
        return;
    }
    const QRect from = ui::frame(this);
    ui::animate(0.3, [this, host, from] { ui::setFrame(this, QRect(QPoint(0, host->height()), from.size())); },
                [self = QPointer<NPFriendSelector>(this)](bool) {
                    if (self) {
                        self->hide();
                        // From here on the host no longer deletes the selector with its children.
                        // It is not deleted here either, so it can be presented again.
                        self->setParent(nullptr);
                    }
                });
}
