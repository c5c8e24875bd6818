// The stock community page on the topic list: what a handed-in code does, the request's fields
// and the load-more cursor, replacing and appending, failures, and the post parser.
#include "stock/StockScreenSupport.h"

#include "community/StockBarNewPage.h"
#include "community/ZizidoZiduraPlazaCells.h"
#include "platform/PaintedTexts.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/Toast.h"
#include "platform/View.h"
#include "support/DrawnText.h"

#include <QLabel>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace stockscreentest;

namespace {

class StockBarNewPageTest : public StockScreenFixture {
protected:
    void SetUp() override
    {
        StockScreenFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        host = new HomeViewController;
        nav()->pushViewController(host, false);
        nav()->finishTransition();
        page = std::make_unique<StockBarNewPage>(QRect(0, 0, 320, 459));
        userId = signInDemo();
        page->setUserId(userId);
    }
    void TearDown() override
    {
        // The page is destroyed before the base fixture takes down the screens and services it was
        // built on.
        page.reset();
        StockScreenFixture::TearDown();
    }
    // The count is the running total for the whole test, not the number of new requests. It is
    // compared with >=, so a surplus request passes here, and a test that must rule one out has to
    // compare the exact total itself.
    bool loaded(int count) const
    {
        return qmxtest::waitFor([&] { return requests("getTopicSquare") >= count && !page->tvPlaza()->bRDLoading
                                             && !page->tvPlaza()->bNDLoading && !host->isProgressLoging(); },
                                15000);
    }
    // Calls the footer's trigger directly, so a load starts without any scrolling.
    void loadMore()
    {
        page->refreshTableFooterDidTriggerRefresh(page->tvPlaza()->footerView());
    }
    QStringList times() const
    {
        QStringList out;
        for (const ZizidoZiduraPlazaRecord &r : page->recordArray())
            out << r.updateTime;
        return out;
    }

    QString userId;
    HomeViewController *host = nullptr;
    std::unique_ptr<StockBarNewPage> page;
};

} // namespace

TEST_F(StockBarNewPageTest, AStockLoadsItsTopicOnceAndTheSameStockKeepsTheList)
{
    // The steps build on each other: each starts from the list, topic and request total left by
    // the one before. The topic is the code without its two-letter market prefix, so "sh600000"
    // gives "600000". The last step shows that an empty code neither sends a request nor clears
    // the topic "000001".
    const struct {
        const char *code;
        int requests; // in all, after this call
        const char *topic;
    } steps[] = {
        {"", 0, ""},              // nothing
        {"sh600000", 1, "600000"}, // the first load: one pull-down although two paths could start one
        {"sh600000", 1, "600000"}, // the same stock keeps its list
        {"sz000001", 2, "000001"}, // another stock reloads at once
        {"", 2, "000001"},
    };
    for (const auto &step : steps) {
        page->beganToRefreshWithFullcode(QString::fromLatin1(step.code), QStringLiteral("名"));
        ASSERT_TRUE(loaded(step.requests)) << step.code;
        // A surplus request could start just after loaded() is satisfied; the pause lets it arrive
        // before the totals are compared exactly.
        qmxtest::wait(300);
        EXPECT_EQ(requests("getTopicSquare"), step.requests) << step.code;
        EXPECT_EQ(page->topicName(), QString::fromLatin1(step.topic));
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary("ZizidoZidura", "ZizidoZiduraPlazaHomeRefresh").isValid());
    }
    // Both values still come from the fourth step, since the empty code after it changed nothing.
    EXPECT_EQ(page->recordArray().size(), 20);
    EXPECT_EQ(page->pastFullcode(), "sz000001");
}

