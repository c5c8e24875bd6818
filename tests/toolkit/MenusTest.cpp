/*
 * Drives the pop-up menus and the speech bubble they are drawn on with real widgets, and checks
 * their geometry, pixels and delegate calls. The dropdown tests share a fixture that builds a fake
 * screen and a menu. They follow one path: set the titles, which sizes the popover, open from a
 * button, tap a row or elsewhere, then wait until the popover has left its parent. The bubble and
 * title menu tests check layout first and then the same choose-or-dismiss behaviour. Fixtures turn
 * animations off globally and back on afterwards, and most expected sizes are built from 44-point
 * rows plus a fixed frame.
 */
#include "toolkit/AirBubbleView.h"
#include "toolkit/DropdownMenu.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/QMXPopover.h"
#include "toolkit/QMXQuotationTitleMenu.h"

#include "core/QMXRootNavigationController.h"
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "support/PhoneSizes.h"
#include "support/WidgetHelpers.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>

namespace {

// One call as the delegate received it. The id the menu passes is kept as row, because the tests
// compare it with the zero-based index of the tapped cell.
struct Click {
    QObject *menu;
    qint64 row;
};

// Appends each call instead of keeping the last one, so a test can tell a single notification from
// a repeated one by the size of the list.
class RecordingMenuDelegate : public MenuDelegate {
public:
    QList<Click> clicks;
    void menuClicked(QObject *menu, qint64 menuId) override { clicks << Click{menu, menuId}; }
};

// An owner that does not answer the menu's operation.
class SilentMenuDelegate : public MenuDelegate {};

// A screen with the title button the menus open from.
class TestScreen : public QWidget {
public:
    TestScreen()
    {
        // The expected positions below are computed for this window size, so changing it shifts
        // the arrow, edge and outside-tap numbers.
        resize(320, 568);
        setAutoFillBackground(true);
        QPalette pal = palette();
        // The pale 236 grey also serves the pixel scan in the separator test, which takes any grey
        // of 200 or more as the end of the menu.
        pal.setColor(QPalette::Window, QColor(236, 236, 236));
        setPalette(pal);
        titleBar = new QWidget(this);
        titleBar->setGeometry(0, 0, 320, 64);
        titleBar->setAutoFillBackground(true);
        QPalette bar = titleBar->palette();
        bar.setColor(QPalette::Window, QColor(40, 44, 52));
        titleBar->setPalette(bar);
        button = new QPushButton(QStringLiteral("自选股 ▾"), titleBar);
        // Its bottom edge is 20 + 44 = 64 and its centre is 110 + 50 = 160, which is why the arrow
        // tip is expected at (160, 64).
        button->setGeometry(110, 20, 100, 44);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("color: white; font-size: 17px; border: none;"));
        // A visible widget that is not a button, used as an anchor the menu has to refuse.
        label = new QLabel(QStringLiteral("不是按钮"), this);
        label->setGeometry(20, 300, 100, 30);
    }
    QWidget *titleBar;
    QPushButton *button;
    QLabel *label;
};

// Gives each test a shown screen and a menu that already reports to the recording delegate. The
// menu starts without titles, so a test sets its own before calling open().
class DropdownMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This switch is global to the process, so TearDown turns it back on for the tests that
        // run afterwards.
        ui::setAnimationsEnabled(false);
        screen = std::make_unique<TestScreen>();
        screen->show();
        menu = std::make_unique<QMXDropdownMenu>();
        menu->setDelegate(&delegate);
    }
    void TearDown() override
    {
        // The menu goes before the screen here. The opposite order, where the window takes the
        // shown popover with it, has a test of its own.
        menu.reset();
        screen.reset();
        ui::setAnimationsEnabled(true);
    }
    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper but not
    // the calling test, which carries on with its next line.
    void open()
    {
        menu->presentPopoverFromView(screen->button);
        ASSERT_TRUE(menu->popover()->isPopoverVisible());
        qmxtest::wait(10);
    }
    // Closed means both hidden and detached from the window. Callers poll it with waitFor because
    // the detaching may come after the hiding. It dereferences popover(), so it must not be called
    // once the window has been destroyed along with the popover.
    bool closed() const
    {
        return !menu->popover()->isPopoverVisible() && menu->popover()->parentWidget() == nullptr;
    }
    // Polls because the table may not have built its cells yet. The assignment inside the lambda
    // both stores the cell and serves as the condition, so the result is null if the row never
    // appears.
    ui::TableViewCell *cell(int row)
    {
        ui::TableViewCell *c = nullptr;
        qmxtest::waitFor([&] { return (c = menu->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row))); });
        return c;
    }

    // The menu is given this object's address, so the delegate has to stay alive for as long as
    // the menu can report a choice.
    RecordingMenuDelegate delegate;
    std::unique_ptr<TestScreen> screen;
    std::unique_ptr<QMXDropdownMenu> menu;
};

const QStringList FiveTitles = {QStringLiteral("自选股"), QStringLiteral("好友自选"), QStringLiteral("沪深指数"),
                                QStringLiteral("涨幅榜"), QStringLiteral("资金流向")};

// Measures in the 16-pixel font the row labels use and rounds up, so a fractional advance does not
// cost the last glyph a pixel. An empty list gives 0.
int widest(const QStringList &titles)
{
    QFont f;
    f.setPixelSize(16);
    qreal w = 0;
    for (const QString &t : titles)
        w = qMax(w, QFontMetricsF(f).horizontalAdvance(t));
    return int(std::ceil(w));
}

