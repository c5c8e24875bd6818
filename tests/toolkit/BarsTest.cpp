/*
 * Checks toolkit widgets through what a user would see or set off: a bar split in the ratio of two
 * numbers, a button whose pieces move onto a common centre, and toolbars built from titles and
 * actions. Where something moves, ui::frame gives the place it is heading for while geometry() or
 * centerOf() gives where it is now, and times are checked as lower bounds with a generous limit
 * for the wait. The field toolbar tests share a screen with tagged fields; the toolbar finds the
 * active one by its tag, moves the focus and tells the screen, which records each call.
 */
#include "toolkit/BaseToolBar.h"
#include "toolkit/OverlapButton.h"
#include "toolkit/ProgressView.h"
#include "toolkit/TextFieldToolBar.h"

#include "platform/Animation.h"
#include "platform/View.h"
#include "platform/ViewController.h"
#include "support/Pixels.h"
#include "support/WidgetHelpers.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---- ratio bar ----------------------------------------------------------------------------------

TEST(RatioBar, StartsHalfAndHalfInItsTwoColours)
{
    // The bar stands at (10, 10), but its parts are placed in its own coordinates and so start at
    // 0.
    ProgressView bar(QRect(10, 10, 200, 20));
    EXPECT_EQ(bar.leftImageView()->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(bar.rightImageView()->geometry(), QRect(100, 0, 100, 20));
    EXPECT_EQ(bar.leftImageView()->palette().color(QPalette::Window), QColor(0, 144, 182));
    EXPECT_EQ(bar.rightImageView()->palette().color(QPalette::Window), QColor(157, 80, 0));
    // Both numbers are 0 and the parts are still equal: no ratio is drawn as half and half. The
    // labels do not exist until refreshPercentLabel() is first called.
    EXPECT_EQ(bar.leftNum(), 0);
    EXPECT_EQ(bar.rightNum(), 0);
    EXPECT_EQ(bar.leftLabel(), nullptr);
    // A radius of 10 is half the height of 20, which makes the ends half circles. The mask cuts
    // the corners off the widget itself.
    EXPECT_EQ(bar.property("cornerRadius").toDouble(), 10);
    EXPECT_TRUE(bar.mask().contains(QPoint(100, 10)));
    EXPECT_FALSE(bar.mask().contains(QPoint(0, 0))); // rounded away
}

TEST(RatioBar, PartsFollowTheTwoNumbers)
{
    // The left width is left / (left + right) of 200, rounded: 1 to 2 gives 66.67 and so 67,
    // leaving 133 for the right part. 0 to 0 has no quotient and falls back to 100.
    struct Case {
        double left, right;
        int leftWidth;
    } cases[] = {
        {3, 1, 150}, {0, 0, 100}, {5, 5, 100}, {1, 3, 50}, {7, 0, 200}, {0, 2, 0}, {1, 2, 67}, {0.5, 0.5, 100},
    };
    ProgressView bar(QRect(0, 0, 200, 16));
    for (const Case &c : cases) {
        // Without animation the parts are in place when the call returns, so their geometry can be
        // read at once.
        bar.setLeftNum(c.left, c.right, false);
        EXPECT_EQ(bar.leftNum(), c.left);
        EXPECT_EQ(bar.rightNum(), c.right);
        EXPECT_EQ(bar.leftImageView()->geometry(), QRect(0, 0, c.leftWidth, 16)) << c.left << ":" << c.right;
        // The right part takes what the rounded left part leaves, so the two meet without a gap or
        // an overlap.
        EXPECT_EQ(bar.rightImageView()->geometry(), QRect(c.leftWidth, 0, 200 - c.leftWidth, 16))
            << c.left << ":" << c.right;
    }
    // The numbers alone do not move the parts.
    bar.setLeftNum(1.0);
    // The last row left the parts at 100 each. Had 1 to 9 been applied, the left part would now be
    // 20 wide.
    bar.setRightNum(9.0);
    EXPECT_EQ(bar.leftImageView()->width(), 100);
}

TEST(RatioBar, AnimatedChangeTakesItsTime)
{
    ProgressView bar(QRect(0, 0, 200, 16));
    // Started before the change, so the time read at the end cannot come out shorter than the
    // animation really took.
    QElapsedTimer clock;
    clock.start();
    bar.setLeftNum(3, 1, true);
    EXPECT_TRUE(ui::isAnimating(bar.leftImageView()));
    EXPECT_EQ(ui::frame(bar.leftImageView()).width(), 150); // where it is heading
    ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(bar.rightImageView()); }, 5000));
    // Only a lower bound: a busy machine may stretch the animation, but it must not jump to its
    // end.
    EXPECT_GE(clock.elapsed(), 1150);
    EXPECT_EQ(bar.leftImageView()->geometry(), QRect(0, 0, 150, 16));
    EXPECT_EQ(bar.rightImageView()->geometry(), QRect(150, 0, 50, 16));
}

