// MLEmojiLabel: faces, link kinds and their order, mentions, taps and long presses; the click view.
#include "TextFixtures.h"

#include "support/WidgetHelpers.h"
#include "text/MLEmojiLabel.h"
#include "text/MLEmojiLabelClickView.h"
#include "text/RichTextStyle.h"
#include "text/TextPalette.h"

#include <QFontMetricsF>

using namespace texttest;

namespace {

// Runs strings through extractEmojiText and checks the text to show, the faces and the links in
// the dictionary it returns, then applies such dictionaries to a label and checks sizes, taps,
// truncation and line breaks. The fixture owns one label and one font, and turns link records into
// Found values so that a whole list can be compared at once. A dictionary has to be applied with
// setEmojiTextWithDictionary before layoutNow, faceRects or isTruncated say anything about it. The
// click view at the end needs none of this and runs without the fixture.
struct Found {
    QString link;
    QString detail;
    int type;
    // Counted in UTF-16 units of the text shown, not of the input: in "找张三和李四聊" the second name is
    // at 4, although its markup starts much further on in the input.
    qsizetype location;
    bool operator==(const Found &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Found;
// without it a failed comparison prints raw bytes.
void PrintTo(const Found &f, std::ostream *os)
{
    *os << f.link.toStdString() << "/" << f.detail.toStdString() << "/" << f.type << "@" << f.location;
}

class EmojiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initBundle();
        // A pixel size does not depend on the screen's resolution, as a point size would. The line
        // height still depends on the installed font, so the tests ask QFontMetricsF for it.
        font.setPixelSize(16);
        label.resize(300, 200);
    }
    // No dictionary and a dictionary without links both give an empty list, so a test that cares
    // about the difference checks the optional first.
    QList<Found> links(const std::optional<MLEmojiLabelDictionary> &d)
    {
        QList<Found> out;
        if (!d)
            return out;
        // A key that is absent reads as an empty string or as 0, and 0 is also the kind of a web
        // address; the link text is compared along with it for that reason.
        for (const auto &l : d->linksArray)
            out << Found{l.components.value("ClickLink").toString(), l.components.value("ClickDetail").toString(),
                         l.components.value("ClickLinkType").toInt(), l.location};
        return out;
    }
    // Seven switches of one type stand side by side, so two swapped arguments still compile. The
    // order here, in the case table and in the call below must stay the same.
    std::optional<MLEmojiLabelDictionary> extract(const QString &text, bool url, bool phone, bool email, bool at,
                                                  bool pound, bool fullcode, bool qmxAt)
    {
        return label.extractEmojiText(text, font, url, phone, email, at, pound, fullcode, qmxAt);
    }
    QFont font;
    MLEmojiLabel label;
};

} // namespace

