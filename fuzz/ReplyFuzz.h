#pragma once

// The driver of the reply programs (fuzz_reply_<subsystem>): the input is a reply's body, decoded
// the way the network layer decodes one (YajlJson; a body that is no JSON reads as nothing), then
// handed to the subsystem's reader as the whole tree (depth 1), each of its top-level values (depth
// 2) and their elements or members (depth 3), whatever their shape: the parsers of one record get
// the records of a reply's lists that way.
#include "FuzzSupport.h"

#include "net/YajlJson.h"

#include <QVariant>

#include <functional>

namespace fuzz {

using ReplyReader = std::function<void(const QVariant &value, int depth)>;

// Hands `value` to `read`, then its elements or members down to `lastDepth`.
inline void readTree(const QVariant &value, int depth, int lastDepth, const ReplyReader &read)
{
    read(value, depth);
    if (depth == lastDepth)
        return;
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            readTree(it.value(), depth + 1, lastDepth, read);
    } else if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        for (const QVariant &item : list)
            readTree(item, depth + 1, lastDepth, read);
    }
}

inline void readReply(const uint8_t *data, size_t size, const ReplyReader &read)
{
    QVariant root;
    QString error;
    if (!YajlJson::decode(bytes(data, size), &root, &error))
        root = QVariant();
    readTree(root, 1, 3, read);
}

} // namespace fuzz
