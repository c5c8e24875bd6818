#pragma once

// First letters of the pinyin of Chinese characters, for sorting and indexing name lists.

// The first letter (a lowercase a..z, never i, u or v) of the common Mandarin reading of a CJK
// ideograph from U+4E00 to U+9FA5; any other code unit answers its own low byte.
char pinyinFirstLetter(char16_t unit);

// As pinyinFirstLetter(), except that at position 0 of a name (the surname) eight characters take
// their surname reading: 乐 y, 仇 q, 单 s, 曾 z, 查 z, 朴 p, 能 n, 解 x.
char pinyinWithName(char16_t unit, int position);