TEST_F(StockBarNewPageTest, TheRequestNamesItsFieldsInOrderAndLoadMoreAsksForOlderPosts)
{
    page->beganToRefreshWithFullcode("sh600000", "浦发银行");
    ASSERT_TRUE(loaded(1));
    // Kept as a copy, because lastRequest() is asked again after each later load.
    const StandinRequest first = standin().lastRequest("getTopicSquare");
    EXPECT_EQ(first.httpMethod, "GET");
    EXPECT_EQ(first.servlet, "squareTopic");
    QStringList names;
    for (const auto &field : first.queryFields)
        names << field.first;
    // Only the first six names are pinned down, so further fields may follow them.
    ASSERT_GE(names.size(), 6);
    EXPECT_EQ(names.mid(0, 6), QStringList({"method", "userId", "updateTime", "beginTime", "topicName", "num"}));
    const struct {
        const char *name;
        // Fourteen nines sort above every time of the form 20240101000000, so a request with this
        // cursor starts at the newest post.
        const char *value;
    } values[] = {{"method", "getTopicSquare"}, {"updateTime", "99999999999999"},
                  {"beginTime", "0"}, {"topicName", "600000"}, {"num", "20"}};
    for (const auto &v : values)
        EXPECT_EQ(first.field(v.name), QString::fromLatin1(v.value)) << v.name;
    EXPECT_EQ(first.field("userId"), userId);
    ASSERT_EQ(page->recordArray().size(), 20);
    // Read before the next load appends to the list: the time of the oldest post held is the
    // cursor that load must send.
    const QString last = page->recordArray().last().updateTime;

    loadMore();
    ASSERT_TRUE(loaded(2));
    EXPECT_EQ(standin().lastRequest("getTopicSquare").field("updateTime"), last);
    // The stock's topic, appended in order without gap or repeat until nothing older is left.
    const qsizetype total = board->topicSquare(userId, "600000", "", "50", "").size();
    // More than 20 posts guarantee something to load after the first page, and fewer than 50 show
    // that the "50" passed to the query did not cut the total short.
    ASSERT_GT(total, 20);
    ASSERT_LT(total, 50);
    // Two requests have gone out by now. With a total of 45, say, the list holds 40 and one more
    // load completes it. The limit of 6 ends the loop if the list stops growing, and the size
    // check after it then fails.
    int sent = 2;
    while (page->recordArray().size() < total && sent < 6) {
        loadMore();
        ASSERT_TRUE(loaded(++sent));
    }
    ASSERT_EQ(page->recordArray().size(), total);
    QStringList sorted = times();
    // Sorting the times as text works because they are digits of equal length. The sorted copy
    // equals the list only if the pages were appended newest first.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(times(), sorted);
    // removeDuplicates() returns how many entries it dropped, so 0 means that no post came in
    // twice across page borders.
    EXPECT_EQ(times().removeDuplicates(), 0);

    // Nothing older: the list stays.
    loadMore();
    ASSERT_TRUE(loaded(++sent));
    EXPECT_EQ(page->recordArray().size(), total);
    EXPECT_EQ(standin().lastRequest("getTopicSquare").field("updateTime"), page->recordArray().last().updateTime);

    // A pull-down replaces the whole list with the newest page.
    page->refreshTableHeaderDidTriggerRefresh(page->tvPlaza()->headerView());
    ASSERT_TRUE(loaded(++sent));
    EXPECT_EQ(page->recordArray().size(), 20);
    EXPECT_EQ(standin().lastRequest("getTopicSquare").field("updateTime"), "99999999999999");
}

TEST_F(StockBarNewPageTest, RepliesOfEveryShapeEndTheLoadAndAFailureKeepsTheList)
{
    page->beganToRefreshWithFullcode("sh600000", "浦发银行");
    ASSERT_TRUE(loaded(1));
    ASSERT_EQ(page->recordArray().size(), 20);
    // Each case runs on the list left by the one before, so count is a running size: the empty
    // page takes 20 to 0, the single object among four entries makes it 1, the appended post makes
    // it 2, and the failures after that leave it at 2.
    const struct {
        QByteArray reply;
        int status;
        bool pullDown;
        int count;
        const char *toast; // "" for none
    } cases[] = {
        {R"({"success":true,"squareList":[]})", 200, true, 0, ""},
        // A reply without a list of posts is a failure: the list stays.
        {R"({"success":true})", 200, true, 0, "获取数据失败，网络不给力!"},
        {R"({"success":true,"squareList":{"a":1}})", 200, true, 0, "获取数据失败，网络不给力!"},
        // Only objects are posts.
        {R"({"success":true,"squareList":[null,3,"x",{"say":"一条"}]})", 200, true, 1, ""},
        {R"({"success":true,"squareList":[{"say":"更早","updateTime":"20240101000000"}]})", 200, false, 2, ""},
        {R"({"success":true,"squareList":null})", 200, false, 2, "获取数据失败，网络不给力!"},
        // A reply that says no is a failure, not an empty page.
        {R"({"success":false})", 200, false, 2, "获取数据失败，网络不给力!"},
        {R"(<html>)", 200, true, 2, "获取数据失败，网络不给力!"},
        {R"({})", 502, true, 2, "获取数据失败，网络不给力!"},
    };
    int sent = 1;
    for (const auto &c : cases) {
        standin().setReply("getTopicSquare", c.reply, c.status);
        if (c.pullDown)
            page->refreshTableHeaderDidTriggerRefresh(page->tvPlaza()->headerView());
        else
            loadMore();
        ASSERT_TRUE(loaded(++sent)) << c.reply.constData();
        EXPECT_EQ(page->recordArray().size(), c.count) << c.reply.constData();
        ui::Toast *toast = ui::Toast::current(nav());
        EXPECT_EQ(toast ? toast->text() : QString(), QString::fromUtf8(c.toast)) << c.reply.constData();
        // A toast left standing would be found again by the next case; the fourth case expects
        // none straight after a failure that showed one.
        if (toast)
            delete toast;
        EXPECT_FALSE(page->tvPlaza()->bRDLoading || page->tvPlaza()->bNDLoading);
        EXPECT_FALSE(host->isProgressLoging());
    }
}

