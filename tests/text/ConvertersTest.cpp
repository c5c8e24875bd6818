// QMXNewFaceString and QMXCommentString: the conventions of user text turned into label markup.
#include "TextFixtures.h"

#include "text/QMXCommentString.h"
#include "text/QMXNewFaceString.h"
#include "text/RichTextMarkup.h"

#include "support/CpuTime.h"

using Piece = QMXNewFaceString::Piece;
using namespace texttest;

namespace {

// Checks the preconditions of the tests below before each one: the expected markup is written with
// fixed picture names and stock names, so the face table and the stock records have to be in place
// first.
class Converters : public ::testing::Test {
protected:
    void SetUp() override
    {
        initBundle();
        // The tests expect QMXFace_1 and QMXFace_51 literally. If the bundled codes changed, this
        // stops the test here, rather than in a long comparison of markup.
        ASSERT_EQ(FaceTable::shared().code("[微笑]"), "1");
        ASSERT_EQ(FaceTable::shared().code("[ok]"), "51");
    }
    StockFixture stocks{commonStocks()};
};

// The expected markup of one text run. The colour and the text are filled in by a single
// two-argument arg call, so a "%1" inside the text is not taken for a placeholder. The text is
// inserted as given, so callers pass it already escaped.
QString text(const QString &s, int size = 16, const QString &color = "#6f6f6f")
{
    return QStringLiteral("<font size=%1 color='%2'>%3</font>").arg(size).arg(color, s);
}

// Uses the short overload, which is given no picture size; the expectations below show that it
// draws faces at 28 by 28 with padding 2 and 8.
QString five(const QString &s)
{
    return QMXNewFaceString::spliceAllStringForHtmlWithString(s, 16, "#6f6f6f", 16, "#6f6f6f");
}

// Passes the same face size and padding as the short overload yields, and gives topics and stocks
// colours of their own, so that the markup shows which kind of element was made.
QString full(const QString &s, bool topics, bool stocks)
{
    return QMXNewFaceString::spliceAllStringForHtmlWithString(s, 16, QSizeF(28, 28), QPointF(2, 8), "#6f6f6f", 16,
                                                              "#6f6f6f", topics, 16, "#40b5ff", stocks, 16,
                                                              "#6daad1");
}

} // namespace

// The input splits into "ab ", the face, "cd ", the address and " ok". The blanks stay with the
// text runs, and the blank after the address ends it.
TEST_F(Converters, TheExampleGivesFiveElementsInOrder)
{
    const QString url = "http://www.qmx.com/a?b=1";
    EXPECT_EQ(five("ab [微笑]cd " + url + " ok"),
              text("ab ") + "<img src='QMXFace_1' width=28 height=28 xPadding=2.00 yPadding=8.00>" + text("cd ")
                  + "<font size=16 color='#6f6f6f'><a href='" + url + "'><u color='#6f6f6f'>" + url
                  + "</u></a></font>" + text(" ok"));
}

// A null string and an empty one both give an empty result, not a font element with nothing in it.
TEST_F(Converters, EmptyAndPlainTexts)
{
    EXPECT_EQ(five(QString()), "");
    EXPECT_EQ(five(""), "");
    EXPECT_EQ(full("", true, true), "");
    EXPECT_EQ(five("今天大盘不错"), text("今天大盘不错"));
    // Two faces in a row: two pictures with nothing between.
    EXPECT_EQ(five("[微笑][ok]"), "<img src='QMXFace_1' width=28 height=28 xPadding=2.00 yPadding=8.00>"
                                  "<img src='QMXFace_51' width=28 height=28 xPadding=2.00 yPadding=8.00>");
}

