/*
 * Runs the portrait stock screen: four pages side by side (intraday, K-line, company data, forum)
 * under common title and bottom bars, all for one current stock. An appearance takes the stock,
 * list, page and sub-page from the QuotationStock parameters and ends in pageChangeValue, which
 * loads the page on show; the bottom buttons, swipes and previous/next keys lead to the same
 * method. m_pastScrollPage holds the page last handled there, and setting it to -1 makes that page
 * load again. Turning the phone on a chart page opens the landscape chart.
 */
#include "stock/StockViewController.h"

#include "stock/QuotePagerChrome.h"

#include "core/CommonUtil.h"
#include "core/MTADataStatistics.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "market/KeyboardDB.h"
#include "market/QuotationSkip.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "market/WatchListFetch.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "stock/F10Page.h"
#include "stock/KLinePage.h"
#include "stock/ShareTimePage.h"
#include "stock/StockForumPageFactory.h"
#include "core/ZizidoZiduraKeys.h"
#include "stock/StockBarPage.h"
#include "stock/StockScreenColors.h"
#include "toolkit/NewbieHelpView.h"
#include "toolkit/QMXDropdownMenu.h"
#include "platform/Fonts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kMsgParams = QStringLiteral("msg_params");
const QString kStockList = QStringLiteral("quotationStockList");
const QString kF10Index = QStringLiteral("quotationStockF10Index");
const QString kBarIsRefresh = QStringLiteral("quotationStockBarIsRefresh");

// A non-empty text, else nothing.
std::optional<QString> nonEmptyText(const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

// A text holding a whole number in [low, high], else nothing.
std::optional<int> numberTextInRange(const QVariant &value, int low, int high)
{
    const std::optional<QString> text = nonEmptyText(value);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // For the range 0 to 3, the text " 2 " gives 2, while "7", "1.5" and a 2 stored as a number
    // give nothing.
    const int number = text->trimmed().toInt(&ok);
    if (!ok || number < low || number > high)
        return std::nullopt;
    return number;
}

// The integer value of a text or a number; 0 for anything else.
int integerValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    // A text that is not a whole number, such as "2.5" or "abc", also gives 0.
    case QMetaType::QString: return value.toString().trimmed().toInt();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool: return value.toInt();
    default: return 0;
    }
}

QMXCache &cache() { return QMXCache::shareQMXCache(); }

} // namespace

// ---- static helpers --------------------------------------------------------------------------------

QStringList StockViewController::titleArray()
{
    // The position in this list is the F10 sub-page number: menuClicked takes the menu id as
    // m_f10Number, and showTitleName looks the label up by it. Moving a label would name the wrong
    // sub-page. showTitleName trims the padding.
    return {QStringLiteral("  新 闻  "), QStringLiteral("  公 告  "), QStringLiteral("  研 报  "),
            QStringLiteral("  概 况  "), QStringLiteral("  财 务  "), QStringLiteral("  分 红  "),
            QStringLiteral("  股 东  "), QStringLiteral("  高 管  "), QStringLiteral("  题 材  ")};
}

int StockViewController::pageForOffset(qreal x) { return quotepager::pageForOffset(x); }

int StockViewController::pageHeightForScreen(const QSize &screen) { return quotepager::pageHeightForScreen(screen); }

bool StockViewController::isFullcode(const QString &code)
{
    // "sh600000" matches; "600000" without its market and "SH600000" in capitals do not. The
    // expression is built once and kept.
    static const QRegularExpression pattern(QStringLiteral("^(sh|sz)[0-9]{6}$"));
    return pattern.match(code).hasMatch();
}

// ---- building --------------------------------------------------------------------------------------

StockViewController::StockViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const QRect screen = ui::Window::mainScreenBounds();
    // The longer side is taken as the height, so a screen built while the phone lies on its side
    // still gets its portrait height: bounds of 568 by 320 give 568.
    resize(ui::metrics::screenWidth, std::max(screen.width(), screen.height()));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::black);
    setPalette(pal);
    buildViews();
}

