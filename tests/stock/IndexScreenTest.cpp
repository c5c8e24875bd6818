// The index screen on the main stack of a launched application against the stand-in: its pages,
// titles, arrows and bottom bar, the pages' reports and taps, the keyboard, sharing, going back,
// and the turns to the landscape charts of the index shown and back.
#include "IndexPagesSupport.h"

#include "market/Screens.h"
#include "market/StockInformation.h"
#include "stock/IndexAHotPage.h"
#include "stock/IndexKLineLandscape.h"
#include "stock/IndexKLinePage.h"
#include "stock/IndexShareTimeLandscape.h"
#include "stock/IndexShareTimePage.h"
#include "stock/IndexSharesPage.h"
#include "stock/IndexViewController.h"
#include "stock/KLineViewAndNetData.h"
#include "stock/MainIndexes.h"
#include "platform/View.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/ShareService.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace indexpagestest;
using platform::InterfaceOrientation;

namespace {

const QString kIndexShare = QStringLiteral("findIndexShare");
const QString kDayBars = QStringLiteral("findDayDateKlineList");

// A sharing library that records what it was asked.
struct IndexRecordingShare : ShareService {
    // One recorded share. The two flags are kept as they were passed, because the sharing test
    // tells the stock bar from the friend circle by toStockBar alone; backAlert is checked for the
    // stock bar.
    struct Post {
        QImage image;
        QString text;
        bool backAlert;
        bool toStockBar;
    };
    // Not owned. The list is a local of the test body, so it must outlive the share calls made in
    // that test, and TearDown takes the service away afterwards.
    QList<Post> *posts;
    explicit IndexRecordingShare(QList<Post> *out) : posts(out) {}
    bool canShareToWeChat() const override { return true; }
    void shareTextAndImage(QMXBaseViewController *, const QList<QImage> &images, const QString &text, bool backAlert,
                           bool toStockBar) override
    {
        // value(0) gives a null image for an empty list instead of reading out of range, so a
        // share without a screenshot is still recorded and then fails the isNull() check in the
        // test.
        posts->append({images.value(0), text, backAlert, toStockBar});
    }
    // This and the next two overrides record nothing, so the length of the list counts
    // shareTextAndImage calls alone. The sharing test relies on that when it expects two posts
    // after trying the other menu rows.
    void shareScreenshotToChat(QMXBaseViewController *, const QImage &) override {}
    void shareToWeChat(QMXBaseViewController *, const QString &, const QString &, const QImage &, bool) override {}
    void shareToWeibo(QMXBaseViewController *, const QString &, const QImage &) override {}
};

class IndexScreenTest : public IndexPagesFixture {
protected:
    void SetUp() override
    {
        IndexPagesFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here; otherwise this SetUp would go on with a fixture that is half built.
        ASSERT_FALSE(HasFatalFailure());
        // The tests open screens by class name and check the top screen by name, so the market
        // screens have to be in the registry before the first test step.
        registerMarketScreens(ui::ScreenRegistry::instance());
        for (int type : {NewbieHelpView::IndexIntraday, NewbieHelpView::IndexHotLists, NewbieHelpView::LandscapeKLine})
            markCoachMarksSeen(type);
    }
    void TearDown() override
    {
        // The shared service outlives a test. Clearing it drops a recorder whose list went away
        // with the test body, and lets the next test start without a service, which the parameter
        // test needs to find the share button hidden.
        ShareService::setShared(nullptr);
        IndexPagesFixture::TearDown();
    }
    IndexViewController *openIndex(const QVariantMap &params)
    {
        // The parameters travel through the cache, not through a constructor: openScreen stores
        // them under IndexStockModel and the screen reads them from there. The result is null when
        // another screen ends up on top, which is why callers assert it.
        return openScreen<IndexViewController>(QStringLiteral("IndexViewController"), IndexStockModel, params);
    }
    static QString indexCached(const QString &key)
    {
        // The value is compared as text, so a removed key and an empty value look the same to the
        // tests, namely "".
        return QMXCache::shareQMXCache().getValueFromModelDictionary(IndexStockModel, key).toString();
    }
    platform::DeviceOrientation &device() { return platform::DeviceOrientation::shared(); }
    ui::Window *window() const { return ui::Window::mainWindow(); }
    // Requests of an operation that the stand-in has answered so far, after the pages settle.
    int settled(const QString &operation)
    {
        int n = requests(operation);
        // The loop runs all three waits of 60 and keeps the last count, so a request sent a little
        // late is still included. Two equal results around an action therefore show that the
        // action sent nothing; a single requests() call could be read too early for that.
        for (int i = 0; i < 3; ++i) {
            qmxtest::wait(60);
            n = requests(operation);
        }
        return n;
    }
    bool loaded(QMXBaseViewController *screen)
    {
        // Events already queued run first, so a load they start has raised the progress flag
        // before it is polled. Without this the wait could end at once, on a screen that has not
        // begun to load.
        QCoreApplication::processEvents();
        return qmxtest::waitFor([screen] { return !screen->isProgressLoging(); }, 30000);
    }
};

} // namespace

