#pragma once

// The owner's view of one of their papers: its articles page by page (pull-down refresh, load
// more), a row opening the article page, and the operation key's menu leading to writing an
// article ("发表文章"), editing the articles' order and headline ("编辑报纸") and the paper's
// introduction ("报纸简介").
//
// Input: the Newspaper model's "MyPaperListItem" (removed), read on each appearance; the list
// reloads from page 1 whenever it is there (the list of papers, the article editor and the
// composer put it), or after a memory warning, and otherwise stays as it was (back from an
// article or the introduction).
#include "paper/PaperArticlesScreen.h"
#include "toolkit/MenuDelegate.h"

#include <memory>
#include <optional>

class QMXDropdownMenu;
class QPushButton;

class MyNewspaperContext : public PaperArticlesScreen, public MenuDelegate {
    Q_OBJECT
public:
    static constexpr int MenuBackground = 32;

    MyNewspaperContext();
    ~MyNewspaperContext() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didReceiveMemoryWarning();

    void leftButtonClicked();
    void rightButtonClicked();
    void menuClicked(QObject *menu, qint64 menuId) override;

    const std::optional<MyPaperListItem> &myPaperListItem() const { return m_myPaperListItem; }
    QPushButton *labelTitel() const { return m_labelTitel; }
    QPushButton *rightBtn() const { return m_rightBtn; }
    QMXDropdownMenu *operationMenu() const { return m_operationMenu.get(); }
    bool bMemoryWarning() const { return m_bMemoryWarning; }

protected:
    void listIsEmpty() override;

private:
    std::optional<MyPaperListItem> m_myPaperListItem;
    bool m_bMemoryWarning = false;
    std::unique_ptr<QMXDropdownMenu> m_operationMenu;
    QPushButton *m_labelTitel = nullptr;
    QPushButton *m_rightBtn = nullptr;
};
