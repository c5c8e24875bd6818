// Forwarding an article into one of the first demo account's own papers with the in-process
// stand-in: the checks in their order and the lengths, the chooser (turned but not chosen, one
// paper, a choice forgotten when the box is unticked), the fields of the forward, the keys left
// for the article page, and the paper list's and the forward's failures.
#include "PaperFixture.h"

#include "paper/NPArticleReviewController.h"
#include "platform/PickerSheet.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace papertest;

namespace {

const QString kForward = QStringLiteral("favolitenMyPaper");
const QString kMine = QStringLiteral("myPaper");

// Each test signs in, opens the screen through openForward() and then drives it by direct calls
// and taps. A test that wants another article changes placement before openForward(), which copies
// it into the cache.
class Forward : public PaperFixture {
protected:
    void SetUp() override
    {
        PaperFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be checked here before the rest builds on it.
        ASSERT_FALSE(HasFatalFailure());
        // openForward() reaches the screen by this name, so it has to be registered before the
        // first push.
        ui::ScreenRegistry::instance().add<NPArticleReviewController>(QStringLiteral("NPArticleReviewController"));
        me = signIn();
        // An article of another's paper.
        placement = papers->placementsOf(QStringLiteral("101")).value(0);
    }
    void TearDown() override
    {
        // The keyboard is shared by the whole process. Whichever field holds it lets go before the
        // base fixture is torn down, so the next test starts without a first responder.
        ui::SoftKeyboard::shared().resignFirstResponder(ui::SoftKeyboard::shared().firstResponder());
        ui::ScreenRegistry::instance().remove(QStringLiteral("NPArticleReviewController"));
        PaperFixture::TearDown();
    }
    // Puts the article's four keys in the cache, pushes a host screen and opens the forward screen
    // from it by name, then waits for the paper list's reply. Returns nullptr when another screen
    // ends up on top, so callers assert the result first.
    NPArticleReviewController *openForward(const QString &paperId = QStringLiteral("101"))
    {
        QMXCache &cache = QMXCache::shareQMXCache();
        cache.putValueToParamDictionary(NewspaperDict, placement, QStringLiteral("paperRelArticleId"));
        cache.putValueToParamDictionary(NewspaperDict, paperId, QStringLiteral("paperId"));
        cache.putValueToParamDictionary(NewspaperDict, QStringLiteral("20001"), QStringLiteral("articleId"));
        cache.putValueToParamDictionary(NewspaperDict, QStringLiteral("溪石读盘"), QStringLiteral("articleTitle"));
        source = new PaperStandInScreen;
        nav()->pushViewController(source, false);
        nav()->finishTransition();
        source->pageToViewControllerForName(QStringLiteral("NPArticleReviewController"), false);
        nav()->finishTransition();
        auto *screen = qobject_cast<NPArticleReviewController *>(nav()->topViewController());
        if (screen)
            answered(screen);
        return screen;
    }
    static bool answered(NPArticleReviewController *screen)
    {
        // Both conditions are needed: the request has ended and the progress display is gone.
        return qmxtest::waitFor([screen] { return screen->bReqFinished() && !screen->isProgressLoging(); }, 10000);
    }
    bool toasted(const QString &text) const
    {
        // Polls for toasts that follow a server reply. Checks made on the screen itself toast at
        // once, and the tests read toastText() directly for those.
        return qmxtest::waitFor([this, text] { return toastText() == text; }, 10000);
    }
    // Joins the named fields of the last forward in the order asked for. A field that was not sent
    // shows as "(none)", which keeps it apart from one sent empty: "reviewContent=" against
    // "reviewContent=(none)".
    QString sent(const QStringList &fields) const
    {
        QStringList values;
        const StandinRequest r = standin().lastRequest(kForward);
        for (const QString &f : fields)
            values << f + QLatin1Char('=') + (r.fields().contains(f) ? r.field(f) : QStringLiteral("(none)"));
        return values.join(QLatin1Char('&'));
    }
    static void tick(NPArticleReviewController *screen)
    {
        qmxtest::tap(screen->checkBox(), QPoint(10, 15));
    }
    QString me;
    // Sent as paperRelArticleId. It is empty when the paper has no placements, since value(0) then
    // gives a default string.
    QString placement;
    // The host under the forward screen, kept so that a test can tell when the forward has gone
    // back to it.
    PaperStandInScreen *source = nullptr;
};

// With a keyboard up, the field being edited stands above it and the form's first rows ("同时评论",
// "选择报纸") stay below the title bar.
void expectFormInSight(NPArticleReviewController *screen, QWidget *field)
{
    QWidget *top = screen->window();
    const QRect keyboard = ui::SoftKeyboard::shared().endFrame();
    ASSERT_TRUE(keyboard.isValid());
    // The field's lower edge and the scroll view's top are both mapped to the window, because the
    // scroll offset changes where they appear without changing their own coordinates.
    const int fieldBottom = field->mapTo(top, QPoint(0, field->height())).y();
    EXPECT_LE(fieldBottom, keyboard.top()) << "the field is under the keyboard";
    const int viewTop = screen->scrollView()->mapTo(top, QPoint(0, 0)).y();
    for (QWidget *w : {static_cast<QWidget *>(screen->checkBox()), static_cast<QWidget *>(screen->comboxTextField())}) {
        // The paper field is hidden while the box is unticked, so its position counts only when it
        // is shown.
        if (w->isVisible()) {
            EXPECT_GE(w->mapTo(top, QPoint(0, 0)).y(), viewTop) << w->objectName().toStdString() << " is under the title bar";
        }
    }
}

TEST_F(Forward, ChecksInOrderThenForwardsWithAComment)
{
    ASSERT_FALSE(placement.isEmpty());
    NPArticleReviewController *screen = openForward();
    ASSERT_TRUE(screen);
    EXPECT_EQ(standin().lastRequest(kMine).field("userId"), me);
    EXPECT_EQ(screen->articleInfo().paperRelArticleId, placement);
    // The key is gone from the model dictionary once the screen is open, so finding it there after
    // the forward proves that the success put it back.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "paperRelArticleId").isValid());
    ASSERT_GE(screen->myArticleList().size(), 2);
    // The article's paper is not mine: the picker is turned to the first paper, nothing chosen.
    EXPECT_EQ(screen->pickerView()->currentIndex(), 0);
    // The row the picker shows and the row chosen are separate states: the picker stands on 0
    // while the choice is still -1, and submitting looks at the choice.
    EXPECT_EQ(screen->selectedIndex(), -1);
    EXPECT_TRUE(screen->comboxTextField()->isVisible());

    screen->submitData();
    EXPECT_EQ(toastText(), NPArticleReviewController::ChoosePaperText);
    // The chooser open, "确定" untouched: the first paper.
    qmxtest::tap(screen->comboxTextField());
    ASSERT_TRUE(ui::SoftKeyboard::shared().isFirstResponder(screen->comboxTextField()));
    qmxtest::waitForAnimations(window());
    qmxtest::screenshot(window(), QStringLiteral("paper_forward_chooser"));
    screen->toolbarSure();
    EXPECT_EQ(screen->selectedIndex(), 0);
    EXPECT_EQ(screen->comboxTextField()->text(), screen->myArticleList().first().paperName);
    EXPECT_FALSE(ui::SoftKeyboard::shared().isFirstResponder(screen->comboxTextField()));
    // The view scrolls back as the picker goes down (a touch meanwhile only stops the scrolling).
    qmxtest::waitForAnimations(window());
    EXPECT_EQ(screen->scrollView()->contentOffset(), QPointF(0, 0));

    tick(screen);
    ASSERT_TRUE(screen->checkBox()->bChecked());
    // Taken before the refused comments, to show that none of them reaches the server.
    const int before = standin().requestCount(kForward);
    struct Case {
        QString comment;
        QString toast;
    };
    // The limit is 140, with a Chinese character counting one and a Latin letter half. So 141
    // characters are refused, 282 letters count 141, and 140 characters with one letter pass the
    // limit by that half. The placeholder's own text counts as no comment.
    const QList<Case> refused = {
        {QString(), NPArticleReviewController::FillInText},
        {NPArticleReviewController::PlaceholderText, NPArticleReviewController::FillInText},
        {QString(141, QChar(0x5b57)), NPArticleReviewController::TooLongText},
        {QString(282, QLatin1Char('a')), NPArticleReviewController::TooLongText},
        {QString(140, QChar(0x5b57)) + QLatin1Char('a'), NPArticleReviewController::TooLongText},
    };
    for (const Case &c : refused) {
        screen->growTextView()->setText(c.comment);
        screen->submitData();
        EXPECT_EQ(toastText(), c.toast) << c.comment.size();
    }
    EXPECT_EQ(standin().requestCount(kForward), before);

    // 280 Latin letters count 140: accepted (answered below by a refusal, so nothing is kept).
    standin().setReply(kForward, QVariantMap{{"success", false}});
    screen->growTextView()->setText(QString(280, QLatin1Char('a')));
    screen->submitData();
    ASSERT_TRUE(toasted(NPArticleReviewController::RefusedText));
    // The toast alone does not show that the request has wound up, so this wait comes before the
    // button is checked.
    ASSERT_TRUE(answered(screen));
    EXPECT_TRUE(screen->rightBtn()->isEnabled());
    EXPECT_EQ(screen->growTextView()->text().size(), 280);
    standin().clearReply(kForward);

    const QString myPaper = screen->myArticleList().first().paperId;
    const int placed = int(papers->placementsOf(myPaper).size());
    const int comments = int(papers->commentsOf(placement).size());
    // 139 characters and one half-width mark come to 139.5, just inside the limit of 140.
    screen->growTextView()->setText(QString(139, QChar(0x5b57)) + QStringLiteral("!"));
    screen->submitData();
    ASSERT_TRUE(toasted(NPArticleReviewController::DoneText));
    EXPECT_EQ(sent({"userId", "myPaperId", "paperId", "articleId", "paperRelArticleId", "reviewContent", "isAddReview"}),
              "userId=" + me + "&myPaperId=" + myPaper + "&paperId=101&articleId=20001&paperRelArticleId=" + placement
                  + "&reviewContent=" + QString(139, QChar(0x5b57)) + "!&isAddReview=1");
    // Unlike the refusal above, a success leaves both buttons and the drag back disabled; the
    // screen then leaves by itself, which the last wait of this test checks.
    EXPECT_FALSE(screen->leftBtn()->isEnabled());
    EXPECT_FALSE(screen->rightBtn()->isEnabled());
    EXPECT_FALSE(screen->canDragBack());
    QMXCache &cache = QMXCache::shareQMXCache();
    // The keys name the article that was forwarded, in its original paper 101, and not the new
    // copy in the user's paper.
    EXPECT_EQ(cache.getValueFromModelDictionary(NewspaperDict, "paperRelArticleId").toString(), placement);
    EXPECT_EQ(cache.getValueFromModelDictionary(NewspaperDict, "paperId").toString(), "101");
    EXPECT_EQ(cache.getValueFromModelDictionary(NewspaperDict, "articleId").toString(), "20001");
    EXPECT_EQ(cache.getValueFromModelDictionary(NewspaperDict, "articleTitle").toString(), "溪石读盘");
    EXPECT_EQ(papers->placementsOf(myPaper).size(), placed + 1);
    // The comment is added to the original placement, while the copy adds one placement to the
    // chosen paper.
    EXPECT_EQ(papers->commentsOf(placement).size(), comments + 1);
    ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->topViewController() == source; }, 5000));
}

