// The rich-text layout's line starts: text that wraps anywhere never starts a line with a closing
// mark; the character before the marks goes down with them.
#include "text/TextLayoutCore.h"

#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <QTextOption>

#include <gtest/gtest.h>

namespace {

// The laid-out lines' texts.
QStringList lineStartLines(const richtext::TextLayoutCore &layout)
{
    QStringList out;
    for (const auto &line : layout.lines())
        out << layout.text().mid(line.start, line.length);
    return out;
}

TEST(TextLayoutLineStart, AClosingMarkTakesTheCharacterBeforeItDown)
{
    const QFont font = ui::systemFont(16);
    // Room for exactly `fits` ideographs on a line.
    const qreal advance = QFontMetricsF(font).horizontalAdvance(QChar(u'报'));
    const struct {
        const char *text;
        int fits;
        const char *secondLine; // what the second line starts with
    } cases[] = {
        {"年报预期不错等。", 7, "等。"},
        {"年报预期不错等？", 7, "等？"},
        {"年报预期不错等”。", 7, "等”。"},
        {"年报预期不错，等财报出来", 6, "错，"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        richtext::TextLayoutCore layout;
        richtext::TextLayoutCore::Paragraph paragraph;
        paragraph.wrap = QTextOption::WrapAnywhere;
        paragraph.alignment = Qt::AlignJustify; // as the rich labels set their text by default
        layout.setContent(text, font, {}, {}, paragraph);
        const qreal width = advance * c.fits + 0.5;
        layout.layout(width);
        const QStringList lines = lineStartLines(layout);
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines.at(1).startsWith(QString::fromUtf8(c.secondLine))) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines.join(QString()), text) << "no character lost";
        // The shortened line stays within the width, its last character too.
        const auto &first = layout.lines().first();
        EXPECT_LT(layout.xForIndex(first.start + first.length - 1), width);
        EXPECT_GT(layout.xForIndex(first.start + 1), 0) << "its second character stands after the first";
    }
}

TEST(TextLayoutLineStart, OnlyMarksOrWordWrappingAreLaidOutAsBefore)
{
    const QFont font = ui::systemFont(16);
    const qreal advance = QFontMetricsF(font).horizontalAdvance(QChar(u'报'));
    // Nothing but marks: no line can take a character down, each line keeps what fits.
    richtext::TextLayoutCore marks;
    marks.setContent(QStringLiteral("。。。。。。。。"), font, {}, {}, {});
    marks.layout(advance * 3 + 0.5);
    EXPECT_EQ(lineStartLines(marks).join(QString()), QStringLiteral("。。。。。。。。"));
    EXPECT_GE(marks.lines().size(), 2);
    // Wrapping by word, the line breaker's own rules hold.
    richtext::TextLayoutCore::Paragraph byWord;
    byWord.wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    richtext::TextLayoutCore words;
    words.setContent(QStringLiteral("年报预期不错等。"), font, {}, {}, byWord);
    words.layout(advance * 7 + 0.5);
    const QStringList lines = lineStartLines(words);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines.at(1).startsWith(QStringLiteral("。")));
}

} // namespace