TEST(DropdownMenuSizing, ContentSizeFollowsTheWidestTitleAndTheRowCount)
{
    // Width is the widest title plus 41, and 36 more with icons: 100 + 36 + 41 = 177. Up to five
    // rows the height is count * 44 + 45, so five rows give 265. Beyond five, the current height
    // decides: 300 - 45 = 255 holds 5.5 rows (242) but not 6.5, and 180 - 45 = 135 holds 2.5 rows.
    // One and a half rows is the floor, so a current height of 89 still yields 111.
    struct Case {
        int widest;
        int count;
        bool icons;
        QSize current;
        QSize expected;
    } cases[] = {
        {100, 5, false, QSize(200, 300), QSize(141, 265)},
        {100, 5, true, QSize(200, 300), QSize(177, 265)},
        // More rows scroll in the height the popover had, cut to whole rows and half of the next.
        {100, 6, false, QSize(200, 300), QSize(141, 5 * 44 + 22 + 45)},
        {100, 9, true, QSize(120, 180), QSize(177, 2 * 44 + 22 + 45)},
        {100, 12, false, QSize(200, 89), QSize(141, 44 + 22 + 45)},
        {0, 0, false, QSize(200, 300), QSize(41, 45)},
        {57, 1, false, QSize(200, 300), QSize(98, 89)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QMXDropdownMenu::contentSizeFor(c.widest, c.count, c.icons, c.current), c.expected)
            << c.widest << " " << c.count << " " << c.icons;
}

TEST_F(DropdownMenuTest, TitlesSizeThePopoverInTheSystemFont)
{
    menu->setTableData(FiveTitles);
    const QSize expected(widest(FiveTitles) + 41, 5 * 44 + 45);
    // The same size has to be reported in three places: the popover's content size, the menu's own
    // record and the popover's local size.
    EXPECT_EQ(menu->popover()->contentSize(), expected);
    EXPECT_EQ(menu->menuSize(), expected);
    EXPECT_EQ(menu->popover()->localSize(), expected);
    EXPECT_EQ(menu->tableData(), FiveTitles);

    // Six titles: wider if need be, and no higher than the popover already was: in its 280
    // points whole rows and half of the next (4.5 rows and the frame).
    menu->setMenuContentSize(QSize(150, 280));
    const QStringList six = FiveTitles + QStringList{QStringLiteral("一个更长一些的标题")};
    menu->setTableData(six);
    // 280 - 45 leaves 235 points. Five and a half rows need 242 and do not fit, so the list falls
    // back to four and a half, 198, which makes 243 with the frame.
    EXPECT_EQ(menu->popover()->contentSize(), QSize(widest(six) + 41, 4 * 44 + 22 + 45));
    EXPECT_LE(menu->popover()->contentSize().height(), 280);
    // The shorter popover limits what is in sight, not what the table holds.
    EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 6);
}

TEST_F(DropdownMenuTest, IconsAddTheirWidthAndBadIconListsAreIgnored)
{
    const QStringList icons = {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"),
                               QStringLiteral("d.png"), QStringLiteral("e.png")};
    // Icons have to go in before the titles, since an icon list is refused once titles are set.
    menu->setImgTableData(icons);
    menu->setTableData(FiveTitles);
    // 36 for the icon column and 41 for the frame are added to the widest title. The height stays
    // at 5 * 44 + 45 = 265, so icons do not affect it.
    const QSize withIcons(widest(FiveTitles) + 36 + 41, 265);
    EXPECT_EQ(menu->popover()->contentSize(), withIcons);

    // Icons while titles are set: ignored.
    menu->setImgTableData({QStringLiteral("x.png")});
    EXPECT_EQ(menu->imgTableData(), icons);

    // Titles whose count differs from the icons': ignored, nothing changes.
    menu->setTableData({QStringLiteral("一"), QStringLiteral("二")});
    // A refused list must leave the titles, the popover and the stored menu size all as they were;
    // a partial update would pair titles with the wrong icons.
    EXPECT_EQ(menu->tableData(), FiveTitles);
    EXPECT_EQ(menu->popover()->contentSize(), withIcons);
    EXPECT_EQ(menu->menuSize(), withIcons);

    // After clearing, a new icon list is taken.
    menu->clearImageAndTableData();
    // Clearing has to empty both lists: leftover titles would block the next icons, and leftover
    // icons would make a title list of another length be refused.
    EXPECT_TRUE(menu->tableData().isEmpty());
    EXPECT_TRUE(menu->imgTableData().isEmpty());
    menu->setImgTableData({QStringLiteral("x.png"), QStringLiteral("y.png")});
    EXPECT_EQ(menu->imgTableData().size(), 2);
    menu->setTableData({QStringLiteral("一"), QStringLiteral("二")});
    EXPECT_EQ(menu->tableData().size(), 2);
    // Two rows give 2 * 44 + 45 = 133, so the size is computed afresh after clearing and does not
    // stay at the five-row height.
    EXPECT_EQ(menu->popover()->contentSize().height(), 2 * 44 + 45);
}

TEST_F(DropdownMenuTest, BackgroundStylesColourTheTableAndTintThePopover)
{
    // The order of the cases matters. Style 7 follows style 32, so the colour it is expected to
    // keep is the one style 32 has just set. Style 1 comes last to show that the initial colour
    // can be selected again.
    struct Case {
        int style;
        QColor colour;
    } cases[] = {
        {2, QColor::fromRgbF(0.3f, 0.3f, 0.3f, 1.0f)},
        {4, QColor::fromRgbF(0.18f, 0.3f, 0.03f, 1.0f)},
        {8, QColor::fromRgbF(0.36f, 0.0f, 0.09f, 1.0f)},
        {32, QColor::fromRgbF(0.0f, 113 / 255.0f, 188 / 255.0f, 0.95f)},
        {7, QColor::fromRgbF(0.0f, 113 / 255.0f, 188 / 255.0f, 0.95f)}, // unknown: colour kept
        {1, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 1.0f)},
    };
    EXPECT_EQ(menu->bgColor(), QColor::fromRgbF(0.1f, 0.1f, 0.1f, 1.0f)); // style 1 at creation
    EXPECT_EQ(menu->popover()->tint(), 1);
    for (const Case &c : cases) {
        menu->setMenuBlackgroud(c.style);
        EXPECT_EQ(menu->bgColor(), c.colour) << c.style;
        EXPECT_EQ(menu->tableView()->backgroundColor(), c.colour) << c.style;
        // The tint follows the style number even for the unknown style 7, where the colour does
        // not change.
        EXPECT_EQ(menu->popover()->tint(), c.style);
    }
    // The flag has to reach the popover as well, because the menu and the popover each report a
    // border state.
    menu->setIsBorder(false);
    EXPECT_FALSE(menu->isBorder());
    EXPECT_FALSE(menu->popover()->border());
    menu->setIsBorder(true);
    EXPECT_TRUE(menu->isBorder());
}

