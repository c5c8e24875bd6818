#pragma once

// The generated first-letter table behind PinyinLetters.h (written by tools/pinyin/make_table.py).
namespace pinyin_detail {

constexpr char16_t kFirstIdeograph = 0x4E00;
constexpr char16_t kLastIdeograph = 0x9FA5;
constexpr int kFirstLetterCount = kLastIdeograph - kFirstIdeograph + 1;

extern const char kFirstLetters[];

} // namespace pinyin_detail
