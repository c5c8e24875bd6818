// The left menu on a list written for the test: its rows, groups, badges, header and delegate.
#include "MenuFixture.h"

#include "core/CommonUtil.h"
#include "platform/Bundle.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QFile>
#include <QFontMetricsF>

#include <cmath>

using namespace menutest;

namespace {

// These tests build the left menu on a property list written to a temporary folder, drive it with
// taps, counts and users, and compare its rows, cell parts and recorded delegate calls with fixed
// values. The fixture's set-up opens a fresh database and writes the default list, so a test that
// needs other entries must rewrite the list before makeMenu. makeMenu has to run before any row or
// cell helper, since those dereference the menu it creates. Two parameterised suites repeat one
// body over tables of badge counts and of unreadable lists. The last test leaves the written list
// aside and holds the application's own list to the numbering the menu relies on.
class LeftMenuView : public MenuFixture {};

QString arrowOf(QWidget *arrow) { return arrow ? arrow->property("imageName").toString() : QStringLiteral("<none>"); }

TEST_F(LeftMenuView, RowsComeFromTheListInNumberOrderWithOpenGroupsExpandedAndTextValuesConverted)
{
    makeMenu();
    // Group 6 is closed, group 11 ("true" as text) is open with the market after it.
    EXPECT_EQ(rowNumbers(), (QList<int>{1, 2, 3, 4, 5, 6, 10, 11, MainLeftMenuView::MarketNumber}));
    // The closed group 6 has no child rows, yet its item keeps both children, so they can be
    // examined without opening it.
    const MainLeftMenuItem::Ptr group = menu()->getItemWithItemId(6);
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->hasItemChild); // "YES"
    ASSERT_EQ(group->itemChild.size(), 2);
    EXPECT_EQ(group->itemChild.at(0)->number, 7); // sorted by number
    EXPECT_TRUE(group->itemChild.at(0)->isChild); // "1"
    EXPECT_EQ(menu()->getItemWithItemId(2)->itemName, QStringLiteral("好友动态"));
    // Item 8 has no row while group 6 is closed; the lookup goes through the items and their
    // children, not through the visible rows.
    EXPECT_EQ(menu()->getItemWithItemId(8)->viewController, QStringLiteral("Screen8")); // one level of children
    // Number 9 is nowhere in the test's list, and an unknown number answers a null pointer.
    EXPECT_FALSE(menu()->getItemWithItemId(9));

    // Parent rows 49 high in "MainMenuCell", the market's child row 57 in "MainMenuChildCell".
    const int market = rowOf(MainLeftMenuView::MarketNumber);
    EXPECT_EQ(menu()->tvMenu()->rectForRowAtIndexPath(ui::IndexPath(0, 0)).height(), 49);
    EXPECT_EQ(menu()->tvMenu()->rectForRowAtIndexPath(ui::IndexPath(0, market)).height(), 57);
    // cell() scrolls to the row first and waits up to two seconds for its cell, so rows below the
    // visible part can be asked for too.
    EXPECT_EQ(cell(0)->reuseIdentifier(), MainLeftMenuView::CellIdentifier);
    EXPECT_EQ(cell(market)->reuseIdentifier(), MainLeftMenuView::ChildCellIdentifier);
    EXPECT_EQ(cell(0)->selectedBackgroundColor(), QColor(0, 0, 0, 128));
    auto *name = qobject_cast<QLabel *>(part(0, MainLeftMenuView::NameTag));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("社区"));
    // The label is as wide as its text in its own font, rounded up to whole pixels: an advance of
    // 43.2 gives 44, so the last character is not cut.
    EXPECT_EQ(name->width(), int(std::ceil(QFontMetricsF(name->font()).horizontalAdvance(name->text()))));

    // The panel and the framed avatar.
    EXPECT_EQ(menu()->palette().color(QPalette::Window), QColor(36, 36, 36));
    QWidget *frame = ui::viewWithTag(menu(), MainLeftMenuView::AvatarFrameTag);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->property("cornerRadius").toDouble(), 4.0);
    EXPECT_EQ(frame->property("borderColor").value<QColor>(), QColor(89, 89, 89));
}

