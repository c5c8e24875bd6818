#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The password digest the servers expect in place of a typed password. It is a fixed, keyless
// transformation built from two MD5 passes, and the servers compare it bit for bit, so every step
// keeps its historical quirks:
//   1. calcMD5: MD5 over the UTF-16 code units of the text (one unit per byte position; a unit
//      above 255 spills into the next byte positions of its 32-bit word), written with the
//      mixed-case digit table "0123456789aBcDeF";
//   2. toUpperStr: the first two characters stay, the rest goes to upper case;
//   3. createKL: standard MD5 of the bytes b[0] & b[k + 1], written in upper case;
//   4. toLowerStr.
// toMd5Str("abc") == "5bba6dbb4447f38ea00715494269b416". Callers that must turn away an empty
// password use CommonUtil::getMD5(), which answers "" for it.
class Encryption {
public:
    static QString toMd5Str(const QString &text);

    // The steps, in the order toMd5Str() runs them.
    static QString calcMD5(const QString &text);
    static QString toUpperStr(const QString &text);
    static QString createKL(const QString &text);
    static QString toLowerStr(const QString &text);

    // Eight digits of a 32-bit word, least significant byte first, with the mixed-case table.
    static QString rhex(std::uint32_t num);
    // The padded message words of the first pass (16 words per block).
    static std::vector<std::uint32_t> str2blksMD5(const QString &text);
};