void StockViewController::buildViews()
{
    const QStringList names = {QStringLiteral("分时"), QStringLiteral("K线"), QStringLiteral("资料"),
                               QStringLiteral("股吧"), QStringLiteral("键盘")};
    // The chrome makes the bars, buttons and scroll view; this class keeps the pointers and
    // connects the title keys itself. Bottom buttons report by tag through the lambda.
    const quotepager::Chrome chrome = quotepager::build(this, this, QStringLiteral("更多"), names,
                                                        [this](int tag) { bottomBtnAction(tag); });
    m_btnBack = chrome.btnBack;
    connect(m_btnBack, &QPushButton::clicked, this, &StockViewController::backAction);
    m_btnLast = chrome.btnLast;
    connect(m_btnLast, &QPushButton::clicked, this, &StockViewController::lastStockAction);
    m_btnTitle = chrome.btnTitle;
    connect(m_btnTitle, &QPushButton::clicked, this, &StockViewController::titleAction);
    m_btnNext = chrome.btnNext;
    connect(m_btnNext, &QPushButton::clicked, this, &StockViewController::nextStockAction);
    m_shareBtn = chrome.shareBtn;
    m_btnCreate = quotepager::titleButton(chrome.title, QStringLiteral("btnCreate"), QStringLiteral("发帖"),
                                          QRect(270, ui::metrics::statusBarHeight, 50,
                                                kTitleBarHeight - ui::metrics::statusBarHeight));
    // Hidden at first because only the forum page offers it; showTitleName shows and hides it from
    // then on.
    m_btnCreate->hide();
    connect(m_btnCreate, &QPushButton::clicked, this, &StockViewController::createAction);
    m_svPage = chrome.svPage;
    m_bottomButtons = chrome.bottomButtons;
}

StockViewController::~StockViewController()
{
    // The notification centre and the pages are detached first, so that neither calls into a
    // screen being destroyed. The two parameter models go as well, otherwise a later stock screen
    // could start from this one's values.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    clearAllDelegate();
    removeModelDictionaryFromParamDictionary(QuotationStock);
    removeModelDictionaryFromParamDictionary(SinaShareDict);
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
    // The shared keyboard router is left alone: other screens hold it too.
}

QPushButton *StockViewController::bottomButton(int tag) const { return quotepager::bottomButton(m_bottomButtons, tag); }

StockKeyboard *StockViewController::keyboard() const { return m_keyboard.data(); }

void StockViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const int pageHeight = pageHeightForScreen(ui::Window::mainScreenBounds().size());
    // The pages are made once. Until this has run the page pointers are empty, which is why
    // clearAllDelegate and readMessageParams test them.
    if (!m_isShow && !m_shareTimePage) {
        m_shareTimePage = new ShareTimePage(QRect(0, 0, kPageWidth, pageHeight), this);
        m_klinePage = new KLinePage(QRect(0, 0, kPageWidth, pageHeight), this);
        m_klinePage->setKlineNumber(kKLineBars);
        m_f10Page = new F10Page(QRect(0, 0, kPageWidth, pageHeight), this);
        m_barPage = StockForumPageFactory::makeForumPage(QRect(0, 0, kPageWidth, pageHeight));
        if (const QMXUser *signedIn = user())
            m_barPage->setUserId(signedIn->userId);
        m_svPage->setContentSize(QSizeF(kPageWidth * kPages, 0));
    }
    // The order is the page number used throughout: page i lies at i times the page width, so with
    // a width of 320 page 2 starts at 640. The switches in pageChangeValue and showTitleName
    // depend on it.
    const QList<QWidget *> pages = {m_shareTimePage, m_klinePage, m_f10Page, m_barPage->view()};
    for (int i = 0; i < pages.size(); ++i)
        m_svPage->addSubview(pages.at(i), QRectF(i * kPageWidth, 0, kPageWidth, pages.at(i)->height()));
    m_shareBtn->setType(WBShareButton::StockMenu);
    m_shareBtn->setWbsbDelegate(this);
}

// ---- appearing and leaving ---------------------------------------------------------------------------

void StockViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Turning is refused until viewDidAppear has finished, so a phone moved during the transition
    // does not open a landscape chart halfway.
    m_canChangeOrientation = false;
    // With the value 3 the way back leads to HomeViewController (see dragAndBtnBackAction), so the
    // picture under a drag is chosen by its place in the stack plus one: index 0 gives 1, and a
    // missing controller at -1 gives 0.
    if (keyboardJumpValue() == 3)
        setDragBackImageIndex(std::max(0, viewControllerExistIndex(QStringLiteral("HomeViewController")) + 1));
}

void StockViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // A read sets this parameter to "1", so coming back from a pushed screen keeps the stock, page
    // and list. A landscape chart puts "0" when it returns, which makes this screen read again.
    // The first appearance reads whatever the parameter says, because m_isShow is still false.
    m_notFromParamDictionary =
        getValueFromModelDictionary(QuotationStock, NoGetParamerAgainKey).toString().toInt() != 0;
    const bool read = !(m_notFromParamDictionary && m_isShow);
    getSelfFullcodeWithParmer(read);
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Removed before it is added, so repeated appearances leave one observer.
    center.removeObserver(this, DragBackEnd);
    center.addObserver(this, DragBackEnd, [this](const platform::Notification &) { clearAllDelegate(); });
    // The unique connection serves the same end: a second appearance must not open two landscape
    // charts for one turn. It needs a member function as its slot; Qt cannot compare lambdas.
    connect(&platform::DeviceOrientation::shared(), &platform::DeviceOrientation::willRotate, this,
            &StockViewController::willRotateToInterfaceOrientation, Qt::UniqueConnection);
    // Set only after the read, since the test above uses it to recognise the first appearance.
    m_isShow = true;
    m_canChangeOrientation = true;
    if (cache().getValueFromModelDictionary(ZizidoZiduraDic, zizidozidura::PlazaHomeRefreshKey).toBool())
        m_barPage->viewDidAppear();
}

void StockViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    if (m_shareTimePage) {
        // A stopped refresh makes the page load afresh when the screen comes back.
        m_shareTimePage->closeTimer();
    }
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // A covered stock screen must not answer a turn by pushing a chart from below. viewDidAppear
    // connects it again.
    disconnect(&platform::DeviceOrientation::shared(), nullptr, this, nullptr);
    m_canChangeOrientation = false;
    m_shareBtn->dismiss();
    dismissProgress();
}

void StockViewController::clearAllDelegate()
{
    // Runs on the way back, at the end of a back drag and on destruction, so it can run several
    // times for one screen. Each step may be repeated, and a page that was not made is passed
    // over.
    if (m_shareTimePage) {
        m_shareTimePage->closeTimer();
        m_shareTimePage->setDelegate(nullptr);
    }
    if (m_klinePage)
        m_klinePage->setDelegate(nullptr);
    if (m_f10Page)
        m_f10Page->clearAllDelegate();
}

void StockViewController::backAction() { dragAndBtnBackAction(true); }

bool StockViewController::gestureDragBack()
{
    dragAndBtnBackAction(false);
    return true;
}

void StockViewController::dragAndBtnBackAction(bool animated)
{
    clearAllDelegate();
    removeModelDictionaryFromParamDictionary(QuotationStock);
    const QString home = QStringLiteral("HomeViewController");
    // The value 3 sends the user straight to HomeViewController if it is in the stack; otherwise
    // the ordinary way back is used. In both cases the value returns to 0 before leaving, so that
    // a later back is not sent home by a stale 3.
    if (keyboardJumpValue() == 3 && viewControllerExistIndex(home) >= 0) {
        putKeyboardJumpValue(0);
        goBackToViewControllerForName(home, animated);
        return;
    }
    if (keyboardJumpValue() == 3)
        putKeyboardJumpValue(0);
    goBackWithAnimated(animated);
}

// ---- rotation ---------------------------------------------------------------------------------------

bool StockViewController::shouldAutorotate() const { return m_scrollPage < 2 && m_canChangeOrientation; }

int StockViewController::supportedInterfaceOrientations() const
{
    return ui::OrientationMaskPortrait | ui::OrientationMaskLandscape;
}

bool StockViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const
{
    // A chart page that may turn accepts the landscape sides only and answers false for portrait;
    // any other state accepts portrait only.
    if (shouldAutorotate())
        return platform::isLandscape(orientation);
    return orientation == platform::InterfaceOrientation::Portrait;
}

