/*
 * Lets the player pick people from three tabs and then either starts a game with them or opens an
 * invitation. Each source fills its own list of shared records, and the current tab's list is
 * sorted into m_sectionArray, where rows are looked up. A chosen person has bSelected set, a place
 * in m_sendFriends and a chip in the name row, and the three must change together. Changing tab
 * clears the choice, because the limits and the start key judge it by the current tab.
 */
#include "quiz/RuzevodovirFriendSelector.h"

#include "quiz/QuizChrome.h"
#include "quiz/QuizImageView.h"
#include "quiz/QuizPalette.h"
#include "quiz/RuzevodovirDict.h"

#include "chat/ChatSQLModel.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/SearchBar.h"
#include "platform/SlidingPanel.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "platform/StateKeys.h"
#include "share/WeiboFriend.h"
#include "toolkit/FriendBaseParser.h"
#include "toolkit/FriendObjsSelector.h"
#include "toolkit/NameSections.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Both arrays are indexed by tab - 1, so their order must follow the tab numbers 1 to 3. The words
// become part of picture names, while the labels are what the player reads.
const char *const kTabWords[] = {"pellum", "weibo", "shouji"};
const QString kTabLabels[] = {QStringLiteral("好友"), QStringLiteral("微博好友"), QStringLiteral("手机通讯录")};

QFont chipFont()
{
    return ui::systemFont(15, true);
}

void styleChip(QPushButton *chip)
{
    const QString path = platform::Bundle::imagePath(RuzevodovirFriendSelector::ChipImage);
    const QString color = ui::colors::css(quiz::colors::chipText);
    // border-image stretches the artwork over the whole button, so one picture serves chips of
    // different widths.
    if (!path.isEmpty()) {
        chip->setStyleSheet(QStringLiteral("QPushButton{border-image:url(\"%1\");color:%2;padding:0px;}").arg(path, color));
    } else {
        // Without the artwork: a dark chip under the name's light blue, which reads on it.
        chip->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:none;border-radius:4px;color:%2;padding:0px;}")
                                .arg(ui::colors::css(ui::colors::friendNameChip), color));
    }
    chip->setProperty("backgroundImage", RuzevodovirFriendSelector::ChipImage);
}

} // namespace

// ---- rules -------------------------------------------------------------------------------------------

QList<QList<RuzevodovirFriendSelector::FriendRef>> RuzevodovirFriendSelector::sectionsOf(QList<FriendRef> list)
{
    // The list arrives by value, so sorting leaves the caller's order alone; only references move,
    // and the records stay shared. Both steps read pinYin, which must be filled in before this
    // call.
    NameSections::sort(list, [](const FriendRef &f) { return f->pinYin; });
    return NameSections::split(list, [](const FriendRef &f) { return f->pinYin; });
}

int RuzevodovirFriendSelector::chipWidth(const QString &name)
{
    // Measured in the font the chip is drawn with, or names would not fit. The text is capped at
    // 350 before 5 is added: a name 40 wide gives 45, one of 400 gives 355.
    const QRect bounds = QFontMetrics(chipFont()).boundingRect(QRect(0, 0, 350, ChipHeight),
                                                                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);
    return int(std::floor(std::min(350, bounds.width()))) + 5;
}

QString RuzevodovirFriendSelector::titlePicture(int tab, bool chosen)
{
    // Any other number would index outside kTabWords; the empty name stands for no picture.
    if (tab < 1 || tab > 3)
        return QString();
    // Tab 2 when chosen gives "klineArena_selectfriend_title_weibo_black". iconPicture uses the
    // opposite colour word for the same state, so the icon contrasts with the picture behind it.
    return QStringLiteral("klineArena_selectfriend_title_%1_%2")
        .arg(QString::fromLatin1(kTabWords[tab - 1]), chosen ? QStringLiteral("black") : QStringLiteral("white"));
}

QString RuzevodovirFriendSelector::iconPicture(int tab, bool chosen)
{
    if (tab < 1 || tab > 3)
        return QString();
    return QStringLiteral("klineArena_selectfriend_icon_%1_%2")
        .arg(QString::fromLatin1(kTabWords[tab - 1]), chosen ? QStringLiteral("white") : QStringLiteral("black"));
}

// ---- layout ------------------------------------------------------------------------------------------