TEST_F(Forward, UntickingForgetsTheChoiceAndAnUntickedEmptyCommentGoesOut)
{
    NPArticleReviewController *screen = openForward();
    ASSERT_TRUE(screen);
    ASSERT_GE(screen->myArticleList().size(), 2);
    screen->pickerViewDidSelectRow(1);
    screen->toolbarSure();
    EXPECT_EQ(screen->selectedIndex(), 1);
    EXPECT_EQ(screen->comboxTextField()->text(), screen->myArticleList().at(1).paperName);
    tick(screen);
    // The first tap ticks the box and the second unticks it; the unticking drops the choice of row
    // 1.
    tick(screen);
    ASSERT_FALSE(screen->checkBox()->bChecked());
    EXPECT_EQ(screen->selectedIndex(), -1);
    qmxtest::waitForAnimations(screen);
    EXPECT_FALSE(screen->comboxTextField()->isVisible());
    EXPECT_EQ(screen->countHintLbl()->y(), NPArticleReviewController::HiddenCountLabelY);
    // QRect::bottom() is y + height - 1, so a label at y 10 with height 20 ends at 29 and the
    // comment field starts at 30, with no gap.
    EXPECT_EQ(screen->growTextView()->y(), screen->countHintLbl()->geometry().bottom() + 1);
    const int before = standin().requestCount(kForward);
    screen->submitData();
    EXPECT_EQ(toastText(), NPArticleReviewController::ChoosePaperText);
    EXPECT_EQ(standin().requestCount(kForward), before);

    // The keyboard: the comment field clears it, and nothing scrolls under the title bar.
    screen->growTextView()->becomeFirstResponder();
    qmxtest::waitForAnimations(window());
    expectFormInSight(screen, screen->growTextView());
    screen->keyboardWillHide();
    qmxtest::waitForAnimations(window());
    EXPECT_EQ(screen->scrollView()->contentOffset(), QPointF(0, 0));
    EXPECT_FALSE(screen->growTextView()->isFirstResponder());

    screen->toolbarSure();
    // Row 1 was chosen earlier, yet confirming now gives row 0: nothing of the forgotten choice
    // comes back.
    EXPECT_EQ(screen->selectedIndex(), 0);
    screen->submitData();
    ASSERT_TRUE(toasted(NPArticleReviewController::DoneText));
    // With the box unticked the empty comment is not refused. The field is still sent, but empty,
    // and isAddReview is 0.
    EXPECT_EQ(sent({"myPaperId", "reviewContent", "isAddReview"}),
              "myPaperId=" + screen->myArticleList().first().paperId + "&reviewContent=&isAddReview=0");
}

