// The live commentary: its list page and its article screen against the stand-in's newspaper
// "206" (a trading day's 51 articles, 20 a page) and the demo account's friends who read them.
#include "IndexPagesSupport.h"

#include "stock/IndexSharesDetailsViewController.h"
#include "stock/IndexSharesPage.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/ChatPickerService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include <QTest>

#include <gtest/gtest.h>

using namespace indexpagestest;

namespace {

const QString kList = QStringLiteral("getArticleListByPaperId");
const QString kContent = QStringLiteral("getContent");
const QString kReaders = QStringLiteral("getDoFriend");
// Compared with the toast letter by letter, so it has to match the screen's own wording exactly.
const QString kNetworkFailure = QStringLiteral("获取数据失败，网络不给力!");

// Takes the place of the chat picker and opens nothing: each call is written down with its kind
// and arguments. The screen reaches it through the shared service.
struct RecordingPicker : ChatPickerService {
    struct Call {
        // The middle text depends on the kind: a "chat" call puts the user's id there, a "picker"
        // call its parameters.
        QString kind, userIdOrParams, clist;
    };
    // Borrowed from the test. The picker itself is handed over to the service, so the log has to
    // live outside it for the test to read.
    QList<Call> *calls;
    explicit RecordingPicker(QList<Call> *log) : calls(log) {}
    void chatWithHimByUserId(QMXBaseViewController *, ChatPickerDelegate *, const QString &userId,
                             const QString &clist) override
    {
        calls->append({QStringLiteral("chat"), userId, clist});
    }
    void openPicker(QMXBaseViewController *, ChatPickerDelegate *, const QString &params, const QString &clist) override
    {
        calls->append({QStringLiteral("picker"), params, clist});
    }
};

class IndexCommentaryTest : public IndexPagesFixture {
protected:
    // The page goes before the holder because it was given a plain pointer to it. The recording
    // picker is dropped too, so the next test does not find it in the shared service.
    void TearDown() override
    {
        page.reset();
        holder.reset();
        ChatPickerService::setShared(nullptr);
        IndexPagesFixture::TearDown();
    }
    // The holder is made first, as the page takes a pointer to it. Tests of the list call this
    // before anything else that uses page or holder.
    void makePage()
    {
        holder = std::make_unique<RecordingHolder>();
        page = std::make_unique<IndexSharesPage>(holder.get());
    }
    // The count is the total since makePage(), with failures included, and not the number of new
    // reports. A caller that waits for one more has to pass the next higher total.
    bool reported(int count) const
    {
        return qmxtest::waitFor([&] { return holder->finishes + holder->failures >= count; }, 20000);
    }
    // The stand-in's articles as the list reads them.
    QList<StockNews> articles(int from, int count) const
    {
        QList<StockNews> list;
        StockNewsParser parser;
        const QList<QVariantMap> all = commentary->articles();
        for (int i = from; i < from + count && i < all.size(); ++i)
            list.append(parser.parser(all.at(i)));
        return list;
    }
    qint64 idOf(int index) const { return commentary->articles().at(index).value("paperRelArticleId").toLongLong(); }
    // Opens the screen the way the list does, with position and page as texts and the articles as
    // one value. A position of -1 stands for a single article without neighbours.
    IndexSharesDetailsViewController *openDetails(int position, int pageNumber, const QList<StockNews> &urls)
    {
        return openScreen<IndexSharesDetailsViewController>(
            QStringLiteral("IndexSharesDetailsViewController"), QStringLiteral("IndexSharesDetails"),
            {{"position", QString::number(position)}, {"page", QString::number(pageNumber)},
             {"urls", QVariant::fromValue(urls)}});
    }
    // The screen shows article `id` and has its friends (or its empty text).
    static bool shows(IndexSharesDetailsViewController *screen, qint64 id)
    {
        return qmxtest::waitFor(
            [&] {
                // The id alone is not enough, as the readers may still be on their way. An article
                // without text asks for no readers, so there the empty text takes the place of the
                // loaded friends.
                return screen->stockNews().newsId == id && !screen->isProgressLoging()
                       && (screen->isFriendsLoaded() || screen->stockNews().details.isEmpty());
            },
            20000);
    }