TEST_F(LeftMenuView, AGroupOtherThanTheComponentsOpensAndClosesUnderItselfWithoutTellingTheDelegate)
{
    makeMenu();
    // Looked up once and reused below: children are inserted after the group, so its own row stays
    // the same when it opens and closes.
    const int row = rowOf(6);
    EXPECT_TRUE(part(row, MainLeftMenuView::ArrowTag)->isVisible());
    EXPECT_EQ(arrowOf(part(row, MainLeftMenuView::ArrowTag)), MainLeftMenuView::ArrowRightImage);

    tapRow(row);
    // The children appear directly after their group as 7, 8, although the list file gives 8
    // first.
    EXPECT_EQ(rowNumbers(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, MainLeftMenuView::MarketNumber}));
    EXPECT_TRUE(menu()->getItemWithItemId(6)->isOpenChild);
    // The part is fetched again after the tap, so the check does not depend on the earlier cell
    // surviving the change of rows.
    EXPECT_EQ(arrowOf(part(row, MainLeftMenuView::ArrowTag)), MainLeftMenuView::ArrowDownImage);
    // The table must agree with childArray: nine rows plus the two children of group 6 make
    // eleven.
    EXPECT_EQ(menu()->tvMenu()->numberOfRowsInSection(0), 11);
    EXPECT_EQ(cell(row + 1)->reuseIdentifier(), MainLeftMenuView::ChildCellIdentifier);
    // A child cell has the arrow widget too, but hidden, which is why the test asks for visibility
    // and not for absence.
    EXPECT_FALSE(part(row + 1, MainLeftMenuView::ArrowTag)->isVisible());

    tapRow(row);
    EXPECT_EQ(rowNumbers(), (QList<int>{1, 2, 3, 4, 5, 6, 10, 11, MainLeftMenuView::MarketNumber}));
    EXPECT_FALSE(menu()->getItemWithItemId(6)->isOpenChild);
    EXPECT_EQ(arrowOf(part(row, MainLeftMenuView::ArrowTag)), MainLeftMenuView::ArrowRightImage);
    EXPECT_EQ(menu()->tvMenu()->numberOfRowsInSection(0), 9);
    EXPECT_TRUE(delegate.clicks.isEmpty());
}

TEST_F(LeftMenuView, ATapOnTheComponentsGroupReachesTheDelegateAndKeepsTheGroupOpen)
{
    makeMenu();
    const int row = rowOf(MainLeftMenuView::ComponentsNumber);
    // Two taps, because a group that toggled would be closed after the first and open again after
    // the second; checking the rows after each one catches both.
    for (int i = 0; i < 2; ++i) {
        tapRow(row);
        // A fatal check, since last() must not be called on an empty list.
        ASSERT_EQ(delegate.clicks.size(), i + 1);
        EXPECT_EQ(delegate.clicks.last().row, unsigned(row));
        EXPECT_EQ(delegate.clicks.last().number, MainLeftMenuView::ComponentsNumber);
        EXPECT_EQ(rowNumbers(), (QList<int>{1, 2, 3, 4, 5, 6, 10, 11, MainLeftMenuView::MarketNumber}));
    }
    // A child row goes to the delegate as well, with its own row.
    tapRow(row + 1);
    ASSERT_EQ(delegate.clicks.size(), 3);
    EXPECT_EQ(delegate.clicks.last().row, unsigned(row + 1));
    EXPECT_EQ(delegate.clicks.last().number, MainLeftMenuView::MarketNumber);
}

TEST_F(LeftMenuView, ARowWithACountSendsTheCountAndThenShowsNoBadge)
{
    makeMenu();
    // The first argument is the count of my messages and lands on the item numbered 4, which lies
    // in row 3 because rows count from zero.
    menu()->setNewNumWithMyMsgNum(7, 0, 0, 0, 0); // my messages: row 3
    QWidget *badge = part(3, MainLeftMenuView::BadgeTag);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());

    tapRow(3);
    ASSERT_EQ(delegate.clicks.size(), 1);
    EXPECT_EQ(delegate.clicks[0].row, 3u);
    EXPECT_EQ(delegate.clicks[0].number, 4);
    // The delegate gets the count as it was before the tap, while the item itself is already back
    // at 0 when the tap has been handled.
    EXPECT_EQ(delegate.clicks[0].newNum, 7);
    EXPECT_EQ(menu()->getItemWithItemId(4)->newNum, 0);
    EXPECT_FALSE(part(3, MainLeftMenuView::BadgeTag)->isVisible());

    // A second tap has nothing left to send.
    tapRow(3);
    ASSERT_EQ(delegate.clicks.size(), 2);
    EXPECT_EQ(delegate.clicks[1].newNum, 0);
}