RuzevodovirFriendSelector::RuzevodovirFriendSelector(QWidget *parent) : QMXBaseViewController(parent)
{
    // The size comes first because the geometry of both tables below is worked out from height().
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    const StockArticleTitleBar bar = quizchrome::setUp(this, QStringLiteral("选择好友"));
    m_backButton = bar.back;
    m_backButton->setObjectName(QStringLiteral("gobackBtn"));
    connect(m_backButton, &QPushButton::clicked, this, [this] { gobackPressed(); });
    m_startButton = bar.addRightButton(QStringLiteral("开始"));
    m_startButton->setObjectName(QStringLiteral("startGameButton"));
    connect(m_startButton, &QPushButton::clicked, this, [this] { startGameButtonPress(); });

    buildTabStrip();

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("nameStrip"));
    strip->setAutoFillBackground(true);
    QPalette stripPal = strip->palette();
    stripPal.setColor(QPalette::Window, ui::colors::panelBackground);
    strip->setPalette(stripPal);
    strip->setGeometry(0, TabBarTop + TabBarHeight, ui::metrics::screenWidth, ChipRowHeight);
    m_nameView = new ui::ScrollView(strip);
    m_nameView->setObjectName(QStringLiteral("nameView"));
    m_nameView->setBackgroundColor(ui::colors::panelBackground);
    m_nameView->setShowsHorizontalScrollIndicator(false);
    m_nameView->setShowsVerticalScrollIndicator(false);
    m_nameView->setGeometry(5, 0, ui::metrics::screenWidth - 10, ChipRowHeight);

    // The parts stack downwards from TabBarTop: tabs, chip row, then the list to the bottom edge.
    // changeFriendIndexButton repeats this sum when it moves the list, so the two must agree.
    const int top = TabBarTop + TabBarHeight + ChipRowHeight;
    m_friendsTableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_friendsTableView->setObjectName(QStringLiteral("friendsTableView"));
    m_friendsTableView->setBackgroundColor(quiz::colors::pickerGround);
    m_friendsTableView->setSectionIndexColor(ui::colors::friendIndexText);
    m_friendsTableView->registerCellFactory(FriendCellIdentifier, [this] { return makeFriendCell(); });
    m_friendsTableView->registerCellFactory(ContactCellIdentifier, [this] { return makeContactCell(); });
    m_friendsTableView->setGeometry(0, top, ui::metrics::screenWidth, height() - top);

    m_searchBar = new ui::SearchBar(this);
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchBar->setPlaceholder(QStringLiteral("搜索微博用户"));
    m_searchBar->resize(ui::metrics::screenWidth, ui::SearchBar::kHeight);
    m_searchBar->setDelegate({[this](ui::SearchBar *bar) {
                                  if (bar->text().isEmpty())
                                      return;
                                  // searchWeibo's outcomes take this progress down. If a search is
                                  // already running the new one is dropped, and the end of the
                                  // running one clears the progress instead.
                                  showProgressDefaultText();
                                  searchWeibo(bar->text());
                              },
                              [this](ui::SearchBar *bar) {
                                  bar->setText(QString());
                                  bar->resignFirstResponder();
                                  showSearchResults(false);
                              }});
    // Each edit shows or hides the results and asks for a search, here without a progress display.
    // Code that clears the bar comes through here too: an empty text hides the results and sends
    // nothing.
    connect(m_searchBar->textField(), &QLineEdit::textChanged, this, [this](const QString &text) {
        showSearchResults(!text.isEmpty());
        if (!text.isEmpty())
            searchWeibo(text);
    });
    // Hidden until the Weibo tab is chosen, when changeFriendIndexButton shows it and moves the
    // friends list down by its height.
    m_searchBar->hide();

    m_searchTableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_searchTableView->setObjectName(QStringLiteral("searchTableView"));
    m_searchTableView->setGeometry(0, top + ui::SearchBar::kHeight, ui::metrics::screenWidth,
                                   height() - top - ui::SearchBar::kHeight);
    m_searchTableView->hide();

    m_refreshHeader = buildRefreshHeader();
    // The empty sections are in place before the tables get their data source, so an early lookup
    // finds sections without rows.
    m_sectionArray = QList<QList<FriendRef>>(SectionCount);
    for (ui::TableView *table : {m_friendsTableView, m_searchTableView}) {
        table->setDataSource(this);
        table->setDelegate(this);
    }
}

