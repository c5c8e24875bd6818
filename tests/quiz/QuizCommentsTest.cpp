// A quiz game's comments: pages and their edge cases, the bubbles' geometry, the sheets by owner,
// replies and plain comments, the editor's counts, sends that fail, deleting, and the whole screen
// against the stand-in as the first demo account.
#include "QuizScreensFixture.h"

#include "quiz/QAndACommentCells.h"
#include "quiz/QAndACommentTableView.h"
#include "quiz/QAndACommentViewController.h"
#include "quiz/QAndAEditCommentViewController.h"
#include "quiz/QuizImageView.h"
#include "quiz/RuzevodovirJsonParser.h"

#include "core/QMXBaseParserJson.h"
#include "net/HttpQueue.h"
#include "platform/ActionSheet.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/SoftKeyboard.h"
#include "text/HPGrowingTextView.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The members used below without a declaration here, such as quiz, userId, standin(), open(),
// until() and settle(), come from the fixture base. The helpers add what several tests share:
// finding a game, opening its comments, reading what was sent and answering a sheet.
class QuizCommentsTest : public quiztest::QuizScreensFixture {
protected:
    // A seeded team game of the demo account (three comments: another player's, a reply of the
    // user's, a reply back).
    QString teamGame()
    {
        // Seeding has to come first, as the ids are read from the seeded data. The first game
        // whose plist has two or more entries is taken. With no such game the result is a null
        // string, which callers catch with ASSERT_FALSE(game.isEmpty()).
        quiz->seedDemoGames();
        for (const QString &id : quiz->gameIdsOf(userId)) {
            if (quiz->roomDetail(userId, id).value(QStringLiteral("plist")).toList().size() >= 2)
                return id;
        }
        return QString();
    }

    QAndACommentViewController *openComments(const QString &gameId)
    {
        // The id is handed over through the shared key before the screen is opened, because the
        // screen picks it up while opening. A null string puts nothing, which is how a test opens
        // the screen without a game; an empty but non-null string would still be put.
        if (!gameId.isNull())
            ruzevodovir::put(ruzevodovir::GameIdKey, gameId);
        auto *screen = open<QAndACommentViewController>(QStringLiteral("QAndACommentViewController"));
        // Returning only after the first load lets tests look at the rows at once. It is an EXPECT
        // because ASSERT macros need a function returning void, and this one returns the screen.
        EXPECT_TRUE(until([&] { return !screen->qaTableView()->isLoading(); }));
        return screen;
    }

    // Tests take this count before an action and compare it afterwards, so that earlier requests
    // of the same operation do not matter.
    int sent(const char *operation) const { return standin().requestCount(QString::fromLatin1(operation)); }
    QString lastField(const char *operation, const char *field) const
    {
        // Reads the latest request of that operation, so it has to be called before another one of
        // the same kind goes out.
        return standin().lastRequest(QString::fromLatin1(operation)).field(QString::fromLatin1(field));
    }

    // Builds a commentList reply with that many rows, all by one author. The ids start at 500 in
    // each call, so two pages made here share ids: ten rows are 500 to 509 and three more are 500
    // to 502 again. Tests that add pages up therefore rely on rows being appended without merging
    // by id.
    static QByteArray page(int comments, const QString &author, int length = 4)
    {
        QVariantList list;
        for (int i = 0; i < comments; ++i)
            list.append(QVariantMap{{"commentId", QString::number(500 + i)}, {"gameId", "77"}, {"userId", author},
                                    {"cuserId", "0"}, {"comment", QString(length, QChar(u'评'))},
                                    {"time", "20260101120000"}, {"name", "老王"}, {"headurl", ""}});
        return QJsonDocument::fromVariant(QVariantMap{{"success", true}, {"cList", list}}).toJson();
    }

