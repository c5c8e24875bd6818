// An article's comments as the first demo account sees them with the in-process stand-in: the
// page request, a text comment, lengths, the action sheet on one's own and another's comment, a
// reply (and a failed one, after which a send is a new comment), deleting one's own comment and a
// refused delete that puts the row back, and replies of the wrong shape.
#include "PaperFixture.h"

#include "paper/NPArticleCommentCell.h"
#include "paper/NPArticleCommentList.h"
#include "platform/ActionSheet.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"
#include "support/DrawnInk.h"
#include "support/PhoneSizes.h"
#include "toolkit/QMXTickerLabel.h"
#include "voice/QMXVoicePlayView.h"

#include <QLabel>
#include <QPushButton>

#include <optional>

#include <gtest/gtest.h>

using namespace papertest;

namespace {

// Operation name of the list request. The tests use it both to read back what was asked for and to
// replace the answer.
const QString kReplies = QStringLiteral("getReplyList");

// Shared ground for the list tests: signed in, the screen registered under its name, and a
// placement picked. No list is open after SetUp; a test calls openComments() itself, so it can set
// up replies first.
class CommentList : public PaperFixture {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp only leaves that function, so HasFatalFailure() is
        // asked here to keep the rest from running on a half-built fixture.
        PaperFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // pageToViewControllerForName() gets the screen by this string, so the registration has to
        // come before any openComments() and is taken back in TearDown().
        ui::ScreenRegistry::instance().add<NPArticleCommentList>(QStringLiteral("NPArticleCommentList"));
        // The signed-in user's id. rowOf() compares it with a row's userId to tell one's own
        // comments from others'. The loop after it keeps the first placement with two or more
        // comments; with none, placement stays empty.
        me = signIn();
        // A placement of the demo paper with comments of others on it.
        for (const QString &id : papers->placementsOf(QStringLiteral("141")))
            if (placement.isEmpty() && papers->commentsOf(id).size() >= 2)
                placement = id;
    }
    void TearDown() override
    {
        // Taken out before the base fixture goes down, the reverse of the order in SetUp().
        ui::ScreenRegistry::instance().remove(QStringLiteral("NPArticleCommentList"));
        PaperFixture::TearDown();
    }
    // Opens the list by the app's own route: values in the param dictionary, a source screen, then
    // a page turn by name. Returns null if another kind of screen ends up on top, so callers
    // assert the result before using it.
    NPArticleCommentList *openComments(const QString &id)
    {
        QMXCache &cache = QMXCache::shareQMXCache();
        // The values must be in the dictionary before the page turn. They are put afresh for each
        // opening because the list uses them up: PageOneAndATextComment expects paperRelArticleId
        // to be gone afterwards.
        cache.putValueToParamDictionary(NewspaperDict, id, QStringLiteral("paperRelArticleId"));
        cache.putValueToParamDictionary(NewspaperDict, QStringLiteral("141"), QStringLiteral("paperId"));
        cache.putValueToParamDictionary(NewspaperDict, QStringLiteral("20001"), QStringLiteral("articleId"));
        cache.putValueToParamDictionary(NewspaperDict, QStringLiteral("溪石读盘"), QStringLiteral("articleTitle"));
        auto *source = new PaperStandInScreen;
        nav()->pushViewController(source, false);
        // The push is settled before the source turns the page, and the page turn is settled in
        // the same way before topViewController() is read.
        nav()->finishTransition();
        source->pageToViewControllerForName(QStringLiteral("NPArticleCommentList"), false);
        nav()->finishTransition();
        auto *list = qobject_cast<NPArticleCommentList *>(nav()->topViewController());
        if (list)
            loaded(list);
        return list;
    }
    // True once the list request and the send are both finished and the progress display is gone;
    // false if that takes more than ten seconds. Needed after any action that starts a request,
    // before the rows are read.
    static bool loaded(NPArticleCommentList *list)
    {
        return qmxtest::waitFor([list] { return list->bReqFinished() && list->bSendFinished() && !list->isProgressLoging(); },
                                10000);
    }
    // Writes the chosen fields of the last request for an operation as one string, in the order
    // given, so a single comparison covers them all. A field that was not sent reads "(none)",
    // which sets it apart from one sent empty: "myPaperId=" means present without a value.
    QString sent(const QString &operation, const QStringList &fields) const
    {
        QStringList values;
        const StandinRequest r = standin().lastRequest(operation);
        for (const QString &f : fields)
            values << f + QLatin1Char('=') + (r.fields().contains(f) ? r.field(f) : QStringLiteral("(none)"));
        return values.join(QLatin1Char('&'));
    }
    // First row from the top whose ownership matches, or -1. With own false the comparison turns
    // round: a row by someone else gives false == false and is taken.
    int rowOf(NPArticleCommentList *list, bool own) const
    {
        for (int i = 0; i < list->tableData().size(); ++i)
            if ((list->tableData().at(i).userId == me) == own)
                return i;
        return -1;
    }
    // Set by signIn() in SetUp().
    QString me;
    // The placement whose comments the tests open, sent as paperRelArticleId.
    QString placement;
};

