#include "net/YajlJson.h"

#include <QVariantList>
#include <QVariantMap>

#include <yajl/yajl_parse.h>

#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Replies are lists of records that repeat the same few dozen keys thousands of times: each key
// text is decoded once and then shared (QString is implicitly shared), which saves an allocation
// and a UTF-8 decode per key.
class KeyCache {
public:
    const QString &get(const char *s, size_t n)
    {
        if (n > kMaxCachedKey) {
            m_long = QString::fromUtf8(s, qsizetype(n));
            return m_long;
        }
        quint32 h = 2166136261u; // FNV-1a
        for (size_t i = 0; i < n; ++i)
            h = (h ^ quint8(s[i])) * 16777619u;
        Slot &slot = m_slots[(h ^ (h >> 15)) & (kSlots - 1)];
        if (slot.length == n && std::memcmp(slot.bytes, s, n) == 0)
            return slot.text;
        std::memcpy(slot.bytes, s, n);
        slot.length = n;
        slot.text = QString::fromUtf8(s, qsizetype(n));
        return slot.text;
    }

private:
    static constexpr size_t kMaxCachedKey = 32;
    static constexpr size_t kSlots = 512;
    struct Slot {
        char bytes[kMaxCachedKey];
        size_t length = size_t(-1);
        QString text;
    };
    std::array<Slot, kSlots> m_slots;
    QString m_long;
};

struct Frame {
    bool isMap = false;
    size_t start = 0; // a list's first item in Builder::items
    QVariantMap map;
    QString key;
};

struct Builder {
    std::vector<Frame> stack;
    // The items of every open list, innermost last. A list is built only when it closes, at its
    // final size: growing each QVariantList item by item costs far more in reallocations.
    std::vector<QVariant> items;
    QVariant root;
    KeyCache keys;
    size_t depth = 0; // frames in use; the vector keeps the others for reuse

    Builder()
    {
        stack.reserve(16);
        items.reserve(1024);
    }

    void add(QVariant &&value)
    {
        if (depth == 0) {
            root = std::move(value);
            return;
        }
        Frame &f = stack[depth - 1];
        if (f.isMap)
            f.map.insert(f.key, value); // one lookup; operator[] would take two
        else
            items.push_back(std::move(value));
    }

    // Containers nested deeper than this are refused: freeing such a tree recurses once per level,
    // and a hostile reply could exhaust the stack that way.
    static constexpr size_t kMaxDepth = 512;
    bool tooDeep = false;

    bool open(bool isMap)
    {
        if (depth >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        if (depth == stack.size())
            stack.emplace_back();
        Frame &f = stack[depth++];
        f.isMap = isMap;
        f.start = items.size();
        return true;
    }

    void close()
    {
        Frame &f = stack[--depth];
        QVariant value;
        if (f.isMap) {
            // The variant shares the map; dropping the frame's reference leaves it unshared.
            value = QVariant(f.map);
            f.map = QVariantMap();
        } else {
            const auto first = items.begin() + qsizetype(f.start);
            value = QVariant(QVariantList(std::make_move_iterator(first), std::make_move_iterator(items.end())));
            items.erase(first, items.end());
        }
        add(std::move(value));
    }
};

Builder &builder(void *ctx) { return *static_cast<Builder *>(ctx); }

// Whole numbers that fit are exact integers; everything else (fractions, exponents, integers past
// 64 bits) is a double, as close as the text allows.
QVariant numberValue(const char *s, size_t n)
{
    bool integral = true;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[i];
        if (c == '.' || c == 'e' || c == 'E') {
            integral = false;
            break;
        }
    }
    if (integral) {
        // At most 18 digits cannot overflow: accumulate directly.
        const bool negative = n > 0 && s[0] == '-';
        const size_t digits = n - (negative ? 1 : 0);
        if (digits <= 18) {
            qint64 v = 0;
            for (size_t i = negative ? 1 : 0; i < n; ++i)
                v = v * 10 + (s[i] - '0');
            return QVariant(qlonglong(negative ? -v : v));
        }
        qlonglong v = 0;
        const auto r = std::from_chars(s, s + n, v);
        if (r.ec == std::errc() && r.ptr == s + n)
            return QVariant(v);
    }
    double d = 0;
    const auto r = std::from_chars(s, s + n, d);
    if (r.ec == std::errc::result_out_of_range)
        d = (n > 0 && s[0] == '-') ? -std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::infinity();
    return QVariant(d);
}

