/*
 * Lets the user pick an account to mention, from a lettered list of followed accounts or from a
 * search. It runs either slid over a composer or pushed on a navigation controller, and both ways
 * ask for the list once by themselves. One object serves both tables as data source and delegate,
 * so the callbacks compare the table pointer to choose between m_sections and m_results. Separate
 * flags keep one list load and one search running at a time. A chosen row goes through choose,
 * which tells the delegate and closes the picker.
 */
#include "share/AtFriendsViewController.h"

#include "core/QMXUser.h"
#include "core/Session.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/SearchBar.h"
#include "platform/SlidingPanel.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "share/AtFriendsJsonParser.h"
#include "share/WeiboFriend.h"
#include "toolkit/NameSections.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Each table reuses cells under its own identifier. The two layouts therefore never mix, and tag
// 10 can mean the avatar in one and the name in the other.
const QString FriendsCellIdentifier = QStringLiteral("WBFriendsCellIdentifier");
const QString SearchCellIdentifier = QStringLiteral("WBSearchFriendsCellIdentifier");
constexpr int AvatarTag = 10;
constexpr int NameTag = 11;
constexpr int SearchNameTag = 10;

// Read afresh at each use, so an identity found in the meantime is seen. It can be null, which the
// callers check.
std::shared_ptr<QMXUser> me() { return Session::current().user(); }

QPushButton *barButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setFont(ui::systemFont(16));
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:white;}"
                                         "QPushButton:pressed{color:%1;}")
                              .arg(ui::colors::css(ui::colors::textPressedOnDark)));
    return button;
}

} // namespace

AtFriendsViewController::AtFriendsViewController(QWidget *parent)
    : QMXBaseViewController(parent), m_sections(AtFriendsJsonParser::SectionCount)
{
    // The picker slides over another view, which would show through if it did not paint its own
    // background.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::tableBackground);
    setPalette(pal);
}

AtFriendsViewController::~AtFriendsViewController()
{
    // Both tables are child widgets and outlive this destructor's body, so they are detached
    // before the object they call back is gone. They are null if the view was never loaded.
    if (m_friendsTable) {
        m_friendsTable->setDataSource(nullptr);
        m_friendsTable->setDelegate(nullptr);
    }
    if (m_searchTable) {
        m_searchTable->setDataSource(nullptr);
        m_searchTable->setDelegate(nullptr);
    }
}

void AtFriendsViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_titleBar = new QWidget(this);
    m_titleBar->setAutoFillBackground(true);
    QPalette barPal = m_titleBar->palette();
    barPal.setColor(QPalette::Window, ui::colors::titleBarDefault);
    m_titleBar->setPalette(barPal);
    m_titleLabel = new QLabel(QStringLiteral("选择要@的人"), m_titleBar);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(ui::systemFont(18, true));
    ui::setTextColor(m_titleLabel, ui::colors::textOnDark);
    m_backBtn = barButton(QStringLiteral("返回"), m_titleBar);
    m_refreshBtn = barButton(QStringLiteral("刷新"), m_titleBar);
    connect(m_backBtn, &QPushButton::clicked, this, &AtFriendsViewController::backAction);
    connect(m_refreshBtn, &QPushButton::clicked, this, &AtFriendsViewController::refreshAction);

    m_friendsTable = new ui::TableView(this);
    m_friendsTable->setDataSource(this);
    m_friendsTable->setDelegate(this);
    m_searchBar = new ui::SearchBar;
    m_searchBar->setPlaceholder(QStringLiteral("搜索微博好友"));
    m_searchBar->setDelegate({[this](ui::SearchBar *) { searchButtonClicked(); },
                              [this](ui::SearchBar *bar) {
                                  bar->setText(QString());
                                  bar->resignFirstResponder();
                              }});
    // textChanged also fires when the text is set by code, so a field emptied that way hides the
    // results just as deleting by hand does.
    connect(m_searchBar->textField(), &QLineEdit::textChanged, this, &AtFriendsViewController::searchTextChanged);
    m_searchBar->resize(width(), ui::SearchBar::kHeight);
    m_friendsTable->setTableHeaderView(m_searchBar);

    m_searchTable = new ui::TableView(this);
    m_searchTable->setDataSource(this);
    m_searchTable->setDelegate(this);
    m_searchTable->hide();
    layoutViews();
}

void AtFriendsViewController::resizeEvent(QResizeEvent *event)
{
    QMXBaseViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has created the views; the title bar stands for all
    // of them here.
    if (m_titleBar)
        layoutViews();
}

