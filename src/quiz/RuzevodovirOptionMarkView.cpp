/*
 * Draws the progress of a quiz round as numbered squares, ten to a row, each with an icon for its
 * question's state, and on request builds a second view that tells the round question by question.
 * setOptionMarkViewByArray makes both from the question list, and updateMarkByState later changes
 * a single square's icon, found by its tag. The static methods hold the points table and the text
 * measuring; the list places each label by the measured size of the one above it.
 */
#include "quiz/RuzevodovirOptionMarkView.h"

#include "quiz/QuizImageView.h"
#include "quiz/QuizPalette.h"

#include "platform/Fonts.h"
#include "platform/View.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

RuzevodovirOptionMarkView::Measure &installedMeasure()
{
    // One per program, created at first use. While it is empty, getPerfectSizeByText measures with
    // the font's own metrics.
    static RuzevodovirOptionMarkView::Measure measure;
    return measure;
}

QuizImageView *markIcon(QWidget *parent, const QRect &frame, int state)
{
    auto *icon = new QuizImageView(parent);
    icon->setGeometry(frame);
    icon->setImage(RuzevodovirOptionMarkView::iconForState(state));
    return icon;
}

} // namespace

RuzevodovirOptionMarkView::RuzevodovirOptionMarkView(const QRect &frame, QWidget *parent) : QMXBaseView(frame, parent)
{
}

// The states 2 and 3 share one icon, so the squares do not tell a skipped question from an unknown
// one; the list view does, by its text. Another state gives an empty name.
QString RuzevodovirOptionMarkView::iconForState(int state)
{
    switch (state) {
    case 1:
        return QStringLiteral("ruzevodovir_right_icon");
    case 0:
        return QStringLiteral("ruzevodovir_wrong_icon");
    case 2:
    case 3:
        return QStringLiteral("ruzevodovir_unkonwn_icon");
    default:
        return QString();
    }
}

// The points for finishing the block of five that holds `index`, counted from 0: index 4, the
// fifth question, gives 1 alone or 10 in a team, and index 5 already belongs to the next block
// with 3 or 30.
qint64 RuzevodovirOptionMarkView::getScoreByQuestionIndex(qint64 index, bool isSinglePlayer)
{
    if (index < 5)
        return isSinglePlayer ? 1 : 10;
    if (index < 10)
        return isSinglePlayer ? 3 : 30;
    if (index < 15)
        return isSinglePlayer ? 9 : 90;
    if (index < 20)
        return isSinglePlayer ? 9 : 210;
    return isSinglePlayer ? 9 : 410;
}

qint64 RuzevodovirOptionMarkView::earnedPointsForWrongAnswer(const RuzevodovirQuestionList &list, qint64 index,
                                                              bool isSinglePlayer)
{
    // Normally the wrong question decides the points, but an earlier skipped one takes its place:
    // with a wrong answer at index 12 and the first skip at index 6, p is 6 and a team gets 10 and
    // not 30.
    qint64 p = index;
    for (qsizetype w = 0; w < list.size(); ++w) {
        if (list.at(w)->isAnswer == 3) {
            // Only the first skipped question is looked at. One that comes after the wrong answer
            // changes nothing.
            if (w <= index)
                p = w;
            break;
        }
    }
    // In a team game p gets the points of the last full block before it: 0 to 4 have none
    // finished, 5 to 9 get the 10 of the first block.
    if (p < 5)
        return 0;
    if (p < 10)
        return isSinglePlayer ? 1 : 10;
    if (p < 15)
        return isSinglePlayer ? 3 : 30;
    if (p < 20)
        return 90;
    return 210;
}

QSize RuzevodovirOptionMarkView::getPerfectSizeByText(const QString &text, const QFont &font, int width)
{
    if (const Measure &m = installedMeasure())
        return m(text, font, width);
    // Breaking anywhere keeps text without blanks within the width, and the tall rectangle gives
    // long texts room to run down.
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 20000), Qt::TextWrapAnywhere, text).size();
}

// Returns the measure installed before, so that a caller can put it back. It also changes the
// heights of RuzevodovirMyQuestionCell, which measures through the same method.
RuzevodovirOptionMarkView::Measure RuzevodovirOptionMarkView::setMeasure(Measure measure)
{
    Measure previous = std::move(installedMeasure());
    installedMeasure() = std::move(measure);
    return previous;
}

