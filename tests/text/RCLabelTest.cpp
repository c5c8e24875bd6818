// RCLabel: metrics of pictures and lines, highlights, touches and their reports.
#include "TextFixtures.h"

#include "support/WidgetHelpers.h"
#include "text/RCLabel.h"
#include "text/RichTextStyle.h"

#include <QCoreApplication>
#include <QMouseEvent>

using namespace texttest;

namespace {

// The view behind a label: counts the presses the label passes on.
class Behind : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        ++presses;
        e->accept();
    }
};

// Turns the callbacks of a label into strings, a prefix for the one that ran and then the value it
// got, so a test compares a single list to check which reports came, in what order and how often.
struct Reports {
    QStringList calls;
    // The callbacks hold a pointer to this object, so it has to stay in place and alive as long as
    // a label can call them; the fixture keeps it as a member beside the label.
    RTLabelDelegate delegate()
    {
        RTLabelDelegate d;
        d.didSelectLinkWithURL = [this](RCLabel *, const QString &v) { calls << "url:" + v; };
        d.didSelectLinkWithFullcode = [this](RCLabel *, const QString &v) { calls << "fullcode:" + v; };
        d.didSelectLinKWithUserId = [this](RCLabel *, const QString &v) { calls << "user:" + v; };
        d.didSelectLinKWithTopic = [this](RCLabel *, const QString &v) { calls << "topic:" + v; };
        d.rtLabelSelectSelf = [this](RCLabel *, const QVariantMap &m) { calls << "self:" + m.value("row").toString(); };
        d.rtLabelSelfLongPress = [this](RCLabel *, const QVariantMap &m) {
            calls << "long:" + m.value("row").toString();
        };
        return d;
    }
};

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initBundle();
        behind.resize(320, 400);
        // The widget behind is the label's parent and deletes it, so the fixture keeps a plain
        // pointer. Qt also hands a mouse press that a child ignores on to its parent.
        label = new RCLabel(QRect(0, 0, 300, 300), &behind);
        label->setDelegate(&context, reports.delegate());
        behind.show();
    }
    // Replaces the label's content and fits its height. The width is set before measuring because
    // the text wraps at it; the measured height is rounded up so that a fractional last line still
    // fits. Indices and points taken from an earlier call no longer hold afterwards.
    void show(const QString &markup, int width = 300)
    {
        label->setComponentsAndPlainText(RCLabel::extractTextStyle(markup));
        label->resize(width, 300);
        const QSizeF size = label->optimumSize();
        label->resize(width, qCeil(size.height()));
    }
    // A point inside the run that holds character `index`.
    QPoint pointAt(qsizetype index)
    {
        // Takes the middle between the left edges of this character and the next, 3 above the
        // baseline. That is inside the character only when the next one stands on the same line.
        const auto &core = label->layoutCore();
        const int line = core.lineForIndex(index);
        const qreal x = (core.xForIndex(index) + core.xForIndex(index + 1)) / 2;
        return QPointF(x, core.lines().at(line).baseline - 3).toPoint();
    }

    Behind behind;
    QObject context;
    Reports reports;
    RCLabel *label = nullptr;
};

const QString kFont = "<font size=16 color='#333333'>";

} // namespace

TEST_F(LabelTest, APictureSitsItsYPaddingBelowTheBaselineAndKeepsTheLineHeight)
{
    show(kFont + "abcd</font>");
    // A copy, not a reference: the next show() lays the label out again, and this line is what the
    // second layout is compared with.
    const auto plainLine = label->layoutCore().lines().first();

    // In the laid-out text the picture counts as one character: a and b are 0 and 1, the picture
    // is 2, c is 3. The distance from index 2 to index 3 is therefore the picture's place.
    show(kFont + "ab</font><img src='QMXFace_1' width=28 height=28 xPadding=0.00 yPadding=8.00>" + kFont + "cd</font>");
    const auto line = label->layoutCore().lines().first();
    ASSERT_EQ(label->pictureSlots().size(), 1);
    const QRectF pic = label->pictureSlots().first().rect;
    EXPECT_DOUBLE_EQ(pic.height(), 28);
    EXPECT_DOUBLE_EQ(pic.width(), 28);
    // With a yPadding of 8, a picture 28 high reaches 8 below the baseline and 20 above it.
    EXPECT_NEAR(pic.bottom(), line.baseline + 8, 0.01);
    EXPECT_NEAR(pic.left(), label->layoutCore().xForIndex(2), 0.01);
    // The picture's place is 28 wide; the line is as tall as without it.
    EXPECT_NEAR(label->layoutCore().xForIndex(3) - label->layoutCore().xForIndex(2), 28, 0.6);
    EXPECT_NEAR(line.bottom() - line.top, plainLine.bottom() - plainLine.top, 0.01);
    EXPECT_NEAR(line.baseline, plainLine.baseline, 0.01);
}

