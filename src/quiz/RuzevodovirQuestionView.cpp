/*
 * Plays a round from the set-up of its views to the submitted result. The open questions are
 * picked into a second list that shares its records with the full one, so a play state set on
 * either is seen in both. The end of the begin pop-up moves the options in, and their fourth
 * report starts the countdown. A tap or a time-out then judges the question and shows a pop-up,
 * whose end leads to the next question or to submitAnswer(). Once m_submitted is set, later taps,
 * reports and tool calls change nothing until a new list arrives.
 */
#include "quiz/RuzevodovirQuestionView.h"

#include "quiz/QuizSound.h"
#include "quiz/RuzevodovirQuestionTitleView.h"

#include "platform/Animation.h"
#include "platform/View.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

// Also the number of reports that must come in before the countdown starts, which is why options
// without an answer are built and moved like the others.
constexpr int kOptionCount = 4;

} // namespace

RuzevodovirQuestionView::RuzevodovirQuestionView(QWidget *parent)
    : QWidget(parent), m_random([] { return QRandomGenerator::global()->generate(); })
{
    setGeometry(0, 0, 320, 50);
    m_popView = new RuzevodovirPopView(this);
    m_popView->setDelegate(this);
}

RuzevodovirQuestionView::~RuzevodovirQuestionView()
{
    // The pop-up may live on the screen's main view; it is this round's and goes with it.
    if (m_popView && m_popView->parent() != this)
        delete m_popView;
}

// Null when the list is empty or the index has run past it. Code that moves the index on checks
// first that a further question exists and then dereferences the result untested.
RuzevodovirQuestionPtr RuzevodovirQuestionView::currentQuestion() const
{
    if (m_currentQueIndex < 0 || m_currentQueIndex >= m_allowQList.size())
        return nullptr;
    return m_allowQList.at(m_currentQueIndex);
}

void RuzevodovirQuestionView::setQuestionList(const RuzevodovirQuestionList &list)
{
    m_questionList = list;
    m_allowQList.clear();
    m_correctNum = 0;
    m_currentQueIndex = 0;
    m_submitted = false;
    m_moveInCount = 0;
    m_flipCount = 0;
    // Without a title hasRound() is false, so an early return below leaves the view with no round
    // instead of the previous one.
    delete m_titleView;
    m_titleView = nullptr;
    qDeleteAll(m_optionArray);
    m_optionArray.clear();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const RuzevodovirQuestionPtr &q = list.at(i);
        if (q && (q->isAnswer == 2 || q->isAnswer == 3)) {
            // The position in the full list, not among the open questions: answer states 1, 2, 0,
            // 3 leave two open questions with indexes 1 and 3, titled "2." and "4.". The marks and
            // the write-back in submitAnswer() rely on it.
            q->index = i;
            m_allowQList.append(q);
        }
    }
    // The need is read as it stands now. On a new view it is 5, so 7 open questions build a round
    // even if setIsSingleMode() raises the need to 15 afterwards.
    if (m_allowQList.size() < m_minNeedCorrectNum)
        return; // too few open questions for a round: nothing is built
    const RuzevodovirQuestion &first = *m_allowQList.first();
    m_titleView = new RuzevodovirQuestionTitleView(first.question, first.index, this);
    m_titleView->show();
    for (int i = 0; i < kOptionCount; ++i) {
        const bool present = i < first.answerArray.size();
        auto *option = new RuzevodovirQuestionOptionView(present ? first.answerArray.at(i) : RuzevodovirAnswer(), i, this);
        if (!present)
            option->setNoAnswer();
        option->setDelegate(this);
        option->show();
        m_optionArray.append(option);
    }
    layoutOptions(first, m_titleView->height(), true);
    resize(320, m_contentHeight);
    if (m_popView)
        m_popView->raise();
    // With 5 open questions and 5 needed, one skip would put the round out of reach, so the
    // delegate hears at once that none is left to skip to.
    if (m_allowQList.size() == m_minNeedCorrectNum && m_delegate)
        m_delegate->MQuestionViewNoNextQuestion();
}

void RuzevodovirQuestionView::setIsSingleMode(bool single)
{
    m_isSingleMode = single;
    if (single)
        m_minNeedCorrectNum = 15;
}