// The time shows whole at the right of the row, and a long name stops short of it.
TEST(CommentListRow, TheTimeFitsAndTheNameStopsBeforeIt)
{
    // The cases cross what competes for the width: a full date and time against an ordinary and a
    // very long name, a short time with a one-character name, and both kinds of row.
    const struct {
        const char *name;
        const char *time;
        bool voice;
    } cases[] = {
        {"量化阿杰", "2026-12-14 11:53:59", false},
        {"量化阿杰", "2026-12-14 11:53:59", true},
        {"一个名字很长很长很长很长很长的读者", "2026-12-14 11:53:59", false},
        {"短", "昨天 09:05", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time);
        NPArticleCommentCell row(c.voice);
        row.resize(320, NPArticleCommentCell::TextHeight);
        ArticleReviewItem item;
        item.userName = QString::fromUtf8(c.name);
        item.replyTime = QString::fromUtf8(c.time);
        item.reViewContent = QStringLiteral("好文章");
        item.htmlContent = QStringLiteral("好文章");
        row.fill(item);
        const QLabel *time = row.timeLabel();
        const QLabel *name = row.nameLabel();
        // The label must be at least as wide as its font sets the text, or the time would be cut.
        EXPECT_GE(time->width(), time->fontMetrics().horizontalAdvance(time->text()));
        EXPECT_LE(time->geometry().right(), 320);
        // right() is the last column a rectangle covers, so strictly less means that the two
        // labels share no column.
        EXPECT_LT(name->geometry().right(), time->geometry().left()) << "the name runs under the time";
        // Measured against a fixed four-character name and not the case's own: the long name may
        // be cut, but its label must keep room for at least this much.
        EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(QStringLiteral("量化阿杰")));
    }
}

// A voice comment's length is drawn clear of its wave, the shortest voices (the narrowest views)
// as well as the longer ones, and whole inside the voice view.
TEST(CommentListRow, AVoicesLengthStandsClearOfItsWave)
{
    // One-digit and two-digit lengths, so that both widths of the text are tried along with the
    // width of the view.
    for (const int seconds : {1, 3, 9, 10, 25, 60}) {
        SCOPED_TRACE(seconds);
        NPArticleCommentCell row(true);
        row.resize(320, NPArticleCommentCell::TextHeight);
        ArticleReviewItem item;
        item.userName = QStringLiteral("量化阿杰");
        item.replyTime = QStringLiteral("昨天 09:05");
        item.fUrl = QStringLiteral("http://127.0.0.1:9/voice/%1.amr").arg(seconds);
        item.voiceLength = QString::number(seconds);
        row.fill(item);
        // Qt holds back a hidden widget's pending resize and layout events until it is shown, so
        // positions are read only after this.
        row.show();
        QMXVoicePlayView *voice = row.voiceView();
        // Both parts are looked up by object name; renaming them in the voice view makes these
        // pointers null and stops the test at the assertions.
        auto *length = voice->findChild<QLabel *>(QStringLiteral("lbTimeLength"));
        auto *wave = voice->findChild<QWidget *>(QStringLiteral("ivWave"));
        ASSERT_NE(length, nullptr);
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(length->text(), QString::number(seconds) + QLatin1Char('"'));
        // The bounds of what is painted, not of the label. The label's box may be larger than its
        // text, and only the text has to stand clear of the wave.
        const QRect ink = qmxtest::drawnTextBounds(length);
        ASSERT_FALSE(ink.isEmpty()) << "the length is not drawn";
        // The ink is in the label's coordinates and the wave in its own, so both are mapped to the
        // voice view before they are compared.
        const QRect inkInView(length->mapTo(voice, ink.topLeft()), ink.size());
        const QRect waveInView(wave->mapTo(voice, QPoint(0, 0)), wave->size());
        // At least one empty column must lie between them. A wave covering columns 10 to 29 has
        // right() 29, so the ink has to start beyond 30, at 31 or later, and column 30 stays
        // blank.
        EXPECT_GT(inkInView.left(), waveInView.right() + 1)
            << "the length's ink starts at " << inkInView.left() << ", the wave ends at " << waveInView.right()
            << " in a view " << voice->width() << " wide";
        EXPECT_GE(inkInView.left(), 0);
        EXPECT_LT(inkInView.right(), voice->width());
        // The whole text: as wide as its font sets it.
        EXPECT_GE(ink.width() + 2, length->fontMetrics().tightBoundingRect(length->text()).width());
    }
}

