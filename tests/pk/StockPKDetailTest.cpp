// One contest's page against the stand-in's contests, as the demo account.
#include "PkFixture.h"

#include "pk/StockPKDetailCell.h"
#include "pk/StockPKDetailViewController.h"

#include "market/StockInformation.h"
#include "platform/SocialApps.h"
#include "share/Screens.h"
#include "share/ShareServices.h"
#include "share/WBEditImageViewController.h"
#include "share/WBShareIndexViewController.h"
#include "text/QMXPaintView.h"
#include "support/DrawnText.h"
#include "support/MenuOverScreen.h"
#include "toolkit/ShareService.h"
#include "toolkit/WBShareButton.h"
#include "platform/Animation.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSet>

using namespace pktest;

namespace {

// Helpers for tests that show the real page. A test picks a row with contest(), hands it to
// open(), and then reads rows through cellAt(). After an action that makes the page load again it
// calls settle() before looking at anything.
class PkDetailFixture : public PkFixture {
protected:
    void SetUp() override
    {
        PkFixture::SetUp();
        // An ASSERT that fails inside the base SetUp returns only from that function, so the
        // failure has to be looked for here before going on.
        ASSERT_FALSE(HasFatalFailure());
        // The page itself, not the probe the other tests use.
        registerPkScreens(ui::ScreenRegistry::instance());
    }

    // The page takes its contest from the cache, so the item has to be stored before the push. The
    // row needs kartellId, status and times. The result is null if the page did not open or did
    // not finish loading.
    StockPKDetailViewController *open(const QVariantMap &row)
    {
        StockPKIndexItem item;
        item.kartellId = row.value("kartellId").toString();
        item.status = row.value("status").toInt();
        item.times = row.value("times").toString();
        QMXCache::shareQMXCache().putValueToParamDictionary(stockpk::Dict, QVariant::fromValue(item), stockpk::IndexItemKey);
        return settle(push<StockPKDetailViewController>(DetailScreen));
    }

    // Waits up to 20 seconds for isLoading() to turn false. A null page and a timeout both come
    // back as null, so callers need a single ASSERT_TRUE for either.
    static StockPKDetailViewController *settle(StockPKDetailViewController *page)
    {
        if (!page || !qmxtest::waitFor([page] { return !page->isLoading(); }, 20000))
            return nullptr;
        return page;
    }

    // Returns the first of the demo account's contests under this filter that meets both
    // conditions. An empty descPart is contained in any text and players == 0 accepts any number,
    // so contest("fight") takes the first running one. No match gives an empty map.
    QVariantMap contest(const QString &filter, const QString &descPart = QString(), int players = 0)
    {
        for (const QVariant &v : pk->contestsOf(userId, filter)) {
            const QVariantMap row = v.toMap();
            const StockPkStandin::Contest *c = pk->contest(row.value("kartellId").toLongLong());
            if (row.value("desc").toString().contains(descPart) && (players == 0 || c->players.size() == players))
                return row;
        }
        return {};
    }

    // Brings the row of section 0 into view before asking for its cell, without animation so that
    // the cell can be read straight away. The result is null when the table gives no cell or one
    // of another class.
    static StockPKDetailCell *cellAt(StockPKDetailViewController *page, int row)
    {
        page->tableView()->scrollToRowAtIndexPath(ui::IndexPath(0, row), ui::TableView::ScrollPosition::None, false);
        return qobject_cast<StockPKDetailCell *>(page->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row)));
    }
};

} // namespace

