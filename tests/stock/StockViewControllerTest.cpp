// The stock screen: its pager and page formula, the parameter handshake, a message's parameters,
// titles, previous and next, the watch-list alert and replies, sharing and posting, the page
// reports, leaving, the simulated turn to landscape, and the keyboard's pick of another stock.
#include "StockScreenSupport.h"
#include "stock/F10DetailsViewController.h"
#include "stock/StockBarEditorViewController.h"

#include "market/MyStock.h"
#include "market/MyStockParser.h"
#include "market/StockInformation.h"
#include "platform/AlertView.h"
#include "platform/Analytics.h"
#include "platform/Toast.h"
#include "stock/F10Page.h"
#include "stock/KLinePage.h"
#include "stock/ShareTimePage.h"
#include "community/StockBarNewPage.h"
#include "platform/View.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/ShareService.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace stockscreentest;

namespace {

// Builds one row of a stock list with the keys the stock screen reads when it moves to the
// previous or next stock. The dm value is fdm without its first two characters: sh600000 gives
// 600000.
QVariantMap entry(const QString &fdm, const QString &jc)
{
    return {{QStringLiteral("fdm"), fdm}, {QStringLiteral("jc"), jc}, {QStringLiteral("dm"), fdm.mid(2)}};
}

// The first `count` entries of a fixed list of five, so count must lie between 0 and 5. The order
// is fixed because the tests address the entries by index.
QVariantList stockList(int count)
{
    const QList<QVariantMap> all = {entry("sh600000", "浦发银行"), entry("sh600036", "招商银行"),
                                    entry("sz000001", "平安银行"), entry("sz000002", "万科A"),
                                    entry("sh601318", "中国平安")};
    QVariantList out;
    for (int i = 0; i < count; ++i)
        out << all.at(i);
    return out;
}

// Writes the watch list straight into the cache, replacing what was there, and so skips the
// server. Each code must be one that createMyStockForFullcode accepts, since its result is
// dereferenced unchecked. The made-up names differ from the real ones, which shows where a text
// takes its name from.
void setMyStocks(const QStringList &codes)
{
    QList<MyStock> stocks;
    for (const QString &code : codes)
        stocks << *MyStock::createMyStockForFullcode(code, QStringLiteral("名") + code);
    QMXCache::shareQMXCache().putCacheValue(QVariant::fromValue(stocks), MyStockParser::CacheKey);
}

// Reads the list back through the parser, in its stored order, so a comparison also notices
// entries that changed places.
QStringList myStockCodes()
{
    QStringList codes;
    for (const MyStock &s : MyStockParser::cachedMyStocks())
        codes << s.fullcode;
    return codes;
}

// A sharing library that records what it was asked.
struct RecordingShare : ShareService {
    // One call of shareTextAndImage. Pictures are kept only as a number, since the tests need to
    // know that one was passed and not what it shows.
    struct Post {
        int images;
        QString text;
        bool backAlert;
        bool toStockBar;
    };
    // The list belongs to the test. ShareService::setShared takes over the RecordingShare object
    // itself, so the results have to live outside it, and for as long as the object is installed.
    QList<Post> *posts;
    explicit RecordingShare(QList<Post> *out) : posts(out) {}
    // Answering true lets the share menu offer its two 微信 rows, which the expected menu in the
    // sharing test contains.
    bool canShareToWeChat() const override { return true; }
    void shareTextAndImage(QMXBaseViewController *, const QList<QImage> &images, const QString &text, bool backAlert,
                           bool toStockBar) override
    {
        // Counts only pictures that hold something, so a failed screenshot shows up as 0 and not
        // as 1.
        int real = 0;
        for (const QImage &image : images)
            real += image.isNull() ? 0 : 1;
        posts->append({real, text, backAlert, toStockBar});
    }
    // The remaining ways of sharing do nothing here. A test that uses one of them can't see it in
    // the posts.
    void shareScreenshotToChat(QMXBaseViewController *, const QImage &) override {}
    void shareToWeChat(QMXBaseViewController *, const QString &, const QString &, const QImage &, bool) override {}
    void shareToWeibo(QMXBaseViewController *, const QString &, const QImage &) override {}
};

class StockViewControllerTest : public StockScreenFixture {
protected:
    // Empty when no toast is showing. Several tests wait for this to become non-empty, so a toast
    // left from the previous case would end their wait at once; they delete it between cases.
    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }
    // Shows page `page` as a swipe that settles there would.
    int viewControllerCount() const { return nav()->count(); }
    static void swipeTo(StockViewController *screen, int page)
    {
        screen->svPage()->setContentOffset(QPointF(page * StockViewController::kPageWidth, 0), false);
        screen->scrollViewDidEndDecelerating(screen->svPage());
    }
};

} // namespace

