// RCLabel::extractTextStyle: label markup into plain text and element records.
#include "TextFixtures.h"

#include "text/QMXNewFaceString.h"
#include "text/RCLabel.h"

using namespace texttest;

namespace {

// Tag names in record order, which is the order in which elements open, not close: an outer font
// comes before the font inside it.
QStringList tags(const RTLabelComponentsStructure &s)
{
    QStringList out;
    for (const auto &c : s.components)
        out << c.tagLabel;
    return out;
}

} // namespace

TEST(Parser, TheTablesCases)
{
    {
        const auto s = RCLabel::extractTextStyle("<font size=16 color='#6f6f6f'>A</font>");
        EXPECT_EQ(s.plainTextData, "A");
        ASSERT_EQ(s.components.size(), 1);
        const RTLabelComponent &c = s.components.first();
        EXPECT_EQ(c.tagLabel, "font");
        EXPECT_EQ(c.position, 0);
        EXPECT_EQ(c.text, "A");
        EXPECT_TRUE(c.isClosure);
        EXPECT_EQ(c.attributes.value("size"), "16");
        // Attribute values keep the quotes they were written with, so whoever reads color has to
        // allow for them; size had none.
        EXPECT_EQ(c.attributes.value("color"), "'#6f6f6f'");
    }
    {
        // Text before the first element gets a record named rawText. b is left open, so its text
        // runs to the end; position 1 is its offset in the plain text, after x.
        const auto s = RCLabel::extractTextStyle("x<b>y");
        EXPECT_EQ(s.plainTextData, "xy");
        EXPECT_EQ(tags(s), (QStringList{"rawText", "b"}));
        EXPECT_EQ(s.components.at(0).text, "x");
        EXPECT_EQ(s.components.at(1).position, 1);
        EXPECT_EQ(s.components.at(1).text, "y");
        EXPECT_FALSE(s.components.at(1).isClosure);
    }
    EXPECT_EQ(RCLabel::extractTextStyle("ab<c").plainTextData, "ab");
    EXPECT_EQ(RCLabel::extractTextStyle("").components.size(), 0);
    EXPECT_EQ(RCLabel::extractTextStyle(QString()).plainTextData, "");
    {
        const auto s = RCLabel::extractTextStyle("no markup");
        EXPECT_EQ(s.plainTextData, "no markup");
        ASSERT_EQ(s.components.size(), 1);
        EXPECT_EQ(s.components.first().tagLabel, "rawText");
        EXPECT_TRUE(s.components.first().isClosure);
    }
}

TEST(Parser, TheConvertersExampleParsesToFourRecords)
{
    initBundle();
    StockFixture stocks(commonStocks());
    const QString markup = QMXNewFaceString::spliceAllStringForHtmlWithString(
        "A[微笑]$浦发银行(SH600000)$", 16, QSizeF(28, 28), QPointF(2, 8), "#6f6f6f", 16, "#6f6f6f", false, 16,
        "#40b5ff", true, 16, "#6daad1");
    const auto s = RCLabel::extractTextStyle(markup);
    // The face becomes one placeholder character, code 8, so it takes up one place in the offsets:
    // A is at 0, the face at 1 and the stock link at 2.
    EXPECT_EQ(s.plainTextData, "A" + QString(QChar(8)) + "$浦发银行(SH600000)$");
    EXPECT_EQ(tags(s), (QStringList{"font", "img", "a", "font"}));
    const auto &img = s.components.at(1);
    EXPECT_EQ(img.position, 1);
    EXPECT_EQ(img.attributes.value("src"), "QMXFace_1");
    EXPECT_TRUE(img.attributes.value("self_name_and_Address").startsWith("QMXFace_1,"));
    // Sizes are looked up by the generated key, not by src, since two pictures can share a src.
    EXPECT_EQ(s.imageSizes.value(img.attributes.value("self_name_and_Address")), QSizeF(28, 28));
    EXPECT_EQ(img.attributes.value("yPadding"), "8.00");
    const auto &a = s.components.at(2);
    EXPECT_EQ(a.position, 2);
    EXPECT_EQ(a.text, "$浦发银行(SH600000)$");
    // The stock code comes out in lower case, SH600000 as sh600000, while the name stays as typed.
    EXPECT_EQ(a.attributes.value("fullcode"), "'{\"jc\":\"浦发银行\",\"fdm\":\"sh600000\"}'");
    // Same position as the link: the converter puts a font element inside it, so both records
    // begin at the same character.
    EXPECT_EQ(s.components.at(3).position, 2);
    EXPECT_EQ(s.linkComponents().size(), 1);
    EXPECT_EQ(s.imgComponents().size(), 1);
    EXPECT_EQ(s.linkIndexes, (QList<qsizetype>{2}));
}