TEST(RatioBar, LabelsShowBothShares)
{
    // The share of 0 to 0 is written as 0.00% on both sides, although the parts are drawn half and
    // half in that case.
    struct Case {
        double left, right;
        const char *leftText, *rightText;
    } cases[] = {
        {3, 1, "75.00%", "25.00%"},
        {1, 2, "33.33%", "66.67%"},
        {5, 0, "100.00%", "0.00%"},
        {0, 0, "0.00%", "0.00%"}, // nothing counted yet
    };
    ProgressView bar(QRect(0, 0, 300, 40));
    for (const Case &c : cases) {
        bar.setLeftNum(c.left, c.right, false);
        bar.refreshPercentLabel();
        EXPECT_EQ(bar.leftLabel()->text(), QString::fromLatin1(c.leftText));
        EXPECT_EQ(bar.rightLabel()->text(), QString::fromLatin1(c.rightText));
    }
    QLabel *left = bar.leftLabel();
    // 10 from the left end, and 5 free above and below in a bar 40 high.
    EXPECT_EQ(left->geometry(), QRect(10, 5, 100, 30));
    // The right one ends at the bar's end, right-aligned.
    EXPECT_EQ(bar.rightLabel()->geometry(), QRect(240, 5, 60, 30));
    EXPECT_TRUE(bar.rightLabel()->alignment() & Qt::AlignRight);
    bar.refreshPercentLabel();
    // Compares the pointers: a refresh changes the text of the existing labels and does not make
    // new ones.
    EXPECT_EQ(bar.leftLabel(), left); // made once
}

TEST(RatioBar, WidensWithItsSuperview)
{
    QWidget host;
    host.resize(320, 100);
    auto *bar = new ProgressView(QRect(20, 10, 280, 20), &host);
    // Qt holds back the resize events of a hidden widget, so the host is shown before its size
    // changes.
    host.show();
    host.resize(420, 100);
    // The margins of 20 on both sides stay and the width takes the whole change: 420 - 40 = 380,
    // and 300 - 40 = 260 below. The height does not change.
    EXPECT_EQ(bar->geometry(), QRect(20, 10, 380, 20));
    host.resize(300, 100);
    EXPECT_EQ(bar->geometry(), QRect(20, 10, 260, 20));
}