void StockViewController::willRotateToInterfaceOrientation(platform::InterfaceOrientation target, double)
{
    // The target decides; how long the turn takes does not.
    if (!shouldAutorotate() || !platform::isLandscape(target))
        return;
    // The menu is closed first, since the chart pushed below covers this screen.
    m_shareBtn->dismiss();
    if (m_scrollPage == 0)
        pageToViewControllerForName(QStringLiteral("ShareTimeLandscape"));
    else if (m_scrollPage == 1)
        pageToViewControllerForName(QStringLiteral("KLineLandscape"));
}

// ---- the parameters ---------------------------------------------------------------------------------

void StockViewController::readMessageParams()
{
    // Takes a JSON text left under msg_params and copies its values into the QuotationStock
    // parameters, so that getSelfFullcodeWithParmer reads them as if a calling screen had put
    // them. It therefore has to run before those reads.
    const QVariant text = getValueFromModelDictionary(kMsgParams, kMsgParams);
    if (!text.isValid())
        return;
    // Removed before it is parsed, so a malformed text is dropped too and a good one is applied
    // once rather than at each read.
    removeParamFromModelDictionary(kMsgParams, kMsgParams);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QVariantMap params = document.object().toVariantMap();
    const QVariant code = params.value(FullcodeKey);
    // A code of another form is not copied, and the one already stored stays.
    if (code.metaType().id() == QMetaType::QString && isFullcode(code.toString()))
        putValueToParamDictionary(QuotationStock, code, FullcodeKey);
    if (params.contains(QStringLiteral("StockScrollPage"))) {
        const QVariant page = params.value(QStringLiteral("StockScrollPage"));
        // Written out as text, as a number or a text would be shown.
        const QString pageText = page.metaType().id() == QMetaType::Double
                                     ? QString::number(page.toDouble())
                                     : page.toString();
        // The later read goes through numberTextInRange, which accepts text only; a JSON 2 is
        // therefore stored as "2".
        putValueToParamDictionary(QuotationStock, pageText, QuotationScrollPageKey);
    }
    if (params.contains(kF10Index))
        putValueToParamDictionary(QuotationStock, params.value(kF10Index), kF10Index);
    // A message without this entry sets the volume type to 0.
    if (m_klinePage)
        m_klinePage->setVolumeType(integerValue(params.value(QStringLiteral("volumeType"))));
}

void StockViewController::getSelfFullcodeWithParmer(bool read)
{
    // Forces the load at the end even if the page number is unchanged, since the stock may be new
    // or the page's refresh may have been stopped on leaving.
    m_pastScrollPage = -1;
    if (read) {
        readMessageParams();
        // Marks the parameters as read; the next appearance keeps its state unless another screen
        // puts "0" here.
        putValueToParamDictionary(QuotationStock, QStringLiteral("1"), NoGetParamerAgainKey);
        const QString code = getValueFromModelDictionary(QuotationStock, FullcodeKey).toString();
        // Without a valid code the stock shown so far stays, together with its name.
        if (isFullcode(code)) {
            m_fullcode = code;
            // A code the database does not know leaves both texts empty. showTitleName can still
            // work out m_dm from the code, but not the name.
            const std::optional<StockInformation> info = KeyboardDB::createDateBase()->queryStockWithInfo(code, 0);
            m_stockName = info ? info->jc : QString();
            m_dm = info ? info->dm : QString();
        }
        testThisStockIsMyStock();
        const QVariant list = getValueFromModelDictionary(QuotationStock, kStockList);
        // Anything but a list counts as empty, which hides the previous and next keys.
        m_stockArray = list.metaType().id() == QMetaType::QVariantList ? list.toList() : QVariantList();
        // The list, page, index and sub-page are taken out once read, so they do not act again on
        // a later read. The stock code stays, as other screens look for it there.
        removeParamFromModelDictionary(QuotationStock, kStockList);
        // A missing or unusable page keeps the present one: with four pages "3" opens the forum,
        // while "4" changes nothing.
        if (const std::optional<int> page = numberTextInRange(
                getValueFromModelDictionary(QuotationStock, QuotationScrollPageKey), 0, kPages - 1)) {
            m_scrollPage = *page;
            m_svPage->setContentOffset(QPointF(m_scrollPage * kPageWidth, 0), false);
        }
        removeParamFromModelDictionary(QuotationStock, QuotationScrollPageKey);
        // A missing index becomes 0, the start of the list. The range is not tested here but in
        // createFullcodeFromStockArray, before the index is used.
        m_stockIndex = integerValue(getValueFromModelDictionary(QuotationStock, QuotationStockIndexKey));
        removeParamFromModelDictionary(QuotationStock, QuotationStockIndexKey);
        // The range ends just before the theme sub-page, so a parameter naming that one falls back
        // to sub-page 0, as a missing one does.
        m_f10Number =
            numberTextInRange(getValueFromModelDictionary(QuotationStock, kF10Index), 0, F10Page::kThemeSubPage - 1)
                .value_or(0);
        removeParamFromModelDictionary(QuotationStock, kF10Index);
    }
    // Stands outside the read branch, so returning from an editor refreshes the themes even when
    // the other parameters are kept.
    if (getValueFromModelDictionary(QuotationStock, kBarIsRefresh).toString() == QLatin1String("1"))
        refreshThemePage();
    removeParamFromModelDictionary(QuotationStock, kBarIsRefresh);
    pageChangeValue(m_scrollPage);
}

