// A paper's article list and the article page as the first demo account sees them with the
// in-process stand-in: opening from the shelf and from server items, paging, rows, the original
// and forwarded bodies with links and readers, subscribing, the stock link, the chat with a
// reader, the feed article's page, the favourite key against the favourites server, bad input and
// failures, and screenshots.
#include "PaperFixture.h"

#include "FavoritesStandin.h"
#include "FriendIndexRoutes.h"
#include "core/CommonUtil.h"
#include "home/NPFavoritesViewController.h"
#include "paper/ArticleController.h"
#include "paper/ArticleListInNewspaper.h"
#include "paper/ArticleReadinger.h"
#include "paper/ArticleReproduceView.h"
#include "paper/ArticleTexts.h"
#include "paper/ArticleView.h"
#include "paper/NPArticleListCells.h"
#include "platform/View.h"
#include "platform/WebView.h"
#include "text/RCLabel.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/QMXRefreshTableFooterView.h"
#include "support/mock/RecordingShare.h"
#include "toolkit/ShareService.h"

#include <QLabel>
#include <QList>
#include <QMap>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace papertest;

namespace {

const QString kListOp = QStringLiteral("getArticleListByPaperId");
const QString kContentOp = QStringLiteral("getContent");
// Screens that the pages under test open but that are not tested here. SetUp registers a bare
// PaperStandInScreen for each name and TearDown walks the same list to remove it, so a name added
// here is handled on both sides.
const QStringList kArticleStandIns = {QStringLiteral("NPBriefIntrodContent"), QStringLiteral("StockViewController"),
                                      QStringLiteral("NPArticleCommentList"), QStringLiteral("NPArticleReviewController")};

using qmxtest::TestChats;
using qmxtest::TestShare;

// Fixture for the list and article screens. Registry, cache and shared services are process-wide,
// so what SetUp puts into them has to be taken out again in TearDown, or the next test starts with
// this one's screens and chat double.
class Articles : public PaperFixture {
protected:
    void SetUp() override
    {
        PaperFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<ArticleListInNewspaper>(QStringLiteral("ArticleListInNewspaper"));
        r.add<ArticleController>(QStringLiteral("ArticleController"));
        for (const QString &name : kArticleStandIns)
            r.add(name, [name] {
                auto *screen = new PaperStandInScreen;
                screen->setObjectName(name);
                return static_cast<ui::ViewController *>(screen);
            });
        favorites = installFavoritesStandin(standin(), accounts);
        // The raw pointer is taken before the move, because afterwards the shared service owns the
        // double. setShared hands back the service it replaces, which is kept for TearDown.
        auto chats = std::make_unique<TestChats>();
        m_chats = chats.get();
        m_oldChats = ChatPickerService::setShared(std::move(chats));
    }

    void TearDown() override
    {
        // Puts the former chat service back. The double that comes out is dropped with this
        // statement, so m_chats must not be read from here on.
        ChatPickerService::setShared(std::move(m_oldChats));
        for (const QString &name : kArticleStandIns + QStringList{QStringLiteral("ArticleController")})
            ui::ScreenRegistry::instance().remove(name);
        PaperFixture::TearDown();
    }

    // Opens a screen by class name over a stand-in home screen.
    template <class T> T *open(const QString &name)
    {
        auto *source = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!source) {
            source = new PaperStandInScreen;
            source->setObjectName(QStringLiteral("HomeViewController"));
            nav()->pushViewController(source, false);
            nav()->finishTransition();
        }
        source->pageToViewControllerForName(name, false);
        nav()->finishTransition();
        return qobject_cast<T *>(nav()->topViewController());
    }

    ArticleController *openArticle(const QString &placement)
    {
        // The page takes no argument: it finds its placement in the shared cache under
        // NewspaperDict, so the value has to be there before the page opens. The wait ends when
        // the request does, whether it succeeded or not, and its result is dropped. A caller that
        // needs the article must therefore check articleInfo() itself.
        QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, placement, QStringLiteral("paperRelArticleId"));
        ArticleController *page = open<ArticleController>(QStringLiteral("ArticleController"));
        if (page)
            qmxtest::waitFor([page] { return page->bReqFinished(); }, 10000);
        return page;
    }

    static bool loaded(ArticleListInNewspaper *list)
    {
        // True means that the request has ended, not that it brought rows. The failure test relies
        // on this and waits the same way for a request that times out.
        return qmxtest::waitFor([list] { return list->bReqFinished(); }, 10000);
    }

    // A placement of `paper` in list order.
    QString placement(const QString &paper, int index) { return papers->placementsOf(paper).value(index); }

    // The demo account's friends who read a placement.
    int friendReaders(const QString &placement) const
    {
        // Works out what the page's readers strip should show: of those who read the placement,
        // the ones who are friends of 10001. If readers are A, B and C and the friends are B, C
        // and D, the result is 2. It matches the page when 10001 is the signed-in user.
        int n = 0;
        const QStringList readers = papers->readersOf(placement);
        for (const QString &f : friend_index::friendsOf(*accounts, QStringLiteral("10001")))
            n += readers.contains(f) ? 1 : 0;
        return n;
    }

    // Not owned: it points into the shared chat service between SetUp and TearDown, and gives the
    // tests the chats and pickers recorded there.
    TestChats *m_chats = nullptr;
    // The service that was shared before the test, held here so that TearDown can put it back.
    std::unique_ptr<ChatPickerService> m_oldChats;
    std::shared_ptr<FavoritesStandin> favorites;
};

