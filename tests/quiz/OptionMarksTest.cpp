// The marks of a game's questions (grid and list form), the score tiers and the player strip.
#include "QuizSupport.h"

#include "quiz/QuizImageView.h"
#include "quiz/RuzevodovirOptionMarkView.h"
#include "quiz/RuzevodovirPlayerView.h"

#include "platform/View.h"
#include "support/Contrast.h"
#include "support/WidgetHelpers.h"
#include "quiz/QuizPalette.h"

#include <QImage>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace quiztest;

namespace {

// Reads the text from the dynamic property "plainText", not from QLabel::text(). A label without
// that property gives an empty string.
QString plain(const QLabel *label)
{
    return label->property("plainText").toString();
}

// Searches the whole subtree, so nested labels count too. Labels without the property add empty
// strings, which is harmless because callers look for exact texts or filter by prefix.
QStringList texts(QWidget *root)
{
    QStringList all;
    for (QLabel *l : root->findChildren<QLabel *>())
        all << plain(l);
    return all;
}

// One row of the table: how many questions go in, the view height expected, and where the last
// square must end up. With no questions there is no last square, so that rectangle stays null and
// goes unchecked.
struct GridCase {
    int count;
    int height;
    QRect last; // the last square
};

class MarksGridTable : public ::testing::TestWithParam<GridCase> {};

// Checks the grid against a formula: squares of 28 on a pitch of 31, starting at (7, 3), ten to a
// row. The tenth begins at 7 + 31 * 9 = 286 and ends at 314, inside the 320 wide screen.
TEST_P(MarksGridTable, TenSquaresARow)
{
    QuizDevice dev;
    const GridCase &c = GetParam();
    QList<int> states;
    // The states cycle through 1, 0, 2, 3 and 7, so each filled grid mixes them and index 4
    // already carries the 7.
    for (int i = 0; i < c.count; ++i)
        states << QList<int>{1, 0, 2, 3, 7}.at(i % 5);
    RuzevodovirOptionMarkView marks;
    // With the second argument false the marks are drawn in the view itself and nothing is
    // returned. When it is true, as in the list tests below, the call returns a separate widget.
    EXPECT_EQ(marks.setOptionMarkViewByArray(questions(states), false, false), nullptr);
    EXPECT_EQ(marks.height(), c.height);
    // The frame and every square lie inside the view, which fits the screen's width.
    EXPECT_LE(marks.width(), 320);
    // Direct children only, because geometry() is relative to the parent. A deeper widget's
    // rectangle could not be compared with this view's rect.
    for (QWidget *part : marks.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(marks.rect().contains(part->geometry())) << part->geometry().x() << "+" << part->width();
    for (int i = 0; i < c.count; ++i) {
        // Icons are found by tag, base plus question index, so a grid that skips or misnumbers one
        // stops here.
        auto *icon = dynamic_cast<QuizImageView *>(ui::viewWithTag(&marks, RuzevodovirOptionMarkView::IconTagBase + i));
        ASSERT_TRUE(icon) << i;
        // The icon fills the lower right quarter of its square: question 0 has its square at (7,
        // 3) and its icon at (21, 17), 14 by 14.
        const QRect square(7 + 31 * (i % 10), 3 + 31 * (i / 10), 28, 28);
        EXPECT_EQ(icon->geometry(), QRect(square.x() + 14, square.y() + 14, 14, 14));
        EXPECT_EQ(icon->imageName(), RuzevodovirOptionMarkView::iconForState(states.at(i)));
    }
    if (c.count > 0) {
        // Ties the formula used in the loop to the literal rectangle in the table. For 23
        // questions the last index is 22, so column 2, row 2: x = 7 + 62 = 69, y = 3 + 62 = 65.
        EXPECT_EQ(QRect(7 + 31 * ((c.count - 1) % 10), 3 + 31 * ((c.count - 1) / 10), 28, 28), c.last);
        bool numbered = false;
        // Numbers shown to the user start at 1, so the last label carries the count itself.
        for (QLabel *l : marks.findChildren<QLabel *>())
            numbered = numbered || l->text() == QString::number(c.count);
        EXPECT_TRUE(numbered);
    }
}

// Heights follow 3 + 31 per started row: 34, 65 and 96 for one, two and three rows. An empty list
// still keeps a height of 32.
INSTANTIATE_TEST_SUITE_P(Grids, MarksGridTable,
                         ::testing::Values(GridCase{0, 32, {}}, GridCase{10, 34, QRect(286, 3, 28, 28)},
                                           GridCase{20, 65, QRect(286, 34, 28, 28)},
                                           GridCase{23, 96, QRect(69, 65, 28, 28)}));

TEST(OptionMarksTest, NumbersAreWhiteOnTheSquaresInsideAStyledScreen)
{
    QuizDevice dev;
    // The playing screen styles itself and its scroll view; the marks sit inside.
    QWidget screen;
    // An unscoped QWidget rule cascades to every descendant, the number labels included, so this
    // shows whether the marks' own colours survive an ancestor's style sheet.
    screen.setStyleSheet(QStringLiteral("QWidget{background:transparent}"));
    auto *marks = new RuzevodovirOptionMarkView;
    marks->setParent(&screen);
    marks->setOptionMarkViewByArray(questions({1, 0, 2}), false, false);
    screen.resize(320, 100);
    screen.show();
    for (const QString &n : {QStringLiteral("1"), QStringLiteral("3")}) {
        QLabel *number = nullptr;
        for (QLabel *l : marks->findChildren<QLabel *>())
            if (l->text() == n)
                number = l;
        ASSERT_TRUE(number) << n.toStdString();
        // The label is drawn over an image already filled with the playing ground. DrawChildren
        // leaves out the window background, so that fill stays behind the digits and contrast is
        // measured against the colour the player sees.
        QImage picture(number->size(), QImage::Format_ARGB32);
        picture.fill(quiz::colors::playingGround);
        number->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        const qmxtest::StrongestPixel digit = qmxtest::strongestPixel(picture, picture.rect(), quiz::colors::playingGround);
        // 4.5 is the usual WCAG minimum contrast for normal text. Contrast alone would also accept
        // dark digits on a light ground, hence the luminance check after it.
        EXPECT_GE(digit.contrast, 4.5) << n.toStdString() << " " << digit.color.name().toStdString();
        EXPECT_GT(qmxtest::relativeLuminance(digit.color), 0.5) << "light digits, " << digit.color.name().toStdString();
    }
}

TEST(OptionMarksTest, UpdateChangesOnlyForKnownStates)
{
    QuizDevice dev;
    RuzevodovirOptionMarkView marks;
    marks.setOptionMarkViewByArray(questions({2, 2, 2}), false, false);
    // Looks the icon up afresh on each call, so the check holds even if an update were to replace
    // the widget.
    auto icon = [&] {
        return dynamic_cast<QuizImageView *>(ui::viewWithTag(&marks, RuzevodovirOptionMarkView::IconTagBase + 1))->imageName();
    };
    const struct {
        int state;
        const char *icon;
    } steps[] = {{0, "ruzevodovir_wrong_icon"}, {1, "ruzevodovir_right_icon"}, {3, "ruzevodovir_unkonwn_icon"},
                 {5, "ruzevodovir_unkonwn_icon"}, {-1, "ruzevodovir_unkonwn_icon"}};
    // The steps build on each other, all on the middle square: 0 and 1 set their own icons, 3
    // replaces the right icon with the unknown one, and after 5 and -1 the unknown icon is still
    // showing.
    for (const auto &s : steps) {
        marks.updateMarkByState(s.state, 1);
        EXPECT_EQ(icon(), QString::fromLatin1(s.icon)) << s.state;
    }
    // There are only three squares, so index 40 finds no icon. The call has to return quietly;
    // nothing is asserted after it.
    marks.updateMarkByState(1, 40); // no such square
}

// Indexes start at 0 and each block of five questions shares one score. A team climbs 10, 30, 90,
// 210, 410, while a single player gets 1, 3 and then stays at 9 from index 10 to 24.
TEST(OptionMarksTest, ScoreTiers)
{
    const qint64 multi[] = {10, 10, 10, 10, 10, 30, 30, 30, 30, 30, 90, 90, 90, 90, 90,
                            210, 210, 210, 210, 210, 410, 410, 410, 410, 410};
    const qint64 single[] = {1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    for (int p = 0; p < 25; ++p) {
        EXPECT_EQ(RuzevodovirOptionMarkView::getScoreByQuestionIndex(p, false), multi[p]) << p;
        EXPECT_EQ(RuzevodovirOptionMarkView::getScoreByQuestionIndex(p, true), single[p]) << p;
    }
}

// A wrong answer leaves the score of the last full block of five before it: wrong at 7 means
// questions 0 to 4 are complete, so 10 for a team and 1 for a single player. A skip inside an
// otherwise complete block spoils that block: wrong at 12 would give 30, but a skip at 6 brings it
// down to 10. In the cases from index 15 on, both modes expect the same amount.
TEST(OptionMarksTest, EarnedPointsOfAWrongAnswer)
{
    const struct {
        int wrong;
        int skipAt; // -1 none
        qint64 multi;
        qint64 single;
    } cases[] = {{3, -1, 0, 0},   {7, -1, 10, 1},  {12, -1, 30, 3},  {22, -1, 210, 210},
                 {3, 1, 0, 0},    {7, 3, 0, 0},    {12, 6, 10, 1},   {22, 17, 90, 90},
                 {7, 9, 10, 1},   // a skip after the wrong answer changes nothing
                 // the first question of each tier
                 {4, -1, 0, 0},   {5, -1, 10, 1},  {10, -1, 30, 3},  {15, -1, 90, 90}, {20, -1, 210, 210}};
    for (const auto &c : cases) {
        // All other questions are right, even those after the wrong one, so the case also shows
        // that later right answers add nothing.
        QList<int> states(25, 1);
        states[c.wrong] = 0;
        if (c.skipAt >= 0)
            states[c.skipAt] = 3;
        const RuzevodovirQuestionList list = questions(states);
        EXPECT_EQ(RuzevodovirOptionMarkView::earnedPointsForWrongAnswer(list, c.wrong, false), c.multi) << c.wrong << " " << c.skipAt;
        EXPECT_EQ(RuzevodovirOptionMarkView::earnedPointsForWrongAnswer(list, c.wrong, true), c.single) << c.wrong << " " << c.skipAt;
    }
}

// A team game that ended at the ninth question: seven right, one skipped, one wrong, the rest
// still open. Each kind of row has its own wording, and the names and tool flags decide the
// sentence under it.
TEST(OptionMarksTest, ListFormOfAFinishedTeamGame)
{
    QuizDevice dev;
    QList<int> states(25, 2);
    for (int i = 0; i < 7; ++i)
        states[i] = 1;
    states[7] = 3;
    states[8] = 0;
    RuzevodovirQuestionList list = questions(states);
    list[0]->name = QStringLiteral("老周");
    list[0]->isUseTool = true;
    list[7]->name = QStringLiteral("老周、小鹿");
    list[7]->isUseTool = true;
    list[8]->name = QStringLiteral("小鹿");
    RuzevodovirOptionMarkView marks;
    // The caller owns the returned list. Declared after marks, it is also destroyed first.
    std::unique_ptr<QWidget> listView(marks.setOptionMarkViewByArray(list, true, false));
    ASSERT_TRUE(listView);
    const QStringList all = texts(listView.get());
    EXPECT_TRUE(all.contains(QStringLiteral("1.") + list[0]->question));
    EXPECT_TRUE(all.contains(QStringLiteral("老周使用工具 - 50：50答对该题")));
    // Rows count from 1, so this is index 7. A skipped question hides its text just as an open one
    // does, such as number 25 below.
    EXPECT_TRUE(all.contains(QStringLiteral("8.未知")));
    EXPECT_TRUE(all.contains(QStringLiteral("老周、小鹿跳过了该题"))); // no 50:50 text for a team's skip
    EXPECT_TRUE(all.contains(QStringLiteral("小鹿答错该题，本回合结束")));
    EXPECT_TRUE(all.contains(QStringLiteral("每人获得10分"))); // the skip at 7 counts: the first five were done
    EXPECT_TRUE(all.contains(QStringLiteral("25.未知")));
    QStringList awards;
    for (const QString &t : all) {
        if (t.startsWith(QStringLiteral("完成以上")))
            awards << t;
    }
    // Comparing whole lists checks the order and that no award line appears twice, and an award
    // follows each block of five even where the game never got that far.
    EXPECT_EQ(awards, QStringList({"完成以上5题，每人可获10分", "完成以上10题，每人可获30分", "完成以上15题，每人可获90分",
                                   "完成以上20题，每人可获210分", "完成以上25题，每人可获410分"}));
    // More than 20 pixels for each of the 25 questions, a sign that the rows were laid out and not
    // piled on one another.
    EXPECT_GT(listView->height(), 25 * 20);
    listView->resize(320, listView->height());
    listView->setAttribute(Qt::WA_StyledBackground);
    // The object name selector keeps the blue ground on the list itself; a plain QWidget rule
    // would also paint every label.
    listView->setStyleSheet(QStringLiteral("QWidget#quizList{background:#1d3a66}"));
    listView->setObjectName(QStringLiteral("quizList"));
    qmxtest::screenshot(listView.get(), QStringLiteral("quiz_marks_list_team"));
}

// Fifteen questions give only three award lines, worded for one person. The wrong answer at index
// 11 lies past ten right ones, so the player keeps 3 points.
TEST(OptionMarksTest, ListFormOfASinglePlayerGame)
{
    QuizDevice dev;
    QList<int> states(15, 1);
    states[11] = 0;
    RuzevodovirOptionMarkView marks;
    std::unique_ptr<QWidget> listView(marks.setOptionMarkViewByArray(questions(states), true, true));
    ASSERT_TRUE(listView);
    QStringList awards;
    for (const QString &t : texts(listView.get())) {
        if (t.startsWith(QStringLiteral("完成以上")))
            awards << t;
    }
    EXPECT_EQ(awards, QStringList({"完成以上5题，可获1分", "完成以上10题，可获3分", "完成以上15题，可获9分"}));
    EXPECT_TRUE(texts(listView.get()).contains(QStringLiteral("您获得3分")));
}

TEST(PlayerStripTest, FivePlayersARow)
{
    QuizDevice dev;
    // One player, a full row, and seven, which puts the last two in a second row 65 pixels lower.
    for (int count : {1, 5, 7}) {
        RuzevodovirUserList players;
        for (int i = 0; i < count; ++i) {
            RuzevodovirUser u;
            u.userId = QString::number(10001 + i);
            u.name = QStringLiteral("股友%1").arg(i + 1);
            u.state = QList<int>{1, 0, 2, 3, 9}.at(i % 5);
            players.append(u);
        }
        RuzevodovirPlayerView strip;
        strip.setCanGoFriendPage(false);
        strip.setPlayersArray(players);
        for (int i = 0; i < count; ++i) {
            const QRect avatar(8 + (i % 5) * 55, 20 + (i / 5) * 65, 45, 45);
            QLabel *name = nullptr;
            // The strip has no parent here and holds its name labels directly. In the next test,
            // where it has one, they sit in a band on the page instead.
            for (QLabel *l : strip.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (l->text() == players.at(i).name)
                    name = l;
            }
            ASSERT_TRUE(name);
            // QRect::bottom() is y + height - 1. The first avatar spans 20 to 64, so its name
            // starts at 67, and at x = 1 because the label is wider than the picture.
            EXPECT_EQ(name->geometry(), QRect(avatar.x() - 7, avatar.bottom() + 3, 58, 21));
            auto *icon = strip.findChild<QuizImageView *>(QStringLiteral("playerState%1").arg(i));
            // The expected icon comes from the view's own mapping, and an empty name means that no
            // icon widget may exist for that player.
            const QString expected = RuzevodovirPlayerView::stateIcon(players.at(i).state);
            if (expected.isEmpty()) {
                EXPECT_FALSE(icon);
            } else {
                ASSERT_TRUE(icon);
                // Flush with the avatar's lower right corner: for the first one, right() is 52, so
                // the icon covers 35 to 52.
                EXPECT_EQ(icon->geometry(), QRect(avatar.right() - 17, avatar.bottom() - 17, 18, 18));
                EXPECT_EQ(icon->imageName(), expected);
            }
        }
    }
}

// The strip is 75 high and ends at 114, but the names reach down to 127. Qt clips a child to its
// parent, so the names live in a band that belongs to the page and has to follow the strip by
// itself.
TEST(PlayerStripTest, TheStripKeepsItsHeightAndTheNamesHangBelowItUncut)
{
    QuizDevice dev;
    QWidget page;
    page.resize(320, 400);
    RuzevodovirUserList players;
    for (const char *name : {"江南价投", "短线小鹿", "老周看盘", "量化阿杰", "新手小白"}) {
        RuzevodovirUser u;
        u.userId = QString::number(10001 + players.size());
        u.name = QString::fromUtf8(name);
        u.state = 2;
        players.append(u);
    }
    auto *strip = new RuzevodovirPlayerView(QRect(0, 40, 320, 75), &page);
    strip->setPlayersArray(players);
    page.show();
    EXPECT_EQ(strip->geometry(), QRect(0, 40, 320, 75));
    ASSERT_EQ(strip->nameLabels().size(), players.size());
    QWidget *band = strip->nameBand();
    ASSERT_TRUE(band);
    EXPECT_EQ(band->parentWidget(), &page);
    // The band lies over whatever the page shows below the strip, and without this attribute it
    // would take the clicks meant for that content.
    EXPECT_TRUE(band->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Compares in page coordinates, since the labels and the strip have different parents. For top
    // 40 the avatars end at 104 and the names start at 107.
    const auto namesAt = [&](int top) {
        for (int i = 0; i < players.size(); ++i) {
            QLabel *name = strip->nameLabels().at(i);
            const QRect avatar(8 + i * 55, top + 20, 45, 45);
            EXPECT_EQ(QRect(name->mapTo(&page, QPoint(0, 0)), name->size()),
                      QRect(avatar.x() - 7, avatar.bottom() + 3, 58, 21)) << i;
            EXPECT_GT(name->geometry().bottom() + band->y(), strip->geometry().bottom()) << "below the strip";
            // A label cut off by its parent would have a visible region smaller than its own rect.
            // The region is empty while hidden, so the page must be shown first.
            EXPECT_EQ(name->visibleRegion().boundingRect(), name->rect()) << i;
            EXPECT_TRUE(name->isVisible());
        }
    };
    namesAt(40);
    // The names follow the strip: a move, hiding, and the strip's end.
    strip->move(0, 120);
    namesAt(120);
    strip->hide();
    // Hiding a widget hides its children but not its siblings, so the strip has to pass hide and
    // show on to the band.
    EXPECT_FALSE(strip->nameLabels().first()->isVisible());
    strip->show();
    EXPECT_TRUE(strip->nameLabels().first()->isVisible());
    QPointer<QWidget> gone = band;
    delete strip;
    // Both ways of ending the band are accepted, deletion at once or later, as long as it no
    // longer shows once the strip is gone.
    EXPECT_TRUE(gone.isNull() || !gone->isVisible());
    // Deferred deletions otherwise wait for the event loop, so they are delivered by hand before
    // the last check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

} // namespace