TEST(StockPKDetailRows, EndedRankingsFoldFromSixElements)
{
    // Each case lists which element every table row shows, with -1 for the row that folds and
    // unfolds. Folding keeps the first three and the last two: 8 elements become 0, 1, 2, -1, 6,
    // 7. With 6 only element 3 is hidden, and with 5, or in a contest that has not ended, there is
    // no fold row.
    struct Case {
        int status, count;
        bool folded;
        QList<int> rows;
    } cases[] = {
        {2, 5, true, {0, 1, 2, 3, 4}},
        {2, 8, true, {0, 1, 2, -1, 6, 7}},
        {2, 8, false, {0, 1, 2, -1, 3, 4, 5, 6, 7}},
        {2, 6, true, {0, 1, 2, -1, 4, 5}},
        {1, 8, true, {0, 1, 2, 3, 4, 5, 6, 7}},
        {0, 0, true, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StockPKDetailViewController::rowElements(c.status, c.count, c.folded), c.rows) << c.count;
    // Four players and the result: the medal, places 2 and 3, the loser's mark.
    EXPECT_EQ(StockPKDetailViewController::placeOf(0, 5), "first");
    // The second argument counts the result element too, so the last player sits at count - 2.
    // With 5 elements that is index 3, the loser, which leaves 1 and 2 as numbered places.
    EXPECT_EQ(StockPKDetailViewController::placeOf(1, 5), "NO.2");
    EXPECT_EQ(StockPKDetailViewController::placeOf(2, 5), "NO.3");
    EXPECT_EQ(StockPKDetailViewController::placeOf(3, 5), "loser");
    // Index 0 is here both the first place and count - 2, and the first place takes precedence.
    EXPECT_EQ(StockPKDetailViewController::placeOf(0, 2), "first"); // one player alone wins
    // Of 8 elements the loser would be index 6, so index 5 is still a numbered place, and the
    // number shown is the index plus one.
    EXPECT_EQ(StockPKDetailViewController::placeOf(5, 8), "NO.6");
    // The stock's name is what comes before its digits, or all of the text.
    EXPECT_EQ(StockPKDetailViewController::stockNameOf("万科A000002", "sz000002"), "万科A");
    EXPECT_EQ(StockPKDetailViewController::stockNameOf("平安银行", "sz000001"), "平安银行");
    EXPECT_EQ(StockPKDetailViewController::stockNameOf("", ""), "");
    EXPECT_EQ(StockPKDetailCell::gainText(-1.5), "-1.50%");
    // Zero has no sign but keeps its two decimals.
    EXPECT_EQ(StockPKDetailCell::gainText(0), "0.00%");
}

TEST_F(PkDetailFixture, AChallengeIsAcceptedWithAStockAndItsAcceptRowGoes)
{
    // The description selects a contest in which somebody else challenged the demo account, so
    // that there is something to accept.
    const QVariantMap row = contest("nobegin", "向你发起挑战");
    ASSERT_FALSE(row.isEmpty());
    StockPKDetailViewController *page = open(row);
    ASSERT_TRUE(page);
    // The page removes the entry once it has read it. If it stayed, the next page opened without a
    // contest of its own would find this one.
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(stockpk::Dict));
    EXPECT_EQ(page->bannerImageView()->property("pictureName").toString(), "stock_PK_header_challenge@2x.png");
    EXPECT_EQ(standin().lastRequest("intoNoBegin").field("kartellId"), row.value("kartellId").toString());
    QList<int> levels;
    for (const StockPKDetailItem &i : page->itemArray())
        levels << i.level;
    // Four leading rows and at least one player. Level 3 is the row with the accept button, and
    // level 4 marks a player, whose fight flag tells whether he has accepted.
    ASSERT_GE(levels.size(), 5);
    EXPECT_EQ(levels.mid(0, 4), (QList<int>{0, 1, 2, 3}));
    StockPKDetailCell *accept = cellAt(page, 3);
    ASSERT_TRUE(accept);
    ASSERT_TRUE(accept->acceptButton());
    // Gives the page time to paint before the picture is taken.
    qmxtest::wait(100);
    qmxtest::screenshot(nav()->window(), QStringLiteral("pk_detail_challenge"));
    // Tapping a player who has not accepted opens nothing; the challenger opens his stock.
    const int last = page->tableView()->numberOfRowsInSection(0) - 1;
    // This tap has to come before the one on the challenger, because the check is that no stock is
    // in the cache yet, and the challenger's tap puts one there.
    page->didSelectRowAtIndexPath(page->tableView(), ui::IndexPath(0, last));
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(QuotationStock));
    page->didSelectRowAtIndexPath(page->tableView(), ui::IndexPath(0, 0));
    const StockPKDetailItem challenger = page->itemArray().first();
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, "fullcode").toString(), challenger.fullcode);
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, "stockName").toString(),
              StockPKDetailViewController::stockNameOf(challenger.sdesc, challenger.fullcode));
    // Without this the comparison of the codes above would also hold if both were empty.
    EXPECT_FALSE(challenger.fullcode.isEmpty());

    // The button only brings up the stock keyboard. The acceptance is sent once a stock is chosen,
    // which the test does by calling the keyboard's callback itself.
    accept->acceptButton()->click();
    ASSERT_TRUE(page->stockKeyboard());
    StockInformation stock;
    stock.fdm = QStringLiteral("sz000002");
    stock.jc = QStringLiteral("万科A");
    page->keyboardSelectStock(stock, 0);
    // The first intoNoBegin came from opening the page, the second is the reload after the
    // acceptance. Waiting for that request first keeps settle() from returning on the state before
    // the reload.
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount("intoNoBegin") == 2; }, 20000));
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(standin().lastRequest("acceptFight").field("fullcode"), "sz000002");
    // The reloaded list has lost the accept row, and the account's own player row now counts as
    // accepted.
    for (const StockPKDetailItem &i : page->itemArray()) {
        EXPECT_NE(i.level, 3);
        if (i.level == 4 && i.userId == userId) {
            EXPECT_TRUE(i.fight);
        }
    }
    bool shown = false;
    // The row of the account's own player is not known beforehand, so the rows are searched for a
    // player cell that shows both the acceptance (label 104) and the chosen stock (label 103).
    for (int r = 0; r < page->tableView()->numberOfRowsInSection(0); ++r) {
        StockPKDetailCell *cell = cellAt(page, r);
        if (cell && cell->kind() == StockPKDetailCell::Kind::NoBeginPlayer && cell->text(104)->text() == "已确定应战"
            && cell->text(103)->text().startsWith("出战股：万科A"))
            shown = true;
    }
    EXPECT_TRUE(shown);
    // A second acceptance is refused.
    page->keyboardSelectStock(stock, 0);
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(toastText(), "应战失败!");
}