TEST_F(Articles, ShelfPaperOpensItsListAndARowOpensTheArticle)
{
    // The id matters and not just the sign-in: the demo data, the shelf and the friends used by
    // these tests belong to 10001.
    ASSERT_EQ(signIn(), "10001");
    auto paper = std::make_shared<SubscribedNPListItem>();
    paper->paperId = QStringLiteral("141");
    paper->paperName = QStringLiteral("我的报纸");
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QVariant::fromValue(paper),
                                                        QStringLiteral("SubscribedNPListItem"));
    auto *list = open<ArticleListInNewspaper>(QStringLiteral("ArticleListInNewspaper"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(loaded(list));
    // The shelf's entry has to be gone once the list has read it. Left in the cache, it could be
    // taken up by the next list that opens.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "SubscribedNPListItem").isValid());
    EXPECT_EQ(list->titleButton()->text(), "我的报纸");
    EXPECT_EQ(standin().lastRequest(kListOp).field("page"), "1");
    ASSERT_EQ(list->tableData().size(), NewspaperStandin::kPageSize);
    // `top` is settled on the first page, but `forwarded` goes on collecting over the second one,
    // because a forwarded article need not be among the first rows.
    bool forwarded = false, top = false;
    for (const NPArticleListItem &item : list->tableData()) {
        forwarded |= !item.isOriginal;
        top |= item.isTop;
    }
    EXPECT_TRUE(top) << "the headline comes first";
    EXPECT_TRUE(list->tableData().first().isTop);
    // Load-more appends page 2 and moves the footer's page on; a pull-down asks page 1 again.
    list->refreshTableFooterDidTriggerRefresh(list->refreshTableView()->footerView());
    ASSERT_TRUE(loaded(list));
    EXPECT_EQ(standin().lastRequest(kListOp).field("page"), "2");
    EXPECT_EQ(list->tableData().size(), 2 * NewspaperStandin::kPageSize);
    EXPECT_EQ(list->refreshTableView()->footerView()->pageNum(), 2);
    for (const NPArticleListItem &item : list->tableData())
        forwarded |= !item.isOriginal;
    EXPECT_TRUE(forwarded);
    list->refreshTableHeaderDidTriggerRefresh(list->refreshTableView()->headerView());
    ASSERT_TRUE(loaded(list));
    EXPECT_EQ(standin().lastRequest(kListOp).field("page"), "1");
    // A pull-down replaces the rows where load-more appended to them: the count falls from two
    // pages to one, and the footer's page goes back to 1 so that the next load-more asks for page
    // 2 again.
    EXPECT_EQ(list->tableData().size(), NewspaperStandin::kPageSize);
    EXPECT_EQ(list->refreshTableView()->footerView()->pageNum(), 1);

    // The rows' texts.
    ui::TableView *table = list->refreshTableView()->tableView();
    // The check below looks at the cells that exist as children of the table. At 2000 points high
    // the table has room for many more rows than on the phone screen, so more of them get a cell.
    // The height is put back before the screenshot.
    table->resize(320, 2000);
    table->reloadData();
    qmxtest::wait(50);
    // Rows without comments leave the label empty and are skipped, so the loop could pass without
    // checking anything. This flag makes sure at least one count was seen.
    bool sawCount = false;
    for (auto *cell : table->findChildren<NPArticleListCell *>()) {
        auto *count = qobject_cast<QLabel *>(ui::viewWithTag(cell, 106));
        if (count && !count->text().isEmpty()) {
            EXPECT_TRUE(count->text().endsWith("评"));
            sawCount = true;
        }
    }
    EXPECT_TRUE(sawCount);
    list->refreshTableView()->tableView()->resize(320, list->phoneRectScreen().height() - 64);
    qmxtest::screenshot(window(), QStringLiteral("paper_article_list"));

    // A row puts its placement and opens the page.
    const QString id = list->tableData().at(1).paperRelArticleId;
    // Row 1 is used instead of row 0, so a page that took the first item whatever was tapped would
    // fail the id check below.
    list->didSelectRowAtIndexPath(table, ui::IndexPath{0, 1});
    nav()->finishTransition();
    auto *page = qobject_cast<ArticleController *>(nav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->paperRelArticleId(), id);
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->articleInfo() != nullptr; }, 10000));
    EXPECT_EQ(standin().lastRequest(kContentOp).field("paperRelArticleId"), id);
}

TEST_F(Articles, ServerItemOpensTheListAndTheRightKeyTheIntroduction)
{
    signIn();
    // The server's item comes as JSON text with a numeric paperId. The list turns 101 into the
    // string "101" and removes the entry from the cache after reading it.
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", R"({"paperId":101,"paperName":"早盘必读"})",
                                                        "msg_params");
    auto *list = open<ArticleListInNewspaper>(QStringLiteral("ArticleListInNewspaper"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(loaded(list));
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains("msg_params"));
    EXPECT_EQ(list->paperId(), "101");
    EXPECT_EQ(list->titleButton()->text(), "早盘必读");
    EXPECT_EQ(list->tableData().size(), 10);
    // The introduction also gets its input through the cache, so the test checks both the pushed
    // screen and the two values left for it under NewspaperDict.
    list->rightButtonClicked();
    nav()->finishTransition();
    ASSERT_EQ(nav()->topViewController()->objectName(), "NPBriefIntrodContent");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "paperId").toString(), "101");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "papertoHere").toString(), "tempValue");
}

