/*
 * Checks the lookup from one UTF-16 unit to a pinyin initial, both for running text and for names,
 * where the position decides the reading. Position 0 may select a surname reading; later positions
 * must give the same letter as plain text.
 */
#include "core/PinyinLetters.h"

#include <gtest/gtest.h>

TEST(PinyinLetters, CommonReadings)
{
    const struct {
        char16_t unit;
        char letter;
    } cases[] = {
        {u'一', 'y'}, {u'中', 'z'}, {u'人', 'r'}, {u'国', 'g'}, {u'张', 'z'}, {u'王', 'w'}, {u'李', 'l'},
        {u'赵', 'z'}, {u'乐', 'l'}, {u'单', 'd'}, {u'曾', 'c'}, {u'查', 'c'}, {u'解', 'j'}, {u'仇', 'c'},
        {u'阿', 'a'}, {u'欧', 'o'}, {u'饿', 'e'}, {0x9FA5, 'y'},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pinyinFirstLetter(c.unit), c.letter) << "U+" << std::hex << int(c.unit);
        // Away from the first position a name reads like running text.
        EXPECT_EQ(pinyinWithName(c.unit, 1), c.letter) << "U+" << std::hex << int(c.unit);
    }
}

TEST(PinyinLetters, SurnameReadingsOnlyAtTheStart)
{
    const struct {
        // For 朴 and 能 both columns are equal, so position makes no difference there.
        char16_t unit;
        char surname;
        char text;
    } cases[] = {
        {u'乐', 'y', 'l'}, {u'仇', 'q', 'c'}, {u'单', 's', 'd'}, {u'曾', 'z', 'c'},
        {u'查', 'z', 'c'}, {u'朴', 'p', 'p'}, {u'能', 'n', 'n'}, {u'解', 'x', 'j'},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pinyinWithName(c.unit, 0), c.surname) << "U+" << std::hex << int(c.unit);
        for (int position : {1, 2, 7})
            EXPECT_EQ(pinyinWithName(c.unit, position), c.text) << "U+" << std::hex << int(c.unit);
    }
    EXPECT_EQ(pinyinWithName(u'张', 0), 'z'); // not a surname exception
}

TEST(PinyinLetters, OutsideTheBlockAnswersTheLowByte)
{
    // 0x4DFF and 0x9FA6 sit directly outside the two ends of the block. Their answers are the
    // bytes 0xFF and 0xA6, not letters.
    for (char16_t unit : {char16_t(u'A'), char16_t(u'z'), char16_t(u'7'), char16_t(0x4DFF), char16_t(0x9FA6),
                          char16_t(0xFF21), char16_t(0x3007)}) {
        EXPECT_EQ(pinyinFirstLetter(unit), char(unit & 0xFF)) << std::hex << int(unit);
        EXPECT_EQ(pinyinWithName(unit, 0), char(unit & 0xFF)) << std::hex << int(unit);
    }
}

TEST(PinyinLetters, EveryIdeographHasAPinyinInitial)
{
    // The loop has no condition; the break after 0x9FA5 ends it once that last unit has been
    // checked.
    for (char16_t u = 0x4E00;; ++u) {
        const char c = pinyinFirstLetter(u);
        // No pinyin syllable begins with i, u or v. The assertion stops at the first bad unit
        // instead of reporting up to 20902 of them.
        ASSERT_TRUE(c >= 'a' && c <= 'z' && c != 'i' && c != 'u' && c != 'v') << std::hex << int(u) << " " << c;
        if (u == 0x9FA5)
            break;
    }
}