    // Taps a row and answers the sheet with the button of that title.
    void answerSheet(QAndACommentTableView *list, int row, const QString &title)
    {
        // The tap goes straight to the table's delegate method rather than through a mouse event.
        // A failed ASSERT in here leaves just this helper, not the test that called it.
        list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath(0, row));
        settle();
        ui::ActionSheet *sheet = list->shownSheet();
        ASSERT_TRUE(sheet);
        // The button is found by its title because its index depends on the owner: at index 1 the
        // user's own row has the delete button, while another player's row has cancel there.
        for (int i = 0; i < sheet->numberOfButtons(); ++i) {
            if (sheet->buttonTitleAtIndex(i) == title) {
                sheet->buttonAtIndex(i)->click();
                settle();
                return;
            }
        }
        FAIL() << "no button " << title.toStdString();
    }

    // Gives the first matching row, or -1 if none matches. Tests look rows up by owner or text so
    // that they do not depend on the order of the seeded comments.
    int rowOf(QAndACommentTableView *list, const std::function<bool(const RuzevodovirCommentItem &)> &match)
    {
        for (int i = 0; i < list->itemList().size(); ++i)
            if (match(list->itemList().at(i)))
                return i;
        return -1;
    }
};

// ---- pages --------------------------------------------------------------------------------------

TEST_F(QuizCommentsTest, AGameWithoutCommentsSaysSoAndAPullAsksPageOneAgain)
{
    standin().setReply("commentList", QByteArray(R"({"success":true,"cList":[]})"));
    QAndACommentViewController *screen = openComments(QStringLiteral("77"));
    // Opening the screen uses the key up: the id now lives in the screen, and a screen opened
    // later does not find the old one.
    EXPECT_FALSE(ruzevodovir::value(ruzevodovir::GameIdKey).isValid());
    EXPECT_EQ(screen->gameId(), QStringLiteral("77"));
    EXPECT_EQ(lastField("commentList", "gameId"), QStringLiteral("77"));
    EXPECT_EQ(toastText(), QAndACommentTableView::NoCommentToast);
    EXPECT_TRUE(screen->qaTableView()->itemList().isEmpty());
    // The empty first page does not count as loaded, so the count is back at 0 and the next pull
    // asks for 0 + 1 = page 1.
    EXPECT_EQ(screen->qaTableView()->pageCount(), 0);
    // Without this the toast of the first load would still be there and would satisfy the last
    // check, even if the pull showed none.
    clearToast();
    const int before = sent("commentList");
    screen->qaTableView()->refreshTableFooterDidTriggerRefresh(screen->qaTableView()->footerView());
    // Waiting for the count as well as for the end of loading proves that a request went out;
    // isLoading() alone would also be false if the pull had done nothing.
    ASSERT_TRUE(until([&] { return sent("commentList") == before + 1 && !screen->qaTableView()->isLoading(); }));
    EXPECT_EQ(lastField("commentList", "page"), QStringLiteral("1"));
    EXPECT_EQ(toastText(), QAndACommentTableView::NoCommentToast);
}

TEST_F(QuizCommentsTest, WithoutAGameNothingIsAsked)
{
    QAndACommentViewController *screen = openComments(QString());
    EXPECT_EQ(sent("commentList"), 0);
    EXPECT_TRUE(screen->qaTableView()->itemList().isEmpty());
    // The editor exists even though there is no game and nothing was loaded.
    EXPECT_TRUE(screen->commentEditController());
}

TEST_F(QuizCommentsTest, LaterPagesAppendAndAPullPastTheEndStepsBack)
{
    standin().setReply("commentList", page(10, QStringLiteral("424242")));
    QAndACommentViewController *screen = openComments(QStringLiteral("77"));
    QAndACommentTableView *list = screen->qaTableView();
    ASSERT_EQ(list->itemList().size(), 10);
    standin().setReply("commentList", page(3, QStringLiteral("424242")));
    list->refreshTableFooterDidTriggerRefresh(list->footerView());
    ASSERT_TRUE(until([&] { return !list->isLoading(); }));
    EXPECT_EQ(lastField("commentList", "page"), QStringLiteral("2"));
    EXPECT_EQ(list->itemList().size(), 13);
    standin().setReply("commentList", QByteArray(R"({"success":true,"cList":[]})"));
    list->refreshTableFooterDidTriggerRefresh(list->footerView());
    ASSERT_TRUE(until([&] { return !list->isLoading(); }));
    EXPECT_EQ(lastField("commentList", "page"), QStringLiteral("3"));
    EXPECT_EQ(toastText(), QStringLiteral("已经是最后一条记录了哦！"));
    // Page 3 was asked and came back empty, so the count returns from 3 to 2 and a further pull
    // would ask for page 3 again. The 13 rows are untouched.
    EXPECT_EQ(list->pageCount(), 2);
    EXPECT_EQ(list->itemList().size(), 13);
    EXPECT_FALSE(list->bNDLoading);
    // Pulling down asks page 1 again and replaces the rows.
    standin().setReply("commentList", page(2, QStringLiteral("424242")));
    list->refreshTableHeaderDidTriggerRefresh(list->headerView());
    ASSERT_TRUE(until([&] { return !list->isLoading(); }));
    EXPECT_EQ(lastField("commentList", "page"), QStringLiteral("1"));
    // Two rows, not 13 + 2 = 15: page 1 starts the list afresh, while later pages are added at the
    // end.
    EXPECT_EQ(list->itemList().size(), 2);
    EXPECT_FALSE(list->bRDLoading);
}

