/*
 * Drives a strip of selectable texts and a segmented control with simulated taps and reads back
 * frames, colours and the current choice. Setting options or layout values rebuilds the strip and
 * puts the choice back on its first option. A choice then runs in stages: the guide picture moves
 * to the new text, the text takes the selected colour when the guide arrives, and a tap, unlike a
 * choice made by code, is reported to the delegate. Checks of the new colour and of reports
 * therefore wait until the guide has settled. The segmented control needs no such wait and reports
 * user changes through a signal.
 */
#include "toolkit/QMXOptionsBar.h"
#include "toolkit/QMXSegmentedControl.h"

#include "core/QMXScrollView.h"
#include "platform/Animation.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "support/PhoneWindow.h"
#include "support/Pixels.h"
#include "support/WidgetHelpers.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The text colours expected as long as a test sets no others.
const QColor Selected(89, 184, 228);
const QColor Unselected(83, 83, 83);

// Keeps the reported indices in order of arrival, so one comparison checks which options were
// reported, how often and in what sequence.
class Recorder : public QMXOptionsBarDelegate {
public:
    QList<qint64> chosen;
    void optionButtonClickEvent(qint64 index) override { chosen << index; }
};

QColor textColor(const QWidget *label) { return label->palette().color(QPalette::WindowText); }

// The limit of 2000 is far wider than the texts used here, so nothing wraps and the width is that
// of a single line. A measured 33.2 becomes 34.
double oneLineWidth(const QString &text, double fontSize)
{
    // Whole points, as the bar measures its texts.
    return std::ceil(QMXOptionsBar::getPerfectSizeByText(text, fontSize, 2000).width());
}

// A horizontal bar, 320 by 40, in a shown window. The window owns the bar, and the bar starts
// without options, so the helpers below find views once a test has called setOptionsData.
class OptionsBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(320, 400);
        bar = new QMXOptionsBar(QRect(0, 20, 320, 40), &window);
        bar->setOptionsBarDelegate(&recorder);
        window.show();
    }

    // Options count from 0 and label tags from 1. The cast gives null both for a missing tag and
    // for a view that is no label.
    QLabel *label(int i) const { return qobject_cast<QLabel *>(bar->optionViewWithTag(i + 1)); }
    QAbstractButton *button(int i) const
    {
        // Button tags continue after the label tags, so the offset follows the current number of
        // options: with three options button 0 has tag 4, with one option tag 2.
        return qobject_cast<QAbstractButton *>(bar->optionViewWithTag(int(bar->optionsData().size()) + i + 1));
    }
    // The default guide frame around a text: 10 more on the left and right, 5 more above and
    // below. A text at (13, 10.5) of 40 by 17 gives (3, 5.5) of 60 by 27.
    QRectF grown(const QRectF &r) const { return QRectF(r.x() - 10, r.y() - 5, r.width() + 20, r.height() + 10); }
    // The guide's move has ended: the colours and the choice are settled.
    bool settled() const
    {
        // The extra 20 ms are waited after the animation has ended, leaving time for what follows
        // the guide's arrival. The comma drops the result of that wait, so the answer depends on
        // the animation alone.
        return qmxtest::waitFor([this] { return !ui::isAnimating(bar->btnGuideImageView()); })
            && (qmxtest::wait(20), true);
    }

    // Declared ahead of the window, so it is constructed before the window and its bar and
    // destroyed after them.
    qmxtest::AnimationsOff animationsOff;
    QWidget window;
    QMXOptionsBar *bar = nullptr;
    Recorder recorder;
};