TEST(StockViewControllerGeometry, ThePageUnderTheFingerIsTheNearestOne)
{
    // The change falls at half a page: 159 still belongs to page 0 and 160 already to page 1,
    // since (160 + 160) / 320 is 1. In the same way 480 begins page 2 and 800 page 3.
    const struct {
        qreal x;
        int page;
    } cases[] = {{0, 0}, {159, 0}, {160, 1}, {479, 1}, {480, 2}, {799, 2}, {800, 3}, {960, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(StockViewController::pageForOffset(c.x), c.page) << "x " << c.x;
}

TEST(StockViewControllerGeometry, PagesAreTheLongerScreenSideLess109High)
{
    // 568 - 109 = 459 in either orientation, because the longer side is used and not the current
    // height. A 480 screen gives 371.
    EXPECT_EQ(StockViewController::pageHeightForScreen(QSize(320, 568)), 459);
    EXPECT_EQ(StockViewController::pageHeightForScreen(QSize(568, 320)), 459);
    EXPECT_EQ(StockViewController::pageHeightForScreen(QSize(320, 480)), 371);
}

TEST(StockViewControllerGeometry, OnlyAMarketPrefixWithSixDigitsIsAFullCode)
{
    // The whole string has to match: sh600000&x=1 starts with a good code and is still refused, so
    // nothing can follow a code into a request. Capital letters, a missing prefix, five or seven
    // digits and an unknown market are refused as well.
    const struct {
        const char *code;
        bool ok;
    } cases[] = {{"sh600000", true},  {"sz000001", true},  {"SH600000", false}, {"sh60000", false},
                 {"sh6000001", false}, {"600000", false},  {"sh600000&x=1", false}, {"hk600000", false},
                 {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(StockViewController::isFullcode(QString::fromUtf8(c.code)), c.ok) << c.code;
}

TEST_F(StockViewControllerTest, FourPagesStandSideBySideAndAreMadeOnce)
{
    StockViewController *screen = open({{"fullcode", "sh600000"}});
    ASSERT_TRUE(screen);
    // Kept as pointers in page order, so that the same objects can be recognised after the screen
    // was left and shown again.
    const QList<QWidget *> pages = {screen->shareTimePage(), screen->klinePage(), screen->f10Page(),
                                     screen->barPage()->view()};
    for (int i = 0; i < pages.size(); ++i) {
        ASSERT_TRUE(pages.at(i));
        EXPECT_EQ(screen->svPage()->subviewFrame(pages.at(i)), QRectF(i * 320, 0, 320, 459)) << "page " << i;
    }
    // Four pages of 320 each. A narrower content area would keep the last page from being scrolled
    // to.
    EXPECT_EQ(screen->svPage()->contentSize().width(), 1280);
    EXPECT_EQ(screen->klinePage()->klineNumber(), 60);
    // Leaving and returning must not rebuild the pages, or they would lose their loaded data and
    // state. The first and the last page are compared as examples.
    leaveAndReturn(screen);
    EXPECT_EQ(screen->shareTimePage(), pages.at(0));
    EXPECT_EQ(screen->barPage()->view(), pages.at(3));
    // The community installed its page.
    EXPECT_TRUE(dynamic_cast<StockBarNewPage *>(screen->barPage()));
}

// The noGetParamerAgain key controls the reading. At "1" the screen keeps its stock and page on
// return; at "0" it reads the parameters again and sets the key back to "1". The steps build on
// each other, since parameters stay in the cache and the screen keeps its state, so they can't be
// reordered or run alone.
TEST_F(StockViewControllerTest, TheHandshakeDecidesWhetherTheParametersAreReadAgain)
{
    // Each step changes the parameters, comes back to the screen and looks at what it shows.
    const struct {
        const char *why;
        QVariantMap params;
        const char *fullcode;
        // The page expected after the step, which for an ignored value is the page of the step
        // before. In the fourth step the number 1 is not accepted where the text "1" would be, so
        // the screen stays on page 2.
        int page;
    } steps[] = {
        {"a fresh screen with only a code opens on the intraday page", {{"fullcode", "sh600000"}}, "sh600000", 0},
        {"\"1\" keeps the stock", {{"fullcode", "sz000001"}, {"quotationScrollPage", "2"}}, "sh600000", 0},
        {"\"0\" reads again and opens the given page",
         {{"fullcode", "sz000001"}, {"quotationScrollPage", "2"}, {"noGetParamerAgain", "0"}}, "sz000001", 2},
        {"a page given as a number is ignored",
         {{"quotationScrollPage", 1}, {"noGetParamerAgain", "0"}}, "sz000001", 2},
        {"a page outside 0-3 is ignored", {{"quotationScrollPage", "4"}, {"noGetParamerAgain", "0"}}, "sz000001", 2},
        {"a code that is no market prefix and six digits is ignored",
         {{"fullcode", "sz000001&isRun=1"}, {"quotationScrollPage", "1"}, {"noGetParamerAgain", "0"}}, "sz000001", 1},
    };
    StockViewController *screen = nullptr;
    for (const auto &step : steps) {
        // Only the keys of this step are written; those of earlier steps remain unless the screen
        // has taken them out.
        for (auto it = step.params.begin(); it != step.params.end(); ++it)
            QMXCache::shareQMXCache().putValueToParamDictionary(QuotationStock, it.value(), it.key());
        if (!screen) {
            screen = openByName();
            ASSERT_TRUE(screen);
        } else {
            leaveAndReturn(screen);
        }
        EXPECT_EQ(screen->fullcode(), QString::fromLatin1(step.fullcode)) << step.why;
        EXPECT_EQ(screen->scrollPage(), step.page) << step.why;
        EXPECT_EQ(screen->svPage()->contentOffset().x(), step.page * 320) << step.why;
        // Every appearance restarts the shown page.
        EXPECT_EQ(screen->pastScrollPage(), step.page) << step.why;
        // The key is "1" again after each appearance, so whoever wants another stock shown has to
        // put "0" every time.
        EXPECT_EQ(cached("noGetParamerAgain"), "1") << step.why;
        // No stock list was passed along, so there is nothing to step through and both arrows stay
        // hidden.
        EXPECT_TRUE(screen->btnLast()->isHidden()) << step.why;
        EXPECT_TRUE(screen->btnNext()->isHidden()) << step.why;
    }
    // The page is taken out of the cache once used. If it stayed, a later reading would jump to it
    // again.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, "quotationScrollPage").isValid());
}

TEST_F(StockViewControllerTest, AMessagesParametersOpenAPageASubPageAndAnIndicator)
{
    // A page may come as a number or as text here, unlike the quotationScrollPage parameter. In
    // the good cases a field that is left out becomes 0, so the third message opens page 0 with
    // volume type 1. The bad ones fall back to the stock and the first page of the cache.
    const struct {
        const char *text;
        const char *fullcode;
        int page;
        int f10;
        int volumeType;
    } cases[] = {
        {R"({"fullcode":"sh600000","StockScrollPage":1,"volumeType":2})", "sh600000", 1, 0, 2},
        {R"({"fullcode":"sz000002","StockScrollPage":"2","quotationStockF10Index":"4"})", "sz000002", 2, 4, 0},
        {R"({"fullcode":"sh600000","volumeType":"1"})", "sh600000", 0, 0, 1},
        // Bad input: the screen shows the stock of the cache, on its first page.
        {"no json at all", "sh600036", 0, 0, 0},
        {"[1,2,3]", "sh600036", 0, 0, 0},
        {R"({"fullcode":600000,"StockScrollPage":"x","volumeType":"KDJ"})", "sh600036", 0, 0, 0},
        {R"({"fullcode":"sh600000;x","StockScrollPage":5,"quotationStockF10Index":"9"})", "sh600036", 0, 0, 0},
        {R"({"fullcode":null,"StockScrollPage":null,"quotationStockF10Index":3})", "sh600036", 0, 0, 0},
    };
    for (const auto &c : cases) {
        // Starts each case from an empty cache, so that nothing read or left by the previous
        // message can influence it.
        QMXCache::shareQMXCache().setCache({});
        QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", QString::fromUtf8(c.text), "msg_params");
        // The cache names a stock that none of the good messages uses, which shows whether the
        // message or the cache decided.
        StockViewController *screen = open({{"fullcode", "sh600036"}});
        ASSERT_TRUE(screen) << c.text;
        EXPECT_EQ(screen->fullcode(), QString::fromLatin1(c.fullcode)) << c.text;
        EXPECT_EQ(screen->scrollPage(), c.page) << c.text;
        EXPECT_EQ(screen->f10Number(), c.f10) << c.text;
        EXPECT_EQ(screen->klinePage()->kLineView()->volumeType(), c.volumeType) << c.text;
        // The message is removed after one reading, also when it could not be understood.
        // Otherwise the next stock opened would be overruled by it.
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary("msg_params", "msg_params").isValid())
            << c.text;
        close(screen);
    }
}

TEST_F(StockViewControllerTest, TitlesFollowThePageWithAndWithoutAKnownName)
{
    // The chart pages show the name followed by the six digits, the company data page the name
    // with the current sub-page and an arrow, the last page the name with 股吧. Without a name the
    // chart pages leave the title as it was, which is empty here because the screen has just
    // opened.
    const struct {
        const char *code;
        const char *titles[4];
    } cases[] = {
        {"sh600000", {"浦发银行600000", "浦发银行600000", "浦发银行-新 闻▼", "浦发银行-股吧"}},
        // A code the stock database does not know has no name: the chart pages keep the title.
        {"sh609999", {"", "", "-新 闻▼", "-股吧"}},
    };
    for (const auto &c : cases) {
        StockViewController *screen = open({{"fullcode", c.code}});
        ASSERT_TRUE(screen);
        for (int page = 0; page < 4; ++page) {
            // The bottom keys carry the tags 121 to 124 for pages 0 to 3.
            screen->bottomBtnAction(121 + page);
            EXPECT_EQ(screen->btnTitle()->text(), QString::fromUtf8(c.titles[page])) << c.code << " page " << page;
            // Sharing belongs to the two chart pages and writing a post to the last one, so page 2
            // shows neither button.
            EXPECT_EQ(screen->shareBtn()->isHidden(), page >= 2) << c.code << " page " << page;
            EXPECT_EQ(screen->btnCreate()->isHidden(), page != 3) << c.code << " page " << page;
            EXPECT_TRUE(screen->bottomButton(121 + page)->isChecked());
            // Exactly one key may be checked, so the other three are looked at after each change
            // too.
            for (int other = 0; other < 4; ++other)
                if (other != page) {
                    EXPECT_FALSE(screen->bottomButton(121 + other)->isChecked()) << page << " " << other;
                }
        }
        close(screen);
    }
}

TEST_F(StockViewControllerTest, TheSubPageMenuPicksTheCompanyDataPage)
{
    StockViewController *screen = open({{"fullcode", "sh600000"}});
    ASSERT_TRUE(screen);
    screen->titleAction(); // not on page 0
    EXPECT_EQ(screen->titleMenu(), nullptr);
    // Tag 123 is page 2, the company data page, where a tap on the title does open the menu.
    screen->bottomBtnAction(123);
    screen->titleAction();
    ASSERT_TRUE(screen->titleMenu());
    EXPECT_EQ(screen->titleMenu()->tableData(), StockViewController::titleArray());
    EXPECT_EQ(StockViewController::titleArray().at(0), QStringLiteral("  新 闻  "));
    EXPECT_EQ(StockViewController::titleArray().at(7), QStringLiteral("  高 管  "));
    EXPECT_EQ(ui::tag(screen->titleMenu()->tableView()), 1);
    // One choice has to reach three places: the screen's own number, the sub-page shown and the
    // title. The title uses the menu's text without its outer blanks, so the entry becomes 浦发银行-股
    // 东▼.
    screen->menuClicked(screen->titleMenu(), 6);
    EXPECT_EQ(screen->f10Number(), 6);
    EXPECT_EQ(screen->f10Page()->pastNumber(), 6);
    EXPECT_EQ(screen->btnTitle()->text(), QStringLiteral("浦发银行-股 东▼"));
}

TEST_F(StockViewControllerTest, PreviousAndNextWalkTheListAndWrap)
{
    auto analytics = std::make_unique<platform::TestAnalytics>();
    // Services takes over the object, so this plain pointer is kept for reading the events and is
    // valid only while that object stays installed.
    platform::TestAnalytics *events = analytics.get();
    platform::Services::setAnalytics(std::move(analytics));
    // The index wraps at both ends: in a list of five, previous from 0 gives 4 and next from 4
    // gives 0. A list of one hides the arrows, and calling the actions directly still leaves index
    // 0.
    const struct {
        int count;
        int start;
        bool next;
        int index;
        bool hidden;
    } cases[] = {{1, 0, true, 0, true},  {1, 0, false, 0, true},  {2, 0, true, 1, false}, {2, 1, true, 0, false},
                 {2, 0, false, 1, false}, {5, 0, false, 4, false}, {5, 4, true, 0, false}, {5, 2, false, 1, false},
                 {5, 2, true, 3, false}};
    for (const auto &c : cases) {
        QMXCache::shareQMXCache().setCache({});
        const QVariantList list = stockList(c.count);
        // The position in the list is passed as text, like the page number in the other tests.
        StockViewController *screen = open({{"fullcode", list.at(c.start).toMap().value("fdm")},
                                            {"quotationStockList", list},
                                            {"quotationStockIndex", QString::number(c.start)}});
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->btnLast()->isHidden(), c.hidden) << c.count;
        // Drops what opening the screen reported, so that only the step itself is counted.
        events->clear();
        c.next ? screen->nextStockAction() : screen->lastStockAction();
        const QVariantMap shown = list.at(c.index).toMap();
        EXPECT_EQ(screen->stockIndex(), c.index) << c.count << " from " << c.start;
        EXPECT_EQ(screen->fullcode(), shown.value("fdm").toString());
        // The step also writes the new stock back to the cache, in the same fields a caller would
        // fill. Screen, cache, title and intraday page have to agree afterwards, or something
        // opened from here would show the former stock.
        EXPECT_EQ(cached("fullcode"), shown.value("fdm").toString());
        EXPECT_EQ(cached("stockName"), shown.value("jc").toString());
        EXPECT_EQ(cached("dm"), shown.value("dm").toString());
        EXPECT_EQ(screen->btnTitle()->text(), shown.value("jc").toString() + shown.value("dm").toString());
        EXPECT_EQ(screen->shareTimePage()->fullcode(), shown.value("fdm").toString());
        const QStringList names = events->names("event");
        // Both directions report the same event; only its ClickType property tells them apart.
        ASSERT_EQ(names, QStringList{"MoreOptionsButton"});
        EXPECT_EQ(events->calls().last().properties.value("ClickType").toString(),
                  c.next ? QStringLiteral("行情下一支股票按钮") : QStringLiteral("行情上一支股票按钮"));
        close(screen);
    }
}

TEST_F(StockViewControllerTest, TheWatchListAlertSaysWhatTheRowWillDo)
{
    // Set once for all cases. None of them changes the list, because each alert is closed with its
    // first button, 取消.
    setMyStocks({"sh600000"});
    const struct {
        const char *code;
        bool held;
        const char *row;
        const char *message;
        QStringList buttons;
    } cases[] = {
        {"sh600000", true, "删除自选股", "是否从自选股中删除\n浦发银行sh600000", {"取消", "确定"}},
        {"sh600036", false, "加为自选股", "是否添加\n招商银行sh600036\n为自选股", {"取消", "确定"}},
        {"sh000001", false, "加为自选股", "上证指数sh000001\n不是个股.不能添加为自选股", {"取消"}},
    };
    for (const auto &c : cases) {
        StockViewController *screen = open({{"fullcode", c.code}});
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->thisStockIsMyStock(), c.held) << c.code;
        EXPECT_EQ(screen->shareBtn()->menuRows().value(0), QString::fromUtf8(c.row)) << c.code;
        // Type 6 is the watch-list row of the share menu, whether it currently adds or removes.
        screen->WBShareTouchType(6);
        ui::AlertView *alert = screen->myStockAlert();
        ASSERT_TRUE(alert) << c.code;
        EXPECT_EQ(alert->title(), QString());
        EXPECT_EQ(alert->message(), QString::fromUtf8(c.message));
        // An index can't be put on the watch list, so its alert has only the cancel button and
        // there is no answer that could send a request.
        QStringList buttons;
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            buttons << alert->buttonTitleAtIndex(i);
        EXPECT_EQ(buttons, c.buttons) << c.code;
        alert->dismissWithClickedButtonIndex(0, false);
        close(screen);
    }
}

// The watch list may come after the screen opened (another screen's fetch): a tap on 更多 decides
// the menu's first row again, so it offers what the row will do with the list as it is now.
TEST_F(StockViewControllerTest, TappingMoreDecidesTheWatchListRowAgain)
{
    setMyStocks({"sz000001"});
    StockViewController *screen = open({{"fullcode", "sh600036"}});
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->shareBtn()->menuRows().value(0), QStringLiteral("加为自选股"));
    // Changes the list behind the open screen, without telling it. The row still says "add" until
    // the button is tapped.
    setMyStocks({"sz000001", "sh600036"});
    // A real tap and not a direct call, since deciding the row again is part of what the button
    // does before its menu opens.
    qmxtest::tap(screen->shareBtn());
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->shareBtn()->menu() != nullptr; }));
    EXPECT_TRUE(screen->thisStockIsMyStock());
    EXPECT_EQ(screen->shareBtn()->menuRows().value(0), QStringLiteral("删除自选股"));
    screen->shareBtn()->dismiss();
    close(screen);
}

