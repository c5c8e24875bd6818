/*
 * Tests a share sheet that slides up from the bottom of a phone window: its layout arithmetic, its
 * ways of closing and what its delegate hears. The fixture builds a sheet from a title, a cancel
 * text, captions and picture names, then shows it in the window, where it becomes a child widget.
 * A tap on a button reports to the recording delegate and starts the close; the sheet stops
 * counting as showing at once, but is detached and hidden later, so tests wait for the closed
 * condition. Panel height, button places and tags all derive from which parts were given.
 */
#include "toolkit/LXActivity.h"

#include "core/QMXRootNavigationController.h"
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/View.h"
#include "support/PhoneWindow.h"
#include "support/WidgetHelpers.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RecordingShareDelegate : public LXActivityDelegate {
public:
    QList<qint64> indexes;
    int cancels = 0;
    void didClickOnImageIndex(qint64 imageIndex) override { indexes << imageIndex; }
    void didClickOnCancelButton() override { ++cancels; }
};

// Overrides nothing, which compiles only because both operations have default bodies: a delegate
// may leave either of them out.
class SilentShareDelegate : public LXActivityDelegate {};

// Names count from 0, like the button tags; n of 0 gives an empty list and so a sheet without
// share buttons.
QStringList pictures(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("share_target_%1").arg(i);
    return out;
}

const QStringList SixCaptions = {QStringLiteral("我的微博"), QStringLiteral("新浪微博"), QStringLiteral("微信好友"),
                                 QStringLiteral("朋友圈"),   QStringLiteral("私信"),     QStringLiteral("股吧")};

class ShareSheet : public qmxtest::PhoneWindowTest {
protected:
    void SetUp() override
    {
        PhoneWindowTest::SetUp();
        window->setAutoFillBackground(true);
        window->show();
    }
    void TearDown() override
    {
        // While shown, the sheet is a child of the window, and Qt deletes children with their
        // parent. Releasing it first keeps the window from deleting an object that this pointer
        // also owns.
        sheet.reset();
        PhoneWindowTest::TearDown();
    }
    void make(const QString &title, const QString &cancel, const QStringList &captions, const QStringList &images)
    {
        // The new sheet is constructed before the assignment destroys the old one, so two exist
        // for a moment when a test calls this again.
        sheet = std::make_unique<LXActivity>(title, &delegate, cancel, captions, images);
    }
    void show()
    {
        sheet->showInView(window.get());
        qmxtest::wait(5);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(sheet->isShowing());
        ASSERT_EQ(sheet->parentWidget(), window.get());
    }
    // All three must hold: isShowing drops as soon as closing starts, while removal from the
    // window and hiding mark its end.
    bool closed() const { return !sheet->isShowing() && sheet->parentWidget() == nullptr && sheet->isHidden(); }

    RecordingShareDelegate delegate;
    std::unique_ptr<LXActivity> sheet;
};

TEST_F(ShareSheet, PanelHeightAndCancelPlaceFollowTheSheetsContent)
{
    // The heights add up from parts. The grid begins at 55 with a title and at 35 without, each
    // started row of three adds 85, and cancel adds 60. Six pictures with a title give 55 + 2 * 85
    // = 225, where cancel sits, and 285 in total; seven without a title need three rows, 35 + 3 *
    // 85 = 290. With no pictures, cancel sits at 20 or, under a title, at 55. A sheet with no
    // parts has height 0.
    struct Case {
        QString title;
        int images;
        QString cancel;
        double height;
        int cancelY; // -1: no cancel button
        qint64 buttons;
    } cases[] = {
        {QStringLiteral("分享到"), 6, QStringLiteral("取消"), 285, 225, 7},
        {QString(), 7, QString(), 290, -1, 7},
        {QString(), 7, QStringLiteral("取消"), 350, 290, 8},
        {QString(), 0, QStringLiteral("取消"), 80, 20, 1},
        {QStringLiteral("分享到"), 0, QString(), 55, -1, 0},
        {QStringLiteral("分享到"), 0, QStringLiteral("取消"), 115, 55, 1},
        {QString(), 3, QStringLiteral("取消"), 180, 120, 4},
        {QString(), 0, QString(), 0, -1, 0},
    };
    for (const Case &c : cases) {
        make(c.title, c.cancel, {}, pictures(c.images));
        EXPECT_EQ(sheet->LXActivityHeight(), c.height) << c.images << " " << c.title.isEmpty();
        EXPECT_EQ(sheet->postionIndexNumber(), c.buttons);
        EXPECT_EQ(sheet->isHadTitle(), !c.title.isEmpty());
        EXPECT_EQ(sheet->isHadShareButton(), c.images > 0);
        EXPECT_EQ(sheet->isHadCancelButton(), c.cancelY >= 0);
        EXPECT_EQ(sheet->shareButtons().size(), c.images);
        if (c.cancelY >= 0) {
            ASSERT_TRUE(sheet->cancelButton());
            EXPECT_EQ(sheet->cancelButton()->geometry(), QRect(40, c.cancelY, 240, 40));
            // Share buttons carry tags 0 to n - 1, so cancel takes n; with six pictures its tag is
            // 6.
            EXPECT_EQ(ui::tag(sheet->cancelButton()), c.images); // after the share buttons
        }
        for (int i = 0; i < c.images; ++i)
            EXPECT_EQ(ui::tag(sheet->shareButtons().at(i)), i);
    }
}