TEST_F(OptionsBar, AWideBarStartsItsFirstTextCentredAt13)
{
    EXPECT_TRUE(bar->bIsOptsBarHorizontal());
    // The y comes from the middle of the bar: 40 / 2 - 9.5 is 10.5.
    EXPECT_EQ(bar->originOptsPos(), QPointF(13, 10.5));
    EXPECT_EQ(bar->OriginOptsPosXCenter(), 0);
    EXPECT_EQ(bar->OriginOptsPosYCenter(), 10.5);
    EXPECT_EQ(bar->fontSize(), 17);
    EXPECT_EQ(bar->nextBtnDistance(), 50);
    EXPECT_TRUE(bar->bIsClick());
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(188, 188, 188));
    EXPECT_EQ(bar->backgroundScrollView()->geometry(), QRect(0, 0, 320, 40));
    EXPECT_EQ(bar->optionViewWithTag(1), nullptr); // nothing until options are set

    bar->setOptionsData({QStringLiteral("全部"), QStringLiteral("沪市"), QStringLiteral("深市")});
    const double w = oneLineWidth(QStringLiteral("全部"), 17);
    ASSERT_NE(label(0), nullptr);
    EXPECT_EQ(QMXOptionsBar::frameOf(label(0)), QRectF(13, 10.5, w, 17));
    EXPECT_EQ(label(0)->font().pixelSize(), 17);
    EXPECT_EQ(label(0)->text(), QStringLiteral("全部"));
    EXPECT_EQ(textColor(label(0)), Selected);
    EXPECT_EQ(textColor(label(1)), Unselected);
    EXPECT_EQ(textColor(label(2)), Unselected);
    EXPECT_EQ(bar->previousLabel(), label(0));
    // The guide reaches 10 beyond the text sideways and 5 above and below it, so its height is 17
    // + 10 = 27.
    EXPECT_EQ(QMXOptionsBar::frameOf(bar->btnGuideImageView()), QRectF(3, 5.5, w + 20, 27));
    EXPECT_EQ(bar->btnGuideImageView()->property("imageName").toString(), QStringLiteral("options_horizontal_button"));
    // Buttons are tagged after the labels; the label lies over its button.
    EXPECT_EQ(ui::tag(button(0)), 4);
    EXPECT_EQ(ui::tag(button(2)), 6);
}

TEST_F(OptionsBar, ButtonsReachHalfTheDistanceBeyondTheirText)
{
    // Chinese characters are one em wide: "测试" at 20 points is 40 wide.
    bar->setFontSize(20);
    // The frames below are written with 40 and 80 as text widths. The test stops here if the font
    // in use measures differently.
    ASSERT_EQ(oneLineWidth(QStringLiteral("测试"), 20), 40);
    struct Case {
        qint64 distance;
        double buttonStart; // before the text
    } cases[] = {{50, 25}, {25, 12}, {24, 12}, {1, 0}, {0, 0}};
    // The space before the text is half the distance, rounded down, while the button's width grows
    // by the full distance. At 25 that is 12 before the text and 13 after it. Neighbours therefore
    // meet without gap or overlap: at 50, button 0 covers -12 to 78 and button 1 starts at 78.
    for (const Case &c : cases) {
        bar->setNextBtnDistance(c.distance);
        bar->setOptionsData({QStringLiteral("测试"), QStringLiteral("测试"), QStringLiteral("测试一下")});
        const double d = double(c.distance);
        const double y = 20 - 9.5; // the origin keeps the font size of the bar's creation
        EXPECT_EQ(QMXOptionsBar::frameOf(label(0)), QRectF(13, y, 40, 20)) << c.distance;
        EXPECT_EQ(QMXOptionsBar::frameOf(button(0)), QRectF(13 - c.buttonStart, 0, 40 + d, 40)) << c.distance;
        EXPECT_EQ(QMXOptionsBar::frameOf(label(1)), QRectF(13 + 40 + d, y, 40, 20)) << c.distance;
        EXPECT_EQ(QMXOptionsBar::frameOf(button(1)), QRectF(13 + 40 + d - c.buttonStart, 0, 40 + d, 40)) << c.distance;
        EXPECT_EQ(QMXOptionsBar::frameOf(label(2)), QRectF(13 + 80 + 2 * d, y, 80, 20)) << c.distance;
        // The place a fourth option would take: 13, plus text widths of 40, 40 and 80, plus three
        // distances. At 50 this is 323.
        EXPECT_EQ(bar->nextOptionX(), 13 + 160 + 3 * d) << c.distance;
    }
    // A new distance lays out the existing options again without another setOptionsData. The
    // button goes back from the width of 40 at distance 0 to 90.
    bar->setNextBtnDistance(50);
    EXPECT_EQ(QMXOptionsBar::frameOf(button(0)), QRectF(-12, 0, 90, 40));
    EXPECT_EQ(QMXOptionsBar::frameOf(label(1)).x(), 103);
}

