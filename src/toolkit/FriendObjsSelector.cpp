/*
 * Loads the user's friends, lists them by letter, lets the user tick some and hands the ticked
 * ones to a delegate. A friend is one shared object to which the table list, the id dictionary,
 * the letter sections and the list of ticked friends all point, so a tick set through one is seen
 * through the others. A successful load, full or incremental, ends in setMyFriendsTableData, which
 * rebuilds these and ticks the ids in m_idStr again. Ticking has to keep three things in step:
 * bSelected, m_sendFriends and the button in the name strip.
 */
#include "toolkit/FriendObjsSelector.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "toolkit/FriendBaseParser.h"
#include "toolkit/FriendListStore.h"
#include "toolkit/NameSections.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/ReceiversDisplayView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTitleBarTag = 5555;
constexpr int kTitleBarHeight = ui::metrics::titleBarHeight;
constexpr int kNameStripHeight = 34;
// The names scroll this far in from the screen's edges, so the first one is never cut by the edge.
constexpr int kNameStripInset = 5;
// With m_nextBtnY at 5, a button sits in the middle of the 34-point strip: 5 above, 24 for the
// button, 5 below.
constexpr int kNameButtonHeight = 24;
constexpr int kNameButtonGap = 5;
// A new name button is first placed at this x in the strip's content and slides from there to its
// place in the row.
constexpr int kNameButtonStartX = 500;
constexpr double kNameButtonSeconds = 0.3;
// The platform's duration of an animation that names none.
constexpr double kDefaultAnimationSeconds = 0.2;
constexpr int kTickSide = 24;

QPushButton *titleButton(const QString &text, const QRect &frame, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(frame);
    button->setFont(ui::systemFont(16, false));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                         "QPushButton:pressed{color:%2;}")
                              .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark)));
    return button;
}

// The tick of a row: the bundle's picture, or without the artwork a drawn circle, blue with a
// white tick when ticked and an empty grey ring when not.
QPixmap tickPicture(const QString &name, bool ticked)
{
    const QSize size(kTickSide, kTickSide);
    if (platform::Bundle::hasImage(name))
        return platform::Bundle::image(name, size);
    // Twice the pixels for the same size: the pixmap is 48 by 48, while the painter still works in
    // a 24-point square, so the coordinates below are in points.
    const qreal ratio = 2;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(ui::colors::clear);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the ring's 1.5-point stroke falls outside the ellipse, so the circle is inset to
    // keep the stroke from being cut at the pixmap's edge.
    const QRectF circle(1.5, 1.5, kTickSide - 3, kTickSide - 3);
    if (ticked) {
        p.setPen(Qt::NoPen);
        p.setBrush(ui::colors::checkOn);
        p.drawEllipse(circle);
        p.setPen(QPen(ui::colors::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[] = {{6.5, 12.5}, {10.5, 16.5}, {17.5, 8.5}};
        p.drawPolyline(tick, 3);
    } else {
        p.setPen(QPen(ui::colors::checkOffBorder, 1.5));
        p.setBrush(ui::colors::white);
        p.drawEllipse(circle);
    }
    return pixmap;
}

void showTick(QAbstractButton *button, bool ticked)
{
    const QString name = ticked ? FriendObjsSelector::CheckImage : FriendObjsSelector::UncheckImage;
    button->setIcon(QIcon(tickPicture(name, ticked)));
    button->setIconSize(QSize(kTickSide, kTickSide));
    // What the button shows, by picture name, for whoever reads the row.
    button->setProperty("backgroundImage", name);
}

void styleNameButton(QPushButton *button)
{
    const QString path = platform::Bundle::imagePath(FriendObjsSelector::NameButtonImage);
    const QString color = ui::colors::css(ui::colors::friendNameText);
    if (!path.isEmpty()) {
        button->setStyleSheet(QStringLiteral("QPushButton{border-image:url(\"%1\");color:%2;padding:0px;}").arg(path, color));
    } else {
        // Without the artwork: a dark chip under the name's light blue, which reads on it.
        button->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:none;border-radius:4px;"
                                             "color:%2;padding:0px;}")
                                  .arg(ui::colors::css(ui::colors::friendNameChip), color));
    }
    // Set with or without the artwork, so it names the picture the button stands for and does not
    // tell whether the bundle has it.
    button->setProperty("backgroundImage", FriendObjsSelector::NameButtonImage);
}

} // namespace

FriendObjsSelector::FriendObjsSelector(QWidget *parent) : QMXBaseViewController(parent)
{
    // 0 means no limit: rightButtonClicked compares the number of ticks with m_maxCount only when
    // that is above 0.
    m_maxCount = 0;
    buildLayout();
}

FriendObjsSelector::~FriendObjsSelector()
{
    // The table is a child widget, so it is destroyed by the base class after this part of the
    // picker is gone. Cutting both links here keeps it from calling back into a half-destroyed
    // object.
    if (m_fTableView) {
        m_fTableView->setDataSource(nullptr);
        m_fTableView->setDelegate(nullptr);
    }
}