TEST_F(Articles, BadListInputSendsNothing)
{
    signIn();
    // Four inputs that name no paper: text that is no JSON, a paperId given as a string where a
    // number is expected, an array where an object is expected, and no entry at all, which the
    // invalid QVariant stands for.
    const QList<QVariant> inputs = {QString("not json"), QString(R"({"paperId":"101"})"), QString("[1]"), QVariant()};
    for (const QVariant &input : inputs) {
        // Taken afresh in each round, so that the comparison below is about this input alone.
        const int before = standin().requestCount(kListOp);
        if (input.isValid())
            QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", input, "msg_params");
        auto *list = open<ArticleListInNewspaper>(QStringLiteral("ArticleListInNewspaper"));
        ASSERT_TRUE(list);
        // There is no event to wait for when nothing should be sent, so the test gives a wrong
        // request a fixed time to show up.
        qmxtest::wait(100);
        EXPECT_EQ(standin().requestCount(kListOp), before) << input.toString().toStdString();
        EXPECT_TRUE(list->paperId().isEmpty());
        EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains("msg_params"));
        list->rightButtonClicked();
        EXPECT_EQ(nav()->topViewController(), list) << "no paper, no introduction";
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(Articles, ListFailuresKeepTheRows)
{
    signIn();
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", R"({"paperId":141,"paperName":"x"})", "msg_params");
    auto *list = open<ArticleListInNewspaper>(QStringLiteral("ArticleListInNewspaper"));
    ASSERT_TRUE(loaded(list));
    ASSERT_EQ(list->tableData().size(), 10);
    HttpQueue::shared().setTimeout(300);
    standin().setReply(kListOp, QVariantMap{{"success", true}, {"pList", QVariantList()}}, 200, 3000);
    list->refreshTableFooterDidTriggerRefresh(list->refreshTableView()->footerView());
    // One request at a time: the right key and a pull-down do nothing meanwhile.
    list->rightButtonClicked();
    EXPECT_EQ(nav()->topViewController(), list);
    ASSERT_TRUE(loaded(list));
    EXPECT_EQ(toastText(), ArticleListInNewspaper::FailedText);
    EXPECT_EQ(list->tableData().size(), 10);
    // The progress view must go away on failure too, not just after a good answer.
    EXPECT_FALSE(list->isProgressLoging());
    standin().clearReplies();
    // The queue is shared by the whole process, so the short time-out is undone at once. The next
    // list in this test would otherwise have only 300 ms to load.
    HttpQueue::shared().setTimeout(30000);
    // An empty paper says so.
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", R"({"paperId":142,"paperName":"y"})", "msg_params");
    auto *empty = open<ArticleListInNewspaper>(QStringLiteral("ArticleListInNewspaper"));
    ASSERT_TRUE(loaded(empty));
    EXPECT_EQ(toastText(), ArticleListInNewspaper::EmptyText);
    // This is the difference from a failure: a failed request leaves the table and its ten rows in
    // view, while a paper that has no articles hides the table.
    EXPECT_TRUE(empty->refreshTableView()->isHidden());
}

TEST_F(Articles, OriginalArticleWithLinksReadersAndAStock)
{
    signIn();
    // An original of a paper the account does not own, with named stocks and friends who read it.
    QString id;
    for (const QString &p : papers->placementsOf("105")) {
        // At least one friend among the readers is needed, because the test later presses the
        // first reader's chat key and compares the strip with this count.
        if (friendReaders(p) >= 1) {
            id = p;
            break;
        }
    }
    ASSERT_FALSE(id.isEmpty());
    ArticleController *page = openArticle(id);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->articleInfo());
    // A reference into the page, good as long as the page holds its article. The page stays on the
    // stack to the end of this test, even while other screens lie over it.
    const ArticleInfo &a = *page->articleInfo();
    EXPECT_TRUE(a.isOriginal);
    // The page holds both body views and hides one of them. isVisibleTo asks whether the view
    // would show if the page did, so the answer does not depend on the page's own state.
    EXPECT_TRUE(page->articleView()->isVisibleTo(page));
    EXPECT_FALSE(page->articleReproduceView()->isVisibleTo(page));
    EXPECT_TRUE(page->loadingLogo()->isHidden());
    EXPECT_TRUE(page->shareButton()->isEnabled());
    EXPECT_EQ(page->articleView()->text(), a.articleContent);
    // The label's plain text equals the raw body although stock links were worked into it. The
    // link indexes checked below prove that links are really there, so the two checks together
    // show that linking changes no visible text.
    EXPECT_EQ(page->articleView()->articleContent()->plainText(), a.articleContent);
    ASSERT_TRUE(a.stockList.has_value());
    ASSERT_TRUE(page->articleView()->articleContent()->componentsAndPlainText());
    EXPECT_FALSE(page->articleView()->articleContent()->componentsAndPlainText()->linkIndexes.isEmpty());
    EXPECT_TRUE(page->articleView()->subscribeBtn()->isHidden()) << "105 is on the demo shelf";
    // The title's height moves the header; the content is H + 135 with a one-line title.
    const qreal t = page->articleView()->titleHeight();
    // The title height is fractional and rounded up before it moves the header. A title 20.3 high
    // counts as 21, which puts the view with tag 101 at 26 + 21 = 47.
    EXPECT_EQ(ui::viewWithTag(page->articleView()->baseView(), 101)->y(), 26 + int(std::ceil(t)));
    // The readers strip lands under the body.
    const int n = friendReaders(id);
    // The readers come by a request of their own, so the article being loaded does not mean that
    // they are. The strip's new parent is the sign that they have arrived and been placed.
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->readinger()->parentWidget() == page->articleView()->baseView(); }, 10000));
    EXPECT_EQ(page->readinger()->dataList().size(), n);
    EXPECT_EQ(page->readinger()->height(), ArticleReadinger::heightFor(n));
    EXPECT_EQ(page->readinger()->countLabel()->text(), QString::number(n));
    // The scrollable height ends 50 points below the strip: a strip at 400 that is 120 high gives
    // 570. One point of tolerance covers fractional heights.
    EXPECT_NEAR(page->articleView()->contentSize().height(), page->readinger()->y() + page->readinger()->height() + 50, 1);
    // Badge and comment key.
    EXPECT_EQ(page->badgeButton()->isHidden(), a.reviewNum < 1);
    EXPECT_EQ(page->replyIconName(), a.reviewNum > 0 ? "NPM_reply_icon" : "NPM_reply_icon2");
    // The readers' pictures come from the stand-in.
    qmxtest::wait(600);
    qmxtest::screenshot(window(), QStringLiteral("paper_article_original"));

    // A reader's chat key sends the card list to him.
    page->readinger()->buttonPressed(ArticleReadinger::CellTagBase);
    ASSERT_EQ(m_chats->chats.size(), 1);
    EXPECT_EQ(m_chats->chats.first().first, page->readinger()->dataList().first().userId);
    EXPECT_TRUE(m_chats->chats.first().second.contains("[qmx_paper]="));

    // A stock link opens the stock screen; back comes to the page.
    const ArticleStock stock = a.stockList->first();
    // A link carries the stock's JSON text as its data. The page reads the code and the name from
    // it and leaves them under QuotationStock for the stock screen.
    page->didSelectLinkWithFullcode(stock.json);
    nav()->finishTransition();
    ASSERT_EQ(nav()->topViewController()->objectName(), "StockViewController");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, "fullcode").toString(), stock.fdm);
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, "stockName").toString(), stock.jc);
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, "noGetParamerAgain").toString(), "0");
    nav()->popViewController(false);
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), page);

    // Bad link data does nothing.
    for (const QString &bad : {QString("not json"), QString(R"({"jc":"x"})"), QString(R"({"fdm":"../x","jc":"x"})"),
                               QString("[]")}) {
        // The inputs are text that is no JSON, an object without "fdm", an "fdm" with path
        // characters in it, and an array. None of them may reach the stock screen.
        page->didSelectLinkWithFullcode(bad);
        EXPECT_EQ(nav()->topViewController(), page) << bad.toStdString();
    }
    // Comments: the four keys, then the comment list.
    page->buttonClicked(100);
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController()->objectName(), "NPArticleCommentList");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "articleId").toString(), a.articleId);
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "paperId").toString(), a.paperId);
}

