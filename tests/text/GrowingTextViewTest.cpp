// The growing text view: the counting rule, its count label, the line heights and growth, and how
// the typed changes reach its owner.
#include "platform/Animation.h"
#include "platform/InputPalette.h"
#include "platform/Palette.h"
#include "support/WidgetHelpers.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QColor labelColor(const QLabel *label)
{
    // The label's colour is set by style sheet; the polished palette carries it.
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
}

// A shown screen with the view as its child. The screen owns the view, so the raw pointer must not
// be deleted and is valid only as long as the Host. Height animation is off, so a test can read
// the new height right after setText; the test of the animation turns it on again.
struct Host {
    Host()
    {
        screen = std::make_unique<QWidget>();
        screen->resize(320, 568);
        view = new HPGrowingTextView(QRect(10, 100, 240, 35), screen.get());
        view->setAnimateHeightChange(false);
        screen->show();
    }
    std::unique_ptr<QWidget> screen;
    HPGrowingTextView *view;
};

} // namespace

// The halves of the whole string are added first and rounded up once at the end. "abc" is 1.5 and
// gives 2, while two accented letters are 1 and stay 1; rounding each character would make them 2.
TEST(GrowingTextCount, TheRuleCountsChineseOneAndEverythingElseHalfRoundedUp)
{
    // The emoji is two UTF-16 units and counts as two halves. That shows in the case with "a"
    // behind it: 1.5 gives 2, where a single half for the emoji would give 1.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // beyond the basic plane
    struct Case {
        QString text;
        qint64 count;
    } cases[] = {
        {"", 0},
        {"a", 1},
        {"abc", 2},
        {"abcd", 2},
        {QString::fromUtf8("中文"), 2},
        {QString::fromUtf8("a中"), 2},
        {emoji, 1},
        {emoji + "a", 2},
        {QString::fromUtf8("é"), 1},       // two UTF-8 bytes: half
        {QString::fromUtf8("éé"), 1},
        {QString::fromUtf8("，？"), 2},      // full-width punctuation: three bytes
        {QString(QChar(0x07FF)) + QChar(0x0800), 2}, // the last two-byte and the first three-byte character
        {QString(QChar(0xD83D)), 1},          // a lone half of a pair
        {"a\n", 1},
        {QString(140, QChar(0x4E2D)), 140},
        {QString(280, 'a'), 140},
        {QString(281, 'a'), 141},
        {QString(10000, 'x'), 5000},
    };
    // The message shows at most 20 characters, since one case is 10000 long.
    for (const Case &c : cases)
        EXPECT_EQ(HPGrowingTextView::getTextLenthByString(c.text), c.count) << qPrintable(c.text.left(20));
}

TEST(GrowingTextLook, AnEdgeShowsAllRoundWhateverTheCorners)
{
    // The edge is painted by the view; the text inside must not cover it, square corners or round.
    for (const float radius : {0.0f, 4.0f}) {
        // A new host for each radius, so that nothing set for the square corners is left over for
        // the round ones.
        Host host;
        host.view->setMinNumberOfLines(6);
        host.view->setMaxNumberOfLines(6);
        host.view->setBackgroundColor(Qt::white);
        host.view->setBorderColor(QColor(200, 0, 0), 1);
        host.view->setCornerRadius(radius);
        // grab() paints the view together with its children, so an inner text view lying over the
        // edge would show up here.
        const QImage image = host.view->grab().toImage();
        ASSERT_FALSE(image.isNull());
        // Sizes come from the image and not from the view, as a grab can hold more pixels than
        // points on a scaled display.
        const int w = image.width(), h = image.height();
        // The middle of each side, far from the corners, where a radius would leave no edge to
        // find.
        const QPoint edges[] = {{w / 2, 0}, {w / 2, h - 1}, {0, h / 2}, {w - 1, h / 2}};
        for (const QPoint &at : edges) {
            const QColor c = image.pixelColor(at);
            // The limits leave room for an edge blended with its surroundings. White has the red
            // but fails on green, so an edge covered by the white text area is still noticed.
            EXPECT_TRUE(c.red() > 150 && c.green() < 120) << "radius " << radius << " at " << at.x() << "," << at.y()
                                                          << ": " << c.name().toStdString();
        }
        // Inside, the white.
        EXPECT_EQ(image.pixelColor(w / 2, h / 2), QColor(Qt::white)) << radius;
    }
}