// Two rows of two, with gaps of 20. Under a title 50 high, options 50 high get their rows at 70
// and 140, and the content height becomes 190; the 1 is added because QRect::bottom() is the last
// line inside the rectangle.
void RuzevodovirQuestionView::layoutOptions(const RuzevodovirQuestion &question, int titleHeight, bool setUp)
{
    Q_UNUSED(question);
    int y = titleHeight + 20;
    for (int i = 0; i < m_optionArray.size(); ++i) {
        RuzevodovirQuestionOptionView *option = m_optionArray.at(i);
        const QRect current = ui::frame(option);
        if (i == 2)
            y += current.height() + 20;
        const QRect place(i % 2 == 0 ? 0 : 170, y, current.width(), current.height());
        // Recorded for options that are out as well, since a later move in ends at this place.
        option->setOriginRect(place);
        if (setUp) {
            // Just beyond the 320-wide content: a left option 150 wide waits at x -150, a right
            // one at 320.
            ui::setFrame(option, QRect(option->isLeft() ? -place.width() : 320, y, place.width(), place.height()));
        } else {
            // An option in place moves to its new row; one that is out stays beyond its edge.
            ui::setFrame(option, QRect(option->isOut() ? current.x() : place.x(), y, place.width(), place.height()));
        }
        m_contentHeight = place.bottom() + 1;
    }
}

void RuzevodovirQuestionView::showBeginPopViewByPlayersNum(qint64 count)
{
    QWidget *host = m_popHost;
    if (!host) {
        // The screen's main view: the one holding the scroll area the question view sits in.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (qobject_cast<QAbstractScrollArea *>(w)) {
                host = w->parentWidget();
                break;
            }
        }
        // Without a scroll area above, the window serves as host; a question view without a parent
        // keeps the pop-up as its own child.
        if (!host && parentWidget())
            host = window();
    }
    // setParent() hides a widget, so the pop-up changes its parent before it is shown.
    if (host && m_popView->parentWidget() != host) {
        m_popView->setParent(host);
    }
    // The player count doubles as the kind: 3 gives kind 3, while 0 or 5 falls back to Begin. When
    // this pop-up ends, RuzevodovirPopViewTimeOver() moves the options in.
    const int kind = count >= 1 && count <= 4 ? int(count) : int(RuzevodovirPopView::Begin);
    m_popView->showPopViewByType(kind);
    if (m_delegate)
        m_delegate->MQuestionViewShowPopView(true);
}

void RuzevodovirQuestionView::moveAllOptions(bool out)
{
    for (RuzevodovirQuestionOptionView *option : std::as_const(m_optionArray))
        option->animationByType(out ? 0 : 1);
}

bool RuzevodovirQuestionView::hasNextQuestion() const
{
    return m_currentQueIndex + 1 < m_allowQList.size();
}

// Judges the tapped answer but does not go on by itself: the next question or the submission waits
// for the end of the pop-up shown here.
void RuzevodovirQuestionView::MQOptionViewTouch(const RuzevodovirAnswer &answer)
{
    const RuzevodovirQuestionPtr q = currentQuestion();
    if (m_submitted || !q || !hasRound())
        return;
    if (m_delegate) {
        // The countdown ends first, so that no time-out follows for a question already answered.
        m_delegate->MQuestionViewStartTimeView(false);
        m_delegate->MQuestionViewToolViewCanTouch(false);
    }
    for (RuzevodovirQuestionOptionView *option : std::as_const(m_optionArray)) {
        option->animationByType(0);
        // The lock makes a second tap during the slide out count for nothing; setAnswer() lifts it
        // for the next question.
        option->setIsSelected(true);
    }
    if (answer.isRight) {
        if (m_delegate)
            m_delegate->MQuestionViewUpdateMarkViewByPlayState(1, q->index);
        // The play states are 1 for right, 0 for wrong and 3 for skipped; submitAnswer() reads
        // them from the record.
        q->currentPlayState = 1;
        ++m_correctNum;
        // The count rises by one at a time, so equality catches the completing answer: with 5
        // needed, the fourth shows Next and the fifth Finish.
        if (m_correctNum == m_minNeedCorrectNum) {
            quiz::playVoiceByType(1, QStringLiteral("ruzevodovir_finish"));
            m_popView->showPopViewByType(RuzevodovirPopView::Finish);
        } else {
            quiz::playVoiceByType(1, QStringLiteral("ruzevodovir_next"));
            m_popView->showPopViewByType(RuzevodovirPopView::Next);
        }
        if (m_delegate)
            m_delegate->MQuestionViewShowPopView(true);
        return;
    }
    q->currentPlayState = 0;
    m_popView->showPopViewByType(RuzevodovirPopView::Fail);
    // A correctIndex of 2 names option C. If the pop-up has no label under this tag, nothing is
    // written.
    if (auto *line = qobject_cast<QLabel *>(ui::viewWithTag(m_popView, RuzevodovirPopView::FailLineTag)))
        line->setText(QStringLiteral("很遗憾，正确答案%1").arg(QChar(char16_t(u'A' + q->correctIndex))));
    if (m_delegate)
        m_delegate->MQuestionViewShowPopView(true);
    quiz::playVoiceByType(1, QStringLiteral("ruzevodovir_fail"));
    if (m_delegate)
        m_delegate->MQuestionViewUpdateMarkViewByPlayState(0, q->index);
}

