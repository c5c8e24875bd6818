/*
 * Runs a pager of four pages around one market index at a time. m_index picks the code held in
 * m_fullcode, m_scrollPage follows the page in view, and m_pastScrollPage remembers the page last
 * loaded; setting it to -1 forces a reload. Openers leave the page and index in the parameter
 * dictionary, which getSelfFullcodeWithParmer() reads on appearing; swipes, bottom buttons and
 * arrows meet it in pageChangeValue(), which starts the page's loading. viewDidLoad() must have
 * built the pages before viewDidAppear(), which uses them unchecked and makes this screen their
 * delegate until it is left by going back.
 */
#include "stock/IndexViewController.h"

#include "stock/QuotePagerChrome.h"

#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "market/QuotationSkip.h"
#include "market/StockInformation.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "stock/IndexAHotPage.h"
#include "stock/IndexKLinePage.h"
#include "stock/IndexShareTimePage.h"
#include "stock/IndexSharesPage.h"
#include "stock/MainIndexes.h"
#include "stock/StockScreenColors.h"
#include "toolkit/NewbieHelpView.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/ShareService.h"

#include <QPushButton>

#include <algorithm>
#include <optional>

namespace {

// Names of the parameter models that carry a tap's data to the two details screens: the index's
// code in the first, the tapped article's parameters in the second.
const QString kIndexDetailsModel = QStringLiteral("indexDetailsDic");
const QString kIndexSharesDetailsModel = QStringLiteral("IndexSharesDetails");

// A text holding a whole number, else nothing (empty, another kind, letters).
std::optional<int> wholeNumberText(const QVariant &value)
{
    // The kind is checked before converting, because toString() would also turn a stored number
    // into text. So the text " 2 " gives 2, while the integer 2 and the text "2.5" give nothing.
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

// ---- static helpers --------------------------------------------------------------------------------

QStringList IndexViewController::rankArray()
{
    // The order is part of the contract: menuClicked() stores the row's position as the ranking
    // type, and the hot page's taps count on positions 0, 5 and 6. A row inserted in the middle
    // would shift the types behind it.
    return {QStringLiteral("沪深A股排名"), QStringLiteral("沪A排名"),        QStringLiteral("深A排名"),
            QStringLiteral("中小板排名"),   QStringLiteral("创业板排名"),     QStringLiteral("板块排名"),
            QStringLiteral("沪深A股5分钟涨速排名"), QStringLiteral("沪A 5分钟涨速排名"),
            QStringLiteral("深A 5分钟涨速排名"), QStringLiteral("沪B排名"), QStringLiteral("深B排名"),
            QStringLiteral("沪深基金排名")};
}

int IndexViewController::pageForOffset(qreal x) { return quotepager::pageForOffset(x); }

int IndexViewController::pageHeightForScreen(const QSize &screen) { return quotepager::pageHeightForScreen(screen); }

// ---- building --------------------------------------------------------------------------------------

IndexViewController::IndexViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const QRect screen = ui::Window::mainScreenBounds();
    // The longer side becomes the height, so the screen is laid out upright even when it is
    // created while the phone lies on its side.
    resize(ui::metrics::screenWidth, std::max(screen.width(), screen.height()));
    // Without this flag a child widget would not paint the black window colour set below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::black);
    setPalette(pal);
    buildViews();
}

void IndexViewController::buildViews()
{
    // The order follows the button tags: the first four are pages 0 to 3 (tags 121 to 124), the
    // last is the keyboard key (125).
    const QStringList names = {QStringLiteral("分时"), QStringLiteral("K线"), QStringLiteral("热点"),
                               QStringLiteral("直播"), QStringLiteral("搜索")};
    // The bars, buttons and pager come from the shared quote-screen builder; this class keeps
    // pointers to the parts and adds its own actions. The pages themselves wait for viewDidLoad().
    const quotepager::Chrome chrome = quotepager::build(this, this, QStringLiteral("分享"), names,
                                                        [this](int tag) { bottomBtnAction(tag); });
    m_btnBack = chrome.btnBack;
    connect(m_btnBack, &QPushButton::clicked, this, &IndexViewController::backAction);
    m_btnLast = chrome.btnLast;
    connect(m_btnLast, &QPushButton::clicked, this, &IndexViewController::lastStockAction);
    m_btnTitle = chrome.btnTitle;
    connect(m_btnTitle, &QPushButton::clicked, this, &IndexViewController::titleAction);
    m_btnNext = chrome.btnNext;
    connect(m_btnNext, &QPushButton::clicked, this, &IndexViewController::nextStockAction);
    m_shareBtn = chrome.shareBtn;
    m_svPage = chrome.svPage;
    m_bottomButtons = chrome.bottomButtons;
}

IndexViewController::~IndexViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The delegates go while this object is still whole. Child widgets are deleted by the QWidget
    // destructor after this body, when the overrides here no longer exist to take a report.
    clearAllDelegate();
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
    // The parameters go with the screen, so that a later opening does not find a page or index
    // left over from this one.
    removeModelDictionaryFromParamDictionary(IndexStockModel);
    removeModelDictionaryFromParamDictionary(SinaShareDict);
}

