/*
 * Feeds tables of QVariant values to the JSON parser and compares what its getters, container
 * readers, reply checks and number scanner return. An instance takes its map from the constructor
 * or from setJson, while the static forms take the JSON as their first argument; the getter tests
 * hold both to the same results. The expected values fix one conversion policy: a value that
 * cannot be read gives zero, false, empty text or an empty container, and a number too large for
 * an integer type stops at that type's limit.
 */
#include "core/QMXBaseParserJson.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One value under the key "v" and what every getter must read from it.
struct GetterCase {
    const char *name;
    QVariant value; // invalid = key absent
    // Missing, null and empty values all read as "". Doubles use the short form, so 1e20 becomes
    // "1e+20", and a list becomes indented JSON.
    QString text;
    // Clamped to the int range, not wrapped: the 13-digit number gives the int maximum.
    int asInt;
    // Shared by longParser, integerParser and longlongParser, which must agree.
    qint64 asLong;
    double asDouble;
    // Follows the integer part for numbers, so -0.5 is false. Text is true for "true", " yes" or a
    // nonzero leading number, and false for "0" and "abc".
    bool asBool;
    // True just for non-empty text. Numbers, booleans and lists count as no value here, while the
    // texts "0" and "abc" do count.
    bool hasValue;
};

// A null is a valid QVariant holding nullptr, unlike QVariant(). The key is therefore inserted,
// and jsonHasKey must report it although the getters read nothing from it.
QVariant nullValue() { return QVariant::fromValue(nullptr); }

} // namespace