// Scrolled to its end, the article shows every reader's picture and name above the bottom keys:
// an original article, a forwarded one and a feed article (no body, only the key to its page),
// each read by every friend of the account, so that the readers take two rows or more.
TEST_F(Articles, EveryReaderNameShowsAboveTheBottomKeys)
{
    signIn();
    const QStringList friends = friend_index::friendsOf(*accounts, QStringLiteral("10001"));
    ASSERT_GE(friends.size(), 4) << "two rows of readers";
    enum class Kind { Original, Forwarded, Feed };
    const auto contentOf = [this](const QString &placement, const QString &userId) {
        return papers->answer(kContentOp, {{"paperRelArticleId", placement}}, userId, "http://127.0.0.1:1");
    };
    // The first placement of each kind among the stand-in's papers.
    QMap<Kind, QString> firstOf;
    for (int paper = 101; paper <= 142; ++paper)
        for (const QString &p : papers->placementsOf(QString::number(paper))) {
            const QVariantMap article = contentOf(p, QStringLiteral("10001")).value("article").toMap();
            // The order of the checks matters: an article that is not original counts as forwarded
            // whatever its rssId. An original with rssId "0" is an ordinary one, and an original
            // with any other value is a feed article. So isOriginal 0 with rssId 7 is Forwarded,
            // and isOriginal 1 with rssId 7 is Feed.
            const Kind kind = article.value("isOriginal").toInt() != 1                         ? Kind::Forwarded
                              : article.value("rssId").toString() == QLatin1String("0") ? Kind::Original
                                                                                          : Kind::Feed;
            // QMap::insert replaces the value of a key it already has, so without this check the
            // last placement of each kind would be kept instead of the first.
            if (!firstOf.contains(kind))
                firstOf.insert(kind, p);
        }
    const std::pair<Kind, const char *> cases[] = {
        {Kind::Original, "an original article"}, {Kind::Forwarded, "a forwarded article"}, {Kind::Feed, "a feed article"}};
    for (const auto &[kind, what] : cases) {
        SCOPED_TRACE(what);
        const QString placement = firstOf.value(kind);
        ASSERT_FALSE(placement.isEmpty());
        // Each friend opens the article.
        for (const QString &f : friends)
            contentOf(placement, f);
        // Must hold before the page opens, because the page's strip shows the readers known when
        // it asks for them.
        ASSERT_EQ(friendReaders(placement), friends.size());
        ArticleController *page = openArticle(placement);
        ASSERT_TRUE(page && page->articleInfo());
        // Feed articles are shown by the same view as original ones, so only the forwarded kind
        // takes the other branch. The casts give both branches the common base type.
        ArticleBodyView *body = kind == Kind::Forwarded ? static_cast<ArticleBodyView *>(page->articleReproduceView())
                                                        : static_cast<ArticleBodyView *>(page->articleView());
        // Waits for the strip in the body that belongs to this kind. A strip placed in the hidden
        // body would have a different parent and fail here.
        ASSERT_TRUE(qmxtest::waitFor([page, body] { return page->readinger()->parentWidget() == body->baseView(); }, 10000));
        const int readers = int(page->readinger()->dataList().size());
        ASSERT_EQ(readers, friends.size());
        // The user drags the article up until it stops.
        for (int k = 0; k < 12 && body->contentOffset().y() < body->maximumContentOffset().y(); ++k) {
            // Each drag moves the finger 340 points up, and the offset is read again after the
            // view has come to rest. A reading taken during the glide could stop the loop too
            // early or start a drag on a moving view. The limit of 12 keeps a view that does not
            // scroll from looping for ever.
            qmxtest::drag(body, QPoint(160, 400), QPoint(160, 60), 10, 200);
            qmxtest::waitFor([body] { return !body->isDragging() && !body->isDecelerating(); }, 5000);
        }
        ASSERT_GE(body->contentOffset().y(), body->maximumContentOffset().y() - 0.5);
        QWidget *bar = qmxtest::findByObjectName(page, QStringLiteral("bottomBar"));
        ASSERT_NE(bar, nullptr);
        const int visibleTop = body->mapTo(page, QPoint(0, 0)).y();
        // The names must fit between the body's top and whichever comes first, the body's own
        // bottom or the bottom bar. If the body reached down to 568 and the bar began at 519, the
        // limit would be 519. Both are in the page's coordinates, so they can be compared with the
        // mapped label.
        const int visibleBottom = std::min(body->mapTo(page, QPoint(0, body->height())).y(), bar->y());
        // The strip has cells for at most MaxCells readers, so a longer list of readers is checked
        // just that far.
        for (int i = 0; i < std::min(readers, int(ArticleReadinger::MaxCells)); ++i) {
            QWidget *cell = ui::viewWithTag(page->readinger(), ArticleReadinger::CellTagBase + i);
            ASSERT_NE(cell, nullptr) << i;
            auto *name = qobject_cast<QLabel *>(ui::viewWithTag(cell, 101));
            ASSERT_NE(name, nullptr) << i;
            const QRect onPage(name->mapTo(page, QPoint(0, 0)), name->size());
            EXPECT_GE(onPage.top(), visibleTop) << "reader " << i;
            // QRect::bottom() is the last row inside the rectangle, one less than top plus height.
            // A label at 500 that is 14 high has bottom 513, and the added 1 gives the edge, 514,
            // that is compared with the limit.
            EXPECT_LE(onPage.bottom() + 1, visibleBottom) << "reader " << i << " " << name->text().toStdString();
            // Nothing of the page lies over the name.
            EXPECT_EQ(page->childAt(onPage.center()), name) << "reader " << i;
        }
        qmxtest::screenshot(window(), QStringLiteral("paper_article_readers_end_%1").arg(int(kind)));
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(Articles, ForwardedArticleAndSubscribing)
{
    signIn();
    // A forwarded placement of the demo account's own paper.
    QString forwarded;
    for (const QString &p : papers->placementsOf("141")) {
        // The kind is read from the opened page, so placements are opened one by one. Those that
        // are not forwarded are popped, while the break leaves the matching page on the stack,
        // where it is picked up after the loop.
        ArticleController *page = openArticle(p);
        ASSERT_TRUE(page && page->articleInfo());
        if (!page->articleInfo()->isOriginal) {
            forwarded = p;
            break;
        }
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    ASSERT_FALSE(forwarded.isEmpty());
    auto *page = qobject_cast<ArticleController *>(nav()->topViewController());
    ArticleReproduceView *view = page->articleReproduceView();
    EXPECT_TRUE(view->isVisibleTo(page));
    EXPECT_FALSE(page->articleView()->isVisibleTo(page));
    EXPECT_GE(view->commentBottom(), ArticleReproduceView::MinCommentBottom);
    // The layout below is built from two whole numbers: the bottom of the forwarder's comment, cut
    // down, and the title height, rounded up. With d = 100 and t = 21 the title is at 118, tag 101
    // at 168, tag 106 at 194, the body at 214 and tag 108 at 105.
    const int d = int(view->commentBottom());
    const int t = int(std::ceil(view->titleHeight()));
    EXPECT_EQ(view->articleTitle()->y(), d + 18);
    EXPECT_EQ(ui::viewWithTag(view->baseView(), 101)->y(), d + 47 + t);
    EXPECT_EQ(ui::viewWithTag(view->baseView(), 106)->y(), d + 73 + t);
    EXPECT_EQ(view->articleContent()->y(), d + 88 + t + 5);
    EXPECT_EQ(ui::viewWithTag(view->baseView(), 108)->y(), d + 5);
    EXPECT_TRUE(view->subscribeBtn()->isHidden()) << "the reader's own paper";
    qmxtest::waitFor([page] { return page->readinger()->parentWidget() == page->articleReproduceView()->baseView(); }, 5000);
    qmxtest::wait(600);
    qmxtest::screenshot(window(), QStringLiteral("paper_article_forwarded"));

    // Subscribing to a paper not on the shelf: an original of 103.
    const QString other = placement("103", 0);
    // A precondition: for a paper already on the shelf the subscribe key would be hidden and there
    // would be nothing to tap.
    ASSERT_FALSE(papers->subscriptionsOf("10001").contains("103"));
    ArticleController *article = openArticle(other);
    ASSERT_TRUE(article && article->articleInfo());
    EXPECT_FALSE(article->isSubscribe());
    ASSERT_FALSE(article->articleView()->subscribeBtn()->isHidden());
    // The two calls follow each other without a wait, so the second one meets the first request
    // still under way. The request count of 1 below shows that it sent nothing.
    article->paperSubscribeClicked(article->articleView()->subscribeBtn());
    article->paperSubscribeClicked(article->articleView()->subscribeBtn()); // ignored while the first runs
    ASSERT_TRUE(qmxtest::waitFor([article] { return article->bReqFinished(); }, 10000));
    EXPECT_EQ(standin().requestCount("subscribePaper"), 1);
    EXPECT_EQ(toastText(), ArticleController::SubscribedText);
    EXPECT_TRUE(article->articleView()->subscribeBtn()->isHidden());
    // The forwarded body is not in view here, but its key has to follow as well, since both belong
    // to the same page and paper.
    EXPECT_TRUE(article->articleReproduceView()->subscribeBtn()->isHidden());
    EXPECT_TRUE(papers->subscriptionsOf("10001").contains("103"));
}

TEST_F(Articles, StandinSubscriptionRules)
{
    signIn();
    const auto ask = [this](const QString &paper) {
        return papers->answer("subscribePaper", {{"paperId", paper}}, "10001", QString());
    };
    EXPECT_FALSE(ask("141").value("success").toBool()) << "own paper";
    EXPECT_FALSE(ask("999").value("success").toBool()) << "unknown";
    EXPECT_FALSE(ask("abc").value("success").toBool());
    const int before = papers->answer("scanPaperOfOne", {{"paperId", "104"}}, "10001", QString())
                           .value("paper").toMap().value("subscription").toInt();
    // The second call also reports success but changes nothing: with 5 subscribers before, the
    // count is 6 after both calls, and the account's list holds the paper once.
    EXPECT_TRUE(ask("104").value("success").toBool());
    EXPECT_TRUE(ask("104").value("success").toBool());
    const int after = papers->answer("scanPaperOfOne", {{"paperId", "104"}}, "10001", QString())
                          .value("paper").toMap().value("subscription").toInt();
    EXPECT_EQ(after, before + 1) << "twice is one subscription";
    EXPECT_EQ(papers->subscriptionsOf("10001").count("104"), 1);
}

TEST_F(Articles, FeedArticleOpensItsPage)
{
    signIn();
    QString feed;
    for (const QString &p : papers->placementsOf("141")) {
        const QVariantMap r = papers->answer("getContent", {{"paperRelArticleId", p}}, "10001", "http://127.0.0.1:1");
        if (r.value("article").toMap().value("rssId").toString() == "7") {
            feed = p;
            break;
        }
    }
    ASSERT_FALSE(feed.isEmpty());
    ArticleController *page = openArticle(feed);
    ASSERT_TRUE(page && page->articleInfo());
    ASSERT_TRUE(page->safariButton());
    EXPECT_EQ(page->safariButton()->pos(), QPoint(90, 150));
    page->buttonToSafiri();
    ASSERT_TRUE(page->presentedViewController());
    EXPECT_EQ(page->presentedViewController()->findChildren<ui::WebView *>().size(), 1);
    // The web page is presented over the article and not pushed, so it is dismissed first and the
    // article popped afterwards.
    page->dismissViewController(false);
    nav()->popViewController(false);
    nav()->finishTransition();

    // A feed article whose address is no web page opens nothing.
    QVariantMap reply = papers->answer("getContent", {{"paperRelArticleId", feed}}, "10001", "http://127.0.0.1:1");
    QVariantMap article = reply.value("article").toMap();
    for (const QString &address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)")}) {
        // The reply is a real answer in which just the address is changed. The page still takes it
        // for a feed article and shows the key, so the address is the one thing that can keep the
        // web page from opening.
        article.insert("articleContent", address);
        reply.insert("article", article);
        standin().setReply(kContentOp, reply);
        ArticleController *other = openArticle(feed);
        ASSERT_TRUE(other && other->articleInfo() && other->safariButton());
        other->buttonToSafiri();
        EXPECT_FALSE(other->presentedViewController()) << address.toStdString();
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    standin().clearReplies();
}

TEST_F(Articles, BadArticleInputAndFailures)
{
    signIn();
    // A time-out: the failure logo and no toast.
    HttpQueue::shared().setTimeout(300);
    standin().setReply(kContentOp, QVariantMap{{"success", true}}, 200, 3000);
    ArticleController *slow = openArticle(placement("141", 0));
    ASSERT_TRUE(qmxtest::waitFor([slow] { return slow->bReqFinished(); }, 10000));
    EXPECT_EQ(slow->loadingLabel()->text(), ArticleController::FailedText);
    EXPECT_TRUE(toastText().isEmpty()) << "a failed request shows no toast";
    qmxtest::screenshot(window(), QStringLiteral("paper_article_failed"));
    HttpQueue::shared().setTimeout(30000);
    standin().clearReplies();
    nav()->popViewController(false);
    nav()->finishTransition();
    // One bad answer and what it should lead to. A non-empty `raw` is sent as it is in place of
    // `reply`, and `deleted` tells whether the toast about a deleted article is expected.
    struct Case {
        const char *name;
        QVariantMap reply;
        QByteArray raw;
        bool deleted;
    };
    const Case cases[] = {
        {"refused", {{"success", false}}, {}, true},
        {"article null", {{"success", true}, {"article", QVariant()}}, {}, false},
        {"no JSON", {}, "<html>", false},
    };
    for (const Case &c : cases) {
        if (!c.raw.isEmpty())
            standin().setReply(kContentOp, StandinReply::raw(c.raw, "text/html", 200));
        else
            standin().setReply(kContentOp, c.reply);
        ArticleController *page = openArticle(placement("141", 0));
        ASSERT_TRUE(page) << c.name;
        if (!page->articleInfo()) {
            EXPECT_EQ(page->loadingLabel()->text(), ArticleController::FailedText) << c.name;
            EXPECT_FALSE(page->errorPicture()->isHidden()) << c.name;
            EXPECT_FALSE(page->shareButton()->isEnabled()) << c.name;
            page->buttonClicked(100);
            EXPECT_EQ(nav()->topViewController(), page) << c.name;
        }
        if (c.deleted) {
            EXPECT_EQ(toastText(), ArticleController::DeletedText) << c.name;
        }
        nav()->popViewController(false);
        nav()->finishTransition();
        // Canned replies stay until they are cleared, so this keeps one case's answer out of the
        // next.
        standin().clearReplies();
    }
    // Stock list elements that are no objects and readers "do" null: the body without links, a
    // strip of 40 points.
    {
        QVariantMap reply = papers->answer("getContent", {{"paperRelArticleId", placement("105", 0)}}, "10001",
                                           "http://127.0.0.1:1");
        // A number, a string and a null in place of stock objects. The rest of the answer is real,
        // so the body must appear in full with no link in it.
        reply.insert("stockList", QVariantList{1, "x", QVariant()});
        standin().setReply(kContentOp, reply);
        standin().setReply("getDoFriend", QVariantMap{{"success", true}, {"do", QVariant()}});
        ArticleController *odd = openArticle(placement("105", 0));
        ASSERT_TRUE(odd && odd->articleInfo());
        EXPECT_EQ(odd->articleView()->articleContent()->plainText(), odd->articleInfo()->articleContent);
        EXPECT_TRUE(odd->articleView()->articleContent()->componentsAndPlainText()->linkIndexes.isEmpty());
        ASSERT_TRUE(qmxtest::waitFor([odd] { return odd->readinger()->height() == ArticleReadinger::EmptyHeight; }, 10000));
        EXPECT_EQ(odd->readinger()->parentWidget(), odd->articleView()->baseView());
        nav()->popViewController(false);
        nav()->finishTransition();
        standin().clearReplies();
    }
    // "msg_params" that is not JSON: the model goes and the Newspaper key is not consulted.
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", "not json", "msg_params");
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, placement("141", 0), "paperRelArticleId");
    auto *bad = open<ArticleController>(QStringLiteral("ArticleController"));
    ASSERT_TRUE(bad);
    EXPECT_TRUE(bad->paperRelArticleId().isEmpty());
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains("msg_params"));
}

} // namespace

