// The question's title and option views, and the whole question on a 320 x 568 test screen with
// its screenshots.
#include "QuizSupport.h"

#include "quiz/RuzevodovirQuestionTimeView.h"
#include "quiz/RuzevodovirQuestionTitleView.h"
#include "quiz/RuzevodovirToolView.h"

#include "platform/Fonts.h"
#include "platform/LineBreaks.h"
#include "support/WidgetHelpers.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPair>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace quiztest;

namespace {

// Notes what an option tells its delegate: the ids of the answers tapped, and how often a move in
// or a flip has finished. Moving out has no report, so tests read isOut() for that.
struct OptionReports : RuzevodovirQuestionOptionViewDelegate {
    void MQOptionViewTouch(const RuzevodovirAnswer &answer) override { touched << answer.answerId; }
    void MQOptionViewDidMoveIn() override { ++movedIn; }
    void MQOptionViewDidFlip() override { ++flipped; }
    QStringList touched;
    int movedIn = 0;
    int flipped = 0;
};

TEST(QuestionTitleViewTest, HeightFollowsTheLinesOfText)
{
    QuizDevice dev;
    // The height of one wrapped line as the title measures it.
    const int line = QFontMetrics(ui::systemFont(16))
                         .boundingRect(QRect(0, 0, 310, 20000), Qt::TextWrapAnywhere, QStringLiteral("股"))
                         .height();
    // The index is zero-based and the number shown is one higher, so 0 gives "1." and 11 gives
    // "12.". The height is that of the wrapped text plus 10, with the label starting 5 below the
    // top edge.
    RuzevodovirQuestionTitleView one(QStringLiteral("市盈率是什么？"), 0);
    EXPECT_EQ(one.questionString(), QStringLiteral("1.市盈率是什么？"));
    EXPECT_EQ(one.width(), 320);
    EXPECT_EQ(one.height(), line + 10);
    EXPECT_EQ(one.label()->geometry().topLeft(), QPoint(10, 5));
    // Enough characters for three lines at 310 points, wrapped by character.
    const QString three(int(310 * 2.5 / QFontMetrics(ui::systemFont(16)).horizontalAdvance(QChar(u'股'))), QChar(u'股'));
    RuzevodovirQuestionTitleView tall(three, 11);
    EXPECT_TRUE(tall.questionString().startsWith(QStringLiteral("12.")));
    EXPECT_EQ(tall.height(), 3 * line + 10);
    // updateQuestion answers the new frame without applying it (no type 3).
    const QRect frame = one.updateQuestion(three, 1, 0);
    EXPECT_EQ(frame, QRect(0, 0, 320, 3 * line + 10));
    EXPECT_EQ(one.height(), line + 10);
    EXPECT_EQ(one.questionString(), QStringLiteral("2.") + three);
}

TEST(QuestionOptionViewTest, LockedOptionIgnoresTaps)
{
    QuizDevice dev;
    OptionReports reports;
    RuzevodovirAnswer answer;
    answer.answer = QStringLiteral("每股净资产");
    answer.answerId = QStringLiteral("a1");
    RuzevodovirQuestionOptionView option(answer, 1);
    option.setDelegate(&reports);
    // The label's text carries zero-width spaces (U+200B) as places where a line may break. They
    // are taken out before comparing.
    EXPECT_EQ(option.label()->text().remove(QChar(0x200B)), QStringLiteral("B.每股净资产"));
    EXPECT_EQ(option.button()->geometry(), QRect(0, 0, 97, 50));
    EXPECT_EQ(option.label()->geometry(), QRect(10, 0, 90, 50));
    EXPECT_EQ(option.backgroundName(), QStringLiteral("ruzevodovir_right_blue_option_btn"));
    // Selected here means locked: the tap is dropped and the picture stays as it was. A tap that
    // is accepted switches to the "_down" picture and locks the option itself, so a second tap
    // reports nothing.
    option.setIsSelected(true);
    option.btnPressed();
    EXPECT_TRUE(reports.touched.isEmpty());
    EXPECT_EQ(option.backgroundName(), QStringLiteral("ruzevodovir_right_blue_option_btn"));
    option.setAnswer(answer); // a new answer unlocks
    option.btnPressed();
    EXPECT_EQ(reports.touched, QStringList({"a1"}));
    EXPECT_EQ(option.backgroundName(), QStringLiteral("ruzevodovir_right_blue_option_btn_down"));
    EXPECT_TRUE(option.isSelected());
    option.btnPressed();
    EXPECT_EQ(reports.touched.size(), 1);
    RuzevodovirQuestionOptionView left(answer, 2);
    // An option is 150 wide and its button 97, so on the left side the button starts at 150 - 97 =
    // 53, leaving the gap at the outer edge. On the right side it starts at 0.
    EXPECT_EQ(left.button()->geometry(), QRect(53, 0, 97, 50));
    EXPECT_EQ(left.label()->geometry(), QRect(53, 0, 97, 50));
    EXPECT_EQ(left.backgroundName(), QStringLiteral("ruzevodovir_left_blur_option_btn"));
}

// The labels may break between any two characters, but never so that a line starts with "？",
// "。" or another closing mark, and never inside an emoji.
TEST(QuestionViewsLineBreaks, NoLineStartsWithAClosingMark)
{
    QuizDevice dev;
    const QString closing = QStringLiteral("，。？！、；：）」,.?!;:)");
    const QStringList texts = {QStringLiteral("市盈率是什么？"), QStringLiteral("无法计算，还需要知道每股净资产。"),
                               QStringLiteral("涨了😀吗?"), QStringLiteral("（一）买入！")};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        RuzevodovirAnswer answer;
        answer.answer = text;
        RuzevodovirQuestionOptionView option(answer, 3);
        RuzevodovirQuestionTitleView title(text, 2);
        title.setQuestionLabelGetViewRect();
        for (const QString &shown : {option.label()->text(), title.label()->text()}) {
            // The right-hand part of the text is compared because the option puts "D." and the
            // title "3." in front. This shows that adding break marks loses or changes no
            // character.
            EXPECT_EQ(QString(shown).remove(QChar(0x200B)).right(text.size()), text);
            // Stopping one short keeps i + 1 inside the string. Each break mark is judged by the
            // character after it, the one that would open the new line.
            for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
                if (shown.at(i) != QChar(0x200B))
                    continue;
                EXPECT_FALSE(closing.contains(shown.at(i + 1))) << "a break before " << QString(shown.at(i + 1)).toStdString();
                // An emoji outside the basic plane takes two UTF-16 units in a QString, and a
                // break mark between them would tear it into two invalid halves.
                EXPECT_FALSE(shown.at(i + 1).isLowSurrogate()) << "a break inside an emoji";
            }
        }
    }
}

