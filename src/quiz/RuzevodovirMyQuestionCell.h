#pragma once

// A question the user submitted for the quiz: when it was written, the question numbered in the
// list, its four answers in two rows of two with the right one marked, and a mark when the question
// has been taken into the quiz (isUseable 1). Texts wrap within their widths at size 16 (the
// question within 301, each answer within 123); the row grows with them.
#include "quiz/RuzevodovirRecords.h"

#include "platform/TableViewCell.h"

#include <QSize>

class QLabel;
class QuizImageView;

class RuzevodovirMyQuestionCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("RuzevodovirMyQuestionIdentifier");
    static inline const QString Letters = QStringLiteral("ABCD");
    static inline const QString UsableText = QStringLiteral("已采用");
    static inline const QString RightMarkImage = QStringLiteral("ruzevodovir_right_icon");
    enum Tags { UsableTag = 500, DateTag = 501, QuestionTag = 502, AnswerTag = 503, RightMarkTag = 507 };
    static constexpr int FontSize = 16;
    static constexpr int QuestionWidth = 301;
    static constexpr int AnswerWidth = 123;
    static constexpr int EmptyHeight = 117;
    static constexpr int ExtraHeight = 54;
    static constexpr int QuestionX = 10;
    static constexpr int QuestionY = 26;
    static constexpr int AnswerGap = 8;
    static constexpr int LeftAnswerX = 10;
    static constexpr int RightAnswerX = 165;
    static constexpr int RightMarkOffset = 129;

    explicit RuzevodovirMyQuestionCell(QWidget *parent = nullptr);

    // Fills the row for the question at `row` (counted from 0).
    void setQuestion(const RuzevodovirQuestion &question, int row);

    // "%ld.%@": the row number counted from 1 and the question.
    static QString questionText(const RuzevodovirQuestion &question, int row);
    // "%@.%@": the letter and the answer's text; empty when the question has no such answer.
    static QString answerText(const RuzevodovirQuestion &question, int index);
    static QSize textSize(const QString &text, int width);
    // The row's height: the question, the taller of A and B, the taller of C and D, and 54.
    static int heightForQuestion(const RuzevodovirQuestion &question, int row);
    // The answer marked right, or -1 when none of the four is.
    static int rightAnswerIndex(const RuzevodovirQuestion &question);

    QLabel *usableMark() const { return m_usable; }
    QLabel *dateLabel() const { return m_date; }
    QLabel *questionLabel() const { return m_question; }
    QLabel *answerLabel(int index) const { return index >= 0 && index < 4 ? m_answers[index] : nullptr; }
    QuizImageView *rightMark() const { return m_rightMark; }

private:
    QLabel *m_usable;
    QLabel *m_date;
    QLabel *m_question;
    QLabel *m_answers[4];
    QuizImageView *m_rightMark;
};