// ---- layout ----------------------------------------------------------------------------------

void FriendObjsSelector::buildLayout()
{
    // The window's size until the navigation lays the picker out in it.
    resize(ui::Window::mainScreenBounds().size());

    auto *title = new QMXBaseTitleView(kTitleBarTag, this);
    // The bar's parts are placed for a width of 320: cancel from 0 to 64, the caption from 70 to
    // 250, confirm from 256 to 320. layoutViews later changes the width of the bar alone.
    title->setGeometry(0, 0, 320, kTitleBarHeight);
    m_titleBar = title;
    auto *caption = new QLabel(QStringLiteral("选择好友"), title);
    caption->setFont(ui::systemFont(18, true));
    caption->setAlignment(Qt::AlignCenter);
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, ui::colors::textOnDark);
    caption->setPalette(pal);
    constexpr int barTop = ui::metrics::statusBarHeight;
    constexpr int barHeight = ui::metrics::navigationBarHeight;
    caption->setGeometry(70, barTop, 180, barHeight);
    m_leftButton = titleButton(QStringLiteral("取消"), QRect(0, barTop, 64, barHeight), title);
    m_rightButton = titleButton(QStringLiteral("确定"), QRect(256, barTop, 64, barHeight), title);
    connect(m_leftButton, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    connect(m_rightButton, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    // The scroll view is narrower than the screen, so it sits in a strip of the same colour that
    // fills the margins on both sides.
    m_nameStrip = new QWidget(this);
    m_nameStrip->setObjectName(QStringLiteral("nameStrip"));
    m_nameStrip->setAutoFillBackground(true);
    QPalette stripPal = m_nameStrip->palette();
    stripPal.setColor(QPalette::Window, ui::colors::panelBackground);
    m_nameStrip->setPalette(stripPal);
    m_nameView = new ui::ScrollView(m_nameStrip);
    m_nameView->setObjectName(QStringLiteral("nameView"));
    m_nameView->setBackgroundColor(ui::colors::panelBackground);
    m_nameView->setShowsHorizontalScrollIndicator(false);
    m_nameView->setShowsVerticalScrollIndicator(false);
    m_nameView->setAlwaysBounceHorizontal(true);

    // The send-to strip stays in the layout for callers that show their receivers there; the
    // picker itself shows its choice in the name strip.
    m_receiversDisView = new ReceiversDisplayView(this);
    // layoutViews gives it the same frame as the name strip, and it was created later, so when
    // shown it lies over the strip.
    m_receiversDisView->hide();

    m_fTableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_fTableView->setObjectName(QStringLiteral("fTableView"));
    m_fTableView->setRowHeight(RowHeight);
    m_fTableView->setSectionIndexColor(ui::colors::friendIndexText);
    m_fTableView->setBackgroundColor(ui::colors::tableBackground);
    m_fTableView->registerCellFactory(CellIdentifier, [this] { return makeFriendCell(); });
    m_refreshHeader = buildRefreshHeader();
    m_fTableView->setTableFooterView(buildTableFooter());
    m_fTableView->setDataSource(this);
    m_fTableView->setDelegate(this);

    // Until the first load each place holds an empty list, so the row counts, the index titles and
    // friendAt have something to read.
    m_sectionArray = QList<QList<FriendRef>>(SectionCount);
    layoutViews();
}

QWidget *FriendObjsSelector::buildRefreshHeader()
{
    // "QueriableRefreshCell": a hint and the button that loads the whole list again.
    auto *header = new QWidget(m_fTableView);
    header->setObjectName(QStringLiteral("QueriableRefreshCell"));
    // The height matters beyond this method: heightForHeaderInSection reads it back as the height
    // of section 0, whose header this view is.
    header->resize(320, 50);
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, ui::colors::sectionHeaderBackground);
    pal.setColor(QPalette::WindowText, ui::colors::textHint);
    header->setPalette(pal);
    header->setBackgroundRole(QPalette::Window);

    auto *hint = new QLabel(QStringLiteral("好友列表不完整？刷新一下"), header);
    hint->setFont(ui::systemFont(13, false));
    hint->setGeometry(15, 0, 200, 50);

    auto *refresh = new QPushButton(QStringLiteral("刷新"), header);
    ui::setTag(refresh, RefreshButtonTag);
    refresh->setGeometry(222, 10, 66, 30);
    refresh->setFont(ui::systemFont(14, false));
    // Rounded by 5 points, as the layout asks of this button.
    refresh->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:5px;}"
                                          "QPushButton:pressed{background:%3;}")
                               .arg(ui::colors::css(ui::colors::actionBlue), ui::colors::css(ui::colors::white),
                                    ui::colors::css(ui::colors::actionBluePressed)));
    connect(refresh, &QPushButton::clicked, this, [this] { refreshButtonClicked(); });
    header->hide();
    return header;
}