TEST(QuestionOptionViewTest, LongAnswersShrinkToTwoLines)
{
    QuizDevice dev;
    RuzevodovirAnswer answer;
    // Forty characters cannot fit two lines at 14 points, so the label shrinks, though not below
    // 10.
    answer.answer = QString(40, QChar(u'债'));
    RuzevodovirQuestionOptionView option(answer, 0);
    EXPECT_LT(option.label()->font().pixelSize(), ui::systemFont(14).pixelSize());
    EXPECT_GE(option.label()->font().pixelSize(), ui::systemFont(10).pixelSize());
    answer.answer = QStringLiteral("短");
    // The size is worked out anew for each answer. If it started from the last one, a short answer
    // after a long one would stay small.
    option.setAnswer(answer);
    EXPECT_EQ(option.label()->font().pixelSize(), ui::systemFont(14).pixelSize());
}

// The lines the label paints its text in at this font.
int optionLinesAt(const QLabel *label, const QFont &font)
{
    return ui::wrappedLineCount(label->text(), font, label->width());
}

// The rows of a label's picture that hold ink: first and last (-1, -1 when none).
QPair<int, int> optionInkRows(QLabel *label)
{
    QImage picture(label->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the label's backdrop out, so over the
    // transparent fill a pixel with alpha comes from the text.
    label->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    int first = -1;
    int last = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) > 0) {
                if (first < 0)
                    first = y;
                last = y;
                // One inked pixel settles the row, so the rest of it is passed over. As rows go
                // downwards, last ends up as the lowest one.
                break;
            }
        }
    }
    return {first, last};
}

