#pragma once

// The newsstand, where a reader finds papers to subscribe to: papers as covers on the stall's
// boards under four tabs (hot 3, recommended 2, friends' papers 10, latest 1) and a search bar. A
// cover puts its "paperId" into the Newspaper model and opens the paper's introduction.
//
// One list serves whichever tab or search is shown. A tab tap starts over from page 1 (an answer
// still on its way is appended when it arrives); a drag past the foot of the stand loads the
// next page of the tab ("已是最新信息" once a page came back empty), never of a search. A search
// (page 0) replaces the list ("没有搜索结果" when it finds nothing, said by a toast and, until the
// next list, on the bare wall where the covers would stand); cancel empties the text and
// reloads the tab from page 1. The stand is redrawn whenever its list is emptied, so no cover
// stands without its paper. Failures say "查询信息失败" and keep the list.
//
// The category key opens a menu of the eleven paper categories: the stock category leads to the
// stock keyboard page, plates and other categories to their second-level lists, every other one
// straight to its papers (the chosen category goes on in the Newspaper model).
#include "core/QMXBaseViewController.h"
#include "paper/NewspaperRecords.h"
#include "platform/ScrollView.h"
#include "toolkit/MenuDelegate.h"

#include <QList>

#include <memory>

class QMXDropdownMenu;
class QMXScrollView;
class QLabel;
class QPushButton;

namespace ui {
class SearchBar;
}

class NewsstandController : public QMXBaseViewController, public ui::ScrollViewDelegate, public MenuDelegate {
    Q_OBJECT
public:
    enum SortType { Latest = 1, Recommended = 2, Hot = 3, Friends = 10 };
    static inline const QString FailedText = QStringLiteral("查询信息失败");
    static inline const QString NoResultText = QStringLiteral("没有搜索结果");
    static inline const QString AllOverText = QStringLiteral("已是最新信息");
    static inline const QString BoardImage = QStringLiteral("newspaper_newsstander_content_bg.png");
    static constexpr int FixedBoards = 3;
    static constexpr int LoadMoreSlack = 250;
    static constexpr int MenuBackground = 32;
    // Where the tip stands under the search bar, as far down as the talk-show search puts its own.
    static constexpr int TipTop = 120;
    static constexpr int TipHeight = 30;

    NewsstandController();
    ~NewsstandController() override;

    void viewDidLoad() override;

    // ---- actions ----
    void hotButtonClicked() { tabClicked(Hot); }
    void recomButtonClicked() { tabClicked(Recommended); }
    void friendButtonClicked() { tabClicked(Friends); }
    void lastestButtonClicked() { tabClicked(Latest); }
    void tabClicked(int sortType);
    // The cover at `index` of the list.
    void buttonPressed(int index);
    void rightButtonClicked();
    // The category key: the menu, made at first use.
    void typeButtonClicked(QWidget *sender);
    // Row k of the category menu.
    void menuClicked(QObject *menu, qint64 menuId) override;
    void leftButtonClicked();
    void backgroundClicked();
    void searchBarSearchButtonClicked();
    void searchBarCancelButtonClicked();
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    // Rebuilds the stand for `list`.
    void showBookList(const QList<SubscribedNPListItem::Ptr> &list);
    // The stand's rows for n papers (no add button on the stall).
    static int rowsFor(int paperCount);

    const QList<SubscribedNPListItem::Ptr> &scanPaperArray() const { return m_scanPaperArray; }
    int sortType() const { return m_sortType; }
    int pageCount() const { return m_pageCount; }
    bool bReqFinished() const { return m_bReqFinished; }
    bool allOver() const { return m_allOver; }
    QMXScrollView *scrollView() const { return m_scrollView; }
    ui::SearchBar *searchBar() const { return m_searchBar; }
    // "没有搜索结果" on the wall: shown after a search that found nothing, until the next list.
    QLabel *tipLabel() const { return m_tipLabel; }
    QPushButton *tabButton(int sortType) const;
    QPushButton *typeButton() const { return m_typeBtn; }
    QMXDropdownMenu *operationMenu() const { return m_operationMenu.get(); }

private:
    void buildLayout();
    void requestScan(int page);
    void requestFriends(int page);
    void requestSearch();
    void scanFinished(const QVariant &reply, bool friends);
    void searchFinished(const QVariant &reply);
    void requestFailed();
    void appendPapers(const QList<SubscribedNPListItem> &papers);
    // Ends a list request: false (with the failure toast) unless the reply holds a list of `type`.
    bool receivedPapers(const QVariant &reply, int type, QList<SubscribedNPListItem> &papers);
    bool beginRequest();
    void emptyList();

    QList<SubscribedNPListItem::Ptr> m_scanPaperArray;
    int m_sortType = Hot;
    int m_pageCount = 1;
    bool m_bReqFinished = false;
    bool m_allOver = false;
    QMXScrollView *m_scrollView = nullptr;
    ui::SearchBar *m_searchBar = nullptr;
    QLabel *m_tipLabel = nullptr;
    QList<QPushButton *> m_tabs; // hot, recommended, friends, latest
    QPushButton *m_typeBtn = nullptr;
    std::unique_ptr<QMXDropdownMenu> m_operationMenu;
};