// ---- pages ------------------------------------------------------------------------------------------

void StockViewController::pageChangeValue(int page)
{
    // The title is set at each call, but the page loads only if it differs from the last one
    // handled. A drag that falls back to the same page thus starts no new load.
    showTitleName(page);
    if (page == m_pastScrollPage)
        return;
    // Without a stock there is nothing to load; the page waits for one.
    if (m_fullcode.isEmpty()) {
        bottomButtonSelectWithIndex(page);
        // Noted although nothing was loaded; getSelfFullcodeWithParmer resets the mark before a
        // stock that arrives later is shown.
        m_pastScrollPage = page;
        return;
    }
    // -1 means no coach marks, which holds for the forum page.
    int coachMarks = -1;
    switch (page) {
    case 0:
        m_shareTimePage->beganToRefresh(m_fullcode);
        coachMarks = NewbieHelpView::StockIntraday;
        break;
    case 1:
        m_klinePage->beganToRefresh(m_fullcode);
        coachMarks = NewbieHelpView::KLineChart;
        break;
    case 2:
        m_f10Page->changeF10Number(m_f10Number, m_fullcode);
        coachMarks = NewbieHelpView::StockCompanyData;
        break;
    case 3: m_barPage->beganToRefreshWithFullcode(m_fullcode, m_stockName); break;
    default: break;
    }
    if (coachMarks >= 0 && NewbieHelpView::checkIsNewbieWithNHType(coachMarks)) {
        auto *help = new NewbieHelpView;
        help->ShowNewbieHelpByNHType(coachMarks, this, true);
    }
    bottomButtonSelectWithIndex(page);
    m_pastScrollPage = page;
}

void StockViewController::showTitleName(int page)
{
    switch (page) {
    case 0:
    case 1:
        hideLastAndNextButton(false);
        m_shareBtn->show();
        m_btnCreate->hide();
        // The list or database may have given no m_dm; it is then derived from the code and kept
        // until the stock changes.
        if (m_dm.isEmpty())
            m_dm = CommonUtil::getDMFromFullcode(m_fullcode);
        // With either part missing, the title keeps its former text rather than showing half a
        // name.
        if (!m_stockName.isEmpty() && !m_dm.isEmpty())
            m_btnTitle->setText(QStringLiteral("%1%2").arg(m_stockName, m_dm));
        break;
    case 2: {
        hideLastAndNextButton(true);
        m_shareBtn->hide();
        m_btnCreate->hide();
        // value() gives an empty text for an index outside the list, where at() would assert.
        // Sub-page 0 of a stock named N reads "N-新闻▼".
        const QString sub = titleArray().value(m_f10Number).trimmed();
        m_btnTitle->setText(QStringLiteral("%1-%2▼").arg(m_stockName, sub));
        break;
    }
    case 3:
        hideLastAndNextButton(true);
        m_shareBtn->hide();
        m_btnCreate->show();
        m_btnTitle->setText(QStringLiteral("%1-股吧").arg(m_stockName));
        break;
    default: break;
    }
}

