// The getters that never fail, over trees of any shape: every kind of value a QVariant may carry
// under any key, read with every getter.
#include "FuzzSupport.h"

#include "core/QMXBaseParserJson.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDateTime>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Serves twice: someKey draws from it when building a tree, and the entry point probes every tree
// with the whole list, so a lookup can hit as well as miss. The empty key is a deliberate member.
const char *const kKeys[] = {"success", "pageSize", "list", "fdm", "zjcj", "", "name", "id"};

QString someKey(FuzzedDataProvider &in)
{
    if (in.ConsumeBool())
        return QString::fromLatin1(kKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)]);
    // At most 12 raw bytes; fromUtf8 replaces malformed sequences, so the key is a valid QString
    // whatever the input holds.
    return QString::fromUtf8(in.ConsumeRandomLengthString(12));
}

double someDouble(FuzzedDataProvider &in)
{
    // Five of the six choices force NaN, an infinity or the largest finite magnitudes, values that
    // ConsumeFloatingPoint would seldom or never produce by itself.
    switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return -std::numeric_limits<double>::infinity();
    case 3: return std::numeric_limits<double>::max();
    case 4: return -std::numeric_limits<double>::max();
    default: return in.ConsumeFloatingPoint<double>();
    }
}

// Builds one random value, calling itself for containers. Kinds 11 and 12 are the containers and
// are drawn only up to depth 6, so the deepest leaf sits at depth 7 and the recursion is bounded.
// Once the input is used up the provider returns the lower bound, 0, which makes an invalid
// QVariant.
QVariant someValue(FuzzedDataProvider &in, int depth)
{
    const int kind = in.ConsumeIntegralInRange(0, depth > 6 ? 10 : 12);
    switch (kind) {
    case 0: return QVariant();
    // Differs from case 0: this variant is valid but null, while the default-made one has no type
    // at all.
    case 1: return QVariant::fromValue(nullptr);
    case 2: return QString::fromUtf8(in.ConsumeRandomLengthString(40));
    case 3: return QVariant(in.ConsumeIntegral<qlonglong>());
    case 4: return QVariant(in.ConsumeIntegral<int>());
    case 5: return QVariant(in.ConsumeIntegral<qulonglong>());
    case 6: return QVariant(someDouble(in));
    case 7: return QVariant(float(someDouble(in)));
    case 8: return QVariant(in.ConsumeBool());
    case 9: return QByteArray::fromStdString(in.ConsumeRandomLengthString(20));
    // The range is about 31,700 years either side of 1970, so years of more than four digits and
    // negative years occur.
    case 10: return QDateTime::fromMSecsSinceEpoch(in.ConsumeIntegralInRange<qint64>(-1000000000000000LL, 1000000000000000LL), Qt::UTC);
    case 11: {
        QVariantList list;
        const int n = in.ConsumeIntegralInRange(0, 6);
        for (int i = 0; i < n && in.remaining_bytes(); ++i)
            list << someValue(in, depth + 1);
        return list;
    }
    default: {
        QVariantMap map;
        const int n = in.ConsumeIntegralInRange(0, 6);
        // A key drawn twice replaces the earlier value, so the map may end with fewer than n
        // entries.
        for (int i = 0; i < n && in.remaining_bytes(); ++i)
            map.insert(someKey(in), someValue(in, depth + 1));
        return map;
    }
    }
}

// Runs every keyed getter on one tree and key, and folds the results into a number so that each is
// used. Integers add only their lowest bit, because adding full 64-bit values could overflow the
// signed sum.
qsizetype readAll(const QVariant &tree, const QString &key)
{
    qsizetype n = 0;
    n += QMXBaseParserJson::jsonHasKey(tree, key);
    n += QMXBaseParserJson::jsonHasValue(tree, key);
    n += QMXBaseParserJson::stringParser(tree, key).size();
    n += QMXBaseParserJson::intParser(tree, key) & 1;
    n += QMXBaseParserJson::integerParser(tree, key) & 1;
    n += QMXBaseParserJson::longParser(tree, key) & 1;
    n += QMXBaseParserJson::longlongParser(tree, key) & 1;
    n += std::isnan(QMXBaseParserJson::floatParser(tree, key));
    n += std::isnan(QMXBaseParserJson::doubleParser(tree, key));
    n += QMXBaseParserJson::boolParser(tree, key);
    n += QMXBaseParserJson::arrayParser(tree, key).size();
    n += QMXBaseParserJson::dictionaryParser(tree, key).size();

    // The member getters read the same as the static ones.
    const QMXBaseParserJson parser(tree);
    // Only the text and long long results are compared between member and static getters;
    // intParser and boolParser are just run.
    if (parser.stringParser(key) != QMXBaseParserJson::stringParser(tree, key))
        abort();
    if (parser.longlongParser(key) != QMXBaseParserJson::longlongParser(tree, key))
        abort();
    n += parser.intParser(key) & 1;
    n += parser.boolParser(key);
    return n;
}

qsizetype readValue(const QVariant &value)
{
    qsizetype n = QMXBaseParserJson::stringValue(value).size();
    n += QMXBaseParserJson::longLongValue(value) & 1;
    n += QMXBaseParserJson::intValue(value) & 1;
    n += std::isnan(QMXBaseParserJson::doubleValue(value));
    n += QMXBaseParserJson::boolValue(value);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

// The input is spent in order: first the tree, then whatever is left as text for the scanners. A
// tree that consumes everything leaves them an empty string.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QVariant tree = someValue(in, 0);
    qsizetype sink = readValue(tree);
    sink += QMXBaseParserJson::parseBaseIsOk(tree);
    sink += QMXBaseParserJson::parsePageSize(tree, 20) & 1;

    // Every key the tree has, and a few it has not.
    const QVariantMap map = tree.toMap();
    // A root that is not a map converts to an empty one, so this loop is skipped and only the
    // fixed keys below are tried on it.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        sink += readAll(tree, it.key());
        sink += readValue(it.value());
    }
    for (const char *key : kKeys)
        sink += readAll(tree, QString::fromLatin1(key));

    // The text scanners on arbitrary text.
    const QString rest = QString::fromUtf8(in.ConsumeRemainingBytesAsString());
    sink += QMXBaseParserJson::scanLongLong(rest) & 1;
    sink += QMXBaseParserJson::scanInt(rest) & 1;
    sink += std::isnan(QMXBaseParserJson::scanDouble(rest));
    sink += QMXBaseParserJson::scanBool(rest);

    // The volatile store makes the sum observable, so the compiler cannot discard the getter calls
    // behind it.
    volatile qsizetype keep = sink;
    (void)keep;
    return 0;
}
