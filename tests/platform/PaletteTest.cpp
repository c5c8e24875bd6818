// The named colours: those given in fractions of 1 are the very colours QColor::fromRgbF makes
// (so they paint the same pixels), and style sheets get them in a form Qt reads back unchanged.
#include "platform/Palette.h"
#include "platform/ReadablePlaceholders.h"
#include "support/Contrast.h"

#include <QLineEdit>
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

// Every text colour reads (4.5:1 at the least) on the grounds it is written on.
TEST(Palette, TextColoursReadOnTheirGrounds)
{
    using namespace ui::colors;
    struct Case {
        const char *what;
        QColor text, ground;
    } cases[] = {
        {"secondary on white", textSecondary, screenBackground},
        {"secondary on a grouped table", textSecondary, groupedTableBackground},
        {"secondary on a panel", textSecondary, panelBackground},
        {"hint on white", textHint, screenBackground},
        {"hint on a grouped table", textHint, groupedTableBackground},
        {"placeholder on white", placeholderText, white},
        {"secondary on the sign-in screens", textSecondaryOnDark, signInBackground},
        {"a row's detail", cellDetailText, cellBackground},
        {"a written disclosure mark", disclosureText, cellBackground},
        {"a grouped section's header", groupedSectionHeaderText, groupedTableBackground},
        {"the tint on white", systemTint, white},
        {"the tint on a grouped table", systemTint, groupedTableBackground},
        {"an alert's button", overlayButtonText, alertBackground},
        {"an alert's destructive button", overlayDestructiveText, alertBackground},
        {"an action sheet's button", overlayButtonText, actionSheetBackground},
        {"an action sheet's title", actionSheetTitle, actionSheetBackground},
        {"white on an action button", white, actionBlue},
        {"white on a destructive button", white, destructive},
        {"the strong accent on white", accentStrong, white},
        {"white on the strong accent", white, accentStrong},
        {"the strong red on a section header", quoteUpStrong, sectionHeaderBackground},
        {"white on the strong red", white, quoteUpStrong},
        {"a chosen paint tool", paintToolSelected, paintPanel},
    };
    for (const Case &c : cases)
        EXPECT_GE(qmxtest::contrastRatio(c.text, c.ground), 4.5) << c.what;
}

// The placeholder of a text colour: laid over the ground at the least strength that reads.
TEST(ReadablePlaceholders, TheTextColourAtTheLeastStrengthThatReads)
{
    struct Case {
        QColor text, ground;
    } cases[] = {
        {Qt::black, Qt::white},
        {QColor(40, 40, 40), Qt::white},
        {QColor(40, 40, 40), QColor(236, 236, 236)},
        {Qt::white, QColor(9, 16, 22)},
        {QColor(30, 30, 30), QColor(246, 248, 249)},
    };
    for (const Case &c : cases) {
        const QColor placeholder = ui::readablePlaceholder(c.text, c.ground);
        EXPECT_GE(qmxtest::contrastRatio(placeholder, c.ground), 4.5) << c.text.name().toStdString();
        // Fainter than the text itself: it still tells a hint from what was typed.
        EXPECT_LT(qmxtest::contrastRatio(placeholder, c.ground), qmxtest::contrastRatio(c.text, c.ground))
            << c.text.name().toStdString();
    }
    // Black at half strength on white is 4:1: more strength is needed.
    EXPECT_LT(ui::readablePlaceholder(Qt::black, Qt::white).red(), 127);
}

// A style sheet that sets a field's text colour makes Qt derive a faint placeholder from it; the
// field is mended. A field that shows what lies under it is left alone.
TEST(ReadablePlaceholders, MendsTheFaintPlaceholderOfAStyledField)
{
    QLineEdit styled;
    styled.setPlaceholderText(QStringLiteral("委托价格"));
    styled.setStyleSheet(QStringLiteral("QLineEdit{color:rgb(40,40,40);background:white;border:none;}"));
    styled.ensurePolished();
    const auto placeholderContrast = [](const QLineEdit &edit) {
        const QColor p = edit.palette().color(QPalette::PlaceholderText);
        const QColor ground = edit.palette().color(QPalette::Base);
        const QColor shown((p.red() * p.alpha() + ground.red() * (255 - p.alpha())) / 255,
                           (p.green() * p.alpha() + ground.green() * (255 - p.alpha())) / 255,
                           (p.blue() * p.alpha() + ground.blue() * (255 - p.alpha())) / 255);
        return qmxtest::contrastRatio(shown, ground);
    };
    ASSERT_LT(placeholderContrast(styled), 4.5); // as Qt derives it
    EXPECT_TRUE(ui::mendPlaceholder(&styled));
    EXPECT_GE(placeholderContrast(styled), 4.5);
    EXPECT_FALSE(ui::mendPlaceholder(&styled)); // once is enough

    QLineEdit seeThrough;
    seeThrough.setStyleSheet(QStringLiteral("QLineEdit{color:white;background:transparent;border:none;}"));
    seeThrough.ensurePolished();
    EXPECT_FALSE(ui::mendPlaceholder(&seeThrough));
}

} // namespace