RuzevodovirFriendSelector::~RuzevodovirFriendSelector()
{
    // The tables are child widgets and outlive this body, so they are detached before the lists
    // they ask about are destroyed.
    for (ui::TableView *table : {m_friendsTableView, m_searchTableView}) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void RuzevodovirFriendSelector::buildTabStrip()
{
    m_friendIndexView = new QWidget(this);
    m_friendIndexView->setObjectName(QStringLiteral("friendIndexView"));
    m_friendIndexView->setGeometry(0, TabBarTop, ui::metrics::screenWidth, TabBarHeight);
    const int tabWidth = ui::metrics::screenWidth / 3;
    for (int tab = 1; tab <= 3; ++tab) {
        const int x = (tab - 1) * tabWidth;
        // The last tab takes the remainder of the division: a screen 320 wide gives tabs of 106,
        // 106 and 108, with no strip left bare on the right.
        const int w = tab == 3 ? ui::metrics::screenWidth - x : tabWidth;
        auto *button = new QPushButton(m_friendIndexView);
        ui::setTag(button, tab);
        button->setGeometry(x, 0, w, TabBarHeight);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
        auto *title = new QuizImageView(button);
        // Pictures and labels carry the tab number plus an offset of their own, and showTab finds
        // them again by that sum.
        ui::setTag(title, tab + TitlePictureOffset);
        title->setGeometry(0, 0, w, TabBarHeight);
        auto *icon = new QuizImageView(button);
        ui::setTag(icon, tab + IconOffset);
        icon->setGeometry((w - 22) / 2, 5, 22, 22);
        auto *label = new QLabel(kTabLabels[tab - 1], button);
        ui::setTag(label, tab + LabelOffset);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(ui::systemFont(13, false));
        label->setGeometry(0, 26, w, 18);
        // The label covers part of the button, so clicks on it have to pass through to the button
        // underneath.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        ui::markStateKey(button);
        connect(button, &QPushButton::clicked, this, [this, tab] { friendIndexAction(tab); });
        // The opening look must match m_friendIndexTag, which viewDidLoad sets to FriendsTab.
        showTab(tab, tab == FriendsTab);
    }
}

void RuzevodovirFriendSelector::showTab(int tab, bool chosen)
{
    // The three parts are looked up one by one, and a lookup that finds nothing leaves just that
    // part unchanged.
    if (auto *title = dynamic_cast<QuizImageView *>(ui::viewWithTag(m_friendIndexView, tab + TitlePictureOffset)))
        title->setImage(titlePicture(tab, chosen));
    if (auto *icon = dynamic_cast<QuizImageView *>(ui::viewWithTag(m_friendIndexView, tab + IconOffset)))
        icon->setImage(iconPicture(tab, chosen));
    if (auto *label = qobject_cast<QLabel *>(ui::viewWithTag(m_friendIndexView, tab + LabelOffset)))
        ui::setTextColor(label, chosen ? quiz::colors::tabChosen : quiz::colors::tabPlain);
}

QWidget *RuzevodovirFriendSelector::buildRefreshHeader()
{
    // "QueriableRefreshCell": the way to find more friends, and the key that loads the list again.
    auto *header = new QWidget(m_friendsTableView);
    header->setObjectName(QStringLiteral("QueriableRefreshCell"));
    header->resize(ui::metrics::screenWidth, 60);
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, quiz::colors::pickerGround);
    header->setPalette(pal);
    const QString keyStyle = QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:5px;}"
                                            "QPushButton:pressed{background:%3;}");
    auto *find = new QPushButton(QStringLiteral("添加好友"), header);
    ui::setTag(find, FindFriendsTag);
    // The two keys are 137 wide and start at 15 and 168, which leaves 16 between them and ends the
    // second at 305.
    find->setGeometry(15, 13, 137, 34);
    find->setFont(ui::systemFont(14, false));
    find->setStyleSheet(keyStyle.arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::textHint),
                                     ui::colors::css(ui::colors::panelBackground)));
    connect(find, &QPushButton::clicked, this, [this] { findFriendsClicked(); });
    auto *refresh = new QPushButton(QStringLiteral("刷新好友列表"), header);
    ui::setTag(refresh, RefreshTag);
    refresh->setGeometry(168, 13, 137, 34);
    refresh->setFont(ui::systemFont(14, false));
    refresh->setStyleSheet(keyStyle.arg(ui::colors::css(ui::colors::actionBlue), ui::colors::css(ui::colors::white),
                                        ui::colors::css(ui::colors::actionBluePressed)));
    connect(refresh, &QPushButton::clicked, this, [this] { refreshButtonClicked(); });
    header->hide();
    return header;
}

// ---- lifecycle ---------------------------------------------------------------------------------------

void RuzevodovirFriendSelector::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
    m_friendIndexTag = FriendsTab;
    m_nextBtnX = 0;
    m_nextBtnY = 5;
    m_idStr.clear();
    m_sectionArray = QList<QList<FriendRef>>(SectionCount);
    // A helper handed over through setWeiboFriend before the load is kept; the standard one is
    // made only when there is none.
    if (!m_weiboFriend)
        m_weiboFriend = std::make_unique<WeiboFriend>(this);
    // Stored friends are shown without a request. The network is asked here only when the store
    // has none; after that the refresh key brings a newer list.
    const QList<FriendBaseItem> cached = ChatSQLModel::selectFriendBaseList(myUserId());
    if (!cached.isEmpty())
        setMyFriendsTableData(cached);
    else
        requestData();
    m_friendsTableView->reloadData();
}

void RuzevodovirFriendSelector::setWeiboFriend(std::unique_ptr<WeiboFriendCheck> helper)
{
    // The earlier helper is destroyed here, since this object is the sole owner.
    m_weiboFriend = std::move(helper);
}

