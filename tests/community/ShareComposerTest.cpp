// The share-as-post composer: its untrimmed length rule as a table, and against the stand-in as
// the first demo account: an item handed over through the parameter cache (as the sharing helper
// and `--open ...?model=ZizidoZidura&...` do) is posted as a share card, and the 120-second rule
// is shared with the post composer. Also the stock-chart picker: its chart area, the swap between
// index and stock intraday charts, the refusal without a stock and the cancel.
#include "PlazaListTestSupport.h"

#include "community/ZizidoZiduraCreateTalkieViewController.h"
#include "community/ZizidoZiduraSelectStockViewController.h"
#include "community/ZizidoZiduraShareViewController.h"
#include "core/QMXCache.h"
#include "core/ZizidoZiduraKeys.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "platform/AlertView.h"
#include "platform/UserDefaults.h"
#include "stock/IndexShareTimePage.h"
#include "stock/KLinePage.h"
#include "stock/ShareTimePage.h"
#include "text/QMXPaintController.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace plazatest;
using Share = ZizidoZiduraShareViewController;
using Picker = ZizidoZiduraSelectStockViewController;

namespace {

TEST(ShareComposerRules, TheCommentIsCountedAsTypedUpTo140)
{
    // A Chinese character counts as one and a Latin letter or blank as a half, with the sum
    // rounded up. So 280 letters count 140 and pass, while 281 count 141 and are refused. The
    // lower bound is 5, which ten blanks reach and four Chinese characters do not.
    struct Case {
        QString text;
        // An empty refusal means that the text may be sent.
        QString refusal;
    } cases[] = {
        {QString(), Share::EmptyText},
        {QString(4, QChar(0x4E2D)), Share::TooShort},
        {QString(140, QChar(0x4E2D)), QString()},
        {QString(141, QChar(0x4E2D)), Share::TooLong},
        {QString(280, QLatin1Char('a')), QString()},
        {QString(281, QLatin1Char('a')), Share::TooLong},
        {QString(5, QLatin1Char(' ')), Share::TooShort}, // blanks count: 3
        {QString(10, QLatin1Char(' ')), QString()},      // 5
        {QString(10000, QLatin1Char('x')), Share::TooLong},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Share::lengthRefusal(c.text), c.refusal) << c.text.size();
}

TEST(ChartPickerRules, TheChartAreaRunsFromBelowTheStockLineToTheBottom)
{
    // The area starts at 109 and takes what is left of the height: 480 - 109 = 371 and 568 - 109 =
    // 459.
    EXPECT_EQ(Picker::chartArea(480), QRect(0, 109, 320, 371));
    EXPECT_EQ(Picker::chartArea(568), QRect(0, 109, 320, 459));
    // The upper-case code shows that case is ignored.
    for (const char *code : {"sh000001", "sz399001", "sz399005", "sz399006", "SZ399006"})
        EXPECT_TRUE(Picker::isMainIndex(QString::fromLatin1(code))) << code;
    // sz000001 shares its digits with the index sh000001, so the market prefix has to be part of
    // the comparison. An empty code is not an index.
    for (const char *code : {"sz000001", "sh600000", "sh000300", ""})
        EXPECT_FALSE(Picker::isMainIndex(QString::fromLatin1(code))) << code;
}

// Registers the share composer and the chart picker by name and clears the stored time of the last
// send around each test, so that a send in one test does not make the next one wait.
class ShareComposerTest : public PlazaListFixture {
protected:
    void SetUp() override
    {
        PlazaListFixture::SetUp();
        // An assertion that fails in the base SetUp does not stop this function by itself.
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<Share>(QStringLiteral("ZizidoZiduraShareViewController"));
        r.add<Picker>(QStringLiteral("ZizidoZiduraSelectStockViewController"));
        platform::UserDefaults::standard().remove(Share::LastTimeKey);
    }
    void TearDown() override
    {
        Share::setClock({});
        platform::UserDefaults::standard().remove(Share::LastTimeKey);
        PlazaListFixture::TearDown();
    }
    // Opens a screen by its registered name and returns it as T, or null when the screen on top is
    // of another class. What the screen reads on opening must be in the store before this call.
    template <typename T>
    T *open(const QString &name)
    {
        host->pageToViewControllerForName(name, false);
        nav()->finishTransition();
        auto *screen = qobject_cast<T *>(nav()->topViewController());
        if (screen)
            screen->resize(320, 568);
        return screen;
    }
    // Puts the item into the shared store key by key, as the composer reads it when it opens, so
    // this has to run before open. The icon stays empty, which the composer must accept.
    void putItem()
    {
        using namespace zizidozidura;
        put(QStringLiteral("ZizidoZiduraShareTitle"), QStringLiteral("券商板块午后拉升 成交明显放大"));
        put(QStringLiteral("ZizidoZiduraShareContent"), QStringLiteral("午后券商股集体走强,两市成交额较昨日同期放大三成。"));
        put(QStringLiteral("ZizidoZiduraShareIcon"), QString());
        put(QStringLiteral("ZizidoZiduraShareParam"), QStringLiteral("newsId=2051"));
        put(QStringLiteral("ZizidoZiduraShareType"), QStringLiteral("news"));
        put(QStringLiteral("ZizidoZiduraShareCLS"), QStringLiteral("HotspotNewsDetailViewController"));
        put(QStringLiteral("ZizidoZiduraSharePView"), QStringLiteral("HotspotNewsDetailViewController"));
        put(QStringLiteral("ZizidoZiduraSharePKG"), QStringLiteral("news"));
    }
    // Goes by the highest squareId and not by the position in the list; null when there are no
    // posts.
    const CommunityStore::Post *newest() const
    {
        const CommunityStore::Post *out = nullptr;
        for (const CommunityStore::Post &p : board->posts())
            if (!out || p.squareId > out->squareId)
                out = &p;
        return out;
    }
    // Sets the name and the code and leaves the other fields at their defaults. The name is
    // Chinese and has to be decoded as UTF-8, while the code is plain ASCII.
    static StockInformation stock(const char *jc, const char *fdm)
    {
        StockInformation info;
        info.jc = QString::fromUtf8(jc);
        info.fdm = QString::fromLatin1(fdm);
        return info;
    }
};

TEST_F(ShareComposerTest, AnItemIsPostedAsAShareCardAndTheWaitIsShared)
{
    putItem();
    Share *composer = open<Share>(QStringLiteral("ZizidoZiduraShareViewController"));
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->shareTitle(), QStringLiteral("券商板块午后拉升 成交明显放大"));
    EXPECT_EQ(composer->shareType(), "news");
    // The item is taken out of the store on opening, so a composer opened later does not find it
    // again.
    EXPECT_FALSE(zizidozidura::value(QStringLiteral("ZizidoZiduraShareTitle")).isValid());
    EXPECT_FALSE(composer->lbShareTitle()->text().isEmpty());
    // The three keys stand 128 apart: 10, 138 and 266.
    EXPECT_EQ(composer->btnStock()->x(), 10);
    EXPECT_EQ(composer->btnTopic()->x(), 138);
    EXPECT_EQ(composer->btnFace()->x(), 266);
    composer->textView()->setPlainText(QStringLiteral("券商又要起飞了"));
    qmxtest::wait(100);
    qmxtest::screenshot(composer, "community_share_composer_card");