    // Declared before the page, so that even without TearDown the page would be destroyed first.
    std::unique_ptr<RecordingHolder> holder;
    std::unique_ptr<IndexSharesPage> page;
};

// ---- the list page ---------------------------------------------------------------------------------

TEST_F(IndexCommentaryTest, TheListLoadsOnceAndPagesOn)
{
    makePage();
    // The page starts three widths of 320 to the right and is 568 - 113 = 455 high. The screenshot
    // test has to move it for that reason.
    EXPECT_EQ(page->geometry(), QRect(960, 0, 320, 568 - 113));
    page->getShares();
    ASSERT_TRUE(reported(1));
    EXPECT_EQ(holder->starts, 1);
    ASSERT_EQ(page->articles().size(), 20);
    EXPECT_EQ(page->articles().first().newsId, idOf(0));
    EXPECT_EQ(standin().lastRequest(kList).field("paperId"), "206");
    EXPECT_EQ(standin().lastRequest(kList).field("page"), "1");

    // A second visit only shows what is held.
    page->getShares();
    // Leaves time for a wrongly sent request to arrive before the count is read.
    QTest::qWait(100);
    EXPECT_EQ(standin().requestCount(kList), 1);
    EXPECT_EQ(holder->starts, 1);

    // Pulling the footer asks for page 2 after a short delay.
    page->refreshTableFooterDidTriggerRefresh(page->refreshTableView()->footerView());
    page->refreshTableFooterDidTriggerRefresh(page->refreshTableView()->footerView()); // ignored while loading
    ASSERT_TRUE(reported(2));
    EXPECT_EQ(page->page(), 2);
    EXPECT_EQ(page->articles().size(), 40);
    // One request for the first page and one for the second, although the footer was pulled twice:
    // the second pull did not send its own.
    EXPECT_EQ(standin().requestCount(kList), 2);

    // A tap hands the position, the page and every article to the holder as number 1.
    page->didSelectRowAtIndexPath(page->tableView(), ui::IndexPath(0, 23));
    ASSERT_EQ(holder->taps.size(), 1);
    EXPECT_EQ(holder->taps.first().number, 1);
    // The position counts through the whole held list: row 23 stays 23, although it is the fourth
    // article of page 2.
    EXPECT_EQ(holder->taps.first().params.value("position").toString(), "23");
    EXPECT_EQ(holder->taps.first().params.value("page").toString(), "2");
    EXPECT_EQ(holder->taps.first().params.value("urls").value<QList<StockNews>>().size(), 40);
}

TEST_F(IndexCommentaryTest, AFailedListPageIsAskedAgain)
{
    makePage();
    page->getShares();
    ASSERT_TRUE(reported(1));
    const struct {
        const char *what;
        // Runs at the start of its pass and replaces the reply set by the case before, so the
        // cases need no clean-up in between.
        std::function<void()> arrange;
    } cases[] = {
        {"server error", [this] { standin().setReply(kList, QByteArray("<html>busy</html>"), 500); }},
        {"refused", [this] { standin().setReply(kList, QVariant(QVariantMap{{"success", false}, {"msg", "忙"}})); }},
        {"no object", [this] { standin().setReply(kList, QByteArray("[1]")); }},
        {"time-out",
         [this] {
             // The time-out case comes last because the short time-out stays in force until it is
             // restored after the loop.
             HttpQueue::shared().setTimeout(300);
             standin().setReply(kList, QByteArray("{}"), 200, 3000);
         }},
    };
    // Starts at 1 for the good load above. Each pass raises it before waiting, so the four cases
    // wait for totals of 2 to 5 and the final load for 6.
    int reports = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        page->refreshTableFooterDidTriggerRefresh(page->refreshTableView()->footerView());
        ASSERT_TRUE(reported(++reports));
        // If the number stayed raised after a failure, the next pull would ask for page 3 and the
        // articles of page 2 would be missing.
        EXPECT_EQ(page->page(), 1) << "the page number is taken back";
        EXPECT_EQ(page->articles().size(), 20);
        EXPECT_EQ(standin().lastRequest(kList).field("page"), "2");
    }
    EXPECT_EQ(holder->failures, 4);
    HttpQueue::shared().setTimeout(HttpQueue::kTimeoutMs);
    standin().clearReply(kList);
    page->refreshTableFooterDidTriggerRefresh(page->refreshTableView()->footerView());
    ASSERT_TRUE(reported(++reports));
    EXPECT_EQ(standin().lastRequest(kList).field("page"), "2");
    // Twenty articles from the first load and twenty from page 2: the failed attempts in between
    // added nothing and doubled nothing.
    EXPECT_EQ(page->articles().size(), 40);
}