// One count on one row and the badge expected for it. When shown is false the text, font size and
// frame are not compared; when dot is true the font size is not.
struct BadgeCase {
    const char *name;
    int row;   // rows 0-4: community, friends' feed, friend requests, my messages, chat
    int count;
    bool shown;
    bool dot;
    QString text;
    int fontSize;
    QRect frame;
};

// GoogleTest finds this through the argument's type, so it must stay in the namespace of
// BadgeCase; without it a failure would print the struct as raw bytes.
void PrintTo(const BadgeCase &c, std::ostream *os) { *os << c.name; }

// Adds GetParam to the usual menu set-up, so every case starts with its own menu and database.
class BadgeTable : public MenuFixture, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(BadgeTable, TheBadgeOfARow)
{
    const BadgeCase &c = GetParam();
    makeMenu();
    // The other four rows stay at zero, and the array is indexed by row, not by argument position.
    // For RequestsNine it becomes {0, 0, 9, 0, 0}, and the 9 is passed as the fifth argument.
    int counts[5] = {0, 0, 0, 0, 0};
    counts[c.row] = c.count;
    // The counts by row: talkie, friend, addFriend, myMsg, chat.
    menu()->setNewNumWithMyMsgNum(counts[3], counts[1], counts[4], counts[0], counts[2]);
    // The stored count is exact even where the badge shows only a dot, as with 10005 on row 0.
    EXPECT_EQ(menu()->childArray().at(c.row)->newNum, c.count);
    auto *badge = qobject_cast<QPushButton *>(part(c.row, MainLeftMenuView::BadgeTag));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->isVisible(), c.shown);
    if (!c.shown)
        return;
    EXPECT_EQ(badge->geometry(), c.frame);
    EXPECT_EQ(badge->text(), c.text);
    // A dot is a background picture without text, a number is text without a picture.
    EXPECT_EQ(badge->property("backgroundImage").toString(), c.dot ? MainLeftMenuView::DotImage : QString());
    if (!c.dot) {
        EXPECT_EQ(badge->font().pixelSize(), c.fontSize);
    }
}

// Left, top, width, height. The two frames share a centre to within half a pixel: 174 + 7 = 181
// and 18 + 7 = 25 for the dot, 170 + 10.5 = 180.5 and 15 + 10.5 = 25.5 for the number.
const QRect Dot(174, 18, 14, 14);
const QRect Number(170, 15, 21, 21);

// The friends' feed draws a dot from 1 upwards. On the numbered rows the font drops from 18 to 13
// pixels between 9 and 10, so that longer texts share the same frame, and 9999 is still written
// out. Zero hides the badge on both kinds. The name field becomes part of the test name, so it
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    LeftMenu, BadgeTable,
    ::testing::Values(BadgeCase{"FeedOne", 1, 1, true, true, QString(), 0, Dot},
                      BadgeCase{"FeedMany", 1, 37, true, true, QString(), 0, Dot},
                      BadgeCase{"CommunityHuge", 0, 10005, true, true, QString(), 0, Dot},
                      BadgeCase{"RequestsNine", 2, 9, true, false, QStringLiteral("9"), 18, Number},
                      BadgeCase{"RequestsTen", 2, 10, true, false, QStringLiteral("10"), 13, Number},
                      BadgeCase{"ChatJustBelowTheDot", 4, 9999, true, false, QStringLiteral("9999"), 13, Number},
                      BadgeCase{"MessagesOne", 3, 1, true, false, QStringLiteral("1"), 18, Number},
                      BadgeCase{"MessagesNone", 3, 0, false, false, QString(), 0, {}},
                      BadgeCase{"FeedNone", 1, 0, false, false, QString(), 0, {}}),
    [](const ::testing::TestParamInfo<BadgeCase> &info) { return std::string(info.param.name); });

// Counts are stored by row position, but a badge is drawn by the entry's number; entries 20 to 24
// in the first five rows tell the two apart.
TEST_F(LeftMenuView, OnlyEntriesOneToFiveCarryBadges)
{
    // The same counts on a list whose first rows are other entries draw nothing.
    writeList(QVariantList{entry(20, QStringLiteral("a")), entry(21, QStringLiteral("b")), entry(22, QStringLiteral("c")),
                           entry(23, QStringLiteral("d")), entry(24, QStringLiteral("e"))});
    makeMenu();
    menu()->setNewNumWithMyMsgNum(3, 3, 3, 3, 3);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(menu()->childArray().at(row)->newNum, 3);
        EXPECT_FALSE(part(row, MainLeftMenuView::BadgeTag)->isVisible()) << row;
    }
}

