#pragma once

// The panel in which the user picks the people of a quiz game with friends. It slides up over the
// room list and offers three sources as tabs:
//   1 the user's friends in the program: at most 4 become the co-players of a new game, which the
//     delegate (the room list) starts with the players text, the user's id first;
//   2 the user's Sina Weibo mutual friends, with a search over Weibo users: any number, invited by
//     a Weibo post;
//   3 the phone's contacts (number -> name): at most 10, invited by text message.
// For tabs 2 and 3 the choice goes to the invitation screen through "RuzevodovirPageParam".
//
// Each list is sorted by the pinyin key of the names and cut into 27 sections ("A" to "Z" and
// "#"); the chosen people also stand as chips in a row above the list, in the order chosen. A chip
// keeps its record: phone numbers and Weibo ids do not fit an integer tag, so the chip of one
// person can never untick another. Every tab switch, going back, a refresh and a started game
// clear the choice. Each source loads once (the friends again by the refresh key).
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/FriendBaseItem.h"
#include "toolkit/WeiboFriendCheck.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QLabel;
class QPushButton;
namespace ui {
class ScrollView;
class SearchBar;
class TableViewCell;
} // namespace ui

class RuzevodovirFriendSelectorDelegate {
public:
    virtual ~RuzevodovirFriendSelectorDelegate() = default;
    // The players of a new game: the user's id, then the chosen friends' ids, joined by ",".
    virtual void startGame(const QString &players) = 0;
};

class RuzevodovirFriendSelector : public QMXBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public WeiboFriendDelegate {
    Q_OBJECT
public:
    using FriendRef = std::shared_ptr<FriendBaseItem>;

    static constexpr int FriendsTab = 1;
    static constexpr int WeiboTab = 2;
    static constexpr int ContactsTab = 3;
    static constexpr int MaxPlayers = 4;
    static constexpr int MaxContacts = 10;
    static constexpr int SectionCount = 27;
    static constexpr qreal FriendRowHeight = 49;
    static constexpr qreal ContactRowHeight = 63;
    static constexpr qreal SearchRowHeight = 44;
    static constexpr int TabBarTop = 64;
    static constexpr int TabBarHeight = 50;
    static constexpr int ChipRowHeight = 34;
    static constexpr int ChipHeight = 24;
    static constexpr int ChipStartX = 500;
    static constexpr double SlideSeconds = 0.3;
    // Tags of the rows' views, of the refresh header's keys and offsets of the tab strip's views.
    static constexpr int AvatarTag = 100;
    static constexpr int NameTag = 101;
    static constexpr int CheckTag = 102;
    static constexpr int NumberTag = 103;
    static constexpr int RefreshTag = 100;
    static constexpr int FindFriendsTag = 101;
    static constexpr int TitlePictureOffset = 10;
    static constexpr int IconOffset = 20;
    static constexpr int LabelOffset = 30;

    static inline const QString FriendCellIdentifier = QStringLiteral("cellIdentifier");
    static inline const QString ContactCellIdentifier = QStringLiteral("PhoneFriendsCellIdentifier");
    static inline const QString SearchCellIdentifier = QStringLiteral("SearchFriendsCellIdentifier");
    static inline const QString ChipImage = QStringLiteral("send_object_bkg_on");
    static inline const QString FriendsFailedToast = QStringLiteral("查询好友列表失败");
    static inline const QString CheckingWeiboToast = QStringLiteral("检测账号中，请稍后..");
    static inline const QString SearchFailedToast = QStringLiteral("搜索失败，请检查网络或稍后再试.");
    static inline const QString TooManyPlayersToast = QStringLiteral("不能选择超过4个好友参赛");
    static inline const QString TooManyContactsToast = QStringLiteral("不能选择超过10个好友");
    static inline const QString NoneChosenToast = QStringLiteral("请至少选择一个好友");

    // The 27 sections of a list: sorted ascending by pinYin as plain text (stably), then "A" to
    // "Z" by the key's first character (case-sensitive) and "#" for everything else.
    static QList<QList<FriendRef>> sectionsOf(QList<FriendRef> list);
    // A chip's width for a name: the name's width in the chips' font (within 350 x 24, whole
    // points) plus 5.
    static int chipWidth(const QString &name);
    // The tab strip's pictures of a tab, chosen or plain: the title's and the icon's.
    static QString titlePicture(int tab, bool chosen);
    static QString iconPicture(int tab, bool chosen);

    explicit RuzevodovirFriendSelector(QWidget *parent = nullptr);
    ~RuzevodovirFriendSelector() override;

    void viewDidLoad() override;

    RuzevodovirFriendSelectorDelegate *selectorDelegate() const { return m_selectorDelegate; }
    void setSelectorDelegate(RuzevodovirFriendSelectorDelegate *delegate) { m_selectorDelegate = delegate; }
    // The Sina Weibo helper (made with this panel as delegate at load; tests put their own).
    WeiboFriendCheck *weiboFriend() const { return m_weiboFriend.get(); }
    void setWeiboFriend(std::unique_ptr<WeiboFriendCheck> helper);

    // Places the panel just below `view`, at its size, and slides it up over it.
    void presentWithSuperView(QWidget *view);
    // Slides the panel down out of its super view and takes it out.
    void removeFromSuperViewWithAnimation();