TEST_F(IndexScreenTest, OpensOnThePageAndIndexOfItsParameters)
{
    // Page and index are corrected in different ways. A page outside 0 to 3, or one that is no
    // number, becomes 0 ("9" gives 0). An index wraps over the four entries instead: "5" gives 1
    // and "-1" gives 3, while "x" gives 0. The arrows are expected on the two chart pages, 0 and
    // 1, and hidden on pages 2 and 3.
    const struct {
        const char *page;
        const char *index;
        int expectedPage;
        int expectedIndex;
        const char *title;
        bool arrows;
    } cases[] = {
        {"2", "0", 2, 0, "A股热点▼", false},   {"3", "1", 3, 1, "盘中直播", false},
        {"0", "1", 0, 1, "深证成指399001", true}, {"1", "3", 1, 3, "创业板指399006", true},
        {"9", "2", 0, 2, "中小板指399005", true}, {"x", "0", 0, 0, "上证指数000001", true},
        {"", "-1", 0, 3, "创业板指399006", true}, {nullptr, "5", 0, 1, "深证成指399001", true},
        {"0", "x", 0, 0, "上证指数000001", true},
    };
    for (const auto &c : cases) {
        // The screen opened by the case before leaves NoGetParamerAgainKey at "1" in the cache, so
        // the cache is emptied to keep one case from deciding how the next one reads its
        // parameters.
        QMXCache::shareQMXCache().setCache({});
        QVariantMap params{{"noGetParamerAgain", "0"}, {"quotationStockIndex", QString::fromLatin1(c.index)}};
        // A null page leaves the key out altogether, which is a different case from the empty
        // string in the table; both are expected to open page 0.
        if (c.page)
            params.insert("quotationScrollPage", QString::fromLatin1(c.page));
        IndexViewController *screen = openIndex(params);
        ASSERT_TRUE(screen);
        const std::string what = std::string(c.page ? c.page : "(none)") + "/" + c.index;
        EXPECT_EQ(screen->scrollPage(), c.expectedPage) << what;
        EXPECT_EQ(screen->pastScrollPage(), c.expectedPage) << what;
        // The pages lie side by side, each 320 wide, so page 3 starts at offset 960. The offset is
        // checked as well as the page number because the two could disagree.
        EXPECT_EQ(screen->svPage()->contentOffset().x(), 320 * c.expectedPage) << what;
        EXPECT_EQ(screen->index(), c.expectedIndex) << what;
        EXPECT_EQ(screen->fullcode(), mainindexes::fullcodes().at(c.expectedIndex)) << what;
        EXPECT_EQ(screen->btnTitle()->text(), QString::fromUtf8(c.title)) << what;
        EXPECT_EQ(screen->btnLast()->isHidden(), !c.arrows) << what;
        EXPECT_EQ(screen->btnNext()->isHidden(), !c.arrows) << what;
        EXPECT_TRUE(screen->shareBtn()->isHidden()) << what << ": no share service";
        // The bottom buttons carry the tags 121 to 124 in page order, so page 2 must have button
        // 123 checked and the other three unchecked.
        for (int tag = 121; tag <= 124; ++tag)
            EXPECT_EQ(screen->bottomButton(tag)->isChecked(), tag == 121 + c.expectedPage) << what;
        // Both values were read and removed; the screen keeps them when it comes back.
        EXPECT_EQ(indexCached(QuotationScrollPageKey), "") << what;
        EXPECT_EQ(indexCached(QuotationStockIndexKey), "") << what;
        EXPECT_EQ(indexCached(NoGetParamerAgainKey), "1") << what;
        screen->backAction();
        nav()->finishTransition();
    }
}

// A link or message may name the index by its code alone; a position given with it decides.
TEST_F(IndexScreenTest, OpensOnTheIndexItsCodeNames)
{
    // The code is matched without regard to case ("SZ399006" gives 3), and a code that is none of
    // the four indexes falls back to 0. A position wins only when it is a number: "0" beats
    // sz399005, but "x" is passed over and sz399001 still gives 1.
    const struct {
        const char *fullcode;
        const char *index; // nullptr: not given
        int expectedIndex;
        const char *title;
    } cases[] = {
        {"sz399001", nullptr, 1, "深证成指399001"}, {"SZ399006", nullptr, 3, "创业板指399006"},
        {"sh000001", nullptr, 0, "上证指数000001"}, {"sz399005", "0", 0, "上证指数000001"},
        {"sh600000", nullptr, 0, "上证指数000001"}, {"sz399001", "x", 1, "深证成指399001"},
    };
    for (const auto &c : cases) {
        QMXCache::shareQMXCache().setCache({});
        QVariantMap params{{"noGetParamerAgain", "0"}, {"quotationScrollPage", "0"}, {"fullcode", QString::fromLatin1(c.fullcode)}};
        if (c.index)
            params.insert("quotationStockIndex", QString::fromLatin1(c.index));
        IndexViewController *screen = openIndex(params);
        ASSERT_TRUE(screen);
        const std::string what = std::string(c.fullcode) + "/" + (c.index ? c.index : "(none)");
        EXPECT_EQ(screen->index(), c.expectedIndex) << what;
        EXPECT_EQ(screen->fullcode(), mainindexes::fullcodes().at(c.expectedIndex)) << what;
        EXPECT_EQ(screen->btnTitle()->text(), QString::fromUtf8(c.title)) << what;
        screen->backAction();
        nav()->finishTransition();
    }
}