TEST_F(CommentList, PageOneAndATextComment)
{
    ASSERT_FALSE(placement.isEmpty());
    NPArticleCommentList *list = openComments(placement);
    ASSERT_TRUE(list);
    // Opening alone must ask for page 1, for the placement handed over in the dictionary.
    EXPECT_EQ(sent(kReplies, {"paperRelArticleId", "page"}), "paperRelArticleId=" + placement + "&page=1");
    // A page holds at most ten rows: with 4 comments all 4 are there, with 12 only 10.
    EXPECT_EQ(list->tableData().size(), qMin(10, int(papers->commentsOf(placement).size())));
    EXPECT_TRUE(list->ticker()->isRunning());
    EXPECT_EQ(list->ticker()->texts(), QStringList{"溪石读盘"});
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "paperRelArticleId").isValid());

    // Lengths: 0 sends nothing, 141 says it is too long, 140 goes out.
    const int before = standin().requestCount("addReview");
    // The length is an argument of its own, apart from the text. Neither this call nor the next
    // may raise the request count, which is compared once for both.
    list->btnSendMsgOnClick(QString(), false, 0);
    list->btnSendMsgOnClick(QString(141, QChar(0x5b57)), false, 141);
    EXPECT_EQ(toastText(), NPArticleCommentList::TooLongText);
    EXPECT_EQ(standin().requestCount("addReview"), before);
    // The length given is not the string's size: this text is 12 UTF-16 units and goes in as 6.
    // Tags and an emoji are in it to show that the text reaches the server unchanged.
    list->btnSendMsgOnClick(QStringLiteral("<b>好文章</b>😀"), false, 6);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPArticleCommentList::SentText; }, 10000));
    // The toast tells of the send alone; the rows are read only when the list has no request open.
    ASSERT_TRUE(loaded(list));
    EXPECT_EQ(sent("addReview", {"userId", "articleId", "paperId", "paperRelArticleId", "reviewContent", "myPaperId"}),
              "userId=" + me + "&articleId=20001&paperId=141&paperRelArticleId=" + placement
                  + "&reviewContent=<b>好文章</b>😀&myPaperId=");
    ASSERT_FALSE(list->tableData().isEmpty());
    // The new comment is the first row. reViewContent keeps the text as typed, while htmlContent
    // is the form for display.
    EXPECT_EQ(list->tableData().first().reViewContent, "<b>好文章</b>😀");
    EXPECT_EQ(list->tableData().first().userId, me);
    // The markup shows the text as text.
    EXPECT_FALSE(list->tableData().first().htmlContent.contains("<b>"));
    qmxtest::wait(300);
    qmxtest::screenshot(list, QStringLiteral("paper_comments"));
}