TEST(RatioBar, Screenshot)
{
    QWidget window;
    window.resize(320, 110);
    // The window is white so that the rounded corners, where it shows through, can be told from
    // both bar colours.
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, Qt::white);
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    auto *believe = new ProgressView(QRect(20, 20, 180, 30), &window);
    believe->setLeftNum(3, 1, false);
    believe->refreshPercentLabel();
    auto *wide = new ProgressView(QRect(20, 64, 280, 30), &window);
    wide->setLeftNum(128, 256, false);
    wide->refreshPercentLabel();
    for (ProgressView *bar : {believe, wide})
        for (QLabel *label : {bar->leftLabel(), bar->rightLabel()}) {
            // White text differs from blue and brown alike, so the pixel counts at the end can
            // find the labels on the bars.
            QPalette lp = label->palette();
            lp.setColor(QPalette::WindowText, Qt::white);
            label->setPalette(lp);
        }
    window.show();
    const QString path = qmxtest::screenshot(&window, QStringLiteral("ratio_bar"));
    const QImage shot(path);
    // A screenshot that could not be loaded ends the test here, since the shares below would mean
    // nothing.
    ASSERT_FALSE(shot.isNull());

    // Regions away from the labels' text and the rounded ends, so that neither padding nor
    // antialiasing moves the result: each part is its colour, split where the numbers say.
    const QColor blue(0, 144, 182), brown(157, 80, 0), white(Qt::white);
    // Each region is the bar's origin plus an offset inside the bar. The first covers x 60 to 129
    // of a blue part that ends at 135; the last brown one starts at 97, just past the split at 93.
    // Moving a bar or changing its numbers means working these out again.
    const struct {
        const char *name;
        QRect region; // in the window
        QColor colour;
        double atLeast;
    } regions[] = {
        // 3 : 1 on 180 points: blue to x 135 of the bar, brown after it.
        {"3:1, blue part", QRect(20 + 60, 20 + 3, 70, 24), blue, 0.95},
        {"3:1, brown part above and below its label", QRect(20 + 140, 20 + 2, 20, 4), brown, 0.95},
        // 128 : 256 on 280 points: blue to x 93, brown after it.
        {"1:2, blue part", QRect(20 + 60, 64 + 3, 30, 24), blue, 0.95},
        {"1:2, brown part", QRect(20 + 97, 64 + 3, 100, 24), brown, 0.95},
        // Rounded ends: the corners of the bars' boxes show the window.
        {"corner of the first bar", QRect(20, 20, 3, 3), white, 0.99},
        {"corner of the second bar", QRect(20 + 277, 64 + 27, 3, 3), white, 0.99},
    };
    // The share, from 0 to 1, of the region's pixels that lie within 24 of the colour, so slight
    // differences in drawing do not count against it.
    const auto shareOf = [&shot](const QRect &region, const QColor &colour) {
        return double(qmxtest::countNear(shot, region, colour, 24)) / double(region.width() * region.height());
    };
    for (const auto &r : regions)
        EXPECT_GE(shareOf(r.region, r.colour), r.atLeast) << r.name;
    // The labels are written on the bars in white: some white in the left third of each bar.
    EXPECT_GT(shareOf(QRect(20 + 5, 20 + 5, 55, 20), white), 0.01);
    // The region has 55 x 20 = 1100 points, so a little more than 11 white ones are enough; the
    // exact shape of the letters does not matter.
    EXPECT_GT(shareOf(QRect(20 + 5, 64 + 5, 55, 20), white), 0.01);
}

// ---- overlap button -----------------------------------------------------------------------------