TEST_F(IndexCommentaryTest, MalformedListsAddNothing)
{
    makePage();
    // No value, a text, an object, and a list whose entries are not objects. The last one shows
    // that the entries are checked one by one.
    const QVariant bad[] = {QVariant(), QVariant(QStringLiteral("x")), QVariant(QVariantMap{{"a", 1}}),
                            QVariant(QVariantList{1, "a", QVariant()})};
    int reports = 0;
    for (const QVariant &value : bad) {
        standin().setReply(kList, QVariant(QVariantMap{{"success", true}, {"pList", value}}));
        // Asks again on each pass because nothing is held yet. Once articles are held, getShares()
        // sends no request.
        page->getShares();
        ASSERT_TRUE(reported(++reports));
        EXPECT_TRUE(page->articles().isEmpty());
        // The server said success, so a list that cannot be read counts as an empty one and is
        // reported as finished.
        EXPECT_EQ(holder->failures, 0);
    }
}

TEST_F(IndexCommentaryTest, ListScreenshot)
{
    makePage();
    // Moves the page from its place at 960 to the corner before it is shown.
    page->move(0, 0);
    page->getShares();
    ASSERT_TRUE(reported(1));
    page->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(qmxtest::screenshot(page.get(), QStringLiteral("index_commentary_list_320x568")).isEmpty());
}

// ---- the article screen ------------------------------------------------------------------------------

TEST_F(IndexCommentaryTest, OneArticleFromAChatHidesTheSteps)
{
    signInDemo();
    IndexSharesDetailsViewController *screen = openDetails(-1, 0, articles(4, 1));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->lastButton()->isHidden());
    EXPECT_TRUE(screen->nextButton()->isHidden());
    ASSERT_TRUE(shows(screen, idOf(4)));
    EXPECT_EQ(standin().lastRequest(kContent).field("paperRelArticleId"), QString::number(idOf(4)));
    // The screen takes the articles out of the shared cache once it has read them, so a later
    // opening cannot pick up this list.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary("IndexSharesDetails", "urls").isValid());
    // With position -1 both steps have to do nothing, even when they are called directly and not
    // through the hidden buttons.
    screen->nextAction();
    screen->lastAction();
    EXPECT_EQ(screen->position(), -1);
}

TEST_F(IndexCommentaryTest, NextFetchesFurtherPagesUntilTheListEnds)
{
    signInDemo();
    // Position 19 is the last of the 20 held articles, so the very next step has to fetch page 2.
    IndexSharesDetailsViewController *screen = openDetails(19, 1, articles(0, 20));
    ASSERT_TRUE(shows(screen, idOf(19)));
    screen->nextAction();
    ASSERT_TRUE(shows(screen, idOf(20)));
    EXPECT_EQ(screen->position(), 20);
    EXPECT_EQ(screen->page(), 2);
    EXPECT_EQ(standin().lastRequest(kList).field("page"), "2");
    // Page 2 came back full with 20 articles, so more may follow.
    EXPECT_FALSE(screen->isListEnded());

    // Step to the last of page 2; the next page holds what is left of the day's articles (shorter
    // than 20): the list ends there.
    const int count = int(commentary->articles().size());
    // The two limits keep the test meaningful: page 3 must exist and must not be full. With 51
    // articles it holds 11.
    ASSERT_GT(count, 40);
    ASSERT_LT(count, 60);
    // Steps up to 39 stay within the 40 held articles. The last one, to 40, needs page 3 and so
    // brings the short page that ends the list.
    for (int i = 21; i <= 40; ++i) {
        screen->nextAction();
        ASSERT_TRUE(shows(screen, idOf(i))) << i;
    }
    EXPECT_EQ(screen->page(), 3);
    EXPECT_TRUE(screen->isListEnded());
    for (int i = 41; i < count; ++i) {
        screen->nextAction();
        ASSERT_TRUE(shows(screen, idOf(i))) << i;
    }
    // Kept to show that the step past the end answers from what the screen knows and sends no
    // further request.
    const int listRequests = standin().requestCount(kList);
    clearToast();
    screen->nextAction();
    EXPECT_EQ(toastText(), "已经是最后一篇文章了!");
    EXPECT_EQ(standin().requestCount(kList), listRequests);
    EXPECT_EQ(screen->position(), count - 1);

    // Back steps through the held articles.
    screen->lastAction();
    ASSERT_TRUE(shows(screen, idOf(count - 2)));
}