QWidget *FriendObjsSelector::buildTableFooter()
{
    auto *footer = new QWidget;
    footer->resize(320, 104);
    const QString style = QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;"
                                         "border-radius:5px;}QPushButton:pressed{background:%4;}")
                              .arg(ui::colors::css(ui::colors::buttonBackground), ui::colors::css(ui::colors::buttonText),
                                   ui::colors::css(ui::colors::buttonBorder), ui::colors::css(ui::colors::buttonPressed));
    auto make = [&](const QString &text, const QString &name, const QRect &frame) {
        auto *button = new QPushButton(text, footer);
        button->setObjectName(name);
        button->setGeometry(frame);
        button->setFont(ui::systemFont(14, false));
        button->setStyleSheet(style);
        return button;
    };
    // The two upper buttons and the lower one share their outer edges: 15 + 137 + a gap of 16 +
    // 137 ends at 305, and so does 15 + 290.
    QPushButton *newFriend = make(QStringLiteral("新的朋友"), QStringLiteral("newFriendButton"), QRect(15, 14, 137, 34));
    QPushButton *know = make(QStringLiteral("可能认识的人"), QStringLiteral("knowButton"), QRect(168, 14, 137, 34));
    QPushButton *foot = make(QStringLiteral("添加好友"), QStringLiteral("footButton"), QRect(15, 58, 290, 34));
    connect(newFriend, &QPushButton::clicked, this, [this] { newFriendButtonClicked(); });
    connect(know, &QPushButton::clicked, this, [this] { knowButtonClicked(); });
    connect(foot, &QPushButton::clicked, this, [this] { footButtonClicked(); });
    return footer;
}

// Builds a blank cell that belongs to no particular row. cellForRowAtIndexPath finds the avatar,
// name and tick by their tags and fills them in, so a tag changed here has to change there too.
ui::TableViewCell *FriendObjsSelector::makeFriendCell()
{
    // "QueriableFriendTableCell": avatar, name and tick button.
    auto *cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, CellIdentifier);
    cell->setObjectName(QStringLiteral("QueriableFriendTableCell"));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    QWidget *content = cell->contentView();

    auto *avatar = new QMXHeadView(QRect(12, 7, 41, 41), content);
    ui::setTag(avatar, AvatarTag);

    auto *name = new QLabel(content);
    ui::setTag(name, NameTag);
    name->setFont(ui::systemFont(16, false));
    name->setGeometry(64, 0, 190, int(RowHeight));

    auto *tick = new QPushButton(content);
    ui::setTag(tick, CheckTag);
    // The button is 30 by 30 around a 24-point picture, which gives 3 more points to press on each
    // side, and it is centred in the row's height.
    tick->setGeometry(262, (int(RowHeight) - kTickSide - 6) / 2, kTickSide + 6, kTickSide + 6);
    tick->setFlat(true);
    tick->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    showTick(tick, false);
    // A cell is reused for other rows, so the lambda carries only the button, and
    // checkButtonClicked works out the friend at the moment of the press.
    connect(tick, &QPushButton::pressed, this, [this, tick] { checkButtonClicked(tick); });
    return cell;
}

void FriendObjsSelector::setTickImage(QAbstractButton *button, bool ticked)
{
    showTick(button, ticked);
}

// Uses the views without checking for null, so buildLayout may call it only after creating them
// all.
void FriendObjsSelector::layoutViews()
{
    const int w = width();
    const int h = height();
    m_titleBar->setGeometry(0, 0, w, kTitleBarHeight);
    m_nameStrip->setGeometry(0, kTitleBarHeight, w, kNameStripHeight);
    // At a width of 320 the scroll view gets 310. The lower bound of 0 keeps the width from
    // turning negative when the picker is narrower than the two insets.
    m_nameView->setGeometry(kNameStripInset, 0, std::max(0, w - 2 * kNameStripInset), kNameStripHeight);
    m_receiversDisView->setGeometry(0, kTitleBarHeight, w, kNameStripHeight);
    const int top = kTitleBarHeight + kNameStripHeight;
    m_fTableView->setGeometry(0, top, w, std::max(0, h - top));
}

void FriendObjsSelector::resizeEvent(QResizeEvent *event)
{
    QMXBaseViewController::resizeEvent(event);
    layoutViews();
}

// ---- lifecycle -------------------------------------------------------------------------------

void FriendObjsSelector::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::pickerBackground);
    setPalette(pal);
    // m_presetIds is not among the fields cleared here, so ids passed to presetTicks before the
    // screen loads still reach the first list.
    m_sendFriends.clear();
    m_sectionArray = QList<QList<FriendRef>>(SectionCount);
    m_tableData.clear();
    m_outArray.clear();
    m_friendObjDic.clear();
    m_idStr.clear();
    setCanDragBack(false);
}

void FriendObjsSelector::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Both request methods return at once while this is false, so a request left open by an
    // earlier showing would otherwise block the load of this one.
    m_bReqFinished = true;
    FriendListStore *store = FriendListStore::shared();
    RootController *root = getRootController();
    // Changes can only be applied to a stored list, so an empty store leads to the full load. So
    // does the root controller's flag, even when friends are stored; requestEnded clears that flag
    // again.
    const bool pushed = root && root->isUpDateFriendList();
    if (!store || !store->isExist(myUserId()) || pushed)
        requestData();
    else
        requestDataIncrementalUpdate();
}

