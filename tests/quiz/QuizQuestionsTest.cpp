// The player's own questions and the question editor: rows and their heights, the right-answer
// mark, pages, failures and replies of the wrong shape; the editor's counts, its checks in order,
// the "answer" it sends, one submit at a time, the form above the keyboard, and both screens
// against the stand-in as the first demo account.
#include "QuizScreensFixture.h"

#include "quiz/QuizImageView.h"
#include "quiz/RuzevodovirAskIndex.h"
#include "quiz/RuzevodovirEditQuestion.h"
#include "quiz/RuzevodovirMyQuestionCell.h"

#include "net/HttpQueue.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/LineBreaks.h"
#include "platform/SoftKeyboard.h"
#include "text/HPGrowingTextView.h"

#include <QPointer>
#include <QImage>

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class QuizQuestionsTest : public quiztest::QuizScreensFixture {
protected:
    // The screen asks for its first page on opening, and this returns once that request is over.
    // It uses EXPECT because ASSERT only works in functions that return void.
    RuzevodovirAskIndex *openAsk()
    {
        auto *screen = open<RuzevodovirAskIndex>(QStringLiteral("RuzevodovirAskIndex"));
        EXPECT_TRUE(until([&] { return screen->bReqMyQstFinished(); }));
        return screen;
    }
    RuzevodovirEditQuestion *openEditor()
    {
        return open<RuzevodovirEditQuestion>(QStringLiteral("RuzevodovirEditQuestion"));
    }

    // Gives the running total for one operation, so callers take it before and after an action and
    // compare.
    int sent(const char *operation) const { return standin().requestCount(QString::fromLatin1(operation)); }
    QString lastField(const char *operation, const char *field) const
    {
        return standin().lastRequest(QString::fromLatin1(operation)).field(QString::fromLatin1(field));
    }

    // Builds a question whose answer at index right is the right one; -1, or an index past the
    // end, leaves no answer marked.
    static RuzevodovirQuestion question(const QString &text, const QStringList &answers, int right)
    {
        RuzevodovirQuestion q;
        q.question = text;
        q.questionDate = QStringLiteral("20260101120000");
        for (int i = 0; i < answers.size(); ++i) {
            RuzevodovirAnswer a;
            a.answer = answers.at(i);
            a.isRight = i == right;
            q.answerArray.append(a);
        }
        return q;
    }

    // Measures with the cell's own helper, so that expected heights follow the font in use instead
    // of fixed pixel numbers.
    static int textHeight(const QString &text, int width)
    {
        return RuzevodovirMyQuestionCell::textSize(text, width).height();
    }

    void fill(RuzevodovirEditQuestion *editor, const QString &q, const QStringList &answers)
    {
        editor->inputTextView()->setText(q);
        // value() gives an empty text past the end of the list, so a short or empty list also
        // clears the remaining fields.
        for (int i = 0; i < 4; ++i)
            editor->answerField(i)->setText(answers.value(i));
    }
};

// ---- rows ---------------------------------------------------------------------------------------