TEST_F(OptionsBar, ContentGrowsOnlyPastTheBar)
{
    const QString text = QStringLiteral("自选股");
    const double w = oneLineWidth(text, 17);
    struct Case {
        double lastTextEnd;
        double contentWidth;
    } cases[] = {{300, 320}, {320, 320}, {321, 371}, {400, 450}, {500, 550}};
    for (const Case &c : cases) {
        // A single option is both first and last, so moving the origin to lastTextEnd - w puts its
        // right edge exactly on the value to be tested.
        bar->setOptionsData({text});
        bar->setOriginOptsPos(QPointF(c.lastTextEnd - w, 10.5));
        EXPECT_DOUBLE_EQ(QMXOptionsBar::frameOf(label(0)).right(), c.lastTextEnd);
        // Up to and including 320 the content is as wide as the bar and has nothing to scroll. One
        // point more adds the whole distance: a text ending at 321 gives 321 + 50 = 371.
        EXPECT_EQ(bar->backgroundScrollView()->contentSize(), QSizeF(c.contentWidth, 40)) << c.lastTextEnd;
    }
    // Many options: the content ends one distance after the last text.
    bar->setOriginOptsPos(QPointF(13, 10.5));
    bar->setOptionsData({text, text, text, text, text, text});
    EXPECT_DOUBLE_EQ(bar->backgroundScrollView()->contentSize().width(), 13 + 6 * (w + 50));
    EXPECT_DOUBLE_EQ(bar->backgroundScrollView()->contentSize().width(), QMXOptionsBar::frameOf(label(5)).right() + 50);
}

TEST_F(OptionsBar, ATapMovesTheGuideAndThenTellsTheDelegate)
{
    bar->setOptionsData({QStringLiteral("今日"), QStringLiteral("本周"), QStringLiteral("本月")});
    qmxtest::tap(label(2)); // through the text to its button
    // The guide is on its way; the text turns when it arrives.
    EXPECT_EQ(QMXOptionsBar::frameOf(bar->btnGuideImageView()), grown(QMXOptionsBar::frameOf(label(2))));
    // The old text loses its colour at the tap, not at the guide's arrival, so for a moment no
    // text is drawn as selected.
    EXPECT_EQ(textColor(label(0)), Unselected);
    ASSERT_TRUE(settled());
    // The delegate gets the index counted from 0, not the view's tag, which would be 6 here.
    EXPECT_EQ(recorder.chosen, QList<qint64>{2});
    EXPECT_EQ(bar->previousLabel(), label(2));
    EXPECT_EQ(textColor(label(2)), Selected);
    EXPECT_EQ(textColor(label(0)), Unselected);
    // The widget itself sits on whole pixels, so the fractional frame is rounded before it is
    // compared.
    EXPECT_EQ(ui::frame(bar->btnGuideImageView()), grown(QMXOptionsBar::frameOf(label(2))).toRect());

    // The chosen one again: nothing moves, nobody is told.
    qmxtest::tap(button(2));
    ASSERT_TRUE(settled());
    EXPECT_EQ(recorder.chosen, QList<qint64>{2});
    EXPECT_EQ(textColor(label(2)), Selected);

    qmxtest::tap(button(0));
    ASSERT_TRUE(settled());
    EXPECT_EQ(recorder.chosen, (QList<qint64>{2, 0}));
    EXPECT_EQ(textColor(label(2)), Unselected);
    EXPECT_EQ(textColor(label(0)), Selected);
}