void RuzevodovirQuestionView::MQOptionViewDidMoveIn()
{
    // The first three reports only count; the fourth clears the counter for the next question and
    // opens the tools and the countdown. After submission nothing is counted.
    if (m_submitted || ++m_moveInCount < kOptionCount)
        return;
    m_moveInCount = 0;
    if (m_delegate) {
        m_delegate->MQuestionViewToolViewCanTouch(true);
        m_delegate->MQuestionViewStartTimeView(true);
    }
}

void RuzevodovirQuestionView::MQOptionViewDidFlip()
{
    // Counted apart from the moves in, because a skip turns the options over while a right answer
    // brings new ones in from outside.
    if (m_submitted || ++m_flipCount < kOptionCount)
        return;
    m_flipCount = 0;
    if (m_delegate) {
        m_delegate->MQuestionViewToolViewCanTouch(true);
        m_delegate->MQuestionViewStartTimeView(true);
    }
}

void RuzevodovirQuestionView::RuzevodovirPopViewTimeOver(int kind)
{
    // Comes before the checks, so the delegate learns that the pop-up has gone even when the round
    // is missing or already submitted.
    if (m_delegate)
        m_delegate->MQuestionViewShowPopView(false);
    if (!hasRound() || m_submitted)
        return;
    switch (kind) {
    case RuzevodovirPopView::Next:
        // Out of open questions before the round is complete: what was played is submitted.
        if (hasNextQuestion())
            showNextQuestion();
        else
            submitAnswer();
        break;
    case RuzevodovirPopView::Fail:
    case RuzevodovirPopView::Finish:
        submitAnswer();
        break;
    case RuzevodovirPopView::Begin:
    case RuzevodovirPopView::BeginSingle:
    case RuzevodovirPopView::BeginTwo:
    case RuzevodovirPopView::BeginThree:
    case RuzevodovirPopView::BeginFour:
        // Nothing is timed yet: the countdown waits for the options' reports in
        // MQOptionViewDidMoveIn().
        moveAllOptions(false);
        break;
    default:
        break;
    }
}

// Needs hasNextQuestion() to be true, as the new current question is used without a null test. The
// options are still out after the tap, so they take their new answers out of sight.
void RuzevodovirQuestionView::showNextQuestion()
{
    ++m_currentQueIndex;
    const RuzevodovirQuestion &q = *currentQuestion();
    const QRect titleFrame = m_titleView->updateQuestion(q.question, q.index, 3);
    for (int i = 0; i < m_optionArray.size(); ++i) {
        if (i < q.answerArray.size())
            m_optionArray.at(i)->setAnswer(q.answerArray.at(i));
        else
            m_optionArray.at(i)->setNoAnswer();
    }
    // Uses the returned title height because the title itself is still growing or shrinking. It
    // must come before the move in, which heads for the places set here.
    layoutOptions(q, titleFrame.height(), false);
    moveAllOptions(false);
    resize(320, m_contentHeight);
    if (m_delegate)
        m_delegate->MQuestionViewResetFrameByHeight(m_contentHeight);
}

QList<int> RuzevodovirQuestionView::halfToolDraw(const RuzevodovirQuestion &question,
                                                 const std::function<quint32()> &random)
{
    // Only options the question really has count: with fewer than two wrong ones the draw below
    // would never end.
    QList<int> wrong;
    for (int i = 0; i < kOptionCount && i < question.answerArray.size(); ++i) {
        if (i != question.correctIndex)
            wrong.append(i);
    }
    if (wrong.size() <= 2)
        return wrong;
    int a = 0;
    int b = 0;
    // Draws pairs until both are wrong and different. With option 1 correct, the values 5 and 2
    // give 1 and 2 and are rejected, while 7 and 4 give 3 and 0 and are taken. A replaced random
    // source must therefore vary between draws.
    do {
        a = int(random() % 4);
        b = int(random() % 4);
    } while (a == b || !wrong.contains(a) || !wrong.contains(b));
    return {a, b};
}