TEST(Parser, MalformedMarkup)
{
    // Text after an element that has ended joins the plain text without a record of its own: the b
    // in the self-closing row has none. An empty element name is different, as the text on both
    // sides of it gets a rawText record.
    const struct {
        const char *name;
        QString markup;
        QString plain;
        QStringList tags;
    } cases[] = {
        {"unterminated element", "ab<font size=3", "ab", {"rawText"}},
        {"end element without an open one", "</b>ab", "ab", {"rawText"}},
        {"end element in other case ends nothing", "<b>x</B>y", "xy", {"b"}},
        {"self-closing element", "a<br/>b", "ab", {"rawText", "br"}},
        {"empty element name", "a<>b", "ab", {"rawText", "rawText"}},
        {"entities undone in every text run", "<b>&lt;x&gt;</b>&lt;&amp;&#39;&quot;&#039;", "<x><&'\"'", {"b"}},
        {"line ends", "a\r\nb", "a\rb", {"rawText"}},
    };
    // In the last row the line feed is dropped and the carriage return stays.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = RCLabel::extractTextStyle(c.markup);
        EXPECT_EQ(s.plainTextData, c.plain);
        EXPECT_EQ(tags(s), c.tags);
    }
    const auto self = RCLabel::extractTextStyle("a<br/>b");
    EXPECT_TRUE(self.components.at(1).isClosure);
    EXPECT_EQ(self.components.at(1).text, "");
}

TEST(Parser, AnEndElementClosesTheInnermostOpenElementOfItsName)
{
    // The first end element closes the inner font with x, opened at offset 1; the second closes
    // the outer one with axy. Pairing with the first opened font instead would leave the outer one
    // with only ax. The z belongs to no element.
    const auto s = RCLabel::extractTextStyle("<font size=1>a<font size=2>x</font>y</font>z<b>w");
    EXPECT_EQ(s.plainTextData, "axyzw");
    ASSERT_EQ(tags(s), (QStringList{"font", "font", "b"}));
    const RTLabelComponent &outer = s.components.at(0);
    const RTLabelComponent &inner = s.components.at(1);
    EXPECT_EQ(outer.attributes.value("size"), "1");
    EXPECT_EQ(outer.text, "axy");
    EXPECT_TRUE(outer.isClosure);
    EXPECT_EQ(inner.attributes.value("size"), "2");
    EXPECT_EQ(inner.position, 1);
    EXPECT_EQ(inner.text, "x");
    EXPECT_TRUE(inner.isClosure);
    // An element of another name between them is left open.
    const auto mixed = RCLabel::extractTextStyle("<font>a<b>b<font>c</font>d</font>e");
    // b stays open across the end of the outer font and collects up to the end of the text, bcde,
    // though the outer font already stopped at abcd.
    ASSERT_EQ(tags(mixed), (QStringList{"font", "b", "font"}));
    EXPECT_EQ(mixed.components.at(0).text, "abcd");
    EXPECT_EQ(mixed.components.at(2).text, "c");
    EXPECT_FALSE(mixed.components.at(1).isClosure);
    EXPECT_EQ(mixed.components.at(1).text, "bcde");
}

TEST(Parser, Attributes)
{
    // Spaces around the equals sign are allowed, a name without one (x) yields no attribute, and
    // only the first equals sign splits, so z keeps a=b.
    const auto s = RCLabel::extractTextStyle("<a qmxTopic = '#a b#' x y=\"1 2\" z=a=b>t</a>");
    ASSERT_EQ(s.components.size(), 1);
    const auto &attrs = s.components.first().attributes;
    EXPECT_EQ(attrs.value("qmxTopic"), "'#a b#'"); // a quoted value runs to its closing quote
    EXPECT_EQ(attrs.value("y"), "\"1 2\"");
    EXPECT_EQ(attrs.value("z"), "a=b");
    EXPECT_FALSE(attrs.contains("x"));
    // The entity must be undone only after the closing quote has been found; the other way round,
    // its apostrophe would end the value after #it.
    const auto e = RCLabel::extractTextStyle("<a qmxTopic='#it&#39;s#'>t</a>");
    EXPECT_EQ(e.components.first().attributes.value("qmxTopic"), "'#it's#'");
}