// This test and those below stand outside the unnamed namespace but can still use its fixture and
// constants, since its names are visible in the rest of the same source file.
TEST_F(Articles, ShareMenuTexts)
{
    signIn();
    auto share = std::make_unique<TestShare>();
    // Kept because the shared service owns the double after the move. It is good until the old
    // service is put back at the end of the test.
    TestShare *shares = share.get();
    auto old = ShareService::setShared(std::move(share));
    ArticleController *page = openArticle(placement("105", 0));
    ASSERT_TRUE(page && page->articleInfo());
    const ArticleInfo &a = *page->articleInfo();
    ASSERT_FALSE(page->shareButton()->isHidden());
    EXPECT_EQ(page->shareButton()->descText(), ArticleController::ShareDescription);
    page->shareButton()->showMenu();
    ASSERT_TRUE(page->shareButton()->isMenuShown());
    qmxtest::screenshot(window(), QStringLiteral("paper_article_share_menu"));
    page->shareButton()->dismiss();
    // WeChat: the title and the cut description; Weibo: the title as the text, no share title.
    page->WBShareTouchType(4);
    // The menu's own description, checked before, is replaced when a target is chosen: each target
    // writes its texts into the share button, and the test reads them there.
    EXPECT_EQ(page->shareButton()->shareTitle(), QStringLiteral("《%1》").arg(a.articleTitle));
    EXPECT_EQ(page->shareButton()->descText(), ArticleTexts::weChatDescription(a.articleContent));
    // Compared as plain text, because the keys have no quotes and it is no strict JSON. For
    // placement 1201 it reads {cType:3,content:{relType:paper,relId:1201},isFile:0}.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(ArticleController::SinaShareDict, "cType3").toString(),
              QStringLiteral("{cType:3,content:{relType:paper,relId:%1},isFile:0}").arg(a.paperRelArticleId));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(ArticleController::SinaShareDict, "isReference").toString(),
              "1");
    // The WeChat choice left a title behind. Clearing it first means that an empty title after the
    // Weibo choice shows that this choice sets none.
    page->shareButton()->setShareTitle(QString());
    page->WBShareTouchType(3);
    EXPECT_EQ(page->shareButton()->descText(), QStringLiteral("《%1》").arg(a.articleTitle));
    EXPECT_TRUE(page->shareButton()->shareTitle().isEmpty());
    // The private chat: the picker gets the params and the card list.
    page->WBShareTouchType(2);
    ASSERT_EQ(m_chats->pickers.size(), 1);
    EXPECT_EQ(m_chats->pickers.first().first, ArticleTexts::chatParams(a.paperRelArticleId));
    EXPECT_EQ(m_chats->pickers.first().second, page->getClist());
    // Leaving the page drops the Weibo model.
    nav()->popViewController(false);
    nav()->finishTransition();
    // The model may go a little after the pop, so the test polls for it. The result of the wait is
    // dropped because the next line makes the actual check.
    qmxtest::waitFor([] { return !QMXCache::shareQMXCache().cache().contains(ArticleController::SinaShareDict); });
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(ArticleController::SinaShareDict));
    // The community board (0) and the friends' feed (1).
    page = nullptr;
    ArticleController *again = openArticle(placement("105", 0));
    ASSERT_TRUE(again && again->articleInfo());
    again->WBShareTouchType(0);
    again->WBShareTouchType(1);
    // The posts are kept in the order of the calls. The second value of each tells the targets
    // apart: true for the board, false for the friends' feed.
    ASSERT_EQ(shares->posts.size(), 2);
    EXPECT_TRUE(shares->posts.at(0).first.startsWith(QStringLiteral("《%1》").arg(again->articleInfo()->articleTitle)));
    EXPECT_TRUE(shares->posts.at(0).second);
    EXPECT_FALSE(shares->posts.at(1).second);
    ShareService::setShared(std::move(old));
}