    // Too long, then a comment with blanks around it, sent as typed.
    composer->textView()->setPlainText(QString(141, QChar(0x6DA8)));
    composer->sendAction();
    EXPECT_EQ(takeToast(), Share::TooLong);
    EXPECT_EQ(requests("addSquare"), 0);
    // The blanks at both ends must reach the server, since the comment is counted and sent as
    // typed.
    const QString comment = QStringLiteral(" 券商又要起飞了 ");
    composer->textView()->setPlainText(comment);
    composer->sendAction();
    // The request alone is not enough: the reply must have been handled as well before the post
    // and the toast can be checked.
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("addSquare") == 1 && !composer->sending(); }, 15000));
    const auto sent = standin().lastRequest("addSquare");
    EXPECT_EQ(sent.field("type"), "share");
    EXPECT_EQ(sent.field("say"), comment);
    EXPECT_EQ(sent.field("stype"), "news");
    EXPECT_EQ(sent.field("params"), "newsId=2051");
    EXPECT_EQ(sent.field("pview"), "HotspotNewsDetailViewController");
    const CommunityStore::Post *post = newest();
    ASSERT_TRUE(post);
    EXPECT_EQ(post->type, "share");
    EXPECT_EQ(post->userId, userId);
    EXPECT_EQ(post->share.value("title").toString(), composer->shareTitle());
    EXPECT_EQ(takeToast(), Share::ShareOk);
    // A successful share leaves this flag in the cache, beside the new post and the toast.
    EXPECT_TRUE(QMXCache::shareQMXCache().getValueFromModelDictionary("RefreshHeader", "RefreshHeader").toBool());
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == host; }, 5000));

    // The post composer, opened now, waits out the same two minutes. (Opened within the second of
    // the send it would not wait at all: the times are kept to the second.)
    qmxtest::wait(1100);
    auto *post2 = open<ZizidoZiduraCreateTalkieViewController>(QStringLiteral("ZizidoZiduraCreateTalkieViewController"));
    ASSERT_TRUE(post2);
    // Slightly under 120 should be left after the pause. The bound of 100 leaves room for a slow
    // run and still proves that the time stored by the share composer counts here.
    EXPECT_GT(post2->timeLeft(), 100);
    post2->textView()->setPlainText(QStringLiteral("再发一条试试看吧"));
    post2->sendAction();
    EXPECT_EQ(takeToast(), Share::TooOften);
    // The count stays at one, so the second post was held back before any request was made.
    EXPECT_EQ(requests("addSquare"), 1);
}