// On the dark rows of the stock's page every text of a post reads: the author, "更新: …", the like
// and comment counts, and the topics, stocks and addresses linked in the text.
TEST_F(StockBarNewPageTest, EveryTextOfAPostReadsOnTheDarkRow)
{
    // The isVisible() checks below hold only once the page itself is shown.
    page->show();
    page->beganToRefreshWithFullcode(QStringLiteral("sh600000"), QStringLiteral("浦发银行"));
    ASSERT_TRUE(loaded(1));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !page->recordArray().isEmpty(); }, 15000));
    qmxtest::wait(300);
    const QList<ui::TableViewCell *> cells = page->tvPlaza()->tableView()->visibleCells();
    int labels = 0;
    for (ui::TableViewCell *cell : cells) {
        QWidget *content = cell->contentView();
        QWidget *bar = ui::viewWithTag(content, 99);
        if (!bar)
            continue; // not a post
        for (QWidget *widget : {ui::viewWithTag(content, 2), ui::viewWithTag(bar, 4), ui::viewWithTag(bar, 88),
                                ui::viewWithTag(bar, 90)}) {
            // The cast gives null for a missing tag as well as for a view that is no label, so
            // both are skipped.
            auto *label = qobject_cast<QLabel *>(widget);
            if (!label || !label->isVisible() || label->visibleRegion().isEmpty())
                continue;
            SCOPED_TRACE(label->text().toStdString());
            const qmxtest::TextOnBackground read = qmxtest::drawnTextReading(label);
            // Without drawn ink there is no text colour to compare, and the contrast below would
            // mean nothing.
            ASSERT_GT(read.ink, 0);
            EXPECT_GE(read.contrast, 4.5) << read.text.name().toStdString() << " on " << read.background.name().toStdString();
            ++labels;
        }
    }
    // Keeps the test from passing when no row was visible and nothing was measured.
    EXPECT_GE(labels, 4);

    // The links are painted by the post's text itself: each measured on the page's picture of its
    // place, as shown and without it.
    ui::paintedtexts::Collection collection;
    // The collection has to exist before this grab, because the texts looped over below are those
    // painted while it is alive.
    page->grab();
    int links = 0;
    for (const ui::paintedtexts::PaintedText &painted : collection.texts()) {
        if (!painted.widget || !page->isAncestorOf(painted.widget) || !painted.widget->isVisible())
            continue;
        // Only the uncovered part of the text is measured. The rectangle is in the widget's
        // coordinates here and is moved to the page's below, which is what grab() expects.
        QRect rect = (painted.widget->visibleRegion() & painted.rect).boundingRect();
        if (rect.isEmpty())
            continue;
        rect.moveTopLeft(painted.widget->mapTo(page.get(), rect.topLeft()));
        SCOPED_TRACE(painted.text.toStdString());
        const QImage shown = page->grab(rect).toImage();
        // The second picture is taken with just this text left out, so the two differ only in its
        // ink. It is put back at once, or the pictures for the next texts would lack it.
        collection.leaveOut(painted);
        const QImage without = page->grab(rect).toImage();
        collection.putBack();
        const qmxtest::TextOnBackground read = qmxtest::measureText(shown, without);
        ASSERT_GT(read.ink, 0);
        EXPECT_GE(read.contrast, 4.5) << read.text.name().toStdString() << " on " << read.background.name().toStdString();
        ++links;
    }
    EXPECT_GE(links, 1);
}