TEST_F(QuizCommentsTest, RepliesOfTheWrongShapeAndFailuresLeaveAUsableList)
{
    HttpQueue &queue = HttpQueue::shared();
    // The queue is shared by the whole process, so its time-out is remembered here and put back in
    // each case.
    const int timeout = queue.timeout();
    struct Case {
        const char *name;
        QByteArray reply;
        int status;
        int delayMs;
        qint64 page;        // the page asked
        int rows;           // rows after the reply (two were shown)
        QString toast;
        qint64 pageAfter;
    };
    // The cases fall in two groups. Valid JSON of the wrong shape counts as an empty list: page 1
    // then clears the rows and the page count drops to 0. A body that is not JSON, a status 500 or
    // a time-out counts as a failure: the two rows stay and the count is still 1, even when page 1
    // was asked.
    const Case cases[] = {
        {"cList an object", R"({"success":true,"cList":{"comment":"x"}})", 200, 0, 1, 0, QAndACommentTableView::NoCommentToast, 0},
        {"a list at the top", R"([{"comment":"x"}])", 200, 0, 1, 0, QAndACommentTableView::NoCommentToast, 0},
        {"not JSON", "<html>", 200, 0, 2, 2, QAndACommentTableView::NetworkFailedToast, 1},
        {"server error", "Internal Server Error", 500, 0, 2, 2, QAndACommentTableView::NetworkFailedToast, 1},
        {"time-out", R"({"success":true,"cList":[]})", 200, 3000, 2, 2, QAndACommentTableView::NetworkFailedToast, 1},
        {"time-out of page 1", R"({"success":true,"cList":[]})", 200, 3000, 1, 2, QAndACommentTableView::NetworkFailedToast, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a new screen with two rows and page 1 loaded, so a footer pull asks for
        // page 2 and a header pull for page 1.
        standin().setReply("commentList", page(2, QStringLiteral("424242")));
        QAndACommentViewController *screen = openComments(QStringLiteral("77"));
        QAndACommentTableView *list = screen->qaTableView();
        ASSERT_EQ(list->itemList().size(), 2);
        clearToast();
        // The time-out is shortened after the first load, and just for the delayed replies: 300
        // against a reply held back for 3000 fails quickly without touching the other cases.
        queue.setTimeout(c.delayMs ? 300 : timeout);
        standin().setReply("commentList", c.reply, c.status, c.delayMs);
        if (c.page == 1)
            list->refreshTableHeaderDidTriggerRefresh(list->headerView());
        else
            list->refreshTableFooterDidTriggerRefresh(list->footerView());
        ASSERT_TRUE(until([&] { return !list->isLoading(); }));
        // Put back before the next round, whose first load must not run under the short limit.
        queue.setTimeout(timeout);
        EXPECT_EQ(list->itemList().size(), c.rows);
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(list->pageCount(), c.pageAfter);
        // Whichever end was pulled, both pull flags and the progress display have to be down after
        // a failure too, or the list would look busy for ever.
        EXPECT_FALSE(list->bRDLoading || list->bNDLoading);
        EXPECT_FALSE(screen->isProgressLoging());
    }
}

// ---- rows ---------------------------------------------------------------------------------------

TEST_F(QuizCommentsTest, BubblesWrapTheTextOnTheirSide)
{
    // The height of one line is measured, not written down, so the line counts below hold for
    // whatever font is in use.
    const int line = QAndACommentCell::textSize(QStringLiteral("题")).height();
    struct Case {
        QString text;
        int lines;
    };
    // One line, and four lines of 180 points (a CJK character is about 16 wide: 11 a line).
    const Case cases[] = {{QStringLiteral("好题"), 1}, {QString(40, QChar(u'题')), 4}};
    for (const Case &c : cases) {
        RuzevodovirCommentItem item;
        item.comment = c.text;
        item.userId = userId;
        item.time = QStringLiteral("20260101120000");
        const QSize size = QAndACommentCell::textSize(c.text);
        // The 40 characters at 11 a line fill three lines and leave 7 for a fourth, so the text is
        // four measured lines high.
        EXPECT_EQ(size.height(), c.lines * line) << c.lines;
        EXPECT_LE(size.width(), QAndACommentCell::TextWidth);
        // A row is 65 higher than its text but at least 90. A text 20 high gives 85 and is raised
        // to 90; one 80 high gives 145.
        EXPECT_EQ(QAndACommentCell::heightForComment(c.text), std::max(90, size.height() + 65));

        QAndACommentTableViewRightCell own;
        own.setCommentItem(item);
        // The user's own text ends at x = 300 and grows to the left. With a width of 32 the label
        // starts at 268, and the bubble, 15 wider on both sides, runs from 253 to 315.
        EXPECT_EQ(own.commentLabel()->geometry(), QRect(300 - size.width(), 32, size.width(), size.height()));
        EXPECT_EQ(own.bubbleView()->geometry(),
                  QRect(300 - size.width() - 15, QAndACommentTableViewRightCell::BubbleY, size.width() + 30, size.height() + 20));
        EXPECT_EQ(own.bubbleView()->imageName(), QStringLiteral("ruzevodovir_chat_right_popRestSize.png"));

        QAndACommentTableViewLeftCell other;
        item.userId = QStringLiteral("424242");
        item.name = QStringLiteral("老王");
        other.setCommentItem(item);
        // Another player's text has a fixed left edge and grows to the right. The bubble starts 15
        // left of the label and 10 above it, and its extra 30 and 20 leave the same margins on the
        // far sides.
        EXPECT_EQ(other.commentLabel()->geometry(), QRect(75, 34, size.width(), size.height()));
        EXPECT_EQ(other.bubbleView()->geometry(), QRect(60, 24, size.width() + 30, size.height() + 20));
        EXPECT_EQ(other.nameLabel()->text(), QStringLiteral("老王"));
        EXPECT_EQ(other.bubbleView()->imageName(), QStringLiteral("ruzevodovir_chat_left_pop.png"));
        EXPECT_FALSE(other.timeLabel()->text().isEmpty());
        // The bubble stays inside the row.
        EXPECT_LE(other.bubbleView()->geometry().bottom(), QAndACommentCell::heightForComment(c.text));
    }
}

TEST_F(QuizCommentsTest, AVeryLongCommentStaysPlainAndWithinItsWidth)
{
    // The tags at the front would be taken as rich text by a label that guesses its format. The
    // 5000 characters after them test the wrapping and the row height.
    const QString text = QStringLiteral("<b>粗</b>") + QString(5000, QChar(u'长'));
    standin().setReply("commentList", QJsonDocument::fromVariant(QVariantMap{
        {"success", true}, {"cList", QVariantList{QVariantMap{{"commentId", "1"}, {"userId", "424242"}, {"comment", text},
                                                               {"time", "20260101120000"}, {"name", "老王"}}}}}).toJson());
    QAndACommentViewController *screen = openComments(QStringLiteral("77"));
    QAndACommentTableView *list = screen->qaTableView();
    ASSERT_EQ(list->itemList().size(), 1);
    auto *cell = static_cast<QAndACommentCell *>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->commentLabel()->textFormat(), Qt::PlainText);
    EXPECT_LE(cell->commentLabel()->width(), QAndACommentCell::TextWidth);
    // A lower bound that leaves room for the font: 5000 / 12 is 416 lines in whole numbers, and at
    // 15 a line that makes 6240. A row below that would cut the text off.
    EXPECT_GT(list->heightForRowAtIndexPath(list->tableView(), ui::IndexPath(0, 0)), 5000 / 12 * 15);
}

