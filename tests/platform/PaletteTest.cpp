// The named colours: those given in fractions of 1 are the very colours QColor::fromRgbF makes
// (so they paint the same pixels), and style sheets get them in a form Qt reads back unchanged.
#include "platform/Palette.h"

#include <QPalette>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(Palette, FractionalColoursEqualThoseFromRgbF)
{
    struct Case {
        float r, g, b, a;
    } cases[] = {
        {0.267f, 0.263f, 0.31f, 1.0f}, {0.212f, 0.212f, 0.239f, 1.0f}, {0.0f, 113 / 255.0f, 188 / 255.0f, 0.95f},
        {1.0f, 1.0f, 1.0f, 0.5f},      {0.925f, 0.925f, 0.925f, 1.0f}, {0.18f, 0.3f, 0.03f, 1.0f},
        {0.0f, 0.0f, 0.0f, 0.2f},      {157 / 255.0f, 80 / 255.0f, 0.0f, 1.0f},
    };
    for (const Case &c : cases) {
        const QColor made = ui::colors::rgbF(c.r, c.g, c.b, c.a);
        const QColor expected = QColor::fromRgbF(c.r, c.g, c.b, c.a);
        EXPECT_EQ(made, expected) << c.r << " " << c.g << " " << c.b << " " << c.a;
        EXPECT_EQ(made.rgba64(), expected.rgba64());
    }
}

TEST(Palette, StyleSheetColoursReadBackUnchanged)
{
    const QColor cases[] = {ui::colors::destructive,          ui::colors::friendNameText,
                            ui::colors::clear,                ui::colors::sectionIndexTracking,
                            ui::colors::overlayButtonPressed, ui::colors::systemTintPressed,
                            ui::colors::chartParameterChip};
    for (const QColor &c : cases) {
        QPushButton button;
        button.setStyleSheet(QStringLiteral("QPushButton{color:%1;}").arg(ui::colors::css(c)));
        button.ensurePolished();
        EXPECT_EQ(button.palette().color(QPalette::ButtonText), c) << ui::colors::css(c).toStdString();
    }
}

} // namespace
