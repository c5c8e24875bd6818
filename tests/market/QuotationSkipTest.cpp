// The quote screen router over its tables: every shortcut code, the four indexes by skip type, a
// plate, a stock and an entry without a kind; and the watch lists' list-or-view table.
#include "market/QuotationSkip.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/SqlQuery.h"
#include "market/StockInformation.h"
#include "market/ViewListSQL.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "support/WidgetHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The screens the router opens, by their class names.
class IndexViewController : public QMXBaseViewController {
    Q_OBJECT
};
class IndexShareTimeLandscape : public QMXBaseViewController {
    Q_OBJECT
};
class IndexKLineLandscape : public QMXBaseViewController {
    Q_OBJECT
};
class StockViewController : public QMXBaseViewController {
    Q_OBJECT
};
class ShareTimeLandscape : public QMXBaseViewController {
    Q_OBJECT
};
class KLineLandscape : public QMXBaseViewController {
    Q_OBJECT
};
class PlateListViewController : public QMXBaseViewController {
    Q_OBJECT
};
class RankListViewController : public QMXBaseViewController {
    Q_OBJECT
};
class MyStockListController : public QMXBaseViewController {
    Q_OBJECT
};
class FriendStockListViewController : public QMXBaseViewController {
    Q_OBJECT
};
// The screen that showed the keyboard.
class SourceScreen : public QMXBaseViewController {
    Q_OBJECT
};

// Sets only the four fields the router tests vary; the rest keep their defaults. fdm is the
// prefixed code, such as "sh600000", dm the bare "600000", and type decides which kind of entry it
// is.
StockInformation skipEntry(const QString &fdm, const QString &dm, const QString &jc, const QString &type)
{
    StockInformation info;
    info.fdm = fdm;
    info.dm = dm;
    info.jc = jc;
    info.type = type;
    return info;
}

StockInformation shortcut(const char *code)
{
    return skipEntry(QStringLiteral("kj") + code, QString::fromLatin1(code), QString(), QStringLiteral("kj"));
}

class QuotationSkipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dbDir.isValid());
        // The shared database is dropped before the directory changes and is first asked for after
        // that, so the tests work in the temporary directory and not on a database an earlier test
        // left open.
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dbDir.path());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        // Each key is the class name itself, because topName() reports class names and the tables
        // compare against them. A screen added here also needs its name in the list in TearDown.
        r.add<IndexViewController>(QStringLiteral("IndexViewController"));
        r.add<IndexShareTimeLandscape>(QStringLiteral("IndexShareTimeLandscape"));
        r.add<IndexKLineLandscape>(QStringLiteral("IndexKLineLandscape"));
        r.add<StockViewController>(QStringLiteral("StockViewController"));
        r.add<ShareTimeLandscape>(QStringLiteral("ShareTimeLandscape"));
        r.add<KLineLandscape>(QStringLiteral("KLineLandscape"));
        r.add<PlateListViewController>(QStringLiteral("PlateListViewController"));
        r.add<RankListViewController>(QStringLiteral("RankListViewController"));
        r.add<MyStockListController>(QStringLiteral("MyStockListController"));
        r.add<FriendStockListViewController>(QStringLiteral("FriendStockListViewController"));
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        // The wait lasts until the navigation holds at least one controller: freshSource()
        // replaces that stack, so the launch must have filled it first.
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
        auto user = std::make_shared<QMXUser>();
        user->userId = QStringLiteral("1001");
        m_delegate->rootController()->setUser(user);
    }

    void TearDown() override
    {
        // The delegate goes first, while the database, cache and services its screens may still
        // use exist.
        m_delegate.reset();
        // The stand-in screens leave the registry: later cases open the real ones.
        for (const char *name : {"IndexViewController", "IndexShareTimeLandscape", "IndexKLineLandscape",
                                 "StockViewController", "ShareTimeLandscape", "KLineLandscape", "PlateListViewController",
                                 "RankListViewController", "MyStockListController", "FriendStockListViewController"})
            ui::ScreenRegistry::instance().remove(QString::fromLatin1(name));
        QMXCache::shareQMXCache().setCache({});
        QuotationSkip::quotationSkipRelease();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
        platform::Services::reset();
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }

    // A fresh stack: the root controller and the screen that showed the keyboard.
    SourceScreen *freshSource()
    {
        auto *source = new SourceScreen;
        // The stack is now exactly two deep, so one screen opened by the router makes three.
        nav()->setViewControllers({m_delegate->rootController(), source}, false);
        nav()->finishTransition();
        // Cleared last, so that entries written while the stack was replaced are not mistaken for
        // the router's.
        QMXCache::shareQMXCache().setCache({});
        return source;
    }
    QString topName() const
    {
        nav()->finishTransition();
        return QString::fromLatin1(nav()->topViewController()->metaObject()->className());
    }
    // An entry that was never written reads as the empty text, so "" in the tables stands for "not
    // written".
    static QString cached(const QString &model, const QString &key)
    {
        return QMXCache::shareQMXCache().getValueFromModelDictionary(model, key).toString();
    }

    QTemporaryDir m_dbDir;
    std::unique_ptr<QMXAppDelegate> m_delegate;
};

} // namespace