// ---- the sheets, replies and the editor -------------------------------------------------------------

TEST_F(QuizCommentsTest, SheetsByOwnerThenAReplyThenAPlainComment)
{
    const QString game = teamGame();
    ASSERT_FALSE(game.isEmpty());
    QAndACommentViewController *screen = openComments(game);
    QAndACommentTableView *list = screen->qaTableView();
    // The seeded game has comments of both kinds, and the sheet depends on the owner, so one row
    // of each is needed.
    const int others = rowOf(list, [&](const RuzevodovirCommentItem &i) { return i.userId != userId; });
    const int mine = rowOf(list, [&](const RuzevodovirCommentItem &i) { return i.userId == userId; });
    ASSERT_GE(others, 0);
    ASSERT_GE(mine, 0);
    struct Case {
        int row;
        QStringList titles;
    };
    // Both sheets offer a reply, even to one's own comment; the delete button is on the user's own
    // rows alone.
    for (const Case &c : {Case{mine, {"回复", "删除", "取消"}}, Case{others, {"回复", "取消"}}}) {
        list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath(0, c.row));
        settle();
        ui::ActionSheet *sheet = list->shownSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), QStringLiteral("提示"));
        QStringList titles;
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            titles << sheet->buttonTitleAtIndex(i);
        EXPECT_EQ(titles, c.titles);
        // The tap records its row, since the sheet's buttons are pressed later and carry no row of
        // their own.
        EXPECT_EQ(list->currentSelectedIndex(), c.row);
        // Cancel is pressed by the sheet's own cancel index, which differs between the two sheets.
        // Afterwards no sheet may count as shown, or the next round would look at the old one.
        sheet->buttonAtIndex(sheet->cancelButtonIndex())->click();
        settle();
        EXPECT_FALSE(list->shownSheet());
    }
    // Each sheet is made once.
    ui::ActionSheet *first = list->replyActionSheet();
    list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath(0, others));
    settle();
    EXPECT_EQ(list->shownSheet(), first);
    list->shownSheet()->buttonAtIndex(list->shownSheet()->cancelButtonIndex())->click();
    settle();

    // A copy, not a reference: the list is loaded again after the send, and the checks below still
    // need this author's id and name.
    const RuzevodovirCommentItem author = list->itemList().at(others);
    answerSheet(list, others, QStringLiteral("回复"));
    QAndAEditCommentViewController *editor = screen->commentEditController();
    EXPECT_EQ(list->cuserId(), author.userId);
    EXPECT_EQ(editor->parentWidget(), screen);
    // The prefix naming the author is already in the text view when the editor opens, so what is
    // typed next follows it.
    EXPECT_EQ(editor->myTextView()->text(), QStringLiteral("回复@%1:").arg(author.name));
    EXPECT_TRUE(editor->myTextView()->isFirstResponder());
    qmxtest::screenshot(screen->window(), QStringLiteral("quiz_comments_reply_editor"));
    editor->myTextView()->insertText(QStringLiteral("同意"));
    int before = sent("addComment");
    editor->sendBtnPressed();
    // A successful send is followed by a reload of the list. All three conditions are needed
    // before the rows can be searched for the new reply.
    ASSERT_TRUE(until([&] { return sent("addComment") == before + 1 && !list->isLoading() && !screen->isSending(); }));
    // The person answered travels twice: as an id in cuserId and as the readable prefix inside the
    // comment text.
    EXPECT_EQ(lastField("addComment", "cuserId"), author.userId);
    EXPECT_EQ(lastField("addComment", "comment"), QStringLiteral("回复@%1:同意").arg(author.name));
    // Closing takes the editor off the screen but does not destroy it; the same pointer is used
    // again below.
    EXPECT_FALSE(editor->parentWidget());
    EXPECT_GE(rowOf(list, [&](const RuzevodovirCommentItem &i) { return i.comment.endsWith(QStringLiteral(":同意")); }), 0);

    // The write key: a plain comment, whoever was answered last.
    screen->writeBtn()->click();
    settle();
    // "0" means that nobody is answered. If the write key left the earlier id in place, this plain
    // comment would go out as a reply to that author.
    EXPECT_EQ(list->cuserId(), QStringLiteral("0"));
    EXPECT_EQ(editor->preText(), QString());
    EXPECT_EQ(editor->myTextView()->text(), QString());
    editor->myTextView()->insertText(QStringLiteral("大家好"));
    before = sent("addComment");
    editor->sendBtnPressed();
    ASSERT_TRUE(until([&] { return sent("addComment") == before + 1 && !screen->isSending(); }));
    EXPECT_EQ(lastField("addComment", "cuserId"), QStringLiteral("0"));
}