TEST_F(ShareComposerTest, ARefusedShareKeepsTheCommentAndShowsTheServersWord)
{
    putItem();
    Share *composer = open<Share>(QStringLiteral("ZizidoZiduraShareViewController"));
    ASSERT_TRUE(composer);
    standin().setReply("addSquare", QByteArray(R"({"success":false,"msg":"分享的内容不完整"})"));
    // The markup and the emoji must come back unchanged after the refusal, so the comment is
    // treated as plain text all the way.
    composer->textView()->setPlainText(QStringLiteral("这个值得一看<b>真的</b>😀"));
    composer->sendAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("addSquare") == 1 && !composer->sending(); }, 15000));
    EXPECT_EQ(takeToast(), Share::ShareFailed);
    EXPECT_FALSE(composer->isProgressLoging());
    EXPECT_EQ(composer->textView()->toPlainText(), QStringLiteral("这个值得一看<b>真的</b>😀"));
    // A refusal does not start the two-minute wait, which is why the second send below goes
    // through at once.
    EXPECT_TRUE(platform::UserDefaults::standard().string(Share::LastTimeKey).isEmpty());
    ui::AlertView *notice = nullptr;
    // The notice is found by its object name among all widgets, and hidden ones are skipped so
    // that a closed notice is not mistaken for it.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *a = qobject_cast<ui::AlertView *>(w); a && a->objectName() == "noticeAlert" && a->isVisible())
            notice = a;
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message(), QStringLiteral("分享的内容不完整"));
    // The notice is closed before the next send, so that it does not stay open over the second
    // attempt.
    notice->buttonAtIndex(0)->click();
    // The network fails: the same.
    standin().setReply("addSquare", QByteArray("{}"), 500);
    composer->sendAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("addSquare") == 2 && !composer->sending(); }, 15000));
    EXPECT_EQ(takeToast(), Share::ShareFailed);
    EXPECT_EQ(nav()->topViewController(), composer);
}