// Each code runs twice from a fresh stack, first through keyboardSkip() and then through jumpKJ()
// directly. The second run compares only the returned number.
TEST_F(QuotationSkipTest, EveryShortcutCodeOpensItsScreen)
{
    const struct {
        const char *code;
        // For the ranking codes the result is 10 plus the rank type: "62" gives 19 with type 9,
        // "64" gives 20 with type 10. The result does not tell whether a screen opened: "06"
        // returns -1 and still opens the watch list, while "99" returns -1 and opens nothing.
        int result;
        const char *screen;   // "" for none
        const char *rankType; // "" when not written
        const char *index;    // "quotationStockIndex", "" when not written
        // The value is 4 even for the codes that open nothing; "88" alone leaves 2.
        int jump;
        bool rankReload; // "noGetParamerAgain" of the ranking list written
    } cases[] = {
        {"03", 0, "IndexViewController", "", "0", 4, false},
        {"04", 1, "IndexViewController", "", "1", 4, false},
        {"06", -1, "MyStockListController", "", "", 4, false},
        {"60", 10, "RankListViewController", "0", "", 4, false},
        {"61", 11, "RankListViewController", "1", "", 4, true},
        {"62", 19, "RankListViewController", "9", "", 4, true},
        {"63", 12, "RankListViewController", "2", "", 4, true},
        {"64", 20, "RankListViewController", "10", "", 4, true},
        {"80", 16, "RankListViewController", "6", "", 4, true},
        {"81", 17, "RankListViewController", "7", "", 4, true},
        {"83", 18, "RankListViewController", "8", "", 4, true},
        {"88", 15, "RankListViewController", "5", "", 2, true},
        {"99", -1, "", "", "", 4, false},
        {"05", -1, "", "", "", 4, false},
    };
    for (const auto &c : cases) {
        SourceScreen *source = freshSource();
        const StockInformation info = shortcut(c.code);
        // Coming from the landscape K-line keyboard, "03" still opens IndexViewController and not
        // IndexKLineLandscape: a shortcut does not follow the skip type.
        EXPECT_EQ(QuotationSkip::shareQuotationSkip()->keyboardSkip(source, QuotationSkip::LandscapeKLine, &info), c.result)
            << c.code;
        EXPECT_EQ(topName(), *c.screen ? QString::fromLatin1(c.screen) : QStringLiteral("SourceScreen")) << c.code;
        EXPECT_EQ(cached(QuotationRankListModel, RankTypeKey), QString::fromLatin1(c.rankType)) << c.code;
        EXPECT_EQ(cached(IndexStockModel, QuotationStockIndexKey), QString::fromLatin1(c.index)) << c.code;
        EXPECT_EQ(cached(IndexStockModel, NoGetParamerAgainKey), *c.index ? "0" : "") << c.code;
        EXPECT_EQ(cached(QuotationRankListModel, NoGetParamerAgainKey), c.rankReload ? "0" : "") << c.code;
        EXPECT_EQ(source->keyboardJumpValue(), c.jump) << c.code;
        // The shortcut branch on its own gives the same.
        source = freshSource();
        EXPECT_EQ(QuotationSkip::shareQuotationSkip()->jumpKJ(source, &info), c.result) << c.code;
    }
}

