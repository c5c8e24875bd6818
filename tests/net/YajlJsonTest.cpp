#include "net/YajlJson.h"

#include <QJsonDocument>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <limits>

namespace {

QVariant decoded(const QByteArray &json, bool *ok = nullptr)
{
    QVariant root;
    const bool valid = YajlJson::decode(json, &root);
    if (ok)
        *ok = valid;
    return root;
}

} // namespace

TEST(YajlJson, ValuesKeepTheirKinds)
{
    bool ok = false;
    const QVariant root = decoded(R"({"i":1,"neg":-42,"d":2.5,"e":-3e2,"t":true,"f":false,"n":null,)"
                                  R"("s":"\u4e2d\n\"x\"","big":12345678901234567890,)"
                                  R"("min":-9223372036854775808,"max":9223372036854775807,)"
                                  R"("list":[1,[2,{}],[]],"o":{"k":{"deep":"v"}}})",
                                  &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(root.typeId(), QMetaType::QVariantMap);
    const QVariantMap m = root.toMap();
    EXPECT_EQ(m.size(), 13);

    const struct {
        const char *key;
        int type;
        QVariant value;
    } cases[] = {
        {"i", QMetaType::LongLong, qlonglong(1)},
        {"neg", QMetaType::LongLong, qlonglong(-42)},
        {"d", QMetaType::Double, 2.5},
        {"e", QMetaType::Double, -300.0},
        {"t", QMetaType::Bool, true},
        {"f", QMetaType::Bool, false},
        {"s", QMetaType::QString, QString::fromUtf8("中\n\"x\"")},
        {"big", QMetaType::Double, 12345678901234567890.0},
        {"min", QMetaType::LongLong, std::numeric_limits<qlonglong>::min()},
        {"max", QMetaType::LongLong, std::numeric_limits<qlonglong>::max()},
    };
    for (const auto &c : cases) {
        const QVariant v = m.value(QString::fromLatin1(c.key));
        EXPECT_EQ(v.typeId(), c.type) << c.key;
        EXPECT_EQ(v, c.value) << c.key;
    }
    EXPECT_TRUE(m.contains("n"));
    EXPECT_TRUE(m.value("n").isNull());
    const QVariantList list = m.value("list").toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(1).toList().at(1).typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(list.at(2).typeId(), QMetaType::QVariantList);
    EXPECT_EQ(m.value("o").toMap().value("k").toMap().value("deep"), "v");
}

TEST(YajlJson, RootsAndErrors)
{
    const struct {
        QByteArray json;
        bool valid;
        int rootType; // of decode(); UnknownType for a null root
        bool container;
    } cases[] = {
        {"{}", true, QMetaType::QVariantMap, true},
        {" [1,2] \n", true, QMetaType::QVariantList, true},
        {R"("text")", true, QMetaType::QString, false},
        {"42", true, QMetaType::LongLong, false},
        {"true", true, QMetaType::Bool, false},
        {"null", true, QMetaType::UnknownType, false},
        {"", true, QMetaType::UnknownType, false},
        {" \r\n\t", true, QMetaType::UnknownType, false},
        {"<html><body>500</body></html>", false, QMetaType::UnknownType, false},
        {R"({"a":)", false, QMetaType::UnknownType, false},
        {R"({"a":1} x)", false, QMetaType::UnknownType, false},
        {R"({"a":1}{"b":2})", false, QMetaType::UnknownType, false},
        {"[1,]", false, QMetaType::UnknownType, false},
        {"\"\xff\xfe\"", false, QMetaType::UnknownType, false},
        {"{'a':1}", false, QMetaType::UnknownType, false},
    };
    for (const auto &c : cases) {
        QVariant root = QStringLiteral("stale");
        QString error;
        EXPECT_EQ(YajlJson::decode(c.json, &root, &error), c.valid) << c.json.constData();
        EXPECT_EQ(root.typeId(), c.rootType) << c.json.constData();
        EXPECT_EQ(error.isEmpty(), c.valid) << c.json.constData();

        bool ok = !c.valid;
        const QVariant container = YajlJson::decodeContainer(c.json, &ok);
        EXPECT_EQ(ok, c.valid) << c.json.constData();
        EXPECT_EQ(container.isValid(), c.container) << c.json.constData();
    }

    // Nesting: 512 levels are fine, one more is refused (a hostile reply must not exhaust the stack).
    for (const int levels : {512, 513, 200000}) {
        const QByteArray deep = QByteArray(levels, '[') + QByteArray(levels, ']');
        QString error;
        EXPECT_EQ(YajlJson::decode(deep, nullptr, &error), levels <= 512) << levels;
        EXPECT_EQ(error.contains("nested"), levels > 512) << error.toStdString();
    }

    // A text cut short inside nested containers leaves nothing behind for the next one.
    EXPECT_FALSE(YajlJson::decode(R"([[[{"a":[1,{"b":)", nullptr));
    bool ok = false;
    EXPECT_EQ(decoded("[2,{\"c\":3}]", &ok), QVariant(QVariantList{qlonglong(2), QVariantMap{{"c", qlonglong(3)}}}));
    EXPECT_TRUE(ok);
}