QPushButton *IndexViewController::bottomButton(int tag) const { return quotepager::bottomButton(m_bottomButtons, tag); }

void IndexViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const int pageHeight = pageHeightForScreen(ui::Window::mainScreenBounds().size());
    // The pages are built once; a second call finds the intraday page and keeps what it has
    // loaded.
    if (!m_isShow && !m_indexShareTimePage) {
        m_indexShareTimePage = new IndexShareTimePage(QRect(0, 0, kPageWidth, pageHeight), this);
        m_klinePage = new IndexKLinePage(QRect(kPageWidth, 0, kPageWidth, pageHeight), this);
        m_klinePage->setKlineNumber(kKLineBars);
        buildHostedPages();
        // Four pages of 320 give a width of 1280; the height of 0 leaves the pager nothing to
        // scroll up or down.
        m_svPage->setContentSize(QSizeF(kPageWidth * kPages, 0));
        if (m_array.isEmpty())
            m_array = mainindexes::fullcodes();
    }
    // The position in this list is the page number used by m_scrollPage and pageChangeValue(), and
    // it sets the x offset: 0, 320, 640 and 960. The order must match the bottom buttons.
    const QList<QWidget *> pages = {m_indexShareTimePage, m_klinePage, m_aHotPage, m_sharesPage};
    for (int i = 0; i < pages.size(); ++i)
        m_svPage->addSubview(pages.at(i), QRectF(i * kPageWidth, 0, kPageWidth, pages.at(i)->height()));
    m_shareBtn->setType(WBShareButton::IndexMenu);
    m_shareBtn->setWbsbDelegate(this);
}

// ---- the hosted pages (the hot lists and the live commentary) ----------------------------------------

void IndexViewController::buildHostedPages()
{
    // Both place and size themselves.
    m_aHotPage = new IndexAHotPage(this);
    // The argument is the delegate, not a parent; the page gets its place in the pager when
    // viewDidLoad() adds it.
    m_sharesPage = new IndexSharesPage(this);
}

void IndexViewController::startHotPage()
{
    if (m_aHotPage)
        m_aHotPage->beganAHot();
}

void IndexViewController::stopHotPage()
{
    if (m_aHotPage)
        m_aHotPage->closeTimer();
}

// ---- appearing and leaving ---------------------------------------------------------------------------

void IndexViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Turning stays blocked during the transition, until viewDidAppear() has settled the page and
    // the index.
    m_canChangeOrientation = false;
    // When the keyboard's jump value is set, going back leads to the home screen, so the picture
    // behind a swipe must match that. The index passed is one past the home screen's place, or 0
    // when the stack has none (-1 + 1).
    if (keyboardJumpValue() != 0)
        setDragBackImageIndex(std::max(0, viewControllerExistIndex(QStringLiteral("HomeViewController")) + 1));
}

void IndexViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // A missing entry converts to 0 and so counts as "read the parameters".
    const bool notAgain = getValueFromModelDictionary(IndexStockModel, NoGetParamerAgainKey).toString().toInt() != 0;
    // The pages report here again (a swipe-back that was given up cleared them).
    m_indexShareTimePage->setDelegate(this);
    m_klinePage->setDelegate(this);
    m_aHotPage->setDelegate(this);
    m_sharesPage->setDelegate(this);
    // The parameters are skipped only when the flag is "1" and the screen has been shown before; a
    // first appearance reads them even if a "1" was left over. The delegates are set above this
    // call because it can already start a request.
    getSelfFullcodeWithParmer(!(notAgain && m_isShow));
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Removed before it is added, so that appearing twice without leaving in between still gives
    // one call per notification.
    center.removeObserver(this, DragBackEnd);
    center.addObserver(this, DragBackEnd, [this](const platform::Notification &) { clearAllDelegate(); });
    // On coming back, pageChangeValue() sees the same page number and returns early, so what
    // viewWillDisappear() stopped has to be restarted here. The K-line and commentary pages were
    // not stopped and keep their contents.
    if (m_isShow) {
        // The page in view starts again: the intraday page's code was cleared on leaving.
        if (m_scrollPage == 0)
            m_indexShareTimePage->beganToRefresh(m_fullcode);
        else if (m_scrollPage == 2)
            startHotPage();
    }
    // A unique connection, so that repeated appearances do not open the landscape chart twice for
    // one turn.
    connect(&platform::DeviceOrientation::shared(), &platform::DeviceOrientation::willRotate, this,
            &IndexViewController::willRotateToInterfaceOrientation, Qt::UniqueConnection);
    // Set after the check above, since on the first appearance getSelfFullcodeWithParmer() has
    // already started the page.
    m_isShow = true;
    m_canChangeOrientation = true;
}

void IndexViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    if (m_indexShareTimePage) {
        // Stopped and forgotten: the page loads afresh when the screen comes back.
        m_indexShareTimePage->closeTimer();
        m_indexShareTimePage->setFullcode(QString());
    }
    stopHotPage();
    // Takes off the swipe-back observer too; viewDidAppear() registers it again. The delegates
    // stay, because this screen may merely be covered by another one.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    disconnect(&platform::DeviceOrientation::shared(), nullptr, this, nullptr);
    m_canChangeOrientation = false;
    m_shareBtn->dismiss();
    dismissProgress();
}

// May run more than once, and before the pages are built, hence the null checks. Timers stop
// first, so no further timed refresh starts for a page that has nobody to report to.
void IndexViewController::clearAllDelegate()
{
    if (m_indexShareTimePage) {
        m_indexShareTimePage->closeTimer();
        m_indexShareTimePage->setDelegate(nullptr);
    }
    if (m_klinePage)
        m_klinePage->setDelegate(nullptr);
    if (m_aHotPage) {
        m_aHotPage->closeTimer();
        m_aHotPage->setDelegate(nullptr);
        m_aHotPage->IndexGoBack();
    }
    if (m_sharesPage)
        m_sharesPage->setDelegate(nullptr);
}

void IndexViewController::backAction() { dragAndBtnBackAction(true); }

bool IndexViewController::gestureDragBack()
{
    dragAndBtnBackAction(false);
    return true;
}

void IndexViewController::dragAndBtnBackAction(bool animated)
{
    // Done before leaving, so that a reply arriving during the transition does not reach a screen
    // on its way out.
    clearAllDelegate();
    const QString home = QStringLiteral("HomeViewController");
    if (keyboardJumpValue() != 0) {
        // The jump counts once: it is reset before leaving, so the next screen to go back does not
        // jump home as well.
        putKeyboardJumpValue(0);
        // Straight back to the home screen; without one in the stack, one step back.
        if (viewControllerExistIndex(home) >= 0) {
            goBackToViewControllerForName(home, animated);
            return;
        }
    }
    goBackWithAnimated(animated);
}

// ---- rotation ---------------------------------------------------------------------------------------

bool IndexViewController::shouldAutorotate() const { return m_scrollPage < 2 && m_canChangeOrientation; }

int IndexViewController::supportedInterfaceOrientations() const
{
    // Both masks are given whatever the page; shouldAutorotate() decides whether a turn is allowed
    // at the moment.
    return ui::OrientationMaskPortrait | ui::OrientationMaskLandscape;
}

bool IndexViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const
{
    // On a chart page just the landscape directions are accepted, as they lead to another screen;
    // elsewhere just upright is.
    if (shouldAutorotate())
        return platform::isLandscape(orientation);
    return orientation == platform::InterfaceOrientation::Portrait;
}

void IndexViewController::willRotateToInterfaceOrientation(platform::InterfaceOrientation target, double)
{
    // The target decides; how long the turn takes does not.
    if (!shouldAutorotate() || !platform::isLandscape(target))
        return;
    m_shareBtn->dismiss();
    // Hands the index to the landscape chart through the same model this screen reads. The "1"
    // written there earlier keeps this screen from reading it back as a new opening.
    putValueToParamDictionary(IndexStockModel, m_fullcode, FullcodeKey);
    const int at = mainindexes::positionOf(m_fullcode);
    if (at >= 0)
        putValueToParamDictionary(IndexStockModel, mainindexes::shortNames().at(at), StockNameKey);
    if (m_scrollPage == 0)
        pageToViewControllerForName(QStringLiteral("IndexShareTimeLandscape"));
    else if (m_scrollPage == 1)
        pageToViewControllerForName(QStringLiteral("IndexKLineLandscape"));
}