TEST_F(LabelTest, APictureWithoutPaddingSitsTwoBelowTheBaseline)
{
    show(kFont + "ab</font><img src='QMXFace_2' width=20 height=18>");
    const QRectF pic = label->pictureSlots().first().rect;
    EXPECT_NEAR(pic.bottom(), label->layoutCore().lines().first().baseline + 2, 0.01);
    EXPECT_NEAR(pic.left(), label->layoutCore().xForIndex(2), 0.01);
    // xPadding moves the picture left.
    show(kFont + "ab</font><img src='QMXFace_2' width=20 height=18 xPadding=3.00 yPadding=0.00>");
    // The same 3 as in xPadding, measured from the picture's own place at index 2 in the new
    // layout.
    EXPECT_NEAR(label->pictureSlots().first().rect.left(), label->layoutCore().xForIndex(2) - 3, 0.01);
}

TEST_F(LabelTest, PictureSizes)
{
    // The bundle face is 72 x 68 pixels at a ratio of 2: 36 x 34 points.
    show("<img src='QMXFace_5'>");
    EXPECT_EQ(label->pictureSlots().first().rect.size(), QSizeF(36, 34));
    // No such picture: 100 x 80.
    show("<img src='http://example.com/a.png'>");
    EXPECT_EQ(label->pictureSlots().first().rect.size(), QSizeF(100, 80));
}

TEST_F(LabelTest, OptimumSizeAddsFiveAndReportsTheFullHeight)
{
    const QString longText = kFont + QString(400, QChar(u'字')) + "</font>";
    label->setComponentsAndPlainText(RCLabel::extractTextStyle(longText));
    // show() is not used here, as it would grow the label to fit. At 40 high most of the text lies
    // outside the label, so the height measured next has to come from the text and not from the
    // widget.
    label->resize(300, 40);
    const QSizeF size = label->optimumSize();
    const auto &lines = label->layoutCore().lines();
    ASSERT_GT(lines.size(), 10);
    EXPECT_NEAR(size.height(), lines.last().bottom() + 5, 0.01);
    EXPECT_LE(size.width(), 305);
    // Line height multiple 1.5.
    const qreal pitch = lines.at(1).baseline - lines.at(0).baseline;
    // With an ascent and descent of 20 together, the next baseline would come 30 lower. The
    // tolerance leaves room for rounding of the line positions.
    EXPECT_NEAR(pitch, (lines.at(0).ascent + lines.at(0).descent) * 1.5, 0.6);
}

TEST_F(LabelTest, AWrappedLinkHighlightsOneBoxPerRun)
{
    // The address is 83 characters without a space, too long for one line at a width of 200.
    // Character 0 is the one before the link, so index 5 touched below lies inside the link.
    const QString url = "http://www.example.com/" + QString(60, QChar('a'));
    show(kFont + "看<a href='" + url + "'>" + url + "</a>吧</font>", 200);
    ASSERT_GE(label->layoutCore().lines().size(), 2);
    qmxtest::wait(10);
    // Begins a touch without ending it, so the highlight is still there to be looked at until it
    // is dismissed below.
    ASSERT_TRUE(label->touchesBeganWithTouchPoint(pointAt(5)));
    const QList<QRectF> boxes = label->highlightRects();
    ASSERT_GE(boxes.size(), 2);
    EXPECT_LT(boxes.first().top(), boxes.last().top());
    for (const QRectF &b : boxes)
        EXPECT_GT(b.width(), 4);
    label->dismissBoundRectForTouch();
    EXPECT_TRUE(label->highlightRects().isEmpty());
}

// Going down the table, the winning attribute is left out each time, which gives the order href,
// topic, fullcode, user id. An empty href counts as absent, but one with a refused scheme ends the
// search: the javascript row reports nothing although it has a user id.
TEST_F(LabelTest, TapPriorityAndWhatIsHandedOver)
{
    const struct {
        const char *attributes;
        QString expected;
    } cases[] = {
        {"href='http://a.com' qmxTopic='t' fullcode='f' qmxUserId='u'", "url:http://a.com"},
        {"qmxTopic='#t#' fullcode='f' qmxUserId='u'", "topic:#t#"},
        {"fullcode='{\"jc\":\"it&#39;s\",\"fdm\":\"sh600000\"}' qmxUserId='u'",
         "fullcode:{\"jc\":\"it's\",\"fdm\":\"sh600000\"}"},
        {"qmxUserId='1001'", "user:1001"},
        {"href='' qmxUserId='1001'", "user:1001"},
        {"href='javascript:alert(1)' qmxUserId='1001'", ""},
        {"href='ftp://a.com'", ""},
        {"other='x'", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attributes);
        reports.calls.clear();
        show(kFont + "ab<a " + c.attributes + ">link</a>cd</font>");
        // The link covers characters 2 to 5, after a and b, so index 3 is its second letter.
        qmxtest::tap(label, pointAt(3));
        // The wait comes before the list is read, so a delayed report is counted too; the rows
        // that expect nothing depend on it.
        qmxtest::wait(150);
        // Joining the list makes a second report for the same tap fail as well, since the text
        // would then contain a bar.
        EXPECT_EQ(reports.calls.join("|"), c.expected);
    }
}