TEST_F(ShareSheet, GridPlacesThreeButtonsARowWithCaptionsBelow)
{
    // Rows and columns count from 1. Buttons are 92.5 apart across and 85 down, starting at x
    // 42.5; captions begin 50 below the button's top but are 95.5 apart, so they sit 7, 4 and 1
    // points to the left of their buttons in columns 1, 2 and 3. Without a title the first row
    // starts at 35, which puts row 3 at 35 + 2 * 85 = 205.
    struct Case {
        int row, column;
        bool title;
        double height;
        QRectF button;
        QRectF caption;
    } cases[] = {
        {1, 1, true, 55, QRectF(42.5, 55, 50, 50), QRectF(35.5, 105, 60, 28)},
        {1, 2, true, 55, QRectF(135, 55, 50, 50), QRectF(131, 105, 60, 28)},
        {2, 3, true, 55, QRectF(227.5, 140, 50, 50), QRectF(226.5, 190, 60, 28)},
        {3, 1, false, 0, QRectF(42.5, 205, 50, 50), QRectF(35.5, 255, 60, 28)},
        {1, 3, false, 0, QRectF(227.5, 35, 50, 50), QRectF(226.5, 85, 60, 28)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LXActivity::shareButtonFrame(c.row, c.column, c.title, c.height), c.button);
        EXPECT_EQ(LXActivity::shareLabelFrame(c.row, c.column, c.title, c.height), c.caption);
    }

    // Seven without a title: the seventh starts row 3 in column 1.
    make(QString(), QString(), pictures(7), pictures(7));
    // Widget geometry is in whole points while the computed frames have halves, so the expected
    // frame goes through toRect as well.
    EXPECT_EQ(sheet->shareButtons().at(6)->geometry(), QRectF(42.5, 205, 50, 50).toRect());
    // Index 4 is the fifth button, row 2 and column 2, so its y is 35 + 85 = 120.
    EXPECT_EQ(sheet->shareButtons().at(4)->geometry(), QRectF(135, 120, 50, 50).toRect());
    EXPECT_EQ(sheet->shareLabels().size(), 7);
    EXPECT_EQ(sheet->shareLabels().at(6)->geometry(), QRectF(35.5, 255, 60, 28).toRect());

    // With a title the grid starts below it.
    make(QStringLiteral("分享到"), QStringLiteral("取消"), SixCaptions, pictures(6));
    EXPECT_EQ(sheet->titleLabel()->geometry(), QRect(30, 10, 260, 35));
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("分享到"));
    EXPECT_EQ(sheet->shareButtons().at(5)->geometry(), QRectF(227.5, 140, 50, 50).toRect());
    EXPECT_EQ(sheet->shareLabels().at(1)->text(), SixCaptions.at(1));
    EXPECT_EQ(sheet->shareLabels().at(1)->geometry(), QRect(131, 105, 60, 28));
}