TEST_F(IndexScreenTest, PagesArrowsAndBottomButtons)
{
    QList<IndexRecordingShare::Post> posts;
    // Installed before the screen opens, since the share button is expected to be visible as soon
    // as the screen has loaded, whereas the parameter test finds it hidden with no service set.
    ShareService::setShared(std::make_unique<IndexRecordingShare>(&posts));
    IndexViewController *screen = openIndex({{"quotationScrollPage", "0"}, {"quotationStockIndex", "0"}});
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));
    EXPECT_FALSE(screen->shareBtn()->isHidden());
    EXPECT_EQ(screen->indexShareTimePage()->fullcode(), "sh000001");
    const int intraday = settled(kIndexShare);
    EXPECT_EQ(intraday, 1);

    // The bottom button of the page shown changes nothing.
    screen->bottomButton(121)->click();
    // Counted with settled() rather than requests(), so that a reload started by the click would
    // have had time to arrive and break the equality.
    EXPECT_EQ(settled(kIndexShare), intraday);
    EXPECT_TRUE(screen->bottomButton(121)->isChecked());

    // The arrows wrap over the four indexes and always reload the page in view.
    const struct {
        bool next;
        const char *title;
        const char *code;
    } steps[] = {{false, "创业板指399006", "sz399006"}, {true, "上证指数000001", "sh000001"},
                 {true, "深证成指399001", "sz399001"}, {true, "中小板指399005", "sz399005"},
                 {true, "创业板指399006", "sz399006"}, {true, "上证指数000001", "sh000001"}};
    int loads = intraday;
    for (const auto &s : steps) {
        (s.next ? screen->btnNext() : screen->btnLast())->click();
        // One click must cost exactly one request, even for an index already shown: the last step
        // returns to sh000001, loaded at the start, and the count still goes from 6 to 7. The
        // title and code are checked right after the click because they change before the reply;
        // only the request is waited for.
        ++loads;
        EXPECT_EQ(screen->btnTitle()->text(), QString::fromUtf8(s.title));
        EXPECT_EQ(screen->fullcode(), s.code);
        EXPECT_EQ(screen->indexShareTimePage()->fullcode(), s.code);
        ASSERT_TRUE(qmxtest::waitFor([&] { return requests(kIndexShare) == loads; }, 10000)) << s.code;
    }

    // The K-line page: 80 day bars of the index shown, once per index.
    screen->bottomButton(122)->click();
    EXPECT_EQ(screen->scrollPage(), 1);
    ASSERT_TRUE(loaded(screen));
    // The six arrow steps ended on index 0, so the chart is expected to ask for sh000001. Cycle 5
    // is the day cycle, whose requests are counted under kDayBars.
    KLineViewAndNetData *chart = screen->klinePage()->kLineView();
    EXPECT_EQ(chart->requestFullcode(), "sh000001");
    EXPECT_EQ(chart->requestNumber(), 80);
    EXPECT_EQ(chart->requestCycle(), 5);
    EXPECT_EQ(chart->requestDAndx(), "xd");
    EXPECT_FALSE(chart->isCanMoveKLineView());
    EXPECT_TRUE(chart->isShowKLineParameters());
    // The baseline for the two checks that follow. Unlike the arrows on the intraday page, a
    // return to the K-line page with the same index must leave this count alone; the next arrow
    // click changes the index and must raise it by one.
    const int bars = settled(kDayBars);
    screen->bottomButton(121)->click();
    screen->bottomButton(122)->click();
    EXPECT_EQ(settled(kDayBars), bars) << "the same index is not loaded again";
    screen->btnNext()->click();
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(chart->requestFullcode(), "sz399001");
    EXPECT_EQ(chart->requestNumber(), 80);
    EXPECT_EQ(settled(kDayBars), bars + 1);
    // The header labels are filled from the bars, so the test waits for the date to appear before
    // it looks at the text. This page writes the date with slashes, while the landscape chart uses
    // dashes.
    EXPECT_TRUE(qmxtest::waitFor([&] { return !screen->klinePage()->label("lbDate")->text().isEmpty(); }, 10000));
    EXPECT_TRUE(screen->klinePage()->label("lbDate")->text().contains('/'));
    EXPECT_TRUE(screen->klinePage()->label("lbM5")->text().startsWith("M 5:"));

    // The hot page: title, no share key, no arrows; the title opens the ranking menu there only.
    EXPECT_EQ(screen->rankMenu(), nullptr);
    screen->titleAction();
    EXPECT_EQ(screen->rankMenu(), nullptr) << "the title does nothing on a chart page";
    screen->bottomButton(123)->click();
    EXPECT_EQ(screen->btnTitle()->text(), "A股热点▼");
    EXPECT_TRUE(screen->shareBtn()->isHidden());
    EXPECT_TRUE(screen->btnLast()->isHidden());
    screen->titleAction();
    ASSERT_NE(screen->rankMenu(), nullptr);
    EXPECT_EQ(screen->rankMenu()->tableData(), IndexViewController::rankArray());
    EXPECT_EQ(screen->rankMenu()->tableData().size(), 12);
    EXPECT_EQ(ui::tag(screen->rankMenu()->tableView()), 1);
    screen->rankMenu()->dismissPopover();

    // The commentary page, then back to the intraday page: the hot page stops refreshing.
    screen->bottomButton(124)->click();
    EXPECT_EQ(screen->btnTitle()->text(), "盘中直播");
    EXPECT_FALSE(screen->aHotPage()->isTimerRunning());
    screen->bottomButton(121)->click();
    // The index chosen by the arrow on the K-line page survives the hot and commentary pages,
    // although their titles do not show it, and comes back with the chart title.
    EXPECT_EQ(screen->btnTitle()->text(), "深证成指399001");
    EXPECT_FALSE(screen->btnNext()->isHidden());
}