TEST_F(IndexCommentaryTest, AnEmptyFurtherPageEndsTheList)
{
    signInDemo();
    // The screen gets 47 articles said to reach page 3, so its next request is for page 4. With 51
    // articles at 20 a page there is nothing on it.
    IndexSharesDetailsViewController *screen = openDetails(46, 3, articles(0, 47));
    ASSERT_TRUE(shows(screen, idOf(46)));
    clearToast();
    screen->nextAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == "已经是最后一篇文章了!"; }, 20000));
    EXPECT_EQ(standin().lastRequest(kList).field("page"), "4");
    // The step was begun but there is no article to go to, so the position has to stay on the last
    // held one.
    EXPECT_EQ(screen->position(), 46);
    EXPECT_TRUE(screen->isListEnded());
}

TEST_F(IndexCommentaryTest, AFailedNextPageIsAskedAgain)
{
    signInDemo();
    IndexSharesDetailsViewController *screen = openDetails(19, 1, articles(0, 20));
    ASSERT_TRUE(shows(screen, idOf(19)));
    // Both ways of failing run on the same screen, so the second pass also shows that the first
    // left the page number and the position usable.
    for (const auto &[what, status, delay] : {std::tuple{"server error", 500, 0}, std::tuple{"time-out", 200, 3000}}) {
        SCOPED_TRACE(what);
        if (delay)
            HttpQueue::shared().setTimeout(300);
        standin().setReply(kList, QByteArray(status == 500 ? "<html>busy</html>" : "{}"), status, delay);
        clearToast();
        screen->nextAction();
        ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == kNetworkFailure; }, 20000));
        // Page and position keep their old values until the new articles are in. The successful
        // step after the loop therefore asks for page 2 and lands on article 20.
        EXPECT_EQ(screen->page(), 1);
        EXPECT_EQ(screen->position(), 19);
        EXPECT_EQ(screen->stockNews().newsId, idOf(19)) << "the shown article stays";
    }
    HttpQueue::shared().setTimeout(HttpQueue::kTimeoutMs);
    standin().clearReply(kList);
    screen->nextAction();
    ASSERT_TRUE(shows(screen, idOf(20)));
    EXPECT_EQ(standin().lastRequest(kList).field("page"), "2");
}