TEST(GrowingTextCount, TheLabelShowsCountAndLimitAndTurnsRedBeyondIt)
{
    Host host;
    QLabel *label = host.view->textCountLabel();
    ASSERT_NE(label, nullptr);
    // A new view starts with a limit of 140, before any setter is called.
    EXPECT_EQ(label->text(), "0/140");
    struct Case {
        qint64 limit;
        QString text;
        QString label;
        QColor color;
    } cases[] = {
        {140, QString(140, QChar(0x4E2D)), "140/140", ui::colors::growingTextHint},
        {140, QString(141, QChar(0x4E2D)), HPGrowingTextView::OverLimitText, ui::colors::growingTextOverLimit},
        {140, QString(280, 'a'), "140/140", ui::colors::growingTextHint},
        {140, QString(281, 'a'), HPGrowingTextView::OverLimitText, ui::colors::growingTextOverLimit},
        {140, "", "0/140", ui::colors::growingTextHint},
        {10, "abc", "2/10", ui::colors::growingTextHint},
        {-1, QString(10000, 'x'), QString::fromUtf8("5000/字符"), ui::colors::growingTextHint},
        {-1, QString(3, QChar(0x4E2D)), QString::fromUtf8("3/字符"), ui::colors::growingTextHint},
    };
    for (const Case &c : cases) {
        // The limit goes first, because setting it puts the label back to "0/limit"; the text that
        // follows brings the count in.
        host.view->setMaxTextLimitCount(c.limit);
        host.view->setText(c.text);
        EXPECT_EQ(label->text(), c.label) << c.limit << " " << c.text.size();
        EXPECT_EQ(labelColor(label), c.color) << c.limit << " " << c.text.size();
        EXPECT_EQ(host.view->count(), HPGrowingTextView::getTextLenthByString(c.text));
    }
    // A new limit shows "0/limit" until the next change, whatever the text holds; -1 the count.
    host.view->setText("abcdef");
    host.view->setMaxTextLimitCount(50);
    EXPECT_EQ(label->text(), "0/50");
    host.view->setMaxTextLimitCount(-1);
    EXPECT_EQ(label->text(), QString::fromUtf8("3/字符"));
}

TEST(GrowingTextCount, AReplacedLabelIsGoneAndTheNewOneIsTheScreens)
{
    Host host;
    // The QPointer turns null when the label is deleted. No event loop runs before the check, so
    // the setter has to free the old label at once and not later.
    QPointer<QLabel> own = host.view->textCountLabel();
    ASSERT_TRUE(own);
    // Its parent is the screen and must stay so; the view only writes to it.
    auto *mine = new QLabel(host.screen.get());
    host.view->setTextCountLabel(mine);
    EXPECT_TRUE(own.isNull()) << "the view's own label is freed";
    EXPECT_EQ(mine->parentWidget(), host.screen.get()) << "the screen places its label";
    host.view->setText(QString(3, QChar(0x4E2D)));
    EXPECT_EQ(mine->text(), "3/140");
    // Passing null removes the replaced label as well. The pointer may be dangling from here on,
    // so the next line only looks for its address among the children.
    host.view->setTextCountLabel(nullptr);
    EXPECT_TRUE(host.screen->findChildren<QLabel *>().indexOf(mine) < 0);
}