TEST_F(EmojiTest, LinkKindsAndOrder)
{
    const struct {
        const char *name;
        QString text;
        bool url, phone, email, at, pound, fullcode, qmxAt;
        QList<Found> expected;
    } cases[] = {
        {"an e-mail address is one link", "写信 ab.c@qq.com 吧", false, false, true, true, false, false, false,
         {{"ab.c@qq.com", "ab.c@qq.com", 2, 3}}},
        {"digits inside an e-mail go first", "abc1234567@qq.com", false, true, true, false, false, false, false,
         {{"1234567", "1234567", 1, 3}}},
        {"#a b# is no topic", "#a b#", false, false, false, false, true, false, false, {}},
        {"a topic", "聊#股市#", false, false, false, false, true, false, false, {{"#股市#", "#股市#", 4, 1}}},
        {"a stock mention hides its digits", "$平安银行(000001)$", false, true, false, false, false, true, false,
         {{"$平安银行(000001)$", "000001", 5, 0}}},
        {"thirteen digits", "1234567890123", false, true, false, false, false, false, false,
         {{"123456789012", "123456789012", 1, 0}}},
        {"a plain @name", "问@老王 好", false, false, false, true, false, false, false, {{"@老王", "@老王", 3, 1}}},
        {"a mention without the mention kind stays as written", "@(张三){1001}", false, false, false, true, false,
         false, false, {}},
        {"web addresses: www. kept, ftp dropped", "ftp://a.com 和 www.qmx.com", true, false, false, false, false,
         false, false, {{"www.qmx.com", "www.qmx.com", 0, 14}}},
        {"a match adjoining an earlier link is kept", "http://a.com#股市#", true, false, false, false, true, false,
         false, {{"http://a.com", "http://a.com", 0, 0}, {"#股市#", "#股市#", 4, 12}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = extract(c.text, c.url, c.phone, c.email, c.at, c.pound, c.fullcode, c.qmxAt);
        ASSERT_TRUE(d.has_value());
        // No row has a face or a mention that gets replaced, so the text comes back unchanged and
        // the expected locations can be counted in the input.
        EXPECT_EQ(d->attributedString.text, c.text);
        EXPECT_EQ(links(d), c.expected);
    }
}

TEST_F(EmojiTest, MentionsShowTheBareName)
{
    const auto d = extract("找@(张三){1001}和@(李四){1002}聊", false, false, false, true, false, false, true);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->attributedString.text, "找张三和李四聊");
    // The link shows the name and carries the number from the braces as its detail. With "@(", ")"
    // and the braces gone, 张三 starts at 1 and 李四 at 4.
    EXPECT_EQ(links(d), (QList<Found>{{"张三", "1001", 6, 1}, {"李四", "1002", 6, 4}}));
    EXPECT_EQ(d->emojiText, "找@(张三){1001}和@(李四){1002}聊");
}

TEST_F(EmojiTest, FacesBecomePicturesOneAndAQuarterLinesWide)
{
    const auto d = extract("好[微笑][OK][不存在]", false, false, false, false, false, false, false);
    ASSERT_TRUE(d);
    // A face takes one object replacement character in the text, so "[微笑]" shrinks from four units
    // to one and everything behind it moves forward by three.
    const QString placeholder(QChar(0xFFFC));
    EXPECT_EQ(d->attributedString.text, "好" + placeholder + placeholder + "[不存在]");
    ASSERT_EQ(d->attributedString.faces.size(), 2);
    const qreal lineHeight = QFontMetricsF(font).height();
    const auto &face = d->attributedString.faces.first();
    EXPECT_EQ(face.imageName, "QMXFace_1");
    EXPECT_EQ(face.faceText, "[微笑]");
    EXPECT_DOUBLE_EQ(face.width, 1.25 * lineHeight);
    EXPECT_DOUBLE_EQ(face.ascent, lineHeight);
    EXPECT_DOUBLE_EQ(face.descent, 0.25 * lineHeight);
    EXPECT_EQ(d->attributedString.faces.at(1).imageName, "QMXFace_51"); // looked up in lower case
    label.setEmojiTextWithDictionary(d);
    const auto rects = label.faceRects();
    ASSERT_EQ(rects.size(), 2);
    EXPECT_NEAR(rects.at(0).second.width(), 1.25 * lineHeight, 0.01);
    // Nothing stands between the two faces, so their left edges are one face width apart; the
    // wider tolerance leaves room for positions rounded to pixels.
    EXPECT_NEAR(rects.at(1).second.left() - rects.at(0).second.left(), 1.25 * lineHeight, 0.6);
    // Only unknown faces: the text as given, no links.
    const auto unknown = extract("[甲][乙]", true, true, true, true, true, true, true);
    EXPECT_EQ(unknown->attributedString.text, "[甲][乙]");
    EXPECT_TRUE(unknown->linksArray.isEmpty());
    // Empty input gives no dictionary at all, while text without links gives one with an empty
    // list.
    EXPECT_FALSE(extract("", true, true, true, true, true, true, true).has_value());
}

TEST_F(EmojiTest, ACustomPatternAndTable)
{
    // This pattern takes lower-case Latin letters between brackets, so "[ok]" is tried as a face
    // and "[微笑]" is left as text.
    label.setCustomEmojiRegex("\\[[a-z]+\\]");
    label.setCustomEmojiPlistName("QMXNewFace");
    EXPECT_EQ(label.customEmojiPlistName(), "QMXNewFace.plist");
    const auto d = extract("[ok][微笑]", false, false, false, false, false, false, false);
    EXPECT_EQ(d->attributedString.faces.size(), 1);
    EXPECT_TRUE(d->attributedString.text.endsWith("[微笑]"));
    label.setCustomEmojiPlistName("nothing-here");
    // The pattern still matches "[ok]", but the named table yields no picture for it, and the
    // piece stays as written.
    EXPECT_EQ(extract("[ok]", false, false, false, false, false, false, false)->attributedString.text, "[ok]");
    label.setCustomEmojiRegex("");
    // The table name set last found nothing a moment ago, yet the face is back: with an empty
    // pattern that name no longer decides the lookup.
    EXPECT_EQ(extract("[微笑]", false, false, false, false, false, false, false)->attributedString.faces.size(), 1);
}

TEST_F(EmojiTest, TapsAndLongPresses)
{
    QWidget window;
    window.resize(320, 200);
    auto *l = new MLEmojiLabel(&window);
    l->setGeometry(0, 0, 300, 100);
    QObject context;
    QList<QPair<QString, QVariantMap>> got;
    l->setEmojiDelegate(&context, {[&](MLEmojiLabel *, const QString &link, const QVariantMap &detail) {
                            got.append({link, detail});
                        }});
    window.show();
    const QString text = "看#股市#行情";
    l->setEmojiTextWithDictionary(l->extractEmojiText(text, font, true, true, true, true, true, true, true));
    const auto &core = l->layoutNow();
    // The topic covers indices 1 to 4, so halfway between 2 and 3 is the middle of 股, well inside
    // the link. Three pixels above the baseline is within the characters whatever the font's
    // height.
    const QPoint onTopic(qRound((core.xForIndex(2) + core.xForIndex(3)) / 2), qRound(core.lines().first().baseline - 3));
    qmxtest::tap(l, onTopic);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().first, "#股市#");
    EXPECT_EQ(got.first().second.value("ClickLinkType").toInt(), 4);
    // The pressed link gets the active background.
    EXPECT_EQ(l->activeLinkAttributes()->background, QColor::fromRgbF(0.631f, 0.631f, 0.631f));
    // Emptied so that the single entry expected next can come from the long press alone.
    got.clear();
    qmxtest::longPress(l, QPoint(5, 5), 700);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().first, text); // the input with its markup
    // The whole map is compared: the press on the text carries its kind and no ClickDetail.
    EXPECT_EQ(got.first().second, (QVariantMap{{"ClickLinkType", 7}}));
    // Applying nothing clears the label.
    l->setEmojiTextWithDictionary(std::nullopt);
    EXPECT_TRUE(l->plainText().isEmpty());
    EXPECT_EQ(l->sizeThatFits(QSize(300, 1000)), QSize(0, 0));
}

