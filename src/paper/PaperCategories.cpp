/*
 * Keeps the category titles in one ordered list, from which both the forms' titles and the menu
 * items are derived, so a title's place in it fixes its id.
 */
#include "paper/PaperCategories.h"

namespace paper {

QStringList newsstandCategoryTitles()
{
    return {QStringLiteral("个股"),     QStringLiteral("媒体专栏"), QStringLiteral("机构专栏"), QStringLiteral("大盘分析"),
            QStringLiteral("题材板块"), QStringLiteral("主力资金"), QStringLiteral("内幕传闻"), QStringLiteral("创业板"),
            QStringLiteral("国际市场"), QStringLiteral("期货市场"), QStringLiteral("其他分类")};
}

QStringList formCategoryTitles()
{
    QStringList titles = newsstandCategoryTitles();
    titles.last() = QStringLiteral("自定义");
    return titles;
}

NPSecondCategoryItem menuCategory(int row)
{
    const QStringList titles = newsstandCategoryTitles();
    NPSecondCategoryItem item;
    // Leaves before at() would be asked for a missing index such as -1 or 11; row 4 passes and
    // gives "题材板块" with id "5".
    if (row < 0 || row >= titles.size())
        return item;
    item.categoryName = titles.at(row);
    item.categoryId = QString::number(row + 1);
    return item;
}

} // namespace paper