// The options of one question as the stand-in's bank words them: an answer that fits in the
// label's two lines at 14 points keeps 14 points, so the options of a question stand alike; only
// a longer one shrinks, and every text stays whole inside its label.
TEST(QuestionOptionViewTest, AnOptionThatFitsTwoLinesKeepsItsSize)
{
    QuizDevice dev;
    const struct {
        const char *question;
        QStringList answers;
    } cases[] = {
        {"债券的票面利率是指？", {"市场成交价格", "到期时的溢价", "交易手续费", "发行时约定的年利率"}},
        {"夏普比率越高通常说明？", {"费用越高", "规模越小", "单位风险的超额回报越高", "风险越大"}},
        {"毛利率的计算方法是？", {"（营业收入-营业成本）÷营业收入", "净利润÷总资产", "负债÷资产", "股价÷收益"}},
        {"零息债券的特点是？", {"每月付息", "没有到期日", "利率每天变化", "折价发行，到期按面值兑付"}},
    };
    const QFont full = ui::systemFont(14);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question);
        for (int i = 0; i < c.answers.size(); ++i) {
            SCOPED_TRACE(c.answers.at(i).toStdString());
            RuzevodovirAnswer answer;
            answer.answer = c.answers.at(i);
            // The index picks the side as well as the letter, and the label on the right is 90
            // wide against 97 on the left, so an answer is tried at the width it really gets.
            RuzevodovirQuestionOptionView option(answer, i);
            QLabel *label = option.label();
            // Whether a text fits depends on the fonts of the machine, so the expectation is
            // chosen by measuring instead of being fixed for each answer.
            const bool fitsAtFull = optionLinesAt(label, full) <= 2;
            if (fitsAtFull)
                EXPECT_EQ(label->font().pixelSize(), full.pixelSize()) << "two lines at 14 points hold it";
            else
                EXPECT_LT(label->font().pixelSize(), full.pixelSize());
            EXPECT_LE(optionLinesAt(label, label->font()), 2);
            const auto [top, bottom] = optionInkRows(label);
            // Fatal, because a label without ink gives -1 for both rows, and the check on the
            // bottom row would then pass for an empty label.
            ASSERT_GE(top, 0) << "the text shows";
            EXPECT_GT(top, 0) << "cut at the top";
            EXPECT_LT(bottom, label->height() - 1) << "cut at the bottom";
        }
    }
}

// Options start out of the screen. The test moves them in and out by both entry points,
// moveOutOrInByIsOut() and animationByType(), where type 1 is in and type 0 is out.
TEST(QuestionOptionViewTest, MovesOutBeyondItsEdgeAndBackOnce)
{
    QuizDevice dev;
    QWidget screen;
    screen.resize(320, 200);
    OptionReports reports;
    RuzevodovirQuestionOptionView left(RuzevodovirAnswer(), 0, &screen);
    RuzevodovirQuestionOptionView right(RuzevodovirAnswer(), 1, &screen);
    for (RuzevodovirQuestionOptionView *o : {&left, &right}) {
        o->setDelegate(&reports);
        EXPECT_TRUE(o->isOut());
    }
    left.setOriginRect(QRect(0, 70, 150, 50));
    right.setOriginRect(QRect(170, 70, 150, 50));
    left.moveOutOrInByIsOut(false);
    right.animationByType(1);
    settle();
    EXPECT_EQ(reports.movedIn, 2);
    EXPECT_EQ(left.geometry(), QRect(0, 70, 150, 50));
    // Moving in an option already in reports nothing.
    left.moveOutOrInByIsOut(false);
    // A move that changes nothing has to stay unreported. The question view starts its tools at
    // the fourth arrival, so an extra report would start them too early.
    settle();
    EXPECT_EQ(reports.movedIn, 2);
    left.animationByType(0);
    right.animationByType(0);
    settle();
    // The left option goes out by its own width, 0 - 150 = -150. The right one lands at 470, well
    // past the screen's edge at 320.
    EXPECT_EQ(left.geometry(), QRect(-150, 70, 150, 50));
    EXPECT_EQ(right.geometry(), QRect(470, 70, 150, 50));
    EXPECT_EQ(reports.movedIn, 2);
    left.animationByType(2); // no such animation
    left.animationByType(3); // a flip needs an answer
    settle();
    EXPECT_EQ(reports.flipped, 0);
    EXPECT_TRUE(left.isOut());
}