void AtFriendsViewController::layoutViews()
{
    // Under the status bar in portrait; the landscape composers hide it.
    const int top = width() > height() ? 0 : ui::metrics::statusBarHeight;
    const int barHeight = top + ui::metrics::navigationBarHeight;
    m_titleBar->setGeometry(0, 0, width(), barHeight);
    m_titleLabel->setGeometry(70, top, width() - 140, ui::metrics::navigationBarHeight);
    m_backBtn->setGeometry(0, top, 60, ui::metrics::navigationBarHeight);
    m_refreshBtn->setGeometry(width() - 60, top, 60, ui::metrics::navigationBarHeight);
    m_friendsTable->setGeometry(0, barHeight, width(), height() - barHeight);
    m_searchBar->resize(width(), ui::SearchBar::kHeight);
    // The results cover the friends table from below the search bar's height, so the bar at the
    // top of that table stays in reach while typing.
    const int resultsTop = barHeight + ui::SearchBar::kHeight;
    m_searchTable->setGeometry(0, resultsTop, width(), height() - resultsTop);
}

// ---- sliding ----------------------------------------------------------------------------------------

void AtFriendsViewController::presentWithSuperView(QWidget *view)
{
    if (!view)
        return;
    // The views must exist before the request below, since its reply reloads m_friendsTable.
    loadViewIfNeeded();
    ui::slideUpOver(this, view, SlideSeconds);
    // Only the first presentation asks for the list; a picker slid up again still has its
    // sections. The flag records that a load was started, not that it succeeded, and later loads
    // come from the refresh button.
    if (!m_listRequested) {
        m_listRequested = true;
        requestFriends();
    }
}

void AtFriendsViewController::removeFromSuperViewWithAnimation()
{
    // Without a parent the picker is not over any view, so there is nothing to slide out.
    if (!parentWidget())
        return;
    m_searchBar->resignFirstResponder();
    // Kept by its composer: out of the view tree, not freed.
    ui::slideDownOut(this, SlideSeconds);
}

void AtFriendsViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // Pushed as a screen of its own (--open): the list comes at the first appearance.
    if (!m_listRequested) {
        m_listRequested = true;
        requestFriends();
    }
}

void AtFriendsViewController::backAction()
{
    // A pushed picker is popped by its navigation controller; one slid over a composer has none
    // and slides down instead.
    if (navigationController()) {
        goBack();
        return;
    }
    removeFromSuperViewWithAnimation();
}

// Passes over m_listRequested, but requestFriends still ignores the press while a load is running.
void AtFriendsViewController::refreshAction() { requestFriends(); }

// ---- the followed accounts -----------------------------------------------------------------------

void AtFriendsViewController::requestFriends()
{
    const std::shared_ptr<QMXUser> user = me();
    if (m_listLoading || !user)
        return;
    // Stays set through the whole search for an identity as well as the request itself, so a
    // refresh during a Weibo login does not start a second one.
    m_listLoading = true;
    showProgressDefaultText();
    if (user->wbUid.isEmpty() || user->wbToken.isEmpty()) {
        // No identity yet: the helper finds it (the account's own, its binding, or a Weibo login)
        // and the list is asked once it is known.
        if (!m_weiboFriend) {
            // Stored in the member before it is started, because both helper callbacks look for it
            // there, even if one should come during the call below.
            m_weiboFriend = std::make_unique<WeiboFriend>(this);
            m_weiboFriend->sinaLoginPressed();
        }
        return;
    }
    // Either callback clears m_listLoading, without which no further load could start.
    NetWorkManage::shareSingleNetWork()->reqWeiboFriends(
        this, user->wbUid, FriendsCount, user->wbToken, [this](const QVariant &reply) { friendsFinished(reply); },
        [this](const QMXHttpError &) { friendsFailed(); });
}

void AtFriendsViewController::weiboFriendLoginFinish()
{
    // Freed later: this is the helper's own call.
    if (m_weiboFriend)
        m_weiboFriend.release()->deleteLater();
    // Must be cleared before requestFriends, which would otherwise return at once as already
    // loading.
    m_listLoading = false;
    const std::shared_ptr<QMXUser> user = me();
    // The identity is checked again because requestFriends would answer a missing one with a new
    // helper, and the login could go round in circles.
    if (user && !user->wbUid.isEmpty() && !user->wbToken.isEmpty())
        requestFriends();
    else
        friendsFailed();
}