TEST_F(IndexScreenTest, FollowsTheScrollAndSwitchesWhenItRests)
{
    IndexViewController *screen = openIndex({{"quotationScrollPage", "0"}});
    ASSERT_TRUE(screen);
    // The page is the one nearest to the offset, with the change at half a width: 159 of 320 is
    // still page 0 and 161 is page 1; likewise 479 is page 1 and 481 is page 2.
    const struct {
        qreal x;
        int page;
    } offsets[] = {{0, 0}, {159, 0}, {161, 1}, {479, 1}, {481, 2}, {960, 3}};
    for (const auto &o : offsets) {
        screen->svPage()->setContentOffset(QPointF(o.x, 0));
        EXPECT_EQ(screen->scrollPage(), o.page) << o.x;
        EXPECT_EQ(screen->pastScrollPage(), 0) << "switched only when the scroll rests";
    }
    // Moving the offset updates scrollPage() alone. The end of the scroll is reported by hand
    // here, and only this call brings pastScrollPage() and the title along, straight from page 0
    // to page 3.
    screen->scrollViewDidEndDecelerating(screen->svPage());
    EXPECT_EQ(screen->pastScrollPage(), 3);
    EXPECT_EQ(screen->btnTitle()->text(), "盘中直播");
}

TEST_F(IndexScreenTest, PageReportsAndTaps)
{
    IndexViewController *screen = openIndex({{"quotationScrollPage", "2"}});
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));

    // The start comes from reporter 0 and the finish from reporter 1, and the progress still ends.
    // The screen keeps one progress state for its pages and does not match a finish to the page
    // that started.
    screen->quotationHttpStart(0);
    EXPECT_TRUE(screen->isProgressLoging());
    screen->quotationHttpFinish(1);
    EXPECT_FALSE(screen->isProgressLoging());
    screen->quotationHttpStart(2);
    screen->quotationHttpFaild(2, QStringLiteral("timeout"));
    EXPECT_FALSE(screen->isProgressLoging());
    EXPECT_EQ(toastText(), "获取数据失败，网络不给力!");
    clearToast();

    // A ranking tap carries its rank type as the number less 10, so 10 opens type 0 and 16 opens
    // type 6. Not every number in between is accepted: 11 is among those expected to do nothing
    // below. Number 1 has no model here because the details screen takes it out of the cache as it
    // opens.
    const struct {
        int number;
        const char *screen;
        const char *model;
        const char *key;
        const char *value;
    } taps[] = {
        {0, "StockViewController", "QuotationStock", "fullcode", "sh600000"},
        {1, "IndexSharesDetailsViewController", nullptr, nullptr, nullptr}, // the screen takes its model
        {2, "PlateListViewController", "QuotationPlateList", "plateId", "bk0001"},
        {10, "RankListViewController", "QuotationRankList", "rankType", "0"},
        {15, "RankListViewController", "QuotationRankList", "rankType", "5"},
        {16, "RankListViewController", "QuotationRankList", "rankType", "6"},
    };
    for (const auto &t : taps) {
        // With the cache emptied, a value found after the tap can only have been put there by that
        // tap, not by the row before it.
        QMXCache::shareQMXCache().setCache({});
        const QVariantMap params{{"fullcode", "sh600000"}, {"stockName", "浦发银行"}, {"position", "2"},
                                 {"plateId", "bk0001"}, {"plateName", "银行"}};
        screen->quotationTableViewCellOnClick(params, t.number);
        EXPECT_EQ(topName(), QString::fromLatin1(t.screen)) << t.number;
        if (t.model) {
            EXPECT_EQ(QMXCache::shareQMXCache()
                      .getValueFromModelDictionary(QString::fromLatin1(t.model), QString::fromLatin1(t.key))
                      .toString(),
                  QString::fromLatin1(t.value))
            << t.number;
        }
        // Goes back to the index screen itself, so the next tap starts from the same place and the
        // stack depth taken after the loop has no leftover screens in it.
        nav()->popToViewController(screen, false);
        nav()->finishTransition();
    }
    // Numbers outside the table do nothing.
    const int depth = nav()->count();
    for (int number : {-1, 3, 11, 17, 99})
        screen->quotationTableViewCellOnClick({{"fullcode", "sh600000"}}, number);
    EXPECT_EQ(nav()->count(), depth);
    EXPECT_EQ(nav()->topViewController(), screen);

    // The ranking menu opens its row's ranking.
    screen->titleAction();
    ASSERT_TRUE(screen->rankMenu());
    // The menu row is used as the rank type unchanged, row 7 giving "7", in contrast to the tap
    // numbers above with their offset of 10.
    screen->menuClicked(screen->rankMenu(), 7);
    EXPECT_EQ(topName(), "RankListViewController");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationRankListModel, RankTypeKey).toString(), "7");
}