TEST_F(ShareSheet, CaptionsWithoutPicturesAreNotShown)
{
    // Pictures decide how many grid cells exist; six captions with no picture leave just the
    // title's 55 and the cancel part's 60, 115 in all.
    make(QStringLiteral("分享到"), QStringLiteral("取消"), SixCaptions, {});
    EXPECT_TRUE(sheet->shareLabels().isEmpty());
    EXPECT_FALSE(sheet->isHadShareButton());
    EXPECT_EQ(sheet->LXActivityHeight(), 115);
    show();
    for (const QString &caption : SixCaptions)
        EXPECT_EQ(qmxtest::findByText(sheet.get(), caption), nullptr);
}

TEST_F(ShareSheet, ShowingSlidesThePanelUpAndAButtonAnswersOnce)
{
    make(QStringLiteral("分享到"), QStringLiteral("取消"), SixCaptions, pictures(6));
    // Before the first show the panel has no height and lies on the window's lower edge at 568;
    // closing returns it to the same place.
    EXPECT_EQ(ui::frame(sheet->backGroundView()), QRect(0, 568, 320, 0));
    show();
    EXPECT_EQ(sheet->geometry(), QRect(0, 0, 320, 568));
    EXPECT_EQ(ui::frame(sheet->backGroundView()), QRect(0, 568 - 285, 320, 285));
    // The sheet observes this notification only while it is shown: one observer here, none after
    // it has closed.
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(DragBackChange), 1);

    qmxtest::tap(sheet->shareButtons().at(4));
    EXPECT_EQ(delegate.indexes, QList<qint64>{4});
    EXPECT_EQ(delegate.cancels, 0);
    // Checked right after the tap and before any wait: the sheet already counts as closed and the
    // panel's frame is back at the lower edge, although removal from the window may still follow.
    EXPECT_FALSE(sheet->isShowing());
    EXPECT_EQ(ui::frame(sheet->backGroundView()), QRect(0, 568, 320, 0));
    EXPECT_TRUE(qmxtest::waitFor([&] { return closed(); }));
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(DragBackChange), 0);

    // Shown again: the cancel button answers as cancel.
    show();
    // The same sheet object is used again, so whatever closing did to its opacity must be undone
    // by the next show.
    EXPECT_EQ(ui::alpha(sheet.get()), 1.0);
    qmxtest::tap(sheet->cancelButton());
    EXPECT_EQ(delegate.cancels, 1);
    // Cancel has a tag that follows the share buttons, but it must not be reported as an image
    // index; the single entry is from the first tap.
    EXPECT_EQ(delegate.indexes.size(), 1);
    EXPECT_TRUE(qmxtest::waitFor([&] { return closed(); }));
}

TEST_F(ShareSheet, DelegatesWithoutTheOperationsOrNoneStillClose)
{
    SilentShareDelegate silent;
    for (LXActivityDelegate *d : {static_cast<LXActivityDelegate *>(&silent), static_cast<LXActivityDelegate *>(nullptr)}) {
        make(QString(), QStringLiteral("取消"), SixCaptions, pictures(6));
        // Replaces the recording delegate that make passed in, which is why the recorder must
        // still be empty at the end.
        sheet->setDelegate(d);
        show();
        qmxtest::tap(sheet->shareButtons().at(0));
        EXPECT_TRUE(qmxtest::waitFor([&] { return closed(); }));
        show();
        qmxtest::tap(sheet->cancelButton());
        EXPECT_TRUE(qmxtest::waitFor([&] { return closed(); }));
    }
    EXPECT_TRUE(delegate.indexes.isEmpty());
}

