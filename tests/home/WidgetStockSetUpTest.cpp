// The widget's stocks in the application: the home screen's first fill of the shared code list and
// the chooser screen (load, the two sections, moves, leaving, failures) against the in-process
// stand-in.
#include "core/Session.h"
#include "home/HomeViewController.h"
#include "home/Screens.h"
#include "home/WidgetStockSetUpViewController.h"
#include "home/WidgetSuite.h"
#include "net/NetWorkManage.h"
#include "platform/ProgressHud.h"
#include "platform/ScreenRegistry.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"
#include "support/PhoneWindow.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Spelled out here and not taken from WidgetSuite.h, so a change of the key there makes these
// tests fail.
const QString kCodesKey = QStringLiteral("UserFullcodes");

// Watch-list stocks by letter: "a" is sh600000 "浦发银行", and so on.
struct Letter {
    const char *code;
    const char *name;
};
// The position in this table gives the letter: index 0 is "a" and index 6 is "g". The helpers
// index it without a bounds check, so test strings must stay within a to g, and lettersOf() has to
// be extended along with the table.
const Letter kLetters[] = {{"sh600000", "浦发银行"}, {"sz000001", "平安银行"}, {"sh601318", "中国平安"},
                           {"sz300750", "宁德时代"}, {"sz300059", "东方财富"}, {"sh600519", "贵州茅台"},
                           {"sh601398", "工商银行"}};

QString codeOf(char letter)
{
    return QString::fromLatin1(kLetters[letter - 'a'].code);
}
QString nameOf(char letter)
{
    return QString::fromUtf8(kLetters[letter - 'a'].name);
}
// "cab" -> "sh601318,sh600000,sz000001" (with `trailing`, each followed by ",").
QString codesOf(const char *letters, bool trailing = false)
{
    QStringList codes;
    for (const char *l = letters; *l; ++l)
        codes << codeOf(*l);
    // The extra comma is added when there is at least one letter, so an empty string gives empty
    // text and not a lone comma. "bc" with trailing gives "sz000001,sh601318,".
    return codes.join(QLatin1Char(',')) + (trailing && *letters ? QStringLiteral(",") : QString());
}

