#pragma once

// The entry screen of the newspapers: a wooden bookshelf with the papers the signed-in user
// subscribes to, three to a board, each a cover with the paper's name and a mark while it has new
// content the user has not opened; after the last paper stands the add button that leads to the
// newsstand. The menu leads to the newsstand and to the papers the user created.
//
// The shelf shows the stored first page at once (SubscriptionSQL) and reloads from the server
// only when it comes into view with "needUpdate" in the Newspaper model (put by the left menu, the
// component market and the screens that change subscriptions) or with a server item's
// "msg_params"; otherwise an appearance only redraws what it has, so marks cleared meanwhile show.
// Pages after the first come with a drag past the foot of the shelf. A failed load (no answer, a
// reply that is no object or says "success" false) keeps the shelf, its page and its marks as they
// were and says "查询信息失败".
//
// Parameters (model Newspaper): reads and removes "needUpdate"; puts the tapped paper under
// "SubscribedNPListItem" (a SubscribedNPListItem::Ptr) before opening ArticleListInNewspaper; puts
// "needUpdate" = "need" before opening MyNewspaperList; empties the whole model on back.
#include "core/QMXBaseViewController.h"
#include "paper/NewspaperRecords.h"
#include "platform/ScrollView.h"
#include "toolkit/MenuDelegate.h"

#include <QList>
#include <QPointer>
#include <QPushButton>

#include <memory>

class QMXDropdownMenu;
class QMXScrollView;

class SubscribedNewPaperList : public QMXBaseViewController, public MenuDelegate, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static inline const QString FailedText = QStringLiteral("查询信息失败");
    static inline const QString NoMoreText = QStringLiteral("暂无更多订阅的报纸");
    static inline const QString BoardImage = QStringLiteral("newspaper_newsstander_content_wood_bg.png");
    static inline const QString AddImage = QStringLiteral("newspaper_add_button");
    static constexpr int CellTagBase = 200;
    static constexpr int ColumnStep = 102;
    static constexpr int CellLeft = 10;
    static constexpr int CellTop = 10;
    static constexpr int AddTop = 25;
    static constexpr int LoadMoreSlack = 100; // the drag must reach this close to the foot
    static constexpr int MenuBackground = 32;

    SubscribedNewPaperList();
    ~SubscribedNewPaperList() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The actions of the screen's controls.
    void leftButtonClicked();
    void rightButtonClicked(QWidget *sender);
    void buttonToNewsstand();
    void buttonAddPressed();
    // The cover button of the cell at `index` in the shelf's order.
    void buttonPressed(int index);
    void menuClicked(QObject *menu, qint64 menuId) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    // Asks for a page of the user's subscriptions (nothing while a request is out).
    void requestData(int page);
    // Rebuilds the shelf for `list`.
    void showBookList(const QList<SubscribedNPListItem::Ptr> &list);

    // The board picture's height in points (H), and the shelf's geometry for n papers on a screen
    // of that height: rows of three slots (the papers and the add button) and the boards drawn.
    static int boardHeight();
    static int rowsFor(int paperCount) { return (paperCount + 1 + 2) / 3; }
    // The tops of the boards for n papers on a screen `screenHeight` high.
    static QList<int> boardTopsFor(int paperCount, int screenHeight, int boardHeight);

    const QList<SubscribedNPListItem::Ptr> &tableData() const { return m_tableData; }
    int pageCount() const { return m_pageCount; }
    bool bReqFinished() const { return m_bReqFinished; }
    bool bAllOver() const { return m_bAllOver; }
    QMXScrollView *scrollView() const { return m_scrollView; }
    QMXDropdownMenu *operationMenu() const { return m_operationMenu.get(); }
    QPushButton *backButton() const { return m_backButton; }
    QPushButton *menuButton() const { return m_menuButton; }
    QPushButton *newsstandButton() const { return m_newsstandButton; }
    // The add button of the last drawing (null when the shelf is empty of it).
    QPushButton *addButton() const { return m_addButton; }

private:
    void buildLayout();
    void reload();
    void reqMySPageListFinished(const QVariant &reply);
    void reqMySPageListFailed();

    QList<SubscribedNPListItem::Ptr> m_tableData;
    int m_pageCount = 1;
    bool m_bReqFinished = false;
    bool m_bAllOver = false;
    std::unique_ptr<QMXDropdownMenu> m_operationMenu;
    QMXScrollView *m_scrollView = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_menuButton = nullptr;
    QPushButton *m_newsstandButton = nullptr;
    QPointer<QPushButton> m_addButton;
};
