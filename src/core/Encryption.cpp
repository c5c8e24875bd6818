/*
 * Turns a text into a 32-character lower-case digest by hashing twice with a masking step between.
 * calcMD5 runs its own MD5 and writes the result in mixed-case hex, toUpperStr raises all but the
 * first two characters, and createKL masks that text with its first byte before hashing it again
 * through Qt. toMd5Str fixes this order; letter case feeds the second hash, so changing a case
 * step changes the final digest.
 */
#include "core/Encryption.h"

#include <QCryptographicHash>

#include <array>

namespace {

// The case of the letters counts: toUpperStr leaves the first two characters alone, so a leading
// "a" (0x61) masks differently in createKL than "A" (0x41) would.
constexpr char kMixedHex[] = "0123456789aBcDeF";

constexpr std::array<std::uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr std::array<int, 16> kShift = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// c must lie between 1 and 31, since a shift by 32 is undefined; the values in kShift keep to
// that.
constexpr std::uint32_t rotl(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// RFC 1321 compression over ready-made message words.
std::array<std::uint32_t, 4> md5Words(const std::vector<std::uint32_t> &words)
{
    std::uint32_t a0 = 0x67452301, b0 = 0xefcdab89, c0 = 0x98badcfe, d0 = 0x10325476;
    for (size_t blk = 0; blk + 16 <= words.size(); blk += 16) {
        const std::uint32_t *x = words.data() + blk;
        std::uint32_t a = a0, b = b0, c = c0, d = d0;
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (b & d) | (c & ~d);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            const std::uint32_t t = d;
            d = c;
            c = b;
            // Each group of 16 rounds cycles through four shifts: round 17 takes index 1 * 4 + 1 =
            // 5, a rotation by 9.
            b = b + rotl(a + f + kSine[i] + x[g], kShift[(i / 16) * 4 + i % 4]);
            a = t;
        }
        a0 += a;
        b0 += b;
        c0 += c;
        d0 += d;
    }
    return {a0, b0, c0, d0};
}

} // namespace

std::vector<std::uint32_t> Encryption::str2blksMD5(const QString &text)
{
    const qsizetype n = text.size();
    // Leaves room for the 0x80 mark and eight length bytes: 55 characters fit in one block, 56
    // need two.
    const qsizetype nblk = ((n + 8) >> 6) + 1;
    std::vector<std::uint32_t> blks(size_t(nblk * 16), 0);
    // Packs one UTF-16 unit per byte position, lowest first. "abc" gives 0x00636261, the mark
    // below makes it 0x80636261, and the length word holds 24 bits.
    for (qsizetype i = 0; i < n; ++i)
        blks[size_t(i >> 2)] |= std::uint32_t(text.at(i).unicode()) << ((i % 4) * 8);
    blks[size_t(n >> 2)] |= std::uint32_t(0x80) << ((n % 4) * 8);
    blks[size_t(nblk * 16 - 2)] = std::uint32_t(n * 8);
    return blks;
}

QString Encryption::rhex(std::uint32_t num)
{
    QString out;
    out.reserve(8);
    // Bytes go out lowest first, each with its high half leading: 0xefcdab89 becomes "89aBcDeF".
    for (int j = 0; j < 4; ++j) {
        out += QLatin1Char(kMixedHex[(num >> (j * 8 + 4)) & 0x0F]);
        out += QLatin1Char(kMixedHex[(num >> (j * 8)) & 0x0F]);
    }
    return out;
}

QString Encryption::calcMD5(const QString &text)
{
    const auto state = md5Words(str2blksMD5(text));
    QString out;
    out.reserve(32);
    for (std::uint32_t w : state)
        out += rhex(w);
    return out;
}

QString Encryption::toUpperStr(const QString &text)
{
    if (text.size() < 2)
        return QString();
    return text.left(2) + text.mid(2).toUpper();
}

QString Encryption::createKL(const QString &text)
{
    if (text.size() < 2)
        return QString();
    const QByteArray b = text.toUtf8();
    const qsizetype m = text.size();
    QByteArray masked;
    masked.reserve(m - 1);
    // The first byte is the mask and is not hashed itself, so 32 hex characters give 31 masked
    // bytes. With "35...", the first one is 0x33 & 0x35 = 0x31.
    for (qsizetype k = 0; k + 1 < m && k + 1 < b.size(); ++k)
        masked.append(char(b.at(0) & b.at(k + 1)));
    return QString::fromLatin1(QCryptographicHash::hash(masked, QCryptographicHash::Md5).toHex().toUpper());
}

QString Encryption::toLowerStr(const QString &text)
{
    return text.toLower();
}

QString Encryption::toMd5Str(const QString &text)
{
    // An empty text still yields 32 characters, because padding alone fills one block; the
    // short-text exits of the inner steps are not reached from here.
    return toLowerStr(createKL(toUpperStr(calcMD5(text))));
}
