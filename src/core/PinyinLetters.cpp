/*
 * Finds a letter by direct table index, after a short list of surname exceptions for position 0.
 */
#include "core/PinyinLetters.h"

#include "core/PinyinTable.h"

char pinyinFirstLetter(char16_t unit)
{
    using namespace pinyin_detail;
    // The table starts at U+4E00, so U+4E01 reads entry 1.
    if (unit >= kFirstIdeograph && unit <= kLastIdeograph)
        return kFirstLetters[unit - kFirstIdeograph];
    // For example, U+0041 gives 'A', and U+3042 gives 0x42, 'B'.
    return static_cast<char>(unit & 0xFF);
}

char pinyinWithName(char16_t unit, int position)
{
    if (position == 0) {
        // Surnames read differently from the same character in running text.
        switch (unit) {
        case u'乐': return 'y';
        case u'仇': return 'q';
        case u'单': return 's';
        case u'曾': return 'z';
        case u'查': return 'z';
        case u'朴': return 'p';
        case u'能': return 'n';
        case u'解': return 'x';
        default: break;
        }
    }
    return pinyinFirstLetter(unit);
}