// ---- loading ---------------------------------------------------------------------------------

QString FriendObjsSelector::myUserId() const
{
    const QMXUser *me = user();
    // The empty text stands for no user. Both reply handlers test for it before they write to the
    // store, so no list is saved under an empty id.
    return me ? me->userId : QString();
}

void FriendObjsSelector::requestData()
{
    if (!m_bReqFinished)
        return;
    // Closed before the request goes out, so further calls stop at the check above until
    // requestEnded opens it again.
    m_bReqFinished = false;
    showProgressDefaultText();
    const auto request = NetWorkManage::shareSingleNetWork()->reqFriendBaseInfoWithCache(
        this, myUserId(), &FriendObjsSelector::getFriendsFinished, &FriendObjsSelector::getFriendsFailed);
    // A request that could not even be sent answers nothing: end it as a failure at once.
    if (!request)
        getFriendsFailed();
}

// Fetches only the changes since the stored list. It shares m_bReqFinished with requestData, so
// while either kind of load is running, the other one is turned away by its first check.
void FriendObjsSelector::requestDataIncrementalUpdate()
{
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const auto request = NetWorkManage::shareSingleNetWork()->reqFriendBaseInfoByIncremental(
        this, myUserId(), &FriendObjsSelector::getFriendsIncrementalFinished, &FriendObjsSelector::getFriendsFailed);
    if (!request)
        getFriendsFailed();
}

// The common end of both kinds of load, reached on success and on failure. Leaving it out on some
// path would keep the progress display up and m_bReqFinished false, which stops later loads.
void FriendObjsSelector::requestEnded()
{
    if (RootController *root = getRootController())
        root->setIsUpDateFriendList(false);
    m_bReqFinished = true;
    dismissProgress();
}

void FriendObjsSelector::getFriendsFinished(const QVariant &reply)
{
    // A refused reply carries no list: it must not empty the stored one.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)
        || reply.toMap().value(QStringLiteral("fList")).typeId() != QMetaType::QVariantList) {
        // A reply without "fList" ends here as well, because a missing value is not a list. An
        // empty "fList" does pass the test and is taken as a user without friends.
        getFriendsFailed();
        return;
    }
    requestEnded();
    QList<FriendBaseItem> friends;
    FriendBaseParser().parserFriendBase(reply, friends);
    // The table works on its own copies, so the ticks and sort keys it sets do not get into the
    // records that go to the store below.
    setMyFriendsTableData(friends);
    const QString me = myUserId();
    if (FriendListStore *store = FriendListStore::shared(); store && !me.isEmpty())
        store->replaceList(me, friends);
}

// Brings the store up to date first and then fills the table from it, because the reply holds only
// the differences and could not fill the table by itself.
void FriendObjsSelector::getFriendsIncrementalFinished(const QVariant &reply)
{
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        getFriendsFailed();
        return;
    }
    requestEnded();
    const QString me = myUserId();
    FriendListStore *store = FriendListStore::shared();
    const QVariantMap json = reply.toMap();
    QString callBack;
    for (auto it = json.cbegin(); it != json.cend(); ++it) {
        if (it.key() == QLatin1String("actionList")) {
            if (!store || me.isEmpty())
                continue;
            const QVariantList changes = QMXBaseParserJson::arrayParser(json, it.key());
            for (const QVariant &change : changes)
                store->applyAction(me, change);
        } else if (it.key() == QLatin1String("callBack")) {
            // Only noted here and sent after the loop, so the confirmation cannot go out ahead of
            // the changes, whatever the order of the keys.
            callBack = QMXBaseParserJson::stringParser(json, it.key());
        }
    }
    // The server forgets the changes once told they are applied; its answer is not looked at.
    if (!callBack.isEmpty())
        NetWorkManage::shareSingleNetWork()->reqFriendIncrementalConfirm(this, me, callBack, nullptr, nullptr);
    setMyFriendsTableData(store ? store->select(me) : QList<FriendBaseItem>());
}

// Also called directly when a request could not be sent. The table, the ticks and the stored list
// stay as they were; only the waiting state ends and the user is told.
void FriendObjsSelector::getFriendsFailed()
{
    requestEnded();
    showToastInView(QStringLiteral("查询好友列表失败"), this);
}

// ---- table data ------------------------------------------------------------------------------

QStringList FriendObjsSelector::idsUntilEmpty(const QString &ids)
{
    // Reading stops at the first empty entry instead of skipping it: "12,34,,56" gives 12 and 34,
    // "12," gives 12, and a text that starts with a comma gives nothing.
    QStringList list;
    if (ids.isEmpty())
        return list;
    for (const QString &id : ids.split(QLatin1Char(','))) {
        if (id.isEmpty())
            break;
        list.append(id);
    }
    return list;
}