TEST(GrowingTextLines, AViewFromALayoutTakesItsLinesFromItsHeight)
{
    // Up to 36 points is one line, and every further 20 points begun add another. 56 is exactly 20
    // more and gives 2, 57 goes one point beyond that and gives 3.
    struct Case {
        double height;
        int lines;
    } rule[] = {{36, 1}, {35, 1}, {37, 2}, {56, 2}, {57, 3}, {76, 3}, {96, 4}};
    for (const Case &c : rule)
        EXPECT_EQ(HPGrowingTextView::linesForLayoutHeight(c.height), c.lines) << c.height;

    QWidget screen;
    // A height of several lines makes a box: 76 is three lines, used as both minimum and maximum,
    // so it does not grow, and it has an edge.
    auto *box = HPGrowingTextView::fromLayout(QRect(10, 10, 280, 76), &screen);
    EXPECT_EQ(box->minNumberOfLines(), 3);
    EXPECT_EQ(box->maxNumberOfLines(), 3);
    EXPECT_EQ(box->minHeight(), box->maxHeight());
    EXPECT_EQ(box->borderWidth(), 1.0f);
    EXPECT_EQ(box->borderColor(), ui::colors::growingTextBoxBorder);

    // A height of one line makes a growing field instead: it starts at one line, may reach three
    // and has no edge.
    auto *line = HPGrowingTextView::fromLayout(QRect(10, 100, 280, 36), &screen);
    EXPECT_EQ(line->minNumberOfLines(), 1);
    EXPECT_EQ(line->maxNumberOfLines(), 3);
    EXPECT_LT(line->minHeight(), line->maxHeight());
    EXPECT_EQ(line->borderWidth(), 0.0f);
}

TEST(GrowingTextLines, TheViewGrowsWithItsLinesUpToTheMaximumAndShrinksBack)
{
    Host host;
    HPGrowingTextView *view = host.view;
    const int min = view->minHeight();
    const int max = view->maxHeight();
    ASSERT_GT(min, 20);
    // The minimum holds the margins as well as one line, so the maximum is not simply three times
    // as much. With a minimum of 35 the bound is 50.
    ASSERT_GT(max, 2 * min - 20) << "three lines are much taller than one";
    EXPECT_EQ(view->height(), min);

    view->setText("abc");
    EXPECT_EQ(view->height(), min);
    // A text ending in a line break grows by that empty line.
    view->setText("abc\n");
    // Remembered as measured, since the height of a line depends on the font; the way back down
    // must end at this same value.
    const int two = view->height();
    EXPECT_GT(two, min);
    EXPECT_LT(two, max);
    // Two breaks make three lines, the last two of them empty, which is the maximum of a new view.
    view->setText("abc\n\n");
    EXPECT_EQ(view->height(), max);
    // 41 lines: the height stops at the maximum and the inner view takes over by scrolling.
    view->setText(QString(40, QChar('\n')));
    EXPECT_EQ(view->height(), max) << "no taller than three lines";
    EXPECT_TRUE(view->internalTextView()->isScrollEnabled());
    view->setText("abc\n");
    EXPECT_EQ(view->height(), two);
    view->setText("");
    EXPECT_EQ(view->height(), min);
    // Scrolling has to go off again once the text fits, not only come on.
    EXPECT_FALSE(view->internalTextView()->isScrollEnabled());
}