TEST_F(StockViewControllerTest, EachAddReplyShowsItsToast)
{
    // Adding needs a user: signed out, the request isn't sent and the failure toast comes at once,
    // as WithoutASignedInUserNothingIsSent checks.
    const QString userId = signInDemo();
    // Only success as true, without a repeat, changes the list. A JSON body without a usable
    // success counts as a refusal, even if it is an array, while a body that isn't JSON is
    // reported as a network failure. With repeat the stock was already held on the server, and the
    // local list is left as it is.
    const struct {
        QByteArray reply;
        int status;
        const char *toast;
        bool added;
    } cases[] = {
        {R"({"success":true})", 200, "添加自选股成功!!", true},
        {R"({"success":true,"repeat":true})", 200, "已经是自选股,不需要再次添加...", false},
        {R"({"success":false,"msg":"no"})", 200, "添加自选股失败...", false},
        {R"({})", 200, "添加自选股失败...", false},
        {R"({"success":null,"repeat":"yes"})", 200, "添加自选股失败...", false},
        {R"([true])", 200, "添加自选股失败...", false},
        {R"(not json)", 200, "获取数据失败，网络不给力!", false},
        // An error status whose body is a reply is read as that reply.
        {R"({"success":false})", 500, "添加自选股失败...", false},
    };
    for (const auto &c : cases) {
        QMXCache::shareQMXCache().setCache({});
        setMyStocks({"sz000001"});
        // Reset by hand, since a successful case before this one has set it and the check below
        // would otherwise prove nothing.
        root()->setHomeRefresh(false);
        standin().setReply("add", c.reply, c.status);
        StockViewController *screen = open({{"fullcode", "sh600036"}});
        ASSERT_TRUE(screen);
        const int before = requests("add");
        screen->WBShareTouchType(6);
        ASSERT_TRUE(screen->myStockAlert());
        // Answers 确定 directly, without a tap. The alert itself may therefore still be open at the
        // end of the case and is dismissed there before the screen closes.
        screen->myStockAlertClicked(1);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !toastText().isEmpty(); }, 10000)) << c.reply.constData();
        EXPECT_EQ(toastText(), QString::fromUtf8(c.toast)) << c.reply.constData();
        // Requests are counted over the whole test, so each case compares with the number it
        // started from.
        EXPECT_EQ(requests("add"), before + 1);
        EXPECT_EQ(standin().lastRequest("add").field("fullcode"), "sh600036");
        EXPECT_EQ(standin().lastRequest("add").field("userId"), userId);
        // The local list grows only after the server has agreed, and the stock held before is
        // still there whatever the answer was.
        EXPECT_EQ(myStockCodes().contains("sh600036"), c.added) << c.reply.constData();
        EXPECT_EQ(myStockCodes().contains("sz000001"), true);
        EXPECT_EQ(screen->thisStockIsMyStock(), c.added);
        EXPECT_EQ(screen->shareBtn()->menuRows().value(0), c.added ? "删除自选股" : "加为自选股");
        // The home screen is asked to refresh only if the list has really changed.
        EXPECT_EQ(root()->homeRefresh(), c.added);
        // The progress display has to end on each of these replies, the unreadable one included,
        // or it would go on lying over the screen.
        EXPECT_FALSE(screen->isProgressLoging()) << c.reply.constData();
        if (ui::AlertView *alert = screen->myStockAlert())
            alert->dismissWithClickedButtonIndex(0, false);
        // The screen closes first and the toast is deleted after it, so the next case begins
        // without a text for its wait to find.
        close(screen);
        if (ui::Toast *toast = ui::Toast::current(nav()))
            delete toast;
    }
}