TEST_F(QuizCommentsTest, TheEditorCountsTheTextAsTyped)
{
    standin().setReply("commentList", page(1, QStringLiteral("424242")));
    // Both operations get canned replies, so each accepted send succeeds and the reload shows the
    // same single row.
    standin().setReply("addComment", QByteArray(R"({"success":true})"));
    QAndACommentViewController *screen = openComments(QStringLiteral("77"));
    QAndACommentTableView *list = screen->qaTableView();
    const QString prefix = QStringLiteral("回复@老王:"); // 5 counted: "@" and ":" are half each
    struct Case {
        QString name;    // replied to
        QString typed;   // after the prefix
        QString toast;   // empty: sent
    };
    // The limit is 140, with a CJK character counting one and an ASCII character half. The prefix
    // is 5, so 135 more make exactly 140 and are sent, while 136 make 141 and are refused. Without
    // a prefix 280 letters make 140 and pass, and 281 are too many. Three spaces are sent, as
    // blanks are not trimmed; only a text with nothing in it is empty.
    const Case cases[] = {
        {QStringLiteral("老王"), QString(135, QChar(u'好')), QString()},
        {QStringLiteral("老王"), QString(136, QChar(u'好')), QAndAEditCommentViewController::TooLongToast},
        {QString(), QString(), QAndAEditCommentViewController::EmptyToast},
        {QString(), QStringLiteral("   "), QString()},
        {QString(), QString(280, QChar(u'a')), QString()},
        {QString(), QString(281, QChar(u'a')), QAndAEditCommentViewController::TooLongToast},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.size());
        clearToast();
        // The editor is opened directly here, without the sheet that would otherwise set the
        // person answered, so the test sets the id itself.
        list->setCuserId(c.name.isEmpty() ? QStringLiteral("0") : QStringLiteral("424242"));
        screen->showCommentEditView(c.name);
        settle();
        QAndAEditCommentViewController *editor = screen->commentEditController();
        // setText replaces everything in the view, including the prefix the editor put there, so
        // the prefix is added again by hand.
        editor->myTextView()->setText((c.name.isEmpty() ? QString() : prefix) + c.typed);
        const int before = sent("addComment");
        editor->sendBtnPressed();
        if (c.toast.isEmpty()) {
            ASSERT_TRUE(until([&] { return sent("addComment") == before + 1 && !screen->isSending(); }));
            // The text arrives exactly as typed, the three spaces included.
            EXPECT_EQ(lastField("addComment", "comment"), (c.name.isEmpty() ? QString() : prefix) + c.typed);
            EXPECT_FALSE(editor->parentWidget());
        } else {
            settle();
            EXPECT_EQ(toastText(), c.toast);
            // A refused text causes no request and leaves the editor open, so that the user can
            // correct it. It is then closed by hand, because the next case opens it again.
            EXPECT_EQ(sent("addComment"), before);
            EXPECT_EQ(editor->parentWidget(), screen);
            editor->gobackPressed();
            settle();
        }
    }
}