TEST_F(DropdownMenuTest, RowsShowTheirTitleCentredWithoutIconAndLeftAlignedWithOne)
{
    menu->setTableData(FiveTitles);
    open();
    const int contentWidth = menu->popover()->contentSize().width();
    for (int row = 0; row < 5; ++row) {
        ui::TableViewCell *c = cell(row);
        // Stops the test if the row was never built, since the following lines use the cell.
        ASSERT_TRUE(c);
        EXPECT_EQ(c->height(), 44);
        auto *label = qobject_cast<QLabel *>(ui::viewWithTag(c, QMXDropdownMenu::TitleLabelTag));
        auto *image = qobject_cast<QLabel *>(ui::viewWithTag(c, QMXDropdownMenu::ImageViewTag));
        ASSERT_TRUE(label && image);
        EXPECT_EQ(label->text(), FiveTitles.at(row));
        // The label starts 10 points left of the cell and is 5 narrower than the popover's
        // content, so its right edge lies at contentWidth - 15.
        EXPECT_EQ(label->geometry(), QRect(-10, 0, contentWidth - 5, 44));
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
        EXPECT_TRUE(image->pixmap().isNull());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_EQ(label->font().pixelSize(), 16);
    }
    menu->dismissPopover();
    // Waits for the full close before the lists are changed and the menu is opened again, so the
    // second half starts from a detached popover.
    ASSERT_TRUE(qmxtest::waitFor([&] { return closed(); }));

    // Icons: left-aligned after the picture; a row whose icon name is empty stays centred.
    menu->clearImageAndTableData();
    // The null string still counts as an entry. The list therefore matches the two titles and is
    // accepted, while its second row has no picture.
    menu->setImgTableData({QStringLiteral("menu_share_weixin"), QString()});
    menu->setTableData({QStringLiteral("微信"), QStringLiteral("无图标")});
    open();
    auto *label0 = qobject_cast<QLabel *>(ui::viewWithTag(cell(0), QMXDropdownMenu::TitleLabelTag));
    auto *image0 = qobject_cast<QLabel *>(ui::viewWithTag(cell(0), QMXDropdownMenu::ImageViewTag));
    auto *label1 = qobject_cast<QLabel *>(ui::viewWithTag(cell(1), QMXDropdownMenu::TitleLabelTag));
    ASSERT_TRUE(label0 && image0 && label1);
    EXPECT_FALSE(image0->pixmap().isNull());
    EXPECT_TRUE(label0->alignment() & Qt::AlignLeft);
    // The right-hand side is the picture's last pixel column, so the label may begin directly
    // beside the picture but must not overlap it.
    EXPECT_GT(label0->x(), image0->x() + image0->width() - 1);
    // The row without an icon uses the same rectangle as in a menu without icons, measured against
    // a popover that now includes the icon width.
    EXPECT_EQ(label1->geometry(), QRect(-10, 0, menu->popover()->contentSize().width() - 5, 44));
    menu->dismissPopover();
    ASSERT_TRUE(qmxtest::waitFor([&] { return closed(); }));

    // A long title after an icon is laid out whole, also in the first rows made.
    const QStringList longTitles = {QStringLiteral("分享到股友吧"), QStringLiteral("邀请好友参与投票"), QStringLiteral("转发到新浪微博")};
    menu->clearImageAndTableData();
    menu->setImgTableData({QStringLiteral("menu_share_weixin"), QStringLiteral("menu_share_weixin"), QStringLiteral("menu_share_weixin")});
    menu->setTableData(longTitles);
    open();
    for (int row = 0; row < longTitles.size(); ++row) {
        auto *label = qobject_cast<QLabel *>(ui::viewWithTag(cell(row), QMXDropdownMenu::TitleLabelTag));
        ASSERT_TRUE(label);
        // A label narrower than its size hint would clip the text. The next check makes sure the
        // popover also reaches as far as that text.
        EXPECT_GE(label->width(), label->sizeHint().width()) << row;
        EXPECT_GE(menu->popover()->contentSize().width(), label->x() + label->sizeHint().width()) << row;
    }
}

TEST_F(DropdownMenuTest, OpensBelowItsButtonWithTheArrowAtTheButton)
{
    menu->setTableData(FiveTitles);
    open();
    QMXPopover *p = menu->popover();
    EXPECT_EQ(p->parentWidget(), screen.get());
    EXPECT_EQ(p->currentArrow(), QMXPopover::ArrowUp);
    EXPECT_EQ(p->panelRect().topLeft().y(), 64); // the button's bottom edge
    // The panel's size equals the content size, so the 45 points beyond the rows are already part
    // of it.
    EXPECT_EQ(p->panelRect().size(), p->contentSize());
    EXPECT_EQ(p->arrowTip(), QPoint(160, 64));
    // The table fills the popover less its frame: five rows fit.
    EXPECT_TRUE(menu->isVisible());
    // The menu widget sits inside the panel, offset by the content origin, so it moves with the
    // panel.
    EXPECT_EQ(menu->geometry().topLeft(), p->panelRect().topLeft() + p->contentOrigin());
    // 265 less the 45-point frame leaves 220, exactly five rows, so nothing has to scroll.
    EXPECT_EQ(menu->tableView()->height(), 5 * 44);
    EXPECT_EQ(QMXPopover::visiblePopover(), p);

    // A button at the bottom of the screen: the menu opens above it.
    menu->dismissPopover();
    ASSERT_TRUE(qmxtest::waitFor([&] { return closed(); }));
    auto *bottom = new QPushButton(QStringLiteral("更多"), screen.get());
    // The button ends at 564 in a window 568 high, so a menu of 265 points cannot go below it.
    bottom->setGeometry(250, 520, 60, 44);
    bottom->show();
    menu->presentPopoverFromView(bottom);
    EXPECT_EQ(p->currentArrow(), QMXPopover::ArrowDown);
    // QRect::bottom() is top + height - 1, hence the + 1 to get the edge that has to touch the
    // button's top at 520.
    EXPECT_EQ(p->panelRect().bottom() + 1, 520);
    EXPECT_LE(p->panelRect().right(), 320 - QMXPopover::ScreenMargin);
    // The arrow still points at the button's centre, 250 + 30 = 280, while the panel has to keep
    // its margin from the window's right edge.
    EXPECT_EQ(p->arrowTip(), QPoint(280, 520));

    // The content can be moved inside the popover.
    p->setContentOrigin(QPoint(3, 4));
    // The content moves at once, while the popover is showing, without opening it again.
    EXPECT_EQ(menu->geometry().topLeft(), p->panelRect().topLeft() + QPoint(3, 4));
}