TEST_F(IndexCommentaryTest, ArticlesShowTheirTextAsPlainText)
{
    signInDemo();
    // Article 2 comes back with quotes, markup, a backslash, a tab and emoji; article 13 has no
    // text and asks for no friends.
    QVariantMap reply = commentary->content(QString::number(idOf(2)));
    QVariantMap article = reply.value("article").toMap();
    // The additions follow the article's real text, so the comparison below covers line breaks,
    // quotes, tags, a backslash, a tab and characters outside the basic plane in one go.
    const QString text = article.value("articleContent").toString() +
                         QStringLiteral("\n\"稳中求进\"，<b>短线</b>注意仓位 <a href=\"x\">详情</a> \\ 反斜杠与\t制表符 📈🚀");
    article.insert("articleContent", text);
    reply.insert("article", article);
    standin().setReply("getContent", reply);
    IndexSharesDetailsViewController *screen = openDetails(2, 1, articles(0, 20));
    ASSERT_TRUE(shows(screen, idOf(2)));
    // The panel is filled when its cell is built and gets its height from the text, so both steps
    // come before the label is measured.
    screen->tableView()->reloadData();
    screen->layoutArticlePanel();
    // A QLabel left to decide for itself may take such text for rich text and hide the tags. Plain
    // text shows them as typed.
    EXPECT_EQ(screen->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(screen->textLabel()->text().contains("<b>短线</b>"));
    EXPECT_EQ(screen->textLabel()->text(), text);
    EXPECT_GT(screen->textLabel()->height(), 40);
    EXPECT_TRUE(screen->isPanelDrawn());

    // Taken after the first article has loaded its readers, so that any later increase would
    // belong to article 13.
    const int readers = standin().requestCount(kReaders);
    // The deletion waits for the event loop, so the screen is still alive while it is popped and
    // the transition is finished.
    screen->deleteLater();
    nav()->popViewController(false);
    nav()->finishTransition();
    standin().clearReply("getContent");
    screen = openDetails(13, 1, articles(0, 20));
    ASSERT_TRUE(shows(screen, idOf(13)));
    EXPECT_TRUE(screen->stockNews().details.isEmpty());
    EXPECT_TRUE(screen->friends().isEmpty());
    EXPECT_EQ(standin().requestCount(kReaders), readers);
}

TEST_F(IndexCommentaryTest, ReadersOfEveryShape)
{
    signInDemo();
    const QVariantMap a{{"userId", "101"}, {"name", "甲"}, {"headurl", ""}, {"userLevel", 1}};
    const QVariantMap b{{"userId", "102"}, {"name", "乙"}, {"headurl", ""}, {"userLevel", 0}};
    const struct {
        const char *what;
        QVariant value;
        // The number of readers that can be used: list and object values both count, the stray 5
        // in the list is skipped, and values that are neither give none.
        int friends;
    } cases[] = {{"list", QVariantList{a, b, 5}, 2},
                 {"object", QVariantMap{{"x", a}, {"y", b}}, 2},
                 {"text", QStringLiteral("a,b"), 0},
                 {"null", QVariant(), 0},
                 {"number", 7, 0}};
    IndexSharesDetailsViewController *screen = nullptr;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        standin().setReply(kReaders, QVariant(QVariantMap{{"success", true}, {"do", c.value}}));
        // The first case opens the screen and each later one steps to the next article, because
        // the readers are asked for once per article. The five cases thus use articles 0 to 4.
        if (!screen) {
            screen = openDetails(0, 1, articles(0, 20));
            ASSERT_TRUE(shows(screen, idOf(0)));
        } else {
            screen->nextAction();
            ASSERT_TRUE(shows(screen, idOf(screen->position())));
        }
        EXPECT_EQ(screen->friends().size(), c.friends);
        // Three friends share a row, rounded up: 2 friends give 4 / 3 = 1 row, none give 2 / 3 = 0
        // rows.
        EXPECT_EQ(screen->numberOfRowsInSection(screen->tableView(), 1), (c.friends + 2) / 3);
    }
    EXPECT_EQ(standin().lastRequest(kReaders).field("params"),
              QStringLiteral("\"paperRelArticleId\":%1").arg(idOf(4)));
}

TEST_F(IndexCommentaryTest, FriendRowsHideEmptySlotsAndChat)
{
    QList<RecordingPicker::Call> calls;
    ChatPickerService::setShared(std::make_unique<RecordingPicker>(&calls));
    signInDemo();
    const QVariantMap a{{"userId", "101"}, {"name", "甲"}};
    const QVariantMap b{{"userId", "102"}, {"name", "乙"}};
    // The friends arrive late: the private-chat row before them does nothing.
    standin().setReply(kReaders, QVariant(QVariantMap{{"success", true}, {"do", QVariantList{a, b}}}), 200, 600);
    IndexSharesDetailsViewController *screen = openDetails(0, 1, articles(0, 20));
    // The readers' reply is delayed by 600, so this tap comes before the friends are known and
    // must not reach the picker.
    screen->WBShareTouchType(2);
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_TRUE(shows(screen, idOf(0)));
    screen->tableView()->reloadData();
    QCoreApplication::processEvents();
    // Asking for the cell builds the article panel, which the next line expects to be drawn.
    screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_TRUE(screen->isPanelDrawn());

    // The friends' row, scrolled into view below the article panel.
    screen->tableView()->setContentOffset(QPointF(0, IndexSharesDetailsViewController::kFriendRowHeight));
    QCoreApplication::processEvents();
    ui::TableViewCell *row = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(1, 0));
    ASSERT_NE(row, nullptr);
    // Each of the three slots has three views, tagged 1, 11 and 21 plus the slot's number. With
    // two friends the views 3, 13 and 23 have to be hidden and the other six shown.
    for (int i = 0; i < 3; ++i) {
        for (int base : {1, 11, 21})
            EXPECT_EQ(ui::viewWithTag(row->contentView(), base + i)->isHidden(), i == 2) << base + i;
    }
    // Tag 12 is 11 + 1, the name in the second slot.
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(row->contentView(), 12))->text(), "乙");

    screen->WBShareTouchType(2);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().kind, "picker");
    EXPECT_EQ(calls.first().userIdOrParams, QStringLiteral("\"paperRelArticleId\":%1").arg(idOf(0)));
    EXPECT_EQ(calls.first().clist, screen->getClist());

    // The second friend's chat key opens a chat with that friend, carrying the article.
    static_cast<QPushButton *>(ui::viewWithTag(row->contentView(), 22))->click();
    // The click went to tag 22, which is 21 + 1, so the chat has to be with the second friend,
    // 102.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.at(1).kind, "chat");
    EXPECT_EQ(calls.at(1).userIdOrParams, "102");
    EXPECT_EQ(calls.at(1).clist, IndexSharesDetailsViewController::clistFor(articles(0, 1).first()));
}

