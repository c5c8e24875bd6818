// The two helpers the screen-size checks rest on, held to what they must not let through:
// expectInsideAndApart() (support/PhoneSizes.h) must report every pair of pieces that overlap,
// neighbours in its list as much as pieces far apart in it, and every piece that leaves the window;
// wholeInWindow() (support/ScreenFit.h) must take only a widget that lies whole in its window.
#include "support/PhoneSizes.h"
#include "support/ScreenFit.h"

#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fithelpers {

using Pieces = std::vector<std::pair<QString, QRect>>;

// The failures expectInsideAndApart() reports for `pieces` in a 320 x 480 window, caught instead of
// failing this test.
std::vector<std::string> reportedFailures(const Pieces &pieces)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter catcher(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                            &results);
        qmxtest::expectInsideAndApart(QRect(0, 0, 320, 480), pieces);
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

struct ApartCase {
    const char *name;
    Pieces pieces;
    std::vector<std::string> reported; // a part of each failure's message, in order
};

TEST(ExpectInsideAndApart, ReportsEachPieceOutsideTheWindowAndEachPairThatOverlaps)
{
    const QRect a(10, 10, 100, 40);
    const ApartCase cases[] = {
        {"pieces apart, two of them edge to edge", {{"a", a}, {"b", QRect(110, 10, 100, 40)}, {"c", QRect(10, 430, 300, 50)}}, {}},
        {"neighbours in the list overlap", {{"a", a}, {"b", QRect(100, 10, 100, 40)}, {"c", QRect(10, 200, 100, 40)}},
         {"a and b overlap by 10x40 at (100, 10)"}},
        {"the last two overlap", {{"a", a}, {"b", QRect(10, 200, 100, 40)}, {"c", QRect(50, 230, 100, 40)}},
         {"b and c overlap by 60x10 at (50, 230)"}},
        {"the first and the last overlap", {{"a", a}, {"b", QRect(10, 200, 100, 40)}, {"c", QRect(60, 40, 100, 40)}},
         {"a and c overlap by 50x10 at (60, 40)"}},
        {"every pair overlaps", {{"a", a}, {"b", a}, {"c", a}}, {"a and b overlap", "a and c overlap", "b and c overlap"}},
        {"one point below the window", {{"a", a}, {"bar", QRect(0, 437, 320, 44)}}, {"bar at (0, 437) 320x44 leaves the 320x480 window"}},
        {"past the right edge", {{"key", QRect(300, 10, 21, 30)}}, {"key at (300, 10) 21x30 leaves the 320x480 window"}},
        {"no size", {{"a", a}, {"empty", QRect(10, 100, 0, 20)}}, {"empty has no size"}},
    };
    for (const ApartCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> messages = reportedFailures(c.pieces);
        EXPECT_EQ(messages.size(), c.reported.size()) << ::testing::PrintToString(messages);
        for (std::size_t i = 0; i < messages.size() && i < c.reported.size(); ++i)
            EXPECT_NE(messages.at(i).find(c.reported.at(i)), std::string::npos) << messages.at(i);
    }
}

struct WholeCase {
    const char *name;
    QRect parent; // in the window
    QRect frame;  // in the parent
    bool whole;
};

TEST(WholeInWindow, TakesOnlyAWidgetWhollyInsideItsWindow)
{
    const WholeCase cases[] = {
        {"inside", QRect(0, 0, 320, 480), QRect(10, 10, 100, 40), true},
        {"as large as the window", QRect(0, 0, 320, 480), QRect(0, 0, 320, 480), true},
        {"at the bottom right corner", QRect(0, 0, 320, 480), QRect(220, 440, 100, 40), true},
        {"one point below", QRect(0, 0, 320, 480), QRect(220, 441, 100, 40), false},
        {"one point past the right edge", QRect(0, 0, 320, 480), QRect(221, 10, 100, 40), false},
        {"partly above", QRect(0, 0, 320, 480), QRect(10, -20, 100, 40), false},
        {"partly left of it", QRect(0, 0, 320, 480), QRect(-1, 10, 100, 40), false},
        {"wholly below", QRect(0, 0, 320, 480), QRect(10, 500, 100, 40), false},
        // Inside its parent, which the window places so that the widget reaches below it.
        {"inside a parent placed low", QRect(0, 400, 320, 200), QRect(10, 50, 100, 40), false},
        {"inside a parent placed high enough", QRect(0, 400, 320, 200), QRect(10, 40, 100, 40), true},
    };
    for (const WholeCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        window->setFixedSize(320, 480);
        auto *parent = new QWidget(window.get());
        parent->setGeometry(c.parent);
        auto *widget = new QWidget(parent);
        widget->setGeometry(c.frame);
        EXPECT_EQ(qmxtest::wholeInWindow(widget), c.whole) << qmxtest::rectText(qmxtest::frameInWindow(widget));
    }
    EXPECT_FALSE(qmxtest::wholeInWindow(nullptr));
}

} // namespace fithelpers