TEST_F(EmojiTest, SizeThatFitsIsTwoTaller)
{
    const auto d = extract("一行字", false, false, false, false, false, false, false);
    label.setEmojiTextWithDictionary(d);
    const QSize s = label.sizeThatFits(QSize(300, 1000));
    const auto &line = label.layoutNow().lines().first();
    // A first line ending at 22.4 gives 23 + 2 = 25. The label is 300 wide like the size asked
    // about, so both layouts break the text alike.
    EXPECT_EQ(s.height(), qCeil(line.bottom()) + 2);
    label.setCommonLinkColor(QColor());
    // An unset colour falls back to the links' own blue.
    EXPECT_EQ(label.linkAttributes()->color, richtext::colors::link);
}

TEST(EmojiClickView, GreyWhileTouchedAndATap)
{
    QWidget window;
    window.resize(200, 100);
    auto *view = new MLEmojiLabelClickView(&window);
    view->setGeometry(0, 0, 200, 50);
    QObject context;
    int clicks = 0;
    view->setDelegate(&context, {[&](MLEmojiLabelClickView *) { ++clicks; }});
    window.show();
    // An invalid value under a key must read back like a key that was never set.
    view->setSaveDataWithObject(QVariant(), "none");
    view->setSaveDataWithObject("comment-1", "record");
    EXPECT_EQ(view->getSaveDataWithKey("record").toString(), "comment-1");
    EXPECT_FALSE(view->getSaveDataWithKey("").isValid());
    EXPECT_FALSE(view->getSaveDataWithKey("none").isValid());
    qmxtest::tap(view);
    EXPECT_EQ(clicks, 1);
    // Read straight after the tap, before the event loop runs on: the grey outlasts the release
    // and is cleared later, which the wait below checks.
    EXPECT_EQ(view->backgroundColor(), richtext::touchGrey());
    EXPECT_TRUE(qmxtest::waitFor([&] { return view->backgroundColor().alpha() == 0; }, 1000));
    view->removeSaveDataObjectForKey("record");
    EXPECT_FALSE(view->getSaveDataWithKey("record").isValid());
}