TEST_F(OptionsBar, ATapOvertakingAMovingGuideLeavesOneTextSelected)
{
    // With animations running, the second tap comes while the guide is still on its way to option
    // 1. The arrival for the first tap must not colour a text that is no longer the choice.
    ui::setAnimationsEnabled(true);
    bar->setOptionsData({QStringLiteral("今日"), QStringLiteral("本周"), QStringLiteral("本月")});
    qmxtest::tap(button(1));
    qmxtest::tap(button(2));
    ASSERT_TRUE(settled());
    EXPECT_EQ(bar->previousLabel(), label(2));
    EXPECT_EQ(textColor(label(1)), Unselected);
    EXPECT_EQ(textColor(label(2)), Selected);
    // Just the last report is fixed. Whether the overtaken tap is reported as well is left open.
    EXPECT_EQ(recorder.chosen.last(), 2);
}

TEST_F(OptionsBar, WithoutClicksOnlyCodeChooses)
{
    bar->setOptionsData({QStringLiteral("今日"), QStringLiteral("本周"), QStringLiteral("本月")});
    // Blocks taps alone. optionFromIndexInOptionsBar still works with the flag off, as the second
    // half shows.
    bar->setBIsClick(false);
    qmxtest::tap(button(1));
    ASSERT_TRUE(settled());
    EXPECT_EQ(bar->previousLabel(), label(0));
    EXPECT_EQ(textColor(label(1)), Unselected);

    bar->optionFromIndexInOptionsBar(1);
    // The stored choice changes with the call, while the new text's colour follows when the guide
    // arrives. Code reading previousLabel need not wait.
    EXPECT_EQ(bar->previousLabel(), label(1)); // at once
    EXPECT_EQ(textColor(label(0)), Unselected);
    ASSERT_TRUE(settled());
    EXPECT_EQ(textColor(label(1)), Selected);
    EXPECT_EQ(ui::frame(bar->btnGuideImageView()), grown(QMXOptionsBar::frameOf(label(1))).toRect());
    EXPECT_TRUE(recorder.chosen.isEmpty());

    // No such option: nothing changes.
    for (qint64 index : {qint64(-1), qint64(3), qint64(4)}) {
        // Indices 3 and 4 are the tempting ones: with three options their tags would be 4 and 5,
        // which belong to the first two buttons. A lookup by tag without a range check would find
        // a view and take it for a label.
        bar->optionFromIndexInOptionsBar(index);
        ASSERT_TRUE(settled());
        EXPECT_EQ(bar->previousLabel(), label(1)) << index;
        EXPECT_EQ(textColor(label(1)), Selected) << index;
    }
}

TEST_F(OptionsBar, EveryRebuildChoosesTheFirstOptionAgain)
{
    bar->setOptionsData({QStringLiteral("今日"), QStringLiteral("本周"), QStringLiteral("本月")});
    bar->optionFromIndexInOptionsBar(2);
    ASSERT_TRUE(settled());

    // The values are the shift to the left and upwards, then the added width and height. Here 8
    // and 6 are twice 4 and 3, which keeps the guide centred on the text.
    bar->setOptionBarGuideFrameGap(4, 3, 8, 6);
    EXPECT_EQ(bar->previousLabel(), label(0));
    EXPECT_EQ(textColor(label(0)), Selected);
    EXPECT_EQ(textColor(label(2)), Unselected);
    const QRectF first = QMXOptionsBar::frameOf(label(0));
    EXPECT_EQ(QMXOptionsBar::frameOf(bar->btnGuideImageView()),
              QRectF(first.x() - 4, first.y() - 3, first.width() + 8, first.height() + 6));

    // New colours show on the texts already there, without setting the options again.
    bar->setSelectOptTextColor(Qt::red);
    bar->setUnSelectOptTextColor(Qt::darkGray);
    EXPECT_EQ(textColor(label(0)), QColor(Qt::red));
    EXPECT_EQ(textColor(label(1)), QColor(Qt::darkGray));

    // Fewer options: the old views are gone.
    bar->setOptionsData({QStringLiteral("全部")});
    EXPECT_NE(label(0), nullptr);
    EXPECT_NE(qobject_cast<QAbstractButton *>(bar->optionViewWithTag(2)), nullptr); // the only button now
    EXPECT_EQ(bar->optionViewWithTag(3), nullptr);
    // Counts the labels in the content itself, so an old text that had merely lost its tag would
    // still be noticed.
    EXPECT_EQ(bar->backgroundScrollView()->contentView()->findChildren<QLabel *>().size(), 1);
    // The guide outlives the rebuild and stays inside the scrolled content, so it moves along with
    // the texts.
    EXPECT_EQ(bar->btnGuideImageView()->parentWidget(), bar->backgroundScrollView()->contentView());
}