TEST_F(DropdownMenuTest, AnchorsThatAreNotButtonsShowNothing)
{
    menu->setTableData(FiveTitles);
    // The casts give the braced list a single element type, which the range loop needs. The title
    // bar is a telling case: it contains a button but is not one itself, and the null anchor must
    // be tolerated too.
    for (QWidget *anchor : {static_cast<QWidget *>(screen->label), screen->titleBar, static_cast<QWidget *>(nullptr)}) {
        menu->presentPopoverFromView(anchor);
        EXPECT_FALSE(menu->popover()->isPopoverVisible());
        // Beyond being invisible, the popover must not have been attached to any window, and it
        // must not be registered as the visible one.
        EXPECT_EQ(menu->popover()->parentWidget(), nullptr);
        EXPECT_EQ(QMXPopover::visiblePopover(), nullptr);
    }
}

TEST_F(DropdownMenuTest, ChoosingARowClosesTheMenuAndTellsTheDelegateOnce)
{
    menu->setTableData(FiveTitles);
    open();
    qmxtest::tap(cell(3));
    ASSERT_EQ(delegate.clicks.size(), 1);
    // The delegate is handed the menu itself and not its inner table or popover, so an owner of
    // several menus can tell them apart.
    EXPECT_EQ(delegate.clicks[0].menu, menu.get());
    EXPECT_EQ(delegate.clicks[0].row, 3);
    // The popover is hidden as soon as the tap returns, whereas the detaching checked next is
    // allowed some time.
    EXPECT_FALSE(menu->popover()->isPopoverVisible());
    EXPECT_TRUE(qmxtest::waitFor([&] { return closed(); }));
    // A row left selected would still be marked when the menu is opened again.
    EXPECT_TRUE(menu->tableView()->indexPathsForSelectedRows().isEmpty());
    // Lets pending events run, so that a second notification arriving late would be caught by the
    // count after it.
    qmxtest::wait(20);
    EXPECT_EQ(delegate.clicks.size(), 1);

    // Shown again, the menu works again.
    open();
    qmxtest::tap(cell(0));
    ASSERT_EQ(delegate.clicks.size(), 2);
    EXPECT_EQ(delegate.clicks[1].row, 0);
}

TEST_F(DropdownMenuTest, ADelegateWithoutTheOperationOrNoneAtAllStillCloses)
{
    // It overrides nothing, so a choice ends in the base class's own menuClicked.
    SilentMenuDelegate silent;
    // The null delegate comes last, which also means the menu no longer points at the local
    // delegate when that goes out of scope.
    for (MenuDelegate *d : {static_cast<MenuDelegate *>(&silent), static_cast<MenuDelegate *>(nullptr)}) {
        menu->setDelegate(d);
        menu->setTableData(FiveTitles);
        open();
        qmxtest::tap(cell(1));
        EXPECT_TRUE(qmxtest::waitFor([&] { return closed(); }));
    }
    // The fixture's delegate was replaced before the first tap, so a click recorded here would
    // mean the menu still used the old one.
    EXPECT_TRUE(delegate.clicks.isEmpty());
}

TEST_F(DropdownMenuTest, SwipeBackAndATapOutsideCloseWithoutAChoice)
{
    menu->setTableData(FiveTitles);
    open();
    // The menu listens for this notification through the shared centre, so no reference to the
    // menu is needed to close it.
    platform::NotificationCenter::defaultCenter().post(DragBackChange);
    EXPECT_TRUE(qmxtest::waitFor([&] { return closed(); }));

    open();
    // The panel runs from 64 to 64 + 265 = 329, so a tap at height 500 is well below it.
    qmxtest::tap(screen.get(), QPoint(30, 500)); // outside the popover
    EXPECT_TRUE(qmxtest::waitFor([&] { return closed(); }));

    // A tap on the popover's frame (outside the table) keeps it open.
    open();
    const QRect panel = menu->popover()->panelRect();
    // Three points past the arrow's length lies within the frame, above the first row. The tap
    // therefore hits the popover but neither the outside area nor a cell.
    qmxtest::tap(menu->popover(), QPoint(panel.center().x(), panel.top() + QMXPopover::ArrowLength + 3));
    qmxtest::wait(20);
    EXPECT_TRUE(menu->popover()->isPopoverVisible());
    EXPECT_TRUE(delegate.clicks.isEmpty());

    // Once freed the menu no longer listens.
    menu.reset();
    // The menu has been destroyed by now, so a registration that outlived it would be called on a
    // dead object. TearDown's later reset of the empty pointer does nothing.
    platform::NotificationCenter::defaultCenter().post(DragBackChange);
    EXPECT_EQ(QMXPopover::visiblePopover(), nullptr);
}

TEST_F(DropdownMenuTest, OnlyOnePopoverIsVisibleAtATime)
{
    // A second menu on the stack. It dies before the fixture's screen, so the test closes it and
    // waits for it to detach before returning.
    QMXDropdownMenu other;
    other.setTableData({QStringLiteral("发布"), QStringLiteral("刷新")});
    menu->setTableData(FiveTitles);
    open();
    auto *second = new QPushButton(QStringLiteral("操作"), screen->titleBar);
    second->setGeometry(260, 20, 60, 44);
    second->show();
    other.presentPopoverFromView(second);
    EXPECT_TRUE(other.popover()->isPopoverVisible());
    // Opening the second menu hides the first at once; the first popover's detaching is waited for
    // separately below.
    EXPECT_FALSE(menu->popover()->isPopoverVisible());
    EXPECT_EQ(QMXPopover::visiblePopover(), other.popover());
    EXPECT_TRUE(qmxtest::waitFor([&] { return closed(); }));
    other.dismissPopover();
    EXPECT_TRUE(qmxtest::waitFor([&] { return other.popover()->parentWidget() == nullptr; }));
}

