// The two helpers every check of a shown text rests on, held to what they must not let through:
// measureText() (support/Contrast.h) must read a text's colour from its own strokes, not from a
// stray pixel of something else beside it, and drawnTextInk() (support/DrawnText.h) must read what
// the window shows, not a picture of it painted afresh.
#include "ScreenContrast.h"
#include "support/Contrast.h"
#include "support/DrawnText.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace {

// ---- the text's colour, with a stray dark pixel beside the text ------------------------------

struct StrayPixelCase {
    const char *name;
    int pixelSize;   // of the grey text
    bool strayPixel; // one black pixel beside the text, as a neighbour's corner caught in its box
};

void PrintTo(const StrayPixelCase &c, std::ostream *os)
{
    *os << c.name;
}

class GreyTextMeasure : public ::testing::TestWithParam<StrayPixelCase> {};

// A light grey text on white reads at 2.3:1 whatever else lies in its picture: one dark pixel
// that is not part of its strokes does not make it a dark text. A small text has so few strokes
// that the pixel would be one of its very strongest.
TEST_P(GreyTextMeasure, ReadsTheStrokesNotAStrayPixel)
{
    const StrayPixelCase &c = GetParam();
    const QColor grey(0xaa, 0xaa, 0xaa);
    QImage without(120, 30, QImage::Format_RGB32);
    without.fill(Qt::white);
    QImage shown = without;
    {
        QPainter p(&shown);
        QFont font = p.font();
        font.setPixelSize(c.pixelSize);
        p.setFont(font);
        p.setPen(grey);
        p.drawText(QRect(2, 0, 80, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("成交 12.5%"));
    }
    if (c.strayPixel)
        shown.setPixel(110, 15, qRgb(0, 0, 0));

    const qmxtest::TextOnBackground m = qmxtest::measureText(shown, without);
    ASSERT_GT(m.ink, 20);
    EXPECT_EQ(m.background.name(), QColor(Qt::white).name());
    EXPECT_TRUE(std::abs(m.text.red() - grey.red()) <= 4 && std::abs(m.text.green() - grey.green()) <= 4
                && std::abs(m.text.blue() - grey.blue()) <= 4)
        << m.text.name().toStdString() << " for " << grey.name().toStdString();
    EXPECT_NEAR(m.contrast, qmxtest::contrastRatio(grey, Qt::white), 0.05);
    EXPECT_LT(m.contrast, screentest::kLeastContrast);
}

const StrayPixelCase kStrayPixelCases[] = {
    {"GreyTextAlone", 14, false},
    {"GreyTextWithAStrayDarkPixel", 14, true},
    {"SmallGreyTextWithAStrayDarkPixel", 9, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, GreyTextMeasure, ::testing::ValuesIn(kStrayPixelCases),
                         [](const ::testing::TestParamInfo<StrayPixelCase> &info) { return std::string(info.param.name); });

// ---- a text as the window shows it --------------------------------------------------------------

struct ShownCase {
    const char *name;
    // Puts the label's text on: on screen, or only into the widget while the window holds its
    // repaints (as a window frozen in the middle of a change), so that a picture painted afresh
    // holds the text and the screen does not.
    void (*setText)(QWidget *window, QLabel *label);
    bool drawn;
};

void PrintTo(const ShownCase &c, std::ostream *os)
{
    *os << c.name;
}

class DrawnTextOnScreen : public ::testing::TestWithParam<ShownCase> {};

TEST_P(DrawnTextOnScreen, ReadsWhatTheWindowShows)
{
    auto window = screentest::whiteWindow();
    auto *label = new QLabel(window.get());
    label->setGeometry(10, 10, 200, 40);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    GetParam().setText(window.get(), label);
    ASSERT_EQ(label->text(), QStringLiteral("江南价投基金"));
    // A fresh picture of the window holds the text in either case: only the screen tells them apart.
    QImage blank(label->size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_GT(qmxtest::measureText(window->grab(label->geometry()).toImage(), blank).ink, 20);
    EXPECT_EQ(qmxtest::textDrawn(label), GetParam().drawn);
    EXPECT_EQ(qmxtest::findDrawnText(window.get(), QStringLiteral("江南价投基金")) != nullptr, GetParam().drawn);
}

const ShownCase kShownCases[] = {
    {"OnScreen", [](QWidget *, QLabel *label) { label->setText(QStringLiteral("江南价投基金")); }, true},
    {"NotRepaintedOnScreen",
     [](QWidget *window, QLabel *label) {
         // The window's own updates off (not its children's): the label asks for its repaint and
         // the window does not carry it to the screen.
         window->setAttribute(Qt::WA_UpdatesDisabled);
         label->setText(QStringLiteral("江南价投基金"));
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, DrawnTextOnScreen, ::testing::ValuesIn(kShownCases),
                         [](const ::testing::TestParamInfo<ShownCase> &info) { return std::string(info.param.name); });

} // namespace