// Tests the split alone, before any markup is written. A bare code is a run of exactly six digits:
// "1234567" holds none, while letters on either side of "600000" do not matter. In the keycap case
// the sixth digit belongs to the emoji sequence, which leaves a run of five.
TEST_F(Converters, SplitterEdgeCases)
{
    const struct {
        const char *name;
        QString input;
        bool topics, stocks;
        // A piece is listed as kind, text, code and name, with the last two filled for stock
        // mentions. There the text has lost the blank inside the name while the name keeps it:
        // "$浦发 银行(SH600000)$" gives the text "$浦发银行(SH600000)$" and the name "浦发 银行".
        QList<Piece> pieces;
    } cases[] = {
        {"address before a topic, topics on: the address is text", "看http://a.com #热点#", true, false,
         {{Piece::Text, "看http://a.com ", {}, {}}, {Piece::Topic, "#热点#", {}, {}}}},
        {"address before a topic, topics off: a link", "看http://a.com #热点#", false, false,
         {{Piece::Text, "看", {}, {}}, {Piece::Url, "http://a.com", {}, {}}, {Piece::Text, " #热点#", {}, {}}}},
        {"a face in other letter case", "好[OK]", false, false,
         {{Piece::Text, "好", {}, {}}, {Piece::Face, "[OK]", {}, {}}}},
        {"[x before a face", "[x[微笑]", false, false, {{Piece::Text, "[x", {}, {}}, {Piece::Face, "[微笑]", {}, {}}}},
        {"a bracketed text that is no face", "[不是表情]", false, false, {{Piece::Text, "[不是表情]", {}, {}}}},
        {"a topic with a blank", "#a b#", true, false, {{Piece::Topic, "#a b#", {}, {}}}},
        {"seven digits", "1234567", false, true, {{Piece::Text, "1234567", {}, {}}}},
        {"six digits between letters", "abc600000def", false, true,
         {{Piece::Text, "abc", {}, {}}, {Piece::BareCode, "600000", {}, {}}, {Piece::Text, "def", {}, {}}}},
        {"six digits at the end", "买入600519", false, true,
         {{Piece::Text, "买入", {}, {}}, {Piece::BareCode, "600519", {}, {}}}},
        {"bare codes only with stocks on", "abc600000def", false, false, {{Piece::Text, "abc600000def", {}, {}}}},
        {"a stock mention with blanks", "看$浦发 银行(SH600000)$吧", false, true,
         {{Piece::Text, "看", {}, {}}, {Piece::StockMention, "$浦发银行(SH600000)$", "SH600000", "浦发 银行"},
          {Piece::Text, "吧", {}, {}}}},
        {"a keycap digit is not a code digit", "12345" + QString::fromUtf8("6\uFE0F\u20E3"), false, true,
         {{Piece::Text, "12345" + QString::fromUtf8("6\uFE0F\u20E3"), {}, {}}}},
        {"ftp and www addresses stay text", "ftp://a.com www://b.com", false, false,
         {{Piece::Text, "ftp://a.com www://b.com", {}, {}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Whole lists are compared, so a text run split in two fails as well, even if its
        // characters are all there.
        EXPECT_EQ(QMXNewFaceString::formatRCString(c.input, c.topics, c.stocks), c.pieces);
    }
}

// A mention shrinks to its name without blanks, whatever the letter case of its code, and
// everything else passes through unchanged. "$5(不多)" has no stock code in the brackets and no
// closing dollar sign, so it is not a mention.
TEST_F(Converters, PreviewsReadStockMentionsAsNames)
{
    const struct {
        const char *name;
        QString input;
        QString preview;
    } cases[] = {
        {"a mention in a sentence", "推荐你先看看$浦发银行(SH600000)$这种稳健的。", "推荐你先看看浦发银行这种稳健的。"},
        {"two mentions, blanks in a name", "$贵州 茅台(sh600519)$和$浦发银行(SH600000)$", "贵州茅台和浦发银行"},
        {"faces, codes, topics and addresses as written", "看600000[微笑] #热点# http://a.com",
         "看600000[微笑] #热点# http://a.com"},
        {"a lone dollar sign is text", "花了$5(不多)", "花了$5(不多)"},
        {"empty", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QMXNewFaceString::previewText(c.input), c.preview);
    }
}

TEST_F(Converters, ElementsOfEachKind)
{
    // A face in other case is drawn with the picture of its key.
    EXPECT_EQ(five("[OK]"), "<img src='QMXFace_51' width=28 height=28 xPadding=2.00 yPadding=8.00>");
    // Stock mention: name without blanks, code in lower case, the stock colour inside the link.
    EXPECT_EQ(full("$浦发 银行(SH600000)$", false, true),
              "<a fullcode='{\"jc\":\"浦发银行\",\"fdm\":\"sh600000\"}'><font size=16 color='#6daad1'>"
              "$浦发银行(SH600000)$</font></a>");
    // Unlike the name in a stock mention, a topic keeps its blank, and the attribute carries the
    // hash signs too.
    EXPECT_EQ(full("#股市 风云#", true, false),
              "<a qmxTopic='#股市 风云#'><font size=16 color='#40b5ff'>#股市 风云#</font></a>");
    // A known bare code links with the record's data; the Shanghai composite is left out of the
    // lookup, so 000001 is the Shenzhen stock. An unknown one is text.
    EXPECT_EQ(full("看000001", false, true),
              text("看") + "<a fullcode='{\"jc\":\"平安银行\",\"fdm\":\"sz000001\"}'><font size=16 color='#6daad1'>"
                           "000001</font></a>");
    // Six digits alone are not enough for a link: without a stock record they join the text on
    // both sides in one run.
    EXPECT_EQ(full("看999999和", false, true), text("看999999和"));
    // This call takes a size but no padding, and 320.00 is what it then writes for both paddings.
    EXPECT_EQ(QMXNewFaceString::faceImageHtmlWithImageSize("3", QSizeF(20, 18)),
              "<img src='QMXFace_3' width=20 height=18 xPadding=320.00 yPadding=320.00>");
}

// The limit works on the whole text: with 100 bare codes each one is linked, with 101 none is, not
// even the first hundred.
TEST_F(Converters, TheHundredBareCodeLimit)
{
    QList<StockFixture::Row> rows;
    // Gives the codes 600000 to 600100, each with a name that shows its index, so that a link can
    // be traced to its row.
    for (int i = 0; i < 101; ++i)
        rows.append({QString::number(600000 + i), "sh" + QString::number(600000 + i), "股票" + QString::number(i)});
    StockFixture many(rows, "many.sqlite3");
    // The blanks are needed: digits written without a gap would form one long run, which is not a
    // six-digit code.
    auto codes = [](int n) {
        QStringList parts;
        for (int i = 0; i < n; ++i)
            parts << QString::number(600000 + i);
        return parts.join(' ');
    };
    const QString hundred = full(codes(100), false, true);
    EXPECT_EQ(hundred.count("<a fullcode="), 100);
    // The last of the hundred, index 99, is linked with its own record, so the lookup did not stop
    // short.
    EXPECT_TRUE(hundred.contains("{\"jc\":\"股票99\",\"fdm\":\"sh600099\"}"));
    const QString hundredOne = full(codes(101), false, true);
    EXPECT_EQ(hundredOne.count("<a fullcode="), 0);
    // All 101 codes come back as a single text run, blanks included.
    EXPECT_EQ(hundredOne, text(codes(101)));
}

// Each character that could open markup must reach the label as text. An entity typed by the user
// is escaped once more and not undone, so "&lt;" is shown as those four characters;
// QMXCommentString treats entities the other way round.
TEST_F(Converters, HostileTextIsEscaped)
{
    EXPECT_EQ(five("<b>x"), text("&lt;b&gt;x"));
    EXPECT_EQ(five("a & b"), text("a &amp; b"));
    EXPECT_EQ(five("it's"), text("it's"));
    EXPECT_EQ(five("&lt;"), text("&amp;lt;"));
    // Placeholders of the element formats typed by a user are text.
    EXPECT_EQ(five("%1%2 %L1"), text("%1%2 %L1"));
    // The name "%1" must survive both in the attribute and in the visible text, which fails if the
    // element is filled in by one arg call after another.
    EXPECT_EQ(full("$%1(SZ000002)$", false, true),
              "<a fullcode='{\"jc\":\"%1\",\"fdm\":\"sz000002\"}'><font size=16 color='#6daad1'>"
              "$%1(SZ000002)$</font></a>");
    // The apostrophe is escaped only in the attribute, where it would end the single-quoted value;
    // in the visible text it can stay.
    EXPECT_EQ(full("#it's <i>#", true, false),
              "<a qmxTopic='#it&#39;s &lt;i&gt;#'><font size=16 color='#40b5ff'>#it's &lt;i&gt;#</font></a>");
    // Quotes and backslashes in a stock name stay inside the JSON text.
    EXPECT_EQ(full("$a\"b\\c(SZ000002)$", false, true),
              "<a fullcode='{\"jc\":\"a\\\"b\\\\c\",\"fdm\":\"sz000002\"}'><font size=16 color='#6daad1'>"
              "$a\"b\\c(SZ000002)$</font></a>");
}

TEST_F(Converters, MarkupAroundEveryKindOfElementIsEscaped)
{
    // User markup before, between and after the elements each converter makes: none of it may
    // reach the label as an element, and the elements themselves are still made.
    const QHash<QString, QString> named{{"万科A", QMXCommentString::convertStringWithFdm("sz000002", "万科A")},
                                        {"浦发银行", QMXCommentString::convertStringWithFdm("sh600000", "浦发银行")}};
    // The conversions run while this table is built, so markup already holds the result and the
    // loop only inspects it.
    const struct {
        const char *name;
        QString markup;
        // Counted as a plain substring, so it must match the start of the element exactly,
        // attribute name included.
        const char *element; // what each made element starts with
        // Zero skips the count. The row that mixes every kind has no one prefix to count by, so
        // only its escaping is checked.
        int elements;
    } cases[] = {
        {"faces", five("<b>[微笑]<i>[ok]<s>"), "<img ", 2},
        {"addresses", five("<b>http://a.com <i>https://b.com <s>"), "<a href=", 2},
        {"topics", full("<b>#题一#<i>#题二#<s>", true, false), "<a qmxTopic=", 2},
        {"stock mentions", full("<b>$浦发银行(SH600000)$<i>$万科A(SZ000002)$<s>", false, true), "<a fullcode=", 2},
        {"bare codes", full("<b>600000<i>000002<s>", false, true), "<a fullcode=", 2},
        {"every kind", full("<b>[微笑]<i>#题#<s>$浦发银行(SH600000)$<b>000002<i>", true, true), "<", 0},
        {"linked names", QMXCommentString::spliceAllStringForHtmlWithString("<b>万科A<i>浦发银行<s>", named),
         "<a fullcode=", 2},
        {"linked names, formatted",
         QMXCommentString::spliceAllStringForHtmlWithString("<b>万科A<i>浦发银行<s>", named, 16, "#40B5FF", 0, 1),
         "<a fullcode=", 2},
        {"linked names, entities undone first",
         QMXCommentString::spliceAllStringForHtmlWithString("&lt;b&gt;万科A&lt;i&gt;浦发银行&lt;s&gt;", named),
         "<a fullcode=", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // These three tags are ones the converters do not write themselves; they make img, a, u
        // and font. An unescaped one can therefore only come from the input.
        for (const char *user : {"b", "i", "s"}) {
            EXPECT_FALSE(c.markup.contains(QStringLiteral("<%1>").arg(user))) << qPrintable(c.markup);
            EXPECT_TRUE(c.markup.contains(QStringLiteral("&lt;%1&gt;").arg(user))) << qPrintable(c.markup);
        }
        if (c.elements > 0) {
            EXPECT_EQ(c.markup.count(QString::fromLatin1(c.element)), c.elements) << qPrintable(c.markup);
        }
    }
}

// Pieces that end up as text are merged before the font element is written, so a rejected
// candidate leaves no seam in the markup.
TEST_F(Converters, TextRunsShareOneFontElement)
{
    // The unknown bare code between two texts joins them.
    EXPECT_EQ(full("前123456后", false, true), text("前123456后"));
    // Brackets around something that is not a face do not split the run either.
    EXPECT_EQ(full("x[不是]y", false, false), text("x[不是]y"));
}

// Pins what the named presets choose for the caller: picture size and padding, font size, colour,
// and which kinds become links. The new-friend preset leaves a topic as text, for example, while
// the plaza comment preset links it in size 14.
TEST_F(Converters, Presets)
{
    EXPECT_EQ(QMXNewFaceString::faceStringForNewFriend("[微笑]"),
              "<img src='QMXFace_1' width=33 height=33 xPadding=2.00 yPadding=5.00>");
    EXPECT_EQ(QMXNewFaceString::faceStringForNewFriend("#话题#"), text("#话题#", 16, "#000000"));
    EXPECT_EQ(QMXNewFaceString::faceStringForZizidoZiduraPlazaComment("#话题#"),
              "<a qmxTopic='#话题#'><font size=14 color='#40b5ff'>#话题#</font></a>");
    EXPECT_EQ(QMXNewFaceString::faceStringForNewFriendComment("000002"),
              "<a fullcode='{\"jc\":\"万科A\",\"fdm\":\"sz000002\"}'><font size=14 color='#6daad1'>000002</font></a>");
    EXPECT_EQ(QMXNewFaceString::faceStringForZizidoZiduraPlazaForDetail("", "#000000"), "");
    // With 1001 letters before it the topic is not linked, while the short text two lines below
    // is. The two inputs do not pin the exact length at which this changes.
    const QString longText = QString(1001, QChar('a')) + "#t#";
    EXPECT_FALSE(QMXNewFaceString::faceStringForZizidoZiduraPlazaForDetail(longText, "#000000").contains("qmxTopic"));
    EXPECT_TRUE(QMXNewFaceString::faceStringForZizidoZiduraPlazaForDetail("a#t#", "#000000").contains("qmxTopic"));
    // Cut to 200 characters, never inside a surrogate pair.
    const QString cut = QMXNewFaceString::faceStringForZizidoZiduraPlaza(QString(199, QChar('a')) + "😀b", true, false,
                                                                         "#000000");
    // The emoji takes two UTF-16 units, the 200th and the 201st. A cut at 200 would keep only its
    // first half, so the result ends one unit earlier, after the 199 letters.
    EXPECT_EQ(cut, text(QString(199, QChar('a')), 16, "#000000"));
}

// Unreadable data and a well-formed list whose root is an array both give an empty table, not an
// error.
TEST_F(Converters, ADamagedFaceTableLeavesBracketsAsText)
{
    EXPECT_TRUE(FaceTable::fromPropertyList("not a property list").isEmpty());
    EXPECT_TRUE(FaceTable::fromPropertyList("<?xml version=\"1.0\"?><plist><array/></plist>").isEmpty());
    FaceTableOverride empty{FaceTable::fromPropertyList("garbage")};
    // The same text that SetUp proved to be a face is now an ordinary run, because the table in
    // use has no entries.
    EXPECT_EQ(five("[微笑]"), text("[微笑]"));
}

// For the list of inputs the test demands only that the conversion returns and gives something; it
// does not fix the markup of each.
TEST_F(Converters, BadInputNeverBreaksTheConversion)
{
    // The two halves of one emoji, used apart. Set on either side of a code, they put malformed
    // UTF-16 next to the digits being scanned.
    const QString loneHigh = QString(QChar(0xD83D));
    const QString loneLow = QString(QChar(0xDE00));
    const QStringList inputs = {
        "<", "ab<c", "&&&;&amp;&lt;&#39;&#039;&quot;&#x;", loneHigh + "600000" + loneLow,
        "😀600000😀", "$$$(((" + QString(6, QChar('1')) + ")$", "[[[[]]]]", "###", "@(a){b}",
        "\\'\"[微笑]\"'\\"};
    for (const QString &in : inputs) {
        const QString out = full(in, true, true);
        // None of the inputs is empty, so an empty result would mean that user text was lost.
        EXPECT_FALSE(out.isEmpty()) << qPrintable(in);
    }
    // Emoji next to digits: the digits are still a code.
    EXPECT_TRUE(full("😀600000😀", false, true).contains("sh600000"));
}

TEST_F(Converters, AHundredKilobyteTextConvertsInLinearTime)
{
    // Faces all along and every other kind only at the very end: a split that searched the rest of
    // the text again for each piece would scan the 100 KB once per face.
    QString big;
    // Each round adds five UTF-16 units, so the loop ends at exactly 102400 after 20480 faces.
    while (big.size() < 100 * 1024)
        big += "好[微笑]";
    // With topics on, an address that stands before a topic stays text, so the elements made from
    // this tail are the topic, the mention and the bare code.
    big += " http://a.com/x #题# $浦发银行(SH600000)$ 600000";
    // Processor time of this thread is measured, so other load on the machine does not count
    // against the limit.
    const qint64 before = qmxtest::threadCpuMs();
    const QString out = full(big, true, true);
    // Sanitizers slow this down many times; a quadratic split would take minutes.
    EXPECT_LT(qmxtest::threadCpuMs() - before, 10000);
    EXPECT_EQ(out.count("<img "), big.count("[微笑]"));
    // A text run would end in </font> alone; the closing </a> shows that the code at the very end
    // was still recognised and linked.
    EXPECT_TRUE(out.endsWith("600000</font></a>"));
}

// ---- QMXCommentString ----

TEST(CommentString, LinksEveryNameAtItsFirstOccurrenceWhateverTheOrder)
{
    // One name is the beginning of the other on purpose, so a plain search for "万科" would first
    // hit inside "万科A".
    const QString data1 = QMXCommentString::convertStringWithFdm("sz000002", "万科A");
    const QString data2 = QMXCommentString::convertStringWithFdm("sz000003", "万科");
    // The code comes before the name here, the reverse of what QMXNewFaceString writes. The tests
    // compare the text of the JSON, so the order matters to them.
    EXPECT_EQ(data1, "{\"fdm\":\"sz000002\",\"jc\":\"万科A\"}");
    // "万科A" takes the first word, "万科" the second, and the third stays text because a name is
    // linked only once. Without size and colour arguments the text outside the links gets no font
    // element.
    const QString expected = "相关股票: <a fullcode='" + data1 + "'><font underline='3'>万科A</font></a> "
                             "<a fullcode='" + data2 + "'><font underline='3'>万科</font></a> 万科";
    // The same two entries are inserted in either order, since the result must not depend on how
    // the hash happens to iterate.
    for (const auto &map : {QHash<QString, QString>{{"万科", data2}, {"万科A", data1}},
                            QHash<QString, QString>{{"万科A", data1}, {"万科", data2}}}) {
        EXPECT_EQ(QMXCommentString::spliceAllStringForHtmlWithString("相关股票: 万科A 万科 万科", map), expected);
    }
}

// A size of zero and an empty colour each leave out their attribute instead of writing an empty
// one. The 7 passed below does not show up in the markup, while the final 0 appears as the
// underline value.
TEST(CommentString, FormatsAndEntities)
{
    const QHash<QString, QString> map{{"浦发银行", "{\"fdm\":\"sh600000\",\"jc\":\"浦发银行\"}"}};
    const QString data = "{\"fdm\":\"sh600000\",\"jc\":\"浦发银行\"}";
    const struct {
        int size;
        QString color;
        QString element;
    } cases[] = {
        {16, "#40B5FF", "<font size=16 color='#40B5FF' underline='0'>"},
        {16, "", "<font size=16 underline='0'>"},
        {0, "#40B5FF", "<font color='#40B5FF' underline='0'>"},
        {0, "", "<font underline='0'>"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QMXCommentString::spliceAllStringForHtmlWithString("浦发银行", map, c.size, c.color, 7, 0),
                  "<a fullcode='" + data + "'>" + c.element + "浦发银行</font></a>");
    }
    // Empty text stays empty even when there are names to link.
    EXPECT_EQ(QMXCommentString::spliceAllStringForHtmlWithString("", map), "");
    // Entities are undone first, then the text is escaped for the markup.
    EXPECT_EQ(QMXCommentString::spliceAllStringForHtmlWithString("a &amp;lt; b &quot;c&quot; <3", {}),
              "a &lt; b \"c\" ♥");
    // "&amp;lt;" goes all the way to "<" here, so two levels of escaping are undone, and "<3"
    // becomes a heart.
    EXPECT_EQ(QMXCommentString::htmlToText("&amp;lt;x&gt; &quot;q&quot; &#039;s&#039; <3"), "<x> \"q\" 's' ♥");
    // A name that does not occur links nothing.
    EXPECT_EQ(QMXCommentString::spliceAllStringForHtmlWithString("别的", map), "别的");
}

// Covers the helpers for escaping and addresses directly.
TEST(Markup, EscapingAndUnescaping)
{
    EXPECT_EQ(richtext::escapeText("<a href='x'>&"), "&lt;a href='x'&gt;&amp;");
    // Attribute values are written in single quotes, so the apostrophe has to be escaped here,
    // while escapeText leaves it alone.
    EXPECT_EQ(richtext::escapeAttribute("it's <&>"), "it&#39;s &lt;&amp;&gt;");
    // Only one level is undone: "&amp;lt;" becomes "&lt;" and is not read again. Letter case does
    // not matter for "&LT;", and an entity it does not handle, or a lone ampersand, stays as
    // written.
    EXPECT_EQ(richtext::unescapeEntities("&amp;lt; &LT; &#39;&#039;&quot;&nbsp;&"), "&lt; < ''\"&nbsp;&");
    // The pairs keep the order in which they are given, and characters outside ASCII are written
    // as they are.
    EXPECT_EQ(richtext::jsonObjectText({{"jc", "a\"\\\n"}, {"fdm", "中"}}), "{\"jc\":\"a\\\"\\\\\\n\",\"fdm\":\"中\"}");
    // The scheme is compared without regard to letter case.
    EXPECT_TRUE(richtext::isOpenableAddress("HTTPS://a.com"));
    EXPECT_FALSE(richtext::isOpenableAddress("javascript:alert(1)"));
    EXPECT_FALSE(richtext::isOpenableAddress("ftp://a.com"));
}