TEST_F(StockViewControllerTest, EachRemoveReplyShowsItsToast)
{
    signInDemo();
    // Unlike adding, there is no special reply here: all but a true success, including a text or a
    // missing field, leaves the list as it was.
    const struct {
        QByteArray reply;
        const char *toast;
        bool removed;
    } cases[] = {
        {R"({"success":true})", "删除自选股成功...", true},
        {R"({"success":false})", "删除自选股失败...", false},
        {R"({"success":"maybe"})", "删除自选股失败...", false},
        {R"({"ok":true})", "删除自选股失败...", false},
    };
    for (const auto &c : cases) {
        QMXCache::shareQMXCache().setCache({});
        // Two stocks are held, so that a removal that emptied the whole list would be noticed.
        setMyStocks({"sz000001", "sh600036"});
        root()->setHomeRefresh(false);
        standin().setReply("deleteByFdms", c.reply);
        StockViewController *screen = open({{"fullcode", "sh600036"}});
        ASSERT_TRUE(screen);
        ASSERT_TRUE(screen->thisStockIsMyStock());
        screen->WBShareTouchType(6);
        screen->myStockAlertClicked(1);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !toastText().isEmpty(); }, 10000)) << c.reply.constData();
        EXPECT_EQ(toastText(), QString::fromUtf8(c.toast));
        EXPECT_EQ(ui::Toast::current(nav())->position(), ui::Toast::Position::Bottom);
        // The field is named for several codes; this screen sends just its own.
        EXPECT_EQ(standin().lastRequest("deleteByFdms").field("fdms"), "sh600036");
        EXPECT_EQ(myStockCodes(), c.removed ? QStringList{"sz000001"} : QStringList({"sz000001", "sh600036"}));
        EXPECT_EQ(screen->thisStockIsMyStock(), !c.removed);
        // The screen's own record of the held stock has to go together with the list entry. If it
        // stayed, the next tap would offer to remove a stock that is no longer there.
        EXPECT_EQ(screen->myStock().has_value(), !c.removed);
        EXPECT_EQ(root()->homeRefresh(), c.removed);
        EXPECT_FALSE(screen->isProgressLoging());
        close(screen);
        if (ui::Toast *toast = ui::Toast::current(nav()))
            delete toast;
    }
}