TEST(WidgetFirstFill, OnlyAnEmptySuiteTakesTheFirstFiveCodes)
{
    // In before and after, an unset value means that the key is missing, while QString() means
    // that it is there with empty text. The first fill treats both as empty, but the checks must
    // tell them apart.
    struct Case {
        const char *name;
        std::optional<QString> before;
        QStringList fill;
        std::optional<QString> after;
    };
    const QStringList seven{"a", "b", "c", "d", "e", "f", "g"};
    const Case cases[] = {
        {"missing: the first five, each with a comma", std::nullopt, seven, QStringLiteral("a,b,c,d,e,")},
        {"empty text: filled", QString(), {"x", "y"}, QStringLiteral("x,y,")},
        {"a user's choice stays", QStringLiteral("x,"), seven, QStringLiteral("x,")},
        {"an empty watch list writes nothing", std::nullopt, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no value is carried over from the case before.
        QTemporaryDir dir;
        platform::UserDefaults suite(dir.filePath("suite.ini"));
        if (c.before)
            suite.setString(kCodesKey, *c.before);
        HomeViewController::saveUserFullcodes(c.fill, suite);
        // Reads the file through a second object, so the check does not rest on what the first one
        // holds in memory.
        platform::UserDefaults reread(dir.filePath("suite.ini"));
        EXPECT_EQ(reread.contains(kCodesKey), c.after.has_value());
        // A missing key gives an invalid variant, whose type is UnknownType. The type is checked
        // because text with commas could otherwise come back from storage as a list.
        EXPECT_EQ(reread.value(kCodesKey).typeId(), int(c.after ? QMetaType::QString : QMetaType::UnknownType))
            << "always stored as text, never as a list";
        if (c.after) {
            EXPECT_EQ(reread.string(kCodesKey), *c.after);
        }
        // A later fetch with another watch list changes nothing once a value has text.
        HomeViewController::saveUserFullcodes({"p", "q"}, suite);
        // The case with an empty watch list is left out: its suite still has no text, so the
        // second call is free to fill it. In the others the text must stay, for example "x,y," and
        // not "p,q,".
        if (c.after && !c.after->isEmpty()) {
            EXPECT_EQ(platform::UserDefaults(dir.filePath("suite.ini")).string(kCodesKey), *c.after);
        }
    }
}

// Covers the two helpers that work on the suite: reading the codes, where missing, empty and list
// values differ, and recording the quote base, which reports by its result whether it wrote.
TEST(WidgetSuite, ReadsTheCodesAsTextAndRecordsOnlyANewQuoteBase)
{
    QTemporaryDir dir;
    platform::UserDefaults suite(dir.filePath("suite.ini"));
    EXPECT_FALSE(widgetsuite::hasStoredFullcodes(suite));
    EXPECT_TRUE(widgetsuite::storedFullcodes(suite).isNull());
    suite.setString(kCodesKey, QString());
    EXPECT_TRUE(widgetsuite::hasStoredFullcodes(suite));
    // Null and empty strings compare equal in Qt, so this line alone could not tell a missing key
    // from an empty one. hasStoredFullcodes() makes that distinction.
    EXPECT_EQ(widgetsuite::storedFullcodes(suite), QString());
    suite.setStringList(kCodesKey, {"sh600000", "sz000001"});
    EXPECT_EQ(widgetsuite::storedFullcodes(suite), "sh600000,sz000001") << "a list counts as its items joined";

    const QString base = QStringLiteral("http://127.0.0.1:4321/");
    EXPECT_TRUE(widgetsuite::recordQuoteBase(suite, base));
    EXPECT_EQ(platform::UserDefaults(dir.filePath("suite.ini")).string("ApiStockRealUrl"), base) << "written at once";
    EXPECT_FALSE(widgetsuite::recordQuoteBase(suite, base)) << "the same base is not written again";
    // An empty base is refused and does not overwrite the recorded one. The next line shows that a
    // different base is accepted again.
    EXPECT_FALSE(widgetsuite::recordQuoteBase(suite, QString()));
    EXPECT_TRUE(widgetsuite::recordQuoteBase(suite, QStringLiteral("http://quotes.example:9999/")));
}

// Runs the chooser screen by itself, without a navigation controller. A test sets the stored
// choice with setSuite() and the reply with serveWatchList(), then calls open() and waits for
// loaded(), since the screen fetches its list when opened.
class WidgetStockSetUpTest : public qmxtest::StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        // A fatal failure in the base SetUp() leaves just that function, so it has to be checked
        // here before going on.
        ASSERT_FALSE(HasFatalFailure());
        sendWithoutDelay();
        // Released here and again in TearDown(), so that no network object is shared between
        // tests.
        NetWorkManage::netWorkRelease();
        qmxtest::signIn(QStringLiteral("10001"), QStringLiteral("session"));
        // The suite is shared by the whole process, so a value from an earlier test is removed
        // first.
        setSuite(std::nullopt);
    }

    void TearDown() override
    {
        screen.reset();
        Session::current().signOut();
        NetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }

    static platform::SharedDefaults &suite() { return platform::SharedDefaults::shared(); }
    // An unset value removes the key, while QString() stores empty text. The screen treats these
    // as different states when it is left.
    static void setSuite(const std::optional<QString> &value)
    {
        if (value)
            suite().setString(kCodesKey, *value);
        else
            suite().remove(kCodesKey);
        suite().synchronize();
    }

    // The stand-in's watch list for "view", in this order.
    void serveWatchList(const char *letters)
    {
        QVariantList entries;
        // The id follows from the letter, so "a" gets 100 and "c" gets 102 wherever they stand in
        // the list.
        for (const char *l = letters; *l; ++l)
            entries << QVariantMap{{"fullcode", codeOf(*l)}, {"stockname", nameOf(*l)}, {"mystockid", 100 + (*l - 'a')}};
        standin().setReply(QStringLiteral("view"), QVariantMap{{"success", true}, {"mystocks", entries}});
    }

    void open()
    {
        // A local registry filled by the program's own registration, so the test also proves that
        // the screen can be created by its class name. The screen is owned by the fixture and
        // outlives the registry.
        ui::ScreenRegistry registry;
        registerHomeScreens(registry);
        ASSERT_TRUE(registry.contains(QStringLiteral("WidgetStockSetUpViewController")));
        screen.reset(static_cast<WidgetStockSetUpViewController *>(
            registry.create(QStringLiteral("WidgetStockSetUpViewController"))));
        // The fixed size keeps drag positions repeatable. The longest list here, seven rows of 35
        // and two headers of 20, needs 285 of the 568 in height.
        screen->resize(320, 568);
        // There is no navigation controller to drive the screen, so its view is loaded, shown and
        // told that it has appeared by hand, in that order.
        screen->loadViewIfNeeded();
        screen->show();
        screen->viewDidAppear(false);
    }

    bool loaded() const
    {
        return standin().requestCount(QStringLiteral("view")) == 1 && screen->getProgressHUD()
            && !screen->getProgressHUD()->isShowing();
    }

    // Turns a stock list back into the letters of the test tables: sh601318 followed by sh600000
    // gives "ca". A code outside the table adds no letter, so it shows up as a shorter string.
    static QString lettersOf(const QList<MyStock> &stocks)
    {
        QString out;
        for (const MyStock &s : stocks) {
            for (char l = 'a'; l <= 'g'; ++l) {
                if (codeOf(l) == s.fullcode)
                    out += QLatin1Char(l);
            }
        }
        return out;
    }

    // The names the table shows in `section`.
    QStringList shownNames(int section) const
    {
        QStringList out;
        ui::TableView *table = screen->tvStock();
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(section, row));
            // A row without a cell still gets an entry, so the positions match the expected list
            // and a failure shows which row was out of view.
            out << (cell ? cell->textLabel()->text() : QStringLiteral("<hidden>"));
        }
        return out;
    }

    // Drags row `from` by its handle onto row `onto` (or onto the header of `onto.section` when
    // onto.row is negative).
    void dragRow(const ui::IndexPath &from, const ui::IndexPath &onto)
    {
        ui::TableView *table = screen->tvStock();
        // The handle is at the right edge of the row, and a drag has to start on it to move the
        // row.
        const int x = table->viewport()->width() - 15;
        // The table gives row and header positions in content coordinates, while the drag needs
        // viewport coordinates, so the scroll offset is taken off both ends.
        const QPointF offset = table->contentOffset();
        const int fromY = int(table->rectForRowAtIndexPath(from).center().y() - offset.y());
        const QRectF target = onto.row < 0 ? table->rectForHeaderInSection(onto.section)
                                           : table->rectForRowAtIndexPath(onto);
        qmxtest::drag(table->viewport(), QPoint(x, fromY), QPoint(x, int(target.center().y() - offset.y())), 8, 120);
    }

    qmxtest::AnimationsOff animationsOff;
    std::unique_ptr<WidgetStockSetUpViewController> screen;
};