void RuzevodovirFriendSelector::presentWithSuperView(QWidget *view)
{
    if (!view)
        return;
    // viewDidLoad has to run before the panel slides in, because it sets up the lists and the
    // starting tab.
    loadViewIfNeeded();
    ui::slideUpOver(this, view, SlideSeconds);
}

void RuzevodovirFriendSelector::removeFromSuperViewWithAnimation()
{
    // Without a parent the panel is not on show, so there is nothing to slide out.
    if (!parentWidget())
        return;
    m_searchBar->resignFirstResponder();
    // Opened by class name there is no room list to slide over: it goes back like any screen.
    if (navigationController()) {
        goBack();
        return;
    }
    // Kept by the room list for the next game: out of the view tree, not freed.
    ui::slideDownOut(this, SlideSeconds);
}

QString RuzevodovirFriendSelector::myUserId() const
{
    return Session::current().userId();
}

// ---- friends of the program ----------------------------------------------------------------------------

void RuzevodovirFriendSelector::setMyFriendsTableData(const QList<FriendBaseItem> &friends)
{
    // Set even when the list turns out empty, so that returning to the tab does not ask again.
    m_friendsLoaded = true;
    m_friends.clear();
    for (const FriendBaseItem &item : friends) {
        // The program's own secretary account is nobody to play with.
        if (item.userId == QLatin1String("1"))
            continue;
        // Each load makes new records, and chips and m_sendFriends compare records by pointer. An
        // earlier choice would therefore not match the new rows, which is why refreshButtonClicked
        // clears it before asking.
        auto record = std::make_shared<FriendBaseItem>(item);
        record->bSelected = false;
        // The sort key is worked out once here; sectionsOf only reads it.
        record->pinYin = CommonUtil::createNamePinYin(record->name);
        m_friends.append(record);
    }
    // Friends that arrive while another tab is open are only stored; changeFriendIndexButton
    // builds their sections when the tab is opened.
    if (m_friendIndexTag == FriendsTab) {
        setSectionOAccordingFirstName();
        m_friendsTableView->reloadData();
    }
}

void RuzevodovirFriendSelector::requestData()
{
    if (!m_friendsRequestAllowed)
        return;
    // The flag is cleared before sending, so a second call returns at the check above until a
    // reply or the refresh key sets it again.
    m_friendsRequestAllowed = false;
    showProgressDefaultText();
    const auto sent = NetWorkManage::shareSingleNetWork()->reqFriendBaseInfoWithCache(
        this, myUserId(), &RuzevodovirFriendSelector::getFriendsFinished, &RuzevodovirFriendSelector::getFriendsFailed);
    // With no request there will be no reply, so the failure path takes the progress down and
    // tells the player.
    if (!sent)
        getFriendsFailed();
}

void RuzevodovirFriendSelector::getFriendsFinished(const QVariant &reply)
{
    if (!reply.isValid() || reply.isNull()) {
        // A null reply is not treated as a failure: the rows stay as they are, the list counts as
        // loaded and asking is allowed again, without a message.
        m_friendsRequestAllowed = true;
        m_friendsLoaded = true;
        dismissProgress();
        return;
    }
    // A refusal, or a list that is no list, would wipe the friends shown: it counts as a failure.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)
        || reply.toMap().value(QStringLiteral("fList")).typeId() != QMetaType::QVariantList) {
        getFriendsFailed();
        return;
    }
    m_friendsRequestAllowed = true;
    dismissProgress();
    QList<FriendBaseItem> friends;
    FriendBaseParser parser;
    // Elements are parsed one by one in the server's order; the order on screen comes later from
    // the sort by pinYin.
    for (const QVariant &element : reply.toMap().value(QStringLiteral("fList")).toList())
        friends.append(parser.parserJson(element));
    setMyFriendsTableData(friends);
}

void RuzevodovirFriendSelector::getFriendsFailed()
{
    // The flag stays cleared: only the refresh key asks again.
    dismissProgress();
    showToastCenterInView(FriendsFailedToast, this);
}

void RuzevodovirFriendSelector::refreshButtonClicked()
{
    // The only place that lifts the block left by a failed request, so it must come before
    // requestData. The choice is cleared first because the reply replaces the records it points
    // to.
    m_friendsRequestAllowed = true;
    removeAllSelectFriends();
    requestData();
}

void RuzevodovirFriendSelector::findFriendsClicked()
{
    pageToOrBackWithName(QStringLiteral("FindMainController"));
}

// ---- Sina Weibo ------------------------------------------------------------------------------------

void RuzevodovirFriendSelector::weiboFriendLoginFinish()
{
    if (m_weiboFriend)
        m_weiboFriend->loadWeiboFriendHttp();
}

