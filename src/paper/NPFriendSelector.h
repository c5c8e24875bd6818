#pragma once

// Picking friends to start a group chat with, optionally carrying a card (the new chat's first
// content). The friends come in two groups: those who read the article ("看过该文章的好友:", in the
// readers' order) and the others ("没有看过该文章的好友:"), from the stored friend list; the whole
// list is asked for when nothing is stored or a friend-list push marked it. The host sets the card,
// the readers and itself as delegate and slides the selector in over its view; opened by class
// name it has no readers, no card and no host.
//
// The strip of chosen receivers keys its entries by section and row, so a reader and a non-reader
// on the same row are two entries.
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/FriendBaseItem.h"

#include <QList>

class QAbstractButton;
class QPushButton;
class ReceiversDisplayView;

class NPFriendSelectorDelegate {
public:
    virtual ~NPFriendSelectorDelegate() = default;
    virtual void NPFriendShowHud() {}
    virtual void NPFriendHideHud() {}
    virtual void NPFriendShowToast(const QString &) {}
};

class NPFriendSelector : public QMXBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString CellIdentifier = QStringLiteral("cellIdentifier");
    static inline const QString ReadersHeader = QStringLiteral("看过该文章的好友:");
    static inline const QString OthersHeader = QStringLiteral("没有看过该文章的好友:");
    static inline const QString FriendsFailedText = QStringLiteral("查询好友列表失败");
    static inline const QString ChooseText = QStringLiteral("请选择好友");
    static inline const QString ChatFailedText = QStringLiteral("网速不给力，请检查网络！");
    static inline const QString CheckImage = QStringLiteral("blue_check.png");
    static inline const QString UncheckImage = QStringLiteral("blue_uncheck.png");
    static constexpr int AvatarTag = 100;
    static constexpr int NameTag = 101;
    static constexpr int CheckTag = 102;
    static constexpr int DescriptionTag = 103;
    static constexpr int RefreshTag = 100;
    static constexpr int FindTag = 101;
    static constexpr qreal RowHeight = 60;
    static constexpr qreal FooterHeight = 60;

    NPFriendSelector();
    ~NPFriendSelector() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- host ----
    void setGetFriendParams(const QString &params, const QString &clist);
    void setUserids(const QString &userids) { m_userids = userids; }
    void combineUserIdByArray(const QList<FriendBaseItem> &users);
    void setDelegate(NPFriendSelectorDelegate *delegate) { m_delegate = delegate; }
    void presentWithSuperview(QWidget *host);
    void removeFromSuperviewWithAnimation();
    void chatWithHimByUserId(const QString &userIds, const QString &clist);

    // ---- actions ----
    void apperMethods();
    void requestData();
    void refreshButtonClicked();
    void footButtonClicked();
    void checkButtonClicked(QAbstractButton *button);
    void leftButtonClicked();
    void rightButtonClicked();

    // ---- state ----
    const QList<FriendBaseItem> &inTableData() const { return m_inTableData; }
    const QList<FriendBaseItem> &outTableData() const { return m_outTableData; }
    QString userids() const { return m_userids; }
    QString clist() const { return m_clist; }
    bool bReqFinished() const { return m_bReqFinished; }
    ui::TableView *fTableView() const { return m_fTableView; }
    ReceiversDisplayView *receiversDisView() const { return m_receiversDisView; }
    QPushButton *leftBtn() const { return m_leftBtn; }
    QPushButton *rightBtn() const { return m_rightBtn; }
    // The strip's key of a row.
    static long stripKey(int section, int row) { return long(section) * 100000 + row; }
    // A description as shown: "null" and "(null)" are none.
    static QString descriptionText(const QString &text);

    // ---- table ----
    int numberOfSections(ui::TableView *) override { return 3; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return RowHeight; }
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    QString myUserId() const;
    void fillFromStore();
    QList<FriendBaseItem> *group(int section);
    void friendsFinished(const QVariant &reply);
    void friendsFailed();
    void sendChat(const QString &userIds, bool direct);
    void chatFinished(const QVariant &reply);
    void chatFailed(bool direct);
    ui::TableViewCell *makeCell();

    QList<FriendBaseItem> m_inTableData;
    QList<FriendBaseItem> m_outTableData;
    QString m_userids;
    QString m_clist;
    QString m_params;
    NPFriendSelectorDelegate *m_delegate = nullptr;
    bool m_bReqFinished = true;
    ui::TableView *m_fTableView = nullptr;
    ReceiversDisplayView *m_receiversDisView = nullptr;
    QPushButton *m_leftBtn = nullptr;
    QPushButton *m_rightBtn = nullptr;
};