TEST_F(OptionsBar, OptionPicturesLieBehindEveryText)
{
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    bar->setOptionsData({QStringLiteral("今日"), QStringLiteral("本周")});
    bar->setOptionsBarButtonImage(StretchableImage{picture, {}});
    for (int i = 0; i < 2; ++i) {
        // Option pictures have a tag range of their own, counted from 0 above the base, and so do
        // not collide with labels and buttons.
        QWidget *view = bar->optionViewWithTag(QMXOptionsBar::OptionPictureTagBase + i);
        ASSERT_NE(view, nullptr) << i;
        EXPECT_EQ(QMXOptionsBar::frameOf(view), grown(QMXOptionsBar::frameOf(label(i)))) << i;
        // Sent to the back: below the guide, the buttons and the texts.
        const QObjectList order = bar->backgroundScrollView()->contentView()->children();
        // Qt keeps child widgets in stacking order from bottom to top, so a smaller index means
        // further back.
        EXPECT_LT(order.indexOf(view), order.indexOf(bar->btnGuideImageView())) << i;
    }
}

TEST_F(OptionsBar, ResetChoosesTheFirstAndScrollsBack)
{
    bar->setOptionsData({QStringLiteral("上证"), QStringLiteral("深证"), QStringLiteral("创业板"), QStringLiteral("中小板"),
                         QStringLiteral("沪深300"), QStringLiteral("港股")});
    // The content has to be wider than the bar, or the offset of 120 set next would not be a
    // position the user could scroll to.
    ASSERT_GT(bar->backgroundScrollView()->contentSize().width(), 320);
    bar->backgroundScrollView()->setContentOffset(QPointF(120, 0));
    bar->optionFromIndexInOptionsBar(4);
    ASSERT_TRUE(settled());

    bar->resetOptionsBar();
    // The scroll position and the stored choice are back at once. The text colour needs the guide
    // to arrive first.
    EXPECT_EQ(bar->backgroundScrollView()->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(bar->previousLabel(), label(0));
    ASSERT_TRUE(settled());
    EXPECT_EQ(textColor(label(0)), Selected);
    EXPECT_EQ(textColor(label(4)), Unselected);
    EXPECT_TRUE(recorder.chosen.isEmpty());
}

TEST_F(OptionsBar, AChosenOptionIsScrolledIntoView)
{
    // The stock-pick vote's strip: its fifth option starts beyond the bar's right edge.
    bar->setNextBtnDistance(25);
    bar->setFontSize(14);
    bar->setOriginOptsPos(QPointF(15, 15));
    bar->setOptionsData({QStringLiteral("最新"), QStringLiteral("热门"), QStringLiteral("我发起的"),
                         QStringLiteral("好友发起的"), QStringLiteral("我参与的")});
    QMXScrollView *scroll = bar->backgroundScrollView();
    const double contentWidth = scroll->contentSize().width();
    ASSERT_GT(contentWidth, 320);
    ASSERT_GT(QMXOptionsBar::frameOf(label(4)).right(), 320);

    struct Case {
        double startOffset;
        int option;
        bool byTap;
        bool staysPut; // already wholly in view
    };
    // The largest offset at which the content still fills the bar.
    const double end = contentWidth - 320;
    // The rows cover a text hidden on the right, a text hidden on the left, and texts already in
    // view, which must not cause any scrolling. In {end, 0} the first option is already chosen
    // after the reset, and choosing it again by code must still bring it into view.
    const Case cases[] = {
        {0, 4, false, false}, {0, 4, true, false}, {end, 0, false, false},
        {end, 1, true, false}, {0, 1, false, true}, {end, 4, true, true},
    };
    for (const Case &c : cases) {
        // The reset also scrolls to 0, so the start offset has to be set after it.
        bar->resetOptionsBar();
        ASSERT_TRUE(settled());
        scroll->setContentOffset(QPointF(c.startOffset, 0));
        // The handler is called directly, because some of these buttons lie outside the visible
        // part, where a simulated tap could not reach them.
        if (c.byTap)
            bar->optionButtonPressed(button(c.option));
        else
            bar->optionFromIndexInOptionsBar(c.option);
        ASSERT_TRUE(settled());
        // Scrolling is an animation separate from the guide's, so settled() alone could let the
        // offset be read halfway.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !scroll->isScrollAnimating(); }));
        const double x = scroll->contentOffset().x();
        const QRectF text = QMXOptionsBar::frameOf(label(c.option));
        // The whole text has to be visible. Its button reaches further on both sides and may be
        // cut off.
        EXPECT_GE(text.left(), x) << c.option << " " << c.startOffset;
        EXPECT_LE(text.right(), x + 320) << c.option << " " << c.startOffset;
        EXPECT_GE(x, 0) << c.option;
        EXPECT_LE(x, end) << c.option;
        EXPECT_EQ(scroll->contentOffset().y(), 0) << c.option;
        if (c.staysPut) {
            EXPECT_EQ(x, c.startOffset) << c.option;
        }
        EXPECT_EQ(bar->previousLabel(), label(c.option)) << c.option;
    }
}

TEST(OptionsBarVertical, ATallBarStacksItsOptions)
{
    // This test runs without the fixture, so it switches animations off itself and on again at its
    // end.
    ui::setAnimationsEnabled(false);
    QMXOptionsBar bar(QRect(0, 0, 60, 300));
    EXPECT_FALSE(bar.bIsOptsBarHorizontal());
    // The 17 wide column of text is centred across the bar: (60 - 17) / 2 is 21.5.
    EXPECT_EQ(bar.OriginOptsPosXCenter(), 21.5);
    EXPECT_EQ(bar.originOptsPos(), QPointF(21.5, 13));

    const QStringList options{QStringLiteral("个股"), QStringLiteral("板块"), QStringLiteral("行业")};
    bar.setOptionsData(options);
    // A limit of one font size leaves room for one character per line, so a two-character text
    // becomes two lines high.
    const QSizeF s = QMXOptionsBar::getPerfectSizeByText(options.first(), 17, 17);
    ASSERT_GT(s.height(), 17); // one character per line
    double y = 13;
    for (int i = 0; i < 3; ++i) {
        QWidget *label = bar.optionViewWithTag(i + 1);
        QWidget *button = bar.optionViewWithTag(3 + i + 1);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(QMXOptionsBar::frameOf(label), QRectF(21.5, y, s.width(), s.height())) << i;
        // The button takes the full width of the bar and reaches 25 above and below its text, half
        // the distance of 50 each way. The first one starts at 13 - 25 = -12.
        EXPECT_EQ(QMXOptionsBar::frameOf(button), QRectF(0, y - 25, 60, s.height() + 50)) << i;
        y += s.height() + 50;
    }
    EXPECT_EQ(bar.nextOptionY(), y);
    // The margins are swapped against the horizontal bar: 5 at the sides and 10 above and below,
    // hence x 16.5 and y 3.
    EXPECT_EQ(QMXOptionsBar::frameOf(bar.btnGuideImageView()), QRectF(16.5, 3, s.width() + 10, s.height() + 20));
    EXPECT_EQ(bar.btnGuideImageView()->property("imageName").toString(), QStringLiteral("Divarazu_optionButton"));
    // How tall the text is depends on the font, so both outcomes are allowed for: the bar's own
    // height, or the end of the last text plus one distance.
    const QSizeF expected = y > 300 ? QSizeF(60, y) : QSizeF(60, 300);
    EXPECT_EQ(bar.backgroundScrollView()->contentSize(), expected);

    bar.setNextBtnDistance(120);
    // No alternative is needed here. With a text height above 17 the sum is more than 13 + 3 * 137
    // = 424, past the bar's 300.
    EXPECT_EQ(bar.backgroundScrollView()->contentSize(), QSizeF(60, 13 + 3 * (s.height() + 120)));
    ui::setAnimationsEnabled(true);
}

TEST_F(OptionsBar, Screenshot)
{
    window.resize(320, 120);
    auto *voteBar = new QMXOptionsBar(QRect(0, 60, 320, 44), &window);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    voteBar->show();
    bar->setOptionsData({QStringLiteral("今日"), QStringLiteral("本周"), QStringLiteral("本月"), QStringLiteral("总榜"),
                         QStringLiteral("好友")});
    bar->optionFromIndexInOptionsBar(1);
    // As the stock-pick vote screen sets it up.
    voteBar->setNextBtnDistance(25);
    voteBar->setFontSize(14);
    voteBar->setOriginOptsPos(QPointF(15, 15));
    voteBar->setOptionsBarBackgroundColor(QColor(238, 238, 238));
    voteBar->setUnSelectOptTextColor(QColor(188, 188, 188));
    voteBar->setOptionsData({QStringLiteral("人气榜"), QStringLiteral("收益榜"), QStringLiteral("胜率榜"),
                             QStringLiteral("新人榜"), QStringLiteral("我的投票")});
    voteBar->optionFromIndexInOptionsBar(1);
    ASSERT_TRUE(settled());
    // settled() watches the fixture's bar alone, so the second bar needs its own wait before the
    // picture is taken.
    ASSERT_TRUE(qmxtest::waitFor([voteBar] { return !ui::isAnimating(voteBar->btnGuideImageView()); }));
    qmxtest::wait(20);
    const QString path = qmxtest::screenshot(&window, QStringLiteral("options_bar"));
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());

    // Pixels of a region within a small distance of a colour.
    const auto near = [&shot](const QRect &region, const QColor &colour) {
        // The tolerance of 30 lets in text pixels that smoothing has blended slightly with the
        // background.
        return qmxtest::countNear(shot, region, colour, 30);
    };
    const struct {
        const char *name;
        QMXOptionsBar *bar;
        QColor background, unselected;
    } bars[] = {
        {"list bar", bar, QColor(188, 188, 188), Unselected},
        {"vote bar", voteBar, QColor(238, 238, 238), QColor(188, 188, 188)},
    };
    for (const auto &b : bars) {
        SCOPED_TRACE(b.name);
        // The bar's own colour beside its first text.
        const auto inWindow = [this](QWidget *w) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); };
        const QRect first = inWindow(b.bar->optionViewWithTag(1));
        // Option 1 is chosen in both bars, so the guide does not cover the strip just left of the
        // first text and the plain bar colour shows there.
        EXPECT_EQ(shot.pixelColor(first.left() - 3, first.center().y()), b.background);
        // Only the chosen text is drawn in the chosen colour; the others in theirs.
        for (int i = 0; i < 5; ++i) {
            QWidget *text = b.bar->optionViewWithTag(i + 1);
            ASSERT_TRUE(text);
            const QRect r = inWindow(text).intersected(QRect(0, 0, 320, 120));
            // A text cut down to a few columns could hold too few coloured pixels for the counts
            // below.
            if (r.width() < 10)
                continue; // scrolled out of sight
            // Works in both directions: the chosen text needs more than 10 pixels of the selected
            // colour, and the others may have no more than 10.
            EXPECT_EQ(near(r, Selected) > 10, i == 1) << "option " << i;
            if (i != 1) {
                EXPECT_GT(near(r, b.unselected), 10) << "option " << i;
            }
        }
    }
}