void RuzevodovirFriendSelector::weiboFriendLoadFriendFinish(const QVariant &reply)
{
    // From now on opening the tab builds its sections from m_weiboFriends instead of starting the
    // login again, even when the list came back empty.
    m_weiboLoaded = true;
    m_weiboFriends.clear();
    FriendBaseParser parser;
    for (const QVariant &element : QMXBaseParserJson::arrayParser(reply.toMap(), QStringLiteral("users"))) {
        auto record = std::make_shared<FriendBaseItem>(parser.parserJson(element));
        record->pinYin = CommonUtil::createNamePinYin(record->name);
        m_weiboFriends.append(record);
    }
    if (m_friendIndexTag == WeiboTab) {
        setSectionOAccordingFirstName();
        m_friendsTableView->reloadData();
    }
}

void RuzevodovirFriendSelector::weiboFriendStartLoad(int code)
{
    // This threshold must stay the same as in weiboFriendStopLoad, so that a code that shows the
    // progress also takes it down.
    if (code >= 2)
        showProgressDefaultText();
}

void RuzevodovirFriendSelector::weiboFriendStopLoad(int code)
{
    if (code >= 2)
        dismissProgress();
}

void RuzevodovirFriendSelector::searchWeibo(const QString &text)
{
    // One search runs at a time, and a text that comes in meanwhile is dropped, not queued.
    if (!m_searchAllowed)
        return;
    m_searchAllowed = false;
    // Without a user in the session the request carries an empty token, so the pointer is tested
    // before it is read.
    const auto me = Session::current().user();
    // The token goes into this request only.
    const auto sent = NetWorkManage::shareSingleNetWork()->reqSearchFriends(
        this, me ? me->wbToken : QString(), text, QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("0"),
        &RuzevodovirFriendSelector::searchFinished, &RuzevodovirFriendSelector::searchFailed);
    // Without this the search gate would stay shut, as no reply would come to open it.
    if (!sent)
        searchFailed();
}

void RuzevodovirFriendSelector::searchFinished(const QVariant &reply)
{
    // A null reply keeps the earlier results; any other one replaces them, possibly with none. The
    // records get no pinYin, since results are addressed by plain row and never sorted into
    // sections.
    if (reply.isValid() && !reply.isNull()) {
        m_searchArray.clear();
        FriendBaseParser parser;
        // Weibo answers a list; anything else finds nobody.
        for (const QVariant &element : reply.toList())
            m_searchArray.append(std::make_shared<FriendBaseItem>(parser.parserJson(element)));
        m_searchTableView->reloadData();
    }
    dismissProgress();
    m_searchAllowed = true;
}

void RuzevodovirFriendSelector::searchFailed()
{
    m_searchAllowed = true;
    dismissProgress();
    showToastCenterInView(SearchFailedToast, this);
}

void RuzevodovirFriendSelector::showSearchResults(bool show)
{
    // Results can show on the Weibo tab only. Hiding works on every tab, which lets
    // changeFriendIndexButton call this after the tag has moved on.
    m_searchTableView->setVisible(show && m_friendIndexTag == WeiboTab);
    if (m_searchTableView->isVisible())
        m_searchTableView->raise();
}

// ---- contacts ------------------------------------------------------------------------------------------

void RuzevodovirFriendSelector::getAllPhoneNumber()
{
    // Set whatever the helper returns, so later visits to the tab use the list held here instead
    // of reading the numbers again.
    m_contactsLoaded = true;
    m_contacts.clear();
    // No helper is treated like a helper without an answer: the contacts end up empty.
    const std::optional<QHash<QString, QString>> numbers = m_weiboFriend ? m_weiboFriend->allPhoneNumber() : std::nullopt;
    if (numbers) {
        for (auto it = numbers->cbegin(); it != numbers->cend(); ++it) {
            auto record = std::make_shared<FriendBaseItem>();
            // The phone number takes the place of the user id. As a hash key it occurs once, so
            // the sort below never meets two equal ids.
            record->userId = it.key();
            record->name = it.value();
            record->pinYin = CommonUtil::createNamePinYin(record->name);
            m_contacts.append(record);
        }
        // The address book comes unordered: the number keeps one name's contacts in a fixed order.
        std::stable_sort(m_contacts.begin(), m_contacts.end(),
                         [](const FriendRef &a, const FriendRef &b) { return a->userId < b->userId; });
    }
    // changeFriendIndexButton sets the tag before it calls this, so the sections for the newly
    // opened tab are built here.
    if (m_friendIndexTag == ContactsTab) {
        setSectionOAccordingFirstName();
        m_friendsTableView->reloadData();
    }
}

// ---- sections ----------------------------------------------------------------------------------------