// Rebuilds everything the table shows from a list of friends. The order counts: the old choice is
// cleared while the old objects are still listed, the filters run before the ticks because only
// friends on offer can be ticked, and the sections are cut from the sorted list.
void FriendObjsSelector::setMyFriendsTableData(const QList<FriendBaseItem> &friends)
{
    removeAllObjectsWithOutIdStr();
    m_tableData.clear();
    m_friendObjDic.clear();

    for (const FriendBaseItem &item : friends) {
        // One new object per friend goes into both the dictionary and the table list. The
        // dictionary keeps all of them, also those the filters below take off the table; when an
        // id occurs twice, the later record replaces the earlier one there.
        auto ref = std::make_shared<FriendBaseItem>(item);
        ref->bSelected = false;
        m_friendObjDic.insert(ref->userId, ref);
        m_tableData.append(ref);
    }

    if (!m_outcludeString.isEmpty()) {
        const QStringList hidden = idsUntilEmpty(m_outcludeString);
        m_tableData.removeIf([&hidden](const FriendRef &ref) { return hidden.contains(ref->userId); });
    }
    // Starts again from the dictionary and not from the list filtered above, so the include list
    // decides alone when both are set: with "3" excluded and "3,5" included, friends 3 and 5 are
    // offered. The friends are picked by id, and unknown or repeated ids are passed over.
    if (!m_includeString.isEmpty()) {
        m_tableData.clear();
        QStringList offered;
        for (const QString &id : idsUntilEmpty(m_includeString)) {
            const FriendRef ref = m_friendObjDic.value(id);
            if (!ref || offered.contains(id))
                continue;
            offered.append(id);
            m_tableData.append(ref);
        }
    }

    // Ids that presetTicks put aside while there was no list replace m_idStr now. They are used
    // once: later loads go by m_idStr.
    if (!m_presetIds.isEmpty()) {
        m_idStr = m_presetIds;
        m_presetIds.clear();
    }
    tickFriendsOfIdStr();

    // The keys are written into the shared objects, and both the sort and buildSections read them
    // from there, so they have to be in place before either runs.
    for (const FriendRef &ref : std::as_const(m_tableData))
        ref->pinYin = NameSections::sortKey(ref->userId, ref->name);
    NameSections::sort(m_tableData, [](const FriendRef &f) { return f->pinYin; });

    // friendAt and the row counts read the sections and not m_tableData, so these are renewed
    // before the table is told to reload.
    buildSections();
    m_fTableView->reloadData();
}

void FriendObjsSelector::buildSections()
{
    m_sectionArray = NameSections::split(m_tableData, [](const FriendRef &f) { return f->pinYin; });
    // The last place is for a 28th letter the picker never fills.
    m_sectionArray.append(QList<FriendRef>());
}

// Adds to the present choice without clearing it. The name buttons appear in the order of the ids
// in m_idStr, not in the order of the table.
void FriendObjsSelector::tickFriendsOfIdStr()
{
    if (m_idStr.isEmpty())
        return;
    for (const QString &id : idsUntilEmpty(m_idStr)) {
        // The dictionary also knows friends hidden by the filters, so the list on offer is checked
        // as well; contains compares the shared pointers, not the ids. With "7,7,9" the second 7
        // is already ticked and is passed over.
        const FriendRef ref = m_friendObjDic.value(id);
        // Only a friend on offer can be ticked, and each one once.
        if (!ref || ref->bSelected || !m_tableData.contains(ref))
            continue;
        ref->bSelected = true;
        m_sendFriends.append(ref);
        addBtnToNameView(ref);
    }
}

FriendObjsSelector::FriendRef FriendObjsSelector::friendAt(const ui::IndexPath &indexPath) const
{
    // Section 0 is the refresh header, so the letters are shifted by one: row 2 of section 4 is
    // entry 2 of m_sectionArray's place 3. Anything outside gives an empty pointer, which the
    // callers have to test for.
    const int position = indexPath.section - 1;
    if (position < 0 || position >= m_sectionArray.size())
        return {};
    const QList<FriendRef> &section = m_sectionArray.at(position);
    if (indexPath.row < 0 || indexPath.row >= section.size())
        return {};
    return section.at(indexPath.row);
}

// Clears the choice but keeps m_idStr, so setMyFriendsTableData and leftButtonClicked can follow
// it with tickFriendsOfIdStr and bring the recorded ticks back.
void FriendObjsSelector::removeAllObjectsWithOutIdStr()
{
    for (const FriendRef &ref : std::as_const(m_tableData))
        ref->bSelected = false;
    for (qsizetype i = 0; i < m_tableData.size(); ++i)
        m_receiversDisView->removeSendedObject(long(i));
    m_receiversDisView->removeAllSendedObject();
    for (const FriendRef &ref : std::as_const(m_tableData))
        ref->bSelected = false;
    // deleteBtnFromNameView changes the strip but not m_sendFriends, so the list can be walked
    // here; it is emptied only after the loop.
    for (const FriendRef &ref : std::as_const(m_sendFriends)) {
        ref->bSelected = false;
        deleteBtnFromNameView(ref->userId);
    }
    // The next name button goes to the left end of the empty strip again, 5 points from its top.
    m_nextBtnX = 0;
    m_nextBtnY = 5;
    m_nameView->setContentSize(QSizeF(0, kNameStripHeight));
    m_nameView->setContentOffset(QPointF(0, 0));
    m_sendFriends.clear();
    m_fTableView->reloadData();
}