TEST_F(LabelTest, TouchesOutsideLinksAndOnPictures)
{
    // Each picture takes one index: a and b are 0 and 1, the face 2, c and d 3 and 4, the photo 5.
    show(kFont + "ab<img src='QMXFace_1' width=28 height=28>cd<img src='photo.png' width=20 height=20>ef</font>");
    // Beside the links with canClickTurn off: passed on to the view behind.
    qmxtest::tap(label, pointAt(0));
    EXPECT_EQ(behind.presses, 1);
    // A face is passed on too, without a highlight.
    qmxtest::tap(label, pointAt(2));
    EXPECT_EQ(behind.presses, 2);
    EXPECT_FALSE(label->currentImgComponent().has_value());
    // Another picture is taken, but no address is made of it.
    qmxtest::tap(label, pointAt(5));
    EXPECT_EQ(behind.presses, 2);
    qmxtest::wait(150);
    EXPECT_TRUE(reports.calls.isEmpty());
}

TEST_F(LabelTest, GreyingAndTheLabelsOwnTap)
{
    show(kFont + "ab<a qmxTopic='#t#'>#t#</a>cd</font>");
    label->setCanClickTurn(true);
    // An invalid value is not stored under its key, as the check for "ignored" further down shows.
    label->setSaveDataWithObject(QVariant(), "ignored");
    label->setSaveDataWithObject(7, "row");
    label->setBackgroundColor(Qt::white);
    label->setSelectColor(QColor(200, 0, 0));
    const QPoint outside = pointAt(0);
    // Press and release are sent one by one, because the pressed state and the select colour have
    // to be read between them.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(outside), label->mapToGlobal(QPointF(outside)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &press);
    EXPECT_TRUE(label->isPressed());
    EXPECT_EQ(label->backgroundColor(), QColor(200, 0, 0));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(outside), label->mapToGlobal(QPointF(outside)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &release);
    // The number 7 saved under "row" comes back with the report, which is already there when the
    // release has been handled.
    EXPECT_EQ(reports.calls, QStringList{"self:7"});
    EXPECT_EQ(label->backgroundColor(), QColor(200, 0, 0)); // restored 0.15 s later
    EXPECT_TRUE(qmxtest::waitFor([&] { return label->backgroundColor() == Qt::white; }, 1000));
    EXPECT_FALSE(label->labelSaveData().contains("ignored"));
    // Without a select colour the label turns the platform's grey; the press stays with the label.
    label->setSelectColor(QColor());
    label->touchesBeganWithTouchPoint(pointAt(0));
    EXPECT_EQ(label->backgroundColor(), richtext::touchGrey());
    label->removeAllSaveData();
    EXPECT_TRUE(label->labelSaveData().isEmpty());
}

TEST_F(LabelTest, LongPress)
{
    show(kFont + "a long press on this row</font>");
    label->setSaveDataWithObject("r1", "row");
    label->setCanLongClick(true);
    // The press lasts 1300 ms here and 200 ms below, so the limit for a long press is only known
    // to lie between the two.
    qmxtest::longPress(label, pointAt(2), 1300);
    EXPECT_EQ(reports.calls, QStringList{"long:r1"});
    // A short press is no long press.
    reports.calls.clear();
    // canClickTurn was not switched on in this test, so the short press does not bring a "self:"
    // report either.
    qmxtest::longPress(label, pointAt(2), 200);
    EXPECT_TRUE(reports.calls.isEmpty());
    label->setCanLongClick(false);
    qmxtest::longPress(label, pointAt(2), 1300);
    EXPECT_TRUE(reports.calls.isEmpty());
}

TEST_F(LabelTest, UnknownElementsAndColours)
{
    // Bad colours, a size that is no number and an unknown element cost only their styling; the
    // text inside them is kept.
    show("<font color='notacolour' size=x>a</font><font color='#12345'>b</font><blink>c</blink>"
         "<font color='red'>d</font><p align='center'>e</p>");
    EXPECT_EQ(label->plainText(), "abcde");
    EXPECT_EQ(richtext::colorFromMarkup("'#FF8000'"), QColor(255, 128, 0));
    EXPECT_EQ(richtext::colorFromMarkup(" #ff8000 "), QColor(255, 128, 0));
    // Five digits are refused, as are six with one that is not hexadecimal; neither is cut or
    // filled up to a colour.
    EXPECT_FALSE(richtext::colorFromMarkup("#12345").isValid());
    EXPECT_FALSE(richtext::colorFromMarkup("#12345g").isValid());
    EXPECT_FALSE(richtext::colorFromMarkup("notacolour").isValid());
    // Qt's own colour of this name is lighter than 170, so the name cannot simply be handed to
    // QColor.
    EXPECT_EQ(richtext::colorFromMarkup("lightGray"), QColor(170, 170, 170));
    EXPECT_EQ(richtext::colorFromMarkup("clear").alpha(), 0);
    // A label without content measures its last size plus 5.
    RCLabel empty(QRect(0, 0, 50, 20));
    EXPECT_EQ(empty.optimumSize(), QSizeF(55, 25));
}
