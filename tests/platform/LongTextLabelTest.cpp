// The long-text label draws and measures a word-wrapped plain text exactly as a QLabel does (the
// same pixels, also for a part of it repainted alone, and the height QFontMetrics gives), and lays
// it out again when its text, font or width changes; one with a maximum height shows the top of the
// text as a label of that height does.
#include "platform/ChineseFont.h"
#include "platform/Fonts.h"
#include "platform/LongTextLabel.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 300;

QString paragraph(const QString &sentence, int length)
{
    QString text;
    while (text.size() < length)
        text += sentence;
    text.truncate(length);
    return text;
}

int boundingHeight(const QFont &font, const QString &text, int width)
{
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, width, 1000000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

void prepare(QLabel &label, const QFont &font, const QString &text, int height)
{
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setFont(font);
    QPalette pal = label.palette();
    pal.setColor(QPalette::Window, Qt::white);
    label.setPalette(pal);
    ui::setTextColor(&label, QColor(40, 40, 40));
    label.setText(text);
    label.resize(kWidth, height);
}

struct Case {
    const char *what;
    QString text;
    QFont font;
};

std::vector<Case> cases()
{
    return {
        {"Chinese article with an emoji",
         paragraph(QStringLiteral("盘面上，券商与保险轮动，\"稳中求进\"的基调不变，关注量能变化 📈。"), 1200),
         ui::chineseFont(17)},
        {"line breaks, tabs, carriage returns and markup kept as text",
         QStringLiteral("第一行\n第二行\t制表符\r回车 <b>短线</b> &amp; \\ 反斜杠\n\n空行之后 abc def"),
         ui::chineseFont(17)},
        {"Latin words in the program's face",
         paragraph(QStringLiteral("The index rose 0.52% by half past two; machinery led the gains. "), 900),
         ui::systemFont(15)},
        {"a word longer than the line", QStringLiteral("short ") + QString(80, QLatin1Char('W')) + QStringLiteral(" end"),
         ui::systemFont(15)},
    };
}

TEST(LongTextLabel, MeasuresAndDrawsAsAPlainLabel)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        ui::LongTextLabel label;
        const int expected = boundingHeight(c.font, c.text, kWidth);
        prepare(label, c.font, c.text, expected);
        EXPECT_EQ(label.textHeightForWidth(kWidth), expected);
        EXPECT_EQ(label.heightForWidth(kWidth), expected);
        EXPECT_EQ(label.text(), c.text);

        QLabel plain;
        prepare(plain, c.font, c.text, expected);
        const QImage mine = label.grab().toImage();
        const QImage theirs = plain.grab().toImage();
        ASSERT_EQ(mine.size(), theirs.size());
        EXPECT_TRUE(mine == theirs);

        // A band across the middle painted alone: the lines in it and none other.
        const QRect band(0, expected / 3, kWidth, qMax(1, expected / 5));
        EXPECT_TRUE(label.grab(band).toImage() == plain.grab(band).toImage());
    }
}

TEST(LongTextLabel, LaysOutAgainWhenTextFontOrWidthChanges)
{
    ui::LongTextLabel label;
    const QString shortText = QStringLiteral("上证指数报3150.22点");
    const QString longText = paragraph(QStringLiteral("截至14:30，上证指数报3150.22点，机械设备板块表现活跃。"), 600);
    label.setFont(ui::chineseFont(17));
    label.setText(shortText);
    const int one = label.textHeightForWidth(kWidth);
    EXPECT_EQ(one, boundingHeight(label.font(), shortText, kWidth));

    label.setText(longText);
    const int many = label.textHeightForWidth(kWidth);
    EXPECT_EQ(many, boundingHeight(label.font(), longText, kWidth));
    EXPECT_GT(many, one * 10);

    EXPECT_EQ(label.textHeightForWidth(kWidth / 2), boundingHeight(label.font(), longText, kWidth / 2));
    EXPECT_GT(label.textHeightForWidth(kWidth / 2), many);

    label.setFont(ui::chineseFont(25));
    EXPECT_EQ(label.textHeightForWidth(kWidth), boundingHeight(label.font(), longText, kWidth));
    EXPECT_GT(label.textHeightForWidth(kWidth), many);

    label.setText(QString());
    EXPECT_EQ(label.textHeightForWidth(kWidth), 0);
}

TEST(LongTextLabel, AMaximumHeightCutsTheTextAsTheLabelsBottomDoes)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        const int full = boundingHeight(c.font, c.text, kWidth);
        ui::LongTextLabel label;
        label.setMaximumTextHeight(full / 2);
        prepare(label, c.font, c.text, full / 2);
        EXPECT_EQ(label.textHeightForWidth(kWidth), full / 2);
        EXPECT_EQ(label.heightForWidth(kWidth), full / 2);

        // What is shown is the top of the whole text, as a plain label of that height shows it.
        QLabel plain;
        prepare(plain, c.font, c.text, full / 2);
        EXPECT_TRUE(label.grab().toImage() == plain.grab().toImage());

        // A limit the text does not reach changes nothing; no limit lays the whole text out again.
        label.setMaximumTextHeight(full + 100);
        EXPECT_EQ(label.textHeightForWidth(kWidth), full);
        label.setMaximumTextHeight(full / 3);
        EXPECT_EQ(label.textHeightForWidth(kWidth), full / 3);
        label.setMaximumTextHeight(-1);
        EXPECT_EQ(label.textHeightForWidth(kWidth), full);
    }
}

TEST(LongTextLabel, ChineseFontPutsAChineseFaceFirst)
{
    const QFont font = ui::chineseFont(17, true);
    const QFont plain = ui::systemFont(17, true);
    EXPECT_EQ(font.pixelSize(), plain.pixelSize());
    EXPECT_EQ(font.bold(), plain.bold());
    // The program's own face always stays among the families, after the Chinese one when any.
    EXPECT_TRUE(font.families().contains(plain.family()));
    if (font.families().size() > 1) {
        EXPECT_EQ(font.families().last(), plain.family());
        EXPECT_TRUE(QFontMetrics(QFont(font.families().first())).inFont(QChar(0x4E2D)));
    }
}

} // namespace