TEST_F(ShareComposerTest, TheChartPickerSwapsIndexAndStockIntradayCharts)
{
    // Both values must be in the store before the picker opens: the type chooses the chart, and
    // the name is the screen to go back to.
    zizidozidura::put(QStringLiteral("StockPictureType"), Picker::IndexIntraday);
    zizidozidura::put(QStringLiteral("TalkieAndFriendSelectStockBackName"),
                      QStringLiteral("ZizidoZiduraCreateTalkieViewController"));
    Picker *picker = open<Picker>(QStringLiteral("ZizidoZiduraSelectStockViewController"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->stockPictureType(), 1001);
    EXPECT_EQ(picker->textField()->text(), Picker::CompositeText);
    // The picker holds one intraday page at a time, so each swap is checked from both sides: the
    // new page exists and the other is gone.
    ASSERT_TRUE(picker->indexShareTimePage());
    EXPECT_FALSE(picker->shareTimePage());
    EXPECT_EQ(picker->indexShareTimePage()->geometry(), QRect(0, 109, 320, 459));
    // The refresh timer stays off, so the chart does not change while the user is about to cut it
    // out.
    EXPECT_FALSE(picker->indexShareTimePage()->isTimerRunning());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !picker->isProgressLoging(); }, 10000));
    qmxtest::wait(200);
    qmxtest::screenshot(picker, "community_chart_picker_1001");

    picker->keyboardSelectStock(stock("平安银行", "sz000001"), 0);
    // A stock is shown with its code. An index such as sz399006 below is shown by its name alone.
    EXPECT_EQ(picker->textField()->text(), QStringLiteral("平安银行 sz000001"));
    ASSERT_TRUE(picker->shareTimePage());
    EXPECT_FALSE(picker->indexShareTimePage());
    EXPECT_FALSE(picker->shareTimePage()->isTimerRunning());
    picker->keyboardSelectStock(stock("创业板指", "sz399006"), 0);
    EXPECT_EQ(picker->textField()->text(), QStringLiteral("创业板指"));
    ASSERT_TRUE(picker->indexShareTimePage());
    EXPECT_FALSE(picker->shareTimePage());

    // The cut is the chart area at scale 1.
    EXPECT_EQ(picker->cropChart().size(), QSize(320, 459));
    // Cancelling leaves no picture and no type.
    picker->leftButtonClicked();
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), host);
    // The type has to go as well as the picture, or it would still be in the store when the picker
    // is next opened.
    EXPECT_FALSE(zizidozidura::value(QStringLiteral("StockPictureType")).isValid());
    EXPECT_FALSE(zizidozidura::value(QStringLiteral("ZizidoZiduraSelectStockPicture")).isValid());
}

TEST_F(ShareComposerTest, TheStockTypesStartWithTheKeyboardAndNeedAStock)
{
    zizidozidura::put(QStringLiteral("StockPictureType"), Picker::StockDaily);
    Picker *picker = open<Picker>(QStringLiteral("ZizidoZiduraSelectStockViewController"));
    ASSERT_TRUE(picker);
    // The keyboard comes up by itself a moment after opening, because a stock chart has no default
    // the way the index chart has.
    ASSERT_TRUE(qmxtest::waitFor([&] { return picker->stockKeyboard() != nullptr; }, 2000));
    ASSERT_TRUE(picker->kLinePage());
    EXPECT_TRUE(picker->textField()->text().isEmpty());
    // The keyboard is dismissed without a choice, so the picker is left with no stock when done is
    // pressed.
    picker->stockKeyboard()->dismissKeyboard(false);
    picker->rightButtonClicked();
    EXPECT_EQ(takeToast(), Picker::ChooseStock);
    // Without a stock there is nothing to cut, so the refusal must come before an editor is made.
    EXPECT_FALSE(picker->paintController());
    picker->keyboardSelectStock(stock("浦发银行", "sh600000"), 0);
    EXPECT_EQ(picker->textField()->text(), QStringLiteral("浦发银行 sh600000"));
    // The page for daily charts is kept and given the new code, where the intraday types swap
    // between two pages.
    EXPECT_EQ(picker->kLinePage()->fullcode(), "sh600000");
    ASSERT_TRUE(qmxtest::waitFor([&] { return !picker->isProgressLoging(); }, 10000));
    qmxtest::wait(200);
    qmxtest::screenshot(picker, "community_chart_picker_1004");
    // A chart that fails to load only ends the wait; done still cuts what is shown.
    // (a code the market does not list)
    picker->keyboardSelectStock(stock("无此股票", "sz999998"), 0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !picker->isProgressLoging(); }, 10000));
    picker->rightButtonClicked();
    ASSERT_TRUE(picker->paintController());
    // The picture in the editor has the size of the chart area, so a failed load does not lead to
    // an empty or smaller cut.
    EXPECT_EQ(picker->paintController()->paintView()->imageView()->image().size(), QSize(320, 459));
    picker->paintController()->leftButtonClicked();
}

} // namespace