TEST_F(LeftMenuView, AMinusOneAnywhereChangesNoCount)
{
    makeMenu();
    // In argument order 4 goes to row 3, 2 to row 1, 5 to row 4, 1 to row 0 and 3 to row 2, which
    // leaves the rows at 1, 2, 3, 4, 5.
    menu()->setNewNumWithMyMsgNum(4, 2, 5, 1, 3);
    const QList<int> before{1, 2, 3, 4, 5};
    // The -1 takes each argument position once, with valid counts around it, so a call that
    // applied the valid ones before meeting the -1 would show up.
    const QList<QList<int>> calls{{-1, 3, 3, 3, 3}, {3, -1, 3, 3, 3}, {3, 3, -1, 3, 3}, {3, 3, 3, -1, 3}, {3, 3, 3, 3, -1}};
    for (const QList<int> &call : calls) {
        menu()->setNewNumWithMyMsgNum(call[0], call[1], call[2], call[3], call[4]);
        QList<int> counts;
        for (int row = 0; row < 5; ++row)
            counts << menu()->childArray().at(row)->newNum;
        EXPECT_EQ(counts, before);
    }
    EXPECT_EQ(qobject_cast<QPushButton *>(part(2, MainLeftMenuView::BadgeTag))->text(), QStringLiteral("3"));
}

TEST_F(LeftMenuView, TheHeaderShowsTheUserAndTheSameUserAgainOnlyRedrawsIt)
{
    qmxtest::signIn(QStringLiteral("601"));
    // Components are stored for the signed-in user, so the sign-in has to come first.
    storeComponents({{QStringLiteral("报纸"), 2}, {QStringLiteral("擂台"), 1}});
    makeMenu();
    menu()->setGetComponentsForHttp(false);

    QMXUser user;
    user.userId = QStringLiteral("601");
    user.name = QStringLiteral("老股民Wang");
    user.userLevel = 0;
    menu()->setUserInfo(&user);
    // The two stored components take the numbers following the group's 11, so they become 12 and
    // 13 and stand before the market.
    EXPECT_EQ(rowNumbers(), (QList<int>{1, 2, 3, 4, 5, 6, 10, 11, 12, 13, MainLeftMenuView::MarketNumber}));
    QFont font;
    font.setPixelSize(22);
    // The width is the text's advance in a 22 pixel font, rounded up, plus 5 pixels.
    const int width = int(std::ceil(QFontMetricsF(font).horizontalAdvance(user.name))) + 5;
    EXPECT_EQ(menu()->lbUserName()->text(), user.name);
    EXPECT_EQ(menu()->lbUserName()->width(), width);
    // QRect::right() is the last column inside the rectangle, hence the + 1 before the gap of 5. A
    // label at 100 with width 60 has right() 159, and the edit mark starts at 165.
    EXPECT_EQ(menu()->ivEdit()->x(), menu()->lbUserName()->geometry().right() + 1 + 5);
    EXPECT_FALSE(menu()->igVipIco()->isVisible());

    // Another component stored meanwhile: the same user again does not read the table.
    storeComponents({{QStringLiteral("报纸"), 2}, {QStringLiteral("擂台"), 1}, {QStringLiteral("传闻"), 3}});
    user.name = QStringLiteral("王");
    user.userLevel = 2;
    // The name, its width, the edit mark and the level icon follow the new values, while the rows
    // keep the two components read the first time.
    menu()->setUserInfo(&user);
    EXPECT_EQ(rowNumbers(), (QList<int>{1, 2, 3, 4, 5, 6, 10, 11, 12, 13, MainLeftMenuView::MarketNumber}));
    EXPECT_EQ(menu()->lbUserName()->text(), QStringLiteral("王"));
    EXPECT_EQ(menu()->lbUserName()->width(), int(std::ceil(QFontMetricsF(font).horizontalAdvance(QStringLiteral("王")))) + 5);
    EXPECT_EQ(menu()->ivEdit()->x(), menu()->lbUserName()->geometry().right() + 1 + 5);
    EXPECT_TRUE(menu()->igVipIco()->isVisible());

    // Another user does.
    qmxtest::signIn(QStringLiteral("602"));
    storeComponents({{QStringLiteral("日历"), 4}});
    user.userId = QStringLiteral("602");
    // The same object is passed again with a changed id, so the menu can notice another user only
    // by something it kept itself, not by comparing the pointer.
    menu()->setUserInfo(&user);
    EXPECT_EQ(rowNumbers(), (QList<int>{1, 2, 3, 4, 5, 6, 10, 11, 12, MainLeftMenuView::MarketNumber}));
    EXPECT_EQ(menu()->getItemWithItemId(12)->itemName, QStringLiteral("日历"));

    // No user changes nothing.
    menu()->setUserInfo(nullptr);
    // A null user is ignored, and the previous one stays in place.
    EXPECT_EQ(menu()->user()->userId, QStringLiteral("602"));
}