TEST_F(ShareSheet, DimmedTapAndSwipeBackCloseSilentlyWhileThePanelKeepsItsTaps)
{
    make(QStringLiteral("分享到"), QStringLiteral("取消"), SixCaptions, pictures(6));
    show();
    // The panel's background, a caption and the title: nothing happens.
    for (QWidget *w : {static_cast<QWidget *>(sheet->backGroundView()), static_cast<QWidget *>(sheet->shareLabels().at(2)),
                       static_cast<QWidget *>(sheet->titleLabel())}) {
        // The point (10, 270) of the 285 high panel is clear of the cancel button, which spans x
        // 40 to 280 and y 225 to 265, so the tap reaches the bare background.
        qmxtest::tap(w, w == sheet->backGroundView() ? QPoint(10, 270) : QPoint(-1, -1));
        qmxtest::wait(20);
        EXPECT_TRUE(sheet->isShowing()) << w->metaObject()->className();
        EXPECT_EQ(sheet->parentWidget(), window.get());
    }

    // The dimmed area above the panel.
    qmxtest::tap(sheet.get(), QPoint(160, 100));
    EXPECT_TRUE(qmxtest::waitFor([&] { return closed(); }));

    // The start of a swipe-back.
    show();
    platform::NotificationCenter::defaultCenter().post(DragBackChange);
    EXPECT_TRUE(qmxtest::waitFor([&] { return closed(); }));
    // Both ways of dismissing must leave the delegate unaware: no index and no cancel.
    EXPECT_TRUE(delegate.indexes.isEmpty());
    EXPECT_EQ(delegate.cancels, 0);

    // The panel is a view the swipe-back never starts on.
    EXPECT_STREQ(sheet->backGroundView()->metaObject()->className(), "LXBase");
}

TEST_F(ShareSheet, OnlyCancel)
{
    make(QString(), QStringLiteral("取消"), {}, {});
    show();
    // With cancel alone the panel is 20 of space plus the 60 of the cancel part.
    EXPECT_EQ(ui::frame(sheet->backGroundView()), QRect(0, 568 - 80, 320, 80));
    EXPECT_EQ(sheet->cancelButton()->geometry(), QRect(40, 20, 240, 40));
    EXPECT_EQ(sheet->cancelButton()->text(), QStringLiteral("取消"));
    qmxtest::tap(sheet->cancelButton());
    EXPECT_EQ(delegate.cancels, 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return closed(); }));

    // Without a host and without the application's window the sheet covers the key window.
    sheet->showInView();
    EXPECT_EQ(sheet->parentWidget(), window.get());
    EXPECT_TRUE(sheet->isShowing());
}

TEST_F(ShareSheet, AShowDuringTheClosingSlideKeepsTheSheet)
{
    // The overlap tested here exists only if the slides take time, so animations are switched on
    // before the sheet is shown.
    ui::setAnimationsEnabled(true);
    make(QStringLiteral("分享到"), QStringLiteral("取消"), SixCaptions, pictures(6));
    sheet->showInView(window.get());
    qmxtest::wait(30);
    sheet->tappedCancel();
    qmxtest::wait(30);
    // This show arrives 30 ms into the closing slide. The end of that slide must no longer hide or
    // detach the sheet, since it now belongs to a new showing.
    sheet->showInView(window.get());
    // Long enough for a leftover completion of the closing slide to run and do its damage before
    // the state is checked.
    qmxtest::wait(700);
    EXPECT_TRUE(sheet->isShowing());
    EXPECT_EQ(sheet->parentWidget(), window.get());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(ui::frame(sheet->backGroundView()), QRect(0, 568 - 285, 320, 285));
}

TEST_F(ShareSheet, Screenshot)
{
    make(QStringLiteral("分享到"), QStringLiteral("取消"), SixCaptions, pictures(6));
    show();
    const QString path = qmxtest::screenshot(window.get(), QStringLiteral("share_sheet"));
    QImage shot(path);
    // A picture that could not be written or read loads as a null image, and the pixel reads below
    // would then mean nothing.
    ASSERT_FALSE(shot.isNull());
    // Dimmed above the panel, near-white panel, grey cancel button.
    const QColor dim = shot.pixelColor(160, 100);
    EXPECT_LT(dim.lightness(), window->palette().color(QPalette::Window).lightness());
    // x 5 is left of the cancel button and y 558 is inside the panel, so this reads the panel's
    // own colour.
    EXPECT_GT(shot.pixelColor(5, 568 - 10).lightness(), 240);
    // The button starts at x 40 and at y 283 + 225 = 508; the point (45, 528) is 5 in from its
    // left edge at half its height, away from the middle where the caption would be.
    EXPECT_EQ(shot.pixelColor(45, 568 - 285 + 225 + 20), QColor(229, 229, 229));
}

} // namespace