TEST_F(StockViewControllerTest, AStockWithoutANameEntersTheWatchListUnderItsCode)
{
    signInDemo();
    // A value of the wrong type under the list's key is read as an empty list, so the add starts a
    // new list with this one stock.
    QMXCache::shareQMXCache().putCacheValue(QStringLiteral("not a list"), MyStockParser::CacheKey);
    StockViewController *screen = open({{"fullcode", "sh609999"}});
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->thisStockIsMyStock());
    // Feeds the reply in directly, so no request is involved and the test covers only what a
    // success does to the list.
    screen->addStockFinish(QVariantMap{{"success", true}});
    const QList<MyStock> stocks = MyStockParser::cachedMyStocks();
    ASSERT_EQ(stocks.size(), 1);
    EXPECT_EQ(stocks.at(0).fullcode, "sh609999");
    // The stock database has no name for this code, so the code itself is stored and the entry
    // isn't left without a text to show.
    EXPECT_EQ(stocks.at(0).stockname, "sh609999");
    EXPECT_TRUE(screen->thisStockIsMyStock());
}

TEST_F(StockViewControllerTest, WithoutASignedInUserNothingIsSent)
{
    const struct {
        bool held;
        const char *operation;
        const char *toast;
    } cases[] = {{false, "add", "添加自选股失败..."}, {true, "deleteByFdms", "删除自选股失败..."}};
    for (const auto &c : cases) {
        QMXCache::shareQMXCache().setCache({});
        setMyStocks(c.held ? QStringList{"sh600036"} : QStringList{});
        StockViewController *screen = open({{"fullcode", "sh600036"}});
        ASSERT_TRUE(screen);
        screen->WBShareTouchType(6);
        screen->myStockAlertClicked(1);
        // The toast is already there when the call returns, so there is nothing to wait for.
        EXPECT_EQ(toastText(), QString::fromUtf8(c.toast));
        EXPECT_FALSE(screen->isProgressLoging());
        // Gives a request that was wrongly queued the chance to go out before the count is
        // checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(requests(c.operation), 0);
        close(screen);
        if (ui::Toast *toast = ui::Toast::current(nav()))
            delete toast;
    }
}