void StockViewController::hideLastAndNextButton(bool hide)
{
    // A list of one stock has nowhere to step to, so the keys stay hidden even on the chart pages.
    const bool hidden = hide || m_stockArray.size() < 2;
    m_btnLast->setHidden(hidden);
    m_btnNext->setHidden(hidden);
}

void StockViewController::bottomButtonSelectWithIndex(int index)
{
    quotepager::selectBottomButton(m_bottomButtons, index);
}

void StockViewController::bottomBtnAction(int tag)
{
    // The keyboard button is no page, so it is handled before the tag is turned into a number. For
    // the others the page is the distance from kBottomButtonTag: that tag plus 2 opens page 2, and
    // a tag outside the pages is ignored.
    if (tag == kKeyboardButtonTag) {
        quotepager::showKeyboard(m_keyboard, this);
        return;
    }
    const int page = tag - kBottomButtonTag;
    if (page < 0 || page >= kPages)
        return;
    m_svPage->setContentOffset(QPointF(page * kPageWidth, 0), true);
    // Set directly rather than left to scrollViewDidScroll, so the page starts loading without
    // waiting for the animated scroll to end.
    m_scrollPage = page;
    pageChangeValue(page);
}

void StockViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Follows the finger but loads nothing; loading waits until the scroll stops. The clamp keeps
    // a pull beyond either end on the first or last page, so the number stays valid for the
    // switches.
    m_scrollPage = std::clamp(pageForOffset(scrollView->contentOffset().x()), 0, kPages - 1);
}

void StockViewController::scrollViewDidEndDragging(ui::ScrollView *, bool willDecelerate)
{
    // A release right on a page does not decelerate; the page under the finger is shown then.
    if (!willDecelerate)
        pageChangeValue(m_scrollPage);
}

void StockViewController::scrollViewDidEndDecelerating(ui::ScrollView *) { pageChangeValue(m_scrollPage); }

// ---- title, previous and next ---------------------------------------------------------------------

void StockViewController::titleAction()
{
    // Only the company data page has sub-pages to choose from; on the others the title does
    // nothing.
    if (m_scrollPage != 2)
        return;
    if (!m_titleMenu) {
        m_titleMenu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        m_titleMenu->setTableData(titleArray());
        m_titleMenu->setMenuBlackgroud(QMXDropdownMenu::BackgroundGray);
        m_titleMenu->setDelegate(this);
        // The view has to be loaded before its table can be tagged. The menu is built at the first
        // tap and reused afterwards.
        m_titleMenu->loadViewIfNeeded();
        ui::setTag(m_titleMenu->tableView(), kTitleMenuTableTag);
    }
    m_titleMenu->presentPopoverFromView(m_btnTitle);
}

void StockViewController::menuClicked(QObject *menu, qint64 menuId)
{
    // Accepts only this screen's own menu and an id that is a sub-page number.
    if (!m_titleMenu || menu != m_titleMenu.get() || menuId < 0 || menuId >= F10Page::kSubPages)
        return;
    m_f10Number = int(menuId);
    // The page is told directly, because pageChangeValue would return early: the main page has not
    // changed.
    m_f10Page->changeF10Number(m_f10Number, m_fullcode);
    showTitleName(m_scrollPage);
}

void StockViewController::lastStockAction()
{
    MTADataStatistics::trackCustomKeyValueEvent(QStringLiteral("MoreOptionsButton"),
                                                QVariantMap{{QStringLiteral("ClickType"), QStringLiteral("行情上一支股票按钮")}});
    if (m_stockArray.isEmpty())
        return;
    // Steps back and wraps round: in a list of three, index 2 becomes 1, and 0 is first taken as 3
    // and becomes 2.
    m_stockIndex = (m_stockIndex == 0 ? int(m_stockArray.size()) : m_stockIndex) - 1;
    // The page number stays the same while the stock changes, so without this reset
    // pageChangeValue would not load the new stock.
    m_pastScrollPage = -1;
    createFullcodeFromStockArray();
}

void StockViewController::nextStockAction()
{
    MTADataStatistics::trackCustomKeyValueEvent(QStringLiteral("MoreOptionsButton"),
                                                QVariantMap{{QStringLiteral("ClickType"), QStringLiteral("行情下一支股票按钮")}});
    if (m_stockArray.isEmpty())
        return;
    // Wraps at the end: in a list of three, index 1 becomes 2, and 2 becomes 0.
    m_stockIndex = m_stockIndex + 1 >= m_stockArray.size() ? 0 : m_stockIndex + 1;
    m_pastScrollPage = -1;
    createFullcodeFromStockArray();
}