TEST(OverlapButtonTest, ThreePiecesConvergeOnTheFourth)
{
    OverlapButton button(QRect(0, 0, 120, 120));
    QWidget *base = button.baseView();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->parentWidget(), &button);
    QWidget *target = ui::viewWithTag(base, 53);
    ASSERT_NE(target, nullptr);
    const QPointF c = OverlapButton::centerOf(target);
    EXPECT_EQ(c, QPointF(60, 60));

    // For each piece, the tag, the point its first step leads to, and how long that step lasts.
    // The stops lie close around the centre at (60, 60): one 5 above it, one 5 to the left and 5
    // below, one 5 to the right.
    struct Piece {
        int tag;
        QPointF firstStop;
        qint64 firstMs;
    } pieces[] = {
        {50, {60, 55}, 600},
        {51, {55, 65}, 400},
        {52, {65, 60}, 700},
    };
    QElapsedTimer clock;
    clock.start();
    button.start();
    for (const Piece &p : pieces) {
        QWidget *piece = ui::viewWithTag(base, p.tag);
        ASSERT_NE(piece, nullptr) << p.tag;
        // Just after the start a piece is still away from the centre, while its frame already
        // names the first stop. QRectF is used because the centre of a QRect is rounded to whole
        // points.
        EXPECT_NE(OverlapButton::centerOf(piece), c) << p.tag;
        EXPECT_EQ(QRectF(ui::frame(piece)).center(), p.firstStop) << p.tag; // heading there first
    }
    // Each piece reaches the centre no sooner than its two steps allow.
    QHash<int, qint64> arrived;
    // The condition is asked again and again and notes the time at which each piece is first seen
    // at rest on the centre. Both parts are needed: a piece may be at rest between its two steps,
    // but then it stands on its first stop.
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            for (const Piece &p : pieces) {
                QWidget *piece = ui::viewWithTag(base, p.tag);
                if (!arrived.contains(p.tag) && !ui::isAnimating(piece) && OverlapButton::centerOf(piece) == c)
                    arrived.insert(p.tag, clock.elapsed());
            }
            return arrived.size() == 3;
        },
        6000));
    // The second step adds 400 ms and 50 ms are allowed for timer tolerance, so the piece with tag
    // 51 may arrive after 750 ms at the earliest and the one with tag 52 after 1050 ms.
    for (const Piece &p : pieces)
        EXPECT_GE(arrived.value(p.tag), p.firstMs + 400 - 50) << p.tag;
    EXPECT_EQ(OverlapButton::centerOf(target), c);
}

// ---- toolbars -----------------------------------------------------------------------------------

struct ItemShape {
    QString title;
    BaseToolBar::ItemStyle style;
    friend bool operator==(const ItemShape &a, const ItemShape &b) { return a.title == b.title && a.style == b.style; }
    // GoogleTest prints the items through this when a comparison fails; otherwise it would show
    // only their bytes.
    friend std::ostream &operator<<(std::ostream &os, const ItemShape &s)
    {
        return os << s.title.toStdString() << "/" << int(s.style);
    }
};

QList<ItemShape> shapes(const BaseToolBar &bar)
{
    QList<ItemShape> out;
    for (QAction *item : bar.items()) {
        const auto style = BaseToolBar::itemStyle(item);
        out << ItemShape{style == BaseToolBar::ItemStyle::FlexibleSpace ? QStringLiteral("<space>") : item->text(), style};
    }
    return out;
}