TEST_F(CommentList, SheetReplyAndAFailedReply)
{
    NPArticleCommentList *list = openComments(placement);
    ASSERT_TRUE(list);
    // Posting first makes sure that there is a row of one's own beside those of others, whatever
    // the demo data holds for this account.
    list->btnSendMsgOnClick(QStringLiteral("我的看法"), false, 4);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPArticleCommentList::SentText; }, 10000));
    ASSERT_TRUE(loaded(list));
    const int own = rowOf(list, true);
    const int other = rowOf(list, false);
    ASSERT_GE(own, 0);
    ASSERT_GE(other, 0);
    list->commentButtonClicked(own);
    ASSERT_TRUE(list->sheet());
    EXPECT_EQ(list->sheet()->title(), "操作提示");
    // Reply, delete and cancel on one's own comment; another's has no delete and so two keys.
    EXPECT_EQ(list->sheet()->numberOfButtons(), 3);
    // The first sheet goes before the second is asked for, so the count below is read from the new
    // one.
    delete list->sheet();
    list->commentButtonClicked(other);
    ASSERT_TRUE(list->sheet());
    EXPECT_EQ(list->sheet()->numberOfButtons(), 2);
    qmxtest::wait(300);
    qmxtest::screenshot(list, QStringLiteral("paper_comments_sheet"));
    // A copy, not a reference: the sends below change the table, and the id and name are still
    // needed after them.
    const ArticleReviewItem replied = list->tableData().at(other);
    // The first key other than cancel is reply. Tapping it only switches the mode and the
    // placeholder; nothing goes out until the send.
    qmxtest::tap(list->sheet()->buttonAtIndex(list->sheet()->firstOtherButtonIndex()));
    EXPECT_EQ(list->reviewType(), NPArticleCommentList::Reply);
    EXPECT_EQ(list->bottomView()->textView()->placeHolder(), "回复@" + replied.userName);
    qmxtest::screenshot(list, QStringLiteral("paper_comments_reply_mode"));

    // A failed reply: reply mode and its placeholder end at once; the next send is a comment.
    standin().setReply("reply", QByteArray("down"), 503);
    list->btnSendMsgOnClick(QStringLiteral("同意"), false, 2);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPArticleCommentList::SendFailedText; }, 10000));
    EXPECT_EQ(list->reviewType(), NPArticleCommentList::Comment);
    EXPECT_TRUE(list->bottomView()->textView()->placeHolder().isEmpty());
    // The failed request is recorded too, so its fields can be checked: it names the comment
    // replied to and carries no article fields.
    EXPECT_EQ(sent("reply", {"articleReviewId", "reviewContent", "myPaperId"}),
              "articleReviewId=" + replied.articleReviewId + "&reviewContent=同意&myPaperId=");
    // A set reply stays in force until cleared; without this the last reply of the test would fail
    // as well.
    standin().clearReply("reply");
    const int comments = standin().requestCount("addReview");
    list->btnSendMsgOnClick(QStringLiteral("同意"), false, 2);
    // The sent toast reads the same for a comment and a reply, so the count of addReview is what
    // proves that reply mode had ended.
    ASSERT_TRUE(qmxtest::waitFor([this, comments] { return standin().requestCount("addReview") == comments + 1; }, 10000));
    ASSERT_TRUE(loaded(list));

    // A reply that goes through is marked "回复@<name>".
    const int again = rowOf(list, false);
    list->commentButtonClicked(again);
    // Read before the send, since the new reply becomes the first row and the index then points at
    // another comment.
    const QString name = list->tableData().at(again).userName;
    qmxtest::tap(list->sheet()->buttonAtIndex(list->sheet()->firstOtherButtonIndex()));
    list->btnSendMsgOnClick(QStringLiteral("说得好"), false, 3);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPArticleCommentList::SentText; }, 10000));
    ASSERT_TRUE(loaded(list));
    EXPECT_EQ(list->tableData().first().replyFlag, "回复@" + name);
}

