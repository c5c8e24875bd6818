#pragma once

// The papers of a category, of a second-level category or of a stock. What to list arrives in the
// Newspaper model's "CategoryArray" ([item, opener's name]; removed when read): each appearance
// that finds one starts over from page 1 in the item's mode (1 a stock: its full code in
// secondCategoryName, category "1"; 2 a whole category "0"; 3 a category or second-level
// category); an appearance without one (back from a paper) keeps the list. The title is the
// item's categoryName, or its secondCategoryName for a second-level entry, which has no
// categoryName. A row opens the paper's introduction ("paperId").
#include "paper/NPCategoryListScreen.h"
#include "paper/NewspaperRecords.h"

#include <QList>
#include <QVariantList>

class NPSecondaryCategory : public NPCategoryListScreen {
    Q_OBJECT
public:
    enum Mode { None = 0, Stock = 1, WholeCategory = 2, SecondLevel = 3 };
    static inline const QString EmptyText = QStringLiteral("该目录下还没有报纸哦!");

    NPSecondaryCategory();
    ~NPSecondaryCategory() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The mode of an item: 1 for category "1", 2 for "0", 3 otherwise.
    static Mode modeOf(const NPSecondCategoryItem &item);
    // The title shown for an item.
    static QString titleOf(const NPSecondCategoryItem &item);

    Mode mode() const { return m_mode; }
    const NPSecondCategoryItem &secondaryItem() const { return m_secondaryItem; }
    const QList<SubscribedNPListItem> &newsPaperList() const { return m_newsPaperList; }

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_newsPaperList.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    bool requestPage() override;

private:
    void requestSecondaryCategoryFinished(const QVariant &reply);

    QVariantList m_pArray;
    NPSecondCategoryItem m_secondaryItem;
    Mode m_mode = None;
    QList<SubscribedNPListItem> m_newsPaperList;
};
