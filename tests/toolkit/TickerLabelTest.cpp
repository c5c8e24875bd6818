// The ticker label: a text wider than the label runs at its speed in its direction and starts over
// after a lap; a text that fits stands still; nothing moves before start or after close.
#include "support/WidgetHelpers.h"
#include "toolkit/QMXTickerLabel.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

TEST(TickerLabel, LongTextRunsAndShortTextStands)
{
    QMXTickerLabel ticker(QRect(0, 0, 160, 32));
    ticker.setSpeed(400);
    ticker.setTexts({QStringLiteral("一篇标题很长很长很长很长很长很长的文章")});
    ASSERT_TRUE(ticker.scrolls());
    EXPECT_FALSE(ticker.isRunning());
    qmxtest::wait(100);
    EXPECT_EQ(ticker.offset(), 0) << "nothing moves before start";
    ticker.start();
    EXPECT_TRUE(ticker.isRunning());
    ASSERT_TRUE(qmxtest::waitFor([&ticker] { return ticker.offset() > 20; }, 3000));
    // The offset stays within one lap: the text and the gap after it.
    const qreal lap = QFontMetricsF(ticker.textFont()).horizontalAdvance(ticker.shownText()) + QMXTickerLabel::Gap;
    for (int i = 0; i < 20; ++i) {
        qmxtest::wait(30);
        EXPECT_LT(ticker.offset(), lap);
        EXPECT_GE(ticker.offset(), 0);
    }
    ticker.close();
    EXPECT_FALSE(ticker.isRunning());
    EXPECT_EQ(ticker.offset(), 0);

    ticker.setTexts({QStringLiteral("评论")});
    EXPECT_FALSE(ticker.scrolls());
    ticker.start();
    qmxtest::wait(150);
    EXPECT_EQ(ticker.offset(), 0) << "a text that fits stands still";
    ticker.close();
}

TEST(TickerLabel, DirectionsAndSettings)
{
    QMXTickerLabel ticker;
    EXPECT_EQ(ticker.direction(), QMXTickerLabel::RightToLeft);
    ticker.setDirection(1);
    EXPECT_EQ(ticker.direction(), QMXTickerLabel::LeftToRight);
    ticker.setDirection(7);
    EXPECT_EQ(ticker.direction(), QMXTickerLabel::RightToLeft);
    ticker.setTexts({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(ticker.shownText(), QStringLiteral("a    b"));
    ticker.setTextColor(Qt::red);
    EXPECT_EQ(ticker.textColor(), QColor(Qt::red));
}

} // namespace