TEST_F(LeftMenuView, StoredComponentsAreListedUnderTheGroupInNumericSortOrderBeforeTheMarket)
{
    qmxtest::signIn(QStringLiteral("611"));
    // Sort numbers chosen to separate number order from text order: descending by number gives 10,
    // 3, 1, while descending by text would give 3, 10, 1.
    storeComponents({{QStringLiteral("c3"), 3}, {QStringLiteral("c1"), 1}, {QStringLiteral("c10"), 10}});
    makeMenu();
    menu()->setGetComponentsForHttp(false);
    QMXUser user;
    user.userId = QStringLiteral("611");
    menu()->setUserInfo(&user);

    const int group = rowOf(MainLeftMenuView::ComponentsNumber);
    QStringList names;
    QList<int> numbers;
    // Runs to the last row, so a stray row after the market would fail the comparison as well.
    for (int row = group + 1; row < menu()->childArray().size(); ++row) {
        names << menu()->childArray().at(row)->itemName;
        numbers << menu()->childArray().at(row)->number;
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("c10"), QStringLiteral("c3"), QStringLiteral("c1"), QStringLiteral("组件市场")}));
    // Numbers are handed out in display order from 12 on; they are not the sort numbers, so c10
    // has 12.
    EXPECT_EQ(numbers, (QList<int>{12, 13, 14, MainLeftMenuView::MarketNumber}));
    const MainLeftMenuItem::Ptr first = menu()->getItemWithItemId(12);
    EXPECT_TRUE(first->isChild);
    EXPECT_TRUE(first->isComponents);
    EXPECT_EQ(first->parentNumber, 11);
    EXPECT_TRUE(menu()->getItemWithItemId(MainLeftMenuView::MarketNumber)->isComponents);
    // With the components listed the group counts as finished, and its loading mark is hidden.
    EXPECT_TRUE(menu()->getItemWithItemId(MainLeftMenuView::ComponentsNumber)->isFinish);
    EXPECT_FALSE(part(group, MainLeftMenuView::LoadingMarkTag)->isVisible());

    // A component row shows its logo URL, the market its bundle picture.
    auto *logo = qobject_cast<QMXImageAndDownFile *>(part(group + 1, MainLeftMenuView::IconTag));
    ASSERT_NE(logo, nullptr);
    // Either value passes: the check settles that the row names no bundle picture, not how far the
    // logo's loading has come.
    EXPECT_TRUE(logo->imageName().isEmpty() || logo->imageName() == QMXImageAndDownFile::LoadingImage);
    // Three components follow the group, so the market is the fourth row after it.
    auto *marketIcon = qobject_cast<QMXImageAndDownFile *>(part(group + 4, MainLeftMenuView::IconTag));
    ASSERT_NE(marketIcon, nullptr);
    EXPECT_EQ(marketIcon->imageName(), QStringLiteral("main_left_menu_icon_community"));
    EXPECT_TRUE(marketIcon->urlPath().isEmpty());
}

TEST_F(LeftMenuView, ATapOnTheHeaderGoesToTheDelegate)
{
    makeMenu();
    qmxtest::tap(menu()->headerButton(), QPoint(60, 60));
    // Header taps are counted apart from row clicks, so a tap reported as both would be noticed.
    EXPECT_EQ(delegate.headerTaps, 1);
    EXPECT_TRUE(delegate.clicks.isEmpty());
}

struct BadListCase {
    const char *name;
    QByteArray content; // empty: no file at all
};

void PrintTo(const BadListCase &c, std::ostream *os) { *os << c.name; }

class BadList : public MenuFixture, public ::testing::WithParamInterface<BadListCase> {};