QList<RuzevodovirFriendSelector::FriendRef> RuzevodovirFriendSelector::shownList() const
{
    // The list returned is a copy, but its references lead to the same records, so setting
    // bSelected through it changes the rows on display.
    switch (m_friendIndexTag) {
    case WeiboTab:
        return m_weiboFriends;
    case ContactsTab:
        return m_contacts;
    default:
        return m_friends;
    }
}

void RuzevodovirFriendSelector::setSectionOAccordingFirstName()
{
    m_sectionArray = sectionsOf(shownList());
}

void RuzevodovirFriendSelector::clearSections()
{
    // The full number of sections is kept, each without rows, so recordAt accepts the section
    // numbers and finds nobody.
    m_sectionArray = QList<QList<FriendRef>>(SectionCount);
}

RuzevodovirFriendSelector::FriendRef RuzevodovirFriendSelector::recordAt(const ui::IndexPath &indexPath) const
{
    // A path outside the sections or their rows gives an empty reference, which callers must test
    // before use.
    if (indexPath.section < 0 || indexPath.section >= m_sectionArray.size())
        return {};
    const QList<FriendRef> &rows = m_sectionArray.at(indexPath.section);
    if (indexPath.row < 0 || indexPath.row >= rows.size())
        return {};
    return rows.at(indexPath.row);
}

// ---- choosing ----------------------------------------------------------------------------------------

void RuzevodovirFriendSelector::checkButtonClicked(QAbstractButton *button)
{
    // The button does not know its row: the cell around it is found first, then the table gives
    // that cell's present path.
    auto *cell = qobject_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(button));
    if (!cell)
        return;
    const FriendRef record = recordAt(m_friendsTableView->indexPathForCell(cell));
    if (!record)
        return;
    toggle(record);
    // The tick is read from the record after the toggle, because a full list can refuse the choice
    // and leave bSelected false.
    FriendObjsSelector::setTickImage(button, record->bSelected);
}

void RuzevodovirFriendSelector::toggle(const FriendRef &record)
{
    if (!record)
        return;
    if (!record->bSelected) {
        // Tested before the append, so a list that already holds MaxContacts takes no more; the
        // friends tab does the same with MaxPlayers, and the Weibo tab has no limit here. A
        // refusal returns before bSelected is flipped at the end, so record, list and chips still
        // agree.
        if (m_friendIndexTag == ContactsTab && m_sendFriends.size() >= MaxContacts) {
            showToastCenterInView(TooManyContactsToast, this);
            return;
        }
        if (m_friendIndexTag == FriendsTab && m_sendFriends.size() >= MaxPlayers) {
            showToastCenterInView(TooManyPlayersToast, this);
            return;
        }
        m_sendFriends.append(record);
        addBtnToNameView(record);
    } else {
        m_sendFriends.removeAll(record);
        deleteBtnFromNameView(record);
    }
    record->bSelected = !record->bSelected;
}

void RuzevodovirFriendSelector::searchResultChosen(int row)
{
    if (row < 0 || row >= m_searchArray.size())
        return;
    const FriendRef result = m_searchArray.at(row);
    m_searchBar->setText(QString());
    m_searchBar->resignFirstResponder();
    showSearchResults(false);
    // Someone who is also among the loaded Weibo friends is toggled through that list's record,
    // matched by name, so the row's tick and the chip share one record. Picking a person who is
    // already chosen takes them out again.
    for (const FriendRef &weiboFriend : std::as_const(m_weiboFriends)) {
        if (weiboFriend->name == result->name) {
            toggle(weiboFriend);
            m_friendsTableView->reloadData();
            return;
        }
    }
    for (const FriendRef &chosen : std::as_const(m_sendFriends)) {
        if (chosen->name == result->name) {
            chosen->bSelected = false;
            m_sendFriends.removeAll(chosen);
            deleteBtnFromNameView(chosen);
            return;
        }
    }
    // A result outside the loaded friends is chosen through its own search record. m_sendFriends
    // and the chip share ownership of it, so it lives on when the next search clears
    // m_searchArray.
    result->bSelected = true;
    m_sendFriends.append(result);
    addBtnToNameView(result);
}