// ---- segmented control --------------------------------------------------------------------------

TEST(SegmentedControl, TintNeedsAColourAndBackgroundNeedsBoth)
{
    QMXSegmentedControl control({QStringLiteral("动态"), QStringLiteral("股票")});
    EXPECT_EQ(control.tintColor(), ui::colors::systemTint);
    EXPECT_EQ(control.backgroundColor(), QColor(Qt::transparent));

    // A default constructed QColor is invalid. It leaves the tint alone instead of clearing it.
    control.setTintColor(QColor());
    EXPECT_EQ(control.tintColor(), ui::colors::systemTint);
    control.setTintColor(QColor(255, 86, 40));
    EXPECT_EQ(control.tintColor(), QColor(255, 86, 40));

    struct Case {
        QColor tint, background;
        bool applies;
    } cases[] = {
        {QColor(), QColor(Qt::white), false},
        {QColor(Qt::green), QColor(), false},
        {QColor(), QColor(), false},
        {QColor(Qt::green), QColor(Qt::white), true},
    };
    for (const Case &c : cases) {
        // Read anew for each row, as the expected result of a refused call is whatever was set
        // before. The first three rows keep the tint (255, 86, 40) and the transparent background,
        // and the last one replaces both.
        const QColor tintBefore = control.tintColor(), backgroundBefore = control.backgroundColor();
        control.setTintColor(c.tint, c.background);
        EXPECT_EQ(control.tintColor(), c.applies ? c.tint : tintBefore);
        EXPECT_EQ(control.backgroundColor(), c.applies ? c.background : backgroundBefore);
    }
}