TEST_F(IndexCommentaryTest, ShareTextsSurviveWhatTheArticleHolds)
{
    // The content: trimmed, cut to 100 characters, never half a character.
    const QString hundredFifty = QString(150, QChar(u'字'));
    // The emoji takes two UTF-16 units, at places 99 and 100, so a plain cut after 100 would keep
    // its first half. The expected result stops at 99 characters.
    QString pairAtCut = QString(99, QChar(u'a')) + QStringLiteral("😀") + QStringLiteral("tail");
    const struct {
        QString text;
        QString expected;
    } cases[] = {{QStringLiteral("  \n\t ") + hundredFifty + QStringLiteral(" \n"), hundredFifty.left(100)},
                 {pairAtCut, QString(99, QChar(u'a'))},
                 {QStringLiteral("  短文 \n"), QStringLiteral("短文")},
                 {QString(), QString()}};
    for (const auto &c : cases)
        EXPECT_EQ(IndexSharesDetailsViewController::shareContent(c.text), c.expected) << c.text.toStdString();

    // The chat message list and the parameter text read back to the same values.
    StockNews article;
    article.newsId = 2024070147;
    article.title = QStringLiteral("标题\"引号\"\n第二行 \\ 😀");
    article.details = QStringLiteral("正文 <b>粗</b>\r\n\"quoted\" \\path 🚀");
    // Reading the text back as JSON shows that quotes, line breaks and backslashes were escaped. A
    // text that is not valid JSON would give an empty array and fail the next check.
    const QJsonArray list = QJsonDocument::fromJson(IndexSharesDetailsViewController::clistFor(article).toUtf8()).array();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).toObject().value("content").toString(), "转篇文章给你");
    const QString content = list.at(1).toObject().value("content").toString();
    ASSERT_TRUE(content.startsWith("[qmx_indexshare]="));
    // The prefix "[qmx_indexshare]=" is 17 characters long and what follows is a JSON object. It
    // sits as a text inside the outer JSON, so its quotes are escaped once more there.
    const QJsonObject shared = QJsonDocument::fromJson(content.mid(17).toUtf8()).object();
    EXPECT_EQ(shared.value("title").toString(), article.title);
    EXPECT_EQ(shared.value("desc").toString(), article.details);
    EXPECT_EQ(shared.value("paperRelArticleId").toString(), "2024070147");
    for (const QJsonValue &m : list) {
        EXPECT_EQ(m.toObject().value("type").toString(), "0");
        EXPECT_EQ(m.toObject().value("isFile").toString(), "0");
    }
    const QJsonObject param =
        QJsonDocument::fromJson(IndexSharesDetailsViewController::shareParam(article.newsId, article.title).toUtf8())
            .object();
    EXPECT_EQ(param.value("paperId").toString(), "206");
    EXPECT_EQ(param.value("articleTitle").toString(), article.title);
    // Written in the order the other clients read them.
    EXPECT_EQ(IndexSharesDetailsViewController::shareParam(article.newsId, QStringLiteral("t")),
              QStringLiteral("{\"paperId\":\"206\",\"paperRelArticleId\":\"2024070147\",\"articleTitle\":\"t\"}"));
    // A simple article whose whole message can be compared as text. QJsonObject does not keep the
    // order of the keys, so the checks that read the JSON back would not notice a changed order.
    StockNews plain;
    plain.newsId = 7;
    plain.title = QStringLiteral("t");
    plain.details = QStringLiteral("d");
    EXPECT_EQ(IndexSharesDetailsViewController::clistFor(plain),
              QStringLiteral("[{\"content\":\"转篇文章给你\",\"type\":\"0\",\"isFile\":\"0\"},"
                             "{\"content\":\"[qmx_indexshare]={\\\"paperRelArticleId\\\":\\\"7\\\",\\\"desc\\\":\\\"d\\\","
                             "\\\"title\\\":\\\"t\\\"}\",\"type\":\"0\",\"isFile\":\"0\"}]"));
    // This text has keys and values without quotes, so a strict JSON parser would not read it and
    // it is compared as a whole.
    EXPECT_EQ(IndexSharesDetailsViewController::cType3For(article.newsId),
              "{cType:3,content:{relType:paper,relId:2024070147},isFile:0}");
    EXPECT_TRUE(IndexSharesDetailsViewController::logoUrl().endsWith("/qmx/image/components/paper1_logo.png"));
}