TEST(ParserGetters, ReadEveryKindOfValue)
{
    // Above the int maximum of 2147483647 but well inside qint64, so it separates the clamping
    // getter from the wide ones.
    const qint64 thirteen = 1394412345678LL;
    // Integer and floating reads of one text can differ: "2.5e3x" gives 2, because the integer
    // scan stops at the point, but 2500.0 as a double. In "3e+" the exponent has no digits and is
    // dropped, leaving 3.
    const GetterCase cases[] = {
        {"missing", QVariant(), "", 0, 0, 0.0, false, false},
        {"null", nullValue(), "", 0, 0, 0.0, false, false},
        {"true", QVariant(true), "1", 1, 1, 1.0, true, false},
        {"false", QVariant(false), "0", 0, 0, 0.0, false, false},
        {"text true", QVariant(QString("true")), "true", 0, 0, 0.0, true, true},
        {"text yes", QVariant(QString(" yes")), " yes", 0, 0, 0.0, true, true},
        {"one", QVariant(qlonglong(1)), "1", 1, 1, 1.0, true, false},
        {"text 0", QVariant(QString("0")), "0", 0, 0, 0.0, false, true},
        {"text 007", QVariant(QString("007")), "007", 7, 7, 7.0, true, true},
        {"text -2", QVariant(QString("-2")), "-2", -2, -2, -2.0, true, true},
        {"13 digits", QVariant(qlonglong(thirteen)), "1394412345678", std::numeric_limits<int>::max(), thirteen,
         double(thirteen), true, false},
        {"13 digits as text", QVariant(QString("1394412345678")), "1394412345678", std::numeric_limits<int>::max(),
         thirteen, double(thirteen), true, true},
        {"12.5", QVariant(12.5), "12.5", 12, 12, 12.5, true, false},
        {"-0.5", QVariant(-0.5), "-0.5", 0, 0, -0.5, false, false},
        {"1e20 double", QVariant(1e20), "1e+20", std::numeric_limits<int>::max(), std::numeric_limits<qint64>::max(),
         1e20, true, false},
        {"empty text", QVariant(QString("")), "", 0, 0, 0.0, false, false},
        {"text 7", QVariant(QString("7")), "7", 7, 7, 7.0, true, true},
        {"digits then letters", QVariant(QString("  12abc")), "  12abc", 12, 12, 12.0, true, true},
        {"text 1.9", QVariant(QString("1.9")), "1.9", 1, 1, 1.9, true, true},
        {"text exponent", QVariant(QString("2.5e3x")), "2.5e3x", 2, 2, 2500.0, true, true},
        {"text half exponent", QVariant(QString("3e+")), "3e+", 3, 3, 3.0, true, true},
        {"letters", QVariant(QString("abc")), "abc", 0, 0, 0.0, false, true},
        {"huge text", QVariant(QString("-99999999999999999999")), "-99999999999999999999",
         std::numeric_limits<int>::min(), std::numeric_limits<qint64>::min(), -1e20, true, true},
        {"list", QVariant(QVariantList{qlonglong(1)}), "[\n    1\n]", 0, 0, 0.0, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap json;
        // Inserting an invalid QVariant would still create the key, and the "missing" case would
        // no longer test an absent one.
        if (c.value.isValid())
            json.insert("v", c.value);
        QMXBaseParserJson parser(json);
        EXPECT_EQ(parser.stringParser("v"), c.text);
        EXPECT_EQ(parser.intParser("v"), c.asInt);
        EXPECT_EQ(parser.longParser("v"), c.asLong);
        EXPECT_EQ(parser.integerParser("v"), c.asLong);
        EXPECT_EQ(parser.longlongParser("v"), c.asLong);
        EXPECT_DOUBLE_EQ(parser.doubleParser("v"), c.asDouble);
        EXPECT_FLOAT_EQ(parser.floatParser("v"), float(c.asDouble));
        EXPECT_EQ(parser.boolParser("v"), c.asBool);
        EXPECT_EQ(parser.jsonHasKey("v"), c.value.isValid());
        EXPECT_EQ(parser.jsonHasValue("v"), c.hasValue);
        // The static forms, on the map itself and on the map wrapped in a QVariant, agree.
        EXPECT_EQ(QMXBaseParserJson::stringParser(json, "v"), c.text);
        EXPECT_EQ(QMXBaseParserJson::stringParser(QVariant(json), "v"), c.text);
        EXPECT_EQ(QMXBaseParserJson::longParser(QVariant(json), "v"), c.asLong);
        EXPECT_EQ(QMXBaseParserJson::boolParser(QVariant(json), "v"), c.asBool);
    }
}

TEST(ParserGetters, NonMapJsonReadsAsEmpty)
{
    // The list and the text both contain v = 1, so a parser that unwrapped lists or parsed strings
    // would return 1 instead of 0.
    const QVariant notMaps[] = {QVariant(), nullValue(), QVariant(QVariantList{QVariantMap{{"v", 1}}}),
                                QVariant(QString("{\"v\":1}")), QVariant(qlonglong(5))};
    for (const QVariant &json : notMaps) {
        // typeName() is null for an invalid QVariant, hence the fallback label.
        SCOPED_TRACE(json.typeName() ? json.typeName() : "invalid");
        QMXBaseParserJson parser;
        // Text that differs from the empty result, so a map left over from this call shows up in
        // the string check below.
        parser.setJson(QVariantMap{{"v", "stale"}});
        parser.setJson(json); // must drop the earlier map
        EXPECT_FALSE(parser.hasJson());
        EXPECT_EQ(parser.stringParser("v"), QString());
        EXPECT_EQ(parser.intParser("v"), 0);
        EXPECT_FALSE(parser.jsonHasKey("v"));
        EXPECT_FALSE(QMXBaseParserJson::jsonHasKey(json, "v"));
        EXPECT_EQ(QMXBaseParserJson::stringParser(json, "v"), QString());
        EXPECT_EQ(QMXBaseParserJson::doubleParser(json, "v"), 0.0);
    }
}

TEST(ParserGetters, ContainersOnlyFromTheirOwnKind)
{
    const QVariantMap inner{{"a", qlonglong(1)}};
    // The text "[1]" looks like a list but must not be parsed into one.
    const QVariantMap json{{"list", QVariantList{qlonglong(1), QString("x")}},
                           {"map", inner},
                           {"text", QString("[1]")},
                           {"null", nullValue()}};
    EXPECT_EQ(QMXBaseParserJson::arrayParser(json, "list").size(), 2);
    EXPECT_EQ(QMXBaseParserJson::dictionaryParser(json, "map"), inner);
    for (const char *key : {"map", "text", "null", "absent"})
        EXPECT_TRUE(QMXBaseParserJson::arrayParser(json, key).isEmpty()) << key;
    for (const char *key : {"list", "text", "null", "absent"})
        EXPECT_TRUE(QMXBaseParserJson::dictionaryParser(json, key).isEmpty()) << key;
}

// Success follows the same reading as a boolean getter: true, "true" and 1 pass. A list is refused
// even when its first element is a successful reply.
TEST(ParserReplies, SuccessCheck)
{
    const struct {
        const char *name;
        QVariant reply;
        bool ok;
    } cases[] = {
        {"bool true", QVariantMap{{"success", true}}, true},
        {"text true", QVariantMap{{"success", QString("true")}}, true},
        {"number 1", QVariantMap{{"success", qlonglong(1)}}, true},
        {"bool false", QVariantMap{{"success", false}}, false},
        {"text 0", QVariantMap{{"success", QString("0")}}, false},
        {"null", QVariantMap{{"success", nullValue()}}, false},
        {"no success", QVariantMap{{"msg", QString("ok")}}, false},
        {"list", QVariantList{QVariantMap{{"success", true}}}, false},
        {"nothing", QVariant(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QMXBaseParserJson::parseBaseIsOk(c.reply), c.ok) << c.name;
}

// The default of 10 applies just when the reply is a map without the key. A null under the key, or
// a reply that is no map, gives 0.
TEST(ParserReplies, PageSize)
{
    const struct {
        const char *name;
        QVariant reply;
        qint64 expected;
    } cases[] = {
        {"20", QVariantMap{{"pageSize", qlonglong(20)}}, 20},
        {"text 30", QVariantMap{{"pageSize", QString("30")}}, 30},
        {"missing", QVariantMap{{"success", true}}, 10},
        {"nothing", QVariant(), 0},
        {"list", QVariantList{}, 0},
        {"null", QVariantMap{{"pageSize", nullValue()}}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QMXBaseParserJson::parsePageSize(c.reply, 10), c.expected) << c.name;
}

// Leading blanks and a sign are accepted and a digit may be missing on one side of the point.
// Without any digit, as in "e5" or "-", the result is 0; an exponent out of range gives infinity
// or 0.
TEST(ParserScan, DoubleTextsLikeAHumanReadsThem)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {".5", 0.5}, {"-.25", -0.25}, {"+4", 4.0}, {"1.", 1.0}, {"e5", 0.0}, {"-", 0.0},
        {"\t\n 6.02e23", 6.02e23}, {"1e400", std::numeric_limits<double>::infinity()}, {"1e-400", 0.0},
        {"３", 0.0}, // a full-width digit is not a digit here
    };
    // The double comparison treats two equal infinities as a match, so the 1e400 case needs no
    // special handling.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(QMXBaseParserJson::scanDouble(QString::fromUtf8(c.text)), c.value) << c.text;
}