// ---- the parameters ---------------------------------------------------------------------------------

void IndexViewController::getSelfFullcodeWithParmer(bool read)
{
    if (read) {
        // Forgets the last loaded page, so that pageChangeValue() below loads even when the page
        // number stays the same and just the index differs.
        m_pastScrollPage = -1;
        putValueToParamDictionary(IndexStockModel, QStringLiteral("1"), NoGetParamerAgainKey);
        m_index = 0;
        const std::optional<int> page = wholeNumberText(getValueFromModelDictionary(IndexStockModel, QuotationScrollPageKey));
        // A page out of range is ignored, not wrapped, and the current page stays. A valid one
        // moves the pager without animation: "2" puts it at x 640.
        if (page && *page >= 0 && *page < kPages) {
            m_scrollPage = *page;
            m_svPage->setContentOffset(QPointF(m_scrollPage * kPageWidth, 0), false);
        }
        // Removed once read, so the request is not carried out again at a later reading.
        removeParamFromModelDictionary(IndexStockModel, QuotationScrollPageKey);
        const std::optional<int> position =
            wholeNumberText(getValueFromModelDictionary(IndexStockModel, QuotationStockIndexKey));
        const QString given = getValueFromModelDictionary(IndexStockModel, FullcodeKey).toString().toLower();
        if (position) {
            // A position wins over a code. It is wrapped into the four indexes, so "5" selects
            // position 1.
            m_index = mainindexes::wrap(*position);
        } else if (const qsizetype at = m_array.indexOf(given); !given.isEmpty() && at >= 0) {
            // An opener that names the index by its code alone (a link, a message).
            m_index = int(at);
        }
        removeParamFromModelDictionary(IndexStockModel, QuotationStockIndexKey);
    }
    m_fullcode = m_array.isEmpty() ? mainindexes::fullcodes().first() : m_array.at(mainindexes::wrap(m_index));
    // Called here as well as in pageChangeValue(), which returns before setting the title when the
    // page has not changed.
    showTitleName(m_scrollPage);
    pageChangeValue(m_scrollPage);
}

// ---- pages ------------------------------------------------------------------------------------------

void IndexViewController::showCoachMarks(int type)
{
    if (!NewbieHelpView::checkIsNewbieWithNHType(type))
        return;
    auto *help = new NewbieHelpView;
    help->ShowNewbieHelpByNHType(type, this, true);
}

void IndexViewController::pageChangeValue(int page)
{
    // Guards against loading twice: a tap on the current page's button or a swipe that springs
    // back ends here. Page numbers outside 0 to 3 are dropped too.
    if (page == m_pastScrollPage || page < 0 || page >= kPages)
        return;
    switch (page) {
    case 0:
        // The hot lists refresh on a timer of their own, so the other three cases stop it and case
        // 2 alone starts it.
        stopHotPage();
        m_indexShareTimePage->beganToRefresh(m_fullcode);
        showCoachMarks(NewbieHelpView::IndexIntraday);
        break;
    case 1:
        stopHotPage();
        m_klinePage->beganToRefresh(m_fullcode);
        break;
    case 2:
        startHotPage();
        showCoachMarks(NewbieHelpView::IndexHotLists);
        break;
    case 3:
        stopHotPage();
        // Takes no code: the commentary covers the whole market, so it is the same for the four
        // indexes.
        m_sharesPage->getShares();
        break;
    default: break;
    }
    // Pages 2 and 3 do not depend on the index, so the arrows are of use on pages 0 and 1 alone.
    hideLastAndNextButton(page > 1);
    showTitleName(page);
    bottomButtonSelectWithIndex(page);
    // Noted last, once the page has been started; the next call compares against it.
    m_pastScrollPage = page;
}