// Ticks can only be set on friends that are loaded, so with an empty table the ids wait for
// setMyFriendsTableData, and a later call replaces the ones waiting. With friends listed they are
// ticked at once, next to those ticked already.
void FriendObjsSelector::presetTicks(const QString &ids)
{
    if (ids.isEmpty())
        return;
    if (m_tableData.isEmpty()) {
        m_presetIds = ids;
        return;
    }
    m_idStr = ids;
    tickFriendsOfIdStr();
    m_fTableView->reloadData();
}

// Forgets the recorded ids as well, so neither cancelling nor the next load brings these ticks
// back.
void FriendObjsSelector::removeAllObjects()
{
    removeAllObjectsWithOutIdStr();
    m_idStr.clear();
}

// ---- ticking and the name strip --------------------------------------------------------------

void FriendObjsSelector::checkButtonClicked(QAbstractButton *button)
{
    // Reached both from the tick button itself and from a tap on its row. The friend is found from
    // the cell that holds the button, and nothing changes when the cell or the friend cannot be
    // found.
    auto *cell = qobject_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(button));
    if (!cell)
        return;
    const FriendRef ref = friendAt(m_fTableView->indexPathForCell(cell));
    if (!ref)
        return;
    // The old state decides which way to go, so bSelected is flipped only after the list and the
    // strip have been changed. The maximum is not checked here but in rightButtonClicked.
    if (ref->bSelected) {
        m_sendFriends.removeAll(ref);
        deleteBtnFromNameView(ref->userId);
    } else {
        m_sendFriends.append(ref);
        addBtnToNameView(ref);
    }
    ref->bSelected = !ref->bSelected;
    // Only this one button changes, so its picture is set directly and the table needs no reload.
    showTick(button, ref->bSelected);
}

// Appends one button to the strip and moves m_nextBtnX past it. It neither sets bSelected nor adds
// to m_sendFriends; the callers do both.
void FriendObjsSelector::addBtnToNameView(const FriendRef &item)
{
    auto *button = new QPushButton(item->name, m_nameView->contentView());
    button->setObjectName(QStringLiteral("nameButton"));
    ui::setTag(button, item->userId.toInt());
    // The whole id as text is what nameButton searches by. The tag cannot serve for that, since
    // toInt gives 0 for an id that is not a number or does not fit an int.
    button->setProperty("userId", item->userId);
    const QFont font = ui::systemFont(15, true);
    button->setFont(font);
    styleNameButton(button);
    // As wide as the name within 350 points, plus a margin, in whole points.
    const QRect bounds = QFontMetrics(font).boundingRect(QRect(0, 0, 350, kNameButtonHeight),
                                                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item->name);
    // A name 42 points wide gives a button of 47, and with the gap of 5 the next button starts 52
    // points further on. A long name stops at 355.
    const int width = int(std::floor(std::min(350, bounds.width()) + 5.0));
    ui::setFrame(button, QRect(kNameButtonStartX, int(m_nextBtnY), width, kNameButtonHeight));
    button->show();
    connect(button, &QPushButton::clicked, this, [this, button] { nameButtonClicked(button); });

    const QRect target(int(m_nextBtnX), int(m_nextBtnY), width, kNameButtonHeight);
    ui::animate(kNameButtonSeconds, [button, target] { ui::setFrame(button, target); });

    const double x = m_nextBtnX;
    m_nextBtnX += width + kNameButtonGap;
    m_nameView->setContentSize(QSizeF(m_nextBtnX, kNameStripHeight));
    // Scrolled towards the new name, as far as the strip's content reaches.
    const double maxX = std::max(0.0, m_nextBtnX - m_nameView->width());
    // With a view 310 wide and a new button of 47 at x 348, the content is 400 wide, so the offset
    // is min(348, 90) = 90 and the button ends just inside the right edge. While the content is
    // narrower than the view, the offset stays 0.
    m_nameView->setContentOffset(QPointF(std::min(x, maxX), 0));
}

QPushButton *FriendObjsSelector::nameButton(const QString &userId) const
{
    const auto buttons = m_nameView->contentView()->findChildren<QPushButton *>(QStringLiteral("nameButton"));
    for (QPushButton *button : buttons) {
        if (button->property("userId").toString() == userId)
            return button;
    }
    return nullptr;
}