void RuzevodovirFriendSelector::addBtnToNameView(const FriendRef &record)
{
    // The chip is a child of the scrolled content, not of the scroll view itself, so it moves with
    // the row.
    auto *chip = new QPushButton(record->name, m_nameView->contentView());
    chip->setObjectName(QStringLiteral("nameButton"));
    chip->setFont(chipFont());
    chip->setFocusPolicy(Qt::NoFocus);
    styleChip(chip);
    const int width = chipWidth(record->name);
    ui::setFrame(chip, QRect(ChipStartX, int(m_nextBtnY), width, ChipHeight));
    chip->show();
    connect(chip, &QPushButton::clicked, this, [this, chip] { clickDeleteFriendIcon(chip); });
    m_chips.append({chip, record});

    // The chip slides from ChipStartX to the end of the row. m_nextBtnX moves on at once and not
    // when the slide ends, so a chip added meanwhile still gets its own place: three chips 45 wide
    // go to 0, 50 and 100.
    const QRect target(int(m_nextBtnX), 5, width, ChipHeight);
    ui::animate(SlideSeconds, [chip, target] { ui::setFrame(chip, target); });
    const double x = m_nextBtnX;
    m_nextBtnX += width + 5;
    m_nameView->setContentSize(QSizeF(m_nextBtnX, ChipRowHeight));
    // Scrolled towards the new chip, as far as the row's content reaches.
    const double maxX = std::max(0.0, m_nextBtnX - m_nameView->width());
    m_nameView->setContentOffset(QPointF(std::min(x, maxX), 0));
}

void RuzevodovirFriendSelector::deleteBtnFromNameView(const FriendRef &record)
{
    // Chips are matched by record and not by name, so two people with the same name keep separate
    // chips.
    const auto found = std::find_if(m_chips.begin(), m_chips.end(), [&](const Chip &c) { return c.record == record; });
    if (found == m_chips.end())
        return;
    QPushButton *chip = found->button;
    // Taken out of m_chips first, so that the search for neighbours below does not meet the
    // removed chip.
    m_chips.erase(found);
    if (!chip)
        return;
    const QRect frame = ui::frame(chip);
    const int shift = frame.width() + 5;
    // The slide-in may still be running on this chip, so it is stopped before the button goes.
    // Hiding and unparenting take the chip off the row at once, while the deletion waits, because
    // this call can come from the chip's own clicked signal.
    ui::removeAllAnimations(chip);
    chip->hide();
    chip->setParent(nullptr);
    chip->deleteLater();
    m_nextBtnX -= shift;
    m_nameView->setContentSize(QSizeF(std::max(0.0, m_nextBtnX), ChipRowHeight));
    QList<QPushButton *> moving;
    // Chips to the right close the gap by the removed width plus 5. With chips 45 wide at 0, 50
    // and 100, removing the middle one moves the last to 50, and m_nextBtnX has gone from 150 to
    // 100. Removing a chip at 0 moves all that are left.
    for (const Chip &other : std::as_const(m_chips)) {
        if (other.button && (frame.x() == 0 || ui::frame(other.button).x() > frame.x()))
            moving.append(other.button);
    }
    if (moving.isEmpty())
        return;
    ui::animate(SlideSeconds, [moving, shift] {
        for (QPushButton *other : moving)
            ui::setFrame(other, ui::frame(other).translated(-shift, 0));
    });
}

void RuzevodovirFriendSelector::clickDeleteFriendIcon(QPushButton *chip)
{
    // Held by value, so the record stays alive while its entries in m_sendFriends and m_chips are
    // removed.
    const FriendRef record = chipRecord(chip);
    if (!record)
        return;
    record->bSelected = false;
    m_sendFriends.removeAll(record);
    // The friend's row may be in view with its tick set, so the table has to read the cleared flag
    // again.
    m_friendsTableView->reloadData();
    deleteBtnFromNameView(record);
}

QList<QPushButton *> RuzevodovirFriendSelector::chips() const
{
    QList<QPushButton *> list;
    // The outer loop runs over m_sendFriends, so the buttons come back in the order in which the
    // people were chosen.
    for (const FriendRef &record : m_sendFriends)
        for (const Chip &chip : m_chips)
            if (chip.record == record && chip.button)
                list.append(chip.button);
    return list;
}

RuzevodovirFriendSelector::FriendRef RuzevodovirFriendSelector::chipRecord(QPushButton *chip) const
{
    for (const Chip &c : m_chips)
        if (c.button == chip)
            return c.record;
    return {};
}

void RuzevodovirFriendSelector::removeAllSelectFriends()
{
    // Two passes are needed: after a change of tab shownList() is already the new tab's list,
    // while m_sendFriends still holds people of the old one, or search results that are in no
    // list.
    for (const FriendRef &record : shownList())
        record->bSelected = false;
    for (const FriendRef &record : std::as_const(m_sendFriends)) {
        record->bSelected = false;
        deleteBtnFromNameView(record);
    }
    // The row starts again from exactly 0, whatever the single removals have left in m_nextBtnX.
    m_nextBtnX = 0;
    m_nextBtnY = 5;
    m_nameView->setContentSize(QSizeF(0, ChipRowHeight));
    m_nameView->setContentOffset(QPointF(0, 0));
    m_friendsTableView->reloadData();
    // Emptied last, because the loop above walks this list while it removes the chips.
    m_sendFriends.clear();
}

// ---- tabs and keys -----------------------------------------------------------------------------------

void RuzevodovirFriendSelector::friendIndexAction(int tab)
{
    changeFriendIndexButton(tab);
}