TEST_F(Articles, FavouriteKeyAddsAndRemovesTheArticle)
{
    const QString userId = signIn();
    const QString id = placement("105", 0);
    ArticleController *page = openArticle(id);
    ASSERT_TRUE(page && page->articleInfo());
    // A copy, where other tests take a reference: the values are still needed after another screen
    // has been opened over the page and the favourite has been changed twice.
    const ArticleInfo a = *page->articleInfo();
    // Whether the article is a favourite is a request apart from its content, so the page being
    // loaded does not answer it yet. The key's state is defined from here on.
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->bIsFavorFinished(); }, 5000));
    // The favourites key is the type "1", the placement and the article id joined without
    // separators: placement 1050 and article 77 give "1105077".
    const QString key = QStringLiteral("1") + id + a.articleId;
    EXPECT_EQ(standin().lastRequest(QStringLiteral("isFavor")).field(QStringLiteral("fkey")), key);
    EXPECT_FALSE(page->bIsFavor());
    EXPECT_EQ(page->favoriteIconName(), QStringLiteral("NPM_bottom_keep"));
    EXPECT_TRUE(page->bottomButton(102)->isVisibleTo(page));

    // Add: the record carries the key and the article's parameters.
    qmxtest::tap(page->bottomButton(102));
    // bAddOrDeleteMyFavr is true while no add or delete is running. Waiting for both flags means
    // that the article is a favourite and that the key accepts the next tap.
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->bIsFavor() && page->bAddOrDeleteMyFavr(); }, 5000));
    EXPECT_EQ(toastText(), QStringLiteral("收藏成功"));
    EXPECT_EQ(page->favoriteIconName(), QStringLiteral("NPM_bottom_alreadyKeep"));
    const FavoritesStandin::Record added = favorites->recordsOf(userId).first();
    EXPECT_EQ(added.fkey, key);
    EXPECT_EQ(added.ftype, QStringLiteral("1"));
    EXPECT_EQ(page->recordId(), QString::number(added.recordId));
    const QVariantMap params = CommonUtil::jsonValue(added.params).toMap();
    // Straight quotes in the title are replaced before it goes into the parameters, both opening
    // and closing ones by the same character: A "B" becomes A “B“. The expected title is built in
    // the same way.
    EXPECT_EQ(params.value(QStringLiteral("title")).toString(), QString(a.articleTitle).replace(QLatin1Char('"'), QChar(0x201C)));
    // Compared as numbers, so the check holds whether the parameters carry the id as a number or
    // as text.
    EXPECT_EQ(params.value(QStringLiteral("paperRelArticleId")).toLongLong(), id.toLongLong());
    EXPECT_EQ(params.value(QStringLiteral("pview")).toString(), QStringLiteral("ArticleController"));
    EXPECT_TRUE(params.value(QStringLiteral("content")).toString().endsWith(QStringLiteral("...")));

    // The newspaper favourites list shows it first.
    ui::ScreenRegistry::instance().add<NPFavoritesViewController>(QStringLiteral("NPFavoritesViewController"));
    // The favourites screen is told through the cache which type to show and under what title.
    // Type "1" is the one the record above was stored with.
    QMXCache::shareQMXCache().putValueToParamDictionary(FavoritesDict, QStringLiteral("1"), QStringLiteral("npFavoritesFtype"));
    QMXCache::shareQMXCache().putValueToParamDictionary(FavoritesDict, QStringLiteral("报纸收藏夹"), QStringLiteral("npFavoritesTitle"));
    auto *list = open<NPFavoritesViewController>(QStringLiteral("NPFavoritesViewController"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(qmxtest::waitFor([list] { return !list->tableData().isEmpty(); }, 5000));
    EXPECT_EQ(list->tableData().first().recordId, page->recordId());
    EXPECT_EQ(list->tableData().first().paperRelArticleId, id);
    nav()->popViewController(false);
    nav()->finishTransition();
    ui::ScreenRegistry::instance().remove(QStringLiteral("NPFavoritesViewController"));

    // A second tap while the delete runs is ignored; the delete removes the record.
    const int deletes = standin().requestCount(QStringLiteral("deleteRecords"));
    qmxtest::tap(page->bottomButton(102));
    // The flag drops within the tap itself, before any answer, and that is what makes the second
    // tap do nothing. The count of one more delete below confirms it.
    EXPECT_FALSE(page->bAddOrDeleteMyFavr());
    qmxtest::tap(page->bottomButton(102));
    ASSERT_TRUE(qmxtest::waitFor([page] { return !page->bIsFavor() && page->bAddOrDeleteMyFavr(); }, 5000));
    EXPECT_EQ(standin().requestCount(QStringLiteral("deleteRecords")), deletes + 1);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("deleteRecords")).field(QStringLiteral("recordIds")), QString::number(added.recordId));
    EXPECT_EQ(toastText(), QStringLiteral("删除成功"));
    EXPECT_EQ(page->favoriteIconName(), QStringLiteral("NPM_bottom_keep"));
    for (const FavoritesStandin::Record &r : favorites->recordsOf(userId))
        EXPECT_NE(r.fkey, key);
}

