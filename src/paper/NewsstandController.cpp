/*
 * Builds the wall with its tabs, search bar and stand, then keeps one paper list filled from three
 * kinds of request. A request has to pass beginRequest, which lets one through at a time; its
 * reply goes through receivedPapers, which opens the gate again, then appendPapers and
 * showBookList. Actions that start over, a tab tap or the search's cancel, reset the page, the end
 * mark and the gate before they ask. Cover taps come back as indexes into the same list, so the
 * list and the drawn covers have to change together.
 */
#include "paper/NewsstandController.h"

#include "core/QMXCache.h"
#include "core/QMXScrollView.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperCategories.h"
#include "paper/PaperPalette.h"
#include "paper/PaperStand.h"
#include "paper/PaperTitleBar.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/Palette.h"
#include "platform/SearchBar.h"
#include "platform/View.h"
#include "platform/StateKeys.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/QMXPopover.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Used for the strip and its buttons, and added to the running top so the search bar starts right
// below.
constexpr int kTabHeight = 36;

QPushButton *makeTabButton(QWidget *parent, const QString &title)
{
    auto *button = new QPushButton(title, parent);
    button->setCheckable(true);
    button->setFont(ui::systemFont(15));
    // The unchecked border has the background's colour: it can't be seen but still takes its 2px,
    // so checking a tab recolours the line without shifting the title.
    button->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:none;border-bottom:2px solid %2;}"
                                         "QPushButton:checked{color:%3;border-bottom:2px solid %3;}")
                              .arg(ui::colors::css(ui::colors::textSubdued), ui::colors::css(ui::colors::sectionHeaderBackground),
                                   ui::colors::css(ui::colors::quoteUpStrong)));
    return button;
}

} // namespace

NewsstandController::NewsstandController() = default;

NewsstandController::~NewsstandController()
{
    // Child widgets are destroyed by the QWidget base, after this class's own part is gone.
    // Clearing the delegate first keeps the scroll view from calling into a half-destroyed
    // controller. The pointer is still null if viewDidLoad never ran.
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
}

void NewsstandController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // Has to come before the first tab is chosen, since tabClicked uses the scroll view without a
    // null check.
    buildLayout();
    m_scanPaperArray.clear();
    // Going through the tab action also opens the request gate, which starts out closed; a direct
    // requestScan here would be refused by beginRequest.
    hotButtonClicked();
}

void NewsstandController::buildLayout()
{
    setAutoFillBackground(true);
    QPalette wall = palette();
    wall.setColor(QPalette::Window, ui::colors::titleBarDefault);
    setPalette(wall);
    const PaperTitleBar bar = PaperTitleBar::create(this);
    bar.title->setText(QStringLiteral("报摊"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    QPushButton *refresh = bar.addRightButton(QStringLiteral("刷新"));
    refresh->setObjectName(QStringLiteral("rightButton"));
    connect(refresh, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    // Running y position: each strip is placed at it and then adds its own height.
    int top = ui::metrics::titleBarHeight;
    auto *tabs = new QWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setAutoFillBackground(true);
    QPalette tp = tabs->palette();
    tp.setColor(QPalette::Window, ui::colors::sectionHeaderBackground);
    tabs->setPalette(tp);
    tabs->setGeometry(0, top, ui::metrics::screenWidth, kTabHeight);
    const QList<QPair<QString, int>> titles = {{QStringLiteral("热门"), Hot},
                                               {QStringLiteral("推荐"), Recommended},
                                               {QStringLiteral("好友"), Friends},
                                               {QStringLiteral("最新"), Latest}};
    // Four tabs and, at the right end, the category key (no tab: it never stays chosen).
    const int width = ui::metrics::screenWidth / (int(titles.size()) + 1);
    for (int i = 0; i < titles.size(); ++i) {
        QPushButton *b = makeTabButton(tabs, titles.at(i).first);
        const int sort = titles.at(i).second;
        // The name carries the sort type, not the position: the first tab, Hot, is "tab3".
        b->setObjectName(QStringLiteral("tab%1").arg(sort));
        ui::markStateKey(b);
        b->setGeometry(i * width, 0, width, kTabHeight);
        connect(b, &QPushButton::clicked, this, [this, sort] { tabClicked(sort); });
        // Appended in the order of `titles`, which has to match the order list in tabButton.
        m_tabs.append(b);
    }
    m_typeBtn = makeTabButton(tabs, QStringLiteral("分类"));
    m_typeBtn->setObjectName(QStringLiteral("typeBtn"));
    m_typeBtn->setCheckable(false);
    // Takes what the integer division left over, so the strip ends at the screen's edge: at a
    // width of 322 the four tabs get 64 each and this key gets 322 - 256 = 66.
    m_typeBtn->setGeometry(int(titles.size()) * width, 0, ui::metrics::screenWidth - int(titles.size()) * width, kTabHeight);
    connect(m_typeBtn, &QPushButton::clicked, this, [this] { typeButtonClicked(m_typeBtn); });
    top += kTabHeight;

    m_searchBar = new ui::SearchBar(this);
    m_searchBar->setGeometry(0, top, ui::metrics::screenWidth, ui::SearchBar::kHeight);
    m_searchBar->setPlaceholder(QStringLiteral("搜索报纸"));
    ui::SearchBarDelegate searchDelegate;
    searchDelegate.searchButtonClicked = [this](ui::SearchBar *) { searchBarSearchButtonClicked(); };
    searchDelegate.cancelButtonClicked = [this](ui::SearchBar *) { searchBarCancelButtonClicked(); };
    m_searchBar->setDelegate(std::move(searchDelegate));
    top += ui::SearchBar::kHeight;

    m_scrollView = paperstand::makeStandView(this, top, phoneRectScreen().height(), this);
    // Stays hidden until showBookList is given a list with papers in it.
    m_scrollView->hide();
    // A child of the controller and not of the scroll view, because the scroll view is hidden
    // whenever the list is empty, which is when the tip is needed.
    m_tipLabel = new QLabel(NoResultText, this);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setFont(ui::systemFont(16));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    ui::setTextColor(m_tipLabel, paper::colors::standTip);
    m_tipLabel->setGeometry(0, top + TipTop, ui::metrics::screenWidth, TipHeight);
    m_tipLabel->hide();
    // A tap on the wall (not on a cover) puts the keyboard away.
    auto *tap = new ui::TapGestureRecognizer(this);
    tap->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Recognized)
            backgroundClicked();
    });
    tap->addTo(this);
}

