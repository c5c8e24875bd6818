// Two helpers the menu and text checks rest on, held to what they must not let through:
// drawnTextBounds() (support/DrawnInk.h) gives only what the window shows of a text, so a text cut
// by the window's edge, its parent, its own box or a widget over it is no whole text; openMenuByTap() (support/MenuOverScreen.h)
// fails a row that is not drawn on the menu, and passes a menu whose rows all are.
#include "ScreenContrast.h"
#include "support/DrawnInk.h"
#include "support/MenuOverScreen.h"

#include "toolkit/QMXDropdownMenu.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace menuinkhelperstest {

// ---- a text cut where it is shown ----------------------------------------------------------------

struct CutCase {
    const char *name;
    QRect parent;  // where the label's parent lies in the window
    QRect label;   // where the label lies in its parent
    QRect cover;   // where a sibling of the parent lies over it, in the window; empty: none
    bool cut;      // the window, the parent, the label's own box or the cover cuts the text
};

const CutCase kCutCases[] = {
    {"WholeInsideTheWindow", QRect(0, 0, 320, 100), QRect(20, 30, 200, 30), {}, false},
    {"CutByTheWindowsRightEdge", QRect(0, 0, 320, 100), QRect(240, 30, 200, 30), {}, true},
    {"CutByItsParent", QRect(20, 0, 90, 100), QRect(10, 30, 200, 30), {}, true},
    {"CutByItsOwnBox", QRect(0, 0, 320, 100), QRect(20, 30, 70, 30), {}, true},
    {"CutByAWidgetOverIt", QRect(0, 0, 320, 60), QRect(20, 20, 200, 30), QRect(80, 0, 240, 60), true},
};

class DrawnInkBounds : public ::testing::TestWithParam<CutCase> {};

// What drawnTextBounds() gives lies where the window shows the text: inside the window and the
// label's parent. Measured against the same text drawn whole, a cut text has less width.
TEST_P(DrawnInkBounds, GivesOnlyWhatTheWindowShowsOfTheText)
{
    const CutCase &c = GetParam();
    std::unique_ptr<QWidget> window = screentest::whiteWindow();
    window->resize(320, 100);
    auto *parent = new QWidget(window.get());
    parent->setGeometry(c.parent);
    auto *label = new QLabel(QStringLiteral("成交量1234567890"), parent);
    QFont font = label->font();
    font.setPixelSize(18);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: black"));
    label->setGeometry(c.label);
    // The same text drawn whole, for its full width.
    auto *whole = new QLabel(label->text(), window.get());
    whole->setFont(font);
    whole->setStyleSheet(QStringLiteral("color: black"));
    whole->setGeometry(0, 65, 320, 30);
    QRect sight = QRect(c.parent.topLeft() + c.label.topLeft(), c.label.size()) & c.parent & window->rect();
    if (!c.cover.isEmpty()) {
        auto *cover = new QWidget(window.get());
        cover->setAutoFillBackground(true);
        cover->setGeometry(c.cover);
        sight.setRight(std::min(sight.right(), c.cover.left() - 1));
    }
    window->show();

    const QRect bounds = qmxtest::drawnTextBounds(label);
    const QRect full = qmxtest::drawnTextBounds(whole);
    ASSERT_FALSE(bounds.isEmpty()) << "some of the text shows";
    ASSERT_FALSE(full.isEmpty());
    const QRect inWindow = bounds.translated(label->mapTo(window.get(), QPoint(0, 0)));
    EXPECT_TRUE(sight.contains(inWindow)) << "the ink lies where the window shows the label";
    if (c.cut) {
        EXPECT_LT(bounds.width(), full.width() - 20) << "a cut text counts as less than the whole";
    } else {
        EXPECT_NEAR(bounds.width(), full.width(), 2) << "a whole text counts whole";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawnInkBounds, ::testing::ValuesIn(kCutCases),
                         [](const ::testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });

// ---- a menu row that is not drawn ----------------------------------------------------------------

struct MenuRowCase {
    const char *name;
    QStringList titles;  // the menu's rows
    QStringList checked; // the rows the check is asked to find drawn
    bool fails;          // one of them is not drawn on the menu
};

const MenuRowCase kMenuRowCases[] = {
    {"EveryRowDrawn", {QStringLiteral("涨幅排名"), QStringLiteral("跌幅排名"), QStringLiteral("成交量排名")},
     {QStringLiteral("涨幅排名"), QStringLiteral("跌幅排名"), QStringLiteral("成交量排名")}, false},
    // Eight rows in a panel sized for five: the last lies out of the panel's sight.
    {"ARowBelowThePanelsSight",
     {QStringLiteral("行一"), QStringLiteral("行二"), QStringLiteral("行三"), QStringLiteral("行四"), QStringLiteral("行五"),
      QStringLiteral("行六"), QStringLiteral("行七"), QStringLiteral("行八")},
     {QStringLiteral("行一"), QStringLiteral("行八")}, true},
    // A row the menu does not have at all.
    {"ARowTheMenuLacks", {QStringLiteral("涨幅排名"), QStringLiteral("跌幅排名")},
     {QStringLiteral("涨幅排名"), QStringLiteral("振幅排名")}, true},
};

class MenuRowsDrawn : public ::testing::TestWithParam<MenuRowCase> {};

TEST_P(MenuRowsDrawn, FailsARowThatIsNotDrawn)
{
    const MenuRowCase &c = GetParam();
    std::unique_ptr<QWidget> window = screentest::whiteWindow();
    window->resize(320, 480);
    auto *button = new QPushButton(QStringLiteral("排名▼"), window.get());
    button->setGeometry(100, 10, 120, 34);
    auto menu = std::make_unique<QMXDropdownMenu>();
    menu->setTableData(c.titles);
    menu->setMenuContentSize(QSize(160, 5 * QMXDropdownMenu::RowHeight + 10));
    QObject::connect(button, &QPushButton::clicked, menu.get(), [&] { menu->presentPopoverFromView(button); });
    window->show();

    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        qmxtest::openMenuByTap(button, [&] { return menu.get(); }, c.checked);
    }
    QStringList said;
    for (int i = 0; i < failures.size(); ++i)
        said << QString::fromUtf8(failures.GetTestPartResult(i).message());
    const bool notDrawnSaid = said.join(QLatin1Char('\n')).contains(QStringLiteral("its row is not drawn"));
    EXPECT_EQ(notDrawnSaid, c.fails) << said.join(QLatin1Char('\n')).toStdString();
    if (!c.fails) {
        EXPECT_EQ(failures.size(), 0) << said.join(QLatin1Char('\n')).toStdString();
    }
    menu->dismissPopover();
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuRowsDrawn, ::testing::ValuesIn(kMenuRowCases),
                         [](const ::testing::TestParamInfo<MenuRowCase> &info) { return std::string(info.param.name); });

} // namespace menuinkhelperstest