TEST_F(QuizQuestionsTest, RowsGrowWithTheirAnswersAndMarkTheRightOne)
{
    const QString longAnswer = QString(12, QChar(u'长')); // two lines within 123
    const int line = textHeight(QStringLiteral("题"), 123);
    // Makes sure the long answer really wraps; if it fitted on one line, the cases below would not
    // test growing rows.
    ASSERT_EQ(textHeight(QStringLiteral("A.") + longAnswer, 123), 2 * line);
    struct Case {
        int right;
        QStringList answers;
    };
    // The first case has a long answer only in the upper pair, the second has one in each pair, at
    // B and D, so the taller side is once on the left and then on the right.
    const Case cases[] = {
        {0, {longAnswer, QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}},
        {3, {QStringLiteral("甲"), longAnswer, QStringLiteral("丙"), longAnswer}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.right);
        const RuzevodovirQuestion q = question(QStringLiteral("上证指数诞生于哪一年？"), c.answers, c.right);
        // A row is the question at width 301, the taller answer of each pair at width 123, and 54
        // fixed pixels. In the first case A's two lines count and B's single line does not.
        const int expected = textHeight(QStringLiteral("3.上证指数诞生于哪一年？"), 301)
            + std::max(textHeight(QStringLiteral("A.") + c.answers.at(0), 123), textHeight(QStringLiteral("B.") + c.answers.at(1), 123))
            + std::max(textHeight(QStringLiteral("C.") + c.answers.at(2), 123), textHeight(QStringLiteral("D.") + c.answers.at(3), 123))
            + 54;
        // The row index starts at 0 while the printed number starts at 1, so index 2 gives "3." in
        // front of the question.
        EXPECT_EQ(RuzevodovirMyQuestionCell::heightForQuestion(q, 2), expected);
        RuzevodovirMyQuestionCell cell;
        cell.setQuestion(q, 2);
        // The label's text can hold zero-width spaces as break points, so they are taken out
        // before the comparison.
        EXPECT_EQ(cell.questionLabel()->text().remove(QChar(0x200B)), QStringLiteral("3.上证指数诞生于哪一年？"));
        const QRect question = cell.questionLabel()->geometry();
        const QRect a = cell.answerLabel(0)->geometry(), b = cell.answerLabel(1)->geometry();
        const QRect cc = cell.answerLabel(2)->geometry(), d = cell.answerLabel(3)->geometry();
        // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first free row
        // and 8 is the gap.
        EXPECT_EQ(a.y(), question.bottom() + 1 + 8);
        EXPECT_EQ(b.y(), a.y());
        // The lower pair starts under the taller of A and B; going by A alone would let a long B
        // run into D.
        EXPECT_EQ(cc.y(), a.y() + std::max(a.height(), b.height()) + 8);
        EXPECT_EQ(d.y(), cc.y());
        EXPECT_EQ(a.width(), 123);
        EXPECT_EQ(cell.answerLabel(3)->text().remove(QChar(0x200B)), QStringLiteral("D.") + c.answers.at(3));
        const QRect answer = cell.answerLabel(c.right)->geometry();
        // The cell is never shown, so isVisible() would be false for everything; isVisibleTo tells
        // whether the mark would show along with the cell.
        EXPECT_TRUE(cell.rightMark()->isVisibleTo(&cell));
        // Answers are 123 wide, so an offset of 129 puts the mark 6 pixels past the right edge of
        // its answer, level with its top.
        EXPECT_EQ(cell.rightMark()->pos(), QPoint(answer.x() + 129, answer.y()));
        // Everything fits in the row.
        EXPECT_LE(std::max(cc.bottom(), d.bottom()), expected);
        EXPECT_LE(cell.rightMark()->geometry().right(), 320);
    }
}

// The lowest row of ink in the first `columns` pixel columns of what `label` paints (the foot of
// its first letter, which for "A" to "D" is the baseline), counted from the label's top; -1 when
// nothing is painted there.
int myQuestionLetterFoot(QLabel *label, int columns)
{
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before the label paints on it.
    image.fill(Qt::transparent);
    label->render(&image);
    // Scans from the bottom up, so the first row with ink is the lowest one.
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < std::min(columns, image.width()); ++x) {
            // Half-transparent edge pixels from smoothed letters do not count as ink, as they
            // could shift the foot by a row.
            if (qAlpha(image.pixel(x, y)) > 128)
                return y;
        }
    }
    return -1;
}