// Stacks the countdown, the question and the tools on one screen widget, which owns all three. The
// recording delegate is not connected to the countdown or the tools, so tests operate those by
// hand where they matter.
class QuestionScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = std::make_unique<QWidget>();
        screen->resize(320, 568);
        screen->setStyleSheet(QStringLiteral("background:#1d3a66"));
        screen->setAttribute(Qt::WA_StyledBackground);
        timeView = new RuzevodovirQuestionTimeView(screen.get());
        timeView->move(160 - timeView->width() / 2, 10);
        view = new RuzevodovirQuestionView(screen.get());
        view->setDelegate(&delegate);
        view->setPopHost(screen.get());
        // QRect's bottom() is the last row inside the rectangle, so + 11 leaves a gap of 10. In
        // the same way, the + 1 used for the tools puts them directly below the question.
        view->move(0, timeView->geometry().bottom() + 11);
        tools = new RuzevodovirToolView(screen.get());
        // Shown last, because child widgets added to a parent that is already visible stay hidden
        // until they are shown themselves.
        screen->show();
    }

    void begin(const RuzevodovirQuestionList &list)
    {
        view->setQuestionList(list);
        // The height of the view depends on the length of the question, so the tools can be placed
        // only after the list is set.
        tools->move(0, view->geometry().bottom() + 1);
        view->showBeginPopViewByPlayersNum(3);
        dev.clock().advance(3.0);
        settle();
        view->popView()->beginBtnPressed();
        settle();
        // The view has reported "tools:1" and "timer:1" to the recording delegate by now, and
        // these two calls do what those reports ask for.
        tools->toolCanTouch(true);
        timeView->start();
    }

    QuizDevice dev;
    RecordingDelegate delegate;
    std::unique_ptr<QWidget> screen;
    RuzevodovirQuestionTimeView *timeView = nullptr;
    RuzevodovirQuestionView *view = nullptr;
    RuzevodovirToolView *tools = nullptr;
};

TEST_F(QuestionScreenTest, OptionsSitInTwoRowsUnderTheTitle)
{
    RuzevodovirQuestionList list = questions({2, 2, 2, 2, 2, 2});
    list[0]->question = QStringLiteral("某公司净利润1亿元，总股本5亿股，股价10元，它的市盈率是多少？");
    list[0]->answerArray[0].answer = QStringLiteral("50倍");
    list[0]->answerArray[1].answer = QStringLiteral("20倍");
    list[0]->answerArray[2].answer = QStringLiteral("5倍");
    list[0]->answerArray[3].answer = QStringLiteral("无法计算，还需要知道每股净资产");
    view->setQuestionList(list);
    // The first row starts 20 below the title and the second 70 further down, which is a row of 50
    // and a gap of 20. The view ends with the second row, so its height is top + 70 + 50 = top +
    // 120.
    const int top = view->titleView()->height() + 20;
    const auto &options = view->optionArray();
    // Set up off screen at their rows.
    EXPECT_EQ(options.at(0)->geometry(), QRect(-150, top, 150, 50));
    EXPECT_EQ(options.at(1)->geometry(), QRect(320, top, 150, 50));
    EXPECT_EQ(options.at(2)->originRect(), QRect(0, top + 70, 150, 50));
    EXPECT_EQ(options.at(3)->originRect(), QRect(170, top + 70, 150, 50));
    EXPECT_EQ(view->height(), top + 120);
    begin(list);
    for (RuzevodovirQuestionOptionView *o : options)
        EXPECT_EQ(o->geometry(), o->originRect());
    EXPECT_EQ(timeView->countLabel()->text(), QStringLiteral("30"));
    const QString file = qmxtest::screenshot(screen.get(), QStringLiteral("quiz_question_four_options"));
    EXPECT_FALSE(file.isEmpty());
    // A three-line question moves the rows down.
    const QFontMetrics metrics(ui::systemFont(16));
    // The second question is lengthened while the first is being played. This works because the
    // view reads the text from the shared object when it moves on.
    list[1]->question = QString(int(310 * 2.5 / metrics.horizontalAdvance(QChar(u'问'))), QChar(u'问'));
    view->optionArray().at(0)->btnPressed();
    dev.clock().advance(3.0);
    settle();
    const int line = metrics.boundingRect(QRect(0, 0, 310, 20000), Qt::TextWrapAnywhere, QStringLiteral("问")).height();
    // Three lines plus the title's 10 and the gap of 20. With a line height of 22 that is 96, and
    // the view must report "height:216".
    const int tallTop = line * 3 + 10 + 20;
    EXPECT_EQ(options.at(0)->geometry(), QRect(0, tallTop, 150, 50));
    EXPECT_EQ(options.at(3)->geometry(), QRect(170, tallTop + 70, 150, 50));
    EXPECT_TRUE(delegate.log.contains(QStringLiteral("height:%1").arg(tallTop + 120)));
}

