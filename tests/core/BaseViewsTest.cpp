// The request-owning base views and objects, the title bar, the picture bars and QMXScrollView.
#include "core/QMXBaseObj.h"
#include "core/QMXBaseTableView.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXBaseView.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXPictureBars.h"
#include "core/QMXScrollView.h"
#include "platform/Bundle.h"
#include "platform/View.h"

#include "support/WidgetHelpers.h"
#include "support/mock/FakeRequest.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using qmxtest::FakeRequest;

// One kind of request owner under test. make returns the same new object twice: as a QObject,
// through which the tests delete it, and as a QMXRequestOwner, through which they record requests.
struct OwnerKind {
    const char *name;
    std::function<std::pair<QObject *, QMXRequestOwner *>()> make;
};

// The table is built on the first call and shared afterwards, but each make() call creates a fresh
// object with no parent, so the caller must delete it.
const QList<OwnerKind> &ownerKinds()
{
    static const QList<OwnerKind> kinds{
        {"screen", [] { auto *o = new QMXBaseViewController; return std::pair<QObject *, QMXRequestOwner *>(o, o); }},
        {"view", [] { auto *o = new QMXBaseView; return std::pair<QObject *, QMXRequestOwner *>(o, o); }},
        {"table view", [] { auto *o = new QMXBaseTableView; return std::pair<QObject *, QMXRequestOwner *>(o, o); }},
        {"object", [] { auto *o = new QMXBaseObj; return std::pair<QObject *, QMXRequestOwner *>(o, o); }},
    };
    return kinds;
}

} // namespace

TEST(BaseViews, FreeingAnOwnerCancelsItsRunningRequests)
{
    for (const OwnerKind &kind : ownerKinds()) {
        SCOPED_TRACE(kind.name);
        // The fakes live on the stack and outlive the owner, which is deleted by hand below, so
        // their counters can still be read after it is gone.
        FakeRequest first, second, answered;
        auto [object, owner] = kind.make();
        owner->recordQmxRequest("0x1", &first);
        owner->recordQmxRequest("0x2", &second);
        owner->recordQmxRequest("0x3", &answered);
        // Answered requests are taken off the record by the request layer.
        owner->removeQmxRequestFromDictionary("0x3");
        // Deleting through the QObject pointer still runs the concrete class's destructor, because
        // QObject's destructor is virtual.
        delete object;
        EXPECT_EQ(first.cancels, 1);
        EXPECT_EQ(second.cancels, 1);
        // Taking a request off the record does not cancel it, and the owner's destructor no longer
        // knows about it, so the count stays 0.
        EXPECT_EQ(answered.cancels, 0);
        // An answer arriving after the owner has died must not reach a callback, which could touch
        // freed memory.
        first.deliver();
        second.deliver();
        EXPECT_EQ(first.callbacks + second.callbacks, 0);
    }
}

TEST(BaseViews, RequestsStartedAfterRemoveAllAreStillCancelledOnFree)
{
    for (const OwnerKind &kind : ownerKinds()) {
        SCOPED_TRACE(kind.name);
        FakeRequest early, later;
        auto [object, owner] = kind.make();
        owner->recordQmxRequest("0xearly", &early);
        // A company-data page taken off the screen forgets its requests and may be shown again.
        owner->removeAllQMXHttpRequest();
        // removeAllQMXHttpRequest cancels what it forgets; it does not merely empty the record.
        EXPECT_EQ(early.cancels, 1);
        owner->recordQmxRequest("0xlater", &later);
        EXPECT_TRUE(owner->hasQmxRequest("0xlater"));
        delete object;
        EXPECT_EQ(later.cancels, 1);
        // Still 1: had the early request stayed on the record, freeing the owner would have
        // cancelled it a second time and made this 2.
        EXPECT_EQ(early.cancels, 1);
    }
}