void RuzevodovirFriendSelector::changeFriendIndexButton(int tab)
{
    // A tap on the open tab ends here, so it does not lose the choice made so far.
    if (tab == m_friendIndexTag || tab < FriendsTab || tab > ContactsTab)
        return;
    showTab(tab, true);
    showTab(m_friendIndexTag, false);
    // The old tab is repainted before the tag changes, as the tag is the only record of which one
    // it was. The choice is then cleared, so people of two tabs never go out together.
    m_friendIndexTag = tab;
    removeAllSelectFriends();
    m_startButton->setText(tab == FriendsTab ? QStringLiteral("开始") : QStringLiteral("邀请"));
    if (tab == WeiboTab) {
        // The search bar heads the list on this tab (above it, so the list's header stays free).
        const int top = TabBarTop + TabBarHeight + ChipRowHeight;
        m_searchBar->setGeometry(0, top, width(), ui::SearchBar::kHeight);
        m_searchBar->show();
        m_friendsTableView->setGeometry(0, top + ui::SearchBar::kHeight, width(), height() - top - ui::SearchBar::kHeight);
        // On a first visit the login is started and the list stays empty;
        // weiboFriendLoadFriendFinish fills it if this tab is still open when the friends arrive.
        if (m_weiboLoaded) {
            setSectionOAccordingFirstName();
        } else {
            showToastCenterInView(CheckingWeiboToast, this);
            if (m_weiboFriend)
                m_weiboFriend->sinaLoginPressed();
            clearSections();
        }
    } else {
        const int top = TabBarTop + TabBarHeight + ChipRowHeight;
        m_friendsTableView->setGeometry(0, top, width(), height() - top);
        // The search belongs to the Weibo tab, so its text, keyboard, bar and results all go when
        // another tab opens.
        m_searchBar->setText(QString());
        m_searchBar->resignFirstResponder();
        m_searchBar->hide();
        showSearchResults(false);
        if (tab == FriendsTab) {
            if (m_friendsLoaded)
                setSectionOAccordingFirstName();
            else {
                clearSections();
                // requestData sends nothing while its flag is cleared, so after a failed load the
                // tab stays empty until the refresh key is pressed.
                requestData();
            }
        } else if (m_contactsLoaded) {
            setSectionOAccordingFirstName();
        } else {
            getAllPhoneNumber();
        }
    }
    m_friendsTableView->reloadData();
}

void RuzevodovirFriendSelector::gobackPressed()
{
    removeFromSuperViewWithAnimation();
    // The panel may be kept for the next game, so the choice is cleared here and does not turn up
    // again there.
    removeAllSelectFriends();
}

void RuzevodovirFriendSelector::startGameButtonPress()
{
    if (m_sendFriends.isEmpty()) {
        showToastCenterInView(NoneChosenToast, this);
        return;
    }
    if (m_friendIndexTag == FriendsTab) {
        if (m_sendFriends.size() > MaxPlayers) {
            showToastCenterInView(TooManyPlayersToast, this);
            return;
        }
        // The player's own id comes first, then the chosen ones in order: own id 7 with 12 and 30
        // gives "7,12,30". The string must be complete before removeAllSelectFriends empties
        // m_sendFriends.
        m_idStr = myUserId();
        for (const FriendRef &record : std::as_const(m_sendFriends))
            m_idStr = QStringLiteral("%1,%2").arg(m_idStr, record->userId);
        removeFromSuperViewWithAnimation();
        removeAllSelectFriends();
        // Told last, when the panel is on its way out and the choice is cleared, so the delegate
        // can open the next screen.
        if (m_selectorDelegate)
            m_selectorDelegate->startGame(m_idStr);
        return;
    }
    if (m_friendIndexTag == ContactsTab && m_sendFriends.size() > MaxContacts) {
        showToastCenterInView(TooManyContactsToast, this);
        return;
    }
    // The invitation reads its own copy of the list when it loads: a later change here does not
    // reach an invitation on screen.
    QList<FriendBaseItem> chosen;
    for (const FriendRef &record : std::as_const(m_sendFriends))
        chosen.append(*record);
    // The type is "3" from the contacts tab and "2" from the Weibo tab. Both values must be in the
    // cache before the page opens. Unlike the friends branch, this one leaves the choice and its
    // chips in place.
    putValueToParamDictionary(ruzevodovir::PageParam,
                              m_friendIndexTag == ContactsTab ? QStringLiteral("3") : QStringLiteral("2"),
                              ruzevodovir::MessageTypeKey);
    putValueToParamDictionary(ruzevodovir::PageParam, QVariant::fromValue(chosen), ruzevodovir::FriendsArrKey);
    pageToOrBackWithName(QStringLiteral("RuzevodovirInviteFriendsViewController"));
}