TEST_F(IndexScreenTest, TheDetailTapNeedsACode)
{
    IndexViewController *screen = openIndex({{"quotationScrollPage", "0"}, {"quotationStockIndex", "1"}});
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));
    // A real click on the button, so the whole way is covered: from the intraday page to the
    // screen, which puts the code of index 1 into "indexDetailsDic" and opens the details.
    screen->indexShareTimePage()->findChild<QPushButton *>("btnIndexDetail")->click();
    EXPECT_EQ(topName(), "IndexDetailsViewController");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("indexDetailsDic", "fullcode").toString(), "sz399001");
    nav()->popToViewController(screen, false);
    nav()->finishTransition();

    // A screen that has shown nothing yet has no code: the tap does nothing.
    IndexViewController bare;
    const int depth = nav()->count();
    bare.quotationDetailOnClick();
    EXPECT_EQ(nav()->count(), depth);
}

TEST_F(IndexScreenTest, BackGoesOneStepOrHomeByTheJumpValue)
{
    // Zero means one step back, to the stock screen below. Both nonzero values tried, 4 and 1,
    // skip that screen and land on home.
    const struct {
        int jump;
        const char *landing;
    } cases[] = {{0, "StockViewController"}, {4, "HomeViewController"}, {1, "HomeViewController"}};
    for (const auto &c : cases) {
        // Strips the stack down to its root so that each case builds the same order on top: home,
        // stock, index. A screen left from the case before could otherwise be taken for the
        // landing place.
        while (nav()->count() > 1) {
            nav()->popViewController(false);
            nav()->finishTransition();
        }
        auto *home = new HomeViewController;
        nav()->pushViewController(home, false);
        nav()->finishTransition();
        StockViewController *stock = open({{"fullcode", "sh600000"}});
        ASSERT_TRUE(stock);
        IndexViewController *screen = openIndex({{"quotationScrollPage", "0"}});
        ASSERT_TRUE(screen);
        screen->putKeyboardJumpValue(c.jump);
        screen->backAction();
        EXPECT_EQ(topName(), QString::fromLatin1(c.landing)) << c.jump;
        EXPECT_EQ(screen->keyboardJumpValue(), 0);
        // Carries out pending deleteLater() calls now rather than leaving them to a later event
        // loop. It has to stay after the last use of screen, which has just been popped and may be
        // among the objects destroyed here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // With no home screen in the stack a jump value still goes one step back.
    while (nav()->count() > 1) {
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    StockViewController *stock = open({{"fullcode", "sh600000"}});
    IndexViewController *screen = openIndex({{"quotationScrollPage", "0"}});
    ASSERT_TRUE(stock && screen);
    QList<ui::ViewController *> stack = nav()->viewControllers();
    // The home screens are taken out after the index screen is open, because the helpers may push
    // one themselves to have a screen to open from. The check of the negative index below makes
    // sure that none is left before the jump value is tried.
    stack.removeIf([](ui::ViewController *vc) { return qobject_cast<HomeViewController *>(vc) != nullptr; });
    nav()->setViewControllers(stack, false);
    nav()->finishTransition();
    ASSERT_LT(screen->viewControllerExistIndex(QStringLiteral("HomeViewController")), 0);
    screen->putKeyboardJumpValue(1);
    screen->backAction();
    EXPECT_EQ(nav()->topViewController(), stock);
}

TEST_F(IndexScreenTest, SharesAScreenshotWithTheIndexMention)
{
    QList<IndexRecordingShare::Post> posts;
    ShareService::setShared(std::make_unique<IndexRecordingShare>(&posts));
    IndexViewController *screen = openIndex({{"quotationScrollPage", "0"}, {"quotationStockIndex", "1"}});
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));
    EXPECT_FALSE(screen->shareBtn()->isHidden());
    EXPECT_EQ(screen->shareBtn()->type(), WBShareButton::IndexMenu);
    EXPECT_EQ(screen->shareBtn()->menuRows(),
              QStringList({"分享到股友吧", "分享到好友圈", "分享到私聊", "转发给微信好友", "转发到微信朋友圈", "转发到新浪微博"}));

    // Types follow the menu rows from 0: row 0 is the stock bar and row 1 the friend circle. The
    // mention is built from the name and the code in capitals, so sz399001 becomes
    // $深证成指(SZ399001)$.
    screen->WBShareTouchType(0);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].text, "$深证成指(SZ399001)$");
    EXPECT_FALSE(posts[0].image.isNull());
    EXPECT_EQ(posts[0].image.size(), screen->grab().size());
    EXPECT_TRUE(posts[0].backAlert);
    EXPECT_TRUE(posts[0].toStockBar);
    // Shares once more after an arrow click, to show that the mention is made from the index in
    // view at the time of sharing and not from the one the screen opened with.
    screen->btnNext()->click();
    screen->WBShareTouchType(1);
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[1].text, "$中小板指(SZ399005)$");
    EXPECT_FALSE(posts[1].toStockBar);
    // This row posts nothing through the recorder; it leaves the name and number of the index in
    // the button's description instead.
    screen->WBShareTouchType(3);
    EXPECT_EQ(screen->shareBtn()->descText(), " __中小板指399005 ");
    // Type 6 lies past the six menu rows and must be harmless; 2, 4 and 5 are real rows that do
    // not go through shareTextAndImage.
    for (int other : {2, 4, 5, 6})
        screen->WBShareTouchType(other);
    EXPECT_EQ(posts.size(), 2);
}