TEST_F(QuizCommentsTest, ACommentWhoseSendFailedIsOfferedAgain)
{
    standin().setReply("commentList", page(1, QStringLiteral("424242")));
    QAndACommentViewController *screen = openComments(QStringLiteral("77"));
    QAndAEditCommentViewController *editor = screen->commentEditController();
    struct Case {
        const char *name;
        bool down;         // nobody listens
        QByteArray reply;  // otherwise the reply
        QString toast;
    };
    // A refusal arrives as a normal reply with success false and shows no toast; an unreachable
    // server shows one. Either way the text has to survive.
    const Case cases[] = {
        {"refused", false, R"({"success":false,"msg":"x"})", QString()},
        {"network", true, {}, QStringLiteral("获取数据失败，网络不给力!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearToast();
        const QString text = QStringLiteral("这题出得好 %1").arg(QString::fromLatin1(c.name));
        // One screen serves both cases, so each case must end with the editor closed and no text
        // kept; the steps at the end of the loop see to that.
        screen->viewCommentPressed();
        settle();
        editor->myTextView()->setText(text);
        if (c.down)
            pointBaseUrlsAt(1);
        else
            standin().setReply("addComment", c.reply);
        const int lists = sent("commentList");
        editor->sendBtnPressed();
        ASSERT_TRUE(until([&] { return !screen->isSending(); }));
        pointBaseUrlsAt(standin().httpPort());
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(sent("commentList"), lists); // no reload
        // The failed text is kept in the editor object, and opening the editor again fills the
        // view from it.
        EXPECT_EQ(editor->unsentText(), text);
        screen->viewCommentPressed();
        settle();
        EXPECT_EQ(editor->myTextView()->text(), text);
        // Sent at last, it is forgotten.
        standin().setReply("addComment", QByteArray(R"({"success":true})"));
        // The text is sent as it was restored, without being typed again, so the request below
        // proves that the kept copy is complete.
        editor->sendBtnPressed();
        ASSERT_TRUE(until([&] { return !screen->isSending() && !screen->qaTableView()->isLoading(); }));
        EXPECT_EQ(lastField("addComment", "comment"), text);
        EXPECT_TRUE(editor->unsentText().isEmpty());
        screen->viewCommentPressed();
        settle();
        // An empty view on the next opening shows that the kept text was dropped after the
        // success; otherwise the same comment could be sent twice.
        EXPECT_EQ(editor->myTextView()->text(), QString());
        editor->gobackPressed();
        settle();
    }
}

// ---- against the stand-in -------------------------------------------------------------------------

TEST_F(QuizCommentsTest, CommentReplyAndDeleteOnASeededGame)
{
    const QString game = teamGame();
    ASSERT_FALSE(game.isEmpty());
    QAndACommentViewController *screen = openComments(game);
    QAndACommentTableView *list = screen->qaTableView();
    ASSERT_EQ(list->itemList().size(), 3);
    screen->resize(320, 568);
    qmxtest::screenshot(screen, QStringLiteral("quiz_comments"));

    // A comment, then a reply to another player.
    screen->viewCommentPressed();
    settle();
    screen->commentEditController()->myTextView()->setText(QStringLiteral("第一次玩就全对了"));
    screen->commentEditController()->sendBtnPressed();
    // The fourth row comes from the reload after the send, not from the editor, so the wait covers
    // the send, the load and the new count.
    ASSERT_TRUE(until([&] { return !screen->isSending() && !list->isLoading() && list->itemList().size() == 4; }));
    EXPECT_EQ(list->itemList().last().comment, QStringLiteral("第一次玩就全对了"));
    EXPECT_EQ(list->itemList().last().userId, userId);

    // Deleting another's comment is not offered; deleting one's own removes its row.
    const int others = rowOf(list, [&](const RuzevodovirCommentItem &i) { return i.userId != userId; });
    list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath(0, others));
    settle();
    ASSERT_TRUE(list->shownSheet());
    EXPECT_EQ(list->shownSheet()->numberOfButtons(), 2);
    list->shownSheet()->buttonAtIndex(list->shownSheet()->cancelButtonIndex())->click();
    settle();
    // Row 3 is the comment just written: the list had three rows and new ones come last.
    answerSheet(list, 3, QStringLiteral("删除"));
    ASSERT_TRUE(until([&] { return !list->isDeleting(); }));
    EXPECT_EQ(list->itemList().size(), 3);
    EXPECT_EQ(rowOf(list, [](const RuzevodovirCommentItem &i) { return i.comment == QStringLiteral("第一次玩就全对了"); }), -1);
    // The table's own row count has to follow the item list, or the table would ask for a row that
    // no longer exists.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(RuzevodovirJsonParser().parseCommentItemList(quiz->commentList(userId, game, 1)).size(), 3);
    EXPECT_FALSE(screen->isProgressLoging());

    // A deletion that fails leaves the row.
    const int mine = rowOf(list, [&](const RuzevodovirCommentItem &i) { return i.userId == userId; });
    ASSERT_GE(mine, 0);
    // This canned failure takes the place of the live answer to deletions, which worked a moment
    // ago.
    standin().setReply("deleteCommentByCId", QByteArray("Internal Server Error"), 500);
    answerSheet(list, mine, QStringLiteral("删除"));
    ASSERT_TRUE(until([&] { return !list->isDeleting(); }));
    EXPECT_EQ(toastText(), QAndACommentTableView::NetworkFailedToast);
    // The row goes only once the server has confirmed the deletion; after an error the list still
    // matches what is stored.
    EXPECT_EQ(list->itemList().size(), 3);
    EXPECT_FALSE(screen->isProgressLoging());
}

} // namespace