TEST_F(PkDetailFixture, ARunningContestShowsTheDaysLeftAndColouredGains)
{
    const QVariantMap row = contest("fight");
    StockPKDetailViewController *page = open(row);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->beginTime(), row.value("times").toString());
    StockPKDetailCell *date = cellAt(page, 0);
    ASSERT_TRUE(date);
    EXPECT_TRUE(date->text(101)->text().startsWith("起始时间：" + row.value("times").toString() + "还有"));
    // Row 0 is the date and the last element is left out, so the loop covers what lies between. A
    // running contest does not fold, so row r shows element r and the same index serves the cell
    // and the item.
    for (int r = 1; r < page->itemArray().size() - 1; ++r) {
        StockPKDetailCell *cell = cellAt(page, r);
        ASSERT_TRUE(cell);
        const double score = page->itemArray().at(r).score;
        EXPECT_EQ(cell->text(104)->text(), StockPKDetailCell::gainText(score));
        const QString picture = cell->picture()->property("pictureName").toString();
        // A score of exactly zero has neither arrow, which leaves the picture's name empty.
        EXPECT_EQ(picture, score > 0 ? "stock_pk_fight_up.png" : score < 0 ? "stock_pk_fight_down.png" : "");
    }
    qmxtest::screenshot(nav()->window(), QStringLiteral("pk_detail_running"));
}