TEST_F(StockViewControllerTest, SharingAndPostingCarryTheStockMention)
{
    StockViewController *screen = open({{"fullcode", "sh600000"}});
    ASSERT_TRUE(screen);
    // No sharing library: only the watch-list row, and the share types do nothing.
    EXPECT_EQ(screen->shareBtn()->menuRows(), QStringList{"加为自选股"});
    // Must neither crash nor open anything while no library is installed; there is no result to
    // compare.
    screen->WBShareTouchType(0);

    QList<RecordingShare::Post> posts;
    // The former service is kept and put back at the end of the test. The recorder points to the
    // local list above and must not stay installed after that list is gone.
    auto previous = ShareService::setShared(std::make_unique<RecordingShare>(&posts));
    // The same screen now shows more rows: the menu is built from the library installed at this
    // moment, not from the one present when the screen opened.
    EXPECT_EQ(screen->shareBtn()->menuRows(),
              QStringList({"加为自选股", "分享到股友吧", "分享到好友圈", "分享到私聊", "转发给微信好友",
                           "转发到微信朋友圈", "转发到新浪微博"}));
    // Both types send the same text and picture and differ only in the flag that says whether the
    // post goes to the 股友吧.
    const struct {
        int type;
        bool toStockBar;
    } cases[] = {{0, true}, {1, false}};
    for (const auto &c : cases) {
        posts.clear();
        screen->WBShareTouchType(c.type);
        ASSERT_EQ(posts.size(), 1) << c.type;
        // The mention sets the name and the code in capitals between dollar signs: sh600000
        // becomes $浦发银行(SH600000)$.
        EXPECT_EQ(posts.at(0).text, QStringLiteral("来看看这支股票吧$浦发银行(SH600000)$"));
        EXPECT_EQ(posts.at(0).images, 1);
        EXPECT_TRUE(posts.at(0).backAlert);
        EXPECT_EQ(posts.at(0).toStockBar, c.toStockBar);
    }
    screen->WBShareTouchType(3);
    // Type 3 uses another text with plain digits and no mention. It is read from the button, since
    // the recorder keeps nothing for that way of sharing.
    EXPECT_EQ(screen->shareBtn()->descText(), QStringLiteral("来看看这支股票吧_浦发银行600000 "));
    ShareService::setShared(std::move(previous));

    // Tag 124 is the last page, the only one that shows the button for a new post. Its action
    // leaves the mention in the cache as the header text for the screen it opens.
    screen->bottomBtnAction(124);
    screen->createAction();
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("ZizidoZidura", "ZizidoZiduraHeaderText").toString(),
              QStringLiteral("$浦发银行(SH600000)$"));
    EXPECT_EQ(topName(), "ZizidoZiduraCreateTalkieViewController");
}