TEST_F(QuizQuestionsTest, AnswersSideBySideStandOnOneLineAndNoLineStartsWithAClosingMark)
{
    // As the stand-in seeds the user's own questions: the question runs one character past the
    // row, and "C.20%" has no Chinese character while "D.没有限制" has.
    const RuzevodovirQuestion q = question(QStringLiteral("沪深主板股票的涨跌幅限制一般是多少？"),
                                           {QStringLiteral("5%"), QStringLiteral("10%"), QStringLiteral("20%"),
                                            QStringLiteral("没有限制")},
                                           1);
    RuzevodovirMyQuestionCell cell;
    // The cell gets the height computed for this question, so the check at the end can compare the
    // answers with the real row height.
    cell.resize(320, RuzevodovirMyQuestionCell::heightForQuestion(q, 2));
    cell.setQuestion(q, 2);
    QLabel *title = cell.questionLabel();
    // Gives the position in the text at which each wrapped line begins, for the width that the
    // label really has for its text.
    const QList<int> starts = ui::wrappedLineStarts(title->text(), title->font(), title->contentsRect().width());
    int lines = 0;
    for (int at : starts) {
        ++lines;
        // A line may begin with a zero-width space; without it, front() is the first character one
        // can see.
        const QString start = title->text().mid(at).remove(QChar(0x200B));
        // front() must not be called on an empty string, so the test stops here first.
        ASSERT_FALSE(start.isEmpty());
        EXPECT_NE(start.front(), QChar(u'？')) << "line " << lines << " starts with a closing mark";
    }
    // Two lines prove that the question did wrap; on a single line the closing mark could never
    // come first.
    EXPECT_EQ(lines, 2);
    // Letters of answers side by side stand on one baseline.
    for (int pair = 0; pair < 2; ++pair) {
        SCOPED_TRACE(pair);
        // Pair 0 is A and B, pair 1 is C and D.
        QLabel *left = cell.answerLabel(pair * 2), *right = cell.answerLabel(pair * 2 + 1);
        // Eight columns are meant to cover the leading letter only, as the answer's own characters
        // may reach below the baseline.
        const int leftFoot = myQuestionLetterFoot(left, 8), rightFoot = myQuestionLetterFoot(right, 8);
        // A foot of -1 means nothing was painted, and two empty labels would otherwise seem to
        // stand on the same line.
        ASSERT_GE(leftFoot, 0);
        ASSERT_GE(rightFoot, 0);
        // Each foot is counted from its own label's top, so adding the label's y makes them
        // comparable; one pixel of rounding is allowed.
        EXPECT_LE(std::abs((left->y() + leftFoot) - (right->y() + rightFoot)), 1)
            << left->text().toStdString() << " / " << right->text().toStdString();
        EXPECT_LE(std::max(left->geometry().bottom(), right->geometry().bottom()), cell.height());
    }
}