    // ---- actions ----
    void gobackPressed();
    void friendIndexAction(int tab);
    void changeFriendIndexButton(int tab);
    void startGameButtonPress();
    void refreshButtonClicked();
    void findFriendsClicked();
    // The check key of a row of the list.
    void checkButtonClicked(QAbstractButton *button);
    // Ticks or unticks a record of the shown list, within the tab's limit.
    void toggle(const FriendRef &record);
    // A chip's tap: unticks its record.
    void clickDeleteFriendIcon(QPushButton *chip);
    // A row of the Weibo search results.
    void searchResultChosen(int row);
    void removeAllSelectFriends();

    // ---- loading ----
    void requestData();
    void getFriendsFinished(const QVariant &reply);
    void getFriendsFailed();
    void setMyFriendsTableData(const QList<FriendBaseItem> &friends);
    void getAllPhoneNumber();
    void searchWeibo(const QString &text);
    void searchFinished(const QVariant &reply);
    void searchFailed();

    // ---- WeiboFriendDelegate ----
    void weiboFriendLoginFinish() override;
    void weiboFriendLoadFriendFinish(const QVariant &reply) override;
    void weiboFriendStartLoad(int code) override;
    void weiboFriendStopLoad(int code) override;

    // ---- state ----
    int friendIndexTag() const { return m_friendIndexTag; }
    QString idStr() const { return m_idStr; }
    QList<FriendRef> sendFriends() const { return m_sendFriends; }
    QList<FriendRef> shownList() const;
    QList<FriendRef> friendsList() const { return m_friends; }
    QList<FriendRef> weiboList() const { return m_weiboFriends; }
    QList<FriendRef> contactsList() const { return m_contacts; }
    QList<FriendRef> searchArray() const { return m_searchArray; }
    QList<FriendRef> section(int index) const { return m_sectionArray.value(index); }
    bool friendsLoaded() const { return m_friendsLoaded; }
    bool weiboLoaded() const { return m_weiboLoaded; }
    bool contactsLoaded() const { return m_contactsLoaded; }
    bool friendsRequestAllowed() const { return m_friendsRequestAllowed; }
    bool searchAllowed() const { return m_searchAllowed; }
    double nextBtnX() const { return m_nextBtnX; }
    // The chips in the order of their records in sendFriends.
    QList<QPushButton *> chips() const;
    FriendRef chipRecord(QPushButton *chip) const;

    // ---- views ----
    ui::TableView *friendsTableView() const { return m_friendsTableView; }
    ui::TableView *searchTableView() const { return m_searchTableView; }
    ui::SearchBar *searchBar() const { return m_searchBar; }
    ui::ScrollView *nameView() const { return m_nameView; }
    QWidget *friendIndexView() const { return m_friendIndexView; }
    QWidget *refreshHeader() const { return m_refreshHeader; }
    QPushButton *startButton() const { return m_startButton; }
    QPushButton *backButton() const { return m_backButton; }

    // ---- table ----
    int numberOfSections(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    QString titleForHeaderInSection(ui::TableView *tableView, int section) override;
    QStringList sectionIndexTitles(ui::TableView *tableView) override;
    int sectionForSectionIndexTitle(ui::TableView *tableView, const QString &title, int index) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    struct Chip {
        QPointer<QPushButton> button;
        FriendRef record;
    };

    void buildTabStrip();
    QWidget *buildRefreshHeader();
    ui::TableViewCell *makeFriendCell();
    ui::TableViewCell *makeContactCell();
    void showTab(int tab, bool chosen);
    void setSectionOAccordingFirstName();
    void clearSections();
    FriendRef recordAt(const ui::IndexPath &indexPath) const;
    void addBtnToNameView(const FriendRef &record);
    void deleteBtnFromNameView(const FriendRef &record);
    void showSearchResults(bool show);
    QString myUserId() const;

    RuzevodovirFriendSelectorDelegate *m_selectorDelegate = nullptr;
    std::unique_ptr<WeiboFriendCheck> m_weiboFriend;

    QList<FriendRef> m_friends;
    QList<FriendRef> m_weiboFriends;
    QList<FriendRef> m_contacts;
    QList<FriendRef> m_searchArray;
    QList<QList<FriendRef>> m_sectionArray;
    QList<FriendRef> m_sendFriends;
    QList<Chip> m_chips;
    bool m_friendsLoaded = false;
    bool m_weiboLoaded = false;
    bool m_contactsLoaded = false;
    bool m_friendsRequestAllowed = true;
    bool m_searchAllowed = true;
    int m_friendIndexTag = FriendsTab;
    double m_nextBtnX = 0;
    double m_nextBtnY = 5;
    QString m_idStr;

    QPushButton *m_backButton = nullptr;
    QPushButton *m_startButton = nullptr;
    QWidget *m_friendIndexView = nullptr;
    ui::ScrollView *m_nameView = nullptr;
    ui::TableView *m_friendsTableView = nullptr;
    ui::TableView *m_searchTableView = nullptr;
    ui::SearchBar *m_searchBar = nullptr;
    QPointer<QWidget> m_refreshHeader;
};