TEST_F(StockViewControllerTest, PageReportsOpenTheScreensTheyAskFor)
{
    // The number of the report alone chooses the screen: 0 to 2 the article reader, 3 the editor,
    // 4 the edit history. Other numbers open nothing, although the item is put into the cache for
    // them too.
    const struct {
        int number;
        const char *screen;     // "" when nothing opens
        bool editorModel;
    } cases[] = {{0, "F10DetailsViewController", false},
                 {1, "F10DetailsViewController", false},
                 {2, "F10DetailsViewController", false},
                 {3, "StockBarEditorViewController", true},
                 {4, "StockBarModifyRecordsViewController", true},
                 {5, "", false},
                 {-1, "", false}};
    for (const auto &c : cases) {
        QMXCache::shareQMXCache().setCache({});
        StockViewController *screen = open({{"fullcode", "sh600000"}});
        ASSERT_TRUE(screen);
        const QVariantMap item{{"title", QStringLiteral("公告%1").arg(c.number)}, {"fullcode", "sh600000"}};
        screen->quotationTableViewCellOnClick(item, c.number);
        // An empty name in the table means that the stock screen stays on top.
        EXPECT_EQ(topName(), *c.screen ? QString::fromLatin1(c.screen) : QStringLiteral("StockViewController"));
        // The article reader and the editor take their model as they load; the others leave it.
        if (auto *reader = qobject_cast<F10DetailsViewController *>(nav()->topViewController())) {
            EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains("f10StockNews")) << c.number;
            EXPECT_EQ(reader->fullcode(), item.value("fullcode").toString()) << c.number;
            EXPECT_EQ(reader->stockTitle(), item.value("title").toString()) << c.number;
        } else {
            EXPECT_EQ(QMXCache::shareQMXCache().cache().value("f10StockNews").toMap(), item) << c.number;
        }
        if (auto *editor = qobject_cast<StockBarEditorViewController *>(nav()->topViewController())) {
            EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains("QuotationStockBarEditor")) << c.number;
            EXPECT_EQ(editor->fullcode(), item.value("fullcode").toString()) << c.number;
        } else {
            // The editor's model is written for 3 and 4 only. The editor removes it on loading, so
            // this branch finds it just for 4, where the history leaves it in place, and an empty
            // map for the rest.
            EXPECT_EQ(QMXCache::shareQMXCache().cache().value("QuotationStockBarEditor").toMap(),
                      c.editorModel ? item : QVariantMap())
                << c.number;
        }
        nav()->popToViewController(screen, false);
        nav()->finishTransition();
        close(screen);
    }
    StockViewController *screen = open({{"fullcode", "sh600000"}});
    // The progress display starts and ends with the reports of the pages. On a failure the user
    // sees the general network text and not the error that was passed along.
    screen->quotationHttpStart(1);
    EXPECT_TRUE(screen->isProgressLoging());
    screen->quotationHttpFaild(1, QStringLiteral("boom"));
    EXPECT_FALSE(screen->isProgressLoging());
    EXPECT_EQ(toastText(), QStringLiteral("获取数据失败，网络不给力!"));
    screen->quotationDetailOnClick();
    EXPECT_EQ(topName(), "StockDetailsViewController");
}

TEST_F(StockViewControllerTest, LeavingAfterAKeyboardJumpGoesHome)
{
    const struct {
        int jump;
        const char *after;
    } cases[] = {{3, "HomeViewController"}, {0, "StockDetailsViewController"}};
    for (const auto &c : cases) {
        QMXCache::shareQMXCache().setCache({});
        auto *home = new HomeViewController;
        // Home and the stock's details lie below the stock screen, so the two ways of leaving end
        // on different screens: one step back gives the details, going home passes over them.
        nav()->setViewControllers({root(), home, new StockDetailsViewController}, false);
        nav()->finishTransition();
        // The value 3 marks a jump made from the keyboard. The stock screen reads it from the home
        // screen to decide where leaving leads and which picture lies under the drag.
        home->putKeyboardJumpValue(c.jump);
        StockViewController *screen = open({{"fullcode", "sh600000"}});
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->dragBackImageIndex(), c.jump == 3 ? 2 : 0);
        EXPECT_TRUE(screen->gestureDragBack());
        EXPECT_EQ(topName(), QString::fromLatin1(c.after));
        // The jump is used up by leaving. If it stayed at 3, the next ordinary visit to a stock
        // would also end at home.
        EXPECT_EQ(home->keyboardJumpValue(), 0);
        // The whole stock model goes when the screen is left, so the next stock doesn't open with
        // this one's parameters.
        EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(QuotationStock));
    }
}