TEST_F(CommentList, DeleteOwnAndARefusedDeletePutsTheRowBack)
{
    NPArticleCommentList *list = openComments(placement);
    ASSERT_TRUE(list);
    list->btnSendMsgOnClick(QStringLiteral("待删除"), false, 3);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPArticleCommentList::SentText; }, 10000));
    ASSERT_TRUE(loaded(list));
    const int own = rowOf(list, true);
    ASSERT_GE(own, 0);
    // Id and count are taken while the row is still there.
    const QString ownId = list->tableData().at(own).articleReviewId;
    const int count = int(list->tableData().size());
    // deleteClicked() takes no row; it acts on the one chosen by the click before it, so the two
    // calls go together.
    list->commentButtonClicked(own);
    list->deleteClicked();
    // Checked without waiting: the row leaves the table at once, ahead of the server's answer.
    // That is why a failure has to put it back.
    EXPECT_EQ(list->tableData().size(), count - 1);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPArticleCommentList::DeletedText; }, 10000));
    EXPECT_EQ(sent("deleteReview", {"articleReviewId"}), "articleReviewId=" + ownId);
    // An entry holds the comment's id followed by a colon. With the colon, id 12 is not found in
    // an entry that starts with 123.
    EXPECT_FALSE(papers->commentsOf(placement).join(',').contains(ownId + ":"));

    // A refused delete (the server keeps the comment): the row comes back where it was.
    standin().setReply("deleteReview", QVariantMap{{"success", false}, {"msg", "只能删除自己的评论"}});
    // The sheet offers no delete on another's comment, so deleteClicked() is called directly
    // below.
    const int other = rowOf(list, false);
    ASSERT_GE(other, 0);
    const QString otherId = list->tableData().at(other).articleReviewId;
    list->commentButtonClicked(other);
    list->deleteClicked();
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPArticleCommentList::DeleteFailedText; }, 10000));
    ASSERT_TRUE(loaded(list));
    // Guards the at() below, which needs an index inside the list. The id at the same index then
    // shows that the row is back in its place and not at an end.
    ASSERT_GT(list->tableData().size(), other);
    EXPECT_EQ(list->tableData().at(other).articleReviewId, otherId);
    // A failed request too.
    delete ui::Toast::current(nav());
    // The refusal's toast had the same text as the one awaited next. With it deleted, the wait
    // below can be met only by this second failure.
    standin().setReply("deleteReview", QByteArray("down"), 503);
    list->commentButtonClicked(other);
    list->deleteClicked();
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPArticleCommentList::DeleteFailedText; }, 10000));
    EXPECT_EQ(list->tableData().at(other).articleReviewId, otherId);
}

TEST_F(CommentList, RepliesOfTheWrongShapeAndFailures)
{
    // Nothing, a map and a string where a list is expected, each in a reply that reports success.
    for (const QVariant &bad : {QVariant(), QVariant(QVariantMap{{"a", 1}}), QVariant(QStringLiteral("x"))}) {
        standin().setReply(kReplies, QVariantMap{{"success", true}, {"replyList", bad}});
        NPArticleCommentList *list = openComments(placement);
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->tableData().isEmpty());
        // With no rows the table is hidden. No toast is expected either, since the request itself
        // succeeded; contrast the 503 further down.
        EXPECT_FALSE(list->refreshTableView()->isVisibleTo(list));
        EXPECT_EQ(toastText(), QString());
        // Takes off the list only. The source screen pushed by openComments() stays, and the next
        // round pushes its own on top.
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    standin().setReply(kReplies, QByteArray("down"), 503);
    NPArticleCommentList *list = openComments(placement);
    ASSERT_TRUE(list);
    EXPECT_EQ(toastText(), NPArticleCommentList::FailedText);
    // Input by a message: numbers as ids.
    standin().clearReply(kReplies);
    // Leaves the source screen of the last openComments() on top; it serves below as the start of
    // the page turn.
    nav()->popViewController(false);
    nav()->finishTransition();
    // The second way in: one JSON text under msg_params instead of separate values. The placement
    // goes in without quotes and so must be numeric; paperId 141 arrives as a number and has to
    // come out as the string "141".
    QMXCache::shareQMXCache().putValueToParamDictionary(
        "msg_params", QStringLiteral("{\"paperRelArticleId\":%1,\"paperId\":141,\"articleId\":1,\"articleTitle\":\"题\"}").arg(placement),
        "msg_params");
    auto *source = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
    ASSERT_TRUE(source);
    source->pageToViewControllerForName(QStringLiteral("NPArticleCommentList"), false);
    nav()->finishTransition();
    list = qobject_cast<NPArticleCommentList *>(nav()->topViewController());
    // The null check comes first, so loaded() is not called without a list.
    ASSERT_TRUE(list && loaded(list));
    EXPECT_EQ(list->paperRelArticleId(), placement);
    EXPECT_EQ(list->paperId(), "141");
    EXPECT_EQ(list->articleTitle(), "题");
}

