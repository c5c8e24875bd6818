// How the ratio bar looks on screen: soft (antialiased) rounded ends, and share texts that keep
// clear of the rounded ends and of the line where the two colours meet.
#include "platform/Palette.h"
#include "toolkit/ProgressView.h"

#include "support/WidgetHelpers.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A bar on a white host, its labels in white as the vote screens show them.
struct Host {
    Host(QSize barSize, double left, double right)
    {
        window.resize(barSize.width() + 40, barSize.height() + 40);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, Qt::white);
        window.setPalette(pal);
        window.setAutoFillBackground(true);
        bar = new ProgressView(QRect(QPoint(20, 20), barSize), &window);
        bar->setLeftNum(left, right, false);
        bar->refreshPercentLabel();
        for (QLabel *label : {bar->leftLabel(), bar->rightLabel()}) {
            QPalette lp = label->palette();
            lp.setColor(QPalette::WindowText, Qt::white);
            label->setPalette(lp);
        }
        window.show();
        qmxtest::wait(5);
    }
    // The bar as it shows over the host, in the bar's own coordinates.
    QImage picture(const QString &name)
    {
        const QPixmap shot = window.grab(bar->geometry());
        shot.save(qmxtest::screenshot(nullptr, name));
        return shot.toImage();
    }

    QWidget window;
    ProgressView *bar = nullptr;
};

// The white text's extent within `area` (bar coordinates): the bar's own colours have a dark
// channel, the white ink has none.
QRect inkBounds(const QImage &image, const QRect &area)
{
    QRect ink;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::min({c.red(), c.green(), c.blue()}) >= 150)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

TEST(RatioBarLook, ShareTextsKeepClearOfTheEndsAndOfTheBoundary)
{
    struct Case {
        QSize size;
        double left, right;
        int endClearance; // the least room between the right text and the bar's end
    } cases[] = {
        {{180, 30}, 3, 1, 5},     // a narrow right share: "25.00%" in 45 points
        {{280, 30}, 128, 256, 9}, // a wide bar, the larger share on the right
        {{200, 30}, 1, 3, 9},     // the narrow share on the left
        {{300, 40}, 1, 1, 9},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " wide, " << c.left << ":" << c.right);
        Host host(c.size, c.left, c.right);
        const QImage image = host.picture(QStringLiteral("ratio_bar_labels_%1").arg(n++));
        const int w = c.size.width();
        const int middle = c.size.height() / 2;
        const int boundary = host.bar->leftImageView()->geometry().right() + 1;
        // Rows through the text only, and not the outermost columns, where the white behind the
        // rounded ends shows.
        const auto band = [&](const QRect &label) {
            return QRect(label.left(), middle - 7, label.width(), 14).intersected(QRect(3, 0, w - 6, c.size.height()));
        };
        const QRect left = inkBounds(image, band(host.bar->leftLabel()->geometry()));
        const QRect right = inkBounds(image, band(host.bar->rightLabel()->geometry()));
        ASSERT_FALSE(left.isEmpty());
        ASSERT_FALSE(right.isEmpty());
        EXPECT_GE(left.left(), 8) << "the left text clears the rounded end";
        EXPECT_LE(left.right(), boundary - 4) << "the left text ends before the colours meet";
        EXPECT_GE(right.left(), boundary + 3) << "the right text starts after the colours meet";
        EXPECT_LE(right.right(), w - 1 - c.endClearance) << "the right text clears the rounded end";
        // Shrunk texts stay readable.
        EXPECT_GE(host.bar->leftLabel()->font().pixelSize(), 9);
        EXPECT_GE(host.bar->rightLabel()->font().pixelSize(), 9);
    }
}

TEST(RatioBarLook, RoundedEndsAreAntialiased)
{
    Host host(QSize(180, 30), 1, 1);
    const QImage image = host.picture(QStringLiteral("ratio_bar_ends"));
    const QColor white(Qt::white);
    // Pixels along each curve blend the part's colour with the white behind the bar.
    const auto blended = [&](int fromX, int toX, const QColor &part) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = fromX; x < toX; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c == white || c == part)
                    continue;
                const auto between = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
                if (between(c.red(), white.red(), part.red()) && between(c.green(), white.green(), part.green()) &&
                    between(c.blue(), white.blue(), part.blue()))
                    ++count;
            }
        return count;
    };
    const int radius = 15;
    EXPECT_GE(blended(0, radius, ui::colors::ratioLeft), 12);
    EXPECT_GE(blended(180 - radius, 180, ui::colors::ratioRight), 12);
    // Straight edges stay crisp: the middle of the bar's top row is the part's own colour.
    EXPECT_EQ(image.pixelColor(45, 0), ui::colors::ratioLeft);
    EXPECT_EQ(image.pixelColor(135, 29), ui::colors::ratioRight);
}

} // namespace