TEST(GrowingTextLines, AHeightChangeIsAnnouncedBeforeAndAfterItsAnimation)
{
    Host host;
    HPGrowingTextView *view = host.view;
    // Host turned this off; here the time between the two announcements is the subject.
    view->setAnimateHeightChange(true);
    QStringList events;
    HPGrowingTextViewDelegate d;
    // Each entry holds the height announced and the height the view has at that moment, so the log
    // shows whether the call came before or after the change.
    d.willChangeHeight = [&](HPGrowingTextView *, float h) {
        events << QStringLiteral("will %1 at %2").arg(h).arg(view->height());
    };
    d.didChangeHeight = [&](HPGrowingTextView *, float h) {
        events << QStringLiteral("did %1 at %2").arg(h).arg(view->height());
    };
    d.growingTextViewDidChange = [&](HPGrowingTextView *) { events << "change"; };
    view->setDelegate(d);
    const int min = view->minHeight();
    view->setText("a\nb");
    // The last event comes only when the animation is over, so the test waits for all three.
    ASSERT_TRUE(qmxtest::waitFor([&] { return events.size() >= 3; }, 3000));
    const int h = view->height();
    EXPECT_GT(h, min);
    // The view still has its old height at "will", the text change is told while the animation is
    // under way, and at "did" both numbers are the new height. One arg() call fills both %1 marks.
    // The announced float must be a whole number to print like the int.
    EXPECT_EQ(events, (QStringList{QStringLiteral("will %1 at %2").arg(h).arg(min), "change",
                                   QStringLiteral("did %1 at %1").arg(h)}));
    events.clear();
    view->setText("a");
    ASSERT_TRUE(qmxtest::waitFor([&] { return events.size() >= 3; }, 3000));
    // Shrinking goes through the same three events and ends at the minimum.
    EXPECT_EQ(view->height(), min);
}

TEST(GrowingTextChanges, TheOwnersRulesDecideEveryTypedChange)
{
    Host host;
    HPGrowingTextView *view = host.view;
    HPTextViewInternal *inner = view->internalTextView();
    struct Proposal {
        int location, length;
        QString replacement;
    };
    QList<Proposal> proposals;
    int changes = 0;
    HPGrowingTextViewDelegate d;
    // Records the proposal before answering, so refused changes are in the list too. That is why
    // typing "abx" gives three proposals but only two letters.
    d.shouldChangeTextInRange = [&](HPGrowingTextView *, int location, int length, const QString &r) {
        proposals.append({location, length, r});
        return r != "x";
    };
    d.growingTextViewDidChange = [&](HPGrowingTextView *) { ++changes; };
    view->setDelegate(d);

    // Backspace in an empty view: refused before the owner hears of it.
    QTest::keyClick(inner, Qt::Key_Backspace);
    EXPECT_TRUE(proposals.isEmpty());
    EXPECT_EQ(changes, 0);

    QTest::keyClicks(inner, "abx");
    EXPECT_EQ(view->text(), "ab") << "the owner refused the x";
    ASSERT_EQ(proposals.size(), 3);
    EXPECT_EQ(proposals[1].location, 1);
    EXPECT_EQ(proposals[1].replacement, "b");

    // Backspace with the caret in the middle removes the character before it.
    view->setSelectedRange(1, 0);
    QTest::keyClick(inner, Qt::Key_Backspace);
    EXPECT_EQ(view->text(), "b");
    EXPECT_EQ(proposals.last().location, 0);
    EXPECT_EQ(proposals.last().length, 1);
    EXPECT_EQ(proposals.last().replacement, "");

    // Both halves of a surrogate pair go at once.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // setText leaves the caret at the end, so the next backspace meets the emoji. Its length is 2
    // because ranges count UTF-16 units; taking only one would leave half a character in the text.
    view->setText("b" + emoji);
    QTest::keyClick(inner, Qt::Key_Backspace);
    EXPECT_EQ(view->text(), "b");
    EXPECT_EQ(proposals.last().length, 2);

    // With a rule installed, return is a change like any other.
    QTest::keyClick(inner, Qt::Key_Return);
    EXPECT_EQ(proposals.last().replacement, "\n");
    EXPECT_EQ(view->text(), "b\n");
}