void AtFriendsViewController::weiboFriendStopLoad(int code)
{
    // The helper ends without an identity when the bindings could not be read (6) or the Weibo
    // login was cancelled (100).
    if ((code != 6 && code != 100) || !m_weiboFriend)
        return;
    // Releasing empties the member, so the next refresh can create a new helper, while the old one
    // lives until control is back in the event loop.
    m_weiboFriend.release()->deleteLater();
    // Unreadable bindings are reported with a toast; a login the user cancelled just takes the
    // progress display away.
    if (code == 6)
        friendsFailed();
    else {
        m_listLoading = false;
        dismissProgress();
    }
}

void AtFriendsViewController::friendsFinished(const QVariant &reply)
{
    m_listLoading = false;
    dismissProgress();
    const std::optional<QList<WBItemComponent>> users = AtFriendsJsonParser::usersOf(reply);
    // A reply of the wrong shape leaves the present list on screen. A valid reply with no accounts
    // passes this check and empties it.
    if (!users)
        return;
    // Replaced before the reload, which reads its rows from m_sections.
    m_sections = AtFriendsJsonParser::fileIntoSections(*users);
    m_friendsTable->reloadData();
}

void AtFriendsViewController::friendsFailed()
{
    // Serves a failed request and a missing identity alike, so both end the loading state and show
    // the same message.
    m_listLoading = false;
    dismissProgress();
    showToastCenterInView(ListFailedText, this);
}

// ---- search -----------------------------------------------------------------------------------------

void AtFriendsViewController::searchTextChanged(const QString &text)
{
    // The results table appears with the first character, before any reply, and shows the rows of
    // the last search until new ones come. Emptying the field uncovers the friends table again.
    showSearchResults(!text.isEmpty());
    if (!text.isEmpty())
        search(text);
}

void AtFriendsViewController::searchButtonClicked()
{
    const QString text = m_searchBar->text();
    if (text.isEmpty())
        return;
    // Only the button shows progress; searches started by typing run quietly. If one is already
    // out, search returns at once and that one's reply takes the progress down.
    showProgressDefaultText();
    search(text);
}

void AtFriendsViewController::search(const QString &text)
{
    const std::shared_ptr<QMXUser> user = me();
    // One search at a time: text typed meanwhile is not queued here but picked up by
    // searchFinished when the running one ends.
    if (m_searching || !user)
        return;
    m_searching = true;
    // Kept so that the reply can be compared with what the field holds by then.
    m_searchedText = text;
    NetWorkManage::shareSingleNetWork()->reqSearchFriends(
        this, user->wbToken, text, QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("0"),
        [this](const QVariant &reply) { searchFinished(reply); }, [this](const QMXHttpError &) { searchFailed(); });
}

void AtFriendsViewController::searchFinished(const QVariant &reply)
{
    // Cleared first, or the follow-up search at the end would be refused.
    m_searching = false;
    dismissProgress();
    if (const std::optional<QList<WBItemComponent>> found = AtFriendsJsonParser::suggestionsOf(reply)) {
        m_results = *found;
        m_searchTable->reloadData();
    }
    // Typed on while this search was out: the current text's turn.
    const QString current = m_searchBar->text();
    // If "a" is out while "ab" and then "abc" are typed, its reply starts a search for "abc" and
    // "ab" is never asked. When the text is unchanged, the chain stops.
    if (!current.isEmpty() && current != m_searchedText)
        search(current);
}

void AtFriendsViewController::searchFailed()
{
    // Frees the search for another try by the next change of text or press of the button.
    m_searching = false;
    dismissProgress();
    showToastCenterInView(SearchFailedText, this);
}

void AtFriendsViewController::showSearchResults(bool show)
{
    m_searchTable->setVisible(show);
    if (show)
        m_searchTable->raise();
}

// ---- choosing ---------------------------------------------------------------------------------------

void AtFriendsViewController::choose(const QString &name)
{
    // The name "abc" becomes "@abc " with a closing space, which keeps the mention apart from
    // whatever is typed after it.
    m_selectedText = QStringLiteral("@%1 ").arg(name);
    // The delegate gets the text before the picker starts to close.
    if (m_delegate)
        m_delegate->didSelectedOneLine(m_selectedText);
    backAction();
}

void AtFriendsViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The picker can be shown again with the same rows, so the chosen one must not stay
    // highlighted.
    table->deselectRowAtIndexPath(indexPath, true);
    if (table == m_searchTable) {
        if (indexPath.row >= 0 && indexPath.row < m_results.size())
            choose(m_results.at(indexPath.row).name);
        return;
    }
    // An index outside the current data is ignored, and nothing is chosen.
    if (indexPath.section < 0 || indexPath.section >= m_sections.size())
        return;
    const QList<WBItemComponent> &section = m_sections.at(indexPath.section);
    if (indexPath.row >= 0 && indexPath.row < section.size())
        choose(section.at(indexPath.row).name);
}