TEST_F(Forward, TicksOffsetAndTheArticlesOwnPaper)
{
    // The article is in one of my papers: the picker turns to it, still without choosing.
    const QString own = QStringLiteral("142");
    // Replaced before openForward(), so that the placement and the paper id in the cache belong
    // together.
    placement = papers->placementsOf(own).value(0);
    NPArticleReviewController *screen = openForward(own);
    ASSERT_TRUE(screen);
    // The row is looked up by id rather than assumed; -1 means the paper is not in the list, and
    // the assertion below stops the test there.
    int row = -1;
    for (int i = 0; i < screen->myArticleList().size(); ++i)
        if (screen->myArticleList().at(i).paperId == own)
            row = i;
    ASSERT_GE(row, 0);
    EXPECT_EQ(screen->pickerView()->currentIndex(), row);
    EXPECT_EQ(screen->selectedIndex(), -1);
    tick(screen);
    screen->growTextView()->becomeFirstResponder();
    qmxtest::waitForAnimations(window());
    expectFormInSight(screen, screen->growTextView());
    screen->growTextView()->resignFirstResponder();
    // The scrolling has to end before the tap, as a touch during it would only stop it and not
    // open the chooser.
    qmxtest::waitForAnimations(window());
    qmxtest::tap(screen->comboxTextField());
    ASSERT_TRUE(ui::SoftKeyboard::shared().isFirstResponder(screen->comboxTextField()));
    qmxtest::waitForAnimations(window());
    expectFormInSight(screen, screen->comboxTextField());
}