void IndexViewController::showTitleName(int page)
{
    switch (page) {
    case 3:
        m_btnTitle->setText(QStringLiteral("盘中直播"));
        m_shareBtn->hide();
        break;
    case 2:
        m_btnTitle->setText(QStringLiteral("A股热点▼"));
        m_shareBtn->hide();
        break;
    case 0:
    case 1: {
        // A code outside the four keeps the title.
        const QString title = mainindexes::title(m_fullcode);
        if (!title.isEmpty())
            m_btnTitle->setText(title);
        // Nothing to offer while no share service is installed.
        m_shareBtn->setVisible(ShareService::shared() != nullptr);
        break;
    }
    default: break;
    }
}

void IndexViewController::hideLastAndNextButton(bool hide)
{
    m_btnLast->setHidden(hide);
    m_btnNext->setHidden(hide);
}

void IndexViewController::bottomButtonSelectWithIndex(int index)
{
    quotepager::selectBottomButton(m_bottomButtons, index);
}

void IndexViewController::bottomBtnAction(int tag)
{
    if (tag == kKeyboardButtonTag) {
        quotepager::showKeyboard(m_keyboard, this);
        return;
    }
    // Tag 121 gives page 0 and 124 gives page 3. The keyboard's 125 would give 4, which is why it
    // is handled first.
    const int page = tag - kBottomButtonTag;
    if (page < 0 || page >= kPages)
        return;
    m_svPage->setContentOffset(QPointF(page * kPageWidth, 0), true);
    // The page number is set and loaded at once, without waiting for the animated scroll to
    // arrive.
    m_scrollPage = page;
    pageChangeValue(page);
}

void IndexViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Keeps just the number up to date; loading waits until the movement ends, so pages swept past
    // are not requested. The clamp covers offsets pulled beyond either end, such as -40 or 1000.
    m_scrollPage = std::clamp(pageForOffset(scrollView->contentOffset().x()), 0, kPages - 1);
}

void IndexViewController::scrollViewDidEndDragging(ui::ScrollView *, bool willDecelerate)
{
    // A release right on a page does not decelerate; the page under the finger is shown then.
    if (!willDecelerate)
        pageChangeValue(m_scrollPage);
}

void IndexViewController::scrollViewDidEndDecelerating(ui::ScrollView *) { pageChangeValue(m_scrollPage); }

// ---- title, previous and next ---------------------------------------------------------------------

void IndexViewController::titleAction()
{
    // The title acts as a button on the hot page alone, where its text carries the arrow.
    if (m_scrollPage != 2)
        return;
    // Built at the first tap and kept for later ones. The view is loaded before the tag is set,
    // because the tag goes on the menu's table.
    if (!m_rankMenu) {
        m_rankMenu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        m_rankMenu->setTableData(rankArray());
        m_rankMenu->setDelegate(this);
        m_rankMenu->setMenuBlackgroud(QMXDropdownMenu::BackgroundGray);
        m_rankMenu->loadViewIfNeeded();
        ui::setTag(m_rankMenu->tableView(), kRankMenuTableTag);
    }
    m_rankMenu->presentPopoverFromView(m_btnTitle);
}

void IndexViewController::menuClicked(QObject *menu, qint64 menuId)
{
    // Accepts this screen's own menu alone, and rows 0 to 11.
    if (!m_rankMenu || menu != m_rankMenu.get() || menuId < 0 || menuId >= rankArray().size())
        return;
    putValueToParamDictionary(QuotationRankListModel, QString::number(menuId), RankTypeKey);
    // Marks the parameters as new, in the same way as openers of this screen do, so that a ranking
    // list opened earlier takes up the new type.
    putValueToParamDictionary(QuotationRankListModel, QStringLiteral("0"), NoGetParamerAgainKey);
    pageToOrBackWithName(QStringLiteral("RankListViewController"));
}

void IndexViewController::lastStockAction()
{
    // Steps back with a wrap: from 0 it becomes 4 - 1 = 3, from 2 it becomes 1.
    m_index = (m_index == 0 ? kPages : m_index) - 1;
    m_pastScrollPage = -1;
    createFullcodeFromStockArray();
}

void IndexViewController::nextStockAction()
{
    m_index = mainindexes::wrap(m_index + 1);
    m_pastScrollPage = -1;
    createFullcodeFromStockArray();
}

void IndexViewController::createFullcodeFromStockArray()
{
    // An empty list falls back to the first main index, so the pages are not asked to load an
    // empty code.
    m_fullcode = m_array.isEmpty() ? mainindexes::fullcodes().first() : m_array.at(mainindexes::wrap(m_index));
    showTitleName(m_scrollPage);
    pageChangeValue(m_scrollPage);
}