TEST_F(IndexCommentaryTest, WeiboShareFillsTheComposerModelUntilTheScreenGoes)
{
    signInDemo();
    IndexSharesDetailsViewController *screen = openDetails(3, 1, articles(0, 20));
    ASSERT_TRUE(shows(screen, idOf(3)));
    screen->WBShareTouchType(4);
    QMXCache &cache = QMXCache::shareQMXCache();
    EXPECT_EQ(cache.getValueFromModelDictionary("SinaShareDict", "cType3").toString(),
              IndexSharesDetailsViewController::cType3For(idOf(3)));
    EXPECT_EQ(cache.getValueFromModelDictionary("SinaShareDict", "isReference").toString(), "1");
    const QString title = commentary->articles().at(3).value("articleTitle").toString();
    EXPECT_EQ(screen->shareButton()->descText(), QStringLiteral("《%1》").arg(title));
    EXPECT_EQ(screen->shareButton()->shareTitle(), QStringLiteral("《%1》").arg(title));
    // Becomes null when the screen is destroyed, so the test can wait for that without touching
    // the deleted object.
    QPointer<IndexSharesDetailsViewController> guard(screen);
    screen->backAction();
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return guard.isNull(); }));
    // The composer's entries belong to the screen that filled them and must be gone with it, or a
    // later share could carry this article.
    EXPECT_FALSE(cache.getValueFromModelDictionary("SinaShareDict", "cType3").isValid());
}

TEST_F(IndexCommentaryTest, AnArticleIdThatIsNoNumberShowsTheEntry)
{
    signInDemo();
    // The entry goes into the cache as a plain map, not as a parsed article list, so the screen
    // has to turn it into an article itself.
    QMXCache::shareQMXCache().putValueToParamDictionaryModel(
        "IndexSharesDetails",
        {{"position", "-1"},
         {"urls", QVariantList{QVariantMap{{"paperRelArticleId", "abc"}, {"articleTitle", "无编号"}, {"desc", "正文"}}}}});
    auto *screen = openScreen<IndexSharesDetailsViewController>(QStringLiteral("IndexSharesDetailsViewController"),
                                                                QString(), {});
    ASSERT_NE(screen, nullptr);
    QTest::qWait(100);
    // Without a usable id there is nothing to ask the server for. The title from the entry is
    // shown and the progress display must not stay up.
    EXPECT_EQ(standin().requestCount(kContent), 0);
    EXPECT_EQ(screen->stockNews().title, "无编号");
    EXPECT_FALSE(screen->isProgressLoging());
}