TEST_F(QuizQuestionsTest, OddQuestionsStillShow)
{
    struct Case {
        const char *name;
        RuzevodovirQuestion q;
        // How many of the four answer labels should show; those without an answer are hidden.
        int shownAnswers;
        bool mark;
    };
    // The last case names index 0 as right but has no answers, so there is nothing to mark and the
    // mark stays hidden.
    const Case cases[] = {
        {"two answers", question(QStringLiteral("少了两个"), {QStringLiteral("甲"), QStringLiteral("乙")}, 1), 2, true},
        {"none right", question(QStringLiteral("没有对的"), {"1", "2", "3", "4"}, -1), 4, false},
        {"no answers", question(QStringLiteral("空的"), {}, 0), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RuzevodovirMyQuestionCell cell;
        cell.setQuestion(c.q, 0);
        int shown = 0;
        for (int i = 0; i < 4; ++i)
            shown += cell.answerLabel(i)->isVisibleTo(&cell);
        EXPECT_EQ(shown, c.shownAnswers);
        EXPECT_EQ(cell.rightMark()->isVisibleTo(&cell), c.mark);
        // 54 is the fixed part of the row height, so even a question without answers gets a row at
        // least that high.
        EXPECT_GE(RuzevodovirMyQuestionCell::heightForQuestion(c.q, 0), 54);
    }
}

// ---- the list -----------------------------------------------------------------------------------

TEST_F(QuizQuestionsTest, OwnQuestionsPageByPageAndTheUsableMark)
{
    // Seeded before the screen opens, since opening already loads the first page.
    quiz->seedDemoGames();
    RuzevodovirAskIndex *screen = openAsk();
    ASSERT_EQ(screen->tableData().size(), 5);
    EXPECT_EQ(lastField("playerQuestionList", "type"), QStringLiteral("1"));
    EXPECT_EQ(lastField("playerQuestionList", "page"), QStringLiteral("1"));
    QMXRefreshTableView *list = screen->qRefreshTableView();
    int marked = 0;
    for (int row = 0; row < 5; ++row) {
        // The table returns no cell for a row it has not laid out, so such rows are skipped.
        auto *cell = static_cast<RuzevodovirMyQuestionCell *>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row)));
        if (!cell)
            continue;
        EXPECT_EQ(cell->usableMark()->isVisibleTo(cell), screen->tableData().at(row)->isUseable == 1);
        marked += cell->usableMark()->isVisibleTo(cell);
        EXPECT_FALSE(cell->dateLabel()->text().isEmpty());
    }
    // Without this the loop would also pass if every row had been skipped or none was marked.
    EXPECT_GT(marked, 0);
    screen->resize(320, 568);
    qmxtest::screenshot(screen, QStringLiteral("quiz_my_questions"));

    // The next page is empty: nothing added, the page number stays.
    screen->refreshTableFooterDidTriggerRefresh(list->footerView());
    // The wait relies on the flag being down as soon as the request starts; if it stayed up, the
    // checks would run before the reply.
    ASSERT_TRUE(until([&] { return screen->bReqMyQstFinished(); }));
    EXPECT_EQ(lastField("playerQuestionList", "page"), QStringLiteral("2"));
    EXPECT_EQ(screen->tableData().size(), 5);
    EXPECT_EQ(list->pageCount(), 1);
    EXPECT_FALSE(list->bNDLoading);

    // A full page moves the page number on; a pull-down starts again from page 1.
    QVariantList ten;
    // Ten rows count as a full page, while the five seeded rows did not move the page number past
    // 1.
    for (int i = 0; i < 10; ++i)
        ten.append(QVariantMap{{"question", QStringLiteral("题%1").arg(i)}, {"isUseable", "1"}, {"createTime", "20260101120000"},
                               {"alist", QVariantList{QVariantMap{{"answer", "甲"}, {"isRight", "1"}}}}});
    // This reply stays in place, so it answers both the next footer load and the pull-down after
    // it.
    standin().setReply("playerQuestionList", QJsonDocument::fromVariant(QVariantMap{{"success", true}, {"qlist", ten}}).toJson());
    screen->refreshTableFooterDidTriggerRefresh(list->footerView());
    ASSERT_TRUE(until([&] { return screen->bReqMyQstFinished(); }));
    // The footer adds to what is there: 5 seeded rows plus 10 new ones.
    EXPECT_EQ(screen->tableData().size(), 15);
    EXPECT_EQ(list->pageCount(), 2);
    EXPECT_EQ(screen->tableData().last()->isUseable, 1); // "1" as a text
    screen->refreshTableHeaderDidTriggerRefresh(list->headerView());
    ASSERT_TRUE(until([&] { return screen->bReqMyQstFinished(); }));
    EXPECT_EQ(lastField("playerQuestionList", "page"), QStringLiteral("1"));
    // A pull-down replaces the rows, so there are 10 and not 25.
    EXPECT_EQ(screen->tableData().size(), 10);
    EXPECT_EQ(list->pageCount(), 1);
    EXPECT_FALSE(list->bRDLoading);
}