TEST_F(PkDetailFixture, SevenPlayersFoldToSixRowsAndUnfoldToNine)
{
    // Exactly seven players, since the row numbers below depend on it: with the result they make 8
    // elements.
    const QVariantMap row = contest("result", QString(), 7);
    ASSERT_FALSE(row.isEmpty());
    StockPKDetailViewController *page = open(row);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->itemArray().size(), 8);
    EXPECT_TRUE(page->isContract());
    // Folded, the rows show elements 0, 1, 2, the fold row, 6 and 7. Row 4 is therefore the loser,
    // and row 5 the result.
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 6);
    EXPECT_EQ(cellAt(page, 0)->medal()->property("pictureName").toString(), "stock_pk_result_no1.png");
    EXPECT_EQ(cellAt(page, 1)->text(105)->text(), "NO.2");
    EXPECT_EQ(cellAt(page, 3)->text(101)->text(), "查看更多排名");
    EXPECT_EQ(cellAt(page, 4)->medal()->property("pictureName").toString(), "stock_pk_result_loser.png");
    EXPECT_FALSE(cellAt(page, 5)->text(101)->text().isEmpty());
    qmxtest::screenshot(nav()->window(), QStringLiteral("pk_detail_ended_folded"));
    // Row 3 is the fold row. Unfolding shows all 8 elements as well as that row, which makes 9.
    page->didSelectRowAtIndexPath(page->tableView(), ui::IndexPath(0, 3));
    EXPECT_FALSE(page->isContract());
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 9);
    EXPECT_EQ(cellAt(page, 3)->text(101)->text(), "缩起");
    EXPECT_TRUE(ui::transform(cellAt(page, 3)->arrow()).isRotating()); // a quarter turn
    // Below the fold row an element's index is one less than its row: row 4 shows element 3, which
    // is NO.4, and row 6 shows element 5, which is NO.6.
    EXPECT_EQ(cellAt(page, 4)->text(105)->text(), "NO.4");
    EXPECT_EQ(cellAt(page, 6)->text(105)->text(), "NO.6");
    qmxtest::wait(400);
    qmxtest::screenshot(nav()->window(), QStringLiteral("pk_detail_ended_unfolded"));
    // The way back is taken through the method and not a tap. It must restore both the six rows
    // and the arrow's direction.
    page->foldOrExpandCell();
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 6);
    EXPECT_TRUE(ui::transform(cellAt(page, 3)->arrow()).isIdentity());
}

TEST_F(PkDetailFixture, ANoticeOpensTheContestByItsIdAndStatusAndBadOnesAskNothing)
{
    const QVariantMap row = contest("result");
    // What a notice leaves in the cache and whether the page may ask for a contest because of it.
    // Only the first case has both a numeric id and a status the page accepts; the others fail on
    // the status, the id and the JSON in turn.
    struct Case {
        QString json;
        QVariant status;
        bool asks;
    } cases[] = {
        {QStringLiteral("{\"kartellId\":%1,\"times\":\"x\"}").arg(row.value("kartellId").toString()), "2", true},
        {QStringLiteral("{\"kartellId\":%1}").arg(row.value("kartellId").toString()), "5", false},
        {QStringLiteral("{\"kartellId\":\"abc\"}"), "2", false},
        {QStringLiteral("not json"), "2", false},
    };
    for (const Case &c : cases) {
        // The JSON text and the status travel as two keys of one dictionary, separate from the
        // entry that open() fills.
        QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", c.json, "msg_params");
        QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", c.status, "status");
        const int before = standin().requestCount("intoResult");
        StockPKDetailViewController *page = settle(push<StockPKDetailViewController>(DetailScreen));
        ASSERT_TRUE(page);
        // The notice is taken out of the cache even when it is of no use, so a bad one does not
        // come back with the next page.
        EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains("msg_params"));
        EXPECT_EQ(standin().requestCount("intoResult"), before + (c.asks ? 1 : 0)) << c.json.toStdString();
        EXPECT_EQ(page->bannerImageView()->pixmap().isNull(), !c.asks) << c.json.toStdString();
        EXPECT_EQ(page->itemArray().isEmpty(), !c.asks);
        // Returns to the screen below and ends the transition at once, so that the next case
        // pushes from the same place.
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    // Nothing at all: nothing asked.
    const int before = standin().requestLog().size();
    // With neither a contest nor a notice in the cache the page must still settle. The whole
    // request log is compared, so a request of any kind would show.
    ASSERT_TRUE(settle(push<StockPKDetailViewController>(DetailScreen)));
    EXPECT_EQ(standin().requestLog().size(), before);
}