TEST_F(DropdownMenuTest, AMenuOutlivesTheWindowItWasShownIn)
{
    menu->setTableData(FiveTitles);
    open();
    screen.reset(); // frees the popover with the window
    // While shown, the popover is a child of the window and is destroyed with it. The menu has to
    // notice this and return null, as a stale pointer would break the calls that follow.
    EXPECT_EQ(menu->popover(), nullptr);
    EXPECT_EQ(QMXPopover::visiblePopover(), nullptr);
    // Setting titles normally resizes the popover and dismissing hides it, so both calls have to
    // cope with having none, and the titles must still be stored.
    menu->setTableData({QStringLiteral("一")});
    menu->dismissPopover();
    EXPECT_EQ(menu->tableData().size(), 1);
}

TEST_F(DropdownMenuTest, OneLineSeparatesTheRowsAndOnlyTheFrameClosesTheList)
{
    menu->setMenuBlackgroud(2);
    menu->setTableData({QStringLiteral("自选股"), QStringLiteral("好友自选股"), QStringLiteral("沪深指数"),
                        QStringLiteral("涨跌排行")});
    open();
    const QImage shot = screen->grab().toImage();
    // The column through the middle of the menu, converted to screen coordinates because the
    // grabbed image covers the whole screen.
    const int x = menu->mapTo(screen.get(), QPoint(menu->width() / 2, 0)).x();
    // Runs of light pixels (lines) down the middle of the menu between two heights on screen,
    // up to where the popover ends and the screen's pale background begins.
    const auto linesBetween = [&](int fromY, int toY) {
        int lines = 0;
        bool inLine = false;
        for (int y = fromY; y < toY; ++y) {
            const int gray = qGray(shot.pixel(x, y));
            // The scan stops at the pale screen background, grey 236, which would otherwise be
            // counted as one more light line.
            if (gray >= 200)
                break;
            const bool light = gray > 110; // the table's grey is 77, the popover's border darker
            if (light && !inLine)
                ++lines;
            // Neighbouring light pixels form one line, so a line two pixels thick counts once.
            // Greys of 77, 150, 150, 77, 150 would count as two.
            inLine = light;
        }
        return lines;
    };
    // Starting 8 pixels above a row's bottom keeps the scan below the centred title, whose light
    // glyphs would otherwise count as lines.
    const QRect first = QRect(cell(0)->mapTo(screen.get(), QPoint(0, 0)), cell(0)->size());
    const QRect last = QRect(cell(3)->mapTo(screen.get(), QPoint(0, 0)), cell(3)->size());
    // Below the first row's title: its separator, and nothing else before the next title.
    EXPECT_EQ(linesBetween(first.bottom() - 8, first.bottom() + 8), 1);
    // Below the last row's title down past the popover's edge: the frame's line alone.
    const int popoverBottom = menu->popover()->mapTo(screen.get(), QPoint(0, menu->popover()->height())).y();
    // A separator under the last row would show up here as a second line next to the frame's own.
    EXPECT_EQ(linesBetween(last.bottom() - 8, popoverBottom), 1);
}

// Menus of more rows than fit, at both phone sizes: no row in sight is cut by a few points (which
// makes it look whole and hides the rows below); the list shows whole rows and then half of the
// next, and a drag up through the list brings every row, the last one whole.
class DropdownMenuRows : public DropdownMenuTest,
                         public ::testing::WithParamInterface<std::tuple<int, qmxtest::PhoneSize>> {};

TEST_P(DropdownMenuRows, TheLastRowInSightIsWholeOrHalfAndADragRevealsTheLast)
{
    const auto [count, phone] = GetParam();
    // The resize has to come before open(), because the popover picks its place from the window's
    // size at that moment.
    screen->resize(phone.size);
    QStringList titles;
    for (int i = 1; i <= count; ++i)
        titles << QStringLiteral("第%1行").arg(i);
    menu->setMenuBlackgroud(2);
    menu->setTableData(titles);
    open();
    ui::TableView *table = menu->tableView();
    QWidget *viewport = table->viewport();
    EXPECT_TRUE(screen->rect().contains(menu->popover()->panelRect())) << "the menu leaves the window";
    // Gives the number of points of a row that are in view, by intersecting the cell with the
    // viewport. A row starting at 88 in a viewport 110 high gives 22. A row without a cell, or
    // with a hidden one, gives 0.
    const auto shownHeight = [&](int row) {
        ui::TableViewCell *c = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
        if (!c || !c->isVisibleTo(screen.get()))
            return 0;
        return QRect(c->mapTo(viewport, QPoint(0, 0)), c->size()).intersected(viewport->rect()).height();
    };
    // The loop accepts a single partly visible row and stores its height in cut, which stays -1 if
    // there is none. A second partial row fails the check in the last branch.
    int whole = 0;
    int cut = -1;
    for (int row = 0; row < count; ++row) {
        const int h = shownHeight(row);
        if (h == QMXDropdownMenu::RowHeight)
            ++whole;
        else if (h > 0 && cut < 0)
            cut = h;
        else
            EXPECT_EQ(h, 0) << "row " << row << " is cut and so is one above it";
    }
    // Up to five rows fit completely, so no row may be cut and there is nothing to drag.
    if (count <= 5) {
        EXPECT_EQ(whole, count);
        EXPECT_LT(cut, 0);
        return;
    }
    EXPECT_GE(whole, 1);
    ASSERT_GT(cut, 0) << "nothing tells that more rows follow";
    // With 44-point rows the integer bounds are 44 / 3 = 14 and 88 / 3 = 29, and the intended half
    // row of 22 lies between them.
    EXPECT_GE(cut, QMXDropdownMenu::RowHeight / 3) << "the last row in sight is cut to a sliver";
    EXPECT_LE(cut, QMXDropdownMenu::RowHeight * 2 / 3) << "the last row in sight looks whole but is cut";

    // Drags up through the list, from its lower to its upper part, until the last row is in sight.
    const QPoint from(viewport->width() / 2, viewport->height() - 10);
    const QPoint to(viewport->width() / 2, 10);
    // Allows at most one drag per row, so a list that does not scroll ends in a failed check below
    // and not in an endless loop.
    for (int drags = 0; drags < count && shownHeight(count - 1) < QMXDropdownMenu::RowHeight; ++drags) {
        qmxtest::drag(viewport, from, to, 10, 200);
        // The list may still be moving after the drag, so the row is measured again once the
        // movement has settled.
        qmxtest::waitForAnimations(screen.get());
    }
    EXPECT_EQ(shownHeight(count - 1), QMXDropdownMenu::RowHeight) << "the last row cannot be reached";
    EXPECT_TRUE(menu->popover()->isPopoverVisible()) << "a drag in the list closed the menu";
    EXPECT_TRUE(delegate.clicks.isEmpty()) << "a drag chose a row";
}