TEST_F(QuizQuestionsTest, OneRequestAtATimeAndFailuresKeepTheRows)
{
    quiz->seedDemoGames();
    RuzevodovirAskIndex *screen = openAsk();
    ASSERT_EQ(screen->tableData().size(), 5);
    QMXRefreshTableView *list = screen->qRefreshTableView();
    // The reply is held back for 400 ms, so the first request is still open while the next two
    // calls try to start their own.
    standin().setReply("playerQuestionList", QByteArray(R"({"success":true,"qlist":[]})"), 200, 400);
    const int before = sent("playerQuestionList");
    screen->refreshTableHeaderDidTriggerRefresh(list->headerView());
    screen->refreshTableFooterDidTriggerRefresh(list->footerView());
    // A direct call is held back too, so the guard is not only in the header and footer handlers.
    screen->reqMyQuestion(1, true);
    ASSERT_TRUE(until([&] { return screen->bReqMyQstFinished(); }));
    EXPECT_EQ(sent("playerQuestionList"), before + 1);
    EXPECT_TRUE(screen->tableData().isEmpty()); // the reload's empty reply

    HttpQueue &queue = HttpQueue::shared();
    // The queue is shared across the process, so its time-out is remembered and put back after
    // each change.
    const int timeout = queue.timeout();
    struct Case {
        const char *name;
        QByteArray reply;
        int status;
        int delayMs;
    };
    // The last reply is a valid one that comes after 3000 ms, so with the time-out lowered to 300
    // ms the request fails by time alone.
    const Case cases[] = {{"server error", "Internal Server Error", 500, 0}, {"not JSON", "<html>", 200, 0}, {"time-out", "{}", 200, 3000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standin().clearReply("playerQuestionList");
        screen->refreshTableHeaderDidTriggerRefresh(list->headerView());
        ASSERT_TRUE(until([&] { return screen->bReqMyQstFinished(); }));
        ASSERT_EQ(screen->tableData().size(), 5);
        clearToast();
        queue.setTimeout(c.delayMs ? 300 : timeout);
        standin().setReply("playerQuestionList", c.reply, c.status, c.delayMs);
        // The failure is tried with the footer, because it would add rows; the five loaded before
        // must still be there afterwards.
        screen->refreshTableFooterDidTriggerRefresh(list->footerView());
        ASSERT_TRUE(until([&] { return screen->bReqMyQstFinished(); }));
        queue.setTimeout(timeout);
        EXPECT_EQ(toastText(), RuzevodovirAskIndex::FailedToast);
        EXPECT_EQ(screen->tableData().size(), 5);
        EXPECT_FALSE(screen->isProgressLoging());
        EXPECT_FALSE(list->bNDLoading);
    }
}

// ---- the editor ---------------------------------------------------------------------------------

TEST_F(QuizQuestionsTest, TheEditorsCountsAndTheRightAnswerChoice)
{
    RuzevodovirEditQuestion *editor = openEditor();
    EXPECT_EQ(editor->inputTextView()->placeHolder(), QStringLiteral("点这里输入题目..."));
    EXPECT_EQ(editor->answerIndex(), 0);
    // There are always four entries, one for each field, even before anything is typed.
    EXPECT_EQ(editor->answerArr(), QStringList(4, QString()));
    editor->inputTextView()->setText(QString(50, QChar(u'题')));
    EXPECT_EQ(editor->limitCountLabel()->text(), QStringLiteral("50/50"));
    // One character past the limit replaces the count with a notice, though the text itself is
    // kept.
    editor->inputTextView()->setText(QString(51, QChar(u'题')));
    EXPECT_EQ(editor->limitCountLabel()->text(), QStringLiteral("超出字数限制"));
    struct Case {
        QString text;
        QString label;
    };
    // A Latin letter counts as half a Chinese character and the sum is rounded up: "abc" is 1.5
    // and shows 2, twenty letters make exactly 10, and eleven Chinese characters are over.
    const Case cases[] = {{QString(), "0/10"}, {QStringLiteral("abc"), "2/10"}, {QString(10, QChar(u'答')), "10/10"},
                          {QString(20, QChar(u'a')), "10/10"}, {QString(11, QChar(u'答')), "超出字数限制"}};
    for (const Case &c : cases) {
        editor->answerField(2)->setText(c.text);
        EXPECT_EQ(editor->answerCountLabel(2)->text(), c.label);
        // The stored answer is the full text, also when it is over the limit; refusing it is left
        // to the submit.
        EXPECT_EQ(editor->answerArr().at(2), c.text);
    }
    // The choice is passed as a tag of 100 plus the index, so 103 means the fourth answer, D.
    editor->selectRightAnswer(103);
    EXPECT_EQ(editor->answerIndex(), 3);
    // Exactly one button carries the selected picture, so choosing D also has to clear the first
    // choice, A.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(editor->rightAnswerButton(i)->property("imageName").toString(),
                  i == 3 ? QStringLiteral("Divarazu_selected_circle.png") : QStringLiteral("Divarazu_no_check_btn.png"));
    qmxtest::tap(editor->rightAnswerButton(1));
    settle();
    EXPECT_EQ(editor->answerIndex(), 1);
}