// Takes one name out of the strip and closes the gap. With buttons of 47 at 0, 52 and 104,
// removing the middle one moves the last from 104 to 52 and m_nextBtnX from 156 to 104.
void FriendObjsSelector::deleteBtnFromNameView(const QString &userId)
{
    QPushButton *button = nameButton(userId);
    if (!button)
        return;
    // Read before the button is taken out, as both the size of the shift and the choice of buttons
    // to move depend on it.
    const QRect frame = ui::frame(button);
    const int shift = frame.width() + kNameButtonGap;
    ui::removeAllAnimations(button);
    // The call may come from this button's own click, so it must not be destroyed on the spot;
    // deleteLater waits for the event loop.
    button->deleteLater();
    // Takes the button out of the content view at once, so the search below and later calls of
    // nameButton no longer find it while it waits to be deleted.
    button->setParent(nullptr);
    m_nextBtnX -= shift;
    m_nameView->setContentSize(QSizeF(std::max(0.0, m_nextBtnX), kNameStripHeight));
    QList<QPushButton *> moving;
    const auto buttons = m_nameView->contentView()->findChildren<QPushButton *>(QStringLiteral("nameButton"));
    for (QPushButton *other : buttons) {
        // Only buttons to the right of the removed one move; those to its left keep their places.
        if (ui::frame(other).x() > frame.x())
            moving.append(other);
    }
    if (moving.isEmpty())
        return;
    ui::animate(kDefaultAnimationSeconds, [moving, shift] {
        for (QPushButton *other : moving)
            ui::setFrame(other, ui::frame(other).translated(-shift, 0));
    });
}

// A tap on a name in the strip unticks that friend. The row may be anywhere in the table or out of
// view, so the tick is brought up to date by a reload and not through a button as in
// checkButtonClicked.
void FriendObjsSelector::nameButtonClicked(QPushButton *button)
{
    const QString userId = button->property("userId").toString();
    for (const FriendRef &ref : std::as_const(m_sendFriends)) {
        if (ref->userId == userId) {
            ref->bSelected = false;
            m_sendFriends.removeAll(ref);
            // The loop has to end here, because the removal invalidates its iterators and the
            // reference ref.
            break;
        }
    }
    m_fTableView->reloadData();
    deleteBtnFromNameView(userId);
}

// ---- actions ---------------------------------------------------------------------------------

void FriendObjsSelector::rightButtonClicked()
{
    // With a maximum of 5, five ticks pass and six are refused. After either message the picker
    // stays open with its ticks unchanged, so the user can correct the choice.
    if (m_maxCount > 0 && m_sendFriends.size() > m_maxCount) {
        showToastInView(QStringLiteral("最多只能选择%1人").arg(m_maxCount), this);
        return;
    }
    if (m_sendFriends.isEmpty()) {
        showToastInView(QStringLiteral("请选择好友"), this);
        return;
    }
    m_outArray.clear();
    QStringList ids;
    QStringList names;
    // The result follows the order of the table, not the order of ticking that m_sendFriends
    // keeps. Ids and names are collected in the same pass, so entry n of one belongs to entry n of
    // the other.
    for (const FriendRef &ref : std::as_const(m_tableData)) {
        if (!ref->bSelected)
            continue;
        // A copy, so the records in the result do not change when the user ticks or unticks
        // friends later.
        m_outArray.append(*ref);
        ids.append(ref->userId);
        names.append(ref->name);
    }
    const QString userIds = ids.join(QLatin1Char(','));
    // From now on this is the recorded choice: leftButtonClicked goes back to it, and the next
    // load ticks it again.
    m_idStr = userIds;
    // The delegate may free the picker; nothing of it is touched afterwards but through the guard.
    QPointer<FriendObjsSelector> alive(this);
    if (m_selectorDelegate)
        m_selectorDelegate->FriendObjsSelectorRightButtonClicked(m_rightButton, m_outArray,
                                                                 names.join(QLatin1Char(';')), userIds);
    if (!alive)
        return;
    // A negative index means the lookup found no picker, and then it takes itself off its parent.
    // When one is found, closing the screen is not done here.
    if (viewControllerExistIndex(QStringLiteral("FriendObjsSelector")) < 0)
        removeFromParent();
}

void FriendObjsSelector::leftButtonClicked()
{
    // Cancelling goes back to the recorded choice: with "3,8" recorded, 3 unticked and 5 ticked
    // since, the user finds 3 and 8 ticked again. The delegate is not called.
    removeAllObjectsWithOutIdStr();
    tickFriendsOfIdStr();
    m_fTableView->reloadData();
    if (viewControllerExistIndex(QStringLiteral("FriendObjsSelector")) >= 0)
        goBack();
    else
        removeFromParent();
}

void FriendObjsSelector::footButtonClicked()
{
    // The screen is named by text, here and in the two methods below, so the compiler does not
    // notice when a name no longer fits.
    pageToOrBackWithName(QStringLiteral("FindMainController"));
}

void FriendObjsSelector::newFriendButtonClicked()
{
    pageToOrBackWithName(QStringLiteral("NewReqFriendListController"));
}

void FriendObjsSelector::knowButtonClicked()
{
    pageToOrBackWithName(QStringLiteral("FindKnowViewController"));
}

void FriendObjsSelector::refreshButtonClicked()
{
    // Opens the check in requestData, so a tap on refresh sends a request even while another is
    // running. It asks for the full list, not for the changes.
    m_bReqFinished = true;
    requestData();
}

// ---- state -----------------------------------------------------------------------------------

