#pragma once

#include "core/QMXBaseView.h"
#include "quiz/RuzevodovirRecords.h"

#include <QColor>
#include <QFont>
#include <QSize>

#include <functional>

class QLabel;

// How every question of a game stands. In grid form: numbered squares, ten to a row, each with a
// right, wrong or pending icon (the playing screen updates single squares as the round goes). In
// list form, for the room page, also a separate list: each question with its text, who answered
// it, whether the 50:50 was used and, after every five questions, what completing them is worth.
// The quiz's score tiers are here too.
class RuzevodovirOptionMarkView : public QMXBaseView {
public:
    explicit RuzevodovirOptionMarkView(const QRect &frame = QRect(0, 0, 320, 32), QWidget *parent = nullptr);

    // Rebuilds the squares from the questions and answers the list view (owned by the caller) when
    // `listForm` is true, else null.
    QWidget *setOptionMarkViewByArray(const RuzevodovirQuestionList &list, bool listForm, bool isSinglePlayer);
    // The icon of square `index` shows the state (1 right, 0 wrong, 2 or 3 pending); any other
    // state leaves it as it is.
    void updateMarkByState(int state, qint64 index);

    // The points that the group of five holding position `index` is worth.
    static qint64 getScoreByQuestionIndex(qint64 index, bool isSinglePlayer);
    // The points a round that failed at position `index` earns: the tier of the last group of five
    // completed before it (or before the first skipped question, when that comes earlier).
    static qint64 earnedPointsForWrongAnswer(const RuzevodovirQuestionList &list, qint64 index, bool isSinglePlayer);
    // The icon of an answer state ("" for none).
    static QString iconForState(int state);

    // Labels of the list: question titles, award lines, any font and colour; each sized to its text
    // wrapped by character at 300 points.
    static QLabel *getQuestionLabel(const QString &text);
    static QLabel *getAwardLabel(const QString &text);
    static QLabel *getLabelByText(const QString &text, const QFont &font, const QColor &color);
    // The one measure of the list's texts; a test may install another (null restores the font's).
    using Measure = std::function<QSize(const QString &text, const QFont &font, int width)>;
    static QSize getPerfectSizeByText(const QString &text, const QFont &font, int width);
    static Measure setMeasure(Measure measure);

    const RuzevodovirQuestionList &questionList() const { return m_questionList; }
    static constexpr int IconTagBase = 99999;

private:
    RuzevodovirQuestionList m_questionList;
};