TEST(GrowingTextChanges, ReturnEndsEditingOrReachesClickFinishAndInsertsNothing)
{
    Host host;
    HPGrowingTextView *view = host.view;
    // Fatal, because the later check that the view has resigned would prove nothing if it had
    // never been first responder.
    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(view->isFirstResponder());
    view->setText("hi");
    QTest::keyClick(view->internalTextView(), Qt::Key_Return);
    EXPECT_EQ(view->text(), "hi");
    EXPECT_FALSE(view->isFirstResponder()) << "no delegate: the view resigns";

    int finishes = 0;
    HPGrowingTextViewDelegate d;
    d.growingTextViewClickFinish = [&](HPGrowingTextView *) { ++finishes; };
    view->setDelegate(d);
    view->becomeFirstResponder();
    // This is the keypad's key, while the main return key was pressed above; both have to end the
    // same way. With a click-finish handler the view leaves it to the owner whether to resign.
    QTest::keyClick(view->internalTextView(), Qt::Key_Enter);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(view->text(), "hi");
    EXPECT_TRUE(view->isFirstResponder());

    // A delegate that refuses to begin keeps the view from becoming first responder.
    view->resignFirstResponder();
    d.growingTextViewShouldBeginEditing = [](HPGrowingTextView *) { return false; };
    view->setDelegate(d);
    EXPECT_FALSE(view->becomeFirstResponder());
    EXPECT_FALSE(view->isFirstResponder());
}

TEST(GrowingTextChanges, PastingFollowsTheSwitchAndKeepsLineBreaks)
{
    Host host;
    HPGrowingTextView *view = host.view;
    HPTextViewInternal *inner = view->internalTextView();
    QMimeData data;
    data.setText("one\ntwo");
    view->setIsCanPaste(false);
    EXPECT_FALSE(inner->canPaste() && inner->isCanPaste());
    QApplication::clipboard()->setMimeData(new QMimeData);
    // The clipboard really holds text now, so an empty view afterwards is due to the switch and
    // not to a lack of something to paste.
    QApplication::clipboard()->setText("one\ntwo");
    // Both ways in are tried, the direct call and the keyboard shortcut, since each could get past
    // the switch by itself.
    inner->paste();
    QTest::keyClick(inner, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view->text(), "");

    view->setIsCanPaste(true);
    QTest::keyClick(inner, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view->text(), "one\ntwo") << "a pasted line break is no return key";
    // Seven characters with the line break, 3.5, rounded up to 4.
    EXPECT_EQ(view->count(), 4);
}

TEST(GrowingTextChanges, ThePlaceholderShowsOnlyWhileTheTextIsEmpty)
{
    Host host;
    HPGrowingTextView *view = host.view;
    view->setPlaceHolder(QString::fromUtf8("回复 小明"));
    EXPECT_EQ(view->placeHolder(), QString::fromUtf8("回复 小明"));
    // isVisible() is true only if the parents are shown too, which Host has taken care of.
    EXPECT_TRUE(view->placeHolderLabel()->isVisible());
    // Text that comes in at the caret has to hide the placeholder just as setText does.
    view->insertText("x");
    EXPECT_FALSE(view->placeHolderLabel()->isVisible());
    EXPECT_EQ(view->count(), 1);
    view->setText("");
    EXPECT_TRUE(view->placeHolderLabel()->isVisible());
    EXPECT_EQ(view->placeHolderLabel()->y(), 7);
}

TEST(GrowingTextChanges, InsertTextGoesInAtTheCaret)
{
    Host host;
    HPGrowingTextView *view = host.view;
    view->setText("ad");
    view->setSelectedRange(1, 0);
    view->insertText("[ok]");
    EXPECT_EQ(view->text(), "a[ok]d");
    // The caret moves behind what was inserted: from 1 by the four characters of "[ok]" to 5.
    EXPECT_EQ(view->selectedRange(), qMakePair(5, 0));
    // With a selection the insert replaces it. Here that is "a[", so the rest of the face code
    // stays behind as plain text.
    view->setSelectedRange(0, 2);
    view->insertText(QString::fromUtf8("中"));
    EXPECT_EQ(view->text(), QString::fromUtf8("中ok]d"));
}