TEST_P(BadList, GivesAnEmptyMenuThatStillTakesEveryCall)
{
    // A name other than that of the list written in the set-up, so in the case without content
    // there really is no file at this path.
    const QString path = m_dir.filePath(QStringLiteral("bad.plist"));
    if (!GetParam().content.isEmpty()) {
        // The file lives in this block on purpose: it is closed, and its data flushed, before
        // makeMenu reads the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().content);
    }
    makeMenu(path);
    EXPECT_TRUE(menu()->childArray().isEmpty());
    EXPECT_EQ(menu()->tvMenu()->numberOfRowsInSection(0), 0);
    qmxtest::signIn(QStringLiteral("620"));
    QMXUser user;
    user.userId = QStringLiteral("620");
    menu()->setUserInfo(&user);
    // There are no rows to take these counts, so the call must manage without the first five
    // items.
    menu()->setNewNumWithMyMsgNum(1, 1, 1, 1, 1);
    // Asks for components while there is no group 11 to put them under; the list must still be
    // empty afterwards.
    menu()->sendHttpForMyComponents();
    EXPECT_TRUE(menu()->childArray().isEmpty());
    EXPECT_TRUE(menu()->getComponentsForHttp());
}

// The cases fail at successive stages: no file, text that is not XML, XML that breaks off, then
// two well-formed lists of the wrong shape, one with a dictionary as its root and one whose array
// holds no dictionaries.
INSTANTIATE_TEST_SUITE_P(
    LeftMenu, BadList,
    ::testing::Values(BadListCase{"Missing", {}},
                      BadListCase{"NotXml", "this is no list"},
                      BadListCase{"Truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict><key>Number"},
                      BadListCase{"RootIsADictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Number</key>"
                                                       "<integer>1</integer></dict></plist>"},
                      BadListCase{"ElementsAreNoDictionaries", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>"
                                                               "<string>1</string><integer>2</integer></array></plist>"}),
    [](const ::testing::TestParamInfo<BadListCase> &info) { return std::string(info.param.name); });

TEST_F(LeftMenuView, TheBundleListKeepsTheNumberRules)
{
    const QString path = MainLeftMenuView::bundleListPath();
    ASSERT_FALSE(path.isEmpty());
    makeMenu(path);
    const QList<int> numbers = rowNumbers();
    ASSERT_GE(numbers.size(), 6);
    // Entries 1 to 5 first, numbers rising, entry 11 with the market in it. The components take
    // the numbers after 11, so the only top-level entries after it (the voice assistant and the V
    // application) are numbered above the market, out of their reach.
    EXPECT_EQ(numbers.mid(0, 5), (QList<int>{1, 2, 3, 4, 5}));
    // Strictly rising, so a number used twice fails here too.
    for (int i = 1; i < numbers.size(); ++i)
        EXPECT_LT(numbers[i - 1], numbers[i]);
    QList<int> topAfterComponents;
    for (const MainLeftMenuItem::Ptr &item : menu()->childArray())
        if (!item->isChild && item->number > MainLeftMenuView::ComponentsNumber)
            topAfterComponents << item->number;
    // Items are found by number alone: a top-level entry numbered 12 would share its number with
    // the first stored component.
    for (const int n : topAfterComponents)
        EXPECT_GT(n, MainLeftMenuView::MarketNumber) << n;
    ASSERT_TRUE(menu()->getItemWithItemId(200001));
    ASSERT_TRUE(menu()->getItemWithItemId(200002));
    EXPECT_EQ(menu()->getItemWithItemId(200001)->viewController, "QASpeechSystemController");
    EXPECT_EQ(menu()->getItemWithItemId(200002)->viewController, "UserAuthenticationVC");
    EXPECT_TRUE(menu()->getItemWithItemId(MainLeftMenuView::MarketNumber));
    // Every entry's picture is in the bundle.
    for (const int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, MainLeftMenuView::MarketNumber, 200001, 200002}) {
        // The lookup also reaches children of closed groups, so a picture is checked whether or
        // not its entry has a row.
        const MainLeftMenuItem::Ptr item = menu()->getItemWithItemId(n);
        ASSERT_TRUE(item) << n;
        EXPECT_TRUE(platform::Bundle::hasImage(item->itemImage)) << n;
    }
    // These names are constants of the view and not entries of the list, so the loop above does
    // not cover them.
    for (const QString &name : {MainLeftMenuView::ArrowDownImage, MainLeftMenuView::ArrowRightImage, MainLeftMenuView::DotImage})
        EXPECT_TRUE(platform::Bundle::hasImage(name)) << qPrintable(name);
}

} // namespace