TEST(Parser, PicturesGetTheirOwnKeysAndPlaceholders)
{
    const auto s = RCLabel::extractTextStyle("<img src=' \"x.png\" '><img src='x.png' width=10 height=0>");
    EXPECT_EQ(s.plainTextData, QString(2, QChar(8)));
    ASSERT_EQ(s.imgComponents().size(), 2);
    const auto a = s.imgComponents().at(0), b = s.imgComponents().at(1);
    EXPECT_EQ(a.attributes.value("src"), "x.png");
    EXPECT_NE(a.attributes.value("self_name_and_Address"), b.attributes.value("self_name_and_Address"));
    EXPECT_EQ(a.attributes.value("xPadding"), "320");
    EXPECT_EQ(b.attributes.value("yPadding"), "320");
    EXPECT_TRUE(s.imageSizes.isEmpty()); // no size, or a zero height
    // Spaces, line ends, quotes and backslashes are taken off both ends, in whatever mix they
    // come.
    EXPECT_EQ(RCLabel::stripURL("  \\'\"http://a\"'\\ \n"), "http://a");
}

TEST(Parser, HostileTextsComeBackAsTyped)
{
    initBundle();
    StockFixture stocks(commonStocks());
    const QStringList typed = {"<b>x", "<img src='QMXFace_1'>", "a & b", "it's", "&lt;", "</font><font color='red'>",
                               "&amp;amp;", "<3 &#39;"};
    // Each text goes through the converter, which escapes it, and back through the parser, which
    // undoes that once. Undoing it twice would turn the typed entity for a less-than sign into the
    // sign itself and fail its row.
    for (const QString &t : typed) {
        SCOPED_TRACE(t.toStdString());
        const QString markup = QMXNewFaceString::spliceAllStringForHtmlWithString(
            t, 16, QSizeF(28, 28), QPointF(2, 8), "#6f6f6f", 16, "#6f6f6f", true, 16, "#40b5ff", true, 16, "#6daad1");
        const auto s = RCLabel::extractTextStyle(markup);
        EXPECT_EQ(s.plainTextData, t);
        EXPECT_EQ(tags(s), QStringList{"font"}); // the converter's one text element, nothing planted
        EXPECT_TRUE(s.linkIndexes.isEmpty());
        EXPECT_TRUE(s.imgIndexes.isEmpty());
    }
    {
        // A typed link element: its address is an address the user typed, linked as such, and the
        // rest is text.
        const QString t = "<a href='http://e.vil'>y</a>";
        const auto s = RCLabel::extractTextStyle(QMXNewFaceString::spliceAllStringForHtmlWithString(t, 16, "#6f6f6f", 16, "#6f6f6f"));
        EXPECT_EQ(s.plainTextData, t);
        EXPECT_EQ(tags(s), (QStringList{"font", "font", "a", "u", "font"}));
        ASSERT_EQ(s.linkComponents().size(), 1);
        // The address ends before the typed apostrophe, so that quote is not part of the link; the
        // quotes seen here are those of the attribute.
        EXPECT_EQ(s.linkComponents().first().attributes.value("href"), "'http://e.vil'");
        EXPECT_EQ(s.linkComponents().first().text, "http://e.vil");
    }
    // Typed topics and stock names come back too, in the text and in the link data.
    const QString markup = QMXNewFaceString::spliceAllStringForHtmlWithString(
        "#it's <b>#$a'b(SH600000)$", 16, QSizeF(28, 28), QPointF(2, 8), "#6f6f6f", 16, "#6f6f6f", true, 16,
        "#40b5ff", true, 16, "#6daad1");
    const auto s = RCLabel::extractTextStyle(markup);
    EXPECT_EQ(s.plainTextData, "#it's <b>#$a'b(SH600000)$");
    EXPECT_EQ(tags(s), (QStringList{"a", "font", "a", "font"}));
    // Each link is followed by the font element inside it, so the links are records 0 and 2. The
    // apostrophes sit inside single-quoted attributes and survive because the converter escapes
    // them; left bare, they would end the values early.
    EXPECT_EQ(s.components.at(0).attributes.value("qmxTopic"), "'#it's <b>#'");
    EXPECT_EQ(s.components.at(2).attributes.value("fullcode"), "'{\"jc\":\"a'b\",\"fdm\":\"sh600000\"}'");
}