// The comment sheet at both phone sizes, walked with taps through the window: its keys are the
// comment's own, and neither 取消 nor a tap on the dimmed list does anything, on one's own
// comment or another's (which the server, asked, would delete all the same).
class CommentListSheet : public CommentList, public ::testing::WithParamInterface<qmxtest::PhoneSize> {
protected:
    void SetUp() override
    {
        // The screen size is set before the base SetUp() so that whatever it builds is laid out
        // for this phone.
        m_screen.emplace(GetParam().size);
        CommentList::SetUp();
    }
    // Brings the row to the top of the list and taps its action key; answers the sheet, at rest.
    ui::ActionSheet *tapActionKey(NPArticleCommentList *list, int row)
    {
        ui::TableView *table = list->refreshTableView()->tableView();
        // Brings the row into view without animation, so the cell is in place when it is asked for
        // and tapped.
        table->scrollToRowAtIndexPath(ui::IndexPath(0, row), ui::TableView::ScrollPosition::Top, false);
        auto *cell = qobject_cast<NPArticleCommentCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, row)));
        if (!cell)
            return nullptr;
        qmxtest::tap(cell->actionButton());
        ui::ActionSheet *sheet = list->sheet();
        // The panel is awaited at its final rectangle, because a tap aimed at a key still on the
        // move could miss. No sheet, or one that does not settle in time, gives null.
        if (!sheet || !qmxtest::waitFor([sheet] { return sheet->panel()->geometry() == sheet->panelRect(); }))
            return nullptr;
        return sheet;
    }
    // Finds a comment by its id, as a row number may mean another comment after a reload; -1 if it
    // is gone.
    static int rowWithId(const NPArticleCommentList *list, const QString &id)
    {
        for (int i = 0; i < list->tableData().size(); ++i)
            if (list->tableData().at(i).articleReviewId == id)
                return i;
        return -1;
    }
    // Titles in index order, cancel included, so one comparison checks number, wording and order.
    static QStringList keysOf(const ui::ActionSheet *sheet)
    {
        QStringList keys;
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            keys << sheet->buttonTitleAtIndex(i);
        return keys;
    }
    // The widget a finger at the centre of `w` lands on: `w` itself or a part of it.
    static bool hitAtItsCentre(QWidget *w)
    {
        QWidget *window = w->window();
        // childAt() gives the deepest visible child at the point: a label inside the key counts as
        // the key, while a panel lying over it gives a widget outside it and so false.
        QWidget *hit = window->childAt(w->mapTo(window, w->rect().center()));
        return hit && (hit == w || w->isAncestorOf(hit));
    }
    // Optional because the size is known only through GetParam() in SetUp(). The setting lasts
    // until the fixture is destroyed, which is after TearDown().
    std::optional<qmxtest::ScopedScreenSetting> m_screen;
};

