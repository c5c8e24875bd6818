#pragma once

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "share/WBItemComponent.h"
#include "toolkit/WeiboFriendCheck.h"

#include <QList>
#include <QPointer>

#include <memory>

class QLabel;
class QMXHttpError;
class QPushButton;
class WeiboFriend;

namespace ui {
class SearchBar;
}

// What the mention picker tells its composer. Optional.
class AtFriendsViewControllerDelagate {
public:
    virtual ~AtFriendsViewControllerDelagate() = default;
    // "@name " of the chosen account, trailing blank included.
    virtual void didSelectedOneLine(const QString &text) { Q_UNUSED(text) }
};

// The mention picker of a Weibo share: the Sina Weibo accounts the user follows in sections by
// first letter with an index, and Weibo's mention suggestions as the user types. It is not pushed:
// a composer makes it once and slides it in over its own view (presentWithSuperView); choosing an
// account hands "@name " to the composer and slides the picker out. The followed accounts are asked
// for once, at the first showing, and again only by the refresh key.
//
// The list is asked with the user's Weibo identity; a user who has none yet (signed in by phone,
// the binding not read in this run) gets it first from the Weibo friend helper, so no request
// ever goes with an empty uid.
//
// Searches go one at a time; when the text changed while one was out, the current text is searched
// once its reply is in, so the results always end up matching what is typed.
class AtFriendsViewController : public QMXBaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public WeiboFriendDelegate {
    Q_OBJECT
public:
    static constexpr double SlideSeconds = 0.3;
    static constexpr int FriendRowHeight = 55;
    static constexpr int SearchRowHeight = 44;
    static inline const QString FriendsCount = QStringLiteral("100");
    static inline const QString ListFailedText = QStringLiteral("获取微博好友失败，请检查网络");
    static inline const QString SearchFailedText = QStringLiteral("搜索失败，请检查网络或稍后再试!");

    explicit AtFriendsViewController(QWidget *parent = nullptr);
    ~AtFriendsViewController() override;

    void setDelegate(AtFriendsViewControllerDelagate *delegate) { m_delegate = delegate; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void presentWithSuperView(QWidget *view);
    void removeFromSuperViewWithAnimation();

    // The Weibo friend helper's answers, while the user's identity is looked up.
    void weiboFriendLoginFinish() override;
    void weiboFriendStopLoad(int code) override;

    // The keys: back slides out (closes the screen when it was pushed), refresh asks for the list
    // again.
    void backAction();
    void refreshAction();
    // The search field's text changed / its search key was pressed.
    void searchTextChanged(const QString &text);
    void searchButtonClicked();

    const QList<QList<WBItemComponent>> &sections() const { return m_sections; }
    const QList<WBItemComponent> &searchResults() const { return m_results; }
    bool isListLoading() const { return m_listLoading; }
    bool isSearching() const { return m_searching; }
    QString selectedText() const { return m_selectedText; }
    ui::TableView *friendsTable() const { return m_friendsTable; }
    ui::TableView *searchTable() const { return m_searchTable; }
    ui::SearchBar *searchBar() const { return m_searchBar; }
    QPushButton *backButton() const { return m_backBtn; }
    QPushButton *refreshButton() const { return m_refreshBtn; }

    // ---- tables ----
    int numberOfSections(ui::TableView *table) override;
    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override;
    QString titleForHeaderInSection(ui::TableView *table, int section) override;
    QStringList sectionIndexTitles(ui::TableView *table) override;
    int sectionForSectionIndexTitle(ui::TableView *table, const QString &title, int index) override;
    qreal heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void requestFriends();
    void friendsFinished(const QVariant &reply);
    void friendsFailed();
    void search(const QString &text);
    void searchFinished(const QVariant &reply);
    void searchFailed();
    void choose(const QString &name);
    void layoutViews();
    void showSearchResults(bool show);

    AtFriendsViewControllerDelagate *m_delegate = nullptr;
    QList<QList<WBItemComponent>> m_sections;
    QList<WBItemComponent> m_results;
    QString m_selectedText;
    QString m_searchedText;
    bool m_listLoading = false;
    bool m_searching = false;
    bool m_listRequested = false;
    std::unique_ptr<WeiboFriend> m_weiboFriend; // while the identity is looked up
    QWidget *m_titleBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_backBtn = nullptr;
    QPushButton *m_refreshBtn = nullptr;
    ui::SearchBar *m_searchBar = nullptr;
    ui::TableView *m_friendsTable = nullptr;
    ui::TableView *m_searchTable = nullptr;
};