// Five rows is the largest count that fits and six the smallest that scrolls, so the limit is
// tested from both sides on each phone size.
INSTANTIATE_TEST_SUITE_P(Counts, DropdownMenuRows,
                         ::testing::Combine(::testing::Values(5, 6, 11, 12), ::testing::ValuesIn(qmxtest::kPhoneSizes)),
                         [](const ::testing::TestParamInfo<std::tuple<int, qmxtest::PhoneSize>> &info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the name joins the row count and the phone's name, as
                             // in a name starting with 5_rows_.
                             return std::to_string(std::get<0>(info.param)) + "_rows_"
                                    + QString::fromLatin1(std::get<1>(info.param).name)
                                          .replace(QLatin1Char('x'), QLatin1Char('_'))
                                          .toStdString();
                         });

TEST_F(DropdownMenuTest, Screenshot)
{
    menu->setMenuBlackgroud(2);
    menu->setTableData({QStringLiteral("自选股"), QStringLiteral("好友自选股"), QStringLiteral("沪深指数"),
                        QStringLiteral("涨跌排行")});
    open();
    // The picture is read back from the saved file, so a failed save shows up as a null image in
    // the assertion that follows.
    const QString path = qmxtest::screenshot(screen.get(), QStringLiteral("dropdown_menu_style2"));
    QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // The table's grey shows inside the popover, below the button.
    const QPoint inTable = menu->mapTo(screen.get(), QPoint(menu->width() - 4, 20));
    // The sample is taken 4 points from the menu's right edge, clear of the centred title. Style 2
    // is 0.3 * 255 = 76.5, which explains the tolerance of 1 around 77. Equal channels show that
    // no colour is mixed in.
    const QColor grey = shot.pixelColor(inTable);
    EXPECT_NEAR(grey.red(), 77, 1);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.red(), grey.blue());
}

// ---- the speech bubble ----

TEST(AirBubble, StylesPlaceTheArrowAndTheBody)
{
    // The arrow is 10 by 14 and swaps its sides when turned to the top or bottom. Its place along
    // an edge is 16 from the start, centred, or 16 from the end: on the left edge 16, (51 - 14) /
    // 2 = 18 and 51 - 14 - 16 = 21; along the top 16, 43 and 70. The body gives up 10 points on
    // the arrow's side. The styles without an arrow, including -1, keep the full rectangle.
    struct Case {
        int style;
        QRect handle;
        int rotation;
        QRect body;
    } cases[] = {
        {0, QRect(0, 16, 10, 14), 0, QRect(10, 0, 90, 51)},
        {1, QRect(0, 18, 10, 14), 0, QRect(10, 0, 90, 51)},
        {2, QRect(0, 21, 10, 14), 0, QRect(10, 0, 90, 51)},
        {3, QRect(16, 0, 14, 10), 90, QRect(0, 10, 100, 41)},
        {4, QRect(43, 0, 14, 10), 90, QRect(0, 10, 100, 41)},
        {5, QRect(70, 0, 14, 10), 90, QRect(0, 10, 100, 41)},
        {6, QRect(90, 16, 10, 14), 180, QRect(0, 0, 90, 51)},
        {7, QRect(0, 0, 0, 0), 0, QRect(0, 0, 100, 51)},
        {8, QRect(0, 0, 0, 0), 0, QRect(0, 0, 100, 51)},
        {9, QRect(16, 41, 14, 10), 270, QRect(0, 0, 100, 41)},
        {10, QRect(43, 41, 14, 10), 270, QRect(0, 0, 100, 41)},
        {11, QRect(70, 41, 14, 10), 270, QRect(0, 0, 100, 41)},
        {12, QRect(0, 0, 0, 0), 0, QRect(0, 0, 100, 51)},
        {-1, QRect(0, 0, 0, 0), 0, QRect(0, 0, 100, 51)},
    };
    for (const Case &c : cases) {
        // The bubble is placed at (5, 5) to show that the expected rectangles are relative to the
        // bubble and not to its parent.
        AirBubbleView bubble(QRect(5, 5, 100, 51), c.style);
        EXPECT_EQ(bubble.handleSize(), QSize(10, 14));
        EXPECT_EQ(bubble.handleImgView()->geometry(), c.handle) << c.style;
        EXPECT_EQ(bubble.getRoundRectImgVwRect(), c.body) << c.style;
        EXPECT_EQ(bubble.roundRectImgView()->geometry(), c.body) << c.style;
        const QTransform t = ui::transform(bubble.handleImgView());
        // The angle is converted with 3.14, as the bubble does. With a tolerance of 1e-9 an exact
        // pi would fail here: at 180 degrees the sine is about 0.0016 and not 0.
        const double radians = c.rotation * 3.14 / 180.0;
        EXPECT_NEAR(t.m11(), std::cos(radians), 1e-9) << c.style;
        EXPECT_NEAR(t.m12(), std::sin(radians), 1e-9) << c.style;
        // The arrow lies below the body.
        EXPECT_EQ(bubble.children().indexOf(bubble.handleImgView()) < bubble.children().indexOf(bubble.roundRectImgView()),
                  true);
    }
}