TEST_F(IndexCommentaryTest, ContentFailuresKeepTheArticle)
{
    signInDemo();
    IndexSharesDetailsViewController *screen = openDetails(0, 1, articles(0, 20));
    ASSERT_TRUE(shows(screen, idOf(0)));
    const struct {
        const char *what;
        QString operation;
        int status, delay;
    } cases[] = {{"content error", kContent, 500, 0}, {"content time-out", kContent, 200, 3000},
                 {"readers error", kReaders, 500, 0}, {"readers time-out", kReaders, 200, 3000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Set on every pass: the delayed cases get 300 against a reply held for 3000, the others
        // keep the normal time-out and fail by status 500.
        HttpQueue::shared().setTimeout(c.delay ? 300 : HttpQueue::kTimeoutMs);
        standin().setReply(c.operation, QByteArray(c.status == 500 ? "<html>busy</html>" : "{}"), c.status, c.delay);
        clearToast();
        screen->lastAction(); // at 0: nothing
        screen->nextAction();
        ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == kNetworkFailure; }, 20000));
        // A failure of the article or of its readers must also take the progress display down, or
        // the screen would stay blocked from view.
        EXPECT_FALSE(screen->isProgressLoging());
        HttpQueue::shared().setTimeout(HttpQueue::kTimeoutMs);
        standin().clearReply(c.operation);
    }
}

TEST_F(IndexCommentaryTest, DetailScreenshotWithFriends)
{
    QList<RecordingPicker::Call> calls;
    ChatPickerService::setShared(std::make_unique<RecordingPicker>(&calls));
    signInDemo();
    // Four readers need two rows, three in the first and one in the second, and the heading has to
    // count them as 4.
    const QVariantList readers{QVariantMap{{"userId", "101"}, {"name", "股海老张"}},
                               QVariantMap{{"userId", "102"}, {"name", "价值投资者"}},
                               QVariantMap{{"userId", "103"}, {"name", "短线高手"}},
                               QVariantMap{{"userId", "104"}, {"name", "韭菜花"}}};
    standin().setReply(kReaders, QVariant(QVariantMap{{"success", true}, {"do", readers}}));
    IndexSharesDetailsViewController *screen = openDetails(5, 1, articles(0, 20));
    ASSERT_TRUE(shows(screen, idOf(5)));
    QTest::qWait(800); // the progress display fades out
    // The article panel is as tall as its text: the readers follow it under their heading, in view.
    auto *heading = screen->tableView()->findChild<QLabel *>(QStringLiteral("readersHeading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->isVisible());
    EXPECT_EQ(heading->text(), QStringLiteral("读过这篇文章的股友 (4)"));
    // Table and heading are both turned into the screen's coordinates, since rectangles in their
    // own coordinates could not be compared.
    const QRect table(screen->tableView()->mapTo(screen, QPoint(0, 0)), screen->tableView()->size());
    const QRect headingOnScreen(heading->mapTo(screen, QPoint(0, 0)), heading->size());
    EXPECT_TRUE(table.contains(headingOnScreen)) << "heading at " << headingOnScreen.y();
    ui::TableViewCell *firstRow = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(1, 0));
    ASSERT_NE(firstRow, nullptr);
    // The row has to begin more than 60 above the table's lower edge, so that a good part of it
    // can be seen and not just its first line.
    EXPECT_LT(firstRow->mapTo(screen, QPoint(0, 0)).y(), table.bottom() - 60) << "the readers' row shows";
    EXPECT_FALSE(qmxtest::screenshot(nav(), QStringLiteral("index_commentary_detail_320x568")).isEmpty());
    screen->tableView()->setContentOffset(QPointF(0, 120));
    QTest::qWait(100);
    EXPECT_FALSE(qmxtest::screenshot(nav(), QStringLiteral("index_commentary_detail_friends_320x568")).isEmpty());
}

} // namespace

namespace {

// No article list is handed over, so the screen has to ask for page 1 itself. It then behaves as
// if opened from the list at position 0, with its step buttons shown, unlike the single article
// with position -1.
TEST_F(IndexCommentaryTest, OpenedByNameAloneItShowsTheNewestArticle)
{
    signInDemo();
    auto *screen = openScreen<IndexSharesDetailsViewController>(QStringLiteral("IndexSharesDetailsViewController"),
                                                                QString(), {});
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(shows(screen, idOf(0)));
    EXPECT_EQ(standin().lastRequest(kList).field("page"), "1");
    EXPECT_EQ(screen->position(), 0);
    EXPECT_EQ(screen->articles().size(), 20);
    EXPECT_FALSE(screen->nextButton()->isHidden());
    screen->nextAction();
    ASSERT_TRUE(shows(screen, idOf(1)));
}

} // namespace