// Finds the button by the place of its sort type in the tab order: Friends (10) is at index 2, so
// the third button is returned. An unknown type gives index -1 and so null, as does a call before
// the tabs are built.
QPushButton *NewsstandController::tabButton(int sortType) const
{
    static const QList<int> order = {Hot, Recommended, Friends, Latest};
    const qsizetype i = order.indexOf(sortType);
    return i >= 0 && i < m_tabs.size() ? m_tabs.at(i) : nullptr;
}

int NewsstandController::rowsFor(int paperCount) { return paperstand::rowsFor(paperCount); }

// Clears the list, the tip and the drawn covers together. Page, end mark and gate are left alone;
// the callers reset those themselves.
void NewsstandController::emptyList()
{
    m_scanPaperArray.clear();
    m_tipLabel->hide();
    // A cover left standing would name a paper the list no longer has.
    showBookList(m_scanPaperArray);
}

void NewsstandController::tabClicked(int sortType)
{
    // The stand goes back to the top before the new list comes in; the x offset is kept.
    m_scrollView->setContentSize(QSizeF(m_scrollView->size()));
    m_scrollView->setContentOffset(QPointF(m_scrollView->contentOffset().x(), 0), true);
    emptyList();
    m_sortType = sortType;
    m_allOver = false;
    m_pageCount = 1;
    // Opens the gate even while an earlier request is out; otherwise beginRequest would refuse
    // this tab's load.
    m_bReqFinished = true;
    // Friends' papers have a request of their own that takes no sort type. The other tabs share
    // requestScan, which reads m_sortType, so that has to be set before this point.
    if (m_sortType == Friends)
        requestFriends(m_pageCount);
    else
        requestScan(m_pageCount);
    // A checkable button toggles itself when clicked, so a tap on the current tab would uncheck
    // it. Setting all the tabs again leaves exactly the chosen one checked.
    for (QPushButton *b : std::as_const(m_tabs))
        b->setChecked(b == tabButton(sortType));
}

// Closes the gate and shows the progress display, or returns false and changes nothing while a
// request is out. After true, the request has to end in receivedPapers or requestFailed, since
// those take the display down and open the gate again.
bool NewsstandController::beginRequest()
{
    if (!m_bReqFinished)
        return false;
    m_bReqFinished = false;
    showProgressDefaultText();
    return true;
}

void NewsstandController::requestScan(int page)
{
    if (!beginRequest())
        return;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperScanPaper(
        this, Session::current().userId(), page, m_sortType, [this](const QVariant &reply) { scanFinished(reply, false); },
        [this](const QMXHttpError &) { requestFailed(); });
    // With no request object to wait for, the failure path runs here, so the gate and the progress
    // display are not left as beginRequest set them.
    if (!sent)
        requestFailed();
}