TEST(ToolBar, LastButtonInTheDoneStyleAfterAFlexibleSpace)
{
    using S = BaseToolBar::ItemStyle;
    const QString space = QStringLiteral("<space>");
    QStringList ran;
    // Makes an action that adds its name to the list. It keeps only the pointer to the name, which
    // is fine for the literals passed here.
    auto run = [&ran](const char *name) { return [&ran, name] { ran << QString::fromLatin1(name); }; };
    // Titles and actions are paired by position and the shorter list sets the number of buttons.
    // The space stands before the last button shown. Being last is not enough for the Done style:
    // a single button stays Bordered, and so does the second of three titles when only two actions
    // are given.
    struct Case {
        QStringList titles;
        int actions;
        QList<ItemShape> expected;
    } cases[] = {
        {{"取消", "确定"}, 2, {{"取消", S::Bordered}, {space, S::FlexibleSpace}, {"确定", S::Done}}},
        {{"上一项", "下一项", "完成"},
         3,
         {{"上一项", S::Bordered}, {"下一项", S::Bordered}, {space, S::FlexibleSpace}, {"完成", S::Done}}},
        {{"完成"}, 1, {{space, S::FlexibleSpace}, {"完成", S::Bordered}}},
        // An action without a title is left out; a title without an action is not shown.
        {{"取消", "确定"}, 3, {{"取消", S::Bordered}, {space, S::FlexibleSpace}, {"确定", S::Done}}},
        {{"取消", "保存", "确定"}, 2, {{"取消", S::Bordered}, {space, S::FlexibleSpace}, {"保存", S::Bordered}}},
    };
    for (const Case &c : cases) {
        QList<std::function<void()>> actions;
        for (int i = 0; i < c.actions; ++i)
            actions << run(i == 0 ? "a0" : i == 1 ? "a1" : "a2");
        BaseToolBar bar(nullptr, c.titles, actions);
        EXPECT_EQ(bar.geometry(), QRect(0, 0, 320, 44));
        EXPECT_EQ(shapes(bar), c.expected) << c.titles.join(',').toStdString();
    }

    BaseToolBar bar(nullptr, {QStringLiteral("取消"), QStringLiteral("确定")}, {run("cancel"), run("ok")});
    bar.show();
    ran.clear();
    // Taps the button's widget instead of triggering the action, which covers the way from the
    // click to the function. The reversed order shows that each button runs its own.
    qmxtest::tap(bar.widgetForAction(bar.itemWithTitle(QStringLiteral("确定"))));
    qmxtest::tap(bar.widgetForAction(bar.itemWithTitle(QStringLiteral("取消"))));
    EXPECT_EQ(ran, (QStringList{"ok", "cancel"}));
    auto *done = qobject_cast<QToolButton *>(bar.widgetForAction(bar.itemWithTitle(QStringLiteral("确定"))));
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->font().bold());
    // The flexible space pushes the done button to the right end.
    EXPECT_GT(done->geometry().x(), 200);
}

TEST(ToolBar, ActionsStopWithTheirTarget)
{
    int runs = 0;
    // Held by a pointer so that it can be destroyed while the toolbar lives on; the item then
    // still exists, but triggering it no longer runs the function.
    auto target = std::make_unique<QObject>();
    BaseToolBar bar(target.get(), {QStringLiteral("取消"), QStringLiteral("确定")}, {[&runs] { ++runs; }, [&runs] { ++runs; }});
    bar.items().first()->trigger();
    EXPECT_EQ(runs, 1);
    target.reset();
    bar.items().first()->trigger();
    EXPECT_EQ(runs, 1);
}

// Stands in for a screen with a form and records what the toolbar tells it, so the tests can check
// the tag and the number of calls.
class FormScreen : public ui::ViewController, public TextFieldToolBarDelegate {
public:
    QList<quint64> animated;
    int donePressed = 0;
    void TFAnimateView(quint64 tag) override { animated << tag; }
    void TFDonePressed() override { ++donePressed; }
};

class FieldToolBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen.resize(320, 480);
        // The tags run from 1 to the count given to the toolbar below; both have to change
        // together.
        for (int tag = 1; tag <= 2; ++tag) {
            auto *field = new QLineEdit(&screen);
            field->setGeometry(20, 40 * tag, 280, 30);
            ui::setTag(field, tag);
            fields << field;
        }
        bar = std::make_unique<TextFieldToolBar>(&screen, 2);
        screen.show();
        QApplication::setActiveWindow(&screen);
        // The window hands the keyboard to its first field when it opens; the tests choose.
        if (QWidget *focused = screen.focusWidget())
            focused->clearFocus();
    }
    QAction *previous() const { return bar->previousItem(); }
    QAction *next() const { return bar->nextItem(); }
    // Asks the screen and not the application, so the answer does not depend on the test's window
    // being the active one on the desktop.
    QWidget *active() const { return screen.focusWidget(); }

    FormScreen screen;
    QList<QLineEdit *> fields;
    // Declared after the screen and so destroyed before it, while the screen it was given still
    // exists.
    std::unique_ptr<TextFieldToolBar> bar;
};