TEST_F(PkDetailFixture, AFailedLoadSaysSo)
{
    // The failing reply has to be in place before open(), because loading starts with the page.
    standin().setReply("intoFight", QByteArray("down"), 503);
    StockPKDetailViewController *page = open(contest("fight"));
    ASSERT_TRUE(page);
    EXPECT_EQ(toastText(), "网速不给力，请检查网络！");
    EXPECT_TRUE(page->itemArray().isEmpty());
    EXPECT_FALSE(page->isProgressLoging());
}

TEST_F(PkDetailFixture, ReviewsShowUnderTheContestAndPageToTheLastRecord)
{
    const QVariantMap row = contest("fight");
    const qint64 id = row.value("kartellId").toLongLong();
    // Twelve more reviews, one of them a voice and one very long.
    StandinRequest add;
    add.sessionUserId = userId;
    for (int i = 0; i < 12; ++i) {
        QMap<QString, QString> fields{{"kartellId", QString::number(id)}};
        if (i == 5) {
            StandinRequest voice;
            voice.sessionUserId = userId;
            voice.formFields = {{"kartellId", QString::number(id)}, {"type", "voice"}, {"second", "7"}};
            voice.parts = {StandinPart{QStringLiteral("pk_review.mp3.bm"), QStringLiteral("pk_review.mp3.bm"), "audio/mpeg",
                                       QByteArray("ID3")}};
            voice.formFields.append({"sessionid", accounts->openSession(userId)});
            voice.formFields.prepend({"userId", userId});
            pk->answer("addReview", voice);
            continue;
        }
        // Review 9 is 10000 characters long to test the row height. The others mix a stock code, a
        // link and a topic into plain text.
        add.formFields = {{"userId", userId}, {"kartellId", QString::number(id)},
                          {"desc", i == 9 ? QString(10000, QChar(0x6da8)) : QStringLiteral("第%1条 $sz000002$ 看 http://example.com #股票PK#").arg(i)},
                          {"sessionid", accounts->openSession(userId)}};
        ASSERT_TRUE(pk->answer("addReview", add).value("success").toBool());
    }
    StockPKDetailViewController *page = open(row);
    ASSERT_TRUE(page);
    // Section 0 holds the contest and section 1 its reviews.
    ASSERT_EQ(page->tableView()->numberOfSections(), 2);
    EXPECT_EQ(page->reviewList().size(), 10);
    const StockPKDetailItem newest = page->reviewList().first();
    // Reviews come newest first, ten to a page. The first page therefore holds numbers 11 down to
    // 2, with the long review 9 at row 2 and the voice review 5 at row 6, so the loop below meets
    // both.
    EXPECT_TRUE(newest.desc.startsWith("第11条"));
    for (int r = 0; r < page->reviewList().size(); ++r) {
        const StockPKDetailItem &review = page->reviewList().at(r);
        const int h = int(page->heightForRowAtIndexPath(page->tableView(), ui::IndexPath(1, r)));
        EXPECT_GE(h, 60);
        if (review.desc.size() > 5000) {
            EXPECT_GT(h, 2000); // the whole text, laid out
        }
        if (review.isVoice()) {
            EXPECT_EQ(review.voiceLength, "7");
        }
    }
    page->tableView()->scrollToRowAtIndexPath(ui::IndexPath(1, 0), ui::TableView::ScrollPosition::Top, false);
    qmxtest::wait(100);
    qmxtest::screenshot(nav()->window(), QStringLiteral("pk_detail_reviews"));
    // The next pages, then the last-record toast with the page kept.
    page->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(settle(page));
    const int total = int(pk->contest(id)->reviews.size());
    EXPECT_EQ(page->reviewList().size(), std::min(total, 20));
    EXPECT_EQ(standin().lastRequest("getReview").field("page"), "2");
    while (page->reviewList().size() < total) {
        page->refreshTableFooterDidTriggerRefresh(nullptr);
        ASSERT_TRUE(settle(page));
    }
    // Noted before pulling past the end. With 12 reviews it is "2".
    const QString lastPage = standin().lastRequest("getReview").field("page");
    page->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(toastText(), "已经是最后一条记录了哦！");
    EXPECT_EQ(page->reviewList().size(), total);
    standin().setReply("getReview", QByteArray("down"), 503);
    page->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(toastText(), "网速不给力，请检查网络！");
    // Neither the pull that found no more records nor this failed one counts as a page loaded.
    // With 12 reviews the failed request asks for page 3, so a later pull can still get what comes
    // next.
    EXPECT_EQ(standin().lastRequest("getReview").field("page"), QString::number(lastPage.toInt() + 1));
}

