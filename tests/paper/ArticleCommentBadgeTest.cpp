// The comment badge of an article against the in-process stand-in: the user opens the article,
// opens its comments with the comment key, writes one with the keys and taps 发送, and goes back:
// the badge the window shows is the new count. Deleting one's own comment takes the count down
// again the same way.
#include "PaperFixture.h"

#include "paper/ArticleController.h"
#include "paper/NPArticleCommentCell.h"
#include "paper/NPArticleCommentList.h"
#include "platform/ActionSheet.h"
#include "platform/TableView.h"
#include "support/BackingStore.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "text/SendMsgAndFaceView.h"

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace papertest;

namespace {

class ArticleCommentBadge : public PaperFixture {
protected:
    void SetUp() override
    {
        PaperFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<ArticleController>(QStringLiteral("ArticleController"));
        r.add<NPArticleCommentList>(QStringLiteral("NPArticleCommentList"));
        addStandIns({QStringLiteral("NPBriefIntrodContent"), QStringLiteral("StockViewController"),
                     QStringLiteral("NPArticleReviewController")});
        me = signIn();
    }
    void TearDown() override
    {
        ui::ScreenRegistry::instance().remove(QStringLiteral("ArticleController"));
        ui::ScreenRegistry::instance().remove(QStringLiteral("NPArticleCommentList"));
        PaperFixture::TearDown();
    }

    // A placement of the demo paper whose comment count the badge shows as it is (1 to 98).
    QString placementWithComments()
    {
        for (const QString &id : papers->placementsOf(QStringLiteral("141"))) {
            const qsizetype n = papers->commentsOf(id).size();
            if (n >= 1 && n <= 98)
                return id;
        }
        return {};
    }

    ArticleController *openArticle(const QString &placement)
    {
        QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, placement, QStringLiteral("paperRelArticleId"));
        auto *home = new PaperStandInScreen;
        home->setObjectName(QStringLiteral("HomeViewController"));
        nav()->pushViewController(home, false);
        nav()->finishTransition();
        home->pageToViewControllerForName(QStringLiteral("ArticleController"), false);
        nav()->finishTransition();
        auto *page = qobject_cast<ArticleController *>(nav()->topViewController());
        if (page)
            qmxtest::waitFor([page] { return page->bReqFinished() && page->articleInfo() != nullptr; }, 10000);
        return page;
    }

    static bool loaded(NPArticleCommentList *list)
    {
        return qmxtest::waitFor([list] { return list->bReqFinished() && list->bSendFinished() && !list->isProgressLoging(); },
                                10000);
    }

    // The top screen once its slide is over.
    template <class T> T *topAfterSlide()
    {
        nav()->finishTransition();
        return qobject_cast<T *>(nav()->topViewController());
    }

    // Whether the window shows the badge as it looks with `text`: its pixels on screen against the
    // badge painted afresh with that text. A toast over the bar is waited out first.
    bool badgeReads(ArticleController *page, const QString &text)
    {
        QPushButton *badge = page->badgeButton();
        if (!qmxtest::waitFor([this] { return ui::Toast::current(nav()) == nullptr; }, 10000))
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (!badge->isVisible())
            return false;
        QWidget *w = badge->window();
        const QRect rect = QRect(badge->mapTo(w, QPoint(0, 0)), badge->size()).intersected(w->rect());
        const QImage shown = qmxtest::backingStore(w).copy(rect);
        const QString was = badge->text();
        badge->setText(text);
        const QImage expected = w->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
        badge->setText(was);
        return !shown.isNull() && shown == expected;
    }

    // From the article to its comments by the comment key.
    NPArticleCommentList *openComments(ArticleController *page)
    {
        qmxtest::tap(page->bottomButton(100));
        auto *list = topAfterSlide<NPArticleCommentList>();
        if (list)
            loaded(list);
        return list;
    }

    // Back to the article by the title bar's "返回".
    ArticleController *goBack(NPArticleCommentList *list)
    {
        QWidget *back = qmxtest::findByText(list, QStringLiteral("返回"));
        if (!back)
            return nullptr;
        qmxtest::tap(back);
        return topAfterSlide<ArticleController>();
    }

    QString me;
};

TEST_F(ArticleCommentBadge, ACommentAddedAndDeletedAboveShowsInTheBadgeOnComingBack)
{
    const QString placement = placementWithComments();
    ASSERT_FALSE(placement.isEmpty());
    const int before = int(papers->commentsOf(placement).size());
    ArticleController *page = openArticle(placement);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->articleInfo());
    ASSERT_TRUE(qmxtest::waitFor([&] { return badgeReads(page, QString::number(before)); }, 10000))
        << "the badge does not read " << before << " as the article opens";

    // A comment written with the keys and sent with 发送.
    NPArticleCommentList *list = openComments(page);
    ASSERT_TRUE(list);
    SendMsgAndFaceView *bar = list->bottomView();
    ASSERT_TRUE(bar);
    qmxtest::tap(bar->textView()->internalTextView());
    qmxtest::typeText(bar->textView()->internalTextView(), QStringLiteral("nice one"));
    ASSERT_TRUE(qmxtest::waitFor([bar] { return bar->btnSendMsg()->isVisible() && bar->btnSendMsg()->isEnabled(); }))
        << "no send key";
    qmxtest::tap(bar->btnSendMsg());
    ASSERT_TRUE(qmxtest::waitFor([&] { return int(papers->commentsOf(placement).size()) == before + 1; }, 10000))
        << "the comment did not reach the server";
    ASSERT_TRUE(loaded(list));
    ASSERT_EQ(goBack(list), page);
    EXPECT_TRUE(qmxtest::waitFor([&] { return badgeReads(page, QString::number(before + 1)); }, 10000))
        << "after adding one the badge does not read " << before + 1;
    EXPECT_FALSE(badgeReads(page, QString::number(before)));

    // The user's own comment deleted through its sheet: the badge counts one less again.
    list = openComments(page);
    ASSERT_TRUE(list);
    int own = -1;
    for (int i = 0; i < list->tableData().size() && own < 0; ++i)
        if (list->tableData().at(i).userId == me)
            own = i;
    ASSERT_GE(own, 0);
    ui::TableView *table = list->refreshTableView()->tableView();
    table->scrollToRowAtIndexPath(ui::IndexPath{0, own}, ui::TableView::ScrollPosition::Top, false);
    QCoreApplication::processEvents();
    auto *cell = static_cast<NPArticleCommentCell *>(table->cellForRowAtIndexPath(ui::IndexPath{0, own}));
    ASSERT_TRUE(cell);
    qmxtest::tap(cell->actionButton());
    ASSERT_TRUE(qmxtest::waitFor([list] { return list->sheet() && list->sheet()->isVisible(); }, 10000));
    QWidget *remove = qmxtest::findByText(list->sheet(), QStringLiteral("删除"));
    ASSERT_TRUE(remove);
    qmxtest::tap(remove);
    ASSERT_TRUE(qmxtest::waitFor([&] { return int(papers->commentsOf(placement).size()) == before; }, 10000));
    ASSERT_TRUE(loaded(list));
    ASSERT_EQ(goBack(list), page);
    EXPECT_TRUE(qmxtest::waitFor([&] { return badgeReads(page, QString::number(before)); }, 10000))
        << "after deleting it the badge does not read " << before;
    qmxtest::screenshot(window(), QStringLiteral("paper_article_badge_after_comments"));
}

} // namespace
