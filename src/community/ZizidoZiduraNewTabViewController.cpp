/*
 * Builds both post lists at load on one strip twice the screen's width, and shows a page by moving
 * that strip behind its fixed parent. The segmented control holds the choice, while m_showIndex
 * remembers which page the strip was last sent to, so segmentedValueChange moves it only when the
 * two differ. viewDidLoad must run before the other steps, since they use its widgets unchecked.
 * Appearing then sizes and aligns the pages, restores saved lists and applies what a thread left
 * in the shared key store; disappearing saves the lists and unsets m_showIndex.
 */
#include "community/ZizidoZiduraNewTabViewController.h"

#include "community/CommunityTitleBar.h"
#include "core/QMXWindow.h"
#include "core/Session.h"
#include "core/ZizidoZiduraKeys.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "toolkit/QMXSegmentedControl.h"

#include <QPropertyAnimation>
#include <QPushButton>

namespace {

constexpr int kSegmentWidth = 150;
constexpr int kSegmentHeight = 29;

} // namespace

ZizidoZiduraNewTabViewController::ZizidoZiduraNewTabViewController(QWidget *parent) : QMXBaseViewController(parent) {}

ZizidoZiduraNewTabViewController::~ZizidoZiduraNewTabViewController()
{
    // The status-bar handler captures this, so it must not outlive a screen destroyed without
    // viewWillDisappear having run.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void ZizidoZiduraNewTabViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    community::setScreenBackground(this, ui::colors::white);
    CommunityTitleBar title = CommunityTitleBar::create(this);
    connect(title.back, &QPushButton::clicked, this, &ZizidoZiduraNewTabViewController::backAction);
    QPushButton *create = title.addRightButton(QStringLiteral("发贴"));
    create->setObjectName(QStringLiteral("createButton"));
    connect(create, &QPushButton::clicked, this, &ZizidoZiduraNewTabViewController::createAction);
    m_segmentedControl = new QMXSegmentedControl({QStringLiteral("最新"), QStringLiteral("自选股")}, title.bar);
    m_segmentedControl->setObjectName(QStringLiteral("segmentedControl"));
    m_segmentedControl->setGeometry((ui::metrics::screenWidth - kSegmentWidth) / 2,
                                    ui::metrics::statusBarHeight + (ui::metrics::navigationBarHeight - kSegmentHeight) / 2,
                                    kSegmentWidth, kSegmentHeight);
    // The tab bar's dark on white; the chosen segment is titled in white.
    m_segmentedControl->setTintColor(communityTabBar(), ui::colors::white);
    // The first segment is chosen before the signal is connected: segmentedValueChange uses
    // m_myStock, which is still null here.
    m_segmentedControl->setSelectedSegmentIndex(0);
    connect(m_segmentedControl, &QMXSegmentedControl::valueChanged, this,
            &ZizidoZiduraNewTabViewController::segmentedValueChange);

    m_svPage = new QWidget(this);
    m_svPage->setObjectName(QStringLiteral("svPage"));
    m_pages = new QWidget(m_svPage);
    // A provisional frame that only lets the lists be constructed; layoutPages below gives them
    // their real size.
    const QRect page(0, 0, ui::metrics::screenWidth, 100);
    m_newPlaza = new ZizidoZiduraPlazaListView(ZizidoZiduraPlazaListView::Kind::NewPosts, page, m_pages);
    m_newPlaza->setObjectName(QStringLiteral("tvNewPlaza"));
    m_myStock = new ZizidoZiduraPlazaListView(ZizidoZiduraPlazaListView::Kind::MyStock, page, m_pages);
    m_myStock->setObjectName(QStringLiteral("tvMyStock"));
    // Both lists get the user before anything loads, as the first request goes out from
    // viewWillAppear.
    const QString me = Session::current().userId();
    m_newPlaza->setUserId(me);
    m_myStock->setUserId(me);
    layoutPages();

    // The hand-off to the administration application is a maker's tool: only when a setting
    // asks for it and the platform has a handler of its own for the scheme (the desktop's opener
    // answers yes to any scheme, so it never counts).
    platform::UrlOpener &opener = platform::Services::urlOpener();
    // The address with user 1 only probes for a handler; the real id is filled in at each press.
    // The checks stop at the first that fails, so the opener is not asked while the setting is
    // off.
    m_adminHandOff = platform::UserDefaults::standard().boolean(AdminHandOffSetting)
                  && !dynamic_cast<platform::DesktopUrlOpener *>(&opener)
                  && opener.canOpenUrl(QUrl(AdminScheme + QStringLiteral("://UserId=1")));
    if (m_adminHandOff) {
        installAdminHandOff(m_newPlaza);
        installAdminHandOff(m_myStock);
    }
}

QColor ZizidoZiduraNewTabViewController::communityTabBar() { return QColor(37, 37, 37); }

void ZizidoZiduraNewTabViewController::layoutPages()
{
    const int top = ui::metrics::titleBarHeight;
    // A screen that is still too low for its title bar gives 100 rather than a zero or negative
    // height.
    const int height = std::max(100, this->height() - top);
    const int width = ui::metrics::screenWidth;
    m_svPage->setGeometry(0, top, width, height);
    // Only index 1 shifts the strip left by one screen; 0 and kNoPage both leave the first page in
    // view.
    m_pages->setGeometry(m_showIndex == 1 ? -width : 0, 0, width * 2, height);
    m_newPlaza->setFrame(QRect(0, 0, width, height));
    m_myStock->setFrame(QRect(width, 0, width, height));
}

void ZizidoZiduraNewTabViewController::resizeEvent(QResizeEvent *event)
{
    QMXBaseViewController::resizeEvent(event);
    // A resize can come before viewDidLoad, when the pages are still null; m_sized is set only
    // once the screen is about to appear.
    if (m_sized)
        layoutPages();
}