TEST_F(PkDetailFixture, ATextReviewIsPostedWithinItsLimitAndGivenBackOnFailure)
{
    const QVariantMap row = contest("result");
    StockPKDetailViewController *page = open(row);
    ASSERT_TRUE(page);
    HPGrowingTextView *input = page->bottomView()->textView();
    // The limit from both sides: 141 of the same Chinese character are refused with a toast and no
    // request, while 140 are posted.
    struct Case {
        QString text;
        bool sent;
    } cases[] = {{QString(141, QChar(0x6da8)), false}, {QString(140, QChar(0x6da8)), true}};
    for (const Case &c : cases) {
        const int before = standin().requestCount("addReview");
        // The text is passed to the call below, but it also has to stand in the input, or the
        // check that sending empties the input would prove nothing.
        input->setText(c.text);
        page->btnSendMsgOnClick(c.text, false, quint64(HPGrowingTextView::getTextLenthByString(c.text)));
        ASSERT_TRUE(settle(page));
        EXPECT_EQ(standin().requestCount("addReview"), before + (c.sent ? 1 : 0));
        if (!c.sent) {
            EXPECT_EQ(toastText(), "超过字数限制！");
        }
    }
    // The posted review is the newest of the first page, and the input is empty again.
    ASSERT_FALSE(page->reviewList().isEmpty());
    EXPECT_EQ(page->reviewList().first().desc, QString(140, QChar(0x6da8)));
    EXPECT_EQ(page->reviewList().first().userId, userId);
    EXPECT_TRUE(input->text().isEmpty());
    EXPECT_TRUE(page->chatSendText().isEmpty());
    // After posting, the page loads the reviews from page 1 again, which is how the new one gets
    // to the top of the list.
    EXPECT_EQ(standin().lastRequest("getReview").field("page"), "1");
    // Nothing typed sends nothing.
    const int before = standin().requestCount("addReview");
    page->btnSendMsgOnClick(QString(), false, 0);
    EXPECT_EQ(standin().requestCount("addReview"), before);
    // A reply that arrives but reports no success and a failed request have different toasts. In
    // both cases the text has to stay in the input, so that the user need not type it again.
    struct Failure {
        QByteArray body;
        int status;
        const char *toast;
    } failures[] = {{"{\"success\":false}", 200, "发送失败！"}, {"down", 503, "发送失败！网速不给力，请检查网络！"}};
    for (const Failure &f : failures) {
        standin().setReply("addReview", f.body, f.status);
        input->setText(QStringLiteral("冲冲冲"));
        page->btnSendMsgOnClick(QStringLiteral("冲冲冲"), false, 3);
        ASSERT_TRUE(settle(page));
        EXPECT_EQ(toastText(), f.toast);
        EXPECT_EQ(input->text(), "冲冲冲");
        EXPECT_FALSE(page->isProgressLoging());
    }
}