TEST(AirBubble, HandleSizeFrameAndStyleChanges)
{
    AirBubbleView bubble(QRect(0, 0, 100, 51), 1);
    bubble.setHandleSize(QSize(20, 30));
    // The bigger arrow is centred anew at (51 - 30) / 2 = 10, and the body begins after its 20
    // points of width.
    EXPECT_EQ(bubble.handleImgView()->geometry(), QRect(0, 10, 20, 30));
    EXPECT_EQ(bubble.getRoundRectImgVwRect(), QRect(20, 0, 80, 51));

    // Setting the style alone lays out nothing; the next frame does, with the default arrow.
    bubble.setAirBubbleStyle(10);
    EXPECT_EQ(bubble.handleImgView()->geometry(), QRect(0, 10, 20, 30));
    bubble.setCrlFrame(QRect(10, 10, 120, 80));
    EXPECT_EQ(bubble.geometry(), QRect(10, 10, 120, 80));
    // Setting the frame drops the custom 20 by 30 arrow. The default one then lands at (120 - 14)
    // / 2 = 53 and 80 - 10 = 70.
    EXPECT_EQ(bubble.handleSize(), QSize(10, 14));
    EXPECT_EQ(bubble.handleImgView()->geometry(), QRect(53, 70, 14, 10));
    EXPECT_EQ(bubble.getRoundRectImgVwRect(), QRect(0, 0, 120, 70));

    bubble.rotateHandleImgView(45);
    // The angle replaces the rotation of style 10 and is not added to it; 270 + 45 degrees would
    // give a negative sine.
    EXPECT_NEAR(ui::transform(bubble.handleImgView()).m12(), std::sin(45 * 3.14 / 180), 1e-9);
    // The body stretches its picture with caps of 30.
    EXPECT_TRUE(bubble.roundRectImgView()->isStretchable());
    EXPECT_EQ(bubble.roundRectImgView()->capInsets().left(), 30);
    EXPECT_EQ(bubble.roundRectImgView()->capInsets().top(), 30);
}

TEST(BubbleDropdownMenu, TableFitsFewTitlesAndHidesOnAChoice)
{
    // There is no fixture here, so the test switches the animations off and on by itself.
    ui::setAnimationsEnabled(false);
    QWidget screen;
    screen.resize(320, 568);
    screen.show();
    RecordingMenuDelegate delegate;
    // The screen is the parent and deletes the menu, so the test holds a plain pointer. A child
    // added to a window that is already shown needs its own show().
    auto *menu = new DropdownMenu(QRect(180, 60, 130, 220), 4, &screen);
    menu->setDelegate(&delegate);
    menu->show();
    // The selected index starts at 1 even before there are any titles.
    EXPECT_EQ(menu->selectedIndex(), 1);
    // Body (0, 10, 130, 210): the table starts at the body's top, one point narrower, 12 shorter.
    EXPECT_EQ(menu->tableView()->geometry(), QRect(0, 10, 129, 198));

    struct Case {
        int titles;
        // Below five titles the height is 36 per row, so four give 144. The case with five keeps
        // the 36 left by the single title before it, so the order of the cases is part of the
        // test.
        int height;
    } cases[] = {{4, 144}, {1, 36}, {5, 36}, {0, 0}};
    for (const Case &c : cases) {
        QStringList titles;
        for (int i = 0; i < c.titles; ++i)
            titles << QStringLiteral("排序%1").arg(i);
        menu->setTableData(titles);
        EXPECT_EQ(menu->tableView()->height(), c.height) << c.titles;
        EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), c.titles);
    }
    // With 5 or more the table keeps whatever height it had: from a fresh bubble that is the body's.
    DropdownMenu fresh(QRect(0, 0, 130, 220), 7);
    fresh.setTableData({"1", "2", "3", "4", "5", "6"});
    // Style 7 has no arrow, so the body is the full 220 high and the table 12 shorter, 208. Six
    // titles leave that height alone.
    EXPECT_EQ(fresh.tableView()->height(), 220 - 12);

    menu->setTableData({QStringLiteral("按涨幅"), QStringLiteral("按跌幅"), QStringLiteral("按成交量")});
    ui::TableViewCell *cell = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] { return (cell = menu->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 2))); }));
    EXPECT_EQ(cell->height(), 36);
    EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("按成交量"));
    EXPECT_EQ(cell->textLabel()->font().pixelSize(), 16);
    qmxtest::tap(cell);
    // This menu hides itself at once and has no popover to detach, so no waiting is needed.
    EXPECT_TRUE(menu->isHidden());
    EXPECT_EQ(menu->selectedIndex(), 2);
    ASSERT_EQ(delegate.clicks.size(), 1);
    EXPECT_EQ(delegate.clicks[0].menu, menu);
    EXPECT_EQ(delegate.clicks[0].row, 2);
    ui::setAnimationsEnabled(true);
}

// ---- the quotation title menu ----

class TitleDelegate : public QuotationTitleMenuDelegate {
public:
    // One choice with all three values the menu reports, so that a test can check that index, text
    // and type belong together.
    struct Choice {
        qint64 index;
        QString text;
        int type;
    };
    QList<Choice> choices;
    void menuItemOnClick(qint64 index, const QString &showText, int type) override
    {
        choices << Choice{index, showText, type};
    }
};

class QuotationTitleMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setAnimationsEnabled(false);
        screen.resize(320, 568);
        screen.show();
        // The menu covers the whole screen, with the bubble at the given point inside it, which is
        // how it receives taps beside the bubble. Its parent is the screen, which deletes it.
        menu = new QMXQuotationTitleMenu(screen.rect(), QPoint(115, 60), 4, &delegate, &screen);
    }
    void TearDown() override { ui::setAnimationsEnabled(true); }
    QWidget screen;
    TitleDelegate delegate;
    QMXQuotationTitleMenu *menu = nullptr;
};

