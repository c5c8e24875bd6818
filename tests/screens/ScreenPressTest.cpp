// What --press finds to press: a text in sight, and not on a key that may not be pressed yet; a
// text out of sight is first dragged into it, as a finger drags a list.
#include "ScreenPress.h"
#include "platform/ScrollView.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ScreenPress, ATextOnAGreyedKeyWaitsUntilTheKeyMayBePressed)
{
    auto window = std::make_unique<QWidget>();
    window->resize(320, 568);
    // A start key whose caption is a label that lets touches through to it, as a game's pop-up has.
    auto *key = new QPushButton(window.get());
    key->setGeometry(100, 200, 120, 40);
    key->setEnabled(false);
    auto *caption = new QLabel(QStringLiteral("开始答题"), key);
    caption->setGeometry(key->rect());
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A key that shows its own text, and a caption in a plain cell that is itself disabled.
    auto *quit = new QPushButton(QStringLiteral("退出"), window.get());
    quit->setGeometry(250, 20, 50, 30);
    quit->setEnabled(false);
    auto *cell = new QWidget(window.get());
    cell->setGeometry(0, 300, 320, 44);
    auto *row = new QLabel(QStringLiteral("好友"), cell);
    row->setGeometry(cell->rect());
    row->setEnabled(false);
    window->show();

    struct Case {
        QString text;
        QWidget *whileGreyed;
        QString why;
    };
    const Case cases[] = {
        {QStringLiteral("开始答题"), nullptr, QStringLiteral("it is on a QPushButton that may not be pressed yet")},
        {QStringLiteral("退出"), nullptr, QStringLiteral("it is on a QPushButton that may not be pressed yet")},
        // Not a key: the press goes on to the cell, as a finger's would.
        {QStringLiteral("好友"), row, QStringLiteral("it is in sight now")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(widgetShowingText(window.get(), c.text), c.whileGreyed);
        EXPECT_EQ(whyNotInSight(window.get(), c.text).toStdString(), c.why.toStdString());
    }

    key->setEnabled(true);
    quit->setEnabled(true);
    EXPECT_EQ(widgetShowingText(window.get(), QStringLiteral("开始答题")), caption);
    EXPECT_EQ(widgetShowingText(window.get(), QStringLiteral("退出")), quit);
    EXPECT_EQ(whyNotInSight(window.get(), QStringLiteral("开始答题")).toStdString(), "it is in sight now");
}

// A list of the smaller phone whose row "江南价投基金" lies below the window; `contentHeight` says how
// far the list reaches.
struct FundList {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ui::ScrollView *list = nullptr;
    QLabel *row = nullptr;

    FundList(int rowY, int contentHeight)
    {
        window->setFixedSize(320, 480);
        list = new ui::ScrollView(window.get());
        list->setGeometry(0, 64, 320, 416);
        list->setContentSize(QSizeF(320, contentHeight));
        for (int y = 0; y < contentHeight; y += 44) {
            auto *label = new QLabel(y == rowY ? QStringLiteral("江南价投基金") : QStringLiteral("基金 %1").arg(y / 44),
                                     list->contentView());
            label->setGeometry(10, y, 300, 44);
        }
        row = list->contentView()->findChildren<QLabel *>().at(rowY / 44);
        window->show();
        QApplication::processEvents();
    }
};

TEST(ScreenPress, ATextBelowTheWindowIsDraggedIntoSightByAFinger)
{
    FundList funds(1012, 1320);
    const QString text = QStringLiteral("江南价投基金");
    ASSERT_EQ(widgetShowingText(funds.window.get(), text), nullptr);
    // Every move of the list is a finger's: it is dragged (never set to an offset), and it does not
    // glide on after the finger lifts.
    int drags = 0;
    bool glided = false;
    QObject::connect(funds.list, &ui::ScrollView::willBeginDragging, [&drags] { ++drags; });
    QObject::connect(funds.list, &ui::ScrollView::willBeginDecelerating, [&glided] { glided = true; });
    FingerScroll finger;
    const bool found = qmxtest::waitFor(
        [&] {
            if (!finger.isMoving() && widgetShowingText(funds.window.get(), text))
                return true;
            finger.towardText(funds.window.get(), text);
            return false;
        },
        60000);
    ASSERT_TRUE(found) << "offset " << funds.list->contentOffset().y();
    EXPECT_EQ(widgetShowingText(funds.window.get(), text), funds.row);
    EXPECT_GE(drags, 1);
    EXPECT_FALSE(glided);
    // Brought toward the middle of the list, not just past its edge.
    const int centre = funds.row->mapTo(funds.window.get(), funds.row->rect().center()).y();
    EXPECT_GT(centre, 64 + 44);
    EXPECT_LT(centre, 480 - 44);
}

TEST(ScreenPress, AListThatReachesNoFurtherIsNotDragged)
{
    // The row lies past the end of the list's content: the list stops 416 points before it.
    FundList funds(1012, 1100);
    int drags = 0;
    QObject::connect(funds.list, &ui::ScrollView::willBeginDragging, [&drags] { ++drags; });
    funds.list->setContentOffset(QPointF(0, funds.list->maximumContentOffset().y()));
    QApplication::processEvents();
    FingerScroll finger;
    EXPECT_FALSE(finger.towardText(funds.window.get(), QStringLiteral("江南价投基金")));
    EXPECT_EQ(drags, 0);
}

// The fund tab's shape: a list as tall as its rows (it cannot move them) laid in a page that
// scrolls. The row "江南价投基金" lies below the window; only the page can bring it up, so the finger
// drags the page, through the list it presses on.
TEST(ScreenPress, ARowOfAListAsTallAsItsRowsComesIntoSightByDraggingThePage)
{
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(320, 480);
    auto *page = new ui::ScrollView(window.get());
    page->setGeometry(0, 64, 320, 416);
    page->setContentSize(QSizeF(320, 1400));
    auto *list = new ui::ScrollView(page->contentView());
    list->setGeometry(0, 200, 320, 1100);
    list->setContentSize(QSizeF(320, 1100));
    QLabel *row = nullptr;
    for (int y = 0; y < 1100; y += 44) {
        auto *label = new QLabel(y == 1012 ? QStringLiteral("江南价投基金") : QStringLiteral("基金 %1").arg(y / 44),
                                 list->contentView());
        label->setGeometry(10, y, 300, 44);
        if (y == 1012)
            row = label;
    }
    window->show();
    QApplication::processEvents();
    const QString text = QStringLiteral("江南价投基金");
    ASSERT_EQ(widgetShowingText(window.get(), text), nullptr);

    int pageDrags = 0;
    QObject::connect(page, &ui::ScrollView::willBeginDragging, [&pageDrags] { ++pageDrags; });
    FingerScroll finger;
    // Until the row is in sight or the finger finds nothing more to drag.
    const bool ended = qmxtest::waitFor(
        [&] {
            if (!finger.isMoving() && widgetShowingText(window.get(), text))
                return true;
            return !finger.towardText(window.get(), text) && !finger.isMoving();
        },
        60000);
    ASSERT_TRUE(ended);
    EXPECT_EQ(widgetShowingText(window.get(), text), row)
        << "page offset " << page->contentOffset().y() << ", list offset " << list->contentOffset().y();
    EXPECT_GE(pageDrags, 1);
    EXPECT_EQ(list->contentOffset().y(), 0) << "the list moved rows it holds whole";
}

TEST(ScreenPress, QtsScrollAreaTurnsByTheWheel)
{
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(320, 480);
    auto *area = new QScrollArea(window.get());
    area->setGeometry(0, 100, 320, 380);
    auto *content = new QWidget;
    content->resize(300, 1200);
    auto *tag = new QPushButton(QStringLiteral("研报控"), content);
    tag->setGeometry(10, 1000, 80, 30);
    area->setWidget(content);
    window->show();
    QApplication::processEvents();
    FingerScroll finger;
    const bool found = qmxtest::waitFor(
        [&] {
            if (!finger.isMoving() && widgetShowingText(window.get(), QStringLiteral("研报控")))
                return true;
            finger.towardText(window.get(), QStringLiteral("研报控"));
            return false;
        },
        30000);
    EXPECT_TRUE(found);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
}

} // namespace
