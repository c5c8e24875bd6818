#pragma once

#include <QString>

#include <vector>

// Writes compact JSON text with the members in the order they are written.
//
// QJsonObject sorts its keys, but the texts we hand to servers and to other clients (the article
// parameters of a friends' notice, the chat card lists, share parameters, contact lists) are
// compared and shown as written, so their members keep the order the protocol spells out. Strings
// are escaped as a JSON writer does (quote, backslash, control characters); everything else is
// written as UTF-8 text unchanged.
//
//     JsonWriter w;
//     w.beginObject().field("fullcode", code).field("f10TypeNumber", 2).endObject();
//     const QString text = w.text(); // {"fullcode":"sh600000","f10TypeNumber":2}
//
// Commas are placed by the writer; a key is given with field() inside objects and left out inside
// arrays. The writer does not check that begin and end calls pair up: text() is what was written.
class JsonWriter {
public:
    JsonWriter &beginObject();
    JsonWriter &beginObject(const QString &key);
    JsonWriter &endObject();
    JsonWriter &beginArray();
    JsonWriter &beginArray(const QString &key);
    JsonWriter &endArray();

    // Array elements.
    JsonWriter &value(const QString &text);
    JsonWriter &value(const char *text) { return value(QString::fromUtf8(text)); }
    JsonWriter &value(qint64 number);
    JsonWriter &value(int number) { return value(qint64(number)); }
    JsonWriter &value(bool flag);
    // An element that is already JSON text (an item written by another writer).
    JsonWriter &rawValue(const QString &json);

    // Object members.
    JsonWriter &field(const QString &key, const QString &text);
    JsonWriter &field(const QString &key, const char *text) { return field(key, QString::fromUtf8(text)); }
    JsonWriter &field(const QString &key, qint64 number);
    JsonWriter &field(const QString &key, int number) { return field(key, qint64(number)); }
    JsonWriter &field(const QString &key, bool flag);
    JsonWriter &rawField(const QString &key, const QString &json);

    const QString &text() const { return m_out; }

    // `text` as a JSON string, quotes included.
    static QString quoted(const QString &text);

private:
    void separate();
    void writeKey(const QString &key);
    void open(QChar bracket);
    void close(QChar bracket);

    QString m_out;
    // One entry per open object or array: whether it holds a member yet.
    std::vector<bool> m_hasMember;
};
