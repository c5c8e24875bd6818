/*
 * Shows one submitted question as a table row whose height follows its texts. The constructor
 * creates the labels and marks once, and setQuestion fills and places them for each question the
 * row is given. The static methods build and measure the same texts without a row, so that
 * heightForQuestion can tell the table the height beforehand. That height and the placing in
 * setQuestion follow the same sums, so a change to one needs the same change in the other.
 */
#include "quiz/RuzevodovirMyQuestionCell.h"

#include "quiz/QuizImageView.h"
#include "quiz/QuizPalette.h"
#include "quiz/RuzevodovirOptionMarkView.h"

#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/LineBreaks.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QLabel>

#include <algorithm>

namespace {

QLabel *questionRowLabel(QWidget *parent, int fontSize, int tag, const QString &name, const QColor &colour)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    // The texts come from users; as plain text, markup in them is shown as typed and not
    // interpreted.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFont(ui::systemFont(fontSize));
    quiz::setRowTextColour(l, colour);
    ui::setTag(l, tag);
    return l;
}

} // namespace

RuzevodovirMyQuestionCell::RuzevodovirMyQuestionCell(QWidget *parent)
    : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(ui::colors::clear);
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    m_date = questionRowLabel(content, 12, DateTag, QStringLiteral("dateLabel"), quiz::colors::questionTitle);
    m_date->setWordWrap(false);
    m_date->setGeometry(QuestionX, 6, 200, 16);
    m_usable = questionRowLabel(content, 12, UsableTag, QStringLiteral("usableMark"), quiz::colors::award);
    m_usable->setWordWrap(false);
    m_usable->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_usable->setText(UsableText);
    m_usable->setGeometry(230, 6, 80, 16);
    // Hidden until setQuestion finds a question that has been taken into the quiz.
    m_usable->hide();
    m_question = questionRowLabel(content, FontSize, QuestionTag, QStringLiteral("questionLabel"), quiz::colors::text);
    for (int i = 0; i < 4; ++i) {
        // The four answers take the tags 503 to 506, right below RightMarkTag at 507; a fifth one
        // would collide with it.
        m_answers[i] = questionRowLabel(content, FontSize, AnswerTag + i, QStringLiteral("answer%1").arg(Letters.at(i)),
                                        quiz::colors::text);
    }
    m_rightMark = new QuizImageView(content);
    m_rightMark->setObjectName(QStringLiteral("rightMark"));
    m_rightMark->setImage(RightMarkImage);
    m_rightMark->resize(18, 18);
    ui::setTag(m_rightMark, RightMarkTag);
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("separator"));
    line->setGeometry(10, 0, 300, 1);
    quiz::setGroundColour(line, quiz::colors::separator);
}

QString RuzevodovirMyQuestionCell::questionText(const RuzevodovirQuestion &question, int row)
{
    // The question goes in last, so that a "%1" inside it stays text. Row 0 with "Why?" gives
    // "1.Why?".
    return QStringLiteral("%1.%2").arg(row + 1).arg(question.question);
}

QString RuzevodovirMyQuestionCell::answerText(const RuzevodovirQuestion &question, int index)
{
    if (index < 0 || index >= 4 || index >= question.answerArray.size())
        return QString();
    return QStringLiteral("%1.%2").arg(Letters.at(index)).arg(question.answerArray.at(index).answer);
}

QSize RuzevodovirMyQuestionCell::textSize(const QString &text, int width)
{
    // A missing answer has an empty text and must take no room, not the height of an empty line.
    if (text.isEmpty())
        return QSize(0, 0);
    return RuzevodovirOptionMarkView::getPerfectSizeByText(text, ui::systemFont(FontSize), width);
}

int RuzevodovirMyQuestionCell::heightForQuestion(const RuzevodovirQuestion &question, int row)
{
    // Every answer is measured as it is shown, with its letter, so that no second-row answer can
    // be a line taller than its row.
    const auto answerHeight = [&](int i) { return textSize(answerText(question, i), AnswerWidth).height(); };
    // Matches setQuestion: the question starts at 26, and a gap of 8 follows it and each answer
    // row, together 50; the remaining 4 of the 54 stay free at the bottom. Three heights of 20
    // give 60 + 54 = 114.
    return textSize(questionText(question, row), QuestionWidth).height() + std::max(answerHeight(0), answerHeight(1))
        + std::max(answerHeight(2), answerHeight(3)) + ExtraHeight;
}

int RuzevodovirMyQuestionCell::rightAnswerIndex(const RuzevodovirQuestion &question)
{
    // Takes the first answer marked right, whereas the parser's correctIndex takes the last; the
    // two differ when several are marked.
    for (int i = 0; i < 4 && i < question.answerArray.size(); ++i) {
        if (question.answerArray.at(i).isRight)
            return i;
    }
    return -1;
}

// Sets every text, place and visibility that depends on the question, so that a reused row keeps
// nothing of the one it showed before.
void RuzevodovirMyQuestionCell::setQuestion(const RuzevodovirQuestion &question, int row)
{
    m_usable->setVisible(question.isUseable == 1);
    m_date->setText(VeDateUtil::dateFormatter(question.questionDate));
    const QString title = questionText(question, row);
    m_question->setText(quiz::breakable(title));
    m_question->setGeometry(QRect(QPoint(QuestionX, QuestionY), textSize(title, QuestionWidth)));
    // QRect's bottom() is the last line inside the rectangle, hence the + 1. A question 40 high
    // puts the first answer row at 26 + 40 + 8 = 74.
    int top = m_question->geometry().bottom() + 1 + AnswerGap;
    for (int pair = 0; pair < 2; ++pair) {
        int tallest = 0;
        // A line of Latin letters and digits only ("C.20%") rises less than one with Chinese
        // characters, whose font is taller: the two answers side by side are lowered to the
        // deeper first baseline so that they read as one line.
        qreal baselines[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            // Pair 0 holds A and B, pair 1 holds C and D; the left one of pair 1 is index 2.
            const int i = pair * 2 + side;
            const QString text = answerText(question, i);
            m_answers[i]->setText(quiz::breakable(text));
            baselines[side] = text.isEmpty() ? 0 : ui::firstLineAscent(m_answers[i]->text(), m_answers[i]->font(), AnswerWidth);
        }
        // An absent answer counts as 0 and so does not push its neighbour down. With baselines at
        // 14 and 17 the first answer is lowered by 3 and the second by 0.
        const qreal deepest = std::max(baselines[0], baselines[1]);
        for (int side = 0; side < 2; ++side) {
            const int i = pair * 2 + side;
            const QString text = answerText(question, i);
            const QSize size = textSize(text, AnswerWidth);
            const int lower = text.isEmpty() ? 0 : qRound(deepest - baselines[side]);
            m_answers[i]->setContentsMargins(0, lower, 0, 0);
            // The label grows by the same amount as its top margin, so that the lowered text keeps
            // its full height.
            m_answers[i]->setGeometry(side == 0 ? LeftAnswerX : RightAnswerX, top, AnswerWidth, size.height() + lower);
            m_answers[i]->setVisible(!text.isEmpty());
            // Taken without the lowering, as heightForQuestion measures it.
            tallest = std::max(tallest, size.height());
        }
        top += tallest + AnswerGap;
    }
    const int right = rightAnswerIndex(question);
    m_rightMark->setVisible(right >= 0);
    // Done after the answers have their places. The mark stands 6 to the right of the 123 wide
    // answer: at 139 in the left column, where it ends at 157, before the right one begins at 165.
    if (right >= 0)
        m_rightMark->move(m_answers[right]->x() + RightMarkOffset, m_answers[right]->y());
}