TEST(StockPKDetailShare, TheShareTextNamesUpToThreeOthersAndTheUsersOwnStockAndGain)
{
    const auto player = [](const QString &id, const QString &name, const QString &sdesc, double score) {
        StockPKDetailItem p;
        p.userId = id;
        p.name = name;
        p.sdesc = sdesc;
        p.score = score;
        return p;
    };
    // The user, id 9, is second in the list, with four others around him. The texts below name the
    // first three of those in list order and leave out 丁.
    const QList<StockPKDetailItem> running{player("1", "甲", "万科A000002", 2.5), player("9", "我", "平安银行000001", -1.5),
                                           player("2", "乙", "", 0), player("3", "丙", "", 0), player("4", "丁", "", 0)};
    EXPECT_EQ(StockPKDetailViewController::shareText(1, running, "9", "我", 1),
              "我和甲、乙、丙进行了ruve比赛，我的平安银行000001至今涨幅-1.50%！有兴趣和我们一起PKruve的可以看看这个“ruve”组件");
    // An ended contest has the same wording as a running one. The different ending comes from the
    // last argument: 1 speaks of the component, 3 of the app.
    EXPECT_EQ(StockPKDetailViewController::shareText(2, running, "9", "我", 3),
              "我和甲、乙、丙进行了ruve比赛，我的平安银行000001至今涨幅-1.50%！有兴趣和我们一起PKruve的可以看看这个“溪石港”手机app。");
    // A namesake of the user is another player; his own row is found by his id.
    const QList<StockPKDetailItem> namesake{player("5", "我", "万科A000002", 9.0), player("9", "我", "平安银行000001", 1.0)};
    EXPECT_EQ(StockPKDetailViewController::shareText(1, namesake, "9", "我", 0),
              "我和我进行了ruve比赛，我的平安银行000001至今涨幅1.00%！有兴趣和我们一起PKruve的可以看看这个“ruve”组件");
    // Rows without ids fall back to the name; without his row there is nothing to share.
    EXPECT_TRUE(StockPKDetailViewController::shareText(1, {player("", "我", "万科A000002", 3.0)}, "9", "我", 0).contains("万科A000002至今涨幅3.00%"));
    // An empty text stands for nothing to share, which is the outcome when neither id nor name
    // finds the user's row.
    EXPECT_TRUE(StockPKDetailViewController::shareText(2, {player("1", "甲", "万科A000002", 3.0)}, "9", "我", 0).isEmpty());
    // A challenge names the others only.
    EXPECT_EQ(StockPKDetailViewController::shareText(0, running, "9", "我", 4),
              "我和 甲、乙、丙 的ruve比赛马上要开始啦。有兴趣观战或者和我们一起PKruve的股友们，可以下载这个“溪石港”手机app一起玩，记着加我们好友啊！");
}