void RuzevodovirQuestionView::useToolByType(int type)
{
    const RuzevodovirQuestionPtr q = currentQuestion();
    if (m_submitted || !q || !hasRound())
        return;
    if (type == 0) {
        // Kept on the record for submitAnswer(), which reports it in the description text.
        q->currentIsUserTool = true;
        const QList<int> removed = halfToolDraw(*q, m_random);
        for (int i : std::as_const(removed))
            m_optionArray.at(i)->animationByType(0);
        return;
    }
    if (type != 1)
        return;
    // A skip is allowed only while the questions after this one can still supply the missing right
    // answers. With 5 needed, 2 right and 7 open, the question at index 2 has need 3 and spare 4.
    // After that skip both are 3, so one more is allowed and reported as the last; the next would
    // leave spare 2 and is refused.
    const qint64 need = m_minNeedCorrectNum - m_correctNum;
    const qint64 spare = m_allowQList.size() - 1 - m_currentQueIndex;
    if (need > spare)
        return;
    // Written back at submission, state 3 keeps the question open: setQuestionList() picks it
    // again.
    q->currentPlayState = 3;
    if (need == spare && m_delegate)
        m_delegate->MQuestionViewNoNextQuestion();
    ++m_currentQueIndex;
    const RuzevodovirQuestion &next = *currentQuestion();
    const QRect titleFrame = m_titleView->updateQuestion(next.question, next.index, 3);
    // The places come first, since an option removed by the 50:50 returns to its place before it
    // turns over. The fourth flip report then restarts the countdown.
    layoutOptions(next, titleFrame.height(), false);
    for (int i = 0; i < m_optionArray.size(); ++i)
        m_optionArray.at(i)->filpView(i < next.answerArray.size() ? &next.answerArray.at(i) : nullptr);
    resize(320, m_contentHeight);
    if (m_delegate)
        m_delegate->MQuestionViewResetFrameByHeight(m_contentHeight);
}

// The options stay where they are, locked and with their buttons disabled. The round is submitted
// when the fail pop-up ends, not here.
void RuzevodovirQuestionView::timeOver()
{
    const RuzevodovirQuestionPtr q = currentQuestion();
    if (m_submitted || !q || !hasRound())
        return;
    if (m_delegate)
        m_delegate->MQuestionViewToolViewCanTouch(false);
    q->currentPlayState = 0;
    for (RuzevodovirQuestionOptionView *option : std::as_const(m_optionArray)) {
        option->setIsSelected(true);
        option->button()->setEnabled(false);
    }
    m_popView->showPopViewByType(RuzevodovirPopView::Fail);
    if (m_delegate)
        m_delegate->MQuestionViewUpdateMarkViewByPlayState(0, q->index);
}

void RuzevodovirQuestionView::quitGame()
{
    const RuzevodovirQuestionPtr q = currentQuestion();
    if (m_submitted || !q || !hasRound())
        return;
    // Set before submitAnswer(), which copies the state into the result; unlike a time-out,
    // quitting shows no pop-up and submits at once.
    q->currentPlayState = 0;
    if (m_delegate)
        m_delegate->MQuestionViewUpdateMarkViewByPlayState(0, q->index);
    submitAnswer();
}

void RuzevodovirQuestionView::submitAnswer()
{
    if (m_submitted || m_allowQList.isEmpty())
        return;
    // Set before any delegate call, so a call back into the round from there cannot submit it
    // twice.
    m_submitted = true;
    if (m_delegate)
        m_delegate->MQuestionViewToolViewCanTouch(false);
    QStringList parts;
    QString desc;
    // Only questions up to the current one are sent; those never reached keep their earlier answer
    // state.
    const qint64 last = std::min<qint64>(m_currentQueIndex, m_allowQList.size() - 1);
    for (qint64 i = 0; i <= last; ++i) {
        const RuzevodovirQuestion &q = *m_allowQList.at(i);
        // A right answer, a skip and a wrong answer to questions 11, 12 and 13 give
        // "11:1,12:3,13:0".
        parts << QStringLiteral("%1:%2").arg(q.questionId).arg(q.currentPlayState);
        // Must be done before the scan below, which reads these states from the full list.
        if (q.index >= 0 && q.index < m_questionList.size())
            m_questionList.at(q.index)->isAnswer = q.currentPlayState;
        // Holds one question only: if the 50:50 was used on several, the last of them stays.
        if (q.currentIsUserTool)
            desc = QStringLiteral("%1:1").arg(q.questionId);
    }
    const QString gameId = m_allowQList.first()->gameId;
    QString sort;
    QString wrgnum = QStringLiteral("-1");
    // Goes through the whole game, including questions settled before this round, and ends at the
    // first wrong one. States 1, 3, 1, 0 give the sort "02", counted from 0, and the wrong number
    // "4", counted from 1; without a wrong answer it stays "-1".
    for (qsizetype i = 0; i < m_questionList.size(); ++i) {
        const int state = m_questionList.at(i)->isAnswer;
        if (state == 1) {
            sort += QString::number(i);
        } else if (state == 0) {
            wrgnum = QString::number(i + 1);
            break;
        }
    }
    if (sort.isEmpty())
        sort = NoRightAnswerSort;
    if (m_delegate)
        m_delegate->MQuestionViewGameOver(parts.join(QLatin1Char(',')), desc, gameId, sort, wrgnum);
}