TEST(SegmentedControl, OneSegmentIsChosenAndOnlyChangesAreReported)
{
    QWidget window;
    window.resize(320, 80);
    auto *control = new QMXSegmentedControl({QStringLiteral("动态"), QStringLiteral("股票"), QStringLiteral("粉丝")}, &window);
    control->setGeometry(10, 10, 300, 29);
    window.show();
    QSignalSpy changed(control, &QMXSegmentedControl::valueChanged);
    EXPECT_EQ(control->numberOfSegments(), 3);
    EXPECT_EQ(control->titleForSegmentAtIndex(2), QStringLiteral("粉丝"));
    EXPECT_EQ(control->selectedSegmentIndex(), QMXSegmentedControl::NoSegment);
    // Three segments share 300 points, so the second covers x 100 to 199 at the control's full
    // height.
    EXPECT_EQ(control->segmentAt(1)->geometry(), QRect(100, 0, 100, 29));

    control->setSelectedSegmentIndex(0);
    EXPECT_EQ(changed.count(), 0); // code is not the user
    // The point is relative to the control, and x 150 is the middle of the second segment.
    qmxtest::tap(control, QPoint(150, 14));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_TRUE(control->segmentAt(1)->isChecked());
    EXPECT_FALSE(control->segmentAt(0)->isChecked());
    qmxtest::tap(control, QPoint(150, 14));
    // Two taps on the same segment give one signal, since the second changes nothing.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);

    // NoSegment is accepted as a value too and clears the choice again.
    control->setSelectedSegmentIndex(QMXSegmentedControl::NoSegment);
    EXPECT_EQ(control->selectedSegmentIndex(), QMXSegmentedControl::NoSegment);
    control->setTintColor(QColor(255, 86, 40), Qt::white);
    control->setSelectedSegmentIndex(2);
    qmxtest::screenshot(&window, QStringLiteral("segmented_control"));
}

} // namespace
