#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

// JSON text to QVariant with yajl, the decoder of every HTTP reply.
//
// Objects become QVariantMap, arrays QVariantList, strings QString, whole numbers qlonglong (double
// when they do not fit), other numbers double, true/false bool and null a null QVariant. Any value
// may be the root. Invalid UTF-8, trailing garbage, a text cut short and containers nested more than
// 512 deep are errors.
namespace YajlJson {

// Answers true and sets `root` for valid JSON; false with a description in `error` otherwise. An
// empty text, or one of white space only, is valid and decodes to nothing (a null root).
bool decode(QByteArrayView json, QVariant *root, QString *error = nullptr);

// The root when it is an object or an array, else null; `ok` (when given) tells valid JSON apart.
QVariant decodeContainer(QByteArrayView json, bool *ok = nullptr, QString *error = nullptr);

} // namespace YajlJson