TEST_F(PkDetailFixture, AnOutsideShareTakesTheContestsTextAsItsDescription)
{
    StockPKDetailViewController *page = open(contest("fight"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->shareBtn()->type(), 2);
    // Choosing a target makes the page compose the text and put it on the button as its
    // description. Type 3 takes the ending that names the app.
    page->WBShareTouchType(3);
    EXPECT_TRUE(page->shareBtn()->descText().startsWith("我和")) << page->shareBtn()->descText().toStdString();
    EXPECT_TRUE(page->shareBtn()->descText().endsWith("“溪石港”手机app。"));
}

namespace {

// The contest page with the sharing screens and service installed and WeChat on the phone.
class PkDetailShareFixture : public PkDetailFixture {
protected:
    void SetUp() override
    {
        PkDetailFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        platform::Services::setWeChat(std::make_unique<platform::TestSocialApp>(platform::SocialAppKind::WeChat));
        registerShareScreens(ui::ScreenRegistry::instance());
        share::installServices();
    }
    // The shared service and the screen registry outlive a single test, so what SetUp added is
    // taken out again before the base is torn down. Otherwise tests that follow would still find
    // the share screens.
    void TearDown() override
    {
        ShareService::setShared(nullptr);
        for (const char *name : {"WBEditImageViewController", "WBShareIndexViewController", "WBVoteViewController"})
            ui::ScreenRegistry::instance().remove(QString::fromLatin1(name));
        PkDetailFixture::TearDown();
    }
    // The class name of the screen on top, or an empty string if there is none. It is asked again
    // and again inside waitFor(), so a missing screen must not end the wait.
    QString topName() const
    {
        ui::ViewController *top = nav()->topViewController();
        return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
    }
};

// 转发给微信好友 tapped on the contest's share menu: the picture step shows the page's picture, and
// its 完成 leads to the WeChat composer with that picture, not to the Weibo one.
TEST_F(PkDetailShareFixture, TheWeChatRowSharesThePagesPictureThroughTheWeChatComposer)
{
    StockPKDetailViewController *page = open(contest("fight"));
    ASSERT_TRUE(page);
    WBShareButton *button = page->shareBtn();
    const QStringList titles = button->menuRows();
    // The row is looked up by its title, so the test does not depend on the order of the menu. A
    // title that is not there gives -1, which the next check catches.
    const int row = int(titles.indexOf(QStringLiteral("转发给微信好友")));
    ASSERT_GE(row, 0);
    qmxtest::OpenedMenu opened = qmxtest::openMenuByTap(button, [button] { return button->menu(); }, titles);
    // The index found among the titles is used for the row centres as well, which is only right if
    // there is one centre for each title.
    ASSERT_EQ(opened.rowCentres.size(), titles.size());
    qmxtest::tap(opened.window, opened.rowCentres.at(row));

    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == QStringLiteral("WBEditImageViewController"); }, 5000));
    // The editor can be on top while its transition is still running, so that is ended before the
    // screen is used.
    nav()->finishTransition();
    auto *editor = qobject_cast<WBEditImageViewController *>(nav()->topViewController());
    ASSERT_NE(editor, nullptr);
    // The picture may only be read once the editor says that it is ready.
    ASSERT_TRUE(qmxtest::waitFor([editor] { return editor->isReady(); }, 5000));
    const QImage edited = editor->paintView()->getPaintViewImage();
    ASSERT_FALSE(edited.isNull());
    // The page's picture, not an empty one: more than one colour in it.
    QSet<QRgb> colours;
    // Looks at every seventh pixel in both directions and stops as soon as three different colours
    // are found. A blank picture would yield just one.
    for (int y = 0; y < edited.height() && colours.size() < 3; y += 7)
        for (int x = 0; x < edited.width() && colours.size() < 3; x += 7)
            colours << edited.pixel(x, y);
    EXPECT_GE(colours.size(), 3) << "the picture step shows an empty picture";

    qmxtest::tap(editor->rightBtn());
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == QStringLiteral("WBShareIndexViewController"); }, 5000));
    nav()->finishTransition();
    auto *composer = qobject_cast<WBShareIndexViewController *>(nav()->topViewController());
    ASSERT_NE(composer, nullptr);
    // Whether the title is really drawn can only be judged once the screen has stopped moving.
    qmxtest::waitForAnimations(composer->window(), 3000);
    // The title shows that the choice made in the menu has reached the composer, which the class
    // name alone does not tell.
    EXPECT_EQ(composer->titleLabel()->text(), QStringLiteral("转发给微信好友"));
    EXPECT_TRUE(qmxtest::textDrawn(composer->titleLabel()));
    EXPECT_FALSE(composer->picture().isNull());
}

} // namespace