TEST(BaseViews, BaseViewFramesFollowTheScreen)
{
    QMXBaseView view;
    EXPECT_EQ(view.phoneRectScreen(), QRect(0, 0, 320, 568));
    EXPECT_EQ(QMXBaseView::quotationF10Frame(), QRect(0, 0, 320, 455));
    QMXBaseView page(QMXBaseView::quotationF10Frame());
    EXPECT_EQ(page.geometry(), QRect(0, 0, 320, 455));
}

TEST(BaseViews, TitleViewColourByTag)
{
    // One bar to draw: line tells whether this tag gives the bar a bottom line. In the table only
    // 3328 has one, and 5555 and 0 share a colour.
    struct Case {
        int tag;
        QString imageName;
        QColor colour;
        bool line;
    };
    const QList<Case> cases{
        {3328, "", Qt::white, true},
        {3329, "", QColor(31, 29, 29), false},
        {5555, "", QColor(76, 68, 60), false},
        {0, "", QColor(76, 68, 60), false},
        // A name that is no bundle picture: the tag's colour.
        {3328, "no_such_title_picture", Qt::white, true},
        {3329, "no_such_title_picture", QColor(31, 29, 29), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        QMXBaseTitleView bar(c.tag);
        bar.setBackgroundImageName(c.imageName);
        bar.resize(320, 64);
        EXPECT_EQ(bar.drawnImageName(), "");
        // grab() delivers the resize event that Qt holds back for a hidden widget, so the bar can
        // be drawn and measured here without being shown.
        const QImage image = bar.grab().toImage();
        EXPECT_EQ(image.pixelColor(160, 30), c.colour);
        EXPECT_EQ(image.pixelColor(5, 5), c.colour);
        EXPECT_EQ(bar.bottomLine() != nullptr, c.line);
        if (c.line) {
            // The line is half a unit high and ends at the bar's bottom edge: 64 - 0.5 = 63.5. It
            // covers only the lower half of row 63, so the check below asks for a different colour
            // there, not an exact one.
            EXPECT_EQ(bar.bottomLineRect(), QRectF(0, 63.5, 320, 0.5));
            // The line shows on the bottom row, and only there.
            EXPECT_NE(image.pixelColor(160, 63), c.colour);
            EXPECT_EQ(image.pixelColor(160, 62), c.colour);
        } else {
            EXPECT_EQ(image.pixelColor(160, 63), c.colour);
        }
    }
}

TEST(BaseViews, TitleViewLineFollowsItsSize)
{
    QMXBaseTitleView bar(3328);
    bar.resize(200, 44);
    bar.show();
    // Qt postpones the resize event of a hidden widget until it is shown, so the line's geometry
    // is read only after that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    ASSERT_NE(bar.bottomLine(), nullptr);
    // Widget geometry is whole numbers, so the line's widget takes the full last row, 44 - 1 = 43,
    // while the drawn line fills its lower half from 43.5.
    EXPECT_EQ(bar.bottomLine()->geometry(), QRect(0, 43, 200, 1));
    EXPECT_EQ(bar.bottomLineRect(), QRectF(0, 43.5, 200, 0.5));
}

TEST(BaseViews, PictureBarsDrawTheirPictures)
{
    struct Case {
        std::function<QMXPictureBar *()> make;
        const char *className;
        QString picture;
    };
    const QList<Case> cases{
        {[] { return new QMXQuotationTitleBar; }, "QMXQuotationTitleBar", "quotation_titlebar_bg"},
        {[] { return new QMXQuotationBottomBar; }, "QMXQuotationBottomBar", "quotation_titlebar_bg"},
        {[] { return new QMXQuotationToolbar; }, "QMXQuotationToolbar", "quotation_titlebar_bg"},
        {[] { return new QMXCommonNavBar; }, "QMXCommonNavBar", "light_gray_nav_bar@2x.png"},
        {[] { return new QMXCommonTabBar; }, "QMXCommonTabBar", "quotation_titlebar_bg@2x.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className);
        std::unique_ptr<QMXPictureBar> bar(c.make());
        // The meta-object gives a class's own name only if the class declares Q_OBJECT; without it
        // the base class's name would come back.
        EXPECT_STREQ(bar->metaObject()->className(), c.className);
        // The name is compared exactly as stored, including the "@2x.png" ending that only the
        // last two bars use.
        EXPECT_EQ(bar->imageName(), c.picture);
        bar->resize(320, 44);
        // The picture (here the bundle's stand-in for it) covers the whole bar.
        const QImage image = bar->grab().toImage();
        // The expected picture is requested at the bar's own size, so pixel (160, 22) is the
        // centre of both images.
        const QImage expected = platform::Bundle::image(c.picture, QSize(320, 44)).toImage();
        EXPECT_EQ(image.pixelColor(160, 22), expected.pixelColor(160, 22));
    }
}

TEST(BaseViews, ScrollViewDragsStartingOnButtonsScroll)
{
    // make builds the child that the drag starts on, with the content view as its parent, so the
    // child is freed along with the scroll view. scrolls is false where the child keeps the drag
    // for itself.
    struct Case {
        const char *what;
        std::function<QWidget *(QWidget *)> make;
        bool scrolls;
    };
    const QList<Case> cases{
        {"a button", [](QWidget *p) { return new QPushButton(QStringLiteral("买入"), p); }, true},
        {"a base view", [](QWidget *p) { return new QMXBaseView(p); }, true},
        {"a label inside a base view",
         [](QWidget *p) {
             auto *view = new QMXBaseView(p);
             auto *label = new QLabel(QStringLiteral("标签"), view);
             // The label fills the whole 120 by 60 base view, so the press lands on the nested
             // label and not on the view around it.
             label->setGeometry(0, 0, 120, 60);
             return view;
         },
         true},
        {"a plain label", [](QWidget *p) { return new QLabel(QStringLiteral("说明"), p); }, true},
        {"a slider keeps its drag", [](QWidget *p) { return new QSlider(Qt::Vertical, p); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QMXScrollView view;
        view.resize(320, 480);
        // Content 2000 high in a 480 high view leaves 1520 to scroll, so the drag cannot run into
        // the end.
        view.setContentSize(QSizeF(320, 2000));
        QWidget *target = c.make(view.contentView());
        target->setGeometry(100, 100, 120, 60);
        target->show();
        int clicked = 0;
        if (auto *button = qobject_cast<QPushButton *>(target))
            QObject::connect(button, &QPushButton::clicked, [&] { ++clicked; });
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The press at (160, 130) falls at (60, 30) inside the target, its centre. The pointer
        // then moves up by 110, leaving the target and well clear of the 50 asked for below.
        qmxtest::drag(view.viewport(), QPoint(160, 130), QPoint(160, 20), 8, 160);
        // The offset keeps changing while the view is dragged or slows down, so it is read only
        // once both have ended.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !view.isDragging() && !view.isDecelerating(); }));
        if (c.scrolls)
            EXPECT_GT(view.contentOffset().y(), 50);
        else
            EXPECT_EQ(view.contentOffset().y(), 0);
        // A drag that began on the button must not also count as a click. The other children have
        // no click handler, so for them this is 0 anyway.
        EXPECT_EQ(clicked, 0);
    }
}

TEST(BaseViews, ScrollViewButtonsStayTappable)
{
    QMXScrollView view(QRect(0, 0, 320, 480));
    view.setContentSize(QSizeF(320, 2000));
    auto *button = new QPushButton(QStringLiteral("卖出"), view.contentView());
    button->setGeometry(100, 100, 120, 60);
    int clicked = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicked; });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The counterpart of the drag test: a press and release without movement must still reach the
    // button.
    qmxtest::tap(button);
    EXPECT_EQ(clicked, 1);
    // For the same button the view answers true where the default answers false, so a button's
    // touch can be cancelled in favour of scrolling.
    EXPECT_TRUE(view.touchesShouldCancelInContentView(button));
    EXPECT_FALSE(QMXScrollView::defaultTouchesShouldCancelInContentView(button));
}