// Keys are shared between records; every record must still get its own values, whatever the order
// of its keys, however many distinct keys there are, and however long they are.
TEST(YajlJson, ManyKeysAndRecordsDecodeLikeQJsonDocument)
{
    QByteArray wide = "{";
    for (int i = 0; i < 3000; ++i)
        wide += (i ? "," : "") + QByteArray("\"key") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    wide += ",\"" + QByteArray(100, 'L') + "\":\"long\"}";

    QByteArray records = "[";
    for (int i = 0; i < 500; ++i) {
        records += i ? "," : "";
        const QByteArray n = QByteArray::number(i);
        if (i % 2)
            records += "{\"fdm\":\"sh" + QByteArray::number(600000 + i) + "\",\"zjcj\":" + n + ".25}";
        else
            records += "{\"zjcj\":" + n + ",\"fdm\":\"sz" + n + "\",\"jc\":\"股\"}";
    }
    records += "]";

    for (const QByteArray &json : {wide, records}) {
        bool ok = false;
        const QVariant ours = decoded(json, &ok);
        ASSERT_TRUE(ok);
        QJsonParseError error;
        const QVariant reference = QJsonDocument::fromJson(json, &error).toVariant();
        ASSERT_EQ(error.error, QJsonParseError::NoError);
        EXPECT_EQ(ours, reference);
    }
    const QVariantMap w = decoded(wide).toMap();
    EXPECT_EQ(w.size(), 3001);
    EXPECT_EQ(w.value("key2999"), qlonglong(2999));
    EXPECT_EQ(w.value(QString(100, 'L')), "long");
}

// The decoder is reused from one reply to the next on a thread: a reply cut short anywhere, even
// inside objects that already hold keys, must leave nothing of itself in the next reply.
TEST(YajlJson, ACutReplyLeavesNothingInTheNext)
{
    const QByteArray damaged = R"({"a":1,"b":{"x":[1,{"y":"s"}],"z":true},"c":[{"d":2},{"e":)";
    const QByteArray good = R"({"c":2,"list":[{"k":3},[4]],"o":{"p":"q"}})";
    QJsonParseError error;
    const QVariant reference = QJsonDocument::fromJson(good, &error).toVariant();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    // Cut after every byte: every depth and every state of the open containers.
    for (qsizetype cut = 1; cut <= damaged.size(); ++cut) {
        const QByteArray part = damaged.left(cut);
        QString why;
        ASSERT_FALSE(YajlJson::decode(part, nullptr, &why)) << part.constData();
        bool ok = false;
        EXPECT_EQ(decoded(good, &ok), reference) << "after " << part.constData();
        EXPECT_TRUE(ok);
    }
    // The plainest case: the keys of the cut object do not turn up in the next one.
    EXPECT_FALSE(YajlJson::decode(R"({"a":1,"b":)", nullptr));
    EXPECT_EQ(decoded(R"({"c":2})"), QVariant(QVariantMap{{"c", qlonglong(2)}}));
}