// A one-line label that cannot hold its text ends in "…" when asked to; a text that fits, or a
// label that was not asked, shows no mark.
TEST_F(EmojiTest, ACutLastLineEndsInAnEllipsis)
{
    // At 16 pixels a character, 206 holds about twelve. The long text has 32 and is cut, the short
    // one has 7 and fits. isTruncated also needs the request, so the long text without it counts
    // as not cut.
    const struct {
        const char *text;
        bool truncates;
        bool cut;
    } cases[] = {
        {"置顶：本周社区活动开始报名，欢迎大家踊跃参加并分享自己的投资心得", true, true},
        {"置顶：本周社区活动开始报名，欢迎大家踊跃参加并分享自己的投资心得", false, false},
        {"置顶：活动报名", true, false},
    };
    label.resize(206, 30); // one line of the 16-pixel type, drawn whole
    label.setLabelFont(font);
    label.setNumberOfLines(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        label.setTruncatesTail(c.truncates);
        label.setEmojiTextWithDictionary(extract(QString::fromUtf8(c.text), false, false, false, false, false, false, false));
        EXPECT_EQ(label.isTruncated(), c.cut);
        // What the mark adds: the label drawn with and without it differs only where it is cut.
        const QImage shown = label.grab().toImage();
        // Flipping the switch alone and drawing again shows what the mark changes. Both long rows
        // differ, since one picture of each pair has the mark; the short row gives two equal
        // pictures.
        label.setTruncatesTail(!c.truncates);
        const QImage other = label.grab().toImage();
        label.setTruncatesTail(c.truncates);
        EXPECT_EQ(shown != other, QString::fromUtf8(c.text).size() > 10);
    }
}

// A line of names breaks between names, never inside one, unless a name alone is wider than the
// line.
TEST_F(EmojiTest, ALineOfNamesBreaksBetweenNames)
{
    const QString names = QStringLiteral("@(老王){1},@(股海小舟){2},@(量化阿杰){3},@(价值投资者){4},@(小鹿){5},@(江南价投){6}");
    label.setLabelFont(font);
    label.setNumberOfLines(0);
    label.setKeepsLinksWhole(true);
    const auto d = extract(names, false, false, false, false, false, false, true);
    ASSERT_TRUE(d);
    label.setEmojiTextWithDictionary(d);
    // The longest name has five characters, about 80 pixels, so it fits even the narrowest width
    // and the exception for over-wide names does not come into play.
    for (int width : {120, 150, 170, 200, 232}) {
        SCOPED_TRACE(width);
        label.resize(width, 200);
        const auto &lines = label.layoutNow().lines();
        // With a single line there would be no break to check and the loop would pass without
        // testing anything.
        ASSERT_GT(lines.size(), 1);
        for (const auto &line : lines) {
            const qsizetype end = line.start + line.length;
            // The end of a line is exclusive. For a name at 10 with length 4, a line may end at 10
            // or at 14, but an end at 12 splits it.
            for (const auto &link : d->linksArray)
                EXPECT_FALSE(link.location < end && end < link.location + link.length)
                    << "a break inside " << link.components.value("ClickLink").toString().toStdString();
        }
    }
}
