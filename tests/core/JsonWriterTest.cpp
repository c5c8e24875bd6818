/*
 * Tests a JSON writer that builds its text piece by piece through chained calls. Expected texts
 * are compared literally, because member order and escaping are the point, and QJsonDocument then
 * reads results back to show that they are valid JSON.
 */
#include "core/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// Members keep the order they were written in (QJsonObject would sort them); nesting and commas.
TEST(JsonWriter, KeepsMemberOrderAndNests)
{
    JsonWriter w;
    w.beginObject()
        .field(QStringLiteral("zeta"), QStringLiteral("z"))
        .field(QStringLiteral("alpha"), 2)
        .field(QStringLiteral("flag"), false)
        .beginArray(QStringLiteral("list"))
        .value(QStringLiteral("a"))
        .value(qint64(-9007199254740993LL))
        .beginObject()
        .endObject()
        .beginArray()
        .endArray()
        .rawValue(QStringLiteral("{\"pre\":1}"))
        .endArray()
        .beginObject(QStringLiteral("inner"))
        .rawField(QStringLiteral("raw"), QStringLiteral("[1,2]"))
        .field(QStringLiteral("b"), true)
        .endObject()
        .endObject();
    // The integer in the list is one past 2^53 in size, where a double can no longer hold every
    // whole number. Its exact digits show that it was not written by way of a double.
    EXPECT_EQ(w.text(), QStringLiteral("{\"zeta\":\"z\",\"alpha\":2,\"flag\":false,"
                                       "\"list\":[\"a\",-9007199254740993,{},[],{\"pre\":1}],"
                                       "\"inner\":{\"raw\":[1,2],\"b\":true}}"));
}

// Strings are escaped as a JSON writer escapes them, and any text reads back unchanged.
TEST(JsonWriter, EscapesEveryTextSoThatItReadsBack)
{
    const struct {
        QString text;
        const char *written;
    } cases[] = {
        {QStringLiteral("plain"), "\"plain\""},
        {QStringLiteral("say \"hi\""), "\"say \\\"hi\\\"\""},
        {QStringLiteral("C:\\path"), "\"C:\\\\path\""},
        {QStringLiteral("a\nb\rc\td\be\ff"), "\"a\\nb\\rc\\td\\be\\ff\""},
        {QString(QChar(0x01)) + QChar(0x1f), "\"\\u0001\\u001f\""},
        {QStringLiteral("</script>/"), "\"</script>/\""},
        {QStringLiteral("浦发银行 😀"), "\"浦发银行 😀\""},
        {QString(), "\"\""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(JsonWriter::quoted(c.text), QString::fromUtf8(c.written)) << c.written;
        JsonWriter w;
        // The text serves as both name and value, so names have to be escaped as well.
        w.beginObject().field(c.text, c.text).endObject();
        const QJsonObject back = QJsonDocument::fromJson(w.text().toUtf8()).object();
        // A text that fails to parse gives an empty object, so the size check catches broken
        // output and prints it.
        ASSERT_EQ(back.size(), 1) << w.text().toStdString();
        EXPECT_EQ(back.value(c.text).toString(), c.text);
    }
}

// A top-level array of values, as a chat content list is written.
TEST(JsonWriter, WritesTopLevelArrays)
{
    JsonWriter w;
    // A plain literal converts to bool more readily than to QString, so without an overload that
    // takes it as text, "x" would be written as true.
    w.beginArray().value("x").value(1).value(true).endArray();
    EXPECT_EQ(w.text(), QStringLiteral("[\"x\",1,true]"));
    EXPECT_EQ(QJsonDocument::fromJson(w.text().toUtf8()).array().size(), 3);
}
