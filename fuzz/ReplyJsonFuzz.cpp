// The reply decoder: any bytes through yajl into a QVariant tree, then the tree read back the way
// the parsers read it.
#include "FuzzSupport.h"

#include "core/QMXBaseParserJson.h"
#include "net/YajlJson.h"

#include <cstdlib>

namespace {

// Visits every value, reading each one as text and as a number, as the getters do.
qsizetype walk(const QVariant &value, int depth)
{
    qsizetype n = 1;
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            n += it.key().size() + walk(it.value(), depth + 1);
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : value.toList())
            n += walk(item, depth + 1);
    } else {
        n += QMXBaseParserJson::stringValue(value).size();
        n += QMXBaseParserJson::longLongValue(value) & 1;
        n += QMXBaseParserJson::boolValue(value);
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json = fuzz::bytes(data, size);
    QVariant root;
    QString error;
    const bool ok = YajlJson::decode(json, &root, &error);
    if (!ok && error.isEmpty())
        abort(); // a rejected text always says why

    bool containerOk = false;
    const QVariant container = YajlJson::decodeContainer(json, &containerOk);
    if (containerOk != ok)
        abort(); // both entry points agree on what is valid JSON
    if (ok) {
        const int type = root.typeId();
        const bool isContainer = type == QMetaType::QVariantMap || type == QMetaType::QVariantList;
        if (isContainer != !container.isNull())
            abort();
        if (isContainer && container != root)
            abort();
    }

    // The whole tree as the parsers see it, and as the indented text a text getter gives for it.
    volatile qsizetype sink = walk(root, 0) + QMXBaseParserJson::stringValue(root).size();
    (void)sink;
    return 0;
}