TEST_F(QuotationSkipTest, TheFourIndexesOpenByTheSkipType)
{
    // The result is the index's place in this table, 0 to 3, and the same number is cached as text
    // for the index screen.
    const struct {
        const char *fdm, *dm, *jc;
        int index;
    } indexes[] = {
        {"sh000001", "000001", "上证指数", 0},
        {"sz399001", "399001", "深证成指", 1},
        {"sz399005", "399005", "中小板指", 2},
        {"sz399006", "399006", "创业板指", 3},
    };
    const struct {
        // Type 7 has no screen, so the source stays on top. The result, the cached entries and the
        // jump value are nevertheless the same as for 0, 1 and 2: recording the index does not
        // depend on a screen being opened.
        int skipType;
        const char *screen;
    } types[] = {{0, "IndexViewController"}, {1, "IndexShareTimeLandscape"}, {2, "IndexKLineLandscape"}, {7, "SourceScreen"}};
    for (const auto &ix : indexes) {
        for (const auto &t : types) {
            SourceScreen *source = freshSource();
            const StockInformation info = skipEntry(ix.fdm, ix.dm, QString::fromUtf8(ix.jc), QStringLiteral("zs"));
            EXPECT_EQ(QuotationSkip::shareQuotationSkip()->keyboardSkip(source, t.skipType, &info), ix.index)
                << ix.fdm << " " << t.skipType;
            EXPECT_EQ(topName(), t.screen) << ix.fdm << " " << t.skipType;
            EXPECT_EQ(cached(IndexStockModel, FullcodeKey), ix.fdm);
            EXPECT_EQ(cached(IndexStockModel, DmKey), ix.dm);
            EXPECT_EQ(cached(IndexStockModel, StockNameKey), QString::fromUtf8(ix.jc));
            EXPECT_EQ(cached(IndexStockModel, QuotationStockIndexKey), QString::number(ix.index));
            EXPECT_EQ(cached(IndexStockModel, NoGetParamerAgainKey), "0");
            EXPECT_EQ(source->keyboardJumpValue(), 1);
            EXPECT_TRUE(QMXCache::shareQMXCache().getCacheValueForKey(QStringLiteral("SaveQueryStock")).toString().isEmpty())
                << "an index is no search of a stock";
        }
    }
}

TEST_F(QuotationSkipTest, APlateOpensThePortraitPlateListFromAnyKeyboard)
{
    SourceScreen *source = freshSource();
    const StockInformation plate = skipEntry(QStringLiteral("bk0401"), QStringLiteral("0401"), QStringLiteral("银行"), QStringLiteral("bk"));
    EXPECT_EQ(QuotationSkip::shareQuotationSkip()->keyboardSkip(source, QuotationSkip::LandscapeIntraday, &plate), 4);
    EXPECT_EQ(topName(), "PlateListViewController");
    EXPECT_EQ(cached(QuotationPlateListModel, PlateIdKey), "bk0401");
    EXPECT_EQ(cached(QuotationPlateListModel, PlateNameKey), "银行");
    // The reload flag for a plate lands in the ranking list's model, not in the plate list's.
    EXPECT_EQ(cached(QuotationRankListModel, NoGetParamerAgainKey), "0");
    EXPECT_EQ(source->keyboardJumpValue(), 1);
    EXPECT_TRUE(QMXCache::shareQMXCache().getCacheValueForKey(QStringLiteral("SaveQueryStock")).toString().isEmpty());

    // Back to a plate list already in the stack rather than a second one.
    nav()->pushViewController(new SourceScreen, false);
    nav()->finishTransition();
    EXPECT_EQ(QuotationSkip::shareQuotationSkip()->keyboardSkip(source, QuotationSkip::Portrait, &plate), 4);
    EXPECT_EQ(topName(), "PlateListViewController");
    // Before the second call the stack was root, source, plate list and another source, four in
    // all. Three afterwards means the screen above the existing plate list was taken off.
    // topName() has already finished the transition, so the count is final.
    EXPECT_EQ(nav()->count(), 3);
}