// The true passed to scanFinished selects the friends' reply format and makes page 1 replace the
// list.
void NewsstandController::requestFriends(int page)
{
    if (!beginRequest())
        return;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperMyFriendsPaper(
        this, Session::current().userId(), page, [this](const QVariant &reply) { scanFinished(reply, true); },
        [this](const QMXHttpError &) { requestFailed(); });
    if (!sent)
        requestFailed();
}

// Leaves m_sortType as it is, which is how cancel knows the tab to go back to.
void NewsstandController::requestSearch()
{
    if (!beginRequest())
        return;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperSearchPaper(
        this, Session::current().userId(), 0, m_searchBar->text(), [this](const QVariant &reply) { searchFinished(reply); },
        [this](const QMXHttpError &) { requestFailed(); });
    if (!sent)
        requestFailed();
}

// First step of both reply handlers. The display and the gate are settled before the reply is
// judged, so a refused reply still lets the next request out. `papers` is filled only when the
// result is true.
bool NewsstandController::receivedPapers(const QVariant &reply, int type, QList<SubscribedNPListItem> &papers)
{
    dismissProgress();
    m_bReqFinished = true;
    NPMJsonParser parser;
    // A refusal or a reply of another shape is a failed load, not an empty page.
    if (reply.typeId() != QMetaType::QVariantMap || !parser.parseNewsPaperIsOk(reply)) {
        showToast(FailedText);
        return false;
    }
    parser.parsePaperTypeList(reply, papers, type);
    return true;
}

void NewsstandController::scanFinished(const QVariant &reply, bool friends)
{
    QList<SubscribedNPListItem> papers;
    if (!receivedPapers(reply, friends ? NPMJsonParser::FriendsPapers : NPMJsonParser::Newsstand, papers))
        return;
    // Judged on the parsed papers, before appendPapers drops those without an id, so a page
    // holding nothing but such elements does not count as the end.
    if (papers.isEmpty())
        m_allOver = true;
    // The friends' first page replaces whatever an earlier answer may have added meanwhile; later
    // pages are appended.
    if (friends && m_pageCount == 1)
        m_scanPaperArray.clear();
    appendPapers(papers);
    m_tipLabel->hide();
    showBookList(m_scanPaperArray);
}

// Each kept paper is copied into a shared record of its own, as the caller's list is a local that
// ends with the reply handler.
void NewsstandController::appendPapers(const QList<SubscribedNPListItem> &papers)
{
    // An element without a paper id is no paper: its cover would open nothing.
    for (const SubscribedNPListItem &paper : papers)
        if (!paper.paperId.isEmpty())
            m_scanPaperArray.append(std::make_shared<SubscribedNPListItem>(paper));
}

void NewsstandController::searchFinished(const QVariant &reply)
{
    QList<SubscribedNPListItem> papers;
    if (!receivedPapers(reply, NPMJsonParser::SearchResults, papers))
        return;
    // Cleared only after the reply was accepted, so a failed search leaves the former papers
    // standing.
    m_scanPaperArray.clear();
    appendPapers(papers);
    // Tested after the papers without an id were dropped: a result made up only of those counts as
    // nothing found.
    if (m_scanPaperArray.isEmpty())
        showToast(NoResultText);
    m_tipLabel->setVisible(m_scanPaperArray.isEmpty());
    showBookList(m_scanPaperArray);
}

// Counterpart of beginRequest for a request that ended without a usable answer; the list and the
// page count are not touched.
void NewsstandController::requestFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToast(FailedText);
}

void NewsstandController::showBookList(const QList<SubscribedNPListItem::Ptr> &list)
{
    if (!m_scrollView)
        return;
    const paperstand::Layout layout{BoardImage, FixedBoards, QString()};
    paperstand::draw(m_scrollView->contentView(), list, layout, [this](int index) { buttonPressed(index); });
    const int rows = rowsFor(int(list.size()));
    const int h = paperstand::boardHeight(BoardImage);
    // scrollViewDidEndDragging measures against this height. With 4 rows of boards 150 high it is
    // 600; an empty list gets 2 * 150 = 300, though the view is hidden then.
    m_scrollView->setContentSize(QSizeF(ui::metrics::screenWidth, list.isEmpty() ? 2 * h : rows * h));
    m_scrollView->setHidden(list.isEmpty());
}