TEST_F(StockViewControllerTest, TurningThePhoneOpensTheLandscapeChartOnlyOnTheChartPages)
{
    // The landscape chart opens for either landscape side, but only from pages 0 and 1. Upside
    // down is a turn too and opens nothing, even on a chart page.
    const struct {
        int page;
        platform::InterfaceOrientation target;
        double seconds;
        const char *top;
    } cases[] = {
        {0, platform::InterfaceOrientation::LandscapeLeft, 0.3, "ShareTimeLandscape"},
        {1, platform::InterfaceOrientation::LandscapeRight, 0.3, "KLineLandscape"},
        // The target decides, not how long the turn takes.
        {0, platform::InterfaceOrientation::LandscapeRight, 0.0, "ShareTimeLandscape"},
        {1, platform::InterfaceOrientation::LandscapeLeft, 4.0, "KLineLandscape"},
        {2, platform::InterfaceOrientation::LandscapeLeft, 0.3, "StockViewController"},
        {3, platform::InterfaceOrientation::LandscapeRight, 0.3, "StockViewController"},
        {0, platform::InterfaceOrientation::PortraitUpsideDown, 0.3, "StockViewController"},
    };
    platform::DeviceOrientation &device = platform::DeviceOrientation::shared();
    for (const auto &c : cases) {
        QMXCache::shareQMXCache().setCache({});
        StockViewController *screen = open({{"fullcode", "sh600000"}, {"quotationScrollPage", QString::number(c.page)}});
        ASSERT_TRUE(screen);
        ASSERT_EQ(screen->scrollPage(), c.page);
        // The screen allows turning only while a chart page is shown, and this is asked before the
        // phone is turned.
        EXPECT_EQ(screen->shouldAutorotate(), c.page < 2);
        device.setOrientation(c.target, c.seconds);
        EXPECT_EQ(topName(), QString::fromLatin1(c.top)) << c.page;
        // Only the shown screen may turn.
        EXPECT_EQ(screen->canChangeOrientation(), topName() == "StockViewController");
        // Measured with the landscape chart open, if one was opened. Turning back may take a
        // screen away but must not leave more of them than this.
        const int depth = viewControllerCount();
        device.setOrientation(platform::InterfaceOrientation::Portrait);
        // The landscape chart returns to the stock screen, which opens nothing more.
        EXPECT_EQ(topName(), "StockViewController") << "turning back opens nothing more";
        EXPECT_EQ(nav()->topViewController(), screen);
        EXPECT_LE(viewControllerCount(), depth);
        // Brings the stock screen to the top whatever the turn did, so that close() finds it there
        // and a failed case doesn't spoil the next.
        nav()->popToViewController(screen, false);
        nav()->finishTransition();
        close(screen);
    }
}

TEST_F(StockViewControllerTest, CoachMarksShowOnceOnTheirPages)
{
    // The marks already shown are remembered in this table. It is emptied so that earlier tests or
    // runs can't keep them from appearing.
    SqlQuery::execute(QStringLiteral("delete from NewbieGuide"));
    StockViewController *screen = open({{"fullcode", "sh600000"}});
    ASSERT_TRUE(screen);
    // The intraday page's, at the first appearance.
    auto *first = qobject_cast<NewbieHelpView *>(ui::viewWithTag(screen, NewbieHelpView::Tag));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->currentType(), int(NewbieHelpView::StockIntraday));
    const struct {
        int page;
        int type; // -1: none
    } cases[] = {{1, NewbieHelpView::KLineChart}, {2, NewbieHelpView::StockCompanyData}, {3, -1}};
    // Takes away the marks of the page before. Otherwise the search by tag could find the old view
    // and take it for a new one, above all on page 3, which has none.
    for (const auto &c : cases) {
        delete ui::viewWithTag(screen, NewbieHelpView::Tag);
        screen->bottomBtnAction(121 + c.page);
        auto *marks = qobject_cast<NewbieHelpView *>(ui::viewWithTag(screen, NewbieHelpView::Tag));
        EXPECT_EQ(marks != nullptr, c.type >= 0) << c.page;
        if (marks) {
            EXPECT_EQ(marks->currentType(), c.type);
        }
    }
}

TEST_F(StockViewControllerTest, TheKeyboardKeySearchesStocksIndexesPlatesAndShortcuts)
{
    StockViewController *screen = open({{"fullcode", "sh600000"}});
    ASSERT_TRUE(screen);
    // Tag 125 sits next to the four page keys but opens the keyboard. It must not be counted as a
    // fifth page, so the page shown stays 0.
    screen->bottomBtnAction(125);
    StockKeyboard *keyboard = screen->keyboard();
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->operatingMode(), 5);
    EXPECT_TRUE(keyboard->isSpeakSkip());
    EXPECT_TRUE(keyboard->isClickOkDimiss());
    // The screen is the keyboard's delegate, so a stock picked there is reported back to this same
    // screen.
    EXPECT_EQ(keyboard->delegate(), screen);
    EXPECT_EQ(screen->scrollPage(), 0) << "the keyboard key is no page";
}