// A stock returns 6 for each skip type. With -1 no screen opens, but the stock is still cached,
// the jump value becomes 3 and the search is recorded, so an early return for an unknown type
// would break this test.
TEST_F(QuotationSkipTest, AStockOpensTheStockScreenAndCountsAsASearch)
{
    const struct {
        int skipType;
        const char *screen;
    } types[] = {{0, "StockViewController"}, {1, "ShareTimeLandscape"}, {2, "KLineLandscape"}, {-1, "SourceScreen"}};
    for (const auto &t : types) {
        SourceScreen *source = freshSource();
        const StockInformation stock = skipEntry(QStringLiteral("sh600000"), QStringLiteral("600000"), QStringLiteral("浦发银行"),
                                             QStringLiteral("gp"));
        EXPECT_EQ(QuotationSkip::shareQuotationSkip()->keyboardSkip(source, t.skipType, &stock), 6);
        EXPECT_EQ(topName(), t.screen);
        EXPECT_EQ(cached(QuotationStock, FullcodeKey), "sh600000");
        EXPECT_EQ(cached(QuotationStock, DmKey), "600000");
        EXPECT_EQ(cached(QuotationStock, StockNameKey), "浦发银行");
        EXPECT_EQ(cached(QuotationStock, NoGetParamerAgainKey), "0");
        EXPECT_EQ(source->keyboardJumpValue(), 3);
        EXPECT_EQ(QMXCache::shareQMXCache().getCacheValueForKey(QStringLiteral("SaveQueryStock")).toString(), "sh600000");
    }
}

// The entry has the code and name of the stock that opens normally in the test above; only its
// type is empty. The three calls must return before they touch the stack, the jump value or the
// cache.
TEST_F(QuotationSkipTest, AnEntryWithoutAKindOpensNothing)
{
    SourceScreen *source = freshSource();
    const StockInformation untyped = skipEntry(QStringLiteral("sh600000"), QStringLiteral("600000"), QStringLiteral("浦发银行"), QString());
    EXPECT_EQ(QuotationSkip::shareQuotationSkip()->keyboardSkip(source, 0, &untyped), -1);
    EXPECT_EQ(QuotationSkip::shareQuotationSkip()->keyboardSkip(source, 0, nullptr), -1);
    EXPECT_EQ(QuotationSkip::shareQuotationSkip()->keyboardSkip(nullptr, 0, &untyped), -1);
    EXPECT_EQ(topName(), "SourceScreen");
    EXPECT_EQ(source->keyboardJumpValue(), 0);
    EXPECT_TRUE(QMXCache::shareQMXCache().cache().isEmpty());
}

TEST_F(QuotationSkipTest, TheSharedRouterIsMadeAgainAfterItsRelease)
{
    QuotationSkip *first = QuotationSkip::shareQuotationSkip();
    EXPECT_EQ(QuotationSkip::shareQuotationSkip(), first);
    QuotationSkip::quotationSkipRelease();
    // Only checked for being there: the new router may get the address the first one had, so
    // comparing it with first would prove nothing.
    EXPECT_NE(QuotationSkip::shareQuotationSkip(), nullptr);
}

// ---- the list-or-view table ----

TEST_F(QuotationSkipTest, TheWatchListScreenFollowsTheStoredForm)
{
    // Only type 3 depends on the stored number: 10 selects the view screen, 1 or no row the list
    // screen. Type 0 gives its list screen even with 10 stored, and types 2 and -1 give an empty
    // name.
    const struct {
        int stored; // -1: nothing stored
        int model;
        const char *screen;
    } cases[] = {
        {-1, 0, "MyStockListController"},         {10, 0, "MyStockListController"},
        {-1, 3, "FriendStockListViewController"}, {1, 3, "FriendStockListViewController"},
        {10, 3, "FriendStockViewViewController"}, {10, 2, ""},
        {-1, -1, ""},
    };
    for (const auto &c : cases) {
        // Rows of the previous case are removed, because -1 stands for a table without a row for
        // this user and type.
        ASSERT_TRUE(SqlQuery::execute(QStringLiteral("delete from ViewList")));
        if (c.stored >= 0) {
            ASSERT_TRUE(ViewListSQL::updateViewOrList(QStringLiteral("1001"), c.model, c.stored));
        }
        EXPECT_EQ(QuotationSkip::quotationJumpToViewOrListWithUserId(QStringLiteral("1001"), c.model), c.screen)
            << c.stored << " " << c.model;
    }
}