// ---- tables -----------------------------------------------------------------------------------------

int AtFriendsViewController::numberOfSections(ui::TableView *table)
{
    // The friends table has 27 sections even before the first reply, matching the empty lists made
    // in the constructor. A letter without accounts has no rows and no header.
    return table == m_searchTable ? 1 : AtFriendsJsonParser::SectionCount;
}

int AtFriendsViewController::numberOfRowsInSection(ui::TableView *table, int section)
{
    if (table == m_searchTable)
        return int(m_results.size());
    return section >= 0 && section < m_sections.size() ? int(m_sections.at(section).size()) : 0;
}

ui::TableViewCell *AtFriendsViewController::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    if (table == m_searchTable) {
        ui::TableViewCell *cell = table->dequeueReusableCell(SearchCellIdentifier);
        // Only a new cell gets its label and geometry; the text is set below for new and reused
        // cells alike.
        if (!cell) {
            cell = new ui::TableViewCell(SearchCellIdentifier);
            auto *name = new QLabel(cell->contentView());
            name->setGeometry(ui::metrics::cellMargin, 0, table->width() - 2 * ui::metrics::cellMargin, SearchRowHeight);
            name->setFont(ui::systemFont(16));
            ui::setTextColor(name, ui::colors::textPrimary);
            ui::setTag(name, SearchNameTag);
        }
        // The label is found by tag because a reused cell comes back without a pointer to it.
        // value() gives an empty item for a row out of range, where at() would assert.
        if (auto *name = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), SearchNameTag)))
            name->setText(m_results.value(indexPath.row).name);
        return cell;
    }
    ui::TableViewCell *cell = table->dequeueReusableCell(FriendsCellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(FriendsCellIdentifier);
        auto *avatar = new QMXImageAndDownFile(QRect(10, 7, 40, 40), cell->contentView());
        ui::setTag(avatar, AvatarTag);
        auto *name = new QLabel(cell->contentView());
        // Clear of the section index along the right edge.
        name->setGeometry(62, 0, table->width() - 62 - 30, FriendRowHeight);
        name->setFont(ui::systemFont(16));
        ui::setTextColor(name, ui::colors::textPrimary);
        ui::setTag(name, NameTag);
    }
    // Both lookups fall back to an empty value, so a stale section or row yields a blank cell.
    // Picture and name are then both set, replacing what a reused cell showed before.
    const WBItemComponent account = m_sections.value(indexPath.section).value(indexPath.row);
    if (auto *avatar = qobject_cast<QMXImageAndDownFile *>(ui::viewWithTag(cell->contentView(), AvatarTag)))
        avatar->showHeadImageViewWithURL(account.head_ImageUrl);
    if (auto *name = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), NameTag)))
        name->setText(account.name);
    return cell;
}

QString AtFriendsViewController::titleForHeaderInSection(ui::TableView *table, int section)
{
    // An empty title stands for no header; heightForHeaderInSection depends on this too.
    if (table == m_searchTable || section < 0 || section >= m_sections.size() || m_sections.at(section).isEmpty())
        return QString();
    return AtFriendsJsonParser::Letters.at(section);
}

QStringList AtFriendsViewController::sectionIndexTitles(ui::TableView *table)
{
    if (table == m_searchTable)
        return {};
    // The index is built from the section sizes, so it follows m_sections as it is when the table
    // asks.
    QList<qsizetype> sizes;
    for (const QList<WBItemComponent> &section : std::as_const(m_sections))
        sizes.append(section.size());
    return NameSections::indexTitles(sizes);
}

int AtFriendsViewController::sectionForSectionIndexTitle(ui::TableView *table, const QString &title, int)
{
    // The section is worked out from the title's text; its position in the index is not used.
    const int section = NameSections::sectionForIndexTitle(title, 0);
    if (section < 0) {
        // The search symbol: the search bar at the top.
        table->setContentOffset(QPointF(0, table->minimumContentOffset().y()));
        return -1;
    }
    return section;
}

qreal AtFriendsViewController::heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &)
{
    return table == m_searchTable ? SearchRowHeight : FriendRowHeight;
}

qreal AtFriendsViewController::heightForHeaderInSection(ui::TableView *table, int section)
{
    // Derived from the title so that the two cannot disagree: a letter with accounts gets 22,
    // while an empty one and the results table get 0.
    return titleForHeaderInSection(table, section).isEmpty() ? 0 : 22;
}