TEST_F(Forward, OnePaperIsChosenByAnyRow)
{
    // Set before the screen opens, because opening it sends the request. The id goes out as the
    // number 142 and is expected back as the string "142".
    standin().setReply(kMine, QVariantMap{{"success", true},
                                          {"sList", QVariantList{QVariantMap{{"paperId", 142}, {"paperName", "溪石周刊"}}}}});
    NPArticleReviewController *screen = openForward();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->myArticleList().size(), 1);
    // Row 3 lies outside a list of one, and the choice still comes out as 0.
    screen->pickerViewDidSelectRow(3);
    EXPECT_EQ(screen->selectedIndex(), 0);
    screen->toolbarSure();
    EXPECT_EQ(screen->comboxTextField()->text(), "溪石周刊");
    EXPECT_EQ(screen->myArticleList().first().paperId, "142");
}

TEST_F(Forward, FailuresAndAUserWithoutPapers)
{
    standin().setReply(kMine, QByteArray("down"), 503);
    NPArticleReviewController *screen = openForward();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(toasted(NPArticleReviewController::PapersFailedText));
    EXPECT_TRUE(screen->myArticleList().isEmpty());
    // Passes when the picker is disabled or has no rows; only an enabled picker with rows fails.
    EXPECT_FALSE(screen->pickerView()->isEnabled() && screen->pickerView()->count() > 0);
    // Confirming with an empty list must neither read a first paper nor choose one, so the submit
    // below still asks for a paper.
    screen->toolbarSure();
    EXPECT_TRUE(screen->comboxTextField()->text().isEmpty());
    screen->submitData();
    EXPECT_EQ(toastText(), NPArticleReviewController::ChoosePaperText);

    // Papers again, then a forward that cannot reach the server: the entries stay.
    standin().clearReply(kMine);
    screen->reqMyPaperList();
    ASSERT_TRUE(answered(screen));
    ASSERT_FALSE(screen->myArticleList().isEmpty());
    screen->toolbarSure();
    standin().setReply(kForward, QByteArray("down"), 503);
    // Markup and an emoji, which takes two UTF-16 units, must stay in the field exactly as entered
    // after the failure.
    screen->growTextView()->setText(QStringLiteral("<b>好</b>😀"));
    screen->submitData();
    ASSERT_TRUE(toasted(NPArticleReviewController::FailedText));
    ASSERT_TRUE(answered(screen));
    EXPECT_EQ(screen->growTextView()->text(), "<b>好</b>😀");
    EXPECT_TRUE(screen->leftBtn()->isEnabled());
    EXPECT_EQ(nav()->topViewController(), screen);
}

} // namespace