void ZizidoZiduraNewTabViewController::installAdminHandOff(ZizidoZiduraPlazaListView *list)
{
    auto *press = new ui::LongPressGestureRecognizer;
    press->addTo(list->tvPlaza()->tableView());
    press->setTarget([list](ui::GestureRecognizer &g) {
        // A long press reports several states; acting on Began alone opens the address once per
        // press.
        if (g.state() != ui::GestureRecognizer::State::Began)
            return;
        ui::TableView *table = list->tvPlaza()->tableView();
        const ui::IndexPath path = table->indexPathForRowAtPoint(g.locationInView(table));
        // Section 0 holds the top posts and other sections the ordinary ones, so the row must be
        // looked up in the matching list. The range check below covers a press outside the rows
        // and a list that has since become shorter.
        const QList<ZizidoZiduraPlazaRecord> &posts = path.section == 0 ? list->tops() : list->records();
        if (path.row < 0 || path.row >= posts.size())
            return;
        platform::Services::urlOpener().openUrl(
            QUrl(AdminScheme + QStringLiteral("://UserId=%1").arg(posts.at(path.row).userId)));
    });
}

ZizidoZiduraPlazaListView *ZizidoZiduraNewTabViewController::shownList() const
{
    // Asks the control and not m_showIndex, which holds kNoPage while the screen is away.
    return m_segmentedControl && m_segmentedControl->selectedSegmentIndex() == 1 ? m_myStock : m_newPlaza;
}

void ZizidoZiduraNewTabViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Removing first keeps a single registration even if two appearances come without a
    // disappearance between them.
    center.removeObserver(this, StatusBarClick);
    center.addObserver(this, StatusBarClick, [this](const platform::Notification &) { scrollToTop(); });
    if (!m_sized) {
        m_sized = true;
        layoutPages();
    }
    segmentedValueChange();
    m_newPlaza->restoreJson();
    m_myStock->restoreJson();
}

void ZizidoZiduraNewTabViewController::segmentedValueChange()
{
    // This stands before the early return, so choosing the same segment again still retries a
    // my-stock list that has not been refreshed.
    if (m_myStock->refreshTimes() == 0)
        m_myStock->didNoDragForLoading();
    // A control with no segment chosen may report a negative index, which counts as the first
    // page.
    const int segment = std::max(0, m_segmentedControl->selectedSegmentIndex());
    if (segment == m_showIndex)
        return;
    m_showIndex = segment;
    // The pointer is a QPointer because a finished animation deletes itself; it then reads as null
    // instead of dangling.
    if (m_pageAnimation)
        m_pageAnimation->stop();
    // No start value is set, so the slide begins wherever the strip is now. A quick change back
    // from halfway therefore turns round without a jump.
    auto *animation = new QPropertyAnimation(m_pages, "pos", this);
    animation->setDuration(250);
    animation->setEndValue(QPoint(-segment * ui::metrics::screenWidth, 0));
    m_pageAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ZizidoZiduraNewTabViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    using namespace zizidozidura;
    // A missing key reads as false, which selects the my-stock list as the opener.
    const bool fromNewTab = value(FromNewTab).toBool();
    ZizidoZiduraPlazaListView *opener = fromNewTab ? m_newPlaza : m_myStock;
    const QVariant homeRefresh = value(PlazaHomeRefreshKey);
    // One branch runs per appearance: a deletion goes before a reload request, and that before the
    // update of a selected row. A true request passed over for a deletion is not removed here,
    // whereas a false one is dropped below in every case.
    if (value(PlazaDeleteRow).isValid()) {
        opener->applyThreadHandBack();
    } else if (homeRefresh.isValid() && homeRefresh.toBool()) {
        m_segmentedControl->setSelectedSegmentIndex(0);
        segmentedValueChange();
        m_newPlaza->didNoDragForLoading();
        remove(PlazaHomeRefreshKey);
    } else if (value(PlazaSelectRow).isValid()) {
        opener->applyThreadHandBack();
    }
    if (homeRefresh.isValid() && !homeRefresh.toBool())
        remove(PlazaHomeRefreshKey);
    // Which list opened the post is read once: a later appearance must not apply it again.
    remove(FromNewTab);
    remove(PlazaSelectSection);
    // Emptiness alone would not do for the first appearance, because restoreJson may already have
    // filled the list with an old copy. m_isShow is therefore tested before it is set.
    if (m_newPlaza->recordArray().isEmpty() || !m_isShow)
        m_newPlaza->didNoDragForLoading();
    m_isShow = true;
}

void ZizidoZiduraNewTabViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    saveJsonData();
    platform::NotificationCenter::defaultCenter().removeObserver(this, StatusBarClick);
    // The value matches neither page, so the next segmentedValueChange cannot return early and
    // puts the strip back in line with the control.
    m_showIndex = kNoPage;
}

void ZizidoZiduraNewTabViewController::saveJsonData()
{
    m_newPlaza->saveJsonData();
    m_myStock->saveJsonData();
}

void ZizidoZiduraNewTabViewController::selfAuroRefresh() { shownList()->didNoDragForLoading(); }

void ZizidoZiduraNewTabViewController::createAction() { pageToViewControllerForName(CreateScreen); }

void ZizidoZiduraNewTabViewController::backAction()
{
    // Control, strip and index are reset together, without a slide, so that they agree on the
    // first page before the screen leaves.
    m_segmentedControl->setSelectedSegmentIndex(0);
    m_pages->move(0, 0);
    m_showIndex = 0;
    goBack();
}

void ZizidoZiduraNewTabViewController::scrollToTop() { shownList()->scrollToTop(); }