TEST_F(IndexScreenTest, KeyboardPicksSwitchOnlyToAnotherIndex)
{
    IndexViewController *screen = openIndex({{"quotationScrollPage", "1"}, {"quotationStockIndex", "0"}});
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));
    const auto index = [](const char *fdm, const char *jc) {
        StockInformation info;
        // The full code holds the market prefix, and mid(2) cuts it off for dm: "sz399006" gives
        // "399006".
        info.fdm = QString::fromLatin1(fdm);
        info.dm = info.fdm.mid(2);
        info.jc = QString::fromUtf8(jc);
        info.type = QStringLiteral("zs");
        return info;
    };
    // Taken before the first pick: choosing the index already shown must neither open a screen nor
    // load its bars again.
    const int bars = settled(kDayBars);
    screen->keyboardSelectStock(index("sh000001", "上证指数"), 0);
    EXPECT_EQ(nav()->topViewController(), screen);
    EXPECT_EQ(screen->index(), 0);
    EXPECT_EQ(settled(kDayBars), bars);

    screen->keyboardSelectStock(index("sz399006", "创业板指"), 0);
    EXPECT_EQ(nav()->topViewController(), screen);
    EXPECT_EQ(screen->index(), 3);
    EXPECT_EQ(screen->scrollPage(), 1) << "the same page";
    EXPECT_EQ(screen->btnTitle()->text(), "创业板指399006");
    EXPECT_EQ(screen->klinePage()->kLineView()->requestFullcode(), "sz399006");
    ASSERT_TRUE(loaded(screen));

    // A stock opens the stock screen and leaves the index as it is.
    const std::optional<StockInformation> stock = KeyboardDB::createDateBase()->queryStockWithInfo("sh600000", 0);
    ASSERT_TRUE(stock);
    screen->keyboardSelectStock(*stock, 0);
    EXPECT_EQ(topName(), "StockViewController");
    EXPECT_EQ(screen->index(), 3);
}

