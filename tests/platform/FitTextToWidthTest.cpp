/*
 * Checks that fitTextToWidth() chooses a pixel size between a full and a least one so that a
 * label's text fits its width, and keeps the font bold. The first test measures the chosen size
 * with the font's own metrics; the second counts font change events through an event filter, to
 * show that a repeated call leaves the label alone.
 */
#include "platform/Fonts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Counts the font changes a label takes.
class FontChanges : public QObject {
public:
    explicit FontChanges(QWidget *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange)
            ++count;
        // False lets the event go on to the label, which must still handle its own font change.
        return false;
    }
};

TEST(FitTextToWidth, ATextTooWideIsSetSmallerDownToTheLeastSizeAndKeepsItsFace)
{
    struct Case {
        const char *name;
        QString text;
        int width;
        int expected; // the pixel size taken; 0: the largest at which the text fits, below 20
    };
    const Case cases[] = {
        {"fits at its size", QStringLiteral("12.34"), 120, 20},
        {"a price of five figures", QStringLiteral("12345.67"), 76, 0},
        {"too long even at the least size", QStringLiteral("溪石老股民基金的持有人与他们的收益"), 76, 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QLabel label(c.text);
        label.setFont(ui::systemFont(20, true));
        label.resize(c.width, 24);
        ui::fitTextToWidth(&label, 20, 14);
        EXPECT_TRUE(label.font().bold());
        const int size = label.font().pixelSize();
        // Where 0 is expected the exact size depends on the installed font, so it is checked by
        // measuring.
        if (c.expected != 0) {
            EXPECT_EQ(size, c.expected);
            continue;
        }
        EXPECT_LT(size, 20);
        EXPECT_GE(size, 14);
        EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(c.text), c.width);
        QFont larger = label.font();
        // One pixel more must overflow, which proves the size is the largest that fits.
        larger.setPixelSize(size + 1);
        EXPECT_GT(QFontMetrics(larger).horizontalAdvance(c.text), c.width);
    }
}

TEST(FitTextToWidth, AShorterTextTakesTheFullSizeAgainAndAnUnchangedOneSetsNothing)
{
    QLabel label(QStringLiteral("12345.67"));
    label.setFont(ui::systemFont(20, true));
    label.resize(76, 24);
    ui::fitTextToWidth(&label, 20, 14);
    ASSERT_LT(label.font().pixelSize(), 20);

    // Made after the first fit, so that change is not counted.
    const FontChanges changes(&label);
    ui::fitTextToWidth(&label, 20, 14);
    EXPECT_EQ(changes.count, 0);

    label.setText(QStringLiteral("9.87"));
    ui::fitTextToWidth(&label, 20, 14);
    EXPECT_EQ(label.font().pixelSize(), 20);
    // One change: the label goes straight to 20 without intermediate sizes.
    EXPECT_EQ(changes.count, 1);
}

} // namespace