TEST_F(Articles, FavouriteKeyWaitsForTheCheckAndAsksAgainAfterAFailure)
{
    signIn();
    // The check of the favourite fails while the article itself loads, so the page is complete but
    // does not know the state of its key.
    standin().setReply(QStringLiteral("isFavor"), QByteArray("down"), 503);
    ArticleController *page = openArticle(placement("105", 1));
    ASSERT_TRUE(page && page->articleInfo());
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == QStringLiteral("网络异常，请检查网络"); }, 5000));
    EXPECT_FALSE(page->bIsFavorFinished());
    // With no answer there is no icon name, neither the one for a kept article nor the one for a
    // new one.
    EXPECT_TRUE(page->favoriteIconName().isEmpty());
    const int adds = standin().requestCount(QStringLiteral("addMyFavoritesRecord"));
    standin().clearReply(QStringLiteral("isFavor"));
    page->buttonClicked(102);
    EXPECT_EQ(toastText(), ArticleController::FavoriteLoadingText);
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->bIsFavorFinished(); }, 5000));
    // Two in all: the one that failed as the page opened and the one the tap sent. The tap
    // repeated the check and did not go on to add the article, even though the answer then allowed
    // it.
    EXPECT_EQ(standin().requestCount(QStringLiteral("isFavor")), 2);
    EXPECT_EQ(standin().requestCount(QStringLiteral("addMyFavoritesRecord")), adds) << "the tap only asked";
    // A tap while the check is on its way asks nothing more.
    standin().setReply(QStringLiteral("isFavor"), QVariantMap{{"success", true}, {"isFavor", true}, {"recordId", 77}}, 200, 300);
    ArticleController *again = openArticle(placement("105", 2));
    ASSERT_TRUE(again);
    again->buttonClicked(102);
    again->buttonClicked(102);
    ASSERT_TRUE(qmxtest::waitFor([again] { return again->bIsFavorFinished(); }, 5000));
    // One more than before, sent by the new page as it opened. Had either of the two taps asked
    // again, the count would be 4 or 5.
    EXPECT_EQ(standin().requestCount(QStringLiteral("isFavor")), 3);
    EXPECT_TRUE(again->bIsFavor());
    EXPECT_EQ(again->recordId(), QStringLiteral("77"));
    EXPECT_EQ(again->favoriteIconName(), QStringLiteral("NPM_bottom_alreadyKeep"));
}