QLabel *RuzevodovirOptionMarkView::getLabelByText(const QString &text, const QFont &font, const QColor &color)
{
    // Created without a parent: the label belongs to the caller until it is put into a view.
    auto *label = new QLabel;
    label->setGeometry(0, 0, 300, 50);
    label->setWordWrap(true);
    label->setFont(font);
    ui::setTextColor(label, color);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(quiz::breakable(text));
    // Keeps the text as it was given, since the shown one has gone through quiz::breakable.
    label->setProperty("plainText", text);
    const QSize size = getPerfectSizeByText(text, font, 300);
    label->resize(size);
    return label;
}

QLabel *RuzevodovirOptionMarkView::getQuestionLabel(const QString &text)
{
    return getLabelByText(text, ui::systemFont(16), quiz::colors::questionTitle);
}

QLabel *RuzevodovirOptionMarkView::getAwardLabel(const QString &text)
{
    return getLabelByText(text, ui::systemFont(16), quiz::colors::award);
}

// Rebuilds the squares and sizes this view to them. The returned list view has no parent, so the
// caller has to place it and owns it until then; it is null when listForm is false.
QWidget *RuzevodovirOptionMarkView::setOptionMarkViewByArray(const RuzevodovirQuestionList &list, bool listForm,
                                                             bool isSinglePlayer)
{
    m_questionList = list;
    // Direct children are enough, because each deletes its own children with it. Without this the
    // squares of an earlier call would stay below the new ones, with the same icon tags.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    QWidget *listView = nullptr;
    int lastRowTop = 1; // an empty list makes the view 32 high
    int y = 5;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const RuzevodovirQuestion &q = *list.at(i);
        const int r = int(i / 10);
        const int c = int(i % 10);
        auto *square = new QuizImageView(this);
        // Squares are 28 wide with a gap of 3. Index 12 falls in row 1, column 2, and so stands at
        // x 69, y 34.
        square->setGeometry(7 + 31 * c, 3 + 31 * r, 28, 28);
        square->setImage(QStringLiteral("ruzevodovir_optionmark_bg"));
        auto *number = new QLabel(QString::number(i + 1), square);
        number->setGeometry(0, 0, 21, 21);
        number->setAlignment(Qt::AlignCenter);
        number->setFont(ui::systemFont(14));
        // As a style rule too: the playing screen styles its views, and a palette colour alone
        // would not reach the screen there.
        quiz::setRowTextColour(number, quiz::colors::text);
        // Covers the lower right quarter of the square. It is a child of this view and not of the
        // square, created later and therefore drawn above it.
        QuizImageView *icon = markIcon(this, QRect(square->x() + 14, square->y() + 14, 14, 14), q.isAnswer);
        ui::setTag(icon, IconTagBase + int(i));
        lastRowTop = 3 + 31 * r;
        if (!listForm)
            continue;
        if (!listView) {
            listView = new QWidget;
            listView->setGeometry(0, 0, 320, 50);
        }
        markIcon(listView, QRect(300, y + 2, 14, 14), q.isAnswer);
        const QString number1 = QString::number(i + 1);
        const QString tool = QStringLiteral("使用工具 - 50：50");
        const QFont descFont = ui::systemFont(16);
        // Each case with content starts at y and leaves y just below the last thing it placed; the
        // separator and the gap after the switch rely on that. An unlisted state adds no text and
        // leaves y alone.
        switch (q.isAnswer) {
        case 1: {
            QLabel *title = getQuestionLabel(QStringLiteral("%1.%2").arg(number1, q.question));
            title->setParent(listView);
            title->move(5, y);
            QLabel *desc = getLabelByText(q.name + (q.isUseTool ? tool : QString()) + QStringLiteral("答对该题"), descFont,
                                          quiz::colors::text);
            desc->setParent(listView);
            desc->move(5, title->geometry().bottom() + 1);
            y = desc->geometry().bottom() + 1;
            break;
        }
        case 0: {
            QLabel *title = getQuestionLabel(QStringLiteral("%1.%2").arg(number1, q.question));
            title->setParent(listView);
            title->move(5, y);
            const int boxTop = title->geometry().bottom() + 1;
            auto *box = new QWidget(listView);
            quiz::setGroundColour(box, quiz::colors::wrongBox);
            // A provisional place, because scoreLine is positioned from the box before the box
            // gets its final size.
            box->setGeometry(20, boxTop, 300, 50);
            QLabel *desc = getLabelByText(q.name + (q.isUseTool ? tool : QString()) + QStringLiteral("答错该题，本回合结束"),
                                          descFont, quiz::colors::text);
            desc->setParent(listView);
            desc->move(160 - desc->width() / 2, boxTop + 10);
            const qint64 points = earnedPointsForWrongAnswer(list, i, isSinglePlayer);
            QLabel *scoreLine = getLabelByText(
                (isSinglePlayer ? QStringLiteral("您获得%1分") : QStringLiteral("每人获得%1分")).arg(points), descFont,
                quiz::colors::text);
            scoreLine->setParent(listView);
            scoreLine->move(box->x() + box->width() / 2 - scoreLine->width() / 2, desc->geometry().bottom() + 1 + 5);
            // The final frame encloses both lines with 5 above, between and below them: two lines
            // of 20 make it 55 high.
            box->setGeometry(160 - (desc->width() + 5) / 2 - 5, desc->y() - 5, desc->width() + 15,
                             desc->height() + scoreLine->height() + 15);
            box->lower();
            // The box begins 5 below boxTop, so the 8 leaves 3 between its lower edge and the new
            // y.
            y = title->geometry().bottom() + 1 + box->height() + 8;
            break;
        }
        case 3: {
            QLabel *title = getLabelByText(QStringLiteral("%1.未知").arg(number1), ui::systemFont(16), quiz::colors::award);
            title->setParent(listView);
            title->move(5, y);
            // A name with "、" in it is taken as several players, and for them the note about the
            // tool is left out.
            const bool team = q.name.contains(QStringLiteral("、"));
            QLabel *desc = getLabelByText(q.name + (q.isUseTool && !team ? tool : QString()) + QStringLiteral("跳过了该题"),
                                          descFont, quiz::colors::text);
            desc->setParent(listView);
            desc->move(5, title->geometry().bottom() + 1);
            auto *strip = new QWidget(listView);
            quiz::setGroundColour(strip, quiz::colors::questionTitle);
            // Reaches from 8 above the title to 8 below the description, so that its lower edge
            // meets the separator, which is drawn at y + 8.
            strip->setGeometry(0, title->y() - 8, 320, desc->geometry().bottom() + 1 + 8 - (title->y() - 8));
            // Created after the labels, the strip would cover them if it were not put at the
            // bottom.
            strip->lower();
            y = desc->geometry().bottom() + 1;
            break;
        }
        case 2: {
            QLabel *title = getLabelByText(QStringLiteral("%1.未知").arg(number1), ui::systemFont(16), quiz::colors::award);
            title->setParent(listView);
            title->move(5, y);
            y = title->geometry().bottom() + 1;
            break;
        }
        default:
            break;
        }
        auto *separator = new QWidget(listView);
        quiz::setGroundColour(separator, quiz::colors::separator);
        separator->setGeometry(0, y + 8, 320, 1);
        // Leaves 8 on either side of the separator.
        y += 16;
        // After the questions 5, 10, 15 and so on comes a line with the block's points. For i = 4
        // in a team game it names 5 questions and 10 points each.
        if (i >= 1 && (i + 1) % 5 == 0) {
            const qint64 score = getScoreByQuestionIndex(i, isSinglePlayer);
            QLabel *award = getAwardLabel(
                (isSinglePlayer ? QStringLiteral("完成以上%1题，可获%2分") : QStringLiteral("完成以上%1题，每人可获%2分"))
                    .arg(i + 1)
                    .arg(score));
            award->setParent(listView);
            award->move(160 - award->width() / 2, y);
            y += award->height() + 16;
        }
    }
    auto *background = new QuizImageView(this);
    background->setImage(QStringLiteral("ruzevodovir_optionmark_bg"), 20, 20);
    // Two rows have lastRowTop 34, so the frame is 65 high and ends 3 below the last squares,
    // which reach 62.
    background->setGeometry(5, 0, 311, lastRowTop + 31);
    // Added last, the frame would otherwise lie over the squares.
    background->lower();
    // As wide as the frame reaches (5 + 311), so that the frame and the last column of squares show
    // whole instead of being cut at 311.
    resize(background->geometry().right() + 1, lastRowTop + 31);
    // An empty list still gives a view when the list form was asked for, so a caller that asked
    // for it does not get null.
    if (listForm && !listView)
        listView = new QWidget;
    // The height is known only now, after the last entry; it replaces the 50 from the start.
    if (listView)
        listView->setGeometry(0, 0, 320, y);
    return listView;
}

// Changes the icon of one square and nothing else: the question records and a list view already
// built keep their state.
void RuzevodovirOptionMarkView::updateMarkByState(int state, qint64 index)
{
    if (state < 0 || state > 3)
        return;
    // An index without a square finds no icon, and the cast then gives null, so the call does
    // nothing.
    if (auto *icon = dynamic_cast<QuizImageView *>(ui::viewWithTag(this, IconTagBase + int(index))))
        icon->setImage(iconForState(state));
}