int onNull(void *ctx)
{
    builder(ctx).add(QVariant());
    return 1;
}

int onBoolean(void *ctx, int value)
{
    builder(ctx).add(QVariant(value != 0));
    return 1;
}

int onNumber(void *ctx, const char *s, size_t n)
{
    builder(ctx).add(numberValue(s, n));
    return 1;
}

int onString(void *ctx, const unsigned char *s, size_t n)
{
    builder(ctx).add(QVariant(QString::fromUtf8(reinterpret_cast<const char *>(s), qsizetype(n))));
    return 1;
}

int onStartMap(void *ctx)
{
    return builder(ctx).open(true) ? 1 : 0;
}

int onMapKey(void *ctx, const unsigned char *s, size_t n)
{
    Builder &b = builder(ctx);
    b.stack[b.depth - 1].key = b.keys.get(reinterpret_cast<const char *>(s), n);
    return 1;
}

int onStartArray(void *ctx)
{
    return builder(ctx).open(false) ? 1 : 0;
}

int onEnd(void *ctx)
{
    builder(ctx).close();
    return 1;
}

const yajl_callbacks kCallbacks = {
    onNull, onBoolean, nullptr, nullptr, onNumber, onString, onStartMap, onMapKey, onEnd, onStartArray, onEnd,
};

bool isBlank(QByteArrayView json)
{
    for (const char c : json)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

// Hands the builder back for the next decode on this thread, emptied (a failed parse leaves
// partial containers behind) and without an oversized item stack.
struct BuilderReturn {
    std::unique_ptr<Builder> &builder;
    std::unique_ptr<Builder> &spare;
    ~BuilderReturn()
    {
        Builder &b = *builder;
        for (size_t i = 0; i < b.depth; ++i) {
            b.stack[i].map = QVariantMap();
            b.stack[i].key = QString();
        }
        b.depth = 0;
        b.items.clear();
        if (b.items.capacity() > kMaxSpareItems)
            std::vector<QVariant>().swap(b.items);
        b.root = QVariant();
        b.tooDeep = false;
        spare = std::move(builder);
    }
    static constexpr size_t kMaxSpareItems = 16384;
};

} // namespace

namespace YajlJson {

bool decode(QByteArrayView json, QVariant *root, QString *error)
{
    if (root)
        *root = QVariant();
    if (isBlank(json))
        return true;

    // The builder (its stacks and key texts) is kept per thread from one reply to the next: most
    // replies are small, and setting it up would cost more than decoding them.
    thread_local std::unique_ptr<Builder> spare;
    std::unique_ptr<Builder> b = spare ? std::move(spare) : std::make_unique<Builder>();
    BuilderReturn giveBack{b, spare};
    yajl_handle h = yajl_alloc(&kCallbacks, nullptr, b.get());
    if (!h) {
        if (error)
            *error = QStringLiteral("out of memory");
        return false;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(json.data());
    yajl_status st = yajl_parse(h, bytes, size_t(json.size()));
    if (st == yajl_status_ok)
        st = yajl_complete_parse(h);
    const bool ok = st == yajl_status_ok;
    if (!ok && error && b->tooDeep) {
        *error = QStringLiteral("containers nested deeper than %1 levels").arg(Builder::kMaxDepth);
    } else if (!ok && error) {
        unsigned char *msg = yajl_get_error(h, 0, bytes, size_t(json.size()));
        *error = QString::fromUtf8(reinterpret_cast<const char *>(msg)).trimmed();
        yajl_free_error(h, msg);
    }
    yajl_free(h);
    if (ok && root)
        *root = std::move(b->root);
    return ok;
}

QVariant decodeContainer(QByteArrayView json, bool *ok, QString *error)
{
    QVariant root;
    const bool valid = decode(json, &root, error);
    if (ok)
        *ok = valid;
    const int type = root.typeId();
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantList)
        return root;
    return QVariant();
}

} // namespace YajlJson