QList<FriendBaseItem> FriendObjsSelector::tableData() const
{
    // Copies of the friends on offer, in table order; changing them does not affect the picker.
    QList<FriendBaseItem> list;
    for (const FriendRef &ref : m_tableData)
        list.append(*ref);
    return list;
}

QHash<QString, FriendBaseItem> FriendObjsSelector::friendObjDic() const
{
    // Also holds the friends that the include and exclude lists keep off the table, so it can be
    // larger than tableData.
    QHash<QString, FriendBaseItem> dictionary;
    for (auto it = m_friendObjDic.cbegin(); it != m_friendObjDic.cend(); ++it)
        dictionary.insert(it.key(), *it.value());
    return dictionary;
}

QList<FriendBaseItem> FriendObjsSelector::sectionFriends(int position) const
{
    QList<FriendBaseItem> list;
    // The position counts letters from 0 without the refresh header, so position 0 is section 1 of
    // the table. A position outside gives an empty list.
    if (position < 0 || position >= m_sectionArray.size())
        return list;
    for (const FriendRef &ref : m_sectionArray.at(position))
        list.append(*ref);
    return list;
}

QList<FriendBaseItem> FriendObjsSelector::sendFriends() const
{
    // Copies in the order of ticking, which can differ from the order rightButtonClicked reports.
    QList<FriendBaseItem> list;
    for (const FriendRef &ref : m_sendFriends)
        list.append(*ref);
    return list;
}

// ---- table -----------------------------------------------------------------------------------

int FriendObjsSelector::numberOfSections(ui::TableView *)
{
    // The number is fixed, whatever the friends' names: letters without friends remain as sections
    // with no rows and a header of height 0, so a letter keeps its section number.
    return SectionCount;
}

int FriendObjsSelector::numberOfRowsInSection(ui::TableView *, int section)
{
    // Section 0 has a header but no rows, and the letters count from 1. The upper bound makes this
    // 0 as well when m_sectionArray is shorter than the table expects.
    if (section <= 0 || section > m_sectionArray.size())
        return 0;
    return int(m_sectionArray.at(section - 1).size());
}

// A reused cell still shows the friend it had before, so avatar, name and tick are set anew each
// time. The tick comes from bSelected, which is why a reload is enough after a change made
// elsewhere.
ui::TableViewCell *FriendObjsSelector::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(CellIdentifier);
    if (!cell)
        cell = makeFriendCell();
    const FriendRef ref = friendAt(indexPath);
    if (!ref)
        return cell;
    QWidget *content = cell->contentView();
    if (auto *avatar = qobject_cast<QMXHeadView *>(ui::viewWithTag(content, AvatarTag)))
        avatar->showImageViewWithURL(ref->headurl, false, ref->userId, false, ref->userLevel);
    if (auto *name = qobject_cast<QLabel *>(ui::viewWithTag(content, NameTag)))
        name->setText(ref->name);
    if (auto *tick = qobject_cast<QAbstractButton *>(ui::viewWithTag(content, CheckTag)))
        showTick(tick, ref->bSelected);
    return cell;
}

QString FriendObjsSelector::titleForHeaderInSection(ui::TableView *, int section)
{
    // Shifted like the rows: section 1 takes the first character of SectionLetters. The refresh
    // section has no title.
    if (section <= 0 || section > SectionLetters.size())
        return QString();
    return SectionLetters.mid(section - 1, 1);
}

QStringList FriendObjsSelector::sectionIndexTitles(ui::TableView *)
{
    return NameSections::indexTitles(NameSections::sizes(m_sectionArray));
}

int FriendObjsSelector::sectionForSectionIndexTitle(ui::TableView *, const QString &title, int)
{
    return NameSections::sectionForIndexTitle(title, 1);
}

qreal FriendObjsSelector::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return RowHeight;
}

qreal FriendObjsSelector::heightForHeaderInSection(ui::TableView *tableView, int section)
{
    // Section 0 is as high as its view. A letter takes up header space only when it has rows, so
    // empty letters leave no gaps in the list.
    if (section == 0)
        return m_refreshHeader ? m_refreshHeader->height() : 0;
    return numberOfRowsInSection(tableView, section) > 0 ? tableView->sectionHeaderHeight() : 0;
}

QWidget *FriendObjsSelector::viewForHeaderInSection(ui::TableView *, int section)
{
    // The letter sections have no view of their own here; what they offer is the text from
    // titleForHeaderInSection.
    return section == 0 ? m_refreshHeader.data() : nullptr;
}

void FriendObjsSelector::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The tick marks the choice, not the row's selection, so the selection is taken back at once.
    tableView->deselectRowAtIndexPath(indexPath, false);
    ui::TableViewCell *cell = tableView->cellForRowAtIndexPath(indexPath);
    auto *tick = cell ? qobject_cast<QAbstractButton *>(ui::viewWithTag(cell->contentView(), CheckTag)) : nullptr;
    // The same path as a press on the tick button, so both ways of ticking update the list and the
    // strip alike. Without a cell for the row, the tap does nothing.
    if (tick)
        checkButtonClicked(tick);
}