TEST_F(QuizQuestionsTest, SubmitChecksInOrderAndSendsTheTrimmedAnswers)
{
    const QStringList good{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")};
    struct Case {
        const char *name;
        QString question;
        QStringList answers;
        QString toast; // empty: sent
    };
    // The question is checked before the answers, so 141 characters without answers report the
    // length. Answers are then checked from A to D and the first problem is reported: a too long B
    // comes before an empty C, and an empty C before a too long D.
    const Case cases[] = {
        {"141 CJK", QString(141, QChar(u'题')), good, RuzevodovirEditQuestion::QuestionTooLongToast},
        {"141 and no answers", QString(141, QChar(u'题')), {}, RuzevodovirEditQuestion::QuestionTooLongToast},
        {"empty", QString(), good, RuzevodovirEditQuestion::NoQuestionToast},
        {"spaces", QStringLiteral("  \n "), good, RuzevodovirEditQuestion::NoQuestionToast},
        {"the placeholder", QStringLiteral("点这里输入题目..."), good, RuzevodovirEditQuestion::NoQuestionToast},
        {"11 CJK answer", QStringLiteral("题"), {"甲", QString(11, QChar(u'乙')), QString(), "丁"}, RuzevodovirEditQuestion::AnswerTooLongToast},
        {"empty third", QStringLiteral("题"), {"甲", "乙", " ", QString(11, QChar(u'丁'))}, RuzevodovirEditQuestion::MissingAnswerToast},
        {"140 CJK", QString(140, QChar(u'题')), good, QString()},
        {"10 CJK answer", QString(140, QChar(u'题')), {"甲", QString(10, QChar(u'乙')), "丙", "丁"}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new editor, since a question that is taken closes its form.
        RuzevodovirEditQuestion *editor = openEditor();
        clearToast();
        fill(editor, c.question, c.answers);
        const int before = sent("addQuestion");
        editor->sendBtnPressed();
        if (c.toast.isEmpty()) {
            // Both accepted cases have 140 characters. The count beside the box goes up to 50 and
            // shows its notice here, yet submitting is only refused above 140.
            EXPECT_EQ(editor->limitCountLabel()->text(), QStringLiteral("超出字数限制"));
            // Taken: the form closes.
            const QPointer<RuzevodovirEditQuestion> alive(editor);
            // The form may be deleted between two polls, so the QPointer is tested before
            // submitted() is read.
            ASSERT_TRUE(until([&] { return !alive || alive->submitted(); }));
            EXPECT_EQ(sent("addQuestion"), before + 1);
            EXPECT_EQ(lastField("addQuestion", "question"), c.question);
        } else {
            // Lets pending events run first, so a request started after the press would still be
            // counted.
            settle();
            EXPECT_EQ(toastText(), c.toast);
            EXPECT_EQ(sent("addQuestion"), before);
        }
    }
    // "answer": trimmed texts, B right, "," and ":" inside a text unchanged.
    RuzevodovirEditQuestion *editor = openEditor();
    fill(editor, QStringLiteral("  哪个对？ \n"), {QStringLiteral(" a,b "), QStringLiteral("c:d"), QStringLiteral("丙\n"), QStringLiteral("丁")});
    editor->selectRightAnswer(101);
    const int before = sent("addQuestion");
    editor->sendBtnPressed();
    // Trimming also changes the form itself, so the user sees the text that is sent.
    EXPECT_EQ(editor->inputTextView()->text(), QStringLiteral("哪个对？"));
    EXPECT_EQ(editor->answerField(0)->text(), QStringLiteral("a,b"));
    const QPointer<RuzevodovirEditQuestion> alive(editor);
    ASSERT_TRUE(until([&] { return !alive || alive->submitted(); }));
    ASSERT_EQ(sent("addQuestion"), before + 1);
    // Each answer is its text, a colon and 1 or 0 for right, joined with commas. Tag 101 chose B,
    // so " a,b " becomes "a,b:0" and "c:d" becomes "c:d:1".
    EXPECT_EQ(lastField("addQuestion", "answer"), QStringLiteral("a,b:0,c:d:1,丙:0,丁:0"));
    EXPECT_EQ(lastField("addQuestion", "question"), QStringLiteral("哪个对？"));
}

TEST_F(QuizQuestionsTest, TwoQuickSendsMakeOneRequestAndAFailureSaysSo)
{
    RuzevodovirEditQuestion *editor = openEditor();
    fill(editor, QStringLiteral("题"), {"甲", "乙", "丙", "丁"});
    // The reply takes 300 ms, so the second press falls into the time when the first request is
    // still open.
    standin().setReply("addQuestion", QByteArray(R"({"success":true})"), 200, 300);
    const int before = sent("addQuestion");
    editor->sendBtnPressed();
    editor->sendBtnPressed();
    EXPECT_FALSE(editor->bAddQuestionFinish());
    // Taken: the form closes, and a press meanwhile sends nothing more.
    QPointer<RuzevodovirEditQuestion> alive(editor);
    ASSERT_TRUE(until([&] { return !alive || alive->submitted(); }));
    // By now the form may already be deleted, in which case there is nothing left to press.
    if (alive)
        alive->sendBtnPressed();
    EXPECT_EQ(sent("addQuestion"), before + 1);
    // Success shows no toast; the closing form is the only sign.
    EXPECT_EQ(toastText(), QString());
    standin().clearReply("addQuestion");

    // Refusals and failures keep the form.
    editor = openEditor();
    fill(editor, QStringLiteral("题"), {"甲", "乙", "丙", "丁"});

    HttpQueue &queue = HttpQueue::shared();
    const int timeout = queue.timeout();
    // The first round is a server error with status 500; the second is a reply after 3000 ms, cut
    // off by the 300 ms time-out.
    for (const int delay : {0, 3000}) {
        clearToast();
        queue.setTimeout(delay ? 300 : timeout);
        standin().setReply("addQuestion", QByteArray(delay ? "{}" : "Internal Server Error"), delay ? 200 : 500, delay);
        editor->sendBtnPressed();
        // The flag comes back up after a failure, so the form can be sent again; the second round
        // uses the same editor.
        ASSERT_TRUE(until([&] { return editor->bAddQuestionFinish(); }));
        queue.setTimeout(timeout);
        EXPECT_EQ(toastText(), RuzevodovirEditQuestion::FailedToast);
        EXPECT_FALSE(editor->isProgressLoging());
        EXPECT_EQ(editor->inputTextView()->text(), QStringLiteral("题")); // the form stays
    }
}

TEST_F(QuizQuestionsTest, TheFormRisesAboveTheKeyboardAndReturnMovesOn)
{
    RuzevodovirEditQuestion *editor = openEditor();
    editor->resize(320, 568);
    const int top = ui::metrics::titleBarHeight;
    QLineEdit *a = editor->answerField(0);
    ui::SoftKeyboard::shared().becomeFirstResponder(a);
    settle();
    ASSERT_TRUE(ui::SoftKeyboard::shared().isFirstResponder(a));
    EXPECT_EQ(editor->keyboardPosY(), editor->window()->height() - ui::SoftKeyboard::kPortraitHeight);
    EXPECT_EQ(editor->containerView()->y(), top); // A is above the keyboard
    for (int i = 0; i < 3; ++i) {
        editor->answerField(i)->setText(QStringLiteral("答案"));
        // Emits the field's signal directly, which runs the same handler as the Return key without
        // a key event.
        QMetaObject::invokeMethod(editor->answerField(i), "returnPressed");
        settle();
        QLineEdit *next = editor->answerField(i + 1);
        EXPECT_TRUE(ui::SoftKeyboard::shared().isFirstResponder(next)) << i;
        // Tells how far the next field's lower edge reaches past the keyboard's top. With top 44,
        // a field at 300 that is 30 high and the keyboard at 352, it is 344 - 322 = 22, so the
        // form moves up by 27 to 17, leaving 5 pixels free.
        const int overlap = next->y() + top - (editor->keyboardPosY() - next->height());
        EXPECT_EQ(editor->containerView()->y(), overlap > 0 ? top - overlap - 5 : top) << i;
    }
    EXPECT_LT(editor->containerView()->y(), top); // D would sit under the keyboard
    // The field stays above the keyboard.
    QLineEdit *d = editor->answerField(3);
    // The field's geometry is relative to the container, so the container's y is added before
    // comparing with the keyboard.
    EXPECT_LE(editor->containerView()->y() + d->geometry().bottom(), editor->keyboardPosY());
    editor->inputTextView()->setText(QStringLiteral("上证指数诞生于哪一年？"));
    qmxtest::screenshot(editor->window(), QStringLiteral("quiz_question_editor_keyboard"));
    // Return in D stays there; a tap on the background ends editing and the form goes back.
    QMetaObject::invokeMethod(d, "returnPressed");
    settle();
    EXPECT_TRUE(ui::SoftKeyboard::shared().isFirstResponder(d));
    // Ending the editing has to release the keyboard and bring the form back to just below the
    // title bar.
    editor->endEditing();
    settle();
    EXPECT_FALSE(ui::SoftKeyboard::shared().firstResponder());
    EXPECT_EQ(editor->containerView()->y(), top);
}

TEST_F(QuizQuestionsTest, ASubmittedQuestionAppearsInTheListUnderReview)
{
    quiz->seedDemoGames();
    RuzevodovirAskIndex *list = openAsk();
    ASSERT_EQ(list->tableData().size(), 5);
    list->askBtnPressed();
    // The cast on the next line is unchecked, so the editor has to be on top first.
    ASSERT_TRUE(until([&] { return topName() == QStringLiteral("RuzevodovirEditQuestion"); }));
    auto *editor = static_cast<RuzevodovirEditQuestion *>(nav()->topViewController());
    fill(editor, QStringLiteral("沪深300指数包含多少只股票？"), {"100", "300", "500", "800"});
    editor->selectRightAnswer(101);
    editor->sendBtnPressed();
    // Taken: the form closes by itself and the list, shown again, asks for its first page.
    ASSERT_TRUE(until([&] { return topName() == QStringLiteral("RuzevodovirAskIndex"); }));
    EXPECT_EQ(toastText(), QString());
    // The flag may still be up from the first load, so the wait also asks for the sixth row, which
    // only the new load can bring.
    ASSERT_TRUE(until([&] { return list->bReqMyQstFinished() && list->tableData().size() == 6; }));
    const RuzevodovirQuestionPtr first = list->tableData().first();
    EXPECT_EQ(first->question, QStringLiteral("沪深300指数包含多少只股票？"));
    // A new question is not usable yet; rows with 1 here are the ones that show the usable mark.
    EXPECT_EQ(first->isUseable, 0);
    ASSERT_EQ(first->answerArray.size(), 4);
    // The choice survives the round trip: it went out as "300:1" among answers ending in ":0" and
    // comes back as the right flag on index 1.
    EXPECT_TRUE(first->answerArray.at(1).isRight);
    EXPECT_EQ(first->answerArray.at(1).answer, QStringLiteral("300"));
}

} // namespace