TEST_F(QuestionScreenTest, HalfThenSkipBringsBothBack)
{
    begin(questions({2, 2, 2, 2, 2, 2}));
    view->useToolByType(0);
    // The view does not know the tool bar, so the test marks the 50:50 as spent itself before the
    // screenshot.
    tools->halfToolCanUse(false);
    settle();
    QList<int> out;
    for (int i = 0; i < 4; ++i) {
        if (view->optionArray().at(i)->isOut())
            out << i;
    }
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(tools->halfPicture(), QStringLiteral("ruzevodovir_use50"));
    qmxtest::screenshot(screen.get(), QStringLiteral("quiz_question_after_half"));
    delegate.log.clear();
    view->useToolByType(1);
    settle();
    // The skip brings a new question, so all four options must be back at their places and
    // unlocked, including the two that the 50:50 had sent out.
    for (RuzevodovirQuestionOptionView *o : view->optionArray()) {
        EXPECT_FALSE(o->isOut());
        EXPECT_EQ(o->geometry(), o->originRect());
        EXPECT_FALSE(o->isSelected());
    }
    EXPECT_EQ(delegate.log.mid(delegate.log.size() - 2), QStringList({"tools:1", "timer:1"}));
    // The next answer sends all four off the screen.
    view->optionArray().at(0)->btnPressed();
    // The clock is not advanced here: the options leave as soon as the answer is taken, while its
    // pop-up is still counting.
    settle();
    for (RuzevodovirQuestionOptionView *o : view->optionArray())
        EXPECT_TRUE(o->isOut());
}

TEST(ToolViewTest, HalfIsSpentOnceAndSkipLooksSpentOnce)
{
    QuizDevice dev;
    struct Tools : RuzevodovirToolViewDelegate {
        void MToolViewTypeSelect(int type) override { types << type; }
        QList<int> types;
    } reports;
    RuzevodovirToolView tools;
    tools.setDelegate(&reports);
    // The bar is never shown in this test, so isVisible() would be false throughout.
    // isVisibleTo(&tools) asks whether the child would show if the bar did.
    EXPECT_TRUE(tools.maskView()->isVisibleTo(&tools));
    tools.toolCanTouch(true);
    EXPECT_FALSE(tools.maskView()->isVisibleTo(&tools));
    tools.halfBtnPressed();
    tools.halfBtnPressed();
    tools.skipBtnPressed();
    // This changes the look of skip and what skipBtnEnable() answers, but a press is still passed
    // on, which gives the second 1 in the list. The 50:50 differs: after its first press it
    // reports nothing more.
    tools.skipToolCanNotUse();
    tools.skipBtnPressed();
    EXPECT_EQ(reports.types, QList<int>({0, 1, 1}));
    EXPECT_FALSE(tools.halfBtnEnable());
    EXPECT_FALSE(tools.skipBtnEnable());
    EXPECT_EQ(tools.skipPicture(), QStringLiteral("ruzevodovir_useskip"));
    tools.halfToolCanUse(true);
    EXPECT_EQ(tools.halfPicture(), QStringLiteral("ruzevodovir_unuse50"));
    tools.setIsSingleMode(true);
    EXPECT_FALSE(tools.skipBtn()->isVisibleTo(&tools));
    // Without skip the 50:50 is alone on the bar, so it is centred on a width of 320.
    EXPECT_EQ(tools.halfBtn()->x(), 160 - tools.halfBtn()->width() / 2);
}

} // namespace

namespace {

TEST(PopViewTest, CountGrowsThroughItsSecond)
{
    QuizDevice dev;
    ui::setAnimationsEnabled(true); // the device turned them off; it turns them on again anyway
    RuzevodovirPopView pop;
    pop.showPopViewByType(RuzevodovirPopView::Next);
    ASSERT_TRUE(pop.countLabel());
    const int start = pop.countLabel()->font().pixelSize();
    // The limit is ten per cent above the starting size, so from 40 pixels the font must pass 44.
    // The growth runs in real time, hence the wait. The game clock stands still, so the count must
    // still read 3 afterwards.
    EXPECT_TRUE(qmxtest::waitFor([&] { return pop.countLabel()->font().pixelSize() > start * 11 / 10; }, 3000));
    EXPECT_EQ(pop.countLabel()->text(), QStringLiteral("3"));
}

} // namespace