TEST_P(CommentListSheet, CancelAndATapOutsideNeverAct)
{
    NPArticleCommentList *list = openComments(placement);
    ASSERT_TRUE(list);
    list->btnSendMsgOnClick(QStringLiteral("我的看法"), false, 4);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPArticleCommentList::SentText; }, 10000));
    ASSERT_TRUE(loaded(list));
    // Clears the toast of the send, so that any toast text read in the cases comes from them.
    delete ui::Toast::current(nav());

    struct Case {
        const char *name;
        bool own;
        bool outside; // a tap on the dimmed list instead of 取消
        QStringList keys;
    };
    const Case cases[] = {
        {"another's comment, 取消", false, false, {"回复", "取消"}},
        {"another's comment, a tap outside", false, true, {"回复", "取消"}},
        {"one's own comment, 取消", true, false, {"回复", "删除", "取消"}},
        {"one's own comment, a tap outside", true, true, {"回复", "删除", "取消"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Looked up anew in each case, since the previous one ended by reloading the list.
        const int row = rowOf(list, c.own);
        ASSERT_GE(row, 0);
        const QString id = list->tableData().at(row).articleReviewId;
        const int rows = int(list->tableData().size());
        const int deletes = standin().requestCount("deleteReview");
        ui::ActionSheet *sheet = tapActionKey(list, row);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(keysOf(sheet), c.keys);
        // The sheet may be deleted once it closes. The guarded pointer then turns null, which the
        // wait below accepts as closed.
        QPointer<ui::ActionSheet> shown(sheet);
        if (c.outside)
            qmxtest::tap(sheet, QPoint(sheet->width() / 2, 40));
        else
            qmxtest::tap(sheet->buttonAtIndex(sheet->cancelButtonIndex()));
        ASSERT_TRUE(qmxtest::waitFor([shown] { return shown.isNull() || !shown->isShowing(); }));

        // First the list as it stands: same number of rows, the comment in the same row. The
        // reload after this checks the server's side.
        EXPECT_EQ(list->tableData().size(), rows);
        EXPECT_EQ(rowWithId(list, id), row);
        EXPECT_EQ(list->reviewType(), NPArticleCommentList::Comment) << "no reply begun";
        EXPECT_NE(toastText(), NPArticleCommentList::DeletedText);
        // The stand-in still has the comment, and a fresh page from it shows it.
        list->requestData(1);
        ASSERT_TRUE(loaded(list));
        // Compared with the count from before the sheet opened, and only after the reload, so a
        // delete sent while the sheet closed would be counted too.
        EXPECT_EQ(standin().requestCount("deleteReview"), deletes);
        EXPECT_TRUE(papers->commentsOf(placement).join(',').contains(id + QLatin1Char(':')));
        EXPECT_GE(rowWithId(list, id), 0);
    }
}

// The face panel is up when a comment's key is tapped: the sheet puts it away first, so that
// every key of the sheet takes the finger at its own place, and the input bar comes back to rest.
TEST_P(CommentListSheet, TheSheetPutsTheFacePanelAwayBeforeItShows)
{
    NPArticleCommentList *list = openComments(placement);
    ASSERT_TRUE(list);
    SendMsgAndFaceView *bar = list->bottomView();
    // Taken before the face panel comes up; both later waits measure against it.
    const QRect barAtRest = bar->geometry();
    qmxtest::tap(bar->btnAddFace());
    ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
    ASSERT_TRUE(qmxtest::waitFor([&] { return keyboard.currentPanel() == bar->allFaceView(); }));
    // The bar must really have risen. Otherwise the wait for its return would be met by a bar that
    // had not moved.
    ASSERT_TRUE(qmxtest::waitFor([&] { return bar->geometry().bottom() < barAtRest.bottom(); }));

    const int other = rowOf(list, false);
    ASSERT_GE(other, 0);
    ui::ActionSheet *sheet = tapActionKey(list, other);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(keyboard.firstResponder(), nullptr);
    // Waited for and not compared at once, because the bar may still be sliding down when the
    // sheet has come to rest.
    ASSERT_TRUE(qmxtest::waitFor([&] { return bar->geometry() == barAtRest; }));
    for (int i = 0; i < sheet->numberOfButtons(); ++i) {
        SCOPED_TRACE(sheet->buttonTitleAtIndex(i).toStdString());
        // Asks which widget lies on top in the window instead of tapping, so all keys can be
        // checked while the sheet stays open.
        EXPECT_TRUE(hitAtItsCentre(sheet->buttonAtIndex(i))) << "another panel lies over the key";
    }
    const QString id = list->tableData().at(other).articleReviewId;
    QPointer<ui::ActionSheet> shown(sheet);
    // Closed by a real tap on cancel, which must reach the key and leave the comment in the list.
    qmxtest::tap(sheet->buttonAtIndex(sheet->cancelButtonIndex()));
    ASSERT_TRUE(qmxtest::waitFor([shown] { return shown.isNull() || !shown->isShowing(); }));
    EXPECT_GE(rowWithId(list, id), 0);
}

// Runs both sheet tests once for each size in kPhoneSizes, with the size in the test's name.
INSTANTIATE_TEST_SUITE_P(Phones, CommentListSheet, ::testing::ValuesIn(qmxtest::kPhoneSizes), qmxtest::phoneSizeName);

} // namespace