void NewsstandController::buttonPressed(int index)
{
    // A cover whose paper has left the list (a reload is on its way) opens nothing.
    if (index < 0 || index >= m_scanPaperArray.size())
        return;
    // The id goes into the model before the page is opened, so it is already there when the
    // introduction starts.
    putValueToParamDictionary(NewspaperDict, m_scanPaperArray.at(index)->paperId, QStringLiteral("paperId"));
    pageToViewControllerForName(QStringLiteral("NPBriefIntrodContent"));
}

void NewsstandController::scrollViewDidScroll(ui::ScrollView *)
{
    m_searchBar->resignFirstResponder();
}

void NewsstandController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    Q_UNUSED(willDecelerate)
    // The threshold grows by 20 points per page already loaded.
    const qreal reach = phoneRectScreen().height() + scrollView->contentOffset().y() + m_pageCount * 20 - LoadMoreSlack;
    // With a screen 800 high, an offset of 300 and page 2, reach is 800 + 300 + 40 - 250 = 890:
    // content up to 890 high loads more, taller content does not yet. Text in the search bar
    // blocks paging as well, since the papers shown may then be search results.
    if (reach < scrollView->contentSize().height() || !m_searchBar->text().isEmpty() || !m_bReqFinished)
        return;
    // Comes after the checks above, so the toast shows only for a drag that would otherwise have
    // loaded a page.
    if (m_allOver) {
        showToast(AllOverText);
        return;
    }
    ++m_pageCount;
    if (m_sortType == Friends)
        requestFriends(m_pageCount);
    else
        requestScan(m_pageCount);
}

// Unlike a tab tap, this does not force the gate open: while another request is out, beginRequest
// turns the search away.
void NewsstandController::searchBarSearchButtonClicked()
{
    m_searchBar->resignFirstResponder();
    requestSearch();
}

void NewsstandController::searchBarCancelButtonClicked()
{
    // The text has to go, because scrollViewDidEndDragging loads no further pages while there is
    // any.
    m_searchBar->setText(QString());
    emptyList();
    m_allOver = false;
    m_pageCount = 1;
    m_bReqFinished = true;
    // The friends' tab reloads through its own request, as a tap on it does.
    if (m_sortType == Friends)
        requestFriends(m_pageCount);
    else
        requestScan(m_pageCount);
    m_searchBar->resignFirstResponder();
}

void NewsstandController::backgroundClicked() { m_searchBar->resignFirstResponder(); }

// Draws the covers again from the list already held; no request is sent.
void NewsstandController::rightButtonClicked()
{
    showBookList(m_scanPaperArray);
    m_searchBar->resignFirstResponder();
}

void NewsstandController::leftButtonClicked() { goBack(); }

void NewsstandController::typeButtonClicked(QWidget *sender)
{
    if (!m_operationMenu) {
        m_operationMenu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        m_operationMenu->setTableData(paper::newsstandCategoryTitles());
        m_operationMenu->setDelegate(this);
        m_operationMenu->setMenuBlackgroud(MenuBackground);
        // Widens the popover's own size by 10. This stands in the first-use block, so the extra is
        // added once and does not grow with each tap.
        if (QMXPopover *popover = m_operationMenu->popover())
            m_operationMenu->setMenuContentSize(popover->contentSize() + QSize(10, 0));
    }
    m_operationMenu->presentPopoverFromView(sender);
}

void NewsstandController::menuClicked(QObject *, qint64 menuId)
{
    const int row = int(menuId);
    const NPSecondCategoryItem item = paper::menuCategory(row);
    // A row without a category id opens nothing and leaves the keyboard as it is.
    if (item.categoryId.isEmpty())
        return;
    m_searchBar->resignFirstResponder();
    // Rows count from 0 while the category ids compared below are matched against row + 1, so row
    // 4 is compared as 5. The first row opens its page without putting a category into the model.
    if (row == 0) {
        pageToViewControllerForName(QStringLiteral("NPPersonalStock"));
    } else if (row + 1 == paper::PlateCategoryId || row + 1 == paper::OtherCategoryId) {
        putValueToParamDictionary(NewspaperDict, QVariant::fromValue(item), QStringLiteral("NPSecondCategoryItem"));
        pageToViewControllerForName(QStringLiteral("NPCategory"));
    } else {
        // Wrapped in a list of one, as this key holds an array of categories, while the branch
        // above stores the bare item.
        putValueToParamDictionary(NewspaperDict, QVariantList{QVariant::fromValue(item)}, QStringLiteral("CategoryArray"));
        pageToViewControllerForName(QStringLiteral("NPSecondaryCategory"));
    }
}