TEST_F(QuotationTitleMenuTest, BubbleSizeFollowsTheTitles)
{
    EXPECT_EQ(menu->geometry(), screen.rect());
    EXPECT_EQ(menu->frame(), QRect(115, 60, 90, 308));
    // Creating the menu does not show it, although its parent is already visible; that takes
    // showTitleMenu().
    EXPECT_FALSE(menu->isVisible());

    menu->setMenuData({});
    // Without titles only the fixed parts remain, 61 wide and 12 high. The full formula is the
    // title width plus 61 by count * 44 + 12.
    EXPECT_EQ(menu->frame().size(), QSize(61, 12));

    const QStringList three = {QStringLiteral("上证指数"), QStringLiteral("深证成指"), QStringLiteral("创业板指")};
    menu->setMenuData(three);
    const int w = int(std::ceil(QMXQuotationTitleMenu::widestTitleWidth(three)));
    QFont f;
    f.setPixelSize(17);
    // The titles are measured in a 17-pixel font, not the 16 of the dropdown menu. Rounding up can
    // add just under one point, hence the tolerance.
    EXPECT_NEAR(w, QFontMetricsF(f).horizontalAdvance(QStringLiteral("上证指数")), 1.0);
    EXPECT_EQ(menu->frame(), QRect(115, 60, w + 61, 3 * 44 + 12));
    ASSERT_TRUE(menu->backgroundView());
    EXPECT_EQ(menu->backgroundView()->geometry(), menu->frame());
    // The list sits in the body below the arrow, one point narrower and 12 shorter.
    EXPECT_EQ(menu->tvMenu()->parentWidget(), menu->backgroundView());
    // The bubble is 144 high. Taking off the 10-point arrow and another 12 leaves 122 for the
    // list.
    EXPECT_EQ(menu->tvMenu()->geometry(), QRect(0, 10, w + 61 - 1, 3 * 44 + 12 - 10 - 12));

    // More than six titles keep the height the bubble had; a very long title is measured within
    // 180 points.
    QStringList seven;
    for (int i = 0; i < 6; ++i)
        seven << QStringLiteral("板块%1").arg(i);
    // Forty wide characters would run far past the limit on one line, so the measured width
    // depends on wrapping.
    seven << QString(40, QChar(0x6307));
    menu->setMenuData(seven);
    EXPECT_EQ(menu->frame().height(), 3 * 44 + 12);
    // 40 characters wrap within the 180 points: the widest line is a whole number of them.
    EXPECT_LE(menu->frame().width(), 180 + 61);
    // If a glyph is 17 points wide, ten fit in 180 and give 170 + 61 = 231, between the two
    // bounds.
    EXPECT_GE(menu->frame().width(), 150 + 61);

    // A new menu still has its initial height of 308, so the same seven titles keep 308 here,
    // against 144 in the menu that held three titles before.
    QMXQuotationTitleMenu fresh(screen.rect(), QPoint(0, 0), 4, nullptr);
    fresh.setMenuData(seven);
    EXPECT_EQ(fresh.frame().height(), 308);
    EXPECT_EQ(fresh.tvMenu()->numberOfRowsInSection(0), 7);
}

TEST_F(QuotationTitleMenuTest, ShowsOnceChoosesAndClosesOnATouchOutside)
{
    // The menu does not change this value; it comes back with the choice, so an owner can tell
    // which list was showing.
    menu->setType(5);
    menu->setMenuData({QStringLiteral("上证指数"), QStringLiteral("深证成指"), QStringLiteral("创业板指")});
    menu->showTitleMenu(&screen);
    // Showing a visible menu again must neither hide it nor add a second one, which the count of
    // children confirms.
    menu->showTitleMenu(&screen);
    EXPECT_TRUE(menu->isShow());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(screen.findChildren<QMXQuotationTitleMenu *>().size(), 1);

    // A touch outside the list: closed, the delegate hears nothing.
    qmxtest::tap(menu, QPoint(20, 500));
    EXPECT_FALSE(menu->isShow());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(delegate.choices.isEmpty());

    // So does a touch on the bubble around the list.
    menu->showTitleMenu(&screen);
    const QRect bubble = menu->backgroundView()->geometry();
    // The list starts 10 points below the bubble's top, so 3 points down hits the strip beside the
    // arrow and no row.
    qmxtest::tap(menu, QPoint(bubble.center().x(), bubble.top() + 3));
    EXPECT_FALSE(menu->isShow());
    EXPECT_TRUE(delegate.choices.isEmpty());

    // Closing must leave the same object reusable, so it is shown once more before a row is
    // chosen.
    menu->showTitleMenu(&screen);
    ui::TableViewCell *cell = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] { return (cell = menu->tvMenu()->cellForRowAtIndexPath(ui::IndexPath(0, 1))); }));
    EXPECT_EQ(cell->textLabel()->font().pixelSize(), 17);
    qmxtest::tap(cell);
    // Just one choice is recorded in total, since neither of the two earlier dismissals reported
    // anything.
    ASSERT_EQ(delegate.choices.size(), 1);
    EXPECT_EQ(delegate.choices[0].index, 1);
    EXPECT_EQ(delegate.choices[0].text, QStringLiteral("深证成指"));
    EXPECT_EQ(delegate.choices[0].type, 5);
    EXPECT_FALSE(menu->isShow());
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(QuotationTitleMenuTest, PicturesOfTheModelReplaceTheBubbles)
{
    menu->setMenuData({QStringLiteral("上证指数")});
    // Records the state before the change: the bubble's own body picture is stretchable, and the
    // model's picture loses that property below.
    EXPECT_TRUE(menu->backgroundView()->roundRectImgView()->isStretchable());
    menu->setHandleAndRoundRectImageWithModel(0);
    EXPECT_FALSE(menu->backgroundView()->roundRectImgView()->isStretchable());
    EXPECT_FALSE(menu->backgroundView()->handleImgView()->image().isNull());
    menu->removeBackgroundView();
    // Runs the event loop briefly before checking, so removal does not have to be complete when
    // the call returns.
    qmxtest::wait(5);
    EXPECT_EQ(menu->backgroundView(), nullptr);
    // The list was a child of the bubble and would be deleted with it, so it has to be handed to
    // the menu before the bubble goes.
    EXPECT_EQ(menu->tvMenu()->parentWidget(), menu);
}

} // namespace
