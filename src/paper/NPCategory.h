#pragma once

// The second-level categories of a paper category that has them: the plates ("题材板块", id 5,
// asked with "findPlate") and the other categories ("其他分类", id 11, "findOtherCategory"). The
// category comes from the Newspaper model's "NPSecondCategoryItem" (left there) and names the
// screen. A row hands [entry, "NPCategory"] under "CategoryArray" to the list of its papers; back
// removes "CategoryArray" again.
#include "paper/NPCategoryListScreen.h"
#include "paper/NewspaperRecords.h"

#include <QList>

class NPCategory : public NPCategoryListScreen {
    Q_OBJECT
public:
    static inline const QString CellIdentifier = QStringLiteral("TableSampleIdentifier");
    static constexpr int RowFontSize = 16;

    NPCategory();
    ~NPCategory() override;

    void viewDidLoad() override;
    void leftButtonClicked() override;

    const NPSecondCategoryItem &categoryItem() const { return m_categoryItem; }
    const QList<NPSecondCategoryItem> &categoryList() const { return m_categoryList; }

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_categoryList.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    bool requestPage() override;

private:
    void requestOtherCategoryFinished(const QVariant &reply);

    NPSecondCategoryItem m_categoryItem;
    QList<NPSecondCategoryItem> m_categoryList;
};