TEST_F(IndexScreenTest, TurnsOpenTheLandscapeChartOfTheIndexShownAndComeBackToIt)
{
    // The hot and commentary pages do not turn.
    for (const char *page : {"2", "3"}) {
        IndexViewController *screen = openIndex({{"quotationScrollPage", page}, {"quotationStockIndex", "0"}});
        ASSERT_TRUE(screen);
        const int depth = nav()->count();
        device().setOrientation(InterfaceOrientation::LandscapeLeft);
        EXPECT_EQ(nav()->count(), depth) << page;
        EXPECT_EQ(nav()->topViewController(), screen) << page;
        EXPECT_FALSE(screen->shouldAutorotate());
        // The orientation is shared by the whole application, so it is set upright again before
        // the next page opens; a screen opened with the phone still on its side would not start
        // from the same state.
        device().setOrientation(InterfaceOrientation::Portrait);
        screen->backAction();
        nav()->finishTransition();
    }

    const struct {
        const char *page;
        const char *landscape;
    } cases[] = {{"1", "IndexKLineLandscape"}, {"0", "IndexShareTimeLandscape"}};
    for (const auto &c : cases) {
        IndexViewController *screen = openIndex({{"quotationScrollPage", c.page}, {"quotationStockIndex", "0"}});
        ASSERT_TRUE(screen);
        // Moves off the index given in the parameters. If the turn passed on the opening index
        // instead of the one in view, the checks for sz399001 below would fail.
        screen->btnNext()->click(); // 深证成指
        ASSERT_TRUE(loaded(screen));
        device().setOrientation(InterfaceOrientation::LandscapeRight);
        ASSERT_EQ(topName(), QString::fromLatin1(c.landscape));
        // The landscape screen learns its index through the cache: the code is stored under
        // FullcodeKey of the index model at the turn.
        EXPECT_EQ(indexCached(FullcodeKey), "sz399001");
        auto *landscape = qobject_cast<StockLandscapeScreen *>(nav()->topViewController());
        // The new screen is on top at once, but the window takes time to turn, so its size and
        // status bar are checked only after this wait.
        ASSERT_TRUE(qmxtest::waitFor([&] { return window()->isLandscape(); }));
        EXPECT_TRUE(window()->isStatusBarHidden());
        EXPECT_FALSE(landscape->canDragBack());
        ASSERT_TRUE(loaded(landscape));
        if (auto *kline = qobject_cast<IndexKLineLandscape *>(landscape)) {
            EXPECT_EQ(kline->fullcode(), "sz399001");
            EXPECT_EQ(kline->klineView()->requestFullcode(), "sz399001");
        } else {
            auto *intraday = qobject_cast<IndexShareTimeLandscape *>(landscape);
            ASSERT_TRUE(intraday);
            EXPECT_EQ(intraday->fullcode(), "sz399001");
            EXPECT_EQ(intraday->macode(), "sz01");
        }
        // Upright, whatever the turn's duration: the index screen on the same page and index.
        device().setOrientation(InterfaceOrientation::Portrait, 1.2);
        EXPECT_EQ(nav()->topViewController(), screen);
        EXPECT_EQ(screen->scrollPage(), QString::fromLatin1(c.page).toInt());
        EXPECT_EQ(screen->fullcode(), "sz399001");
        EXPECT_EQ(screen->btnTitle()->text(), "深证成指399001");
        EXPECT_FALSE(window()->isLandscape());
        EXPECT_FALSE(window()->isStatusBarHidden());
        screen->backAction();
        nav()->finishTransition();
    }

    // A landscape chart shown while the phone is upright goes back at once.
    IndexViewController *screen = openIndex({{"quotationScrollPage", "0"}, {"quotationStockIndex", "2"}});
    ASSERT_TRUE(screen);
    // There is no turn here to store the code, so the test does it. Note the order of the
    // arguments: the value comes before the key.
    QMXCache::shareQMXCache().putValueToParamDictionary(IndexStockModel, QStringLiteral("sz399005"), FullcodeKey);
    screen->pageToViewControllerForName(QStringLiteral("IndexKLineLandscape"), false);
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == screen; }));
    // The screen was opened on page 0, but coming back from the K-line chart puts it on the K-line
    // page, with the index the chart had.
    EXPECT_EQ(screen->scrollPage(), 1);
    EXPECT_EQ(screen->fullcode(), "sz399005");
}

