#pragma once

// The eleven first-level paper categories, ids 1 to 11 in the order the newsstand's menu lists
// them. Ids 1 (a stock), 5 (plates) and 11 (the rest) are divided into second-level categories.
#include "paper/NewspaperRecords.h"

#include <QStringList>

namespace paper {

inline constexpr int StockCategoryId = 1;
inline constexpr int PlateCategoryId = 5;
inline constexpr int OtherCategoryId = 11;

// The newsstand menu's titles, the title of id k at index k - 1 (id 11 reads "其他分类").
QStringList newsstandCategoryTitles();
// The same names as the owner's forms (founding and revising a paper) offer them: id 11 reads
// "自定义".
QStringList formCategoryTitles();

// The item a menu row stands for: the row's title and id row + 1 as decimal text, no second-level
// fields. An index outside the menu gives an empty item.
NPSecondCategoryItem menuCategory(int row);

} // namespace paper