TEST_F(WidgetStockSetUpTest, LoadSplitsTheWatchListByTheStoredChoice)
{
    struct Case {
        const char *name;
        std::optional<QString> stored;
        const char *watchList;
        const char *shown;
        const char *hidden;
    };
    // Shown stocks follow the stored order and the rest follow the watch list. With "ca" stored
    // and "abc" served, c and a are shown and b is hidden. With "ea" stored, e is not in the watch
    // list and drops out, leaving a shown and b, c hidden.
    const Case cases[] = {
        {"no suite: everything hidden", std::nullopt, "ab", "", "ab"},
        {"one chosen", codesOf("a"), "ab", "a", "b"},
        {"the widget's order, not the watch list's", codesOf("ca"), "abc", "ca", "b"},
        {"the first fill's form", codesOf("bc", true), "abcd", "bc", "ad"},
        {"a stored code that left the watch list", codesOf("ea"), "abc", "a", "bc"},
        {"a single stock can still move", std::nullopt, "a", "", "a"},
        {"an empty watch list", codesOf("a"), "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // loaded() waits for exactly one request, so the request from the previous case has to be
        // forgotten.
        standin().clearRequestLog();
        setSuite(c.stored);
        serveWatchList(c.watchList);
        open();
        ASSERT_TRUE(qmxtest::waitFor([&] { return loaded(); }, 5000));
        EXPECT_EQ(standin().lastRequest(QStringLiteral("view")).field(QStringLiteral("userId")), "10001");
        EXPECT_EQ(lettersOf(screen->showArray()), QString::fromLatin1(c.shown));
        EXPECT_EQ(lettersOf(screen->hideArray()), QString::fromLatin1(c.hidden));
        QStringList shownNamesExpected, hiddenNamesExpected;
        for (const char *l = c.shown; *l; ++l)
            shownNamesExpected << nameOf(*l);
        for (const char *l = c.hidden; *l; ++l)
            hiddenNamesExpected << nameOf(*l);
        // The lists were compared above; this checks that the table's rows agree with them,
        // section by section.
        EXPECT_EQ(shownNames(0), shownNamesExpected);
        EXPECT_EQ(shownNames(1), hiddenNamesExpected);
        // Rows can be moved in editing mode only, so one stock is enough to turn it on, even if
        // nothing is shown yet.
        EXPECT_EQ(screen->tvStock()->isEditing(), *c.watchList != '\0') << "editing whenever a stock is listed";
        screen.reset();
    }
}

TEST_F(WidgetStockSetUpTest, TwoTitledSectionsOfMovableRows)
{
    setSuite(codesOf("a"));
    serveWatchList("ab");
    open();
    ASSERT_TRUE(qmxtest::waitFor([&] { return loaded(); }, 5000));
    ui::TableView *table = screen->tvStock();
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(screen->titleForHeaderInSection(table, 0), QStringLiteral("显示的自选股"));
    EXPECT_EQ(screen->titleForHeaderInSection(table, 1), QStringLiteral("不显示的自选股"));
    for (int section = 0; section < 2; ++section) {
        EXPECT_EQ(table->rectForHeaderInSection(section).height(), 20);
        // With "a" stored out of "ab", each section has exactly one row, so row 0 exists in both.
        const ui::IndexPath row(section, 0);
        EXPECT_EQ(table->rectForRowAtIndexPath(row).height(), 35);
        EXPECT_EQ(table->cellForRowAtIndexPath(row)->reuseIdentifier(), "AAAA");
        // Editing is used for moving alone: no insert or delete control, but a visible handle on
        // the row.
        EXPECT_EQ(screen->editingStyleForRowAtIndexPath(table, row), ui::TableViewEditingStyle::None);
        EXPECT_TRUE(screen->canMoveRowAtIndexPath(table, row));
        EXPECT_TRUE(table->cellForRowAtIndexPath(row)->findChild<QLabel *>("moveHandle")->isVisible());
    }
    EXPECT_TRUE(qmxtest::findByText(screen.get(), QStringLiteral("显示的自选股")));
    EXPECT_TRUE(qmxtest::findByText(screen.get(), QStringLiteral("不显示的自选股")));
    EXPECT_EQ(screen->tvStock()->isEditing(), true);
    qmxtest::screenshot(screen.get(), QStringLiteral("widget-stock-setup-editing"));
}

TEST_F(WidgetStockSetUpTest, RowsMoveByTheirHandlesAndASixthStockIsRefused)
{
    setSuite(codesOf("abcde"));
    serveWatchList("abcdefg");
    open();
    ASSERT_TRUE(qmxtest::waitFor([&] { return loaded(); }, 5000));
    // Five shown stocks are the limit, so the first two steps start from a full section.
    ASSERT_EQ(lettersOf(screen->showArray()), "abcde");
    struct Step {
        const char *name;
        ui::IndexPath from;
        ui::IndexPath onto; // row -1: the section's header
        const char *shown;
        const char *hidden;
    };
    // The steps build on each other, so their order matters. The third moves e out and leaves four
    // shown, which is why g may enter in the fourth. In the fifth, g is taken out of "gabcd" and
    // put at index 3 of "abcd", giving "abcgd": the target index counts after the removal.
    const Step steps[] = {
        {"a sixth stock jumps back", {1, 0}, {0, 2}, "abcde", "fg"},
        {"onto the shown header: still refused", {1, 1}, {0, -1}, "abcde", "fg"},
        {"a shown stock into the hidden section", {0, 4}, {1, 1}, "abcd", "feg"},
        {"then a hidden one into the shown section", {1, 2}, {0, 0}, "gabcd", "fe"},
        {"within the shown section", {0, 0}, {0, 3}, "abcgd", "fe"},
        {"within the hidden section", {1, 1}, {1, 0}, "abcgd", "ef"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        dragRow(s.from, s.onto);
        EXPECT_EQ(lettersOf(screen->showArray()), QString::fromLatin1(s.shown));
        EXPECT_EQ(lettersOf(screen->hideArray()), QString::fromLatin1(s.hidden));
        QStringList names;
        for (const char *l = s.shown; *l; ++l)
            names << nameOf(*l);
        // A refused move must also be undone on screen, so the visible rows are compared with the
        // expected list after each step, not just the data.
        EXPECT_EQ(shownNames(0), names) << "the table shows the lists";
    }
    // The text follows the order left by the moves and has no trailing comma, unlike the first
    // fill.
    EXPECT_EQ(screen->createWidgetFullcodes(), codesOf("abcgd"));
}

TEST_F(WidgetStockSetUpTest, LeavingWritesOnlyAChangedText)
{
    struct Case {
        const char *name;
        std::optional<QString> stored;
        std::function<void(WidgetStockSetUpViewController &)> edit;
        std::optional<QString> written; // nothing when unset
    };
    const auto none = [](WidgetStockSetUpViewController &) {};
    // Moves the first shown row to the top of the hidden section until none is left. Each move
    // shortens the shown list by one, so the loop ends.
    const auto hideAll = [](WidgetStockSetUpViewController &s) {
        while (!s.showArray().isEmpty())
            s.moveRowAtIndexPath(s.tvStock(), ui::IndexPath(0, 0), ui::IndexPath(1, 0));
    };
    // The target row is the current size of the shown list, which means after its last row: "ca"
    // with b added becomes "cab".
    const auto showFirstHidden = [](WidgetStockSetUpViewController &s) {
        s.moveRowAtIndexPath(s.tvStock(), ui::IndexPath(1, 0), ui::IndexPath(0, int(s.showArray().size())));
    };
    // The comparison is on the text, not on the stocks: the first fill's "c,a," form holds the
    // same choice as "c,a" but is rewritten because of its last comma. With no suite an empty text
    // is written although nothing was chosen, so the key exists afterwards.
    const Case cases[] = {
        {"unchanged: nothing", codesOf("ca"), none, std::nullopt},
        {"the first fill's form is rewritten", codesOf("ca", true), none, codesOf("ca")},
        {"no suite: always written", std::nullopt, none, QString()},
        {"the shown section emptied", codesOf("ca"), hideAll, QString()},
        {"a stock added", codesOf("ca"), showFirstHidden, codesOf("cab")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSuite(c.stored);
        serveWatchList("abc");
        standin().clearRequestLog();
        open();
        ASSERT_TRUE(qmxtest::waitFor([&] { return loaded(); }, 5000));
        qmxtest::wait(100); // the suite's own writes above have been noticed
        // Created after the pause above, so it counts the writes made by leaving and not those of
        // setSuite().
        QSignalSpy changed(&suite(), &platform::SharedDefaults::changed);
        c.edit(*screen);
        qmxtest::tap(qmxtest::findByObjectName(screen.get(), QStringLiteral("backButton")));
        if (c.written) {
            ASSERT_TRUE(qmxtest::waitFor([&] { return changed.count() > 0; }, 3000));
            EXPECT_EQ(suite().value(kCodesKey).typeId(), int(QMetaType::QString));
            EXPECT_EQ(suite().string(kCodesKey), *c.written);
            // The written text is empty in two cases, and there this check tells a stored empty
            // text from a missing key.
            EXPECT_TRUE(suite().contains(kCodesKey));
        } else {
            // There is no event to wait for when nothing should happen, so a fixed time is given
            // for an unwanted write to show up.
            qmxtest::wait(300);
            EXPECT_EQ(changed.count(), 0) << "no write, so no widget wakes";
            // The stored value is set in the one case that expects no write, so it can be read
            // here without a check.
            EXPECT_EQ(suite().string(kCodesKey), *c.stored);
        }
        screen.reset();
    }
}

TEST_F(WidgetStockSetUpTest, AFailedFetchShowsTheToastAndKeepsTheChoice)
{
    // The reply fails in two ways, with status 500 and a body that is not JSON.
    standin().setReply(QStringLiteral("view"), QByteArray("not json"), 500);
    setSuite(codesOf("ab"));
    open();
    // Waits for the message and not for loaded(), since the failure toast is what the test is
    // about.
    ASSERT_TRUE(qmxtest::waitFor(
        [&] { return qmxtest::findByText(screen.get(), QStringLiteral("获取数据失败，网络不给力!")); }, 5000));
    EXPECT_FALSE(screen->getProgressHUD()->isShowing());
    EXPECT_TRUE(screen->showArray().isEmpty());
    EXPECT_TRUE(screen->hideArray().isEmpty());
    // The lists are empty here just as they are for an empty watch list, so this flag is what
    // tells a failed load from a real one. Writing the empty lists on leaving would erase the
    // stored "ab".
    EXPECT_FALSE(screen->hasLoaded());
    // Leaving an empty screen must not erase the widget's stocks.
    screen->backAction();
    // Allows time for a late write before the stored text is compared.
    qmxtest::wait(200);
    EXPECT_EQ(suite().string(kCodesKey), codesOf("ab"));
    // A refusal from the server is a failure too, not an empty watch list.
    screen.reset();
    // This reply is well formed and carries an empty list, so the success field alone marks it as
    // a refusal. The old screen was destroyed first, which keeps its toast from being found in
    // place of the new one.
    standin().setReply(QStringLiteral("view"), QVariantMap{{"success", false}, {"mystocks", QVariantList()}});
    open();
    ASSERT_TRUE(qmxtest::waitFor(
        [&] { return qmxtest::findByText(screen.get(), QStringLiteral("获取数据失败，网络不给力!")); }, 5000));
    EXPECT_FALSE(screen->hasLoaded());
}

} // namespace