TEST_F(FieldToolBar, ArrowsWalkTheNumberedFields)
{
    EXPECT_EQ(shapes(*bar).size(), 4);
    EXPECT_TRUE(previous()->isEnabled());
    EXPECT_TRUE(next()->isEnabled());
    EXPECT_EQ(bar->getFirstResponder(), nullptr);

    fields[0]->setFocus();
    ASSERT_EQ(bar->getFirstResponder(), fields[0]);
    // Giving a field the focus does not touch the arrows; they are updated when the toolbar moves.
    EXPECT_TRUE(previous()->isEnabled()); // nothing moved yet

    next()->trigger();
    EXPECT_EQ(active(), fields[1]);
    EXPECT_EQ(bar->getFirstResponder(), fields[1]);
    EXPECT_FALSE(next()->isEnabled());
    EXPECT_TRUE(previous()->isEnabled());

    // Called directly because the disabled button cannot be tapped. The screen is told all the
    // same, again with tag 2.
    bar->nextField(); // already last (its button is disabled): stays
    EXPECT_EQ(active(), fields[1]);

    previous()->trigger();
    EXPECT_EQ(active(), fields[0]);
    EXPECT_FALSE(previous()->isEnabled());
    EXPECT_TRUE(next()->isEnabled());

    bar->previousField(); // already first: stays
    EXPECT_EQ(active(), fields[0]);
    EXPECT_FALSE(previous()->isEnabled());
    // One entry for each call: the move to 2, the step that stayed at 2, the move to 1 and the
    // step that stayed at 1.
    EXPECT_EQ(screen.animated, (QList<quint64>{2, 2, 1, 1}));

    bar->doneItem()->trigger();
    EXPECT_EQ(screen.donePressed, 1);
    EXPECT_EQ(active(), fields[0]); // the toolbar leaves the keyboard to the screen
}

TEST_F(FieldToolBar, ArrowsDoNothingWithoutAnActiveTextField)
{
    next()->trigger(); // no field active
    EXPECT_TRUE(screen.animated.isEmpty());

    // A text view among the numbered fields is not a text field.
    delete fields.takeLast();
    // Takes over tag 2 from the deleted field. The toolbar still finds it as the active view, but
    // the arrows neither move the focus nor change their own state. It needs its own show(), since
    // a child added to a visible parent starts hidden.
    auto *notes = new QTextEdit(&screen);
    ui::setTag(notes, 2);
    notes->show();
    notes->setFocus();
    ASSERT_EQ(bar->getFirstResponder(), notes);
    previous()->trigger();
    next()->trigger();
    EXPECT_TRUE(screen.animated.isEmpty());
    EXPECT_EQ(active(), notes);
    EXPECT_TRUE(previous()->isEnabled());
    EXPECT_TRUE(next()->isEnabled());

    // A field outside the count is not the toolbar's.
    auto *other = new QLineEdit(&screen);
    ui::setTag(other, 3);
    other->show();
    other->setFocus();
    // The field has the focus, but its tag 3 is beyond the count of 2, so the toolbar does not
    // find it.
    EXPECT_EQ(bar->getFirstResponder(), nullptr);
}

TEST_F(FieldToolBar, CheckBarButtonFollowsTheTag)
{
    // The first tag switches the previous arrow off, and the last one, equal to the count, the
    // next arrow. 0 is neither and comes last in the table, so it also shows that a disabled arrow
    // is switched on again.
    struct Case {
        qint64 tag;
        bool previousEnabled, nextEnabled;
    } cases[] = {{1, false, true}, {2, true, false}, {0, true, true}};
    for (const Case &c : cases) {
        bar->checkBarButton(c.tag);
        EXPECT_EQ(previous()->isEnabled(), c.previousEnabled) << c.tag;
        EXPECT_EQ(next()->isEnabled(), c.nextEnabled) << c.tag;
    }
    // With a count of 1 the only field is first and last at once, so both arrows are off.
    TextFieldToolBar single(&screen, 1);
    single.checkBarButton(1);
    EXPECT_FALSE(single.previousItem()->isEnabled());
    EXPECT_FALSE(single.nextItem()->isEnabled());
}

} // namespace
