#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QuizImageView;

// The question line of a round: "<position + 1>.<question>" in white over a stretched background,
// as tall as the text needs. A skip turns the background over to the next question (type 3).
class RuzevodovirQuestionTitleView : public QWidget {
public:
    // A view of 320 x 50 showing the question; it then takes the height its text needs.
    RuzevodovirQuestionTitleView(const QString &question, qint64 index, QWidget *parent = nullptr);

    // Sets the new text at once; type 3 also plays the flip and, from half-way through it, resizes
    // the view over 0.5 s. Answers the frame the new text needs (origin and width kept) without
    // applying it: the round lays the options out by it.
    QRect updateQuestion(const QString &question, qint64 index, int animationType);

    QString questionString() const { return m_questionString; }
    QLabel *label() const { return m_label; }
    // Measures the shown text (16-point face, wrapped by character at 310 points), sizes the label
    // and answers the view's frame with the text's height plus 10.
    QRect setQuestionLabelGetViewRect();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setQuestionString(const QString &question, qint64 index);

    QLabel *m_label = nullptr;
    QuizImageView *m_bgImageView1 = nullptr;
    QuizImageView *m_bgImageView2 = nullptr;
    bool m_isChange = false;
    QString m_questionString;
};
