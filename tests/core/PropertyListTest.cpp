// The property-list reader and writer: every kind of value survives a round trip, and damaged
// input of any sort reads as nothing rather than crashing.
#include "core/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PropertyListTest, EveryKindOfValueSurvivesARoundTrip)
{
    const struct {
        const char *name;
        // Integers are given as qint64 because that is the type the reader returns; a plain int
        // would come back as another type.
        QVariant value;
    } cases[] = {
        {"text with markup characters", QStringLiteral("<a href=\"x\">&amp;</a> ' \" ]]>")},
        {"chinese text", QStringLiteral("上证指数 涨停")},
        {"empty text", QStringLiteral("")},
        {"text of blanks and line breaks", QStringLiteral("  two\n lines \t")},
        {"negative integer", QVariant(qint64(-42))},
        {"64-bit integer", QVariant(qint64(1) << 62)},
        {"real", QVariant(0.1)},
        {"real that needs all 17 digits", QVariant(0.30000000000000004)},
        {"real with a long fraction", QVariant(1234.5678901234567)},
        {"true", QVariant(true)},
        {"false", QVariant(false)},
        {"date", QVariant(QDateTime(QDate(2014, 3, 9), QTime(8, 30, 5), Qt::UTC))},
        {"binary data", QVariant(QByteArray("\x00\x01\xfe\xff plist", 10))},
        {"empty containers", QVariantMap{{"a", QVariantList{}}, {"d", QVariantMap{}}}},
        {"nested", QVariantMap{{"OldVersion", "14"},
                               {"list", QVariantList{qint64(1), "two", QVariantMap{{"k", true}}}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant back = PropertyList::read(PropertyList::write(c.value));
        EXPECT_EQ(back, c.value);
        // QVariant equality may convert between numeric types, so equal values alone would not
        // show that an integer or a real came back as its own kind.
        EXPECT_EQ(back.typeId(), c.value.typeId());
    }
}

TEST(PropertyListTest, ReadsTheUsualFileLayout)
{
    // Covers what a file written by hand or by another tool may contain: a document type, a
    // comment, blanks around an integer and base64 broken over lines. The two pieces "aGVs" and
    // "bG8=" are joined before decoding and give "hello".
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- written by hand -->
<dict>
	<key>OldVersion</key>
	<string>7</string>
	<key>count</key>
	<integer> 12 </integer>
	<key>flag</key>
	<true/>
	<key>raw</key>
	<data>
	aGVs
	bG8=
	</data>
</dict>
</plist>
)";
    const QVariantMap expected{{"OldVersion", "7"}, {"count", qint64(12)}, {"flag", true}, {"raw", QByteArray("hello")}};
    EXPECT_EQ(PropertyList::read(xml), QVariant(expected));
}

TEST(PropertyListTest, DamagedInputReadsAsNothing)
{
    // Clearly beyond the limit, so the case does not depend on whether the outer plist element
    // counts as a level.
    const int deep = PropertyList::maxDepth + 5;
    // Each entry must be refused as a whole; a partial result is not acceptable. In the last one
    // every entity multiplies the one before by ten, from 10 characters in a to 100000 in e, so
    // its four references would stand for 400000 characters.
    const struct {
        const char *name;
        // Data with a zero byte needs an explicit length, as in the 13-byte binary case; built
        // from a bare literal it would end at the zero.
        QByteArray xml;
    } cases[] = {
        {"empty", ""},
        {"plain text", "OldVersion=14"},
        {"binary", QByteArray("bplist00\xd1\x01\x02\x00\xff", 13)},
        {"truncated", "<plist><dict><key>OldVersion</key><string>14"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><string>a</string></dict></plist>"},
        // Read as a key, the first value would pair with the second: the missing <key> alone refuses it.
        {"values without keys", "<plist><dict><string>a</string><string>b</string></dict></plist>"},
        {"integer that is no number", "<plist><integer>12x</integer></plist>"},
        {"real that is no number", "<plist><real>one</real></plist>"},
        {"date that is no date", "<plist><date>yesterday</date></plist>"},
        {"data that is no base64", "<plist><data>!!!</data></plist>"},
        {"true with content", "<plist><true>no</true></plist>"},
        {"element inside a string", "<plist><string>a<b/></string></plist>"},
        {"unknown element", "<plist><dictionary/></plist>"},
        {"two values in one plist", "<plist><string>a</string><string>b</string></plist>"},
        {"element after the plist", "<plist><string>a</string></plist><string>b</string>"},
        {"mismatched tags", "<plist><dict></array></plist>"},
        {"nesting too deep", QByteArray("<plist>") + QByteArray("<array>").repeated(deep) +
                                 QByteArray("</array>").repeated(deep) + "</plist>"},
        {"entity expansion bomb",
         "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]><plist><string>&e;&e;&e;&e;</string></plist>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An invalid QVariant is the failure signal. An empty string or container is valid, so it
        // cannot be mistaken for damaged input.
        EXPECT_FALSE(PropertyList::read(c.xml).isValid());
    }
    // Nesting up to the limit is still read.
    const int allowed = PropertyList::maxDepth - 1;
    // maxDepth - 1 arrays inside each other must still be accepted, which guards against a limit
    // that is set too tight.
    const QByteArray nested = QByteArray("<plist>") + QByteArray("<array>").repeated(allowed) +
                              QByteArray("</array>").repeated(allowed) + "</plist>";
    EXPECT_TRUE(PropertyList::read(nested).isValid());
}

// The steps share one path and build on each other: missing file, wrong root, good dictionary,
// then a failed write elsewhere that must not disturb it.
TEST(PropertyListTest, FilesAreReadAndReplacedWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("DatabaseVersion.plist");
    // Starts as true, so the false below must have been written by the call.
    bool ok = true;
    EXPECT_TRUE(PropertyList::readDictionaryFile(path, &ok).isEmpty());
    EXPECT_FALSE(ok) << "a missing file";

    // The writer accepts a list as root; it is the dictionary reader that refuses it.
    ASSERT_TRUE(PropertyList::writeFile(path, QVariantList{"not", "a", "dictionary"}));
    EXPECT_TRUE(PropertyList::readDictionaryFile(path, &ok).isEmpty());
    EXPECT_FALSE(ok) << "a root that is no dictionary";

    ASSERT_TRUE(PropertyList::writeFile(path, QVariantMap{{"OldVersion", "14"}}));
    // Also shows that the second write replaced the list completely.
    EXPECT_EQ(PropertyList::readDictionaryFile(path, &ok), (QVariantMap{{"OldVersion", "14"}}));
    // The flag was false from the call before, so success must set it and not merely leave it
    // alone.
    EXPECT_TRUE(ok);

    // A write that cannot happen leaves nothing behind and the old file as it was.
    EXPECT_FALSE(PropertyList::writeFile(dir.filePath("missing/folder.plist"), QVariantMap{}));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/folder.plist")));
    // The flag argument is optional.
    EXPECT_EQ(PropertyList::readDictionaryFile(path), (QVariantMap{{"OldVersion", "14"}}));
    // Nothing but the one file may remain, so a helper file used while writing would be noticed
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"DatabaseVersion.plist"}));
}