// ---- keyboard ---------------------------------------------------------------------------------------

void IndexViewController::keyboardSelectStock(const StockInformation &info, int)
{
    // The router reports what the choice led to. Results outside 0 to 3, and the index already
    // shown, leave this screen as it is; a different index is taken up by reading the parameters
    // again, on the current page.
    const int result = QuotationSkip::shareQuotationSkip()->keyboardSkip(this, QuotationSkip::Portrait, &info);
    // Only another of the four indexes changes this screen; the router has put its position.
    if (result >= 0 && result < mainindexes::kCount && result != m_index)
        getSelfFullcodeWithParmer(true);
}

// ---- the share key ----------------------------------------------------------------------------------

void IndexViewController::WBShareTouchType(int type)
{
    switch (type) {
    case 0:
    case 1: {
        // Looked up at each tap, as the service may be absent; then nothing is shared.
        ShareService *share = ShareService::shared();
        if (!share)
            return;
        const int at = mainindexes::positionOf(m_fullcode);
        // Builds "$name(CODE)$" with the code in capitals. Both values go into one arg() call, so
        // a percent sign in the name would not be taken for a placeholder. A code outside the four
        // shares the title's text instead.
        const QString text = at >= 0 ? QStringLiteral("$%1(%2)$").arg(mainindexes::shortNames().at(at), m_fullcode.toUpper())
                                     : m_btnTitle->text();
        // The picture is this whole screen as drawn now, bars included. Types 0 and 1 share the
        // same content and differ in the last argument alone.
        share->shareTextAndImage(this, {grab().toImage()}, text, true, type == 0);
        break;
    }
    case 3: m_shareBtn->setDescText(QStringLiteral(" __%1 ").arg(m_btnTitle->text())); break;
    default: break;
    }
}

void IndexViewController::WBShareBtnShowHud() { showProgressDefaultTextSetProgressRange(1); }

void IndexViewController::WBShareBtnHideHud() { dismissProgress(); }

void IndexViewController::WBShareBtnShowToast(const QString &text) { showToastCenter(text); }

// ---- the pages' reports -----------------------------------------------------------------------------

void IndexViewController::quotationHttpStart(int) { showProgressDefaultText(); }

// The reporter's number is ignored here, as in the start and failure reports: the pages share one
// progress display.
void IndexViewController::quotationHttpFinish(int) { dismissProgress(); }

void IndexViewController::quotationHttpFaild(int, const QString &) { httpBaseFalid(); }

void IndexViewController::quotationDetailOnClick()
{
    // The code is empty until the first appearance has chosen an index.
    if (m_fullcode.isEmpty())
        return;
    putValueToParamDictionary(kIndexDetailsModel, m_fullcode, FullcodeKey);
    pageToViewControllerForName(QStringLiteral("IndexDetailsViewController"));
}

void IndexViewController::quotationTableViewCellOnClick(const QVariantMap &params, int number)
{
    // The number says which kind of row was tapped and so what params holds; 1 is what the
    // commentary page sends. The parameters are stored before the screen opens, so they are there
    // when it reads them.
    switch (number) {
    case 0:
        putValueToParamDictionaryModel(QuotationStock, params);
        // Adds the stock to the record of looked-up stocks; the other kinds of row name no single
        // stock and skip this.
        saveQueryStock(params.value(FullcodeKey).toString());
        pageToViewControllerForName(QStringLiteral("StockViewController"));
        break;
    case 1:
        putValueToParamDictionaryModel(kIndexSharesDetailsModel, params);
        pageToOrBackWithName(QStringLiteral("IndexSharesDetailsViewController"));
        break;
    case 2:
        putValueToParamDictionaryModel(QuotationPlateListModel, params);
        pageToOrBackWithName(QStringLiteral("PlateListViewController"));
        break;
    case 10:
    case 15:
    case 16:
        // Subtracting 10 gives the ranking type, a row of rankArray(): 10 becomes 0 (Shanghai and
        // Shenzhen A shares), 15 becomes 5 (sectors) and 16 becomes 6 (five-minute speed of rise).
        putValueToParamDictionary(QuotationRankListModel, QString::number(number - 10), RankTypeKey);
        putValueToParamDictionary(QuotationRankListModel, QStringLiteral("0"), NoGetParamerAgainKey);
        pageToOrBackWithName(QStringLiteral("RankListViewController"));
        break;
    default: break;
    }
}