TEST_F(QuotationSkipTest, LeavingTwiceKeepsOneRowPerUserAndType)
{
    // The second and third ids contain a quote and SQL text. They have to be stored and matched as
    // plain data, and the table must still be there for the queries that follow.
    const QString users[] = {QStringLiteral("1001"), QStringLiteral("O'Brien"), QStringLiteral("x'); drop table ViewList; --")};
    for (const QString &user : users) {
        EXPECT_EQ(ViewListSQL::queryUserJumpToViewOrList(user, 3), -1) << qPrintable(user);
        ASSERT_TRUE(ViewListSQL::updateViewOrList(user, 3, ViewListSQL::ViewForm));
        ASSERT_TRUE(ViewListSQL::updateViewOrList(user, 3, ViewListSQL::ListForm));
        EXPECT_EQ(ViewListSQL::queryUserJumpToViewOrList(user, 3), ViewListSQL::ListForm) << qPrintable(user);
        ASSERT_TRUE(ViewListSQL::updateViewOrList(user, 0, ViewListSQL::ViewForm));
        SqlQuery rows(QStringLiteral("select count(*) as n from ViewList where userId=?"));
        rows.bind(user);
        ASSERT_TRUE(rows.exec() && rows.next());
        // Two rows: one for type 3, written twice, and one for type 0. An insert on each write
        // would give three.
        EXPECT_EQ(rows.integer(QStringLiteral("n")), 2) << qPrintable(user);
    }
    // Rows an older version wrote twice shrink to one at the next write.
    ASSERT_TRUE(SqlQuery::execute(QStringLiteral("insert into ViewList(userId,type,viewlist) values(?,?,?)"),
                                  {QStringLiteral("1001"), 3, 10}));
    // User 1001 now has two rows of type 3, the one left by the loop and the one inserted
    // directly, and this single update has to leave one.
    ASSERT_TRUE(ViewListSQL::updateViewOrList(QStringLiteral("1001"), 3, ViewListSQL::ViewForm));
    SqlQuery rows(QStringLiteral("select count(*) as n from ViewList where userId=? and type=?"));
    rows.bind(QStringLiteral("1001")).bind(3);
    ASSERT_TRUE(rows.exec() && rows.next());
    EXPECT_EQ(rows.integer(QStringLiteral("n")), 1);
    EXPECT_EQ(ViewListSQL::queryUserJumpToViewOrList(QStringLiteral("1001"), 3), ViewListSQL::ViewForm);
}

TEST_F(QuotationSkipTest, AFailedReadCountsAsNoStoredForm)
{
    // The view form is stored first, so the list screen expected once the table is gone shows the
    // fallback at work and not the stored form.
    ASSERT_TRUE(ViewListSQL::updateViewOrList(QStringLiteral("1001"), 3, ViewListSQL::ViewForm));
    EXPECT_EQ(ViewListSQL::convertToViewList(nullptr), -1);
    ASSERT_TRUE(SqlQuery::execute(QStringLiteral("drop table ViewList")));
    EXPECT_EQ(ViewListSQL::queryUserJumpToViewOrList(QStringLiteral("1001"), 3), -1);
    EXPECT_EQ(QuotationSkip::quotationJumpToViewOrListWithUserId(QStringLiteral("1001"), 3),
              "FriendStockListViewController");
    // A write to the missing table reports false, so callers can tell that the form was not kept.
    EXPECT_FALSE(ViewListSQL::updateViewOrList(QStringLiteral("1001"), 3, ViewListSQL::ListForm));
}

#include "QuotationSkipTest.moc"