void StockViewController::createFullcodeFromStockArray()
{
    // The index may still be the unchecked value from the parameters, so it is tested before the
    // list is accessed.
    if (m_stockIndex < 0 || m_stockIndex >= m_stockArray.size())
        return;
    const QVariantMap entry = m_stockArray.at(m_stockIndex).toMap();
    const QString code = entry.value(QStringLiteral("fdm")).toString();
    // An entry without a valid code leaves the shown stock alone. The index has already moved, so
    // the next press goes on from there.
    if (!isFullcode(code))
        return;
    m_fullcode = code;
    m_stockName = entry.value(QStringLiteral("jc")).toString();
    m_dm = entry.value(QStringLiteral("dm")).toString();
    showTitleName(m_scrollPage);
    // Written back so that a screen opened from here, such as a landscape chart, finds the stock
    // now shown and not the one this screen was opened with.
    putValueToParamDictionary(QuotationStock, m_fullcode, FullcodeKey);
    putValueToParamDictionary(QuotationStock, m_stockName, StockNameKey);
    putValueToParamDictionary(QuotationStock, m_dm, DmKey);
    pageChangeValue(m_scrollPage);
    testThisStockIsMyStock();
}

// ---- keyboard ---------------------------------------------------------------------------------------

void StockViewController::keyboardSelectStock(const StockInformation &info, int)
{
    const int result = QuotationSkip::shareQuotationSkip()->keyboardSkip(this, QuotationSkip::Portrait, &info);
    // For the result 6 this screen stays and reads the stock from the parameters, not from info.
    // Picking the stock already shown reloads nothing.
    if (result == 6 && info.fdm != m_fullcode)
        getSelfFullcodeWithParmer(true);
}

// ---- the pages' reports -----------------------------------------------------------------------------

void StockViewController::quotationHttpStart(int) { showProgressDefaultText(); }

void StockViewController::quotationHttpFinish(int) { dismissProgress(); }

void StockViewController::quotationHttpFaild(int, const QString &) { httpBaseFalid(); }

void StockViewController::quotationDetailOnClick()
{
    pageToViewControllerForName(QStringLiteral("StockDetailsViewController"));
}

void StockViewController::quotationTableViewCellOnClick(const QVariantMap &params, int number)
{
    // Stored before the push, so the values are in place when the opened screen looks for them.
    putValueToParamDictionaryModel(QStringLiteral("f10StockNews"), params);
    switch (number) {
    case 0:
    case 1:
    case 2: pageToViewControllerForName(QStringLiteral("F10DetailsViewController")); break;
    case 3:
        // The editor and the records screen get the same values under a second model name as well.
        putValueToParamDictionaryModel(QStringLiteral("QuotationStockBarEditor"), params);
        pageToViewControllerForName(QStringLiteral("StockBarEditorViewController"));
        break;
    case 4:
        putValueToParamDictionaryModel(QStringLiteral("QuotationStockBarEditor"), params);
        pageToViewControllerForName(QStringLiteral("StockBarModifyRecordsViewController"));
        break;
    default: break;
    }
}

void StockViewController::refreshThemePage()
{
    // A theme or comment was sent: the theme page asks again, also for the stock it shows.
    auto *theme = qobject_cast<StockBarPage *>(m_f10Page ? m_f10Page->subPage(F10Page::kThemeSubPage) : nullptr);
    if (!theme)
        return;
    // The mark is set even while the theme page is out of sight, so it knows to ask again when it
    // is next opened. Only if it is on show, page 2 with its own sub-page, is it reloaded right
    // away.
    theme->setIsRefresh(true);
    if (m_f10Number == F10Page::kThemeSubPage && m_scrollPage == 2)
        theme->beganToRefreshWithFullcode(m_fullcode, m_stockName);
}

void StockViewController::quotationShowToast(const QString &text) { showToastCenter(text); }

void StockViewController::quotationShowToastCenter(const QString &text) { showToastCenter(text); }