TEST_F(IndexScreenTest, LandscapeKLineCyclesAndAnEmptyReply)
{
    IndexViewController *screen = openIndex({{"quotationScrollPage", "1"}, {"quotationStockIndex", "0"}});
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));
    device().setOrientation(InterfaceOrientation::LandscapeLeft);
    auto *kline = qobject_cast<IndexKLineLandscape *>(nav()->topViewController());
    ASSERT_TRUE(kline);
    ASSERT_TRUE(qmxtest::waitFor([&] { return window()->isLandscape(); }));
    ASSERT_TRUE(loaded(kline));
    KLineViewAndNetData *chart = kline->klineView();
    EXPECT_EQ(kline->btnCycle()->text(), "日 线 ");
    // The landscape chart asks for 250 bars where the upright page asks for 80, with the same day
    // cycle and the same third parameter.
    EXPECT_EQ(chart->requestNumber(), 250);
    EXPECT_EQ(chart->requestCycle(), 5);
    EXPECT_EQ(chart->requestDAndx(), "xd");
    EXPECT_FALSE(kline->btnRestoration()->isVisible());
    EXPECT_EQ(kline->btnCycle()->y(), chart->y() + chart->getKLineHeight());
    // Reads the label anew on each call, which the waits below need to see a text that changes
    // when the reply arrives.
    const auto text = [kline](const char *name) { return kline->label(QString::fromLatin1(name))->text(); };
    EXPECT_TRUE(text("lbStockdate").contains('-'));
    EXPECT_TRUE(text("lbM5").startsWith("M 5:"));

    // "日线" on the day cycle sends nothing.
    const int dayLoads = settled(kDayBars);
    // Answers the menu directly, without showing it. Button 2 of the cycle menu is the day cycle,
    // already in use, so the day count must not move.
    kline->alertViewClicked(IndexKLineLandscape::kCycleMenuTag, 2);
    EXPECT_EQ(settled(kDayBars), dayLoads);

    // The cycle number is not the button number: button 5 of the minute menu gives cycle 4, and
    // button 3 of the cycle menu gives cycle 6. Minute bars show month, day and time, such as
    // 01-05 14:00, and week bars the full date, such as 2015-01-05.
    const struct {
        int tag;
        int button;
        int cycle;
        const char *title;
        int width;
        const char *operation;
        QRegularExpression date;
    } steps[] = {
        {IndexKLineLandscape::kMinuteMenuTag, 5, 4, "60分钟线", 70, "find60MinDataKlineList",
         QRegularExpression("^\\d\\d-\\d\\d \\d\\d:\\d\\d$")},
        {IndexKLineLandscape::kCycleMenuTag, 3, 6, "周 线 ", 50, "findWeekDateKlineList",
         QRegularExpression("^\\d{4}-\\d\\d-\\d\\d$")},
    };
    for (const auto &s : steps) {
        const int before = requests(QString::fromLatin1(s.operation));
        kline->alertViewClicked(s.tag, s.button);
        ASSERT_TRUE(loaded(kline));
        EXPECT_EQ(kline->cycle(), s.cycle);
        EXPECT_EQ(kline->btnCycle()->text(), QString::fromUtf8(s.title));
        EXPECT_EQ(kline->btnCycle()->width(), s.width);
        // The button's right edge stays 5 short of the chart's width, so the wider minute title,
        // 70 against 50, grows to the left by 20.
        EXPECT_EQ(kline->btnCycle()->x(), chart->width() - s.width - 5);
        EXPECT_FALSE(kline->btnRestoration()->isVisible());
        EXPECT_TRUE(qmxtest::waitFor([&] { return requests(QString::fromLatin1(s.operation)) == before + 1; }, 10000))
            << s.operation;
        EXPECT_TRUE(qmxtest::waitFor([&] { return s.date.match(text("lbStockdate")).hasMatch(); }, 10000))
            << text("lbStockdate").toStdString();
    }

    // A reply without bars leaves the header cleared and says so.
    standin().setReply(QStringLiteral("findWeekDateKlineList"), QByteArray(R"({"kline":"","success":true})"));
    kline->getNetData();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !toastText().isEmpty(); }, 10000));
    EXPECT_EQ(toastText(), "获取数据失败，网络不给力!");
    EXPECT_FALSE(kline->isProgressLoging());
    for (const char *name : {"lbRealprice", "lbRate", "lbTodayOpen", "lbMax", "lbMin", "lbStockdate", "lbM5", "lbM10", "lbM20"})
        EXPECT_EQ(text(name), "------") << name;
    EXPECT_EQ(kline->label("lbRealprice")->palette().color(QPalette::WindowText), QColor(229, 232, 234));
}

TEST_F(IndexScreenTest, Screenshots)
{
    IndexViewController *screen = openIndex({{"quotationScrollPage", "0"}, {"quotationStockIndex", "0"}});
    ASSERT_TRUE(screen);
    const char *names[] = {"index_screen_intraday", "index_screen_kline", "index_screen_hot", "index_screen_live"};
    for (int page = 0; page < 4; ++page) {
        // The names are in page order, so page plus 121 is the button's tag. The first click falls
        // on the page already shown and changes nothing.
        screen->bottomButton(121 + page)->click();
        ASSERT_TRUE(loaded(screen));
        qmxtest::wait(400);
        QCoreApplication::processEvents();
        EXPECT_EQ(nav()->size(), QSize(320, 568));
        EXPECT_FALSE(qmxtest::screenshot(window(), QString::fromLatin1(names[page])).isEmpty());
    }
    // The loop ends on the commentary page, which does not turn, so the intraday page has to be
    // brought back before the phone is laid on its side.
    screen->bottomButton(121)->click();
    device().setOrientation(InterfaceOrientation::LandscapeLeft);
    ASSERT_TRUE(qmxtest::waitFor([&] { return window()->isLandscape(); }));
    auto *intraday = qobject_cast<IndexShareTimeLandscape *>(nav()->topViewController());
    ASSERT_TRUE(intraday);
    ASSERT_TRUE(loaded(intraday));
    qmxtest::wait(300);
    EXPECT_EQ(window()->size(), QSize(568, 320));
    EXPECT_FALSE(qmxtest::screenshot(window(), QStringLiteral("index_landscape_intraday")).isEmpty());
    // Goes from one landscape chart to the other without turning the phone, so the window keeps
    // its size and the top screen is looked up again. The pictures are not compared with anything;
    // the test asks only that each one was made.
    intraday->btnKLine()->click();
    auto *kline = qobject_cast<IndexKLineLandscape *>(nav()->topViewController());
    ASSERT_TRUE(kline);
    ASSERT_TRUE(loaded(kline));
    qmxtest::wait(300);
    EXPECT_FALSE(qmxtest::screenshot(window(), QStringLiteral("index_landscape_kline")).isEmpty());
}
